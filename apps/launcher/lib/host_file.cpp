// cHostFile: positions, transfers, sizes, attributes, time and the extra data of an open file.
#include "host_file.h"
#include "file_procedures.h"
#include "path_queries.h"
#include <algorithm>
#include <cstring>
#include <dos/dostags.h>
#include <vector>

namespace classlib {

namespace {
constexpr const char *kClass = "cHostFile";
// Upper limit in bytes for one block of padding, so that a large growth needs no equally large
// buffer.
constexpr int64_t kPadBlock = 512000;
} // namespace

// A file still open is closed first, and whatever close() raises is dropped, because an exception
// leaving a destructor would end the program.
cHostFile::~cHostFile() {
    if (handle_) {
        try {
            close();
        } catch (...) {
        }
    }
    if (info_) IDOS->FreeDosObject(DOS_FIB, info_);
}

// Sets up the closed state and the byte used for padding. handle_ is zeroed without being closed,
// so the object must hold no open file here. The examination block is allocated once and reused by
// later calls.
void cHostFile::init(uint8_t padByte) {
    clearFailure();
    readOnly_ = false;
    padByte_ = padByte;
    if (!info_) info_ = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    if (!info_) Raise("MEM");
    path_.reset();
    exportedPath_.reset();
    handle_ = 0;
    size_ = position_ = handlePosition_ = 0;
    hostFlags_ = 0;
    removedProtection_ = 0;
    linkTarget_.reset();
    linkKind_ = kLinkNotRead;
}

void cHostFile::requireOpen(const char *method) const {
    if (!handle_) RaiseMethod("EMU", kClass, method, "file not open");
}

void cHostFile::requireWritable(const char *method) const {
    requireOpen(method);
    if (readOnly_) RaiseMethod("EMU", kClass, method, "file opened in read only mode");
}

// ---- positions and transfers ----

void cHostFile::moveHandleTo(int64_t position) {
    // position_ is where the caller stands, handlePosition_ where the platform handle stands.
    // Seeking only when they differ spares a seek for consecutive transfers.
    if (handlePosition_ == position) return;
    // Stored before the seek. If the seek raises, the transfer methods correct the value through
    // rereadHandlePosition().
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
    // Negative positions count from the end, with -1 as the end itself. For a size of 100, -1
    // gives 100, -101 gives 0, and -102 gives -1, which raises.
    if (position < 0) position += size_ + 1;
    if (position < 0) RaiseMethod("EMU", kClass, "setPosition", "position before start of file is illegal");
    // Only the number is stored, and it may lie beyond the end. The handle moves at the next
    // transfer, and a write there fills the gap with pad bytes.
    position_ = position;
}

int64_t cHostFile::getPosition(bool fromEnd) {
    requireOpen("getPosition");
    // The inverse of the negative form in setPosition(): position 100 in a file of 100 bytes gives
    // -1.
    return fromEnd ? position_ - size_ - 1 : position_;
}

// Reads at position_ but leaves position_ as it is; the position after the data goes back in the
// result, along with the count not read. The buffer must hold offsetInBytes + lengthInBytes,
// because bytes past the end of the file are filled with padByte_.
Transfer cHostFile::read(void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, int stop) {
    requireOpen("read");
    if (lengthInBytes < 0) RaiseMethod("EMU", kClass, "read", "lengthInBytes<0");
    if (!buffer) RaiseMethod("EMU", kClass, "read", "buffer=NILA");
    if (offsetInBytes < 0) RaiseMethod("EMU", kClass, "read", "offsetInBytes<0");
    auto *at = static_cast<uint8_t *>(buffer) + offsetInBytes;
    int64_t requested = lengthInBytes;
    // At position 90 of a 100-byte file a request for 20 gives available 10, notRead 10 and length
    // 10. The last 10 bytes are padding and the result is {110, 10}.
    int64_t available = std::max<int64_t>(0, size_ - position_);
    int64_t notRead = std::max<int64_t>(0, requested - available);
    int64_t length = requested - notRead;
    if (length > 0) {
        try {
            moveHandleTo(position_);
            if (IDOS->Read(handle_, at, LONG(length)) != LONG(length))
                RaiseMethod("BUG", kClass, "read", "size of read data does not match that expected");
        } catch (...) {
            // After a failed transfer the handle may stand anywhere, so its place is asked for
            // instead of assumed.
            rereadHandlePosition();
            throw;
        }
        handlePosition_ += length;
    }
    memset(at + length, padByte_, size_t(requested - length));
    if (stop >= 0) {
        for (int64_t i = 0; i < requested; i++) {
            // The byte is compared as signed and stop is at least 0 here, so only values 0 to 127
            // can match. The search also covers padding.
            if (int8_t(at[i]) != stop) continue;
            int64_t fromFile = requested - notRead;
            // File data behind the stop byte is overwritten with padding. If 20 bytes were read
            // and the stop is at index 4, 15 bytes are padded, notRead becomes 15 and the position
            // advances by 5, past the stop byte.
            if (fromFile > i + 1) memset(at + i + 1, padByte_, size_t(fromFile - i - 1));
            notRead = requested - (i + 1);
            requested = i + 1;
            break;
        }
    }
    return {position_ + requested, notRead};
}

// Writes at position_ without moving it; the result carries the position after the data. With
// noExtend the file keeps its size and the part that does not fit is counted as not written,
// otherwise the file grows as needed.
Transfer cHostFile::write(const void *buffer, int64_t lengthInBytes, int64_t offsetInBytes, bool noExtend) {
    requireWritable("write");
    if (lengthInBytes < 0) RaiseMethod("EMU", kClass, "write", "lengthInBytes<0");
    if (!buffer) RaiseMethod("EMU", kClass, "write", "buffer=NILA");
    if (offsetInBytes < 0) RaiseMethod("EMU", kClass, "write", "offsetInBytes<0");
    int64_t length = lengthInBytes, notWritten = 0;
    if (noExtend) {
        // At position 90 of a 100-byte file, 20 bytes have room 10, so 10 are written and the
        // result is {100, 10}. Beyond the end room is 0 and nothing is written.
        int64_t room = std::max<int64_t>(0, size_ - position_);
        notWritten = std::max<int64_t>(0, length - room);
        length = std::min(length, room);
    } else if (position_ + length > kLargestPlatformPosition) {
        // The platform's positions are 32-bit: a write past them would land elsewhere.
        RaiseMethod("FILE", kClass, "write", "position beyond the platform's range");
    }
    const int64_t old = size_;
    try {
        // For growth this raises only size_; the bytes on disk come from the padding and the write
        // below. With size 100, position 150 and length 10, size_ becomes 160, 50 pad bytes go to
        // offset 100, and the data follows at 150.
        if (!noExtend && position_ + length > old) setSizeQuick(position_ + length);
        if (!noExtend && old < position_) writePadBytes(position_ - old, old);
        if (length > 0) {
            // After padding the handle already stands at position_, so no seek takes place.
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

// Renews the cached examination after a change. Files marked kNoInfoRefresh may fail it without an
// exception. size_ is not touched here.
void cHostFile::refreshInfo(const char *method, const char *reason) {
    if (!IDOS->ExamineFH(handle_, info_) && !(hostFlags_ & kNoInfoRefresh)) RaiseMethod("FILE", kClass, method, reason);
}

// ---- sizes ----

void cHostFile::setSizeQuick(int64_t newSize) {
    // Growing changes only the number; the caller has to write the new bytes and to restore size_
    // if that fails.
    if (newSize >= size_) {
        size_ = newSize;
        return;
    }
    int64_t result = size_;
    const char *failure = nullptr;
    // SetFileSize() answers with the size it reached or a negative value. Shrinking 100 to 40
    // succeeds only on 40; an answer of 70 leads to an attempt to return to 100 and then to the
    // exception.
    LONG r = IDOS->SetFileSize(handle_, LONG(newSize), OFFSET_BEGINNING);
    if (r == LONG(newSize)) {
        result = newSize;
    } else if (r < 0) {
        failure = "filingsystem does not support reducing the file size";
    } else {
        result = IDOS->SetFileSize(handle_, LONG(size_), OFFSET_BEGINNING);
        failure = "filingsystem failed to reduce file size";
    }
    // The size change may have moved the handle, so the remembered place can no longer be relied
    // on.
    rereadHandlePosition();
    // Stored before raising, so that the object does not keep the requested size after a failure.
    size_ = result;
    if (failure) RaiseMethod("FILE", kClass, "setSizeQuick", failure);
}

// Fills count bytes from offset at with padByte_. Both callers pass a positive count and run it
// inside a try block that repairs size_ and the handle position.
void cHostFile::writePadBytes(int64_t count, int64_t at) {
    // One block serves all rounds. For 1200000 bytes the writes are 512000, 512000 and 176000, the
    // last one shortened once remaining falls below the chunk.
    int64_t chunk = std::min(count, kPadBlock);
    std::vector<uint8_t> block(size_t(chunk), padByte_);
    moveHandleTo(at);
    int64_t remaining = count;
    while (remaining > 0) {
        if (IDOS->Write(handle_, block.data(), LONG(chunk)) != LONG(chunk))
            RaiseMethod("FULL", kClass, "writePadBytes", "not all pad bytes were written, disk may be full");
        // Counted after each block, so handlePosition_ is right for the write that may follow
        // directly.
        handlePosition_ += chunk;
        remaining -= chunk;
        if (remaining < chunk) chunk = remaining;
    }
    if (remaining != 0) RaiseMethod("BUG", kClass, "writePadBytes", "too many pad bytes were written");
}

// Shrinking is done entirely by setSizeQuick(), growing by padding the new part. position_ is left
// alone and may then lie beyond the new end.
void cHostFile::setSize(int64_t sizeInBytes) {
    requireWritable("setSize");
    if (sizeInBytes < 0) RaiseMethod("EMU", kClass, "setSize", "sizeInBytes<0");
    if (sizeInBytes > kLargestPlatformPosition) RaiseMethod("FILE", kClass, "setSize", "size beyond the platform's range");
    int64_t old = size_;
    // Worked out before setSizeQuick() changes size_: from 100 to 150 this is 50 bytes, written at
    // offset 100.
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
    // Only a writable file can have buffered data to send out.
    if (!readOnly_) IDOS->Flush(handle_);
    // The cast through ULONG keeps sizes from 2147483648 up from turning negative when widened to
    // 64 bits.
    if (IDOS->ExamineFH(handle_, info_)) size_ = int64_t(ULONG(info_->fib_Size));
    else if (!(hostFlags_ & kNoInfoRefresh)) RaiseMethod("FILE", kClass, "flush", "ExamineFH() failed");
    // An unreliable examination keeps the size this object knows.
    linkTarget_.reset();
    // Makes the next queryExtra() look the link up again instead of answering from memory.
    linkKind_ = kLinkNotRead;
}

// ---- attributes and time ----

uint32_t cHostFile::getAttributes() {
    requireOpen("getAttributes");
    return AttributesOfProtection(ULONG(info_->fib_Protection));
}

uint32_t cHostFile::getAttributesSupported() {
    requireOpen("getAttributesSupported");
    // Where the examination cannot be relied on, no attribute is offered as supported.
    return hostFlags_ & kNoInfoRefresh ? 0 : kAllAttributes;
}

// Changes only the attributes selected by mask; the others are taken from the cached examination
// and written back unchanged.
bool cHostFile::setAttributes(uint32_t attributes, uint32_t mask) {
    requireWritable("setAttributes");
    attributes &= mask;
    uint32_t wanted = (cHostFile::getAttributes() & ~mask) | attributes;
    uint32_t examined = ULONG(info_->fib_Protection);
    uint32_t p = ProtectionOfAttributes(wanted, examined);
    openKludgeBegin();
    if (!IDOS->SetProtection(exportedPath_->text(), p)) {
        // Fetched directly after the failing call, before another platform call can replace the
        // fault code.
        setFailureReason(faultText("error setting file protection bits"));
        openKludgeFinish();
        recordFailure("cHostFile.setAttributes()");
        return false;
    }
    // A bit the caller set or cleared is no longer the opening's to put back.
    removedProtection_ &= ~(examined ^ p);
    info_->fib_Protection = LONG(p);
    openKludgeFinish();
    return true;
}

// Answers from the last examination, not from the disk; flush() renews it.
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
    // Reads back the date as the filing system stored it, which may be coarser than the one given.
    refreshInfo("setTime", "ExamineFH() failed");
    return true;
}

// ---- names ----

StringPtr cHostFile::getSubPath() {
    requireOpen("getSubPath");
    return ExtractSubPath(path_->text());
}

StringPtr cHostFile::getName() {
    requireOpen("getName");
    NamePart name = FindName(path_->text());
    return CopyString(name.start, name.length);
}

// Needs no open file; without a path the result is null.
StringPtr cHostFile::getPath(bool expand) {
    if (!path_) return nullptr;
    return expand ? ExpandPath(path_->text()) : CopyString(path_->text());
}

// ---- extra data ----

bool cHostFile::setExtra(cExtra *extra) {
    requireWritable("setExtra");
    if (!extra) return true;
    bool success = true;
    for (Specific s : kCopiedSpecifics) {
        ExtraQuery q = extra->queryExtra(s);
        // Each known specific is tried even after one has failed; the result only tells whether
        // all of them succeeded.
        if (!q.unknown && !changeExtra(s, q.value).success) success = false;
    }
    return success;
}

std::unique_ptr<cHostExtra> cHostFile::getExtra() {
    requireOpen("getExtra");
    std::unique_ptr<cHostExtra> record(new cHostExtra);
    if (!record->setExtra(this)) return nullptr;
    return record;
}

ExtraQuery cHostFile::queryExtra(Specific specific) {
    requireOpen("queryExtra");
    switch (specific) {
    case kOtherProtection: return {ExtraValue::Bits(ULONG(info_->fib_Protection) & kOtherProtectionMask), false};
    case kComment: return {ExtraValue::Text(info_->fib_Comment), false};
    case kSoftLink:
    case kHardLink:
    case kAnyLink: {
        // Read once and kept, also when the file turns out to be no link, so repeated queries do
        // not go to the disk.
        if (linkKind_ == kLinkNotRead) {
            LinkTarget link = readFileLink(exportedPath_->text());
            linkTarget_ = std::move(link.target);
            linkKind_ = link.kind;
        }
        // A link of the other kind gives a null text rather than an unknown answer, so a caller
        // can tell "no such link" from "not supported".
        bool give = specific == kAnyLink || (specific == kSoftLink && linkKind_ == kSoftLinkKind) ||
                    (specific == kHardLink && linkKind_ == kHardLinkKind);
        return {ExtraValue::Text(give ? TextOf(linkTarget_) : nullptr), false};
    }
    default: return {ExtraValue(), true};
    }
}

ExtraChange cHostFile::changeExtra(Specific specific, ExtraValue value) {
    requireWritable("changeExtra");
    constexpr const char *kOrigin = "cHostFile.changeExtra()";
    switch (specific) {
    case kOtherProtection: {
        // Attribute bits stay as cached; the value decides only the bits covered by
        // kOtherProtectionMask.
        uint32_t p = (value.bits & kOtherProtectionMask) | (ULONG(info_->fib_Protection) & kAttributeBits);
        openKludgeBegin();
        bool ok = IDOS->SetProtection(exportedPath_->text(), p) != DOSFALSE;
        if (ok) info_->fib_Protection = LONG(p);
        else setFailureReason(faultText("error setting file protection bits"));
        openKludgeFinish();
        if (!ok) recordFailure(kOrigin);
        return {ok, false};
    }
    case kComment: {
        const char *text = value.text ? value.text : "";
        openKludgeBegin();
        bool ok = IDOS->SetComment(exportedPath_->text(), text) != DOSFALSE;
        if (!ok) setFailureReason(faultText("error setting file comment"));
        openKludgeFinish();
        if (!ok) {
            recordFailure(kOrigin);
            return {false, false};
        }
        // The cached copy is limited both by the field's real size and by 79 characters, leaving
        // room for the terminator.
        size_t n = std::min<size_t>(strlen(text), sizeof info_->fib_Comment - 1);
        n = std::min<size_t>(n, 79);
        memcpy(info_->fib_Comment, text, n);
        info_->fib_Comment[n] = 0;
        return {true, false};
    }
    case kSoftLink: return changeLink(kSoftLinkKind, value.text);
    case kHardLink: return changeLink(kHardLinkKind, value.text);
    default: recordFailure(kOrigin); return {false, true};
    }
}

// Replaces the file with a link to target, or removes a link of this kind when target is null. If
// the known link already has this kind and target, the disk is left alone and only the examination
// is renewed.
ExtraChange cHostFile::changeLink(int32_t kind, const char *target) {
    constexpr const char *kOrigin = "cHostFile.changeExtra()";
    const char *current = TextOf(linkTarget_);
    bool needed = linkKind_ != kind || (!current) != (!target) || (current && target && !SameNoCase(current, target));
    bool ok = true;
    if (needed && target) {
        // Tested before the deletion below, so that a hard link to a missing target is refused
        // while the file still exists.
        if (kind == kHardLinkKind && !Exists(target, false)) {
            recordFailure(kOrigin);
            return {false, false};
        }
        openKludgeBegin();
        try {
            ok = Delete(path_->text(), true, false);
            if (ok) ok = makeLink(exportedPath_->text(), TextOf(ExportPath(target)), kind == kSoftLinkKind);
            if (ok) {
                // Remembered only after the link was made, so the cache does not announce a link
                // that failed.
                linkTarget_ = CopyString(target);
                linkKind_ = kind;
            }
        } catch (...) {
            openKludgeFinish();
            throw;
        }
        openKludgeFinish();
    } else if (needed) {
        // Finds out the real kind first, as only a link of the requested kind may be deleted.
        if (linkKind_ == kLinkNotRead) queryExtra(kAnyLink);
        if (linkKind_ == kind) {
            openKludgeBegin();
            try {
                ok = Delete(path_->text(), true, false);
            } catch (...) {
                openKludgeFinish();
                throw;
            }
            if (ok) {
                linkTarget_.reset();
                linkKind_ = kNotALink;
            }
            openKludgeFinish();
        }
    }
    if (!ok) {
        recordFailure(kOrigin);
        return {false, false};
    }
    refreshInfo("changeExtra", "ExamineFH() failed");
    // The name may now lead to another file, so the size has to follow the new examination.
    size_ = int64_t(ULONG(info_->fib_Size));
    return {true, false};
}

} // namespace classlib
