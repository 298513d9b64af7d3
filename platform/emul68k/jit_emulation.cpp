// The platform's 68k emulation: real 68k instructions run through mirabel.library. The
// library is opened on first need (and before DOS reports a loaded 68k program, so that
// its segment hook registers the hunks); each task gets one translation context. The
// run loop enters the JIT, calls native code for trap cells that 68k code jumps to, and
// ends in an alert with the 68k address (and opcode) wherever the JIT cannot go on; the
// program then ends with RETURN_FAIL and a line on its console saying why.
#include "jit_emulation.h"
#include "fp_constants.h"
#include "../exec/kernel.h"
#include "../dos/dos_private.h"
#include <interfaces/mirabel.h>
#include <dos/dos.h>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" ULONG EnterJITDoor(void (*enter)(), ULONG pc, JITContext *context, ULONG *d, ULONG *a, double *fp,
                              UBYTE *ccr, const double *fpTable, ULONG *out);

namespace tavro {
namespace {

constexpr ULONG kStackBytes = 65536;
constexpr size_t kAbsPageBytes = 4096;

std::atomic<JITIFace *> gJIT{nullptr};
std::once_flag gPrepared;
double gFPConstants[kFPConstantBytes / 8];

// 68k code returns here when it is done: an address in no code segment.
const UWORD kReturnCell[2] = {0x4E71, 0x4E71};

// 68k programs find the kernel's base at address 4, as they always have. The page is
// mapped read-only with the first opening of the JIT, not at boot, so that until then a
// native read through a null pointer still faults.
void MapAbsExecBase() {
    void *page = mmap(nullptr, kAbsPageBytes, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        KernelLog("emul68k: no kernel base at address 4 for 68k programs: %s\n", strerror(errno));
        return;
    }
    uintptr_t slot = 4;
    asm("" : "+r"(slot)); // a plain store to a fixed low address, not a null dereference
    *reinterpret_cast<volatile ULONG *>(slot) = reinterpret_cast<ULONG>(gSysBase);
    mprotect(page, kAbsPageBytes, PROT_READ);
}

JITIFace *OpenJIT() {
    // Opened once for the run (the library never goes); tried again while it is missing.
    // No host lock is held across OpenLibrary: it can hand the processor to another task,
    // and one that then waited on such a lock would keep the processor from us. Tasks
    // that open it together get the one base the kernel makes; the first interface stays.
    if (JITIFace *jit = gJIT.load(std::memory_order_acquire)) return jit;
    std::call_once(gPrepared, [] { // host calls only: nothing here switches tasks
        MapAbsExecBase();
        FillFPConstants(gFPConstants);
    });
    Library *base = gIExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION);
    if (!base) return nullptr;
    auto *mine = reinterpret_cast<JITIFace *>(gIExec->GetInterface(base, "main", 1, nullptr));
    JITIFace *expected = nullptr;
    if (mine && gJIT.compare_exchange_strong(expected, mine, std::memory_order_acq_rel)) return mine;
    if (mine) gIExec->DropInterface(reinterpret_cast<Interface *>(mine));
    gIExec->CloseLibrary(base);
    return expected;
}

// One context per task (tasks are threads) while it runs 68k code: made by the
// outermost call, used again by calls that native code makes from within, and given
// back when the outermost call ends.
struct TaskContext {
    JITContext *context = nullptr;
    int depth = 0;
};
thread_local TaskContext tContext;

struct ContextUse {
    explicit ContextUse(JITIFace *jit) : jit_(jit) {
        if (!tContext.depth++) tContext.context = jit->JITCreateContext();
    }
    ~ContextUse() {
        if (!--tContext.depth) {
            jit_->JITDeleteContext(tContext.context);
            tContext.context = nullptr;
        }
    }
    JITIFace *jit_;
};

ULONG ReadLong(ULONG address) {
    ULONG v;
    memcpy(&v, reinterpret_cast<const void *>(address), 4);
    return v;
}

// Whether [address, address + bytes) can be read: the address came from 68k code and
// may be anything. The kernel (and qemu's user mode, which keeps the whole guest space
// reserved on the host) refuses a write from unreadable memory with EFAULT; each task
// keeps a pipe for that, emptied after every probe.
struct ProbePipe {
    int fd[2] = {-1, -1};
    ProbePipe() {
        if (pipe2(fd, O_NONBLOCK | O_CLOEXEC) != 0) fd[0] = fd[1] = -1;
    }
    ~ProbePipe() {
        if (fd[0] >= 0) close(fd[0]);
        if (fd[1] >= 0) close(fd[1]);
    }
};
thread_local ProbePipe tProbe;

} // namespace

