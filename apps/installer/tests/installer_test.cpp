// pkginstall as a user starts it: from the shell and from desktop icons, in a booted system
// whose tree holds the Python runtime behind PYTHON:. Package scripts are written for
// Python 3; the recording window logs what the program asked of its window.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <proto/icon.h>
#include <desktop/startup.h>
#include <tavro/dos_host.h>
#include <tavro/host.h>
#include "dos_files.h"
#include "host_files.h"
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;

using installer_test::MakeDir;
using installer_test::Write;
using tavro::testing::OpenedLibrary;

namespace {

using installer_test::HostFile;
using installer_test::Lines;

bool Contains(const std::vector<std::string> &lines, const std::string &line) {
    for (const auto &l : lines)
        if (l == line) return true;
    return false;
}

bool StartsWithAny(const std::vector<std::string> &lines, const std::string &prefix) {
    for (const auto &l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

class Installer : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(PKGINSTALL_TEST_PROGRAM_FILE, "C/pkginstall");
        // The program with its own window, in a system without the window's classes.
        tavro::testing::InstallModule(PKGINSTALL_PROGRAM_FILE, "C/pkginstall-windowed");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        std::filesystem::copy(PYTHON_TREE, tavro::testing::TreeRoot() + "/Python",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // A hard disk and a drive without a disk, for the device list; the DOS list keeps them.
        tavro::AddDosDevice("DH7", "Work", tavro::testing::TreeRoot() + "/work-disk");
        tavro::AddDosDevice("DF3", "Floppy", tavro::testing::TreeRoot() + "/floppy");
        tavro::ChangeDisk("DF3", "", "");
        tavro::AddDosDevice("D\xC9V", "Caf\xE9", tavro::testing::TreeRoot() + "/cafe-disk");
        // Libraries keep what their first open makes.
        for (const char *name : {"dos.library", "icon.library", "locale.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 0);
        IIcon = icon_->iface;
        ASSERT_TRUE(*icon_);
        IDOS->DeleteFile("T:window.log");
    }
    void TearDown() override {
        delete icon_;
        delete dos_;
        IIcon = nullptr;
        SystemTest::TearDown();
    }

    // Runs command lines in RAM: with the output and error output kept.
    static long Run(const std::string &line) {
        IDOS->DeleteFile("T:window.log");
        return tavro::RunShellLine("CD RAM:\n" + line + " >RAM:out *>RAM:err");
    }
    static std::string Read(const char *name) {
        std::string out;
        BPTR fh = IDOS->Open(name, MODE_OLDFILE);
        if (!fh) return out;
        char buffer[512];
        for (LONG n; (n = IDOS->Read(fh, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
        IDOS->Close(fh);
        return out;
    }
    static void WriteScript(const char *name, const char *scriptFile) {
        Write(name, HostFile(std::string(INSTALLER_SCRIPTS) + "/" + scriptFile));
    }
    static std::vector<std::string> Out() { return Lines(Read("RAM:out")); }
    static std::vector<std::string> WindowLog() { return Lines(Read("T:window.log")); }
    static std::string PythonHost() { return tavro::testing::TreeRoot() + "/Python"; }

    // An icon of the kind with these tool types (and default tool), as the desktop keeps it.
    static void PutIcon(const char *name, UBYTE type, std::vector<const char *> toolTypes,
                        const char *defaultTool = nullptr) {
        DiskObject *icon = IIcon->GetDefDiskObject(type);
        ASSERT_NE(icon, nullptr);
        STRPTR *savedTypes = icon->do_ToolTypes;
        STRPTR savedTool = icon->do_DefaultTool;
        toolTypes.push_back(nullptr);
        icon->do_ToolTypes = const_cast<STRPTR *>(toolTypes.data());
        icon->do_DefaultTool = const_cast<STRPTR>(defaultTool);
        EXPECT_TRUE(IIcon->PutDiskObject(name, icon)) << name;
        icon->do_ToolTypes = savedTypes;
        icon->do_DefaultTool = savedTool;
        IIcon->FreeDiskObject(icon);
    }

    // Starts the program as the desktop does: objects as (drawer, name) pairs, the tool
    // first. Its output goes to RAM:out; answers once the process has ended.
    static void DesktopStart(const std::vector<std::pair<const char *, const char *>> &objects) {
        IDOS->DeleteFile("T:window.log");
        std::vector<WBArg> args;
        for (auto &[drawer, name] : objects) args.push_back({IDOS->Lock(drawer, SHARED_LOCK), const_cast<STRPTR>(name)});
        MsgPort *reply = IExec->CreateMsgPort();
        DesktopStartup startup{};
        startup.sm_Message.mn_ReplyPort = reply;
        startup.sm_Message.mn_Length = sizeof startup;
        startup.sm_NumArgs = LONG(args.size());
        startup.sm_ArgList = args.data();
        BPTR seg = IDOS->LoadSeg("C:pkginstall");
        ASSERT_NE(seg, 0);
        IExec->SetSignal(0, SIGF_CHILD);
        BPTR out = IDOS->Open("RAM:out", MODE_NEWFILE);
        Process *p = IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, "pkginstall", NP_Cli,
                                             FALSE, NP_Output, out, NP_CloseOutput, TRUE, NP_StackSize, 150000,
                                             NP_StartupMsg, &startup, NP_NotifyOnDeath, TRUE, TAG_DONE);
        ASSERT_NE(p, nullptr);
        IExec->Wait(SIGF_CHILD);
        EXPECT_EQ(IExec->GetMsg(reply), &startup.sm_Message) << "the start-up message came back";
        IExec->DeleteMsgPort(reply);
        for (WBArg &arg : args) IDOS->UnLock(arg.wa_Lock);
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
};

const char kRuntimeErrorBox[] = "MessageBox [_OK] ERROR: Python Runtime Error, Return code -1";
const char kNoScriptBox[] = "MessageBox [Quit] This program must be started from a project icon or with a valid, "
                            "existing Python script. (";

TEST_F(Installer, TheInterpreterRunsIsolatedOnTheTranslatedSearchPath) {
    // A module the host's environment offers must stay out of reach.
    std::string intruder = tavro::testing::TreeRoot() + "/host-only";
    std::filesystem::create_directories(intruder);
    std::ofstream(intruder + "/intruder.py") << "print('intruder ran')\n";
    setenv("PYTHONPATH", intruder.c_str(), 1);
    setenv("PYTHONHOME", intruder.c_str(), 1);
    WriteScript("RAM:runtime.py", "runtime.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=runtime.py"), 0);
    unsetenv("PYTHONPATH");
    unsetenv("PYTHONHOME");
    std::string lib = PythonHost() + "/Lib";
    std::vector<std::string> expected = {
        "byteorder big",
        "struct True",
        "encodings " + lib + "/encodings/__init__.py",
        "site " + lib + "/site.py",
        "file runtime.py",
        "path " + lib + "|" + lib + "/plat-tavro|" + lib + "/lib-dynload|" + lib + "/site-packages|" +
            tavro::HostPath("RAM:"),
        "isolated 1 1 1",
        "intruder unreachable",
        "installer installer",
    };
    EXPECT_EQ(Out(), expected) << Read("RAM:err");
    EXPECT_EQ(Read("RAM:err"), "");
    auto log = WindowLog();
    EXPECT_TRUE(Contains(log, "Open"));
    EXPECT_FALSE(StartsWithAny(log, "MessageBox")) << "a script that ends normally shows no box";
    EXPECT_TRUE(Contains(log, "Released"));
}

TEST_F(Installer, AShellStartFindsItsScriptByPackageOrRunsPackagePy) {
    for (const char *name : {"package.py", "x.py", "my script.py", "other.py"})
        Write((std::string("RAM:") + name).c_str(), std::string("print('ran ") + name + "')\n");
    struct Case {
        const char *line;
        const char *ran;
    } cases[] = {
        {"pkginstall", "ran package.py"},
        {"pkginstall PACKAGE=x.py", "ran x.py"},
        {"pkginstall PACKAGE x.py", "ran x.py"},
        {"pkginstall \"PACKAGE=my script.py\"", "ran my script.py"},
        {"pkginstall PACKAGE=x.py PACKAGE=other.py", "ran x.py"},
        // Keys match whole: PACKAGENAME names no script, and a key that only starts like
        // PACKAGE is another parameter.
        {"pkginstall PACKAGENAME=other.py", "ran package.py"},
        {"pkginstall PACKAGES=other.py", "ran package.py"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Run(c.line), 0) << c.line;
        EXPECT_EQ(Out(), std::vector<std::string>{c.ran}) << c.line << "\n" << Read("RAM:err");
    }
    EXPECT_EQ(Run("pkginstall LANGUAGE=deutsch PACKAGE=x.py LOGO"), 0);
    EXPECT_TRUE(Contains(WindowLog(), "Create [LANGUAGE=deutsch] [PACKAGE=x.py] [LOGO]"))
        << "the window gets every parameter as given";
    // Nineteen parameters are kept; later ones are left out.
    std::string line = "pkginstall PACKAGE=x.py", kept = "Create [PACKAGE=x.py]";
    for (int n = 2; n <= 25; n++) {
        line += " P" + std::to_string(n);
        if (n <= 19) kept += " [P" + std::to_string(n) + "]";
    }
    EXPECT_EQ(Run(line), 0);
    EXPECT_TRUE(Contains(WindowLog(), kept)) << Read("T:window.log");
}

TEST_F(Installer, AScriptThatFailsShowsTheRuntimeErrorBoxAndItsTraceback) {
    Write("RAM:fail.py", "print('before')\n\ndef go():\n    return 1 / 0\ngo()\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=fail.py"), 0);
    EXPECT_EQ(Out(), std::vector<std::string>{"before"});
    auto err = Lines(Read("RAM:err"));
    std::vector<std::string> traceback = {
        "Traceback (most recent call last):",
        "  File \"fail.py\", line 5, in <module>",
        "    go()",
        "  File \"fail.py\", line 4, in go",
        "    return 1 / 0",
        "           ~~^~~",
        "ZeroDivisionError: division by zero",
    };
    EXPECT_EQ(err, traceback);
    auto log = WindowLog();
    EXPECT_TRUE(Contains(log, "Open"));
    EXPECT_TRUE(Contains(log, kRuntimeErrorBox));

    // Other ends: a Python 2 script is a syntax error; sys.exit ends the script, not the
    // program, and counts as a failure only with a value other than 0.
    struct Case {
        const char *source;
        bool box;
        const char *errorLine; // the last line on the error output, if any
    } cases[] = {
        {"print \"old\"\n", true, "SyntaxError: Missing parentheses in call to 'print'. Did you mean print(...)?"},
        {"import sys\nsys.exit()\nprint('not here')\n", false, nullptr},
        {"import sys\nsys.exit(0)\n", false, nullptr},
        {"import sys\nsys.exit(3)\n", true, nullptr},
        {"import sys\nsys.exit('giving up')\n", true, "giving up"},
        // os._exit and os.abort end the script as sys.exit does, never the process.
        {"import os\nos._exit(3)\n", true, nullptr},
        {"import os\nos._exit(0)\nprint('not here')\n", false, nullptr},
        {"import os\nos.abort()\n", true, "The script ended with abort()"},
        {"import _imp, importlib.util\n_imp.create_builtin(importlib.util.find_spec('posix'))._exit(4)\n", true,
         nullptr},
        {"raise KeyError('k')\n", true, "KeyError: 'k'"},
        // Deep recursion is the script's error, within the process's stack.
        {"def f(n):\n    return f(n + 1)\nf(0)\n", true, "RecursionError: maximum recursion depth exceeded"},
        {"x = []\nfor _ in range(100000):\n    x = [x]\nrepr(x)\n", true,
         "RecursionError: maximum recursion depth exceeded while getting the repr of an object"},
    };
    for (const Case &c : cases) {
        Write("RAM:end.py", c.source);
        EXPECT_EQ(Run("pkginstall PACKAGE=end.py"), 0) << c.source;
        EXPECT_EQ(Contains(WindowLog(), kRuntimeErrorBox), c.box) << c.source;
        EXPECT_TRUE(Out().empty()) << c.source;
        auto lines = Lines(Read("RAM:err"));
        if (c.errorLine) {
            ASSERT_FALSE(lines.empty()) << c.source;
            EXPECT_EQ(lines.back(), c.errorLine) << c.source;
        } else {
            EXPECT_TRUE(lines.empty()) << c.source << Read("RAM:err");
        }
    }

    // A NUL byte anywhere refuses the whole script (nothing of it runs) with the error the
    // host's python3 gives for the same file.
    using namespace std::string_literals;
    const std::string nulScripts[] = {
        "print('a')\nx = 1\0 + 2\nprint('b')\n"s,
        "\0"s,
        "def f(:\n  pass\nx=1\ny=2\nz=3\0\n"s, // the NUL's error comes before the syntax's
        "print(1)\r\nx=1\0\r\n"s,
    };
    for (const std::string &source : nulScripts) {
        ASSERT_EQ(source.find('\0'), source.rfind('\0')) << "one NUL in each";
        Write("RAM:nul.py", source);
        EXPECT_EQ(Run("pkginstall PACKAGE=nul.py"), 0);
        EXPECT_TRUE(Contains(WindowLog(), kRuntimeErrorBox)) << source;
        EXPECT_TRUE(Out().empty()) << source;
        std::string host;
        if (FILE *pipe = popen(("cd '" + tavro::HostPath("RAM:") + "' && python3 nul.py 2>&1").c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) host.append(buffer, n);
            pclose(pipe);
        }
        ASSERT_NE(host.find("SyntaxError"), std::string::npos) << "the host's python3 ran: " << host;
        // (It names the script by its whole path.)
        const std::string folder = tavro::HostPath("RAM:") + "/";
        if (size_t at = host.find(folder); at != std::string::npos) host.erase(at, folder.size());
        EXPECT_EQ(Read("RAM:err"), host) << source;
    }
}

TEST_F(Installer, TheBoxesSpeakTheCatalogsLanguage) {
    MakeDir("LOCALE:Catalogs");
    MakeDir("LOCALE:Catalogs/deutsch");
    MakeDir("LOCALE:Catalogs/fran\xE7" "ais");
    Write("LOCALE:Catalogs/deutsch/pkginstall.catalog",
          "#catalog\n#language deutsch\n4=_Gut\n5=FEHLER: Laufzeitfehler, R\\xFCckgabewert %d\n");
    // Another conversion than the built-in text's: never used as the format.
    Write("LOCALE:Catalogs/fran\xE7" "ais/pkginstall.catalog",
          "#catalog\n#language fran\xE7" "ais\n5=ERREUR %s\n");
    Write("RAM:fail.py", "raise ValueError('no')\n");
    const std::string german = "MessageBox [_Gut] FEHLER: Laufzeitfehler, R\xFC" "ckgabewert -1";
    EXPECT_EQ(Run("pkginstall PACKAGE=fail.py LANGUAGE=deutsch"), 0);
    EXPECT_TRUE(Contains(WindowLog(), german)) << Read("T:window.log");
    EXPECT_EQ(Run("pkginstall PACKAGE=fail.py LANGUAGE=fran\xE7" "ais"), 0);
    EXPECT_TRUE(Contains(WindowLog(), kRuntimeErrorBox)) << Read("T:window.log");
    // An empty LANGUAGE leaves the choice to the user's preferred languages.
    MakeDir("ENV:Sys");
    Write("ENV:Sys/locale.prefs", "languages = deutsch\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=fail.py LANGUAGE="), 0);
    EXPECT_TRUE(Contains(WindowLog(), german)) << Read("T:window.log");
    IDOS->DeleteFile("ENV:Sys/locale.prefs");
    EXPECT_EQ(Run("pkginstall PACKAGE=fail.py LANGUAGE="), 0);
    EXPECT_TRUE(Contains(WindowLog(), kRuntimeErrorBox)) << Read("T:window.log");
}

// Each start loads a copy of the program with an interpreter of its own, so a script may
// start another installation (through the shell, as os.system does) and go on after it.
TEST_F(Installer, AnInstallationStartedFromAScriptRunsBesideItsOwn) {
    Write("RAM:x.py", "print('inner ran')\n");
    Write("RAM:outer.py", "import os, installer\n"
                          "page = installer.NewPage(installer.WELCOME)\n"
                          "installer.SetString(page, 'still', 'here')\n"
                          "print('second copy', os.system('pkginstall PACKAGE=x.py'))\n"
                          "print(installer.GetString(page, 'still'))\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=outer.py"), 0);
    EXPECT_EQ(Out(), (std::vector<std::string>{"inner ran", "second copy 0", "here"}));
    EXPECT_EQ(Read("RAM:err"), "");
    auto log = WindowLog();
    EXPECT_FALSE(StartsWithAny(log, "MessageBox")) << Read("T:window.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Released"), 2) << Read("T:window.log");
}

// A script's files stay in the tree: open() takes platform names, host paths must lie in
// the tree once links are followed, and nothing outside is read, made or changed.
TEST_F(Installer, AScriptsFilesStayInTheSystemTree) {
    namespace fs = std::filesystem;
    const std::string tree = tavro::testing::TreeRoot(), outside = tree + "-outside";
    const std::string outName = fs::path(outside).filename().string();
    fs::remove_all(outside);
    fs::create_directories(outside);
    std::ofstream(outside + "/secret") << "host data\n";
    std::error_code ec;
    for (const char *made : {"outfile", "out", "made-link"}) fs::remove(tree + "/" + made, ec);
    fs::create_symlink(outside + "/secret", tree + "/outfile");
    fs::create_directory_symlink(outside, tree + "/out");
    // The host file held open as the platform holds a machine's disk image.
    const int platformDescriptor = open((outside + "/secret").c_str(), O_RDWR);
    ASSERT_GE(platformDescriptor, 0);
    Write("RAM:places.txt", outside + "\n" + tree + "\n" + outName + "\n" + std::to_string(platformDescriptor) + "\n");
    WriteScript("RAM:confined.py", "confined.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=confined.py"), 0);
    std::vector<std::string> expected = {
        "done write by volume 4",
        "done read relative made",
        "done by keywords made",
        "done new file 1",
        "refused new file again FileExistsError",
        "done io.open by volume 10",
        "done module's own file 10",
        "done listdir in the tree True",
        "refused open host path PermissionError",
        "refused open parent of the root FileNotFoundError",
        "refused open link out FileNotFoundError",
        "refused open through a folder link out FileNotFoundError",
        "refused open host path of a link out PermissionError",
        "refused open new host file PermissionError",
        "refused open new file through a link out FileNotFoundError",
        "refused FileIO host path PermissionError",
        "refused os.open host path PermissionError",
        "refused os.open a folder PermissionError",
        "refused listdir PermissionError",
        "refused remove PermissionError",
        "refused rename out PermissionError",
        "refused symlink out PermissionError",
        "refused chdir PermissionError",
    };
    for (const char *call : {"pread", "pwrite", "read", "write", "lseek", "fstat", "ftruncate", "fchmod", "dup",
                             "dup2 onto it", "fcntl", "sendfile", "copy_file_range", "open it", "FileIO", "listdir",
                             "close"})
        expected.push_back(std::string("refused descriptor ") + call + " OSError");
    for (const char *line : {"done own pread b'dat'", "done own dup b'own'", "done own pipe (5, b'piped')",
                             "refused own after close OSError"})
        expected.push_back(line);
    EXPECT_EQ(Out(), expected) << Read("RAM:err");
    EXPECT_EQ(HostFile(outside + "/secret"), "host data\n");
    // The platform's descriptor is still open, where it was.
    EXPECT_EQ(lseek(platformDescriptor, 0, SEEK_CUR), 0);
    char head[4] = {};
    EXPECT_EQ(pread(platformDescriptor, head, 4, 0), 4);
    EXPECT_EQ(std::string(head, 4), "host");
    close(platformDescriptor);
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(outside)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"secret"});
    EXPECT_FALSE(fs::is_symlink(tree + "/made-link"));
    EXPECT_TRUE(fs::is_directory(tree + "/Python"));
    for (const char *made : {"outfile", "out"}) fs::remove(tree + "/" + made, ec);
    fs::remove_all(outside, ec);
}

