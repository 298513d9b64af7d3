// The fill, invert and copy families through the family table: golden bytes per pixel-size
// class, and copies inside one surface against a copy through a separate buffer.
#include "engine_fixture.h"
#include <pixelengine/families.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Gives the tests one zeroed buffer and a way to lay a surface over it at a chosen alignment. A
// test draws through the surface and then compares buffer bytes, including those around the
// rectangle, so a stray write shows as well as a missing one.
class Families : public EngineTest {
protected:
    static constexpr WORD kRow = 96;
    static constexpr LONG kRows = 6;
    void SetUp() override {
        EngineTest::SetUp();
        // The 32 spare bytes keep the six rows inside the buffer: rounding up to a 16-byte
        // boundary takes at most 15, and a surface offset may use the rest, so an offset may not
        // exceed 17.
        buf_.assign(kRow * kRows + 32, 0);
    }
    // A surface whose memory starts offset bytes past a 16-byte boundary.
    SurfaceInfo At(unsigned offset, ULONG format) {
        // Adding 15 and clearing the low four bits rounds up: a buffer address ending in 5 moves
        // to the next one ending in 0, and offset 2 then gives a start at 2 modulo 4.
        return Surface(reinterpret_cast<UBYTE *>((uintptr_t(buf_.data()) + 15) & ~15u) + offset, kRow, format);
    }
    UBYTE *Bytes(const SurfaceInfo &s) { return reinterpret_cast<UBYTE *>(uintptr_t(s.Memory)); }
    std::vector<UBYTE> buf_;
};

TEST_F(Families, FillAndInvertMembersFollowThePixelSizeClasses) {
    struct Row {
        SizeClass cls;
        FillMember fill;
        InvertMember invert;
        CopyMember copy;
    };
    const Row rows[] = {
        {SizeClass::Clut8, FillSurfaceRect8, InvertSurfaceRect8, CopySurfaceRectClut},
        {SizeClass::Direct16, FillSurfaceRect16, InvertSurfaceRect16, CopySurfaceRectDirect},
        {SizeClass::Direct24, FillSurfaceRect24, InvertSurfaceRect24, CopySurfaceRectDirect},
        {SizeClass::Direct32, FillSurfaceRect32, InvertSurfaceRect32, CopySurfaceRectDirect},
    };
    // The loop starts at 1 because format 0 has no pixel-size class to match here; its members are
    // called directly below.
    for (ULONG f = 1; f < kPixelFormats; f++)
        for (const Row &r : rows)
            if (FormatClass[f] == r.cls) {
                EXPECT_EQ(DrawFamilyTable.fill[f], r.fill) << f;
                EXPECT_EQ(DrawFamilyTable.invert[f], r.invert) << f;
                EXPECT_EQ(DrawFamilyTable.copy[f], r.copy) << f;
            }
    // Format 0 draws nothing in every family.
    std::vector<UBYTE> before = buf_;
    // The surface has real memory and the rectangles are not empty, so doing nothing must come
    // from the format 0 members themselves; the pen 0x12 would show on the zeroed buffer.
    SurfaceInfo s = At(0, 0);
    EXPECT_EQ(DrawFamilyTable.fill[0](&s, 0, 0, 10, 2, 0x12, 255, 0), 0u);
    EXPECT_EQ(DrawFamilyTable.invert[0](&s, 0, 0, 10, 2, 255, 0), 0u);
    EXPECT_EQ(DrawFamilyTable.copy[0](&s, 0, 0, 1, 1, 10, 2, 255), 0u);
    EXPECT_EQ(DrawFamilyTable.blit[0](&s, &s, 0, 0, 1, 1, 10, 2, 12), 0u);
    EXPECT_EQ(buf_, before);
}

