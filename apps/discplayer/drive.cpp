// The CD drive over the SCSI pass-through command: opening it, the command blocks, the
// table of contents and what follows from it, play, pause, stop, volume, tray and disc
// changes. In digital playback the playing operations hand over to the digital path.
#include "discplayer.h"
#include <devices/scsidisk.h>
#include <exec/io.h>
#include <exec/memory.h>
#include <proto/exec.h>
#include <cstring>
#include <initializer_list>

namespace {

// The one drive the program has open. A value-initialised record means that nothing is open, and
// both opening and closing put it back into that state.
struct CdDrive {
    IOStdReq *request;
    MsgPort *reply_port;
    UBYTE *command_buffer; // 256
    UBYTE *data_buffer;    // 1,024
    UBYTE *sense_buffer;   // 256
    UWORD bounce;
    ULONG unit;
    // A running guess, because the drive is not asked where its tray is. discplayer_cd_toggle_tray
    // updates it and corrects it whenever the unit reports ready.
    UWORD tray_open;
    UWORD disc_present;
    UWORD toc_valid;
    // 4 header bytes plus 100 descriptors of 8 bytes: 99 tracks and the lead-out. The bytes stay
    // behind when a disc goes, so toc_valid has to be tested before they are used.
    UBYTE toc[804];
    // Kept apart from the request, which exists before OpenDevice succeeds; closing a device that
    // never opened must be avoided.
    bool device_open;
};
CdDrive gDrive;

constexpr ULONG kCommandBuffer = 256, kDataBuffer = 1024, kSenseBuffer = 256;

// The tens digit of the unit number is the logical unit, moved to the top three bits of a byte.
// Unit 25 gives 2 and so 2 * 32 = 64.
UBYTE Lun() { return UBYTE(((gDrive.unit / 10) % 8) * 32); }

// Descriptor bytes 5 to 7 are minute, second and frame, with 75 frames to a second. An address of
// 00:02:00 gives 150.
ULONG Frames(const UBYTE *d) { return (ULONG(d[5]) * 60 + d[6]) * 75 + d[7]; }

// The number of bytes listed becomes the command length, and more than 12 would run past the
// block. The logical unit is merged into byte 1, so callers may use only the low five bits there.
LONG Command(UBYTE flags, std::initializer_list<UBYTE> bytes, APTR data = nullptr, ULONG length = 0) {
    UBYTE cdb[12] = {};
    size_t n = 0;
    for (UBYTE b : bytes) cdb[n++] = b;
    cdb[1] |= Lun();
    return discplayer_scsi_command(flags, cdb, UWORD(n), data, length);
}

LONG TestUnitReady() { return Command(SCSIF_READ, {0x00, 0, 0, 0, 0, 0}); }

LONG ReadToc() {
    // 0x02 asks for addresses in minutes, seconds and frames, which Frames relies on. 0x03, 0x24
    // is the transfer length, 3 * 256 + 36 = 804, and must agree with the size of the table.
    return Command(SCSIF_READ, {0x43, 0x02, 0, 0, 0, 0, 0, 0x03, 0x24, 0}, gDrive.toc, sizeof gDrive.toc);
}

LONG PlayMsf(const UBYTE start[3], const UBYTE end[3]) {
    return Command(SCSIF_WRITE, {0x47, 0, 0, start[0], start[1], start[2], end[0], end[1], end[2], 0});
}

// The mode header and block descriptors skipped: the audio control page, or null.
UBYTE *AudioPage(UBYTE *sense) {
    if (Command(SCSIF_READ, {0x1A, 0, 0x0E, 0, 104, 0}, sense, 104) != 0) return nullptr;
    // Byte 3 is the length of the block descriptors. With one descriptor of 8 bytes the page
    // starts at 4 + 8 = 12.
    ULONG at = 4 + ULONG(sense[3]);
    // The drive supplied that length, so the 16 bytes of the page are checked against the buffer
    // before they are touched. The mask leaves the page code without its flag bits.
    if (at + 16 > 104 || (sense[at] & 0x3F) != 0x0E) return nullptr;
    return sense + at;
}

// Start, from the track's own address plus the offset in seconds, and the end address.
LONG PlayRange(LONG index, ULONG offset, LONG endIndex) {
    if (!gDrive.toc_valid) return DP_ERR_NOT_AUDIO;
    LONG n = discplayer_toc_last_index();
    if (index < 0 || index > n || !discplayer_toc_is_audio(index)) return DP_ERR_NOT_AUDIO;
    ULONG length = discplayer_toc_track_seconds(index);
    if (offset > length) offset = length;
    // The end index may be one past the last track, since the lead-out has a descriptor too. It
    // must not go further, because the entry would be null.
    const UBYTE *d = discplayer_toc_entry(index), *e = discplayer_toc_entry(endIndex);
    ULONG seconds = ULONG(d[6]) + offset;
    // Seconds carry over into minutes while the frame stays. A track at 03:50 with an offset of 75
    // has 125 seconds, which makes 05:05.
    UBYTE start[3] = {UBYTE(d[5] + seconds / 60), UBYTE(seconds % 60), d[7]};
    UBYTE end[3] = {e[5], e[6], e[7]};
    if (gSettings.use_digital) {
        discplayer_ahi_play_track(index);
        return 0;
    }
    discplayer_set_track_times(index);
    return PlayMsf(start, end);
}

} // namespace

