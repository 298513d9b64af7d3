// Bitmaps: the kinds AllocBitMap makes, their attributes and memory, constant planes,
// single planes and memory clears.
#include "graphics_harness.h"
#include <cstring>

namespace {

// Asks the library for bitmaps and planes, then checks the structure fields, the values
// GetBitMapAttr reports and the raw bytes in plane memory. Pixels are written through a rastport
// and looked up in memory, so layout and drawing are tested against each other. Bitmaps a test
// allocates directly are freed by that test, while caller-made ones wrap local arrays that must
// not be freed. The allocation failure test arms a countdown shared with the library and has to
// disarm it at the end.
class Bitmaps : public Graphics {};

TEST_F(Bitmaps, PlanarRowsAreWordAlignedAndPlanesSeparate) {
    BitMap *bm = IGraphics->AllocBitMap(33, 7, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->BytesPerRow, 6); // ((33 + 15) >> 4) * 2
    EXPECT_EQ(bm->Rows, 7);
    EXPECT_EQ(bm->Depth, 3);
    for (int p = 0; p < 3; p++) {
        ASSERT_NE(bm->Planes[p], nullptr);
        for (int i = 0; i < 6 * 7; i++) ASSERT_EQ(bm->Planes[p][i], 0) << "plane " << p;
        // Planes are separate blocks of one plane each, in the chip arena.
        EXPECT_NE(IExec->TypeOfMem(bm->Planes[p]) & MEMF_CHIP, 0u);
    }
    // Each plane takes 6 * 7 = 42 bytes, so a smaller distance would mean that two planes overlap.
    EXPECT_GE(bm->Planes[1] - bm->Planes[0], 6 * 7);
    // The width is that of the stored rows, 6 bytes * 8 = 48 pixels, and not the 33 asked for.
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_WIDTH), 48u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT), 7u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_DEPTH), 3u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_FLAGS), ULONG(BMF_STANDARD));
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_PIXFMT), ULONG(PIXF_CLUT));
    IGraphics->FreeBitMap(bm);
}

TEST_F(Bitmaps, InterleavedPlanesShareRows) {
    BitMap *bm = IGraphics->AllocBitMap(20, 5, 4, BMF_INTERLEAVED | BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    // Twenty pixels round up to two words, 4 bytes per plane row. The four planes' rows follow one
    // another, so stepping down one line in any plane takes 16 bytes.
    EXPECT_EQ(bm->BytesPerRow, 4 * 4);
    for (int p = 1; p < 4; p++) EXPECT_EQ(bm->Planes[p], bm->Planes[0] + 4 * p);
    // The width comes from one plane's 4 bytes, not from the 16 bytes of the shared row.
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_WIDTH), 32u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_FLAGS), ULONG(BMF_INTERLEAVED));

    // Drawing lands in the right bytes of the shared rows.
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = bm;
    IGraphics->SetAPen(&rp, 0xA); // planes 1 and 3
    IGraphics->PutPixel(&rp, 9, 2);
    // Row 2 starts at byte 2 * 16. Pixel 9 is in byte 9 >> 3 = 1 at bit 7 - (9 & 7) = 6, which is
    // 0x40.
    EXPECT_EQ(bm->Planes[1][2 * 16 + 1], 0x40);
    EXPECT_EQ(bm->Planes[3][2 * 16 + 1], 0x40);
    EXPECT_EQ(bm->Planes[0][2 * 16 + 1], 0);
    EXPECT_EQ(IGraphics->GetPixel(&rp, 9, 2), 0xA);
    IGraphics->FreeBitMap(bm);
}

TEST_F(Bitmaps, DirectColourKinds) {
    struct Case {
        // A depth of 0 is accepted here because the flags name the format. The 32-bit formats
        // report depth 24, as the alpha byte does not count.
        ULONG depth, flags, format, bytes, reportedDepth;
    } cases[] = {
        {32, 0, PIXF_A8R8G8B8, 4, 24},
        {24, 0, PIXF_R8G8B8, 3, 24},
        {16, 0, PIXF_R5G6B5, 2, 16},
        {15, 0, PIXF_R5G5B5, 2, 15},
        {0, BMF_FORMAT(PIXF_B8G8R8A8), PIXF_B8G8R8A8, 4, 24},
        {0, BMF_FORMAT(PIXF_R5G6B5PC), PIXF_R5G6B5PC, 2, 16},
    };
    for (const Case &c : cases) {
        BitMap *bm = IGraphics->AllocBitMap(10, 3, c.depth, c.flags | BMF_CLEAR, nullptr);
        ASSERT_NE(bm, nullptr) << c.format;
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_PIXFMT), c.format);
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_BYTESPERPIXEL), c.bytes);
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_DEPTH), c.reportedDepth);
        EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_WIDTH), 16u); // rows of whole 16-pixel groups
        EXPECT_EQ(bm->BytesPerRow, 16 * c.bytes);
        // A friend with more than one plane gives its format.
        BitMap *twin = IGraphics->AllocBitMap(4, 4, 8, BMF_MINPLANES, bm);
        ASSERT_NE(twin, nullptr);
        // The depth of 8 in the request gives way to the friend's format.
        EXPECT_EQ(IGraphics->GetBitMapAttr(twin, BMA_PIXFMT), c.format);
        IGraphics->FreeBitMap(twin);
        IGraphics->FreeBitMap(bm);
    }
}

