// Menus driven by the pointer as a user drives them: picks chained through NextSelect,
// sub-items, check marks and mutual excludes, disabled items and menus, the menu button
// for windows that keep it, and item addresses from menu numbers.
#include "intuition_fixture.h"
#include <tavro/library_interface.h>
#include <proto/gadtools.h>

using tavro::testing::IntuitionTest;
using tavro::testing::Seen;

// Defined outside the unnamed namespace so that it has external linkage, as the interface pointer
// of proto/gadtools.h needs. It is null until SetUpTestSuite fills it.
struct GadToolsIFace *IGadTools = nullptr;

namespace {

// Starts at 1 because the ItemAddress test uses 0 for "no item here". The values travel as the
// user data of the menu entries.
enum : ULONG { kOpen = 1, kSave, kQuit, kCut, kCopy, kBold, kItalic, kWide, kNarrow, kGhost };

// The tests address entries by position, so the order matters. A separator counts as an item,
// which makes Quit item 3 of menu 0. In Edit, Style is item 2, Wide 3 and Narrow 4. The exclude
// masks use the same positions: Wide names bit 4 and Narrow bit 3, so moving either means changing
// both masks.
const NewMenu kStrip[] = {
    {NM_TITLE, 0, "Project", nullptr, 0, 0, nullptr},
    {NM_ITEM, 0, "Open", "O", 0, 0, reinterpret_cast<APTR>(kOpen)},
    {NM_ITEM, 0, "Save", "S", 0, 0, reinterpret_cast<APTR>(kSave)},
    {NM_ITEM, 0, NM_BARLABEL, nullptr, 0, 0, nullptr},
    {NM_ITEM, 0, "Quit", "Q", 0, 0, reinterpret_cast<APTR>(kQuit)},
    {NM_TITLE, 0, "Edit", nullptr, 0, 0, nullptr},
    {NM_ITEM, 0, "Cut", nullptr, 0, 0, reinterpret_cast<APTR>(kCut)},
    {NM_ITEM, 0, "Copy", nullptr, NM_ITEMDISABLED, 0, reinterpret_cast<APTR>(kCopy)},
    {NM_ITEM, 0, "Style", nullptr, 0, 0, nullptr},
    {NM_SUB, 0, "Bold", nullptr, CHECKIT | MENUTOGGLE, 0, reinterpret_cast<APTR>(kBold)},
    {NM_SUB, 0, "Italic", nullptr, CHECKIT | MENUTOGGLE, 0, reinterpret_cast<APTR>(kItalic)},
    {NM_ITEM, 0, "Wide", nullptr, CHECKIT | CHECKED, 1 << 4, reinterpret_cast<APTR>(kWide)},
    {NM_ITEM, 0, "Narrow", nullptr, CHECKIT, 1 << 3, reinterpret_cast<APTR>(kNarrow)},
    {NM_TITLE, 0, "Ghost", nullptr, NM_MENUDISABLED, 0, nullptr},
    {NM_ITEM, 0, "Boo", nullptr, 0, 0, reinterpret_cast<APTR>(kGhost)},
    {NM_END, 0, nullptr, nullptr, 0, 0, nullptr},
};

class IntuitionMenus : public IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        // Opened once for the whole suite, and closed before the base suite is taken down.
        gadtoolsBase_.open("gadtools.library", 54);
        ASSERT_NE(gadtoolsBase_.library(), nullptr);
        IGadTools = gadtoolsBase_.get();
    }
    static void TearDownTestSuite() {
        gadtoolsBase_.close();
        IntuitionTest::TearDownTestSuite();
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        // The window asks for menu picks and mouse buttons only, so other input leaves no messages
        // to confuse the checks. It is activated because the menu button and shortcuts act on the
        // active window's strip.
        window_ = IIntuition->OpenWindowTags(nullptr, WA_Left, 100, WA_Top, 100, WA_Width, 300, WA_Height, 200, WA_Title,
                                             reinterpret_cast<ULONG>("Menus"), WA_DragBar, TRUE, WA_Activate, TRUE, WA_IDCMP,
                                             IDCMP_MENUPICK | IDCMP_MOUSEBUTTONS, WA_NewLookMenus, TRUE, TAG_END);
        ASSERT_NE(window_, nullptr);
        vi_ = IGadTools->GetVisualInfo(window_->WScreen, TAG_END);
        strip_ = IGadTools->CreateMenus(kStrip, TAG_END);
        ASSERT_NE(strip_, nullptr);
        // Layout fills in the edges and sizes that the pointer helpers read, and has to be done
        // before the strip is attached to the window.
        ASSERT_TRUE(IGadTools->LayoutMenus(strip_, vi_, GTMN_NewLookMenus, TRUE, TAG_END));
        ASSERT_TRUE(IIntuition->SetMenuStrip(window_, strip_));
        // Throws away what opening the window left in the port, so a test sees only its own
        // messages.
        Drain(window_->UserPort);
    }
    // The strip is taken off the window before the window closes and the menus are freed, since
    // Intuition uses the strip while it is attached. The visual info goes last, as the menus were
    // laid out with it.
    void TearDown() override {
        IIntuition->ClearMenuStrip(window_);
        Drain(window_->UserPort);
        IIntuition->CloseWindow(window_);
        IGadTools->FreeMenus(strip_);
        IGadTools->FreeVisualInfo(vi_);
        IntuitionTest::TearDown();
    }

    // Counts from 0 along NextMenu without looking for the end, so n has to be 0 to 2 for this
    // strip.
    Menu *MenuAt(int n) const {
        Menu *m = strip_;
        while (n-- > 0) m = m->NextMenu;
        return m;
    }
    // Screen points in the middle of a menu title, an item and a sub-item.
    void OverTitle(int menu) const { MoveTo(WORD(MenuAt(menu)->LeftEdge + 3), 3); }
    // An item's edges count from its menu's box, which begins one line below the screen bar. Hence
    // the menu's left edge is added to x and BarHeight + 1 to y. The menu must already be open, so
    // tests call OverTitle first.
    void OverItem(int menu, int item) const {
        Menu *m = MenuAt(menu);
        MenuItem *i = IIntuition->ItemAddress(strip_, FULLMENUNUM(menu, item, NOSUB));
        const Screen *s = window_->WScreen;
        MoveTo(WORD(m->LeftEdge + i->LeftEdge + 4), WORD(s->BarHeight + 1 + i->TopEdge + i->Height / 2));
    }
    // A sub-item's edges count from its parent item, so the offsets of menu, item and sub-item add
    // up. Call OverItem before it, since passing over the parent is what opens the sub-items.
    void OverSub(int menu, int item, int sub) const {
        Menu *m = MenuAt(menu);
        MenuItem *i = IIntuition->ItemAddress(strip_, FULLMENUNUM(menu, item, NOSUB));
        MenuItem *si = IIntuition->ItemAddress(strip_, FULLMENUNUM(menu, item, sub));
        const Screen *s = window_->WScreen;
        MoveTo(WORD(m->LeftEdge + i->LeftEdge + si->LeftEdge + 4),
               WORD(s->BarHeight + 1 + i->TopEdge + si->TopEdge + si->Height / 2));
    }
    // The MENUPICK the window got, as the numbers of its chain.
    std::vector<UWORD> Picks() {
        // Draining empties the port, so this is called once after each use of the menus.
        std::vector<Seen> seen = Drain(window_->UserPort);
        // One message is expected even when nothing was picked; its code is then MENUNULL and the
        // chain comes back empty.
        EXPECT_EQ(Classes(seen), std::vector<ULONG>{IDCMP_MENUPICK});
        std::vector<UWORD> chain;
        if (seen.size() != 1) return chain;
        // The limit of 10 keeps a chain that loops back on itself from hanging the test.
        for (UWORD n = seen[0].code; n != MENUNULL && chain.size() < 10;) {
            chain.push_back(n);
            MenuItem *item = IIntuition->ItemAddress(strip_, n);
            if (!item) break;
            n = item->NextSelect;
        }
        return chain;
    }
    // GadTools keeps the user data directly behind the MenuItem, so this works only for strips
    // made by CreateMenus, and the number must name an item that exists.
    static ULONG UserData(Menu *strip, UWORD number) {
        return reinterpret_cast<ULONG>(GTMENUITEM_USERDATA(IIntuition->ItemAddress(strip, number)));
    }

    inline static tavro::LibraryInterface<GadToolsIFace> gadtoolsBase_;
    Window *window_ = nullptr;
    APTR vi_ = nullptr;
    Menu *strip_ = nullptr;
};

} // namespace

