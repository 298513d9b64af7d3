#ifndef DISKMASON_UNIT_TOOLS_H
#define DISKMASON_UNIT_TOOLS_H
// The SCSI utilities of a unit: low-level format, buffer speed test, new-disk
// preparation, drive temperature, wipe and recordable-disc information.
#include <diskmason/records.h>
#include <exec/io.h>

// Low-level format: 0 done, -1 out of memory, -2 failed (sense data in the device's
// sense buffer).
WORD dm_low_level_format(struct DM_UNIT *unit, CONST_STRPTR pattern, UBYTE byte2, UWORD interleave, WORD immediate);

// Buffer speed test: -1, or the flags below. The result record is the front end's.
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
WORD dm_buffer_test(struct DM_DEVICE *device, UWORD unitIndex, ULONG size, UBYTE selection, struct DM_BUFTEST *result);

// New-disk preparation: 0 failed, 1 done, 2 the file-system format failed, 3 the DOS
// device does not match the partition.
enum : UWORD { DM_WHOLE_UNIT = 0xFFFF };
ULONG dm_new_disk(struct DM_DEVICE *device, UWORD unitIndex, UWORD partition, WORD format);

BOOL dm_drive_temperature(struct DM_DEVICE *device, UWORD unitIndex, ULONG *temperature, ULONG *reference);

// Wipe: 0 finished (or stopped by the front end), -1 no buffer or port, -2 a write failed
// or the unit's block size cannot be wiped (1 to 65,536 bytes).
enum : ULONG { DM_WIPE_CHUNK = 65536 };
int dm_wipe_unit(const struct DM_GEOMETRY *geometry, struct IOStdReq *request);

// Recordable-disc information: the disc class word.
enum : ULONG {
    DM_DISC_NO_CODE = 1, DM_DISC_ZERO_LEADIN = 2, DM_DISC_TABLE1 = 3, DM_DISC_MAKER_LOW = 20, DM_DISC_MAKER_HIGH = 21,
    DM_DISC_UNKNOWN_MAKER = 22, DM_DISC_NOT_READY = 4, DM_DISC_NO_INFO = 6, DM_DISC_NO_ATIP = 7, DM_DISC_NO_TABLE = 8,
    DM_DISC_CAPACITY_UNREAD = 0x10000, DM_DISC_CAPACITY_SKIPPED = 0x20000, DM_DISC_ERASABLE = 0x80000,
};
enum : ULONG { DM_DISC_NAME_SIZE = 56 };
ULONG dm_disc_info(struct DM_DEVICE *device, UWORD unitIndex, STRPTR name, ULONG *minutes, ULONG *seconds,
                   ULONG *frames, ULONG *blocks);
ULONG dm_disc_maker(ULONG minute, ULONG second, ULONG frame, STRPTR name);

#endif
