// The software compositor against a reference written here from the compositing rules:
// every operator and alpha source over every pair of direct-colour formats, the alpha
// kernels in both forms (the vector forms where the processor has the unit), the row
// readers' and writers' bit rules, the scaled readers' stepping and the engine's tags.
#include "engine_fixture.h"
#include "reference_pixels.h"
#include <pixelengine/compositor.h>
#include <vidcore/operator_kernels.h>
#include <utility/tagitem.h>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// ---- The reference ----------------------------------------------------------------------

ULONG Ch(ULONG p, int i) { return (p >> (24 - 8 * i)) & 0xFF; } // 0 alpha, 1 red, 2 green, 3 blue
ULONG Pix(ULONG a, ULONG r, ULONG g, ULONG b) { return a << 24 | r << 16 | g << 8 | b; }
ULONG Mul(ULONG c, ULONG f) { return c * f / 256; }

// The alpha step of a row, pixel by pixel.
ULONG RefAlpha(bool enable, bool override, ULONG alpha, ULONG p, bool vector) {
    const ULONG a = Ch(p, 0);
    if (!enable || (alpha == 255 && override)) return p | 0xFF000000;
    auto colours = [&](ULONG f, ULONG newAlpha) {
        return Pix(newAlpha, Mul(Ch(p, 1), f), Mul(Ch(p, 2), f), Mul(Ch(p, 3), f));
    };
    if (alpha == 255) return (a == 255 && !vector) ? p : colours(a, a);
    if (alpha == 0) return 0;
    if (override) return colours(alpha, alpha);
    const bool pow2 = (alpha & (alpha - 1)) == 0;
    const ULONG scaled = (a == 255 && !pow2 && !vector) ? alpha : Mul(a, alpha);
    return colours(scaled, scaled);
}

ULONG RefBlendChannel(ULONG op, ULONG s, ULONG d, ULONG sa, ULONG da) {
    auto sat = [](ULONG x) { return std::min(x, 255u); };
    switch (op) {
    case 3: return sat(s + Mul(d, 255 - sa));
    case 4: return sat(d + Mul(s, 255 - da));
    case 5: return Mul(s, da);
    case 6: return Mul(d, sa);
    case 7: return Mul(s, 255 - da);
    case 8: return Mul(d, 255 - sa);
    case 9: return sat(Mul(s, da) + Mul(d, 255 - sa));
    case 10: return sat(Mul(d, sa) + Mul(s, 255 - da));
    case 11: return sat(Mul(s, 255 - da) + Mul(d, 255 - sa));
    case 12: return sat(s + d);
    }
    return d;
}
ULONG RefBlend(ULONG op, ULONG s, ULONG d) {
    ULONG r = 0;
    for (int i = 0; i < 4; i++) r |= RefBlendChannel(op, Ch(s, i), Ch(d, i), Ch(s, 0), Ch(d, 0)) << (24 - 8 * i);
    return r;
}

// A pixel of formats 2-13 as a working pixel (alpha 255 where the format has none).
ULONG RefRead(ULONG format, const UBYTE *p) {
    const ReferenceColour c = DecodePixel(format, p);
    return Pix(c.alpha, ChannelIn(c.red, 8), ChannelIn(c.green, 8), ChannelIn(c.blue, 8));
}
// A working pixel stored into formats 2-13; keepAlpha leaves the alpha byte or spare bit.
void RefWrite(ULONG format, UBYTE *p, ULONG w, bool keepAlpha) {
    const FormatLayout &l = kFormatLayouts[format];
    switch (l.packing) {
    case Packing::Bytes24: p[l.red] = UBYTE(Ch(w, 1)), p[l.green] = UBYTE(Ch(w, 2)), p[l.blue] = UBYTE(Ch(w, 3)); break;
    case Packing::Bytes32:
        p[l.red] = UBYTE(Ch(w, 1)), p[l.green] = UBYTE(Ch(w, 2)), p[l.blue] = UBYTE(Ch(w, 3));
        if (!keepAlpha) p[l.alpha] = UBYTE(Ch(w, 0));
        break;
    case Packing::Packed16: {
        const ULONG old = l.littleEndian ? ULONG(p[1] << 8 | p[0]) : ULONG(p[0] << 8 | p[1]);
        ULONG v = (Ch(w, 1) >> 3) << l.red | (Ch(w, 2) >> (8 - l.green)) << 5 | (Ch(w, 3) >> 3) << l.blue;
        if (l.green == 5) v |= keepAlpha ? (old & 0x8000) : (Ch(w, 0) & 0x80) << 8;
        p[l.littleEndian ? 0 : 1] = UBYTE(v), p[l.littleEndian ? 1 : 0] = UBYTE(v >> 8);
        break;
    }
    default: break;
    }
}