TEST_F(IntuitionMenus, PickingTwoItemsGivesOneMenuPickWithBothChained) {
    MoveTo(200, 200);
    Press(IECODE_RBUTTON);
    EXPECT_TRUE(window_->Flags & WFLG_MENUSTATE);
    OverTitle(0);
    OverItem(0, 0);
    Press(IECODE_LBUTTON); // picks and keeps the menus up
    Release(IECODE_LBUTTON);
    OverItem(0, 1);
    Release(IECODE_RBUTTON); // picks the item under the pointer and ends
    EXPECT_FALSE(window_->Flags & WFLG_MENUSTATE);
    const std::vector<UWORD> chain = Picks();
    // The chain follows the order of picking, with the left click first and the release last.
    ASSERT_EQ(chain, (std::vector<UWORD>{UWORD(FULLMENUNUM(0, 0, NOSUB)), UWORD(FULLMENUNUM(0, 1, NOSUB))}));
    EXPECT_EQ(UserData(strip_, chain[0]), ULONG(kOpen));
    EXPECT_EQ(UserData(strip_, chain[1]), ULONG(kSave));
    // The last item has to end the chain, or a program walking it would run on into an earlier
    // pick.
    EXPECT_EQ(IIntuition->ItemAddress(strip_, chain[1])->NextSelect, MENUNULL);

    // The same through the driver's own menu pick, with a sub-item.
    const UWORD cut = FULLMENUNUM(1, 0, NOSUB), italic = FULLMENUNUM(1, 2, 1);
    // Item 2 of Edit is Style and its sub-item 1 is Italic, so the chain mixes a plain item number
    // with one that has a sub-item part.
    ASSERT_TRUE(tavro::driver::PickMenuItems(window_, {cut, italic}));
    EXPECT_EQ(Picks(), (std::vector<UWORD>{cut, italic}));
}

