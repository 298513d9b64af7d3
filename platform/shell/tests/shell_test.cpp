// The shell stand-in, reached as the host and dos reach it: command lines read by the
// platform's quoting rules, redirections, the built-in commands, programs of the system
// tree, scripts and background shells, all seen through the shell's log of what ran,
// the files the commands leave and dos's command-run entry.
#include <deep_tree.h>
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;

using tavro::testing::SystemTest;
using Argv = std::vector<std::string>;

namespace {

std::string HostOf(const char *platformPath) { return tavro::HostPath(platformPath); }

std::string ReadHost(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a host command printed.
std::string HostCommand(const std::string &command) {
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

void WriteHost(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What reached dos's command-run entry, as a patch of that entry sees it.
struct RunRecord {
    std::string task;    // the process's name
    std::string command; // the shell context's command name
    std::string args;
};
std::vector<RunRecord> gRuns;
LONG (*gRunCommand)(DOSIFace *, BPTR, ULONG, CONST_STRPTR, ULONG) = nullptr;
std::string gBreakOn; // the arguments on which the patch sends Ctrl-D to the caller

LONG PatchedRunCommand(DOSIFace *self, BPTR seg, ULONG stack, CONST_STRPTR args, ULONG length) {
    char name[256] = {};
    self->GetCliProgramName(name, sizeof name);
    Task *me = IExec->FindTask(nullptr);
    gRuns.push_back({me->tc_Node.ln_Name, name, std::string(args, length)});
    if (!gBreakOn.empty() && gRuns.back().args == gBreakOn) IExec->Signal(me, SIGBREAKF_CTRL_D);
    return gRunCommand(self, seg, stack, args, length);
}

class Shell : public SystemTest {
protected:
    static void SetUpTestSuite() {
        dosBase_.open("dos.library", 0);
        IDOS = dosBase_.get();
        ASSERT_NE(IDOS, nullptr);
        tavro::testing::InstallModule(SAMPLE_DEMO_FILE, "C/SampleDemo");
        tavro::testing::InstallModule(SYSTEM_LINES_PROGRAM_FILE, "C/SystemLines");
        tavro::testing::InstallModule(SAMPLE_LIBRARY_FILE, "Libs/sample.library");
        tavro::testing::InstallModule(SAMPLE_DEVICE_FILE, "Devs/sample.device");
        tavro::testing::InstallModule(SAMPLE_HANDLER_FILE, "L/sample-handler");
    }
    static void TearDownTestSuite() {
        dosBase_.close();
    }
    void SetUp() override {
        SystemTest::SetUp();
        tavro::ClearShellLog();
        gRuns.clear();
        gBreakOn.clear();
    }
    void TearDown() override {
        Unpatch();
        SystemTest::TearDown();
    }
    static void Patch() {
        gRunCommand = reinterpret_cast<decltype(gRunCommand)>(IExec->SetMethod(
            reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(188), reinterpret_cast<APTR>(PatchedRunCommand)));
    }
    static void Unpatch() {
        if (gRunCommand)
            IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(188),
                             reinterpret_cast<APTR>(gRunCommand));
        gRunCommand = nullptr;
    }

    using Result = tavro::testing::ShellRun;
    static Result Run(const std::string &line) { return tavro::testing::RunShellCaptured(line); }
    static std::vector<Argv> Ran() {
        std::vector<Argv> out;
        for (const tavro::ShellCommand &c : tavro::ShellLog()) out.push_back(c.argv);
        return out;
    }
    // Lets background shells run until the log shows n finished commands.
    static bool WaitForFinished(size_t n) {
        for (int i = 0; i < 200; i++) {
            size_t done = 0;
            for (const tavro::ShellCommand &c : tavro::ShellLog()) done += c.finished;
            if (done >= n) return true;
            IDOS->Delay(1);
        }
        return false;
    }

    // Lets tasks run until none of that name is left.
    static bool WaitForNoTask(const char *name) {
        for (int i = 0; i < 200; i++) {
            IExec->Forbid();
            bool found = IExec->FindTask(name) != nullptr;
            IExec->Permit();
            if (!found) return true;
            IDOS->Delay(1);
        }
        return false;
    }

    static tavro::LibraryInterface<DOSIFace> dosBase_;
};
tavro::LibraryInterface<DOSIFace> Shell::dosBase_;

TEST_F(Shell, ANameWithAQuoteABlankAndTheEscapeCharacterIsExactlyOneArgument) {
    Result r = Run("Echo \"my *\"odd*\" file **1\"");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(Ran(), (std::vector<Argv>{{"Echo", "my \"odd\" file *1"}}));
    EXPECT_EQ(r.out, "my \"odd\" file *1\n") << "the command read the same single argument";
}

TEST_F(Shell, LinesAreSplitByTheQuotingRules) {
    struct Case {
        const char *line;
        Argv argv;
        const char *out;
    } cases[] = {
        {"Echo one  two", {"Echo", "one", "two"}, "one two\n"},
        {"Echo \"x y\" z", {"Echo", "x y", "z"}, "x y z\n"},
        {"Echo \"*E[1m*N\"", {"Echo", "\x1b[1m\n"}, "\x1b[1m\n\n"},
        {"Echo a\"b", {"Echo", "a\"b"}, "a\"b\n"},
        {"Echo x ; a comment", {"Echo", "x"}, "x\n"},
        {"ECHO shouted", {"ECHO", "shouted"}, "shouted\n"},
        {"Echo \"\"", {"Echo", ""}, "\n"},
        {"Echo first NOLINE", {"Echo", "first", "NOLINE"}, "first"},
        {"\tEcho \"quoted >not\" redirected", {"Echo", "quoted >not", "redirected"}, "quoted >not redirected\n"},
    };
    for (const Case &c : cases) {
        tavro::ClearShellLog();
        Result r = Run(c.line);
        EXPECT_EQ(r.rc, 0) << c.line;
        EXPECT_EQ(Ran(), std::vector<Argv>{c.argv}) << c.line;
        EXPECT_EQ(r.out, c.out) << c.line;
    }
    tavro::ClearShellLog();
    EXPECT_EQ(Run("  ; only a comment").rc, 0);
    EXPECT_EQ(Run("").rc, 0);
    Result open = Run("Echo \"never closed");
    EXPECT_EQ(open.rc, RETURN_ERROR);
    EXPECT_EQ(open.out.rfind("Shell: ", 0), 0u) << open.out;
    EXPECT_TRUE(Ran().empty()) << "nothing ran";
}

TEST_F(Shell, RedirectionsGiveTheCommandItsFiles) {
    EXPECT_EQ(Run("Echo hello >T:r1").out, "");
    EXPECT_EQ(ReadHost(HostOf("T:r1")), "hello\n");
    EXPECT_EQ(Run("Echo more >> T:r1").rc, 0);
    EXPECT_EQ(ReadHost(HostOf("T:r1")), "hello\nmore\n") << "appended";
    EXPECT_EQ(Run(">T:r2 Echo first").rc, 0);
    EXPECT_EQ(ReadHost(HostOf("T:r2")), "first\n") << "before the command too";

    WriteHost(HostOf("T:answers"), "from input\n");
    EXPECT_EQ(Run("Echo ? <T:answers >T:r3").rc, 0);
    std::string asked = ReadHost(HostOf("T:r3"));
    EXPECT_NE(asked.find("STRING/M,NOLINE/S"), std::string::npos) << asked;
    EXPECT_EQ(asked.substr(asked.size() - 11), "from input\n") << "the answer came from the input file";

    Result err = Run("Type T:missing *>T:err");
    EXPECT_EQ(err.rc, RETURN_ERROR);
    EXPECT_EQ(err.out, "");
    EXPECT_EQ(ReadHost(HostOf("T:err")).rfind("T:missing: ", 0), 0u) << "the error went to the error file";

    EXPECT_EQ(Run("Echo swallowed <>NIL:").out, "");
    EXPECT_EQ(Run("Echo named *>\"T:err 2\" >\"T:quoted name\"").rc, 0);
    EXPECT_EQ(ReadHost(HostOf("T:quoted name")), "named\n") << "a quoted name right after the sign";
    EXPECT_TRUE(std::filesystem::exists(HostOf("T:err 2")));

    tavro::ClearShellLog();
    Result bad = Run("Echo x >T:nodir/file");
    EXPECT_EQ(bad.rc, RETURN_FAIL);
    EXPECT_EQ(bad.out.rfind("T:nodir/file: ", 0), 0u) << bad.out;
    ASSERT_EQ(tavro::ShellLog().size(), 1u);
    EXPECT_EQ(tavro::ShellLog()[0].result, RETURN_FAIL);
    EXPECT_EQ(Run("Echo x >").rc, RETURN_ERROR) << "a redirection without a file";
}

// Redirected commands one after another from one process, each line through SystemTags
// from a program and the same lines as a script: every command gets its own files, each
// file is closed when its command ends (the next command may open it again), and the
// caller's own output stays the caller's.
TEST_F(Shell, RedirectedCommandsInARowEachGetTheirOwnFilesAndLeaveTheCallersOutput) {
    struct Line {
        const char *text;
        long rc;
        const char *said; // what the command says on the caller's error output
    };
    struct Case {
        const char *name;
        std::vector<Line> lines;
        std::vector<std::pair<const char *, const char *>> files; // T: name, text
    };
    const std::vector<Case> cases = {
        {"new then append", {{"Echo >T:a one", 0, ""}, {"Echo >>T:a two", 0, ""}}, {{"a", "one\ntwo\n"}}},
        {"two new files", {{"Echo >T:a one", 0, ""}, {"Echo >T:b two", 0, ""}}, {{"a", "one\n"}, {"b", "two\n"}}},
        {"sign first", {{">T:a Echo one", 0, ""}, {">>T:a Echo two", 0, ""}, {">T:b Echo three", 0, ""}},
         {{"a", "one\ntwo\n"}, {"b", "three\n"}}},
        {"written then read", {{"Echo >T:a one", 0, ""}, {"Echo ? <T:a >T:b", 0, ""}},
         {{"a", "one\n"}, {"b", "STRING/M,NOLINE/S: one\n"}}},
        {"in and out on one file", {{"Echo >T:a one", 0, ""}, {"Echo two <>T:a", 0, ""}}, {{"a", "two\n"}}},
        {"append after a failing command",
         {{"Echo >T:a one", 0, ""}, {"Type T:missing >T:b *>T:e", RETURN_ERROR, ""}, {"Echo >>T:a two", 0, ""}},
         {{"a", "one\ntwo\n"}, {"b", ""}, {"e", "T:missing: object not found\n"}}},
        {"after a file that cannot be made",
         {{"Echo >T:nodir/f one", RETURN_FAIL, "T:nodir/f: object not found\n"}, {"Echo >T:a two", 0, ""}},
         {{"a", "two\n"}}},
    };
    auto clean = [](const Case &c) {
        for (const auto &[name, text] : c.files) {
            const std::string file = std::string("T:") + name;
            if (std::filesystem::exists(HostOf(file.c_str()))) {
                EXPECT_TRUE(IDOS->DeleteFile(file.c_str())) << c.name << ": " << file << " still open";
            }
        }
    };
    auto check = [](const Case &c, const char *how) {
        for (const auto &[name, text] : c.files)
            EXPECT_EQ(ReadHost(HostOf((std::string("T:") + name).c_str())), text) << c.name << ", " << how << ": " << name;
    };
    for (const Case &c : cases) {
        // SystemTags from a program, once per line; it says after each what came back.
        std::string line = "SystemLines", expected;
        long worst = 0;
        for (const Line &l : c.lines) {
            line += " \"";
            for (const char *t = l.text; *t; t++) line += *t == '*' ? "**" : std::string(1, *t); // quoting's escape
            line += "\"";
            expected += std::string(l.said) + "[" + l.text + "] rc=" + std::to_string(l.rc) + "\n";
            worst = std::max(worst, l.rc);
        }
        Result r = Run(line);
        EXPECT_EQ(r.rc, worst) << c.name;
        EXPECT_EQ(r.out, expected) << c.name;
        check(c, "SystemTags");
        clean(c);

        // The same lines as a script, then a line of the caller's own. A return code of 10
        // ends the script there.
        std::string script, said;
        long rc = 0;
        for (const Line &l : c.lines) {
            if (rc >= RETURN_ERROR) break;
            script += std::string(l.text) + "\n";
            said += l.said;
            rc = l.rc;
        }
        if (rc < RETURN_ERROR) script += "Echo after\n";
        WriteHost(HostOf("T:lines"), script);
        r = Run("Execute T:lines");
        EXPECT_EQ(r.rc, rc) << c.name;
        EXPECT_EQ(r.out, said + (rc < RETURN_ERROR ? "after\n" : "")) << c.name;
        if (rc < RETURN_ERROR) check(c, "script");
        clean(c);
    }
}

TEST_F(Shell, FileCommandsCopyDeleteListAndType) {
    WriteHost(HostOf("T:src/a"), "alpha");
    WriteHost(HostOf("T:src/sub/b"), "beta!");
    struct Step {
        const char *line;
        long rc;
        const char *out; // what the output must start with
    } steps[] = {
        {"Copy T:src/a T:copied", 0, "T:src/a copied\n"},
        {"Copy T:src T:tree ALL QUIET", 0, ""},
        {"Copy T:src/a T:src/a QUIET", RETURN_ERROR, "T:src/a: "}, // never empties its own source
        {"Copy T:src/a T:src/sub/b T:none/x", RETURN_ERROR, "T:none/x: "},
        {"Type T:src/a T:copied", 0, "alphaalpha"},
        {"List T:src", 0, "a                              5 ----rwed "},
        {"Delete T:copied", 0, "T:copied  Deleted\n"},
        {"Delete T:tree QUIET", RETURN_ERROR, "T:tree: "}, // not empty
        {"Delete T:tree ALL QUIET", 0, ""},
        {"Copy", RETURN_ERROR, "Copy: "},
    };
    for (const Step &s : steps) {
        Result r = Run(s.line);
        EXPECT_EQ(r.rc, s.rc) << s.line << "\n" << r.out;
        EXPECT_EQ(r.out.substr(0, strlen(s.out)), s.out) << s.line;
    }
    EXPECT_EQ(ReadHost(HostOf("T:src/a")), "alpha");
    EXPECT_FALSE(std::filesystem::exists(HostOf("T:tree")));
    EXPECT_FALSE(std::filesystem::exists(HostOf("T:copied")));
    std::string list = Run("List T:src").out;
    EXPECT_NE(list.find("sub                          Dir "), std::string::npos) << list;
    EXPECT_NE(list.find("1 files - 1 directories - 5 bytes used\n"), std::string::npos) << list;
    // A name that cannot be listed is said, and no totals follow, also after one that could:
    // a missing drawer, and a device served by a handler, which takes no locks.
    WriteHost(HostOf("DEVS:Mount/ECHO"), "Handler = L:sample-handler\n");
    const struct {
        const char *line, *said;
    } unlisted[] = {{"List T:none", "T:none: object not found\n"},
                    {"List T:src T:none", "T:none: object not found\n"},
                    {"List ECHO:", "ECHO:: packet request type unknown\n"}};
    for (const auto &u : unlisted) {
        Result r = Run(u.line);
        EXPECT_EQ(r.rc, RETURN_ERROR) << u.line;
        EXPECT_NE(r.out.find(u.said), std::string::npos) << u.line << "\n" << r.out;
        EXPECT_EQ(r.out.find("bytes used"), std::string::npos) << u.line << "\n" << r.out;
    }

    // Sizes past the examine block's 2 GiB are listed whole (a sparse file of 5 GiB).
    WriteHost(HostOf("T:big/huge"), "");
    std::filesystem::resize_file(HostOf("T:big/huge"), 5ULL << 30);
    for (const char *line : {"List T:big", "List T:big/huge"}) {
        list = Run(line).out;
        EXPECT_NE(list.find("huge "), std::string::npos) << line << "\n" << list;
        EXPECT_NE(list.find(" 5368709120 ----rwed "), std::string::npos) << line << "\n" << list;
        EXPECT_NE(list.find("1 files - 0 directories - 5368709120 bytes used\n"), std::string::npos) << line << "\n" << list;
    }
    std::filesystem::remove_all(HostOf("T:big"));

    // A delete-protected file stays unless forced.
    WriteHost(HostOf("T:kept"), "k");
    ASSERT_TRUE(IDOS->SetProtection("T:kept", FIBF_DELETE));
    EXPECT_EQ(Run("Delete T:kept").rc, RETURN_ERROR);
    EXPECT_TRUE(std::filesystem::exists(HostOf("T:kept")));
    EXPECT_EQ(Run("Delete T:kept FORCE QUIET").rc, 0);
    EXPECT_FALSE(std::filesystem::exists(HostOf("T:kept")));
}

// Deep trees: 1,000 levels of a one-letter name, and 35 levels of a 100-character one
// (paths past 3,500 bytes). Each level holds a file "f" with its number; every 50th
// (every 10th of the long tree) also a directory "side" with a file. Copy ALL, List ALL
// and Delete ALL go through them whole, in the order of a depth-first walk by name; the
// host's diff, find and sizes are the judges.
TEST_F(Shell, CopyListAndDeleteWalkDeepTreesWhole) {
    namespace fs = std::filesystem;
    const tavro::testing::DeepTree trees[] = {{"T:deep", "d", 1000}, {"T:long", std::string(100, 'c'), 35}};
    for (const auto &t : trees) {
        const std::string top = t.top, copy = top + "-copy", host = HostOf(t.top), hostCopy = HostOf(copy.c_str());
        const int sideEvery = t.depth > 100 ? 50 : 10;
        std::vector<std::string> chain, sides; // platform names of the directories below the top
        const std::string deepest = tavro::testing::MakeChain(host, t, [&](const std::string &level, int n) {
            WriteHost(level + "/f", std::to_string(n));
            chain.push_back(top + level.substr(host.size()));
            if (n % sideEvery == 0) {
                WriteHost(level + "/side/g", "side " + std::to_string(n));
                sides.push_back(chain.back() + "/side");
            }
        });
        ASSERT_GT(deepest.size(), t.part.size() > 1 ? 3500u : 600u);

        Result r = Run("Copy " + top + " " + copy + " ALL QUIET");
        EXPECT_EQ(r.rc, 0) << t.top << "\n" << r.out.substr(0, 400);
        EXPECT_EQ(r.out, "") << t.top;
        EXPECT_EQ(HostCommand("diff -r -x .tavro-meta '" + host + "' '" + hostCopy + "' 2>&1; echo $?"), "0\n") << t.top;

        // The totals are the host's counts; the directories come as a depth-first walk by
        // name gives them: the whole chain, then the side directories from the deepest up.
        r = Run("List " + top + " ALL");
        EXPECT_EQ(r.rc, 0) << t.top;
        const std::string files = HostCommand("find '" + host + "' -type f ! -name .tavro-meta | wc -l");
        const std::string dirs = HostCommand("find '" + host + "' -mindepth 1 -type d | wc -l");
        const std::string bytes =
            HostCommand("find '" + host + "' -type f ! -name .tavro-meta -printf '%s\\n' | awk '{s+=$1} END {print s}'");
        const std::string totals = files.substr(0, files.size() - 1) + " files - " + dirs.substr(0, dirs.size() - 1) +
                                   " directories - " + bytes.substr(0, bytes.size() - 1) + " bytes used\n";
        EXPECT_EQ(r.out.size() >= totals.size() ? r.out.substr(r.out.size() - totals.size()) : r.out, totals) << t.top;
        std::vector<std::string> headers, expected = chain;
        expected.insert(expected.end(), sides.rbegin(), sides.rend());
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Directory \"", 0) == 0) headers.push_back(line.substr(11, line.size() - 13));
        EXPECT_TRUE(headers == expected) << t.top << ": " << headers.size() << " directories listed of " << expected.size();

        // Deleted deepest first: as many lines as the host has objects, the top last.
        const std::string objects = HostCommand("find '" + hostCopy + "' ! -name .tavro-meta | wc -l");
        r = Run("Delete " + copy + " ALL");
        EXPECT_EQ(r.rc, 0) << t.top;
        std::vector<std::string> deleted;
        std::istringstream said(r.out);
        for (std::string line; std::getline(said, line);) deleted.push_back(line);
        EXPECT_EQ(std::to_string(deleted.size()) + "\n", objects) << t.top;
        ASSERT_FALSE(deleted.empty()) << t.top;
        EXPECT_EQ(deleted.front(), copy + chain.back().substr(top.size()) + "/f  Deleted") << t.top;
        EXPECT_EQ(deleted.back(), copy + "  Deleted") << t.top;
        EXPECT_FALSE(fs::exists(hostCopy)) << t.top;
        fs::remove_all(host);
    }
}

// A hard link to a directory is listed as one, not entered: one that leads back up the
// tree would otherwise be listed round and round.
TEST_F(Shell, ListAllDoesNotEnterAHardLinkToADirectory) {
    WriteHost(HostOf("T:loop/a/file"), "12345");
    BPTR top = IDOS->Lock("T:loop", SHARED_LOCK);
    ASSERT_NE(top, 0);
    ASSERT_TRUE(IDOS->MakeLink("T:loop/a/up", reinterpret_cast<APTR>(top), FALSE));
    IDOS->UnLock(top);
    Result r = Run("List T:loop ALL");
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.out.find("\nup                           Dir "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Directory \"T:loop/a/up\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 files - 2 directories - 5 bytes used\n"), std::string::npos) << r.out;
    EXPECT_EQ(Run("Delete T:loop ALL QUIET").rc, 0);
    EXPECT_FALSE(std::filesystem::exists(HostOf("T:loop")));
}

