// Menu strips from tag lists: the records made from the tags, and the strip on a real
// window, with marks from the bound variables and picks made through the input path.
#include <intuition_fixture.h>
#include "../easy_menus.h"
#include "../../base/exception.h"
#include <tavro/library_interface.h>
#include <proto/gadtools.h>
#include <proto/utility.h>
#include <vector>

// Runs cEasyMenus and cEasyMenus2 against an opened gadtools.library and a window. The suite fills
// IGadTools and IUtility before the first test, and SetUp opens a window for each test. Tag arrays
// go in through create, newForWindow or the add calls, and the results are read back as NewMenu
// records, MenuEntryInfo entries or the attached strip. Picks travel the other way: the input
// driver makes them, Picked takes the code from the window's port, and menuPickCodeToID turns it
// into an ID and stores new marks in the bound variables.
struct GadToolsIFace *IGadTools = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct DOSIFace *IDOS = nullptr;

using namespace classlib;
using tavro::testing::IntuitionTest;

#include "../../tests/expect_raises.h"

namespace {

ULONG T(const char *text) { return reinterpret_cast<ULONG>(text); }
template <class V> ULONG A(V *variable) { return reinterpret_cast<ULONG>(variable); }
// Packs a pick the way Intuition does: menu in bits 0 to 4, item in bits 5 to 10, sub-item in bits
// 11 to 15. A sub of 31 means no sub-item, so Number(0, 2, 31) is 0xF840 and Number(1, 1, 2) is
// 0x1021.
constexpr UWORD Number(int menu, int item, int sub) { return UWORD((sub & 31) << 11 | (item & 63) << 5 | (menu & 31)); }

class EasyMenus : public IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        gadtools_.open("gadtools.library", 54);
        IGadTools = gadtools_.get();
        ASSERT_NE(IGadTools, nullptr);
        utility_.open("utility.library", 53);
        IUtility = utility_.get();
        ASSERT_NE(IUtility, nullptr);
    }
    static void TearDownTestSuite() {
        utility_.close();
        gadtools_.close();
        IntuitionTest::TearDownTestSuite();
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        // Menu input goes to the active window, and without IDCMP_MENUPICK no pick would reach
        // UserPort, which Picked reads.
        window_ = IIntuition->OpenWindowTags(nullptr, WA_Left, 100, WA_Top, 100, WA_Width, 300, WA_Height, 200, WA_Title,
                                             T("Menus"), WA_DragBar, TRUE, WA_Activate, TRUE, WA_IDCMP,
                                             IDCMP_MENUPICK, WA_NewLookMenus, TRUE, TAG_END);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // Picks a test left unread are taken off the port while the window that owns it still
        // exists.
        Drain(window_->UserPort);
        IIntuition->CloseWindow(window_);
        IntuitionTest::TearDown();
    }
    // The menu code of the one pick the window got.
    UWORD Picked() {
        // A multiple selection is still one message, its further items being reached through
        // nextCode, so exactly one is expected. With none, MENUNULL stands in and a loop over the
        // codes ends at once.
        std::vector<tavro::testing::Seen> seen = Drain(window_->UserPort);
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? MENUNULL : seen[0].code;
    }
    static std::vector<int32_t> Ids(const cEasyMenus &m) {
        std::vector<int32_t> ids;
        // Stops before the closing NM_END record. Written as i + 1 < count so that a count of 0
        // cannot wrap around in unsigned arithmetic.
        for (uint32_t i = 0; i + 1 < m.infoCount(); ++i) ids.push_back(m.infoEntries()[i].id);
        return ids;
    }
    inline static tavro::LibraryInterface<GadToolsIFace> gadtools_;
    inline static tavro::LibraryInterface<UtilityIFace> utility_;
    Window *window_ = nullptr;
};

} // namespace

