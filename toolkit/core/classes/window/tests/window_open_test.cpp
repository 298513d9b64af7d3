// Opening and closing toolkit windows on the window system: the system window's tag list
// and flags, its event classes, the screen choice, remembered geometry and zoom, the
// fallbacks when the contents do not fit, the shared port at closing, sleeping, hand-over,
// refresh, snapshots, border scrollers and the background fill (read back from the screen
// and from its PNG picture).
#include "window_fixture.h"
#include "settings_fixture.h"
#include <png_reader.h>
#include <intuition/imageclass.h>
#include <tavro/host.h>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/window.h>

namespace {

using tavro::testing::PngPicture;
using tavro::testing::ReadPng;

// The tag lists OpenWindowTagList was given while the spy was in place.
std::vector<std::vector<TagItem>> gOpened;
// Holds the system's own function while the spy is installed and is null otherwise, so it also
// serves as the flag by which StopSpying knows whether there is anything to put back.
APTR gRealOpen = nullptr;

// Copies the tag items by value, since the list belongs to the caller and need not outlive the
// call, then hands the unchanged arguments to the real function so the window still opens.
// TAG_IGNORE entries are copied as well, which lets a test see the slot of a tag that was left
// out.
Window *SpyOpen(IntuitionIFace *self, const NewWindow *nw, const TagItem *tags) {
    std::vector<TagItem> copy;
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) copy.push_back(*t);
    gOpened.push_back(copy);
    return reinterpret_cast<Window *(*)(IntuitionIFace *, const NewWindow *, const TagItem *)>(gRealOpen)(self, nw, tags);
}

// A window class below Window.kel whose per-opening set-up may fail, recording its
// set-up and clean-up.
bool gSetupAnswer = true;
// Set-up and clean-up calls in the order they arrived; a test clears it before each opening it
// judges.
std::vector<ULONG> gSetupCalls;
// Set-up is answered here without going to the superclass, whichever answer is set, whereas
// clean-up is recorded and then passed on like every other method.
ULONG FailingWindowDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    if (msg->MethodID == KELM_Window_Setup) {
        gSetupCalls.push_back(msg->MethodID);
        return gSetupAnswer;
    }
    if (msg->MethodID == KELM_Window_Cleanup) gSetupCalls.push_back(msg->MethodID);
    return PassOn(cl, obj, msg);
}

// An area whose set-up fails.
ULONG RefusingAreaDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    // Zero tells the caller that the set-up failed; the superclass does not see the method.
    if (msg->MethodID == KELM_Area_Setup) return 0;
    return PassOn(cl, obj, msg);
}

class WindowOpenTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        gOpened.clear();
    }
    // The spy goes first because a failed ASSERT leaves the test body early, possibly before its
    // own StopSpying. Left in place, the patched function would go on recording the openings of
    // later tests.
    void TearDown() override {
        StopSpying();
        WindowTest::TearDown();
    }
    // SetMethod returns the function it replaces, which SpyOpen then calls. A second Spy without a
    // StopSpying in between would store SpyOpen as the real function, and the next opening would
    // call itself without end.
    void Spy() {
        gRealOpen = IExec->SetMethod(reinterpret_cast<Interface *>(IIntuition), offsetof(IntuitionIFace, OpenWindowTagList),
                                     reinterpret_cast<APTR>(&SpyOpen));
    }
    // May be called repeatedly: the test calls it, and TearDown calls it again, when the null
    // pointer makes it do nothing.
    void StopSpying() {
        if (gRealOpen)
            IExec->SetMethod(reinterpret_cast<Interface *>(IIntuition), offsetof(IntuitionIFace, OpenWindowTagList), gRealOpen);
        gRealOpen = nullptr;
    }
    // Keeps order and repetitions, so two lists compare equal only if every tag, TAG_IGNORE
    // included, stands in the same slot.
    static std::vector<ULONG> TagIDs(const std::vector<TagItem> &tags) {
        std::vector<ULONG> ids;
        for (const TagItem &t : tags) ids.push_back(t.ti_Tag);
        return ids;
    }
    // Gives the value of the first match. A missing tag yields all ones, which differs from the
    // values these tests compare with, so absence shows up as a mismatch.
    static ULONG TagValue(const std::vector<TagItem> &tags, ULONG id) {
        for (const TagItem &t : tags)
            if (t.ti_Tag == id) return t.ti_Data;
        return ~0UL;
    }
    std::string PicturePath() { return tavro::HostPath("T:") + "/window.png"; }
};

