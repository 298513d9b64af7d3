// Block translation: the emitted words of a move against words assembled by the
// PowerPC assembler, flag liveness, the 256-instruction limit of a block, and a
// return point translated with its call. What translated code computes is checked
// against the reference CPU by the harness; these look at the code itself.
#include "entry_fixture.h"
#include <cstdio>
#include <vector>

namespace {

using namespace entry_fixture;

constexpr ULONG kMoveLPostincD1 = 0x2218; // MOVE.L (A0)+,D1
constexpr ULONG Moveq(int d, int value) { return 0x7000 | ULONG(d) << 9 | (ULONG(value) & 0xFF); }

std::vector<ULONG> Golden(const char *name) {
    std::vector<ULONG> words;
    FILE *f = fopen((std::string(GOLDEN_DIR) + "/" + name + ".bin").c_str(), "rb");
    EXPECT_NE(f, nullptr) << name;
    if (!f) return words;
    ULONG w;
    while (fread(&w, 4, 1, f) == 1) words.push_back(w);
    fclose(f);
    return words;
}

class Translation : public EntryTest {
protected:
    void Jmp(ULONG at, ULONG to) { Put68k(at, {0x4EF9, to >> 16, to & 0xFFFF}); }
    std::vector<ULONG> WordsAt(ULONG pc, size_t count) {
        const ULONG *code = TranslationOf(pc);
        EXPECT_NE(code, nullptr);
        return code ? std::vector<ULONG>(code, code + count) : std::vector<ULONG>();
    }
    LONG WordsBetween(ULONG from, ULONG to) { return LONG(TranslationOf(to) - TranslationOf(from)); }
};

TEST_F(Translation, MoveLongPostincrementIsTheAssemblersWordsWithAndWithoutFlags) {
    ULONG source[2] = {0x80000000, 0x12345678};
    a_[0] = reinterpret_cast<ULONG>(source);
    // Last before the block's end: its flags count as read.
    Put68k(Code(0), {kMoveLPostincD1});
    Jmp(Code(2), Sentinel());
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(d_[1], 0x80000000u);
    EXPECT_EQ(ccr_, 0x08);
    const std::vector<ULONG> flagged = Golden("move_l_postinc_flags");
    EXPECT_EQ(WordsAt(Code(0), flagged.size()), flagged);

    // Followed by a MOVEQ, which writes every flag the move writes.
    a_[0] = reinterpret_cast<ULONG>(source) + 4;
    Put68k(Code(0x40), {kMoveLPostincD1, Moveq(2, 0)});
    Jmp(Code(0x44), Sentinel());
    EXPECT_EQ(Enter(Code(0x40)).r18, Sentinel());
    EXPECT_EQ(d_[1], 0x12345678u);
    const std::vector<ULONG> plain = Golden("move_l_postinc");
    EXPECT_EQ(WordsAt(Code(0x40), plain.size()), plain);
    EXPECT_EQ(WordsBetween(Code(0x40), Code(0x42)), LONG(plain.size())) << "nothing more";
}

TEST_F(Translation, OnlyInstructionsWhoseFlagsAreReadProduceThem) {
    // MOVE.L D1,D0 / ADD.L D2,D0 / BEQ / RTS: the ADD's flags reach the BEQ, the MOVE's
    // are overwritten before anything reads them.
    Put68k(Code(0), {0x2001, 0xD082, 0x6702, 0x4E75, 0x4E75});
    d_[1] = 5;
    d_[2] = ULONG(-5);
    auto *sp = reinterpret_cast<ULONG *>(a_[7] -= 4);
    *sp = Sentinel();
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(d_[0], 0u);
    EXPECT_EQ(ccr_, 0x15) << "X Z C from the ADD";
    EXPECT_EQ(WordsBetween(Code(0), Code(2)), 1) << "the MOVE is one or without flag code";
    EXPECT_GT(WordsBetween(Code(2), Code(4)), 4) << "the ADD carries its flag tail";
}

TEST_F(Translation, TheBlockLeavesAtAnUntranslatedInstructionWithTheFlagsOfWhatRanBefore) {
    // MOVE.L D0,D1, an opcode without a translation, then MOVEQs that would overwrite
    // every flag of the MOVE, were the block to run on.
    Put68k(Code(0), {0x2200, 0x4A7C, Moveq(2, 1), Moveq(3, 2)});
    Jmp(Code(8), Sentinel());
    d_[0] = 0;
    const JITEnterResult r = Enter(Code(0), 0x0B);
    EXPECT_EQ(r.r18, 0u);
    EXPECT_EQ(r.r11, ULONG(JITEXIT_UNTRANSLATABLE));
    EXPECT_EQ(r.r14 + 2, Code(4)) << "exit PC = the opcode's address + 2";
    EXPECT_EQ(d_[1], 0u);
    EXPECT_EQ(ccr_, 0x04) << "Z of the MOVE, N V C cleared";
    EXPECT_EQ(TranslationOf(Code(4)), nullptr) << "nothing past the exit";
}

TEST_F(Translation, ABlockEndsAfter256InstructionsWhoseLastProducesTheFlagsTheNextReads) {
    // 300 MOVEQs: each overwrites the flags of the one before, and the next block's
    // first overwrites those of the 256th.
    for (ULONG i = 0; i < 300; i++) Put68k(Code(2 * i), {Moveq(int(i % 8), int(i & 0x7F))});
    Jmp(Code(600), Sentinel());
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(d_[299 % 8], 299u & 0x7F);
    EXPECT_EQ(WordsBetween(Code(2 * 254), Code(2 * 255)), 1);
    EXPECT_EQ(WordsBetween(Code(2 * 255), Code(2 * 256)), 1) << "nothing reads the 256th's flags";
    EXPECT_EQ(WordsBetween(Code(2 * 256), Code(2 * 257)), 1) << "the next block starts afresh";
    // The same with SMI D7 first in the next block: the 256th (MOVEQ #-5) produces N.
    const ULONG at = 0x400;
    for (ULONG i = 0; i < 300; i++) Put68k(Code(at + 2 * i), {Moveq(int(i % 7), i == 255 ? -5 : int(i & 0x7F))});
    Put68k(Code(at + 2 * 256), {0x5BC7}); // smi d7
    Jmp(Code(at + 600), Sentinel());
    d_[7] = 0;
    EXPECT_EQ(Enter(Code(at)).r18, Sentinel());
    EXPECT_EQ(d_[7], 0xFFu);
    EXPECT_EQ(WordsBetween(Code(at + 2 * 254), Code(at + 2 * 255)), 1);
    EXPECT_GT(WordsBetween(Code(at + 2 * 255), Code(at + 2 * 256)), 1) << "the 256th carries N";
}

TEST_F(Translation, TheReturnPointOfACallIsTranslatedWithIt) {
    // nine MOVEQs, BSR.B to an RTS, then the return point: one MOVEQ and the jump.
    for (int i = 0; i < 9; i++) Put68k(Code(2 * i), {Moveq(i % 8, i)});
    Put68k(Code(18), {0x6108});          // bsr.s Code(28)
    Put68k(Code(20), {Moveq(7, 77)});
    Jmp(Code(22), Sentinel());
    Put68k(Code(28), {0x4E75});          // rts
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(d_[7], 77u);
    ASSERT_NE(TranslationOf(Code(20)), nullptr);
    EXPECT_GT(TranslationOf(Code(20)), TranslationOf(Code(18)));
    EXPECT_LT(WordsBetween(Code(18), Code(20)), 16) << "in the BSR's block, right after its exit";
}

TEST_F(Translation, AslLongByARegisterIsTheAssemblersWords) {
    // ASL.L D1,D0 last in its block, so with every flag.
    Put68k(Code(0), {0xE3A0});
    Jmp(Code(2), Sentinel());
    d_[0] = 0x40000001;
    d_[1] = 33;
    EXPECT_EQ(Enter(Code(0), 0x10).r18, Sentinel());
    EXPECT_EQ(d_[0], 0u);
    EXPECT_EQ(ccr_, 0x06) << "count 33: Z, V (the sign changed), C = X = 0";
    const std::vector<ULONG> golden = Golden("asl_l_d1_d0_flags");
    EXPECT_EQ(WordsAt(Code(0), golden.size()), golden);
}

TEST_F(Translation, MovemOfEveryRegisterToTheStackStoresA7AsA68040Does) {
    // MOVEM.L D0-A7,-(A7): a 68040 stores A7 as it was less 4, and moves A7 by 64.
    Put68k(Code(0), {0x48E7, 0xFFFF});
    Jmp(Code(4), Sentinel());
    for (int i = 0; i < 8; i++) d_[i] = 0x100u * ULONG(i + 1);
    const ULONG top = a_[7];
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(a_[7], top - 64);
    const auto *stored = reinterpret_cast<const ULONG *>(top - 64);
    for (int i = 0; i < 8; i++) EXPECT_EQ(stored[i], 0x100u * ULONG(i + 1)) << "D" << i;
    EXPECT_EQ(stored[15], top - 4);
}

TEST_F(Translation, TrapLeavesWithItsVectorNumber) {
    Put68k(Code(0), {0x4E4F});           // trap #15
    const JITEnterResult r = Enter(Code(0));
    EXPECT_EQ(r.r11, ULONG(JITEXIT_TRAP));
    EXPECT_EQ(r.r10, 47u);
    EXPECT_EQ(r.r14 + 2, Code(2)) << "exit PC = the next instruction";
}

TEST_F(Translation, DivisionByZeroRaisesItsExceptionWithTheRegistersAsTheyWere) {
    struct Case {
        const char *name;
        std::vector<ULONG> words;
        ULONG divisor;
    } cases[] = {
        {"divu.w d1,d0", {0x80C1}, 0xFFFF0000},        // the low word alone is the divisor
        {"divs.w d1,d0", {0x81C1}, 0},
        {"divu.l d1,d0", {0x4C41, 0x0000}, 0},
        {"divs.l d1,d2:d0", {0x4C41, 0x0C02}, 0},
        {"divu.l #0,d0", {0x4C7C, 0x0000, 0x0000, 0x0000}, 0},
    };
    ULONG at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        at += 0x40;
        for (size_t k = 0; k < c.words.size(); k++) Put68k(Code(at + 2 * ULONG(k)), {c.words[k]});
        const ULONG next = Code(at + 2 * ULONG(c.words.size()));
        Jmp(next, Sentinel());
        d_[0] = 0x12345678;
        d_[1] = c.divisor;
        d_[2] = 0x9ABCDEF0;
        const JITEnterResult r = Enter(Code(at), 0x1F);
        EXPECT_EQ(r.r18, 0u);
        EXPECT_EQ(r.r11, ULONG(JITEXIT_TRAP));
        EXPECT_EQ(r.r10, 5u) << "the divide-by-zero vector";
        EXPECT_EQ(r.r14 + 2, next) << "exit PC = the next instruction";
        EXPECT_EQ(d_[0], 0x12345678u);
        EXPECT_EQ(d_[1], c.divisor);
        EXPECT_EQ(d_[2], 0x9ABCDEF0u);
        EXPECT_EQ(ccr_ & 0x11, 0x10) << "C cleared, X kept";
    }
}

