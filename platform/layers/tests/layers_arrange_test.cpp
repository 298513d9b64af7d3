// The library itself and the arrangement of layers: depth order by kind, which layer is at a
// point, requests that cannot be met, locks, replaced methods, tag-made and composited layers.
#include "layers_fixture.h"
#include "task_harness.h"
#include <algorithm>
#include <cstdint>

using tavro::testing::LayersTest;
using tavro::testing::TaskGroup;
using tavro::testing::Worker;

using LayersArrange = LayersTest;

namespace {

// Drives the library through ILayers on the fixture's bitmap and compares list order, screen pens
// and stored pens with what should be there. Fixed scenarios cover depth, refused requests, failed
// allocations, locks, replaced methods and composited layers; a random run then checks the
// arrangement against a simple model. Order() follows the back links and checks each front link
// against the entry before, so comparing an order tests both directions of the list. The
// replaced-method test shares counters and saved pointers with two hook functions and puts the old
// methods back before it ends.
std::vector<Layer *> Order(const Layer_Info *li) {
    std::vector<Layer *> out;
    for (Layer *l = li->top_layer; l; l = l->back) {
        if (!out.empty()) {
            EXPECT_EQ(l->front, out.back());
        }
        out.push_back(l);
    }
    return out;
}

} // namespace

TEST_F(LayersArrange, LayersStayInOrderByKindAndWhichLayerFindsTheFrontmost) {
    Layer *a = Front(0, 0, 31, 31, LAYERSIMPLE);
    Layer *b = Front(16, 16, 47, 47, LAYERSIMPLE);
    Layer *backdrop = Front(0, 0, 63, 47, LAYERSIMPLE | LAYERBACKDROP);
    ASSERT_TRUE(a && b && backdrop);
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{b, a, backdrop})) << "a backdrop layer is made behind the others";
    // (20, 20) lies inside all three layers, so depth alone decides. (5, 5) misses b, which starts
    // at 16, and (60, 2) is covered by the backdrop alone.
    EXPECT_EQ(ILayers->WhichLayer(li_, 20, 20), b);
    EXPECT_EQ(ILayers->WhichLayer(li_, 5, 5), a);
    EXPECT_EQ(ILayers->WhichLayer(li_, 60, 2), backdrop);
    // Bounds are inclusive: the backdrop's last column is 63, so 64 is the first one outside it.
    EXPECT_EQ(ILayers->WhichLayer(li_, 64, 2), nullptr);
    EXPECT_EQ(ILayers->WhichLayer(li_, -1, 2), nullptr);

    ASSERT_TRUE(ILayers->BehindLayer(0, b));
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{a, b, backdrop}));
    EXPECT_EQ(ILayers->WhichLayer(li_, 20, 20), a);
    // The call succeeds but the order stays, because a backdrop has tier 0 and ordinary layers
    // have tier 1; moving to the front means the front of its own tier.
    ASSERT_TRUE(ILayers->UpfrontLayer(0, backdrop));
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{a, b, backdrop}));
    ASSERT_TRUE(ILayers->MoveLayerInFrontOf(b, a));
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{b, a, backdrop}));
    EXPECT_EQ(ILayers->WhichLayer(li_, 20, 20), b);

    ASSERT_TRUE(ILayers->HideLayer(b));
    EXPECT_EQ(ILayers->WhichLayer(li_, 20, 20), a);
    // The second argument is the layer that b is to stand in front of. It therefore comes back
    // between a and backdrop, not at the front where it was before hiding.
    ASSERT_TRUE(ILayers->ShowLayer(b, backdrop));
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{a, b, backdrop}));

    Rectangle corner{40, 0, 63, 15};
    Layer *top = ILayers->CreateLayerTags(li_, LAYA_Bounds, &corner, LAYA_StayTop, TRUE, LAYA_Behind, TRUE, TAG_DONE);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(li_->top_layer, top) << "kept in front even when made behind";
    ASSERT_TRUE(ILayers->UpfrontLayer(0, a));
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{top, a, b, backdrop}));
    // The layer is alone in its tier, so sending it back moves it past nobody and it stays first.
    ASSERT_TRUE(ILayers->BehindLayer(0, top));
    EXPECT_EQ(li_->top_layer, top);
}

