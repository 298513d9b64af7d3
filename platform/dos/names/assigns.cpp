// Assigns made at run time: plain (bound to directories, several with AssignAdd), late
// (bound on first use) and non-binding (resolved on every use).
#include "doslist_private.h"
#include "../../exec/kernel.h"
#include <cstring>

namespace tavro::dos {
namespace {

constexpr ULONG kAssignTypes = (1UL << DLT_DIRECTORY) | (1UL << DLT_LATE) | (1UL << DLT_NONBINDING);

// Drops a single trailing colon, so "WORK:" and "WORK" name the same assign. "WORK::" keeps one
// colon and is then refused by ValidName.
std::string AssignName(CONST_STRPTR name) {
    std::string s = name ? name : "";
    if (!s.empty() && s.back() == ':') s.pop_back();
    return s;
}

bool ValidName(const std::string &name) { return !name.empty() && name.find_first_of(":/") == std::string::npos; }

// The assign of that name made ready for new directories, or a fresh one.
DosList *AssignEntry(const std::string &name, LONG type, LONG *error) {
    SyncVolumes();
    // The complement mask covers the types that are not assigns, such as devices and volumes.
    // Those block the name, while an older assign of the same name is replaced below.
    if (DosList *other = FindEntry(name, ~kAssignTypes)) {
        (void)other;
        *error = ERROR_OBJECT_EXISTS;
        return nullptr;
    }
    if (DosList *old = FindEntry(name, kAssignTypes)) {
        UnlinkEntry(old);
        DisposeEntry(old);
    }
    DosList *dl = NewEntry(name.c_str(), type);
    if (!dl) {
        *error = ERROR_NO_FREE_STORE;
        return nullptr;
    }
    gEntryInfo[dl].own = true;
    // The entry is returned unlinked. The caller fills it in and then either links it or disposes
    // of it.
    return dl;
}

LONG AssignLock(DOSIFace *, CONST_STRPTR name, BPTR lock) {
    std::string n = AssignName(name);
    if (!ValidName(n)) return Fail(ERROR_INVALID_COMPONENT_NAME);
    if (!lock) {
        // No lock takes the assign away.
        SyncVolumes();
        DosList *old = FindEntry(n, kAssignTypes);
        if (!old) return Fail(ERROR_OBJECT_NOT_FOUND);
        // The name is copied while the entry still exists, because ForgetMirror needs it after the
        // entry has been disposed of.
        std::string shown = EntryName(old);
        UnlinkEntry(old);
        DisposeEntry(old);
        ForgetMirror(shown);
        return DOSTRUE;
    }
    // This test has to come before AssignEntry, which removes an existing assign of the name. A
    // bad lock thus leaves the old assign in place.
    if (!LockOf(lock)) return Fail(ERROR_INVALID_LOCK);
    LONG e = 0;
    DosList *dl = AssignEntry(n, DLT_DIRECTORY, &e);
    if (!dl) return Fail(e);
    dl->dol_Lock = lock; // the lock is the assign's from now on
    LinkEntry(dl);
    MirrorAssign(dl);
    return DOSTRUE;
}

LONG AssignByPath(CONST_STRPTR name, CONST_STRPTR path, LONG type) {
    std::string n = AssignName(name);
    if (!ValidName(n)) return Fail(ERROR_INVALID_COMPONENT_NAME);
    // Checked before AssignEntry for the same reason as the lock in AssignLock: a missing path
    // must not cost the caller the existing assign.
    if (!path || !*path) return Fail(ERROR_REQUIRED_ARG_MISSING);
    LONG e = 0;
    DosList *dl = AssignEntry(n, type, &e);
    if (!dl) return Fail(e);
    size_t len = strlen(path);
    auto *text = static_cast<UBYTE *>(gIExec->AllocVec(ULONG(len + 1), MEMF_SHARED));
    if (!text) {
        // The entry has not been linked yet, so disposing of it is enough.
        DisposeEntry(dl);
        return Fail(ERROR_NO_FREE_STORE);
    }
    memcpy(text, path, len + 1);
    dl->dol_misc.dol_assign.dol_AssignName = text;
    LinkEntry(dl);
    ForgetMirror(n); // nothing to point the tree's volumes at until it is bound
    return DOSTRUE;
}

LONG AssignLate(DOSIFace *, CONST_STRPTR name, CONST_STRPTR path) { return AssignByPath(name, path, DLT_LATE); }
LONG AssignPath(DOSIFace *, CONST_STRPTR name, CONST_STRPTR path) { return AssignByPath(name, path, DLT_NONBINDING); }

// Appends a directory to an existing assign. On success the assign keeps the lock; on each failure
// it is not stored and remains the caller's. Duplicates are not looked for, so a directory added
// twice is listed twice.
LONG AssignAdd(DOSIFace *, CONST_STRPTR name, BPTR lock) {
    SyncVolumes();
    DosList *dl = FindEntry(AssignName(name), kAssignTypes);
    if (!dl) return Fail(ERROR_OBJECT_NOT_FOUND);
    if (!LockOf(lock)) return Fail(ERROR_INVALID_LOCK);
    LONG e = 0;
    // Only a directory assign can hold a list, so a late one is bound first. The type is read
    // again afterwards, which also turns away non-binding assigns.
    if (dl->dol_Type == DLT_LATE && !BindLateAssign(dl, &e)) return Fail(e);
    if (dl->dol_Type != DLT_DIRECTORY) return Fail(ERROR_OBJECT_WRONG_TYPE);
    auto *node = static_cast<AssignList *>(gIExec->AllocVec(sizeof(AssignList), MEMF_CLEAR | MEMF_SHARED));
    if (!node) return Fail(ERROR_NO_FREE_STORE);
    node->al_Lock = lock;
    // Following the address of each link lets an empty list and a filled one share the same
    // append, and keeps the directories in the order they were added.
    AssignList **tail = &dl->dol_misc.dol_assign.dol_List;
    while (*tail) tail = &(*tail)->al_Next;
    *tail = node;
    return DOSTRUE;
}

bool SameDir(BPTR a, BPTR b) { return gIDOS->SameLock(a, b) == LOCK_SAME; }

// Directories are matched with SameLock, so the caller's lock need not be the one stored. The
// assign's own lock is freed and the argument is left alone. One call removes one match, the
// earliest.
LONG RemAssignList(DOSIFace *, CONST_STRPTR name, BPTR lock) {
    SyncVolumes();
    DosList *dl = FindEntry(AssignName(name), 1UL << DLT_DIRECTORY);
    if (!dl) return Fail(ERROR_OBJECT_NOT_FOUND);
    AssignList **link = &dl->dol_misc.dol_assign.dol_List;
    if (dl->dol_Lock && SameDir(dl->dol_Lock, lock)) {
        FreeLock(LockOf(dl->dol_Lock));
        dl->dol_Lock = 0;
        // The next directory takes the first place.
        if (AssignList *first = *link) {
            // The lock moves and only its node is freed. With directories A, B and C, removing A
            // leaves B in dol_Lock and C in the list.
            dl->dol_Lock = first->al_Lock;
            *link = first->al_Next;
            gIExec->FreeVec(first);
        }
    } else {
        while (*link && !SameDir((*link)->al_Lock, lock)) link = &(*link)->al_Next;
        if (!*link) return Fail(ERROR_OBJECT_NOT_FOUND);
        AssignList *gone = *link;
        *link = gone->al_Next;
        FreeLock(LockOf(gone->al_Lock));
        gIExec->FreeVec(gone);
    }
    // dol_Lock is empty here only if no further directory could take the first place, so the whole
    // assign goes.
    if (!dl->dol_Lock) {
        std::string shown = EntryName(dl);
        UnlinkEntry(dl);
        DisposeEntry(dl);
        ForgetMirror(shown);
    } else {
        MirrorAssign(dl);
    }
    return DOSTRUE;
}

} // namespace

void InstallAssignMethods(DOSIFace *i) {
    i->AssignLock.fn = AssignLock;
    i->AssignLate.fn = AssignLate;
    i->AssignPath.fn = AssignPath;
    i->AssignAdd.fn = AssignAdd;
    i->RemAssignList.fn = RemAssignList;
}

} // namespace tavro::dos
