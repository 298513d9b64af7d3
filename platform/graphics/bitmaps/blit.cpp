// Blits between bitmaps and rastports: any of the 256 minterms over the planes of a write
// mask, masked blits through a one-plane mask, and rastport-to-rastport copies through
// the layers on both sides.
#include "../graphics_private.h"
#include "../drawing/pieces.h"
#include "rows.h"
#include <cstring>
#include <vector>

namespace tavro::gfx {

// D = f(B, C) of a minterm's upper nibble (A = 1), bit by bit: B is the source, C the
// destination.
ULONG ApplyMinterm(UBYTE minterm, ULONG b, ULONG c) {
    ULONG d = 0;
    if (minterm & 0x80) d |= b & c;
    if (minterm & 0x40) d |= b & ~c;
    if (minterm & 0x20) d |= ~b & c;
    if (minterm & 0x10) d |= ~b & ~c;
    return d;
}

namespace {

// Clips a blit to both bitmaps; false when nothing is left.
bool ClipBlitRect(const BitMap *src, LONG &sx, LONG &sy, const BitMap *dst, LONG &dx, LONG &dy, LONG &w, LONG &h) {
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (sx + w > WidthOf(src)) w = WidthOf(src) - sx;
    if (sy + h > RowsOf(src)) h = RowsOf(src) - sy;
    if (dx + w > WidthOf(dst)) w = WidthOf(dst) - dx;
    if (dy + h > RowsOf(dst)) h = RowsOf(dst) - dy;
    return w > 0 && h > 0;
}

ULONG PixelBits(const BitMap *bm) {
    const ULONG bits = FormatOf(DirectFormat(bm)).bytes * 8;
    return bits >= 32 ? 0xFFFFFFFF : (1u << bits) - 1;
}

// The memory plane p of a bitmap (or its direct-colour pixels) takes; empty for planes
// it lacks and constant planes.
struct MemoryRange {
    const UBYTE *first, *end;
};
MemoryRange PlaneRange(const BitMap *bm, int p) {
    const int planes = IsDirect(bm) || IsChunkyPens(bm) ? 1 : bm->Depth > 8 ? 8 : bm->Depth;
    if (p >= planes || IsConstPlane(bm->Planes[p])) return {nullptr, nullptr};
    return {bm->Planes[p], bm->Planes[p] + size_t(bm->BytesPerRow) * bm->Rows};
}

// Whether a blit may read what it has written: the two bitmaps share memory.
bool SharesMemory(const BitMap *a, const BitMap *b) {
    for (int i = 0; i < 8; i++) {
        const MemoryRange x = PlaneRange(a, i);
        if (!x.first) continue;
        for (int j = 0; j < 8; j++) {
            const MemoryRange y = PlaneRange(b, j);
            if (y.first && x.first < y.end && y.first < x.end) return true;
        }
    }
    return false;
}

// The source pixels of one row as raw values of the destination's format.
void DirectSourceRow(const BitMap *src, LONG sx, LONG sy, LONG w, const BitMap *dst, ULONG *out) {
    const bool srcDirect = IsDirect(src);
    const bool sameFormat = srcDirect && DirectFormat(src) == DirectFormat(dst);
    if (sameFormat) {
        const ULONG bytes = FormatOf(DirectFormat(src)).bytes;
        const UBYTE *at = src->Planes[0] + ULONG(sy) * src->BytesPerRow + ULONG(sx) * bytes;
        for (LONG x = 0; x < w; x++, at += bytes) out[x] = GetRaw(at, bytes);
        return;
    }
    for (LONG x = 0; x < w; x++) {
        const ULONG v = ReadValue(src, sx + x, sy);
        if (sameFormat) out[x] = v;
        else out[x] = ColorToRaw(DirectFormat(dst), srcDirect ? RawToColor(DirectFormat(src), v) : PenColor(dst, v));
    }
}

// Into a direct-colour bitmap, a pixel row at a time; a source sharing the destination's
// memory is read whole first.
void BlitToDirect(const BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h, UBYTE minterm) {
    const bool staged = SharesMemory(src, dst);
    std::vector<ULONG> values(size_t(w) * (staged ? size_t(h) : 1));
    if (staged)
        for (LONG y = 0; y < h; y++) DirectSourceRow(src, sx, sy + y, w, dst, &values[size_t(y) * w]);
    const ULONG bytes = FormatOf(DirectFormat(dst)).bytes, bits = PixelBits(dst);
    for (LONG y = 0; y < h; y++) {
        const ULONG *row = staged ? &values[size_t(y) * w] : values.data();
        if (!staged) DirectSourceRow(src, sx, sy + y, w, dst, values.data());
        UBYTE *at = dst->Planes[0] + ULONG(dy + y) * dst->BytesPerRow + ULONG(dx) * bytes;
        for (LONG x = 0; x < w; x++, at += bytes) PutRaw(at, bytes, ApplyMinterm(minterm, row[x], GetRaw(at, bytes)) & bits);
    }
}

// The bit row of plane p of the source for destination pixels dx..dx+w-1 of one row.
// Planes the source does not have read as zeros.
const UBYTE *SourcePlaneRow(const BitMap *src, int p, LONG sx, LONG sy, LONG dx, LONG w, UBYTE *buffer) {
    const PLANEPTR plane = p < (src->Depth > 8 ? 8 : src->Depth) ? src->Planes[p] : BITMAP_PLANE_ZERO;
    if (IsConstPlane(plane)) {
        memset(buffer, plane == BITMAP_PLANE_ONES ? 0xFF : 0x00, size_t(SpanBytes(dx, dx + w - 1)));
        return buffer;
    }
    return SourceBits(PlaneRow(src, p, sy), sx, dx, dx + w - 1, buffer);
}

// Planar to planar, plane by plane and row by row; a source sharing the destination's
// memory is read whole (all its planes) first.
void BlitPlanar(const BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h, UBYTE minterm,
                ULONG planes) {
    const LONG n = SpanBytes(dx, dx + w - 1);
    const int depth = dst->Depth > 8 ? 8 : dst->Depth;
    if (SharesMemory(src, dst)) {
        std::vector<UBYTE> staged(size_t(n) * size_t(h) * size_t(depth));
        for (int p = 0; p < depth; p++) {
            if (!(planes & (1u << p))) continue;
            for (LONG y = 0; y < h; y++) {
                UBYTE *to = &staged[(size_t(p) * size_t(h) + size_t(y)) * size_t(n)];
                const UBYTE *bits = SourcePlaneRow(src, p, sx, sy + y, dx, w, to);
                if (bits != to) memcpy(to, bits, size_t(n));
            }
        }
        for (int p = 0; p < depth; p++) {
            if (!(planes & (1u << p))) continue;
            for (LONG y = 0; y < h; y++)
                MintermRow(PlaneRow(dst, p, dy + y), dx, dx + w - 1, &staged[(size_t(p) * size_t(h) + size_t(y)) * size_t(n)],
                           minterm);
        }
        return;
    }
    if ((minterm & 0xF0) == 0xC0 && src->BytesPerRow == dst->BytesPerRow && WholePlaneRows(src, sx, sx + w - 1) &&
        WholePlaneRows(dst, dx, dx + w - 1)) {
        // Whole rows of plain planes: a plane's block is copied at once.
        const size_t size = size_t(h) * dst->BytesPerRow;
        for (int p = 0; p < depth; p++) {
            if (!(planes & (1u << p))) continue;
            const PLANEPTR from = p < (src->Depth > 8 ? 8 : src->Depth) ? src->Planes[p] : BITMAP_PLANE_ZERO;
            if (IsConstPlane(from)) memset(PlaneRow(dst, p, dy), from == BITMAP_PLANE_ONES ? 0xFF : 0x00, size);
            else memcpy(PlaneRow(dst, p, dy), PlaneRow(src, p, sy), size);
        }
        return;
    }
    if ((minterm & 0xF0) == 0xC0 && ((sx - (dx & 7)) & 7) == 0) {
        // A copy whose source bits line up with the destination's bytes: each plane row is
        // its two edge bytes and one block between them.
        const LONG b0 = dx >> 3, last = n - 1, from = (sx - (dx & 7)) >> 3;
        const UBYTE e0 = UBYTE(0xFF >> (dx & 7)), e1 = UBYTE(0xFF << (7 - ((dx + w - 1) & 7)));
        const int srcDepth = src->Depth > 8 ? 8 : src->Depth;
        for (int p = 0; p < depth; p++) {
            if (!(planes & (1u << p))) continue;
            const PLANEPTR plane = p < srcDepth ? src->Planes[p] : BITMAP_PLANE_ZERO;
            const UBYTE fill = plane == BITMAP_PLANE_ONES ? 0xFF : 0x00;
            for (LONG y = 0; y < h; y++) {
                UBYTE *d = PlaneRow(dst, p, dy + y) + b0;
                const UBYTE *s = IsConstPlane(plane) ? nullptr : PlaneRow(src, p, sy + y) + from;
                const UBYTE first = s ? s[0] : fill, end = s ? s[last] : fill;
                if (last == 0) {
                    d[0] = UBYTE((d[0] & ~(e0 & e1)) | (first & e0 & e1));
                    continue;
                }
                d[0] = UBYTE((d[0] & ~e0) | (first & e0));
                if (last > 1) {
                    if (s) memcpy(d + 1, s + 1, size_t(last - 1));
                    else memset(d + 1, fill, size_t(last - 1));
                }
                d[last] = UBYTE((d[last] & ~e1) | (end & e1));
            }
        }
        return;
    }
    std::vector<UBYTE> buffer(static_cast<size_t>(n));
    for (int p = 0; p < depth; p++) {
        if (!(planes & (1u << p))) continue;
        for (LONG y = 0; y < h; y++)
            MintermRow(PlaneRow(dst, p, dy + y), dx, dx + w - 1, SourcePlaneRow(src, p, sx, sy + y, dx, w, buffer.data()),
                       minterm);
    }
}

// Pens to pens when either side holds chunky pens: a pixel at a time, the source read
// whole first when it shares the destination's memory.
void BlitPens(const BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h, UBYTE minterm,
              ULONG mask) {
    const bool staged = SharesMemory(src, dst);
    std::vector<UBYTE> pens(staged ? size_t(w) * size_t(h) : 0);
    if (staged)
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) pens[size_t(y) * w + x] = UBYTE(ReadPen(src, sx + x, sy + y));
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            const ULONG s = staged ? pens[size_t(y) * w + x] : ReadPen(src, sx + x, sy + y);
            WritePen(dst, dx + x, dy + y, ApplyMinterm(minterm, s, ReadPen(dst, dx + x, dy + y)), mask);
        }
}

