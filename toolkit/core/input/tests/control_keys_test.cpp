// The control keys of an application: its flat settings and key table filled from a
// configuration made by the library, then keys matched against that table. Both steps
// are the library's own code, built into this test (no slot reaches them).
#include "../../tests/settings_fixture.h"
#include <tavro/library_interface.h>
#include "../../settings/config_structure.h"
#include <devices/rawkeycodes.h>
#include <proto/commodities.h>
#include <kel/ids/application.h>

// Checks that an application's configuration ends up as the right flat settings and control-key
// records, and that input is matched against them as expected. The fixture opens
// commodities.library, makes a Configdata object and keeps both arrays. Settings have to be
// changed before Fill, which carries them into the arrays; Key then puts one event to the table.
// One test leaves the table out and compares single records with the commodities library's own
// answer.
struct CommoditiesIFace *ICommodities = nullptr;

using namespace kel::testing;

namespace {

class ControlKeysTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        cx_.open("commodities.library", 36);
        ICommodities = cx_.get();
        ASSERT_NE(ICommodities, nullptr);
        config_ = New("Configdata.kel");
        ASSERT_NE(config_, nullptr);
    }
    // Undoes SetUp backwards, so the object goes while commodities and the base fixture it was
    // made under still stand.
    void TearDown() override {
        Dispose(config_);
        cx_.close();
        SettingsTest::TearDown();
    }
    // The defaults mimic a window message, as KELP_TestIntuiMsg asks: raw keys only. The answer is
    // a table index, -1 for no match or -2 for a released press key.
    LONG Key(UWORD code, UWORD qualifier = 0, UBYTE cls = IECLASS_RAWKEY, bool rawKeysOnly = true) {
        InputEvent ev{};
        ev.ie_Class = cls;
        ev.ie_Code = code;
        ev.ie_Qualifier = qualifier;
        return FindControlKey(keys_, &ev, rawKeysOnly);
    }
    void Fill() { FillConfigStructure(config_, structure_, keys_); }

    tavro::LibraryInterface<CommoditiesIFace> cx_;
    Object *config_ = nullptr;
    ULONG structure_[KEL_CONFIGITEM_COUNT] = {};
    IX keys_[kControlKeyCount] = {};
};

TEST_F(ControlKeysTest, TheStructureHoldsEveryItemsValueAtItsNumberLessOne) {
    Do(config_, {KELM_Configdata_Set, 5, 9});
    Do(config_, {KELM_Configdata_Set, 30, Addr("Mono/9")});
    Fill();
    EXPECT_EQ(structure_[5 - 1], 9u);
    EXPECT_STREQ(reinterpret_cast<const char *>(structure_[30 - 1]), "Mono/9");
    // A set text's word is the address of the text inside the configuration object, so it must not
    // be used after that object is gone.
    EXPECT_EQ(structure_[30 - 1], Do(config_, {KELM_Dataspace_Find, 30})) << "the text in the item itself";
    EXPECT_EQ(structure_[6 - 1], 2u) << "a default";
    EXPECT_STREQ(reinterpret_cast<const char *>(structure_[112 - 1]), "esc");
    for (ULONG n = 1; n <= KEL_CONFIGITEM_COUNT; n++) {
        ULONG value = 0;
        Do(config_, {KELM_Configdata_Get, n, Addr(&value)});
        EXPECT_EQ(structure_[n - 1], value) << "item " << n;
    }
}

TEST_F(ControlKeysTest, TheDefaultKeysAnswerTheirIndexes) {
    Fill();
    struct Case {
        UWORD code, qualifier;
        LONG expected;
    } cases[] = {
        {RAWKEY_RETURN, 0, 0},
        {RAWKEY_RETURN | IECODE_UP_PREFIX, 0, -2},
        {RAWKEY_KP_ENTER, IEQUALIFIER_NUMERICPAD, 0},
        {RAWKEY_KP_ENTER | IECODE_UP_PREFIX, IEQUALIFIER_NUMERICPAD, -2},
        {RAWKEY_TAB, 0, 14},
        {RAWKEY_TAB, IEQUALIFIER_RSHIFT, 15},
        {RAWKEY_TAB, IEQUALIFIER_CAPSLOCK, 14}, // caps lock never keeps a key from matching
        {RAWKEY_TAB, IEQUALIFIER_CONTROL, 16},
        {RAWKEY_TAB, IEQUALIFIER_LALT | IEQUALIFIER_LSHIFT, 19},
        {RAWKEY_ESC, 0, 17},
        {RAWKEY_HELP, 0, 20},
        {RAWKEY_SPACE, IEQUALIFIER_REPEAT, 1},
        {RAWKEY_CRSRUP, IEQUALIFIER_CONTROL, 6},
        {RAWKEY_A, 0, -1},
        {RAWKEY_ESC | IECODE_UP_PREFIX, 0, -1}, // only the press keys take a release
    };
    for (const Case &c : cases) EXPECT_EQ(Key(c.code, c.qualifier), c.expected) << std::hex << c.code << " " << c.qualifier;
    // With the caps-lock bit out of the mask, KELP_MatchIX never compares it, whatever the event
    // holds.
    for (const IX &ix : keys_) EXPECT_EQ(ix.ix_QualMask & IEQUALIFIER_CAPSLOCK, 0) << "caps lock cleared";
    EXPECT_EQ(Key(RAWKEY_TAB, 0, IECLASS_RAWMOUSE, false), -1) << "an input event of another class";
}

