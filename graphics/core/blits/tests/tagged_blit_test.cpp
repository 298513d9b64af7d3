// The tagged blit replacement reached through the graphics library's tag-list blit: pixel
// arrays and vidcore bitmaps blended onto vidcore bitmaps by global alpha, source alpha and
// colour tables (expected values from the blend rule written here), source clipping, and
// the requests it refuses without drawing.
#include "../../tests/board_fixture.h"
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <graphics/clip.h>
#include <tavro/library_interface.h>
#include <graphics/blit.h>
#include <graphics/rastport.h>
#include <vidcore/pixel_format.h>
#include <algorithm>
#include <cstring>

namespace vidcore_test {
namespace {

// Each test opens its own wrapper, checks it as a bool before use, and calls the library's
// functions through its arrow operator.
struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

// Alloc passes this tag to AllocBitMapTags, followed by the pixel format.
constexpr ULONG kFormatTag = 0x80000002;

// c over d by a on 32-bit words: the red/blue and green lanes move by (c - d) * a >> 8.
ULONG Lanes(ULONG c, ULONG d, ULONG a) {
    // The subtraction may wrap below zero; the casts keep the arithmetic modulo 2^32, and adding d
    // back undoes both the wrap and any borrow blue took from red. Blue 0 over 1 at 128 gives
    // 0xFFFFFF80, shifted 0xFFFFFF, plus 1 is 0x1000000, masked 0: falling values round down, not
    // toward zero.
    const uint32_t rb = uint32_t(uint32_t(uint32_t((c & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8) + (d & 0xFF00FF);
    const uint32_t g = uint32_t(uint32_t(uint32_t((c & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00);
    // The mask drops the fraction bits that land between the lanes: 0xFF00FF * 128 >> 8 is
    // 0x7F807F and leaves 0x7F007F. The top byte of the result is a itself, not a blend of the two
    // top bytes.
    return (rb & 0xFF00FF) | (g & 0xFF00) | (a << 24);
}
// Alpha 255 needs its own branch because the shift by 8 never reaches the full colour: Lanes moves
// 0 toward 255 by 255 * 255 >> 8 = 254. Alpha 0 keeps the destination's colour but clears its top
// byte.
ULONG BlendRule(ULONG c, ULONG d, ULONG a) { return a == 0 ? d & 0xFFFFFF : a == 255 ? c | 0xFF000000 : Lanes(c, d, a); }

// Reads the bytes highest first whatever the host's byte order, so expected and drawn pixels
// compare as the same 0xAARRGGBB value.
ULONG Word(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
// The inverse of Word; it writes exactly four bytes.
void PutWord(UBYTE *p, ULONG v) { p[0] = UBYTE(v >> 24), p[1] = UBYTE(v >> 16), p[2] = UBYTE(v >> 8), p[3] = UBYTE(v); }

// Fixture for the tests below. They allocate through the inherited vc_, predict the whole
// destination in a byte vector, blit through the library and compare every byte, padding included,
// so a write outside the rectangle fails too.
class TaggedBlitTest : public BoardTest {
protected:
    // The caller owns the bitmap and frees it with FreeBitMapTags. A failed allocation comes back
    // as null, unfilled, so tests assert on it before touching Planes[1], where they find the
    // pixels.
    BitMap *Alloc(ULONG w, ULONG h, ULONG format) {
        BitMap *bm = vc_->AllocBitMapTags(nullptr, w, h, kFormatTag, format, TAG_DONE);
        // The fill gives blends a varied background. As 37 is odd, 256 bytes in a row all differ
        // (11, 48, 85 and so on), so a pixel drawn at the wrong place or left undrawn is likely to
        // show.
        if (bm)
            for (ULONG i = 0; i < ULONG(bm->BytesPerRow) * h; i++) bm->Planes[1][i] = UBYTE(i * 37 + 11);
        return bm;
    }
};

// Runs one rectangle through five combinations of source kind and alpha. Each case gets a new
// destination, so no result builds on an earlier blend.
TEST_F(TaggedBlitTest, ArraysAndBitMapsBlendOntoArgbBitMaps) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    constexpr LONG kW = 8, kH = 4;
    std::vector<UBYTE> argb(kW * kH * 4), pens(kW * kH);
    for (size_t i = 0; i < argb.size(); i++) argb[i] = UBYTE(i * 53 + 7);
    for (size_t i = 0; i < pens.size(); i++) pens[i] = UBYTE(i * 29);
    std::vector<ULONG> table(256);
    // The multiplier spreads the entries over all 32 bits, so they differ in alpha as well as in
    // colour: entry 0 has the top byte 0x9E, entry 1 has 0x3C. The case that blends by the table's
    // alpha needs that.
    for (ULONG p = 0; p < 256; p++) table[p] = 0x9E3779B9u * (p + 1);
    struct Case {
        const char *what;
        bool pensSource;
        // Its top byte is the global alpha; the expected values ignore the lower 24 bits, which
        // the cases set both to ones and to zeros.
        ULONG alphaTag;
        bool sourceAlpha;
    };
    const Case cases[] = {
        {"ARGB32 array at global alpha 128", false, 0x80FFFFFF, false},
        {"ARGB32 array by its own alpha", false, 0xFFFFFFFF, true},
        {"ARGB32 array by its own alpha scaled by 0x40", false, 0x40000000, true},
        {"pens through the colour table at 200", true, 0xC8000000, false},
        {"pens by the colour table's alpha", true, 0xFFFFFFFF, true},
    };
    for (const Case &c : cases) {
        BitMap *dst = Alloc(kW + 2, kH + 2, PIXFMT_ARGB32);
        ASSERT_NE(dst, nullptr);
        // The bitmap's own row length is the stride; it may be longer than the pixels of a row
        // need.
        const LONG row = dst->BytesPerRow;
        // The prediction starts as a copy of the untouched destination, and only the pixels of the
        // rectangle are then changed in it.
        std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + row * (kH + 2));
        // The target covers columns 2-7 of 10 and rows 1-3 of 6, which leaves a border on all four
        // sides to catch stray writes. The source starts at (1, 1), so ignoring SrcX or SrcY would
        // also show.
        const LONG sx = 1, sy = 1, dx = 2, dy = 1, w = 6, h = 3;
        const ULONG g = c.alphaTag >> 24;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                const ULONG s = c.pensSource ? table[pens[(sy + y) * kW + sx + x]] : Word(&argb[((sy + y) * kW + sx + x) * 4]);
                UBYTE *d = &want[(dy + y) * row + (dx + x) * 4];
                // A global alpha of 255 must leave the pixel's alpha as it is, since 255 * 255 >>
                // 8 would lower it to 254. Otherwise the two multiply: pixel alpha 0x80 scaled by
                // 0x40 gives 128 * 64 >> 8 = 32.
                const ULONG a = c.sourceAlpha ? (g == 255 ? s >> 24 : (s >> 24) * g >> 8) : g;
                // Each pixel is visited once, so Word(d) is still the original background here.
                // Without source alpha the plain lane formula applies and the result's top byte is
                // the global alpha, such as 0x80.
                PutWord(d, c.sourceAlpha ? BlendRule(s, Word(d), a) : Lanes(s, Word(d), a));
            }
        // Pointers travel as ULONG tag data. The colour table is passed in every case, and the
        // ARGB32 cases expect it to have no effect.
        const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(c.pensSource ? pens.data() : argb.data()))},
                                {BLITA_SrcType, ULONG(c.pensSource ? BLITT_CHUNKY : BLITT_ARGB32)},
                                {BLITA_SrcBytesPerRow, ULONG(c.pensSource ? kW : kW * 4)},
                                {BLITA_SrcX, ULONG(sx)}, {BLITA_SrcY, ULONG(sy)},
                                {BLITA_Dest, ULONG(uintptr_t(dst))}, {BLITA_DestX, ULONG(dx)}, {BLITA_DestY, ULONG(dy)},
                                {BLITA_Width, ULONG(w)}, {BLITA_Height, ULONG(h)},
                                {BLITA_Alpha, c.alphaTag}, {BLITA_UseSrcAlpha, c.sourceAlpha ? 1u : 0u},
                                {BLITA_CLUT, ULONG(uintptr_t(table.data()))}, {TAG_DONE, 0}};
        // -1 is the result these tests expect for a request that was carried out.
        EXPECT_EQ(gfx->BlitTagList(tags), -1) << c.what;
        EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + row * (kH + 2)), want) << c.what;
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

// Two separate checks: the rounding of a blend into 5-6-5 pixels, and a source rectangle that
// starts left of its bitmap.
TEST_F(TaggedBlitTest, SixteenBitDestinationAndSourceClipping) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    // White at 128 over black RGB16: 0x7F in each channel, 0x7BEF in 5-6-5 bits.
    BitMap *dst = Alloc(4, 1, PIXFMT_RGB16);
    ASSERT_NE(dst, nullptr);
    memset(dst->Planes[1], 0, dst->BytesPerRow);
    // A single pixel serves as the whole source array. All its bytes are equal, so the host's byte
    // order does not matter.
    const ULONG white = 0xFFFFFFFF;
    const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(&white))}, {BLITA_SrcType, BLITT_ARGB32},
                            {BLITA_SrcBytesPerRow, 4}, {BLITA_Dest, ULONG(uintptr_t(dst))}, {BLITA_DestX, 2},
                            {BLITA_Width, 1}, {BLITA_Height, 1}, {BLITA_Alpha, 0x80FFFFFF}, {TAG_DONE, 0}};
    EXPECT_EQ(gfx->BlitTagList(tags), -1);
    // 0x7F keeps 15 in five bits and 31 in six, and 15 << 11 | 31 << 5 | 15 is 0x7BEF, stored high
    // byte first. Column 2 starts at byte 4; the zeros around it show that the neighbours were
    // left alone.
    EXPECT_EQ((std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + 8)), (std::vector<UBYTE>{0, 0, 0, 0, 0x7B, 0xEF, 0, 0}));
    vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);

    // SrcX -5 with DestX 10 and width 20: 15 pixels from source column 0 at column 15.
    BitMap *src = Alloc(20, 1, PIXFMT_ARGB32), *wide = Alloc(40, 1, PIXFMT_ARGB32);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(wide, nullptr);
    // Column x holds x + 1, so each drawn pixel names the column it came from and 0 can only mean
    // untouched. The alpha byte of 255 makes the source-alpha blend copy the colours exactly.
    for (LONG x = 0; x < 20; x++) PutWord(src->Planes[1] + 4 * x, 0xFF000000u | ULONG(x + 1));
    memset(wide->Planes[1], 0, 160);
    const TagItem clip[] = {{BLITA_Source, ULONG(uintptr_t(src))}, {BLITA_SrcX, ULONG(-5)},
                            {BLITA_Dest, ULONG(uintptr_t(wide))}, {BLITA_DestX, 10}, {BLITA_Width, 20},
                            {BLITA_Height, 1}, {BLITA_UseSrcAlpha, 1}, {TAG_DONE, 0}};
    EXPECT_EQ(gfx->BlitTagList(clip), -1);
    // Cutting the source on the left must shift the destination by the same amount. Columns -5 to
    // -1 do not exist, so destination columns 10-14 stay 0, column 15 gets 1 and column 29 gets
    // 15.
    for (LONG x = 0; x < 40; x++)
        EXPECT_EQ(Word(wide->Planes[1] + 4 * x), x >= 15 && x < 30 ? 0xFF000000u | ULONG(x - 15 + 1) : 0u) << x;
    vc_->FreeBitMapTags(nullptr, src, TAG_DONE);
    vc_->FreeBitMapTags(nullptr, wide, TAG_DONE);
}

