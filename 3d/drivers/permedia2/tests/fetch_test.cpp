// Z3D_Permedia2.library's textures and vertex fetch family against the Permedia2 model:
// texel conversions and layouts read back from the card's memory, the per-texture words,
// and the slot registers and draw commands the array calls leave in the model's logs.
#include "../p2_driver.h"
#include <hw_fixture.h>
#include <opened_library.h>
#include <permedia2/permedia2_chip.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string.h>
#include <vector>

using namespace tavro::hw;

namespace {

constexpr ULONG kWidth = 64, kHeight = 32;
constexpr ULONG kSlot0 = P2_VERTEX_SLOT0, kSlot1 = kSlot0 + 0x80, kSlot2 = kSlot0 + 0x100;

ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, 4);
    return w;
}
float Float(ULONG w) {
    float f;
    memcpy(&f, &w, 4);
    return f;
}

class Permedia2Fetch : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        for (const char *name : {"dos.library", "utility.library", "newlib.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        HardwareTest::SetUp();
        Permedia2Chip::Config config;
        config.memoryBytes = 1 << 20; // the drivers' blocks in the upper 512 KiB
        chip_ = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, 6, 0, 0}, config);
        ASSERT_NE(chip_->Pci(), nullptr);
        memset(chip_->VideoMemory(), 0, 1 << 20);
        tavro::testing::InstallModule(Z3D_PERMEDIA2_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Permedia2.library");
        tavro::testing::InstallModule(BOARDGFX_LIBRARY_FILE, "Libs/Zelt3D/GFXdrivers/boardgfx.library");
        ASSERT_TRUE(drv_.open("LIBS:Zelt3D/HWdrivers/Z3D_Permedia2.library", 52));
        ASSERT_TRUE(gfx_.open("LIBS:Zelt3D/GFXdrivers/boardgfx.library", 0));
        ASSERT_EQ(drv_->Z3DDrv_Probe(gfx_.library(), nullptr), 3u);
        memset(&bm_, 0, sizeof bm_);
        bm_.BytesPerRow = kWidth * 2;
        bm_.Rows = kHeight;
        bm_.Depth = 16;
        bm_.pad = BMPAD_CHUNKY | 10; // RGB 5-6-5
        bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(1)));
        ctx_ = static_cast<Z3D_Context *>(IExec->AllocVec(sizeof(Z3D_Context), MEMF_CLEAR));
        IExec->NewList(reinterpret_cast<List *>(&ctx_->residentTextures));
        IExec->NewList(reinterpret_cast<List *>(&ctx_->textures));
        ctx_->bitMap = &bm_;
        ASSERT_EQ(gfx_->BindBitMap(ctx_, &bm_, 0, nullptr), 0);
        ctx_->scissor = {0, 0, kWidth, kHeight};
        ctx_->state = Z3DST_AutoTexResidency;
        ASSERT_EQ(drv_->Z3DDrv_InitContext(ctx_), 0);
        drv_->Z3DDrv_LockHardware(ctx_);
    }
    void TearDown() override {
        if (chip_) {
            EXPECT_EQ(chip_->FifoOverruns(), 0u);
        }
        for (Z3D_Texture *t : textures_) {
            drv_->Z3DDrv_FreeTexture(ctx_, t);
            IExec->Remove(&t->node);
            IExec->FreeVec(t);
        }
        if (ctx_) drv_->Z3DDrv_FreeContext(ctx_);
        IExec->FreeVec(ctx_);
        gfx_.close();
        drv_.close();
        chip_.reset();
        tavro::FlushModules();
        tavro::FlushModules();
        HardwareTest::TearDown();
    }
    // A texture record as the API keeps it, on the context's list of non-resident ones.
    Z3D_Texture *Texture(ULONG format, ULONG width, ULONG height, const void *image, const ULONG *palette = nullptr) {
        auto *t = static_cast<Z3D_Texture *>(IExec->AllocVec(sizeof(Z3D_Texture), MEMF_CLEAR));
        t->format = format;
        t->width = width, t->height = height;
        for (ULONG w = width; w > 1; w >>= 1) t->widthLog2++;
        for (ULONG h = height; h > 1; h >>= 1) t->heightLog2++;
        t->image = const_cast<void *>(image);
        t->palette = palette ? ULONG(uintptr_t(palette)) : format;
        IExec->AddHead(reinterpret_cast<List *>(&ctx_->textures), &t->node);
        textures_.push_back(t);
        return t;
    }
    const UBYTE *Block(const Z3D_Texture *t) const { return reinterpret_cast<const UBYTE *>(uintptr_t(t->videoMemory)); }
    static ULONG Word(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
    static ULONG Half(const UBYTE *p) { return ULONG(p[0]) << 8 | p[1]; }
    // The value a slot register held when the n-th command was issued.
    ULONG SlotAt(size_t n, ULONG slotBase, ULONG offset) const {
        const RasterVertex &v = chip_->Primitives()[n].v[(slotBase - kSlot0) / 0x80];
        switch (offset) {
        case P2_SLOT_S: return Bits(v.s);
        case P2_SLOT_T: return Bits(v.t);
        case P2_SLOT_Q: return Bits(v.q);
        case P2_SLOT_FOG: return Bits(v.fog);
        case P2_SLOT_X: return Bits(v.x);
        case P2_SLOT_Y: return Bits(v.y);
        case P2_SLOT_Z: return Bits(v.z);
        default: return v.color;
        }
    }
    std::vector<ULONG> Commands() const {
        std::vector<ULONG> out;
        for (const auto &p : chip_->Primitives()) out.push_back(p.reg);
        return out;
    }
    // The vertices (x, y) the triangles of the log were drawn from, slot by slot.
    std::vector<std::vector<float>> TriangleXs() const {
        std::vector<std::vector<float>> out;
        for (size_t n = 0; n < chip_->Primitives().size(); n++)
            out.push_back({Float(SlotAt(n, kSlot0, P2_SLOT_X)), Float(SlotAt(n, kSlot1, P2_SLOT_X)),
                           Float(SlotAt(n, kSlot2, P2_SLOT_X))});
        return out;
    }
    std::unique_ptr<Permedia2Chip> chip_;
    tavro::LibraryInterface<Z3D_DriverInterface> drv_;
    tavro::LibraryInterface<Z3D_GfxDriverInterface> gfx_;
    Z3D_Context *ctx_ = nullptr;
    BitMap bm_;
    std::vector<Z3D_Texture *> textures_;
};