TEST_F(Families, MaskedByteFillMergesEveryByteOfTheRow) {
    // Offset and x together bring the first byte to every position modulo 4, and widths 1 to 13
    // end at every position too, with and without whole words in between.
    for (unsigned offset = 0; offset < 4; offset++)
        for (LONG x = 0; x < 4; x++)
            for (LONG width = 1; width <= 13; width++) {
                std::fill(buf_.begin(), buf_.end(), 0xA0);
                SurfaceInfo s = At(offset, 1);
                // Plane mask 0x0F takes the low four bits from the pen and keeps the others: 0x35
                // over 0xA0 gives 0x05 | 0xA0 = 0xA5.
                FillSurfaceRect8(&s, x, 1, width, 2, 0x35, 0x0F, 1);
                for (LONG row = 0; row < kRows; row++)
                    for (LONG i = 0; i < kRow; i++) {
                        bool inside = row >= 1 && row < 3 && i >= x && i < x + width;
                        ASSERT_EQ(Bytes(s)[row * kRow + i], inside ? 0xA5 : 0xA0)
                            << "offset " << offset << " x " << x << " width " << width << " at " << row << "," << i;
                    }
            }
}

// The slot holds a plain function that carries no state of its own, so the recorder reports
// through globals. A test must clear the counter before it draws.
ULONG gFillCalls, gFillPen;
void RecordingFill(APTR d, ULONG value, ULONG n) {
    gFillCalls++;
    gFillPen = value;
    // memset stores just the low byte of the value, so a pen of 0x1FF arrives in memory as 0xFF.
    memset(d, int(value), n);
}

TEST_F(Families, UnmaskedByteFillGoesThroughTheMemFillSlot) {
    Engine().Mem.MemFill = RecordingFill;
    gFillCalls = 0;
    SurfaceInfo s = At(1, 15);
    // Plane mask 255 leaves no old bits to keep, so the rows can go to the slot whole. The pen is
    // wider than a byte on purpose: the recorder would see 0xFF instead of 0x1FF if the fill cut
    // it first.
    FillSurfaceRect8(&s, 2, 0, 5, 3, 0x1FF, 255, 15);
    EXPECT_EQ(gFillCalls, 3u) << "one call per row";
    EXPECT_EQ(gFillPen, 0x1FFu) << "the pen as it was given";
    EXPECT_EQ(Bytes(s)[kRow + 4], 0xFF);
}

TEST_F(Families, SixteenBitFillAtTwoModFourStoresHalves) {
    // From an address at 2 modulo 4, one pixel ends on a word boundary and two pixels straddle it,
    // so neither width contains an aligned word.
    for (LONG width : {1, 2}) {
        std::fill(buf_.begin(), buf_.end(), 0x00);
        SurfaceInfo s = At(2, 5);
        // A 16-bit pixel takes the low half of the pen: 0xABCD1234 is stored as the bytes 0x12,
        // 0x34.
        FillSurfaceRect16(&s, 0, 0, width, 1, 0xABCD1234, 255, 5);
        std::vector<UBYTE> want(buf_.size(), 0);
        // The expected picture has its own allocation, so the surface start is carried over as a
        // distance from the buffer start; this lets the whole buffer be compared.
        UBYTE *w = want.data() + (Bytes(s) - buf_.data());
        for (LONG i = 0; i < width; i++) w[2 * i] = 0x12, w[2 * i + 1] = 0x34;
        EXPECT_EQ(buf_, want) << width << " pixels";
    }
}

TEST_F(Families, TwentyFourBitFillWritesThePenBytesAtEveryAlignment) {
    for (unsigned offset = 0; offset < 4; offset++)
        for (LONG x = 0; x < 4; x++)
            for (LONG width = 1; width <= 12; width++) {
                std::fill(buf_.begin(), buf_.end(), 0xEE);
                SurfaceInfo s = At(offset, 2);
                FillSurfaceRect24(&s, x, 2, width, 1, 0x332211, 255, 2);
                const UBYTE *row = Bytes(s) + 2 * kRow;
                for (LONG i = 0; i < kRow; i++) {
                    bool inside = i >= 3 * x && i < 3 * (x + width);
                    // A 24-bit pen is stored from its low byte up, so 0x332211 becomes 0x11, 0x22,
                    // 0x33. With x = 1 the pixel starts at byte 3, and byte 4 expects 0x11 * 2 =
                    // 0x22.
                    UBYTE want = inside ? UBYTE(0x11 * (1 + (i - 3 * x) % 3)) : 0xEE;
                    ASSERT_EQ(row[i], want) << "offset " << offset << " x " << x << " width " << width << " byte " << i;
                }
            }
}

