// CRC-16 (polynomial 0x1021, MSB first) in the two table forms the codecs use.
#include "fluxcard/crc.h"

#include <array>

uint16_t gCRCTable[256];
bool gCRCTableBuilt = false;

namespace {

constexpr uint16_t crc_of_byte(unsigned i) {
    uint16_t crc = static_cast<uint16_t>(i << 8);
    for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    return crc;
}

constexpr std::array<uint8_t, 256> crc_table_bytes(bool high) {
    std::array<uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = crc_of_byte(i);
        t[i] = static_cast<uint8_t>(high ? c >> 8 : c & 0xFF);
    }
    return t;
}

constexpr std::array<uint8_t, 256> kHigh = crc_table_bytes(true);
constexpr std::array<uint8_t, 256> kLow = crc_table_bytes(false);

void build_crc_table() {
    for (unsigned i = 0; i < 256; ++i) gCRCTable[i] = crc_of_byte(i);
    gCRCTableBuilt = true;
}

} // namespace

// The byte tables are constant; spelled out through constexpr so they cannot drift from
// the polynomial.
const uint8_t gCRC765High[256] = {
#define ROW(i) kHigh[i], kHigh[i + 1], kHigh[i + 2], kHigh[i + 3], kHigh[i + 4], kHigh[i + 5], kHigh[i + 6], kHigh[i + 7]
    ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56), ROW(64), ROW(72), ROW(80),
    ROW(88), ROW(96), ROW(104), ROW(112), ROW(120), ROW(128), ROW(136), ROW(144), ROW(152), ROW(160),
    ROW(168), ROW(176), ROW(184), ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240),
    ROW(248)
#undef ROW
};
const uint8_t gCRC765Low[256] = {
#define ROW(i) kLow[i], kLow[i + 1], kLow[i + 2], kLow[i + 3], kLow[i + 4], kLow[i + 5], kLow[i + 6], kLow[i + 7]
    ROW(0), ROW(8), ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56), ROW(64), ROW(72), ROW(80),
    ROW(88), ROW(96), ROW(104), ROW(112), ROW(120), ROW(128), ROW(136), ROW(144), ROW(152), ROW(160),
    ROW(168), ROW(176), ROW(184), ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240),
    ROW(248)
#undef ROW
};

uint16_t crc32_buf(const uint8_t* data, unsigned len) {
    if (!gCRCTableBuilt) build_crc_table();
    uint16_t crc = 0xFFFF;
    for (unsigned i = 0; i < len; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ gCRCTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

uint16_t CRC765(const void* data, int crcHigh, int crcLow, int last) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint8_t high = static_cast<uint8_t>(crcHigh);
    uint8_t low = static_cast<uint8_t>(crcLow);
    for (int i = 0; i <= last; ++i) {
        uint8_t idx = p[i] ^ high;
        high = gCRC765High[idx] ^ low;
        low = gCRC765Low[idx];
    }
    return static_cast<uint16_t>((low << 8) | high);
}

int CheckCRC(const uint8_t* /*stored*/, const uint8_t* data, int len) {
    if (len < 0) return 0;
    return crc32_buf(data, static_cast<unsigned>(len)) == 0 ? 1 : 0;
}

int CheckChecksum(const uint8_t* stored, const uint8_t* data, int len) {
    uint8_t x = 0;
    for (int i = 0; i < len; ++i) x ^= data[i];
    return x == *stored ? 1 : 0;
}

void SwitchEndian(uint16_t* p) { *p = static_cast<uint16_t>((*p >> 8) | (*p << 8)); }
