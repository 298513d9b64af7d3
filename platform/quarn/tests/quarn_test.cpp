// quarn.library opened by name, with its headless desktop driven as a person would drive
// the desktop: drops on an app window, picks of an app menu item, double clicks on an app
// icon, information, and the file work handed to the installed hooks.
#include <intuition_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <proto/quarn.h>
#include <dos/dosextens.h>
#include <tavro/desktop_driver.h>
#include <tavro/requesters.h>
#include <string>
#include <strings.h>
#include <vector>

// Opens the built library and plays the person at the desktop: each action goes to the desktop
// task as a driver message, and its effects are read back from the test's own port, from recording
// hooks and from the desktop's log. The fixture makes a small tree in RAM: and one port for the
// AppMessages. A test replies to each message it takes, which gives it back to the desktop to
// free, and removes its registrations and hooks before it ends, as they point at things of the
// test. Reading the log empties it, so a check sees only what came since the last reading.
struct DOSIFace *IDOS = nullptr;

using tavro::testing::IntuitionTest;
using tavro::testing::OpenedLibrary;

namespace {

// Every test gets freshly opened dos and quarn libraries, a reply port and the files
// RAM:Docs/a.txt and RAM:b.txt, with the empty drawer RAM:Out as a copy's destination.
class QuarnTest : public IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        // Drops entries left from before, so that the counts in the tests hold.
        tavro::TakeRequesterLog();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        // Has to be set before the files are made, because the IDOS calls below and in the tests
        // go through this global.
        IDOS = dos_->iface;
        quarn_ = new OpenedLibrary<QuarnIFace>("quarn.library", 44);
        ASSERT_TRUE(*quarn_);
        port_ = IExec->CreateMsgPort();
        // CreateDir answers with a lock on the new drawer, which must be given back; opening and
        // closing a new file likewise leaves an empty one.
        for (const char *dir : {"RAM:Docs", "RAM:Out"}) IDOS->UnLock(IDOS->CreateDir(dir));
        for (const char *file : {"RAM:Docs/a.txt", "RAM:b.txt"}) IDOS->Close(IDOS->Open(file, MODE_NEWFILE));
    }
    // Closes in the reverse order of opening: quarn.library goes while dos.library is still open.
    void TearDown() override {
        IExec->DeleteMsgPort(port_);
        delete quarn_;
        delete dos_;
        IntuitionTest::TearDown();
    }
    QuarnIFace *Qn() { return quarn_->iface; }

    // Sends one action and answers its DDR_ result. The message is cleared first, so the text and
    // operation are empty. The hook's answer in dd_Answer is lost here; tests that need it fill a
    // message of their own.
    static LONG Drive(ULONG action, APTR target, std::vector<const char *> paths = {}, WORD x = 0, WORD y = 0) {
        DesktopDriverMsg m = {};
        m.dd_Action = action;
        m.dd_Target = target;
        m.dd_X = x;
        m.dd_Y = y;
        m.dd_Count = ULONG(paths.size());
        m.dd_Paths = paths.data();
        return tavro::DriveDesktop(m);
    }
    // Does not wait: the desktop puts its AppMessage before it answers the driver, so after Drive
    // the message is already there, and null means none was sent.
    AppMessage *Take() { return reinterpret_cast<AppMessage *>(IExec->GetMsg(port_)); }
    // Joins the drawer's full name and the object's name with a bar, as in "RAM:Docs|a.txt"; a
    // volume has nothing after the bar, "RAM:|".
    std::string ArgName(const AppMessage *am, LONG i) {
        char drawer[256];
        EXPECT_TRUE(IDOS->NameFromLock(am->am_ArgList[i].wa_Lock, drawer, sizeof drawer));
        return std::string(drawer) + "|" + am->am_ArgList[i].wa_Name;
    }
    // Takes the whole log, so entries of other kinds are thrown away here and not kept for a later
    // call.
    std::vector<std::string> DesktopLog() {
        std::vector<std::string> out;
        for (const auto &r : tavro::TakeRequesterLog())
            if (r.kind == "desktop") out.push_back(r.title + ": " + r.text);
        return out;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<QuarnIFace> *quarn_ = nullptr;
    MsgPort *port_ = nullptr;
};

