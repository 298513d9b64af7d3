/*
 * Runs the launcher as a background shell command and works it from outside, through its public
 * port, its menus, desktop drops and the files it reads. LauncherTest installs the modules and
 * opens the libraries once for the suite; IDOS and IIcon are filled there, and the free helpers
 * need IDOS set. SetUp clears files an earlier test may have left, a test then writes settings
 * with Ready before StartLauncher, and TearDown ends launcher and emulator before the base class's
 * own tear-down. Progress is found by polling once a tick, because the programs run as processes
 * of their own.
 */
#ifndef EMULAUNCH_TESTS_LAUNCHER_FIXTURE_H
#define EMULAUNCH_TESTS_LAUNCHER_FIXTURE_H
// emulaunch in a booted system, started through the shell as a user starts it, with the
// programs it talks to installed; helpers for its window, the desktop, the requesters and
// the emulator stand-in's log. One test program includes it once.
#include <intuition_fixture.h>
#include <opened_library.h>
#include <desktop/desktop.h>
#include <dos/dostags.h>
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <libraries/commodities.h>
#include <rexx/storage.h>
#include <proto/dos.h>
#include <proto/icon.h>
#include <interfaces/quarn.h>
#include <cstddef>
#include <tavro/commodities_host.h>
#include <tavro/desktop_driver.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <tavro/ombraapi_host.h>
#include <tavro/intuition_host.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Definitions, not declarations, which is why only one source file of a program may include this
// header. Both stay null until SetUpTestSuite fills them.
struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;

