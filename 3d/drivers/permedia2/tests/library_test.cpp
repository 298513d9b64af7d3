// Drawing through Zelt3D.library: the library finds Z3D_Permedia2.library in
// LIBS:Zelt3D/HWdrivers/, a display mode of kind 3 gives it the context, the stand-in
// graphics driver binds a bitmap in the Permedia2 card's video memory, and the pictures
// are read back from the card and compared with a reference rasterizer written here from
// the chip's drawing rules (pixel centres at +0.5, edges owned by the triangle whose inside
// lies right of them or below a horizontal one, barycentric mixing, texel coordinates
// floor(u) and floor(v)) and the texel conversions' formulas.
#include "../../../api/tests/zelt3d_fixture.h"
#include "../../shared/tests/library_test_support.h"
#include "../../shared/tests/reference_raster.h"
#include <hw_fixture.h>
#include <permedia2/permedia2_chip.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace tavro::hw;
using namespace zelt3d_test;

namespace {

constexpr ULONG kWidth = 64, kHeight = 32, kMode = 0x50031000;

using zelt3d_test::ColouredVertex;

class Permedia2Library : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        zelt3d_test::LoadTheLibrariesDriversOpen();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        chip_ = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, 6, 0, 0}, Permedia2Chip::Config{});
        ASSERT_NE(chip_->Pci(), nullptr);
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
        InstallLibrary();
        RemoveDrivers();
        InstallDriver(Z3D_PERMEDIA2_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Permedia2.library");
        SetVar("Zelt3D/ModeKinds", "0x50031000=3");
        ASSERT_TRUE(z_.Open());
        memset(&bm_, 0, sizeof bm_);
        bm_.BytesPerRow = kWidth * 2;
        bm_.Rows = kHeight;
        bm_.Depth = 16;
        bm_.pad = BMPAD_CHUNKY | 10; // the graphics core's big-endian RGB 5-6-5
        bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(1)));
    }
    void TearDown() override {
        if (ctx_) z_->Z3D_DestroyContext(ctx_);
        z_.Close();
        ClearVar("Zelt3D/ModeKinds");
        EXPECT_EQ(chip_->FifoOverruns(), 0u);
        chip_.reset();
        HardwareTest::TearDown();
    }
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = chip_->VideoMemory() + (y * kWidth + x) * 2;
        return ULONG(p[0]) << 8 | p[1];
    }
    Z3D_Context *Create(BitMap *bm) {
        LONG error = 1;
        Z3D_Context *ctx = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(bm)), Z3DCTX_YOffset, 0,
                                                     Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE);
        EXPECT_NE(ctx, nullptr) << error;
        return ctx;
    }
    Zelt3DHolder z_;
    std::unique_ptr<Permedia2Chip> chip_;
    BitMap bm_;
    Z3D_Context *ctx_ = nullptr;
};

TEST_F(Permedia2Library, TheLibraryDrawsThroughTheDriverOnTheCard) {
    std::vector<Z3D_DriverEntry *> entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 1u);
    LONG error = 1;
    ctx_ = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(&bm_)), Z3DCTX_YOffset, 0,
                                     Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE);
    ASSERT_NE(ctx_, nullptr) << error;
    EXPECT_EQ(ULONG(uintptr_t(ctx_->regWindow)), chip_->Pci()->BarAddress(0) + P2_HOST_ORDER_REGISTERS);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    EXPECT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF0000FF), 0); // blue
    Z3D_Color red{1, 0, 0, 1};
    z_->Z3D_SetCurrentColor(ctx_, &red);
    Z3D_Triangle t{};
    t.v[0] = ColouredVertex(0, 0, 0, 1, 0), t.v[1] = ColouredVertex(32, 0, 0, 1, 0), t.v[2] = ColouredVertex(0, 16, 0, 1, 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(2, 2), 0xF800u);  // inside: the current colour
    EXPECT_EQ(Pixel(60, 30), 0x001Fu); // outside: the clear colour
    EXPECT_EQ(Pixel(31, 15), 0x001Fu); // beyond the long edge
}

