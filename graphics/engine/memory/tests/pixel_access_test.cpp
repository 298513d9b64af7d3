// Single pixels: colours stored and read back in every layout (checked with the format model
// of the tests), the pen search order of the readers, and the rastport dot writers by draw
// mode, write mask and colour source.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include "../../tests/reference_pixels.h"
#include <pixelengine/pixel_access.h>
#include <graphics/gfx.h>
#include <graphics/rastport.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Stores and reads single pixels in small buffers and compares the raw bytes, with 0xEE around the
// target wherever a stray write should show. The surface test needs only a buffer and a format
// number, while the pen and dot tests also pass a PenBitMap, whose table entries they set before
// each call. Most expected values are written out; the round trip instead decodes the stored bytes
// with the tests' own format model, so that a writer and a reader sharing one mistake do not pass.
class PixelAccess : public EngineTest {};

TEST_F(PixelAccess, SurfaceColoursInEveryLayout) {
    struct Case {
        ULONG format, colour;
        std::vector<UBYTE> bytes;
    };
    // Formats 1 and 21 store the low byte of the colour. Black in format 5 is stored as 0x8000,
    // low byte first: the top bit is set although the colour's own top byte is 0.
    const Case stored[] = {
        {11, 0x00FFFFFF, {0xFF, 0xFF}}, {5, 0x00000000, {0x00, 0x80}},       {4, 0x00FF0000, {0x00, 0xF8}},
        {10, 0x00FF0000, {0xF8, 0x00}}, {12, 0x000000FF, {0x00, 0xF8}},       {13, 0x000000FF, {0x00, 0xFC}},
        {2, 0x12345678, {0x34, 0x56, 0x78}}, {3, 0x12345678, {0x78, 0x56, 0x34}},
        {6, 0x12345678, {0x12, 0x34, 0x56, 0x78}}, {7, 0x12345678, {0x12, 0x78, 0x56, 0x34}},
        {8, 0x12345678, {0x34, 0x56, 0x78, 0x12}}, {9, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {1, 0x123456AB, {0xAB}},        {21, 0x123456CD, {0xCD}},
    };
    for (const Case &c : stored) {
        UBYTE buffer[16];
        memset(buffer, 0xEE, sizeof buffer);
        // Pixel (1, 1) with 8 bytes per row starts at 8 + size, so a wrong row or pixel step
        // shows. The widest format ends exactly at byte 16, the end of the buffer.
        WriteSurfacePixel(buffer, 8, 1, 1, c.colour, c.format);
        const ULONG size = PixelBytes[c.format];
        EXPECT_EQ(std::vector<UBYTE>(buffer + 8 + size, buffer + 8 + 2 * size), c.bytes) << c.format;
        // This is the last byte of the pixel to the left, which must not be touched.
        EXPECT_EQ(buffer[8 + size - 1], 0xEE) << c.format;
    }
    // Formats without a colour store write nothing and read 0.
    for (ULONG format : {0u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 22u, 1000u}) {
        UBYTE buffer[16];
        memset(buffer, 0xEE, sizeof buffer);
        WriteSurfacePixel(buffer, 8, 1, 0, 0x12345678, format);
        EXPECT_EQ(std::vector<UBYTE>(buffer, buffer + 16), std::vector<UBYTE>(16, 0xEE)) << format;
        EXPECT_EQ(ReadSurfacePixel(buffer, 8, 1, 0, format), 0u) << format;
    }
    // Five set red bits come back as 0xFF, not 0xF8, and the missing alpha as 0xFF.
    EXPECT_EQ(ReadSurfacePixel(std::vector<UBYTE>{0xF8, 0x00}.data(), 2, 0, 0, 10), 0xFFFF0000u);
    EXPECT_EQ(ReadSurfacePixel(std::vector<UBYTE>{0x00, 0x00}.data(), 2, 0, 0, 10), 0xFF000000u);
    // An 8-bit pixel is returned as it is, without an opaque alpha byte.
    EXPECT_EQ(ReadSurfacePixel(std::vector<UBYTE>{0x5A}.data(), 1, 0, 0, 21), 0x5Au);
    // Every direct format round trip, against the test model of the layouts: the channels'
    // top bits come back widened, 16- and 24-bit pixels opaque, 32-bit ones with their alpha.
    for (ULONG format = 2; format <= 13; format++)
        for (ULONG colour : {0x00000000u, 0x80FF8040u, 0x7F123456u, 0xFFFFFFFFu, 0x01081018u}) {
            alignas(4) UBYTE buffer[8] = {};
            WriteSurfacePixel(buffer, 4, 0, 0, colour, format);
            const ReferenceColour c = DecodePixel(format, buffer);
            const ULONG alpha = PixelBytes[format] == 4 ? colour >> 24 : 0xFF;
            const ULONG want = alpha << 24 | ChannelIn(c.red, 8) << 16 | ChannelIn(c.green, 8) << 8 | ChannelIn(c.blue, 8);
            EXPECT_EQ(ReadSurfacePixel(buffer, 4, 0, 0, format), want) << format << " " << std::hex << colour;
            // The comparison above only ties the reader to the stored bytes; this one ties the
            // stored bits to the colour asked for. With five red bits, 0x08 must come back as 1
            // after the shift by 3.
            EXPECT_EQ(ChannelIn(c.red, 8) >> (8 - c.red.bits), ((colour >> 16) & 0xFF) >> (8 - c.red.bits)) << format;
            EXPECT_EQ(ChannelIn(c.blue, 8) >> (8 - c.blue.bits), (colour & 0xFF) >> (8 - c.blue.bits)) << format;
        }
}

// A chunky bitmap header with its pen table.
struct PenBitMap {
    BitMap bm{};
    // Entry 1 is the complement value and pen p is found at entry 2 + p.
    ULONG table[2 + 256] = {};
    explicit PenBitMap(UBYTE depth) {
        bm.Depth = depth;
        table[1] = 0xFFFFFFFF;
        // Pen 3 becomes 0x01030303. The low three bytes are equal in each default entry, so none
        // matches the pixel searched for below, whose bytes all differ.
        for (ULONG p = 0; p < 256; p++) table[2 + p] = 0x01000000u + p * 0x10101;
        // The bitmap points into this very object, so a copied PenBitMap would still use the table
        // of the one it was copied from.
        bm.Planes[7] = reinterpret_cast<PLANEPTR>(table);
    }
};

TEST_F(PixelAccess, PenSearchOrder) {
    struct Case {
        const char *what;
        UBYTE depth;
        std::vector<ULONG> pens; // pens given the searched value
        LONG want;
    };
    // The first group is searched from the highest pen down, the rest from 0 up. At depth 8 the
    // group is 255 to 252, at depth 2 only 3 and 2, which is why 0 wins over 1 there.
    const Case cases[] = {
        {"last four first: 253 before 3", 8, {3, 253}, 253}, {"254 before 253", 8, {254, 253}, 254},
        {"then upwards: 3 before 10", 8, {3, 10}, 3},        {"252 is in the first group", 8, {0, 252}, 252},
        {"251 only after 0", 8, {0, 251}, 0},                 {"depth 1: 1 then 0", 1, {0, 1}, 1},
        {"depth 2: 3, 2, then 0, 1", 2, {1, 2}, 2},           {"depth 2: 0 before 1", 2, {0, 1}, 0},
        {"depth 3: 7-4, then 0-3", 3, {3, 4}, 4},             {"pens beyond the depth are not searched", 2, {9}, -1},
        {"no pen has it", 8, {}, -1},
    };
    for (ULONG format : {10u, 2u, 6u})
        for (const Case &c : cases) {
            // A fresh table for each case keeps matches of the previous case out of the search.
            PenBitMap pm(c.depth);
            const ULONG bytes = PixelBytes[format];
            // The stored pixel: 16-bit pixels in both halves of the entry, 3-byte entries first byte low.
            alignas(4) UBYTE pixel[4] = {0x5A, 0xC3, 0x96, 0x69};
            // The bytes 5A C3 give 0x5AC35AC3 for a 16-bit pixel, and 5A C3 96 give 0x96C35A for a
            // 3-byte one.
            const ULONG entry = bytes == 2   ? ULONG(pixel[0] << 8 | pixel[1]) * 0x10001
                                : bytes == 3 ? ULONG(pixel[2] << 16 | pixel[1] << 8 | pixel[0])
                                             : LoadValue(pixel, 4);
            for (ULONG p : c.pens) pm.table[2 + p] = entry;
            // With a last argument of 0 the result is a pen or -1; with 1, as further below, it is
            // the pixel value itself.
            EXPECT_EQ(ReadPixelOrPen(&pm.bm, 0, 0, pixel, 4, format, 0), c.want) << c.what << " format " << format;
        }
    PenBitMap pm(8);
    alignas(4) UBYTE pixels[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(ReadPixelOrPen(&pm.bm, 1, 0, pixels, 8, 10, 1), LONG(0x56785678));
    // Pixel 1 is the bytes 78 9A BC, returned with the first byte highest. This is the reverse of
    // the pen table, where the same pixel would be 0xBC9A78.
    EXPECT_EQ(ReadPixelOrPen(&pm.bm, 1, 0, pixels, 8, 2, 1), LONG(0x789ABC));
    EXPECT_EQ(ReadPixelOrPen(&pm.bm, 1, 0, pixels, 8, 6, 1), LONG(0x9ABCDEF0));
    EXPECT_EQ(ReadPixelOrPen(&pm.bm, 3, 0, pixels, 8, 1, 0), 0x78) << "an 8-bit pixel is its pen, matched or not";
    EXPECT_EQ(ReadPixelOrPen(&pm.bm, 0, 0, pixels, 8, 0, 1), -1) << "planar";
    EXPECT_EQ(ReadPixelOrPen(&pm.bm, 0, 0, pixels, 8, 22, 1), -1);
    PenBitMap flat(0);
    // Pen 0 does hold the value of the pixel 12 34, so the -1 shows that depth 0 searches no pens
    // at all.
    flat.table[2 + 0] = 0x12341234;
    EXPECT_EQ(ReadPixelOrPen(&flat.bm, 0, 0, pixels, 8, 10, 0), -1) << "depth 0";
    BitMap noTable{};
    noTable.Depth = 8;
    EXPECT_EQ(ReadPixelOrPen(&noTable, 0, 0, pixels, 8, 10, 0), -1) << "no pen table";
}

TEST_F(PixelAccess, DotsByDrawModeMaskAndColourSource) {
    PenBitMap pm(8);
    pm.table[2 + 7] = 0x1234ABCD;  // foreground
    pm.table[2 + 9] = 0x55667788;  // background
    pm.table[1] = 0x00FFFFFF;      // complement (the low three bytes for 3-byte pixels)
    struct Case {
        const char *what;
        ULONG format;
        BYTE mode;
        UBYTE mask;
        UWORD flags;
        std::vector<UBYTE> before, after;
    };
    // 8-bit pixels take the pen number itself under the mask: 0xF0 with pen 7 and mask 0x0F gives
    // 0xF7. Wider pixels take the pen's table entry, so pen 7 gives 0xABCD in 16 bits. COMPLEMENT
    // wins over the other mode bits, and the complement 0x00FFFFFF leaves the first byte of a
    // 32-bit pixel alone.
    const Case cases[] = {
        {"8-bit JAM1", 1, JAM1, 0xFF, 0, {0xF0}, {7}},
        {"8-bit JAM2 writes the foreground", 1, JAM2, 0xFF, 0, {0xF0}, {7}},
        {"8-bit mask 0x0F keeps the upper bits", 1, JAM1, 0x0F, 0, {0xF0}, {0xF7}},
        {"8-bit COMPLEMENT under the mask", 1, COMPLEMENT, 0x0F, 0, {0xF0}, {0xFF}},
        {"8-bit COMPLEMENT|JAM2 complements too", 1, COMPLEMENT | JAM2, 0xFF, 0, {0xF0}, {0x0F}},
        {"8-bit INVERSVID alone keeps", 1, INVERSVID, 0xFF, 0, {0xF0}, {0xF0}},
        {"8-bit INVERSVID|JAM2 writes the background", 1, INVERSVID | JAM2, 0xFF, 0, {0xF0}, {9}},
        {"16-bit foreground: the entry's low half", 10, JAM1, 0xFF, 0, {0, 0}, {0xAB, 0xCD}},
        {"16-bit background", 10, INVERSVID | JAM2, 0xFF, 0, {0, 0}, {0x77, 0x88}},
        {"16-bit complement ignores the mask", 10, COMPLEMENT, 0x00, 0, {0x12, 0x34}, {0xED, 0xCB}},
        {"16-bit INVERSVID keeps", 10, INVERSVID, 0xFF, 0, {0x12, 0x34}, {0x12, 0x34}},
        {"24-bit: entry first byte at the lowest address", 2, JAM1, 0xFF, 0, {0, 0, 0}, {0xCD, 0xAB, 0x34}},
        {"24-bit complement", 3, COMPLEMENT, 0xFF, 0, {1, 2, 3}, {0xFE, 0xFD, 0xFC}},
        {"32-bit foreground", 6, JAM2, 0xFF, 0, {0, 0, 0, 0}, {0x12, 0x34, 0xAB, 0xCD}},
        {"32-bit complement", 6, COMPLEMENT | INVERSVID | JAM2, 0xFF, 0, {1, 2, 3, 4}, {1, 0xFD, 0xFC, 0xFB}},
        {"16-bit direct foreground colour", 10, JAM1, 0xFF, RPF_FGRGB, {0, 0}, {0xF8, 0x00}},
        {"14: no writer", 14, JAM1, 0xFF, 0, {1, 2}, {1, 2}},
    };
    for (const Case &c : cases) {
        RastPort rp{};
        rp.BitMap = &pm.bm;
        rp.FgPen = 7, rp.BgPen = 9, rp.DrawMode = c.mode, rp.Mask = c.mask, rp.Flags = c.flags;
        // Set for all cases, but only the one with RPF_FGRGB may use it; the others must still
        // draw with pen 7 or 9.
        rp.FgColor = 0x00FF0000;
        std::vector<UBYTE> row(8, 0xEE);
        const ULONG size = c.before.size();
        // The dot is drawn at x = 1, so the old pixel starts at byte size; eight bytes are enough
        // for two pixels of the widest format.
        std::copy(c.before.begin(), c.before.end(), row.begin() + size);
        WriteRastPortDot(&rp, row.data(), 1, c.format);
        EXPECT_EQ(std::vector<UBYTE>(row.begin() + size, row.begin() + 2 * size), c.after) << c.what;
        EXPECT_EQ(row[0], 0xEE) << c.what;
    }
}

} // namespace
