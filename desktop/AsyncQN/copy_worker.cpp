// The copy worker: one process per copy action of the desktop. It copies each object
// with its icon, links and attributes, asks before it replaces anything, and answers
// delete workers that want to remove what it copies from.
#include "asyncqn.h"
#include <dos/dosextens.h>
#include <dos/exall.h>
#include <dos/filehandler.h>
#include <exec/execbase.h>
#include <strings.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace asyncqn {
namespace {

enum { kReplace = 1, kReplaceAll = 2, kSkip = 3, kSkipAll = 4 };

LONG SizeOf(const FileInfoBlock &fib) { return fib.fib_Size ? fib.fib_Size : 1024; }


// Asks whether an existing object is to be replaced; 0 replace, 1 skip, else the error.
LONG AskReplace(WorkerState *s, CONST_STRPTR name) {
    if (s->replaceAll) return 0;
    if (s->skipAll) return 1;
    switch (ReportFailure(s->gauge, CatalogText(177), CatalogText(217), name, kObjectExists)) {
    case kReplace: return 0;
    case kReplaceAll: s->replaceAll = 1; return 0;
    case kSkip: return 1;
    case kSkipAll: s->skipAll = 1; return 1;
    default: return kObjectExists;
    }
}

LONG BlockSizeOf(BPTR lock) {
    InfoData info;
    if (!IDOS->Info(lock, &info) || info.id_BytesPerBlock < 1) return 512;
    return info.id_BytesPerBlock;
}

LONG LeastCommonMultiple(LONG a, LONG b) {
    LONG x = a, y = b;
    while (x != y) {
        if (x > y) x -= y;
        else y -= x;
    }
    return a / x * b;
}

// The alignment the devices of both file systems need: the cache line, or the DMA mask's
// granularity when that is coarser.
ULONG BufferAlignment(MsgPort *source, MsgPort *dest) {
    ULONG alignment = 0;
    IExec->GetCPUInfoTags(GCIT_CacheLineSize, ULONG(&alignment), TAG_DONE);
    if (alignment < 32) alignment = 32;
    DosList *dl = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    while ((dl = IDOS->NextDosEntry(dl, LDF_DEVICES))) {
        if (!dl->dol_Task || (dl->dol_Task != source && dl->dol_Task != dest)) continue;
        auto *fssm = static_cast<FileSysStartupMsg *>(BADDR(dl->dol_misc.dol_handler.dol_Startup));
        if (ULONG(fssm) < 0x400 || IExec->TypeOfMem(fssm) == 0) continue;
        auto *env = static_cast<DosEnvec *>(BADDR(fssm->fssm_Environ));
        if (ULONG(env) < 0x400 || IExec->TypeOfMem(env) == 0 || env->de_TableSize < 14) continue;
        for (int bit = 4; bit <= 14; bit++) {
            if (!(env->de_Mask & (1UL << bit))) continue;
            if ((1UL << bit) > alignment) alignment = 1UL << bit;
            break;
        }
    }
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    return alignment;
}

void FreeBuffer(WorkerState *s) {
    if (s->bufferBlock) IExec->FreeVec(s->bufferBlock);
    s->bufferBlock = s->buffer = nullptr;
}

// Sizes the buffer for both volumes: a whole multiple of their block sizes, aligned.
LONG MakeBuffer(WorkerState *s, BPTR sourceDir, BPTR destDir, MsgPort *sourcePort, MsgPort *destPort) {
    FreeBuffer(s);
    ULONG alignment = BufferAlignment(sourcePort, destPort);
    LONG unit = LeastCommonMultiple(BlockSizeOf(sourceDir), BlockSizeOf(destDir));
    s->bufferPort = sourcePort;
    int64_t size = (int64_t(gProgram.settings.bufferSize) + unit - 1) / unit * unit;
    s->bufferSize = size > 0x7FFFFFFF - LONG(alignment) ? LONG(0x7FFFFFFF - alignment) / unit * unit : LONG(size);
    if (s->bufferSize == 0) s->bufferSize = unit;
    else if (s->bufferSize < 0) s->bufferSize = 2 * unit;
    for (;;) {
        s->bufferBlock = IExec->AllocVec(ULONG(s->bufferSize) + alignment, MEMF_ANY);
        if (s->bufferBlock) break;
        if (s->bufferSize <= 2 * unit) return kNoMemory;
        if (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) return kBreak;
        s->bufferSize -= 2 * unit;
    }
    s->buffer = reinterpret_cast<APTR>((ULONG(s->bufferBlock) + alignment - 1) & ~(alignment - 1));
    return 0;
}

void DeleteIcon(CONST_STRPTR name) {
    if (IIcon->DeleteDiskObject(name) || IDOS->IoErr() != kDeleteProtected) return;
    char info[120];
    snprintf(info, sizeof info, "%s.info", name);
    IDOS->SetProtection(info, 0);
    IIcon->DeleteDiskObject(name);
}

bool IsIconFile(CONST_STRPTR name) {
    size_t n = strlen(name);
    return n > 5 && strcasecmp(name + n - 5, ".info") == 0;
}

LONG CopyFile(BPTR sourceDir, CONST_STRPTR sourceName, const FileInfoBlock *fib, BPTR destDir, CONST_STRPTR destName,
              WorkerState *s) {
    BPTR old = IDOS->CurrentDir(sourceDir);
    BPTR in = IDOS->Open(sourceName, MODE_OLDFILE);
    if (!in) {
        LONG code = IDOS->IoErr();
        IDOS->CurrentDir(old);
        return code;
    }
    LONG error = 0;
    BPTR out = 0;
    IDOS->CurrentDir(destDir);
    if (BPTR existing = IDOS->Lock(destName, SHARED_LOCK)) {
        // Copying an object onto itself would destroy it: refuse.
        BPTR sourceLock = IDOS->DupLockFromFH(in);
        bool same = sourceLock && IDOS->SameLock(sourceLock, existing) == LOCK_SAME;
        IDOS->UnLock(sourceLock);
        IDOS->UnLock(existing);
        if (same) error = kObjectInUse;
        else if (LONG answer = AskReplace(s, destName)) error = answer == 1 ? -1 : answer;
        if (!error) {
            IDOS->SetProtection(destName, 0);
            if (strcmp(sourceName, destName) != 0) IDOS->DeleteFile(destName);
        }
    } else {
        IDOS->SetIoErr(0);
    }
    if (error == -1) { // skipped
        IDOS->Close(in);
        IDOS->CurrentDir(old);
        return 0;
    }
    if (!error && !(out = IDOS->Open(destName, MODE_NEWFILE))) error = IDOS->IoErr();
    if (!error && fib->fib_Size > 0) {
        MsgPort *sourcePort = static_cast<FileHandle *>(BADDR(in))->fh_Type;
        MsgPort *destPort = static_cast<FileHandle *>(BADDR(out))->fh_Type;
        if (!s->buffer || sourcePort != s->bufferPort) error = MakeBuffer(s, sourceDir, destDir, sourcePort, destPort);
        LONG copied = 0;
        while (!error) {
            LONG got = IDOS->Read(in, s->buffer, s->bufferSize);
            if (got == 0) break;
            if (got < 0) {
                error = IDOS->IoErr();
                break;
            }
            if (ProgressAborted(s->gauge)) {
                error = kBreak;
                break;
            }
            if (s->depth == 0) ProgressUpdate(s->gauge, s->done + copied, s->total, nullptr);
            if (IDOS->Write(out, s->buffer, got) != got) {
                error = IDOS->IoErr();
                if (!error) error = 221; // disk full is what a short write without a code means
                break;
            }
            copied += got;
        }
        if (s->bufferPerFile) {
            FreeBuffer(s);
            s->bufferPerFile = 0;
        }
    }
    if (out) {
        IDOS->Close(out);
        if (error) {
            // A half-written file never stays behind as if it were whole.
            IDOS->DeleteFile(destName);
            DeleteIcon(destName);
        }
    }
    if (!error) CopyAttributes(destName, fib);
    IDOS->Close(in);
    IDOS->CurrentDir(old);
    if (!error && IsIconFile(sourceName)) {
        char object[108];
        CopyName(object, destName);
        size_t n = strlen(object);
        if (n > 5) object[n - 5] = 0;
        IQuarn->UpdateQuarn(object, destDir, TRUE);
    }
    return error;
}

// Whether `dir` or one of its parents is the object `target` locks.
bool WithinOrSame(BPTR dir, BPTR target) {
    BPTR at = IDOS->DupLock(dir);
    bool hit = false;
    while (at && !hit) {
        hit = IDOS->SameLock(at, target) == LOCK_SAME;
        BPTR parent = IDOS->ParentDir(at);
        IDOS->UnLock(at);
        at = parent;
    }
    IDOS->UnLock(at);
    return hit;
}

// Whether the listing had to cut the entry's name: the record keeps MAX_NAME_LEN
// characters, and a longer host name names nothing under what was kept. (The entry itself
// is examined, so a dangling link of that length still counts as found.)
bool NameCutShort(BPTR drawer, const FileInfoBlock &fib) {
    if (strlen(fib.fib_FileName) < MAX_NAME_LEN) return false;
    BPTR old = IDOS->CurrentDir(drawer);
    ExamineData *found = IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(fib.fib_FileName), TAG_DONE);
    IDOS->CurrentDir(old);
    if (!found) return true;
    IDOS->FreeDosObject(DOS_EXAMINEDATA, found);
    return false;
}

