// Drawing through Zelt3D.library on an R200 board: the library finds Z3D_R200.library in
// LIBS:Zelt3D/HWdrivers/, the driver finds the board in radeoncp.resource (published by
// the Radeon chip driver), the stand-in graphics driver binds a bitmap in the board's
// video memory, and the pictures the model draws are read back and compared with the
// reference rasterizer. Packets and register values are read back from the model.
#include "../../../api/tests/zelt3d_fixture.h"
#include "../../shared/tests/library_test_support.h"
#include "../../shared/tests/reference_raster.h"
#include "../../shared/tests/far_corners.h"
#include "../r200_driver.h"
#include <hw_fixture.h>
#include <task_harness.h>
#include <radeon/radeon_chip.h>
#include <radeon/radeon_regs.h>
#include <radeoncp/radeoncp.h>
#include <interfaces/zelt3dgfx.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace tavro::hw;
using namespace zelt3d_test;

namespace {

constexpr ULONG kWidth = 64, kHeight = 32, kMode = 0x50071000;
constexpr const char *kDriverPath = "Zelt3D/HWdrivers/Z3D_R200.library";

using zelt3d_test::ColouredVertex;
// The chip's 8-bit channel of a colour component as the driver sends it: x 255 rounded.
ULONG Byte(float f) { return ULONG(std::nearbyint(double(f) * 255.0)); }
ULONG FloatBits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}
// Tile offset of pixel (x, y) in a 24-bit depth buffer of the given pitch: tiles of 32 x 16
// pixels, offset bits 2-10 from x0 y0 x1 y1 x3 x4 x2 y2 y3.
ULONG TileOffset(ULONG pitch, ULONG x, ULONG y) {
    const ULONG tile = (y / 16) * (pitch / 32) + x / 32;
    const ULONG bits[9][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 3}, {0, 4}, {0, 2}, {1, 2}, {1, 3}};
    ULONG o = 0;
    for (int i = 0; i < 9; i++) o |= (((bits[i][0] ? y : x) >> bits[i][1]) & 1) << (2 + i);
    return tile * 2048 + o;
}

class R200Library : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() { zelt3d_test::LoadTheLibrariesDriversOpen(); }
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // the chip driver's board stays
    }
    void Bring(RadeonFamily family = RadeonFamily::R200, UWORD deviceId = 0x5148) {
        RadeonChip::Config c;
        c.family = family;
        c.deviceId = deviceId;
        c.frameMicros = 0;
        chip_ = std::make_unique<RadeonChip>("radeon", RadeonChip::Placement{0, 5, 0, 0}, c);
        ASSERT_NE(chip_->Pci(), nullptr);
        chip_->Queue().SetRecording(true);
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 4);
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
        chipLib_ = IExec->OpenLibrary("Ombra/radeon2d.chip", 0);
        ASSERT_NE(chipLib_, nullptr);
        InstallLibrary();
        RemoveDrivers();
        InstallDriver(Z3D_R200_FILE, "Libs/Zelt3D/HWdrivers/Z3D_R200.library");
        SetVar("Zelt3D/ModeKinds", "0x50071000=10");
        ASSERT_TRUE(z_.Open());
    }
    void TearDown() override {
        for (Z3D_Context *c : {ctx_, other_})
            if (c) z_->Z3D_DestroyContext(c);
        z_.Close();
        ClearVar("Zelt3D/ModeKinds");
        for (const std::string &v : vars_) ClearVar(v.c_str());
        if (chipLib_) IExec->CloseLibrary(chipLib_);
        chip_.reset();
        HardwareTest::TearDown();
    }
    // A context on a BGRA32 bitmap of the given size at the given offset of video memory.
    Z3D_Context *Create(ULONG width = kWidth, ULONG height = kHeight, ULONG at = 0) {
        auto bm = std::make_unique<BitMap>();
        memset(bm.get(), 0, sizeof(BitMap));
        bm->BytesPerRow = UWORD(width * 4);
        bm->Rows = UWORD(height);
        bm->Depth = 32;
        bm->pad = BMPAD_CHUNKY | 9; // BGRA32: the chip's little-endian 0xAARRGGBB
        bm->Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(0) + at));
        LONG error = 1;
        Z3D_Context *c = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(bm.get())), Z3DCTX_YOffset, 0,
                                                   Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE);
        EXPECT_NE(c, nullptr) << error;
        bitmaps_.push_back(std::move(bm));
        return c;
    }
    Z3D_DriverInterface *Drv() { return ctx_->driver; }
    ULONG Pixel(ULONG x, ULONG y, ULONG width = kWidth, ULONG at = 0) const {
        const UBYTE *p = chip_->VideoMemory() + at + (y * width + x) * 4;
        return ULONG(p[3]) << 24 | ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0];
    }
    ULONG Reg(ULONG reg) const { return chip_->Register(reg); }
    std::vector<QueuePacket> TakeDraws() {
        std::vector<QueuePacket> out;
        for (const QueuePacket &p : chip_->Queue().Packets())
            if (p.type == 3 && p.opcode == 0x35) out.push_back(p);
        chip_->Queue().ClearPackets();
        return out;
    }
    // The type-0 headers sent since the last call, in order.
    std::vector<ULONG> TakeGroups() {
        std::vector<ULONG> out;
        for (const QueuePacket &p : chip_->Queue().Packets())
            if (p.type == 0) out.push_back(p.header);
        chip_->Queue().ClearPackets();
        return out;
    }
    void Var(const std::string &name, const std::string &value) {
        SetVar(name.c_str(), value);
        vars_.push_back(name);
    }
    static Z3D_Triangle Tri(Z3D_Vertex a, Z3D_Vertex b, Z3D_Vertex c) {
        Z3D_Triangle t{};
        t.v[0] = a, t.v[1] = b, t.v[2] = c;
        return t;
    }
    Zelt3DHolder z_;
    std::unique_ptr<RadeonChip> chip_;
    Library *chipLib_ = nullptr;
    std::vector<std::unique_ptr<BitMap>> bitmaps_;
    Z3D_Context *ctx_ = nullptr, *other_ = nullptr;
    std::vector<std::string> vars_;
};

// The driver opened by name: identification, the query and texel-format tables.
TEST_F(R200Library, TheDriverAnswersForItself) {
    Bring();
    ASSERT_EQ(Entries(z_.get()).size(), 1u);
    tavro::LibraryInterface<Z3D_DriverInterface> drv(kDriverPath, 53);
    ASSERT_TRUE(bool(drv));
    EXPECT_EQ(drv.library()->lib_Revision, 16);
    EXPECT_STREQ(reinterpret_cast<const char *>(drv.library()->lib_IdString), "Z3D_R200.library 53.16 (20.6.2012)\r\n");
    EXPECT_EQ(drv->Z3DDrv_GetVersion(), 5u);
    EXPECT_STREQ(reinterpret_cast<const char *>(drv->Z3DDrv_GetName()), "ATI R[v]2x0");
    EXPECT_EQ(drv->Z3DDrv_GetDestFormats(), 0x48AAu);
    EXPECT_EQ(drv->Z3DDrv_Probe(nullptr, nullptr), 1u);
    struct Q {
        ULONG id, format, answer;
    } queries[] = {{11, 0x1, 5},     {11, 0x2, 3},   {143, 0x800, 510}, {145, 0x800, 126}, {113, 0x800, 2048},
                   {176, 0x800, 5},  {0, 0x800, 5},  {4, 0x800, 5},     {82, 0x800, 3},    {175, 0x800, 3},
                   {30, 0x4000, 5},  {147, 0x8, 3}};
    for (const Q &q : queries) EXPECT_EQ(drv->Z3DDrv_Query(nullptr, q.id, q.format, 0), q.answer) << q.id;
    for (ULONG f = 0; f <= 15; f++) {
        const bool drawn = (f >= 2 && f <= 6) || f == 10 || f == 11;
        EXPECT_EQ(drv->Z3DDrv_GetTextureFormatInfo(nullptr, f, 0x800), drawn ? 0x50001u : 2u) << f;
    }
    EXPECT_EQ(drv->Z3DDrv_GetTextureFormatInfo(nullptr, 10, 0x1), 2u);
}

// The library refuses to open on boards of the other families.
TEST_F(R200Library, NoEntryOnAnR100Board) {
    Bring(RadeonFamily::R100, 0x5144);
    EXPECT_EQ(Entries(z_.get()).size(), 0u);
}
TEST_F(R200Library, NoEntryOnAnR300Board) {
    Bring(RadeonFamily::R300, 0x4E44);
    EXPECT_EQ(Entries(z_.get()).size(), 0u);
}

// Flat and Gouraud triangles, a strip, a fan by pointers and a clear: pixel for pixel
// against the reference.
TEST_F(R200Library, ScenesMatchTheReference) {
    Bring();
    ctx_ = Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    EXPECT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF0000FF), 0);
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) ASSERT_EQ(Pixel(x, y), 0xFF0000FFu) << x << "," << y;
    Z3D_Color red{1, 0, 0, 1};
    z_->Z3D_SetCurrentColor(ctx_, &red);
    Z3D_Triangle flat = Tri(ColouredVertex(0, 0, 0, 1, 0), ColouredVertex(32, 0, 0, 1, 0), ColouredVertex(0, 16, 0, 1, 0));
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &flat), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    Z3D_Triangle smooth = Tri(ColouredVertex(63.5f, 1.25f, 1, 0, 0), ColouredVertex(40.2f, 31, 0, 1, 0.5f),
                              ColouredVertex(20, 20.7f, 0, 0, 1));
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &smooth), 0);
    // A strip of two triangles along the bottom left, a fan of pointers at the top right.
    Z3D_Vertex strip[4] = {ColouredVertex(0, 20, 1, 1, 0), ColouredVertex(0, 32, 1, 1, 0),
                           ColouredVertex(12, 20, 0, 1, 1), ColouredVertex(12, 32, 0, 1, 1)};
    Z3D_TriangleList sl{4, strip, nullptr};
    ASSERT_EQ(z_->Z3D_DrawTriangleStrip(ctx_, &sl), 0);
    Z3D_Vertex fanv[4] = {ColouredVertex(50, 0, 1, 1, 1), ColouredVertex(50, 6, 1, 1, 1), ColouredVertex(60, 6, 1, 0, 1),
                          ColouredVertex(60, 0, 1, 0, 1)};
    Z3D_Vertex *fanp[4] = {&fanv[0], &fanv[1], &fanv[2], &fanv[3]};
    Z3D_TriangleList fl{4, fanp, nullptr};
    ASSERT_EQ(z_->Z3D_DrawTriangleFanV(ctx_, &fl), 0);
    z_->Z3D_UnlockHardware(ctx_);

    std::vector<ULONG> want(kWidth * kHeight, 0xFF0000FF);
    auto paint = [&](const Z3D_Vertex *const v[3], bool gouraud) {
        RefVertex r[3];
        for (int i = 0; i < 3; i++)
            r[i] = {v[i]->x, v[i]->y, 0, 0,
                    {double(Byte(v[i]->color.red)), double(Byte(v[i]->color.green)), double(Byte(v[i]->color.blue)), 255}};
        Raster(kWidth, kHeight, r, [&](ULONG x, ULONG y, const double *l) {
            if (!gouraud) {
                want[y * kWidth + x] = 0xFFFF0000;
                return;
            }
            ULONG c[4];
            for (int k = 0; k < 4; k++) c[k] = ULONG(std::lround(l[0] * r[0].c[k] + l[1] * r[1].c[k] + l[2] * r[2].c[k]));
            want[y * kWidth + x] = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
        });
    };
    const Z3D_Vertex *f[3] = {&flat.v[0], &flat.v[1], &flat.v[2]};
    paint(f, false);
    const Z3D_Vertex *s[3] = {&smooth.v[0], &smooth.v[1], &smooth.v[2]};
    paint(s, true);
    for (int i = 0; i < 2; i++) {
        const Z3D_Vertex *t[3] = {&strip[i], &strip[i + 1], &strip[i + 2]};
        paint(t, true);
    }
    for (int i = 1; i < 3; i++) {
        const Z3D_Vertex *t[3] = {&fanv[0], &fanv[i], &fanv[i + 1]};
        paint(t, true);
    }
    ULONG differ = 0;
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            const ULONG got = Pixel(x, y), exp = want[y * kWidth + x];
            // One step of rounding apart on a smooth channel is the most the float paths differ by.
            bool close = true;
            for (int sh : {24, 16, 8, 0}) close &= std::abs(LONG((got >> sh) & 0xFF) - LONG((exp >> sh) & 0xFF)) <= 1;
            if (!close && differ++ < 5) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << exp;
        }
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
}

