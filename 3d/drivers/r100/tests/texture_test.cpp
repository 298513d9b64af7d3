// Textures through Zelt3D.library on the R100 model: every texel format drawn and
// compared with the reference, the chip layout of levels in video memory, filters and
// their levels of detail, residency, eviction and re-upload, and the chroma key words.
#include "radeon_library_fixture.h"
#include <functional>

namespace {

std::vector<UBYTE> Bytes(size_t n, ULONG seed) {
    std::vector<UBYTE> out(n);
    for (size_t i = 0; i < n; i++) seed = seed * 1103515245u + 12345u, out[i] = UBYTE(seed >> 16);
    return out;
}
ULONG E5(ULONG v) { return v << 3 | v >> 2; }
ULONG E6(ULONG v) { return v << 2 | v >> 4; }
ULONG Argb(ULONG a, ULONG r, ULONG g, ULONG b) { return a << 24 | r << 16 | g << 8 | b; }

struct Format {
    ULONG format, bytes;
    // Texel i of the caller's image as 0xAARRGGBB.
    std::function<ULONG(const UBYTE *m, const ULONG *palette, ULONG i)> texel;
};
const Format kFormats[] = {
    {Z3DTF_A1R5G5B5, 2, [](const UBYTE *m, const ULONG *, ULONG i) {
         const ULONG w = ULONG(m[2 * i]) << 8 | m[2 * i + 1];
         return Argb(w & 0x8000 ? 255 : 0, E5(w >> 10 & 31), E5(w >> 5 & 31), E5(w & 31));
     }},
    {Z3DTF_R5G6B5, 2, [](const UBYTE *m, const ULONG *, ULONG i) {
         const ULONG w = ULONG(m[2 * i]) << 8 | m[2 * i + 1];
         return Argb(255, E5(w >> 11), E6(w >> 5 & 63), E5(w & 31));
     }},
    {Z3DTF_R8G8B8, 3, [](const UBYTE *m, const ULONG *, ULONG i) { return Argb(255, m[3 * i], m[3 * i + 1], m[3 * i + 2]); }},
    {Z3DTF_A4R4G4B4, 2, [](const UBYTE *m, const ULONG *, ULONG i) {
         return Argb((m[2 * i] >> 4) * 17, (m[2 * i] & 15) * 17, (m[2 * i + 1] >> 4) * 17, (m[2 * i + 1] & 15) * 17);
     }},
    {Z3DTF_A8R8G8B8, 4, [](const UBYTE *m, const ULONG *, ULONG i) { return Argb(m[4 * i], m[4 * i + 1], m[4 * i + 2], m[4 * i + 3]); }},
    {Z3DTF_R8G8B8A8, 4, [](const UBYTE *m, const ULONG *, ULONG i) { return Argb(m[4 * i + 3], m[4 * i], m[4 * i + 1], m[4 * i + 2]); }},
    {Z3DTF_I8, 1, [](const UBYTE *m, const ULONG *, ULONG i) { return Argb(m[i], m[i], m[i], m[i]); }},
};

class RadeonTextures : public RadeonLibrary {
protected:
    Z3D_Texture *Texture(ULONG format, ULONG w, ULONG h, const void *image, const ULONG *palette = nullptr,
                         APTR *mipmaps = nullptr) {
        LONG error = 1;
        Z3D_Texture *t =
            mipmaps ? z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image)), Z3DTEX_Format, format,
                                               Z3DTEX_Width, w, Z3DTEX_Height, h, Z3DTEX_MipMapMask, 0,
                                               Z3DTEX_MipMaps, ULONG(uintptr_t(mipmaps)), TAG_DONE)
                    : z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image)), Z3DTEX_Format, format,
                                               Z3DTEX_Width, w, Z3DTEX_Height, h, Z3DTEX_Palette,
                                               ULONG(uintptr_t(palette)), TAG_DONE);
        EXPECT_NE(t, nullptr) << "format " << format << ": " << error;
        return t;
    }
    // Two triangles over the rectangle (x0, y0)-(x1, y1) with u, v from (u0, v0) to (u1, v1).
    LONG Quad(Z3D_Texture *t, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Z3D_Triangle out[2] = nullptr) {
        Z3D_Triangle a{}, b{};
        auto vtx = [](float x, float y, float u, float v) {
            Z3D_Vertex p = ColouredVertex(x, y, 1, 1, 1);
            p.u = u, p.v = v;
            return p;
        };
        a.v[0] = vtx(x0, y0, u0, v0), a.v[1] = vtx(x1, y0, u1, v0), a.v[2] = vtx(x0, y1, u0, v1);
        b.v[0] = vtx(x1, y0, u1, v0), b.v[1] = vtx(x1, y1, u1, v1), b.v[2] = vtx(x0, y1, u0, v1);
        a.texture = b.texture = t;
        if (out) out[0] = a, out[1] = b;
        if (LONG e = z_->Z3D_DrawTriangle(ctx_, &a)) return e;
        return z_->Z3D_DrawTriangle(ctx_, &b);
    }
    void White() {
        Z3D_Color white{1, 1, 1, 1};
        z_->Z3D_SetCurrentColor(ctx_, &white);
    }
};