TEST_F(Permedia2Library, SmoothLinesPointsAndDepthThroughTheLibrary) {
    LONG error = 1;
    ctx_ = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(&bm_)), Z3DCTX_YOffset, 0,
                                     Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE);
    ASSERT_NE(ctx_, nullptr) << error;
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    double one = 1.0;
    ASSERT_EQ(z_->Z3D_ClearZBuffer(ctx_, &one), 0);
    double back = 0;
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 5, 5, &back), 0);
    EXPECT_EQ(back, 1.0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    // A horizontal line from red to black: red falls by 255/32 a pixel, in 5 bits.
    Z3D_Line line{};
    line.v[0] = ColouredVertex(0, 20, 1, 0, 0), line.v[1] = ColouredVertex(32, 20, 0, 0, 0);
    ASSERT_EQ(z_->Z3D_DrawLine(ctx_, &line), 0);
    for (ULONG x = 0; x < 32; x++) {
        const ULONG red8 = ULONG(255.0 * (32 - x) / 32 + 0.5);
        EXPECT_EQ(Pixel(x, 20), (red8 >> 3) << 11) << x;
    }
    EXPECT_EQ(Pixel(32, 20), 0u); // the end pixel is left out
    Z3D_Point pt{};
    pt.v = ColouredVertex(40.5f, 25.5f, 0, 0, 1);
    ASSERT_EQ(z_->Z3D_DrawPoint(ctx_, &pt), 0);
    EXPECT_EQ(Pixel(40, 25), 0x001Fu);
    // Depth: the nearer triangle wins whichever comes second.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetZCompare(ctx_, 2), 0); // less
    Z3D_Triangle nearT{}, farT{};
    nearT.v[0] = ColouredVertex(0, 0, 0, 1, 0), nearT.v[1] = ColouredVertex(16, 0, 0, 1, 0), nearT.v[2] = ColouredVertex(0, 16, 0, 1, 0);
    for (auto &v : nearT.v) v.z = 0.25;
    farT.v[0] = ColouredVertex(0, 0, 1, 0, 0), farT.v[1] = ColouredVertex(16, 0, 1, 0, 0), farT.v[2] = ColouredVertex(0, 16, 1, 0, 0);
    for (auto &v : farT.v) v.z = 0.5;
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &nearT), 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &farT), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(3, 3), 0x07E0u);
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 3, 3, &back), 0);
    EXPECT_EQ(back, ULONG(0.25 * 32767) / 32767.0);
}

// ---- the reference ----

// Every pixel of the 64 x 32 region a triangle covers, with its weights.
void Raster(const RefVertex v[3], const std::function<void(ULONG, ULONG, const double *)> &shade) {
    zelt3d_test::Raster(kWidth, kHeight, v, shade);
}

int E5(ULONG v) { return int((v << 3) | (v >> 2)); }
int E6(ULONG v) { return int((v << 2) | (v >> 4)); }
ULONG To565(int r, int g, int b) { return ULONG(r >> 3) << 11 | ULONG(g >> 2) << 5 | ULONG(b >> 3); }
// The chip's 8-bit channel of a colour component as the driver sends it: x 255 rounded.
int Byte(float f) { return int(std::nearbyint(double(f) * 255.0)); }

// A vertex for the library and its twin for the reference.
Z3D_Vertex Vtx(float x, float y, float r, float g, float b, float u = 0, float v = 0) {
    Z3D_Vertex out = ColouredVertex(x, y, r, g, b);
    out.u = u, out.v = v;
    return out;
}
RefVertex Ref(const Z3D_Vertex &v) {
    return {v.x, v.y, v.u, v.v, {double(Byte(v.color.red)), double(Byte(v.color.green)), double(Byte(v.color.blue)), 255}};
}

// ---- textures ----

// Deterministic texel bytes.
std::vector<UBYTE> Bytes(size_t n, ULONG seed) {
    std::vector<UBYTE> out(n);
    for (size_t i = 0; i < n; i++) seed = seed * 1103515245u + 12345u, out[i] = UBYTE(seed >> 16);
    return out;
}

struct TexCase {
    ULONG format, bytesPerTexel;
    // Red, green, blue of texel i as the chip reads it after the driver's conversion.
    std::function<void(const UBYTE *image, const ULONG *palette, ULONG i, int rgb[3])> texel;
};