// Corners far outside the screen, past the chip's range or not numbers at all: the
// driver cuts each triangle to the range and draws what lies on the screen.
TEST_F(R200Library, TrianglesWithFarCornersAreCutToTheChipsRange) {
    Bring();
    ctx_ = Create(kFarWidth, kFarHeight);
    CheckFarCorners(z_.get(), ctx_, chip_->VideoMemory(), [&] { return TakeDraws(); });
}

// What reaches the chip: the context's first state, the groups a second identical draw
// sends (the blend stages alone), and each state method's register value.
TEST_F(R200Library, RegisterEmissionGoldens) {
    Bring();
    ctx_ = Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    // The lock's direct writes and uploads.
    EXPECT_EQ(Reg(0x2140) & 0x100, 0x100u);
    EXPECT_EQ(Reg(0x2080), 0x00240000u);
    EXPECT_EQ(chip_->FogEntry(255), 0u);
    Z3D_Triangle t = Tri(ColouredVertex(0, 0, 1, 0.5f, 0), ColouredVertex(10, 0, 0, 0, 0), ColouredVertex(0, 10, 0, 0, 0));
    TakeGroups();
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    struct Golden {
        ULONG reg, value;
    } initial[] = {
        {RADEON_RB3D_STENCILREFMASK, 0xFFFF0000}, {RADEON_RB3D_ZSTENCILCNTL, 0x20007072},
        {RADEON_SE_CNTL, 0x0810A23E},             {RADEON_RB3D_PLANEMASK, 0xFFFFFFFF},
        {RADEON_R200_RE_CNTL, 0x0555000A},        {0x1CC4, 0x00010000},
        {0x20B0, 0x00000300},                     {0x1CD0, 0x3001FFFF},
        {0x1DB8, 0x10000010},                     {RADEON_RB3D_CNTL, 0x1800},
        {RADEON_RB3D_COLORPITCH, 0x00080000 | kWidth}, {RADEON_RE_TOP_LEFT, 0},
        {RADEON_RE_WIDTH_HEIGHT, (kHeight - 1) << 16 | (kWidth - 1)},
        {RADEON_SE_VTX_FMT_0, 0x1}, {RADEON_SE_VTX_FMT_1, 0},
        {RADEON_R200_PP_TXBLEND_0, 0x1000}, {RADEON_R200_PP_TXBLEND_0 + 4, 0x11000}, {RADEON_R200_PP_CNTL, 0x1000},
    };
    for (const Golden &g : initial) EXPECT_EQ(Reg(g.reg), g.value) << std::hex << g.reg;
    std::vector<QueuePacket> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].header, 0xC0003500u | 9u << 16);
    EXPECT_EQ(draws[0].control, 0x00030074u);
    EXPECT_EQ(draws[0].VertexWord(1, 0), FloatBits(10));
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(TakeGroups(), std::vector<ULONG>{0x00030BC0}) << "only the blend stages go again";

    // The state methods, as the registers read after the next draw.
    auto drawn = [&] {
        EXPECT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
        TakeDraws();
    };
    float half = 0.5f;
    ASSERT_EQ(z_->Z3D_SetAlphaTest(ctx_, 5, &half), 0);
    drawn();
    EXPECT_EQ(Reg(0x1C14) & 0x7FF, 0x57Fu);
    ASSERT_EQ(Drv()->Z3DDrv_SetAlphaTest(ctx_, 9, nullptr), 0);
    drawn();
    EXPECT_EQ(Reg(0x1C14) & 0x7FF, 0x07Fu) << "function 9 is code 0; the reference stays";
    ASSERT_EQ(z_->Z3D_SetBlendMode(ctx_, 7, 8), 0);
    EXPECT_EQ(Drv()->Z3DDrv_SetBlendMode(ctx_, 3, 1), Z3DERR_BlendUnsupported);
    EXPECT_EQ(Drv()->Z3DDrv_SetBlendMode(ctx_, 1, 4), Z3DERR_BlendUnsupported);
    drawn();
    EXPECT_EQ(Reg(RADEON_RB3D_BLENDCNTL), 0x27260000u);
    // Every logic operation: the chip's code is operation - 1 with its four bits reversed.
    const ULONG kRopCodes[16] = {0x000, 0x800, 0x400, 0xC00, 0x200, 0xA00, 0x600, 0xE00,
                                 0x100, 0x900, 0x500, 0xD00, 0x300, 0xB00, 0x700, 0xF00};
    for (ULONG op = 1; op <= 16; op++) {
        ASSERT_EQ(z_->Z3D_SetLogicOp(ctx_, op), 0);
        drawn();
        EXPECT_EQ(Reg(0x1D80), kRopCodes[op - 1]) << "logic operation " << op;
    }
    ASSERT_EQ(z_->Z3D_SetLogicOp(ctx_, 16), 0);
    EXPECT_EQ(Drv()->Z3DDrv_SetLogicOp(ctx_, 17), Z3DERR_LogicOpUnsupported);
    EXPECT_EQ(Drv()->Z3DDrv_SetLogicOp(ctx_, 0), Z3DERR_LogicOpUnsupported);
    ASSERT_EQ(z_->Z3D_SetColorMask(ctx_, 1, 1, 1, 0), 0);
    drawn();
    EXPECT_EQ(Reg(0x1D80), 0xF00u);
    EXPECT_EQ(Reg(RADEON_RB3D_PLANEMASK), 0x00FFFFFFu);
    EXPECT_EQ(Reg(RADEON_RB3D_CNTL) & 0x2, 0x2u);
    ULONG fog[3];
    const float rgb[3] = {1.0f, 0.5f, 0.0f};
    memcpy(fog, rgb, sizeof fog);
    ASSERT_EQ(z_->Z3D_SetParameter(ctx_, 9, fog), 0);
    EXPECT_EQ(Drv()->Z3DDrv_SetParameter(ctx_, 6, fog), Z3DERR_OldDriver);
    float width = 2.5f;
    ASSERT_EQ(z_->Z3D_SetParameter(ctx_, 4, &width), 0);
    Z3D_Scissor box{10, 20, 100, 50};
    ASSERT_EQ(z_->Z3D_SetScissor(ctx_, &box), 0);
    // Depth test without a z-buffer is accepted and stays off.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    drawn();
    EXPECT_EQ(Reg(0x1C18), 0x08FF7F00u);
    EXPECT_EQ(Reg(0x1DB8), 0x10000028u);
    EXPECT_EQ(Reg(RADEON_RE_TOP_LEFT), 0x0014000Au);
    EXPECT_EQ(Reg(RADEON_RE_WIDTH_HEIGHT), 0x0045006Du);
    EXPECT_EQ(Reg(RADEON_RB3D_CNTL) & 0x100, 0u);
    for (ULONG bit : {0x1u, 0x80u, 0x40000u, 0x1000000u, 0x20000000u})
        EXPECT_EQ(Drv()->Z3DDrv_SetState(ctx_, bit, Z3D_ENABLE), Z3DERR_StateUnsupported) << std::hex << bit;
    // Stencil: refused without a stencil buffer, then its fields.
    EXPECT_EQ(Drv()->Z3DDrv_SetStencilOp(ctx_, 1, 2, 3), Z3DERR_NoStencilBuffer);
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetStencilOp(ctx_, 1, 2, 3), 0);
    EXPECT_EQ(Drv()->Z3DDrv_SetStencilOp(ctx_, 1, 7, 1), Z3DERR_BadArgs);
    ASSERT_EQ(z_->Z3D_SetStencilFunc(ctx_, 3, 0x1234, 0x0F), 0);
    ASSERT_EQ(z_->Z3D_SetStencilWriteMask(ctx_, 0x1A5), 0);
    drawn();
    EXPECT_EQ(Reg(RADEON_RB3D_ZSTENCILCNTL) & 0x07777000, 0x01201000u) << "fail 0, depth-fail 1, pass 2; less is 1";
    EXPECT_EQ(Reg(RADEON_RB3D_STENCILREFMASK), 0xA50F0034u);
    z_->Z3D_UnlockHardware(ctx_);
}