// The even pixel of a YUV pair laid out Y, U, Y, V.
ULONG RefReadYuv(const UBYTE *pair) {
    alignas(4) UBYTE word[4];
    memcpy(word, pair, 4);
    const ReferenceColour c = DecodeYuv(word);
    return c.red.value << 16 | c.green.value << 8 | c.blue.value;
}

BlendKernel PickBlend(ULONG op) { return vidcore::PickCpuRoutine(Engine().Flags, op); }

// A picture of one format over a byte buffer.
struct Picture {
    std::vector<UBYTE> bytes;
    SurfaceInfo surface;
    LONG width, height;
    Picture(ULONG format, LONG w, LONG h, unsigned seed, LONG pad = 4)
        : bytes(Noise(size_t(w * PixelBytes[format] + pad) * h + 8, seed)), width(w), height(h) {
        surface = Surface(bytes.data(), WORD(w * PixelBytes[format] + pad), format);
    }
    UBYTE *At(LONG x, LONG y) { return bytes.data() + y * surface.BytesPerRow + x * PixelBytes[surface.Format]; }
};

class CompositorTest : public EngineTest {
protected:
    bool Vector() const { return Engine().Flags & VectorUnitEnabled; }
    // Runs body once with the scalar kernels and, where the processor has one, once with
    // the vector unit's.
    template <typename Body> void EachVariant(Body body) {
        SetVectorUnitEnabled(false);
        ASSERT_FALSE(Vector());
        body();
        if (!vector_) return;
        SetVectorUnitEnabled(true);
        ASSERT_TRUE(Vector());
        body();
    }
};

// ---- Alpha, fill and modulation kernels -----------------------------------------------

TEST_F(CompositorTest, AlphaKernelsFollowTheRuleInBothForms) {
    struct Case {
        bool enable, override;
        ULONG alpha;
    };
    const Case cases[] = {{false, false, 77}, {true, true, 255}, {true, false, 255}, {true, false, 0}, {true, true, 0},
                          {true, true, 1},    {true, true, 64},  {true, false, 128}, {true, false, 2},
                          {true, true, 100},  {true, false, 100}, {true, false, 254}};
    std::vector<UBYTE> noise = Noise(4 * 23, 5);
    EachVariant([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.enable << c.override << " alpha " << c.alpha << " vector " << Vector());
            alignas(16) ULONG row[24] = {};
            memcpy(row, noise.data(), 4 * 23);
            row[0] = 0xFF808080, row[1] = 0x00FFFFFF, row[2] = 0xFFFFFFFF; // opaque and clear pixels
            ULONG expect[23];
            for (int i = 0; i < 23; i++) expect[i] = RefAlpha(c.enable, c.override, c.alpha, row[i], Vector());
            PickAlphaApply(c.enable, c.override, c.alpha)(23, row, c.alpha);
            for (int i = 0; i < 23; i++) ASSERT_EQ(row[i], expect[i]) << "pixel " << i;
            PickAlphaApply(c.enable, c.override, c.alpha)(0, row, c.alpha);
            for (int i = 0; i < 23; i++) ASSERT_EQ(row[i], expect[i]) << "count 0 changed pixel " << i;
        }
    });
}

TEST_F(CompositorTest, AlphaKernelExamples) {
    EachVariant([&] {
        alignas(16) ULONG row[4];
        row[0] = 0xFF804020;
        PickAlphaApply(true, false, 255)(1, row, 255);
        EXPECT_EQ(row[0], Vector() ? 0xFF7F3F1Fu : 0xFF804020u);
        row[0] = 0x20FFFFFF;
        PickAlphaApply(true, true, 128)(1, row, 128);
        EXPECT_EQ(row[0], 0x807F7F7Fu);
        row[0] = 0xFFFFFFFF;
        PickAlphaApply(true, false, 100)(1, row, 100);
        EXPECT_EQ(row[0], Vector() ? 0x63626262u : 0x64636363u);
        // Forced opaque touches only the row's own pixels, short rows and tails included.
        row[0] = 0x11223344, row[1] = 0x55667788;
        PickAlphaApply(false, false, 0)(1, row, 0);
        EXPECT_EQ(row[0], 0xFF223344u);
        EXPECT_EQ(row[1], 0x55667788u);
    });
}

TEST_F(CompositorTest, ModulateAndFill) {
    EachVariant([&] {
        alignas(16) ULONG row[8] = {0xFF808080, 0x12345678, 0xFFFFFFFF, 0};
        ModulateRow(3, row, 0xFFFFFFFF);
        EXPECT_EQ(row[0], 0xFE7F7F7Fu);
        EXPECT_EQ(row[1], Pix(Mul(0x12, 255), Mul(0x34, 255), Mul(0x56, 255), Mul(0x78, 255)));
        row[0] = 0xFF804020;
        ModulateRow(1, row, 0x80400010);
        EXPECT_EQ(row[0], Pix(Mul(255, 0x80), Mul(0x80, 0x40), 0, Mul(0x20, 0x10)));
        FillRow(5, row, 0xCAFEF00D);
        for (int i = 0; i < 5; i++) EXPECT_EQ(row[i], 0xCAFEF00Du);
    });
}

