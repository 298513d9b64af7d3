// Blits between pen surfaces and true-colour surfaces against the operator table and the pen
// search order, written out here per pixel.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/pen_blits.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/minterm.h>
#include <graphics/gfx.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr WORD kRow = 128;

class PenBlits : public EngineTest {
protected:
    // A true-colour bitmap of the format whose pen values are distinct per pen.
    void UseFormat(ULONG format, UBYTE depth) {
        // The format number goes into the low bits of pad; 0xF8C0 has its low six bits clear, so
        // it does not disturb the number.
        bitmap_.pad = UWORD(0xF8C0 | format);
        bitmap_.Depth = depth;
        // The bitmap reaches its pen table through Planes[7]; the table belongs to the fixture,
        // and setting the pointer to null is how a test takes it away.
        bitmap_.Planes[7] = reinterpret_cast<PLANEPTR>(table_);
        table_[kPenTableComplement] = 0xFFFFFFFF;
        const ULONG bytes = PixelBytes[format];
        for (ULONG p = 0; p < 256; p++) {
            // Pen 1 gives 0x5A9E3779. For 2-byte formats the low word is repeated in both halves,
            // here 0x37793779, which the pen search below relies on when it forms its keys.
            const ULONG v = 0x5A000000 | (p * 0x9E3779B1u >> 8);
            table_[kPenTablePens + p] = bytes == 2 ? (v & 0xFFFF) * 0x10001 : v;
        }
    }
    ULONG table_[258] = {};
    BitMap bitmap_{};
};

// The value a destination pixel holds, read as the table holds values.
ULONG ReadPixel(const UBYTE *p, ULONG bytes) {
    // Three-byte pixels are stored low byte first: 0x5A9E3779 is written as 79 37 9E and read back
    // as 0x9E3779, without its top byte.
    if (bytes == 3) return p[0] | p[1] << 8 | p[2] << 16;
    return LoadValue(p, bytes);
}
void WritePixel(UBYTE *p, ULONG bytes, ULONG v) {
    if (bytes == 3) p[0] = UBYTE(v), p[1] = UBYTE(v >> 8), p[2] = UBYTE(v >> 16);
    else StoreValue(p, bytes, v);
}

// Builds the results of all sixteen minterms and picks one. Minterms 0 and 15 give the values of
// pen 0 and pen mask, not zeros and ones. Minterms 2 and 11 invert the pen number before the
// lookup, where the others invert the looked-up value: pen 7 under mask 0x0F uses pen 8. The mask
// must be at most 255, as it indexes the pens directly.
ULONG ClutOperatorModel(unsigned m, const ULONG *pens, UBYTE pen, ULONG d, ULONG bytes, ULONG mask) {
    // The complement word lies just before pen 0, hence pens[-1]. Three-byte pixels use 24 ones
    // instead, as they have no top byte.
    const ULONG x = bytes == 3 ? 0xFFFFFF : pens[-1];
    const ULONG s = pens[pen];
    auto no = [x](ULONG v) { return v ^ x; };
    const ULONG table[16] = {pens[0],   no(s | d), d & pens[UBYTE(pen ^ mask)], no(s),     s & no(d), no(d),
                             s ^ d,     no(s & d), s & d,                       no(s ^ d), d,         d | pens[UBYTE(pen ^ mask)],
                             s,         s | no(d), s | d,                       pens[mask]};
    return table[m];
}

TEST_F(PenBlits, PensToPixelsFollowTheOperatorTable) {
    for (ULONG format : {4u, 10u, 2u, 3u, 6u, 9u})
        for (unsigned m = 0; m < 16; m++)
            for (ULONG planeMask : {0xFFu, 0x0Fu, 0x1A5u})
                for (LONG dx : {0L, 1L, 3L}) {
                    UseFormat(format, 8);
                    const ULONG b = PixelBytes[format];
                    std::vector<UBYTE> pens = Noise(kRow * 4, m), dst = Noise(kRow * 4, m + format);
                    const std::vector<UBYTE> before = dst;
                    SurfaceInfo s = Surface(pens.data(), kRow, 1), d = Surface(dst.data() + 2, kRow, format);
                    // The high bits 0xF0 are added to the minterm to check that only its low four
                    // bits choose the operator.
                    BlitClutToDirect(&s, &d, &bitmap_, 2, 1, dx, 1, 17, 2, m | 0xF0, planeMask);
                    std::vector<UBYTE> want = before;
                    const ULONG *values = table_ + kPenTablePens;
                    for (LONG y = 1; y < 3; y++)
                        for (LONG i = 0; i < 17; i++) {
                            // The model ignores the pen for minterms 0, 5, 10 and 15, so any value
                            // would do in those cases.
                            const UBYTE pen = SourceIndependent(m) ? 0 : pens[y * kRow + 2 + i];
                            UBYTE *p = want.data() + 2 + y * kRow + (dx + i) * b;
                            WritePixel(p, b,
                                       ClutOperatorModel(m, values, pen, ReadPixel(p, b), b, planeMask & 0xFF));
                        }
                    ASSERT_EQ(dst, want) << "format " << format << " minterm " << m << " mask " << planeMask;
                }
}

