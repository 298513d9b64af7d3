// Lines into planar bitmaps: one kernel call per enabled plane, with that plane's pen bits.
#include <pixelengine/lines.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include "line_stepping.h"
#include <utility>

namespace pixelengine {

namespace {

// Index: bit 0 two-colour, bit 1 complement, bit 2 first dot left out, bit 3 one dot per
// row. Group: 0 pattern 0, 1 pattern 0xFFFF, 2 any other.
template <unsigned Group, unsigned Index>
void PlanarRow(UBYTE *plane, ULONG bit, UWORD pattern, const LineRecord *l, ULONG pens, LONG major, LONG minor) {
    constexpr unsigned mode = Index & 7;
    constexpr bool twoColour = mode & 1, complement = mode & 2, skipFirst = mode & 4;
    // One dot per row in complement mode with a solid pattern: only the row starts.
    constexpr bool rowStarts = (Index & 8) && Group == 1 && (mode == 2 || mode == 6);
    const bool fgBit = pens & 1, bgBit = pens & 0x100;
    auto invert = [plane](ULONG n) { plane[n >> 3] ^= UBYTE(0x80 >> (n & 7)); };
    auto write = [plane](ULONG n, bool on) {
        if (on) plane[n >> 3] |= UBYTE(0x80 >> (n & 7));
        else plane[n >> 3] &= UBYTE(~(0x80 >> (n & 7)));
    };
    StepLine(l, bit, major, minor, [&](LONG j, bool reachedByMinor) {
        if constexpr (rowStarts) {
            if ((j == 0 && !skipFirst) || reachedByMinor) invert(bit);
            return;
        }
        // The complement kernel without its first dot starts the pattern again at the second
        // pixel.
        const LONG k = complement && skipFirst && !twoColour ? j - 1 : j;
        const bool set = Group == 1 || (Group == 2 && ((pattern >> (15 - (k & 15))) & 1));
        if constexpr (complement) {
            if ((twoColour || set) && !(skipFirst && j == 0)) invert(bit);
        } else if constexpr (twoColour) {
            write(bit, set ? fgBit : bgBit);
        } else {
            if (set) write(bit, fgBit);
        }
    });
}

template <unsigned Group, size_t... I> void Group16(PlanarLineKernel *at, std::index_sequence<I...>) {
    ((at[I] = PlanarRow<Group, I>), ...);
}

} // namespace

void MakePlanarLineKernels(PlanarLineKernel (&table)[48]) {
    Group16<0>(table, std::make_index_sequence<16>{});
    Group16<1>(table + 16, std::make_index_sequence<16>{});
    Group16<2>(table + 32, std::make_index_sequence<16>{});
}

void DrawPlanarLine(const RastPort *rp, const LineRecord *l) {
    const BitMap *bm = rp->BitMap;
    const ULONG depth = bm->Depth;
    const ULONG enabled = ((1u << depth) - 1) & rp->Mask;
    if (!enabled) return;
    const LONG rowBits = LONG((ULONG(bm->BytesPerRow) * 8) & 0xFFF8);
    const ULONG start = ULONG(LONG(l->Y) * rowBits + l->X);
    const LONG column = l->DeltaX < 0 ? -1 : 1, row = l->DeltaY < 0 ? -rowBits : rowBits;
    const UBYTE mode = UBYTE(rp->DrawMode);
    const UWORD pattern = LinePatternFor(rp->LinePtrn, l->PatternPosition, mode & DrawModeInverse);
    unsigned index = (mode & 3) + ((rp->Flags & 1) ? 0 : 4);
    LONG major = row, minor = column;
    if (l->XMajor) {
        major = column, minor = row;
        if (rp->Flags & 2) index += 8;
    }
    ULONG pens = (mode & DrawModeComplement) ? 0 : ULONG(UBYTE(rp->BgPen)) << 8 | UBYTE(rp->FgPen);
    const PlanarLineKernel kernel = LineKernelTable.planar[16 * PatternGroup(pattern) + index];
    for (ULONG p = 0; p < depth && p < 8; p++, pens >>= 1)
        if (enabled & (1u << p)) kernel(bm->Planes[p], start, pattern, l, pens, major, minor);
}

} // namespace pixelengine
