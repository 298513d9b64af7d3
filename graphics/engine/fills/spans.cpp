// The masked pattern spans: a rastport's area pattern, pens and draw mode painted through a
// one-bit mask plane, one span kernel call per row.
#include <pixelengine/templates.h>
#include <pixelengine/colour.h>
#include <pixelengine/pen_table.h>
#include <graphics/rastport.h>
#include "span_kernel.h"
#include <utility>

namespace pixelengine {

namespace {

// Fills one entry per draw mode 0 to 7 from the mode's low two bits, so entries 4 to 7 repeat 0 to
// 3: mode 5 runs the same kernel as mode 1. Inversion needs no kernel of its own because Walk
// flips the pattern word before the call.
template <unsigned Size, size_t... C> constexpr void Area(SpanKernel *at, std::index_sequence<C...>) {
    ((at[C] = SpanRow<Size, C & 3, false>), ...);
}
struct AreaKernels {
    SpanKernel k24[8], k32[8];
};
constexpr AreaKernels MakeAreaKernels() {
    AreaKernels t{};
    Area<3>(t.k24, std::make_index_sequence<8>{});
    Area<4>(t.k32, std::make_index_sequence<8>{});
    return t;
}
constexpr AreaKernels kArea = MakeAreaKernels();

struct SpanValues {
    ULONG fg, bg, third;
};

// The walk every member shares: rows, their mask rows and their rotated pattern words.
void Walk(const RastPort *rp, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *a,
          LONG maskBytesPerRow, LONG destinationBytesPerRow, ULONG bytes, SpanKernel kernel, SpanValues v) {
    // Both corners are inclusive: X0 = 10 and X1 = 12 give width 3. The sums are done in LONG, and
    // the rectangle is tested before its width is cast to ULONG for the kernel.
    const LONG width = LONG(a->X1) + 1 - a->X0, rows = LONG(a->Y1) + 1 - a->Y0;
    if (!DrawableRect(width, rows)) return;
    UBYTE *row = destination + LONG(a->Y0) * destinationBytesPerRow + LONG(bytes) * a->X0;
    // A MaskX of 35 skips two whole mask words, 4 bytes, and starts at bit 12 of the third.
    const UBYTE *maskRow = maskPlane + LONG(a->MaskY) * maskBytesPerRow + 2 * (a->MaskX / 16);
    const ULONG firstBit = 15 - (a->MaskX & 15);
    const unsigned size = unsigned(rp->AreaPtSz) % 64;
    // AreaPtSz is the base-two logarithm of the pattern height: 3 gives row mask 7, 0 a single
    // row. A shift by 32 or more would be undefined, so those sizes use 0 - 1, all ones, cut to 16
    // bits.
    const ULONG rowMask = ((size >= 32 ? 0 : 1u << size) - 1) & 0xFFFF;
    // The kernel reads mask and pattern at the same bit position, so the pattern is rotated to the
    // mask's phase. PatternX 5 with MaskX 3 gives 2: pattern bit 10 moves left to bit 12, the
    // first mask bit. The result lies between -15 and 15, which keeps both shifts of each rotation
    // below 16.
    const int shift = (a->PatternX & 15) - (a->MaskX & 15);
    const bool inverse = rp->DrawMode & DrawModeInverse;
    UWORD r = UWORD(a->PatternRow);
    for (LONG k = 0; k < rows; k++, r++, row += destinationBytesPerRow, maskRow += maskBytesPerRow) {
        // Without an area pattern the rows are solid.
        ULONG bits = rp->AreaPtrn ? mem::LoadBE16(rp->AreaPtrn + (r & rowMask)) : 0xFFFF;
        if (shift > 0) bits = (bits << shift | bits >> (16 - shift)) & 0xFFFF;
        else if (shift < 0) bits = (bits >> -shift | bits << (16 + shift)) & 0xFFFF;
        // A row without an area pattern becomes 0 here, so kernels that draw only set pattern bits
        // paint nothing, while the two-colour one paints the background pen wherever the mask is
        // set.
        if (inverse) bits ^= 0xFFFF;
        kernel(row, maskRow, UWORD(bits), firstBit, ULONG(width), v.fg, v.bg, v.third);
    }
}

// The true-colour pens: a direct colour encoded for the bitmap when its flag is set, else
// the pen's table value; 0 without a bitmap or table. Complementing draws no pen.
SpanValues TrueColourValues(const RastPort *rp) {
    // Without a pen table a complementing mode inverts every bit of the pixel.
    SpanValues v{0, 0, 0xFFFFFFFF};
    const BitMap *bm = rp->BitMap;
    const ULONG *table = bm ? PenPixelTableOf(bm) : nullptr;
    if (table) v.third = table[kPenTableComplement];
    if (!bm || (rp->DrawMode & DrawModeComplement)) return v;
    const ULONG format = BitMapPixelFormat(bm);
    auto pen = [&](UWORD flag, ULONG colour, UBYTE number) -> ULONG {
        if (rp->Flags & flag) return format < kPixelFormats ? EncodeColor(colour, format) : 0;
        return table ? table[kPenTablePens + number] : 0;
    };
    v.fg = pen(RPF_FGRGB, rp->FgColor, UBYTE(rp->FgPen));
    v.bg = pen(RPF_BGRGB, rp->BgColor, UBYTE(rp->BgPen));
    return v;
}

} // namespace

const SpanKernel AreaKernelTable24[8] = {kArea.k24[0], kArea.k24[1], kArea.k24[2], kArea.k24[3],
                                         kArea.k24[4], kArea.k24[5], kArea.k24[6], kArea.k24[7]};
const SpanKernel AreaKernelTable32[8] = {kArea.k32[0], kArea.k32[1], kArea.k32[2], kArea.k32[3],
                                         kArea.k32[4], kArea.k32[5], kArea.k32[6], kArea.k32[7]};

void PatternSpans8(const RastPort *rp, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *a,
                   LONG maskBytesPerRow, LONG destinationBytesPerRow) {
    const unsigned depth = rp->BitMap ? rp->BitMap->Depth : 8;
    // Depth 5 gives 0x1F; a missing bitmap counts as depth 8.
    const ULONG planes = depth >= 16 ? 0xFFFF : (1u << depth) - 1;
    const ULONG w = planes & rp->Mask;
    const unsigned mode = rp->DrawMode & 7;
    const SpanKernel kernel = TemplateKernelTable.spans[w == planes ? 1 : 0][mode];
    SpanValues v;
    // Complementing XORs with the enabled planes alone. Otherwise pens are cut to those planes and
    // the third value holds the bits to keep: with w = 0x0F, pen 0x35 over pixel 0xA7 gives 0x05 |
    // 0xA0 = 0xA5.
    if (mode & DrawModeComplement) v = {0, 0, w & 0xFF};
    else v = {UBYTE(rp->FgPen) & w, UBYTE(rp->BgPen) & w, ~w & 0xFF};
    Walk(rp, maskPlane, destination, a, maskBytesPerRow, destinationBytesPerRow, 1, kernel, v);
}

void PatternSpans16(const RastPort *rp, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *a,
                    LONG maskBytesPerRow, LONG destinationBytesPerRow) {
    SpanValues v = TrueColourValues(rp);
    v = {v.fg & 0xFFFF, v.bg & 0xFFFF, v.third & 0xFFFF};
    Walk(rp, maskPlane, destination, a, maskBytesPerRow, destinationBytesPerRow, 2,
         TemplateKernelTable.spans[2][rp->DrawMode & 7], v);
}

void PatternSpans24(const RastPort *rp, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *a,
                    LONG maskBytesPerRow, LONG destinationBytesPerRow) {
    SpanValues v = TrueColourValues(rp);
    // The complement value is not swapped, since the 3-byte kernel ignores it and XORs with
    // 0xFFFFFF.
    v.fg = ops::Swap24(v.fg), v.bg = ops::Swap24(v.bg);
    Walk(rp, maskPlane, destination, a, maskBytesPerRow, destinationBytesPerRow, 3,
         AreaKernelTable24[rp->DrawMode & 7], v);
}

void PatternSpans32(const RastPort *rp, const UBYTE *maskPlane, UBYTE *destination, const AreaSpanRecord *a,
                    LONG maskBytesPerRow, LONG destinationBytesPerRow) {
    Walk(rp, maskPlane, destination, a, maskBytesPerRow, destinationBytesPerRow, 4,
         AreaKernelTable32[rp->DrawMode & 7], TrueColourValues(rp));
}

} // namespace pixelengine
