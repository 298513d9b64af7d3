// Alpha blits and scaling between direct-colour bitmaps, through the graphics library's
// compositing call: pixels are read back from the bitmaps' memory and compared with
// references worked out here from what the call's tags mean.
#include <intuition_fixture.h>
#include "../rtg_procedures.h"
#include "../../tests/expect_raises.h"
#include <graphics/composite.h>
#include <graphics/gfx.h>
#include <interfaces/ombraapi.h>
#include <utility/tagitem.h>
#include <tavro/library_interface.h>
#include <functional>

struct DOSIFace *IDOS = nullptr;

using namespace classlib;
using tavro::testing::IntuitionTest;

namespace {

// A bitmap of one of the two formats used here, read and written in memory.
struct Image {
    Image(LONG width, LONG height, ULONG format) : w(width), h(height), fmt(format) {
        bm = IGraphics->AllocBitMap(ULONG(w), ULONG(h), 0, BMF_FORMAT(fmt) | BMF_CLEAR, nullptr);
    }
    ~Image() { IGraphics->FreeBitMap(bm); }
    UBYTE *At(LONG x, LONG y) const { return bm->Planes[0] + y * bm->BytesPerRow + x * (fmt == PIXF_A8R8G8B8 ? 4 : 3); }
    ULONG Get(LONG x, LONG y) const {
        const UBYTE *p = At(x, y);
        if (fmt == PIXF_A8R8G8B8) return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
        return 0xFF000000 | ULONG(p[0]) << 16 | ULONG(p[1]) << 8 | p[2];
    }
    void Put(LONG x, LONG y, ULONG c) {
        UBYTE *p = At(x, y);
        if (fmt == PIXF_A8R8G8B8) *p++ = UBYTE(c >> 24);
        p[0] = UBYTE(c >> 16), p[1] = UBYTE(c >> 8), p[2] = UBYTE(c);
    }
    // Every pixel from a fixed pseudo-random sequence; some alphas 0 and 255.
    void Fill(ULONG seed) {
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                seed = seed * 1103515245u + 12345u;
                ULONG c = seed >> 1;
                if (x % 5 == 0) c &= 0x00FFFFFF;
                if (x % 5 == 1) c |= 0xFF000000;
                Put(x, y, c);
            }
    }
    LONG w, h;
    ULONG fmt;
    BitMap *bm;
};

ULONG Ch(ULONG c, int shift) { return (c >> shift) & 0xFF; }

// Source over an opaque destination, rounded to nearest; the destination keeps its alpha.
ULONG Blend(ULONG s, ULONG d) {
    const ULONG a = s >> 24;
    ULONG out = d & 0xFF000000;
    for (int shift : {16, 8, 0}) {
        const ULONG v = (Ch(s, shift) * a + Ch(d, shift) * (255 - a)) * 2 + 255; // round: (2x + 255) / 510
        out |= (v / 510) << shift;
    }
    return out;
}

class RtgProcedures : public IntuitionTest {};

TEST_F(RtgProcedures, AlphaBlitBlendsTheRectangleAndNothingElse) {
    for (ULONG destFormat : {PIXF_A8R8G8B8, PIXF_R8G8B8}) {
        Image src(9, 7, PIXF_A8R8G8B8), dest(12, 10, destFormat), before(12, 10, destFormat);
        ASSERT_NE(src.bm, nullptr);
        ASSERT_NE(dest.bm, nullptr);
        src.Fill(7);
        dest.Fill(99);
        before.Fill(99);
        pTavroRTG::rtgBltBitMapAlpha(src.bm, 2, 1, dest.bm, 5, 3, 6, 5);
        for (LONG y = 0; y < dest.h; y++)
            for (LONG x = 0; x < dest.w; x++) {
                const bool inside = x >= 5 && x < 11 && y >= 3 && y < 8;
                const ULONG want = inside ? Blend(src.Get(x - 5 + 2, y - 3 + 1), before.Get(x, y)) : before.Get(x, y);
                ASSERT_EQ(dest.Get(x, y), want) << "format " << destFormat << " at " << x << "," << y;
            }
    }
}