TEST_F(Translation, MovecKeepsTheCacheEnablesAndLeavesAtOtherControlRegisters) {
    Put68k(Code(0), {0x4E7B, 0x1002});   // movec d1,cacr
    Put68k(Code(4), {0x4E7A, 0x2002});   // movec cacr,d2
    Put68k(Code(8), {0x4E7B, 0x1000});   // movec d1,sfc
    d_[1] = 0xFFFFFFFF;
    const JITEnterResult r = Enter(Code(0));
    EXPECT_EQ(d_[2], 0x80008000u);
    EXPECT_EQ(r.r11, ULONG(JITEXIT_UNTRANSLATABLE));
    EXPECT_EQ(r.r14 + 2, Code(12)) << "exit PC = after the instruction";
}

TEST_F(Translation, Cmp2AndChk2CompareWithBothBoundsSignedWhenTheLowerIsAboveTheUpper) {
    // C: outside the bounds; Z: equal to one. CHK2 leaves with CHK's code when C is set.
    struct Case { int size; ULONG lower, upper; bool address; ULONG value; bool z, c; } cases[] = {
        {1, 0x10, 0x20, false, 0x10, true, false},
        {1, 0x10, 0x20, false, 0xFFFFFF15, false, false},   // the low byte alone counts
        {1, 0x10, 0x20, false, 0x21, false, true},
        {1, 0x10, 0x20, false, 0x0F, false, true},
        {1, 0xF0, 0x10, false, 0xF0, true, false},          // -16 to 16, signed
        {1, 0xF0, 0x10, false, 0x80, false, true},
        {1, 0xF0, 0x10, false, 0x11, false, true},
        {1, 0xF0, 0x10, true, 0xFFFFFFF5, false, false},    // bounds sign-extended
        {1, 0xF0, 0x10, true, 0x000000F5, false, true},     // the whole An
        {2, 0x1000, 0x2000, false, 0x12342000, true, false},
        {2, 0x1000, 0x2000, false, 0x0FFF, false, true},
        {2, 0x8000, 0x7FFF, true, 0xFFFF8000, true, false},
        {2, 0x8000, 0x7FFF, true, 0x00008000, false, true},
        {2, 0x0010, 0xFFF0, true, 0x00000020, false, false}, // unsigned 16 to 0xFFFFFFF0
        {4, 0x80000000, 0x7FFFFFFF, false, 0, false, false},
        {4, 1, 0xFFFFFFFF, false, 0, false, true},
        {4, 1, 0xFFFFFFFF, true, 0xFFFFFFFF, true, false},
    };
    alignas(4) UBYTE bounds[8];
    ULONG at = Code(0);
    for (const Case &c : cases) {
        for (int i = 0; i < c.size; i++) {
            const int shift = 8 * (c.size - 1 - i);
            bounds[i] = UBYTE(c.lower >> shift);
            bounds[c.size + i] = UBYTE(c.upper >> shift);
        }
        for (bool chk2 : {false, true}) {
            const ULONG opcode = (c.size == 1 ? 0x00D1 : c.size == 2 ? 0x02D1 : 0x04D1); // (A1)
            const ULONG ext = (c.address ? 0x8000 : 0x0000) | (chk2 ? 0x0800 : 0); // D0 or A0
            Put68k(at, {opcode, ext});
            Jmp(at + 4, Sentinel());
            d_[0] = a_[0] = c.value;
            a_[1] = reinterpret_cast<ULONG>(bounds);
            const JITEnterResult r = Enter(at, c.z ? 0x01 : 0x14);
            const char *name = chk2 ? "chk2" : "cmp2";
            SCOPED_TRACE(testing::Message() << name << " size " << c.size << " value " << std::hex << c.value);
            EXPECT_EQ(ccr_ & 0x05, (c.z ? 0x04 : 0) | (c.c ? 0x01 : 0));
            EXPECT_EQ(ccr_ & 0x10, c.z ? 0 : 0x10) << "X stays";
            if (chk2 && c.c) {
                EXPECT_EQ(r.r11, ULONG(JITEXIT_CHK));
                EXPECT_EQ(r.r14 + 2, at + 4) << "exit PC = the next instruction";
            } else {
                EXPECT_EQ(r.r18, Sentinel());
            }
            at += 0x40;
        }
    }
}

