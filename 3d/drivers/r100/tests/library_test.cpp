// Drawing through Zelt3D.library: the library finds Z3D_Radeon.library in
// LIBS:Zelt3D/HWdrivers/, the driver finds the R100 board in radeoncp.resource (published
// by the Radeon chip driver), the stand-in graphics driver binds a bitmap in the board's
// video memory, and the pictures the model draws are read back and compared with the
// reference rasterizer. Packets are read back from the model's queue.
#include "../../../api/tests/zelt3d_fixture.h"
#include "../../shared/tests/library_test_support.h"
#include "../../shared/tests/reference_raster.h"
#include <hw_fixture.h>
#include <radeon/radeon_chip.h>
#include <radeon/radeon_regs.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace tavro::hw;
using namespace zelt3d_test;

namespace {

constexpr ULONG kWidth = 64, kHeight = 32, kMode = 0x50071000;

using zelt3d_test::ColouredVertex;
// The chip's 8-bit channel of a colour component as the driver sends it: x 255 rounded.
ULONG Byte(float f) { return ULONG(std::nearbyint(double(f) * 255.0)); }
ULONG FloatBits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}

class RadeonLibrary : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        zelt3d_test::LoadTheLibrariesDriversOpen();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // the chip driver's board stays
    }
    // The board, its chip driver (publishing radeoncp.resource) and the 3D libraries.
    void Bring(RadeonFamily family = RadeonFamily::R100, UWORD deviceId = 0x5144) {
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
        InstallDriver(Z3D_RADEON_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Radeon.library");
        SetVar("Zelt3D/ModeKinds", "0x50071000=7");
        ASSERT_TRUE(z_.Open());
        memset(&bm_, 0, sizeof bm_);
        bm_.BytesPerRow = kWidth * 4;
        bm_.Rows = kHeight;
        bm_.Depth = 32;
        bm_.pad = BMPAD_CHUNKY | 9; // BGRA32: the chip's little-endian 0xAARRGGBB
        bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(0)));
    }
    void TearDown() override {
        if (ctx_) z_->Z3D_DestroyContext(ctx_);
        z_.Close();
        for (const char *v : {"Zelt3D/ModeKinds", "Zelt3D/Radeon/Dither", "Zelt3D/Radeon/Use16BitZBuffer",
                              "Zelt3D/Radeon/RoundPrecision", "Zelt3D/Radeon/PixelCenter", "Zelt3D/Radeon/RoundMode"})
            ClearVar(v);
        if (!program_.empty()) ClearVar(program_.c_str());
        if (chipLib_) IExec->CloseLibrary(chipLib_);
        chip_.reset();
        HardwareTest::TearDown();
    }
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = chip_->VideoMemory() + (y * kWidth + x) * 4;
        return ULONG(p[3]) << 24 | ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0];
    }
    void Create() {
        LONG error = 1;
        ctx_ = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(&bm_)), Z3DCTX_YOffset, 0,
                                         Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE);
        ASSERT_NE(ctx_, nullptr) << error;
    }
    // The draw packets (type 3) sent since the last call.
    std::vector<QueuePacket> TakeDraws() {
        std::vector<QueuePacket> out;
        for (const QueuePacket &p : chip_->Queue().Packets())
            if (p.type == 3 && p.opcode == 0x29) out.push_back(p);
        chip_->Queue().ClearPackets();
        return out;
    }
    size_t TakeGroups() {
        size_t n = 0;
        for (const QueuePacket &p : chip_->Queue().Packets()) n += p.type == 0;
        chip_->Queue().ClearPackets();
        return n;
    }
    Zelt3DHolder z_;
    std::unique_ptr<RadeonChip> chip_;
    Library *chipLib_ = nullptr;
    BitMap bm_;
    Z3D_Context *ctx_ = nullptr;
    std::string program_;
};

