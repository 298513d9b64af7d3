/*
 * Carries out the device's commands for one unit. cmd_execute finds the handler in a table, and
 * byte-addressed transfers go through std_cyl, which cuts them into pieces for a track handler.
 * Reads fill and use a cache with one buffer per logical track, and writes change just that cache
 * and mark the track dirty. cmd_update later writes dirty tracks to disk and reads them back,
 * while formatting and raw writes go straight to the drive. Codecs find their data through the
 * unit's track_data, so UseBuffer has to set it before each encode or decode.
 */
#include "commands.h"

#include <devices/newstyle.h>
#include <fluxcard_regs.h>

#include <cstring>

#include "fluxcard/codec_gcr.h"

#include "card_hw.h"
#include "controller_task.h"

namespace {

using Handler = BYTE (*)(cwUnit *, IOStdReq *);
using TrackHandler = BYTE (*)(cwUnit *, IOStdReq *);

// The attempt number, 0 to 6, is also passed to the codec's decode.
constexpr int kReadAttempts = 7;
constexpr int kSeekAttempts = 3;
// Cleared memory makes the parts of a track that were not filled read as zeros.
constexpr ULONG kTrackBufferFlags = MEMF_PUBLIC | MEMF_CLEAR;

ULONG TrackSize(const cwUnit *u) { return cw_track_size(FormatOf(u)); }
// A row with 0 heads counts as 1 here, because the result is used as a divisor.
int Heads(const cwUnit *u) { return FormatOf(u).heads ? FormatOf(u).heads : 1; }

// May return null. The caller owns the buffer and releases it with FreeVec, or hands it to
// track_buf, where drop_track frees it.
UBYTE *NewTrackBuffer(const cwUnit *u) {
    return static_cast<UBYTE *>(IExec->AllocVec(TrackSize(u), kTrackBufferFlags));
}

// The bounds check lets callers pass any track index, even one that has no row in the mark table.
void ClearMarks(cwUnit *u, int t) {
    if (t >= 0 && t < CW_MARK_TRACKS) std::memset(u->sector_ok[t], 0, CW_MARK_SECTORS);
}

// Passing null detaches the unit, so track_data does not keep pointing at a buffer that is about
// to be freed.
void UseBuffer(cwUnit *u, UBYTE *buffer) {
    u->track_data = buffer;
    u->track_data_size = buffer ? TrackSize(u) : 0;
}

// Logical track of a byte offset and the offset inside it; -1 outside the disk or the cache.
int TrackOf(cwUnit *u, ULONG offset, ULONG *inTrack) {
    // The index function takes an int, and a larger offset would turn negative in the cast.
    if (offset > 0x7FFFFFFF) return -1;
    int o = 0;
    int t = cw_index_from_offset(u, int(offset), &o);
    if (t < 0 || t >= cache_tracks(u)) return -1;
    *inTrack = ULONG(o);
    return t;
}

// The protect line of the unit's drive (the status shows the selected drive).
bool Protected(cwUnit *u) {
    fluxcard_select_unit(u);
    return fluxcard_write_protected(u);
}

// The logical track of a piece that lies inside one track of the disk, else -1.
int PieceTrack(cwUnit *u, IOStdReq *io, ULONG *inTrack) {
    int t = TrackOf(u, io->io_Offset, inTrack);
    // With a track of 5632 bytes, 512 bytes at offset 5120 fit exactly, while 1024 bytes there
    // would cross into the next track and are refused.
    return t >= 0 && *inTrack + io->io_Length <= TrackSize(u) ? t : -1;
}

// Starts the motor for one piece when it is off; true when the piece must ask for it to stop.
bool MotorForPiece(cwUnit *u) {
    // A motor that already runs, for instance through TD_MOTOR, gives false, so a piece does not
    // ask to stop a motor it did not start.
    if (u->motor_state) return false;
    motor_on(u);
    return true;
}

void SetTrack(cwUnit *u, int t) {
    // Sets just the side; the cylinder goes to the seek separately. With two heads, track 7 is
    // side 1 of cylinder 3.
    u->side = t % Heads(u);
}

bool SeekWithRetries(cwUnit *u, int cylinder) {
    for (int i = 0; i < kSeekAttempts; i++)
        if (fluxcard_seek(u, cylinder)) return true;
    return false;
}

// Reads and decodes the track under the head into track_data, the sector marks of the
// track as they stand; error 0, 26, 29 or 30.
BYTE DecodeTrack(cwUnit *u, int cylinder) {
    FluxCard *card = CardOf(u);
    BYTE err = TDERR_TooFewSecs;
    for (int attempt = 0; attempt < kReadAttempts; attempt++) {
        // The pointer is reset before sampling and again before decoding, since both work through
        // card memory from its start.
        cw_reset_ram_pointer(card);
        // A refused read ends the whole attempt loop at once; only failed decoding is tried again.
        if (!fluxcard_read(u, 0)) return TDERR_DiskChanged;
        cw_reset_ram_pointer(card);
        if (FormatOf(u).codec->decode(u, attempt)) return 0;
        // After failed attempts 3, 4 and 5 the head homes and returns, in case it stands on the
        // wrong cylinder. After the last attempt there is no further read that could gain from it.
        if (attempt >= 3 && attempt < kReadAttempts - 1) {
            u->track = -1;
            if (!fluxcard_seek(u, 0) || !fluxcard_seek(u, cylinder)) return TDERR_SeekError;
        }
    }
    return err;
}

// True when the buffer of track t holds every sector that bytes o .. o + length - 1 touch:
// the whole track decoded (or written), or each of those sectors marked good.
bool PieceInCache(const cwUnit *u, int t, ULONG o, ULONG length) {
    if (!u->track_buf[t]) return false;
    if (u->track_valid[t]) return true;
    const ULONG size = FormatOf(u).sector_size;
    // An empty piece counts as present. This also keeps length - 1 below from wrapping round, and
    // the division from a sector size of 0.
    if (length == 0 || size == 0) return length == 0;
    // With 512-byte sectors, 1024 bytes at offset 512 touch sectors 1 and 2, because (512 + 1023)
    // / 512 is 2.
    for (ULONG k = o / size; k <= (o + length - 1) / size; k++)
        if (k >= CW_MARK_SECTORS || !u->sector_ok[t][k]) return false;
    return true;
}

// A track with a damaged sector still serves its good ones: only a piece that touches a
// sector not decoded reads the disk again, and only such a piece fails.
BYTE read_track(cwUnit *u, IOStdReq *io) {
    io->io_Actual = 0;
    ULONG o = 0;
    const int t = PieceTrack(u, io, &o);
    if (t < 0) return IOERR_BADADDRESS;
    const bool stop = MotorForPiece(u);
    const int cylinder = t / Heads(u);
    SetTrack(u, t);
    BYTE err = 0;
    if (!PieceInCache(u, t, o, io->io_Length)) {
        // An existing buffer is used again, so it is zeroed and its marks are cleared before new
        // sectors are decoded into it.
        UBYTE *buffer = u->track_buf[t] ? u->track_buf[t] : NewTrackBuffer(u);
        if (!buffer) {
            if (stop) motor_off(u);
            return TDERR_NoMem;
        }
        std::memset(buffer, 0, TrackSize(u));
        u->track_buf[t] = buffer;
        UseBuffer(u, buffer);
        ClearMarks(u, t);
        fluxcard_select_unit(u);
        if (!fluxcard_seek(u, cylinder)) err = TDERR_SeekError;
        else err = DecodeTrack(u, cylinder);
        u->track_valid[t] = err == 0;
        // After a failure the position is treated as unknown, and the next seek homes first.
        if (err) u->track = -1;
        // Only a read that ran to its end vouches for the sectors it marked.
        if (err && err != TDERR_TooFewSecs) ClearMarks(u, t);
        UseBuffer(u, nullptr);
        // The track as a whole failed, but the sectors this piece asked for were decoded, so the
        // piece succeeds. track_valid stays 0, and a piece on a damaged sector reads the disk
        // again.
        if (err == TDERR_TooFewSecs && PieceInCache(u, t, o, io->io_Length)) err = 0;
    }
    // The bytes are copied even after an error, but io_Actual then stays 0.
    std::memcpy(io->io_Data, u->track_buf[t] + o, io->io_Length);
    io->io_Actual = err ? 0 : io->io_Length;
    // The ID buffers serve one piece, even one answered from the cache. Clearing them stops later
    // reads from storing into the client's memory.
    gReadTrack = gReadSector = nullptr;
    if (stop) motor_off(u);
    return err;
}

// Changes the cached track and marks it dirty; the disk gets it in cmd_update. The write-protect
// line is checked before anything is changed.
BYTE write_track(cwUnit *u, IOStdReq *io) {
    io->io_Actual = 0;
    if (Protected(u)) return TDERR_WriteProt;
    ULONG o = 0;
    const int t = PieceTrack(u, io, &o);
    if (t < 0) return IOERR_BADADDRESS;
    const bool stop = MotorForPiece(u);
    SetTrack(u, t);
    // The rest of the track comes from the disk, so the write-back keeps it.
    UBYTE *whole = nullptr;
    if (!CardOf(u)->has_dchg[DriveOf(u)] || !u->track_buf[t]) {
        whole = NewTrackBuffer(u);
        if (whole) {
            // The nested read works on a copy of the request, moved back to the start of the
            // track, so the client's own offset, length and data pointer stay as they were.
            IOStdReq nested = *io;
            nested.io_Offset = io->io_Offset - o;
            nested.io_Length = TrackSize(u);
            nested.io_Data = whole;
            read_track(u, &nested);
        }
        if (!u->track_buf[t]) u->track_buf[t] = NewTrackBuffer(u);
    }
    BYTE err = 0;
    if (u->track_buf[t]) {
        if (whole) std::memcpy(u->track_buf[t], whole, TrackSize(u));
        std::memcpy(u->track_buf[t] + o, io->io_Data, io->io_Length);
        u->track_dirty[t] = 1;
        // Marked valid as well as dirty, so later reads are served from the buffer and do not
        // fetch the old track from disk over the change.
        u->track_valid[t] = 1;
        io->io_Actual = io->io_Length;
    } else {
        err = TDERR_TooFewSecs;
    }
    IExec->FreeVec(whole);
    if (stop) motor_off(u);
    return err;
}

// Splits a byte-addressed transfer into pieces of chunk bytes, one handler call each.
BYTE std_cyl(cwUnit *u, IOStdReq *io, ULONG chunk, TrackHandler handler) {
    io->io_Actual = 0;
    watch_disk(u);
    // watch_disk runs first, so disk_in is current when it decides whether the transfer may start.
    if (!u->disk_in) return TDERR_DiskChanged;
    ULONG pieces = 1, length = io->io_Length;
    // A request no longer than a chunk goes through as one piece. 2048 bytes in chunks of 512
    // become four pieces at offsets 0, 512, 1024 and 1536.
    if (chunk < io->io_Length) {
        length = chunk;
        pieces = io->io_Length / chunk;
    }
    ULONG actual = 0;
    BYTE err = 0;
    for (ULONG i = 0; i < pieces; i++) {
        IOStdReq piece = *io;
        piece.io_Offset = io->io_Offset + i * chunk;
        piece.io_Data = static_cast<UBYTE *>(io->io_Data) + i * chunk;
        piece.io_Length = length;
        piece.io_Actual = 0;
        err = handler(u, &piece);
        // Stops at the first failing piece, so io_Actual tells how many bytes were moved up to
        // there.
        actual += piece.io_Actual;
        if (err) break;
    }
    io->io_Actual = actual;
    return err;
}

BYTE read_cyl(cwUnit *u, IOStdReq *io) {
    // The 64-bit read sends the offset's high word in io_Actual: 4 GiB on is past any floppy.
    if (io->io_Command == NSCMD_ETD_READ64 && io->io_Actual) {
        io->io_Actual = 0;
        return IOERR_BADADDRESS;
    }
    // Started once for the whole request: the pieces then find it running and do not each ask for
    // a stop.
    if (!u->motor_state) motor_on(u);
    ULONG o = 0;
    int t = TrackOf(u, io->io_Offset, &o);
    // Without a change line nothing tells a new disk: read it again unless it holds changes.
    if (t >= 0 && !CardOf(u)->has_dchg[DriveOf(u)] && !u->track_dirty[t]) drop_track(u, t);
    return std_cyl(u, io, FormatOf(u).sector_size, read_track);
}

BYTE write_cyl(cwUnit *u, IOStdReq *io) { return std_cyl(u, io, FormatOf(u).sector_size, write_track); }

// Works on the cache alone and leaves the disk's contents as they are. Changes not yet written are
// lost with the buffer, unless an update is pending: that one is carried out first.
BYTE clear_track(cwUnit *u, IOStdReq *io) {
    if (Protected(u)) return TDERR_WriteProt;
    ULONG o = 0;
    int t = TrackOf(u, io->io_Offset, &o);
    if (t < 0) return IOERR_BADADDRESS;
    BYTE err = 0;
    if (u->track_buf[t]) {
        if (u->update_pending) {
            err = cmd_update(u, nullptr);
            u->update_pending = 0;
        }
        drop_track(u, t);
    }
    io->io_Actual = io->io_Length;
    return err;
}

BYTE clear_cyl(cwUnit *u, IOStdReq *io) { return std_cyl(u, io, TrackSize(u), clear_track); }

// Encodes track_data into card memory and writes it to the track under the head.
bool EncodeAndWrite(cwUnit *u) {
    FluxCard *card = CardOf(u);
    IExec->Forbid();
    cw_reset_ram_pointer(card);
    FormatOf(u).codec->encode(u);
    // The end mark must follow the encoded data directly, before anything moves the memory
    // pointer.
    CardOut(card, FCR_DATA, 0xFF);
    int ok = fluxcard_write(u);
    IExec->Permit();
    return ok;
}

BYTE format_track(cwUnit *u, IOStdReq *io) {
    if (Protected(u)) return TDERR_WriteProt;
    ULONG o = 0;
    const int t = PieceTrack(u, io, &o);
    if (t < 0) return IOERR_BADADDRESS;
    const bool stop = MotorForPiece(u);
    const int cylinder = t / Heads(u);
    SetTrack(u, t);
    // The cached copy goes first, because the disk is about to hold something else. Changes
    // waiting in it are discarded.
    drop_track(u, t);
    UBYTE *buffer = NewTrackBuffer(u);
    if (!buffer) {
        if (stop) motor_off(u);
        return TDERR_WriteProt;
    }
    // The new buffer is zeroed, so data shorter than a track leaves zeros around it. The track is
    // written without being read back.
    std::memcpy(buffer + o, io->io_Data, io->io_Length);
    fluxcard_select_unit(u);
    BYTE err = 0;
    if (!SeekWithRetries(u, cylinder)) {
        err = TDERR_SeekError;
    } else {
        UseBuffer(u, buffer);
        if (!EncodeAndWrite(u)) err = TDERR_DiskChanged;
        UseBuffer(u, nullptr);
    }
    IExec->FreeVec(buffer); // a formatted track is not kept in the cache
    fluxcard_select(CardOf(u), 0, 0);
    if (stop) motor_off(u);
    // Forced IDs last for one formatted track; a request over several tracks uses them on the
    // first.
    cw_reset_forced_ids();
    return err;
}

BYTE format_cyl(cwUnit *u, IOStdReq *io) { return std_cyl(u, io, TrackSize(u), format_track); }

BYTE rawread_track(cwUnit *u, IOStdReq *io) {
    io->io_Actual = 0;
    // For raw transfers io_Offset is a logical track number, not a byte offset.
    if (io->io_Offset >= ULONG(cache_tracks(u))) return IOERR_BADADDRESS;
    const bool stop = MotorForPiece(u);
    const int cylinder = int(io->io_Offset) / Heads(u);
    u->side = int(io->io_Offset) % Heads(u);
    UBYTE *buffer = static_cast<UBYTE *>(IExec->AllocVec(io->io_Length ? io->io_Length : 1, kTrackBufferFlags));
    if (!buffer) {
        if (stop) motor_off(u);
        return TDERR_NoMem;
    }
    fluxcard_select_unit(u);
    BYTE err = 0;
    ULONG n = 0;
    if (!fluxcard_seek(u, cylinder)) {
        err = TDERR_SeekError;
    } else {
        cw_reset_ram_pointer(CardOf(u));
        // A track that gives no data leaves n at 0 with no error, so the client has to look at
        // io_Actual.
        n = fluxcard_read_raw_data(u, buffer, io->io_Length);
        if (n) std::memcpy(io->io_Data, buffer, n);
    }
    IExec->FreeVec(buffer);
    fluxcard_select(CardOf(u), 0, 0);
    io->io_Actual = n;
    if (stop) motor_off(u);
    return err;
}

BYTE rawread_cyl(cwUnit *u, IOStdReq *io) {
    io->io_Actual = 0;
    if (!u->motor_state) {
        // Spins the motor up, including the 500 ms wait, and files the stop request straight away.
        // rawread_track then finds the motor running and adds no request of its own.
        motor_on(u);
        motor_off(u);
    }
    watch_disk(u);
    if (!u->disk_in) return TDERR_DiskChanged;
    return rawread_track(u, io);
}

BYTE rawwrite_cyl(cwUnit *u, IOStdReq *io) {
    io->io_Actual = 0;
    watch_disk(u);
    if (!u->disk_in) return TDERR_DiskChanged;
    if (io->io_Offset >= ULONG(cache_tracks(u))) return IOERR_BADADDRESS;
    const int cylinder = int(io->io_Offset) / Heads(u);
    u->side = int(io->io_Offset) % Heads(u);
    fluxcard_select_unit(u);
    BYTE err = 0;
    if (!SeekWithRetries(u, cylinder)) {
        err = TDERR_SeekError;
    } else {
        fluxcard_set_head(u);
        cw_reset_ram_pointer(CardOf(u));
        CardOut(CardOf(u), FCR_DATA, 0xFF);
        // The client's bytes go to card memory unchanged and no codec is involved, so they must
        // already be in the card's own form.
        fluxcard_write_raw_data(u, static_cast<const UBYTE *>(io->io_Data), io->io_Length);
        if (!fluxcard_write(u)) err = TDERR_DiskChanged;
    }
    fluxcard_select(CardOf(u), 0, 0);
    return err;
}

BYTE cmd_eject(cwUnit *u, IOStdReq *io) {
    BYTE err = 0;
    FluxCard *card = CardOf(u);
    // Slots two apart share a drive, so for drive 1 the changes of slots 1, 3, 5 and so on are
    // written before the disk leaves.
    for (int slot = DriveOf(u); slot < kUnitSlots; slot += 2)
        if (card->units[slot]) err = cmd_update(card->units[slot], io);
    return err;
}

BYTE cmd_void(cwUnit *, IOStdReq *io) {
    io->io_Actual = 0;
    return 0;
}

BYTE cmd_addchangeint(cwUnit *u, IOStdReq *io) {
    // The earlier client gets its request back rather than losing it.
    if (u->change_req && u->change_req != reinterpret_cast<IORequest *>(io)) IExec->ReplyMsg(&u->change_req->io_Message);
    u->change_int = static_cast<Interrupt *>(io->io_Data);
    u->change_req = reinterpret_cast<IORequest *>(io);
    return 0;
}

BYTE cmd_remchangeint(cwUnit *u, IOStdReq *io) {
    // Only the interrupt that is registered can be removed; any other leaves things unchanged and
    // still returns 0.
    if (u->change_int == io->io_Data) {
        u->change_int = nullptr;
        // The held request is answered here unless the client sent that same one to remove itself,
        // which would then be replied to twice.
        if (u->change_req && u->change_req != reinterpret_cast<IORequest *>(io))
            IExec->ReplyMsg(&u->change_req->io_Message);
        u->change_req = nullptr;
    }
    return 0;
}

BYTE cmd_motor(cwUnit *u, IOStdReq *io) {
    // Reports the state from before the change, so it has to be read before the motor functions
    // run.
    io->io_Actual = u->motor_state;
    if (io->io_Length == 0) motor_off(u);
    else motor_on(u);
    return 0;
}

BYTE cmd_changestate(cwUnit *u, IOStdReq *io) {
    fluxcard_select_unit(u);
    watch_disk(u);
    // 0 means a disk is in the drive, 1 means there is none.
    io->io_Actual = 1 - u->disk_in;
    return 0;
}

BYTE cmd_protstatus(cwUnit *u, IOStdReq *io) {
    fluxcard_select_unit(u);
    io->io_Actual = fluxcard_write_protected(u);
    fluxcard_select(CardOf(u), 0, 0);
    return 0;
}

BYTE cmd_getdrivetype(cwUnit *, IOStdReq *io) {
    io->io_Actual = 1;
    return 0;
}

BYTE cmd_getnumtracks(cwUnit *, IOStdReq *io) {
    io->io_Actual = 80;
    return 0;
}

BYTE cmd_getgeometry(cwUnit *u, IOStdReq *io) {
    if (io->io_Length < 16) return IOERR_BADLENGTH;
    ULONG n = io->io_Length < sizeof(DriveGeometry) ? io->io_Length : ULONG(sizeof(DriveGeometry));
    // The sector count is doubled in a copy, for example 11 to 22. Doing it in the stored geometry
    // would double it again on each call.
    DriveGeometry copy = *u->geometry;
    if (u->detect_density && fluxcard_is_disk_HD(u)) copy.dg_TrackSectors *= 2;
    std::memcpy(io->io_Data, &copy, n);
    io->io_Actual = n;
    return 0;
}

const UWORD *SupportedCommands();

BYTE cmd_devicequery(cwUnit *, IOStdReq *io) {
    io->io_Actual = 0;
    if (io->io_Length < sizeof(NSDeviceQueryResult)) return IOERR_BADLENGTH;
    // A null data pointer is accepted: nothing is written, and io_Actual stays 0.
    if (io->io_Data) {
        auto *q = static_cast<NSDeviceQueryResult *>(io->io_Data);
        q->DevQueryFormat = 0;
        q->SizeAvailable = sizeof(NSDeviceQueryResult);
        q->DeviceType = NSDEVTYPE_TRACKDISK;
        q->DeviceSubType = 0;
        q->SupportedCommands = SupportedCommands();
        io->io_Actual = sizeof(NSDeviceQueryResult);
    }
    return 0;
}

} // namespace

