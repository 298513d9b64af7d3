// Process.kel: an object with a platform process of its own, which runs one work method
// on a chosen object. The launcher waits until the new process answers its start-up
// message; stopping sets a flag the work polls and sends break signals with a growing wait.
#include "../../frame/kelmaster_private.h"
#include <dos/dos.h>
#include <dos/dostags.h>
#include <exec/ports.h>
#include <tavro/tagwalk.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/image.h>

namespace {

// Launch starts a platform process at ProcessEntry and sends it a StartMessage leading to the
// object's ProcessData, which both sides share from then on. The launcher sleeps until
// ParentContinue replies: before the work, from within it, or at the latest when it ends. The new
// process runs the work method through RunWork and clears the process field as its last act. Kill
// sets the stop flag and signals until that field is clear. Disposal does the same without a
// limit, because the running process uses memory inside the object.
constexpr ULONG kMinimumStack = 32768;
constexpr ULONG kLongestStep = 5;

struct ProcessData {
    KELP_Class *sourceClass;
    Object *sourceObject;
    Object *self;
    struct Process *process; // cleared by the process itself as its last act
    struct Message *startMsg;
    char name[128];
    // The work method gets the address of this flag and polls it; Kill sets it.
    LONG stop;
    LONG priority;
    ULONG stackSize;
    // With 1 the launcher goes on before the work starts. With another value the work sends
    // KELM_Process_ParentContinue itself once it is ready.
    UWORD continueAtStart;
    UWORD child;
};

struct StartMessage {
    // Must stay the first member, because ProcessEntry casts the Message it takes from the port to
    // the whole structure.
    struct Message msg;
    ProcessData *data;
};

ProcessData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<ProcessData *>(INST_DATA(cl, obj)); }

ULONG ParentContinue(ProcessData *d) {
    if (!d->startMsg) return 0;
    IExec->ReplyMsg(d->startMsg);
    // The message lies on Launch's stack and may be gone once replied to. Clearing the pointer
    // makes a second call answer 0 without touching it.
    d->startMsg = nullptr;
    return 1;
}

// The work method as the source class would receive it, or sent normally.
void RunWork(ProcessData *d) {
    ULONG msg[] = {KELM_Imagespace_Process, reinterpret_cast<ULONG>(&d->stop), reinterpret_cast<ULONG>(d->self)};
    // Entering the given class's dispatcher directly skips overrides in subclasses of it.
    if (KELP_Class *cl = d->sourceClass) cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, d->sourceObject, msg);
    else kel::DoMethodA(d->sourceObject, reinterpret_cast<Msg>(msg));
}

LONG ProcessEntry(STRPTR, LONG, struct ExecBase *) {
    auto *me = reinterpret_cast<struct Process *>(IExec->FindTask(nullptr));
    IExec->WaitPort(&me->pr_MsgPort);
    auto *start = reinterpret_cast<StartMessage *>(IExec->GetMsg(&me->pr_MsgPort));
    if (!start) {
        IExec->Forbid();
        return 0;
    }
    ProcessData *d = start->data;
    // Done before the launcher is answered, so a Kill that follows Launch cannot have its flag
    // wiped here.
    d->stop = 0;
    d->startMsg = &start->msg;
    if (d->continueAtStart == 1) kel::DoMethod(d->self, KELM_Process_ParentContinue);
    // Launch created the process one step above the wanted priority: for priority 0 it starts at 1
    // and drops to 0 here.
    IExec->SetTaskPri(&me->pr_Task, me->pr_Task.tc_Node.ln_Pri - 1);
    RunWork(d);
    // Kill sees the end once the field is clear; nothing of this object is touched after.
    IExec->Forbid();
    // Releases a launcher the work has not answered, which would otherwise wait for ever. Task
    // switching stays off until the process is gone, so no other task sees the cleared field while
    // this code still runs.
    kel::DoMethod(d->self, KELM_Process_ParentContinue);
    d->process = nullptr;
    return 0;
}

ULONG Launch(ProcessData *d) {
    if (d->process) return reinterpret_cast<ULONG>(d->process);
    struct Process *proc = IDOS->CreateNewProcTags(NP_Entry, ULONG(ProcessEntry), NP_Name, ULONG(d->name), NP_Priority,
                                                   ULONG(d->priority + 1), NP_StackSize, d->stackSize, NP_Child,
                                                   ULONG(d->child), TAG_DONE);
    if (!proc) return 0;
    // The new process may already be running, but it waits for the message sent below, so it
    // cannot clear the field before this store.
    d->process = proc;
    // The reply comes to a port on this stack with the task's single-use signal.
    MsgPort reply{};
    reply.mp_Node.ln_Type = NT_MSGPORT;
    reply.mp_Flags = PA_SIGNAL;
    reply.mp_SigBit = SIGB_SINGLE;
    reply.mp_SigTask = IExec->FindTask(nullptr);
    IExec->NewList(&reply.mp_MsgList);
    StartMessage start{};
    start.msg.mn_Node.ln_Type = NT_MESSAGE;
    start.msg.mn_ReplyPort = &reply;
    start.msg.mn_Length = sizeof start;
    start.data = d;
    // The signal may be left over from earlier use; the loop below also checks the port itself and
    // not just the signal.
    IExec->SetSignal(0, SIGF_SINGLE);
    IExec->PutMsg(&proc->pr_MsgPort, &start.msg);
    while (!IExec->GetMsg(&reply)) IExec->Wait(SIGF_SINGLE);
    return reinterpret_cast<ULONG>(proc);
}

