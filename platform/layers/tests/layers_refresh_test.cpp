// Layers keeping their pixels as they are covered, uncovered, moved, sized and deleted:
// smart refresh with backing store, simple refresh with damage and backfill, super bitmaps.
#include "layers_fixture.h"
#include "../graphics_seam.h"

using tavro::testing::LayersTest;
using tavro::testing::RecordingHook;

using LayersRefresh = LayersTest;

namespace {

bool AllVisible(const Layer *l) {
    for (const ClipRect *cr = l->ClipRect; cr; cr = cr->Next)
        if (cr->lobs || cr->BitMap) return false;
    return true;
}

} // namespace

TEST_F(LayersRefresh, DrawingIntoAnObscuredSmartLayerReachesItsBackingStoreAndShowsOnceUncovered) {
    FillScreen(1);
    Layer *back = Front(0, 0, 31, 23, LAYERSMART);
    Layer *front = Front(16, 8, 47, 31, LAYERSMART);
    ASSERT_TRUE(back && front);
    Fill(front->rp, 5, 0, 0, 31, 23);
    Fill(back->rp, 3, 0, 0, 31, 23);

    // Only the visible parts of the back layer change on screen ...
    for (auto [x, y] : {std::pair{0, 0}, {15, 23}, {31, 7}, {10, 12}}) EXPECT_EQ(ScreenPen(x, y), 3) << x << "," << y;
    for (auto [x, y] : {std::pair{16, 8}, {31, 23}, {20, 12}, {40, 30}}) EXPECT_EQ(ScreenPen(x, y), 5) << x << "," << y;
    EXPECT_EQ(ScreenPen(50, 5), 1);
    // ... the obscured part is kept in backing store.
    const ClipRect *hidden = PartAt(back, 20, 12);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->lobs, front);
    for (auto [x, y] : {std::pair{16, 8}, {31, 23}, {20, 12}}) EXPECT_EQ(StoredPen(back, x, y), 3) << x << "," << y;

    // Moving the front layer away shows what was drawn behind it.
    ASSERT_TRUE(ILayers->MoveLayer(0, front, 16, 16));
    for (auto [x, y] : {std::pair{16, 8}, {31, 23}, {20, 12}}) EXPECT_EQ(ScreenPen(x, y), 3) << x << "," << y;
    EXPECT_TRUE(AllVisible(back));
    // The front layer took its pixels along; the screen it left is cleared to pen 0 where no
    // layer covers it, and the screen no layer ever covered is untouched.
    EXPECT_EQ(ScreenPen(32, 24), 5);
    EXPECT_EQ(ScreenPen(63, 47), 5);
    EXPECT_EQ(ScreenPen(40, 10), 0);
    EXPECT_EQ(ScreenPen(20, 28), 0);
    EXPECT_EQ(ScreenPen(60, 2), 1);
    EXPECT_FALSE(back->Flags & LAYERREFRESH);
}

