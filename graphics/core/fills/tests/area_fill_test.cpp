// Area fills by vidcore (AreaEndSupport on) into a CLUT8 bitmap in main memory, read back
// pixel by pixel against shapes worked out here: polygons by their edges' pixels and the
// rows between them, shapes of one fill combined even-odd, an ellipse against its equation;
// and the area info's limits: a full vertex table, a temporary raster too small, a mask too
// large to make.
#include "../../tests/board_fixture.h"
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace vidcore_test {
namespace {

constexpr LONG kW = 160, kH = 120;
using Pixels = std::set<std::pair<LONG, LONG>>;

// The pixels of a line as Draw steps it.
void LinePixels(LONG x0, LONG y0, LONG x1, LONG y1, Pixels &out) {
    const LONG dx = x1 - x0, dy = y1 - y0, adx = labs(dx), ady = labs(dy);
    const bool xMajor = adx >= ady;
    const LONG major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    LONG x = x0, y = y0, e = 2 * minor - major;
    for (LONG i = 0; i <= major; i++) {
        out.insert({x, y});
        if (xMajor) x += dx < 0 ? -1 : 1;
        else y += dy < 0 ? -1 : 1;
        if (e >= 0) {
            if (xMajor) y += dy < 0 ? -1 : 1;
            else x += dx < 0 ? -1 : 1;
            e += 2 * (minor - major);
        } else {
            e += 2 * minor;
        }
    }
}

// A convex polygon: its edges' pixels and every pixel between a row's first and last.
Pixels ConvexPolygon(const std::vector<std::pair<LONG, LONG>> &v) {
    Pixels edges;
    for (size_t i = 0; i < v.size(); i++)
        LinePixels(v[i].first, v[i].second, v[(i + 1) % v.size()].first, v[(i + 1) % v.size()].second, edges);
    Pixels all = edges;
    for (LONG y = 0; y < kH; y++) {
        LONG lo = kW, hi = -1;
        for (const auto &[x, py] : edges)
            if (py == y) lo = std::min(lo, x), hi = std::max(hi, x);
        for (LONG x = lo; x <= hi; x++) all.insert({x, y});
    }
    return all;
}

class AreaFill : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
        board_ = InitModelBoard({"MODE=640x480@60"});
        ASSERT_NE(board_, nullptr);
        base()->optionFlags |= OPTF_AREAFILL;
        const TagItem tags[] = {{0x80000002, PIXFMT_CLUT8}, {0x80000001, 8}, {0x80000003, 1}, {0x80000011, 1},
                                {TAG_DONE, 0}};
        bm_ = vc_->AllocBitMapTagList(board_, kW, kH, tags);
        ASSERT_NE(bm_, nullptr);
        ASSERT_EQ(vc_->FindBitMapRecord(bm_), nullptr);
        gfx_->InitRastPort(&rp_);
        rp_.BitMap = bm_;
        memset(vectors_, 0xA5, sizeof vectors_);
        gfx_->InitArea(&area_, vectors_, kVertices);
        memset(raster_, 0x5A, sizeof raster_);
        gfx_->InitTmpRas(&tmp_, reinterpret_cast<PLANEPTR>(raster_ + kGuard), kRaster);
        rp_.AreaInfo = &area_;
        rp_.TmpRas = &tmp_;
        gfx_->SetAPen(&rp_, 1);
        gfx_->SetDrMd(&rp_, JAM1);
    }
    void TearDown() override {
        if (bm_) vc_->FreeBitMapTagList(board_, bm_, nullptr);
        gfx_.close();
        BoardTest::TearDown();
    }
    UBYTE Pen(LONG x, LONG y) const {
        return static_cast<const UBYTE *>(static_cast<const void *>(bm_->Planes[1]))[y * bm_->BytesPerRow + x];
    }
    Pixels Drawn(UBYTE pen = 1) const {
        Pixels p;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < kW; x++)
                if (Pen(x, y) == pen) p.insert({x, y});
        return p;
    }
    void Clear() {
        memset(static_cast<void *>(bm_->Planes[1]), 0, size_t(bm_->BytesPerRow) * kH);
    }
    void Shape(const std::vector<std::pair<LONG, LONG>> &v) {
        gfx_->StartAreaShape(&rp_, WORD(v[0].first), WORD(v[0].second));
        for (size_t i = 1; i < v.size(); i++) gfx_->AreaDraw(&rp_, WORD(v[i].first), WORD(v[i].second));
    }
    bool GuardsIntact() const {
        for (LONG k = 0; k < kGuard; k++)
            if (raster_[k] != 0x5A || raster_[kGuard + kRaster + k] != 0x5A) return false;
        for (size_t k = 5 * kVertices; k < sizeof vectors_; k++)
            if (vectors_[k] != 0xA5) return false;
        return true;
    }

    static constexpr LONG kVertices = 100, kGuard = 64, kRaster = 24 * kH;
    tavro::LibraryInterface<GfxIFace> gfx_;
    BoardContext *board_ = nullptr;
    BitMap *bm_ = nullptr;
    RastPort rp_;
    AreaInfo area_;
    TmpRas tmp_;
    UBYTE vectors_[5 * kVertices + 64];
    UBYTE raster_[kRaster + 2 * kGuard];
};

