// ScaleBitMap between vidcore bitmaps through the graphics library: replicated up and down
// by the repeat-count rule, converted on the way, cut to the destination bitmap, copied at
// 1:1, and an unknown flag refused without drawing.
#include "../../tests/board_fixture.h"
#include "../../tests/planar_bitmap.h"
#include "../../../engine/tests/scale_reference.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <graphics/scale.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <vidcore/records.h>
#include <vidcore/pixel_format.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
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

    // A destination of pens: planes in the given memory (filled with one pen) or, without
    // memory, a patterned CLUT8 bitmap. bm stays null when it cannot be made.
    struct PenDestination {
        std::unique_ptr<PlanarBitMap> planar;
        BitMap *bm = nullptr;
        ULONG Pen(LONG x, LONG y) const {
            return planar ? planar->Pen(x, y) : ULONG(bm->Planes[1][y * bm->BytesPerRow + x]);
        }
    };
    PenDestination PensInto(GfxIFace *gfx, bool planes, LONG w, LONG h, LONG depth, ULONG memory, UBYTE fillOrSeed) {
        PenDestination d;
        if (planes) {
            d.planar = std::make_unique<PlanarBitMap>(gfx, w, h, depth, memory);
            if (!d.planar->ok()) return d;
            d.planar->Fill(fillOrSeed);
            d.bm = &d.planar->bm;
        } else {
            d.bm = Alloc(ULONG(w), ULONG(h), PIXFMT_CLUT8, fillOrSeed);
        }
        return d;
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

// Planar bitmaps whose planes the native blitter cannot reach, or any planar bitmaps with
// the native blitter switched off, are scaled plane by plane by the repeat-count rule: the
// bits left and right of the drawn rectangle keep their value, the planes both bitmaps have
// are drawn, and the request is cut to the destination.
TEST_F(BitMapScalingTest, PlanarBitMapsScalePlaneByPlane) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    const struct {
        const char *what;
        bool chipMemory; // with the native blitter switched off
        LONG srcW, srcH, srcDepth, dstW, dstH, dstDepth;
        UWORD xs, xd, ys, yd;
        LONG sx, sy, sw, sh, dx, dy;
        LONG wantW, wantH, usedW, usedH; // drawn, and from this much of the source
    } cases[] = {
        {"doubled at odd columns", false, 20, 6, 3, 64, 16, 3, 1, 2, 1, 2, 3, 1, 11, 5, 5, 2, 22, 10, 11, 5},
        {"3 to 7 across, halved down", false, 24, 9, 2, 80, 8, 2, 3, 7, 2, 1, 0, 0, 12, 9, 17, 1, 28, 5, 12, 9},
        {"shrunk into a deeper bitmap", false, 40, 8, 2, 48, 8, 4, 2, 1, 1, 1, 1, 0, 33, 8, 9, 0, 17, 8, 33, 8},
        {"cut to the destination's right edge", false, 16, 4, 1, 32, 8, 1, 1, 2, 1, 2, 0, 0, 16, 4, 20, 0, 12, 8, 6, 4},
        {"chip memory, native blitter off", true, 20, 6, 3, 64, 16, 3, 1, 3, 1, 2, 2, 0, 9, 6, 7, 3, 27, 12, 9, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ULONG memory = c.chipMemory ? MEMF_CHIP : MEMF_SHARED;
        PlanarBitMap src(gfx.get(), c.srcW, c.srcH, c.srcDepth, memory), dst(gfx.get(), c.dstW, c.dstH, c.dstDepth, memory);
        ASSERT_TRUE(src.ok() && dst.ok());
        src.Fill(5);
        dst.Fill(77);
        if (c.chipMemory) base()->optionFlags |= OPTF_NONATIVEBLIT;
        std::vector<ULONG> want(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) want[size_t(y * c.dstW + x)] = dst.Pen(x, y);
        const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
        const std::vector<LONG> row = SourceOf(ReferenceSteps(c.usedH, c.wantH));
        const ULONG planes = ULONG(std::min(c.srcDepth, c.dstDepth)), drawn = (1u << planes) - 1;
        for (LONG j = 0; j < c.wantH; j++)
            for (LONG i = 0; i < c.wantW; i++) {
                ULONG &w = want[size_t((c.dy + j) * c.dstW + c.dx + i)];
                w = (w & ~drawn) | (src.Pen(c.sx + col[i], c.sy + row[j]) & drawn);
            }
        BitScaleArgs a{};
        a.bsa_SrcX = UWORD(c.sx), a.bsa_SrcY = UWORD(c.sy);
        a.bsa_SrcWidth = UWORD(c.sw), a.bsa_SrcHeight = UWORD(c.sh);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = &src.bm, a.bsa_DestBitMap = &dst.bm;
        gfx->ScaleBitMap(&a);
        base()->optionFlags &= ~OPTF_NONATIVEBLIT;
        EXPECT_EQ(a.bsa_DestWidth, c.wantW);
        EXPECT_EQ(a.bsa_DestHeight, c.wantH);
        std::vector<ULONG> got(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) got[size_t(y * c.dstW + x)] = dst.Pen(x, y);
        EXPECT_EQ(got, want);
    }
}


// Between planar and CLUT8 bitmaps the pens go through 8-bit buffers by the same repeat
// rule: a planar source's pens into a CLUT8 bitmap, a CLUT8 bitmap's pens into the planes
// of a planar one (the pens cut to its depth, the bits outside the rectangle kept),
// wherever the planes are. A flag word the call does not define raises the recoverable
// alert 0x02080000 and draws nothing.
TEST_F(BitMapScalingTest, PlanarAndChunkyBitMapsScaleThroughPenBuffers) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    const struct {
        const char *what;
        bool planarSource;
        ULONG memory; // of the planar bitmap
        LONG planarDepth;
        LONG srcW, srcH, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG sx, sy, sw, sh, dx, dy;
        LONG wantW, wantH, usedW, usedH;
        ULONG flags;
    } cases[] = {
        {"planar into CLUT8, doubled", true, MEMF_SHARED, 3, 21, 7, 48, 20, 1, 2, 1, 2, 3, 1, 11, 5, 5, 2, 22, 10, 11, 5, 0},
        {"planar in chip memory into CLUT8, 3 to 7", true, MEMF_CHIP, 4, 24, 9, 64, 8, 3, 7, 2, 1, 0, 0, 12, 9, 17, 1, 28, 5, 12, 9, 0},
        {"CLUT8 into planar, doubled", false, MEMF_SHARED, 3, 20, 6, 64, 16, 1, 2, 1, 2, 2, 1, 9, 5, 5, 3, 18, 10, 9, 5, 0},
        {"CLUT8 into planar in chip memory, halved", false, MEMF_CHIP, 5, 32, 12, 40, 8, 2, 1, 2, 1, 1, 2, 25, 9, 11, 1, 13, 5, 25, 9, 0},
        // 30 x 10 from (20, 2) of 32 x 6 is cut to 12 x 4 before it is scaled.
        {"CLUT8 reaching past its bitmap into planar", false, MEMF_SHARED, 3, 32, 6, 64, 16, 1, 2, 1, 2, 20, 2, 30, 10, 3, 2, 24, 8, 12, 4, 0},
        {"planar reaching past its bitmap into CLUT8", true, MEMF_SHARED, 3, 32, 7, 48, 20, 1, 2, 1, 2, 20, 3, 30, 9, 5, 2, 24, 8, 12, 4, 0},
        {"an unknown flag", true, MEMF_SHARED, 3, 21, 7, 48, 20, 1, 2, 1, 2, 3, 1, 11, 5, 5, 2, 0, 0, 0, 0, 0x10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlanarBitMap planar(gfx.get(), c.planarSource ? c.srcW : c.dstW, c.planarSource ? c.srcH : c.dstH,
                            c.planarDepth, c.memory);
        ASSERT_TRUE(planar.ok());
        planar.Fill(c.planarSource ? 9 : 61);
        BitMap *chunky = c.planarSource ? Alloc(c.dstW, c.dstH, PIXFMT_CLUT8, 44) : Alloc(c.srcW, c.srcH, PIXFMT_CLUT8, 7);
        ASSERT_NE(chunky, nullptr);
        const LONG row = chunky->BytesPerRow;
        auto chunkyPen = [&](LONG x, LONG y) { return ULONG(chunky->Planes[1][y * row + x]); };
        auto srcPen = [&](LONG x, LONG y) { return c.planarSource ? planar.Pen(x, y) : chunkyPen(x, y); };
        auto dstPen = [&](LONG x, LONG y) { return c.planarSource ? chunkyPen(x, y) : planar.Pen(x, y); };
        std::vector<ULONG> want(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) want[size_t(y * c.dstW + x)] = dstPen(x, y);
        const ULONG depthMask = (1u << c.planarDepth) - 1;
        if (c.wantW) {
            const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
            const std::vector<LONG> rows = SourceOf(ReferenceSteps(c.usedH, c.wantH));
            for (LONG j = 0; j < c.wantH; j++)
                for (LONG i = 0; i < c.wantW; i++)
                    want[size_t((c.dy + j) * c.dstW + c.dx + i)] =
                        srcPen(c.sx + col[i], c.sy + rows[j]) & (c.planarSource ? 0xFF : depthMask);
        }
        SysBase->LastAlert[0] = 0;
        BitScaleArgs a{};
        a.bsa_SrcX = UWORD(c.sx), a.bsa_SrcY = UWORD(c.sy);
        a.bsa_SrcWidth = UWORD(c.sw), a.bsa_SrcHeight = UWORD(c.sh);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = c.planarSource ? &planar.bm : chunky;
        a.bsa_DestBitMap = c.planarSource ? chunky : &planar.bm;
        a.bsa_Flags = c.flags;
        gfx->ScaleBitMap(&a);
        EXPECT_EQ(a.bsa_DestWidth, c.wantW);
        EXPECT_EQ(a.bsa_DestHeight, c.wantH);
        EXPECT_EQ(ULONG(SysBase->LastAlert[0]), c.flags ? 0x02080000u : 0u);
        std::vector<ULONG> got(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) got[size_t(y * c.dstW + x)] = dstPen(x, y);
        EXPECT_EQ(got, want);
        vc_->FreeBitMapTags(nullptr, chunky, TAG_DONE);
    }
}

// True colour into CLUT8 and into the planes of a planar bitmap (wherever they are): the
// source rectangle's pens, each pixel's pen being the one whose value the source's pen
// table gives it (as the blit finds it), scaled by the same repeat rule, cut to the planar
// bitmap's depth; at 1:1 copied. A YUV pixel has no pen: scaled it comes out as pen 0.
TEST_F(BitMapScalingTest, ColoursIntoPensScaleThroughAnEightBitCopy) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    const struct {
        const char *what;
        ULONG sf;
        ULONG memory; // of a planar destination; 0: a CLUT8 one
        LONG depth, srcW, srcH, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG sx, sy, sw, sh, dx, dy;
        LONG wantW, wantH, usedW, usedH;
    } cases[] = {
        {"ARGB32 into CLUT8, doubled", PIXFMT_ARGB32, 0, 8, 21, 7, 48, 20, 1, 2, 1, 2, 3, 1, 11, 5, 5, 2, 22, 10, 11, 5},
        {"RGB16 into CLUT8, 3 to 7 across, halved down", PIXFMT_RGB16, 0, 8, 24, 9, 64, 8, 3, 7, 2, 1, 0, 0, 12, 9, 17, 1, 28, 5, 12, 9},
        {"ARGB32 into CLUT8 at 1:1", PIXFMT_ARGB32, 0, 8, 15, 7, 32, 16, 2, 2, 3, 3, 1, 1, 9, 5, 4, 3, 9, 5, 9, 5},
        {"ARGB32 into three planes in shared memory, doubled", PIXFMT_ARGB32, MEMF_SHARED, 3, 20, 6, 64, 16, 1, 2, 1, 2, 2, 1, 9, 5, 5, 3, 18, 10, 9, 5},
        {"RGB16 into five planes in chip memory, halved", PIXFMT_RGB16, MEMF_CHIP, 5, 32, 12, 40, 8, 2, 1, 2, 1, 1, 2, 25, 9, 11, 1, 13, 5, 25, 9},
        {"RGB16 into four planes at 1:1", PIXFMT_RGB16, MEMF_SHARED, 4, 16, 8, 48, 12, 1, 1, 1, 1, 2, 1, 11, 6, 20, 4, 11, 6, 11, 6},
        {"YUV into CLUT8, doubled", PIXFMT_YUV16A, 0, 8, 16, 6, 40, 16, 1, 2, 1, 2, 1, 1, 9, 5, 3, 2, 18, 10, 9, 5},
        {"ARGB32 reaching past its bitmap into CLUT8, doubled", PIXFMT_ARGB32, 0, 8, 16, 6, 32, 16, 1, 2, 1, 2, 10, 2, 20, 9, 2, 3, 12, 8, 6, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *src = Alloc(ULONG(c.srcW), ULONG(c.srcH), c.sf, 0);
        ASSERT_NE(src, nullptr);
        // Every pen a value of its own; the source's pixels are the values of pens 0 to 15.
        const ULONG bytes = PixelFormatBytes[c.sf];
        auto *table = reinterpret_cast<ULONG *>(src->Planes[7]);
        auto value = [&](ULONG pen) {
            return bytes == 2 ? (pen * 0x0101 ^ 0x1234) & 0xFFFF : 0xFF000000 | pen << 16 | ((pen * 7) & 0xFF) << 8 | 0x33;
        };
        for (ULONG pen = 0; pen < 256; pen++) table[2 + pen] = bytes == 2 ? value(pen) * 0x10001 : value(pen);
        auto srcPen = [](LONG x, LONG y) { return ULONG(x * 7 + y * 13 + 5) & 15; };
        for (LONG y = 0; y < c.srcH; y++)
            for (LONG x = 0; x < c.srcW; x++) {
                UBYTE *q = src->Planes[1] + y * src->BytesPerRow + x * LONG(bytes);
                for (ULONG k = 0, v = value(srcPen(x, y)); k < bytes; k++) q[k] = UBYTE(v >> (8 * (bytes - 1 - k)));
            }
        const PenDestination into = PensInto(gfx.get(), c.memory != 0, c.dstW, c.dstH, c.depth, c.memory, c.memory ? 61 : 44);
        ASSERT_NE(into.bm, nullptr);
        BitMap *dst = into.bm;
        auto dstPen = [&](LONG x, LONG y) { return into.Pen(x, y); };
        auto picture = [&] {
            std::vector<ULONG> all;
            for (LONG y = 0; y < c.dstH; y++)
                for (LONG x = 0; x < c.dstW; x++) all.push_back(dstPen(x, y));
            return all;
        };
        std::vector<ULONG> want = picture();
        const bool yuv = c.sf >= PIXFMT_YUV16A;
        const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
        const std::vector<LONG> rows = SourceOf(ReferenceSteps(c.usedH, c.wantH));
        for (LONG j = 0; j < c.wantH; j++)
            for (LONG i = 0; i < c.wantW; i++)
                want[size_t((c.dy + j) * c.dstW + c.dx + i)] =
                    yuv ? 0 : srcPen(c.sx + col[i], c.sy + rows[j]) & ((1u << c.depth) - 1);
        BitScaleArgs a{};
        a.bsa_SrcX = UWORD(c.sx), a.bsa_SrcY = UWORD(c.sy);
        a.bsa_SrcWidth = UWORD(c.sw), a.bsa_SrcHeight = UWORD(c.sh);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = src, a.bsa_DestBitMap = dst;
        gfx->ScaleBitMap(&a);
        EXPECT_EQ(a.bsa_DestWidth, c.wantW);
        EXPECT_EQ(a.bsa_DestHeight, c.wantH);
        EXPECT_EQ(picture(), want);
        if (!c.memory) vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
        vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
    }
}

// An 8-bit planar screen of the model board's 640 x 480 mode, its planes in the given
// memory, shown: the board shows it through an 8-bit copy in card memory.
class ShownPlanarScreen {
    GfxIFace *gfx_;
    IntuitionIFace *intuition_;
    Screen *screen_ = nullptr;
    View view_{};

public:
    ShownPlanarScreen(GfxIFace *gfx, IntuitionIFace *intuition, VidcoreIFace *vc, BoardContext *board,
                      ULONG memory = MEMF_SHARED)
        : gfx_(gfx), intuition_(intuition), planes(gfx, 640, 480, 8, memory) {
        if (!board || vc->CreateScreenModes(board) != 1 || !planes.ok()) return;
        const DisplayRecord *mode = nullptr;
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ && !mode; n = n->mln_Succ) {
            const auto *m = reinterpret_cast<const DisplayRecord *>(n);
            if ((m->displayId >> 20) != 0xFFF && m->width == 640 && m->height == 480) mode = m;
        }
        if (!mode) return;
        planes.Fill(17);
        screen_ = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId & ~0x303u, SA_Depth, 8, SA_BitMap,
                                            &planes.bm, SA_Quiet, TRUE, TAG_END);
        if (!screen_) return;
        screen_->ViewPort.Next = nullptr;
        view_.ViewPort = &screen_->ViewPort;
        gfx->ShowView(&view_);
        rec = static_cast<BoardBitMap *>(board->DisplayedRecord);
        if (rec && rec->bitMap == &planes.bm && rec->surface.pixelFormat == PIXFMT_CLUT8)
            card = static_cast<const UBYTE *>(rec->surface.address);
    }
    ~ShownPlanarScreen() {
        if (!screen_) return;
        gfx_->ShowView(nullptr);
        intuition_->CloseScreen(screen_);
    }
    ULONG CardPen(LONG x, LONG y) const { return card[y * rec->surface.bytesPerRow + x]; }
    Screen *screen() const { return screen_; }

    PlanarBitMap planes;
    BoardBitMap *rec = nullptr;
    const UBYTE *card = nullptr; // the 8-bit copy the board shows; null when not shown so
};

