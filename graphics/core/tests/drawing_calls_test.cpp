// The smaller drawing replacements through graphics.library: BltBitMap's results and its
// destination-only board calls, the write mask on direct-colour bitmaps, BlitClear on
// ordinary memory, and pixels read back.
#include "board_fixture.h"
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <graphics/clip.h>
#include <cstring>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <algorithm>
#include <vector>

namespace vidcore_test {
namespace {

constexpr ULONG kFormatTag = 0x80000002, kDepthTag = 0x80000001, kNeverOnBoardTag = 0x80000011,
                kDisplayableTag = 0x80000004, kForceCardTag = 0x80000005;

class DrawingCalls : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
    }
    void TearDown() override {
        gfx_.close();
        BoardTest::TearDown();
    }
    BitMap *Alloc(BoardContext *board, ULONG w, ULONG h, ULONG format, bool mainMemory = false) {
        const TagItem tags[] = {{kFormatTag, format},
                                {kDepthTag, 8},
                                {0x80000003, 1}, // cleared
                                {mainMemory ? kNeverOnBoardTag : kDisplayableTag, 1},
                                {mainMemory ? TAG_IGNORE : kForceCardTag, 1},
                                {TAG_DONE, 0}};
        return vc_->AllocBitMapTagList(board, w, h, tags);
    }
    tavro::LibraryInterface<GfxIFace> gfx_;
};