ULONG WritablePlanes(const BitMap *bm, ULONG mask) {
    const int depth = bm->Depth > 8 ? 8 : bm->Depth;
    ULONG planes = 0;
    for (int p = 0; p < depth; p++)
        if ((mask & (1u << p)) && !IsConstPlane(bm->Planes[p])) planes |= 1u << p;
    return planes;
}

// Returns the number of planes processed (the destination's depth for direct colour).
LONG BltBitMap(GfxIFace *, const BitMap *src, WORD sx0, WORD sy0, BitMap *dst, WORD dx0, WORD dy0, WORD w0, WORD h0,
               UBYTE minterm, UBYTE mask, PLANEPTR) {
    if (!CanDraw(src) || !CanDraw(dst)) return 0;
    LONG sx = sx0, sy = sy0, dx = dx0, dy = dy0, w = w0, h = h0;
    if (w <= 0 || h <= 0 || !ClipBlitRect(src, sx, sy, dst, dx, dy, w, h)) return 0;
    if (IsDirect(src) && !IsDirect(dst)) return 0; // colours have no pens here
    CardHold hold(dst);
    hold.Add(src);
    if (IsDirect(dst)) {
        BlitToDirect(src, sx, sy, dst, dx, dy, w, h, minterm);
        return dst->Depth;
    }
    if (IsChunkyPens(src) || IsChunkyPens(dst)) {
        BlitPens(src, sx, sy, dst, dx, dy, w, h, minterm, mask);
        return dst->Depth;
    }
    const ULONG planes = WritablePlanes(dst, mask);
    if (!planes) return 0;
    BlitPlanar(src, sx, sy, dst, dx, dy, w, h, minterm, planes);
    return __builtin_popcount(planes);
}