TEST_F(Families, ZeroPensGoThroughMemZeroAndOthersAreStoredBigEndian) {
    struct Case {
        ULONG format;
        ULONG pen;
        std::vector<UBYTE> pixel;
    };
    // The nonzero pens have differing bytes, so a swapped order would show; the zero pens cover
    // pixels of two, three and four bytes.
    const Case cases[] = {{4, 0x1234, {0x12, 0x34}},
                          {6, 0x80112233, {0x80, 0x11, 0x22, 0x33}},
                          {4, 0, {0, 0}},
                          {3, 0, {0, 0, 0}},
                          {9, 0, {0, 0, 0, 0}}};
    for (const Case &c : cases) {
        std::fill(buf_.begin(), buf_.end(), 0x77);
        SurfaceInfo s = At(0, c.format);
        DrawFamilyTable.fill[c.format](&s, 1, 0, 3, 1, c.pen, 255, c.format);
        const size_t b = c.pixel.size();
        // Five pixels are checked although three are drawn: pixels 0 and 4 must still hold 0x77,
        // which catches a zeroing length that is too long.
        for (size_t i = 0; i < 5 * b; i++) {
            bool inside = i >= b && i < 4 * b;
            EXPECT_EQ(Bytes(s)[i], inside ? c.pixel[i % b] : 0x77) << "format " << c.format << " byte " << i;
        }
    }
}

TEST_F(Families, InvertTwiceRestoresAndFlipsTheMaskedBits) {
    const std::vector<UBYTE> picture = Noise(buf_.size(), 11);
    for (ULONG format : {1u, 4u, 19u, 2u, 6u})
        for (unsigned offset = 0; offset < 4; offset++) {
            buf_ = picture;
            SurfaceInfo s = At(offset, format);
            DrawFamilyTable.invert[format](&s, 1, 1, 13, 3, 255, format);
            EXPECT_NE(buf_, picture);
            // Both pointers name the first byte of the first inverted pixel, at column 1 of row 1:
            // p in the drawn buffer, q in the untouched picture.
            const UBYTE *p = Bytes(s) + kRow + PixelBytes[format] * 1;
            const UBYTE *q = picture.data() + (p - buf_.data());
            // Format 19 must change and come back like the others, but its first byte is not
            // expected to be a full complement.
            if (format != 19) {
                EXPECT_EQ(p[0], UBYTE(~q[0])) << "every bit of every byte";
            }
            DrawFamilyTable.invert[format](&s, 1, 1, 13, 3, 255, format);
            EXPECT_EQ(buf_, picture) << "format " << format << " offset " << offset;
        }
    buf_ = picture;
    SurfaceInfo s = At(3, 1);
    // With plane mask 0x01 just bit 0 may flip; the start at offset 3 makes the 20 bytes begin off
    // a word boundary.
    InvertSurfaceRect8(&s, 0, 0, 20, 1, 0x01, 1);
    for (int i = 0; i < 20; i++) EXPECT_EQ(Bytes(s)[i], picture[Bytes(s) - buf_.data() + i] ^ 0x01) << i;
}

TEST_F(Families, EmptyRectanglesDrawNothing) {
    const std::vector<UBYTE> picture = Noise(buf_.size(), 5);
    buf_ = picture;
    for (ULONG format : {1u, 4u, 2u, 6u}) {
        SurfaceInfo s = At(1, format);
        // The negative width matters as much as the zeros: taken as an unsigned count, -2 would
        // become a huge length.
        for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-2, 3}}) {
            // The two fills differ so that an 8-bit surface meets the empty rectangle both with a
            // mask that keeps old bits and with a zero pen under a full mask.
            DrawFamilyTable.fill[format](&s, 1, 1, w, h, 0x55, 0x0F, format);
            DrawFamilyTable.fill[format](&s, 1, 1, w, h, 0, 255, format);
            DrawFamilyTable.invert[format](&s, 1, 1, w, h, 255, format);
            DrawFamilyTable.copy[format](&s, 0, 0, 1, 1, w, h, 255);
        }
    }
    EXPECT_EQ(buf_, picture);
}

