// gadtools: menus made from tables (user data right behind each record, flags, errors) and
// laid out for a screen; visual info; ready-made gadgets clicked through the window system,
// with their values read from the messages and through GT_GetGadgetAttrs; bevel boxes.
#include "intuition_fixture.h"
#include <tavro/library_interface.h>
#include <intuition/gadgetclass.h>
#include <proto/gadtools.h>

using tavro::testing::IntuitionTest;
using tavro::testing::Seen;

// Opens gadtools.library once for the whole suite and calls it through the global IGadTools, which
// the fixture sets before the first test body runs. Each test gets fresh visual info for the
// desktop screen, and the gadgets that Box describes carry that info and the screen's font. Clicks
// and keys go in through the window system, and their results come back through the window's port,
// drained by Messages, or through attribute queries made by Get. Menus, gadget lists and windows
// belong to the test that makes them and are released at its end.
struct GadToolsIFace *IGadTools = nullptr;

namespace {

class GadTools : public IntuitionTest {
protected:
    // The base suite is set up first and the library opened on top of it; TearDownTestSuite undoes
    // this in reverse. The assertions end the set-up early, so IGadTools is not taken from a
    // library that failed to open.
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        base_.open("gadtools.library", 54);
        ASSERT_NE(base_.library(), nullptr);
        IGadTools = base_.get();
        ASSERT_NE(IGadTools, nullptr);
    }
    static void TearDownTestSuite() {
        base_.close();
        IntuitionTest::TearDownTestSuite();
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        screen_ = Desktop();
        vi_ = IGadTools->GetVisualInfo(screen_, TAG_END);
        ASSERT_NE(vi_, nullptr);
    }
    // The visual info goes back before the base fixture is torn down, because it holds draw info
    // of the screen. When SetUp stopped at its assertion vi_ is null, which FreeVisualInfo
    // ignores.
    void TearDown() override {
        IGadTools->FreeVisualInfo(vi_);
        IntuitionTest::TearDown();
    }

    // Fills a description by value, so a test can overwrite one NewGadget for gadget after gadget.
    // Positions count from the window's corner, not the screen's, and are narrowed to WORD. Fields
    // not set here stay zero.
    NewGadget Box(LONG x, LONG y, LONG w, LONG h, UWORD id, const char *text = nullptr, ULONG flags = 0) const {
        NewGadget ng{};
        ng.ng_LeftEdge = WORD(x);
        ng.ng_TopEdge = WORD(y);
        ng.ng_Width = WORD(w);
        ng.ng_Height = WORD(h);
        ng.ng_GadgetText = reinterpret_cast<CONST_STRPTR>(text);
        ng.ng_TextAttr = screen_->Font;
        ng.ng_GadgetID = id;
        ng.ng_Flags = flags;
        ng.ng_VisualInfo = vi_;
        return ng;
    }
    // The messages the program sees through gadtools.
    static std::vector<Seen> Messages(Window *w) {
        std::vector<Seen> out;
        while (IntuiMessage *im = IGadTools->GT_GetIMsg(w->UserPort)) {
            // The fields are copied out before the reply, since a replied message belongs to its
            // sender again and may be reused. IAddress is kept just for comparing with a gadget's
            // address.
            out.push_back({im->Class, im->Code, im->Qualifier, im->IAddress, im->MouseX, im->MouseY, im->Seconds, im->Micros,
                           im->IDCMPWindow, {}, {}});
            IGadTools->GT_ReplyIMsg(im);
        }
        return out;
    }
    // Reads one attribute as a ULONG. The count of 1 shows that the tag was answered, and the odd
    // starting value makes a variable left unwritten stand out in the caller's comparison. Text
    // attributes come back as a pointer in the same ULONG, so callers cast the result.
    static ULONG Get(Gadget *g, ULONG tag) {
        ULONG v = 0xDEADBEEF;
        EXPECT_EQ(IGadTools->GT_GetGadgetAttrs(g, nullptr, nullptr, tag, reinterpret_cast<ULONG>(&v), TAG_END), 1);
        return v;
    }

