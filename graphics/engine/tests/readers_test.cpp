// The pixel readers' colours, the fast converters against the format rules, and the repeater.
#include "engine_fixture.h"
#include "pixel_values.h"
#include "reference_pixels.h"
#include <pixelengine/minterm.h>
#include <pixelengine/readers.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

class Readers : public EngineTest {};

TEST_F(Readers, ColoursOfTheGoldenPixels) {
    struct Case {
        ULONG source, destination;
        std::vector<UBYTE> pixel;
        ULONG offset; // of the pixel read, in bytes
        ULONG want;
    };
    const Case cases[] = {
        {5, 2, {0xFF, 0xFF}, 0, 0xFFFFFF},        // RGB15PC all ones
        {5, 5, {0xFF, 0xFF}, 0, 0xFFFF},          // the spare bit is kept by the plain reader
        {5, 13, {0xFF, 0xFF}, 0, 0xFF7F},         // and cleared by a converting one
        {10, 6, {0x80, 0x00}, 0, 0xFF840000},     // red 0x10 widened, alpha 0xFF
        {11, 10, {0x03, 0xE0}, 0, 0x07C0},        // green 31 becomes 62
        {4, 10, {0x34, 0x12}, 0, 0x1234},         // byte order only
        {2, 2, {0x11, 0x22, 0x33}, 0, 0xFF112233}, // 24-bit to 24-bit tops with 0xFF
        {2, 3, {0x11, 0x22, 0x33}, 0, 0xFF332211},
        {2, 6, {0x11, 0x22, 0x33}, 0, 0xFF112233},
        {8, 9, {0x11, 0x22, 0x33, 0x44}, 0, 0x33221144}, // alpha passes between 32-bit formats
        {7, 10, {0x00, 0xFF, 0x00, 0x00}, 0, 0x001F},    // ABGR blue
        {3, 2, {0x11, 0x22, 0x33}, 0, 0xFF332211},       // BGR24: blue first
        {3, 6, {0x11, 0x22, 0x33}, 0, 0xFF332211},
        {3, 10, {0x11, 0x22, 0x33}, 0, 0x3102},          // red 0x33 >> 3, green 0x22 >> 2, blue 0x11 >> 3
        {6, 9, {0x44, 0x11, 0x22, 0x33}, 0, 0x33221144}, // ARGB to BGRA, alpha kept
        {6, 2, {0x44, 0x11, 0x22, 0x33}, 0, 0x112233},   // alpha dropped, no top byte
        {6, 12, {0x44, 0xF8, 0x00, 0x08}, 0, 0x1F08},    // red 31 in the low bits of BGR16PC, little-endian
        {9, 6, {0x33, 0x22, 0x11, 0x44}, 0, 0x44112233},
        {9, 11, {0xF8, 0x00, 0x80, 0x7F}, 0, 0x401F},    // red 16, blue 31; alpha is not bit 15
        {12, 2, {0x1F, 0x08}, 0, 0xFF0008},              // BGR16PC 0x081F: red 31, blue 1
        {12, 4, {0x1F, 0x08}, 0, 0x01F8},                // RGB16PC 0xF801
        {13, 6, {0x00, 0x7C}, 0, 0xFF0000FF},            // BGR15PC 0x7C00: blue only
        {13, 10, {0xE0, 0x03}, 0, 0x07C0},               // green 31 becomes 62
        {13, 13, {0xFF, 0xFF}, 0, 0xFFFF},
        {13, 5, {0xFF, 0xFF}, 0, 0xFF7F},                // the spare bit cleared
        {14, 3, {81, 90, 16, 240}, 0, 0x0000FF},         // YUV red into BGR24
        {14, 12, {81, 90, 16, 240}, 0, 0x1F00},          // and into BGR16PC (0x001F little-endian)
        {14, 6, {81, 90, 16, 240}, 0, 0x00FF0000},       // YUV red, alpha 0
        {14, 6, {81, 128, 16, 128}, 2, 0x00000000},      // odd pixel, Y 16: black
        {14, 2, {235, 128, 16, 128}, 0, 0xFFFFFF},       // Y 235: white
        {14, 14, {235, 128, 16, 129}, 2, 0x1081},        // raw 16 bits of the odd pixel
        {2, 14, {0x11, 0x22, 0x33}, 0, 0},               // no reader
        {1, 6, {0x11}, 0, 0},
    };
    for (const Case &c : cases) {
        alignas(4) UBYTE buffer[8] = {};
        std::copy(c.pixel.begin(), c.pixel.end(), buffer);
        EXPECT_EQ(PixelReaderFor(c.source, c.destination)(buffer + c.offset), c.want)
            << c.source << " to " << c.destination;
    }
    EXPECT_EQ(PixelReaderFor(2, 14), ReadNoPixel);
    EXPECT_EQ(MintermFunctionTable.pixelReaders[13 * 22 + 14], ReadNoPixel);
    EXPECT_NE(MintermFunctionTable.pixelReaders[14 * 22 + 13], ReadNoPixel);
}

