// Process.kel (launch handshake, stop flag, kill with its growing waits, signals) through a
// test class below it, and Pubscreen.kel: a toolkit public screen opened from a
// description in its own process and served until no visitor is left.
#include "screens_fixture.h"
#include <task_harness.h>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/image.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

enum class Work { UntilBreak, IgnoreBreak, LateContinue, EndWithoutContinue };

// What the test work does and what it saw.
struct WorkState {
    Work kind = Work::UntilBreak;
    int runs = 0;
    BYTE ownSignal = -1;      // the work's own signal (IgnoreBreak)
    Task *task = nullptr;     // the process running the work
    Object *processObject = nullptr;
    UQUAD continuedAt = 0;    // when the work let the launcher go on (LateContinue)
};
WorkState &State() {
    static WorkState s;
    return s;
}

constexpr ULONG kLateTicks = 5;

ULONG WorkerDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID != KELM_Imagespace_Process) return PassOn(cl, obj, msg);
    WorkState &s = State();
    s.runs++;
    s.task = IExec->FindTask(nullptr);
    s.processObject = reinterpret_cast<Object *>(w[2]);
    const volatile LONG *stop = reinterpret_cast<const LONG *>(w[1]);
    switch (s.kind) {
    case Work::UntilBreak:
        while (!*stop) IExec->Wait(SIGBREAKF_CTRL_C);
        break;
    case Work::IgnoreBreak:
        s.ownSignal = IExec->AllocSignal(-1);
        IExec->Wait(1UL << s.ownSignal);
        IExec->FreeSignal(s.ownSignal);
        break;
    case Work::LateContinue:
        IDOS->Delay(kLateTicks);
        s.continuedAt = tavro::ClockMicros();
        IIntuition->DoMethod(s.processObject, KELM_Process_ParentContinue);
        while (!*stop) IExec->Wait(SIGBREAKF_CTRL_C);
        break;
    case Work::EndWithoutContinue: IDOS->Delay(kLateTicks); break;
    }
    return 0;
}

} // namespace

class ProcessTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        State() = WorkState();
        workerClass_ = kel_->KEL_CreateCustomClass(nullptr, "Process.kel", nullptr, 0, reinterpret_cast<APTR>(WorkerDispatcher));
        ASSERT_NE(workerClass_, nullptr);
        CountObjectsOf(workerClass_->kcc_Class);
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        ExpectNoObjectsLeft();
        if (workerClass_) kel_->KEL_DeleteCustomClass(workerClass_);
        ScreensTest::TearDown();
    }
    Object *Worker(Work kind, std::vector<TagItem> tags = {}) {
        State().kind = kind;
        tags.push_back({TAG_DONE, 0});
        return static_cast<Object *>(IIntuition->NewObjectA(workerClass_->kcc_Class, nullptr, tags.data()));
    }
    static Task *TaskOf(Object *p) { return reinterpret_cast<Task *>(Get(p, KELA_Process_Task)); }

    KEL_CustomClass *workerClass_ = nullptr;
};

// Launching twice gives the one process; its name and priority come from the attributes;
// Kill asks it to stop and sees it end.
TEST_F(ProcessTest, LaunchOnceKillToTheEnd) {
    Object *p = Worker(Work::UntilBreak, {{KELA_Process_AutoLaunch, FALSE}, {KELA_Process_Priority, ULONG(-2)}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TaskOf(p), nullptr);
    const ULONG first = Do(p, {KELM_Process_Launch});
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Do(p, {KELM_Process_Launch}), first);
    EXPECT_EQ(Addr(TaskOf(p)), first);
    Task *t = TaskOf(p);
    tavro::testing::RunReadyTasks();
    char name[32];
    snprintf(name, sizeof name, "KEL-0x%08lx", static_cast<unsigned long>(Addr(p)));
    EXPECT_STREQ(t->tc_Node.ln_Name, name);
    EXPECT_EQ(t->tc_Node.ln_Pri, -2) << "one above the asked priority only until it has started";
    EXPECT_EQ(State().processObject, p);
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 0}), 1u);
    EXPECT_EQ(TaskOf(p), nullptr);
    EXPECT_EQ(State().runs, 1);
    Dispose(p);
}

// A process that ignores the break signal: a limit of 10 ticks waits 1 + 2 + 3 + 4 and
// gives up; it was raised one above the caller. Its own signal, sent through the object,
// ends it.
TEST_F(ProcessTest, KillWithALimitGivesUpAfterTheGrowingWaits) {
    Object *p = Worker(Work::IgnoreBreak, {{KELA_Process_Name, Addr("Stubborn")}});
    ASSERT_NE(p, nullptr);
    Task *t = TaskOf(p);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->tc_Node.ln_Name, "Stubborn");
    const UQUAD start = tavro::ClockMicros();
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 10}), 0u);
    EXPECT_EQ(tavro::ClockMicros() - start, 10 * 20000u);
    EXPECT_EQ(t->tc_Node.ln_Pri, IExec->FindTask(nullptr)->tc_Node.ln_Pri + 1);
    EXPECT_EQ(TaskOf(p), t);
    EXPECT_EQ(Do(p, {KELM_Process_Signal, 1UL << State().ownSignal}), 0u);
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 0}), 1u);
    Do(p, {KELM_Process_Signal, SIGBREAKF_CTRL_C}); // no process: nothing to signal
    Dispose(p);
}