const TexCase kTexCases[] = {
    {Z3DTF_A1R5G5B5, 2, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) {
         ULONG w = ULONG(m[2 * i]) << 8 | m[2 * i + 1];
         c[0] = E5(w >> 10 & 31), c[1] = E5(w >> 5 & 31), c[2] = E5(w & 31);
     }},
    {Z3DTF_R5G6B5, 2, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) {
         ULONG w = ULONG(m[2 * i]) << 8 | m[2 * i + 1];
         c[0] = E5(w >> 11), c[1] = E6(w >> 5 & 63), c[2] = E5(w & 31);
     }},
    {Z3DTF_A4R4G4B4, 2, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) {
         c[0] = (m[2 * i] & 15) * 0x11, c[1] = (m[2 * i + 1] >> 4) * 0x11, c[2] = (m[2 * i + 1] & 15) * 0x11;
     }},
    {Z3DTF_R8G8B8, 3, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) {
         c[0] = m[3 * i], c[1] = m[3 * i + 1], c[2] = m[3 * i + 2];
     }},
    {Z3DTF_A8R8G8B8, 4, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) {
         c[0] = m[4 * i + 1], c[1] = m[4 * i + 2], c[2] = m[4 * i + 3];
     }},
    {Z3DTF_R8G8B8A8, 4, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) {
         c[0] = m[4 * i], c[1] = m[4 * i + 1], c[2] = m[4 * i + 2];
     }},
    {Z3DTF_L8, 1, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) { // grey in 5 bits
         c[0] = c[1] = c[2] = E5(m[i] >> 3);
     }},
    {Z3DTF_L8A8, 2, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) { // grey in 4 bits
         c[0] = c[1] = c[2] = (m[2 * i] >> 4) * 0x11;
     }},
    {Z3DTF_I8, 1, [](const UBYTE *m, const ULONG *, ULONG i, int c[3]) { c[0] = c[1] = c[2] = (m[i] >> 4) * 0x11; }},
    {Z3DTF_CLUT8, 1, [](const UBYTE *m, const ULONG *pal, ULONG i, int c[3]) {
         const ULONG e = pal[m[i]];
         c[0] = E5(e >> 19 & 31), c[1] = E5(e >> 11 & 31), c[2] = E5(e >> 3 & 31);
     }},
};

TEST_F(Permedia2Library, TexturedTrianglesMatchTheReference) {
    ctx_ = Create(&bm_);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    std::vector<ULONG> palette(256);
    for (ULONG i = 0; i < 256; i++) palette[i] = (i * 0x10305u) & 0x00FFFFFF;
    // 64 x 32 texels fill the region in the subpatched layout; 16 x 8 ones, linear, repeat.
    for (ULONG side : {64u, 16u}) {
        const ULONG w = side, h = side / 2;
        for (const TexCase &c : kTexCases) {
            std::vector<UBYTE> image = Bytes(w * h * c.bytesPerTexel, c.format * 7 + side);
            LONG error = 1;
            Z3D_Texture *tex = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())),
                                                        Z3DTEX_Format, c.format, Z3DTEX_Width, w, Z3DTEX_Height, h,
                                                        Z3DTEX_Palette, ULONG(uintptr_t(palette.data())), TAG_DONE);
            ASSERT_NE(tex, nullptr) << c.format << ": " << error;
            ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, tex, 1, nullptr), 0); // the texel replaces the colour
            memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
            ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
            // Two triangles over the region, u and v in texels equal to x and y.
            Z3D_Triangle a{}, b{};
            a.v[0] = Vtx(0, 0, 0, 0, 0, 0, 0), a.v[1] = Vtx(64, 0, 0, 0, 0, 64, 0), a.v[2] = Vtx(0, 32, 0, 0, 0, 0, 32);
            b.v[0] = Vtx(64, 0, 0, 0, 0, 64, 0), b.v[1] = Vtx(64, 32, 0, 0, 0, 64, 32),
            b.v[2] = Vtx(0, 32, 0, 0, 0, 0, 32);
            a.texture = b.texture = tex;
            ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &a), 0) << c.format;
            ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &b), 0) << c.format;
            z_->Z3D_UnlockHardware(ctx_);
            EXPECT_EQ(tex->resident, 1) << c.format;
            ULONG wrong = 0;
            for (const Z3D_Triangle *t : {&a, &b}) {
                const RefVertex rv[3] = {Ref(t->v[0]), Ref(t->v[1]), Ref(t->v[2])};
                Raster(rv, [&](ULONG x, ULONG y, const double *l) {
                    const double u = l[0] * rv[0].u + l[1] * rv[1].u + l[2] * rv[2].u;
                    const double v = l[0] * rv[0].v + l[1] * rv[1].v + l[2] * rv[2].v;
                    const ULONG tx = ULONG(std::floor(u)) % w, ty = ULONG(std::floor(v)) % h;
                    int rgb[3];
                    c.texel(image.data(), palette.data(), ty * w + tx, rgb);
                    if (Pixel(x, y) != To565(rgb[0], rgb[1], rgb[2]) && wrong++ < 3)
                        ADD_FAILURE() << "format " << c.format << " side " << side << " pixel " << x << "," << y
                                      << ": " << std::hex << Pixel(x, y) << " against "
                                      << To565(rgb[0], rgb[1], rgb[2]);
                });
            }
            EXPECT_EQ(wrong, 0u) << "format " << c.format << " side " << side;
            z_->Z3D_FreeTexture(ctx_, tex);
        }
    }
    // Texturing without a texture draws nothing and says why.
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    Z3D_Triangle t{};
    t.v[0] = ColouredVertex(0, 0, 1, 1, 1), t.v[1] = ColouredVertex(8, 0, 1, 1, 1), t.v[2] = ColouredVertex(0, 8, 1, 1, 1);
    EXPECT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), Z3DERR_NoTexture);
    z_->Z3D_UnlockHardware(ctx_);
}