// Such an entry is reported and left out; the rest of the drawer is copied.
void ReportCutName(WorkerState *s, const FileInfoBlock &fib) {
    char shown[MAX_NAME_LEN + 4];
    snprintf(shown, sizeof shown, "%s...", fib.fib_FileName);
    AskUser(true, s->gauge, CatalogText(177), CatalogText(30), ULONG(shown),
            ULONG("its name is longer than the 107 characters a name may have; it is not copied"), ULONG(""), 0UL);
}

// One drawer being copied: the object as it was locked and examined, and where its
// entries go. The drawers of a copy are a list of their own, not nested calls, so a tree
// of any depth is copied; each step below is the same, in the same order, as a copy of
// each drawer inside the copy of the one holding it.
struct DrawerCopy {
    BPTR old;           // the current directory before the drawer was locked
    BPTR lock;
    FileInfoBlock *fib; // the drawer's own record, its listing's cursor
    LONG size;
    FileInfoBlock kept; // the drawer's record as examined, for the copy's attributes
    BPTR destDir;
    CONST_STRPTR destName;
    BPTR dest;
    DirEntryNode *list, *next, *current;
    LONG error;
};

// The end of an object's copy, drawer or not.
void CloseObject(BPTR old, BPTR lock, FileInfoBlock *fib, LONG size, WorkerState *s) {
    s->done += size;
    IExec->FreeVec(fib);
    IDOS->UnLock(lock);
    IDOS->CurrentDir(old);
}