void BlitBitMapToRastPort(GfxIFace *, const BitMap *src, WORD sx, WORD sy, RastPort *rp, WORD dx, WORD dy, WORD w,
                          WORD h, UBYTE minterm) {
    if (!src || !rp || w <= 0 || h <= 0) return;
    LayerHold hold(rp, false);
    ForEachPiece(rp, Box{dx, dy, dx + w - 1, dy + h - 1}, [&](const Piece &p) {
        Gfx()->BltBitMap(src, WORD(sx + (p.area.x0 - dx)), WORD(sy + (p.area.y0 - dy)), p.bitmap,
                         WORD(p.area.x0 + p.dx), WORD(p.area.y0 + p.dy), WORD(p.area.x1 - p.area.x0 + 1),
                         WORD(p.area.y1 - p.area.y0 + 1), minterm, rp->Mask, nullptr);
    });
}

// Whether a copy can go straight from a layerless source: the rectangle lies within its
// bitmap and no piece it lands on shares memory with it.
bool DirectClipBlit(RastPort *srp, LONG sx, LONG sy, RastPort *drp, LONG dx, LONG dy, LONG w, LONG h) {
    const BitMap *src = srp->BitMap;
    if (srp->Layer || sx < 0 || sy < 0 || sx + w > WidthOf(src) || sy + h > RowsOf(src)) return false;
    bool apart = true;
    LayerHold hold(drp, false);
    ForEachPiece(drp, Box{dx, dy, dx + w - 1, dy + h - 1}, [&](const Piece &p) { apart = apart && !SharesMemory(src, p.bitmap); });
    return apart;
}

