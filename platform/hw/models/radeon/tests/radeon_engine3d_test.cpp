// The 3D engine's draw path, fed as a driver feeds it: state as type-0 packets and
// immediate draw packets through the queue window. Expected pixels come from the blend
// formula (source x source factor + destination x destination factor, each product
// rounded to the nearest 1/255, the sum held at 255) and from texels decoded here.
#include "radeon_fixture.h"
#include <cmath>

namespace tavro::testing {
namespace {

using hw::RadeonChip;
using hw::RadeonFamily;

class RadeonEngine3D : public RadeonTest {
protected:
    hw::RadeonChip &Bring(RadeonFamily family) {
        RadeonChip::Config c;
        c.family = family;
        c.deviceId = family == RadeonFamily::R100 ? 0x5144 : 0x5148;
        c.frameMicros = 0;
        hw::RadeonChip &chip = Plug(c);
        QueueOn();
        r100_ = family == RadeonFamily::R100;
        base_ = chip.Pci()->BarAddress(0);
        memory_ = chip.VideoMemory();
        return chip;
    }
    void Set(ULONG reg, ULONG value) { Push({reg / 4, value}); }
    // A colour buffer of ARGB32 pixels at the memory's start, 16 pixels a row.
    void ColourBuffer(ULONG cntl) {
        Set(RADEON_RB3D_COLOROFFSET, base_);
        Set(RADEON_RB3D_COLORPITCH, 16);
        Set(RADEON_RE_WIDTH_HEIGHT, 0x00FF00FF);
        Set(RADEON_RB3D_CNTL, cntl);
    }
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = memory_ + (y * 16 + x) * 4;
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    void SetPixel(ULONG x, ULONG y, ULONG v) {
        UBYTE *p = memory_ + (y * 16 + x) * 4;
        p[0] = UBYTE(v >> 24), p[1] = UBYTE(v >> 16), p[2] = UBYTE(v >> 8), p[3] = UBYTE(v);
    }
    // One stage: R100 unit 0's blend words, or R200 stage 0.
    void OneStage(ULONG colourWord, ULONG alphaWord) {
        if (r100_) {
            Set(RADEON_PP_TXCBLEND_0, colourWord);
            Set(RADEON_PP_TXABLEND_0, alphaWord);
        } else {
            Set(RADEON_R200_PP_TXBLEND_0, colourWord);
            Set(RADEON_R200_PP_TXBLEND_0 + 8, alphaWord);
        }
    }
    // A fan over the rectangle, positions only or with texel coordinates (s0, t0)-(s1, t1).
    void Quad(float x0, float y0, float x1, float y1, bool textured = false, float s0 = 0, float t0 = 0, float s1 = 0,
              float t1 = 0) {
        const float v[4][4] = {{x0, y0, s0, t0}, {x0, y1, s0, t1}, {x1, y1, s1, t1}, {x1, y0, s1, t0}};
        const ULONG words = textured ? (r100_ ? 5 : 5) : 2;
        if (!r100_) Set(RADEON_SE_VTX_FMT_1, textured ? 3 : 0);
        Push(0xC0000000u | (4 * words + (r100_ ? 2 : 1) - 1) << 16 | (r100_ ? 0x2900u : 0x3500u));
        if (r100_) Push(textured ? 0x81 : 0);
        Push(4 << 16 | (r100_ ? 0x1F5u : 0x35u));
        for (const auto &p : v) {
            Push({Float(p[0]), Float(p[1])});
            if (!textured) continue;
            if (r100_) Push({Float(1), Float(p[2]), Float(p[3])});
            else Push({Float(p[2]), Float(p[3]), Float(1)});
        }
    }
    void StageCount(ULONG units, ULONG stages) {
        if (r100_) Set(RADEON_PP_CNTL, units << 4 | (stages ? 0x1000 : 0) | (stages > 1 ? 0x2000 : 0));
        else Set(RADEON_R200_PP_CNTL, units << 4 | (stages ? 0x1000 : 0) | (stages > 1 ? 0x2000 : 0));
    }
    static ULONG Mul(ULONG a, ULONG b) { return (a * b + 127) / 255; }

