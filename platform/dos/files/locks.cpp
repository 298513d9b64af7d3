// Locks: shared and exclusive claims on objects with the platform's conflict rules
// (any number of shared locks, or one exclusive lock). Open files hold a lock too, so
// files and locks conflict with each other the same way.
#include "../names/doslist_private.h"
#include "../../exec/kernel.h"
#include <cstring>
#include <new>
#include <set>

namespace tavro::dos {

// LockOf casts a BPTR's address straight to LockRec, while BptrOf hands out the address of fl, so
// fl must stay the first member.
struct LockRec {
    FileLock fl; // what the BPTR points to
    Place place;
    ObjectKey key;
    std::vector<std::string> *listing = nullptr;
};

namespace {

// Claims on one host object. As the key is device and inode, two names of the same file share one
// Usage and conflict with each other.
struct Usage {
    int shared = 0;
    bool exclusive = false;
};
// Locks that are alive. A pointer is looked up here before it is followed, so a stale or foreign
// BPTR is turned away.
std::set<LockRec *> gLocks;
std::map<ObjectKey, Usage> gUsage;

// Strictly below the folder, not the folder itself. The slash test keeps "/v/ab" from counting as
// inside "/v/a".
bool Inside(const std::string &path, const std::string &folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

// DOSFALSE is zero, so the same return serves as a failed LONG result and as a null BPTR.
LONG Fail(LONG code) {
    if (gIDOS) gIDOS->SetIoErr(code);
    return DOSFALSE;
}

// On failure the buffer is left untouched; the size includes the closing zero.
bool CopyOut(const std::string &text, STRPTR buf, LONG size) {
    if (!buf || size <= 0 || LONG(text.size()) + 1 > size) return false;
    memcpy(buf, text.c_str(), text.size() + 1);
    return true;
}

// Claims the object and returns its lock, or nullptr with the reason in error, which is not
// written on success. FreeLock gives the claim back.
LockRec *MakeLock(const Place &place, LONG mode, LONG *error) {
    HostStat st = StatHost(place.host, true);
    // A symbolic link with a missing target can still be locked, as the link itself.
    if (!st.exists) st = StatHost(place.host, false);
    if (!st.exists) {
        *error = ERROR_OBJECT_NOT_FOUND;
        return nullptr;
    }
    ObjectKey key{st.dev, st.ino};
    Usage &u = gUsage[key];
    // With two shared locks held, a third shared one passes and an exclusive one fails. Once an
    // exclusive lock is held, both kinds fail.
    if (u.exclusive || (mode == EXCLUSIVE_LOCK && u.shared)) {
        if (!u.exclusive && !u.shared) gUsage.erase(key);
        *error = ERROR_OBJECT_IN_USE;
        return nullptr;
    }
    void *mem = gIExec->AllocVec(sizeof(LockRec), MEMF_CLEAR | MEMF_SHARED);
    if (!mem) {
        *error = ERROR_NO_FREE_STORE;
        return nullptr;
    }
    // AllocVec returns raw memory, so the C++ members are constructed in place; FreeLock must run
    // the destructor by hand before FreeVec.
    auto *lock = new (mem) LockRec();
    lock->place = place;
    lock->key = key;
    // The inode is narrowed to a LONG here; conflict checks use the full key instead.
    lock->fl.fl_Key = LONG(st.ino);
    lock->fl.fl_Access = mode == EXCLUSIVE_LOCK ? EXCLUSIVE_LOCK : SHARED_LOCK;
    lock->fl.fl_Task = VolumePort(place.vol);
    lock->fl.fl_Volume = MKBADDR(place.vol);
    if (mode == EXCLUSIVE_LOCK) u.exclusive = true;
    else u.shared++;
    gLocks.insert(lock);
    return lock;
}

void FreeLock(LockRec *lock) {
    // Erasing first makes a null, unknown or already freed lock a harmless no-op, as nothing is
    // read through the pointer until it is found.
    if (!lock || !gLocks.erase(lock)) return;
    auto it = gUsage.find(lock->key);
    if (it != gUsage.end()) {
        if (lock->fl.fl_Access == EXCLUSIVE_LOCK) it->second.exclusive = false;
        else if (it->second.shared > 0) it->second.shared--;
        // Entries without claims are dropped, so gUsage does not grow with every object ever
        // locked.
        if (!it->second.exclusive && !it->second.shared) gUsage.erase(it);
    }
    delete lock->listing;
    lock->~LockRec();
    gIExec->FreeVec(lock);
}

LockRec *LockOf(BPTR b) {
    if (!b) return nullptr;
    auto *lock = static_cast<LockRec *>(BADDR(b));
    return gLocks.count(lock) ? lock : nullptr;
}

BPTR BptrOf(LockRec *lock) { return lock ? MKBADDR(&lock->fl) : 0; }
const Place &PlaceOf(LockRec *lock) { return lock->place; }
LONG AccessOf(LockRec *lock) { return lock->fl.fl_Access; }
ObjectKey KeyOf(LockRec *lock) { return lock->key; }
std::vector<std::string> *ListingOf(LockRec *lock) { return lock->listing; }
// The lock takes ownership of the listing and deletes it on replacement or in FreeLock, so it must
// come from new. Setting the same pointer again keeps it.
void SetListing(LockRec *lock, std::vector<std::string> *listing) {
    if (lock->listing != listing) delete lock->listing;
    lock->listing = listing;
}

// A zero lock stands for the system root, which fails only if there is no root volume.
bool PlaceOfLock(BPTR b, Place &out) {
    if (!b) {
        out = SystemRootPlace();
        return out.vol != nullptr;
    }
    LockRec *lock = LockOf(b);
    if (!lock) return false;
    out = lock->place;
    return true;
}

bool ObjectLockedExclusively(const ObjectKey &key) {
    auto it = gUsage.find(key);
    return it != gUsage.end() && it->second.exclusive;
}

bool ObjectInUse(const ObjectKey &key) {
    auto it = gUsage.find(key);
    return it != gUsage.end() && (it->second.exclusive || it->second.shared);
}

// Keeps locks valid after a rename by rewriting the place of the object and of everything below
// it. The key is left as it is.
void MovePlaces(const Place &from, const Place &to) {
    for (LockRec *lock : gLocks) {
        Place &p = lock->place;
        if (p.host != from.host && !Inside(p.host, from.host)) continue;
        std::string tail = p.host.substr(from.host.size());
        p.host = to.host + tail;
        p.vol = to.vol;
        // Moving "/v/a" to "/v/b" turns the tail "/x" into rel "b/x". If the target is the
        // volume's root, rel is empty and the tail loses its slash, giving "x".
        p.rel = to.rel.empty() ? (tail.empty() ? std::string() : tail.substr(1)) : to.rel + tail;
        lock->fl.fl_Volume = MKBADDR(to.vol);
        lock->fl.fl_Task = VolumePort(to.vol);
    }
}

int UsesOfVolume(DosList *vol) {
    int n = 0;
    for (LockRec *lock : gLocks)
        if (lock->place.vol == vol) n++;
    return n;
}

namespace {

BPTR Lock(DOSIFace *, CONST_STRPTR name, LONG mode) {
    Resolved r;
    LONG e = ResolveName(name, kFollowLast, r);
    if (e == ERROR_OBJECT_NOT_FOUND || (!e && !r.exists)) return Fail(MissingObjectError(name));
    if (e) return Fail(e);
    // Any mode other than EXCLUSIVE_LOCK is treated as shared.
    LockRec *lock = MakeLock(r.place, mode == EXCLUSIVE_LOCK ? EXCLUSIVE_LOCK : SHARED_LOCK, &e);
    return lock ? BptrOf(lock) : Fail(e);
}

void UnLock(DOSIFace *, BPTR b) { FreeLock(LockOf(b)); }

// The copy is asked for as shared, so duplicating an exclusive lock on the same object ends in
// ERROR_OBJECT_IN_USE. Zero duplicates to zero without an error.
BPTR DupLock(DOSIFace *, BPTR b) {
    if (!b) return 0;
    LockRec *old = LockOf(b);
    if (!old) return Fail(ERROR_INVALID_LOCK);
    LONG e = 0;
    LockRec *lock = MakeLock(old->place, SHARED_LOCK, &e);
    return lock ? BptrOf(lock) : Fail(e);
}

BPTR ParentDir(DOSIFace *, BPTR b) {
    Place p;
    if (!PlaceOfLock(b, p)) return Fail(ERROR_INVALID_LOCK);
    if (p.IsRoot()) {
        gIDOS->SetIoErr(0); // the root has no parent; not an error
        return 0;
    }
    LONG e = 0;
    LockRec *lock = MakeLock(p.Parent(), SHARED_LOCK, &e);
    return lock ? BptrOf(lock) : Fail(e);
}

// Only swaps the pointers: no lock is made or freed, and the old one goes back to the caller.
BPTR CurrentDir(DOSIFace *, BPTR b) {
    Process *pr = CurrentProcess();
    if (!pr) return 0;
    BPTR old = pr->pr_CurrentDir;
    pr->pr_CurrentDir = b;
    return old;
}

BPTR GetCurrentDir(DOSIFace *) {
    Process *pr = CurrentProcess();
    return pr ? pr->pr_CurrentDir : 0;
}

BPTR GetProgramDir(DOSIFace *) {
    Process *pr = CurrentProcess();
    return pr ? pr->pr_HomeDir : 0;
}

BPTR SetProgramDir(DOSIFace *, BPTR b) {
    Process *pr = CurrentProcess();
    if (!pr) return 0;
    BPTR old = pr->pr_HomeDir;
    pr->pr_HomeDir = b;
    return old;
}

LONG NameFromLock(DOSIFace *, BPTR b, STRPTR buf, LONG size) {
    Place p;
    if (!PlaceOfLock(b, p)) return Fail(ERROR_INVALID_LOCK);
    if (!CopyOut(p.FullName(), buf, size)) {
        // CopyOut leaves the buffer alone when the name does not fit, so it is ended here and the
        // caller finds an empty string.
        if (buf && size > 0) buf[0] = 0;
        return Fail(ERROR_LINE_TOO_LONG);
    }
    return DOSTRUE;
}

LONG SameLock(DOSIFace *, BPTR a, BPTR b) {
    Place pa, pb;
    if (!PlaceOfLock(a, pa) || !PlaceOfLock(b, pb)) return LOCK_DIFFERENT;
    if (pa.vol != pb.vol) return LOCK_DIFFERENT;
    // Compares what the host has there now, not the stored keys. If the first object has gone, the
    // answer is only LOCK_SAME_VOLUME.
    HostStat sa = StatHost(pa.host, true), sb = StatHost(pb.host, true);
    return sa.exists && sa.dev == sb.dev && sa.ino == sb.ino ? LOCK_SAME : LOCK_SAME_VOLUME;
}

LONG SameDevice(DOSIFace *, BPTR a, BPTR b) {
    Place pa, pb;
    if (!PlaceOfLock(a, pa) || !PlaceOfLock(b, pb)) return DOSFALSE;
    return pa.vol == pb.vol ? DOSTRUE : DOSFALSE;
}

} // namespace

void InstallLockMethods(DOSIFace *i) {
    i->Lock.fn = Lock;
    i->UnLock.fn = UnLock;
    i->DupLock.fn = DupLock;
    i->ParentDir.fn = ParentDir;
    i->CurrentDir.fn = CurrentDir;
    i->SetCurrentDir.fn = CurrentDir;
    i->GetCurrentDir.fn = GetCurrentDir;
    i->GetProgramDir.fn = GetProgramDir;
    i->SetProgramDir.fn = SetProgramDir;
    i->NameFromLock.fn = NameFromLock;
    i->SameLock.fn = SameLock;
    i->SameDevice.fn = SameDevice;
}

} // namespace tavro::dos
