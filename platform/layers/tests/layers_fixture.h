#ifndef TAVRO_TESTS_LAYERS_FIXTURE_H
#define TAVRO_TESTS_LAYERS_FIXTURE_H
// Layers on a small planar screen: graphics and layers opened by name once per binary, a
// fresh 64 x 48 screen of 16 pens and a layer info for every test, and ways to read pens
// back from the screen and from a layer's backing store. Included by one file per binary.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/graphics.h>
#include <proto/layers.h>
#include <ostream>
#include <vector>

struct GfxIFace *IGraphics = nullptr;
struct GfxBase *GfxBase = nullptr;
struct LayersIFace *ILayers = nullptr;
struct Library *LayersBase = nullptr;

inline bool operator==(const Rectangle &a, const Rectangle &b) {
    return a.MinX == b.MinX && a.MinY == b.MinY && a.MaxX == b.MaxX && a.MaxY == b.MaxY;
}
inline std::ostream &operator<<(std::ostream &os, const Rectangle &r) {
    return os << "(" << r.MinX << "," << r.MinY << ")-(" << r.MaxX << "," << r.MaxY << ")";
}

namespace tavro::testing {

class LayersTest : public SystemTest {
protected:
    static constexpr LONG kWidth = 64, kHeight = 48;

    // The libraries live for the whole run, so they are opened once, outside the tests.
    static void SetUpTestSuite() {
        graphics_.open("graphics.library", 54);
        GfxBase = graphics_.libraryAs<struct GfxBase>();
        IGraphics = graphics_.get();
        ASSERT_NE(GfxBase, nullptr);
        layers_.open("layers.library", 54);
        LayersBase = layers_.library();
        ILayers = layers_.get();
        ASSERT_TRUE(IsOpen(layers_, "layers.library"));
    }
    static void TearDownTestSuite() {
        layers_.close();
        graphics_.close();
    }
    inline static LibraryInterface<GfxIFace> graphics_;
    inline static LibraryInterface<LayersIFace> layers_;

    void SetUp() override {
        SystemTest::SetUp();
        screen_ = IGraphics->AllocBitMap(kWidth, kHeight, 4, BMF_CLEAR, nullptr);
        ASSERT_NE(screen_, nullptr);
        li_ = ILayers->NewLayerInfo();
        ASSERT_NE(li_, nullptr);
    }
    void TearDown() override {
        ILayers->DisposeLayerInfo(li_);
        IGraphics->FreeBitMap(screen_);
        SystemTest::TearDown();
    }

    // Pens of a bitmap, read through a rastport of its own.
    static LONG PenAt(BitMap *bm, LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        return IGraphics->GetPixel(&rp, WORD(x), WORD(y));
    }
    LONG ScreenPen(LONG x, LONG y) const { return PenAt(screen_, x, y); }

    static void Fill(RastPort *rp, ULONG pen, LONG x0, LONG y0, LONG x1, LONG y1) {
        IGraphics->SetAPen(rp, pen);
        IGraphics->FillRastRect(rp, WORD(x0), WORD(y0), WORD(x1), WORD(y1));
    }
    void FillScreen(ULONG pen) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = screen_;
        Fill(&rp, pen, 0, 0, kWidth - 1, kHeight - 1);
    }

    Layer *Front(LONG x0, LONG y0, LONG x1, LONG y1, LONG flags, Hook *hook = LAYERS_BACKFILL,
                 BitMap *super = nullptr) {
        Layer *l = ILayers->CreateUpfrontHookLayer(li_, screen_, x0, y0, x1, y1, flags, hook, super);
        EXPECT_NE(l, nullptr);
        return l;
    }

    // The clip rect of the layer's drawing list holding a point of the screen.
    static const ClipRect *PartAt(const Layer *l, LONG x, LONG y) {
        for (const ClipRect *cr = l->ClipRect; cr; cr = cr->Next)
            if (x >= cr->bounds.MinX && x <= cr->bounds.MaxX && y >= cr->bounds.MinY && y <= cr->bounds.MaxY) return cr;
        return nullptr;
    }
    // The pen the layer keeps in backing store for a point of the screen it does not show;
    // -1 when no backing store holds it.
    static LONG StoredPen(const Layer *l, LONG x, LONG y) {
        const ClipRect *cr = PartAt(l, x, y);
        if (!cr || !cr->lobs || !cr->BitMap) return -1;
        return PenAt(cr->BitMap, x - cr->bounds.MinX + (cr->bounds.MinX & 15) + cr->BackX,
                     y - cr->bounds.MinY + cr->BackY);
    }

    static std::vector<Rectangle> RectsOf(const Region *r) {
        std::vector<Rectangle> out;
        for (const RegionRectangle *rr = r ? r->RegionRectangle : nullptr; rr; rr = rr->Next)
            out.push_back({WORD(r->bounds.MinX + rr->bounds.MinX), WORD(r->bounds.MinY + rr->bounds.MinY),
                           WORD(r->bounds.MinX + rr->bounds.MaxX), WORD(r->bounds.MinY + rr->bounds.MaxY)});
        return out;
    }

    // Whether a point (layer coordinates) is in the layer's damage list.
    static bool Damaged(const Layer *l, LONG x, LONG y) {
        for (const Rectangle &r : RectsOf(l->DamageList))
            if (x >= r.MinX && x <= r.MaxX && y >= r.MinY && y <= r.MaxY) return true;
        return false;
    }

    BitMap *screen_ = nullptr;
    Layer_Info *li_ = nullptr;
};

// A backfill hook that records every call and fills what it is given with its pen, so a
// test sees both the message and that the rastport draws where the message says.
struct RecordingHook {
    struct Call {
        Layer *layer;
        Rectangle bounds;
        LONG offsetX, offsetY;
        BitMap *bitmap;
        Layer *rastPortLayer;
        bool layerLocked; // the caller held the layer's lock during the call
    };
    Hook hook{};
    ULONG pen;
    std::vector<Call> calls;

    explicit RecordingHook(ULONG fillPen = 0) : pen(fillPen) {
        hook.h_Entry = &Entry;
        hook.h_Data = this;
    }
    static ULONG Entry(Hook *h, APTR object, APTR message) {
        auto *self = static_cast<RecordingHook *>(h->h_Data);
        auto *rp = static_cast<RastPort *>(object);
        auto *msg = static_cast<BackFillMessage *>(message);
        bool locked = msg->Layer && msg->Layer->Lock.ss_Owner == IExec->FindTask(nullptr);
        self->calls.push_back({msg->Layer, msg->Bounds, msg->OffsetX, msg->OffsetY, rp->BitMap, rp->Layer, locked});
        if (self->pen) {
            IGraphics->SetAPen(rp, self->pen);
            IGraphics->FillRastRect(rp, msg->Bounds.MinX, msg->Bounds.MinY, msg->Bounds.MaxX, msg->Bounds.MaxY);
        }
        return 0;
    }
};

} // namespace tavro::testing

#endif