    bool r100_ = false;
    ULONG base_ = 0;
    UBYTE *memory_ = nullptr;
};

// Every pair of the six factors on both families: a constant source over a known pixel.
TEST_F(RadeonEngine3D, BlendFactorsFollowTheFormula) {
    for (RadeonFamily family : {RadeonFamily::R100, RadeonFamily::R200}) {
        hw::RadeonChip &chip = Bring(family);
        const ULONG S = 0x60C03010, D = 0xA0204080;
        ColourBuffer(0x1800 | 1);
        Set(RADEON_RE_SOLID_COLOR, S);
        OneStage(r100_ ? 0x00801000 : 0x1000, r100_ ? 0x00800200 : 0x1000);
        StageCount(0, 1);
        const ULONG codes[] = {32, 33, 38, 39, 40, 41};
        auto factor = [&](ULONG code) -> ULONG {
            switch (code) {
            case 32: return 0;
            case 33: return 255;
            case 38: return S >> 24;
            case 39: return 255 - (S >> 24);
            case 40: return D >> 24;
            default: return 255 - (D >> 24);
            }
        };
        for (ULONG sf : codes)
            for (ULONG df : codes) {
                SCOPED_TRACE(std::to_string(sf) + "," + std::to_string(df));
                for (ULONG x = 0; x < 4; x++) SetPixel(x, 0, D);
                Set(RADEON_RB3D_BLENDCNTL, df << 24 | sf << 16);
                Quad(0, 0, 4, 1);
                ULONG want = 0;
                for (int shift : {24, 16, 8, 0}) {
                    const ULONG s = (S >> shift) & 0xFF, d = (D >> shift) & 0xFF;
                    const ULONG c = Mul(s, factor(sf)) + Mul(d, factor(df));
                    want |= (c > 255 ? 255 : c) << shift;
                }
                for (ULONG x = 0; x < 4; x++) ASSERT_EQ(Pixel(x, 0), want) << "pixel " << x;
                EXPECT_EQ(Pixel(4, 0), 0u) << "the right edge is left out";
            }
        EXPECT_EQ(chip.Engine3().UnknownCombinerWords(), 0u);
    }
}

// Texel formats and byte orders: with the coordinate bias of compositing (the last texel
// at side - 1 + 0.8) each pixel shows its own texel.
TEST_F(RadeonEngine3D, TexelsInEveryFormatLandOnTheirPixels) {
    Bring(RadeonFamily::R200);
    const ULONG texels[4] = {0x80FF4020, 0x10203040, 0xFF00FF00, 0x00ABCDEF};
    struct Case {
        ULONG code, swap, bytes;
        ULONG (*encode)(ULONG argb);
        ULONG (*decode)(ULONG argb); // what the texel reads as
    } cases[] = {
        {6, 0, 4, [](ULONG v) { return v; }, [](ULONG v) { return v; }},
        {6, 1, 4, [](ULONG v) { return __builtin_bswap32(v); }, [](ULONG v) { return v; }},
        {7, 0, 4, [](ULONG v) { return v << 8 | v >> 24; }, [](ULONG v) { return v; }},
        {4, 0, 2, [](ULONG v) { return ((v >> 8) & 0xF800) | ((v >> 5) & 0x7E0) | ((v >> 3) & 0x1F); },
         [](ULONG v) {
             const ULONG r = (v >> 19) & 31, g = (v >> 10) & 63, b = (v >> 3) & 31;
             return 0xFF000000 | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
         }},
        {0, 0, 1, [](ULONG v) { return v & 0xFF; }, [](ULONG v) { return (v & 0xFF) * 0x01010101u; }},
    };
    const ULONG tex = 0x10000; // texture at 64 KiB into the memory, rows 32 bytes apart
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code * 10 + c.swap);
        for (ULONG i = 0; i < 4; i++) {
            const ULONG v = c.encode(texels[i]);
            for (ULONG k = 0; k < c.bytes; k++) memory_[tex + i * c.bytes + k] = UBYTE(v >> (8 * (c.bytes - 1 - k)));
        }
        ColourBuffer(0x1800);
        Set(RADEON_RE_SOLID_COLOR, 0xFFFFFFFF);
        Set(RADEON_R200_PP_TXFILTER_0, 0x11000000);
        Set(RADEON_R200_PP_TXFILTER_0 + 4, 0xC0 | c.code);
        Set(RADEON_R200_PP_TXFILTER_0 + 0xC, 0 << 16 | 3);
        Set(RADEON_R200_PP_TXFILTER_0 + 0x10, 0);
        Set(RADEON_R200_PP_TXOFFSET_0, (base_ + tex) | c.swap);
        OneStage(0xAA, 0x2800); // colour times the constant's alpha (one), the texel's alpha
        StageCount(1, 1);
        Quad(0, 0, 4, 1, true, 0, 0, 3.8f, 0.8f);
        for (ULONG i = 0; i < 4; i++) EXPECT_EQ(Pixel(i, 0), c.decode(texels[i])) << "texel " << i;
    }
    // Bilinear sampling halfway between two texels weighs them alike.
    memory_[tex] = 0, memory_[tex + 1] = 255;
    Set(RADEON_R200_PP_TXFILTER_0, 0x11000003);
    Set(RADEON_R200_PP_TXFILTER_0 + 4, 0xC0);
    Quad(0, 0, 1, 1, true, 1, 0.5f, 1, 0.5f);
    EXPECT_EQ(Pixel(0, 0), 0x80808080u);
}

