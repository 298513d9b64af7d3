#ifndef VIDCORE_MONITOR_RECORD_H
#define VIDCORE_MONITOR_RECORD_H
// What a monitor's EDID base block says about it, as the mode builders use it.
#include <exec/types.h>
#include <vidcore/mode_line.h>

namespace vidcore {

struct MonitorRecord {
    ULONG hMin, hMax;      // Hz
    UWORD vMin, vMax;      // Hz
    ULONG powerManagement; // MRP_*
    ULONG minClock, maxClock;
    UBYTE imageWidth, imageHeight; // cm
    UWORD gammaCode;       // gamma = (code + 100) / 100
    ULONG onDviBus;        // 1 when read over the bus named "dvi"
    char manufacturer[4];
    char serialText[14];
    char name[14];
    ULONG serialNumber;
    UWORD year, week;
    UBYTE version, revision;
    UWORD recordSize;
    UWORD modeLineCount;
    ModeLine **modeLines;  // owned: the array and each ModeLine
};
enum : UWORD { MONITOR_RECORD_SIZE = 116 };
static_assert(sizeof(MonitorRecord) <= MONITOR_RECORD_SIZE, "the record fits its allocation");

enum : ULONG { MRP_STANDBY = 1, MRP_SUSPEND = 2, MRP_ACTIVE_OFF = 4 };

// Decodes a 128-byte EDID base block into rec; 1 when accepted, 0 for a wrong header or
// checksum or when the work array cannot be had (rec untouched then).
int ParseEdid(const UBYTE *block, MonitorRecord *rec);
// One standard-timing pair; stores a new ModeLine in *out and returns 1, or returns 0.
int DecodeStandardTiming(const UBYTE *pair, ModeLine **out);
// Frees the record's ModeLines and their array.
void FreeMonitorModes(MonitorRecord *rec);

} // namespace vidcore

#endif
