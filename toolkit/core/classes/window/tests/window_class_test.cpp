// Window.kel: creation and its failures, opening and closing through KELA_Window_Open,
// the active object and its cycle chain moves, the pointer object, the close timer, the
// size limits, sizes and positions the window opens with, and re-fitting an open window.
#include "window_fixture.h"
#include <task_harness.h>
#include <graphics/displayinfo.h>
#include <algorithm>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

class WindowClassTest : public WindowTest {
protected:
    // Notifications on the attribute of the object reach a recorder as test methods
    // carrying the mark.
    void Watch(Object *o, ULONG attr, ULONG mark) {
        if (!watcher_) watcher_ = Loose();
        Notify(o, attr, KELV_AnyValue, Addr(watcher_), {kTestMethod, mark, KELV_AnyValue});
    }
    std::vector<ULONG> Fired() { return TestArgs(); }
    Object *watcher_ = nullptr;
};

TEST_F(WindowClassTest, CreationWithoutContentsFailsAndDisposesWhatItWasHanded) {
    Object *strip = NewRecorder();
    EXPECT_EQ(New("Window.kel", {{KELA_Window_MenustripObject, Addr(strip)}}), nullptr);
    // The fixture's end-of-test count shows the menu strip went with the window.
    Object *win = Win(Area());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(Get(win, KELA_Window_Open), FALSE);
    EXPECT_EQ(Get(win, KELA_Window_Window), 0u);
    EXPECT_EQ(Get(win, KELA_Window_LeftEdge), 0u) << "geometry reads 0 while closed";
    EXPECT_EQ(Get(win, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
}

TEST_F(WindowClassTest, OpenAndCloseNotifyOnlyRealChanges) {
    Object *win = Win(Area());
    Watch(win, KELA_Window_Open, 1);
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Fired(), std::vector<ULONG>{1});
    EXPECT_EQ(Get(win, KELA_Window_LeftEdge), ULONG(w->LeftEdge));
    EXPECT_EQ(Get(win, KELA_Window_Screen), Addr(screen_));
    // A second opening brings the window to the front and activates it, silently.
    Object *other = Win(Area());
    ASSERT_TRUE(Open(other));
    ASSERT_NE(ActiveWindow(), w);
    Set(win, {{KELA_Window_Open, TRUE}});
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(ActiveWindow(), w);
    EXPECT_EQ(w->WLayer->front, nullptr) << "in front";
    EXPECT_EQ(SystemWindow(win), w) << "the same system window";
    Set(win, {{KELA_Window_Open, FALSE}});
    EXPECT_EQ(Fired(), std::vector<ULONG>{1});
    EXPECT_EQ(Get(win, KELA_Window_Open), FALSE);
    EXPECT_EQ(Get(win, KELA_Window_Screen), 0u);
    Set(win, {{KELA_Window_Open, FALSE}});
    EXPECT_TRUE(Fired().empty()) << "closing a closed window changes nothing";
}

TEST_F(WindowClassTest, AnIconifiedApplicationOpensNothing) {
    Object *win = Win(Area());
    Watch(win, KELA_Window_Open, 1);
    Set(app_, {{KELA_Application_Iconified, TRUE}});
    Set(win, {{KELA_Window_Open, TRUE}});
    EXPECT_EQ(Get(win, KELA_Window_Open), FALSE);
    EXPECT_TRUE(Fired().empty());
    Set(app_, {{KELA_Application_Iconified, FALSE}});
    EXPECT_TRUE(Open(win));
}

TEST_F(WindowClassTest, ActiveObjectMovesAlongTheChainRowsAndColumns) {
    // Two rows of three in the cycle chain: a b c / d e f.
    std::vector<Object *> o;
    for (int k = 0; k < 6; k++) o.push_back(Area({{KELA_Area_CycleChain, TRUE}}));
    Object *contents = Group({Group({o[0], o[1], o[2]}), Group({o[3], o[4], o[5]})}, false);
    Object *win = Win(contents);
    ASSERT_TRUE(Open(win));
    auto active = [&] {
        Object *a = reinterpret_cast<Object *>(Get(win, KELA_Window_ActiveObject));
        for (size_t k = 0; k < o.size(); k++)
            if (o[k] == a) return int(k);
        return a ? -2 : -1;
    };
    struct Step {
        LONG request;
        int expected;
    } steps[] = {
        {-4, 0}, {-4, 1}, {-4, 2}, {-4, 0},   // next in the row wraps to the row's first
        {-3, 2}, {-6, 5}, {-6, 2}, {-5, 5},   // previous in the row; next and previous in the column
        {-1, 0}, {-2, 5}, {-2, 4}, {0, -1},   // the whole chain; none
        {-3, 5},                              // without an active object: the previous of all
    };
    for (const Step &s : steps) {
        Set(win, {{KELA_Window_ActiveObject, ULONG(s.request)}});
        EXPECT_EQ(active(), s.expected) << "request " << s.request;
    }
    // Setting the active object again changes and notifies nothing.
    Watch(win, KELA_Window_ActiveObject, 7);
    Set(win, {{KELA_Window_ActiveObject, Addr(o[5])}});
    Calls(KELM_Area_GoActive);
    Set(win, {{KELA_Window_ActiveObject, Addr(o[5])}});
    EXPECT_TRUE(Fired().empty());
    EXPECT_TRUE(Calls(KELM_Area_GoActive).empty());
    // An object of no window is no candidate.
    Object *stranger = Area();
    loose_.push_back(stranger);
    Set(win, {{KELA_Window_ActiveObject, Addr(stranger)}});
    EXPECT_EQ(active(), -1);
    EXPECT_EQ(Reached(Calls(KELM_Area_GoInactive)), std::vector<Object *>{o[5]});
}

TEST_F(WindowClassTest, PointerObjectNotifiesTheObjectsItLeavesAndEnters) {
    Object *a = Area(), *b = Area();
    Object *win = Win(Group({a, b}));
    ASSERT_TRUE(Open(win));
    Watch(a, KELA_Window_MouseObject, 'a');
    Watch(b, KELA_Window_MouseObject, 'b');
    Watch(win, KELA_Window_MouseObject, 'w');
    Set(win, {{KELA_Window_MouseObject, Addr(a)}});
    EXPECT_EQ(Fired(), (std::vector<ULONG>{'a', 'w'}));
    Set(win, {{KELA_Window_MouseObject, Addr(b)}});
    EXPECT_EQ(Fired(), (std::vector<ULONG>{'a', 'b', 'w'}));
    Set(win, {{KELA_Window_MouseObject, Addr(b)}});
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(Get(win, KELA_Window_MouseObject), Addr(b));
}

TEST_F(WindowClassTest, CloseTimerRequestsACloseUnlessCancelledAndRestarts) {
    Object *win = Win(Area(), {{KELA_Window_CloseTimer, 400}});
    Watch(win, KELA_Window_CloseRequest, 9);
    ASSERT_TRUE(Open(win)); // the opening starts the stored delay
    WaitTicks(app_, 2);
    EXPECT_TRUE(Fired().empty()) << "too early";
    tavro::driver::Pause(500000);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Fired(), std::vector<ULONG>{9});
    // -1 starts the stored delay again; 0 cancels it.
    Set(win, {{KELA_Window_CloseTimer, ULONG(-1)}});
    EXPECT_EQ(Get(win, KELA_Window_CloseTimer), 400u);
    Set(win, {{KELA_Window_CloseTimer, 0}});
    tavro::driver::Pause(600000);
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(Fired().empty());
    Set(win, {{KELA_Window_CloseTimer, 200}});
    tavro::driver::Pause(300000);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Fired(), std::vector<ULONG>{9});
}

