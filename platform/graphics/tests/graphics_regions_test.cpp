// Regions: rectangle lists kept disjoint and in reading order through every operation.
#include "graphics_harness.h"
#include <cstdint>
#include <vector>

namespace {

class Regions : public Graphics {};

struct R {
    int x0, y0, x1, y1;
    bool operator==(const R &o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};
std::ostream &operator<<(std::ostream &os, const R &r) {
    return os << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
}

Rectangle Rect(int x0, int y0, int x1, int y1) { return {WORD(x0), WORD(y0), WORD(x1), WORD(y1)}; }

// The region's rectangles in list order, in absolute coordinates.
std::vector<R> Walk(const Region *r) {
    std::vector<R> out;
    for (const RegionRectangle *rr = r->RegionRectangle; rr; rr = rr->Next)
        out.push_back({r->bounds.MinX + rr->bounds.MinX, r->bounds.MinY + rr->bounds.MinY, r->bounds.MinX + rr->bounds.MaxX,
                       r->bounds.MinY + rr->bounds.MaxY});
    return out;
}

TEST_F(Regions, ThreeRectanglesWalkInReadingOrder) {
    Region *r = IGraphics->NewRegion();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RegionRectangle, nullptr);
    // Added bottom first and right to left; the walk comes out top to bottom, left to right.
    Rectangle bottom = Rect(5, 40, 20, 50), right = Rect(60, 10, 70, 20), left = Rect(10, 12, 30, 18);
    ASSERT_TRUE(IGraphics->OrRectRegion(r, &bottom));
    ASSERT_TRUE(IGraphics->OrRectRegion(r, &right));
    ASSERT_TRUE(IGraphics->OrRectRegion(r, &left));

    // The three touch no common rows in full, so the rows are cut where their edges lie.
    std::vector<R> expect = {
        {60, 10, 70, 11},                    // only the right one at rows 10-11
        {10, 12, 30, 18}, {60, 12, 70, 18},  // both side by side
        {60, 19, 70, 20},
        {5, 40, 20, 50},
    };
    EXPECT_EQ(Walk(r), expect);
    EXPECT_EQ(r->bounds.MinX, 5);
    EXPECT_EQ(r->bounds.MinY, 10);
    EXPECT_EQ(r->bounds.MaxX, 70);
    EXPECT_EQ(r->bounds.MaxY, 50);
    // The list is linked both ways.
    const RegionRectangle *last = r->RegionRectangle;
    while (last->Next) {
        EXPECT_EQ(last->Next->Prev, last);
        last = last->Next;
    }
    EXPECT_EQ(r->RegionRectangle->Prev, nullptr);
    IGraphics->DisposeRegion(r);
}

TEST_F(Regions, OperationsOnTwoOverlappingSquares) {
    // A = (0,0)-(9,9), B = (5,5)-(14,14)
    struct Case {
        const char *op;
        std::vector<R> expect;
    } cases[] = {
        {"or", {{0, 0, 9, 4}, {0, 5, 14, 9}, {5, 10, 14, 14}}},
        {"and", {{5, 5, 9, 9}}},
        {"xor", {{0, 0, 9, 4}, {0, 5, 4, 9}, {10, 5, 14, 9}, {5, 10, 14, 14}}},
        {"clear", {{0, 0, 9, 4}, {0, 5, 4, 9}}},
    };
    Rectangle a = Rect(0, 0, 9, 9), b = Rect(5, 5, 14, 14);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        Region *r = IGraphics->NewRegion();
        ASSERT_TRUE(IGraphics->OrRectRegion(r, &a));
        std::string op = c.op;
        if (op == "or") { EXPECT_TRUE(IGraphics->OrRectRegion(r, &b)); }
        if (op == "and") { IGraphics->AndRectRegion(r, &b); }
        if (op == "xor") { EXPECT_TRUE(IGraphics->XorRectRegion(r, &b)); }
        if (op == "clear") { EXPECT_TRUE(IGraphics->ClearRectRegion(r, &b)); }
        EXPECT_EQ(Walk(r), c.expect);

        // The same through the region-with-region forms.
        Region *dst = IGraphics->NewRegion(), *src = IGraphics->NewRegion();
        IGraphics->OrRectRegion(dst, &a);
        IGraphics->OrRectRegion(src, &b);
        if (op == "or") { EXPECT_TRUE(IGraphics->OrRegionRegion(src, dst)); }
        if (op == "and") { EXPECT_TRUE(IGraphics->AndRegionRegion(src, dst)); }
        if (op == "xor") { EXPECT_TRUE(IGraphics->XorRegionRegion(src, dst)); }
        if (op != "clear") { EXPECT_EQ(Walk(dst), c.expect); }
        EXPECT_EQ(Walk(src), (std::vector<R>{{5, 5, 14, 14}})) << "the source stays as it was";
        IGraphics->DisposeRegion(src);
        IGraphics->DisposeRegion(dst);
        IGraphics->DisposeRegion(r);
    }
}