// The immediate packets: the lock, the loop's closing vertex, the list limits, front
// faces, line widths and the vertex words every state combination sends.
TEST_F(R200Library, ImmediatePacketsFollowTheState) {
    Bring();
    ctx_ = Create();
    Z3D_Triangle t = Tri(ColouredVertex(0, 0, 1, 0.5f, 0), ColouredVertex(10, 0, 0, 0.25f, 0.75f), ColouredVertex(0, 10, 0, 0, 0));
    EXPECT_EQ(Drv()->Z3DDrv_DrawTriangle(ctx_, &t), Z3DERR_OutOfRegion);
    EXPECT_EQ(Drv()->Z3DDrv_ClearBuffers(ctx_, nullptr, nullptr, nullptr), Z3DERR_OutOfRegion);
    EXPECT_EQ(TakeDraws().size(), 0u);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);

    // Every combination of per-vertex colour and texturing: the declared vertex size is
    // what each vertex carries.
    for (ULONG states = 0; states < 4; states++) {
        SCOPED_TRACE(states);
        z_->Z3D_SetState(ctx_, Z3DST_Gouraud, states & 1 ? Z3D_ENABLE : Z3D_DISABLE);
        z_->Z3D_SetState(ctx_, Z3DST_Texturing, states & 2 ? Z3D_ENABLE : Z3D_DISABLE);
        ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
        std::vector<QueuePacket> d = TakeDraws();
        ASSERT_EQ(d.size(), 1u);
        const ULONG words = 3 + (states & 1) + (states & 2 ? 3 : 0);
        EXPECT_EQ(d[0].vertexWords, words);
        EXPECT_EQ(Reg(RADEON_SE_VTX_FMT_0), states & 1 ? 0x801u : 0x1u);
        EXPECT_EQ(Reg(RADEON_SE_VTX_FMT_1), states & 2 ? 3u : 0u);
        if (states & 1) {
            EXPECT_EQ(d[0].VertexWord(0, 3), 0xFF0080FFu) << "1.0 0.5 0.0 1.0";
            EXPECT_EQ(d[0].VertexWord(1, 3), 0xFFBF4000u) << "0.25 gives 64, 0.75 gives 191";
        }
    }
    z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_DISABLE);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);

    // A loop of A B C is the strip A B C A; 1023 is the longest loop, 1024 the longest strip.
    Z3D_Vertex loop[3] = {ColouredVertex(1, 1, 1, 0, 0), ColouredVertex(20, 1, 0, 1, 0), ColouredVertex(1, 20, 0, 0, 1)};
    Z3D_LineList ll{3, loop, nullptr, 4.0f};
    ASSERT_EQ(z_->Z3D_DrawLineLoop(ctx_, &ll), 0);
    std::vector<QueuePacket> d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].control, 0x00040073u);
    for (ULONG k = 0; k < 4; k++) EXPECT_EQ(d[0].VertexWord(3, k), d[0].VertexWord(0, k));
    std::vector<Z3D_Vertex> many(1025, ColouredVertex(1, 1, 0, 0, 0));
    struct Limit {
        const char *what;
        LONG count;
        bool loop;
        LONG result;
        ULONG sent;
    } limits[] = {{"loop of 1023", 1023, true, 0, 1024}, {"loop of 1024", 1024, true, Z3DERR_BadArgs, 0},
                  {"strip of 1024", 1024, false, 0, 1024}, {"strip of 1025", 1025, false, Z3DERR_BadArgs, 0},
                  {"strip of 1", 1, false, Z3DERR_BadArgs, 0}, {"loop of 1", 1, true, 0, 2},
                  {"negative count", -3, false, Z3DERR_BadArgs, 0}};
    for (const Limit &l : limits) {
        SCOPED_TRACE(l.what);
        Z3D_LineList list{l.count, many.data(), nullptr, 1.0f};
        EXPECT_EQ(l.loop ? Drv()->Z3DDrv_DrawLineLoop(ctx_, &list) : Drv()->Z3DDrv_DrawLineStrip(ctx_, &list), l.result);
        d = TakeDraws();
        ASSERT_EQ(d.size(), l.sent ? 1u : 0u);
        if (l.sent) {
            EXPECT_EQ(d[0].vertexCount, l.sent);
        }
    }
    Z3D_LineList none{3, nullptr, nullptr, 1.0f};
    EXPECT_EQ(Drv()->Z3DDrv_DrawLineStrip(ctx_, &none), Z3DERR_BadArgs);
    Z3D_TriangleList fan{1025, many.data(), nullptr};
    EXPECT_EQ(Drv()->Z3DDrv_DrawTriangleFan(ctx_, &fan), Z3DERR_BadArgs);
    fan.count = 1024;
    EXPECT_EQ(Drv()->Z3DDrv_DrawTriangleFan(ctx_, &fan), 0);
    EXPECT_EQ(TakeDraws().size(), 1u);
    // Lines keep the width parameter 4 gave; the record's width goes nowhere.
    EXPECT_EQ(Reg(0x1DB8), 0x10000010u);
    Z3D_Line line{};
    line.v[0] = loop[0], line.v[1] = loop[1], line.width = 8.0f;
    ASSERT_EQ(z_->Z3D_DrawLine(ctx_, &line), 0);
    EXPECT_EQ(TakeDraws()[0].control, 0x00020072u);
    EXPECT_EQ(Reg(0x1DB8), 0x10000010u);
    Z3D_Point point{};
    point.v = loop[2];
    ASSERT_EQ(z_->Z3D_DrawPoint(ctx_, &point), 0);
    EXPECT_EQ(TakeDraws()[0].control, 0x00010071u);

    // The front face of each triangle draw reaches seCntl bit 0.
    for (ULONG face : {1u, 0u, 1u}) {
        z_->Z3D_SetFrontFace(ctx_, face);
        ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
        EXPECT_EQ(Reg(RADEON_SE_CNTL) & 1, face);
    }
    EXPECT_EQ(z_->Z3D_CheckIdle(ctx_), 0);
    z_->Z3D_UnlockHardware(ctx_);
}

// Depth and stencil through drawing and through the CPU: the nearer triangle wins, the
// buffer reads and writes in the tiled layout, stencil masks a second draw, a depth-only
// clear keeps the colour and the state around it.
TEST_F(R200Library, DepthStencilAndClears) {
    Bring();
    ctx_ = Create();
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx_), 0);
    ASSERT_NE(ctx_->zBufferMemory, nullptr);
    EXPECT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0) << "the same size again keeps the buffer";
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    const ULONG aligned = (ULONG(uintptr_t(ctx_->zBufferMemory)) + 4095) & ~4095u;
    const UBYTE *zmem = reinterpret_cast<const UBYTE *>(uintptr_t(aligned));
    auto word = [&](ULONG x, ULONG y) {
        const UBYTE *p = zmem + TileOffset(kWidth, x, y);
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    };
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000080), 0);
    EXPECT_EQ(Pixel(7, 7), 0xFF000080u);
    ULONG seven = 7;
    ASSERT_EQ(z_->Z3D_ClearStencilBuffer(ctx_, &seven), 0);
    // A depth-only clear: colour and stencil stay, and so does the state it borrowed.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Blending, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetBlendMode(ctx_, 7, 8), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    Z3D_Triangle t = Tri(ColouredVertex(0, 0, 0, 0, 0, 0), ColouredVertex(1, 0, 0, 0, 0, 0), ColouredVertex(0, 1, 0, 0, 0, 0));
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    const ULONG watched[] = {RADEON_SE_CNTL, RADEON_RB3D_CNTL, RADEON_R200_PP_CNTL, RADEON_RB3D_ZSTENCILCNTL,
                             RADEON_RB3D_BLENDCNTL, RADEON_RB3D_STENCILREFMASK, RADEON_SE_VTX_FMT_0,
                             RADEON_SE_VTX_FMT_1, RADEON_R200_PP_TXBLEND_0, RADEON_R200_PP_TXBLEND_0 + 8};
    std::vector<ULONG> before;
    for (ULONG r : watched) before.push_back(Reg(r));
    double one = 1.0;
    ASSERT_EQ(z_->Z3D_ClearZBuffer(ctx_, &one), 0);
    EXPECT_EQ(Reg(RADEON_RB3D_BLENDCNTL), 0x21200000u) << "the clear's own blend: zero source, one destination";
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(Reg(watched[i]), before[i]) << std::hex << watched[i];
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            ASSERT_EQ(word(x, y), 0x07FFFFFFu) << x << "," << y;
            if (x + y > 1) {
                ASSERT_EQ(Pixel(x, y), 0xFF000080u) << x << "," << y;
            }
        }
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Blending, Z3D_DISABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_DISABLE), 0);

    // CPU access.
    double back = 0, half = 0.5;
    z_->Z3D_WriteZPixel(ctx_, 33, 17, &half);
    EXPECT_EQ(word(33, 17), 0x077FFFFFu) << "8388607, the stencil byte kept";
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 33, 17, &back), 0);
    EXPECT_EQ(back, 8388607.0 / 16777215.0);
    EXPECT_EQ(z_->Z3D_ReadZPixel(ctx_, kWidth, 0, &back), Z3DERR_OutOfRegion);
    double two[2] = {0.25, 0.75};
    UBYTE mask[4] = {1, 0, 1, 0};
    z_->Z3D_WriteZSpan(ctx_, 4, 3, 4, two, mask);
    double run[4];
    ASSERT_EQ(z_->Z3D_ReadZSpan(ctx_, 4, 3, 4, run), 0);
    EXPECT_EQ(run[0], double(ULONG(0.25 * 16777215)) / 16777215.0);
    EXPECT_EQ(run[1], 1.0);
    EXPECT_EQ(run[2], double(ULONG(0.75 * 16777215)) / 16777215.0) << "the second value goes to x + 2";
    EXPECT_EQ(run[3], 1.0);
    EXPECT_EQ(z_->Z3D_ReadZSpan(ctx_, kWidth - 2, 0, 4, run), Z3DERR_OutOfRegion) << "a run stays on its row";
    ULONG s = 0;
    EXPECT_EQ(z_->Z3D_ReadStencilPixel(ctx_, 0, 0, &s), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(z_->Z3D_FreeStencilBuffer(ctx_), 0);
    EXPECT_EQ(ctx_->stencilBuffer, 1);

    // Drawing: less; the farther triangle drawn second loses.
    ASSERT_EQ(z_->Z3D_ClearZBuffer(ctx_, &one), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZWrite, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetZCompare(ctx_, 2), 0);
    Z3D_Color green{0, 1, 0, 1}, redc{1, 0, 0, 1};
    Z3D_Triangle near = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(16, 0, 0, 0, 0), ColouredVertex(0, 16, 0, 0, 0));
    for (auto &v : near.v) v.z = 0.25;
    Z3D_Triangle far = near;
    for (auto &v : far.v) v.z = 0.5;
    z_->Z3D_SetCurrentColor(ctx_, &green);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &near), 0);
    z_->Z3D_SetCurrentColor(ctx_, &redc);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &far), 0);
    EXPECT_EQ(Pixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(word(3, 3) & 0xFFFFFF, ULONG(0.25f * 16777215.0f));

    // Stencil: clear to 0, a triangle marks 1 (depth always), a fan over everything draws
    // only where the mark is.
    ULONG zero = 0;
    ASSERT_EQ(z_->Z3D_ClearStencilBuffer(ctx_, &zero), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetZCompare(ctx_, 8), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_StencilTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetStencilFunc(ctx_, 2, 1, 0xFF), 0); // always
    ASSERT_EQ(z_->Z3D_SetStencilOp(ctx_, 1, 1, 3), 0);        // keep, keep, replace
    ASSERT_EQ(z_->Z3D_SetStencilWriteMask(ctx_, 0xFF), 0);
    Z3D_Triangle mark = Tri(ColouredVertex(10, 2, 0, 0, 0), ColouredVertex(40, 2, 0, 0, 0), ColouredVertex(10, 28, 0, 0, 0));
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &mark), 0);
    ASSERT_EQ(z_->Z3D_SetStencilFunc(ctx_, 5, 1, 0xFF), 0); // equal
    ASSERT_EQ(z_->Z3D_SetStencilOp(ctx_, 1, 1, 1), 0);
    z_->Z3D_SetCurrentColor(ctx_, &green);
    Z3D_Vertex quad[4] = {ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(0, 32, 0, 0, 0), ColouredVertex(64, 32, 0, 0, 0),
                          ColouredVertex(64, 0, 0, 0, 0)};
    Z3D_TriangleList fan{4, quad, nullptr};
    ASSERT_EQ(z_->Z3D_DrawTriangleFan(ctx_, &fan), 0);
    RefVertex m[3];
    for (int i = 0; i < 3; i++) m[i] = {mark.v[i].x, mark.v[i].y, 0, 0, {0, 0, 0, 0}};
    std::vector<ULONG> want(kWidth * kHeight, 0xFF000000);
    Raster(kWidth, kHeight, m, [&](ULONG x, ULONG y, const double *) { want[y * kWidth + x] = 0xFF00FF00; });
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) ASSERT_EQ(Pixel(x, y), want[y * kWidth + x]) << x << "," << y;
    EXPECT_EQ(word(10, 2) >> 24, 1u);
    EXPECT_EQ(word(60, 30) >> 24, 0u);
    z_->Z3D_UnlockHardware(ctx_);
}

