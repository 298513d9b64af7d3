// The SCSI executor and the small helpers every SCSI caller shares: buffer growth, the
// sense classes, the exec unit number of a SCSI address.
#include "scsi_layer.h"
#include <diskmason/timer_wait.h>
#include <devices/scsidisk.h>
#include <devices/timer.h>
#include <proto/exec.h>
#include <cstring>

namespace {

// The executor's one command record: at most one command is in flight.
SCSICmd gScsi;

// Checked before anything is sent; a command of another size makes dm_scsi_do return -1.
bool LengthOk(ULONG length) { return length == 6 || length == 10 || length == 12 || length == 16; }

// Clears every result first, because a retry uses the same record and must not see counts or
// status from the first attempt. DoIO waits for completion, so the results can be read on return.
void Issue(IOStdReq *io) {
    gScsi.scsi_Actual = 0;
    gScsi.scsi_CmdActual = 0;
    gScsi.scsi_Status = 0;
    gScsi.scsi_SenseActual = 0;
    io->io_Command = HD_SCSICMD;
    io->io_Data = &gScsi;
    io->io_Length = sizeof gScsi;
    io->io_Offset = 0;
    io->io_Actual = 0;
    io->io_Flags = 0;
    IExec->DoIO(reinterpret_cast<IORequest *>(io));
}

// Status 2 is CHECK CONDITION and sense key 6 is UNIT ATTENTION. The sense count must exceed 2, or
// byte 2 would not come from this command.
bool UnitAttention(const IOStdReq *io, const DM_SCSIBUF *sense) {
    return io->io_Error == HFERR_BadStatus && gScsi.scsi_Status == 2 && gScsi.scsi_SenseActual > 2 &&
           (static_cast<const UBYTE *>(sense->sb_Buffer)[2] & 0xF) == 6;
}

// A buffer is (re)allocated only with memory-type bits; anything else (a byte count the
// last command left) means shared memory.
ULONG GrowAttrs(ULONG attrs) { return (attrs & ~MEMF_TYPEMASK) ? MEMF_SHARED : attrs; }

} // namespace

// Leaves sb_Attrs alone, since dm_buf_grow reads the memory type from it right after this call.
void dm_buf_free(DM_SCSIBUF *record) {
    if (record->sb_Buffer) IExec->FreeVec(record->sb_Buffer);
    record->sb_Buffer = nullptr;
    record->sb_Size = 0;
}

// Keeps a buffer that is already large enough. Otherwise the old one is freed before the new one
// is allocated, so its contents are lost, and on failure the record is left empty with size 0.
BOOL dm_buf_grow(DM_SCSIBUF *record, ULONG size, WORD clear) {
    if (record->sb_Buffer && record->sb_Size >= size) {
        if (clear) memset(record->sb_Buffer, 0, (size / 4) * 4);
        return TRUE;
    }
    dm_buf_free(record);
    ULONG attrs = GrowAttrs(record->sb_Attrs) | (clear ? MEMF_CLEAR : 0);
    record->sb_Buffer = IExec->AllocVec(size ? size : 4, attrs);
    record->sb_Size = record->sb_Buffer ? size : 0;
    return record->sb_Buffer != nullptr;
}

// Returns 0 on success and -1 if the command was refused before sending. Otherwise the high byte
// is io_Error and the low byte the SCSI status: error 45 with status 2 gives 0x2D02.
WORD dm_scsi_do(IOStdReq *io, DM_SCSIBUF *cmd, DM_SCSIBUF *data, ULONG dataLength, DM_SCSIBUF *sense,
                ULONG senseLength, WORD clear, UBYTE lun, UBYTE flags) {
    if (!io || !cmd || !data || !sense || !LengthOk(cmd->sb_Size)) return -1;
    if ((!sense->sb_Buffer || sense->sb_Size < senseLength) && senseLength <= 254) {
        sense->sb_Attrs = cmd->sb_Attrs;
        if (!dm_buf_grow(sense, senseLength, TRUE)) return -1;
    } else if (clear && sense->sb_Buffer) {
        memset(sense->sb_Buffer, 0, sense->sb_Size);
    }
    // Only a read may grow the data buffer, as growing discards what a write is about to send. For
    // a write the caller must supply a buffer of at least dataLength bytes.
    if ((!data->sb_Buffer || data->sb_Size < dataLength) && (flags & DM_SCSI_READ)) {
        data->sb_Attrs = cmd->sb_Attrs;
        if (!dm_buf_grow(data, dataLength, TRUE)) return -1;
    } else if (clear && data->sb_Buffer) {
        memset(data->sb_Buffer, 0, data->sb_Size);
    }
    if ((flags & DM_SCSI_AUTOSENSE) && (!sense->sb_Buffer || sense->sb_Size < 18)) return -1;
    // The LUN is only checked for range here; it is not put into the command bytes.
    if (lun > 7) return -1;
    // Filled in only after the buffers have been grown, because growing can move them.
    gScsi = SCSICmd{};
    gScsi.scsi_Data = static_cast<UWORD *>(data->sb_Buffer);
    gScsi.scsi_Length = dataLength;
    gScsi.scsi_Command = static_cast<UBYTE *>(cmd->sb_Buffer);
    gScsi.scsi_CmdLength = UWORD(cmd->sb_Size);
    gScsi.scsi_Flags = flags;
    gScsi.scsi_SenseData = static_cast<UBYTE *>(sense->sb_Buffer);
    gScsi.scsi_SenseLength = UWORD(sense->sb_Size);
    Issue(io);
    // A unit attention reports an event such as a reset or media change, so the command is simply
    // sent again. A unit becoming ready gets a wait first. Either way there is one retry, and its
    // result is final.
    if (UnitAttention(io, sense)) {
        Issue(io);
    } else if (gScsi.scsi_SenseActual && io->io_Error &&
               dm_sense_class(static_cast<UBYTE *>(sense->sb_Buffer)) == DM_SENSE_BECOMING_READY) {
        dm_wait(UNIT_VBLANK, 5, 0);
        Issue(io);
    }
    // From here sb_Attrs means bytes moved, no longer memory type, so callers set cmd->sb_Attrs
    // again before the next command.
    cmd->sb_Attrs = gScsi.scsi_CmdActual;
    sense->sb_Attrs = gScsi.scsi_SenseActual;
    data->sb_Attrs = gScsi.scsi_Actual;
    return WORD((UWORD(UBYTE(io->io_Error)) << 8) | gScsi.scsi_Status);
}