namespace {

using tavro::testing::OpenedLibrary;

// The path is joined to the tree root as it stands, so it has to be relative, like "C/emulaunch",
// without a volume or assign name.
inline std::string Host(const std::string &sysPath) { return tavro::testing::TreeRoot() + "/" + sysPath; }

// MODE_NEWFILE replaces an existing file. A failed ASSERT leaves only this helper; the calling
// test goes on.
inline void WriteFile(const std::string &name, const std::string &bytes) {
    BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    // Empty content skips the write but still leaves an empty file behind.
    if (!bytes.empty()) {
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
    }
    IDOS->Close(fh);
}
inline std::string ReadFile(const std::string &name) { return tavro::testing::ReadDosFile(name.c_str()); }
// A shared lock serves as the test, and UnLock accepts the zero of a failed one. A file that
// another process holds exclusively also reads as absent.
inline bool Exists(const std::string &name) {
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    IDOS->UnLock(lock);
    return lock != 0;
}
// CreateDir returns an exclusive lock that has to be given back, or nobody else could use the
// directory. For a name that exists it returns zero, which does no harm here.
inline void MakeDir(const std::string &name) { IDOS->UnLock(IDOS->CreateDir(name.c_str())); }
inline void Remove(const std::string &name) { IDOS->DeleteFile(name.c_str()); }

// Forbid keeps the public port list still during the search. Only a yes or no comes out, because
// the port may be gone as soon as Permit is called.
inline bool PortExists(const char *name) {
    IExec->Forbid();
    const bool found = IExec->FindPort(name) != nullptr;
    IExec->Permit();
    return found;
}
// Waits for the port to appear or to go, depending on present. A tick is 1/50 second, so the
// default of 400 gives about 8 seconds; the last look after the loop also counts a change made
// during the final delay.
inline bool AwaitPort(const char *name, bool present, int ticks = 400) {
    for (int i = 0; i < ticks && PortExists(name) != present; i++) IDOS->Delay(1);
    return PortExists(name) == present;
}

// A closing line feed adds no empty line: "a\nb\n" gives two entries, and empty text gives none.
inline std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

// A command's log lines of the emulator stand-in.
inline std::vector<std::string> Commands(const std::string &log) {
    // Only lines that start with "CMD " count, and those four characters are cut off: "CMD QUIT"
    // becomes "QUIT".
    std::vector<std::string> out;
    for (const std::string &l : SplitLines(log))
        if (l.rfind("CMD ", 0) == 0) out.push_back(l.substr(4));
    return out;
}

// A public port of the test's own that records the commands sent to it and answers 0,
// standing for the patch and floppy-noise processes.
class RecordingPort {
public:
    // The name is kept as a pointer, also inside the port, so the string must outlive this object;
    // a literal does.
    explicit RecordingPort(const char *name) : name_(name) {
        port_ = IExec->CreateMsgPort();
        port_->mp_Node.ln_Name = const_cast<char *>(name_);
        port_->mp_Node.ln_Pri = 0;
        IExec->AddPort(port_);
    }
    // The order matters: off the public list first, so that no new sender finds the port, then
    // Take answers what is still queued, and only then is the empty port deleted.
    ~RecordingPort() {
        IExec->RemPort(port_);
        Take();
        IExec->DeleteMsgPort(port_);
    }
    // Messages are answered only in here, so a sender that waits for its reply stands still until
    // the test calls this. The result holds everything since construction, because seen_ is not
    // emptied between calls.
    std::vector<std::string> Take() {
        while (auto *m = reinterpret_cast<RexxMsg *>(IExec->GetMsg(port_))) {
            // The text is copied before ReplyMsg, since the message belongs to its sender again
            // after that. A missing argument is recorded as an empty string.
            seen_.push_back(m->rm_Args[0] ? reinterpret_cast<const char *>(m->rm_Args[0]) : "");
            m->rm_Result1 = 0;
            m->rm_Result2 = 0;
            IExec->ReplyMsg(&m->rm_Node);
        }
        return seen_;
    }

private:
    const char *name_;
    MsgPort *port_ = nullptr;
    std::vector<std::string> seen_;
};

// The desktop's registrations of the launcher's window and icon, seen on their way.
struct RegistrationSpy {
    using AddWindow = AppWindow *(*)(QuarnIFace *, ULONG, ULONG, Window *, MsgPort *, const TagItem *);
    using AddIcon = AppIcon *(*)(QuarnIFace *, ULONG, ULONG, CONST_STRPTR, MsgPort *, BPTR, DiskObject *,
                                 const TagItem *);
    // Static, because the replaced interface methods are plain functions with no object to find
    // their state in. The originals are what the spies forward to; window and icon keep the latest
    // result.
    static inline AddWindow originalWindow = nullptr;
    static inline AddIcon originalIcon = nullptr;
    static inline AppWindow *window = nullptr;
    static inline AppIcon *icon = nullptr;
    static AppWindow *AddAppWindowA(QuarnIFace *self, ULONG id, ULONG user, Window *w, MsgPort *port,
                                    const TagItem *tags) {
        // The assignment's value is also the return value, so the caller gets just what the
        // original gave, null on failure included.
        return window = originalWindow(self, id, user, w, port, tags);
    }
    static AppIcon *AddAppIconA(QuarnIFace *self, ULONG id, ULONG user, CONST_STRPTR text, MsgPort *port, BPTR lock,
                                DiskObject *object, const TagItem *tags) {
        return icon = originalIcon(self, id, user, text, port, lock, object, tags);
    }
};

// Keys are padded with blanks before the equals sign here, while kLaunchSettings uses a single
// blank. The only value that differs is uaebkg: -1 here, 0 there.
const char kGoodSettings[] = "uaeexe  = SYS:E-UAE/e-uae\n"
                             "uaescr  = E-UAE#?\n"
                             "uaepri  = -2\n"
                             "uaebkg  = -1\n"
                             "uaefds  = 2\n"
                             "timeout = 30\n"
                             "qnprefs = 0\n";
// The same with the emulator's screen left where it opens: a launch waits for no screen.
const char kLaunchSettings[] = "uaeexe = SYS:E-UAE/e-uae\nuaescr = E-UAE#?\nuaepri = -2\nuaebkg = 0\n"
                               "uaefds = 2\ntimeout = 30\nqnprefs = 0\n";

// GoogleTest builds a new object for each test, so the plain members start afresh, while the
// static ones last for the whole suite.
class LauncherTest : public tavro::testing::IntuitionTest {
protected:
    // Modules go into the tree first, because the library opens further down look for them there.
    static void SetUpTestSuite() {
        using tavro::testing::InstallModule;
        InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        InstallModule(REXXSYSLIB_LIBRARY_FILE, "Libs/rexxsyslib.library");
        InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        InstallModule(APPLICATION_LIBRARY_FILE, "Libs/application.library");
        InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        InstallModule(EMULAUNCH_FILE, "C/emulaunch");
        InstallModule(REXXSEND_PROGRAM_FILE, "C/RexxSend");
        InstallModule(UAE_STANDIN_FILE, "E-UAE/e-uae");
        InstallModule(MULTIVIEW_STANDIN_FILE, "Utilities/MultiView");
        IntuitionTest::SetUpTestSuite();
        dos_.open("dos.library", 53);
        IDOS = dos_.get();
        icon_.open("icon.library", 53);
        IIcon = icon_.get();
        quarn_.open("quarn.library", 53);
        // Loaded once for the whole run, as a running system keeps them.
        for (const char *name : {"icon.library", "rexxsyslib.library", "asl.library",
                                 "quarn.library", "gadtools.library", "commodities.library", "utility.library",
                                 "OmbraAPI.library"})
            kept_.push_back(IExec->OpenLibrary(name, 0));
    }
    static void TearDownTestSuite() {
        // OpenLibrary returns null for a library it could not open, and such entries are in the
        // list too.
        for (Library *l : kept_)
            if (l) IExec->CloseLibrary(l);
        quarn_.close();
        icon_.close();
        dos_.close();
        IntuitionTest::TearDownTestSuite();
    }
    // Runs before each test. The pointers are checked here because the suite set-up does not test
    // what its opens returned.
    void SetUp() override {
        IntuitionTest::SetUp();
        allowLeaks_ = true;  // programs started here keep what the running system keeps
        ASSERT_NE(IDOS, nullptr);
        ASSERT_NE(IIcon, nullptr);
        // CreateDir makes one level at a time, so SYS:Quarn has to come before SYS:Quarn/S.
        for (const char *dir : {"ENVARC:", "ENV:", "T:", "SYS:Work", "SYS:Quarn", "SYS:Quarn/S"}) MakeDir(dir);
        for (const char *f : {"ENVARC:emulaunch.cfg", "ENVARC:emulaunch_uaedir", "ENVARC:emulaunch_qnpath",
                              "T:emulaunch_tempSettings", "T:uae-standin.log", "T:standins.log", "T:out",
                              "SYS:E-UAE/.uaerc", "SYS:E-UAE/.uaerc_emulaunch", "ENV:emulaunch/apps/Hunks",
                              "ENVARC:emulaunch/apps/Hunks", "SYS:Work/Hunks.uaerc_emulaunch",
                              "SYS:Work/Game.adf.uaerc_emulaunch", "SYS:Work/GameAGA.adf.uaerc_emulaunch",
                              "SYS:Quarn/S/StartUp-Sequence", "SYS:Quarn/S/StartUp-Sequence_DisabledForBasicMode",
                              "SYS:E-UAE/.uaerc_emulaunch.bak", "SYS:Quarn/S/User-Startup", "SYS:E-UAE/Floppies",
                              "T:uae.log", "T:emulaunch.script"})
            Remove(f);
        tavro::ClearRequesterAnswers();
        // Taking the log empties it; the result is dropped so that a test sees only its own
        // requesters.
        tavro::TakeRequesterLog();
        tavro::DebugCapture(true);
        tavro::DebugTake();
    }
    void TearDown() override {
        // Both calls return at once when the test started nothing, so they are made for every
        // test.
        StopLauncher();
        StopEmulator();
        tavro::ClearRequesterAnswers();
        tavro::DebugCapture(false);
        IntuitionTest::TearDown();
    }

