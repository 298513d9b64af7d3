// 68k programs run through the JIT library: hunk programs made from 68k assembler
// sources, loaded by dos (whose segment hook registers their hunks with the JIT) and run
// as commands. What translates runs to its end; an instruction without a translation
// stops the run with an alert that names its 68k address and opcode.
#include <system_fixture.h>
#include <task_harness.h>
#include <interfaces/mirabel.h>
#include <proto/dos.h>
#include <exec/emulation.h>
#include <chrono>
#include <string>
#include <sys/mman.h>
#include <vector>

struct DOSIFace *IDOS = nullptr;

namespace {

class Emul68kJit : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(MIRABEL_FILE, "Libs/mirabel.library");
        for (const char *name : {"answer", "untranslatable", "divide_by_zero", "trap", "privileged"})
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
    const ULONG untranslatedAt = CodeOf(seg) + 2;
    char line[] = "\n";
    const unsigned long alerts = tavro::AlertCount();
    EXPECT_EQ(IDOS->RunCommand(seg, 8192, line, 1), RETURN_FAIL) << "a program that cannot go on fails";
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_EQ(tavro::LastAlert(), AN_Emul68kOpcode);
    char address[16];
    snprintf(address, sizeof address, "%08lx", (unsigned long)untranslatedAt);
    const std::string log = tavro::DebugTake();
    EXPECT_NE(log.find(std::string("68k address ") + address + " (50c8)"), std::string::npos) << log;
    IDOS->UnLoadSeg(seg);
}

// What a command that ran into it printed on its console, and its return code.
struct CommandRun {
    LONG rc;
    std::string printed;
};
CommandRun RunWithOutputCaught(BPTR seg) {
    BPTR file = IDOS->Open("T:console", MODE_NEWFILE);
    EXPECT_NE(file, 0u);
    const BPTR old = IDOS->SelectOutput(file);
    char line[] = "\n";
    const LONG rc = IDOS->RunCommand(seg, 8192, line, 1);
    IDOS->SelectOutput(old);
    IDOS->Close(file);
    std::string printed;
    file = IDOS->Open("T:console", MODE_OLDFILE);
    char buffer[512];
    for (LONG n; file && (n = IDOS->Read(file, buffer, sizeof buffer)) > 0;) printed.append(buffer, size_t(n));
    if (file) IDOS->Close(file);
    IDOS->DeleteFile("T:console");
    return {rc, printed};
}

TEST_F(Emul68kJit, ACommandEndedByA68kExceptionSaysSoOnItsConsoleAndFails) {
    char name[128] = "";
    ASSERT_TRUE(IDOS->GetProgramName(name, sizeof name));
    const struct {
        const char *program;
        const char *cause;
        // Offset of the PC the 68k stacks: after a TRAP or a division, a privileged
        // instruction's own.
        ULONG stopsAt;
        ULONG vector;
    } cases[] = {
        // A program runs in the user state; the commands after it run as ever.
        {"privileged", "a privilege violation", 2, 8},
        {"divide_by_zero", "division by zero", 6, 5},
        {"trap", "TRAP #3", 4, 35},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        BPTR seg = IDOS->LoadSeg((std::string("SYS:C/") + c.program).c_str());
        ASSERT_NE(seg, 0u);
        const unsigned long alerts = tavro::AlertCount();
        const CommandRun run = RunWithOutputCaught(seg);
        EXPECT_EQ(run.rc, RETURN_FAIL);
        char address[16];
        snprintf(address, sizeof address, "%08lx", (unsigned long)(CodeOf(seg) + c.stopsAt));
        EXPECT_EQ(run.printed,
                  std::string(name) + ": 68k program stopped by " + c.cause + " at 68k address " + address + "\n");
        EXPECT_EQ(tavro::AlertCount(), alerts + 1);
        EXPECT_EQ(tavro::LastAlert(), AN_Emul68kException);
        char vector[8];
        snprintf(vector, sizeof vector, "(%04lx)", (unsigned long)c.vector);
        const std::string log = tavro::DebugTake();
        EXPECT_NE(log.find(vector), std::string::npos) << log;
        IDOS->UnLoadSeg(seg);
    }
}

// 68k code run from native code that 68k code called: a fault there ends the whole
// program, not only the inner run.
namespace nested {

ULONG innerCode = 0, innerResult = 0, laterCode = 0, laterResult = 0;
ULONG CallInner(Regs68k *) {
    innerResult = IExec->EmulateTags(reinterpret_cast<APTR>(innerCode), TAG_DONE);
    // The native code itself goes on, and may run other 68k code meanwhile.
    laterResult = IExec->EmulateTags(reinterpret_cast<APTR>(laterCode), TAG_DONE);
    return 0;
}

} // namespace nested