LONG discplayer_scsi_command(UBYTE flags, const UBYTE *cdb, UWORD length, APTR data, ULONG dataLength) {
    if (!gDrive.request || !gDrive.device_open) return DP_ERR_NOT_CDROM;
    SCSICmd cmd{};
    cmd.scsi_Data = static_cast<UWORD *>(data);
    cmd.scsi_Length = dataLength;
    cmd.scsi_Command = const_cast<UBYTE *>(cdb);
    cmd.scsi_CmdLength = length;
    // Autosense makes the device fetch the sense data itself when a command fails, before another
    // command can discard it.
    cmd.scsi_Flags = UBYTE(flags | SCSIF_AUTOSENSE);
    cmd.scsi_SenseData = gDrive.sense_buffer;
    cmd.scsi_SenseLength = kSenseBuffer - 1;
    if (gDrive.bounce) {
        // Transfers of this drive may only use the buffers of its memory type; no command
        // of the player's moves more than they hold.
        if (length > kCommandBuffer || dataLength > kDataBuffer) return DP_ERR_COMMAND;
        memcpy(gDrive.command_buffer, cdb, length);
        cmd.scsi_Command = gDrive.command_buffer;
        if (data) {
            // The copy is made for reads as well. As the whole buffer is copied back afterwards,
            // bytes the drive did not send keep the caller's values instead of those of an earlier
            // command.
            memcpy(gDrive.data_buffer, data, dataLength);
            cmd.scsi_Data = reinterpret_cast<UWORD *>(gDrive.data_buffer);
        } else {
            cmd.scsi_Data = nullptr;
            cmd.scsi_Length = 0;
        }
    }
    gDrive.request->io_Command = HD_SCSICMD;
    gDrive.request->io_Length = sizeof(SCSICmd);
    gDrive.request->io_Data = &cmd;
    IExec->DoIO(reinterpret_cast<IORequest *>(gDrive.request));
    if (gDrive.bounce && data) memcpy(data, gDrive.data_buffer, dataLength);
    switch (gDrive.request->io_Error) {
    case 0: return 0;
    case 29: return DP_ERR_DISC_CHANGED;
    default: return DP_ERR_COMMAND;
    }
}