// Neither a link, nor a path's length, nor a tree changed while the script opens through it
// leads out, and no device node or FIFO is made: every call on a host path acts where the
// path resolves inside the tree.
TEST_F(Installer, NoLinkLengthOrRaceLeadsAScriptOutOfTheTree) {
    namespace fs = std::filesystem;
    const std::string tree = tavro::testing::TreeRoot(), outside = tree + "-outside", work = tree + "/esc";
    std::error_code ec;
    fs::remove_all(outside, ec);
    fs::remove_all(work, ec);
    fs::create_directories(outside);
    std::ofstream(outside + "/secret") << "host data\n";
    fs::create_directories(work + "/nx");
    std::string climb = "nx";
    for (int i = 0; i < 12; i++) climb += "/..";
    fs::create_symlink(climb + outside + "/made-by-link", work + "/lnk");
    // Links that each add a 250-byte folder: the real form of l20 passes the host's length.
    const std::string part(250, 'p');
    fs::create_directories(work + "/long/" + part);
    fs::create_directory_symlink(part, work + "/long/l1");
    for (int n = 2; n <= 20; n++) {
        fs::create_directories(work + "/long/l" + std::to_string(n - 1) + "/" + part);
        fs::create_directory_symlink("l" + std::to_string(n - 1) + "/" + part, work + "/long/l" + std::to_string(n));
    }
    std::string far = work + "/long/l20";
    for (int i = 0; i < 80; i++) far += "/..";
    far += outside + "/secret";
    Write("RAM:places.txt", outside + "\n" + work + "\n" + far + "\n");
    WriteScript("RAM:escapes.py", "escapes.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=escapes.py"), 0);
    const std::vector<std::string> expected = {
        "refused open through a link climbing out PermissionError",
        "refused make a link climbing out PermissionError",
        "refused read past the host's length PermissionError",
        "refused write past the host's length PermissionError",
        "refused stat past the host's length PermissionError",
        "refused list past the host's length PermissionError",
        "race [('PermissionError', 1500)]",
        "refused character node PermissionError",
        "refused block node PermissionError",
        "refused FIFO by mknod PermissionError",
        "refused FIFO PermissionError",
        "made ['lnk', 'long', 'nx']",
    };
    EXPECT_EQ(Out(), expected) << Read("RAM:err");
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(outside)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"secret"});
    EXPECT_EQ(HostFile(outside + "/secret"), "host data\n");
    fs::remove_all(work, ec);
    fs::remove_all(outside, ec);
}

