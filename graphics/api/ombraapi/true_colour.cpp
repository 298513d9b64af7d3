// The row converters of the colour-plane transfers. A field of n bits takes the top n
// bits of its 8-bit component; read back, the field fills the top bits and the low bits
// stay 0.
#include "true_colour.h"
#include <vidcore/pixel_format.h>

namespace ombraapi {
namespace {

enum class Kind : UBYTE { None, Bytes3, Word32, Word16 };

// How a format stores R, G and B: the byte places of 3- and 4-byte pixels, or the shifts
// and widths of a 16-bit value and its byte order.
struct Layout {
    Kind kind;
    UBYTE r, g, b;        // byte index (Bytes3, Word32) or shift (Word16)
    UBYTE rBits, gBits, bBits;
    bool little;
};
constexpr Layout kLayouts[PIXFMT_COUNT] = {
    {},
    {},
    {Kind::Bytes3, 0, 1, 2},
    {Kind::Bytes3, 2, 1, 0},
    {Kind::Word16, 11, 5, 0, 5, 6, 5, true},
    {Kind::Word16, 10, 5, 0, 5, 5, 5, true},
    {Kind::Word32, 1, 2, 3},
    {Kind::Word32, 3, 2, 1},
    {Kind::Word32, 0, 1, 2},
    {Kind::Word32, 2, 1, 0},
    {Kind::Word16, 11, 5, 0, 5, 6, 5, false},
    {Kind::Word16, 10, 5, 0, 5, 5, 5, false},
    {Kind::Word16, 0, 5, 11, 5, 6, 5, true},
    {Kind::Word16, 0, 5, 10, 5, 5, 5, true},
};

UWORD Field(UBYTE c, UBYTE bits, UBYTE shift) { return UWORD((c >> (8 - bits)) << shift); }
UBYTE Component(UWORD v, UBYTE bits, UBYTE shift) { return UBYTE(((v >> shift) & ((1u << bits) - 1)) << (8 - bits)); }

const Layout *LayoutOf(ULONG format) {
    if (format > PIXFMT_BGR15PC || kLayouts[format].kind == Kind::None) return nullptr;
    return &kLayouts[format];
}

} // namespace

bool PackRow(ULONG format, const UBYTE *r, const UBYTE *g, const UBYTE *b, ULONG step, UBYTE *dst, LONG width) {
    const Layout *l = LayoutOf(format);
    if (!l) return false;
    for (LONG i = 0; i < width; i++, r += step, g += step, b += step) {
        switch (l->kind) {
        case Kind::Bytes3:
            dst[l->r] = *r, dst[l->g] = *g, dst[l->b] = *b;
            dst += 3;
            break;
        case Kind::Word32:
            dst[0] = 0, dst[1] = 0, dst[2] = 0, dst[3] = 0;
            dst[l->r] = *r, dst[l->g] = *g, dst[l->b] = *b;
            dst += 4;
            break;
        default: {
            const UWORD v = UWORD(Field(*r, l->rBits, l->r) | Field(*g, l->gBits, l->g) | Field(*b, l->bBits, l->b));
            dst[l->little ? 0 : 1] = UBYTE(v);
            dst[l->little ? 1 : 0] = UBYTE(v >> 8);
            dst += 2;
            break;
        }
        }
    }
    return true;
}

bool UnpackRow(ULONG format, UBYTE *r, UBYTE *g, UBYTE *b, ULONG step, const UBYTE *src, LONG width) {
    const Layout *l = LayoutOf(format);
    if (!l) return false;
    for (LONG i = 0; i < width; i++, r += step, g += step, b += step) {
        switch (l->kind) {
        case Kind::Bytes3:
            *r = src[l->r], *g = src[l->g], *b = src[l->b];
            src += 3;
            break;
        case Kind::Word32:
            *r = src[l->r], *g = src[l->g], *b = src[l->b];
            src += 4;
            break;
        default: {
            const UWORD v = l->little ? UWORD(src[1] << 8 | src[0]) : UWORD(src[0] << 8 | src[1]);
            *r = Component(v, l->rBits, l->r);
            *g = Component(v, l->gBits, l->g);
            *b = Component(v, l->bBits, l->b);
            src += 2;
            break;
        }
        }
    }
    return true;
}

} // namespace ombraapi
