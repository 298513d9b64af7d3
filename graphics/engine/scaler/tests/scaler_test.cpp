// The replicating scaler against a reference built here from the repeat-count rule and the
// format rules: counts, every format pair, pen sources, row duplication on a board, and
// the sizes it must refuse without writing.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include "../../tests/reference_pixels.h"
#include "../../tests/scale_reference.h"
#include <pixelengine/pen_table.h>
#include <pixelengine/scaler.h>
#include <graphics/gfx.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

class Scaler : public EngineTest {};

TEST_F(Scaler, RepeatCountsOfTheRule) {
    struct Case {
        // n source pixels become m destination pixels; want[i] is how often source pixel i is
        // repeated. The counts add up to m: 3 + 2 = 5 for the first case, and a 0 drops the pixel.
        LONG n, m;
        std::vector<UWORD> want;
    };
    const Case cases[] = {
        {2, 5, {3, 2}},
        {3, 7, {2, 3, 2}},
        {5, 2, {0, 0, 0, 1, 1}},
        {6, 4, {0, 0, 1, 1, 0, 2}},
        {10, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1}},
        {4, 4, {1, 1, 1, 1}},
        {1, 65536, {0}}, // one pixel to the limit: checked for its sum below
    };
    for (const Case &c : cases) {
        // Filled with a marker so that an entry the builder leaves unwritten shows up in the
        // comparison.
        std::vector<UWORD> table(c.n, 0xBEEF);
        ASSERT_EQ(BuildScaleSteps(table.data(), c.n, c.m), 1u) << c.n << "->" << c.m;
        // A count of 65536 wraps to 0 in a UWORD, so the largest accepted ratio is checked apart
        // from the table comparison.
        if (c.m == 65536) EXPECT_EQ(table[0], 0u) << "65536 in 16 bits";
        else EXPECT_EQ(table, c.want) << c.n << "->" << c.m;
    }
    // Covers growing, shrinking and equal sizes against the reference counts, including many
    // sources to one pixel and one source to many.
    for (LONG n : {1, 7, 33, 100, 640})
        for (LONG m : {1, 2, 5, 64, 99, 321, 1000}) {
            std::vector<UWORD> table(n);
            ASSERT_EQ(BuildScaleSteps(table.data(), n, m), 1u);
            EXPECT_EQ(table, ReferenceSteps(n, m)) << n << "->" << m;
        }
    // Refused without writing: beyond 65536 times, and empty sides of either kind.
    const LONG refused[][2] = {{1, 65537}, {0, 5}, {5, 0}, {-3, 5}, {5, -1}};
    // The table has eight entries, more than any source count here, and the marker in the first
    // one must survive a refusal.
    for (const auto &r : refused) {
        UWORD table[8] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
        EXPECT_EQ(BuildScaleSteps(table, r[0], r[1]), 0u) << r[0] << "->" << r[1];
        EXPECT_EQ(table[0], 0xBEEF);
    }
}

// A bitmap header carrying a pen table, for CLUT8 sources.
struct PenBitMap {
    BitMap bm{};
    // Two leading entries come before the 256 colours, so the value of pen v is at index 2 + v.
    ULONG pens[2 + 256] = {};
    // The pointer refers to this object's own array. A copy would still point at the pens of the
    // object it was copied from, so pass it by address.
    PenBitMap() { bm.Planes[7] = reinterpret_cast<PLANEPTR>(pens); }
};

// The surface describes pixels inside bytes, so bytes must not be resized or reallocated while the
// surface is in use.
struct Picture {
    std::vector<UBYTE> bytes;
    SurfaceInfo surface;
    LONG bytesPerRow;
};

// Odd row lengths: every row starts at another alignment.
Picture MakePicture(ULONG format, LONG width, LONG height, unsigned seed) {
    Picture p;
    // The three extra bytes are padding after each row. Tests compare the whole vector, so a write
    // past the row's end is seen too.
    p.bytesPerRow = width * LONG(PixelBytes[format]) + 3;
    // Of the eight spare bytes one lies before the first pixel and seven after the last row, as
    // guards on both sides.
    p.bytes = Noise(size_t(p.bytesPerRow) * height + 8, seed);
    // Pixels start one byte into the buffer; Expected adds the same 1 when it computes addresses,
    // so the two must change together.
    p.surface = Surface(p.bytes.data() + 1, WORD(p.bytesPerRow), format);
    return p;
}

