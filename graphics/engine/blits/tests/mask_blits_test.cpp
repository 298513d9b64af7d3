// The masked blit kernels against a per-pixel model: mask bit of the source pixel, plain or
// complemented copy by the minterm's top bits, the kernel's value and store order.
#include "../../tests/engine_fixture.h"
#include "../../tests/pixel_values.h"
#include "../../tests/reference_pixels.h"
#include <pixelengine/mask_blits.h>
#include <graphics/gfx.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// Bytes per row of the pixel surfaces, whatever their format, so a model address is row times kRow
// plus x times the pixel's byte count.
constexpr WORD kRow = 128;
// Eight bytes are four 16-bit mask words, or 64 mask pixels per row; the furthest source column
// used below is 32, in the third word.
constexpr LONG kMaskRow = 8;

class MaskBlits : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Slot 0 is all ones and pen p's value sits at slot 1 + p, so the models below index with
        // 1 + pen.
        pens_[0] = 0xFFFFFFFF;
        // Pen 5 gets 0x11050A0F. The low byte is 3p modulo 256, and as 3 is odd no two pens share
        // it; the unequal multipliers also make a swapped byte order show up.
        for (ULONG p = 0; p < 256; p++) pens_[1 + p] = 0x11000000 | p * 0x00010203;
    }
    ULONG pens_[257] = {};
};

// Finds the 16-bit word of column x, then the byte within that word, then the bit, the leftmost
// pixel being the highest bit. Column 29 is word 1, byte 3 of the row, shifted by 7 - 5 = 2. The
// columns are source columns: the models pass sx + i and sy + r, never destination coordinates.
bool MaskBit(const std::vector<UBYTE> &mask, LONG bytesPerRow, LONG x, LONG y) {
    return (mask[y * bytesPerRow + 2 * (x / 16) + (x % 16) / 8] >> (7 - x % 8)) & 1;
}

// sx and sy place the rectangle in both the source and the mask, dx and dy in the destination. The
// shapes start or end inside a mask word, stay within one word (columns 5 to 13), or cover exactly
// one (columns 16 to 31).
struct Shape {
    LONG sx, sy, dx, dy, width, height;
};
// Mask start x 13: bits 2, 1, 0 of the first word, then bit 15 of the next.
const Shape kShapes[] = {{13, 1, 2, 0, 20, 2}, {0, 0, 0, 1, 33, 3}, {5, 2, 7, 2, 9, 1}, {16, 0, 1, 1, 16, 2}};
// The top two bits take all four combinations because the kernels read them differently: the 8-bit
// models copy plain only when both are set, the value models complement only when both are clear.
// 0x80 and 0x40 therefore complement in the first group and copy plain in the second.
const ULONG kMinterms[] = {0xE0, 0x20, 0x80, 0xC0, 0x00, 0x40};