TEST_F(LayersArrange, DepthChangesMovePixelsBetweenScreenAndBackingStore) {
    Layer *back = Front(0, 0, 31, 23, LAYERSMART);
    Layer *front = Front(16, 8, 47, 31, LAYERSMART);
    ASSERT_TRUE(back && front);
    // Fill takes layer coordinates: both layers are 32 by 24 pixels, so 0..31 by 0..23 covers
    // either of them whole. On the bitmap they share x 16..31, y 8..23.
    Fill(back->rp, 3, 0, 0, 31, 23);
    Fill(front->rp, 5, 0, 0, 31, 23);
    ASSERT_TRUE(ILayers->UpfrontLayer(0, back));
    // (20, 12) is in the shared area, so raising back shows its pen 3 there and moves front's pen
    // 5 to backing store. (40, 28) belongs to front alone and must not change.
    EXPECT_EQ(ScreenPen(20, 12), 3);
    EXPECT_EQ(StoredPen(front, 20, 12), 5);
    EXPECT_EQ(ScreenPen(40, 28), 5);
    ASSERT_TRUE(ILayers->BehindLayer(0, back));
    EXPECT_EQ(ScreenPen(20, 12), 5);
    EXPECT_EQ(StoredPen(back, 20, 12), 3);
}

// Each refused request is followed by a check that order or bounds are untouched, since a failure
// that left half a change behind would otherwise go unnoticed. The values sit just past a limit
// where possible, so that an off-by-one in a bounds test shows.
TEST_F(LayersArrange, RequestsThatCannotBeMetFailAndChangeNothing) {
    BitMap *small = IGraphics->AllocBitMap(8, 8, 4, BMF_CLEAR, nullptr);
    BitMap *other = IGraphics->AllocBitMap(kWidth, kHeight, 4, BMF_CLEAR, nullptr);
    ASSERT_TRUE(small && other);
    Layer *l = Front(8, 8, 23, 23, LAYERSMART);
    ASSERT_NE(l, nullptr);
    struct Case {
        const char *what;
        LONG x0, y0, x1, y1, flags;
        BitMap *bm, *super;
    };
    // The first two cases reach column 64 and row 48, one past the last. "No area" has its right
    // edge 9 left of its left edge 10. The small super bitmap is 8 by 8, wide enough for the 8 by
    // 16 layer but not high enough.
    const Case bad[] = {
        {"right of the bitmap", 50, 0, 64, 10, LAYERSIMPLE, screen_, nullptr},
        {"below the bitmap", 0, 40, 10, 48, LAYERSIMPLE, screen_, nullptr},
        {"left of the bitmap", -1, 0, 10, 10, LAYERSIMPLE, screen_, nullptr},
        {"no area", 10, 10, 9, 20, LAYERSIMPLE, screen_, nullptr},
        {"super without a super bitmap", 0, 0, 7, 7, LAYERSUPER | LAYERSMART, screen_, nullptr},
        {"super bitmap too small", 0, 0, 7, 15, LAYERSUPER | LAYERSMART, screen_, small},
        {"another bitmap than the info's", 0, 0, 7, 7, LAYERSIMPLE, other, nullptr},
    };
    for (const Case &c : bad)
        EXPECT_EQ(ILayers->CreateUpfrontLayer(li_, c.bm, c.x0, c.y0, c.x1, c.y1, c.flags, c.super), nullptr) << c.what;
    EXPECT_EQ(Order(li_), (std::vector<Layer *>{l}));

    const Rectangle before = l->bounds;
    // The layer spans 8..23 both ways. Moving by 41 puts its right edge at 64, moving by -9 puts
    // its top at -1, and sizing by -16 leaves a width of 0.
    EXPECT_FALSE(ILayers->MoveLayer(0, l, 41, 0));
    EXPECT_FALSE(ILayers->MoveLayer(0, l, 0, -9));
    EXPECT_FALSE(ILayers->SizeLayer(0, l, -16, 0));
    // The move alone would fit, with the right edge at 53; the added width takes it to 73. The
    // final bounds are what counts.
    EXPECT_FALSE(ILayers->MoveSizeLayer(l, 30, 0, 20, 0));
    EXPECT_FALSE(ILayers->MoveLayerInFrontOf(l, nullptr));
    EXPECT_EQ(l->bounds, before);
    EXPECT_EQ(ILayers->CreateLayerTags(li_, LAYA_Flags, LAYERSIMPLE, TAG_DONE), nullptr) << "no bounds";
    EXPECT_FALSE(ILayers->DeleteLayer(0, nullptr));

    // Both corners move by (32, 16) and the far one by (8, 8) more: 23 + 32 + 8 = 63 and 23 + 16 +
    // 8 = 47. That is exactly the last pixel of the bitmap, so it must be accepted.
    ASSERT_TRUE(ILayers->MoveSizeLayer(l, 32, 16, 8, 8));
    EXPECT_EQ(l->bounds, (Rectangle{40, 24, 63, 47}));
    IGraphics->FreeBitMap(small);
    IGraphics->FreeBitMap(other);
}