// The process is the whole system: signals, timers, handlers, faults on purpose, ids, the
// root and the process's settings are refused, a thread's recursion is held to what its
// stack takes, and the program goes on.
TEST_F(Installer, AScriptCannotSignalOrChangeTheProcess) {
    WriteScript("RAM:process.py", "process.py");
    const mode_t mask = umask(022);
    umask(mask);
    unsetenv("PKGINSTALL_PROBE");
    EXPECT_EQ(Run("pkginstall PACKAGE=process.py"), 0);
    const mode_t maskAfter = umask(mask);
    EXPECT_EQ(maskAfter, mask) << "the host's file creation mask";
    EXPECT_EQ(getenv("PKGINSTALL_PROBE"), nullptr) << "the host's environment";
    std::vector<std::string> expected;
    for (const char *call : {"raise_signal", "pthread_kill", "alarm", "setitimer", "a handler", "siginterrupt",
                             "the signal mask", "faulthandler.enable", "faulthandler._sigsegv",
                             "faulthandler._read_null", "faulthandler._sigabrt", "faulthandler._sigfpe",
                             "faulthandler._stack_overflow", "faulthandler._fatal_error_c_thread",
                             "faulthandler.register", "faulthandler.dump_traceback_later", "faulthandler reloaded",
                             "faulthandler made again", "chroot", "setuid", "setgid", "setgroups", "setsid",
                             "setpgid", "umask", "nice", "setpriority", "sched_setaffinity", "sched_setscheduler",
                             "sched_setparam", "unsetenv", "putenv", "environ set", "setlocale", "clock_settime",
                             "pidfd_open", "pidfd_send_signal", "setlocale made again"})
        expected.push_back(std::string("refused ") + call + " PermissionError");
    expected.push_back("done recursion limit 20000");
    expected.push_back("done a thread's deep recursion ['RecursionError']");
    expected.push_back("done environ unchanged True");
    expected.push_back("done locale asked C");
    expected.push_back("done settings asked ('int', True, True, True)");
    expected.push_back("done posix made again True");
    expected.push_back("still here");
    EXPECT_EQ(Out(), expected) << Read("RAM:err");
    EXPECT_EQ(Read("RAM:err"), "");
    EXPECT_EQ(tavro::RunShellLine("Echo >RAM:out ALIVE"), 0);
    EXPECT_EQ(Out(), std::vector<std::string>{"ALIVE"}) << "later commands run, in the tree as before";
}

