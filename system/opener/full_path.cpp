// The FILE type's argument as a full path. The opening process's directory locks are
// duplicated before use: that process keeps running and may unlock its own at any time.
#include "full_path.h"
#include <proto/exec.h>
#include <proto/dos.h>
#include <exec/execbase.h>
#include <dos/dosextens.h>
#include <vector>

namespace opener {
namespace {

// Walks the kernel's task lists for a process by identifier.
Process *FindProcess(ULONG id) {
    ExecBase *sys = SysBase;
    List *lists[] = {&sys->TaskReady, &sys->TaskWait};
    for (List *list : lists)
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto *p = reinterpret_cast<Process *>(n);
            if (n->ln_Type == NT_PROCESS && p->pr_ProcessID == id) return p;
        }
    return nullptr;
}

// Copies of the process's current and program directories; false when it is gone.
bool BorrowDirectories(ULONG id, BPTR &current, BPTR &program) {
    IExec->Forbid();
    IExec->Disable();
    Process *p = FindProcess(id);
    BPTR cd = p ? p->pr_CurrentDir : 0, home = p ? p->pr_HomeDir : 0;
    IExec->Enable();
    if (p) {
        current = cd ? IDOS->DupLock(cd) : 0;
        program = home ? IDOS->DupLock(home) : 0;
    }
    IExec->Permit();
    return p != nullptr;
}

} // namespace

ULONG OpenerIdentifier(BPTR fileHandle) {
    auto *fh = static_cast<FileHandle *>(BADDR(fileHandle));
    return fh ? ULONG(fh->fh_Arg2) : 0;
}

FullPathResult MakeFullPath(ULONG openerID, std::string &argument) {
    FullPathResult r;
    BPTR current = 0, program = 0;
    if (!openerID || !BorrowDirectories(openerID, current, program)) return r;
    BPTR ownCurrent = IDOS->CurrentDir(current);
    BPTR ownProgram = IDOS->SetProgramDir(program);

    // The directory the name starts from: its device or assign, else the current one.
    size_t colon = argument.find(':');
    std::string start = colon == std::string::npos ? "" : argument.substr(0, colon + 1);
    std::string rest = colon == std::string::npos ? argument : argument.substr(colon + 1);
    BPTR dir = IDOS->Lock(start.c_str(), SHARED_LOCK);
    if (!dir) {
        r = {false, IDOS->IoErr(), true};
    } else {
        std::vector<char> full(kFullPathSize, 0);
        if (!IDOS->NameFromLock(dir, full.data(), LONG(full.size()))) r = {false, IDOS->IoErr(), false};
        else if (!IDOS->AddPart(full.data(), rest.c_str(), ULONG(full.size()))) r = {false, 0, false};
        else argument = full.data();
        IDOS->UnLock(dir);
    }

    IDOS->SetProgramDir(ownProgram);
    IDOS->CurrentDir(ownCurrent);
    if (program) IDOS->UnLock(program);
    if (current) IDOS->UnLock(current);
    return r;
}

} // namespace opener
