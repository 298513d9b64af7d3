#ifndef PIXELENGINE_TESTS_PIXEL_VALUES_H
#define PIXELENGINE_TESTS_PIXEL_VALUES_H
// Pixel values as the engine's readers and pixel functions hold them: 16-bit values in
// memory order, 24-bit values with the first byte in bits 23-16, 32-bit words in memory order.
#include <exec/types.h>

namespace pixelengine::testing {

inline ULONG LoadValue(const UBYTE *p, ULONG bytes) {
    ULONG v = 0;
    for (ULONG i = 0; i < bytes; i++) v = v << 8 | p[i];
    return v;
}
inline void StoreValue(UBYTE *p, ULONG bytes, ULONG v) {
    for (ULONG i = 0; i < bytes; i++) p[i] = UBYTE(v >> (8 * (bytes - 1 - i)));
}

} // namespace pixelengine::testing

#endif
