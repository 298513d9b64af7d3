// QNStartup started from the shell and from its icon in a booted system, worked through
// the input path (clicks on its gadgets, menu picks, icons dropped by the desktop, file
// requester answers), its window read back from the screen and its saved files checked.
#include "rivet_fixture.h"
#include <opened_library.h>
#include <classes/window.h>
#include <desktop/desktop.h>
#include <desktop/startup.h>
#include <dos/dostags.h>
#include <gadgets/listbrowser.h>
#include <interfaces/qnstartup.h>
#include <list_file.h>
#include <interfaces/quarn.h>
#include <cstddef>
#include <proto/dos.h>
#include <proto/icon.h>
#include <tavro/desktop_driver.h>
#include <tavro/intuition_host.h>
#include <algorithm>
#include <string>
#include <vector>

// SetUp fills both pointers from dos_ and icon_, which TearDown deletes, so the helpers that use
// them work only while a test is running.
struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;

namespace {

using tavro::testing::OpenedLibrary;
using namespace qnstartup_test;


// Has to equal the editor's text 39001, since EditorWindow recognises the window by nothing else.
constexpr char kTitle[] = "QNStartup Preferences";

class EditorFixture : public tavro::testing::RivetTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        tavro::testing::InstallModule(QNSTARTUP_LIBRARY_FILE, "Libs/qnstartup.library");
        // The same program goes to two places: the shell starts in Start find it in C, and
        // DesktopStart loads it from Prefs, where its icon is.
        tavro::testing::InstallModule(QNSTARTUP_EDITOR_FILE, "C/QNStartup");
        tavro::testing::InstallModule(QNSTARTUP_EDITOR_FILE, "Prefs/QNStartup");
        RivetTest::SetUpTestSuite();
        KeepServices({"quarn.library", "icon.library", "asl.library", "qnstartup.library", "dos.library",
                      "gadtools.library", "locale.library"});
    }
    void SetUp() override {
        RivetTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 53);
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 53);
        IIcon = icon_->iface;
        // CreateDir answers a lock, which is given up at once. For a directory left by an earlier
        // test it answers zero, which UnLock ignores.
        for (const char *dir : {"ENV:Sys", "ENVARC:Sys", "SYS:Mods", "SYS:Mods/Sub", "SYS:Prefs/Presets", "SYS:Utilities"})
            IDOS->UnLock(IDOS->CreateDir(dir));
        // With both files gone, a test starts without a list unless it writes one itself, and a
        // file found later was saved by the editor.
        for (const char *f : {"ENV:Sys/qnstartup.prefs", "ENVARC:Sys/qnstartup.prefs"}) IDOS->DeleteFile(f);
        tavro::ClearRequesterAnswers();
        // Called for its side effect: taking the log empties it, so Messages will not report
        // requesters from an earlier test.
        tavro::TakeRequesterLog();
        for (const char *t : {"SYS:Mods/Clock", "SYS:Mods/Blanker", "SYS:Mods/Exchange", "SYS:Mods/Sub/Deep"}) Tool(t);
    }
    void TearDown() override {
        // An editor still open is closed as its user would.
        if (Window *w = EditorWindow()) ClickGadget(w, 11);
        tavro::driver::Settle();
        // The editor's port must be gone before the libraries are closed and the base class takes
        // the system down. A port still there means the program is still running.
        EXPECT_EQ(IExec->FindPort("Startup_Rendevous"), nullptr) << "the editor ended";
        tavro::ClearRequesterAnswers();
        delete icon_;
        delete dos_;
        RivetTest::TearDown();
    }

    static void Icon(const std::string &name, LONG type, std::vector<std::string> types = {}, const char *tool = nullptr) {
        WriteIcon(name, type, types, tool);
    }
    // Makes both halves of a module, the file and its icon. AddByRequester refuses an object that
    // lacks either one.
    static void Tool(const std::string &name, std::vector<std::string> types = {}) {
        WriteBytes(name.c_str(), Bytes{0, 0, 3, 0xF3});
        Icon(name, WBTOOL, types);
    }
    // The strings are copied before the icon is freed. A missing icon gives the same empty result
    // as one without tool types.
    static std::vector<std::string> ToolTypesOf(const char *name) {
        std::vector<std::string> out;
        DiskObject *icon = IIcon->GetDiskObject(name);
        if (!icon) return out;
        for (STRPTR *t = icon->do_ToolTypes; t && *t; t++) out.push_back(*t);
        IIcon->FreeDiskObject(icon);
        return out;
    }

    // Started from the shell, in the background; answers once it waits for input.
    static void Start(const std::string &args = "") {
        // A failed ASSERT in a helper leaves the helper and not the test, so each test checks the
        // window it gets from EditorWindow itself. With SYS_Asynch, zero says that the command was
        // launched, not how it ended.
        ASSERT_EQ(IDOS->SystemTags(("QNStartup " + args).c_str(), SYS_Asynch, TRUE, SYS_Input, 0, SYS_Output, 0,
                                   NP_StackSize, 65536, TAG_DONE),
                  0);
        tavro::driver::Settle();
    }

    // Searches all screens, because the editor can move to one of its own. Null means closed or
    // iconified. The pointer is good until the window closes, so tests ask again after anything
    // that reopens it.
    static Window *EditorWindow() {
        for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen)
            for (Window *w = s->FirstWindow; w; w = w->NextWindow)
                if (w->Title && std::string(reinterpret_cast<const char *>(w->Title)) == kTitle) return w;
        return nullptr;
    }
    // System gadgets are passed over so that an ID can match only the editor's own. The tests use
    // 1 for the list, 2 and 8 for the progress and transparency boxes, 4 for Remove, 6 for
    // Information, 7 for Add, 9 for Save and 11 for Cancel.
    static Gadget *GadgetOf(Window *w, UWORD id) {
        for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
            if (g->GadgetID == id && !(g->GadgetType & GTYP_SYSGADGET)) return g;
        return nullptr;
    }
    static void ClickGadget(Window *w, UWORD id) {
        Gadget *g = GadgetOf(w, id);
        ASSERT_NE(g, nullptr) << "gadget " << id;
        // Aims at the gadget's middle in window coordinates: a left edge of 20 and a width of 60
        // give x = 50.
        tavro::driver::ClickAt(w, WORD(g->LeftEdge + g->Width / 2), WORD(g->TopEdge + g->Height / 2));
        tavro::driver::Settle();
    }
    // This and Disabled read the gadget's flags directly, so the ID must belong to a gadget in the
    // window.
    static bool Selected(Window *w, UWORD id) { return GadgetOf(w, id)->Flags & GFLG_SELECTED; }
    static bool Disabled(Window *w, UWORD id) { return GadgetOf(w, id)->Flags & GFLG_DISABLED; }
    // The height of the window's font plus two pixels. ClickRow, RowPens and the double click in
    // the information test all find their rows by it, so it has to agree with the spacing the list
    // really uses.
    static LONG RowHeight(Window *w) { return w->RPort->TxHeight + 2; }
    // A click on row k of the list: on its text, or on its check box.
    static void ClickRow(Window *w, LONG k, bool checkBox = false) {
        Gadget *g = GadgetOf(w, 1);
        ASSERT_NE(g, nullptr);
        // Rows count from 0 and start two pixels below the list's top edge. With a list at 30 and
        // rows of 10, row 2 is clicked at 30 + 2 + 20 + 5 = 57, its middle.
        const LONG y = g->TopEdge + 2 + k * RowHeight(w) + RowHeight(w) / 2;
        tavro::driver::ClickAt(w, WORD(checkBox ? g->LeftEdge + 6 : g->LeftEdge + g->Width / 2), WORD(y));
        tavro::driver::Settle();
        tavro::driver::Pause(2000000); // the next click is not a double click
    }
    static void Pick(Window *w, UWORD menu, UWORD item) {
        // Packs a menu number the way Intuition does: menu in the low 5 bits, item in the next 6,
        // sub-item in the top 5, where 31 means none. Pick(w, 1, 2) gives 1 + 64 + 63488 = 63553.
        ASSERT_TRUE(tavro::driver::PickMenuItems(w, {UWORD(menu | item << 5 | 31 << 11)}));
        tavro::driver::Settle();
    }
    // The texts of the messages shown since the last look.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.kind != "file" && r.kind != "desktop") out.push_back(r.title + ": " + r.text);
        return out;
    }
    // The rows the list shows: each row's text colour, read from the screen.
    static std::vector<LONG> RowPens(Window *w, size_t rows) {
        std::vector<LONG> pens;
        Gadget *g = GadgetOf(w, 1);
        for (size_t k = 0; k < rows; k++) {
            // One counter for each pen value from 0 to 255. The columns counted start 24 pixels
            // in, past the check box, and stop 8 pixels short of the right edge.
            std::vector<LONG> counts(256, 0);
            const LONG top = w->TopEdge + g->TopEdge + 2 + LONG(k) * RowHeight(w);
            for (LONG y = top; y < top + RowHeight(w); y++)
                for (LONG x = w->LeftEdge + g->LeftEdge + 24; x < w->LeftEdge + g->LeftEdge + g->Width - 8; x++)
                    counts[ScreenPen(w->WScreen, x, y) & 0xFF]++;
            // The text's pen is the commonest one but the background's.
            const LONG background = ScreenPen(w->WScreen, w->LeftEdge + g->LeftEdge + g->Width - 6, top + 1);
            // With the background's count cleared, the largest one left is the text's. If a row
            // has 900 pixels of pen 0 as background and 120 of pen 1, the answer is 1.
            counts[background] = 0;
            pens.push_back(LONG(std::max_element(counts.begin(), counts.end()) - counts.begin()));
        }
        return pens;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
};

