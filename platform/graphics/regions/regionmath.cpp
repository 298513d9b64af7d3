// Rectangle-list arithmetic on bands: each input becomes a list of bands (rows with the same
// set of column spans), the two band lists are walked together from the top, and inside
// each run of rows the two span lists are walked together from the left. Both walks are
// linear, so combining costs the sizes of the inputs and of the result.
#include "regionmath.h"
#include <algorithm>
#include <cstddef>
#include <limits>

namespace tavro::gfx {
namespace {

// Coordinates are 32-bit; an edge one past the last row or column needs one bit more.
using Coord = long long;

struct Span {
    Coord x0, x1; // inclusive
    bool operator==(const Span &o) const { return x0 == o.x0 && x1 == o.x1; }
};

struct Band {
    Coord y0, y1;        // inclusive
    size_t first, count; // its spans in Bands::spans, left to right, disjoint
};

struct Bands {
    std::vector<Band> bands; // top to bottom, disjoint
    std::vector<Span> spans;
};

// Appends a band whose spans were just pushed from `first` on; a band straight below one
// with the same spans grows it instead, and a band without spans is dropped.
void CloseBand(Bands &out, Coord y0, Coord y1, size_t first) {
    const size_t count = out.spans.size() - first;
    if (!count) return;
    if (!out.bands.empty()) {
        Band &last = out.bands.back();
        if (last.y1 + 1 == y0 && last.count == count &&
            std::equal(out.spans.begin() + std::ptrdiff_t(first), out.spans.end(),
                       out.spans.begin() + std::ptrdiff_t(last.first))) {
            last.y1 = y1;
            out.spans.resize(first);
            return;
        }
    }
    out.bands.push_back({y0, y1, first, count});
}

// Pushes a span of the band begun at `bandFirst`, joining it to the one before when they
// touch or overlap.
void PushSpan(Bands &out, size_t bandFirst, Coord x0, Coord x1) {
    if (out.spans.size() > bandFirst && x0 <= out.spans.back().x1 + 1) {
        out.spans.back().x1 = std::max(out.spans.back().x1, x1);
        return;
    }
    out.spans.push_back({x0, x1});
}

bool Valid(const Box &b) { return b.x0 <= b.x1 && b.y0 <= b.y1; }

// Whether the boxes already are bands: rows of equal height left to right without overlap,
// each row below the one before. A region's list always is.
bool AreBands(const std::vector<Box> &boxes) {
    for (size_t i = 1; i < boxes.size(); i++) {
        const Box &p = boxes[i - 1], &q = boxes[i];
        const bool sameRow = q.y0 == p.y0 && q.y1 == p.y1 && q.x0 > p.x1;
        if (!sameRow && q.y0 <= p.y1) return false;
    }
    return true;
}

// Any list of boxes (overlapping, in any order) as bands: the rows are cut at every top and
// bottom edge, and the boxes spanning each run of rows give its spans.
Bands ToBands(const std::vector<Box> &in) {
    std::vector<Box> boxes;
    boxes.reserve(in.size());
    for (const Box &b : in)
        if (Valid(b)) boxes.push_back(b);
    Bands out;
    if (AreBands(boxes)) {
        for (size_t i = 0; i < boxes.size();) {
            const size_t first = out.spans.size();
            size_t k = i;
            for (; k < boxes.size() && boxes[k].y0 == boxes[i].y0 && boxes[k].y1 == boxes[i].y1; k++)
                PushSpan(out, first, boxes[k].x0, boxes[k].x1);
            CloseBand(out, boxes[i].y0, boxes[i].y1, first);
            i = k;
        }
        return out;
    }
    std::vector<Coord> edges;
    for (const Box &b : boxes) {
        edges.push_back(b.y0);
        edges.push_back(Coord(b.y1) + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(boxes.begin(), boxes.end(), [](const Box &p, const Box &q) { return p.y0 < q.y0; });
    std::vector<Box> active;
    size_t next = 0;
    for (size_t e = 0; e + 1 < edges.size(); e++) {
        const Coord y0 = edges[e], y1 = edges[e + 1] - 1;
        active.erase(std::remove_if(active.begin(), active.end(), [y0](const Box &b) { return b.y1 < y0; }),
                     active.end());
        for (; next < boxes.size() && boxes[next].y0 <= y0; next++) active.push_back(boxes[next]);
        std::sort(active.begin(), active.end(), [](const Box &p, const Box &q) { return p.x0 < q.x0; });
        const size_t first = out.spans.size();
        for (const Box &b : active) PushSpan(out, first, b.x0, b.x1);
        CloseBand(out, y0, y1, first);
    }
    return out;
}

bool Apply(RegionOp op, bool inA, bool inB) {
    switch (op) {
    case RegionOp::Or: return inA || inB;
    case RegionOp::And: return inA && inB;
    case RegionOp::Xor: return inA != inB;
    case RegionOp::Clear: return inA && !inB;
    }
    return false;
}

// Pushes the spans of one run of rows: the two span lists walked edge by edge, a span of the
// result opened and closed where membership changes.
void CombineSpans(const Span *a, size_t na, const Span *b, size_t nb, RegionOp op, Bands &out) {
    // Edge k of a list: the left edge of span k / 2 for even k, one past its right edge for odd.
    auto edge = [](const Span *s, size_t k) { return k & 1 ? s[k / 2].x1 + 1 : s[k / 2].x0; };
    const size_t ea = 2 * na, eb = 2 * nb;
    const size_t first = out.spans.size();
    size_t i = 0, j = 0;
    bool inA = false, inB = false, on = false;
    Coord start = 0;
    while (i < ea || j < eb) {
        const Coord x = i < ea && (j >= eb || edge(a, i) <= edge(b, j)) ? edge(a, i) : edge(b, j);
        for (; i < ea && edge(a, i) == x; i++) inA = !inA;
        for (; j < eb && edge(b, j) == x; j++) inB = !inB;
        const bool now = Apply(op, inA, inB);
        if (now && !on) start = x;
        if (!now && on) PushSpan(out, first, start, x - 1);
        on = now;
    }
}

} // namespace

std::vector<Box> CombineBoxes(const std::vector<Box> &aIn, const std::vector<Box> &bIn, RegionOp op) {
    const Bands a = ToBands(aIn), b = ToBands(bIn);
    Bands out;
    // Both band lists walked from the top: `y` is the first row not yet combined.
    size_t ia = 0, ib = 0;
    Coord y = std::numeric_limits<Coord>::min();
    while (ia < a.bands.size() || ib < b.bands.size()) {
        const Band *ba = ia < a.bands.size() ? &a.bands[ia] : nullptr;
        const Band *bb = ib < b.bands.size() ? &b.bands[ib] : nullptr;
        const Coord topA = ba ? std::max(ba->y0, y) : 0, topB = bb ? std::max(bb->y0, y) : 0;
        const bool takeA = ba && (!bb || topA <= topB), takeB = bb && (!ba || topB <= topA);
        const Coord top = takeA ? topA : topB;
        // The run ends where a band it takes ends or where the other band begins.
        Coord bottom = takeA ? ba->y1 : bb->y1;
        if (takeB) bottom = std::min(bottom, bb->y1);
        if (takeA && !takeB && bb) bottom = std::min(bottom, topB - 1);
        if (takeB && !takeA && ba) bottom = std::min(bottom, topA - 1);
        const size_t first = out.spans.size();
        CombineSpans(takeA ? &a.spans[ba->first] : nullptr, takeA ? ba->count : 0,
                     takeB ? &b.spans[bb->first] : nullptr, takeB ? bb->count : 0, op, out);
        CloseBand(out, top, bottom, first);
        y = bottom + 1;
        if (ba && ba->y1 < y) ia++;
        if (bb && bb->y1 < y) ib++;
    }
    std::vector<Box> boxes;
    boxes.reserve(out.spans.size());
    for (const Band &band : out.bands)
        for (size_t k = 0; k < band.count; k++) {
            const Span &s = out.spans[band.first + k];
            boxes.push_back({LONG(s.x0), LONG(band.y0), LONG(s.x1), LONG(band.y1)});
        }
    return boxes;
}

} // namespace tavro::gfx
