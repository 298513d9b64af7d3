// What the core hands the pop-up menu and menu bar plug-ins where the real ones cannot
// be played yet: the screen bar after presses that never opened the platform's menus,
// the embedded bar's binding, the whole border menu and its pop-up button. The plug-ins
// are the tests' doubles; the rest of the window's menus run on the real plug-ins.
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
constexpr ULONG kAbsent = 0xdeadbeef;
constexpr ULONG kTestID = 0x54455354;

// Context areas: test areas whose context menu answers what the test sets, that fill a
// strip they are given and record the choices they get.
struct ContextState {
    bool useOwn = true;              // ContextMenuBuild answers the Area's own way
    ULONG build = 0;                 // else this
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
ContextState gContext;

ULONG ContextAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Area_ContextMenuBuild:
        if (!gContext.useOwn) return gContext.build;
        break;
    case KELM_Area_ContextMenuAdd:
        for (Object *m : gContext.addMenus) IIntuition->IDoMethod(reinterpret_cast<Object *>(w[1]), OM_ADDMEMBER, m);
        *reinterpret_cast<LONG *>(w[4]) += gContext.moveX;
        *reinterpret_cast<LONG *>(w[5]) += gContext.moveY;
        return 0;
    case KELM_Area_ContextMenuChoice:
        gContext.choices.push_back({obj, w[1], (KEL_AREADATA(obj)->mad_Flags2 & KELADF2_KEEPCONTEXTCHOICE) != 0});
        return 0;
    }
    return PassOn(cl, obj, msg);
}

// A group that names the context menus of its members, as the settings pages do.
ULONG LabelGroupDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID == KELM_Settings_ContextLabel) {
        gContext.labelAsked.push_back(obj);
        return reinterpret_cast<ULONG>(gContext.label);
    }
    return PassOn(cl, obj, msg);
}

class WindowPopupMenusDoubleTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(PluginFile("Flymenu.kel"), "Libs/kel/Flymenu.kel");
        tavro::testing::InstallModule(PluginFile("Menushow.kel"), "Libs/kel/Menushow.kel");
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kellocale.library",
                                      "Libs/kellocale.library");
    }
    void SetUp() override {
        WindowTest::SetUp();
        gContext = ContextState();
        probe_ = New("Flymenu.kel");
        ASSERT_NE(probe_, nullptr);
        record_ = reinterpret_cast<FlyDoubleRecord *>(Get(probe_, kFlyDoubleRecordAttr));
        *record_ = FlyDoubleRecord{};
        contextClass_ = kel_->KEL_CreateCustomClass(nullptr, nullptr, areaClass_, 0,
                                                    reinterpret_cast<APTR>(ContextAreaDispatcher));
        ASSERT_NE(contextClass_, nullptr);
        labelGroupClass_ = kel_->KEL_CreateCustomClass(nullptr, "Group.kel", nullptr, 0,
                                                       reinterpret_cast<APTR>(LabelGroupDispatcher));
        ASSERT_NE(labelGroupClass_, nullptr);
    }
    void TearDown() override {
        Dispose(probe_);
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : strips_) Dispose(o);
        strips_.clear();
        if (contextClass_) kel_->KEL_DeleteCustomClass(contextClass_);
        if (labelGroupClass_) kel_->KEL_DeleteCustomClass(labelGroupClass_);
        for (Screen *s : publicScreens_) IIntuition->CloseScreen(s);
        WindowTest::TearDown();
    }

    Object *ContextArea(std::vector<TagItem> tags = {}) {
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(contextClass_->kcc_Class, nullptr, tags.data()));
    }
    static Object *Item(const char *title, ULONG udata, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Menuitem_Title, Addr(title)}, {KELA_Notify_UserData, udata}};
        tags.insert(tags.end(), more.begin(), more.end());
        return New("Menuitem.kel", tags);
    }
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
        if (keep) strips_.push_back(s);
        return s;
    }
    // The window's strip: two menus, the second item checkable.
    Object *WindowStrip() {
        return Strip({Menu("Project", {Item("Open", 11), Item("Quit", 12)}),
                      Menu("Edit", {Item("Cut", 21), Item("Marked", 22, {{KELA_Menuitem_Checkit, TRUE}})})},
                     false);
    }
    static constexpr const char *kWindowStripShown = "Project:\n  Open\n  Quit\nEdit:\n  Cut\n  Marked [ ]\n";

    // An open window with the strip and the contents.
    Object *OpenWin(Object *contents, Object *strip, std::vector<TagItem> tags = {}) {
        if (strip) tags.push_back({KELA_Window_MenustripObject, Addr(strip)});
        Object *win = Win(contents, tags);
        EXPECT_TRUE(Open(win));
        return win;
    }
    ULONG RightButton(Object *win, WORD x = 30, WORD y = 40, UWORD qualifier = 0) {
        IntuiMessage m = Message(win, IDCMP_MOUSEBUTTONS, MENUDOWN, qualifier, x, y);
        return Do(win, {KELM_Window_HandleRMB, Addr(&m)});
    }
    ULONG PopupKey(Object *win) {
        IntuiMessage m = Message(win, IDCMP_RAWKEY, 0x67);
        return Do(win, {KELM_Window_HandleRMB, Addr(&m)});
    }
    static Object *RootOf(Object *contents) { return KEL_NOTIFYDATA(contents)->nd_Parent; }
    static std::vector<Object *> Children(Object *group) {
        std::vector<Object *> out;
        for (Object *c = nullptr; (c = reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(-2), Addr(c)})));)
            out.push_back(c);
        return out;
    }
    ULONG Tag(ULONG tag) const { return FlyDoubleTagValue(*record_, tag, kAbsent); }
    std::string Shown() const { return record_->shown; }

    // Takes the queued pushes of that method off the application's queue; whether there
    // was one.
    bool Unpush(ULONG method) { return Do(app_, {KELM_Application_UnpushMethod, 0, 0, method}) != 0; }

    Object *probe_ = nullptr;
    FlyDoubleRecord *record_ = nullptr;
    KEL_CustomClass *contextClass_ = nullptr, *labelGroupClass_ = nullptr;
    std::vector<Object *> strips_;
    std::vector<Screen *> publicScreens_;
};

