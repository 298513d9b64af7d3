// The menus a toolkit window shows by itself: the right-button and pop-up-key menus
// (object context menus, the window's strip through the pop-up menu plug-in or the
// platform's own menus), the border pop-up menu, the menu bar embedded in the window,
// the border buttons and the move to the next public screen. The plug-ins are the
// tests' doubles; the platform menus are the window system's own.
#include "window_fixture.h"
#include "plugins/flymenu_double.h"
#include "plugins/menushow_double.h"
#include <kel/kellocale.h>
#include <kel/screens.h>
#include <libraries/gadtools.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// Pop-up menu plug-in tags.
constexpr ULONG kFlyWidth = 0xad002002, kFlyFrame = 0xad002003, kFlyObject = 0xad002004, kFlyX = 0xad002005,
                kFlyXMode = 0xad002006, kFlyY = 0xad002007, kFlyItem = 0xad002008, kFlyYMode = 0xad002009,
                kFlyKind = 0xad00200b, kFlyAnchor = 0xad002013, kFlyBehaviour = 0xad002014;
// What Tag answers for a tag the plug-in was not given. Comparing with it asserts that the window
// left the tag out, which differs from passing it as 0.
constexpr ULONG kAbsent = 0xdeadbeef;
constexpr ULONG kTestID = 0x54455354;

// Context areas: test areas whose context menu answers what the test sets, that fill a
// strip they are given and record the choices they get.
struct ContextState {
    bool useOwn = true;              // ContextMenuBuild answers the Area's own way
    ULONG build = 0;                 // else this
    // A strip takes these menus as its members, and they go when it does. A test that shows the
    // menu again has to put fresh ones here first.
    std::vector<Object *> addMenus;  // menus ContextMenuAdd puts into the strip
    LONG moveX = 0, moveY = 0;       // how far ContextMenuAdd moves the menu
    struct Choice {
        Object *obj;
        ULONG item;
        bool kept;                   // the keep-the-choice flag was set during the call
    };
    std::vector<Choice> choices;
    const char *label = nullptr;     // what ContextLabel answers (the settings pages' method)
    std::vector<Object *> labelAsked;
};
// Global because the dispatchers are plain functions with no way to reach the fixture. SetUp puts
// it back to its defaults, so answers and recorded calls do not pass from one test to the next.
ContextState gContext;

ULONG ContextAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    // The message read as longwords: w[0] is the method ID and the method's arguments start at
    // w[1].
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Area_ContextMenuBuild:
        // The set answer goes straight back to the window, whatever it is, 0 and -1 included. With
        // useOwn the break leads to PassOn below, so the superclass answers from the area's own
        // context menu attribute.
        if (!gContext.useOwn) return gContext.build;
        break;
    case KELM_Area_ContextMenuAdd:
        // w[1] is the strip to fill; w[4] and w[5] point to the menu's x and y, which are changed
        // in place. With moveX and moveY at 0 both keep their values, and the window can tell that
        // nothing was moved.
        for (Object *m : gContext.addMenus) IIntuition->IDoMethod(reinterpret_cast<Object *>(w[1]), OM_ADDMEMBER, m);
        *reinterpret_cast<LONG *>(w[4]) += gContext.moveX;
        *reinterpret_cast<LONG *>(w[5]) += gContext.moveY;
        return 0;
    case KELM_Area_ContextMenuChoice:
        // The flag is read here, during the call, because it is set just for the choice.
        // ContextChoicesReachTheObjectAndStayWithItOnlyFromItsOwnStrip checks that it is clear
        // again once the window has returned.
        gContext.choices.push_back({obj, w[1], (KEL_AREADATA(obj)->mad_Flags2 & KELADF2_KEEPCONTEXTCHOICE) != 0});
        return 0;
    }
    return PassOn(cl, obj, msg);
}

// A group that names the context menus of its members, as the settings pages do.
ULONG LabelGroupDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    // Recording the group that was asked lets a test check both who was asked and how often. A
    // null label, the default, gives no name.
    if (msg->MethodID == KELM_Settings_ContextLabel) {
        gContext.labelAsked.push_back(obj);
        return reinterpret_cast<ULONG>(gContext.label);
    }
    return PassOn(cl, obj, msg);
}