TEST_F(WindowOpenTest, TheSystemWindowsTagsFlagsAndEventClasses) {
    // The spy covers exactly the two openings below, so gOpened[0] is the resizable window and
    // gOpened[1] the rigid one.
    Spy();
    Object *resizable = Win(Area(), {{KELA_Window_Title, Addr("Resizable")}});
    Object *rigid = Win(Area({{kAreaMaxWidth, 40}, {kAreaMaxHeight, 20}}), {{KELA_Window_ScreenTitle, Addr("Rigid")}});
    ASSERT_TRUE(Open(resizable));
    SetConfig(28, 1); // simple refresh
    ASSERT_TRUE(Open(rigid));
    // Must come before the loop runs: the reopening of both windows would otherwise add further
    // lists to gOpened, and the count of two would fail.
    StopSpying();
    RunLoopUntilIdle(app_); // the settings change reopens both
    ASSERT_EQ(gOpened.size(), 2u);
    // The list has fixed slots. Index 12 is TAG_IGNORE here and WA_ScreenTitle for the rigid
    // window; index 11 is the reverse case for the title, and index 13 is the zoom box or nothing.
    const std::vector<ULONG> order = {WA_Left,   WA_Top,        WA_Width,   WA_Height,     WA_MinWidth, WA_MinHeight,
                                      WA_MaxWidth, WA_MaxHeight, WA_Flags,   WA_Activate,  WA_CustomScreen,
                                      WA_Title,  TAG_IGNORE,    WA_Zoom,    WA_Gadgets,   WA_BackFill};
    EXPECT_EQ(TagIDs(gOpened[0]), order);
    // The flags both windows share. The first adds just the size gadget and the second just simple
    // refresh; WFLG_SIZEBBOTTOM is expected even where there is no size gadget.
    const ULONG always = WFLG_REPORTMOUSE | WFLG_RMBTRAP | WFLG_NEWLOOKMENUS | WFLG_DRAGBAR | WFLG_DEPTHGADGET |
                         WFLG_CLOSEGADGET | WFLG_SIZEBBOTTOM;
    EXPECT_EQ(TagValue(gOpened[0], WA_Flags), always | WFLG_SIZEGADGET);
    EXPECT_EQ(TagValue(gOpened[0], WA_CustomScreen), Addr(screen_));
    EXPECT_EQ(TagValue(gOpened[0], WA_Activate), TRUE);
    // No size gadget, so no zoom box; no title, a screen title; simple refresh from setting 28.
    EXPECT_EQ(TagIDs(gOpened[1]), (std::vector<ULONG>{WA_Left, WA_Top, WA_Width, WA_Height, WA_MinWidth, WA_MinHeight,
                                                      WA_MaxWidth, WA_MaxHeight, WA_Flags, WA_Activate, WA_CustomScreen,
                                                      TAG_IGNORE, WA_ScreenTitle, TAG_IGNORE, WA_Gadgets, WA_BackFill}));
    EXPECT_EQ(TagValue(gOpened[1], WA_Flags), always | WFLG_SIMPLE_REFRESH);
    // Every open window asks for the base classes; a handler adds its own before the next message.
    Window *w = SystemWindow(resizable);
    EXPECT_EQ(w->IDCMPFlags, 0x0a4c076eu);
    EXPECT_EQ(w->UserPort, reinterpret_cast<MsgPort *>(Get(app_, KELA_Application_Port))) << "the shared port";
    // Adding the handler leaves the system window's classes untouched, as the next check shows;
    // the wider mask is applied when the window handles its next message, here the tick sent
    // below.
    EXPECT_EQ(AddHandler(resizable, Node(Area(), IDCMP_MOUSEMOVE | IDCMP_VANILLAKEY)), 1u);
    EXPECT_EQ(w->IDCMPFlags, 0x0a4c076eu);
    Send(resizable, IDCMP_INTUITICKS);
    // Neither of the handler's classes is in the base mask. With the system's values 0x10 and
    // 0x00200000 for them, the mask becomes 0x0a6c077e.
    EXPECT_EQ(w->IDCMPFlags, 0x0a4c076eu | IDCMP_MOUSEMOVE | IDCMP_VANILLAKEY);
    loose_.push_back(nodes_.back()->ehn_Object);
    // The handler is taken off while the window and the node both still exist; its area sits in no
    // window's tree, hence its place in loose_.
    RemHandler(resizable, nodes_.back().get());
}

TEST_F(WindowOpenTest, ScreenChoice) {
    Screen *pub = IIntuition->OpenScreenTags(nullptr, SA_Type, PUBLICSCREEN, SA_PubName, Addr("WinPub"), SA_Width, 320,
                                             SA_Height, 200, SA_Depth, 4, TAG_END);
    ASSERT_NE(pub, nullptr);
    // A new public screen starts out private. Clearing its status makes it available to other
    // windows, and the returned 1 is the old private state.
    ASSERT_EQ(IIntuition->PubScreenStatus(pub, 0), 1);
    // The lock is given back at once because the pointer is needed just for comparing; a lock kept
    // here would stay on the default screen.
    Screen *desktop = IIntuition->LockPubScreen(nullptr);
    IIntuition->UnlockPubScreen(nullptr, desktop);
    // Opens a window with the given tags, reads its screen while it is open and closes it again,
    // so that no case leaves a window on a screen. A failed opening gives null, which matches none
    // of the expected screens.
    auto screenOf = [&](std::vector<TagItem> tags) {
        Object *win = Win(Area(), tags, false);
        if (!Open(win)) return static_cast<Screen *>(nullptr);
        Screen *s = reinterpret_cast<Screen *>(Get(win, KELA_Window_Screen));
        Set(win, {{KELA_Window_Open, FALSE}});
        return s;
    };
    EXPECT_EQ(screenOf({{KELA_Window_PublicScreen, Addr("WinPub")}}), pub);
    EXPECT_EQ(screenOf({{KELA_Window_PublicScreen, Addr("NoSuchScreen")}}), desktop) << "falls back to the default";
    // A reference window lends its screen.
    Object *ref = Win(Area());
    ASSERT_TRUE(Open(ref));
    EXPECT_EQ(screenOf({{KELA_Window_RefWindow, Addr(ref)}}), screen_);
    Set(ref, {{KELA_Window_Open, FALSE}});
    // The application's screen name: a missing one is asked for, then the default public screen.
    SetConfig(36, Addr("Elsewhere"));
    // Empties the record of application calls, so that the single OpenPublic counted below comes
    // from this one opening.
    AppCalls(0);
    EXPECT_EQ(screenOf({}), desktop);
    EXPECT_EQ(AppCalls(KELM_Application_OpenPublic).size(), 1u);
    // The frontmost screen, named in any case: the public one in front, else the default.
    SetConfig(36, Addr("\xab" "FRONTmost\xbb"));
    IIntuition->ScreenToFront(pub);
    Window *inFront = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, Addr(pub), WA_Activate, TRUE, TAG_END);
    EXPECT_EQ(screenOf({}), pub);
    IIntuition->ScreenToFront(screen_);
    Window *onCustom = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, Addr(screen_), WA_Activate, TRUE, TAG_END);
    EXPECT_EQ(screenOf({}), desktop) << "the test screen in front is not public";
    // Both plain windows have to be closed before the end of the test: the system refuses to close
    // a screen that still has windows, and the last check relies on CloseScreen succeeding.
    IIntuition->CloseWindow(onCustom);
    IIntuition->CloseWindow(inFront);
    SetConfig(36, Addr(""));
    EXPECT_TRUE(IIntuition->CloseScreen(pub)) << "no window kept the public screen";
}