    // ---- the desktop ----
    static void Spy(bool on) {
        // Turn the spy on before the launcher registers, and off again once. A second Spy(true) in
        // a row would save the spy itself as the original and make it call itself without end;
        // Spy(false) without an earlier on would install null methods.
        auto *q = reinterpret_cast<Interface *>(quarn_.get());
        if (on) {
            // Cleared so that a pointer found later comes from a registration made since this
            // call.
            RegistrationSpy::window = nullptr;
            RegistrationSpy::icon = nullptr;
            // SetMethod takes the method's offset in the interface and returns the function that
            // was there, which the spy needs for forwarding.
            RegistrationSpy::originalWindow = reinterpret_cast<RegistrationSpy::AddWindow>(IExec->SetMethod(
                q, offsetof(QuarnIFace, AddAppWindowA), reinterpret_cast<APTR>(&RegistrationSpy::AddAppWindowA)));
            RegistrationSpy::originalIcon = reinterpret_cast<RegistrationSpy::AddIcon>(IExec->SetMethod(
                q, offsetof(QuarnIFace, AddAppIconA), reinterpret_cast<APTR>(&RegistrationSpy::AddAppIconA)));
        } else {
            IExec->SetMethod(q, offsetof(QuarnIFace, AddAppWindowA),
                             reinterpret_cast<APTR>(RegistrationSpy::originalWindow));
            IExec->SetMethod(q, offsetof(QuarnIFace, AddAppIconA), reinterpret_cast<APTR>(RegistrationSpy::originalIcon));
        }
    }
    // The target is the AppWindow or AppIcon that RegistrationSpy recorded; a null one means
    // nothing was registered and ends the drop here.
    static void Drop(DesktopAction action, APTR target, std::vector<const char *> paths) {
        ASSERT_NE(target, nullptr);
        DesktopDriverMsg drop{};
        drop.dd_Action = action;
        drop.dd_Target = target;
        drop.dd_X = drop.dd_Y = 20;
        drop.dd_Count = ULONG(paths.size());
        drop.dd_Paths = paths.data();
        EXPECT_EQ(tavro::DriveDesktop(drop), LONG(DDR_OK));
        Pass();
    }
    // The program's icon with these tool types.
    static void WriteProgramIcon(std::vector<std::string> types) {
        // Starts from the default tool icon and lends it the given tool types just for the save.
        DiskObject *icon = IIcon->GetDefDiskObject(WBTOOL);
        ASSERT_NE(icon, nullptr);
        // The list points into the strings of types, which is taken by value and so stays writable
        // and alive until the end. Tool type arrays end with a null pointer.
        std::vector<STRPTR> list;
        for (auto &t : types) list.push_back(t.data());
        list.push_back(nullptr);
        STRPTR *old = icon->do_ToolTypes;
        icon->do_ToolTypes = list.data();
        EXPECT_TRUE(IIcon->PutDiskObject("C:emulaunch", icon));
        // The icon's own array goes back before the free, because the lent one belongs to the
        // vector.
        icon->do_ToolTypes = old;
        IIcon->FreeDiskObject(icon);
    }
    static std::vector<std::string> ProgramToolTypes() {
        std::vector<std::string> out;
        DiskObject *icon = IIcon->GetDiskObject("C:emulaunch");
        // No icon and an icon without tool types both give an empty list.
        if (!icon) return out;
        for (STRPTR *t = icon->do_ToolTypes; t && *t; t++) out.push_back(*t);
        IIcon->FreeDiskObject(icon);
        return out;
    }