TEST_F(LayersArrange, RunningOutOfMemoryLeavesTheLayersAsTheyWere) {
    Layer *back = Front(0, 0, 31, 23, LAYERSMART);
    Layer *front = Front(16, 8, 47, 31, LAYERSMART);
    ASSERT_TRUE(back && front);
    Fill(back->rp, 3, 0, 0, 31, 23);
    Fill(front->rp, 5, 0, 0, 31, 23);
    // Every allocation a move makes fails in turn; each failure changes nothing.
    bool moved = false;
    long failures = 0;
    // k moves the failure one allocation further along on each pass, and the loop ends at the
    // first k that the move gets through without meeting it. The limit of 100 stops the test from
    // running on if no move succeeds.
    for (long k = 0; !moved && k < 100; k++) {
        tavro::FailAllocationAfter(k);
        moved = ILayers->MoveLayer(0, front, 16, 16);
        // Read before the next line switches the failure off. If it is still pending, the move
        // gave up for some other reason than memory.
        const bool unused = tavro::AllocationFailurePending();
        // Switched off before the checks, so that allocations made by the checks themselves do not
        // fail.
        tavro::FailAllocationAfter(-1);
        if (moved) break;
        failures++;
        EXPECT_FALSE(unused) << "a move that failed without running out of memory, after " << k;
        EXPECT_EQ(front->bounds, (Rectangle{16, 8, 47, 31}));
        EXPECT_EQ(ScreenPen(20, 12), 5);
        EXPECT_EQ(StoredPen(back, 20, 12), 3);
        EXPECT_EQ(ScreenPen(5, 5), 3);
    }
    ASSERT_TRUE(moved);
    EXPECT_GE(failures, 2) << "both a clip rect and a working bitmap failed";
    // Front now covers 32..63 by 24..47. (20, 12) is uncovered, so back's pen 3 must have returned
    // from backing store, while front's pen 5 went along to (40, 30).
    EXPECT_EQ(ScreenPen(20, 12), 3);
    EXPECT_EQ(ScreenPen(40, 30), 5);

    // Making a layer fails the same way: no layer, nothing drawn, nothing left behind.
    Layer *made = nullptr;
    for (long k = 0; !made && k < 100; k++) {
        tavro::FailAllocationAfter(k);
        made = ILayers->CreateUpfrontLayer(li_, screen_, 4, 4, 27, 19, LAYERSMART, nullptr);
        tavro::FailAllocationAfter(-1);
        if (made) break;
        // A failed creation must neither link a layer nor run its backfill: (10, 10) lies within
        // the requested bounds and would turn to pen 0.
        EXPECT_EQ(Order(li_), (std::vector<Layer *>{front, back}));
        EXPECT_EQ(ScreenPen(10, 10), 3);
    }
    ASSERT_NE(made, nullptr);
    // The new layer is backfilled with pen 0, and the pen 3 it covers is now in back's backing
    // store.
    EXPECT_EQ(ScreenPen(10, 10), 0);
    EXPECT_EQ(StoredPen(back, 10, 10), 3);
}

