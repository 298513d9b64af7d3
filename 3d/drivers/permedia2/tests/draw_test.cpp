// Z3D_Permedia2.library drawing on the Permedia2 model: the hardware lock's save and
// restore, idle tests, the chip-state translation and its shadows, immediate triangles,
// lines, points, fans, strips, line loops and the region clear, checked in the model's
// register and primitive logs and in the pixels it drew. No run of stores may pass the
// FIFO count the driver last read.
#include "../p2_driver.h"
#include <hw_fixture.h>
#include <opened_library.h>
#include <permedia2/permedia2_chip.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <string.h>
#include <memory>

using namespace tavro::hw;

namespace {

// The fixture's bitmap is 64 x 32 pixels, or 4096 bytes at two bytes a pixel. The pixel offsets,
// the scissor and the span limits below are derived from these two numbers, while literal
// coordinates in the tests assume their present values.
constexpr ULONG kWidth = 64, kHeight = 32;
constexpr char kDriverPath[] = "LIBS:Zelt3D/HWdrivers/Z3D_Permedia2.library";

// Builds a vertex from zeroed storage, so the texture fields stay 0 unless a test sets them. The
// defaults are opaque black at depth 0. With w = 1 the perspective term is neutral.
Z3D_Vertex V(float x, float y, float r = 0, float g = 0, float b = 0, float a = 1, double z = 0) {
    Z3D_Vertex v{};
    v.x = x, v.y = y, v.z = z, v.w = 1;
    v.color.red = r, v.color.green = g, v.color.blue = b, v.color.alpha = a;
    return v;
}

// Brings up a modelled chip, both drivers and a bound context for each test. The context comes
// from cleared memory and its state bits start at 0, so a test sets the bits it needs directly in
// ctx_->state before drawing.
class Permedia2Drawing : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        for (const char *name : {"dos.library", "utility.library", "newlib.library"})
            IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    // The steps depend on one another: the chip must exist before the driver probes for it, and
    // the modules must be installed before they are opened. BindBitMap has to fill in the register
    // window, width and destination format before InitContext runs. A failed assertion ends the
    // setup there, and TearDown still follows.
    void SetUp() override {
        HardwareTest::SetUp();
        Permedia2Chip::Config config;
        config.memoryBytes = 1 << 20; // room for the bitmap and, above half, the drivers' blocks
        config.auxBytes = 64 << 10;
        chip_ = std::make_unique<Permedia2Chip>("permedia2", Permedia2Chip::Placement{0, 6, 0, 0}, config);
        ASSERT_NE(chip_->Pci(), nullptr);
        // Clears 64 KiB, well past the 4096 bytes of the bitmap, so a pixel that nothing has drawn
        // reads as 0.
        memset(chip_->VideoMemory(), 0, 0x10000);
        tavro::testing::InstallModule(Z3D_PERMEDIA2_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Permedia2.library");
        tavro::testing::InstallModule(BOARDGFX_LIBRARY_FILE, "Libs/Zelt3D/GFXdrivers/boardgfx.library");
        ASSERT_TRUE(drv_.open(kDriverPath, 52));
        ASSERT_TRUE(gfx_.open("LIBS:Zelt3D/GFXdrivers/boardgfx.library", 0));
        ASSERT_EQ(drv_->Z3DDrv_Probe(gfx_.library(), nullptr), 3u);
        // A 64 x 32 16-bit bitmap at the start of the card's video memory, bound by the
        // graphics driver, which fills in the card's windows.
        memset(&bm_, 0, sizeof bm_);
        // Two bytes a pixel give 128 bytes a row, the stride that Pixel() relies on.
        bm_.BytesPerRow = kWidth * 2;
        bm_.Rows = kHeight;
        bm_.Depth = 16;
        bm_.pad = BMPAD_CHUNKY | 10; // the graphics core's big-endian RGB 5-6-5
        bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(1)));
        // MEMF_CLEAR matters here: zBuffer and zBufferMemory start null, which TearDown tests, and
        // frontFace and the state flags start at 0, which the culling test takes as its first
        // case.
        ctx_ = static_cast<Z3D_Context *>(IExec->AllocVec(sizeof(Z3D_Context), MEMF_CLEAR));
        ctx_->bitMap = &bm_;
        ASSERT_EQ(gfx_->BindBitMap(ctx_, &bm_, 0, nullptr), 0);
        ASSERT_EQ(ULONG(uintptr_t(ctx_->regWindow)), chip_->Pci()->BarAddress(0) + P2_HOST_ORDER_REGISTERS);
        ASSERT_EQ(ctx_->width, kWidth);
        ASSERT_EQ(ctx_->destFormat, 0x20u); // as the driver's tables number RGB 5-6-5
        ctx_->scissor = {0, 0, kWidth, kHeight};
        ASSERT_EQ(drv_->Z3DDrv_InitContext(ctx_), 0);
    }
    // Also runs after a setup that stopped early, hence the tests for null. The order is the
    // reverse of the setup: the Z buffer goes while its context still exists, the context while
    // the driver is open, and the chip last, as the bitmap and the register window lie in its
    // address ranges.
    void TearDown() override {
        if (chip_) {
            // Checked at the end of each test in this fixture, so a test that merely draws also
            // guards the driver's FIFO accounting.
            EXPECT_EQ(chip_->FifoOverruns(), 0u);
        }
        if (ctx_ && drv_.get()) {
            if (ctx_->zBuffer) drv_->Z3DDrv_FreeZBuffer(ctx_);
            drv_->Z3DDrv_FreeContext(ctx_);
        }
        IExec->FreeVec(ctx_);
        gfx_.close();
        drv_.close();
        chip_.reset();
        // The driver holds the graphics driver open until it goes itself: two rounds.
        tavro::FlushModules();
        tavro::FlushModules();
        HardwareTest::TearDown();
    }
    // Reads one 5-6-5 pixel, high byte first, whatever the host's byte order. Pixel (10, 10) lies
    // at (10 * 64 + 10) * 2 = byte 1300.
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = chip_->VideoMemory() + (y * kWidth + x) * 2;
        return ULONG(p[0]) << 8 | p[1];
    }
    // Returns the register that started each primitive, in drawing order. The value written to it
    // is in the log entry's command field, which this list leaves out.
    std::vector<ULONG> Commands() const {
        std::vector<ULONG> out;
        for (const auto &p : chip_->Primitives()) out.push_back(p.reg);
        return out;
    }
    std::unique_ptr<Permedia2Chip> chip_;
    // Reads one 16-bit depth word, high byte first. The row length comes from the driver's own
    // zPitch, counted in words, because it can exceed the region's width. AllocZBuffer must have
    // succeeded first, since zBufferMemory is null until then.
    ULONG Depth(ULONG x, ULONG y) const {
        const UBYTE *p = static_cast<const UBYTE *>(ctx_->zBufferMemory) + 2 * (y * ULONG(p2::Data(ctx_)->zPitch) + x);
        return ULONG(p[0]) << 8 | p[1];
    }
    tavro::LibraryInterface<Z3D_DriverInterface> drv_;
    tavro::LibraryInterface<Z3D_GfxDriverInterface> gfx_;
    Z3D_Context *ctx_ = nullptr;
    // The context keeps a pointer to this bitmap, so it has to live as long as ctx_ does.
    BitMap bm_;
};

