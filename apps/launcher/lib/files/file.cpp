// cFile: the buffer window, the held metadata written back at flush, and the probe of
// what a device takes.
#include "file.h"
#include "../procedures/file_procedures.h"
#include "../base/library_start.h"
#include <algorithm>
#include <cstring>

namespace classlib {

namespace {
constexpr const char *kClass = "cFile";
constexpr uint32_t kAllBits = 0xFFFFFFFF;

constexpr HeldMetadataTexts kFileTexts = {
    kClass, "file opened in read only mode", "cFile.setAttributes()", "cFile.setExtra()", "cFile.changeExtra()",
};
} // namespace

cFile::cFile() : cHeldMetadata(kFileTexts) {}

cFile::~cFile() {
    if (isOpen()) {
        try {
            close();
        } catch (...) {
        }
    }
    FreeBlock(buffer_);
}

void cFile::init(uint8_t padByte) {
    cHostFile::init(padByte);
    initHeld();
    FreeBlock(buffer_);
    buffer_ = nullptr;
    bufferPosition_ = bufferCount_ = 0;
    bufferFilled_ = false;
}

bool cFile::open(const char *path, bool readOnly, bool removeProtection, bool atEnd) {
    if (!cHostFile::open(path, readOnly, removeProtection, atEnd)) return false;
    heldAttributes_ = cHostFile::getAttributes();
    heldTime_ = cHostFile::getTime();
    takeHostExtra();
    changed_ = 0;
    heldSize_ = cHostFile::getSize();
    cutSize_ = kNoCut;
    bufferPosition_ = bufferCount_ = 0;
    bufferFilled_ = false;
    if (!readOnly) {
        probeSupport(path);
        clearFailure(); // the probe's refusals are answers, not failures of this open
    }
    return true;
}

// ---- the device's capabilities ----

void cFile::probeSupport(const char *path) {
    ProbedDevice &last = LastProbedDevice();
    if (supportKnown(path, last)) return;
    // Each setter writes back what was just read, so the file stays as it was.
    if (cHostFile::setAttributes(heldAttributes_, kAllBits)) support_ |= kTakesAttributes;
    if (cHostFile::setTime(heldTime_)) support_ |= kTakesTime;
    if (probeHostExtra()) support_ |= kTakesExtra;
    rememberSupport(last);
}

// ---- held metadata ----

bool cFile::setTime(int64_t time) {
    if (infoReadOnly()) RaiseMethod("EMU", kClass, "setTime", "file opened in read only mode");
    if (!(support_ & kTakesTime)) {
        recordFailure("cFile.setTime()", "not supported by disk");
        return false;
    }
    heldTime_ = time;
    changed_ |= kTimeChanged;
    return true;
}

void cFile::setSize(int64_t sizeInBytes) {
    if (sizeInBytes < 0) RaiseMethod("EMU", kClass, "setSize", "sizeInBytes<0");
    if (sizeInBytes > kLargestPlatformPosition) RaiseMethod("FILE", kClass, "setSize", "size beyond the platform's range");
    heldSize_ = sizeInBytes;
    cutSize_ = std::min(cutSize_, sizeInBytes);
    // What the window holds past a new end is no longer the file's: neither written bytes
    // nor the file's old bytes may come back into a later gap.
    if (buffer_) {
        int64_t cut = std::clamp<int64_t>(sizeInBytes - bufferPosition_, 0, kWindowSize);
        memset(buffer_ + cut, getPadByte(), size_t(kWindowSize - cut));
        bufferCount_ = std::min(bufferCount_, cut);
    }
    setTime(pTime::CurrentTime());
}

// ---- flushing and closing ----

void cFile::flush() {
    if (!infoReadOnly()) {
        bringHostToSize();
        bool ok = true;
        // Extra data, attributes, and the time last: each change by path touches the date.
        if (changed_ & kExtraChanged) ok = writeHostExtra() && ok;
        if (changed_ & kAttributesChanged) ok = cHostFile::setAttributes(heldAttributes_, kAllBits) && ok;
        if (changed_ & kTimeChanged) ok = cHostFile::setTime(heldTime_) && ok;
        changed_ = 0;
        if (!ok) RaiseMethod("FILE", kClass, "flush", "failed to set one of more of: time, attributes & extra");
    }
    cHostFile::flush();
    reloadHeldState();
}

void cFile::reloadHeldState() {
    heldAttributes_ = cHostFile::getAttributes();
    heldTime_ = cHostFile::getTime();
    takeHostExtra();
    heldSize_ = cHostFile::getSize();
    cutSize_ = kNoCut;
    bufferFilled_ = false;
}

void cFile::applyCut() {
    // The file's bytes past the smallest held size are gone: they must not come back in a
    // gap when the size grows again, so the file is cut there before bytes go out.
    if (cutSize_ == kNoCut) return;
    cHostFile::setSize(cutSize_);
    cutSize_ = kNoCut;
}

void cFile::bringHostToSize() {
    applyCut();
    if (bufferCount_) flushBuffer();
    cHostFile::setSize(heldSize_);
}

void cFile::close() {
    // The file keeps the date the object holds, not that of its last platform write.
    if (!infoReadOnly() && !extra_->queryExtra(kAnyLink).value.text) setTime(getTime());
    flush();
    cHostFile::close();
}

// ---- the buffer window ----

void cFile::allocateBuffer() {
    if (!buffer_) buffer_ = static_cast<uint8_t *>(AllocCleared(size_t(kWindowSize)));
}

void cFile::placeWindow(int64_t position, int64_t length) {
    if (position >= bufferPosition_ && position + length <= bufferPosition_ + kWindowSize) return;
    flushBuffer();
    bufferPosition_ = position;
    bufferCount_ = 0;
    bufferFilled_ = false;
}

void cFile::flushBuffer() {
    if (!bufferCount_) return;
    applyCut();
    int64_t position = getPosition(false);
    setPosition(bufferPosition_);
    try {
        cHostFile::write(buffer_, bufferCount_, 0, false);
    } catch (...) {
        setPosition(position);
        throw;
    }
    setPosition(position);
    bufferCount_ = 0;
}

void cFile::fillBuffer() {
    if (bufferFilled_ || bufferCount_ == kWindowSize) return;
    int64_t position = getPosition(false);
    setPosition(bufferPosition_ + bufferCount_);
    try {
        cHostFile::read(buffer_, kWindowSize - bufferCount_, bufferCount_, -1);
    } catch (...) {
        setPosition(position);
        throw;
    }
    setPosition(position);
    // Past the held size, or past a smaller one held since the last flush, the file's
    // bytes are gone (a shrink not yet flushed).
    int64_t end = std::clamp<int64_t>(std::min(heldSize_, cutSize_) - bufferPosition_, bufferCount_, kWindowSize);
    memset(buffer_ + end, getPadByte(), size_t(kWindowSize - end));
    bufferFilled_ = true;
}

void cFile::requireReadable(const char *method) const {
    if (!isOpen()) RaiseMethod("EMU", kClass, method, "file not open");
}

Transfer cFile::read(void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, int stop) {
    requireReadable("read");
    if (lengthInBytes < 0) RaiseMethod("EMU", kClass, "read", "lengthInBytes<0");
    if (!buffer) RaiseMethod("EMU", kClass, "read", "buffer=NILA");
    if (offsetInBytes < 0) RaiseMethod("EMU", kClass, "read", "offsetInBytes<0");
    if (lengthInBytes > kWindowSize) {
        // The file itself answers: it must first hold what the object holds.
        bringHostToSize();
        return cHostFile::read(buffer, lengthInBytes, offsetInBytes, stop);
    }
    allocateBuffer();
    const int64_t p = getPosition(false);
    int64_t length = lengthInBytes;
    placeWindow(p, length);
    if (!bufferFilled_ && p + length > bufferPosition_ + bufferCount_) fillBuffer();
    auto *at = static_cast<uint8_t *>(buffer) + offsetInBytes;
    memcpy(at, buffer_ + (p - bufferPosition_), size_t(length));
    int64_t notRead = std::max<int64_t>(0, length - std::max<int64_t>(0, heldSize_ - p));
    // What lies past the held size is no longer the file's, even where the window still has it.
    memset(at + length - notRead, getPadByte(), size_t(notRead));
    if (stop >= 0) {
        for (int64_t i = 0; i < length; i++) {
            if (int8_t(at[i]) != stop) continue;
            int64_t fromFile = length - notRead;
            if (fromFile > i + 1) memset(at + i + 1, getPadByte(), size_t(fromFile - i - 1));
            notRead = length - (i + 1);
            length = i + 1;
            break;
        }
    }
    return {p + length, notRead};
}

Transfer cFile::write(const void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, bool noExtend) {
    requireReadable("write");
    if (infoReadOnly()) RaiseMethod("EMU", kClass, "write", "file opened in read only mode");
    if (lengthInBytes < 0) RaiseMethod("EMU", kClass, "write", "lengthInBytes<0");
    if (!buffer) RaiseMethod("EMU", kClass, "write", "buffer=NILA");
    if (offsetInBytes < 0) RaiseMethod("EMU", kClass, "write", "offsetInBytes<0");
    if (lengthInBytes > kWindowSize) {
        bringHostToSize();
        Transfer result = cHostFile::write(buffer, lengthInBytes, offsetInBytes, noExtend);
        heldSize_ = cHostFile::getSize();
        bufferFilled_ = false; // the file's bytes under the window may have changed
        return result;
    }
    const int64_t p = getPosition(false);
    // Refused here, not at flush, where the bytes would be lost after a reported success.
    if (!noExtend && p + lengthInBytes > kLargestPlatformPosition)
        RaiseMethod("FILE", kClass, "write", "position beyond the platform's range");
    allocateBuffer();
    int64_t length = lengthInBytes, notWritten = 0;
    if (noExtend) {
        int64_t room = std::max<int64_t>(0, heldSize_ - p);
        notWritten = std::max<int64_t>(0, length - room);
        length = std::min(length, room);
    }
    placeWindow(p, length);
    if (!bufferFilled_ && p > bufferPosition_ + bufferCount_) fillBuffer();
    memcpy(buffer_ + (p - bufferPosition_), static_cast<const uint8_t *>(buffer) + offsetInBytes, size_t(length));
    bufferCount_ = std::max(bufferCount_, p + length - bufferPosition_);
    if (!noExtend && p + length > heldSize_) heldSize_ = p + length;
    setTime(pTime::CurrentTime());
    return {p + length, notWritten};
}

} // namespace classlib
