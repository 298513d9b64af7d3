#ifndef DISKMASON_TOOL_RECORDS_H
#define DISKMASON_TOOL_RECORDS_H
// What front ends read of the unit utilities' answers: the buffer test's result record
// (in the front end's memory) and the class word of the recordable-disc information.
#include <exec/types.h>

// The buffer speed test: its failure flags and its result record.
enum : WORD { DM_BUFTEST_READ_FAILED = 2, DM_BUFTEST_WRITE_FAILED = 4 };
TAVRO_PACK_BEGIN
struct DM_BUFTEST {
    ULONG bt_Size;          // +0  transfer size used
    ULONG bt_Capacity;      // +4  of the device buffer chosen, bytes per command
    ULONG bt_WriteSeconds;  // +8
    ULONG bt_WriteMicros;   // +12
    double bt_WriteRate;    // +16 MB (2^20 bytes) per second
    ULONG bt_ReadSeconds;   // +24
    ULONG bt_ReadMicros;    // +28
    double bt_ReadRate;     // +32
    ULONG bt_Mismatches;    // +40 32-bit words read back differently
    ULONG bt_Unused;        // +44
    double bt_MismatchPercent; // +48
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_BUFTEST, 56);
TAVRO_OFFSET(DM_BUFTEST, bt_WriteRate, 16);
TAVRO_OFFSET(DM_BUFTEST, bt_ReadRate, 32);
TAVRO_OFFSET(DM_BUFTEST, bt_MismatchPercent, 48);
// Recordable-disc information: the class word (arg0 of the answer).
enum : ULONG {
    DM_DISC_NO_CODE = 1, DM_DISC_ZERO_LEADIN = 2, DM_DISC_TABLE1 = 3, DM_DISC_MAKER_LOW = 20, DM_DISC_MAKER_HIGH = 21,
    DM_DISC_UNKNOWN_MAKER = 22, DM_DISC_NOT_READY = 4, DM_DISC_NO_INFO = 6, DM_DISC_NO_ATIP = 7, DM_DISC_NO_TABLE = 8,
    DM_DISC_CAPACITY_UNREAD = 0x10000, DM_DISC_CAPACITY_SKIPPED = 0x20000, DM_DISC_ERASABLE = 0x80000,
};
enum : ULONG { DM_DISC_NAME_SIZE = 56 };

#endif