// A copy inside one surface equals a copy from an untouched picture, in every direction,
// for each pixel size, narrow and wide (the vector unit takes wide ones when enabled).
TEST_F(Families, OverlappingCopiesEqualACopyThroughABuffer) {
    // The widest case, 200 pixels of four bytes moved to column 4, ends at byte 816 of a row, and
    // the lowest ends in row 6, so the copies fit the 1024-byte rows and the eight rows.
    constexpr WORD kWideRow = 1024;
    std::vector<UBYTE> room(kWideRow * 8 + 16);
    const std::vector<UBYTE> picture = Noise(room.size(), 23);
    struct Move {
        LONG sx, sy, dx, dy;
    };
    // In order: down and right, up and left, right within the row, left within the row, straight
    // down, straight up. Moves within a row test the order of bytes, the vertical ones the order
    // of rows: copying down from the first row would overwrite rows not yet read.
    const Move moves[] = {{2, 1, 3, 2}, {3, 2, 2, 1}, {1, 1, 4, 1}, {4, 1, 1, 1}, {2, 2, 2, 3}, {2, 3, 2, 2}};
    std::vector<ULONG> flagSets = {0};
    if (vector_) flagSets.push_back(VectorUnitEnabled);
    for (ULONG flags : flagSets)
        for (ULONG format = 1; format < kPixelFormats; format++)
            for (LONG width : {9L, 70L, 200L})
                for (const Move &m : moves) {
                    Engine().Flags = (Engine().Flags & ~VectorUnitEnabled) | flags;
                    room = picture;
                    SurfaceInfo s = Surface(room.data() + 3, kWideRow, format);
                    const ULONG b = PixelBytes[format];
                    std::vector<UBYTE> want = picture;
                    // The expected rows are read from the untouched picture, never from the copy
                    // being built, so overlap cannot affect them.
                    for (LONG r = 0; r < 4; r++)
                        memcpy(want.data() + 3 + (m.dy + r) * kWideRow + m.dx * b,
                               picture.data() + 3 + (m.sy + r) * kWideRow + m.sx * b, width * b);
                    DrawFamilyTable.copy[format](&s, m.sx, m.sy, m.dx, m.dy, width, 4, 255);
                    ASSERT_EQ(room, want) << "format " << format << " width " << width << " from " << m.sx << ","
                                          << m.sy << " to " << m.dx << "," << m.dy << " flags " << flags;
                }
}

TEST_F(Families, SurfaceToSurfaceCopiesAndRefusesUnknownFormats) {
    std::vector<UBYTE> from = Noise(400, 2), to(400, 0);
    SurfaceInfo a = Surface(from.data(), 40, 6), b = Surface(to.data(), 40, 6);
    // The rectangle goes from column 1, row 1 of the first surface to column 0, row 2 of the
    // second, five pixels by three. The same call follows with format 6, so the refusal depends on
    // the format argument alone.
    CopySurfaceToSurface(nullptr, &a, &b, 1, 1, 0, 2, 5, 3, 0, 22);
    EXPECT_EQ(to, std::vector<UBYTE>(400, 0)) << "format 22 is refused";
    CopySurfaceToSurface(nullptr, &a, &b, 1, 1, 0, 2, 5, 3, 0, 6);
    for (int r = 0; r < 3; r++)
        EXPECT_EQ(memcmp(to.data() + (2 + r) * 40, from.data() + (1 + r) * 40 + 4, 20), 0) << r;
    EXPECT_EQ(to[5 * 40], 0);
}

} // namespace
