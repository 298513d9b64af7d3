#ifndef ASYNCQN_H
#define ASYNCQN_H
// AsyncQN: the desktop's copy, delete and text-input hooks, served in processes of their
// own. The program-wide state, the records the hooks hand over and the routines the
// parts share.
#include <proto/exec.h>
#include <exec/lists.h>
#include <exec/ports.h>
#include <exec/semaphores.h>
#include <dos/dos.h>
#include <utility/hooks.h>
#include <interfaces/dos.h>
#include <interfaces/quarn.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/locale.h>
#include <interfaces/utility.h>
#include <interfaces/graphics.h>
#include <tavro/frame.h>

extern struct DOSIFace *IDOS;
extern struct QuarnIFace *IQuarn;
extern struct IconIFace *IIcon;
extern struct IntuitionIFace *IIntuition;
extern struct LocaleIFace *ILocale;
extern struct UtilityIFace *IUtility;
extern struct GfxIFace *IGraphics;

namespace asyncqn {

// DOS error codes the workers answer with.
enum : LONG {
    kNoMemory = 103,
    kObjectInUse = 202,
    kObjectExists = 203,
    kObjectNotFound = 205,
    kActionUnknown = 209,
    kWrongType = 212,
    kDeleteProtected = 222,
    kNoMoreEntries = 232,
    kTooManyLevels = 234,
    kNotImplemented = 236,
    kBreak = 304,
};
constexpr LONG kResultSkipped = LONG(0x80000001);

struct Settings {
    LONG noCopy, noDelete, noTextInput, noAsync, noHistory;
    LONG bufferSize = 32768;
    LONG priority = -1;
};

struct Program {
    Settings settings;
    SignalSemaphore hookGuard, listGuard;
    MinList copyOperations, deleteOperations;
    MsgPort *textInputQueue;
    APTR memoryPool;
    struct Catalog *catalog;
    Hook copyHook, deleteHook, textInputHook;
    Hook *previousCopy, *previousDelete, *previousTextInput;
    // Worker processes started and not yet ended: the shutdown waits for them (they use
    // the pool and this program's code). Changed under Forbid.
    LONG runningWorkers;
};
extern Program gProgram;

inline void NewMinList(MinList *l) {
    l->mlh_Head = reinterpret_cast<MinNode *>(&l->mlh_Tail);
    l->mlh_Tail = nullptr;
    l->mlh_TailPred = reinterpret_cast<MinNode *>(l);
}

// Copies a name into a 108-byte field, cut to 107 characters.
inline void CopyName(char (&to)[108], CONST_STRPTR from) { IUtility->Strlcpy(to, from ? from : "", sizeof to); }

// Texts by catalog number, with the built-in English text.
CONST_STRPTR CatalogText(LONG number);
APTR PoolAlloc(ULONG size);
void PoolFree(APTR block);

TAVRO_PACK_BEGIN
struct CopyEntry {
    MinNode node;
    CopyEntry *next;
    BPTR sourceLock, destLock;
    char sourceName[108];
    char destName[108];
    LONG iconX, iconY;
    LONG *errorOut, *busyOut;
    MsgPort conflictPort;
};
struct DeleteEntry {
    MinNode node;
    DeleteEntry *next;
    BPTR dirLock;
    char name[108];
    UWORD contents;
    ULONG flags;
};
struct TextInputRequest {
    LONG operation;
    BPTR dirLock;
    char name[512];
};
// A delete worker's question to a copy entry: may the object go?
struct ConflictQuestion {
    Message message;
    UWORD answer;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ConflictQuestion, 22);

// The progress window of one operation (progress.cpp).
struct ProgressGauge;
ProgressGauge *ProgressOpen();
void ProgressUpdate(ProgressGauge *gauge, LONG value, LONG maximum, CONST_STRPTR format, ...);
void ProgressSetBusy(ProgressGauge *gauge, bool on);
bool ProgressAborted(ProgressGauge *gauge);
void ProgressClose(ProgressGauge *gauge);
LONG AskUser(bool inactive, ProgressGauge *gauge, CONST_STRPTR format, CONST_STRPTR buttons, ...);
LONG ReportFailure(ProgressGauge *gauge, CONST_STRPTR format, CONST_STRPTR buttons, CONST_STRPTR name, LONG error);
void ShowHookError(CONST_STRPTR format, ...);

// The running state of one copy or delete operation.
struct WorkerState {
    LONG done, total;
    ProgressGauge *gauge;
    ULONG unused;
    UWORD depth;
    UWORD skipAll, forceAll, replaceAll;
    char currentName[108];
    MsgPort *bufferPort;
    APTR buffer;
    LONG bufferSize;
    APTR bufferBlock;
    UWORD bufferPerFile;
};

struct DirEntryNode {
    DirEntryNode *next;
    FileInfoBlock fib;
};

// File-system routines of the workers (file_routines.cpp).
LONG ClassifyEntry(const FileInfoBlock *fib, UWORD *isLink);
LONG IsRelocated(BPTR dir, CONST_STRPTR name);
LONG ListDrawer(BPTR drawer, FileInfoBlock *fib, DirEntryNode **list, WorkerState *state);
void FreeListing(DirEntryNode *list);
void FreeCopyEntries(CopyEntry *first);
void FreeDeleteEntries(DeleteEntry *first);
LONG CopyLink(BPTR sourceDir, CONST_STRPTR sourceName, BPTR destDir, CONST_STRPTR destName);
void CopyAttributes(CONST_STRPTR name, const FileInfoBlock *fib);
LONG CloseDrawerWindow(CONST_STRPTR name);
// The full path of a lock with a name appended as a path part (empty names add nothing).
bool FullPath(BPTR lock, CONST_STRPTR name, STRPTR buffer, LONG size);

// The worker processes' entries.
LONG CopyWorker(STRPTR, LONG, struct ExecBase *);
LONG DeleteWorker(STRPTR, LONG, struct ExecBase *);
// Ends a worker process: counted off with task switching forbidden, so the program's
// code stays until the process is gone.
void EndWorker();
// Takes the hand-off message from the process port and replies it: the pointer it carried.
APTR TakeHandOff();

// The hooks (hooks.cpp).
ULONG CopyHookEntry(Hook *hook, APTR object, APTR message);
ULONG DeleteHookEntry(Hook *hook, APTR object, APTR message);

} // namespace asyncqn

#endif