TEST_F(LayersRefresh, ASimpleRefreshLayerGetsTheExposedRectangleAsDamageAndABackfillCall) {
    RecordingHook hook(7);
    Layer *simple = Front(4, 2, 35, 25, LAYERSIMPLE, &hook.hook);
    ASSERT_NE(simple, nullptr);
    // Made: its visible area is backfilled, nothing is damaged.
    ASSERT_EQ(hook.calls.size(), 1u);
    EXPECT_EQ(hook.calls[0].layer, simple);
    EXPECT_EQ(hook.calls[0].bounds, (Rectangle{4, 2, 35, 25}));
    EXPECT_EQ(hook.calls[0].offsetX, 0);
    EXPECT_EQ(hook.calls[0].offsetY, 0);
    EXPECT_EQ(hook.calls[0].bitmap, screen_);
    EXPECT_EQ(hook.calls[0].rastPortLayer, nullptr);
    EXPECT_EQ(ScreenPen(10, 10), 7);
    EXPECT_TRUE(RectsOf(simple->DamageList).empty());
    hook.calls.clear();

    Layer *front = Front(20, 10, 43, 29, LAYERSMART);
    ASSERT_NE(front, nullptr);
    Fill(front->rp, 5, 0, 0, 23, 19);
    Fill(simple->rp, 3, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(10, 10), 3);
    EXPECT_EQ(ScreenPen(25, 15), 5);
    EXPECT_EQ(StoredPen(simple, 25, 15), -1) << "simple refresh keeps no obscured pixels";
    EXPECT_TRUE(hook.calls.empty());

    ASSERT_TRUE(ILayers->MoveLayer(0, front, 20, 18));
    // Damage is in layer coordinates; the backfill message has the screen rectangle and
    // its place in the layer.
    EXPECT_EQ(RectsOf(simple->DamageList), (std::vector<Rectangle>{{16, 8, 31, 23}}));
    EXPECT_TRUE(simple->Flags & LAYERREFRESH);
    ASSERT_EQ(hook.calls.size(), 1u);
    EXPECT_EQ(hook.calls[0].layer, simple);
    EXPECT_EQ(hook.calls[0].bounds, (Rectangle{20, 10, 35, 25}));
    EXPECT_EQ(hook.calls[0].offsetX, 16);
    EXPECT_EQ(hook.calls[0].offsetY, 8);
    EXPECT_EQ(hook.calls[0].bitmap, screen_);
    EXPECT_EQ(ScreenPen(25, 15), 7);
    EXPECT_EQ(ScreenPen(10, 10), 3);

    // Repair: between BeginUpdate and EndUpdate drawing reaches only the damage.
    ASSERT_TRUE(ILayers->BeginUpdate(simple));
    EXPECT_TRUE(simple->Flags & LAYERUPDATING);
    Fill(simple->rp, 2, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(25, 15), 2);
    EXPECT_EQ(ScreenPen(20, 10), 2);
    EXPECT_EQ(ScreenPen(10, 10), 3);
    EXPECT_EQ(ScreenPen(19, 10), 3);
    ILayers->EndUpdate(simple, TRUE);
    EXPECT_TRUE(RectsOf(simple->DamageList).empty());
    EXPECT_FALSE(simple->Flags & (LAYERREFRESH | LAYERUPDATING));
    Fill(simple->rp, 9, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(10, 10), 9);
    EXPECT_EQ(ScreenPen(25, 15), 9);

    // With LAYERS_NOBACKFILL exposed parts keep what was on screen, and are still damage.
    EXPECT_EQ(ILayers->InstallLayerHook(simple, LAYERS_NOBACKFILL), &hook.hook);
    ASSERT_TRUE(ILayers->MoveLayer(0, front, -20, -18));
    ASSERT_TRUE(ILayers->MoveLayer(0, front, 20, 18));
    EXPECT_EQ(hook.calls.size(), 1u) << "no backfill since";
    EXPECT_EQ(ScreenPen(25, 15), 5) << "the front layer's pixels stay";
    EXPECT_EQ(RectsOf(simple->DamageList), (std::vector<Rectangle>{{16, 8, 31, 23}}));
}

TEST_F(LayersRefresh, AnUnfinishedUpdateKeepsTheDamage) {
    Layer *simple = Front(0, 0, 31, 23, LAYERSIMPLE);
    Layer *front = Front(8, 8, 23, 15, LAYERSIMPLE);
    ASSERT_TRUE(simple && front);
    ASSERT_TRUE(ILayers->DeleteLayer(0, front));
    EXPECT_EQ(RectsOf(simple->DamageList), (std::vector<Rectangle>{{8, 8, 23, 15}}));
    ASSERT_TRUE(ILayers->BeginUpdate(simple));
    ILayers->EndUpdate(simple, FALSE);
    EXPECT_EQ(RectsOf(simple->DamageList), (std::vector<Rectangle>{{8, 8, 23, 15}}));
    EXPECT_TRUE(simple->Flags & LAYERREFRESH);
    // Drawing is on the whole layer again.
    Fill(simple->rp, 4, 0, 0, 31, 23);
    EXPECT_EQ(ScreenPen(0, 0), 4);
}