// The source pixel of destination offset i: the offset divided by the 16.16 scale the
// procedure passes, which is the size ratio rounded up.
LONG Nearest(LONG i, LONG from, LONG to) {
    const uint64_t scale = (uint64_t(to) * 65536 + uint64_t(from) - 1) / uint64_t(from);
    return LONG((uint64_t(i) * 65536) / scale);
}
// The graphics library's own scaling: offset times the size ratio.
LONG Ratio(LONG i, LONG from, LONG to) { return LONG(int64_t(i) * from / to); }

// Bilinear between the four neighbours at the 16.16 source position, each step rounded
// down; neighbours past the rectangle's edge repeat it.
ULONG Smooth(const Image &src, LONG sx, LONG sy, LONG sw, LONG sh, LONG i, LONG j, LONG dw, LONG dh) {
    auto position = [](LONG k, LONG from, LONG to) {
        const uint64_t scale = (uint64_t(to) * 65536 + uint64_t(from) - 1) / uint64_t(from);
        return (uint64_t(k) << 32) / scale;
    };
    const uint64_t px = position(i, sw, dw), py = position(j, sh, dh);
    const LONG x = LONG(px >> 16), y = LONG(py >> 16);
    const ULONG wx = ULONG(px & 0xFFFF), wy = ULONG(py & 0xFFFF);
    auto at = [&](LONG a, LONG b) { return src.Get(sx + std::min(a, sw - 1), sy + std::min(b, sh - 1)); };
    auto mix = [](ULONG p, ULONG q, ULONG w) {
        ULONG out = 0;
        for (int shift : {24, 16, 8, 0}) {
            const int64_t a = Ch(p, shift), b = Ch(q, shift);
            out |= ULONG(a + ((b - a) * int64_t(w) >> 16)) << shift;
        }
        return out;
    };
    return mix(mix(at(x, y), at(x + 1, y), wx), mix(at(x, y + 1), at(x + 1, y + 1), wx), wy);
}

TEST_F(RtgProcedures, ScalingSamplesWhatTheScaleNames) {
    struct Case {
        LONG sw, sh, dw, dh;
        int32_t depth;
        bool smooth;
        bool composited;
    } cases[] = {
        {100, 2, 150, 3, 32, false, true}, // 1.5: 98304 in 16.16
        {6, 6, 4, 4, 32, false, true},      // 0.666..: the rounded-up scale reads 0, 1, 2, 4
        {3, 5, 7, 2, 32, false, true},
        {6, 6, 4, 4, 24, false, false},     // not 32 bits: the library's scaling reads 0, 1, 3, 4
        {4, 3, 9, 7, 32, true, true},
        {7, 5, 3, 4, 32, true, true},
    };
    EXPECT_EQ(pTavroRTG::ScaleFactor(100, 150), 98304u);
    for (const Case &c : cases) {
        Image src(c.sw + 3, c.sh + 2, PIXF_A8R8G8B8), dest(c.dw + 4, c.dh + 3, PIXF_A8R8G8B8),
            before(c.dw + 4, c.dh + 3, PIXF_A8R8G8B8);
        src.Fill(ULONG(c.sw * 31 + c.dw));
        dest.Fill(5);
        before.Fill(5);
        pTavroRTG::rtgScale(src.bm, 2, 1, c.sw, c.sh, dest.bm, 3, 2, c.dw, c.dh, c.depth, c.smooth);
        for (LONG y = 0; y < dest.h; y++)
            for (LONG x = 0; x < dest.w; x++) {
                const LONG i = x - 3, j = y - 2;
                ULONG want = before.Get(x, y);
                if (i >= 0 && j >= 0 && i < c.dw && j < c.dh) {
                    if (c.smooth) want = Smooth(src, 2, 1, c.sw, c.sh, i, j, c.dw, c.dh);
                    else if (c.composited) want = src.Get(2 + Nearest(i, c.sw, c.dw), 1 + Nearest(j, c.sh, c.dh));
                    else want = src.Get(2 + Ratio(i, c.sw, c.dw), 1 + Ratio(j, c.sh, c.dh));
                }
                ASSERT_EQ(dest.Get(x, y), want) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " smooth "
                                                << c.smooth << " at " << x << "," << y;
            }
    }
}

