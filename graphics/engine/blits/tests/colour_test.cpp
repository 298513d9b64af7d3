// Colour encoding in every format, the weight tables, and the colour register helpers.
#include "../../tests/engine_fixture.h"
#include <pixelengine/colour.h>
#include <cmath>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

class Colours : public EngineTest {};

TEST_F(Colours, EncodeColorGivesThePixelValueOfEachFormat) {
    struct Case {
        ULONG colour, format, want;
    };
    // The 16-bit values can be worked by hand. For format 10, 0x12, 0x34 and 0x56 shorten to 2, 13
    // and 10, giving 0x1000 | 0x01A0 | 0x000A = 0x11AA, repeated in both halves; format 4 holds
    // the same pixel with its bytes exchanged.
    const Case cases[] = {
        {0x80123456, 2, 0xFF563412},  {0x80123456, 3, 0xFF123456},  {0x80123456, 4, 0xAA11AA11},
        {0x80123456, 5, 0xCA88CA88},  {0x80123456, 6, 0x80123456},  {0x80123456, 7, 0x80563412},
        {0x80123456, 8, 0x12345680},  {0x80123456, 9, 0x56341280},  {0x80123456, 10, 0x11AA11AA},
        {0x80123456, 11, 0x88CA88CA}, {0x80123456, 12, 0xA251A251}, {0x80123456, 13, 0xC2A8C2A8},
        {0x00AB0000, 1, 0xAB},        {0x00AB0000, 0, 0xAB},        {0x00AB0000, 22, 0},
        {0x00AB0000, 23, 0xAB},       {0x00AB0000, 19, 0},          {0x00AB0000, 21, 0},
        // Y, U, V of white, black and the primaries, in the byte orders of formats 14-18.
        {0xFFFFFF, 14, 0xFE80FE80},   {0x000000, 14, 0x00800080},   {0xFF0000, 14, 0x4C544CFF},
        {0x00FF00, 14, 0x952B9515},   {0x0000FF, 14, 0x1DFF1D6B},   {0xFF0000, 16, 0x4C4C544C},
        {0xFF0000, 17, 0x4CFF4C54},   {0xFF0000, 18, 0x544CFF4C},
        // The one-byte packing of format 15.
        {0x000000, 15, 0x20000820},   {0xFFFFFF, 15, 0xFFFFF83F},   {0xFF0000, 15, 0x7FD6D57F},
        {0x0000FF, 15, 0x5AC7FFDF},
        // The alpha comes from the colour's top byte; the 24-bit top byte is 0xFF anyway.
        {0x00123456, 6, 0x00123456},  {0x00123456, 9, 0x56341200},  {0x00123456, 2, 0xFF563412},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EncodeColor(c.colour, c.format), c.want) << std::hex << c.colour << " format " << std::dec << c.format;
    // The components carry no alpha, so the encoder supplies 0xFF: in the top byte for formats 6
    // and 7, in the low byte for 8 and 9.
    for (ULONG f = 6; f <= 9; f++) {
        const ULONG v = EncodeColorComponents(0x12, 0x34, 0x56, f);
        EXPECT_EQ(f <= 7 ? v >> 24 : v & 0xFF, 0xFFu) << f;
    }
}

TEST_F(Colours, SixteenBitValuesFillBothHalvesAndFifteenBitOnesSetTheirTopBit) {
    // Indexed by format. Formats 5 and 13 store their bytes exchanged, so bit 15 of the pixel
    // shows up as 0x0080. The zero entries let the 565 formats pass the second check trivially.
    const ULONG topBit[] = {0, 0, 0, 0, 0, 0x0080, 0, 0, 0, 0, 0, 0x8000, 0, 0x0080};
    for (ULONG colour : {0x00000000u, 0xFFFFFFFFu, 0x00123456u, 0x7F80FF01u})
        for (ULONG f : {4u, 5u, 10u, 11u, 12u, 13u}) {
            const ULONG v = EncodeColor(colour, f);
            EXPECT_EQ(v >> 16, v & 0xFFFF) << f;
            EXPECT_EQ(v & topBit[f], topBit[f]) << f;
        }
    // Grey has no colour difference; components above 255 read no table outside its entries.
    for (ULONG grey = 0; grey < 256; grey += 17) {
        // Format 14 packs Y, U, Y, V from the top byte down, so these two checks read U and V,
        // whose neutral value is 128.
        const ULONG v = EncodeColorComponents(grey, grey, grey, 14);
        EXPECT_EQ((v >> 16) & 0xFF, 128u) << grey;
        EXPECT_EQ(v & 0xFF, 128u) << grey;
    }
    // No result is compared; the call only has to finish without reading outside the tables.
    EncodeColorComponents(0x1FF, 0x300, 0xFFFF, 15);
}