// What the destination must hold after scaling src (sx, sy, sw, sh) to (dx, dy) with the
// given sizes: each destination pixel the reference value of its source pixel.
std::vector<UBYTE> Expected(const Picture &src, const Picture &dst, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy,
                            LONG dw, LONG dh, const ULONG *pens) {
    // Starts from the destination's current bytes, which makes everything outside the scaled
    // rectangle expected to stay unchanged. It must therefore be called before the scaler runs.
    std::vector<UBYTE> want = dst.bytes;
    const ULONG sf = src.surface.Format, df = dst.surface.Format, sb = PixelBytes[sf], db = PixelBytes[df];
    // Turns repeat counts into a source index for each destination pixel: counts {3, 2} become 0,
    // 0, 0, 1, 1.
    const std::vector<LONG> col = SourceOf(ReferenceSteps(sw, dw)), row = SourceOf(ReferenceSteps(sh, dh));
    for (LONG j = 0; j < dh; j++)
        for (LONG i = 0; i < dw; i++) {
            const UBYTE *s = src.bytes.data() + 1 + (sy + row[j]) * src.bytesPerRow + (sx + col[i]) * sb;
            UBYTE *d = want.data() + 1 + (dy + j) * dst.bytesPerRow + (dx + i) * db;
            // Checked before the pen case, so CLUT8 to CLUT8 copies pen numbers and never touches
            // pens, which may then be null.
            if (sf == df) {
                memcpy(d, s, db);
            } else if (sf == 1) {
                // A two-byte destination takes the low 16 bits of the pen value. A three-byte one
                // takes the low byte first, so 0x112233 is stored as 33 22 11.
                const ULONG v = pens[2 + *s];
                if (db == 2) StoreValue(d, 2, v & 0xFFFF);
                else if (db == 3) d[0] = UBYTE(v), d[1] = UBYTE(v >> 8), d[2] = UBYTE(v >> 16);
                else StoreValue(d, 4, v);
            } else {
                StoreValue(d, db, ReferenceRead(sf, df, s));
            }
        }
    return want;
}

ScaleArgs Args(LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, ULONG xs, ULONG xd, ULONG ys, ULONG yd) {
    // Everything not named here, the bitmap pointers included, stays zero. The casts cut values to
    // 16 bits, so a width of -4 becomes 65532, which the refusal test relies on.
    ScaleArgs a{};
    a.SrcX = UWORD(sx), a.SrcY = UWORD(sy), a.SrcWidth = UWORD(sw), a.SrcHeight = UWORD(sh);
    a.XSrcFactor = UWORD(xs), a.XDestFactor = UWORD(xd), a.YSrcFactor = UWORD(ys), a.YDestFactor = UWORD(yd);
    a.DestX = UWORD(dx), a.DestY = UWORD(dy);
    return a;
}