// The copy of the drawer made or found, and its entries listed: false with d.error set
// when the copy cannot be made.
bool OpenDrawer(DrawerCopy &d, WorkerState *s) {
    d.kept = *d.fib;
    BPTR old = IDOS->CurrentDir(d.destDir);
    d.dest = IDOS->Lock(d.destName, SHARED_LOCK);
    if (!d.dest) {
        LONG code = IDOS->IoErr();
        if (code == kObjectNotFound) d.dest = IDOS->CreateDir(d.destName); // else merged into the one there
        if (!d.dest) {
            if (code == kObjectNotFound) code = IDOS->IoErr();
            IDOS->CurrentDir(old);
            d.error = code;
            return false;
        }
    }
    IDOS->CurrentDir(old);
    d.error = ListDrawer(d.lock, d.fib, &d.list, s);
    if (!d.error && s->depth == 0)
        for (DirEntryNode *n = d.list; n; n = n->next) s->total += SizeOf(n->fib);
    d.next = d.list;
    return true;
}

// The end of a drawer whose entries are done (or stopped at an error): its result.
LONG CloseDrawer(DrawerCopy &d) {
    FreeListing(d.list);
    IDOS->UnLock(d.dest);
    if (!d.error) {
        BPTR old = IDOS->CurrentDir(d.destDir);
        CopyAttributes(d.destName, &d.kept);
        IDOS->CurrentDir(old);
    }
    return d.error;
}

