// The vector-unit rectangle copy, XOR and fill against the scalar paths: widths 64-200,
// source and destination misaligned against each other, and copies inside one surface.
#include "../../tests/engine_fixture.h"
#include <pixelengine/families.h>
#include <pixelengine/vector_rect.h>
#include <pixelengine/coverage.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// 1024 is a multiple of 16, so every row of a rectangle starts at the same offset from a 16-byte
// boundary as its first.
constexpr WORD kRow = 1024;
constexpr LONG kRows = 5;

class VectorRect : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!vector_) GTEST_SKIP() << "the emulated processor has no vector unit";
    }
    // The scalar result of the same copy.
    void ScalarCopy(const SurfaceInfo &s, LONG sx, LONG sy, const SurfaceInfo &d, LONG dx, LONG dy, LONG w, LONG h) {
        // The whole flag word is saved and put back, so the vector unit is off for this one call
        // only.
        const ULONG flags = Engine().Flags;
        Engine().Flags &= ~VectorUnitEnabled;
        CopySurfaceBlock(&s, &d, sx, sy, dx, dy, w, h);
        Engine().Flags = flags;
    }
    // The 32 spare bytes take up the surface offsets, at most 13, added to the buffer's start. The
    // tests write to copies and keep these two as the reference.
    std::vector<UBYTE> a_ = Noise(kRow * kRows + 32, 1), b_ = Noise(kRow * kRows + 32, 2);
};

TEST_F(VectorRect, CopyEqualsTheScalarCopyBetweenSurfaces) {
    // Formats 1, 4, 2 and 6 have 1, 2, 3 and 4 bytes per pixel. Even 64 one-byte pixels leave 49
    // bytes after the longest lead of 15, enough for a 32-byte vector step. With equally aligned
    // buffers, format 6 at offsets 0/8 puts both sides 12 bytes past a boundary, while 0/0 gives
    // 12 against 4 and needs realigning.
    for (ULONG format : {1u, 4u, 2u, 6u})
        for (unsigned so : {0u, 3u, 5u, 11u})
            for (unsigned dOff : {0u, 8u, 13u})
                for (LONG width = 64; width <= 200; width += 17) {
                    // Both start as the same noise and are compared whole, so a byte written
                    // outside the rectangle fails as well.
                    std::vector<UBYTE> dst = b_, want = b_;
                    SurfaceInfo s = Surface(a_.data() + so, kRow, format);
                    SurfaceInfo d = Surface(dst.data() + dOff, kRow, format), w = Surface(want.data() + dOff, kRow, format);
                    VectorCopyRect(&s, 3, 1, &d, 1, 2, width, 3);
                    ScalarCopy(s, 3, 1, w, 1, 2, width, 3);
                    ASSERT_EQ(dst, want) << "format " << format << " offsets " << so << "/" << dOff << " width " << width;
                }
}

TEST_F(VectorRect, CopyInsideOneSurfaceEqualsACopyFromAnUntouchedPicture) {
    struct Move {
        LONG sx, sy, dx, dy;
    };
    // By the rule in PlanRows the first, third and fifth moves run backward, the others forward.
    // From x 4 to 7 in format 1 the shift is 3 bytes, so a forward pass would overwrite source
    // bytes before reading them.
    const Move moves[] = {{4, 1, 4, 2}, {4, 2, 4, 1}, {4, 1, 7, 1}, {7, 1, 4, 1}, {2, 1, 7, 2}, {9, 2, 3, 1}};
    for (ULONG format : {1u, 4u, 2u, 6u})
        for (LONG width : {64L, 100L, 161L})
            for (const Move &m : moves) {
                std::vector<UBYTE> room = a_;
                SurfaceInfo s = Surface(room.data() + 1, kRow, format);
                const ULONG b = PixelBytes[format];
                std::vector<UBYTE> want = a_;
                for (LONG r = 0; r < 3; r++)
                    memcpy(want.data() + 1 + (m.dy + r) * kRow + m.dx * b, a_.data() + 1 + (m.sy + r) * kRow + m.sx * b,
                           width * b);
                VectorCopyRect(&s, m.sx, m.sy, &s, m.dx, m.dy, width, 3);
                ASSERT_EQ(room, want) << "format " << format << " width " << width << " from " << m.sx << "," << m.sy
                                      << " to " << m.dx << "," << m.dy;
            }
}

TEST_F(VectorRect, XorCombinesEveryByteAndTwiceRestores) {
    for (ULONG format : {1u, 4u, 2u, 6u})
        for (unsigned so : {0u, 5u})
            for (LONG width : {64L, 99L, 200L}) {
                std::vector<UBYTE> dst = b_;
                SurfaceInfo s = Surface(a_.data() + so, kRow, format), d = Surface(dst.data() + 2, kRow, format);
                VectorXorRect(&s, 1, 0, &d, 2, 1, width, 3);
                std::vector<UBYTE> want = b_;
                const ULONG b = PixelBytes[format];
                for (LONG r = 0; r < 3; r++)
                    for (ULONG i = 0; i < width * b; i++)
                        want[2 + (1 + r) * kRow + 2 * b + i] ^= a_[so + r * kRow + b + i];
                ASSERT_EQ(dst, want) << "format " << format << " width " << width;
                // d ^ s ^ s is d again, and the whole buffer has to match its start, not just the
                // rectangle.
                VectorXorRect(&s, 1, 0, &d, 2, 1, width, 3);
                ASSERT_EQ(dst, b_);
            }
}

