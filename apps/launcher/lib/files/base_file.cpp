// What every file class shares: creating, cloning and copying.
#include "base_file.h"
#include <memory>
#include <proto/exec.h>
#include <vector>

namespace classlib {

bool cPath::create(const char *path, bool failIfExists, bool force) {
    if (failIfExists) {
        if (Exists(path, false)) return false;
    } else {
        Delete(path, force, force);
    }
    return open(path, false, force);
}

bool cBaseFile::create(const char *path, bool failIfExists, bool force) {
    if (!cPath::create(path, failIfExists, force)) return false;
    if (!failIfExists) setSize(0);
    return true;
}

cBaseFile *cBaseFile::clone(bool writable) {
    if (!isOpen()) RaiseMethod("EMU", "cBaseFile", "clone", "file not open");
    std::unique_ptr<cBaseFile> copy(newEmpty());
    copy->init(getPadByte());
    if (!infoReadOnly() && writable) return nullptr; // one writer per file
    StringPtr path = getPath(false);
    if (!copy->open(path->text(), !writable, false, false)) return nullptr;
    copy->setPosition(getPosition(false));
    return copy.release();
}

namespace {

constexpr int64_t kCopyPass = 51200;

// The contents in passes of at most kCopyPass bytes; a Ctrl-C between passes raises "BRK".
bool CopyContents(cBaseFile &from, cBaseFile &to, const char *&reason) {
    int64_t size = from.getSize();
    std::vector<uint8_t> buffer(size_t(size < kCopyPass ? (size > 0 ? size : 1) : kCopyPass));
    to.setSize(size);
    for (int64_t at = 0; at < size;) {
        from.setPosition(at);
        to.setPosition(at);
        Transfer r = from.read(buffer.data(), int64_t(buffer.size()), 0, -1);
        Transfer w = to.write(buffer.data(), int64_t(buffer.size()) - r.notDone, 0, false);
        if (w.notDone) {
            reason = "incorrect number of bytes written to host file";
            return false;
        }
        at = w.nextPosition;
        if (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) Raise("BRK", "Ctrl-C received");
    }
    return true;
}

// Attributes, extra data and time. The FTP mount takes what it can: its refusals of
// attributes and time are passed over, and it gets no extra data.
bool CopyMetadata(cBaseFile &from, cBaseFile &to, bool ftp, const char *&reason) {
    bool ok = to.setAttributes(from.getAttributes(), 0xFFFFFFFF) || ftp;
    if (ok && !ftp) ok = to.setExtra(&from);
    if (ok) ok = to.setTime(from.getTime()) || ftp;
    if (!ok) reason = to.infoFailureReason();
    return ok;
}

} // namespace

cBaseFile *cBaseFile::makeCopy(const char *path) {
    int64_t sourcePosition = getPosition(false);
    if (!path) RaiseMethod("EMU", "cBaseFile", "makeCopy", "path=NILA");
    const bool ftp = IsFtpPath(path);
    bool destinationExisted = false;
    if (ftp) {
        Delete(path, false, false);
    } else if ((destinationExisted = Exists(path, false))) {
        recordFailure("cBaseFile.makeCopy()", "destination file already exists");
        return nullptr;
    }
    std::unique_ptr<cBaseFile> copy;
    bool made = false;
    const char *reason = nullptr;
    try {
        copy.reset(newEmpty());
        copy->init(0);
        if (!copy->open(path, false, true, false)) reason = copy->infoFailureReason();
        else made = CopyContents(*this, *copy, reason) && CopyMetadata(*this, *copy, ftp, reason);
        if (made) copy->setPosition(sourcePosition);
    } catch (...) {
        copy.reset();
        setPosition(sourcePosition);
        if (!destinationExisted) Delete(path, true, false);
        throw;
    }
    setPosition(sourcePosition);
    if (made) return copy.release();
    setFailureReason(reason);
    recordFailure("cBaseFile.makeCopy()");
    copy.reset();
    if (!destinationExisted) Delete(path, true, false);
    return nullptr;
}

} // namespace classlib
