// Surfaces of vidcore bitmaps on the model board: the direct-access lock that brings a
// bitmap into a board's card memory and pins it there, the plane description of the
// planar YUV formats, and the one-bit mask of a colour.
#include "../../tests/board_fixture.h"
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <interfaces/graphics.h>
#include <graphics/rastport.h>
#include <tavro/library_interface.h>
#include <cstring>
#include <functional>

namespace vidcore_test {
namespace {

constexpr ULONG kFormatTag = 0x80000002;
BitMapExtension *Ext(BitMap *bm) { return reinterpret_cast<BitMapExtension *>(bm->Planes[6]); }
UBYTE Pattern(ULONG i) { return UBYTE(i * 13 + (i >> 7)); }

class SurfaceTest : public BoardTest {
protected:
    // A 128 x 100 CLUT8 bitmap in main memory (the board has no accelerator), patterned.
    BitMap *PatternedBitMap() {
        BitMap *bm = vc_->AllocBitMapTags(nullptr, 128, 100, TAG_DONE);
        if (bm)
            for (ULONG i = 0; i < 12800; i++) bm->Planes[0][i] = Pattern(i);
        return bm;
    }
    bool InCard(BoardContext *board, ULONG a) {
        return a >= board->MemoryBase && a < board->MemoryBase + board->MemorySize;
    }
};

TEST_F(SurfaceTest, ALockedBitMapComesIntoCardMemoryStaysThereAndGoesBackWithItsPixels) {
    BoardContext *board = InitModelBoard({"MODELREGIONS=32768"});
    ASSERT_NE(board, nullptr);
    BitMap *bm = PatternedBitMap();
    ASSERT_NE(bm, nullptr);
    UBYTE *main = bm->Planes[1];
    SurfaceInfo s{};
    ASSERT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &s, sizeof s), 1u);
    EXPECT_TRUE(InCard(board, s.Memory));
    EXPECT_EQ(s.BytesPerRow, 128);
    EXPECT_EQ(s.Format, ULONG(PIXFMT_CLUT8));
    EXPECT_EQ(ULONG(bm->Planes[0]), s.Memory);
    auto *card = reinterpret_cast<UBYTE *>(s.Memory);
    for (ULONG i = 0; i < 12800; i++) ASSERT_EQ(card[i], Pattern(i)) << i;
    // Drawn through the surface, then locked a second time.
    card[5] = 0x5A;
    ASSERT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &s, sizeof s), 1u);
    const ULONG room = board->LargestChunk;
    EXPECT_EQ(vc_->AllocVideoMemory(board, room, 1, 1), 0u) << "a locked bitmap is not evicted";
    vc_->UnlockBitMapSurface(bm, 1);
    EXPECT_EQ(vc_->AllocVideoMemory(board, room, 1, 1), 0u) << "one lock is still held";
    vc_->UnlockBitMapSurface(bm, 1);
    EXPECT_FALSE(Ext(bm)->flags & BMEF_MUSTBOARD);
    const ULONG block = vc_->AllocVideoMemory(board, room, 1, 0);
    EXPECT_NE(block, 0u) << "unlocked, it makes room";
    EXPECT_EQ(bm->Planes[0], main) << "back in main memory";
    for (ULONG i = 0; i < 12800; i++) ASSERT_EQ(main[i], i == 5 ? 0x5A : Pattern(i)) << i;
    vc_->FreeVideoMemory(board, block);
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

TEST_F(SurfaceTest, ALockOnAnotherBoardMovesTheBitMapThereUnlessItIsPinned) {
    BoardContext *first = InitModelBoard({});
    BoardContext *second = InitModelBoard({});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    BitMap *bm = PatternedBitMap();
    ASSERT_NE(bm, nullptr);
    SurfaceInfo s{};
    ASSERT_EQ(vc_->LockBitMapSurface(bm, first->BoardNumber, &s, 12), 1u);
    EXPECT_EQ(vc_->LockBitMapSurface(bm, second->BoardNumber, &s, 12), 0u) << "pinned on the first";
    vc_->UnlockBitMapSurface(bm, 0);
    const ULONG firstFree = first->VideoMemoryFree;
    ASSERT_EQ(vc_->LockBitMapSurface(bm, second->BoardNumber, &s, 12), 1u);
    EXPECT_TRUE(InCard(second, s.Memory));
    EXPECT_EQ(Ext(bm)->record->board, second);
    EXPECT_EQ(first->VideoMemoryFree, first->MemorySize) << "the first board's block is free again";
    EXPECT_GT(first->VideoMemoryFree, firstFree);
    for (ULONG i = 0; i < 12800; i++) ASSERT_EQ(reinterpret_cast<UBYTE *>(s.Memory)[i], Pattern(i)) << i;
    vc_->UnlockBitMapSurface(bm, 0);
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
    EXPECT_EQ(second->VideoMemoryFree, second->MemorySize);
}

