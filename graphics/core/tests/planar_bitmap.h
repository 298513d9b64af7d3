#ifndef VIDCORE_TESTS_PLANAR_BITMAP_H
#define VIDCORE_TESTS_PLANAR_BITMAP_H
#include <interfaces/graphics.h>
#include <interfaces/exec.h>
#include <vector>

namespace vidcore_test {

// A planar bitmap of its own: planes in memory the native blitter cannot reach (fast
// memory), or the graphics library's own (chip memory).
struct PlanarBitMap {
    BitMap bm{};
    std::vector<APTR> blocks;
    PlanarBitMap(GfxIFace *gfx, LONG w, LONG h, LONG depth, ULONG memory) {
        gfx->SetUpBitMap(&bm, depth, w, h);
        for (LONG p = 0; p < depth; p++) {
            APTR block = IExec->AllocVec(ULONG(bm.BytesPerRow) * ULONG(h), memory);
            blocks.push_back(block);
            bm.Planes[p] = static_cast<PLANEPTR>(block);
        }
    }
    ~PlanarBitMap() {
        for (APTR b : blocks) IExec->FreeVec(b);
    }
    bool ok() const {
        for (APTR b : blocks)
            if (!b) return false;
        return true;
    }
    ULONG Pen(LONG x, LONG y) const {
        ULONG pen = 0;
        for (LONG p = 0; p < bm.Depth; p++)
            if (bm.Planes[p][y * bm.BytesPerRow + (x >> 3)] & (0x80 >> (x & 7))) pen |= 1u << p;
        return pen;
    }
    void Fill(UBYTE seed) {
        for (LONG p = 0; p < bm.Depth; p++)
            for (ULONG i = 0; i < ULONG(bm.BytesPerRow) * bm.Rows; i++) bm.Planes[p][i] = UBYTE(i * 53 + p * 29 + seed);
    }
};

} // namespace vidcore_test

#endif
