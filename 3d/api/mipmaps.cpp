// Mipmap levels by 2x2 box filtering: each channel of a destination texel is the sum of
// the four source texels' values shifted right by 2 (no rounding). A source side of one
// texel repeats its edge texel, so the average is of the texels present.
#include "zelt3d_private.h"

namespace zelt3d {

namespace {

struct Field {
    UBYTE shift, bits;
};

// The channels of each texel format within its big-endian texel word; palette indices
// are not averaged (the block's top-left index is taken).
struct Layout {
    UBYTE bytes;
    UBYTE fieldCount;
    Field fields[4];
};

constexpr Layout kLayouts[15] = {
    {0, 0, {}},                                    // 0 none
    {1, 0, {}},                                    // CLUT8: top-left index
    {2, 4, {{10, 5}, {5, 5}, {0, 5}, {15, 1}}},    // A1R5G5B5
    {2, 3, {{11, 5}, {5, 6}, {0, 5}}},             // R5G6B5
    {3, 3, {{16, 8}, {8, 8}, {0, 8}}},             // R8G8B8
    {2, 4, {{12, 4}, {8, 4}, {4, 4}, {0, 4}}},     // A4R4G4B4
    {4, 4, {{24, 8}, {16, 8}, {8, 8}, {0, 8}}},    // A8R8G8B8
    {1, 1, {{0, 8}}},                              // A8
    {1, 1, {{0, 8}}},                              // L8
    {2, 2, {{8, 8}, {0, 8}}},                      // L8A8
    {1, 1, {{0, 8}}},                              // I8
    {4, 4, {{24, 8}, {16, 8}, {8, 8}, {0, 8}}},    // R8G8B8A8
    {0, 0, {}}, {0, 0, {}}, {0, 0, {}},            // compressed: never filtered
};

ULONG Load(const UBYTE *p, ULONG bytes) {
    ULONG v = 0;
    for (ULONG i = 0; i < bytes; i++) v = v << 8 | p[i];
    return v;
}

void Store(UBYTE *p, ULONG bytes, ULONG v) {
    for (ULONG i = bytes; i-- > 0; v >>= 8) p[i] = UBYTE(v);
}

ULONG Average(const Layout &l, const ULONG (&t)[4]) {
    ULONG out = 0;
    for (ULONG f = 0; f < l.fieldCount; f++) {
        const ULONG mask = (1u << l.fields[f].bits) - 1;
        ULONG sum = 0;
        for (ULONG k = 0; k < 4; k++) sum += (t[k] >> l.fields[f].shift) & mask;
        out |= (sum >> 2) << l.fields[f].shift;
    }
    return out;
}

// One destination texel (x, y) from the block at (2x, 2y) of a w x h source.
void FilterTexel(ULONG format, const UBYTE *src, ULONG w, ULONG h, UBYTE *dst, ULONG x, ULONG y) {
    const Layout &l = kLayouts[format];
    const ULONG x0 = 2 * x < w ? 2 * x : w - 1, y0 = 2 * y < h ? 2 * y : h - 1;
    const ULONG x1 = x0 + 1 < w ? x0 + 1 : x0, y1 = y0 + 1 < h ? y0 + 1 : y0;
    const ULONG row = w * l.bytes;
    if (format == Z3DTF_CLUT8) {
        *dst = src[y0 * row + x0];
        return;
    }
    const ULONG t[4] = {Load(src + y0 * row + x0 * l.bytes, l.bytes), Load(src + y0 * row + x1 * l.bytes, l.bytes),
                        Load(src + y1 * row + x0 * l.bytes, l.bytes), Load(src + y1 * row + x1 * l.bytes, l.bytes)};
    Store(dst, l.bytes, Average(l, t));
}

ULONG Half(ULONG v) { return v > 1 ? v / 2 : 1; }

} // namespace

ULONG BytesPerTexel(ULONG format) { return format < 15 ? kLayouts[format].bytes : 0; }

void BoxFilter(ULONG format, const UBYTE *source, ULONG width, ULONG height, UBYTE *dest) {
    BoxFilterRegion(format, source, width, height, dest, 0, 0, Half(width), Half(height));
}

void BoxFilterRegion(ULONG format, const UBYTE *source, ULONG width, ULONG height, UBYTE *dest, ULONG x, ULONG y,
                     ULONG rw, ULONG rh) {
    if (format == 0 || format >= 15 || kLayouts[format].bytes == 0) return;
    const ULONG dw = Half(width), dh = Half(height), bytes = kLayouts[format].bytes;
    // Only the part of the rectangle inside the destination level is written.
    const ULONG xEnd = UQUAD(x) + rw < dw ? x + rw : dw, yEnd = UQUAD(y) + rh < dh ? y + rh : dh;
    for (ULONG ty = y; ty < yEnd; ty++)
        for (ULONG tx = x; tx < xEnd; tx++)
            FilterTexel(format, source, width, height, dest + (ty * dw + tx) * bytes, tx, ty);
}

} // namespace zelt3d
