#ifndef DISKMASON_UNIT_DISCOVERY_H
#define DISKMASON_UNIT_DISCOVERY_H
// Finding the units of a device, identifying them and reading their geometry; the
// geometry derived from a block count; the CD-recorder table.
#include <diskmason/records.h>
#include <exec/io.h>
#include <exec/ports.h>

enum : ULONG { DM_SCAN_MAX = 120, DM_UNITS_SKIPPED = 0xFFFF, DM_UNITS_NO_MEMORY = 0xFFFE };

ULONG dm_build_units(struct DM_DEVICE *device, UWORD targets, UWORD luns, UWORD deep);
UWORD dm_scan_targets(CONST_STRPTR name, UBYTE targets, UBYTE luns, UWORD deep, ULONG attrs,
                      struct DM_UNITADDR *entries, ULONG openFlags, WORD geometryOnly, ULONG deviceFlags = 0);
LONG dm_identify_unit(struct MsgPort *port, CONST_STRPTR name, ULONG execUnit, UBYTE lun, UBYTE *ident,
                      struct IOStdReq **slot, struct DM_SCSIBUF *cmd, struct DM_SCSIBUF *data,
                      struct DM_SCSIBUF *sense, ULONG attrs, ULONG openFlags, UWORD geometryOnly);
void dm_read_geometry(struct DM_UNIT *unit, UBYTE lun, struct DM_GEOMETRY *geometry, WORD geometryOnly);
void dm_reread_geometry(struct DM_DEVICE *device, UWORD unitIndex);

BOOL dm_geometry_suspect(const struct DM_GEOMETRY *geometry, ULONG capacityBlocks, ULONG capacityBlockSize);
void dm_synth_geometry(struct DM_GEOMETRY *geometry);

// The recorder table, loaded once at start from the program's directory.
struct DmRecorderTable {
    BOOL loaded;
    APTR pool;
    ULONG codeCount;   // N
    ULONG recordCount; // M
    ULONG *codes;      // N lead-in start codes
    UBYTE *records;    // M records of 64 bytes
};
extern DmRecorderTable gDmRecorders;
BOOL dm_load_recorder_table();
// Reads the table from the named file (the start-up's is "PROGDIR:RecorderTable").
BOOL dm_load_recorder_table_from(CONST_STRPTR path);
void dm_free_recorder_table();

#endif
