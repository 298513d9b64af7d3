// The video overlay on the Radeon model: buffers from vidcore's bitmap hooks, the scaler
// registers as the chip's overlay took them in one locked load (references from the
// scaler's formulas here), clipping against the screen and its panning.
#include "radeon_board_fixture.h"
#include <cmath>

using namespace radeon2d_test;
using tavro::hw::RadeonChip;

namespace {

// Overlay type passed to the hooks throughout; creation is also tried with type 3 and must return
// null.
constexpr ULONG kType = 4;
constexpr ULONG kVisible = 0x80000002, kEnable = 0x80000001, kLeft = 0x80000003, kTop = 0x80000004,
                kWidth = 0x80000005, kHeight = 0x80000006, kFormat = 0x80000007, kSrcWidth = 0x8000000A,
                kSrcHeight = 0x8000000B, kWidthDiv8 = 0x8000000C, kHeightX16 = 0x8000000F, kBufferBitMap = 0x80000012,
                kCount = 0x80000026;

class OverlayTest : public RadeonBoardTest {
protected:
    // The order matters: the chip has to be on the bus before InitBoard opens vidcore, because the
    // card driver scans at that first open. If no board comes up, the assertion ends SetUp with
    // board_ still null, which TearDown allows for.
    void SetUp() override {
        RadeonBoardTest::SetUp();
        Plug();
        board_ = InitBoard();
        ASSERT_NE(board_, nullptr);
        chip_ = chips_.back().get();
        mode_.width = 1024;
        mode_.height = 768;
        // The board record borrows a pointer to a fixture member, so TearDown clears it before the
        // base class runs and the fixture is destroyed.
        board_->CurrentMode = &mode_;
        board_->CurrentFormat = PIXFMT_RGB16;
    }
    void TearDown() override {
        if (board_) board_->CurrentMode = nullptr;
        RadeonBoardTest::TearDown();
    }
    // The list is taken by value so the terminator can be appended here; callers leave TAG_DONE
    // out. The array lives just until the hook returns.
    APTR Create(std::vector<TagItem> tags) {
        tags.push_back({TAG_DONE, 0});
        return Call<APTR>(board_, BOARD_CREATE_OVERLAY_HOOK, kType, static_cast<const TagItem *>(tags.data()));
    }
    void Set(APTR ov, std::vector<TagItem> tags) {
        tags.push_back({TAG_DONE, 0});
        Call<ULONG>(board_, BOARD_SET_OVERLAY_ATTRS_HOOK, ov, kType, static_cast<const TagItem *>(tags.data()));
    }
    ULONG Get(APTR ov, ULONG tag) {
        // A nonzero start value makes an attribute the hook never wrote show up as 0xDEADBEEF
        // instead of passing for 0.
        ULONG v = 0xDEADBEEF;
        const TagItem tags[] = {{tag, reinterpret_cast<ULONG>(&v)}, {TAG_DONE, 0}};
        Call<ULONG>(board_, BOARD_GET_OVERLAY_ATTRS_HOOK, ov, kType, tags);
        return v;
    }
    ULONG R(ULONG reg) const { return chip_->Register(reg); }
    BoardContext *board_ = nullptr;
    RadeonChip *chip_ = nullptr;
    ModeTiming mode_ = {};
};

// Nearest integer with halves away from zero, for the fixed-point references below.
ULONG Round(double v) { return ULONG(std::lround(v)); }

} // namespace

TEST_F(OverlayTest, BufferCountsAreHeldToOneToThree) {
    struct Case {
        ULONG asked, got;
    };
    // One value below the range, one inside and one above: 0 is raised to 1, 2 stays, 5 is cut to
    // 3.
    for (const Case &c : {Case{0, 1}, Case{2, 2}, Case{5, 3}}) {
        APTR ov = Create({{kFormat, PIXFMT_YUV16A}, {kSrcWidth, 64}, {kSrcHeight, 32}, {kCount, c.asked}});
        ASSERT_NE(ov, nullptr) << c.asked;
        EXPECT_EQ(Get(ov, kCount), c.got);
        EXPECT_NE(Get(ov, kBufferBitMap), 0u);
        EXPECT_NE(board_->ChipData[10], 0u);
        // Deleting inside the loop is needed, since creation is refused while another overlay
        // exists. ChipData[10] is nonzero just as long as the overlay lives.
        EXPECT_EQ(Call<ULONG>(board_, BOARD_DELETE_OVERLAY_HOOK, ov, kType), 1u);
        EXPECT_EQ(board_->ChipData[10], 0u);
    }
}