TEST_F(LayersArrange, ArrangingWaitsForATaskDrawingIntoALayer) {
    Layer *l = Front(0, 0, 15, 15, LAYERSIMPLE);
    ASSERT_NE(l, nullptr);
    TaskGroup group;
    Worker drawer(group, "drawer");
    bool moved = false;
    ILayers->LockLayer(0, l);
    // The worker does the arranging here, while the test's own task holds the layer lock as a
    // drawing task would.
    drawer.Run([&] { moved = ILayers->MoveLayer(0, l, 4, 0); });
    EXPECT_FALSE(drawer.Idle()) << "the move waits for the layer's lock";
    EXPECT_FALSE(moved);
    // The info's lock is taken before the layer locks, so the waiting worker already owns it. Code
    // that holds a layer lock must therefore not go on to ask for the info, or the two would wait
    // for each other.
    EXPECT_EQ(li_->Lock.ss_Owner, drawer.task()) << "holding the info meanwhile";
    ILayers->UnlockLayer(l);
    EXPECT_TRUE(drawer.Idle());
    EXPECT_TRUE(moved);
    EXPECT_EQ(l->bounds.MinX, 4);

    // LockLayers holds off a task that wants any one layer.
    bool locked = false;
    ILayers->LockLayers(li_);
    EXPECT_EQ(li_->Lock.ss_Owner, IExec->FindTask(nullptr));
    // The worker asks for the layer's lock and not the info's, so it can be held up just by the
    // lock that LockLayers took on the layer itself.
    drawer.Run([&] {
        ILayers->LockLayer(0, l);
        locked = true;
        ILayers->UnlockLayer(l);
    });
    EXPECT_FALSE(locked);
    ILayers->UnlockLayers(li_);
    EXPECT_TRUE(locked);
    EXPECT_EQ(li_->Lock.ss_Owner, nullptr);
}

namespace {
ULONG gLockCalls = 0;
// Holds the function that SetMethod returned, so the hook can pass the call on. It must be set
// before the hook is first called.
void (*gOldLockLayer)(LayersIFace *, LONG, Layer *) = nullptr;
// The signature must match the method's slot, interface first, because SetMethod takes an untyped
// pointer and the compiler cannot check it.
void CountingLockLayer(LayersIFace *self, LONG dummy, Layer *l) {
    gLockCalls++;
    gOldLockLayer(self, dummy, l);
}
ULONG gFillCalls = 0;
void (*gOldFill)(GfxIFace *, RastPort *, WORD, WORD, WORD, WORD) = nullptr;
// Counts and then really fills, so the layers made while it is installed get their normal
// backfill.
void CountingFill(GfxIFace *self, RastPort *rp, WORD x0, WORD y0, WORD x1, WORD y1) {
    gFillCalls++;
    gOldFill(self, rp, x0, y0, x1, y1);
}
} // namespace

TEST_F(LayersArrange, TheLibraryCallsReplacedMethodsOfItsOwnAndOfGraphics) {
    auto *layers = reinterpret_cast<Interface *>(ILayers);
    auto *graphics = reinterpret_cast<Interface *>(IGraphics);
    gOldLockLayer = reinterpret_cast<decltype(gOldLockLayer)>(
        IExec->SetMethod(layers, IFACE_SLOT_OFFSET(15), reinterpret_cast<APTR>(&CountingLockLayer)));
    gOldFill = reinterpret_cast<decltype(gOldFill)>(
        IExec->SetMethod(graphics, 260, reinterpret_cast<APTR>(&CountingFill)));
    ASSERT_TRUE(gOldLockLayer && gOldFill);

    Layer *l = Front(0, 0, 15, 15, LAYERSMART);
    Layer *m = Front(8, 8, 23, 23, LAYERSMART);
    EXPECT_GT(gFillCalls, 0u) << "the default backfill";
    // Making the two layers may have taken locks too; resetting here leaves the count to the move
    // alone.
    gLockCalls = 0;
    ASSERT_TRUE(ILayers->MoveLayer(0, m, 4, 4));
    // One lock for m, which moves, and one for l, which does not: a change locks the whole info's
    // layers before it works out which are affected.
    EXPECT_EQ(gLockCalls, 2u) << "a change locks every layer";

    // The old functions go back at the same offsets they were taken from. Left in place, the hooks
    // would keep running for later calls through these interfaces.
    IExec->SetMethod(layers, IFACE_SLOT_OFFSET(15), reinterpret_cast<APTR>(gOldLockLayer));
    IExec->SetMethod(graphics, 260, reinterpret_cast<APTR>(gOldFill));
    ILayers->DeleteLayer(0, m);
    ILayers->DeleteLayer(0, l);
}

