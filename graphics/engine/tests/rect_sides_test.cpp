// Every rectangle member of the engine's tables, and the direct entries beside them, against
// one table of rectangle sides: 1 to 32767 draws, anything else (0, negative, 32768 and up,
// values whose low 16 bits look valid) touches nothing. The surfaces are large enough that a
// member taking a side as an unsigned 16-bit count would write inside them, where it shows.
#include "engine_fixture.h"
#include "pixel_values.h"
#include <pixelengine/direct_blit.h>
#include <pixelengine/families.h>
#include <pixelengine/lines.h>
#include <pixelengine/mask_blits.h>
#include <pixelengine/pen_blits.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/planar.h>
#include <pixelengine/planar_blits.h>
#include <pixelengine/records.h>
#include <pixelengine/swap_match.h>
#include <pixelengine/templates.h>
#include <pixelengine/vector_rect.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <functional>
#include <string>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Rows are far shorter than the widest rectangle, so a wide row simply runs on through the
// following ones. At 4 bytes a pixel, 65535 pixels take 262140 bytes, as do 65535 rows, and both
// fit in the 288000 bytes of a surface.
constexpr WORD kRow = 4;            // bytes per row of every surface and plane
constexpr LONG kRows = 72000;       // more than 65535 rows of kRow bytes
// Even 65536 rows of kOnesRow bytes take only 131072 bytes, so a member that misreads a side still
// reads its mask inside this buffer.
constexpr LONG kOnesBytes = 160000; // templates, masks, patterns and planar planes: all set
constexpr WORD kOnesRow = 2;        // their bytes per row

struct Sides {
    LONG width, height;
};
// Sides that draw, then sides refused by every member.
const Sides kDrawn[] = {{1, 1}, {32767, 1}, {1, 32767}};
// 65537 and -65535 both have 1 in their low 16 bits, so a member that cuts a side to 16 bits would
// draw one pixel or row. -1 would turn into 65535, and 32768 is the first value past the limit.
const Sides kRefused[] = {{0, 1},     {1, 0},      {-1, 1},     {1, -1},     {32768, 1},  {1, 32768},
                          {65537, 1}, {1, 65537},  {-65535, 1}, {1, -65535}, {1, -32768}, {-32768, 1}};

// A member called with the sides; heights16 marks the entries whose interface takes the
// height as a signed 16-bit value (a height of 65537 is one row there).
struct Entry {
    // The name appears in failure messages, where it is the only hint to the member at fault, so
    // it should include the format and minterm.
    std::string name;
    // Everything but the sides is bound in the lambda. The lambdas hold the fixture's `this` and
    // build their surfaces when called, so they work on the current buffers and must not outlive
    // the fixture.
    std::function<void(LONG width, LONG height)> call;
    bool heights16 = false;
};

