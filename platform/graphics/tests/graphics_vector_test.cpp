// graphics.library's "main" vector: found by name, unfilled slots say so, and a method
// replaced with SetMethod is what the library's own drawing calls.
#include "graphics_harness.h"
#include <cstring>

namespace {

// Every slot a test changes through Replace is put back in TearDown, so a replacement lasts for
// one test only.
class Vector : public Graphics {
protected:
    // Replaces the slot at byte offset `offset`; the original goes back after the test.
    template <typename Fn> void Replace(LONG offset, Fn fn) {
        // SetMethod takes a byte offset into the interface, not a slot index, and hands back the
        // pointer that was there before.
        APTR old = IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), offset, reinterpret_cast<APTR>(fn));
        // A failed ASSERT leaves only this helper, not the calling test. Nothing has been saved at
        // that point, so TearDown never writes a null pointer into a slot.
        ASSERT_NE(old, nullptr);
        saved_.push_back({offset, old});
    }
    void TearDown() override {
        // Walking backwards matters when one offset is replaced twice: the later entry holds the
        // first replacement, the earlier one the true original, and the original must be written
        // last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            IExec->SetMethod(reinterpret_cast<Interface *>(IGraphics), it->first, it->second);
        saved_.clear();
        Graphics::TearDown();
    }
    std::vector<std::pair<LONG, APTR>> saved_;
};

// One recorded pattern fill. The pen is copied during the call because rp may be a temporary copy;
// afterwards rp is good only for comparing addresses.
struct PatternCall {
    RastPort *rp;
    bool masked;
    WORD x0, y0, x1, y1;
    UBYTE pen;
};
std::vector<PatternCall> gPatternCalls;
// Has to be read from the interface before Replace runs. Read afterwards it would hold
// RecordPattern, which would then call itself without end.
void (*gOriginalPattern)(GfxIFace *, RastPort *, const UBYTE *, WORD, WORD, WORD, WORD, WORD);

void RecordPattern(GfxIFace *self, RastPort *rp, const UBYTE *mask, WORD x0, WORD y0, WORD x1, WORD y1, WORD bpr) {
    gPatternCalls.push_back({rp, mask != nullptr, x0, y0, x1, y1, UBYTE(rp->FgPen)});
    gOriginalPattern(self, rp, mask, x0, y0, x1, y1, bpr);
}

TEST_F(Vector, UnfilledSlotsReportThemselves) {
    tavro::DebugCapture(true);
    // Drops text captured earlier, so the search below sees only what the call to the empty slot
    // printed.
    tavro::DebugTake();
    using Fn = ULONG (*)(GfxIFace *);
    // Points straight at slot 24, so index 0 is the slot under test; the report gives the same
    // place as byte offset 156.
    auto *slots = reinterpret_cast<Fn *>(reinterpret_cast<char *>(IGraphics) + IFACE_SLOT_OFFSET(24));
    EXPECT_EQ(slots[0](IGraphics), 0u);
    EXPECT_NE(tavro::DebugTake().find("graphics: interface slot 24 (offset 156) has no method"), std::string::npos);
    tavro::DebugCapture(false);
}

TEST_F(Vector, FillsGoThroughTheReplacedPatternFill) {
    gOriginalPattern = IGraphics->BlitPattern.fn;
    gPatternCalls.clear();
    Replace(264, RecordPattern);
    RastPort *rp = NewRastPort(32, 16, 2);
    IGraphics->SetAPen(rp, 2);

    IGraphics->FillRastRect(rp, 1, 2, 3, 4);
    // An ASSERT, since the checks after it index the entry.
    ASSERT_EQ(gPatternCalls.size(), 1u);
    EXPECT_FALSE(gPatternCalls[0].masked);
    EXPECT_EQ(gPatternCalls[0].x0, 1);
    EXPECT_EQ(gPatternCalls[0].y1, 4);

    // The area fill reaches it with its mask over the shape's bounding box.
    std::vector<UBYTE> vectors(5 * 8), raster(4 * 16);
    AreaInfo ai;
    TmpRas tr;
    // Room for 8 vertices at 5 bytes each, and a raster of 4 bytes by 16 rows, which is one 32x16
    // plane.
    IGraphics->InitArea(&ai, vectors.data(), 8);
    IGraphics->InitTmpRas(&tr, raster.data(), LONG(raster.size()));
    rp->AreaInfo = &ai;
    rp->TmpRas = &tr;
    // A right triangle (5,5), (10,5), (10,9) that AreaEnd closes. Its bounding box, corners
    // included, is 5..10 by 5..9, as checked below.
    IGraphics->StartAreaShape(rp, 5, 5);
    IGraphics->AreaDraw(rp, 10, 5);
    IGraphics->AreaDraw(rp, 10, 9);
    EXPECT_EQ(IGraphics->AreaEnd(rp), 0);
    ASSERT_EQ(gPatternCalls.size(), 2u);
    EXPECT_TRUE(gPatternCalls[1].masked);
    EXPECT_EQ(gPatternCalls[1].x0, 5);
    EXPECT_EQ(gPatternCalls[1].y0, 5);
    EXPECT_EQ(gPatternCalls[1].x1, 10);
    EXPECT_EQ(gPatternCalls[1].y1, 9);
    // On row 6 the sloping edge is at about x = 6.25, so x = 9 lies inside the triangle.
    EXPECT_EQ(IGraphics->GetPixel(rp, 9, 6), 2); // and the original still drew it

    // A raster fill and an erase go the same way, on copies with their own pens.
    IGraphics->FillRaster(rp, 3);
    ASSERT_EQ(gPatternCalls.size(), 3u);
    EXPECT_NE(gPatternCalls[2].rp, rp);
    EXPECT_EQ(gPatternCalls[2].pen, 3);
    // Corners are inclusive, so a 32 pixel wide raster ends at 31.
    EXPECT_EQ(gPatternCalls[2].x1, 31);
    EXPECT_EQ(rp->FgPen, 2); // the caller's rastport is unchanged
    IGraphics->EraseRect(rp, 0, 0, 4, 4);
    ASSERT_EQ(gPatternCalls.size(), 4u);
    EXPECT_EQ(gPatternCalls[3].pen, 0);
    // The erased rectangle includes its corner (4,4), while (5,5) lies just outside and keeps pen
    // 3 from the raster fill.
    EXPECT_EQ(IGraphics->GetPixel(rp, 4, 4), 0);
    EXPECT_EQ(IGraphics->GetPixel(rp, 5, 5), 3);
}