// ---- Row readers and writers -----------------------------------------------------------

TEST_F(CompositorTest, ReadersAndWritersKeepTheBitRules) {
    alignas(16) ULONG row[8] = {};
    UBYTE px[8] = {0x7F, 0xFF};
    SurfaceInfo rgb15 = Surface(px, 8, 11);
    PickRowReader(&rgb15, false, false, false)(1, row, px, nullptr, 0, 0);
    EXPECT_EQ(row[0], 0xFFFFFFFFu);
    PickRowWriter(&rgb15, true)(1, row, px);
    EXPECT_EQ(px[0] << 8 | px[1], 0xFFFF);
    px[0] = px[1] = 0;
    PickRowWriter(&rgb15, false)(1, row, px);
    EXPECT_EQ(px[0] << 8 | px[1], 0x7FFF);

    // RGB16 widening: green 63 -> 255, green 32 -> 130, red 16 -> 132.
    const UBYTE rgb16[4] = {UBYTE(16 << 3 | 63 >> 3), UBYTE((63 & 7) << 5), 0x04, 0x00};
    SurfaceInfo s16 = Surface(const_cast<UBYTE *>(rgb16), 4, 10);
    PickRowReader(&s16, false, false, false)(2, row, rgb16, nullptr, 0, 0);
    EXPECT_EQ(row[0], 0xFF84FF00u);
    EXPECT_EQ(row[1], 0xFF008200u);

    // The alpha-keeping writer leaves an ARGB32 alpha byte of 0x40.
    UBYTE argb[4] = {0x40, 1, 2, 3};
    SurfaceInfo s32 = Surface(argb, 4, 6);
    row[0] = 0x99AABBCC;
    PickRowWriter(&s32, false)(1, row, argb);
    EXPECT_EQ(argb[0], 0x40);
    EXPECT_EQ(argb[1] << 16 | argb[2] << 8 | argb[3], 0xAABBCC);

    // YUV pair Y 16 and 235, U = V = 128: black and white.
    const UBYTE yuv[4] = {16, 128, 235, 128};
    SurfaceInfo sy = Surface(const_cast<UBYTE *>(yuv), 4, 14);
    PickRowReader(&sy, false, false, false)(2, row, yuv, nullptr, 0, 0);
    EXPECT_EQ(row[0], 0xFF000000u);
    EXPECT_EQ(row[1], 0xFFFFFFFFu);
    // Odd count: the last pair yields its even pixel only.
    row[1] = 0x12345678;
    PickRowReader(&sy, false, false, false)(1, row, yuv, nullptr, 0, 0);
    EXPECT_EQ(row[1], 0x12345678u);
}

TEST_F(CompositorTest, SixteenBitRowsAtHalfWordAddresses) {
    // One pixel at an address 2 modulo 4 is read and written alone; neighbours untouched.
    for (ULONG format : {4u, 5u, 10u, 11u, 12u, 13u}) {
        SCOPED_TRACE(format);
        alignas(4) UBYTE bytes[8] = {0xAA, 0xBB, 0x12, 0x34, 0xCC, 0xDD, 0xEE, 0xFF};
        SurfaceInfo s = Surface(bytes, 8, format);
        alignas(16) ULONG row[4] = {0, 0x5A5A5A5A};
        PickRowReader(&s, false, false, false)(1, row, bytes + 2, nullptr, 0, 0);
        EXPECT_EQ(row[0], RefRead(format, bytes + 2));
        EXPECT_EQ(row[1], 0x5A5A5A5Au);
        UBYTE expect[8];
        memcpy(expect, bytes, 8);
        RefWrite(format, expect + 2, 0x80C0A060, false);
        row[0] = 0x80C0A060;
        PickRowWriter(&s, true)(1, row, bytes + 2);
        EXPECT_EQ(memcmp(bytes, expect, 8), 0);
        PickRowWriter(&s, true)(0, row, bytes);
        EXPECT_EQ(memcmp(bytes, expect, 8), 0);
    }
}

TEST_F(CompositorTest, SolidReaders) {
    EachVariant([&] {
        const UBYTE colour[4] = {0x11, 0x22, 0x33, 0x44};
        const UBYTE map[3] = {0x10, 0x80, 0xF0};
        alignas(16) ULONG row[4] = {};
        PickRowReader(nullptr, true, false, true)(3, row, colour, map, 0, 1);
        EXPECT_EQ(row[0], 0x10223344u);
        EXPECT_EQ(row[2], 0xF0223344u);
        PickRowReader(nullptr, false, true, true)(3, row, colour, nullptr, 0x66, 0);
        EXPECT_EQ(row[1], 0x66223344u);
        PickRowReader(nullptr, false, false, true)(3, row, colour, nullptr, 0, 0);
        EXPECT_EQ(row[2], 0x11223344u);
    });
}