TEST_F(LayersRefresh, DeletingALayerShowsTheSmartLayerBehindAndBackfillsTheBareScreen) {
    RecordingHook background(6);
    EXPECT_EQ(ILayers->InstallLayerInfoHook(li_, &background.hook), LAYERS_BACKFILL);
    Layer *back = Front(0, 0, 31, 23, LAYERSMART);
    Layer *front = Front(24, 16, 47, 31, LAYERSMART);
    ASSERT_TRUE(back && front);
    Fill(back->rp, 3, 0, 0, 31, 23);
    Fill(front->rp, 5, 0, 0, 23, 15);
    background.calls.clear();

    ASSERT_TRUE(ILayers->DeleteLayer(0, front));
    EXPECT_EQ(ScreenPen(28, 20), 3);
    EXPECT_TRUE(AllVisible(back));
    // The bare screen the layer left: the L-shaped rest, in the info's hook, with no layer.
    int filled = 0;
    for (const auto &c : background.calls) {
        EXPECT_EQ(c.layer, nullptr);
        EXPECT_EQ(c.bitmap, screen_);
        EXPECT_EQ(c.offsetX, c.bounds.MinX);
        EXPECT_EQ(c.offsetY, c.bounds.MinY);
        filled += (c.bounds.MaxX - c.bounds.MinX + 1) * (c.bounds.MaxY - c.bounds.MinY + 1);
    }
    EXPECT_EQ(filled, 24 * 16 - 8 * 8);
    EXPECT_EQ(ScreenPen(40, 20), 6);
    EXPECT_EQ(ScreenPen(30, 28), 6);
    EXPECT_EQ(ILayers->InstallLayerInfoHook(li_, LAYERS_BACKFILL), &background.hook);
}

TEST_F(LayersRefresh, SizingASmartLayerDamagesOnlyTheNewArea) {
    FillScreen(1);
    Layer *l = Front(0, 0, 15, 15, LAYERSMART);
    ASSERT_NE(l, nullptr);
    Fill(l->rp, 3, 0, 0, 15, 15);

    ASSERT_TRUE(ILayers->SizeLayer(0, l, 8, 0));
    EXPECT_EQ(l->Width, 24);
    EXPECT_EQ(l->Height, 16);
    EXPECT_EQ(RectsOf(l->DamageList), (std::vector<Rectangle>{{16, 0, 23, 15}}));
    EXPECT_EQ(ScreenPen(5, 5), 3);
    EXPECT_EQ(ScreenPen(20, 5), 0) << "the new area is backfilled";

    // Shrinking takes the damage of the lost area with it; the bare screen is backfilled.
    ASSERT_TRUE(ILayers->SizeLayer(0, l, -12, -4));
    EXPECT_TRUE(RectsOf(l->DamageList).empty());
    EXPECT_FALSE(l->Flags & LAYERREFRESH);
    EXPECT_EQ(ScreenPen(5, 5), 3);
    EXPECT_EQ(ScreenPen(5, 14), 0);
    EXPECT_EQ(ScreenPen(14, 5), 0);
}

TEST_F(LayersRefresh, AHiddenSmartLayerKeepsWhatIsDrawnIntoIt) {
    FillScreen(1);
    Layer *l = Front(8, 8, 23, 23, LAYERSMART);
    ASSERT_NE(l, nullptr);
    Fill(l->rp, 3, 0, 0, 15, 15);
    ASSERT_TRUE(ILayers->HideLayer(l));
    EXPECT_EQ(ScreenPen(10, 10), 0) << "the bare screen it leaves is backfilled";
    Fill(l->rp, 6, 0, 0, 15, 15);
    EXPECT_EQ(ScreenPen(10, 10), 0);
    EXPECT_EQ(StoredPen(l, 10, 10), 6);
    EXPECT_EQ(ILayers->WhichLayer(li_, 10, 10), nullptr);
    ASSERT_TRUE(ILayers->ShowLayer(l, nullptr));
    EXPECT_EQ(ScreenPen(10, 10), 6);
    EXPECT_EQ(ScreenPen(23, 23), 6);
    EXPECT_EQ(ILayers->WhichLayer(li_, 10, 10), l);
}

