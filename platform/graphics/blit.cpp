// Blits between bitmaps and rastports: any of the 256 minterms over the planes of a write
// mask, masked blits through a one-plane mask, and rastport-to-rastport copies through
// the layers on both sides.
#include "graphics_private.h"
#include "pieces.h"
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

// Returns the number of planes processed (the destination's depth for direct colour).
LONG BltBitMap(GfxIFace *, const BitMap *src, WORD sx0, WORD sy0, BitMap *dst, WORD dx0, WORD dy0, WORD w0, WORD h0,
               UBYTE minterm, UBYTE mask, PLANEPTR) {
    if (!src || !dst) return 0;
    LONG sx = sx0, sy = sy0, dx = dx0, dy = dy0, w = w0, h = h0;
    if (w <= 0 || h <= 0 || !ClipBlitRect(src, sx, sy, dst, dx, dy, w, h)) return 0;
    const bool srcDirect = IsDirect(src), dstDirect = IsDirect(dst);
    if (srcDirect && !dstDirect) return 0; // colours have no pens here
    // The source is read whole first, so overlapping blits within one bitmap work.
    std::vector<ULONG> values(size_t(w) * size_t(h));
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            ULONG v = ReadValue(src, sx + x, sy + y);
            if (dstDirect) {
                ULONG c = srcDirect ? RawToColor(DirectFormat(src), v) : PenColor(dst, v);
                v = (srcDirect && DirectFormat(src) == DirectFormat(dst)) ? v : ColorToRaw(DirectFormat(dst), c);
            }
            values[size_t(y) * w + x] = v;
        }
    if (dstDirect) {
        const ULONG bits = PixelBits(dst);
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                const ULONG c = ReadRaw(dst, dx + x, dy + y);
                WriteRaw(dst, dx + x, dy + y, ApplyMinterm(minterm, values[size_t(y) * w + x], c) & bits);
            }
        return dst->Depth;
    }
    const int depth = dst->Depth > 8 ? 8 : dst->Depth;
    ULONG planes = 0;
    for (int p = 0; p < depth; p++)
        if ((mask & (1u << p)) && !IsConstPlane(dst->Planes[p])) planes |= 1u << p;
    if (!planes) return 0;
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            const ULONG c = ReadPen(dst, dx + x, dy + y);
            const ULONG b = values[size_t(y) * w + x];
            WritePen(dst, dx + x, dy + y, ApplyMinterm(minterm, b, c), planes);
        }
    return __builtin_popcount(planes);
}

void BlitBitMapToRastPort(GfxIFace *, const BitMap *src, WORD sx, WORD sy, RastPort *rp, WORD dx, WORD dy, WORD w,
                          WORD h, UBYTE minterm) {
    if (!src || !rp || w <= 0 || h <= 0) return;
    LayerHold hold(rp);
    ForEachPiece(rp, Box{dx, dy, dx + w - 1, dy + h - 1}, [&](const Piece &p) {
        Gfx()->BltBitMap(src, WORD(sx + (p.area.x0 - dx)), WORD(sy + (p.area.y0 - dy)), p.bitmap,
                         WORD(p.area.x0 + p.dx), WORD(p.area.y0 + p.dy), WORD(p.area.x1 - p.area.x0 + 1),
                         WORD(p.area.y1 - p.area.y0 + 1), minterm, rp->Mask, nullptr);
    });
}

// The source rectangle is gathered from every piece of the source rastport into a
// scratch bitmap first, so a copy within one layer cannot read what it has written.
void ClipBlit(GfxIFace *, RastPort *srp, WORD sx, WORD sy, RastPort *drp, WORD dx, WORD dy, WORD w, WORD h,
              UBYTE minterm) {
    if (!srp || !drp || !srp->BitMap || w <= 0 || h <= 0) return;
    BitMap *scratch = Gfx()->AllocBitMap(ULONG(w), ULONG(h), srp->BitMap->Depth, BMF_CLEAR, srp->BitMap);
    if (!scratch) return;
    {
        LayerHold hold(srp);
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

void BlitMaskedToRastPort(GfxIFace *, const BitMap *src, WORD sx, WORD sy, RastPort *rp, WORD dx, WORD dy, WORD w,
                          WORD h, UBYTE minterm, const UBYTE *mask) {
    if (!src || !rp || !mask || w <= 0 || h <= 0) return;
    const UBYTE op = (minterm & 0xF0) == 0xC0 ? 0xE0 : (minterm & 0xF0);
    const ULONG maskBpr = PlaneRowBytes(src);
    LayerHold hold(rp);
    ForEachPiece(rp, Box{dx, dy, dx + w - 1, dy + h - 1}, [&](const Piece &p) {
        BitMap *dst = p.bitmap;
        const bool dstDirect = IsDirect(dst), srcDirect = IsDirect(src);
        if (srcDirect && !dstDirect) return;
        ULONG planes = 0;
        if (!dstDirect)
            for (int pl = 0; pl < (dst->Depth > 8 ? 8 : dst->Depth); pl++)
                if ((rp->Mask & (1u << pl)) && !IsConstPlane(dst->Planes[pl])) planes |= 1u << pl;
        for (LONG y = p.area.y0; y <= p.area.y1; y++)
            for (LONG x = p.area.x0; x <= p.area.x1; x++) {
                const LONG mx = sx + (x - dx), my = sy + (y - dy);
                if (mx < 0 || my < 0 || mx >= WidthOf(src) || my >= RowsOf(src)) continue;
                const bool m = (mask[my * maskBpr + (mx >> 3)] >> (7 - (mx & 7))) & 1;
                const ULONG mbits = m ? 0xFFFFFFFF : 0;
                const LONG bx = x + p.dx, by = y + p.dy;
                ULONG s = ReadValue(src, mx, my);
                if (dstDirect) {
                    if (!srcDirect || DirectFormat(src) != DirectFormat(dst))
                        s = ColorToRaw(DirectFormat(dst), srcDirect ? RawToColor(DirectFormat(src), s) : PenColor(dst, s));
                    WriteRaw(dst, bx, by, MaskedValue(op, s, ReadRaw(dst, bx, by), mbits) & PixelBits(dst));
                } else {
                    WritePen(dst, bx, by, MaskedValue(op, s, ReadPen(dst, bx, by), mbits), planes);
                }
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
    InstallScaleMethods(g);
    InstallSuperBitMapMethods(g);
}

} // namespace tavro::gfx
