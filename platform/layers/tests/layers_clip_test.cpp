// Narrowing and walking a layer's parts: clip regions, the clip-rect hook walk, the order of
// parts for a copy, and swapping a clip rect's bitmap with the screen.
#include "layers_fixture.h"

using tavro::testing::LayersTest;
using tavro::testing::RecordingHook;

using LayersClip = LayersTest;

namespace {

// The pen an obscured part keeps, read through the layer's own parts (not the narrowed list).
LONG OwnStoredPen(const Layer *l, LONG x, LONG y) {
    // While a clip region is installed, l->ClipRect lists only what the region leaves, and
    // _cliprects holds the layer's full parts. With _cliprects null, ClipRect itself is the full
    // list.
    const ClipRect *own = l->_cliprects ? l->_cliprects : l->ClipRect;
    for (const ClipRect *cr = own; cr; cr = cr->Next) {
        if (x < cr->bounds.MinX || x > cr->bounds.MaxX || y < cr->bounds.MinY || y > cr->bounds.MaxY) continue;
        // A part without a bitmap has no kept pixels, so it gives -1, the same answer as a point
        // outside every part.
        if (!cr->BitMap) return -1;
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = cr->BitMap;
        // The store keeps the part's x alignment within 16 pixels. For a part starting at x 24,
        // screen x 26 reads column 26 - 24 + 8 = 10, plus BackX. Rows have no such shift.
        return IGraphics->GetPixel(&rp, WORD(x - cr->bounds.MinX + (cr->bounds.MinX & 15) + cr->BackX),
                                   WORD(y - cr->bounds.MinY + cr->BackY));
    }
    return -1;
}

} // namespace

TEST_F(LayersClip, AClipRegionLimitsDrawingOnScreenAndInBackingStore) {
    Layer *l = Front(8, 8, 39, 31, LAYERSMART);
    // Created later, so it lies in front and hides x 24 to 39 of l, which leaves l one visible
    // part and one part in backing store.
    Layer *front = Front(24, 8, 47, 31, LAYERSMART);
    ASSERT_TRUE(l && front);
    Fill(front->rp, 5, 0, 0, 23, 23);
    Region *region = IGraphics->NewRegion();
    ASSERT_NE(region, nullptr);
    // With the layer's corner at (8,8) this is (12,12)-(31,19) on the screen. The checks below
    // probe both sides of those edges.
    Rectangle box{4, 4, 23, 11}; // layer coordinates, across the part the front layer covers
    ASSERT_TRUE(IGraphics->OrRectRegion(region, &box));

    EXPECT_EQ(ILayers->InstallClipRegion(l, region), nullptr);
    Fill(l->rp, 6, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(12, 12), 6);
    EXPECT_EQ(ScreenPen(23, 19), 6);
    EXPECT_EQ(ScreenPen(11, 12), 0);
    EXPECT_EQ(ScreenPen(12, 20), 0);
    EXPECT_EQ(ScreenPen(26, 14), 5) << "the front layer is not drawn over";
    // StoredPen would not do here: it searches the narrowed list, where a point outside the
    // region, such as (32,14), has no part and gives -1 instead of the untouched pen 0.
    EXPECT_EQ(OwnStoredPen(l, 26, 14), 6);
    EXPECT_EQ(OwnStoredPen(l, 31, 19), 6);
    EXPECT_EQ(OwnStoredPen(l, 32, 14), 0);
    EXPECT_EQ(OwnStoredPen(l, 26, 25), 0);

    // The region stays in force when the layers are rearranged.
    ASSERT_TRUE(ILayers->MoveLayer(0, front, 16, 16));
    // The front layer now starts at (40,24), clear of l, so the pen 6 drawn into backing store
    // must have been copied to the screen.
    EXPECT_EQ(ScreenPen(26, 14), 6) << "kept pixels show";
    Fill(l->rp, 9, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(30, 14), 9);
    EXPECT_EQ(ScreenPen(32, 14), 0);
    EXPECT_EQ(ScreenPen(11, 12), 0);

    // Installing returns the region that was in force. It still belongs to the test, and it is
    // taken off the layer before being disposed of below.
    EXPECT_EQ(ILayers->InstallClipRegion(l, nullptr), region);
    Fill(l->rp, 2, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(11, 12), 2);
    EXPECT_EQ(ScreenPen(39, 31), 2);
    IGraphics->DisposeRegion(region);
}

