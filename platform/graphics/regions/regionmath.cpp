// Rectangle-list arithmetic: the plane is cut into horizontal slabs at every top and
// bottom edge, so inside a slab each input is a set of column spans; the spans are combined
// per slab and slabs with equal spans are joined again.
#include "regionmath.h"
#include <algorithm>

namespace tavro::gfx {
namespace {

struct Span {
    int x0, x1; // inclusive
    bool operator==(const Span &o) const { return x0 == o.x0 && x1 == o.x1; }
};

// The spans of boxes that cover the slab [y0, y1], merged into disjoint sorted spans.
std::vector<Span> SpansIn(const std::vector<Box> &boxes, int y0, int y1) {
    std::vector<Span> spans;
    for (const Box &b : boxes)
        if (b.y0 <= y0 && b.y1 >= y1) spans.push_back({b.x0, b.x1});
    std::sort(spans.begin(), spans.end(), [](const Span &p, const Span &q) { return p.x0 < q.x0; });
    std::vector<Span> merged;
    for (const Span &s : spans) {
        // Touching spans join, so equal sets always come out the same.
        if (!merged.empty() && s.x0 <= merged.back().x1 + 1) merged.back().x1 = std::max(merged.back().x1, s.x1);
        else merged.push_back(s);
    }
    return merged;
}

bool Inside(const std::vector<Span> &spans, int x) {
    for (const Span &s : spans)
        if (x >= s.x0 && x <= s.x1) return true;
    return false;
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

// Combines two span sets: between consecutive span edges membership is constant.
std::vector<Span> CombineSpans(const std::vector<Span> &a, const std::vector<Span> &b, RegionOp op) {
    std::vector<int> edges;
    for (const Span &s : a) { edges.push_back(s.x0); edges.push_back(s.x1 + 1); }
    for (const Span &s : b) { edges.push_back(s.x0); edges.push_back(s.x1 + 1); }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> out;
    for (size_t i = 0; i + 1 < edges.size(); i++) {
        int x0 = edges[i], x1 = edges[i + 1] - 1;
        if (!Apply(op, Inside(a, x0), Inside(b, x0))) continue;
        if (!out.empty() && out.back().x1 + 1 == x0) out.back().x1 = x1;
        else out.push_back({x0, x1});
    }
    return out;
}

std::vector<Box> Valid(const std::vector<Box> &boxes) {
    std::vector<Box> v;
    for (const Box &b : boxes)
        if (b.x0 <= b.x1 && b.y0 <= b.y1) v.push_back(b);
    return v;
}

} // namespace

std::vector<Box> CombineBoxes(const std::vector<Box> &aIn, const std::vector<Box> &bIn, RegionOp op) {
    const std::vector<Box> a = Valid(aIn), b = Valid(bIn);
    std::vector<int> rows;
    for (const Box &x : a) { rows.push_back(x.y0); rows.push_back(x.y1 + 1); }
    for (const Box &x : b) { rows.push_back(x.y0); rows.push_back(x.y1 + 1); }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    std::vector<Box> out;
    std::vector<Span> lastSpans;
    size_t lastBandStart = 0;
    int lastBandBottom = 0;
    bool haveBand = false;
    for (size_t i = 0; i + 1 < rows.size(); i++) {
        int y0 = rows[i], y1 = rows[i + 1] - 1;
        std::vector<Span> spans = CombineSpans(SpansIn(a, y0, y1), SpansIn(b, y0, y1), op);
        if (spans.empty()) {
            haveBand = false;
            continue;
        }
        if (haveBand && lastBandBottom + 1 == y0 && spans == lastSpans) {
            // Same columns straight below: grow the band instead of starting another.
            for (size_t k = lastBandStart; k < out.size(); k++) out[k].y1 = y1;
        } else {
            lastBandStart = out.size();
            for (const Span &s : spans) out.push_back({s.x0, y0, s.x1, y1});
            lastSpans = spans;
            haveBand = true;
        }
        lastBandBottom = y1;
    }
    return out;
}

} // namespace tavro::gfx