    inline static tavro::LibraryInterface<GadToolsIFace> base_;
    Screen *screen_ = nullptr;
    APTR vi_ = nullptr;
};

// Each entry has its own user data number, so a test can tell which entry a record came from. The
// exclude masks count sub-items by bit: One has 2 (bit 1, which is Two) and Two has 1 (bit 0,
// which is One).
const NewMenu kTable[] = {
    {NM_TITLE, 0, "File", nullptr, 0, 0, reinterpret_cast<APTR>(100)},
    {NM_ITEM, 0, "New", "N", 0, 0, reinterpret_cast<APTR>(101)},
    {NM_ITEM, 0, NM_BARLABEL, nullptr, 0, 0, reinterpret_cast<APTR>(102)},
    {NM_ITEM, 0, "Recent", nullptr, 0, 0, reinterpret_cast<APTR>(103)},
    {NM_SUB, 0, "One", nullptr, CHECKIT, 2, reinterpret_cast<APTR>(104)},
    {NM_SUB, 0, "Two", nullptr, CHECKIT | CHECKED, 1, reinterpret_cast<APTR>(105)},
    {NM_ITEM | NM_IGNORE, 0, "Hidden", nullptr, 0, 0, reinterpret_cast<APTR>(106)},
    {NM_ITEM, 0, "Quit", "Q", NM_ITEMDISABLED, 0, reinterpret_cast<APTR>(107)},
    {NM_TITLE, 0, "View", nullptr, NM_MENUDISABLED, 0, reinterpret_cast<APTR>(200)},
    {NM_ITEM, 0, "Zoom", nullptr, MENUTOGGLE | CHECKIT, 0, reinterpret_cast<APTR>(201)},
    {NM_END, 0, nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

TEST_F(GadTools, MenusFromATableKeepEachEntrysUserDataRightBehindItsRecord) {
    Menu *strip = IGadTools->CreateMenus(kTable, TAG_END);
    ASSERT_NE(strip, nullptr);
    Menu *view = strip->NextMenu;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->NextMenu, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(strip->MenuName), "File");
    EXPECT_EQ(reinterpret_cast<ULONG>(GTMENU_USERDATA(strip)), 100u);
    // The same value is read once through the macro and once by raw offset. A Menu record takes 30
    // bytes and a MenuItem 34, so the user data must start exactly there, without padding, for
    // programs that step over the record themselves.
    EXPECT_EQ(*reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(strip) + 30), reinterpret_cast<APTR>(100));
    EXPECT_TRUE(strip->Flags & MENUENABLED);
    EXPECT_FALSE(view->Flags & MENUENABLED);

    // 106 is missing because its entry carries NM_IGNORE, and 104 and 105 because they hang below
    // "Recent" as sub-items instead of standing in the item chain.
    ULONG expected[] = {101, 102, 103, 107};
    int n = 0;
    for (MenuItem *item = strip->FirstItem; item; item = item->NextItem, n++) {
        // Checked before expected[n] is read, so a chain that is too long ends the test instead of
        // running past the four numbers.
        ASSERT_LT(n, 4);
        EXPECT_EQ(reinterpret_cast<ULONG>(GTMENUITEM_USERDATA(item)), expected[n]);
        EXPECT_EQ(*reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(item) + 34), reinterpret_cast<APTR>(expected[n]));
    }
    EXPECT_EQ(n, 4) << "the ignored entry is left out";
    MenuItem *newItem = strip->FirstItem, *bar = newItem->NextItem, *recent = bar->NextItem, *quit = recent->NextItem;
    EXPECT_TRUE(newItem->Flags & ITEMTEXT);
    EXPECT_TRUE(newItem->Flags & COMMSEQ);
    EXPECT_EQ(newItem->Command, 'N');
    EXPECT_TRUE(newItem->Flags & ITEMENABLED);
    EXPECT_FALSE(bar->Flags & ITEMENABLED) << "a separator is never picked";
    EXPECT_FALSE(quit->Flags & ITEMENABLED);
    ASSERT_NE(recent->SubItem, nullptr);
    MenuItem *two = recent->SubItem->NextItem;
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(reinterpret_cast<ULONG>(GTMENUITEM_USERDATA(two)), 105u);
    EXPECT_EQ(two->Flags & (CHECKIT | CHECKED), CHECKIT | CHECKED);
    EXPECT_EQ(two->MutualExclude, 1);
    EXPECT_EQ(view->FirstItem->Flags & (MENUTOGGLE | CHECKIT), MENUTOGGLE | CHECKIT);
    IGadTools->FreeMenus(strip);
}