// Soft links made by the host inside a copied tree: to a file, to a directory, to
// nothing, and back up to the top (by a relative and by a host path), and a hard link to
// the top made by dos. Copy ALL copies each as a link to the same target, so nothing is
// walked round and the host's readlink finds the same texts in the copy; without ALL the links to directories are passed over
// as directories are. A link whose place holds a directory is reported as not copied,
// with return code 10, and the rest is copied all the same.
TEST_F(Shell, CopyCopiesSoftLinksAsLinksAndNeverWalksRoundALoop) {
    namespace fs = std::filesystem;
    const std::string src = HostOf("T:links");
    WriteHost(src + "/file", "data");
    WriteHost(src + "/drawer/inner", "in");
    const struct {
        const char *link, *target;
    } links[] = {{"tofile", "file"}, {"todrawer", "drawer"}, {"dangling", "missing"},
                 {"drawer/up", ".."}, {"drawer/top", nullptr}};
    for (const auto &l : links) {
        const std::string target = l.target ? l.target : src;
        ASSERT_EQ(HostCommand("ln -s '" + target + "' '" + src + "/" + l.link + "'; echo $?"), "0\n") << l.link;
    }
    // A hard link to the top, made by dos, is copied as a soft link to it.
    BPTR top = IDOS->Lock("T:links", SHARED_LOCK);
    ASSERT_NE(top, 0);
    ASSERT_TRUE(IDOS->MakeLink("T:links/drawer/hard", reinterpret_cast<APTR>(top), FALSE));
    auto expectLinks = [&](const std::string &copy, std::vector<std::string> present) {
        for (const auto &l : links) {
            const fs::path at = copy + "/" + l.link;
            const bool wanted = std::find(present.begin(), present.end(), l.link) != present.end();
            ASSERT_EQ(fs::is_symlink(fs::symlink_status(at)), wanted) << at;
            if (wanted) {
                EXPECT_EQ(fs::read_symlink(at).string(), l.target ? l.target : src) << at;
            }
        }
    };

    Result r = Run("Copy T:links T:linkscopy ALL");
    EXPECT_EQ(r.rc, 0) << r.out;
    const std::string copy = HostOf("T:linkscopy");
    EXPECT_EQ(ReadHost(copy + "/file"), "data");
    EXPECT_EQ(ReadHost(copy + "/drawer/inner"), "in");
    expectLinks(copy, {"tofile", "todrawer", "dangling", "drawer/up", "drawer/top"});
    EXPECT_NE(r.out.find("T:links/drawer/up copied as a link to ..\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("T:links/dangling copied as a link to missing\n"), std::string::npos) << r.out;
    EXPECT_EQ(HostCommand("find '" + copy + "' ! -name .tavro-meta | wc -l"), "10\n") << "the tree and nothing more";
    BPTR hard = IDOS->Lock("T:linkscopy/drawer/hard", SHARED_LOCK);
    EXPECT_EQ(IDOS->SameLock(hard, top), LOCK_SAME);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(copy + "/drawer/hard")));
    IDOS->UnLock(hard);
    IDOS->UnLock(top);

    r = Run("Copy T:links T:flat QUIET");
    EXPECT_EQ(r.rc, 0) << r.out;
    expectLinks(HostOf("T:flat"), {"tofile", "dangling"});
    EXPECT_FALSE(fs::exists(HostOf("T:flat/drawer")));

    // Into an existing directory, over a file (replaced) and a directory (kept).
    WriteHost(HostOf("T:blocked/links/tofile"), "old");
    WriteHost(HostOf("T:blocked/links/todrawer/own"), "mine");
    r = Run("Copy T:links T:blocked ALL QUIET");
    EXPECT_EQ(r.rc, RETURN_ERROR);
    EXPECT_EQ(r.out, "T:links/todrawer: not copied: T:blocked/links/todrawer (object already exists)\n");
    EXPECT_EQ(ReadHost(HostOf("T:blocked/links/todrawer/own")), "mine");
    expectLinks(HostOf("T:blocked/links"), {"tofile", "dangling", "drawer/up", "drawer/top"});
    EXPECT_EQ(ReadHost(HostOf("T:blocked/links/drawer/inner")), "in");
    for (const char *dir : {"T:links", "T:linkscopy", "T:flat", "T:blocked"}) fs::remove_all(HostOf(dir));
}

