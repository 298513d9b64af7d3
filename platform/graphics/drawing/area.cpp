// Area fill: StartAreaShape, AreaDraw and AddAreaEllipse collect shapes in the
// rastport's AreaInfo; AreaEnd renders them into a one-bit mask in the TmpRas and fills
// through the mask with BlitPattern (area pattern, pens and mode), then draws the
// outline in the outline pen when the rastport asks for one.
#include "../graphics_private.h"
#include "pieces.h"
#include "shapes.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tavro::gfx {
namespace {

LONG AddVertex(RastPort *rp, WORD x, WORD y, BYTE flag, int needed) {
    AreaInfo *ai = rp ? rp->AreaInfo : nullptr;
    if (!ai || ai->Count + needed > ai->MaxCount) return -1;
    ai->VctrPtr[0] = x;
    ai->VctrPtr[1] = y;
    ai->VctrPtr += 2;
    *ai->FlagPtr++ = flag;
    ai->Count++;
    return 0;
}

LONG StartAreaShape(GfxIFace *, RastPort *rp, WORD x, WORD y) {
    if (AddVertex(rp, x, y, AREAF_MOVE, 1) < 0) return -1;
    rp->AreaInfo->FirstX = x;
    rp->AreaInfo->FirstY = y;
    return 0;
}

LONG AreaDraw(GfxIFace *, RastPort *rp, WORD x, WORD y) {
    AreaInfo *ai = rp ? rp->AreaInfo : nullptr;
    if (!ai) return -1;
    // A shape without a start begins where this one is.
    if (ai->Count == 0) return StartAreaShape(nullptr, rp, x, y);
    return AddVertex(rp, x, y, AREAF_EDGE, 1);
}

// An ellipse takes two entries: the corners of its bounding box.
LONG AddAreaEllipse(GfxIFace *, RastPort *rp, WORD cx, WORD cy, WORD a, WORD b) {
    if (AddVertex(rp, WORD(cx - a), WORD(cy - b), BYTE(AREAF_ELLIPSE | AREAF_EDGE), 2) < 0) return -1;
    return AddVertex(rp, WORD(cx + a), WORD(cy + b), AREAF_FILL, 1);
}

struct Shape {
    bool ellipse;
    std::vector<Dot> points; // polygon vertices, or centre and radii
};

std::vector<Shape> CollectShapes(const AreaInfo *ai) {
    std::vector<Shape> shapes;
    for (WORD i = 0; i < ai->Count; i++) {
        const Dot d{ai->VctrTbl[2 * i], ai->VctrTbl[2 * i + 1]};
        const UBYTE flag = UBYTE(ai->FlagTbl[i]);
        if ((flag & AREAF_ELLIPSE) && i + 1 < ai->Count) {
            // Centre and radii from the corners.
            const Dot far{ai->VctrTbl[2 * i + 2], ai->VctrTbl[2 * i + 3]};
            const Dot centre{(d.x + far.x) / 2, (d.y + far.y) / 2};
            shapes.push_back({true, {centre, {far.x - centre.x, far.y - centre.y}}});
            i++;
        } else if (flag == AREAF_MOVE || shapes.empty() || shapes.back().ellipse) {
            shapes.push_back({false, {d}});
        } else {
            shapes.back().points.push_back(d);
        }
    }
    return shapes;
}

// Sets the mask bit of (x, y), relative to the mask's origin, when it lies inside.
struct Mask {
    UBYTE *bits;
    LONG bpr, x0, y0, w, h;
    void Set(LONG x, LONG y) {
        x -= x0;
        y -= y0;
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        bits[y * bpr + (x >> 3)] |= UBYTE(0x80 >> (x & 7));
    }
    void Span(LONG y, LONG xa, LONG xb) {
        for (LONG x = xa; x <= xb; x++) Set(x, y);
    }
};

// Every pixel a line from a to b passes through (the same stepping as Draw).
void LinePixels(const Dot &a, const Dot &b, Mask &m) {
    const LONG dX = b.x - a.x, dY = b.y - a.y;
    const LONG adx = dX < 0 ? -dX : dX, ady = dY < 0 ? -dY : dY;
    const bool xMajor = adx >= ady;
    const LONG major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    LONG x = a.x, y = a.y, err = 2 * minor - major;
    for (LONG i = 0; i <= major; i++) {
        m.Set(x, y);
        if (xMajor) x += dX < 0 ? -1 : 1;
        else y += dY < 0 ? -1 : 1;
        if (err >= 0) {
            if (xMajor) y += dY < 0 ? -1 : 1;
            else x += dX < 0 ? -1 : 1;
            err += 2 * (minor - major);
        } else {
            err += 2 * minor;
        }
    }
}

// A closed polygon: its edges, and between them the pixels whose centres (the integer
// coordinates) lie inside by the even-odd rule.
void RenderPolygon(const std::vector<Dot> &pts, Mask &m) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; i++) LinePixels(pts[i], pts[(i + 1) % n], m);
    if (n < 3) return;
    LONG ymin = pts[0].y, ymax = pts[0].y;
    for (const Dot &p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    std::vector<double> xs;
    for (LONG y = ymin; y <= ymax; y++) {
        xs.clear();
        for (size_t i = 0; i < n; i++) {
            const Dot &a = pts[i], &b = pts[(i + 1) % n];
            if ((a.y <= y) == (b.y <= y)) continue;
            xs.push_back(a.x + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            m.Span(y, LONG(std::ceil(xs[k])), LONG(std::floor(xs[k + 1])));
    }
}

void RenderEllipse(const Dot &c, const Dot &r, Mask &m) {
    std::vector<Dot> outline = EllipseOutline(c.x, c.y, r.x, r.y);
    // Outline points come sorted by row: fill from the row's leftmost to its rightmost.
    for (size_t i = 0; i < outline.size();) {
        size_t j = i;
        while (j + 1 < outline.size() && outline[j + 1].y == outline[i].y) j++;
        m.Span(outline[i].y, outline[i].x, outline[j].x);
        i = j + 1;
    }
}

// The part of rastport coordinates drawing can reach.
Box Extent(RastPort *rp) {
    if (Layer *l = rp->Layer) {
        if ((l->Flags & LAYERSUPER) && l->SuperBitMap)
            return {0, 0, WidthOf(l->SuperBitMap) - 1, RowsOf(l->SuperBitMap) - 1};
        return {l->Scroll_X, l->Scroll_Y, l->Scroll_X + l->bounds.MaxX - l->bounds.MinX,
                l->Scroll_Y + l->bounds.MaxY - l->bounds.MinY};
    }
    return {0, 0, WidthOf(rp->BitMap) - 1, RowsOf(rp->BitMap) - 1};
}

void ResetArea(AreaInfo *ai) {
    ai->VctrPtr = ai->VctrTbl;
    ai->FlagPtr = ai->FlagTbl;
    ai->Count = 0;
}

// Returns 0, or -1 when there is no area info, no bitmap, or the TmpRas is too small
// for the mask (the collected shapes then stay for another try).
LONG AreaEnd(GfxIFace *, RastPort *rp) {
    AreaInfo *ai = rp ? rp->AreaInfo : nullptr;
    if (!ai || !rp->BitMap) return -1;
    if (ai->Count == 0) return 0;
    const std::vector<Shape> shapes = CollectShapes(ai);
    // The shapes' bounding box, cut to what drawing can reach.
    Box box{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    for (const Shape &s : shapes) {
        if (s.ellipse) {
            const LONG a = labs(s.points[1].x), b = labs(s.points[1].y);
            box = {std::min(box.x0, s.points[0].x - a), std::min(box.y0, s.points[0].y - b),
                   std::max(box.x1, s.points[0].x + a), std::max(box.y1, s.points[0].y + b)};
        } else {
            for (const Dot &p : s.points)
                box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
        }
    }
    box = Intersect(box, Extent(rp));
    if (box.Empty()) {
        ResetArea(ai);
        return 0;
    }
    Mask m{nullptr, ((box.x1 - box.x0 + 1 + 15) >> 4) * 2, box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1};
    const LONG maskSize = m.bpr * m.h;
    if (!rp->TmpRas || !rp->TmpRas->RasPtr || rp->TmpRas->Size < maskSize) return -1;
    m.bits = reinterpret_cast<UBYTE *>(rp->TmpRas->RasPtr);
    memset(m.bits, 0, size_t(maskSize));
    for (const Shape &s : shapes) {
        if (s.ellipse) RenderEllipse(s.points[0], s.points[1], m);
        else RenderPolygon(s.points, m);
    }
    Gfx()->BlitPattern(rp, m.bits, WORD(box.x0), WORD(box.y0), WORD(box.x1), WORD(box.y1), WORD(m.bpr));
    if (rp->Flags & RPF_AREAOUTLINE) {
        // The outline in the outline pen, solid, through the library's own line calls.
        RastPort copy = *rp;
        copy.FgPen = copy.AOlPen;
        copy.LinePtrn = 0xFFFF;
        copy.Flags &= ~RPF_FGRGB;
        if (rp->Flags & RPF_OUTLINERGB) {
            copy.FgColor = rp->OColor;
            copy.Flags |= RPF_FGRGB;
        }
        for (const Shape &s : shapes) {
            if (s.ellipse) {
                Gfx()->StrokeEllipse(&copy, WORD(s.points[0].x), WORD(s.points[0].y), WORD(s.points[1].x),
                                     WORD(s.points[1].y));
                continue;
            }
            Gfx()->Move(&copy, WORD(s.points[0].x), WORD(s.points[0].y));
            for (size_t i = 1; i <= s.points.size(); i++) {
                const Dot &p = s.points[i % s.points.size()];
                Gfx()->Draw(&copy, WORD(p.x), WORD(p.y));
            }
        }
    }
    ResetArea(ai);
    return 0;
}

} // namespace

void InstallAreaMethods(GfxIFace *g) {
    g->StartAreaShape.fn = StartAreaShape;
    g->AreaDraw.fn = AreaDraw;
    g->AddAreaEllipse.fn = AddAreaEllipse;
    g->AreaEnd.fn = AreaEnd;
}

} // namespace tavro::gfx
