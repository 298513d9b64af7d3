// The interpolating samplers and scaler against their formulas written here, and the planar
// scaler against bit replication by the repeat counts.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include "../../tests/reference_pixels.h"
#include "../../tests/scale_reference.h"
#include <pixelengine/smooth_scale.h>
#include <graphics/gfx.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

class SmoothScale : public EngineTest {};

TEST_F(SmoothScale, SamplesAtTheCornersHalfwayAndPastTheEdges) {
    ULONG pixels[16];
    // Distinct pixels whose channels never carry into each other: the last is 15 times the step,
    // 0xE1C3A5. The constant top byte tells the alpha and non-alpha samplers apart.
    for (ULONG i = 0; i < 16; i++) pixels[i] = 0x80000000u | (i * 0x0F0D0B);
    const LONG row = 16;
    EXPECT_EQ(SampleBilinear(pixels, row, 4, 4, 0, 0), pixels[0] & 0x00FFFFFF) << "alpha 0";
    EXPECT_EQ(SampleBilinearAlpha(pixels, row, 4, 4, 0, 0), pixels[0]);
    // At half a pixel both weights are 0x8000, so the sample equals the plain average, rounded
    // down in each channel.
    EXPECT_EQ(SampleBilinear(pixels, row, 4, 4, 0x8000, 0), AveragePixels(pixels[0], pixels[1]) & 0x00FFFFFF);
    // Exactly on the last pixel, half a pixel past it and two pixels past it: all must give the
    // corner pixel.
    for (ULONG at : {0x30000u, 0x38000u, 0x50000u})
        EXPECT_EQ(SampleBilinear(pixels, row, 4, 4, at, at), pixels[15] & 0x00FFFFFF) << std::hex << at;
    EXPECT_EQ(SampleEdgeDirected(pixels, row, 4, 4, 0, 0), pixels[0]);
    // Channels are averaged separately and rounded down: 0x10 and 0x01 give 0x08, with no carry
    // into the next byte.
    EXPECT_EQ(AveragePixels(0x20400010, 0x10004001), 0x18202008u);
    // Edge-directed inside: c = (1, 1); up, left and diagonal by the interleaved colour code
    // (green, red and blue bits, most significant first), computed here.
    auto code = [](ULONG p) {
        // Spreads the bits by a loop instead of a table, so a wrong table entry in the sampler
        // would not be mirrored here.
        auto spread = [](ULONG v) {
            ULONG t = 0;
            for (ULONG k = 0; k < 8; k++) t |= ((v >> k) & 1) << (3 * k);
            return t;
        };
        return LONG(spread((p >> 8) & 0xFF) << 2 | spread((p >> 16) & 0xFF) << 1 | spread(p & 0xFF));
    };
    const struct {
        const char *what;
        // A 2 x 2 picture in memory order, so position (1, 1) is c and has all three neighbours.
        // With blue's code as B, the first case has c = B, up = 2B, left = 4B and diagonal = 0: up
        // and diagonal are both B away, and up is chosen.
        ULONG grid[4]; // diagonal, up, left, c
        bool tie;      // up and left both nearest
    } edgeCases[] = {
        {"red, green and blue neighbours", {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, false},
        // Codes 9 above and 7 to the left of c's 8: one apart each, the nearest; up comes first.
        {"up and left equally near", {0x00FFFFFF, 0x00000003, 0x00010101, 0x00000002}, true},
    };
    for (const auto &e : edgeCases) {
        const ULONG *grid = e.grid;
        const LONG k = code(grid[3]), du = std::abs(k - code(grid[1])), dl = std::abs(k - code(grid[2])),
                   dd = std::abs(k - code(grid[0]));
        const LONG m = std::min(dd, std::min(du, dl));
        // Guards the case itself: if the colours are edited so that the tie appears or vanishes,
        // this fails before the result is compared.
        ASSERT_EQ(du == m && dl == m, e.tie) << e.what;
        const ULONG want = std::abs(code(grid[1]) - code(grid[2])) >= m
                               ? AveragePixels(grid[3], du == m ? grid[1] : dl == m ? grid[2] : grid[0])
                               : AveragePixels(grid[3], AveragePixels(grid[1], grid[2]));
        // The row length is 8 bytes, two pixels, and 0x10000 is column or row 1 in 16.16.
        EXPECT_EQ(SampleEdgeDirected(grid, 8, 2, 2, 0x10000, 0x10000), want) << e.what;
    }
}

// The bilinear sample of the formula, channel by channel.
ULONG ReferenceBilinear(const std::vector<ULONG> &p, LONG w, LONG h, ULONG x, ULONG y, bool alpha) {
    // p is packed, w pixels to a row, with positions in 16.16. Whole parts are clamped to the last
    // pixel as in the sampler.
    const LONG xi = std::min<LONG>(x >> 16, w - 1), yi = std::min<LONG>(y >> 16, h - 1);
    const LONG x1 = xi + 1 < w ? xi + 1 : xi, y1 = yi + 1 < h ? yi + 1 : yi;
    const UQUAD fx = x & 0xFFFF, fy = y & 0xFFFF;
    // Each weight is truncated before the sum, exactly as the sampler does it. Rounding the total
    // instead could differ by one in a channel, so both sides must keep the same order of
    // operations.
    const UQUAD w00 = ((0x10000 - fx) * (0x10000 - fy)) >> 16, w01 = (fx * (0x10000 - fy)) >> 16,
                w10 = ((0x10000 - fx) * fy) >> 16, w11 = (fx * fy) >> 16;
    ULONG out = 0;
    // Channel 3 is alpha; without it the top byte of the result stays 0.
    for (int ch = alpha ? 3 : 2; ch >= 0; ch--) {
        auto c = [&](LONG cx, LONG cy) { return UQUAD((p[cy * w + cx] >> (8 * ch)) & 0xFF); };
        out |= ULONG(((c(xi, yi) * w00 + c(x1, yi) * w01 + c(xi, y1) * w10 + c(x1, y1) * w11) >> 16) & 0xFF) << (8 * ch);
    }
    return out;
}

TEST_F(SmoothScale, BilinearScalingUpAndDown) {
    struct Case {
        ULONG sf, df;
        UWORD sw, sh, xs, xd, ys, yd;
    };
    // The sizes come out as 10 x 12, 6 x 3, 9 x 5 and 7 x 5, covering growth, reduction and an
    // unchanged axis, with four-byte and smaller sources.
    const Case cases[] = {{6, 6, 5, 4, 1, 2, 1, 3}, {6, 9, 9, 7, 3, 2, 2, 1}, {10, 6, 6, 5, 2, 3, 1, 1}, {2, 4, 7, 3, 1, 1, 3, 5}};
    for (const Case &c : cases) {
        // The odd padding puts later rows at unaligned addresses.
        const LONG sbpr = c.sw * PixelBytes[c.sf] + 3;
        std::vector<UBYTE> src = Noise(size_t(sbpr) * c.sh, c.sf + c.df);
        const LONG dw = c.sw * c.xd / c.xs, dh = c.sh * c.yd / c.ys, dbpr = dw * PixelBytes[c.df] + 5;
        // One extra row, plus five spare bytes per row, must come through unchanged; want starts
        // as a copy of the same bytes.
        std::vector<UBYTE> dst = Noise(size_t(dbpr) * (dh + 1), 3);
        std::vector<UBYTE> want = dst;
        // The source as packed ARGB, the form the scaler samples from. Format 6 is already in that
        // form; other sources are converted to it.
        std::vector<ULONG> argb(size_t(c.sw) * c.sh);
        for (LONG y = 0; y < c.sh; y++)
            for (LONG x = 0; x < c.sw; x++)
                argb[y * c.sw + x] = c.sf == 6 ? LoadValue(&src[y * sbpr + x * 4], 4)
                                               : ReferenceRead(c.sf, 6, &src[y * sbpr + x * PixelBytes[c.sf]]);
        // The same truncated step as the scaler. For 9 to 6 pixels it is 49152, and column 1 lands
        // at 0x18000, one and a half pixels in. A more exact step would shift some positions and
        // break the byte comparison.
        const QUAD xstep = (QUAD(c.sw) << 32) / (QUAD(dw) << 17), ystep = (QUAD(c.sh) << 32) / (QUAD(dh) << 17);
        for (LONG j = 0; j < dh; j++)
            for (LONG i = 0; i < dw; i++) {
                const ULONG v = ReferenceBilinear(argb, c.sw, c.sh, ULONG((QUAD(i) << 17) * xstep >> 16),
                                                  ULONG((QUAD(j) << 17) * ystep >> 16), PixelBytes[c.sf] == 4);
                // ReferenceRead takes a pixel in memory, so the sample is laid out as a format 6
                // pixel, alpha byte first.
                UBYTE bytes[4] = {UBYTE(v >> 24), UBYTE(v >> 16), UBYTE(v >> 8), UBYTE(v)};
                const ULONG db = PixelBytes[c.df];
                // A three-byte destination keeps 24 bits, so the top byte of the converted value
                // is masked off.
                StoreValue(&want[j * dbpr + i * db], db, c.df == 6 ? v : ReferenceRead(6, c.df, bytes) & (db == 3 ? 0xFFFFFF : ~0u));
            }
        SurfaceInfo s = Surface(src.data(), WORD(sbpr), c.sf), d = Surface(dst.data(), WORD(dbpr), c.df);
        // Origins and flags stay zero, so the bilinear samplers are used and the edge-directed one
        // is not.
        ScaleArgs a{};
        a.SrcWidth = c.sw, a.SrcHeight = c.sh, a.XSrcFactor = c.xs, a.XDestFactor = c.xd, a.YSrcFactor = c.ys,
        a.YDestFactor = c.yd;
        ScaleSmoothSurface(&s, &d, &a);
        EXPECT_EQ(a.DestWidth, dw);
        EXPECT_EQ(a.DestHeight, dh);
        EXPECT_EQ(dst, want) << c.sf << "->" << c.df;
    }
}

// Every refusal reports 0 x 0 and draws nothing, among them a request whose source
// rectangle is too large for the work buffer (refused before a pixel is read).
TEST_F(SmoothScale, RefusedRequestsReportNoSize) {
    // Enough for a 4 x 4 source of four-byte pixels. The two oversized requests reach far beyond
    // it, so they must be refused before anything is read.
    std::vector<UBYTE> src(64, 0x11), dst(256, 0xEE);
    struct Case {
        const char *what;
        ULONG sf, df;
        UWORD sw, sh, xs, xd, ys, yd;
    };
    const Case cases[] = {{"CLUT8 destination", 6, 1, 4, 4, 1, 2, 1, 2},
                          {"planar source", 0, 6, 4, 4, 1, 2, 1, 2},
                          {"YUV source", 14, 6, 4, 4, 1, 2, 1, 2},
                          {"zero destination width", 6, 6, 4, 4, 1, 0, 1, 2},
                          {"a source wider than a rectangle may be", 6, 6, 40000, 4, 2, 1, 1, 1},
                          {"32767 x 32767 at 2:1, too large to buffer", 6, 6, 32767, 32767, 2, 1, 2, 1}};
    for (const Case &c : cases) {
        SurfaceInfo s = Surface(src.data(), 16, c.sf), d = Surface(dst.data(), 32, c.df);
        ScaleArgs a{};
        a.SrcWidth = c.sw, a.SrcHeight = c.sh, a.XSrcFactor = c.xs, a.XDestFactor = c.xd, a.YSrcFactor = c.ys,
        a.YDestFactor = c.yd;
        ScaleSmoothSurface(&s, &d, &a);
        // Both sides must be 0 even if one is at fault: with a zero width factor the height alone
        // would have come out as 4 * 2 = 8.
        EXPECT_EQ(a.DestWidth, 0) << c.what;
        EXPECT_EQ(a.DestHeight, 0) << c.what;
        // The marker fill shows that not a single byte was drawn.
        EXPECT_EQ(dst, std::vector<UBYTE>(256, 0xEE)) << c.what;
    }
}

TEST_F(SmoothScale, PlanesReplicatedBitByBit) {
    constexpr LONG kRow = 10; // five words a row
    // Start columns at a word boundary and five bits into a word, in the first and the second
    // word. With the ratios below the rows are 26, 8 and 32 pixels wide: 32 from column 0 ends
    // exactly on a word boundary, and 8 from column 5 stays inside one word.
    for (UWORD dx : {0, 5, 16, 21})
        for (auto f : {std::pair<UWORD, UWORD>{1, 2}, {3, 2}, {2, 5}}) {
            // The source starts at bit 3, so its 13 pixels end exactly at bit 15, the last of the
            // first word.
            const UWORD sx = 3, sy = 1, sw = 13, sh = 5;
            const LONG dw = sw * f.second / f.first, dh = sh * f.second / f.first;
            std::vector<UBYTE> srcPlanes[2] = {Noise(kRow * 8, 1), Noise(kRow * 8, 2)};
            std::vector<UBYTE> dstPlanes[3] = {Noise(kRow * 20, 3), Noise(kRow * 20, 4), Noise(kRow * 20, 5)};
            BitMap src{}, dst{};
            src.BytesPerRow = dst.BytesPerRow = kRow;
            // The destination is one plane deeper. Its third plane has no source and must keep its
            // bytes, so want[2] is never altered below.
            src.Depth = 2, dst.Depth = 3;
            for (int p = 0; p < 2; p++) src.Planes[p] = srcPlanes[p].data();
            for (int p = 0; p < 3; p++) dst.Planes[p] = dstPlanes[p].data();
            std::vector<UBYTE> want[3] = {dstPlanes[0], dstPlanes[1], dstPlanes[2]};
            const std::vector<LONG> col = SourceOf(ReferenceSteps(sw, dw)), row = SourceOf(ReferenceSteps(sh, dh));
            // The leftmost pixel is the highest bit of a byte: x = 3 is read with a shift of 4.
            auto bit = [](const std::vector<UBYTE> &p, LONG x, LONG y) { return (p[y * kRow + x / 8] >> (7 - x % 8)) & 1; };
            for (int p = 0; p < 2; p++)
                for (LONG j = 0; j < dh; j++)
                    for (LONG i = 0; i < dw; i++) {
                        const LONG x = dx + i, y = j;
                        UBYTE &b = want[p][y * kRow + x / 8];
                        // Changes a single bit and keeps its neighbours, so the bits left and
                        // right of the scaled row are part of the comparison.
                        b = UBYTE((b & ~(0x80 >> (x % 8))) | (bit(srcPlanes[p], sx + col[i], sy + row[j]) << (7 - x % 8)));
                    }
            ScaleArgs a{};
            a.SrcX = sx, a.SrcY = sy, a.SrcWidth = sw, a.SrcHeight = sh, a.DestX = dx;
            a.XSrcFactor = a.YSrcFactor = f.first, a.XDestFactor = a.YDestFactor = f.second;
            a.SrcBitMap = &src, a.DestBitMap = &dst;
            ScalePlanarBitMap(&a);
            EXPECT_EQ(a.DestWidth, dw);
            for (int p = 0; p < 3; p++) EXPECT_EQ(dstPlanes[p], want[p]) << "plane " << p << " dx " << dx << " " << f.first << "/" << f.second;
        }
}

} // namespace
