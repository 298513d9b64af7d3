// Rectangle swap, colour-match masks and the YUV plane description.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/swap_match.h>
#include <pixelengine/yuv_planes.h>
#include <graphics/gfx.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Runs the swap, colour-match, plane-description and board-blanking routines on small inputs and
// compares what they leave behind with expectations computed in the test. The swap and mask tests
// copy the buffers first, apply the expected change to the copies byte by byte or bit by bit, and
// compare whole buffers, so a write outside the rectangle fails as well. The blanking test has no
// buffer to inspect: its callbacks log into the global gCalls, which has to be cleared before each
// call.
class SwapMatch : public EngineTest {};

TEST_F(SwapMatch, SwapExchangesBothRectanglesAtEveryAlignment) {
    struct Case {
        ULONG format;
        LONG xa, xb, width, height;
    };
    // A 24-bit row of width 5 at B address 4k+1: 3 single bytes, three words, no tail.
    const Case cases[] = {{2, 0, 1, 5, 2}, {3, 1, 2, 7, 3}, {1, 3, 0, 13, 2}, {21, 0, 0, 8, 1},
                          {4, 1, 0, 9, 3}, {17, 2, 1, 5, 1}, {6, 0, 1, 6, 2},  {9, 2, 3, 1, 4}};
    // Both strides are multiples of 8, so within one case the rows of a surface all start at the
    // same alignment modulo 8.
    constexpr WORD rowA = 96, rowB = 120;
    for (const Case &c : cases) {
        const ULONG b = PixelBytes[c.format];
        // B gets one byte more because its surface starts at data() + 1, which shifts its
        // alignment against A.
        std::vector<UBYTE> a = Noise(rowA * 6, c.format), bb = Noise(rowB * 6 + 1, c.format + 50);
        const std::vector<UBYTE> a0 = a, b0 = bb;
        SurfaceInfo sa = Surface(a.data(), rowA, c.format), sb = Surface(bb.data() + 1, rowB, c.format);
        SwapSurfaceRect(&sa, &sb, c.xa, 1, c.xb, 2, c.width, c.height, c.format);
        std::vector<UBYTE> wantA = a0, wantB = b0;
        for (LONG r = 0; r < c.height; r++)
            for (ULONG k = 0; k < ULONG(c.width) * b; k++) {
                // A starts at row 1 and B at row 2; the extra 1 is B's shifted surface start. For
                // format 6 with xb 1 the first byte of B is 1 + 2 * 120 + 1 * 4 = 245 and that of
                // A is 96.
                const size_t ia = (1 + r) * rowA + c.xa * b + k, ib = 1 + (2 + r) * rowB + c.xb * b + k;
                // Both sides read the untouched copies, so neither assignment can see the other's
                // result.
                wantA[ia] = b0[ib], wantB[ib] = a0[ia];
            }
        EXPECT_EQ(a, wantA) << "format " << c.format;
        EXPECT_EQ(bb, wantB) << "format " << c.format;
    }
}

TEST_F(SwapMatch, SwapOfNoRowsOrPlanarOrUnknownFormatChangesNothing) {
    std::vector<UBYTE> a = Noise(256, 1), b = Noise(256, 2);
    const std::vector<UBYTE> a0 = a, b0 = b;
    SurfaceInfo sa = Surface(a.data(), 32, 2), sb = Surface(b.data(), 32, 2);
    SwapSurfaceRect(&sa, &sb, 0, 0, 0, 0, 4, 0, 2);
    // Here and in the next call the format argument differs from the surfaces' own format 2, so
    // the swap has to go by the argument to leave the bytes alone.
    SwapSurfaceRect(&sa, &sb, 0, 0, 0, 0, 4, 2, 0);
    SwapSurfaceRect(&sa, &sb, 0, 0, 0, 0, 4, 2, 22);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
}

