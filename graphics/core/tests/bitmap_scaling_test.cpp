// ScaleBitMap between vidcore bitmaps through the graphics library: replicated up and down
// by the repeat-count rule, converted on the way, cut to the destination bitmap, copied at
// 1:1, and an unknown flag refused without drawing.
#include "board_fixture.h"
#include "../../engine/tests/scale_reference.h"
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <graphics/scale.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <vidcore/records.h>
#include <vidcore/pixel_format.h>
#include <algorithm>
#include <vector>

namespace vidcore_test {
namespace {

using pixelengine::testing::ReferenceSteps;
using pixelengine::testing::SourceOf;

// The value that follows this tag in the AllocBitMapTags list is a PIXFMT_ number, so a case fixes
// the pixel format on both sides.
constexpr ULONG kFormatTag = 0x80000002;

class BitMapScalingTest : public BoardTest {
protected:
    // Returns null when the allocation fails, which the tests check before touching the pixels.
    // The caller owns the bitmap and gives it back with FreeBitMapTags.
    BitMap *Alloc(ULONG w, ULONG h, ULONG format, UBYTE seed) {
        BitMap *bm = vc_->AllocBitMapTags(nullptr, w, h, kFormatTag, format, TAG_DONE);
        // The pixel bytes start at Planes[1], and the fill runs over whole rows, padding included.
        // 37 is odd, so the bytes repeat only after 256 steps: seed 3 gives 3, 40, 77 and so on.
        // Source and destination take different seeds, so an undrawn pixel can be told from a
        // drawn one.
        if (bm)
            for (ULONG i = 0; i < ULONG(bm->BytesPerRow) * h; i++) bm->Planes[1][i] = UBYTE(i * 37 + seed);
        return bm;
    }
};

// A source pixel as the destination's bytes: the same bytes, or RGB16 widened into ARGB32.
std::vector<UBYTE> Converted(const UBYTE *p, ULONG sf, ULONG df) {
    // Equal formats need no conversion. Any other pair is read below as RGB16 to ARGB32, so a case
    // with a different pair needs a branch of its own here.
    if (sf == df) return std::vector<UBYTE>(p, p + PixelFormatBytes[sf]);
    // The two bytes are joined high byte first and split 5-6-5. Each component is then widened by
    // repeating its top bits in the low ones, so that full stays full: 31 becomes 248 | 7 = 255,
    // and 16 becomes 128 | 4 = 132.
    const ULONG v = ULONG(p[0]) << 8 | p[1], r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return {0xFF, UBYTE((r << 3) | (r >> 2)), UBYTE((g << 2) | (g >> 4)), UBYTE((b << 3) | (b >> 2))};
}

TEST_F(BitMapScalingTest, VidcoreBitMapsScaleByTheRepeatRule) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    ASSERT_TRUE(gfx);
    // Each row gives the request and, worked out by hand, what must come of it. For 3 to 7 across,
    // 6 source columns make 6 * 7 / 3 = 14 drawn ones.
    const struct {
        const char *what;
        ULONG sf, df;
        LONG srcW, srcH, dstW, dstH;
        UWORD xs, xd, ys, yd;
        LONG dx, dy;
        // Zero means that the call must draw nothing; the expected picture then stays the
        // destination as it was.
        LONG wantW, wantH; // the size drawn
        // Smaller than the source only where the request is cut; the column and row tables are
        // built from this size, not from the full source.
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
        // Taken before the call and covering the whole bitmap with its row padding, so a stray
        // write outside the drawn rectangle fails the comparison too.
        std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + dRow * c.dstH);
        if (c.wantW) {
            // Gives the source column for each drawn column. In the cut case it spreads 3 source
            // columns over 6 drawn ones.
            const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
            const std::vector<LONG> row = SourceOf(ReferenceSteps(c.usedH, c.wantH));
            for (LONG j = 0; j < c.wantH; j++)
                for (LONG i = 0; i < c.wantW; i++) {
                    const UBYTE *s = src->Planes[1] + row[j] * sRow + col[i] * sbpp;
                    const std::vector<UBYTE> v = Converted(s, c.sf, c.df);
                    // Source and destination offsets use their own pixel sizes and row lengths,
                    // since the formats may differ. In the doubled ARGB32 case the first drawn
                    // pixel, at 1,1, lies at dRow + 4.
                    std::copy(v.begin(), v.end(), &want[(c.dy + j) * dRow + (c.dx + i) * dbpp]);
                }
        }
        // Zeroing leaves the source corner at 0,0 and the size fields at 0, so the refused case
        // expects 0 there whether the call writes them or leaves them alone.
        BitScaleArgs a{};
        a.bsa_SrcWidth = UWORD(c.srcW), a.bsa_SrcHeight = UWORD(c.srcH);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = src, a.bsa_DestBitMap = dst;
        a.bsa_Flags = c.flags;
        gfx->ScaleBitMap(&a);
        // The call reports the drawn size in these fields, after the cut: 6 and not 16 for the
        // case at the right edge.
        EXPECT_EQ(a.bsa_DestWidth, c.wantW) << c.what;
        EXPECT_EQ(a.bsa_DestHeight, c.wantH) << c.what;
        EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + dRow * c.dstH), want) << c.what;
        vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