    // ---- runs ----
    // A shell line run to its end; its output from T:out.
    struct Ran {
        long rc;
        std::string out;
    };
    // The redirection is added at the end of the line, so the line must not bring one of its own.
    // The output is read after the command has ended.
    static Ran RunLine(const std::string &line) {
        const long rc = tavro::RunShellLine(line + " >T:out");
        return {rc, ReadFile("T:out")};
    }
    // SetUp deletes both files, so a test that needs them calls this before StartLauncher.
    void Ready(const char *settings = kGoodSettings) {
        WriteFile("ENVARC:emulaunch.cfg", settings);
        WriteFile("ENVARC:emulaunch_qnpath", "SYS:Quarn");
    }
    // The launcher started in the background, as from the shell; its window, when it opens one.
    void StartLauncher(const std::string &args = "", const std::string &command = "emulaunch") {
        // A name of its own each time: a launcher that is still ending holds the last one.
        outName_ = "T:launcher" + std::to_string(++starts_) + ".out";
        BPTR out = IDOS->Open(outName_.c_str(), MODE_NEWFILE);
        ASSERT_NE(out, 0);
        // With SYS_Asynch, a result of 0 says only that the command was started, and the system
        // closes the output handle when the command ends, which is why there is no Close here.
        ASSERT_EQ(IDOS->SystemTags((command + " " + args).c_str(), SYS_Asynch, TRUE, SYS_Input, 0, SYS_Output, out,
                                   NP_StackSize, 65536, TAG_DONE),
                  0);
        // The launcher's public port is the sign that it is up; if it does not come, its output
        // goes into the failure message.
        ASSERT_TRUE(AwaitPort("emulaunch", true)) << ReadFile(outName_);
        launcher_ = true;
        tavro::driver::Settle();
    }
    void StopLauncher() {
        if (!launcher_) return;
        // The test may have ended the launcher already; then nothing is sent.
        if (PortExists("emulaunch")) tavro::RunShellLine("RexxSend emulaunch QUIT >Nil:");
        EXPECT_TRUE(AwaitPort("emulaunch", false));
        // The port goes before the process has ended, so another 50 ticks, one second, are left
        // for the rest.
        for (int i = 0; i < 50; i++) IDOS->Delay(1);
        launcher_ = false;
    }
    void StartEmulator(const std::string &args = "") {
        ASSERT_EQ(tavro::RunShellLine("Run >Nil: SYS:E-UAE/e-uae " + args), 0);
        ASSERT_TRUE(AwaitPort("UAE", true));
        emulator_ = true;
    }
    // QUIT, and Ctrl-C for a stand-in told to refuse or hang.
    void StopEmulator() {
        if (!emulator_) return;
        emulator_ = false;
        if (!PortExists("UAE")) return;
        // Under Forbid the port can't vanish between finding it and reading its task.
        IExec->Forbid();
        MsgPort *port = IExec->FindPort("UAE");
        Task *task = port ? static_cast<Task *>(port->mp_SigTask) : nullptr;
        IExec->Permit();
        if (task) IExec->Signal(task, SIGBREAKF_CTRL_C);
        EXPECT_TRUE(AwaitPort("UAE", false));
    }
    // Something for the launcher's loop to wake up for: a command it answers with 10.
    static void Wake() {
        EXPECT_EQ(tavro::RunShellLine("RexxSend emulaunch WAKE >Nil:"), 10);
        Pass();
    }
    // A window of that title other than the given one (a requester over the launcher's).
    static Window *AwaitOther(const std::string &title, Window *not_, int ticks = 300) {
        // Looks through the windows of all screens once a tick, 300 ticks being about 6 seconds.
        // Titles must match in full, and windows without one are passed over.
        for (int i = 0; i < ticks; i++) {
            for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen)
                for (Window *w = s->FirstWindow; w; w = w->NextWindow)
                    if (w != not_ && w->Title && title == reinterpret_cast<const char *>(w->Title)) {
                        tavro::driver::Settle();
                        return w;
                    }
            IDOS->Delay(1);
        }
        return nullptr;
    }
    // A pass of the launcher's loop over what the test just did.
    static void Pass() {
        // A fixed wait of 10 ticks, 0.2 seconds, not an answer from the launcher.
        for (int i = 0; i < 10; i++) IDOS->Delay(1);
        tavro::driver::Settle();
    }

