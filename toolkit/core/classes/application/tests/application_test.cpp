// Application.kel: creation (base names, single task, handed-over objects), members,
// disposal, the settings methods and the input loop's queues, handlers and window port.
#include "application_fixture.h"
#include <task_harness.h>
#include <desktop/desktop.h>
#include <tavro/input_driver.h>
#include <opened_library.h>
#include <interfaces/application.h>
#include <libraries/application.h>
#include <intuition/screens.h>
#include <functional>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

namespace {

using tavro::testing::OpenedLibrary;

// The suite adds two installed libraries to what ApplicationFixture sets up. The objects,
// recorders and message helpers used by the tests come from that base.
class ApplicationTest : public ApplicationFixture {
protected:
    // This static function hides the one of the base, and the test framework calls just this one,
    // so the base must be called by hand, before the modules are installed.
    static void SetUpTestSuite() {
        ApplicationFixture::SetUpTestSuite();
        tavro::testing::InstallModule(APPLICATION_LIBRARY_FILE, "Libs/application.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    }
};

TEST_F(ApplicationTest, BaseNamesAreNumberedAndFreedNamesReused) {
    // Both applications are alive at the same time, so the same base name has to yield two
    // numbers.
    Object *a = App({{KELA_Application_Base, Addr("Demo")}});
    Object *b = App({{KELA_Application_Base, Addr("Demo")}});
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(Text(a, KELA_Application_Base), "DEMO.1");
    EXPECT_STREQ(Text(b, KELA_Application_Base), "DEMO.2");
    Drop(a);
    // Number 1 is free again while b still holds 2, so the lowest free number is given out and not
    // 3. The lower-case "demo" counts as the same name because bases are compared in upper case.
    Object *c = App({{KELA_Application_Base, Addr("demo")}});
    EXPECT_STREQ(Text(c, KELA_Application_Base), "DEMO.1");
    // Twenty characters come back whole with the suffix behind them, so neither the upper-casing
    // nor the numbering may shorten a name of this length.
    Object *longName = App({{KELA_Application_Base, Addr("TwentyCharactersLong")}});
    EXPECT_STREQ(Text(longName, KELA_Application_Base), "TWENTYCHARACTERSLONG.1");
    // Without tags the defaults apply. The title keeps its mixed case while the base is the
    // upper-case form with a number, like a base handed over by a program.
    Object *plain = App();
    EXPECT_EQ(Get(plain, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    EXPECT_STREQ(Text(plain, KELA_Application_Base), "UNNAMED.1");
    EXPECT_STREQ(Text(plain, KELA_Application_Title), "Unnamed");
    EXPECT_STREQ(Text(plain, KELA_Application_Version), "$VER: Unnamed 0.0");
}

TEST_F(ApplicationTest, ASecondSingleTaskInstanceIsRefusedAndTheFirstHearsOfIt) {
    // One tag list serves both creations, so the second differs from the first in nothing but its
    // timing.
    std::vector<TagItem> tags = {{KELA_Application_Title, Addr("Solo")}, {KELA_Application_SingleTask, TRUE},
                                 {KELA_Application_Base, Addr("Solo")}};
    Object *first = App(tags);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(Text(first, KELA_Application_Base), "SOLO") << "no suffix for a single-task application";
    EXPECT_EQ(New("Application.kel", tags), nullptr);
    // The refused start has so far only left a notice for the first instance. DoubleStart changes
    // when the first runs its own input loop, and that call returns 0, so the notice does not show
    // up as a return ID.
    EXPECT_EQ(Get(first, KELA_Application_DoubleStart), 0u);
    EXPECT_EQ(Do(first, {KELM_Application_NewInput, 0}), 0u);
    EXPECT_EQ(Get(first, KELA_Application_DoubleStart), 1u);
}

TEST_F(ApplicationTest, ANullWindowFailsCreationAndNothingHandedOverLeaks) {
    // The null window stands between valid objects: w1 comes before it, the strip and w2 after it.
    // Creation must therefore take charge of the whole tag list and may not stop at the first bad
    // tag.
    Object *w1 = NewRecorder(), *w2 = NewRecorder(), *strip = NewRecorder();
    Object *app = New("Application.kel", {{KELA_Application_Window, Addr(w1)},
                                          {KELA_Application_Window, 0},
                                          {KELA_Application_Menustrip, Addr(strip)},
                                          {KELA_Application_Window, Addr(w2)}});
    EXPECT_EQ(app, nullptr);
    // The test disposes none of the three itself. They pass to the application even when creation
    // fails, so a caller that disposed them afterwards would do it twice.
    EXPECT_EQ(recorderClass_->kcc_Class->cl_ObjectCount, 0u) << "the windows and the menu strip are disposed";
}

TEST_F(ApplicationTest, UserDataIsSearchedInTheMenustripBeforeTheWindows) {
    Object *strip = NewRecorder(), *window = NewRecorder();
    Object *app = App({{KELA_Application_Menustrip, Addr(strip)}, {KELA_Application_Window, Addr(window)}});
    ASSERT_NE(app, nullptr);
    // The strip alone answers, with 77, and every other receiver gives 0, so the result shows who
    // was asked successfully.
    Recorder().onMethod = [&](const Received &r) { return r.to == strip && r.method == KELM_Notify_GetUData ? 77u : 0u; };
    // Fetching the received messages also empties the list, so the traffic of creation does not
    // count in the check below.
    Taken();
    EXPECT_EQ(Do(app, {KELM_Notify_GetUData, 5, KELA_Notify_UserData}), 77u);
    for (const Received &r : Taken()) EXPECT_NE(r.to, window) << "the windows are not asked once the strip answered";
    // The lambda refers to a local of this test, so it is taken out while that local still exists.
    Recorder().onMethod = nullptr;
    // Word 0 of both objects must hold the same address: a member gets the application's own
    // pointer and not a structure of its own.
    EXPECT_EQ(Word(window, 0), Addr(reinterpret_cast<KEL_GlobalInfo *>(Word(app, 0)))) << "members share the global info";
}

TEST_F(ApplicationTest, AWindowWithItsKeepFlagSurvivesItsApplication) {
    Object *kept = NewRecorder(), *gone = NewRecorder();
    // Recorders answer attribute queries from this table, keyed by object and attribute. Just one
    // window claims the keep flag here, so the two windows differ in nothing else.
    Recorder().answers[{kept, KELA_Window_KeepOnAppDispose}] = 1;
    Object *app = App({{KELA_Application_Window, Addr(kept)}, {KELA_Application_Window, Addr(gone)}});
    ASSERT_NE(app, nullptr);
    Drop(app);
    // Of the two recorders one is left. The application has let go of it, so from here on the test
    // owns it and has to dispose it.
    EXPECT_EQ(recorderClass_->kcc_Class->cl_ObjectCount, 1u);
    Dispose(kept);
}

TEST_F(ApplicationTest, SetConfigItemFillsTheSettingsAtOnceAndSignals) {
    Object *app = App();
    auto *port = reinterpret_cast<MsgPort *>(Get(app, KELA_Application_Port));
    // This clears the port's signal bit, so that a signal left over from creation cannot satisfy
    // the last check.
    IExec->SetSignal(0, 1UL << port->mp_SigBit);
    Do(app, {KELM_Application_SetConfigItem, 36, Addr("Elsewhere")});
    // No input loop has run since the item was set, so the value must be in place when the method
    // returns.
    EXPECT_STREQ(Text(app, KELA_Application_PubScreenName), "Elsewhere");
    // SetSignal with two zeros changes nothing and returns the current signals, which makes it a
    // plain read.
    EXPECT_TRUE(IExec->SetSignal(0, 0) & (1UL << port->mp_SigBit));
}

// The open windows close and reopen on a settings refresh, unless the application is iconified.
TEST_F(ApplicationTest, RefreshConfigReopensTheOpenWindowsUnlessIconified) {
    Object *open = NewRecorder(), *closed = NewRecorder();
    // The second window has no such answer and counts as closed, so any Open set on it would
    // appear as an extra entry in the list below.
    Recorder().answers[{open, KELA_Window_Open}] = 1;
    Object *app = App({{KELA_Application_Window, Addr(open)}, {KELA_Application_Window, Addr(closed)}});
    Recorder().sets.clear();
    Do(app, {KELM_Application_RefreshConfig});
    std::vector<std::pair<Object *, ULONG>> opens;
    for (auto &[o, t] : Recorder().sets)
        if (t.ti_Tag == KELA_Window_Open) opens.push_back({o, t.ti_Data});
    // The order matters: the open window gets FALSE first and then TRUE. A lone TRUE would not
    // make it close and reopen with the new settings.
    EXPECT_EQ(opens, (std::vector<std::pair<Object *, ULONG>>{{open, FALSE}, {open, TRUE}}));
    Set(app, {{KELA_Application_Iconified, TRUE}});
    // Cleared after iconifying, so that sets on the windows made by that step are not taken for a
    // refresh.
    Recorder().sets.clear();
    Do(app, {KELM_Application_RefreshConfig});
    for (auto &[o, t] : Recorder().sets) EXPECT_NE(t.ti_Tag, KELA_Window_Open);
}

TEST_F(ApplicationTest, SaveConfigKeepsTheWindowPositionsOfTheFile) {
    Object *app = App();
    Object *positions = New("Dataspace.kel");
    ULONG record[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Do(positions, {KELM_Dataspace_Add, Addr(record), sizeof record, 0x4b454c31});
    // The file is written with positions and no settings. The dataspace is then disposed, so the
    // file holds the one copy that SaveConfig can carry over.
    ASSERT_TRUE(kel_->KELP_WritePrefs("RAM:app.prefs", nullptr, positions, nullptr));
    Dispose(positions);
    Do(app, {KELM_Application_SetConfigItem, 36, Addr("Saved")});
    // Saving must merge: the application's settings go into the file while the positions already
    // there stay, although this application never loaded them itself.
    EXPECT_TRUE(Do(app, {KELM_Application_SaveConfig, Addr("RAM:app.prefs")}));
    Object *config = New("Configdata.kel"), *back = New("Dataspace.kel");
    ASSERT_TRUE(kel_->KELP_ReadPrefs("RAM:app.prefs", config, back, nullptr));
    auto *kept = reinterpret_cast<const ULONG *>(Do(back, {KELM_Dataspace_Find, 0x4b454c31}));
    ASSERT_NE(kept, nullptr);
    // The last of the ten words is checked, so a record cut short on the way would show.
    EXPECT_EQ(kept[9], 10u);
    ULONG screen = 0;
    Do(config, {KELM_Configdata_Get, 36, Addr(&screen)});
    // The item's value is the address of a string, so it is read while the configuration object
    // still exists.
    EXPECT_STREQ(reinterpret_cast<const char *>(screen), "Saved");
    Dispose(config);
    Dispose(back);
}

// ---- the input loop ----

TEST_F(ApplicationTest, SettingsComeFirstAndBufferedIDsOnlyWithASignalWord) {
    Object *app = App();
    Do(app, {KELM_Application_ReturnID, 7});
    // The 7 queued so far becomes a buffered ID. The 8 comes after this call and stays in the
    // ordinary queue, so each queue holds one ID.
    Do(app, {KELM_Application_InputBuffered});
    Do(app, {KELM_Application_ReturnID, 8});
    Do(app, {KELM_Application_ConfigNotify});
    ULONG signals = 0;
    // The word goes in as 0 and comes back as the mask to wait for. Both IDs are still queued at
    // this point, because the settings notice is served before them.
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, Addr(&signals)}), 0u) << "the settings refresh ends the call";
    EXPECT_NE(signals, 0u);
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, 0}), 8u) << "buffered IDs wait for a signal word";
    // The word is reset because the call before last stored its wait mask there, and a later call
    // would take that mask for received signals.
    signals = 0;
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, Addr(&signals)}), 7u);
}

