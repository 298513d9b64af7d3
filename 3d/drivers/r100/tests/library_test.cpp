// Drawing through Zelt3D.library: the library finds Z3D_Radeon.library in
// LIBS:Zelt3D/HWdrivers/, the driver finds the R100 board in radeoncp.resource (published
// by the Radeon chip driver), the stand-in graphics driver binds a bitmap in the board's
// video memory, and the pictures the model draws are read back and compared with the
// reference rasterizer. Packets are read back from the model's queue.
#include "radeon_library_fixture.h"
#include "../r100_verify.h"
#include <tavro/host.h>
#include <array>
#include <sstream>

namespace {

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

// Corners far outside the screen, past the chip's range or not numbers at all: the
// driver cuts each triangle to the range and draws what lies on the screen.
TEST_F(RadeonLibrary, TrianglesWithFarCornersAreCutToTheChipsRange) {
    Bring();
    bm_.BytesPerRow = kFarWidth * 4;
    bm_.Rows = kFarHeight;
    Create();
    CheckFarCorners(z_.get(), ctx_, chip_->VideoMemory(), [&] { return TakeDraws(); });
    // A textured line's cut end: the engine multiplies unit 0's coordinates by w and
    // interpolates the products, so the cut's s and t are the mixed products over the
    // mixed w (x, y, w, s, t with neither colour nor depth).
    ULONG texels[16] = {};
    LONG error = 1;
    Z3D_Texture *tex = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(texels)), Z3DTEX_Format,
                                                Z3DTF_A8R8G8B8, Z3DTEX_Width, 4, Z3DTEX_Height, 4, TAG_DONE);
    ASSERT_NE(tex, nullptr) << error;
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    Z3D_Line line{};
    line.v[0].x = 10.5f, line.v[0].y = 10.5f, line.v[0].w = 1, line.v[0].u = 1, line.v[0].v = 2;
    line.v[1].x = 1e7f, line.v[1].y = 10.5f, line.v[1].w = 0.25f, line.v[1].u = 3, line.v[1].v = 0;
    line.width = 1, line.texture = tex;
    TakeDraws();
    ASSERT_EQ(z_->Z3D_DrawLine(ctx_, &line), 0);
    const std::vector<QueuePacket> sent = TakeDraws();
    z_->Z3D_UnlockHardware(ctx_);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].vertexFormat, 0x81u);
    ASSERT_EQ(sent[0].vertexCount, 2u);
    const double t = (1048576.0 - 10.5) / (1e7 - 10.5), w = 1 + (0.25 - 1) * t;
    const double sScale = sent[0].VertexFloat(0, 3) / 1.0, tScale = sent[0].VertexFloat(0, 4) / 2.0;
    EXPECT_EQ(sent[0].VertexFloat(1, 0), 1048576.0f);
    EXPECT_FLOAT_EQ(sent[0].VertexFloat(1, 2), float(w));
    EXPECT_FLOAT_EQ(sent[0].VertexFloat(1, 3), float((1 * 1 + (3 * 0.25 - 1 * 1) * t) * sScale / w));
    EXPECT_FLOAT_EQ(sent[0].VertexFloat(1, 4), float((2 * 1 + (0 * 0.25 - 2 * 1) * t) * tScale / w));
    z_->Z3D_FreeTexture(ctx_, tex);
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
    t.v[0].w = 0.5f, t.v[1].w = 2.0f, t.v[2].w = -0.001f;
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
    draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexFormat, 0x28u);
    EXPECT_EQ(draws[0].vertexWords, 4u);
    // The linear table from 0 to 1: 1 - (1 - i / 255)^6.
    EXPECT_EQ(draws[0].VertexFloat(0, 3), float(1 - std::pow(1 - 127.0 / 255, 6))) << "w 0.5 takes entry 127";
    EXPECT_EQ(draws[0].VertexFloat(1, 3), 1.0f) << "w 2.0 takes entry 255";
    EXPECT_EQ(draws[0].VertexFloat(2, 3), 0.0f) << "w -0.001 truncates to entry 0";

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

