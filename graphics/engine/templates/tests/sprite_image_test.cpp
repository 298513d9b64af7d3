// The pointer sprite conversion: pens and masks from plane words in the three row layouts,
// the 48-row bound of both steps, and the board image's pixel layouts.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/sprite_image.h>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Checks the two steps of the sprite conversion against values worked out pixel by pixel.
// ConvertSpriteToChunky turns plane data into one pen byte a pixel and a mask in each row's
// record; ConvertSpriteToBoard turns pen bytes and the palette into stored pixels. The second test
// fills in the pen bytes itself, so it does not depend on the first step.
class SpriteImage : public EngineTest {};

// A sprite with its data, and output buffers one row longer than the bound (sentinels).
struct Sprite {
    std::vector<UBYTE> data;
    std::vector<UBYTE> chunky = std::vector<UBYTE>((kSpriteRows + 1) * kSpriteChunkyRow, 0xEE);
    std::vector<UBYTE> records = std::vector<UBYTE>((kSpriteRows + 1) * kSpriteRecord, 0xEE);
    UBYTE palette[256][3] = {};
    // The result points into this sprite's vectors, so give data its size first and keep the
    // sprite alive while the result is in use. Height 0 converts nothing until a test sets
    // another.
    SpriteConversion conversion() {
        return {32, 0, 0, data.data(), chunky.data(), records.data(), palette};
    }
};

// Plane words of row r (each row differs): first plane, second plane.
ULONG First(ULONG r) { return 0xA5C30000u ^ (r * 0x01010101u); }
ULONG Second(ULONG r) { return 0x0FF00000u ^ (r * 0x10203040u); }
// The first plane gives bit 0 of the pen and the second gives bit 1. In row 0 the planes start
// with 0xA5 and 0x0F, so bit 31 gives pen 1, bit 27 pen 2 and bit 26 pen 3.
UBYTE PenOf(ULONG first, ULONG second, ULONG bit) { return UBYTE((first >> bit & 1) | (second >> bit & 1) << 1); }

TEST_F(SpriteImage, PensAndMasksInEachRowLayout) {
    struct Case {
        const char *what;
        ULONG flags;
        UBYTE height;
        // The two differ for a doubled sprite, whose height counts output rows: height 60 is cut
        // to 48, made from 24 data rows.
        ULONG rowsRead, rowsWritten;
    };
    const Case cases[] = {
        {"16 wide", 0, 10, 10, 10},        {"16 wide, height 60", 0, 60, 48, 48},
        {"16 wide, height 49", 0, 49, 48, 48}, {"32 wide, height 60", kSprite32Wide, 60, 48, 48},
        {"doubled, height 16", kSpriteDoubled, 16, 8, 16}, {"doubled, height 60", kSpriteDoubled, 60, 24, 48},
    };
    for (const Case &c : cases) {
        Sprite s;
        const bool wide = c.flags & kSprite32Wide;
        s.data.assign(8 + 64 * 8, 0);
        ULONG orOfWords = 0;
        for (ULONG r = 0; r < 64; r++) {
            const ULONG first = First(r), second = Second(r);
            if (wide) {
                StoreValue(s.data.data() + 8 + 8 * r, 4, first);
                StoreValue(s.data.data() + 12 + 8 * r, 4, second);
            } else {
                // A row 16 wide is one long, the first plane's word and then the second's, after a
                // 4-byte lead; row 0 is 0xA5C30FF0. Doubled sprites use the same form, while 32
                // wide has a long for each plane after 8 bytes.
                StoreValue(s.data.data() + 4 + 4 * r, 4, (first & 0xFFFF0000) | second >> 16);
            }
            // The conversion returns the OR of the plane words it read, so an all-clear sprite
            // gives 0.
            if (r < c.rowsRead) orOfWords |= wide ? (first | second) : ((first & 0xFFFF0000) | second >> 16);
        }
        SpriteConversion conv = s.conversion();
        conv.height = c.height, conv.boardFlags = c.flags;
        EXPECT_EQ(ConvertSpriteToChunky(conv), orOfWords) << c.what;
        for (ULONG out = 0; out < c.rowsWritten; out++) {
            const ULONG r = c.flags & kSpriteDoubled ? out / 2 : out;
            const ULONG first = First(r), second = Second(r);
            const UBYTE *pens = s.chunky.data() + out * kSpriteChunkyRow;
            ULONG mask = 0;
            for (ULONG i = 0; i < 32; i++) {
                UBYTE want;
                // Pixel 0 is the top bit. Doubling uses each bit twice, so pixels 0 and 1 both
                // come from bit 31 and pixel 31 from bit 16; a plain 16-wide row has pen 0 in its
                // right half.
                if (wide) want = PenOf(first, second, 31 - i);
                else if (c.flags & kSpriteDoubled) want = PenOf(first, second, 31 - i / 2);
                else want = i < 16 ? PenOf(first, second, 31 - i) : 0;
                ASSERT_EQ(pens[i], want) << c.what << " row " << out << " pixel " << i;
                if (want) mask |= 0x80000000u >> i;
            }
            const UBYTE *record = s.records.data() + out * kSpriteRecord;
            // The 32-bit mask lies at byte 90 of the record. For 16 wide the mask is just the word
            // at 90, and reading from 88 also shows that the word before it is 0.
            if (wide || (c.flags & kSpriteDoubled)) EXPECT_EQ(LoadValue(record + 90, 4), mask) << c.what << out;
            else EXPECT_EQ(LoadValue(record + 88, 4), mask >> 16) << c.what << out;
        }
        EXPECT_EQ(s.chunky[c.rowsWritten * kSpriteChunkyRow], 0xEE) << c.what << ": a row past the bound";
    }
    Sprite empty;
    empty.data.assign(8 + 8 * 48, 0);
    SpriteConversion conv = empty.conversion();
    conv.height = 20;
    EXPECT_EQ(ConvertSpriteToChunky(conv), 0u);
    for (ULONG i = 0; i < 20 * kSpriteChunkyRow; i++) ASSERT_EQ(empty.chunky[i], 0) << i;
    conv.height = 0;
    empty.chunky.assign(empty.chunky.size(), 0xEE);
    EXPECT_EQ(ConvertSpriteToChunky(conv), 0u);
    EXPECT_EQ(empty.chunky[0], 0xEE) << "height 0 converts nothing";
}