class RectSides : public EngineTest {
protected:
    void SetUp() override {
        // A call counts as drawing only if some byte changes. For the 1 by 1 case the new pixel
        // must therefore differ from the old one, which depends on this noise; after a change of
        // seed or size a correct member may seem to draw nothing.
        EngineTest::SetUp();
        src_ = Noise(size_t(kRow) * kRows, 11);
        dst_ = Noise(size_t(kRow) * kRows, 12);
        dst_[0] = 0; // the colour match sets the first mask bit: make sure it was clear
        dst_[1] = 0;
        // With every bit set, each pixel passes a mask or template, so a drawn rectangle cannot
        // vanish merely because its pixels were masked out.
        ones_.assign(kOnesBytes, 0xFF);
        // The copies are taken after the first bytes of dst_ were cleared, so that each restore
        // brings back the cleared bytes too.
        pristineSrc_ = src_, pristineDst_ = dst_, pristineOnes_ = ones_;
        table_[kPenTableComplement] = 0xFFFFFFFF;
        // The multiplier is odd, so all 256 products differ modulo 2^32 and every pen has its own
        // colour. Pen 0 gets 0x5A5A5A5A.
        for (ULONG p = 0; p < 256; p++) table_[kPenTablePens + p] = 0x5A5A5A5A ^ (p * 0x9E3779B1u);
        planar_.BytesPerRow = kOnesRow;
        planar_.Rows = 0x7FFF;
        planar_.Depth = 8;
        // All eight planes share one buffer of ones, so every pixel of this bitmap is pen 255.
        for (int p = 0; p < 8; p++) planar_.Planes[p] = ones_.data();
        planarDestination_.BytesPerRow = kRow;
        planarDestination_.Rows = 0x7FFF;
        planarDestination_.Depth = 1;
        // The single plane lies on dst_, so blits into this bitmap are seen by the same comparison
        // as those into chunky surfaces.
        planarDestination_.Planes[0] = dst_.data();
        // The two colours are each other's complement, so foreground and background differ in
        // every bit at any pixel size.
        templ_ = {Ones(), kOnesRow, 0, DrawModeTwoColour, 0x5A5A5A5A, 0xA5A5A5A5};
        pattern_ = {Ones(), 0, 0, 0x5A5A5A5A, 0xA5A5A5A5, 0, UBYTE(DrawModeTwoColour)};
    }
    // The template and pattern records are given the address as a ULONG, so this holds only where
    // the buffer's address fits in 32 bits.
    ULONG Ones() const { return ULONG(uintptr_t(ones_.data())); }
    SurfaceInfo Src(ULONG f) { return Surface(src_.data(), kRow, f); }
    SurfaceInfo Dst(ULONG f) { return Surface(dst_.data(), kRow, f); }
    SurfaceInfo OnesPlane() { return Surface(ones_.data(), kOnesRow, 0); }
    // A true-colour bitmap of the core with the pen table.
    BitMap *TrueColour(ULONG f) {
        // One member serves all formats: each call clears and refills it, and the returned pointer
        // describes the latest format only. Use it at once and do not keep two results side by
        // side.
        trueColour_ = BitMap{};
        trueColour_.pad = UWORD(0xF8C0 | f);
        trueColour_.Depth = 8;
        trueColour_.Planes[7] = reinterpret_cast<PLANEPTR>(table_);
        return &trueColour_;
    }
    // Whether the call changed any buffer; puts them back when it did.
    bool TouchedAndRestored() {
        // The sources and the ones buffer are compared as well as the destination, so a member
        // that writes into its own source or mask is noticed.
        const bool touched = src_ != pristineSrc_ || dst_ != pristineDst_ || ones_ != pristineOnes_;
        // The contents are copied back into the same vectors. planar_, planarDestination_, templ_
        // and pattern_ hold addresses inside them, so the storage must stay in place; swapping or
        // moving the vectors would leave those addresses stale.
        if (touched) src_ = pristineSrc_, dst_ = pristineDst_, ones_ = pristineOnes_;
        return touched;
    }

    // Each entry draws with every drawn side pair and touches nothing with a refused one.
    void Check(const std::vector<Entry> &entries, const Sides *drawn, size_t drawnCount, const Sides *refused,
               size_t refusedCount) {
        for (const Entry &e : entries) {
            for (size_t i = 0; i < refusedCount; i++) {
                const Sides &s = refused[i];
                e.call(s.width, s.height);
                // Only the height is cut to 16 bits for these entries. Width 1 with height 65537
                // or -65535 becomes one row and must draw, height 32768 becomes -32768 and must
                // not, and a width of 65537 is refused as elsewhere.
                const bool draws = e.heights16 && DrawableRect(s.width, WORD(s.height));
                // The check also restores the buffers, so it must run exactly once after each
                // call; otherwise the next call would start from changed data and be judged
                // wrongly.
                EXPECT_EQ(TouchedAndRestored(), draws) << e.name << " width " << s.width << " height " << s.height;
            }
            for (size_t i = 0; i < drawnCount; i++) {
                const Sides &s = drawn[i];
                e.call(s.width, s.height);
                // This asks only that something changed. Which pixels are written, and with what
                // value, is not checked here.
                EXPECT_TRUE(TouchedAndRestored()) << e.name << " draws nothing with width " << s.width << " height "
                                                  << s.height;
            }
        }
    }

    std::vector<UBYTE> src_, dst_, ones_, pristineSrc_, pristineDst_, pristineOnes_;
    ULONG table_[258] = {};
    BitMap planar_{}, planarDestination_{}, trueColour_{};
    TemplateRecord templ_{};
    PatternRecord pattern_{};
};