namespace {

// The debugging aid that prints the register shadow beside the chip's registers: forty
// lines in a fixed order, the block's word and what the register holds.
TEST_F(RadeonLibrary, RegisterShadowBesideTheChip) {
    Bring();
    auto *cp = static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME));
    ASSERT_NE(cp, nullptr);
    RadeonCPBoard *board = cp->FindBoard(nullptr);
    ASSERT_NE(board, nullptr);
    RadeonStateBlock *block = cp->NewState(board);
    ASSERT_NE(block, nullptr);
    block[R100_PP_CNTL] = 0x00001012;
    block[R100_PP_CHROMA_COLOR] = 0x00ABCDEF;
    block[RSB_Dirty] = 0x8 | 0x10000;
    cp->EmitState(board, block);
    cp->WaitIdle(board);
    block[R100_RE_SOLID_COLOR] = 0xDEADBEEF; // changed in the shadow only
    tavro::DebugCapture(true);
    tavro::DebugTake();
    r100::VerifyRegisterShadow(board, block);
    const std::string text = tavro::DebugTake();
    tavro::DebugCapture(false);
    const char *names[40][2] = {
        {"reSolidColor", "RADEON_RE_SOLID_COLOR"}, {"rb3dBlendCntl", "RADEON_RB3D_BLENDCNTL"},
        {"rb3dZStencilCntl", "RADEON_RB3D_ZSTENCILCNTL"}, {"ppCntl", "RADEON_PP_CNTL"}, {"rb3dCntl", "RADEON_RB3D_CNTL"},
        {"rb3dColorOffset", "RADEON_RB3D_COLOROFFSET"}, {"reWidthHeight", "RADEON_RE_WIDTH_HEIGHT"},
        {"rb3dColorPitch", "RADEON_RB3D_COLORPITCH"}, {"seCntl", "RADEON_SE_CNTL"}, {"seCoordFmt", "RADEON_SE_COORD_FMT"},
        {"ppTxFilter0", "RADEON_PP_TXFILTER_0"}, {"ppTxFormat0", "RADEON_PP_TXFORMAT_0"},
        {"ppTxOffset0", "RADEON_PP_TXOFFSET_0"}, {"ppTxCBlend0", "RADEON_PP_TXCBLEND_0"},
        {"ppTxABlend0", "RADEON_PP_TXABLEND_0"}, {"ppTxFilter1", "RADEON_PP_TXFILTER_1"},
        {"ppTxFormat1", "RADEON_PP_TXFORMAT_1"}, {"ppTxOffset1", "RADEON_PP_TXOFFSET_1"},
        {"ppTxCBlend1", "RADEON_PP_TXCBLEND_1"}, {"ppTxABlend1", "RADEON_PP_TXABLEND_1"},
        {"rb3dPlaneMask", "RADEON_RB3D_PLANEMASK"}, {"reTopLeft", "RADEON_RE_TOP_LEFT"},
        {"ppTexSize0", "RADEON_PP_TEX_SIZE_0"}, {"ppTexPitch0", "RADEON_PP_TEX_PITCH_0"},
        {"ppTexSize1", "RADEON_PP_TEX_SIZE_1"}, {"ppTexPitch1", "RADEON_PP_TEX_PITCH_1"},
        {"ppTxFactor0", "RADEON_PP_TFACTOR_0"}, {"ppTxFactor1", "RADEON_PP_TFACTOR_1"},
        {"ppTxFactor2", "RADEON_PP_TFACTOR_2"}, {"ppTxFilter2", "RADEON_PP_TXFILTER_2"},
        {"ppTxFormat2", "RADEON_PP_TXFORMAT_2"}, {"ppTxOffset2", "RADEON_PP_TXOFFSET_2"},
        {"ppTxCBlend2", "RADEON_PP_TXCBLEND_2"}, {"ppTxABlend2", "RADEON_PP_TXABLEND_2"},
        {"ppMisc", "RADEON_PP_MISC"}, {"rb3dDepthOffset", "RADEON_RB3D_DEPTHOFFSET"},
        {"rb3dDepthPitch", "RADEON_RB3D_DEPTHPITCH"}, {"ppFogColor", "RADEON_PP_FOG_COLOR"},
        {"seLineWidth", "RADEON_SE_LINE_WIDTH"}, {"ppChromaColor", "RADEON_PP_CHROMA_COLOR"},
    };
    // Each line: "Register Verify: <word> = <value>, <register> = <value>".
    std::istringstream in(text);
    std::vector<std::array<std::string, 4>> lines;
    for (std::string line; std::getline(in, line);) {
        char word[40], reg[40], a[20], b[20];
        ASSERT_EQ(sscanf(line.c_str(), "Register Verify: %39s = %19[^,], %39s = %19s", word, a, reg, b), 4) << line;
        lines.push_back({word, a, reg, b});
    }
    ASSERT_EQ(lines.size(), 40u) << text;
    auto value = [](const std::string &hex) { return ULONG(strtoul(hex.c_str(), nullptr, 16)); };
    for (size_t i = 0; i < 40; i++) {
        EXPECT_EQ(lines[i][0], names[i][0]);
        EXPECT_EQ(lines[i][2], names[i][1]);
    }
    EXPECT_EQ(value(lines[0][1]), 0xDEADBEEFu);
    EXPECT_EQ(value(lines[0][3]), chip_->Register(RADEON_RE_SOLID_COLOR));
    EXPECT_NE(value(lines[0][3]), 0xDEADBEEFu);
    EXPECT_EQ(value(lines[3][1]), 0x1012u);
    EXPECT_EQ(value(lines[3][3]), 0x1012u) << "sent, so the chip holds it";
    EXPECT_EQ(value(lines[39][3]), 0x00ABCDEFu);
    EXPECT_EQ(value(lines[21][3]), chip_->Register(0x26C0));
    cp->FreeState(board, block);
    cp->Detach(board);
}

} // namespace

