// Z3D_Permedia2.library opened by name: its identity, the probe, the query and
// texture-format answers, the context record it sets up, and its option variables.
#include "../p2_driver.h"
#include <system_fixture.h>
#include <opened_library.h>
#include <interfaces/dos.h>
#include <gtest/gtest.h>
#include <string.h>
#include <strings.h>
#include <string>

namespace {

// Used as a temporary: each Dos() asks for dos.library version 50 or later and lives until the end
// of the full expression, so a call made through it finishes first.
struct Dos : tavro::LibraryInterface<DOSIFace> {
    Dos() : LibraryInterface("dos.library", 50) {}
};
// The length leaves out the terminating zero. GVF_GLOBAL_ONLY keeps the variable out of the
// process's local ones. A failed ASSERT returns from this helper only, so the calling test is
// marked failed but runs on.
void SetVar(const char *name, const char *value) {
    ASSERT_NE(Dos()->SetVar(name, value, LONG(strlen(value)), GVF_GLOBAL_ONLY), 0) << name;
}
// The result is ignored on purpose, since callers also clear names that a given case never set.
void ClearVar(const char *name) { Dos()->DeleteVar(name, GVF_GLOBAL_ONLY); }

constexpr char kDriverPath[] = "LIBS:Zelt3D/HWdrivers/Z3D_Permedia2.library";

class Permedia2Driver : public tavro::testing::SystemTest {
protected:
    // The platform's libraries keep what their first open makes.
    static void SetUpTestSuite() {
        for (const char *name : {"dos.library", "utility.library", "newlib.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        SystemTest::SetUp();
        // Both modules have to be in place before the open below, which looks the driver up
        // through LIBS:. If that open fails, the test body is skipped but TearDown still runs.
        tavro::testing::InstallModule(Z3D_PERMEDIA2_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Permedia2.library");
        tavro::testing::InstallModule(BOARDGFX_LIBRARY_FILE, "Libs/Zelt3D/GFXdrivers/boardgfx.library");
        ASSERT_TRUE(drv_.open(kDriverPath, 52));
    }
    void TearDown() override {
        // The driver is closed before the flush because exec does not expunge a library that is
        // still open. A driver left loaded would carry its option mask from one test into the
        // next.
        drv_.close();
        tavro::FlushModules();
        SystemTest::TearDown();
    }
    // A context as the library hands it to the driver: cleared, bound to a region.
    Z3D_Context *NewContext(ULONG width, ULONG format, ULONG state = 0) {
        // MEMF_CLEAR matters: fields not set here, driverData among them, start as zero. The
        // caller owns the memory. After Z3DDrv_InitContext it goes back through Drop, without it a
        // plain FreeVec is enough.
        auto *ctx = static_cast<Z3D_Context *>(IExec->AllocVec(sizeof(Z3D_Context), MEMF_CLEAR));
        ctx->width = width;
        ctx->height = 100;
        ctx->destFormat = format;
        ctx->state = state;
        return ctx;
    }
    // For initialised contexts only. The driver first releases its own record and resets
    // driverData, then the context itself is freed, as that belongs to the test.
    void Drop(Z3D_Context *ctx) {
        drv_->Z3DDrv_FreeContext(ctx);
        EXPECT_EQ(ctx->driverData, nullptr);
        IExec->FreeVec(ctx);
    }
    // Makes a fresh context per call, because the mask is worked out during Z3DDrv_InitContext
    // from the variables set at that moment. The mask is copied out before Drop, which ends the
    // record's life.
    ULONG ContextOptions() {
        Z3D_Context *ctx = NewContext(64, 0x20);
        EXPECT_EQ(drv_->Z3DDrv_InitContext(ctx), 0);
        ULONG options = p2::Data(ctx)->options;
        Drop(ctx);
        return options;
    }
    tavro::LibraryInterface<Z3D_DriverInterface> drv_;
};

TEST_F(Permedia2Driver, IdentifiesItself) {
    Library *lib = drv_.library();
    EXPECT_STREQ(lib->lib_Node.ln_Name, "Z3D_Permedia2.library");
    EXPECT_EQ(lib->lib_Version, 52);
    EXPECT_EQ(lib->lib_Revision, 42);
    EXPECT_EQ(drv_->Z3DDrv_GetVersion(), 5u);
    EXPECT_STREQ(reinterpret_cast<const char *>(drv_->Z3DDrv_GetName()), "Permedia2");
    // 0x79FF has bits 0 to 8 and 11 to 14 set. Formats 0x200 and 0x400 are thus absent, which is
    // why the query cases on 0x200 below expect 5.
    EXPECT_EQ(drv_->Z3DDrv_GetDestFormats(), 0x79FFu);
}

TEST_F(Permedia2Driver, ProbeNeedsTheGraphicsDriversInterface) {
    EXPECT_EQ(drv_->Z3DDrv_Probe(nullptr, nullptr), 1u);
    Library *gfx = IExec->OpenLibrary("LIBS:Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_NE(gfx, nullptr);
    EXPECT_EQ(drv_->Z3DDrv_Probe(gfx, nullptr), 3u);
    EXPECT_EQ(drv_->Z3DDrv_Probe(gfx, nullptr), 3u); // a second probe replaces the first
    IExec->CloseLibrary(gfx);
}

TEST_F(Permedia2Driver, QueryAnswers) {
    struct Case {
        ULONG id, format, expect;
    };
    // The answer depends on both id and format: 51 gives 4 on 0x2 but 5 on 0x1. Format 0x200 gives
    // 5 even for 111, which on 0x20 answers with a size, 2048. Ids 0, 4, 254, 255 and 0xFFFFFFFF
    // give 5 on 0x20, a format where 1 and 8 give 3.
    const Case cases[] = {
        {51, 0x2, 4},      {51, 0x1, 5},     {51, 0x200, 5},   {1, 0x200, 5},     {111, 0x200, 5},
        {1, 0x20, 3},      {1, 0x1, 3},      {162, 0x4000, 3}, {8, 0x20, 3},      {8, 0x1, 5},
        {91, 0x800, 3},    {64, 0x100, 4},   {111, 0x20, 2048}, {114, 0x1, 2048}, {0, 0x20, 5},
        {4, 0x20, 5},      {254, 0x20, 5},   {255, 0x20, 5},   {0xFFFFFFFF, 0x20, 5}, {121, 0x20, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(drv_->Z3DDrv_Query(nullptr, c.id, c.format, 0), c.expect) << c.id << " on " << std::hex << c.format;
    // A context's own format wins over the argument.
    Z3D_Context *ctx = NewContext(64, 0x1);
    // The argument 0x2 alone would give 4, as in the first case above, so 5 shows that the
    // context's 0x1 was used. The context was never initialised, so the query has to work without
    // a driver record.
    EXPECT_EQ(drv_->Z3DDrv_Query(ctx, 51, 0x2, 0), 5u);
    IExec->FreeVec(ctx);
}

TEST_F(Permedia2Driver, TextureFormatAnswers) {
    struct Case {
        ULONG texFormat, destFormat, expect;
    };
    // Where the low half is 1, the high half can vary with the destination: texture format 1 gives
    // 0x30001 on 0x1 and 0x50001 on 0x20. On 0x20, format 11 still gives 1, while 0, 12 and
    // 0xFFFFFFFF give 2.
    const Case cases[] = {
        {7, 0x20, 2},  {1, 0x1, 0x30001}, {2, 0x1, 2},   {1, 0x20, 0x50001}, {6, 0x800, 0x50001},
        {4, 0x20, 1},  {11, 0x20, 1},     {0, 0x20, 2},  {12, 0x20, 2},      {0xFFFFFFFF, 0x20, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(drv_->Z3DDrv_GetTextureFormatInfo(nullptr, c.texFormat, c.destFormat), c.expect)
            << c.texFormat << " on " << std::hex << c.destFormat;
    Z3D_Context *ctx = NewContext(64, 0x1);
    EXPECT_EQ(drv_->Z3DDrv_GetTextureFormatInfo(ctx, 1, 0), 0x30001u); // 0: the context's format
    EXPECT_EQ(drv_->Z3DDrv_GetTextureFormatInfo(nullptr, 1, 0), 2u);   // no format to judge by
    IExec->FreeVec(ctx);
}

TEST_F(Permedia2Driver, InitContextFillsTheContextAndItsRecord) {
    Z3D_Context *ctx = NewContext(640, 0x20, 0x4100);
    ASSERT_EQ(drv_->Z3DDrv_InitContext(ctx), 0);
    EXPECT_EQ(ctx->driverFormats, 0x79FFu);
    EXPECT_EQ(ctx->driverType, 4u);
    EXPECT_EQ(ctx->vertexArray.format, 1u);
    EXPECT_EQ(ctx->vertexArray.stride, 64u);
    // Vertex, texture, colour and fog data share the stride 64, which suits one interleaved record
    // per vertex. The offsets are signed: V lies 4 after the base and W 4 before it.
    EXPECT_EQ(ctx->texCoordStride[0], 64u);
    EXPECT_EQ(ctx->texCoordVOffset[0], 4);
    EXPECT_EQ(ctx->texCoordWOffset[0], -4);
    EXPECT_EQ(ctx->colorArray.stride, 64u);
    EXPECT_EQ(ctx->colorArray.format, 0x40000004u);
    EXPECT_EQ(ctx->fogCoordArray[1], 0u);
    EXPECT_EQ(ctx->fogCoordArray[2], 64u);
    // The same 2048 that Z3DDrv_Query returns for ids 111 and 114 on this format, so the two must
    // change together.
    EXPECT_EQ(ctx->limit111, 2048u);
    EXPECT_EQ(ctx->limit114, 2048u);
    const p2::P2Context *p = p2::Data(ctx);
    ASSERT_NE(p, nullptr);
    // Both pointers refer to the record's own storage, so a plain copy of the record would still
    // point into the old one.
    EXPECT_EQ(p->shadow, p->shadowWords);
    EXPECT_EQ(p->savedRegs, p->savedWords);
    EXPECT_EQ(p->alphaHigh, 0xFFFFFFFFu);
    EXPECT_EQ(p->penMask, 0xFFu);
    EXPECT_EQ(p->colorMask, 0xFu);
    EXPECT_EQ(p->logicOp, 10u);
    EXPECT_EQ(p->renderMode, 0x6000u); // texturing and fog on at creation
    EXPECT_EQ(p->fifoCredit, 0u);
    EXPECT_EQ(p->fogInvStart, 0.0f);
    Drop(ctx);
}

TEST_F(Permedia2Driver, DestinationWordsAndPitches) {
    struct Case {
        ULONG width, format;
        UWORD pitch, pitchPP, pitchWordsPP;
        WORD pixelSize, pixelShift;
        ULONG dither, blend;
        bool blockFill;
    };
    // The PP values hold three 3-bit fields, where n above 0 adds 32 << (n - 1). 0x0E4 is 4, 4, 3:
    // 256 + 256 + 128 = 640. pitchWordsPP encodes the pitch in 32-bit words, (pitch << pixelShift)
    // / 4, so 640 at shift 1 is 320 words, 0x09B. At shift 2 both values agree. 208 words cannot
    // be hit exactly, and 0x053 is 224, so the block fill flag stays off. Width 0 needs no
    // rounding and keeps the flag.
    const Case cases[] = {
        {640, 0x20, 640, 0x0E4, 0x09B, 1, 1, 0x10401, 0x72001, true},   // 320 words
        {416, 0x20, 416, 0x05C, 0x053, 1, 1, 0x10401, 0x72001, false},  // 208 words round up to 224
        {640, 0x800, 640, 0x0E4, 0x0E4, 2, 2, 0x401, 0x62001, true},
        {600, 0x1, 640, 0x0E4, 0x052, 0, 0, 0x439, 0x62E01, true},      // 160 words
        {33, 0x4, 64, 0x009, 0x001, 1, 1, 0x5, 0x60101, true},
        {2048, 0x4000, 2048, 0x16E, 0x16E, 2, 2, 0x1, 0x60001, true},
        {2049, 0x2, 0, 0x000, 0x000, 1, 1, 0x405, 0x62101, true},       // past the table: width 0
    };
    for (const Case &c : cases) {
        Z3D_Context *ctx = NewContext(c.width, c.format);
        ASSERT_EQ(drv_->Z3DDrv_InitContext(ctx), 0);
        const p2::P2Context *p = p2::Data(ctx);
        EXPECT_EQ(p->pitch, c.pitch) << c.width;
        EXPECT_EQ(p->pitchPP, c.pitchPP) << c.width;
        EXPECT_EQ(p->pitchWordsPP, c.pitchWordsPP) << c.width;
        EXPECT_EQ(p->pixelSize, c.pixelSize) << c.width;
        EXPECT_EQ(p->pixelShift, c.pixelShift) << c.width;
        EXPECT_EQ(p->ditherFormat, c.dither) << c.width;
        EXPECT_EQ(p->blendFormat, c.blend) << c.width;
        EXPECT_EQ((p->flags & p2::kBlockFillPitch) != 0, c.blockFill) << c.width;
        Drop(ctx);
    }
}

TEST_F(Permedia2Driver, GlobalOptionVariables) {
    struct Case {
        const char *option, *value;
        ULONG expect; // the context's mask
    };
    // Words match in any letter case. The whole mask is compared, so a case also fails if an
    // unrelated bit appears. Fog gives a small number in the low bits, 2 for linear and 1 for all,
    // and an unknown word leaves it 0.
    const Case cases[] = {
        {"Dither", "TRUE", p2::kOptDither},
        {"Dither", "On", p2::kOptDither},
        {"Dither", "yes", 0},               // none of the four words
        {"ClampDelta", "true", p2::kOptClampDelta},
        {"UseChromaTestABGR", "on", p2::kOptChromaABGR},
        {"Fog", "Linear", 2},
        {"Fog", "ALL", 1},
        {"Fog", "exp", 0},
    };
    for (const Case &c : cases) {
        std::string name = std::string("Zelt3D/Permedia2/") + c.option;
        SetVar(name.c_str(), c.value);
        // Z3DDrv_ReadOptions is not called here, so the result shows that creating a context reads
        // the variables by itself.
        EXPECT_EQ(ContextOptions(), c.expect) << c.option << "=" << c.value;
        ClearVar(name.c_str());
    }
}

TEST_F(Permedia2Driver, ReadOptionsSetsTheMaskNewContextsStartFrom) {
    SetVar("Zelt3D/Permedia2/DisableFBClear", "on");
    SetVar("Zelt3D/Permedia2/Fog", "all");
    // The variables are deleted before the next context is made, so its mask can only come from
    // what this call stored.
    drv_->Z3DDrv_ReadOptions();
    ClearVar("Zelt3D/Permedia2/DisableFBClear");
    ClearVar("Zelt3D/Permedia2/Fog");
    EXPECT_EQ(ContextOptions(), p2::kOptNoFBClear | 1);
    // A later variable turns a bit off again; the fog bits it does not name stay.
    SetVar("Zelt3D/Permedia2/DisableFBClear", "off");
    // The stored mask is kOptNoFBClear | 1. "off" removes the first bit while the context is set
    // up, and the fog value 1 remains.
    EXPECT_EQ(ContextOptions(), 1u);
    ClearVar("Zelt3D/Permedia2/DisableFBClear");
}

TEST_F(Permedia2Driver, ProgramVariablesWinOverGlobalOnes) {
    // The test runs as a process without a loaded command: its task name is the program.
    const std::string program = IExec->FindTask(nullptr)->tc_Node.ln_Name;
    ASSERT_FALSE(program.empty());
    const std::string mine = "Zelt3D/Permedia2/" + program + "/Dither";
    struct Case {
        const char *programValue, *globalValue;
        ULONG expect;
    };
    // A null value means that the variable is not set for that case. In the second row a valid
    // "off" for the program beats the global "on", so off is a real answer and not the same as no
    // answer.
    const Case cases[] = {
        {"TRUE", nullptr, p2::kOptDither},
        {"off", "on", 0},
        {"maybe", "on", p2::kOptDither}, // not valid: the global one counts
        {nullptr, "maybe", 0},
    };
    for (const Case &c : cases) {
        if (c.programValue) SetVar(mine.c_str(), c.programValue);
        if (c.globalValue) SetVar("Zelt3D/Permedia2/Dither", c.globalValue);
        EXPECT_EQ(ContextOptions(), c.expect) << (c.programValue ? c.programValue : "-") << " / "
                                              << (c.globalValue ? c.globalValue : "-");
        // The load-time reading takes only the global variable.
        drv_->Z3DDrv_ReadOptions();
        // Both variables go before the next context is made, leaving only the stored mask to show.
        // For "off" / "on" the first context gives 0, but this second one gives kOptDither,
        // because the stored mask took the global "on".
        ClearVar(mine.c_str());
        ClearVar("Zelt3D/Permedia2/Dither");
        ULONG global = c.globalValue && !strcasecmp(c.globalValue, "on") ? p2::kOptDither : 0;
        EXPECT_EQ(ContextOptions(), global);
        // Resets the stored mask for the next row. Without it, the kOptDither left by "maybe" /
        // "on" would reach the last row, whose invalid global value cannot turn it off, and its
        // expected 0 would fail.
        SetVar("Zelt3D/Permedia2/Dither", "off");
        drv_->Z3DDrv_ReadOptions();
        ClearVar("Zelt3D/Permedia2/Dither");
    }
}

TEST_F(Permedia2Driver, NoStencilBuffer) {
    Z3D_Context *ctx = NewContext(64, 0x20);
    ASSERT_EQ(drv_->Z3DDrv_InitContext(ctx), 0);
    ULONG value = 0;
    // Every stencil call in this test must give the same error on a properly initialised context,
    // including the free, although nothing was allocated.
    EXPECT_EQ(drv_->Z3DDrv_AllocStencilBuffer(ctx), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(drv_->Z3DDrv_ClearStencilBuffer(ctx, &value), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(drv_->Z3DDrv_FillStencilBuffer(ctx, 0, 0, 1, 1, 1, nullptr), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(drv_->Z3DDrv_FreeStencilBuffer(ctx), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(drv_->Z3DDrv_SetStencilFunc(ctx, 1, 0, 0xFF), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(drv_->Z3DDrv_SetStencilOp(ctx, 1, 1, 1), Z3DERR_NoStencilBuffer);
    EXPECT_EQ(drv_->Z3DDrv_SetStencilWriteMask(ctx, 0xFF), Z3DERR_NoStencilBuffer);
    // The context was allocated cleared, so 0 here shows that the refused allocation left no
    // buffer behind.
    EXPECT_EQ(ctx->stencilBuffer, 0);
    Drop(ctx);
}

} // namespace