TEST_F(LayersArrange, TagMadeAndCompositedLayersKeepWhatTheyAreGiven) {
    Rectangle bounds{4, 4, 35, 27};
    Layer *drag = ILayers->CreateLayerTags(li_, LAYA_BitMap, screen_, LAYA_Bounds, &bounds, LAYA_Flags, 0xA00A,
                                           LAYA_Opacity, 128, LAYA_HitThreshold, 255, TAG_DONE);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->bounds, bounds);
    EXPECT_EQ(drag->Flags, 0xA00A);
    EXPECT_EQ(drag->Opacity, 128u);
    EXPECT_EQ(drag->HitThreshold, 255);
    EXPECT_EQ(drag->rp->Layer, drag);
    // WhichLayer skips a layer whose opacity is below its threshold: 128 < 255 gives no hit. At
    // 255 the two are equal, which is enough, as the next call shows.
    EXPECT_EQ(ILayers->WhichLayer(li_, 10, 10), nullptr) << "below its hit threshold";

    EXPECT_TRUE(ILayers->SetLayerOpacity(drag, 255));
    EXPECT_EQ(ILayers->WhichLayer(li_, 10, 10), drag);
    // Fetched once and read again after later calls, so it must point at the layer's live record
    // and not at a copy. It is of no use once the layer is deleted.
    const auto *record = tavro::layers::CompositeRecordOf(drag);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->opacityCalls, 1u);
    EXPECT_EQ(record->lastOpacity, 255u);

    Rectangle changed{1, 2, 3, 4};
    ILayers->ReportLayerChange(drag, &changed);
    EXPECT_EQ(record->lastChange, changed);
    ILayers->ReportLayerChange(drag, nullptr);
    EXPECT_EQ(record->changeReports, 2u);
    // Without a rectangle the report stands for the whole layer in layer coordinates: 4..35 by
    // 4..27 becomes 0..31 by 0..23.
    EXPECT_EQ(record->lastChange, (Rectangle{0, 0, 31, 23}));

    // Filled with 7 beforehand so that the check below can tell whether a call that returns no
    // bitmap wrote an offset.
    WORD offset[2] = {7, 7};
    EXPECT_EQ(ILayers->GetLayerBitMap(drag, 2, offset), nullptr) << "no compositor gave it pixels";
    // The request is recorded even though it was answered with null.
    EXPECT_EQ(record->lastBitMapKind, 2u);
    EXPECT_EQ(offset[0], 7);

    const UBYTE alpha[4] = {0, 64, 128, 255};
    ILayers->UpdateLayerAlpha(drag, alpha, 2, 1, 3, 4, 2, 2, 0x10);
    EXPECT_EQ(record->alphaUpdates, 1u);
    // Compares addresses, not bytes: the record holds the caller's pointer.
    EXPECT_EQ(record->alpha, alpha);
    EXPECT_EQ(record->alphaModulo, 2u);
    EXPECT_EQ(record->alphaLeft, 3);
    EXPECT_EQ(record->alphaHeight, 2);
    EXPECT_EQ(record->alphaFlags, 0x10u);
}