// Shared edges: two triangles over a rectangle touch every pixel once (one plus one
// blending adds the constant once per pixel), and the scissor and the plane mask keep
// what they protect.
TEST_F(RadeonEngine3D, CoverageScissorAndPlaneMask) {
    for (RadeonFamily family : {RadeonFamily::R100, RadeonFamily::R200}) {
        SCOPED_TRACE(int(family));
        Bring(family);
        for (ULONG i = 0; i < 16 * 4; i++) SetPixel(i % 16, i / 16, 0);
        ColourBuffer(0x1800 | 1);
        Set(RADEON_RB3D_BLENDCNTL, 33u << 24 | 33u << 16);
        Set(RADEON_RE_SOLID_COLOR, 0x01010101);
        OneStage(r100_ ? 0x00801000 : 0x1000, r100_ ? 0x00800200 : 0x1000);
        StageCount(0, 1);
        if (!r100_) Set(RADEON_SE_VTX_FMT_1, 0);
        // Triangles (0.3,0.2)-(9.7,0.2)-(0.3,3.6) and (9.7,0.2)-(9.7,3.6)-(0.3,3.6).
        const float t[6][2] = {{0.3f, 0.2f}, {9.7f, 0.2f}, {0.3f, 3.6f}, {9.7f, 0.2f}, {9.7f, 3.6f}, {0.3f, 3.6f}};
        Push(0xC0000000u | (12 + (r100_ ? 2 : 1) - 1) << 16 | (r100_ ? 0x2900u : 0x3500u));
        if (r100_) Push(0);
        Push(6 << 16 | (r100_ ? 0x1F4u : 0x34u));
        for (const auto &p : t) Push({Float(p[0]), Float(p[1])});
        for (ULONG y = 0; y < 4; y++)
            for (ULONG x = 0; x < 16; x++) {
                const bool inside = x + 0.5f > 0.3f && x + 0.5f < 9.7f && y + 0.5f > 0.2f && y + 0.5f < 3.6f;
                ASSERT_EQ(Pixel(x, y), inside ? 0x01010101u : 0u) << x << "," << y;
            }
        // Scissor to x 1-2 and a mask keeping the alpha byte.
        if (r100_) Set(RADEON_PP_CNTL, 0x1002);
        else Set(RADEON_R200_RE_CNTL, 2);
        Set(RADEON_RE_TOP_LEFT, 0 << 16 | 1);
        Set(RADEON_RE_WIDTH_HEIGHT, 0 << 16 | 2);
        Set(RADEON_RB3D_CNTL, 0x1800 | 2); // no blending, plane mask on
        Set(RADEON_RB3D_PLANEMASK, 0x00FFFFFF);
        Set(RADEON_RE_SOLID_COLOR, 0x7F102030);
        for (ULONG x = 0; x < 4; x++) SetPixel(x, 0, 0xEE000000);
        Quad(0, 0, 4, 1);
        EXPECT_EQ(Pixel(0, 0), 0xEE000000u);
        EXPECT_EQ(Pixel(1, 0), 0xEE102030u);
        EXPECT_EQ(Pixel(2, 0), 0xEE102030u);
        EXPECT_EQ(Pixel(3, 0), 0xEE000000u);
    }
}

