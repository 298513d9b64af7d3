// Finding the file a project's default tool names, as a shell would: as given, then
// along the command path, then in C:. A process without a shell borrows the desktop's
// program path for the search.
#include "qnstartup_private.h"
#include <desktop/quarn.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <dos/dostags.h>
#include <dos/exall.h>
#include <interfaces/dos.h>
#include <interfaces/quarn.h>
#include <interfaces/utility.h>
#include <proto/exec.h>

namespace qnstartup {
namespace {

constexpr LONG kFound = 0;
constexpr LONG kNotFound = 20;

bool IsPlainFile(BPTR lock) {
    ExamineData *data = IDOS->ExamineObjectTags(EX_LockInput, lock, TAG_DONE);
    if (!data) return false;
    const bool file = EXD_IS_FILE(data) && !EXD_IS_LINK(data);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, data);
    return file;
}

// `dir` joined with `name`, locked when it is a file; sets 205 or 212 otherwise.
BPTR TryIn(CONST_STRPTR dir, CONST_STRPTR name) {
    char full[QNSTARTUP_MAX_NAME + 1];
    if (IUtility->Strlcpy(full, dir, sizeof full) >= sizeof full || !IDOS->AddPart(full, name, sizeof full)) {
        IDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return 0;
    }
    BPTR lock = IDOS->Lock(full, SHARED_LOCK);
    if (!lock) {
        IDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return 0;
    }
    if (IsPlainFile(lock)) return lock;
    IDOS->UnLock(lock);
    IDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return 0;
}

BPTR SearchPath(BPTR path, CONST_STRPTR name) {
    for (auto *node = static_cast<PathNode *>(BADDR(path)); node; node = static_cast<PathNode *>(BADDR(node->pn_Next))) {
        char dir[256];
        if (!node->pn_Lock || !IDOS->NameFromLock(node->pn_Lock, dir, sizeof dir)) continue;
        if (BPTR lock = TryIn(dir, name)) return lock;
    }
    return 0;
}

// The desktop's program path, in a shell context lent to this process for the search.
BPTR SearchDesktopPath(CONST_STRPTR name) {
    BPTR copy = 0;
    if (!IQuarn->QuarnControl(nullptr, QNCTRL_DuplicateSearchPath, &copy, TAG_DONE) || !copy) return 0;
    auto *cli = static_cast<CommandLineInterface *>(IDOS->AllocDosObject(DOS_CLI, nullptr));
    BPTR found = 0;
    if (cli) {
        auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
        cli->cli_CommandDir = copy;
        me->pr_CLI = MKBADDR(cli);
        found = SearchPath(copy, name);
        me->pr_CLI = 0;
        cli->cli_CommandDir = 0;
        const LONG error = IDOS->IoErr();
        IDOS->FreeDosObject(DOS_CLI, cli);
        IDOS->SetIoErr(error);
    }
    IQuarn->QuarnControl(nullptr, QNCTRL_FreeSearchPath, copy, TAG_DONE);
    return found;
}

} // namespace

LONG SearchCommand(CONST_STRPTR name, BPTR *found) {
    *found = 0;
    if (!name) {
        IDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return kNotFound;
    }
    if (BPTR lock = IDOS->Lock(name, SHARED_LOCK)) {
        *found = lock;
        return kFound;
    }
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    const bool isProcess = me->pr_Task.tc_Node.ln_Type == NT_PROCESS;
    CommandLineInterface *cli = isProcess ? IDOS->Cli() : nullptr;
    BPTR lock = cli ? SearchPath(cli->cli_CommandDir, name) : (isProcess ? SearchDesktopPath(name) : 0);
    if (!lock) lock = TryIn("C:", name);
    *found = lock;
    return lock ? kFound : kNotFound;
}

} // namespace qnstartup
