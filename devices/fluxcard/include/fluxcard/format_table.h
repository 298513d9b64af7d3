// The disk formats the card reads and writes, and the codec interface each format uses.
#pragma once

#include <cstddef>
#include <cstdint>

struct cwDevUnit;

// decode takes the track's sector marks (cwDevUnit::sector_ok) as the sectors its buffer
// already holds good: it reads only the others, and with every mark set it may answer
// "whole" without reading a sample. The marks therefore belong to the buffer: whoever
// hands a decoder a new buffer, or needs an answer about what is on the disk now (the
// check of a track just written), clears them first. cw_decode_fresh does that; only the
// later attempts of one read call decode with the marks their earlier attempts left.
struct cw_codec {
    void (*init)();                                   // fills the codec's tables; may be null
    int (*decode)(cwDevUnit* unit, int attempt);      // nonzero: every sector decoded
    void (*encode)(cwDevUnit* unit);                  // writes the whole track
    int (*get_index_from_offset)(cwDevUnit* unit, int byteOffset, int* offsetInTrack); // may be null
};

struct cw_format {
    char name[48];
    uint32_t sector_size;
    uint32_t total_sectors;
    uint8_t sectors_per_track; // the largest count for zoned formats
    uint8_t heads;
    uint8_t tracks;
    uint8_t macgcr_flag;
    uint32_t sample_clock;     // 0 = 28 MHz, 1 = 14 MHz, 2 = 56 MHz
    int32_t read_time;         // ms; negative: the read starts at the index pulse
    int32_t write_time;        // ms; 0 or negative: index to index
    uint8_t drive_form;        // 0 = 3.5-inch, 1 = 5.25-inch, 2 = 3-inch
    uint8_t hd_flag;
    uint8_t invert_data;
    uint8_t first_sector;
    uint32_t reserved;
    const cw_codec* codec;     // null on a name-only row
};

static_assert(sizeof(void*) == 4, "the format table is laid out for 32-bit pointers");
static_assert(offsetof(cw_format, sector_size) == 48);
static_assert(offsetof(cw_format, sectors_per_track) == 56);
static_assert(offsetof(cw_format, sample_clock) == 60);
static_assert(offsetof(cw_format, read_time) == 64);
static_assert(offsetof(cw_format, write_time) == 68);
static_assert(offsetof(cw_format, drive_form) == 72);
static_assert(offsetof(cw_format, first_sector) == 75);
static_assert(offsetof(cw_format, reserved) == 76);
static_assert(offsetof(cw_format, codec) == 80);
static_assert(sizeof(cw_format) == 84);

enum { CW_NUM_FORMATS = 45 };

extern const cw_format cw_formats[CW_NUM_FORMATS];

extern const cw_codec cw_codec_tavro;
extern const cw_codec cw_codec_msdos;
extern const cw_codec cw_codec_wd1770;
extern const cw_codec cw_codec_wd1770_mfm;
extern const cw_codec cw_codec_nec765a_mfm;
extern const cw_codec cw_codec_macgcr;
extern const cw_codec cw_codec_zgcr;

// The row with that index when it has a codec, else null (out of range or name-only).
const cw_format* cw_format_with_codec(int index);

// Bytes of one track of a row without zones: sector_size x sectors_per_track.
inline uint32_t cw_track_size(const cw_format& f) { return f.sector_size * f.sectors_per_track; }

// Track index and offset in that track of a disk byte offset for the unit's row, through
// the codec's mapping when it has one. -1 when the offset lies outside the disk.
int cw_index_from_offset(cwDevUnit* unit, int byteOffset, int* offsetInTrack);

// Clears the marks of the track in hand, then decodes it: a read that reports what the
// recorded revolution holds, whatever earlier reads of the track found.
int cw_decode_fresh(cwDevUnit* unit, int attempt);