TEST_F(Installer, ScriptsAreUtf8UnlessTheirCodingLineSaysOtherwise) {
    Write("RAM:latin.py", "# -*- coding: latin-1 -*-\nprint('caf\xE9', len('caf\xE9'))\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=latin.py"), 0);
    EXPECT_EQ(Read("RAM:out"), "caf\xE9 4\n") << Read("RAM:err");
    Write("RAM:utf8.py", "print('caf\xC3\xA9', len('caf\xC3\xA9'))\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=utf8.py"), 0);
    EXPECT_EQ(Read("RAM:out"), "caf\xE9 4\n") << Read("RAM:err");
    // Latin-1 bytes without the line are no UTF-8: the script does not run.
    Write("RAM:bare.py", "print('caf\xE9')\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=bare.py"), 0);
    EXPECT_EQ(Read("RAM:out"), "");
    auto err = Lines(Read("RAM:err"));
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back().compare(0, 12, "SyntaxError:"), 0) << err.back();
    EXPECT_TRUE(Contains(WindowLog(), kRuntimeErrorBox));
}

TEST_F(Installer, AMissingScriptShowsTheQuitBoxAndFails) {
    EXPECT_EQ(Run("pkginstall PACKAGE=nothere.py"), RETURN_FAIL);
    auto log = WindowLog();
    EXPECT_TRUE(Contains(log, std::string(kNoScriptBox) + "nothere.py)"));
    EXPECT_FALSE(Contains(log, "Open")) << "the window never opens";
    EXPECT_TRUE(Out().empty());
    EXPECT_EQ(Read("RAM:err"), std::string("pkginstall: ") + (kNoScriptBox + 18) + "nothere.py)\n");
}