struct ZoneCalls {
    std::vector<LONG> actions;
    ULONG id = 0;
};

// Runs in the desktop's process, not the test's. The record it fills is found through h_Data and
// is read once Drive has returned, when both calls are over.
ULONG ZoneHook(Hook *hook, APTR, APTR message) {
    auto *msg = static_cast<AppWindowDropZoneMsg *>(message);
    auto *calls = static_cast<ZoneCalls *>(hook->h_Data);
    calls->actions.push_back(msg->adzm_Action);
    calls->id = msg->adzm_ID;
    return 0;
}

// Drops on an app window, first without zones, then on each side of a zone's right edge, and last
// after the window was removed.
TEST_F(QuarnTest, AppWindowGetsADropOfTwoFilesAndItsZones) {
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_Left, 20, WA_Top, 20, WA_Width, 200, WA_Height, 120, TAG_DONE);
    ASSERT_NE(w, nullptr);
    AppWindow *aw = Qn()->AddAppWindow(0x63779339, 0x1234, w, port_, TAG_DONE);
    ASSERT_NE(aw, nullptr);

    ASSERT_EQ(Drive(DDA_DropOnWindow, aw, {"RAM:Docs/a.txt", "RAM:b.txt"}, 30, 40), DDR_OK);
    AppMessage *am = Take();
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(am->am_Type, AMTYPE_APPWINDOW);
    EXPECT_EQ(am->am_ID, 0x63779339u);
    EXPECT_EQ(am->am_UserData, 0x1234u);
    EXPECT_EQ(am->am_Version, AM_VERSION);
    EXPECT_EQ(am->am_MouseX, 30);
    EXPECT_EQ(am->am_MouseY, 40);
    // No zone was hit, so the field keeps the zero of the cleared message.
    EXPECT_EQ(am->am_DropZoneID, 0u);
    ASSERT_EQ(am->am_NumArgs, 2);
    EXPECT_EQ(ArgName(am, 0), "RAM:Docs|a.txt");
    EXPECT_EQ(ArgName(am, 1), "RAM:|b.txt");
    // From here the message is the desktop's again, which unlocks its drawers and frees it; am
    // must not be read until the next Take.
    IExec->ReplyMsg(&am->am_Message);

    // A drop inside a zone names it, and the zone's hook sees the pointer come and go.
    ZoneCalls calls;
    Hook hook = {{nullptr, nullptr}, ZoneHook, nullptr, &calls};
    AppWindowDropZone *zone = Qn()->AddAppWindowDropZone(aw, 0xCAFE, 7, ADZM_Left, 10, ADZM_Top, 10, ADZM_Width, 50,
                                                         ADZM_Height, 20, ADZM_Hook, &hook, TAG_DONE);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(Qn()->AddAppWindowDropZone(aw, 1, 0, ADZM_Width, 0, TAG_DONE), nullptr); // no box
    // The zone covers 10 to 59 across (10 + 50 = 60 is already outside) and 10 to 29 down, so
    // 59,29 is its last point.
    ASSERT_EQ(Drive(DDA_DropOnWindow, aw, {"RAM:b.txt"}, 59, 29), DDR_OK);
    am = Take();
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(am->am_DropZoneID, 0xCAFEu);
    EXPECT_EQ(am->am_DropZoneUserData, 7u);
    // One drop makes both calls in turn, though no pointer moves: the desktop sends them before it
    // puts the AppMessage.
    EXPECT_EQ(calls.actions, (std::vector<LONG>{ADZMACTION_Enter, ADZMACTION_Leave}));
    EXPECT_EQ(calls.id, 0xCAFEu);
    IExec->ReplyMsg(&am->am_Message);
    ASSERT_EQ(Drive(DDA_DropOnWindow, aw, {"RAM:b.txt"}, 60, 29), DDR_OK); // just outside
    am = Take();
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(am->am_DropZoneID, 0u);
    IExec->ReplyMsg(&am->am_Message);
    EXPECT_TRUE(Qn()->RemoveAppWindowDropZone(aw, zone));
    // The first call freed the zone, so its address is no longer in the window's list.
    EXPECT_FALSE(Qn()->RemoveAppWindowDropZone(aw, zone));

    EXPECT_TRUE(Qn()->RemoveAppWindow(aw));
    EXPECT_FALSE(Qn()->RemoveAppWindow(aw));
    EXPECT_EQ(Drive(DDA_DropOnWindow, aw, {"RAM:b.txt"}), DDR_NO_TARGET);
    IIntuition->CloseWindow(w);

    auto log = DesktopLog();
    // Three delivered drops leave two entries each, the drop and its reply; the refused one leaves
    // none.
    ASSERT_EQ(log.size(), 6u);
    // The log writes numbers in decimal: 0x63779339 is 1668780857, and the zone's 0xCAFE below is
    // 51966.
    EXPECT_EQ(log[0], "AppWindow 1668780857: got 2: RAM:Docs/a.txt RAM:b.txt");
    EXPECT_EQ(log[1], "Replied: AppMessage 1668780857 type 7");
    EXPECT_EQ(log[2], "AppWindow 1668780857: got 1: RAM:b.txt zone 51966");
}