// A quit that finds the return queue full is still delivered once the queue is empty,
// and no settings refresh happens once quitting.
TEST_F(ApplicationTest, AQuitDroppedByAFullQueueStillReachesTheProgram) {
    Object *open = NewRecorder();
    // The window reports itself open so that a refresh would close and reopen it. With a closed
    // window the empty list of sets below would prove nothing.
    Recorder().answers[{open, KELA_Window_Open}] = 1;
    Object *app = App({{KELA_Application_Window, Addr(open)}});
    // Ten IDs fill the queue, so the quit that follows is the eleventh and finds no room.
    for (ULONG id = 1; id <= 10; id++) Do(app, {KELM_Application_ReturnID, id});
    Do(app, {KELM_Application_ReturnID, KELV_Application_ReturnID_Quit});
    Do(app, {KELM_Application_ConfigNotify});
    Recorder().sets.clear();
    std::vector<ULONG> got;
    // Twelve calls are needed: the first returns 0 with the settings notice pending, the next ten
    // return 1 to 10 in order, and the twelfth returns the quit. The quit thus neither overtakes
    // nor replaces an ID that was queued earlier.
    for (int k = 0; k < 12; k++) got.push_back(Do(app, {KELM_Application_NewInput, 0}));
    EXPECT_EQ(got, (std::vector<ULONG>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, KELV_Application_ReturnID_Quit}));
    EXPECT_TRUE(Recorder().sets.empty()) << "no refresh while quitting";
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, 0}), 0u) << "delivered once";
}

