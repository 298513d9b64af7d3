// Configdata.kel made by the library opened by name: lookups through the parent chain
// to the defaults, the derived items 1 to 4, values checked by kind, the item, group and
// panel filters, and the global settings file with its load order and old-file repair.
#include "settings_fixture.h"
#include <filesystem>
#include <kel/ids/application.h>
#include <kel/ids/area.h>

using namespace kel::testing;

namespace {

// The two names the global settings file may have: the second has the single bytes AB and BB where
// the first has doubled angle brackets. The load-order test depends on which one is tried first.
constexpr char kPlainGlobal[] = "env:kel/<<Global>>.prefs";
constexpr char kMarkedGlobal[] = "env:kel/\xAB" "Global\xBB.prefs";

class ConfigdataTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // CreateDir returns a lock that must be given back. If the directory exists already, as in
        // MasterConfigTest, it returns 0, which UnLock accepts.
        IDOS->UnLock(IDOS->CreateDir("env:kel"));
    }
    // A global file left behind would be picked up by the next test that loads the global
    // settings. Deleting one that was not made merely fails.
    void TearDown() override {
        IDOS->DeleteFile(kPlainGlobal);
        IDOS->DeleteFile(kMarkedGlobal);
        SettingsTest::TearDown();
    }
    // Looks an item up: the word stored, or nothing when Get answers 0.
    static std::optional<ULONG> Lookup(Object *config, ULONG id) {
        // A recognisable filler, so that a Get which reports success without writing the word
        // shows up in the comparison.
        ULONG value = 0xdeadbeef;
        if (!Do(config, {KELM_Configdata_Get, id, Addr(&value)})) return std::nullopt;
        return value;
    }
    // "(none)" stands for both a failed lookup and a null text, and so stays distinct from a text
    // that is held but empty.
    static std::string TextOf(Object *config, ULONG id) {
        std::optional<ULONG> v = Lookup(config, id);
        return v && *v ? reinterpret_cast<const char *>(*v) : "(none)";
    }
    // Answers the address of the stored value, or 0 when it was refused; the tests use it both as
    // a verdict and to read the value back.
    static ULONG SetItem(Object *config, ULONG n, ULONG value) { return Do(config, {KELM_Configdata_Set, n, value}); }
    // A settings file made by the script, copied to a platform name through dos.
    void PutGlobal(const char *name, const std::string &json) {
        WriteLayout("T:global.prefs", json);
        const Bytes bytes = ReadHostFile(Host("T:global.prefs"));
        BPTR fh = IDOS->Open(name, MODE_NEWFILE);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(fh, 0) << name;
        IDOS->Write(fh, bytes.data(), LONG(bytes.size()));
        IDOS->Close(fh);
    }
    // The version is eight hex digits, and the items are a comma-separated run of [ID,"hex"] pairs
    // without outer brackets: "[5,\"00000011\"]" gives item 5 the value 0x11.
    static std::string GlobalWith(const char *version, const std::string &items) {
        return std::string(R"({"chunks":[{"id":"PRHD","hex":"140000000000"},{"id":"KELV","hex":")") + version +
               R"("},{"id":"KELC","items":[)" + items + "]}]}";
    }
    static std::string TextHex(const char *t) { return HexOf(Text(t)); }
};