// A planar bitmap of its own: planes in memory the native blitter cannot reach (fast
// memory), or the graphics library's own (chip memory).
struct PlanarBitMap {
    BitMap bm{};
    // Owns the plane memory. A failed allocation is kept here as a null entry, which is how ok()
    // finds it.
    std::vector<APTR> blocks;
    PlanarBitMap(GfxIFace *gfx, LONG w, LONG h, LONG depth, ULONG memory) {
        // Must come before the loop, because the size of each plane is computed from the
        // BytesPerRow set up here.
        gfx->SetUpBitMap(&bm, depth, w, h);
        for (LONG p = 0; p < depth; p++) {
            APTR block = IExec->AllocVec(ULONG(bm.BytesPerRow) * ULONG(h), memory);
            blocks.push_back(block);
            bm.Planes[p] = static_cast<PLANEPTR>(block);
        }
    }
    // The planes go with the object, so whatever still refers to bm, such as a screen opened on
    // it, has to be closed first.
    ~PlanarBitMap() {
        for (APTR b : blocks) IExec->FreeVec(b);
    }
    // To be checked before Fill or Pen, which go through the plane pointers without a test.
    bool ok() const {
        for (APTR b : blocks)
            if (!b) return false;
        return true;
    }
    // Collects one bit from each plane, plane 0 giving the lowest. The leftmost pixel is the top
    // bit of its byte: x = 10 is in byte 1 under the mask 0x80 >> 2 = 0x20. The coordinates are
    // not checked against the bitmap.
    ULONG Pen(LONG x, LONG y) const {
        ULONG pen = 0;
        for (LONG p = 0; p < bm.Depth; p++)
            if (bm.Planes[p][y * bm.BytesPerRow + (x >> 3)] & (0x80 >> (x & 7))) pen |= 1u << p;
        return pen;
    }
    void Fill(UBYTE seed) {
        // The p * 29 term makes the planes differ from each other, so drawing into the wrong plane
        // shows up as a wrong pen.
        for (LONG p = 0; p < bm.Depth; p++)
            for (ULONG i = 0; i < ULONG(bm.BytesPerRow) * bm.Rows; i++) bm.Planes[p][i] = UBYTE(i * 53 + p * 29 + seed);
    }
};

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
        // Halves round up here: 33 columns at 2 to 1 give 17, and 9 rows give 5. In the cut case
        // 16 columns doubled would need 32, but only 12 are left from column 20 of 32, and they
        // come from 6 source columns.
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
        // Set after the last ASSERT of the round, so an early return cannot leave the option on
        // for later tests.
        if (c.chipMemory) base()->optionFlags |= OPTF_NONATIVEBLIT;
        std::vector<ULONG> want(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) want[size_t(y * c.dstW + x)] = dst.Pen(x, y);
        const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
        const std::vector<LONG> row = SourceOf(ReferenceSteps(c.usedH, c.wantH));
        // With depths 2 and 4, planes is 2 and drawn is 3: only the two lowest bits of a
        // destination pen may change.
        const ULONG planes = ULONG(std::min(c.srcDepth, c.dstDepth)), drawn = (1u << planes) - 1;
        for (LONG j = 0; j < c.wantH; j++)
            for (LONG i = 0; i < c.wantW; i++) {
                ULONG &w = want[size_t((c.dy + j) * c.dstW + c.dx + i)];
                // The planes missing from the source keep their bits. With drawn = 3, a
                // destination pen of 13 and a source pen of 2 give 12 | 2 = 14.
                w = (w & ~drawn) | (src.Pen(c.sx + col[i], c.sy + row[j]) & drawn);
            }
        BitScaleArgs a{};
        a.bsa_SrcX = UWORD(c.sx), a.bsa_SrcY = UWORD(c.sy);
        a.bsa_SrcWidth = UWORD(c.sw), a.bsa_SrcHeight = UWORD(c.sh);
        a.bsa_XSrcFactor = c.xs, a.bsa_XDestFactor = c.xd, a.bsa_YSrcFactor = c.ys, a.bsa_YDestFactor = c.yd;
        a.bsa_DestX = UWORD(c.dx), a.bsa_DestY = UWORD(c.dy);
        a.bsa_SrcBitMap = &src.bm, a.bsa_DestBitMap = &dst.bm;
        gfx->ScaleBitMap(&a);
        // Cleared before the results are checked and in every round, so the next case starts with
        // the native blitter available again.
        base()->optionFlags &= ~OPTF_NONATIVEBLIT;
        EXPECT_EQ(a.bsa_DestWidth, c.wantW);
        EXPECT_EQ(a.bsa_DestHeight, c.wantH);
        // Compared as pens over the whole destination, so the pixels around the rectangle are
        // checked along with those in it.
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
        // Chooses the direction. The planar bitmap takes the source or the destination size
        // accordingly, and the CLUT8 bitmap takes the other.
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
        // These read the bitmaps as they are at the time of the call, so the same dstPen serves
        // for the picture before scaling and for the result after it. The expected pens must
        // therefore be collected before ScaleBitMap runs.
        auto chunkyPen = [&](LONG x, LONG y) { return ULONG(chunky->Planes[1][y * row + x]); };
        auto srcPen = [&](LONG x, LONG y) { return c.planarSource ? planar.Pen(x, y) : chunkyPen(x, y); };
        auto dstPen = [&](LONG x, LONG y) { return c.planarSource ? chunkyPen(x, y) : planar.Pen(x, y); };
        std::vector<ULONG> want(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) want[size_t(y * c.dstW + x)] = dstPen(x, y);
        // For depth 3 this is 7, so a CLUT8 pen of 0x2D arrives in the planes as 5.
        const ULONG depthMask = (1u << c.planarDepth) - 1;
        if (c.wantW) {
            const std::vector<LONG> col = SourceOf(ReferenceSteps(c.usedW, c.wantW));
            // Named apart from row, which is the CLUT8 bitmap's row length and is still used by
            // chunkyPen.
            const std::vector<LONG> rows = SourceOf(ReferenceSteps(c.usedH, c.wantH));
            for (LONG j = 0; j < c.wantH; j++)
                for (LONG i = 0; i < c.wantW; i++)
                    want[size_t((c.dy + j) * c.dstW + c.dx + i)] =
                        srcPen(c.sx + col[i], c.sy + rows[j]) & (c.planarSource ? 0xFF : depthMask);
        }
        // Cleared in each round, so that an alert found afterwards was raised by this call and not
        // by an earlier one.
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
        // The valid cases must leave it at zero, which also catches an alert raised by a request
        // that was drawn correctly.
        EXPECT_EQ(ULONG(SysBase->LastAlert[0]), c.flags ? 0x02080000u : 0u);
        std::vector<ULONG> got(size_t(c.dstW * c.dstH));
        for (LONG y = 0; y < c.dstH; y++)
            for (LONG x = 0; x < c.dstW; x++) got[size_t(y * c.dstW + x)] = dstPen(x, y);
        EXPECT_EQ(got, want);
        vc_->FreeBitMapTags(nullptr, chunky, TAG_DONE);
    }
}