// The driver itself, opened by name: identification and the query table.
TEST_F(RadeonLibrary, TheDriverAnswersForItselfAndAnR200BoardGetsNoEntry) {
    Bring();
    std::vector<Z3D_DriverEntry *> entries = Entries(z_.get());
    ASSERT_EQ(entries.size(), 1u);
    tavro::LibraryInterface<Z3D_DriverInterface> drv("Zelt3D/HWdrivers/Z3D_Radeon.library", 53);
    ASSERT_TRUE(bool(drv));
    EXPECT_EQ(drv.library()->lib_Version, 53);
    EXPECT_EQ(drv.library()->lib_Revision, 15);
    EXPECT_EQ(drv->Z3DDrv_GetVersion(), 5u);
    EXPECT_STREQ(reinterpret_cast<const char *>(drv->Z3DDrv_GetName()), "ATI Radeon 7x00");
    EXPECT_EQ(drv->Z3DDrv_GetDestFormats(), 0x48AAu);
    EXPECT_EQ(drv->Z3DDrv_Probe(nullptr, nullptr), 1u);
    struct Q {
        ULONG id, format, answer;
    } queries[] = {{11, 0x1, 5}, {11, 0x2, 3}, {143, 0x800, 510}, {144, 0x800, 126}, {112, 0x800, 2048},
                   {176, 0x800, 5}, {0, 0x800, 5},  {4, 0x800, 5},      {175, 0x800, 3},   {64, 0x20, 3}};
    for (const Q &q : queries) EXPECT_EQ(drv->Z3DDrv_Query(nullptr, q.id, q.format, 0), q.answer) << q.id;
    // Texel formats: 2-6, 10 and 11 are drawn from; without a context the destination must be one of the driver's.
    for (ULONG f = 0; f <= 15; f++) {
        const bool drawn = (f >= 2 && f <= 6) || f == 10 || f == 11;
        EXPECT_EQ(drv->Z3DDrv_GetTextureFormatInfo(nullptr, f, 0x800), drawn ? 0x50001u : 2u) << f;
    }
    EXPECT_EQ(drv->Z3DDrv_GetTextureFormatInfo(nullptr, 6, 0x1), 2u);
    drv.close();
    z_.Close();
    ASSERT_TRUE(z_.Open());
}

TEST_F(RadeonLibrary, NoEntryWithoutAnR100Board) {
    Bring(RadeonFamily::R200, 0x5148);
    EXPECT_EQ(Entries(z_.get()).size(), 0u);
}

// Flat and Gouraud triangles, a clear, and a fan: pixel for pixel against the reference.
TEST_F(RadeonLibrary, TrianglesMatchTheReference) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    EXPECT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF0000FF), 0);
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) ASSERT_EQ(Pixel(x, y), 0xFF0000FFu) << x << "," << y;
    // Flat: the current colour.
    Z3D_Color red{1, 0, 0, 1};
    z_->Z3D_SetCurrentColor(ctx_, &red);
    Z3D_Triangle flat{};
    flat.v[0] = ColouredVertex(0, 0, 0, 1, 0), flat.v[1] = ColouredVertex(32, 0, 0, 1, 0), flat.v[2] = ColouredVertex(0, 16, 0, 1, 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &flat), 0);
    // Gouraud over the other half of the region.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    Z3D_Triangle smooth{};
    smooth.v[0] = ColouredVertex(63.5f, 1.25f, 1, 0, 0), smooth.v[1] = ColouredVertex(40.2f, 31, 0, 1, 0.5f), smooth.v[2] = ColouredVertex(20, 20.7f, 0, 0, 1);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &smooth), 0);
    z_->Z3D_UnlockHardware(ctx_);

    std::vector<ULONG> want(kWidth * kHeight, 0xFF0000FF);
    RefVertex f[3];
    for (int i = 0; i < 3; i++) f[i] = {flat.v[i].x, flat.v[i].y, 0, 0, {0, 0, 0, 0}};
    Raster(kWidth, kHeight, f, [&](ULONG x, ULONG y, const double *) { want[y * kWidth + x] = 0xFFFF0000; });
    RefVertex s[3];
    for (int i = 0; i < 3; i++) {
        const Z3D_Vertex &v = smooth.v[i];
        s[i] = {v.x, v.y, 0, 0, {double(Byte(v.color.red)), double(Byte(v.color.green)), double(Byte(v.color.blue)), 255}};
    }
    Raster(kWidth, kHeight, s, [&](ULONG x, ULONG y, const double *l) {
        ULONG c[4];
        for (int k = 0; k < 4; k++) c[k] = ULONG(std::lround(l[0] * s[0].c[k] + l[1] * s[1].c[k] + l[2] * s[2].c[k]));
        want[y * kWidth + x] = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
    });
    ULONG differ = 0;
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) {
            const ULONG got = Pixel(x, y), exp = want[y * kWidth + x];
            // One step of rounding apart on a smooth channel is the most the float paths differ by.
            bool close = true;
            for (int sh : {24, 16, 8, 0}) close &= std::abs(LONG((got >> sh) & 0xFF) - LONG((exp >> sh) & 0xFF)) <= 1;
            if (!close) differ++;
            if (!close && differ < 5) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << exp;
        }
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
}