// 24 x 9 source pens scaled 3 to 7 across and doubled down onto a shown screen at (100, 40).
constexpr LONG kDx = 100, kDy = 40, kW = 56, kH = 18;
void ScaleOntoShownScreen(GfxIFace *gfx, PlanarBitMap &src, ShownPlanarScreen &shown) {
    BitScaleArgs a{};
    a.bsa_SrcWidth = 24, a.bsa_SrcHeight = 9;
    a.bsa_XSrcFactor = 3, a.bsa_XDestFactor = 7, a.bsa_YSrcFactor = 1, a.bsa_YDestFactor = 2;
    a.bsa_DestX = kDx, a.bsa_DestY = kDy;
    a.bsa_SrcBitMap = &src.bm, a.bsa_DestBitMap = &shown.planes.bm;
    gfx->ScaleBitMap(&a);
    ASSERT_EQ(a.bsa_DestWidth, kW);
    ASSERT_EQ(a.bsa_DestHeight, kH);
}

// A planar screen the board shows through an 8-bit copy in card memory: what is scaled into
// its planes reaches the copy too, pen for pen, and nothing around the rectangle changes;
// from a shallower source, the planes it lacks keep the pens the board showed.
// Planes in `memory` for the screen and both sources: fast memory, which the native blitter
// cannot reach, or chip memory, the usual screen's.
void CheckScalingIntoShownScreen(VidcoreIFace *vc, BoardContext *board, ULONG memory) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    ASSERT_TRUE(gfx && intuition);
    ASSERT_NE(board, nullptr);
    ShownPlanarScreen shown(gfx.get(), intuition.get(), vc, board, memory);
    ASSERT_NE(shown.card, nullptr);
    PlanarBitMap src(gfx.get(), 24, 9, 8, memory);
    ASSERT_TRUE(src.ok());
    src.Fill(5);
    ScaleOntoShownScreen(gfx.get(), src, shown);

    const std::vector<LONG> col = SourceOf(ReferenceSteps(24, kW)), row = SourceOf(ReferenceSteps(9, kH));
    LONG wrongPlanes = 0, wrongCard = 0;
    for (LONG y = kDy - 2; y < kDy + kH + 2; y++)
        for (LONG x = kDx - 9; x < kDx + kW + 9; x++) {
            const bool in = x >= kDx && x < kDx + kW && y >= kDy && y < kDy + kH;
            if (in && shown.planes.Pen(x, y) != src.Pen(col[x - kDx], row[y - kDy])) wrongPlanes++;
            if (shown.CardPen(x, y) != shown.planes.Pen(x, y)) wrongCard++;
        }
    EXPECT_EQ(wrongPlanes, 0);
    EXPECT_EQ(wrongCard, 0) << "the card copy shows what the planes hold";

    // Drawn on since (into the copy), then scaled into from three planes: the pens' upper
    // five bits are what the board showed, the lower three the source's.
    RastPort *rp = &shown.screen()->RastPort;
    gfx->SetAPen(rp, 0xA8);
    gfx->FillRastRect(rp, 300, 200, 340, 230);
    std::vector<ULONG> before;
    for (LONG y = 195; y < 240; y++)
        for (LONG x = 290; x < 350; x++) before.push_back(shown.CardPen(x, y));
    PlanarBitMap shallow(gfx.get(), 13, 7, 3, memory);
    ASSERT_TRUE(shallow.ok());
    shallow.Fill(29);
    BitScaleArgs b{};
    b.bsa_SrcWidth = 13, b.bsa_SrcHeight = 7;
    b.bsa_XSrcFactor = 1, b.bsa_XDestFactor = 3, b.bsa_YSrcFactor = 1, b.bsa_YDestFactor = 3;
    b.bsa_DestX = 295, b.bsa_DestY = 210;
    b.bsa_SrcBitMap = &shallow.bm, b.bsa_DestBitMap = &shown.planes.bm;
    gfx->ScaleBitMap(&b);
    ASSERT_EQ(b.bsa_DestWidth, 39);
    ASSERT_EQ(b.bsa_DestHeight, 21);
    const std::vector<LONG> col3 = SourceOf(ReferenceSteps(13, 39)), row3 = SourceOf(ReferenceSteps(7, 21));
    LONG wrongMerged = 0;
    for (LONG y = 195; y < 240; y++)
        for (LONG x = 290; x < 350; x++) {
            ULONG want = before[size_t((y - 195) * 60 + x - 290)];
            if (x >= 295 && x < 295 + 39 && y >= 210 && y < 210 + 21)
                want = (want & ~7u) | shallow.Pen(col3[x - 295], row3[y - 210]);
            wrongMerged += shown.CardPen(x, y) != want;
        }
    EXPECT_EQ(wrongMerged, 0);
}
TEST_F(BitMapScalingTest, ScalingIntoAShownPlanarBitMapReachesItsCardCopy) {
    CheckScalingIntoShownScreen(vc_, InitModelBoard({"HSYNCMAX=70000", "MODE=640x480@60"}), MEMF_SHARED);
}
TEST_F(BitMapScalingTest, ScalingIntoAShownPlanarBitMapInChipMemoryReachesItsCardCopy) {
    CheckScalingIntoShownScreen(vc_, InitModelBoard({"HSYNCMAX=70000", "MODE=640x480@60"}), MEMF_CHIP | MEMF_CLEAR);
}

