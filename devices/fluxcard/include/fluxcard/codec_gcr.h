// Group-coded formats with speed zones: the Macintosh 3.5-inch 6-and-2 GCR format and the
// zoned 5.25-inch 4-to-5 GCR format.
#pragma once

#include <cstdint>

#include "fluxcard/codec_unit.h"
#include "fluxcard/flux_codec.h"

// Macintosh
extern const uint8_t gMACGCR_SectorsPerTrack[80];
extern const Thresholds gMACGCR_Thresholds[20];
// Indexed by a 6-bit value, hence 64 entries; the inverse table below has 256 because it is
// indexed by a whole 8-bit code.
extern const uint8_t gMACGCR_GCRDataWrite[64];
extern uint8_t gMACGCR_GCRData[256];

struct macgcr_header {
    uint8_t track, sector, side, format, checksum;
};
// Five single bytes without padding, so the header can be handled as a plain byte array.
static_assert(sizeof(macgcr_header) == 5);

void codec_macgcr_init();
// Nonzero only when every sector is good. Sectors marked in sector_ok are skipped, so clear the
// marks before passing a new buffer.
int macgcr_decode(cwDevUnit* unit, int attempt);
void macgcr_encode(cwDevUnit* unit);
// Sector counts vary by zone, so dividing by one fixed track size would give the wrong track.
int macgcr_get_index_from_offset(cwDevUnit* unit, int offset, int* offsetInTrack);
void macgcr_encode_header(cwDevUnit* unit, int sector, macgcr_header* out);
uint32_t macgcr_encode_data(cwDevUnit* unit, uint8_t* out703, const uint8_t* data, int size);
void CombineBytes(uint8_t* out, const uint8_t* values, int n);
int SplatterBytes(uint8_t* block, const uint8_t* values, int size);
int macgcr_FillHeader(cwDevUnit* unit, macgcr_header* h);
int macgcr_decode_track(cwDevUnit* unit, int unused, uint8_t* buffer);

// Zoned 5.25-inch
extern const uint8_t gZGCR_SectorsPerTrack[35];
extern const uint8_t gZGCR_SpeedsPerTrack[35];
extern const Thresholds gZGCR_Thresholds[4];
extern const Thresholds gZGCR_Thresholds_5[4];
extern const uint8_t gZGCR_GCRDataWrite[16];
// One entry for each 5-bit code; only 16 of the 32 can stand for a nibble.
extern uint8_t gZGCR_GCRData[32];

struct zgcr_header {
    uint8_t mark, checksum, sector, track, id2, id1, fill1, fill2;
};
// Eight bytes are 16 nibbles, which become 16 x 5 = 80 bits, exactly 10 bytes on disk.
static_assert(sizeof(zgcr_header) == 8);

void codec_zgcr_init();
int zgcr_decode(cwDevUnit* unit, int attempt);
void zgcr_encode(cwDevUnit* unit);
int zgcr_get_index_from_offset(cwDevUnit* unit, int offset, int* offsetInTrack);
void zgcr_encode_header(cwDevUnit* unit, int sector);
void zgcr_encode_data(cwDevUnit* unit, const uint8_t* data, int size);
int zgcr_FillHeader(cwDevUnit* unit, zgcr_header* h);
int zgcr_decode_track(cwDevUnit* unit, int unused, uint8_t* buffer);

// Sectors on a cylinder of the unit's zoned row, 0 for a cylinder outside the zone table.
int macgcr_sectors_on(int cylinder);
int zgcr_sectors_on(int cylinder);