namespace {

// The sectors the disk really holds: a zoned row has fewer on its inner cylinders than
// its largest zone, so cylinders x cylinder sectors would name blocks past the disk's end.
ULONG DiskSectors(const cw_format &f) {
    if (f.codec != &cw_codec_zgcr && f.codec != &cw_codec_macgcr) return ULONG(f.tracks) * f.sectors_per_track * f.heads;
    ULONG sectors = 0;
    // Adds up one head's sectors cylinder by cylinder. A plain row needs no loop: 80 tracks of 11
    // sectors on 2 heads give 1760.
    for (int c = 0; c < f.tracks; c++) sectors += ULONG(f.codec == &cw_codec_zgcr ? zgcr_sectors_on(c) : macgcr_sectors_on(c));
    return sectors * f.heads;
}

} // namespace

// Must run again after each format change. It leaves dg_Flags alone, so the caller sets that
// field.
void fill_geometry(cwUnit *u) {
    const cw_format &f = FormatOf(u);
    DriveGeometry *g = u->geometry;
    g->dg_SectorSize = f.sector_size;
    g->dg_Cylinders = f.tracks;
    g->dg_CylSectors = ULONG(f.sectors_per_track) * f.heads;
    g->dg_TotalSectors = DiskSectors(f);
    g->dg_Heads = f.heads;
    g->dg_TrackSectors = f.sectors_per_track;
    g->dg_BufMemType = MEMF_PUBLIC;
    g->dg_DeviceType = 1;
    g->dg_Reserved = 0;
}