// The source rectangle is gathered from every piece of the source rastport into a
// scratch bitmap first, so a copy within one layer cannot read what it has written.
void ClipBlit(GfxIFace *, RastPort *srp, WORD sx, WORD sy, RastPort *drp, WORD dx, WORD dy, WORD w, WORD h,
              UBYTE minterm) {
    if (!srp || !drp || !srp->BitMap || w <= 0 || h <= 0) return;
    if (DirectClipBlit(srp, sx, sy, drp, dx, dy, w, h))
        return Gfx()->BlitBitMapToRastPort(srp->BitMap, sx, sy, drp, dx, dy, w, h, minterm);
    BitMap *scratch = Gfx()->AllocBitMap(ULONG(w), ULONG(h), srp->BitMap->Depth, BMF_CLEAR, srp->BitMap);
    if (!scratch) return;
    {
        LayerHold hold(srp, false);
        ForEachPiece(srp, Box{sx, sy, sx + w - 1, sy + h - 1}, [&](const Piece &p) {
            Gfx()->BltBitMap(p.bitmap, WORD(p.area.x0 + p.dx), WORD(p.area.y0 + p.dy), scratch, WORD(p.area.x0 - sx),
                             WORD(p.area.y0 - sy), WORD(p.area.x1 - p.area.x0 + 1), WORD(p.area.y1 - p.area.y0 + 1),
                             0xC0, 0xFF, nullptr);
        });
    }
    Gfx()->BlitBitMapToRastPort(scratch, 0, 0, drp, dx, dy, w, h, minterm);
    Gfx()->FreeBitMap(scratch);
}