TEST_F(ApplicationTest, PushedMethodsRunByDelayFlagAndMembership) {
    // The member belongs to the application through its window tag. The outsider is a recorder
    // that no application was given, which is what the membership check must notice.
    Object *member = NewRecorder(), *outsider = Loose();
    Object *app = App({{KELA_Application_Window, Addr(member)}});
    // The count word also carries the delay in milliseconds and the flags. The count of 2 covers
    // the method ID and its one argument.
    auto push = [&](Object *to, ULONG delay, ULONG flags, ULONG arg) {
        return Do(app, {KELM_Application_PushMethod, Addr(to), KEL_PUSH_COUNT(2, delay, flags), kTestMethod, arg});
    };
    EXPECT_NE(push(member, 10, 0, 1), 0u);
    RunLoopUntilIdle(app);
    EXPECT_EQ(TestArgs(), (std::vector<ULONG>{1})) << "10 ms is less than one tick: at once";
    push(member, 25, 0, 2);
    // One pass is not enough for 25 ms, and the entry must stay queued and not be lost. It runs
    // within the three ticks waited for below.
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, 0}), 0u);
    EXPECT_TRUE(TestArgs().empty()) << "25 ms waits a tick";
    WaitTicks(app, 3);
    EXPECT_EQ(TestArgs(), (std::vector<ULONG>{2}));
    // The second push has the same object and method as the first, so 4 takes the place of 3. Of
    // the two checked pushes 5 is dropped, as its object is no member, and 6 runs.
    push(member, 0, KELV_Push_Single, 3);
    push(member, 0, KELV_Push_Single, 4);
    push(outsider, 0, KELV_Push_CheckObject, 5);
    push(member, 0, KELV_Push_CheckObject, 6);
    RunLoopUntilIdle(app);
    EXPECT_EQ(TestArgs(), (std::vector<ULONG>{4, 6})) << "single keeps the later; the outsider is dropped";
    // The message carries just the method ID, far less than the nine words announced, so the count
    // has to be refused before anything is copied.
    EXPECT_EQ(Do(app, {KELM_Application_PushMethod, Addr(member), 9, kTestMethod}), 0u) << "more than 8 words";
}