// Copy ALL of a drawer into itself, or into a drawer inside it (by another name too), is
// refused before anything is made: the copy would walk into each level it makes. A copy
// beside it, and one of the files alone, go on as ever.
TEST_F(Shell, CopyAllOfADrawerIntoItselfIsRefused) {
    namespace fs = std::filesystem;
    WriteHost(HostOf("T:self/f"), "one");
    WriteHost(HostOf("T:self/sub/g"), "two");
    ASSERT_EQ(Run("Assign SELF: T:self").rc, 0);
    const struct {
        const char *line, *out;
    } refused[] = {
        {"Copy T:self T:self ALL", "T:self: not copied: T:self/self lies inside it\n"},
        {"Copy T:self T:self/sub ALL", "T:self: not copied: T:self/sub/self lies inside it\n"},
        {"Copy T:self T:self/new/deeper ALL", "T:self: not copied: T:self/new/deeper lies inside it\n"},
        {"Copy T:self SELF:sub ALL QUIET", "T:self: not copied: SELF:sub/self lies inside it\n"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.line);
        Result r = Run(c.line);
        EXPECT_EQ(r.rc, RETURN_ERROR);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(HostCommand("find '" + HostOf("T:self") + "' ! -name .tavro-meta | wc -l"), "4\n") << "nothing made";
    }
    Result r = Run("Copy T:self T:beside ALL QUIET");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(ReadHost(HostOf("T:beside/sub/g")), "two");
    r = Run("Copy T:self T:self QUIET"); // the files alone, into T:self/self
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(ReadHost(HostOf("T:self/self/f")), "one");
    EXPECT_FALSE(fs::exists(HostOf("T:self/self/sub")));
    Run("Assign SELF:");
    for (const char *dir : {"T:self", "T:beside"}) fs::remove_all(HostOf(dir));
}

