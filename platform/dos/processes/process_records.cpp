// The dos part of process records, and the boot task made a process.
#include "../dos_private.h"
#include "../../exec/kernel.h"

namespace tavro::dos {
namespace {
ULONG gNextProcessID = 0;
}

Process *CurrentProcess() {
    Task *t = gIExec->FindTask(nullptr);
    return t && t->tc_Node.ln_Type == NT_PROCESS ? reinterpret_cast<Process *>(t) : nullptr;
}

void InitProcessRecord(Process *pr, Process *parent) {
    pr->pr_Task.tc_Node.ln_Type = NT_PROCESS;
    MsgPort &port = pr->pr_MsgPort;
    port.mp_Node.ln_Type = NT_MSGPORT;
    port.mp_Flags = PA_SIGNAL;
    port.mp_SigBit = SIGB_DOS;
    port.mp_SigTask = &pr->pr_Task;
    gIExec->NewList(&port.mp_MsgList);
    gIExec->NewList(reinterpret_cast<List *>(&pr->pr_LocalVars));
    pr->pr_ProcessID = __atomic_add_fetch(&gNextProcessID, 1, __ATOMIC_SEQ_CST);
    pr->pr_ParentID = parent ? parent->pr_ProcessID : 0;
}

void AdoptBootProcess() {
    Task *t = gIExec->FindTask(nullptr);
    if (!t || t->tc_Node.ln_Type != NT_TASK) return;
    // Only the boot task's record has room for the process fields; tasks the kernel
    // created later have exactly a task record.
    TaskPrivate *tp = PrivateOf(t);
    if (!tp || tp->launch || tp->recordSize < sizeof(Process)) return;
    auto *pr = reinterpret_cast<Process *>(t);
    InitProcessRecord(pr, nullptr);
    pr->pr_StackSize = LONG(static_cast<char *>(t->tc_SPUpper) - static_cast<char *>(t->tc_SPLower));
    pr->pr_CIS = gIDOS->Open("CONSOLE:", MODE_OLDFILE);
    pr->pr_COS = gIDOS->Open("CONSOLE:", MODE_NEWFILE);
}

} // namespace tavro::dos