// ---- textures ----

TEST_F(Permedia2Fetch, ConvertedTexelsAsTheChipStoresThem) {
    // Each format's first texels and the 16- or 32-bit words they become, from the
    // conversion formulas.
    static const ULONG palette[256] = {0x00FF8040, 0x00102030};
    struct Case {
        ULONG format;
        std::vector<UBYTE> texels;
        ULONG bytes, dataFormat;
        std::vector<ULONG> words;
    } cases[] = {
        {1, {0, 1}, 2, 0x21, {0x8000 | 31 << 10 | 16 << 5 | 8, 0x8000 | 2 << 10 | 4 << 5 | 6}},
        {4, {0x10, 0x20, 0x30, 1, 2, 3}, 4, 0x20, {0xFF102030, 0xFF010203}},
        {8, {0xFF, 0x87}, 2, 0x21, {0xFFFF, 0x8000 | 0x80 << 7 | 0x80 << 2 | 0x80 >> 3}},
        {9, {0xAB, 0x5C}, 2, 0x22, {0x5AAA, 0}},
        {10, {0xAB, 0x10}, 2, 0x22, {0xAAAA, 0x1111}},
        {11, {0x11, 0x22, 0x33, 0x44}, 4, 0x20, {0x44112233}},
        {2, {0x12, 0x34, 0x56, 0x78}, 2, 0x21, {0x1234, 0x5678}},
    };
    ctx_->destDepth = 32; // no half exchange for 32-bit texels
    for (const Case &c : cases) {
        std::vector<UBYTE> image(4 * 4 * 4);
        memcpy(image.data(), c.texels.data(), c.texels.size());
        Z3D_Texture *t = Texture(c.format, 4, 4, image.data(), palette);
        ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0) << c.format;
        ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, t), 0) << c.format;
        EXPECT_EQ(p2::TexData(t)->dataFormat, c.dataFormat) << c.format;
        EXPECT_EQ(p2::TexData(t)->pitchBytes, 32u * c.bytes) << c.format; // 4 texels padded to 32
        for (size_t i = 0; i < c.words.size(); i++) {
            const UBYTE *at = Block(t) + i * c.bytes;
            EXPECT_EQ(c.bytes == 4 ? Word(at) : Half(at), c.words[i]) << c.format << " texel " << i;
        }
    }
    // A 32-bit texel for a 16-bit destination has its halves exchanged.
    const UBYTE argb[16 * 4] = {0x11, 0x22, 0x33, 0x44};
    ctx_->destDepth = 16;
    Z3D_Texture *t = Texture(6, 4, 4, argb);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0);
    ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, t), 0);
    EXPECT_EQ(Word(Block(t)), 0x33441122u);
}

TEST_F(Permedia2Fetch, FormatsTheDestinationCannotTake) {
    UBYTE image[64] = {};
    for (ULONG format : {0u, 7u, 12u, 14u}) {
        Z3D_Texture *t = Texture(format, 4, 4, image);
        EXPECT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), -28) << format;
        EXPECT_EQ(t->driverData, nullptr);
    }
    ctx_->destFormat = 0x1; // pens take pen textures only
    EXPECT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, Texture(2, 4, 4, image), 0, 0), -28);
    Z3D_Texture *pen = Texture(1, 4, 4, image);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, pen, 0, 0), 0);
    EXPECT_EQ(p2::TexData(pen)->dataFormat, 0x3Eu);
    EXPECT_EQ(pen->useImage, 1);
    // Sides past the chip's widest pitch.
    ctx_->destFormat = 0x20;
    EXPECT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, Texture(2, 4096, 1, image), 0, 0), Z3DERR_TextureSize);
}

