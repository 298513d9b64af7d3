// The start-intercept patch process: while the launcher runs, this copy of the program
// keeps dos's five program loaders and its command-run entry replaced system-wide. A 68k
// program that the desktop's launcher or a background shell loads is looked up among the
// remembered choices (or the user is asked) and then loaded, refused, or refused and
// handed to the launcher to run in the emulator. A desktop script (IconX) that a
// background shell executes can go to the emulator whole.
//
// The replacements run on the tasks of whatever programs load; they count themselves in
// and out under their locks, and the patches go only once no task is inside them.
#include "../settings/config_services.h"
#include "../launcher.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/base/exception.h"
#include "../../lib/procedures/trexx.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <dos/dosextens.h>
#include <exec/semaphores.h>
#include <proto/dos.h>
#include <proto/exec.h>

namespace emulaunch {
namespace {

using LoaderName = BPTR (*)(DOSIFace *, CONST_STRPTR);
using LoaderTags = BPTR (*)(DOSIFace *, CONST_STRPTR, const TagItem *);
using LoaderVarargs = BPTR (*)(DOSIFace *, CONST_STRPTR, ...);
using CommandRun = LONG (*)(DOSIFace *, BPTR, ULONG, CONST_STRPTR, ULONG);

struct PatchSlot {
    APTR saved = nullptr;        // the entry that was in place; NIL while not installed
    APTR replacement = nullptr;
    LONG offset = 0;             // in the dos interface
};

PatchSlot patchTable[6];  // 0-4 the loaders; 5 is never used
PatchSlot commandRunSlot;
SignalSemaphore *loaderPatchLock = nullptr;
SignalSemaphore *commandRunLock = nullptr;
SignalSemaphore *patchStateLock = nullptr;
int32_t loaderPatchUsers = 0;
int32_t commandRunPatchUsers = 0;

// The script and version state, under patchStateLock. The two texts are the program's own
// fixed buffers (scriptFolder holds at most 255 characters, scriptName 256).
Task *scriptTask = nullptr;
ULONG scriptTaskId = 0;  // with the address: a later process may get the same record
char *const scriptFolder = gPatchText1;
char *const scriptName = gPatchText2;
constexpr size_t kScriptFolderMax = 255, kScriptNameMax = 256;
bool scriptHandled = false;
Task *versionTask = nullptr;
ULONG versionTaskId = 0;

BPTR patchOutput = 0;  // the patch process's own output, for the loaders' reports
DOSIFace *patchedDos = nullptr;
constexpr ULONG kBreakScript = SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_C;

// A process's number is never given again; a plain task has none.
ULONG idOf(Task *task) {
    return task && task->tc_Node.ln_Type == NT_PROCESS ? reinterpret_cast<Process *>(task)->pr_ProcessID : 0;
}
bool isScriptTask(Task *task) { return task == scriptTask && idOf(task) == scriptTaskId; }
bool isVersionTask(Task *task) { return task == versionTask && idOf(task) == versionTaskId; }

class Held {
public:
    explicit Held(SignalSemaphore *s) : s_(s) { IExec->ObtainSemaphore(s_); }
    ~Held() { release(); }
    void release() {
        if (s_) IExec->ReleaseSemaphore(s_);
        s_ = nullptr;
    }

private:
    SignalSemaphore *s_;
};

SignalSemaphore *newSignalSemaphore() {
    auto *s = static_cast<SignalSemaphore *>(IExec->AllocVec(sizeof(SignalSemaphore), MEMF_PUBLIC | MEMF_CLEAR));
    if (!s) classlib::Raise("MEM");
    IExec->InitSemaphore(s);
    return s;
}

// Waits until no task is inside the code the lock guards: none counted in, and none
// waiting for the lock to count itself in (such a task could not have counted yet).
void drainAndFree(SignalSemaphore *&lock, const int32_t &users) {
    if (!lock) return;
    IExec->ObtainSemaphore(lock);
    while (users > 0 || lock->ss_QueueCount > 0) {
        IExec->ReleaseSemaphore(lock);
        IDOS->Delay(50);
        IExec->ObtainSemaphore(lock);
    }
    IExec->ReleaseSemaphore(lock);
    IExec->FreeVec(lock);
    lock = nullptr;
}

APTR *entryOf(DOSIFace *dos, LONG offset) {
    return reinterpret_cast<APTR *>(reinterpret_cast<char *>(dos) + offset);
}

// The entry to call on behalf of a slot: the saved one, or (once the slot has been put
// back while the caller was already inside) whatever the interface holds now.
APTR entryToCall(const PatchSlot &slot, DOSIFace *self) {
    APTR saved = slot.saved;
    return saved ? saved : *entryOf(self, slot.offset);
}

void installSlot(PatchSlot &slot, LONG offset, APTR replacement) {
    slot.offset = offset;
    slot.replacement = replacement;
    IExec->Forbid();
    slot.saved = IExec->SetMethod(reinterpret_cast<Interface *>(patchedDos), offset, replacement);
    IExec->Permit();
}

// Puts the saved entry back; while another program's replacement sits on top of ours,
// leaves it in force and looks again every second.
void removeSlot(PatchSlot &slot) {
    if (!slot.saved) return;
    Interface *dos = reinterpret_cast<Interface *>(patchedDos);
    IExec->Forbid();
    for (;;) {
        APTR was = IExec->SetMethod(dos, slot.offset, slot.saved);
        if (was == slot.replacement) break;
        IExec->SetMethod(dos, slot.offset, was);
        IExec->Permit();
        IDOS->Delay(50);
        IExec->Forbid();
    }
    slot.saved = nullptr;
    IExec->Permit();
}

void safePatchDOS(uint32_t index, LONG offset, APTR replacement) {
    if (index > 5) classlib::Raise("BUG", "safePatchDOS(); index out of range");
    installSlot(patchTable[index], offset, replacement);
}

void safeUnpatchDOS(uint32_t index) {
    if (index > 5) classlib::Raise("BUG", "safeUnpatchDOS(); index out of range");
    removeSlot(patchTable[index]);
}

void writeException(BPTR out, const classlib::eException &e) {
    char code[5];
    for (int i = 0; i < 4; i++) {
        const char c = char(e.code() >> (24 - 8 * i));
        code[i] = c >= 32 ? c : ' ';
    }
    code[4] = 0;
    const char *text = code;
    StringPtr line = e.hasMessage() ? classlib::strJoin({"EXCEPTION: \"", text, "\"; ", e.message().c_str(), ".\n"})
                                    : classlib::strJoin({"EXCEPTION: \"", text, "\".\n"});
    if (out) IDOS->FPuts(out, line->text()), IDOS->Flush(out);
    else IExec->DebugPrintF("%s", line->text());
}

// ---- what the user chose ----

int32_t askRunIn68kEmulator(const char *name, const char *path) {
    const ULONG args[1] = {ULONG(name)};
    const int32_t answer =
        easyRequest(kProgramName, "%s is a 68k program.\nDo you want to run it in E-UAE?", "Yes|No|Cancel", args, nullptr);
    if (answer == 1 || answer == 2) setChoice(name, path, answer);
    return answer;
}

void rexxMsgEmulaunch(const char *path) {
    classlib::trexxComm comm;
    if (!comm.create(nullptr, 0, nullptr).success) classlib::Raise("ERR", "rexxMsgEmulaunch(); Failed to create an TRexx port");
    if (comm.portExists(kOwnPortName)) {
        StringPtr params = joinCmdParams(path, nullptr);
        if (classlib::trexxMsgSent *msg = comm.sendMsg(kOwnPortName, "RUN", params->text(), 0)) {
            msg->waitForReply();
            delete msg;
        }
    }
    comm.close();
}

// ---- names ----

bool fillName(char *text, size_t maxLength, BPTR lock) {
    char buffer[kScriptNameMax + 1];
    if (!IDOS->NameFromLock(lock, buffer, LONG(maxLength + 1))) return false;
    strcpy(text, buffer);
    return true;
}

bool fillCurrentDirName(char *text, size_t maxLength) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    return fillName(text, maxLength, me->pr_CurrentDir ? me->pr_CurrentDir : me->pr_HomeDir);
}

// The command the calling shell process runs; NIL without a shell.
StringPtr currentCommandName() {
    if (!IDOS->Cli()) return nullptr;
    for (long size = 128; size <= 65536; size *= 2) {
        StringPtr s = classlib::NewString(size);
        if (IDOS->GetCliProgramName(s->data(), LONG(s->maxLength()) + 1)) {
            s->setLength(long(strlen(s->text())));
            return s;
        }
    }
    return nullptr;
}

// ---- the load decision ----

// A 68k program by that name (opened as the loader opens it, from the caller's current
// directory): its stored choice or the user's answer. True when the load is refused.
bool refused68kLoad(const char *name, const char *fileName, Task *task) {
    if (!is68kProgram(fileName)) return false;
    StringPtr path = classlib::pathOfFile(fileName, reinterpret_cast<Process *>(task));
    int32_t choice = getChoice(name, path->text());
    if (choice == -1) choice = askRunIn68kEmulator(name, path->text());
    if (choice == 1) {
        rexxMsgEmulaunch(path->text());
        return true;
    }
    return choice == 0;
}

// After a requester: the script state is changed only when it is still that script's.
void breakScriptIfStill(const char *folder, const char *name, Task *task) {
    Held held(patchStateLock);
    if (strcmp(scriptFolder, folder) == 0 && strcmp(scriptName, name) == 0 && isScriptTask(task)) {
        IExec->Signal(scriptTask, kBreakScript);
        scriptHandled = true;
    }
}

// A load by the shell that runs a desktop script: the script, not the program, is what
// goes to the emulator. Called with patchStateLock held; releases it.
bool refusedScriptLoad(Held &held, const char *fileName) {
    StringPtr dir = classlib::strSafeGetNameOfCurrentDir();
    if (!dir || strcmp(dir->text(), scriptFolder) != 0) return false;
    StringPtr path = classlib::pTavroDos::strJoinPart(scriptFolder, scriptName, false);
    StringPtr name = classlib::CopyString(scriptName);
    const int32_t choice = getChoice(scriptName, path->text());
    if (scriptHandled) return true;
    if (choice == 1) {
        IExec->Signal(scriptTask, kBreakScript);
        scriptHandled = true;
        held.release();
        rexxMsgEmulaunch(path->text());
        return true;
    }
    if (choice != -1) return false;
    held.release();
    if (!is68kProgram(fileName)) return false;
    Task *task = IExec->FindTask(nullptr);
    switch (askRunIn68kEmulator(name->text(), path->text())) {
    case 1:
        rexxMsgEmulaunch(path->text());
        breakScriptIfStill(dir->text(), name->text(), task);
        return true;
    case 0: breakScriptIfStill(dir->text(), name->text(), task); return true;
    default: return false;
    }
}

bool refusedLoad(CONST_STRPTR fileName) {
    const char *name = IDOS->FilePart(fileName);
    Task *task = IExec->FindTask(nullptr);
    const char *taskName = task->tc_Node.ln_Name ? task->tc_Node.ln_Name : "";
    bool refused = false;
    if (strcmp(taskName, "QNL") == 0) {
        refused = refused68kLoad(name, fileName, task);
    } else if (strcmp(taskName, "Background CLI") == 0) {
        Held held(patchStateLock);
        if (isVersionTask(task)) {
            versionTask = nullptr;
        } else if (isScriptTask(task)) {
            refused = refusedScriptLoad(held, fileName);
        } else {
            held.release();
            refused = refused68kLoad(name, fileName, task);
        }
    }
    // The platform's Version command, run from a background shell, may load the file
    // whose version it reads.
    if (SameText(name, "Version")) {
        Held held(patchStateLock);
        versionTask = task;
        versionTaskId = idOf(task);
    } else if (versionTask) {
        Held held(patchStateLock);
        versionTask = nullptr;
    }
    return refused;
}

// A refused load hands out a segment list that runs as nothing; NIL lets the load go ahead.
BPTR interceptLoad(CONST_STRPTR fileName) {
    if (!fileName) return 0;
    try {
        if (refusedLoad(fileName)) return IDOS->CreateSegList(nullptr, 0, nullptr, 0);
    } catch (const classlib::eException &e) {
        writeException(patchOutput, e);
    } catch (const std::bad_alloc &) {
        writeException(patchOutput, classlib::eException(classlib::PackCode("MEM")));
    }
    return 0;
}

void countIn(SignalSemaphore *lock, int32_t &users, int32_t step) {
    Held held(lock);
    users += step;
}

template <typename Load> BPTR loaderPatch(int slot, DOSIFace *self, CONST_STRPTR fileName, Load load) {
    countIn(loaderPatchLock, loaderPatchUsers, 1);
    BPTR seg = interceptLoad(fileName);
    if (!seg) seg = load(entryToCall(patchTable[slot], self));
    countIn(loaderPatchLock, loaderPatchUsers, -1);
    return seg;
}

BPTR loaderPatch0(DOSIFace *self, CONST_STRPTR name) {
    return loaderPatch(0, self, name, [&](APTR e) { return reinterpret_cast<LoaderName>(e)(self, name); });
}
BPTR loaderPatch1(DOSIFace *self, CONST_STRPTR name) {
    return loaderPatch(1, self, name, [&](APTR e) { return reinterpret_cast<LoaderName>(e)(self, name); });
}
// The varargs form: its tags are gathered (at most 64) and handed on as one list.
BPTR loaderPatch2(DOSIFace *self, CONST_STRPTR name, ...) {
    constexpr int kMaxTags = 64;
    TagItem tags[kMaxTags + 1];
    va_list ap;
    va_start(ap, name);
    int n = 0;
    for (; n < kMaxTags; n++) {
        tags[n].ti_Tag = va_arg(ap, ULONG);
        if (tags[n].ti_Tag == TAG_DONE) break;
        tags[n].ti_Data = va_arg(ap, ULONG);
    }
    va_end(ap);
    tags[n] = {TAG_DONE, 0};
    return loaderPatch(2, self, name,
                       [&](APTR e) { return reinterpret_cast<LoaderVarargs>(e)(self, name, TAG_MORE, ULONG(tags), TAG_DONE); });
}
BPTR loaderPatch3(DOSIFace *self, CONST_STRPTR name, const TagItem *tags) {
    return loaderPatch(3, self, name, [&](APTR e) { return reinterpret_cast<LoaderTags>(e)(self, name, tags); });
}
BPTR loaderPatch4(DOSIFace *self, CONST_STRPTR name, const TagItem *tags) {
    return loaderPatch(4, self, name, [&](APTR e) { return reinterpret_cast<LoaderTags>(e)(self, name, tags); });
}

// ---- the command-run decision ----

// True when the command is not to run: the shell executes a desktop script whose stored
// choice is the emulator.
bool interceptCommandRun(CONST_STRPTR argumentText, ULONG length) {
    Task *task = IExec->FindTask(nullptr);
    if (!task->tc_Node.ln_Name || strcmp(task->tc_Node.ln_Name, "Background CLI") != 0) return false;
    StringPtr command = currentCommandName();
    if (!command || strcmp(command->text(), "Execute") != 0 || !argumentText) return false;
    const size_t size = strnlen(argumentText, length);
    if (size < 1) return false;
    StringPtr script = argumentText[0] == '"'
                           ? (size < 3 ? nullptr : classlib::CopyString(argumentText + 1, long(size - 3)))
                           : classlib::CopyString(argumentText, long(size - 1));
    if (!script || !isIconXScript(script->text())) return false;
    StringPtr path;
    int32_t choice = -1;
    {
        Held held(patchStateLock);
        if (!fillCurrentDirName(scriptFolder, kScriptFolderMax)) return false;
        scriptTask = task;
        scriptTaskId = idOf(task);
        scriptHandled = false;
        snprintf(scriptName, kScriptNameMax + 1, "%s", IDOS->FilePart(script->text()));
        path = classlib::pTavroDos::strJoinPart(scriptFolder, scriptName, false);
        choice = getChoice(scriptName, path->text());
    }
    if (choice != 1) return false;
    rexxMsgEmulaunch(path->text());
    IExec->Signal(task, kBreakScript);
    return true;
}

LONG commandRunPatch(DOSIFace *self, BPTR seg, ULONG stack, CONST_STRPTR args, ULONG length) {
    countIn(commandRunLock, commandRunPatchUsers, 1);
    bool skip = false;
    try {
        skip = interceptCommandRun(args, length);
    } catch (const classlib::eException &e) {
        writeException(0, e);
    } catch (const std::bad_alloc &) {
        writeException(0, classlib::eException(classlib::PackCode("MEM")));
    }
    const LONG rc = skip ? 0 : reinterpret_cast<CommandRun>(entryToCall(commandRunSlot, self))(self, seg, stack, args, length);
    countIn(commandRunLock, commandRunPatchUsers, -1);
    return rc;
}

// ---- installing and removing ----

#define DOS_OFFSET(member) LONG(offsetof(DOSIFace, member))

void createPatchState() { patchStateLock = newSignalSemaphore(); }
void freePatchState() {
    if (patchStateLock) IExec->FreeVec(patchStateLock);
    patchStateLock = nullptr;
}

void installLoaderPatches() {
    for (PatchSlot &slot : patchTable) slot.saved = nullptr;
    loaderPatchLock = newSignalSemaphore();
    safePatchDOS(0, DOS_OFFSET(LoadSegFile), reinterpret_cast<APTR>(loaderPatch0));
    safePatchDOS(1, DOS_OFFSET(LoadSeg), reinterpret_cast<APTR>(loaderPatch1));
    safePatchDOS(2, DOS_OFFSET(NewLoadSegTags), reinterpret_cast<APTR>(loaderPatch2));
    safePatchDOS(3, DOS_OFFSET(NewLoadSegTagList), reinterpret_cast<APTR>(loaderPatch3));
    safePatchDOS(4, DOS_OFFSET(NewLoadSeg), reinterpret_cast<APTR>(loaderPatch4));
}

void removeLoaderPatches() {
    if (!patchTable[0].saved && !loaderPatchLock) return;
    for (uint32_t i = 0; i <= 5; i++) safeUnpatchDOS(i);
    drainAndFree(loaderPatchLock, loaderPatchUsers);
}

void installCommandRunPatch() {
    commandRunLock = newSignalSemaphore();
    installSlot(commandRunSlot, DOS_OFFSET(RunCommand), reinterpret_cast<APTR>(commandRunPatch));
}

void removeCommandRunPatch() {
    removeSlot(commandRunSlot);
    drainAndFree(commandRunLock, commandRunPatchUsers);
}

void removeEverything(classlib::trexxComm &port) {
    port.close();
    removeLoaderPatches();
    removeCommandRunPatch();
    freePatchState();
}

} // namespace

void main_patch() {
    classlib::trexxComm port;
    if (!port.create(kPatchPortName, 0, nullptr).success)
        classlib::Raise("ERR", "main_patch(); Failed to create an TRexx port");
    patchOutput = IDOS->Output();
    patchedDos = IDOS;
    try {
        createPatchState();
        installLoaderPatches();
        installCommandRunPatch();
        for (;;) {
            classlib::trexxMsgReceived *msg = port.receiveMsg(false);
            const classlib::EString *word = msg->infoCommand();
            const bool end = word && strcmp(word->text(), "UNPATCH") == 0;
            msg->acknowledge(0, nullptr);
            delete msg;
            if (end) break;
        }
    } catch (...) {
        removeEverything(port);
        throw;
    }
    removeEverything(port);
}

} // namespace emulaunch