TEST_F(GadTools, BadTablesAreRefusedWithTheReason) {
    // Three ways to break the nesting: an item before any title, a sub-item directly under a title
    // with no item between, and a type number that is none of the known ones.
    const NewMenu itemFirst[] = {{NM_ITEM, 0, "Lost", nullptr, 0, 0, nullptr}, {NM_END, 0, nullptr, nullptr, 0, 0, nullptr}};
    const NewMenu subFirst[] = {{NM_TITLE, 0, "T", nullptr, 0, 0, nullptr},
                                {NM_SUB, 0, "Lost", nullptr, 0, 0, nullptr},
                                {NM_END, 0, nullptr, nullptr, 0, 0, nullptr}};
    const NewMenu badType[] = {{NM_TITLE, 0, "T", nullptr, 0, 0, nullptr},
                               {9, 0, "What", nullptr, 0, 0, nullptr},
                               {NM_END, 0, nullptr, nullptr, 0, 0, nullptr}};
    for (const NewMenu *table : {itemFirst, subFirst, badType}) {
        // Set back to 0 for each table, so the code compared below must have been written by this
        // very call and not left from the table before.
        ULONG error = 0;
        EXPECT_EQ(IGadTools->CreateMenus(table, GTMN_SecondaryError, reinterpret_cast<ULONG>(&error), TAG_END), nullptr);
        EXPECT_EQ(error, ULONG(GTMENU_INVALID));
    }
    ULONG error = 0;
    EXPECT_EQ(IGadTools->CreateMenus(nullptr, GTMN_SecondaryError, reinterpret_cast<ULONG>(&error), TAG_END), nullptr);
    EXPECT_EQ(error, ULONG(GTMENU_INVALID));

    // More items than a menu number can hold are cut off, and said so.
    std::vector<NewMenu> many{{NM_TITLE, 0, "Many", nullptr, 0, 0, nullptr}};
    // The item part of a menu number has six bits, and its highest value, 63, means "no item".
    // That leaves 0 to 62, so of these 70 items 63 stay and 7 are dropped, while the menu is still
    // returned.
    for (int i = 0; i < 70; i++) many.push_back({NM_ITEM, 0, "x", nullptr, 0, 0, nullptr});
    many.push_back({NM_END, 0, nullptr, nullptr, 0, 0, nullptr});
    Menu *trimmed = IGadTools->CreateMenus(many.data(), GTMN_SecondaryError, reinterpret_cast<ULONG>(&error), TAG_END);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(error, ULONG(GTMENU_TRIMMED));
    int items = 0;
    for (MenuItem *i = trimmed->FirstItem; i; i = i->NextItem) items++;
    EXPECT_EQ(items, 63);
    IGadTools->FreeMenus(trimmed);
}

