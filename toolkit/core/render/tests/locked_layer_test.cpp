// The locked-layer loop (KELP_HandleLockedStuff) and balance dragging (KELM_Group_Balance)
// on real windows: window messages are queued at the window's port as the window system
// queues them, or come through the input path.
#include "../../tests/window_fixture.h"
#include <algorithm>
#include <kel/group.h>
#include <dos/dos.h>
#include <proto/dos.h>
#include <intuition/intuition.h>
#include <task_harness.h>
#include <opened_library.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/window.h>

// Runs the modal gesture loop and the balance drag synchronously, on input prepared beforehand.
// Messages are put on the window's port first, then the gesture is started, and it returns when
// one of them, or the lack of further input, ends it. HookLog travels through the hooks as their
// data, both recording calls and steering the answers. RepliedCount() then tells how many messages
// the loop consumed, so helpers drain it after opening a window. The balance tests reuse the
// queueing and compare widths and weights before and after. The global interface pointer here is
// valid only between SetUp() and TearDown().
struct DOSIFace *IDOS = nullptr;

namespace {

// Bits for the flags argument of KELP_HandleLockedStuff(). A call with 0 runs the loop without
// asking for a lock.
constexpr ULONG kLockScreen = 0x1, kLockAllLayers = 0x4;

// What the hooks saw and how they answer.
struct HookLog {
    int startups = 0, shutdowns = 0;
    std::vector<ULONG> classes;
    // Zero makes the start-up hook refuse, and the loop then does not begin.
    ULONG startupAnswer = 1;
    // Zero lets the loop go on, a positive answer ends it with TRUE and a negative one with FALSE.
    // The default therefore never ends it, and such a test needs another reason to stop.
    std::function<LONG(const IntuiMessage *)> answer = [](const IntuiMessage *) { return 0L; };
    // Runs inside the message hook, before the answer is given. This is the place to look at state
    // that exists only during the gesture, such as window flags and lock owners. It may be left
    // empty.
    std::function<void()> during;
};

// The second argument is the object pointer handed to the loop, which Run() sets to the test's
// HookLog.
ULONG StartupHook(Hook *, APTR data, APTR) {
    auto *log = static_cast<HookLog *>(data);
    log->startups++;
    return log->startupAnswer;
}
ULONG MessageHook(Hook *, APTR data, APTR msg) {
    auto *log = static_cast<HookLog *>(data);
    auto *im = static_cast<const IntuiMessage *>(msg);
    log->classes.push_back(im->Class);
    if (log->during) log->during();
    // The signed answer passes through the unsigned return type with its bits intact, so -1
    // arrives as a negative value again.
    return ULONG(log->answer(im));
}
ULONG ShutdownHook(Hook *, APTR data, APTR) {
    static_cast<HookLog *>(data)->shutdowns++;
    return 0;
}

class LockedLayerTest : public WindowTest {
protected:
    // The library must be open before IDOS is set, and IDOS before a test body runs, as the tests
    // call DOS functions through the global.
    void SetUp() override {
        WindowTest::SetUp();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
        startup_.h_Entry = StartupHook;
        message_.h_Entry = MessageHook;
        shutdown_.h_Entry = ShutdownHook;
    }
    void TearDown() override {
        // This has to come before the interface is dropped. If the flag file stayed, it would
        // switch off the layer lock for the tests that follow. Deleting a file that does not exist
        // merely fails, so it is done after every test.
        IDOS->DeleteFile("env:kel/nolock");
        dos_.reset();
        IDOS = nullptr;
        WindowTest::TearDown();
    }
    // A window message queued at the window's port; replied to the fixture's port.
    void Queue(Window *w, ULONG cls, UWORD code = 0, UWORD qualifier = 0, WORD x = 0, WORD y = 0) {
        // Static because the messages point to it after this function has returned.
        static UBYTE previousKeys[4] = {};
        auto *m = static_cast<IntuiMessage *>(IExec->AllocVec(sizeof(IntuiMessage), MEMF_SHARED | MEMF_CLEAR));
        // Consumed messages come back to the fixture's port, which lets RepliedCount() tell them
        // from those still waiting at the window.
        m->ExecMessage.mn_ReplyPort = replies_;
        m->ExecMessage.mn_Length = sizeof(IntuiMessage);
        m->Class = cls;
        m->Code = code;
        m->Qualifier = qualifier;
        m->MouseX = x;
        m->MouseY = y;
        m->IAddress = previousKeys;
        // The port can be shared by several windows of one application, so this field is what
        // tells the loop whose message it is.
        m->IDCMPWindow = w;
        IExec->PutMsg(w->UserPort, &m->ExecMessage);
    }
    BOOL Run(Object *win, HookLog *log, ULONG flags, bool withStartup = true) {
        // The log is passed as the hooks' data and must outlive the call, which it does as a local
        // of the test.
        return kel_->KELP_HandleLockedStuff(SystemWindow(win), log, withStartup ? &startup_ : nullptr, &message_,
                                            nullptr, &shutdown_, flags, win);
    }
    Object *OpenWindow() {
        Object *win = Win(Area());
        EXPECT_TRUE(Open(win));
        // Opening causes messages of its own. They are handled here and their replies are dropped,
        // so later counts begin at zero.
        RunLoopUntilIdle(app_);
        RepliedCount();
        return win;
    }
    Hook startup_{}, message_{}, shutdown_{};
    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
};

TEST_F(LockedLayerTest, TheMessageHookEndsTheLoopAndTheWindowIsRestored) {
    Object *win = OpenWindow();
    Window *w = SystemWindow(win);
    // Saved before the loop, because the loop changes both for its own use and must put them back
    // whether it ends with TRUE or FALSE.
    const ULONG idcmp = w->IDCMPFlags, flags = w->Flags;
    struct Case {
        LONG answer;
        BOOL result;
    } cases[] = {{1, TRUE}, {-1, FALSE}};
    for (const Case &c : cases) {
        HookLog log;
        ULONG seenIDCMP = 0, seenFlags = 0;
        // The window's flags are read from within the hook; after Run() the original values are
        // back and the change would go unseen.
        log.during = [&] { seenIDCMP = w->IDCMPFlags, seenFlags = w->Flags; };
        log.answer = [&](const IntuiMessage *) { return c.answer; };
        Queue(w, IDCMP_MOUSEMOVE);
        // A second message shows that the loop stops at the first non-zero answer: it stays at the
        // port, which is why only one reply is counted.
        Queue(w, IDCMP_MOUSEMOVE);
        EXPECT_EQ(Run(win, &log, 0), c.result);
        EXPECT_EQ(log.startups, 1);
        EXPECT_EQ(log.shutdowns, 1);
        EXPECT_EQ(log.classes.size(), 1u) << "the loop ends at the first answer";
        EXPECT_EQ(seenIDCMP, 0x480438u);
        EXPECT_EQ(seenFlags & (WFLG_RMBTRAP | WFLG_REPORTMOUSE), ULONG(WFLG_RMBTRAP | WFLG_REPORTMOUSE));
        EXPECT_EQ(w->IDCMPFlags, idcmp);
        EXPECT_EQ(w->Flags & (WFLG_RMBTRAP | WFLG_REPORTMOUSE), flags & (WFLG_RMBTRAP | WFLG_REPORTMOUSE));
        EXPECT_EQ(RepliedCount(), 1);
        // The application's own loop takes the message left over, so the next case starts with an
        // empty port.
        RunLoopUntilIdle(app_);
        RepliedCount();
    }
}

TEST_F(LockedLayerTest, AnInactiveWindowEndsTheLoopWithoutTheHook) {
    Object *win = OpenWindow();
    Window *w = SystemWindow(win);
    HookLog log;
    Queue(w, IDCMP_MOUSEMOVE);
    // This message ends the loop by itself. It is not shown to the message hook, but it is taken
    // and replied to, which makes two replies, and the shutdown hook still runs.
    Queue(w, IDCMP_INACTIVEWINDOW);
    EXPECT_EQ(Run(win, &log, 0), FALSE);
    EXPECT_EQ(log.classes, std::vector<ULONG>{IDCMP_MOUSEMOVE});
    EXPECT_EQ(log.shutdowns, 1);
    EXPECT_EQ(RepliedCount(), 2);
}

TEST_F(LockedLayerTest, AFailedStartUpRunsNoOtherHook) {
    Object *win = OpenWindow();
    Window *w = SystemWindow(win);
    const ULONG idcmp = w->IDCMPFlags;
    HookLog log;
    // A refusal comes before any message is fetched. There is no shutdown call either, since that
    // hook belongs only to a gesture that has started.
    log.startupAnswer = 0;
    Queue(w, IDCMP_MOUSEMOVE);
    EXPECT_EQ(Run(win, &log, kLockAllLayers), FALSE);
    EXPECT_EQ(log.startups, 1);
    EXPECT_TRUE(log.classes.empty());
    EXPECT_EQ(log.shutdowns, 0);
    EXPECT_EQ(w->IDCMPFlags, idcmp);
    // In an Exec list the first node has a successor unless the list is empty, so this checks that
    // a message is still queued.
    EXPECT_EQ(w->UserPort->mp_MsgList.lh_Head->ln_Succ != nullptr, true) << "the message stays for the application";
}

TEST_F(LockedLayerTest, MessagesOfTheApplicationsOtherWindowsAreKeptInOrder) {
    Object *win = OpenWindow();
    Object *other = OpenWindow();
    Window *w = SystemWindow(win), *o = SystemWindow(other);
    // Only with a shared port can the loop meet messages of the other window at all.
    ASSERT_EQ(w->UserPort, o->UserPort);
    HookLog log;
    log.answer = [](const IntuiMessage *im) { return im->Class == IDCMP_MOUSEBUTTONS ? 1L : 0L; };
    // The two keys for the other window are interleaved with this window's input. The loop must
    // set them aside without showing them to the hook, and return them unreplied in the order
    // 0x20, 0x21.
    Queue(o, IDCMP_RAWKEY, 0x20);
    Queue(w, IDCMP_MOUSEMOVE);
    Queue(o, IDCMP_RAWKEY, 0x21);
    Queue(w, IDCMP_MOUSEBUTTONS, SELECTUP);
    EXPECT_EQ(Run(win, &log, 0), TRUE);
    EXPECT_EQ(log.classes, (std::vector<ULONG>{IDCMP_MOUSEMOVE, IDCMP_MOUSEBUTTONS}));
    std::vector<UWORD> left;
    while (auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(w->UserPort))) {
        EXPECT_EQ(im->IDCMPWindow, o);
        left.push_back(im->Code);
        // The test took these messages from the port itself, so it also has to reply to them.
        IExec->ReplyMsg(&im->ExecMessage);
    }
    EXPECT_EQ(left, (std::vector<UWORD>{0x20, 0x21}));
}