// A layered source is read from where each of its parts is kept: the part in view from the
// screen's bitmap, the part under another window from its backing store (as it was before
// that window came over it), each blended at its place in the destination, also when the
// destination is the same layered rastport.
TEST_F(TaggedBlitTest, LayeredSourceIsReadFromTheBitMapOfEachPart) {
    Graphics gfx;
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(gfx);
    ASSERT_TRUE(layers);
    constexpr LONG kSW = 100, kSH = 50;
    BitMap *screen = Alloc(kSW, kSH, PIXFMT_ARGB32);
    ASSERT_NE(screen, nullptr);
    const LONG srow = screen->BytesPerRow;
    Layer_Info *li = layers->NewLayerInfo();
    ASSERT_NE(li, nullptr);
    // The bounds are inclusive: columns 5-64 and rows 3-42 make a layer of 60 x 40 whose (0, 0) is
    // at screen (5, 3).
    Layer *back = layers->CreateUpfrontLayer(li, screen, 5, 3, 64, 42, LAYERSMART, nullptr);
    ASSERT_NE(back, nullptr);
    // The picture has to be drawn before the front window is created, because covering the back
    // window is what moves its hidden part into the backing store.
    for (LONG y = 0; y < kSH; y++)
        for (LONG x = 0; x < kSW; x++) PutWord(screen->Planes[1] + y * srow + 4 * x, ULONG(y) * 0x01030507u + ULONG(x) * 0x0B0D1113u);
    // Snapshot of the full picture; both expected results below are computed from it, also for
    // pixels the screen no longer shows.
    const std::vector<UBYTE> before(screen->Planes[1], screen->Planes[1] + srow * kSH);
    // It spans columns 35-84 and rows 13-32, so it hides columns 35-64 of the back window in those
    // rows.
    Layer *front = layers->CreateUpfrontLayer(li, screen, 35, 13, 84, 32, LAYERSMART, nullptr);
    ASSERT_NE(front, nullptr);
    // The front window's own picture on the screen: the back one's part there is kept apart.
    for (LONG y = 13; y <= 32; y++) memset(screen->Planes[1] + y * srow + 35 * 4, 0, 50 * 4);
    BitMap *dst = Alloc(60, 40, PIXFMT_ARGB32);
    ASSERT_NE(dst, nullptr);
    const LONG row = dst->BytesPerRow;
    std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + row * 40);
    // In the back window's coordinates: screen columns 15-54 and rows 8-27, partly covered.
    const LONG sx = 10, sy = 5, w = 40, h = 20, dx = 3, dy = 2;
    // Source columns 35-54 in rows 13-27 are hidden, so this one rectangle needs pixels from both
    // the screen and the backing store.
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            UBYTE *d = &want[(dy + y) * row + (dx + x) * 4];
            // Adding the layer's origin (5, 3) turns layer coordinates into screen ones: the first
            // pixel, layer (10, 5), is screen (15, 8).
            PutWord(d, Lanes(Word(&before[(3 + sy + y) * srow + (5 + sx + x) * 4]), Word(d), 128));
        }
    const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(back->rp))}, {BLITA_SrcType, BLITT_RASTPORT},
                            {BLITA_SrcX, ULONG(sx)}, {BLITA_SrcY, ULONG(sy)}, {BLITA_Dest, ULONG(uintptr_t(dst))},
                            {BLITA_DestX, ULONG(dx)}, {BLITA_DestY, ULONG(dy)}, {BLITA_Width, ULONG(w)},
                            {BLITA_Height, ULONG(h)}, {BLITA_Alpha, 0x80FFFFFF}, {TAG_DONE, 0}};
    EXPECT_EQ(gfx->BlitTagList(tags), -1);
    EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + row * 40), want);
    // The rastport must come back with its layer still attached, as later drawing through it
    // depends on that.
    EXPECT_EQ(back->rp->Layer, back);

    // Within the back window: a covered part (layer 35, 15, under the front window) over a
    // part in view (layer 2, 30): read from the backing store, drawn on the screen.
    const TagItem within[] = {{BLITA_Source, ULONG(uintptr_t(back->rp))}, {BLITA_SrcType, BLITT_RASTPORT},
                              {BLITA_Dest, ULONG(uintptr_t(back->rp))}, {BLITA_DestType, BLITT_RASTPORT},
                              {BLITA_SrcX, 35}, {BLITA_SrcY, 15}, {BLITA_DestX, 2}, {BLITA_DestY, 30},
                              {BLITA_Width, 10}, {BLITA_Height, 5}, {BLITA_Alpha, 0x80FFFFFF}, {TAG_DONE, 0}};
    EXPECT_EQ(gfx->BlitTagList(within), -1);
    for (LONG y = 0; y < 5; y++)
        for (LONG x = 0; x < 10; x++) {
            // Layer (2, 30) plus the origin (5, 3). Row 33 is the first below the front window, so
            // the result can be read straight from the screen.
            const LONG X = 7 + x, Y = 33 + y;
            // The source is layer (35, 15), which is screen (40, 18) and hidden. The first blit
            // only read this window, so the snapshot still gives the background here.
            ASSERT_EQ(Word(screen->Planes[1] + Y * srow + 4 * X),
                      Lanes(Word(&before[(18 + y) * srow + (40 + x) * 4]), Word(&before[Y * srow + 4 * X]), 128))
                << x << "," << y;
        }
    EXPECT_EQ(back->rp->Layer, back);
    // Layers go before their Layer_Info, and the screen bitmap they lie on is freed last.
    layers->DeleteLayer(0, front);
    layers->DeleteLayer(0, back);
    layers->DisposeLayerInfo(li);
    vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    vc_->FreeBitMapTags(nullptr, screen, TAG_DONE);
}

