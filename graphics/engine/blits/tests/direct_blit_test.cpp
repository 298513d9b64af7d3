// The direct-colour minterm blit against a per-pixel oracle built from the format rules,
// its fast paths, the alpha-channel transfers, and the vector unit's converting copy.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include "../../tests/reference_pixels.h"
#include <pixelengine/direct_blit.h>
#include <pixelengine/families.h>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

constexpr WORD kRow = 512;
constexpr LONG kRows = 4;

// The minterm on the bits of one destination pixel.
ULONG Minterm(unsigned m, ULONG s, ULONG d, ULONG bytes) {
    const ULONG all = bytes == 4 ? 0xFFFFFFFF : (1u << (8 * bytes)) - 1;
    ULONG out = 0;
    if (m & 8) out |= s & d;
    if (m & 4) out |= s & ~d;
    if (m & 2) out |= ~s & d;
    if (m & 1) out |= ~s & ~d;
    return out & all;
}

class DirectBlit : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        src_ = Noise(kRow * kRows + 16, 31);
        dst_ = Noise(kRow * kRows + 16, 32);
    }
    void Scalar() { Engine().Flags &= ~VectorUnitEnabled; }
    // What a blit of the rectangle gives pixel by pixel: the source pixel read by the format
    // rules (0 without a source) through the minterm; 1-byte destinations stay as they are.
    std::vector<UBYTE> Oracle(ULONG sf, ULONG df, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height,
                              unsigned m) {
        std::vector<UBYTE> want = dst_;
        const ULONG sb = PixelBytes[sf], db = PixelBytes[df];
        if (db == 1) return want;
        for (LONG r = 0; r < height; r++)
            for (LONG i = 0; i < width; i++) {
                UBYTE *d = want.data() + dstOffset_ + (dy + r) * kRow + (dx + i) * db;
                const ULONG s = m % 5 == 0 ? 0 : ReferenceRead(sf, df, src_.data() + (sy + r) * kRow + (sx + i) * sb);
                StoreValue(d, db, Minterm(m, s, LoadValue(d, db), db));
            }
        return want;
    }
    SurfaceInfo Src(ULONG f) { return Surface(src_.data(), kRow, f); }
    SurfaceInfo Dst(ULONG f) { return Surface(dst_.data() + dstOffset_, kRow, f); }
    std::vector<UBYTE> src_, dst_;
    size_t dstOffset_ = 1; // of the destination surface in its buffer
};

// Every pair of formats with a copy (the converting paths) and with other minterms (the
// per-pixel path), narrow and wide, at odd and even destination addresses.
TEST_F(DirectBlit, EveryFormatPairFollowsTheFormatRules) {
    Scalar();
    for (ULONG sf = 2; sf < kPixelFormats; sf++)
        for (ULONG df = 1; df < kPixelFormats; df++)
            for (unsigned m : {12u, 3u, 6u, 10u, 0u})
                for (LONG width : {5L, 70L}) {
                    if (sf == df && (m == 12 || m == 6)) continue; // the copy and XOR paths, below
                    const std::vector<UBYTE> picture = dst_;
                    const std::vector<UBYTE> want = Oracle(sf, df, 1, 1, 2 + (width & 1), 1, width, 2, m);
                    SurfaceInfo s = Src(sf), d = Dst(df);
                    BlitDirectMinterm(&s, &d, 1, 1, 2 + (width & 1), 1, width, 2, m);
                    ASSERT_EQ(dst_, want) << sf << " to " << df << " minterm " << m << " width " << width;
                    dst_ = picture;
                }
}

