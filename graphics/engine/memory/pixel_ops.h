#ifndef PIXELENGINE_PIXEL_OPS_H
#define PIXELENGINE_PIXEL_OPS_H
// One pixel of 1-4 bytes as the pattern, line and ellipse kernels store it: 3-byte values
// hold their first byte in bits 23-16.
#include "memory_access.h"

namespace pixelengine::ops {

template <unsigned Size> inline ULONG Load(const UBYTE *p) {
    if constexpr (Size == 1) return *p;
    else if constexpr (Size == 2) return mem::LoadBE16(p);
    else if constexpr (Size == 3) return mem::Load24(p);
    else return mem::LoadBE32(p);
}
template <unsigned Size> inline void Store(UBYTE *p, ULONG v) {
    if constexpr (Size == 1) *p = UBYTE(v);
    else if constexpr (Size == 2) mem::StoreBE16(p, v);
    else if constexpr (Size == 3) mem::Store24(p, v);
    else mem::StoreBE32(p, v);
}
// Bits 0-7 and 16-23 exchanged: the 3-byte kernels store bits 16-23 first, so a pen's
// bits 0-7 reach the pixel's first byte.
constexpr ULONG Swap24(ULONG pen) { return (pen & 0xFF00) | (pen & 0xFF) << 16 | ((pen >> 16) & 0xFF); }

} // namespace pixelengine::ops

#endif