TEST_F(ApplicationTest, UnpushRemovesEveryEntryMeetingACriterion) {
    Object *a = NewRecorder(), *b = NewRecorder();
    Object *app = App({{KELA_Application_Window, Addr(a)}, {KELA_Application_Window, Addr(b)}});
    auto push = [&](Object *to, ULONG method, ULONG arg) {
        return Do(app, {KELM_Application_PushMethod, Addr(to), 2, method, arg});
    };
    push(a, kTestMethod, 1);
    push(a, kOtherTestMethod, 2);
    ULONG third = push(b, kTestMethod, 3);
    push(b, kOtherTestMethod, 4);
    push(b, 0x7e570003, 5);
    // The criteria are joined by "or", and a zero means that a criterion is not given. Entries 1
    // and 2 go for their destination, 1 and 3 for their method, and 4 and 5 meet neither. The
    // result is the handle of 3, the last one pushed among those removed.
    EXPECT_EQ(Do(app, {KELM_Application_UnpushMethod, Addr(a), 0, kTestMethod}), third)
        << "the destination's entries and the method's entries of others go";
    RunLoopUntilIdle(app);
    std::vector<std::pair<Object *, ULONG>> ran;
    for (const Received &r : Taken())
        if (r.method >= kTestMethod && r.method <= 0x7e570003) ran.push_back({r.to, r.args[0]});
    EXPECT_EQ(ran, (std::vector<std::pair<Object *, ULONG>>{{b, 4}, {b, 5}}));
    ULONG h = push(a, kTestMethod, 7);
    // A known handle comes back as the result and an unknown one gives 0. The long delay changes
    // the entry without removing it, so it can still be unpushed by its handle, but only once.
    EXPECT_EQ(Do(app, {KELM_Application_SetPushMethodDelay, h, 1000}), h);
    EXPECT_EQ(Do(app, {KELM_Application_SetPushMethodDelay, h + 1000, 1000}), 0u);
    EXPECT_EQ(Do(app, {KELM_Application_UnpushMethod, 0, h, 0}), h);
    EXPECT_EQ(Do(app, {KELM_Application_UnpushMethod, 0, h, 0}), 0u);
}

TEST_F(ApplicationTest, AScaledTimerHandlerFiresOnTheTwentySecondTick) {
    Object *target = Loose();
    Object *app = App();
    // The application marks this very node as added, and the node lives on the stack. It must be
    // removed before the test returns.
    KEL_InputHandlerNode timer{};
    timer.ihn_Object = target;
    timer.ihn_Millis = 100;
    timer.ihn_Flags = KELF_IHN_TIMER | KELF_IHN_TIMERSCALE10;
    timer.ihn_Method = kTestMethod;
    Do(app, {KELM_Application_AddInputHandler, Addr(&timer)});
    EXPECT_TRUE(timer.ihn_Flags & KELF_IHN_ADDED);
    int ticks = 0;
    ULONG signals = 0;
    // The first call fills in the mask to wait for. It happens before the count starts, so the
    // handler may not fire here already.
    Do(app, {KELM_Application_NewInput, Addr(&signals)});
    // Each return from Wait counts as one tick, so the exact 22 holds only while nothing but the
    // timer signals this task. The limit of 40 ends the loop if ticks arrive but the handler is
    // never called.
    while (TestArgs().empty() && ticks < 40) {
        IExec->Wait(signals);
        ticks++;
        signals = 0;
        Do(app, {KELM_Application_NewInput, Addr(&signals)});
    }
    EXPECT_EQ(ticks, 22);
    Do(app, {KELM_Application_RemInputHandler, Addr(&timer)});
    EXPECT_FALSE(timer.ihn_Flags & KELF_IHN_ADDED);
}

TEST_F(ApplicationTest, AHandlerMayRemoveItselfAndAddOthersDuringTheWalk) {
    Object *a = Loose(), *b = Loose(), *c = Loose(), *late = Loose();
    Object *app = App();
    KEL_InputHandlerNode nodes[4]{};
    Object *objects[4] = {a, b, c, late};
    for (int k = 0; k < 4; k++) {
        nodes[k].ihn_Object = objects[k];
        nodes[k].ihn_Signals = SIGBREAKF_CTRL_F;
        nodes[k].ihn_Method = kTestMethod;
    }
    // The fourth node is left out here. The first handler adds it in the middle of a pass.
    for (int k = 0; k < 3; k++) Do(app, {KELM_Application_AddInputHandler, Addr(&nodes[k])});
    // The first handler takes out the node that is being called and appends another. The walk must
    // still reach b and c, so it cannot depend on the links of the removed node.
    Recorder().onMethod = [&](const Received &r) {
        if (r.to == a && r.method == kTestMethod) {
            Do(app, {KELM_Application_RemInputHandler, Addr(&nodes[0])});
            Do(app, {KELM_Application_AddInputHandler, Addr(&nodes[3])});
        }
        return 0u;
    };
    auto called = [&] {
        std::vector<Object *> got;
        for (const Received &r : Taken())
            if (r.method == kTestMethod) got.push_back(r.to);
        return got;
    };
    // The word stands in for what Wait would have returned. It is set anew before each call,
    // because NewInput writes its wait mask into it.
    ULONG signals = SIGBREAKF_CTRL_F;
    Do(app, {KELM_Application_NewInput, Addr(&signals)});
    // The node added during the pass is not called in that pass. In the next one it follows b and
    // c, and a is gone.
    EXPECT_EQ(called(), (std::vector<Object *>{a, b, c}));
    signals = SIGBREAKF_CTRL_F;
    Do(app, {KELM_Application_NewInput, Addr(&signals)});
    EXPECT_EQ(called(), (std::vector<Object *>{b, c, late}));
    signals = SIGBREAKF_CTRL_E;
    Do(app, {KELM_Application_NewInput, Addr(&signals)});
    EXPECT_TRUE(called().empty()) << "signals that meet no handler";
    Recorder().onMethod = nullptr;
    // Counting starts at 1 because node 0 has already removed itself. The others are locals too
    // and must be out of the list before they vanish.
    for (int k = 1; k < 4; k++) Do(app, {KELM_Application_RemInputHandler, Addr(&nodes[k])});
}

