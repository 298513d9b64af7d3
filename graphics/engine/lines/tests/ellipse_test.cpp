// Ellipse outlines: the point sets of the small cases, every pixel plotted once, the
// members per format, and the largest radii.
#include "../../tests/engine_fixture.h"
#include <pixelengine/lines.h>
#include <set>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr WORD kRow = 64;
constexpr LONG kRows = 64;
using Points = std::set<std::pair<int, int>>;

class Ellipses : public EngineTest {
protected:
    Points Outline(LONG rx, LONG ry) {
        std::vector<UBYTE> buf(kRow * kRows, 0);
        SurfaceInfo s = Surface(buf.data(), kRow, 1);
        DrawSurfaceEllipse(&s, 30, 30, rx, ry, 1, 255, 1);
        Points out;
        for (int i = 0; i < kRow * kRows; i++)
            if (buf[i]) out.insert({i % kRow - 30, i / kRow - 30});
        return out;
    }
};

TEST_F(Ellipses, PointSetsOfTheSmallCases) {
    EXPECT_EQ(Outline(1, 1), (Points{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
    EXPECT_EQ(Outline(0, 3), (Points{{0, -3}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(Outline(3, 0), (Points{{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Outline(0, 0), (Points{{0, 0}}));
    EXPECT_EQ(Outline(2, 2), (Points{{2, 0}, {-2, 0}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}, {1, 2}, {-1, 2}, {1, -2},
                                     {-1, -2}, {0, 2}, {0, -2}}));
}

// Complementing changes exactly the pixels drawing paints (so none is plotted twice), and
// twice restores; per pixel size, and nothing for formats 14-20.
TEST_F(Ellipses, InvertTouchesEachOutlinePixelOnce) {
    for (auto [rx, ry] : {std::pair{5L, 3L}, std::pair{3L, 9L}, std::pair{12L, 12L}, std::pair{1L, 7L}, std::pair{20L, 1L}})
        for (ULONG format : {1u, 21u, 4u, 13u, 2u, 3u, 6u, 9u, 14u, 16u, 20u}) {
            const ULONG b = PixelBytes[format];
            const std::vector<UBYTE> picture = Noise(kRow * kRows * 4, rx + ry + format);
            std::vector<UBYTE> buf = picture, painted(kRow * kRows * 4, 0);
            SurfaceInfo s = Surface(buf.data(), kRow * 4, format), p = Surface(painted.data(), kRow * 4, format);
            DrawSurfaceEllipse(&p, 30, 30, rx, ry, 0xFFFFFFFF, 255, format);
            InvertSurfaceEllipse(&s, 30, 30, rx, ry, 0x0F, format);
            const bool draws = format < 14 || format == 21;
            for (size_t i = 0; i < buf.size(); i++) {
                const size_t row = i / (kRow * 4), column = i % (kRow * 4);
                const bool on = draws && painted[row * kRow * 4 + column / b * b];
                const UBYTE flip = !on ? 0 : format == 1 ? 0x0F : 0xFF;
                ASSERT_EQ(buf[i], UBYTE(picture[i] ^ flip)) << "format " << format << " radii " << rx << "," << ry
                                                            << " byte " << i;
            }
            InvertSurfaceEllipse(&s, 30, 30, rx, ry, 0x0F, format);
            EXPECT_EQ(buf, picture);
        }
}

TEST_F(Ellipses, MembersStoreTheColourOfTheirFormat) {
    std::vector<UBYTE> buf(kRow * kRows * 4, 0xA0);
    SurfaceInfo s = Surface(buf.data(), kRow * 4, 1);
    DrawSurfaceEllipse(&s, 10, 10, 3, 2, 0x35, 0x0F, 1);
    EXPECT_EQ(buf[10 * kRow * 4 + 13], 0xA5);
    EXPECT_EQ(buf[10 * kRow * 4 + 12], 0xA0);
    // Format 21 ignores the plane mask.
    s.Format = 21;
    DrawSurfaceEllipse(&s, 10, 10, 3, 2, 0x35, 0x0F, 21);
    EXPECT_EQ(buf[10 * kRow * 4 + 13], 0x35);
    // Format 2: the colour's bytes 0x11, 0x22, 0x33 in that order, at odd and even addresses.
    std::fill(buf.begin(), buf.end(), 0);
    s.Format = 2;
    DrawSurfaceEllipse(&s, 10, 10, 3, 3, 0x332211, 255, 2);
    for (LONG x : {13L, 7L, 10L}) {
        const UBYTE *p = buf.data() + (x == 10 ? 13 : 10) * kRow * 4 + x * 3;
        EXPECT_EQ(p[0], 0x11) << x;
        EXPECT_EQ(p[1], 0x22) << x;
        EXPECT_EQ(p[2], 0x33) << x;
    }
    // A format above 21 draws nothing.
    std::fill(buf.begin(), buf.end(), 0);
    DrawSurfaceEllipse(&s, 10, 10, 3, 3, 0x332211, 255, 22);
    InvertSurfaceEllipse(&s, 10, 10, 3, 3, 0xFF, 22);
    EXPECT_EQ(buf, std::vector<UBYTE>(kRow * kRows * 4, 0));
}

// Radius 32767 in both directions: with every row on one (bytes per row 0), each of the
// 65535 columns is drawn and nothing beside them.
TEST_F(Ellipses, LargestRadiiDoNotOverflow) {
    std::vector<UBYTE> row(65535 + 32, 0);
    SurfaceInfo s = Surface(row.data() + 16, 0, 1);
    DrawSurfaceEllipse(&s, 32767, 0, 32767, 32767, 1, 255, 1);
    for (size_t i = 0; i < row.size(); i++) ASSERT_EQ(row[i], (i >= 16 && i < 16 + 65535) ? 1 : 0) << i;
}

} // namespace