// Sends each kind of action that reaches an icon or a menu item, then those that must be refused,
// then an icon with Open switched off.
TEST_F(QuarnTest, AppMenuItemPickAndAppIconClicksAndDrops) {
    DiskObject icon = {};
    icon.do_CurrentX = 40;
    icon.do_CurrentY = NO_ICON_POSITION;
    AppIcon *ai = Qn()->AddAppIcon(2, 0, "emulaunch", port_, 0, &icon, TAG_DONE);
    AppMenuItem *mi = Qn()->AddAppMenuItem(0, 5, "emulaunch", port_, TAG_DONE);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(mi, nullptr);
    // Adding the menu item logs nothing, so the icon's line is alone.
    EXPECT_EQ(DesktopLog(), std::vector<std::string>{"AppIcon 2 \"emulaunch\": shown at 40,free"});

    // One action, what its AppMessage must carry, and the line the desktop must log for it.
    struct Case {
        ULONG action;
        APTR target;
        std::vector<const char *> paths;
        UWORD type;
        ULONG id;
        LONG args;
        const char *logged;
    } cases[] = {
        {DDA_PickMenuItem, mi, {}, AMTYPE_APPMENUITEM, 0, 0, "AppMenuItem 0 \"emulaunch\": picked"},
        {DDA_PickMenuItem, mi, {"RAM:b.txt"}, AMTYPE_APPMENUITEM, 0, 1, "AppMenuItem 0 \"emulaunch\": got 1: RAM:b.txt"},
        {DDA_DoubleClickIcon, ai, {}, AMTYPE_APPICON, 2, 0, "AppIcon 2 \"emulaunch\": double click"},
        {DDA_OpenIcon, ai, {}, AMTYPE_APPICON, 2, 0, "AppIcon 2 \"emulaunch\": opened"},
        {DDA_DropOnIcon, ai, {"RAM:Docs", "RAM:b.txt", "RAM:"}, AMTYPE_APPICON, 2, 3,
         "AppIcon 2 \"emulaunch\": got 3: RAM:Docs RAM:b.txt RAM:"},
    };
    // Each round replies to its message before it reads the log, so the next one starts with an
    // empty port and log.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        ASSERT_EQ(Drive(c.action, c.target, c.paths), DDR_OK);
        AppMessage *am = Take();
        ASSERT_NE(am, nullptr);
        EXPECT_EQ(am->am_Type, c.type);
        EXPECT_EQ(am->am_ID, c.id);
        EXPECT_EQ(am->am_NumArgs, c.args);
        IExec->ReplyMsg(&am->am_Message);
        auto log = DesktopLog();
        // The second entry is the reply.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], c.logged);
    }
    // A volume is its lock and no name; a drawer its parent's lock and its name.
    ASSERT_EQ(Drive(DDA_DropOnIcon, ai, {"RAM:Docs", "RAM:"}), DDR_OK);
    AppMessage *am = Take();
    ASSERT_NE(am, nullptr);
    EXPECT_EQ(ArgName(am, 0), "RAM:|Docs");
    EXPECT_EQ(ArgName(am, 1), "RAM:|");
    IExec->ReplyMsg(&am->am_Message);

    // A target of another kind, a missing object, an icon drop of nothing: refused, nothing sent.
    EXPECT_EQ(Drive(DDA_PickMenuItem, ai), DDR_NO_TARGET);
    // The first object exists, but the desktop looks at all of them before it makes a message, so
    // one missing object stops the whole drop.
    EXPECT_EQ(Drive(DDA_DropOnIcon, ai, {"RAM:b.txt", "RAM:nothing"}), DDR_BAD_OBJECT);
    // Refused for its count alone, before the icon is looked up; a pick of a menu item may be
    // empty.
    EXPECT_EQ(Drive(DDA_DropOnIcon, ai), DDR_BAD_OBJECT);
    EXPECT_EQ(Drive(99, ai), DDR_BAD_ACTION);
    // One look covers the four refusals above, as any message sent by them would still be waiting.
    EXPECT_EQ(Take(), nullptr);

    // An icon whose owner switched the Open command off gets no message from it; a double
    // click and a drop still reach the owner.
    AppIcon *closed = Qn()->AddAppIcon(3, 0, "tool", port_, 0, &icon, QNAPPICONA_SupportsOpen, FALSE, TAG_DONE);
    ASSERT_NE(closed, nullptr);
    // Throws away the line that adding the icon logged.
    DesktopLog();
    EXPECT_EQ(Drive(DDA_OpenIcon, closed), DDR_NOT_OFFERED);
    EXPECT_EQ(Take(), nullptr);
    EXPECT_EQ(DesktopLog(), std::vector<std::string>{"AppIcon 3 \"tool\": Open is switched off"});
    for (ULONG action : {ULONG(DDA_DoubleClickIcon), ULONG(DDA_DropOnIcon)}) {
        ASSERT_EQ(Drive(action, closed, action == DDA_DropOnIcon ? std::vector<const char *>{"RAM:b.txt"}
                                                                 : std::vector<const char *>{}),
                  DDR_OK);
        AppMessage *got = Take();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->am_ID, 3u);
        IExec->ReplyMsg(&got->am_Message);
    }
    EXPECT_TRUE(Qn()->RemoveAppIcon(closed));

    EXPECT_TRUE(Qn()->RemoveAppIcon(ai));
    // The handle left the list one line earlier as well; the lookup only compares its address.
    EXPECT_FALSE(Qn()->RemoveAppMenuItem(reinterpret_cast<AppMenuItem *>(ai))); // not a menu item
    EXPECT_TRUE(Qn()->RemoveAppMenuItem(mi));
    // This and the two calls below each lack a pointer that the registration needs, and get null
    // instead of a handle.
    EXPECT_EQ(Qn()->AddAppIcon(2, 0, "no icon", port_, 0, nullptr, TAG_DONE), nullptr);
    EXPECT_EQ(Qn()->AddAppMenuItem(0, 0, nullptr, port_, TAG_DONE), nullptr);
    EXPECT_EQ(Qn()->AddAppWindow(1, 0, nullptr, port_, TAG_DONE), nullptr);
}