TEST_F(Translation, ChkLeavesWhenOutOfBoundsWithNTellingWhichSide) {
    struct Case { ULONG value; ULONG r11; UBYTE n; } cases[] = {
        {5, 0, 0}, {0xFFFF, ULONG(JITEXIT_CHK), 0x08}, {11, ULONG(JITEXIT_CHK), 0}};
    ULONG at = Code(0);
    for (const Case &c : cases) {
        Put68k(at, {0x4182});            // chk.w d2,d0
        Jmp(at + 2, Sentinel());
        d_[0] = c.value;
        d_[2] = 10;
        const JITEnterResult r = Enter(at, 0x08 ^ c.n);
        if (!c.r11) {
            EXPECT_EQ(r.r18, Sentinel()) << c.value;
        }
        if (c.r11) {
            EXPECT_EQ(r.r11, c.r11) << c.value;
            EXPECT_EQ(r.r14 + 2, at + 2) << c.value;
            EXPECT_EQ(ccr_ & 0x08, c.n) << c.value;
        }
        at += 0x40;
    }
}

TEST_F(Translation, TrapvLeavesOnlyWhenVIsSet) {
    ULONG at = Code(0);
    for (UBYTE ccr : {0x00, 0x02}) {
        Put68k(at, {0x4E76});            // trapv
        Jmp(at + 2, Sentinel());
        const JITEnterResult r = Enter(at, ccr);
        if (ccr) {
            EXPECT_EQ(r.r11, ULONG(JITEXIT_TRAPCC));
            EXPECT_EQ(r.r14 + 2, at + 2) << "exit PC = the next instruction";
        } else {
            EXPECT_EQ(r.r18, Sentinel());
        }
        at += 0x40;
    }
}