// Every texel format 1 to 14: one the driver answers as supported is taken in, 16 x 8
// texels repeated over the region with u and v equal to x and y, modulated with white, so
// each pixel shows its texel; one it answers as not supported is refused.
TEST_F(RadeonTextures, EveryFormatItReportsIsDrawnAndTheOthersAreRefused) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    std::vector<ULONG> palette(256);
    for (ULONG i = 0; i < 256; i++) palette[i] = i * 0x9E3779B1u;
    const ULONG w = 16, h = 8;
    for (ULONG format = 1; format <= 14; format++) {
        SCOPED_TRACE(format);
        const Format *known = nullptr;
        for (const Format &k : kFormats)
            if (k.format == format) known = &k;
        if (!known) {
            ExpectTextureRefused(z_.get(), ctx_, format, Bytes(4 * 4 * 4, format).data(), palette.data());
            continue;
        }
        EXPECT_EQ(z_->Z3D_GetTextureFormatInfo(ctx_, format, 0), 0x50001u);
        const Format &f = *known;
        const std::vector<UBYTE> image = Bytes(w * h * f.bytes, f.format * 31);
        Z3D_Texture *t = Texture(f.format, w, h, image.data(), palette.data());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        White();
        ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0), 0);
        Z3D_Triangle tri[2];
        ASSERT_EQ(Quad(t, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, tri), 0);
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(t->resident, 1);
        std::vector<ULONG> want(kWidth * kHeight, 0);
        for (const Z3D_Triangle &tr : tri) {
            RefVertex rv[3];
            for (int i = 0; i < 3; i++) rv[i] = {tr.v[i].x, tr.v[i].y, tr.v[i].u, tr.v[i].v, {0, 0, 0, 0}};
            Raster(kWidth, kHeight, rv, [&](ULONG x, ULONG y, const double *l) {
                const double u = l[0] * rv[0].u + l[1] * rv[1].u + l[2] * rv[2].u;
                const double v = l[0] * rv[0].v + l[1] * rv[1].v + l[2] * rv[2].v;
                want[y * kWidth + x] = f.texel(image.data(), palette.data(), (ULONG(v) % h) * w + ULONG(u) % w);
            });
        }
        EXPECT_EQ(Differing(want), 0u);
        z_->Z3D_FreeTexture(ctx_, t);
    }
}