TEST_F(EasyMenus, RecordsFromTags) {
    {
        cEasyMenus m;
        // EM_ID comes before the entry it numbers, while EM_KEY comes after the entry it belongs
        // to. The title therefore keeps -1 and Quit gets 16.
        TagItem tags[] = {{EM_TITLE, T("Project")}, {EM_ID, 16}, {EM_ITEM, T("Quit")}, {EM_KEY, T("Q")}, {TAG_DONE, 0}};
        m.create(tags);
        ASSERT_EQ(m.infoCount(), 3u);
        const NewMenu *nm = m.infoNewMenus();
        const MenuEntryInfo *e = m.infoEntries();
        EXPECT_EQ(nm[0].nm_Type, NM_TITLE);
        EXPECT_EQ(e[0].id, -1);
        EXPECT_EQ(e[0].menuNumber, 0u);
        EXPECT_EQ(nm[1].nm_Type, NM_ITEM);
        EXPECT_EQ(e[1].id, 16);
        // 0xF800 is menu 0, item 0 and sub-item 31, meaning none.
        EXPECT_EQ(e[1].menuNumber, 0xF800u);
        EXPECT_STREQ(nm[1].nm_CommKey, "Q");
        EXPECT_EQ(nm[2].nm_Type, NM_END);
    }
    {
        // IDs, separators and numbers: the third item of the second menu and its sub-item.
        cEasyMenus m;
        TagItem tags[] = {{EM_TITLE, T("One")}, {EM_ITEM, T("A")}, {EM_ITEM, T("---")}, {EM_ITEM, T("B")},
                          {EM_TITLE, T("Two")}, {EM_ID, 10}, {EM_ITEM, T("x")}, {EM_ITEM, T("y")},
                          {EM_ITEM, T("z")}, {EM_SUB, T("z1")}, {TAG_DONE, 0}};
        m.create(tags);
        // Numbering starts at -1 with the first title and goes up by one per entry. A bar shows -1
        // without using up a number, so B follows A with 1, the second title takes 2, and EM_ID 10
        // restarts the run at x.
        EXPECT_EQ(Ids(m), (std::vector<int32_t>{-1, 0, -1, 1, 2, 10, 11, 12, 13}));
        EXPECT_EQ(m.infoNewMenus()[2].nm_Label, NM_BARLABEL);
        EXPECT_EQ(m.infoEntries()[2].menuNumber, 0u);
        // z is menu 1, item 2: 0xF800 + (2 << 5) + 1 = 0xF841. Its first sub-item has 0 in the top
        // bits, which leaves 0x0041.
        EXPECT_EQ(m.infoEntries()[7].menuNumber, 0xF841u);
        EXPECT_EQ(m.infoEntries()[8].menuNumber, 0x0041u);
    }
    {
        // A radio group with a bar inside, ended by EM_KEY.
        int32_t choice = 0;
        cEasyMenus m;
        TagItem tags[] = {{EM_TITLE, T("T")}, {EM_ITEM, T("Settings")}, {EM_SUBTICK, A(&choice)}, {EM_SUB, T("a")},
                          {EM_SUB, T("---")}, {EM_SUB, T("b")}, {EM_KEY, T("B")}, {EM_SUB, T("c")}, {TAG_DONE, 0}};
        m.create(tags);
        const NewMenu *nm = m.infoNewMenus();
        const MenuEntryInfo *e = m.infoEntries();
        EXPECT_EQ(e[2].radioPosition, 1);
        // Each radio entry excludes all positions but its own. The exclusion bits count the bar
        // and radioPosition does not: b is the second choice but sits in slot 2, hence ~4, while a
        // sits in slot 0, hence ~1.
        EXPECT_EQ(uint32_t(nm[2].nm_MutualExclude), ~1u);
        EXPECT_EQ(nm[2].nm_Flags, 1);
        EXPECT_EQ(e[3].radioPosition, 0);
        EXPECT_EQ(e[3].id, -1);
        EXPECT_EQ(e[4].radioPosition, 2);
        EXPECT_EQ(uint32_t(nm[4].nm_MutualExclude), ~4u);
        EXPECT_EQ(e[4].radio, &choice);
        EXPECT_EQ(e[5].radio, nullptr) << "EM_KEY ended the group";
        EXPECT_EQ(nm[5].nm_Flags, 0);
    }
    {
        cEasyMenus m;
        TagItem tags[] = {{TAG_DONE, 0}};
        // An empty list is no error; it gives the end record alone.
        m.create(tags);
        EXPECT_EQ(m.infoCount(), 1u);
        EXPECT_EQ(m.infoNewMenus()[0].nm_Type, NM_END);
    }
    {
        // Chained lists are followed.
        TagItem rest[] = {{EM_ITEM, T("Later")}, {TAG_DONE, 0}};
        // TAG_MORE carries the address of the next list, so the count covers the title, the item
        // from the second array and the end record.
        TagItem first[] = {{EM_TITLE, T("T")}, {TAG_MORE, A(rest)}};
        cEasyMenus m;
        m.create(first);
        EXPECT_EQ(m.infoCount(), 3u);
        EXPECT_STREQ(m.infoNewMenus()[1].nm_Label, "Later");
    }
    // These tags modify the entry before them, so each one must raise when it opens the list.
    struct Misuse {
        Tag tag;
        const char *message;
    } misuses[] = {
        {EM_KEY, "cEasyMenus.new(); EM_KEY used before EM_TITLE/EM_ITEM/EM_SUB"},
        {EM_TICK, "cEasyMenus.new(); EM_TICK used before EM_TITLE/EM_ITEM/EM_SUB"},
        {EM_SUBTICK, "cEasyMenus.new(); EM_SUBTICK used before EM_TITLE/EM_ITEM/EM_SUB"},
        {EM_GHOST, "cEasyMenus.new(); EM_GHOST used before EM_TITLE/EM_ITEM/EM_SUB"},
    };
    int8_t flag = 0;
    for (const Misuse &c : misuses) {
        // A fresh object for each case, so that nothing from a create that raised carries over to
        // the next.
        cEasyMenus m;
        TagItem tags[] = {{c.tag, A(&flag)}, {EM_TITLE, T("T")}, {TAG_DONE, 0}};
        EXPECT_RAISES(m.create(tags), "EMU", c.message);
    }
    cEasyMenus m;
    // -1 is what bars and an unnumbered first title report, so a caller's own IDs have to start at
    // 0.
    TagItem negative[] = {{EM_TITLE, T("T")}, {EM_ID, ULONG(-1)}, {TAG_DONE, 0}};
    EXPECT_RAISES(m.create(negative), "EMU", "cEasyMenus.new(); EM_ID tag cannot have a value < 0");
}