TEST_F(IntuitionMenus, ReleasingOverNothingOrADisabledItemPicksNothing) {
    struct Case {
        const char *what;
        int menu, item; // -1: over the screen, not a menu
    } cases[] = {{"nothing", -1, -1}, {"a disabled item", 1, 1}, {"an item of a disabled menu", 2, 0},
                 {"a separator", 0, 2}, {"an item with sub-items", 1, 2}};
    // Picks() also checks that each case still sends its one MENUPICK, so a program learns that
    // the menus were closed.
    for (const Case &c : cases) {
        Press(IECODE_RBUTTON);
        if (c.menu >= 0) {
            OverTitle(c.menu);
            OverItem(c.menu, c.item);
        } else {
            // Outside the bar and outside the window, which covers 100 to 400 across and 100 to
            // 300 down.
            MoveTo(400, 400);
        }
        Release(IECODE_RBUTTON);
        EXPECT_TRUE(Picks().empty()) << c.what;
    }
}

TEST_F(IntuitionMenus, SubItemsArePickedByTheirOwnNumberAndChecksToggleOrExclude) {
    MenuItem *bold = IIntuition->ItemAddress(strip_, FULLMENUNUM(1, 2, 0));
    MenuItem *wide = IIntuition->ItemAddress(strip_, FULLMENUNUM(1, 3, NOSUB));
    MenuItem *narrow = IIntuition->ItemAddress(strip_, FULLMENUNUM(1, 4, NOSUB));
    ASSERT_TRUE(bold && wide && narrow);
    // The starting state comes from kStrip: Wide is checked, Bold isn't. SetUp builds a new strip
    // for each test, so earlier picks don't carry over.
    EXPECT_FALSE(bold->Flags & CHECKED);
    EXPECT_TRUE(wide->Flags & CHECKED);

    Press(IECODE_RBUTTON);
    OverTitle(1);
    OverItem(1, 2);
    OverSub(1, 2, 0);
    Release(IECODE_RBUTTON);
    EXPECT_EQ(Picks(), std::vector<UWORD>{UWORD(FULLMENUNUM(1, 2, 0))});
    EXPECT_TRUE(bold->Flags & CHECKED);
    EXPECT_EQ(UserData(strip_, FULLMENUNUM(1, 2, 0)), ULONG(kBold));

    // Picked again, a toggle item loses its check; picking Narrow clears Wide.
    Press(IECODE_RBUTTON);
    OverTitle(1);
    OverItem(1, 2);
    OverSub(1, 2, 0);
    // A left click picks Bold without closing the menus, so both changes happen in one session and
    // arrive in one chain.
    Press(IECODE_LBUTTON);
    Release(IECODE_LBUTTON);
    OverItem(1, 4);
    Release(IECODE_RBUTTON);
    EXPECT_EQ(Picks(), (std::vector<UWORD>{UWORD(FULLMENUNUM(1, 2, 0)), UWORD(FULLMENUNUM(1, 4, NOSUB))}));
    // MENUTOGGLE is what lets a second pick remove the check; a CHECKIT item without it would stay
    // checked.
    EXPECT_FALSE(bold->Flags & CHECKED);
    EXPECT_TRUE(narrow->Flags & CHECKED);
    // Narrow's exclude mask is 1 << 3 and Wide is item 3, so checking Narrow clears it.
    EXPECT_FALSE(wide->Flags & CHECKED);
}