TEST_F(Emul68kJit, AFaultIn68kCodeCalledFromNativeCodeEndsTheWholeProgram) {
    using namespace nested;
    TrapCell68k cell{TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(&CallInner)};
    // outer: jsr (a0); moveq #1,d0; move.l d0,(a1); rts
    // inner: moveq #0,d1; divu.w d1,d0; rts    later: moveq #42,d0; rts
    std::vector<UWORD> code = {0x4E90, 0x7001, 0x2280, 0x4E75, 0x7200, 0x80C1, 0x4E75, 0x702A, 0x4E75};
    const ULONG at = reinterpret_cast<ULONG>(code.data());
    innerCode = at + 8;
    laterCode = at + 14;
    jit_->JITAddSegment(at, 2 * code.size(), 0);
    ULONG marker = 0xABCD;
    const unsigned long alerts = tavro::AlertCount();
    const ULONG result = IExec->EmulateTags(reinterpret_cast<APTR>(at), ET_RegisterA0, reinterpret_cast<ULONG>(&cell),
                                            ET_RegisterA(1), reinterpret_cast<ULONG>(&marker), TAG_DONE);
    EXPECT_EQ(innerResult, ULONG(RETURN_FAIL));
    EXPECT_EQ(laterResult, 42u);
    EXPECT_EQ(result, ULONG(RETURN_FAIL));
    EXPECT_EQ(marker, 0xABCDu) << "the outer code ran on after the call";
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    // The next run of 68k code on this task is a program of its own.
    EXPECT_EQ(IExec->EmulateTags(reinterpret_cast<APTR>(at + 2), ET_RegisterA(1), reinterpret_cast<ULONG>(&marker),
                                 TAG_DONE),
              1u);
    EXPECT_EQ(marker, 1u);
    jit_->JITRemSegment(at, 0);
    tavro::DebugTake();
}

// 68k code that calls native code in a loop; the native code patches the instruction
// after the call and clears the caches as a 68k program must, one way or the other.
namespace patching {

ULONG calls = 0, patchAt = 0;
bool wholeCache = false;
ULONG PatchOnThirdCall(Regs68k *) {
    if (++calls == 3) {
        *reinterpret_cast<UWORD *>(patchAt) = 0x7007; // moveq #7,d0
        if (wholeCache) IExec->CacheClearU();
        else IExec->CacheClearE(reinterpret_cast<APTR>(patchAt), 2, CACRF_ClearI | CACRF_ClearD);
    }
    return 0;
}

} // namespace patching

TEST_F(Emul68kJit, ACacheClearOverPatched68kCodeDropsItsTranslations) {
    using namespace patching;
    TrapCell68k cell{TRAPINST_68K, TRAPTYPE_NORESULT, reinterpret_cast<APTR>(&PatchOnThirdCall)};
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "CacheClearU" : "CacheClearE over the instruction");
        // moveq #0,d1; moveq #0,d2; loop: jsr (a0); moveq #1,d0; add.l d0,d2; addq.l #1,d1;
        // moveq #5,d3; cmp.l d3,d1; bne.s loop; move.l d2,d0; rts
        std::vector<UWORD> code = {0x7200, 0x7400, 0x4E90, 0x7001, 0xD480, 0x5281,
                                   0x7605, 0xB283, 0x66F2, 0x2002, 0x4E75};
        const ULONG at = reinterpret_cast<ULONG>(code.data());
        patchAt = at + 6;
        calls = 0;
        wholeCache = whole;
        jit_->JITAddSegment(at, 2 * code.size(), 0);
        const unsigned long alerts = tavro::AlertCount();
        const ULONG sum = IExec->EmulateTags(reinterpret_cast<APTR>(at), ET_RegisterA0,
                                             reinterpret_cast<ULONG>(&cell), TAG_DONE);
        EXPECT_EQ(calls, 5u);
        EXPECT_EQ(sum, 1u + 1u + 7u + 7u + 7u) << "the patched instruction ran from the third round on";
        EXPECT_EQ(tavro::AlertCount(), alerts) << tavro::DebugTake();
        jit_->JITRemSegment(at, 0);
    }
}