// A solid w x h software pointer in pen kPointerPen at (x, y) on a shown record, the pixels
// beneath it saved.
constexpr UBYTE kPointerPen = 0xE7;
void ShowSolidPointer(VidcoreIFace *vc, BoardContext *board, BoardBitMap *rec, LONG x, LONG y, LONG w, LONG h) {
    const UBYTE pens[4] = {0, kPointerPen, kPointerPen, kPointerPen};
    memcpy(board->PointerPens, pens, 4);
    board->PointerImage = nullptr;
    memset(board->PointerChunky, 1, 32 * 48);
    auto *rendered = static_cast<UBYTE *>(board->PointerRendered);
    for (LONG row = 0; row < 48; row++) memset(rendered + row * 96 + 90, row < h ? 0xFF : 0, 4);
    board->PointerX = WORD(x), board->PointerY = WORD(y);
    board->PointerWidth = UBYTE(w), board->PointerHeight = UBYTE(h);
    board->PointerClipX = board->PointerClipY = 0;
    const WORD rect[4] = {WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1)};
    memcpy(board->PointerRect, rect, sizeof rect);
    vc->CopyRectOut(board, rec, board->PointerRect, x, y);
    rec->flags |= BBMF_POINTER_SHOWN;
    vc->DrawSoftPointer(board, rec);
}

