// AsyncQN running in a booted system: the desktop's copy and delete actions reach its
// hooks, its workers do the work, its requesters are answered by script and its progress
// window is worked through the input path. Trees are made in the system tree and compared
// on the host with diff and stat.
#include "rivet_fixture.h"
#include <deep_tree.h>
#include <opened_library.h>
#include <desktop/desktop.h>
#include <dos/dostags.h>
#include <interfaces/quarn.h>
#include <intuition/intuitionbase.h>
#include <proto/dos.h>
#include <proto/icon.h>
#include <tavro/desktop_driver.h>
#include <tavro/dos_host.h>
#include <tavro/input_driver.h>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;

namespace {

using tavro::testing::OpenedLibrary;

std::string Host(const std::string &sysPath) { return tavro::testing::TreeRoot() + "/" + sysPath; }

// A host command's output and exit status.
std::string Shell(const std::string &command, int *status = nullptr) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

// Every object below a host folder with its size and modification time, the metadata
// file aside: the listing both trees must share. Links keep no date of their own.
std::string StatListing(const std::string &dir) {
    return Shell("cd '" + dir + "' && find . -name .tavro-meta -prune -o ! -type l -print0 | sort -z | xargs -0 stat -c '%n %s %Y %F'");
}

void WriteFile(const std::string &name, const std::string &bytes) {
    BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    if (!bytes.empty()) {
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
    }
    IDOS->Close(fh);
}

std::string ReadFile(const std::string &name) {
    std::ifstream in(Host(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string &name) {
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    IDOS->UnLock(lock);
    return lock != 0;
}

void MakeDir(const std::string &name) { IDOS->UnLock(IDOS->CreateDir(name.c_str())); }

struct Attributes {
    LONG protection;
    std::string comment;
    LONG size;
    bool operator==(const Attributes &) const = default;
};
// Protection bits, comments and sizes of every object below a drawer, as dos reports them.
void Walk(const std::string &dir, const std::string &prefix, std::map<std::string, Attributes> &out) {
    BPTR lock = IDOS->Lock(dir.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0) << dir;
    FileInfoBlock fib;
    ASSERT_TRUE(IDOS->Examine(lock, &fib));
    std::vector<std::string> drawers;
    while (IDOS->ExNext(lock, &fib)) {
        out[prefix + fib.fib_FileName] = {fib.fib_Protection, fib.fib_Comment, fib.fib_Size};
        if (fib.fib_DirEntryType > 0 && fib.fib_DirEntryType != ST_SOFTLINK) drawers.push_back(fib.fib_FileName);
    }
    IDOS->UnLock(lock);
    for (auto &d : drawers) Walk(dir + "/" + d, prefix + d + "/", out);
}

class AsyncQNTest : public tavro::testing::RivetTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(QUARN_LIBRARY_FILE, "Libs/quarn.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        tavro::testing::InstallModule(ASYNCQN_FILE, "C/AsyncQN");
        RivetTest::SetUpTestSuite();
        KeepServices({"quarn.library", "icon.library", "asl.library", "dos.library", "locale.library"});
    }
    void SetUp() override {
        RivetTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 53);
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 53);
        IIcon = icon_->iface;
        quarn_ = new OpenedLibrary<QuarnIFace>("quarn.library", 53);
        for (const char *dir : {"ENV:Sys", "ENVARC:Sys"}) MakeDir(dir);
        Shell("rm -rf '" + Host("Work") + "'");
        MakeDir("SYS:Work");
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
        ASSERT_EQ(Start(""), "");
        ASSERT_NE(IExec->FindTask("ASYNCQN"), nullptr);
    }
    void TearDown() override {
        if (IExec->FindTask("ASYNCQN")) {
            EXPECT_EQ(Remove(), "AsyncQN removed.\n");
        }
        tavro::ClearRequesterAnswers();
        delete quarn_;
        delete icon_;
        delete dos_;
        RivetTest::TearDown();
    }

