// Contexts on board bitmaps: creation and what it asks of the driver, the driver
// choice by display mode and type, creation failures, the enabled-state rules by
// interface version, and the hardware lock.
#include "board3d_fixture.h"

namespace zelt3d_test {
namespace {

using Lines = std::vector<std::string>;

std::string Call(const std::string &method, Z3D_Context *ctx, const std::string &rest = "") {
    return "a " + method + " " + Hex(ctx) + (rest.empty() ? "" : " " + rest);
}

TEST_F(Board3DTest, AContextOnABoardBitmapTakesTheModesDriverAndItsDefaults) {
    Open();
    LONG error = 1;
    Z3D_Context *ctx = Create(&error);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(error, 0);
    // Bound by the graphics driver: the board's 16-bit format, the bitmap's pixels.
    EXPECT_EQ(ctx->destFormat, ULONG(Z3DDF_RGB16));
    EXPECT_EQ(ctx->width, 640u);
    EXPECT_EQ(ctx->height, 480u);
    EXPECT_EQ(ctx->bitmapMemory, bitmap_->Planes[0]);
    const UBYTE *card = CardMemory(board_);
    EXPECT_GE(static_cast<UBYTE *>(ctx->bitmapMemory), card) << "in the board's card memory";
    EXPECT_LT(static_cast<UBYTE *>(ctx->bitmapMemory), card + board_->MemorySize);
    EXPECT_EQ(ctx->bytesPerRow, bitmap_->BytesPerRow);
    EXPECT_EQ(ctx->destDepth, 16u);
    // The driver of kind 2, at its own version.
    EXPECT_EQ(ctx->driverKind, 2u);
    EXPECT_EQ(ctx->driverVersion, 5u);
    EXPECT_EQ(ctx->driver, Entries(z_.get())[0]->iface);
    EXPECT_EQ(ctx->state, ULONG(Z3DST_AutoTexResidency | Z3DST_ZWrite));
    EXPECT_EQ(z_->Z3D_GetState(ctx, 0x1002), ULONG(Z3D_ENABLE));
    EXPECT_EQ(z_->Z3D_GetState(ctx, Z3DST_ZTest), ULONG(Z3D_DISABLE));
    EXPECT_EQ(z_->Z3D_GetState(nullptr, Z3DST_ZWrite), ULONG(Z3D_DISABLE));
    EXPECT_EQ(ctx->scissor.width, 640u);
    EXPECT_EQ(ctx->scissor.height, 480u);
    EXPECT_EQ(ctx->fog.end, 1.0f);
    EXPECT_EQ(ctx->fog.density, 1.0f);
    EXPECT_EQ(ctx->envModes, 0x1Eu);
    EXPECT_EQ(ctx->envMode, 3u);
    EXPECT_EQ(ctx->limit111, 2048u);
    EXPECT_EQ(ctx->limit114, 2048u);
    EXPECT_EQ(ctx->supportedStates, 0xFFFFFFFFu);

    Lines expected;
    for (int q : {111, 112, 113, 114, 20, 21, 22, 23})
        expected.push_back(Call("Z3DDrv_Query", ctx, std::to_string(q) + " 32 0"));
    expected.push_back(Call("Z3DDrv_InitContext", ctx));
    expected.push_back(Call("Z3DDrv_SetCurrentPen", ctx, "0"));
    expected.push_back(Call("Z3DDrv_SetCurrentColor", ctx, "{1,1,1,1}"));
    for (int q : {11, 17, 32, 41, 42, 82, 83, 84, 85, 91, 121, 141, 51, 25, 101})
        expected.push_back(Call("Z3DDrv_Query", ctx, std::to_string(q) + " 32 0"));
    for (int h = 1; h <= 10; h++) expected.push_back(Call("Z3DDrv_SetHint", ctx, std::to_string(h) + " 2"));
    EXPECT_EQ(TakeLog(), expected);

    Destroy(ctx);
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_FreeContext", ctx)});
}

TEST_F(Board3DTest, StatesTheDriverDoesNotSupportLeaveTheSupportedMask) {
    SetVar("ZRef/a/NoQuery", "41 141 22");
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->supportedStates, ~ULONG(Z3DST_ZTest | Z3DST_StencilTest));
    EXPECT_EQ(ctx->envModes, 0x16u) << "environment mode 3 (query 22) refused";
}

TEST_F(Board3DTest, CreationFailuresGiveTheirCodeAndUndoWhatWasBuilt) {
    const ULONG mode16 = BoardMode(640, 480, 16);
    const ULONG softwareMode = 0x000F9024; // the boot mode: not a board's, kind 1
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        const char *var, *value;
        LONG code;
        Lines log; // the driver calls that remain once the context is gone
    } cases[] = {
        {"no driver type", {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}}, nullptr, nullptr, -2, {}},
        {"no bitmap", {{Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 4}, {Z3DCTX_ModeID, mode16}}, nullptr, nullptr, -2, {}},
        {"no offset", {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_DriverType, 4}, {Z3DCTX_ModeID, mode16}}, nullptr,
         nullptr, -2, {}},
        {"software only, none there", {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 8}},
         nullptr, nullptr, -4, {}},
        {"hardware only, mode of no hardware driver",
         {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 4}, {Z3DCTX_ModeID, softwareMode}},
         nullptr, nullptr, -4, {}},
        {"software parameter on hardware",
         {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 4}, {Z3DCTX_ModeID, mode16},
          {Z3DCTX_CPUParam, 0x10001}},
         nullptr, nullptr, -18, {}},
        {"offset past the bitmap",
         {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 480}, {Z3DCTX_DriverType, 4}, {Z3DCTX_ModeID, mode16}},
         nullptr, nullptr, -2, {}},
        {"reserved tag", {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 4},
                          {Z3DCTX_ModeID, mode16}, {Z3DCTX_Reserved4, 1}},
         nullptr, nullptr, -3, {"Z3DDrv_InitContext", "Z3DDrv_FreeContext"}},
        {"driver refuses", {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 4},
                            {Z3DCTX_ModeID, mode16}},
         "ZRef/a/Fail/Z3DDrv_InitContext", "-8", -8, {"Z3DDrv_InitContext"}},
        {"format the driver lacks", {{Z3DCTX_BitMap, ULONG(bitmap_)}, {Z3DCTX_YOffset, 0}, {Z3DCTX_DriverType, 4},
                                     {Z3DCTX_ModeID, mode16}},
         "ZRef/a/DestFormats", "0x0801", -18, {"Z3DDrv_InitContext", "Z3DDrv_FreeContext"}},
    };
    Open();
    for (Case &c : cases) {
        if (c.var) SetVar(c.var, c.value);
        c.tags.push_back({TAG_DONE, 0});
        TakeLog();
        LONG error = 0;
        EXPECT_EQ(z_->Z3D_CreateContext(&error, c.tags.data()), nullptr) << c.what;
        EXPECT_EQ(error, c.code) << c.what;
        Lines calls;
        for (const std::string &line : TakeLog())
            if (line.find("Z3DDrv_Query") == std::string::npos) calls.push_back(line.substr(2, line.find(' ', 2) - 2));
        EXPECT_EQ(calls, c.log) << c.what;
        if (c.var) ClearVar(c.var);
    }
    // Without an error pointer the failure is only the NULL.
    EXPECT_EQ(z_->Z3D_CreateContextTags(nullptr, Z3DCTX_DriverType, 4, TAG_DONE), nullptr);
}

