// The 8-bit minterm blit against a per-bit truth table, for every minterm and a set of
// plane masks, between surfaces and inside one; minterms that ignore the source never read
// it.
#include "../../tests/engine_fixture.h"
#include <pixelengine/families.h>
#include <pixelengine/minterm.h>
#include <cstring>
#include <sys/mman.h>

using namespace pixelengine;
using namespace pixelengine::testing;

namespace {

// The new destination byte, bit by bit: the minterm's bit (2 S + D), where the plane mask
// lets the bit change.
UBYTE Oracle(unsigned minterm, UBYTE s, UBYTE d, UBYTE planeMask) {
    UBYTE out = 0;
    for (int bit = 0; bit < 8; bit++) {
        unsigned sb = (s >> bit) & 1, db = (d >> bit) & 1;
        // Minterm 6 is binary 0110: it yields 1 for S=0, D=1 (bit 1) and for S=1, D=0 (bit 2), an
        // exclusive or. Minterm 12 has bits 2 and 3 set and so returns S whatever D is. A bit
        // outside the plane mask returns the old D.
        unsigned nb = (planeMask >> bit) & 1 ? (minterm >> (2 * sb + db)) & 1 : db;
        out |= UBYTE(nb << bit);
    }
    return out;
}

// 255 lets the whole byte change and 0x00 must leave the destination as it was under every
// minterm; the rest split the byte into halves, a single bit and scattered bits.
constexpr UBYTE kMasks[] = {255, 0x0F, 0xF0, 0x01, 0x00, 0xA5};
constexpr WORD kRow = 80;

class Minterms : public EngineTest {};

TEST_F(Minterms, EveryMintermAndPlaneMaskFollowsTheTruthTable) {
    const std::vector<UBYTE> srcPicture = Noise(kRow * 6, 1), dstPicture = Noise(kRow * 6, 2);
    struct Place {
        LONG sx, sy, dx, dy, width;
    };
    // The offsets vary the start of source and destination within a longword, equal in the first
    // place and different in the others, and the widths run from 3 bytes, less than one longword,
    // to 70. The furthest column reached is 6 + 70 = 76, inside the 80-byte row.
    const Place places[] = {{0, 0, 0, 0, 17}, {1, 1, 3, 0, 30}, {3, 2, 0, 1, 9}, {2, 0, 1, 2, 3}, {5, 1, 6, 1, 70}};
    for (unsigned m = 0; m < 16; m++)
        for (UBYTE mask : kMasks)
            for (const Place &p : places) {
                std::vector<UBYTE> src = srcPicture, dst = dstPicture;
                SurfaceInfo s = Surface(src.data(), kRow, 1), d = Surface(dst.data(), kRow, 1);
                BlitClutMinterm(&s, &d, p.sx, p.sy, p.dx, p.dy, p.width, 3, WORD(m), mask);
                std::vector<UBYTE> want = dstPicture;
                for (LONG r = 0; r < 3; r++)
                    for (LONG i = 0; i < p.width; i++) {
                        UBYTE &w = want[(p.dy + r) * kRow + p.dx + i];
                        // The expected byte is still the old destination when Oracle reads it,
                        // since no pixel is visited twice.
                        w = Oracle(m, srcPicture[(p.sy + r) * kRow + p.sx + i], w, mask);
                    }
                ASSERT_EQ(dst, want) << "minterm " << m << " mask " << int(mask) << " width " << p.width;
                ASSERT_EQ(src, srcPicture);
            }
}

// Inside one surface the result is that of a blit from an untouched copy of it.
TEST_F(Minterms, OverlappingBlitsReadTheSourceBeforeWritingIt) {
    const std::vector<UBYTE> picture = Noise(kRow * 8, 9);
    struct Move {
        LONG sx, sy, dx, dy;
    };
    // Down and right, up and left, right and left within the same rows, and straight down. In the
    // third move, columns 1 onward go to 6 onward: a plain ascending byte loop would overwrite
    // column 6 before reading it as the source of column 11.
    const Move moves[] = {{2, 1, 3, 2}, {3, 2, 2, 1}, {1, 1, 6, 1}, {6, 1, 1, 1}, {4, 2, 4, 3}};
    // Each of these depends on the source: 3 is not S, 6 is S xor D, 12 is S and 14 is S or D.
    // Reading an already written source byte would therefore show in the result.
    for (unsigned m : {3u, 6u, 12u, 14u})
        for (UBYTE mask : {UBYTE(255), UBYTE(0x3C)})
            for (LONG width : {13L, 66L})
                for (const Move &mv : moves) {
                    std::vector<UBYTE> room = picture;
                    SurfaceInfo s = Surface(room.data(), kRow, 1);
                    // The same SurfaceInfo is both source and destination; the model below reads
                    // from the untouched picture instead.
                    BlitClutMinterm(&s, &s, mv.sx, mv.sy, mv.dx, mv.dy, width, 4, WORD(m), mask);
                    std::vector<UBYTE> want = picture;
                    for (LONG r = 0; r < 4; r++)
                        for (LONG i = 0; i < width; i++) {
                            UBYTE &w = want[(mv.dy + r) * kRow + mv.dx + i];
                            w = Oracle(m, picture[(mv.sy + r) * kRow + mv.sx + i], w, mask);
                        }
                    ASSERT_EQ(room, want) << "minterm " << m << " mask " << int(mask) << " width " << width
                                          << " from " << mv.sx << "," << mv.sy << " to " << mv.dx << "," << mv.dy;
                }
}

TEST_F(Minterms, SourceIndependentMintermsNeverReadTheSource) {
    const long page = sysconf(_SC_PAGESIZE);
    // The pages allow no access, so a single read through this source address faults and ends the
    // test program.
    void *poison = mmap(nullptr, page * 4, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(poison, MAP_FAILED);
    const std::vector<UBYTE> picture = Noise(kRow * 4, 4);
    // A minterm ignores S when its bits 0-1 equal its bits 2-3: 0 clears, 5 (0101) inverts D, 10
    // (1010) keeps D and 15 sets.
    for (unsigned m : {0u, 5u, 10u, 15u})
        for (UBYTE mask : kMasks) {
            std::vector<UBYTE> dst = picture;
            SurfaceInfo s = Surface(poison, kRow, 1), d = Surface(dst.data(), kRow, 1);
            // Source left of the destination: the backward row walk, aligned on the destination.
            BlitClutMinterm(&s, &d, 0, 0, 3, 1, 70, 2, WORD(m), mask);
            std::vector<UBYTE> want = picture;
            // The source argument of 0 is arbitrary, because these minterms give the same answer
            // for either source bit.
            for (LONG r = 1; r < 3; r++)
                for (LONG i = 3; i < 73; i++) want[r * kRow + i] = Oracle(m, 0, want[r * kRow + i], mask);
            ASSERT_EQ(dst, want) << "minterm " << m << " mask " << int(mask);
        }
    // The 8-bit blit member reaches the same engine.
    std::vector<UBYTE> dst = picture;
    SurfaceInfo s = Surface(poison, kRow, 1), d = Surface(dst.data(), kRow, 16);
    // Called through the table with minterm 15 and the unreadable source. The rectangle covers
    // rows 0 to 2, and the middle row is the one checked.
    DrawFamilyTable.blit[16](&s, &d, 0, 0, 1, 0, 40, 3, 15);
    for (LONG i = 1; i < 41; i++) EXPECT_EQ(dst[kRow + i], 0xFF) << i;
    munmap(poison, page * 4);
}

TEST_F(Minterms, MaskedCopyKeepsTheOtherPlanes) {
    std::vector<UBYTE> src(kRow, 0x5A), dst(kRow, 0xC3);
    SurfaceInfo s = Surface(src.data(), kRow, 1), d = Surface(dst.data(), kRow, 1);
    // Minterm 12 copies S: the low half of 0x5A joins the high half of 0xC3, giving 0xCA. Columns
    // 0 and 21 border the 20 drawn ones and have to stay 0xC3.
    BlitClutMinterm(&s, &d, 0, 0, 1, 0, 20, 1, 12, 0x0F);
    for (LONG i = 1; i < 21; i++) EXPECT_EQ(dst[i], 0xCA) << i;
    EXPECT_EQ(dst[0], 0xC3);
    EXPECT_EQ(dst[21], 0xC3);
}

TEST_F(Minterms, EmptyRectanglesChangeNothing) {
    const std::vector<UBYTE> picture = Noise(kRow * 3, 6);
    std::vector<UBYTE> dst = picture, src = Noise(kRow * 3, 7);
    SurfaceInfo s = Surface(src.data(), kRow, 1), d = Surface(dst.data(), kRow, 1);
    // Zero width, zero height and negative height go through the full-mask blit, the partly masked
    // blit and the plain block copy.
    for (unsigned m : {0u, 6u, 12u})
        for (auto [w, h] : {std::pair{0, 2}, std::pair{5, 0}, std::pair{5, -1}}) {
            BlitClutMinterm(&s, &d, 0, 0, 1, 1, w, h, WORD(m), 255);
            BlitClutMinterm(&s, &d, 0, 0, 1, 1, w, h, WORD(m), 0x0F);
            CopySurfaceBlock(&s, &d, 0, 0, 1, 1, w, h);
        }
    EXPECT_EQ(dst, picture);
}

// The row routines other parts call with the table's word functions, forward and backward,
// with and without a source and a plane mask.
TEST_F(Minterms, RowRoutinesWithTheTableFunctionsFollowTheTruthTable) {
    const std::vector<UBYTE> srcPicture = Noise(64, 12), dstPicture = Noise(64, 13);
    for (unsigned m = 0; m < 16; m++)
        for (UBYTE mask : {UBYTE(255), UBYTE(0x5A)})
            for (bool backward : {false, true})
                for (unsigned offset : {0u, 1u, 3u}) {
                    std::vector<UBYTE> dst = dstPicture;
                    // Source-independent minterms get a null source, so a row routine has to leave
                    // the pointer alone for them.
                    const UBYTE *src = SourceIndependent(m) ? nullptr : srcPicture.data() + offset;
                    // The mask byte is repeated in all four bytes of a longword: mask 0x5A gives
                    // planes 0x5A5A5A5A and keep 0xA5A5A5A5. The UBYTE cast must come before the
                    // multiplication, or the higher bits of ~mask would spill into the other
                    // bytes.
                    const ULONG keep = 0x01010101u * UBYTE(~mask), planes = 0x01010101u * mask;
                    if (mask == 255) {
                        auto row = backward ? BlitClutRowBackward : BlitClutRowForward;
                        // 37 bytes are nine longwords and one byte, so some bytes fall outside
                        // whole longwords. The backward routine is also given the first byte of
                        // the row, not its end.
                        row(src, dst.data() + 2, 37, MintermFunctionTable.word16[m], MintermFunctionTable.word32[m]);
                    } else {
                        auto row = backward ? BlitClutRowMaskedBackward : BlitClutRowMaskedForward;
                        row(src, dst.data() + 2, 37, MintermFunctionTable.masked16[m], MintermFunctionTable.masked32[m],
                            keep, planes);
                    }
                    std::vector<UBYTE> want = dstPicture;
                    for (int i = 0; i < 37; i++) want[2 + i] = Oracle(m, src ? src[i] : 0, want[2 + i], mask);
                    ASSERT_EQ(dst, want) << "minterm " << m << " mask " << int(mask) << " backward " << backward;
                }
}

TEST_F(Minterms, WordFunctionsCoverEveryBitOfTheirWord) {
    for (unsigned m = 0; m < 16; m++) {
        ULONG d32 = 0x0F0F3C3C;
        // The word functions take the source by value and rewrite the destination in place. In the
        // lowest byte, 0xCC against 0x3C meets all four S and D combinations, so each bit of the
        // minterm is used.
        MintermFunctionTable.word32[m](0x00FF33CC, &d32);
        EXPECT_EQ(d32, ApplyMinterm(m, 0x00FF33CC, 0x0F0F3C3C)) << m;
        UWORD d16 = 0x3C3C;
        MintermFunctionTable.word16[m](0x33CC, &d16);
        // Odd minterms turn the zero bits above the word into ones, so the model's result is cut
        // to 16 bits before comparing.
        EXPECT_EQ(d16, UWORD(ApplyMinterm(m, 0x33CC, 0x3C3C))) << m;
        ULONG k32 = 0x0F0F3C3C;
        // The source arrives already limited to the planes 0x00FFFF00, and the last argument is
        // the inverse of those planes. The two middle bytes follow the minterm while the outer two
        // keep 0x0F and 0x3C.
        MintermFunctionTable.masked32[m](0x00FF33CC & 0x00FFFF00, &k32, 0xFF0000FF);
        EXPECT_EQ(k32, (ApplyMinterm(m, 0x00FF3300, 0x0F0F3C3C) & 0x00FFFF00) | (0x0F0F3C3C & 0xFF0000FF)) << m;
    }
}

} // namespace