// Drawing on a bitmap in card memory comes after the accelerator's work there, whether the
// graphics library draws it (the calls vidcore hands on to it wait for the accelerator) or
// vidcore itself (queued behind the work): the model's fill of the whole bitmap ends only
// after a few reads of its status, and the drawn pixels must stay on top.
TEST_F(SurfaceTest, ThePlatformsDrawingInCardMemoryComesAfterTheAcceleratorsFill) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=FillRect|WaitBlitterIdle", "MODELFLAGS=0x8000"});
    ASSERT_NE(board, nullptr);
    BitMap *bm = vc_->AllocBitMapTags(board, 64, 16, kFormatTag, ULONG(PIXFMT_RGB16), TAG_DONE);
    ASSERT_NE(bm, nullptr);
    ASSERT_TRUE(InCard(board, ULONG(bm->Planes[0])));
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm;
    gfx->SetRastPortAttrsTags(&rp, RPTAG_APenColor, 0xFF00FF00, TAG_END);
    const struct {
        const char *what;
        std::function<void()> draw;
        UWORD drawn;    // RGB16 at (5, 3); 0: any colour but the fill's (pens without a colour map)
        bool processor; // drawn by the processor, so the call itself waits for the accelerator
    } cases[] = {
        {"a line",
         [&] {
             gfx->Move(&rp, 0, 3);
             gfx->Draw(&rp, 20, 3);
         },
         0x07E0, false}, // vidcore's own line, queued behind the fill on the accelerator
        {"a row of pens",
         [&] {
             UBYTE pens[32];
             memset(pens, 1, sizeof pens); // pen 1: white without a colour map
             gfx->WritePixelRow8(&rp, 0, 3, 16, pens, nullptr);
         },
         0, false},
        // Through the library's blit into vidcore's, which may move the source onto the
        // board under its lock held exclusively.
        {"a blit of a bitmap in main memory",
         [&] {
             BitMap *src = vc_->AllocBitMapTags(nullptr, 8, 8, kFormatTag, ULONG(PIXFMT_RGB16), TAG_DONE);
             ASSERT_NE(src, nullptr);
             for (ULONG i = 0; i < ULONG(src->BytesPerRow) * 8; i += 2) src->Planes[1][i] = 0xF8, src->Planes[1][i + 1] = 0;
             gfx->BlitBitMapToRastPort(src, 0, 0, &rp, 4, 2, 4, 4, 0xC0);
             vc_->FreeBitMapTagList(nullptr, src, nullptr);
         },
         0xF800, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SurfaceInfo s{};
        s.Memory = ULONG(bm->Planes[0]);
        s.BytesPerRow = WORD(bm->BytesPerRow);
        s.Format = PIXFMT_RGB16;
        CallSlot(board, BOARD_FILL_RECT, &s, LONG(0), LONG(0), LONG(64), LONG(16), ULONG(0x1234), ULONG(0xFF),
                 ULONG(PIXFMT_RGB16));
        ASSERT_TRUE(chip_->Busy()) << "the fill is under way";
        c.draw();
        if (c.processor) {
            EXPECT_FALSE(chip_->Busy()) << "the drawing waited for the accelerator";
        }
        CallSlot(board, BOARD_WAIT_BLITTER_IDLE);
        const UBYTE *card = bm->Planes[0];
        auto at = [&](LONG x, LONG y) {
            const UBYTE *p = card + y * bm->BytesPerRow + 2 * x;
            return UWORD(p[0] << 8 | p[1]);
        };
        if (c.drawn) {
            EXPECT_EQ(at(5, 3), c.drawn) << std::hex << at(5, 3);
        } else {
            EXPECT_NE(at(5, 3), 0x1234) << "drawn before the fill ended";
            for (LONG x = 0; x < 16; x++) EXPECT_EQ(at(x, 3), at(5, 3)) << x;
        }
        EXPECT_EQ(at(40, 10), 0x1234) << "the fill itself";
    }
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

TEST_F(SurfaceTest, BadLockArgumentsAnswerZeroAndTouchNothing) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    BitMap *bm = PatternedBitMap();
    ASSERT_NE(bm, nullptr);
    UBYTE raw[16];
    memset(raw, 0xCC, sizeof raw);
    auto *s = reinterpret_cast<SurfaceInfo *>(raw);
    EXPECT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, s, 8), 0u);
    for (ULONG k = 0; k < 16; k++) EXPECT_EQ(raw[k], k < 8 ? 0 : 0xCC) << "a short surface is cleared, " << k;
    EXPECT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber + 1, s, 12), 0u);
    EXPECT_EQ(vc_->LockBitMapSurface(nullptr, board->BoardNumber, s, 12), 0u);
    BitMap plain = {};
    plain.BytesPerRow = 16;
    plain.Rows = 1;
    EXPECT_EQ(vc_->LockBitMapSurface(&plain, board->BoardNumber, s, 12), 0u);
    EXPECT_EQ(Ext(bm)->record, nullptr);
    EXPECT_EQ(board->VideoMemoryFree, board->MemorySize);
    vc_->UnlockBitMapSurface(nullptr, 1);
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

