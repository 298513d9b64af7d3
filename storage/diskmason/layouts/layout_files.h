#ifndef DISKMASON_LAYOUT_FILES_H
#define DISKMASON_LAYOUT_FILES_H
// Layout files: a unit's whole model saved in the engine's chunked "PCPF" form, put back
// exactly onto the disk it came from, and probed (also for block-list records "HRC2")
// before a front end loads one.
#include <diskmason/records.h>
#include <dos/dos.h>

enum : int {
    DM_LAYOUT_DONE = 10,
    DM_LAYOUT_BLOCKLIST = 11, // an HRC2 record that fits
    DM_LAYOUT_NOTHING = 2,
    DM_LAYOUT_EXISTS = 6,
    DM_LAYOUT_WRITE_FAILED = 8,
    DM_LAYOUT_NO_FILE = 1,
    DM_LAYOUT_UNKNOWN = 3,     // neither PCPF nor a valid HRC2 record
    DM_LAYOUT_VERSION = 4,
    DM_LAYOUT_DAMAGED = 5,
    DM_LAYOUT_OTHER_DISK = 7,
    DM_LAYOUT_NO_MEMORY = 9,
};

enum : ULONG { DM_PCPF_HEADER_BYTES = 160, DM_PCPF_VERSION = 0x00010000, DM_PCPF_DESCRIPTION = 144 };

// Filled by the probe in the front end's memory.
TAVRO_PACK_BEGIN
struct DM_PROBEINFO {
    char pi_Description[144]; // +0
    UWORD pi_Partitions;      // +144 (HRC2: entries)
    UWORD pi_FileSystems;     // +146
    UWORD pi_TooBig;          // +148 the deep probe's finding
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_PROBEINFO, 150);

int dm_layout_save(struct DM_UNIT *unit, CONST_STRPTR fileName, UWORD overwrite, CONST_STRPTR description);
BOOL dm_layout_file_check(BPTR file);
int dm_layout_probe(struct DM_UNIT *unit, CONST_STRPTR fileName, struct DM_PROBEINFO *info, UWORD deep);
int dm_layout_restore(struct DM_UNIT *unit, CONST_STRPTR fileName);
BOOL dm_compare_defect_list(const void *a, const void *b, ULONG count, UWORD format);

// Loads a layout file onto another disk: mode 0 scales every partition to the unit's
// area, 1 keeps their distance from the area's end, 2 their byte positions, as far as
// the unit reaches (1 and 2 keep the byte layout where the unit's area is no smaller).
// grew: 1 when the rigid-disk area had to be enlarged.
int dm_layout_fit(struct DM_UNIT *unit, CONST_STRPTR fileName, UBYTE mode, struct DM_DEVICE *device, UWORD *grew);

// Builds the unit's layout from a block-list record file.
enum : int { DM_IMPORT_DONE = 10, DM_IMPORT_NO_FILE = 1, DM_IMPORT_INVALID = 3, DM_IMPORT_NO_MEMORY = 9 };
int dm_blocklist_import(struct DM_UNIT *unit, CONST_STRPTR fileName, struct DM_DEVICE *device);

#endif