TEST_F(LayersClip, AnEmptyClipRegionLetsNothingBeDrawn) {
    Layer *l = Front(0, 0, 15, 15, LAYERSMART);
    ASSERT_NE(l, nullptr);
    Region *empty = IGraphics->NewRegion();
    ASSERT_NE(empty, nullptr);
    ILayers->InstallClipRegion(l, empty);
    // An empty region is not the same as a null one: it leaves no parts to draw through, while
    // null lifts the limit.
    EXPECT_EQ(l->ClipRect, nullptr);
    Fill(l->rp, 6, 0, 0, 15, 15);
    EXPECT_EQ(ScreenPen(5, 5), 0);
    ILayers->InstallClipRegion(l, nullptr);
    IGraphics->DisposeRegion(empty);
}

// Clip regions reaching across most of the 16-bit range: drawing lands on exactly the
// pixels of the layer the region holds.
TEST_F(LayersClip, ClipRegionsWiderThan32767PixelsClipExactly) {
    // Each case pairs the rectangles joined into the region with a plain predicate for the same
    // area, so the expected pixels do not depend on region code. The first spans 32769 pixels, too
    // many for a signed 16-bit width; the second spans 65536, which would wrap to 0 even unsigned.
    struct Case {
        std::vector<Rectangle> rects;
        bool (*holds)(LONG x, LONG y); // layer coordinates
    } cases[] = {
        {{{-1, -1, 32767, 32767}}, [](LONG, LONG) { return true; }},
        {{{-32768, -32768, 32767, 32767}}, [](LONG, LONG) { return true; }},
        {{{-32768, -32768, 5, 5}, {20, 10, 32767, 32767}},
         [](LONG x, LONG y) { return (x <= 5 && y <= 5) || (x >= 20 && y >= 10); }},
        {{{-32768, 12, 32767, 12}, {30, -32768, 30, 32767}}, [](LONG x, LONG y) { return y == 12 || x == 30; }},
    };
    // The layer covers (6,4)-(55,43) of the 64 x 48 screen, leaving a border on every side where
    // stray drawing shows up.
    constexpr LONG x0 = 6, y0 = 4, w = 50, h = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.rects[0]);
        Layer *l = Front(x0, y0, x0 + w - 1, y0 + h - 1, LAYERSIMPLE);
        ASSERT_NE(l, nullptr);
        Region *region = IGraphics->NewRegion();
        ASSERT_NE(region, nullptr);
        for (const Rectangle &r : c.rects) ASSERT_TRUE(IGraphics->OrRectRegion(region, &r));
        ILayers->InstallClipRegion(l, region);
        Fill(l->rp, 7, 0, 0, w - 1, h - 1);
        LONG wrong = 0;
        // The whole screen is compared, so pixels missing inside the region and pixels drawn
        // outside the layer both count as wrong.
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++) {
                const bool inLayer = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                const LONG pen = inLayer && c.holds(x - x0, y - y0) ? 7 : 0;
                if (ScreenPen(x, y) != pen) wrong++;
            }
        EXPECT_EQ(wrong, 0) << "of " << kWidth * kHeight << " pixels";
        ILayers->InstallClipRegion(l, nullptr);
        IGraphics->DisposeRegion(region);
        ASSERT_TRUE(ILayers->DeleteLayer(0, l));
        // The next case expects pen 0 wherever it does not draw, so the pens of this one must be
        // gone.
        FillScreen(0);
    }
}