TEST_F(WindowClassTest, TheDesktopScreenIsTakenByName) {
    Screen *desktop = IIntuition->LockPubScreen(nullptr);
    ASSERT_NE(desktop, nullptr);
    IIntuition->UnlockPubScreen(nullptr, desktop);
    Object *win = Win(Area(), {{KELA_Window_Screen, Addr(desktop)}}, false);
    EXPECT_EQ(Get(win, KELA_Window_Screen), 0u);
    ASSERT_TRUE(Open(win));
    Screen *s = reinterpret_cast<Screen *>(Get(win, KELA_Window_Screen));
    ASSERT_NE(s, nullptr);
    Screen *quarn = IIntuition->LockPubScreen("Quarn");
    EXPECT_EQ(s, quarn);
    IIntuition->UnlockPubScreen(nullptr, quarn);
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(WindowClassTest, TheActiveObjectIsRememberedAcrossClosingAndGeometrySetsMoveAnOpenWindow) {
    Object *a = Area({{KELA_Area_CycleChain, TRUE}}), *b = Area({{KELA_Area_CycleChain, TRUE}});
    Object *win = Win(Group({a, b}), {{KELA_Window_LeftEdge, 10}, {KELA_Window_TopEdge, 30}});
    Set(win, {{KELA_Window_ActiveObject, Addr(b)}}); // while closed: only remembered
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), 0u);
    ASSERT_TRUE(Open(win));
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(b));
    Set(win, {{KELA_Window_ActiveObject, Addr(a)}});
    Set(win, {{KELA_Window_Open, FALSE}});
    ASSERT_TRUE(Open(win));
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(a));
    Window *w = SystemWindow(win);
    const WORD width = w->Width;
    Set(win, {{KELA_Window_LeftEdge, 100}, {KELA_Window_TopEdge, 50}});
    tavro::driver::Settle();
    EXPECT_EQ(w->LeftEdge, 100);
    EXPECT_EQ(w->TopEdge, 50);
    EXPECT_EQ(w->Width, width) << "what was not set stays";
}

