// CRC-32 of a buffer as zlib computes it (reflected polynomial 0xEDB88320, all ones in and
// out); 0 for no buffer.
#include "utility_helpers.h"
#include <zlib.h>

ULONG KELP_CRC32(const void *buffer, ULONG length) {
    if (!buffer || length == 0) return 0;
    return ULONG(crc32(0, static_cast<const Bytef *>(buffer), length));
}