const ULONG kClassFormats[] = {1, 4, 2, 6}; // one format per pixel size
// The pen format is left out, as these members convert between pens and direct pixels.
const ULONG kDirectFormats[] = {4, 2, 6};

TEST_F(RectSides, FamilyMembersDrawOnlySidesFromOneTo32767) {
    std::vector<Entry> entries;
    for (ULONG f : kClassFormats) {
        const std::string in = " format " + std::to_string(f);
        entries.push_back({"fill" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               DrawFamilyTable.fill[f](&d, 0, 0, w, h, 0x5A5A5A5A, 255, f);
                           }});
        entries.push_back({"masked fill" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               // The partial mask is used with every format, so the members for
                               // wider pixels are also called with a mask other than 255.
                               DrawFamilyTable.fill[f](&d, 0, 0, w, h, 0x5A5A5A5A, 0x0F, f);
                           }});
        entries.push_back({"invert" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               DrawFamilyTable.invert[f](&d, 0, 0, w, h, 255, f);
                           }});
        entries.push_back({"copy" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               // The source is row 1 and the destination row 0 of the same
                               // surface. Copying a rectangle onto itself would change nothing and
                               // look like a refusal.
                               DrawFamilyTable.copy[f](&d, 0, 1, 0, 0, w, h, 255);
                           }});
        for (UBYTE mode : {UBYTE(0), UBYTE(DrawModeTwoColour), UBYTE(DrawModeComplement)})
            entries.push_back({"template mode " + std::to_string(mode) + in, [=, this](LONG w, LONG h) {
                                   SurfaceInfo d = Dst(f);
                                   // The record is copied before its mode is set, so templ_ keeps
                                   // the two-colour mode for the other entries.
                                   TemplateRecord t = templ_;
                                   t.DrawMode = mode;
                                   DrawFamilyTable.drawTemplate[f](&d, &t, 0, 0, w, h, 255, f);
                               }});
        entries.push_back({"pattern" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               DrawFamilyTable.pattern[f](&d, &pattern_, 0, 0, w, h, 255, f);
                           }});
        // Each destination is blitted from its own format and from format 6, which covers the
        // plain and the converting case; for format 6 the two are the same, so it is listed once.
        for (ULONG from : f == 6 ? std::vector<ULONG>{6} : std::vector<ULONG>{f, 6})
            for (ULONG minterm : {12u, 6u, 3u})
                entries.push_back({"blit from " + std::to_string(from) + " minterm " + std::to_string(minterm) + in,
                                   [=, this](LONG w, LONG h) {
                                       SurfaceInfo s = Src(from), d = Dst(f);
                                       DrawFamilyTable.blit[f](&s, &d, 0, 0, 0, 0, w, h, minterm);
                                   }});
        entries.push_back({"swap" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(f), d = Dst(f);
                               // A swap writes both surfaces, so a drawn one changes src_ as well
                               // as dst_. The restore after each call has to cover both, or later
                               // entries would read exchanged data.
                               SwapRectTable[f](&s, &d, 0, 0, 0, 0, w, h, f);
                           }});
        entries.push_back({"colour match" + in, [=, this](LONG w, LONG h) {
                               // The first pixel's own colour: it matches.
                               MatchColorTable[f](src_.data(), 0, kRow, dst_.data(), 0, kRow, w, h,
                                                  LoadValue(src_.data(), PixelBytes[f]), 0xFFFFFFFF);
                           }});
        entries.push_back({"surface block copy" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(f), d = Dst(f);
                               CopySurfaceBlock(&s, &d, 0, 0, 0, 0, w, h);
                           }});
        entries.push_back({"surface to surface copy" + in,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(f), d = Dst(f);
                               CopySurfaceToSurface(nullptr, &s, &d, 0, 0, 0, 0, w, h, 0, f);
                           },
                           true});
    }
    entries.push_back({"masked 8-bit blit", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(1), d = Dst(1);
                           BlitClutMinterm(&s, &d, 0, 0, 0, 0, w, h, 12, 0x0F);
                       }});
    entries.push_back({"colour match entry", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(1);
                           MatchColorMask(&s, 0, 0, dst_.data(), 0, 0, w, h, kRow, src_[0]);
                       }});
    entries.push_back({"alpha write", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(1), d = Dst(6);
                           WriteAlphaChannel(&s, &d, 0, 0, 0, 0, w, h, 12);
                       }});
    entries.push_back({"alpha read", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(6), d = Dst(1);
                           ReadAlphaChannel(&s, &d, 0, 0, 0, 0, w, h, 12);
                       }});
    // The vector routines are called directly, past the tables, and only when the fixture's
    // vector_ is set; without it the test passes with fewer entries.
    if (vector_) {
        for (ULONG f : kClassFormats) {
            const std::string in = " format " + std::to_string(f);
            entries.push_back({"vector copy" + in, [=, this](LONG w, LONG h) {
                                   SurfaceInfo s = Src(f), d = Dst(f);
                                   VectorCopyRect(&s, 0, 0, &d, 0, 0, w, h);
                               }});
            entries.push_back({"vector XOR" + in, [=, this](LONG w, LONG h) {
                                   SurfaceInfo s = Src(f), d = Dst(f);
                                   VectorXorRect(&s, 0, 0, &d, 0, 0, w, h);
                               }});
            entries.push_back({"vector fill" + in, [=, this](LONG w, LONG h) {
                                   SurfaceInfo d = Dst(f);
                                   VectorFillRect(&d, 0, 0, w, h, 0x5A5A5A5A, 255);
                               }});
        }
        entries.push_back({"vector conversion", [this](LONG w, LONG h) {
                               SurfaceInfo s = Src(6), d = Dst(4);
                               // The result must be true for refused sides as well, so it does not
                               // tell whether anything was drawn. A failed ASSERT leaves only this
                               // lambda, and Check carries on with the next pair.
                               ASSERT_TRUE(ConvertRectVector(&s, 0, 0, &d, 0, 0, w, h));
                           }});
    }
    Check(entries, kDrawn, std::size(kDrawn), kRefused, std::size(kRefused));
}

