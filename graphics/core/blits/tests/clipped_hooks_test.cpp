// Slots 47-49: the caller's function once per visible piece of a point or rectangle of a
// layerless rastport, clipped to its bitmap, with the main interface first and the source
// position moved by the clipping.
#include "../../tests/board_fixture.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <graphics/rastport.h>
#include <vidcore/pixel_format.h>
#include <interfaces/layers.h>
#include <graphics/clip.h>
#include <functional>

namespace vidcore_test {
namespace {

struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

struct Call {
    APTR first;
    APTR data;
    LONG sx, sy, x, y, w, h;
    bool layerOff;
    BitMap *bitMap = nullptr; // the bitmap holding the piece (layered calls only)
    bool operator==(const Call &o) const {
        return first == o.first && data == o.data && sx == o.sx && sy == o.sy && x == o.x && y == o.y && w == o.w &&
               h == o.h && layerOff == o.layerOff;
    }
};
std::vector<Call> gCalls;

void OnPixel(APTR first, RastPort *rp, LONG x, LONG y) { gCalls.push_back({first, nullptr, 0, 0, x, y, 1, 1, !rp->Layer}); }
void OnRect(APTR first, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    gCalls.push_back({first, nullptr, 0, 0, x, y, w, h, !rp->Layer});
}
void OnArray(APTR first, APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    gCalls.push_back({first, data, sx, sy, x, y, w, h, !rp->Layer});
}
void OnLayeredRect(APTR first, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    gCalls.push_back({first, nullptr, 0, 0, x, y, w, h, !rp->Layer, rp->BitMap});
}
void OnLayeredArray(APTR first, APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    gCalls.push_back({first, data, sx, sy, x, y, w, h, !rp->Layer, rp->BitMap});
}

TEST_F(BoardTest, ClippedCallbacksOnALayerlessRastPort) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    BitMap *bm = vc_->AllocBitMapTags(nullptr, 100, 50, 0x80000002, ULONG(PIXFMT_CLUT8), TAG_DONE);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm;
    // The bitmap's size as the graphics library gives it (rows may be padded wider).
    const LONG bw = LONG(gfx->GetBitMapAttr(bm, BMA_WIDTH)), bh = LONG(gfx->GetBitMapAttr(bm, BMA_HEIGHT));
    ASSERT_GE(bw, 100);
    ASSERT_EQ(bh, 50);
    APTR self = vc_;
    int data = 0;
    struct Case {
        const char *what;
        std::function<void()> run;
        std::vector<Call> want;
    };
    const Case cases[] = {
        {"pixel left of the bitmap", [&] { vc_->DoPixelHookClipped(&rp, -1, 0, APTR(OnPixel)); }, {}},
        {"pixel at the origin", [&] { vc_->DoPixelHookClipped(&rp, 0, 0, APTR(OnPixel)); },
         {{self, nullptr, 0, 0, 0, 0, 1, 1, true}}},
        {"pixel below the bitmap", [&] { vc_->DoPixelHookClipped(&rp, 5, 50, APTR(OnPixel)); }, {}},
        {"rectangle from x -3, width 10", [&] { vc_->DoRectHookClipped(&rp, -3, 4, 10, 2, APTR(OnRect)); },
         {{self, nullptr, 0, 0, 0, 4, 7, 2, true}}},
        {"rectangle past the right and bottom", [&] { vc_->DoRectHookClipped(&rp, bw - 5, 45, 10, 10, APTR(OnRect)); },
         {{self, nullptr, 0, 0, bw - 5, 45, 5, 5, true}}},
        {"rectangle wholly outside", [&] { vc_->DoRectHookClipped(&rp, bw, 0, 4, 4, APTR(OnRect)); }, {}},
        {"pixel right of the bitmap", [&] { vc_->DoPixelHookClipped(&rp, bw, 0, APTR(OnPixel)); }, {}},
        {"zero width", [&] { vc_->DoRectHookClipped(&rp, 1, 1, 0, 4, APTR(OnRect)); }, {}},
        {"negative height", [&] { vc_->DoRectHookClipped(&rp, 1, 1, 4, -4, APTR(OnRect)); }, {}},
        {"array from x -3, source x 5",
         [&] { vc_->WritePixelArrayClipped(&data, 5, 2, &rp, -3, -1, 12, 6, APTR(OnArray)); },
         {{self, &data, 8, 3, 0, 0, 9, 5, true}}},
        // Clipped on the full values: none of these names a pixel of the bitmap's low 16 bits.
        {"pixel at x 65541", [&] { vc_->DoPixelHookClipped(&rp, 65541, 0, APTR(OnPixel)); }, {}},
        {"pixel at x -65531", [&] { vc_->DoPixelHookClipped(&rp, -65531, 3, APTR(OnPixel)); }, {}},
        {"pixel at y 65539", [&] { vc_->DoPixelHookClipped(&rp, 2, 65539, APTR(OnPixel)); }, {}},
        {"rectangle from x 65541", [&] { vc_->DoRectHookClipped(&rp, 65541, 0, 4, 4, APTR(OnRect)); }, {}},
        {"rectangle from x -65533, width 65540",
         [&] { vc_->DoRectHookClipped(&rp, -65533, 1, 65540, 2, APTR(OnRect)); },
         {{self, nullptr, 0, 0, 0, 1, 7, 2, true}}},
        {"rectangle of height 65539", [&] { vc_->DoRectHookClipped(&rp, 1, 0, 2, 65539, APTR(OnRect)); },
         {{self, nullptr, 0, 0, 1, 0, 2, bh, true}}},
        {"rectangle whose right edge passes 2^31",
         [&] { vc_->DoRectHookClipped(&rp, 0x7FFFFFF0, 0, 0x40, 4, APTR(OnRect)); }, {}},
        {"array from x 65541", [&] { vc_->WritePixelArrayClipped(&data, 0, 0, &rp, 65541, 0, 4, 3, APTR(OnArray)); }, {}},
        {"array height taken as 16 bits",
         [&] { vc_->WritePixelArrayClipped(&data, 0, 0, &rp, 0, 0, 4, 0x10003, APTR(OnArray)); },
         {{self, &data, 0, 0, 0, 0, 4, 3, true}}},
    };
    for (const Case &c : cases) {
        gCalls.clear();
        c.run();
        EXPECT_EQ(gCalls, c.want) << c.what;
    }
    vc_->FreeBitMapTags(nullptr, bm, TAG_DONE);
}

// A rectangle of a window half covered by another: one call per piece, with the layer off;
// the visible pieces at their screen position in the screen's bitmap, the covered ones in
// another bitmap (the window's backing store); the array form's source moved with each
// piece; together the pieces cover the rectangle once.
TEST_F(BoardTest, ClippedCallbacksThroughALayer) {
    Graphics gfx;
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(gfx);
    ASSERT_TRUE(layers);
    BitMap *screen = gfx->AllocBitMap(100, 50, 8, BMF_CLEAR, nullptr);
    ASSERT_NE(screen, nullptr);
    Layer_Info *li = layers->NewLayerInfo();
    ASSERT_NE(li, nullptr);
    Layer *back = layers->CreateUpfrontLayer(li, screen, 5, 3, 64, 42, LAYERSMART, nullptr);
    Layer *front = layers->CreateUpfrontLayer(li, screen, 35, 13, 84, 32, LAYERSMART, nullptr);
    ASSERT_TRUE(back && front);
    APTR self = vc_;
    int data = 0;
    // The rectangle in the back layer's coordinates, and the covered part in the screen's.
    const LONG rx = 10, ry = 5, rw = 40, rh = 20, sx = 7, sy = 2;
    auto covered = [&](LONG X, LONG Y) { return X >= 35 && X <= 84 && Y >= 13 && Y <= 32; };
    for (bool array : {false, true}) {
        SCOPED_TRACE(array ? "pixel array" : "rectangle");
        gCalls.clear();
        if (array) vc_->WritePixelArrayClipped(&data, sx, sy, back->rp, rx, ry, rw, rh, APTR(OnLayeredArray));
        else vc_->DoRectHookClipped(back->rp, rx, ry, rw, rh, APTR(OnLayeredRect));
        ASSERT_FALSE(gCalls.empty());
        EXPECT_EQ(back->rp->Layer, back) << "the layer is set back";
        std::vector<int> hits(size_t(rw * rh), 0);
        bool sawCovered = false;
        for (const Call &c : gCalls) {
            EXPECT_EQ(c.first, self);
            EXPECT_TRUE(c.layerOff);
            ASSERT_GT(c.w, 0);
            ASSERT_GT(c.h, 0);
            if (c.bitMap == screen) {
                // Visible: at the screen position of its layer position, not under the front.
                const LONG lx = c.x - 5, ly = c.y - 3;
                if (array) {
                    EXPECT_EQ(c.sx - sx, lx - rx);
                    EXPECT_EQ(c.sy - sy, ly - ry);
                }
                for (LONG y = 0; y < c.h; y++)
                    for (LONG x = 0; x < c.w; x++) {
                        EXPECT_FALSE(covered(c.x + x, c.y + y)) << c.x + x << "," << c.y + y;
                        const LONG px = lx + x - rx, py = ly + y - ry;
                        ASSERT_TRUE(px >= 0 && px < rw && py >= 0 && py < rh);
                        hits[size_t(py * rw + px)]++;
                    }
            } else {
                sawCovered = true;
                ASSERT_NE(c.bitMap, nullptr);
                if (!array) continue; // only the array form says where the piece lies
                const LONG px = c.sx - sx, py = c.sy - sy;
                for (LONG y = 0; y < c.h; y++)
                    for (LONG x = 0; x < c.w; x++) {
                        ASSERT_TRUE(px + x >= 0 && px + x < rw && py + y >= 0 && py + y < rh);
                        EXPECT_TRUE(covered(5 + rx + px + x, 3 + ry + py + y)) << px + x << "," << py + y;
                        hits[size_t((py + y) * rw + px + x)]++;
                    }
            }
        }
        EXPECT_TRUE(sawCovered) << "the covered part is reached in the backing store";
        if (array) {
            for (size_t i = 0; i < hits.size(); i++) ASSERT_EQ(hits[i], 1) << "pixel " << i % rw << "," << i / rw;
        }
    }
    layers->DeleteLayer(0, front);
    layers->DeleteLayer(0, back);
    layers->DisposeLayerInfo(li);
    gfx->FreeBitMap(screen);
}

} // namespace
} // namespace vidcore_test