TEST_F(LayersClip, TheHookWalkCallsTheHookForEveryPartThatKeepsPixelsWithTheLayerLocked) {
    Layer *l = Front(8, 8, 39, 31, LAYERSMART);
    Layer *front = Front(24, 8, 47, 31, LAYERSMART);
    ASSERT_TRUE(l && front);
    RecordingHook hook(6);
    Rectangle whole{0, 0, 31, 23};
    ILayers->DoHookClipRects(&hook.hook, l->rp, &whole);
    ASSERT_EQ(hook.calls.size(), 2u);
    const ClipRect *hidden = PartAt(l, 30, 20);
    ASSERT_NE(hidden, nullptr);
    // The order of the two calls is left open; the bitmap tells the visible part from the hidden
    // one.
    for (const auto &c : hook.calls) {
        EXPECT_EQ(c.layer, l);
        // Without a layer the hook's rastport is neither shifted nor clipped, so the message's
        // bounds are coordinates in the bitmap itself.
        EXPECT_EQ(c.rastPortLayer, nullptr);
        EXPECT_TRUE(c.layerLocked);
        if (c.bitmap == screen_) {
            EXPECT_EQ(c.bounds, (Rectangle{8, 8, 23, 31}));
            EXPECT_EQ(c.offsetX, 0);
            EXPECT_EQ(c.offsetY, 0);
        } else {
            EXPECT_EQ(c.bitmap, hidden->BitMap);
            EXPECT_EQ(c.bounds, (Rectangle{8, 0, 23, 23})) << "the part sits at x 24 & 15 of its backing store";
            // The offset is the layer x where the piece begins: screen x 24 less the layer's left
            // edge 8.
            EXPECT_EQ(c.offsetX, 16);
            EXPECT_EQ(c.offsetY, 0);
        }
    }
    EXPECT_EQ(ScreenPen(8, 8), 6);
    EXPECT_EQ(StoredPen(l, 30, 20), 6);
    EXPECT_EQ(l->Lock.ss_Owner, nullptr) << "unlocked again";

    // A rectangle reaching out of the layer is cut to it.
    hook.calls.clear();
    // Cut to the layer this is (20,0)-(31,5), or screen x 28 to 39, which lies wholly in the
    // hidden part, hence a single call. Its store columns run from 28 - 24 + 8 = 12 to 23, and the
    // offset follows the cut piece, 20, not the part's own start, 16.
    Rectangle edge{20, -5, 100, 5};
    ILayers->DoHookClipRects(&hook.hook, l->rp, &edge);
    ASSERT_EQ(hook.calls.size(), 1u);
    EXPECT_EQ(hook.calls[0].bounds, (Rectangle{12, 0, 23, 5}));
    EXPECT_EQ(hook.calls[0].offsetX, 20);
    EXPECT_EQ(hook.calls[0].offsetY, 0);

    // LAYERS_BACKFILL clears to pen 0, LAYERS_NOBACKFILL leaves the pixels.
    ILayers->DoHookClipRects(LAYERS_NOBACKFILL, l->rp, &whole);
    EXPECT_EQ(ScreenPen(8, 8), 6);
    ILayers->DoHookClipRects(LAYERS_BACKFILL, l->rp, &whole);
    EXPECT_EQ(ScreenPen(8, 8), 0);
    EXPECT_EQ(StoredPen(l, 30, 20), 0);
}

TEST_F(LayersClip, WithoutALayerTheHookWalkMakesOneCallForTheRectangleCutToTheBitMap) {
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = screen_;
    RecordingHook hook(4);
    Rectangle r{-4, -4, 10, 10};
    ILayers->DoHookClipRects(&hook.hook, &rp, &r);
    ASSERT_EQ(hook.calls.size(), 1u);
    EXPECT_EQ(hook.calls[0].layer, nullptr);
    EXPECT_EQ(hook.calls[0].bounds, (Rectangle{0, 0, 10, 10}));
    EXPECT_EQ(hook.calls[0].offsetX, 0);
    EXPECT_EQ(hook.calls[0].bitmap, screen_);
    EXPECT_EQ(ScreenPen(10, 10), 4);
    // The bitmap's columns end at 63, so nothing is left after cutting and the hook is not called;
    // the count stays at 1 from the call before.
    Rectangle outside{70, 0, 80, 10};
    ILayers->DoHookClipRects(&hook.hook, &rp, &outside);
    EXPECT_EQ(hook.calls.size(), 1u);
}