// Freeing the z-buffer takes the stencil flag and the chip's depth address and switches
// with it: no later lock or draw lets the chip reach the freed memory.
TEST_F(R200Library, AFreedDepthBufferIsNotReachedAgain) {
    Bring();
    ctx_ = Create();
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_StencilTest, Z3D_ENABLE), 0);
    ASSERT_EQ(Drv()->Z3DDrv_FreeZBuffer(ctx_), 0);
    EXPECT_EQ(Drv()->Z3DDrv_FreeZBuffer(ctx_), Z3DERR_NoZBuffer);
    EXPECT_EQ(ctx_->stencilBuffer, 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    Z3D_Triangle t = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(8, 0, 0, 0, 0), ColouredVertex(0, 8, 0, 0, 0));
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(Reg(RADEON_RB3D_DEPTHOFFSET), 0u);
    EXPECT_EQ(Reg(RADEON_RB3D_CNTL) & 0x180, 0u);
    EXPECT_EQ(Reg(RADEON_RB3D_ZSTENCILCNTL) & 0x40000000, 0u);
    double d = 0.5;
    EXPECT_EQ(Drv()->Z3DDrv_ReadZPixel(ctx_, 0, 0, &d), Z3DERR_OutOfRegion);
    z_->Z3D_UnlockHardware(ctx_);
}

// A region whose sides are not whole tiles: the tiled addresses of its last pixels lie
// past width x height x 4 bytes, so the buffer holds the tiles they reach and the block
// after it stays as it was.
TEST_F(R200Library, TheDepthBufferHoldsEveryTileItsPixelsReach) {
    Bring();
    ctx_ = Create(40, 20);
    tavro::LibraryInterface<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_TRUE(bool(gfx));
    // A small block first, so that the buffer does not start on a 4 KiB boundary.
    APTR before = gfx->AllocVideoMemory(ctx_, 32, Z3DGFX_MEM_TEXTURE);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0);
    APTR after = gfx->AllocVideoMemory(ctx_, 8192, Z3DGFX_MEM_TEXTURE);
    ASSERT_NE(after, nullptr);
    memset(after, 0xA5, 8192);
    std::vector<double> depth(40, 0.5);
    std::vector<UBYTE> all(40, 1);
    for (ULONG y = 0; y < 20; y++) z_->Z3D_WriteZSpan(ctx_, 0, y, 40, depth.data(), all.data());
    double back = 0;
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 39, 19, &back), 0);
    EXPECT_EQ(back, 8388607.0 / 16777215.0);
    const UBYTE *p = static_cast<const UBYTE *>(after);
    ULONG changed = 0;
    for (ULONG i = 0; i < 8192; i++) changed += p[i] != 0xA5;
    EXPECT_EQ(changed, 0u);
    gfx->FreeVideoMemory(ctx_, after, 8192, Z3DGFX_MEM_TEXTURE);
    gfx->FreeVideoMemory(ctx_, before, 32, Z3DGFX_MEM_TEXTURE);
}

// Options: global and per-program variables reach the chip's registers after a draw.
TEST_F(R200Library, OptionsReachTheChip) {
    Bring();
    const std::string me = IExec->FindTask(nullptr)->tc_Node.ln_Name;
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> vars; // "" program: the global variable
        ULONG reg, mask, want;
    } cases[] = {
        {"Dither on, globally", {{"", "Dither=on"}}, RADEON_RB3D_CNTL, 0x4, 0x4},
        {"the program's Dither off wins", {{"", "Dither=on"}, {me, "Dither=off"}}, RADEON_RB3D_CNTL, 0x4, 0},
        {"Rounding true", {{"", "Rounding=true"}}, RADEON_RB3D_CNTL, 0x8, 0x8},
        {"Dither with another text is ignored", {{"", "Dither=yes"}}, RADEON_RB3D_CNTL, 0x4, 0},
        {"RoundPrecision 3 is not valid", {{"", "RoundPrecision=3"}}, RADEON_SE_CNTL, 0xC0000000, 0},
        {"RoundPrecision 4", {{"", "RoundPrecision=4"}}, RADEON_SE_CNTL, 0xC0000000, 0x80000000},
        {"PixelCenter d3d clears the centre bit", {{"", "PixelCenter=d3d"}}, RADEON_SE_CNTL, 0x08000000, 0},
        {"PixelCenter other text sets it", {{"", "PixelCenter=gl"}}, RADEON_SE_CNTL, 0x08000000, 0x08000000},
        {"RoundMode roundeven", {{me, "RoundMode=roundeven"}}, RADEON_SE_CNTL, 0x30000000, 0x20000000},
        {"the R100 driver's word is not read", {{"", "Dither=on"}}, RADEON_RB3D_CNTL, 0x4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string word = std::string(c.what).find("R100") != std::string::npos ? "Radeon" : "RadeonR200";
        for (const auto &[program, assignment] : c.vars) {
            const size_t eq = assignment.find('=');
            Var("Zelt3D/" + word + "/" + (program.empty() ? "" : program + "/") + assignment.substr(0, eq),
                assignment.substr(eq + 1));
        }
        // The global options are read when the library loads the driver.
        z_.Close();
        ASSERT_TRUE(z_.Open());
        ctx_ = Create();
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        Z3D_Triangle t = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(4, 0, 0, 0, 0), ColouredVertex(0, 4, 0, 0, 0));
        ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(Reg(c.reg) & c.mask, c.want);
        z_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
        for (const std::string &v : vars_) ClearVar(v.c_str());
        vars_.clear();
    }
}

// The chip is shared: another client's state block (as the compositor's) and a second 3D
// context change registers between this context's draws, and each draw sends what the
// chip lacks, so every picture comes out as if it had the chip alone.
TEST_F(R200Library, ClientsTakingTurnsOnTheChipEachGetTheirOwnState) {
    Bring();
    ctx_ = Create();
    constexpr ULONG kOther = kWidth * kHeight * 4;
    other_ = Create(kWidth, kHeight, kOther);
    auto *cp = static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME));
    ASSERT_NE(cp, nullptr);
    RadeonCPBoard *board = cp->FindBoard(nullptr);
    ASSERT_NE(board, nullptr);
    Z3D_Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    Z3D_Triangle t = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(32, 0, 0, 0, 0), ColouredVertex(0, 32, 0, 0, 0));

    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    z_->Z3D_SetCurrentColor(ctx_, &red);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);

    // A compositing client: its own block, blending on with a plane mask that keeps only blue.
    RadeonStateBlock *s = cp->NewState(board);
    ASSERT_NE(s, nullptr);
    s[R200_RB3D_CNTL] |= 0x3;
    s[R200_RB3D_PLANEMASK] = 0x000000FF;
    s[R200_RB3D_BLENDCNTL] = 0x21210000;
    s[RSB_Dirty] = 0;
    cp->EmitState(board, s);
    EXPECT_EQ(Reg(RADEON_RB3D_PLANEMASK), 0x000000FFu);

    // The second 3D context, its own region and colour.
    ASSERT_EQ(z_->Z3D_LockHardware(other_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(other_, 0xFF000000), 0);
    z_->Z3D_SetCurrentColor(other_, &blue);
    ASSERT_EQ(z_->Z3D_DrawTriangle(other_, &t), 0);
    z_->Z3D_UnlockHardware(other_);
    EXPECT_EQ(Pixel(1, 1, kWidth, kOther), 0xFF0000FFu);

    // Back to the first: its red lands unmasked, in its own region.
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF00FF00), 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(40, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(1, 1, kWidth, kOther), 0xFF0000FFu);
    cp->FreeState(board, s);
    cp->Detach(board);
}