TEST_F(Scaler, EveryFormatPairUpAndDown) {
    const ULONG formats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    PenBitMap penMap;
    // The multiplier is odd, so all 258 entries differ, even in their low 16 bits. Reading a
    // neighbouring pen or one of the two leading entries is therefore noticed.
    for (ULONG p = 0; p < 258; p++) penMap.pens[p] = 0x9E3779B9u * (p + 1);
    struct Factors {
        ULONG xs, xd, ys, yd;
    };
    // Both axes up, both down, 1:1, and two mixed cases where one axis grows or stays while the
    // other shrinks or grows.
    const Factors factors[] = {{2, 5, 3, 7}, {5, 2, 6, 4}, {1, 1, 1, 1}, {3, 1, 1, 3}, {1, 2, 2, 1}};
    for (ULONG sf : formats)
        for (ULONG df : formats) {
            if (PixelBytes[df] == 1 && sf != df) continue; // one-byte destinations take their own format only
            for (const Factors &f : factors) {
                // Non-zero origins on both sides, with spare pixels around the rectangles, expose
                // a mixed-up offset or an overrun.
                const LONG sx = 3, sy = 2, sw = 17, sh = 9, dx = 5, dy = 1;
                // Integer division rounds down: 17 * 5 / 2 gives 42 columns and 17 * 2 / 5 gives
                // 6.
                const LONG dw = sw * LONG(f.xd) / LONG(f.xs), dh = sh * LONG(f.yd) / LONG(f.ys);
                Picture src = MakePicture(sf, sx + sw + 2, sy + sh + 1, sf * 31 + df);
                Picture dst = MakePicture(df, dx + dw + 3, dy + dh + 2, df * 7 + 5);
                ScaleArgs a = Args(sx, sy, sw, sh, dx, dy, f.xs, f.xd, f.ys, f.yd);
                // The pen table reaches the scaler through the destination bitmap, in its last
                // plane pointer.
                a.DestBitMap = &penMap.bm;
                const std::vector<UBYTE> want = Expected(src, dst, sx, sy, sw, sh, dx, dy, dw, dh, penMap.pens);
                ScaleSurfaceRect(&src.surface, &dst.surface, &a, nullptr);
                EXPECT_EQ(a.DestWidth, dw);
                EXPECT_EQ(a.DestHeight, dh);
                // Finds the first differing byte purely for the failure message; the assertion
                // compares the full buffers.
                size_t bad = 0;
                while (bad < want.size() && dst.bytes[bad] == want[bad]) bad++;
                ASSERT_EQ(dst.bytes, want) << "first difference at " << bad << " got " << int(dst.bytes[bad]) << "," << int(dst.bytes[bad + 1]) << " want " << int(want[bad]) << "," << int(want[bad + 1]) << " of row length " << dst.bytesPerRow << " format " << sf << " -> " << df << " factors " << f.xs << "/" << f.xd;
            }
        }
}

TEST_F(Scaler, EightBitScalerAndItsWordRuns) {
    // Long runs go as words from whatever alignment the row starts at.
    for (LONG dx : {0, 1, 2, 3}) {
        // Each of the 13 pixels is repeated nine times, giving runs long enough for word writes
        // with bytes left over. Start columns 0 to 3 and a row length that is no fixed multiple of
        // four vary where those runs begin.
        Picture src = MakePicture(1, 13, 5, 3);
        Picture dst = MakePicture(1, dx + 13 * 9 + 2, 5 * 2 + 1, 4);
        // No bitmap is set and no pens are passed, since both sides are CLUT8.
        ScaleArgs a = Args(0, 0, 13, 5, dx, 0, 1, 9, 1, 2);
        const std::vector<UBYTE> want = Expected(src, dst, 0, 0, 13, 5, dx, 0, 13 * 9, 10, nullptr);
        ScaleSurfaceRect8(&src.surface, &dst.surface, &a, nullptr);
        EXPECT_EQ(dst.bytes, want) << dx;
    }
}

// A board that copies rows as its accelerator would, and counts its blits.
struct FakeBoard {
    // The functions are static because the board is called through plain pointers; the first
    // argument carries the object back in.
    int blits = 0, waits = 0;
    std::vector<LONG> heights;
    static void Blit(APTR board, const SurfaceInfo *s, const SurfaceInfo *d, LONG sx, LONG sy, LONG dx, LONG dy, LONG w,
                     LONG h, ULONG minterm, ULONG format) {
        auto *self = static_cast<FakeBoard *>(board);
        self->blits++;
        // The heights show how the scaler split the copying, which the final pixels alone cannot
        // reveal.
        self->heights.push_back(h);
        EXPECT_EQ(minterm, 12u);
        // Row duplication happens within the destination, so both surfaces must be the same
        // object.
        EXPECT_EQ(s, d);
        const ULONG b = PixelBytes[format];
        for (LONG r = 0; r < h; r++)
            memmove(PixelAddress(d, dx, dy + r, b), PixelAddress(s, sx, sy + r, b), size_t(w) * b);
    }
    static void Wait(APTR board) { static_cast<FakeBoard *>(board)->waits++; }
};