// Two stages (the texel times its own alpha, then both times the constant's alpha) and
// the R200's separate alpha factors.
TEST_F(RadeonEngine3D, StagesChainAndAlphaTakesItsOwnFactors) {
    Bring(RadeonFamily::R200);
    const ULONG texel = 0x80C06020, K = 0x40000000, D = 0x10FFFFFF;
    memory_[0x10000] = 0x80, memory_[0x10001] = 0xC0, memory_[0x10002] = 0x60, memory_[0x10003] = 0x20;
    ColourBuffer(0x1800 | 1 | 0x10000);
    Set(RADEON_RE_SOLID_COLOR, K);
    Set(RADEON_R200_PP_TXFILTER_0, 0x11000000);
    Set(RADEON_R200_PP_TXFILTER_0 + 4, 0xC6);
    Set(RADEON_R200_PP_TXFILTER_0 + 0xC, 0);
    Set(RADEON_R200_PP_TXOFFSET_0, base_ + 0x10000);
    Set(RADEON_R200_PP_TXBLEND_0, 0x16A);
    Set(RADEON_R200_PP_TXBLEND_0 + 8, 0x2800);
    Set(RADEON_R200_PP_TXBLEND_0 + 0x10, 0xAA);
    Set(RADEON_R200_PP_TXBLEND_0 + 0x18, 0x8A);
    StageCount(1, 2);
    Set(RADEON_RB3D_BLENDCNTL, 39u << 24 | 33u << 16);  // colour: source + destination x (1 - source alpha)
    Set(RADEON_R200_RB3D_ABLENDCNTL, 32u << 24 | 33u << 16); // alpha: the source's
    SetPixel(0, 0, D);
    Quad(0, 0, 1, 1, true, 0, 0, 0.8f, 0.8f);
    const ULONG ta = texel >> 24, ka = K >> 24, a = Mul(ta, ka);
    ULONG want = a << 24;
    for (int shift : {16, 8, 0}) {
        const ULONG s = Mul(Mul((texel >> shift) & 0xFF, ta), ka), d = (D >> shift) & 0xFF;
        const ULONG c = s + Mul(d, 255 - a);
        want |= (c > 255 ? 255 : c) << shift;
    }
    EXPECT_EQ(Pixel(0, 0), want);
}

// R100 vertices with z and a packed colour: Gouraud shading interpolates the colour
// bytes (A << 24 | B << 16 | G << 8 | R) linearly at pixel centres; flat shading takes
// the solid colour. A strip of four vertices covers its two triangles.
TEST_F(RadeonEngine3D, GouraudColourAndStripsOnR100) {
    Bring(RadeonFamily::R100);
    ColourBuffer(0x1800);
    Set(RADEON_PP_CNTL, 0);
    Set(RADEON_SE_CNTL, 0xA00);
    Set(RADEON_RE_SOLID_COLOR, 0x11223344);
    // Strip (0,0) (0,2) (16,0) (16,2): red rises from 0 at x 0 to 255 at x 16 along a row,
    // blue falls, alpha and green stay.
    const ULONG left = 0x80FF2000u, right = 0x800020FFu; // packed: A B G R
    const float v[4][2] = {{0, 0}, {0, 2}, {16, 0}, {16, 2}};
    const ULONG c[4] = {left, left, right, right};
    Push(0xC0000000u | (4 * 3 + 2 - 1) << 16 | 0x2900u);
    Push(0x8);
    Push(4 << 16 | 0x1F6u);
    for (int i = 0; i < 4; i++) Push({Float(v[i][0]), Float(v[i][1]), c[i]});
    for (ULONG y = 0; y < 2; y++)
        for (ULONG x = 0; x < 16; x++) {
            const float at = (float(x) + 0.5f) / 16;
            const ULONG r = ULONG(std::lround(255 * at)), b = ULONG(std::lround(255 * (1 - at)));
            ASSERT_EQ(Pixel(x, y), 0x80000000u | r << 16 | 0x2000u | b) << x << "," << y;
        }
    // Flat: the solid colour whatever the vertices carry.
    Set(RADEON_SE_CNTL, 0);
    Push(0xC0000000u | (4 * 3 + 2 - 1) << 16 | 0x2900u);
    Push(0x8);
    Push(4 << 16 | 0x1F6u);
    for (int i = 0; i < 4; i++) Push({Float(v[i][0]), Float(v[i][1]), c[i]});
    EXPECT_EQ(Pixel(0, 0), 0x11223344u);
    EXPECT_EQ(Pixel(15, 1), 0x11223344u);
}

