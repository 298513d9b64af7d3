// A program for the scheduler's stress test. TaskChurn MODE repeats one kind of work for
// SECONDS of real time (or COUNT rounds, whichever ends first), then says how it went on
// its output and in the global variable REPORT names; it fails unless every round went
// as it should and at least MIN rounds were done. Several run at once in one system:
//   PLAIN    a task that counts and returns, polled for with Delay(1) (PRI: its priority)
//   FINAL    the same with a final code, which must hear the task's result
//   NESTED   a task that ends itself by DeleteTask(NULL) from inside nested calls; none
//            of the frames it leaves may run again
//   DELETE   tasks deleted by their creator before they ran, while they wait, while they
//            are ready and while they sleep in Delay
//   PROC     processes (NP_Entry) that return (NP_NotifyOnDeath, NP_Synchronous), end
//            themselves by DeleteTask(NULL), or are deleted while they wait
//   HOLD     a task whose record is held, read after its end and released
//   PINGPONG two tasks that signal each other
//   COMPUTE  arithmetic with a kernel call now and then, and a pause now and then
//   FILES    a file written, read back, compared and deleted
//   DRAW     a screen and a window, drawn into and closed again
// TaskChurn AWAIT NAMES... waits for the reports of those names (at most SECONDS), prints
// them and fails unless each says "ok".
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <dos/dostags.h>
#include <dos/var.h>
#include <cstdio>
#include <cstring>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace {

volatile ULONG gCount = 0;     // entries of tasks and processes that ran
volatile ULONG gFinals = 0;    // final codes that ran
volatile ULONG gFinalBad = 0;  // final codes that heard a wrong result
volatile ULONG gUnwound = 0;   // frames that ran again after their task had ended
volatile ULONG gPong = 0;

// Real time since start, in ticks.
LONG TicksSince(const DateStamp &start) {
    DateStamp now;
    IDOS->DateStamp(&now);
    return (now.ds_Days - start.ds_Days) * 24 * 60 * 60 * 50 + (now.ds_Minute - start.ds_Minute) * 60 * 50 +
           (now.ds_Tick - start.ds_Tick);
}

// Waits until the count moves from before; false after ten seconds without it.
bool AwaitCount(volatile ULONG &count, ULONG before) {
    for (int i = 0; count == before; i++) {
        if (i > 500) return false;
        IDOS->Delay(1);
    }
    return true;
}

// --- what the tasks run ---

ULONG Counting() {
    gCount = gCount + 1;
    return 0;
}

ULONG ReturnsParam(ULONG value) {
    gCount = gCount + 1;
    return value;
}

volatile ULONG gExpectedFinal = 0;
void Final(ULONG result) {
    if (result != gExpectedFinal) gFinalBad = gFinalBad + 1;
    gFinals = gFinals + 1;
}

struct Frame {
    ~Frame() { gUnwound = gUnwound + 1; }
};

__attribute__((noinline)) void EndFrom(int depth) {
    Frame f;
    if (depth == 0) {
        gCount = gCount + 1;
        IExec->DeleteTask(nullptr);
        return;
    }
    EndFrom(depth - 1);
}

ULONG EndsItself() {
    EndFrom(3);
    return 0;
}

ULONG WaitsForever() {
    Frame f;
    gCount = gCount + 1;
    IExec->Wait(SIGBREAKF_CTRL_F);
    return 0;
}

ULONG SleepsLong() {
    gCount = gCount + 1;
    IDOS->Delay(5);
    return 0;
}

ULONG Busy() {
    gCount = gCount + 1;
    for (;;) IExec->SetSignal(0, 0);
    return 0;
}

LONG ProcReturns(STRPTR, LONG, ExecBase *) {
    gCount = gCount + 1;
    return 0;
}

LONG ProcEndsItself(STRPTR, LONG, ExecBase *) {
    gCount = gCount + 1;
    IExec->DeleteTask(nullptr);
    return 0;
}

LONG ProcWaits(STRPTR, LONG, ExecBase *) {
    gCount = gCount + 1;
    IExec->Wait(SIGBREAKF_CTRL_F);
    return 0;
}

