// Pen sharing through graphics.library with vidcore open: FindBestPen compares colours only
// as finely as the colour map's display mode shows them (a board mode of 5 bits a gun),
// keeps each colour map's counts to itself, and leaves a sharing record the platform's own
// pen calls go on using; LimitPens leaves a vidcore bitmap's write mask whole.
#include "../../tests/board_fixture.h"
#include <graphics/displayinfo.h>
#include <graphics/rastport.h>
#include <graphics/view.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>

namespace vidcore_test {
namespace {

class PenSharing : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
    }
    void TearDown() override {
        for (ColorMap *cm : maps_) gfx_->FreeColorMap(cm);
        gfx_.close();
        BoardTest::TearDown();
    }
    // A board mode of this board whose display record gives red bits of this count.
    ULONG ModeWithRedBits(const BoardContext *board, UBYTE bits) {
        for (ULONG id = gfx_->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx_->NextDisplayId(id)) {
            DisplayInfo di{};
            if (!gfx_->GetDisplayData(nullptr, &di, sizeof di, DTAG_DISP, id)) continue;
            if (di.NotAvailable || reinterpret_cast<const UBYTE *>(&di)[47] != UBYTE(board->BoardNumber)) continue;
            if (di.RedBits == bits && di.GreenBits == bits && di.BlueBits == bits) return id;
        }
        return INVALID_ID;
    }
    ColorMap *Map(ULONG pens, ULONG mode) {
        ColorMap *cm = gfx_->GetColorMap(LONG(pens));
        EXPECT_NE(cm, nullptr);
        if (!cm) return nullptr;
        maps_.push_back(cm);
        cm->VPModeID = mode;
        EXPECT_EQ(gfx_->AttachPalExtra(cm, nullptr), 0);
        return cm;
    }
    LONG Best(ColorMap *cm, ULONG r, ULONG g, ULONG b, LONG precision, bool failIfBad) {
        const TagItem tags[] = {{OBP_Precision, ULONG(precision)}, {OBP_FailIfBad, failIfBad}, {TAG_DONE, 0}};
        return gfx_->FindBestPen(cm, r, g, b, tags);
    }
    tavro::LibraryInterface<GfxIFace> gfx_;
    std::vector<ColorMap *> maps_;
};

TEST_F(PenSharing, ColoursMatchToTheModesPrecisionAndEachMapCountsItsOwnPens) {
    BoardContext *board = InitModelBoard({"MODE=640x480@60", "MODELFORMATS=0x0022"}); // CLUT8 and RGB15
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const ULONG mode555 = ModeWithRedBits(board, 5), mode888 = ModeWithRedBits(board, 8);
    ASSERT_NE(mode555, INVALID_ID);
    ASSERT_NE(mode888, INVALID_ID);
    ColorMap *coarse = Map(16, mode555), *fine = Map(16, mode888);
    ASSERT_TRUE(coarse && fine);
    // One shared pen in each map with the same colour.
    const LONG shared = gfx_->ObtainPen(coarse, ~0u, 0x80000000, 0x40000000, 0x20000000, 0);
    ASSERT_EQ(gfx_->ObtainPen(fine, ULONG(shared), 0x80000000, 0x40000000, 0x20000000, 0), shared);
    // Differing only in the low three bits of each gun: the same colour in 5 bits, so even
    // an exact request shares the pen; in 8 bits it takes a free pen of its own.
    EXPECT_EQ(Best(coarse, 0x87FFFFFF, 0x47000000, 0x27123456, PRECISION_EXACT, true), shared);
    EXPECT_EQ(coarse->PalExtra->pe_RefCnt[shared], 2);
    const LONG own = Best(fine, 0x87000000, 0x47000000, 0x27000000, PRECISION_EXACT, true);
    ASSERT_GE(own, 0);
    EXPECT_NE(own, shared);
    EXPECT_EQ(fine->PalExtra->pe_RefCnt[shared], 1) << "the other map's count is its own";
    EXPECT_EQ(fine->PalExtra->pe_RefCnt[own], 1);
    ULONG rgb[3];
    gfx_->GetRGB32(fine, ULONG(own), 1, rgb);
    EXPECT_EQ(rgb[0] >> 24, 0x87u);
    EXPECT_EQ(rgb[2] >> 24, 0x27u);
    // A colour far from every shared pen, in a map with free pens: a new pen in the mode's
    // precision (the colour it is given is the request cut to 5 bits a gun).
    const LONG fresh = Best(coarse, 0x0F000000, 0xF7000000, 0x33000000, PRECISION_IMAGE, false);
    ASSERT_GE(fresh, 0);
    EXPECT_NE(fresh, shared);
    gfx_->GetRGB32(coarse, ULONG(fresh), 1, rgb);
    EXPECT_EQ(rgb[0] >> 24, 0x08u);
    EXPECT_EQ(rgb[1] >> 24, 0xF0u);
    EXPECT_EQ(rgb[2] >> 24, 0x30u);
    EXPECT_EQ(coarse->PalExtra->pe_NShared, 2);
    EXPECT_EQ(coarse->PalExtra->pe_NFree, 14);
    // The platform's own release takes a pen vidcore handed out back to the free pens.
    gfx_->ReleasePen(coarse, ULONG(fresh));
    EXPECT_EQ(coarse->PalExtra->pe_NShared, 1);
    EXPECT_EQ(coarse->PalExtra->pe_NFree, 15);
    EXPECT_EQ(gfx_->ObtainPen(coarse, ULONG(fresh), 0, 0, 0, PEN_EXCLUSIVE), fresh) << "free again";
}