// A super-bitmap layer as the source: what the screen shows and the part under another
// window both come from the super bitmap's picture. Blended within the same layer, the
// blend is done in the super bitmap and the screen shows it where the layer is in view.
TEST_F(TaggedBlitTest, SuperBitMapLayerAsSourceAndWithinItself) {
    Graphics gfx;
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(gfx);
    ASSERT_TRUE(layers);
    BitMap *screen = Alloc(100, 50, PIXFMT_ARGB32), *super = Alloc(60, 40, PIXFMT_ARGB32);
    ASSERT_TRUE(screen && super);
    const LONG srow = screen->BytesPerRow, prow = super->BytesPerRow;
    // The picture goes into the super bitmap, not the screen; CopySBitMap below brings it into
    // view.
    for (LONG y = 0; y < 40; y++)
        for (LONG x = 0; x < 60; x++) PutWord(super->Planes[1] + y * prow + 4 * x, ULONG(y) * 0x02040608u + ULONG(x) * 0x0F111315u);
    const std::vector<UBYTE> picture(super->Planes[1], super->Planes[1] + prow * 40);
    // Reads from the snapshot, so expected values stay right after the blend within the layer has
    // changed the super bitmap.
    auto pictureAt = [&](LONG x, LONG y) { return Word(&picture[y * prow + 4 * x]); };
    Layer_Info *li = layers->NewLayerInfo();
    ASSERT_NE(li, nullptr);
    Layer *back = layers->CreateUpfrontLayer(li, screen, 5, 3, 64, 42, LAYERSUPER, super);
    ASSERT_NE(back, nullptr);
    // Without this step the screen would not be sure to show the super bitmap's picture in the
    // layer. It comes before the front window is created, while the whole layer is in view.
    gfx->CopySBitMap(back);
    Layer *front = layers->CreateUpfrontLayer(li, screen, 35, 13, 84, 32, LAYERSMART, nullptr);
    ASSERT_NE(front, nullptr);
    // As in the layered test, black pixels here expose a blit that takes the covered part from the
    // screen.
    for (LONG y = 13; y <= 32; y++) memset(screen->Planes[1] + y * srow + 35 * 4, 0, 50 * 4);

    BitMap *dst = Alloc(60, 40, PIXFMT_ARGB32);
    ASSERT_NE(dst, nullptr);
    const LONG row = dst->BytesPerRow;
    std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + row * 40);
    const LONG sx = 10, sy = 5, w = 40, h = 20; // partly under the front window
    // The super bitmap has the layer's own size and is read here without a scroll offset, so layer
    // coordinates index it directly and no screen origin is added.
    for (LONG y = 0; y < h; y++)
        for (LONG x = 0; x < w; x++) {
            UBYTE *d = &want[(1 + y) * row + (2 + x) * 4];
            PutWord(d, Lanes(pictureAt(sx + x, sy + y), Word(d), 128));
        }
    const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(back->rp))}, {BLITA_SrcType, BLITT_RASTPORT},
                            {BLITA_SrcX, ULONG(sx)}, {BLITA_SrcY, ULONG(sy)}, {BLITA_Dest, ULONG(uintptr_t(dst))},
                            {BLITA_DestX, 2}, {BLITA_DestY, 1}, {BLITA_Width, ULONG(w)}, {BLITA_Height, ULONG(h)},
                            {BLITA_Alpha, 0x80FFFFFF}, {TAG_DONE, 0}};
    EXPECT_EQ(gfx->BlitTagList(tags), -1);
    EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + row * 40), want);

    // Within the layer: (2, 2) 20 x 10 over (36, 26), which lies partly under the front window.
    const TagItem within[] = {{BLITA_Source, ULONG(uintptr_t(back->rp))}, {BLITA_SrcType, BLITT_RASTPORT},
                              {BLITA_Dest, ULONG(uintptr_t(back->rp))}, {BLITA_DestType, BLITT_RASTPORT},
                              {BLITA_SrcX, 2}, {BLITA_SrcY, 2}, {BLITA_DestX, 36}, {BLITA_DestY, 26},
                              {BLITA_Width, 20}, {BLITA_Height, 10}, {BLITA_Alpha, 0x80FFFFFF}, {TAG_DONE, 0}};
    // The target is layer rows 26-35, screen rows 29-38. The front window ends at row 32, so the
    // first four rows are hidden and the last six are in view.
    EXPECT_EQ(gfx->BlitTagList(within), -1);
    for (LONG y = 0; y < 10; y++)
        for (LONG x = 0; x < 20; x++) {
            // Source columns 2-21 and target columns 36-55 do not overlap, so the order in which
            // pixels are blended cannot change the result.
            const ULONG blended = Lanes(pictureAt(2 + x, 2 + y), pictureAt(36 + x, 26 + y), 128);
            // The super bitmap must hold the blend for every row, hidden or not.
            ASSERT_EQ(Word(super->Planes[1] + (26 + y) * prow + 4 * (36 + x)), blended) << x << "," << y;
            // In view below the front window: the screen shows the blend too.
            if (26 + y + 3 > 32) {
                // Reached from y = 4 on, where 26 + 4 + 3 = 33. The offsets 5 and 3 are the
                // layer's origin on the screen.
                ASSERT_EQ(Word(screen->Planes[1] + (26 + y + 3) * srow + 4 * (36 + x + 5)), blended) << x << "," << y;
            }
        }
    // Blending in the super bitmap must not leave the rastport pointing there: both its layer and
    // its bitmap have to be the original ones afterwards.
    EXPECT_EQ(back->rp->Layer, back);
    EXPECT_EQ(back->rp->BitMap, screen);
    layers->DeleteLayer(0, front);
    layers->DeleteLayer(0, back);
    layers->DisposeLayerInfo(li);
    vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    // The super bitmap is freed after the layer that uses it has been deleted.
    vc_->FreeBitMapTags(nullptr, super, TAG_DONE);
    vc_->FreeBitMapTags(nullptr, screen, TAG_DONE);
}