TEST_F(SurfaceTest, ThePlanarYuvFormatsDescribeTheirThreePlanes) {
    const struct {
        ULONG format, answer;
        ULONG planes[3];
        WORD rows[3];
    } kCases[] = {
        {PIXFMT_YUVP12, 1, {0, 640, 672}, {64, 64, 64}},
        {PIXFMT_YUVP9, 1, {0, 640, 656}, {64, 32, 32}},
        {PIXFMT_CLUT8, 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.format);
        BitMap *bm = vc_->AllocBitMapTags(nullptr, 64, 10, kFormatTag, c.format, TAG_DONE);
        ASSERT_NE(bm, nullptr);
        SurfaceInfo s{};
        memset(&s, 0x77, sizeof s);
        s.Memory = 0x100000;
        s.BytesPerRow = 64;
        s.Format = c.format;
        EXPECT_EQ(vc_->GetBitMapSurface(&s, bm), c.answer);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(s.PlaneMemory[k], c.answer ? 0x100000 + c.planes[k] : 0u) << k;
            EXPECT_EQ(s.PlaneBytesPerRow[k], c.rows[k]) << k;
        }
        EXPECT_EQ(s.Pad, 0);
        vc_->FreeBitMapTagList(nullptr, bm, nullptr);
    }
}