TEST_F(WindowOpenTest, RememberedGeometryWinsAndAZoomedWindowReopensZoomed) {
    const std::vector<TagItem> at = {{KELA_Window_ID, 0x54455354}, {KELA_Window_LeftEdge, 10},
                                     {KELA_Window_TopEdge, 20},    {KELA_Window_Width, 200},
                                     {KELA_Window_Height, 100}};
    Object *win = Win(Area(), at);
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    // The system carries out the change on its own time, so Settle has to come before the closing
    // that records the box.
    IIntuition->ChangeWindowBox(w, 30, 40, 220, 110);
    tavro::driver::Settle();
    Set(win, {{KELA_Window_Open, FALSE}});
    // Changed while the window is closed, so the attributes and the record disagree: a window
    // placed by its attributes would come up at 0,0, one placed by the record at 30,40.
    Set(win, {{KELA_Window_LeftEdge, 0}, {KELA_Window_TopEdge, 0}});
    ASSERT_TRUE(Open(win));
    w = SystemWindow(win);
    EXPECT_EQ((std::vector<LONG>{w->LeftEdge, w->TopEdge, w->Width, w->Height}), (std::vector<LONG>{30, 40, 220, 110}));
    // Zoomed at closing: the zoom box is saved, and the next opening takes it as its box.
    IIntuition->ZipWindow(w);
    tavro::driver::Settle();
    ASSERT_TRUE(w->Flags & WFLG_ZOOMED);
    // Copied before closing, because the system window and its fields are gone afterwards.
    const std::vector<LONG> zoomedBox = {w->LeftEdge, w->TopEdge, w->Width, w->Height};
    Set(win, {{KELA_Window_Open, FALSE}});
    // The first round takes the zoom box as the normal box and closes unzoomed, saving it as such.
    // The second round shows that this later record leads to the same place instead of swapping
    // the boxes again.
    for (int again = 0; again < 2; again++) {
        ASSERT_TRUE(Open(win));
        w = SystemWindow(win);
        EXPECT_EQ((std::vector<LONG>{w->LeftEdge, w->TopEdge, w->Width, w->Height}), zoomedBox)
            << "opening " << again << ": the record no longer says zoomed";
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(WindowOpenTest, AWindowPositionRecordFromASettingsFileIsReadByItsLayout) {
    // The record of window 'TEST', 40 bytes: box 40,50 220x120; zoom box 5,6 300x150;
    // twelve zero bytes; menu position 0; not active; saved while zoomed; opaque.
    const std::string record = "0028003200dc0078" "00050006012c0096" "000000000000000000000000" "00000000" "0000"
                               "0001" "00000000";
    const std::string layout = tavro::HostPath("T:") + "/window.json";
    // The item number 1413829460 is 0x54455354 in decimal, the ID given to the window below; the
    // record is found by that number.
    WriteHostFile(layout, R"({"chunks":[{"id":"PRHD","hex":"140000000000"},{"id":"KELV","hex":"00140928"},
        {"id":"KELW","items":[[1413829460,")" + record + R"("]]}]})");
    RunHost("python3 '" + std::string(KEL_FIXTURE_DIR) + "/prefs_file.py' write '" + tavro::HostPath("T:window.prefs") +
            "' '" + layout + "'");
    ASSERT_NE(Do(app_, {KELM_Application_LoadConfig, Addr("T:window.prefs")}), 0u);
    // The edges 0,0 match neither box in the record, so the position 5,6 can come from nothing but
    // the zoom box: 0005 0006 012c 0096 is 5, 6, 300, 150.
    Object *win = Win(Area(), {{KELA_Window_ID, 0x54455354}, {KELA_Window_LeftEdge, 0}, {KELA_Window_TopEdge, 0}});
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    EXPECT_EQ((std::vector<LONG>{w->LeftEdge, w->TopEdge, w->Width, w->Height}), (std::vector<LONG>{5, 6, 300, 150}))
        << "saved zoomed: the zoom box is the box";
    EXPECT_TRUE(w->Flags & WFLG_WINDOWACTIVE) << "outside a reopening the attribute, not the record, activates";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(WindowOpenTest, AWindowPositionRecordCutShortInTheFileIsIgnoredAndReplacedWhole) {
    // The start of a record that would put the window at 40,50 220x120.
    const std::string whole = "0028003200dc0078" "00050006012c0096" "000000000000000000000000" "00000000" "0000"
                              "0000" "00000000";
    constexpr ULONG kID = 0x53484f52; // 'SHOR'
    const std::string script = std::string(KEL_FIXTURE_DIR) + "/prefs_file.py";
    // Reads the file afresh at each call, so the same lambda shows its state before and after the
    // second snapshot.
    auto dump = [&] { return RunHost("python3 '" + script + "' dump '" + tavro::HostPath("T:short.prefs") + "'"); };
    // Nothing at all, a complete first box without the rest, and one byte short of the full 40.
    // With 8 bytes the box 40,50 220x120 is there in full, and the window must still not use it.
    for (size_t bytes : {size_t(0), size_t(8), size_t(39)}) {
        SCOPED_TRACE(bytes);
        const std::string layout = tavro::HostPath("T:") + "/short.json";
        WriteHostFile(layout, R"({"chunks":[{"id":"PRHD","hex":"140000000000"},{"id":"KELW","items":[[)" +
                                  std::to_string(kID) + R"(,")" + whole.substr(0, 2 * bytes) + R"("]]}]})");
        RunHost("python3 '" + script + "' write '" + tavro::HostPath("T:short.prefs") + "' '" + layout + "'");
        // From the second round on, the loaded short item also has to displace the whole record
        // that the previous round's closing left in the settings under the same ID.
        ASSERT_NE(Do(app_, {KELM_Application_LoadConfig, Addr("T:short.prefs")}), 0u);
        // The snapshot of a window whose record is broken stores nothing over the file's.
        Do(app_, {KELM_Application_SnapshotWindow, Addr("T:short.prefs"), kID, 1});
        // A dump line holds the ID, the byte count and the data. The spaces around the numbers
        // make the match exact, so that a count of 8 is not found inside a longer number.
        EXPECT_NE(dump().find("  " + std::to_string(kID) + " " + std::to_string(bytes) + " "), std::string::npos) << dump();
        // These values differ from the record's box in all four places, so the check below shows
        // that the attributes were used.
        Object *win = Win(Area(), {{KELA_Window_ID, kID}, {KELA_Window_LeftEdge, 12}, {KELA_Window_TopEdge, 14},
                                   {KELA_Window_Width, 150}, {KELA_Window_Height, 90}});
        ASSERT_TRUE(Open(win));
        Window *w = SystemWindow(win);
        EXPECT_EQ((std::vector<LONG>{w->LeftEdge, w->TopEdge, w->Width, w->Height}), (std::vector<LONG>{12, 14, 150, 90}));
        IIntuition->ChangeWindowBox(w, 30, 40, 160, 100);
        tavro::driver::Settle();
        Set(win, {{KELA_Window_Open, FALSE}});
        // Closing keeps a whole record in place of the short one, and the snapshot stores it.
        Do(app_, {KELM_Application_SnapshotWindow, Addr("T:short.prefs"), kID, 1});
        // 40 is the full length, and the data starts with the box set above: 30, 40, 160, 100 are
        // 001e, 0028, 00a0, 0064.
        EXPECT_NE(dump().find("  " + std::to_string(kID) + " 40 001e002800a00064"), std::string::npos) << dump();
        // The window leaves the application before it is disposed, so the application does not
        // keep a dead member and the next round has the ID to itself.
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
        EXPECT_EQ(tavro::MemoryErrors(), 0UL) << "the short item's guard was overwritten";
    }
}

TEST_F(WindowOpenTest, ContentsThatNeverFitLowerTheSettingsLevelByLevelThenFail) {
    // A minimum width of 700 is more than the 640 pixels of the test screen, so no reduction of
    // fonts or spacing can make the window fit.
    Object *win = Win(Area({{kAreaMinWidth, 700}}));
    EXPECT_FALSE(Open(win));
    // A failed opening leaves no screen behind in the window's attribute.
    EXPECT_EQ(Get(win, KELA_Window_Screen), 0u);
    struct Kept {
        ULONG item;
        const char *text;
    } kept[] = {
        {30, "DejaVu Sans/8"}, {33, "DejaVu Sans Mono/8"}, {34, "DejaVu Sans Oblique/8"}, {136, "DejaVu Sans/8"},
        {43, "600000"},        {53, "800000"},             {66, "1:0"},                   {72, "1:6"},
        {75, "1:9"},
    };
    // These items hold strings, compared by content; the four checked after the loop are plain
    // numbers.
    for (const Kept &k : kept) {
        auto *v = reinterpret_cast<const char *>(ConfigOf(win, k.item));
        EXPECT_STREQ(v ? v : "(none)", k.text) << "item " << k.item;
    }
    EXPECT_EQ(ConfigOf(win, 5), 2u);
    EXPECT_EQ(ConfigOf(win, 6), 1u);
    EXPECT_EQ(ConfigOf(win, 7), 6u);
    EXPECT_EQ(ConfigOf(win, 8), 3u);
    // A window that fits opens with the lowered settings kept.
    Object *small = Win(Area());
    EXPECT_TRUE(Open(small));
    // Read through another window that opened without trouble: the reduction is kept in settings
    // both windows see, and is not undone by a later success.
    EXPECT_STREQ(reinterpret_cast<const char *>(ConfigOf(small, 30)), "DejaVu Sans/8");
}

TEST_F(WindowOpenTest, FailedOpeningsUndoWhatTheyDidAndGiveTheScreenBack) {
    Screen *pub = IIntuition->OpenScreenTags(nullptr, SA_Type, PUBLICSCREEN, SA_PubName, Addr("WinPub"), SA_Width, 320,
                                             SA_Height, 200, SA_Depth, 4, TAG_END);
    ASSERT_NE(pub, nullptr);
    ASSERT_EQ(IIntuition->PubScreenStatus(pub, 0), 1);
    KEL_CustomClass *windows = kel_->KEL_CreateCustomClass(nullptr, "Window.kel", nullptr, 0,
                                                           reinterpret_cast<APTR>(FailingWindowDispatcher));
    KEL_CustomClass *refusing = kel_->KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, 0,
                                                            reinterpret_cast<APTR>(RefusingAreaDispatcher));
    ASSERT_TRUE(windows && refusing);
    classes_.push_back(windows);
    classes_.push_back(refusing);
    CountObjectsOf(windows->kcc_Class);
    CountObjectsOf(refusing->kcc_Class);
    // Builds the window by hand because its class is the test's own, and adds it to the
    // application as a member. Naming the public screen makes each failed opening go through
    // taking and giving back that screen.
    auto make = [&](Object *contents) {
        TagItem tags[] = {{KELA_Window_RootObject, Addr(contents)}, {KELA_Window_PublicScreen, Addr("WinPub")}, {TAG_DONE, 0}};
        auto *win = static_cast<Object *>(IIntuition->NewObjectA(windows->kcc_Class, nullptr, tags));
        Do(app_, {OM_ADDMEMBER, Addr(win)});
        return win;
    };
    gSetupCalls.clear();
    // First failure: the window's own set-up refuses, so the recorded calls must end with that one
    // set-up.
    gSetupAnswer = false;
    Object *noSetup = make(Area());
    EXPECT_FALSE(Open(noSetup));
    EXPECT_EQ(gSetupCalls, std::vector<ULONG>{KELM_Window_Setup}) << "no clean-up without a set-up";
    gSetupAnswer = true;
    gSetupCalls.clear();
    TagItem none[] = {{TAG_DONE, 0}};
    // Second failure: the window's set-up succeeds and its contents refuse. Now the set-up that
    // was done has to be undone, so a clean-up follows it in the record.
    Object *badContents = make(static_cast<Object *>(IIntuition->NewObjectA(refusing->kcc_Class, nullptr, none)));
    EXPECT_FALSE(Open(badContents));
    EXPECT_EQ(gSetupCalls, (std::vector<ULONG>{KELM_Window_Setup, KELM_Window_Cleanup}));
    EXPECT_EQ(Get(badContents, KELA_Window_Screen), 0u);
    EXPECT_TRUE(IIntuition->CloseScreen(pub)) << "no lock of the public screen is left";
}