// Packets: the format and control words the immediate state gives, the loop's closing
// vertex, culling, list minimums and the 1024-word limit.
TEST_F(RadeonLibrary, ImmediatePacketsFollowTheState) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    TakeDraws();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    Z3D_Triangle t{};
    t.v[0] = ColouredVertex(0, 0, 1, 0.5f, 0, 1), t.v[1] = ColouredVertex(10, 0, 0, 0, 0), t.v[2] = ColouredVertex(0, 10, 0, 0, 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    std::vector<QueuePacket> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].header, 0xC0002900u | (3 + 9 - 2) << 16);
    EXPECT_EQ(draws[0].vertexFormat, 8u);
    EXPECT_EQ(draws[0].control, 0x000301F4u);
    EXPECT_EQ(draws[0].VertexWord(0, 2), 0xFF0080FFu) << "1.0 gives 0xFF, 0.5 gives 0x80";
    EXPECT_EQ(draws[0].VertexWord(1, 0), FloatBits(10));
    // Two draws without a state change between them send no register group before the second.
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(TakeGroups(), 0u);

    // Culling: (0,0) (10,0) (0,10) has c = 100: drawn facing 0, dropped facing 1.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Culling, Z3D_ENABLE), 0);
    z_->Z3D_SetFrontFace(ctx_, 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(TakeDraws().size(), 1u);
    z_->Z3D_SetFrontFace(ctx_, 1);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(TakeDraws().size(), 0u);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Culling, Z3D_DISABLE), 0);

    // A loop of three sends a strip of four whose last vertex is the first.
    Z3D_Vertex loop[3] = {ColouredVertex(1, 1, 1, 0, 0), ColouredVertex(20, 1, 0, 1, 0), ColouredVertex(1, 20, 0, 0, 1)};
    Z3D_LineList ll{3, loop, nullptr, 1.0f};
    ASSERT_EQ(z_->Z3D_DrawLineLoop(ctx_, &ll), 0);
    draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].control, 0x000401F3u);
    for (ULONG k = 0; k < 3; k++) EXPECT_EQ(draws[0].VertexWord(3, k), draws[0].VertexWord(0, k));
    Z3D_LineList one{1, loop, nullptr, 1.0f};
    EXPECT_EQ(z_->Z3D_DrawLineStrip(ctx_, &one), Z3DERR_BadArgs);
    Z3D_TriangleList none{3, nullptr, nullptr};
    EXPECT_EQ(z_->Z3D_DrawTriangleFan(ctx_, &none), Z3DERR_BadArgs);

    // With a depth test but no z-buffer no z word goes; fog adds one word from the table.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Fog, Z3D_ENABLE), 0);
    t.v[0].w = 0.5f, t.v[1].w = 2.0f;
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexFormat, 0x28u);
    EXPECT_EQ(draws[0].vertexWords, 4u);
    // The linear table from 0 to 1: 1 - (1 - i / 255)^6.
    EXPECT_EQ(draws[0].VertexFloat(0, 3), float(1 - std::pow(1 - 127.0 / 255, 6))) << "w 0.5 takes entry 127";
    EXPECT_EQ(draws[0].VertexFloat(1, 3), 1.0f) << "w 2.0 takes entry 255";

    // A strip of 500 vertices of 8 words (z with a z-buffer, colour, specular, fog) is
    // 4003 words: refused after the state went.
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Specular, Z3D_ENABLE), 0);
    std::vector<Z3D_Vertex> many(500, ColouredVertex(1, 1, 0, 0, 0));
    Z3D_TriangleList strip{500, many.data(), nullptr};
    TakeGroups();
    EXPECT_EQ(z_->Z3D_DrawTriangleStrip(ctx_, &strip), Z3DERR_BadArgs);
    EXPECT_GT(TakeGroups(), 0u) << "the state was sent";
    EXPECT_EQ(TakeDraws().size(), 0u);
    z_->Z3D_UnlockHardware(ctx_);
}