TEST_F(Board3DTest, TheSoftwareFallbackHasVersionZeroAndTheOldStateRules) {
    SetVar("Zelt3D/CPUDriver", "ref3d_s.library");
    SetVar("Zelt3D/ForceVersion", "7");
    Open();
    // Driver type 0 on a mode no hardware driver draws: the software driver serves.
    LONG error = 1;
    Z3D_Context *ctx = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(bitmap_), Z3DCTX_YOffset, 0,
                                                 Z3DCTX_DriverType, 0, Z3DCTX_ModeID, 0x000F9024, TAG_DONE);
    contexts_.push_back(ctx);
    ASSERT_NE(ctx, nullptr) << error;
    EXPECT_EQ(ctx->driverKind, 1u);
    EXPECT_EQ(ctx->driverVersion, 0u) << "the forced version is not the fallback's";
    EXPECT_EQ(z_->Z3D_DrawArray(ctx, Z3DPRIM_Points, 0, 1), Z3DERR_OldDriver);
    TakeLog();
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_ZTest, Z3D_ENABLE), 0);
    EXPECT_EQ(z_->Z3D_GetState(ctx, Z3DST_ZTest), ULONG(Z3D_ENABLE));
    EXPECT_EQ(TakeLog(), Lines{"s Z3DDrv_Query " + Hex(ctx) + " 41 0 0"});

    // A driver type 8 context is the software driver's too, keeping its parameter.
    Z3D_Context *soft = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(bitmap_), Z3DCTX_YOffset, 0,
                                                  Z3DCTX_DriverType, 8, Z3DCTX_CPUParam, 0x12345, TAG_DONE);
    contexts_.push_back(soft);
    ASSERT_NE(soft, nullptr) << error;
    EXPECT_EQ(soft->cpuParam, 0x2345);
    EXPECT_EQ(soft->driverVersion, 0u);

    // A hardware-only context never falls back to it.
    EXPECT_EQ(z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(bitmap_), Z3DCTX_YOffset, 0, Z3DCTX_DriverType, 4,
                                        Z3DCTX_ModeID, 0x000F9024, TAG_DONE),
              nullptr);
    EXPECT_EQ(error, Z3DERR_NoDriver);

    // Matched by kind, a context takes the forced version.
    Z3D_Context *hw = Create(&error);
    ASSERT_NE(hw, nullptr) << error;
    EXPECT_EQ(hw->driverVersion, 7u);
}

