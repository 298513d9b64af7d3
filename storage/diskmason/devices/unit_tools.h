#ifndef DISKMASON_UNIT_TOOLS_H
#define DISKMASON_UNIT_TOOLS_H
// The SCSI utilities of a unit: low-level format, buffer speed test, new-disk
// preparation, drive temperature, wipe and recordable-disc information.
#include <diskmason/records.h>
#include <diskmason/tool_records.h>
#include <exec/io.h>

// Low-level format: 0 done, -1 out of memory, -2 failed (sense data in the device's
// sense buffer).
WORD dm_low_level_format(struct DM_UNIT *unit, CONST_STRPTR pattern, UBYTE byte2, UWORD interleave, WORD immediate);

// Buffer speed test: -1, or the flags of <diskmason/tool_records.h>. The result record is
// the front end's.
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

// Recordable-disc information: the disc class word of <diskmason/tool_records.h>.
ULONG dm_disc_info(struct DM_DEVICE *device, UWORD unitIndex, STRPTR name, ULONG *minutes, ULONG *seconds,
                   ULONG *frames, ULONG *blocks);
ULONG dm_disc_maker(ULONG minute, ULONG second, ULONG frame, STRPTR name);

#endif