TEST_F(Permedia2Drawing, LockSavesAndUnlockRestoresThe2DRegisters) {
    const ULONG saved[] = {0x80A0, 0x8180, 0x8198, 0x8880, 0x88C0, 0x89A0, 0x8988, 0x8380, 0x8670,
                           0x8F00, 0x8A80, 0x8AD0, 0x8AC0, 0x8820, 0x8AB8, 0x87E0, 0x8680, 0x8690,
                           0x8810, 0x8818, 0x8828, 0x8C00, 0x8C08, 0x81A0, 0x8980, 0x80C8, 0x80A8};
    UBYTE *regs = static_cast<UBYTE *>(ctx_->regWindow);
    // Gives each register a different value, 0x5A000000 plus its index, so that two values swapped
    // on restore would show up as well as one lost.
    for (ULONG i = 0; i < 27; i++) HwWrite32(regs + saved[i], 0x5A000000 | i, HWB_SYNC);
    chip_->SetFifoReadings({300}); // more than the driver may count on
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_LockHardware(ctx_), 0);
    // Height in the upper half and width in the lower: 32 << 16 | 64 = 0x00200040.
    EXPECT_EQ(chip_->Register(0x8198), kHeight << 16 | kWidth);
    EXPECT_EQ(chip_->Register(0x8AC0), 0xFFFFFFFFu);
    EXPECT_EQ(chip_->Register(0x8AD0), 1u);
    EXPECT_EQ(chip_->Writes().size(), 19u);
    // A draw between lock and unlock makes the state translation store to the chip as well. The
    // unlock must bring back what stood there before the lock, not what the lock or the draw left.
    Z3D_Triangle t{};
    t.v[0] = V(1, 1), t.v[1] = V(20, 2), t.v[2] = V(5, 20);
    ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_UnlockHardware(ctx_), 0);
    for (ULONG i = 0; i < 27; i++) EXPECT_EQ(chip_->Register(saved[i]), 0x5A000000 | i) << std::hex << saved[i];
    // The restore runs through the saved list backwards, with two exceptions: 0x8AD0 moves up to
    // third place, before 0x8980, and 0x8988 follows directly after 0x8980. A change to the
    // driver's save list has to be matched both here and in the array above.
    const ULONG order[] = {0x80A8, 0x80C8, 0x8AD0, 0x8980, 0x8988, 0x81A0, 0x8C08, 0x8C00, 0x8828,
                           0x8818, 0x8810, 0x8690, 0x8680, 0x87E0, 0x8AB8, 0x8820, 0x8AC0, 0x8A80,
                           0x8F00, 0x8670, 0x8380, 0x89A0, 0x88C0, 0x8880, 0x8198, 0x8180, 0x80A0};
    ASSERT_EQ(chip_->Writes().size(), 27u);
    for (ULONG i = 0; i < 27; i++) EXPECT_EQ(chip_->Writes()[i].reg, order[i]) << i;
}