TEST_F(LayersRefresh, ASuperBitMapLayerShowsAndScrollsItsSuperBitMap) {
    BitMap *super = IGraphics->AllocBitMap(96, 64, 4, BMF_CLEAR, nullptr);
    ASSERT_NE(super, nullptr);
    RastPort srp;
    IGraphics->InitRastPort(&srp);
    srp.BitMap = super;
    Fill(&srp, 6, 10, 5, 10, 5);

    Layer *l = Front(8, 8, 39, 31, LAYERSUPER | LAYERSMART, LAYERS_BACKFILL, super);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(ScreenPen(18, 13), 6) << "made showing the super bitmap";
    Layer *front = Front(24, 16, 55, 39, LAYERSMART);
    ASSERT_NE(front, nullptr);

    // An obscured point is drawn straight into the super bitmap.
    Fill(l->rp, 4, 20, 12, 20, 12);
    EXPECT_EQ(PenAt(super, 20, 12), 4);
    EXPECT_NE(ScreenPen(28, 20), 4);

    ILayers->ScrollLayer(0, l, 10, 5);
    EXPECT_EQ(l->Scroll_X, 10);
    EXPECT_EQ(l->Scroll_Y, 5);
    EXPECT_EQ(ScreenPen(8, 8), 6);
    EXPECT_EQ(ScreenPen(18, 15), 4);
    // Scrolling stops at the super bitmap's edges.
    ILayers->ScrollLayer(0, l, 1000, 1000);
    EXPECT_EQ(l->Scroll_X, 96 - 32);
    EXPECT_EQ(l->Scroll_Y, 64 - 24);

    // What is drawn on screen reaches the super bitmap when the layer is rearranged.
    Fill(l->rp, 2, 64, 40, 64, 40);
    EXPECT_EQ(ScreenPen(8, 8), 2);
    ASSERT_TRUE(ILayers->MoveLayer(0, l, 1, 0));
    EXPECT_EQ(PenAt(super, 64, 40), 2);
    EXPECT_EQ(ScreenPen(9, 8), 2);

    // Graphics' sync calls on the layer: screen to super bitmap and back.
    Fill(l->rp, 7, 65, 40, 65, 40);
    EXPECT_EQ(PenAt(super, 65, 40), 0);
    IGraphics->SyncSBitMap(l);
    EXPECT_EQ(PenAt(super, 65, 40), 7);
    Fill(&srp, 1, 64, 40, 95, 63);
    IGraphics->CopySBitMap(l);
    EXPECT_EQ(ScreenPen(10, 8), 1);
    EXPECT_EQ(ScreenPen(20, 31), 1);

    ASSERT_TRUE(ILayers->DeleteLayer(0, l));
    IGraphics->FreeBitMap(super);
}

TEST_F(LayersRefresh, ScrollingASimpleLayerBringsInDamagedArea) {
    Layer *l = Front(0, 0, 31, 15, LAYERSIMPLE);
    ASSERT_NE(l, nullptr);
    Fill(l->rp, 3, 0, 0, 7, 15);
    ILayers->ScrollLayer(0, l, 4, 0);
    // Rastport coordinates keep their pixels: x 4..7 now show at the left edge.
    EXPECT_EQ(ScreenPen(0, 0), 3);
    EXPECT_EQ(ScreenPen(3, 0), 3);
    EXPECT_EQ(ScreenPen(4, 0), 0);
    EXPECT_EQ(RectsOf(l->DamageList), (std::vector<Rectangle>{{28, 0, 31, 15}}));
    Fill(l->rp, 5, 4, 0, 4, 0);
    EXPECT_EQ(ScreenPen(0, 0), 5);
}