TEST_F(Permedia2Fetch, SubpatchedAndLinearLayouts) {
    // 64 x 64 16-bit texels: source word (17, 40) lands in tile 3 at offset 264.
    std::vector<UBYTE> image(64 * 64 * 2);
    for (size_t i = 0; i < image.size() / 4; i++) {
        const ULONG w = 0xA0000000 | ULONG(i);
        memcpy(&image[4 * i], &w, 4);
    }
    Z3D_Texture *t = Texture(2, 64, 64, image.data());
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0);
    ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, t), 0);
    const p2::P2TexData *d = p2::TexData(t);
    EXPECT_EQ(d->layout, 0x20000u);
    EXPECT_EQ(d->pitchBytes, 128u);
    EXPECT_EQ(d->vramSize, 8192u);
    EXPECT_EQ(Word(Block(t) + 6408), 0xA0000000u | (40 * 32 + 17));
    // 32 texels wide stays linear.
    Z3D_Texture *narrow = Texture(2, 32, 4, image.data());
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, narrow, 0, 0), 0);
    ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, narrow), 0);
    EXPECT_EQ(p2::TexData(narrow)->layout, 0u);
    EXPECT_EQ(Word(Block(narrow) + 3 * 64 + 4), 0xA0000000u | (3 * 16 + 1));
    // A subpatched texture lower than a tile gets a block of whole 32-row tiles, so that
    // its rows stay inside it.
    Z3D_Texture *low = Texture(2, 128, 2, image.data());
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, low, 0, 0), 0);
    ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, low), 0);
    EXPECT_EQ(p2::TexData(low)->vramSize, 256u * 32);
    // Row 1, word 63 (x3 x4 x5 set: tile 3, offset bits y0 x0 x1 x2 x3 = 4 | 8 | 32 | 128 | 512).
    EXPECT_EQ(Word(Block(low) + 3 * 2048 + 4 + 8 + 32 + 128 + 512), 0xA0000000u | (64 + 63));
    // A one-texel-wide pen texture is stored, not dropped for want of a whole word.
    ctx_->destFormat = 0x1;
    const UBYTE pens[2] = {0x5A, 0xA5};
    Z3D_Texture *tiny = Texture(1, 1, 2, pens);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, tiny, 0, 0), 0);
    ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, tiny), 0);
    EXPECT_EQ(Block(tiny)[0], 0x5A);
    EXPECT_EQ(Block(tiny)[32], 0xA5);
}

TEST_F(Permedia2Fetch, EvictionTakesTheLeastRecentlyUsedFirst) {
    // The upper half of 1 MiB: four 128 KiB textures fit, a fifth evicts.
    std::vector<UBYTE> image(256 * 256 * 2);
    std::vector<Z3D_Texture *> t;
    for (int i = 0; i < 5; i++) {
        t.push_back(Texture(2, 256, 256, image.data()));
        ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t[i], 0, 0), 0);
    }
    for (int i = 0; i < 4; i++) ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, t[i]), 0) << i;
    // Drawing with texture 0 makes texture 1 the least recently used.
    ctx_->state |= Z3DST_Texturing;
    Z3D_Point p{};
    p.v.x = 1, p.v.y = 1, p.texture = t[0];
    ASSERT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    EXPECT_EQ(p2::TexData(t[0])->bindCount, 1u);
    ASSERT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, t[4]), 0);
    const bool expectResident[5] = {true, false, true, true, true};
    for (int i = 0; i < 5; i++) EXPECT_EQ(t[i]->resident != 0, expectResident[i]) << i;
    EXPECT_EQ(t[1]->videoMemory, 0u);
    EXPECT_EQ(ctx_->textures.mlh_TailPred, reinterpret_cast<MinNode *>(&t[1]->node));
    EXPECT_EQ(ctx_->residentTextures.mlh_Head, reinterpret_cast<MinNode *>(&t[4]->node));
    // A block larger than all the memory: every resident texture goes, then -8.
    Z3D_Texture *huge = Texture(6, 1024, 256, image.data());
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, huge, 0, 0), 0);
    EXPECT_EQ(drv_->Z3DDrv_UploadTexture(ctx_, huge), Z3DERR_NoVideoMemory);
    for (Z3D_Texture *x : t) EXPECT_EQ(x->resident, 0);
    EXPECT_EQ(huge->resident, 0);
    // Without automatic residency a texture that is not resident is refused.
    ctx_->state &= ~ULONG(Z3DST_AutoTexResidency);
    p.texture = t[2];
    EXPECT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), Z3DERR_NotResident);
}