TEST_F(Colours, WeightTablesRoundWithTheExtraHundredth) {
    const double weights[] = {0.299, 0.587, 0.114, 0.16874, 0.33126, 0.41869, 0.08131, 0.5};
    ULONG raised = 0;
    for (int c = 0; c < kYuvWeights; c++)
        for (int i = 0; i < 256; i++) {
            // The weight as 16.16 fixed point, rounded down. An entry may exceed this by at most
            // one.
            const ULONG plain = ULONG(std::floor(i * weights[c] * 65536));
            const ULONG entry = YuvWeightTables.t[c][i];
            ASSERT_TRUE(entry == plain || entry == plain + 1) << c << " " << i;
            raised += entry != plain;
        }
    // Here the product is 1238556.99968, which plain truncation would leave at 1238556; the small
    // addition before rounding carries it over.
    EXPECT_EQ(YuvWeightTables.t[W16874][112], 1238557u);
    EXPECT_EQ(raised, 6u) << "two entries of the 0.16874 table and four of the 0.41869 table";
    for (int i : {56, 112, 168, 224})
        EXPECT_EQ(YuvWeightTables.t[W41869][i], ULONG(std::floor(i * 0.41869 * 65536)) + 1) << i;
}

TEST_F(Colours, MergeColorNibblesWritesOnlyWhatDiffers) {
    UBYTE rgb[3] = {0, 0, 0};
    // The first argument gives the high nibbles and the second the low ones: A and 1 make 0xA1.
    // The result is 1 when a byte changed and 0 when all three already held their values.
    EXPECT_EQ(MergeColorNibbles(0x0ABC, 0x0123, rgb), 1u);
    EXPECT_EQ(rgb[0], 0xA1);
    EXPECT_EQ(rgb[1], 0xB2);
    EXPECT_EQ(rgb[2], 0xC3);
    EXPECT_EQ(MergeColorNibbles(0x0ABC, 0x0123, rgb), 0u);
    EXPECT_EQ(MergeColorNibbles(0x0A0C, 0x0123, rgb), 1u);
    EXPECT_EQ(rgb[1], 0x02);
}

TEST_F(Colours, ColorDistanceWeighsTheSortedDifferences) {
    EXPECT_EQ(ColorDistance(5, 6, 7, 5, 6, 7), 0u);
    // The top bytes' differences weigh 16, 8 and 4 from largest to smallest, and each product is
    // cut to a whole number by itself: 4095 + 2047 + 1023 = 7165. The next case has differences
    // 16, 64 and 32, giving 64 + 1024 + 256.
    EXPECT_EQ(ColorDistance(0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 7165u);
    EXPECT_EQ(ColorDistance(0x10000000, 0, 0x30000000, 0, 0x40000000, 0x10000000), 64u + 1024 + 256);
}

TEST_F(Colours, ConvertColorRegistersFillsThePenTable) {
    const UWORD high[2] = {0x0F00, 0x0FFF}, low[2] = {0x0F00, 0x0FFF};
    alignas(4) UWORD room[8] = {};
    UWORD *out = room + 1; // the pen table is only 2-byte aligned
    // Joins two halves with the lower address on top. Word 0 is the complement value, and the
    // colour registers follow from word 1.
    auto word = [&](int i) { return ULONG(out[2 * i]) << 16 | out[2 * i + 1]; };
    ConvertColorRegisters(low, high, out, 2, 6);
    EXPECT_EQ(word(0), 0xFFFFFFFFu);
    EXPECT_EQ(word(1), 0xFFFF0000u);
    EXPECT_EQ(word(2), 0xFFFFFFFFu);
    // Format 16 itself would encode red as 0x4C4C544C, so this tells the stored format 14 order
    // apart from it.
    for (ULONG f : {16u, 17u, 18u}) {
        ConvertColorRegisters(low, high, out, 2, f);
        EXPECT_EQ(word(1), EncodeColorComponents(0xFF, 0, 0, 14)) << "format " << f << " stores format 14 values";
    }
    ConvertColorRegisters(low, high, out, 1, 15);
    EXPECT_EQ(word(1), 0x7FD6D57Fu);
    // The fill pattern exposes a write to word 1 by any of the four calls that follow.
    std::fill(std::begin(room), std::end(room), 0x5555);
    for (ULONG f : {0u, 1u, 19u}) ConvertColorRegisters(low, high, out, 2, f);
    ConvertColorRegisters(low, high, out, 0, 10);
    EXPECT_EQ(word(0), 0xFFFFFFFFu);
    EXPECT_EQ(word(1), 0x55555555u) << "count 0 writes the complement value only";
}

} // namespace