TEST_F(Board3DTest, AForcedVersionBelowFourSendsStateThroughQueries) {
    struct Case {
        const char *force;
        ULONG version;
    } cases[] = {{"3", 3}, {"junk", 5}, {"4x", 4}};
    for (const Case &c : cases) {
        SetVar("Zelt3D/ForceVersion", c.force);
        Open();
        Z3D_Context *ctx = Create();
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->driverVersion, c.version) << c.force;
        TakeLog();
        EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Blending, Z3D_ENABLE), 0);
        const Lines log = TakeLog();
        if (c.version < 4) {
            EXPECT_EQ(log, Lines{Call("Z3DDrv_Query", ctx, "61 0 0")});
            EXPECT_EQ(z_->Z3D_DrawArray(ctx, Z3DPRIM_Points, 0, 7), Z3DERR_OldDriver);
            EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Blending, 3), Z3DERR_StateUnsupported);
            EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Reserved08, Z3D_DISABLE), 0);
            EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Reserved08, Z3D_ENABLE), Z3DERR_StateUnsupported);
            EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_MultiStageBlend, Z3D_ENABLE), Z3DERR_StateUnsupported);
        } else {
            EXPECT_EQ(log, Lines{Call("Z3DDrv_SetState", ctx, "8192 1")});
        }
        EXPECT_EQ(z_->Z3D_GetState(ctx, Z3DST_Blending), ULONG(Z3D_ENABLE));
        Destroy(ctx);
        z_.Close();
    }
}