TEST_F(RectSides, PenPlanarAndMaskedBlitsDrawOnlySidesFromOneTo32767) {
    std::vector<Entry> entries;
    for (ULONG f : kDirectFormats) {
        const std::string in = " format " + std::to_string(f);
        for (ULONG minterm : {12u, 3u, 0u})
            entries.push_back({"pens to pixels minterm " + std::to_string(minterm) + in, [=, this](LONG w, LONG h) {
                                   SurfaceInfo s = Src(1), d = Dst(f);
                                   // This table's members take the address of the complement
                                   // entry, whereas a BitMap and the masked pen blits below take
                                   // the start of the whole table. Mixing up the two shifts every
                                   // colour by kPenTableComplement entries.
                                   ClutToDirectTable[f](&s, &d, table_ + kPenTableComplement, 0, 0, 0, 0, w, h,
                                                        minterm, 255);
                               }});
        entries.push_back({"pens to pixels entry" + in,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(1), d = Dst(f);
                               BlitClutToDirect(&s, &d, TrueColour(f), 0, 0, 0, 0, w, h, 12, 255);
                           },
                           true});
        entries.push_back({"pixels to pens" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(f), d = Dst(1);
                               DirectToClutTable[f](&s, &d, TrueColour(f), 0, 0, 0, 0, w, h, 3, 255);
                           }});
        entries.push_back({"pixels to pens entry" + in,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(f), d = Dst(1);
                               BlitDirectToClutDispatch(&s, &d, TrueColour(f), 0, 0, 0, 0, w, h, 3, 255);
                           },
                           true});
        entries.push_back({"planar to pixels" + in,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               BlitPlanarToDirect(&planar_, &d, table_ + kPenTableComplement, 0, 0, 0, 0, w, h, 12, 255);
                           },
                           true});
        entries.push_back({"planar to pixels minterm 3" + in,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               BlitPlanarToDirect(&planar_, &d, table_ + kPenTableComplement, 0, 0, 0, 0, w, h, 3, 255);
                           },
                           true});
        entries.push_back({"planar to pixels default" + in,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               // The null board keeps the blitter wait out of this test, so only
                               // the rectangle handling is exercised.
                               PlanarToDirectDefault(nullptr, &planar_, &d, table_ + kPenTableComplement, 0, 0, 0, 0,
                                                     w, h, 12, 255);
                           },
                           true});
        entries.push_back({"masked converting blit" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(6), d = Dst(f);
                               MaskBlitConvert(&s, &d, ones_.data(), 0, 0, 0, 0, w, h, 0xE0, kOnesRow);
                           }});
        entries.push_back({"masked pen blit" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(1), d = Dst(f);
                               MaskBlitPens(&s, &d, table_, 0, 0, 0, 0, w, h, 0xE0, ones_.data(), kOnesRow);
                           }});
        entries.push_back({"masked planar pen blit" + in, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(f);
                               MaskBlitPlanarPens(&planar_, &d, ones_.data(), table_, 0, 0, 0, 0, w, h, 0xE0);
                           }});
    }
    for (LONG minterm : {12L, 6L}) {
        const std::string m = " minterm " + std::to_string(minterm);
        entries.push_back({"planar to pens" + m,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(1);
                               BlitPlanarToChunky(&planar_, &d, 0, 0, 0, 0, w, h, minterm, 255);
                           },
                           true});
        entries.push_back({"planar to pens default" + m,
                           [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Dst(1);
                               PlanarToChunkyDefault(nullptr, &planar_, &d, 0, 0, 0, 0, w, h, UBYTE(minterm), 255);
                           },
                           true});
        entries.push_back({"pens to planar" + m, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Src(1);
                               // The plane mask is 1 because planarDestination_ has a single
                               // plane; the pens' other bits have nowhere to go.
                               BlitChunkyToPlanar(&s, &planarDestination_, 0, 0, 0, 0, w, h, ULONG(minterm), 1);
                           }});
        entries.push_back({"plane blit" + m, [=, this](LONG w, LONG h) {
                               SurfaceInfo s = Surface(src_.data(), kRow, 0), d = Surface(dst_.data(), kRow, 0);
                               BlitPlaneMinterm(&s, 0, 0, &d, 0, 0, w, h, ULONG(minterm));
                           }});
        entries.push_back({"plane pattern" + m, [=, this](LONG w, LONG h) {
                               SurfaceInfo d = Surface(dst_.data(), kRow, 0);
                               PatternPlaneRect(reinterpret_cast<const UWORD *>(ones_.data()), 0, 0, &d, 0, 0, w, h,
                                                ULONG(minterm), 0);
                           }});
    }
    entries.push_back({"masked 8-bit blit", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(1), d = Dst(1);
                           MaskBlit8(&s, &d, ones_.data(), 0, 0, 0, 0, w, h, 0xFFC0, kOnesRow);
                       }});
    entries.push_back({"masked blit into alpha", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(1), d = Dst(6);
                           MaskBlitToAlpha(&s, &d, 0, 0, 0, 0, w, h, 0xC0, ones_.data(), kOnesRow);
                       }});
    entries.push_back({"masked blit from alpha", [this](LONG w, LONG h) {
                           SurfaceInfo s = Src(6), d = Dst(1);
                           MaskBlitFromAlpha(&s, &d, 0, 0, 0, 0, w, h, 0xC0, ones_.data(), kOnesRow);
                       }});
    entries.push_back({"masked planar blit", [this](LONG w, LONG h) {
                           SurfaceInfo d = Dst(1);
                           MaskBlitPlanar8(&planar_, &d, ones_.data(), 0, 0, 0, 0, w, h, 0xC0, 0xFF00);
                       }});
    Check(entries, kDrawn, std::size(kDrawn), kRefused, std::size(kRefused));
}

