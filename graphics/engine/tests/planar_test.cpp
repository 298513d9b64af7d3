// Planar bitmaps converted to pens and pixels, against a bit-by-bit model of the planes.
#include "engine_fixture.h"
#include "pixel_values.h"
#include <pixelengine/planar.h>
#include <graphics/gfx.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr UWORD kPlaneRow = 12;

class Planar : public EngineTest {
protected:
    // A bitmap of `depth` noise planes of three rows; `constant` replaces planes by NULL or ones.
    BitMap Make(UBYTE depth, std::vector<std::vector<UBYTE>> &planes) {
        BitMap bm{};
        bm.BytesPerRow = kPlaneRow, bm.Rows = 3, bm.Depth = depth;
        planes.clear();
        for (unsigned p = 0; p < 8; p++) planes.push_back(Noise(kPlaneRow * 3, 40 + p));
        for (unsigned p = 0; p < 8; p++) bm.Planes[p] = planes[p].data();
        return bm;
    }
};

// The pen of pixel (x, y) from the planes' bits.
UBYTE ModelPen(const BitMap &bm, LONG x, LONG y) {
    UBYTE pen = 0;
    for (unsigned p = 0; p < 8 && p < bm.Depth; p++) {
        const PLANEPTR plane = bm.Planes[p];
        bool bit;
        if (!plane) bit = false;
        else if (plane == static_cast<PLANEPTR>(kOnesPlane)) bit = true;
        else bit = (plane[y * bm.BytesPerRow + x / 8] >> (7 - x % 8)) & 1;
        pen |= UBYTE(bit << p);
    }
    return pen;
}

TEST_F(Planar, RowsGiveEveryPixelsPenAndPixelValue) {
    std::vector<std::vector<UBYTE>> planes;
    struct Case {
        UBYTE depth;
        LONG x, width;
        int nullPlane, onesPlane; // -1: none
    };
    // x 13 width 2: bits 2 and 1 of the first byte; depth 9 reads planes 0-7; constant planes.
    const Case cases[] = {{8, 13, 2, -1, -1}, {9, 0, 64, -1, -1}, {3, 5, 40, 0, 1},  {1, 7, 1, -1, -1},
                          {5, 8, 16, 4, -1},  {8, 3, 77, -1, 7},  {2, 0, 5, -1, -1}, {4, 6, 9, 3, 2}};
    ULONG penTable[256];
    for (ULONG p = 0; p < 256; p++) penTable[p] = 0xA0000000 | p * 0x010307;
    for (const Case &c : cases) {
        BitMap bm = Make(c.depth, planes);
        if (c.nullPlane >= 0) bm.Planes[c.nullPlane] = nullptr;
        if (c.onesPlane >= 0) bm.Planes[c.onesPlane] = static_cast<PLANEPTR>(kOnesPlane);
        for (ULONG bytes : {1u, 2u, 3u, 4u}) {
            std::vector<UBYTE> out = Noise(c.width * 4 + 8, c.depth), want = out;
            UBYTE *d = out.data() + 1;
            if (bytes == 1) PlanarToPens(&bm, c.x, 1, d, ULONG(c.width));
            if (bytes == 2) PlanarToPixels16(&bm, c.x, 1, d, ULONG(c.width), penTable);
            if (bytes == 3) PlanarToPixels24(&bm, c.x, 1, d, ULONG(c.width), penTable);
            if (bytes == 4) PlanarToPixels32(&bm, c.x, 1, d, ULONG(c.width), penTable);
            for (LONG i = 0; i < c.width; i++) {
                const UBYTE pen = ModelPen(bm, c.x + i, 1);
                const ULONG v = penTable[pen];
                UBYTE *p = want.data() + 1 + i * bytes;
                if (bytes == 1) *p = pen;
                else if (bytes == 3) p[0] = UBYTE(v), p[1] = UBYTE(v >> 8), p[2] = UBYTE(v >> 16);
                else StoreValue(p, bytes, v);
            }
            ASSERT_EQ(out, want) << "depth " << int(c.depth) << " x " << c.x << " bytes " << bytes;
        }
    }
}

TEST_F(Planar, ConstantPlanesGiveFixedPenBits) {
    std::vector<std::vector<UBYTE>> planes;
    BitMap bm = Make(3, planes);
    bm.Planes[0] = nullptr;
    bm.Planes[1] = static_cast<PLANEPTR>(kOnesPlane);
    UBYTE pens[24];
    PlanarToPens(&bm, 0, 0, pens, 24);
    for (int i = 0; i < 24; i++) {
        EXPECT_EQ(pens[i] & 3, 2) << i;
        EXPECT_EQ(pens[i] >> 2, (planes[2][i / 8] >> (7 - i % 8)) & 1) << i;
    }
}

TEST_F(Planar, NoWidthOrNoDepthWritesNothing) {
    std::vector<std::vector<UBYTE>> planes;
    BitMap bm = Make(0, planes);
    UBYTE out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    PlanarToPens(&bm, 0, 0, out, 8);
    bm.Depth = 8;
    PlanarToPens(&bm, 0, 0, out, 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[7], 8);
}

} // namespace
