// Lines and pen arrays through graphics.library on vidcore bitmaps in main memory and in
// card memory, read back against values worked out here: what a pattern of 0 draws in each
// draw mode and format, a line to the pen position itself, a line leaving the bitmap on
// both sides, and the limits of the pen-array calls.
#include "../../tests/board_fixture.h"
#include "line_recorder.h"
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <cstring>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace vidcore_test {
namespace {

constexpr LONG kW = 64, kH = 16;

class LinesAndPens : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
        board_ = InitModelBoard({"MODE=640x480@60", "MODELFLAGS=0x8000", "MODELFORMATS=0x0443",
                                 "MODELSLOTS=FillRect|InvertRect|DrawLine|WaitBlitterIdle"});
        ASSERT_NE(board_, nullptr);
    }
    void TearDown() override {
        gfx_.close();
        BoardTest::TearDown();
    }
    // A cleared bitmap of the format, in main memory or forced onto the card.
    BitMap *Alloc(ULONG format, bool card) {
        const TagItem tags[] = {{0x80000002, format},
                                {0x80000001, 8},
                                {0x80000003, 1},
                                {card ? 0x80000004u : 0x80000011u, 1},
                                {card ? 0x80000005u : ULONG(TAG_IGNORE), 1},
                                {TAG_DONE, 0}};
        return vc_->AllocBitMapTagList(board_, kW, kH, tags);
    }
    // The pixels as the processor sees them, and a pixel's bytes.
    const UBYTE *Pixels(BitMap *bm) {
        if (BoardBitMap *rec = vc_->FindBitMapRecord(bm))
            return CardMemory(board_) + (ULONG(rec->surface.address) - board_->MemoryBase);
        return static_cast<const UBYTE *>(static_cast<const void *>(bm->Planes[1]));
    }
    ULONG Pixel(BitMap *bm, ULONG format, LONG x, LONG y) {
        const ULONG n = format == PIXFMT_CLUT8 ? 1 : format == PIXFMT_RGB16 ? 2 : 4;
        const BoardBitMap *rec = vc_->FindBitMapRecord(bm);
        if (rec) {
            // A pixel read through vidcore waits for the board's drawing to finish.
            RastPort rp;
            gfx_->InitRastPort(&rp);
            rp.BitMap = bm;
            gfx_->GetPixel(&rp, 0, 0);
        }
        const ULONG bpr = rec ? UWORD(rec->surface.bytesPerRow) : bm->BytesPerRow;
        const UBYTE *p = Pixels(bm) + y * bpr + x * n;
        ULONG v = 0;
        for (ULONG k = 0; k < n; k++) v = v << 8 | p[k];
        return v;
    }
    static ULONG PenValue(BitMap *bm, ULONG format, ULONG pen) {
        if (format == PIXFMT_CLUT8) return pen;
        const ULONG v = reinterpret_cast<const ULONG *>(bm->Planes[7])[2 + pen];
        return format == PIXFMT_RGB16 ? v & 0xFFFF : v;
    }
    tavro::LibraryInterface<GfxIFace> gfx_;
    BoardContext *board_ = nullptr;
};