// The desktop's own calls, seen on their way: the editor's app window registration, and
// an information window in which its user changes the icon's tool types.
struct DesktopSpy {
    // This and info hold the methods that SetMethod replaced. The spies call on through them, so
    // the real work is still done, and TearDown puts them back. Being static, all of this state
    // outlives a test and is reset in SetUp.
    static inline AppWindow *(*addAppWindow)(QuarnIFace *, ULONG, ULONG, Window *, MsgPort *, const TagItem *) = nullptr;
    static inline BOOL (*info)(QuarnIFace *, BPTR, CONST_STRPTR, Screen *) = nullptr;
    static inline AppWindow *registration = nullptr;
    static inline std::vector<std::string> newToolTypes;
    static inline std::vector<std::string> infoAsked;
    static AppWindow *AddAppWindowA(QuarnIFace *self, ULONG id, ULONG user, Window *w, MsgPort *port, const TagItem *tags) {
        // Drop needs the real registration as its target, so it is kept here on its way back to
        // the editor.
        return registration = addAppWindow(self, id, user, w, port, tags);
    }
    static BOOL QNInfo(QuarnIFace *self, BPTR lock, CONST_STRPTR name, Screen *screen) {
        infoAsked.push_back(name);
        // The icon is rewritten before the real call, so the new tool types are on disk when
        // ShowInformation reads them again. An empty newToolTypes leaves the icon alone.
        if (!newToolTypes.empty()) {
            BPTR old = IDOS->CurrentDir(lock);
            DiskObject *icon = IIcon->GetDiskObject(name);
            // PutDiskObject expects a list of pointers ended by null. The texts stay in
            // newToolTypes; list only points at them.
            std::vector<STRPTR> list;
            for (auto &t : newToolTypes) list.push_back(t.data());
            list.push_back(nullptr);
            // The icon's own array goes back before FreeDiskObject, since icon.library must not be
            // given a vector's memory as part of its icon.
            STRPTR *saved = icon->do_ToolTypes;
            icon->do_ToolTypes = list.data();
            IIcon->PutDiskObject(name, icon);
            icon->do_ToolTypes = saved;
            IIcon->FreeDiskObject(icon);
            IDOS->CurrentDir(old);
        }
        return info(self, lock, name, screen);
    }
};