// A hook that records every message it is called with, as words.
struct HookLog {
    // One entry per call, each holding the message's 32-bit words: word 0 is its size and word 1
    // its action.
    std::vector<std::vector<ULONG>> calls;
    std::vector<std::string> names, currentDirs;
    // Given back from every call, so an error set here refuses the begin message already.
    LONG answer = 0;
};

// Tells the messages apart by their first word, the size, so one hook can serve copy, delete and
// text input. The name is word 2 in a text input message and word 3 in the others. It is copied to
// a string at once, because the pointer is good only during the call.
ULONG RecordingHook(Hook *hook, APTR, APTR message) {
    auto *log = static_cast<HookLog *>(hook->h_Data);
    auto *words = static_cast<ULONG *>(message);
    std::vector<ULONG> copy(words, words + (words[0] == sizeof(TextInputMsg) ? 3 : words[0] / 4));
    log->calls.push_back(copy);
    char dir[256] = "";
    IDOS->NameFromLock(IDOS->GetCurrentDir(), dir, sizeof dir);
    log->currentDirs.push_back(dir);
    const char *name = reinterpret_cast<const char *>(words[0] == sizeof(TextInputMsg) ? words[2] : words[3]);
    log->names.push_back(name ? name : "-");
    return ULONG(log->answer);
}