LONG discplayer_cd_open(CONST_STRPTR device, ULONG unit, ULONG flags, ULONG bufferMemType, STRPTR errorText,
                        ULONG size) {
    // Forgets whatever was open without releasing it, so an open drive must be closed before this
    // is called again.
    gDrive = CdDrive{};
    gDrive.reply_port = IExec->CreateMsgPort();
    if (!gDrive.reply_port) return DP_ERR_NO_MSGPORT;
    gDrive.request = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(gDrive.reply_port, sizeof(IOStdReq)));
    if (!gDrive.request) {
        discplayer_cd_close();
        return DP_ERR_NO_IOREQUEST;
    }
    if (BYTE error = IExec->OpenDevice(device, unit, reinterpret_cast<IORequest *>(gDrive.request), flags)) {
        discplayer_format(errorText, size, discplayer_get_string(49), device, LONG(unit));
        discplayer_cd_close();
        return error == 32 ? DP_ERR_BAD_UNIT : error == 50 ? DP_ERR_BAD_BOARD : DP_ERR_OPEN_DEVICE;
    }
    gDrive.device_open = true;
    // Any of these bits in the requested memory type means that the caller's own memory may not be
    // used for transfers, and discplayer_scsi_command then copies through the buffers allocated
    // below.
    gDrive.bounce = (bufferMemType & (0x2 | 0x4 | 0x200)) ? 1 : 0;
    gDrive.unit = unit;
    const ULONG memory = MEMF_SHARED | MEMF_CLEAR | bufferMemType;
    gDrive.command_buffer = static_cast<UBYTE *>(IExec->AllocVec(kCommandBuffer, memory));
    gDrive.data_buffer = static_cast<UBYTE *>(IExec->AllocVec(kDataBuffer, memory));
    gDrive.sense_buffer = static_cast<UBYTE *>(IExec->AllocVec(kSenseBuffer, memory));
    if (!gDrive.command_buffer || !gDrive.data_buffer || !gDrive.sense_buffer) {
        discplayer_cd_close();
        return DP_NO_MEMORY;
    }
    // The result is ignored on purpose: an empty drive answers that it is not ready, and opening
    // must work without a disc.
    TestUnitReady();
    UBYTE inquiry[36] = {};
    if (LONG r = Command(SCSIF_READ, {0x12, 0, 0, 0, 36, 0}, inquiry, sizeof inquiry)) {
        discplayer_format(errorText, size, discplayer_get_string(49), device, LONG(unit));
        discplayer_cd_close();
        return r;
    }
    // The low five bits of the first inquiry byte are the device type, and 5 is a CD-ROM drive.
    if ((inquiry[0] & 0x1F) != 5) {
        discplayer_format(errorText, size, discplayer_get_string(50), device, LONG(unit), LONG(inquiry[0] & 0x1F));
        discplayer_cd_close();
        return DP_ERR_NOT_CDROM;
    }
    // The low three bits are the SCSI version the drive claims; 0 and 1 lie before SCSI-2. Nothing
    // is closed here, so the caller can carry on with such a drive.
    if ((inquiry[2] & 0x07) <= 1) return DP_ERR_NOT_SCSI2;
    return 0;
}

void discplayer_cd_close() {
    // Copes with a half-finished open, which is why discplayer_cd_open uses it for its failures.
    // The order matters: the device is closed through the request, and the request refers to the
    // port.
    if (gDrive.request && gDrive.device_open) IExec->CloseDevice(reinterpret_cast<IORequest *>(gDrive.request));
    if (gDrive.request) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(gDrive.request));
    if (gDrive.reply_port) IExec->DeleteMsgPort(gDrive.reply_port);
    IExec->FreeVec(gDrive.command_buffer);
    IExec->FreeVec(gDrive.data_buffer);
    IExec->FreeVec(gDrive.sense_buffer);
    gDrive = CdDrive{};
}

LONG discplayer_cd_check_disc(bool *present) {
    // One failure of the two counts as not ready. A drive that reports a disc change on the first
    // test is therefore taken as empty for this call, and a later call reads the new disc's table.
    bool ready = TestUnitReady() == 0 && TestUnitReady() == 0;
    LONG changed = 0;
    if (gDrive.disc_present) {
        if (!ready) {
            gDrive.disc_present = gDrive.toc_valid = 0;
            changed = 1;
        }
    } else if (ready) {
        // The check of the header needs only the bytes just read, not toc_valid, so it can decide
        // that flag. If the table is unusable the disc stays unreported and the next call tries
        // again.
        gDrive.toc_valid = ReadToc() == 0 && discplayer_toc_last_index() >= 0;
        if (gDrive.toc_valid) {
            gDrive.disc_present = 1;
            changed = 1;
        }
    }
    if (present) *present = gDrive.disc_present != 0;
    return changed;
}

const UBYTE *discplayer_toc_entry(LONG index) {
    // The extra one admits the lead-out, whose address ends the last track.
    if (!gDrive.toc_valid || index < 0 || index > discplayer_toc_last_index() + 1) return nullptr;
    return gDrive.toc + 4 + 8 * index;
}