// Normalised coordinates (SE_COORD_FMT bit 8 clear) reach the texel that covers them.
TEST_F(RadeonEngine3D, NormalisedCoordinatesOnR100) {
    Bring(RadeonFamily::R100);
    const ULONG tex = 0x10000;
    for (ULONG i = 0; i < 4; i++) memory_[tex + i] = UBYTE(0x10 * (i + 1));
    ColourBuffer(0x1800);
    Set(RADEON_SE_COORD_FMT, 0);
    Set(RADEON_PP_TXFILTER_0, 0);
    Set(RADEON_PP_TXFORMAT_0, 0);
    Set(RADEON_PP_TXOFFSET_0, base_ + tex);
    Set(RADEON_PP_TEX_SIZE_0, 3);
    Set(RADEON_PP_TEX_PITCH_0, 0);
    Set(RADEON_RE_SOLID_COLOR, 0xFFFFFFFF);
    OneStage(0x008000AA, 0x00800500);
    StageCount(1, 1);
    Quad(0, 0, 4, 1, true, 0, 0, 1, 1);
    for (ULONG i = 0; i < 4; i++) EXPECT_EQ(Pixel(i, 0), 0x01010101u * (0x10 * (i + 1))) << i;
}

// Depth and stencil on R100, in the 24-bit tiled buffer with stencil in the top byte.
class RadeonDepthStencil : public RadeonEngine3D {
protected:
    static constexpr ULONG kDepth = 0x40000, kPitch = 32;
    // Tile 32 x 16 pixels, 2048 bytes; bits of the offset inside it from x and y.
    static ULONG Offset(ULONG x, ULONG y) {
        const ULONG tile = (y / 16) * (kPitch / 32) + x / 32;
        ULONG o = 0;
        const ULONG bits[9][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 3}, {0, 4}, {0, 2}, {1, 2}, {1, 3}};
        for (int i = 0; i < 9; i++) o |= (((bits[i][0] ? y : x) >> bits[i][1]) & 1) << (2 + i);
        return tile * 2048 + o;
    }
    ULONG DepthWord(ULONG x, ULONG y) const {
        const UBYTE *p = memory_ + kDepth + Offset(x, y);
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    void SetDepthWord(ULONG x, ULONG y, ULONG v) {
        UBYTE *p = memory_ + kDepth + Offset(x, y);
        p[0] = UBYTE(v >> 24), p[1] = UBYTE(v >> 16), p[2] = UBYTE(v >> 8), p[3] = UBYTE(v);
    }
    void Setup(ULONG cntlBits, ULONG zs, ULONG refmask) {
        Bring(RadeonFamily::R100);
        ColourBuffer(0x1800 | cntlBits);
        Set(RADEON_PP_CNTL, 0);
        Set(RADEON_RB3D_DEPTHOFFSET, base_ + kDepth);
        Set(RADEON_RB3D_DEPTHPITCH, kPitch | 0x80000);
        Set(RADEON_RB3D_ZSTENCILCNTL, zs);
        Set(RADEON_RB3D_STENCILREFMASK, refmask);
    }
    // One pixel-wide fan over (x, 0)-(x + 1, 1) at depth z in the solid colour.
    void Dot(ULONG x, float z, ULONG colour) {
        Set(RADEON_RE_SOLID_COLOR, colour);
        const float v[4][2] = {{float(x), 0}, {float(x), 1}, {float(x + 1), 1}, {float(x + 1), 0}};
        Push(0xC0000000u | (4 * 3 + 2 - 1) << 16 | 0x2900u);
        Push(0x80000000u);
        Push(4 << 16 | 0x1F5u);
        for (const auto &p : v) Push({Float(p[0]), Float(p[1]), Float(z)});
    }
};