TEST_F(VectorRect, FillEqualsTheScalarMember) {
    struct Case {
        ULONG format, value, mask;
    };
    const Case cases[] = {{1, 0xAB, 255}, {1, 0xAB, 0x0F}, {2, 0x112233, 255}, {3, 0xFF0000, 255},
                          {4, 0x1234, 255}, {13, 0xFFFF8001, 255}, {6, 0x80112233, 255}, {9, 0, 255}};
    for (const Case &c : cases)
        for (unsigned offset : {0u, 1u, 2u, 7u})
            for (LONG width = 64; width <= 200; width += 23) {
                std::vector<UBYTE> dst = b_, want = b_;
                // With x 3, offset 1 puts a 4-byte pixel 13 bytes in, and steps of 4 never bring
                // that to a multiple of 16, so the scalar 16-byte stores are used. Offset 0 gets
                // there and uses vectors.
                SurfaceInfo d = Surface(dst.data() + offset, kRow, c.format), w = Surface(want.data() + offset, kRow, c.format);
                EXPECT_EQ(VectorFillRect(&d, 3, 1, width, 3, c.value, c.mask), 1u);
                DrawFamilyTable.fill[c.format](&w, 3, 1, width, 3, c.value, c.mask, c.format);
                ASSERT_EQ(dst, want) << "format " << c.format << " offset " << offset << " width " << width;
            }
}

TEST_F(VectorRect, FillGoldenBytes) {
    std::vector<UBYTE> dst(kRow * 3, 0x50);
    SurfaceInfo d = Surface(dst.data() + 1, kRow, 2);
    VectorFillRect(&d, 0, 0, 100, 2, 0x112233, 255);
    // Format 2 stores the low byte first: 0x33, 0x22, 0x11, which the formula gives for i % 3 of
    // 0, 1 and 2.
    for (LONG r = 0; r < 2; r++)
        for (int i = 0; i < 300; i++) ASSERT_EQ(dst[1 + r * kRow + i], UBYTE(0x33 - 0x11 * (i % 3))) << r << "," << i;
    // Row 0 fills bytes 1 to 300, so 301 is the first one past it.
    EXPECT_EQ(dst[301], 0x50);
    SurfaceInfo c = Surface(dst.data(), kRow, 1);
    VectorFillRect(&c, 0, 2, 80, 1, 0xAB, 0x0F);
    // The kept high nibble 0x50 & 0xF0 and the new low nibble 0xAB & 0x0F make 0x50 | 0x0B = 0x5B.
    for (int i = 0; i < 80; i++) ASSERT_EQ(dst[2 * kRow + i], 0x5B) << i;
}

TEST_F(VectorRect, FillDeclinesFormatsItDoesNotFill) {
    std::vector<UBYTE> dst = b_;
    // None of these has a case in MakePattern, so the call answers 0 before it writes a byte.
    for (ULONG format : {0u, 14u, 15u, 16u, 19u, 21u}) {
        SurfaceInfo d = Surface(dst.data(), kRow, format);
        EXPECT_EQ(VectorFillRect(&d, 0, 0, 100, 2, 0x12, 255), 0u) << format;
    }
    SurfaceInfo d = Surface(dst.data(), kRow, 6);
    EXPECT_EQ(VectorFillRect(&d, 0, 0, 100, 0, 0x12, 255), 1u) << "a height of 0 is done";
    EXPECT_EQ(dst, b_);
}

// The coverage blend of every byte by its formula, with and without a base row, in the
// complement and inverse modes, for every length of the last group of four.
TEST_F(VectorRect, CoverageBlendFollowsItsFormula) {
    const std::vector<UBYTE> coverage = Noise(40, 3);
    alignas(16) ULONG base[40];
    const std::vector<UBYTE> baseBytes = Noise(sizeof base, 4);
    memcpy(base, baseBytes.data(), sizeof base);
    const ULONG fg = 0x80FF0010, bg = 0x00123456;
    for (ULONG mode : {0u, ULONG(DrawModeComplement), ULONG(DrawModeInverse), ULONG(DrawModeInverse | DrawModeComplement)})
        for (bool withBase : {true, false})
            for (ULONG count = 1; count <= 13; count++) {
                alignas(16) ULONG out[16];
                // Counts 1 to 13 end in groups of 1 to 4 pixels. At 13 the last pixel goes alone,
                // and out[13] to out[15] must keep this mark.
                for (ULONG &o : out) o = 0xDEADBEEF;
                VectorCoverageBlend(coverage.data(), withBase ? base : nullptr, out, count, fg, bg, mode);
                for (ULONG i = 0; i < 16; i++) {
                    if (i >= count) {
                        ASSERT_EQ(out[i], 0xDEADBEEFu) << "beyond the count";
                        continue;
                    }
                    ULONG a = coverage[i];
                    if (mode & DrawModeInverse) a = 255 - a;
                    ULONG want = 0;
                    for (int k = 0; k < 4; k++) {
                        const int shift = 24 - 8 * k;
                        ULONG b = ((withBase ? base[i] : bg) >> shift) & 0xFF;
                        ULONG t = (mode & DrawModeComplement) ? 255 - b : (fg >> shift) & 0xFF;
                        // The added 256 lifts every result by one, so a blended byte lies between
                        // 1 and 255 and is never 0.
                        want |= (((t * a + b * (255 - a) + 256) >> 8) & 0xFF) << shift;
                    }
                    ASSERT_EQ(out[i], want) << "mode " << mode << " base " << withBase << " count " << count << " pixel " << i;
                }
            }
    // Full coverage of a foreground byte 0 gives 1, no coverage over a base byte 0 too.
    const UBYTE edges[4] = {255, 0, 255, 0};
    alignas(16) ULONG zeros[4] = {}, out[4];
    VectorCoverageBlend(edges, zeros, out, 4, 0, 0, 0);
    for (ULONG o : out) EXPECT_EQ(o, 0x01010101u);
}

} // namespace
