#include "system_fixture.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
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

class BootEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char *tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-tree-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        gRoot = mkdtemp(buf.data());
        BootOptions options;
        options.root = gRoot.c_str();
        options.virtualClock = true;
        IExec = Boot(options);
        SysBase = reinterpret_cast<ExecBase *>(IExec->Data.LibBase);
    }
    // The tree and the run's scratch volumes go when the binary ends.
    void TearDown() override {
        std::error_code ec;
        for (const char *volume : {"ENV:", "T:", "RAM:"}) std::filesystem::remove_all(HostPath(volume), ec);
        std::filesystem::remove_all(gRoot, ec);
    }
};
::testing::Environment *const gEnv = ::testing::AddGlobalTestEnvironment(new BootEnvironment);
} // namespace

const std::string &TreeRoot() { return gRoot; }

void InstallModule(const std::string &builtFile, const std::string &treePath) {
    std::string dest = gRoot + "/" + treePath;
    MakeDirs(dest.substr(0, dest.find_last_of('/')));
    std::ifstream in(builtFile, std::ios::binary);
    std::ofstream out(dest, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    ASSERT_TRUE(in.good() || in.eof()) << "cannot read " << builtFile;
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