// Sizes in the chip's layout: rows of at least 32 bytes, levels down to 1 x 1; and the
// filter word's levels.
TEST_F(RadeonTextures, LevelLayoutAndFilterWords) {
    Bring();
    Create();
    // The layout rule, written out: per level max(32, row bytes) x rows.
    auto layout = [](ULONG w, ULONG h, ULONG bytes, bool mip) {
        ULONG total = 0;
        for (;;) {
            total += std::max<ULONG>(32, w * bytes) * h;
            if (!mip || (w == 1 && h == 1)) return total;
            w = std::max<ULONG>(1, w / 2), h = std::max<ULONG>(1, h / 2);
        }
    };
    struct Case {
        ULONG format, w, h, bytes;
        bool mip;
    } cases[] = {
        {Z3DTF_A8R8G8B8, 1, 1, 4, false}, {Z3DTF_I8, 1, 1, 1, false},   {Z3DTF_A8R8G8B8, 256, 16, 4, true},
        {Z3DTF_R8G8B8, 8, 4, 4, false},   {Z3DTF_I8, 64, 2, 1, true},   {Z3DTF_R5G6B5, 2, 8, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_DISABLE), 0);
        std::vector<UBYTE> image(size_t(c.w) * c.h * 4 + 64, 0x5A);
        std::vector<std::vector<UBYTE>> levels;
        std::vector<APTR> chain;
        if (c.mip) {
            for (ULONG w = c.w / 2, h = c.h / 2;; w = std::max<ULONG>(1, w / 2), h = std::max<ULONG>(1, h / 2)) {
                levels.emplace_back(size_t(std::max<ULONG>(1, w)) * std::max<ULONG>(1, h) * 4, 0x33);
                chain.push_back(levels.back().data());
                if (w <= 1 && h <= 1) break;
            }
            chain.push_back(nullptr);
        }
        Z3D_Texture *t = Texture(c.format, c.w, c.h, image.data(), nullptr, c.mip ? chain.data() : nullptr);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(z_->Z3D_UploadTexture(ctx_, t), 0);
        EXPECT_EQ(t->allocSize, layout(c.w, c.h, c.bytes, c.mip));
        z_->Z3D_FreeTexture(ctx_, t);
    }
    EXPECT_EQ(layout(1, 1, 4, false), 32u);
    EXPECT_EQ(layout(256, 16, 4, true), 21952u) << "nine levels";

    // A mip-mapped 128 x 128 texture: maximum level 7; (6, 2) without anisotropy gives 0x7000F.
    std::vector<UBYTE> big(128 * 128 * 4, 0x11);
    std::vector<std::vector<UBYTE>> levels;
    std::vector<APTR> chain;
    for (ULONG s = 64; s >= 1; s /= 2) levels.emplace_back(s * s * 4, 0x22), chain.push_back(levels.back().data());
    chain.push_back(nullptr);
    Z3D_Texture *t = Texture(Z3DTF_A8R8G8B8, 128, 128, big.data(), nullptr, chain.data());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(z_->Z3D_SetTextureFilter(ctx_, t, 6, 2), 0);
    ASSERT_EQ(z_->Z3D_SetTextureWrap(ctx_, t, 2, 1, nullptr), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(Quad(t, 0, 0, 4, 4, 0, 0, 128, 128), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(chip_->Register(RADEON_PP_TXFILTER_0), 0x7000Fu | 0x01000000u) << "s clamps, t repeats";
    EXPECT_EQ(chip_->Register(RADEON_PP_TXFORMAT_0), 0x80000046u | 7u << 8 | 7u << 12);
    EXPECT_EQ(chip_->Register(RADEON_PP_TXOFFSET_0), (t->videoMemory + 31) & ~31u);
    z_->Z3D_FreeTexture(ctx_, t);
}

// Levels of detail through the driver: a 16 x 16 texture whose levels hold one colour
// each, drawn at 16, 4 and 1 pixels with mip-mapping, and without it.
TEST_F(RadeonTextures, MipLevelsFollowTheDrawnSize) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    const ULONG colours[5] = {0xFF100000, 0xFF002000, 0xFF000030, 0xFF404040, 0xFF505050};
    std::vector<std::vector<UBYTE>> images;
    for (ULONG l = 0, s = 16; l < 5; l++, s /= 2) {
        images.emplace_back();
        for (ULONG i = 0; i < s * s; i++)
            for (int k = 24; k >= 0; k -= 8) images.back().push_back(UBYTE(colours[l] >> k));
    }
    APTR chain[5] = {images[1].data(), images[2].data(), images[3].data(), images[4].data(), nullptr};
    Z3D_Texture *t = Texture(Z3DTF_A8R8G8B8, 16, 16, images[0].data(), nullptr, chain);
    ASSERT_NE(t, nullptr);
    White();
    struct Case {
        ULONG min;
        float side;
        ULONG want;
    } cases[] = {{3, 16, colours[0]}, {3, 4, colours[2]}, {3, 1, colours[4]}, {1, 4, colours[0]}, {4, 8, colours[1]}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " at " + std::to_string(c.side));
        ASSERT_EQ(z_->Z3D_SetTextureFilter(ctx_, t, c.min, 1), 0);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0), 0);
        ASSERT_EQ(Quad(t, 0, 0, c.side, c.side, 0, 0, 16, 16), 0);
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(Pixel(0, 0), c.want);
    }
    z_->Z3D_FreeTexture(ctx_, t);
}