TEST_F(CompositorTest, PickersRefuseFormatsWithoutKernels) {
    for (ULONG format : {0u, 1u, 19u, 21u, 22u, 0xFFFFFFFFu}) {
        SurfaceInfo s = Surface(nullptr, 0, format);
        EXPECT_EQ(PickRowReader(&s, false, false, false), nullptr) << format;
        EXPECT_EQ(PickScaledRowReader(&s, false, false, false), nullptr) << format;
        EXPECT_EQ(PickRowWriter(&s, true), nullptr) << format;
    }
    for (ULONG format : {14u, 18u}) {
        SurfaceInfo s = Surface(nullptr, 0, format);
        EXPECT_NE(PickRowReader(&s, false, false, false), nullptr);
        EXPECT_EQ(PickScaledRowReader(&s, false, false, false), nullptr);
        EXPECT_EQ(PickRowWriter(&s, true), nullptr);
    }
}

// ---- Scaled readers ---------------------------------------------------------------------

// A one-row ARGB32 source of distinct pixels p0.. and the scaled row read from its first
// columns (all of them unless given).
std::vector<ULONG> Scaled(const std::vector<ULONG> &pixels, ULONG count, LONG scaleX, bool filter, LONG columns = 0) {
    std::vector<UBYTE> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); i++)
        for (int b = 0; b < 4; b++) bytes[4 * i + b] = UBYTE(pixels[i] >> (24 - 8 * b));
    SurfaceInfo s = Surface(bytes.data(), WORD(bytes.size()), 6), none{};
    std::vector<ULONG> row(WorkingRowBytes(count) / 4, 0xDEADBEEF);
    PickScaledRowReader(&s, false, false, false)(count, 0, row.data(), &s, 0, 0, columns ? columns : LONG(pixels.size()),
                                                 &none, 0, 0, scaleX, 0x10000, filter, 255, 0);
    row.resize(count);
    return row;
}

TEST_F(CompositorTest, ScaledReaderStepping) {
    const ULONG p0 = 0xFF000000, p1 = 0xFF2040FF, p2 = 0xFF80C010, p3 = 0x10FFFFFF, p4 = 0x80101010,
                p5 = 0xFF446688, p6 = 0xFF000000;
    const std::vector<ULONG> src = {p0, p1, p2, p3, p4, p5, p6};
    auto mid = [](ULONG a, ULONG b) { // prev + floor((next - prev) / 2) per channel
        ULONG r = 0;
        for (int i = 0; i < 4; i++) {
            const int x = int(Ch(a, i)), y = int(Ch(b, i)), d = y - x;
            r |= ULONG(x + (d >= 0 ? d / 2 : -((-d + 1) / 2))) << (24 - 8 * i);
        }
        return r;
    };
    auto avg = [](ULONG a, ULONG b) {
        ULONG r = 0;
        for (int i = 0; i < 4; i++) r |= (Ch(a, i) / 2 + Ch(b, i) / 2) << (24 - 8 * i);
        return r;
    };
    EXPECT_EQ(Scaled(src, 7, 0x20000, false), (std::vector<ULONG>{p0, p0, p0, p1, p1, p2, p2}));
    EXPECT_EQ(Scaled(src, 6, 0x20000, true), (std::vector<ULONG>{p0, p0, mid(p0, p1), p1, mid(p1, p2), p2}));
    EXPECT_EQ(Scaled(src, 4, 0x8000, false), (std::vector<ULONG>{p0, p1, p3, p5}));
    EXPECT_EQ(Scaled(src, 3, 0x8000, true), (std::vector<ULONG>{p0, p1, avg(p2, p3)}));
    EXPECT_EQ(Scaled(src, 4, 0x10000, true), (std::vector<ULONG>{p0, p1, p2, p3}));
    // A quarter step: the sixth pixel is three quarters of the way from p0 to p1, with
    // differences of either sign floored (0 -> 255 gives 191, 255 -> 0 gives 63).
    const std::vector<ULONG> ends = {0x00FF00FF, 0xFF00FF00};
    EXPECT_EQ(Scaled(ends, 6, 0x40000, true)[5], 0xBF3FBF3Fu);
    // The source's last column is its own right neighbour: a black rectangle two wide beside
    // a white pixel stays black at 4.0, filtered and not.
    const ULONG black = 0xFF000000, white = 0xFFFFFFFF;
    for (bool filter : {true, false})
        EXPECT_EQ(Scaled({black, black, white}, 8, 0x40000, filter, 2), std::vector<ULONG>(8, black)) << filter;
}