TEST_F(LinesAndPens, APatternOf0DrawsTheBackgroundInJam2AndNothingInJam1) {
    for (bool card : {false, true})
        for (ULONG format : {ULONG(PIXFMT_CLUT8), ULONG(PIXFMT_RGB16), ULONG(PIXFMT_ARGB32)}) {
            SCOPED_TRACE(std::to_string(format) + (card ? " on the card" : " in main memory"));
            BitMap *bm = Alloc(format, card);
            ASSERT_NE(bm, nullptr);
            ASSERT_EQ(vc_->FindBitMapRecord(bm) != nullptr, card);
            if (format != PIXFMT_CLUT8) {
                auto *pens = reinterpret_cast<ULONG *>(bm->Planes[7]);
                for (ULONG pen = 0; pen < 8; pen++)
                    pens[2 + pen] = format == PIXFMT_RGB16 ? 0x1357 * (pen + 1) * 0x10001 : 0xFF000000 | 0x030507 * (pen + 1);
            }
            RastPort rp;
            gfx_->InitRastPort(&rp);
            rp.BitMap = bm;
            gfx_->SetAPen(&rp, 3);
            gfx_->SetBPen(&rp, 5);
            rp.LinePtrn = 0;
            const ULONG ground = Pixel(bm, format, 0, 0), background = PenValue(bm, format, 5);
            ASSERT_NE(ground, background);
            // JAM1: nothing, along a row and on a slant.
            gfx_->SetDrMd(&rp, JAM1);
            gfx_->Move(&rp, 2, 3);
            gfx_->Draw(&rp, 60, 3);
            gfx_->Move(&rp, 2, 5);
            gfx_->Draw(&rp, 40, 12);
            for (LONG x = 0; x < kW; x++) EXPECT_EQ(Pixel(bm, format, x, 3), ground) << x;
            // JAM2: the whole row and the slant in the background pen.
            gfx_->SetDrMd(&rp, JAM2);
            gfx_->Move(&rp, 2, 3);
            gfx_->Draw(&rp, 60, 3);
            gfx_->Move(&rp, 2, 5);
            gfx_->Draw(&rp, 40, 12);
            for (LONG x = 0; x < kW; x++) EXPECT_EQ(Pixel(bm, format, x, 3), x >= 2 && x <= 60 ? background : ground) << x;
            EXPECT_EQ(Pixel(bm, format, 2, 5), background);
            EXPECT_EQ(Pixel(bm, format, 40, 12), background);
            // A Draw to the pen position: one pixel, the pattern count kept, the first-dot flag cleared.
            rp.LinePtrn = 0xFFFF;
            gfx_->Move(&rp, 50, 14);
            rp.linpatcnt = 9;
            rp.Flags |= RPF_FRST_DOT;
            gfx_->Draw(&rp, 50, 14);
            EXPECT_EQ(Pixel(bm, format, 50, 14), PenValue(bm, format, 3));
            EXPECT_EQ(Pixel(bm, format, 51, 14), ground);
            EXPECT_EQ(Pixel(bm, format, 49, 14), ground);
            EXPECT_EQ(rp.linpatcnt, 9);
            EXPECT_FALSE(rp.Flags & RPF_FRST_DOT);
            // Leaving the bitmap on both sides: the part inside is drawn, the pen ends where asked.
            gfx_->Move(&rp, -500, 8);
            rp.linpatcnt = 9;
            gfx_->Draw(&rp, 600, 8);
            for (LONG x = 0; x < kW; x++) EXPECT_EQ(Pixel(bm, format, x, 8), PenValue(bm, format, 3)) << x;
            EXPECT_EQ(rp.cp_x, 600);
            EXPECT_EQ(rp.linpatcnt, BYTE(UBYTE(9 - 1100)));
            vc_->FreeBitMapTagList(board_, bm, nullptr);
        }
}

TEST_F(LinesAndPens, PenArrayCallsKeepToTheirRectangleAndRows) {
    BitMap *bm = Alloc(PIXFMT_CLUT8, false);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    gfx_->InitRastPort(&rp);
    rp.BitMap = bm;
    UBYTE block[48 * 8];
    for (LONG k = 0; k < LONG(sizeof block); k++) block[k] = UBYTE(1 + k % 251);
    // An empty rectangle writes nothing and answers 0; a block answers its pixels.
    EXPECT_EQ(gfx_->WritePixelBlock8(&rp, 10, 2, 9, 5, block, nullptr), 0);
    EXPECT_EQ(gfx_->WritePixelBlock8(&rp, 10, 2, 20, 1, block, nullptr), 0);
    for (LONG x = 0; x < kW; x++) EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, x, 2), 0u);
    EXPECT_EQ(gfx_->WritePixelBlock8(&rp, 0, 0, 39, 1, block, nullptr), 80);
    EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, 39, 1), block[48 + 39]) << "rows of 48 for a block of 40";
    // Rows longer than the block are honoured; shorter or negative ones refused.
    gfx_->WriteChunkyBlock(&rp, 2, 4, 11, 5, block, 48);
    EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, 2, 5), block[48]);
    EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, 11, 5), block[48 + 9]);
    for (LONG bpr : {9L, 0L, -48L}) {
        gfx_->WriteChunkyBlock(&rp, 20, 8, 29, 9, block, bpr);
        EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, 20, 8), 0u) << bpr;
    }
    // A row read beyond the bitmap's edge gives pen 0 there and keeps to its width.
    EXPECT_EQ(gfx_->WritePixelRow8(&rp, 40, 1, 24, block + 100, nullptr), 24);
    UBYTE row[40];
    memset(row, 0xAA, sizeof row);
    EXPECT_EQ(gfx_->ReadPixelRow8(&rp, 50, 1, 20, row, nullptr), 20);
    for (LONG k = 0; k < 20; k++) EXPECT_EQ(row[k], k < 14 ? block[110 + k] : 0) << k;
    for (LONG k = 20; k < 40; k++) EXPECT_EQ(row[k], 0xAA) << "nothing past the width, at " << k;
    vc_->FreeBitMapTagList(board_, bm, nullptr);
}