// Runs a command with the buffers of the unit's device record. Answers stay in dv_ScsiData and
// dv_ScsiSense only until the next command that uses them.
WORD dm_unit_scsi(DM_UNIT *unit, const UBYTE *cdb, UBYTE length, ULONG dataLength, ULONG senseLength, WORD clear,
                  UBYTE flags) {
    DM_DEVICE *device = unit->du_Defaults->dd_Device;
    DM_SCSIBUF *cmd = &device->dv_ScsiCmd;
    // The command record's buffer holds the command bytes; 16 is the longest command.
    if (!cmd->sb_Buffer) {
        cmd->sb_Buffer = IExec->AllocVec(16, MEMF_SHARED | MEMF_CLEAR);
        if (!cmd->sb_Buffer) return -1;
    }
    memcpy(cmd->sb_Buffer, cdb, length);
    cmd->sb_Size = length;
    cmd->sb_Attrs = unit->du_Defaults->dd_BufMemType;
    return dm_scsi_do(unit->du_Request, cmd, &device->dv_ScsiData, dataLength, &device->dv_ScsiSense, senseLength,
                      clear, unit->du_Address.ua_Lun, flags);
}

// Reads up to byte 13, so a non-null s must hold at least 14 bytes. Response codes 0x70 and 0x71
// are the fixed sense format; others give DM_SENSE_NONE.
ULONG dm_sense_class(const UBYTE *s) {
    if (!s || (s[0] != 0x70 && s[0] != 0x71)) return DM_SENSE_NONE;
    // An additional length of 245 gives 252 and passes, while 246 gives 253 and is rejected.
    if (ULONG(s[7]) + 7 > 252) return DM_SENSE_BAD_LENGTH;
    if (s[2] > 31) return DM_SENSE_NONE;
    struct Row {
        UBYTE key, asc, ascq;
        ULONG cls;
    };
    static const Row kRows[] = {
        {0, 0x00, 0x00, DM_SENSE_OK},          {1, 0x1C, 0x00, DM_SENSE_OTHER_FORMAT},
        {5, 0x24, 0x00, DM_SENSE_BAD_FIELD},   {5, 0x26, 0x00, DM_SENSE_BAD_PARAMETER},
        {5, 0x39, 0x00, DM_SENSE_NO_SAVE},     {2, 0x04, 0x04, DM_SENSE_FORMATTING},
        {3, 0x1C, 0x00, DM_SENSE_NO_DEFECT_LIST}, {3, 0x19, 0x00, DM_SENSE_DEFECT_LIST_ERROR},
        {2, 0x04, 0x01, DM_SENSE_BECOMING_READY},
    };
    UBYTE key = s[2] & 0xF;
    // Key and both codes must match: key 2 with 0x04, 0x01 is DM_SENSE_BECOMING_READY, but key 2
    // with 0x04, 0x02 falls through to DM_SENSE_OTHER.
    for (const Row &r : kRows)
        if (r.key == key && r.asc == s[12] && r.ascq == s[13]) return r.cls;
    return DM_SENSE_OTHER;
}

// Fills all five outputs even when s is null, giving DM_SENSE_NONE and zeros.
ULONG dm_sense_report(const UBYTE *s, ULONG *cls, ULONG *response, ULONG *key, ULONG *asc, ULONG *ascq) {
    *cls = dm_sense_class(s);
    *response = s ? s[0] : 0;
    *key = s ? s[2] & 0xF : 0;
    *asc = s ? s[12] : 0;
    *ascq = s ? s[13] : 0;
    return *cls;
}

// Target 3, LUN 2, board 1 gives 100 + 20 + 3 = 123. Target 10 on board 1 gives 10000000 + 100 + 8
// = 10000108, without the LUN. The last digit 8 tells the two forms apart, since a narrow target
// ends in 0 to 7.
ULONG dm_unit_number(UWORD target, UWORD lun, UWORD board) {
    if (target < 8) return ULONG(board) * 100 + ULONG(lun) * 10 + target;
    return ULONG(board) * 10000000 + ULONG(target) * 10 + 8;
}

// With DMDF_IDUNITS the target is the unit number and the LUN is ignored; otherwise the number is
// built for board 0.
ULONG dm_device_unit(ULONG deviceFlags, UWORD target, UWORD lun) {
    return (deviceFlags & DMDF_IDUNITS) ? target : dm_unit_number(target, lun, 0);
}

// Reads count bytes, highest first: 0x12, 0x34 gives 0x1234. A count of 0 or above 4 gives 0. The
// caller must make sure that offset + count lies within the buffer.
ULONG dm_get_be(const UBYTE *bytes, UWORD offset, UBYTE count) {
    if (count == 0 || count > 4) return 0;
    ULONG v = 0;
    for (UBYTE i = 0; i < count; i++) v = v << 8 | bytes[offset + i];
    return v;
}