TEST_F(Permedia2Fetch, PerTextureWords) {
    UBYTE image[64 * 4] = {};
    Z3D_Texture *t = Texture(2, 8, 16, image);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0);
    p2::P2TexData *d = p2::TexData(t);
    EXPECT_EQ(d->readMode, 1u | 3 << 9 | 4 << 13);
    struct Filter {
        ULONG min, mag;
        bool bilinear;
        LONG result;
    } filters[] = {{1, 2, true, 0},  {1, 1, false, 0}, {2, 1, true, 0},  {3, 2, true, -10},
                   {4, 1, false, -10}, {5, 1, true, -10}, {6, 2, true, -10}};
    for (const Filter &f : filters) {
        EXPECT_EQ(drv_->Z3DDrv_SetTextureFilter(ctx_, t, f.min, f.mag), f.result) << f.min << "/" << f.mag;
        EXPECT_EQ((d->readMode & 0x20000) != 0, f.bilinear) << f.min << "/" << f.mag;
    }
    const ULONG before = d->readMode;
    EXPECT_EQ(drv_->Z3DDrv_SetTextureFilter(ctx_, t, 7, 2), 0);
    EXPECT_EQ(d->readMode, before);
    EXPECT_EQ(drv_->Z3DDrv_SetTextureWrap(ctx_, t, 1, 2, nullptr), 0);
    EXPECT_EQ(d->readMode & 0x1E, 0x2u);
    EXPECT_EQ(drv_->Z3DDrv_SetTextureWrap(ctx_, t, 2, 1, nullptr), 0);
    EXPECT_EQ(d->readMode & 0x1E, 0x8u);
    // Environment codes: to the texture, or to the context under the context's own mode.
    const ULONG envCodes[4][2] = {{1, 3}, {2, 1}, {3, 0}};
    for (const auto &e : envCodes)
        if (e[0]) {
            EXPECT_EQ(drv_->Z3DDrv_SetTextureEnv(ctx_, t, e[0], nullptr), 0);
            EXPECT_EQ(d->envCode, e[1]);
        }
    EXPECT_EQ(drv_->Z3DDrv_SetTextureEnv(ctx_, t, 4, nullptr), Z3DERR_EnvUnsupported);
    ctx_->state |= Z3DST_ContextTexEnv;
    EXPECT_EQ(drv_->Z3DDrv_SetTextureEnv(ctx_, nullptr, 1, nullptr), 0);
    EXPECT_EQ(p2::Data(ctx_)->envCode, 3u);
    EXPECT_EQ(d->envCode, 0u);
    // Chroma bounds reach the chip byte-reversed unless the option says they are ABGR.
    EXPECT_EQ(drv_->Z3DDrv_SetChromaTest(ctx_, t, 0x11223344, 0x55667788, 2), 0);
    EXPECT_EQ(d->chromaLow, 0x44332211u);
    EXPECT_EQ(d->chromaHigh, 0x88776655u);
    EXPECT_EQ(d->chromaMode, 1u);
    EXPECT_EQ(drv_->Z3DDrv_SetChromaTest(ctx_, t, 0, 0, 4), Z3DERR_BadArgs);
    // Methods the API passes a missing texture to answer instead of reading through it.
    EXPECT_EQ(drv_->Z3DDrv_SetTextureFilter(ctx_, nullptr, 1, 1), Z3DERR_BadArgs);
    EXPECT_EQ(drv_->Z3DDrv_SetTextureWrap(ctx_, nullptr, 1, 1, nullptr), Z3DERR_BadArgs);
}

TEST_F(Permedia2Fetch, TexturedTranslationWords) {
    UBYTE image[16 * 16 * 2] = {};
    Z3D_Texture *t = Texture(5, 16, 16, image);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0);
    ASSERT_EQ(drv_->Z3DDrv_SetChromaTest(ctx_, t, 0, 0xFFFFFFFF, 3), 0);
    ctx_->state |= Z3DST_Texturing | Z3DST_Perspective;
    Z3D_Point p{};
    p.v.x = 1, p.v.y = 1, p.v.w = 1, p.texture = t;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    const ULONG vram = ULONG(uintptr_t(ctx_->vramBase));
    EXPECT_EQ(chip_->Register(0x8580), (t->videoMemory - vram) >> 1);
    EXPECT_EQ(chip_->Register(0x8588), 1u << 19 | 0x001); // 16 texels padded to 32, linear
    EXPECT_EQ(chip_->Register(0x8590), 0x22u);
    EXPECT_EQ(chip_->Register(0x8F00), 2u << 1);
    EXPECT_EQ(chip_->Register(0x8380), 3u);
    EXPECT_EQ(chip_->Register(0x8680), 1u); // modulate (code 0)
    EXPECT_EQ(chip_->Register(0x9300) & 0x8020, 0x8020u);
    EXPECT_EQ(chip_->Primitives().back().command & 0x2000, 0x2000u);
    // Texturing off: the texture unit goes quiet and the command loses its texture bit.
    ctx_->state &= ~ULONG(Z3DST_Texturing | Z3DST_Perspective);
    ASSERT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    EXPECT_EQ(chip_->Register(0x8670), 0u);
    EXPECT_EQ(chip_->Primitives().back().command & 0x2000, 0u);
}

// ---- the fetch family ----

