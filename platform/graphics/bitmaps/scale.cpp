// Bitmap scaling by nearest pixel, and the scaled division its sizes come from.
#include "../graphics_private.h"
#include "pixels.h"

namespace tavro::gfx {
namespace {

// factor * numerator / denominator, rounded to nearest; never 0 for a non-zero factor.
UWORD ScaleDivide(GfxIFace *, UWORD factor, UWORD numerator, UWORD denominator) {
    if (!denominator || !factor) return 0;
    // The sum fits 32 bits even for the largest inputs, as 65535 * 65535 + 32767 is below 2^32.
    // Adding half the denominator rounds, so 5 * 1 / 2 gives 3.
    ULONG r = (ULONG(factor) * numerator + denominator / 2) / denominator;
    if (r == 0) r = 1;
    return UWORD(r > 0xFFFF ? 0xFFFF : r);
}

void ScaleBitMap(GfxIFace *, BitScaleArgs *a) {
    if (!a) return;
    // Cleared first, so that each refusal below reports a size of 0 by 0.
    a->bsa_DestWidth = a->bsa_DestHeight = 0;
    const BitMap *src = a->bsa_SrcBitMap;
    BitMap *dst = a->bsa_DestBitMap;
    if (!CanDraw(src) || !CanDraw(dst) || !a->bsa_XSrcFactor || !a->bsa_YSrcFactor || !a->bsa_XDestFactor || !a->bsa_YDestFactor) return;
    if (IsDirect(src) && !IsDirect(dst)) return;
    LONG sw = a->bsa_SrcWidth, sh = a->bsa_SrcHeight;
    if (a->bsa_SrcX + sw > WidthOf(src)) sw = WidthOf(src) - a->bsa_SrcX;
    if (a->bsa_SrcY + sh > RowsOf(src)) sh = RowsOf(src) - a->bsa_SrcY;
    if (sw <= 0 || sh <= 0) return;
    // The sizes come from the cut source, not the requested one. They are stored before the loops
    // clip, so they may reach past the destination's edges.
    const UWORD dw = Gfx()->ScaleDivide(UWORD(sw), a->bsa_XDestFactor, a->bsa_XSrcFactor);
    const UWORD dh = Gfx()->ScaleDivide(UWORD(sh), a->bsa_YDestFactor, a->bsa_YSrcFactor);
    a->bsa_DestWidth = dw;
    a->bsa_DestHeight = dh;
    // Equal sizes need no resampling, also when the factors differ and only rounding made the
    // sizes equal.
    if (dw == sw && dh == sh) {
        Gfx()->BltBitMap(src, WORD(a->bsa_SrcX), WORD(a->bsa_SrcY), dst, WORD(a->bsa_DestX), WORD(a->bsa_DestY), WORD(dw),
                         WORD(dh), 0xC0, 0xFF, nullptr);
        return;
    }
    for (LONG y = 0; y < dh; y++) {
        const LONG ty = a->bsa_DestY + y;
        if (ty >= RowsOf(dst)) break;
        // The product is taken in 64 bits and the result stays below sh: 3 rows scaled to 6 read
        // rows 0, 0, 1, 1, 2, 2.
        const LONG fy = a->bsa_SrcY + LONG((long long)y * sh / dh);
        for (LONG x = 0; x < dw; x++) {
            const LONG tx = a->bsa_DestX + x;
            if (tx >= WidthOf(dst)) break;
            const LONG fx = a->bsa_SrcX + LONG((long long)x * sw / dw);
            if (IsDirect(dst)) {
                // Source pens take their colours from the destination bitmap; direct-colour
                // sources keep their own.
                const ULONG c = IsDirect(src) ? ReadColor(src, fx, fy) : PenColor(dst, ReadPen(src, fx, fy));
                WriteColor(dst, tx, ty, c);
            } else {
                WritePen(dst, tx, ty, ReadPen(src, fx, fy), 0xFF);
            }
        }
    }
}

} // namespace

void InstallScaleMethods(GfxIFace *g) {
    g->ScaleDivide.fn = ScaleDivide;
    g->ScaleBitMap.fn = ScaleBitMap;
}

} // namespace tavro::gfx