TEST_F(Bitmaps, DirectColourPixelsRoundTripThroughEveryFormat) {
    const ULONG formats[] = {PIXF_R5G5B5,   PIXF_R5G5B5PC, PIXF_B5G5R5PC, PIXF_R5G6B5,   PIXF_R5G6B5PC,
                             PIXF_B5G6R5PC, PIXF_R8G8B8,   PIXF_B8G8R8,   PIXF_A8R8G8B8, PIXF_B8G8R8A8, PIXF_R8G8B8A8,
                             PIXF_A8B8G8R8};
    for (ULONG f : formats) {
        RastPort *rp = NewRastPort(4, 1, 0, BMF_FORMAT(f));
        // Green is 0x04, below the top five bits, so formats with five bits per gun drop it and
        // the six-bit ones keep it. The mask 0xF8F8F8 removes that difference, and red 0xF8 and
        // blue 0x08 must survive everywhere.
        TagItem tags[] = {{RPTAG_APenColor, 0x00F80408}, {TAG_DONE, 0}};
        IGraphics->SetRastPortAttrs(rp, tags);
        IGraphics->PutPixel(rp, 1, 0);
        // Every format keeps the top five bits of each gun.
        EXPECT_EQ(ULONG(IGraphics->GetPixel(rp, 1, 0)) & 0xF8F8F8, 0xF80000u | 0x0000u | 0x08u) << f;
        // The neighbour must stay clear. With three-byte pixels the write has to begin at byte 3
        // exactly.
        EXPECT_EQ(IGraphics->GetPixel(rp, 0, 0), 0) << f;
    }
    // Byte order in memory: ARGB as written, BGRA reversed, 16-bit high byte first or last.
    RastPort *argb = NewRastPort(1, 1, 0, BMF_FORMAT(PIXF_A8R8G8B8));
    RastPort *bgra = NewRastPort(1, 1, 0, BMF_FORMAT(PIXF_B8G8R8A8));
    RastPort *pc = NewRastPort(1, 1, 0, BMF_FORMAT(PIXF_R5G6B5PC));
    RastPort *abgr = NewRastPort(1, 1, 0, BMF_FORMAT(PIXF_A8B8G8R8));
    for (RastPort *rp : {argb, bgra, pc, abgr}) {
        TagItem tags[] = {{RPTAG_APenColor, 0x00FF0000}, {TAG_DONE, 0}};
        IGraphics->SetRastPortAttrs(rp, tags);
        IGraphics->PutPixel(rp, 0, 0);
    }
    // The tag's top byte is 0, yet alpha is stored as 0xFF. Comparing bytes instead of whole words
    // makes the check independent of the host's byte order.
    EXPECT_EQ(0, memcmp(argb->BitMap->Planes[0], "\xFF\xFF\x00\x00", 4));
    EXPECT_EQ(0, memcmp(bgra->BitMap->Planes[0], "\x00\x00\xFF\xFF", 4));
    // Pure red in 5-6-5 is 0xF800, and the PC variant stores its low byte first.
    EXPECT_EQ(0, memcmp(pc->BitMap->Planes[0], "\x00\xF8", 2));
    EXPECT_EQ(0, memcmp(abgr->BitMap->Planes[0], "\xFF\x00\x00\xFF", 4));
}

TEST_F(Bitmaps, BadRequestsGetNothing) {
    EXPECT_EQ(IGraphics->AllocBitMap(0, 10, 1, 0, nullptr), nullptr);
    EXPECT_EQ(IGraphics->AllocBitMap(10, 0, 1, 0, nullptr), nullptr);
    EXPECT_EQ(IGraphics->AllocBitMap(10, 10, 0, 0, nullptr), nullptr);
    // The height is beyond 32767, the largest signed 16-bit coordinate.
    EXPECT_EQ(IGraphics->AllocBitMap(10, 40000, 1, 0, nullptr), nullptr);
    EXPECT_EQ(IGraphics->AllocBitMap(10, 10, 1, 0x0200, nullptr), nullptr);   // unknown flag
    EXPECT_EQ(IGraphics->AllocBitMap(10, 10, 0, BMF_FORMAT(2), nullptr), nullptr); // no such format
    EXPECT_EQ(IGraphics->GetBitMapAttr(nullptr, BMA_WIDTH), 0u);
    // Freeing NULL or a bitmap the library did not make leaves everything alone.
    IGraphics->FreeBitMap(nullptr);
    BitMap own{};
    UBYTE plane[4] = {1, 2, 3, 4};
    // Two bytes per row and two rows match the four bytes of the local plane. Releasing that stack
    // memory would be an error, so FreeBitMap has to recognise that the bitmap is not its own.
    IGraphics->SetUpBitMap(&own, 1, 16, 2);
    own.Planes[0] = plane;
    IGraphics->FreeBitMap(&own);
    EXPECT_EQ(plane[3], 4);
}