TEST_F(WindowOpenTest, ClosingTakesOnlyItsOwnMessagesOffTheSharedPort) {
    Object *a = Win(Area(), {{KELA_Window_LeftEdge, 0}, {KELA_Window_TopEdge, 20}});
    Object *b = Win(Area(), {{KELA_Window_LeftEdge, 300}, {KELA_Window_TopEdge, 20}});
    ASSERT_TRUE(Open(a));
    ASSERT_TRUE(Open(b));
    Window *wa = SystemWindow(a), *wb = SystemWindow(b);
    // Activating one window after the other makes the system send messages to both, and they stay
    // queued on the shared port because the application's loop has not run yet.
    ASSERT_TRUE(tavro::driver::ActivateWindow(wa));
    ASSERT_TRUE(tavro::driver::ActivateWindow(wb)); // leaves messages for both
    tavro::driver::TypeKey(RAWKEY_SPACE);
    auto *port = reinterpret_cast<MsgPort *>(Get(app_, KELA_Application_Port));
    // Counts the queued messages addressed to one window without removing any. Task switching is
    // forbidden during the walk, since the system may add to the list at any moment.
    auto count = [&](Window *w) {
        int n = 0;
        IExec->Forbid();
        // The list ends at the node without a successor. The cast holds because a message begins
        // with its list node and an IntuiMessage begins with its message.
        for (struct Node *m = port->mp_MsgList.lh_Head; m->ln_Succ; m = m->ln_Succ)
            n += reinterpret_cast<IntuiMessage *>(m)->IDCMPWindow == w;
        IExec->Permit();
        return n;
    };
    // Without a message waiting for the first window, the zero expected after closing it would
    // prove nothing.
    ASSERT_GT(count(wa), 0);
    const int ofB = count(wb);
    ASSERT_GT(ofB, 0);
    Set(a, {{KELA_Window_Open, FALSE}});
    EXPECT_EQ(count(wa), 0);
    EXPECT_EQ(count(wb), ofB);
    // Serves the second window's remaining messages while that window is still open.
    RunLoopUntilIdle(app_);
}