// ---- arrays ----

TEST_F(Permedia2Library, ArraysDrawWhatTheReferenceDraws) {
    ctx_ = Create(&bm_);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    // Channels in 255ths, so that the converted bytes are exact.
    const float k = 1.0f / 255;
    Z3D_Vertex quad[4] = {Vtx(2, 1, 255 * k, 0, 0), Vtx(60, 3, 0, 200 * k, 0), Vtx(5, 30, 0, 0, 180 * k),
                          Vtx(62, 31, 90 * k, 90 * k, 90 * k)};
    auto reference = [&](const std::vector<std::array<int, 3>> &triangles) {
        std::vector<ULONG> picture(kWidth * kHeight, 0);
        for (const auto &tri : triangles) {
            const RefVertex rv[3] = {Ref(quad[tri[0]]), Ref(quad[tri[1]]), Ref(quad[tri[2]])};
            Raster(rv, [&](ULONG x, ULONG y, const double *l) {
                int c[3];
                for (int n = 0; n < 3; n++)
                    c[n] = int(std::floor(l[0] * rv[0].c[n] + l[1] * rv[1].c[n] + l[2] * rv[2].c[n] + 0.5));
                picture[y * kWidth + x] = To565(c[0], c[1], c[2]);
            });
        }
        return picture;
    };
    auto picture = [&] {
        std::vector<ULONG> out(kWidth * kHeight);
        for (ULONG y = 0; y < kHeight; y++)
            for (ULONG x = 0; x < kWidth; x++) out[y * kWidth + x] = Pixel(x, y);
        return out;
    };
    // The context's default arrays read Z3D_Vertex records: format 1, stride 64.
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, quad, 64, 1, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, &quad[0].color, 64, 0x40000000, 0x4, 0), 0);
    struct Case {
        const char *what;
        std::function<LONG()> draw;
        std::vector<std::array<int, 3>> triangles;
    } cases[] = {
        {"strip", [&] { return z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleStrip, 0, 4); }, {{0, 1, 2}, {3, 1, 2}}},
        {"fan from element 1", [&] { return z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleFan, 1, 3); }, {{1, 3, 2}}},
        {"16-bit elements",
         [&] {
             static const UWORD idx[6] = {0, 1, 2, 2, 1, 3};
             return z_->Z3D_DrawElements(ctx_, Z3DPRIM_Triangles, Z3DINDEX_16, 6, const_cast<UWORD *>(idx));
         },
         {{0, 1, 2}, {2, 1, 3}}},
    };
    for (const Case &c : cases) {
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(c.draw(), 0) << c.what;
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(picture(), reference(c.triangles)) << c.what;
    }
    // f64 positions and byte colours (ARGB) draw the same strip.
    struct D {
        double x, y, z;
    } d[4];
    ULONG argb[4];
    for (int i = 0; i < 4; i++) {
        d[i] = {quad[i].x, quad[i].y, 0};
        argb[i] = 0xFF000000u | ULONG(Byte(quad[i].color.red)) << 16 | ULONG(Byte(quad[i].color.green)) << 8 |
                  ULONG(Byte(quad[i].color.blue));
    }
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, d, sizeof(D), 2, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, argb, 4, 0x80000000, 0x8, 0), 0);
    memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleStrip, 0, 4), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(picture(), reference({{0, 1, 2}, {3, 1, 2}}));
}

// ---- clears, swaps and destination formats ----