// The tile layout itself: pixel (33, 17) in a 64-pixel pitch lies in tile 3 at 0xC.
TEST_F(RadeonDepthStencil, TileOffsets) {
    EXPECT_EQ(hw::Engine3D::DepthTileOffset(64, 33, 17), 3u * 2048 + 0xC);
    EXPECT_EQ(hw::Engine3D::DepthTileOffset(64, 2, 0), 0x10u);
    EXPECT_EQ(hw::Engine3D::DepthTileOffset(64, 4, 0), 0x100u);
    EXPECT_EQ(Offset(33, 17), 2u * 2048 + 0xC); // one tile a row at the fixture's pitch of 32
}

// Every depth compare code against a stored 0.5, with a fragment in front, level and behind.
TEST_F(RadeonDepthStencil, DepthCompareCodes) {
    const ULONG half = 0x7FFFFF;
    struct Case {
        ULONG code;
        bool front, level, behind;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, false, true, false},
                 {4, false, true, true},   {5, false, false, true}, {6, true, false, true},  {7, true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Setup(0x100, 0x40000002 | c.code << 4, 0);
        const float zs[3] = {0.25f, 0.5f, 0.75f}; // 0.5 x 16777215 truncates to the stored value
        const bool pass[3] = {c.front, c.level, c.behind};
        for (ULONG x = 0; x < 3; x++) {
            SetDepthWord(x, 0, 0xAB000000 | half);
            SetPixel(x, 0, 0);
            Dot(x, zs[x], 0xFF00FF00);
            EXPECT_EQ(Pixel(x, 0), pass[x] ? 0xFF00FF00u : 0u) << x;
            const ULONG want = pass[x] ? ULONG(zs[x] * 16777215.0f) : half;
            EXPECT_EQ(DepthWord(x, 0), 0xAB000000u | want) << "the stencil byte stays; depth written on a pass";
        }
    }
    // Without the write bit the test still drops but nothing is written.
    Setup(0x100, 0x00000012, 0);
    SetDepthWord(0, 0, half);
    Dot(0, 0.25f, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(DepthWord(0, 0), half);
}

// Stencil: compare through the mask, then the operation of the outcome (stencil fail,
// depth fail, pass) through the write mask.
TEST_F(RadeonDepthStencil, StencilOperations) {
    struct Case {
        const char *what;
        ULONG func, op, stored, ref, writeMask;
        bool depthFails;
        ULONG wantStencil;
        bool drawn;
    } cases[] = {
        {"always, pass: replace", 7, 2, 0x05, 0x3C, 0xFF, false, 0x3C, true},
        {"never: fail op zero", 0, 1, 0x05, 0x3C, 0xFF, false, 0x00, false},
        {"equal passes: increment", 3, 3, 0x3C, 0x3C, 0xFF, false, 0x3D, true},
        {"increment holds at 255", 7, 3, 0xFF, 0, 0xFF, false, 0xFF, true},
        {"decrement holds at 0", 7, 4, 0x00, 0, 0xFF, false, 0x00, true},
        {"invert through a write mask", 7, 5, 0x0F, 0, 0x3C, false, 0x33, true},
        {"less: ref below stored passes", 1, 2, 0x40, 0x10, 0xFF, false, 0x10, true},
        {"depth fails: depth-fail op", 7, 2, 0x01, 0x77, 0xFF, true, 0x77, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same operation for all three outcomes; depth compare less.
        const ULONG zs = 0x40000012 | c.func << 12 | c.op << 16 | c.op << 20 | c.op << 24;
        Setup(0x180, zs, c.writeMask << 24 | 0xFF0000 | c.ref);
        SetDepthWord(0, 0, c.stored << 24 | 0x800000);
        SetPixel(0, 0, 0);
        Dot(0, c.depthFails ? 0.9f : 0.1f, 0xFF0000FF);
        EXPECT_EQ(DepthWord(0, 0) >> 24, c.wantStencil);
        EXPECT_EQ(Pixel(0, 0), c.drawn ? 0xFF0000FFu : 0u);
    }
    // The compare mask: only the low nibble takes part.
    Setup(0x80, 0x00000002 | 3u << 12, 0xFF0F0005);
    SetDepthWord(0, 0, 0xA5000000);
    Dot(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu);
}

} // namespace
} // namespace tavro::testing