TEST_F(ConfigdataTest, LookupsTakeTheOwnItemThenTheParentsThenTheDefault) {
    Object *global = New("Configdata.kel");
    Object *app = New("Configdata.kel", {{KELA_Configdata_Parent, Addr(global)}});
    EXPECT_EQ(Get(app, KELA_Configdata_Parent), Addr(global));
    EXPECT_EQ(Get(app, KELA_Dataspace_FilterIO), 1u) << "settings files pass the filter";
    SetItem(global, 5, 8);
    SetItem(global, 30, Addr("Global/12"));
    SetItem(app, 5, 9);
    Add(global, 0x80000005, Text("panel"));
    // Both objects hold item 5, and the own 9 wins over the parent's 8. Item 30 is only in the
    // parent, and items 6 and 32 are in neither, so these come from the defaults.
    EXPECT_EQ(Lookup(app, 5), 9u);
    EXPECT_EQ(TextOf(app, 30), "Global/12");
    EXPECT_EQ(Lookup(global, 5), 8u);
    EXPECT_EQ(Lookup(app, 6), 2u) << "item 6's default";
    EXPECT_EQ(TextOf(app, 32), "DejaVu Sans/13");
    EXPECT_EQ(TextOf(app, 0x80000005), "panel") << "custom items through the parent too";
    // Custom IDs have no default to end at, and 0 and 230 lie just outside the built-in numbers,
    // so all three lookups fail.
    EXPECT_EQ(Lookup(app, 0x80000006), std::nullopt);
    EXPECT_EQ(Lookup(app, 0), std::nullopt);
    EXPECT_EQ(Lookup(app, 230), std::nullopt);
    // Check: held here or by an ancestor.
    EXPECT_EQ(Do(app, {KELM_Configdata_Check, 30}), 1u);
    // A default does not count as held, although the lookup of item 32 above succeeds through it.
    EXPECT_EQ(Do(app, {KELM_Configdata_Check, 32}), 0u);
    EXPECT_EQ(Do(app, {KELM_Configdata_Check, 230}), 0u);

    // Values a file brought in the wrong form count as not held: a number needs its four
    // bytes, a text its zero.
    Add(app, 6, Bytes("\0\3", 2));
    Add(app, 33, Bytes("Mono/8"));
    // Two bytes are too few for a number, so item 6 falls back to its default 2, not to the 3
    // those bytes might suggest.
    EXPECT_EQ(Lookup(app, 6), 2u);
    EXPECT_EQ(TextOf(app, 33), "DejaVu Sans Mono/14");
    EXPECT_EQ(Do(app, {KELM_Configdata_Check, 33}), 0u);
    // The child goes first, as it still refers to the other object as its parent.
    Dispose(app);
    Dispose(global);
}

TEST_F(ConfigdataTest, ItemsOneToFourAreTheSpacingsOfItem223) {
    Object *config = New("Configdata.kel");
    for (const char *frame : {"003333", "112345", "A0F1C2"}) {
        // The first description is not set, so that pass checks that item 223's own default gives
        // the same spacings as "003333".
        if (std::string(frame) != "003333") {
            ASSERT_NE(SetItem(config, 223, Addr(frame)), 0u);
        }
        // Entry n - 1 is the frame attribute for item n. The order is not ascending: item 3 takes
        // 12 and item 4 takes 11.
        const ULONG attrs[] = {9, 10, 12, 11};
        for (ULONG item = 1; item <= 4; item++)
            EXPECT_EQ(Lookup(config, item), ULONG(kel_->KELP_GetFrameAttr(nullptr, Addr(frame), attrs[item - 1])))
                << frame << " item " << item;
    }
    // With equal spacings, a mix-up of items 3 and 4 would pass the loop unnoticed.
    EXPECT_NE(Lookup(config, 3), Lookup(config, 4)) << "bottom and top differ in the last description";
    Dispose(config);
}

TEST_F(ConfigdataTest, ValuesAreCheckedByTheItemsKind) {
    Object *config = New("Configdata.kel");
    // For item 223 the length matters: six characters pass, five or seven fail, but more may
    // follow a ':' or the byte A7. That byte is written as a separate literal before "7" because a
    // hex escape would otherwise take the 7 as another digit.
    struct Case {
        ULONG item;
        const char *value;
        bool accepted;
    } cases[] = {
        {223, "602211", true},        {223, ":02211", true},     {223, "602211:more", true},
        {223, "602211\xA7" "7", true}, {223, "60221", false},     {223, "6022112", false},
        {223, "60_211", false},       {223, "", false},          {132, "m2", true},
        {132, "", true},              {132, "r00ff00", true},    {132, "x1", false},
        {55, "", true},               {55, "\xA7x", true},       {55, "5:pic.png", true},
        {55, "s1", true},             {55, "55:x", false},       {55, "x", false},
        {30, "anything at all", true}, {30, "", true},
        // The look editors' swatch frame; a kind digit without its ':'; a bare colour
        // without "r" is no image and no storable pen.
        {223, "B02222:\xA7VIS=50", true}, {55, "2x", false},     {55, "ff0000", false},
        {132, "ff0000", false},
    };
    for (const Case &c : cases) {
        const ULONG stored = SetItem(config, c.item, Addr(c.value));
        EXPECT_EQ(stored != 0, c.accepted) << c.item << " \"" << c.value << "\"";
        if (stored) {
            // The answer points at the stored text, which must be the one given, character for
            // character.
            EXPECT_STREQ(reinterpret_cast<const char *>(stored), c.value);
        }
    }
    // A null pointer is refused for each text kind, unlike the empty string, which items 132, 55
    // and 30 accept.
    for (ULONG textItem : {223u, 132u, 55u, 30u}) EXPECT_EQ(SetItem(config, textItem, 0), 0u) << "no text";
    const ULONG number = SetItem(config, 5, 12345);
    ASSERT_NE(number, 0u);
    // For a number too the answer is an address: that of the stored word, not the value.
    EXPECT_EQ(*reinterpret_cast<const ULONG *>(number), 12345u);
    EXPECT_EQ(SetItem(config, 0, 1), 0u);
    EXPECT_EQ(SetItem(config, 230, 1), 0u);
    Dispose(config);
}

