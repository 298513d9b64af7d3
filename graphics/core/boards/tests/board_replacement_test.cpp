// The patch table's replacements that draw on board bitmaps: a rastport on a bitmap that
// lives on the model board is drawn into card memory by vidcore, with the accelerator idle
// first; every other bitmap reaches the platform's own function.
#include "../../tests/board_fixture.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <graphics/rastport.h>
#include <cstring>

namespace vidcore_test {
namespace {

struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

constexpr LONG kRowBytes = 64, kWidth = 16, kHeight = 8;
constexpr ULONG kCardOffset = 4096;

// A bitmap of its own whose pixels a record puts into card memory.
struct BoardBitMapFixture {
    UBYTE planes[8][kRowBytes * kHeight] = {};
    ULONG penTable[2 + 256] = {};
    BitMap bm = {};
    BoardBitMap *record = nullptr;
    UBYTE *card = nullptr;

    BoardBitMapFixture(VidcoreIFace *vc, BoardContext *board, ULONG format) {
        bm.BytesPerRow = UWORD(kRowBytes);
        bm.Rows = UWORD(kHeight);
        bm.Depth = 8;
        for (int k = 0; k < 7; k++) bm.Planes[k] = planes[k];
        bm.Planes[7] = reinterpret_cast<PLANEPTR>(penTable);
        penTable[1] = 0xFFFFFFFF; // the complement value, all ones as in every real table
        card = reinterpret_cast<UBYTE *>(board->MemoryBase + kCardOffset);
        record = vc->AllocBitMapRecord();
        record->bitMap = &bm;
        record->board = board;
        record->cardAddress = board->MemoryBase + kCardOffset;
        record->surface = {card, kRowBytes, format};
        record->widthPixels = UWORD(kWidth);
        record->heightRows = UWORD(kHeight);
        vc->AddBitMapRecord(record);
        record->flags &= ~BBMF_DIRTY;
    }
    bool PlanesUntouched() const {
        for (const auto &plane : planes)
            for (UBYTE b : plane)
                if (b) return false;
        return true;
    }
};

TEST_F(BoardTest, PutPixelWritesBoardBitMapsInCardMemory) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=WaitBlitterIdle"});
    ASSERT_NE(board, nullptr);
    Graphics gfx;
    ASSERT_TRUE(gfx);
    // Expected card bytes from the pens (foreground 5 or 3, background 6), the byte already
    // there, the draw mode and the write mask (8-bit pixels only).
    const struct {
        const char *what;
        ULONG format;
        UBYTE pen, mask;
        ULONG mode;
        ULONG rgb; // the rastport's RGB foreground, 0 for the pen
        UBYTE before[2];
        UBYTE after[2];
        ULONG bytes;
    } kCases[] = {
        {"pen", PIXFMT_CLUT8, 5, 0xFF, JAM1, 0, {0x0F}, {0x05}, 1},
        {"write mask", PIXFMT_CLUT8, 0xF0, 0x3C, JAM1, 0, {0x0F}, {(0x0F & ~0x3C) | (0xF0 & 0x3C)}, 1},
        {"complement", PIXFMT_CLUT8, 5, 0xFF, COMPLEMENT, 0, {0x0F}, {0xF0}, 1},
        {"complement under the write mask", PIXFMT_CLUT8, 5, 0x3C, COMPLEMENT, 0, {0x0F}, {0x0F ^ 0x3C}, 1},
        {"inverse video alone leaves the pixel", PIXFMT_CLUT8, 5, 0xFF, INVERSVID, 0, {0x0F}, {0x0F}, 1},
        {"inverse video in two colours: the background", PIXFMT_CLUT8, 5, 0xFF, INVERSVID | JAM2, 0, {0x0F}, {0x06}, 1},
        {"background under the write mask", PIXFMT_CLUT8, 5, 0xF0, INVERSVID | JAM2, 0, {0x0F}, {0x0F}, 1},
        {"16-bit pen table", PIXFMT_RGB16, 3, 0xFF, JAM1, 0, {0x12, 0x34}, {0xF8, 0x00}, 2},
        // Green 0xFF in 5-6-5 bits: 63 << 5.
        {"16-bit RGB foreground", PIXFMT_RGB16, 3, 0xFF, JAM1, 0x0000FF00, {0x12, 0x34}, {0x07, 0xE0}, 2},
        {"16-bit complement", PIXFMT_RGB16, 3, 0xFF, COMPLEMENT, 0, {0x12, 0x34}, {0xED, 0xCB}, 2},
        {"16-bit inverse video alone", PIXFMT_RGB16, 3, 0xFF, INVERSVID, 0, {0x12, 0x34}, {0x12, 0x34}, 2},
        {"16-bit inverse video in two colours", PIXFMT_RGB16, 3, 0xFF, INVERSVID | JAM2, 0, {0x12, 0x34}, {0x07, 0xE0}, 2},
    };
    // Each case with the render lock free (the dot written with task switching held off)
    // and held shared by the caller (the dot written under it).
    for (bool lockHeld : {false, true})
        for (const auto &c : kCases) {
            SCOPED_TRACE(testing::Message() << c.what << (lockHeld ? ", the render lock held" : ""));
            BoardBitMapFixture b(vc_, board, c.format);
            b.penTable[2 + 3] = 0xF800F800; // pen 3 as the pen table holds 16-bit values
            b.penTable[2 + 6] = 0x07E007E0;
            const WORD x = 5, y = 3;
            UBYTE *pixel = b.card + y * kRowBytes + x * LONG(c.bytes);
            memcpy(pixel, c.before, c.bytes);
            RastPort rp;
            gfx->InitRastPort(&rp);
            rp.BitMap = &b.bm;
            gfx->SetAPen(&rp, c.pen);
            gfx->SetBPen(&rp, 6);
            gfx->SetDrMd(&rp, c.mode);
            rp.Mask = c.mask;
            if (c.rgb) {
                rp.Flags |= RPF_FGRGB;
                rp.FgColor = 0xFF000000 | c.rgb;
            }
            TakeCalls(board);
            PriLockNode *hold = lockHeld ? vc_->LockRender(0) : nullptr;
            EXPECT_EQ(gfx->PutPixel(&rp, x, y), 0);
            if (hold) vc_->UnlockRender(hold);
            EXPECT_EQ(memcmp(pixel, c.after, c.bytes), 0) << std::hex << int(pixel[0]);
            EXPECT_EQ(pixel[-1], 0) << "the pixel before stays";
            EXPECT_EQ(pixel[c.bytes], 0) << "the pixel after stays";
            EXPECT_TRUE(b.PlanesUntouched()) << "the platform's function did not run";
            EXPECT_EQ(TakeCalls(board), (std::vector<ULONG>{BOARD_WAIT_BLITTER_IDLE, BOARD_SET_APERTURE_FORMAT}));
            EXPECT_EQ(LogOf(board)->calls[LogOf(board)->count - 1].args[0], c.format);
            EXPECT_TRUE(b.record->flags & BBMF_DIRTY);
            EXPECT_EQ(b.record->dirtyX0, x);
            EXPECT_EQ(b.record->dirtyY0, y);
            EXPECT_EQ(b.record->dirtyX1, x);
            EXPECT_EQ(b.record->dirtyY1, y);
            memset(b.card, 0, kRowBytes * kHeight);
            vc_->RemBitMapRecord(b.record);
        }
}

TEST_F(BoardTest, PutPixelOutsideABoardBitMapWritesNothing) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    Graphics gfx;
    BoardBitMapFixture b(vc_, board, PIXFMT_CLUT8);
    memset(b.card, 0, kRowBytes * kHeight);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = &b.bm;
    gfx->SetAPen(&rp, 7);
    const struct {
        WORD x, y;
    } kOutside[] = {{-1, 0}, {0, -1}, {kWidth, 0}, {0, kHeight}};
    for (const auto &p : kOutside) EXPECT_EQ(gfx->PutPixel(&rp, p.x, p.y), -1) << p.x << "," << p.y;
    for (LONG k = 0; k < kRowBytes * kHeight; k++) ASSERT_EQ(b.card[k], 0) << k;
    EXPECT_TRUE(b.PlanesUntouched());
    EXPECT_EQ(gfx->PutPixel(nullptr, 0, 0), -1) << "no rastport: the platform's answer";
}

// A bitmap with no record is the platform's: its pixels are
// written into the planes.
TEST_F(BoardTest, PutPixelHandsPlainBitMapsToThePlatformsFunction) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    Graphics gfx;
    BitMap *plain = gfx->AllocBitMap(kWidth, kHeight, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(plain, nullptr);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = plain;
    gfx->SetAPen(&rp, 5);
    TakeCalls(board);
    const WORD x = 3, y = 2;
    EXPECT_EQ(gfx->PutPixel(&rp, x, y), 0);
    ULONG value = 0;
    for (int k = 0; k < 3; k++)
        value |= ULONG((plain->Planes[k][y * plain->BytesPerRow + x / 8] >> (7 - x % 8)) & 1) << k;
    EXPECT_EQ(value, 5u) << "planes 0 and 2 set at (3, 2)";
    EXPECT_TRUE(TakeCalls(board).empty()) << "the board's driver had nothing to do";
    gfx->FreeBitMap(plain);
}

} // namespace
} // namespace vidcore_test
