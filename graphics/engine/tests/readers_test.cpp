// The pixel readers' colours, the fast converters against the readers, and the repeater.
#include "engine_fixture.h"
#include "pixel_values.h"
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

// Each converter equals its reader pixel for pixel, from sources at 2 modulo 4 and at 0,
// over widths that leave a first, a last or no single pixel, and writes nothing else.
TEST_F(Readers, FastConvertersEqualTheReaders) {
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
                const PixelReader read = PixelReaderFor(rec->sourceFormat, rec->destinationFormat);
                for (LONG r = 0; r < 2; r++)
                    for (LONG i = 0; i < width; i++)
                        StoreValue(want.data() + r * kDstRow + (dx + i) * db, db,
                                   read(srcBase + (1 + r) * kSrcRow + (LONG(sx) + i) * 2));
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
