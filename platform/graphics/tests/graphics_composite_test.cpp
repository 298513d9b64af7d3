// The compositing call on the library's own direct-colour bitmaps: where the source
// lands (offsets, scales, clipping), the operators it takes, and what it refuses.
// Each source pixel names its own position, so the pixel read back says where it came from.
#include "graphics_harness.h"
#include <graphics/composite.h>
#include <functional>

namespace {

// Paints a 16x8 source and a 32x12 destination with known values, runs the compositing call and
// compares the destination pixel by pixel. Paint restores both bitmaps, so a test can run many
// cases on one pair; it has to be called again after anything that changed the destination.
// Expected values come from the same Named and kBackground that Paint uses. Pixels are written and
// read byte by byte through At, which keeps the comparison independent of the processor's byte
// order.
class Composite : public Graphics {
protected:
    // Widths are whole 16-pixel groups, as the library's bitmaps have them.
    static constexpr LONG kSrcW = 16, kSrcH = 8, kDstW = 32, kDstH = 12;
    // The alpha of 0x40 differs from the 0x80 in every named source pixel, so background and
    // copied pixels can't be confused.
    static constexpr ULONG kBackground = 0x40112233;
    void SetUp() override {
        Graphics::SetUp();
        src_ = NewRastPort(kSrcW, kSrcH, 0, BMF_FORMAT(PIXF_A8R8G8B8))->BitMap;
        dst_ = NewRastPort(kDstW, kDstH, 0, BMF_FORMAT(PIXF_A8R8G8B8))->BitMap;
        Paint();
    }
    void Paint() {
        for (LONG y = 0; y < kSrcH; y++)
            for (LONG x = 0; x < kSrcW; x++) Put(src_, x, y, Named(x, y));
        for (LONG y = 0; y < kDstH; y++)
            for (LONG x = 0; x < kDstW; x++) Put(dst_, x, y, kBackground);
    }
    // Named(5, 3) is 0x80000503: x in the second lowest byte, y in the lowest.
    static ULONG Named(LONG x, LONG y) { return 0x80000000 | ULONG(x) << 8 | ULONG(y); }
    // Rows are stepped by BytesPerRow, not by width times 4, since a row may be longer than its
    // pixels.
    static UBYTE *At(BitMap *bm, LONG x, LONG y) { return bm->Planes[0] + y * bm->BytesPerRow + 4 * x; }
    static ULONG Get(BitMap *bm, LONG x, LONG y) {
        const UBYTE *p = At(bm, x, y);
        return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
    }
    static void Put(BitMap *bm, LONG x, LONG y, ULONG c) {
        UBYTE *p = At(bm, x, y);
        p[0] = UBYTE(c >> 24), p[1] = UBYTE(c >> 16), p[2] = UBYTE(c >> 8), p[3] = UBYTE(c);
    }
    BitMap *src_ = nullptr, *dst_ = nullptr;
};

TEST_F(Composite, TheSourceLandsWhereOffsetsScalesAndClipsPutIt) {
    using Want = std::function<ULONG(LONG, LONG)>; // the pixel expected at a destination point
    // Builds an expectation from a rectangle whose edges are both inclusive; a point outside it
    // must still be background. The result captures by copy because it is called after from has
    // returned.
    auto from = [](LONG x0, LONG y0, LONG x1, LONG y1, std::function<ULONG(LONG, LONG)> inside) -> Want {
        return [=](LONG x, LONG y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1 ? inside(x, y) : kBackground; };
    };
    // Scales are 16.16 fixed point, so 0x18000 is 1.5. In the scale 2 case the 14 source columns
    // from x = 2 become 28, placed at -4..23: destination 0 shows source 2 + 4 / 2 = 4, and 23
    // shows 2 + 27 / 2 = 15. At 1.5 the source becomes 24x12, and x = 23 shows 46 / 3 = 15.
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        Want want;
    } cases[] = {
        {"no rectangle tags: the whole source at 0,0", {}, from(0, 0, 15, 7, [](LONG x, LONG y) { return Named(x, y); })},
        {"offset 3,2 and a 4x3 source from 1,1",
         {{CMP_SourceLeft, 1}, {CMP_SourceTop, 1}, {CMP_SourceWidth, 4}, {CMP_SourceHeight, 3}, {CMP_DestLeft, 3},
          {CMP_DestTop, 2}},
         from(3, 2, 6, 4, [](LONG x, LONG y) { return Named(x - 3 + 1, y - 2 + 1); })},
        {"a negative offset moves the source start right",
         {{CMP_DestLeft, ULONG(-3)}},
         from(0, 0, 12, 7, [](LONG x, LONG y) { return Named(x + 3, y); })},
        {"scale 2 from source x 2 at offset -4",
         {{CMP_SourceLeft, 2}, {CMP_HorizontalScale, 0x20000}, {CMP_DestLeft, ULONG(-4)}},
         from(0, 0, 23, 7, [](LONG x, LONG y) { return Named(2 + (x + 4) / 2, y); })},
        {"scale 1.5 both ways, cut to the destination",
         {{CMP_HorizontalScale, 0x18000}, {CMP_VerticalScale, 0x18000}},
         from(0, 0, 23, 11, [](LONG x, LONG y) { return Named(x * 2 / 3, y * 2 / 3); })},
        {"the clip rectangle cuts",
         {{CMP_ClipLeft, 2}, {CMP_ClipTop, 5}, {CMP_ClipWidth, 3}, {CMP_ClipHeight, 100}},
         from(2, 5, 4, 7, [](LONG x, LONG y) { return Named(x, y); })},
        {"a clip rectangle beside the destination rectangle leaves all",
         {{CMP_ClipLeft, 20}, {CMP_ClipWidth, 3}},
         [](LONG, LONG) { return kBackground; }},
        {"ignoring the destination's alpha keeps it",
         {{CMP_SourceWidth, 2}, {CMP_SourceHeight, 1}, {CMP_Flags, CMPF_IgnoreDestAlpha}},
         from(0, 0, 1, 0, [](LONG x, LONG y) { return (Named(x, y) & 0x00FFFFFF) | (kBackground & 0xFF000000); })},
    };
    for (Case &c : cases) {
        Paint();
        // The lists above carry no end mark, so it is added here; even the empty one needs it
        // before data() is passed.
        c.tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(IGraphics->CompositeTagList(CMPOP_Source, src_, dst_, c.tags.data()), ULONG(CMPR_Done)) << c.what;
        // The whole destination is compared, so a pixel written outside the expected rectangle
        // fails as well as a wrong one inside.
        for (LONG y = 0; y < kDstH; y++)
            for (LONG x = 0; x < kDstW; x++) ASSERT_EQ(Get(dst_, x, y), c.want(x, y)) << c.what << " at " << x << "," << y;
    }
}