namespace {

BYTE cmd_setformat(cwUnit *u, IOStdReq *io) {
    // Only a row with a codec can serve transfers.
    if (!cw_format_with_codec(LONG(io->io_Length))) return TDERR_BadDriveType;
    // The cached buffers have the old row's track size, so all are dropped before the format
    // changes. Unwritten changes go with them; a client that wants them kept has to update first.
    drop_all_tracks(u);
    std::memset(u->sector_ok, 0, sizeof u->sector_ok);
    u->format = LONG(io->io_Length);
    fill_geometry(u);
    u->geometry->dg_Flags = 0;
    if (FormatOf(u).codec->init) FormatOf(u).codec->init();
    return 0;
}

// Sends data through encode and decode by way of card memory, without moving the head or writing
// the disk.
BYTE check_encode(cwUnit *u, IOStdReq *io) {
    UBYTE *buffer = NewTrackBuffer(u);
    if (!buffer) return 0;
    FluxCard *card = CardOf(u);
    // Offset and length are cut down to one track: with 5632 bytes per track, offset 6144 becomes
    // 512, and at most 5120 bytes are taken.
    ULONG at = io->io_Offset % TrackSize(u);
    ULONG n = io->io_Length < TrackSize(u) - at ? io->io_Length : TrackSize(u) - at;
    UseBuffer(u, buffer);
    fluxcard_select_unit(u);
    std::memcpy(buffer + at, io->io_Data, n);
    fluxcard_set_head(u);
    cw_reset_ram_pointer(card);
    FormatOf(u).codec->encode(u);
    fluxcard_set_head(u);
    cw_reset_ram_pointer(card);
    FormatOf(u).codec->decode(u, 1);
    fluxcard_select(card, 0, 0);
    std::memcpy(io->io_Data, buffer + at, n);
    UseBuffer(u, nullptr);
    IExec->FreeVec(buffer);
    return 0;
}

BYTE cmd_memory_check(cwUnit *u, IOStdReq *) { return BYTE(cw4_memory_check(CardOf(u))); }

BYTE ext_code(cwUnit *u, IOStdReq *io) {
    io->io_Actual = 0;
    // A request that is too short or has no data returns 0 with io_Actual 0, so the client sees
    // from io_Actual whether its function ran.
    if (io->io_Length < sizeof(cw_external_code) || !io->io_Data) return 0;
    auto *call = static_cast<cw_external_code *>(io->io_Data);
    if (!call->function) return IOERR_BADADDRESS;
    call->function(CardOf(u), call->argument);
    io->io_Actual = sizeof(cw_external_code);
    return 0;
}

void SetTable(UWORD *table, IOStdReq *io) {
    const UBYTE *bytes = static_cast<const UBYTE *>(io->io_Data);
    ULONG n = bytes ? (io->io_Length < 32 ? io->io_Length : 32) : 0;
    // Entries without a client byte become 0xFFFF, a value no byte can produce. Three bytes fill
    // entries 0 to 2, and a null pointer resets the whole table.
    for (ULONG i = 0; i < 32; i++) table[i] = i < n ? bytes[i] : 0xFFFF;
}

BYTE cmd_set_track_id(cwUnit *, IOStdReq *io) {
    SetTable(gForceTrack, io);
    return 0;
}
BYTE cmd_set_sector_table(cwUnit *, IOStdReq *io) {
    SetTable(gForceSector, io);
    return 0;
}
// A read records as many IDs as both client buffers hold (io_Length bytes each), never more.
ULONG gTrackIDRoom = 0, gSectorIDRoom = 0;

void SetIDBuffer(uint16_t *&buffer, ULONG &room, IOStdReq *io) {
    buffer = static_cast<uint16_t *>(io->io_Data);
    room = buffer ? io->io_Length / sizeof(uint16_t) : 0;
    // The limit is the smaller room of the buffers now set: 64 and 40 bytes hold 32 and 20 IDs, so
    // 20 are allowed. A buffer that is not set does not count, and with neither set the limit is
    // 0.
    ULONG limit = 0xFFFF;
    if (gReadTrack && gTrackIDRoom < limit) limit = gTrackIDRoom;
    if (gReadSector && gSectorIDRoom < limit) limit = gSectorIDRoom;
    gReadIDLimit = (gReadTrack || gReadSector) ? int32_t(limit) : 0;
}

BYTE cmd_set_track_id_buffer(cwUnit *, IOStdReq *io) {
    SetIDBuffer(gReadTrack, gTrackIDRoom, io);
    return 0;
}
BYTE cmd_set_sector_id_buffer(cwUnit *, IOStdReq *io) {
    SetIDBuffer(gReadSector, gSectorIDRoom, io);
    return 0;
}
BYTE cmd_get_pci_dev(cwUnit *u, IOStdReq *io) {
    io->io_Data = CardOf(u)->pci_dev;
    return 0;
}
BYTE cmd_get_pci_addr(cwUnit *u, IOStdReq *io) {
    // The address itself is placed in io_Data; it is not written to memory the client supplied.
    io->io_Data = reinterpret_cast<APTR>(CardOf(u)->iobase);
    return 0;
}
BYTE cmd_get_sids(cwUnit *u, IOStdReq *io) {
    FluxCard *card = CardOf(u);
    // Bit 0 stands for the first SID and bit 1 for the second, so both present gives 3, again in
    // io_Data itself.
    io->io_Data = reinterpret_cast<APTR>(ULONG(card->sid_present[0] + 2 * card->sid_present[1]));
    return 0;
}
BYTE cmd_update_now(cwUnit *u, IOStdReq *io) { return cmd_update(u, io); }

struct CommandRow {
    UWORD command;
    const char *name;
    Handler handler;
};

// The first matching row wins. CMD_UPDATE is listed so that the device query reports it, although
// cmd_execute takes that command before it searches here.
const CommandRow kCommands[] = {
    {NSCMD_DEVICEQUERY, "NSCMD_DEVICEQUERY", cmd_devicequery},
    {CMD_READ, "CMD_READ", read_cyl},
    {CMD_WRITE, "CMD_WRITE", write_cyl},
    {CMD_UPDATE, "CMD_UPDATE", cmd_update_now},
    {CMD_CLEAR, "CMD_CLEAR", clear_cyl},
    {CMD_RESET, "CMD_RESET", cmd_void},
    {TD_FORMAT, "TD_FORMAT", format_cyl},
    {TD_ADDCHANGEINT, "TD_ADDCHANGEINT", cmd_addchangeint},
    {TD_MOTOR, "TD_MOTOR", cmd_motor},
    {TD_CHANGESTATE, "TD_CHANGESTATE", cmd_changestate},
    {TD_PROTSTATUS, "TD_PROTSTATUS", cmd_protstatus},
    {TD_RAWREAD, "TD_RAWREAD", rawread_cyl},
    {TD_RAWWRITE, "TD_RAWWRITE", rawwrite_cyl},
    {TD_REMCHANGEINT, "TD_REMCHANGEINT", cmd_remchangeint},
    {TD_REMOVE, "TD_REMOVE", cmd_void},
    {TD_SEEK, "TD_SEEK", cmd_void},
    {TD_CHANGENUM, "TD_CHANGENUM", cmd_void},
    {TD_EJECT, "TD_EJECT", cmd_eject},
    {ETD_READ, "ETD_READ", read_cyl},
    {ETD_WRITE, "ETD_WRITE", write_cyl},
    {ETD_FORMAT, "ETD_FORMAT", format_cyl},
    {ETD_MOTOR, "ETD_MOTOR", cmd_motor},
    {ETD_UPDATE, "ETD_UPDATE", cmd_update_now},
    {ETD_SEEK, "ETD_SEEK", cmd_void},
    {ETD_CLEAR, "ETD_CLEAR", clear_cyl},
    {TD_GETNUMTRACKS, "TD_GETNUMTRACKS", cmd_getnumtracks},
    {TD_GETDRIVETYPE, "TD_GETDRIVETYPE", cmd_getdrivetype},
    {TD_GETGEOMETRY, "TD_GETGEOMETRY", cmd_getgeometry},
    {CNT_CMD_SETFORMAT, "CNT_CMD_SETFORMAT", cmd_setformat},
    {CHK_ENCODE, "CHK_ENCODE", check_encode},
    {CW_MEMORY_CHECK, "CW_MEMORY_CHECK", cmd_memory_check},
    {CW_EXTERNAL_CODE, "EXTERNAL CODE", ext_code},
    {CW_SET_TRACK_ID, "CW_SET_TRACK_ID", cmd_set_track_id},
    {CW_SET_SECTOR_TABLE, "CW_SET_SECTOR_TABLE", cmd_set_sector_table},
    {CW_SET_TRACK_ID_BUFFER, "CW_SET_TRACK_ID_BUFFER", cmd_set_track_id_buffer},
    {CW_SET_SECTOR_ID_BUFFER, "CW_SET_SECTOR_ID_BUFFER", cmd_set_sector_id_buffer},
    {CW_GET_PCI_DEV, "CW_GET_PCI_DEV", cmd_get_pci_dev},
    {CW_GET_PCI_ADDR, "CW_GET_PCI_ADDR", cmd_get_pci_addr},
    {CW_GET_SIDS, "CW_GET_SIDS", cmd_get_sids},
    {NSCMD_ETD_READ64, "NSCMD_ETD_READ64", read_cyl},
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// Every command the table serves, so the list never names one that is not.
const UWORD *SupportedCommands() {
    // The extra entry stays 0 and ends the list. The list is filled on the first call, and a
    // nonzero first entry shows that this has been done.
    static UWORD list[kCommandCount + 1];
    if (!list[0])
        for (size_t i = 0; i < kCommandCount; i++) list[i] = kCommands[i].command;
    return list;
}

// Writes track t from its buffer, then reads it back for real to check it.
BYTE WriteBackTrack(cwUnit *u, int t) {
    // Both buffers are obtained before the disk is touched, so a track is not written when it
    // could not be checked afterwards.
    UBYTE *data = NewTrackBuffer(u);
    UBYTE *check = data ? NewTrackBuffer(u) : nullptr;
    if (!check) {
        IExec->FreeVec(data);
        return TDERR_NoMem; // the changes stay in the cache for the next update
    }
    const int cylinder = t / Heads(u);
    SetTrack(u, t);
    BYTE err = 0;
    if (!SeekWithRetries(u, cylinder)) {
        err = TDERR_SeekError;
    } else {
        // The codec gets a copy, which keeps the cached track unaltered for the comparison below.
        std::memcpy(data, u->track_buf[t], TrackSize(u));
        UseBuffer(u, data);
        if (!EncodeAndWrite(u)) {
            err = TDERR_DiskChanged;
        } else {
            // Decoding goes into a separate zeroed buffer, so a sector that was not read back
            // cannot pass for the data just written.
            UseBuffer(u, check);
            ClearMarks(u, t);
            err = DecodeTrack(u, cylinder);
            if (!err && std::memcmp(check, u->track_buf[t], TrackSize(u)) != 0) err = TDERR_BadSecSum;
            if (err) ClearMarks(u, t);
        }
        UseBuffer(u, nullptr);
    }
    IExec->FreeVec(check);
    IExec->FreeVec(data);
    return err;
}

} // namespace

int cache_tracks(const cwUnit *u) {
    // Transfers are limited to tracks that have a cache slot, even if the format has more.
    int n = FormatOf(u).tracks * FormatOf(u).heads;
    return n < kCacheTracks ? n : kCacheTracks;
}

// Frees the buffer without writing it, so unsaved changes are lost. The flags and marks are
// cleared too, or they would vouch for data that is gone.
void drop_track(cwUnit *u, int t) {
    if (t < 0 || t >= kCacheTracks) return;
    IExec->FreeVec(u->track_buf[t]);
    u->track_buf[t] = nullptr;
    u->track_valid[t] = 0;
    u->track_dirty[t] = 0;
    ClearMarks(u, t);
}

void drop_all_tracks(cwUnit *u) {
    // Goes through every slot, not just those of the current format, so it does not depend on
    // which row is set.
    for (int t = 0; t < kCacheTracks; t++) drop_track(u, t);
}

void motor_on(cwUnit *u) {
    // Cancels a stop that has been asked for but not carried out. The 500 ms spin-up wait applies
    // when the motor was really off.
    u->motor_off_pending = 0;
    if (!u->motor_state) {
        fluxcard_select_unit(u);
        fluxcard_set_motor(u, 1);
        cw_msdelay(CardOf(u)->timereq, 500);
    }
    u->motor_state = 1;
}

// Files a request and leaves motor_state at 1, so commands that follow closely find the motor
// still running.
void motor_off(cwUnit *u) { u->motor_off_pending = 1; }

BYTE cmd_update(cwUnit *u, IOStdReq *) {
    // WriteBackTrack does not select a drive itself and relies on this.
    fluxcard_select_unit(u);
    const bool stop = MotorForPiece(u);
    BYTE err = 0;
    for (int t = 0; t < kCacheTracks; t++) {
        if (!u->track_dirty[t] || !u->track_buf[t]) continue;
        err = WriteBackTrack(u, t);
        // A head that cannot be placed ends the run, and the remaining tracks stay dirty. After
        // other errors the next track is still tried.
        if (err == TDERR_SeekError) break;
        // A track that did not reach the disk stays dirty for the next update.
        if (!err) u->track_dirty[t] = 0;
    }
    if (stop) motor_off(u);
    fluxcard_select(CardOf(u), 0, 0);
    return err;
}

BYTE cmd_execute(cwUnit *u, IOStdReq *io, bool *held) {
    *held = false;
    if (io->io_Command == CMD_UPDATE) {
        // The update is put off, not done here. The request is held for a later reply if there is
        // room for it; when the list is full, held stays false while the update remains pending.
        u->update_pending = 1;
        if (u->update_req_count < sizeof u->update_reqs / sizeof u->update_reqs[0]) {
            u->update_reqs[u->update_req_count++] = reinterpret_cast<IORequest *>(io);
            *held = true;
        }
        return 0;
    }
    for (const CommandRow &row : kCommands)
        if (row.command == io->io_Command) {
            // This request stays with the unit as change_req until it is replaced or removed, so
            // the caller must not reply to it now.
            if (io->io_Command == TD_ADDCHANGEINT) *held = true;
            return row.handler(u, io);
        }
    return IOERR_NOCMD;
}
