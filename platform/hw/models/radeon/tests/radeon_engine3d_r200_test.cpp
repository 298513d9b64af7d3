// The R200 3D driver's paths through the engine: vertices with z and a packed colour
// (SE_VTX_FMT_0), Gouraud colour through the K argument of the combiner, rectangle
// lists, and depth and stencil, fed as the driver feeds them. Expected pixels come from
// linear interpolation at the pixel centres and from the compare and stencil rules.
#include "radeon_fixture.h"
#include <algorithm>
#include <cmath>

namespace tavro::testing {
namespace {

class RadeonR200Paths : public RadeonTest {
protected:
    static constexpr ULONG kDepth = 0x40000, kPitch = 32;
    void SetUp() override {
        RadeonTest::SetUp();
        hw::RadeonChip::Config c;
        c.family = hw::RadeonFamily::R200;
        c.deviceId = 0x5148;
        c.frameMicros = 0;
        hw::RadeonChip &chip = Plug(c);
        QueueOn();
        base_ = chip.Pci()->BarAddress(0);
        memory_ = chip.VideoMemory();
        Set(RADEON_RB3D_COLOROFFSET, base_);
        Set(RADEON_RB3D_COLORPITCH, 16);
        Set(RADEON_RE_WIDTH_HEIGHT, 0x00FF00FF);
        Set(RADEON_R200_RE_CNTL, 0);
        Set(RADEON_RB3D_CNTL, 0x1800);
        // The driver's untextured stage: K colour and K alpha.
        Set(RADEON_R200_PP_TXBLEND_0, 0x1000);
        Set(RADEON_R200_PP_TXBLEND_0 + 8, 0x1000);
        Set(RADEON_R200_PP_CNTL, 0x1000);
        Set(RADEON_SE_VTX_FMT_1, 0);
        Set(RADEON_RB3D_DEPTHOFFSET, base_ + kDepth);
        Set(RADEON_RB3D_DEPTHPITCH, kPitch | 0x80000);
    }
    void Set(ULONG reg, ULONG value) { Push({reg / 4, value}); }
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = memory_ + (y * 16 + x) * 4;
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    ULONG DepthWord(ULONG x, ULONG y) const {
        const UBYTE *p = memory_ + kDepth + hw::Engine3D::DepthTileOffset(kPitch, x, y);
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    struct V {
        float x, y, z;
        ULONG colour; // A B G R
    };
    // One 0x35 packet; format0 says which of z and colour each vertex carries.
    void Draw(ULONG primitive, ULONG format0, std::initializer_list<V> vs) {
        Set(RADEON_SE_VTX_FMT_0, format0);
        const ULONG words = 2 + (format0 & 1) + (format0 >> 11 & 1);
        Push(0xC0003500u | ULONG(vs.size() * words) << 16);
        Push(ULONG(vs.size()) << 16 | 0x70 | primitive);
        for (const V &v : vs) {
            Push({Float(v.x), Float(v.y)});
            if (format0 & 1) Push(Float(v.z));
            if (format0 & 0x800) Push(v.colour);
        }
    }
    ULONG base_ = 0;
    UBYTE *memory_ = nullptr;
};

// Gouraud: red rises from 0 at x 0 to 255 at x 16, blue falls; flat: the solid colour
// whatever the vertices carry.
TEST_F(RadeonR200Paths, VertexColourIsTheCombinersKWithGouraudShading) {
    const ULONG left = 0x80FF2000u, right = 0x800020FFu;
    Set(RADEON_SE_CNTL, 0xA00);
    Draw(6, 0x801, {{0, 0, 0, left}, {0, 2, 0, left}, {16, 0, 0, right}, {16, 2, 0, right}});
    for (ULONG y = 0; y < 2; y++)
        for (ULONG x = 0; x < 16; x++) {
            const float at = (float(x) + 0.5f) / 16;
            const ULONG r = ULONG(std::lround(255 * at)), b = ULONG(std::lround(255 * (1 - at)));
            ASSERT_EQ(Pixel(x, y), 0x80000000u | r << 16 | 0x2000u | b) << x << "," << y;
        }
    Set(RADEON_SE_CNTL, 0);
    Set(RADEON_RE_SOLID_COLOR, 0x11223344);
    Draw(6, 0x801, {{0, 0, 0, left}, {0, 2, 0, left}, {16, 0, 0, right}, {16, 2, 0, right}});
    EXPECT_EQ(Pixel(0, 0), 0x11223344u);
    EXPECT_EQ(Pixel(15, 1), 0x11223344u);
    // A format bit the engine does not know: nothing drawn.
    Set(RADEON_RE_SOLID_COLOR, 0xFFFFFFFF);
    Draw(4, 0x2, {{0, 0, 0, 0}, {16, 0, 0, 0}, {0, 2, 0, 0}});
    EXPECT_EQ(Pixel(0, 0), 0x11223344u);
}

// Three corners (0, 3) (0, 1) (5, 1): the rectangle x 0-4, y 1-2, its fourth corner's
// half included, nothing outside.
TEST_F(RadeonR200Paths, RectangleListsDrawTheWholeRectangle) {
    Set(RADEON_SE_CNTL, 0xA00);
    Draw(8, 0x801, {{0, 3, 0, 0xFF0000FF}, {0, 1, 0, 0xFF0000FF}, {5, 1, 0, 0xFF0000FF}});
    for (ULONG y = 0; y < 5; y++)
        for (ULONG x = 0; x < 8; x++) {
            const bool inside = x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(Pixel(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
}

// Depth from the vertices' z word: less passes and writes, a farther one is dropped;
// stencil replaces where the fragment passes, and then masks an equal test.
TEST_F(RadeonR200Paths, DepthAndStencilFollowTheVerticesZ) {
    Set(RADEON_RB3D_CNTL, 0x1800 | 0x100);
    Set(RADEON_RB3D_ZSTENCILCNTL, 0x40000002 | 7u << 4); // always, write
    Set(RADEON_RE_SOLID_COLOR, 0xFF000000);
    Draw(8, 0x1, {{0, 2, 0.5f, 0}, {0, 0, 0.5f, 0}, {4, 0, 0.5f, 0}});
    EXPECT_EQ(DepthWord(3, 1) & 0xFFFFFF, ULONG(0.5f * 16777215.0f));
    Set(RADEON_RB3D_ZSTENCILCNTL, 0x40000002 | 1u << 4); // less
    Set(RADEON_RE_SOLID_COLOR, 0xFF00FF00);
    Draw(8, 0x1, {{0, 2, 0.25f, 0}, {0, 0, 0.25f, 0}, {2, 0, 0.25f, 0}}); // nearer: x 0-1
    Set(RADEON_RE_SOLID_COLOR, 0xFFFF0000);
    Draw(8, 0x1, {{0, 2, 0.75f, 0}, {0, 0, 0.75f, 0}, {4, 0, 0.75f, 0}}); // farther: dropped
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(3, 1), 0xFF000000u);
    EXPECT_EQ(DepthWord(1, 0) & 0xFFFFFF, ULONG(0.25f * 16777215.0f));

    // Stencil always/replace 5 on x 0-1, then equal 5 draws only there.
    Set(RADEON_RB3D_CNTL, 0x1800 | 0x80);
    Set(RADEON_RB3D_STENCILREFMASK, 0xFFFF0005);
    Set(RADEON_RB3D_ZSTENCILCNTL, 0x00000002 | 7u << 12 | 2u << 20);
    Draw(8, 0x1, {{0, 2, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}});
    EXPECT_EQ(DepthWord(1, 1) >> 24, 5u);
    EXPECT_EQ(DepthWord(2, 1) >> 24, 0u);
    Set(RADEON_RB3D_ZSTENCILCNTL, 0x00000002 | 3u << 12);
    Set(RADEON_RE_SOLID_COLOR, 0xFF0000FF);
    Draw(8, 0x1, {{0, 2, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}});
    EXPECT_EQ(Pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(3, 0), 0xFF000000u);
}

// A power-of-two texture (format bit 7 clear): 4 x 2 texels of 0xAARRGGBB, rows 32
// bytes apart, reached by coordinates 0..1 over s / q; stage 0x2800 takes the texel,
// 0x144 the texel times the solid colour.
TEST_F(RadeonR200Paths, PowerOfTwoTexturesTakeNormalisedCoordinates) {
    const ULONG tex = 0x10000;
    auto texel = [](ULONG x, ULONG y) { return 0xFF000000u | (0x40 * x) << 16 | (0x80 * y) << 8 | 0x11; };
    for (ULONG y = 0; y < 2; y++)
        for (ULONG x = 0; x < 4; x++) {
            UBYTE *p = memory_ + tex + y * 32 + x * 4;
            const ULONG v = texel(x, y);
            p[0] = UBYTE(v >> 24), p[1] = UBYTE(v >> 16), p[2] = UBYTE(v >> 8), p[3] = UBYTE(v);
        }
    Set(RADEON_R200_PP_TXFILTER_0, 0);
    Set(RADEON_R200_PP_TXFILTER_0 + 4, 0x40 | 6 | 2u << 8 | 1u << 12); // alpha in the map, as the driver has it
    Set(RADEON_R200_PP_TXOFFSET_0, base_ + tex);
    Set(RADEON_R200_PP_TXBLEND_0, 0x2800);
    Set(RADEON_R200_PP_TXBLEND_0 + 8, 0x2800);
    Set(RADEON_R200_PP_CNTL, 0x1010);
    Set(RADEON_SE_VTX_FMT_1, 3);
    Set(RADEON_SE_VTX_FMT_0, 0x1);
    // A fan over 8 x 4 pixels: two pixels a texel; the second vertex pair carries q = 2
    // with s and t doubled.
    auto quad = [&] {
        const float v[4][6] = {{0, 0, 0, 0, 0, 1}, {0, 4, 0, 0, 2, 2}, {8, 4, 0, 2, 2, 2}, {8, 0, 0, 1, 0, 1}};
        Push(0xC0003500u | 24u << 16);
        Push(4u << 16 | 0x75);
        for (const auto &p : v) Push({Float(p[0]), Float(p[1]), Float(p[2]), Float(p[3]), Float(p[4]), Float(p[5])});
    };
    quad();
    for (ULONG y = 0; y < 4; y++)
        for (ULONG x = 0; x < 8; x++) ASSERT_EQ(Pixel(x, y), texel(x / 2, y / 2)) << x << "," << y;
    Set(RADEON_R200_PP_TXBLEND_0, 0x144);
    Set(RADEON_RE_SOLID_COLOR, 0xFF808080);
    quad();
    const ULONG t = texel(3, 1);
    auto half = [](ULONG c) { return (c * 0x80 + 127) / 255; };
    EXPECT_EQ(Pixel(7, 3), 0xFF000000u | half(t >> 16 & 0xFF) << 16 | half(t >> 8 & 0xFF) << 8 | half(t & 0xFF));
}

// Stage words the table does not hold are decoded: stage 0 copies register 0 (the texel)
// into register 1; stage 1 takes one minus register 1 (A complemented, B one) and, for
// alpha, the constant alpha of factor register 1 times the texel's alpha, doubled by the
// control word's scale.
TEST_F(RadeonR200Paths, DecodedStagesRouteRegistersAndConstants) {
    const ULONG tex = 0x10000, texel = 0x40306090;
    for (ULONG x = 0; x < 2; x++) {
        UBYTE *p = memory_ + tex + 4 * x;
        p[0] = UBYTE(texel >> 24), p[1] = UBYTE(texel >> 16), p[2] = UBYTE(texel >> 8), p[3] = UBYTE(texel);
    }
    Set(RADEON_R200_PP_TXFILTER_0, 0);
    Set(RADEON_R200_PP_TXFILTER_0 + 4, 0x40 | 6 | 1u << 8);
    Set(RADEON_R200_PP_TXOFFSET_0, base_ + tex);
    Set(RADEON_R200_PP_TFACTOR_0 + 4, 0x80000000); // factor 1: alpha 0x80
    const ULONG copy = 0x0010000A, toReg1 = 2u << 16 | 0x1000;
    Set(RADEON_R200_PP_TXBLEND_0, copy);
    Set(RADEON_R200_PP_TXBLEND_0 + 4, toReg1);
    Set(RADEON_R200_PP_TXBLEND_0 + 8, copy);
    Set(RADEON_R200_PP_TXBLEND_0 + 12, toReg1);
    Set(RADEON_R200_PP_TXBLEND_0 + 0x10, 0x0011000C);         // (1 - r1) x one
    Set(RADEON_R200_PP_TXBLEND_0 + 0x14, 0x00011001);
    Set(RADEON_R200_PP_TXBLEND_0 + 0x18, 8 | 12u << 5);       // constant alpha x r1 alpha
    Set(RADEON_R200_PP_TXBLEND_0 + 0x1C, 0x00011101);         // doubled
    Set(RADEON_R200_PP_CNTL, 0x3010);
    Set(RADEON_SE_VTX_FMT_1, 3);
    Set(RADEON_SE_VTX_FMT_0, 0);
    Push(0xC0003500u | 20u << 16);
    Push(4u << 16 | 0x75);
    const float v[4][5] = {{0, 0, 0, 0, 1}, {0, 2, 0, 1, 1}, {4, 2, 1, 1, 1}, {4, 0, 1, 0, 1}};
    for (const auto &q : v) Push({Float(q[0]), Float(q[1]), Float(q[2]), Float(q[3]), Float(q[4])});
    const ULONG alpha = std::min(255L, std::lround(2 * (0x80 / 255.0) * (0x40 / 255.0) * 255));
    const ULONG want = alpha << 24 | (255 - 0x30) << 16 | (255 - 0x60) << 8 | (255 - 0x90);
    for (ULONG y = 0; y < 2; y++)
        for (ULONG x = 0; x < 4; x++) EXPECT_EQ(Pixel(x, y), want) << x << "," << y;
}

} // namespace
} // namespace tavro::testing