// With continue-at-start 0 the launcher waits until the work lets it go on, or until the
// work ends.
TEST_F(ProcessTest, TheLauncherWaitsForTheWorkWhenItDoesNotContinueAtStart) {
    for (Work kind : {Work::LateContinue, Work::EndWithoutContinue}) {
        const UQUAD start = tavro::ClockMicros();
        Object *p = Worker(kind, {{KELA_Process_ContinueAtStart, 0}});
        ASSERT_NE(p, nullptr);
        EXPECT_GE(tavro::ClockMicros() - start, kLateTicks * 20000u);
        if (kind == Work::LateContinue) {
            EXPECT_LE(State().continuedAt, tavro::ClockMicros());
            EXPECT_NE(TaskOf(p), nullptr) << "the work goes on after letting the launcher go";
        } else {
            EXPECT_EQ(TaskOf(p), nullptr) << "the launcher resumed when the work ended";
        }
        Dispose(p);
    }
}

// The work goes to the source object; with a source class it is delivered as that class
// would take it (here the plain Process class, which does no work).
TEST_F(ProcessTest, TheWorkGoesToTheSourceObject) {
    Object *source = Worker(Work::EndWithoutContinue, {{KELA_Process_AutoLaunch, FALSE}});
    ASSERT_NE(source, nullptr);
    Object *p = New("Process.kel", {{KELA_Process_SourceObject, Addr(source)}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 0}), 1u);
    EXPECT_EQ(State().runs, 1);
    EXPECT_EQ(State().processObject, p);
    Dispose(p);
    KELP_Class *processClass = kel_->KEL_GetClass("Process.kel");
    p = New("Process.kel", {{KELA_Process_SourceObject, Addr(source)}, {KELA_Process_SourceClass, Addr(processClass)}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 0}), 1u);
    EXPECT_EQ(State().runs, 1) << "the test class's work was passed over";
    Dispose(p);
    kel_->KEL_FreeClass(processClass);
    Dispose(source);
}

class PubscreenTest : public ScreensTest {
protected:
    Object *Pubscreen(const KEL_PubScreenDesc &d) { return New("Pubscreen.kel", {{KELA_Pubscreen_Desc, Addr(&d)}}); }
    KEL_PubScreenDesc Plain(const char *name) {
        KEL_PubScreenDesc d = Desc(Service(), name);
        d.psd_ID = 77;
        return d;
    }
    static Screen *Visit(const char *name) { return IIntuition->LockPubScreen(name); }
    static Task *TaskOf(Object *p) { return reinterpret_cast<Task *>(Get(p, KELA_Process_Task)); }
};

// The creator goes on once the screen is public: pens from the description (a negative pen
// counts from the top), its colours in the first and last four pens, the record the windows
// recognise.
TEST_F(PubscreenTest, TheScreenOpensFromTheDescription) {
    KEL_PubScreenDesc d = Plain("Easel");
    d.psd_Pens[0] = -1;
    d.psd_Pens[1] = 3;
    d.psd_Colours[4][0] = 0x12345678, d.psd_Colours[4][1] = 0, d.psd_Colours[4][2] = 0x9abcdef0;
    d.psd_Colours[0][0] = 0x01010101;
    strcpy(d.psd_Title, "Easel title");
    EXPECT_EQ(New("Pubscreen.kel"), nullptr) << "a description is required";
    Object *p = Pubscreen(d);
    ASSERT_NE(p, nullptr);
    Screen *s = Visit("Easel");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width, 640);
    EXPECT_EQ(IGraphics->GetBitMapAttr(s->RastPort.BitMap, BMA_DEPTH), 8u);
    EXPECT_STREQ(reinterpret_cast<const char *>(s->Title), "Easel title");
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
    EXPECT_EQ(dri->dri_Pens[0], 255) << "pen -1 of a depth-8 screen";
    EXPECT_EQ(dri->dri_Pens[1], 3);
    IIntuition->FreeScreenDrawInfo(s, dri);
    ULONG rgb[3];
    IGraphics->GetRGB32(s->ViewPort.ColorMap, 252, 1, rgb);
    EXPECT_EQ(rgb[0] >> 24, 0x12u);
    EXPECT_EQ(rgb[2] >> 24, 0x9au);
    IGraphics->GetRGB32(s->ViewPort.ColorMap, 0, 1, rgb);
    EXPECT_EQ(rgb[0] >> 24, 0x01u);
    auto *r = reinterpret_cast<const ULONG *>(s->UserData);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 0xB72F4A2Du);
    EXPECT_EQ(r[1], 0x37651FD7u);
    EXPECT_EQ(r[2], Addr(r));
    EXPECT_EQ(r[3], Addr(s));
    EXPECT_EQ(r[292 / 4], 77u);
    EXPECT_NE(IGraphics->ObtainPen(s->ViewPort.ColorMap, 253, 0, 0, 0, PEN_EXCLUSIVE), 253) << "the last pens are held";
    IIntuition->UnlockPubScreen(nullptr, s);
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 0}), 1u);
    EXPECT_FALSE(PublicScreenThere("Easel"));
    Dispose(p);
}