TEST_F(AreaFill, ShapesFillByTheirEdgesAndCombineEvenOdd) {
    // A triangle whose top vertex is a local minimum, left open by the caller.
    const std::vector<std::pair<LONG, LONG>> triangle = {{40, 3}, {75, 50}, {6, 38}};
    Shape(triangle);
    EXPECT_EQ(gfx_->AreaEnd(&rp_), 0);
    EXPECT_EQ(area_.Count, 0) << "emptied after the fill";
    EXPECT_EQ(Drawn(), ConvexPolygon(triangle));

    // Two rectangles of one fill: their boundaries, and inside only where exactly one lies.
    Clear();
    Shape({{90, 10}, {130, 10}, {130, 40}, {90, 40}, {90, 10}});
    Shape({{110, 25}, {150, 25}, {150, 60}, {110, 60}, {110, 25}});
    EXPECT_EQ(gfx_->AreaEnd(&rp_), 0);
    Pixels expected;
    auto inside = [](LONG x, LONG y, LONG x0, LONG y0, LONG x1, LONG y1) {
        return x > x0 && x < x1 && y > y0 && y < y1;
    };
    auto edge = [](LONG x, LONG y, LONG x0, LONG y0, LONG x1, LONG y1) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x == x0 || x == x1 || y == y0 || y == y1);
    };
    for (LONG y = 0; y < kH; y++)
        for (LONG x = 0; x < kW; x++) {
            const bool a = inside(x, y, 90, 10, 130, 40), b = inside(x, y, 110, 25, 150, 60);
            if (edge(x, y, 90, 10, 130, 40) || edge(x, y, 110, 25, 150, 60) || a != b) expected.insert({x, y});
        }
    EXPECT_EQ(Drawn(), expected);

    // An ellipse, filled to its boundary, and outlined in the outline pen.
    Clear();
    gfx_->SetOutlinePen(&rp_, 2);
    ASSERT_TRUE(rp_.Flags & RPF_AREAOUTLINE);
    gfx_->AddAreaEllipse(&rp_, 80, 70, 30, 20);
    EXPECT_EQ(gfx_->AreaEnd(&rp_), 0);
    ULONG outline = 0;
    for (LONG y = 40; y < 100; y++)
        for (LONG x = 40; x < 120; x++) {
            const double r = std::hypot((x - 80) / 30.0, (y - 70) / 20.0);
            if (r < 0.92) { EXPECT_EQ(Pen(x, y), 1) << x << "," << y; }
            if (r > 1.08) { EXPECT_EQ(Pen(x, y), 0) << x << "," << y; }
            if (Pen(x, y) == 2) {
                outline++;
                EXPECT_GT(r, 0.9) << x << "," << y;
                EXPECT_LT(r, 1.1) << x << "," << y;
            }
            EXPECT_EQ(Pen(x, y), Pen(160 - x, y)) << "symmetric at " << x << "," << y;
        }
    EXPECT_GT(outline, 100u) << "the outline pen drew the boundary";
    EXPECT_EQ(Pen(50, 70), 2);
    EXPECT_EQ(Pen(80, 50), 2);
    EXPECT_EQ(rp_.FgPen, 1) << "the outline leaves the pens as they were";
    EXPECT_EQ(rp_.DrawMode, JAM1);
    EXPECT_TRUE(GuardsIntact());
}