// Whether the screen's layers were held by the loop's task while the hook ran.
TEST_F(LockedLayerTest, AllLayersAreLockedUnlessTheFlagFileSaysNo) {
    Object *win = OpenWindow();
    Window *w = SystemWindow(win);
    Layer_Info *li = &w->WScreen->LayerInfo;
    // The case without the file has to come first, because the file made in the second pass stays
    // until TearDown().
    for (bool noLock : {false, true}) {
        if (noLock) {
            // CreateDir() returns a lock on the new directory, which must be released. It returns
            // zero if the directory exists, and that is fine here.
            if (BPTR dir = IDOS->CreateDir("env:kel")) IDOS->UnLock(dir);
            BPTR file = IDOS->Open("env:kel/nolock", MODE_NEWFILE);
            ASSERT_NE(file, 0);
            IDOS->Close(file);
        }
        HookLog log;
        // The value 1 is neither null nor a task, so a hook that never ran cannot pass for either
        // expected result.
        APTR owner = reinterpret_cast<APTR>(1), layerOwner = reinterpret_cast<APTR>(1);
        log.during = [&] { owner = li->Lock.ss_Owner, layerOwner = w->WLayer->Lock.ss_Owner; };
        log.answer = [](const IntuiMessage *) { return 1L; };
        Queue(w, IDCMP_MOUSEMOVE);
        EXPECT_EQ(Run(win, &log, kLockAllLayers), TRUE);
        Task *me = IExec->FindTask(nullptr);
        EXPECT_EQ(owner, noLock ? nullptr : me) << (noLock ? "with" : "without") << " the flag file";
        EXPECT_EQ(layerOwner, noLock ? nullptr : me);
        // The lock must be gone after the gesture in both cases, or other tasks could no longer
        // work on the screen's layers.
        EXPECT_EQ(li->Lock.ss_Owner, nullptr);
        EXPECT_EQ(RepliedCount(), 1);
    }
}