// One suite for every test: the suite's set-up installs the modules, which must not be
// rewritten while they are loaded.
class QNStartupEditor : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        quarn_ = new OpenedLibrary<QuarnIFace>("quarn.library", 53);
        auto *iface = reinterpret_cast<Interface *>(quarn_->iface);
        // The editor registers its window anew in each test, so a pointer left from the last one
        // would send a drop to a window that is gone.
        DesktopSpy::registration = nullptr;
        DesktopSpy::newToolTypes.clear();
        DesktopSpy::infoAsked.clear();
        // SetMethod patches this interface and answers the old method. The patches reach the
        // editor only if it calls through the same interface, and quarn_ keeps the library open
        // while they are in place.
        DesktopSpy::addAppWindow = reinterpret_cast<decltype(DesktopSpy::addAppWindow)>(IExec->SetMethod(
            iface, offsetof(QuarnIFace, AddAppWindowA), reinterpret_cast<APTR>(&DesktopSpy::AddAppWindowA)));
        DesktopSpy::info = reinterpret_cast<decltype(DesktopSpy::info)>(
            IExec->SetMethod(iface, offsetof(QuarnIFace, QNInfo), reinterpret_cast<APTR>(&DesktopSpy::QNInfo)));
    }
    void TearDown() override {
        // The base class goes first because it may still have to close the editor, whose calls run
        // through the spies until then. The methods are restored next, and the library is closed
        // last because iface belongs to it.
        EditorFixture::TearDown();
        auto *iface = reinterpret_cast<Interface *>(quarn_->iface);
        IExec->SetMethod(iface, offsetof(QuarnIFace, AddAppWindowA), reinterpret_cast<APTR>(DesktopSpy::addAppWindow));
        IExec->SetMethod(iface, offsetof(QuarnIFace, QNInfo), reinterpret_cast<APTR>(DesktopSpy::info));
        delete quarn_;
    }
    static void Drop(std::vector<const char *> paths) {
        // Without an open editor window there is no registration to drop on, so this has to come
        // after Start.
        ASSERT_NE(DesktopSpy::registration, nullptr);
        DesktopDriverMsg drop{};
        drop.dd_Action = DDA_DropOnWindow;
        drop.dd_Target = DesktopSpy::registration;
        drop.dd_X = 40;
        drop.dd_Y = 40;
        drop.dd_Count = ULONG(paths.size());
        drop.dd_Paths = paths.data();
        EXPECT_EQ(tavro::DriveDesktop(drop), LONG(DDR_OK));
        tavro::driver::Settle();
    }
    // Started as the desktop starts it, from its icon in SYS:Prefs; ends on its own.
    void DesktopStart(std::vector<std::pair<const char *, const char *>> objects) {
        // The first pair must be the program itself, because its lock also becomes the current
        // directory. The names are kept as pointers, so they have to outlive the run, as string
        // literals do. The vector is filled before its address goes into the message, since
        // growing it could move the array.
        for (auto &[drawer, name] : objects) args_.push_back({IDOS->Lock(drawer, SHARED_LOCK), const_cast<STRPTR>(name)});
        reply_ = IExec->CreateMsgPort();
        // One test starts the editor twice, so the message is cleared of what the first run left
        // in it.
        startup_ = DesktopStartup{};
        startup_.sm_Message.mn_ReplyPort = reply_;
        startup_.sm_Message.mn_Length = sizeof startup_;
        startup_.sm_NumArgs = LONG(args_.size());
        startup_.sm_ArgList = args_.data();
        BPTR seg = IDOS->LoadSeg("SYS:Prefs/QNStartup");
        ASSERT_NE(seg, 0);
        BPTR old = IDOS->CurrentDir(args_[0].wa_Lock);
        // The new process gets the seglist to free and a duplicate of the lock as its current
        // directory. The locks in args_ stay with the test, which gives them up in
        // EndDesktopStart.
        Process *p = IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, "QNStartup", NP_Cli, FALSE,
                                             NP_StackSize, 65536, NP_StartupMsg, &startup_, NP_CurrentDir,
                                             IDOS->DupLock(args_[0].wa_Lock), TAG_DONE);
        IDOS->CurrentDir(old);
        ASSERT_NE(p, nullptr);
        tavro::driver::Settle();
    }
    // Call this after the click that ends the editor. The message, its arguments and the reply
    // port are in use until the editor replies, so the reply is checked before any of them is
    // released.
    void EndDesktopStart() {
        tavro::driver::Settle();
        EXPECT_EQ(IExec->GetMsg(reply_), &startup_.sm_Message) << "the start-up message came back";
        IExec->DeleteMsgPort(reply_);
        for (WBArg &arg : args_) IDOS->UnLock(arg.wa_Lock);
        args_.clear();
    }
    OpenedLibrary<QuarnIFace> *quarn_ = nullptr;
    std::vector<WBArg> args_;
    MsgPort *reply_ = nullptr;
    DesktopStartup startup_{};
};