TEST_F(CompositorTest, ScaledReaderRowsAndOddAddresses) {
    // Rows: scaleY 2.0 maps destination rows 0, 1 to source row 0 and 2, 3 to row 1.
    Picture pic(2, 6, 4, 9, 1); // RGB24, rows of 19 bytes: every other row starts at an odd address
    SurfaceInfo none{};
    for (ULONG r = 0; r < 4; r++) {
        alignas(16) ULONG row[8];
        PickScaledRowReader(&pic.surface, false, false, false)(5, r, row, &pic.surface, 1, 1, 5, &none, 0, 0, 0x10000,
                                                               0x20000, 0, 255, 0);
        for (int i = 0; i < 5; i++) EXPECT_EQ(row[i], RefRead(2, pic.At(1 + i, 1 + LONG(r) / 2))) << r << "," << i;
    }
    // Alpha map, nearest at 2.0: alpha bytes follow the source pixels.
    std::vector<UBYTE> map = Noise(32, 3);
    SurfaceInfo m = Surface(map.data(), 8, 1);
    alignas(16) ULONG row[8];
    PickScaledRowReader(&pic.surface, true, true, false)(4, 0, row, &pic.surface, 0, 2, 2, &m, 0, 0, 0x20000, 0x10000,
                                                         0, 7, 1);
    const int k[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; i++) EXPECT_EQ(row[i], (RefRead(2, pic.At(k[i], 2)) & 0xFFFFFF) | ULONG(map[16 + k[i]]) << 24);
}

// ---- The engine -------------------------------------------------------------------------

struct Op {
    ULONG op;
    CompositeRect sourceRect, destinationRect;
    LONG scaleX = 0x10000, scaleY = 0x10000;
    std::vector<TagItem> tags;
};

ULONG Composite(Op &o, SurfaceInfo src, SurfaceInfo dst, SurfaceInfo srcMap = {}, SurfaceInfo dstMap = {}) {
    o.tags.push_back({TAG_DONE, 0});
    return CompositeSurfaces(o.op, &src, &o.sourceRect, &dst, &o.destinationRect, o.scaleX, o.scaleY, &srcMap,
                             &dstMap, o.tags.data(), PickBlend);
}

// The whole pipeline on one pixel: read, alpha steps, modulate, blend, write.
struct Settings {
    ULONG flags, sourceAlpha, destinationAlpha;
    bool sourceMap;
};

TEST_F(CompositorTest, EveryOperatorOverEveryFormatPair) {
    const Settings settings[] = {
        {0, 255, 255, false}, {0x3, 128, 100, false}, {0x10, 255, 255, true},
        {0x100, 200, 64, false}, {0, 77, 255, true},
    };
    EachVariant([&] {
        for (ULONG op = 1; op <= 12; op++)
            for (const Settings &set : settings)
                for (ULONG sf = 2; sf <= 13; sf++)
                    for (ULONG df = 2; df <= 13; df++) {
                        SCOPED_TRACE(::testing::Message() << "op " << op << " flags " << set.flags << " formats " << sf
                                                        << "->" << df << " vector " << Vector());
                        Picture src(sf, 6, 2, sf * 31 + op), dst(df, 7, 3, df * 17 + op);
                        std::vector<UBYTE> map = Noise(12, op + sf);
                        SurfaceInfo m = set.sourceMap ? Surface(map.data(), 6, 1) : SurfaceInfo{};
                        Picture expect = dst;
                        expect.surface.Memory = ULONG(uintptr_t(expect.bytes.data()));
                        const bool keep = set.flags & 0x10;
                        const ULONG modulate = 0xC0FF8040;
                        for (LONG y = 0; y < 2; y++)
                            for (LONG x = 0; x < 5; x++) {
                                ULONG s = RefRead(sf, src.At(1 + x, y));
                                if (set.sourceMap) s = (s & 0xFFFFFF) | ULONG(map[y * 6 + 1 + x]) << 24;
                                if (set.flags & 1) s = (s & 0xFFFFFF) | set.sourceAlpha << 24;
                                ULONG d = RefRead(df, dst.At(2 + x, 1 + y));
                                if (set.flags & 2) d = (d & 0xFFFFFF) | set.destinationAlpha << 24;
                                s = RefAlpha(true, set.flags & 1, set.sourceAlpha, s, Vector());
                                d = RefAlpha(!keep, set.flags & 2, set.destinationAlpha, d, Vector());
                                if (set.flags & 0x100)
                                    s = Pix(Mul(Ch(s, 0), 0xC0), Mul(Ch(s, 1), 0xFF), Mul(Ch(s, 2), 0x80),
                                            Mul(Ch(s, 3), 0x40));
                                const ULONG out = op == 1 ? s : op == 2 ? d : RefBlend(op, s, d);
                                RefWrite(df, expect.At(2 + x, 1 + y), out, keep);
                            }
                        Op o{op, {1, 0, 5, 1}, {2, 1, 6, 2}};
                        o.tags = {{CMP_Flags, set.flags},
                                  {CMP_SourceOpacity, set.sourceAlpha ? (set.sourceAlpha << 8) + 1 : 0},
                                  {CMP_DestOpacity, (set.destinationAlpha << 8) + 1},
                                  {CMP_ModulateColour, modulate}};
                        ASSERT_EQ(Composite(o, src.surface, dst.surface, m), 0u);
                        ASSERT_EQ(dst.bytes, expect.bytes);
                    }
    });
}