Task *gPinger = nullptr;
ULONG Ponger() {
    for (;;) {
        ULONG got = IExec->Wait(SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F);
        if (got & SIGBREAKF_CTRL_F) break;
        gPong = gPong + 1;
        IExec->Signal(gPinger, SIGBREAKF_CTRL_E);
    }
    IExec->Signal(gPinger, SIGBREAKF_CTRL_F);
    return 0;
}

// --- the modes: each round one task's life, or one piece of other work ---

struct Work {
    LONG count, seconds, pri;
    DateStamp start;
    LONG rounds = 0;
    bool more() const { return rounds < count && TicksSince(start) < seconds * 50; }
};

std::string Plain(Work &w) {
    for (; w.more(); w.rounds++) {
        const ULONG before = gCount;
        if (!IExec->CreateTask("TaskChurn plain", w.pri, reinterpret_cast<APTR>(Counting), 4096, nullptr))
            return "CreateTask failed";
        if (!AwaitCount(gCount, before)) return "the task never ran";
    }
    return gCount == ULONG(w.rounds) ? "ok" : "counted " + std::to_string(gCount);
}

std::string FinalCode(Work &w) {
    for (; w.more(); w.rounds++) {
        const ULONG before = gFinals;
        gExpectedFinal = ULONG(w.rounds) * 3 + 1;
        if (!IExec->CreateTaskTags("TaskChurn final", w.pri, reinterpret_cast<APTR>(ReturnsParam), 4096, AT_Param1,
                                   gExpectedFinal, AT_FinalCode, reinterpret_cast<ULONG>(Final), TAG_END))
            return "CreateTask failed";
        if (!AwaitCount(gFinals, before)) return "a final code never ran";
    }
    return gFinalBad ? "a final code heard a wrong result" : "ok";
}

std::string Nested(Work &w) {
    for (; w.more(); w.rounds++) {
        const ULONG before = gCount;
        if (!IExec->CreateTask("TaskChurn nested", w.pri, reinterpret_cast<APTR>(EndsItself), 8192, nullptr))
            return "CreateTask failed";
        if (!AwaitCount(gCount, before)) return "the task never ran";
    }
    return "ok";
}

std::string Delete(Work &w) {
    for (; w.more(); w.rounds++) {
        const int how = int(w.rounds % 4);
        APTR entry = how == 2   ? reinterpret_cast<APTR>(Busy)
                     : how == 3 ? reinterpret_cast<APTR>(SleepsLong)
                                : reinterpret_cast<APTR>(WaitsForever);
        Task *t = IExec->CreateTask("TaskChurn deleted", w.pri, entry, 4096, nullptr);
        if (!t) return "CreateTask failed";
        bool ran = true;
        if (how != 0) {
            const ULONG before = gCount;
            IDOS->Delay(1);
            ran = AwaitCount(gCount, before);
        }
        // The busy one is ready when its creator gets back; the others wait.
        IExec->DeleteTask(t);
        if (!ran) return "the task never ran";
    }
    return "ok";
}

std::string Proc(Work &w) {
    for (; w.more(); w.rounds++) {
        const ULONG before = gCount;
        const int how = int(w.rounds % 4);
        auto entry = how == 2 ? ProcEndsItself : how == 3 ? ProcWaits : ProcReturns;
        IExec->SetSignal(0, SIGF_CHILD);
        // Held before it can end, so that its state can be read after (a synchronous one
        // has ended when CreateNewProc returns).
        IExec->Forbid();
        Process *pr = IDOS->CreateNewProcTags(NP_Entry, reinterpret_cast<ULONG>(entry), NP_Name,
                                              reinterpret_cast<ULONG>("TaskChurn process"), NP_Priority, w.pri,
                                              how == 1 ? NP_Synchronous : NP_NotifyOnDeath, TRUE, TAG_END);
        Task *held = pr && how != 1 ? &pr->pr_Task : nullptr;
        tavro::HoldTask(held);
        IExec->Permit();
        if (!pr) return "CreateNewProc failed";
        if (how == 3) {
            if (!AwaitCount(gCount, before)) return "the process never ran";
            IExec->DeleteTask(held);
        }
        // Whichever way it ends, its creator hears of it.
        bool heard = how == 1;
        for (int polls = 0; !heard && polls < 500; polls++) {
            heard = IExec->SetSignal(0, SIGF_CHILD) & SIGF_CHILD;
            if (!heard) IDOS->Delay(1);
        }
        const bool ended = !held || held->tc_State == TS_REMOVED;
        tavro::ReleaseTask(held);
        if (!heard || !ended) return "the creator did not hear of the process's end";
        if (gCount == before) return "the process ended without running";
    }
    return "ok";
}