// The software pointer over part of that rectangle stays on top: the card copy shows the
// pointer where it is and the new pixels elsewhere, and what the pointer keeps saved
// beneath it is the new picture, so that taking it away shows the planes' pens.
TEST_F(BitMapScalingTest, ScalingUnderTheSoftwarePointerRedrawsItOverTheNewPixels) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    ASSERT_TRUE(gfx && intuition);
    BoardContext *board = InitModelBoard({"HSYNCMAX=70000", "MODE=640x480@60", "SOFTSPRITE=Yes"});
    ASSERT_NE(board, nullptr);
    ShownPlanarScreen shown(gfx.get(), intuition.get(), vc_, board);
    ASSERT_NE(shown.card, nullptr);
    ASSERT_TRUE(board->PointerChunky && board->PointerRendered);

    // A solid pointer over the rectangle's top left corner.
    constexpr LONG kPx = 90, kPy = 30, kPw = 32, kPh = 20;
    ShowSolidPointer(vc_, board, shown.rec, kPx, kPy, kPw, kPh);
    const WORD *rect = board->PointerRect;
    ASSERT_EQ(shown.CardPen(kPx + 3, kPy + 3), kPointerPen);

    PlanarBitMap src(gfx.get(), 24, 9, 8, MEMF_SHARED);
    ASSERT_TRUE(src.ok());
    src.Fill(5);
    ScaleOntoShownScreen(gfx.get(), src, shown);

    auto underPointer = [&](LONG x, LONG y) { return x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3]; };
    LONG wrongPointer = 0, wrongPicture = 0, wrongSaved = 0;
    for (LONG y = kPy - 2; y < kDy + kH + 2; y++)
        for (LONG x = kPx - 2; x < kDx + kW + 2; x++) {
            if (underPointer(x, y)) wrongPointer += shown.CardPen(x, y) != kPointerPen;
            else wrongPicture += shown.CardPen(x, y) != shown.planes.Pen(x, y);
        }
    vc_->CopyRectIn(board, shown.rec, board->PointerRect, kPx, kPy);
    shown.rec->flags &= ~BBMF_POINTER_SHOWN;
    for (LONG y = rect[1]; y <= rect[3]; y++)
        for (LONG x = rect[0]; x <= rect[2]; x++) wrongSaved += shown.CardPen(x, y) != shown.planes.Pen(x, y);
    EXPECT_EQ(wrongPointer, 0) << "the pointer is drawn again over the scaled pixels";
    EXPECT_EQ(wrongPicture, 0);
    EXPECT_EQ(wrongSaved, 0) << "the pointer's saved background is the new picture";
}

