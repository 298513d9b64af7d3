/*
 * Converts between the platform's file data and the library's own forms: protection words and
 * attribute flags, date stamps and seconds, and 32-bit positions and 64-bit ones. The functions
 * share no state; those on files work through a handle or a path given by the caller.
 */
#include "file_procedures.h"
#include "../host/dos_support.h"
#include "../base/exception.h"

namespace classlib {

// Read, write and delete bits forbid when set, so they are inverted, while bit 7 is taken as it
// is: protection 0 gives 2 + 4 + 8 = 14.
uint32_t AttributesOfProtection(uint32_t protection) {
    uint32_t a = 0;
    if (!(protection & FIBF_READ)) a |= kReadable;
    if (!(protection & FIBF_WRITE)) a |= kWritable;
    if (!(protection & FIBF_DELETE)) a |= kDeletable;
    if (protection & 0x80) a |= kProtectionBit7;
    return a;
}

// Attributes of kReadable alone over other bits 0x12 give 0x12 | 4 | 1 = 0x17: writing and
// deleting are denied, the rest is kept.
uint32_t ProtectionOfAttributes(uint32_t attributes, uint32_t otherBits) {
    uint32_t p = otherBits & ~kAttributeBits;
    if (!(attributes & kReadable)) p |= FIBF_READ;
    if (!(attributes & kWritable)) p |= FIBF_WRITE;
    if (!(attributes & kDeletable)) p |= FIBF_DELETE;
    if (attributes & kProtectionBit7) p |= 0x80;
    return p;
}

int64_t safeSeek(BPTR fh, int64_t position, LONG mode) {
    LONG old = -1;
    // A position beyond 32 bits would change value in the cast, so it skips the seek and raises
    // like a failed one.
    if (position >= -kLargestPlatformPosition - 1 && position <= kLargestPlatformPosition)
        old = IDOS->Seek(fh, LONG(position), mode);
    if (old < 0) RaiseProcedure("FILE", "cPath", "safeSeek", "Seek() failed");
    return old;
}

int64_t fileSizeFromFH(BPTR fh, bool keepPosition, bool examineOnly) {
    int64_t size = -1;
    InfoBlock fib;
    if (fib && IDOS->ExamineFH(fh, fib.get())) {
        LONG type = fib->fib_DirEntryType;
        bool link = type == ST_SOFTLINK || type == ST_LINKDIR || type == ST_LINKFILE;
        // Going through ULONG keeps sizes from 2 GB up positive: 0x80000000 counts as 2147483648.
        size = examineOnly && link ? 0 : int64_t(ULONG(fib->fib_Size));
    }
    if (size >= 0) return size;
    if (examineOnly) Raise("ERR", "fileSizeFromFH(); failed to obtain size of file (5)");
    LONG saved = keepPosition ? IDOS->Seek(fh, 0, OFFSET_CURRENT) : 0;
    if (IDOS->Seek(fh, 0, OFFSET_END) < 0) Raise("ERR", "fileSizeFromFH(); failed to obtain size of file (3)");
    // Seek() answers the position before the move, so a second seek by 0 is needed to learn where
    // the end is.
    LONG end = IDOS->Seek(fh, 0, OFFSET_CURRENT);
    if (end < 0) Raise("ERR", "fileSizeFromFH(); failed to obtain size of file (4)");
    if (keepPosition) IDOS->Seek(fh, saved, OFFSET_BEGINNING);
    return end;
}

int64_t timeFromDateStamp(int64_t days, int64_t minutes, int64_t ticks) {
    return (days - kEpochDays) * 86400 + minutes * 60 + ticks / TICKS_PER_SECOND;
}

// One second before the epoch, -1, becomes day 8034, minute 1439, tick 2950.
DateParts dateStampFromTime(int64_t time) {
    int64_t wholeDays = time / 86400;
    if (time % 86400 < 0) wholeDays--; // floor, so the day's parts never go negative
    int64_t rest = time - wholeDays * 86400;
    int64_t minutes = rest / 60;
    return {wholeDays + kEpochDays, minutes, (rest - minutes * 60) * TICKS_PER_SECOND};
}

DateStamp DateStampOf(int64_t time) {
    DateParts d = dateStampFromTime(time);
    DateStamp ds;
    ds.ds_Days = LONG(d.days);
    ds.ds_Minute = LONG(d.minutes);
    ds.ds_Tick = LONG(d.ticks);
    return ds;
}

StringPtr fileComment(const char *dosPath) {
    InfoBlock fib;
    if (!fib) return nullptr;
    LockHolder lock(IDOS->Lock(dosPath, SHARED_LOCK));
    if (!lock || !IDOS->Examine(lock.get(), fib.get())) return nullptr;
    return CopyString(fib->fib_Comment);
}

} // namespace classlib
