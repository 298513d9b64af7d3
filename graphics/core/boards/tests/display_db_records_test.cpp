// The display-database records of a board's modes as a program that lists modes finds
// them (NextDisplayId and GetDisplayData), checked against each mode's own timing: pixel
// speed, palette range by bits per gun, a big pointer's sprite resolution, the board's
// number, colour clocks and rows; and the interlace bit of a retimed mode.
#include "../../tests/board_fixture.h"
#include <graphics/displayinfo.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <map>

namespace vidcore_test {
namespace {

class DisplayRecords : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
    }
    void TearDown() override {
        gfx_.close();
        BoardTest::TearDown();
    }
    // The available modes whose display properties name this board, by display ID.
    std::map<ULONG, DisplayInfo> ListModes(const BoardContext *board) {
        std::map<ULONG, DisplayInfo> modes;
        for (ULONG id = gfx_->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx_->NextDisplayId(id)) {
            DisplayInfo di{};
            if (!gfx_->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, id) || di.NotAvailable) continue;
            if (reinterpret_cast<const UBYTE *>(&di)[47] == UBYTE(board->BoardNumber)) modes[id] = di;
        }
        return modes;
    }
    tavro::LibraryInterface<GfxIFace> gfx_;
};

TEST_F(DisplayRecords, AModeListerSeesEachModeWithItsTimingsFigures) {
    // A second board, so that the board number in the records is not 0.
    ASSERT_NE(InitModelBoard({"MODE=640x480@60"}), nullptr);
    BoardContext *board = InitModelBoard({"MODE=640x480@60", "BIGSPRITE=YES"});
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->BoardNumber, 0u);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const std::map<ULONG, DisplayInfo> modes = ListModes(board);
    ASSERT_FALSE(modes.empty());
    ULONG clut = 0, rgb16 = 0;
    for (const auto &[id, di] : modes) {
        SCOPED_TRACE(id);
        const DisplayRecord *rec = vc_->FindDisplayRecord(id);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->board, board);
        // The timing of the mode's pixel size: 8 bits a gun from the DAC for CLUT8 (512
        // colours), 5, 6 and 5 for RGB16 (150).
        const bool eight = di.RedBits == 8 && di.GreenBits == 8 && di.BlueBits == 8;
        const bool rgb565 = di.RedBits == 5 && di.GreenBits == 6 && di.BlueBits == 5;
        ASSERT_TRUE(eight || rgb565) << int(di.RedBits) << int(di.GreenBits) << int(di.BlueBits);
        (eight ? clut : rgb16)++;
        EXPECT_EQ(di.PaletteRange, eight ? 512 : 150);
        const auto *timing = static_cast<const ModeTiming *>(rec->depthInfo[eight ? 1 : 2]);
        ASSERT_NE(timing, nullptr);
        ASSERT_GT(timing->pixelClock, 0u);
        EXPECT_EQ(di.PixelSpeed, 1000000000u / timing->pixelClock);
        EXPECT_FALSE(di.PropertyFlags & 0x00000001) << "not interlaced";
        // BIGSPRITE: the pointer's resolution twice the mode's.
        EXPECT_EQ(di.SpriteResolution.x, 2 * di.Resolution.x);
        EXPECT_EQ(di.SpriteResolution.y, 2 * di.Resolution.y);
        EXPECT_EQ(di.NumStdSprites, 0);

        MonitorInfo mi{};
        ASSERT_TRUE(gfx_->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, id));
        const ModeTiming *reference = static_cast<const ModeTiming *>(rec->depthInfo[1] ? rec->depthInfo[1] : timing);
        EXPECT_EQ(mi.TotalRows, reference->vTotal);
        EXPECT_EQ(mi.TotalColorClocks, UWORD(ULONG(reference->hTotal) * 893881u / (reference->pixelClock / 4)));
        EXPECT_EQ(mi.PreferredModeID, id);
        DimensionInfo dims{};
        ASSERT_TRUE(gfx_->GetDisplayData(nullptr, &dims, sizeof dims, DTAG_DIMS, id));
        EXPECT_EQ(dims.Nominal.MaxX, rec->width - 1);
        EXPECT_EQ(dims.Nominal.MaxY, rec->height - 1);
        EXPECT_EQ(dims.MaxDepth, eight ? 8 : 16);
    }
    EXPECT_GE(clut, 1u);
    EXPECT_GE(rgb16, 1u);
}

TEST_F(DisplayRecords, ARetimedInterlacedModeCarriesTheInterlaceBit) {
    BoardContext *board = InitModelBoard({"HSYNCMAX=70000", "MODE=1024x768x8@60"});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    ModeTiming t = {};
    t.width = 640, t.height = 480, t.bitsPerPixel = 8;
    t.flags = MTF_INTERLACED;
    t.hTotal = 800, t.vTotal = 525;
    t.pixelClock = 25200000;
    ASSERT_EQ(vc_->SetMonitoolMode(&t, 0xFFF01000), 0u);
    DisplayInfo di{};
    ASSERT_TRUE(gfx_->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, 0xFFF01000));
    EXPECT_TRUE(di.PropertyFlags & 0x00000001);
    EXPECT_EQ(di.PixelSpeed, 39) << "1000000000 / 25200000";
    MonitorInfo mi{};
    ASSERT_TRUE(gfx_->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, 0xFFF01000));
    EXPECT_EQ(mi.TotalRows, 262) << "an interlaced frame's rows are half its lines";
    EXPECT_EQ(mi.TotalColorClocks, 113) << "800 * 893881 / (25200000 / 4)";
}

} // namespace
} // namespace vidcore_test