TEST_F(LayersRefresh, ScrollingPixelsOutOfAnObscuredSimplePartDamagesWhereTheyLand) {
    Layer *l = Front(0, 0, 31, 23, LAYERSIMPLE);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(Front(16, 16, 31, 23, LAYERSIMPLE), nullptr);
    const Rectangle all{0, 0, 31, 23};
    // Up by 4: rows 16..23 of the covered columns land on rows 12..19.
    tavro::layers::AddScrollDamage(l, all, 0, 4);
    EXPECT_EQ(RectsOf(l->DamageList), (std::vector<Rectangle>{{16, 12, 31, 19}}));
    EXPECT_TRUE(l->Flags & LAYERREFRESH);
    // Left by 4: the damage moves with the pixels, and more comes from the covered part.
    tavro::layers::AddScrollDamage(l, all, 4, 0);
    EXPECT_TRUE(Damaged(l, 12, 12));
    EXPECT_TRUE(Damaged(l, 12, 23));
    EXPECT_TRUE(Damaged(l, 31, 19));
    EXPECT_FALSE(Damaged(l, 11, 12));
    EXPECT_FALSE(Damaged(l, 20, 5));
    // A smart-refresh layer keeps its pixels: no damage.
    Layer *smart = Front(32, 0, 63, 23, LAYERSMART);
    ASSERT_NE(Front(40, 0, 47, 7, LAYERSIMPLE), nullptr);
    tavro::layers::AddScrollDamage(smart, all, 0, 4);
    EXPECT_TRUE(RectsOf(smart->DamageList).empty());
}

TEST_F(LayersRefresh, BackingStoreOfADirectColourScreenKeepsItsColours) {
    BitMap *deep = IGraphics->AllocBitMap(kWidth, kHeight, 32, BMF_CLEAR, nullptr);
    ASSERT_NE(deep, nullptr);
    Layer_Info *li = ILayers->NewLayerInfo();
    ASSERT_NE(li, nullptr);
    Layer *back = ILayers->CreateUpfrontLayer(li, deep, 0, 0, 31, 23, LAYERSMART, nullptr);
    Layer *front = ILayers->CreateUpfrontLayer(li, deep, 16, 8, 47, 31, LAYERSMART, nullptr);
    ASSERT_TRUE(back && front);
    back->rp->Flags |= RPF_FGRGB;
    back->rp->FgColor = 0x00336699;
    IGraphics->FillRastRect(back->rp, 0, 0, 31, 23);
    Fill(front->rp, 5, 0, 0, 31, 23);
    EXPECT_EQ(PenAt(deep, 5, 5), 0x336699);
    const LONG frontColour = PenAt(deep, 20, 12);
    EXPECT_NE(frontColour, 0x336699);
    const ClipRect *hidden = PartAt(back, 20, 12);
    ASSERT_TRUE(hidden && hidden->BitMap);
    EXPECT_EQ(IGraphics->GetBitMapAttr(hidden->BitMap, BMA_PIXFMT), ULONG(PIXF_A8R8G8B8));
    EXPECT_EQ(StoredPen(back, 20, 12), 0x336699);
    ASSERT_TRUE(ILayers->MoveLayer(0, front, 16, 16));
    EXPECT_EQ(PenAt(deep, 20, 12), 0x336699);
    EXPECT_EQ(PenAt(deep, 40, 30), frontColour);
    ILayers->DisposeLayerInfo(li);
    IGraphics->FreeBitMap(deep);
}

// ScrollRaster through a simple-refresh layer's rastport brings pixels in from a part the
// layer does not keep: that part becomes damage, to be redrawn by the application.
TEST_F(LayersRefresh, ScrollRasterOnASimpleLayerDamagesWhatItCannotMoveIn) {
    Layer *back = Front(0, 0, 39, 29, LAYERSIMPLE);
    Layer *front = Front(20, 0, 63, 29, LAYERSIMPLE);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    ILayers->BeginUpdate(back);
    ILayers->EndUpdate(back, TRUE);
    ASSERT_TRUE(RectsOf(back->DamageList).empty());
    // Moving the back layer's contents left by 10 brings in x 20-29 (layer coordinates),
    // which lies under the front layer and was never kept.
    IGraphics->ScrollRaster(back->rp, 10, 0, 0, 0, 39, 29);
    EXPECT_TRUE(Damaged(back, 12, 5));
    EXPECT_FALSE(Damaged(back, 2, 5)) << "pixels moved from the visible part need no redraw";
    ILayers->DeleteLayer(0, front);
    ILayers->DeleteLayer(0, back);
}