    // Runs AsyncQN from the shell: in the background when it stays (it then serves until
    // it is removed), else until it ends. What it printed.
    static std::string Start(const std::string &args, bool stays = true) {
        // Each run its own file: one that stays keeps its output open.
        static int runs = 0;
        const std::string file = "T:asyncqn." + std::to_string(++runs);
        BPTR out = IDOS->Open(file.c_str(), MODE_NEWFILE);
        EXPECT_EQ(IDOS->SystemTags(("AsyncQN " + args).c_str(), SYS_Asynch, stays, SYS_Input, 0, SYS_Output, ULONG(out),
                                   NP_StackSize, 65536, TAG_DONE),
                  stays ? 0 : (args.empty() ? 0 : RETURN_FAIL));
        tavro::driver::Settle();
        IDOS->Delay(2);
        std::string text;
        if (stays) return text;
        IDOS->Close(out); // a command run to its end leaves its streams to the caller
        BPTR fh = IDOS->Open(file.c_str(), MODE_OLDFILE);
        char buf[256];
        for (LONG n; fh && (n = IDOS->Read(fh, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
        if (fh) IDOS->Close(fh);
        return text;
    }
    // A second start, which removes the running one; waits until that has ended.
    static std::string Remove() {
        std::string said = Start("", false);
        while (IExec->FindTask("ASYNCQN")) IDOS->Delay(2);
        return said;
    }

    // Waits until every worker and progress process has ended.
    static void WaitForWorkers() {
        for (int i = 0; i < 100000; i++) {
            if (!IExec->FindTask("AsyncQN - copy process") && !IExec->FindTask("AsyncQN - delete process") &&
                !IExec->FindTask("AsyncQN Gauge"))
                return;
            IDOS->Delay(2);
        }
        ADD_FAILURE() << "the workers did not end";
    }

    // The desktop's copy action: the objects dragged to a drawer.
    LONG Copy(std::vector<const char *> paths, const char *to) {
        DesktopDriverMsg m{};
        m.dd_Action = DDA_Copy;
        m.dd_Count = ULONG(paths.size());
        m.dd_Paths = paths.data();
        m.dd_Text = to;
        m.dd_X = 30;
        m.dd_Y = 40;
        EXPECT_EQ(tavro::DriveDesktop(m), DDR_OK);
        WaitForWorkers();
        return m.dd_Answer;
    }

    Hook *InstalledHook(ULONG tag) {
        Hook *hook = nullptr;
        quarn_->iface->QuarnControl(nullptr, tag, ULONG(&hook), TAG_DONE);
        return hook;
    }

    // The desktop's delete action on the objects chosen; flags 1: do not ask first.
    LONG Delete(std::vector<const char *> paths, LONG flags = 0) {
        DesktopDriverMsg m{};
        m.dd_Action = DDA_Delete;
        m.dd_Count = ULONG(paths.size());
        m.dd_Paths = paths.data();
        m.dd_Operation = flags;
        EXPECT_EQ(tavro::DriveDesktop(m), DDR_OK);
        WaitForWorkers();
        return m.dd_Answer;
    }

    // What the requesters of AsyncQN showed since the last look: text and buttons.
    static std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (auto &r : tavro::TakeRequesterLog()) {
            if (r.kind == "desktop") continue;
            EXPECT_EQ(r.title, "ASyncQN");
            std::string buttons;
            for (auto &b : r.buttons) buttons += (buttons.empty() ? "" : "|") + b;
            out.push_back(r.text + " [" + buttons + "]");
        }
        return out;
    }

    // The text-input requesters, typed into through the input path.
    Window *WindowTitled(const std::string &title) {
        for (int i = 0; i < 50; i++) {
            for (Screen *sc = Base()->FirstScreen; sc; sc = sc->NextScreen)
                for (Window *w = sc->FirstWindow; w; w = w->NextWindow)
                    if (w->Title && title == reinterpret_cast<const char *>(w->Title)) return w;
            tavro::driver::Settle();
            IDOS->Delay(1);
        }
        return nullptr;
    }
    LONG TextInput(LONG operation, const char *name, const char *drawer = "SYS:Work") {
        DesktopDriverMsg m{};
        const char *paths[] = {drawer};
        m.dd_Action = DDA_TextInput;
        m.dd_Operation = operation;
        m.dd_Text = name;
        m.dd_Count = 1;
        m.dd_Paths = paths;
        EXPECT_EQ(tavro::DriveDesktop(m), DDR_OK);
        return m.dd_Answer;
    }
    // Waits until the requester's text field takes the keys (it is selected while active).
    static bool FieldActive(Window *w) {
        for (int i = 0; i < 200; i++) {
            tavro::driver::Settle();
            for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
                if (!(g->GadgetType & GTYP_SYSGADGET) && (g->Flags & GFLG_SELECTED)) return true;
            IDOS->Delay(1);
        }
        return false;
    }
    // Types into the requester and waits until it has gone and its work is done.
    void Type(const std::string &title, const char *text, bool escape = false) {
        Window *w = WindowTitled(title);
        ASSERT_NE(w, nullptr) << title;
        ASSERT_TRUE(FieldActive(w)) << title;
        ASSERT_TRUE(tavro::driver::TypeText(text));
        if (escape) tavro::driver::TypeKey(0x45);
        tavro::driver::Settle();
        for (int i = 0; i < 100 && WindowTitled(title); i++) IDOS->Delay(2);
        EXPECT_EQ(WindowTitled(title), nullptr) << "the requester is still open after " << (escape ? "Escape" : "the keys");
        WaitForWorkers();
        while (IExec->FindTask("AsyncQN - textinput process")) IDOS->Delay(2);
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
    OpenedLibrary<QuarnIFace> *quarn_ = nullptr;
};

TEST_F(AsyncQNTest, CopiesATreeWithItsAttributesLinksAndIcon) {
    MakeDir("SYS:Work/Src");
    MakeDir("SYS:Work/Src/Deep");
    MakeDir("SYS:Work/Src/Deep/Deeper");
    MakeDir("SYS:Work/Src/Empty drawer");
    MakeDir("SYS:Work/Dest");
    std::string big;
    for (int i = 0; i < 1300000; i++) big += char((i * 7 + i / 4093) & 0xFF);
    WriteFile("SYS:Work/Src/big file", big);
    WriteFile("SYS:Work/Src/empty", "");
    WriteFile("SYS:Work/Src/Gr\xFC\xDF" "e \xE9t\xE9", "latin-1 name\n");
    WriteFile("SYS:Work/Src/Deep/Deeper/leaf", "leaf\n");
    WriteFile("SYS:Work/Src/Deep/notes.txt", "notes\n");
    ASSERT_TRUE(IDOS->SetProtection("SYS:Work/Src/Deep/notes.txt", FIBF_DELETE | FIBF_WRITE | 0x40));
    ASSERT_TRUE(IDOS->SetProtection("SYS:Work/Src/empty", 0x10));
    ASSERT_TRUE(IDOS->SetComment("SYS:Work/Src/big file", "a comment with spaces"));
    ASSERT_TRUE(IDOS->SetComment("SYS:Work/Src/Deep", "drawer comment"));
    ASSERT_TRUE(IDOS->MakeLink("SYS:Work/Src/link to leaf", const_cast<char *>("Deep/Deeper/leaf"), TRUE));
    DateStamp past = {12000, 600, 250};
    for (const char *n : {"SYS:Work/Src/empty", "SYS:Work/Src/Deep/notes.txt", "SYS:Work/Src/Deep/Deeper"})
        ASSERT_TRUE(IDOS->SetFileDate(n, &past));
    DiskObject *icon = IIcon->GetDefDiskObject(WBDRAWER);
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/Src", icon));
    IIcon->FreeDiskObject(icon);

    EXPECT_EQ(Copy({"SYS:Work/Src"}, "SYS:Work/Dest"), 0);
    EXPECT_EQ(Asked(), std::vector<std::string>{});

    int status = -1;
    EXPECT_EQ(Shell("diff -r --no-dereference -x .tavro-meta '" + Host("Work/Src") + "' '" + Host("Work/Dest/Src") + "' 2>&1",
                    &status),
              "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StatListing(Host("Work/Src")), StatListing(Host("Work/Dest/Src")));
    EXPECT_EQ(Shell("readlink '" + Host("Work/Dest/Src/link to leaf") + "'"), "Deep/Deeper/leaf\n");
    std::map<std::string, Attributes> source, copy;
    Walk("SYS:Work/Src", "", source);
    Walk("SYS:Work/Dest/Src", "", copy);
    EXPECT_EQ(source.size(), 9u);
    EXPECT_TRUE(source == copy);
    EXPECT_EQ(copy["Deep/notes.txt"].protection, FIBF_DELETE | FIBF_WRITE | 0x40);
    EXPECT_EQ(copy["Deep"].comment, "drawer comment");
    DiskObject *copied = IIcon->GetDiskObject("SYS:Work/Dest/Src");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->do_CurrentX, 30);
    EXPECT_EQ(copied->do_CurrentY, 40);
    IIcon->FreeDiskObject(copied);
}

TEST_F(AsyncQNTest, CopiesFiveThousandFiles) {
    MakeDir("SYS:Work/Many");
    MakeDir("SYS:Work/Dest");
    ASSERT_EQ(Shell("cd '" + Host("Work/Many") + "' && for i in $(seq 1 5000); do echo \"file $i\" > f$i; done; echo ok"),
              "ok\n");
    EXPECT_EQ(Copy({"SYS:Work/Many"}, "SYS:Work/Dest"), 0);
    int status = -1;
    EXPECT_EQ(Shell("diff -r -x .tavro-meta '" + Host("Work/Many") + "' '" + Host("Work/Dest/Many") + "' 2>&1", &status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Shell("ls '" + Host("Work/Dest/Many") + "' | wc -l"), "5000\n");
}

// Trees deeper than a worker's stack would hold nested copies of: 1000 levels of a
// one-letter name, and 35 levels of a 100-character one (paths past 3,500 bytes), a file
// on each level. Each is copied whole (the host's diff and find judge) and deleted whole.
TEST_F(AsyncQNTest, DeepTreesAreCopiedAndDeletedWhole) {
    const tavro::testing::DeepTree trees[] = {{"Deep", "d", 1000}, {"Long", std::string(100, 'n'), 35}};
    MakeDir("SYS:Work/Dest");
    for (const auto &t : trees) {
        const std::string source = std::string("Work/") + t.top, copy = std::string("Work/Dest/") + t.top;
        const std::string deepest = tavro::testing::MakeChain(Host(source), t, [](const std::string &level, int n) {
            std::ofstream(level + "/f") << "level " << n << "\n";
        });
        ASSERT_GT(deepest.size(), t.part.size() > 1 ? 3500u : 2000u) << t.top;
        EXPECT_EQ(Copy({("SYS:" + source).c_str()}, "SYS:Work/Dest"), 0) << t.top;
        EXPECT_EQ(Asked(), std::vector<std::string>{}) << t.top;
        int status = -1;
        EXPECT_EQ(Shell("diff -r -x .tavro-meta '" + Host(source) + "' '" + Host(copy) + "' 2>&1", &status), "") << t.top;
        EXPECT_EQ(status, 0) << t.top;
        EXPECT_EQ(Shell("find '" + Host(copy) + "' -type d | wc -l"), std::to_string(t.depth + 1) + "\n") << t.top;

        EXPECT_EQ(Delete({("SYS:" + copy).c_str()}, 1), 0) << t.top;
        EXPECT_EQ(Asked(), std::vector<std::string>{}) << t.top;
        EXPECT_EQ(Shell("ls -A '" + Host("Work/Dest") + "' | grep -v tavro-meta"), "") << t.top;
    }
}

// A host file whose name is longer than the name record holds (107 characters) is
// reported and left out; everything beside it is copied, a name of exactly 107 included.
TEST_F(AsyncQNTest, ANameLongerThanTheRecordIsReportedAndTheRestCopied) {
    MakeDir("SYS:Work/Src");
    MakeDir("SYS:Work/Dest");
    const std::string tooLong(150, 'L'), longest(107, 'k');
    std::vector<std::string> kept = {longest};
    for (char c = 'a'; c <= 'j'; c++) kept.push_back(std::string(1, c));
    ASSERT_EQ(Shell("cd '" + Host("Work/Src") + "' && echo long > " + tooLong + " && for f in " + longest +
                    " a b c d e f g h i j; do echo $f > $f; done; echo ok"),
              "ok\n");
    tavro::QueueRequesterAnswers({1});
    EXPECT_EQ(Copy({"SYS:Work/Src"}, "SYS:Work/Dest"), 0);
    EXPECT_EQ(Asked(), std::vector<std::string>{"Error while copying '" + tooLong.substr(0, 107) +
                                                "...'\nits name is longer than the 107 characters a name may "
                                                "have; it is not copied [Ok]"});
    for (const std::string &name : kept) EXPECT_EQ(ReadFile("Work/Dest/Src/" + name), name + "\n") << name;
    EXPECT_EQ(Shell("ls '" + Host("Work/Dest/Src") + "' | wc -l"), std::to_string(kept.size()) + "\n");
}

// An existing file at the destination asks; each answer does what it says.
TEST_F(AsyncQNTest, ExistingTargetAsksAndEachAnswerHolds) {
    const std::string ask = "Error while copying 'f'\nobject already exists [Replace|Replace all|Skip|Skip all|Cancel]";
    const std::string cancelled = "Error while copying 'f'\nobject already exists [Ok]";
    struct Case {
        LONG answer;
        const char *content;
        std::vector<std::string> asked;
    } cases[] = {
        {1, "new", {ask}},
        {2, "new", {ask}},
        {3, "old", {ask}},
        {4, "old", {ask}},
        {0, "old", {ask, cancelled}},
    };
    MakeDir("SYS:Work/From");
    MakeDir("SYS:Work/To");
    WriteFile("SYS:Work/From/f", "new");
    for (const Case &c : cases) {
        WriteFile("SYS:Work/To/f", "old");
        tavro::QueueRequesterAnswers({c.answer, 1});
        Copy({"SYS:Work/From/f"}, "SYS:Work/To");
        EXPECT_EQ(ReadFile("Work/To/f"), c.content) << "answer " << c.answer;
        EXPECT_EQ(Asked(), c.asked) << "answer " << c.answer;
        tavro::ClearRequesterAnswers();
    }
}

// Copying a file onto itself never empties it.
TEST_F(AsyncQNTest, CopyOntoItselfKeepsTheSource) {
    WriteFile("SYS:Work/self", "precious");
    tavro::QueueRequesterAnswers({1, 1});
    Copy({"SYS:Work/self"}, "SYS:Work");
    EXPECT_EQ(ReadFile("Work/self"), "precious");
    EXPECT_EQ(Asked(), std::vector<std::string>{"Error while copying 'self'\nobject is in use [Ok]"});
}

// A drawer copied into itself or one of its own drawers is refused before anything is
// written, with a message: nothing nested grows inside the source. A link to a drawer is
// copied as a link, so a drawer may take a link to itself.
TEST_F(AsyncQNTest, DrawerIntoItselfIsRefused) {
    MakeDir("SYS:Work/Src");
    MakeDir("SYS:Work/Src/Sub");
    MakeDir("SYS:Work/Src/Sub/Deeper");
    WriteFile("SYS:Work/Src/file", "file");
    const std::string before = Shell("cd '" + Host("Work") + "' && find Src | sort");
    const std::string refused = "Error while copying 'Src'\na drawer cannot be copied into itself or a drawer inside it [Ok]";
    for (const char *to : {"SYS:Work/Src/Sub", "SYS:Work/Src/Sub/Deeper", "SYS:Work/Src"}) {
        SCOPED_TRACE(to);
        tavro::QueueRequesterAnswers({1});
        Copy({"SYS:Work/Src"}, to);
        tavro::ClearRequesterAnswers();
        EXPECT_EQ(Asked(), std::vector<std::string>{refused});
        EXPECT_EQ(Shell("cd '" + Host("Work") + "' && find Src | sort"), before);
    }
    ASSERT_TRUE(IDOS->MakeLink("SYS:Work/Self", const_cast<char *>("Src"), TRUE));
    EXPECT_EQ(Copy({"SYS:Work/Self"}, "SYS:Work/Src/Sub"), 0);
    EXPECT_EQ(Asked(), std::vector<std::string>{});
    EXPECT_EQ(Shell("readlink '" + Host("Work/Src/Sub/Self") + "'"), "Src\n");
}

// A volume that takes no more fails the file, which is not left behind half written. The
// host's file-size limit stands in for the full volume: writes past it fail.
TEST_F(AsyncQNTest, FullVolumeLeavesNoHalfFile) {
    MakeDir("SYS:Work/To");
    WriteFile("SYS:Work/huge", std::string(3 * 1024 * 1024, 'x'));
    WriteFile("SYS:Work/small", "small");
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1024 * 1024 + 1000; // it fills in the middle of a write
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    tavro::QueueRequesterAnswers({1});
    Copy({"SYS:Work/huge", "SYS:Work/small"}, "SYS:Work/To");
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(Exists("SYS:Work/To/huge"));
    EXPECT_EQ(ReadFile("Work/To/small"), "small"); // copied first: the last object goes first
    EXPECT_EQ(ReadFile("Work/huge").size(), 3u * 1024 * 1024);
    EXPECT_EQ(Asked(), std::vector<std::string>{"Error while copying 'huge'\nobject too large [Ok]"});
}

// An object that is gone by the time its turn comes is skipped; the others are copied.
TEST_F(AsyncQNTest, SourceVanishingIsSkipped) {
    MakeDir("SYS:Work/To");
    WriteFile("SYS:Work/gone", "1");
    WriteFile("SYS:Work/kept", "2");
    Hook *hook = InstalledHook(QNCTRL_GetCopyHook);
    ASSERT_NE(hook, nullptr);
    BPTR from = IDOS->Lock("SYS:Work", SHARED_LOCK), to = IDOS->Lock("SYS:Work/To", SHARED_LOCK);
    LONG error = 0, busy = 0;
    CopyBeginMsg msg = {40, CPACTION_Begin, 0, nullptr, to, nullptr, 0, 0, &error, &busy};
    EXPECT_EQ(hook->h_Entry(hook, nullptr, &msg), 0u);
    for (const char *name : {"gone", "kept"}) {
        msg = {40, CPACTION_Copy, from, const_cast<STRPTR>(name), to, const_cast<STRPTR>(name), 0, 0, &error, &busy};
        EXPECT_EQ(hook->h_Entry(hook, nullptr, &msg), 0u);
    }
    ASSERT_TRUE(IDOS->DeleteFile("SYS:Work/gone"));
    msg = {40, CPACTION_End, 0, nullptr, to, nullptr, 0, 0, &error, &busy};
    EXPECT_EQ(hook->h_Entry(hook, nullptr, &msg), 0u);
    WaitForWorkers();
    // A second end without a begin hands nothing over again.
    EXPECT_EQ(hook->h_Entry(hook, nullptr, &msg), 0u);
    WaitForWorkers();
    IDOS->UnLock(from);
    IDOS->UnLock(to);
    EXPECT_FALSE(Exists("SYS:Work/To/gone"));
    EXPECT_EQ(ReadFile("Work/To/kept"), "2");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(Asked(), std::vector<std::string>{});
}

TEST_F(AsyncQNTest, DeleteRemovesExactlyWhatWasChosen) {
    MakeDir("SYS:Work/D");
    MakeDir("SYS:Work/D/inner");
    WriteFile("SYS:Work/D/inner/x", "x");
    WriteFile("SYS:Work/D/y", "y");
    WriteFile("SYS:Work/a", "a");
    WriteFile("SYS:Work/b", "b");
    WriteFile("SYS:Work/keep", "keep");
    DiskObject *icon = IIcon->GetDefDiskObject(WBPROJECT);
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/a", icon));
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/keep", icon));
    IIcon->FreeDiskObject(icon);
    tavro::QueueRequesterAnswers({1});
    EXPECT_EQ(Delete({"SYS:Work/a", "SYS:Work/D", "SYS:Work/b"}), 0);
    EXPECT_EQ(Asked(), std::vector<std::string>{"Warning: you cannot get back\nwhat you delete!  Ok to delete:\n\n"
                                                "2 files and\n1 drawer (and contents)? [Delete|Cancel]"});
    EXPECT_EQ(Shell("cd '" + Host("Work") + "' && ls -A | grep -v tavro-meta"), "keep\nkeep.info\n");
    EXPECT_EQ(ReadFile("Work/keep"), "keep");
}

TEST_F(AsyncQNTest, CancelledConfirmationDeletesNothing) {
    WriteFile("SYS:Work/a", "a");
    tavro::QueueRequesterAnswers({0});
    Delete({"SYS:Work/a"});
    EXPECT_EQ(ReadFile("Work/a"), "a");
    EXPECT_EQ(Asked().size(), 1u);
}

// A delete-protected file asks with the force choices; the answers hold, also inside drawers.
TEST_F(AsyncQNTest, ProtectedFileAsksAndEachAnswerHolds) {
    const std::string ask = "Error while deleting \"p\"\nobject is protected from deletion "
                            "[Retry|Skip|Skip all|Force delete|Force delete all|Cancel]";
    struct Case {
        LONG answer;
        bool gone;
    } cases[] = {{4, true}, {5, true}, {2, false}, {3, false}, {0, false}};
    for (const Case &c : cases) {
        WriteFile("SYS:Work/p", "p");
        ASSERT_TRUE(IDOS->SetProtection("SYS:Work/p", FIBF_DELETE));
        tavro::QueueRequesterAnswers({c.answer});
        Delete({"SYS:Work/p"}, 1); // no confirmation
        EXPECT_EQ(Exists("SYS:Work/p"), !c.gone) << "answer " << c.answer;
        EXPECT_EQ(Asked(), std::vector<std::string>{ask}) << "answer " << c.answer;
        tavro::ClearRequesterAnswers();
    }
    // Skip all inside a drawer: the file stays, so does its drawer, without asking again.
    MakeDir("SYS:Work/Prot");
    for (const char *n : {"SYS:Work/Prot/p", "SYS:Work/Prot/q"}) {
        WriteFile(n, "p");
        ASSERT_TRUE(IDOS->SetProtection(n, FIBF_DELETE));
    }
    tavro::QueueRequesterAnswers({3, 0});
    Delete({"SYS:Work/Prot"}, 1);
    EXPECT_TRUE(Exists("SYS:Work/Prot/p"));
    EXPECT_TRUE(Exists("SYS:Work/Prot/q"));
    EXPECT_EQ(Asked().size(), 1u);
}

// A delete of what a running copy reads from waits for that copy.
TEST_F(AsyncQNTest, DeleteWaitsForTheCopyOfItsObject) {
    MakeDir("SYS:Work/S");
    MakeDir("SYS:Work/To");
    WriteFile("SYS:Work/S/f", std::string(200000, 'f'));
    Hook *copy = InstalledHook(QNCTRL_GetCopyHook);
    BPTR from = IDOS->Lock("SYS:Work", SHARED_LOCK), to = IDOS->Lock("SYS:Work/To", SHARED_LOCK);
    CopyBeginMsg msg = {32, CPACTION_Begin, 0, nullptr, to, nullptr, 0, 0, nullptr, nullptr};
    copy->h_Entry(copy, nullptr, &msg);
    msg = {32, CPACTION_Copy, from, const_cast<STRPTR>("S"), to, const_cast<STRPTR>("S"), 0, 0, nullptr, nullptr};
    copy->h_Entry(copy, nullptr, &msg);
    msg = {32, CPACTION_End, 0, nullptr, to, nullptr, 0, 0, nullptr, nullptr};
    copy->h_Entry(copy, nullptr, &msg); // the worker has the list and runs
    Delete({"SYS:Work/S/f"}, 1);
    IDOS->UnLock(from);
    IDOS->UnLock(to);
    EXPECT_FALSE(Exists("SYS:Work/S/f"));
    EXPECT_EQ(ReadFile("Work/To/S/f"), std::string(200000, 'f'));
}

// The user presses Cancel in the progress window while the copy runs: the operation
// stops, nothing half written stays, and no requester comes up for it.
struct CancelSpy {
    static inline void (*update)(QuarnIFace *, CONST_STRPTR, BPTR, LONG) = nullptr;
    static inline bool clicked = false;
    static inline struct IntuitionBase *ib = nullptr;
    static Window *GaugeWindow() {
        for (Screen *s = ib->FirstScreen; s; s = s->NextScreen)
            for (Window *w = s->FirstWindow; w; w = w->NextWindow)
                if (w->Title && std::string(reinterpret_cast<const char *>(w->Title)).rfind("Copying ", 0) == 0) return w;
        return nullptr;
    }
    static void UpdateQuarn(QuarnIFace *self, CONST_STRPTR name, BPTR lock, LONG added) {
        update(self, name, lock, added);
        if (clicked || std::string(name) != "first") return;
        // The operation has run for three seconds: its window is open.
        tavro::AdvanceClock(3000000);
        IDOS->Delay(1);
        Window *w = GaugeWindow();
        if (!w) return;
        for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
            if (!(g->GadgetType & GTYP_SYSGADGET) && (g->Activation & GACT_RELVERIFY)) { // Cancel
                tavro::driver::ClickAt(w, WORD(g->LeftEdge + g->Width / 2), WORD(g->TopEdge + g->Height / 2));
                tavro::driver::Settle();
                clicked = true;
                break;
            }
    }
};

TEST_F(AsyncQNTest, CancelInTheProgressWindowStopsCleanly) {
    MakeDir("SYS:Work/To");
    WriteFile("SYS:Work/first", "first");
    WriteFile("SYS:Work/second", std::string(500000, 's'));
    WriteFile("SYS:Work/third", "third");
    DiskObject *icon = IIcon->GetDefDiskObject(WBPROJECT);
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/first", icon)); // its icon is written: the desktop hears of it
    IIcon->FreeDiskObject(icon);
    auto *iface = reinterpret_cast<Interface *>(quarn_->iface);
    CancelSpy::clicked = false;
    CancelSpy::ib = Base();
    CancelSpy::update = reinterpret_cast<decltype(CancelSpy::update)>(
        IExec->SetMethod(iface, offsetof(QuarnIFace, UpdateQuarn), reinterpret_cast<APTR>(&CancelSpy::UpdateQuarn)));
    LONG answer = Copy({"SYS:Work/third", "SYS:Work/second", "SYS:Work/first"}, "SYS:Work/To");
    IExec->SetMethod(iface, offsetof(QuarnIFace, UpdateQuarn), reinterpret_cast<APTR>(CancelSpy::update));
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(CancelSpy::clicked) << "the progress window was open";
    EXPECT_EQ(ReadFile("Work/To/first"), "first");
    EXPECT_FALSE(Exists("SYS:Work/To/second"));
    EXPECT_FALSE(Exists("SYS:Work/To/third"));
    EXPECT_EQ(Asked(), std::vector<std::string>{});
}

// A second start removes the running one, which puts the desktop's hooks back.
TEST_F(AsyncQNTest, SecondStartRemovesTheFirst) {
    EXPECT_NE(InstalledHook(QNCTRL_GetCopyHook), nullptr);
    EXPECT_NE(InstalledHook(QNCTRL_GetDeleteHook), nullptr);
    EXPECT_NE(InstalledHook(QNCTRL_GetTextInputHook), nullptr);
    EXPECT_EQ(Remove(), "AsyncQN removed.\n");
    for (ULONG tag : {QNCTRL_GetCopyHook, QNCTRL_GetDeleteHook, QNCTRL_GetTextInputHook})
        EXPECT_EQ(InstalledHook(tag), nullptr);
    // Without hooks the desktop's own work is not there headless.
    WriteFile("SYS:Work/a", "a");
    DesktopDriverMsg m{};
    const char *paths[] = {"SYS:Work/a"};
    m.dd_Action = DDA_Copy;
    m.dd_Count = 1;
    m.dd_Paths = paths;
    m.dd_Text = "SYS:Work";
    EXPECT_EQ(tavro::DriveDesktop(m), DDR_NO_HOOK);
    // Switches leave hooks out; the history file is neither read nor made without text input.
    IDOS->DeleteFile("ENVARC:Sys/AsyncQN.history");
    EXPECT_EQ(Start("NOCOPY NODELETE NOTEXTINPUT"), "");
    ASSERT_NE(IExec->FindTask("ASYNCQN"), nullptr);
    for (ULONG tag : {QNCTRL_GetCopyHook, QNCTRL_GetDeleteHook, QNCTRL_GetTextInputHook})
        EXPECT_EQ(InstalledHook(tag), nullptr);
    EXPECT_FALSE(Exists("ENVARC:Sys/AsyncQN.history"));
    EXPECT_EQ(Remove(), "AsyncQN removed.\n");
    // A bad argument says why and installs nothing.
    EXPECT_EQ(Start("BUFSIZE=x", false), "bad number\n");
    EXPECT_EQ(IExec->FindTask("ASYNCQN"), nullptr);
    EXPECT_EQ(InstalledHook(QNCTRL_GetCopyHook), nullptr);
}

TEST_F(AsyncQNTest, RenameRefusesColonAndRenamesTheIcon) {
    WriteFile("SYS:Work/old name", "data");
    DiskObject *icon = IIcon->GetDefDiskObject(WBPROJECT);
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/old name", icon));
    IIcon->FreeDiskObject(icon);
    ASSERT_TRUE(quarn_->iface->OpenQuarnObject("SYS:Work", TAG_DONE));
    tavro::TakeRequesterLog();
    EXPECT_EQ(TextInput(0, "old name"), 0);
    Type("Rename", "new:na/me\n");
    EXPECT_FALSE(Exists("SYS:Work/old name"));
    EXPECT_EQ(ReadFile("Work/newname"), "data");
    EXPECT_TRUE(Exists("SYS:Work/newname.info"));
    bool selected = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.kind == "desktop" && r.title == "Selected") selected = r.text == "SYS:Work/newname";
    EXPECT_TRUE(selected);
}

TEST_F(AsyncQNTest, EscapeRenamesNothing) {
    WriteFile("SYS:Work/stay", "data");
    TextInput(0, "stay");
    Type("Rename", "other", true);
    EXPECT_TRUE(Exists("SYS:Work/stay"));
    EXPECT_FALSE(Exists("SYS:Work/other"));
}

// Escape ends the Execute requester, which runs in a process of its own, without running
// what was typed (the field's gadget used to ignore Escape, and the requester stayed open).
TEST_F(AsyncQNTest, EscapeInTheExecuteRequesterRunsNothing) {
    alarm(90); // a requester that never closes fails here, not at the suite's time-out
    EXPECT_EQ(TextInput(3, ""), 0);
    Type("Execute a file", "MakeDir SYS:Work/made", true);
    alarm(0);
    EXPECT_FALSE(Exists("SYS:Work/made"));
}

TEST_F(AsyncQNTest, NewDrawerMakesTheMissingParentsWithIcons) {
    EXPECT_EQ(TextInput(2, "Unnamed1"), 0);
    Type("Create new drawer", "top/sub\n");
    EXPECT_EQ(Shell("cd '" + Host("Work") + "' && find . -name .tavro-meta -prune -o -print | sort"),
              ".\n./top\n./top.info\n./top/sub\n./top/sub.info\n");
}

TEST_F(AsyncQNTest, ExecuteOpensADrawerAndKeepsTheHistory) {
    MakeDir("SYS:Work/D");
    tavro::TakeRequesterLog();
    EXPECT_EQ(TextInput(3, ""), 0);
    Type("Execute a file", "SYS:Work/D\n");
    bool opened = false;
    for (auto &r : tavro::TakeRequesterLog())
        if (r.kind == "desktop" && r.title == "Open drawer") opened = r.text == "SYS:Work/D";
    EXPECT_TRUE(opened);
    BPTR fh = IDOS->Open("ENVARC:Sys/AsyncQN.history", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    char buf[256] = {};
    IDOS->Read(fh, buf, sizeof buf - 1);
    IDOS->Close(fh);
    EXPECT_STREQ(buf, "SYS:Work/D\n***END***\n");
}

// Every Execute requester runs in a process of its own that ends when it is answered;
// after several of them the program still starts and stops cleanly. A hang here fails
// at the alarm rather than at the test's time-out.
TEST_F(AsyncQNTest, FourExecuteRequestersThenTheSecondStart) {
    MakeDir("SYS:Work/D");
    struct Watchdog {
        Watchdog() {
            signal(SIGALRM, [](int) {
                static const char said[] = "hung after the Execute requesters\n";
                (void)!write(2, said, sizeof said - 1);
                _exit(1);
            });
            alarm(90);
        }
        ~Watchdog() { alarm(0); }
    } watchdog;
    ASSERT_EQ(Remove(), "AsyncQN removed.\n");
    ASSERT_EQ(Start(""), "");
    // The first runs a drawer; each later one starts with it as the newest command.
    for (int i = 0; i < 4; i++) {
        tavro::TakeRequesterLog();
        EXPECT_EQ(TextInput(3, ""), 0);
        Type("Execute a file", i == 0 ? "SYS:Work/D\n" : "\n");
        bool opened = false;
        for (auto &r : tavro::TakeRequesterLog())
            if (r.kind == "desktop" && r.title == "Open drawer") opened = r.text == "SYS:Work/D";
        EXPECT_TRUE(opened) << "requester " << i + 1;
    }
    EXPECT_EQ(Remove(), "AsyncQN removed.\n");
    EXPECT_EQ(IExec->FindTask("ASYNCQN"), nullptr);
}

// A history file of 25 commands without an end marker, read at start: the first 20 are
// kept. Shift and cursor-up bring up the oldest; running it (a command, so it runs in a
// console of its own) moves it to the newest place and drops nothing else, and the file is
// rewritten in place from its start, what lies past the new marker left as it was.
TEST_F(AsyncQNTest, HistoryFileOfTwentyFiveLinesKeepsTheFirstTwenty) {
    ASSERT_EQ(Remove(), "AsyncQN removed.\n");
    auto command = [](int i) {
        char name[16];
        snprintf(name, sizeof name, "cmd%02d", i);
        return std::string(name);
    };
    std::string before;
    for (int i = 1; i <= 25; i++) before += command(i) + "\n";
    WriteFile("ENVARC:Sys/AsyncQN.history", before);
    ASSERT_EQ(Start(""), "");
    ASSERT_NE(IExec->FindTask("ASYNCQN"), nullptr);
    // The command's console reads an empty script, not the host's input; the consoles
    // opened before are forgotten.
    struct ScriptedConsole {
        ScriptedConsole() { tavro::SetConsoleInput(""); }
        ~ScriptedConsole() { tavro::UseHostConsoleInput(); }
    } scripted;
    tavro::ConsoleWindows();

    EXPECT_EQ(TextInput(3, ""), 0);
    Window *w = WindowTitled("Execute a file");
    ASSERT_NE(w, nullptr);
    IDOS->Delay(2); // its field is active once its process has gone on waiting
    tavro::driver::Settle();
    tavro::driver::TypeKey(0x4C, IEQUALIFIER_LSHIFT);
    ASSERT_TRUE(tavro::driver::TypeText("\n"));
    tavro::driver::Settle();
    for (int i = 0; i < 100 && WindowTitled("Execute a file"); i++) IDOS->Delay(2);
    while (IExec->FindTask("AsyncQN - textinput process")) IDOS->Delay(2);
    for (int i = 0; i < 500 && IExec->FindTask("Background CLI"); i++) IDOS->Delay(2);
    EXPECT_EQ(IExec->FindTask("Background CLI"), nullptr);

    std::string saved;
    for (int i = 2; i <= 20; i++) saved += command(i) + "\n";
    saved += command(1) + "\n***END***\n";
    ASSERT_LT(saved.size(), before.size());
    std::string after;
    BPTR fh = IDOS->Open("ENVARC:Sys/AsyncQN.history", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    char buf[256];
    for (LONG n; (n = IDOS->Read(fh, buf, sizeof buf)) > 0;) after.append(buf, size_t(n));
    IDOS->Close(fh);
    EXPECT_EQ(after, saved + before.substr(saved.size()));
    bool console = false;
    for (auto &spec : tavro::ConsoleWindows()) console = console || spec.find("/AUTO/WAIT/HISTORY") != std::string::npos;
    EXPECT_TRUE(console) << "the command ran in a console window";
}

// A link to a drawer is shown as a drawer, so the desktop sends its contents too: the
// link goes, the drawer it leads to keeps everything.
TEST_F(AsyncQNTest, DeletingALinkToADrawerLeavesTheDrawer) {
    MakeDir("SYS:Work/Real");
    WriteFile("SYS:Work/Real/x", "x");
    ASSERT_TRUE(IDOS->MakeLink("SYS:Work/Link", const_cast<char *>("Real"), TRUE));
    EXPECT_EQ(Delete({"SYS:Work/Link"}, 1), 0);
    EXPECT_EQ(Shell("cd '" + Host("Work") + "' && find . -name .tavro-meta -prune -o -print | sort"), ".\n./Real\n./Real/x\n");
    EXPECT_EQ(Asked(), std::vector<std::string>{});
}

// The progress window opens only once the operation has run for two seconds of the
// system's clock, titled with the latest progress text.
struct TimingSpy {
    static inline void (*update)(QuarnIFace *, CONST_STRPTR, BPTR, LONG) = nullptr;
    static inline struct IntuitionBase *ib = nullptr;
    static inline std::vector<std::string> seen; // the gauge's title after each step, "-" for none
    static std::string GaugeTitle() {
        for (Screen *s = ib->FirstScreen; s; s = s->NextScreen)
            for (Window *w = s->FirstWindow; w; w = w->NextWindow)
                if (w->Title && std::string(reinterpret_cast<const char *>(w->Title)).rfind("Copying ", 0) == 0)
                    return reinterpret_cast<const char *>(w->Title);
        return "-";
    }
    static void Look(UQUAD micros) {
        tavro::AdvanceClock(micros);
        for (int i = 0; i < 5; i++) {
            tavro::driver::Settle();
            IDOS->Delay(1);
        }
        seen.push_back(GaugeTitle());
    }
    static void UpdateQuarn(QuarnIFace *self, CONST_STRPTR name, BPTR lock, LONG added) {
        update(self, name, lock, added);
        if (std::string(name) == "one") {
            Look(1500000); // 1.5 s
            Look(1000000); // 2.5 s
        }
    }
};

TEST_F(AsyncQNTest, ProgressWindowOpensAfterTwoSeconds) {
    MakeDir("SYS:Work/To");
    WriteFile("SYS:Work/one", "1");
    WriteFile("SYS:Work/two words", "2");
    DiskObject *icon = IIcon->GetDefDiskObject(WBPROJECT);
    ASSERT_TRUE(IIcon->PutDiskObject("SYS:Work/one", icon)); // its icon is written: the desktop hears of it
    IIcon->FreeDiskObject(icon);
    auto *iface = reinterpret_cast<Interface *>(quarn_->iface);
    TimingSpy::ib = Base();
    TimingSpy::seen.clear();
    TimingSpy::update = reinterpret_cast<decltype(TimingSpy::update)>(
        IExec->SetMethod(iface, offsetof(QuarnIFace, UpdateQuarn), reinterpret_cast<APTR>(&TimingSpy::UpdateQuarn)));
    Copy({"SYS:Work/two words", "SYS:Work/one"}, "SYS:Work/To");
    IExec->SetMethod(iface, offsetof(QuarnIFace, UpdateQuarn), reinterpret_cast<APTR>(TimingSpy::update));
    // "one" goes first (the last object first); its copy done, the next text is not yet set.
    EXPECT_EQ(TimingSpy::seen, (std::vector<std::string>{"-", "Copying one"}));
    EXPECT_EQ(ReadFile("Work/To/two words"), "2");
}

// The Execute requester opens with the newest command of the history, marked, so that
// Return runs it again and typing replaces it. The newest command run again is stored
// once; a command run after another is stored again.
TEST_F(AsyncQNTest, ExecuteStartsWithTheNewestCommand) {
    ASSERT_EQ(Remove(), "AsyncQN removed.\n");
    MakeDir("SYS:Work/D1");
    MakeDir("SYS:Work/D2");
    WriteFile("ENVARC:Sys/AsyncQN.history", "SYS:Work/D1\nSYS:Work/D2\n***END***\n");
    ASSERT_EQ(Start(""), "");
    auto run = [&](const char *typed) {
        tavro::TakeRequesterLog();
        EXPECT_EQ(TextInput(3, ""), 0);
        Type("Execute a file", typed);
        std::string opened = "-";
        for (auto &r : tavro::TakeRequesterLog())
            if (r.kind == "desktop" && r.title == "Open drawer") opened = r.text;
        return opened;
    };
    auto history = [] {
        std::string out;
        BPTR fh = IDOS->Open("ENVARC:Sys/AsyncQN.history", MODE_OLDFILE);
        char buf[256];
        for (LONG n; fh && (n = IDOS->Read(fh, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        if (fh) IDOS->Close(fh);
        return out;
    };
    EXPECT_EQ(run("\n"), "SYS:Work/D2");
    EXPECT_EQ(history(), "SYS:Work/D1\nSYS:Work/D2\n***END***\n");
    EXPECT_EQ(run("sys:work/d1\n"), "SYS:Work/D1");
    EXPECT_EQ(history(), "SYS:Work/D1\nSYS:Work/D2\nsys:work/d1\n***END***\n");
}

} // namespace