ULONG SignalProcess(ProcessData *d, ULONG mask) {
    IExec->Forbid();
    // Checked and signalled with switching off, so the process cannot end in between.
    if (d->process) IExec->Signal(&d->process->pr_Task, mask);
    IExec->Permit();
    return 0;
}

// Break signals with waits of 1, 2, 3, 4, 5, 5 ... ticks, the first at once.
ULONG Kill(ProcessData *d, ULONG limit) {
    d->stop = 1;
    ULONG waited = 0, step = 0;
    for (bool first = true;; first = false) {
        IExec->Forbid();
        const bool running = d->process != nullptr;
        if (running) {
            // Raised above the caller so that it gets to run and finish.
            if (first) IExec->SetTaskPri(&d->process->pr_Task, IExec->FindTask(nullptr)->tc_Node.ln_Pri + 1);
            IExec->Signal(&d->process->pr_Task, SIGBREAKF_CTRL_C);
        }
        IExec->Permit();
        // The limit is tested before a wait, so it can be exceeded: with 4 the waits are 1, 2 and
        // 3, six ticks in all. A limit of 0 waits until the process ends.
        if (!running || (limit && waited >= limit)) break;
        if (first) {
            step = 1;
            continue;
        }
        waited += step;
        IDOS->Delay(step);
        if (step < kLongestStep) step++;
    }
    d->stop = 0;
    return d->process ? 0 : 1;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    ProcessData *d = DataOf(cl, made);
    const TagItem *tags = msg->ops_AttrList;
    d->self = made;
    d->sourceObject = reinterpret_cast<Object *>(tavro::GetTag(KELA_Process_SourceObject, 0, tags));
    // A source class counts only together with a source object; without one the object works on
    // itself.
    d->sourceClass = d->sourceObject ? reinterpret_cast<KELP_Class *>(tavro::GetTag(KELA_Process_SourceClass, 0, tags)) : nullptr;
    if (!d->sourceObject) d->sourceObject = made;
    d->priority = LONG(tavro::GetTag(KELA_Process_Priority, ULONG(LONG(IExec->FindTask(nullptr)->tc_Node.ln_Pri)), tags));
    d->stackSize = tavro::GetTag(KELA_Process_StackSize, kMinimumStack, tags);
    if (d->stackSize < kMinimumStack) d->stackSize = kMinimumStack;
    d->continueAtStart = UWORD(tavro::GetTag(KELA_Process_ContinueAtStart, 1, tags));
    d->child = UWORD(tavro::GetTag(KELA_Process_Child, 1, tags));
    const auto *format = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(KELA_Process_Name, ULONG("KEL-0x%08lx"), tags));
    const ULONG args[4] = {reinterpret_cast<ULONG>(made), 0, 0, 0};
    IExec->SNPrintfVec(d->name, sizeof d->name, format, args);
    if (tavro::GetTag(KELA_Process_AutoLaunch, TRUE, tags) && !Launch(d)) {
        // Taken down from this class upward: a subclass has set nothing up yet.
        const ULONG dispose = OM_DISPOSE;
        kel::DoSuper(cl, made, reinterpret_cast<Msg>(const_cast<ULONG *>(&dispose)));
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

} // namespace

ULONG ProcessGetSize() { return sizeof(ProcessData); }

ULONG ProcessDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
        // No limit here: the instance data must not be freed while the process still uses it.
        Kill(DataOf(cl, obj), 0);
        break;
    case OM_GET:
        if (reinterpret_cast<opGet *>(msg)->opg_AttrID == KELA_Process_Task) {
            *reinterpret_cast<opGet *>(msg)->opg_Storage = reinterpret_cast<ULONG>(DataOf(cl, obj)->process);
            return 1;
        }
        break;
    case KELM_Process_Launch: return Launch(DataOf(cl, obj));
    case KELM_Process_Kill: return Kill(DataOf(cl, obj), w[1]);
    case KELM_Process_Signal: return SignalProcess(DataOf(cl, obj), w[1]);
    case KELM_Process_ParentContinue: return ParentContinue(DataOf(cl, obj));
    }
    return kel::DoSuper(cl, obj, msg);
}
