// ScaleBitMap between vidcore bitmaps through the graphics library: replicated up and down
// by the repeat-count rule, converted on the way, cut to the destination bitmap, copied at
// 1:1, and an unknown flag refused without drawing.
#include "board_fixture.h"
#include "../../engine/tests/scale_reference.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <graphics/scale.h>
#include <vidcore/pixel_format.h>
#include <vector>

namespace vidcore_test {
namespace {

using pixelengine::testing::ReferenceSteps;
using pixelengine::testing::SourceOf;

constexpr ULONG kFormatTag = 0x80000002;

class BitMapScalingTest : public BoardTest {
protected:
    BitMap *Alloc(ULONG w, ULONG h, ULONG format, UBYTE seed) {
        BitMap *bm = vc_->AllocBitMapTags(nullptr, w, h, kFormatTag, format, TAG_DONE);
        if (bm)
            for (ULONG i = 0; i < ULONG(bm->BytesPerRow) * h; i++) bm->Planes[1][i] = UBYTE(i * 37 + seed);
        return bm;
    }
};

// A source pixel as the destination's bytes: the same bytes, or RGB16 widened into ARGB32.
std::vector<UBYTE> Converted(const UBYTE *p, ULONG sf, ULONG df) {
    if (sf == df) return std::vector<UBYTE>(p, p + PixelFormatBytes[sf]);
    const ULONG v = ULONG(p[0]) << 8 | p[1], r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return {0xFF, UBYTE((r << 3) | (r >> 2)), UBYTE((g << 2) | (g >> 4)), UBYTE((b << 3) | (b >> 2))};
}

TEST_F(BitMapScalingTest, VidcoreBitMapsScaleByTheRepeatRule) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    const struct {
        const char *what;
        ULONG sf, df;
        LONG srcW, srcH, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG dx, dy;
        LONG wantW, wantH; // the size drawn
        LONG usedW, usedH; // from the source rectangle this much
        ULONG flags;
    } cases[] = {
        {"ARGB32 doubled", PIXFMT_ARGB32, PIXFMT_ARGB32, 7, 5, 16, 12, 1, 2, 1, 2, 1, 1, 14, 10, 7, 5, 0},
        // 13 / 2 rounds to 7 in the graphics library's division.
        {"CLUT8 halved", PIXFMT_CLUT8, PIXFMT_CLUT8, 13, 9, 16, 8, 2, 1, 2, 1, 2, 1, 7, 5, 13, 9, 0},
        {"RGB16 into ARGB32, 3 to 7 across", PIXFMT_RGB16, PIXFMT_ARGB32, 6, 4, 16, 8, 3, 7, 1, 2, 0, 0, 14, 8, 6, 4, 0},
        // 8 doubled is 16 wide from column 10 of 16: 6 are left, from 3 source columns.
        {"cut to the destination's right edge", PIXFMT_ARGB32, PIXFMT_ARGB32, 8, 4, 16, 10, 1, 2, 1, 2, 10, 0, 6, 8, 3, 4, 0},
        {"1:1 copies", PIXFMT_ARGB32, PIXFMT_ARGB32, 5, 3, 16, 8, 3, 3, 2, 2, 2, 2, 5, 3, 5, 3, 0},
        {"an unknown flag draws nothing", PIXFMT_ARGB32, PIXFMT_ARGB32, 5, 3, 16, 8, 1, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0x10},
    };
    for (const auto &c : cases) {
        BitMap *src = Alloc(c.srcW, c.srcH, c.sf, 3), *dst = Alloc(c.dstW, c.dstH, c.df, 99);
        ASSERT_TRUE(src && dst) << c.what;
        const LONG sbpp = PixelFormatBytes[c.sf], dbpp = PixelFormatBytes[c.df];
        const LONG sRow = src->BytesPerRow, dRow = dst->BytesPerRow;
        std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + dRow * c.dstH);
        if (c.wantW) {
            const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
            const std::vector<LONG> row = SourceOf(ReferenceSteps(c.usedH, c.wantH));
            for (LONG j = 0; j < c.wantH; j++)
                for (LONG i = 0; i < c.wantW; i++) {
                    const UBYTE *s = src->Planes[1] + row[j] * sRow + col[i] * sbpp;
                    const std::vector<UBYTE> v = Converted(s, c.sf, c.df);
                    std::copy(v.begin(), v.end(), &want[(c.dy + j) * dRow + (c.dx + i) * dbpp]);
                }
        }
        BitScaleArgs a{};
        a.bsa_SrcWidth = UWORD(c.srcW), a.bsa_SrcHeight = UWORD(c.srcH);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = src, a.bsa_DestBitMap = dst;
        a.bsa_Flags = c.flags;
        gfx->ScaleBitMap(&a);
        EXPECT_EQ(a.bsa_DestWidth, c.wantW) << c.what;
        EXPECT_EQ(a.bsa_DestHeight, c.wantH) << c.what;
        EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + dRow * c.dstH), want) << c.what;
        vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

} // namespace
} // namespace vidcore_test