TEST_F(LockedLayerTest, BusyLayersKeepTheGestureFromStarting) {
    Object *win = OpenWindow();
    Window *w = SystemWindow(win);
    Layer_Info *li = &w->WScreen->LayerInfo;
    // Both ways of locking have to give up at once when another task holds the layers, instead of
    // waiting for it.
    for (ULONG flags : {kLockAllLayers, kLockScreen}) {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker holder(group, "layer holder", 1);
        holder.Run([&] {
            ILayers->LockLayerInfo(li);
            // The worker keeps the lock while it sleeps here. The ASSERT below confirms that it
            // has got this far before the loop is tried.
            IExec->Wait(SIGBREAKF_CTRL_F);
            ILayers->UnlockLayerInfo(li);
        });
        ASSERT_EQ(li->Lock.ss_Owner, holder.task());
        HookLog log;
        Queue(w, IDCMP_MOUSEMOVE);
        EXPECT_EQ(Run(win, &log, flags), FALSE) << "flags " << flags;
        // Unlike a refused start-up, the locks are tried before any hook, so not even the start-up
        // hook is called.
        EXPECT_EQ(log.startups, 0);
        EXPECT_TRUE(log.classes.empty());
        EXPECT_EQ(log.shutdowns, 0);
        IExec->Signal(holder.task(), SIGBREAKF_CTRL_F);
        // Lets the holder run on to its unlock before the application's loop works on the window
        // again and the worker goes out of scope.
        tavro::testing::RunReadyTasks();
        RunLoopUntilIdle(app_);
        RepliedCount();
    }
}