// Tile offset of pixel (x, y) in a 24-bit depth buffer of the given pitch.
ULONG TileOffset(ULONG pitch, ULONG x, ULONG y) {
    const ULONG tile = (y / 16) * (pitch / 32) + x / 32;
    const ULONG bits[9][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 3}, {0, 4}, {0, 2}, {1, 2}, {1, 3}};
    ULONG o = 0;
    for (int i = 0; i < 9; i++) o |= (((bits[i][0] ? y : x) >> bits[i][1]) & 1) << (2 + i);
    return tile * 2048 + o;
}

// Depth: the nearer triangle wins in either order; the buffer reads and writes through
// the tiled layout; stencil masks a second draw to the first one's pixels.
TEST_F(RadeonLibrary, DepthAndStencil) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx_), 0);
    ASSERT_NE(ctx_->zBufferMemory, nullptr);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    double one = 1.0, back = 0;
    ASSERT_EQ(z_->Z3D_ClearZBuffer(ctx_, &one), 0);
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 5, 5, &back), 0);
    EXPECT_EQ(back, 1.0);
    EXPECT_EQ(z_->Z3D_ReadZPixel(ctx_, kWidth, 0, &back), Z3DERR_OutOfRegion);
    const ULONG aligned = (ULONG(uintptr_t(ctx_->zBufferMemory)) + 4095) & ~4095u;
    const UBYTE *zmem = reinterpret_cast<const UBYTE *>(uintptr_t(aligned));
    auto word = [&](ULONG x, ULONG y) {
        const UBYTE *p = zmem + TileOffset(kWidth, x, y);
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    };
    double half = 0.5;
    z_->Z3D_WriteZPixel(ctx_, 33, 17, &half);
    EXPECT_EQ(word(33, 17) & 0xFFFFFF, 0x7FFFFFu);
    // Runs: a mask of zeros writes nothing; a run that would leave its row is refused.
    double quarter[4] = {0.25, 0.25, 0.25, 0.25};
    UBYTE none[4] = {0, 0, 0, 0};
    z_->Z3D_WriteZSpan(ctx_, 32, 17, 4, quarter, none);
    EXPECT_EQ(word(33, 17) & 0xFFFFFF, 0x7FFFFFu);
    double run[4] = {};
    EXPECT_EQ(z_->Z3D_ReadZSpan(ctx_, kWidth - 2, 0, 4, run), Z3DERR_OutOfRegion);
    z_->Z3D_WriteZSpan(ctx_, kWidth - 2, 0, 4, quarter, nullptr);
    EXPECT_EQ(word(kWidth - 1, 0) & 0xFFFFFF, 0xFFFFFFu) << "nothing of a run past the row is written";
    EXPECT_EQ(word(0, 1) & 0xFFFFFF, 0xFFFFFFu);
    ASSERT_EQ(z_->Z3D_ReadZSpan(ctx_, 32, 17, 2, run), 0);
    EXPECT_EQ(run[0], 1.0);
    EXPECT_EQ(run[1], double(0x7FFFFF) / 16777215.0);

    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZWrite, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetZCompare(ctx_, 2), 0); // less
    Z3D_Color green{0, 1, 0, 1}, redc{1, 0, 0, 1};
    Z3D_Triangle t{};
    t.v[0] = ColouredVertex(0, 0, 0, 0, 0), t.v[1] = ColouredVertex(16, 0, 0, 0, 0), t.v[2] = ColouredVertex(0, 16, 0, 0, 0);
    for (auto &v : t.v) v.z = 0.25;
    z_->Z3D_SetCurrentColor(ctx_, &green);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    for (auto &v : t.v) v.z = 0.5;
    z_->Z3D_SetCurrentColor(ctx_, &redc);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(Pixel(3, 3), 0xFF00FF00u) << "the farther triangle drawn second loses";
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 3, 3, &back), 0);
    EXPECT_EQ(back, double(ULONG(0.25f * 16777215.0f)) / 16777215.0);

    // Stencil: clear to 0; a triangle writes 1 where drawn (depth always); then a
    // rectangle over everything draws only where the stencil is 1.
    ULONG zero = 0;
    ASSERT_EQ(z_->Z3D_ClearStencilBuffer(ctx_, &zero), 0);
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0xFF000000), 0);
    ASSERT_EQ(z_->Z3D_SetZCompare(ctx_, 8), 0); // always
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_StencilTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetStencilFunc(ctx_, 2, 1, 0xFF), 0); // always
    ASSERT_EQ(z_->Z3D_SetStencilOp(ctx_, 1, 1, 3), 0);        // keep, keep, replace
    ASSERT_EQ(z_->Z3D_SetStencilWriteMask(ctx_, 0xFF), 0);
    Z3D_Triangle mark{};
    mark.v[0] = ColouredVertex(10, 2, 0, 0, 0), mark.v[1] = ColouredVertex(40, 2, 0, 0, 0), mark.v[2] = ColouredVertex(10, 28, 0, 0, 0);
    z_->Z3D_SetCurrentColor(ctx_, &redc);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &mark), 0);
    ASSERT_EQ(z_->Z3D_SetStencilFunc(ctx_, 5, 1, 0xFF), 0); // equal
    ASSERT_EQ(z_->Z3D_SetStencilOp(ctx_, 1, 1, 1), 0);
    z_->Z3D_SetCurrentColor(ctx_, &green);
    Z3D_Vertex quad[4] = {ColouredVertex(0, 0, 0, 0, 0), ColouredVertex(0, 32, 0, 0, 0), ColouredVertex(64, 32, 0, 0, 0), ColouredVertex(64, 0, 0, 0, 0)};
    Z3D_TriangleList fan{4, quad, nullptr};
    ASSERT_EQ(z_->Z3D_DrawTriangleFan(ctx_, &fan), 0);
    z_->Z3D_UnlockHardware(ctx_);
    RefVertex m[3];
    for (int i = 0; i < 3; i++) m[i] = {mark.v[i].x, mark.v[i].y, 0, 0, {0, 0, 0, 0}};
    std::vector<ULONG> want(kWidth * kHeight, 0xFF000000);
    Raster(kWidth, kHeight, m, [&](ULONG x, ULONG y, const double *) { want[y * kWidth + x] = 0xFF00FF00; });
    for (ULONG y = 0; y < kHeight; y++)
        for (ULONG x = 0; x < kWidth; x++) ASSERT_EQ(Pixel(x, y), want[y * kWidth + x]) << x << "," << y;
    EXPECT_EQ(word(10, 2) >> 24, 1u);
    EXPECT_EQ(word(60, 30) >> 24, 0u);

    // Range checks on the setters.
    EXPECT_EQ(z_->Z3D_SetStencilOp(ctx_, 0, 1, 1), Z3DERR_BadArgs);
    EXPECT_EQ(z_->Z3D_SetStencilFunc(ctx_, 9, 0, 0), Z3DERR_BadArgs);
}

