// keymap.library reached by name: raw keys to text with the dead-key history, text to
// keystrokes, the scan-code query at its fixed offset, and the default keymap's record.
#include <system_fixture.h>
#include <devices/rawkeycodes.h>
#include <proto/keymap.h>
#include <string>
#include <vector>

// Exercises the keymap library through its public interface, as a program would. The fixture opens
// the library and stores the interface in this global, which the tests and the helpers call
// through. Key builds a raw key event and Map turns it into a string, so most cases are tables of
// event and expected text. The remaining tests go the other way, from text to keystrokes, or read
// the scan-code query and the default KeyMap record directly.
struct KeymapIFace *IKeymap = nullptr;

using tavro::testing::SystemTest;

namespace {

class Keymap : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        base_ = IExec->OpenLibrary("keymap.library", 52);
        ASSERT_NE(base_, nullptr);
        IKeymap = reinterpret_cast<KeymapIFace *>(IExec->GetInterface(base_, "main", 1, nullptr));
        ASSERT_NE(IKeymap, nullptr);
    }
    // The order is the reverse of SetUp: the interface belongs to the open library, and both calls
    // need the system that SystemTest::TearDown ends.
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(IKeymap));
        IKeymap = nullptr;
        IExec->CloseLibrary(base_);
        SystemTest::TearDown();
    }
    // The default previous key, code 0 without qualifiers, is no dead key, because dead keys sit
    // only in the Alt layers. Cases without a history can therefore leave it out.
    static InputEvent Key(UWORD code, UWORD qualifier, UBYTE prevCode = 0, UBYTE prevQual = 0) {
        InputEvent e{};
        e.ie_Class = IECLASS_RAWKEY;
        e.ie_Code = code;
        e.ie_Qualifier = qualifier;
        e.ie_Prev1DownCode = prevCode;
        e.ie_Prev1DownQual = prevQual;
        return e;
    }
    // The string is built from the returned length, not from a terminator. An empty result means
    // the key types nothing, while a negative one becomes a marker that no case expects as text.
    // room may not exceed the 16 bytes of buf.
    static std::string Map(const InputEvent &e, LONG room = 8) {
        char buf[16] = {};
        WORD n = IKeymap->MapRawKey(&e, buf, room, nullptr);
        if (n < 0) return "<overflow>";
        return std::string(buf, size_t(n));
    }
    Library *base_ = nullptr;
};

TEST_F(Keymap, RawKeysGiveTheCharactersOfTheUSLayout) {
    // Caps Lock and Shift are combined, not toggled: L | S on the A key still gives "A". On the 1
    // key Caps Lock has no effect, since only letters are capsable.
    constexpr UWORD S = IEQUALIFIER_LSHIFT, C = IEQUALIFIER_CONTROL, A = IEQUALIFIER_LALT, L = IEQUALIFIER_CAPSLOCK;
    struct Case {
        UWORD code, qualifier;
        const char *text;
    } cases[] = {
        {RAWKEY_A, 0, "a"},
        {RAWKEY_A, S, "A"},
        {RAWKEY_A, IEQUALIFIER_RSHIFT, "A"},
        {RAWKEY_A, L, "A"},
        {RAWKEY_A, L | S, "A"},
        {RAWKEY_1, L, "1"},
        {RAWKEY_1, S, "!"},
        {RAWKEY_SLASH, S, "?"},
        {RAWKEY_C, C, "\x03"},
        {RAWKEY_LBRACKET, C, "\x1b"},
        {RAWKEY_A, A, "\xe5"},
        {RAWKEY_A, A | S, "\xc5"},
        {RAWKEY_SPACE, 0, " "},
        {RAWKEY_RETURN, 0, "\r"},
        {RAWKEY_KP_ENTER, IEQUALIFIER_NUMERICPAD, "\r"},
        {RAWKEY_KP_7, IEQUALIFIER_NUMERICPAD, "7"},
        {RAWKEY_TAB, 0, "\t"},
        {RAWKEY_TAB, S, "\x9bZ"},
        {RAWKEY_BACKSPACE, 0, "\b"},
        {RAWKEY_DEL, 0, "\x7f"},
        {RAWKEY_ESC, 0, "\x1b"},
        {RAWKEY_CRSRUP, 0, "\x9b" "A"},
        {RAWKEY_CRSRLEFT, S, "\x9b" " A"},
        {RAWKEY_F1, 0, "\x9b" "0~"},
        {RAWKEY_F10, S, "\x9b" "19~"},
        {RAWKEY_HELP, 0, "\x9b?~"},
        {RAWKEY_LSHIFT, S, ""},
        {RAWKEY_A | IECODE_UP_PREFIX, 0, ""},
        {RAWKEY_F, A, ""}, // a dead key types nothing by itself
    };
    for (const Case &c : cases) EXPECT_EQ(Map(Key(c.code, c.qualifier)), c.text) << "code 0x" << std::hex << c.code;

    // The event class decides before the code does: an event that is not a raw key must give no
    // text, whatever its code.
    InputEvent mouse = Key(IECODE_LBUTTON, 0);
    mouse.ie_Class = IECLASS_RAWMOUSE;
    EXPECT_EQ(Map(mouse), "");
}

