// READ DEFECT DATA: the primary or grown defect list in physical-sector form, or in the
// form the device answers with instead.
#include "scsi_layer.h"
#include <proto/exec.h>
#include <cstring>

namespace {

// Room for the 4-byte header and 4092 bytes of entries, so a short list takes one command and a
// longer one costs a second read.
constexpr ULONG kFirstRead = 4096;

// True when the answer may be used: success, or the device telling that it answered in
// another list format.
bool Accepted(WORD result, const DM_SCSIBUF *sense) {
    if (result == 0) return true;
    // A check condition counts only with sense bytes behind it; without them there is nothing to
    // classify and the answer is refused.
    if ((result & 0xFF) != DM_STATUS_CHECK || sense->sb_Attrs == 0) return false;
    return dm_sense_class(static_cast<const UBYTE *>(sense->sb_Buffer)) == DM_SENSE_OTHER_FORMAT;
}

WORD ReadList(IOStdReq *io, UBYTE list, ULONG length, DM_SCSIBUF *cmd, DM_SCSIBUF *data, DM_SCSIBUF *sense,
              ULONG attrs, UBYTE lun) {
    UBYTE *c = static_cast<UBYTE *>(cmd->sb_Buffer);
    // 0x15 asks for the primary list and 0x0D for the grown one, both in format 5 (physical
    // sector). The length goes in big-endian: 4096 becomes 0x10, 0x00. The command buffer must
    // hold these 10 bytes.
    const UBYTE bytes[10] = {0x37, 0, UBYTE(list == DM_DEFECTS_PRIMARY ? 0x15 : 0x0D), 0, 0, 0, 0,
                             UBYTE(length >> 8), UBYTE(length), 0};
    memcpy(c, bytes, sizeof bytes);
    cmd->sb_Size = sizeof bytes;
    cmd->sb_Attrs = attrs;
    return dm_scsi_do(io, cmd, data, length, sense, 252, TRUE, lun, DM_SCSI_READ | DM_SCSI_AUTOSENSE);
}

} // namespace

void dm_read_defects(UBYTE lun, UBYTE list, APTR pool, IOStdReq *io, DM_DEFECTS *record, DM_SCSIBUF *cmd,
                     DM_SCSIBUF *data, DM_SCSIBUF *sense, ULONG attrs) {
    if (!cmd->sb_Buffer) {
        cmd->sb_Buffer = IExec->AllocVec(16, MEMF_SHARED | MEMF_CLEAR);
        if (!cmd->sb_Buffer) return;
    }
    if (!Accepted(ReadList(io, list, kFirstRead, cmd, data, sense, attrs, lun), sense)) return;
    const UBYTE *h = static_cast<const UBYTE *>(data->sb_Buffer);
    // The format is taken from the answer, not from the request, because the device may have
    // chosen another. Format 0 has 4-byte block addresses, 4 and 5 have 8-byte entries; others end
    // the call before the record is touched.
    UWORD format = h[1] & 7;
    ULONG listLength = ULONG(h[2]) << 8 | h[3];
    ULONG entrySize = format == 0 ? 4 : (format == 4 || format == 5) ? 8 : 0;
    if (!entrySize) return;
    ULONG count = listLength / entrySize;
    if (!count) return;
    // Up to 4093 listed bytes, the whole entries end within the first read: 4092 / 4 = 1023
    // entries and the header fill exactly 4096. A list of 4096 bytes is read again, with 4 more
    // for the header.
    if (listLength > kFirstRead - 3) {
        if (!Accepted(ReadList(io, list, listLength + 4, cmd, data, sense, attrs, lun), sense)) return;
        h = static_cast<const UBYTE *>(data->sb_Buffer);
        format = h[1] & 7;
    }
    if (!record) return;
    bool primary = list == DM_DEFECTS_PRIMARY;
    (primary ? record->df_PrimaryCount : record->df_GrownCount) = count;
    (primary ? record->df_PrimaryFormat : record->df_GrownFormat) = format;
    bool physical = format == 4 || format == 5;
    auto *entries = static_cast<ULONG *>(IExec->AllocPooled(pool, count * (physical ? 12 : 4)));
    (primary ? record->df_PrimaryEntries : record->df_GrownEntries) = entries;
    // The count was stored before the allocation, so it has to go back to 0: a reader must not
    // find entries promised behind a null pointer.
    if (!entries) {
        (primary ? record->df_PrimaryCount : record->df_GrownCount) = 0;
        return;
    }
    // The entries read lie within what the first header promised; the buffer holds them.
    const UBYTE *e = h + 4;
    for (ULONG i = 0; i < count; i++) {
        if (physical) {
            const UBYTE *d = e + 8 * i;
            // The device sends cylinder, head, then sector or byte offset; the record holds the
            // last one first. Bytes 00 01 2C 03 00 00 00 11 become 17, 300, 3.
            entries[3 * i] = dm_get_be(d, 4, 4);
            entries[3 * i + 1] = dm_get_be(d, 0, 3);
            entries[3 * i + 2] = d[3];
        } else {
            memcpy(&entries[i], e + 4 * i, 4);
        }
    }
}
