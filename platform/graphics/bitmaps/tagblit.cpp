// The tagged blit: source and destination are bitmaps, rastports or pixel arrays (8-bit
// pens, RGB24, ARGB32), with a minterm and write mask, a one-bit mask plane, an alpha
// plane, source or destination alpha, a global alpha and a colour table for pen sources.
// Plain copies between bitmaps and rastports go through the library's own blits; the
// rest is done here: blending onto direct-colour bitmaps a pixel row at a time, everything
// else pixel by pixel. Onto pens, colours become the nearest pen of the
// destination's colour map, found with the library's FindColor.
#include "../graphics_private.h"
#include "../drawing/pieces.h"
#include "rows.h"
#include "../../core/tagwalk.h"
#include <vector>

namespace tavro::gfx {
namespace {

// The defaults stand for tags that are absent: a plain copy (minterm 0xC0), all planes written and
// full opacity. maskGiven tells an explicit mask from the default, because without one a
// rastport's own Mask applies.
struct BlitArgs {
    LONG sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    APTR src = nullptr, dst = nullptr;
    UBYTE minterm = 0xC0;
    bool maskGiven = false;
    UBYTE mask = 0xFF;
    const UBYTE *maskPlane = nullptr;
    const UBYTE *alphaPlane = nullptr;
    LONG srcBpr = 0, dstBpr = 0;
    ULONG srcKind = BLITT_BITMAP, dstKind = BLITT_BITMAP;
    bool useSrcAlpha = false, useDstAlpha = false;
    ULONG alpha = 0xFF;
    const ULONG *clut = nullptr;
    ColorMap *colorMap = nullptr;
};

bool IsArrayKind(ULONG k) { return k == BLITT_CHUNKY || k == BLITT_RGB24 || k == BLITT_ARGB32; }
// Answers 4 for any kind that is not chunky or RGB24, so it means something only for the array
// kinds.
ULONG ArrayBytes(ULONG k) { return k == BLITT_CHUNKY ? 1 : k == BLITT_RGB24 ? 3 : 4; }

// (x + 127) / 255 for x up to 255 * 255, without the division.
inline ULONG Div255(ULONG x) {
    // Rounds to nearest: 127 gives 0 and 128 gives 1. The shifts are exact only within the range
    // above, which holds for a product of two 8-bit values.
    const ULONG t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// Mixes s over d with weight a (0..255) for each colour channel. The alpha byte of s is not looked
// at, so the caller must have worked it into a, as Mix does.
inline ULONG Blend(ULONG s, ULONG d, ULONG a) {
    ULONG out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const ULONG sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // The two weights add up to 255, so the sum never passes 255 * 255 and Div255 stays exact.
        // A channel of 255 over 0 with a = 128 gives 128.
        out |= Div255(sc * a + dc * (255 - a)) << shift;
    }
    const ULONG da = d >> 24;
    // The new alpha is a plus the part of the old alpha that a leaves uncovered. That part is at
    // most 255 - a, so the sum cannot spill out of the top byte.
    return out | ((a + Div255(da * (255 - a))) << 24);
}

// One source pixel: a pen (pen sources) and a colour 0xAARRGGBB.
struct SourcePixel {
    // Stays false for a pixel that cannot be read, such as one outside the source bitmap; the
    // writers then leave the destination pixel as it was.
    bool valid = false;
    bool isPen = false;
    ULONG pen = 0;
    ULONG color = 0;
};

// One blit with its checked arguments. Run trims the rectangle, refuses combinations that lack a
// colour table or map, and picks the library's blits, ToRastPort or ToArray. Those two map each
// destination pixel back to its source pixel and share ReadSource, MaskAllows and Mix.
class Blit {
public:
    explicit Blit(const BlitArgs &a) : a_(a) {}

