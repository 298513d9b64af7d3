// The MS-DOS MFM format: index mark, then per sector an ID field and a data field, each
// behind three A1 bytes with a missing clock and closed by a CRC.
#include "codec_trace.h"
#include "fluxcard/codec_mfm.h"
#include "fluxcard/crc.h"
#include "fluxcard/format_table.h"

const uint8_t gMSDOSSync[15] = {4, 3, 4, 3, 2, 4, 3, 4, 3, 2, 4, 3, 4, 3, 0xFF};

namespace {

// Interval-class runs (0 = two half-cells, 1 = three, 2 = four).
const uint8_t kGap4E[6] = {1, 1, 1, 0, 0, 1};   // one 0x4E gap byte
const uint8_t kA1[5] = {2, 1, 2, 1, 0};         // A1 with a missing clock, in a run of A1
const uint8_t kC2[5] = {0, 1, 2, 1, 2};         // C2 with a missing clock, in a run of C2
const uint8_t kFBAfterA1[6] = {0, 0, 0, 0, 2, 0};
const uint8_t kZeros[512] = {};

const Thresholds& msdos_decode_thresholds(cwDevUnit* unit) {
    const cw_format& f = cw_formats[unit->format];
    return (cw_drive_type(unit) == 2 && f.sample_clock == 1) ? gMSDOS_Threshold_5 : gMSDOS_Threshold;
}

bool five_inch_write(cwDevUnit* unit) {
    return cw_drive_type(unit) == 2 && cw_formats[unit->format].sample_clock == 1;
}

// Twelve 0x00 bytes (the first clock already written) and three A1 bytes.
void put_sync_a1(cwDevUnit* unit, const uint8_t values[3]) {
    codec_put_run(unit, values, 0, 95);
    codec_put_run(unit, values, 1, 1);
    codec_put_seq(unit, values, kA1, 5, 3);
}

} // namespace

// A 5.25-inch drive (type 2) writes with the same pulse classes it reads with.
const Thresholds& msdos_encode_thresholds(cwDevUnit* unit) {
    return five_inch_write(unit) ? gMSDOS_Threshold_5 : gMSDOS_Threshold;
}

cw_putfunc msdos_encode_writer(cwDevUnit* unit) {
    const cw_format& f = cw_formats[unit->format];
    if (five_inch_write(unit)) return unit->track * (f.tracks < 50 ? 2 : 1) >= 20 ? put_precomp_5 : put_normal;
    return unit->track * f.heads >= 40 ? put_precomp : put_normal;
}

uint16_t dos_hdr_crc(const dos_header* h) {
    uint16_t crc = CRC765(h, 0xB2, 0x30, 3);
    SwitchEndian(&crc);
    return crc;
}

uint16_t dos_data_crc(const uint8_t* data) {
    uint16_t crc = CRC765(data, 0xE2, 0x95, 511);
    SwitchEndian(&crc);
    return crc;
}

void codec_msdos_init() { InitMFM(); }

void msdos_encode_sector(cwDevUnit* unit, int cylinder, int sector, int side, const uint8_t* data,
                         const uint8_t values[3]) {
    // ID field: A1 A1 A1 FE, then the ID, its CRC and gap 2.
    put_sync_a1(unit, values);
    codec_put_run(unit, values, 0, 6);
    encode_tmp = {0, 2};
    dos_header h = {uint8_t(cylinder), uint8_t(side), uint8_t(sector), 2};
    uint16_t crc = dos_hdr_crc(&h);
    uint8_t id[28] = {h.track, h.side, h.sector, h.size, uint8_t(crc >> 8), uint8_t(crc)};
    for (int i = 6; i < 28; ++i) id[i] = 0x4E;
    EncodeActualMFMData(unit, 28, id, values);

    // Data field: the first zero byte's clock follows the last 0x4E at three half-cells.
    codec_put_run(unit, values, 1, 1);
    put_sync_a1(unit, values);
    codec_put_seq(unit, values, kFBAfterA1, 6, 1);
    encode_tmp.prev_bit = 1;
    EncodeActualMFMData(unit, 512, data, values);
    crc = dos_data_crc(data);
    uint8_t tail[4] = {uint8_t(crc >> 8), uint8_t(crc), 0x4E, 0x4E};
    EncodeActualMFMData(unit, 4, tail, values);

    // Gap 3.
    codec_put_run(unit, values, 1, 1);
    codec_put_seq(unit, values, kGap4E, 6, 76);
}