// Pens copied with a colour table (no blending) take the table's colours in the
// destination's format, never the bitmap's own pens; a minterm applies to those values.
TEST_F(TaggedBlitTest, PensCopiedWithAColourTableTakeTheTablesColours) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    constexpr LONG kW = 5, kH = 3;
    std::vector<UBYTE> pens(kW * kH);
    for (size_t i = 0; i < pens.size(); i++) pens[i] = UBYTE(i * 71 + 3);
    std::vector<ULONG> table(256);
    for (ULONG p = 0; p < 256; p++) table[p] = 0x9E3779B9u * (p + 1);
    // The destination's bytes of colour 0xAARRGGBB, the alpha byte 255.
    auto bytesOf = [](ULONG format, ULONG c) -> std::vector<UBYTE> {
        const UBYTE r = UBYTE(c >> 16), g = UBYTE(c >> 8), b = UBYTE(c);
        if (format == PIXFMT_RGB16) {
            // Channels are cut, not rounded. Table entry 0, 0x9E3779B9, has red 0x37, green 0x79
            // and blue 0xB9, which become 6, 30 and 23, or 0x33D7.
            const UWORD v = UWORD((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            return {UBYTE(v >> 8), UBYTE(v)};
        }
        if (format == PIXFMT_BGR24) return {b, g, r};
        // The alpha byte is 255 whatever the table's entry holds there, unlike in the blending
        // cases, where the entry's alpha counts.
        return {0xFF, r, g, b};
    };
    // Minterm 0xC0 copies the source and 0x30 copies its complement.
    const struct {
        ULONG format, minterm;
    } cases[] = {{PIXFMT_RGB16, 0xC0}, {PIXFMT_BGR24, 0xC0}, {PIXFMT_ARGB32, 0xC0}, {PIXFMT_RGB16, 0x30}};
    for (const auto &c : cases) {
        BitMap *dst = Alloc(kW + 3, kH + 1, c.format);
        ASSERT_NE(dst, nullptr);
        const LONG row = dst->BytesPerRow, bpp = PixelFormatBytes[c.format];
        std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + row * (kH + 1));
        const LONG dx = 2, dy = 1, w = 4, h = 2, sx = 1, sy = 1;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                // The table's colour is converted to the destination's format first and the
                // minterm applied after that: 0x33D7 inverted is 0xCC28. For RGB16 this inverts
                // the stored 16 bits.
                std::vector<UBYTE> v = bytesOf(c.format, table[pens[(sy + y) * kW + sx + x]]);
                if (c.minterm == 0x30)
                    for (UBYTE &b : v) b = UBYTE(~b);
                std::copy(v.begin(), v.end(), &want[(dy + y) * row + (dx + x) * bpp]);
            }
        // There is no alpha tag and no source alpha, so this request is a plain copy through the
        // table.
        const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(pens.data()))}, {BLITA_SrcType, BLITT_CHUNKY},
                                {BLITA_SrcBytesPerRow, ULONG(kW)}, {BLITA_SrcX, ULONG(sx)}, {BLITA_SrcY, ULONG(sy)},
                                {BLITA_Dest, ULONG(uintptr_t(dst))}, {BLITA_DestX, ULONG(dx)}, {BLITA_DestY, ULONG(dy)},
                                {BLITA_Width, ULONG(w)}, {BLITA_Height, ULONG(h)}, {BLITA_Minterm, c.minterm},
                                {BLITA_CLUT, ULONG(uintptr_t(table.data()))}, {TAG_DONE, 0}};
        EXPECT_EQ(gfx->BlitTagList(tags), -1) << c.format;
        EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + row * (kH + 1)), want)
            << "format " << c.format << " minterm " << c.minterm;
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
}