TEST_F(ApplicationTest, OfTwoQueuedMouseMovesTheWindowsSeeOnlyTheSecond) {
    Object *window = NewRecorder();
    Object *app = App({{KELA_Application_Window, Addr(window)}});
    std::vector<WORD> seen;
    Recorder().onMethod = [&](const Received &r) {
        // The coordinate is copied while the message is being handled, since by the end of the
        // loop the message has been replied and is no longer the window's to read.
        if (r.method == KELM_Window_Input) seen.push_back(reinterpret_cast<const IntuiMessage *>(r.args[0])->MouseX);
        return 0u;
    };
    Put(app, IDCMP_MOUSEMOVE, 0, 0, 11);
    // Both moves are queued before the loop runs. Had the loop run in between, there would be
    // nothing to fold.
    Put(app, IDCMP_MOUSEMOVE, 0, 0, 22);
    RunLoopUntilIdle(app);
    Recorder().onMethod = nullptr;
    EXPECT_EQ(seen, (std::vector<WORD>{22}));
    // Folding starts a countdown of 5, which the next test follows down to 0.
    EXPECT_EQ(Get(app, KELA_Application_MoveDelay), 5u);
    // The skipped move must be replied like the delivered one, or its sender would never get it
    // back.
    EXPECT_EQ(RepliedCount(), 2);
}

// Folded mouse moves hold back pushed methods marked so, until five timer ticks of the
// window port have passed.
TEST_F(ApplicationTest, FoldedMouseMovesHoldBackMarkedPushes) {
    Object *window = NewRecorder();
    Object *app = App({{KELA_Application_Window, Addr(window)}});
    Put(app, IDCMP_MOUSEMOVE, 0, 0, 1);
    Put(app, IDCMP_MOUSEMOVE, 0, 0, 2);
    RunLoopUntilIdle(app);
    Taken();
    Do(app, {KELM_Application_PushMethod, Addr(window), KEL_PUSH_COUNT(2, 0, KELV_Push_MoveDelay), kTestMethod, 9});
    // The check comes before the tick is sent, so the last round looks after four ticks have been
    // handled. The fifth tick is served by the loop run below, which brings the delay to 0 and
    // releases the push.
    for (int tick = 0; tick < 5; tick++) {
        RunLoopUntilIdle(app);
        EXPECT_TRUE(TestArgs().empty()) << "held back before tick " << tick;
        Put(app, IDCMP_INTUITICKS, 0, 0, 0);
    }
    RunLoopUntilIdle(app);
    EXPECT_EQ(Get(app, KELA_Application_MoveDelay), 0u);
    EXPECT_EQ(TestArgs(), (std::vector<ULONG>{9}));
}

// Alt-Tab and Alt-Shift-Tab step through the first 20 open, awake windows.
TEST_F(ApplicationTest, WindowCyclingStaysAmongTheFirstTwenty) {
    std::vector<Object *> windows;
    std::vector<TagItem> tags;
    // There are five windows more than the cycling considers, so a pick beyond the limit would be
    // visible.
    for (int k = 0; k < 25; k++) {
        windows.push_back(NewRecorder());
        Recorder().answers[{windows.back(), KELA_Window_Open}] = 1;
        tags.push_back({KELA_Application_Window, Addr(windows.back())});
    }
    // With window 2 left out, the twenty counted windows are 0, 1 and 3 to 20. That is why index
    // 20, and not 19, is the last of them.
    Recorder().answers[{windows[2], KELA_Window_Sleep}] = 1; // asleep: not counted
    Object *app = App(tags);
    // Both numbers are indexes into the list of windows, and -1 means that no window is active.
    struct Case {
        int active;
        UWORD qualifier;
        int picked;
    } cases[] = {
        {20, IEQUALIFIER_LALT, 0},                      // window 20 is the last of the twenty
        {-1, IEQUALIFIER_LALT, 0},                      // none active: the first
        {0, IEQUALIFIER_LALT | IEQUALIFIER_LSHIFT, 20}, // before the first: the last of the twenty
        {3, IEQUALIFIER_LALT | IEQUALIFIER_LSHIFT, 1},  // the sleeping window is skipped
    };
    for (const Case &c : cases) {
        // The answers outlast a round, so the window active in the previous case has to be reset
        // or two windows would claim to be active.
        for (Object *w : windows) Recorder().answers[{w, KELA_Window_Activate}] = 0;
        if (c.active >= 0) Recorder().answers[{windows[c.active], KELA_Window_Activate}] = 1;
        Recorder().sets.clear();
        Put(app, IDCMP_RAWKEY, RAWKEY_TAB, c.qualifier, 0);
        RunLoopUntilIdle(app);
        std::vector<Object *> opened;
        // The chosen window is the one that gets Open set to a true value. The list must hold
        // exactly that one, so a second window opened by mistake fails the case.
        for (auto &[o, t] : Recorder().sets)
            if (t.ti_Tag == KELA_Window_Open && t.ti_Data) opened.push_back(o);
        EXPECT_EQ(opened, (std::vector<Object *>{windows[c.picked]})) << "active " << c.active;
        for (const Received &r : Taken()) EXPECT_NE(r.method, KELM_Window_Input) << "the key is the application's";
    }
}