TEST_F(PenBlits, PenCopyExamples) {
    UseFormat(4, 8);
    // A 2-byte value has to be entered in its doubled form; each of the four pixels then holds
    // 0x11AA.
    table_[kPenTablePens + 7] = 0x11AA11AA;
    UBYTE pens[4] = {7, 7, 7, 7}, dst[8] = {};
    SurfaceInfo s = Surface(pens, 4, 1), d = Surface(dst, 8, 4);
    BlitClutToDirect(&s, &d, &bitmap_, 0, 0, 0, 0, 4, 1, 12, 0xFF);
    for (int i = 0; i < 4; i++) EXPECT_EQ(LoadValue(dst + 2 * i, 2), 0x11AAu);
    // Minterm 15: pen 255's value under mask 255, pen 15's under 0x0F.
    UseFormat(6, 8);
    UBYTE wide[16] = {};
    SurfaceInfo w = Surface(wide, 16, 6);
    BlitClutToDirect(&s, &w, &bitmap_, 0, 0, 0, 0, 1, 1, 15, 0xFF);
    BlitClutToDirect(&s, &w, &bitmap_, 0, 0, 1, 0, 1, 1, 15, 0x0F);
    EXPECT_EQ(LoadValue(wide, 4), table_[kPenTablePens + 255]);
    EXPECT_EQ(LoadValue(wide + 4, 4), table_[kPenTablePens + 15]);
}

TEST_F(PenBlits, NoTableOrPenlessFormatDrawsNothing) {
    UBYTE pens[8] = {1, 2, 3, 4}, dst[32] = {9, 9, 9};
    SurfaceInfo s = Surface(pens, 8, 1), d = Surface(dst, 32, 4);
    for (ULONG format : {0u, 1u, 14u, 19u, 21u}) {
        UseFormat(format, 8);
        BlitClutToDirect(&s, &d, &bitmap_, 0, 0, 0, 0, 4, 1, 12, 0xFF);
        // Here the roles are swapped, the pen bytes being the destination. The table entries of
        // these formats must be callable and draw nothing.
        DirectToClutTable[format](&d, &s, &bitmap_, 0, 0, 0, 0, 4, 1, 12, 0xFF);
    }
    UseFormat(4, 8);
    // The format is a drawable one again, so the missing table is the only reason left for drawing
    // nothing.
    bitmap_.Planes[7] = nullptr;
    BlitClutToDirect(&s, &d, &bitmap_, 0, 0, 0, 0, 4, 1, 12, 0xFF);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst[3], 0);
    EXPECT_EQ(pens[0], 1);
}

// The pen search as its order describes it: the top four pens of the depth downwards, then
// the others upwards.
UBYTE SearchModel(const ULONG *pens, ULONG depth, ULONG key, ULONG keyMask) {
    // Depths above 8 count as 8. Depth must be at least 1, since at 0 the subtraction below would
    // wrap. The key must already be limited to keyMask, as only the table side is masked.
    const ULONG d = depth > 8 ? 8 : depth, top = (1u << d) - 1;
    // Depth 3 searches 7 down to 4 first, depth 8 searches 255 down to 252. The small depths have
    // a shorter first pass: 3 and 2 at depth 2, only 1 at depth 1.
    const ULONG lowest = d == 1 ? 1 : d == 2 ? 2 : top - 3;
    // The test compares before the decrement, so the body runs from top down to lowest inclusive
    // and the unsigned counter never passes zero.
    for (ULONG p = top + 1; p-- > lowest;)
        if ((pens[p] & keyMask) == key) return UBYTE(p);
    for (ULONG p = 0; p < lowest; p++)
        if ((pens[p] & keyMask) == key) return UBYTE(p);
    // A failed search and a match on pen 0 give the same answer.
    return 0;
}