// On a compositing layer info a LAYERCOMPOSITE layer keeps its colours in a bitmap of its
// own, its rastport's (0, 0) at the bitmap's (0, 0); its coverage bitmap is made when an
// alpha update without coverage asks for one. Deleting the layer frees both (the fixture's
// leak check).
TEST_F(LayersArrange, ACompositedLayerHasBitMapsOfItsOwn) {
    // Set before the layer is made, because a layer gets its own bitmap when it is created on an
    // info with this flag.
    li_->Flags |= LIFLG_COMPOSITED;
    Rectangle bounds{6, 5, 29, 20};
    Layer *l = ILayers->CreateLayerTags(li_, LAYA_BitMap, screen_, LAYA_Bounds, &bounds, LAYA_Flags,
                                        LAYERSMART | LAYERCOMPOSITE, TAG_DONE);
    Layer *plain = Front(30, 0, 40, 10, LAYERSMART);
    ASSERT_TRUE(l && plain);
    ASSERT_NE(l->OwnBitMap, nullptr);
    // The bounds 6..29 by 5..20 give 24 by 16 pixels. Width is tested as a minimum because a
    // bitmap may be allocated wider than asked; the height must match.
    EXPECT_GE(IGraphics->GetBitMapAttr(l->OwnBitMap, BMA_WIDTH), 24u);
    EXPECT_EQ(IGraphics->GetBitMapAttr(l->OwnBitMap, BMA_HEIGHT), 16u);
    EXPECT_EQ(plain->OwnBitMap, nullptr) << "only LAYERCOMPOSITE layers";
    WORD offset[2] = {};
    EXPECT_EQ(ILayers->GetLayerBitMap(l, 0, offset), l->OwnBitMap);
    EXPECT_EQ(offset[0], 6) << "screen coordinates less the offset are the bitmap's";
    EXPECT_EQ(offset[1], 5);
    // Kinds 0 and 1 both give the colour bitmap, and the offset pointer may be null. Kind 2 is the
    // coverage, which does not exist yet.
    EXPECT_EQ(ILayers->GetLayerBitMap(l, 1, nullptr), l->OwnBitMap);
    EXPECT_EQ(ILayers->GetLayerBitMap(l, 2, nullptr), nullptr);
    const UBYTE alpha[1] = {9};
    ILayers->UpdateLayerAlpha(l, alpha, 1, 1, 0, 0, 1, 1, 0);
    EXPECT_EQ(ILayers->GetLayerBitMap(l, 2, nullptr), nullptr) << "coverage given, none asked for";
    // A null alpha pointer is what makes the library create the coverage bitmap; the update
    // before, with alpha given, did not.
    ILayers->UpdateLayerAlpha(l, nullptr, ~0UL, 0, 0, 0, 1, 1, 0);
    BitMap *coverage = ILayers->GetLayerBitMap(l, 2, nullptr);
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(IGraphics->GetBitMapAttr(coverage, BMA_DEPTH), 8u) << "a byte a pixel";
    EXPECT_EQ(IGraphics->GetBitMapAttr(coverage, BMA_HEIGHT), 16u);
    // The same request on a layer without LAYERCOMPOSITE must not create a coverage bitmap.
    ILayers->UpdateLayerAlpha(plain, nullptr, ~0UL, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(ILayers->GetLayerBitMap(plain, 2, nullptr), nullptr);
    ILayers->DeleteLayer(0, plain);
    ILayers->DeleteLayer(0, l);
}

TEST_F(LayersArrange, DisposingALayerInfoTakesItsRemainingLayersAlong) {
    ASSERT_NE(Front(0, 0, 15, 15, LAYERSMART), nullptr);
    ASSERT_NE(Front(8, 8, 23, 23, LAYERSMART), nullptr);
    // Disposing works from the top layer down until none is left, then frees the info, so the
    // pointer may not be used afterwards.
    ILayers->DisposeLayerInfo(li_);
    li_ = nullptr; // the fixture's leak check shows nothing stayed behind
}

TEST_F(LayersArrange, ALayerInfoOfTheCallersOwnWorksLikeANewOne) {
    // Left uninitialised on purpose of the call below: InitLayers clears the whole record before
    // setting it up.
    Layer_Info own;
    ILayers->InitLayers(&own);
    Layer *l = ILayers->CreateUpfrontLayer(&own, screen_, 0, 0, 7, 7, LAYERSMART, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->LayerInfo, &own);
    // InitLayers left the bitmap null, so it is the first layer that gives the info its bitmap.
    EXPECT_EQ(own.BitMap, screen_);
    EXPECT_TRUE(ILayers->DeleteLayer(0, l));
    EXPECT_EQ(own.top_layer, nullptr);
    // InitLayers does not set NEWLAYERINFO_CALLED, so disposing frees no memory for the info; with
    // that flag it would try to free this stack variable.
    ILayers->DisposeLayerInfo(&own);
}

// Random stacks of smart- and simple-refresh layers, changed in every way the library has:
// after each change every layer repairs its damage by drawing its picture again, and then
// the screen must be what a painter's model shows (the shown layers painted from the back,
// pen 0 where none is), and a smart-refresh layer must keep the rest of its picture in
// backing store (all of it while hidden).
TEST_F(LayersArrange, RandomChangesShowWhatAPaintersModelShows) {
    // The expected state of one layer: b is in bitmap coordinates, At() takes layer coordinates. A
    // hidden layer stays in the stack and keeps its place, because the library keeps it in its
    // list too.
    struct Model {
        Layer *layer;
        Rectangle b;
        bool smart, hidden;
        LONG pen, mark;
        // Its picture in layer coordinates: its pen, with a mark near the corner so that
        // moved pixels show where they went.
        LONG At(LONG x, LONG y) const { return x >= 1 && x <= 6 && y >= 1 && y <= 4 ? mark : pen; }
    };
    // A fixed start value repeats the same changes on each run, so the round and step in a failure
    // message can be reached again. It is not reset between rounds, which therefore differ.
    uint32_t seed = 777;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // cycle. The result is 0 to n - 1, and n must be above 0.
        return int((seed >> 16) % unsigned(n));
    };
    auto draw = [](const Model &m) {
        Fill(m.layer->rp, ULONG(m.pen), 0, 0, m.b.MaxX - m.b.MinX, m.b.MaxY - m.b.MinY);
        // Drawn second, over the pen, with the same area that At() tests; change both together.
        Fill(m.layer->rp, ULONG(m.mark), 1, 1, 6, 4);
    };
    auto fits = [](const Rectangle &r) { return r.MinX >= 0 && r.MinY >= 0 && r.MaxX < kWidth && r.MaxY < kHeight; };
    for (int round = 0; round < 6; round++) {
        std::vector<Model> stack; // front to back
        for (int step = 0; step < 60; step++) {
            // With no layers the step has to create one. A create on a full stack of 8, or op 8
            // with a single layer, matches no branch, and the step then just repeats the checks.
            const int op = stack.empty() ? 0 : next(10);
            const size_t at = stack.empty() ? 0 : size_t(next(int(stack.size())));
            SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step << " op " << op << " layer " << at);
            if (op <= 1 && stack.size() < 8) {
                const WORD x0 = WORD(next(kWidth - 8)), y0 = WORD(next(kHeight - 6));
                // A new layer is at least 8 by 6, so the mark fits with a border. x0 is at most
                // kWidth - 9, which keeps the argument of next() at 1 or more and the right edge
                // at kWidth - 2 or less.
                const Rectangle b{x0, y0, WORD(x0 + 7 + next(kWidth - 8 - x0)), WORD(y0 + 5 + next(kHeight - 6 - y0))};
                const bool smart = next(2);
                const LONG flags = smart ? LAYERSMART : LAYERSIMPLE;
                Layer *l = op == 0 ? ILayers->CreateUpfrontLayer(li_, screen_, b.MinX, b.MinY, b.MaxX, b.MaxY, flags, nullptr)
                                   : ILayers->CreateBehindLayer(li_, screen_, b.MinX, b.MinY, b.MaxX, b.MaxY, flags, nullptr);
                ASSERT_NE(l, nullptr);
                // Pens run from 1 to 15, leaving 0 to mean that no layer is there. Braces evaluate
                // left to right, so the two random draws happen in a fixed order.
                const Model m{l, b, smart, false, 1 + next(15), 1 + next(15)};
                stack.insert(op == 0 ? stack.begin() : stack.end(), m);
                draw(m);
            } else if (op == 2 && !stack.empty()) {
                ASSERT_TRUE(ILayers->DeleteLayer(0, stack[at].layer));
                stack.erase(stack.begin() + long(at));
            } else if (op == 3 || op == 4 || op == 5) {
                // Moved, sized, or both; a request off the screen fails and changes nothing.
                Model &m = stack[at];
                const LONG dx = op != 4 ? next(21) - 10 : 0, dy = op != 4 ? next(17) - 8 : 0;
                const LONG dw = op != 3 ? next(21) - 10 : 0, dh = op != 3 ? next(17) - 8 : 0;
                // The far edges take both the move and the size change, the near ones just the
                // move. Op 3 has no size change and op 4 no move.
                const Rectangle b{WORD(m.b.MinX + dx), WORD(m.b.MinY + dy), WORD(m.b.MaxX + dx + dw),
                                  WORD(m.b.MaxY + dy + dh)};
                const bool ok = fits(b) && b.MaxX >= b.MinX && b.MaxY >= b.MinY;
                const LONG done = op == 3   ? ILayers->MoveLayer(0, m.layer, dx, dy)
                                  : op == 4 ? ILayers->SizeLayer(0, m.layer, dw, dh)
                                            : ILayers->MoveSizeLayer(m.layer, dx, dy, dw, dh);
                // Success must agree with the model both ways: a request that fits may not be
                // refused, and one that does not fit may not be accepted.
                ASSERT_EQ(done != 0, ok) << "to " << b;
                if (ok) m.b = b;
            } else if (op == 6 || op == 7) {
                // A copy, since the erase below would leave a reference pointing at a different
                // entry.
                const Model m = stack[at];
                ASSERT_TRUE(op == 6 ? ILayers->UpfrontLayer(0, m.layer) : ILayers->BehindLayer(0, m.layer));
                stack.erase(stack.begin() + long(at));
                stack.insert(op == 6 ? stack.begin() : stack.end(), m);
            } else if (op == 8 && stack.size() > 1) {
                // The offset runs from 1 to size - 1, so the result cannot be at itself. With 3
                // layers and at = 2 it gives 0 or 1.
                const size_t other = (at + 1 + size_t(next(int(stack.size()) - 1))) % stack.size();
                const Model m = stack[at];
                // Kept as a layer pointer because the erase shifts the indexes; its place is
                // looked up again afterwards.
                Layer *target = stack[other].layer;
                ASSERT_TRUE(ILayers->MoveLayerInFrontOf(m.layer, target));
                stack.erase(stack.begin() + long(at));
                auto it = std::find_if(stack.begin(), stack.end(), [target](const Model &o) { return o.layer == target; });
                stack.insert(it, m);
            } else if (op == 9) {
                Model &m = stack[at];
                // ShowLayer gets no target here and the model does not move the entry, so the
                // order check below also tests that hiding and showing keep a layer's place.
                ASSERT_TRUE(m.hidden ? ILayers->ShowLayer(m.layer, nullptr) : ILayers->HideLayer(m.layer));
                m.hidden = !m.hidden;
            }
            // Comes first so that the loop below does not index past the end of a shorter list.
            ASSERT_EQ(Order(li_).size(), stack.size());
            for (size_t i = 0; i < stack.size(); i++) ASSERT_EQ(Order(li_)[i], stack[i].layer) << "place " << i;
            // Each layer draws again what it was told is damaged.
            for (const Model &m : stack) {
                if (!(m.layer->Flags & LAYERREFRESH)) continue;
                // Between these calls drawing is narrowed to the damage. draw() paints the full
                // picture, yet just the damaged pixels change, so damage the library failed to
                // record stays wrong on screen and is caught below.
                ILayers->BeginUpdate(m.layer);
                draw(m);
                ILayers->EndUpdate(m.layer, TRUE);
            }
            for (LONG y = 0; y < kHeight; y++)
                for (LONG x = 0; x < kWidth; x++) {
                    const Model *top = nullptr;
                    // The stack runs front to back, so the first shown layer that covers the pixel
                    // is the one to be seen.
                    for (const Model &m : stack)
                        if (!m.hidden && x >= m.b.MinX && x <= m.b.MaxX && y >= m.b.MinY && y <= m.b.MaxY) {
                            top = &m;
                            break;
                        }
                    ASSERT_EQ(ScreenPen(x, y), top ? top->At(x - top->b.MinX, y - top->b.MinY) : 0) << "at " << x << "," << y;
                    for (const Model &m : stack) {
                        // Skips simple layers, which keep nothing, pixels outside the layer, and
                        // the pixel's top layer, whose copy is on screen. A hidden layer cannot be
                        // top, so its whole picture is checked in backing store.
                        if (!m.smart || &m == top || x < m.b.MinX || x > m.b.MaxX || y < m.b.MinY || y > m.b.MaxY) continue;
                        ASSERT_EQ(StoredPen(m.layer, x, y), m.At(x - m.b.MinX, y - m.b.MinY))
                            << "kept by layer " << (&m - stack.data()) << " at " << x << "," << y;
                    }
                }
        }
        for (const Model &m : stack) ASSERT_TRUE(ILayers->DeleteLayer(0, m.layer));
        // The next round's model expects pen 0 wherever no layer lies, so the bitmap is set to
        // that before it starts.
        FillScreen(0);
    }
}
