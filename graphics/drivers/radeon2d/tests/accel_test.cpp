// The 2D calls through the chip driver, drawn by the Radeon model's engine into video
// memory, against vidcore's software twins on a copy of the same pixels.
#include "radeon_board_fixture.h"
#include <vidcore/pixel_format.h>
#include <cstring>
#include <vector>

using namespace radeon2d_test;
using tavro::hw::RadeonChip;

namespace {

constexpr ULONG kPitch = 2048; // bytes per row of both surfaces
constexpr ULONG kRows = 96;

class AccelTest : public RadeonBoardTest {
protected:
    // A board of the given chip; two surfaces in its card memory with the same pixels: the
    // driver draws into the first, the software twin into the second. `skew` moves the
    // surfaces off a 1 KB boundary.
    BoardContext *Up(RadeonChip::Config config = R100()) {
        Plug(config);
        board_ = InitBoard();
        return board_;
    }
    void Surfaces(ULONG format, ULONG skew) {
        const ULONG base = (board_->MemoryBase + 0x100000) & ~0x3FFu;
        for (int k = 0; k < 2; k++) {
            s_[k] = {};
            s_[k].Memory = base + k * 0x80000 + skew;
            s_[k].BytesPerRow = WORD(kPitch);
            s_[k].Format = format;
        }
        ULONG seed = 12345;
        for (ULONG i = 0; i < kPitch * kRows; i++) {
            seed = seed * 1103515245 + 12345;
            Pixels(0)[i] = Pixels(1)[i] = UBYTE(seed >> 16);
        }
        original_.assign(Pixels(0), Pixels(0) + kPitch * kRows);
    }
    UBYTE *Pixels(int k) const { return reinterpret_cast<UBYTE *>(s_[k].Memory); }
    void Idle() { Call(board_, BOARD_WAIT_BLITTER_IDLE); }
    // Where the two surfaces differ, as "row,column" of the first byte; "nothing drawn"
    // when the driver left its surface as it was.
    std::string Differences() {
        Idle();
        if (!memcmp(Pixels(0), original_.data(), original_.size())) return "nothing drawn";
        for (ULONG i = 0; i < kPitch * kRows; i++)
            if (Pixels(0)[i] != Pixels(1)[i])
                return std::to_string(i / kPitch) + "," + std::to_string(i % kPitch) + ": " +
                       std::to_string(Pixels(0)[i]) + " drawn, " + std::to_string(Pixels(1)[i]) + " in software";
        return "";
    }

    BoardContext *board_ = nullptr;
    SurfaceInfo s_[2];
    std::vector<UBYTE> original_;
};

struct Format {
    ULONG format, pen, mask;
};
const Format kFormats[] = {{PIXFMT_CLUT8, 0x5A, 0xFF},
                           {PIXFMT_CLUT8, 0xA5, 0x0F},
                           {PIXFMT_RGB16, 0xF81F, 0xFF},
                           {PIXFMT_ARGB32, 0x80FF2040, 0xFF}};
constexpr ULONG kSkews[] = {0, 0x100};

} // namespace

TEST_F(AccelTest, FillsEqualTheSoftwareFill) {
    ASSERT_NE(Up(), nullptr);
    EXPECT_TRUE(board_->BoardFlags & BOARDF_ACCELERATOR);
    for (const Format &f : kFormats)
        for (ULONG skew : kSkews) {
            SCOPED_TRACE(std::to_string(f.format) + " mask " + std::to_string(f.mask) + " skew " + std::to_string(skew));
            Surfaces(f.format, skew);
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_FILL_RECT_FALLBACK : BOARD_FILL_RECT, &s_[k], LONG(3), LONG(5), LONG(61),
                     LONG(40), f.pen, f.mask, f.format);
            EXPECT_EQ(Differences(), "");
        }
}