class WindowPopupMenusTest : public WindowTest {
protected:
    // Runs once before the first test, so the plug-in doubles and the locale library are in place
    // under Libs before an object or a menu needs them. The library's path is built from the
    // TAVRO_SYS environment variable, which has to be set.
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(PluginFile("Flymenu.kel"), "Libs/kel/Flymenu.kel");
        tavro::testing::InstallModule(PluginFile("Menushow.kel"), "Libs/kel/Menushow.kel");
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kellocale.library",
                                      "Libs/kellocale.library");
    }
    // The base fixture has to be set up first: New, kel_ and areaClass_ are used right after it.
    // Both custom classes are made anew for each test and given back in TearDown.
    void SetUp() override {
        WindowTest::SetUp();
        gContext = ContextState();
        probe_ = New("Flymenu.kel");
        ASSERT_NE(probe_, nullptr);
        // The double keeps one record that its instances share, so this probe object gives access
        // to what the window's own pop-up menus are told. The record is blanked after the probe
        // exists, so the counts a test checks start at 0.
        record_ = reinterpret_cast<FlyDoubleRecord *>(Get(probe_, kFlyDoubleRecordAttr));
        *record_ = FlyDoubleRecord{};
        contextClass_ = kel_->KEL_CreateCustomClass(nullptr, nullptr, areaClass_, 0,
                                                    reinterpret_cast<APTR>(ContextAreaDispatcher));
        ASSERT_NE(contextClass_, nullptr);
        labelGroupClass_ = kel_->KEL_CreateCustomClass(nullptr, "Group.kel", nullptr, 0,
                                                       reinterpret_cast<APTR>(LabelGroupDispatcher));
        ASSERT_NE(labelGroupClass_, nullptr);
    }
    // The order matters. The applications go first and take their windows and areas with them,
    // then the strips no window owns, then the classes, then the screens the windows were on. The
    // base fixture, which set up the libraries used here, comes last.
    void TearDown() override {
        Dispose(probe_);
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : strips_) Dispose(o);
        strips_.clear();
        // A class can be deleted only once it has no objects left, so this has to follow the
        // disposal of the applications. The checks for null cover a SetUp that stopped before the
        // class was made.
        if (contextClass_) kel_->KEL_DeleteCustomClass(contextClass_);
        if (labelGroupClass_) kel_->KEL_DeleteCustomClass(labelGroupClass_);
        // A screen closes only when no window is left on it, which holds here because the
        // applications are gone.
        for (Screen *s : publicScreens_) IIntuition->CloseScreen(s);
        WindowTest::TearDown();
    }

    // NewObjectA reads a bare tag array, so the terminating TAG_DONE is added here and callers
    // leave it out. The vector is a copy; the caller's list stays as it was.
    Object *ContextArea(std::vector<TagItem> tags = {}) {
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(contextClass_->kcc_Class, nullptr, tags.data()));
    }
    // The user data is the number a pick is recognised by: picking an item made with 22 gives a
    // ReturnID call with 22. The tags in more come after the title and the user data.
    static Object *Item(const char *title, ULONG udata, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Menuitem_Title, Addr(title)}, {KELA_Notify_UserData, udata}};
        tags.insert(tags.end(), more.begin(), more.end());
        return New("Menuitem.kel", tags);
    }
    // The items become children of the menu and are disposed with it, so an item goes into one
    // menu only.
    static Object *Menu(const char *title, std::vector<Object *> items) {
        std::vector<TagItem> tags = {{KELA_Menu_Title, Addr(title)}};
        for (Object *i : items) tags.push_back({KELA_Family_Child, Addr(i)});
        return New("Menu.kel", tags);
    }
    // A strip disposed by the fixture unless a window takes it.
    Object *Strip(std::vector<Object *> menus, bool keep = true) {
        std::vector<TagItem> tags;
        for (Object *m : menus) tags.push_back({KELA_Family_Child, Addr(m)});
        Object *s = New("Menustrip.kel", tags);
        // Pass keep as false when a window gets the strip through KELA_Window_MenustripObject: the
        // window disposes it then, and a second disposal in TearDown would hit a freed object.
        // Context menu strips stay with the fixture, as an area only refers to them.
        if (keep) strips_.push_back(s);
        return s;
    }
    // The window's strip: two menus, the second item checkable.
    Object *WindowStrip() {
        return Strip({Menu("Project", {Item("Open", 11), Item("Quit", 12)}),
                      Menu("Edit", {Item("Cut", 21), Item("Marked", 22, {{KELA_Menuitem_Checkit, TRUE}})})},
                     false);
    }
    // The text the double records for WindowStrip when its menus are sub-lists: a colon after an
    // entry with a sub-list, two spaces before the entries in it, and [ ] or [x] after a checkable
    // one. A menu flattened under its title has neither colon nor indent, so the two forms cannot
    // be mistaken for each other.
    static constexpr const char *kWindowStripShown = "Project:\n  Open\n  Quit\nEdit:\n  Cut\n  Marked [ ]\n";

    // An open window with the strip and the contents.
    Object *OpenWin(Object *contents, Object *strip, std::vector<TagItem> tags = {}) {
        if (strip) tags.push_back({KELA_Window_MenustripObject, Addr(strip)});
        Object *win = Win(contents, tags);
        EXPECT_TRUE(Open(win));
        return win;
    }
    // Calls the window's method directly with a made-up message, so no real press happens and no
    // application loop is needed. The coordinates are relative to the window; the pop-up's
    // position is in screen coordinates, hence the LeftEdge and TopEdge added in the checks.
    ULONG RightButton(Object *win, WORD x = 30, WORD y = 40, UWORD qualifier = 0) {
        IntuiMessage m = Message(win, IDCMP_MOUSEBUTTONS, MENUDOWN, qualifier, x, y);
        return Do(win, {KELM_Window_HandleRMB, Addr(&m)});
    }
    // The same method as for the button; the window tells the two apart by the message's class.
    // For a key the active object counts, not the one under the pointer.
    ULONG PopupKey(Object *win) {
        IntuiMessage m = Message(win, IDCMP_RAWKEY, 0x67);
        return Do(win, {KELM_Window_HandleRMB, Addr(&m)});
    }
    // The contents sit in a group the window makes itself. That group is the object passed for the
    // window's own strip, and it is where the embedded bar is added beside the contents.
    static Object *RootOf(Object *contents) { return KEL_NOTIFYDATA(contents)->nd_Parent; }
    static std::vector<Object *> Children(Object *group) {
        std::vector<Object *> out;
        // Asks for the child after c, so null at the start gives the first child, and the null
        // after the last one ends the loop. The order is that of the group, which the tests of the
        // embedded bar rely on for their indexes.
        for (Object *c = nullptr; (c = reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(-2), Addr(c)})));)
            out.push_back(c);
        return out;
    }
    // Reads from the latest menu. The record is shared, so after a call that showed nothing an
    // older menu's tags can still be there; check created or runs first, or blank the record
    // before the call.
    ULONG Tag(ULONG tag) const { return FlyDoubleTagValue(*record_, tag, kAbsent); }
    std::string Shown() const { return record_->shown; }

    // Takes the queued pushes of that method off the application's queue; whether there
    // was one.
    bool Unpush(ULONG method) { return Do(app_, {KELM_Application_UnpushMethod, 0, 0, method}) != 0; }

    Object *probe_ = nullptr;
    // Belongs to the double, not to the fixture. Blank it by assignment, which also resets
    // pickIndex and pickSub, so a pick has to be set after the blanking.
    FlyDoubleRecord *record_ = nullptr;
    KEL_CustomClass *contextClass_ = nullptr, *labelGroupClass_ = nullptr;
    std::vector<Object *> strips_;
    // Screens a test opened. They are recorded as soon as they are open, so TearDown closes them
    // even when a later assertion ends the test.
    std::vector<Screen *> publicScreens_;
};

// ---- context menus ----