// The table's header must describe descriptors that the 804 bytes hold: at most 99 tracks
// and the lead-out, and no more than the drive sent.
LONG discplayer_toc_last_index() {
    const UBYTE *t = gDrive.toc;
    LONG n = LONG(t[3]) - LONG(t[2]);
    ULONG length = ULONG(t[0]) << 8 | t[1];
    // The length field does not count its own two bytes. For tracks 1 to 12, n is 11 and 4 + 8 *
    // 13 = 108 bytes are needed, so the field must be at least 106. A zeroed table fails here as
    // well.
    if (n < 0 || n > 98 || length + 2 < 4 + 8 * ULONG(n + 2)) return -1;
    return n;
}

LONG discplayer_cd_play_track(LONG index, ULONG offset) { return PlayRange(index, offset, index + 1); }

LONG discplayer_cd_play_from(LONG index, ULONG offset) {
    LONG last = 0;
    if (discplayer_toc_last_audio(&last) != 0) return DP_ERR_NOT_AUDIO;
    // Ending after the last audio track keeps a data track at the end of the disc out of the
    // range.
    return PlayRange(index, offset, last + 1);
}

LONG discplayer_cd_stop() {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    if (gSettings.use_digital) {
        discplayer_ahi_stop();
        return 0;
    }
    if (LONG r = discplayer_cd_pause()) return r;
    LONG first = 0;
    if (LONG r = discplayer_toc_first_audio(&first)) return r;
    const UBYTE *d = discplayer_toc_entry(first);
    UBYTE at[3] = {d[5], d[6], d[7]};
    // Equal start and end addresses make a range with nothing to play. The stop command that
    // follows may fail unnoticed, as only this result is returned.
    LONG result = PlayMsf(at, at);
    Command(SCSIF_WRITE, {0x1B, 0, 0, 0, 0, 0});
    return result;
}