// Cut is picked three times here, by two left clicks and the final release. An item has a single
// NextSelect, so chaining it again would make it point to itself and the chain would never end.
TEST_F(IntuitionMenus, AnItemPickedTwiceInOneGoIsChainedOnce) {
    Press(IECODE_RBUTTON);
    OverTitle(1);
    OverItem(1, 0);
    Press(IECODE_LBUTTON);
    Release(IECODE_LBUTTON);
    Press(IECODE_LBUTTON);
    Release(IECODE_LBUTTON);
    Release(IECODE_RBUTTON);
    EXPECT_EQ(Picks(), std::vector<UWORD>{UWORD(FULLMENUNUM(1, 0, NOSUB))});
}

// While the menu button is held the screen bar, with the strip's titles, and the open menu
// lie in front of the window, also of one that covers the bar; after it the window is back.
TEST_F(IntuitionMenus, MenusCoverTheWindowOnlyWhileShown) {
    RastPort *rp = window_->RPort;
    Screen *s = window_->WScreen;
    struct Case {
        const char *what;
        LONG left, top, width;
    } cases[] = {
        {"a window below the bar", MenuAt(1)->LeftEdge, s->BarHeight + 2, 300},
        {"a window over the bar", 0, 0, s->Width},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the bar free with the window starting under the Edit menu, the
        // second puts the window at the top over the full screen width.
        IIntuition->ChangeWindowBox(window_, c.left, c.top, c.width, 200);
        // A point of the window under the Edit menu's box.
        const LONG x = MenuAt(1)->LeftEdge + 4, y = s->BarHeight + 6;
        // Paints a patch of 5 by 5 pixels around the point. RastPort coordinates count from the
        // window's corner, so its position is taken off the screen coordinates.
        IGraphics->SetAPen(rp, 5);
        IGraphics->FillRastRect(rp, WORD(x - window_->LeftEdge - 2), WORD(y - window_->TopEdge - 2),
                                WORD(x - window_->LeftEdge + 2), WORD(y - window_->TopEdge + 2));
        // Without this the later check that the menu hides pen 5 would prove nothing.
        ASSERT_EQ(ScreenPen(s, x, y), 5);
        const bool overBar = c.top < s->BarHeight;
        // Point (1, 1) lies in the bar's corner, so the layer found there tells whether window or
        // bar is in front; the same question is asked again during and after the menus.
        EXPECT_EQ(ILayers->WhichLayer(&s->LayerInfo, 1, 1), overBar ? window_->WLayer : s->BarLayer);
        Press(IECODE_RBUTTON);
        OverTitle(1);
        EXPECT_NE(ScreenPen(s, x, y), 5) << "the menu is drawn over the window";
        // The screen bar shows the strip's titles instead of the screen's title.
        EXPECT_EQ(ILayers->WhichLayer(&s->LayerInfo, 1, 1), s->BarLayer) << "the bar is in front";
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
        // Counts pixels in the bar's text pen within the width of the Project title. Requiring
        // more than 10 asks for lettering, not a stray dot.
        int textPixels = 0;
        for (LONG px = MenuAt(0)->LeftEdge; px < MenuAt(0)->LeftEdge + MenuAt(0)->Width; px++)
            for (LONG py = 1; py < s->BarHeight; py++) textPixels += ScreenPen(s, px, py) == dri->dri_Pens[BARDETAILPEN];
        EXPECT_GT(textPixels, 10);
        IIntuition->FreeScreenDrawInfo(s, dri);
        // Moves off the menus before the release, so that nothing is picked.
        MoveTo(500, 400);
        Release(IECODE_RBUTTON);
        EXPECT_TRUE(Picks().empty());
        // The test paints nothing after the release, so the patch must have been brought back by
        // taking the menu away.
        EXPECT_EQ(ScreenPen(s, x, y), 5) << "and the window's pixels come back";
        EXPECT_EQ(ILayers->WhichLayer(&s->LayerInfo, 1, 1), overBar ? window_->WLayer : s->BarLayer);
    }
}

