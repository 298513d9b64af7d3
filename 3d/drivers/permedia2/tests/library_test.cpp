// Drawing through Zelt3D.library: the library finds Z3D_Permedia2.library in
// LIBS:Zelt3D/HWdrivers/, a display mode of kind 3 gives it the context, the stand-in
// graphics driver binds a bitmap in the Permedia2 card's video memory, and the pictures
// are read back from the card.
#include "../../../api/tests/zelt3d_fixture.h"
#include <hw_fixture.h>
#include <permedia2/permedia2_chip.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <memory>

using namespace tavro::hw;
using namespace zelt3d_test;

namespace {

constexpr ULONG kWidth = 64, kHeight = 32, kMode = 0x50031000;

Z3D_Vertex V(float x, float y, float r, float g, float b) {
    Z3D_Vertex v{};
    v.x = x, v.y = y, v.w = 1;
    v.color.red = r, v.color.green = g, v.color.blue = b, v.color.alpha = 1;
    return v;
}

class Permedia2Library : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        for (const char *name : {"dos.library", "graphics.library", "utility.library", "intuition.library",
                                 "locale.library", "newlib.library", "expansion.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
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
    t.v[0] = V(0, 0, 0, 1, 0), t.v[1] = V(32, 0, 0, 1, 0), t.v[2] = V(0, 16, 0, 1, 0);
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
    line.v[0] = V(0, 20, 1, 0, 0), line.v[1] = V(32, 20, 0, 0, 0);
    ASSERT_EQ(z_->Z3D_DrawLine(ctx_, &line), 0);
    for (ULONG x = 0; x < 32; x++) {
        const ULONG red8 = ULONG(255.0 * (32 - x) / 32 + 0.5);
        EXPECT_EQ(Pixel(x, 20), (red8 >> 3) << 11) << x;
    }
    EXPECT_EQ(Pixel(32, 20), 0u); // the end pixel is left out
    Z3D_Point pt{};
    pt.v = V(40.5f, 25.5f, 0, 0, 1);
    ASSERT_EQ(z_->Z3D_DrawPoint(ctx_, &pt), 0);
    EXPECT_EQ(Pixel(40, 25), 0x001Fu);
    // Depth: the nearer triangle wins whichever comes second.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ZTest, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetZCompare(ctx_, 2), 0); // less
    Z3D_Triangle nearT{}, farT{};
    nearT.v[0] = V(0, 0, 0, 1, 0), nearT.v[1] = V(16, 0, 0, 1, 0), nearT.v[2] = V(0, 16, 0, 1, 0);
    for (auto &v : nearT.v) v.z = 0.25;
    farT.v[0] = V(0, 0, 1, 0, 0), farT.v[1] = V(16, 0, 1, 0, 0), farT.v[2] = V(0, 16, 1, 0, 0);
    for (auto &v : farT.v) v.z = 0.5;
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &nearT), 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &farT), 0);
    z_->Z3D_UnlockHardware(ctx_);
    EXPECT_EQ(Pixel(3, 3), 0x07E0u);
    ASSERT_EQ(z_->Z3D_ReadZPixel(ctx_, 3, 3, &back), 0);
    EXPECT_EQ(back, ULONG(0.25 * 32767) / 32767.0);
}

} // namespace