TEST_F(PenBlits, PenSearchPrefersTheTopFourPens) {
    ULONG pens[256];
    for (ULONG p = 0; p < 256; p++) pens[p] = 0x1000 + p;
    // Two pens share the value; at depth 8, 254 belongs to the first pass and wins over 3.
    pens[3] = pens[254] = 0xABCDEF;
    EXPECT_EQ(FindPen(pens, 8, 0xABCDEF, 0xFFFFFFFF), 254);
    // With 254 restored, both holders lie in the upward pass, where the lower number 3 comes
    // first.
    pens[254] = 0x1000 + 254, pens[7] = 0xABCDEF;
    EXPECT_EQ(FindPen(pens, 8, 0xABCDEF, 0xFFFFFFFF), 3);
    EXPECT_EQ(FindPen(pens, 3, 0xABCDEF, 0xFFFFFFFF), 7); // 7 is among depth 3's top four
    EXPECT_EQ(FindPen(pens, 8, 0x123456, 0xFFFFFFFF), 0);
    // Depth 9 must act like 8. Key 0x10FF belongs to pen 255 and is found only from depth 8 on,
    // while 0x1003 is held by no pen since pen 3 was overwritten, so it yields 0.
    for (ULONG depth = 1; depth <= 9; depth++)
        for (ULONG key : {0xABCDEFu, 0x1000u, 0x1001u, 0x1002u, 0x1003u, 0x10FFu})
            EXPECT_EQ(FindPen(pens, depth, key, 0xFFFFFFFF), SearchModel(pens, depth, key, 0xFFFFFFFF))
                << depth << " " << key;
}

TEST_F(PenBlits, PixelsToPensFindThePenAndApplyTheMinterm) {
    for (ULONG format : {5u, 2u, 3u, 7u})
        for (unsigned m : {12u, 0u, 15u, 6u, 3u, 10u})
            for (ULONG planeMask : {0xFFu, 0x0Fu}) {
                UseFormat(format, 8);
                const ULONG b = PixelBytes[format];
                const ULONG *values = table_ + kPenTablePens;
                // Source pixels: pen values (3-byte ones with another top byte) and strangers.
                std::vector<UBYTE> src(kRow * 3, 0);
                for (LONG i = 0; i < 20; i++) {
                    // Every fifth pixel gets a value not taken from the table; the others step
                    // through the pens by 37, so pixel 7 uses pen 259 & 255 = 3.
                    const ULONG v = i % 5 == 4 ? 0x00777777u + ULONG(i) : values[(i * 37) & 0xFF];
                    WritePixel(src.data() + kRow + i * b, b, b == 3 ? v ^ 0xFF000000 : v);
                }
                std::vector<UBYTE> dst = Noise(kRow * 3, m), before = dst;
                SurfaceInfo s = Surface(src.data(), kRow, format), d = Surface(dst.data(), kRow, 1);
                DirectToClutTable[format](&s, &d, &bitmap_, 0, 1, 3, 2, 20, 1, m, planeMask);
                std::vector<UBYTE> want = before;
                for (LONG i = 0; i < 20; i++) {
                    ULONG key = ReadPixel(src.data() + kRow + i * b, b);
                    // Repeats the 16-bit pixel in both halves to match the way the table holds
                    // 2-byte values.
                    if (b == 2) key *= 0x10001;
                    // A 3-byte pixel carries no top byte, so the table's 0x5A has to be masked
                    // away or no pen would ever match.
                    const UBYTE pen = SearchModel(values, 8, key, b == 3 ? 0xFFFFFF : 0xFFFFFFFF);
                    UBYTE &o = want[2 * kRow + 3 + i];
                    // The minterm works on pen numbers, not colours: pen 0x12 over old pen 0x34
                    // with minterm 6 gives 0x26. The plane mask is applied afterwards, keeping the
                    // old bits outside it.
                    const UBYTE r = UBYTE(ApplyMinterm(m, pen, o));
                    o = UBYTE((r & planeMask) | (o & ~planeMask));
                }
                ASSERT_EQ(dst, want) << "format " << format << " minterm " << m << " mask " << planeMask;
            }
}

} // namespace