// Textures drawn through unit 0: a 4 x 4 ARGB texture replaced and modulated with the
// current colour, and a 565 texture whose 16-byte rows lie 32 bytes apart in video
// memory; each pixel against the texel the reference's interpolated (u, v) selects.
TEST_F(R200Library, TexturedScenesMatchTheReference) {
    Bring();
    ctx_ = Create();
    ULONG argb[16];
    for (ULONG i = 0; i < 16; i++) argb[i] = 0xFF000000u | (0x11 * i) << 16 | (0xF0 - 0x10 * i) << 8 | (0x40 + i);
    LONG error = 1;
    Z3D_Texture *tex = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(argb)), Z3DTEX_Format,
                                                Z3DTF_A8R8G8B8, Z3DTEX_Width, 4, Z3DTEX_Height, 4, TAG_DONE);
    ASSERT_NE(tex, nullptr) << error;
    UWORD rgb565[16];
    for (ULONG i = 0; i < 16; i++) rgb565[i] = UWORD((i * 2) << 11 | (63 - i * 3) << 5 | (i + 7));
    Z3D_Texture *tex565 = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(rgb565)), Z3DTEX_Format,
                                                   Z3DTF_R5G6B5, Z3DTEX_Width, 8, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_NE(tex565, nullptr) << error;
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    Z3D_Color tint{1.0f, 0.5f, 0.25f, 1.0f};
    z_->Z3D_SetCurrentColor(ctx_, &tint);

    auto vertex = [](float x, float y, float u, float v) {
        Z3D_Vertex p = ColouredVertex(x, y, 1, 1, 1);
        p.u = u, p.v = v;
        return p;
    };
    // Left: replace (mode 1) over 16 x 16 pixels; middle: the API's default mode 3, the
    // texel times the current colour; right: the 565 texture replaced over 16 x 4.
    ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, tex, 1, nullptr), 0);
    Z3D_Triangle a = Tri(vertex(0, 0, 0, 0), vertex(16, 0, 4, 0), vertex(0, 16, 0, 4));
    a.texture = tex;
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &a), 0);
    ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, tex, 3, nullptr), 0);
    Z3D_Triangle b = Tri(vertex(20, 0, 0, 0), vertex(36, 0, 4, 0), vertex(20, 16, 0, 4));
    b.texture = tex;
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &b), 0);
    ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, tex565, 1, nullptr), 0);
    Z3D_Vertex q[4] = {vertex(40, 0, 0, 0), vertex(40, 4, 0, 2), vertex(56, 4, 8, 2), vertex(56, 0, 8, 0)};
    Z3D_TriangleList fan{4, q, tex565};
    ASSERT_EQ(z_->Z3D_DrawTriangleFan(ctx_, &fan), 0);
    EXPECT_EQ(tex->resident, 1);
    // A 4 x 4 texture is small: its unit pointed at offset 0 before its own offset went.
    z_->Z3D_UnlockHardware(ctx_);

    std::vector<ULONG> want(kWidth * kHeight, 0xFF000000);
    auto mul = [](ULONG c, ULONG k) { return (c * k + 127) / 255; };
    auto paint = [&](const Z3D_Vertex *const v[3], const std::function<ULONG(ULONG, ULONG)> &texel, ULONG tw, ULONG th,
                     bool modulate) {
        RefVertex r[3];
        for (int i = 0; i < 3; i++) r[i] = {v[i]->x, v[i]->y, v[i]->u, v[i]->v, {0, 0, 0, 0}};
        Raster(kWidth, kHeight, r, [&](ULONG x, ULONG y, const double *l) {
            const double u = l[0] * r[0].u + l[1] * r[1].u + l[2] * r[2].u, vv = l[0] * r[0].v + l[1] * r[1].v + l[2] * r[2].v;
            const ULONG tx = std::min(ULONG(std::floor(u)), tw - 1), ty = std::min(ULONG(std::floor(vv)), th - 1);
            ULONG c = texel(tx, ty);
            if (modulate)
                c = (c & 0xFF000000) | mul(c >> 16 & 0xFF, 255) << 16 | mul(c >> 8 & 0xFF, 128) << 8 | mul(c & 0xFF, 64);
            want[y * kWidth + x] = c;
        });
    };
    auto at4 = [&](ULONG x, ULONG y) { return argb[y * 4 + x]; };
    auto at565 = [&](ULONG x, ULONG y) {
        const ULONG p = rgb565[y * 8 + x];
        const ULONG r5 = p >> 11, g6 = p >> 5 & 63, b5 = p & 31;
        return 0xFF000000u | (r5 << 3 | r5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 | (b5 << 3 | b5 >> 2);
    };
    const Z3D_Vertex *va[3] = {&a.v[0], &a.v[1], &a.v[2]}, *vb[3] = {&b.v[0], &b.v[1], &b.v[2]};
    paint(va, at4, 4, 4, false);
    paint(vb, at4, 4, 4, true);
    for (int i = 1; i < 3; i++) {
        const Z3D_Vertex *t[3] = {&q[0], &q[i], &q[i + 1]};
        paint(t, at565, 8, 2, false);
    }
    ULONG differ = 0;
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++)
            if (Pixel(x, y) != want[y * kWidth + x] && differ++ < 5)
                ADD_FAILURE() << x << "," << y << " got " << std::hex << Pixel(x, y) << " want " << want[y * kWidth + x];
    EXPECT_EQ(differ, 0u);
    // The 565 texture's rows: 16 bytes of texels, 32 bytes apart.
    const ULONG offset = Reg(RADEON_R200_PP_TXOFFSET_0) - chip_->Pci()->BarAddress(0);
    EXPECT_EQ(offset % 32, 0u);
    const UBYTE *row1 = chip_->VideoMemory() + offset + 32;
    EXPECT_EQ(ULONG(row1[0]) << 8 | row1[1], rgb565[8]);
    z_->Z3D_FreeTexture(ctx_, tex);
    z_->Z3D_FreeTexture(ctx_, tex565);
}

// The texture words: format and size codes, deepest mip level, the filter table with and
// without anisotropy, the environment colour and the converted formats' copies.
TEST_F(R200Library, TextureWordsFollowTheirTables) {
    Bring();
    std::vector<UBYTE> image(64 * 16 * 4, 0x5A);
    struct Case {
        const char *what, *aniso;
        ULONG width, height;
        bool mipmapped;
        ULONG min, mag, filter;
    } cases[] = {
        {"64 x 16 mipmapped: four levels below 0", nullptr, 64, 16, true, 3, 1, 0x40004},
        {"64 x 16 not mipmapped: no mip level", nullptr, 64, 16, false, 4, 2, 0x6 | 1},
        {"1 x 16 mipmapped: none", nullptr, 1, 16, true, 6, 2, 0xE | 1},
        {"trilinear, anisotropy on only: none, and no ratio left from the first filter", "on", 64, 16, true, 6, 2,
         0x4000E | 1},
        {"trilinear, anisotropy forced, ratio 8", "force", 64, 16, true, 6, 2, 0x60 | 0x16 | 0x40000 | 1},
        {"linear, anisotropy on, ratio 8", "on", 64, 16, true, 2, 1, 0x60 | 0x12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.aniso) {
            Var("Zelt3D/RadeonR200/Anisotropic", c.aniso);
            Var("Zelt3D/RadeonR200/MaxAnisotropic", "8");
        }
        ctx_ = Create();
        LONG error = 1;
        Z3D_Texture *t = c.mipmapped
                             ? z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())),
                                                        Z3DTEX_Format, Z3DTF_A8R8G8B8, Z3DTEX_Width, c.width, Z3DTEX_Height,
                                                        c.height, Z3DTEX_MipMapMask, 0, TAG_DONE)
                             : z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())),
                                                        Z3DTEX_Format, Z3DTF_A8R8G8B8, Z3DTEX_Width, c.width, Z3DTEX_Height,
                                                        c.height, TAG_DONE);
        ASSERT_NE(t, nullptr) << error;
        ASSERT_EQ(z_->Z3D_SetTextureFilter(ctx_, t, c.min, c.mag), 0);
        Z3D_Color env{1, 0.25f, 0, 1};
        ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, t, 2, &env), 0);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
        Z3D_Triangle tri = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(4, 0, 0, 0, 0), ColouredVertex(0, 4, 0, 0, 0));
        tri.texture = t;
        ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &tri), 0);
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(Reg(RADEON_R200_PP_TXFILTER_0), c.filter);
        const ULONG codes = (c.width == 64 ? 6u : 0u) << 8 | 4u << 12;
        EXPECT_EQ(Reg(RADEON_R200_PP_TXFILTER_0 + 4), 0x80000000u | 0x40 | 6 | codes);
        EXPECT_EQ(Reg(0x2EE0), 0xFFFF4000u) << "the environment colour, A R G B";
        EXPECT_EQ(Reg(RADEON_R200_PP_TXBLEND_0), 0x30002D44u) << "mode 2's preset";
        z_->Z3D_FreeTexture(ctx_, t);
        z_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
        for (const std::string &v : vars_) ClearVar(v.c_str());
        vars_.clear();
    }
    // A converted format keeps a copy: three bytes become b1 b2 0xFF b0.
    ctx_ = Create();
    const UBYTE rgb[4 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    LONG error = 1;
    Z3D_Texture *t24 = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(rgb)), Z3DTEX_Format,
                                                Z3DTF_R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_NE(t24, nullptr) << error;
    ASSERT_NE(t24->convertedImage, nullptr);
    const UBYTE *c24 = static_cast<const UBYTE *>(t24->convertedImage);
    const UBYTE want24[8] = {2, 3, 0xFF, 1, 5, 6, 0xFF, 4};
    EXPECT_EQ(memcmp(c24, want24, 8), 0);
    EXPECT_EQ(memcmp(c24 + 32, (const UBYTE[]){8, 9, 0xFF, 7}, 4), 0) << "the second row 32 bytes on";
    z_->Z3D_FreeTexture(ctx_, t24);
}

// Every texel format: one the driver answers as supported is drawn with its texels'
// channels (a 4 x 4 texture replaced over 16 x 16 pixels, against the texels decoded here
// from the formats' layouts), one it answers as not supported is refused and nothing of
// it is kept.
TEST_F(R200Library, EveryFormatItReportsIsDrawnAndTheOthersAreRefused) {
    Bring();
    ctx_ = Create();
    auto expand = [](ULONG v, ULONG bits) { return bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4); };
    // Texel i of the image (bytes as the format lays them out) and its ARGB colour.
    struct Format {
        ULONG format, bytes;
        std::function<ULONG(ULONG)> word; // the big-endian texel word of texel i
        std::function<ULONG(ULONG)> argb; // its colour
    };
    auto w16 = [](ULONG i) { return (0x9E37u * (i + 3)) & 0xFFFF; };
    auto w32 = [](ULONG i) { return 0x9E3779B9u * (i + 1); };
    const Format kFormats[] = {
        {Z3DTF_A1R5G5B5, 2, w16,
         [&](ULONG i) {
             const ULONG v = w16(i);
             return (v & 0x8000 ? 0xFF000000u : 0) | expand(v >> 10 & 31, 5) << 16 | expand(v >> 5 & 31, 5) << 8 |
                    expand(v & 31, 5);
         }},
        {Z3DTF_R5G6B5, 2, w16,
         [&](ULONG i) {
             const ULONG v = w16(i);
             return 0xFF000000u | expand(v >> 11, 5) << 16 | expand(v >> 5 & 63, 6) << 8 | expand(v & 31, 5);
         }},
        {Z3DTF_R8G8B8, 3, [&](ULONG i) { return w32(i) & 0xFFFFFF; }, [&](ULONG i) { return 0xFF000000u | w32(i); }},
        {Z3DTF_A4R4G4B4, 2, w16,
         [&](ULONG i) {
             const ULONG v = w16(i);
             return (v >> 12) * 17 << 24 | (v >> 8 & 15) * 17 << 16 | (v >> 4 & 15) * 17 << 8 | (v & 15) * 17;
         }},
        {Z3DTF_A8R8G8B8, 4, w32, w32},
        {Z3DTF_I8, 1, [](ULONG i) { return (37 * i + 11) & 0xFF; },
         [](ULONG i) { return ((37 * i + 11) & 0xFF) * 0x01010101u; }},
        {Z3DTF_R8G8B8A8, 4, w32, [&](ULONG i) { return w32(i) >> 8 | w32(i) << 24; }},
    };
    UBYTE image[16 * 4];
    ULONG palette[256];
    for (ULONG i = 0; i < 256; i++) palette[i] = 0xFF000000u | i * 0x010203u;
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    for (ULONG format = 1; format <= 14; format++) {
        SCOPED_TRACE(format);
        const Format *f = nullptr;
        for (const Format &k : kFormats)
            if (k.format == format) f = &k;
        for (ULONG i = 0; i < sizeof image; i++) image[i] = UBYTE(i * 7 + 1);
        if (!f) {
            ExpectTextureRefused(z_.get(), ctx_, format, image, palette);
            continue;
        }
        for (ULONG i = 0; i < 16; i++)
            for (ULONG b = 0; b < f->bytes; b++) image[i * f->bytes + b] = UBYTE(f->word(i) >> (8 * (f->bytes - 1 - b)));
        EXPECT_EQ(z_->Z3D_GetTextureFormatInfo(ctx_, format, 0), 0x50001u);
        LONG error = 1;
        Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image)), Z3DTEX_Format,
                                                  format, Z3DTEX_Width, 4, Z3DTEX_Height, 4, Z3DTEX_Palette,
                                                  ULONG(uintptr_t(palette)), TAG_DONE);
        ASSERT_NE(t, nullptr) << error;
        ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, t, 1, nullptr), 0);
        ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0x00000000), 0);
        auto vertex = [](float x, float y, float u, float v) {
            Z3D_Vertex p = ColouredVertex(x, y, 1, 1, 1);
            p.u = u, p.v = v;
            return p;
        };
        Z3D_Vertex q[4] = {vertex(0, 0, 0, 0), vertex(0, 16, 0, 4), vertex(16, 16, 4, 4), vertex(16, 0, 4, 0)};
        Z3D_TriangleList fan{4, q, t};
        ASSERT_EQ(z_->Z3D_DrawTriangleFan(ctx_, &fan), 0);
        ULONG wrong = 0;
        for (ULONG y = 0; y < 16; y++)
            for (ULONG x = 0; x < 16; x++) {
                const ULONG want = f->argb(y / 4 * 4 + x / 4);
                if (Pixel(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << x << "," << y << " got " << std::hex << Pixel(x, y) << " want " << want;
            }
        EXPECT_EQ(wrong, 0u);
        z_->Z3D_FreeTexture(ctx_, t);
    }
    z_->Z3D_UnlockHardware(ctx_);
}

