// Fault containment: each thread that runs tasks' code keeps a chain of recovery points,
// one per contained run (a command, a process's entry, a task). A fatal signal is taken on
// the thread's alternate stack (its own may be the one that overflowed), and the handler
// jumps back to the innermost recovery point, which ends that run only. exit() from a
// program's code (the C streams archive every module links routes it here) ends the run
// the same way, with its code.
//
// What cannot be contained: a fault while the thread holds the scheduler's lock, runs
// interrupt work or sits in a blocking host call without the processor (the kernel's
// state is half changed, or the thread is not the one the processor belongs to), and a
// fault on a thread that runs no task (a device model's). Those end the system as before,
// with a line on the host's error output.
#include "containment.h"
#include "../kernel.h"
#include "../memory/arena.h"
#include "semaphore_private.h"
#include <interfaces/dos.h>
#include <tavro/program.h>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace tavro {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// The barred region below a fresh stack: larger than any one frame of ours, so a frame
// that overflows lands in it rather than in whatever lies below.
constexpr size_t kGuardBytes = 256 * 1024;
constexpr size_t kAltStackBytes = 64 * 1024;
// A command gets twice the platform's figure of host stack, and never less than this: the
// toolkit's programs lay out and draw deep object trees on it.
constexpr size_t kLeastCommandStack = 1024 * 1024;
// More than this is not a stack anyone means (and would crowd the address space).
constexpr uint64_t kMostCommandStack = 512ull * 1024 * 1024;

// A fresh stack: [guard | usable], the guard barred.
struct FreshStack {
    char *map = nullptr;
    size_t mapped = 0;
    uintptr_t Low() const { return reinterpret_cast<uintptr_t>(map) + kGuardBytes; }
    uintptr_t High() const { return reinterpret_cast<uintptr_t>(map) + mapped; }
};

struct Recovery {
    sigjmp_buf jump;
    Recovery *outer = nullptr;
    ContainedEnd *end = nullptr;
    uintptr_t stackLow = 0, guardLow = 0; // a fresh stack's usable bottom and its guard
    FreshStack stack;                     // the run's fresh stack, if it has one
};

thread_local Recovery *tRecovery = nullptr;
// The thread's own stack: its usable bottom and the guard below it.
thread_local uintptr_t tStackLow = 0, tGuardLow = 0;
thread_local void *tAltStack = nullptr;
// Fresh stacks of runs the thread left for good (its task ended inside them), given back
// once the thread is off them.
thread_local std::vector<FreshStack> tLeftStacks;

// Whether the calling thread holds the scheduler's lock (the C library records a mutex's
// owner thread, which is all a signal handler can safely ask).
bool HoldsSchedulerLock() {
    return gSchedLock.native_handle()->__data.__owner == int(syscall(SYS_gettid));
}

// Whether the thread is in a state the fault can be cut out of: a running task's own
// code, outside the kernel's lock and interrupt work.
bool Containable() {
    if (!tRecovery || HoldsSchedulerLock() || InInterrupt()) return false;
    Task *self = gIExec ? gIExec->FindTask(nullptr) : nullptr;
    if (!self || gSysBase->ThisTask != self) return false;
    return !PrivateOf(self)->inHostCall;
}

bool InGuard(uintptr_t a, uintptr_t guardLow, uintptr_t stackLow) {
    return stackLow && a >= guardLow && a < stackLow;
}

const char *SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteAll(int fd, const char *text, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, text, n);
        if (w <= 0) return;
        text += w;
        n -= size_t(w);
    }
}