bool Readable68k(ULONG address, ULONG bytes) {
    if (uint64_t(address) + bytes > (uint64_t(1) << 32) || tProbe.fd[1] < 0) return false;
    const ssize_t n = write(tProbe.fd[1], reinterpret_cast<const void *>(uintptr_t(address)), bytes);
    char drain[16];
    while (read(tProbe.fd[0], drain, sizeof drain) > 0) {
    }
    return n == ssize_t(bytes);
}

ULONG FollowJumps68k(ULONG address) {
    for (int hops = 0; hops < 8 && address; hops++) {
        if (!Readable68k(address, 6) || *reinterpret_cast<const UWORD *>(address) != JMPINST_68K) break;
        address = ReadLong(address + 2);
    }
    return address;
}

const TrapCell68k *TrapCellAt(ULONG address) {
    address = FollowJumps68k(address);
    if (!address || !Readable68k(address, sizeof(TrapCell68k)) || ReadLong(address) != TRAPINST_68K) return nullptr;
    return reinterpret_cast<const TrapCell68k *>(address);
}

namespace {

// Ctrl-C that a program leaves pending that long while it loops: it is in a loop it
// will not leave, and is stopped; one that watches for Ctrl-C takes the signal soon.
constexpr auto kBreakGrace = std::chrono::milliseconds(500);

// Exit codes of the 68k's exceptions, besides TRAP and the zero divisor (code 9).
constexpr ULONG kExitOddAddress = 4, kExitBadFrame = 5, kExitBsun = 6, kExitTrapcc = 10, kExitChk = 11;
constexpr ULONG kDivideByZeroVector = 5, kPrivilegeViolationVector = 8, kFirstTrapVector = 32;

// Set when a run of this task's 68k code ended on a fault: the runs it was called from
// (through native code) end too when the native code comes back to them, so the
// program does not go on past its fault. Cleared when the outermost run ends.
thread_local bool tProgramEnded = false;

bool BreakPending() { return gIExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C; }

// What ended the run, for the program's console.
void DescribeStop(char *text, size_t size, ULONG exitCode, ULONG vector, ULONG opcode) {
    switch (exitCode) {
    case JITEXIT_TRAP_CODE:
        if (vector == kDivideByZeroVector) snprintf(text, size, "division by zero");
        else if (vector == kPrivilegeViolationVector) snprintf(text, size, "a privilege violation");
        else if (vector >= kFirstTrapVector && vector < kFirstTrapVector + 16)
            snprintf(text, size, "TRAP #%lu", (unsigned long)(vector - kFirstTrapVector));
        else snprintf(text, size, "exception vector %lu", (unsigned long)vector);
        break;
    case JITEXIT_UNTRANSLATABLE_CODE: snprintf(text, size, "an instruction that cannot be translated (opcode %04lx)", (unsigned long)opcode); break;
    case kExitOddAddress: snprintf(text, size, "address error"); break;
    case kExitBadFrame: snprintf(text, size, "FRESTORE of an unknown frame"); break;
    case kExitBsun: snprintf(text, size, "floating-point branch on an unordered result (BSUN)"); break;
    case kExitTrapcc: snprintf(text, size, "TRAPcc, TRAPV or FTRAPcc"); break;
    case kExitChk: snprintf(text, size, "CHK or CHK2 out of bounds"); break;
    default: snprintf(text, size, "JIT exit code %lu", (unsigned long)exitCode); break;
    }
}

// The run cannot go on: a kernel log line and a recoverable alert, as before, and a line
// on the program's console naming it, its cause and the 68k address it stopped at; the
// program ends with RETURN_FAIL, as a command that faults does.
void Stop(ULONG alert, const char *what, ULONG address, ULONG detail, const char *cause, ULONG stoppedAt) {
    KernelLog("emul68k: %s at 68k address %08lx (%04lx)\n", what, (unsigned long)address, (unsigned long)detail);
    gIExec->Alert(alert);
    tProgramEnded = true;
    char name[128] = "";
    Task *task = gIExec->FindTask(nullptr);
    const bool process = task && task->tc_Node.ln_Type == NT_PROCESS;
    if (!process || !dos::gIDOS || !dos::gIDOS->GetProgramName(name, sizeof name) || !name[0]) {
        snprintf(name, sizeof name, "%s", task && task->tc_Node.ln_Name ? task->tc_Node.ln_Name : "68k code");
    }
    char line[320];
    snprintf(line, sizeof line, "%s: 68k program stopped by %s at 68k address %08lx\n", name, cause,
             (unsigned long)stoppedAt);
    if (!process || !dos::gIDOS) return;
    if (const BPTR out = dos::gIDOS->Output()) dos::gIDOS->FPuts(out, line);
}

} // namespace

bool Prepare68kEmulation() { return OpenJIT() != nullptr; }