// A planar screen the board shows through an 8-bit copy in card memory: what is scaled into
// its planes reaches the copy too, pen for pen, and nothing around the rectangle changes.
TEST_F(BitMapScalingTest, ScalingIntoAShownPlanarBitMapReachesItsCardCopy) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    ASSERT_TRUE(gfx && intuition);
    BoardContext *board = InitModelBoard({"HSYNCMAX=70000", "MODE=640x480@60"});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = nullptr;
    // Takes the first entry that passes the test. The node whose successor is null is the list's
    // tail marker and not a record, so the walk stops before reading it as one.
    for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ && !mode; n = n->mln_Succ)
        if ((reinterpret_cast<const DisplayRecord *>(n)->displayId >> 20) != 0xFFF)
            mode = reinterpret_cast<const DisplayRecord *>(n);
    ASSERT_NE(mode, nullptr);
    // Declared ahead of the screen that displays its planes and released at the end of the test,
    // after CloseScreen.
    PlanarBitMap shown(gfx.get(), mode->width, mode->height, 8, MEMF_SHARED);
    ASSERT_TRUE(shown.ok());
    shown.Fill(17);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId & ~0x303u, SA_Depth, 8,
                                               SA_BitMap, &shown.bm,
                                               SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    View view{};
    // Cuts the screen's viewport off from any others, so the view shows this screen alone.
    screen->ViewPort.Next = nullptr;
    view.ViewPort = &screen->ViewPort;
    gfx->ShowView(&view);
    // Read only after ShowView, since it names the bitmap on display at that moment. The checks
    // below establish that it stands for the planar bitmap while its surface is the 8-bit copy.
    const auto *rec = static_cast<const BoardBitMap *>(board->DisplayedRecord);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->bitMap, &shown.bm);
    ASSERT_EQ(rec->surface.pixelFormat, ULONG(PIXFMT_CLUT8));
    const auto *card = static_cast<const UBYTE *>(rec->surface.address);
    auto cardPen = [&](LONG x, LONG y) { return ULONG(card[y * rec->surface.bytesPerRow + x]); };

    PlanarBitMap src(gfx.get(), 24, 9, 8, MEMF_SHARED);
    ASSERT_TRUE(src.ok());
    src.Fill(5);
    // 24 * 7 / 3 = 56 and 9 * 2 = 18. Columns 100 to 155 begin and end in the middle of a plane
    // byte, so both edges share a byte with pixels that must be kept.
    constexpr LONG kDx = 100, kDy = 40, kW = 56, kH = 18; // 24 x 9 scaled 3 to 7 across, doubled down
    BitScaleArgs a{};
    a.bsa_SrcWidth = 24, a.bsa_SrcHeight = 9;
    a.bsa_XSrcFactor = 3, a.bsa_XDestFactor = 7, a.bsa_YSrcFactor = 1, a.bsa_YDestFactor = 2;
    a.bsa_DestX = kDx, a.bsa_DestY = kDy;
    a.bsa_SrcBitMap = &src.bm, a.bsa_DestBitMap = &shown.bm;
    gfx->ScaleBitMap(&a);
    ASSERT_EQ(a.bsa_DestWidth, kW);
    ASSERT_EQ(a.bsa_DestHeight, kH);

    const std::vector<LONG> col = SourceOf(ReferenceSteps(24, kW)), row = SourceOf(ReferenceSteps(9, kH));
    LONG wrongPlanes = 0, wrongCard = 0;
    // The margin of 9 columns reaches past a full plane byte on either side, where a copy
    // refreshed in whole bytes could go wrong.
    for (LONG y = kDy - 2; y < kDy + kH + 2; y++)
        for (LONG x = kDx - 9; x < kDx + kW + 9; x++) {
            const bool in = x >= kDx && x < kDx + kW && y >= kDy && y < kDy + kH;
            // Testing in first also keeps the indexes into col and row within their tables, as the
            // loop starts left of and above the rectangle.
            if (in && shown.Pen(x, y) != src.Pen(col[x - kDx], row[y - kDy])) wrongPlanes++;
            // Compared with the planes and not with the source, so that the margin is covered by
            // the same test.
            if (cardPen(x, y) != shown.Pen(x, y)) wrongCard++;
        }
    EXPECT_EQ(wrongPlanes, 0);
    EXPECT_EQ(wrongCard, 0) << "the card copy shows what the planes hold";
    // The view is a local that points at the screen's viewport, so it is taken off the display
    // before the screen is closed.
    gfx->ShowView(nullptr);
    intuition->CloseScreen(screen);
}

} // namespace
} // namespace vidcore_test