TEST_F(WindowPopupMenusTest, TheContextMenuAnswerChoosesWhatIsShown) {
    Object *own = Strip({Menu("Tools", {Item("Zoom", 31), Item("Pan", 32)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    Object *win = OpenWin(area, WindowStrip());
    // Set by hand because no real pointer moves over the window. This is the object the right
    // button's context menu is looked up from.
    Set(win, {{KELA_Window_MouseObject, Addr(area)}});
    // Item 216 is the menu style for the window's strip, and 3 shows it as a pop-up at the
    // pointer. With the default, 4, the platform's own menus would open and the double would
    // record nothing in the cases that fall back to the window's menus.
    SetConfig(216, 3);
    Object *root = RootOf(area);
    struct Case {
        const char *name;
        bool useOwn;
        ULONG build;
        bool fills;
        const char *shown; // null: nothing
        Object *object;
    };
    const Case cases[] = {
        {"its own strip, one menu flattened under its title", true, 0, false, "Tools\nZoom\nPan\n", area},
        {"-1: the window's menus", false, ULONG(-1), false, kWindowStripShown, root},
        {"0: nothing", false, 0, false, nullptr, nullptr},
        {"1 with nothing added: the window's menus", false, 1, false, kWindowStripShown, root},
        {"1 with a menu added: that menu", false, 1, true, "Added\nExtra\n", area},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *record_ = FlyDoubleRecord{};
        gContext.useOwn = c.useOwn, gContext.build = c.build;
        gContext.addMenus.clear();
        // A new menu for the one case that fills the strip. The other case answering 1 leaves the
        // strip empty, and it is this emptiness that sends the window back to its own menus.
        if (c.fills) gContext.addMenus.push_back(Menu("Added", {Item("Extra", 41)}));
        EXPECT_EQ(RightButton(win), 0u);
        // The answer 0 must stop everything, including the fallback to the window's strip, so not
        // even a plug-in object may be made. There are no tags to look at then.
        if (!c.shown) {
            EXPECT_EQ(record_->created, 0u);
            continue;
        }
        EXPECT_EQ(record_->runs, 1u);
        EXPECT_EQ(Shown(), c.shown);
        // The object shows whose menu it is: the area for a context menu, the root group for the
        // window's strip.
        EXPECT_EQ(Tag(kFlyObject), Addr(c.object));
    }
}

TEST_F(WindowPopupMenusTest, ADisabledContextObjectShowsTheWindowsMenus) {
    Object *own = Strip({Menu("Tools", {Item("Zoom", 31)})});
    Object *inner = Area();
    // The context menu belongs to the group, while the pointer is over the area inside it. The
    // search therefore climbs from inner to the group, finds it disabled and ends at the window's
    // strip.
    Object *group = Group({inner}, true, {{KELA_Area_ContextMenu, Addr(own)}, {KELA_Area_Disabled, TRUE}});
    Object *win = OpenWin(group, WindowStrip());
    SetConfig(216, 3);
    Set(win, {{KELA_Window_MouseObject, Addr(inner)}});
    RightButton(win);
    EXPECT_EQ(Shown(), kWindowStripShown);
    EXPECT_EQ(Tag(kFlyObject), Addr(RootOf(group)));
}

TEST_F(WindowPopupMenusTest, ContextChoicesReachTheObjectAndStayWithItOnlyFromItsOwnStrip) {
    // Checkable and toggling, so the pick leaves a trace in the item itself: Checked goes from
    // unset to TRUE.
    Object *zoom = Item("Zoom", 31, {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Toggle, TRUE}});
    Object *own = Strip({Menu("Tools", {zoom, Item("Pan", 32)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    // No strip for the window, and the style is left at its default: a context menu is shown by
    // the plug-in without either.
    Object *win = OpenWin(area, nullptr);
    Window *w = SystemWindow(win);
    Set(win, {{KELA_Window_MouseObject, Addr(area)}});
    record_->pickIndex = 1; // after the title line
    RightButton(win, 30, 40);
    ASSERT_EQ(gContext.choices.size(), 1u);
    EXPECT_EQ(gContext.choices[0].obj, area);
    EXPECT_EQ(gContext.choices[0].item, Addr(zoom));
    EXPECT_TRUE(gContext.choices[0].kept) << "a choice from the object's own menu stays with it";
    EXPECT_EQ(KEL_AREADATA(area)->mad_Flags2 & KELADF2_KEEPCONTEXTCHOICE, 0u) << "and the flag is cleared again";
    EXPECT_EQ(Get(zoom, KELA_Menuitem_Checked), TRUE) << "the strip took the pick";
    EXPECT_EQ(AppCalls(KELM_Application_ReturnID).size(), 0u) << "a context pick is no menu pick of the window";
    EXPECT_EQ(record_->disposed, 1u);
    // Placed at the pointer, as a pop-up; item 220 at 0 leaves the point as given.
    EXPECT_EQ(LONG(Tag(kFlyX)), w->LeftEdge + 30);
    EXPECT_EQ(LONG(Tag(kFlyY)), w->TopEdge + 40);
    EXPECT_EQ(Tag(kFlyAnchor), 3u);
    EXPECT_EQ(Tag(kFlyKind), 3u);
    EXPECT_EQ(Tag(kFlyXMode), kAbsent);
    EXPECT_EQ(Tag(kFlyYMode), kAbsent);
    EXPECT_EQ(Tag(kFlyFrame), 1u);

    // A strip the object filled: the choice climbs, the position it moved is used.
    gContext = ContextState();
    // Only y is moved, so the checks below can tell the two directions apart. The new ContextState
    // has also dropped the choice recorded before.
    gContext.useOwn = false, gContext.build = 1, gContext.moveY = 5;
    Object *extra = Item("Extra", 41);
    gContext.addMenus.push_back(Menu("Added", {extra}));
    *record_ = FlyDoubleRecord{};
    record_->pickIndex = 1;
    RightButton(win, 30, 40);
    ASSERT_EQ(gContext.choices.size(), 1u);
    EXPECT_EQ(gContext.choices[0].item, Addr(extra));
    EXPECT_FALSE(gContext.choices[0].kept);
    // The pointer's 40 plus the 5 that ContextMenuAdd put on top, so 45 below the window's top
    // edge.
    EXPECT_EQ(LONG(Tag(kFlyY)), w->TopEdge + 45);
    EXPECT_EQ(Tag(kFlyXMode), kAbsent) << "x was not moved";
    EXPECT_EQ(Tag(kFlyYMode), 1u) << "y was";
    // Item 220: 1 always, other values never.
    for (auto [value, expected] : {std::pair<ULONG, ULONG>{1, 1u}, {2, kAbsent}}) {
        SCOPED_TRACE(value);
        // The object still moves y by 5 and leaves x alone, yet both modes come out the same: with
        // 1 both are set, even for the x that was not moved, and with 2 both are left out, even
        // for the y that was.
        SetConfig(220, value);
        gContext.addMenus = {Menu("Added", {Item("Extra", 41)})}; // the strip it went into is gone
        RightButton(win, 30, 40);
        EXPECT_EQ(Tag(kFlyXMode), expected);
        EXPECT_EQ(Tag(kFlyYMode), expected);
    }
}

TEST_F(WindowPopupMenusTest, InTheSettingsWindowAnAncestorMayNameTheContextMenu) {
    Object *own = Strip({Menu("Tools", {Item("Zoom", 31)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    Object *pages = static_cast<Object *>(
        IIntuition->NewObject(labelGroupClass_->kcc_Class, nullptr, KELA_Group_Child, area, TAG_DONE));
    // This user data is what marks a window as the settings window. Clearing it further down is
    // enough to make the same window an ordinary one.
    Object *win = OpenWin(Group({pages}), nullptr, {{KELA_Notify_UserData, 0xe531fa57}});
    Set(win, {{KELA_Window_MouseObject, Addr(area)}});
    // An index past the last entry picks nothing, so the menu is shown and closed without a
    // choice. Other tests use 99 the same way.
    record_->pickIndex = 99;
    gContext.label = "Zoom settings";
    RightButton(win);
    EXPECT_EQ(Shown(), "Zoom settings\nZoom\n");
    // The label takes the place of the strip's title, Tools, while the items stay. Comparing the
    // whole list also proves that the group was asked just once.
    EXPECT_EQ(gContext.labelAsked, std::vector<Object *>{pages}) << "the first answer ends the asking";
    // Outside the settings window nobody is asked.
    gContext.labelAsked.clear();
    Set(win, {{KELA_Notify_UserData, 0}});
    RightButton(win);
    EXPECT_EQ(Shown(), "Tools\nZoom\n");
    EXPECT_TRUE(gContext.labelAsked.empty());
}

// ---- the window's strip ----

TEST_F(WindowPopupMenusTest, TheWindowStripsListIsKeptUntilTheStripChanges) {
    Object *strip = WindowStrip();
    Object *win = OpenWin(Area(), strip);
    SetConfig(216, 3);
    // pickIndex counts from 0 and pickSub from 1, with 0 for an entry outside a sub-list. So 1 and
    // 2 mean the second menu and its second item.
    record_->pickIndex = 1, record_->pickSub = 2; // Edit, Marked
    RightButton(win);
    EXPECT_EQ(Shown(), kWindowStripShown) << "the strip's menus are always sub-lists";
    const std::vector<AppCall> ids = AppCalls(KELM_Application_ReturnID);
    ASSERT_EQ(ids.size(), 1u) << "the window's pick is a menu pick";
    EXPECT_EQ(ids[0].args[0], 22u);
    // Picking toggled the check mark, which moved the strip's change count: a new list.
    RightButton(win);
    EXPECT_EQ(Shown(), "Project:\n  Open\n  Quit\nEdit:\n  Cut\n  Marked [x]\n");
    // Unchanged, the list shown is the one kept: a mark made in it is still there.
    auto *kept = reinterpret_cast<ULONG *>(record_->list);
    // Writes a flag into the first entry of the list the window keeps. The double prints it as
    // {40}, which a list built anew from the strip would not have.
    kept[3] |= 0x40;
    // From here on nothing is picked, so no pick can change a check mark and cause a new list
    // between the two showings.
    record_->pickIndex = 99;
    RightButton(win);
    EXPECT_EQ(record_->list, Addr(kept));
    EXPECT_EQ(Shown().substr(0, 14), "Project {40}:\n");
    // A check mark set through the window moves the count too.
    Do(win, {KELM_Window_SetMenuCheckMark, 22, FALSE});
    // The expected text has neither [x] nor the {40} written above. The missing {40} proves that
    // the list was built again and not just corrected.
    RightButton(win);
    EXPECT_EQ(Shown(), kWindowStripShown);
}

TEST_F(WindowPopupMenusTest, EveryPickOfOneRunIsHandledInOrder) {
    Object *win = OpenWin(Area(), Strip({Menu("Project", {Item("Open", 11), Item("Save", 13), Item("Quit", 12)})}, false));
    SetConfig(216, 3);
    record_->pickIndex = 0, record_->pickSub = 3;
    // The extra picks count from 0 within the sub-list, unlike pickSub. The run gives Quit
    // (pickSub 3, 12), then Open (0, 11), then Save (1, 13), an order that differs from the menu's
    // own, so sorting the picks would be noticed.
    record_->extraPicks[0] = 0, record_->extraPicks[1] = 1, record_->extraPickCount = 2;
    RightButton(win);
    const std::vector<AppCall> ids = AppCalls(KELM_Application_ReturnID);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].args[0], 12u);
    EXPECT_EQ(ids[1].args[0], 11u);
    EXPECT_EQ(ids[2].args[0], 13u);
}

TEST_F(WindowPopupMenusTest, TheMenuStyleSetsWhereTheStripIsShown) {
    Object *win = OpenWin(Area(), WindowStrip());
    Window *w = SystemWindow(win);
    record_->pickIndex = 99;
    // The attribute answers the contents object, not the group around it, which is why the check
    // below goes through RootOf once more.
    Object *root = reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject));
    // Items 218 and 219 get different values so that the behaviour tag shows which one was read:
    // styles 0 to 2 take 218 and give 7, style 3 takes 219 and gives 8.
    SetConfig(218, 7);
    SetConfig(219, 8);
    // The point passed to RightButton, turned from window into screen coordinates.
    const LONG px = w->LeftEdge + 30, py = w->TopEdge + 40;
    struct Case {
        LONG style;
        std::vector<std::pair<ULONG, ULONG>> tags;
    };
    // Style 0 lays the menus along the whole screen and style 1 along the inside of the window's
    // borders. Style 2 shows the same kind at the pointer, one line higher, and style 3 a pop-up
    // at the pointer itself. A value of kAbsent demands that the tag is not passed.
    const Case cases[] = {
        {0, {{kFlyX, 0}, {kFlyY, 0}, {kFlyXMode, 1}, {kFlyYMode, 1}, {kFlyWidth, ULONG(screen_->Width)}, {kFlyKind, 1},
             {kFlyBehaviour, 7}}},
        {1, {{kFlyX, ULONG(w->LeftEdge + w->BorderLeft)}, {kFlyY, ULONG(w->TopEdge + w->BorderTop)}, {kFlyXMode, 1},
             {kFlyYMode, 1}, {kFlyWidth, ULONG(w->Width - w->BorderLeft - w->BorderRight)}, {kFlyKind, 1},
             {kFlyBehaviour, 7}}},
        {2, {{kFlyX, ULONG(px)}, {kFlyY, ULONG(py - 1)}, {kFlyXMode, kAbsent}, {kFlyYMode, 2}, {kFlyAnchor, 3},
             {kFlyKind, 1}, {kFlyBehaviour, 7}}},
        {3, {{kFlyX, ULONG(px)}, {kFlyY, ULONG(py)}, {kFlyYMode, kAbsent}, {kFlyAnchor, 3}, {kFlyKind, 3},
             {kFlyBehaviour, 8}, {kFlyItem, kAbsent}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        SetConfig(216, ULONG(c.style));
        *record_ = FlyDoubleRecord{};
        // Set again because the blanking above reset it. Without the blanking, a tag from the
        // previous style could hide one that is now left out.
        record_->pickIndex = 99;
        RightButton(win, 30, 40);
        ASSERT_EQ(record_->runs, 1u);
        EXPECT_EQ(Tag(kFlyObject), Addr(RootOf(root)));
        for (auto [tag, value] : c.tags) EXPECT_EQ(Tag(tag), value) << std::hex << tag;
    }
    SetConfig(216, ULONG(-1));
    *record_ = FlyDoubleRecord{};
    RightButton(win);
    EXPECT_EQ(record_->created, 0u) << "style -1 shows no menu";
}

TEST_F(WindowPopupMenusTest, ThePopupKeyAndTheRightHandKeysAskForBehaviourOne) {
    Object *win = OpenWin(Area(), WindowStrip());
    SetConfig(216, 3);
    // A value other than 1, so that a behaviour of 1 can come only from the key and not from the
    // settings.
    SetConfig(219, 5);
    record_->pickIndex = 99;
    // The key with no active object: the window's strip, placed as for the button.
    PopupKey(win);
    EXPECT_EQ(Shown(), kWindowStripShown);
    EXPECT_EQ(Tag(kFlyBehaviour), 1u);
    EXPECT_EQ(LONG(Tag(kFlyItem)), -3);
    EXPECT_EQ(Tag(kFlyKind), 3u);
    // Right Alt and right command held while the button is pressed.
    tavro::driver::PressKey(RAWKEY_RALT);
    // The keys are held in the driver while RightButton sends a message with qualifier 0. The
    // window must therefore look at the keyboard's state and not at the message.
    tavro::driver::PressKey(RAWKEY_RCOMMAND);
    RightButton(win);
    EXPECT_EQ(Tag(kFlyBehaviour), 1u);
    EXPECT_EQ(LONG(Tag(kFlyItem)), -3);
    tavro::driver::ReleaseKey(RAWKEY_RCOMMAND);
    RightButton(win);
    EXPECT_EQ(Tag(kFlyBehaviour), 5u) << "right Alt alone is not enough";
    EXPECT_EQ(Tag(kFlyItem), kAbsent);
    // Releases the last held key, so the keyboard state does not reach the tests that follow.
    tavro::driver::ReleaseKey(RAWKEY_RALT);
}

TEST_F(WindowPopupMenusTest, ThePopupKeyOpensTheActiveObjectsContextMenuAtItsBottomLeft) {
    Object *own = Strip({Menu("Tools", {Item("Zoom", 31)})});
    Object *area = ContextArea({{KELA_Area_ContextMenu, Addr(own)}});
    // The window has a strip as well, so the text shown proves that the active object's menu comes
    // before it.
    Object *win = OpenWin(area, WindowStrip());
    Window *w = SystemWindow(win);
    Set(win, {{KELA_Window_ActiveObject, Addr(area)}});
    ASSERT_EQ(Get(win, KELA_Window_ActiveObject), Addr(area));
    record_->pickIndex = 99;
    PopupKey(win);
    EXPECT_EQ(Shown(), "Tools\nZoom\n");
    const KEL_AreaData *a = AreaOf(area);
    EXPECT_EQ(LONG(Tag(kFlyX)), w->LeftEdge + a->mad_Left);
    EXPECT_EQ(LONG(Tag(kFlyY)), w->TopEdge + a->mad_Top + a->mad_Height - 1);
    EXPECT_EQ(Tag(kFlyXMode), 1u) << "a key call always places by both";
    EXPECT_EQ(Tag(kFlyYMode), 1u);
    EXPECT_EQ(Tag(kFlyBehaviour), 1u);
    EXPECT_EQ(Tag(kFlyItem), kAbsent) << "only the window's strip gets the item";
}

TEST_F(WindowPopupMenusTest, NothingIsShownWithoutASystemWindowOrAStrip) {
    Object *win = Win(Area());
    SetConfig(216, 3);
    IntuiMessage m{};
    m.Class = IDCMP_MOUSEBUTTONS, m.Code = MENUDOWN;
    // The window has not been opened, so the method has to return 0 before it needs a system
    // window.
    EXPECT_EQ(Do(win, {KELM_Window_HandleRMB, Addr(&m)}), 0u);
    ASSERT_TRUE(Open(win));
    // Now there is a system window but no strip, and the area has no context menu either, so again
    // no plug-in object is made.
    RightButton(win);
    EXPECT_EQ(record_->created, 0u);
}

// ---- the platform's own menus ----

TEST_F(WindowPopupMenusTest, ThePlatformStyleFallsBackToTheScreenBarInMenuState) {
    Object *win = OpenWin(Area(), WindowStrip());
    Window *w = SystemWindow(win);
    record_->pickIndex = 99;
    // Sets the flag by hand to pretend that the window system's menus are open already. It is
    // cleared right after the call, since no real menu is there to end that state.
    w->Flags |= WFLG_MENUSTATE;
    RightButton(win);
    w->Flags &= ~WFLG_MENUSTATE;
    EXPECT_EQ(record_->runs, 1u);
    // Kind 1 and the screen's width are what style 0 asks for in
    // TheMenuStyleSetsWhereTheStripIsShown.
    EXPECT_EQ(Tag(kFlyKind), 1u);
    EXPECT_EQ(Tag(kFlyWidth), ULONG(screen_->Width));
    EXPECT_EQ(w->MenuStrip, nullptr) << "no platform menus were set";
}

TEST_F(WindowPopupMenusTest, ThePlatformStyleOpensTheWindowSystemsMenusFromTheStrip) {
    // The item's second title, ~0, follows the "-" that Item puts first and makes it a separator
    // bar. The menus cover a bar, a shortcut, a checked item and a disabled one, each looked up in
    // the window system's structures below.
    Object *strip = Strip({Menu("Project", {Item("Open", 11), Item("-", 0, {{KELA_Menuitem_Title, ~0UL}}),
                                            Item("Quit", 12, {{KELA_Menuitem_Shortcut, Addr("Q")}})}),
                           Menu("Edit", {Item("Marked", 22, {{KELA_Menuitem_Checkit, TRUE}, {KELA_Menuitem_Checked, TRUE}}),
                                         Item("Off", 23, {{KELA_Menuitem_Enabled, FALSE}})})},
                          false);
    Object *win = OpenWin(Area(), strip);
    Window *w = SystemWindow(win);
    ASSERT_EQ(ConfigOf(win, 216), 4u) << "the default style";
    // A real press is needed here, as the window system opens its menus from the input stream and
    // not from a method call. The pointer has to be over the window for it.
    tavro::driver::PointAt(w, 60, 60);
    tavro::driver::PressButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    tavro::driver::Settle();
    EXPECT_EQ(record_->created, 0u) << "no pop-up";
    EXPECT_TRUE(w->Flags & WFLG_MENUSTATE) << "the injected press opened the window system's menus";
    // With this flag set the window system would hand right presses to the window instead of
    // opening menus.
    EXPECT_FALSE(w->Flags & WFLG_RMBTRAP);
    // The menus as described: titles, items, a bar, flags and the items' objects.
    struct Menu *project = w->MenuStrip;
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(project->MenuName), "Project");
    MenuItem *open = project->FirstItem;
    ASSERT_NE(open, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(reinterpret_cast<IntuiText *>(open->ItemFill)->IText), "Open");
    // The platform item carries the toolkit's item object, which is how a pick in the platform's
    // menus can be led back to the strip. FindUData finds that object by its number, 11.
    EXPECT_EQ(GTMENUITEM_USERDATA(open), reinterpret_cast<APTR>(Do(strip, {KELM_Notify_FindUData, 11})));
    // Two steps on, because the bar between Open and Quit is an item of its own.
    MenuItem *quit = open->NextItem->NextItem;
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->Command, 'Q');
    EXPECT_TRUE(quit->Flags & COMMSEQ);
    struct Menu *edit = project->NextMenu;
    ASSERT_NE(edit, nullptr);
    MenuItem *marked = edit->FirstItem;
    EXPECT_EQ(marked->Flags & (CHECKIT | CHECKED), UWORD(CHECKIT | CHECKED));
    EXPECT_FALSE(marked->NextItem->Flags & ITEMENABLED) << "a disabled item";
    tavro::driver::ReleaseButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    EXPECT_FALSE(w->Flags & WFLG_MENUSTATE);
    // Built once: the next press uses the same menus.
    struct Menu *built = w->MenuStrip;
    tavro::driver::PressButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    tavro::driver::Settle();
    EXPECT_EQ(w->MenuStrip, built);
    tavro::driver::ReleaseButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
}

TEST_F(WindowPopupMenusTest, PressesThatNeverOpenThePlatformMenusEndInTheScreenBar) {
    Object *win = OpenWin(Area(), WindowStrip());
    // Another window is active, so the injected presses open no menus of this one.
    Window *other = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 300, WA_Top, 300, WA_Width,
                                               100, WA_Height, 60, WA_Activate, TRUE, TAG_DONE);
    ASSERT_NE(other, nullptr);
    tavro::driver::Settle();
    record_->pickIndex = 99;
    // Each call puts a press into the input stream and hopes for the platform's menus. As they
    // never open here, the window counts the attempts: 1 to 11 are tried, and the twelfth gives up
    // and uses the plug-in.
    for (int k = 0; k < 11; k++) RightButton(win);
    EXPECT_EQ(record_->created, 0u) << "eleven presses put into the input stream";
    RightButton(win);
    EXPECT_EQ(record_->created, 1u) << "the twelfth shows the bar along the screen";
    EXPECT_EQ(Tag(kFlyWidth), ULONG(screen_->Width));
    // A menu pick starts the count again.
    Send(win, IDCMP_MENUPICK, MENUNULL);
    // This is the first attempt of a new count, so it goes into the input stream again and created
    // stays at 1. Without the restart it would have shown a second bar.
    RightButton(win);
    EXPECT_EQ(record_->created, 1u);
    // The injected presses have to be worked off while the other window is still active; once it
    // is closed they could reach this one.
    tavro::driver::Settle();
    IIntuition->CloseWindow(other);
}

// ---- the embedded menu bar ----

TEST_F(WindowPopupMenusTest, TheEmbeddedBarFollowsTheMenuPosition) {
    Object *strip = WindowStrip();
    Object *contents = Area();
    Object *win = OpenWin(contents, strip);
    Object *root = RootOf(contents);
    // Item 212 at 1 puts a separator between the bar and the contents, hence three children. At 0
    // there are two.
    SetConfig(212, 1);
    struct Case {
        ULONG position;
        bool horizontalBar;
        int barAt, separatorAt; // indexes among the root's three children
    };
    for (const Case &c : {Case{1, true, 0, 1}, Case{2, true, 2, 1}, Case{3, false, 0, 1}, Case{4, false, 2, 1}}) {
        SCOPED_TRACE(c.position);
        // The window is open and keeps its strip, so each change replaces the bar of the position
        // before. A bar or separator left behind would make the count of children more than three.
        Set(win, {{KELA_Window_Menustrip, c.position}});
        const std::vector<Object *> children = Children(root);
        ASSERT_EQ(children.size(), 3u);
        Object *bar = children[c.barAt];
        // The contents are at the end opposite the bar: last for the top (1) and left (3), first
        // for the bottom (2) and right (4).
        EXPECT_EQ(children[c.position == 1 || c.position == 3 ? 2 : 0], contents);
        EXPECT_EQ(Get(bar, kMenushowStrip), Addr(strip));
        EXPECT_EQ(Get(bar, kMenushowPosition), c.position);
        EXPECT_EQ(Get(bar, kMenushowHorizontal), ULONG(c.horizontalBar));
        EXPECT_EQ(Get(bar, kMenushowUserData), 0xdf1b767au);
        EXPECT_EQ(Get(bar, kMenushowCycleChain), TRUE);
        EXPECT_EQ(Get(root, KELA_Group_Horiz), ULONG(!c.horizontalBar)) << "the root runs across the bar";
        EXPECT_EQ(Get(win, KELA_Window_Menustrip), c.position);
    }
    // The setting is read when the bar is built, so the position is changed as well, from 4 to 1,
    // to get a new bar.
    SetConfig(212, 0);
    Set(win, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(root).size(), 2u) << "no separator with item 212 at 0";
    // Position 0 takes the bar out and leaves the contents as the only child, as before the first
    // bar.
    Set(win, {{KELA_Window_Menustrip, 0}});
    EXPECT_EQ(Children(root), std::vector<Object *>{contents});
}

TEST_F(WindowPopupMenusTest, AnOpeningWindowTakesTheBarsPlaceFromTheSettings) {
    Object *contents = Area();
    Object *win = Win(contents, {{KELA_Window_MenustripObject, Addr(WindowStrip())}});
    // Has to come before the window opens: here the position is taken from item 217 at opening, as
    // nothing sets KELA_Window_Menustrip.
    SetConfig(217, 3);
    ASSERT_TRUE(Open(win));
    const std::vector<Object *> children = Children(RootOf(contents));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(Get(children[0], kMenushowPosition), 3u);
    EXPECT_EQ(children[1], contents);
    // Closed and opened again at the same place: one bar, not two.
    Set(win, {{KELA_Window_Open, FALSE}});
    ASSERT_TRUE(Open(win));
    EXPECT_EQ(Children(RootOf(contents)).size(), 2u);
}

TEST_F(WindowPopupMenusTest, NoEmbeddedBarWhereItIsNotAllowed) {
    Object *plain = Area(), *free = Area(), *stripless = Area();
    // In each of the three windows one condition fails while the others hold, apart from the last,
    // which has no strip. The single child left is the contents.
    Object *borderless = OpenWin(plain, WindowStrip(), {{KELA_Window_Borderless, TRUE}});
    Set(borderless, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(RootOf(plain)).size(), 1u) << "a borderless window that is no backdrop";
    Object *refused = OpenWin(free, WindowStrip(), {{KELA_Window_AllowMenuBar, FALSE}});
    Set(refused, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(RootOf(free)).size(), 1u);
    Object *none = OpenWin(stripless, nullptr);
    Set(none, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(RootOf(stripless)).size(), 1u) << "no strip, no bar";
}

// ---- the border pop-up menu ----

TEST_F(WindowPopupMenusTest, TheBorderMenuOffersWhatTheWindowHas) {
    SetConfig(117, 1);
    SetConfig(119, 1);
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    Set(win, {{KELA_Window_Menustrip, 2}});
    Do(win, {KELM_Window_HandleWinborderMenu});
    // Which public screens exist depends on the system the test runs on, so this part of the
    // expected text is read from the live list, in its order and without the unnamed ones.
    std::string screens;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (n->ln_Name && n->ln_Name[0]) screens += std::string("  ") + n->ln_Name + "\n";
        // The list stays locked only while the names are copied. The menu needs the same list, and
        // screens cannot come or go while it is held.
        IIntuition->UnlockPubScreenList();
    }
    EXPECT_EQ(Shown(), "Iconify\nSnapshot\nUnsnapshot\n-\nEmbedded menus:\n  Off [ ]\n  -\n  Top border [ ]\n"
                       "  Bottom border [x]\n  Left border [ ]\n  Right border [ ]\n-\nJump to screen:\n  Next\n  -\n" +
                           screens + "  -\n  Database:\n    Quarn\n-\nKEL settings...\nAbout KEL...\n")
        << "a fresh system stores the desktop screen's description";
    EXPECT_EQ(record_->disposed, 1u);
    // The menu leaves the shared screen service and its descriptions alone; without
    // descriptions it says so.
    Object *space = New("Screenspace.kel", {});
    ASSERT_NE(space, nullptr);
    // A copy of the service's default description, so that the name can be changed without
    // touching the one the service holds.
    KEL_PubScreenDesc studio = *reinterpret_cast<const KEL_PubScreenDesc *>(Do(space, {KELM_Screenspace_Default}));
    strcpy(studio.psd_Name, "Studio");
    studio.psd_LikeDesktop = 0;
    const ULONG studioID = Do(space, {KELM_Screenspace_AddScreen, Addr(&studio)});
    ASSERT_NE(studioID, 0u);
    // Run twice because the menu makes use of the same service: had the first run removed or freed
    // the descriptions, the second would no longer list them.
    for (int run = 0; run < 2; run++) {
        Do(win, {KELM_Window_HandleWinborderMenu});
        EXPECT_NE(Shown().find("  Database:\n    Quarn\n    Studio\n"), std::string::npos) << "run " << run;
    }
    // Remove answers the ID it removed. With the entries 1 and studioID both gone no description
    // is left, and the menu shows a single placeholder entry with a flag set, printed as {20}.
    EXPECT_EQ(Do(space, {KELM_Dataspace_Remove, 1}), 1u);
    EXPECT_EQ(Do(space, {KELM_Dataspace_Remove, studioID}), studioID);
    Do(win, {KELM_Window_HandleWinborderMenu});
    EXPECT_NE(Shown().find("  Database:\n    No screens stored {20}\n"), std::string::npos);
    // A window without strip, ID or buttons: little to offer.
    Object *bare = OpenWin(Area(), nullptr,
                           {{KELA_Window_BorderButton1, FALSE}, {KELA_Window_BorderButton2, FALSE},
                            {KELA_Window_BorderButton8, FALSE}, {KELA_Window_BorderMenuAbout, FALSE}});
    Do(bare, {KELM_Window_HandleWinborderMenu});
    EXPECT_EQ(Shown(), "");
    Set(bare, {{KELA_Window_BorderMenuAbout, TRUE}});
    Do(bare, {KELM_Window_HandleWinborderMenu});
    EXPECT_EQ(Shown(), "About KEL...\n") << "no snapshot entries without a window ID";
}

TEST_F(WindowPopupMenusTest, TheBorderMenuKeepsItsOwnCopiesOfTheToolkitsTexts) {
    Library *base = IExec->OpenLibrary(KELLOCALENAME, KELLOCALE_VERSION);
    ASSERT_NE(base, nullptr);
    auto *locale = reinterpret_cast<KELLocaleIFace *>(IExec->GetInterface(base, "main", 1, nullptr));
    ASSERT_NE(locale, nullptr);
    // The test keeps the library open itself, so this pointer stays valid and can be compared with
    // the label the menu passed on. Equal pointers would mean the menu hands out the library's
    // text and not a copy.
    CONST_STRPTR iconify = locale->KELL_GetString(588);
    Object *win = OpenWin(Area(), nullptr);
    Do(win, {KELM_Window_HandleWinborderMenu});
    EXPECT_EQ(Shown().substr(0, 8), "Iconify\n");
    // The menu closes the library before it is shown: texts of the library would go with it.
    EXPECT_NE(record_->firstLabel, Addr(iconify));
    IExec->DropInterface(reinterpret_cast<Interface *>(locale));
    IExec->CloseLibrary(base);
}

TEST_F(WindowPopupMenusTest, BorderMenuChoicesAct) {
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    // Entries: Iconify, Snapshot, Unsnapshot, bar, Embedded menus, bar, Jump to screen,
    // bar, KEL settings..., About KEL...
    struct Case {
        ULONG index, sub;
        ULONG method;
    };
    for (const Case &c : {Case{0, 0, KELM_Window_ActionIconify}, Case{8, 0, KELM_Application_OpenConfigWindow},
                          Case{9, 0, KELM_Application_AboutKEL}, Case{6, 3, KELM_Application_SetConfigItem}}) {
        SCOPED_TRACE(c.index * 10 + c.sub);
        // The indexes count the bars too. Case {6, 3} is in Jump to screen, where 1 is Next, 2 a
        // bar and 3 the first named screen, so it sets a configuration item.
        record_->pickIndex = c.index, record_->pickSub = c.sub;
        Do(win, {KELM_Window_HandleWinborderMenu});
        // Taking the push off the queue also keeps the action from being carried out, so the
        // window is not iconified and no settings window opens in the middle of the test.
        EXPECT_TRUE(Unpush(c.method));
    }
    // The embedded bar's border, set through the queue.
    for (auto [sub, position] : {std::pair<ULONG, ULONG>{4, 2}, {6, 4}, {1, 0}}) {
        SCOPED_TRACE(sub);
        // In the Embedded menus list Off is 1, a bar is 2, and top, bottom, left and right are 3
        // to 6. So 4 gives position 2, 6 gives position 4 and 1 gives position 0.
        record_->pickIndex = 4, record_->pickSub = sub;
        Do(win, {KELM_Window_HandleWinborderMenu});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Get(win, KELA_Window_Menustrip), position);
    }
    // A bar chosen does nothing.
    record_->pickIndex = 3, record_->pickSub = 0;
    Do(win, {KELM_Window_HandleWinborderMenu});
    // Four cases, three positions and this bar make eight. The count shows that the menu did run
    // for the bar and that the pick was simply ignored.
    EXPECT_EQ(record_->runs, 8u);
}

// ---- the next public screen ----

TEST_F(WindowPopupMenusTest, JumpingMovesToTheNextNamedPublicScreenAndWrapsRound) {
    for (const char *name : {"JUMPA", "JUMPB"}) {
        Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 4, SA_Type,
                                               PUBLICSCREEN, SA_PubName, Addr(name), TAG_END);
        ASSERT_NE(s, nullptr);
        // A public screen opens in private state; clearing that lets windows be opened on it by
        // others.
        IIntuition->PubScreenStatus(s, 0);
        publicScreens_.push_back(s);
    }
    std::vector<std::string> names;
    std::vector<Screen *> screens;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (n->ln_Name && n->ln_Name[0]) {
                names.push_back(n->ln_Name);
                screens.push_back(reinterpret_cast<PubScreenNode *>(n)->psn_Screen);
            }
        IIntuition->UnlockPubScreenList();
    }
    ASSERT_GE(names.size(), 2u);
    // Opens a window on the given screen, picks Next in its border menu and returns the name that
    // the jump leaves in item 36. Each call uses a window of its own, so the starting screen is
    // certain.
    auto jumpFrom = [&](Screen *on) {
        Object *win = Win(Area(), {{KELA_Window_Screen, Addr(on)}}, false);
        EXPECT_TRUE(Open(win));
        SetConfig(36, Addr(""));
        // The border menu's "Next" entry.
        record_->pickIndex = 2, record_->pickSub = 1; // after Iconify and a bar
        Do(win, {KELM_Window_HandleWinborderMenu});
        // Copied into a string at once, as the setting's text is not the test's own and the window
        // is about to go.
        std::string chosen = reinterpret_cast<const char *>(ConfigOf(win, 36));
        // Close, remove from the application, then dispose. Left in the application, the window
        // would be disposed a second time with it in TearDown, and left open it would keep its
        // screen from closing.
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
        return chosen;
    };
    EXPECT_EQ(jumpFrom(screen_), names[0]) << "from a screen not in the list: the first";
    for (size_t k = 0; k < screens.size(); k++) {
        SCOPED_TRACE(names[k]);
        // A node may have no open screen, and then there is nothing to start from. Its name still
        // counts as a target, so the index is not shifted.
        if (!screens[k]) continue;
        // The remainder makes the last name lead to the first: with three names, k = 2 gives (2 +
        // 1) % 3 = 0.
        EXPECT_EQ(jumpFrom(screens[k]), names[(k + 1) % names.size()]);
    }
}

// ---- the border buttons ----

TEST_F(WindowPopupMenusTest, TheBorderButtonsActAsTheirSymbolsSay) {
    // Turns on the buttons in the settings, before the window opens and builds its border. The
    // count of five below depends on it.
    for (ULONG item : {19, 117, 118, 119, 120}) SetConfig(item, 1);
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    Window *w = SystemWindow(win);
    // The buttons are the gadgets drawn by the border image class, right to left.
    std::vector<Gadget *> buttons;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        auto *image = static_cast<Object *>(g->GadgetRender);
        // Leaves out the system's own gadgets, such as close and depth, and custom gadgets without
        // an image, such as ones drawn by their class alone.
        if (image && (g->GadgetType & GTYP_GTYPEMASK) == GTYP_CUSTOMGADGET && !(g->GadgetType & GTYP_SYSGADGET))
            buttons.push_back(g);
    }
    ASSERT_EQ(buttons.size(), 5u);
    // Sends the message the window system would send on release, with the gadget as its address.
    // No pointer is moved and nothing is really pressed.
    auto click = [&](Gadget *g) {
        IntuiMessage m = Message(win, IDCMP_GADGETUP);
        m.IAddress = g;
        Send(win, &m);
    };
    click(buttons[0]);
    EXPECT_TRUE(Unpush(KELM_Window_ActionIconify)) << "button 0 is the iconify button";
    // Checks that the click queued no other button's action. The iconify push was taken off the
    // queue just before, so the later checks start clean.
    EXPECT_FALSE(Unpush(KELM_Application_OpenConfigWindow));
    click(buttons[3]);
    EXPECT_TRUE(Unpush(KELM_Application_OpenConfigWindow)) << "button 3 is the settings button";
    EXPECT_FALSE(Unpush(KELM_Window_ActionIconify));
    // Button 1 moves to the next public screen: from the test's own screen, the first.
    SetConfig(36, Addr(""));
    click(buttons[1]);
    std::string first;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ && first.empty(); n = n->ln_Succ)
            if (n->ln_Name) first = n->ln_Name;
        IIntuition->UnlockPubScreenList();
    }
    EXPECT_EQ(reinterpret_cast<const char *>(ConfigOf(win, 36)), first);
    // The pop-up button opens the border menu below itself.
    *record_ = FlyDoubleRecord{};
    record_->pickIndex = 99;
    click(buttons[4]);
    EXPECT_EQ(record_->runs, 1u);
    // The button's LeftEdge counts from the window's right edge and is negative: in a window 400
    // wide, -50 gives 400 - 50 - 1 = 349 from the window's left.
    EXPECT_EQ(LONG(Tag(kFlyX)), w->LeftEdge + w->Width + buttons[4]->LeftEdge - 1);
    EXPECT_EQ(LONG(Tag(kFlyY)), w->TopEdge + w->BorderTop + buttons[4]->TopEdge);
    // Works off what the clicks left in the queue while the window still exists.
    RunLoopUntilIdle(app_);
}

} // namespace
