// Processes: CreateNewProc on the kernel's tasks, what a process owns and gives back when
// it ends, the shell's context of a process, Delay and the break signals.
#include "process_private.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include "../../timer/clock.h"
#include <tavro/host.h>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavro::dos {
namespace {

// A native process entry: the argument line, its length and the kernel base.
typedef LONG (*ProcessEntry)(STRPTR args, LONG length, struct ExecBase *sysBase);
typedef LONG (*ExitHook)(LONG result, LONG data);

constexpr ULONG kExtraMagic = 0x50524F43; // "PROC"
constexpr ULONG kDefaultStack = 4096;

// What dos keeps for a process it made (TaskPrivate::extension).
struct ProcessExtra {
    ULONG magic = kExtraMagic;
    APTR entry = nullptr;       // NP_Entry
    BPTR segList = 0;           // NP_Seglist
    STRPTR argCopy = nullptr;   // our copy of NP_Arguments
    LONG cliNumber = 0;
    bool notifyOnDeath = false;
    bool child = false;         // NP_Child: ends before its creator does
    Task *creator = nullptr;
    ULONG creatorID = 0;
    Task *waiter = nullptr;     // NP_Synchronous
    BYTE waiterSignal = -1;
    bool ready = false;         // the creator has finished the record: the entry may run
    ProcessReport *report = nullptr; // filled in when the process ends
};

ProcessExtra *ExtraOf(Process *pr) {
    if (!pr) return nullptr;
    auto *x = static_cast<ProcessExtra *>(PrivateOf(&pr->pr_Task)->extension);
    return x && x->magic == kExtraMagic ? x : nullptr;
}

// The processes dos made, for the CLI numbers, creators and children. Never held across
// a kernel call.
std::mutex gListLock;
std::vector<Process *> gProcesses;
std::vector<LONG> gCliNumbers; // in use

// ---- the shell's context ----------------------------------------------------------

PathNode *PathNodeOf(BPTR b) { return static_cast<PathNode *>(BADDR(b)); }

// A copy of a command path, each directory locked again.
BPTR CopyPath(BPTR path) {
    BPTR head = 0;
    PathNode *last = nullptr;
    for (PathNode *n = PathNodeOf(path); n; n = PathNodeOf(n->pn_Next)) {
        auto *copy = static_cast<PathNode *>(gIExec->AllocVec(sizeof(PathNode), MEMF_CLEAR));
        if (!copy) break;
        copy->pn_Lock = gIDOS->DupLock(n->pn_Lock);
        if (last) last->pn_Next = MKBADDR(copy);
        else head = MKBADDR(copy);
        last = copy;
    }
    return head;
}

void FreePath(BPTR path) {
    while (PathNode *n = PathNodeOf(path)) {
        path = n->pn_Next;
        if (n->pn_Lock) gIDOS->UnLock(n->pn_Lock);
        gIExec->FreeVec(n);
    }
}

CommandLineInterface *CliOf(Process *pr) {
    return pr ? static_cast<CommandLineInterface *>(BADDR(pr->pr_CLI)) : nullptr;
}

// The texts of a shell context are length-prefixed with a NUL behind them; the buffers
// AllocDosObject makes hold 255 characters (the prompt 80).
constexpr LONG kCliTextMax = 255;
constexpr LONG kCliPromptMax = 80;

void PutBstr(BSTR b, const char *text, LONG max = kCliTextMax) {
    if (!b) return;
    auto *p = static_cast<UBYTE *>(BADDR(b));
    size_t n = text ? strnlen(text, size_t(max)) : 0;
    p[0] = UBYTE(n);
    if (n) memcpy(p + 1, text, n);
    p[n + 1] = 0;
}

// Copies a length-prefixed text out; false (and an empty buffer) when it does not fit.
LONG GetBstr(BSTR b, STRPTR buffer, LONG size) {
    if (!buffer || size <= 0) return DOSFALSE;
    buffer[0] = 0;
    if (!b) return DOSFALSE;
    const UBYTE *p = static_cast<const UBYTE *>(BADDR(b));
    if (p[0] + 1 > size) {
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    memcpy(buffer, p + 1, p[0]);
    buffer[p[0]] = 0;
    return DOSTRUE;
}

CommandLineInterface *NewCli(Process *parent, const TagItem *tags, Process *pr) {
    auto *cli = static_cast<CommandLineInterface *>(gIDOS->AllocDosObject(DOS_CLI, nullptr));
    if (!cli) return nullptr;
    CommandLineInterface *from = CliOf(parent);
    const TagItem *pathTag = FindTag(NP_Path, tags);
    cli->cli_CommandDir = pathTag ? BPTR(pathTag->ti_Data) : from ? CopyPath(from->cli_CommandDir) : 0;
    if (const TagItem *name = FindTag(NP_CommandName, tags)) PutBstr(cli->cli_CommandName, reinterpret_cast<const char *>(name->ti_Data));
    if (from && from->cli_Prompt) {
        char prompt[kCliTextMax + 1];
        if (GetBstr(from->cli_Prompt, prompt, sizeof prompt)) PutBstr(cli->cli_Prompt, prompt, kCliPromptMax);
    }
    cli->cli_DefaultStack = pr->pr_StackSize / 4;
    cli->cli_StandardInput = cli->cli_CurrentInput = pr->pr_CIS;
    cli->cli_StandardOutput = cli->cli_CurrentOutput = pr->pr_COS;
    cli->cli_Background = DOSTRUE;
    cli->cli_FailLevel = RETURN_ERROR;
    return cli;
}

void FreeCli(CommandLineInterface *cli) {
    if (!cli) return;
    FreePath(cli->cli_CommandDir);
    cli->cli_CommandDir = 0;
    gIDOS->FreeDosObject(DOS_CLI, cli);
}

// ---- running and ending ------------------------------------------------------------

// Asks the process's NP_Child children to stop (Ctrl-C) and waits until they have.
void EndChildren(Process *pr) {
    bool asked = false;
    for (;;) {
        std::vector<Task *> children;
        {
            std::lock_guard<std::mutex> g(gListLock);
            for (Process *p : gProcesses) {
                ProcessExtra *x = ExtraOf(p);
                if (x && x->child && x->creatorID == pr->pr_ProcessID) children.push_back(&p->pr_Task);
            }
        }
        if (children.empty()) return;
        if (!asked) {
            for (Task *t : children) gIExec->Signal(t, SIGBREAKF_CTRL_C);
            asked = true;
        }
        gIExec->Wait(SIGF_CHILD);
    }
}

void Unregister(Process *pr) {
    std::lock_guard<std::mutex> g(gListLock);
    for (size_t i = 0; i < gProcesses.size(); i++)
        if (gProcesses[i] == pr) {
            gProcesses.erase(gProcesses.begin() + long(i));
            break;
        }
}

// The end of a process as others see it, inside Forbid: dos forgets the process, its
// report is filled in, and its creator (when it asked, or when this was its child) and
// its synchronous waiter hear of it.
void TellOfEnd(Process *pr, ProcessExtra *x, LONG result) {
    Unregister(pr);
    if (x->report) {
        x->report->result = result;
        x->report->secondary = pr->pr_Result2;
    }
    Task *held = x->creator;
    Task *creator = (x->notifyOnDeath || x->child) ? x->creator : nullptr;
    Task *waiter = x->waiter;
    ULONG waitMask = waiter ? 1UL << x->waiterSignal : 0;
    gIExec->FreeVec(x->argCopy);
    PrivateOf(&pr->pr_Task)->extension = nullptr;
    x->magic = 0;
    delete x;
    // The creator's record is held, so its state says whether it has ended.
    if (creator && creator->tc_State != TS_REMOVED) gIExec->Signal(creator, SIGF_CHILD);
    if (waiter) gIExec->Signal(waiter, waitMask);
    ReleaseTaskRecord(held);
}

// Gives back what the process owns, in the order a program expects: its exit hook runs
// while everything is still there.
void EndProcess(Process *pr, ProcessExtra *x, LONG result) {
    if (pr->pr_ExitCode) result = reinterpret_cast<ExitHook>(pr->pr_ExitCode)(result, pr->pr_ExitData);
    EndChildren(pr);
    if ((pr->pr_Flags & PRF_CLOSEINPUT) && pr->pr_CIS) gIDOS->Close(pr->pr_CIS);
    if ((pr->pr_Flags & PRF_CLOSEOUTPUT) && pr->pr_COS) gIDOS->Close(pr->pr_COS);
    if ((pr->pr_Flags & PRF_CLOSEERROR) && pr->pr_CES) gIDOS->Close(pr->pr_CES);
    pr->pr_CIS = pr->pr_COS = pr->pr_CES = 0;
    if ((pr->pr_Flags & PRF_FREECURRDIR) && pr->pr_CurrentDir) gIDOS->UnLock(pr->pr_CurrentDir);
    pr->pr_CurrentDir = 0;
    if (pr->pr_HomeDir) gIDOS->UnLock(pr->pr_HomeDir);
    pr->pr_HomeDir = 0;
    if (pr->pr_Flags & PRF_FREECLI) FreeCli(CliOf(pr));
    pr->pr_CLI = 0;
    if (x->cliNumber) ReleaseCliNumber(x->cliNumber);
    x->cliNumber = 0;
    FreeLocalVars(pr);
    gIExec->FreeVec(x->argCopy);
    x->argCopy = nullptr;
    pr->pr_Arguments = nullptr;
    if ((pr->pr_Flags & PRF_FREESEGLIST) && pr->pr_SegList) gIDOS->UnLoadSeg(pr->pr_SegList);
    pr->pr_SegList = 0;
    // The last act, with switching held off: the task has ended before anyone who hears
    // of it runs again (its Forbid ends with it).
    gIExec->Forbid();
    TellOfEnd(pr, x, result);
}

// A process that ended without its entry coming back - deleted by another task, or by
// DeleteTask(NULL) inside its own code: what it owned stays (as for any abrupt end), but
// dos forgets it and whoever waits for its end hears of it. The kernel calls this with
// the processor held, from the ending task or from the one that deleted it.
void ProcessAbandoned(Task *task) {
    auto *pr = reinterpret_cast<Process *>(task);
    ProcessExtra *x = ExtraOf(pr);
    if (!x) return; // a plain task, or a process whose end was told already
    if (x->cliNumber) ReleaseCliNumber(x->cliNumber);
    x->cliNumber = 0;
    gIExec->Forbid();
    TellOfEnd(pr, x, RETURN_FAIL);
    // The deleter goes on; an ending task's Forbid ends with it.
    if (task != gIExec->FindTask(nullptr)) gIExec->Permit();
}

void LaunchProcess(Task *task) {
    auto *pr = reinterpret_cast<Process *>(task);
    ProcessExtra *x = ExtraOf(pr);
    if (!x) return;
    while (!x->ready) gIExec->Wait(SIGF_SINGLE);
    STRPTR args = pr->pr_Arguments ? pr->pr_Arguments : const_cast<STRPTR>("");
    LONG length = LONG(strlen(args));
    LONG result = RETURN_FAIL;
    if (x->entry) {
        // The entry runs contained too: a fault in it ends the process, which gives back
        // what it owns as at any end.
        struct EntryRun {
            APTR entry;
            STRPTR args;
            LONG length;
            LONG result;
        } run{x->entry, args, length, RETURN_FAIL};
        ContainedEnd end;
        RunContained(
            [](void *data) {
                auto *r = static_cast<EntryRun *>(data);
                r->result = reinterpret_cast<ProcessEntry>(r->entry)(r->args, r->length, gSysBase);
            },
            &run, 0, &end);
        result = end.kind == ContainedEnd::kExited ? end.exitCode : run.result;
        if (end.kind == ContainedEnd::kFaulted) {
            ReportProgramFault(end);
            result = RETURN_FAIL;
        }
    } else if (x->segList) {
        // A command runs on a stack of its own size, as one RunCommand starts does.
        bool ran = false;
        const size_t hostStack = CommandStackBytes(ULONG(pr->pr_StackSize));
        result = hostStack ? RunSegmentList(x->segList, args, length, hostStack, &ran) : RETURN_FAIL;
        if (!ran) result = RETURN_FAIL;
    }
    if (CommandLineInterface *cli = CliOf(pr)) cli->cli_ReturnCode = result;
    EndProcess(pr, x, result);
}

// Gives the handle named by tag to the process, or opens NIL: when the tag is absent.
BPTR StreamFor(const TagItem *tags, ULONG tag, LONG mode, bool *opened) {
    *opened = false;
    if (const TagItem *t = FindTag(tag, tags)) return BPTR(t->ti_Data);
    *opened = true;
    return gIDOS->Open("NIL:", mode);
}

Process *NewProcess(const TagItem *tags, ProcessReport *report) {
    Process *parent = CurrentProcess();
    APTR entry = reinterpret_cast<APTR>(GetTag(NP_Entry, 0, tags));
    BPTR segList = BPTR(GetTag(NP_Seglist, 0, tags));
    if (!entry && !segList) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    auto *x = new ProcessExtra();
    x->entry = entry;
    x->segList = entry ? 0 : segList;
    x->notifyOnDeath = GetTag(NP_NotifyOnDeath, FALSE, tags) != 0;
    x->child = GetTag(NP_Child, FALSE, tags) != 0;
    x->creator = gIExec->FindTask(nullptr);
    HoldTaskRecord(x->creator); // read and signalled when the process ends, even after its own end
    x->creatorID = parent ? parent->pr_ProcessID : 0;
    x->report = report;
    if (const char *args = reinterpret_cast<const char *>(GetTag(NP_Arguments, 0, tags))) {
        size_t n = strlen(args);
        x->argCopy = static_cast<STRPTR>(gIExec->AllocVec(ULONG(n + 1), MEMF_CLEAR));
        if (!x->argCopy) {
            ReleaseTaskRecord(x->creator);
            delete x;
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return nullptr;
        }
        memcpy(x->argCopy, args, n + 1);
    }
    bool synchronous = GetTag(NP_Synchronous, FALSE, tags) != 0;
    if (synchronous) {
        x->waiter = x->creator;
        x->waiterSignal = gIExec->AllocSignal(-1);
        if (x->waiterSignal < 0) {
            // Without a signal to wait on the run cannot be waited for; run on its own, the
            // process would report into a record its caller has let go of.
            gIExec->FreeVec(x->argCopy);
            ReleaseTaskRecord(x->creator);
            delete x;
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return nullptr;
        }
        gIExec->SetSignal(0, 1UL << x->waiterSignal);
    }

    // Everything that may wait (opening streams, locking) happens before the task exists.
    // Handles and locks given with NP_Input, NP_Output, NP_Error, NP_CurrentDir and
    // NP_HomeDir belong to the process from then on (closed or unlocked when it ends, as
    // its NP_Close* tags say) - unless the process cannot be made.
    bool openedIn, openedOut;
    BPTR in = StreamFor(tags, NP_Input, MODE_OLDFILE, &openedIn);
    BPTR out = StreamFor(tags, NP_Output, MODE_NEWFILE, &openedOut);
    const TagItem *errorTag = FindTag(NP_Error, tags);
    BPTR err = errorTag ? BPTR(errorTag->ti_Data) : 0;
    const TagItem *dirTag = FindTag(NP_CurrentDir, tags);
    BPTR dir = dirTag ? BPTR(dirTag->ti_Data) : parent && parent->pr_CurrentDir ? gIDOS->DupLock(parent->pr_CurrentDir) : 0;
    const TagItem *homeTag = FindTag(NP_HomeDir, tags);
    BPTR home = homeTag ? BPTR(homeTag->ti_Data) : parent && parent->pr_HomeDir ? gIDOS->DupLock(parent->pr_HomeDir) : 0;
    ULONG stack = GetTag(NP_StackSize, kDefaultStack, tags);
    if (stack < kDefaultStack) stack = kDefaultStack;
    const char *name = reinterpret_cast<const char *>(GetTag(NP_Name, reinterpret_cast<ULONG>("New Process"), tags));
    LONG pri = LONG(GetTag(NP_Priority, 0, tags));

    ULONG flags = PRF_FREECURRDIR | PRF_FREEARGS;
    if (GetTag(NP_CloseInput, TRUE, tags)) flags |= PRF_CLOSEINPUT;
    if (GetTag(NP_CloseOutput, TRUE, tags)) flags |= PRF_CLOSEOUTPUT;
    if (errorTag && GetTag(NP_CloseError, TRUE, tags)) flags |= PRF_CLOSEERROR;
    if (x->segList && GetTag(NP_FreeSeglist, TRUE, tags)) flags |= PRF_FREESEGLIST;

    gIExec->Forbid();
    Task *task = NewTask(name, pri, nullptr, stack, nullptr, sizeof(Process), NT_PROCESS, LaunchProcess);
    if (!task) {
        gIExec->Permit();
        // What the caller gave stays the caller's; only what was opened here goes.
        if (openedIn && in) gIDOS->Close(in);
        if (openedOut && out) gIDOS->Close(out);
        if (dir && !dirTag) gIDOS->UnLock(dir);
        if (home && !homeTag) gIDOS->UnLock(home);
        if (x->waiterSignal >= 0) gIExec->FreeSignal(x->waiterSignal);
        gIExec->FreeVec(x->argCopy);
        ReleaseTaskRecord(x->creator);
        delete x;
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    // The new task waits at its start until the creator says the record is complete.
    auto *pr = reinterpret_cast<Process *>(task);
    InitProcessRecord(pr, parent);
    pr->pr_SegList = x->segList;
    pr->pr_StackSize = LONG(stack);
    pr->pr_CIS = in;
    pr->pr_COS = out;
    pr->pr_CES = err;
    pr->pr_CurrentDir = dir;
    pr->pr_HomeDir = home;
    pr->pr_Flags = LONG(flags);
    pr->pr_Arguments = x->argCopy;
    pr->pr_ConsoleTask = reinterpret_cast<APTR>(GetTag(NP_ConsoleTask, parent ? ULONG(parent->pr_ConsoleTask) : 0, tags));
    pr->pr_FileSystemTask = parent ? parent->pr_FileSystemTask : nullptr;
    pr->pr_WindowPtr = reinterpret_cast<APTR>(GetTag(NP_WindowPtr, parent ? ULONG(parent->pr_WindowPtr) : 0, tags));
    pr->pr_ExitCode = reinterpret_cast<APTR>(GetTag(NP_ExitCode, 0, tags));
    pr->pr_ExitData = LONG(GetTag(NP_ExitData, 0, tags));
    pr->pr_Task.tc_UserData = reinterpret_cast<APTR>(GetTag(NP_UserData, 0, tags));
    PrivateOf(task)->extension = x;
    {
        std::lock_guard<std::mutex> g(gListLock);
        gProcesses.push_back(pr);
    }
    gIExec->Permit();

    if (GetTag(NP_CopyVars, TRUE, tags)) CopyLocalVars(parent, pr);
    if (GetTag(NP_Cli, FALSE, tags)) {
        if (CommandLineInterface *cli = NewCli(parent, tags, pr)) {
            pr->pr_CLI = MKBADDR(cli);
            pr->pr_Flags |= PRF_FREECLI;
            x->cliNumber = TakeCliNumber(pr);
        }
    }
    if (Message *startup = reinterpret_cast<Message *>(GetTag(NP_StartupMsg, 0, tags)))
        gIExec->PutMsg(&pr->pr_MsgPort, startup);
    // From here on x belongs to the process, which may end (and free it) at any switch.
    BYTE waitSignal = x->waiterSignal;
    x->ready = true;
    gIExec->Signal(task, SIGF_SINGLE);
    if (synchronous) {
        gIExec->Wait(1UL << waitSignal);
        gIExec->FreeSignal(waitSignal);
    }
    return pr;
}

Process *CreateNewProc(DOSIFace *, const TagItem *tags) { return NewProcess(tags, nullptr); }

Process *CreateNewProcTags(DOSIFace *self, ULONG tag, ...) {
    VarTags<48> tags;
    va_list ap;
    va_start(ap, tag);
    tags.collect(tag, ap);
    va_end(ap);
    return self->CreateNewProc(tags.items);
}

CommandLineInterface *Cli(DOSIFace *) { return CliOf(CurrentProcess()); }

// Waits the given number of ticks (1/50 s) on the system clock.
void Delay(DOSIFace *, ULONG ticks) {
    PollHostChanges();
    if (!ticks) return; // every count is a wait, 2^31 ticks and more too
    Task *self = gIExec->FindTask(nullptr);
    BYTE bit = gIExec->AllocSignal(-1);
    ULONG mask = bit >= 0 ? 1UL << bit : SIGF_SINGLE;
    gIExec->SetSignal(0, mask);
    UQUAD due = ReadClock().sinceBoot + UQUAD(ticks) * (kMicrosPerSecond / TICKS_PER_SECOND);
    // The task may be deleted while it sleeps; the event then wakes nobody.
    const ULONG id = gIExec->GetTaskID(self);
    ScheduleClockEvent(due, [self, id, mask] { SignalTaskOfID(self, id, mask); });
    gIExec->Wait(mask);
    if (bit >= 0) gIExec->FreeSignal(bit);
}

ULONG CheckSignal(DOSIFace *, ULONG mask) { return gIExec->SetSignal(0, mask) & mask; }

LONG GetCliProgramName(DOSIFace *, STRPTR buffer, LONG size) {
    CommandLineInterface *cli = CliOf(CurrentProcess());
    if (!cli) {
        if (buffer && size > 0) buffer[0] = 0;
        gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    return GetBstr(cli->cli_CommandName, buffer, size);
}

LONG SetCliProgramName(DOSIFace *, CONST_STRPTR name) {
    CommandLineInterface *cli = CliOf(CurrentProcess());
    if (!cli) {
        gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    if (name && strlen(name) > size_t(kCliTextMax)) {
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    PutBstr(cli->cli_CommandName, name);
    return DOSTRUE;
}

// The running program's name: the shell context's command name, or, for a process
// without one, the process's own name.
LONG GetProgramName(DOSIFace *self, STRPTR buffer, LONG size) {
    Process *pr = CurrentProcess();
    if (CliOf(pr)) return GetCliProgramName(self, buffer, size);
    if (!buffer || size <= 0) return DOSFALSE;
    const char *name = pr ? pr->pr_Task.tc_Node.ln_Name : nullptr;
    if (!name) {
        buffer[0] = 0;
        return DOSFALSE;
    }
    size_t n = strlen(name);
    if (n + 1 > size_t(size)) {
        buffer[0] = 0;
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    memcpy(buffer, name, n + 1);
    return DOSTRUE;
}

LONG SetProgramName(DOSIFace *self, CONST_STRPTR name) { return SetCliProgramName(self, name); }

LONG GetPrompt(DOSIFace *, STRPTR buffer, LONG size) {
    CommandLineInterface *cli = CliOf(CurrentProcess());
    if (!cli) {
        if (buffer && size > 0) buffer[0] = 0;
        gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    return GetBstr(cli->cli_Prompt, buffer, size);
}

LONG SetPrompt(DOSIFace *, CONST_STRPTR prompt) {
    CommandLineInterface *cli = CliOf(CurrentProcess());
    if (!cli || (prompt && strlen(prompt) > size_t(kCliPromptMax))) {
        gIDOS->SetIoErr(cli ? ERROR_LINE_TOO_LONG : ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    PutBstr(cli->cli_Prompt, prompt, kCliPromptMax);
    return DOSTRUE;
}

LONG GetCurrentDirName(DOSIFace *, STRPTR buffer, LONG size) {
    Process *pr = CurrentProcess();
    CommandLineInterface *cli = CliOf(pr);
    if (cli && cli->cli_SetName && BSTR_LENGTH(cli->cli_SetName)) return GetBstr(cli->cli_SetName, buffer, size);
    // Without a shell's record of it, the name comes from the lock.
    if (!buffer || size <= 0) return DOSFALSE;
    if (!pr) {
        buffer[0] = 0;
        gIDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    return gIDOS->NameFromLock(pr->pr_CurrentDir, buffer, size);
}

LONG SetCurrentDirName(DOSIFace *, CONST_STRPTR name) {
    CommandLineInterface *cli = CliOf(CurrentProcess());
    if (!cli || (name && strlen(name) > size_t(kCliTextMax))) {
        gIDOS->SetIoErr(cli ? ERROR_LINE_TOO_LONG : ERROR_OBJECT_WRONG_TYPE);
        return DOSFALSE;
    }
    PutBstr(cli->cli_SetName, name);
    return DOSTRUE;
}

Process *FindCliProc(DOSIFace *, ULONG number) {
    std::lock_guard<std::mutex> g(gListLock);
    for (Process *p : gProcesses)
        if (p->pr_TaskNum == LONG(number) && p->pr_CLI) return p;
    return nullptr;
}

ULONG MaxCli(DOSIFace *) {
    std::lock_guard<std::mutex> g(gListLock);
    LONG most = 0;
    for (LONG n : gCliNumbers) most = n > most ? n : most;
    return ULONG(most);
}

} // namespace

LONG TakeCliNumber(Process *pr) {
    std::lock_guard<std::mutex> g(gListLock);
    LONG n = 1;
    while (std::find(gCliNumbers.begin(), gCliNumbers.end(), n) != gCliNumbers.end()) n++;
    gCliNumbers.push_back(n);
    pr->pr_TaskNum = n;
    return n;
}

void ReleaseCliNumber(LONG number) {
    std::lock_guard<std::mutex> g(gListLock);
    auto it = std::find(gCliNumbers.begin(), gCliNumbers.end(), number);
    if (it != gCliNumbers.end()) gCliNumbers.erase(it);
}

Process *CreateProcessReporting(const TagItem *tags, ProcessReport *report) { return NewProcess(tags, report); }

void InstallProcessMethods(DOSIFace *i) {
    gTaskAbandoned = ProcessAbandoned;
    i->CreateNewProc.fn = CreateNewProc;
    i->CreateNewProcTags.fn = CreateNewProcTags;
    i->Cli.fn = Cli;
    i->Delay.fn = Delay;
    i->GetCliProgramName.fn = GetCliProgramName;
    i->SetCliProgramName.fn = SetCliProgramName;
    i->GetProgramName.fn = GetProgramName;
    i->SetProgramName.fn = SetProgramName;
    i->GetPrompt.fn = GetPrompt;
    i->SetPrompt.fn = SetPrompt;
    i->GetCurrentDirName.fn = GetCurrentDirName;
    i->SetCurrentDirName.fn = SetCurrentDirName;
    i->FindCliProc.fn = FindCliProc;
    i->MaxCli.fn = MaxCli;
    i->CheckSignal.fn = CheckSignal;
    InstallSystemMethods(i);
}

} // namespace tavro::dos