TEST_F(CompositorTest, YuvSourcesComposite) {
    // Formats 14, 17 and 18 hold the same pair in three byte orders.
    const UBYTE orders[3][4] = {{16, 90, 235, 200}, {235, 90, 16, 200}, {90, 16, 200, 235}};
    const ULONG formats[3] = {14, 17, 18};
    ULONG first[2] = {};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(formats[k]);
        UBYTE yuv[4];
        memcpy(yuv, orders[k], 4);
        UBYTE out[8] = {};
        Op o{1, {0, 0, 1, 0}, {0, 0, 1, 0}};
        ASSERT_EQ(Composite(o, Surface(yuv, 4, formats[k]), Surface(out, 8, 6)), 0u);
        const ULONG p0 = ULONG(out[0]) << 24 | out[1] << 16 | out[2] << 8 | out[3];
        const ULONG p1 = ULONG(out[4]) << 24 | out[5] << 16 | out[6] << 8 | out[7];
        const UBYTE ref[4] = {16, 90, 235, 200}, refOdd[4] = {235, 90, 235, 200};
        // Opaque source pixels: the vector premultiply takes every colour channel times 255.
        EXPECT_EQ(p0, RefAlpha(true, false, 255, 0xFF000000 | RefReadYuv(ref), Vector()));
        EXPECT_EQ(p1, RefAlpha(true, false, 255, 0xFF000000 | RefReadYuv(refOdd), Vector()));
        if (k == 0) first[0] = p0, first[1] = p1;
        EXPECT_EQ(p0, first[0]);
        EXPECT_EQ(p1, first[1]);
    }
}

TEST_F(CompositorTest, OpacityAndColourTags) {
    struct Case {
        ULONG opacity, alpha;
    };
    for (const Case c : {Case{0x10000, 255}, Case{0x8000, 127}, Case{0, 0}, Case{1, 0}})
        EXPECT_EQ(OpacityByte(c.opacity), c.alpha) << c.opacity;
    // A channel tag wins over the packed colour, whichever comes first.
    for (bool channelFirst : {false, true}) {
        ULONG pixel = 0;
        UBYTE out[4] = {};
        Op o{1, {0, 0, 0, 0}, {0, 0, 0, 0}};
        const TagItem packed{CMP_SolidColour, 0x80123456}, red{CMP_SolidRed, 0x10000};
        o.tags = {{CMP_Source, 1}, channelFirst ? red : packed, channelFirst ? packed : red,
                  {CMP_Flags, COMPFLAG_SrcAlphaOverride}, {CMP_SourceOpacity, 0x10000}};
        ASSERT_EQ(Composite(o, Surface(&pixel, 0, 6), Surface(out, 4, 8)), 0u);
        EXPECT_EQ(pixel, 0x80FF3456u) << channelFirst;
        EXPECT_EQ(out[0] << 16 | out[1] << 8 | out[2], 0xFF3456) << channelFirst;
    }
}

TEST_F(CompositorTest, AlphaMapsOfThirtyTwoBitsAndBytes) {
    // An RGBA32 map gives byte 3 of each pixel, a CLUT8 map every byte.
    UBYTE rgba[12] = {1, 2, 3, 0x40, 4, 5, 6, 0x80, 7, 8, 9, 0xC0};
    UBYTE clut[3] = {0x40, 0x80, 0xC0};
    for (SurfaceInfo map : {Surface(rgba, 12, 8), Surface(clut, 3, 1)}) {
        SCOPED_TRACE(map.Format);
        ULONG solid = 0;
        UBYTE out[12] = {};
        Op o{1, {0, 0, 2, 0}, {0, 0, 2, 0}};
        o.tags = {{CMP_Source, 1}, {CMP_SolidColour, 0xFFFFFFFF}};
        ASSERT_EQ(Composite(o, Surface(&solid, 0, 6), Surface(out, 12, 6), map), 0u);
        for (int i = 0; i < 3; i++) {
            const ULONG a = 0x40u * (i + 1);
            EXPECT_EQ(ULONG(out[4 * i]) << 24 | out[4 * i + 1] << 16 | out[4 * i + 2] << 8 | out[4 * i + 3],
                      Pix(a, Mul(255, a), Mul(255, a), Mul(255, a)));
        }
    }
}