// ---- context menus ----

// ---- the window's strip ----

// ---- the platform's own menus ----

TEST_F(WindowPopupMenusDoubleTest, PressesThatNeverOpenThePlatformMenusEndInTheScreenBar) {
    Object *win = OpenWin(Area(), WindowStrip());
    // Another window is active, so the injected presses open no menus of this one.
    Window *other = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 300, WA_Top, 300, WA_Width,
                                               100, WA_Height, 60, WA_Activate, TRUE, TAG_DONE);
    ASSERT_NE(other, nullptr);
    tavro::driver::Settle();
    record_->pickIndex = 99;
    for (int k = 0; k < 11; k++) RightButton(win);
    EXPECT_EQ(record_->created, 0u) << "eleven presses put into the input stream";
    RightButton(win);
    EXPECT_EQ(record_->created, 1u) << "the twelfth shows the bar along the screen";
    EXPECT_EQ(Tag(kFlyWidth), ULONG(screen_->Width));
    // A menu pick starts the count again.
    Send(win, IDCMP_MENUPICK, MENUNULL);
    RightButton(win);
    EXPECT_EQ(record_->created, 1u);
    tavro::driver::Settle();
    IIntuition->CloseWindow(other);
}

// ---- the embedded menu bar ----

TEST_F(WindowPopupMenusDoubleTest, TheEmbeddedBarFollowsTheMenuPosition) {
    Object *strip = WindowStrip();
    Object *contents = Area();
    Object *win = OpenWin(contents, strip);
    Object *root = RootOf(contents);
    SetConfig(212, 1);
    struct Case {
        ULONG position;
        bool horizontalBar;
        int barAt, separatorAt; // indexes among the root's three children
    };
    for (const Case &c : {Case{1, true, 0, 1}, Case{2, true, 2, 1}, Case{3, false, 0, 1}, Case{4, false, 2, 1}}) {
        SCOPED_TRACE(c.position);
        Set(win, {{KELA_Window_Menustrip, c.position}});
        const std::vector<Object *> children = Children(root);
        ASSERT_EQ(children.size(), 3u);
        Object *bar = children[c.barAt];
        EXPECT_EQ(children[c.position == 1 || c.position == 3 ? 2 : 0], contents);
        EXPECT_EQ(Get(bar, kMenushowStrip), Addr(strip));
        EXPECT_EQ(Get(bar, kMenushowPosition), c.position);
        EXPECT_EQ(Get(bar, kMenushowHorizontal), ULONG(c.horizontalBar));
        EXPECT_EQ(Get(bar, kMenushowUserData), 0xdf1b767au);
        EXPECT_EQ(Get(bar, kMenushowCycleChain), TRUE);
        EXPECT_EQ(Get(root, KELA_Group_Horiz), ULONG(!c.horizontalBar)) << "the root runs across the bar";
        EXPECT_EQ(Get(win, KELA_Window_Menustrip), c.position);
    }
    SetConfig(212, 0);
    Set(win, {{KELA_Window_Menustrip, 1}});
    EXPECT_EQ(Children(root).size(), 2u) << "no separator with item 212 at 0";
    Set(win, {{KELA_Window_Menustrip, 0}});
    EXPECT_EQ(Children(root), std::vector<Object *>{contents});
}