// Options: global and per-program variables reach the chip's registers after a draw.
TEST_F(RadeonLibrary, OptionsReachTheChip) {
    Bring();
    const char *me = IExec->FindTask(nullptr)->tc_Node.ln_Name;
    ASSERT_NE(me, nullptr);
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> vars; // "" program: the global variable
        ULONG reg, mask, want;
    } cases[] = {
        {"Dither on, globally", {{"", "Dither=on"}}, RADEON_RB3D_CNTL, 0x4, 0x4},
        {"the program's Dither off wins", {{"", "Dither=on"}, {me, "Dither=off"}}, RADEON_RB3D_CNTL, 0x4, 0},
        {"RoundPrecision 3 is not valid", {{"", "RoundPrecision=3"}}, RADEON_SE_CNTL, 0xC0000000, 0},
        {"RoundPrecision 2", {{"", "RoundPrecision=2"}}, RADEON_SE_CNTL, 0xC0000000, 0xC0000000},
        {"PixelCenter D3D clears the centre bit", {{"", "PixelCenter=D3D"}}, RADEON_SE_CNTL, 0x08000000, 0},
        {"PixelCenter other text sets it", {{"", "PixelCenter=gl"}}, RADEON_SE_CNTL, 0x08000000, 0x08000000},
        {"RoundMode roundodd", {{"", "RoundMode=roundodd"}}, RADEON_SE_CNTL, 0x30000000, 0x30000000},
        {"Use16BitZBuffer: 16-bit depth format", {{"", "Use16BitZBuffer=on"}}, RADEON_RB3D_ZSTENCILCNTL, 0xF, 0},
        {"program off does not undo a global Use16BitZBuffer",
         {{"", "Use16BitZBuffer=on"}, {me, "Use16BitZBuffer=off"}}, RADEON_RB3D_ZSTENCILCNTL, 0xF, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[program, assignment] : c.vars) {
            const size_t eq = assignment.find('=');
            const std::string name = "Zelt3D/Radeon/" + (program.empty() ? "" : program + "/") + assignment.substr(0, eq);
            SetVar(name.c_str(), assignment.substr(eq + 1));
            if (!program.empty()) program_ = name;
        }
        // The global options are read when the library loads the driver.
        z_.Close();
        ASSERT_TRUE(z_.Open());
        Create();
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        Z3D_Triangle t{};
        t.v[0] = ColouredVertex(0, 0, 0, 0, 0), t.v[1] = ColouredVertex(4, 0, 0, 0, 0), t.v[2] = ColouredVertex(0, 4, 0, 0, 0);
        ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
        z_->Z3D_UnlockHardware(ctx_);
        EXPECT_EQ(chip_->Register(c.reg) & c.mask, c.want);
        z_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
        for (const auto &[program, assignment] : c.vars) {
            const std::string name = "Zelt3D/Radeon/" + (program.empty() ? "" : program + "/") +
                                     assignment.substr(0, assignment.find('='));
            ClearVar(name.c_str());
        }
    }
    // With Use16BitZBuffer every stencil method but the free refuses.
    SetVar("Zelt3D/Radeon/Use16BitZBuffer", "on");
    Create();
    EXPECT_EQ(z_->Z3D_AllocStencilBuffer(ctx_), Z3DERR_NoStencilBuffer);
    ULONG v = 0;
    EXPECT_EQ(z_->Z3D_ClearStencilBuffer(ctx_, &v), Z3DERR_NoStencilBuffer);
}

} // namespace