TEST_F(EasyMenus, StripOnAWindowFollowsTheVariablesAndAnswersPicks) {
    // The flag variables use -1 for true and 0 for false. The radio variable holds a position
    // counted from 1, so 2 marks Normal, which is sub-item 1.
    int8_t zoom = -1, locked = 0;
    int32_t speed = 2;
    TagItem tags[] = {{EM_TITLE, T("Project")}, {EM_ITEM, T("Open")}, {EM_KEY, T("O")}, {EM_ITEM, T("---")},
                      {EM_ITEM, T("Quit")}, {EM_GHOST, A(&locked)},
                      {EM_TITLE, T("View")}, {EM_ID, 20}, {EM_ITEM, T("Zoom")}, {EM_TICK, A(&zoom)},
                      {EM_ITEM, T("Speed")}, {EM_SUBTICK, A(&speed)}, {EM_SUB, T("Slow")}, {EM_SUB, T("Normal")},
                      {EM_SUB, T("Fast")}, {TAG_DONE, 0}};
    cEasyMenus menus;
    menus.newForWindow(window_, tags);
    ASSERT_NE(menus.infoStrip(), nullptr);
    EXPECT_EQ(window_->MenuStrip, menus.infoStrip());
    Menu *strip = menus.infoStrip();
    // Looks the item up again at each call but through the strip pointer taken once, so the checks
    // also show that update changes the existing strip in place.
    auto flags = [&](UWORD number) { return IIntuition->ItemAddress(strip, number)->Flags; };
    EXPECT_TRUE(flags(Number(1, 0, 31)) & CHECKED);
    EXPECT_FALSE(flags(Number(1, 1, 0)) & CHECKED);
    EXPECT_TRUE(flags(Number(1, 1, 1)) & CHECKED) << "the radio variable holds 2";
    EXPECT_TRUE(flags(Number(0, 2, 31)) & ITEMENABLED);
    locked = -1;
    menus.update();
    EXPECT_FALSE(flags(Number(0, 2, 31)) & ITEMENABLED);
    locked = 0;
    menus.update();
    EXPECT_TRUE(flags(Number(0, 2, 31)) & ITEMENABLED);

    // Picks through the input path.
    ASSERT_TRUE(tavro::driver::PickMenuItems(window_, {Number(0, 2, 31)}));
    // Quit is item 2 because the bar occupies item 1, yet its ID is 1 because the bar takes no
    // number.
    cEasyMenus::Pick pick = menus.menuPickCodeToID(Picked());
    EXPECT_EQ(pick.id, 1);
    EXPECT_EQ(pick.nextCode, MENUNULL);

    ASSERT_TRUE(tavro::driver::PickMenuItems(window_, {Number(1, 1, 2)}));
    pick = menus.menuPickCodeToID(Picked());
    // EM_ID 20 starts at Zoom, then Speed is 21, Slow 22, Normal 23 and Fast 24. Translating the
    // code also stores Fast's position, 3, in speed.
    EXPECT_EQ(pick.id, 24);
    EXPECT_EQ(speed, 3);

    ASSERT_TRUE(tavro::driver::PickMenuItems(window_, {Number(1, 0, 31), Number(0, 0, 31)}));
    std::vector<int32_t> ids;
    // Every code in the chain has to be translated, since that is what yields the next code and
    // stores a toggled mark.
    for (UWORD code = Picked(); code != MENUNULL;) {
        pick = menus.menuPickCodeToID(code);
        ids.push_back(pick.id);
        code = pick.nextCode;
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{20, 0})) << "in the order picked";
    EXPECT_EQ(zoom, 0) << "the toggled mark is stored";
    pick = menus.menuPickCodeToID(MENUNULL);
    EXPECT_EQ(pick.id, -1);
    EXPECT_EQ(pick.nextCode, MENUNULL);

    menus.removeFromWindow();
    EXPECT_EQ(window_->MenuStrip, nullptr);
    EXPECT_RAISES(menus.removeFromWindow(), "EMU", "cEasyMenus.removeFromWindow(); already removed!");
    EXPECT_RAISES(menus.reattachToWindow(nullptr), "EMU", "cEasyMenus.reattachToWindow(); win=NIL");
    // The strip survives its removal, so the same one goes back on. It stays attached at the end,
    // and menus is destroyed before TearDown closes the window.
    menus.reattachToWindow(window_);
    EXPECT_EQ(window_->MenuStrip, strip);
    EXPECT_RAISES(menus.reattachToWindow(window_), "EMU", "cEasyMenus.reattachToWindow(); already attached!");
}

