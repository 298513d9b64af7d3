// What the copy and delete workers share: telling drawers from links, names that lead
// elsewhere, drawer listings, copying links and attributes, closing drawer windows.
#include "asyncqn.h"
#include <dos/dosextens.h>
#include <strings.h>
#include <cstring>
#include <tavro/quiet_requesters.h>

namespace asyncqn {
namespace {

constexpr LONG kSoftLink = 1, kHardLink = 0; // MakeLink's kind

// Files have negative types and drawers positive ones. ST_SOFTLINK is positive too, but tells
// nothing about its target, so it is ruled out here.
bool CountsAsDrawer(LONG type) { return type >= 0 && type != ST_SOFTLINK; }

using tavro::QuietRequesters;

} // namespace

// An empty or null name gives the path of the lock itself. False also covers a path that does not
// fit in size.
bool FullPath(BPTR lock, CONST_STRPTR name, STRPTR buffer, LONG size) {
    if (!IDOS->NameFromLock(lock, buffer, size)) return false;
    return !name || !*name || IDOS->AddPart(buffer, name, size);
}

// Returns nonzero for a drawer and sets *isLink separately, so a link to a drawer gives both. A
// soft link is followed by its bare name, so the drawer holding the entry must be the current
// directory.
LONG ClassifyEntry(const FileInfoBlock *fib, UWORD *isLink) {
    LONG drawer = CountsAsDrawer(fib->fib_DirEntryType);
    switch (fib->fib_DirEntryType) {
    case ST_SOFTLINK: {
        *isLink = 1;
        LONG targetType = fib->fib_DirEntryType;
        {
            QuietRequesters quiet;
            BPTR lock = IDOS->Lock(fib->fib_FileName, SHARED_LOCK);
            if (lock) {
                FileInfoBlock target;
                if (IDOS->Examine(lock, &target)) targetType = target.fib_DirEntryType;
                // Clears any leftover code, so that the test below sees an error only when the
                // lock failed. If just Examine failed, targetType is still ST_SOFTLINK and the
                // answer is "not a drawer".
                IDOS->SetIoErr(0);
                IDOS->UnLock(lock);
            }
        }
        if (IDOS->IoErr() != 0) return 0;
        return CountsAsDrawer(targetType);
    }
    case ST_LINKDIR:
    case ST_LINKFILE: *isLink = 1; return drawer;
    default: *isLink = 0; return drawer;
    }
}

// Compares the path as spelled with the path the lock reports, ignoring case; a difference means
// the name leads elsewhere. Each path gets one 2048-byte half of the block. Any failure counts as
// not relocated.
LONG IsRelocated(BPTR dir, CONST_STRPTR name) {
    auto *block = static_cast<char *>(PoolAlloc(4096));
    if (!block) return 0;
    LONG result = 0;
    if (FullPath(dir, name, block, 2048)) {
        BPTR old = IDOS->CurrentDir(dir);
        BPTR lock = IDOS->Lock(name, SHARED_LOCK);
        if (lock) {
            if (IDOS->NameFromLock(lock, block + 2048, 2048)) result = strcasecmp(block, block + 2048) != 0;
            IDOS->UnLock(lock);
        }
        IDOS->CurrentDir(old);
    }
    PoolFree(block);
    return result;
}

void FreeListing(DirEntryNode *list) {
    while (list) {
        DirEntryNode *next = list->next;
        PoolFree(list);
        list = next;
    }
}

// The caller must have examined the drawer into fib, since ExNext continues from it. On any
// nonzero result *list is null, so there is nothing to free.
LONG ListDrawer(BPTR drawer, FileInfoBlock *fib, DirEntryNode **list, WorkerState *state) {
    *list = nullptr;
    for (;;) {
        if (!IDOS->ExNext(drawer, fib)) {
            LONG code = IDOS->IoErr();
            if (code == kNoMoreEntries || code == 0) return 0;
            FreeListing(*list);
            *list = nullptr;
            return code;
        }
        auto *n = static_cast<DirEntryNode *>(PoolAlloc(sizeof(DirEntryNode)));
        if (!n) {
            FreeListing(*list);
            *list = nullptr;
            return kNoMemory;
        }
        n->fib = *fib;
        // Entries read as A, B, C are listed as C, B, A.
        n->next = *list; // the listing runs last entry first
        *list = n;
        // Tested after the node is linked in, so that FreeListing releases it as well.
        if (ProgressAborted(state->gauge)) {
            FreeListing(*list);
            *list = nullptr;
            return kBreak;
        }
    }
}

// The entries own both of their locks, which end with them.
void FreeCopyEntries(CopyEntry *first) {
    while (first) {
        CopyEntry *next = first->next;
        IDOS->UnLock(first->sourceLock);
        IDOS->UnLock(first->destLock);
        PoolFree(first);
        first = next;
    }
}

void FreeDeleteEntries(DeleteEntry *first) {
    while (first) {
        DeleteEntry *next = first->next;
        IDOS->UnLock(first->dirLock);
        PoolFree(first);
        first = next;
    }
}

LONG CopyLink(BPTR sourceDir, CONST_STRPTR sourceName, BPTR destDir, CONST_STRPTR destName) {
    ULONG size = 2048;
    for (;;) {
        auto *buffer = static_cast<char *>(PoolAlloc(size));
        if (!buffer) return kNoMemory;
        LONG got = IDOS->ReadLink(nullptr, sourceDir, sourceName, buffer, size);
        LONG result = 0;
        // -2 means the target's path did not fit: retry with 4096 bytes, then 8192 and so on.
        if (got == -2) {
            PoolFree(buffer);
            size *= 2;
            continue;
        }
        if (got == -1) {
            result = IDOS->IoErr();
        } else if (got > 0) {
            BPTR old = IDOS->CurrentDir(destDir);
            if (!IDOS->MakeLink(destName, buffer, kSoftLink)) {
                result = IDOS->IoErr();
                // A hard link needs an object on the same device, so this fallback is tried only
                // there. If it fails too, the soft link's error is returned.
                if ((result == kActionUnknown || result == kNotImplemented) && IDOS->SameDevice(sourceDir, destDir)) {
                    BPTR back = IDOS->CurrentDir(sourceDir);
                    BPTR target = IDOS->Lock(sourceName, SHARED_LOCK);
                    // destName is relative to destDir, which must be current again before
                    // MakeLink.
                    IDOS->CurrentDir(back);
                    if (target && IDOS->MakeLink(destName, reinterpret_cast<APTR>(target), kHardLink)) result = 0;
                    IDOS->UnLock(target);
                }
            }
            IDOS->CurrentDir(old);
        }
        PoolFree(buffer);
        return result;
    }
}

void CopyAttributes(CONST_STRPTR name, const FileInfoBlock *fib) {
    IDOS->SetComment(name, fib->fib_Comment);
    IDOS->SetProtection(name, ULONG(fib->fib_Protection));
    // The owner goes in the upper 16 bits: UID 5 becomes 0x50000, leaving group 0.
    IDOS->SetOwner(name, ULONG(fib->fib_OwnerUID) << 16); // the group is not copied
    IDOS->SetFileDate(name, &fib->fib_Date);
}

LONG CloseDrawerWindow(CONST_STRPTR name) {
    LONG open = 0;
    IQuarn->QuarnControl(name, QNCTRL_IsDrawerOpen, ULONG(&open), TAG_DONE);
    if (!open) return 0;
    // A delay of 25 ticks is half a second, so a window that will not close holds the worker for
    // about 5.5 seconds. The result is 0 even then.
    for (int tries = 0; tries < 11; tries++) {
        if (IQuarn->CloseQuarnObject(name, TAG_DONE)) break;
        IDOS->Delay(25);
    }
    return 0;
}

} // namespace asyncqn