TEST_F(GadTools, LayoutPlacesTitlesAlongTheBarAndItemsBelowEachOther) {
    Menu *strip = IGadTools->CreateMenus(kTable, TAG_END);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(IGadTools->LayoutMenus(strip, vi_, GTMN_NewLookMenus, TRUE, TAG_END));
    // The strip was laid out just before, so this refusal comes from the missing visual info and
    // not from the menus.
    EXPECT_FALSE(IGadTools->LayoutMenus(strip, nullptr, TAG_END)) << "no visual info, no layout";
    Menu *view = strip->NextMenu;
    EXPECT_GE(strip->LeftEdge, 0);
    EXPECT_GT(strip->Width, 0);
    EXPECT_GE(view->LeftEdge, strip->LeftEdge + strip->Width) << "titles do not overlap";
    EXPECT_EQ(strip->Height, screen_->BarHeight);
    // y is the last row taken by the item before. Starting at -1 lets the first item begin at row
    // 0; if that item were 10 high, y would become 9 and the next could start at 10 at the
    // earliest.
    LONG y = -1;
    for (MenuItem *i = strip->FirstItem; i; i = i->NextItem) {
        EXPECT_GT(i->TopEdge, y);
        EXPECT_EQ(i->Width, strip->FirstItem->Width) << "one width for the box";
        EXPECT_GT(i->Height, 0);
        y = i->TopEdge + i->Height - 1;
    }
    MenuItem *recent = strip->FirstItem->NextItem->NextItem;
    EXPECT_GT(recent->SubItem->LeftEdge, 0) << "sub-items open to the right";
    // ItemFill may be read as an IntuiText because the entry was made from a text label, which
    // sets ITEMTEXT. The font checked is the one that the layout took from the visual info.
    auto *text = static_cast<IntuiText *>(strip->FirstItem->ItemFill);
    EXPECT_EQ(text->ITextFont->ta_YSize, screen_->Font->ta_YSize);
    EXPECT_GE(strip->FirstItem->Height, screen_->Font->ta_YSize);
    IGadTools->FreeMenus(strip);
}

TEST_F(GadTools, VisualInfoNamesTheScreenItsDrawInfoAndFont) {
    // The opaque pointer is read through the public VisualInfo structure, so that structure has to
    // lie at the very start of whatever GetVisualInfo hands out.
    auto *vi = static_cast<VisualInfo *>(vi_);
    EXPECT_EQ(vi->vi_Screen, screen_);
    EXPECT_EQ(vi->vi_DrawInfo, IIntuition->GetScreenDrawInfo(screen_));
    EXPECT_EQ(vi->vi_TextAttr, screen_->Font);
    EXPECT_EQ(IGadTools->GetVisualInfo(nullptr, TAG_END), nullptr);
    IGadTools->FreeVisualInfo(nullptr);
}