// Members that take their rectangle as inclusive corners of 16-bit fields: the sides that
// such corners can express.
TEST_F(RectSides, AreaRecordMembersDrawOnlySidesFromOneTo32767) {
    std::vector<Sides> refused;
    // A side s is stored as the corner s - 1, which must fit in 16 bits. 32768 gives 32767 and
    // stays in the list, while 65537 gives 65536 and is dropped, since the cast would turn it into
    // a valid corner. Six of the refused pairs remain.
    for (const Sides &s : kRefused)
        if (s.width - 1 >= -32768 && s.width - 1 <= 32767 && s.height - 1 >= -32768 && s.height - 1 <= 32767)
            refused.push_back(s);
    auto record = [](LONG w, LONG h) {
        AreaSpanRecord a{};
        // X0 and Y0 stay 0, so width 1 gives X1 = 0, and width 0 gives X1 = -1, a right edge left
        // of the left one.
        a.X1 = WORD(w - 1), a.Y1 = WORD(h - 1);
        return a;
    };
    using SpanMember = void (*)(const RastPort *, const UBYTE *, UBYTE *, const AreaSpanRecord *, LONG, LONG);
    struct Span {
        SpanMember member;
        ULONG format;
    };
    std::vector<Entry> entries;
    for (const Span &sp : {Span{PatternSpans8, 1}, Span{PatternSpans16, 4}, Span{PatternSpans24, 2},
                           Span{PatternSpans32, 6}})
        entries.push_back({"pattern spans format " + std::to_string(sp.format), [=, this](LONG w, LONG h) {
                               RastPort rp{};
                               rp.BitMap = TrueColour(sp.format);
                               // FgPen and BgPen are looked up in the pen table of the bitmap set
                               // just before. The area pattern pointer stays NULL, so the all-ones
                               // template alone selects the pixels.
                               rp.FgPen = 7, rp.BgPen = 9, rp.Mask = 0xFF, rp.DrawMode = JAM2;
                               const AreaSpanRecord a = record(w, h);
                               sp.member(&rp, ones_.data(), dst_.data(), &a, kOnesRow, kRow);
                           }});
    entries.push_back({"plane pattern record", [=, this](LONG w, LONG h) {
                           SurfaceInfo d = Surface(dst_.data(), kRow, 0);
                           const AreaSpanRecord a = record(w, h);
                           PatternPlaneRectRecord(reinterpret_cast<const UWORD *>(ones_.data()), &d, &a, 12, 0);
                       }});
    entries.push_back({"masked plane pattern record", [=, this](LONG w, LONG h) {
                           SurfaceInfo d = Surface(dst_.data(), kRow, 0), m = OnesPlane();
                           const AreaSpanRecord a = record(w, h);
                           MaskedPatternPlaneRect(reinterpret_cast<const UWORD *>(ones_.data()), &d, &a, &m, 12, 0);
                       }});
    Check(entries, kDrawn, std::size(kDrawn), refused.data(), refused.size());
}