// ---- limits, sizes and positions ----

class WindowGeometryTest : public WindowClassTest {
protected:
    // Opens a window of one test area with the given geometry and answers its system
    // window (left open; the application closes it).
    Window *OpenWith(std::vector<TagItem> tags, std::vector<TagItem> area = {}) {
        Object *win = Win(Area(area), tags);
        if (!win || !Open(win)) return nullptr;
        return SystemWindow(win);
    }
};

TEST_F(WindowGeometryTest, SymbolicSizesAndPositions) {
    Window *probe = OpenWith({{KELA_Window_Width, ULONG(-1000)}, {KELA_Window_Height, ULONG(-1000)}});
    ASSERT_NE(probe, nullptr);
    const LONG minW = probe->MinWidth, minH = probe->MinHeight, maxW = probe->MaxWidth;
    EXPECT_EQ(probe->Width, minW);
    EXPECT_EQ(probe->Height, minH);
    ASSERT_GT(maxW, 320);
    auto clampW = [&](LONG v) { return v < minW ? minW : v > maxW ? maxW : v; };
    // The visible part of the screen: its display mode's text overscan.
    DimensionInfo dims{};
    ASSERT_TRUE(IGraphics->GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS,
                                              IGraphics->GetVPModeID(&screen_->ViewPort)));
    const LONG visibleW = dims.TxtOScan.MaxX + 1;
    struct Case {
        const char *what;
        LONG left, top, width, height;
        LONG expectLeft, expectTop, expectWidth, expectHeight; // -9999: not checked
    } cases[] = {
        {"width from height in the minimum's proportion", 0, 0, -1000, minH + 10, 0, 0, (minH + 10) * minW / minH,
         minH + 10},
        {"-50: half way from minimum to maximum", 0, 0, -50, -1001, 0, 0, minW + (maxW - minW) / 2, -9999},
        {"-150: half the visible width", 0, 0, -150, -1001, 0, 0, clampW(visibleW / 2), -9999},
        {"-200: the whole visible width", 0, 0, -200, -1001, 0, 0, clampW(visibleW), -9999},
        {"-250: half the screen width", 0, 0, -250, -1001, 0, 0, clampW(320), -9999},
        {"-400: 400 pixels, limited", 0, 0, -400, -1001, 0, 0, clampW(400), -9999},
        {"left -1 centres in the visible part", -1, 5, 200, -1001, (visibleW - 200) / 2, 5, 200, -9999},
        {"left -1010 ends 10 pixels from the right", -1010, 5, 200, -1001, 640 - 200 - 10, 5, 200, -9999},
        {"top -3 just below the screen title", 5, -3, 200, -1001, 5, screen_->BarHeight + 1, 200, -9999},
        {"top -1005 ends 5 pixels from the bottom", 5, -1005, 200, 100, 5, 480 - 100 - 5, 200, 100},
    };
    for (const Case &c : cases) {
        Window *w = OpenWith({{KELA_Window_LeftEdge, ULONG(c.left)},
                              {KELA_Window_TopEdge, ULONG(c.top)},
                              {KELA_Window_Width, ULONG(c.width)},
                              {KELA_Window_Height, ULONG(c.height)}});
        ASSERT_NE(w, nullptr) << c.what;
        if (c.expectWidth != -9999) {
            EXPECT_EQ(w->Width, c.expectWidth) << c.what;
        }
        if (c.expectHeight != -9999) {
            EXPECT_EQ(w->Height, c.expectHeight) << c.what;
        }
        EXPECT_EQ(w->LeftEdge, c.expectLeft) << c.what;
        EXPECT_EQ(w->TopEdge, c.expectTop) << c.what;
    }
    tavro::driver::MovePointer(300, 200);
    Window *under = OpenWith({{KELA_Window_LeftEdge, ULONG(-2)}, {KELA_Window_TopEdge, ULONG(-2)},
                              {KELA_Window_Width, 100}, {KELA_Window_Height, 80}});
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->LeftEdge, screen_->MouseX - 50);
    EXPECT_EQ(under->TopEdge, screen_->MouseY - 40);
}

