#ifndef DISKMASON_SCSI_LAYER_H
#define DISKMASON_SCSI_LAYER_H
// Every SCSI command the engine sends goes through dm_scsi_do, on a unit's open IO
// request, with the device's three buffer records (command bytes, data, sense).
#include <diskmason/records.h>
#include <exec/io.h>

// Sense classes of fixed-format sense data.
enum : ULONG {
    DM_SENSE_OK = 0,
    DM_SENSE_OTHER = 200,
    DM_SENSE_NONE = 201,             // no usable fixed-format sense
    DM_SENSE_BAD_FIELD = 202,        // 05 24/00
    DM_SENSE_BAD_PARAMETER = 203,    // 05 26/00
    DM_SENSE_OTHER_FORMAT = 204,     // 01 1C/00: defect list in another format
    DM_SENSE_BAD_LENGTH = 205,       // additional length past the buffer
    DM_SENSE_FORMATTING = 206,       // 02 04/04
    DM_SENSE_NO_SAVE = 207,          // 05 39/00
    DM_SENSE_NO_DEFECT_LIST = 208,   // 03 1C/00
    DM_SENSE_DEFECT_LIST_ERROR = 209, // 03 19/00
    DM_SENSE_BECOMING_READY = 210,   // 02 04/01
};

enum : UBYTE { DM_SCSI_READ = 1, DM_SCSI_AUTOSENSE = 2 };
enum : UBYTE { DM_STATUS_CHECK = 2 };

// One command: (device error << 8) | SCSI status, 0 for success; -1 when refused or a
// buffer cannot be grown.
WORD dm_scsi_do(struct IOStdReq *io, struct DM_SCSIBUF *cmd, struct DM_SCSIBUF *data, ULONG dataLength,
                struct DM_SCSIBUF *sense, ULONG senseLength, WORD clear, UBYTE lun, UBYTE flags);
BOOL dm_buf_grow(struct DM_SCSIBUF *record, ULONG size, WORD clear);
void dm_buf_free(struct DM_SCSIBUF *record);
ULONG dm_sense_class(const UBYTE *sense);
ULONG dm_sense_report(const UBYTE *sense, ULONG *cls, ULONG *response, ULONG *key, ULONG *asc, ULONG *ascq);
ULONG dm_unit_number(UWORD target, UWORD lun, UWORD board);
// The exec unit of a target and logical unit on a device of these flags (dd_Flags): the
// id itself where the driver numbers its units so (DMDF_IDUNITS), else dm_unit_number.
ULONG dm_device_unit(ULONG deviceFlags, UWORD target, UWORD lun);
ULONG dm_get_be(const UBYTE *bytes, UWORD offset, UBYTE count);

// Runs the command bytes given on the unit's request with the device's buffer records;
// the command record's attributes are the device's buffer memory first.
WORD dm_unit_scsi(struct DM_UNIT *unit, const UBYTE *cdb, UBYTE length, ULONG dataLength, ULONG senseLength,
                  WORD clear, UBYTE flags);

// Unit commands.
BOOL dm_reset_unit(struct DM_DEVICE *device, struct DM_UNIT *unit);
BOOL dm_flush_unit(struct DM_UNIT *unit);
void dm_motor_off(struct DM_UNIT *unit);
BOOL dm_eject_load(struct DM_UNIT *unit, WORD eject);
BOOL dm_start_stop(struct DM_UNIT *unit, UBYTE value);
BOOL dm_medium_present(struct DM_UNIT *unit);
BOOL dm_host_id(struct DM_DEVICE *device);

// Defect lists.
TAVRO_PACK_BEGIN
struct DM_DEFECTS {
    ULONG df_PrimaryCount;  // +0
    ULONG df_GrownCount;    // +4
    UWORD df_PrimaryFormat; // +8
    UWORD df_GrownFormat;   // +10
    APTR df_PrimaryEntries; // +12
    APTR df_GrownEntries;   // +16
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_DEFECTS, 20);
enum : UBYTE { DM_DEFECTS_PRIMARY = 1, DM_DEFECTS_GROWN = 0 };
void dm_read_defects(UBYTE lun, UBYTE list, APTR pool, struct IOStdReq *io, struct DM_DEFECTS *record,
                     struct DM_SCSIBUF *cmd, struct DM_SCSIBUF *data, struct DM_SCSIBUF *sense, ULONG attrs);

#endif
