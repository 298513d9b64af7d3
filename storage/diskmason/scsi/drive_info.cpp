// Drive temperature from the temperature log page, and what a recordable disc tells of
// itself: its maker (by the lead-in start time of its ATIP), whether it is erasable and
// the room left on it.
#include "../devices/unit_tools.h"
#include "../engine/command_table.h"
#include "scsi_layer.h"
#include "../devices/unit_discovery.h"
#include <cstring>

namespace {

constexpr ULONG kSense = 252;

DM_UNIT *UnitAt(DM_DEVICE *device, UWORD index) { return &device->dv_Units[index]; }
const UBYTE *Data(DM_DEVICE *device) { return static_cast<const UBYTE *>(device->dv_ScsiData.sb_Buffer); }
// After a command the data buffer's sb_Attrs is read as the number of bytes transferred, so it
// must be fetched before another command runs.
ULONG Moved(DM_DEVICE *device) { return device->dv_ScsiData.sb_Attrs; }

} // namespace

// Asks LOG SENSE for the current values of page 0x0D. On FALSE neither output is written; a
// missing reference temperature is given as 255.
BOOL dm_drive_temperature(DM_DEVICE *device, UWORD unitIndex, ULONG *temperature, ULONG *reference) {
    static const UBYTE kLogSense[10] = {0x4D, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00};
    if (dm_unit_scsi(UnitAt(device, unitIndex), kLogSense, 10, 255, kSense, TRUE, DM_SCSI_READ | DM_SCSI_AUTOSENSE) != 0)
        return FALSE;
    const UBYTE *page = Data(device);
    // Only bytes the drive really sent count.
    ULONG moved = Moved(device);
    // The 4-byte header is followed by 6-byte parameters whose last byte is the value. One
    // parameter needs a page length of 6 and puts the temperature at byte 9; a second needs 12 and
    // puts the reference at byte 15.
    if (page[3] <= 5 || moved < 10) return FALSE;
    *temperature = page[9];
    *reference = page[3] > 11 && moved >= 16 ? page[15] : 255;
    return TRUE;
}

// Looks for the exact time in the code list first, then for the time with its frame rounded down
// in the recorder records. The name buffer needs DM_DISC_NAME_SIZE bytes and is written only when
// a record matches.
ULONG dm_disc_maker(ULONG minute, ULONG second, ULONG frame, STRPTR name) {
    if (minute == 0 && second == 0) return DM_DISC_ZERO_LEADIN;
    ULONG key = minute << 24 | second << 16 | frame << 8;
    for (ULONG i = 0; i < gDmRecorders.codeCount; i++)
        if (gDmRecorders.codes[i] == key) return DM_DISC_TABLE1;
    // The frame's last digit is dropped for the records: 97:26:66 gives the exact key 0x611A4200,
    // but 0x611A3C00 here, frame 60. The low byte of a record's two codes is masked off before
    // comparing.
    ULONG key2 = minute << 24 | second << 16 | (frame - frame % 10) << 8;
    for (ULONG i = 0; i < gDmRecorders.recordCount; i++) {
        const UBYTE *record = gDmRecorders.records + i * 64;
        ULONG first = dm_get_be(record, 56, 4), second2 = dm_get_be(record, 60, 4);
        if ((first & ~0xFFu) == key2 || (second2 & ~0xFFu) == key2) {
            memcpy(name, record, DM_DISC_NAME_SIZE);
            name[DM_DISC_NAME_SIZE - 1] = 0; // the table's name may lack its end
            return frame <= 4 ? DM_DISC_MAKER_LOW : DM_DISC_MAKER_HIGH;
        }
    }
    return DM_DISC_UNKNOWN_MAKER;
}