// While a planar screen is shown through the board's 8-bit copy, what is drawn on it goes
// into that copy: scaled from, its pens come from the picture on the board (the background
// under the software pointer, not the pointer), into planar bitmaps wherever their planes
// are (the planes both have) and into CLUT8, by the repeat-count rule; the pointer stays.
TEST_F(BitMapScalingTest, AShownPlanarScreenIsScaledFromThePictureOnTheBoard) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    ASSERT_TRUE(gfx && intuition);
    BoardContext *board = InitModelBoard({"HSYNCMAX=70000", "MODE=640x480@60", "SOFTSPRITE=Yes"});
    ASSERT_NE(board, nullptr);
    ShownPlanarScreen shown(gfx.get(), intuition.get(), vc_, board, MEMF_CHIP);
    ASSERT_NE(shown.card, nullptr);
    ASSERT_TRUE(board->PointerChunky && board->PointerRendered);
    RastPort *rp = &shown.screen()->RastPort;
    const struct {
        LONG x0, y0, x1, y1;
        ULONG pen;
    } drawn[] = {{80, 20, 140, 50, 0x21}, {95, 28, 99, 60, 0x9A}, {110, 33, 131, 38, 0xF3}, {120, 22, 121, 45, 0x06}};
    for (const auto &d : drawn) {
        gfx->SetAPen(rp, d.pen);
        gfx->FillRastRect(rp, WORD(d.x0), WORD(d.y0), WORD(d.x1), WORD(d.y1));
    }
    ASSERT_EQ(shown.CardPen(96, 40), 0x9Au);
    std::vector<ULONG> picture(size_t(640 * 480));
    for (LONG y = 0; y < 480; y++)
        for (LONG x = 0; x < 640; x++) picture[size_t(y * 640 + x)] = shown.CardPen(x, y);
    ShowSolidPointer(vc_, board, shown.rec, 100, 30, 32, 20);

    enum Kind { kPlanar, kClut8 };
    const struct {
        const char *what;
        Kind to;
        ULONG memory;
        LONG depth, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG dx, dy, wantW, wantH;
    } cases[] = {
        {"into planes in shared memory, 3 to 7 across, halved down", kPlanar, MEMF_SHARED, 8, 96, 16, 3, 7, 2, 1, 3, 2, 86, 10},
        {"into planes in chip memory, doubled", kPlanar, MEMF_CHIP, 8, 80, 48, 1, 2, 1, 2, 1, 3, 74, 38},
        {"into three planes, 2 to 3 across and down", kPlanar, MEMF_SHARED, 3, 64, 32, 2, 3, 2, 3, 5, 1, 56, 29},
        {"into CLUT8, halved across, doubled down", kClut8, MEMF_SHARED, 8, 32, 48, 2, 1, 1, 2, 2, 3, 19, 38},
        {"into planes at 1:1", kPlanar, MEMF_SHARED, 8, 48, 24, 1, 1, 1, 1, 4, 2, 37, 19},
    };
    constexpr LONG kSx = 85, kSy = 25, kSw = 37, kSh = 19; // over the drawing and the pointer's left part
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PenDestination into = PensInto(gfx.get(), c.to == kPlanar, c.dstW, c.dstH, c.depth, c.memory, c.to == kPlanar ? 71 : 13);
        ASSERT_NE(into.bm, nullptr);
        BitMap *dst = into.bm;
        auto pen = [&](LONG x, LONG y) { return into.Pen(x, y); };
        std::vector<ULONG> want(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) want[size_t(y * c.dstW + x)] = pen(x, y);
        const std::vector<LONG> col = SourceOf(ReferenceSteps(kSw, c.wantW)), row = SourceOf(ReferenceSteps(kSh, c.wantH));
        const ULONG planes = (1u << std::min<LONG>(c.depth, 8)) - 1;
        for (LONG j = 0; j < c.wantH; j++)
            for (LONG i = 0; i < c.wantW; i++)
                want[size_t((c.dy + j) * c.dstW + c.dx + i)] = picture[size_t((kSy + row[j]) * 640 + kSx + col[i])] & planes;
        BitScaleArgs a{};
        a.bsa_SrcX = kSx, a.bsa_SrcY = kSy, a.bsa_SrcWidth = kSw, a.bsa_SrcHeight = kSh;
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = &shown.planes.bm, a.bsa_DestBitMap = dst;
        gfx->ScaleBitMap(&a);
        EXPECT_EQ(a.bsa_DestWidth, c.wantW);
        EXPECT_EQ(a.bsa_DestHeight, c.wantH);
        std::vector<ULONG> got(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) got[size_t(y * c.dstW + x)] = pen(x, y);
        EXPECT_EQ(got, want);
        EXPECT_EQ(shown.CardPen(105, 35), kPointerPen) << "the pointer is on the board again";
        if (c.to == kClut8) vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
    vc_->CopyRectIn(board, shown.rec, board->PointerRect, board->PointerX, board->PointerY);
    shown.rec->flags &= ~BBMF_POINTER_SHOWN;
}