TEST_F(LayersClip, PartsAreSortedForTheDirectionOfACopy) {
    Layer *l = Front(0, 0, 47, 47, LAYERSIMPLE);
    ASSERT_NE(l, nullptr);
    // The two small layers punch holes in the large one, splitting it into enough parts for an
    // order to matter.
    ASSERT_NE(Front(8, 8, 15, 15, LAYERSIMPLE), nullptr);
    ASSERT_NE(Front(24, 24, 31, 31, LAYERSIMPLE), nullptr);
    auto parts = [&] {
        std::vector<Rectangle> out;
        for (const ClipRect *cr = l->ClipRect; cr; cr = cr->Next) out.push_back(cr->bounds);
        return out;
    };
    const size_t count = parts().size();
    ASSERT_GT(count, 4u);
    // A positive delta wants the parts with the lowest near edge first, a negative one those with
    // the highest far edge first.
    struct Case {
        WORD dx, dy;
        bool (*inOrder)(const Rectangle &, const Rectangle &);
    };
    const Case cases[] = {
        {1, 0, [](const Rectangle &a, const Rectangle &b) { return a.MinX <= b.MinX; }},
        {-1, 0, [](const Rectangle &a, const Rectangle &b) { return a.MaxX >= b.MaxX; }},
        {0, 1, [](const Rectangle &a, const Rectangle &b) { return a.MinY <= b.MinY; }},
        {0, -1, [](const Rectangle &a, const Rectangle &b) { return a.MaxY >= b.MaxY; }},
        {1, -1, [](const Rectangle &a, const Rectangle &b) {
             // With both deltas set, dy decides and dx only breaks ties: a part ending at y 47
             // precedes one ending at y 31 whatever their x.
             return a.MaxY > b.MaxY || (a.MaxY == b.MaxY && a.MinX <= b.MinX);
         }},
    };
    for (const Case &c : cases) {
        ILayers->SortLayerCR(l, c.dx, c.dy);
        std::vector<Rectangle> sorted = parts();
        // Sorting may only relink the list; no part may be lost or added.
        ASSERT_EQ(sorted.size(), count);
        for (size_t i = 1; i < sorted.size(); i++)
            EXPECT_TRUE(c.inOrder(sorted[i - 1], sorted[i])) << "dx " << c.dx << " dy " << c.dy << ": " << sorted[i - 1]
                                                              << " before " << sorted[i];
    }
}

TEST_F(LayersClip, SwappingAClipRectExchangesItsBitMapWithTheScreen) {
    FillScreen(1);
    // The part is 8 pixels wide but starts at column 20 & 15 = 4, so it needs 12 columns of the
    // 16, and 6 rows.
    BitMap *store = IGraphics->AllocBitMap(16, 6, 4, BMF_CLEAR, nullptr);
    ASSERT_NE(store, nullptr);
    RastPort srp;
    IGraphics->InitRastPort(&srp);
    srp.BitMap = store;
    Fill(&srp, 2, 0, 0, 15, 5);
    // Zeroed so that BackX and BackY add no shift to the position in the store.
    ClipRect cr{};
    cr.bounds = {20, 4, 27, 9};
    cr.BitMap = store;
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = screen_;

    ILayers->SwapBitsRastPortClipRect(&rp, &cr);
    EXPECT_EQ(ScreenPen(20, 4), 2);
    EXPECT_EQ(ScreenPen(27, 9), 2);
    EXPECT_EQ(ScreenPen(19, 4), 1);
    EXPECT_EQ(ScreenPen(28, 9), 1);
    EXPECT_EQ(PenAt(store, 4, 0), 1) << "x 20 sits at 20 & 15 of the bitmap";
    EXPECT_EQ(PenAt(store, 11, 5), 1);
    // Column 3 lies just left of the part's columns 4 to 11, so the swap must leave it alone.
    EXPECT_EQ(PenAt(store, 3, 0), 2);
    // A second swap undoes the first, which shows that both sides were exchanged and neither was
    // merely copied.
    ILayers->SwapBitsRastPortClipRect(&rp, &cr);
    EXPECT_EQ(ScreenPen(20, 4), 1);
    EXPECT_EQ(PenAt(store, 4, 0), 2);
    IGraphics->FreeBitMap(store);
}
