// cHostDir: opening (creating a missing directory for writing) and moving to a child.
#include "host_dir.h"

namespace classlib {

namespace {
constexpr const char *kClass = "cHostDir";
} // namespace

bool cHostDir::open(const char *dirPath, bool readOnly, bool removeProtection) {
    if (lock_) RaiseMethod("EMU", kClass, "open", "a dir is already open");
    if (!dirPath) RaiseMethod("EMU", kClass, "open", "dirPath=NIL");
    if (InvalidDirPath(dirPath)) RaiseMethod("EMU", kClass, "open", "dirPath is invalid");
    beginOpen(dirPath, readOnly);
    bool mayExist = true, examined = false, opened = false;
    uint32_t originalProtection = 0;
    BPTR lookUp = 0;
    // A failed open takes back what it did: the locks, the protection it cleared, and the
    // directory it created.
    auto undo = [&] {
        lookUp = safeUnLock(lookUp);
        lock_ = safeUnLock(lock_);
        if (removedProtection_) IDOS->SetProtection(exportedPath_->text(), originalProtection);
        removedProtection_ = 0;
        exportedPath_.reset();
        if (!mayExist && !readOnly_) Delete(path_->text(), true, false);
        path_.reset();
    };
    try {
        opened = [&] {
            lookUp = IDOS->Lock(exportedPath_->text(), SHARED_LOCK);
            if (!lookUp) {
                mayExist = IDOS->IoErr() != ERROR_OBJECT_NOT_FOUND;
            } else if (IDOS->Examine(lookUp, info_)) {
                examined = true;
                uint32_t p = originalProtection = ULONG(info_->fib_Protection);
                if (p & FIBF_READ) {
                    if (!removeProtection) return failOpen("dir is read protected");
                    p &= ~ULONG(FIBF_READ);
                    if (!IDOS->SetProtection(exportedPath_->text(), p)) return failOpen("could not remove read protection");
                    removedProtection_ |= FIBF_READ;
                }
                // Without removeProtection a write-protected directory opens as it is.
                if ((p & FIBF_WRITE) && !readOnly_ && removeProtection) {
                    p &= ~ULONG(FIBF_WRITE | FIBF_DELETE);
                    if (!IDOS->SetProtection(exportedPath_->text(), p)) return failOpen("could not remove write protection");
                    removedProtection_ |= FIBF_WRITE | FIBF_DELETE;
                }
                info_->fib_Protection = LONG(p);
            }
            if (!readOnly_) {
                if (lookUp) lookUp = safeUnLock(lookUp);
                else lookUp = IDOS->CreateDir(exportedPath_->text());
            }
            if (lookUp) {
                lock_ = lookUp;
                lookUp = 0;
            } else {
                lock_ = IDOS->Lock(exportedPath_->text(), readOnly_ ? SHARED_LOCK : EXCLUSIVE_LOCK);
                if (!lock_) return failOpen(faultText(mayExist ? "error opening dir" : "dir does not exist"));
            }
            if (!examined) examineLock("open");
            return true;
        }();
    } catch (...) {
        undo();
        throw;
    }
    if (opened) return true;
    undo();
    recordFailure("cHostDir.open()");
    return false;
}

bool cHostDir::openChild(const char *relativePath, bool force) {
    requireOpen("openChild");
    if (InvalidDirPath(relativePath)) RaiseMethod("EMU", kClass, "openChild", "relativePath is invalid");
    StringPtr kept = CopyString(path_->text());
    StringPtr child = strJoin({kept->text(), relativePath});
    const bool readOnly = readOnly_;
    close();
    if (open(child->text(), readOnly, force)) return true;
    std::string reason = infoFailureReason() ? infoFailureReason() : "";
    if (!open(kept->text(), readOnly, true))
        RaiseMethod("BUG", kClass, "openChild", "failed to reopen current dir, after failed to open child");
    // The caller learns why the child could not be opened.
    recordFailure("cHostDir.open()", reason.c_str());
    return false;
}

} // namespace classlib