TEST_F(Shell, VariablesAssignsAndTheShellsOwnSettings) {
    struct Step {
        const char *line;
        long rc;
        const char *out;
    } steps[] = {
        {"SetEnv ShellVar \"two words\"", 0, ""},
        {"GetEnv ShellVar", 0, "two words\n"},
        {"GetEnv NoSuchVar", RETURN_WARN, ""},
        {"Assign WORK: T:", 0, ""},
        {"Echo via the assign >WORK:viaassign", 0, ""},
        {"Assign WORK: EXISTS", 0, ""},
        {"Assign WORK:", 0, ""},
        {"Assign WORK: EXISTS", RETURN_WARN, "WORK: not assigned\n"},
        {"Assign WORK T:", RETURN_ERROR, "Assign: "},
        {"Assign LATER: T:later DEFER", 0, ""},
        {"Stack 20000\nStack", 0, "Current stack size is 20000 bytes\n"},
        {"Stack 100", RETURN_ERROR, "Stack: "},
        {"ChangeTaskPri 200", RETURN_ERROR, "ChangeTaskPri: "},
        {"ChangeTaskPri 3", 0, ""},
        {"CD T:\nEcho here >relative", 0, ""},
        {"Version dos.library", 0, "dos.library 53."},
        {"Version dos.library VERSION 99", RETURN_WARN, "dos.library 53."},
        {"Version T:versioned", 0, "thing 2.7 (1.1.2026)\n"},
        {"Version T:versioned VERSION 2 REVISION 8", RETURN_WARN, "thing 2.7"},
        {"Version", 0, "Kernel "},
        // Why a file has no version: no string in it, or a library that is no object.
        {"Version T:plain", RETURN_FAIL, "T:plain: no version string\n"},
        {"Version bare.library", RETURN_FAIL, "bare.library: no version string\n"},
        {"Version plain.library", RETURN_FAIL, "plain.library: file is not executable\n"},
        {"Version LIBS:plain.library", RETURN_FAIL, "LIBS:plain.library: file is not executable\n"},
        {"Version plain.library FILE", RETURN_FAIL, "plain.library: object not found\n"},
        {"Version missing.library", RETURN_FAIL, "missing.library: object not found\n"},
        // Devices are found as libraries are: the running ones, those that open, and
        // the file in DEVS: of one that does not.
        {"Version input.device", 0, "input.device "},
        {"Version sample.device", 0, "sample.device 3.1\n"},
        {"Version timer.device", 0, "timer.device "},
        {"Version plain.device", RETURN_FAIL, "plain.device: file is not executable\n"},
        {"Version missing.device", RETURN_FAIL, "missing.device: object not found\n"},
    };
    static const char kVersioned[] = "\x7f" "ELF...\0$VER: thing 2.7 (1.1.2026)\0more";
    WriteHost(HostOf("T:versioned"), std::string(kVersioned, sizeof kVersioned - 1));
    WriteHost(HostOf("T:plain"), "some text\n");
    WriteHost(HostOf("LIBS:plain.library"), "some text\n");
    WriteHost(HostOf("DEVS:plain.device"), "some text\n");
    WriteHost(HostOf("LIBS:bare.library"), std::string("\x7f" "ELF\1\2\1\0", 8));
    for (const Step &s : steps) {
        Result r = Run(s.line);
        EXPECT_EQ(r.rc, s.rc) << s.line << "\n" << r.out;
        EXPECT_EQ(r.out.substr(0, strlen(s.out)), s.out) << s.line;
    }
    EXPECT_EQ(ReadHost(HostOf("ENV:ShellVar")), "two words");
    EXPECT_EQ(ReadHost(HostOf("T:viaassign")), "via the assign\n");
    EXPECT_EQ(ReadHost(HostOf("T:relative")), "here\n") << "CD changed where the next line works";
    std::string assigns = Run("Assign").out;
    EXPECT_NE(assigns.find("LATER         <T:later>"), std::string::npos) << assigns;
    EXPECT_EQ(Run("Assign LATER:").rc, 0);
}