TEST_F(Permedia2Fetch, ColourRowsAndTheChannelConversion) {
    ctx_->state |= Z3DST_Gouraud;
    const UBYTE bytes[4] = {0x11, 0x22, 0x33, 0x44};
    const float floats[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    float pos[3] = {1, 1, 0};
    ctx_->vertexArray = {pos, 12, 0, 0};
    struct Case {
        ULONG code;
        const void *element;
        ULONG packed;
    } cases[] = {
        {0x80000001, bytes, 0xFF112233}, {0x80000002, bytes, 0xFF332211}, {0x80000004, bytes, 0x44112233},
        {0x80000008, bytes, 0x11223344}, {0x80000010, bytes, 0x44332211}, {0x40000001, floats, 0xFFFF8000},
        {0x40000002, floats, 0xFF0080FF}, {0x40000004, floats, 0x40FF8000}, {0x40000008, floats, 0xFF800040},
        {0x40000010, floats, 0x400080FF},
    };
    for (const Case &c : cases) {
        ctx_->colorArray = {const_cast<void *>(c.element), 16, c.code, 0};
        chip_->ClearLogs();
        ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
        ASSERT_EQ(chip_->Primitives().size(), 1u);
        EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_COLOR), c.packed) << std::hex << c.code;
    }
    // Channel conversion: x 255 rounded to even, no clamping (as red of row 1).
    const float in[] = {0.0f, 1.0f, 0.5f, 0.25f, 1.5f, 2.0f, -1.0f};
    const ULONG out[] = {0x00, 0xFF, 0x80, 0x40, 0x7E, 0xFE, 0x02};
    for (size_t i = 0; i < 7; i++) {
        const float rgb[3] = {in[i], 0, 0};
        ctx_->colorArray = {const_cast<float *>(rgb), 12, 0x40000001, 0};
        chip_->ClearLogs();
        ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
        EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_COLOR) >> 16 & 0xFF, out[i]) << in[i];
    }
    // An unknown colour code sends no colour: the register keeps what it had.
    ctx_->colorArray = {const_cast<float *>(floats), 16, 0x40000020, 0};
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_COLOR), 0xFF020000u); // -1.0 red, as the last point left it
}

TEST_F(Permedia2Fetch, PositionFormatsAndTextureCoordinates) {
    // Format 1: x, y bit for bit (a NaN pattern passes), z rounded; format 2 all rounded.
    struct F1 {
        ULONG x, y;
        double z;
    } f1 = {0x7FA00001, Bits(3.5f), 0.1};
    struct F2 {
        double x, y, z;
    } f2 = {1.0000000001, 2.5, 0.2};
    ASSERT_EQ(drv_->Z3DDrv_AllocZBuffer(ctx_), 0);
    ctx_->state |= Z3DST_ZTest;
    ctx_->vertexArray = {&f1, sizeof f1, 1, 0};
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(chip_->Register(kSlot0 + P2_SLOT_X), 0x7FA00001u); // the raw store
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Y), Bits(3.5f));
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Z), Bits(float(0.1)));
    ctx_->vertexArray = {&f2, sizeof f2, 2, 0};
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_X), Bits(float(1.0000000001)));
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Z), Bits(float(0.2)));
    // Formats past the three rows are refused before anything reaches the chip.
    ctx_->vertexArray.format = 5;
    chip_->ClearLogs();
    EXPECT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), Z3DERR_BadArgs);
    EXPECT_TRUE(chip_->Writes().empty());

    // Texture coordinates: u x s scale; with perspective (u x w) x scale and Q = w.
    UBYTE image[256 * 4 * 2] = {};
    Z3D_Texture *t = Texture(2, 256, 4, image);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0);
    ctx_->state = Z3DST_AutoTexResidency | Z3DST_Texturing;
    ctx_->boundTexture[0] = t;
    float pos[3] = {1, 1, 0};
    struct Coord {
        float u, v, w;
    } uvw = {64, 8, 0.5f};
    ctx_->vertexArray = {pos, 12, 0, 0};
    ctx_->texCoordPointer[0] = &uvw, ctx_->texCoordStride[0] = 12;
    ctx_->texCoordVOffset[0] = 4, ctx_->texCoordWOffset[0] = 8, ctx_->texCoordFlags[0] = 0;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_S), Bits(0.03125f));
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Q), Bits(1.0f));
    uvw.u = 0.5f;
    ctx_->texCoordFlags[0] = 1; // normalised: s scale 256 / 2048
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_S), Bits(0.0625f));
    uvw.u = 10;
    ctx_->texCoordFlags[0] = 0;
    ctx_->state |= Z3DST_Perspective;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_S), Bits(5.0f / 2048));
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Q), Bits(0.5f));
    // No coordinate array with texturing on: refused before any register is written.
    ctx_->texCoordPointer[0] = nullptr;
    chip_->ClearLogs();
    EXPECT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), Z3DERR_BadArgs);
    EXPECT_TRUE(chip_->Writes().empty());
}