TEST_F(DirectBlit, NamedCases) {
    Scalar();
    for (ULONG f = 1; f < kPixelFormats; f++)
        EXPECT_EQ(DrawFamilyTable.blit[f] == BlitDirectMinterm, FormatClass[f] != SizeClass::Clut8) << f;
    // RGB24 to CLUT8 changes nothing.
    std::vector<UBYTE> picture = dst_;
    SurfaceInfo s = Src(2), d = Dst(1);
    BlitDirectMinterm(&s, &d, 0, 0, 0, 0, 20, 2, 12);
    EXPECT_EQ(dst_, picture);
    // Format 17 has no reader: minterm 3 (NOT source) makes the destination all ones.
    s = Src(17), d = Dst(17);
    BlitDirectMinterm(&s, &d, 0, 0, 0, 0, 20, 2, 3);
    for (LONG i = 0; i < 40; i++) EXPECT_EQ(dst_[1 + kRow + i], 0xFF) << i;
    // A 24-bit converting copy to an odd address, width 5: 15 bytes a row.
    std::fill(dst_.begin(), dst_.end(), 0xEE);
    s = Src(6), d = Dst(2);
    BlitDirectMinterm(&s, &d, 0, 0, 0, 0, 5, 2, 12);
    for (LONG r = 0; r < 3; r++)
        for (LONG i = 0; i < 20; i++) EXPECT_EQ(dst_[1 + r * kRow + i] != 0xEE, r < 2 && i < 15) << r << " " << i;
    // Minterms 0, 5, 10 and 15 never read the source: here it lies on pages that cannot be read.
    const long page = sysconf(_SC_PAGESIZE);
    void *poison = mmap(nullptr, page * 4, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(poison, MAP_FAILED);
    for (ULONG sf : {2u, 6u})
        for (ULONG df : {6u, 10u, 3u})
            for (unsigned m : {0u, 5u, 10u, 15u}) {
                picture = dst_;
                const std::vector<UBYTE> want = Oracle(sf, df, 0, 0, 1, 1, 9, 2, m);
                SurfaceInfo ps = Surface(poison, kRow, sf);
                d = Dst(df);
                BlitDirectMinterm(&ps, &d, 0, 0, 1, 1, 9, 2, m);
                EXPECT_EQ(dst_, want) << sf << " to " << df << " minterm " << m;
            }
    munmap(poison, page * 4);
    // Source formats above 21 and empty rectangles draw nothing.
    picture = dst_;
    s = Src(22), d = Dst(6);
    BlitDirectMinterm(&s, &d, 0, 0, 0, 0, 5, 2, 12);
    s = Src(6);
    BlitDirectMinterm(&s, &d, 0, 0, 0, 0, 0, 2, 3);
    BlitDirectMinterm(&s, &d, 0, 0, 0, 0, 5, -1, 3);
    EXPECT_EQ(dst_, picture);
}

// Copies and XOR inside one surface equal the same with a separate copy of the source.
TEST_F(DirectBlit, OverlappingCopyAndXorEqualABufferedSource) {
    struct Move {
        LONG sx, sy, dx, dy;
    };
    const Move moves[] = {{1, 1, 2, 2}, {2, 2, 1, 1}, {1, 1, 4, 1}, {4, 1, 1, 1}, {3, 1, 3, 2}};
    std::vector<ULONG> flagSets = {0};
    if (vector_) flagSets.push_back(VectorUnitEnabled);
    for (ULONG flags : flagSets)
        for (ULONG f : {2u, 4u, 6u, 14u})
            for (unsigned m : {6u, 12u})
                for (LONG width : {9L, 70L})
                    for (const Move &mv : moves) {
                        Engine().Flags = (Engine().Flags & ~VectorUnitEnabled) | flags;
                        const std::vector<UBYTE> picture = dst_;
                        src_ = picture;
                        src_.erase(src_.begin()); // the source is the picture as the surface sees it
                        src_.push_back(0);
                        std::vector<UBYTE> want = Oracle(f, f, mv.sx, mv.sy, mv.dx, mv.dy, width, 2, m == 6 ? 6 : 12);
                        if (m == 12) {
                            // Readers may set a top byte; a copy moves the bytes.
                            want = picture;
                            const ULONG b = PixelBytes[f];
                            for (LONG r = 0; r < 2; r++)
                                memcpy(want.data() + 1 + (mv.dy + r) * kRow + mv.dx * b,
                                       picture.data() + 1 + (mv.sy + r) * kRow + mv.sx * b, width * b);
                        }
                        SurfaceInfo d = Dst(f);
                        BlitDirectMinterm(&d, &d, mv.sx, mv.sy, mv.dx, mv.dy, width, 2, m);
                        ASSERT_EQ(dst_, want) << "format " << f << " minterm " << m << " width " << width << " from "
                                              << mv.sx << "," << mv.sy << " flags " << flags;
                        dst_ = picture;
                    }
}

// The alpha transfers against the formula, over a table of pixels of every alpha format.
TEST_F(DirectBlit, AlphaChannelTransfers) {
    struct Place {
        ULONG format, bytes, offset;
        bool topBit;
    };
    const Place places[] = {{6, 4, 0, false}, {7, 4, 0, false}, {8, 4, 3, false}, {9, 4, 3, false},
                            {11, 2, 0, true}, {5, 2, 1, true},  {13, 2, 1, true}};
    for (const Place &p : places)
        for (ULONG minterm : {12u, 3u, 0x1000Cu})
            for (LONG sx : {0L, 1L, 3L}) {
                const UBYTE flip = UWORD(minterm) == 12 ? 0 : 0xFF;
                const std::vector<UBYTE> picture = dst_;
                SurfaceInfo s = Src(1), d = Dst(p.format);
                WriteAlphaChannel(&s, &d, sx, 1, 2, 1, 11, 2, minterm);
                std::vector<UBYTE> want = picture;
                for (LONG r = 0; r < 2; r++)
                    for (LONG i = 0; i < 11; i++) {
                        const UBYTE v = src_[(1 + r) * kRow + sx + i] ^ flip;
                        UBYTE &a = want[1 + (1 + r) * kRow + (2 + i) * p.bytes + p.offset];
                        a = p.topBit ? UBYTE((a & 0x7F) | (v & 0x80)) : v;
                    }
                ASSERT_EQ(dst_, want) << "write into " << p.format << " minterm " << minterm << " x " << sx;
                // And back: the alpha byte, or the top bit as 0 or 0xFF.
                std::vector<UBYTE> bytes(kRow * kRows, 0x5A);
                SurfaceInfo out = Surface(bytes.data(), kRow, 1);
                ReadAlphaChannel(&d, &out, 2, 1, sx, 0, 11, 2, minterm);
                for (LONG r = 0; r < 2; r++)
                    for (LONG i = 0; i < 11; i++) {
                        const UBYTE a = want[1 + (1 + r) * kRow + (2 + i) * p.bytes + p.offset];
                        const UBYTE expect = UBYTE((p.topBit ? ((a & 0x80) ? 0xFF : 0) : a) ^ flip);
                        ASSERT_EQ(bytes[r * kRow + sx + i], expect) << "read from " << p.format << " " << r << "," << i;
                    }
                EXPECT_EQ(bytes[sx + 11], 0x5A);
                dst_ = picture;
            }
    // Formats without alpha are left alone.
    const std::vector<UBYTE> picture = dst_;
    SurfaceInfo s = Src(1), d = Dst(10);
    WriteAlphaChannel(&s, &d, 0, 0, 0, 0, 8, 2, 12);
    EXPECT_EQ(dst_, picture);
    // Into RGB15, 0x80 sets bit 15 alone.
    std::vector<UBYTE> one = {0x80}, pixel = {0x12, 0x34};
    s = Surface(one.data(), 1, 1), d = Surface(pixel.data(), 2, 11);
    WriteAlphaChannel(&s, &d, 0, 0, 0, 0, 1, 1, 12);
    EXPECT_EQ(pixel, (std::vector<UBYTE>{0x92, 0x34}));
}

// The vector unit's copy gives the pixels of the format rules, except the spare bit of the
// 15-bit pixels it writes in whole vectors; pairs without a routine are refused untouched.
TEST_F(DirectBlit, VectorConversionFollowsTheFormatRules) {
    EXPECT_EQ(VectorConversionRoutine(4, 12), 0);
    EXPECT_EQ(VectorConversionRoutine(1, 1), 13);
    EXPECT_EQ(VectorConversionRoutine(1, 6), 0);
    EXPECT_EQ(VectorConversionRoutine(6, 14), 0);
    EXPECT_EQ(VectorConversionRoutine(11, 5), 14);
    EXPECT_EQ(VectorConversionRoutine(9, 11), 11);
    EXPECT_EQ(VectorConversionRoutine(2, 5), 5);
    EXPECT_EQ(VectorConversionRoutine(13, 3), 1);
    if (!vector_) GTEST_SKIP() << "no vector unit on this processor";
    const std::vector<UBYTE> picture = dst_;
    for (ULONG sf : {4u, 1u, 6u}) {
        SurfaceInfo s = Src(sf), d = Dst(sf == 4 ? 12 : sf == 1 ? 6 : 14);
        EXPECT_FALSE(ConvertRectVector(&s, 0, 0, &d, 0, 0, 100, 2));
    }
    EXPECT_EQ(dst_, picture);
    // Destinations on a 16-byte boundary, 2 past one, and odd.
    const size_t aligned = (16 - (uintptr_t(dst_.data()) & 15)) & 15;
    // 64 pixels from a boundary are all written in vectors: every RGB15 pixel has bit 15 set.
    dstOffset_ = aligned;
    SurfaceInfo argb = Src(6), rgb15 = Dst(11);
    ASSERT_TRUE(ConvertRectVector(&argb, 1, 0, &rgb15, 0, 0, 64, 1));
    for (LONG i = 0; i < 64; i++) EXPECT_EQ(dst_[aligned + 2 * i] & 0x80, 0x80) << i;
    dst_ = picture;
    for (ULONG sf = 1; sf < 14; sf++)
        for (ULONG df = 1; df < 14; df++) {
            const UBYTE routine = VectorConversionRoutine(sf, df);
            if (!routine || routine == 13) continue;
            for (size_t base : {aligned, aligned + 2, aligned + 1})
            for (LONG sx : {0L, 1L, 3L})
                for (LONG dx : {0L, 1L, 5L})
                    for (LONG width : {64L, 100L}) {
                        dstOffset_ = base;
                        std::vector<UBYTE> want = Oracle(sf, df, sx, 1, dx, 1, width, 2, 12);
                        const ULONG db = PixelBytes[df];
                        if (routine == 5 || routine == 11) {
                            // The spare bit: the first byte in RGB15, the second in the PC formats.
                            const ULONG spare = df == 11 ? 0 : 1;
                            for (LONG r = 0; r < 2; r++) {
                                UBYTE *row = want.data() + base + (1 + r) * kRow;
                                const uintptr_t start = uintptr_t(dst_.data() + base + (1 + r) * kRow + dx * db);
                                const uintptr_t first = (start + 15) & ~uintptr_t(15);
                                const uintptr_t end = start + width * db;
                                const uintptr_t last = first + ((end - first) & ~uintptr_t(15));
                                if (start & 1) continue;
                                for (LONG i = 0; i < width; i++) {
                                    const uintptr_t at = start + i * db;
                                    if (at >= first && at + db <= last) row[(dx + i) * db + spare] |= 0x80;
                                }
                            }
                        }
                        SurfaceInfo s = Src(sf), d = Dst(df);
                        ASSERT_TRUE(ConvertRectVector(&s, sx, 1, &d, dx, 1, width, 2));
                        ASSERT_EQ(dst_, want) << sf << " to " << df << " base " << base << " sx " << sx << " dx " << dx
                                              << " width " << width;
                        dst_ = picture;
                    }
        }
}

} // namespace