TEST_F(WindowGeometryTest, LimitsMakeRoomForBordersTitleAndSizeGadgetOnlyWhenNeeded) {
    const std::vector<TagItem> fixed = {{kAreaMaxWidth, 40}, {kAreaMaxHeight, 20}};
    Window *rigid = OpenWith({}, fixed);
    Window *sizable = OpenWith({});
    Window *clear = OpenWith({{KELA_Window_Transparency, 128}}, fixed);
    ASSERT_TRUE(rigid && sizable && clear);
    // The contents: the area and the window frame's spacing of 3 on every side.
    const LONG contentsW = 40 + 6, contentsH = 20 + 6;
    EXPECT_FALSE(rigid->Flags & WFLG_SIZEGADGET);
    EXPECT_EQ(rigid->MinWidth, rigid->MaxWidth);
    EXPECT_EQ(rigid->MinWidth, contentsW + screen_->WBorLeft + screen_->WBorRight);
    const LONG titled = screen_->WBorTop + screen_->Font->ta_YSize + 1;
    EXPECT_EQ(rigid->MinHeight, contentsH + titled + screen_->WBorBottom);
    EXPECT_TRUE(sizable->Flags & WFLG_SIZEGADGET);
    EXPECT_GT(sizable->MinHeight, rigid->MinHeight) << "room for the size gadget in the bottom border";
    EXPECT_EQ(sizable->MinWidth, rigid->MinWidth);
    EXPECT_EQ(clear->Width, contentsW) << "a transparent window has no borders";
    EXPECT_EQ(clear->Height, contentsH);
    EXPECT_TRUE(clear->Flags & WFLG_BORDERLESS);
    EXPECT_FALSE(clear->Flags & (WFLG_DRAGBAR | WFLG_CLOSEGADGET | WFLG_DEPTHGADGET | WFLG_SIZEGADGET));
    EXPECT_EQ(clear->Title, nullptr);
}