// The chroma test: the texture's colour and mode reach unit 0 while the test is on, and
// switching it off reaches the chip at the next draw (the field reads 1); the option
// ForceChromaTest chroma-tests immediate drawing without the state bit.
TEST_F(R200Library, ChromaTestFollowsTheStateAndTheOption) {
    Bring();
    std::vector<ULONG> image(16, 0xFF102030);
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        if (forced) Var("Zelt3D/RadeonR200/ForceChromaTest", "on");
        z_.Close();
        ASSERT_TRUE(z_.Open());
        ctx_ = Create();
        LONG error = 1;
        Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())),
                                                  Z3DTEX_Format, Z3DTF_A8R8G8B8, Z3DTEX_Width, 4, Z3DTEX_Height, 4,
                                                  TAG_DONE);
        ASSERT_NE(t, nullptr) << error;
        ASSERT_EQ(z_->Z3D_SetChromaTest(ctx_, t, 0x00102030, 0x00FFFFFF, 2), 0);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
        Z3D_Triangle tri = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(4, 0, 0, 0, 0), ColouredVertex(0, 4, 0, 0, 0));
        tri.texture = t;
        for (bool on : {true, false}) {
            SCOPED_TRACE(on);
            ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ChromaTest, on ? Z3D_ENABLE : Z3D_DISABLE), 0);
            ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &tri), 0);
            const bool tested = on || forced;
            EXPECT_EQ(Reg(RADEON_R200_PP_TXFILTER_0 + 4) & 0x20000000, tested ? 0x20000000u : 0u);
            EXPECT_EQ(Reg(0x1C14) >> 16 & 3, tested ? 2u : 1u);
            if (tested) {
                EXPECT_EQ(Reg(0x2CD0), 0x00102030u);
            }
        }
        z_->Z3D_UnlockHardware(ctx_);
        z_->Z3D_FreeTexture(ctx_, t);
        z_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
    }
}

// Residency: without automatic management a texture that is not resident is refused; when
// video memory runs out the texture used longest ago is evicted first, and with nothing
// left to evict the draw answers -8.
TEST_F(R200Library, TexturesLeaveVideoMemoryLeastRecentlyUsedFirst) {
    Bring();
    ctx_ = Create();
    std::vector<ULONG> image(64 * 64, 0xFF336699);
    auto alloc = [&] {
        LONG error = 1;
        Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())),
                                                  Z3DTEX_Format, Z3DTF_A8R8G8B8, Z3DTEX_Width, 64, Z3DTEX_Height, 64,
                                                  TAG_DONE);
        EXPECT_NE(t, nullptr) << error;
        return t;
    };
    Z3D_Texture *first = alloc(), *second = alloc(), *third = alloc();
    ASSERT_TRUE(first && second && third);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    Z3D_Triangle tri = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(4, 0, 0, 0, 0), ColouredVertex(0, 4, 0, 0, 0));
    auto draw = [&](Z3D_Texture *t) {
        tri.texture = t;
        return z_->Z3D_DrawTriangle(ctx_, &tri);
    };
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_DISABLE), 0);
    EXPECT_EQ(draw(first), Z3DERR_NotResident);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    ASSERT_EQ(draw(first), 0);
    ASSERT_EQ(draw(second), 0);
    ASSERT_EQ(draw(first), 0); // first is the most recent now
    // Take what video memory is left, then one texture's worth back.
    tavro::LibraryInterface<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_TRUE(bool(gfx));
    std::vector<std::pair<APTR, ULONG>> taken;
    auto takeAll = [&] {
        for (ULONG size = 1u << 24; size >= 32; size /= 2)
            while (APTR p = gfx->AllocVideoMemory(ctx_, size, Z3DGFX_MEM_TEXTURE)) taken.push_back({p, size});
    };
    takeAll();
    ASSERT_EQ(draw(third), 0);
    EXPECT_EQ(second->resident, 0) << "the one used longest ago went";
    EXPECT_EQ(first->resident, 1);
    EXPECT_EQ(third->resident, 1);
    // The resident textures' memory taken too: with nothing left to evict the draw fails.
    z_->Z3D_FlushTextures(ctx_);
    EXPECT_EQ(first->resident, 0);
    EXPECT_EQ(third->resident, 0);
    takeAll();
    EXPECT_EQ(draw(second), Z3DERR_NoVideoMemory);
    z_->Z3D_UnlockHardware(ctx_);
    for (const auto &[p, size] : taken) gfx->FreeVideoMemory(ctx_, p, size, Z3DGFX_MEM_TEXTURE);
    for (Z3D_Texture *t : {first, second, third}) z_->Z3D_FreeTexture(ctx_, t);
}

