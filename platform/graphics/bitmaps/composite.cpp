// The compositing call on the library's own direct-colour bitmaps, done in software:
// clear, source and source over destination, with the source clipped to its bitmap, the
// destination rectangle from the scales and clipped to the destination and the clip
// rectangle, nearest-pixel or (CMPF_Interpolate) bilinear sampling, and the destination's
// alpha blended or (CMPF_IgnoreDestAlpha) taken as opaque and kept. Colours are straight
// (not premultiplied) ARGB, as everywhere in the library. What needs a graphics board
// (hardware only, hook geometry, board-defined operators) or a source kind this library
// has no bitmap for (raw arrays, solid colours, alpha maps) is not done here.
#include "../graphics_private.h"
#include "pixels.h"
#include "../../core/tagwalk.h"
#include <graphics/composite.h>
#include <algorithm>
#include <vector>

namespace tavro::gfx {
namespace {

// Inclusive corners.
struct Corners {
    LONG x0, y0, x1, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

struct Request {
    LONG srcLeft = 0, srcTop = 0, srcWidth = 32767, srcHeight = 32767;
    LONG clipLeft = 0, clipTop = 0, clipWidth = 32767, clipHeight = 32767;
    LONG destLeft = 0, destTop = 0;
    ULONG scaleX = 0x10000, scaleY = 0x10000, flags = 0;
    bool notTaken = false; // a tag asking for what this library does not do
};

LONG Signed16(ULONG v) { return LONG(WORD(UWORD(v & 0xFFFF))); }

// A left/top/width/height cut to a bitmap of w x h, as corners.
Corners CutTo(LONG left, LONG top, LONG width, LONG height, LONG w, LONG h) {
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (top < 0) {
        height += top;
        top = 0;
    }
    width = std::min(width, w - left);
    height = std::min(height, h - top);
    return {left, top, left + width - 1, top + height - 1};
}

Request ReadTags(const TagItem *tags) {
    Request r;
    const TagItem *cursor = tags;
    while (const TagItem *t = NextTag(&cursor)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case CMP_SourceLeft: r.srcLeft = Signed16(v); break;
        case CMP_SourceTop: r.srcTop = Signed16(v); break;
        case CMP_SourceWidth: r.srcWidth = Signed16(v); break;
        case CMP_SourceHeight: r.srcHeight = Signed16(v); break;
        case CMP_ClipLeft: r.clipLeft = Signed16(v); break;
        case CMP_ClipTop: r.clipTop = Signed16(v); break;
        case CMP_ClipWidth: r.clipWidth = Signed16(v); break;
        case CMP_ClipHeight: r.clipHeight = Signed16(v); break;
        case CMP_HorizontalScale: r.scaleX = v; break;
        case CMP_VerticalScale: r.scaleY = v; break;
        case CMP_Flags: r.flags = v; break;
        case CMP_DestLeft: r.destLeft = Signed16(v); break;
        case CMP_DestTop: r.destTop = Signed16(v); break;
        case CMP_SourceOpacity:
        case CMP_DestOpacity: r.notTaken = r.notTaken || v != 0x10000; break;
        case CMP_SourceAlphaMap:
        case CMP_DestAlphaMap:
        case CMP_HookGeometry:
        case CMP_SourcePixelFormat:
        case CMP_Source: r.notTaken = true; break;
        default: break; // tags for a board's own hook
        }
    }
    return r;
}

ULONG Channel(ULONG c, int shift) { return (c >> shift) & 0xFF; }

// Per channel a + (b - a) * w / 65536, rounded down; w below 0x10000.
ULONG Between(ULONG a, ULONG b, ULONG w) {
    ULONG out = 0;
    for (int shift = 0; shift <= 24; shift += 8)
        out |= ((Channel(a, shift) * (0x10000 - w) + Channel(b, shift) * w) >> 16) << shift;
    return out;
}

// Straight-alpha source over destination.
ULONG Over(ULONG s, ULONG d, bool destOpaque) {
    const ULONG as = s >> 24, ad = destOpaque ? 255 : d >> 24;
    const ULONG weightD = ad * (255 - as); // over 255 * 255
    const ULONG total = as * 255 + weightD;
    if (!total) return 0;
    ULONG out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((Channel(s, shift) * as * 255 + Channel(d, shift) * weightD + total / 2) / total) << shift;
    const ULONG alpha = destOpaque ? (d & 0xFF000000) : ((total + 127) / 255) << 24;
    return out | alpha;
}

// The source, read once: the cut source rectangle, so that source and destination may be
// the same bitmap.
class Source {
public:
    Source(const BitMap *bm, const Corners &c) : c_(c), w_(c.x1 - c.x0 + 1) {
        pixels_.reserve(size_t(w_) * size_t(c.y1 - c.y0 + 1));
        for (LONG y = c.y0; y <= c.y1; y++)
            for (LONG x = c.x0; x <= c.x1; x++) pixels_.push_back(ReadColor(bm, x, y));
    }
    // Pixel at (i, j) from the rectangle's corner, held inside it.
    ULONG At(LONG i, LONG j) const {
        i = std::min(i, c_.x1 - c_.x0);
        j = std::min(j, c_.y1 - c_.y0);
        return pixels_[size_t(j) * size_t(w_) + size_t(i)];
    }

private:
    Corners c_;
    LONG w_;
    std::vector<ULONG> pixels_;
};

// Source position of destination offset i, in 16.16 source pixels.
UQUAD SourcePosition(LONG i, ULONG scale) { return (UQUAD(i) << 32) / scale; }

ULONG Sample(const Source &src, LONG i, LONG j, const Request &r) {
    const UQUAD px = SourcePosition(i, r.scaleX), py = SourcePosition(j, r.scaleY);
    const LONG x = LONG(px >> 16), y = LONG(py >> 16);
    if (!(r.flags & CMPF_Interpolate)) return src.At(x, y);
    const ULONG wx = ULONG(px & 0xFFFF), wy = ULONG(py & 0xFFFF);
    const ULONG top = Between(src.At(x, y), src.At(x + 1, y), wx);
    const ULONG bottom = Between(src.At(x, y + 1), src.At(x + 1, y + 1), wx);
    return Between(top, bottom, wy);
}

ULONG CompositeTagList(GfxIFace *, ULONG op, BitMap *srcBm, BitMap *dstBm, const TagItem *tags) {
    if (op > CMPOP_Last) return CMPR_BadOperator;
    const Request r = ReadTags(tags);
    if (!dstBm || !IsDirect(dstBm) || (op != CMPOP_Clear && (!srcBm || !IsDirect(srcBm)))) return CMPR_BadArgument;
    const bool software = (r.flags & CMPF_SoftwareOnly) != 0;
    if (r.notTaken || (op != CMPOP_Clear && op != CMPOP_Source && op != CMPOP_SourceOver) ||
        ((r.flags & CMPF_HardwareOnly) && !software))
        return CMPR_NotDone;
    if (!dstBm->Planes[0] || (srcBm && !srcBm->Planes[0])) return CMPR_NoPixels;

    // Source cut to its bitmap; the destination rectangle is the source scaled, placed at
    // the destination offset, cut to the destination bitmap and to the clip rectangle.
    const LONG dstW = WidthOf(dstBm), dstH = RowsOf(dstBm);
    const Corners source = srcBm ? CutTo(r.srcLeft, r.srcTop, r.srcWidth, r.srcHeight, WidthOf(srcBm), RowsOf(srcBm))
                                 : Corners{0, 0, r.srcWidth - 1, r.srcHeight - 1};
    if (source.Empty()) return CMPR_Done;
    const LONG scaledW = LONG(std::min<UQUAD>((UQUAD(r.scaleX) * ULONG(source.x1 - source.x0 + 1)) >> 16, 32767));
    const LONG scaledH = LONG(std::min<UQUAD>((UQUAD(r.scaleY) * ULONG(source.y1 - source.y0 + 1)) >> 16, 32767));
    const Corners placed = CutTo(r.destLeft, r.destTop, scaledW, scaledH, dstW, dstH);
    const Corners clip = CutTo(r.clipLeft, r.clipTop, r.clipWidth, r.clipHeight, dstW, dstH);
    const Corners dest = {std::max(placed.x0, clip.x0), std::max(placed.y0, clip.y0), std::min(placed.x1, clip.x1),
                          std::min(placed.y1, clip.y1)};
    if (dest.Empty()) return CMPR_Done;

    if (op == CMPOP_Clear) {
        for (LONG y = dest.y0; y <= dest.y1; y++)
            for (LONG x = dest.x0; x <= dest.x1; x++) WriteColor(dstBm, x, y, 0);
        return CMPR_Done;
    }
    const Source src(srcBm, source);
    const bool keepDestAlpha = (r.flags & CMPF_IgnoreDestAlpha) != 0;
    for (LONG y = dest.y0; y <= dest.y1; y++)
        for (LONG x = dest.x0; x <= dest.x1; x++) {
            const ULONG s = Sample(src, x - r.destLeft, y - r.destTop, r);
            const ULONG d = ReadColor(dstBm, x, y);
            ULONG out;
            if (op == CMPOP_SourceOver) out = Over(s, d, keepDestAlpha);
            else out = keepDestAlpha ? (s & 0x00FFFFFF) | (d & 0xFF000000) : s;
            WriteColor(dstBm, x, y, out);
        }
    return CMPR_Done;
}

// The varargs form goes through the tag-list slot, so that a replacement of that slot
// serves both.
ULONG CompositeTags(GfxIFace *, ULONG op, BitMap *srcBm, BitMap *dstBm, ...) {
    va_list ap;
    va_start(ap, dstBm);
    VarTags<32> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? Gfx()->CompositeTagList(op, srcBm, dstBm, items) : ULONG(CMPR_BadArgument);
}

} // namespace

void InstallCompositeMethods(GfxIFace *g) {
    g->CompositeTagList.fn = CompositeTagList;
    g->CompositeTags.fn = CompositeTags;
}

} // namespace tavro::gfx