TEST_F(EasyMenus, MenusAddedPieceByPiece) {
    int8_t zoom = 0;
    cEasyMenus2 menus;
    menus.create(window_);
    EXPECT_RAISES(menus.build(), "EMU", "cEasyMenus2.build(); no menus have been added");
    EXPECT_RAISES(menus.update(), "EMU", "cEasyMenus2.update(); menus have not been built yet");
    EXPECT_RAISES(menus.menuPickCodeToID(0), "EMU", "cEasyMenus2.menuPickCodeToID(); menus have not been built yet");
    EXPECT_RAISES(menus.removeFromWindow(), "EMU", "cEasyMenus2.removeFromWindow(); menus have not been built yet");
    EXPECT_RAISES(menus.reattachToWindow(window_), "EMU", "cEasyMenus2.reattachToWindow(); menus have not been built yet");

    menus.addTitle("Project");
    // Taken after the first add, because this is the head from which the whole chain is walked
    // below.
    const TagItem *first = menus.infoTags();
    menus.addItem(7, "Open", {EM_KEY, T("O")});
    // Three values make one full pair and a tag without data. The call must raise and add nothing,
    // not even the complete pair.
    EXPECT_RAISES(menus.add({EM_ITEM, T("odd"), EM_KEY}), "BUG", "cEasyMenus2.add(); size is wrong");
    menus.addBar();
    menus.addItem(9, "Zoom", {EM_TICK, A(&zoom)});
    menus.addTitle("More");
    menus.addItem(12, "Speed");
    menus.addSub("Slow");
    // One list through the chaining tags, the odd add left out.
    EXPECT_EQ(first[1].ti_Tag, ULONG(TAG_MORE));
    std::vector<ULONG> walked;
    // NextTagItem advances state and follows TAG_MORE by itself, so the chaining tags do not show
    // up in walked.
    const TagItem *state = first;
    while (const TagItem *tag = IUtility->NextTagItem(&state)) walked.push_back(tag->ti_Tag);
    EXPECT_EQ(walked, (std::vector<ULONG>{EM_TITLE, EM_ID, EM_ITEM, EM_KEY, EM_ITEM, EM_ID, EM_ITEM, EM_TICK, EM_TITLE,
                                          EM_ID, EM_ITEM, EM_SUB}));
    menus.build();
    EXPECT_EQ(menus.infoTags(), nullptr) << "the build used the tags up";
    ASSERT_NE(menus.infoMenus(), nullptr);
    EXPECT_EQ(window_->MenuStrip, menus.infoMenus()->infoStrip());
    // Automatic numbers run on from the last ID given: the title after 9 gets 10, and the sub-item
    // after 12 gets 13.
    EXPECT_EQ(Ids(*menus.infoMenus()), (std::vector<int32_t>{-1, 7, -1, 9, 10, 12, 13}));
    ASSERT_TRUE(tavro::driver::PickMenuItems(window_, {Number(0, 2, 31)}));
    EXPECT_EQ(menus.menuPickCodeToID(Picked()).id, 9);
    EXPECT_EQ(zoom, -1);
    EXPECT_RAISES(menus.build(), "EMU", "cEasyMenus2.build(); no menus have been added");
    menus.removeFromWindow();
    // The message names cEasyMenus because, once built, the call is handled by the inner menu
    // object.
    EXPECT_RAISES(menus.removeFromWindow(), "EMU", "cEasyMenus.removeFromWindow(); already removed!");
    menus.reattachToWindow(window_);
}