TEST_F(PenSharing, WithoutFreePensARequestSharesTheBestPenOrFails) {
    ASSERT_NE(InitModelBoard({"MODE=640x480@60"}), nullptr);
    ColorMap *two = Map(2, INVALID_ID);
    ASSERT_NE(two, nullptr);
    const LONG dark = gfx_->ObtainPen(two, ~0u, 0x10000000, 0x10000000, 0x10000000, 0);
    const LONG light = gfx_->ObtainPen(two, ~0u, 0xE0000000, 0xE0000000, 0xE0000000, 0);
    ASSERT_GE(dark, 0);
    ASSERT_GE(light, 0);
    const struct {
        ULONG grey;
        LONG precision;
        bool failIfBad;
        LONG pen;
    } cases[] = {
        {0x20000000, PRECISION_EXACT, true, -1}, // no exact match, no free pen
        {0x20000000, PRECISION_IMAGE, false, dark}, // the nearest shared pen
        {0xD0000000, PRECISION_GUI, true, light},   // near enough for the precision
        {0x80000000, PRECISION_IMAGE, true, -1},    // too far from both
        {0xE0000000, PRECISION_EXACT, true, light}, // exact
    };
    UWORD counts[2] = {two->PalExtra->pe_RefCnt[0], two->PalExtra->pe_RefCnt[1]};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grey);
        EXPECT_EQ(Best(two, c.grey, c.grey, c.grey, c.precision, c.failIfBad), c.pen);
        if (c.pen >= 0) counts[c.pen]++;
        EXPECT_EQ(two->PalExtra->pe_RefCnt[0], counts[0]);
        EXPECT_EQ(two->PalExtra->pe_RefCnt[1], counts[1]);
    }
    // A map whose only pen is exclusive has neither a shared nor a free pen.
    ColorMap *taken = Map(1, INVALID_ID);
    ASSERT_EQ(gfx_->ObtainPen(taken, 0, 0, 0, 0, PEN_EXCLUSIVE), 0);
    EXPECT_EQ(Best(taken, 0, 0, 0, PRECISION_IMAGE, false), -1);
}

TEST_F(PenSharing, LimitPensLeavesAVidcoreBitmapsWriteMaskWhole) {
    BoardContext *board = InitModelBoard({"MODE=640x480@60"});
    ASSERT_NE(board, nullptr);
    const TagItem tags[] = {{0x80000002, PIXFMT_CLUT8}, {0x80000001, 8}, {0x80000011, 1}, {TAG_DONE, 0}};
    BitMap *clut = vc_->AllocBitMapTagList(board, 32, 8, tags);
    BitMap *planar = gfx_->AllocBitMap(32, 8, 4, BMF_CLEAR, nullptr);
    ASSERT_TRUE(clut && planar);
    RastPort rp;
    gfx_->InitRastPort(&rp);
    rp.BitMap = clut;
    gfx_->LimitPens(&rp, 3);
    EXPECT_EQ(rp.Mask, 0xFF);
    rp.BitMap = planar;
    gfx_->LimitPens(&rp, 3);
    EXPECT_EQ(rp.Mask, 0x03) << "other bitmaps are the platform's";
    gfx_->FreeBitMap(planar);
    vc_->FreeBitMapTagList(board, clut, nullptr);
}

} // namespace
} // namespace vidcore_test