TEST_F(Permedia2Fetch, FogValues) {
    Z3D_FogParams fog{};
    fog.start = 0.25f, fog.end = 0.75f;
    ctx_->fog = fog;
    drv_->Z3DDrv_SetFogParams(ctx_, &fog, 1);
    float pos[3] = {1, 1, 0.9f};
    ctx_->vertexArray = {pos, 12, 0, 0};
    ctx_->state |= Z3DST_Fog;
    auto sent = [&](ULONG prim = Z3DPRIM_Points) {
        chip_->ClearLogs();
        EXPECT_EQ(drv_->Z3DDrv_DrawArray(ctx_, prim, 0, 1), 0);
        return chip_->Primitives().empty() ? 0xDEADu : SlotAt(0, kSlot0, P2_SLOT_FOG);
    };
    // Fog from z: z 0.9 gives a distance of 0.1, below the start.
    EXPECT_EQ(sent(), Bits(0.0f));
    // f32 fog coordinates: the distances of the formula's edge cases.
    float d = 0;
    ctx_->state |= Z3DST_FogCoordArray;
    ctx_->fogCoordArray[0] = ULONG(uintptr_t(&d)), ctx_->fogCoordArray[1] = 0, ctx_->fogCoordArray[2] = 4;
    const float ds[] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
    const float want[] = {0.0f, 0.0f, 0.75f, 0.99999994f, 1.0f};
    for (size_t i = 0; i < 5; i++) {
        d = ds[i];
        EXPECT_EQ(sent(), Bits(want[i])) << ds[i];
    }
    // f64 fog coordinates behave as their f32 roundings.
    double d64 = 0.5;
    ctx_->fogCoordArray[0] = ULONG(uintptr_t(&d64)), ctx_->fogCoordArray[1] = 1, ctx_->fogCoordArray[2] = 8;
    EXPECT_EQ(sent(), Bits(0.75f));
    // A fog start of 0 has no formula value: full fog past the start, none at it or for a
    // distance that is not a number.
    fog.start = 0.0f;
    ctx_->fog = fog;
    drv_->Z3DDrv_SetFogParams(ctx_, &fog, 1);
    ctx_->fogCoordArray[0] = ULONG(uintptr_t(&d)), ctx_->fogCoordArray[1] = 0, ctx_->fogCoordArray[2] = 4;
    const float zeroStart[][2] = {{0.5f, 1.0f}, {0.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto &c : zeroStart) {
        d = c[0];
        EXPECT_EQ(sent(), Bits(c[1])) << c[0];
    }
}

TEST_F(Permedia2Fetch, TextureAndFogRows) {
    Z3D_FogParams fog{};
    fog.start = 0.25f, fog.end = 0.75f;
    ctx_->fog = fog;
    drv_->Z3DDrv_SetFogParams(ctx_, &fog, 1);
    UBYTE image[64 * 64 * 2] = {};
    Z3D_Texture *t = Texture(2, 64, 64, image);
    ASSERT_EQ(drv_->Z3DDrv_UpdateTexture(ctx_, t, 0, 0), 0);
    ctx_->boundTexture[0] = t;
    float pos[3] = {1, 1, 0};
    float uvw[3] = {64, 32, 0.5f};
    float fog32 = 0.9f;
    double fog64 = 0.9;
    ctx_->vertexArray = {pos, 12, 0, 0};
    ctx_->texCoordPointer[0] = uvw, ctx_->texCoordStride[0] = 12;
    ctx_->texCoordVOffset[0] = 4, ctx_->texCoordWOffset[0] = 8;
    // Fog from w is 0.75 at w = 0.5; the fog coordinate 0.9 lies past the end.
    struct Case {
        ULONG state, fogFormat;
        float s, t, q, fogValue;
    } cases[] = {
        {Z3DST_Fog, 0, 0.03125f, 0.015625f, 1.0f, 0.75f},
        {Z3DST_Fog | Z3DST_Perspective, 0, 0.015625f, 0.0078125f, 0.5f, 0.75f},
        {Z3DST_Fog | Z3DST_FogCoordArray, 0, 0.03125f, 0.015625f, 1.0f, 1.0f},
        {Z3DST_Fog | Z3DST_Perspective | Z3DST_FogCoordArray, 0, 0.015625f, 0.0078125f, 0.5f, 1.0f},
        {Z3DST_Fog | Z3DST_FogCoordArray, 1, 0.03125f, 0.015625f, 1.0f, 1.0f},
        {Z3DST_Fog | Z3DST_Perspective | Z3DST_FogCoordArray, 1, 0.015625f, 0.0078125f, 0.5f, 1.0f},
    };
    for (const Case &c : cases) {
        ctx_->state = Z3DST_AutoTexResidency | Z3DST_Texturing | c.state;
        ctx_->fogCoordArray[0] = ULONG(uintptr_t(c.fogFormat ? static_cast<void *>(&fog64) : &fog32));
        ctx_->fogCoordArray[1] = c.fogFormat, ctx_->fogCoordArray[2] = c.fogFormat ? 8 : 4;
        chip_->ClearLogs();
        ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0) << std::hex << c.state;
        EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_S), Bits(c.s)) << std::hex << c.state << " " << c.fogFormat;
        EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_T), Bits(c.t)) << std::hex << c.state << " " << c.fogFormat;
        EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Q), Bits(c.q)) << std::hex << c.state << " " << c.fogFormat;
        EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_FOG), Bits(c.fogValue)) << std::hex << c.state << " " << c.fogFormat;
    }
    // The immediate writers: S = u / 2048 whatever w holds without perspective, and fog
    // from w also without texturing.
    Z3D_Point p{};
    p.v.x = 2, p.v.y = 2, p.v.u = 64, p.v.v = 32, p.v.w = 0.5f, p.texture = t;
    ctx_->state = Z3DST_AutoTexResidency | Z3DST_Texturing;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_S), Bits(0.03125f));
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_Q), Bits(1.0f));
    ctx_->state = Z3DST_AutoTexResidency | Z3DST_Fog;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_FOG), Bits(0.75f));
}