    LONG Run();

private:
    SourcePixel ReadSource(LONG x, LONG y, const BitMap *dstBm) const;
    bool DestIsPens(const BitMap *bm) const { return a_.dstKind == BLITT_CHUNKY || (bm && !IsDirect(bm)); }
    // Used for the pen already in the destination when something is blended over it. Only the top
    // 8 bits of each 32-bit gun are kept, and the pen counts as opaque.
    ULONG PenColorOf(ULONG pen) const {
        ULONG rgb[3] = {0, 0, 0};
        Gfx()->GetRGB32(a_.colorMap, pen, 1, rgb);
        return 0xFF000000 | ((rgb[0] >> 24) << 16) | ((rgb[1] >> 24) << 8) | (rgb[2] >> 24);
    }
    ULONG NearestPen(ULONG c) const {
        const ULONG r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Multiplying by 0x01010101 repeats the byte through all 32 bits, so 0x80 becomes
        // 0x80808080 and 0xFF becomes full intensity. The alpha byte is dropped.
        LONG pen = Gfx()->FindColor(a_.colorMap, r * 0x01010101u, g * 0x01010101u, b * 0x01010101u, -1);
        return pen < 0 ? 0 : ULONG(pen);
    }
    // The width in pixels of the whole source, not of the blit. The mask and alpha planes are laid
    // out to this width, so their rows are found with it. An RGB24 array of 960 bytes per row is
    // 320 pixels wide.
    ULONG SourceWidth() const {
        if (a_.srcKind == BLITT_BITMAP) return WidthOf(static_cast<const BitMap *>(a_.src));
        if (a_.srcKind == BLITT_RASTPORT) return WidthOf(static_cast<RastPort *>(a_.src)->BitMap);
        return ULONG(a_.srcBpr) / ArrayBytes(a_.srcKind);
    }
    // When this is true the minterm plays no part in the pixel writers; the result comes from Mix
    // alone.
    bool Blending() const { return a_.useSrcAlpha || a_.useDstAlpha || a_.alphaPlane || a_.alpha != 0xFF; }
    // The colour written over `old` (both 0xAARRGGBB) for source pixel s at source (x, y).
    ULONG Mix(const SourcePixel &s, ULONG old, LONG x, LONG y) const;
    // Takes source coordinates, so the mask plane lies over the whole source and moves with sx and
    // sy.
    bool MaskAllows(LONG x, LONG y) const {
        if (!a_.maskPlane) return true;
        // Mask rows are padded to whole 16-bit words: a source 20 pixels wide has mask rows of 4
        // bytes.
        const ULONG bpr = ((SourceWidth() + 15) >> 4) * 2;
        return (a_.maskPlane[y * bpr + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
    void WritePixel(BitMap *bm, LONG bx, LONG by, LONG x, LONG y, UBYTE mask) const;
    const SourcePixel *ArraySourceRow(LONG fx0, LONG fy, LONG n, SourcePixel *out) const;
    void BlendDirectPiece(const Piece &p, std::vector<SourcePixel> &buffer) const;
    LONG ToArray();
    LONG ToRastPort(RastPort *rp);

    // A copy, so Run may trim the rectangle without touching the caller's arguments.
    BlitArgs a_;
};

// Reads one source pixel in the source's own coordinates. Pens also get a colour, from the colour
// table or else from dstBm, so that Mix can work on any kind of source.
SourcePixel Blit::ReadSource(LONG x, LONG y, const BitMap *dstBm) const {
    SourcePixel p;
    switch (a_.srcKind) {
    case BLITT_BITMAP:
    case BLITT_RASTPORT: {
        const BitMap *bm;
        LONG bx = x, by = y;
        if (a_.srcKind == BLITT_BITMAP) {
            bm = static_cast<const BitMap *>(a_.src);
            if (x < 0 || y < 0 || x >= WidthOf(bm) || y >= RowsOf(bm)) return p;
        } else {
            Piece piece;
            // Layers split a rastport into pieces, so the piece holding this pixel is looked up
            // each time, and its offsets turn the rastport position into one in the piece's
            // bitmap.
            if (!PieceAt(static_cast<RastPort *>(a_.src), WORD(x), WORD(y), &piece)) return p;
            bm = piece.bitmap;
            bx += piece.dx;
            by += piece.dy;
        }
        if (IsDirect(bm)) {
            p.color = ReadColor(bm, bx, by);
        } else {
            p.isPen = true;
            p.pen = ReadPen(bm, bx, by);
        }
        break;
    }
    case BLITT_CHUNKY:
        p.isPen = true;
        p.pen = static_cast<const UBYTE *>(a_.src)[y * a_.srcBpr + x];
        break;
    case BLITT_RGB24: {
        const UBYTE *q = static_cast<const UBYTE *>(a_.src) + y * a_.srcBpr + 3 * x;
        // RGB24 carries no alpha, so its pixels count as opaque.
        p.color = 0xFF000000 | (ULONG(q[0]) << 16) | (ULONG(q[1]) << 8) | q[2];
        break;
    }
    case BLITT_ARGB32: {
        const UBYTE *q = static_cast<const UBYTE *>(a_.src) + y * a_.srcBpr + 4 * x;
        p.color = (ULONG(q[0]) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | q[3];
        break;
    }
    default: return p;
    }
    if (p.isPen) {
        if (a_.clut) {
            // The index is cut to 8 bits, so the table needs at most 256 entries.
            p.color = a_.clut[p.pen & 0xFF];
            // The top byte of a table entry counts as alpha only when source alpha was asked for;
            // otherwise entries written as 0x00RRGGBB are opaque.
            if (!a_.useSrcAlpha) p.color |= 0xFF000000;
        } else {
            p.color = PenColor(dstBm, p.pen);
        }
    }
    p.valid = true;
    return p;
}

// The opacity is the product of every alpha in use, each step scaled back to 0..255. A source
// alpha of 128 under a global alpha of 128 gives 64.
ULONG Blit::Mix(const SourcePixel &s, ULONG old, LONG x, LONG y) const {
    ULONG a = a_.useSrcAlpha ? (s.color >> 24) : 0xFF;
    // The alpha plane holds one byte per source pixel, in rows of SourceWidth() bytes without
    // padding.
    if (a_.alphaPlane) a = Div255(a * a_.alphaPlane[y * SourceWidth() + x]);
    a = Div255(a * a_.alpha);
    // With destination alpha the source shows only as far as the destination is transparent: an
    // old alpha of 255 makes a zero, and Blend then returns the old pixel.
    if (a_.useDstAlpha) a = Div255(a * (255 - (old >> 24)));
    return Blend(s.color, old, a);
}

// Source pixels fx0.. of row fy, n of them, read at once from the pixel arrays; NULL for the
// other kinds, whose pixels are read one by one as they are written.
const SourcePixel *Blit::ArraySourceRow(LONG fx0, LONG fy, LONG n, SourcePixel *out) const {
    if (a_.srcKind != BLITT_RGB24 && a_.srcKind != BLITT_ARGB32) return nullptr;
    const ULONG bytes = ArrayBytes(a_.srcKind);
    const UBYTE *q = static_cast<const UBYTE *>(a_.src) + fy * a_.srcBpr + LONG(bytes) * fx0;
    for (LONG i = 0; i < n; i++, q += bytes) {
        out[i].valid = true;
        // The bytes are put together one by one, so the colour does not depend on the processor's
        // byte order or on the array's alignment.
        out[i].color = bytes == 3 ? 0xFF000000 | (ULONG(q[0]) << 16) | (ULONG(q[1]) << 8) | q[2]
                                  : (ULONG(q[0]) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | q[3];
    }
    return out;
}

// Blending onto a direct-colour piece a pixel row at a time: the destination row's pixels
// read, mixed and written in place.
void Blit::BlendDirectPiece(const Piece &p, std::vector<SourcePixel> &buffer) const {
    BitMap *bm = p.bitmap;
    const ULONG fmt = DirectFormat(bm), bytes = FormatOf(fmt).bytes;
    if (!bytes) return;
    const LONG n = p.area.x1 - p.area.x0 + 1;
    // The caller keeps one buffer for all pieces, so its storage can be reused from piece to
    // piece.
    buffer.resize(size_t(n));
    // The piece may start inside the blit, so the source start moves by the same amount: with sx
    // 10 and dx 100, a piece starting at 105 reads from 15.
    const LONG fx0 = a_.sx + (p.area.x0 - a_.dx);
    for (LONG y = p.area.y0; y <= p.area.y1; y++) {
        const LONG fy = a_.sy + (y - a_.dy);
        const SourcePixel *row = ArraySourceRow(fx0, fy, n, buffer.data());
        // Pieces are in rastport coordinates; adding dx and dy gives the place in the piece's
        // bitmap, where a direct-colour pixel takes `bytes` bytes of plane 0.
        UBYTE *at = bm->Planes[0] + ULONG(y + p.dy) * bm->BytesPerRow + ULONG(p.area.x0 + p.dx) * bytes;
        for (LONG i = 0; i < n; i++, at += bytes) {
            const LONG fx = fx0 + i;
            // Skipping is fine here because the loop header advances `at` for masked and
            // unreadable pixels too.
            if (!MaskAllows(fx, fy)) continue;
            const SourcePixel s = row ? row[i] : ReadSource(fx, fy, bm);
            if (!s.valid) continue;
            PutRaw(at, bytes, ColorToRaw(fmt, Mix(s, RawToColor(fmt, GetRaw(at, bytes)), fx, fy)));
        }
    }
}

// Writes source pixel (x, y) to (bx, by) of a bitmap, pens under the write mask.
void Blit::WritePixel(BitMap *bm, LONG bx, LONG by, LONG x, LONG y, UBYTE mask) const {
    if (!MaskAllows(x, y)) return;
    const SourcePixel s = ReadSource(x, y, bm);
    if (!s.valid) return;
    if (IsDirect(bm)) {
        const ULONG fmt = DirectFormat(bm);
        if (Blending()) {
            WriteColor(bm, bx, by, Mix(s, ReadColor(bm, bx, by), x, y));
        } else {
            const ULONG raw = ColorToRaw(fmt, s.color);
            // The minterm works on the raw pixel values, not on 0xAARRGGBB colours. A plain copy
            // does not read the destination.
            WriteRaw(bm, bx, by, a_.minterm == 0xC0 ? raw : ApplyMinterm(a_.minterm, raw, ReadRaw(bm, bx, by)));
        }
        return;
    }
    ULONG pen;
    // The old pen becomes a colour, is mixed, and the result goes back to the nearest pen. Source
    // pens without blending stay pens and go through the minterm, while source colours take the
    // nearest pen without it.
    if (Blending()) pen = NearestPen(Mix(s, PenColorOf(ReadPen(bm, bx, by)), x, y));
    else if (s.isPen) pen = ApplyMinterm(a_.minterm, s.pen, ReadPen(bm, bx, by));
    else pen = NearestPen(s.color);
    WritePen(bm, bx, by, pen, mask);
}

LONG Blit::ToRastPort(RastPort *rp) {
    // Held before the pieces are walked and until the return, so that the layer's clip rectangles
    // stay put while they are drawn through.
    LayerHold hold(rp);
    const UBYTE mask = a_.maskGiven ? a_.mask : rp->Mask;
    std::vector<SourcePixel> buffer;
    // The box is inclusive, hence the - 1: dx 10 and w 5 cover pixels 10 to 14.
    ForEachPiece(rp, Box{a_.dx, a_.dy, a_.dx + a_.w - 1, a_.dy + a_.h - 1}, [&](const Piece &p) {
        if (Blending() && IsDirect(p.bitmap)) {
            BlendDirectPiece(p, buffer);
            return;
        }
        for (LONG y = p.area.y0; y <= p.area.y1; y++)
            for (LONG x = p.area.x0; x <= p.area.x1; x++)
                WritePixel(p.bitmap, x + p.dx, y + p.dy, a_.sx + (x - a_.dx), a_.sy + (y - a_.dy), mask);
    });
    return -1;
}

// Nothing here knows the array's height, so the caller must supply room for rows dy to dy + h - 1.
// Pixels that are masked out or unreadable keep their old bytes.
LONG Blit::ToArray() {
    auto *base = static_cast<UBYTE *>(a_.dst);
    const ULONG bytes = ArrayBytes(a_.dstKind);
    for (LONG y = 0; y < a_.h; y++)
        for (LONG x = 0; x < a_.w; x++) {
            const LONG fx = a_.sx + x, fy = a_.sy + y;
            if (!MaskAllows(fx, fy)) continue;
            const SourcePixel s = ReadSource(fx, fy, nullptr);
            if (!s.valid) continue;
            UBYTE *q = base + (a_.dy + y) * a_.dstBpr + (a_.dx + x) * LONG(bytes);
            // The pen goes in under the write mask: with mask 0x0F, pen 0x35 over 0xA2 leaves
            // 0xA5. The mask has no effect on the colour arrays below.
            if (a_.dstKind == BLITT_CHUNKY) {
                ULONG pen;
                if (Blending()) pen = NearestPen(Mix(s, PenColorOf(*q), fx, fy));
                else if (s.isPen) pen = ApplyMinterm(a_.minterm, s.pen, *q);
                else pen = NearestPen(s.color);
                *q = UBYTE((pen & a_.mask) | (*q & ~a_.mask));
                continue;
            }
            // An RGB24 destination counts as opaque, so with destination alpha in use its pixels
            // stay unchanged.
            ULONG old = a_.dstKind == BLITT_RGB24 ? (0xFF000000 | (ULONG(q[0]) << 16) | (ULONG(q[1]) << 8) | q[2])
                                                 : (ULONG(q[0]) << 24) | (ULONG(q[1]) << 16) | (ULONG(q[2]) << 8) | q[3];
            const ULONG c = Blending() ? Mix(s, old, fx, fy) : s.color;
            if (a_.dstKind == BLITT_RGB24) {
                q[0] = UBYTE(c >> 16); q[1] = UBYTE(c >> 8); q[2] = UBYTE(c);
            } else {
                q[0] = UBYTE(c >> 24); q[1] = UBYTE(c >> 16); q[2] = UBYTE(c >> 8); q[3] = UBYTE(c);
            }
        }
    return -1;
}

LONG Blit::Run() {
    // The source is cut to a source bitmap (or a rastport without a layer).
    const BitMap *srcBm = a_.srcKind == BLITT_BITMAP ? static_cast<const BitMap *>(a_.src)
                          : a_.srcKind == BLITT_RASTPORT && !static_cast<RastPort *>(a_.src)->Layer
                              ? static_cast<RastPort *>(a_.src)->BitMap : nullptr;
    if (a_.srcKind == BLITT_RASTPORT && !CanDraw(static_cast<RastPort *>(a_.src)->BitMap)) return 0;
    if (srcBm) {
        if (!CanDraw(srcBm)) return 0;
        // A start left of the bitmap narrows the blit and moves the destination by the same
        // amount: sx -3, dx 20, w 10 become sx 0, dx 23, w 7. The width must be cut before sx is
        // cleared.
        if (a_.sx < 0) { a_.w += a_.sx; a_.dx -= a_.sx; a_.sx = 0; }
        if (a_.sy < 0) { a_.h += a_.sy; a_.dy -= a_.sy; a_.sy = 0; }
        if (a_.sx + a_.w > WidthOf(srcBm)) a_.w = WidthOf(srcBm) - a_.sx;
        if (a_.sy + a_.h > RowsOf(srcBm)) a_.h = RowsOf(srcBm) - a_.sy;
        // A source rectangle wholly outside the bitmap counts as done, not as refused.
        if (a_.w <= 0 || a_.h <= 0) return -1;
    }
    RastPort wrap;
    RastPort *drp = nullptr;
    if (a_.dstKind == BLITT_BITMAP) {
        // A bare destination bitmap gets a temporary rastport, so bitmaps and rastports share one
        // path. It must live until the end of Run, as drp points to it.
        Gfx()->InitRastPort(&wrap);
        wrap.BitMap = static_cast<BitMap *>(a_.dst);
        drp = &wrap;
    } else if (a_.dstKind == BLITT_RASTPORT) {
        drp = static_cast<RastPort *>(a_.dst);
    }
    const BitMap *dstBm = drp ? drp->BitMap : nullptr;
    if (dstBm && !CanDraw(dstBm)) return 0;
    const bool srcPens = a_.srcKind == BLITT_CHUNKY || (a_.srcKind == BLITT_BITMAP && !IsDirect(srcBm)) ||
                         (a_.srcKind == BLITT_RASTPORT && !IsDirect(static_cast<RastPort *>(a_.src)->BitMap));
    const bool dstPens = DestIsPens(dstBm);
    // Blending needs a colour for each source pen, and here only a colour table will do. The next
    // check asks for a colour map whenever the nearest-pen search will be needed.
    if (Blending() && srcPens && !a_.clut) return 0;
    if (dstPens && (Blending() || !srcPens) && !a_.colorMap) return 0;
    if (drp && !drp->BitMap) return 0;

    // Pens to colours use the destination's pen colours unless a colour table is given;
    // colours to pens need the nearest-pen search below.
    const bool plainKinds = srcPens ? (dstPens || !a_.clut) : !dstPens;
    if (!Blending() && drp && (a_.srcKind == BLITT_BITMAP || a_.srcKind == BLITT_RASTPORT) && plainKinds) {
        // Plain copies: the library's own blits.
        RastPort masked = *drp;
        // The mask is set in a copy, so the caller's rastport keeps its own.
        if (a_.maskGiven) masked.Mask = a_.mask;
        if (a_.srcKind == BLITT_BITMAP) {
            const auto *bm = static_cast<const BitMap *>(a_.src);
            if (a_.maskPlane)
                Gfx()->BlitMaskedToRastPort(bm, WORD(a_.sx), WORD(a_.sy), &masked, WORD(a_.dx), WORD(a_.dy), WORD(a_.w),
                                            WORD(a_.h), a_.minterm, a_.maskPlane);
            else
                Gfx()->BlitBitMapToRastPort(bm, WORD(a_.sx), WORD(a_.sy), &masked, WORD(a_.dx), WORD(a_.dy), WORD(a_.w),
                                            WORD(a_.h), a_.minterm);
            return -1;
        }
        // ClipBlit takes no mask plane, so a rastport source with one falls through to the pixel
        // loops.
        if (!a_.maskPlane) {
            Gfx()->ClipBlit(static_cast<RastPort *>(a_.src), WORD(a_.sx), WORD(a_.sy), &masked, WORD(a_.dx), WORD(a_.dy),
                            WORD(a_.w), WORD(a_.h), a_.minterm);
            return -1;
        }
    }
    return drp ? ToRastPort(drp) : ToArray();
}

// -1 done, 0 refused, or for an unknown tag the number of tags read up to it.
LONG BlitTagList(GfxIFace *, const TagItem *tags) {
    BlitArgs a;
    LONG read = 0;
    const TagItem *cursor = tags;
    while (const TagItem *t = NextTag(&cursor)) {
        // Counted before the switch, so an unknown tag counts itself: if it is the third tag read,
        // the result is 3.
        read++;
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case BLITA_SrcX: a.sx = LONG(v); break;
        case BLITA_SrcY: a.sy = LONG(v); break;
        case BLITA_DestX: a.dx = LONG(v); break;
        case BLITA_DestY: a.dy = LONG(v); break;
        case BLITA_Width: a.w = LONG(v); break;
        case BLITA_Height: a.h = LONG(v); break;
        case BLITA_Source: a.src = reinterpret_cast<APTR>(v); break;
        case BLITA_Dest: a.dst = reinterpret_cast<APTR>(v); break;
        case BLITA_Minterm: a.minterm = UBYTE(v); break;
        case BLITA_Mask: a.mask = UBYTE(v); a.maskGiven = true; break;
        case BLITA_MaskPlane: a.maskPlane = reinterpret_cast<const UBYTE *>(v); break;
        case BLITA_AlphaPlane: a.alphaPlane = reinterpret_cast<const UBYTE *>(v); break;
        case BLITA_SrcBytesPerRow: a.srcBpr = LONG(v); break;
        case BLITA_SrcType: a.srcKind = v; break;
        case BLITA_DestBytesPerRow: a.dstBpr = LONG(v); break;
        case BLITA_DestType: a.dstKind = v; break;
        // Only the low 16 bits decide, so 0x10000 counts as off.
        case BLITA_UseSrcAlpha: a.useSrcAlpha = (v & 0xFFFF) != 0; break;
        case BLITA_UseDestAlpha: a.useDstAlpha = (v & 0xFFFF) != 0; break;
        case BLITA_Alpha:
            // The global alpha is a 32-bit fraction of which only the top byte is used: 0x80000000
            // becomes 0x80, and anything below 0x01000000 ends the call at once, before later tags
            // are read.
            a.alpha = v >> 24;
            if (a.alpha == 0) return -1; // fully transparent: nothing to draw
            break;
        case BLITA_CLUT: a.clut = reinterpret_cast<const ULONG *>(v); break;
        case BLITA_ColorMap: a.colorMap = reinterpret_cast<ColorMap *>(v); break;
        default: return read;
        }
    }
    if (a.w < 1 || a.h < 1 || !a.src || !a.dst) return 0;
    // Through a mask plane the cookie-cut minterm 0xE0 copies where the mask is set, as the
    // masked bitmap blit reads it; the plane alone decides which pixels are written.
    if (a.maskPlane && (a.minterm & 0xF0) == 0xE0) a.minterm = 0xC0;
    if (a.srcKind > BLITT_ARGB32 || a.dstKind > BLITT_ARGB32 || a.dstKind == BLITT_TEMPLATE || a.dstKind == BLITT_ALPHA)
        return 0;
    // Array rows must be 1 to 32767 bytes long, which also refuses a missing or negative row
    // length.
    if (IsArrayKind(a.srcKind) && (a.srcBpr < 1 || a.srcBpr > 0x7FFF)) return 0;
    if (IsArrayKind(a.dstKind) && (a.dstBpr < 1 || a.dstBpr > 0x7FFF)) return 0;
    if (a.srcKind == BLITT_TEMPLATE || a.srcKind == BLITT_ALPHA) {
        if (a.dstKind != BLITT_RASTPORT || a.srcBpr < 1) return 0;
        auto *rp = static_cast<RastPort *>(a.dst);
        const auto *base = static_cast<const UBYTE *>(a.src) + a.sy * a.srcBpr;
        if (a.srcKind == BLITT_TEMPLATE) {
            // The start bit is split into whole 16-bit words and a rest below 16: sx 37 moves the
            // pointer by 4 bytes and leaves bit 5.
            Gfx()->BlitTemplate(base + (a.sx / 16) * 2, WORD(a.sx & 15), WORD(a.srcBpr), rp, WORD(a.dx), WORD(a.dy),
                                WORD(a.w), WORD(a.h));
            return -1;
        }
        // Coverage: the foreground colour blended in on direct-colour bitmaps only.
        LayerHold hold(rp);
        // Pieces on pen bitmaps are passed over, and the call still reports -1.
        ForEachPiece(rp, Box{a.dx, a.dy, a.dx + a.w - 1, a.dy + a.h - 1}, [&](const Piece &p) {
            if (!IsDirect(p.bitmap)) return;
            // Looked up for each piece, because the pen's colour depends on the bitmap the piece
            // lies in.
            const ULONG fg = (rp->Flags & RPF_FGRGB) ? rp->FgColor : PenColor(p.bitmap, UBYTE(rp->FgPen));
            for (LONG y = p.area.y0; y <= p.area.y1; y++)
                for (LONG x = p.area.x0; x <= p.area.x1; x++) {
                    // One coverage byte per pixel. base already includes sy rows, so only the
                    // distance from dy is added here.
                    const ULONG cov = base[(y - a.dy) * a.srcBpr + a.sx + (x - a.dx)];
                    const ULONG alpha = Div255(cov * a.alpha);
                    const LONG bx = x + p.dx, by = y + p.dy;
                    WriteColor(p.bitmap, bx, by, Blend(fg, ReadColor(p.bitmap, bx, by), alpha));
                }
        });
        return -1;
    }
    return Blit(a).Run();
}

// The tag-list blit of the second entry: the same blit, through the vector.
LONG BlitBitMapTagList(GfxIFace *, const TagItem *tags) { return Gfx()->BlitTagList(tags); }

} // namespace

void InstallTaggedBlitMethods(GfxIFace *g) {
    // Both entries are set together, as BlitBitMapTagList does its work by calling BlitTagList
    // through the vector.
    g->BlitTagList.fn = BlitTagList;
    g->BlitBitMapTagList.fn = BlitBitMapTagList;
}

} // namespace tavro::gfx