// Reads the default settings, installs one recording hook for all three kinds of file work, and
// checks the messages each action makes, word by word.
TEST_F(QuarnTest, ControlTagsAndTheHooksTheDesktopCalls) {
    ULONG stack = 0;
    LONG buffer = 0;
    // Starts as a pointer that is not null, so the checks for null prove that the call wrote the
    // answer.
    Hook *copy = reinterpret_cast<Hook *>(1), *del = copy, *text = copy;
    ASSERT_TRUE(Qn()->QuarnControl(nullptr, QNCTRL_GetDefaultStackSize, &stack, QNCTRL_GetCopyBufferSize, &buffer,
                                   QNCTRL_GetCopyHook, &copy, QNCTRL_GetDeleteHook, &del, QNCTRL_GetTextInputHook,
                                   &text, TAG_DONE));
    EXPECT_EQ(stack, 16384u);
    EXPECT_EQ(buffer, 32768);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(del, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(Qn()->QuarnControl(nullptr, 0x8000A0FF, 0, TAG_DONE));
    // Without a hook the desktop has nobody to do its file work.
    EXPECT_EQ(Drive(DDA_Copy, nullptr, {"RAM:b.txt"}), DDR_NO_HOOK);

    HookLog log;
    Hook hook = {{nullptr, nullptr}, RecordingHook, nullptr, &log};
    ASSERT_TRUE(Qn()->QuarnControl(nullptr, QNCTRL_SetCopyHook, &hook, QNCTRL_SetDeleteHook, &hook,
                                   QNCTRL_SetTextInputHook, &hook, TAG_DONE));
    ASSERT_TRUE(Qn()->QuarnControl(nullptr, QNCTRL_GetCopyHook, &copy, TAG_DONE));
    EXPECT_EQ(copy, &hook);

    DesktopDriverMsg m = {};
    const char *objects[] = {"RAM:Docs/a.txt", "RAM:b.txt"};
    m.dd_Action = DDA_Copy;
    m.dd_Count = 2;
    m.dd_Paths = objects;
    m.dd_Text = "RAM:Out";
    m.dd_X = 5;
    // The mask keeps the low 15 bits, so the value fits a signed 16-bit coordinate without turning
    // negative.
    m.dd_Y = NO_ICON_POSITION & 0x7FFF;
    ASSERT_EQ(tavro::DriveDesktop(m), DDR_OK);
    EXPECT_EQ(m.dd_Answer, 0);
    // Begin, one for each of the two objects, and end.
    ASSERT_EQ(log.calls.size(), 4u);
    // Ten words of 4 bytes, the same size for every step of a copy.
    for (const auto &words : log.calls) EXPECT_EQ(words[0], 40u);
    EXPECT_EQ(log.calls[0][1], ULONG(CPACTION_Begin));
    EXPECT_EQ(log.calls[1][1], ULONG(CPACTION_Copy));
    EXPECT_EQ(log.calls[3][1], ULONG(CPACTION_End));
    EXPECT_EQ(log.names[1], "a.txt");
    EXPECT_EQ(log.names[2], "b.txt");
    // Word 6 is the horizontal place, taken from dd_X.
    EXPECT_EQ(LONG(log.calls[1][6]), 5);

    // Delete: begin, one per object, end; the first error ends the action.
    log = HookLog();
    // The begin message is refused, so no object is offered, yet the end message still comes and
    // lets the hook tidy up.
    log.answer = ERROR_OBJECT_IN_USE;
    m.dd_Action = DDA_Delete;
    m.dd_Operation = 0;
    // The two results differ: DDR_OK says the hook was found and run, dd_Answer is what it said.
    // Begin's error wins over the end's answer.
    ASSERT_EQ(tavro::DriveDesktop(m), DDR_OK);
    EXPECT_EQ(m.dd_Answer, ERROR_OBJECT_IN_USE);
    ASSERT_EQ(log.calls.size(), 2u); // begin (refused), end
    EXPECT_EQ(log.calls[0][0], 20u);
    EXPECT_EQ(log.calls[1][1], ULONG(DLACTION_End));
    // A drawer goes as its contents and then itself, a file as itself; the operation word
    // is every message's flags.
    log = HookLog();
    // Docs is a drawer and makes two messages, b.txt a file and makes one; with begin and end that
    // is five.
    const char *chosen[] = {"RAM:Docs", "RAM:b.txt"};
    m.dd_Paths = chosen;
    m.dd_Operation = 1;
    ASSERT_EQ(tavro::DriveDesktop(m), DDR_OK);
    EXPECT_EQ(m.dd_Answer, 0);
    const ULONG kinds[] = {DLACTION_BeginDiscard, DLACTION_DeleteContents, DLACTION_DeleteObject, DLACTION_DeleteObject,
                           DLACTION_End};
    ASSERT_EQ(log.calls.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(log.calls[i][1], kinds[i]) << i;
        // Word 4 of a delete message is its flags, here the operation word 1.
        EXPECT_EQ(log.calls[i][4], 1u) << i;
    }
    EXPECT_EQ(log.names[1], "Docs");
    EXPECT_EQ(log.names[2], "Docs");
    EXPECT_EQ(log.names[3], "b.txt");
    m.dd_Paths = objects;

    // Text input runs with the object's drawer current.
    log = HookLog();
    const char *drawer[] = {"RAM:Docs"};
    // Clears what the copy and delete left, such as the destination text and the operation.
    m = {};
    m.dd_Action = DDA_TextInput;
    m.dd_Operation = TIACTION_Rename;
    m.dd_Text = "a.txt";
    m.dd_Count = 1;
    m.dd_Paths = drawer;
    ASSERT_EQ(tavro::DriveDesktop(m), DDR_OK);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0][1], ULONG(TIACTION_Rename));
    EXPECT_EQ(log.names[0], "a.txt");
    // For text input the path names the drawer itself, so RAM:Docs is current and not its parent,
    // as it would be for a copied object.
    EXPECT_EQ(log.currentDirs[0], "RAM:Docs");

    // The hook and its log are locals of this test, so the library must not keep pointers to them.
    ASSERT_TRUE(Qn()->QuarnControl(nullptr, QNCTRL_SetCopyHook, nullptr, QNCTRL_SetDeleteHook, nullptr,
                                   QNCTRL_SetTextInputHook, nullptr, TAG_DONE));
    auto desktop = DesktopLog();
    // One for the copy, two for the deletes and one for the text input; the copy tried without a
    // hook was refused before logging.
    ASSERT_EQ(desktop.size(), 4u);
    EXPECT_EQ(desktop[0], "Copy: RAM:Docs/a.txt RAM:b.txt -> RAM:Out = 0");
}

