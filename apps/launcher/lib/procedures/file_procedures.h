#ifndef LAUNCHER_LIB_FILE_PROCEDURES_H
#define LAUNCHER_LIB_FILE_PROCEDURES_H
// Procedures of the file classes: seeking that raises, sizes of open files, and the
// conversion between file times (seconds since 1 January 2000) and the platform's date
// stamps (days since 1 January 1978, minutes, ticks of 1/50 s).
#include "../base/estring.h"
#include <cstdint>
#include <proto/dos.h>

namespace classlib {

// Attribute flags of files and directories, and the protection bits they stand for.
enum Attribute : uint32_t { kReadable = 2, kWritable = 4, kDeletable = 8, kProtectionBit7 = 16 };
constexpr uint32_t kAllAttributes = kReadable | kWritable | kDeletable | kProtectionBit7;
constexpr uint32_t kAttributeBits = 0x8D; // protection bits 0, 2, 3 and 7
uint32_t AttributesOfProtection(uint32_t protection);
// The attributes' bits over the other bits of a protection word.
uint32_t ProtectionOfAttributes(uint32_t attributes, uint32_t otherBits);

// The platform addresses files with signed 32-bit positions.
constexpr int64_t kLargestPlatformPosition = 0x7FFFFFFF;

// Seeks (mode OFFSET_BEGINNING, OFFSET_CURRENT or OFFSET_END) and answers the old position;
// raises "FILE" with "cPath; safeSeek(); Seek() failed".
int64_t safeSeek(BPTR fh, int64_t position, LONG mode);
// The size from an examination, else from seeking; examineOnly counts links as 0 and
// never seeks.
int64_t fileSizeFromFH(BPTR fh, bool keepPosition, bool examineOnly);

constexpr int64_t kEpochDays = 8035; // 1 January 1978 to 1 January 2000
int64_t timeFromDateStamp(int64_t days, int64_t minutes, int64_t ticks);
struct DateParts {
    int64_t days, minutes, ticks;
};
DateParts dateStampFromTime(int64_t time);
DateStamp DateStampOf(int64_t time);

StringPtr fileComment(const char *dosPath);

} // namespace classlib

#endif
