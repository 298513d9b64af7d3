#include "system_fixture.h"
#include <exec/io.h>
#include <proto/dos.h>
#include <tavro/library_interface.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct ExecBase *SysBase = nullptr;

namespace tavro::testing {
namespace {
std::string gRoot;

void MakeDirs(const std::string &path) {
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; pos++)
        mkdir(path.substr(0, pos).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// TAVRO_TEST_MODULES="Devs/input.device=/path/to/input.device,...": modules put into the
// tree before the boot, so a suite runs with them in place of the platform's own.
void InstallListedModules() {
    const char *list = getenv("TAVRO_TEST_MODULES");
    if (!list) return;
    std::string entries = list;
    for (size_t start = 0; start < entries.size();) {
        size_t end = entries.find(',', start);
        if (end == std::string::npos) end = entries.size();
        std::string entry = entries.substr(start, end - start);
        size_t eq = entry.find('=');
        if (eq != std::string::npos) InstallModule(entry.substr(eq + 1), entry.substr(0, eq));
        start = end + 1;
    }
}

// The listed devices are opened once after the boot, as the system starts its resident
// devices: they are loaded before any test counts allocations.
void LoadListedDevices() {
    const char *list = getenv("TAVRO_TEST_MODULES");
    if (!list) return;
    std::string entries = list;
    for (size_t start = 0; start < entries.size();) {
        size_t end = entries.find(',', start);
        if (end == std::string::npos) end = entries.size();
        std::string path = entries.substr(start, entries.find('=', start) - start);
        start = end + 1;
        if (path.rfind("Devs/", 0) != 0) continue;
        MsgPort *port = IExec->CreateMsgPort();
        IORequest *io = port ? IExec->CreateIORequest(port, sizeof(IOStdReq)) : nullptr;
        if (io && IExec->OpenDevice(path.substr(5).c_str(), 0, io, 0) == 0) IExec->CloseDevice(io);
        IExec->DeleteIORequest(io);
        IExec->DeleteMsgPort(port);
    }
}

class BootEnvironment : public ::testing::Environment {
public:
    // Once per binary: a repeated run (--gtest_repeat) goes on in the system it booted,
    // whose loaded modules and tasks live on between the passes.
    void SetUp() override {
        if (IExec) return;
        const char *tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-tree-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        gRoot = mkdtemp(buf.data());
        InstallListedModules();
        BootOptions options;
        options.root = gRoot.c_str();
        options.virtualClock = true;
        IExec = Boot(options);
        SysBase = reinterpret_cast<ExecBase *>(IExec->Data.LibBase);
        LoadListedDevices();
        std::atexit(RemoveTree);
    }
    // The tree and the run's scratch volumes go when the binary ends, not after each pass.
    static void RemoveTree() {
        std::error_code ec;
        for (const char *volume : {"ENV:", "T:", "RAM:"}) std::filesystem::remove_all(HostPath(volume), ec);
        std::filesystem::remove_all(gRoot, ec);
    }
};
::testing::Environment *const gEnv = ::testing::AddGlobalTestEnvironment(new BootEnvironment);

// The process is the whole booted system: anything that ends it while a test runs (a
// program's exit reaching the C library's exit) fails the binary instead of leaving it
// with the status 0 of a pass.
class EarlyExitGuard : public ::testing::EmptyTestEventListener {
public:
    EarlyExitGuard() { std::atexit(FailAnEarlyExit); }
    void OnTestStart(const ::testing::TestInfo &) override { running_ = true; }
    void OnTestEnd(const ::testing::TestInfo &) override { running_ = false; }

private:
    static void FailAnEarlyExit() {
        if (!running_) return;
        fprintf(stderr, "the system ended while a test ran\n");
        _Exit(99);
    }
    static inline bool running_ = false;
};

// A run that hangs would only be killed by ctest's time-out, which says nothing of where.
// Shortly before it (TAVRO_TEST_DEADLINE seconds after the start, set beside the time-out)
// this names the case that runs and every task with what it waits for, then fails the run.
class HangReport : public ::testing::EmptyTestEventListener {
public:
    HangReport() {
        const char *deadline = getenv("TAVRO_TEST_DEADLINE");
        const long seconds = deadline ? strtol(deadline, nullptr, 10) : 0;
        if (seconds <= 0) return;
        std::thread([seconds] {
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            Report();
            _Exit(98);
        }).detach();
    }
    void OnTestStart(const ::testing::TestInfo &info) override {
        std::lock_guard<std::mutex> g(lock_);
        running_ = std::string(info.test_suite_name()) + "." + info.name();
    }
    void OnTestEnd(const ::testing::TestInfo &) override {
        std::lock_guard<std::mutex> g(lock_);
        running_ = "(between cases)";
    }

private:
    static void Report() {
        {
            std::lock_guard<std::mutex> g(lock_);
            fprintf(stderr, "\nthe run passed its time limit in %s; the tasks:\n", running_.c_str());
        }
        // Read without the scheduler's lock, which a hung task may hold: a picture, not a record.
        if (SysBase) {
            auto show = [](const Task *t, const char *where) {
                fprintf(stderr, "  %-8s \"%s\" state %u waits for %08lx, has %08lx\n", where,
                        t->tc_Node.ln_Name ? t->tc_Node.ln_Name : "", unsigned(t->tc_State),
                        static_cast<unsigned long>(t->tc_SigWait), static_cast<unsigned long>(t->tc_SigRecvd));
            };
            if (const Task *t = SysBase->ThisTask) show(t, "running");
            for (auto [list, where] : {std::pair{&SysBase->TaskReady, "ready"}, std::pair{&SysBase->TaskWait, "waiting"}}) {
                int shown = 0;
                for (const Node *n = list->lh_Head; n && n->ln_Succ && shown < 200; n = n->ln_Succ, shown++)
                    show(reinterpret_cast<const Task *>(n), where);
            }
        }
        fflush(stderr);
    }
    static inline std::mutex lock_;
    static inline std::string running_ = "(before the first case)";
};

const bool gGuarded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EarlyExitGuard);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangReport);
    return true;
}();
} // namespace