// A name beginning "CloneQN:" (any case) or the like-desktop flag clones the desktop: its
// size and depth where they are larger.
TEST_F(PubscreenTest, TheDesktopIsClonedByPrefixOrFlag) {
    Screen *desktop = Visit("Quarn");
    ASSERT_NE(desktop, nullptr);
    const LONG deskWidth = desktop->Width;
    IIntuition->UnlockPubScreen(nullptr, desktop);
    struct Case {
        const char *name;
        UWORD like;
        LONG width;
    } cases[] = {{"CloneQN:Test", 0, deskWidth}, {"cloneqn:low", 0, deskWidth}, {"Liked", 1, deskWidth}, {"Small", 0, 320}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KEL_PubScreenDesc d = Plain(c.name);
        d.psd_Width = 320, d.psd_Height = 200, d.psd_Depth = 4, d.psd_LikeDesktop = c.like;
        Object *p = Pubscreen(d);
        ASSERT_NE(p, nullptr);
        Screen *s = Visit(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Width, c.width);
        IIntuition->UnlockPubScreen(nullptr, s);
        Dispose(p);
        EXPECT_FALSE(PublicScreenThere(c.name));
    }
}

// A break signal does not close a screen that has a visitor; the last visitor's leaving
// does, and the process ends.
TEST_F(PubscreenTest, VisitorsKeepTheScreenOpenUntilTheLastLeaves) {
    Object *p = Pubscreen(Plain("Guests"));
    ASSERT_NE(p, nullptr);
    Screen *s = Visit("Guests");
    ASSERT_NE(s, nullptr);
    Object *win = Win(Area(), {{KELA_Window_Screen, Addr(s)}}, false);
    ASSERT_TRUE(Open(win));
    EXPECT_EQ(SystemWindow(win)->WScreen, s);
    EXPECT_EQ(Get(win, KELA_Window_Window) != 0, true);
    Do(p, {KELM_Process_Signal, SIGBREAKF_CTRL_C});
    tavro::testing::RunReadyTasks();
    EXPECT_NE(TaskOf(p), nullptr) << "the window keeps the screen";
    Set(win, {{KELA_Window_Open, FALSE}});
    IIntuition->UnlockPubScreen(nullptr, s);
    tavro::testing::RunReadyTasks();
    EXPECT_EQ(Do(p, {KELM_Process_Kill, 1}), 1u) << "the process ended with the screen";
    EXPECT_FALSE(PublicScreenThere("Guests"));
    Dispose(p);
}

// A screen with a background gets the toolkit's backfill hook; without an image from the
// image cache it fills with pen 0.
TEST_F(PubscreenTest, TheBackfillFillsWithPenZeroWithoutAnImage) {
    KEL_PubScreenDesc d = Plain("Backdrop");
    strcpy(d.psd_Background, "2:00000000,00000000,00000000");
    Object *p = Pubscreen(d);
    ASSERT_NE(p, nullptr);
    Screen *s = Visit("Backdrop");
    ASSERT_NE(s, nullptr);
    Hook *hook = nullptr;
    ASSERT_TRUE(IIntuition->GetScreenAttr(s, SA_BackFill, &hook, sizeof hook));
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->h_Data, s->UserData);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = s->RastPort.BitMap;
    IGraphics->SetAPen(&rp, 5);
    IGraphics->FillRastRect(&rp, 10, 50, 29, 69);
    BackFillMessage msg{};
    msg.Bounds = {12, 52, 19, 59};
    reinterpret_cast<ULONG (*)(Hook *, RastPort *, BackFillMessage *)>(hook->h_Entry)(hook, &rp, &msg);
    EXPECT_EQ(IGraphics->GetPixel(&rp, 12, 52), 0);
    EXPECT_EQ(IGraphics->GetPixel(&rp, 19, 59), 0);
    EXPECT_EQ(IGraphics->GetPixel(&rp, 20, 59), 5) << "only the bounds";
    EXPECT_EQ(IGraphics->GetPixel(&rp, 11, 51), 5);
    IIntuition->UnlockPubScreen(nullptr, s);
    Dispose(p);
    EXPECT_FALSE(PublicScreenThere("Backdrop"));
}
