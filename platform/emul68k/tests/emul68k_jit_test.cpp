// 68k programs run through the JIT library: hunk programs made from 68k assembler
// sources, loaded by dos (whose segment hook registers their hunks with the JIT) and run
// as commands. What translates runs to its end; an instruction without a translation
// stops the run with an alert that names its 68k address and opcode.
#include <system_fixture.h>
#include <interfaces/mirabel.h>
#include <proto/dos.h>
#include <exec/emulation.h>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;

namespace {

class Emul68kJit : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library");
        for (const char *name : {"answer", "untranslatable"})
            tavro::testing::InstallModule(std::string(HUNK_PROGRAM_DIR) + "/" + name + ".hunk",
                                          std::string("C/") + name);
        Library *dos = IExec->OpenLibrary("dos.library", 50);
        ASSERT_NE(dos, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos, "main", 1, nullptr));
        // The JIT stays loaded once opened: open it before the first memory count.
        jitBase_ = IExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION);
        ASSERT_NE(jitBase_, nullptr);
        jit_ = reinterpret_cast<JITIFace *>(IExec->GetInterface(jitBase_, "main", 1, nullptr));
        // Page descriptors stay as long as the library: a wide segment added and removed
        // leaves free link items for the pages the tests' hunks touch. And the emulation
        // opens the JIT for the run when dos first loads a 68k program.
        jit_->JITAddSegment(0x50000000, 512 * 0x10000 - 1, 0);
        jit_->JITRemSegment(0x50000000, 0);
        IDOS->UnLoadSeg(IDOS->LoadSeg("SYS:C/answer"));
    }
    void SetUp() override {
        SystemTest::SetUp();
        tavro::DebugCapture(true);
        tavro::DebugTake();
    }
    void TearDown() override {
        tavro::DebugCapture(false);
        SystemTest::TearDown();
    }
    static std::vector<JITSegmentInfo> Segments() {
        JITSegmentInfo *info = nullptr;
        jit_->JITGetSegmentsTags(nullptr, JITTAG_GetSegments, reinterpret_cast<ULONG>(&info), TAG_DONE);
        std::vector<JITSegmentInfo> out;
        for (JITSegmentInfo *s = info; s && (s->start || s->end); s++) out.push_back(*s);
        IExec->FreeVec(info);
        return out;
    }
    static bool Registered(ULONG address) {
        for (const JITSegmentInfo &s : Segments())
            if (s.start <= address && address < s.end) return true;
        return false;
    }
    static ULONG CodeOf(BPTR seg) { return reinterpret_cast<ULONG>(BADDR(seg)) + 4; }
    static inline Library *jitBase_ = nullptr;
    static inline JITIFace *jit_ = nullptr;
};

TEST_F(Emul68kJit, AProgramThatTranslatesRunsToItsEndAndItsHunksComeAndGoWithIt) {
    BPTR seg = IDOS->LoadSeg("SYS:C/answer");
    ASSERT_NE(seg, 0u);
    EXPECT_TRUE(Registered(CodeOf(seg))) << "dos reported the hunk to the JIT";
    const unsigned long alerts = tavro::AlertCount();
    char line[] = "\n";
    EXPECT_EQ(IDOS->RunCommand(seg, 8192, line, 1), 42);
    EXPECT_EQ(IDOS->RunCommand(seg, 8192, line, 1), 42) << "again, from the translations made";
    EXPECT_EQ(tavro::AlertCount(), alerts);
    const ULONG code = CodeOf(seg);
    IDOS->UnLoadSeg(seg);
    EXPECT_FALSE(Registered(code));

    // Called as a subroutine with registers, and on a stack of the caller's.
    seg = IDOS->LoadSeg("SYS:C/answer");
    ASSERT_NE(seg, 0u);
    std::vector<ULONG> stack(1024, 0xA5A5A5A5);
    EXPECT_EQ(IExec->EmulateTags(reinterpret_cast<APTR>(CodeOf(seg)), ET_RegisterD0, 5, ET_StackPtr,
                                 reinterpret_cast<ULONG>(&stack[1000]), TAG_DONE),
              42u);
    EXPECT_NE(stack[999], 0xA5A5A5A5u) << "the return address, pushed below the stack pointer given";
    for (int i = 1000; i < 1024; i++) EXPECT_EQ(stack[i], 0xA5A5A5A5u) << i;
    IDOS->UnLoadSeg(seg);
}

TEST_F(Emul68kJit, AnInstructionWithoutATranslationEndsInAnAlertWithItsAddressAndOpcode) {
    BPTR seg = IDOS->LoadSeg("SYS:C/untranslatable");
    ASSERT_NE(seg, 0u);
    const ULONG moveAt = CodeOf(seg) + 2;
    char line[] = "\n";
    const unsigned long alerts = tavro::AlertCount();
    EXPECT_EQ(IDOS->RunCommand(seg, 8192, line, 1), 7) << "D0 as the code before it left it";
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_EQ(tavro::LastAlert(), AN_Emul68kOpcode);
    char address[16];
    snprintf(address, sizeof address, "%08lx", (unsigned long)moveAt);
    const std::string log = tavro::DebugTake();
    EXPECT_NE(log.find(std::string("68k address ") + address + " (2200)"), std::string::npos) << log;
    IDOS->UnLoadSeg(seg);
}

} // namespace