TEST_F(SurfaceTest, AColourPlaneMarksMatchingPixelsAndKeepsTheBitsAround) {
    // Four pixels a row, two rows; the mask lands at plane bit 3 of rows 1 and 2.
    const struct {
        const char *what;
        ULONG format;
        std::vector<ULONG> pixels; // as the format stores them, big-endian
        ULONG colour;
        UBYTE row1, row2; // the plane bytes 0 of rows 1 and 2; bits 0-2 and 7 stay set
    } kCases[] = {
        {"ARGB32 ignores alpha for a colour without it", PIXFMT_ARGB32,
         {0xAB123456, 0x00123456, 0x00123457, 0xFF123456, 0x12345600, 0, 0, 0x00123456}, 0x00123456, 0xFB, 0xE3},
        {"ARGB32 compares all bits for a colour with alpha", PIXFMT_ARGB32,
         {0xAB123456, 0xFF123456, 0x00123456, 0xFF123456, 0, 0, 0, 0}, 0xFF123456, 0xEB, 0xE1},
        {"RGBA32 ignores the low byte for a colour without it", PIXFMT_RGBA32,
         {0x123456FF, 0x12345600, 0x12345700, 0, 0, 0, 0, 0x12345601}, 0x12345600, 0xF9, 0xE3},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        SurfaceInfo s{};
        s.Memory = ULONG(c.pixels.data());
        s.BytesPerRow = 16;
        s.Format = c.format;
        UWORD plane[4][1];
        for (auto &row : plane) row[0] = 0xFFFF;
        EXPECT_EQ(vc_->ExtractColorPlane(&s, 0, 0, reinterpret_cast<UBYTE *>(plane), 3, 1, 4, 2, 2, c.colour), 1u);
        EXPECT_EQ(plane[0][0], 0xFFFF) << "row 0 is outside";
        EXPECT_EQ(plane[1][0] >> 8, c.row1);
        EXPECT_EQ(plane[2][0] >> 8, c.row2);
        EXPECT_EQ(plane[1][0] & 0xFF, 0xFF) << "the second byte of the word is outside";
        EXPECT_EQ(plane[3][0], 0xFFFF);
    }
    SurfaceInfo s{};
    s.Format = 22;
    UWORD plane = 0;
    EXPECT_EQ(vc_->ExtractColorPlane(&s, 0, 0, reinterpret_cast<UBYTE *>(&plane), 0, 0, 1, 1, 2, 0), 0u);
    s.Format = PIXFMT_CLUT8;
    EXPECT_EQ(vc_->ExtractColorPlane(&s, 0, 0, reinterpret_cast<UBYTE *>(&plane), 0, 0, 0, 1, 2, 0), 0u);
    // Planar and YUV surfaces: nothing to compare, nothing done, 0.
    const UWORD pixels[4] = {0, 0, 0, 0};
    s.Memory = ULONG(pixels);
    s.BytesPerRow = 8;
    for (ULONG format : {ULONG(PIXFMT_PLNR4), ULONG(PIXFMT_YUV16A), ULONG(PIXFMT_YUVP9)}) {
        s.Format = format;
        plane = 0x5A5A;
        EXPECT_EQ(vc_->ExtractColorPlane(&s, 0, 0, reinterpret_cast<UBYTE *>(&plane), 0, 0, 4, 1, 2, 0), 0u) << format;
        EXPECT_EQ(plane, 0x5A5A) << format;
    }
}

// Slots 55 and 56 on a vidcore bitmap's pixels, natively and through the 68k entries: the
// colour stored in the bitmap's layout and read back as 0xAARRGGBB.
TEST_F(SurfaceTest, SurfacePixelSlotsStoreAndReadColours) {
    BitMap *bm = vc_->AllocBitMapTags(nullptr, 16, 4, 0x80000002, ULONG(PIXFMT_RGB15), TAG_DONE);
    ASSERT_NE(bm, nullptr);
    UBYTE *pixels = bm->Planes[1];
    const LONG row = bm->BytesPerRow;
    vc_->WriteSurfacePixel(pixels, row, 3, 2, 0x00FFFFFF, PIXFMT_RGB15);
    EXPECT_EQ(pixels[2 * row + 6], 0xFF);
    EXPECT_EQ(pixels[2 * row + 7], 0xFF);
    EXPECT_EQ(vc_->ReadSurfacePixel(pixels, row, 3, 2, PIXFMT_RGB15), 0xFFFFFFFFu);
    Regs68k regs{};
    // The arguments in D0 onwards, in their order.
    regs.d[0] = ULONG(uintptr_t(pixels)), regs.d[1] = ULONG(row), regs.d[2] = 5, regs.d[3] = 1;
    regs.d[4] = 0x00F80000, regs.d[5] = PIXFMT_RGB15;
    IExec->Call68kFunction(lib_, -300, &regs);
    EXPECT_EQ(pixels[row + 10], 0xFC) << "bit 15 and red 31";
    EXPECT_EQ(pixels[row + 11], 0x00);
    regs = {};
    regs.d[0] = ULONG(uintptr_t(pixels)), regs.d[1] = ULONG(row), regs.d[2] = 5, regs.d[3] = 1;
    regs.d[4] = PIXFMT_RGB15;
    EXPECT_EQ(IExec->Call68kFunction(lib_, -306, &regs), 0xFFFF0000u);
    EXPECT_EQ(vc_->ReadSurfacePixel(pixels, row, 0, 0, 22), 0u);
    vc_->FreeBitMapTags(nullptr, bm, TAG_DONE);
}

} // namespace
} // namespace vidcore_test