TEST_F(MaskBlits, EightBitKernelsCopyOrComplementThroughThePlaneMask) {
    // Noise, and rows of whole words (all set, clear, mixed, all set but one pixel) that a
    // row may cover whole or enter part way.
    std::vector<UBYTE> words(kMaskRow * 4);
    // Four words per row. The shape starting at column 13 of row 1 meets 0xFFFE, 0xFFFF, 0x7FFF:
    // it draws columns 13 and 14, skips 15, draws 16 to 31 and skips 32. The shape at column 16
    // meets a clear word in row 0 and a full one in row 1.
    const UWORD pattern[] = {0xFFFF, 0x0000, 0xFFFF, 0xA5C3, 0xFFFE, 0xFFFF, 0x7FFF, 0x0000,
                             0x00FF, 0xFFFF, 0xFFFF, 0x8001, 0xFFFF, 0x0001, 0xFFFF, 0xFFFF};
    // High byte first, so that bit 15 is the leftmost pixel for MaskBit on a host of either byte
    // order.
    for (size_t w = 0; w < 16; w++) words[2 * w] = UBYTE(pattern[w] >> 8), words[2 * w + 1] = UBYTE(pattern[w]);
    for (const std::vector<UBYTE> &mask : {Noise(kMaskRow * 4, 5), words})
        for (const Shape &sh : kShapes)
            for (ULONG minterm : kMinterms)
                for (ULONG planeMask : {0xFFu, 0x0Fu}) {
                    // The destination starts as noise rather than zeros, so a pixel drawn where
                    // the mask bit is clear differs from the saved copy.
                    std::vector<UBYTE> src = Noise(kRow * 4, 1), dst = Noise(kRow * 4, minterm), before = dst;
                    SurfaceInfo s = Surface(src.data(), kRow, 1), d = Surface(dst.data(), kRow, 21);
                    // The plane mask travels in bits 8-15 of the minterm argument: mask 0x0F with
                    // minterm 0xE0 is passed as 0x0FE0.
                    MaskBlit8(&s, &d, mask.data(), sh.sx, sh.sy, sh.dx, sh.dy, sh.width, sh.height,
                              planeMask << 8 | minterm, kMaskRow);
                    std::vector<UBYTE> want = before;
                    const bool complement = (minterm & 0xC0) != 0xC0;
                    for (LONG r = 0; r < sh.height; r++)
                        for (LONG i = 0; i < sh.width; i++) {
                            if (!MaskBit(mask, kMaskRow, sh.sx + i, sh.sy + r)) continue;
                            UBYTE v = src[(sh.sy + r) * kRow + sh.sx + i];
                            if (complement) v = UBYTE(~v);
                            UBYTE &o = want[(sh.dy + r) * kRow + sh.dx + i];
                            // Bits outside the plane mask keep the old destination: old 0xAB,
                            // value 0x34 and mask 0x0F give 0xA4. The complement is taken before
                            // this merge, so it cannot reach the kept bits.
                            o = UBYTE((o & ~planeMask) | (v & planeMask));
                        }
                    // Comparing the whole buffer also catches writes beside, above or below the
                    // rectangle.
                    ASSERT_EQ(dst, want) << "minterm " << minterm << " mask " << planeMask << " sx " << sh.sx
                                         << (mask == words ? " (whole words)" : " (noise)");
                }
}