TEST_F(QNStartupEditor, WithoutAListItOpensEmptyWithTheProgressWindowOn) {
    Start();
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    // No screen was asked for, so the window belongs on the desktop's.
    EXPECT_EQ(w->WScreen, Desktop());
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, 500);
    EXPECT_TRUE(Selected(w, 2)) << "progress window on";
    EXPECT_FALSE(Selected(w, 8));
    EXPECT_FALSE(Disabled(w, 8));
    EXPECT_TRUE(Disabled(w, 4)) << "Remove waits for a selection";
    EXPECT_TRUE(Disabled(w, 6)) << "Information waits for a selection";
    EXPECT_FALSE(Disabled(w, 7));
    // Cleared, the transparency box is disabled but keeps its state.
    ClickGadget(w, 8);
    EXPECT_TRUE(Selected(w, 8));
    ClickGadget(w, 2);
    EXPECT_TRUE(Disabled(w, 8));
    EXPECT_TRUE(Selected(w, 8));
    ClickGadget(w, 2);
    EXPECT_FALSE(Disabled(w, 8));
    // Iconified, then started a second time: that start ends at once and this one's window
    // comes back, in front.
    Gadget *iconify = nullptr;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if (g->GadgetID == 0xFFFE) iconify = g;
    ASSERT_NE(iconify, nullptr);
    // The gadget's left edge is counted from the window's right side and is negative. A window 520
    // wide with a gadget at -50, 20 wide, is clicked at 520 - 50 + 10 - 1 = 479.
    tavro::driver::ClickAt(w, WORD(w->Width + iconify->LeftEdge + iconify->Width / 2 - 1), WORD(w->BorderTop / 2));
    tavro::driver::Settle();
    EXPECT_EQ(EditorWindow(), nullptr) << "iconified";
    // Without SYS_Asynch the call returns when the second start has ended, so the window found
    // afterwards can only be the first editor's.
    EXPECT_EQ(IDOS->SystemTags("QNStartup", SYS_Input, 0, SYS_Output, 0, TAG_DONE), 0);
    tavro::driver::Settle();
    w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Selected(w, 2)) << "the gadgets kept their state";
    // The second start must not leave a window of its own, so the titles are counted and not just
    // looked up.
    size_t editors = 0;
    for (Window *v = Desktop()->FirstWindow; v; v = v->NextWindow)
        if (v->Title && std::string(reinterpret_cast<const char *>(v->Title)) == kTitle) editors++;
    EXPECT_EQ(editors, 1u);
    EXPECT_EQ(Desktop()->FirstWindow, w) << "in front";
    // Closing discards everything.
    ClickGadget(w, 11);
    EXPECT_EQ(EditorWindow(), nullptr);
    // SetUp deleted this file, so empty content shows that Cancel wrote nothing.
    EXPECT_TRUE(ReadBytes("ENV:Sys/qnstartup.prefs").empty());
}