TEST_F(Permedia2Drawing, IdleTests) {
    // Leaves the chip busy for a few status reads, which separates the two calls: CheckIdle
    // samples once and answers -1, while WaitIdle keeps reading until the chip is idle.
    chip_->SetBusyReads(3);
    drv_->Z3DDrv_LockHardware(ctx_);
    Z3D_Point p{};
    p.v = V(3, 3);
    drv_->Z3DDrv_DrawPoint(ctx_, &p);
    EXPECT_EQ(drv_->Z3DDrv_CheckIdle(ctx_), -1);
    EXPECT_EQ(drv_->Z3DDrv_WaitIdle(ctx_), 0);
    EXPECT_EQ(drv_->Z3DDrv_CheckIdle(ctx_), 0);
    // The window is taken away while the chip is stuck busy, so the two answers of 0 can come only
    // from the missing window. Putting it back turns the answer to -1 again.
    APTR window = ctx_->regWindow;
    ctx_->regWindow = nullptr;
    chip_->faults.stuckBusy = true;
    EXPECT_EQ(drv_->Z3DDrv_CheckIdle(ctx_), 0); // no chip bound: idle
    EXPECT_EQ(drv_->Z3DDrv_WaitIdle(ctx_), 0);
    ctx_->regWindow = window;
    EXPECT_EQ(drv_->Z3DDrv_CheckIdle(ctx_), -1);
    // Released before the unlock, so that the unlock and the teardown deal with a chip that can
    // become idle.
    chip_->faults.stuckBusy = false;
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, FlatTriangleDrawsTheCurrentColourAndTranslatesOnce) {
    drv_->Z3DDrv_LockHardware(ctx_);
    Z3D_Color red{1.0f, 0.0f, 0.0f, 1.0f};
    drv_->Z3DDrv_SetCurrentColor(ctx_, &red);
    Z3D_Triangle t{};
    t.v[0] = V(2, 2), t.v[1] = V(40, 4), t.v[2] = V(8, 28);
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
    ASSERT_EQ(chip_->Primitives().size(), 1u);
    EXPECT_EQ(chip_->Primitives()[0].command, 0x10040u);
    EXPECT_EQ(chip_->Primitives()[0].v[1].x, 40.0f);
    EXPECT_EQ(chip_->Register(0x87E0), 1u);
    // The current colour goes out packed as alpha, red, green, blue, one byte each. Opaque red is
    // therefore 0xFFFF0000, and in 5-6-5 it becomes 31 << 11 = 0xF800.
    EXPECT_EQ(chip_->Register(0x87E8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 10), 0xF800u);
    EXPECT_EQ(Pixel(60, 30), 0u);
    // The first draw's store count is kept because it includes the translation of the whole state.
    // The second draw of the same triangle shows what the shadows save.
    size_t first = chip_->Writes().size();
    chip_->ClearLogs();
    ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
    // Same state: only the slots (X and Y of three vertices) and the command.
    EXPECT_EQ(chip_->Writes().size(), 7u);
    // The first draw must have made at least 18 stores, that is, at least 11 beyond the seven that
    // any flat triangle here needs.
    EXPECT_GT(first, 7u + 10u);
    // A colour mask with red only gives the write mask of the format's green and blue.
    drv_->Z3DDrv_SetColorMask(ctx_, 1, 0, 0, 0);
    drv_->Z3DDrv_DrawTriangle(ctx_, &t);
    // Red alone is 0xF800 in 5-6-5, and the 16-bit mask is repeated in both halves of the 32-bit
    // register.
    EXPECT_EQ(chip_->Register(0x8AC0), 0xF800F800u);
    // Going back to the full mask checks that the shadow follows changes in both directions; a
    // stale one would leave 0xF800F800 on the chip.
    drv_->Z3DDrv_SetColorMask(ctx_, 1, 1, 1, 1);
    drv_->Z3DDrv_DrawTriangle(ctx_, &t);
    EXPECT_EQ(chip_->Register(0x8AC0), 0xFFFFFFFFu);
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, SmoothVerticesCarryTheConvertedColour) {
    drv_->Z3DDrv_LockHardware(ctx_);
    ctx_->state |= Z3DST_Gouraud;
    Z3D_Triangle t{};
    t.v[0] = V(2, 2, 1.0f, 0.5f, 0.0f, 1.0f);
    // Channels are multiplied by 255, rounded to even and cut to their low byte: 0.25 gives 63.75,
    // so 64 = 0x40; 1.5 gives 382.5, so 382 = 0x17E and then 0x7E; 2.0 gives 510 = 0x1FE and then
    // 0xFE. The alpha of -1.0 gives 0x02, not the 0x01 that -255 modulo 256 would suggest, so an
    // exact match matters when the conversion is changed.
    t.v[1] = V(40, 4, 0.25f, 1.5f, 2.0f, -1.0f);
    t.v[2] = V(8, 28, 0, 0, 1.0f, 0.5f);
    ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
    ASSERT_EQ(chip_->Primitives().size(), 1u);
    const auto &v = chip_->Primitives()[0].v;
    EXPECT_EQ(v[0].color, 0xFFFF8000u); // 0.5 rounds to even 128
    EXPECT_EQ(v[1].color, 0x02407EFEu); // 0.25, 1.5, 2.0 and -1.0 wrap without clamping
    EXPECT_EQ(v[2].color, 0x800000FFu);
    EXPECT_EQ(chip_->Register(0x87E0), 3u);
    EXPECT_NE(chip_->Register(0x9300) & 0x40, 0u);
    // Red at the centre of pixel (6, 6), mixed from the vertices' red bytes by the
    // barycentric weights of the model's rules, in the 5 bits of the destination.
    const double x[3] = {2, 40, 8}, y[3] = {2, 4, 28}, red[3] = {0xFF, 0x40, 0x00}, px = 6.5, py = 6.5;
    // With these vertices det = 38 * 26 - 6 * 2 = 976, l1 = 90 / 976 and l2 = 162 / 976. Red is
    // then about 0.742 * 255 + 0.092 * 64 = 195, and 195 >> 3 = 24 is the five-bit value expected
    // in the pixel.
    const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double l1 = ((px - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (py - y[0])) / det;
    const double l2 = ((x[1] - x[0]) * (py - y[0]) - (px - x[0]) * (y[1] - y[0])) / det;
    const ULONG r8 = ULONG((1 - l1 - l2) * red[0] + l1 * red[1] + l2 * red[2] + 0.5);
    EXPECT_EQ(Pixel(6, 6) >> 11, r8 >> 3);
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, DepthTestNeedsAZBuffer) {
    drv_->Z3DDrv_LockHardware(ctx_);
    ctx_->state |= Z3DST_ZTest;
    chip_->ClearLogs();
    Z3D_Triangle t{};
    t.v[0] = V(2, 2), t.v[1] = V(40, 4), t.v[2] = V(8, 28);
    // The refusal has to come before any store, or a failed draw would leave the chip with half a
    // translation. The empty write log checks this.
    EXPECT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), Z3DERR_NoZBuffer);
    EXPECT_TRUE(chip_->Writes().empty());
    // The depth test is switched off again so that the next draw gets as far as the texture check.
    // The triangle was zeroed, so its texture is null.
    ctx_->state &= ~Z3DST_ZTest;
    ctx_->state |= Z3DST_Texturing;
    EXPECT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), Z3DERR_NoTexture);
    EXPECT_TRUE(chip_->Primitives().empty());
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, CullingOfSingleTrianglesAndFans) {
    drv_->Z3DDrv_LockHardware(ctx_);
    ctx_->state |= Z3DST_Culling;
    Z3D_Triangle t{};
    // The sign comes from the cross product of the two edges leaving vertex 0: 6 * 2 - 38 * 26 =
    // -976. With frontFace at 0 a negative area is culled, and the call still returns 0.
    t.v[0] = V(2, 2), t.v[1] = V(8, 28), t.v[2] = V(40, 4); // negative area
    chip_->ClearLogs();
    EXPECT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
    EXPECT_TRUE(chip_->Writes().empty());
    // The edges are now (6, 26) and (12, 52), and 6 * 52 - 12 * 26 = 0. The log records the
    // primitive even though the vertex lies below the bitmap.
    t.v[2] = V(14, 54); // on the line: zero area is drawn
    EXPECT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
    EXPECT_EQ(chip_->Primitives().size(), 1u);
    // A consistently wound strip: areas in slot order positive, negative, positive.
    Z3D_Vertex strip[5] = {V(0, 0), V(10, 0), V(0, 10), V(10, 10), V(0, 20)};
    Z3D_TriangleList l{};
    l.count = 5;
    l.vertices = strip;
    // The slot-order areas are +100, -100 and +100, because replacing one slot at a time flips the
    // order of every second triangle. Culling must flip its test in step: face 0 keeps the three
    // triangles and face 1 keeps none.
    for (ULONG face : {0u, 1u}) {
        ctx_->frontFace = face;
        chip_->ClearLogs();
        EXPECT_EQ(drv_->Z3DDrv_DrawTriangleStrip(ctx_, &l), 0);
        EXPECT_EQ(chip_->Primitives().size(), face == 0 ? 3u : 0u) << face;
    }
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, FanStripAndLineLoopSlots) {
    drv_->Z3DDrv_LockHardware(ctx_);
    Z3D_Vertex v[5] = {V(1, 1), V(2, 2), V(3, 3), V(4, 4), V(5, 5)};
    Z3D_TriangleList l{};
    l.vertices = v;
    l.count = 5;
    chip_->ClearLogs();
    drv_->Z3DDrv_DrawTriangleFan(ctx_, &l);
    // The centre stays in slot 0; new vertices go to slots 2, 1, 2.
    ASSERT_EQ(chip_->Primitives().size(), 3u);
    // The x values name the vertices, counted from 1. Each triangle after the first sends one new
    // vertex and reuses the two left in the other slots. The points lie on one line, which does no
    // harm because culling is off.
    const float fan[3][3] = {{1, 2, 3}, {1, 4, 3}, {1, 4, 5}};
    for (int k = 0; k < 3; k++)
        for (int s = 0; s < 3; s++) EXPECT_EQ(chip_->Primitives()[k].v[s].x, fan[k][s]) << k << " " << s;
    chip_->ClearLogs();
    drv_->Z3DDrv_DrawTriangleStrip(ctx_, &l);
    // A strip overwrites the slots in rotation, always the oldest vertex: the fourth goes to slot
    // 0 and the fifth to slot 1.
    const float strip[3][3] = {{1, 2, 3}, {4, 2, 3}, {4, 5, 3}};
    ASSERT_EQ(chip_->Primitives().size(), 3u);
    for (int k = 0; k < 3; k++)
        for (int s = 0; s < 3; s++) EXPECT_EQ(chip_->Primitives()[k].v[s].x, strip[k][s]) << k << " " << s;
    Z3D_LineList ll{};
    ll.vertices = v;
    ll.count = 3;
    chip_->ClearLogs();
    drv_->Z3DDrv_DrawLineLoop(ctx_, &ll);
    // The two commands draw from slot 0 to slot 1 and from slot 1 to slot 0. Alternating them lets
    // each further segment send a single vertex and start from the one already in place.
    EXPECT_EQ(Commands(), (std::vector<ULONG>{0x9318, 0x9320, 0x9318}));
    EXPECT_EQ(chip_->Primitives()[2].v[0].x, 3.0f); // closing segment: vertex 2 ...
    EXPECT_EQ(chip_->Primitives()[2].v[1].x, 1.0f); // ... back to vertex 0
    // An open strip has one segment fewer than it has vertices, so two vertices give one command
    // and no closing segment.
    ll.count = 2;
    chip_->ClearLogs();
    drv_->Z3DDrv_DrawLineStrip(ctx_, &ll);
    EXPECT_EQ(Commands(), (std::vector<ULONG>{0x9318}));
    Z3D_Point p{};
    p.v = V(7, 9);
    chip_->ClearLogs();
    drv_->Z3DDrv_DrawPoint(ctx_, &p);
    ASSERT_EQ(chip_->Primitives().size(), 1u);
    EXPECT_EQ(chip_->Primitives()[0].command, 0x10080u);
    EXPECT_NE(chip_->Register(0x8818) & 0x800, 0u); // points and lines translate with 0x800
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, FifoPollingWhenTheCreditRunsShort) {
    // The readings 3, 2 and 4 are too small for the lock's 20 entries, and 252 is the first that
    // suffices, so the lock takes exactly four reads. The count is checked before the point is
    // drawn, as later draws may read again.
    chip_->SetFifoReadings({3, 2, 4, 252, 252, 252, 252});
    drv_->Z3DDrv_LockHardware(ctx_); // reads 3, then polls until 20 fit
    EXPECT_EQ(chip_->FifoReads(), 4u);
    Z3D_Point p{};
    p.v = V(7, 9);
    EXPECT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, FirstDrawReservesItsWholeVertex) {
    // The lock takes all 20 entries read, the translation the next 34; a point needs three
    // (X, Y and the command): a reading of one must not be taken for enough.
    chip_->SetFifoReadings({20, 34, 1});
    drv_->Z3DDrv_LockHardware(ctx_);
    Z3D_Point p{};
    p.v = V(7, 9);
    EXPECT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &p), 0);
    // The three scripted readings are used up and a fourth follows: after the reading of 1 the
    // driver asked again instead of starting the vertex. The overrun check in TearDown would catch
    // stores made too early.
    EXPECT_EQ(chip_->FifoReads(), 4u);
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