// The smoothing flags (4 edge-directed, 8 bilinear) between bitmaps of pens: planar bitmaps
// and CLUT8 have no colours to interpolate, so the request is refused whatever the memory
// and whichever way it goes: nothing drawn, a destination of 0 x 0, no alert. A 1:1
// request still copies. A bit above the four the call knows raises the recoverable alert
// 0x02080000 on any bitmaps.
TEST_F(BitMapScalingTest, SmoothingFlagsRefuseBitMapsOfPens) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    enum Kind { kPlanar, kClut8, kArgb32 };
    const struct {
        const char *what;
        Kind from, to;
        ULONG memory; // of the planar bitmaps
        ULONG flags;
        LONG srcW, srcH, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG sx, sy, sw, sh, dx, dy;
        bool copies; // 1:1
    } cases[] = {
        {"8-bit planar, 3 to 7 across, doubled down", kPlanar, kPlanar, MEMF_SHARED, 8, 23, 9, 80, 24, 3, 7, 1, 2, 1, 2, 13, 7, 5, 3, false},
        {"8-bit planar, halved across, 2 to 3 down, edge-directed", kPlanar, kPlanar, MEMF_SHARED, 4, 37, 11, 40, 20, 2, 1, 2, 3, 3, 1, 31, 9, 3, 2, false},
        {"8-bit planar in chip memory, both flags", kPlanar, kPlanar, MEMF_CHIP, 12, 21, 7, 64, 16, 1, 3, 1, 2, 2, 0, 19, 7, 1, 1, false},
        {"8-bit planar into CLUT8", kPlanar, kClut8, MEMF_SHARED, 8, 21, 7, 48, 20, 1, 2, 1, 2, 3, 1, 11, 5, 5, 2, false},
        {"CLUT8 into 8-bit planar, edge-directed", kClut8, kPlanar, MEMF_SHARED, 4, 29, 11, 40, 8, 2, 1, 2, 1, 1, 2, 25, 9, 11, 1, false},
        {"8-bit planar into ARGB32", kPlanar, kArgb32, MEMF_SHARED, 8, 19, 5, 48, 12, 1, 2, 1, 2, 0, 0, 19, 5, 3, 1, false},
        {"CLUT8 into CLUT8", kClut8, kClut8, MEMF_SHARED, 8, 15, 7, 48, 16, 1, 3, 1, 2, 0, 0, 15, 7, 1, 1, false},
        {"ARGB32 into CLUT8", kArgb32, kClut8, MEMF_SHARED, 8, 15, 7, 48, 16, 1, 3, 1, 2, 0, 0, 15, 7, 1, 1, false},
        {"8-bit planar at 1:1 copies", kPlanar, kPlanar, MEMF_SHARED, 8, 23, 9, 40, 16, 2, 2, 3, 3, 1, 2, 13, 7, 5, 3, true},
        {"a bit above them, in chip memory, alerts", kPlanar, kPlanar, MEMF_CHIP, 0x18, 21, 7, 64, 16, 1, 3, 1, 2, 2, 0, 19, 7, 1, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<PlanarBitMap>> planar;
        std::vector<BitMap *> vidcore;
        auto make = [&](Kind k, LONG w, LONG h, UBYTE seed) -> BitMap * {
            if (k == kPlanar) {
                planar.push_back(std::make_unique<PlanarBitMap>(gfx.get(), w, h, 8, c.memory));
                if (!planar.back()->ok()) return nullptr;
                planar.back()->Fill(seed);
                return &planar.back()->bm;
            }
            vidcore.push_back(Alloc(ULONG(w), ULONG(h), k == kClut8 ? PIXFMT_CLUT8 : PIXFMT_ARGB32, seed));
            return vidcore.back();
        };
        BitMap *src = make(c.from, c.srcW, c.srcH, 9), *dst = make(c.to, c.dstW, c.dstH, 61);
        ASSERT_TRUE(src && dst);
        // A pixel as a number: a planar pen, a CLUT8 byte, an ARGB32 word.
        auto pixel = [&](const BitMap *bm, Kind k, LONG x, LONG y) -> ULONG {
            if (k == kPlanar) {
                ULONG pen = 0;
                for (LONG p = 0; p < 8; p++)
                    if (bm->Planes[p][y * bm->BytesPerRow + (x >> 3)] & (0x80 >> (x & 7))) pen |= 1u << p;
                return pen;
            }
            const UBYTE *q = bm->Planes[1] + y * bm->BytesPerRow + x * (k == kClut8 ? 1 : 4);
            return k == kClut8 ? q[0] : ULONG(q[0]) << 24 | ULONG(q[1]) << 16 | ULONG(q[2]) << 8 | q[3];
        };
        auto picture = [&] {
            std::vector<ULONG> all;
            for (LONG y = 0; y < c.dstH; y++)
                for (LONG x = 0; x < c.dstW; x++) all.push_back(pixel(dst, c.to, x, y));
            return all;
        };
        std::vector<ULONG> want = picture();
        if (c.copies)
            for (LONG j = 0; j < c.sh; j++)
                for (LONG i = 0; i < c.sw; i++)
                    want[size_t((c.dy + j) * c.dstW + c.dx + i)] = pixel(src, c.from, c.sx + i, c.sy + j);
        SysBase->LastAlert[0] = 0;
        BitScaleArgs a{};
        a.bsa_SrcX = UWORD(c.sx), a.bsa_SrcY = UWORD(c.sy);
        a.bsa_SrcWidth = UWORD(c.sw), a.bsa_SrcHeight = UWORD(c.sh);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = src, a.bsa_DestBitMap = dst;
        a.bsa_Flags = c.flags;
        gfx->ScaleBitMap(&a);
        EXPECT_EQ(a.bsa_DestWidth, c.copies ? c.sw : 0);
        EXPECT_EQ(a.bsa_DestHeight, c.copies ? c.sh : 0);
        EXPECT_EQ(ULONG(SysBase->LastAlert[0]), c.flags > 0xF ? 0x02080000u : 0u);
        EXPECT_EQ(picture(), want);
        for (BitMap *bm : vidcore) vc_->FreeBitMapTags(nullptr, bm, TAG_DONE);
    }
}