// Drawer windows are known by their full names in either case; the rest checks a change notice and
// the copied search path.
TEST_F(QuarnTest, DrawersOpenAndCloseAndThePathCopy) {
    // Neither answer the call can give here, so a 0 afterwards was really written.
    LONG open = -1;
    ASSERT_TRUE(Qn()->QuarnControl("RAM:Docs", QNCTRL_IsDrawerOpen, &open, TAG_DONE));
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(Qn()->OpenQuarnObject("RAM:Docs", TAG_DONE));
    EXPECT_TRUE(Qn()->OpenQuarnObject("ram:docs", TAG_DONE)); // the same window
    EXPECT_FALSE(Qn()->OpenQuarnObject("RAM:nothing", TAG_DONE));
    ASSERT_TRUE(Qn()->QuarnControl("ram:DOCS", QNCTRL_IsDrawerOpen, &open, TAG_DONE));
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(Qn()->CloseQuarnObject("RAM:Docs", TAG_DONE));
    // Opens are not counted: the drawer was opened twice, but the first close ended it.
    EXPECT_FALSE(Qn()->CloseQuarnObject("RAM:Docs", TAG_DONE));
    ASSERT_TRUE(Qn()->QuarnControl("RAM:Docs", QNCTRL_IsDrawerOpen, &open, TAG_DONE));
    EXPECT_EQ(open, 0);

    BPTR ram = IDOS->Lock("RAM:", SHARED_LOCK);
    // The name is relative to the lock's drawer, and the log joins the two as RAM:b.txt.
    Qn()->UpdateQuarn("b.txt", ram, TRUE);
    IDOS->UnLock(ram);
    auto log = DesktopLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Open drawer: RAM:Docs");
    EXPECT_EQ(log[2], "Added: RAM:b.txt");

    BPTR path = 0;
    ASSERT_TRUE(Qn()->QuarnControl(nullptr, QNCTRL_DuplicateSearchPath, &path, TAG_DONE));
    ASSERT_NE(path, 0);
    // The path comes as a BPTR, which BADDR turns into an address before the node can be read.
    auto *first = static_cast<PathNode *>(BADDR(path));
    char name[64];
    ASSERT_TRUE(IDOS->NameFromLock(first->pn_Lock, name, sizeof name));
    EXPECT_STREQ(name, "SYS:C");
    EXPECT_TRUE(Qn()->QuarnControl(nullptr, QNCTRL_FreeSearchPath, path, TAG_DONE)); // the fixture sees no leak
}