// The mask plane after a match: `pixels` (big-endian values of the format's size) against the
// colour and the rule of the format.
TEST_F(SwapMatch, ColourMatchMarksMatchingPixelsAndKeepsOutsideBits) {
    struct Case {
        ULONG format, colour;
        std::vector<ULONG> pixels;
        std::vector<bool> want;
    };
    // In the rows with 0x1ABCD and 0x17F the low bits equal the pixel, yet a colour with bits
    // above the pixel's size matches nothing. The want lists of formats 14 and 20 are not
    // consulted, because their mask must stay as it was.
    const Case cases[] = {
        // A colour without alpha matches any alpha; with alpha only the exact pixel.
        {6, 0x00123456, {0xFF123456, 0x00123456, 0x80123457, 0x12345600}, {1, 1, 0, 0}},
        {7, 0x80123456, {0xFF123456, 0x80123456, 0x00123456}, {0, 1, 0}},
        {8, 0x12345600, {0x123456FF, 0x12345600, 0x12345700}, {1, 1, 0}},
        {9, 0x123456FF, {0x12345600, 0x123456FF}, {0, 1}},
        // 24-bit: the first byte against bits 16-23.
        {2, 0x112233, {0x112233, 0x332211, 0x112234}, {1, 0, 0}},
        {10, 0xABCD, {0xABCD, 0xCDAB, 0xABCD}, {1, 0, 1}},
        {5, 0x1ABCD, {0xABCD}, {0}},
        {1, 0x7F, {0x7F, 0x80, 0x7F, 0x7F}, {1, 0, 1, 1}},
        {21, 0x17F, {0x7F}, {0}},
        {14, 0xABCD, {0xABCD}, {0}},
        {20, 0x7F, {0x7F}, {0}},
    };
    for (const Case &c : cases)
        for (LONG maskX : {5, 0, 14, 31}) {
            // The mask columns give a byte-aligned start and runs that cross an edge: with four
            // pixels, 14 covers bits 14 to 17, and 31 covers bits 31 to 34 over a 32-bit boundary.
            const ULONG b = PixelBytes[c.format], n = ULONG(c.pixels.size());
            std::vector<UBYTE> src(64 * 2, 0);
            for (ULONG row = 0; row < 2; row++)
                for (ULONG i = 0; i < n; i++) StoreValue(src.data() + 64 * row + (2 + i) * b, b, c.pixels[i]);
            // The mask has three rows and the match writes rows 1 and 2, so row 0 and the bits on
            // either side of the run reveal stray writes.
            std::vector<UBYTE> mask = Noise(8 * 3, maskX + c.format);
            const std::vector<UBYTE> before = mask;
            SurfaceInfo s = Surface(src.data(), 64, c.format);
            // The result is 0 for each format in the table, including those that write no mask.
            EXPECT_EQ(MatchColorMask(&s, 2, 0, mask.data(), maskX, 1, LONG(n), 2, 8, c.colour), 0u);
            std::vector<UBYTE> want = before;
            const bool empty = c.format == 14 || (c.format >= 15 && c.format <= 20);
            for (ULONG row = 1; row < 3 && !empty; row++)
                for (ULONG i = 0; i < n; i++) {
                    const ULONG bit = ULONG(maskX) + i;
                    UBYTE &byte = want[8 * row + bit / 8];
                    // The leftmost pixel is a byte's top bit: bit 15 is 0x01 of byte 1, bit 16 is
                    // 0x80 of byte 2. The old bit is cleared first because a pixel that does not
                    // match must write 0 rather than keep the noise.
                    byte = UBYTE((byte & ~(0x80 >> (bit % 8))) | (c.want[i] ? 0x80 >> (bit % 8) : 0));
                }
            EXPECT_EQ(mask, want) << "format " << c.format << " mask x " << maskX;
        }
}

TEST_F(SwapMatch, ColourMatchOfAnEmptyRectangleWritesNothing) {
    // Zero pixels match colour 0, so a four-pixel run written by mistake would turn 0x12 into
    // 0xF2.
    UBYTE src[16] = {}, mask[4] = {0x12, 0x34, 0x56, 0x78};
    SurfaceInfo s = Surface(src, 16, 1);
    MatchColorMask(&s, 0, 0, mask, 0, 0, 0, 1, 4, 0);
    MatchColorMask(&s, 0, 0, mask, 0, 0, 4, 0, 4, 0);
    EXPECT_EQ(mask[0], 0x12);
    EXPECT_EQ(mask[1], 0x34);
}