    // ---- the window ----
    static Window *WindowTitled(const std::string &title) {
        for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen)
            for (Window *w = s->FirstWindow; w; w = w->NextWindow)
                if (w->Title && title == reinterpret_cast<const char *>(w->Title)) return w;
        return nullptr;
    }
    static Window *AwaitWindow(const std::string &title, int ticks = 300) {
        Window *w = nullptr;
        // The search sits in the loop condition, so ticks must be at least 1 for it to look at
        // all. Null comes back when the time runs out.
        for (int i = 0; i < ticks && !(w = WindowTitled(title)); i++) IDOS->Delay(1);
        tavro::driver::Settle();
        return w;
    }
    static void Pick(Window *w, UWORD menu, UWORD item, UWORD sub = 31) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(tavro::driver::ActivateWindow(w));
        // Intuition packs a menu number as menu in bits 0-4, item in bits 5-10 and sub-item in
        // bits 11-15, where 31 stands for no sub-item. Menu 1, item 2 without a sub-item is 1 + 64
        // + 63488 = 63553.
        ASSERT_TRUE(tavro::driver::PickMenuItems(w, {UWORD(menu | item << 5 | sub << 11)}));
        Pass();
    }
    // Positions count from 0 and include separator bars. A negative sub asks for the item itself;
    // null comes back when any step runs off its list.
    static MenuItem *ItemAt(Window *w, int menu, int item, int sub = -1) {
        Menu *m = w->MenuStrip;
        for (int i = 0; m && i < menu; i++) m = m->NextMenu;
        if (!m) return nullptr;
        MenuItem *it = m->FirstItem;
        for (int i = 0; it && i < item; i++) it = it->NextItem;
        if (!it || sub < 0) return it;
        MenuItem *s = it->SubItem;
        for (int i = 0; s && i < sub; i++) s = s->NextItem;
        return s;
    }
    // False also for a missing item, so a test for "disabled" should check the pointer as well.
    // Only the item's own flag is read, not that of its menu.
    static bool Enabled(MenuItem *it) { return it && (it->Flags & ITEMENABLED); }
    static bool Checked(MenuItem *it) { return it && (it->Flags & CHECKED); }

    // Each call empties the log, so keep the result if more than one text is to be looked for.
    static std::vector<tavro::RequesterRecord> Requesters() { return tavro::TakeRequesterLog(); }
    static bool Shown(const std::vector<tavro::RequesterRecord> &log, const std::string &text) {
        for (const auto &r : log)
            if (r.text.find(text) != std::string::npos) return true;
        return false;
    }

    inline static tavro::LibraryInterface<DOSIFace> dos_;
    inline static tavro::LibraryInterface<IconIFace> icon_;
    inline static tavro::LibraryInterface<QuarnIFace> quarn_;
    inline static std::vector<Library *> kept_;
    bool launcher_ = false, emulator_ = false;
    std::string outName_;
    // Static, so that output names stay different across the tests of a run.
    inline static int starts_ = 0;
};

} // namespace

#endif