// Residency: without automatic residency a texture that is not resident is refused; a
// change of a resident texture's image reaches the same video memory at the next draw;
// when memory runs short the least recently used texture goes.
TEST_F(RadeonTextures, ResidencyEvictionAndUpdate) {
    Bring(RadeonFamily::R100, 0x5144, 4 << 20); // 2 MiB for the 3D driver's blocks
    Create();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_DISABLE), 0);
    White();
    std::vector<UBYTE> red(512 * 512 * 4), green(512 * 512 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = green[i] = 0xFF;
        red[i + 1] = 0xFF, green[i + 2] = 0xFF;
    }
    Z3D_Texture *a = Texture(Z3DTF_A8R8G8B8, 512, 512, red.data());
    Z3D_Texture *b = Texture(Z3DTF_A8R8G8B8, 512, 512, green.data());
    ASSERT_TRUE(a && b);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    EXPECT_EQ(Quad(a, 0, 0, 8, 8, 0, 0, 8, 8), Z3DERR_NotResident);
    EXPECT_EQ(TakeDraws().size(), 0u) << "nothing drawn";
    ASSERT_EQ(z_->Z3D_UploadTexture(ctx_, a), 0);
    ASSERT_EQ(Quad(a, 0, 0, 8, 8, 0, 0, 8, 8), 0);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    // Uploading a resident, clean texture copies nothing again.
    const ULONG where = a->videoMemory;
    ASSERT_EQ(z_->Z3D_UploadTexture(ctx_, a), 0);
    EXPECT_EQ(a->videoMemory, where);
    // A changed image: the texture stays resident, dirty, and is copied into the same memory.
    for (size_t i = 0; i < red.size(); i += 4) red[i + 3] = 0xFF;
    ASSERT_EQ(z_->Z3D_UpdateTexture(ctx_, a, red.data(), 0, nullptr), 0);
    EXPECT_EQ(a->resident, 1);
    EXPECT_EQ(a->dirty, 1);
    ASSERT_EQ(Quad(a, 0, 0, 8, 8, 0, 0, 8, 8), 0);
    EXPECT_EQ(a->videoMemory, where);
    EXPECT_EQ(a->dirty, 0);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF00FFu);
    // Two textures of 1 MiB do not fit in 2 MiB: b's upload evicts a.
    ASSERT_EQ(z_->Z3D_UploadTexture(ctx_, b), 0);
    EXPECT_EQ(a->resident, 0);
    EXPECT_EQ(b->resident, 1);
    ASSERT_EQ(Quad(b, 0, 0, 8, 8, 0, 0, 8, 8), 0);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    // Releasing a texture that is not resident only clears its dirty flag.
    a->dirty = 1;
    z_->Z3D_ReleaseTexture(ctx_, a);
    EXPECT_EQ(a->dirty, 0);
    EXPECT_EQ(a->resident, 0);
    z_->Z3D_UnlockHardware(ctx_);
    // A texture larger than all the memory there is: -8 after every resident texture went.
    std::vector<UBYTE> huge(2048 * 1024 * 4, 0);
    Z3D_Texture *c = Texture(Z3DTF_A8R8G8B8, 2048, 1024, huge.data());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(z_->Z3D_UploadTexture(ctx_, c), Z3DERR_NoVideoMemory);
    EXPECT_EQ(c->resident, 0);
    EXPECT_EQ(b->resident, 0);
}

constexpr ULONG kMisc = 0x1C14, kChromaColour = 0x1D38;

// The chroma key: the lower or upper colour, bytes reversed with UseChromaTestABGR; the
// key and its function reach the chip when the texture is loaded with the test on.
TEST_F(RadeonTextures, ChromaKeyWords) {
    struct Case {
        const char *what, *option;
        ULONG mode, wantColour, wantMisc;
    } cases[] = {
        {"lower colour", nullptr, 2, 0x01020304, 0x20000},
        {"upper colour", "UseChromaTestUpper", 3, 0x05060708, 0x30000},
        {"reversed", "UseChromaTestABGR", 1, 0x04030201, 0x10000},
    };
    Bring();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Options are read when the library loads the driver.
        if (c.option) SetVar((std::string("Zelt3D/Radeon/") + c.option).c_str(), "on");
        z_.Close();
        ASSERT_TRUE(z_.Open());
        Create();
        std::vector<UBYTE> image(64, 0x80);
        Z3D_Texture *t = Texture(Z3DTF_A8R8G8B8, 4, 4, image.data());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(z_->Z3D_SetChromaTest(ctx_, t, 0x11223344, 0x55667788, c.mode), 0);
        // The driver itself refuses a fourth mode, its colour taken all the same.
        tavro::LibraryInterface<Z3D_DriverInterface> drv("Zelt3D/HWdrivers/Z3D_Radeon.library", 53);
        ASSERT_TRUE(bool(drv));
        EXPECT_EQ(drv->Z3DDrv_SetChromaTest(ctx_, t, 0x01020304, 0x05060708, 4), Z3DERR_BadArgs);
        drv.close();
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ChromaTest, Z3D_ENABLE), 0);
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(Quad(t, 0, 0, 4, 4, 0, 0, 4, 4), 0);
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(chip_->Register(kChromaColour), c.wantColour);
        EXPECT_EQ(chip_->Register(kMisc) & 0x30000, c.wantMisc);
        EXPECT_EQ(chip_->Register(RADEON_PP_TXFORMAT_0) & 0x20000000, 0x20000000u);
        z_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
        if (c.option) ClearVar((std::string("Zelt3D/Radeon/") + c.option).c_str());
    }
}

} // namespace