TEST_F(Scaler, RowsDuplicatedByTheBoardInDoublingSteps) {
    Picture src = MakePicture(6, 4, 2, 9);
    Picture dst = MakePicture(6, 8, 14, 10);
    FakeBoard fake;
    const ScaleBoard board = {&fake, FakeBoard::Blit, FakeBoard::Wait};
    ScaleArgs a = Args(0, 0, 4, 2, 0, 0, 1, 2, 1, 7); // every source row seven times
    const std::vector<UBYTE> want = Expected(src, dst, 0, 0, 4, 2, 0, 0, 8, 14, nullptr);
    ScaleSurfaceRect(&src.surface, &dst.surface, &a, &board);
    EXPECT_EQ(dst.bytes, want);
    // Seven rows per source row: one is drawn, then copies of 1, 2 and 3 rows complete it, 1 + 1 +
    // 2 + 3 = 7. The sequence appears twice, once for each source row.
    EXPECT_EQ(fake.heights, (std::vector<LONG>{1, 2, 3, 1, 2, 3}));
    // As many waits as blits are expected, so copies are not left running unaccounted for.
    EXPECT_EQ(fake.waits, fake.blits);
}

TEST_F(Scaler, RefusedSizesWriteNothing) {
    struct Case {
        const char *what;
        LONG sw, sh;
        ULONG xs, xd, ys, yd;
        // Sizes reported although nothing is drawn. 4 * 20000 = 80000 does not fit 16 bits and
        // gives 0, while 4 * 9000 = 36000 fits and is reported, but exceeds the 32767 limit for
        // drawing.
        ULONG wantWidth, wantHeight;
    };
    const Case cases[] = {
        {"zero source width", 0, 4, 1, 1, 1, 1, 0, 4},
        {"zero source height", 4, 0, 1, 1, 1, 1, 4, 0},
        {"zero source factor", 4, 4, 0, 1, 1, 1, 0, 4},
        {"zero destination factor", 4, 4, 1, 0, 1, 1, 0, 4},
        {"destination side beyond 16 bits", 4, 4, 1, 20000, 1, 1, 0, 4},
        {"destination side beyond 32767", 4, 4, 1, 9000, 1, 1, 36000, 4},
        {"negative source width as 16 bits", -4, 4, 1, 1, 1, 1, 65532, 4},
    };
    for (const Case &c : cases) {
        Picture src = MakePicture(6, 8, 8, 1);
        Picture dst = MakePicture(6, 16, 16, 2);
        // The pictures are far smaller than some requested sizes, so a refusal has to come before
        // any pixel is written.
        const std::vector<UBYTE> before = dst.bytes;
        ScaleArgs a = Args(0, 0, c.sw, c.sh, 0, 0, c.xs, c.xd, c.ys, c.yd);
        ScaleSurfaceRect(&src.surface, &dst.surface, &a, nullptr);
        EXPECT_EQ(dst.bytes, before) << c.what;
        EXPECT_EQ(a.DestWidth, c.wantWidth) << c.what;
        EXPECT_EQ(a.DestHeight, c.wantHeight) << c.what;
    }
}

TEST_F(Scaler, PixelRepeaters) {
    for (ULONG start : {0u, 1u, 2u, 3u}) {
        // The alignment makes start the true offset from a four-byte boundary, so all four
        // alignments are exercised.
        alignas(4) UBYTE buffer[40];
        memset(buffer, 0xEE, sizeof buffer);
        // The returned pointer is the byte after the last pixel: 7 * 2 = 14 bytes on.
        UBYTE *end = RepeatPixel16(buffer + start, 0x1234, 7);
        EXPECT_EQ(end, buffer + start + 14);
        for (ULONG i = 0; i < 7; i++) EXPECT_EQ(LoadValue(buffer + start + 2 * i, 2), 0x1234u);
        // The marker right after the run must survive, which catches a final word write that is
        // too wide.
        EXPECT_EQ(buffer[start + 14], 0xEE);
        const UBYTE pixel[3] = {0x11, 0x22, 0x33};
        memset(buffer, 0xEE, sizeof buffer);
        end = RepeatPixel24(buffer + start, pixel, 5);
        EXPECT_EQ(end, buffer + start + 15);
        // The three bytes must come out in the order given, at each of the four alignments.
        for (ULONG i = 0; i < 5; i++) EXPECT_EQ(LoadValue(buffer + start + 3 * i, 3), 0x112233u);
        EXPECT_EQ(buffer[start + 15], 0xEE);
    }
}

} // namespace