TEST_F(QNStartupEditor, ModulesAreAddedRemovedReorderedSwitchedAndSaved) {
    // Flags 5 are 1 for the progress window plus 4 for transparency, so both boxes start selected.
    // Gone has no file behind it.
    WriteBytes("ENVARC:Sys/qnstartup.prefs", ListFile(5, {{0, "SYS:Mods/Clock"}, {0, "SYS:Mods/Gone"}}));
    WriteBytes("SYS:Mods/NoIcon", Bytes{0, 0, 3, 0xF3});
    Tool("SYS:Mods/Early", {"STARTPRI=10", "DONOTWAIT"});
    Start();
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Selected(w, 2));
    EXPECT_TRUE(Selected(w, 8));
    // The window's picture: a module in order in the text pen, a missing one in pen 3.
    const auto pens = RowPens(w, 2);
    EXPECT_EQ(pens[0], 1);
    EXPECT_EQ(pens[1], 3);
    tavro::WriteScreenPNG(w->WScreen, (tavro::testing::TreeRoot() + "/qnstartup-window.png").c_str());

    // Three files chosen, one without an icon: two added, one message naming it.
    tavro::RequesterChoice choice;
    choice.drawer = "SYS:Mods";
    choice.files = {"Blanker", "NoIcon", "Early"};
    // The answer is queued before the click, because the requester opens while the click is being
    // handled.
    tavro::QueueRequesterChoices("file", {choice});
    ClickGadget(w, 7);
    EXPECT_EQ(Messages(), std::vector<std::string>{"QNStartup: Could not add SYS:Mods/NoIcon\nNo matching icon was found."});
    // Early (priority 10) comes first; the list is now Early, Clock, Gone, Blanker.
    ClickRow(w, 1, true); // Clock's check box: disabled
    ClickRow(w, 2);       // Gone: selected, then removed
    EXPECT_FALSE(Disabled(w, 4));
    ClickGadget(w, 6);    // Information on a missing module only explains
    EXPECT_EQ(Messages().size(), 1u);
    ClickRow(w, 2);
    ClickGadget(w, 4);
    EXPECT_TRUE(Disabled(w, 4));
    ClickGadget(w, 9);
    EXPECT_EQ(EditorWindow(), nullptr) << "Save ends the editor";
    // Early's 0x1000000A is the do-not-wait switch 0x10000000 with priority 10 in the low byte.
    // Clock's 0x100 is the disabled bit set by clearing its box. Gone was removed, and Blanker
    // follows Clock because it was added later at the same priority.
    const Bytes saved = ListFile(5, {{0x1000000A, "SYS:Mods/Early"}, {0x100, "SYS:Mods/Clock"}, {0, "SYS:Mods/Blanker"}});
    EXPECT_EQ(ReadBytes("ENV:Sys/qnstartup.prefs"), saved);
    EXPECT_EQ(ReadBytes("ENVARC:Sys/qnstartup.prefs"), saved);
}

