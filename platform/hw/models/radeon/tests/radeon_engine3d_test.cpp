// The 3D engine's draw path, fed as a driver feeds it: state as type-0 packets and
// immediate draw packets through the queue window. Expected pixels come from the blend
// formula (source x source factor + destination x destination factor, each product
// rounded to the nearest 1/255, the sum held at 255) and from texels decoded here.
#include "radeon_fixture.h"
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

namespace {

// The exact coverage of a triangle, for the reference: positions snapped to the nearest
// 1/256 pixel, the pixel centre inside, or on an edge a step right from which (a left
// edge) or, for a level edge, a step down from which (a top edge) leads inside.
struct Fixed {
    int64_t x, y;
};
Fixed Snapped(float x, float y) {
    return {int64_t(std::floor(double(x) * 256 + 0.5)), int64_t(std::floor(double(y) * 256 + 0.5))};
}
bool Covers(Fixed a, Fixed b, Fixed c, LONG px, LONG py) {
    const int64_t cx = int64_t(px) * 256 + 128, cy = int64_t(py) * 256 + 128;
    auto side = [](Fixed p, Fixed q, int64_t x, int64_t y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const int64_t area = side(a, b, c.x, c.y);
    if (area == 0) return false;
    const int64_t turn = area > 0 ? 1 : -1;
    const Fixed edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto &e : edges) {
        const int64_t v = side(e[0], e[1], cx, cy) * turn;
        if (v < 0) return false;
        if (v > 0) continue;
        const int64_t stepRight = -(e[1].y - e[0].y) * turn, stepDown = (e[1].x - e[0].x) * turn;
        if (!(stepRight > 0 || (stepRight == 0 && stepDown > 0))) return false;
    }
    return true;
}

using Points = std::vector<std::array<float, 2>>;

ULONG Next(ULONG &seed) { return (seed = seed * 1103515245 + 12345) >> 8; }

// A jittered mesh over (0, 0)-(16, 16): a grid of (cells + 1)^2 vertices, the inner ones
// moved by `jitter` (from the seed), the border ones along the border only; each cell
// two triangles, split along one diagonal or the other, in either turning.
Points JitteredMesh(int cells, ULONG seed, const std::function<float(ULONG)> &jitter) {
    const float step = 16.0f / float(cells);
    std::vector<std::array<float, 2>> v(size_t((cells + 1) * (cells + 1)));
    auto at = [&](int i, int j) -> std::array<float, 2> & { return v[size_t(j * (cells + 1) + i)]; };
    for (int j = 0; j <= cells; j++)
        for (int i = 0; i <= cells; i++) {
            at(i, j) = {step * float(i), step * float(j)};
            const float dx = jitter(Next(seed)), dy = jitter(Next(seed));
            if (i > 0 && i < cells) at(i, j)[0] += dx;
            if (j > 0 && j < cells) at(i, j)[1] += dy;
        }
    Points out;
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            const auto p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
            if ((i + j) & 1) out.insert(out.end(), {p00, p10, p11, p00, p01, p11});
            else out.insert(out.end(), {p10, p00, p01, p10, p11, p01});
        }
    return out;
}

// A closed fan round the centre of pixel (8, 8): eight spokes about 45 degrees apart, of
// any length and angle, ending anywhere; every other one from the seed ends on a pixel
// centre's row or column.
Points Fan(ULONG seed) {
    Points fan = {{8.5f, 8.5f}};
    const float kDirections[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (int k = 0; k <= 8; k++) {
        const float *d = kDirections[k % 8];
        const float length = 2.0f + float(Next(seed) % 3001) * 0.001f;
        const float skew = float(LONG(Next(seed) % 1001) - 500) * 0.0013f;
        std::array<float, 2> p{8.5f + d[0] * length - d[1] * skew, 8.5f + d[1] * length + d[0] * skew};
        if (k % 2 == 0 && k < 8) p = {8.5f + d[0] * float(2 + k / 2), 8.5f + d[1] * float(2 + k / 2)};
        fan.push_back(k == 8 ? fan[1] : p);
    }
    return fan;
}

} // namespace