// A long run of state changes and draws while the chip reports little room: the counts
// rise from 0 to 40 and start again, so many a wait begins below what the next run of
// stores needs and passes one entry short of it. The driver waits until the count covers
// the run, so no run of stores passes the count last read.
TEST_F(Permedia2Drawing, ALongRunOfStateChangesNeverOverrunsTheFifo) {
    std::vector<ULONG> readings;
    // The ramp has to reach above the largest run, the 34 entries of a full translation, or a wait
    // for that run could not end within the list. Its peak of 40 leaves little to spare.
    for (ULONG k = 0; k < 20000; k++) readings.push_back(k % 41);
    chip_->SetFifoReadings(readings);
    SetAccessLog(false); // notes are logged all the same
    // Takes out what was logged before this point, so that the search at the end sees this test's
    // entries alone.
    TakeLog();
    drv_->Z3DDrv_LockHardware(ctx_);
    const Z3D_Color colours[2] = {{1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.25f, 1.0f, 0.5f}};
    Z3D_Triangle t{};
    t.v[0] = V(2, 2, 1, 0, 0), t.v[1] = V(40, 4, 0, 1, 0), t.v[2] = V(8, 28, 0, 0, 1);
    Z3D_Line line{};
    line.v[0] = V(1, 30), line.v[1] = V(60, 2);
    Z3D_Point point{};
    point.v = V(7, 9);
    for (ULONG i = 0; i < 300; i++) {
        Z3D_Color c = colours[i % 2];
        drv_->Z3DDrv_SetCurrentColor(ctx_, &c);
        drv_->Z3DDrv_SetColorMask(ctx_, 1, i % 3 != 0, 1, 1);
        // Alternates between the additive pair (2, 2) and the pair (7, 8). Together with the
        // colour, the mask and the Gouraud bit this changes the state on each pass, so the shadows
        // cannot skip the translation.
        drv_->Z3DDrv_SetBlendMode(ctx_, i % 2 ? 2 : 7, i % 2 ? 2 : 8);
        // The flag is flipped in the context first and then reported to the driver with its new
        // value, so both agree before the draw.
        ctx_->state ^= Z3DST_Gouraud;
        drv_->Z3DDrv_SetState(ctx_, Z3DST_Gouraud, ctx_->state & Z3DST_Gouraud ? 1 : 0);
        ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &t), 0);
        ASSERT_EQ(drv_->Z3DDrv_DrawLine(ctx_, &line), 0);
        ASSERT_EQ(drv_->Z3DDrv_DrawPoint(ctx_, &point), 0);
    }
    drv_->Z3DDrv_UnlockHardware(ctx_);
    EXPECT_EQ(chip_->FifoOverruns(), 0u);
    EXPECT_GT(chip_->FifoReads(), 1000u) << "the counts were read as the credit ran short";
    EXPECT_LT(chip_->FifoReads(), readings.size()) << "every count read was a low one";
    for (const LogEntry &e : TakeLog()) EXPECT_EQ(e.text.find("input FIFO overrun"), std::string::npos) << e.text;
}