TEST_F(Shell, ProgramsAreFoundInCAndUnknownCommandsAreReported) {
    Patch();
    Result r = Run("SampleDemo with arguments");
    EXPECT_EQ(r.rc, 0);
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0].command, "SampleDemo");
    EXPECT_EQ(gRuns[0].args, "with arguments\n");
    EXPECT_EQ(gRuns[0].task, "Shell Process");

    Result missing = Run("NoSuchCommand x");
    EXPECT_EQ(missing.rc, -1);
    EXPECT_EQ(missing.out.rfind("NoSuchCommand: ", 0), 0u) << missing.out;
    std::vector<tavro::ShellCommand> log = tavro::ShellLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].argv, (Argv{"NoSuchCommand", "x"}));
    EXPECT_TRUE(log[1].finished);
    EXPECT_EQ(log[1].result, -1);
    EXPECT_EQ(gRuns.size(), 1u) << "nothing was run for it";
}

TEST_F(Shell, ExecuteRunsScriptLinesUntilTheFailLevelWithProgramsThroughTheCommandRunEntry) {
    WriteHost(HostOf("T:script"), "Echo one\n; a comment\n.key ARG\nSampleDemo first\n"
                                  "Version dos.library VERSION 999\nEcho two\nSampleDemo second\n"
                                  "Type T:not-there\nEcho never\n");
    Patch();
    Result r = Run("Execute T:script");
    EXPECT_EQ(r.rc, RETURN_ERROR);
    EXPECT_EQ(r.out.substr(0, 4), "one\n");
    EXPECT_NE(r.out.find("dos.library 53."), std::string::npos) << "a return code of 5 goes on";
    // SampleDemo's printf lines go to the same output, between the shell's own.
    ASSERT_NE(r.out.find("two\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("T:not-there: ", r.out.find("two\n")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Opened sample.library"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("never"), std::string::npos) << "a return code of 10 stops the script";
    EXPECT_EQ(Ran(), (std::vector<Argv>{{"Execute", "T:script"},
                                        {"Echo", "one"},
                                        {"SampleDemo", "first"},
                                        {"Version", "dos.library", "VERSION", "999"},
                                        {"Echo", "two"},
                                        {"SampleDemo", "second"},
                                        {"Type", "T:not-there"}}));
    std::vector<std::string> seen;
    for (const RunRecord &run : gRuns) seen.push_back(run.task + "|" + run.command + "|" + run.args);
    // Built-in commands go through the command-run entry as programs do.
    EXPECT_EQ(seen, (std::vector<std::string>{"Shell Process|Execute|T:script\n", "Shell Process|Echo|one\n",
                                              "Shell Process|SampleDemo|first\n",
                                              "Shell Process|Version|dos.library VERSION 999\n",
                                              "Shell Process|Echo|two\n", "Shell Process|SampleDemo|second\n",
                                              "Shell Process|Type|T:not-there\n"}));

    // Ctrl-D between lines ends the script.
    gBreakOn = "first\n";
    r = Run("Execute T:script");
    EXPECT_EQ(r.rc, RETURN_ERROR);
    EXPECT_EQ(r.out.substr(0, 4), "one\n");
    EXPECT_NE(r.out.find("***Break\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("two"), std::string::npos);

    // A script that runs itself ends at the nesting limit instead of running out of stack.
    WriteHost(HostOf("T:loop"), "Execute T:loop\n");
    gBreakOn.clear();
    r = Run("Execute T:loop");
    EXPECT_EQ(r.rc, RETURN_FAIL);
    EXPECT_NE(r.out.find("Execute: "), std::string::npos) << r.out;
}

TEST_F(Shell, RunStartsABackgroundShell) {
    Patch();
    Result r = Run("Run Echo in the background >T:bg");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out.rfind("[CLI ", 0), 0u) << r.out;
    ASSERT_TRUE(WaitForFinished(2));
    EXPECT_EQ(ReadHost(HostOf("T:bg")), "in the background\n");
    EXPECT_EQ(Ran(), (std::vector<Argv>{{"Run", "Echo", "in", "the", "background", ">T:bg"},
                                        {"Echo", "in", "the", "background"}}));

    // Redirections right after Run are the background shell's own streams.
    tavro::ClearShellLog();
    EXPECT_EQ(Run("Run >T:bg2 Echo written by the background shell").rc, 0);
    ASSERT_TRUE(WaitForFinished(2));
    EXPECT_EQ(ReadHost(HostOf("T:bg2")), "written by the background shell\n");

    // Two from one script, each with its files: the script's output holds only their
    // numbers, and each file is closed when its background shell ends.
    tavro::ClearShellLog();
    WriteHost(HostOf("T:runs"), "Run Echo one >T:bg3\nRun >T:bg4 Echo two\n");
    r = Run("Execute T:runs");
    EXPECT_EQ(r.rc, 0);
    ASSERT_TRUE(WaitForFinished(5)); // Execute, both Runs and both Echos
    EXPECT_EQ(r.out.rfind("[CLI ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_NE(r.out.find("]\n[CLI "), std::string::npos) << r.out;
    EXPECT_TRUE(WaitForNoTask("Background CLI"));
    EXPECT_EQ(Run("Echo >>T:bg3 three").rc, 0);
    EXPECT_EQ(ReadHost(HostOf("T:bg3")), "one\nthree\n");
    EXPECT_EQ(ReadHost(HostOf("T:bg4")), "two\n");

    // <> gives the background shell one file for both its input and its output.
    tavro::ClearShellLog();
    WriteHost(HostOf("T:bg5"), "old\n");
    EXPECT_EQ(Run("Run <>T:bg5 Echo new").rc, 0);
    ASSERT_TRUE(WaitForFinished(2));
    EXPECT_TRUE(WaitForNoTask("Background CLI"));
    EXPECT_EQ(ReadHost(HostOf("T:bg5")), "new\n");
    EXPECT_TRUE(IDOS->DeleteFile("T:bg5")) << "closed when the background shell ended";

    // A program it runs sees a process of that name with a shell context naming it.
    tavro::ClearShellLog();
    gRuns.clear();
    EXPECT_EQ(Run("Run SampleDemo quietly").rc, 0);
    ASSERT_TRUE(WaitForFinished(2));
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0].task, "Background CLI");
    EXPECT_EQ(gRuns[0].command, "SampleDemo");
    EXPECT_EQ(gRuns[0].args, "quietly\n");
    EXPECT_EQ(Run("Run").rc, RETURN_FAIL) << "Run needs a command";
    EXPECT_TRUE(WaitForNoTask("Background CLI"));
}

} // namespace