TEST_F(WindowGeometryTest, RecalcLaysOutAtOnceOrAfterTheNewSizeArrives) {
    Object *area = Area();
    Object *win = Win(area, {{KELA_Window_Width, ULONG(-1000)}, {KELA_Window_Height, ULONG(-1000)}});
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    const LONG width = w->Width;
    // Larger limits that still allow the current size: laid out in place.
    Do(win, {KELM_Window_Recalc});
    EXPECT_EQ(w->Width, width);
    EXPECT_EQ(AreaOf(area)->mad_Width, 40 + 6);
    // A minimum above the current size: the window grows, the layout waits for NEWSIZE.
    Set(area, {{kAreaMinWidth, 120}});
    Do(win, {KELM_Window_Recalc});
    EXPECT_GT(w->Width, width);
    EXPECT_EQ(AreaOf(area)->mad_Width, 40 + 6) << "not laid out before the window system reports the size";
    EXPECT_EQ(Send(win, IDCMP_NEWSIZE), 1u);
    EXPECT_EQ(AreaOf(area)->mad_Width, w->Width - w->BorderLeft - w->BorderRight);
    EXPECT_EQ(AreaOf(area)->mad_MinMax.MinWidth, 120 + 6);
    EXPECT_EQ(Do(win, {KELM_Window_CalcMinMax, Addr(area)}), 1u);
}

} // namespace

