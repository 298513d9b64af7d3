// Formats of the WD1770-family (FM and MFM) and NEC765-family (MFM) floppy controllers:
// ID field (mark, track, side, sector, size code, CRC), gap, data field (mark, data, CRC).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fluxcard/codec_unit.h"
#include "fluxcard/flux_codec.h"

struct nec765a_header {
    uint8_t lead[6];
    uint8_t id_mark;
    uint8_t track, side, sector, size;
    uint8_t crc_high, crc_low;
    uint8_t area[11];
    uint8_t pad;
    uint8_t data_mark; // FM only: 0xFB or 0xF8
    uint8_t tail[4];
};
static_assert(sizeof(nec765a_header) == 30);
static_assert(offsetof(nec765a_header, id_mark) == 6);
static_assert(offsetof(nec765a_header, crc_low) == 12);
static_assert(offsetof(nec765a_header, data_mark) == 25);

// Sync rows for FindRawCode, each ended by a 0xFF row.
extern const char gWD1770_FMIDMark[2][32];
extern const char gWD1770_FMDataMarks[3][32];
extern const char gWD1770_A1Mark[2][32];
extern const char gNEC765a_A1Mark[2][32];

int wd1770_decode(cwDevUnit* unit, int attempt);
void wd1770_encode(cwDevUnit* unit);
void codec_wd1770_init();
int wd1770_decode_mfmmode(cwDevUnit* unit, int attempt);
void wd1770_encode_mfmmode(cwDevUnit* unit);
void codec_nec765a_init();
int nec765a_decode_mfmmode(cwDevUnit* unit, int attempt);
void nec765a_encode_mfmmode(cwDevUnit* unit);

int wd1770_FillHeader(cwDevUnit* unit, nec765a_header* h, short mfm);
int nec765a_FillHeader(cwDevUnit* unit, nec765a_header* h, short mfm);
int wd1770_decode_fm(cwDevUnit* unit, int unused, uint8_t* buffer);
int wd1770_decode_mfm(cwDevUnit* unit, int unused, uint8_t* buffer);
int nec765a_decode_mfm(cwDevUnit* unit, int unused, uint8_t* buffer);
void wd1770_encode_header(cwDevUnit* unit, int k, const uint8_t* values);
void nec765a_encode_header(cwDevUnit* unit, int k, const uint8_t* values);
void wd1770_encode_data(cwDevUnit* unit, const uint8_t* data, int size, const uint8_t* values);
void nec765a_encode_data(cwDevUnit* unit, const uint8_t* data, int size, const uint8_t* values);
int CheckCRC765Header(uint16_t stored, const nec765a_header* h);
int CheckCRC765Data(uint16_t stored, const uint8_t* data, int size);

// Size code of the ID field for a sector size: 128 << code bytes.
uint8_t wd1770_size_code(uint32_t sectorSize);
// Writer the three encoders pick for the unit's drive.
cw_putfunc wd1770_writer(cwDevUnit* unit);
