// Layers on vidcore's own bitmaps: making and deleting layers on a bitmap from
// AllocBitMapTags leaves its header, its item and its blocks intact (the memory checker
// watches the item's guard and the frees), and the graphics layer locks are the layer's
// own semaphore, the one the layers library takes.
#include "board_fixture.h"
#include <tavro/library_interface.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <graphics/clip.h>
#include <vidcore/pixel_format.h>
#include <task_harness.h>

namespace vidcore_test {
namespace {

constexpr ULONG kFormatTag = 0x80000002, kClearTag = 0x80000003, kDisplayableTag = 0x80000004,
                kNoMemoryTag = 0x80000006, kCardOnlyTag = 0x80000015;

// Two overlapping layers made and deleted on the bitmap; its header stays as it was.
void LayersComeAndGo(LayersIFace *layers, BitMap *bm, ULONG flags) {
    const BitMap before = *bm;
    Layer_Info *li = layers->NewLayerInfo();
    ASSERT_NE(li, nullptr);
    Layer *back = layers->CreateUpfrontLayer(li, bm, 0, 0, 99, 49, flags, nullptr);
    Layer *front = layers->CreateUpfrontLayer(li, bm, 30, 10, 119, 59, flags, nullptr);
    EXPECT_TRUE(back && front);
    if (front) layers->DeleteLayer(0, front);
    if (back) layers->DeleteLayer(0, back);
    layers->DisposeLayerInfo(li);
    EXPECT_EQ(bm->BytesPerRow, before.BytesPerRow);
    EXPECT_EQ(bm->Rows, before.Rows);
    EXPECT_EQ(bm->Depth, before.Depth);
    EXPECT_EQ(bm->pad, before.pad);
    for (int p = 0; p < 8; p++) EXPECT_EQ(bm->Planes[p], before.Planes[p]) << "plane " << p;
}

TEST_F(BoardTest, LayersOnAVidcoreBitMapLeaveItWhole) {
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(layers);
    BoardContext *board = InitModelBoard({"MODELFLAGS=0x8000"});
    ASSERT_NE(board, nullptr);
    struct Case {
        const char *name;
        ULONG format, flags;
        bool onBoard;
        ULONG extraTag = TAG_IGNORE; // given with the value 1
    };
    const Case cases[] = {{"smart clut8", PIXFMT_CLUT8, LAYERSMART, false},
                          {"smart rgb16", PIXFMT_RGB16, LAYERSMART, false},
                          {"smart rgb16 on the board", PIXFMT_RGB16, LAYERSMART, true},
                          {"simple clut8 displayable", PIXFMT_CLUT8, LAYERSIMPLE, true, kDisplayableTag},
                          {"simple rgb16 on the board only", PIXFMT_RGB16, LAYERSIMPLE, true, kCardOnlyTag},
                          {"simple rgb16 without main memory", PIXFMT_RGB16, LAYERSIMPLE, true, kNoMemoryTag}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitMap *bm = vc_->AllocBitMapTags(c.onBoard ? board : nullptr, 120, 60, kFormatTag, c.format, kClearTag, 1,
                                          c.extraTag, 1, TAG_DONE);
        ASSERT_NE(bm, nullptr);
        LayersComeAndGo(layers.get(), bm, c.flags);
        EXPECT_EQ(vc_->FreeBitMapTags(nullptr, bm, TAG_DONE), 1u);
    }
    // A simple layer on every format, in main memory and on the board.
    for (ULONG format = 0; format < 22; format++)
        for (BoardContext *where : {static_cast<BoardContext *>(nullptr), board}) {
            SCOPED_TRACE(::testing::Message() << "format " << format << (where ? " on the board" : ""));
            BitMap *bm = vc_->AllocBitMapTags(where, 120, 60, kFormatTag, format, TAG_DONE);
            ASSERT_NE(bm, nullptr);
            LayersComeAndGo(layers.get(), bm, LAYERSIMPLE);
            EXPECT_EQ(vc_->FreeBitMapTags(nullptr, bm, TAG_DONE), 1u);
        }
}

struct LockJob {
    LayersIFace *layers;
    GfxIFace *gfx;
    Layer *layer;
    volatile int stage;
    volatile BOOL tried;
};

void TryThroughGraphics(ULONG jobWord) {
    auto *job = tavro::testing::Ptr<LockJob>(jobWord);
    job->tried = job->gfx->TryLockLayerDirect(job->layer);
    if (job->tried) job->gfx->UnlockLayerDirect(job->layer);
}

void LockThroughLayers(ULONG jobWord) {
    auto *job = tavro::testing::Ptr<LockJob>(jobWord);
    job->stage = 1;
    job->layers->LockLayer(0, job->layer);
    job->stage = 2;
    job->layers->UnlockLayer(job->layer);
}

// While the graphics call holds the layer, a task locking it through the layers library
// waits, and goes on once the unlock call lets go; the try form fails for another holder.
TEST_F(BoardTest, GraphicsLayerLocksHoldOffTheLayersLibrary) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(gfx && layers);
    BitMap *bm = vc_->AllocBitMapTags(nullptr, 64, 32, kFormatTag, PIXFMT_CLUT8, TAG_DONE);
    ASSERT_NE(bm, nullptr);
    Layer_Info *li = layers->NewLayerInfo();
    Layer *layer = layers->CreateUpfrontLayer(li, bm, 0, 0, 31, 15, LAYERSIMPLE, nullptr);
    ASSERT_NE(layer, nullptr);

    gfx->LockLayerDirect(layer);
    EXPECT_EQ(layer->Lock.ss_Owner, IExec->FindTask(nullptr));
    LockJob job{layers.get(), gfx.get(), layer, 0, TRUE};
    {
        tavro::testing::TaskGroup group;
        const LONG above = IExec->FindTask(nullptr)->tc_Node.ln_Pri + 1;
        group.Spawn("layer trier", above, APTR(TryThroughGraphics), {tavro::testing::Arg(&job)});
        tavro::testing::RunReadyTasks();
        EXPECT_FALSE(job.tried) << "the try form fails while another task holds the layer";
        group.Spawn("layer locker", above, APTR(LockThroughLayers), {tavro::testing::Arg(&job)});
        tavro::testing::RunReadyTasks();
        EXPECT_EQ(job.stage, 1) << "the layers library waits while graphics holds the layer";
        gfx->UnlockLayerDirect(layer);
        group.WaitAll();
        EXPECT_EQ(job.stage, 2) << "and goes on once it is let go";
    }
    EXPECT_EQ(layer->Lock.ss_Owner, nullptr);
    EXPECT_TRUE(gfx->TryLockLayerDirect(layer));
    gfx->UnlockLayerDirect(layer);
    EXPECT_FALSE(gfx->TryLockLayerDirect(nullptr));

    layers->DeleteLayer(0, layer);
    layers->DisposeLayerInfo(li);
    EXPECT_EQ(vc_->FreeBitMapTags(nullptr, bm, TAG_DONE), 1u);
}

} // namespace
} // namespace vidcore_test