namespace {

// Runs the job handed in its first word.
ULONG RunJob(ULONG job) {
    (*reinterpret_cast<std::function<void()> *>(job))();
    return 0;
}

// A program run after "Stack 4000000" with a window of 1,000 groups one inside the other:
// its application, made on a task of that stack, opens the window, serves it, closes it
// and goes with everything. The layout follows the tree level by level, so the stack the
// task used is measured too: the unused part is marked first and found unmarked after.
TEST_F(WindowClassTest, AThousandDeepGroupTreeOpensAndClosesOnAFourMillionByteStack) {
    constexpr ULONG kStack = 4000000;
    constexpr UBYTE kMark = 0xa5;
    bool opened = false, drawn = false;
    size_t used = 0, room = 0;
    std::function<void()> job = [&] {
        Task *self = IExec->FindTask(nullptr);
        auto *lower = static_cast<UBYTE *>(self->tc_SPLower) + 16384; // clear of any guard
        volatile UBYTE here = 0;
        const uintptr_t top = reinterpret_cast<uintptr_t>(&here);
        room = top - 16384 - reinterpret_cast<uintptr_t>(lower);
        std::memset(lower, kMark, room);
        Object *app = New("Application.kel", {{KELA_Application_Base, Addr("DeepTree")}});
        ASSERT_NE(app, nullptr);
        Object *inner = Area();
        Object *tree = inner;
        for (int level = 0; level < 1000 && tree; level++) tree = Group({tree}, level % 2);
        ASSERT_NE(tree, nullptr);
        Object *win = New("Window.kel", {{KELA_Window_RootObject, Addr(tree)}, {KELA_Window_Screen, Addr(screen_)}});
        ASSERT_NE(win, nullptr);
        Do(app, {OM_ADDMEMBER, Addr(win)});
        opened = Open(win);
        RunLoopUntilIdle(app);
        const KEL_AreaData *a = KEL_AREADATA(inner);
        drawn = a->mad_Width > 0 && a->mad_Height > 0 &&
                std::any_of(Areas().calls.begin(), Areas().calls.end(),
                            [&](const AreaCall &c) { return c.obj == inner && c.method == KELM_Area_Draw; });
        Set(win, {{KELA_Window_Open, FALSE}});
        Dispose(app);
        size_t untouched = 0;
        while (untouched < room && lower[untouched] == kMark) untouched++;
        used = top - reinterpret_cast<uintptr_t>(lower) - untouched;
    };
    {
        tavro::testing::TaskGroup group;
        group.Spawn("Stack 4000000", 0, reinterpret_cast<APTR>(&RunJob), {tavro::testing::Arg(&job)}, kStack);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(drawn) << "the innermost object laid out and drawn";
    ASSERT_GT(room, kStack / 2) << "the task's stack";
    EXPECT_LT(used, size_t(kStack)) << "bytes of stack the window took";
    std::printf("a 1000-deep group tree took %zu bytes of stack (%zu a level)\n", used, used / 1000);
}

// However a window leaves its application (the platform's remove member or the toolkit's
// own, its own disposal, or the application's), and whichever of the two goes first,
// nothing is left referring to the one that went: freed blocks are poisoned, so a read
// through a stale pointer faults. Each case runs on a task of its own, where a fault ends
// only that task.
TEST_F(WindowClassTest, AWindowLeavesItsApplicationWithoutAPointerToWhatWent) {
    enum How { kRemMember, kFamilyRemMember, kDisposeWindowAsMember, kDisposeApplication };
    struct Case {
        const char *name;
        How how;
        bool openedAndClosed;
        bool applicationFirst; // the application goes before the removed window
    } cases[] = {
        {"never opened, removed", kRemMember, false, false},
        {"never opened, removed with the toolkit's method", kFamilyRemMember, false, false},
        {"never opened, disposed while a member", kDisposeWindowAsMember, false, false},
        {"never opened, disposed with its application", kDisposeApplication, false, false},
        {"opened and closed, removed", kRemMember, true, false},
        {"opened and closed, removed with the toolkit's method", kFamilyRemMember, true, false},
        {"opened and closed, disposed with its application", kDisposeApplication, true, false},
        {"never opened, removed, the application going first", kRemMember, false, true},
        {"opened and closed, removed, the application going first", kFamilyRemMember, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool finished = false;
        std::function<void()> job = [&] {
            Object *app = New("Application.kel", {{KELA_Application_Base, Addr("Leaving")}});
            ASSERT_NE(app, nullptr);
            // The close timer leaves a method pushed for the window in the application's queue.
            Object *win = New("Window.kel", {{KELA_Window_RootObject, Addr(Group({Area(), Area()}))},
                                             {KELA_Window_Screen, Addr(screen_)},
                                             {KELA_Window_CloseTimer, 60000}});
            ASSERT_NE(win, nullptr);
            EXPECT_EQ(Do(app, {OM_ADDMEMBER, Addr(win)}), 1u);
            if (c.openedAndClosed) {
                ASSERT_TRUE(Open(win));
                RunLoopUntilIdle(app);
                Set(win, {{KELA_Window_Open, FALSE}});
            }
            auto *windows = reinterpret_cast<MinList *>(Get(app, KELA_Application_WindowList));
            switch (c.how) {
            case kRemMember:
            case kFamilyRemMember:
                EXPECT_EQ(Do(app, {c.how == kRemMember ? ULONG(OM_REMMEMBER) : KELM_Family_RemMember, Addr(win)}), 1u);
                EXPECT_EQ(windows->mlh_TailPred, reinterpret_cast<MinNode *>(windows)) << "the list is empty";
                EXPECT_EQ(Get(win, KELA_Window_ApplicationObject), 0u);
                EXPECT_EQ(Do(app, {OM_REMMEMBER, Addr(win)}), 0u) << "a window that left is no member";
                if (c.applicationFirst) {
                    Dispose(app);
                    Set(win, {{KELA_Window_Open, TRUE}});
                    EXPECT_EQ(Get(win, KELA_Window_Open), FALSE) << "a window of no application stays closed";
                    Dispose(win);
                    finished = true;
                    return;
                }
                Dispose(win);
                break;
            case kDisposeWindowAsMember:
                Dispose(win);
                EXPECT_EQ(windows->mlh_TailPred, reinterpret_cast<MinNode *>(windows)) << "the list is empty";
                break;
            case kDisposeApplication: break;
            }
            // The application serves its queue and goes, walking its list once more.
            tavro::driver::Pause(70000000);
            RunLoopUntilIdle(app);
            Do(app, {KELM_Application_CheckRefresh});
            Dispose(app);
            finished = true;
        };
        {
            tavro::testing::TaskGroup group;
            group.Spawn("Leaving", 0, reinterpret_cast<APTR>(&RunJob), {tavro::testing::Arg(&job)}, 262144);
        }
        EXPECT_TRUE(finished) << "the case ran to its end";
    }
}

} // namespace
