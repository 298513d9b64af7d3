// The US keymap as a table built once: rows of the main block, the numeric pad, the
// editing and function keys with their CSI sequences, the Alt layer and the dead keys.
#include "us_keymap.h"
#include <devices/rawkeycodes.h>
#include <array>

namespace tavro::keymap {
namespace {

// Holds the layout and answers lookups on it. TheTable fills an array of key definitions on first
// use; KeyAt finds a key there and Resolve picks one of its four layers from the qualifiers. What
// Resolve returns is raw: a caller applies a pending accent with Compose and the control key with
// ApplyControl. RawKeyForScanCode stands apart from the table and translates keyboard make codes
// to the raw codes that index it.
constexpr int kCodes = 0x80;

KeyOutput Char(UBYTE c) { return {OutputKind::Char, c, nullptr}; }
KeyOutput Dead(Accent a) { return {OutputKind::Dead, UBYTE(a), nullptr}; }
// Keeps only the pointer, so the text has to live as long as the table; the string literals used
// below do.
KeyOutput Text(const char *t) { return {OutputKind::Text, 0, t}; }

// The build helpers overwrite whole layers, so their order matters: Row, Plain and Keys set all
// four, and Alt then replaces layers 2 and 3.
struct Table {
    std::array<KeyDef, kCodes> keys{};
    std::array<bool, kCodes> present{};