TEST_F(ApplicationTest, CommodityCommandsReachTheApplication) {
    Object *app = App({{KELA_Application_Title, Addr("Brokered")}, {KELA_Application_Version, Addr("NoBlank")}});
    ASSERT_NE(Get(app, KELA_Application_Broker), 0u);
    EXPECT_EQ(tavro::BrokerTitle("Brokered"), "0.0") << "a version string without a blank";
    App({{KELA_Application_Title, Addr("Versioned")}, {KELA_Application_Version, Addr("$VER: Versioned 2.5 (1.1.2026)")}});
    EXPECT_EQ(tavro::BrokerTitle("Versioned"), "Versioned 2.5 (1.1.2026)") << "the text behind the first blank";
    // The order of the cases counts: appearing proves something because the case before it has
    // iconified the application, and enabling because it was disabled just before.
    struct Case {
        LONG command;
        ULONG attr, value;
    } cases[] = {
        {CXCMD_DISAPPEAR, KELA_Application_Iconified, 1},
        {CXCMD_APPEAR, KELA_Application_Iconified, 0},
        {CXCMD_DISABLE, KELA_Application_Active, 0},
        {CXCMD_ENABLE, KELA_Application_Active, 1},
    };
    for (const Case &c : cases) {
        // The command is merely sent here. The attribute changes when the application's loop has
        // handled it.
        ASSERT_TRUE(tavro::BrokerCommand("Brokered", c.command));
        RunLoopUntilIdle(app);
        EXPECT_EQ(Get(app, c.attr), c.value) << "command " << c.command;
    }
    // A kill does not end the application. It arrives as the quit ID from the input loop, and the
    // program decides when to leave.
    ASSERT_TRUE(tavro::BrokerCommand("Brokered", CXCMD_KILL));
    EXPECT_EQ(Do(app, {KELM_Application_NewInput, 0}), KELV_Application_ReturnID_Quit);
    Object *none = App({{KELA_Application_UseCommodities, FALSE}, {KELA_Application_Title, Addr("Quiet")}});
    EXPECT_EQ(Get(none, KELA_Application_Broker), 0u);
}

// The desktop screen closing under an open window iconifies the application; its
// reopening brings it back. The screen is closed and opened on another task, which waits
// for the application's replies.
TEST_F(ApplicationTest, TheDesktopScreenClosingIconifiesUntilItReopens) {
    ASSERT_TRUE(IIntuition->OpenDesktopScreen());
    Screen *desktop = IIntuition->LockPubScreen(nullptr);
    // The lock is given back at once, since a public screen with a lock on it cannot close.
    // Afterwards the pointer serves as an address to compare with.
    IIntuition->UnlockPubScreen(nullptr, desktop);
    Object *window = NewRecorder();
    Recorder().answers[{window, KELA_Window_Open}] = 1;
    Recorder().answers[{window, KELA_Window_Screen}] = Addr(desktop);
    Object *app = App({{KELA_Application_Window, Addr(window)}});
    tavro::testing::TaskGroup group;
    tavro::testing::Worker screens(group, "screens");
    // The screen call runs on the worker while this task takes turns between the other tasks and
    // the application's loop. Calling it from here would block the one task that can reply.
    auto serveWhile = [&](std::function<void()> job) {
        screens.Run(std::move(job));
        // The bound turns a missing reply into a failed test where it would otherwise loop without
        // end.
        for (int k = 0; k < 100; k++) {
            tavro::testing::RunReadyTasks();
            RunLoopUntilIdle(app);
            if (screens.Idle()) return;
        }
        ADD_FAILURE() << "the screen call never returned";
    };
    serveWhile([&] { IIntuition->CloseDesktopScreen(); });
    EXPECT_EQ(Get(app, KELA_Application_Iconified), 1u);
    serveWhile([&] { IIntuition->OpenDesktopScreen(); });
    EXPECT_EQ(Get(app, KELA_Application_Iconified), 0u);
    // The window now reports itself closed though it still names the screen, so the second closing
    // must leave the application as it is.
    Recorder().answers[{window, KELA_Window_Open}] = 0;
    serveWhile([&] { IIntuition->CloseDesktopScreen(); });
    EXPECT_EQ(Get(app, KELA_Application_Iconified), 0u) << "no window of it was on the screen";
    serveWhile([&] { IIntuition->OpenDesktopScreen(); });
    screens.Finish();
}

