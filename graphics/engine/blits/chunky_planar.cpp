// 8-bit pens into bit-planes: each pen's two table words (bits 0-3 and 4-7, one byte each)
// are stacked for eight pixels, so each byte of the two accumulators is one plane's byte.
#include <pixelengine/planar.h>
#include <pixelengine/engine.h>
#include <pixelengine/minterm.h>
#include <graphics/gfx.h>
#include "../memory/memory_access.h"
#include "../memory/scratch.h"
#include <algorithm>

namespace pixelengine {

namespace {

// Planes a blit may write: constant planes (NULL or all ones) stand for many bitmaps' planes
// and are never written.
bool Writable(PLANEPTR plane) { return plane && plane != static_cast<PLANEPTR>(kOnesPlane); }

SurfaceInfo PlaneOf(PLANEPTR plane, UWORD bytesPerRow) {
    SurfaceInfo s{};
    s.Memory = ULONG(uintptr_t(plane));
    s.BytesPerRow = WORD(bytesPerRow);
    return s;
}

} // namespace

void BuildChunkyToPlanarTable(UBYTE *table) {
    for (unsigned v = 0; v < 256; v++)
        for (unsigned k = 0; k < 8; k++) table[8 * v + k] = (v >> k) & 1;
}

void ChunkyRowToPlanar(const UBYTE *source, const BitMap *bm, ULONG width) {
    const unsigned planes = std::min<unsigned>(bm->Depth, 8);
    UBYTE *at[8];
    for (unsigned p = 0; p < planes; p++) at[p] = bm->Planes[p];
    // Whole groups of eight pens: the 8 x 8 bit matrix (a pen a row, bit 7 first) transposed
    // in two registers, after which byte k (from the top of the first) is plane 7 - k's byte.
    ULONG left = width;
    for (; left >= 8; left -= 8, source += 8) {
        ULONG x = mem::LoadBE32(source), y = mem::LoadBE32(source + 4), t;
        t = (x ^ (x >> 7)) & 0x00AA00AAu, x ^= t ^ (t << 7);
        t = (y ^ (y >> 7)) & 0x00AA00AAu, y ^= t ^ (t << 7);
        t = (x ^ (x >> 14)) & 0x0000CCCCu, x ^= t ^ (t << 14);
        t = (y ^ (y >> 14)) & 0x0000CCCCu, y ^= t ^ (t << 14);
        t = (x & 0xF0F0F0F0u) | ((y >> 4) & 0x0F0F0F0Fu);
        y = ((x << 4) & 0xF0F0F0F0u) | (y & 0x0F0F0F0Fu);
        x = t;
        if (planes == 8) {
            // The usual depth: no per-plane test.
            *at[0]++ = UBYTE(y), *at[1]++ = UBYTE(y >> 8), *at[2]++ = UBYTE(y >> 16), *at[3]++ = UBYTE(y >> 24);
            *at[4]++ = UBYTE(x), *at[5]++ = UBYTE(x >> 8), *at[6]++ = UBYTE(x >> 16), *at[7]++ = UBYTE(x >> 24);
        } else {
            for (unsigned p = 0; p < planes; p++) *at[p]++ = UBYTE((p < 4 ? y : x) >> (8 * (p & 3)));
        }
    }
    // A short last group by the table.
    const UBYTE *table = Engine().ChunkyToPlanarTable;
    for (; left;) {
        const unsigned n = unsigned(std::min<ULONG>(8, left));
        ULONG low = 0, high = 0;
        for (unsigned i = 0; i < n; i++) {
            const UBYTE *e = table + 8 * source[i];
            low = low << 1 | mem::LoadBE32(e);
            if (planes > 4) high = high << 1 | mem::LoadBE32(e + 4);
        }
        // A short last group keeps its pixels in the high bits.
        low <<= 8 - n, high <<= 8 - n;
        for (unsigned p = 0; p < planes; p++) *at[p]++ = UBYTE((p < 4 ? low : high) >> (24 - 8 * (p & 3)));
        source += n, left -= n;
    }
}

void BlitChunkyToPlanar(const SurfaceInfo *source, const BitMap *bm, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                        LONG height, ULONG minterm, ULONG planeMask) {
    if (source->Format != 1 || !DrawableRect(width, height)) return;
    const unsigned m = minterm & 15, planes = std::min<unsigned>(bm->Depth, 8);
    const LONG rows = height;
    if (SourceIndependent(m)) {
        for (unsigned p = 0; p < planes; p++) {
            if (!((planeMask >> p) & 1) || !Writable(bm->Planes[p])) continue;
            const SurfaceInfo plane = PlaneOf(bm->Planes[p], bm->BytesPerRow);
            BlitPlaneMinterm(&plane, dx, dy, &plane, dx, dy, width, rows, m);
        }
        return;
    }
    const UBYTE *src = PixelAddress(source, sx, sy, 1);
    if (m == 12 && dx % 8 == 0 && width % 8 == 0) {
        // Straight into the planes; planes left out go to a discarded scratch row, which stays
        // where it is from row to row.
        Scratch discard(bm->BytesPerRow);
        if (!discard.get()) return;
        BitMap view = *bm;
        view.Depth = UBYTE(planes);
        bool into[8] = {};
        for (unsigned p = 0; p < planes; p++) {
            into[p] = ((planeMask >> p) & 1) && Writable(bm->Planes[p]);
            view.Planes[p] = into[p] ? bm->Planes[p] + dy * LONG(bm->BytesPerRow) + dx / 8 : discard.get();
        }
        for (LONG r = 0; r < rows; r++, src += source->BytesPerRow) {
            ChunkyRowToPlanar(src, &view, ULONG(width));
            for (unsigned p = 0; p < planes; p++)
                if (into[p]) view.Planes[p] += bm->BytesPerRow;
        }
        return;
    }
    // Through a one-row planar bitmap of the rectangle's width.
    BitMap row{};
    row.BytesPerRow = UWORD(((width + 15) / 16) * 2);
    row.Rows = 1;
    row.Depth = UBYTE(planes);
    Scratch buffer(ULONG(planes) * row.BytesPerRow);
    if (!buffer.get()) return;
    for (unsigned p = 0; p < planes; p++) row.Planes[p] = buffer.get() + p * row.BytesPerRow;
    for (LONG r = 0; r < rows; r++, src += source->BytesPerRow) {
        ChunkyRowToPlanar(src, &row, ULONG(width));
        for (unsigned p = 0; p < planes; p++) {
            if (!((planeMask >> p) & 1) || !Writable(bm->Planes[p])) continue;
            const SurfaceInfo from = PlaneOf(row.Planes[p], row.BytesPerRow);
            const SurfaceInfo to = PlaneOf(bm->Planes[p], bm->BytesPerRow);
            BlitPlaneMinterm(&from, 0, 0, &to, dx, dy + r, width, 1, m);
        }
    }
}

} // namespace pixelengine