    // Marks the key as present, which is what lets KeyAt tell a defined key from an empty slot.
    // The index is not checked, so code must be below kCodes.
    KeyDef &At(UBYTE code) {
        present[code] = true;
        return keys[code];
    }
    // A key whose Alt layers repeat its plain and shifted characters.
    void Plain(UBYTE code, UBYTE plain, UBYTE shifted) {
        KeyDef &k = At(code);
        k.layer[0] = k.layer[2] = Char(plain);
        k.layer[1] = k.layer[3] = Char(shifted);
    }
    // Needs raw codes that follow one another from first, and a shifted string at least as long as
    // the plain one, because only the plain one ends the loop. With RAWKEY_Q, i = 10 reaches the
    // '[' and '{' key.
    void Row(UBYTE first, const char *plain, const char *shifted) {
        for (int i = 0; plain[i]; i++) Plain(UBYTE(first + i), UBYTE(plain[i]), UBYTE(shifted[i]));
    }
    void Alt(UBYTE code, UBYTE alt, UBYTE shiftAlt) {
        KeyDef &k = At(code);
        k.layer[2] = Char(alt);
        k.layer[3] = Char(shiftAlt);
    }
    void Keys(UBYTE code, KeyOutput plain, KeyOutput shifted) {
        KeyDef &k = At(code);
        k.layer[0] = k.layer[2] = plain;
        k.layer[1] = k.layer[3] = shifted;
    }
    void Pad(UBYTE code, UBYTE c) {
        Plain(code, c, c);
        // The KeyMap record gives pad keys a type with Shift and Alt but without Control.
        keys[code].numericPad = true;
    }
};

// A local static is built once, on the first call, and is const afterwards. Pointers into it
// therefore stay valid for the rest of the run.
const Table &TheTable() {
    static const Table table = [] {
        Table t;
        t.Row(RAWKEY_TILDE, "`1234567890-=\\", "~!@#$%^&*()_+|");
        t.Row(RAWKEY_Q, "qwertyuiop[]", "QWERTYUIOP{}");
        t.Row(RAWKEY_A, "asdfghjkl;'", "ASDFGHJKL:\"");
        t.Row(RAWKEY_LESSGREATER, "<zxcvbnm,./", ">ZXCVBNM<>?");
        for (int code = 0; code < kCodes; code++) {
            const KeyOutput &plain = t.keys[code].layer[0];
            // Has to follow the rows, since it recognises letters by their plain character. Keys
            // not filled yet have kind None and are passed over, and reading keys directly avoids
            // marking them present.
            if (plain.kind == OutputKind::Char && plain.value >= 'a' && plain.value <= 'z') t.keys[code].capsable = true;
        }

        // The Alt layer: Latin-1 letters and signs.
        t.Alt(RAWKEY_1, 0xB9, 0xA1);
        // The same value twice means that Shift makes no difference with Alt held.
        t.Alt(RAWKEY_2, 0xB2, 0xB2);
        t.Alt(RAWKEY_3, 0xB3, 0xB3);
        t.Alt(RAWKEY_4, 0xA2, 0xA2);
        t.Alt(RAWKEY_5, 0xBC, 0xBC);
        t.Alt(RAWKEY_6, 0xBD, 0xBD);
        t.Alt(RAWKEY_7, 0xBE, 0xBE);
        t.Alt(RAWKEY_8, 0xB7, 0xB7);
        t.Alt(RAWKEY_9, 0xAB, 0xAB);
        t.Alt(RAWKEY_0, 0xBB, 0xBB);
        t.Alt(RAWKEY_A, 0xE5, 0xC5); // a ring
        t.Alt(RAWKEY_C, 0xE7, 0xC7); // c cedilla
        t.Alt(RAWKEY_D, 0xF0, 0xD0); // eth
        t.Alt(RAWKEY_L, 0xA3, 0xA3); // pound
        t.Alt(RAWKEY_M, 0xB5, 0xB5); // micro
        t.Alt(RAWKEY_O, 0xF8, 0xD8); // o slash
        t.Alt(RAWKEY_P, 0xFE, 0xDE); // thorn
        t.Alt(RAWKEY_R, 0xAE, 0xAE); // registered
        t.Alt(RAWKEY_S, 0xDF, 0xA7); // sharp s, section
        t.Alt(RAWKEY_X, 0xD7, 0xF7); // times, divide
        t.Alt(RAWKEY_Y, 0xA5, 0xA5); // yen
        t.Alt(RAWKEY_Z, 0xE6, 0xC6); // ae
        const std::pair<UBYTE, Accent> dead[] = {{RAWKEY_F, kAcute},      {RAWKEY_G, kGrave}, {RAWKEY_H, kCircumflex},
                                                 {RAWKEY_J, kTilde},      {RAWKEY_K, kDiaeresis}};
        for (auto [code, accent] : dead) {
            KeyDef &k = t.At(code);
            // Plain and shifted Alt give the same accent; the case of the result comes from the
            // letter typed next. The plain and shifted letters of these five keys stay as Row set
            // them.
            k.layer[2] = k.layer[3] = Dead(accent);
        }

        t.Keys(RAWKEY_SPACE, Char(' '), Char(' '));
        // Must come after Keys, which would put the ordinary space back into the Alt layers.
        t.Alt(RAWKEY_SPACE, 0xA0, 0xA0); // no-break space
        t.Keys(RAWKEY_BACKSPACE, Char(0x08), Char(0x08));
        // One key may mix kinds: plain Tab is a character and shifted Tab a sequence. The string
        // descriptor in the KeyMap record stores the character as a text of length 1.
        t.Keys(RAWKEY_TAB, Char(0x09), Text("\x9bZ"));
        t.Keys(RAWKEY_RETURN, Char(0x0D), Char(0x0D));
        t.Keys(RAWKEY_ESC, Char(0x1B), Char(0x1B));
        t.Keys(RAWKEY_DEL, Char(0x7F), Char(0x7F));
        // The literals are split because a hex escape takes in every hex digit after it: "\x9bA"
        // would be read as one oversized escape. "\x9bZ" needs no split, as Z is no hex digit.
        t.Keys(RAWKEY_CRSRUP, Text("\x9b" "A"), Text("\x9b" "T"));
        t.Keys(RAWKEY_CRSRDOWN, Text("\x9b" "B"), Text("\x9b" "S"));
        t.Keys(RAWKEY_CRSRRIGHT, Text("\x9b" "C"), Text("\x9b" " @"));
        t.Keys(RAWKEY_CRSRLEFT, Text("\x9b" "D"), Text("\x9b" " A"));
        static const char *const fkeys[10][2] = {
            {"\x9b" "0~", "\x9b" "10~"}, {"\x9b" "1~", "\x9b" "11~"}, {"\x9b" "2~", "\x9b" "12~"},
            {"\x9b" "3~", "\x9b" "13~"}, {"\x9b" "4~", "\x9b" "14~"}, {"\x9b" "5~", "\x9b" "15~"},
            {"\x9b" "6~", "\x9b" "16~"}, {"\x9b" "7~", "\x9b" "17~"}, {"\x9b" "8~", "\x9b" "18~"},
            {"\x9b" "9~", "\x9b" "19~"}};
        // Relies on the raw codes of F1 to F10 being consecutive; F11 and F12 are set one by one.
        // Shift adds ten to the number, so F3 gives 2~ and 12~.
        for (int i = 0; i < 10; i++) t.Keys(UBYTE(RAWKEY_F1 + i), Text(fkeys[i][0]), Text(fkeys[i][1]));
        t.Keys(RAWKEY_HELP, Text("\x9b?~"), Text("\x9b?~"));
        t.Keys(RAWKEY_F11, Text("\x9b" "20~"), Text("\x9b" "30~"));
        t.Keys(RAWKEY_F12, Text("\x9b" "21~"), Text("\x9b" "31~"));
        t.Keys(RAWKEY_INSERT, Text("\x9b" "40~"), Text("\x9b" "50~"));
        t.Keys(RAWKEY_PAGEUP, Text("\x9b" "41~"), Text("\x9b" "51~"));
        t.Keys(RAWKEY_PAGEDOWN, Text("\x9b" "42~"), Text("\x9b" "52~"));
        t.Keys(RAWKEY_HOME, Text("\x9b" "44~"), Text("\x9b" "54~"));
        t.Keys(RAWKEY_END, Text("\x9b" "45~"), Text("\x9b" "55~"));

        const std::pair<UBYTE, char> pad[] = {
            {RAWKEY_KP_0, '0'}, {RAWKEY_KP_1, '1'}, {RAWKEY_KP_2, '2'}, {RAWKEY_KP_3, '3'},
            {RAWKEY_KP_4, '4'}, {RAWKEY_KP_5, '5'}, {RAWKEY_KP_6, '6'}, {RAWKEY_KP_7, '7'},
            {RAWKEY_KP_8, '8'}, {RAWKEY_KP_9, '9'}, {RAWKEY_KP_DECIMAL, '.'}, {RAWKEY_KP_MINUS, '-'},
            {RAWKEY_KP_LPAREN, '('}, {RAWKEY_KP_RPAREN, ')'}, {RAWKEY_KP_DIVIDE, '/'},
            {RAWKEY_KP_MULTIPLY, '*'}, {RAWKEY_KP_PLUS, '+'}, {RAWKEY_KP_ENTER, 0x0D}};
        for (auto [code, c] : pad) t.Pad(code, UBYTE(c));
        return t;
    }();
    return table;
}

// The position in accented is the Accent value, so a change in the order of that enum must be
// matched in each row. Position 0 belongs to kNoAccent and stays 0.
struct Composition {
    UBYTE base, accented[kAccents]; // by Accent; 0 = none
};
// Space gives the accent itself.
constexpr Composition kCompositions[] = {
    {' ', {0, 0xB4, '`', '^', '~', 0xA8}},
    {'a', {0, 0xE1, 0xE0, 0xE2, 0xE3, 0xE4}}, {'A', {0, 0xC1, 0xC0, 0xC2, 0xC3, 0xC4}},
    {'e', {0, 0xE9, 0xE8, 0xEA, 0, 0xEB}},    {'E', {0, 0xC9, 0xC8, 0xCA, 0, 0xCB}},
    {'i', {0, 0xED, 0xEC, 0xEE, 0, 0xEF}},    {'I', {0, 0xCD, 0xCC, 0xCE, 0, 0xCF}},
    {'o', {0, 0xF3, 0xF2, 0xF4, 0xF5, 0xF6}}, {'O', {0, 0xD3, 0xD2, 0xD4, 0xD5, 0xD6}},
    {'u', {0, 0xFA, 0xF9, 0xFB, 0, 0xFC}},    {'U', {0, 0xDA, 0xD9, 0xDB, 0, 0xDC}},
    {'y', {0, 0xFD, 0, 0, 0, 0xFF}},          {'Y', {0, 0xDD, 0, 0, 0, 0}},
    {'n', {0, 0, 0, 0, 0xF1, 0}},             {'N', {0, 0, 0, 0, 0xD1, 0}},
};

} // namespace

const KeyDef *KeyAt(UBYTE code) {
    // The range test comes first, as it guards the array index. It also turns away key releases,
    // whose codes have bit 0x80 set.
    if (code >= kCodes || !TheTable().present[code]) return nullptr;
    return &TheTable().keys[code];
}

// An undefined key gives a KeyOutput of kind None. Control is not looked at here, so a caller has
// to handle it.
KeyOutput Resolve(UBYTE code, UWORD qualifier) {
    const KeyDef *k = KeyAt(code);
    if (!k) return {};
    bool shift = qualifier & kShiftBits;
    if (k->capsable && (qualifier & kCapsBit)) shift = true;
    // Shift gives bit 0 and Alt bit 1: Shift with Alt on the A key selects layer 3, 0xC5. Either
    // key of a left and right pair is enough.
    int layer = (shift ? 1 : 0) | ((qualifier & kAltBits) ? 2 : 0);
    return k->layer[layer];
}

UBYTE Compose(UBYTE accent, UBYTE c) {
    if (accent == kNoAccent || accent >= kAccents) return 0;
    // 0 covers both a letter with no row and a row without that accent: 'x' is not listed, and 'e'
    // has no tilde. Space with the tilde gives '~'.
    for (const Composition &comp : kCompositions)
        if (comp.base == c) return comp.accented[accent];
    return 0;
}

// Both letter cases end at the same code: 'c' and 'C' give 3, and '[' gives 0x5B - 0x40 = 0x1B.
// Characters outside the ranges, such as '1', come back unchanged, so the result is not always a
// control character.
UBYTE ApplyControl(UBYTE c) {
    if (c >= 'a' && c <= 'z') return UBYTE(c - 'a' + 1);
    if (c >= '@' && c <= '_') return UBYTE(c - '@');
    if (c == ' ') return 0;
    return c;
}

UBYTE RawKeyForScanCode(ULONG scanCode) {
    // Make codes without prefix, from 0x00.
    static const UBYTE kPlain[0x59] = {
        0xFF, RAWKEY_ESC, RAWKEY_1, RAWKEY_2, RAWKEY_3, RAWKEY_4, RAWKEY_5, RAWKEY_6, // 00
        RAWKEY_7, RAWKEY_8, RAWKEY_9, RAWKEY_0, RAWKEY_MINUS, RAWKEY_EQUAL, RAWKEY_BACKSPACE, RAWKEY_TAB, // 08
        RAWKEY_Q, RAWKEY_W, RAWKEY_E, RAWKEY_R, RAWKEY_T, RAWKEY_Y, RAWKEY_U, RAWKEY_I, // 10
        RAWKEY_O, RAWKEY_P, RAWKEY_LBRACKET, RAWKEY_RBRACKET, RAWKEY_RETURN, RAWKEY_CONTROL, RAWKEY_A, RAWKEY_S, // 18
        RAWKEY_D, RAWKEY_F, RAWKEY_G, RAWKEY_H, RAWKEY_J, RAWKEY_K, RAWKEY_L, RAWKEY_SEMICOLON, // 20
        RAWKEY_QUOTE, RAWKEY_TILDE, RAWKEY_LSHIFT, RAWKEY_BACKSLASH, RAWKEY_Z, RAWKEY_X, RAWKEY_C, RAWKEY_V, // 28
        RAWKEY_B, RAWKEY_N, RAWKEY_M, RAWKEY_COMMA, RAWKEY_PERIOD, RAWKEY_SLASH, RAWKEY_RSHIFT, RAWKEY_KP_MULTIPLY, // 30
        RAWKEY_LALT, RAWKEY_SPACE, RAWKEY_CAPSLOCK, RAWKEY_F1, RAWKEY_F2, RAWKEY_F3, RAWKEY_F4, RAWKEY_F5, // 38
        RAWKEY_F6, RAWKEY_F7, RAWKEY_F8, RAWKEY_F9, RAWKEY_F10, 0x79 /* num lock */, RAWKEY_HELP /* scroll lock */,
        RAWKEY_KP_7, // 40
        RAWKEY_KP_8, RAWKEY_KP_9, RAWKEY_KP_MINUS, RAWKEY_KP_4, RAWKEY_KP_5, RAWKEY_KP_6, RAWKEY_KP_PLUS, RAWKEY_KP_1, // 48
        RAWKEY_KP_2, RAWKEY_KP_3, RAWKEY_KP_0, RAWKEY_KP_DECIMAL, RAWKEY_PRINTSCR /* sysreq */, 0xFF,
        RAWKEY_LESSGREATER, RAWKEY_F11, // 50
        RAWKEY_F12, // 58
    };
    // The bound is the table's own size, 0x59, so the last plain code served is 0x58, F12. Codes
    // inside the table without a key hold 0xFF themselves.
    if (scanCode < sizeof kPlain) return kPlain[scanCode];
    // The mask looks at the prefix byte only, so a value such as 0x1E01C would pass it; the second
    // test rejects anything wider than 16 bits.
    if ((scanCode & 0xFF00) != 0xE000 || scanCode > 0xFFFF) return 0xFF;
    // The prefix separates keys that share a low byte: 0x1C is Return and 0xE01C the pad's Enter.
    // Control is the exception, as 0x1D and 0xE01D both give RAWKEY_CONTROL.
    switch (scanCode & 0xFF) {
    case 0x10: return RAWKEY_MEDIA_PREV;
    case 0x19: return RAWKEY_MEDIA_NEXT;
    case 0x1C: return RAWKEY_KP_ENTER;
    case 0x1D: return RAWKEY_CONTROL;
    case 0x22: return RAWKEY_MEDIA_PLAY;
    case 0x24: return RAWKEY_MEDIA_STOP;
    case 0x35: return RAWKEY_KP_DIVIDE;
    case 0x37: return RAWKEY_PRINTSCR;
    case 0x38: return RAWKEY_RALT;
    case 0x46: return RAWKEY_BREAK;
    case 0x47: return RAWKEY_HOME;
    case 0x48: return RAWKEY_CRSRUP;
    case 0x49: return RAWKEY_PAGEUP;
    case 0x4B: return RAWKEY_CRSRLEFT;
    case 0x4D: return RAWKEY_CRSRRIGHT;
    case 0x4F: return RAWKEY_END;
    case 0x50: return RAWKEY_CRSRDOWN;
    case 0x51: return RAWKEY_PAGEDOWN;
    case 0x52: return RAWKEY_INSERT;
    case 0x53: return RAWKEY_DEL;
    case 0x5B: return RAWKEY_LCOMMAND;
    case 0x5C: return RAWKEY_RCOMMAND;
    case 0x5D: return RAWKEY_MENU;
    default: return 0xFF;
    }
}

} // namespace tavro::keymap