TEST_F(Emul68kJit, CtrlCStopsARunawayLoopButNotAProgramThatTakesItItself) {
    // loop: addq.l #1,d0; bra.s loop
    std::vector<UWORD> runaway = {0x5280, 0x60FC};
    // A loop that asks for Ctrl-C itself (native code that calls SetSignal(0, Ctrl-C))
    // and ends with D0 = 7 once it sees it:
    // loop: jsr (a0); btst #12,d0; beq.s loop; moveq #7,d0; rts
    std::vector<UWORD> polite = {0x4E90, 0x0800, 0x000C, 0x67F8, 0x7007, 0x4E75};
    static TrapCell68k cell{TRAPINST_68K, TRAPTYPE_RESULT,
                            reinterpret_cast<APTR>(+[](Regs68k *) -> ULONG {
                                return IExec->SetSignal(0, SIGBREAKF_CTRL_C);
                            })};
    for (auto *code : {&runaway, &polite}) {
        const bool isPolite = code == &polite;
        SCOPED_TRACE(isPolite ? "polite" : "runaway");
        const ULONG at = reinterpret_cast<ULONG>(code->data());
        jit_->JITAddSegment(at, 2 * code->size(), 0);
        static ULONG result;
        static ULONG start;
        result = 0xDEAD;
        start = at;
        const unsigned long alerts = tavro::AlertCount();
        {
            // The loop calls the system for nothing: only the kernel calls made for it
            // between its rounds let this task on again.
            auto yieldUntil = [](auto done) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!done() && std::chrono::steady_clock::now() < until) IExec->SetSignal(0, 0);
                return done();
            };
            tavro::testing::TaskGroup group;
            tavro::testing::Worker runner(group, "68k loop", IExec->FindTask(nullptr)->tc_Node.ln_Pri);
            ASSERT_TRUE(yieldUntil([&] { return runner.Idle(); }));
            runner.Run([] {
                result = IExec->EmulateTags(reinterpret_cast<APTR>(start), ET_RegisterA0,
                                            reinterpret_cast<ULONG>(&cell), TAG_DONE);
            });
            yieldUntil([&] { return !runner.Idle(); });
            for (int i = 0; i < 2000; i++) IExec->SetSignal(0, 0); // the loop runs meanwhile
            ASSERT_FALSE(runner.Idle()) << "the loop runs";
            IExec->Signal(runner.task(), SIGBREAKF_CTRL_C);
            ASSERT_TRUE(yieldUntil([&] { return runner.Idle(); })) << "Ctrl-C reached the loop";
        }
        const std::string log = tavro::DebugTake();
        if (isPolite) {
            EXPECT_EQ(result, 7u) << "it took the signal itself";
            EXPECT_EQ(log.find("stopped by Ctrl-C"), std::string::npos) << log;
        } else {
            EXPECT_EQ(result, ULONG(RETURN_FAIL));
            EXPECT_NE(log.find("emul68k: 68k code stopped by Ctrl-C"), std::string::npos) << log;
        }
        EXPECT_EQ(tavro::AlertCount(), alerts);
        jit_->JITRemSegment(at, 0);
    }
}

TEST_F(Emul68kJit, CodeFirstReachedWithTaskSwitchingOffRunsAndLeavesItOff) {
    // moveq #42,d0; bsr.s +2; rts; addq.l #1,d0; rts: two blocks, neither translated yet.
    std::vector<UWORD> code = {0x702A, 0x6102, 0x4E75, 0x5280, 0x4E75};
    const ULONG at = reinterpret_cast<ULONG>(code.data());
    jit_->JITAddSegment(at, 2 * code.size(), 0);
    const unsigned long alerts = tavro::AlertCount();
    IExec->Forbid();
    const ULONG result = IExec->EmulateTags(reinterpret_cast<APTR>(at), TAG_DONE);
    const BYTE nesting = SysBase->TDNestCnt;
    IExec->Permit();
    EXPECT_EQ(result, 43u);
    EXPECT_EQ(nesting, 0) << "still forbidden, once";
    EXPECT_EQ(tavro::AlertCount(), alerts) << tavro::DebugTake();
    jit_->JITRemSegment(at, 0);
}

TEST_F(Emul68kJit, AJumpToAnAddressWithoutMemoryEndsInAnAlertNamingIt) {
    // A page mapped and given back: nothing is there. Also the last bytes of the
    // address space, where a trap cell would run past the top.
    void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    munmap(page, 4096);
    for (const ULONG target : {reinterpret_cast<ULONG>(page) + 0x10, 0xFFFFFFFCu}) {
        std::vector<UWORD> code = {0x4EF9, UWORD(target >> 16), UWORD(target)};
        const ULONG at = reinterpret_cast<ULONG>(code.data());
        jit_->JITAddSegment(at, 6, 0);
        const unsigned long alerts = tavro::AlertCount();
        IExec->EmulateTags(reinterpret_cast<APTR>(at), TAG_DONE);
        EXPECT_EQ(tavro::AlertCount(), alerts + 1);
        EXPECT_EQ(tavro::LastAlert(), AN_Emul68kNoCode);
        char address[16];
        snprintf(address, sizeof address, "%08lx", (unsigned long)target);
        const std::string log = tavro::DebugTake();
        EXPECT_NE(log.find(std::string("68k address ") + address), std::string::npos) << log;
        jit_->JITRemSegment(at, 0);
    }
}