TEST_F(Installer, WithoutItsWindowTheProgramSaysSoAndFails) {
    Write("RAM:x.py", "print('ran')\n");
    EXPECT_EQ(Run("pkginstall-windowed PACKAGE=x.py"), RETURN_FAIL);
    EXPECT_EQ(Read("RAM:out"), "") << "the script does not run";
    EXPECT_EQ(Read("RAM:err"), "pkginstall: The installer window cannot be opened (x.py)\n");
}

// The runtime's library as scripts use it: the same answers as the host's own python3
// running the same script.
TEST_F(Installer, TheStandardLibraryAnswersAsTheHostsPython) {
    const std::string script = std::string(INSTALLER_SCRIPTS) + "/stdlib.py";
    std::string host;
    if (FILE *pipe = popen(("python3 '" + script + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) host.append(buffer, n);
        pclose(pipe);
    }
    ASSERT_NE(host.find("tempfile"), std::string::npos) << "the host's python3 (scripts/setup) ran: " << host;
    WriteScript("RAM:stdlib.py", "stdlib.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=stdlib.py"), 0);
    EXPECT_EQ(Read("RAM:out"), host) << Read("RAM:err");
    EXPECT_EQ(Read("RAM:err"), "");
}

TEST_F(Installer, WhatTheScriptsThreadsPrintReachesTheOutput) {
    WriteScript("RAM:threads.py", "threads.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=threads.py"), 0);
    auto out = Out();
    ASSERT_EQ(out.size(), 10u) << Read("RAM:out") << Read("RAM:err");
    std::vector<std::string> started(out.begin(), out.begin() + 4);
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"thread 0", "thread 1", "thread 2", "thread 3"}));
    EXPECT_EQ(std::vector<std::string>(out.begin() + 4, out.end()),
              (std::vector<std::string>{"joined", "after a sleep in a thread",
                                        "a thread opens no platform name: A platform name is opened by the script's main thread only",
                                        "main saw it", "script ends", "late thread"}));
    EXPECT_EQ(Read("RAM:err"), "");
}