TEST_F(Regions, HoleAndEmptyResults) {
    Region *r = IGraphics->NewRegion();
    Rectangle outer = Rect(0, 0, 29, 29), hole = Rect(10, 10, 19, 19), none = Rect(5, 5, 4, 4);
    IGraphics->OrRectRegion(r, &outer);
    IGraphics->ClearRectRegion(r, &hole);
    EXPECT_EQ(Walk(r), (std::vector<R>{{0, 0, 29, 9}, {0, 10, 9, 19}, {20, 10, 29, 19}, {0, 20, 29, 29}}));
    // An inverted rectangle is empty: it adds nothing and takes nothing away.
    EXPECT_TRUE(IGraphics->OrRectRegion(r, &none));
    EXPECT_TRUE(IGraphics->ClearRectRegion(r, &none));
    EXPECT_EQ(Walk(r).size(), 4u);
    // Filling the hole again joins the bands back into one rectangle.
    IGraphics->OrRectRegion(r, &hole);
    EXPECT_EQ(Walk(r), (std::vector<R>{{0, 0, 29, 29}}));
    // Intersecting with something disjoint empties the region.
    Rectangle away = Rect(100, 100, 110, 110);
    IGraphics->AndRectRegion(r, &away);
    EXPECT_EQ(r->RegionRectangle, nullptr);
    IGraphics->OrRectRegion(r, &outer);
    IGraphics->ClearRegion(r);
    EXPECT_EQ(r->RegionRectangle, nullptr);
    IGraphics->DisposeRegion(r);
    IGraphics->DisposeRegion(nullptr);
    EXPECT_FALSE(IGraphics->OrRectRegion(nullptr, &outer));
}

// Random sequences of operations against a pixel grid: the region always covers exactly
// the reference pixels, with disjoint rectangles in reading order.
TEST_F(Regions, RandomOperationsMatchAPixelGrid) {
    constexpr int W = 48, H = 40;
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        std::vector<int> grid(W * H, 0);
        Region *r = IGraphics->NewRegion();
        for (int step = 0; step < 12; step++) {
            int x0 = next(W), y0 = next(H);
            Rectangle rect = Rect(x0, y0, x0 + next(W - x0), y0 + next(H - y0));
            int op = next(4);
            if (op == 0) IGraphics->OrRectRegion(r, &rect);
            if (op == 1) IGraphics->AndRectRegion(r, &rect);
            if (op == 2) IGraphics->XorRectRegion(r, &rect);
            if (op == 3) IGraphics->ClearRectRegion(r, &rect);
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    bool in = x >= rect.MinX && x <= rect.MaxX && y >= rect.MinY && y <= rect.MaxY;
                    int &p = grid[y * W + x];
                    if (op == 0) p = p || in;
                    if (op == 1) p = p && in;
                    if (op == 2) p = p != in;
                    if (op == 3) p = p && !in;
                }
        }
        std::vector<int> covered(W * H, 0);
        std::vector<R> rects = Walk(r);
        for (size_t i = 0; i < rects.size(); i++) {
            const R &q = rects[i];
            ASSERT_LE(q.x0, q.x1);
            ASSERT_LE(q.y0, q.y1);
            if (i) {
                const R &p = rects[i - 1];
                EXPECT_TRUE(p.y0 < q.y0 || (p.y0 == q.y0 && p.x1 < q.x0)) << p << " before " << q;
            }
            for (int y = q.y0; y <= q.y1; y++)
                for (int x = q.x0; x <= q.x1; x++) covered[y * W + x]++;
        }
        for (int i = 0; i < W * H; i++) ASSERT_EQ(covered[i], grid[i]) << "pixel " << i % W << "," << i / W;
        IGraphics->DisposeRegion(r);
    }
}

} // namespace