// Values of the converting and pen kernels: the source pixel read by the format rules stored
// bits 23-16 first, or the pen's value stored bits 0-7 first.
TEST_F(MaskBlits, ValueKernelsStoreTheirValuesPlainOrComplemented) {
    const std::vector<UBYTE> mask = Noise(kMaskRow * 4, 9);
    struct Pair {
        ULONG source, destination;
    };
    // The last pair has a 1-byte destination, for which the model below expects no drawing at all.
    const Pair pairs[] = {{1, 4}, {4, 2}, {10, 6}, {6, 3}, {9, 8}, {2, 5}, {5, 5}, {3, 1}};
    for (const Pair &p : pairs)
        for (const Shape &sh : kShapes)
            for (ULONG minterm : kMinterms)
                for (bool pens : {false, true}) {
                    // The pen kernel uses each source byte as a pen number, so it is run only for
                    // the pair whose source is format 1.
                    if (pens && p.source != 1) continue;
                    const ULONG sb = PixelBytes[p.source], db = PixelBytes[p.destination];
                    std::vector<UBYTE> src = Noise(kRow * 4, 3), dst = Noise(kRow * 4, minterm), before = dst;
                    // The destination base is one byte into the buffer, which puts 2- and 4-byte
                    // pixels at odd offsets; the model adds the same 1, and byte 0 has to survive.
                    SurfaceInfo s = Surface(src.data(), kRow, p.source), d = Surface(dst.data() + 1, kRow, p.destination);
                    if (pens)
                        MaskBlitPens(&s, &d, pens_, sh.sx, sh.sy, sh.dx, sh.dy, sh.width, sh.height, minterm,
                                     mask.data(), kMaskRow);
                    else
                        MaskBlitConvert(&s, &d, mask.data(), sh.sx, sh.sy, sh.dx, sh.dy, sh.width, sh.height, minterm,
                                        kMaskRow);
                    std::vector<UBYTE> want = before;
                    // Either top bit is enough for a plain copy here, so 0x40 and 0x80 are not
                    // complemented.
                    const bool complement = (minterm & 0xC0) == 0;
                    // With one byte per pixel the expected picture stays the untouched copy.
                    if (db > 1)
                        for (LONG r = 0; r < sh.height; r++)
                            for (LONG i = 0; i < sh.width; i++) {
                                if (!MaskBit(mask, kMaskRow, sh.sx + i, sh.sy + r)) continue;
                                const UBYTE *sp = src.data() + (sh.sy + r) * kRow + (sh.sx + i) * sb;
                                ULONG v = pens ? pens_[1 + *sp] : ReferenceRead(p.source, p.destination, sp);
                                if (complement) v = ~v;
                                if (pens && db == 3) v = (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
                                StoreValue(want.data() + 1 + (sh.dy + r) * kRow + (sh.dx + i) * db, db, v);
                            }
                    ASSERT_EQ(dst, want) << p.source << " to " << p.destination << " minterm " << minterm
                                         << (pens ? " pens" : " reader");
                }
}

TEST_F(MaskBlits, AlphaKernelsTouchOnlyTheAlphaByte) {
    const std::vector<UBYTE> mask = Noise(kMaskRow * 4, 13);
    // Formats 10 and 2 are in the list to show that the kernels leave both buffers alone when the
    // format is not one of 6 to 9.
    for (ULONG format : {6u, 7u, 8u, 9u, 10u, 2u})
        for (ULONG minterm : {0xE0u, 0x20u, 0xC0u})
            for (bool toAlpha : {true, false}) {
                std::vector<UBYTE> bytes = Noise(kRow * 4, 1), pixels = Noise(kRow * 4, 2);
                // Copies of both buffers are kept because either can be the destination, and the
                // one being read is checked for changes as well.
                const std::vector<UBYTE> bytes0 = bytes, pixels0 = pixels;
                SurfaceInfo b = Surface(bytes.data(), kRow, 1), p = Surface(pixels.data(), kRow, format);
                if (toAlpha) MaskBlitToAlpha(&b, &p, 13, 1, 2, 0, 20, 2, minterm, mask.data(), kMaskRow);
                else MaskBlitFromAlpha(&p, &b, 13, 1, 2, 0, 20, 2, minterm, mask.data(), kMaskRow);
                std::vector<UBYTE> wantBytes = bytes0, wantPixels = pixels0;
                // Offset of the alpha byte within a 4-byte pixel: last for formats 8 and 9, first
                // for 6 and 7. Destination column 2 thus has its alpha at byte 11 or byte 8 of the
                // row.
                const ULONG alpha = format == 8 || format == 9 ? 3 : 0;
                if (format >= 6 && format <= 9)
                    for (LONG r = 0; r < 2; r++)
                        for (LONG i = 0; i < 20; i++) {
                            if (!MaskBit(mask, kMaskRow, 13 + i, 1 + r)) continue;
                            const bool complement = (minterm & 0xC0) != 0xC0;
                            if (toAlpha) {
                                const UBYTE v = bytes0[(1 + r) * kRow + 13 + i];
                                // One byte in four is replaced in the expected picture, so a store
                                // of the whole pixel would fail the comparison.
                                wantPixels[r * kRow + (2 + i) * 4 + alpha] = complement ? UBYTE(~v) : v;
                            } else {
                                const UBYTE v = pixels0[(1 + r) * kRow + (13 + i) * 4 + alpha];
                                wantBytes[r * kRow + 2 + i] = complement ? UBYTE(~v) : v;
                            }
                        }
                ASSERT_EQ(bytes, wantBytes) << format << " " << minterm;
                ASSERT_EQ(pixels, wantPixels) << format << " " << minterm;
            }
}

TEST_F(MaskBlits, PlanarSourcesGoThroughTheirPens) {
    std::vector<std::vector<UBYTE>> planes;
    BitMap bm{};
    bm.BytesPerRow = 8, bm.Rows = 4, bm.Depth = 5;
    // All eight planes hold noise although Depth is 5. A kernel that read planes 5 to 7 would form
    // pens above 31 and miss the model.
    for (unsigned p = 0; p < 8; p++) planes.push_back(Noise(8 * 4, 20 + p));
    for (unsigned p = 0; p < 8; p++) bm.Planes[p] = planes[p].data();
    // Gathers a pen from the planes, plane p supplying bit p. Column 13 reads byte 1 of the row,
    // bit 2, in each of the five planes, giving a pen from 0 to 31.
    auto pen = [&](LONG x, LONG y) {
        UBYTE v = 0;
        for (unsigned p = 0; p < 5; p++) v |= UBYTE(((planes[p][y * 8 + x / 8] >> (7 - x % 8)) & 1) << p);
        return v;
    };
    // The planar kernels are given no mask row size, so the mask is laid out with the bitmap's own
    // 8 bytes per row.
    const std::vector<UBYTE> mask = Noise(8 * 4, 31);
    for (const Shape &sh : kShapes)
        for (ULONG minterm : kMinterms)
            for (ULONG format : {1u, 4u, 3u, 7u}) {
                const ULONG db = PixelBytes[format];
                std::vector<UBYTE> dst = Noise(kRow * 4, minterm + format), before = dst;
                SurfaceInfo d = Surface(dst.data(), kRow, format);
                // The plane mask is a separate argument here but again sits in bits 8-15; 0x0F00
                // lets only the low four bits of a destination byte change.
                if (db == 1) MaskBlitPlanar8(&bm, &d, mask.data(), sh.sx, sh.sy, sh.dx, sh.dy, sh.width, sh.height, minterm, 0x0F00);
                else MaskBlitPlanarPens(&bm, &d, mask.data(), pens_, sh.sx, sh.sy, sh.dx, sh.dy, sh.width, sh.height, minterm);
                std::vector<UBYTE> want = before;
                for (LONG r = 0; r < sh.height; r++)
                    for (LONG i = 0; i < sh.width; i++) {
                        if (!MaskBit(mask, 8, sh.sx + i, sh.sy + r)) continue;
                        const UBYTE p = pen(sh.sx + i, sh.sy + r);
                        UBYTE *o = want.data() + (sh.dy + r) * kRow + (sh.dx + i) * db;
                        if (db == 1) {
                            // The complement acts on all eight bits of the pen before masking: pen
                            // 0x13 becomes 0xEC, of which 0xC is stored.
                            const UBYTE v = (minterm & 0xC0) != 0xC0 ? UBYTE(~p) : p;
                            *o = UBYTE((*o & 0xF0) | (v & 0x0F));
                        } else {
                            ULONG v = pens_[1 + p];
                            if ((minterm & 0xC0) == 0) v = ~v;
                            // Three-byte pixels take the pen's low byte first, while StoreValue
                            // writes bits 23-16 first, so the outer bytes are exchanged:
                            // 0x11050A0F becomes 0x000F0A05.
                            if (db == 3) v = (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
                            StoreValue(o, db, v);
                        }
                    }
                ASSERT_EQ(dst, want) << "format " << format << " minterm " << minterm << " sx " << sh.sx;
            }
}

TEST_F(MaskBlits, NoMaskNoPensOrNoRowsDrawNothing) {
    std::vector<UBYTE> src = Noise(kRow * 2, 1), dst = Noise(kRow * 2, 2), before = dst;
    // Every mask bit is set, so an unchanged destination cannot be put down to a clear mask.
    const std::vector<UBYTE> mask(kMaskRow * 2, 0xFF);
    // Both destination surfaces describe the same bytes, which lets the one comparison at the end
    // cover all six calls.
    SurfaceInfo s = Surface(src.data(), kRow, 1), d = Surface(dst.data(), kRow, 1), d4 = Surface(dst.data(), kRow, 6);
    MaskBlit8(&s, &d, nullptr, 0, 0, 0, 0, 8, 1, 0xFFE0, kMaskRow);
    MaskBlit8(&s, &d, mask.data(), 0, 0, 0, 0, 8, 0, 0xFFE0, kMaskRow);
    MaskBlitConvert(&s, &d4, nullptr, 0, 0, 0, 0, 8, 1, 0xE0, kMaskRow);
    MaskBlitConvert(&s, &d, mask.data(), 0, 0, 0, 0, 8, 1, 0xE0, kMaskRow); // 1-byte destination
    MaskBlitPens(&s, &d4, nullptr, 0, 0, 0, 0, 8, 1, 0xE0, mask.data(), kMaskRow);
    // Everything but the row count is usable here: a negative count has to end the blit just as
    // zero does above.
    MaskBlitPens(&s, &d4, pens_, 0, 0, 0, 0, 8, -1, 0xE0, mask.data(), kMaskRow);
    EXPECT_EQ(dst, before);
}

} // namespace