TEST_F(Permedia2Drawing, RegionClearConvertsTheColourAndPicksTheFill) {
    drv_->Z3DDrv_LockHardware(ctx_);
    struct Case {
        Z3D_Scissor rect;
        ULONG render;
    };
    // The first rectangle starts at x = 4 and is 8 wide, which lets the block fill be used. The
    // second starts at x = 2 and the third is 5 wide, and either is enough to fall back to the
    // plain fill. Both ways must cover the same pixels.
    const Case cases[] = {{{4, 2, 8, 3}, P2_RENDER_BLOCK_FILL}, {{2, 10, 8, 3}, P2_RENDER_FILL}, {{8, 20, 5, 2}, P2_RENDER_FILL}};
    for (const Case &c : cases) {
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 2);
        ctx_->scissor = c.rect;
        chip_->ClearLogs();
        ASSERT_EQ(drv_->Z3DDrv_ClearDrawRegion(ctx_, 0xFFFF0000), 0);
        ASSERT_EQ(chip_->Primitives().size(), 1u);
        EXPECT_EQ(chip_->Primitives()[0].command, c.render);
        for (ULONG y = 0; y < kHeight; y++)
            for (ULONG x = 0; x < kWidth; x++) {
                // Left and top edges are inside, right and bottom edges outside. Checking the
                // whole bitmap also catches a block fill that spills over the sides.
                bool in = x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y && y < c.rect.y + c.rect.height;
                EXPECT_EQ(Pixel(x, y), in ? 0xF800u : 0u) << x << "," << y;
            }
    }
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, StateMethodAnswers) {
    float half = 0.5f;
    const p2::P2Context *p = p2::Data(ctx_);
    EXPECT_EQ(drv_->Z3DDrv_SetAlphaTest(ctx_, 5, &half), 0);
    // The reference is truncated, 0.5 * 255 = 127.5 to 127, whereas vertex colours round the same
    // value to 128. The reference then forms the top byte of the range, here from 0x7F000000
    // upwards.
    EXPECT_EQ(p->alphaRef, 127u);
    EXPECT_EQ(p->alphaLow, 0x7F000000u);
    EXPECT_EQ(p->alphaHigh, 0xFFFFFFFFu);
    // A null reference keeps the earlier one: the new upper bound, 0x7FFFFFFF, still has 127 in
    // its top byte.
    EXPECT_EQ(drv_->Z3DDrv_SetAlphaTest(ctx_, 7, nullptr), 0);
    EXPECT_EQ(p->alphaHigh, 0x7FFFFFFFu);
    EXPECT_EQ(drv_->Z3DDrv_SetBlendMode(ctx_, 2, 2), 0);
    EXPECT_NE(p->flags & p2::kAdditive, 0u);
    // An unsupported pair is refused but still clears the additive flag set just before, so the
    // previous mode does not survive the failed call.
    EXPECT_EQ(drv_->Z3DDrv_SetBlendMode(ctx_, 1, 1), Z3DERR_BlendUnsupported);
    EXPECT_EQ(p->flags & p2::kAdditive, 0u);
    EXPECT_EQ(drv_->Z3DDrv_SetBlendMode(ctx_, 7, 8), 0);
    Z3D_FogParams fog{};
    fog.start = 0.25f, fog.end = 0.75f;
    EXPECT_EQ(drv_->Z3DDrv_SetFogParams(ctx_, &fog, 2), Z3DERR_FogUnsupported);
    EXPECT_EQ(drv_->Z3DDrv_SetFogParams(ctx_, &fog, 4), 0);
    // The inverse of the start is 1 / 0.25 = 4, and the scale is 1 / (4 - 1 / 0.75) = 1 / 2.6667 =
    // 0.375.
    EXPECT_EQ(p->fogInvStart, 4.0f);
    EXPECT_EQ(p->fogScale, 0.375f);
    // The chip's code is the compare mode less one, except that modes 3 and 7 trade places: 3
    // gives 6 and 7 gives 2.
    const UBYTE codes[] = {0, 1, 6, 3, 4, 5, 2, 7};
    for (ULONG f = 1; f <= 8; f++) {
        drv_->Z3DDrv_SetZCompare(ctx_, f);
        EXPECT_EQ(p->zCompare, codes[f - 1]) << f;
    }
    EXPECT_EQ(drv_->Z3DDrv_SetState(ctx_, 0x100000, 1), 5);
    EXPECT_EQ(drv_->Z3DDrv_SetState(ctx_, 0x800, 1), 0);
}