TEST_F(AccelTest, CopiesEqualTheSoftwareCopyInEveryOverlap) {
    ASSERT_NE(Up(), nullptr);
    struct Copy {
        LONG sx, sy, dx, dy, w, h;
    };
    const Copy kCopies[] = {{0, 0, 100, 50, 80, 30},  // apart
                            {10, 10, 14, 13, 50, 40}, // right of and below its source: backwards
                            {14, 13, 10, 10, 50, 40}, // left of and above: forwards
                            {20, 10, 10, 30, 60, 20}, // left of and below
                            {10, 30, 20, 10, 60, 20}};
    for (const Format &f : kFormats)
        for (const Copy &c : kCopies) {
            SCOPED_TRACE(std::to_string(f.format) + " from " + std::to_string(c.sx) + "," + std::to_string(c.sy));
            Surfaces(f.format, 0x100);
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_COPY_RECT_FALLBACK : BOARD_COPY_RECT, &s_[k], c.sx, c.sy, c.dx, c.dy, c.w, c.h,
                     f.mask, f.format);
            EXPECT_EQ(Differences(), "");
        }
}

TEST_F(AccelTest, MintermBlitsBetweenSurfacesEqualTheSoftwareBlit) {
    ASSERT_NE(Up(), nullptr);
    for (const Format &f : {kFormats[0], kFormats[2], kFormats[3]})
        for (ULONG minterm : {12u, 3u, 6u, 8u, 14u, 0u, 15u}) {
            SCOPED_TRACE(std::to_string(f.format) + " minterm " + std::to_string(minterm));
            Surfaces(f.format, 0);
            // Each blit reads a third surface and writes one of the two.
            SurfaceInfo from = s_[0];
            from.Memory = s_[0].Memory + 0x100000 + 0x40;
            UBYTE *src = reinterpret_cast<UBYTE *>(from.Memory);
            for (ULONG i = 0; i < kPitch * kRows; i++) src[i] = UBYTE(i * 7 + i / kPitch);
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_BLIT_RECT_MINTERM_FALLBACK : BOARD_BLIT_RECT_MINTERM,
                     static_cast<const SurfaceInfo *>(&from), static_cast<const SurfaceInfo *>(&s_[k]), LONG(5), LONG(7),
                     LONG(9), LONG(2), LONG(70), LONG(50), minterm, f.format);
            EXPECT_EQ(Differences(), "");
        }
}