TEST_F(ConfigdataTest, FiltersAdmitOneItemAGroupOrWhatAPanelShows) {
    Object *config = New("Configdata.kel");
    // The filter is signed: 0 admits the built-in and custom items, a positive number only that
    // item, and the complement of a number a group. Group 0 is therefore ~0, which keeps it apart
    // from no filter at all.
    struct Case {
        LONG filter;
        ULONG id;
        bool admitted;
    } cases[] = {
        {0, 5, true},    {0, 229, true},    {0, 0, false},          {0, 230, false},   {0, 0x80000001, true},
        {6, 6, true},    {6, 5, false},     {6, 0x80000001, false}, {~4, 5, true},     {~4, 18, true},
        {~4, 7, false},  {~0, 20, true},    {~0, 9, false},
    };
    for (const Case &c : cases) {
        Set(config, {{KELA_Configdata_ItemFilter, ULONG(c.filter)}});
        EXPECT_EQ(Do(config, {KELM_Configdata_Filter, c.id}) != 0, c.admitted) << c.filter << " " << c.id;
    }
    // A panel decides the custom items and admits no built-in one.
    Set(config, {{KELA_Configdata_ItemFilter, 0}});
    Object *panel = NewRecorder();
    // Plays a panel that knows one custom item: only FindGadget for 0x80000002 is answered with 1,
    // anything else with 0.
    Recorder().onMethod = [panel](const Received &r) -> ULONG {
        return r.to == panel && r.method == KELM_Area_FindGadget && r.args[0] == 0x80000002 ? 1 : 0;
    };
    Set(config, {{KELA_Configdata_PrefsObject, Addr(panel)}});
    EXPECT_EQ(Get(config, KELA_Dataspace_FilterChanges), 1u);
    EXPECT_NE(Do(config, {KELM_Configdata_Filter, 0x80000002}), 0u);
    EXPECT_EQ(Do(config, {KELM_Configdata_Filter, 0x80000003}), 0u);
    EXPECT_EQ(Do(config, {KELM_Configdata_Filter, 5}), 0u);

    // The filter also decides what a settings file takes in and gives out.
    Set(config, {{KELA_Configdata_PrefsObject, 0}, {KELA_Configdata_ItemFilter, 6}});
    // A plain data space writes both items without a filter, so what is missing after the read was
    // kept out by the reading side.
    Object *all = NewDataspace();
    Add(all, 5, Word32(1));
    Add(all, 6, Word32(2));
    ASSERT_TRUE(kel_->KELP_WritePrefs("T:all.prefs", all, nullptr, nullptr));
    ASSERT_TRUE(kel_->KELP_ReadPrefs("T:all.prefs", config, nullptr, nullptr));
    EXPECT_EQ(Items(config), (std::vector<HeldItem>{{6, 4, Word32(2)}}));
    // Lifted while item 5 is added, so the filter for item 6 cannot keep it out. Item 6 is still
    // held and has to be left out of the file written next.
    Set(config, {{KELA_Configdata_ItemFilter, 0}});
    Add(config, 5, Word32(1));
    Set(config, {{KELA_Configdata_ItemFilter, 5}});
    ASSERT_TRUE(kel_->KELP_WritePrefs("T:some.prefs", config, nullptr, nullptr));
    // The chunk's 12 bytes are one item: 4 for the ID, 4 for the length and 4 for the data. A
    // second number would make it 24.
    EXPECT_EQ(Dump("T:some.prefs").substr(Dump("T:some.prefs").find("KELC")), "KELC 12\n  5 4 00000001\n");
    // The handler refers to the panel, so it is removed before the panel is disposed of.
    Recorder().onMethod = nullptr;
    for (Object *o : {config, panel, all}) Dispose(o);
}

