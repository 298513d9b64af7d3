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

cBaseFile *cBaseFile::makeCopy(const char *path) {
    constexpr int64_t kPass = 51200;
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
    try {
        made = [&] {
            copy.reset(newEmpty());
            copy->init(0);
            if (!copy->open(path, false, true, false)) {
                setFailureReason(copy->infoFailureReason());
                return false;
            }
            int64_t size = getSize();
            std::vector<uint8_t> buffer(size_t(size < kPass ? (size > 0 ? size : 1) : kPass));
            copy->setSize(size);
            for (int64_t at = 0; at < size;) {
                setPosition(at);
                copy->setPosition(at);
                Transfer r = read(buffer.data(), int64_t(buffer.size()), 0, -1);
                Transfer w = copy->write(buffer.data(), int64_t(buffer.size()) - r.notDone, 0, false);
                if (w.notDone) {
                    setFailureReason("incorrect number of bytes written to host file");
                    return false;
                }
                at = w.nextPosition;
                if (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) Raise("BRK", "Ctrl-C received");
            }
            bool ok = copy->setAttributes(getAttributes(), 0xFFFFFFFF);
            if (!ok && !ftp) return setFailureReason(copy->infoFailureReason()), false;
            if (!ftp && !copy->setExtra(this)) return setFailureReason(copy->infoFailureReason()), false;
            ok = copy->setTime(getTime());
            if (!ok && !ftp) return setFailureReason(copy->infoFailureReason()), false;
            copy->setPosition(sourcePosition);
            return true;
        }();
    } catch (...) {
        copy.reset();
        setPosition(sourcePosition);
        if (!destinationExisted) Delete(path, true, false);
        throw;
    }
    setPosition(sourcePosition);
    if (made) return copy.release();
    recordFailure("cBaseFile.makeCopy()");
    copy.reset();
    if (!destinationExisted) Delete(path, true, false);
    return nullptr;
}

} // namespace classlib
