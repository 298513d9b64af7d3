// cHostFile: positions, transfers, sizes and time of an open file.
#include "host_file.h"
#include "../procedures/file_procedures.h"
#include "../paths/path_queries.h"
#include <algorithm>
#include <cstring>
#include <dos/dostags.h>
#include <vector>

namespace classlib {

namespace {
constexpr const char *kClass = "cHostFile";
constexpr int64_t kPadBlock = 512000;

constexpr HostEntryTexts kFileTexts = {
    kClass,
    "file not open",
    "file opened in read only mode",
    "error setting file protection bits",
    "error setting file comment",
    "error renaming host file",
    "cHostFile.setAttributes()",
    "cHostFile.setSubPath()",
    "cHostFile.changeExtra()",
};
} // namespace

cHostFile::cHostFile() : cHostEntry(kFileTexts) {}

cHostFile::~cHostFile() {
    if (handle_) {
        try {
            close();
        } catch (...) {
        }
    }
}

void cHostFile::init(uint8_t padByte) {
    padByte_ = padByte;
    initEntry();
    handle_ = 0;
    size_ = position_ = handlePosition_ = 0;
    hostFlags_ = 0;
}

// ---- positions and transfers ----

void cHostFile::moveHandleTo(int64_t position) {
    if (handlePosition_ == position) return;
    handlePosition_ = position;
    safeSeek(handle_, position, OFFSET_BEGINNING);
}

void cHostFile::rereadHandlePosition() {
    try {
        handlePosition_ = safeSeek(handle_, 0, OFFSET_CURRENT);
    } catch (const eException &) {
        handlePosition_ = -1; // unknown: the next transfer seeks
    }
}

void cHostFile::setPosition(int64_t position) {
    requireOpen("setPosition");
    if (position < 0) position += size_ + 1;
    if (position < 0) RaiseMethod("EMU", kClass, "setPosition", "position before start of file is illegal");
    position_ = position;
}

int64_t cHostFile::getPosition(bool fromEnd) {
    requireOpen("getPosition");
    return fromEnd ? position_ - size_ - 1 : position_;
}

Transfer cHostFile::read(void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, int stop) {
    requireOpen("read");
    if (lengthInBytes < 0) RaiseMethod("EMU", kClass, "read", "lengthInBytes<0");
    if (!buffer) RaiseMethod("EMU", kClass, "read", "buffer=NILA");
    if (offsetInBytes < 0) RaiseMethod("EMU", kClass, "read", "offsetInBytes<0");
    auto *at = static_cast<uint8_t *>(buffer) + offsetInBytes;
    int64_t requested = lengthInBytes;
    int64_t available = std::max<int64_t>(0, size_ - position_);
    int64_t notRead = std::max<int64_t>(0, requested - available);
    int64_t length = requested - notRead;
    if (length > 0) {
        try {
            moveHandleTo(position_);
            if (IDOS->Read(handle_, at, LONG(length)) != LONG(length))
                RaiseMethod("BUG", kClass, "read", "size of read data does not match that expected");
        } catch (...) {
            rereadHandlePosition();
            throw;
        }
        handlePosition_ += length;
    }
    memset(at + length, padByte_, size_t(requested - length));
    if (stop >= 0) {
        for (int64_t i = 0; i < requested; i++) {
            if (int8_t(at[i]) != stop) continue;
            int64_t fromFile = requested - notRead;
            if (fromFile > i + 1) memset(at + i + 1, padByte_, size_t(fromFile - i - 1));
            notRead = requested - (i + 1);
            requested = i + 1;
            break;
        }
    }
    return {position_ + requested, notRead};
}

Transfer cHostFile::write(const void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, bool noExtend) {
    requireWritable("write");
    if (lengthInBytes < 0) RaiseMethod("EMU", kClass, "write", "lengthInBytes<0");
    if (!buffer) RaiseMethod("EMU", kClass, "write", "buffer=NILA");
    if (offsetInBytes < 0) RaiseMethod("EMU", kClass, "write", "offsetInBytes<0");
    int64_t length = lengthInBytes, notWritten = 0;
    if (noExtend) {
        int64_t room = std::max<int64_t>(0, size_ - position_);
        notWritten = std::max<int64_t>(0, length - room);
        length = std::min(length, room);
    } else if (position_ + length > kLargestPlatformPosition) {
        // The platform's positions are 32-bit: a write past them would land elsewhere.
        RaiseMethod("FILE", kClass, "write", "position beyond the platform's range");
    }
    const int64_t old = size_;
    try {
        if (!noExtend && position_ + length > old) setSizeQuick(position_ + length);
        if (!noExtend && old < position_) writePadBytes(position_ - old, old);
        if (length > 0) {
            moveHandleTo(position_);
            if (IDOS->Write(handle_, static_cast<const uint8_t *>(buffer) + offsetInBytes, LONG(length)) != LONG(length))
                RaiseMethod("FILE", kClass, "write", "size of written data does not match that expected");
            handlePosition_ += length;
        }
    } catch (...) {
        // A failed write leaves the size as it was.
        if (size_ > old) size_ = old;
        rereadHandlePosition();
        throw;
    }
    refreshInfo("write", "ExamineFH() failed");
    return {position_ + length, notWritten};
}

void cHostFile::refreshInfo(const char *method, const char *reason) {
    if (!IDOS->ExamineFH(handle_, info_) && !(hostFlags_ & kNoInfoRefresh)) RaiseMethod("FILE", kClass, method, reason);
}

// ---- sizes ----

void cHostFile::setSizeQuick(int64_t newSize) {
    if (newSize >= size_) {
        size_ = newSize;
        return;
    }
    int64_t result = size_;
    const char *failure = nullptr;
    LONG r = IDOS->SetFileSize(handle_, LONG(newSize), OFFSET_BEGINNING);
    if (r == LONG(newSize)) {
        result = newSize;
    } else if (r < 0) {
        failure = "filingsystem does not support reducing the file size";
    } else {
        result = IDOS->SetFileSize(handle_, LONG(size_), OFFSET_BEGINNING);
        failure = "filingsystem failed to reduce file size";
    }
    rereadHandlePosition();
    size_ = result;
    if (failure) RaiseMethod("FILE", kClass, "setSizeQuick", failure);
}

void cHostFile::writePadBytes(int64_t count, int64_t at) {
    int64_t chunk = std::min(count, kPadBlock);
    std::vector<uint8_t> block(size_t(chunk), padByte_);
    moveHandleTo(at);
    int64_t remaining = count;
    while (remaining > 0) {
        if (IDOS->Write(handle_, block.data(), LONG(chunk)) != LONG(chunk))
            RaiseMethod("FULL", kClass, "writePadBytes", "not all pad bytes were written, disk may be full");
        handlePosition_ += chunk;
        remaining -= chunk;
        if (remaining < chunk) chunk = remaining;
    }
    if (remaining != 0) RaiseMethod("BUG", kClass, "writePadBytes", "too many pad bytes were written");
}

void cHostFile::setSize(int64_t sizeInBytes) {
    requireWritable("setSize");
    if (sizeInBytes < 0) RaiseMethod("EMU", kClass, "setSize", "sizeInBytes<0");
    if (sizeInBytes > kLargestPlatformPosition) RaiseMethod("FILE", kClass, "setSize", "size beyond the platform's range");
    int64_t old = size_;
    int64_t growth = std::max<int64_t>(0, sizeInBytes - old);
    try {
        setSizeQuick(sizeInBytes);
        if (growth > 0) writePadBytes(growth, old);
    } catch (...) {
        if (size_ > old) size_ = old; // the growth did not happen
        rereadHandlePosition();
        throw;
    }
    refreshInfo("setSize", "ExamineFH() failed");
}

int64_t cHostFile::getSize() {
    requireOpen("getSize");
    return size_;
}

void cHostFile::flush() {
    requireOpen("flush");
    if (!readOnly_) IDOS->Flush(handle_);
    if (IDOS->ExamineFH(handle_, info_)) size_ = int64_t(ULONG(info_->fib_Size));
    else if (!(hostFlags_ & kNoInfoRefresh)) RaiseMethod("FILE", kClass, "flush", "ExamineFH() failed");
    // An unreliable examination keeps the size this object knows.
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
}

// ---- attributes and time ----

uint32_t cHostFile::getAttributesSupported() {
    requireOpen("getAttributesSupported");
    return hostFlags_ & kNoInfoRefresh ? 0 : kAllAttributes;
}

int64_t cHostFile::getTime() {
    requireOpen("getTime");
    const DateStamp &d = info_->fib_Date;
    return timeFromDateStamp(d.ds_Days, d.ds_Minute, d.ds_Tick);
}

bool cHostFile::setTime(int64_t time) {
    requireWritable("setTime");
    info_->fib_Date = DateStampOf(time);
    openKludgeBegin();
    if (!IDOS->SetFileDate(exportedPath_->text(), &info_->fib_Date)) {
        setFailureReason(faultText("error setting file date"));
        openKludgeFinish();
        recordFailure("cHostFile.setTime()");
        return false;
    }
    openKludgeFinish();
    refreshInfo("setTime", "ExamineFH() failed");
    return true;
}

void cHostFile::reexamineAfterLink() {
    refreshInfo("changeExtra", "ExamineFH() failed");
    size_ = int64_t(ULONG(info_->fib_Size));
}

} // namespace classlib
