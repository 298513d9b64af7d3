// The boot picture's palette list, its packed rows (literal runs, repeats, the skipped code,
// overruns) and the placement of small images; the fade's channel values.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include <pixelengine/boot_image.h>
#include <algorithm>
#include <cstring>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Feeds the boot picture code hand-built big-endian bytes and checks its counts and output. The
// palette tests run ReadBootPalette over lists of colour groups; the image tests pack or spell out
// rows and run UnpackBootImage on a 480-row bitmap. Buffers start out filled with a marker, 0xEE
// or 0x77, which shows what was left alone, while zero in a bitmap shows what the clearing
// callback reached.
class BootImage : public EngineTest {};

// Spells each long out from its high byte down, so the list has the same bytes in memory whatever
// the host's byte order: 0x00030010 becomes 00 03 00 10.
std::vector<UBYTE> Words(std::initializer_list<ULONG> words) {
    std::vector<UBYTE> b;
    for (ULONG w : words) b.insert(b.end(), {UBYTE(w >> 24), UBYTE(w >> 16), UBYTE(w >> 8), UBYTE(w)});
    return b;
}

TEST_F(BootImage, PaletteGroups) {
    UBYTE palette[257][3];
    memset(palette, 0xEE, sizeof palette);
    // A group is a header, with the count in its high word and the first entry in its low word,
    // then three longs a colour, of which the top byte alone counts: 0x22FFFFFF gives 0x22. Header
    // 0x00000020 has count 0 but is not 0 itself, so reading goes on to the next group.
    const std::vector<UBYTE> list = Words({0x00030010, 0x11000000, 0x22FFFFFF, 0x33000000, 0x44000000, 0x55000000,
                                          0x66000000, 0x77000000, 0x88000000, 0x99000000,  // entries 16-18
                                          0x00000020,                                      // no colours
                                          0x000400FE, 1u << 24, 2u << 24, 3u << 24, 4u << 24, 5u << 24, 6u << 24,
                                          7u << 24, 8u << 24, 9u << 24, 10u << 24, 11u << 24, 12u << 24, // 254-257
                                          0x00000000, 0x00010001, 0xAA000000, 0xBB000000, 0xCC000000});
    // Three colours from the first group, none from the second and two of the four in the third
    // make 5: entries 254 and 255 are set, 256 and 257 are not counted.
    EXPECT_EQ(ReadBootPalette(reinterpret_cast<const ULONG *>(list.data()), ULONG(list.size()), palette), 5u);
    EXPECT_EQ((std::vector<UBYTE>{palette[16][0], palette[16][1], palette[16][2]}), (std::vector<UBYTE>{0x11, 0x22, 0x33}));
    EXPECT_EQ(palette[18][2], 0x99);
    EXPECT_EQ(palette[15][0], 0xEE);
    EXPECT_EQ(palette[19][0], 0xEE);
    EXPECT_EQ(palette[254][0], 1);
    EXPECT_EQ(palette[255][2], 6);
    EXPECT_EQ(palette[256][0], 0xEE) << "entries past the colour map are dropped";
    EXPECT_EQ(palette[1][0], 0xEE) << "a header 0 ends the list";
    UBYTE small[256][3] = {};
    const std::vector<UBYTE> negative = Words({0x80010001, 0xAA000000, 0, 0});
    EXPECT_EQ(ReadBootPalette(reinterpret_cast<const ULONG *>(negative.data()), ULONG(negative.size()), small), 0u);
}

// The list has no length of its own: it is read no further than the room it is given, and
// a group whose colours pass the room is not read at all.
TEST_F(BootImage, PaletteListEndsWithItsRoom) {
    const std::vector<UBYTE> list = Words({0x00010001, 0x11000000, 0x12000000, 0x13000000, // entry 1
                                          0x00020002, 0x21000000, 0x22000000, 0x23000000, // entries 2-3
                                          0x31000000, 0x32000000, 0x33000000,
                                          0x7FFF0004, 0x41000000});                       // a count far past
    struct Case {
        ULONG bytes, set;
        UBYTE entry1, entry2;
    };
    // The first two groups end at bytes 16 and 44. One byte short of either, at 15 or 43, the
    // whole group is left out, even those of its colours that would fit. The full list still gives
    // 3, because 32767 colours cannot fit behind the last header.
    const Case cases[] = {
        {0, 0, 0xEE, 0xEE},   {3, 0, 0xEE, 0xEE},   {4, 0, 0xEE, 0xEE},  {15, 0, 0xEE, 0xEE},
        {16, 1, 0x11, 0xEE},  {43, 1, 0x11, 0xEE},  {44, 3, 0x11, 0x21}, {ULONG(list.size()), 3, 0x11, 0x21},
    };
    for (const Case &c : cases) {
        UBYTE palette[256][3];
        memset(palette, 0xEE, sizeof palette);
        // The last group would set entries 4 on from words past the end of the list.
        EXPECT_EQ(ReadBootPalette(reinterpret_cast<const ULONG *>(list.data()), c.bytes, palette), c.set) << c.bytes;
        EXPECT_EQ(palette[1][0], c.entry1) << c.bytes;
        EXPECT_EQ(palette[2][0], c.entry2) << c.bytes;
        EXPECT_EQ(palette[4][0], 0xEE) << c.bytes;
    }
}