// A relative name is looked up from the shell's current directory, as dos does for every
// program.
TEST_F(Installer, ARelativeOpenFindsTheFileBesideItInTheTree) {
    IDOS->UnLock(IDOS->CreateDir("SYS:work"));
    Write("SYS:work/data.txt", "beside the script\n");
    Write("SYS:work/rel.py", "import os\nprint(open('data.txt').read().strip(), os.path.basename(__file__))\n");
    EXPECT_EQ(Run("CD SYS:work\npkginstall PACKAGE=rel.py"), 0);
    EXPECT_EQ(Out(), std::vector<std::string>{"beside the script rel.py"}) << Read("RAM:err");
    IDOS->DeleteFile("SYS:work/data.txt");
    IDOS->DeleteFile("SYS:work/rel.py");
}

TEST_F(Installer, DesktopStartsRunTheIconsScriptInTheIconsDrawer) {
    MakeDir("RAM:My,Pkg");
    Write("RAM:My,Pkg/helper.py", "WHERE = 'beside the script'\n");
    const char *script = "import sys, helper\nprint('ran', __file__, helper.WHERE)\nprint(sys.path[-1])\n";
    Write("RAM:My,Pkg/Install", script);
    Write("RAM:My,Pkg/package.py", std::string(script) + "print('package.py')\n");
    Write("RAM:My,Pkg/chosen.py", std::string(script) + "print('chosen')\n");
    std::string drawer = tavro::HostPath("RAM:My,Pkg");

    // (A comma in the drawer's name is part of it.)
    // A project icon without PACKAGE runs the project file itself from its drawer, which
    // is the last entry of the search path; its tool types are the parameters.
    PutIcon("RAM:My,Pkg/Install", WBPROJECT, {"PACKAGENAME=Demo", "LANGUAGE="}, "pkginstall");
    DesktopStart({{"C:", "pkginstall"}, {"RAM:My,Pkg", "Install"}});
    EXPECT_EQ(Out(), (std::vector<std::string>{"ran Install beside the script", drawer}));
    auto log = WindowLog();
    EXPECT_TRUE(Contains(log, "Create [PACKAGENAME=Demo] [LANGUAGE=]"));
    EXPECT_FALSE(StartsWithAny(log, "MessageBox"));

    // An empty PACKAGE counts as absent; a PACKAGE tool type names the script.
    PutIcon("RAM:My,Pkg/Install", WBPROJECT, {"PACKAGE="}, "pkginstall");
    DesktopStart({{"C:", "pkginstall"}, {"RAM:My,Pkg", "Install"}});
    EXPECT_EQ(Out(), (std::vector<std::string>{"ran Install beside the script", drawer}));
    PutIcon("RAM:My,Pkg/Install", WBPROJECT, {"PACKAGE=chosen.py"}, "pkginstall");
    DesktopStart({{"C:", "pkginstall"}, {"RAM:My,Pkg", "Install"}});
    EXPECT_EQ(Out(), (std::vector<std::string>{"ran chosen.py beside the script", drawer, "chosen"}));

    // The program's own icon: package.py of its drawer, unless PACKAGE says otherwise.
    PutIcon("RAM:My,Pkg/pkginstall", WBTOOL, {});
    DesktopStart({{"RAM:My,Pkg", "pkginstall"}});
    EXPECT_EQ(Out(), (std::vector<std::string>{"ran package.py beside the script", drawer, "package.py"}));
    PutIcon("RAM:My,Pkg/pkginstall", WBTOOL, {"PACKAGE=chosen.py"});
    DesktopStart({{"RAM:My,Pkg", "pkginstall"}});
    EXPECT_EQ(Out(), (std::vector<std::string>{"ran chosen.py beside the script", drawer, "chosen"}));

    // An object without an icon: the lines on the output and the box without a script.
    DesktopStart({{"C:", "pkginstall"}, {"RAM:My,Pkg", "helper.py"}});
    EXPECT_EQ(Out(), (std::vector<std::string>{"ERROR: Cannot lock icon",
                                               std::string("pkginstall: ") + (kNoScriptBox + 18) + ")"}));
    log = WindowLog();
    EXPECT_TRUE(Contains(log, std::string(kNoScriptBox) + ")"));
    EXPECT_FALSE(Contains(log, "Open"));
}

