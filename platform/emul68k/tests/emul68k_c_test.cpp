// C programs compiled by the 68k cross compiler, packed as hunk programs, loaded by dos
// and run through the JIT with chaining and without: each must print what it printed
// under qemu-m68k (the build recorded that) and end with the same return code.
#include <system_fixture.h>
#include <interfaces/mirabel.h>
#include <proto/dos.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;

namespace {

constexpr ULONG kNoChaining = 4;   // segment flag: every block exit through the dispatcher

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Programs() {
    std::vector<std::string> names;
    std::stringstream list(C_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

class Emul68kC : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library");
        for (const std::string &name : Programs())
            tavro::testing::InstallModule(std::string(C_PROGRAM_DIR) + "/" + name + ".hunk", "C/" + name);
        Library *dos = IExec->OpenLibrary("dos.library", 50);
        ASSERT_NE(dos, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos, "main", 1, nullptr));
        jitBase_ = IExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION);
        ASSERT_NE(jitBase_, nullptr);
        jit_ = reinterpret_cast<JITIFace *>(IExec->GetInterface(jitBase_, "main", 1, nullptr));
        // What stays as long as the library, made before the first memory count: page
        // descriptors for the pages the hunks touch, and the emulation's hold on the JIT.
        jit_->JITAddSegment(0x50000000, 512 * 0x10000 - 1, 0);
        jit_->JITRemSegment(0x50000000, 0);
        IDOS->UnLoadSeg(IDOS->LoadSeg(("SYS:C/" + Programs().front()).c_str()));
    }
    // The hunk's segment as dos registered it, registered again with other flags.
    static void Reregister(ULONG code, ULONG flags) {
        JITSegmentInfo *info = nullptr;
        jit_->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, reinterpret_cast<ULONG>(&info), TAG_DONE);
        ULONG start = 0, end = 0;
        for (JITSegmentInfo *s = info; s && (s->start || s->end); s++)
            if (s->start <= code && code < s->end) start = s->start, end = s->end;
        IExec->FreeVec(info);
        ASSERT_NE(start, 0u) << "the hunk is registered";
        jit_->JITRemSegment(start, 0);
        jit_->JITAddSegment(start, end - start, flags);
    }
    static inline Library *jitBase_ = nullptr;
    static inline JITIFace *jit_ = nullptr;
};

TEST_F(Emul68kC, CompiledProgramsPrintAndReturnWhatTheyDoOnTheReferenceCpu) {
    for (const std::string &name : Programs()) {
        const std::string base = std::string(C_PROGRAM_DIR) + "/" + name;
        const std::string expected = ReadFile(base + ".expected");
        const int expectedCode = std::stoi(ReadFile(base + ".rc"));
        std::map<std::string, ULONG> symbols;
        std::istringstream lines(ReadFile(base + ".symbols"));
        for (std::string symbol, hex; lines >> symbol >> hex;) symbols[symbol] = std::stoul(hex, nullptr, 16);
        ASSERT_FALSE(expected.empty()) << name;
        for (bool chaining : {true, false}) {
            SCOPED_TRACE(name + (chaining ? ", chaining" : ", no chaining"));
            // Loaded afresh, so that its data starts as the file has it.
            BPTR seg = IDOS->LoadSeg(("SYS:C/" + name).c_str());
            ASSERT_NE(seg, 0u);
            const ULONG code = reinterpret_cast<ULONG>(BADDR(seg)) + 4;
            if (!chaining) Reregister(code, kNoChaining);
            const unsigned long alerts = tavro::AlertCount();
            char line[] = "\n";
            EXPECT_EQ(IDOS->RunCommand(seg, 16384, line, 1), expectedCode);
            EXPECT_EQ(tavro::AlertCount(), alerts) << "no alert: every instruction translated";
            const ULONG length = *reinterpret_cast<const ULONG *>(code + symbols["output_length"]);
            const char *output = reinterpret_cast<const char *>(code + symbols["output"]);
            ASSERT_LT(length, 2048u);
            EXPECT_EQ(std::string(output, length), expected);
            IDOS->UnLoadSeg(seg);
        }
    }
}

} // namespace