TEST_F(BootImage, FadeChannels) {
    // The channel is scaled by level / 256 and repeated in all four bytes: 0x80 * 128 / 256 =
    // 0x40. Level 256, not 255, gives the full value.
    EXPECT_EQ(FadeChannel(0x80, 128), 0x40404040u);
    EXPECT_EQ(FadeChannel(0x80, 256), 0x80808080u);
    EXPECT_EQ(FadeChannel(0xFF, 0), 0u);
}

// Packs rows for the tests: repeats of three or more, literals otherwise.
std::vector<UBYTE> Pack(UWORD width, UWORD height, const std::vector<UBYTE> &pixels) {
    std::vector<UBYTE> out = {UBYTE(width >> 8), UBYTE(width), UBYTE(height >> 8), UBYTE(height)};
    for (UWORD r = 0; r < height; r++) {
        const UBYTE *row = pixels.data() + size_t(r) * width;
        for (LONG x = 0; x < width;) {
            LONG run = 1;
            while (x + run < width && run < 128 && row[x + run] == row[x]) run++;
            if (run >= 3) {
                // The code for a repeat is 1 - run as a signed byte: 3 gives 0xFE and 128 gives
                // 0x81. With run capped at 128, the skipped code 0x80 is never produced.
                out.push_back(UBYTE(1 - run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Collects literals until three equal pixels begin, the row ends or 128 are taken. At
            // least one is taken, since run was under 3 at x, so lit - 1 lies in 0 to 127.
            LONG lit = 0;
            while (x + lit < width && lit < 128 &&
                   !(x + lit + 2 < width && row[x + lit] == row[x + lit + 1] && row[x + lit] == row[x + lit + 2]))
                lit++;
            out.push_back(UBYTE(lit - 1));
            out.insert(out.end(), row + x, row + x + lit);
            x += lit;
        }
    }
    return out;
}

int gZeroCalls = 0;
ULONG gZeroSize = 0;
// UnpackBootImage gets this as its clearing callback. The count only grows here, so a test that
// checks it must set it to 0 first.
void Zero(APTR p, ULONG size) {
    gZeroCalls++;
    gZeroSize = size;
    memset(p, 0, size);
}

TEST_F(BootImage, ImagesUnpackedAndPlaced) {
    // Eight bytes longer than the 640-pixel picture, so stepping by the width instead of the row
    // length would put rows in the wrong place.
    constexpr LONG kRow = 648;
    struct Case {
        UWORD width, height;
        LONG left, top;
        bool cleared;
    };
    // Small images are centred with the halves rounded down: 320 x 200 goes to (640 - 320) / 2 =
    // 160 and (480 - 200) / 2 = 140, and 639 x 3 to 0 and 238. A full-size image covers the
    // picture, so no clearing is expected.
    const Case cases[] = {{640, 480, 0, 0, false}, {320, 200, 160, 140, true}, {1, 1, 319, 239, true}, {639, 3, 0, 238, true}};
    for (const Case &c : cases) {
        std::vector<UBYTE> pixels = Noise(size_t(c.width) * c.height, c.width);
        for (size_t i = 0; i < pixels.size(); i += 7) std::fill_n(pixels.begin() + i, std::min<size_t>(5, pixels.size() - i), 0x42);
        const std::vector<UBYTE> packed = Pack(c.width, c.height, pixels);
        std::vector<UBYTE> bitmap(size_t(kRow) * 480, 0x77);
        gZeroCalls = 0;
        EXPECT_EQ(UnpackBootImage(packed.data(), ULONG(packed.size()), bitmap.data(), kRow, Zero), c.height);
        EXPECT_EQ(gZeroCalls, c.cleared ? 1 : 0);
        if (c.cleared) {
            EXPECT_EQ(gZeroSize, ULONG(kRow) * 480);
        }
        std::vector<UBYTE> want(size_t(kRow) * 480, c.cleared ? 0 : 0x77);
        for (LONG y = 0; y < c.height; y++)
            memcpy(&want[(c.top + y) * kRow + c.left], &pixels[size_t(y) * c.width], c.width);
        EXPECT_EQ(bitmap, want) << c.width << "x" << c.height;
    }
    // -128 is skipped; a run past the row's end stops with the rows before it kept.
    const std::vector<UBYTE> odd = {0, 4, 0, 2, 0x80, 0x01, 1, 2, 0xFF, 9, /* row 2 */ 0xFC, 5};
    std::vector<UBYTE> bitmap(size_t(kRow) * 480, 0x77);
    EXPECT_EQ(UnpackBootImage(odd.data(), ULONG(odd.size()), bitmap.data(), kRow, Zero), 1u);
    // A 4 x 2 image starts at column (640 - 4) / 2 = 318 and row 239. Code 0xFF repeats the 9
    // twice and fills row 0; 0xFC asks for five pixels in a row of four.
    const UBYTE *row0 = &bitmap[239 * kRow + 318];
    EXPECT_EQ(std::vector<UBYTE>(row0, row0 + 4), (std::vector<UBYTE>{1, 2, 9, 9}));
    EXPECT_EQ(bitmap[240 * kRow + 318], 0) << "the overrunning repeat wrote nothing";
    const std::vector<UBYTE> wide = {0x02, 0x81, 0x00, 0x01};
    std::vector<UBYTE> untouched(size_t(kRow) * 480, 0x77);
    EXPECT_EQ(UnpackBootImage(wide.data(), ULONG(wide.size()), untouched.data(), kRow, Zero), 0u);
    EXPECT_EQ(untouched, std::vector<UBYTE>(size_t(kRow) * 480, 0x77)) << "641 wide is refused";
}

// The packed data has no length of its own: the size handed in ends it, wherever it cuts.
// Bytes past the size that would go on unpacking (literals of 0xAB) must not be read.
TEST_F(BootImage, UnpackingStopsAtTheEndOfTheData) {
    constexpr LONG kRow = 640;
    const std::vector<UBYTE> rows = {0x00, 0x04, 0x00, 0x03,
                                     0x03, 1, 2, 3, 4,       // row 0: a literal of four
                                     0xFD, 7,                // row 1: a repeat of four
                                     0x80, 0x80, 0x01, 5, 6, // row 2: skipped codes, a literal of two
                                     0xFF, 8};               // and a repeat of two
    std::vector<UBYTE> data(rows);
    for (int k = 0; k < 32; k++) data.insert(data.end(), {0x00, 0xAB}); // literals of 0xAB, were they read
    struct Case {
        ULONG size;
        ULONG rowsDone;
        const char *what;
    };
    const Case cases[] = {{ULONG(rows.size()), 3, "the whole image"},
                          {0, 0, "no data"},
                          {3, 0, "a cut header"},
                          {4, 0, "only the header"},
                          {7, 0, "a cut literal"},
                          {10, 1, "a repeat without its byte"},
                          {12, 2, "cut among the skipped codes"},
                          {16, 2, "the last repeat without its byte"}};
    for (const Case &c : cases) {
        std::vector<UBYTE> bitmap(size_t(kRow) * 480, 0x77);
        EXPECT_EQ(UnpackBootImage(data.data(), c.size, bitmap.data(), kRow, Zero), c.rowsDone) << c.what;
        // With fewer than four bytes the image's size is unknown, so the bitmap is not even
        // cleared. From four bytes on it is cleared, even if no row can be finished.
        if (c.size < 4) {
            EXPECT_EQ(bitmap, std::vector<UBYTE>(size_t(kRow) * 480, 0x77)) << c.what;
            continue;
        }
        // A literal without all its bytes writes nothing: 7 bytes hold only two of row 0's four
        // values, and the bitmap stays zero.
        std::vector<UBYTE> want(size_t(kRow) * 480, 0);
        const UBYTE full[3][4] = {{1, 2, 3, 4}, {7, 7, 7, 7}, {5, 6, 8, 8}};
        for (ULONG y = 0; y < c.rowsDone; y++) memcpy(&want[(238 + y) * kRow + 318], full[y], 4);
        if (c.size == 16) memcpy(&want[240 * kRow + 318], full[2], 2); // the literal went in before the cut
        EXPECT_EQ(bitmap, want) << c.what;
        EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0xAB), 0) << c.what << ": read past the data";
    }
    std::vector<UBYTE> narrow(639 * 480, 0x77);
    EXPECT_EQ(UnpackBootImage(rows.data(), ULONG(rows.size()), narrow.data(), 639, Zero), 0u);
    EXPECT_EQ(narrow, std::vector<UBYTE>(639 * 480, 0x77)) << "rows narrower than the picture";
}

TEST_F(BootImage, DescriptorsThatCanBeShown) {
    const std::vector<UBYTE> fits = {0x02, 0x80, 0x01, 0xE0}, wide = {0x02, 0x81, 0x00, 0x01}, tall = {0x00, 0x01, 0x01, 0xE1};
    const ULONG palette = 0;
    struct Case {
        ULONG kind;
        const void *palette;
        const std::vector<UBYTE> *image;
        bool want;
    };
    // Kind 1, both addresses and a size within 640 x 480 are all needed; each false case breaks
    // just one of them. The palette list is a lone ending header, so a list without colours still
    // passes.
    const Case cases[] = {{1, &palette, &fits, true}, {2, &palette, &fits, false}, {1, nullptr, &fits, false},
                          {1, &palette, nullptr, false}, {1, &palette, &wide, false}, {1, &palette, &tall, false}};
    for (const Case &c : cases) {
        BootImageDescriptor d{c.kind, ULONG(uintptr_t(c.palette)), c.image ? ULONG(uintptr_t(c.image->data())) : 0};
        EXPECT_EQ(BootImageFits(&d), c.want);
    }
}

} // namespace