// Code of two segments that call each other, run by a second task: the first segment's
// translated jump into the second must come back through the dispatcher once the
// second segment is removed, never branch into its freed translations.
namespace removal {

constexpr UWORD kNop = 0x4E71, kJmpAbsL = 0x4EF9, kMoveq77D0 = 0x704D, kRts = 0x4E75;
constexpr ULONG kSegmentBytes = 64;
JITIFace *jit = nullptr;
ULONG one = 0, two = 0, calls = 0, first = 0, second = 0;

void Put(ULONG at, std::initializer_list<UWORD> words) {
    auto *p = reinterpret_cast<UWORD *>(at);
    for (UWORD w : words) *p++ = w;
}
UWORD High(ULONG v) { return UWORD(v >> 16); }
UWORD Low(ULONG v) { return UWORD(v); }

// The native code that the first segment calls. The first run goes through (it
// translates the code); on the second, whose jump from the first segment into the
// second found a translation there (where a chain could be patched), the call stops
// until the test has removed the second segment, then runs the first segment's code
// again from within, once with the second segment gone and once with new code there.
ULONG Midway(Regs68k *) {
    if (++calls != 2) return 0;
    IExec->Wait(SIGBREAKF_CTRL_F);
    first = IExec->EmulateTags(reinterpret_cast<APTR>(one), ET_RegisterD0, 5, TAG_DONE);
    Put(two, {kMoveq77D0, kRts});
    jit->JITAddSegment(two, kSegmentBytes, 0);
    second = IExec->EmulateTags(reinterpret_cast<APTR>(one), ET_RegisterD0, 5, TAG_DONE);
    return 0;
}

} // namespace removal

TEST_F(Emul68kJit, ASegmentRemovedUnderARunLeavesItsCallersToTheDispatcher) {
    using namespace removal;
    jit = jit_;
    TrapCell68k cell{TRAPINST_68K, TRAPTYPE_NORESULT, reinterpret_cast<APTR>(&Midway)};
    // Apart, since a segment's range takes in its end address.
    std::vector<UWORD> memory(3 * kSegmentBytes / 2);
    one = reinterpret_cast<ULONG>(memory.data());
    two = one + 2 * kSegmentBytes;
    const ULONG cellAt = reinterpret_cast<ULONG>(&cell);
    // one: nop; jmp two   one+8: nop; jmp cell        two: nop; jmp one+8
    Put(one, {kNop, kJmpAbsL, High(two), Low(two), kNop, kJmpAbsL, High(cellAt), Low(cellAt)});
    Put(two, {kNop, kJmpAbsL, High(one + 8), Low(one + 8)});
    jit->JITAddSegment(one, kSegmentBytes, 0);
    jit->JITAddSegment(two, kSegmentBytes, 0);
    calls = first = second = 0;
    const unsigned long alerts = tavro::AlertCount();
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker runner(group, "68k runner", 5);
        runner.Run([] {
            IExec->EmulateTags(reinterpret_cast<APTR>(one), TAG_DONE);
            IExec->EmulateTags(reinterpret_cast<APTR>(one), TAG_DONE);
        });
        ASSERT_FALSE(runner.Idle()) << "the run waits in the native call, midway through the first segment";
        ASSERT_EQ(calls, 2u);
        jit->JITRemSegment(two, 0);
        IExec->Signal(runner.task(), SIGBREAKF_CTRL_F);
        EXPECT_TRUE(runner.Idle());
    }
    EXPECT_EQ(calls, 2u) << "old code of the removed segment ran and called back";
    EXPECT_EQ(tavro::AlertCount(), alerts + 1);
    EXPECT_EQ(tavro::LastAlert(), AN_Emul68kNoCode);
    char address[16];
    snprintf(address, sizeof address, "%08lx", (unsigned long)two);
    const std::string log = tavro::DebugTake();
    EXPECT_NE(log.find(std::string("68k address ") + address), std::string::npos)
        << "the jump into the removed segment stopped there: " << log;
    EXPECT_EQ(first, ULONG(RETURN_FAIL)) << "stopped there, before new code came";
    EXPECT_EQ(second, 77u) << "the jump reached the new code put in the segment's place";
    jit->JITRemSegment(two, 0);
    jit->JITRemSegment(one, 0);
}

} // namespace