TEST_F(CompositorTest, ScaledCompositingAgainstTheStepping) {
    // Vertical 0.5 alone takes the scaled path: destination row r reads source row 2r.
    Picture src(6, 4, 8, 21), dst(6, 4, 4, 22);
    Op o{1, {0, 0, 3, 7}, {0, 0, 3, 3}};
    o.scaleY = 0x8000;
    o.tags = {{CMP_Flags, COMPFLAG_SrcAlphaOverride}};
    ASSERT_EQ(Composite(o, src.surface, dst.surface), 0u);
    for (LONG y = 0; y < 4; y++)
        for (LONG x = 0; x < 4; x++)
            EXPECT_EQ(RefRead(6, dst.At(x, y)), RefRead(6, src.At(x, 2 * y)) | 0xFF000000) << x << "," << y;
    // Source over at 2.0 by 2.0 with filtering: each destination pixel from the
    // interpolated row of its source row.
    Picture small(6, 3, 2, 23), big(6, 6, 4, 24);
    Picture expect = big;
    expect.surface.Memory = ULONG(uintptr_t(expect.bytes.data()));
    EachVariant([&] {
        memcpy(big.bytes.data(), expect.bytes.data(), big.bytes.size());
        Picture want = expect;
        want.surface.Memory = ULONG(uintptr_t(want.bytes.data()));
        for (LONG y = 0; y < 4; y++) {
            std::vector<ULONG> srcRow;
            for (LONG x = 0; x < 3; x++) srcRow.push_back(RefRead(6, small.At(x, y / 2)));
            const std::vector<ULONG> scaled = Scaled(srcRow, 6, 0x20000, true);
            for (LONG x = 0; x < 6; x++) {
                const ULONG s = RefAlpha(true, false, 255, scaled[x], Vector());
                const ULONG d = RefAlpha(true, false, 255, RefRead(6, want.At(x, y)), Vector());
                RefWrite(6, want.At(x, y), RefBlend(3, s, d), false);
            }
        }
        Op over{3, {0, 0, 2, 1}, {0, 0, 5, 3}};
        over.scaleX = over.scaleY = 0x20000;
        over.tags = {{CMP_Flags, COMPFLAG_SrcFilter}};
        ASSERT_EQ(Composite(over, small.surface, big.surface), 0u);
        EXPECT_EQ(big.bytes, want.bytes);
    });
}

TEST_F(CompositorTest, SourceOverlappingTheDestinationIsReadRowByRowFirst) {
    // One ARGB32 bitmap as source and destination, the source a pixel to either side or a
    // row below: each source row is read whole before its destination row is written, so
    // no pixel is composited from one written in the same call.
    struct Case {
        CompositeRect source, destination;
    };
    const Case cases[] = {{{0, 1, 19, 9}, {1, 1, 20, 9}}, {{1, 1, 20, 9}, {0, 1, 19, 9}}, {{2, 2, 21, 10}, {2, 1, 21, 9}}};
    EachVariant([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << "source x " << c.source.x0 << " y " << c.source.y0);
            Picture pic(6, 24, 12, 41);
            Picture want = pic;
            want.surface.Memory = ULONG(uintptr_t(want.bytes.data()));
            for (LONG r = 0; r <= c.destination.y1 - c.destination.y0; r++) {
                std::vector<ULONG> row;
                for (LONG x = c.source.x0; x <= c.source.x1; x++) row.push_back(RefRead(6, want.At(x, c.source.y0 + r)));
                for (LONG i = 0; i < LONG(row.size()); i++) {
                    UBYTE *at = want.At(c.destination.x0 + i, c.destination.y0 + r);
                    const ULONG s = RefAlpha(true, false, 255, row[i], Vector());
                    RefWrite(6, at, RefBlend(3, s, RefAlpha(true, false, 255, RefRead(6, at), Vector())), false);
                }
            }
            Op o{3, c.source, c.destination};
            ASSERT_EQ(Composite(o, pic.surface, pic.surface), 0u);
            EXPECT_EQ(pic.bytes, want.bytes);
        }
    });
}