// Ties: a pixel centre on an edge two triangles share, or on a vertex several share, is
// lit by exactly one of them (additive blending counts the triangles that light each
// pixel), the one the reference picks (each triangle drawn in a colour of its own); a
// mesh covers every pixel under its outline once, a T-junction's sliver included (its
// corners are collinear as sent, not once snapped).
TEST_F(RadeonEngine3D, SharedEdgesAndVerticesLightEachPixelOnce) {
    struct Case {
        std::string name;
        Points points;
        ULONG primitive; // 4 list, 5 fan
        Points outline;  // triangles (a list) whose pixels the mesh lights once each; none: not checked
    };
    const Points square = {{0, 0}, {16, 0}, {16, 16}, {0, 0}, {16, 16}, {0, 16}};
    std::vector<Case> kCases;
    for (ULONG seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const Points fan = Fan(seed);
        kCases.push_back({"fan " + std::to_string(seed), fan, 5, {}});
        Points list; // the same triangles as a list, turned the other way
        for (size_t i = 1; i + 1 < fan.size(); i++) list.insert(list.end(), {fan[0], fan[i + 1], fan[i]});
        kCases.push_back({"fan " + std::to_string(seed) + " as a list", list, 4, {}});
    }
    kCases.push_back({"mesh on the half-pixel grid", JitteredMesh(4, 7, [](ULONG r) { return float(LONG(r % 5) - 2) * 0.5f; }), 4, square});
    kCases.push_back({"mesh on the 1/8 grid", JitteredMesh(4, 11, [](ULONG r) { return float(LONG(r % 15) - 7) * 0.125f; }), 4, square});
    // Vertices on pixel centres amid vertices anywhere.
    for (ULONG seed : {5u, 9u}) {
        kCases.push_back({"mesh of centres and any floats " + std::to_string(seed),
                          JitteredMesh(8, seed,
                                       [](ULONG r) {
                                           return r % 2 ? (r & 2 ? 0.5f : -0.5f) : float(LONG(r % 1201) - 600) * 0.001f;
                                       }),
                          4, square});
    }
    // b lies on a-c exactly, as floats; snapped to 1/256 it leaves the line, so abc is a
    // sliver that only the snapped positions give an area.
    {
        const std::array<float, 2> a{0.5f, 0.5f}, b{4.5029296875f, 2.50146484375f}, c{14.5f, 7.5f}, d{0.5f, 14.5f},
            e{14.5f, 0.5f};
        kCases.push_back({"T-junction", {a, c, d, a, b, c, a, e, b, b, e, c}, 4, {a, e, c, a, c, d}});
    }
    for (RadeonFamily family : {RadeonFamily::R100, RadeonFamily::R200}) {
        Bring(family);
        OneStage(r100_ ? 0x00801000 : 0x1000, r100_ ? 0x00800200 : 0x1000); // the solid colour
        StageCount(0, 1);
        if (!r100_) Set(RADEON_SE_VTX_FMT_1, 0);
        auto draw = [&](const Points &points, ULONG primitive) {
            const ULONG n = ULONG(points.size());
            Push(0xC0000000u | (2 * n + (r100_ ? 2 : 1) - 1) << 16 | (r100_ ? 0x2900u : 0x3500u));
            if (r100_) Push(0);
            Push(n << 16 | (r100_ ? 0x1F0u : 0x30u) | primitive);
            for (const auto &p : points) Push({Float(p[0]), Float(p[1])});
        };
        for (const Case &c : kCases) {
            SCOPED_TRACE((r100_ ? "R100 " : "R200 ") + c.name);
            // The triangles as corner indexes.
            std::vector<std::array<size_t, 3>> triangles;
            const size_t n = c.points.size();
            if (c.primitive == 5)
                for (size_t i = 1; i + 1 < n; i++) triangles.push_back({0, i, i + 1});
            else
                for (size_t i = 0; i + 2 < n; i += 3) triangles.push_back({i, i + 1, i + 2});
            // The reference: how many triangles light each pixel, and the last that does.
            ULONG count[17][16] = {}, owner[17][16] = {};
            for (size_t t = 0; t < triangles.size(); t++) {
                const auto &p = c.points;
                const auto &k = triangles[t];
                for (LONG y = 0; y < 17; y++)
                    for (LONG x = 0; x < 16; x++)
                        if (Covers(Snapped(p[k[0]][0], p[k[0]][1]), Snapped(p[k[1]][0], p[k[1]][1]),
                                   Snapped(p[k[2]][0], p[k[2]][1]), x, y))
                            count[y][x]++, owner[y][x] = ULONG(t + 1);
            }
            // Counted: one plus one blending adds the constant at each lighting.
            for (ULONG i = 0; i < 16 * 17; i++) SetPixel(i % 16, i / 16, 0);
            ColourBuffer(0x1800 | 1);
            Set(RADEON_RB3D_BLENDCNTL, 33u << 24 | 33u << 16);
            Set(RADEON_RE_SOLID_COLOR, 0x01010101);
            draw(c.points, c.primitive);
            ULONG wrong = 0;
            for (LONG y = 0; y < 17; y++)
                for (LONG x = 0; x < 16; x++) {
                    if (!c.outline.empty()) {
                        ULONG inside = 0;
                        for (size_t t = 0; t + 2 < c.outline.size(); t += 3) {
                            const auto &o = c.outline;
                            inside += Covers(Snapped(o[t][0], o[t][1]), Snapped(o[t + 1][0], o[t + 1][1]),
                                             Snapped(o[t + 2][0], o[t + 2][1]), x, y);
                        }
                        EXPECT_EQ(count[y][x], inside) << "the reference at " << x << "," << y;
                    }
                    if (Pixel(ULONG(x), ULONG(y)) != count[y][x] * 0x01010101u && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " lit " << (Pixel(ULONG(x), ULONG(y)) & 0xFF)
                                      << " times, the reference " << count[y][x];
                }
            EXPECT_EQ(wrong, 0u);
            if (c.primitive == 5) {
                EXPECT_EQ(Pixel(8, 8), 0x01010101u) << "the shared vertex's pixel";
            }
            // Which triangle: each drawn alone in a colour of its own, no blending.
            for (ULONG i = 0; i < 16 * 17; i++) SetPixel(i % 16, i / 16, 0);
            ColourBuffer(0x1800);
            for (size_t t = 0; t < triangles.size(); t++) {
                Set(RADEON_RE_SOLID_COLOR, 0xFF000000u | ULONG(t + 1));
                const auto &k = triangles[t];
                draw({c.points[k[0]], c.points[k[1]], c.points[k[2]]}, 4);
            }
            wrong = 0;
            for (LONG y = 0; y < 17; y++)
                for (LONG x = 0; x < 16; x++) {
                    const ULONG expected = owner[y][x] ? 0xFF000000u | owner[y][x] : 0;
                    if (Pixel(ULONG(x), ULONG(y)) != expected && wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " from triangle " << (Pixel(ULONG(x), ULONG(y)) & 0xFF)
                                      << ", the reference's " << owner[y][x];
                }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// Flat triangles whose edges are steep, nearly level or run from far outside the colour
// buffer (up to the engine's coordinate range) light the pixels the coverage rule gives,
// in one colour, and only those: a colour whose bytes are all alike and one whose bytes
// differ, in 32-bit and 16-bit buffers, so runs start at every place within a word.
TEST_F(RadeonEngine3D, FlatTrianglesOfAnyShapeLightWhatTheRuleGives) {
    constexpr ULONG kRows = 40;
    const std::vector<std::array<std::array<float, 2>, 3>> triangles = {
        {{{-3000.25f, 2.3f}, {16.6f, 3.1f}, {9.2f, 37.8f}}},             // from far left, nearly level
        {{{5.3f, -90000.0f}, {6.1f, 39.5f}, {0.2f, 12.0f}}},              // from far above, steep
        {{{1048575.0f, 1.1f}, {-1048575.0f, 38.7f}, {-1048575.0f, 1.1f}}}, // the whole range across
        {{{0.1f, 0.4f}, {15.9f, 0.6f}, {0.2f, 0.9f}}},                   // a sliver under one row
        {{{2.5f, 3.5f}, {12.5f, 3.5f}, {7.5f, 33.5f}}},                  // vertices on pixel centres
        {{{15.99f, 0.01f}, {0.01f, 39.99f}, {16.0f, 40.0f}}},            // a long diagonal
        {{{-1048575.0f, 0.3f}, {1048575.0f, 0.3f + 1.0f / 256}, {8.0f, 35.0f}}}, // level within 1/256 across the range
        {{{-5.5f, 20.2f}, {1048575.0f, 20.2f + 1.0f / 256}, {-5.5f, 39.9f}}},     // nearly level to the far right
    };
    struct Format {
        ULONG code;
        unsigned bytes;
    };
    for (RadeonFamily family : {RadeonFamily::R100, RadeonFamily::R200})
        for (const Format f : {Format{6, 4}, Format{4, 2}})
            for (ULONG solid : {0xFF5A3C96u, 0xFFFFFFFFu})
                for (size_t t = 0; t < triangles.size(); t++) {
                    SCOPED_TRACE((family == RadeonFamily::R100 ? "R100, " : "R200, ") + std::to_string(f.bytes) +
                                 " bytes, colour " + std::to_string(solid) + ", triangle " + std::to_string(t));
                    Bring(family);
                    const ULONG size = 16 * kRows * f.bytes;
                    for (ULONG i = 0; i < size + 64; i++) memory_[i] = UBYTE(i * 29 + 7);
                    const std::vector<UBYTE> before(memory_, memory_ + size + 64);
                    ColourBuffer(f.code << 10);
                    Set(RADEON_RE_WIDTH_HEIGHT, (kRows - 1) << 16 | 15);
                    Set(RADEON_RE_SOLID_COLOR, solid);
                    if (!r100_) Set(RADEON_SE_VTX_FMT_1, 0);
                    Push(0xC0000000u | (6 + (r100_ ? 2 : 1) - 1) << 16 | (r100_ ? 0x2900u : 0x3500u));
                    if (r100_) Push(0);
                    Push(3 << 16 | (r100_ ? 0x1F4u : 0x34u));
                    const auto &k = triangles[t];
                    for (const auto &p : k) Push({Float(p[0]), Float(p[1])});
                    const ULONG pen = f.bytes == 4 ? solid
                                                   : ((solid >> 8) & 0xF800) | ((solid >> 5) & 0x07E0) | ((solid >> 3) & 0x1F);
                    ULONG wrong = 0, lit = 0;
                    for (LONG y = 0; y < LONG(kRows); y++)
                        for (LONG x = 0; x < 16; x++) {
                            const ULONG at = (ULONG(y) * 16 + ULONG(x)) * f.bytes;
                            ULONG got = 0, want = 0;
                            for (unsigned i = 0; i < f.bytes; i++) {
                                got = got << 8 | memory_[at + i];
                                want = want << 8 | before[at + i];
                            }
                            if (Covers(Snapped(k[0][0], k[0][1]), Snapped(k[1][0], k[1][1]), Snapped(k[2][0], k[2][1]), x, y))
                                want = pen, lit++;
                            if (got != want && wrong++ < 5)
                                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << ", the rule's " << want;
                        }
                    EXPECT_EQ(wrong, 0u);
                    EXPECT_GT(lit, 0u) << "the case lights no pixel";
                    EXPECT_EQ(memcmp(memory_ + size, before.data() + size, 64), 0) << "past the buffer";
                }
}

// A colour buffer whose last row ends a pixel past the end of video memory: the flat
// rectangle over it fills every pixel inside, and nothing lands beyond the end, which the
// aperture's repeat of the memory would show at its start.
TEST_F(RadeonEngine3D, AFlatRunPastVideoMemoryDrawsOnlyItsPixelsInside) {
    for (RadeonFamily family : {RadeonFamily::R100, RadeonFamily::R200}) {
        SCOPED_TRACE(int(family));
        Bring(family);
        const ULONG bytes = chip_->VideoBytes(), buffer = bytes - 3 * 64 + 4;
        for (ULONG i = 0; i < 64; i++) memory_[i] = UBYTE(i * 5 + 1);
        const std::vector<UBYTE> start(memory_, memory_ + 64);
        ColourBuffer(6 << 10);
        Set(RADEON_RB3D_COLOROFFSET, base_ + buffer);
        Set(RADEON_RE_WIDTH_HEIGHT, 2 << 16 | 15);
        Set(RADEON_RE_SOLID_COLOR, 0xFF123456);
        if (!r100_) Set(RADEON_SE_VTX_FMT_1, 0);
        Quad(0, 0, 16, 3);
        for (ULONG at = buffer; at + 4 <= bytes; at += 4) {
            const UBYTE *p = memory_ + at;
            ASSERT_EQ(ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3], 0xFF123456u) << at - buffer;
        }
        EXPECT_EQ(memcmp(memory_, start.data(), 64), 0) << "written past the end";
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

// A flat, untextured, unblended triangle: each pixel whose centre lies inside (worked out
// here from the edges' signs) takes the solid colour in the buffer's format and byte order,
// each counted once; the pixels around keep what they held.
TEST_F(RadeonEngine3D, FlatTrianglesFillTheirCoveredPixels) {
    const float t[3][2] = {{1.3f, 0.4f}, {14.6f, 2.2f}, {4.1f, 3.9f}};
    auto inside = [&](ULONG x, ULONG y) {
        const double px = x + 0.5, py = y + 0.5;
        bool in = true;
        for (int k = 0; k < 3; k++) {
            const auto &p = t[k], &q = t[(k + 1) % 3];
            in = in && (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0]) > 0;
        }
        return in;
    };
    struct Case {
        ULONG format; // RB3D_CNTL bits 10-13
        bool little;
        unsigned bytes;
        ULONG value;  // 0xC0, 0x40, 0x20 with alpha 0x80 as the buffer holds it
    };
    for (RadeonFamily family : {RadeonFamily::R100, RadeonFamily::R200})
        for (const Case &c : {Case{6, false, 4, 0x80C04020}, Case{4, true, 2, 0xC204}, Case{3, false, 2, 0x6104}}) {
            SCOPED_TRACE(std::to_string(int(family)) + ", format " + std::to_string(c.format));
            Bring(family);
            for (ULONG i = 0; i < 16 * 8 * 4; i++) memory_[i] = UBYTE(i * 13 + 5);
            const std::vector<UBYTE> before(memory_, memory_ + 16 * 8 * 4);
            ColourBuffer(c.format << 10);
            Set(RADEON_RB3D_COLORPITCH, 16 | (c.little ? 0x80000 : 0));
            Set(RADEON_RE_SOLID_COLOR, 0x80C04020);
            if (!r100_) Set(RADEON_SE_VTX_FMT_1, 0);
            const ULONG drawn = chip_->Engine3().PixelsDrawn();
            Push(0xC0000000u | (6 + (r100_ ? 2 : 1) - 1) << 16 | (r100_ ? 0x2900u : 0x3500u));
            if (r100_) Push(0);
            Push(3 << 16 | (r100_ ? 0x1F4u : 0x34u));
            for (const auto &p : t) Push({Float(p[0]), Float(p[1])});
            ULONG covered = 0;
            for (ULONG y = 0; y < 8; y++)
                for (ULONG x = 0; x < 16; x++) {
                    const ULONG at = (y * 16 + x) * c.bytes;
                    ULONG want = 0, got = 0;
                    for (unsigned i = 0; i < c.bytes; i++) {
                        const unsigned shift = 8 * (c.little ? i : c.bytes - 1 - i);
                        got |= ULONG(memory_[at + i]) << shift;
                        want |= ULONG(before[at + i]) << shift;
                    }
                    if (inside(x, y)) want = c.value, covered++;
                    ASSERT_EQ(got, want) << x << "," << y;
                }
            EXPECT_EQ(chip_->Engine3().PixelsDrawn() - drawn, covered);
        }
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
    // A sliver whose corners are collinear as sent (only its snapped corners have an
    // area) takes its colours from the snapped corners: in one colour, that colour.
    Set(RADEON_SE_CNTL, 0xA00);
    for (ULONG i = 0; i < 16 * 16; i++) SetPixel(i % 16, i / 16, 0);
    const float sliver[3][2] = {{0.5f, 0.5f}, {4.5029296875f, 2.50146484375f}, {14.5f, 7.5f}};
    Push(0xC0000000u | (3 * 3 + 2 - 1) << 16 | 0x2900u);
    Push(0x8);
    Push(3 << 16 | 0x1F4u);
    for (const auto &p : sliver) Push({Float(p[0]), Float(p[1]), left});
    ULONG lit = 0;
    for (LONG y = 0; y < 16; y++)
        for (LONG x = 0; x < 16; x++) {
            const bool in = Covers(Snapped(sliver[0][0], sliver[0][1]), Snapped(sliver[1][0], sliver[1][1]),
                                   Snapped(sliver[2][0], sliver[2][1]), x, y);
            lit += in;
            EXPECT_EQ(Pixel(ULONG(x), ULONG(y)), in ? 0x800020FFu : 0u) << x << "," << y;
        }
    EXPECT_EQ(lit, 6u) << "the pixels only the sliver covers";
}

// Normalised coordinates (SE_COORD_FMT bit 8 clear) reach the texel that covers them.
TEST_F(RadeonEngine3D, NormalisedCoordinatesOnR100) {
    Bring(RadeonFamily::R100);
    const ULONG tex = 0x10000;
    for (ULONG i = 0; i < 4; i++) memory_[tex + i] = UBYTE(0x10 * (i + 1));
    ColourBuffer(0x1800);
    Set(RADEON_SE_COORD_FMT, 0);
    Set(RADEON_PP_TXFILTER_0, 0);
    Set(RADEON_PP_TXFORMAT_0, 0x80); // a rectangle texture: size and pitch from their registers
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

// R100 textures of the 3D driver: power-of-two sides in the format word, mip levels behind
// level 0, written by the processor through a swapping surface.
class RadeonTextures3D : public RadeonEngine3D {
protected:
    static constexpr ULONG kTex = 0x10000;
    void Prepare() {
        Bring(RadeonFamily::R100);
        ColourBuffer(0x1800);
        Set(RADEON_SE_COORD_FMT, 0x700); // coordinates in texels
        Set(RADEON_RE_SOLID_COLOR, 0xFFFFFFFF);
        OneStage(0x00802800, 0x00800500); // the texel's colour and alpha
        Set(RADEON_PP_CNTL, 0x1010);
    }
    // The processor's stores of units of the given size, in its byte order, through a
    // surface opened with the given swap control from a bound 5 bytes below the texture.
    void Store(ULONG at, unsigned unit, const std::vector<ULONG> &values, ULONG control) {
        Set(RADEON_SURFACE0_LOWER + 0x20, kTex - 5);
        Set(RADEON_SURFACE0_LOWER + 0x24, 0xFFFFFFFF);
        Set(RADEON_SURFACE0_LOWER + 0x28, control);
        for (size_t i = 0; i < values.size(); i++)
            for (unsigned k = 0; k < unit; k++) memory_[at + i * unit + k] = UBYTE(values[i] >> (8 * (unit - 1 - k)));
        for (ULONG r : {0x20u, 0x24u, 0x28u}) Set(RADEON_SURFACE0_LOWER + r, 0);
    }
    void Unit0(ULONG filter, ULONG format) {
        Set(RADEON_PP_TXFILTER_0, filter);
        Set(RADEON_PP_TXFORMAT_0, format);
        Set(RADEON_PP_TXOFFSET_0, base_ + kTex);
    }
};

// Every format the driver uploads, read back as the chip reads it after the surface's swap.
TEST_F(RadeonTextures3D, FormatsThroughTheSwappingSurface) {
    const auto x4 = [](ULONG v) { return v * 0x11u; };
    struct Case {
        const char *what;
        ULONG format; // code | alpha-in-map
        unsigned unit;
        ULONG control;
        std::vector<ULONG> stored; // four texels as the processor stores them
        ULONG want[4];
    } cases[] = {
        {"ARGB 8888, 32-bit swap", 0x46, 4, 0x200000, {0x80FF4020, 0x10203040, 0xFF00FF00, 0x00ABCDEF},
         {0x80FF4020, 0x10203040, 0xFF00FF00, 0x00ABCDEF}},
        {"ARGB 8888 without alpha in the map reads opaque", 0x06, 4, 0x200000, {0x80FF4020, 0, 0, 0},
         {0xFFFF4020, 0xFF000000, 0xFF000000, 0xFF000000}},
        // Expanded 24-bit texels: (g << 24) | (b << 16) | 0xFF00 | r, stored as halfwords.
        {"RGB 888 expanded, 16-bit swap", 0x06, 2, 0x100000, {0x4020, 0xFF12, 0x0000, 0xFFFF, 0xFFFF, 0xFF00, 0x1234, 0xFF56},
         {0xFF124020, 0xFFFF0000, 0xFF00FFFF, 0xFF561234}},
        {"RGBA 8888", 0x47, 4, 0x200000, {0x11223344, 0xFF000080, 0, 0}, {0x44112233, 0x80FF0000, 0, 0}},
        {"RGB 565", 0x04, 2, 0x100000, {0xF800, 0x07E0, 0x001F, 0x8410},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
        {"ARGB 4444", 0x45, 2, 0x100000, {0x8F4C, 0xF000, 0x0FFF, 0x1234},
         {x4(8) << 24 | x4(0xF) << 16 | x4(4) << 8 | x4(0xC), 0xFF000000, 0x00FFFFFF, x4(1) << 24 | x4(2) << 16 | x4(3) << 8 | x4(4)}},
        {"ARGB 1555", 0x43, 2, 0x100000, {0xFC00, 0x03E0, 0x801F, 0x0000}, {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0}},
        {"alpha-intensity 88", 0x41, 2, 0x100000, {0x80C0, 0xFF00, 0x00FF, 0x1234}, {0x80C0C0C0, 0xFF000000, 0x00FFFFFF, 0x12343434}},
        {"intensity 8 with alpha", 0x40, 1, 0, {0x10, 0x20, 0x30, 0xFF}, {0x10101010, 0x20202020, 0x30303030, 0xFFFFFFFF}},
        {"intensity 8 without alpha", 0x00, 1, 0, {0x10, 0x20, 0x30, 0xFF}, {0xFF101010, 0xFF202020, 0xFF303030, 0xFFFFFFFF}},
        {"luminance 8", 0x48, 1, 0, {0x10, 0x20, 0x30, 0xFF}, {0x10101010, 0x20202020, 0x30303030, 0xFFFFFFFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        Store(kTex, c.unit, c.stored, c.control);
        Unit0(0, c.format | 2u << 8); // 4 x 1
        Quad(0, 0, 4, 1, true, 0, 0, 4, 1);
        for (ULONG i = 0; i < 4; i++) EXPECT_EQ(Pixel(i, 0), c.want[i]) << "texel " << i;
    }
}

// Levels of detail and wrapping: a 4 x 4 texture whose levels hold one colour each.
TEST_F(RadeonTextures3D, MipLevelsFiltersAndWrap) {
    Prepare();
    const ULONG colours[3] = {0xFF110000, 0xFF002200, 0xFF000033};
    // Level 0: 4 rows of 16 bytes padded to 32; level 1 at 128: 2 rows of 32; level 2 at 192.
    const ULONG starts[3] = {0, 128, 192}, sides[3] = {4, 2, 1};
    std::vector<ULONG> words(200 / 4, 0);
    for (int l = 0; l < 3; l++)
        for (ULONG y = 0; y < sides[l]; y++)
            for (ULONG x = 0; x < sides[l]; x++) words[(starts[l] + y * 32 + x * 4) / 4] = colours[l];
    Store(kTex, 4, words, 0x200000);
    struct Case {
        const char *what;
        ULONG filter;
        float size; // the quad's side in pixels over all 4 texels
        ULONG want;
    } cases[] = {
        {"2 pixels, nearest of the nearest level", 0x4 | 2u << 16, 2, colours[1]},
        {"1 pixel, nearest of the nearest level", 0x4 | 2u << 16, 1, colours[2]},
        {"1 pixel, levels held at 1", 0x4 | 1u << 16, 1, colours[1]},
        {"2 pixels, no mip-mapping", 0x2 | 2u << 16, 2, colours[0]},
        {"4 pixels, magnification", 0x4 | 2u << 16, 4, colours[0]},
        {"2 pixels, linear between levels 1 and 2 at lod 1", 0x6 | 2u << 16, 2, colours[1]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetPixel(0, 0, 0);
        Unit0(c.filter, 0x46 | 2u << 8 | 2u << 12);
        Quad(0, 0, c.size, c.size, true, 0, 0, 4, 4);
        EXPECT_EQ(Pixel(0, 0), c.want);
    }
    // Wrapping: texel columns of a 4 x 1 texture in four colours over 8 pixels.
    const std::vector<ULONG> row = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    Store(kTex, 4, row, 0x200000);
    Unit0(0, 0x46 | 2u << 8);
    Quad(0, 0, 8, 1, true, 0, 0, 8, 1);
    EXPECT_EQ(Pixel(5, 0), row[1]) << "repeat";
    Unit0(0x01000000, 0x46 | 2u << 8);
    Quad(0, 0, 8, 1, true, 0, 0, 8, 1);
    EXPECT_EQ(Pixel(5, 0), row[3]) << "clamp to the last texel";
    // Linear magnification halfway between two texels.
    const std::vector<ULONG> pair = {0xFF000000, 0xFFFF0000};
    Store(kTex, 4, pair, 0x200000);
    Unit0(0x1 | 0x01000000, 0x46 | 1u << 8);
    Quad(0, 0, 1, 1, true, 1, 0.5f, 1, 0.5f);
    EXPECT_EQ(Pixel(0, 0), 0xFF800000u);
}

// Blend stages from the general word layout: arguments, complements, operations and
// scales, against the formulas computed here; then a second stage over texture 1, whose
// coordinates are divided by the q they carry.
TEST_F(RadeonTextures3D, BlendStageWords) {
    const ULONG T = 0xC0804020, D = 0x60FF8010, K = 0x40204080; // texel, diffuse (solid), constant
    auto ch = [](ULONG v, int i) { return double((v >> (24 - 8 * i)) & 0xFF) / 255; }; // 0 a, 1 r, 2 g, 3 b
    using F = std::function<double(int)>; // one channel of the result from channel i of the inputs
    auto t = [&](int i) { return ch(T, i); };
    auto d = [&](int i) { return ch(D, i); };
    auto k = [&](int i) { return ch(K, i); };
    struct Case {
        const char *what;
        ULONG colour, alpha;
        F rgb, a;
    } cases[] = {
        {"modulate", 0x0080008A, 0x00800025, [&](int i) { return t(i) * d(i); }, [&](int) { return t(0) * d(0); }},
        {"add: 1 x texel + diffuse", 0x00809140, 0x00808250, [&](int i) { return t(i) + d(i); },
         [&](int) { return t(0) + d(0); }},
        {"subtract", 0x00849140, 0x00848250, [&](int i) { return t(i) - d(i); }, [&](int) { return t(0) - d(0); }},
        {"add signed", 0x00889140, 0x00888250, [&](int i) { return t(i) + d(i) - 0.5; },
         [&](int) { return t(0) + d(0) - 0.5; }},
        {"blend of diffuse and constant by the texel", 0x008C2904, 0x008C0542,
         [&](int i) { return d(i) * (1 - t(i)) + k(i) * t(i); }, [&](int) { return d(0) * (1 - t(0)) + k(0) * t(0); }},
        {"modulate times two", 0x00A0008A, 0x00A00025, [&](int i) { return 2 * t(i) * d(i); },
         [&](int) { return 2 * t(0) * d(0); }},
        {"texel times one minus diffuse", 0x0081008A, 0x00810025, [&](int i) { return t(i) * (1 - d(i)); },
         [&](int) { return t(0) * (1 - d(0)); }},
        {"constant colour and alpha", 0x00802000, 0x00800400, [&](int i) { return k(i); }, [&](int) { return k(0); }},
        {"dot product of texel and constant", 0x0090010A, 0x00800500,
         [&](int) {
             double s = 0;
             for (int i = 1; i < 4; i++) s += (2 * t(i) - 1) * (2 * k(i) - 1);
             return s;
         },
         [&](int) { return t(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        Store(kTex, 4, {T}, 0x200000);
        Unit0(0, 0x46);
        Set(RADEON_RE_SOLID_COLOR, D);
        Set(RADEON_PP_TFACTOR_0, K);
        OneStage(c.colour, c.alpha);
        Quad(0, 0, 1, 1, true, 0, 0, 1, 1);
        auto byte = [](double v) { return LONG(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        const ULONG got = Pixel(0, 0);
        for (int i = 0; i < 4; i++) {
            const LONG want = byte(i == 0 ? c.a(0) : c.rgb(i)), have = LONG((got >> (24 - 8 * i)) & 0xFF);
            EXPECT_LE(std::abs(want - have), 1) << "channel " << i << " got " << std::hex << got;
        }
    }
    // Stage 1: the current colour times texture 1's texel, which sits at (1, 0) of a 2 x 1
    // texture 64 bytes further on; its coordinates go as s x q, t x q, q with q = 2.
    Prepare();
    const ULONG T1 = 0xFF808080;
    Store(kTex, 4, {T, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF000000, T1}, 0x200000);
    Unit0(0, 0x46);
    Set(RADEON_PP_TXFILTER_0 + 0x18, 0);
    Set(RADEON_PP_TXFORMAT_0 + 0x18, 0x46 | 1u << 8);
    Set(RADEON_PP_TXOFFSET_0 + 0x18, base_ + kTex + 64);
    OneStage(0x00802800, 0x00800500);
    Set(RADEON_PP_TXCBLEND_0 + 0x18, 0x00800182); // current x texture 1
    Set(RADEON_PP_TXABLEND_0 + 0x18, 0x00800100); // current alpha
    Set(RADEON_PP_CNTL, 0x3030);
    Push(0xC0000000u | (4 * 8 + 2 - 1) << 16 | 0x2900u);
    Push(0x381);
    Push(4 << 16 | 0x1F5u);
    const float v[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto &p : v) Push({Float(p[0]), Float(p[1]), Float(1), Float(0.5f), Float(0.5f), Float(3.0f), Float(1.0f), Float(2)});
    const ULONG got = Pixel(0, 0);
    EXPECT_EQ(got >> 24, T >> 24);
    for (int sh : {16, 8, 0}) EXPECT_EQ((got >> sh) & 0xFF, Mul((T >> sh) & 0xFF, 0x80)) << sh;
}

} // namespace
} // namespace tavro::testing
