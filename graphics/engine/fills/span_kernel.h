#ifndef PIXELENGINE_SPAN_KERNEL_H
#define PIXELENGINE_SPAN_KERNEL_H
// The span kernel of the masked pattern spans, for every pixel size: one row painted where
// the mask plane has set bits, with the pattern word's bit at the same bit position.
#include "../memory/pixel_runs.h"
#include <algorithm>

namespace pixelengine {

// Column = draw mode AND 3. Keep: 8-bit pens are ORed into the bits kept by `third`;
// otherwise stored whole. Complementing columns XOR with `third` (3-byte pixels: all 24
// bits). The first chunk covers bits firstBit..0 of the first mask word, every later one a
// whole word from bit 15, the pattern restarting at bit 15 with it.
template <unsigned Size, unsigned Column, bool Keep>
void SpanRow(UBYTE *row, const UBYTE *maskRow, UWORD pattern, ULONG firstBit, ULONG width, ULONG fg, ULONG bg,
             ULONG third) {
    constexpr bool complement = Column & 2, twoColour = Column & 1;
    auto paint = [&](UBYTE *p, bool patternBit) {
        if constexpr (complement) {
            ops::Store<Size>(p, ops::Load<Size>(p) ^ (Size == 3 ? 0xFFFFFF : third));
        } else {
            const ULONG v = patternBit ? fg : bg;
            if constexpr (Keep) ops::Store<Size>(p, v | (ops::Load<Size>(p) & third));
            else ops::Store<Size>(p, v);
        }
    };
    // A chunk of 16 pixels under a full mask word is the same in every such chunk of the
    // row: its image (and, plain, the masks of its pattern pixels) is made once and stored
    // as whole words.
    constexpr unsigned kWords = 4 * Size;
    constexpr bool kWhole = !complement && !Keep;
    [[maybe_unused]] ULONG image[kWords], drawn[kWords];
    if constexpr (kWhole) {
        UBYTE pixels[4 * kWords], marks[4 * kWords];
        for (unsigned i = 0; i < 16; i++) {
            const bool on = (pattern >> (15 - i)) & 1;
            ops::Store<Size>(pixels + i * Size, on ? fg : bg);
            ops::Store<Size>(marks + i * Size, twoColour || on ? 0xFFFFFFFF : 0);
        }
        for (unsigned k = 0; k < kWords; k++)
            image[k] = mem::LoadBE32(pixels + 4 * k), drawn[k] = mem::LoadBE32(marks + 4 * k);
    }
    // One chunk of n pixels from bit `first` of the mask word on.
    auto chunk = [&](UBYTE *row, UWORD select, unsigned first, unsigned n) {
        const UWORD span = UWORD(((2u << first) - 1) & ~((1u << (first + 1 - n)) - 1));
        if (!twoColour) select &= pattern;
        select &= span;
        if (select == 0) return;
        unsigned i = 0;
        if constexpr (Size <= 2) {
            // 1- and 2-byte pixels a word at a time, with whole-pixel masks of the selected
            // pixels and of the pattern bits.
            constexpr unsigned per = 4 / Size;
            constexpr ULONG lanes = Size == 1 ? 0x01010101u : 0x00010001u, pixel = Size == 1 ? 0xFF : 0xFFFF;
            const ULONG fgW = (fg & pixel) * lanes, bgW = (bg & pixel) * lanes, thirdW = (third & pixel) * lanes;
            for (; i + per <= n; i += per) {
                const unsigned shift = first + 1 - i - per;
                const ULONG m = runs::kPixelMasks<Size>[(select >> shift) & ((1u << per) - 1)];
                if (!m) continue;
                UBYTE *p = row + i * Size;
                const ULONG old = mem::LoadBE32(p);
                ULONG v;
                if constexpr (complement) {
                    v = old ^ (thirdW & m);
                } else {
                    const ULONG pm = runs::kPixelMasks<Size>[(pattern >> shift) & ((1u << per) - 1)];
                    ULONG put = twoColour ? (fgW & pm) | (bgW & ~pm) : fgW;
                    if constexpr (Keep) put |= old & thirdW;
                    v = (old & ~m) | (put & m);
                }
                mem::StoreBE32(p, v);
            }
        }
        for (; i < n; i++)
            if ((select >> (first - i)) & 1) paint(row + i * Size, (pattern >> (first - i)) & 1);
    };
    // A first mask word the row starts within or does not fill, the whole words in a loop
    // of their own, then the last word's pixels.
    ULONG left = width & 0xFFFF;
    const unsigned first = firstBit & 15;
    if (left && (first != 15 || left < 16)) {
        const unsigned n = unsigned(std::min<ULONG>(first + 1, left));
        chunk(row, UWORD(mem::LoadBE16(maskRow)), first, n);
        maskRow += 2, row += n * Size, left -= n;
    }
    for (ULONG words = left / 16; words; words--, maskRow += 2, row += 16 * Size) {
        const UWORD select = UWORD(mem::LoadBE16(maskRow));
        if constexpr (kWhole) {
            if (select == 0xFFFF) {
#pragma GCC unroll 16
                for (unsigned k = 0; k < kWords; k++) {
                    if constexpr (twoColour) mem::StoreBE32(row + 4 * k, image[k]);
                    else mem::StoreBE32(row + 4 * k, (mem::LoadBE32(row + 4 * k) & ~drawn[k]) | (image[k] & drawn[k]));
                }
                continue;
            }
        }
        chunk(row, select, 15, 16);
    }
    if (left % 16) chunk(row, UWORD(mem::LoadBE16(maskRow)), 15, unsigned(left % 16));
}

} // namespace pixelengine

#endif