TEST_F(Permedia2Library, CombinedClearAndSwappedBuffers) {
    ctx_ = Create(&bm_);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    Z3D_Color green{0, 1, 0, 1};
    double half = 0.5;
    ULONG stencil = 0;
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx_, &green, &half, &stencil), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx_, &green, &half, nullptr), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(0, 0), 0x07E0u);
    EXPECT_EQ(Pixel(63, 31), 0x07E0u);
    double back = 0;
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 7, 9, &back), 0);
    EXPECT_EQ(back, ULONG(0.5 * 32767) / 32767.0);
    // Components outside 0..1 saturate instead of running into the next channel.
    Z3D_Color over{2.0f, -1.0f, 0.0f, 1};
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx_, &over, nullptr, nullptr), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(5, 5), 0xF800u);

    // A second buffer further on in the card: drawing goes where the region was set last.
    BitMap back2 = bm_;
    back2.Planes[0] = bm_.Planes[0] + 0x10000;
    UBYTE *second = chip_->VideoMemory() + 0x10000;
    memset(second, 0, kWidth * kHeight * 2);
    Z3D_Color red{1, 0, 0, 1};
    z_->Z3D_SetCurrentColor(ctx_, &red);
    Z3D_Triangle t{};
    t.v[0] = ColouredVertex(0, 0, 1, 0, 0), t.v[1] = ColouredVertex(16, 0, 1, 0, 0), t.v[2] = ColouredVertex(0, 16, 1, 0, 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetDrawRegion(ctx_, &back2, 0, nullptr), 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    ASSERT_EQ(z_->Z3D_SetDrawRegion(ctx_, &bm_, 0, nullptr), 0);
    t.v[0] = ColouredVertex(40, 20, 1, 0, 0), t.v[1] = ColouredVertex(56, 20, 1, 0, 0), t.v[2] = ColouredVertex(40, 30, 1, 0, 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(ULONG(second[2 * (2 * kWidth + 2)]) << 8 | second[2 * (2 * kWidth + 2) + 1], 0xF800u);
    EXPECT_EQ(Pixel(2, 2), 0xF800u); // the front buffer still shows the clear there...
    EXPECT_EQ(Pixel(42, 22), 0xF800u); // ...and got the triangle drawn after the swap back
    EXPECT_EQ(ULONG(second[2 * (22 * kWidth + 42)]), 0u);
}

TEST_F(Permedia2Library, DestinationFormatsFromTheBoundBitmap) {
    // Core pixel formats as bitmaps in the card's memory; the clear colour 0xFF2B5AC7 as
    // each layout stores it, byte by byte (red 00101, green 010110 or 01011, blue 11000).
    struct Case {
        ULONG core, bytes;
        std::vector<UBYTE> clear;
    } cases[] = {
        {10, 2, {0x2A, 0xD8}},            // RGB16
        {4, 2, {0xD8, 0x2A}},             // RGB16PC, little-endian
        {12, 2, {0xC5, 0xC2}},            // BGR16PC
        {11, 2, {0x95, 0x78}},            // RGB15, the alpha bit set
        {5, 2, {0x78, 0x95}},             // RGB15PC
        {13, 2, {0x65, 0xE1}},            // BGR15PC
        {6, 4, {0xFF, 0x2B, 0x5A, 0xC7}}, // ARGB32
        {7, 4, {0xFF, 0xC7, 0x5A, 0x2B}}, // ABGR32
        {1, 1, {0xC7}},                   // pens: the low byte
    };
    for (const Case &c : cases) {
        BitMap bm = bm_;
        bm.BytesPerRow = UWORD(kWidth * c.bytes);
        bm.Depth = UBYTE(c.bytes * 8);
        bm.pad = BMPAD_CHUNKY | c.core;
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 4);
        Z3D_Context *ctx = Create(&bm);
        ASSERT_NE(ctx, nullptr) << c.core;
        ASSERT_EQ(z_->Z3D_LockHardware(ctx), 0);
        EXPECT_EQ(z_->Z3D_ClearDrawRegion(ctx, 0xFF2B5AC7), 0);
        z_->Z3D_UnlockHardware(ctx);
        const UBYTE *px = chip_->VideoMemory() + (5 * kWidth + 7) * c.bytes;
        EXPECT_EQ(std::vector<UBYTE>(px, px + c.bytes), c.clear) << "core format " << c.core;
        z_->Z3D_DestroyContext(ctx);
    }
    // 24-bit layouts are not the driver's.
    BitMap bm = bm_;
    bm.BytesPerRow = kWidth * 3;
    bm.pad = BMPAD_CHUNKY | 2;
    LONG error = 0;
    EXPECT_EQ(z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(&bm)), Z3DCTX_YOffset, 0,
                                        Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE),
              nullptr);
    EXPECT_EQ(error, Z3DERR_DestFormat);
}

} // namespace