void OnFatalSignal(int sig, siginfo_t *info, void *context) {
    uintptr_t pc = 0;
#if defined(__powerpc__) && !defined(__powerpc64__)
    if (context) {
        auto *uc = static_cast<ucontext_t *>(context);
        if (uc->uc_mcontext.uc_regs) pc = uc->uc_mcontext.uc_regs->gregs[32]; // NIP
    }
#else
    (void)context;
#endif
    const uintptr_t address = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
    if (!Containable()) {
        // As the host would have it: say what happened, then die of the signal.
        char line[160];
        int n = snprintf(line, sizeof line, "tavro: %s at 0x%08lx (code at 0x%08lx) outside any task's own code; the system ends\n",
                         SignalName(sig), static_cast<unsigned long>(address), static_cast<unsigned long>(pc));
        if (n > 0) WriteAll(2, line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
        signal(sig, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(sig);
        return;
    }
    Recovery *r = tRecovery;
    ContainedEnd *e = r->end;
    e->kind = ContainedEnd::kFaulted;
    e->signal = sig;
    e->address = address;
    e->pc = pc;
    e->stackOverflow = (sig == SIGSEGV || sig == SIGBUS) &&
                       (InGuard(address, r->guardLow, r->stackLow) || InGuard(address, tGuardLow, tStackLow));
    siglongjmp(r->jump, 1);
}

// Command stacks come from address space of their own, taken below the line while the host
// still has room there and reused: the host does not hand back freed holes soon, so in a
// long run fresh mappings would land above 0x80000000.
std::mutex gStackLock;
MappedArena &StackArena() {
    static MappedArena arena("command stack", 64 * 1024 * 1024, true, PROT_NONE);
    return arena;
}

// Each task's thread takes its alternate signal stack from here and gives it back when it
// ends, for the same reason.
MappedArena &AltStackArena() {
    static MappedArena arena("signal stack", 16 * 1024 * 1024, true, PROT_READ | PROT_WRITE);
    return arena;
}

bool MapStack(size_t bytes, FreshStack *s) {
    const size_t page = 4096;
    bytes = (bytes + page - 1) / page * page;
    const size_t total = bytes + kGuardBytes;
    uintptr_t at;
    {
        std::lock_guard<std::mutex> g(gStackLock);
        at = StackArena().Take(ULONG(total), ULONG(page));
    }
    if (!at) return false;
    if (mprotect(reinterpret_cast<char *>(at) + kGuardBytes, bytes, PROT_READ | PROT_WRITE) != 0) {
        std::lock_guard<std::mutex> g(gStackLock);
        StackArena().Give(at, ULONG(total));
        return false;
    }
    s->map = reinterpret_cast<char *>(at);
    s->mapped = total;
    return true;
}

// Its pages go back to the host and the range is barred again for the next run.
void UnmapStack(const FreshStack &s) {
    mmap(s.map, s.mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    std::lock_guard<std::mutex> g(gStackLock);
    StackArena().Give(reinterpret_cast<uintptr_t>(s.map), ULONG(s.mapped));
}

struct Launch {
    void (*body)(void *);
    void *data;
};
thread_local Launch *tLaunch = nullptr;

void RunLaunch() {
    Launch *l = tLaunch;
    l->body(l->data);
    // Returning ends the context; uc_link takes the thread back to the caller's stack.
}

} // namespace

size_t CommandStackBytes(ULONG asked) {
    const uint64_t twice = uint64_t(asked) * 2;
    if (twice > kMostCommandStack) return 0;
    return twice < kLeastCommandStack ? kLeastCommandStack : size_t(twice);
}

bool RunContained(void (*body)(void *), void *data, size_t stackBytes, ContainedEnd *end) {
    *end = ContainedEnd();
    FreshStack stack;
    if (stackBytes && !MapStack(stackBytes, &stack)) return false;
    Task *self = gIExec->FindTask(nullptr);
    const NestingState nesting = SaveNesting();
    const size_t holds = SemaphoreHoldMark();
    APTR spLower = self ? self->tc_SPLower : nullptr, spUpper = self ? self->tc_SPUpper : nullptr;
    // Volatile: read again after a jump back, whatever the compiler kept in registers. On
    // the stack, so that a task that ends inside the run leaves nothing behind.
    Recovery recovery;
    Recovery *volatile r = &recovery;
    r->outer = tRecovery;
    r->end = end;
    if (stackBytes) {
        r->stackLow = stack.Low();
        r->guardLow = reinterpret_cast<uintptr_t>(stack.map);
        r->stack = stack;
    }
    ucontext_t back, run;
    Launch launch{body, data};
    Launch *outerLaunch = tLaunch;
    if (sigsetjmp(r->jump, 1) == 0) {
        tRecovery = r;
        if (!stackBytes) {
            body(data);
        } else {
            getcontext(&run);
            run.uc_stack.ss_sp = reinterpret_cast<void *>(stack.Low());
            run.uc_stack.ss_size = stack.High() - stack.Low();
            run.uc_link = &back;
            makecontext(&run, RunLaunch, 0);
            if (self) {
                self->tc_SPLower = reinterpret_cast<APTR>(stack.Low());
                self->tc_SPUpper = reinterpret_cast<APTR>(stack.High());
            }
            tLaunch = &launch;
            swapcontext(&back, &run);
        }
    } else if (self && gSysBase->ThisTask == self) {
        // The run was cut short: what it left of Forbid and Disable goes with it, and so
        // do the semaphores it held, which others may be waiting for.
        RestoreNesting(nesting);
        ReleaseSemaphoresSince(holds);
    }
    tRecovery = r->outer;
    tLaunch = outerLaunch;
    if (self) {
        self->tc_SPLower = spLower;
        self->tc_SPUpper = spUpper;
    }
    if (stack.map) UnmapStack(stack);
    return true;
}

std::string DescribeFault(const ContainedEnd &e) {
    const char *what = e.stackOverflow            ? "stack overflow"
                       : e.signal == SIGSEGV      ? "invalid memory access"
                       : e.signal == SIGBUS       ? "bus error"
                       : e.signal == SIGILL       ? "illegal instruction"
                       : e.signal == SIGFPE       ? "arithmetic exception"
                       : e.signal == SIGABRT      ? "abort"
                                                  : "fault";
    char text[160];
    snprintf(text, sizeof text, "%s (%s at 0x%08lx, code at 0x%08lx)", what, SignalName(e.signal),
             static_cast<unsigned long>(e.address), static_cast<unsigned long>(e.pc));
    return text;
}

void ReportFault(const ContainedEnd &e, const std::string &who, BPTR console) {
    const std::string line = who + ": software failure: " + DescribeFault(e) + "; it was ended\n";
    KernelLog("%s", line.c_str());
    if (console && gSysBase) {
        Library *dos = gIExec->OpenLibrary("dos.library", 0);
        auto *idos = dos ? reinterpret_cast<DOSIFace *>(gIExec->GetInterface(dos, "main", 1, nullptr)) : nullptr;
        if (idos) {
            idos->Flush(console);
            idos->Write(console, line.data(), LONG(line.size()));
            gIExec->DropInterface(reinterpret_cast<Interface *>(idos));
        }
        if (dos) gIExec->CloseLibrary(dos);
    }
}

void InstallFaultHandlers() {
    {
        std::lock_guard<std::mutex> g(gStackLock);
        StackArena().Reserve();
        AltStackArena().Reserve();
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
}

void PrepareThreadForFaults() {
    if (!tAltStack) {
        uintptr_t m;
        {
            std::lock_guard<std::mutex> g(gStackLock);
            m = AltStackArena().Take(ULONG(kAltStackBytes), 16);
        }
        if (m) {
            stack_t ss;
            ss.ss_sp = reinterpret_cast<void *>(m);
            ss.ss_size = kAltStackBytes;
            ss.ss_flags = 0;
            if (sigaltstack(&ss, nullptr) == 0) {
                tAltStack = ss.ss_sp;
            } else {
                std::lock_guard<std::mutex> g(gStackLock);
                AltStackArena().Give(m, ULONG(kAltStackBytes));
            }
        }
    }
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *lo = nullptr;
        size_t size = 0, guard = 0;
        pthread_attr_getstack(&attr, &lo, &size);
        pthread_attr_getguardsize(&attr, &guard);
        tStackLow = reinterpret_cast<uintptr_t>(lo);
        // The main thread's stack grows on demand: count the page below it as its guard.
        tGuardLow = tStackLow - (guard ? guard : 4096);
        pthread_attr_destroy(&attr);
    }
}

void LeaveContainedRuns() {
    for (Recovery *r = tRecovery; r; r = r->outer)
        if (r->stack.map) tLeftStacks.push_back(r->stack);
    tRecovery = nullptr;
    tLaunch = nullptr;
}

void ReleaseThreadFaultStack() {
    for (const FreshStack &s : tLeftStacks) UnmapStack(s);
    tLeftStacks.clear();
    if (!tAltStack) return;
    stack_t ss;
    memset(&ss, 0, sizeof ss);
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    std::lock_guard<std::mutex> g(gStackLock);
    AltStackArena().Give(reinterpret_cast<uintptr_t>(tAltStack), ULONG(kAltStackBytes));
    tAltStack = nullptr;
}

} // namespace tavro

// exit() and _exit() of a module's or program's own code come here (the C streams archive
// defines them): inside a contained run they end that run with the code; elsewhere they
// are the host's.
extern "C" TAVRO_EXPORT void tavro_EndProgram(int code, int immediate) {
    using namespace tavro;
    if (Containable()) {
        Recovery *r = tRecovery;
        r->end->kind = ContainedEnd::kExited;
        r->end->exitCode = code;
        siglongjmp(r->jump, 2);
    }
    using ExitFn = void (*)(int);
    auto host = reinterpret_cast<ExitFn>(dlsym(RTLD_DEFAULT, immediate ? "_exit" : "exit"));
    if (host) host(code);
    _exit(code);
}