TEST_F(CompositorTest, LargeRectanglesOntoArgb32FromEverySourceKind) {
    // Rectangles of a few hundred pixels onto ARGB32 (the one-pass path): sources of other
    // formats, with an alpha map, solid, scaled with and without filtering, a kept
    // destination alpha, against the reference pixel by pixel.
    struct Case {
        ULONG op, format, flags, sourceAlpha, destinationAlpha;
        bool map, solid;
        LONG scale;
    };
    const Case cases[] = {
        {3, 2, 0, 255, 255, false, false, 0x10000},  {9, 10, 0x3, 128, 100, false, false, 0x10000},
        {3, 8, 0, 200, 255, true, false, 0x10000},   {12, 6, 0x10, 255, 255, true, false, 0x10000},
        {3, 6, 0, 255, 255, false, true, 0x10000},   {11, 6, 0x1, 77, 255, false, true, 0x10000},
        {3, 6, 0, 255, 255, false, false, 0x20000},  {4, 6, COMPFLAG_SrcFilter, 100, 255, false, false, 0x20000},
        {1, 13, 0x10, 255, 255, false, false, 0x8000}, {2, 6, 0x2, 255, 64, false, false, 0x10000},
    };
    constexpr LONG kW = 22, kH = 10; // 220 pixels, whole source pixels at every scale
    EachVariant([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << "op " << c.op << " format " << c.format << " flags " << c.flags
                                              << " scale " << c.scale << " vector " << Vector());
            const LONG sw = LONG((int64_t(kW) << 16) / c.scale), sh = LONG((int64_t(kH) << 16) / c.scale);
            Picture src(c.format, sw + 2, sh + 1, c.op * 7 + c.format), dst(6, kW + 3, kH + 2, c.op + 99);
            std::vector<UBYTE> map = Noise(size_t(sw + 2) * (sh + 1), c.format + 5);
            ULONG solid = 0;
            const bool keep = c.flags & 0x10;
            // Source pixels as read (before the alpha step), by source position.
            auto sourceAt = [&](LONG x, LONG y) {
                ULONG v = c.solid ? 0x80C04020 : RefRead(c.format, src.At(x, y));
                if (c.map) v = (v & 0xFFFFFF) | ULONG(map[y * (sw + 2) + x]) << 24;
                if (c.flags & 1) v = (v & 0xFFFFFF) | c.sourceAlpha << 24;
                return v;
            };
            Picture want = dst;
            want.surface.Memory = ULONG(uintptr_t(want.bytes.data()));
            for (LONG y = 0; y < kH; y++) {
                std::vector<ULONG> row;
                if (c.scale == 0x10000) {
                    for (LONG x = 0; x < kW; x++) row.push_back(sourceAt(c.solid ? 0 : 1 + x, c.solid ? 0 : 1 + y));
                } else {
                    std::vector<ULONG> line;
                    for (LONG x = 0; x < sw + 1; x++) line.push_back(sourceAt(1 + x, 1 + y * 0x10000 / c.scale));
                    row = Scaled(line, kW, c.scale, c.flags & COMPFLAG_SrcFilter);
                }
                for (LONG x = 0; x < kW; x++) {
                    UBYTE *at = want.At(2 + x, 1 + y);
                    ULONG d = RefRead(6, at);
                    if (c.flags & 2) d = (d & 0xFFFFFF) | c.destinationAlpha << 24;
                    const ULONG s = RefAlpha(true, c.flags & 1, c.sourceAlpha, row[x], Vector());
                    d = RefAlpha(!keep, c.flags & 2, c.destinationAlpha, d, Vector());
                    RefWrite(6, at, c.op == 1 ? s : c.op == 2 ? d : RefBlend(c.op, s, d), keep);
                }
            }
            Op o{c.op, {1, 1, WORD(sw), WORD(sh)}, {2, 1, kW + 1, kH}};
            o.scaleX = o.scaleY = c.scale;
            o.tags = {{CMP_Flags, c.flags},
                      {CMP_SourceOpacity, (c.sourceAlpha << 8) + 1},
                      {CMP_DestOpacity, (c.destinationAlpha << 8) + 1}};
            if (c.solid) o.tags.insert(o.tags.begin(), {{CMP_Source, 1}, {CMP_SolidColour, 0x80C04020}});
            SurfaceInfo m = c.map ? Surface(map.data(), WORD(sw + 2), 1) : SurfaceInfo{};
            ASSERT_EQ(Composite(o, c.solid ? Surface(&solid, 0, 6) : src.surface, dst.surface, m), 0u);
            ASSERT_EQ(dst.bytes, want.bytes);
        }
    });
}

TEST_F(CompositorTest, OnePixelAndRefusedCalls) {
    // Source over with an opaque source gives the (premultiplied) source, one pixel only.
    UBYTE src[4] = {0xFF, 0x80, 0x40, 0x20}, dst[8] = {9, 9, 9, 9, 7, 7, 7, 7};
    Op one{3, {0, 0, 0, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(Composite(one, Surface(src, 4, 6), Surface(dst, 8, 6)), 0u);
    const ULONG s = RefAlpha(true, false, 255, 0xFF804020, Vector());
    UBYTE before[8] = {UBYTE(s >> 24), UBYTE(s >> 16), UBYTE(s >> 8), UBYTE(s), 7, 7, 7, 7};
    EXPECT_EQ(memcmp(dst, before, 8), 0);
    // Operators without kernels, destinations without writers, empty rectangles: nothing.
    Op bad[] = {{0, {0, 0, 0, 0}, {0, 0, 0, 0}}, {13, {0, 0, 0, 0}, {0, 0, 0, 0}}, {3, {0, 0, 0, 0}, {1, 0, 0, 0}}};
    for (Op &o : bad) EXPECT_EQ(Composite(o, Surface(src, 4, 6), Surface(dst, 8, 6)), 0u);
    Op toYuv{1, {0, 0, 0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(Composite(toYuv, Surface(src, 4, 6), Surface(dst, 8, 14)), 0u);
    EXPECT_EQ(memcmp(dst, before, 8), 0);
}

} // namespace
