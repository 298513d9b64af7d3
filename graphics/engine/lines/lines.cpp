// The line family: one Bresenham kernel per pixel size, pattern class, draw mode, first-dot
// bit and (8-bit) plane-mask kind, so that no stepping loop tests a mode.
#include <pixelengine/lines.h>
#include "line_stepping.h"
#include "../memory/pixel_ops.h"
#include "line_runs.h"
#include "../memory/pixel_runs.h"
#include <algorithm>
#include <utility>

namespace pixelengine {

namespace {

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
    } else {
        // 3- and 4-byte pixels from a word boundary (3-byte ones reach one within four
        // pixels): the 16 pixels from pixel j on are made once as words of pens and of
        // drawn-pixel masks, then every 16 pixels stored as those words.
        if constexpr (Size == 3)
            for (; n && (uintptr_t(q) & 3); n--, q += 3, j++) one(q, j);
        constexpr unsigned words = 4 * Size;
        UBYTE pixels[4 * words], marks[4 * words];
        // Two-colour rows need only the pens, plain ones only the masks.
        for (unsigned i = 0; i < 16; i++) {
            const bool set = (pattern >> (15 - ((j + i) & 15))) & 1;
            if constexpr (TwoColour) ops::Store<Size>(pixels + i * Size, set ? fg : bg);
            else ops::Store<Size>(marks + i * Size, 0 - ULONG(set));
        }
        if constexpr (TwoColour) {
            ULONG put[words];
            for (unsigned k = 0; k < words; k++) put[k] = mem::LoadBE32(pixels + 4 * k);
            for (; n >= 16; n -= 16, q += 16 * Size) {
#pragma GCC unroll 16
                for (unsigned k = 0; k < words; k++) mem::StoreBE32(q + 4 * k, put[k]);
            }
        } else {
            // Plain rows merge the pen's words (one for 4-byte pixels, three in turn for
            // 3-byte ones) under the drawn-pixel masks: masks and pen words then stay in
            // registers, where masked pens and keep masks for every word would not.
            constexpr unsigned phases = Size == 3 ? 3 : 1;
            ULONG mask[words], pen[phases];
            for (unsigned k = 0; k < words; k++) mask[k] = mem::LoadBE32(marks + 4 * k);
            UBYTE pens[16];
            for (unsigned i = 0; i < 4; i++) ops::Store<Size>(pens + i * Size, fg);
            for (unsigned k = 0; k < phases; k++) pen[k] = mem::LoadBE32(pens + 4 * k);
            for (; n >= 16; n -= 16, q += 16 * Size) {
#pragma GCC unroll 16
                for (unsigned k = 0; k < words; k++) {
                    const ULONG old = mem::LoadBE32(q + 4 * k);
                    mem::StoreBE32(q + 4 * k, old ^ ((old ^ pen[k % phases]) & mask[k]));
                }
            }
        }
    }
    for (; n; n--, q += Size, j++) one(q, j);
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
    // x-major.
    if constexpr (!Masked && !complement && (Group == 1 || (Group == 0 && twoColour))) {
        if (l->XMajor)
            return line_runs::SolidRuns<Size>(p, l, Group == 1 ? fg : bg, major * unit, minor * unit);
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
    const LONG column = (bytes == 3 ? 3 : 1) * (l->DeltaX < 0 ? -1 : 1);
    const LONG row = l->DeltaY < 0 ? -rowUnits : rowUnits;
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