TEST_F(Composite, ClearsAndRefusals) {
    // Covers x 2..3 and y 3..4. Clearing must zero the alpha along with the colours in those four
    // pixels and leave the rest as background.
    const TagItem clip[] = {{CMP_ClipLeft, 2}, {CMP_ClipTop, 3}, {CMP_ClipWidth, 2}, {CMP_ClipHeight, 2}, {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->CompositeTagList(CMPOP_Clear, src_, dst_, clip), ULONG(CMPR_Done));
    for (LONG y = 0; y < kDstH; y++)
        for (LONG x = 0; x < kDstW; x++)
            ASSERT_EQ(Get(dst_, x, y), x >= 2 && x < 4 && y >= 3 && y < 5 ? 0u : kBackground) << x << "," << y;

    // The clear left zeroes in the destination, and the refusals below expect background
    // everywhere.
    Paint();
    BitMap *pens = NewRastPort(16, 8, 4)->BitMap;
    const TagItem hardware[] = {{CMP_Flags, CMPF_HardwareOnly}, {TAG_DONE, 0}};
    // The map is itself a valid bitmap, so the refusal comes from the tag being given, not from a
    // bad pointer.
    const TagItem alphaMap[] = {{CMP_SourceAlphaMap, ULONG(src_)}, {TAG_DONE, 0}};
    // The results tell a bad request from one that is merely not carried out: operator 15 is a bad
    // operator, while operator 4 gives CMPR_NotDone.
    struct Refused {
        ULONG op;
        BitMap *from, *to;
        const TagItem *tags;
        ULONG result;
    } refused[] = {
        {15, src_, dst_, nullptr, CMPR_BadOperator},
        {CMPOP_Source, pens, dst_, nullptr, CMPR_BadArgument},
        {CMPOP_Source, src_, pens, nullptr, CMPR_BadArgument},
        {CMPOP_Source, nullptr, dst_, nullptr, CMPR_BadArgument},
        {4, src_, dst_, nullptr, CMPR_NotDone},
        {CMPOP_Source, src_, dst_, hardware, CMPR_NotDone},
        {CMPOP_Source, src_, dst_, alphaMap, CMPR_NotDone},
    };
    // There is no repaint between cases, since a refused call must not touch the destination; the
    // check after each call pins a stray write on the case that made it.
    for (const Refused &r : refused) {
        EXPECT_EQ(IGraphics->CompositeTagList(r.op, r.from, r.to, r.tags), r.result) << r.op;
        for (LONG y = 0; y < kDstH; y++)
            for (LONG x = 0; x < kDstW; x++) ASSERT_EQ(Get(dst_, x, y), kBackground) << r.op;
    }
    // Software forcing lifts hardware only.
    const TagItem forced[] = {{CMP_Flags, CMPF_HardwareOnly | CMPF_SoftwareOnly}, {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->CompositeTagList(CMPOP_Source, src_, dst_, forced), ULONG(CMPR_Done));
    // The far corner of the source, which was background until this call, shows that the copy
    // really ran.
    EXPECT_EQ(Get(dst_, 15, 7), Named(15, 7));
}

// Source over destination with straight alpha: a half-covered destination shows through.
TEST_F(Composite, SourceOverBlendsBothAlphas) {
    Put(src_, 0, 0, 0x80FF0000);
    Put(dst_, 0, 0, 0x800000FF);
    // Limits the blend to one pixel, so its neighbour at (1, 0) must keep the background.
    const TagItem one[] = {{CMP_SourceWidth, 1}, {CMP_SourceHeight, 1}, {TAG_DONE, 0}};
    EXPECT_EQ(IGraphics->CompositeTagList(CMPOP_SourceOver, src_, dst_, one), ULONG(CMPR_Done));
    // out alpha = as + ad (1 - as); each colour = (c_s as + c_d ad (1 - as)) / out alpha.
    const double as = 128 / 255.0, ad = 128 / 255.0, out = as + ad * (1 - as);
    // With both alphas at 128 / 255, out is about 0.752, which rounds to 192. Red is 128 / 0.752,
    // about 170, and blue about 85, so the pixel expected is 0xC0AA0055. Adding 0.5 before the
    // cast rounds to nearest.
    const ULONG red = ULONG(255 * as / out + 0.5), blue = ULONG(255 * ad * (1 - as) / out + 0.5);
    EXPECT_EQ(Get(dst_, 0, 0), ULONG(out * 255 + 0.5) << 24 | red << 16 | blue);
    EXPECT_EQ(Get(dst_, 1, 0), kBackground);
}

} // namespace