TEST_F(QNStartupEditor, AClearedListIsSavedEmptyAndCountsAsNoList) {
    WriteBytes("ENV:Sys/qnstartup.prefs", ListFile(0, {{0, "SYS:Mods/Clock"}}));
    Start();
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Selected(w, 2));
    Pick(w, 1, 1); // Edit / Clear
    ClickGadget(w, 9);
    // Saving writes the flags with no records after them, and both copies of the file must agree.
    EXPECT_EQ(ReadBytes("ENV:Sys/qnstartup.prefs"), ListFile(0, {}));
    EXPECT_EQ(ReadBytes("ENVARC:Sys/qnstartup.prefs"), ListFile(0, {}));
    // Started again: no list, so the progress window is on, whatever the flags said.
    Start();
    w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Selected(w, 2));
    ClickGadget(w, 11);
}

TEST_F(QNStartupEditor, DroppedIconsAreAddedOnceAndDrawersOneLevelDeep) {
    IDOS->UnLock(IDOS->CreateDir("SYS:Drop"));
    IDOS->UnLock(IDOS->CreateDir("SYS:Drop/Sub"));
    for (const char *t : {"SYS:Drop/Clock", "SYS:Drop/Blanker", "SYS:Drop/Exchange", "SYS:Drop/Sub/Deep"}) Tool(t);
    Icon("SYS:Drop/Sub", WBDRAWER);
    // The project's default tool is named without a path, so it can be found only from the drawer
    // it lies in.
    Icon("SYS:Drop/Readme", WBPROJECT, {}, "Clock");
    WriteBytes("SYS:Drop/Readme", Bytes{'r', 'e', 'a', 'd', '\n'});
    WriteBytes("SYS:Drop/Plain", Bytes{'n', 'o', ' ', 'i', 'c', 'o', 'n'});
    WriteBytes("ENV:Sys/qnstartup.prefs", ListFile(1, {{0, "SYS:Drop/Clock"}}));
    Start();
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    // Clock is already listed, so this drop has to bring the message and no second entry.
    Drop({"SYS:Drop/Clock"});
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "QNStartup: \nThis module is already run at startup time.\nYou cannot add it again.\n"}));
    Drop({"SYS:Drop"});
    EXPECT_EQ(Messages().size(), 1u) << "Clock, in the drawer too, is refused again";
    ClickGadget(w, 9);
    // Clock is listed once; the others in the drawer's order (the project's default tool is
    // found in the dropped drawer, current while it is added); nothing from the
    // sub-drawer, nothing without an icon.
    const Bytes got = ReadBytes("ENV:Sys/qnstartup.prefs");
    std::vector<Record> records;
    // Eight bytes of header come first. Each record has 4 bytes of settings, 2 that are skipped
    // here, 2 of name length and then the name. "SYS:Drop/Clock" has 14 characters, so the record
    // at 8 ends at 8 + 8 + 14 = 30, where the next begins.
    for (size_t at = 8; at + 8 <= got.size();) {
        const ULONG settings = ULONG(got[at]) << 24 | ULONG(got[at + 1]) << 16 | ULONG(got[at + 2]) << 8 | got[at + 3];
        const ULONG length = ULONG(got[at + 6]) << 8 | got[at + 7];
        records.push_back({settings, std::string(got.begin() + LONG(at) + 8, got.begin() + LONG(at + 8 + length))});
        at += 8 + length;
    }
    std::vector<std::string> names;
    for (auto &r : records) names.push_back(r.name);
    // The order in which a drawer is read is not fixed, so the names after Clock are compared
    // sorted.
    std::vector<std::string> sorted(names.begin() + 1, names.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names.at(0), "SYS:Drop/Clock");
    EXPECT_EQ(sorted, (std::vector<std::string>{"SYS:Drop/Blanker", "SYS:Drop/Exchange", "SYS:Drop/Readme"}));
    // Builds the whole file again from the names in the order found, with zero settings. Comparing
    // all bytes also covers the header and the two bytes skipped above.
    const Bytes expected = ListFile(1, [&] {
        std::vector<Record> want;
        for (auto &n : names) want.push_back({0, n});
        return want;
    }());
    EXPECT_EQ(got, expected);
}

