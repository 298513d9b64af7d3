// Lines into planar bitmaps through the rastport's state: write masks, pen bits per plane,
// the one-dot-per-row mode and the bit addressing.
#include "../../tests/engine_fixture.h"
#include <pixelengine/lines.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr UWORD kBytesPerRow = 40;
constexpr int kRows = 8;

class PlanarLines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The planes are sized before their addresses are taken below, because assign may
        // reallocate. The tests later only overwrite bytes in place, so the pointers in the bitmap
        // stay valid.
        for (auto &p : planes_) p.assign(kBytesPerRow * kRows, 0);
        bitmap_ = BitMap{};
        bitmap_.BytesPerRow = kBytesPerRow, bitmap_.Rows = kRows, bitmap_.Depth = 3;
        for (int i = 0; i < 3; i++) bitmap_.Planes[i] = planes_[i].data();
        rp_ = RastPort{};
        rp_.BitMap = &bitmap_, rp_.Mask = 0xFF, rp_.FgPen = 1, rp_.BgPen = 0, rp_.DrawMode = 0;
        rp_.Flags = 1, rp_.LinePtrn = 0xFFFF;
    }
    // Count is the number of steps after the first pixel: Row(0, 0, 15) covers the 16 pixels of
    // bytes 0 and 1, and a count of 0 still draws one pixel. With MinorDelta 0 the line stays on
    // row y.
    static LineRecord Row(WORD x, WORD y, WORD count) {
        LineRecord l{};
        l.X = x, l.Y = y, l.Count = count, l.DeltaX = 1, l.DeltaY = 1, l.MinorDelta = 0;
        l.MajorDelta = count, l.Error = WORD(-count), l.PatternPosition = 15, l.XMajor = 1;
        return l;
    }
    bool Bit(int plane, int x, int y) {
        return (planes_[plane][y * kBytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    }
    std::vector<UBYTE> planes_[3];
    BitMap bitmap_;
    RastPort rp_;
};

TEST_F(PlanarLines, WriteMaskAndDepthChooseThePlanes) {
    const LineRecord l = Row(0, 0, 15);
    rp_.Mask = 0;
    DrawPlanarLine(&rp_, &l);
    // Either limit alone must stop all writing: mask 0 with depth 3 above, then depth 0 with a
    // full mask.
    bitmap_.Depth = 0, rp_.Mask = 0xFF;
    DrawPlanarLine(&rp_, &l);
    for (auto &p : planes_) EXPECT_EQ(p, std::vector<UBYTE>(kBytesPerRow * kRows, 0));
    // Depth 3, mask 0x05: planes 0 and 2, each with its bit of the pen (7: all ones).
    bitmap_.Depth = 3, rp_.Mask = 0x05, rp_.FgPen = 7;
    DrawPlanarLine(&rp_, &l);
    EXPECT_EQ(planes_[0][0], 0xFF);
    EXPECT_EQ(planes_[1][0], 0x00);
    EXPECT_EQ(planes_[2][1], 0xFF);
    rp_.FgPen = 3; // bit 2 clear: plane 2 is cleared
    // The planes are not cleared in between, since a clear pen bit shows only where the plane
    // already holds ones.
    DrawPlanarLine(&rp_, &l);
    EXPECT_EQ(planes_[2][1], 0x00);
    EXPECT_EQ(planes_[0][1], 0xFF);
}

TEST_F(PlanarLines, TwoColourPensPerPlane) {
    // Pens 5 (101) and 2 (010) differ in every plane, and the pattern is read from bit 15 down, so
    // pixels 0-7 set planes 0 and 2 while pixels 8-15 set only plane 1.
    rp_.FgPen = 5, rp_.BgPen = 2, rp_.DrawMode = DrawModeTwoColour, rp_.LinePtrn = 0xFF00;
    const LineRecord l = Row(0, 1, 15);
    DrawPlanarLine(&rp_, &l);
    for (int x = 0; x < 16; x++) {
        const bool fg = x < 8;
        EXPECT_EQ(Bit(0, x, 1), fg) << x;
        EXPECT_EQ(Bit(1, x, 1), !fg) << x;
        EXPECT_EQ(Bit(2, x, 1), fg) << x;
    }
}

TEST_F(PlanarLines, OneDotPerRowInComplementMode) {
    LineRecord l = Row(0, 0, 4);
    // The error starts at -2 and gains 1 per pixel, reaching 0 after two, so x = 0 and 1 lie on
    // row 0 and x = 2 to 4 on row 1.
    l.MinorDelta = 1, l.MajorDelta = 4, l.Error = -2;
    bitmap_.Depth = 1, rp_.DrawMode = DrawModeComplement;
    rp_.Flags = 3;
    DrawPlanarLine(&rp_, &l);
    EXPECT_EQ(planes_[0][0], 0x80) << "the first pixel";
    EXPECT_EQ(planes_[0][kBytesPerRow], 0x20) << "and the first of the second row";
    // Complement mode toggles bits, so drawing again over the old pixels would erase them.
    std::fill(planes_[0].begin(), planes_[0].end(), 0);
    rp_.Flags = 2; // without the first dot
    DrawPlanarLine(&rp_, &l);
    EXPECT_EQ(planes_[0][0], 0x00);
    EXPECT_EQ(planes_[0][kBytesPerRow], 0x20);
    // Without the mode: all five pixels of the two rows.
    std::fill(planes_[0].begin(), planes_[0].end(), 0);
    rp_.Flags = 1;
    DrawPlanarLine(&rp_, &l);
    EXPECT_EQ(planes_[0][0], 0xC0);
    EXPECT_EQ(planes_[0][kBytesPerRow], 0x38);
}

TEST_F(PlanarLines, ComplementWithoutTheFirstDotRestartsThePattern) {
    // Only bit 15 of the pattern is set: if the skipped first pixel used it up, pixel 1 would take
    // a clear bit and nothing would be drawn.
    bitmap_.Depth = 1, rp_.DrawMode = DrawModeComplement, rp_.Flags = 0, rp_.LinePtrn = 0x8000;
    const LineRecord l = Row(0, 0, 3);
    DrawPlanarLine(&rp_, &l);
    EXPECT_EQ(planes_[0][0], 0x40) << "the second pixel takes bit 15";
}

TEST_F(PlanarLines, BitAddressing) {
    // 40 bytes a row hold 320 bits: pixel (3, 2) is bit 643, byte 80, mask 0x10.
    bitmap_.Depth = 1;
    const LineRecord l = Row(3, 2, 0);
    DrawPlanarLine(&rp_, &l);
    for (int i = 0; i < kBytesPerRow * kRows; i++) EXPECT_EQ(planes_[0][i], i == 80 ? 0x10 : 0) << i;
}

} // namespace