// The texture-blend compiler, read from the driver's compiled stages and state block:
// the defaults, the worked three-stage example with its copy of unit 0, and the rules of
// the tag list.
TEST_F(R200Library, TheBlendCompilerBuildsTheChipStages) {
    Bring();
    ctx_ = Create();
    r200::R200Context *d = r200::Drv(ctx_);
    using Stage = std::array<ULONG, 4>;
    auto stages = [&] {
        std::vector<Stage> out;
        for (ULONG i = 0; i < d->stageCount; i++)
            out.push_back({d->compiledStages[i][0], d->compiledStages[i][1], d->compiledStages[i][2], d->compiledStages[i][3]});
        return out;
    };
    // Vertex colour times one; unit 0's alpha, the constant one with texturing off.
    EXPECT_EQ(stages(), (std::vector<Stage>{{0x00100004, 0x00011000, 0x00110000, 0x00011000}}));

    // Units 0 and 1 bound; stage 1 reads unit 0, so its texel is kept in register 1.
    std::vector<ULONG> image(16, 0xFFFFFFFF);
    LONG error = 1;
    Z3D_Texture *t0 = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())), Z3DTEX_Format,
                                               Z3DTF_A8R8G8B8, Z3DTEX_Width, 4, Z3DTEX_Height, 4, TAG_DONE);
    Z3D_Texture *t1 = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())), Z3DTEX_Format,
                                               Z3DTF_A8R8G8B8, Z3DTEX_Width, 4, Z3DTEX_Height, 4, TAG_DONE);
    ASSERT_TRUE(t0 && t1);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, t0), 0);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 1, t1), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    constexpr ULONG S = 0x80204001, CA0 = 0x80204002, CA1 = 0x80204003, AA0 = 0x80204005, AA1 = 0x80204006,
                    COP = 0x80204008, AOP = 0x80204009, CSC = 0x8020400B;
    ASSERT_EQ(z_->Z3D_SetTextureBlendTags(ctx_, S, 0, COP, 4, CA0, 3, CA1, 6, AOP, 4, AA0, 4, AA1, 7, S, 1, COP, 4,
                                          CA0, 0, CA1, 9, AOP, 4, AA0, 1, AA1, 10, TAG_DONE),
              0);
    EXPECT_EQ(d->blendCompiled, 0) << "described, not compiled yet";
    ASSERT_EQ(Drv()->Z3DDrv_SetTextureBlend(ctx_, nullptr), 0);
    EXPECT_EQ(stages(), (std::vector<Stage>{{0x0010000A, 0x00021000, 0x0010000A, 0x00021000},
                                            {0x00000184, 0x00011000, 0x00000184, 0x00011000},
                                            {0x0000018A, 0x00011001, 0x0000018A, 0x00011001}}));
    EXPECT_EQ(d->stateBlock[R200_PP_CNTL] & 0x7F3F0, 0x7010u) << "three stages, unit 0 enabled";
    EXPECT_EQ(d->stateBlock[RSB_BlendStages], 3u);
    EXPECT_EQ(d->stateBlock[R200_BLEND_STAGE_0 + 8], 0x0000018Au);

    // The tag rules, each on a fresh description of one stage.
    struct Case {
        const char *what;
        std::vector<ULONG> tags; // pairs
        LONG result;
        std::vector<Stage> want; // empty: the stages stay as they were
    } cases[] = {
        {"a describing tag before any stage", {COP, 1}, Z3DERR_BadArgs, {}},
        {"stage 6", {S, 6, COP, 1}, Z3DERR_BadArgs, {}},
        {"argument code 30", {S, 0, CA0, 30}, Z3DERR_BadArgs, {}},
        {"scale 3", {S, 0, CSC, 3}, Z3DERR_BadArgs, {}},
        {"an operation past 11", {S, 0, COP, 12}, Z3DERR_BadArgs, {}},
        {"scale 2 doubles", {S, 0, COP, 1, CA0, 3, AOP, 1, AA0, 4, CSC, 2},
         0, {{0x00100004, 0x00011100, 0x00100004, 0x00011000}}},
        {"scale 4 quadruples", {S, 0, COP, 1, CA0, 3, AOP, 1, AA0, 4, CSC, 4},
         0, {{0x00100004, 0x00011200, 0x00100004, 0x00011000}}},
        {"a complemented argument", {S, 0, COP, 4, CA0, 3 | 0x80000000, CA1, 60, AOP, 3, AA0, 0, AA1, 0, 0x80204007, 61},
         0, {{0x00010104, 0x00011000, 0x00002000, 0x00011000}}},
        {"stage 0 without an alpha operation: the pass-through", {S, 0, COP, 1, AOP, 0},
         0, {{0x00001000, 0x00011000, 0x00001000, 0x00011000}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Stages 0 and 1 without operations, scales 1: the pass-through.
        ASSERT_EQ(z_->Z3D_SetTextureBlendTags(ctx_, S, 0, COP, 0, AOP, 0, CSC, 1, 0x8020400C, 1, S, 1, COP, 0, AOP, 0,
                                              TAG_DONE),
                  0);
        ASSERT_EQ(Drv()->Z3DDrv_SetTextureBlend(ctx_, nullptr), 0);
        const std::vector<Stage> before = stages();
        std::vector<TagItem> list;
        for (size_t i = 0; i + 1 < c.tags.size(); i += 2) list.push_back({c.tags[i], c.tags[i + 1]});
        list.push_back({TAG_DONE, 0});
        EXPECT_EQ(z_->Z3D_SetTextureBlend(ctx_, list.data()), c.result);
        if (c.result == 0) {
            ASSERT_EQ(Drv()->Z3DDrv_SetTextureBlend(ctx_, nullptr), 0);
        }
        EXPECT_EQ(stages(), c.want.empty() ? before : c.want);
    }

    // Six stages of "argument 0": six chip stages and their enables; with texturing and
    // the blend state off a texture argument is the constant one.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_DISABLE), 0);
    std::vector<TagItem> six;
    for (ULONG st = 0; st < 6; st++)
        for (TagItem t : {TagItem{S, st}, TagItem{COP, 1}, TagItem{CA0, st == 5 ? 6u : 0u}, TagItem{AOP, 1},
                          TagItem{AA0, 1}})
            six.push_back(t);
    six.push_back({TAG_DONE, 0});
    ASSERT_EQ(z_->Z3D_SetTextureBlend(ctx_, six.data()), 0);
    ASSERT_EQ(Drv()->Z3DDrv_SetTextureBlend(ctx_, nullptr), 0);
    ASSERT_EQ(d->stageCount, 6u);
    EXPECT_EQ(d->stateBlock[R200_PP_CNTL] & 0x7F000, 0x3F000u);
    EXPECT_EQ(d->compiledStages[5][0], 0x00110000u) << "unit 5 with texturing off: one";
    EXPECT_EQ(d->compiledStages[5][1], 0x00011005u) << "stage 5 reads its own constant colour register";
    // An alpha dot product fails the compile and leaves the block as it was.
    const ULONG pp = d->stateBlock[R200_PP_CNTL];
    ASSERT_EQ(z_->Z3D_SetTextureBlendTags(ctx_, S, 1, AOP, 10, TAG_DONE), 0);
    EXPECT_EQ(Drv()->Z3DDrv_SetTextureBlend(ctx_, nullptr), Z3DERR_BadArgs);
    EXPECT_EQ(d->blendCompiled, 0);
    EXPECT_EQ(d->stateBlock[R200_PP_CNTL], pp);
    EXPECT_EQ(d->stageCount, 6u);
    z_->Z3D_FreeTexture(ctx_, t0);
    z_->Z3D_FreeTexture(ctx_, t1);
}

// Array drawing: separate arrays of positions and float colours, drawn consecutively and
// through 16-bit indices, and one interleaved array with packed colours; pixel for pixel
// against the reference.
TEST_F(R200Library, ArrayScenesMatchTheReference) {
    Bring();
    ctx_ = Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    const float pos[6][3] = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {24, 2, 0}, {40, 2, 0}, {24, 30, 0}};
    const float col[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, const_cast<float *>(&pos[0][0]), 12, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, const_cast<float *>(&col[0][0]), 16, 0x40000000, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
    const UWORD idx[3] = {5, 3, 4};
    ASSERT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_Triangles, Z3DINDEX_16, 3, const_cast<UWORD *>(idx)), 0);
    // Interleaved: x, y, z and a packed 0xRRGGBBAA colour; a fan over the right edge.
    struct Rec {
        float x, y, z;
        ULONG rgba;
    } rec[4] = {{44, 4, 0, 0xFF0000FF}, {44, 28, 0, 0x00FF00FF}, {62, 28, 0, 0x0000FFFF}, {62, 4, 0, 0xFFFFFFFF}};
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, rec, sizeof(Rec), 0x4, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleFan, 0, 4), 0);
    z_->Z3D_UnlockHardware(ctx_);

    std::vector<ULONG> want(kWidth * kHeight, 0xFF000000);
    auto paint = [&](const RefVertex (&r)[3]) {
        Raster(kWidth, kHeight, r, [&](ULONG x, ULONG y, const double *l) {
            ULONG c[4];
            for (int k = 0; k < 4; k++) c[k] = ULONG(std::lround(l[0] * r[0].c[k] + l[1] * r[1].c[k] + l[2] * r[2].c[k]));
            want[y * kWidth + x] = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
        });
    };
    auto sep = [&](int i) {
        return RefVertex{pos[i][0], pos[i][1], 0, 0,
                         {double(Byte(col[i][0])), double(Byte(col[i][1])), double(Byte(col[i][2])), 255}};
    };
    auto inter = [&](int i) {
        const ULONG c = rec[i].rgba;
        return RefVertex{rec[i].x, rec[i].y, 0, 0, {double(c >> 24), double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), 255}};
    };
    paint({sep(0), sep(1), sep(2)});
    paint({sep(5), sep(3), sep(4)});
    paint({inter(0), inter(1), inter(2)});
    paint({inter(0), inter(2), inter(3)});
    ULONG differ = 0;
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            const ULONG got = Pixel(x, y), exp = want[y * kWidth + x];
            bool close = true;
            for (int sh : {24, 16, 8, 0}) close &= std::abs(LONG((got >> sh) & 0xFF) - LONG((exp >> sh) & 0xFF)) <= 1;
            if (!close && differ++ < 5) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << exp;
        }
    EXPECT_EQ(differ, 0u);
}

// Array drawing with compiled blend stages: textures on units 0 and 1 multiplied by a
// stage the compiler builds, drawn from separate arrays with two coordinate sets.
TEST_F(R200Library, BlendStagesMultiplyTwoUnits) {
    Bring();
    ctx_ = Create();
    const ULONG c0 = 0xFF8040C0, c1 = 0xFF80FF40;
    std::vector<ULONG> img0(4, c0), img1(4, c1);
    LONG error = 1;
    Z3D_Texture *t0 = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(img0.data())), Z3DTEX_Format,
                                               Z3DTF_A8R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    Z3D_Texture *t1 = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(img1.data())), Z3DTEX_Format,
                                               Z3DTF_A8R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_TRUE(t0 && t1);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, t0), 0);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 1, t1), 0);
    constexpr ULONG S = 0x80204001, CA0 = 0x80204002, CA1 = 0x80204003, AA0 = 0x80204005, COP = 0x80204008,
                    AOP = 0x80204009;
    ASSERT_EQ(z_->Z3D_SetTextureBlendTags(ctx_, S, 0, COP, 4, CA0, 6, CA1, 12, AOP, 1, AA0, 7, S, 1, COP, 0, AOP, 0,
                                          TAG_DONE),
              0);
    const float pos[3][3] = {{0, 0, 0}, {30, 0, 0}, {0, 30, 0}};
    const float uvw[3][3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, const_cast<float *>(&pos[0][0]), 12, 0, 0), 0);
    for (ULONG u = 0; u < 2; u++)
        ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, const_cast<float *>(&uvw[0][0]), 12, u, 4, 8, 1), 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_MultiStageBlend, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Reg(RADEON_R200_PP_CNTL) & 0x3F0, 0x30u) << "units 0 and 1 on";
    auto mul = [](ULONG a, ULONG b) { return ULONG(std::lround(double(a) * double(b) / 255.0)); };
    ULONG want = 0xFF000000;
    for (int sh : {16, 8, 0}) want |= mul(c0 >> sh & 0xFF, c1 >> sh & 0xFF) << sh;
    RefVertex r[3];
    for (int i = 0; i < 3; i++) r[i] = {pos[i][0], pos[i][1], 0, 0, {0, 0, 0, 0}};
    std::vector<ULONG> expect(kWidth * kHeight, 0xFF000000);
    Raster(kWidth, kHeight, r, [&](ULONG x, ULONG y, const double *) { expect[y * kWidth + x] = want; });
    ULONG differ = 0;
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++)
            if (Pixel(x, y) != expect[y * kWidth + x] && differ++ < 5)
                ADD_FAILURE() << x << "," << y << " got " << std::hex << Pixel(x, y) << " want " << expect[y * kWidth + x];
    EXPECT_EQ(differ, 0u);
    z_->Z3D_FreeTexture(ctx_, t0);
    z_->Z3D_FreeTexture(ctx_, t1);
}