// What a board's DrawLine is handed: the record of the piece, with the whole line's
// signed extents (end minus start) at +6 and +8, as a driver of its own steps by them.
TEST_F(LinesAndPens, TheLineRecordABoardGetsCarriesTheWholeLinesExtents) {
    const TagItem tags[] = {{0x80000002, PIXFMT_CLUT8}, {0x80000003, 1}, {0x80000004, 1}, {0x80000005, 1}, {TAG_DONE, 0}};
    BitMap *bm = vc_->AllocBitMapTagList(board_, 100, 64, tags);
    ASSERT_NE(bm, nullptr);
    ASSERT_NE(vc_->FindBitMapRecord(bm), nullptr);
    LineRecorder recorder(board_);
    std::vector<LineInfo> &lines = recorder.lines;
    RastPort rp;
    gfx_->InitRastPort(&rp);
    rp.BitMap = bm;
    gfx_->SetAPen(&rp, 9);
    const struct {
        LONG x0, y0, x1, y1;
        UWORD pattern;
        bool whole; // the line lies inside: its one piece starts at its start
    } kLines[] = {
        {10, 40, 60, 20, 0xFFFF, true},  {60, 20, 10, 40, 0xFFFF, true}, {30, 50, 30, 10, 0xF0F0, true},
        {5, 5, 5, 5, 0xF0F0, true},      {-30, 5, 70, 25, 0xFFFF, false}, {90, 60, 110, 2, 0xFFFF, false},
    };
    for (const auto &c : kLines) {
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")");
        lines.clear();
        rp.LinePtrn = c.pattern;
        gfx_->Move(&rp, WORD(c.x0), WORD(c.y0));
        gfx_->Draw(&rp, WORD(c.x1), WORD(c.y1));
        ASSERT_EQ(lines.size(), 1u);
        const LineInfo &info = lines[0];
        const LONG dX = c.x1 - c.x0, dY = c.y1 - c.y0;
        const LONG major = std::max(labs(dX), labs(dY)), minor = std::min(labs(dX), labs(dY));
        EXPECT_EQ(info.line.DeltaX, dX);
        EXPECT_EQ(info.line.DeltaY, dY);
        EXPECT_EQ(info.line.MajorDelta, major);
        EXPECT_EQ(info.line.MinorDelta, minor);
        EXPECT_EQ(info.line.XMajor, labs(dX) >= labs(dY) ? 1 : 0);
        EXPECT_EQ(info.startX, c.x0);
        EXPECT_EQ(info.startY, c.y0);
        if (c.whole) {
            EXPECT_EQ(info.line.X, c.x0);
            EXPECT_EQ(info.line.Y, c.y0);
            EXPECT_EQ(info.line.Count, major);
            EXPECT_EQ(info.line.Error, 2 * minor - major);
            EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, c.x0, c.y0), 9u);
            EXPECT_EQ(Pixel(bm, PIXFMT_CLUT8, c.x1, c.y1), c.pattern == 0xFFFF || major % 8 < 4 ? 9u : 0u);
        }
    }
    vc_->FreeBitMapTagList(board_, bm, nullptr);
}

} // namespace
} // namespace vidcore_test