// While iconified with setting 221 the application is registered with the application
// library (with its icon, so the icon library is there too), whose requests push a quit,
// bring the application back or open its settings (except for the toolkit's own settings
// program, "KEL").
TEST_F(ApplicationTest, ApplicationLibraryRequestsReachAnIconifiedApplication) {
    // The library is opened before any application exists, and the test needs its interface itself
    // to find the registrations and send the requests.
    OpenedLibrary<ApplicationIFace> applib("application.library", 53, "application", 2);
    ASSERT_TRUE(applib);
    struct Case {
        const char *title;
        ULONG type;
        ULONG returned, iconifiedAfter;
    } cases[] = {
        {"Registered", APPLIBMT_Quit, KELV_Application_ReturnID_Quit, 1},
        {"Registered", APPLIBMT_ForceQuit, KELV_Application_ReturnID_Quit, 1},
        {"Registered", APPLIBMT_Unhide, 0, 0},
        {"Registered", APPLIBMT_ToFront, 0, 0},
        {"Registered", APPLIBMT_OpenPrefs, 0, 0},
        {"KEL", APPLIBMT_OpenPrefs, 0, 1},
        {"Registered", APPLIBMT_Hide, 0, 1},
    };
    for (const Case &c : cases) {
        Object *app = App({{KELA_Application_Title, Addr(c.title)}});
        Do(app, {KELM_Application_SetConfigItem, 221, 1});
        // The loop deals with whatever the changed setting has raised, so that it does not mix
        // with the request sent later.
        RunLoopUntilIdle(app);
        Set(app, {{KELA_Application_Iconified, TRUE}});
        ULONG id = applib.iface->FindApplication(c.title);
        ASSERT_NE(id, 0u) << c.title << " is registered";
        ASSERT_TRUE(applib.iface->SendApplicationMsg(id, c.type));
        ULONG returned = 0;
        // A call may return 0 while it handles a message, so up to five are made, stopping at the
        // first ID. Where 0 is expected all five run, which also shows that no quit follows.
        for (int k = 0; k < 5 && !returned; k++) returned = Do(app, {KELM_Application_NewInput, 0});
        EXPECT_EQ(returned, c.returned) << c.title << " " << c.type;
        EXPECT_EQ(Get(app, KELA_Application_Iconified), c.iconifiedAfter) << c.title << " " << c.type;
        // The application is dropped in each round because most cases share a title, and the next
        // search must find the new registration and not an old one.
        Drop(app);
        EXPECT_EQ(applib.iface->FindApplication(c.title), 0u) << "unregistered at disposal";
    }
}

// Setting 41 gives the broker a pop-up key: each press pushes the opposite iconify state.
TEST_F(ApplicationTest, TheHotKeyOfSettingFortyOneTogglesIconified) {
    // The key goes into the global settings before the application is created, so it is there when
    // the broker is set up.
    Object *global = kel_->KELP_GetMasterConfigObject();
    ASSERT_NE(Do(global, {KELM_Configdata_Set, 41, Addr("control p")}), 0u);
    Object *app = App({{KELA_Application_Title, Addr("Hotkeyed")}});
    // Two presses go from the normal state to iconified and back, which a key that could only
    // iconify would fail.
    for (ULONG expected : {1u, 0u}) {
        tavro::driver::TypeKey(RAWKEY_P, IEQUALIFIER_CONTROL);
        // The other tasks run first so that the key press can reach the application's port before
        // its loop looks there.
        tavro::testing::RunReadyTasks();
        RunLoopUntilIdle(app);
        EXPECT_EQ(Get(app, KELA_Application_Iconified), expected);
    }
    tavro::driver::TypeKey(RAWKEY_Q, IEQUALIFIER_CONTROL);
    tavro::testing::RunReadyTasks();
    RunLoopUntilIdle(app);
    EXPECT_EQ(Get(app, KELA_Application_Iconified), 0u) << "another key is not the hot key";
}

// The dispatcher is a plain function without access to the test object, so it leaves its notes in
// a global that each case clears.
std::vector<std::vector<ULONG>> gSnapshots;

// A program's subclass of the application: notes the window snapshots it is asked for.
ULONG SnapshotNoter(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    // The message is read as an array of words: word 0 is the method ID and the parameters follow
    // from word 1.
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID == KELM_Application_SnapshotWindow) gSnapshots.push_back({w[1], w[2], w[3]});
    return PassOn(cl, obj, msg);
}

std::vector<ULONG> gRawKeyClasses;

// A program's subclass of the application: notes the window messages handed to its
// raw-key handler.
ULONG RawKeyNoter(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // Word 1 is the address of the window message. Its class is copied at once, because the
    // message itself is replied later.
    if (msg->MethodID == KELM_Application_RawKeyHandler)
        gRawKeyClasses.push_back(reinterpret_cast<const IntuiMessage *>(w[1])->Class);
    // Every message is passed on, noted or not, so the subclass behaves like the application class
    // in all other respects.
    return PassOn(cl, obj, msg);
}