// Packets of array drawing: lists split on whole primitives, strips and fans split so that
// every triangle of the whole is drawn once, loops closed, wide points as lines, and the
// refusals.
TEST_F(R200Library, ArrayPacketsCarryWholePrimitives) {
    Bring();
    ctx_ = Create();
    std::vector<float> pos(3 * 5300);
    for (ULONG i = 0; i < 5300; i++) pos[3 * i] = float(i % 61), pos[3 * i + 1] = float(i / 61), pos[3 * i + 2] = float(i);
    EXPECT_EQ(Drv()->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), Z3DERR_OutOfRegion);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    EXPECT_EQ(Drv()->Z3DDrv_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), Z3DERR_BadArgs) << "no vertex array";
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, pos.data(), 12, 0, 0), 0);
    TakeDraws();
    // The vertex index of each vertex a packet carries: its z.
    auto indices = [&](const QueuePacket &p) {
        std::vector<ULONG> out;
        for (ULONG i = 0; i < p.vertexCount; i++) out.push_back(ULONG(p.VertexFloat(i, 2)));
        return out;
    };
    struct Split {
        const char *what;
        ULONG primitive, count;
        std::vector<ULONG> sizes;
    } splits[] = {{"2604 triangle vertices", Z3DPRIM_Triangles, 2604, {2598, 6}},
                  {"2602 line vertices", Z3DPRIM_Lines, 2602, {2600, 2}},
                  {"2601 points", Z3DPRIM_Points, 2601, {2600, 1}}};
    for (const Split &c : splits) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, c.primitive, 0, c.count), 0);
        std::vector<QueuePacket> d = TakeDraws();
        ASSERT_EQ(d.size(), c.sizes.size());
        ULONG next = 0;
        for (size_t i = 0; i < d.size(); i++) {
            EXPECT_EQ(d[i].vertexCount, c.sizes[i]);
            EXPECT_EQ(d[i].vertexWords, 3u);
            EXPECT_EQ(indices(d[i]).front(), next);
            next += c.sizes[i];
        }
    }
    // Strips and fans of 5300: the triangles of all packets are those of the whole, each once.
    using Tri3 = std::array<ULONG, 3>;
    for (ULONG prim : {ULONG(Z3DPRIM_TriangleStrip), ULONG(Z3DPRIM_TriangleFan)}) {
        SCOPED_TRACE(prim);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, prim, 0, 5300), 0);
        std::vector<QueuePacket> d = TakeDraws();
        ASSERT_GE(d.size(), 3u);
        std::multiset<Tri3> got, want;
        for (const QueuePacket &p : d) {
            EXPECT_LE(p.vertexCount * 3, 7800u);
            const std::vector<ULONG> v = indices(p);
            for (size_t i = 0; i + 2 < v.size(); i++) {
                Tri3 t = prim == Z3DPRIM_TriangleFan ? Tri3{v[0], v[i + 1], v[i + 2]} : Tri3{v[i], v[i + 1], v[i + 2]};
                // A strip's odd triangles are wound the other way: the packet keeps the parity.
                if (prim == Z3DPRIM_TriangleStrip && i % 2 == 1) std::swap(t[0], t[1]);
                got.insert(t);
            }
        }
        for (ULONG i = 0; i + 2 < 5300; i++) {
            Tri3 t = prim == Z3DPRIM_TriangleFan ? Tri3{0, i + 1, i + 2} : Tri3{i, i + 1, i + 2};
            if (prim == Z3DPRIM_TriangleStrip && i % 2 == 1) std::swap(t[0], t[1]);
            want.insert(t);
        }
        EXPECT_TRUE(got == want) << got.size() << " triangles, " << want.size() << " wanted";
    }
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_LineLoop, 7, 2), 0);
    std::vector<QueuePacket> d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].control, 0x00030073u);
    EXPECT_EQ(indices(d[0]), (std::vector<ULONG>{7, 8, 7}));
    EXPECT_EQ(Drv()->Z3DDrv_DrawArray(ctx_, 7, 0, 3), Z3DERR_OldDriver);
    EXPECT_EQ(Drv()->Z3DDrv_DrawElements(ctx_, Z3DPRIM_Points, 3, 1, pos.data()), Z3DERR_BadArgs) << "index type 3";
    const ULONG idx32[2] = {4, 9};
    ASSERT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_Lines, Z3DINDEX_32, 2, const_cast<ULONG *>(idx32)), 0);
    EXPECT_EQ(indices(TakeDraws()[0]), (std::vector<ULONG>{4, 9}));
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), Z3DERR_BadArgs) << "no coordinates for unit 0";
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_DISABLE), 0);

    // Interleaved records: fog, packed colour, one coordinate set (format 0x25); with
    // per-vertex colour and texturing on, fog off: x y z, the colour rotated, s t q.
    struct Rec {
        float x, y, z, fog;
        ULONG rgba;
        float u, v, w;
    } rec[2] = {{1, 2, 3, 0.5f, 0x11223344, 0.25f, 0.5f, 2.0f}, {5, 6, 7, 0.5f, 0x55667788, 0.75f, 1.0f, 1.0f}};
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, rec, sizeof(Rec), 0x25, 1), 0);
    EXPECT_EQ(Drv()->Z3DDrv_SetInterleavedArray(ctx_, rec, sizeof(Rec), 0x6, 0), Z3DERR_BadArgs);
    EXPECT_EQ(Drv()->Z3DDrv_SetInterleavedArray(ctx_, rec, sizeof(Rec), 0x18, 0), Z3DERR_BadArgs);
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, rec, sizeof(Rec), 0x25, 1), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 2), 0);
    d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertexWords, 7u);
    // 0x11223344 (red 0x11, alpha 0x44) in the chip's A B G R order, as a float colour goes.
    const ULONG want0[7] = {FloatBits(1), FloatBits(2), FloatBits(3), 0x44332211, FloatBits(0.5f), FloatBits(1.0f),
                            FloatBits(2.0f)};
    for (ULONG k = 0; k < 7; k++) EXPECT_EQ(d[0].VertexWord(0, k), want0[k]) << k;
    // Wide points: each a line of the point size; the three borrowed registers come back.
    const ULONG before[3] = {Reg(0x1DB8), Reg(RADEON_R200_RE_CNTL), Reg(RADEON_R200_PP_CNTL)};
    float size = 5.0f;
    ASSERT_EQ(z_->Z3D_SetParameter(ctx_, 3, &size), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 2), 0);
    d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].control, 0x00040072u);
    EXPECT_EQ(Reg(0x1DB8), 80u) << "five pixels in sixteenths, while the lines go";
    EXPECT_EQ(d[0].VertexFloat(0, 1), 2 + 2.5f);
    EXPECT_EQ(d[0].VertexFloat(1, 1), 2 - 2.5f);
    EXPECT_EQ(d[0].VertexFloat(0, 0), 1.0f);
    EXPECT_EQ(d[0].VertexFloat(0, 4), 0.25f) << "s not multiplied by w";
    size = 1.0f;
    ASSERT_EQ(z_->Z3D_SetParameter(ctx_, 3, &size), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(TakeDraws()[0].control, 0x00010071u);
    EXPECT_EQ(Reg(0x1DB8), before[0]);
    EXPECT_EQ(Reg(RADEON_R200_RE_CNTL), before[1]);
    EXPECT_EQ(Reg(RADEON_R200_PP_CNTL) & ~0x10u, before[2] & ~0x10u);
    // A record of x, y, z alone under per-vertex colour and texturing: the vertex still has
    // the words its format declares, white and the first texel, nothing read past the record.
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, rec, sizeof(Rec), 0x0, 1), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 1, 1), 0);
    d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertexWords, 7u);
    const ULONG bare[7] = {FloatBits(5), FloatBits(6), FloatBits(7), 0xFFFFFFFF, 0, 0, FloatBits(1.0f)};
    for (ULONG k = 0; k < 7; k++) EXPECT_EQ(d[0].VertexWord(0, k), bare[k]) << k;
    // A coordinate array for unit 6 is refused and still leaves interleaved mode.
    EXPECT_EQ(Drv()->Z3DDrv_SetTexCoordArray(ctx_, 6), Z3DERR_BadArgs);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_DISABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_DISABLE), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 5, 1), 0);
    EXPECT_EQ(indices(TakeDraws()[0]), (std::vector<ULONG>{5})) << "the separate arrays again";
    z_->Z3D_UnlockHardware(ctx_);
}

// The separate-array emitters, one point each: positions as floats and as doubles, the
// colour converters of every layout for float and byte components, the fog coordinate as
// a float and as a double, and the secondary colour as the three words its format declares.
TEST_F(R200Library, SeparateArrayEmittersWriteTheDeclaredWords) {
    Bring();
    ctx_ = Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    const double dpos[3] = {1.5, -2.25, 0.125};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, const_cast<double *>(dpos), 24, 2, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    std::vector<QueuePacket> d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].VertexFloat(0, 0), 1.5f);
    EXPECT_EQ(d[0].VertexFloat(0, 1), -2.25f);
    EXPECT_EQ(d[0].VertexFloat(0, 2), 0.125f);
    const float pos[3] = {3, 4, 5};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, const_cast<float *>(pos), 12, 0, 0), 0);

    // 0.0 0.25 0.5 0.75 give the bytes 0, 64, 128, 191; bytes 0x11 0x22 0x33 0x44.
    const float fc[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    const UBYTE bc[4] = {0x11, 0x22, 0x33, 0x44};
    struct Colour {
        ULONG kind, layout, want;
    } colours[] = {
        {0x40000000, 1, 0xFF804000}, {0x40000000, 2, 0xFF004080}, {0x40000000, 4, 0xBF804000},
        {0x40000000, 8, 0x00BF8040}, {0x40000000, 16, 0xBF004080},
        {0, 1, 0xFF332211},          {0, 2, 0xFF112233},          {0, 4, 0x44332211},
        {0, 8, 0x11443322},          {0, 16, 0x44112233},
    };
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    for (const Colour &c : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << c.layout);
        APTR array = c.kind ? static_cast<APTR>(const_cast<float *>(fc)) : static_cast<APTR>(const_cast<UBYTE *>(bc));
        ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, array, 16, c.kind, c.layout, 0), 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
        d = TakeDraws();
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(d[0].vertexWords, 4u);
        EXPECT_EQ(d[0].VertexWord(0, 3), c.want);
    }
    // A layout with no converter refuses the draw.
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, const_cast<float *>(fc), 16, 0x40000000, 3, 0), 0);
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), Z3DERR_BadArgs);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_DISABLE), 0);

    // Fog: one word after z; secondary colour: three words, each byte / 255.
    const float ffog = 0.375f;
    const double dfog = 0.625;
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Fog, Z3D_ENABLE), 0);
    for (int kind = 0; kind < 2; kind++) {
        ASSERT_EQ(z_->Z3D_SetFogCoordArray(ctx_, kind ? static_cast<APTR>(const_cast<double *>(&dfog))
                                                      : static_cast<APTR>(const_cast<float *>(&ffog)),
                                           kind ? 8 : 4, kind, 0),
                  0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
        d = TakeDraws();
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(d[0].vertexWords, 4u);
        EXPECT_EQ(d[0].VertexFloat(0, 3), kind ? 0.625f : 0.375f);
    }
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Fog, Z3D_DISABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Specular, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetSecondaryColorArray(ctx_, const_cast<UBYTE *>(bc), 4, 0, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    d = TakeDraws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertexWords, 6u);
    EXPECT_EQ(Reg(RADEON_SE_VTX_FMT_0), 0x4001u);
    for (ULONG k = 0; k < 3; k++) EXPECT_EQ(d[0].VertexFloat(0, 3 + k), float(bc[k]) / 255.0f) << k;
    z_->Z3D_UnlockHardware(ctx_);
}

// The board's lock is one lock for all its clients: while another client (the chip
// driver's 2D or compositing code) holds it, a 3D draw waits, and it goes, state and
// packet together, once the board is given back.
TEST_F(R200Library, ADrawWaitsWhileAnotherClientHoldsTheBoard) {
    Bring();
    ctx_ = Create();
    auto *cp = static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME));
    ASSERT_NE(cp, nullptr);
    RadeonCPBoard *board = cp->FindBoard(nullptr);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    TakeDraws();
    Z3D_Triangle t = Tri(ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(16, 0, 0, 0, 0), ColouredVertex(0, 16, 0, 0, 0));
    LONG result = 1;
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker client(group, "2D client", 5), drawer(group, "3D client", 4);
        client.Run([&] { cp->Lock(board); });
        ASSERT_TRUE(client.Idle());
        drawer.Run([&] {
            Z3D_Color red{1, 0, 0, 1};
            z_->Z3D_SetCurrentColor(ctx_, &red);
            result = z_->Z3D_DrawTriangle(ctx_, &t);
        });
        EXPECT_FALSE(drawer.Idle()) << "the draw waits for the board";
        EXPECT_TRUE(TakeGroups().empty()) << "not even its state went";
        EXPECT_EQ(Pixel(1, 1), 0xFF000000u);
        client.Run([&] { cp->Unlock(board); });
        tavro::testing::RunReadyTasks();
        EXPECT_TRUE(drawer.Idle());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
    z_->Z3D_UnlockHardware(ctx_);
    cp->Detach(board);
}

} // namespace