TEST_F(ConfigdataTest, TheGlobalSettingsComeFromThePlainNameFirst) {
    PutGlobal(kPlainGlobal, GlobalWith("00140928", "[5,\"00000011\"]"));
    PutGlobal(kMarkedGlobal, GlobalWith("00140928", "[5,\"00000022\"],[6,\"00000033\"]"));
    Object *first = New("Configdata.kel", {{KELA_Configdata_LoadGlobal, TRUE}});
    // Item 6 exists only in the marked file; its absence shows that the two files are not merged.
    EXPECT_EQ(Items(first), (std::vector<HeldItem>{{5, 4, Word32(0x11)}}));

    // A plain-named file that does not read gives way to the marked one.
    WriteHostFile(Host(kPlainGlobal), "not settings");
    Object *second = New("Configdata.kel", {{KELA_Configdata_LoadGlobal, TRUE}});
    // Only the marked file has item 6, so the value 0x33 proves which one was read.
    EXPECT_EQ(Lookup(second, 6), 0x33u);
    IDOS->DeleteFile(kPlainGlobal);
    Object *third = New("Configdata.kel", {{KELA_Configdata_LoadGlobal, TRUE}});
    EXPECT_EQ(Lookup(third, 5), 0x22u);
    EXPECT_EQ(Get(third, KELA_Configdata_Version), 0x00140928u);
    IDOS->DeleteFile(kMarkedGlobal);
    Object *none = New("Configdata.kel", {{KELA_Configdata_LoadGlobal, TRUE}});
    // Finding no file does not make creation fail: the object is empty and its version is 0.
    EXPECT_TRUE(Items(none).empty()) << "without a file every lookup goes to the defaults";
    EXPECT_EQ(Lookup(none, 5), 5u);
    EXPECT_EQ(Get(none, KELA_Configdata_Version), 0u);
    for (Object *o : {first, second, third, none}) Dispose(o);
}

// Files of 20.2317 and before had broken image settings; those go back to their defaults.
TEST_F(ConfigdataTest, OldGlobalFilesHaveEmptyOrMarkedImageSettingsRepaired) {
    // One item per case: an empty image, an image starting with the byte A7, a sound image
    // setting, and an empty text that is not an image. Only the first two should change.
    const std::string items = "[55,\"00\"],[66,\"" + HexOf(Text("\xA7x")) + "\"],[67,\"" + TextHex("3:mine.mf0") +
                              "\"],[30,\"00\"]";
    // 0x0014090d is 20.2317, as 0x14 is 20 and 0x090d is 2317: the last version whose files are
    // repaired.
    PutGlobal(kPlainGlobal, GlobalWith("0014090d", items));
    Object *old = New("Configdata.kel", {{KELA_Configdata_LoadGlobal, TRUE}});
    EXPECT_EQ(TextOf(old, 55), "5:KEL:Images/default_TV4/smallerw.png");
    EXPECT_EQ(TextOf(old, 66), "3:default_TV4/ArrowUp.mf0");
    EXPECT_EQ(TextOf(old, 67), "3:mine.mf0");
    EXPECT_EQ(TextOf(old, 30), "") << "only image items are repaired";
    EXPECT_EQ(Get(old, KELA_Configdata_Version), 0x00140928u) << "now of the running library";

    // The same items one version later, 20.2318, must come through untouched, which pins the limit
    // from the other side. The version reported is still that of the running library.
    PutGlobal(kPlainGlobal, GlobalWith("0014090e", items));
    Object *newer = New("Configdata.kel", {{KELA_Configdata_LoadGlobal, TRUE}});
    EXPECT_EQ(TextOf(newer, 55), "");
    EXPECT_EQ(TextOf(newer, 66), "\xA7x");
    EXPECT_EQ(Get(newer, KELA_Configdata_Version), 0x00140928u);
    Dispose(old);
    Dispose(newer);
}

// The library's first open makes the global configuration from the global file.
class MasterConfigTest : public ConfigdataTest {
protected:
    // The file has to be in place before the base SetUp, because the library reads it on its first
    // open; written afterwards it would be missed. It is put there through the host's file system,
    // not with PutGlobal.
    void SetUp() override {
        std::filesystem::create_directories(Host("ENV:") + "/kel");
        WriteLayout("T:global.prefs", GlobalWith("00140928", "[112,\"" + TextHex("control q") + "\"]"));
        // Without overwrite_existing, copy_file reports an error when a file of that name is
        // already there.
        std::filesystem::copy_file(Host("T:global.prefs"), Host(kPlainGlobal),
                                   std::filesystem::copy_options::overwrite_existing);
        ConfigdataTest::SetUp();
    }
};

TEST_F(MasterConfigTest, TheFirstOpenReadsTheGlobalSettingsIntoAConfigurationWithoutParent) {
    Object *master = kel_->KELP_GetMasterConfigObject();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(Get(master, KELA_Dataspace_FilterIO), 1u);
    EXPECT_EQ(Get(master, KELA_Configdata_Parent), 0u);
    EXPECT_EQ(TextOf(master, 112), "control q");
    // Item 111 is not in the file, so with no parent to ask its text must come from the defaults.
    EXPECT_EQ(TextOf(master, 111), "control tab");
}

} // namespace
