// Whole-file copies through the platform's handles, in blocks, so that a file of any size
// the platform can hold is copied without a buffer of its size.
#include "file_copy.h"
#include "../globals.h"
#include "../../lib/procedures/file_procedures.h"
#include "../../lib/paths/path.h"
#include <proto/dos.h>
#include <cstring>
#include <memory>
#include <vector>

namespace emulaunch {
namespace {

constexpr LONG kBlock = 65536;

struct Handle {
    BPTR fh = 0;
    ~Handle() {
        if (fh) IDOS->Close(fh);
    }
};

// Reads exactly length bytes; false when fewer came.
bool ReadExactly(BPTR fh, void *buffer, LONG length) { return IDOS->Read(fh, buffer, length) == length; }

} // namespace

bool copyNativeFile(const char *source, const char *destination, bool overwrite) {
    if (!source || !destination) return false;
    Handle in;
    in.fh = IDOS->Open(source, MODE_OLDFILE);
    if (!in.fh) return false;
    if (overwrite) {
        IDOS->SetProtection(destination, 0);
        IDOS->DeleteFile(destination);
    } else {
        BPTR lock = IDOS->Lock(destination, SHARED_LOCK);
        if (lock) {
            IDOS->UnLock(lock);
            return false;
        }
    }
    const int64_t size = classlib::fileSizeFromFH(in.fh, true, false);
    if (size < 0) return false;
    BPTR out = IDOS->Open(destination, MODE_NEWFILE);
    if (!out) return false;
    std::vector<char> buffer(size_t(size < kBlock ? (size > 0 ? size : 1) : kBlock));
    bool copied = true;
    for (int64_t left = size; left > 0 && copied;) {
        const LONG n = LONG(left < kBlock ? left : kBlock);
        copied = ReadExactly(in.fh, buffer.data(), n) && IDOS->Write(out, buffer.data(), n) == n;
        left -= n;
    }
    IDOS->Close(out);
    if (!copied) {
        IDOS->DeleteFile(destination);
        return false;
    }
    std::unique_ptr<FileInfoBlock, void (*)(FileInfoBlock *)> fib(
        static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr)),
        [](FileInfoBlock *f) { if (f) IDOS->FreeDosObject(DOS_FIB, f); });
    if (fib && IDOS->ExamineFH(in.fh, fib.get())) {
        IDOS->SetProtection(destination, fib->fib_Protection);
        IDOS->SetComment(destination, fib->fib_Comment);
        IDOS->SetFileDate(destination, &fib->fib_Date);
    }
    return true;
}

bool copyFile(const char *source, const char *destination, bool overwrite) {
    StringPtr from = classlib::cPath::ExportPath(source);
    StringPtr to = classlib::cPath::ExportPath(destination);
    return copyNativeFile(from->text(), to->text(), overwrite);
}

bool filesEqual(const char *a, const char *b) {
    StringPtr pa = classlib::cPath::ExportPath(a), pb = classlib::cPath::ExportPath(b);
    Handle fa, fb;
    fa.fh = IDOS->Open(pa->text(), MODE_OLDFILE);
    fb.fh = IDOS->Open(pb->text(), MODE_OLDFILE);
    if (!fa.fh || !fb.fh) return false;
    const int64_t size = classlib::fileSizeFromFH(fa.fh, true, false);
    if (size < 0 || size != classlib::fileSizeFromFH(fb.fh, true, false)) return false;
    std::vector<char> x(static_cast<size_t>(kBlock)), y(static_cast<size_t>(kBlock));
    for (int64_t left = size; left > 0;) {
        const LONG n = LONG(left < kBlock ? left : kBlock);
        if (!ReadExactly(fa.fh, x.data(), n) || !ReadExactly(fb.fh, y.data(), n)) return false;
        if (memcmp(x.data(), y.data(), size_t(n)) != 0) return false;
        left -= n;
    }
    return true;
}

} // namespace emulaunch
