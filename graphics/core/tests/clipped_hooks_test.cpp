// Slots 47-49: the caller's function once per visible piece of a point or rectangle of a
// layerless rastport, clipped to its bitmap, with the main interface first and the source
// position moved by the clipping.
#include "board_fixture.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <graphics/rastport.h>
#include <vidcore/pixel_format.h>
#include <functional>

namespace vidcore_test {
namespace {

struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

// One shape for all three callbacks: a point is stored as a 1 by 1 rectangle, and calls without an
// array store null data and source 0, 0, so the expected lists compare directly.
struct Call {
    APTR first;
    APTR data;
    LONG sx, sy, x, y, w, h;
    // Read while the callback runs, so it tells what the callee sees in the rastport, not what the
    // caller set up.
    bool layerOff;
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
// The array callback takes its data and source position ahead of the rastport, unlike the other
// two.
void OnArray(APTR first, APTR data, LONG sx, LONG sy, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    gCalls.push_back({first, data, sx, sy, x, y, w, h, !rp->Layer});
}

TEST_F(BoardTest, ClippedCallbacksOnALayerlessRastPort) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    BitMap *bm = vc_->AllocBitMapTags(nullptr, 100, 50, 0x80000002, ULONG(PIXFMT_CLUT8), TAG_DONE);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    gfx->InitRastPort(&rp);
    // Set after InitRastPort, which resets the rastport's fields.
    rp.BitMap = bm;
    // The bitmap's size as the graphics library gives it (rows may be padded wider).
    const LONG bw = LONG(gfx->GetBitMapAttr(bm, BMA_WIDTH)), bh = LONG(gfx->GetBitMapAttr(bm, BMA_HEIGHT));
    ASSERT_GE(bw, 100);
    ASSERT_EQ(bh, 50);
    // The callbacks must receive this interface as their first argument.
    APTR self = vc_;
    int data = 0;
    struct Case {
        const char *what;
        std::function<void()> run;
        // An empty list means the callback must not run at all.
        std::vector<Call> want;
    };
    // Cutting the left or top moves the source by the same amount: x -3, y -1, size 12 by 6 with
    // source 5, 2 becomes 0, 0, size 9 by 5 with source 8, 3. At the right and bottom only the
    // size shrinks: ten columns from bw - 5 leave five. A height of 0x10003 keeps its low 16 bits,
    // 3. Cases at the right edge use bw, since padding may make the bitmap wider than 100.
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
        {"array height taken as 16 bits",
         [&] { vc_->WritePixelArrayClipped(&data, 0, 0, &rp, 0, 0, 4, 0x10003, APTR(OnArray)); },
         {{self, &data, 0, 0, 0, 0, 4, 3, true}}},
    };
    for (const Case &c : cases) {
        // The list is global, so calls from the case before would otherwise count here.
        gCalls.clear();
        c.run();
        EXPECT_EQ(gCalls, c.want) << c.what;
    }
    vc_->FreeBitMapTags(nullptr, bm, TAG_DONE);
}

} // namespace
} // namespace vidcore_test