const std::string &TreeRoot() { return gRoot; }

// Written beside and renamed over: a module installed before may be loaded, and its
// file must not change under it.
void InstallModule(const std::string &builtFile, const std::string &treePath) {
    std::string dest = gRoot + "/" + treePath;
    MakeDirs(dest.substr(0, dest.find_last_of('/')));
    std::string fresh = dest + ".installing";
    {
        std::ifstream in(builtFile, std::ios::binary);
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        ASSERT_TRUE(in.good() || in.eof()) << "cannot read " << builtFile;
    }
    ASSERT_EQ(std::rename(fresh.c_str(), dest.c_str()), 0) << dest;
}

std::string ReadDosFile(const char *name) {
    std::string out;
    LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!dos) return out;
    BPTR fh = dos->Open(name, MODE_OLDFILE);
    if (!fh) return out;
    char buffer[256];
    for (LONG n; (n = dos->Read(fh, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    dos->Close(fh);
    return out;
}

ShellRun RunShellCaptured(const std::string &line) {
    LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!dos) return {-1, ""};
    BPTR out = dos->Open("T:shell-run.out", MODE_NEWFILE);
    EXPECT_NE(out, 0);
    BPTR old = dos->SelectOutput(out);
    long rc = RunShellLine(line);
    dos->SelectOutput(old);
    dos->Close(out);
    return {rc, ReadDosFile("T:shell-run.out")};
}

void SystemTest::SetUp() {
    ResetMemoryErrors();
    liveAtStart_ = LiveAllocations();
}

void SystemTest::TearDown() {
    EXPECT_EQ(MemoryErrors(), 0UL) << "the memory checker reported faults (see the debug log)";
    if (!allowLeaks_) {
        // Modules the test loaded and closed stay loaded until the system flushes them.
        FlushModules();
        EXPECT_EQ(LiveAllocations(), liveAtStart_) << "allocations were left behind";
    }
}

} // namespace tavro::testing
