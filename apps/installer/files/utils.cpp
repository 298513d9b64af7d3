/*
 * Looks up start parameters, measures files and drawer trees, copies between open files and turns
 * byte counts into short texts. A size request on a drawer becomes a path name, and DrawerWalk
 * goes through the tree from there, keeping one lock and one scan per open level. A failure during
 * the walk stays set and turns the whole sum into kSizeFailed, so a partial sum is not handed out.
 */
#include "utils.h"
#include <dos/exall.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstring>

namespace Utils {

// Keys must match whole: a key that is only the start of the name (PACKAGE for
// PACKAGENAME) or an empty key answers nothing.
const char *FindParam(const char *name, char **params) {
    if (!params || !params[0] || !name) return nullptr;
    for (char **entry = params; *entry; entry++) {
        const char *equals = strchr(*entry, '=');
        if (equals) {
            size_t keyLength = size_t(equals - *entry);
            if (strlen(name) == keyLength && strncmp(*entry, name, keyLength) == 0) return equals + 1;
        } else if (strcmp(*entry, name) == 0) {
            return entry[1];
        }
    }
    return nullptr;
}

namespace {

ExamineData *ExamineLock(BPTR lock) {
    return IDOS->ExamineObjectTags(EX_LockInput, lock, EX_DataFields, EXF_TYPE | EXF_SIZE, TAG_DONE);
}

} // namespace

bool IsDir(BPTR lock) {
    ExamineData *data = ExamineLock(lock);
    if (!data) return false;
    bool drawer = EXD_IS_DIRECTORY(data);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, data);
    return drawer;
}

UQUAD SizeFromLock(BPTR lock) {
    ExamineData *data = ExamineLock(lock);
    if (!data) return kSizeFailed;
    // Type and size are copied out before FreeDosObject, which takes the data away.
    bool file = EXD_IS_FILE(data);
    UQUAD size = UQUAD(data->FileSize);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, data);
    if (file) return size;
    char name[1024];
    if (!IDOS->NameFromLock(lock, name, sizeof name)) return kSizeFailed;
    return SizeFromLockHelper(name);
}

bool IsPlainDrawer(const ExamineData *entry) { return EXD_IS_DIRECTORY(entry) && !EXD_IS_LINK(entry); }

DrawerWalk::DrawerWalk(BPTR drawer) : previous_(IDOS->GetCurrentDir()) {
    // The walk duplicates the lock, so the caller still frees its own. With a zero drawer the walk
    // starts out failed and Next gives null at once.
    BPTR own = drawer ? IDOS->DupLock(drawer) : 0;
    failed_ = !own || !Push(own);
}

DrawerWalk::~DrawerWalk() {
    while (!levels_.empty()) Pop();
}

// Takes over the lock: it is either kept in levels_ beside its scan or unlocked here, so callers
// must not unlock it after a failure.
bool DrawerWalk::Push(BPTR lock) {
    void *scan = IDOS->ObtainDirContextTags(EX_LockInput, lock, EX_DataFields, EXF_TYPE | EXF_SIZE | EXF_NAME, TAG_DONE);
    if (!scan) {
        IDOS->UnLock(lock);
        return false;
    }
    levels_.push_back({lock, scan});
    return true;
}

// The drawer above becomes current before this one's lock goes.
void DrawerWalk::Pop() {
    const Level level = levels_.back();
    levels_.pop_back();
    IDOS->CurrentDir(levels_.empty() ? previous_ : levels_.back().lock);
    IDOS->ReleaseDirContext(level.scan);
    IDOS->UnLock(level.lock);
}

ExamineData *DrawerWalk::Next() {
    // At a drawer's end Pop returns to the one above, whose scan carries on where it stopped. A
    // drawer holding x (with y inside) and z gives x, y, z if x is entered, else x, z.
    while (!failed_ && !levels_.empty()) {
        if (ExamineData *entry = IDOS->ExamineDir(levels_.back().scan)) {
            IDOS->CurrentDir(levels_.back().lock);
            return entry;
        }
        if (IDOS->IoErr() != ERROR_NO_MORE_ENTRIES) failed_ = true;
        else Pop();
    }
    return nullptr;
}

bool DrawerWalk::Enter(const ExamineData *entry) {
    if (failed_ || levels_.empty() || !entry) return false;
    // The entry's name is relative, so its drawer is made current again in case the caller has
    // changed directory since Next.
    IDOS->CurrentDir(levels_.back().lock);
    BPTR lock = IDOS->Lock(entry->Name, SHARED_LOCK);
    if (!lock || !Push(lock)) failed_ = true;
    return !failed_;
}

UQUAD SizeFromLockHelper(const char *drawer) {
    BPTR lock = IDOS->Lock(drawer, SHARED_LOCK);
    if (!lock) return kSizeFailed;
    UQUAD sum = 0;
    {
        // The inner block ends the walk, and so restores the current directory, before the lock is
        // freed below.
        DrawerWalk walk(lock);
        while (ExamineData *entry = walk.Next()) {
            if (EXD_IS_FILE(entry)) sum += UQUAD(entry->FileSize);
            else if (IsPlainDrawer(entry) && !walk.Enter(entry)) break;
        }
        if (walk.Failed()) sum = kSizeFailed;
    }
    IDOS->UnLock(lock);
    return sum;
}

bool CopyFile(BPTR source, BPTR destination, void *buffer, ULONG bufferSize) {
    for (;;) {
        LONG got = IDOS->Read(source, buffer, LONG(bufferSize));
        if (got == 0) return true;
        if (got < 0) return false;
        if (IDOS->Write(destination, buffer, got) != got) return false;
    }
}

void FormatSize64(char *buffer, ULONG bufferSize, UQUAD bytes) {
    if (!buffer || bufferSize == 0) return;
    // Divisions cut off rather than round: 5000 gives "4K", 9999999 gives "9765K", 10000000 gives
    // "9M" and 4294967294 gives "4095M".
    if (bytes < 5000) {
        snprintf(buffer, bufferSize, "%ld", long(bytes));
    } else if (bytes < 10000000) {
        snprintf(buffer, bufferSize, "%ldK", long(bytes / 1024));
    } else if (bytes < 4294967295ULL) {
        snprintf(buffer, bufferSize, "%ldM", long(bytes / 1048576));
    } else {
        float size = float(bytes) / 1024.0f;
        size *= 1.0f / 1024.0f;
        size *= 1.0f / 1024.0f;
        snprintf(buffer, bufferSize, "%3.2fG", double(size));
    }
}

} // namespace Utils