// Raw keys and timer ticks reach the application's raw-key handler after the windows.
TEST_F(ApplicationTest, RawKeysAndTicksReachTheRawKeyHandler) {
    KEL_CustomClass *sub = kel_->KEL_CreateCustomClass(nullptr, "Application.kel", nullptr, 0,
                                                      reinterpret_cast<APTR>(RawKeyNoter));
    ASSERT_NE(sub, nullptr);
    classes_.push_back(sub);
    TagItem none[] = {{TAG_DONE, 0}};
    // App takes tags and no class, so an object of the subclass is made directly from its class
    // pointer.
    auto *app = static_cast<Object *>(IIntuition->NewObjectA(sub->kcc_Class, nullptr, none));
    ASSERT_NE(app, nullptr);
    apps_.push_back(app);
    gRawKeyClasses.clear();
    Put(app, IDCMP_RAWKEY, RAWKEY_A, 0, 0);
    // The button message is the counter-check: it comes through the same port between the other
    // two but must not reach the handler.
    Put(app, IDCMP_MOUSEBUTTONS, 0, 0, 0);
    Put(app, IDCMP_INTUITICKS, 0, 0, 0);
    RunLoopUntilIdle(app);
    EXPECT_EQ(gRawKeyClasses, (std::vector<ULONG>{IDCMP_RAWKEY, IDCMP_INTUITICKS}));
}

// At disposal setting 122 decides where the window positions go: 0 nowhere, 1 the env
// copy, 2 the env and then the envarc copy.
TEST_F(ApplicationTest, DisposalStoresTheWindowPositionsAsSettingOneHundredTwentyTwoSays) {
    KEL_CustomClass *sub = kel_->KEL_CreateCustomClass(nullptr, "Application.kel", nullptr, 0,
                                                      reinterpret_cast<APTR>(SnapshotNoter));
    ASSERT_NE(sub, nullptr);
    classes_.push_back(sub);
    // These are the three parameters of the snapshot method. The first tells the copies apart: 0
    // for env and -1 for envarc.
    const std::vector<ULONG> env = {0, 0, 1}, envarc = {ULONG(-1), 0, 1};
    struct Case {
        ULONG store;
        std::vector<std::vector<ULONG>> snapshots;
    } cases[] = {{0, {}}, {1, {env}}, {2, {env, envarc}}};
    for (const Case &c : cases) {
        gSnapshots.clear();
        TagItem none[] = {{TAG_DONE, 0}};
        auto *app = static_cast<Object *>(IIntuition->NewObjectA(sub->kcc_Class, nullptr, none));
        ASSERT_NE(app, nullptr);
        Do(app, {KELM_Application_SetConfigItem, 122, c.store});
        EXPECT_FALSE(Answers(app, KELA_Notify_Version)) << "a subclass is not told the library's version";
        // The snapshots are made during disposal, so it has to come before the comparison. The
        // test disposes the object itself and therefore does not enter it in apps_.
        Dispose(app);
        EXPECT_EQ(gSnapshots, c.snapshots) << "setting " << c.store;
    }
}

// A refresh message goes to the window showing it; a desktop drop on one of the windows
// goes to the object it names. Both are replied.
TEST_F(ApplicationTest, RefreshAndDropMessagesReachTheirObjects) {
    Object *shown = NewRecorder(), *other = NewRecorder(), *target = Loose();
    // No window exists at this address. It is just a value by which the message and the recorder's
    // answer are matched.
    auto *systemWindow = reinterpret_cast<Window *>(0x1000);
    Recorder().answers[{shown, KELA_Window_Window}] = Addr(systemWindow);
    // The window that does not match comes first, so the search has to go on past it.
    Object *app = App({{KELA_Application_Window, Addr(other)}, {KELA_Application_Window, Addr(shown)}});
    auto *refresh = static_cast<IntuiMessage *>(IExec->AllocVec(sizeof(IntuiMessage), MEMF_SHARED | MEMF_CLEAR));
    refresh->ExecMessage.mn_ReplyPort = replies_;
    refresh->Class = IDCMP_REFRESHWINDOW;
    refresh->IDCMPWindow = systemWindow;
    auto *drop = static_cast<AppMessage *>(IExec->AllocVec(sizeof(AppMessage), MEMF_SHARED | MEMF_CLEAR));
    drop->am_Message.mn_ReplyPort = replies_;
    drop->am_Type = AMTYPE_APPWINDOW;
    drop->am_ID = KEL_AppWindowID;
    // The target belongs to no application, so this field is the one way the drop can find it.
    drop->am_UserData = Addr(target);
    auto *port = reinterpret_cast<MsgPort *>(Get(app, KELA_Application_Port));
    IExec->PutMsg(port, &refresh->ExecMessage);
    IExec->PutMsg(port, &drop->am_Message);
    RunLoopUntilIdle(app);
    std::vector<Object *> refreshed;
    for (const Received &r : Taken())
        if (r.method == KELM_Window_CheckRefresh) refreshed.push_back(r.to);
    EXPECT_EQ(refreshed, (std::vector<Object *>{shown}));
    std::vector<ULONG> dropped;
    for (auto &[o, t] : Recorder().sets)
        if (o == target && t.ti_Tag == KELA_Notify_AppMessage) dropped.push_back(t.ti_Data);
    // The attribute carries the address of the message. By now the message has been replied, so
    // the address is compared and not followed.
    EXPECT_EQ(dropped, (std::vector<ULONG>{Addr(drop)}));
    EXPECT_EQ(RepliedCount(), 2);
}

} // namespace