// Every reader of the table against the format rules, over pixels of every byte value and
// both pixels of a YUV word; pairs without a reader give 0.
TEST_F(Readers, EveryReaderFollowsTheFormatRules) {
    const std::vector<UBYTE> pixels = Noise(4 * 512, 77);
    for (ULONG source = 0; source < kPixelFormats; source++)
        for (ULONG destination = 0; destination < kPixelFormats; destination++) {
            const PixelReader read = PixelReaderFor(source, destination);
            for (size_t at = 0; at + 4 <= pixels.size(); at += 2)
                ASSERT_EQ(read(pixels.data() + at), ReferenceRead(source, destination, pixels.data() + at))
                    << source << " to " << destination << " at " << at;
        }
}

// Each converter equals the format rules pixel for pixel, from sources at 2 modulo 4 and at 0,
// over widths that leave a first, a last or no single pixel, and writes nothing else.
TEST_F(Readers, FastConvertersFollowTheFormatRules) {
    constexpr WORD kSrcRow = 40, kDstRow = 64;
    ULONG converters = 0;
    for (const FastConverterRecord *rec = FastConverterTable; rec->convert; rec++, converters++)
        for (ULONG sx : {1u, 2u})
            for (LONG dx : {0L, 1L})
            for (LONG width : {1L, 2L, 5L, 6L, 13L}) {
                std::vector<UBYTE> src = Noise(kSrcRow * 3 + 4, rec->destinationFormat + sx), dst(kDstRow * 3, 0xEE);
                UBYTE *srcBase = reinterpret_cast<UBYTE *>((uintptr_t(src.data()) + 3) & ~uintptr_t(3));
                SurfaceInfo s = Surface(srcBase, kSrcRow, rec->sourceFormat);
                SurfaceInfo d = Surface(dst.data(), kDstRow, rec->destinationFormat);
                rec->convert(&s, &d, LONG(sx), 1, dx, 0, width, 3 - 1);
                const ULONG db = PixelBytes[rec->destinationFormat];
                std::vector<UBYTE> want(dst.size(), 0xEE);
                for (LONG r = 0; r < 2; r++)
                    for (LONG i = 0; i < width; i++)
                        StoreValue(want.data() + r * kDstRow + (dx + i) * db, db,
                                   ReferenceRead(rec->sourceFormat, rec->destinationFormat,
                                                 srcBase + (1 + r) * kSrcRow + (LONG(sx) + i) * 2));
                ASSERT_EQ(dst, want) << rec->sourceFormat << " to " << rec->destinationFormat << " x " << sx
                                     << " to " << dx << " width " << width;
            }
    EXPECT_EQ(converters, 12u);
    EXPECT_EQ(FindFastConverter(4, 9), FastConverterTable[11].convert);
    EXPECT_EQ(FindFastConverter(4, 5), nullptr);
}

TEST_F(Readers, RepeatPixel32CountsSixteenBits) {
    ULONG words[4] = {}, value = 0x11223344;
    EXPECT_EQ(RepeatPixel32(words, &value, 1), words + 1);
    EXPECT_EQ(words[0], value);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(RepeatPixel32(words + 1, &value, 0x10002), words + 3) << "count taken as 16 bits";
    EXPECT_EQ(words[2], value);
    EXPECT_EQ(RepeatPixel32(words + 3, &value, 0), words + 3);
    EXPECT_EQ(words[3], 0u);
}

} // namespace