TEST_F(Installer, TheModuleShowsItsFunctionsDocumentationAndConstants) {
    WriteScript("RAM:introspect.py", "introspect.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=introspect.py"), 0);
    EXPECT_EQ(Read("RAM:out"), HostFile(std::string(INSTALLER_SCRIPTS) + "/introspect.golden")) << Read("RAM:err");
}

TEST_F(Installer, TheModuleReportsItsErrors) {
    WriteScript("RAM:errors.py", "errors.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=errors.py"), 0);
    EXPECT_EQ(Read("RAM:out"), HostFile(std::string(INSTALLER_SCRIPTS) + "/errors.golden")) << Read("RAM:err");
}

TEST_F(Installer, PageVariablesKeepTheirKindAndLatin1Texts) {
    WriteScript("RAM:variables.py", "variables.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=variables.py"), 0);
    EXPECT_EQ(Read("RAM:out"), HostFile(std::string(INSTALLER_SCRIPTS) + "/variables.golden")) << Read("RAM:err");
    // The platform side holds the Latin-1 bytes: the name reaches the window as stored.
    auto log = WindowLog();
    EXPECT_TRUE(Contains(log, "VariableUpdate \x47\x72\xF6\xDF\x65"));
    EXPECT_TRUE(Contains(log, "VariableUpdate final"));
    EXPECT_TRUE(Contains(log, "VariableUpdate inhibit"));
}