TEST_F(WindowOpenTest, ASleepingWindowIsBlockedAndSleepsAgainAfterReopening) {
    Object *win = Win(Area());
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    // The limits of the awake window, taken now because sleeping overwrites them; they are
    // compared again after the reopening and the last wake-up.
    const LONG minW = w->MinWidth, maxW = w->MaxWidth;
    Set(win, {{KELA_Window_Sleep, TRUE}});
    // Sleeping is counted: two calls need two wake-ups, and the second one further down is what
    // ends the sleep.
    Set(win, {{KELA_Window_Sleep, TRUE}});
    EXPECT_EQ(Get(win, KELA_Window_Sleep), TRUE);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Busy);
    // Minimum and maximum are both set to the present width, so the user cannot resize a sleeping
    // window.
    EXPECT_EQ(w->MinWidth, w->Width);
    EXPECT_EQ(w->MaxWidth, w->Width);
    EXPECT_EQ(Send(win, IDCMP_MOUSEBUTTONS, SELECTDOWN), 0u) << "no input while asleep";
    Set(win, {{KELA_Window_Open, FALSE}});
    ASSERT_TRUE(Open(win));
    // The old pointer is invalid after closing, so the new system window has to be fetched before
    // anything is checked on it.
    w = SystemWindow(win);
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Busy) << "the count survived closing";
    Set(win, {{KELA_Window_Sleep, FALSE}});
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Busy) << "asleep twice";
    Set(win, {{KELA_Window_Sleep, FALSE}});
    EXPECT_EQ(tavro::WindowPointerShown(w), tavro::WindowPointer::Default);
    EXPECT_EQ(w->MinWidth, minW);
    EXPECT_EQ(w->MaxWidth, maxW);
    EXPECT_EQ(Get(win, KELA_Window_Sleep), FALSE);
}