// The start of an object's copy. True when it is a drawer whose entries are to be copied:
// it is then on the list. Else the object is done and *result is its result.
bool StartObject(BPTR sourceDir, CONST_STRPTR sourceName, BPTR destDir, CONST_STRPTR destName, WorkerState *s,
                 std::vector<DrawerCopy> &open, LONG *result) {
    CopyName(s->currentName, sourceName);
    BPTR old = IDOS->CurrentDir(sourceDir);
    BPTR lock = IDOS->Lock(sourceName, SHARED_LOCK);
    auto *fib = lock ? static_cast<FileInfoBlock *>(IExec->AllocVec(sizeof(FileInfoBlock), MEMF_CLEAR)) : nullptr;
    *result = 0;
    if (!fib || !IDOS->Examine(lock, fib)) {
        // An object that is gone or cannot be read is skipped without a word.
        IExec->FreeVec(fib);
        IDOS->UnLock(lock);
        IDOS->CurrentDir(old);
        return false;
    }
    // A lock on the object itself (no name) examines as the object: give it its name.
    LONG size = SizeOf(*fib);
    s->total += size;
    UWORD isLink = 0;
    LONG drawer = ClassifyEntry(fib, &isLink);
    if (!isLink && s->depth == 0 && *sourceName && IsRelocated(sourceDir, sourceName)) isLink = 1;
    LONG error = 0;
    if (!drawer) {
        error = isLink ? CopyLink(sourceDir, sourceName, destDir, destName)
                       : CopyFile(sourceDir, sourceName, fib, destDir, destName, s);
    } else if (isLink) {
        BPTR target = IDOS->Lock(sourceName, SHARED_LOCK);
        if (!target) error = IDOS->IoErr();
        else if (WithinOrSame(sourceDir, target)) error = kTooManyLevels;
        else error = CopyLink(sourceDir, sourceName, destDir, destName);
        IDOS->UnLock(target);
    } else {
        DrawerCopy d{old, lock, fib, size, {}, destDir, destName, 0, nullptr, nullptr, nullptr, 0};
        if (OpenDrawer(d, s)) {
            open.push_back(d);
            return true;
        }
        error = d.error;
    }
    CloseObject(old, lock, fib, size, s);
    *result = error;
    return false;
}

// What follows an entry's copy in its drawer.
void EntryDone(DrawerCopy &d, LONG error, WorkerState *s) {
    CONST_STRPTR name = d.current->fib.fib_FileName;
    if (error) {
        CopyName(s->currentName, name);
        d.error = error;
    } else if (s->depth == 0) {
        s->done += SizeOf(d.current->fib);
        ProgressUpdate(s->gauge, s->done, s->total, CatalogText(239), ULONG(name));
    }
}

// Copies an object with everything below it: 0, or the error that stopped the copy.
LONG CopyObject(BPTR sourceDir, CONST_STRPTR sourceName, BPTR destDir, CONST_STRPTR destName, WorkerState *s) {
    std::vector<DrawerCopy> open;
    LONG result = 0;
    StartObject(sourceDir, sourceName, destDir, destName, s, open, &result);
    while (!open.empty()) {
        DrawerCopy &d = open.back();
        DirEntryNode *n = d.error ? nullptr : d.next;
        if (!n) {
            result = CloseDrawer(d);
            CloseObject(d.old, d.lock, d.fib, d.size, s);
            open.pop_back();
            if (!open.empty()) {
                s->depth--;
                EntryDone(open.back(), result, s);
            }
            continue;
        }
        d.next = n->next;
        d.current = n;
        CONST_STRPTR name = n->fib.fib_FileName;
        if (NameCutShort(d.lock, n->fib)) {
            ReportCutName(s, n->fib);
            continue;
        }
        if (s->depth == 0) ProgressUpdate(s->gauge, s->done, s->total, CatalogText(239), ULONG(name));
        UWORD isLink = 0;
        BPTR here = IDOS->CurrentDir(d.lock);
        LONG drawer = ClassifyEntry(&n->fib, &isLink);
        IDOS->CurrentDir(here);
        LONG error;
        if (isLink) {
            error = CopyLink(d.lock, name, d.dest, name);
        } else if (!drawer) {
            error = CopyFile(d.lock, name, &n->fib, d.dest, name, s);
        } else {
            s->depth++;
            if (StartObject(d.lock, name, d.dest, name, s, open, &error)) continue; // its entries come next
            s->depth--;
        }
        EntryDone(open.back(), error, s);
    }
    return result;
}

// Whether the object is a drawer (not a link to one) and `destDir` lies in it or is it:
// such a copy would grow inside itself. Asked before the icon is written.
bool DrawerCopiedIntoItself(BPTR sourceDir, CONST_STRPTR sourceName, BPTR destDir) {
    BPTR old = IDOS->CurrentDir(sourceDir);
    BPTR lock = IDOS->Lock(sourceName, SHARED_LOCK);
    auto *fib = lock ? static_cast<FileInfoBlock *>(IExec->AllocVec(sizeof(FileInfoBlock), MEMF_CLEAR)) : nullptr;
    bool into = false;
    if (fib && IDOS->Examine(lock, fib)) {
        UWORD isLink = 0;
        const LONG drawer = ClassifyEntry(fib, &isLink);
        if (drawer && !isLink && *sourceName && IsRelocated(sourceDir, sourceName)) isLink = 1;
        into = drawer && !isLink && WithinOrSame(destDir, lock);
    }
    IExec->FreeVec(fib);
    IDOS->UnLock(lock);
    IDOS->CurrentDir(old);
    return into;
}