void msdos_encode(cwDevUnit* unit) {
    const cw_format& f = cw_formats[unit->format];
    uint8_t values[3];
    codec_write_values(msdos_encode_thresholds(unit), values);
    putfunc = msdos_encode_writer(unit);

    codec_put_seq(unit, values, kGap4E, 6, 50);           // gap 4a
    codec_put_run(unit, values, 0, 95);                   // sync field
    codec_put_run(unit, values, 1, 1);
    codec_put_seq(unit, values, kC2, 5, 3);               // index mark C2 C2 C2 FC
    codec_put_run(unit, values, 0, 5);
    codec_put_run(unit, values, 1, 1);
    codec_put_run(unit, values, 0, 1);
    codec_put_seq(unit, values, kGap4E, 6, 40);           // gap 1
    for (int k = 1; k <= f.sectors_per_track; ++k) {
        const uint8_t* data = cw_sector_fits(unit, k - 1, 512) ? unit->track_data + (k - 1) * 512 : kZeros;
        msdos_encode_sector(unit, unit->track, k, unit->side, data, values);
    }
    codec_put_run(unit, values, 0, 6);                    // gap 4b up to the index
    codec_put_run(unit, values, 2, 1);
    codec_put_seq(unit, values, kGap4E, 6, f.sectors_per_track == 18 ? 2986 : 2040);
    codec_put_run(unit, values, 2, 1);
}

int msdos_decode(cwDevUnit* unit, int attempt) {
    const cw_format& f = cw_formats[unit->format];
    int maxsecs = f.sectors_per_track;
    if (unit->detect_density && unit->disk_hd) maxsecs *= 2;
    if (maxsecs > 32) {
        cw_trace("maxsecs > 32 not supported");
        return 0;
    }
    // Only sectors the track buffer has room for can be taken.
    int room = static_cast<int>(unit->track_data ? unit->track_data_size / 512 : 0);
    if (maxsecs > room) maxsecs = room;
    uint8_t* marks = cw_track_marks(unit);
    if (!marks || maxsecs <= 0) return 0;
    uint32_t mask = 0;
    for (int s = 0; s < maxsecs; ++s)
        if (!marks[s]) mask |= 1u << s;
    if (mask == 0) return 1;

    int current = -1;
    bool decoded = false, failed = false;
    ResetMFM(gMSDOSSync);
    codec_init_threshtab(attempt, &msdos_decode_thresholds(unit));

    // at_sync: three A1 bytes were just met (inside a field that was being decoded).
    bool at_sync = false;
    for (;;) {
        int r;
        if (!at_sync) {
            if (FollowMFMSync(unit, gMSDOSSync) == 0) break;
        }
        at_sync = false;
        ResetMFM(gMSDOSSync);
        uint8_t m;
        r = DecodeActualMFMDataWithSync(unit, 1, &m, gMSDOSSync);
        if (r == 0) break;
        if (r < 0) {
            at_sync = true;
            continue;
        }

        if (m == 0xFE) {
            uint8_t id[6];
            r = DecodeActualMFMDataWithSync(unit, 6, id, gMSDOSSync);
            if (r == 0) break;
            if (r < 0) {
                at_sync = true;
                continue;
            }
            dos_header h = {id[0], id[1], id[2], id[3]};
            uint16_t want = dos_hdr_crc(&h);
            if (((id[4] << 8) | id[5]) != want) {
                // The data CRC still decides whether the sector is taken.
                cw_trace("warning: header CRC mismatch\n");
                cw_trace("CRC is ", (id[4] << 8) | id[5]);
                cw_trace(" but should be ", want);
            }
            if (h.sector < 1 || h.sector > maxsecs) cw_trace("warning: hdr.sec (%d) out of range (1-%d)\n", h.sector);
            if (h.size != 2) cw_trace("warning: unknown sector len descriptor %d\n", h.size);
            current = h.sector - 1;
            // An ID of another cylinder or side (a mis-seek) must not fill this track.
            if (h.track != uint8_t(unit->track)) {
                cw_trace("warning: hdr.track mismatch\n");
                current = -1;
            }
            if (h.side != unit->side) {
                cw_trace("warning: hdr.side mismatch\n");
                current = -1;
            }
            continue;
        }
        if (m != 0xFB) {
            cw_trace("unknown data marker");
            failed = true;
            current = -1;
            continue;
        }
        if (current < 0) continue;
        if (current >= maxsecs || !(mask & (1u << current))) {
            current = -1;
            continue;
        }
        uint8_t* dst = unit->track_data + current * 512;
        r = DecodeActualMFMDataWithSync(unit, 512, dst, gMSDOSSync);
        uint8_t crc[2];
        if (r > 0) r = DecodeActualMFMDataWithSync(unit, 2, crc, gMSDOSSync);
        if (r == 0) break;
        if (r < 0) {
            at_sync = true;
            continue;
        }
        if (((crc[0] << 8) | crc[1]) != dos_data_crc(dst)) {
            cw_trace("data CRC mismatch \n");
            failed = true;
            current = -1;
            continue;
        }
        mask &= ~(1u << current);
        marks[current] = 1;
        decoded = true;
        if (mask == 0) return failed ? 0 : 1;
        current = -1;
    }
    cw_trace(decoded ? "track buffer incomplete\n" : "can't find sync\n");
    return 0;
}

const cw_codec cw_codec_msdos = {codec_msdos_init, msdos_decode, msdos_encode, nullptr};