// Ellipses take radii of 0 to 32767; a negative radius draws nothing. The centre lies so
// that every outline of such radii falls inside the surfaces.
TEST_F(RectSides, EllipsesDrawOnlyRadiiFromZeroTo32767) {
    // A radius of 0 is valid here, unlike a side of 0: {0, 0} is a single point and {32767, 0} a
    // flat line, and both must change the surface.
    const Sides drawn[] = {{0, 0}, {3, 2}, {32767, 0}, {0, 32767}};
    const Sides refused[] = {{-1, 3}, {3, -1}, {-5, -5}, {32768, 0}, {0, 32768}};
    std::vector<Entry> entries;
    for (ULONG f : kClassFormats) {
        const std::string in = " format " + std::to_string(f);
        entries.push_back({"ellipse" + in, [=, this](LONG rx, LONG ry) {
                               SurfaceInfo d = Dst(f);
                               // At 4 bytes a pixel the centre is pixel 37500 of the buffer
                               // counted straight through. A radius of 32767 in either direction
                               // spans rows or pixels up to byte 281068, below the 288000
                               // available, and down to no less than byte 0, so both long outlines
                               // stay inside.
                               DrawSurfaceEllipse(&d, 500, 37000, rx, ry, 0x5A5A5A5A, 255, f);
                           }});
        entries.push_back({"inverted ellipse" + in, [=, this](LONG rx, LONG ry) {
                               SurfaceInfo d = Dst(f);
                               InvertSurfaceEllipse(&d, 500, 37000, rx, ry, 0xFF, f);
                           }});
    }
    entries.push_back({"masked ellipse", [=, this](LONG rx, LONG ry) {
                           SurfaceInfo d = Dst(1);
                           // Format 1 is drawn once more with a partial mask, which keeps the
                           // upper four bits of each pen.
                           DrawSurfaceEllipse(&d, 500, 37000, rx, ry, 0x5A, 0x0F, 1);
                       }});
    Check(entries, drawn, std::size(drawn), refused, std::size(refused));
}

} // namespace