// A hook that selects the icon named by its data, as a renaming tool would, then stops.
struct SelectWalk {
    // The name still looked for; null once it was found, which tells the hook to stop at the next
    // icon.
    const char *wanted;
    std::vector<std::string> seen;
};

// Compares without regard to case, so "TWO" finds "two". The drawer type adds a slash in the
// record, which shows that the type was passed too.
ULONG SelectNamed(Hook *hook, APTR, APTR message) {
    auto *walk = static_cast<SelectWalk *>(hook->h_Data);
    auto *msg = static_cast<IconSelectMsg *>(message);
    walk->seen.push_back(std::string(msg->ism_Name) + (msg->ism_Type == WBDRAWER ? "/" : ""));
    if (!walk->wanted) return ISMACTION_Stop;
    if (strcasecmp(walk->wanted, msg->ism_Name) != 0) return ISMACTION_Ignore;
    walk->wanted = nullptr;
    return ISMACTION_Select;
}

// First the drawer has no open window and the hook is never called; once it is open, the hook is
// shown its icons one by one.
TEST_F(QuarnTest, ASelectionHookWalksTheIconsOfAnOpenDrawer) {
    IDOS->UnLock(IDOS->CreateDir("RAM:Sel"));
    IDOS->UnLock(IDOS->CreateDir("RAM:Sel/three"));
    for (const char *file : {"RAM:Sel/one", "RAM:Sel/two", "RAM:Sel/two.info", "RAM:Sel/zz", "RAM:Sel/zzz"})
        IDOS->Close(IDOS->Open(file, MODE_NEWFILE));
    SelectWalk walk{"TWO", {}};
    Hook hook = {{nullptr, nullptr}, SelectNamed, nullptr, &walk};
    EXPECT_FALSE(Qn()->ChangeQuarnSelection("RAM:Sel", &hook, TAG_DONE)); // no window of it is open
    EXPECT_TRUE(walk.seen.empty());
    ASSERT_TRUE(Qn()->OpenQuarnObject("RAM:Sel", TAG_DONE));
    ASSERT_TRUE(Qn()->ChangeQuarnSelection("ram:sel", &hook, TAG_DONE));
    // one and three are ignored, two is selected, and zz gets the stop answer, so zzz is never
    // shown. two.info does not appear as an icon of its own.
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"one", "three/", "two", "zz"}));
    EXPECT_FALSE(Qn()->ChangeQuarnSelection("RAM:Sel", nullptr, TAG_DONE));
    EXPECT_TRUE(Qn()->CloseQuarnObject("RAM:Sel", TAG_DONE));
    auto log = DesktopLog();
    // The opening and the selection; closing the drawer leaves no entry.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Selected: RAM:Sel/two");
}

