#ifndef PIXELENGINE_SPAN_KERNEL_H
#define PIXELENGINE_SPAN_KERNEL_H
// The span kernel of the masked pattern spans, for every pixel size: one row painted where
// the mask plane has set bits, with the pattern word's bit at the same bit position.
#include "pixel_ops.h"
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
    const ULONG flip = Size == 3 ? 0xFFFFFF : third;
    auto paint = [&](UBYTE *p, bool patternBit) {
        if constexpr (complement) {
            ops::Store<Size>(p, ops::Load<Size>(p) ^ flip);
        } else {
            const ULONG v = patternBit ? fg : bg;
            if constexpr (Keep) ops::Store<Size>(p, v | (ops::Load<Size>(p) & third));
            else ops::Store<Size>(p, v);
        }
    };
    ULONG left = width & 0xFFFF;
    unsigned first = firstBit & 15, n = std::min<ULONG>(first + 1, left);
    for (; left; maskRow += 2, row += n * Size, left -= n, first = 15, n = std::min<ULONG>(16, left)) {
        const UWORD span = UWORD(((2u << first) - 1) & ~((1u << (first + 1 - n)) - 1));
        UWORD select = UWORD(mem::LoadBE16(maskRow));
        if (!twoColour) select &= pattern;
        select &= span;
        if (select == 0) continue;
        if (select == span) {
            for (unsigned i = 0; i < n; i++) paint(row + i * Size, (pattern >> (first - i)) & 1);
            continue;
        }
        for (unsigned i = 0; i < n; i++)
            if ((select >> (first - i)) & 1) paint(row + i * Size, (pattern >> (first - i)) & 1);
    }
}

} // namespace pixelengine

#endif