// What BltBitMap answers, and which board call a minterm that needs only the destination
// makes, with which pen value and mask.
TEST_F(DrawingCalls, BltBitMapResultsAndDestinationOnlyBoardCalls) {
    BoardContext *board = InitModelBoard(
        {"MODELFLAGS=0x8000", "MODELFORMATS=0x0443", "MODELSLOTS=FillRect|BlitRectMinterm|WaitBlitterIdle"});
    ASSERT_NE(board, nullptr);
    // ARGB32 on the card, CLUT8 in main memory (read back there).
    BitMap *argb = Alloc(board, 64, 16, PIXFMT_ARGB32), *clut = Alloc(board, 64, 16, PIXFMT_CLUT8, true);
    ASSERT_NE(vc_->FindBitMapRecord(argb), nullptr);
    ASSERT_EQ(vc_->FindBitMapRecord(clut), nullptr);
    auto *clutPixels = static_cast<UBYTE *>(static_cast<void *>(clut->Planes[1]));
    auto *pens = reinterpret_cast<ULONG *>(argb->Planes[7]);
    pens[2 + 0] = 0xFF123456;
    pens[2 + 0x0F] = 0xFF0F0F0F;
    BitMap *planar4 = gfx_->AllocBitMap(64, 16, 4, BMF_CLEAR, nullptr);
    ASSERT_NE(planar4, nullptr);
    const struct {
        const char *what;
        BitMap *src, *dst;
        WORD sx, w;
        UBYTE minterm, mask;
        LONG result;
        ULONG slot, pen, boardMask; // the logged board call (0: none) with its pen and mask
        LONG clutPixel;              // CLUT8 pixel (16, 4) afterwards, -1: not looked at
    } cases[] = {
        {"set on CLUT8: the mask as pen", clut, clut, 0, 8, 0xF0, 0x3C, 8, 0, 0, 0, 0x3C},
        {"a source wholly left of the bitmap", clut, clut, -80, 40, 0x00, 0xFF, 0, 0, 0, 0, 0x3C},
        {"a zero mask", clut, clut, 0, 8, 0x00, 0x00, 0, 0, 0, 0, 0x3C},
        {"clear with a partial mask keeps the other planes", clut, clut, 0, 8, 0x00, 0x0F, 8, 0, 0, 0, 0x30},
        {"clear on ARGB32: pen 0's value, every plane", argb, argb, 0, 8, 0x00, 0x0F, 8, BOARD_FILL_RECT,
         0xFF123456, 0xFF, -1},
        {"set on ARGB32: the value of the mask's pen", argb, argb, 0, 8, 0xF0, 0x0F, 8, BOARD_FILL_RECT, 0xFF0F0F0F,
         0xFF, -1},
        {"a copy within one board bitmap", argb, argb, 0, 8, 0xC0, 0xFF, 8, BOARD_BLIT_RECT_MINTERM, 0, 0, -1},
        {"planes are the smaller depth, and only its planes change", planar4, clut, 0, 8, 0xC0, 0xFF, 4, 0, 0, 0, 0x30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LogOf(board)->count = 0, seen_ = 0; // the log keeps its first 64 calls
        EXPECT_EQ(gfx_->BltBitMap(c.src, c.sx, 0, c.dst, 16, 4, c.w, 4, c.minterm, c.mask, nullptr), c.result);
        const std::vector<ULONG> calls = TakeCalls(board);
        if (c.clutPixel >= 0) {
            EXPECT_EQ(clutPixels[4 * clut->BytesPerRow + 16], c.clutPixel);
        }
        if (!c.slot) continue;
        ASSERT_NE(std::find(calls.begin(), calls.end(), c.slot), calls.end());
        if (c.slot == BOARD_FILL_RECT) {
            const ModelCallLog *log = LogOf(board);
            const ModelCall *fill = nullptr;
            for (ULONG k = 0; k < log->count && k < MODEL_LOG_CALLS; k++)
                if (log->calls[k].slot == BOARD_FILL_RECT) fill = &log->calls[k];
            ASSERT_NE(fill, nullptr);
            EXPECT_EQ(fill->args[5], c.pen);
            EXPECT_EQ(fill->args[6], c.boardMask);
        }
    }
    gfx_->FreeBitMap(planar4);
    vc_->FreeBitMapTagList(nullptr, argb, nullptr);
    vc_->FreeBitMapTagList(nullptr, clut, nullptr);
}

// Copies between every kind of bitmap: planar, CLUT8 and direct colour, on the card and in
// main memory, on one board in two formats. Pens become their pen-table values and back;
// direct colours convert between formats. The expected pixels come from the pens drawn.
TEST_F(DrawingCalls, BltBitMapBetweenBitmapKinds) {
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000", "MODELFORMATS=0x0443", "MODELSLOTS=CoexistFormatMask"});
    ASSERT_NE(board, nullptr);
    constexpr ULONG kColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    auto rgb16 = [](ULONG c) { return ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F); };
    // The value of pen p in a format (8 colours, then values that match none of them).
    auto penValue = [&](ULONG format, ULONG p) -> ULONG {
        if (format == PIXFMT_RGB16) return (p < 8 ? rgb16(kColours[p]) : 0x1000 + p) * 0x10001;
        return p < 8 ? 0xFF000000 | kColours[p] : 0x7F000000 | p;
    };
    struct Side {
        BitMap *bm;
        ULONG format; // 0: planar
        bool card;
    };
    auto make = [&](ULONG format, bool card) -> Side {
        if (!format) return {gfx_->AllocBitMap(48, 16, 3, BMF_CLEAR, nullptr), 0, false};
        BitMap *bm = Alloc(board, 48, 16, format, !card);
        if (bm && format != PIXFMT_CLUT8) {
            auto *table = reinterpret_cast<ULONG *>(bm->Planes[7]);
            for (ULONG p = 0; p < 256; p++) table[2 + p] = penValue(format, p);
        }
        return {bm, format, card};
    };
    auto memoryOf = [&](const Side &side, LONG &pitch) -> UBYTE * {
        const BoardBitMap *rec = vc_->FindBitMapRecord(side.bm);
        EXPECT_EQ(rec != nullptr, side.card);
        pitch = rec ? rec->surface.bytesPerRow : side.bm->BytesPerRow;
        return static_cast<UBYTE *>(rec ? rec->surface.address : static_cast<void *>(side.bm->Planes[1]));
    };
    auto pen = [](LONG x, LONG y) { return ULONG(x + 2 * y) % 8; };
    auto write = [&](const Side &side) {
        RastPort rp;
        gfx_->InitRastPort(&rp);
        rp.BitMap = side.bm;
        LONG pitch = 0;
        UBYTE *mem = side.format ? memoryOf(side, pitch) : nullptr;
        for (LONG y = 0; y < 16; y++)
            for (LONG x = 0; x < 48; x++) {
                const ULONG p = pen(x, y);
                if (!side.format) {
                    gfx_->SetAPen(&rp, p);
                    gfx_->PutPixel(&rp, WORD(x), WORD(y));
                } else if (side.format == PIXFMT_CLUT8) {
                    mem[y * pitch + x] = UBYTE(p);
                } else if (side.format == PIXFMT_RGB16) {
                    const ULONG v = penValue(side.format, p);
                    mem[y * pitch + 2 * x] = UBYTE(v >> 8), mem[y * pitch + 2 * x + 1] = UBYTE(v);
                } else {
                    const ULONG v = penValue(side.format, p);
                    for (int b = 0; b < 4; b++) mem[y * pitch + 4 * x + b] = UBYTE(v >> (24 - 8 * b));
                }
            }
    };
    // The pen a destination pixel stands for (its pen, its planes' bits, or the pen whose
    // value it holds); 99 for none.
    auto readPen = [&](const Side &side, LONG x, LONG y) -> ULONG {
        if (!side.format) {
            ULONG p = 0;
            for (ULONG k = 0; k < 3; k++)
                p |= ((side.bm->Planes[k][y * side.bm->BytesPerRow + x / 8] >> (7 - x % 8)) & 1) << k;
            return p;
        }
        LONG pitch = 0;
        const UBYTE *mem = memoryOf(side, pitch);
        if (side.format == PIXFMT_CLUT8) return mem[y * pitch + x];
        ULONG v;
        if (side.format == PIXFMT_RGB16) v = (ULONG(mem[y * pitch + 2 * x]) << 8 | mem[y * pitch + 2 * x + 1]) * 0x10001;
        else v = ULONG(mem[y * pitch + 4 * x]) << 24 | ULONG(mem[y * pitch + 4 * x + 1]) << 16 |
                 ULONG(mem[y * pitch + 4 * x + 2]) << 8 | mem[y * pitch + 4 * x + 3];
        for (ULONG p = 0; p < 8; p++)
            if (v == penValue(side.format, p)) return p;
        return 99;
    };
    const struct {
        const char *what;
        ULONG from;
        bool fromCard;
        ULONG to;
        bool toCard;
    } cases[] = {
        {"planar to RGB16 on the card", 0, false, PIXFMT_RGB16, true},
        {"planar to CLUT8 in main memory", 0, false, PIXFMT_CLUT8, false},
        {"CLUT8 to RGB16 on the card", PIXFMT_CLUT8, false, PIXFMT_RGB16, true},
        {"RGB16 on the card to CLUT8", PIXFMT_RGB16, true, PIXFMT_CLUT8, false},
        {"RGB16 to ARGB32 on the same board", PIXFMT_RGB16, true, PIXFMT_ARGB32, true},
        {"ARGB32 in main memory to RGB16 on the card", PIXFMT_ARGB32, false, PIXFMT_RGB16, true},
        {"RGB16 on the card to planar", PIXFMT_RGB16, true, 0, false},
        {"CLUT8 to planar", PIXFMT_CLUT8, false, 0, false},
        {"ARGB32 on the card to ARGB32 in main memory", PIXFMT_ARGB32, true, PIXFMT_ARGB32, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Side src = make(c.from, c.fromCard), dst = make(c.to, c.toCard);
        ASSERT_TRUE(src.bm && dst.bm);
        write(src);
        gfx_->BltBitMap(src.bm, 2, 1, dst.bm, 5, 3, 24, 6, 0xC0, 0xFF, nullptr);
        ULONG wrong = 0;
        for (LONG y = 0; y < 6; y++)
            for (LONG x = 0; x < 24; x++) wrong += readPen(dst, 5 + x, 3 + y) != pen(2 + x, 1 + y);
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(readPen(dst, 4, 3), 0u) << "left of the rectangle: as cleared";
        for (const Side &side : {src, dst}) {
            if (side.format) vc_->FreeBitMapTagList(nullptr, side.bm, nullptr);
            else gfx_->FreeBitMap(side.bm);
        }
    }
}

// Planar bitmaps outside chip memory are copied by the processor, plane by plane; a
// constant plane of the destination (NULL: all clear) has no memory and stays as it is.
TEST_F(DrawingCalls, PlanarCopiesOnTheProcessorLeaveConstantPlanesAlone) {
    auto *memory = static_cast<UBYTE *>(IExec->AllocVec(3 * 8 * 2, MEMF_SHARED | MEMF_CLEAR));
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(IExec->TypeOfMem(memory) & MEMF_CHIP, 0u);
    BitMap src{}, dst{};
    src.BytesPerRow = dst.BytesPerRow = 2;
    src.Rows = dst.Rows = 8;
    src.Depth = dst.Depth = 2;
    src.Planes[0] = memory, src.Planes[1] = memory + 16, dst.Planes[0] = memory + 32, dst.Planes[1] = nullptr;
    memset(memory, 0xFF, 32);
    const struct {
        UBYTE minterm;
        UBYTE plane0;
    } cases[] = {{0xC0, 0xFF}, {0x00, 0x00}, {0xF0, 0xFF}, {0x30, 0x00}};
    for (const auto &c : cases) {
        memset(memory + 32, 0x5A, 16);
        EXPECT_EQ(gfx_->BltBitMap(&src, 0, 0, &dst, 0, 0, 16, 8, c.minterm, 0xFF, nullptr), 2);
        for (int i = 0; i < 16; i++) EXPECT_EQ(memory[32 + i], c.plane0) << "minterm " << int(c.minterm);
        EXPECT_EQ(dst.Planes[1], nullptr);
    }
    IExec->FreeVec(memory);
}

TEST_F(DrawingCalls, TheWriteMaskStaysWholeOnDirectColourBitmaps) {
    BitMap *rgb = Alloc(nullptr, 16, 4, PIXFMT_RGB16, true), *clut = Alloc(nullptr, 16, 4, PIXFMT_CLUT8, true);
    BitMap *planar = gfx_->AllocBitMap(16, 4, 4, 0, nullptr);
    ASSERT_TRUE(rgb && clut && planar);
    const struct {
        BitMap *bm;
        ULONG result;
        UBYTE mask;
    } cases[] = {{rgb, 0, 0xFF}, {clut, 1, 0x0F}, {planar, 1, 0x0F}};
    for (const auto &c : cases) {
        RastPort rp;
        gfx_->InitRastPort(&rp);
        rp.BitMap = c.bm;
        const ULONG result = gfx_->SetPlaneMask(&rp, 0x0F);
        EXPECT_EQ(rp.Mask, c.mask) << "pad " << std::hex << c.bm->pad;
        if (!c.result) {
            EXPECT_EQ(result, 0u);
        }
    }
    gfx_->FreeBitMap(planar);
    vc_->FreeBitMapTagList(nullptr, rgb, nullptr);
    vc_->FreeBitMapTagList(nullptr, clut, nullptr);
}

// Ordinary memory is cleared and filled by the processor: the fill value's high byte at
// even offsets, its low byte at odd ones; flag 0x2 gives rows << 16 | bytes per row.
TEST_F(DrawingCalls, BlitClearOfOrdinaryMemory) {
    const struct {
        ULONG count, flags;
        ULONG written;
        UBYTE even, odd;
    } cases[] = {{16, 0x4 | 0xABCD0000, 16, 0xAB, 0xCD},
                 {(10 << 16) | 40, 0x2, 400, 0, 0},
                 {(3 << 16) | 6, 0x2 | 0x4 | 0x12340000, 18, 0x12, 0x34},
                 {7, 0x4 | 0x00FF0000, 7, 0x00, 0xFF}};
    for (const auto &c : cases) {
        auto *block = static_cast<UBYTE *>(IExec->AllocVec(512, MEMF_SHARED));
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(IExec->TypeOfMem(block) & MEMF_CHIP, 0u);
        memset(block, 0x77, 512);
        gfx_->BlitClear(block, c.count, c.flags);
        for (ULONG i = 0; i < 512; i++) {
            const UBYTE want = i < c.written ? (i & 1 ? c.odd : c.even) : 0x77;
            ASSERT_EQ(block[i], want) << "byte " << i << " of count " << std::hex << c.count;
        }
        IExec->FreeVec(block);
    }
}

// A pixel written and read where it lives, card memory and main memory alike, in 8, 16,
// 24 and 32 bits. PutPixel stores the pen's table entry as the format stores it (16-bit
// values high byte first, 3-byte entries bits 0-7 first); GetPixel answers a pen: the byte
// of an 8-bit pixel, else the first pen in the order 255, 254, 253, 252, 0, 1, ... whose
// entry holds the pixel's value, -1 when none does; -1 off the bitmap and for a vidcore
// bitmap without pixels.
TEST_F(DrawingCalls, PixelsWrittenAndReadAsPensInCardAndMainMemory) {
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000", "MODELFORMATS=0x044F"});
    ASSERT_NE(board, nullptr);
    for (bool mainMemory : {false, true})
        for (ULONG format : {ULONG(PIXFMT_CLUT8), ULONG(PIXFMT_RGB16), ULONG(PIXFMT_BGR24), ULONG(PIXFMT_ARGB32)}) {
            SCOPED_TRACE(testing::Message() << "format " << format << (mainMemory ? " in main memory" : " on the card"));
            BitMap *bm = Alloc(board, 32, 8, format, mainMemory);
            ASSERT_NE(bm, nullptr);
            ASSERT_EQ(vc_->FindBitMapRecord(bm) == nullptr, mainMemory);
            const BoardBitMap *rec = vc_->FindBitMapRecord(bm);
            auto *pixels = static_cast<UBYTE *>(rec ? rec->surface.address : static_cast<void *>(bm->Planes[1]));
            const LONG pitch = rec ? rec->surface.bytesPerRow : bm->BytesPerRow;
            const ULONG n = PixelFormatBytes[format];
            // Every pen a value of its own; 3 and 253 share one, as do 254 and 10.
            auto *table = reinterpret_cast<ULONG *>(bm->Planes[7]);
            auto value = [&](ULONG pen) {
                const ULONG v = 0x00102030 + pen * 0x010305;
                return n == 2 ? (v & 0xFFFF) * 0x10001 : n == 3 ? v & 0xFFFFFF : 0xFF000000 | v;
            };
            if (format != PIXFMT_CLUT8) {
                for (ULONG pen = 0; pen < 256; pen++) table[2 + pen] = value(pen);
                table[2 + 253] = value(3);
                table[2 + 10] = value(254);
            }
            // The stored bytes of a table entry.
            auto stored = [&](ULONG v) {
                std::vector<UBYTE> b(n);
                if (n == 1) b[0] = UBYTE(v);
                else if (n == 2) b = {UBYTE(v >> 8), UBYTE(v)};
                else if (n == 3) b = {UBYTE(v), UBYTE(v >> 8), UBYTE(v >> 16)};
                else b = {UBYTE(v >> 24), UBYTE(v >> 16), UBYTE(v >> 8), UBYTE(v)};
                return b;
            };
            auto at = [&](LONG x, LONG y) { return std::vector<UBYTE>(pixels + y * pitch + x * n, pixels + y * pitch + x * n + n); };
            RastPort rp;
            gfx_->InitRastPort(&rp);
            rp.BitMap = bm;
            const struct {
                ULONG pen, reads;
            } kPens[] = {{5, 5}, {200, 200}, {3, 253}, {253, 253}, {254, 254}, {10, 254}, {0, 0}, {252, 252}};
            for (const auto &p : kPens) {
                SCOPED_TRACE(testing::Message() << "pen " << p.pen);
                gfx_->SetAPen(&rp, p.pen);
                EXPECT_EQ(gfx_->PutPixel(&rp, 7, 3), 0);
                EXPECT_EQ(gfx_->GetPixel(&rp, 7, 3), LONG(format == PIXFMT_CLUT8 ? p.pen : p.reads));
                EXPECT_EQ(at(7, 3), stored(format == PIXFMT_CLUT8 ? p.pen : table[2 + p.pen]));
            }
            // A value no pen holds: the byte itself on 8 bits, no pen on the others.
            memset(pixels + 2 * pitch + 4 * n, 0xEE, n);
            EXPECT_EQ(gfx_->GetPixel(&rp, 4, 2), format == PIXFMT_CLUT8 ? 0xEE : -1);
            EXPECT_EQ(gfx_->GetPixel(&rp, -1, 3), -1);
            EXPECT_EQ(gfx_->GetPixel(&rp, 2000, 3), -1);
            EXPECT_EQ(gfx_->GetPixel(&rp, 0, 8), -1);
            EXPECT_EQ(gfx_->PutPixel(&rp, 2000, 0), -1);
            EXPECT_EQ(gfx_->PutPixel(&rp, 0, -1), -1);
            vc_->FreeBitMapTagList(nullptr, bm, nullptr);
        }
    const TagItem noMemory[] = {{kFormatTag, PIXFMT_RGB16}, {0x80000006, 1}, {kNeverOnBoardTag, 1}, {TAG_DONE, 0}};
    BitMap *empty = vc_->AllocBitMapTagList(nullptr, 16, 4, noMemory);
    ASSERT_NE(empty, nullptr);
    RastPort rp;
    gfx_->InitRastPort(&rp);
    rp.BitMap = empty;
    EXPECT_EQ(gfx_->GetPixel(&rp, 1, 1), -1) << "no pixels to read";
    EXPECT_EQ(gfx_->PutPixel(&rp, 1, 1), -1) << "no pixels to write";
    vc_->FreeBitMapTagList(nullptr, empty, nullptr);
}

// Pixels put through a layer on a main-memory vidcore bitmap reach the piece that holds
// them: a visible part, and the backing store of a part a layer in front covers.
TEST_F(DrawingCalls, PixelsPutThroughALayerOnAVidcoreBitMapReachTheirPiece) {
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(layers);
    BitMap *bm = Alloc(nullptr, 64, 32, PIXFMT_ARGB32, true);
    ASSERT_NE(bm, nullptr);
    auto *table = reinterpret_cast<ULONG *>(bm->Planes[7]);
    table[2 + 5] = 0xFF060C12;
    Layer_Info *info = layers->NewLayerInfo();
    ASSERT_NE(info, nullptr);
    Layer *back = layers->CreateUpfrontLayer(info, bm, 4, 2, 43, 21, LAYERSMART, nullptr);
    Layer *front = layers->CreateUpfrontLayer(info, bm, 30, 10, 60, 30, LAYERSIMPLE, nullptr);
    ASSERT_TRUE(back && front);
    gfx_->SetAPen(back->rp, 5);
    gfx_->SetDrMd(back->rp, JAM1);
    EXPECT_EQ(gfx_->PutPixel(back->rp, 3, 4), 0);   // visible: (7, 6) of the bitmap
    EXPECT_EQ(gfx_->PutPixel(back->rp, 30, 15), 0); // under the front layer: its backing store
    EXPECT_EQ(gfx_->PutPixel(back->rp, 40, 1), -1); // outside the layer
    const UBYTE *px = bm->Planes[1] + 6 * bm->BytesPerRow + 7 * 4;
    EXPECT_EQ(std::vector<UBYTE>(px, px + 4), (std::vector<UBYTE>{0xFF, 0x06, 0x0C, 0x12}));
    EXPECT_EQ(gfx_->GetPixel(back->rp, 3, 4), 5);
    EXPECT_EQ(gfx_->GetPixel(back->rp, 30, 15), 5) << "read back from the backing store";
    layers->DeleteLayer(0, front);
    // The front layer gone, the backing store's pixel is on the bitmap.
    const UBYTE *moved = bm->Planes[1] + 17 * bm->BytesPerRow + 34 * 4;
    EXPECT_EQ(std::vector<UBYTE>(moved, moved + 4), (std::vector<UBYTE>{0xFF, 0x06, 0x0C, 0x12}));
    layers->DeleteLayer(0, back);
    layers->DisposeLayerInfo(info);
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

// Ellipses whose box passes the 16-bit ends: the box wrapped in 16 bits would seem to lie
// inside the bitmap. Each lies wholly outside, so nothing changes: not the bitmap, nor
// the memory around its pixels (they sit in the middle of a 4 MiB block; the rows such
// an ellipse has reach 1.2 MiB before and after them), nor anything of card memory.
TEST_F(DrawingCalls, EllipsesWhoseBoxPassesTheSixteenBitEndsLeaveEverythingAlone) {
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000"});
    ASSERT_NE(board, nullptr);
    constexpr ULONG kGuard = 2 << 20, kW = 37, kH = 11;
    std::vector<UBYTE> block(2 * kGuard + kW * kH, 0x5A);
    const TagItem tags[] = {{kFormatTag, PIXFMT_CLUT8}, {0x80000013, ULONG(uintptr_t(block.data() + kGuard))},
                            {kNeverOnBoardTag, 1}, {TAG_DONE, 0}};
    BitMap *inMain = vc_->AllocBitMapTagList(nullptr, kW, kH, tags);
    ASSERT_NE(inMain, nullptr);
    ASSERT_EQ(inMain->Planes[1], block.data() + kGuard);
    BitMap *onCard = Alloc(board, 640, 480, PIXFMT_CLUT8);
    ASSERT_NE(onCard, nullptr);
    ASSERT_NE(vc_->FindBitMapRecord(onCard), nullptr);
    const std::vector<UBYTE> blockBefore = block;
    const UBYTE *card = CardMemory(board);
    const std::vector<UBYTE> cardBefore(card, card + board->MemorySize);
    const struct {
        BitMap *bm;
        WORD cx, cy, a, b;
    } kCases[] = {
        {inMain, 32767, -32768, 5, 5}, {inMain, 100, 32767, 5, 5}, {inMain, -32768, 5, 4, 3},
        {inMain, 32767, 5, 2, 3},      {onCard, 100, 32767, 5, 5}, {onCard, 32767, -32768, 5, 5},
        {onCard, 32760, 240, 100, 3},
    };
    for (UBYTE mode : {UBYTE(JAM1), UBYTE(COMPLEMENT)})
        for (const auto &c : kCases) {
            SCOPED_TRACE(testing::Message() << "(" << c.cx << ", " << c.cy << ") radii " << c.a << ", " << c.b
                                            << (c.bm == onCard ? " on the card" : " in main memory") << " mode "
                                            << int(mode));
            RastPort rp;
            gfx_->InitRastPort(&rp);
            rp.BitMap = c.bm;
            gfx_->SetAPen(&rp, 7);
            gfx_->SetDrMd(&rp, mode);
            gfx_->StrokeEllipse(&rp, c.cx, c.cy, c.a, c.b);
            EXPECT_TRUE(block == blockBefore);
            gfx_->GetPixel(&rp, 0, 0); // waits for the board
            EXPECT_TRUE(std::equal(cardBefore.begin(), cardBefore.end(), card));
        }
    vc_->FreeBitMapTagList(nullptr, onCard, nullptr);
    vc_->FreeBitMapTagList(nullptr, inMain, nullptr);
}

} // namespace
} // namespace vidcore_test