std::string Hold(Work &w) {
    for (; w.more(); w.rounds++) {
        const ULONG before = gCount;
        IExec->Forbid();
        Task *t = IExec->CreateTask("TaskChurn held", w.pri, reinterpret_cast<APTR>(Counting), 4096, nullptr);
        tavro::HoldTask(t);
        IExec->Permit();
        if (!t) return "CreateTask failed";
        for (int polls = 0; t->tc_State != TS_REMOVED && polls < 500; polls++) IDOS->Delay(1);
        const bool ended = t->tc_State == TS_REMOVED;
        tavro::ReleaseTask(t);
        if (!ended || gCount == before) return "the held task did not end";
    }
    return "ok";
}

std::string PingPong(Work &w) {
    gPinger = IExec->FindTask(nullptr);
    IExec->SetSignal(0, SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F);
    Task *partner = IExec->CreateTask("TaskChurn ponger", w.pri, reinterpret_cast<APTR>(Ponger), 4096, nullptr);
    if (!partner) return "CreateTask failed";
    for (; w.more(); w.rounds++) {
        IExec->Signal(partner, SIGBREAKF_CTRL_E);
        IExec->Wait(SIGBREAKF_CTRL_E);
    }
    IExec->Signal(partner, SIGBREAKF_CTRL_F);
    IExec->Wait(SIGBREAKF_CTRL_F);
    return gPong == ULONG(w.rounds) ? "ok" : "pongs " + std::to_string(gPong);
}

std::string Compute(Work &w) {
    ULONG a = 1, b = 0;
    for (; w.more(); w.rounds++) {
        for (int k = 0; k < 20000; k++) {
            a = a * 1664525u + 1013904223u;
            b += a >> 16;
        }
        IExec->SetSignal(0, 0);
        // A pause now and then, so that tasks below this one get on too.
        if (w.rounds % 50 == 49) IDOS->Delay(1);
    }
    return b || !w.rounds ? "ok" : "no result";
}

std::string Files(Work &w) {
    char name[48];
    snprintf(name, sizeof name, "T:TaskChurn.%lx", reinterpret_cast<unsigned long>(IExec->FindTask(nullptr)));
    static UBYTE out[16384], in[16384];
    for (; w.more(); w.rounds++) {
        for (size_t k = 0; k < sizeof out; k++) out[k] = UBYTE(k * 7 + ULONG(w.rounds));
        BPTR f = IDOS->Open(name, MODE_NEWFILE);
        if (!f) return "cannot write the file";
        const LONG wrote = IDOS->Write(f, out, sizeof out);
        IDOS->Close(f);
        f = IDOS->Open(name, MODE_OLDFILE);
        if (!f) return "cannot read the file";
        const LONG read = IDOS->Read(f, in, sizeof in);
        IDOS->Close(f);
        if (wrote != LONG(sizeof out) || read != LONG(sizeof in) || memcmp(in, out, sizeof in) != 0)
            return "the file came back different";
        IDOS->DeleteFile(name);
    }
    return "ok";
}

