// A program for the containment tests: it ends the way its first argument asks - a write
// through a null pointer, abort(), exit() or _exit() from a helper function, a recursion
// without end, an illegal instruction, a fault inside Forbid, a plain task of its own that
// faults, DeleteTask(NULL) of the process that runs it, a null write while it holds the
// public semaphore "FaultProbe lock" (SEMNULL 0: exclusive, twice; 1: shared; SEMOUTER
// holds it and runs SEMNULL 0 inside itself by RunCommand, then says what it holds) - or recurses DEEP levels of a
// kilobyte each and returns 0, or starts CHURN tasks one after the other, each waited for.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

struct DOSIFace *IDOS = nullptr;

namespace {

volatile int *gNowhere = nullptr;

[[noreturn]] void LeaveWith(int code, bool immediate) {
    if (immediate) _exit(code);
    exit(code);
}

// Each level keeps a kilobyte of its own on the stack.
__attribute__((noinline)) int Deep(int levels) {
    volatile char room[1024];
    room[0] = char(levels);
    room[sizeof room - 1] = char(levels);
    if (levels <= 1) return room[0];
    return Deep(levels - 1) + room[sizeof room - 1] - char(levels);
}

// Deeper than any stack: the limit only keeps the compiler from calling it endless.
__attribute__((noinline)) int Endless(int n) {
    volatile char room[256];
    room[0] = char(n);
    if (n == 0x7FFFFFFF) return room[0];
    return Endless(n + 1) + room[0];
}

// The public semaphore the test put up for the SEM cases, or null.
SignalSemaphore *ProbeLock() {
    IExec->Forbid();
    SignalSemaphore *lock = IExec->FindSemaphore("FaultProbe lock");
    IExec->Permit();
    return lock;
}

ULONG FaultingTask() {
    *gNowhere = 1;
    return 0;
}

volatile ULONG gCount = 0;

ULONG CountingTask() {
    gCount = gCount + 1;
    return 0;
}

LONG FaultProbe(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    if (!dos) return RETURN_FAIL;
    IDOS = dos.get();
    LONG array[2] = {0, 0};
    RDArgs *rda = IDOS->ReadArgs("HOW/A,N/N", array, nullptr);
    if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), "FaultProbe");
        return RETURN_ERROR;
    }
    const std::string word = reinterpret_cast<const char *>(array[0]);
    const char *how = word.c_str();
    auto is = [how](const char *word) { return strcmp(how, word) == 0; };
    const LONG n = array[1] ? *reinterpret_cast<LONG *>(array[1]) : 0;
    IDOS->Printf("FaultProbe %s\n", how);
    IDOS->Flush(IDOS->Output());
    LONG rc = RETURN_OK;
    if (is("NULL")) {
        *gNowhere = 42;
    } else if (is("ABORT")) {
        abort();
    } else if (is("EXIT")) {
        LeaveWith(int(n), false);
    } else if (is("_EXIT")) {
        LeaveWith(int(n), true);
    } else if (is("RECURSE")) {
        rc = Endless(0);
    } else if (is("ILLEGAL")) {
        __asm__ volatile(".long 0");
    } else if (is("FORBIDNULL")) {
        for (LONG i = 0; i < (n > 0 ? n : 1); i++) {
            IExec->Forbid();
            IExec->Disable();
        }
        *gNowhere = 7;
    } else if (is("SEMNULL")) {
        SignalSemaphore *lock = ProbeLock();
        if (!lock) {
            rc = RETURN_FAIL;
        } else {
            if (n == 1) {
                IExec->ObtainSemaphoreShared(lock);
            } else {
                IExec->ObtainSemaphore(lock);
                IExec->ObtainSemaphore(lock);
            }
            *gNowhere = 3;
        }
    } else if (is("SEMOUTER")) {
        SignalSemaphore *lock = ProbeLock();
        BPTR seg = lock ? IDOS->LoadSeg("C:FaultProbe") : 0;
        if (!seg) {
            rc = RETURN_FAIL;
        } else {
            IExec->ObtainSemaphore(lock);
            static char inner[] = "SEMNULL 0\n";
            const LONG innerRc = IDOS->RunCommand(seg, 65536, inner, LONG(sizeof inner - 1));
            IDOS->Printf("FaultProbe inner run answered %ld; held %ld times, by this task: %s\n", innerRc,
                         LONG(lock->ss_NestCount), lock->ss_Owner == IExec->FindTask(nullptr) ? "yes" : "no");
            IExec->ReleaseSemaphore(lock);
            IDOS->UnLoadSeg(seg);
        }
    } else if (is("NEST")) {
        // What one Forbid and Permit, Disable and Enable leave: none of either.
        IExec->Forbid();
        IExec->Permit();
        IExec->Disable();
        IExec->Enable();
        IDOS->Printf("FaultProbe nesting %ld %ld\n", LONG(SysBase->TDNestCnt), LONG(SysBase->IDNestCnt));
    } else if (is("DEEP")) {
        rc = Deep(int(n)) == int(char(1)) ? RETURN_OK : RETURN_ERROR;
    } else if (is("TASK")) {
        // A plain task that faults; this program waits until it has gone and ends well.
        Task *t = IExec->CreateTask("FaultProbe task", 0, reinterpret_cast<APTR>(FaultingTask), 16384, nullptr);
        if (!t) rc = RETURN_FAIL;
        for (int i = 0; t && i < 500 && IExec->FindTask("FaultProbe task"); i++) IDOS->Delay(1);
        if (IExec->FindTask("FaultProbe task")) rc = RETURN_ERROR;
    } else if (is("ENDTASK")) {
        // Its own task (the process that runs it) ends here, in the middle of the program,
        // having said where its stack is.
        volatile char here = 0;
        IDOS->Printf("FaultProbe stack at %lx\n", reinterpret_cast<unsigned long>(&here));
        IDOS->Flush(IDOS->Output());
        IExec->DeleteTask(nullptr);
        rc = RETURN_ERROR;
    } else if (is("CHURN")) {
        // Tasks started and ended one after the other, each waited for with Delay.
        for (LONG i = 0; i < n && rc == RETURN_OK; i++) {
            const ULONG before = gCount;
            if (!IExec->CreateTask("FaultProbe churn", 0, reinterpret_cast<APTR>(CountingTask), 4096, nullptr)) rc = RETURN_FAIL;
            while (rc == RETURN_OK && gCount == before) IDOS->Delay(1);
        }
        IDOS->Printf("FaultProbe churned %lu tasks\n", gCount);
    } else {
        rc = RETURN_ERROR;
    }
    IDOS->FreeArgs(rda);
    IDOS->Printf("FaultProbe %s returns\n", how);
    IDOS = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(FaultProbe)