DiskObject *SourceIcon(const CopyEntry *e) {
    if (*e->sourceName) return IIcon->GetDiskObject(e->sourceName);
    DiskObject *icon = IIcon->GetDiskObject("disk");
    return icon ? icon : IIcon->GetDefDiskObject(WBDRAWER);
}

// The icon step: 0, or the entry's error; `handled` says whether an icon was written.
LONG CopyIcon(CopyEntry *e, WorkerState *s, bool &handled) {
    BPTR old = IDOS->CurrentDir(e->sourceLock);
    DiskObject *source = SourceIcon(e);
    IDOS->CurrentDir(e->destLock);
    DiskObject *dest = IIcon->GetDiskObject(e->destName);
    LONG error = 0;
    DiskObject *write = nullptr;
    if (!dest) write = source;
    else if (!source) write = dest; // moves it to the drop position
    else {
        char info[108];
        snprintf(info, sizeof info, "%.102s.info", e->destName);
        LONG answer = AskReplace(s, info);
        if (answer == 0) {
            IDOS->SetProtection(info, 0);
            write = source;
        } else if (answer != 1) {
            error = answer;
            handled = true;
        }
    }
    if (write) {
        write->do_CurrentX = e->iconX;
        write->do_CurrentY = e->iconY;
        if (!IIcon->PutDiskObject(e->destName, write)) error = IDOS->IoErr();
        handled = true;
    }
    if (source) IIcon->FreeDiskObject(source);
    if (dest) IIcon->FreeDiskObject(dest);
    IDOS->CurrentDir(old);
    return error;
}

void AnswerQuestions(CopyEntry *e, bool ok) {
    while (auto *q = reinterpret_cast<ConflictQuestion *>(IExec->GetMsg(&e->conflictPort))) {
        q->answer = ok;
        IExec->ReplyMsg(&q->message);
    }
}

} // namespace

LONG CopyWorker(STRPTR, LONG, struct ExecBase *) {
    WorkerState s = {};
    s.bufferSize = gProgram.settings.bufferSize;
    auto *first = static_cast<CopyEntry *>(TakeHandOff());
    Program &p = gProgram;
    IExec->ObtainSemaphore(&p.listGuard);
    IExec->AddHead(reinterpret_cast<List *>(&p.copyOperations), reinterpret_cast<Node *>(&first->node));
    IExec->ReleaseSemaphore(&p.listGuard);
    CopyEntry *e = first;
    if ((s.gauge = ProgressOpen())) {
        if (first->busyOut) *first->busyOut = 1;
        for (; e; e = e->next) {
            bool handled = false;
            LONG error = 0;
            if (DrawerCopiedIntoItself(e->sourceLock, e->sourceName, e->destLock)) {
                error = kObjectInUse;
                if (e->errorOut) *e->errorOut = error;
                AskUser(true, s.gauge, CatalogText(177), CatalogText(30), ULONG(e->sourceName),
                        ULONG("a drawer cannot be copied into itself or a drawer inside it"), ULONG(""), 0UL);
            } else if (!(error = CopyIcon(e, &s, handled))) {
                s.done = 0;
                s.total = 1024;
                ProgressUpdate(s.gauge, 0, 1024, CatalogText(239), ULONG(e->sourceName));
                error = CopyObject(e->sourceLock, e->sourceName, e->destLock, e->destName, &s);
                if (error) {
                    if (e->errorOut) *e->errorOut = error;
                    ReportFailure(s.gauge, CatalogText(177), nullptr, s.currentName, error);
                }
                ProgressUpdate(s.gauge, s.done, s.total + 1024, CatalogText(239), ULONG(e->sourceName));
            }
            if (handled) IQuarn->UpdateQuarn(e->destName, e->destLock, TRUE);
            AnswerQuestions(e, !error);
            if (error) {
                e = e->next;
                break;
            }
        }
        ProgressClose(s.gauge);
        FreeBuffer(&s);
    }
    IExec->ObtainSemaphore(&p.listGuard);
    IExec->Remove(reinterpret_cast<Node *>(&first->node));
    // Entries the operation never reached still answer: a delete worker waits for it.
    for (; e; e = e->next) AnswerQuestions(e, false);
    IExec->ReleaseSemaphore(&p.listGuard);
    if (first->busyOut) *first->busyOut = 0;
    FreeCopyEntries(first);
    EndWorker();
    return 0;
}

} // namespace asyncqn