namespace {

// Every destination format the driver takes, in the byte order the bitmap's format has:
// a Gouraud triangle over a cleared region, each pixel read back in that format's own
// order and compared with the reference in that format's precision.
TEST_F(RadeonLibrary, EveryDestinationInItsOwnByteOrder) {
    struct Dest {
        const char *what;
        ULONG pixelFormat, bytes;
        bool little;
        ULONG (*encode)(ULONG argb); // the reference colour as the format stores it
    } dests[] = {
        {"ARGB32", 6, 4, false, [](ULONG v) { return v; }},
        {"BGRA32", 9, 4, true, [](ULONG v) { return v; }},
        {"RGB16", 10, 2, false, [](ULONG v) { return (v >> 8 & 0xF800) | (v >> 5 & 0x7E0) | (v >> 3 & 0x1F); }},
        {"RGB16PC", 4, 2, true, [](ULONG v) { return (v >> 8 & 0xF800) | (v >> 5 & 0x7E0) | (v >> 3 & 0x1F); }},
        {"RGB15", 11, 2, false, [](ULONG v) { return (v >> 9 & 0x7C00) | (v >> 6 & 0x3E0) | (v >> 3 & 0x1F); }},
        {"RGB15PC", 5, 2, true, [](ULONG v) { return (v >> 9 & 0x7C00) | (v >> 6 & 0x3E0) | (v >> 3 & 0x1F); }},
    };
    Bring();
    for (const Dest &dst : dests) {
        SCOPED_TRACE(dst.what);
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 4);
        bm_.BytesPerRow = UWORD(kWidth * dst.bytes);
        bm_.Depth = UBYTE(dst.bytes * 8);
        bm_.pad = UWORD(BMPAD_CHUNKY | dst.pixelFormat);
        Create();
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
        Z3D_Triangle t{};
        t.v[0] = ColouredVertex(2, 1, 1, 0.5f, 0), t.v[1] = ColouredVertex(62, 4, 0, 1, 0.25f),
        t.v[2] = ColouredVertex(10, 30, 0.125f, 0, 1);
        ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &t), 0);
        z_->Z3D_UnlockHardware(ctx_);
        RefVertex rv[3];
        for (int i = 0; i < 3; i++) {
            const Z3D_Vertex &v = t.v[i];
            rv[i] = {v.x, v.y, 0, 0, {double(Byte(v.color.red)), double(Byte(v.color.green)), double(Byte(v.color.blue)), 255}};
        }
        std::vector<ULONG> want(kWidth * kHeight, 0);
        std::vector<bool> drawn(kWidth * kHeight, false); // the others stay 0
        Raster(kWidth, kHeight, rv, [&](ULONG x, ULONG y, const double *l) {
            ULONG c[3];
            for (int k = 0; k < 3; k++) c[k] = ULONG(std::lround(l[0] * rv[0].c[k] + l[1] * rv[1].c[k] + l[2] * rv[2].c[k]));
            want[y * kWidth + x] = dst.encode(0xFF000000 | c[0] << 16 | c[1] << 8 | c[2]);
            drawn[y * kWidth + x] = true;
        });
        ULONG wrong = 0;
        for (ULONG y = 0; y < kHeight; y++)
            for (ULONG x = 0; x < kWidth; x++) {
                const UBYTE *p = chip_->VideoMemory() + y * bm_.BytesPerRow + x * dst.bytes;
                ULONG got = 0;
                for (ULONG k = 0; k < dst.bytes; k++) got |= ULONG(p[dst.little ? k : dst.bytes - 1 - k]) << (8 * k);
                if (!drawn[y * kWidth + x]) {
                    if (got != 0 && wrong++ < 3) ADD_FAILURE() << x << "," << y << " drawn outside the triangle";
                    continue;
                }
                // A smooth channel may round one step apart: compare the decoded channels.
                const ULONG e = want[y * kWidth + x];
                bool close;
                if (dst.bytes == 4) {
                    close = true;
                    for (int sh : {24, 16, 8, 0}) close &= std::abs(LONG((got >> sh) & 0xFF) - LONG((e >> sh) & 0xFF)) <= 1;
                } else {
                    const bool six = dst.encode(0x0000FF00) == 0x7E0;
                    const int shifts[3] = {six ? 11 : 10, 5, 0};
                    const ULONG masks[3] = {0x1F, six ? 0x3Fu : 0x1Fu, 0x1F};
                    close = six || !(got & 0x8000); // 5-5-5 leaves its top bit 0
                    for (int k = 0; k < 3; k++)
                        close &= std::abs(LONG((got >> shifts[k]) & masks[k]) - LONG((e >> shifts[k]) & masks[k])) <= 1;
                }
                if (!close && wrong++ < 3) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << e;
            }
        EXPECT_EQ(wrong, 0u);
        z_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
    }
}

} // namespace