BOOL gInfoCalled = FALSE;
std::string gInfoName;
// Takes the same parameters as QNInfo, because it is put in that method's place and called as if
// it were it.
BOOL ReplacementInfo(QuarnIFace *, BPTR lock, CONST_STRPTR name, Screen *) {
    char drawer[256];
    IDOS->NameFromLock(lock, drawer, sizeof drawer);
    gInfoName = std::string(drawer) + "|" + name;
    return gInfoCalled = TRUE;
}

// Asks for information twice, with the library's own method and with a replacement, and then for
// an object that does not exist.
TEST_F(QuarnTest, InformationGoesThroughTheReplaceableMethod) {
    DesktopDriverMsg m = {};
    const char *object[] = {"RAM:Docs/a.txt"};
    m.dd_Action = DDA_Information;
    m.dd_Count = 1;
    m.dd_Paths = object;
    ASSERT_EQ(tavro::DriveDesktop(m), DDR_OK);
    EXPECT_EQ(m.dd_Answer, TRUE);
    auto log = DesktopLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Information: RAM:Docs/a.txt");

    auto *iface = reinterpret_cast<Interface *>(Qn());
    // The desktop calls through the same interface the test has open, so the change made here
    // reaches it. Slot 13 is QNInfo.
    APTR old = IExec->SetMethod(iface, IFACE_SLOT_OFFSET(13), reinterpret_cast<APTR>(ReplacementInfo));
    // Clears the first call's TRUE, which would otherwise pass for the replacement's answer.
    m.dd_Answer = 0;
    ASSERT_EQ(tavro::DriveDesktop(m), DDR_OK);
    EXPECT_EQ(m.dd_Answer, TRUE);
    EXPECT_TRUE(gInfoCalled);
    EXPECT_EQ(gInfoName, "RAM:Docs|a.txt");
    // The library's own method logs a line, so an empty log shows that it was not called as well.
    EXPECT_TRUE(DesktopLog().empty());
    // Put back so that later calls do not land in the test's function.
    IExec->SetMethod(iface, IFACE_SLOT_OFFSET(13), old);

    const char *missing[] = {"RAM:nothing"};
    m.dd_Paths = missing;
    // The object cannot be locked, so the desktop refuses before it calls the method.
    EXPECT_EQ(tavro::DriveDesktop(m), DDR_BAD_OBJECT);
    EXPECT_EQ(Qn()->Data.LibBase->lib_ABIVersion, LIBABI_NATIVE);
}

} // namespace