// A failed allocation gives NULL and leaves nothing behind; planes that find no chip
// memory go to ordinary memory unless chip memory was required.
TEST_F(Bitmaps, FailedAllocationsLeaveNothing) {
    // The argument is the number of allocations that still succeed before one fails.
    tavro::FailAllocationAfter(0); // the header
    EXPECT_EQ(IGraphics->AllocBitMap(64, 64, 4, 0, nullptr), nullptr);
    tavro::FailAllocationAfter(1); // the pixels
    EXPECT_EQ(IGraphics->AllocBitMap(64, 64, 32, 0, nullptr), nullptr);
    tavro::FailAllocationAfter(1);
    EXPECT_EQ(IGraphics->AllocBitMap(64, 64, 4, BMF_CHIPONLY, nullptr), nullptr);
    // The header succeeds and the chip memory request fails. The bitmap still appears, which shows
    // that the failure strikes once and the second try in ordinary memory goes through.
    tavro::FailAllocationAfter(1);
    BitMap *bm = IGraphics->AllocBitMap(64, 64, 4, 0, nullptr);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(IExec->TypeOfMem(bm->Planes[0]) & MEMF_CHIP, 0u);
    IGraphics->FreeBitMap(bm);
    // Disarms the countdown so that later tests allocate normally.
    tavro::FailAllocationAfter(-1);
}

TEST_F(Bitmaps, SetUpBitMapDescribesCallerPlanes) {
    BitMap bm;
    // The filler makes a field that SetUpBitMap leaves unset show up as 0xEE instead of a lucky
    // zero.
    memset(&bm, 0xEE, sizeof(bm));
    IGraphics->SetUpBitMap(&bm, 2, 17, 3);
    EXPECT_EQ(bm.BytesPerRow, 4);
    EXPECT_EQ(bm.Rows, 3);
    EXPECT_EQ(bm.Depth, 2);
    EXPECT_EQ(bm.pad, 0);
    EXPECT_EQ(IGraphics->GetBitMapAttr(&bm, BMA_WIDTH), 32u);
}

// Constant planes read as all zeros or all ones and are never written.
TEST_F(Bitmaps, ConstantPlanes) {
    UBYTE plane0[2 * 2] = {};
    BitMap bm;
    IGraphics->SetUpBitMap(&bm, 3, 16, 2);
    bm.Planes[0] = plane0;
    bm.Planes[1] = BITMAP_PLANE_ONES;
    bm.Planes[2] = BITMAP_PLANE_ZERO;
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = &bm;
    // Plane 1 reads as ones and the other two as zeros, giving binary 010.
    EXPECT_EQ(IGraphics->GetPixel(&rp, 3, 1), 2);
    IGraphics->SetAPen(&rp, 5);
    IGraphics->FillRastRect(&rp, 0, 0, 15, 1);
    EXPECT_EQ(plane0[0], 0xFF);
    // Pen 5 is binary 101. Plane 0 takes its one, plane 1 stays at one and plane 2 stays at zero,
    // so the pixel reads 011.
    EXPECT_EQ(IGraphics->GetPixel(&rp, 3, 1), 3); // planes 1 and 2 kept their constants
}

TEST_F(Bitmaps, SinglePlanesComeFromChipMemory) {
    PLANEPTR plane = IGraphics->AllocPlane(20, 3);
    ASSERT_NE(plane, nullptr);
    EXPECT_NE(IExec->TypeOfMem(plane) & MEMF_CHIP, 0u);
    // Twenty pixels round up to 4 bytes per row, and the plane arrives cleared without a flag
    // asking for it.
    for (int i = 0; i < 4 * 3; i++) EXPECT_EQ(plane[i], 0);
    IGraphics->FreePlane(plane, 20, 3);
    EXPECT_EQ(IGraphics->AllocPlane(0, 3), nullptr);
}

TEST_F(Bitmaps, BlitClearClearsOrFillsWords) {
    UBYTE block[402];
    memset(block, 0x11, sizeof(block));
    // With BLTCLR_ROWS the count packs rows in the upper half and bytes per row in the lower: 10 *
    // 40 = 400 bytes. The two bytes beyond reveal an overrun.
    IGraphics->BlitClear(block, (10 << 16) | 40, BLTCLR_ROWS);
    for (int i = 0; i < 400; i++) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[400], 0x11);
    // The fill word sits in the upper half of the flags. An odd count ends in the middle of a
    // word, so byte 5 keeps the zero from the clear before.
    IGraphics->BlitClear(block, 5, BLTCLR_FILL | 0xABCD0000);
    EXPECT_EQ(0, memcmp(block, "\xAB\xCD\xAB\xCD\xAB", 5));
    EXPECT_EQ(block[5], 0);
}

} // namespace
