// Regions: rectangle lists kept disjoint and in reading order through every operation.
#include "graphics_harness.h"
#include <algorithm>
#include <cstdint>
#include <utility>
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

// The region's rectangles in list order, in absolute coordinates: offsets from the corner
// are 16-bit, so they are read modulo 2^16.
std::vector<R> Walk(const Region *r) {
    std::vector<R> out;
    for (const RegionRectangle *rr = r->RegionRectangle; rr; rr = rr->Next)
        out.push_back({WORD(r->bounds.MinX + rr->bounds.MinX), WORD(r->bounds.MinY + rr->bounds.MinY),
                       WORD(r->bounds.MinX + rr->bounds.MaxX), WORD(r->bounds.MinY + rr->bounds.MaxY)});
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

// Rectangles wider and taller than 32767 pixels keep their place beside others.
TEST_F(Regions, RectanglesAcrossTheWholeRangeKeepTheirPlace) {
    Region *r = IGraphics->NewRegion();
    Rectangle low = Rect(-32768, -32768, 5, 5), high = Rect(90, 40, 32767, 32767);
    ASSERT_TRUE(IGraphics->OrRectRegion(r, &low));
    ASSERT_TRUE(IGraphics->OrRectRegion(r, &high));
    EXPECT_EQ(Walk(r), (std::vector<R>{{-32768, -32768, 5, 5}, {90, 40, 32767, 32767}}));
    EXPECT_EQ(r->bounds.MinX, -32768);
    EXPECT_EQ(r->bounds.MaxX, 32767);
    EXPECT_EQ(r->bounds.MaxY, 32767);
    IGraphics->DisposeRegion(r);
}

// Random sequences of operations, with rectangles and with other regions, against a grid of
// cells: the rectangles' edges are cell edges, so each cell is wholly in or out. After every
// step the region is exactly the cells the reference holds, as bands of disjoint
// rectangles in reading order, neighbouring bands with the same columns joined, inside
// exact bounds. One grid has a cell per pixel; the other has cells from one end of the
// 16-bit range to the other.
TEST_F(Regions, RandomOperationsMatchACellGrid) {
    struct Grid {
        const char *name;
        std::vector<int> xs, ys; // cell k covers [xs[k], xs[k + 1] - 1]
        int rounds;
    };
    auto pixels = [](int n) {
        std::vector<int> edges;
        for (int i = 0; i <= n; i++) edges.push_back(i);
        return edges;
    };
    const Grid grids[] = {
        {"pixels", pixels(48), pixels(40), 20},
        {"whole range",
         {-32768, -32767, -20000, -1, 0, 5, 6, 90, 91, 20000, 32766, 32767, 32768},
         {-32768, -32766, -300, -1, 0, 1, 40, 41, 7000, 32760, 32767, 32768},
         20},
    };
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (const Grid &g : grids) {
        const int W = int(g.xs.size()) - 1, H = int(g.ys.size()) - 1;
        using Cells = std::vector<int>;
        // A random rectangle of whole cells, marked in `cells`.
        auto randomRect = [&](Cells &cells) {
            int c0 = next(W), r0 = next(H);
            int c1 = c0 + next(W - c0), r1 = r0 + next(H - r0);
            cells.assign(size_t(W * H), 0);
            for (int y = r0; y <= r1; y++)
                for (int x = c0; x <= c1; x++) cells[size_t(y * W + x)] = 1;
            return Rect(g.xs[size_t(c0)], g.ys[size_t(r0)], g.xs[size_t(c1 + 1)] - 1, g.ys[size_t(r1 + 1)] - 1);
        };
        // What the region must be: each row of cells as runs, equal rows below one another
        // joined into one band.
        auto expected = [&](const Cells &cells) {
            std::vector<R> out;
            std::vector<std::pair<int, int>> last;
            size_t lastStart = 0;
            for (int y = 0; y < H; y++) {
                std::vector<std::pair<int, int>> runs;
                for (int x = 0; x < W; x++) {
                    if (!cells[size_t(y * W + x)]) continue;
                    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
                    else runs.push_back({x, x});
                }
                if (!runs.empty() && runs == last && y > 0 && out.back().y1 == g.ys[size_t(y)] - 1) {
                    for (size_t k = lastStart; k < out.size(); k++) out[k].y1 = g.ys[size_t(y + 1)] - 1;
                    continue;
                }
                lastStart = out.size();
                for (auto [a, b] : runs)
                    out.push_back({g.xs[size_t(a)], g.ys[size_t(y)], g.xs[size_t(b + 1)] - 1, g.ys[size_t(y + 1)] - 1});
                last = runs;
            }
            return out;
        };
        for (int round = 0; round < g.rounds; round++) {
            SCOPED_TRACE(::testing::Message() << g.name << " round " << round);
            Cells model(size_t(W * H), 0), in;
            Region *r = IGraphics->NewRegion();
            ASSERT_NE(r, nullptr);
            for (int step = 0; step < 12; step++) {
                const int op = next(7);
                Rectangle rect = randomRect(in);
                Region *other = nullptr;
                if (op >= 4) {
                    // Another region of one to three rectangles.
                    other = IGraphics->NewRegion();
                    Cells part;
                    for (int k = 0, n = 1 + next(3); k < n; k++) {
                        Rectangle more = k ? randomRect(part) : rect;
                        if (k)
                            for (size_t i = 0; i < in.size(); i++) in[i] |= part[i];
                        ASSERT_TRUE(IGraphics->OrRectRegion(other, &more));
                    }
                }
                const char *names[] = {"OrRect", "AndRect", "XorRect", "ClearRect", "OrRegion", "AndRegion", "XorRegion"};
                SCOPED_TRACE(::testing::Message() << "step " << step << " " << names[op] << " " << rect.MinX << ","
                                                  << rect.MinY << "-" << rect.MaxX << "," << rect.MaxY);
                switch (op) {
                case 0: EXPECT_TRUE(IGraphics->OrRectRegion(r, &rect)); break;
                case 1: IGraphics->AndRectRegion(r, &rect); break;
                case 2: EXPECT_TRUE(IGraphics->XorRectRegion(r, &rect)); break;
                case 3: EXPECT_TRUE(IGraphics->ClearRectRegion(r, &rect)); break;
                case 4: EXPECT_TRUE(IGraphics->OrRegionRegion(other, r)); break;
                case 5: EXPECT_TRUE(IGraphics->AndRegionRegion(other, r)); break;
                case 6: EXPECT_TRUE(IGraphics->XorRegionRegion(other, r)); break;
                }
                if (other) IGraphics->DisposeRegion(other);
                for (size_t i = 0; i < model.size(); i++) {
                    int &p = model[i];
                    if (op == 0 || op == 4) p = p || in[i];
                    if (op == 1 || op == 5) p = p && in[i];
                    if (op == 2 || op == 6) p = p != in[i];
                    if (op == 3) p = p && !in[i];
                }
                const std::vector<R> expect = expected(model);
                ASSERT_EQ(Walk(r), expect);
                R box{0, 0, 0, 0};
                for (size_t i = 0; i < expect.size(); i++) {
                    const R &q = expect[i];
                    box = i ? R{std::min(box.x0, q.x0), std::min(box.y0, q.y0), std::max(box.x1, q.x1),
                                std::max(box.y1, q.y1)}
                            : q;
                }
                EXPECT_EQ((R{r->bounds.MinX, r->bounds.MinY, r->bounds.MaxX, r->bounds.MaxY}), box);
                const RegionRectangle *prev = nullptr;
                for (const RegionRectangle *rr = r->RegionRectangle; rr; prev = rr, rr = rr->Next)
                    ASSERT_EQ(rr->Prev, prev);
            }
            IGraphics->DisposeRegion(r);
        }
    }
}

} // namespace