TEST_F(AccelTest, InvertOnTheEngineFromChipCodeFiveAndInSoftwareBelow) {
    RadeonChip::Config config = R100();
    config.family = tavro::hw::RadeonFamily::R200;
    config.deviceId = 0x4966; // "Radeon 9000", the card table's code 5
    ASSERT_NE(Up(config), nullptr);
    RadeonChip &chip = *chips_.back();
    for (const Format &f : kFormats) {
        SCOPED_TRACE(f.format);
        Surfaces(f.format, 0x100);
        const ULONG before = chip.Engine().Operations();
        for (int k = 0; k < 2; k++)
            Call(board_, k ? BOARD_INVERT_RECT_FALLBACK : BOARD_INVERT_RECT, &s_[k], LONG(7), LONG(3), LONG(33), LONG(21),
                 f.mask, f.format);
        EXPECT_EQ(Differences(), "");
        EXPECT_EQ(chip.Engine().Operations(), before + 1) << "the engine inverted";
    }
    // Code 2 (the R100 board, "Radeon 7200"): the software twin inverts.
    board_->CardData[2] = 2;
    Surfaces(PIXFMT_RGB16, 0);
    const ULONG before = chip.Engine().Operations();
    Call(board_, BOARD_INVERT_RECT, &s_[0], LONG(7), LONG(3), LONG(33), LONG(21), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    Call(board_, BOARD_INVERT_RECT_FALLBACK, &s_[1], LONG(7), LONG(3), LONG(33), LONG(21), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(chip.Engine().Operations(), before);
}

// One-bit templates: rows of 6 bytes, the first bit at an offset, in two colours, with
// the background left alone, inverse and complemented; one whose first bit lies left of
// the surface's first byte.
TEST_F(AccelTest, TemplatesEqualTheSoftwareExpansion) {
    ASSERT_NE(Up(), nullptr);
    std::vector<UBYTE> bits(6 * 40);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = UBYTE(i * 37 + (i >> 3));
    struct Case {
        LONG x, y, w, h;
        UBYTE offset, mode;
    };
    const Case kCases[] = {
        {10, 4, 37, 20, 3, pixelengine::DrawModeTwoColour},
        {10, 4, 40, 30, 0, 0},
        {21, 9, 30, 11, 5, pixelengine::DrawModeInverse | pixelengine::DrawModeTwoColour},
        {21, 9, 30, 11, 5, pixelengine::DrawModeInverse},
        {2, 3, 20, 10, 9, pixelengine::DrawModeTwoColour}, // starts left of the surface's first byte
    };
    for (const Format &f : kFormats)
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(f.format) + " at " + std::to_string(c.x) + " mode " + std::to_string(c.mode));
            Surfaces(f.format, 0);
            Template t = {};
            t.Memory = reinterpret_cast<ULONG>(bits.data());
            t.BytesPerRow = 6;
            t.Offset = c.offset;
            t.DrawMode = c.mode;
            t.Foreground = f.pen;
            t.Background = f.pen ^ 0x0F0F0F0F;
            for (int k = 0; k < 2; k++)
                Call(board_, k ? BOARD_DRAW_TEMPLATE_FALLBACK : BOARD_DRAW_TEMPLATE, &s_[k],
                     static_cast<const Template *>(&t), c.x, c.y, c.w, c.h, f.mask, f.format);
            EXPECT_EQ(Differences(), "");
            // The clip is open again for the next call.
            RadeonChip &chip = *chips_.back();
            EXPECT_EQ(chip.Register(RADEON_SC_TOP_LEFT), 0u);
            EXPECT_EQ(chip.Register(RADEON_SC_BOTTOM_RIGHT), 0x1FFF1FFFu);
            EXPECT_EQ(chip.Register(RADEON_SRC_SC_BOTTOM_RIGHT), 0x1FFF1FFFu);
        }
}

// Rectangles the engine's 14-bit sizes cannot hold, or that hold nothing, are not started;
// an engine that never goes idle is given up on instead of holding the caller for ever.
TEST_F(AccelTest, EmptyAndOversizedRectanglesAreRefusedAndAStuckEngineIsNotWaitedForEver) {
    ASSERT_NE(Up(), nullptr);
    RadeonChip &chip = *chips_.back();
    Surfaces(PIXFMT_RGB16, 0);
    const ULONG before = chip.Engine().Operations();
    struct Size {
        LONG w, h;
    };
    for (const Size &s : {Size{0, 10}, Size{10, 0}, Size{-5, 10}, Size{10, -1}, Size{0x4000, 1}}) {
        Call(board_, BOARD_FILL_RECT, &s_[0], LONG(0), LONG(0), s.w, s.h, ULONG(0xFFFF), ULONG(0xFF),
             ULONG(PIXFMT_RGB16));
        Call(board_, BOARD_COPY_RECT, &s_[0], LONG(0), LONG(0), LONG(5), LONG(5), s.w, s.h, ULONG(0xFF),
             ULONG(PIXFMT_RGB16));
    }
    Idle();
    EXPECT_EQ(chip.Engine().Operations(), before);
    EXPECT_EQ(memcmp(Pixels(0), original_.data(), original_.size()), 0);
    chip.faults.stuckBusy = true;
    Idle();
    EXPECT_TRUE(HwRead32(Regs(board_) + RADEON_RBBM_STATUS, HWB_SYNC) & RADEON_RBBM_BUSY) << "still busy, and returned";
    chip.faults.stuckBusy = false;
}