TEST_F(OverlayTest, CreationIsRefusedForOtherTypesTooLargeSourcesAndASecondOverlay) {
    const TagItem none[] = {{TAG_DONE, 0}};
    EXPECT_EQ(Call<APTR>(board_, BOARD_CREATE_OVERLAY_HOOK, ULONG(3), none), nullptr);
    EXPECT_EQ(Create({{kFormat, PIXFMT_ARGB32}, {kSrcWidth, 2048}, {kSrcHeight, 2048}, {kCount, 3}}), nullptr)
        << "three 16 MB buffers do not fit into 32 MB";
    EXPECT_EQ(Create({{kFormat, PIXFMT_YUV16A}, {kSrcWidth, 0}, {kSrcHeight, 32}}), nullptr);
    APTR ov = Create({{kFormat, PIXFMT_YUV16A}, {kSrcWidth, 64}, {kSrcHeight, 32}});
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(Create({{kFormat, PIXFMT_YUV16A}, {kSrcWidth, 64}, {kSrcHeight, 32}}), nullptr) << "one scaler";
    Call<ULONG>(board_, BOARD_DELETE_OVERLAY_HOOK, ov, kType);
}

// 720 x 480 planar YUV (format 20) shown 360 x 240: half scale, the first row of its
// steps: luma increment 4096 / 0.5 = 8192, chroma 4096 / (0.5 x 4) = 2048, codes 1.
TEST_F(OverlayTest, AHalfScaledPlanarSourceProgramsTheScaler) {
    // Taken before creation, so register writes from bringing the board up do not count against
    // the overlay.
    const ULONG unlockedBefore = chip_->OverlayWritesOutsideLock();
    APTR ov = Create({{kFormat, PIXFMT_YUVP9}, {kSrcWidth, 720}, {kSrcHeight, 480}, {kCount, 2}, {kLeft, 100},
                      {kTop, 50}, {kWidth, 360}, {kHeight, 240}, {kVisible, 1}, {kEnable, 1}});
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(Get(ov, kWidthDiv8), 90u);
    EXPECT_EQ(Get(ov, kHeightX16), 480u << 4);
    EXPECT_TRUE(chip_->OverlayShown());
    EXPECT_GE(chip_->OverlayLoads(), 1u);
    EXPECT_EQ(chip_->OverlayWritesOutsideLock(), unlockedBefore) << "every scaler register under the load lock";
    EXPECT_EQ(R(0x0400), 50u << 16 | 100);
    // The end corner is inclusive: row 50 + 239 = 289 in the high half, column 100 + 359 = 459 in
    // the low half.
    EXPECT_EQ(R(0x0404), (50u + 239) << 16 | (100 + 359));
    EXPECT_EQ(R(0x0420), 0x407F0000u | 9 << 8);
    EXPECT_EQ(R(0x0480), 2048u << 16 | 8192);
    EXPECT_EQ(R(0x0484), 1u << 8 | 1);
    // Source lines per shown line with 12 fraction bits: 480 * 4096 / 240 = 8192, a step of two
    // lines.
    const ULONG v = 480 * 4096 / 240;
    EXPECT_EQ(R(0x0424), v << 8);
    EXPECT_EQ(R(0x0430), 479u << 16 | 0xFFF);
    EXPECT_EQ(R(0x0434), 479u << 16 | 0x7FF);
    // Start positions in 1/32 steps: luma (1 + 2.5) * 32 = 112, split into 3 whole and 16/32;
    // chroma (0.25 + 2.5) * 32 = 88, split into 2 whole and 24/32. The whole part goes to bit 28,
    // the fraction to bit 15.
    const ULONG aY = Round((8192 / 8192.0 + 2.5) * 32), aC = Round((2048 / 8192.0 + 2.5) * 32);
    EXPECT_EQ(R(0x0488), (aY / 32) << 28 | (aY % 32) << 15);
    EXPECT_EQ(R(0x048C), (aC / 32) << 28 | (aC % 32) << 15);
    EXPECT_EQ(R(0x0494), 719u);
    EXPECT_EQ(R(0x0498), 359u);
    // Vertical starts, capped at 4.5 and 2.5. Here neither cap is reached: luma 1.5 + 1 = 2.5
    // gives 80, chroma 1.5 + 0.25 = 1.75 gives 56, both in 1/32 steps.
    const double pY = std::fmin(4.5, 1.5 + v / 8192.0), pC = std::fmin(2.5, 1.5 + v / 32768.0);
    EXPECT_EQ(R(0x0428), (Round(32 * pY) << 15 & 0x03FF8000) | 1);
    EXPECT_EQ(R(0x042C), (Round(32 * pC) << 15 & 0x01FF8000) | 1);
    EXPECT_EQ(R(0x04A0), 0u) << "no filter control for planar sources";
    // Scale 0.5 uses filter entry 25: {7,16,9,0} for the first phase.
    EXPECT_EQ(R(0x04B0), 7u | 16u << 8 | 9u << 16);
    EXPECT_EQ(R(0x04F4), 0x111u) << "no colour key";
    // The shown buffer's planes: luma at its start, the two chroma planes after it.
    const ULONG p = R(0x0460);
    EXPECT_EQ(R(0x0464), p / 2);
    EXPECT_EQ(R(0x0440) & 31, 0u);
    EXPECT_EQ(R(0x0444), ((R(0x0440) + p * 480) & ~15u) + 1);
    // The second chroma plane starts p / 4 after the first, half of the chroma pitch p / 2, so
    // rows of the two planes lie side by side. Both addresses are rounded down to 16 bytes and
    // carry a set low bit.
    EXPECT_EQ(R(0x0448), ((R(0x0440) + p * 480 + p / 4) & ~15u) | 1);
    Call<ULONG>(board_, BOARD_DELETE_OVERLAY_HOOK, ov, kType);
}

