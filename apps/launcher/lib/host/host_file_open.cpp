// cHostFile: opening with protection handling, closing, the close-and-reopen pair, and
// renaming an open file.
#include "host_file.h"
#include "../procedures/file_procedures.h"

namespace classlib {

namespace {
constexpr const char *kClass = "cHostFile";
constexpr const char *kOpenOrigin = "cHostFile.open()";
} // namespace

bool cHostFile::openHandle(bool readOnly) {
    handle_ = IDOS->Open(exportedPath_->text(), readOnly ? MODE_OLDFILE : MODE_READWRITE);
    return handle_ != 0;
}

bool cHostFile::open(const char *filePath, bool readOnly, bool removeProtection, bool atEnd) {
    if (handle_) RaiseMethod("EMU", kClass, "open", "a file is already open");
    if (!filePath) RaiseMethod("EMU", kClass, "open", "filePath=NIL");
    if (InvalidFilePath(filePath)) RaiseMethod("EMU", kClass, "open", "filePath is invalid");
    beginOpen(filePath, readOnly);
    Opening opening;
    opening.isFtp = IsFtpPath(filePath);
    bool opened = false;
    try {
        opened = lookUp(opening, removeProtection) && openLookedUp(opening) && takeSizeAndStart(opening, atEnd);
    } catch (...) {
        releaseOpening(opening);
        throw;
    }
    if (!opened) {
        releaseOpening(opening);
        recordFailure(kOpenOrigin);
    }
    return opened;
}

// Examines the file through a lock and takes off the protection that keeps this opening out.
bool cHostFile::lookUp(Opening &opening, bool removeProtection) {
    LockHolder lock(IDOS->Lock(exportedPath_->text(), SHARED_LOCK));
    if (!lock) {
        opening.mayExist = IDOS->IoErr() != ERROR_OBJECT_NOT_FOUND;
        return true;
    }
    // On the FTP mount a lock does not prove the file is there.
    opening.knownToExist = !opening.isFtp;
    if (!IDOS->Examine(lock.get(), info_)) return true;
    opening.knownToExist = opening.examined = true;
    uint32_t p = opening.originalProtection = ULONG(info_->fib_Protection);
    if (p & FIBF_READ) {
        if (!removeProtection) return failOpen("file is read protected");
        p &= ~ULONG(FIBF_READ);
        if (!IDOS->SetProtection(exportedPath_->text(), p)) return failOpen("could not remove read protection");
        removedProtection_ |= FIBF_READ;
    }
    if ((p & FIBF_WRITE) && !readOnly_) {
        if (!removeProtection) return failOpen("file is write protected");
        p &= ~ULONG(FIBF_WRITE | FIBF_DELETE);
        if (!IDOS->SetProtection(exportedPath_->text(), p)) return failOpen("could not remove write protection");
        removedProtection_ |= FIBF_WRITE | FIBF_DELETE;
    }
    info_->fib_Protection = LONG(p);
    return true;
}

// Opens the handle: a missing file is made for writing; an FTP file opens as an old file.
bool cHostFile::openLookedUp(Opening &opening) {
    if (!openHandle(readOnly_) && !readOnly_) {
        if (!opening.knownToExist) handle_ = IDOS->Open(exportedPath_->text(), MODE_NEWFILE);
        else if (opening.isFtp) handle_ = IDOS->Open(exportedPath_->text(), MODE_OLDFILE);
    }
    if (!handle_) {
        const char *reason = opening.mayExist ? "error opening file" : readOnly_ ? "file does not exist" : "could not create file";
        return failOpen(faultText(reason));
    }
    return true;
}

// The size from an examination (or by seeking when there is none), and the start position.
bool cHostFile::takeSizeAndStart(Opening &opening, bool atEnd) {
    hostFlags_ = 0;
    if (IDOS->ExamineFH(handle_, info_)) opening.examined = true;
    else hostFlags_ |= kNoInfoRefresh;
    if (opening.examined) {
        size_ = int64_t(ULONG(info_->fib_Size));
    } else {
        info_->fib_Protection = 0;
        info_->fib_Comment[0] = 0;
        info_->fib_Date = DateStampOf(0);
        if (IDOS->Seek(handle_, 0, OFFSET_END) < 0) return failOpen(faultText("error seeking to end of file"));
        LONG end = IDOS->Seek(handle_, 0, OFFSET_CURRENT);
        if (end < 0) return failOpen(faultText("error seeking to current position"));
        size_ = end;
    }
    if (opening.isFtp) hostFlags_ |= kNoInfoRefresh;
    int64_t start = atEnd ? size_ : 0;
    position_ = start;
    if (IDOS->Seek(handle_, LONG(start), OFFSET_BEGINNING) < 0)
        return failOpen(faultText(atEnd ? "error seeking to end of file" : "error seeking to start of file"));
    handlePosition_ = start;
    return true;
}

// Takes back what a failed open did: its handle, the protection bits it removed (no close
// will put them back) and the file it created.
void cHostFile::releaseOpening(const Opening &opening) {
    if (handle_) IDOS->Close(handle_);
    handle_ = 0;
    if (removedProtection_ && exportedPath_) IDOS->SetProtection(exportedPath_->text(), opening.originalProtection);
    removedProtection_ = 0;
    if (path_ && !opening.mayExist && !readOnly_) Delete(path_->text(), true, false);
    exportedPath_.reset();
    path_.reset();
}

void cHostFile::close() {
    requireOpen("close");
    IDOS->Close(handle_);
    handle_ = 0;
    closeEntry();
}

void cHostFile::openKludgeBegin() {
    if (!handle_) Raise("BUG", MethodMessage(kClass, "openKludgeBegin", "kludge already started"));
    IDOS->Close(handle_);
    handle_ = 0;
}

void cHostFile::openKludgeFinish() {
    if (handle_) Raise("BUG", MethodMessage(kClass, "openKludgeFinish", "kludge already finished"));
    if (!openHandle(readOnly_) && !readOnly_) {
        if (size_ == 0 && !linkTarget_) handle_ = IDOS->Open(exportedPath_->text(), MODE_NEWFILE);
        else if (IsFtpPath(path_->text()) || linkTarget_) handle_ = IDOS->Open(exportedPath_->text(), MODE_OLDFILE);
    }
    if (!handle_) {
        path_.reset();
        exportedPath_.reset();
        Raise("BUG", MethodMessage(kClass, "openKludgeFinish", "kludge failed"));
    }
    handlePosition_ = safeSeek(handle_, 0, OFFSET_CURRENT);
}

bool cHostFile::setName(const char *newFileName) {
    requireOpen("setName");
    if (readOnly_) RaiseMethod("EMU", kClass, "setName", "file is readonly");
    if (!newFileName) RaiseMethod("EMU", kClass, "setName", "newFileName=NILA");
    if (InvalidFileName(newFileName)) RaiseMethod("EMU", kClass, "setName", "newFileName is invalid");
    NamePart name = FindName(path_->text());
    std::string dir(path_->text(), size_t(name.start - path_->text()));
    return renameTo(strJoin({dir.c_str(), newFileName}), "cHostFile.setName()");
}

} // namespace classlib