TEST_F(GadTools, GadgetsClickedThroughTheWindowSystemReportTheirValues) {
    Gadget *list = nullptr;
    // Starts the chain: each CreateGadget takes the gadget made before and returns the new one,
    // which g carries on. A null predecessor gives null again, so one assertion after the last
    // gadget covers the whole row.
    Gadget *g = IGadTools->CreateContext(&list);
    ASSERT_NE(g, nullptr);
    NewGadget ng = Box(20, 30, 80, 16, 1, "_Go");
    Gadget *button = g = IGadTools->CreateGadget(BUTTON_KIND, g, &ng, GT_Underscore, '_', TAG_END);
    ng = Box(120, 30, 26, 12, 2, "Sure", PLACETEXT_RIGHT);
    Gadget *check = g = IGadTools->CreateGadget(CHECKBOX_KIND, g, &ng, TAG_END);
    static CONST_STRPTR choices[] = {reinterpret_cast<CONST_STRPTR>("Red"), reinterpret_cast<CONST_STRPTR>("Green"),
                                     reinterpret_cast<CONST_STRPTR>("Blue"), nullptr};
    ng = Box(20, 60, 100, 16, 3, "Colour", PLACETEXT_ABOVE);
    // Active 2 is "Blue", the last label, so that the first click has to wrap round. The null
    // entry ends the label table.
    Gadget *cycle = g = IGadTools->CreateGadget(CYCLE_KIND, g, &ng, GTCY_Labels, reinterpret_cast<ULONG>(choices), GTCY_Active, 2, TAG_END);
    ng = Box(20, 90, 200, 14, 4);
    // Total 100 with 10 visible puts the highest possible top at 90, a limit that is tried near
    // the end of the test.
    Gadget *scroller = g = IGadTools->CreateGadget(SCROLLER_KIND, g, &ng, GTSC_Total, 100, GTSC_Visible, 10, GTSC_Top, 5,
                                                   GTSC_Arrows, 16, TAG_END);
    ng = Box(20, 120, 200, 14, 5);
    Gadget *slider = g = IGadTools->CreateGadget(SLIDER_KIND, g, &ng, GTSL_Min, 0, GTSL_Max, 255, GTSL_Level, 0, TAG_END);
    // The listview gets its lines from the names in these nodes. List and nodes are locals that
    // stay in scope until FreeGadgets at the end of the test.
    List lines;
    IExec->NewList(&lines);
    Node nodes[6] = {};
    const char *names[6] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
    for (int i = 0; i < 6; i++) {
        nodes[i].ln_Name = const_cast<char *>(names[i]);
        IExec->AddTail(&lines, &nodes[i]);
    }
    ng = Box(240, 30, 120, 60, 6);
    Gadget *listview = g = IGadTools->CreateGadget(LISTVIEW_KIND, g, &ng, GTLV_Labels, reinterpret_cast<ULONG>(&lines),
                                                   GTLV_ShowSelected, 0, TAG_END);
    ng = Box(240, 110, 120, 16, 7);
    Gadget *string = g = IGadTools->CreateGadget(STRING_KIND, g, &ng, GTST_String, reinterpret_cast<ULONG>("hello"), GTST_MaxChars,
                                                 20, TAG_END);
    ng = Box(240, 130, 120, 16, 8);
    Gadget *integer = g = IGadTools->CreateGadget(INTEGER_KIND, g, &ng, GTIN_Number, 42, TAG_END);
    ng = Box(240, 150, 120, 14, 9);
    Gadget *number = g = IGadTools->CreateGadget(NUMBER_KIND, g, &ng, GTNM_Number, 7, TAG_END);
    ASSERT_TRUE(button && check && cycle && scroller && slider && listview && string && integer && number);
    EXPECT_EQ(IGadTools->CreateGadget(MX_KIND, g, &ng, TAG_END), nullptr) << "a kind not made here";
    EXPECT_EQ(IGadTools->CreateGadget(BUTTON_KIND, nullptr, &ng, TAG_END), nullptr) << "a failure before ends the chain";

    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Left, 50, WA_Top, 50, WA_Width, 400, WA_Height, 200, WA_Gadgets,
                                           reinterpret_cast<ULONG>(list), WA_Activate, TRUE, WA_IDCMP,
                                           IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE, TAG_END);
    ASSERT_NE(w, nullptr);
    IGadTools->GT_RefreshWindow(w, nullptr);
    // Takes window coordinates and adds the window's position of 50, 50, as Click works on the
    // screen: at(40, 35) clicks at 90, 85, inside the button.
    auto at = [&](LONG x, LONG y) { Click(WORD(50 + x), WORD(50 + y)); };
    // Drains the whole port, not just the messages of the asked gadget, and returns that gadget's
    // GADGETUP codes in order. Each call therefore also clears the way for the next step; asking
    // about a second gadget after the same click would find nothing.
    auto ups = [&](Gadget *of) {
        std::vector<UWORD> codes;
        for (const Seen &s : Messages(w))
            if (s.cls == IDCMP_GADGETUP && s.address == of) codes.push_back(s.code);
        return codes;
    };

    at(40, 35);
    EXPECT_EQ(ups(button).size(), 1u);
    at(130, 35);
    // The message code carries the new state, 1 for checked, and the second click brings it back
    // to 0. The attribute query must agree with the message.
    EXPECT_EQ(ups(check), std::vector<UWORD>{1});
    EXPECT_EQ(Get(check, GTCB_Checked), 1u);
    at(130, 35);
    EXPECT_EQ(ups(check), std::vector<UWORD>{0});

    at(60, 65); // Blue wraps to Red
    EXPECT_EQ(ups(cycle), std::vector<UWORD>{0});
    // Shift has to be held while the click happens, so the pointer is placed first and the key
    // released afterwards. From Red (0) the step back wraps to Blue (2).
    MoveTo(50 + 60, 50 + 65);
    tavro::driver::PressKey(RAWKEY_LSHIFT);
    tavro::driver::Click();
    tavro::driver::ReleaseKey(RAWKEY_LSHIFT);
    EXPECT_EQ(ups(cycle), std::vector<UWORD>{2}) << "shifted, it goes back";
    EXPECT_EQ(Get(cycle, GTCY_Active), 2u);

    // The scroller covers x 20 to 219 and its last arrow is 16 wide, from 204 on, so 212 hits its
    // middle. One click moves the top from 5 to 6.
    at(20 + 200 - 8, 95); // the increase arrow, at the far right
    EXPECT_EQ(ups(scroller), std::vector<UWORD>{6});
    EXPECT_EQ(Get(scroller, GTSC_Top), 6u);

    // Dragging the slider's knob all the way to the right gives the top level.
    MoveTo(50 + 22, 50 + 125);
    // At level 0 the knob sits at the left end, so pressing at x 22 catches it. The release at 300
    // lies beyond the slider's right edge at 219, and the level has to stop at its maximum.
    Press(IECODE_LBUTTON);
    MoveTo(50 + 300, 50 + 125);
    Release(IECODE_LBUTTON);
    std::vector<UWORD> levels = ups(slider);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), 255);
    EXPECT_EQ(Get(slider, GTSL_Level), 255u);

    // A click on the third line picks it.
    const LONG lineHeight = screen_->Font->ta_YSize + 1;
    // Skips the box's top at 30, a border of 2 and two full lines, then goes one row into the
    // third. With a font 8 high a line is 9, giving y = 30 + 2 + 18 + 1 = 51 and line index 2.
    at(260, 30 + 2 + 2 * lineHeight + 1);
    EXPECT_EQ(ups(listview), std::vector<UWORD>{2});
    EXPECT_EQ(Get(listview, GTLV_Selected), 2u);

    EXPECT_STREQ(reinterpret_cast<const char *>(Get(string, GTST_String)), "hello");
    // Typed into once it takes the keys; return ends the edit with a GADGETUP.
    ASSERT_TRUE(IIntuition->ActivateGadget(string, w, nullptr));
    ASSERT_TRUE(tavro::driver::TypeText("!\n"));
    EXPECT_EQ(ups(string).size(), 1u);
    // Searches for the character anywhere in the text, as the place where it lands depends on the
    // cursor position at activation.
    EXPECT_NE(strchr(reinterpret_cast<const char *>(Get(string, GTST_String)), '!'), nullptr);
    IGadTools->GT_SetGadgetAttrs(string, w, nullptr, GTST_String, reinterpret_cast<ULONG>("bye"), TAG_END);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(string, GTST_String)), "bye");
    EXPECT_EQ(Get(integer, GTIN_Number), 42u);
    // Attribute values travel as ULONG, so -17 goes in as its bit pattern and is cast back to LONG
    // before it is compared.
    IGadTools->GT_SetGadgetAttrs(integer, w, nullptr, GTIN_Number, ULONG(-17), TAG_END);
    EXPECT_EQ(LONG(Get(integer, GTIN_Number)), -17);
    EXPECT_EQ(Get(number, GTNM_Number), 7u);
    IGadTools->GT_SetGadgetAttrs(number, w, nullptr, GTNM_Number, 9, TAG_END);
    EXPECT_EQ(Get(number, GTNM_Number), 9u);

    // Disabled, a gadget takes no clicks; values set from the program show without messages.
    IGadTools->GT_SetGadgetAttrs(button, w, nullptr, GA_Disabled, TRUE, TAG_END);
    at(40, 35);
    EXPECT_TRUE(ups(button).empty());
    // A top of 500 is cut to 100 - 10 = 90, and below a level of 1000 to the slider's maximum of
    // 255.
    IGadTools->GT_SetGadgetAttrs(scroller, w, nullptr, GTSC_Top, 500, TAG_END);
    EXPECT_EQ(Get(scroller, GTSC_Top), 90u) << "kept within total less visible";
    IGadTools->GT_SetGadgetAttrs(slider, w, nullptr, GTSL_Level, 1000, TAG_END);
    EXPECT_EQ(Get(slider, GTSL_Level), 255u);
    // The port was last drained after the click on the disabled button, so this covers the
    // scroller and slider settings just made: neither may post a message.
    EXPECT_TRUE(Messages(w).empty());

    // The gadgets are taken out of the window before it closes and before they are freed, so the
    // window does not hold pointers to freed memory; -1 means the whole list.
    IIntuition->RemoveGList(w, list, -1);
    IIntuition->CloseWindow(w);
    IGadTools->FreeGadgets(list);
}