ULONG RunThroughJIT(APTR code, Regs68k *regs, ULONG stackPointer) {
    JITIFace *jit = OpenJIT();
    if (!jit) {
        KernelLog("emul68k: cannot run 68k code at %08lx: no 68k emulator (\"%s\" does not open)\n",
                  (unsigned long)reinterpret_cast<ULONG>(code), MIRABELNAME);
        gIExec->Alert(AN_Emul68kMissing);
        return 0;
    }
    ContextUse use(jit);
    if (!tContext.context) {
        KernelLog("emul68k: no translation context for 68k code at %08lx\n", (unsigned long)reinterpret_cast<ULONG>(code));
        gIExec->Alert(AN_Emul68kMissing);
        return 0;
    }
    APTR stack = nullptr;
    if (!stackPointer) {
        if (!(stack = gIExec->AllocVec(kStackBytes, MEMF_PUBLIC))) {
            KernelLog("emul68k: no stack for 68k code at %08lx\n", (unsigned long)reinterpret_cast<ULONG>(code));
            gIExec->Alert(AN_Emul68kMissing);
            return 0;
        }
        stackPointer = reinterpret_cast<ULONG>(stack) + kStackBytes - 16;
    }
    double fp[8] = {};
    UBYTE ccr = 0;
    regs->a[7] = stackPointer - 4;
    const ULONG done = reinterpret_cast<ULONG>(kReturnCell);
    memcpy(reinterpret_cast<void *>(regs->a[7]), &done, 4);
    ULONG pc = reinterpret_cast<ULONG>(code);
    std::chrono::steady_clock::time_point breakSince{};
    bool breakSeen = false;
    bool ended = false;
    char cause[96];
    for (;;) {
        ULONG out[4];
        EnterJITDoor(reinterpret_cast<void (*)()>(jit->JITEnter.fn), pc, tContext.context, regs->d, regs->a, fp, &ccr,
                     gFPConstants, out);
        const ULONG next = out[0], exitCode = out[1], at = out[2];
        if (next == done) break;
        if (next) {
            if (const TrapCell68k *cell = TrapCellAt(next)) {
                // A call into native code: run it, then return as RTS would.
                ULONG result = reinterpret_cast<Trampoline68k>(cell->Function)(regs);
                if (cell->Kind == TRAPTYPE_RESULT) regs->d[0] = result;
                if (tProgramEnded) {
                    ended = true; // 68k code it called faulted, and said so
                    break;
                }
                pc = ReadLong(regs->a[7]);
                regs->a[7] += 4;
                continue;
            }
            snprintf(cause, sizeof cause, "a jump to code it cannot run");
            Stop(AN_Emul68kNoCode, "68k code outside every code segment (or no memory there), or not translatable now",
                 next, exitCode, cause, next);
            ended = true;
            break;
        }
        if (exitCode == JITEXIT_BREATHE_CODE) {
            // A long run of backward branches: a kernel call lets other tasks on, and
            // shows whether Ctrl-C came.
            pc = at;
            if (!BreakPending()) {
                breakSeen = false;
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (!breakSeen) {
                breakSeen = true;
                breakSince = now;
            }
            if (now - breakSince < kBreakGrace) continue;
            gIExec->SetSignal(0, SIGBREAKF_CTRL_C);
            KernelLog("emul68k: 68k code stopped by Ctrl-C at 68k address %08lx\n", (unsigned long)at);
            regs->d[0] = RETURN_FAIL;
            break;
        }
        const ULONG opcode = exitCode == JITEXIT_UNTRANSLATABLE_CODE ? *reinterpret_cast<const UWORD *>(at) : 0;
        DescribeStop(cause, sizeof cause, exitCode, out[3], opcode);
        if (exitCode == JITEXIT_UNTRANSLATABLE_CODE)
            Stop(AN_Emul68kOpcode, "68k instruction that cannot be translated", at, opcode, cause, at);
        else if (exitCode == JITEXIT_TRAP_CODE && out[3] == kPrivilegeViolationVector)
            Stop(AN_Emul68kException, "privileged 68k instruction (vector number in brackets)", at + 2, out[3], cause,
                 at + 2);
        else if (exitCode == JITEXIT_TRAP_CODE)
            Stop(AN_Emul68kException, "68k exception or TRAP (vector number in brackets)", at, out[3], cause, at + 2);
        else
            Stop(AN_Emul68kException, "68k exception (JIT exit code in brackets)", at + 2, exitCode, cause, at + 2);
        ended = true;
        break;
    }
    gIExec->FreeVec(stack);
    if (ended) regs->d[0] = RETURN_FAIL;
    if (tContext.depth == 1) tProgramEnded = false;
    return regs->d[0];
}

} // namespace tavro