TEST_F(Board3DTest, SetStateFromVersionFourAsksTheDriverOnlyForItsOwnChanges) {
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    TakeLog();
    // The library's own bits: no driver call.
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_HalfHeight, Z3D_ENABLE), 0);
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_AutoTexResidency, Z3D_DISABLE), 0);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(ctx->state & (Z3DST_HalfHeight | Z3DST_AutoTexResidency), ULONG(Z3DST_HalfHeight));
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Reserved08, Z3D_ENABLE), Z3DERR_StateUnsupported);
    // A change reaches the driver once; no change does not.
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Fog, Z3D_ENABLE), 0);
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_Fog, Z3D_ENABLE), 0);
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_ZWrite, Z3D_ENABLE), 0);
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_SetState", ctx, "16384 1")});
    // The driver's refusal leaves the mask as it was.
    SetVar("ZRef/a/Fail/Z3DDrv_SetState", "-17");
    EXPECT_EQ(z_->Z3D_SetState(ctx, Z3DST_ZTest, Z3D_ENABLE), Z3DERR_StateUnsupported);
    EXPECT_EQ(ctx->state & Z3DST_ZTest, 0u);
    EXPECT_EQ(z_->Z3D_SetState(nullptr, Z3DST_ZTest, Z3D_ENABLE), Z3DERR_BadArgs);
}

TEST_F(Board3DTest, TheHardwareLockDoesNotNest) {
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    TakeLog();
    EXPECT_EQ(z_->Z3D_LockHardware(ctx), 0);
    EXPECT_EQ(ctx->hwLocked, 1);
    EXPECT_EQ(z_->Z3D_LockHardware(ctx), 0);
    z_->Z3D_UnlockHardware(ctx);
    EXPECT_EQ(ctx->hwLocked, 0);
    z_->Z3D_UnlockHardware(ctx);
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_LockHardware", ctx), Call("Z3DDrv_WaitIdle", ctx),
                                Call("Z3DDrv_UnlockHardware", ctx)}));
    // The display lock is free again: another context takes it at once.
    Z3D_Context *other = Create();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(z_->Z3D_LockHardware(other), 0);
    z_->Z3D_UnlockHardware(other);

    // A driver that cannot lock leaves the display unlocked.
    SetVar("ZRef/a/Fail/Z3DDrv_LockHardware", "-1");
    EXPECT_EQ(z_->Z3D_LockHardware(ctx), -1);
    EXPECT_EQ(ctx->hwLocked, 0);
    EXPECT_EQ(z_->Z3D_LockHardware(nullptr), Z3DERR_BadArgs);
    EXPECT_EQ(z_->Z3D_CheckIdle(nullptr), Z3DERR_BadArgs);
    SetVar("ZRef/a/Fail/Z3DDrv_CheckIdle", "-1");
    EXPECT_EQ(z_->Z3D_CheckIdle(ctx), Z3DERR_Busy);
}

TEST_F(Board3DTest, DestroyingAContextFreesItsTexturesAndBuffers) {
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    static UWORD texels[16 * 16];
    Z3D_Texture *kept = z_->Z3D_AllocTextureTags(ctx, nullptr, Z3DTEX_Image, ULONG(texels), Z3DTEX_Format, Z3DTF_R5G6B5,
                                                 Z3DTEX_Width, 16, Z3DTEX_Height, 16, Z3DTEX_MipMapMask, 0xF, TAG_DONE);
    Z3D_Texture *resident = z_->Z3D_AllocTextureTags(ctx, nullptr, Z3DTEX_Image, ULONG(texels), Z3DTEX_Format,
                                                     Z3DTF_R5G6B5, Z3DTEX_Width, 16, Z3DTEX_Height, 16, TAG_DONE);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(resident, nullptr);
    ASSERT_EQ(z_->Z3D_SetState(ctx, Z3DST_AutoTexResidency, Z3D_DISABLE), 0);
    ASSERT_EQ(z_->Z3D_UploadTexture(ctx, resident), 0);
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx), 0);
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx), 0);
    TakeLog();
    Destroy(ctx);
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_FreeTexture", ctx, Hex(kept)),
                                Call("Z3DDrv_FreeTexture", ctx, Hex(resident)), Call("Z3DDrv_FreeZBuffer", ctx),
                                Call("Z3DDrv_FreeStencilBuffer", ctx), Call("Z3DDrv_FreeContext", ctx)}));
}

} // namespace
} // namespace zelt3d_test