TEST_F(Installer, PackagesHoldWhatTheScriptDeclared) {
    Write("RAM:three.txt", std::string(3000, 't'));
    MakeDir("RAM:Drawer");
    Write("RAM:Drawer/a", std::string(1000, 'a'));
    MakeDir("RAM:Drawer/Inner");
    Write("RAM:Drawer/Inner/b", std::string(1000, 'b'));
    WriteScript("RAM:packages.py", "packages.py");
    EXPECT_EQ(Run("pkginstall PACKAGE=packages.py"), 0);
    EXPECT_EQ(Read("RAM:out"), HostFile(std::string(INSTALLER_SCRIPTS) + "/packages.golden")) << Read("RAM:err");
    auto log = WindowLog();
    std::vector<std::string> expected = {
        "Package \"First\" \"All of it\" optional=1 selected=1 space=5000 groups=0 overwrite=1 [three.txt] [Drawer/]",
        "Package \"Second\" \"\" optional=0 selected=1 space=1234 groups=6 alternate=\"Work:Alt\" overwrite=1",
        "Package \"\" \"Third\" optional=1 selected=0 space=0 groups=0 overwrite=0",
        "Action \"Plain\" \"\" visible=0 selected=1",
        "Action \"Readme\" \"Show the readme\" visible=1 selected=0 callback",
        "Action \"Late\" \"\" visible=1 selected=0",
    };
    for (const auto &line : expected) EXPECT_TRUE(Contains(log, line)) << line << "\n" << Read("T:window.log");
    EXPECT_TRUE(Contains(log, "RunInstaller"));
}

TEST_F(Installer, EveryPythonObjectIsGivenBackBeforeTheInterpreterEnds) {
    Write("RAM:objects.py",
          "import installer as i\n"
          "class Noisy:\n"
          "    def __init__(self, name): self.name = name\n"
          "    def __del__(self): print('dropped', self.name)\n"
          "    def __call__(self): return True\n"
          "p = i.NewPage(i.WELCOME)\n"
          "i.SetObject(p, 'handler', Noisy('variable'))\n"
          "i.SetObject(p, 'replaced', Noisy('replaced'))\n"
          "i.SetObject(p, 'replaced', 0)\n"
          "i.AddPostInstallAction('A', callback=Noisy('callback'))\n"
          "print('script ends')\n");
    EXPECT_EQ(Run("pkginstall PACKAGE=objects.py"), 0);
    // Given back while the interpreter still runs, so their finalisers still print.
    EXPECT_EQ(Out(), (std::vector<std::string>{"dropped replaced", "script ends", "dropped variable",
                                               "dropped callback"}))
        << Read("RAM:err");
    EXPECT_EQ(Read("RAM:err"), "");
}

TEST_F(Installer, TheDeviceListShowsMountedFileSystemsWithoutRequesters) {
    // What dos itself says about Work's device (DH7, mounted with the test binary).
    InfoData info{};
    ASSERT_TRUE(IDOS->GetDiskInfoTags(GDI_StringNameInput, "DH7:", GDI_InfoData, &info, TAG_DONE));
    FileSystemData *fsd = IDOS->GetDiskFileSystemData("DH7:");
    ASSERT_NE(fsd, nullptr);
    long long total = (long long)ULONG(info.id_NumBlocks) * info.id_BytesPerBlock;
    std::string head = "('" + std::string(fsd->fsd_FileSystemName) + "', '" + fsd->fsd_DeviceName + "', " +
                       std::to_string(fsd->fsd_DeviceUnit) + ", " + std::to_string(total) + ", ";
    std::string tail = ", " + std::to_string(info.id_DiskState) + ", " + std::to_string(info.id_DiskType) + ")";
    IDOS->FreeDiskFileSystemData(fsd);

    Write("RAM:devices.py",
          "import installer\n"
          "for entry in installer.GetDeviceList('ignored', 2):\n"
          "    print(entry)\n"
          "    assert 0 <= entry[4] <= entry[3], 'free bytes lie within the disk'\n");
    tavro::TakeRequesterLog();
    EXPECT_EQ(Run("pkginstall PACKAGE=devices.py"), 0);
    auto out = Out();
    bool found = false;
    for (const auto &line : out)
        found = found || (line.compare(0, head.size(), head) == 0 && line.size() > head.size() + tail.size() &&
                          line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
    EXPECT_TRUE(found) << head << "..." << tail << "\n" << Read("RAM:out") << Read("RAM:err");
    EXPECT_FALSE(StartsWithAny(out, "('DF3:'")) << "a drive without a disk is left out";
    EXPECT_TRUE(StartsWithAny(out, "('D\xC9V:', ")) << "a Latin-1 name comes back as the same characters";
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "no requester for the empty drive";
    EXPECT_EQ(Read("RAM:err"), "");
}

} // namespace