TEST_F(ControlKeysTest, TableRecordsOfClassZeroMatchEveryKeyAndBadSettingsNone) {
    // The page-up key's setting no longer parses: no key is page up any more.
    Do(config_, {KELM_Configdata_Set, 99, Addr("shift nokey")});
    Fill();
    EXPECT_EQ(Key(RAWKEY_CRSRUP, IEQUALIFIER_LSHIFT), -1);
    // An unparsable setting must not leave a class-0 record, which would match any event; this key
    // finds none.
    EXPECT_EQ(Key(RAWKEY_A), -1);
    // The records are changed by hand from here; a fixture made anew for each test keeps this from
    // the others.
    keys_[5] = IX{IX_VERSION, IECLASS_NULL, 0, 0, 0, 0, 0};
    EXPECT_EQ(Key(RAWKEY_A), 5) << "the first class-0 record takes every key";
    EXPECT_EQ(Key(RAWKEY_RETURN), 0) << "earlier records come first";
    EXPECT_EQ(Key(0x68, 0, IECLASS_RAWMOUSE, false), 5);
    // Window messages pass over records of other classes.
    keys_[5] = IX{IX_VERSION, IECLASS_RAWMOUSE, 0x68, 0xff, 0, 0, 0};
    EXPECT_EQ(Key(0x68, 0, IECLASS_RAWMOUSE, false), 5);
    EXPECT_EQ(Key(0x68, 0, IECLASS_RAWKEY, true), -1);
}

TEST_F(ControlKeysTest, QualifierSynonymsMakeEitherKeyOfAPairCount) {
    // Only the left-shift bit is wanted and compared. With IXSYM_SHIFT a right shift, 0x0002,
    // widens to 0x0003, and (0x0003 ^ 0x0001) & 0x0001 is 0: a match. Without the synonym 0x0002
    // stays and the result is 1. The caps synonym covers the shift keys too, so caps lock alone
    // passes for left shift.
    struct Case {
        UWORD same, qualifier;
        BOOL matches;
    } cases[] = {
        {0, IEQUALIFIER_RSHIFT, FALSE},
        {IXSYM_SHIFT, IEQUALIFIER_RSHIFT, TRUE},
        {IXSYM_SHIFT, IEQUALIFIER_CAPSLOCK, FALSE},
        {IXSYM_CAPS, IEQUALIFIER_CAPSLOCK, TRUE},
        {IXSYM_ALT, IEQUALIFIER_RSHIFT, FALSE},
    };
    for (const Case &c : cases) {
        const IX ix{IX_VERSION, IECLASS_RAWKEY, RAWKEY_A, 0xff, IEQUALIFIER_LSHIFT, IEQUALIFIER_LSHIFT, c.same};
        InputEvent ev{};
        ev.ie_Class = IECLASS_RAWKEY;
        ev.ie_Code = RAWKEY_A;
        ev.ie_Qualifier = c.qualifier;
        EXPECT_EQ(KELP_MatchIX(&ev, &ix), c.matches) << c.same << " " << c.qualifier;
        // The commodities library's own rule agrees.
        EXPECT_EQ(ICommodities->MatchIX(&ev, &ix), c.matches);
    }
    const IX alt{IX_VERSION, IECLASS_RAWKEY, RAWKEY_A, 0xff, IEQUALIFIER_LALT, IEQUALIFIER_LALT, IXSYM_ALT};
    InputEvent ev{};
    ev.ie_Class = IECLASS_RAWKEY;
    ev.ie_Code = RAWKEY_A;
    ev.ie_Qualifier = IEQUALIFIER_RALT;
    EXPECT_TRUE(KELP_MatchIX(&ev, &alt));
}

} // namespace