TEST_F(Translation, PackAndUnpkMoveDigitsWithTheAdjustment) {
    // The reference CPU model has neither, so the values are worked out here.
    UBYTE bytes[4] = {0x01, 0x02, 0x00, 0x00};
    Put68k(Code(0), {0x8340, 0x0000});   // pack d0,d1,#0
    Put68k(Code(4), {0x8580, 0x3030});   // unpk d0,d2,#0x3030
    Put68k(Code(8), {0x8348, 0x0003});   // pack -(a0),-(a1),#3
    Put68k(Code(12), {0x8789, 0x0101});  // unpk -(a1),-(a3),#0x0101
    Jmp(Code(16), Sentinel());
    d_[0] = 0xAAAA0304;
    d_[1] = 0x11111111;
    d_[2] = 0x22222222;
    a_[0] = reinterpret_cast<ULONG>(bytes) + 2;
    a_[1] = reinterpret_cast<ULONG>(bytes) + 4;
    a_[3] = reinterpret_cast<ULONG>(bytes) + 2;
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(d_[1], 0x11111134u);
    EXPECT_EQ(d_[2], 0x22223034u) << "0x04 unpacked, plus 0x3030";
    EXPECT_EQ(bytes[3], 0x15) << "0x0102 + 3 packed";
    // The UNPK reads byte 2 (0x00) and writes 0x0101 over bytes 0 and 1.
    EXPECT_EQ(a_[1], reinterpret_cast<ULONG>(bytes) + 2);
    EXPECT_EQ(a_[3], reinterpret_cast<ULONG>(bytes));
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x01);
}

} // namespace