// Smoothing between ARGB32 vidcore bitmaps, against the interpolation written here from its
// rule: the source rectangle's pixels sampled at 16.16 positions stepped by
// (size << 32) / (scaled size << 17); flag 8 bilinear over all four channels (a 32-bit
// source), flag 4 edge-directed. The request is cut to the destination first.
ULONG AveragedBytes(ULONG a, ULONG b) {
    ULONG out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
    return out;
}
// Green, red and blue bits interleaved from the top: bit k of green at 3k + 2, of red at
// 3k + 1, of blue at 3k.
LONG ColourCode(ULONG p) {
    LONG code = 0;
    for (int k = 0; k < 8; k++)
        code |= LONG((p >> (8 + k) & 1) << (3 * k + 2) | (p >> (16 + k) & 1) << (3 * k + 1) | (p >> k & 1) << (3 * k));
    return code;
}
ULONG ReferenceSample(const std::vector<ULONG> &p, LONG w, LONG h, ULONG x, ULONG y, bool edgeDirected) {
    const LONG xi = std::min<LONG>(LONG(x >> 16), w - 1), yi = std::min<LONG>(LONG(y >> 16), h - 1);
    auto at = [&](LONG px, LONG py) { return p[size_t(py * w + px)]; };
    if (edgeDirected) {
        const ULONG c = at(xi, yi), up = at(xi, std::max<LONG>(yi - 1, 0)), left = at(std::max<LONG>(xi - 1, 0), yi);
        const ULONG diagonal = at(std::max<LONG>(xi - 1, 0), std::max<LONG>(yi - 1, 0));
        const LONG k = ColourCode(c), du = std::abs(k - ColourCode(up)), dl = std::abs(k - ColourCode(left));
        const LONG dd = std::abs(k - ColourCode(diagonal)), m = std::min({dd, du, dl});
        if (std::abs(ColourCode(up) - ColourCode(left)) >= m)
            return AveragedBytes(c, du == m ? up : dl == m ? left : diagonal);
        return AveragedBytes(c, AveragedBytes(up, left));
    }
    const LONG x1 = std::min(xi + 1, w - 1), y1 = std::min(yi + 1, h - 1);
    const UQUAD fx = x & 0xFFFF, fy = y & 0xFFFF;
    const UQUAD w00 = ((0x10000 - fx) * (0x10000 - fy)) >> 16, w01 = (fx * (0x10000 - fy)) >> 16;
    const UQUAD w10 = ((0x10000 - fx) * fy) >> 16, w11 = (fx * fy) >> 16;
    ULONG out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto ch = [&](LONG px, LONG py) { return UQUAD(at(px, py) >> shift & 0xFF); };
        out |= ULONG(((ch(xi, yi) * w00 + ch(x1, yi) * w01 + ch(xi, y1) * w10 + ch(x1, y1) * w11) >> 16) & 0xFF) << shift;
    }
    return out;
}