TEST_F(Permedia2Drawing, ZBufferPitchAndSize) {
    struct Case {
        ULONG width;
        LONG result;
        WORD zPitch;
        UWORD zPitchPP, zHalfPitchPP;
    };
    const Case cases[] = {
        {1000, 0, 1024, 0x125, 0x0DC}, // half 500, rounded to 512, doubled
        {64, 0, 64, 0x009, 0x001},
        {33, 0, 64, 0x009, 0x001},
        {1, 0, 64, 0x009, 0x001},      // a one-pixel region still gets rows of its own
        {4097, Z3DERR_NoVideoMemory, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // The allocation takes its size from the context's width, so changing that field is enough
        // to try a size without binding another bitmap.
        ctx_->width = c.width;
        ASSERT_EQ(drv_->Z3DDrv_AllocZBuffer(ctx_), c.result) << c.width;
        if (c.result) {
            // A failed allocation must leave both fields empty; TearDown would otherwise try to
            // free a buffer that was never obtained.
            EXPECT_EQ(ctx_->zBuffer, 0) << c.width;
            EXPECT_EQ(ctx_->zBufferMemory, nullptr) << c.width;
            continue;
        }
        const p2::P2Context *p = p2::Data(ctx_);
        EXPECT_EQ(p->zPitch, c.zPitch) << c.width;
        EXPECT_EQ(p->zPitchPP, c.zPitchPP) << c.width;
        EXPECT_EQ(p->zHalfPitchPP, c.zHalfPitchPP) << c.width;
        APTR block = ctx_->zBufferMemory;
        // The block goes back whole even after the region changed size: the next one of
        // the same size takes its place.
        ctx_->width = 17;
        ASSERT_EQ(drv_->Z3DDrv_FreeZBuffer(ctx_), 0);
        ctx_->width = c.width;
        ASSERT_EQ(drv_->Z3DDrv_AllocZBuffer(ctx_), 0);
        EXPECT_EQ(ctx_->zBufferMemory, block) << c.width;
        ASSERT_EQ(drv_->Z3DDrv_FreeZBuffer(ctx_), 0);
    }
    // Restores the real width before the fixture goes on using the context. No Z buffer is left at
    // this point, so freeing once more must report that.
    ctx_->width = kWidth;
    EXPECT_EQ(drv_->Z3DDrv_FreeZBuffer(ctx_), Z3DERR_NoZBuffer);
}

TEST_F(Permedia2Drawing, ZClearFillsDepthWholeAndReadsBackExactly) {
    ASSERT_EQ(drv_->Z3DDrv_AllocZBuffer(ctx_), 0);
    drv_->Z3DDrv_LockHardware(ctx_);
    // A translation with red alone writable leaves a partial write mask behind.
    drv_->Z3DDrv_SetColorMask(ctx_, 1, 0, 0, 0);
    Z3D_Point pt{};
    pt.v = V(1, 1);
    // The mask reaches the chip only when a draw translates the state, hence this point. The depth
    // clear must then override the mask, or the bits outside red would stay at 0.
    drv_->Z3DDrv_DrawPoint(ctx_, &pt);
    struct Case {
        Z3D_Scissor rect;
        double depth;
        ULONG render;
    };
    const Case cases[] = {{{0, 0, kWidth, kHeight}, 1.0, P2_RENDER_BLOCK_FILL},
                          {{3, 4, 5, 6}, 0.5, P2_RENDER_FILL}};
    for (const Case &c : cases) {
        memset(ctx_->zBufferMemory, 0, 2 * kHeight * 64);
        ctx_->scissor = c.rect;
        chip_->ClearLogs();
        double d = c.depth;
        ASSERT_EQ(drv_->Z3DDrv_ClearZBuffer(ctx_, &d), 0);
        ASSERT_EQ(chip_->Primitives().size(), 1u);
        EXPECT_EQ(chip_->Primitives()[0].command, c.render);
        // Depth is scaled by 32767 and truncated: 1.0 gives 0x7FFF, and 0.5 gives 16383 from
        // 16383.5. Reading back therefore returns 16383 / 32767, slightly less than 0.5.
        const ULONG word = ULONG(c.depth * 32767);
        for (ULONG y = 0; y < kHeight; y++)
            for (ULONG x = 0; x < kWidth; x++) {
                bool in = x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y && y < c.rect.y + c.rect.height;
                EXPECT_EQ(Depth(x, y), in ? word : 0u) << x << "," << y;
            }
        // Starts outside the valid range, so a call that returned 0 without storing a depth would
        // fail the comparison.
        double back = -1;
        EXPECT_EQ(drv_->Z3DDrv_ReadZPixel(ctx_, c.rect.x, c.rect.y, &back), 0);
        EXPECT_EQ(back, word / 32767.0);
    }
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, DepthTestedTrianglesKeepTheNearer) {
    ASSERT_EQ(drv_->Z3DDrv_AllocZBuffer(ctx_), 0);
    drv_->Z3DDrv_LockHardware(ctx_);
    double one = 1.0;
    drv_->Z3DDrv_ClearZBuffer(ctx_, &one);
    ctx_->state |= Z3DST_ZTest | Z3DST_ZWrite;
    drv_->Z3DDrv_SetZCompare(ctx_, 2); // less
    Z3D_Color blue{0, 0, 1, 1}, red{1, 0, 0, 1};
    Z3D_Triangle far{}, near{};
    far.v[0] = V(0, 0, 0, 0, 0, 1, 0.75), far.v[1] = V(64, 0, 0, 0, 0, 1, 0.75), far.v[2] = V(0, 32, 0, 0, 0, 1, 0.75);
    near.v[0] = V(10, 0, 0, 0, 0, 1, 0.25), near.v[1] = V(64, 0, 0, 0, 0, 1, 0.25), near.v[2] = V(10, 32, 0, 0, 0, 1, 0.25);
    drv_->Z3DDrv_SetCurrentColor(ctx_, &red);
    // The nearer triangle is drawn first. In the other order red would end up on top even without
    // a working depth test.
    ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &near), 0);
    drv_->Z3DDrv_SetCurrentColor(ctx_, &blue);
    ASSERT_EQ(drv_->Z3DDrv_DrawTriangle(ctx_, &far), 0); // behind the red one where they overlap
    // Pixel (12, 2) lies in both triangles and keeps red with depth 8191, from 0.25 * 32767 =
    // 8191.75. Pixel (3, 2) lies left of the near triangle's edge at x = 10, so it takes blue and
    // depth 24575.
    EXPECT_EQ(Pixel(12, 2), 0xF800u);
    EXPECT_EQ(Depth(12, 2), ULONG(0.25 * 32767));
    EXPECT_EQ(Pixel(3, 2), 0x001Fu);
    EXPECT_EQ(Depth(3, 2), ULONG(0.75 * 32767));
    EXPECT_EQ(Depth(63, 31), 0x7FFFu); // outside both
    drv_->Z3DDrv_UnlockHardware(ctx_);
}

