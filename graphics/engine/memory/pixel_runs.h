#ifndef PIXELENGINE_PIXEL_RUNS_H
#define PIXELENGINE_PIXEL_RUNS_H
// Runs of pixels within a row that the template and span kernels share: a complement of n
// pixels by whole words where the row allows it, and the pixel masks of words of 1- and
// 2-byte pixels by their one-bit image bits.
#include "pixel_ops.h"
#include <array>

namespace pixelengine::runs {

// n pixels of Size bytes XORed with x (its low 8 or 16 bits for 1- and 2-byte pixels, bits
// 0-23 for 3-byte ones): byte or half steps up to a word boundary, then whole words (four
// 3-byte pixels as three words), then the rest.
template <unsigned Size> inline void Complement(UBYTE *p, ULONG n, ULONG x) {
    if constexpr (Size == 4) {
        for (; n; n--, p += 4) mem::StoreBE32(p, mem::LoadBE32(p) ^ x);
    } else if constexpr (Size == 3) {
        for (; n && (uintptr_t(p) & 3); n--, p += 3) mem::Store24(p, mem::Load24(p) ^ 0xFFFFFF);
        for (; n >= 4; n -= 4, p += 12)
            for (unsigned k = 0; k < 12; k += 4) mem::Store32(p + k, ~mem::Load32(p + k));
        for (; n; n--, p += 3) mem::Store24(p, mem::Load24(p) ^ 0xFFFFFF);
    } else {
        const ULONG word = Size == 1 ? mem::ByteWord(x) : (x & 0xFFFF) * 0x10001u;
        for (; n && (uintptr_t(p) & 3); n--, p += Size) ops::Store<Size>(p, ops::Load<Size>(p) ^ x);
        for (; n >= 4 / Size; n -= 4 / Size, p += 4) mem::StoreBE32(p, mem::LoadBE32(p) ^ word);
        for (; n; n--, p += Size) ops::Store<Size>(p, ops::Load<Size>(p) ^ x);
    }
}

// Whole-pixel masks of a word of 1- or 2-byte pixels by their template bits (first pixel in
// the top bit).
template <unsigned Size> constexpr auto MakePixelMasks() {
    std::array<ULONG, Size == 1 ? 16 : 4> t{};
    constexpr unsigned per = 4 / Size;
    for (unsigned g = 0; g < t.size(); g++)
        for (unsigned k = 0; k < per; k++)
            if ((g >> (per - 1 - k)) & 1) t[g] |= (Size == 1 ? 0xFFu : 0xFFFFu) << (8 * Size * (per - 1 - k));
    return t;
}
template <unsigned Size> constexpr auto kPixelMasks = MakePixelMasks<Size>();

} // namespace pixelengine::runs

#endif