// The history travels in the event itself, so each case is independent: the previous code and
// qualifiers are resolved as a key of their own, and only a dead key there changes the letter.
TEST_F(Keymap, APreviousDeadKeyAccentsTheLetterAfterIt) {
    constexpr UBYTE A = IEQUALIFIER_LALT;
    struct Case {
        UWORD code, qualifier;
        UBYTE prevCode, prevQual;
        const char *text;
    } cases[] = {
        {RAWKEY_E, 0, RAWKEY_F, A, "\xe9"},                  // acute
        {RAWKEY_E, IEQUALIFIER_LSHIFT, RAWKEY_F, A, "\xc9"}, // capital acute
        {RAWKEY_A, 0, RAWKEY_G, A, "\xe0"},                  // grave
        {RAWKEY_O, 0, RAWKEY_H, A, "\xf4"},                  // circumflex
        {RAWKEY_N, 0, RAWKEY_J, A, "\xf1"},                  // tilde
        {RAWKEY_U, 0, RAWKEY_K, A, "\xfc"},                  // diaeresis
        {RAWKEY_SPACE, 0, RAWKEY_J, A, "~"},                 // the accent itself
        {RAWKEY_X, 0, RAWKEY_F, A, "x"},                     // takes no accent: plain
        {RAWKEY_E, 0, RAWKEY_F, 0, "e"},                     // f without alt is no dead key
        {RAWKEY_E, 0, RAWKEY_F | IECODE_UP_PREFIX, A, "e"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Map(Key(c.code, c.qualifier, c.prevCode, c.prevQual)), c.text) << "code 0x" << std::hex << c.code;
}

// Shifted F10 types four bytes: 0x9B, '1', '9' and '~'. Room for three must leave the buffer
// untouched instead of cutting the sequence short, and room for exactly four is enough, so no
// terminator is counted.
TEST_F(Keymap, TooSmallABufferIsRefused) {
    char buf[3] = {'?', '?', '?'};
    InputEvent f10 = Key(RAWKEY_F10, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(IKeymap->MapRawKey(&f10, buf, 3, nullptr), -1);
    EXPECT_EQ(buf[0], '?') << "nothing written";
    EXPECT_EQ(Map(Key(RAWKEY_F10, IEQUALIFIER_LSHIFT), 4), "\x9b" "19~");
}

TEST_F(Keymap, TextMapsToTheKeystrokesThatTypeIt) {
    char buf[16];
    // The result counts keystrokes, not bytes: 'a' and 'B' take one each and 0xE9 takes two, Alt-F
    // and then E, which makes 4 pairs or 8 bytes.
    ASSERT_EQ(IKeymap->MapANSI("aB\xe9", 3, buf, sizeof buf, nullptr), 4);
    const UBYTE want[] = {RAWKEY_A, 0, RAWKEY_B, IEQUALIFIER_LSHIFT, RAWKEY_F, IEQUALIFIER_LALT, RAWKEY_E, 0};
    // The explicit length of 8 matters because unqualified keys store a zero byte, which would
    // otherwise end the string early.
    EXPECT_EQ(std::string(buf, 8), std::string(reinterpret_cast<const char *>(want), 8));
    EXPECT_EQ(IKeymap->MapANSI("\x80", 1, buf, sizeof buf, nullptr), -2) << "no key types it";
    EXPECT_EQ(IKeymap->MapANSI("abc", 3, buf, 5, nullptr), -1) << "three keystrokes need six bytes";
    EXPECT_EQ(IKeymap->MapANSI("", 0, buf, sizeof buf, nullptr), 0);
}

// Every character the keymap can type comes back from its keystrokes, dead keys included.
TEST_F(Keymap, KeystrokesOfEveryTypableCharacterMapBackToIt) {
    int typable = 0;
    for (int c = 1; c < 256; c++) {
        char ch = char(c), strokes[8];
        LONG pairs = IKeymap->MapANSI(&ch, 1, strokes, sizeof strokes, nullptr);
        // Characters that no key types are skipped here, so the count after the loop is what keeps
        // the test from passing with nothing checked.
        if (pairs < 0) continue;
        typable++;
        ASSERT_GE(pairs, 1);
        // The last pair is the key that produces the character. With two pairs it starts at
        // strokes[2], and the pair at strokes[0] becomes the previous key in the event. The UBYTE
        // casts keep codes and qualifiers from being sign-extended where char is signed.
        InputEvent last = Key(UBYTE(strokes[2 * (pairs - 1)]), UBYTE(strokes[2 * (pairs - 1) + 1]));
        if (pairs == 2) {
            last.ie_Prev1DownCode = UBYTE(strokes[0]);
            last.ie_Prev1DownQual = UBYTE(strokes[1]);
        }
        EXPECT_EQ(Map(last), std::string(1, ch)) << "character 0x" << std::hex << c;
    }
    // The sum is 187, so at least 188 characters have to make the round trip.
    EXPECT_GT(typable, 95 + 32 + 60) << "printable ASCII, control characters and Latin-1 letters";
}

TEST_F(Keymap, TheScanCodeQueryAtOffset124GivesRawKeys) {
    using Query = ULONG (*)(KeymapIFace *, const TagItem *);
    // Reads the method pointer straight from byte 124 of the interface, without using the member
    // name. Adding, removing or reordering slots before QueryKeyInfoA would break callers that
    // rely on this offset.
    auto query = *reinterpret_cast<Query *>(reinterpret_cast<char *>(IKeymap) + 124);
    struct Case {
        ULONG scan, raw;
    } cases[] = {{0x01, RAWKEY_ESC},   {0x1E, RAWKEY_A},         {0x1C, RAWKEY_RETURN},  {0x2A, RAWKEY_LSHIFT},
                 {0x39, RAWKEY_SPACE}, {0x3B, RAWKEY_F1},        {0x52, RAWKEY_KP_0},    {0x57, RAWKEY_F11},
                 {0xE01C, RAWKEY_KP_ENTER}, {0xE048, RAWKEY_CRSRUP}, {0xE04B, RAWKEY_CRSRLEFT},
                 {0xE053, RAWKEY_DEL}, {0xE05B, RAWKEY_LCOMMAND}, {0xE05D, RAWKEY_MENU},
                 {0x00, 0xFF},         {0x5A, 0xFF},             {0xE011, 0xFF},         {0x1234, 0xFF}};
    for (const Case &c : cases) {
        // The start value shows whether the query wrote anything, as 0xDEAD is none of the
        // expected codes. Scan codes without a key must still be answered, with 0xFF.
        ULONG result = 0xDEAD;
        TagItem tags[] = {{KQ_Kind, KQK_SET1SCANCODE}, {KQ_Value, c.scan}, {KQ_Result, ULONG(&result)}, {TAG_DONE, 0}};
        EXPECT_EQ(query(IKeymap, tags), 1u);
        EXPECT_EQ(result, c.raw) << "scan code 0x" << std::hex << c.scan;
    }
    ULONG result = 0xDEAD;
    // The scan code 0x1E is valid by itself, so only the unknown kind can be the reason for the
    // refusal. This call also covers the variadic form.
    EXPECT_EQ(IKeymap->QueryKeyInfo(KQ_Kind, 99, KQ_Value, 0x1E, KQ_Result, ULONG(&result), TAG_DONE), 0u);
    EXPECT_EQ(result, 0xDEADu) << "an unknown kind of query is not answered";
}

TEST_F(Keymap, TheDefaultKeymapRecordDescribesTheSameKeys) {
    const KeyMap *km = IKeymap->AskKeyMapDefault();
    ASSERT_NE(km, nullptr);
    // 'q': four characters, plain in the low byte.
    EXPECT_EQ(km->km_LoKeyMapTypes[RAWKEY_Q], KC_VANILLA);
    // The mask keeps the plain and shifted bytes, 0x5171 for this key; the two upper bytes hold
    // the Alt layers.
    EXPECT_EQ(km->km_LoKeyMap[RAWKEY_Q] & 0xFFFF, ULONG('Q' << 8 | 'q'));
    // Letters are capsable, digits are not; qualifier keys do not repeat.
    EXPECT_TRUE(km->km_LoCapsable[RAWKEY_Q >> 3] & (1 << (RAWKEY_Q & 7)));
    EXPECT_FALSE(km->km_LoCapsable[RAWKEY_1 >> 3] & (1 << (RAWKEY_1 & 7)));
    // The Hi tables begin at raw code 0x40, so their types, entries and bit arrays are indexed by
    // the code minus 0x40.
    int shift = RAWKEY_LSHIFT - 0x40;
    EXPECT_FALSE(km->km_HiRepeatable[shift >> 3] & (1 << (shift & 7)));
    // Cursor up: a string key, plain "CSI A".
    int up = RAWKEY_CRSRUP - 0x40;
    ASSERT_EQ(km->km_HiKeyMapTypes[up], KCF_STRING | KCF_SHIFT);
    auto *desc = reinterpret_cast<const UBYTE *>(km->km_HiKeyMap[up]);
    // The descriptor starts with the length and offset of the plain text; the offset counts from
    // the start of the descriptor.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(desc + desc[1]), desc[0]), "\x9b" "A");
    // F: a dead key under alt; E: changed by it.
    ASSERT_TRUE(km->km_LoKeyMapTypes[RAWKEY_F] & KCF_DEAD);
    auto *f = reinterpret_cast<const UBYTE *>(km->km_LoKeyMap[RAWKEY_F]);
    // Each combination has a pair of bytes, and Alt is combination 2, so its flags are at byte 4
    // and its accent number at byte 5.
    EXPECT_EQ(f[2 * 2], DPF_DEAD) << "the alt combination";
    auto *e = reinterpret_cast<const UBYTE *>(km->km_LoKeyMap[RAWKEY_E]);
    ASSERT_EQ(e[0], DPF_MOD);
    EXPECT_EQ(e[e[1]], 'e');
    // Combination 0 of E points at offset 16, just past the eight pairs. There 'e' comes first and
    // the accented forms follow by accent number, so the acute, number 1, is found at 17.
    EXPECT_EQ(e[e[1] + f[2 * 2 + 1]], 0xE9) << "with the acute pending";

    // There is only this keymap.
    KeyMap other{};
    InputEvent a{};
    a.ie_Class = IECLASS_RAWKEY;
    a.ie_Code = RAWKEY_A;
    char buf[4];
    EXPECT_EQ(IKeymap->MapRawKey(&a, buf, 4, km), 1);
    // A zeroed KeyMap at another address is refused, and the result 0 looks the same as a key that
    // types nothing.
    EXPECT_EQ(IKeymap->MapRawKey(&a, buf, 4, &other), 0);
}

} // namespace
