// The platform's native MFM format and the MS-DOS MFM format.
#pragma once

#include <cstdint>

#include "fluxcard/codec_unit.h"
#include "fluxcard/flux_codec.h"

// Native: two A1 bytes with a missing clock. MS-DOS: three. Cell counts ended by 0xFF.
extern const uint8_t gTavroSync[10];
extern const uint8_t gMSDOSSync[15];

int tavro_decode(cwDevUnit* unit, int attempt);
void tavro_encode(cwDevUnit* unit);
int tavro_find_sync(cwDevUnit* unit);
int DecodeOddEvenMFMData(cwDevUnit* unit, int n, uint8_t* out);
void EncodeOddEvenMFMData(cwDevUnit* unit, const uint8_t* block, int n, const uint8_t values[3], int half);
void tavro_encode_sector(cwDevUnit* unit, int trackNumber, int sector, int sectorsPerTrack,
                         const uint8_t* data, const uint8_t values[3]);
uint32_t tavro_checksum(const uint8_t* block, int n);

struct dos_header {
    uint8_t track, side, sector, size;
};
static_assert(sizeof(dos_header) == 4);

void codec_msdos_init();
int msdos_decode(cwDevUnit* unit, int attempt);
void msdos_encode(cwDevUnit* unit);
void msdos_encode_sector(cwDevUnit* unit, int cylinder, int sector, int side, const uint8_t* data,
                         const uint8_t values[3]);
uint16_t dos_hdr_crc(const dos_header* h);
uint16_t dos_data_crc(const uint8_t* data);

// Thresholds and writer the MS-DOS encoder picks for the unit's drive and cylinder.
const Thresholds& msdos_encode_thresholds(cwDevUnit* unit);
cw_putfunc msdos_encode_writer(cwDevUnit* unit);
// Writer the native encoder picks.
cw_putfunc tavro_encode_writer(cwDevUnit* unit);
