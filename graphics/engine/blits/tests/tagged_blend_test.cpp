// The tagged blit's blending kernels against the blend rule written here, over every source
// format (pens through a colour table, true colour 2-14) and every destination format it
// writes, in each factor mode; odd row lengths; refused sides write nothing.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include "../../tests/reference_pixels.h"
#include <pixelengine/coverage.h>
#include <pixelengine/records.h>
#include <pixelengine/tagged_blend.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Computes the expected pixels with a plain scalar rule and compares them with what the blend
// routines write. For a rectangle, source and destination pixels are brought to 32-bit ARGB, mixed
// by RuleBlend with a factor chosen by the mode, encoded again and stored in a copy of the
// destination. Whole buffers are then compared, so the margins count too. Coverage rows have a
// rule of their own, because there the top byte is blended like the other three instead of
// receiving the factor.
class TaggedBlendTest : public EngineTest {};

// The rule on unsigned 32-bit words: the red/blue lane and the green lane each move by
// (c - d) * a >> 8 (borrows included); 0 and 255 are the two ends.
ULONG RuleBlend(ULONG c, ULONG d, ULONG a, bool ends) {
    // With ends set, factor 0 keeps the destination colour but clears its top byte, and 255 copies
    // the source with top byte 0xFF. Without it both go through the formula, where 255 falls
    // short: white over black gives 255 * 255 >> 8 = 254.
    if (ends && a == 0) return d & 0x00FFFFFF;
    if (ends && a == 255) return c | 0xFF000000;
    // Red and blue share one word, so a negative blue difference borrows from red. For 0xFF0000
    // over 0x0000FF at 128: 0xFEFF01 * 128 >> 8 = 0x7F7F80, plus 0xFF is 0x7F807F, masked
    // 0x7F007F.
    const uint32_t rb = uint32_t(uint32_t(uint32_t((c & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8) + (d & 0xFF00FF);
    // A negative difference wraps modulo 2^32 and the final mask drops the excess: green 0 over
    // 255 at 128 gives 0xFF8080 after the shift, plus 0xFF00 is 0x1007F80, masked 0x7F00.
    const uint32_t g = uint32_t(uint32_t(uint32_t((c & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00);
    return (rb & 0xFF00FF) | (g & 0xFF00) | (a << 24);
}

TEST_F(TaggedBlendTest, BlendOfOnePixel) {
    EXPECT_EQ(BlendPixel(0x00FF0000, 0x000000FF, 128), 0x807F007Fu);
    EXPECT_EQ(BlendPixel(0x12345678, 0xFFABCDEF, 0), 0x00ABCDEFu);
    EXPECT_EQ(BlendPixel(0x12345678, 0xFFABCDEF, 255), 0xFF345678u);
    EXPECT_EQ(BlendLanes(0x00FFFFFF, 0x00000000, 128), 0x807F7F7Fu);
}

enum class Factor { Global128, Global200, Global255, Plane, PlaneAndGlobal, SourceAlpha, DestAlpha };

struct Picture {
    std::vector<UBYTE> bytes;
    // Points into bytes. Moving a Picture keeps the vector's buffer and so this address; a copy
    // would still address the original's pixels.
    SurfaceInfo surface;
    LONG bytesPerRow;
    const UBYTE *At(LONG x, LONG y) const {
        return bytes.data() + 1 + y * bytesPerRow + x * LONG(PixelBytes[surface.Format]);
    }
};

Picture MakePicture(ULONG format, LONG width, LONG height, unsigned seed) {
    Picture p;
    p.bytesPerRow = width * LONG(PixelBytes[format]) + 5; // odd: rows start at every alignment
    // Of the 8 spare bytes one lies before the surface and seven after its last row.
    p.bytes = Noise(size_t(p.bytesPerRow) * height + 8, seed);
    p.surface = Surface(p.bytes.data() + 1, WORD(p.bytesPerRow), format);
    return p;
}

TEST_F(TaggedBlendTest, EverySourceOverEveryDestinationInEachMode) {
    // With the margins added below, the source is 16 by 7 pixels and the destination 15 by 9, so
    // the rectangle touches no edge of either.
    const LONG sx = 3, sy = 2, dx = 1, dy = 3, w = 11, h = 4;
    const LONG srcWidth = sx + w + 2, srcHeight = sy + h + 1;
    // One byte for each source pixel, indexed by source coordinates and not relative to the
    // rectangle.
    std::vector<UBYTE> plane = Noise(size_t(srcWidth) * srcHeight, 77);
    for (size_t i = 0; i < plane.size(); i += 5) plane[i] = 0; // zero bytes behave apart
    std::vector<ULONG> table(256);
    for (ULONG p = 0; p < 256; p++) table[p] = 0x9E3779B9u * (p + 3);
    const Factor factors[] = {Factor::Global128, Factor::Global200, Factor::Global255, Factor::Plane, Factor::PlaneAndGlobal,
                              Factor::SourceAlpha, Factor::DestAlpha};
    std::vector<ULONG> row(w);
    // 14 * 12 * 7 = 1176 combinations, each on freshly made pictures.
    for (ULONG sf = 1; sf <= 14; sf++)
        for (ULONG df = 2; df <= 13; df++)
            for (Factor f : factors) {
                Picture src = MakePicture(sf, srcWidth, srcHeight, sf * 13 + df);
                Picture dst = MakePicture(df, dx + w + 3, dy + h + 2, df * 5 + sf);
                TaggedBlend b;
                // The plain plane mode and both pixel-alpha modes use 255, which leaves their
                // factor unscaled.
                b.globalAlpha = f == Factor::Global128 || f == Factor::PlaneAndGlobal ? 128 : f == Factor::Global200 ? 200 : 255;
                if (f == Factor::Plane || f == Factor::PlaneAndGlobal) b.alphaPlane = plane.data();
                b.alphaBytesPerRow = srcWidth;
                b.useSourceAlpha = f == Factor::SourceAlpha;
                b.useDestAlpha = f == Factor::DestAlpha;
                if (sf == 1) b.colorTable = table.data();
                std::vector<UBYTE> want = dst.bytes;
                const ULONG db = PixelBytes[df];
                for (LONG y = 0; y < h; y++)
                    for (LONG x = 0; x < w; x++) {
                        const UBYTE *s = src.At(sx + x, sy + y);
                        const ULONG c = sf == 1 ? table[*s] : ReferenceRead(sf, 6, s);
                        const ULONG d = ReferenceRead(df, 6, dst.At(dx + x, dy + y));
                        const ULONG g = b.globalAlpha;
                        // 255 needs its own case: 255 * 255 >> 8 would turn a full factor into 254
                        // and miss the copying end. With 128, a byte of 255 becomes 127 and a byte
                        // of 1 becomes 0.
                        auto scaled = [g](ULONG a) { return g == 255 ? a : a * g >> 8; };
                        ULONG out;
                        if (b.alphaPlane) {
                            const ULONG byte = plane[size_t(sy + y) * srcWidth + sx + x];
                            // A zero plane byte leaves the destination pixel whole under a pen
                            // source but clears its top byte under the others. A nonzero byte that
                            // scales to 0 clears it for pens too, through RuleBlend.
                            out = byte ? RuleBlend(c, d, scaled(byte), true) : sf == 1 ? d : d & 0x00FFFFFF;
                        } else if (b.useSourceAlpha && (sf == 1 || PixelBytes[sf] == 4)) {
                            // Pens take their alpha from the colour table entry. Sources without
                            // four-byte pixels fall through to the constant factor, which is 255
                            // in this mode.
                            out = RuleBlend(c, d, scaled(c >> 24), true);
                        } else if (b.useDestAlpha && db == 4) {
                            // The factor is the inverse of the destination's alpha: an opaque
                            // pixel gives 0 and keeps its colour, one with alpha 0 gives 255 and
                            // is replaced by the source.
                            out = RuleBlend(c, d, scaled(255 - (d >> 24)), true);
                        } else {
                            out = RuleBlend(c, d, g, false);
                        }
                        // Format 6 is laid out as bytes A, R, G, B, so the result can be fed to
                        // ReferenceRead as a source pixel.
                        UBYTE argb[4] = {UBYTE(out >> 24), UBYTE(out >> 16), UBYTE(out >> 8), UBYTE(out)};
                        const ULONG v = df == 6 ? out : ReferenceRead(6, df, argb);
                        UBYTE *p = want.data() + 1 + (dy + y) * dst.bytesPerRow + (dx + x) * LONG(db);
                        StoreValue(p, db, db == 3 ? v & 0xFFFFFF : v);
                    }
                BlendSurfaceRect(b, &src.surface, sx, sy, &dst.surface, dx, dy, w, h, row.data());
                ASSERT_EQ(dst.bytes, want) << "source " << sf << " destination " << df << " mode " << int(f);
            }
}

TEST_F(TaggedBlendTest, RefusedRectanglesAndFormatsWriteNothing) {
    struct Case {
        const char *what;
        ULONG sf, df;
        LONG w, h;
        bool table;
    };
    const Case cases[] = {
        {"zero width", 6, 6, 0, 2, false},       {"negative width", 6, 6, -1, 2, false},
        {"zero height", 6, 6, 2, 0, false},      {"negative height", 6, 6, 2, -5, false},
        {"side beyond 32767", 6, 6, 40000, 1, false}, {"pen destination", 6, 1, 2, 2, false},
        {"YUV destination", 6, 14, 2, 2, false}, {"pens without colour table", 1, 6, 2, 2, false},
        {"planar source", 0, 6, 2, 2, false},    {"format beyond the table", 22, 6, 2, 2, false},
    };
    for (const Case &c : cases) {
        // MakePicture looks up PixelBytes, so a format beyond the table is built as 6 and only
        // relabelled afterwards.
        Picture src = MakePicture(c.sf < kPixelFormats ? c.sf : 6, 8, 8, 1);
        src.surface.Format = c.sf;
        Picture dst = MakePicture(c.df, 8, 8, 2);
        const std::vector<UBYTE> before = dst.bytes;
        std::vector<ULONG> row(8);
        std::vector<ULONG> table(256, 0xFF00FF00);
        TaggedBlend b;
        b.globalAlpha = 128;
        if (c.table) b.colorTable = table.data();
        BlendSurfaceRect(b, &src.surface, 0, 0, &dst.surface, 0, 0, c.w, c.h, row.data());
        EXPECT_EQ(dst.bytes, before) << c.what;
    }
}

// Coverage rows: every byte of the pixel moves from its base toward its target by
// floor((t - b) * a / 256); coverage 0 keeps the base, 255 writes the target.
TEST_F(TaggedBlendTest, CoverageRowsInEachMode) {
    const std::vector<UBYTE> coverage = [] {
        std::vector<UBYTE> c = Noise(37, 5);
        // Fixes both ends, their neighbours and the middle, so these factors are covered whatever
        // the noise holds.
        c[0] = 0, c[1] = 255, c[2] = 128, c[3] = 1, c[4] = 254;
        return c;
    }();
    const std::vector<UBYTE> baseBytes = Noise(coverage.size() * 4, 6);
    std::vector<ULONG> base(coverage.size());
    for (size_t i = 0; i < base.size(); i++)
        base[i] = ULONG(baseBytes[4 * i]) << 24 | ULONG(baseBytes[4 * i + 1]) << 16 | ULONG(baseBytes[4 * i + 2]) << 8 |
                  baseBytes[4 * i + 3];
    const ULONG fg = 0x00C81E5A, bg = 0x7F102030;
    auto toward = [](ULONG t, ULONG b, ULONG a) {
        ULONG out = 0;
        for (int k = 0; k < 32; k += 8) {
            const LONG tc = LONG((t >> k) & 0xFF), bc = LONG((b >> k) & 0xFF);
            const LONG d = (tc - bc) * LONG(a);
            // Division truncates toward zero, so negative moves are rounded down by hand: from 255
            // to 0 at 128, d is -32640 and (32640 + 255) / 256 = 128, giving 127 and not 128. The
            // sum stays within 0 to 255, so no byte spills into the next.
            out |= ULONG(bc + (d >= 0 ? d / 256 : -((-d + 255) / 256))) << k;
        }
        return out;
    };
    const struct {
        const char *what;
        ULONG mode;
        // False for the two-colour modes, which get a null base row and blend from bg.
        bool withBase;
    } modes[] = {{"one colour", 0, true}, {"complement", DrawModeComplement, true},
                 {"two colours", DrawModeTwoColour, false}, {"one colour inverted", DrawModeInverse, true},
                 {"two colours inverted", DrawModeTwoColour | DrawModeInverse, false}};
    for (const auto &m : modes) {
        // The fill value makes an output pixel that was never written stand out.
        std::vector<ULONG> out(coverage.size(), 0xDEADBEEF);
        CoverageBlend(coverage.data(), m.withBase ? base.data() : nullptr, out.data(), ULONG(out.size()), fg, bg, m.mode);
        for (size_t i = 0; i < out.size(); i++) {
            // The XOR is 255 - coverage, so inverted coverage 0 writes the target and 255 keeps
            // the base.
            const ULONG a = (m.mode & DrawModeInverse) ? coverage[i] ^ 0xFF : coverage[i];
            // Complement inverts all 32 bits of the base, top byte included, and does not use fg.
            const ULONG b = m.withBase ? base[i] : bg, t = (m.mode & DrawModeComplement) ? ~base[i] : fg;
            // The ends are taken exactly because the formula misses the target: 0 toward 255 at
            // 255 would stop at 254.
            const ULONG want = a == 0 ? b : a == 255 ? t : toward(t, b, a);
            ASSERT_EQ(out[i], want) << m.what << " pixel " << i << " coverage " << a;
        }
    }
}

} // namespace
