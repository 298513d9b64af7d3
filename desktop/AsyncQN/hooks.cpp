// The desktop's copy and delete hooks: they collect the objects of one user action and
// hand the list to a worker process at its end, so the desktop never waits for the work.
#include "asyncqn.h"
#include "hand_off.h"
#include <dos/dostags.h>
#include <cstring>

namespace asyncqn {

// Starts a process and waits until it has taken `payload` from its port.
bool HandOff(const TagItem *processTags, APTR payload) {
    MsgPort *reply = IExec->CreateMsgPort();
    auto *m = static_cast<Message *>(PoolAlloc(sizeof(Message)));
    Process *proc = reply && m ? IDOS->CreateNewProc(processTags) : nullptr;
    if (!proc) {
        PoolFree(m);
        if (reply) IExec->DeleteMsgPort(reply);
        return false;
    }
    memset(m, 0, sizeof *m);
    m->mn_Node.ln_Type = NT_MESSAGE;
    m->mn_Node.ln_Name = static_cast<char *>(payload);
    m->mn_Length = sizeof *m;
    m->mn_ReplyPort = reply;
    IExec->PutMsg(&proc->pr_MsgPort, m);
    IExec->WaitPort(reply);
    IExec->GetMsg(reply);
    PoolFree(m);
    IExec->DeleteMsgPort(reply);
    return true;
}

APTR TakeHandOff() {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    IExec->WaitPort(&me->pr_MsgPort);
    Message *m = IExec->GetMsg(&me->pr_MsgPort);
    APTR payload = m->mn_Node.ln_Name;
    IExec->ReplyMsg(m);
    return payload;
}

bool StartWorker(CONST_STRPTR name, ProcessEntry entry, APTR payload, bool ownPriority, bool cli) {
    TagItem tags[] = {{NP_Entry, ULONG(entry)},
                      {NP_Name, ULONG(name)},
                      {NP_StackSize, 80000},
                      {NP_WindowPtr, 0},
                      {NP_Child, TRUE},
                      {NP_Cli, cli},
                      {ownPriority ? ULONG(NP_Priority) : ULONG(TAG_IGNORE), ULONG(gProgram.settings.priority)},
                      {TAG_DONE, 0}};
    IExec->Forbid();
    gProgram.runningWorkers++;
    IExec->Permit();
    if (HandOff(tags, payload)) return true;
    IExec->Forbid();
    gProgram.runningWorkers--;
    IExec->Permit();
    return false;
}

void EndWorker() {
    IExec->Forbid();
    gProgram.runningWorkers--;
}

namespace {

// Every hook call holds the guard shared; the shutdown holds it for good.
struct HookHold {
    bool held = IExec->AttemptSemaphoreShared(&gProgram.hookGuard) != 0;
    ~HookHold() {
        if (held) IExec->ReleaseSemaphore(&gProgram.hookGuard);
    }
};


LONG Failed(CONST_STRPTR format, LONG code) {
    if (code) ShowHookError(format, code);
    return code;
}

constexpr char kCopyError[] = "ERROR IN COPY HOOK: %ld\n";
constexpr char kDeleteError[] = "ERROR IN DELETE HOOK: %ld\n";

} // namespace

ULONG CopyHookEntry(Hook *hook, APTR, APTR message) {
    HookHold hold;
    if (!hold.held) return kObjectInUse;
    auto *msg = static_cast<CopyBeginMsg *>(message);
    auto *&head = reinterpret_cast<CopyEntry *&>(hook->h_Data);
    switch (msg->cbm_Action) {
    case CPACTION_Begin: head = nullptr; return 0;
    case CPACTION_Copy: {
        auto *e = static_cast<CopyEntry *>(PoolAlloc(sizeof(CopyEntry)));
        if (!e) {
            FreeCopyEntries(head);
            head = nullptr;
            return Failed(kCopyError, kNoMemory);
        }
        memset(e, 0, sizeof *e);
        e->iconX = msg->cbm_DestX;
        e->iconY = msg->cbm_DestY;
        CopyName(e->sourceName, msg->cbm_SourceName);
        CopyName(e->destName, msg->cbm_DestName);
        if (msg->cbm_Length >= 40) {
            e->errorOut = msg->cbm_Error;
            e->busyOut = msg->cbm_Busy;
        }
        // Questions only queue up here; the worker takes them when it is ready.
        e->conflictPort.mp_Node.ln_Type = NT_MSGPORT;
        e->conflictPort.mp_Flags = PA_IGNORE;
        IExec->NewList(&e->conflictPort.mp_MsgList);
        if (msg->cbm_SourceLock) {
            e->sourceLock = IDOS->DupLock(msg->cbm_SourceLock);
        } else {
            e->sourceLock = IDOS->Lock(e->sourceName, SHARED_LOCK);
            e->sourceName[0] = 0;
        }
        if (e->sourceLock) e->destLock = IDOS->DupLock(msg->cbm_DestLock);
        if (!e->sourceLock || !e->destLock) {
            LONG code = IDOS->IoErr();
            IDOS->UnLock(e->sourceLock);
            PoolFree(e);
            FreeCopyEntries(head);
            head = nullptr;
            return Failed(kCopyError, code);
        }
        e->next = head; // the operation runs the objects last first
        head = e;
        return 0;
    }
    case CPACTION_End: {
        if (!head) return 0;
        CopyEntry *list = head;
        head = nullptr; // it is the worker's now, or dropped: never handed over twice
        if (!StartWorker("AsyncQN - copy process", CopyWorker, list, true, false)) {
            FreeCopyEntries(list);
            return Failed(kCopyError, kNoMemory);
        }
        return 0;
    }
    default: return 0;
    }
}

ULONG DeleteHookEntry(Hook *hook, APTR, APTR message) {
    HookHold hold;
    if (!hold.held) return kObjectInUse;
    auto *msg = static_cast<DeleteBeginMsg *>(message);
    auto *&head = reinterpret_cast<DeleteEntry *&>(hook->h_Data);
    auto *&tail = reinterpret_cast<DeleteEntry *&>(hook->h_SubEntry);
    auto drop = [&] {
        FreeDeleteEntries(head);
        head = tail = nullptr;
    };
    switch (msg->dbm_Action) {
    case DLACTION_BeginDiscard:
    case DLACTION_BeginEmptyTrash: head = tail = nullptr; return 0;
    case DLACTION_DeleteContents:
    case DLACTION_DeleteObject: {
        auto *e = static_cast<DeleteEntry *>(PoolAlloc(sizeof(DeleteEntry)));
        if (!e) {
            drop();
            return Failed(kDeleteError, kNoMemory);
        }
        memset(e, 0, sizeof *e);
        CopyName(e->name, msg->dbm_Name);
        e->flags = msg->dbm_Length == 20 ? msg->dbm_Flags : 0;
        e->dirLock = IDOS->DupLock(msg->dbm_Lock);
        if (!e->dirLock) {
            LONG code = IDOS->IoErr();
            PoolFree(e);
            drop();
            return Failed(kDeleteError, code);
        }
        e->contents = msg->dbm_Action == DLACTION_DeleteContents;
        if (tail) tail->next = e;
        else head = e;
        tail = e;
        return 0;
    }
    case DLACTION_End: {
        if (!head) return 0;
        DeleteEntry *list = head;
        head = tail = nullptr;
        if (!StartWorker("AsyncQN - delete process", DeleteWorker, list, true, false)) {
            FreeDeleteEntries(list);
            return Failed(kDeleteError, kNoMemory);
        }
        return 0;
    }
    default: return 0;
    }
}

} // namespace asyncqn