// scaleBitMap composites a deep source and leaves a pen bitmap to the library's scaling.
TEST_F(RtgProcedures, ScaleBitMapChoosesByTheSourceDepth) {
    Image src(6, 6, PIXF_A8R8G8B8), dest(4, 4, PIXF_A8R8G8B8);
    src.Fill(3);
    pTavroRTG::scaleBitMap(src.bm, 0, 0, 6, 6, dest.bm, 0, 0, 4, 4, 32);
    for (LONG y = 0; y < 4; y++)
        for (LONG x = 0; x < 4; x++) EXPECT_EQ(dest.Get(x, y), src.Get(Nearest(x, 6, 4), Nearest(y, 6, 4)));

    BitMap *pens = IGraphics->AllocBitMap(6, 6, 3, BMF_CLEAR, nullptr), *small = IGraphics->AllocBitMap(4, 4, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(pens, nullptr);
    RastPort rp, out;
    IGraphics->InitRastPort(&rp);
    IGraphics->InitRastPort(&out);
    rp.BitMap = pens;
    out.BitMap = small;
    for (LONG x = 0; x < 6; x++) {
        IGraphics->SetAPen(&rp, UBYTE(x + 1));
        for (LONG y = 0; y < 6; y++) IGraphics->PutPixel(&rp, WORD(x), WORD(y));
    }
    pTavroRTG::scaleBitMap(pens, 0, 0, 6, 6, small, 0, 0, 4, 4, 32);
    for (LONG x = 0; x < 4; x++) EXPECT_EQ(IGraphics->GetPixel(&out, WORD(x), 1), Ratio(x, 6, 4) + 1) << x;
    IGraphics->FreeBitMap(pens);
    IGraphics->FreeBitMap(small);
}

// What OmbraAPI.library answers of the test's bitmaps, and the flags each compositing
// call was given.
struct Answers {
    std::vector<std::pair<const BitMap *, std::pair<ULONG, ULONG>>> attrs; // bitmap, attribute, answer
    std::vector<ULONG> flags;
    APTR oldComposite = nullptr;
} gAnswers;
ULONG AnsweringGetBitMapAttr(OmbraAPIIFace *, BitMap *bm, ULONG attribute) {
    for (const auto &a : gAnswers.attrs)
        if (a.first == bm && a.second.first == attribute) return a.second.second;
    return 0;
}
ULONG LoggingComposite(GfxIFace *self, ULONG op, BitMap *src, BitMap *dest, const TagItem *tags) {
    ULONG flags = 0; // the procedures pass one flat list
    for (const TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++)
        if (t->ti_Tag == CMP_Flags) flags = t->ti_Data;
    gAnswers.flags.push_back(flags);
    using Fn = ULONG (*)(GfxIFace *, ULONG, BitMap *, BitMap *, const TagItem *);
    return reinterpret_cast<Fn>(gAnswers.oldComposite)(self, op, src, dest, tags);
}

// A bitmap's bits per pixel and whether it lives on a board are OmbraAPI.library's
// answers (attributes 6 and 9); scaling asks for software compositing only for a source
// that is on no board.
TEST_F(RtgProcedures, OmbraApiSaysWhatABitMapIs) {
    tavro::LibraryInterface<OmbraAPIIFace> api("OmbraAPI.library", 0);
    ASSERT_TRUE(api);
    Image deep(8, 8, PIXF_A8R8G8B8), shown(8, 8, PIXF_A8R8G8B8), plain(8, 8, PIXF_A8R8G8B8), dest(8, 8, PIXF_A8R8G8B8);
    gAnswers = {};
    gAnswers.attrs = {{deep.bm, {OMBBMA_BITSPERPIXEL, 24}}, {shown.bm, {OMBBMA_BITSPERPIXEL, 32}},
                      {shown.bm, {OMBBMA_ISONBOARD, 1}}};
    // Both slots are put back however the test ends.
    struct Slot {
        Interface *iface;
        ULONG offset;
        APTR old;
        Slot(Interface *i, ULONG o, APTR fn) : iface(i), offset(o), old(IExec->SetMethod(i, o, fn)) {}
        ~Slot() { IExec->SetMethod(iface, offset, old); }
    };
    const Slot attr(reinterpret_cast<Interface *>(api.get()), 60 + 4 * 6, reinterpret_cast<APTR>(AnsweringGetBitMapAttr));
    const Slot composite(reinterpret_cast<Interface *>(IGraphics), 804, reinterpret_cast<APTR>(LoggingComposite));
    gAnswers.oldComposite = composite.old;
    struct Case {
        const char *what;
        const Image &src;
        uint32_t bits;
        bool onBoard;
        ULONG scaleFlags;
    };
    const Case cases[] = {
        {"24 bits, on no board", deep, 24, false, CMPF_SoftwareOnly},
        {"on a board", shown, 32, true, 0},
        {"not the graphics system's", plain, 0, false, CMPF_SoftwareOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pTavroRTG::BitsPerPixel(c.src.bm), c.bits);
        EXPECT_EQ(pTavroRTG::OnBoard(c.src.bm), c.onBoard);
        gAnswers.flags.clear();
        pTavroRTG::rtgScale(c.src.bm, 0, 0, 4, 4, dest.bm, 0, 0, 8, 8, 32, false);
        ASSERT_EQ(gAnswers.flags.size(), 1u);
        EXPECT_EQ(gAnswers.flags[0], c.scaleFlags);
    }
}

TEST_F(RtgProcedures, BadArgumentsAndRefusedCompositingRaise) {
    Image a(8, 8, PIXF_A8R8G8B8), b(8, 8, PIXF_A8R8G8B8);
    const char *range = "pTavroRTG; rtgScale(); width or height outside 1..32767";
    EXPECT_RAISES(pTavroRTG::rtgScale(a.bm, 0, 0, 0, 4, b.bm, 0, 0, 4, 4, 32, false), "EPU", range);
    EXPECT_RAISES(pTavroRTG::rtgScale(a.bm, 0, 0, 4, 4, b.bm, 0, 0, 4, -1, 32, false), "EPU", range);
    EXPECT_RAISES(pTavroRTG::rtgScale(a.bm, 0, 0, 4, 4, b.bm, 0, 0, 40000, 4, 32, false), "EPU", range);
    EXPECT_RAISES(pTavroRTG::rtgScale(a.bm, -1, 0, 4, 4, b.bm, 0, 0, 4, 4, 32, false), "EPU",
                  "pTavroRTG; rtgScale(); x or y outside 0..32767");
    EXPECT_RAISES(pTavroRTG::rtgBltBitMapAlpha(nullptr, 0, 0, b.bm, 0, 0, 2, 2), "EPU",
                  "pTavroRTG; rtgBltBitMapAlpha(); srcBitMap=NIL");
    EXPECT_RAISES(pTavroRTG::scaleBitMap(a.bm, 0, 0, 2, 2, nullptr, 0, 0, 2, 2, 32), "EPU",
                  "pTavroRTG; scaleBitMap(); destBitMap=NIL");
    // A pen bitmap is nothing the compositor takes.
    BitMap *pens = IGraphics->AllocBitMap(8, 8, 4, BMF_CLEAR, nullptr);
    EXPECT_RAISES(pTavroRTG::rtgBltBitMapAlpha(a.bm, 0, 0, pens, 0, 0, 2, 2), "BUG",
                  "pTavroRTG; rtgBltBitMapAlpha(); CompositeTagList() failed");
    EXPECT_RAISES(pTavroRTG::rtgScale(a.bm, 0, 0, 2, 2, pens, 0, 0, 4, 4, 32, true), "BUG",
                  "pTavroRTG; rtgScale(); CompositeTagList() failed");
    IGraphics->FreeBitMap(pens);
}

} // namespace