TEST_F(IntuitionMenus, AWindowThatKeepsTheMenuButtonGetsItsClicks) {
    // The flag is set on the open window, so it has to take effect with the next press.
    window_->Flags |= WFLG_RMBTRAP;
    Press(IECODE_RBUTTON);
    Release(IECODE_RBUTTON);
    std::vector<Seen> seen = Drain(window_->UserPort);
    // Exactly these two messages may arrive; a MENUPICK among them would mean that the menus had
    // taken the button as well.
    ASSERT_EQ(Classes(seen), (std::vector<ULONG>{IDCMP_MOUSEBUTTONS, IDCMP_MOUSEBUTTONS}));
    EXPECT_EQ(seen[0].code, MENUDOWN);
    EXPECT_EQ(seen[1].code, MENUUP);
    EXPECT_FALSE(window_->Flags & WFLG_MENUSTATE);
    window_->Flags &= ~WFLG_RMBTRAP;
}

TEST_F(IntuitionMenus, ItemsAndMenusAreEnabledAndDisabledByNumber) {
    IIntuition->OffMenu(window_, FULLMENUNUM(0, 1, NOSUB));
    EXPECT_FALSE(IIntuition->ItemAddress(strip_, FULLMENUNUM(0, 1, NOSUB))->Flags & ITEMENABLED);
    // NOITEM addresses the menu as a whole, so the flag changes in the Menu itself and not in its
    // items.
    IIntuition->OnMenu(window_, FULLMENUNUM(2, NOITEM, NOSUB));
    EXPECT_TRUE(MenuAt(2)->Flags & MENUENABLED);
    Press(IECODE_RBUTTON);
    OverTitle(2);
    OverItem(2, 0);
    Release(IECODE_RBUTTON);
    // The same path over menu 2 picks nothing while that menu is disabled, so this shows that
    // OnMenu changes what the pointer can pick, not only the flag.
    EXPECT_EQ(Picks(), std::vector<UWORD>{UWORD(FULLMENUNUM(2, 0, NOSUB))});
    IIntuition->OffMenu(window_, FULLMENUNUM(2, NOITEM, NOSUB));
    IIntuition->OnMenu(window_, FULLMENUNUM(0, 1, NOSUB));
}

TEST_F(IntuitionMenus, ItemAddressFollowsMenuItemAndSubItemNumbers) {
    struct Case {
        ULONG number;
        ULONG userData; // 0: no item
    } cases[] = {
        {FULLMENUNUM(0, 0, NOSUB), kOpen},  {FULLMENUNUM(0, 3, NOSUB), kQuit}, {FULLMENUNUM(1, 2, 1), kItalic},
        {MENUNULL, 0},                      {FULLMENUNUM(0, NOITEM, NOSUB), 0}, {FULLMENUNUM(5, 0, NOSUB), 0},
        {FULLMENUNUM(0, 9, NOSUB), 0},      {FULLMENUNUM(1, 2, 7), 0},
    };
    // Quit is found as item 3 because the separator takes number 2. The numbers without an item
    // are the null number, a menu with no item part, and a menu, an item and a sub-item past the
    // end of their lists; each must give null.
    for (const Case &c : cases) {
        MenuItem *item = IIntuition->ItemAddress(strip_, c.number);
        if (!c.userData) {
            EXPECT_EQ(item, nullptr) << std::hex << c.number;
        } else {
            ASSERT_NE(item, nullptr) << std::hex << c.number;
            EXPECT_EQ(reinterpret_cast<ULONG>(GTMENUITEM_USERDATA(item)), c.userData) << std::hex << c.number;
        }
    }
}

// The qualifier key is held around the O, and the plain key matches the shortcut "O" without
// shift. The pointer isn't used at all, yet the window gets the same single MENUPICK as from a
// pick by mouse.
TEST_F(IntuitionMenus, TheCommandKeyWithAShortcutPicksItsItem) {
    tavro::driver::PressKey(RAWKEY_RCOMMAND);
    tavro::driver::TypeKey(RAWKEY_O);
    tavro::driver::ReleaseKey(RAWKEY_RCOMMAND);
    EXPECT_EQ(Picks(), std::vector<UWORD>{UWORD(FULLMENUNUM(0, 0, NOSUB))});
}