std::string Draw(Work &w) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 54);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 54);
    if (!gfx || !intuition) return "no graphics";
    for (; w.more(); w.rounds++) {
        Screen *screen = intuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, TAG_END);
        if (!screen) return "no screen";
        Window *win = intuition->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 10, WA_Top, 10, WA_Width,
                                                200, WA_Height, 120, WA_Title, "TaskChurn", TAG_END);
        if (!win) {
            intuition->CloseScreen(screen);
            return "no window";
        }
        for (WORD pen = 0; pen < 8; pen++) {
            gfx->SetAPen(win->RPort, pen);
            gfx->FillRastRect(win->RPort, WORD(20 + pen * 10), 20, WORD(60 + pen * 10), 80);
        }
        intuition->CloseWindow(win);
        intuition->CloseScreen(screen);
    }
    return "ok";
}

std::string Await(char **names, LONG seconds) {
    DateStamp start;
    IDOS->DateStamp(&start);
    std::string result = "ok";
    for (char **n = names; n && *n; n++) {
        char value[160] = "";
        while (IDOS->GetVar(*n, value, sizeof value, GVF_GLOBAL_ONLY) < 0) {
            if (TicksSince(start) > seconds * 50) {
                snprintf(value, sizeof value, "no report");
                break;
            }
            IDOS->Delay(5);
        }
        IDOS->Printf("%s: %s\n", *n, value);
        if (strncmp(value, "ok ", 3) != 0) result = "failed";
    }
    // Every task of the churn has ended by now (the last ones may still be on their way
    // out of their entries).
    static const char *const tasks[] = {"TaskChurn plain",   "TaskChurn final",   "TaskChurn nested",
                                        "TaskChurn deleted", "TaskChurn process", "TaskChurn held",
                                        "TaskChurn ponger"};
    for (const char *name : tasks) {
        for (int polls = 0; IExec->FindTask(name) && polls < 100; polls++) IDOS->Delay(1);
        if (IExec->FindTask(name)) {
            IDOS->Printf("a task \"%s\" is still there\n", name);
            result = "failed";
        }
    }
    return result;
}

LONG TaskChurn(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    if (!dos) return RETURN_FAIL;
    IDOS = dos.get();
    LONG array[7] = {};
    RDArgs *rda = IDOS->ReadArgs("MODE/A,COUNT/K/N,SECONDS/K/N,PRI/K/N,MIN/K/N,REPORT/K,NAMES/M", array, nullptr);
    if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), "TaskChurn");
        return RETURN_ERROR;
    }
    auto number = [&](int k, LONG fallback) { return array[k] ? *reinterpret_cast<LONG *>(array[k]) : fallback; };
    const std::string mode = reinterpret_cast<const char *>(array[0]);
    Work w{number(1, 0x7FFFFFFF), number(2, 0x7FFFFFFF / 50), number(3, 0), {}};
    const LONG least = number(4, 0);
    IDOS->DateStamp(&w.start);
    struct Mode {
        const char *name;
        std::string (*run)(Work &);
    };
    static const Mode modes[] = {{"PLAIN", Plain}, {"FINAL", FinalCode}, {"NESTED", Nested},     {"DELETE", Delete},
                                 {"PROC", Proc},   {"HOLD", Hold},       {"PINGPONG", PingPong}, {"COMPUTE", Compute},
                                 {"FILES", Files}, {"DRAW", Draw}};
    std::string result = "unknown mode";
    if (mode == "AWAIT") result = Await(reinterpret_cast<char **>(array[6]), w.seconds);
    for (const Mode &m : modes)
        if (mode == m.name) result = m.run(w);
    if (result == "ok" && gUnwound) result = "frames of ended tasks ran again";
    if (result == "ok" && w.rounds < least) result = "too few rounds";
    char line[200];
    snprintf(line, sizeof line, "%s %s: %ld rounds, %lu task entries in %ld ticks", result.c_str(), mode.c_str(),
             static_cast<long>(w.rounds), static_cast<unsigned long>(gCount), static_cast<long>(TicksSince(w.start)));
    IDOS->Printf("TaskChurn %s\n", line);
    if (const char *report = reinterpret_cast<const char *>(array[5])) IDOS->SetVar(report, line, -1, GVF_GLOBAL_ONLY);
    IDOS->FreeArgs(rda);
    IDOS = nullptr;
    return result == "ok" ? RETURN_OK : RETURN_FAIL;
}

} // namespace

TAVRO_PROGRAM(TaskChurn)
