#ifndef LAUNCHER_LIB_FILE_PROCEDURES_H
#define LAUNCHER_LIB_FILE_PROCEDURES_H
// Procedures of the file classes: seeking that raises, sizes of open files, and the
// conversion between file times (seconds since 1 January 2000) and the platform's date
// stamps (days since 1 January 1978, minutes, ticks of 1/50 s).
#include "estring.h"
#include <cstdint>
#include <proto/dos.h>

namespace classlib {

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