TEST_F(QNStartupEditor, TheInformationWindowCanMoveAnEntryOrSwitchItsWaiting) {
    Tool("SYS:Mods/Late", {"STARTPRI=-3"});
    // Priority -3 is stored as 0xFD in the low byte, so Late starts below Clock, whose priority is
    // 0.
    WriteBytes("ENV:Sys/qnstartup.prefs", ListFile(1, {{0, "SYS:Mods/Clock"}, {0xFD, "SYS:Mods/Late"}}));
    Start();
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    // Late's new start priority takes it to the top.
    DesktopSpy::newToolTypes = {"STARTPRI=4"};
    ClickRow(w, 1);
    ClickGadget(w, 6);
    EXPECT_EQ(DesktopSpy::infoAsked, std::vector<std::string>{"Late"});
    EXPECT_TRUE(Disabled(w, 6)) << "the selection is cleared";
    // Clock's do-not-wait switch alone: it stays where it is, with the switch.
    DesktopSpy::newToolTypes = {"DONOTWAIT"};
    // Late has moved to row 0, so Clock is now in row 1. ClickRow pauses after its click, which
    // leaves the next two to form the double click by themselves.
    ClickRow(w, 1);
    Gadget *list = GadgetOf(w, 1);
    // One and a half row heights below the list's first row is the middle of row 1: with rows of
    // 10, 15 pixels down.
    tavro::driver::ClickAt(w, WORD(list->LeftEdge + list->Width / 2), WORD(list->TopEdge + 2 + RowHeight(w) * 3 / 2));
    tavro::driver::ClickAt(w, WORD(list->LeftEdge + list->Width / 2), WORD(list->TopEdge + 2 + RowHeight(w) * 3 / 2));
    tavro::driver::Settle();
    EXPECT_EQ(DesktopSpy::infoAsked, (std::vector<std::string>{"Late", "Clock"})) << "a double click asks too";
    ClickGadget(w, 9);
    // Late holds its new priority 4 and comes first. Clock keeps its place and gains only
    // 0x10000000.
    EXPECT_EQ(ReadBytes("ENV:Sys/qnstartup.prefs"),
              ListFile(1, {{0x04, "SYS:Mods/Late"}, {0x10000000, "SYS:Mods/Clock"}}));
}