TEST_F(BitMapScalingTest, SmoothingFlagsInterpolateTrueColourBitMaps) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    const struct {
        const char *what;
        ULONG flags;
        LONG srcW, srcH, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG sx, sy, sw, sh, dx, dy;
        LONG wantW, wantH, usedW, usedH;
    } cases[] = {
        {"bilinear, 3 to 7 across, doubled down", 8, 13, 7, 48, 20, 3, 7, 1, 2, 2, 1, 9, 5, 3, 2, 21, 10, 9, 5},
        // 19 / 2 and 27 / 2 round up in the graphics library's division.
        {"bilinear, halved across, 2 to 3 down", 8, 21, 9, 16, 16, 2, 1, 2, 3, 1, 0, 19, 9, 5, 1, 10, 14, 19, 9},
        {"edge-directed, doubled", 4, 11, 7, 32, 16, 1, 2, 1, 2, 0, 0, 11, 7, 4, 1, 22, 14, 11, 7},
        {"bilinear, cut to the destination's right edge", 8, 10, 6, 32, 12, 1, 2, 1, 2, 0, 0, 10, 6, 20, 0, 12, 12, 6, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *src = Alloc(ULONG(c.srcW), ULONG(c.srcH), PIXFMT_ARGB32, 3), *dst = Alloc(ULONG(c.dstW), ULONG(c.dstH), PIXFMT_ARGB32, 99);
        ASSERT_TRUE(src && dst);
        auto word = [](const BitMap *bm, LONG x, LONG y) {
            const UBYTE *q = bm->Planes[1] + y * bm->BytesPerRow + 4 * x;
            return ULONG(q[0]) << 24 | ULONG(q[1]) << 16 | ULONG(q[2]) << 8 | q[3];
        };
        auto picture = [&] {
            std::vector<ULONG> all;
            for (LONG y = 0; y < c.dstH; y++)
                for (LONG x = 0; x < c.dstW; x++) all.push_back(word(dst, x, y));
            return all;
        };
        std::vector<ULONG> used;
        for (LONG y = 0; y < c.usedH; y++)
            for (LONG x = 0; x < c.usedW; x++) used.push_back(word(src, c.sx + x, c.sy + y));
        std::vector<ULONG> want = picture();
        const QUAD xstep = (QUAD(c.usedW) << 32) / (QUAD(c.wantW) << 17), ystep = (QUAD(c.usedH) << 32) / (QUAD(c.wantH) << 17);
        for (LONG j = 0; j < c.wantH; j++)
            for (LONG i = 0; i < c.wantW; i++)
                want[size_t((c.dy + j) * c.dstW + c.dx + i)] =
                    ReferenceSample(used, c.usedW, c.usedH, ULONG((QUAD(i) << 17) * xstep >> 16),
                                    ULONG((QUAD(j) << 17) * ystep >> 16), c.flags == 4);
        BitScaleArgs a{};
        a.bsa_SrcX = UWORD(c.sx), a.bsa_SrcY = UWORD(c.sy);
        a.bsa_SrcWidth = UWORD(c.sw), a.bsa_SrcHeight = UWORD(c.sh);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = src, a.bsa_DestBitMap = dst;
        a.bsa_Flags = c.flags;
        gfx->ScaleBitMap(&a);
        EXPECT_EQ(a.bsa_DestWidth, c.wantW);
        EXPECT_EQ(a.bsa_DestHeight, c.wantH);
        EXPECT_EQ(picture(), want);
        vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

} // namespace
} // namespace vidcore_test