TEST_F(WindowOpenTest, HandOverPassesTheSystemWindowOn) {
    Object *from = Win(Area({{kAreaPen, 3}}));
    Object *to = Win(Area({{kAreaPen, 4}}));
    ASSERT_TRUE(Open(from));
    Window *w = SystemWindow(from);
    // The call goes from the open window to the closed one. This first try has the roles reversed,
    // is refused with 0 and must leave both windows as they were for the real call.
    EXPECT_EQ(Do(to, {KELM_Window_HandOver, Addr(from)}), 0u) << "the target must be closed, this one open";
    EXPECT_EQ(Do(from, {KELM_Window_HandOver, Addr(to)}), 1u);
    EXPECT_EQ(Get(from, KELA_Window_Open), FALSE);
    // The same pointer as before: the system window was neither closed nor opened anew, it just
    // changed its owner.
    EXPECT_EQ(SystemWindow(to), w);
    EXPECT_EQ(WindowPen(to, w->BorderLeft + 10, w->BorderTop + 10), 4) << "drawn by the new contents";
}

TEST_F(WindowOpenTest, SnapshotAsksTheApplicationForBothFiles) {
    Object *win = Win(Area(), {{KELA_Window_ID, 0x534e4150}});
    AppCalls(0);
    // The window has not been opened; asking for a snapshot does not need a system window.
    Do(win, {KELM_Window_Snapshot, 1});
    const std::vector<AppCall> calls = AppCalls(KELM_Application_SnapshotWindow);
    ASSERT_EQ(calls.size(), 2u);
    // The arguments are the file, the window's ID and the flag given to the snapshot. The two
    // calls differ in the file, 0 first and then -1.
    EXPECT_EQ((std::vector<ULONG>{calls[0].args[0], calls[0].args[1], calls[0].args[2]}),
              (std::vector<ULONG>{0, 0x534e4150, 1}));
    EXPECT_EQ(calls[1].args[0], ULONG(-1));
    Object *forgetful = Win(Area(), {{KELA_Window_ID, 0x534e4151}, {KELA_Window_RememberGeometry, FALSE}});
    Do(forgetful, {KELM_Window_Snapshot, 1});
    // Reading the calls above also emptied the record, so anything found here would come from this
    // window, which has an ID but does not remember its geometry.
    EXPECT_TRUE(AppCalls(KELM_Application_SnapshotWindow).empty());
}

TEST_F(WindowOpenTest, DamageIsRefreshedFromTheApplicationsLoop) {
    SetConfig(28, 1);
    RunLoopUntilIdle(app_); // the settings change is taken in
    Object *area = Area({{kAreaPen, 5}});
    Object *win = Win(area, {{KELA_Window_RefreshBackground, TRUE}});
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    ASSERT_TRUE(w->Flags & WFLG_SIMPLE_REFRESH);
    const KEL_AreaData *a = AreaOf(area);
    const LONG x = a->mad_Left + 5, y = a->mad_Top + 5;
    EXPECT_EQ(WindowPen(win, x, y), 5);
    // Handles what the opening itself left in the queue, so that the draws counted below belong to
    // the damage.
    RunLoopUntilIdle(app_);
    Calls(0);
    // A square of five by five pixels around the sampled point, from 2 before it to 2 after it in
    // both directions.
    tavro::driver::DamageWindow(w, Rectangle{WORD(x - 2), WORD(y - 2), WORD(x + 2), WORD(y + 2)});
    EXPECT_NE(WindowPen(win, x, y), 5) << "the damage is filled by the backfill";
    RunLoopUntilIdle(app_);
    EXPECT_EQ(WindowPen(win, x, y), 5) << "redrawn at the refresh";
    EXPECT_FALSE(Calls(KELM_Area_Draw).empty());
    // The loop has already dealt with the damage and the check above emptied the record, so a draw
    // now would mean that the window still believed itself damaged.
    Do(win, {KELM_Window_CheckRefresh});
    EXPECT_TRUE(Calls(KELM_Area_Draw).empty()) << "nothing is damaged any more";
}