LONG discplayer_cd_pause() { return Command(SCSIF_WRITE, {0x4B, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }
// Differs from pausing only in the lowest bit of byte 8, which is 1 to resume.
LONG discplayer_cd_resume() { return Command(SCSIF_WRITE, {0x4B, 0, 0, 0, 0, 0, 0, 0, 1, 0}); }

LONG discplayer_cd_position(CdPosition *position) {
    if (gSettings.use_digital) return discplayer_ahi_position(position);
    // Asks for the current position in the 16 bytes that CdPosition lays out.
    return Command(SCSIF_READ, {0x42, 0x02, 0x40, 1, 0, 0, 0, 0, 16, 0}, position, sizeof(CdPosition));
}

UBYTE discplayer_cd_audio_status() {
    CdPosition p{};
    if (discplayer_cd_position(&p) != 0) return AS_NONE;
    return p.audio_status;
}

LONG discplayer_cd_set_volume(ULONG volume) {
    if (gSettings.use_digital) {
        discplayer_ahi_set_volume(volume);
        return 0;
    }
    UBYTE sense[104] = {};
    UBYTE *page = AudioPage(sense);
    if (!page) return DP_ERR_COMMAND;
    // Bytes 8 and 9 are the channel and volume of the first output port, 10 and 11 those of the
    // second. The rest of the page goes back as the drive sent it. The volume is cut to a byte, so
    // 256 would become 0; callers keep to 0 .. 255.
    page[8] = 1;
    page[9] = UBYTE(volume);
    page[10] = 2;
    page[11] = UBYTE(volume);
    // Four header bytes left at zero, announcing no block descriptors, and then the 16 bytes of
    // the page.
    UBYTE select[20] = {};
    memcpy(select + 4, page, 16);
    return Command(SCSIF_WRITE, {0x15, 0x10, 0, 0, 20, 0}, select, sizeof select);
}

LONG discplayer_cd_get_volume(ULONG *volume) {
    *volume = 0;
    if (gSettings.use_digital) {
        *volume = discplayer_ahi_get_volume();
        return 1;
    }
    UBYTE sense[104] = {};
    UBYTE *page = AudioPage(sense);
    if (!page) return 0;
    *volume = page[9];
    return 1;
}

LONG discplayer_cd_toggle_tray() {
    LONG result = 0;
    for (int attempt = 0; attempt < 2; attempt++) {
        bool eject;
        // A unit that is ready has a disc loaded, so the tray must be closed and ejecting is right
        // whatever the flag says.
        if (TestUnitReady() == 0) {
            gDrive.tray_open = 0;
            eject = true;
        } else {
            eject = !gDrive.tray_open;
        }
        result = Command(SCSIF_WRITE, {0x1B, 0x01, 0, 0, UBYTE(eject ? 2 : 3), 0});
        // Turned over once only. If the first command fails and the unit is still not ready, the
        // second attempt sees the changed flag and tries the opposite movement.
        if (attempt == 0) gDrive.tray_open = !gDrive.tray_open;
        if (result == 0) break;
    }
    return result;
}

LONG discplayer_toc_track_count(LONG *count) {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    *count = LONG(gDrive.toc[3]) - LONG(gDrive.toc[2]) + 1;
    return 0;
}

LONG discplayer_toc_first_track() { return gDrive.toc_valid ? gDrive.toc[2] : 0; }

LONG discplayer_toc_first_audio(LONG *index) {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    LONG n = discplayer_toc_last_index();
    for (LONG i = 0; i <= n; i++)
        if (discplayer_toc_is_audio(i)) return *index = i, 0;
    return DP_ERR_NO_AUDIO;
}

LONG discplayer_toc_last_audio(LONG *index) {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    for (LONG i = discplayer_toc_last_index(); i >= 0; i--)
        if (discplayer_toc_is_audio(i)) return *index = i, 0;
    return DP_ERR_NO_AUDIO;
}

bool discplayer_toc_is_audio(LONG index) {
    // Rules out the lead-out, which discplayer_toc_entry would accept. A negative index gets a
    // null entry below.
    if (index > discplayer_toc_last_index()) return false;
    const UBYTE *d = discplayer_toc_entry(index);
    // Bit 2 of the control field marks a data track.
    return d && !(d[1] & 0x04);
}

LONG discplayer_toc_track_start(LONG index, ULONG *frames) {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    if (index < 0 || index > discplayer_toc_last_index()) return DP_ERR_BAD_TRACK;
    *frames = Frames(discplayer_toc_entry(index));
    return 0;
}

ULONG discplayer_toc_track_seconds(LONG index) {
    if (!discplayer_toc_is_audio(index) || index < 0) return 0;
    // From 00:02:00 to 04:10:50 is 18800 - 150 = 18650 frames, which gives 248 whole seconds.
    ULONG a = Frames(discplayer_toc_entry(index)), b = Frames(discplayer_toc_entry(index + 1));
    // A table whose next address lies before this one's describes no length.
    return b > a ? (b - a) / 75 : 0;
}

LONG discplayer_toc_disc_seconds(ULONG *seconds) {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    const UBYTE *d = discplayer_toc_entry(discplayer_toc_last_index() + 1);
    *seconds = ULONG(d[5]) * 60 + d[6];
    return 0;
}

ULONG discplayer_toc_total_seconds() {
    if (!gDrive.toc_valid) return 0;
    const UBYTE *d = discplayer_toc_entry(discplayer_toc_last_index() + 1);
    if (d[2] != 0xAA) return 0;
    // Rounds up from 30 frames, where discplayer_toc_disc_seconds drops them: a lead-out at
    // 52:10:45 gives 3131 here and 3130 there.
    return ULONG(d[5]) * 60 + d[6] + (d[7] >= 30 ? 1 : 0);
}

// Builds the CDDB disc id: the digit sum of the start seconds modulo 255, the playing time and the
// number of tracks. Starts at 00:02 and 03:45 give 2 + (2 + 2 + 5) = 11; with the lead-out at
// 07:30 the time is 450 - 2 = 448, and the id is 0x0B01C002.
LONG discplayer_disc_id(ULONG *id) {
    if (!gDrive.toc_valid) return DP_ERR_NO_TOC;
    const LONG n = discplayer_toc_last_index() + 1;
    auto seconds = [](const UBYTE *d) { return ULONG(d[5]) * 60 + d[6]; };
    ULONG sum = 0;
    for (LONG i = 0; i < n; i++)
        for (ULONG s = seconds(discplayer_toc_entry(i)); s; s /= 10) sum += s % 10;
    // Frames are dropped from both times before subtracting. Working in frames and dividing
    // afterwards can differ by a second, and the id would no longer match the database's.
    const ULONG t = seconds(discplayer_toc_entry(n)) - seconds(discplayer_toc_entry(0));
    *id = (sum % 255) << 24 | t << 8 | ULONG(n);
    return 0;
}