// A coverage map drawn through a rastport's colours, by draw mode: one colour over the
// picture, two colours, the picture's complement, inverted coverage; every byte of a pixel
// moves by (target - base) * a >> 8, 0 keeps the base and 255 writes the target. The width
// is cut to the map's row; shallow bitmaps are left alone.
TEST_F(TaggedBlitTest, CoverageMapsByDrawMode) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    constexpr LONG kMapRow = 6, kH = 3;
    std::vector<UBYTE> map(kMapRow * kH);
    for (size_t i = 0; i < map.size(); i++) map[i] = UBYTE(i * 67 + 1);
    // The first row is sure to hold both end values and the middle one, whatever the fill pattern
    // gives.
    map[0] = 0, map[1] = 255, map[2] = 128;
    // Both colours have a zero top byte, so a pixel's alpha byte moves toward 0 along with its
    // colour.
    const ULONG fg = 0x00C81E5A, bg = 0x00102030;
    auto toward = [](ULONG t, ULONG b, ULONG a) {
        ULONG out = 0;
        for (int k = 0; k < 32; k += 8) {
            const LONG tc = LONG((t >> k) & 0xFF), bc = LONG((b >> k) & 0xFF), d = (tc - bc) * LONG(a);
            // Division in C++ rounds toward zero, so falling values are rounded down by hand to
            // match a shift by 8. From 1 toward 0 at 128, d is -128 and -((128 + 255) / 256) is
            // -1, which gives 0.
            out |= ULONG(bc + (d >= 0 ? d / 256 : -((-d + 255) / 256))) << k;
        }
        return out;
    };
    // RGB16 pixels as colours and back (5 and 6 bits widened by their top bits).
    auto from565 = [](ULONG v) {
        // Repeating the top bits maps 31 to 255 and 0 to 0. to565 cuts them off again, so a pixel
        // with coverage 0 returns to its exact 16-bit value.
        const ULONG r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        return 0xFF000000 | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
    };
    auto to565 = [](ULONG c) { return ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31); };
    const struct {
        const char *what;
        ULONG format;
        BYTE drawMode;
        // The width asked for; it may be larger than the map's row.
        LONG width;
    } cases[] = {{"one colour", PIXFMT_ARGB32, JAM1, 5},
                 {"two colours", PIXFMT_ARGB32, JAM2, 5},
                 {"complement", PIXFMT_ARGB32, COMPLEMENT, 5},
                 {"inverted coverage", PIXFMT_ARGB32, JAM1 | INVERSVID, 5},
                 {"width cut to the map's row", PIXFMT_ARGB32, JAM1, kMapRow + 3},
                 {"RGB16 one colour", PIXFMT_RGB16, JAM1, 5},
                 // Over the backfill (mode bit 8 with JAM2); a rastport without layer has none,
                 // so its picture is the background.
                 {"backfill without a layer", PIXFMT_ARGB32, JAM2 | 8, 5}};
    for (const auto &c : cases) {
        BitMap *dst = Alloc(12, kH + 2, c.format);
        ASSERT_NE(dst, nullptr);
        // Set up by hand with no layer, so DestX and DestY count from the bitmap's own corner.
        RastPort rp;
        gfx->InitRastPort(&rp);
        rp.BitMap = dst;
        rp.DrawMode = c.drawMode;
        // The flags are set together with FgColor and BgColor so that drawing uses these RGB
        // values, which the prediction takes as they are.
        rp.Flags |= RPF_FGRGB | RPF_BGRGB;
        rp.FgColor = fg, rp.BgColor = bg;
        const LONG row = dst->BytesPerRow, bpp = PixelFormatBytes[c.format], dx = 2, dy = 1;
        std::vector<UBYTE> want(dst->Planes[1], dst->Planes[1] + row * (kH + 2));
        // A request of 9 is cut to 6. The bitmap is 12 wide and 2 + 9 still fits, so the cut can
        // come only from the map's row length.
        const LONG w = c.width < kMapRow ? c.width : kMapRow;
        for (LONG y = 0; y < kH; y++)
            for (LONG x = 0; x < w; x++) {
                UBYTE *p = &want[(dy + y) * row + (dx + x) * bpp];
                const ULONG d = bpp == 4 ? Word(p) : from565(ULONG(p[0]) << 8 | p[1]);
                ULONG a = map[y * kMapRow + x];
                // Inversion comes before the end values are tested, so a map byte of 0 now writes
                // the full target and 255 keeps the base.
                if (c.drawMode & INVERSVID) a ^= 0xFF;
                // With two colours the background replaces the picture as the base, so even
                // coverage 0 changes the pixel. Mode bit 8 switches that off.
                const bool two = (c.drawMode & JAM2) && !(c.drawMode & 8);
                const ULONG b = two ? bg : d, t = (c.drawMode & COMPLEMENT) ? ~d : fg;
                // Coverage 255 has to bypass the formula, which would stop one short: 0 toward 255
                // gives only 254.
                const ULONG out = a == 0 ? b : a == 255 ? t : toward(t, b, a);
                if (bpp == 4) PutWord(p, out);
                else p[0] = UBYTE(to565(out) >> 8), p[1] = UBYTE(to565(out));
            }
        const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(map.data()))}, {BLITA_SrcType, BLITT_ALPHA},
                                {BLITA_SrcBytesPerRow, ULONG(kMapRow)}, {BLITA_Dest, ULONG(uintptr_t(&rp))},
                                {BLITA_DestType, BLITT_RASTPORT}, {BLITA_DestX, ULONG(dx)}, {BLITA_DestY, ULONG(dy)},
                                {BLITA_Width, ULONG(c.width)}, {BLITA_Height, ULONG(kH)}, {TAG_DONE, 0}};
        EXPECT_EQ(gfx->BlitTagList(tags), -1) << c.what;
        EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + row * (kH + 2)), want) << c.what;
        vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    }
    // An 8-bit destination takes no coverage.
    BitMap *pens = Alloc(8, kH, PIXFMT_CLUT8);
    ASSERT_NE(pens, nullptr);
    const std::vector<UBYTE> before(pens->Planes[1], pens->Planes[1] + pens->BytesPerRow * kH);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = pens;
    const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(map.data()))}, {BLITA_SrcType, BLITT_ALPHA},
                            {BLITA_SrcBytesPerRow, ULONG(kMapRow)}, {BLITA_Dest, ULONG(uintptr_t(&rp))},
                            {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 4}, {BLITA_Height, ULONG(kH)}, {TAG_DONE, 0}};
    // The blit reports success although it draws nothing; a shallow destination is skipped, not
    // refused.
    EXPECT_EQ(gfx->BlitTagList(tags), -1);
    EXPECT_EQ(std::vector<UBYTE>(pens->Planes[1], pens->Planes[1] + pens->BytesPerRow * kH), before);
    vc_->FreeBitMapTags(nullptr, pens, TAG_DONE);
}

