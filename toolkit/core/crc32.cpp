// CRC-32 as zlib computes it: reflected polynomial 0xEDB88320, all ones in and out.
#include "utility_helpers.h"
#include <array>

namespace {

constexpr std::array<ULONG, 256> MakeTable() {
    std::array<ULONG, 256> table{};
    for (ULONG n = 0; n < 256; n++) {
        ULONG c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<ULONG, 256> kTable = MakeTable();

} // namespace

ULONG KELP_CRC32(const void *buffer, ULONG length) {
    if (!buffer || length == 0) return 0;
    const auto *p = static_cast<const UBYTE *>(buffer);
    ULONG crc = 0xffffffffu;
    for (ULONG i = 0; i < length; i++) crc = kTable[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}