TEST_F(SwapMatch, YuvPlanesOfBothPlanarFormats) {
    struct Case {
        ULONG format, result;
        ULONG offsets[3];
        WORD rows[3];
    };
    // The second plane starts after 64 * 100 = 6400 bytes. The third starts half of the second
    // plane's row length later: 64 / 2 = 32 for format 19, 32 / 2 = 16 for format 20.
    const Case cases[] = {{19, 1, {0, 6400, 6432}, {64, 64, 64}},
                          {20, 1, {0, 6400, 6416}, {64, 32, 32}},
                          {2, 0, {}, {}}};
    BitMap bm{};
    bm.Rows = 100;
    const ULONG m = 0x10000;
    for (const Case &c : cases) {
        SurfaceInfo s{};
        // The fields start out nonzero so that format 2, which has no planes, must be seen to
        // clear them and not just to return 0.
        s.Memory = m, s.BytesPerRow = 64, s.Format = c.format, s.Pad = 0xFFFF;
        for (int i = 0; i < 3; i++) s.PlaneMemory[i] = 0xDEAD, s.PlaneBytesPerRow[i] = 7;
        EXPECT_EQ(DescribeYuvPlanes(nullptr, &s, &bm), c.result);
        EXPECT_EQ(s.Pad, 0);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(s.PlaneMemory[i], c.result ? m + c.offsets[i] : 0) << c.format << " plane " << i;
            EXPECT_EQ(s.PlaneBytesPerRow[i], c.rows[i]) << c.format << " plane " << i;
        }
    }
}

} // namespace

namespace {

// The calls the blanker makes, in order: (board index, function, value).
struct BlankCall {
    ULONG board;
    // 'S', 'L' and 'I' mark the first, second and third callback; the fourth only reads the flags
    // and is not logged.
    char function;
    ULONG value;
    bool operator==(const BlankCall &) const = default;
};
// The callbacks capture nothing, so their log has to be global.
std::vector<BlankCall> gCalls;
// Each word serves as one board: its address gives the index, its value is what the flag callback
// returns.
ULONG gBoards[12];
ULONG IndexOf(APTR board) { return ULONG(static_cast<ULONG *>(board) - gBoards); }

TEST_F(SwapMatch, BlankAllBoardsStopsAtTheFirstEmptyEntry) {
    const BoardBlankCalls calls{
        [](APTR b, ULONG v) { gCalls.push_back({IndexOf(b), 'S', v}); },
        [](APTR b, ULONG v) { gCalls.push_back({IndexOf(b), 'L', v}); },
        [](APTR b, ULONG v) { gCalls.push_back({IndexOf(b), 'I', v}); },
        [](APTR b) { return *static_cast<ULONG *>(b); },
    };
    // 0xEF is the low eight bits without 0x10, so board 1 shows that none of the other seven
    // triggers the 'I' call.
    gBoards[0] = 0x10, gBoards[1] = 0xEF;
    // Board 3 lies behind the null entry and must not be reached.
    APTR two[11] = {&gBoards[0], &gBoards[1], nullptr, &gBoards[3]};
    gCalls.clear();
    EXPECT_EQ(BlankAllBoards(two, calls), 0u);
    // Only flag 0x10 switches the interrupt off.
    const std::vector<BlankCall> want = {{0, 'S', 0}, {0, 'L', 0}, {0, 'I', 0}, {1, 'S', 0}, {1, 'L', 0}};
    EXPECT_EQ(gCalls, want);

    APTR none[11] = {};
    gCalls.clear();
    BlankAllBoards(none, calls);
    EXPECT_TRUE(gCalls.empty());

    // A full table of ten: the eleventh entry is never read.
    APTR ten[11];
    // Zero flags leave two calls for each board, hence the 20 below; reading the eleventh entry
    // would add calls for board 11.
    for (int i = 0; i < 10; i++) ten[i] = &gBoards[i], gBoards[i] = 0;
    ten[10] = &gBoards[11];
    gCalls.clear();
    BlankAllBoards(ten, calls);
    EXPECT_EQ(gCalls.size(), 20u);
    EXPECT_EQ(gCalls.back().board, 9u);
}

} // namespace