// Checks the result codes as well as the pixels: -1 for a request with nothing to do, 0 for a
// refused one, and the number of tags read when one is unknown.
TEST_F(TaggedBlitTest, RefusedRequestsDrawNothing) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    BitMap *dst = Alloc(8, 2, PIXFMT_ARGB32), *pens = Alloc(8, 2, PIXFMT_CLUT8);
    ASSERT_NE(dst, nullptr);
    ASSERT_NE(pens, nullptr);
    const std::vector<UBYTE> before(dst->Planes[1], dst->Planes[1] + dst->BytesPerRow * 2);
    const std::vector<UBYTE> pensBefore(pens->Planes[1], pens->Planes[1] + pens->BytesPerRow * 2);
    // 64 bytes are two rows of eight ARGB32 pixels, matching the 32 bytes per row given in base.
    std::vector<UBYTE> array(64, 0x55);
    std::vector<ULONG> table(256, 0xFF123456);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = dst;
    const ULONG src = ULONG(uintptr_t(array.data())), d = ULONG(uintptr_t(dst)), p = ULONG(uintptr_t(pens));
    const ULONG r = ULONG(uintptr_t(&rp));
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        LONG want;
    };
    const std::vector<TagItem> base = {{BLITA_Source, src}, {BLITA_SrcType, BLITT_ARGB32}, {BLITA_SrcBytesPerRow, 32}};
    // The extra tags follow the base ones, so a case can give BLITA_SrcType or
    // BLITA_SrcBytesPerRow again; those cases rely on the later value taking effect. TAG_DONE is
    // added here and must not be in the list passed in.
    auto with = [&](std::vector<TagItem> more) {
        std::vector<TagItem> t = base;
        t.insert(t.end(), more.begin(), more.end());
        t.push_back({TAG_DONE, 0});
        return t;
    };
    // Some values sit just past a limit. Width 0x10002 would turn into 2 if cut to 16 bits, 0x8000
    // is one above 32767, and row 0x7000000 times 32 bytes is 0xE0000000, beyond 31 bits. The
    // unknown tag comes sixth, after three base tags, destination and width, so the count includes
    // it.
    const Case cases[] = {
        {"alpha 0: nothing to draw, done", with({{BLITA_Dest, d}, {BLITA_Width, 2}, {BLITA_Height, 1}, {BLITA_Alpha, 0}}), -1},
        {"zero width", with({{BLITA_Dest, d}, {BLITA_Width, 0}, {BLITA_Height, 1}, {BLITA_Alpha, 0x80000000}}), 0},
        {"negative height", with({{BLITA_Dest, d}, {BLITA_Width, 2}, {BLITA_Height, ULONG(-1)}, {BLITA_Alpha, 0x80000000}}), 0},
        {"width beyond 32767", with({{BLITA_Dest, d}, {BLITA_Width, 0x10002}, {BLITA_Height, 1}, {BLITA_Alpha, 0x80000000}}), 0},
        {"no destination", with({{BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"array destination with bytes per row 0", with({{BLITA_Dest, src}, {BLITA_DestType, BLITT_ARGB32}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"array destination with bytes per row 0x8000", with({{BLITA_Dest, src}, {BLITA_DestType, BLITT_ARGB32}, {BLITA_DestBytesPerRow, 0x8000}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"an unknown kind", with({{BLITA_Dest, d}, {BLITA_DestType, 7}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"a template destination", with({{BLITA_Dest, d}, {BLITA_DestType, BLITT_TEMPLATE}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"colour table onto pens", with({{BLITA_Dest, p}, {BLITA_Width, 2}, {BLITA_Height, 1}, {BLITA_CLUT, ULONG(uintptr_t(table.data()))}}), 0},
        {"blending onto pens", with({{BLITA_Dest, p}, {BLITA_Width, 2}, {BLITA_Height, 1}, {BLITA_Alpha, 0x80000000}}), 0},
        {"an unknown tag: the count read", with({{BLITA_Dest, d}, {BLITA_Width, 2}, {0x80000099, 1}, {BLITA_Height, 1}}), 6},
        // Raw sources (coverage, template) read from their first pixel on.
        {"coverage from a negative source x", with({{BLITA_SrcType, BLITT_ALPHA}, {BLITA_SrcX, ULONG(-1)}, {BLITA_Dest, r}, {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"template from a negative source y", with({{BLITA_SrcType, BLITT_TEMPLATE}, {BLITA_SrcY, ULONG(-2)}, {BLITA_Dest, r}, {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"coverage whose offset passes 31 bits", with({{BLITA_SrcType, BLITT_ALPHA}, {BLITA_SrcY, 0x7000000}, {BLITA_Dest, r}, {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
        {"coverage with bytes per row 0", with({{BLITA_SrcType, BLITT_ALPHA}, {BLITA_SrcBytesPerRow, 0}, {BLITA_Dest, r}, {BLITA_DestType, BLITT_RASTPORT}, {BLITA_Width, 2}, {BLITA_Height, 1}}), 0},
    };
    // The cases share both bitmaps and are compared with the same snapshots, so a case that draws
    // also makes the later ones fail; the first failure is the one to look at.
    for (const Case &c : cases) {
        EXPECT_EQ(gfx->BlitTagList(c.tags.data()), c.want) << c.what;
        EXPECT_EQ(std::vector<UBYTE>(dst->Planes[1], dst->Planes[1] + dst->BytesPerRow * 2), before) << c.what;
        EXPECT_EQ(std::vector<UBYTE>(pens->Planes[1], pens->Planes[1] + pens->BytesPerRow * 2), pensBefore) << c.what;
    }
    vc_->FreeBitMapTags(nullptr, dst, TAG_DONE);
    vc_->FreeBitMapTags(nullptr, pens, TAG_DONE);
}

// Pens picked from a colour map are the platform's own request: it reaches the platform's
// blit, which draws the nearest pen into a planar bitmap of its own.
TEST_F(TaggedBlitTest, ColourMapRequestsReachThePlatform) {
    Graphics gfx;
    ASSERT_TRUE(gfx);
    ColorMap *cm = gfx->GetColorMap(256);
    ASSERT_NE(cm, nullptr);
    // With every other pen black, pen 5 is the single best match for white and the expected result
    // is unambiguous.
    for (ULONG p = 0; p < 256; p++) gfx->SetRGB32CM(cm, p, 0, 0, 0);
    gfx->SetRGB32CM(cm, 5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    // One row of 16 pixels in each of eight planes, kept on the stack. The bitmap is put together
    // by hand instead of coming from AllocBitMapTags, so it does not need freeing.
    UBYTE planes[8][2] = {};
    BitMap planar{};
    planar.BytesPerRow = 2, planar.Rows = 1, planar.Depth = 8;
    for (int p = 0; p < 8; p++) planar.Planes[p] = planes[p];
    const ULONG white = 0xFFFFFFFF;
    const TagItem tags[] = {{BLITA_Source, ULONG(uintptr_t(&white))}, {BLITA_SrcType, BLITT_ARGB32},
                            {BLITA_SrcBytesPerRow, 4}, {BLITA_Dest, ULONG(uintptr_t(&planar))}, {BLITA_Width, 1},
                            {BLITA_Height, 1}, {BLITA_ColorMap, ULONG(uintptr_t(cm))}, {TAG_DONE, 0}};
    EXPECT_EQ(gfx->BlitTagList(tags), -1);
    UBYTE pen = 0;
    // The leftmost pixel is bit 7 of each plane's first byte, and plane p supplies bit p of the
    // pen. Pen 5 therefore means that planes 0 and 2 have the bit set.
    for (int p = 0; p < 8; p++) pen |= UBYTE(((planes[p][0] >> 7) & 1) << p);
    EXPECT_EQ(pen, 5);
    gfx->FreeColorMap(cm);
}

} // namespace
} // namespace vidcore_test