TEST_F(WindowOpenTest, BorderScrollersSitInTheBorders) {
    Object *win = Win(Area(), {{KELA_Window_UseRightBorderScroller, TRUE}, {KELA_Window_UseBottomBorderScroller, TRUE}});
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen_);
    // Asks the system image class for the real size of each border symbol, at the resolution the
    // screen calls for, so that the expected boxes follow the screen's look instead of fixed
    // numbers.
    auto measure = [&](ULONG which, LONG *width, LONG *height) {
        auto *im = static_cast<Image *>(IIntuition->NewObject(nullptr, SYSICLASS, SYSIA_Which, which, SYSIA_Size,
                                                                (screen_->Flags & SCREENHIRES) ? SYSISIZE_MEDRES
                                                                                               : SYSISIZE_LOWRES,
                                                                SYSIA_DrawInfo, Addr(dri), TAG_DONE));
        ASSERT_NE(im, nullptr);
        *width = im->Width, *height = im->Height;
        IIntuition->DisposeObject(im);
    };
    LONG sw, sh, uw, uh, dw, dh, lw, lh, rw, rh;
    measure(SIZEIMAGE, &sw, &sh);
    measure(UPIMAGE, &uw, &uh);
    measure(DOWNIMAGE, &dw, &dh);
    measure(LEFTIMAGE, &lw, &lh);
    measure(RIGHTIMAGE, &rw, &rh);
    // Freed after the last measurement, as each image was made with this draw info.
    IIntuition->FreeScreenDrawInfo(screen_, dri);
    // One row below the title bar, whose height is the top border plus the font height plus 1. A
    // border of 2 and a font of 8 give 12.
    const LONG t = screen_->WBorTop + screen_->Font->ta_YSize + 2;
    struct Box {
        WORD left, top, width, height;
        UWORD flags;
        bool operator==(const Box &) const = default;
    };
    std::vector<Box> right, bottom;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget) {
        // 0x78 keeps the four flags that make a gadget's position or size relative to the window,
        // GFLG_RELBOTTOM, GFLG_RELRIGHT, GFLG_RELWIDTH and GFLG_RELHEIGHT, and drops state such as
        // selection.
        if (g->Activation & GACT_RIGHTBORDER) right.push_back({g->LeftEdge, g->TopEdge, g->Width, g->Height, UWORD(g->Flags & 0x78)});
        if (g->Activation & GACT_BOTTOMBORDER) bottom.push_back({g->LeftEdge, g->TopEdge, g->Width, g->Height, UWORD(g->Flags & 0x78)});
    }
    // Right: the prop gadget, then the up and down arrows above the size gadget.
    const std::vector<Box> expectRight = {
        {WORD(5 - sw), WORD(t), WORD(sw - 8), WORD(-(t + sh + 1 + uh + dh)), GFLG_RELRIGHT | GFLG_RELHEIGHT},
        {WORD(1 - sw), WORD(1 - sh - uh - dh), WORD(sw), WORD(uh), GFLG_RELRIGHT | GFLG_RELBOTTOM},
        {WORD(1 - sw), WORD(1 - sh - dh), WORD(sw), WORD(dh), GFLG_RELRIGHT | GFLG_RELBOTTOM},
    };
    // Offsets count from the window's far edge. With the three images 18 wide in a window of 300,
    // the prop gadget gets 300 - 58 = 242 pixels from 3 to 244, the left arrow starts at 299 - 53
    // = 246 and the right one at 264, which leaves the last 18 for the size gadget.
    const std::vector<Box> expectBottom = {
        {3, WORD(3 - lh), WORD(-(4 + sw + lw + rw)), WORD(lh - 4), GFLG_RELBOTTOM | GFLG_RELWIDTH},
        {WORD(1 - sw - lw - rw), WORD(1 - lh), WORD(sw), WORD(lh), GFLG_RELRIGHT | GFLG_RELBOTTOM},
        {WORD(1 - sw - rw), WORD(1 - lh), WORD(sw), WORD(rh), GFLG_RELRIGHT | GFLG_RELBOTTOM},
    };
    // Other gadgets, such as the size gadget, can lie in the same border, so the last three in
    // list order are compared. A shorter list is returned whole and then shows up as a difference.
    auto endOf = [](const std::vector<Box> &all) {
        return all.size() >= 3 ? std::vector<Box>(all.end() - 3, all.end()) : all;
    };
    // Comparing text makes a failure print every box as left,top,width,height/flags.
    auto text = [](const std::vector<Box> &boxes) {
        std::string t;
        for (const Box &b : boxes)
            t += std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.width) + "," +
                 std::to_string(b.height) + "/" + std::to_string(b.flags) + " ";
        return t;
    };
    EXPECT_EQ(text(endOf(right)), text(expectRight));
    // sw takes the place where the screen's right border width would stand: with a left border of
    // 4 and an image 18 wide the limit is 40 + 6 + 4 + 18 = 68.
    EXPECT_EQ(text(endOf(bottom)), text(expectBottom));
    // The scroller's thickness stands for the right border in the limits.
    EXPECT_EQ(w->MinWidth, 40 + 6 + screen_->WBorLeft + sw);
}