// Three passes per pixel: D = NOT(S XOR D); D = op(mask, D); D = NOT(S XOR D). With op
// OR this writes the source where the mask is set and leaves the rest; an upper nibble
// of 0xC (copy) counts as OR.
inline ULONG MaskedValue(UBYTE op, ULONG s, ULONG d, ULONG m) {
    d = ~(s ^ d);
    d = ApplyMinterm(op, m, d);
    return ~(s ^ d);
}

// A masked blit onto a planar piece, plane by plane and row by row, over the part that
// has source pixels.
void MaskedPlanarPiece(const BitMap *src, LONG sx, LONG sy, LONG dx, LONG dy, const Piece &p, ULONG planes,
                       const UBYTE *mask, ULONG maskBpr, UBYTE op) {
    Box area = Intersect(p.area, Box{dx - sx, dy - sy, dx - sx + WidthOf(src) - 1, dy - sy + RowsOf(src) - 1});
    if (area.Empty() || !planes) return;
    const LONG bx0 = area.x0 + p.dx, bx1 = area.x1 + p.dx, w = bx1 - bx0 + 1, n = SpanBytes(bx0, bx1);
    const LONG mx0 = sx + (area.x0 - dx);
    std::vector<UBYTE> buffers(size_t(n) * 2);
    BitMap *dst = p.bitmap;
    for (LONG y = area.y0; y <= area.y1; y++) {
        const LONG my = sy + (y - dy);
        const UBYTE *m = SourceBits(mask + my * maskBpr, mx0, bx0, bx1, buffers.data());
        for (int pl = 0; pl < 8; pl++) {
            if (!(planes & (1u << pl))) continue;
            const UBYTE *s = SourcePlaneRow(src, pl, mx0, my, bx0, w, buffers.data() + n);
            MaskedRow(PlaneRow(dst, pl, y + p.dy), bx0, bx1, s, m, op);
        }
    }
}

// A masked blit onto a direct-colour piece a pixel row at a time: the source row in the
// destination's values (all rows first when the source shares the destination's memory)
// and the mask as a bit row lined up with the destination's pixels.
void MaskedDirectPiece(const BitMap *src, LONG sx, LONG sy, LONG dx, LONG dy, const Piece &p, const UBYTE *mask,
                       ULONG maskBpr, UBYTE op) {
    const Box area = Intersect(p.area, Box{dx - sx, dy - sy, dx - sx + WidthOf(src) - 1, dy - sy + RowsOf(src) - 1});
    if (area.Empty()) return;
    BitMap *dst = p.bitmap;
    const ULONG bytes = FormatOf(DirectFormat(dst)).bytes, bits = PixelBits(dst);
    if (!bytes) return;
    const LONG bx0 = area.x0 + p.dx, bx1 = area.x1 + p.dx, w = bx1 - bx0 + 1, rows = area.y1 - area.y0 + 1;
    const LONG mx0 = sx + (area.x0 - dx), my0 = sy + (area.y0 - dy);
    const bool staged = SharesMemory(src, dst);
    std::vector<ULONG> values(size_t(w) * (staged ? size_t(rows) : 1));
    std::vector<UBYTE> maskRow(size_t(SpanBytes(bx0, bx1)));
    if (staged)
        for (LONG r = 0; r < rows; r++) DirectSourceRow(src, mx0, my0 + r, w, dst, &values[size_t(r) * size_t(w)]);
    for (LONG r = 0; r < rows; r++) {
        const ULONG *s = staged ? &values[size_t(r) * size_t(w)] : values.data();
        if (!staged) DirectSourceRow(src, mx0, my0 + r, w, dst, values.data());
        const UBYTE *m = SourceBits(mask + ULONG(my0 + r) * maskBpr, mx0, bx0, bx1, maskRow.data());
        UBYTE *at = dst->Planes[0] + ULONG(area.y0 + r + p.dy) * dst->BytesPerRow + ULONG(bx0) * bytes;
        for (LONG i = 0; i < w; i++, at += bytes) {
            const LONG bx = bx0 + i;
            const bool set = (m[(bx >> 3) - (bx0 >> 3)] << (bx & 7)) & 0x80;
            // OR, the cookie cut: the source where the mask is set, the rest left alone.
            if (op == 0xE0) {
                if (set) PutRaw(at, bytes, s[i] & bits);
                continue;
            }
            PutRaw(at, bytes, MaskedValue(op, s[i], GetRaw(at, bytes), set ? 0xFFFFFFFF : 0) & bits);
        }
    }
}