// Asking a gadget for an attribute of another kind answers nothing and leaves the
// caller's variable as it was; setting one changes nothing.
TEST_F(GadTools, AttributesOfAnotherKindAreNeitherAnsweredNorTaken) {
    Gadget *list = nullptr;
    Gadget *g = IGadTools->CreateContext(&list);
    ASSERT_NE(g, nullptr);
    NewGadget ng = Box(20, 30, 80, 16, 1, "Go");
    Gadget *button = IGadTools->CreateGadget(BUTTON_KIND, g, &ng, TAG_END);
    ASSERT_NE(button, nullptr);
    // All three start from the same odd value. The expected count of 1 stands for GA_Disabled
    // alone, which is the one variable that must change, to 0 for an enabled button.
    ULONG checked = 0xDEADBEEF, level = 0xDEADBEEF, disabled = 0xDEADBEEF;
    EXPECT_EQ(IGadTools->GT_GetGadgetAttrs(button, nullptr, nullptr, GTCB_Checked, reinterpret_cast<ULONG>(&checked),
                                           GTSL_Level, reinterpret_cast<ULONG>(&level), GA_Disabled,
                                           reinterpret_cast<ULONG>(&disabled), TAG_END),
              1);
    EXPECT_EQ(checked, 0xDEADBEEFu);
    EXPECT_EQ(level, 0xDEADBEEFu);
    EXPECT_EQ(disabled, 0u);
    IGadTools->GT_SetGadgetAttrs(button, nullptr, nullptr, GTCB_Checked, TRUE, TAG_END);
    EXPECT_FALSE(button->Flags & GFLG_SELECTED);
    IGadTools->FreeGadgets(list);
}