TEST_F(Permedia2Fetch, LoopsFillTheSlotsInOrder) {
    // Ten vertices with x = 0..9 (y alternating so that a strip winds consistently).
    struct P {
        float x, y, z;
    } v[10];
    for (int i = 0; i < 10; i++) v[i] = {float(i), float(i % 2 ? 10 : 0), 0};
    ctx_->vertexArray = {v, 12, 0, 0};
    const ULONG tri = P2_DRAW_TRIANGLE, l01 = P2_DRAW_LINE01, l10 = P2_DRAW_LINE10;
    struct Case {
        ULONG primitive, first, count;
        std::vector<ULONG> commands;
        std::vector<std::vector<float>> xs; // slot 0, 1, 2 x at each command
    } cases[] = {
        {Z3DPRIM_Triangles, 0, 6, {tri, tri}, {{0, 1, 2}, {3, 4, 5}}},
        {Z3DPRIM_TriangleFan, 0, 5, {tri, tri, tri}, {{0, 1, 2}, {0, 3, 2}, {0, 3, 4}}},
        {Z3DPRIM_TriangleStrip, 0, 5, {tri, tri, tri}, {{0, 1, 2}, {3, 1, 2}, {3, 4, 2}}},
        {Z3DPRIM_LineLoop, 5, 3, {l01, l10, l01}, {{5, 6, 0}, {7, 6, 0}, {7, 5, 0}}},
        {Z3DPRIM_LineStrip, 0, 2, {l01}, {{0, 1, 0}}},
        {Z3DPRIM_Lines, 2, 4, {l01, l01}, {{2, 3, 0}, {4, 5, 0}}},
    };
    for (const Case &c : cases) {
        chip_->ClearLogs();
        ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, c.primitive, c.first, c.count), 0) << c.primitive;
        EXPECT_EQ(Commands(), c.commands) << c.primitive;
        std::vector<std::vector<float>> xs = TriangleXs();
        for (size_t n = 0; n < xs.size() && n < c.xs.size(); n++) {
            EXPECT_EQ(xs[n][0], c.xs[n][0]) << c.primitive << " command " << n;
            EXPECT_EQ(xs[n][1], c.xs[n][1]) << c.primitive << " command " << n;
            if (c.primitive <= 2) {
                EXPECT_EQ(xs[n][2], c.xs[n][2]) << c.primitive << " command " << n;
            }
        }
    }
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 3, 2), 0);
    ASSERT_EQ(chip_->Primitives().size(), 2u);
    EXPECT_EQ(chip_->Primitives()[1].command & 0x80, 0x80u);
    EXPECT_EQ(Float(SlotAt(1, kSlot0, P2_SLOT_X)), 4.0f);
    // Counts that do not make whole primitives are refused.
    EXPECT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 4), Z3DERR_BadArgs);
    EXPECT_EQ(drv_->Z3DDrv_DrawArray(ctx_, 7, 0, 3), Z3DERR_BadArgs);
}

TEST_F(Permedia2Fetch, CullingInListsStripsAndElements) {
    // A strip of 5 consistently wound vertices: slot-order areas +, -, +.
    struct P {
        float x, y, z;
    } strip[5] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 20, 0}};
    ctx_->vertexArray = {strip, 12, 0, 0};
    ctx_->state |= Z3DST_Culling;
    for (ULONG face : {0u, 1u}) {
        ctx_->frontFace = face;
        chip_->ClearLogs();
        ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_TriangleStrip, 0, 5), 0);
        EXPECT_EQ(chip_->Primitives().size(), face == 0 ? 3u : 0u) << face;
    }
    // A list triangle of zero area is drawn; the first strip triangle of zero area is not.
    P flat[3] = {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}};
    ctx_->vertexArray = {flat, 12, 0, 0};
    ctx_->frontFace = 0;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_TriangleStrip, 0, 3), 0);
    EXPECT_EQ(chip_->Primitives().size(), 1u);
    // Elements: 9 16-bit indices with the middle triangle culled; the third comes from
    // indices 6, 7, 8, and its colours from the elements those name.
    P pts[6] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}, {10, 0, 0}};
    ULONG colours[6] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
    ctx_->vertexArray = {pts, 12, 0, 0};
    ctx_->colorArray = {colours, 4, 0x80000008, 0};
    ctx_->state |= Z3DST_Gouraud;
    // Areas: (0, 1, 2) +100, (3, 4, 5) -100.
    const UWORD culledMiddle[9] = {0, 1, 2, 3, 4, 5, 0, 1, 2};
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawElements(ctx_, Z3DPRIM_Triangles, Z3DINDEX_16, 9, const_cast<UWORD *>(culledMiddle)), 0);
    ASSERT_EQ(chip_->Primitives().size(), 2u);
    EXPECT_EQ(SlotAt(1, kSlot0, P2_SLOT_COLOR), 0xFF000001u);
    EXPECT_EQ(SlotAt(1, kSlot2, P2_SLOT_COLOR), 0xFF000003u);
    // 8-bit indices 5, 2, 4: every array is read at the element named.
    ctx_->state &= ~ULONG(Z3DST_Culling);
    const UBYTE bytes[3] = {5, 2, 4};
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawElements(ctx_, Z3DPRIM_Triangles, Z3DINDEX_8, 3, const_cast<UBYTE *>(bytes)), 0);
    ASSERT_EQ(chip_->Primitives().size(), 1u);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_COLOR), 0xFF000006u);
    EXPECT_EQ(SlotAt(0, kSlot1, P2_SLOT_COLOR), 0xFF000003u);
    EXPECT_EQ(SlotAt(0, kSlot2, P2_SLOT_COLOR), 0xFF000005u);
    EXPECT_EQ(Float(SlotAt(0, kSlot0, P2_SLOT_X)), 10.0f);
    EXPECT_EQ(drv_->Z3DDrv_DrawElements(ctx_, Z3DPRIM_Triangles, 3, 3, const_cast<UBYTE *>(bytes)), Z3DERR_BadArgs);
    EXPECT_EQ(drv_->Z3DDrv_DrawElements(ctx_, Z3DPRIM_Triangles, 0, 3, nullptr), Z3DERR_BadArgs);
}