// ---- the border pop-up menu ----

TEST_F(WindowPopupMenusDoubleTest, TheBorderMenuOffersWhatTheWindowHas) {
    SetConfig(117, 1);
    SetConfig(119, 1);
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    Set(win, {{KELA_Window_Menustrip, 2}});
    Do(win, {KELM_Window_HandleWinborderMenu});
    std::string screens;
    if (List *list = IIntuition->LockPubScreenList()) {
        for (struct Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (n->ln_Name && n->ln_Name[0]) screens += std::string("  ") + n->ln_Name + "\n";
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
    KEL_PubScreenDesc studio = *reinterpret_cast<const KEL_PubScreenDesc *>(Do(space, {KELM_Screenspace_Default}));
    strcpy(studio.psd_Name, "Studio");
    studio.psd_LikeDesktop = 0;
    const ULONG studioID = Do(space, {KELM_Screenspace_AddScreen, Addr(&studio)});
    ASSERT_NE(studioID, 0u);
    for (int run = 0; run < 2; run++) {
        Do(win, {KELM_Window_HandleWinborderMenu});
        EXPECT_NE(Shown().find("  Database:\n    Quarn\n    Studio\n"), std::string::npos) << "run " << run;
    }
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

// ---- the next public screen ----

// ---- the border buttons ----

TEST_F(WindowPopupMenusDoubleTest, TheBorderButtonsActAsTheirSymbolsSay) {
    for (ULONG item : {19, 117, 118, 119, 120}) SetConfig(item, 1);
    Object *win = OpenWin(Area(), WindowStrip(), {{KELA_Window_ID, kTestID}});
    Window *w = SystemWindow(win);
    // The buttons are the gadgets drawn by the border image class, right to left.
    std::vector<Gadget *> buttons;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        auto *image = static_cast<Object *>(g->GadgetRender);
        if (image && (g->GadgetType & GTYP_GTYPEMASK) == GTYP_CUSTOMGADGET && !(g->GadgetType & GTYP_SYSGADGET))
            buttons.push_back(g);
    }
    ASSERT_EQ(buttons.size(), 5u);
    auto click = [&](Gadget *g) {
        IntuiMessage m = Message(win, IDCMP_GADGETUP);
        m.IAddress = g;
        Send(win, &m);
    };
    click(buttons[0]);
    EXPECT_TRUE(Unpush(KELM_Window_ActionIconify)) << "button 0 is the iconify button";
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
    EXPECT_EQ(LONG(Tag(kFlyX)), w->LeftEdge + w->Width + buttons[4]->LeftEdge - 1);
    EXPECT_EQ(LONG(Tag(kFlyY)), w->TopEdge + w->BorderTop + buttons[4]->TopEdge);
    RunLoopUntilIdle(app_);
}

} // namespace