TEST_F(Permedia2Drawing, ProcessorDepthSpans) {
    ASSERT_EQ(drv_->Z3DDrv_AllocZBuffer(ctx_), 0);
    memset(ctx_->zBufferMemory, 0, 2 * kHeight * 64);
    double in[4] = {0.0, 0.5, 1.0, 2.0};
    UBYTE mask[4] = {1, 0, 1, 1};
    // These calls run without the hardware lock, as the processor works on the depth memory
    // directly. A mask byte of 0 leaves its word untouched, and a null mask is accepted too.
    drv_->Z3DDrv_WriteZSpan(ctx_, 10, 3, 4, in, mask);
    EXPECT_EQ(Depth(10, 3), 0u);
    EXPECT_EQ(Depth(11, 3), 0u); // masked out
    EXPECT_EQ(Depth(12, 3), 0x7FFFu);
    EXPECT_EQ(Depth(13, 3), 0x7FFFu); // past 1.0: the far end
    double out[4] = {};
    ASSERT_EQ(drv_->Z3DDrv_ReadZSpan(ctx_, 10, 3, 4, out), 0);
    EXPECT_EQ(out[2], 1.0);
    double half = 0.5;
    drv_->Z3DDrv_WriteZPixel(ctx_, 0, 0, &half);
    EXPECT_EQ(Depth(0, 0), 16383u);
    // Spans reaching past the region, or of no length, touch nothing.
    drv_->Z3DDrv_WriteZSpan(ctx_, kWidth - 2, 0, 4, in, nullptr);
    EXPECT_EQ(Depth(kWidth - 2, 0), 0u);
    EXPECT_EQ(drv_->Z3DDrv_ReadZSpan(ctx_, kWidth - 2, 0, 4, out), Z3DERR_OutOfRegion);
    EXPECT_EQ(drv_->Z3DDrv_ReadZSpan(ctx_, 0, kHeight, 1, out), Z3DERR_OutOfRegion);
    EXPECT_EQ(drv_->Z3DDrv_ReadZSpan(ctx_, 0, 0, 0, out), Z3DERR_OutOfRegion);
    // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would pass a plain test of start plus
    // length against the width. The range check must therefore hold up against overflow.
    EXPECT_EQ(drv_->Z3DDrv_ReadZSpan(ctx_, 0xFFFFFFFF, 0, 2, out), Z3DERR_OutOfRegion);
}

} // namespace