TEST_F(SpriteImage, BoardImageLayouts) {
    Sprite s;
    // The row past the bound gets pens too, so converting one row too many would overwrite the
    // 0xEE checked below.
    for (ULONG r = 0; r < kSpriteRows + 1; r++)
        for (ULONG i = 0; i < 4; i++) s.chunky[r * kSpriteChunkyRow + i] = UBYTE(i);
    const UBYTE colours[3][3] = {{0xFF, 0x00, 0x00}, {0x10, 0x20, 0x30}, {0x00, 0x00, 0xF8}};
    for (int k = 0; k < 3; k++) memcpy(s.palette[17 + k], colours[k], 3);
    struct Case {
        ULONG format;
        std::vector<UBYTE> pixels; // pens 0, 1, 2, 3 as stored
    };
    // Pens 1 to 3 use palette entries 17 to 19; pen 0 is stored as zero bytes, without alpha or
    // top bit. In format 10 the colour 0x10, 0x20, 0x30 keeps 5, 6 and 5 bits: 2 << 11 | 8 << 5 |
    // 6 = 0x1106. Format 11 keeps 5 of each and sets bit 15: 0x8886.
    const Case cases[] = {
        {1, {0, 17, 18, 19}},
        {15, {0, 17, 18, 19}},
        {2, {0, 0, 0, 0xFF, 0, 0, 0x10, 0x20, 0x30, 0, 0, 0xF8}},
        {3, {0, 0, 0, 0, 0, 0xFF, 0x30, 0x20, 0x10, 0xF8, 0, 0}},
        {6, {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0, 0, 0xF8}},
        {9, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x30, 0x20, 0x10, 0xFF, 0xF8, 0, 0, 0xFF}},
        {10, {0, 0, 0xF8, 0x00, 0x11, 0x06, 0x00, 0x1F}},
        {4, {0, 0, 0x00, 0xF8, 0x06, 0x11, 0x1F, 0x00}},
        {11, {0, 0, 0xFC, 0x00, 0x88, 0x86, 0x80, 0x1F}},
        {13, {0, 0, 0x1F, 0x80, 0x82, 0x98, 0x00, 0xFC}},
        {17, {0, 0, 0x1F, 0x80, 0x82, 0x98, 0x00, 0xFC}}, // no layout of its own: BGR15PC
        {18, {0, 0, 0x1F, 0x80, 0x82, 0x98, 0x00, 0xFC}},
    };
    for (const Case &c : cases)
        for (UBYTE height : {UBYTE(3), UBYTE(60)}) {
            std::vector<UBYTE> image((kSpriteRows + 1) * kSpriteImageRow, 0xEE);
            SpriteConversion conv = s.conversion();
            conv.width = 4, conv.height = height;
            ConvertSpriteToBoard(conv, image.data(), c.format);
            const ULONG rows = height > 48 ? 48 : height;
            for (ULONG r = 0; r < rows; r++) {
                const UBYTE *row = image.data() + r * kSpriteImageRow;
                ASSERT_EQ(std::vector<UBYTE>(row, row + c.pixels.size()), c.pixels) << c.format << " row " << r;
                EXPECT_EQ(row[c.pixels.size()], 0xEE) << c.format << ": only the sprite's width";
            }
            EXPECT_EQ(image[rows * kSpriteImageRow], 0xEE) << c.format << ": a row past the bound";
        }
    for (ULONG format : {0u, 19u, 20u, 21u}) {
        std::vector<UBYTE> image(kSpriteImageRow, 0xEE);
        SpriteConversion conv = s.conversion();
        conv.width = 4, conv.height = 2;
        ConvertSpriteToBoard(conv, image.data(), format);
        EXPECT_EQ(image, std::vector<UBYTE>(kSpriteImageRow, 0xEE)) << format;
    }
}

} // namespace