TEST_F(LockedLayerTest, AQuarterSecondWithoutInputEndsALockedGesture) {
    Object *win = OpenWindow();
    // The other window is the active one: it gets the ticks, this window nothing more.
    Object *other = OpenWindow();
    Window *w = SystemWindow(win);
    ASSERT_EQ(ActiveWindow(), SystemWindow(other));
    HookLog log;
    // The single message proves that the loop had started. After it nothing more arrives, so the
    // loop has to end by itself, with FALSE, a shutdown call and the layers released.
    Queue(w, IDCMP_MOUSEMOVE);
    EXPECT_EQ(Run(win, &log, kLockAllLayers), FALSE);
    EXPECT_EQ(log.classes, std::vector<ULONG>{IDCMP_MOUSEMOVE});
    EXPECT_EQ(log.shutdowns, 1);
    EXPECT_EQ(w->WScreen->LayerInfo.Lock.ss_Owner, nullptr);
    RunLoopUntilIdle(app_);
}

} // namespace

namespace {

// Bits for the flags argument of KELM_Group_Balance.
constexpr ULONG kNeighboursOnly = 0x1, kKeyboard = 0x2;

// A row of children with a balance object between the first and the rest, in an open
// window 300 pixels wide inside.
class BalanceTest : public LockedLayerTest {
protected:
    struct Row {
        Object *win, *group, *balance;
        std::vector<Object *> children; // without the balance
    };
    Object *Child(WORD weight, WORD minWidth = 40, WORD maxWidth = 400) {
        return Area({{kAreaMinWidth, ULONG(minWidth)}, {kAreaMaxWidth, ULONG(maxWidth)},
                     {KELA_Area_HorizWeight, ULONG(LONG(weight))}});
    }
    // The balance has equal minimum and maximum and weight 0, so it stays 6 pixels wide, and a
    // spacing of 0 leaves no gaps. What one side loses therefore goes to the other. The children
    // are kept in layout order without the balance, so index 0 is the leftmost.
    Row Open(std::vector<Object *> left, std::vector<Object *> right) {
        Row r{};
        r.balance = Area({{kAreaMinWidth, 6}, {kAreaMaxWidth, 6}, {KELA_Area_HorizWeight, 0}, {kAreaPen, 1}});
        std::vector<Object *> all = left;
        all.push_back(r.balance);
        all.insert(all.end(), right.begin(), right.end());
        r.children = left;
        r.children.insert(r.children.end(), right.begin(), right.end());
        r.group = Group(all, true, {{KELA_Group_Spacing, 0}});
        r.win = Win(r.group, {{KELA_Window_Width, 300}});
        // Qualified because the Open() of this class hides the inherited one.
        EXPECT_TRUE(WindowTest::Open(r.win));
        RunLoopUntilIdle(app_);
        RepliedCount();
        return r;
    }
    static std::vector<LONG> Widths(const Row &r) {
        std::vector<LONG> out;
        for (Object *c : r.children) out.push_back(AreaOf(c)->mad_Width);
        return out;
    }
    static std::vector<LONG> Weights(const Row &r) {
        std::vector<LONG> out;
        for (Object *c : r.children) out.push_back(AreaOf(c)->mad_HorizWeight);
        return out;
    }
    ULONG Balance(const Row &r, ULONG flags, LONG dx = 0) {
        // The gesture starts 2 pixels inside the balance. The position is passed twice, once as
        // the starting point and once as the present pointer, which dx can move away from it.
        const LONG x = AreaOf(r.balance)->mad_Left + 2, y = AreaOf(r.balance)->mad_Top + 2;
        return Do(r.group, {KELM_Group_Balance, Addr(r.balance), ULONG(x), ULONG(y), flags, ULONG(x + dx), ULONG(y)});
    }
    void Key(const Row &r, UWORD code) {
        // One key stroke makes two messages, press and release; the reply counts depend on this.
        Queue(SystemWindow(r.win), IDCMP_RAWKEY, code);
        Queue(SystemWindow(r.win), IDCMP_RAWKEY, UWORD(code | IECODE_UP_PREFIX));
    }
    void MoveTo(const Row &r, LONG dx) {
        // The position is taken from where the balance stands when the message is queued, with the
        // same 2 pixels as in Balance(). Several moves queued before a gesture are therefore
        // distances from its start and do not add up.
        Queue(SystemWindow(r.win), IDCMP_MOUSEMOVE, 0, IEQUALIFIER_LEFTBUTTON,
              WORD(AreaOf(r.balance)->mad_Left + 2 + dx), WORD(AreaOf(r.balance)->mad_Top + 2));
    }
};

TEST_F(BalanceTest, KeysMoveTheBorderAndEscapeRestoresIt) {
    Row r = Open({Child(100)}, {Child(100)});
    const std::vector<LONG> before = Widths(r);
    ASSERT_GT(before[0], 100);
    for (int k = 0; k < 3; k++) Key(r, RAWKEY_CRSRRIGHT);
    Queue(SystemWindow(r.win), IDCMP_RAWKEY, RAWKEY_RETURN);
    Balance(r, kKeyboard);
    // Each key moves the border by one pixel. On acceptance the pixel widths also become the
    // weights, so the two vectors are equal.
    EXPECT_EQ(Widths(r), (std::vector<LONG>{before[0] + 3, before[1] - 3}));
    EXPECT_EQ(Weights(r), (std::vector<LONG>{before[0] + 3, before[1] - 3}));
    EXPECT_TRUE(AreaOf(r.group)->mad_Flags & KELADF_SHOWN);

    const std::vector<LONG> accepted = Widths(r);
    for (int k = 0; k < 3; k++) Key(r, RAWKEY_CRSRLEFT);
    // Escape discards the three steps to the left. Widths and weights must return to the values
    // accepted before, not to those of the first layout.
    Queue(SystemWindow(r.win), IDCMP_RAWKEY, RAWKEY_ESC);
    Balance(r, kKeyboard);
    EXPECT_EQ(Widths(r), accepted);
    EXPECT_EQ(Weights(r), accepted);
    // Three keys of two messages and one closing key make 7 for each gesture, 14 for both.
    EXPECT_EQ(RepliedCount(), 14);
}

TEST_F(BalanceTest, TheBalanceStopsAtTheLimitsOfBothSides) {
    // The balance moves left as far as the left side can shrink and the right side grow, and
    // right as far as the left side can grow and the right side shrink (sizes A, minima B,
    // maxima C; minima 40 here). A left child of weight 1 sits at its minimum; a maximum
    // beyond the sums' cap does not limit.
    struct Case {
        // In the first case the left child sits at its minimum of 40, so a move of -50 has no room
        // and ends as 0. In the second the right child gives way until it reaches 40. In the third
        // a right child of, for instance, 150 can only grow by 50 to its maximum of 200, whatever
        // the left side could give.
        const char *name;
        LONG move;
        WORD leftWeight, leftMax, rightMax;
        LONG leftSize; // the left child's width before the move, 0 when not checked
    } cases[] = {
        {"left", -50, 1, 400, 400, 40},
        {"far right", 1000, 1, 10000, 400, 40},
        {"left, as far as the right side's maximum", -100, 100, 400, 200, 0},
    };
    for (const Case &c : cases) {
        Row r = Open({Child(c.leftWeight, 40, c.leftMax)}, {Child(100, 40, c.rightMax)});
        const std::vector<LONG> before = Widths(r);
        if (c.leftSize) {
            ASSERT_EQ(before[0], c.leftSize) << c.name;
        }
        ASSERT_LT(before[1], c.rightMax) << c.name;
        // The halfway position comes first, so the final one must replace it. Adding the two would
        // give one and a half times the distance.
        MoveTo(r, c.move / 2);
        MoveTo(r, c.move);
        Queue(SystemWindow(r.win), IDCMP_MOUSEBUTTONS, SELECTUP);
        Balance(r, 0);
        // Each direction is limited by the side that shrinks and by the side that grows, whichever
        // runs out first. The requested move is then clamped between the two limits.
        const LONG maxNeg = std::min<LONG>(before[0] - 40, c.rightMax - before[1]);
        const LONG maxPos = std::min<LONG>(c.leftMax - before[0], before[1] - 40);
        const LONG moved = std::clamp<LONG>(c.move, -maxNeg, maxPos);
        EXPECT_EQ(Widths(r), (std::vector<LONG>{before[0] + moved, before[1] - moved})) << c.name;
        // The new sizes become the weights (a gesture that moved nothing leaves them), so the
        // move is kept even where the layout would fill the room again.
        const std::vector<LONG> weights =
            moved ? std::vector<LONG>{before[0] + moved, before[1] - moved} : std::vector<LONG>{c.leftWeight, 100};
        EXPECT_EQ(Weights(r), weights) << c.name;
        // Closes the window before the next case opens its own.
        Set(r.win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(BalanceTest, ABalanceThatCannotMoveBeepsAndChangesNothing) {
    // With weight 0 on both sides neither child may change its size, so there is nothing to drag.
    Row r = Open({Child(0)}, {Child(0)});
    const std::vector<LONG> before = Widths(r);
    const unsigned long beeps = tavro::DisplayBeepCount();
    Queue(SystemWindow(r.win), IDCMP_MOUSEBUTTONS, SELECTUP);
    Balance(r, 0, 20);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1);
    EXPECT_EQ(Widths(r), before);
    EXPECT_EQ(Weights(r), (std::vector<LONG>{0, 0}));
    // The queued button release is still at the port. This shows that the method returned before
    // the locked loop fetched a message.
    EXPECT_EQ(RepliedCount(), 0) << "no loop ran";
}

TEST_F(BalanceTest, ChildrenOfWeightZeroKeepIt) {
    // The third child has weight 0. It takes no part in the move and keeps both its width and its
    // weight, since a new weight would make it share the room from then on.
    Row r = Open({Child(100)}, {Child(100), Child(0)});
    const std::vector<LONG> before = Widths(r);
    MoveTo(r, -10);
    Queue(SystemWindow(r.win), IDCMP_MOUSEBUTTONS, SELECTUP);
    Balance(r, 0);
    EXPECT_EQ(Widths(r), (std::vector<LONG>{before[0] - 10, before[1] + 10, before[2]}));
    EXPECT_EQ(Weights(r), (std::vector<LONG>{before[0] - 10, before[1] + 10, 0}));
}

TEST_F(BalanceTest, NeighboursOnlyLeavesTheOtherChildrenAlone) {
    Row r = Open({Child(100), Child(100)}, {Child(100)});
    const std::vector<LONG> before = Widths(r);
    // All on the left side may shrink: the farther one gives its pixels too.
    MoveTo(r, -80);
    Queue(SystemWindow(r.win), IDCMP_MOUSEBUTTONS, SELECTUP);
    Balance(r, 0);
    // The moved sizes become the weights; the layout shares the room by them again, which
    // with the balance's own fixed line may differ from them by a pixel.
    const std::vector<LONG> moved = Weights(r);
    EXPECT_EQ(moved[0] + moved[1], before[0] + before[1] - 80);
    EXPECT_LT(moved[0], before[0]);
    EXPECT_EQ(moved[2], before[2] + 80);

    // Read after the layout has shared the room again, because the next gesture starts from these
    // widths and not from the weights.
    const std::vector<LONG> all = Widths(r);
    MoveTo(r, 30);
    Queue(SystemWindow(r.win), IDCMP_MOUSEBUTTONS, SELECTUP);
    // Only the children next to the balance change: the middle one gains 30 and the right one
    // loses 30. The first child still gets its current width as weight, so that all weights stay
    // in the same unit.
    Balance(r, kNeighboursOnly);
    EXPECT_EQ(Weights(r), (std::vector<LONG>{all[0], all[1] + 30, all[2] - 30}));
}


// Live feedback needs input that arrives while the gesture waits: a task of lower priority
// types the keys through the input path and reads the window back between them.
TEST_F(BalanceTest, FeedbackShowsObjectsOrFrames) {
    constexpr ULONG kBalanceLookItem = 123;
    for (ULONG look : {1u, 0u}) {
        Object *left = Area({{kAreaMinWidth, 40}, {kAreaMaxWidth, 400}, {kAreaPen, 2}});
        Object *right = Area({{kAreaMinWidth, 40}, {kAreaMaxWidth, 400}, {kAreaPen, 3}});
        Row r = Open({left}, {right});
        SetConfig(kBalanceLookItem, look);
        // Typed keys go to the active window, so this one has to be active before the typist
        // starts.
        tavro::driver::ActivateWindow(SystemWindow(r.win));
        RunLoopUntilIdle(app_);
        RepliedCount();
        const KEL_AreaData *a = AreaOf(left);
        // This column lies on the balance, 2 pixels past the left child. After five steps to the
        // right the grown child covers it, if objects are drawn at their new size.
        const LONG column = a->mad_Left + a->mad_Width + 2, row = a->mad_Top;
        LONG topPen = -1, middlePen = -1;
        tavro::testing::TaskGroup group;
        // At the lower priority the typist gets to run only while the gesture waits for input.
        // What it reads from the window is thus what the gesture has drawn after the keys before.
        tavro::testing::Worker typist(group, "typist", -5);
        while (!typist.Idle()) tavro::testing::RunReadyTasks();
        typist.Run([&] {
            for (int k = 0; k < 5; k++) tavro::driver::TypeKey(RAWKEY_CRSRRIGHT);
            // Both pixels are read before return is typed, as the final layout would otherwise
            // draw the objects in either mode.
            topPen = WindowPen(r.win, column, row);
            middlePen = WindowPen(r.win, column, row + a->mad_Height / 2 + 1);
            tavro::driver::TypeKey(RAWKEY_RETURN);
        });
        const LONG before = a->mad_Width;
        // Does not return until the typist has sent the return key. The wait after it sleeps,
        // because a task of lower priority cannot finish while this one is busy.
        Balance(r, kKeyboard);
        while (!typist.Idle()) IDOS->Delay(1);
        EXPECT_EQ(a->mad_Width, before + 5) << "look " << look;
        if (look == 1) {
            EXPECT_EQ(topPen, 2) << "the objects are drawn at their new sizes";
            EXPECT_EQ(middlePen, 2);
        } else {
            // Pen 1 is the balance's own pen. In the top row it is expected from the outline,
            // while the middle row shows that the child's pen 2 has not spread over the box.
            EXPECT_EQ(topPen, 1) << "the new box's outline";
            EXPECT_NE(middlePen, 2) << "no object is drawn";
        }
        RunLoopUntilIdle(app_);
        RepliedCount();
        Set(r.win, {{KELA_Window_Open, FALSE}});
    }
}


// The Balance class itself between two children: its cursor key and its press and first
// move start the gesture through the group, and the children's widths and weights change.
TEST_F(BalanceTest, TheBalanceClassStartsTheGestureThroughItsGroup) {
    Object *left = Child(100), *right = Child(100);
    Object *bar = New("Balance.kel");
    ASSERT_NE(bar, nullptr);
    Row r{};
    r.balance = bar;
    r.children = {left, right};
    r.group = Group({left, bar, right}, true, {{KELA_Group_Spacing, 0}});
    r.win = Win(r.group, {{KELA_Window_Width, 300}});
    ASSERT_TRUE(WindowTest::Open(r.win));
    RunLoopUntilIdle(app_);
    RepliedCount();
    const KEL_AreaData *a = AreaOf(bar);
    ASSERT_EQ(a->mad_Width, 3);
    const std::vector<LONG> before = Widths(r);

    // The key's own step, three more in the gesture, then return accepts.
    for (int k = 0; k < 3; k++) Key(r, RAWKEY_CRSRRIGHT);
    Queue(SystemWindow(r.win), IDCMP_RAWKEY, RAWKEY_RETURN);
    // The key code comes without a message. The class moves the border by one pixel and starts the
    // gesture, which then takes the queued input; 1 + 3 steps give 4.
    EXPECT_EQ(Do(bar, {KELM_Area_HandleEvent, 0, 9}), 1u);
    EXPECT_EQ(Widths(r), (std::vector<LONG>{before[0] + 4, before[1] - 4}));
    EXPECT_EQ(Weights(r), Widths(r));

    // Pressed and moved 5 pixels left, the drag follows the pointer to 10 until the release.
    const std::vector<LONG> keyed = Widths(r);
    // Taken before the drag, because the bar's left edge moves with it. The press and the moves
    // must refer to the same starting point.
    const WORD x = WORD(a->mad_Left + 1), y = WORD(a->mad_Top + 2);
    IntuiMessage press{}, move{};
    press.Class = IDCMP_MOUSEBUTTONS, press.Code = SELECTDOWN, press.MouseX = x, press.MouseY = y;
    move.Class = IDCMP_MOUSEMOVE, move.MouseX = WORD(x - 5), move.MouseY = y;
    // The press alone only prepares the drag. The gesture begins with the move passed below, so
    // its further input is queued in between.
    EXPECT_EQ(Do(bar, {KELM_Area_HandleEvent, Addr(&press), ULONG(-1)}), 0u);
    Queue(SystemWindow(r.win), IDCMP_MOUSEMOVE, 0, IEQUALIFIER_LEFTBUTTON, WORD(x - 10), y);
    Queue(SystemWindow(r.win), IDCMP_MOUSEBUTTONS, SELECTUP, 0, WORD(x - 10), y);
    Do(bar, {KELM_Area_HandleEvent, Addr(&move), ULONG(-1)});
    // Both moves are measured from the press, so the result is 10 pixels and not 5 + 10.
    EXPECT_EQ(Widths(r), (std::vector<LONG>{keyed[0] - 10, keyed[1] + 10}));
    EXPECT_EQ(Weights(r), Widths(r));
}

TEST_F(BalanceTest, NoObjectStaysActiveDuringTheGesture) {
    Row r = Open({Child(100)}, {Child(100)});
    Set(r.win, {{KELA_Window_ActiveObject, Addr(r.children[1])}});
    ASSERT_EQ(Get(r.win, KELA_Window_ActiveObject), Addr(r.children[1]));
    // Drops the calls made so far, among them those from activating the object in the first place.
    Calls();
    Key(r, RAWKEY_CRSRRIGHT);
    Queue(SystemWindow(r.win), IDCMP_RAWKEY, RAWKEY_RETURN);
    Balance(r, kKeyboard);
    std::vector<ULONG> methods;
    // Takes the recorded calls and leaves the list empty. Exactly one deactivation followed by one
    // activation must remain, so the object loses the focus for the gesture and gets it back
    // afterwards.
    for (const AreaCall &c : std::exchange(Areas().calls, {}))
        if (c.obj == r.children[1] && (c.method == KELM_Area_GoActive || c.method == KELM_Area_GoInactive))
            methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<ULONG>{KELM_Area_GoInactive, KELM_Area_GoActive}));
    EXPECT_EQ(Get(r.win, KELA_Window_ActiveObject), Addr(r.children[1]));
}

} // namespace