// Runs up to four commands through the one device buffer, so the values of an answer are taken out
// before the next command is sent. The four counts are written only when the track information was
// read; in the other cases the caller's values stay.
ULONG dm_disc_info(DM_DEVICE *device, UWORD unitIndex, STRPTR name, ULONG *minutes, ULONG *seconds, ULONG *frames,
                   ULONG *blocks) {
    if (!gDmRecorders.loaded) return DM_DISC_NO_TABLE;
    DM_UNIT *u = UnitAt(device, unitIndex);
    static const UBYTE kReady[6] = {};
    if (dm_unit_scsi(u, kReady, 6, 0, kSense, TRUE, 0) != 0) return DM_DISC_NOT_READY;
    name[0] = 0;
    ULONG cls = 0;
    bool atip = false;
    static const UBYTE kAtip[10] = {0x43, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00};
    // A check condition does not end the search, as the disc information below may still give a
    // lead-in time. Other errors do.
    WORD r = dm_unit_scsi(u, kAtip, 10, 28, 18, TRUE, DM_SCSI_READ | DM_SCSI_AUTOSENSE);
    if (r == 0 && Moved(device) > 18) {
        const UBYTE *d = Data(device);
        cls = dm_disc_maker(d[8], d[9], d[10], name);
        atip = true;
    } else if (r != 0 && (r & 0xFF) != DM_STATUS_CHECK) {
        return DM_DISC_NO_ATIP;
    }
    static const UBYTE kDiscInfo[10] = {0x51, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00};
    bool skip = false;
    if (dm_unit_scsi(u, kDiscInfo, 10, 32, kSense, TRUE, DM_SCSI_READ | DM_SCSI_AUTOSENSE) != 0) {
        if (!atip) return DM_DISC_NO_INFO;
        // The maker is already known from the ATIP, so the call still succeeds, just without the
        // capacity.
        skip = true;
    } else {
        const UBYTE *d = Data(device);
        ULONG moved = Moved(device);
        // Without an ATIP the lead-in time comes from this answer, but only for an empty disc
        // (status bits 0) and when the bytes up to 19 arrived.
        if (!atip) cls = (d[2] & 3) == 0 && moved > 19 ? dm_disc_maker(d[17], d[18], d[19], name) : DM_DISC_NO_CODE;
        // All ones in the last possible lead-out time mean that the drive gives none, so the
        // capacity is not asked for.
        if (moved > 23 && d[21] == 0xFF && d[22] == 0xFF && d[23] == 0xFF) skip = true;
        if (d[2] & 0x10) cls |= DM_DISC_ERASABLE;
    }
    if (skip) return cls | DM_DISC_CAPACITY_SKIPPED;
    static const UBYTE kTrackInfo[10] = {0x52, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x1C, 0x00};
    if (dm_unit_scsi(u, kTrackInfo, 10, 28, kSense, TRUE, DM_SCSI_READ | DM_SCSI_AUTOSENSE) == 0 && Moved(device) > 27) {
        // There are 75 blocks to a second: 359849 blocks are 4797 seconds and 74 frames, which is
        // 79:57:74.
        ULONG n = dm_get_be(Data(device), 24, 4);
        *minutes = n / 75 / 60;
        *seconds = (n / 75) % 60;
        *frames = n % 75;
        *blocks = n;
        return cls;
    }
    return cls | DM_DISC_CAPACITY_UNREAD;
}

DmOutcome dm_cmd_temperature(DmRequest &req) {
    ULONG temperature = 0, reference = 0;
    if (!dm_drive_temperature(req.device, UWORD(req.msg->dm_Arg0), &temperature, &reference))
        return dm_answer(req, DM_RES_SCSI_FAILED);
    // Arg0 carried the unit index in, so it is overwritten only once the reading has succeeded.
    req.msg->dm_Arg0 = temperature;
    req.msg->dm_Arg1 = reference;
    return dm_answer(req, DM_RES_OK);
}

DmOutcome dm_cmd_discinfo(DmRequest &req) {
    DM_MSG *m = req.msg;
    if ((req.unit->du_Address.ua_Type & DMUA_TYPEMASK) != DMUA_CDROM) return dm_answer(req, DM_RES_WRONG_UNIT_TYPE);
    // Arg1 is the name buffer on the way in and the minutes on the way out. With a null pointer
    // the name goes to a local buffer, so the lookup has somewhere to write.
    STRPTR name = reinterpret_cast<STRPTR>(m->dm_Arg1);
    char own[DM_DISC_NAME_SIZE];
    ULONG minutes = 0, seconds = 0, frames = 0, blocks = 0;
    ULONG cls = dm_disc_info(req.device, UWORD(m->dm_Arg0), name ? name : own, &minutes, &seconds, &frames, &blocks);
    m->dm_Arg0 = cls;
    // The erasable and capacity flags are cut off before the kind is compared, while Arg0 keeps
    // them for the caller. When the capacity was skipped or unread, the counts answered are the
    // zeros set above.
    ULONG low = cls & 0xFFFF;
    if (low != DM_DISC_MAKER_LOW && low != DM_DISC_MAKER_HIGH && low != DM_DISC_UNKNOWN_MAKER)
        return dm_answer(req, DM_RES_NO_DISC_INFO);
    m->dm_Arg1 = minutes;
    m->dm_Arg2 = seconds;
    m->dm_Arg3 = frames;
    m->dm_Arg4 = blocks;
    // 2097151 blocks are the most that fit, 4294965248 bytes; one more would wrap to 0, so the
    // size stays at the maximum instead.
    m->dm_Arg5 = blocks > 0xFFFFFFFFu / 2048 ? 0xFFFFFFFFu : blocks * 2048; // bytes, as far as 32 bits go
    return dm_answer(req, DM_RES_DISC_INFO);
}
