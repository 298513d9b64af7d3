// The pattern fill family: one row kernel per pixel size, plane-mask kind and draw mode,
// chosen once per rectangle.
#include <pixelengine/patterns.h>
#include <pixelengine/families.h>
#include "pixel_ops.h"
#include <cstring>
#include <utility>

namespace pixelengine {

namespace {

// Modes 2 and 6 are one kernel where the complement does not depend on a pen.
template <unsigned Size, unsigned Mode> constexpr unsigned Effective() {
    return (Size == 1 || Size == 3) && Mode == 6 ? 2 : Mode;
}

template <unsigned Size, bool Masked> ULONG ComplementValue(unsigned mode, ULONG fg, ULONG bg, ULONG maskValue) {
    if constexpr (Size == 1) return Masked ? maskValue & 0xFF : 0xFF;
    else if constexpr (Size == 3) return 0xFFFFFF;
    else if constexpr (Size == 2) return (mode == 6 ? bg : fg) & 0xFFFF;
    else return mode == 6 ? bg : fg;
}

template <unsigned Size, unsigned Mode, bool Masked>
void PatternRow(UBYTE *row, UWORD bits, ULONG width, ULONG fg, ULONG bg, ULONG maskValue) {
    constexpr unsigned m = Effective<Size, Mode>();
    constexpr bool complement = m == 2 || m == 3 || m == 6 || m == 7;
    const ULONG x = ComplementValue<Size, Masked>(m, fg, bg, maskValue);
    if constexpr (m == 3 || m == 7) {
        // The whole row by words from its start: the XOR value repeats every word.
        const ULONG flip = Size == 1 ? x * 0x01010101 : Size == 2 ? x * 0x10001 : Size == 3 ? 0xFFFFFFFF : x;
        ULONG bytes = width * Size;
        for (; bytes >= 4; bytes -= 4, row += 4) mem::StoreBE32(row, mem::LoadBE32(row) ^ flip);
        for (unsigned k = 0; k < bytes; k++) row[k] ^= UBYTE(flip >> (24 - 8 * k));
        return;
    }
    const ULONG setPen = m >= 4 ? bg : fg, clearPen = m >= 4 ? fg : bg;
    // Kept as word stores: the compiler would turn a loop of plain copies into a library
    // call, which costs more than the 16 pixels.
    auto opaque = [](ULONG w) {
        __asm__("" : "+r"(w));
        return w;
    };
    if constexpr ((m == 1 || m == 5) && !Masked) {
        // Every pixel is painted: the row is the 16 pixels' bytes (4 * Size words) over and over.
        UBYTE pixels[16 * Size];
        for (int i = 0; i < 16; i++) ops::Store<Size>(pixels + i * Size, (bits >> (15 - i)) & 1 ? setPen : clearPen);
        ULONG words[4 * Size];
        memcpy(words, pixels, sizeof words);
        ULONG left = width;
        for (; left >= 16; left -= 16, row += 16 * Size)
            for (unsigned k = 0; k < 4 * Size; k++) mem::Store32(row + 4 * k, opaque(words[k]));
        memcpy(row, pixels, left * Size);
        return;
    }
    // The other kernels: pixels become (old AND keep) OR put, or old XOR put when
    // complementing, with keep and put laid out once for 16 pixels and applied by words.
    UBYTE keep[16 * Size], put[16 * Size];
    for (int i = 0; i < 16; i++) {
        const bool set = (bits >> (15 - i)) & 1;
        ULONG k = 0xFFFFFFFF, p = 0;
        if constexpr (complement) {
            if (set) p = x;
        } else if constexpr (m == 1 || m == 5) {
            k = maskValue, p = set ? setPen : clearPen;
        } else if (set) {
            k = Masked ? maskValue : 0, p = setPen;
        }
        ops::Store<Size>(keep + i * Size, k);
        ops::Store<Size>(put + i * Size, p);
    }
    ULONG keepWords[4 * Size], putWords[4 * Size];
    memcpy(keepWords, keep, sizeof keepWords);
    memcpy(putWords, put, sizeof putWords);
    auto apply = [](ULONG old, ULONG k, ULONG p) { return complement ? old ^ p : (old & k) | p; };
    ULONG left = width;
    for (; left >= 16; left -= 16, row += 16 * Size)
        for (unsigned w = 0; w < 4 * Size; w++)
            mem::Store32(row + 4 * w, apply(mem::Load32(row + 4 * w), keepWords[w], opaque(putWords[w])));
    for (ULONG i = 0; i < left * Size; i++) row[i] = UBYTE(apply(row[i], keep[i], put[i]));
}

template <unsigned Size, bool Masked, size_t... M> constexpr void Group(PatternKernel *at, std::index_sequence<M...>) {
    ((at[M] = PatternRow<Size, M, Masked>), ...);
}

struct Kernels {
    PatternKernel k[40];
};
constexpr Kernels MakeKernels() {
    Kernels t{};
    Group<1, true>(t.k, std::make_index_sequence<8>{});
    Group<1, false>(t.k + 8, std::make_index_sequence<8>{});
    Group<2, false>(t.k + 16, std::make_index_sequence<8>{});
    Group<3, false>(t.k + 24, std::make_index_sequence<8>{});
    Group<4, false>(t.k + 32, std::make_index_sequence<8>{});
    return t;
}
constexpr Kernels kKernels = MakeKernels();

// The shared member: pattern rows by the row counter, rotated, one kernel call per row.
void Fill(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height, ULONG bytes,
          PatternKernel kernel, ULONG fg, ULONG bg, ULONG maskValue) {
    if (!DrawableRect(width, height)) return;
    const UWORD *rows = reinterpret_cast<const UWORD *>(uintptr_t(p->Pattern));
    const unsigned n = p->Height % 64;
    const ULONG rowMask = ((n >= 32 ? 0 : 1u << n) - 1) & 0xFFFF;
    const unsigned shift = p->XShift & 15;
    UBYTE *row = PixelAddress(s, x, y, bytes);
    UWORD r = p->FirstRow;
    for (LONG i = 0; i < height; i++, r++, row += s->BytesPerRow) {
        ULONG bits = mem::LoadBE16(rows + (r & rowMask));
        if (shift) bits = ((bits << shift) | (bits >> (16 - shift))) & 0xFFFF;
        kernel(row, UWORD(bits), UWORD(width), fg, bg, maskValue);
    }
}

} // namespace

const PatternKernel PatternKernelTable[40] = {
#define K(i) kKernels.k[i]
    K(0),  K(1),  K(2),  K(3),  K(4),  K(5),  K(6),  K(7),  K(8),  K(9),  K(10), K(11), K(12), K(13),
    K(14), K(15), K(16), K(17), K(18), K(19), K(20), K(21), K(22), K(23), K(24), K(25), K(26), K(27),
    K(28), K(29), K(30), K(31), K(32), K(33), K(34), K(35), K(36), K(37), K(38), K(39),
#undef K
};

ULONG DrawSurfacePattern8(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                          ULONG planeMask, ULONG) {
    const unsigned mode = p->DrawMode & 7;
    const ULONG maskValue = (mode & 2) ? planeMask : ~planeMask & 0xFF;
    const PatternKernel k = PatternKernelTable[(planeMask == 255 ? 8 : 0) + mode];
    Fill(s, p, x, y, width, height, 1, k, p->Foreground & 0xFF, p->Background & 0xFF, maskValue);
    return 0;
}

ULONG DrawSurfacePattern16(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                           ULONG, ULONG) {
    Fill(s, p, x, y, width, height, 2, PatternKernelTable[16 + (p->DrawMode & 7)], p->Foreground & 0xFFFF,
         p->Background & 0xFFFF, 0);
    return 0;
}

ULONG DrawSurfacePattern24(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                           ULONG, ULONG) {
    Fill(s, p, x, y, width, height, 3, PatternKernelTable[24 + (p->DrawMode & 7)], ops::Swap24(p->Foreground),
         ops::Swap24(p->Background), 0);
    return 0;
}

ULONG DrawSurfacePattern32(const SurfaceInfo *s, const PatternRecord *p, LONG x, LONG y, LONG width, LONG height,
                           ULONG, ULONG) {
    Fill(s, p, x, y, width, height, 4, PatternKernelTable[32 + (p->DrawMode & 7)], p->Foreground, p->Background, 0);
    return 0;
}

} // namespace pixelengine