ULONG gRectCalls;
// Counts without drawing, unlike CountBlit, which passes the call on so that the pixels still
// move.
void CountRect(GfxIFace *, RastPort *, WORD, WORD, WORD, WORD) { gRectCalls++; }
ULONG gBlitCalls;
LONG (*gOriginalBlit)(GfxIFace *, const BitMap *, WORD, WORD, BitMap *, WORD, WORD, WORD, WORD, UBYTE, UBYTE, PLANEPTR);
LONG CountBlit(GfxIFace *self, const BitMap *s, WORD sx, WORD sy, BitMap *d, WORD dx, WORD dy, WORD w, WORD h, UBYTE m,
               UBYTE mask, PLANEPTR t) {
    gBlitCalls++;
    return gOriginalBlit(self, s, sx, sy, d, dx, dy, w, h, m, mask, t);
}

TEST_F(Vector, BlitsAndScrollsGoThroughTheReplacedMethods) {
    gRectCalls = gBlitCalls = 0;
    gOriginalBlit = IGraphics->BltBitMap.fn;
    Replace(260, CountRect);
    Replace(76, CountBlit);
    RastPort *rp = NewRastPort(16, 4, 1);
    IGraphics->ScrollRaster(rp, 2, 1, 0, 0, 7, 3);
    // Scrolling the 8x4 area by 2 and 1 uncovers a strip two columns wide and another one row
    // high.
    EXPECT_EQ(gRectCalls, 2u);                  // the two uncovered strips
    EXPECT_GE(gBlitCalls, 2u);                  // gathered and put back by ClipBlit
    const ULONG before = gBlitCalls;
    IGraphics->BlitBitMapToRastPort(rp->BitMap, 0, 0, rp, 8, 0, 4, 4, 0xC0);
    EXPECT_EQ(gBlitCalls, before + 1);
    BitScaleArgs args{};
    // Equal factors on both axes keep the 2x2 source at 2x2. The zeroed positions make it a copy
    // of the bitmap's corner onto itself.
    args.bsa_SrcWidth = args.bsa_SrcHeight = 2;
    args.bsa_XSrcFactor = args.bsa_YSrcFactor = args.bsa_XDestFactor = args.bsa_YDestFactor = 1;
    args.bsa_SrcBitMap = args.bsa_DestBitMap = rp->BitMap;
    IGraphics->ScaleBitMap(&args);
    EXPECT_EQ(gBlitCalls, before + 2);          // 1:1 is a plain blit
}

ULONG gLocks;
void (*gOriginalLock)(GfxIFace *, Layer *);
void CountLock(GfxIFace *self, Layer *l) {
    gLocks++;
    // The real lock must still be taken, because the drawing call will unlock the layer
    // afterwards.
    gOriginalLock(self, l);
}

TEST_F(Vector, DrawingThroughALayerTakesItsLockThroughTheVector) {
    gLocks = 0;
    gOriginalLock = IGraphics->LockLayerDirect.fn;
    Replace(344, CountLock);
    RastPort *screen = NewRastPort(16, 4, 1);
    Layer_Info info{};
    info.BitMap = screen->BitMap;
    Layer layer{};
    ClipRect cr{};
    // One clip rectangle covers the whole 16x4 bitmap, so no part of the drawing is hidden.
    cr.bounds = {0, 0, 15, 3};
    layer.ClipRect = &cr;
    layer.LayerInfo = &info;
    layer.bounds = {0, 0, 15, 3};
    IExec->InitSemaphore(&layer.Lock);
    // The layer is attached to a copy, leaving the harness's rastport without one.
    RastPort rp = *screen;
    rp.Layer = &layer;
    IGraphics->Move(&rp, 0, 0);
    IGraphics->Draw(&rp, 5, 0);
    IGraphics->PutPixel(&rp, 1, 1);
    // Three calls but two locks: Move only sets the position, while Draw and PutPixel lock once
    // each.
    EXPECT_EQ(gLocks, 2u);
    EXPECT_EQ(IGraphics->TryLockLayerDirect(&layer), TRUE); // released again
    // Balances the successful try just above.
    IGraphics->UnlockLayerDirect(&layer);
}

} // namespace
