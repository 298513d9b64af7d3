// The line family: one Bresenham kernel per pixel size, pattern class, draw mode, first-dot
// bit and (8-bit) plane-mask kind, so that no stepping loop tests a mode.
#include <pixelengine/lines.h>
#include "line_stepping.h"
#include "pixel_ops.h"
#include "pixel_runs.h"
#include <algorithm>
#include <utility>

namespace pixelengine {

namespace {

// n pixels of one pen from q upwards: 1- and 2-byte pixels as whole words of the pen
// between the pixels up to and after the word boundaries, 3-byte ones as runs of three
// words (four pixels) from the first word boundary, 4-byte ones one by one.
template <unsigned Size> inline void StoreRun(UBYTE *q, LONG n, ULONG pen) {
    if constexpr (Size == 1 || Size == 2) {
        const ULONG word = Size == 1 ? (pen & 0xFF) * 0x01010101u : (pen & 0xFFFF) * 0x10001u;
        for (; n && (uintptr_t(q) & 3); n--, q += Size) ops::Store<Size>(q, word);
        for (; n >= LONG(4 / Size); n -= 4 / Size, q += 4) mem::StoreBE32(q, word);
        for (; n; n--, q += Size) ops::Store<Size>(q, word);
    } else if constexpr (Size == 3) {
        // A pixel starts on a word boundary within four pixels; from there the bytes
        // repeat every three words.
        const ULONG v = pen & 0xFFFFFF;
        const ULONG w0 = v << 8 | v >> 16, w1 = v << 16 | v >> 8, w2 = v << 24 | v;
        for (; n && (uintptr_t(q) & 3); n--, q += 3) mem::Store24(q, v);
        for (; n >= 4; n -= 4, q += 12) {
            mem::StoreBE32(q, w0);
            mem::StoreBE32(q + 4, w1);
            mem::StoreBE32(q + 8, w2);
        }
        for (; n; n--, q += 3) mem::Store24(q, v);
    } else {
        for (; n; n--, q += Size) ops::Store<Size>(q, pen);
    }
}

// n pixels of a rightward horizontal line through the pattern (pixel j takes bit
// 15 - j % 16): 1- and 2-byte pixels a word at a time through whole-pixel masks of the
// pattern bits, two-colour 3-byte ones four pixels to three words, the others by the
// pattern's runs of equal bits.
template <unsigned Size, bool TwoColour> void PatternRun(UBYTE *q, LONG n, UWORD pattern, ULONG fg, ULONG bg) {
    unsigned j = 0;
    auto one = [&](UBYTE *at, unsigned k) {
        const bool set = (pattern >> (15 - (k & 15))) & 1;
        if (TwoColour) ops::Store<Size>(at, set ? fg : bg);
        else if (set) ops::Store<Size>(at, fg);
    };
    if constexpr (Size <= 2) {
        constexpr LONG per = 4 / Size;
        constexpr ULONG lanes = Size == 1 ? 0x01010101u : 0x00010001u, pixel = Size == 1 ? 0xFF : 0xFFFF;
        const ULONG fgW = (fg & pixel) * lanes, bgW = (bg & pixel) * lanes;
        const ULONG twice = ULONG(pattern) << 16 | pattern;
        for (; n && (uintptr_t(q) & 3); n--, q += Size, j++) one(q, j);
        // From the word boundary on, every 16 pixels have the same words (two-colour) or
        // the same masks (plain): worked out once, then stored without a branch.
        constexpr unsigned words = 16 / per;
        ULONG mask[words], put[words];
        for (unsigned k = 0; k < words; k++) {
            mask[k] = runs::kPixelMasks<Size>[(twice << ((j + per * k) & 15)) >> (32 - per)];
            put[k] = (fgW & mask[k]) | (bgW & ~mask[k]);
        }
        for (; n >= 16; n -= 16, q += 16 * Size) {
#pragma GCC unroll 8
            for (unsigned k = 0; k < words; k++) {
                if constexpr (TwoColour) mem::StoreBE32(q + 4 * k, put[k]);
                else mem::StoreBE32(q + 4 * k, (mem::LoadBE32(q + 4 * k) & ~mask[k]) | (put[k] & mask[k]));
            }
        }
        for (unsigned k = 0; n >= per; n -= per, q += 4, j += per, k++) {
            const ULONG m = mask[k];
            if constexpr (TwoColour) mem::StoreBE32(q, put[k]);
            else mem::StoreBE32(q, (mem::LoadBE32(q) & ~m) | (fgW & m));
        }
    } else if constexpr (Size == 3 && TwoColour) {
        auto pen = [&](unsigned k) { return ((pattern >> (15 - (k & 15))) & 1) ? fg & 0xFFFFFF : bg & 0xFFFFFF; };
        for (; n && (uintptr_t(q) & 3); n--, q += 3, j++) one(q, j);
        for (; n >= 4; n -= 4, q += 12, j += 4) {
            const ULONG a = pen(j), b = pen(j + 1), c = pen(j + 2), d = pen(j + 3);
            mem::StoreBE32(q, a << 8 | b >> 16);
            mem::StoreBE32(q + 4, b << 16 | c >> 8);
            mem::StoreBE32(q + 8, c << 24 | d);
        }
    } else {
        // The pattern's runs of equal bits, each a run of one pen (or of none).
        for (; n; j &= 15) {
            const LONG chunk = std::min<LONG>(n, 16 - j);
            ULONG ahead = ULONG(pattern) << (16 + j); // pixel j's bit on top
            for (LONG k = 0; k < chunk;) {
                const bool set = ahead >> 31;
                const ULONG same = set ? ~ahead : ahead;
                const LONG len = std::min<LONG>(same ? __builtin_clz(same) : 32, chunk - k);
                if (TwoColour || set) StoreRun<Size>(q + k * LONG(Size), len, set ? fg : bg);
                ahead <<= len, k += len;
            }
            q += chunk * LONG(Size), j += unsigned(chunk), n -= chunk;
        }
    }
    for (; n; n--, q += Size, j++) one(q, j);
}

// The pixels of the stepping rule, stored as runs along the row; runs leftwards are stored
// from their lowest address. major and minor are steps in bytes.
template <unsigned Size> void SolidRuns(UBYTE *p, const LineRecord *l, ULONG pen, LONG major, LONG minor) {
    const LONG pixels = l->Count < 0 ? 1 : LONG(l->Count) + 1;
    const WORD a = l->MinorDelta, b = l->MajorDelta;
    WORD e = l->Error;
    for (LONG j = 0; j < pixels;) {
        LONG run = 0;
        bool minorStep = false;
        if (a == 0 && e < 0) run = pixels - j, j = pixels; // the error never changes: one run
        while (j < pixels && !minorStep) {
            run++, j++;
            minorStep = e >= 0;
            e = minorStep ? WORD(e + 2 * (a - b)) : WORD(e + 2 * a);
        }
        StoreRun<Size>(major > 0 ? p : p - LONG(Size) * (run - 1), run, pen);
        p += major * run;
        if (minorStep) p += minor;
    }
}

// K: bit 0 first dot drawn, bit 1 two-colour, bit 2 complement. Group: 0 pattern 0, 1
// pattern 0xFFFF, 2 any other.
template <unsigned Size, unsigned Group, unsigned K, bool Masked>
void LineRow(UBYTE *p, UWORD pattern, const LineRecord *l, ULONG fg, ULONG bg, ULONG maskValue, LONG major,
             LONG minor) {
    constexpr LONG unit = Size == 3 ? 1 : Size;
    constexpr bool complement = K & 4, twoColour = K & 2, firstDot = K & 1;
    if constexpr (Group == 0 && !twoColour) return; // nothing is drawn
    [[maybe_unused]] const ULONG x = Size == 1 ? maskValue & 0xFF : Size == 2 ? fg & 0xFFFF : Size == 3 ? 0xFFFFFF : fg;
    auto paint = [&](UBYTE *at, ULONG pen) {
        if constexpr (Masked) *at = UBYTE(pen | (*at & maskValue));
        else ops::Store<Size>(at, pen);
    };
    // Lines that paint every pixel with one pen (all of it) go by horizontal runs when
    // x-major: 16-bit ones always, the other sizes when the line is one run (a horizontal
    // line), as their short runs of sloped lines measured slower than the stepping loop.
    if constexpr (!Masked && !complement && (Group == 1 || (Group == 0 && twoColour))) {
        if (l->XMajor && (Size == 2 || l->MinorDelta == 0))
            return SolidRuns<Size>(p, l, Group == 1 ? fg : bg, major * unit, minor * unit);
    }
    // Rightward horizontal patterned lines in a plain or two-colour mode: one pass along
    // the row.
    if constexpr (!Masked && !complement && Group == 2) {
        if (l->XMajor && l->MinorDelta == 0 && l->Error < 0 && major > 0)
            return PatternRun<Size, twoColour>(p, l->Count < 0 ? 1 : LONG(l->Count) + 1, pattern, fg, bg);
    }
    StepLine(l, p, major * unit, minor * unit, [&](LONG j, bool) {
        const bool set = Group == 1 || (Group == 2 && ((pattern >> (15 - (j & 15))) & 1));
        if constexpr (complement) {
            if ((twoColour || set) && (firstDot || j > 0)) ops::Store<Size>(p, ops::Load<Size>(p) ^ x);
        } else if constexpr (twoColour) {
            paint(p, set ? fg : bg);
        } else {
            if (set) paint(p, fg);
        }
    });
}

template <unsigned Size, unsigned Group, bool Masked, size_t... K>
constexpr void Kernels(LineKernel *at, std::index_sequence<K...>) {
    ((at[K] = LineRow<Size, Group, K, Masked>), ...);
}
template <unsigned Size, size_t... G> constexpr void SizeKernels(LineKernel *at, std::index_sequence<G...>) {
    (Kernels<Size, G, false>(at + 8 * G, std::make_index_sequence<8>{}), ...);
}
template <size_t... G> constexpr void ClutKernels(LineKernel *at, std::index_sequence<G...>) {
    ((Kernels<1, G, true>(at + 16 * G, std::make_index_sequence<8>{}),
      Kernels<1, G, false>(at + 16 * G + 8, std::make_index_sequence<8>{})),
     ...);
}

unsigned KernelIndex(UBYTE drawMode) {
    return ((drawMode & DrawModeFirstDot) ? 1 : 0) | ((drawMode & DrawModeTwoColour) ? 2 : 0) |
           ((drawMode & DrawModeComplement) ? 4 : 0);
}

// The member's share: start address, steps in the kernel's units, the pattern.
struct LineStart {
    UBYTE *at;
    LONG major, minor;
    UWORD pattern;
};
LineStart Prepare(const SurfaceInfo *s, const LineRecord *l, ULONG bytes, LONG rowUnits) {
    LineStart st;
    st.at = reinterpret_cast<UBYTE *>(uintptr_t(s->Memory)) + LONG(l->Y) * LONG(UWORD(s->BytesPerRow)) +
            LONG(l->X) * LONG(bytes);
    const LONG column = (bytes == 3 ? 3 : 1) * (l->XDirection < 0 ? -1 : 1);
    const LONG row = l->YDirection < 0 ? -rowUnits : rowUnits;
    st.major = l->XMajor ? column : row;
    st.minor = l->XMajor ? row : column;
    st.pattern = LinePatternFor(l->LinePattern, l->PatternPosition, l->DrawMode & DrawModeInverse);
    return st;
}

} // namespace

void MakePlanarLineKernels(PlanarLineKernel (&table)[48]);

namespace {

LineKernels MakeTable() {
    LineKernels t{};
    MakePlanarLineKernels(t.planar);
    ClutKernels(t.clut8, std::make_index_sequence<3>{});
    SizeKernels<2>(t.direct16, std::make_index_sequence<3>{});
    SizeKernels<4>(t.direct32, std::make_index_sequence<3>{});
    SizeKernels<3>(t.direct24, std::make_index_sequence<3>{});
    return t;
}

} // namespace

const LineKernels LineKernelTable = MakeTable();

ULONG DrawSurfaceLine8(const SurfaceInfo *s, const LineRecord *l, ULONG planeMask, ULONG) {
    const LineStart st = Prepare(s, l, 1, s->BytesPerRow);
    const bool complement = l->DrawMode & DrawModeComplement;
    const ULONG fg = complement ? 0 : planeMask & l->Foreground & 0xFF;
    const ULONG bg = complement ? 0 : planeMask & l->Background & 0xFF;
    const ULONG maskValue = complement ? planeMask : ~planeMask & 0xFF;
    const unsigned index = 16 * PatternGroup(st.pattern) + (planeMask == 255 ? 8 : 0) + KernelIndex(l->DrawMode);
    LineKernelTable.clut8[index](st.at, st.pattern, l, fg, bg, maskValue, st.major, st.minor);
    return 0;
}

ULONG DrawSurfaceLine16(const SurfaceInfo *s, const LineRecord *l, ULONG planeMask, ULONG) {
    const LineStart st = Prepare(s, l, 2, s->BytesPerRow / 2);
    auto pen = [&](ULONG v) { return l->XMajor ? (v & 0xFFFF) * 0x10001 : v; };
    const unsigned index = 8 * PatternGroup(st.pattern) + KernelIndex(l->DrawMode);
    LineKernelTable.direct16[index](st.at, st.pattern, l, pen(l->Foreground), pen(l->Background), planeMask,
                                    st.major, st.minor);
    return 0;
}

ULONG DrawSurfaceLine24(const SurfaceInfo *s, const LineRecord *l, ULONG planeMask, ULONG) {
    const LineStart st = Prepare(s, l, 3, s->BytesPerRow);
    const unsigned index = 8 * PatternGroup(st.pattern) + KernelIndex(l->DrawMode);
    LineKernelTable.direct24[index](st.at, st.pattern, l, ops::Swap24(l->Foreground), ops::Swap24(l->Background),
                                    planeMask, st.major, st.minor);
    return 0;
}

ULONG DrawSurfaceLine32(const SurfaceInfo *s, const LineRecord *l, ULONG planeMask, ULONG) {
    const LineStart st = Prepare(s, l, 4, s->BytesPerRow / 4);
    const unsigned index = 8 * PatternGroup(st.pattern) + KernelIndex(l->DrawMode);
    LineKernelTable.direct32[index](st.at, st.pattern, l, l->Foreground, l->Background, planeMask, st.major,
                                    st.minor);
    return 0;
}

} // namespace pixelengine