TEST_F(OverlayTest, AnOverlayFollowsTheScreenAndHidesWhenItLeavesIt) {
    APTR ov = Create({{kFormat, PIXFMT_RGB16}, {kSrcWidth, 320}, {kSrcHeight, 200}, {kLeft, 40}, {kTop, 30},
                      {kWidth, 320}, {kHeight, 200}, {kVisible, 1}, {kEnable, 1}});
    ASSERT_NE(ov, nullptr);
    EXPECT_TRUE(chip_->OverlayShown());
    EXPECT_EQ(R(0x0420), 0x407F0000u | 4 << 8) << "15/16-bit RGB";
    EXPECT_EQ(R(0x0480), 4096u << 16 | 4096) << "scale 1";
    EXPECT_EQ(R(0x04A0), 15u);
    // Kept from before the panning, as the reference for the clipped address.
    const ULONG start = R(0x0440);
    // Panned by 100 x 50: the overlay's left 60 columns and top 20 rows are cut off.
    Call(board_, BOARD_SET_DISPLAY_START, board_->MemoryBase, ULONG(1024), LONG(100), LONG(50), ULONG(PIXFMT_RGB16));
    // Left 40 - 100 = -60 and top 30 - 50 = -20 are both held at 0; the end corner below becomes
    // column 259, row 179.
    EXPECT_EQ(R(0x0400), 0u);
    EXPECT_EQ(R(0x0404), (30u + 199 - 50) << 16 | (40 + 319 - 100));
    const ULONG p = R(0x0460);
    // At scale 1 a hidden screen pixel is one source pixel, so 60 columns of 2 bytes and 20 rows
    // of pitch p are skipped.
    EXPECT_EQ(R(0x0440), start + 2 * 60 + p * 20) << "the buffer address skips what is cut off";
    // Moved fully left of the screen: hidden, still allocated.
    Set(ov, {{kLeft, 0}, {kWidth, 100}});
    EXPECT_FALSE(chip_->OverlayShown());
    EXPECT_NE(Get(ov, kBufferBitMap), 0u);
    // Back on the screen, then switched off.
    Set(ov, {{kLeft, 300}});
    EXPECT_TRUE(chip_->OverlayShown());
    Set(ov, {{kVisible, 0}});
    EXPECT_FALSE(chip_->OverlayShown());
    EXPECT_EQ(Get(ov, kVisible), 0u);
    board_->ViewX = board_->ViewY = 0;
    Call<ULONG>(board_, BOARD_DELETE_OVERLAY_HOOK, ov, kType);
}

TEST_F(OverlayTest, ANewSourceSizeGetsNewBuffers) {
    APTR ov = Create({{kFormat, PIXFMT_YUV16A}, {kSrcWidth, 64}, {kSrcHeight, 32}, {kWidth, 64}, {kHeight, 32},
                      {kVisible, 1}, {kEnable, 1}});
    ASSERT_NE(ov, nullptr);
    // Only the source size changes; the shown size stays 64 x 32, so the scaler must be
    // reprogrammed along with the buffers.
    Set(ov, {{kSrcWidth, 128}, {kSrcHeight, 64}});
    EXPECT_EQ(Get(ov, kSrcWidth), 128u);
    EXPECT_NE(Get(ov, kBufferBitMap), 0u);
    EXPECT_EQ(R(0x0494), 127u);
    // 4096 * 128 / 64 = 8192. The mask keeps the low half, the luma increment.
    EXPECT_EQ(R(0x0480) & 0xFFFF, 8192u) << "128 pixels shown on 64";
    Call<ULONG>(board_, BOARD_DELETE_OVERLAY_HOOK, ov, kType);
}