TEST_F(QNStartupEditor, PresetsAreSavedWithAnIconAndOpenedAgain) {
    WriteBytes("ENV:Sys/qnstartup.prefs", ListFile(1, {{0, "SYS:Mods/Clock"}, {0, "SYS:Mods/Exchange"}}));
    // The archived list differs from the current one in flags and module, so Last saved below
    // visibly changes the boxes.
    WriteBytes("ENVARC:Sys/qnstartup.prefs", ListFile(4, {{0, "SYS:Mods/Blanker"}}));
    WriteBytes("SYS:Prefs/Presets/notes.txt", Bytes{'h', 'i', '\n'});
    Start("CREATEICONS");
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    tavro::RequesterChoice save;
    save.drawer = "SYS:Prefs/Presets";
    save.file = "two.prefs";
    tavro::QueueRequesterChoices("file", {save});
    Pick(w, 0, 1); // Project / Save as...
    const Bytes two = ListFile(1, {{0, "SYS:Mods/Clock"}, {0, "SYS:Mods/Exchange"}});
    EXPECT_EQ(ReadBytes("SYS:Prefs/Presets/two.prefs"), two);
    DiskObject *icon = IIcon->GetDiskObject("SYS:Prefs/Presets/two.prefs");
    ASSERT_NE(icon, nullptr) << "an icon beside the preset";
    EXPECT_EQ(icon->do_Type, WBPROJECT);
    // With this default tool, opening the preset's icon starts the editor.
    EXPECT_STREQ(icon->do_DefaultTool, "Sys:Prefs/QNStartup");
    IIcon->FreeDiskObject(icon);

    Pick(w, 0, 3); // Project / About...
    EXPECT_EQ(Messages(), std::vector<std::string>{"QNStartup: QNStartup Preferences editor\nVersion 53.24 (12.2.2012)"});
    Pick(w, 1, 2); // Edit / Last saved: the archived list, with its flags
    // Flags 4 mean transparency without the progress window: its box is selected but disabled.
    EXPECT_FALSE(Selected(w, 2));
    EXPECT_TRUE(Selected(w, 8));
    EXPECT_TRUE(Disabled(w, 8));
    Pick(w, 1, 1); // Edit / Clear
    EXPECT_TRUE(Messages().empty());
    tavro::RequesterChoice open;
    open.drawer = "SYS:Prefs/Presets";
    open.file = "notes.txt";
    tavro::QueueRequesterChoices("file", {open});
    Pick(w, 0, 0); // Open... a file that is not a list: explained, the list kept
    EXPECT_EQ(Messages(), std::vector<std::string>{"QNStartup: The specified file is not\na QNStartup preferences file."});
    // The list was cleared before, so what is saved at the end can have come only from this
    // preset.
    open.file = "two.prefs";
    tavro::QueueRequesterChoices("file", {open});
    Pick(w, 0, 0);
    EXPECT_TRUE(Selected(w, 2));
    EXPECT_FALSE(Disabled(w, 8));
    ClickGadget(w, 9);
    EXPECT_EQ(ReadBytes("ENVARC:Sys/qnstartup.prefs"), two);
}

TEST_F(QNStartupEditor, ItsOwnOptionsAreKeptInItsIconWhenChanged) {
    // Two of the options cannot be met: the screen does not exist and the file is not a list. The
    // editor has to fall back on both and still leave them in the icon.
    Icon("SYS:Prefs/QNStartup", WBTOOL, {"PUBSCREEN=Nowhere", "FROM=RAM:notes.txt", "CREATEICONS"});
    WriteBytes("RAM:notes.txt", Bytes{'h', 'i', '\n'});
    WriteBytes("ENV:Sys/qnstartup.prefs", ListFile(1, {{0, "SYS:Mods/Clock"}}));
    // Saved with the options unchanged: the icon is not written.
    DesktopStart({{"SYS:Prefs", "QNStartup"}});
    Window *w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WScreen, Desktop()) << "a public screen that is not there";
    EXPECT_EQ(Messages(), std::vector<std::string>{"QNStartup Preferences: RAM:notes.txt\n\nThe requested settings file "
                                                   "was not valid.\nThe stored settings will be loaded."});
    ClickGadget(w, 9);
    EndDesktopStart();
    EXPECT_EQ(ToolTypesOf("SYS:Prefs/QNStartup"),
              (std::vector<std::string>{"PUBSCREEN=Nowhere", "FROM=RAM:notes.txt", "CREATEICONS"}));

    // Hints on, a separate screen twice (back on the default public screen), then saved.
    DesktopStart({{"SYS:Prefs", "QNStartup"}});
    w = EditorWindow();
    ASSERT_NE(w, nullptr);
    // Throws away the message about FROM, which appears again at this second start.
    Messages();
    Pick(w, 2, 2);
    Pick(w, 2, 1);
    // Switching screens reopens the window, so the old pointer is dead and has to be fetched anew,
    // here and after the next pick.
    w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->WScreen, Desktop()) << "on its own screen";
    EXPECT_STREQ(reinterpret_cast<const char *>(w->WScreen->Title), "Startup Screen");
    Pick(w, 2, 1);
    w = EditorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WScreen, Desktop());
    ClickGadget(w, 9);
    EndDesktopStart();
    // The screen option was switched on and off again and leaves no trace. SHOWHINTS is the one
    // change, added after the tool types that were there.
    EXPECT_EQ(ToolTypesOf("SYS:Prefs/QNStartup"),
              (std::vector<std::string>{"PUBSCREEN=Nowhere", "FROM=RAM:notes.txt", "CREATEICONS", "SHOWHINTS"}));
}

} // namespace