TEST_F(Permedia2Fetch, LineLoopClosesWithTheFirstElementsFog) {
    struct P {
        float x, y, z;
    } v[8];
    float fogs[8];
    for (int i = 0; i < 8; i++) v[i] = {float(i), 0, 0}, fogs[i] = 0.3f + 0.05f * i;
    Z3D_FogParams fog{};
    fog.start = 0.25f, fog.end = 0.75f;
    ctx_->fog = fog;
    drv_->Z3DDrv_SetFogParams(ctx_, &fog, 1);
    ctx_->state |= Z3DST_Fog | Z3DST_FogCoordArray;
    ctx_->vertexArray = {v, 12, 0, 0};
    ctx_->fogCoordArray[0] = ULONG(uintptr_t(fogs)), ctx_->fogCoordArray[1] = 0, ctx_->fogCoordArray[2] = 4;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_LineLoop, 5, 3), 0);
    ASSERT_EQ(chip_->Primitives().size(), 3u);
    // (-1/d + 1/start) x 1/(1/start - 1/end), in single precision.
    const float first = (-1.0f / fogs[5] + 4.0f) * 0.375f;
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_FOG), Bits(first));
    EXPECT_EQ(SlotAt(2, kSlot1, P2_SLOT_FOG), Bits(first)); // the closing vertex
    EXPECT_EQ(Float(SlotAt(2, kSlot1, P2_SLOT_X)), 5.0f);
}

TEST_F(Permedia2Fetch, InterleavedArraysAndUnsupportedMethods) {
    // x y z, fog, four colour bytes, u v w.
    struct Element {
        float x, y, z, fog;
        UBYTE rgba[4];
        float u, v, w;
    } e[2] = {{3, 4, 0, 0.5f, {0x11, 0x22, 0x33, 0x44}, 1, 2, 3}};
    UBYTE *base = reinterpret_cast<UBYTE *>(e);
    ASSERT_EQ(drv_->Z3DDrv_SetInterleavedArray(ctx_, e, sizeof(Element), 0x1 | 0x4 | 0x20, 1), 0);
    EXPECT_EQ(ctx_->vertexArray.pointer, e);
    EXPECT_EQ(ctx_->vertexArray.format, 0u);
    EXPECT_EQ(ctx_->fogCoordArray[0], ULONG(uintptr_t(base + 12)));
    EXPECT_EQ(ctx_->colorArray.pointer, base + 16);
    EXPECT_EQ(ctx_->colorArray.format, 0x80000004u);
    EXPECT_EQ(ctx_->texCoordPointer[0], base + 20);
    EXPECT_EQ(ctx_->texCoordStride[0], sizeof(Element));
    EXPECT_EQ(ctx_->texCoordFlags[0], 1u);
    ctx_->state |= Z3DST_Gouraud;
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(SlotAt(0, kSlot0, P2_SLOT_COLOR), 0x44112233u);
    // Invalid colour codes store nothing.
    const Z3D_ArrayDesc before = ctx_->colorArray;
    EXPECT_EQ(drv_->Z3DDrv_SetInterleavedArray(ctx_, e, 8, 0x6, 0), Z3DERR_BadArgs);
    EXPECT_EQ(drv_->Z3DDrv_SetInterleavedArray(ctx_, e, 8, 0x18, 0), Z3DERR_BadArgs);
    EXPECT_EQ(ctx_->colorArray.pointer, before.pointer);
    EXPECT_EQ(ctx_->vertexArray.stride, sizeof(Element));
    // One texture unit, no blend stages, secondary colours or parameters.
    EXPECT_EQ(drv_->Z3DDrv_SetTexCoordArray(ctx_, 0), 0);
    EXPECT_EQ(drv_->Z3DDrv_SetTexCoordArray(ctx_, 1), Z3DERR_BadArgs);
    EXPECT_EQ(drv_->Z3DDrv_BindTexture(ctx_, 0, nullptr), 0);
    EXPECT_EQ(drv_->Z3DDrv_BindTexture(ctx_, 1, nullptr), Z3DERR_OldDriver);
    EXPECT_EQ(drv_->Z3DDrv_SetTextureBlend(ctx_, nullptr), Z3DERR_OldDriver);
    EXPECT_EQ(drv_->Z3DDrv_SetSecondaryColorArray(ctx_, e, 8, 0, 0), Z3DERR_OldDriver);
    EXPECT_EQ(drv_->Z3DDrv_SetParameter(ctx_, 1, nullptr), Z3DERR_OldDriver);
}

} // namespace