TEST_F(GadTools, ABevelBoxIsDrawnInShineAndShadow) {
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Left, 10, WA_Top, 10, WA_Width, 120, WA_Height, 80, WA_Borderless, TRUE,
                                           TAG_END);
    ASSERT_NE(w, nullptr);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(w->WScreen);
    IGadTools->DrawBevelBox(w->RPort, 10, 10, 50, 30, GT_VisualInfo, reinterpret_cast<ULONG>(vi_), TAG_END);
    // The window's corner is at 10, 10, so it is added to each position. The box starts at x 10
    // and is 50 wide, which puts its left edge in column 10 and its right edge in 10 + 50 - 1 =
    // 59. Row 20 is well away from the corners, where the two pens meet.
    EXPECT_EQ(ScreenPen(w->WScreen, 10 + 10, 10 + 20), dri->dri_Pens[SHINEPEN]);
    EXPECT_EQ(ScreenPen(w->WScreen, 10 + 59, 10 + 20), dri->dri_Pens[SHADOWPEN]);
    IGadTools->DrawBevelBox(w->RPort, 70, 10, 40, 30, GT_VisualInfo, reinterpret_cast<ULONG>(vi_), GTBB_Recessed, TRUE, TAG_END);
    // Recessed, the same two edges swap pens: shadow on the left at 70, shine on the right at 70 +
    // 40 - 1 = 109.
    EXPECT_EQ(ScreenPen(w->WScreen, 10 + 70, 10 + 20), dri->dri_Pens[SHADOWPEN]);
    EXPECT_EQ(ScreenPen(w->WScreen, 10 + 109, 10 + 20), dri->dri_Pens[SHINEPEN]);
    IIntuition->CloseWindow(w);
}