void BlitMaskedToRastPort(GfxIFace *, const BitMap *src, WORD sx, WORD sy, RastPort *rp, WORD dx, WORD dy, WORD w,
                          WORD h, UBYTE minterm, const UBYTE *mask) {
    if (!CanDraw(src) || !rp || !mask || w <= 0 || h <= 0) return;
    const UBYTE op = (minterm & 0xF0) == 0xC0 ? 0xE0 : (minterm & 0xF0);
    const ULONG maskBpr = PlaneRowBytes(src);
    LayerHold hold(rp);
    ForEachPiece(rp, Box{dx, dy, dx + w - 1, dy + h - 1}, [&](const Piece &p) {
        BitMap *dst = p.bitmap;
        const bool dstDirect = IsDirect(dst), srcDirect = IsDirect(src);
        if (srcDirect && !dstDirect) return;
        if (!dstDirect && !IsChunkyPens(dst) && !IsChunkyPens(src)) {
            MaskedPlanarPiece(src, sx, sy, dx, dy, p, WritablePlanes(dst, rp->Mask), mask, maskBpr, op);
            return;
        }
        if (dstDirect) {
            MaskedDirectPiece(src, sx, sy, dx, dy, p, mask, maskBpr, op);
            return;
        }
        for (LONG y = p.area.y0; y <= p.area.y1; y++)
            for (LONG x = p.area.x0; x <= p.area.x1; x++) {
                const LONG mx = sx + (x - dx), my = sy + (y - dy);
                if (mx < 0 || my < 0 || mx >= WidthOf(src) || my >= RowsOf(src)) continue;
                const bool m = (mask[my * maskBpr + (mx >> 3)] >> (7 - (mx & 7))) & 1;
                const ULONG mbits = m ? 0xFFFFFFFF : 0;
                const LONG bx = x + p.dx, by = y + p.dy;
                ULONG s = ReadValue(src, mx, my);
                if (!dstDirect) {
                    WritePen(dst, bx, by, MaskedValue(op, s, ReadPen(dst, bx, by), mbits), rp->Mask);
                    continue;
                }
                if (!srcDirect || DirectFormat(src) != DirectFormat(dst))
                    s = ColorToRaw(DirectFormat(dst), srcDirect ? RawToColor(DirectFormat(src), s) : PenColor(dst, s));
                WriteRaw(dst, bx, by, MaskedValue(op, s, ReadRaw(dst, bx, by), mbits) & PixelBits(dst));
            }
    });
}

} // namespace

void InstallBlitMethods(GfxIFace *g) {
    g->BltBitMap.fn = BltBitMap;
    g->BlitBitMapToRastPort.fn = BlitBitMapToRastPort;
    g->ClipBlit.fn = ClipBlit;
    g->BlitMaskedToRastPort.fn = BlitMaskedToRastPort;
    InstallTaggedBlitMethods(g);
    InstallCompositeMethods(g);
    InstallScaleMethods(g);
    InstallSuperBitMapMethods(g);
}

} // namespace tavro::gfx
