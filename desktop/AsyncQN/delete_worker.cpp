// The delete worker: one process per delete or empty-trash action. It confirms with a
// summary, deletes drawer contents and then the objects with their icons, asks what to
// do when something cannot go, and waits for copies that read from what it deletes.
#include "asyncqn.h"
#include <cstdio>
#include <cstring>
#include <vector>

namespace asyncqn {
namespace {

enum { kRetry = 1, kSkip = 2, kSkipAll = 3, kForce = 4, kForceAll = 5 };


LONG DeleteWithRetry(CONST_STRPTR name, WorkerState *s) {
    for (;;) {
        if (IDOS->DeleteFile(name)) return 0;
        LONG code = IDOS->IoErr();
        if (code == kObjectNotFound) return 0;
        LONG answer = kForce;
        if (!s->forceAll) {
            if (s->skipAll) return kResultSkipped;
            answer = ReportFailure(s->gauge, CatalogText(228), CatalogText(code == kDeleteProtected ? 229 : 230), name, code);
        }
        switch (answer) {
        case kRetry: continue;
        case kSkip: return kResultSkipped;
        case kSkipAll: s->skipAll = 1; return kResultSkipped;
        case kForceAll: s->forceAll = 1; [[fallthrough]];
        case kForce:
            IDOS->SetProtection(name, 0);
            return IDOS->DeleteFile(name) ? 0 : IDOS->IoErr();
        default: return kBreak;
        }
    }
}

// One drawer being emptied. The drawers of a delete are a list of their own, not nested
// calls, so a tree of any depth goes; each step is the same, in the same order, as the
// emptying of each drawer inside that of the one holding it.
struct DrawerDelete {
    BPTR dir, old, lock;
    FileInfoBlock *fib;
    DirEntryNode *list, *next, *current;
    LONG result;
};

// The end of a drawer's emptying (or of an object that was not one to empty): its result.
LONG CloseDrawer(const DrawerDelete &d) {
    FreeListing(d.list);
    IDOS->UnLock(d.lock);
    IDOS->CurrentDir(d.old);
    IExec->FreeVec(d.fib);
    return d.result;
}

// The start of emptying a drawer: true when its entries are to go (it is then on the
// list), else false with *result what came of it.
bool StartDrawer(BPTR dir, CONST_STRPTR drawerName, WorkerState *s, std::vector<DrawerDelete> &open, LONG *result) {
    CopyName(s->currentName, drawerName);
    auto *fib = static_cast<FileInfoBlock *>(IExec->AllocVec(sizeof(FileInfoBlock), MEMF_CLEAR));
    if (!fib) {
        *result = kNoMemory;
        return false;
    }
    DrawerDelete d{dir, IDOS->CurrentDir(dir), 0, fib, nullptr, nullptr, nullptr, 0};
    d.lock = IDOS->Lock(drawerName, SHARED_LOCK);
    UWORD isLink = 0;
    if (!d.lock || !IDOS->Examine(d.lock, fib)) d.result = IDOS->IoErr();
    else if (!ClassifyEntry(fib, &isLink)) d.result = kWrongType;
    else if (isLink || (s->depth == 0 && IsRelocated(dir, drawerName))) d.result = 0; // a link's contents stay
    else if (!(d.result = ListDrawer(d.lock, fib, &d.list, s))) {
        IDOS->CurrentDir(d.lock);
        for (DirEntryNode *n = d.list; n; n = n->next) {
            UWORD link;
            if (ClassifyEntry(&n->fib, &link)) CloseDrawerWindow(n->fib.fib_FileName);
            if (s->depth == 0) s->total++;
        }
        d.next = d.list;
        open.push_back(d);
        return true;
    }
    *result = CloseDrawer(d);
    return false;
}

// What follows an entry's contents in its drawer: the entry itself goes, unless what it
// held stays; an error ends the drawer's entries.
void EntryDone(DrawerDelete &d, LONG inner, WorkerState *s) {
    CONST_STRPTR name = d.current->fib.fib_FileName;
    if (inner == 0) {
        if (s->depth == 0) {
            s->done++;
            ProgressUpdate(s->gauge, s->done, s->total, CatalogText(240), ULONG(name));
        }
        d.result = DeleteWithRetry(name, s);
        if (d.result != 0 && d.result != kResultSkipped) {
            CopyName(s->currentName, name);
            d.next = nullptr;
        }
    } else if (inner != kResultSkipped) {
        d.result = inner;
        CopyName(s->currentName, name);
        d.next = nullptr;
    } else {
        d.result = kResultSkipped; // the drawer keeps what was skipped
    }
}

// Deletes what a drawer holds, depth first: 0, kResultSkipped when something stays, or
// the error that stopped it.
LONG DeleteContents(BPTR dir, CONST_STRPTR drawerName, WorkerState *s) {
    std::vector<DrawerDelete> open;
    LONG result = 0;
    StartDrawer(dir, drawerName, s, open, &result);
    while (!open.empty()) {
        DrawerDelete &d = open.back();
        DirEntryNode *n = d.next;
        if (!n) {
            IDOS->CurrentDir(d.dir);
            result = CloseDrawer(d);
            open.pop_back();
            if (!open.empty()) {
                s->depth--;
                IDOS->CurrentDir(open.back().lock);
                EntryDone(open.back(), result, s);
            }
            continue;
        }
        d.next = n->next;
        d.current = n;
        UWORD link = 0;
        LONG inner = 0;
        if (ClassifyEntry(&n->fib, &link) && !link) {
            s->depth++;
            const BPTR here = d.lock;
            if (StartDrawer(here, n->fib.fib_FileName, s, open, &inner)) continue; // its entries come next
            s->depth--;
            IDOS->CurrentDir(here);
        }
        EntryDone(open.back(), inner, s);
    }
    return result;
}

// Whether `inner` is `outer` or lies inside it (both on one volume).
bool Inside(BPTR inner, BPTR outer) {
    BPTR at = IDOS->DupLock(inner);
    bool hit = false;
    while (at && !hit) {
        hit = IDOS->SameLock(at, outer) == LOCK_SAME;
        BPTR parent = IDOS->ParentDir(at);
        IDOS->UnLock(at);
        at = parent;
    }
    IDOS->UnLock(at);
    return hit;
}

bool IsDrawerNotRoot(BPTR lock) {
    FileInfoBlock fib;
    return IDOS->Examine(lock, &fib) && fib.fib_DirEntryType >= 0 && fib.fib_DirEntryType != 1 &&
           fib.fib_DirEntryType != ST_SOFTLINK;
}

BPTR LockPath(BPTR dir, CONST_STRPTR name) {
    char path[256];
    return FullPath(dir, name, path, sizeof path) ? IDOS->Lock(path, SHARED_LOCK) : 0;
}

bool Conflicts(BPTR target, BPTR source) {
    LONG same = IDOS->SameLock(source, target);
    if (same == LOCK_SAME) return true;
    if (same != LOCK_SAME_VOLUME) return false;
    return (IsDrawerNotRoot(source) && Inside(target, source)) || (IsDrawerNotRoot(target) && Inside(source, target));
}

// Waits until no running copy reads from the entry's object: false when such a copy
// failed (the object is then left alone).
bool WaitForCopies(DeleteEntry *entry, MsgPort *replyPort) {
    Program &p = gProgram;
    ConflictQuestion q = {};
    q.message.mn_Node.ln_Type = NT_MESSAGE;
    q.message.mn_Length = sizeof q;
    q.message.mn_ReplyPort = replyPort;
    q.answer = 1;
    bool sent = false;
    IExec->ObtainSemaphore(&p.listGuard);
    BPTR target = LockPath(entry->dirLock, entry->name);
    for (auto *op = reinterpret_cast<CopyEntry *>(p.copyOperations.mlh_Head); target && !sent && op->node.mln_Succ;
         op = reinterpret_cast<CopyEntry *>(op->node.mln_Succ)) {
        for (CopyEntry *c = op; c && !sent; c = c->next) {
            BPTR source = LockPath(c->sourceLock, c->sourceName);
            if (source && Conflicts(target, source)) {
                IExec->PutMsg(&c->conflictPort, &q.message);
                sent = true;
            }
            IDOS->UnLock(source);
        }
    }
    IDOS->UnLock(target);
    IExec->ReleaseSemaphore(&p.listGuard);
    if (!sent) return true;
    while (!IExec->GetMsg(replyPort)) IExec->Wait(1UL << replyPort->mp_SigBit);
    return q.answer != 0;
}

void DeleteIconOf(CONST_STRPTR name, bool &stop) {
    if (IIcon->DeleteDiskObject(name)) return;
    LONG code = IDOS->IoErr();
    if (code == 0 || code == kObjectNotFound) return; // no icon
    if (code == kDeleteProtected) {
        size_t size = strlen(name) + 6;
        if (auto *info = static_cast<char *>(PoolAlloc(ULONG(size)))) {
            snprintf(info, size, "%s.info", name);
            IDOS->SetProtection(info, 0);
            IIcon->DeleteDiskObject(name);
            PoolFree(info);
            return;
        }
    }
    stop = true;
}

void Summary(char (&text)[80], DeleteEntry *first, WorkerState &s) {
    LONG files = 0, drawers = 0;
    bool drawerNext = false;
    for (DeleteEntry *e = first; e; e = e->next) {
        s.total++;
        if (e->contents) {
            drawers++;
            drawerNext = true;
        } else {
            if (!drawerNext) files++;
            drawerNext = false;
        }
    }
    auto word = [](LONG n, LONG one) { return ULONG(CatalogText(n > 1 ? one + 1 : one)); };
    if (files && drawers)
        IUtility->SNPrintf(text, sizeof text, CatalogText(204), files, word(files, 198), drawers, word(drawers, 200));
    else if (files)
        IUtility->SNPrintf(text, sizeof text, CatalogText(202), files, word(files, 198));
    else
        IUtility->SNPrintf(text, sizeof text, CatalogText(203), drawers, word(drawers, 200));
}

} // namespace

LONG DeleteWorker(STRPTR, LONG, struct ExecBase *) {
    WorkerState s = {};
    auto *first = static_cast<DeleteEntry *>(TakeHandOff());
    Program &p = gProgram;
    IExec->ObtainSemaphore(&p.listGuard);
    IExec->AddHead(reinterpret_cast<List *>(&p.deleteOperations), reinterpret_cast<Node *>(&first->node));
    IExec->ReleaseSemaphore(&p.listGuard);
    MsgPort *replyPort = IExec->CreateMsgPort();
    if (replyPort && (s.gauge = ProgressOpen())) {
        char summary[80];
        Summary(summary, first, s);
        bool go = (first->flags & 1) || AskUser(false, s.gauge, CatalogText(197), CatalogText(208), ULONG(summary)) != 0;
        for (DeleteEntry *e = first; go && e; e = e->next) {
            if (!WaitForCopies(e, replyPort)) {
                ReportFailure(s.gauge, CatalogText(228), nullptr, e->name, kObjectInUse);
                break;
            }
            ProgressUpdate(s.gauge, s.done, s.total, CatalogText(240), ULONG(e->name));
            bool stop = false;
            if (!e->contents) {
                BPTR old = IDOS->CurrentDir(e->dirLock);
                CloseDrawerWindow(e->name);
                LONG result = DeleteWithRetry(e->name, &s);
                if (result == 0 || result == kObjectNotFound) DeleteIconOf(e->name, stop);
                else if (result != kResultSkipped) {
                    ReportFailure(s.gauge, CatalogText(228), nullptr, e->name, result);
                    stop = true;
                }
                IDOS->CurrentDir(old);
            } else {
                BPTR old = IDOS->CurrentDir(e->dirLock);
                CloseDrawerWindow(e->name);
                IDOS->CurrentDir(old);
                LONG result = DeleteContents(e->dirLock, e->name, &s);
                if (result != 0 && result != kObjectNotFound && result != kResultSkipped) {
                    ReportFailure(s.gauge, CatalogText(228), nullptr, s.currentName, result);
                    stop = true;
                }
            }
            s.done++;
            ProgressUpdate(s.gauge, s.done, s.total, CatalogText(240), ULONG(e->name));
            if (stop) break;
        }
        ProgressClose(s.gauge);
    }
    if (replyPort) IExec->DeleteMsgPort(replyPort);
    IExec->ObtainSemaphore(&p.listGuard);
    IExec->Remove(reinterpret_cast<Node *>(&first->node));
    IExec->ReleaseSemaphore(&p.listGuard);
    FreeDeleteEntries(first);
    EndWorker();
    return 0;
}

} // namespace asyncqn