TEST_F(WindowOpenTest, BackgroundFillUserHookNoFillAndTransparency) {
    // The screen under the windows is pen 6 first.
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    // The port has the screen's bitmap but no layer, so it paints straight into the bitmap; this
    // has to happen before the windows open.
    rp.BitMap = screen_->RastPort.BitMap;
    IGraphics->SetAPen(&rp, 6);
    IGraphics->FillRastRect(&rp, 0, 0, 639, 479);
    // Static because the hook's entry is a plain function pointer, and a lambda that captures a
    // local cannot become one. The reset below is needed as the value would outlast a repeated
    // run.
    static int hookCalls;
    hookCalls = 0;
    Hook user{};
    user.h_Entry = reinterpret_cast<HOOKFUNC>(+[](Hook *, RastPort *r, BackFillMessage *m) -> ULONG {
        hookCalls++;
        // The hook paints through a copy without the layer: the bounds are given in bitmap
        // coordinates, and the layer is busy while its background is being filled. The caller's
        // port stays unchanged.
        RastPort plain = *r;
        plain.Layer = nullptr;
        IGraphics->SetAPen(&plain, 7);
        IGraphics->FillRastRect(&plain, m->Bounds.MinX, m->Bounds.MinY, m->Bounds.MaxX, m->Bounds.MaxY);
        return 0;
    });
    // Contents that mostly draw nothing, so that the background shows.
    std::vector<Object *> drawn;
    // Opens a window 150 wide at the given edge. The edges 0, 160, 320 and 480 keep the four
    // windows apart, the last ending at 629, so each one lies on bare screen of pen 6.
    auto open = [&](LONG left, std::vector<TagItem> tags) {
        tags.push_back({KELA_Window_LeftEdge, ULONG(left)});
        tags.push_back({KELA_Window_TopEdge, 30});
        tags.push_back({KELA_Window_Width, 150});
        tags.push_back({KELA_Window_Height, 80});
        Object *drawing = Area({{kAreaPen, 3}, {kAreaMinWidth, 20}, {kAreaMaxWidth, 20}});
        Object *win = Win(Group({Area({{kAreaPen, kNoFill}}), drawing}), tags);
        EXPECT_TRUE(Open(win));
        drawn.push_back(drawing);
        return win;
    };
    Object *plain = open(0, {});
    Object *hooked = open(160, {{KELA_Window_BackfillHook, Addr(&user)}});
    // 1 is no hook address but the system's value for no backfill, so the pixels already on the
    // screen stay.
    Object *unfilled = open(320, {{KELA_Window_BackfillHook, 1}});
    Object *clear = open(480, {{KELA_Window_Transparency, 100}});
    EXPECT_GT(hookCalls, 0);
    // Sampled inside the child that draws nothing, which the row widens to take the room the
    // fixed-width one leaves.
    auto backgroundOf = [&](Object *win) {
        Window *w = SystemWindow(win);
        return WindowPen(win, w->BorderLeft + 10, w->Height / 2);
    };
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen_);
    const LONG background = dri->dri_Pens[BACKGROUNDPEN];
    IIntuition->FreeScreenDrawInfo(screen_, dri);
    EXPECT_EQ(backgroundOf(plain), background);
    EXPECT_EQ(backgroundOf(hooked), 7);
    EXPECT_EQ(backgroundOf(unfilled), 6);
    EXPECT_EQ(backgroundOf(clear), 6);
    // The same in the screen's picture.
    ASSERT_TRUE(tavro::WriteScreenPNG(screen_, PicturePath().c_str()));
    PngPicture picture;
    ASSERT_TRUE(ReadPng(PicturePath(), &picture));
    // GetRGB32 gives each component left-justified in 32 bits; the top eight of each are packed as
    // red, green, blue. Components 0xaaaaaaaa, 0 and 0xffffffff become 0xaa00ff.
    auto rgbOf = [&](LONG pen) {
        ULONG rgb[3];
        IGraphics->GetRGB32(screen_->ViewPort.ColorMap, ULONG(pen), 1, rgb);
        return ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
    };
    // The picture covers the whole screen, so the window's position is added to a point given
    // relative to the window.
    auto pictureAt = [&](Object *win, LONG x, LONG y) {
        Window *w = SystemWindow(win);
        return picture.At(ULONG(w->LeftEdge + x), ULONG(w->TopEdge + y));
    };
    Window *w = SystemWindow(plain);
    EXPECT_EQ(pictureAt(plain, w->BorderLeft + 10, w->Height / 2), rgbOf(background));
    EXPECT_EQ(pictureAt(hooked, w->BorderLeft + 10, w->Height / 2), rgbOf(7));
    // drawn[0] belongs to the first window opened, the plain one; its centre lies well inside the
    // area filled with pen 3.
    const KEL_AreaData *a = AreaOf(drawn[0]);
    EXPECT_EQ(pictureAt(plain, a->mad_Left + a->mad_Width / 2, a->mad_Top + a->mad_Height / 2), rgbOf(3))
        << "the contents drawn";
}

} // namespace

// A framed group's title in a window of an application with the built-in settings: drawn
// in the screen's text pen, so it reads over the light backgrounds of groups and pages;
// the highlight-text pen only when the settings ask for it. Read above the frame's top
// line, where nothing but the title is drawn over the parent's background.
TEST_F(WindowOpenTest, AFramedGroupsTitleIsDrawnInTheTextPenUnlessTheSettingsAskForTheHighlight) {
    struct Case {
        const char *what;
        LONG style; // -1: the built-in setting
        UBYTE pen;
    };
    const DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen_);
    ASSERT_NE(dri, nullptr);
    // The pen numbers are copied out because the draw info is given back before the cases run.
    const UWORD text = dri->dri_Pens[TEXTPEN], highlight = dri->dri_Pens[HIGHLIGHTTEXTPEN];
    IIntuition->FreeScreenDrawInfo(screen_, const_cast<DrawInfo *>(dri));
    // If both pens were the same, the counts below could not tell which of them drew the title.
    ASSERT_NE(text, highlight);
    // The built-in case has to run first: the later ones store a value in item 16, and it stays
    // set for the rounds after them.
    const Case cases[] = {{"built-in", -1, UBYTE(text)}, {"standard", 0, UBYTE(text)}, {"hilite", 1, UBYTE(highlight)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.style >= 0) SetConfig(16, ULONG(c.style));
        Object *framed = New("Group.kel", {{KELA_Area_Frame, 9},
                                           {KELA_Area_FrameTitle, Addr("Order")},
                                           {KELA_Area_Background, 35},
                                           {KELA_Group_Child, Addr(Area({{kAreaMinWidth, 120}, {kAreaMinHeight, 20}}))}});
        Object *win = Win(Group({framed}));
        ASSERT_TRUE(Open(win));
        const KEL_AreaData *a = AreaOf(framed);
        ASSERT_GT(a->mad_TitleRise, 2);
        std::map<LONG, LONG> pens;
        // Counts the pens in the rows above the frame's line: with a top of 20 and a rise of 5,
        // rows 20 to 24. The frame itself starts below and would bring in pens that are not the
        // title's.
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_TitleRise; y++)
            for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++) pens[WindowPen(win, x, y)]++;
        EXPECT_GT(pens[c.pen], 0) << "the title in its pen";
        // Looks up whichever of the two pens this case does not expect; a pen that was not met
        // counts as 0.
        EXPECT_EQ(pens[c.pen == text ? highlight : text], 0) << "and in no other";
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
}