// A polygon 30000 pixels wide, whose long edges' error terms pass 16 bits: its mask edges
// and its outline step as the whole edges do, seen where they cross the bitmap.
TEST_F(AreaFill, EdgesLongerThanSixteenBitErrorTermsStepAsTheWholeEdge) {
    const std::vector<std::pair<LONG, LONG>> wedge = {{-14000, 0}, {16000, 110}, {-14000, 119}};
    gfx_->SetOutlinePen(&rp_, 2);
    Shape(wedge);
    EXPECT_EQ(gfx_->AreaEnd(&rp_), 0);
    Pixels edges;
    for (size_t i = 0; i < wedge.size(); i++) {
        const auto &[x0, y0] = wedge[i];
        const auto &[x1, y1] = wedge[(i + 1) % wedge.size()];
        LinePixels(x0, y0, x1, y1, edges);
    }
    // Each row from its first edge pixel to its last, inside the bitmap.
    Pixels outline, filled;
    std::vector<LONG> lo(kH, 1 << 30), hi(kH, -(1 << 30));
    for (const auto &[x, y] : edges) {
        if (y < 0 || y >= kH) continue;
        lo[y] = std::min(lo[y], x), hi[y] = std::max(hi[y], x);
        if (x >= 0 && x < kW) outline.insert({x, y});
    }
    for (LONG y = 0; y < kH; y++)
        for (LONG x = std::max<LONG>(lo[y], 0); x <= std::min<LONG>(hi[y], kW - 1); x++)
            if (!outline.count({x, y})) filled.insert({x, y});
    ASSERT_GT(filled.size(), 1000u);
    EXPECT_EQ(Drawn(2), outline);
    EXPECT_EQ(Drawn(1), filled);
}

TEST_F(AreaFill, AFullTableASmallRasterAndATooLargeMask) {
    // A polygon of every vertex the table holds fills; one more is refused, and the table
    // is not written past.
    // A cup: a parabola of 99 vertices and a point below it.
    std::vector<std::pair<LONG, LONG>> ring;
    for (LONG k = 0; k < kVertices - 1; k++) ring.push_back({30 + k, 10 + (k - 49) * (k - 49) / 40});
    ring.push_back({79, 110});
    Shape(ring);
    EXPECT_EQ(area_.Count, kVertices);
    EXPECT_EQ(gfx_->AreaDraw(&rp_, 1, 1), -1);
    EXPECT_TRUE(GuardsIntact());
    // Closing needs one more entry: the fill is refused and the area info emptied.
    EXPECT_EQ(gfx_->AreaEnd(&rp_), -1);
    EXPECT_EQ(area_.Count, 0);
    EXPECT_TRUE(Drawn().empty());
    ring.push_back(ring[0]);
    ring.erase(ring.begin() + 1); // closed by the caller, in as many entries
    Shape(ring);
    EXPECT_EQ(gfx_->AreaEnd(&rp_), 0);
    const Pixels whole = Drawn();
    for (const auto &[x, y] : std::vector<std::pair<LONG, LONG>>{{79, 11}, {79, 60}, {79, 109}, {40, 60}, {118, 60}})
        EXPECT_TRUE(whole.count({x, y})) << x << "," << y;
    EXPECT_FALSE(whole.count({79, 8}));
    EXPECT_FALSE(whole.count({35, 100}));

    // A raster too small for the mask: the fill takes memory of its own.
    Clear();
    tmp_.Size = 16;
    Shape(ring);
    EXPECT_EQ(gfx_->AreaEnd(&rp_), 0);
    EXPECT_EQ(Drawn(), whole);

    // A mask beyond what can be made: refused, nothing drawn or written, the shapes kept.
    Clear();
    tmp_.Size = kRaster;
    Shape({{-30000, -30000}, {30000, -30000}, {30000, 30000}});
    const WORD first = area_.VctrTbl[0];
    EXPECT_EQ(gfx_->AreaEnd(&rp_), -1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(GuardsIntact());
    EXPECT_EQ(area_.Count, 4);
    EXPECT_EQ(area_.VctrTbl[0], first);
    // Without a raster nothing is done at all.
    rp_.TmpRas = nullptr;
    EXPECT_EQ(gfx_->AreaEnd(&rp_), -1);
    EXPECT_EQ(area_.Count, 4);
}

} // namespace
} // namespace vidcore_test
