// boardgfx.library binding a bitmap in a Permedia2 card's video memory: the context gets
// the card's register window and video memory, and the 3D drivers' blocks come from the
// card's memory; a bitmap elsewhere keeps the stand-in's own window and no registers.
#include <hw_fixture.h>
#include <opened_library.h>
#include <tavro/host.h>
#include <permedia2/permedia2_chip.h>
#include <interfaces/zelt3dgfx.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <string.h>
#include <memory>

using namespace tavro::hw;

namespace {

class BoardGfxCard : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(BOARDGFX_LIBRARY_FILE, "Libs/Zelt3D/GFXdrivers/boardgfx.library");
        for (const char *name : {"dos.library", "graphics.library", "expansion.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        HardwareTest::SetUp();
        chip_ = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, 7, 0, 0}, Permedia2Chip::Config{});
        ASSERT_NE(chip_->Pci(), nullptr);
        memset(&ctx_, 0, sizeof ctx_);
        memset(&bm_, 0, sizeof bm_);
        bm_.BytesPerRow = 128;
        bm_.Rows = 32;
        bm_.Depth = 16;
        bm_.pad = BMPAD_CHUNKY | 10; // the core's 16-bit format
        ctx_.bitMap = &bm_;
    }
    void TearDown() override {
        chip_.reset();
        HardwareTest::TearDown();
    }
    std::unique_ptr<Permedia2Chip> chip_;
    Z3D_Context ctx_;
    BitMap bm_;
};

TEST_F(BoardGfxCard, BitmapInCardMemoryBindsTheCardsWindows) {
    tavro::testing::OpenedLibrary<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_NE(gfx.iface, nullptr);
    const ULONG regs = chip_->Pci()->BarAddress(0), video = chip_->Pci()->BarAddress(1);
    bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(video + 0x1000));
    ASSERT_EQ(gfx.iface->BindBitMap(&ctx_, &bm_, 0, nullptr), 0);
    EXPECT_EQ(ULONG(uintptr_t(ctx_.regWindow)), regs + P2_HOST_ORDER_REGISTERS);
    EXPECT_EQ(ULONG(uintptr_t(ctx_.vramBase)), video);
    EXPECT_EQ(ULONG(uintptr_t(ctx_.bitmapMemory)), video + 0x1000);
    EXPECT_EQ(ctx_.width, 64u);
    // Blocks from the upper half of the card's memory, first fit, given back by their size.
    const ULONG half = chip_->VideoBytes() / 2;
    APTR a = gfx.iface->AllocVideoMemory(&ctx_, 100, Z3DGFX_MEM_TEXTURE);
    APTR b = gfx.iface->AllocVideoMemory(&ctx_, 64, Z3DGFX_MEM_ZBUFFER);
    EXPECT_EQ(ULONG(uintptr_t(a)), video + half);
    EXPECT_EQ(ULONG(uintptr_t(b)), video + half + 128);
    EXPECT_EQ(gfx.iface->AllocVideoMemory(&ctx_, half + 1, Z3DGFX_MEM_TEXTURE), nullptr);
    EXPECT_EQ(gfx.iface->AllocVideoMemory(&ctx_, 0, Z3DGFX_MEM_TEXTURE), nullptr);
    EXPECT_EQ(gfx.iface->FreeVideoMemory(&ctx_, a, 99, Z3DGFX_MEM_TEXTURE), -2);
    EXPECT_EQ(gfx.iface->FreeVideoMemory(&ctx_, a, 100, Z3DGFX_MEM_TEXTURE), 0);
    EXPECT_EQ(gfx.iface->FreeVideoMemory(&ctx_, b, 64, Z3DGFX_MEM_ZBUFFER), 0);
}

TEST_F(BoardGfxCard, BitmapElsewhereKeepsTheOwnWindow) {
    tavro::testing::OpenedLibrary<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
    ASSERT_NE(gfx.iface, nullptr);
    std::unique_ptr<UBYTE[]> pixels(new UBYTE[128 * 32]);
    bm_.Planes[0] = pixels.get();
    ASSERT_EQ(gfx.iface->BindBitMap(&ctx_, &bm_, 0, nullptr), 0);
    EXPECT_EQ(ctx_.regWindow, nullptr);
    const ULONG video = chip_->Pci()->BarAddress(1);
    APTR a = gfx.iface->AllocVideoMemory(&ctx_, 100, Z3DGFX_MEM_TEXTURE);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(ULONG(uintptr_t(a)) < video || ULONG(uintptr_t(a)) >= video + chip_->VideoBytes());
    EXPECT_EQ(gfx.iface->FreeVideoMemory(&ctx_, a, 100, Z3DGFX_MEM_TEXTURE), 0);
}

// A process that plugs card after card, loading the library afresh for each, keeps
// getting its blocks: address space the host gave back is taken again.
TEST_F(BoardGfxCard, CardAfterCardInOneProcess) {
    Permedia2Chip::Config big;
    big.memoryBytes = 16 << 20;
    for (int round = 0; round < 24; round++) {
        chip_.reset();
        chip_ = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, 7, 0, 0}, big);
        ASSERT_NE(chip_->Pci(), nullptr) << round;
        {
            tavro::testing::OpenedLibrary<Z3D_GfxDriverInterface> gfx("Zelt3D/GFXdrivers/boardgfx.library", 0);
            ASSERT_NE(gfx.iface, nullptr) << "round " << round;
            bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(1)));
            ASSERT_EQ(gfx.iface->BindBitMap(&ctx_, &bm_, 0, nullptr), 0) << round;
            APTR block = gfx.iface->AllocVideoMemory(&ctx_, 1 << 20, Z3DGFX_MEM_TEXTURE);
            ASSERT_NE(block, nullptr) << round;
            EXPECT_EQ(gfx.iface->FreeVideoMemory(&ctx_, block, 1 << 20, Z3DGFX_MEM_TEXTURE), 0);
        }
        tavro::FlushModules();
    }
}

} // namespace
