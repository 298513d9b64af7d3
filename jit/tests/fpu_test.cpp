// The floating-point unit as translated 68k code meets it where the reference CPU model
// cannot serve: exits (FTRAPcc, BSUN, refused FRESTORE frames, command words without a
// translation), FPCR and FPSR as the 68k reads them back, FDBcc, FSAVE and FRESTORE,
// the square root's special values, the truncating extended conversion, and the host's
// own FPSCR kept apart from the 68k's.
#include "entry_fixture.h"
#include <cfenv>
#include <cmath>
#include <cstring>

namespace {

using namespace entry_fixture;

ULONG High(double d) {
    ULONG w[2];
    memcpy(w, &d, 8);
    return w[0];
}
ULONG Low(double d) {
    ULONG w[2];
    memcpy(w, &d, 8);
    return w[1];
}

class Fpu : public EntryTest {
protected:
    // Plants 68k words at a fresh offset, followed by a jump to the sentinel, and runs them.
    JITEnterResult Run(std::initializer_list<ULONG> words) {
        at_ += 0x80;
        start_ = Code(at_);
        ULONG p = start_;
        for (ULONG w : words) {
            Put68k(p, {w});
            p += 2;
        }
        end_ = p;
        Put68k(p, {0x4EF9, Sentinel() >> 16, Sentinel() & 0xFFFF});
        return Enter(start_);
    }
    ULONG Bytes(ULONG offsetFromStart) const { return start_ + offsetFromStart; }
    ULONG at_ = 0, start_ = 0, end_ = 0;
    ULONG data_[32] = {};
    ULONG Data() const { return reinterpret_cast<ULONG>(data_); }
};

constexpr ULONG kFtstFp0 = 0x003A;
constexpr ULONG kFmoveD0ToFpcr[] = {0xF200, 0x9000};
constexpr ULONG kFmoveFpcrToD1[] = {0xF201, 0xB000};

TEST_F(Fpu, FtrapccLeavesAfterTheInstructionOnlyWhenItsPredicateHolds) {
    fp_[0] = 0;
    JITEnterResult r = Run({0xF200, kFtstFp0, 0xF27C, 0x0001 /* ftrapeq */});
    EXPECT_EQ(r.r18, 0u);
    EXPECT_EQ(r.r11, ULONG(JITEXIT_TRAPCC));
    EXPECT_EQ(r.r14 + 2, Bytes(8)) << "exit PC = the next instruction";
    r = Run({0xF200, kFtstFp0, 0xF27C, 0x000E /* ftrapne */});
    EXPECT_EQ(r.r18, Sentinel());
}

TEST_F(Fpu, ASignalingPredicateOnANaNSetsBsunAndLeavesWithCode6WhenItIsEnabled) {
    fp_[0] = NAN;
    // BSUN disabled: FBGT goes on (not taken), FPSR shows BSUN, IOP and the NaN code.
    JITEnterResult r = Run({0xF200, kFtstFp0, 0xF292, 0x0004 /* fbgt over the moveq */, 0x7E01,
                            0xF201, 0xA800 /* fmove.l fpsr,d1 */});
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(d_[7], 1u);
    EXPECT_EQ(d_[1], 0x01008080u);
    // Enabled: code 6 with the branch as the instruction to run again.
    d_[0] = 0x8000;
    r = Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF200, kFtstFp0, 0xF292, 0x0004});
    EXPECT_EQ(r.r11, ULONG(JITEXIT_BSUN));
    EXPECT_EQ(r.r14, Bytes(8)) << "exit PC - 2 = the FBGT";
    // A quiet predicate on the same NaN never traps.
    r = Run({0xF200, kFtstFp0, 0xF282, 0x0004 /* fbogt */});
    EXPECT_EQ(r.r18, Sentinel());
}

TEST_F(Fpu, FpcrAndFpsrReadBackWhatTheFpscrKeeps) {
    struct Case {
        bool fpcr;
        ULONG written, read;
    } cases[] = {
        {true, 0x00000020, 0x00000020},   // toward minus infinity
        {true, 0x00000030, 0x00000030},   // toward plus infinity
        {true, 0x0000FF00, 0x0000FE00},   // INEX1 is not kept
        {true, 0x00004000, 0x00006000},   // SNAN and OPERR share one enable
        {false, 0x08000000, 0x08000000},  // N
        {false, 0x04000000, 0x04000000},  // Z
        {false, 0x02000000, 0x02000000},  // I
        {false, 0x00002000, 0x00002080},  // OPERR: accrued IOP
        {false, 0x00000A00, 0x00000A28},  // UNFL and INEX2: accrued UNFL and INEX
        {false, 0x00FF0000, 0x00000000},  // the quotient byte is not kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.written);
        d_[0] = c.written;
        d_[1] = 0xDEADBEEF;
        if (c.fpcr) Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], kFmoveFpcrToD1[0], kFmoveFpcrToD1[1]});
        else Run({0xF200, 0x8800, 0xF201, 0xA800});
        EXPECT_EQ(d_[1], c.read);
        d_[0] = 0;
        Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF200, 0x8800});
    }
    // FPIAR is the context's word.
    d_[0] = 0x12345678;
    Run({0xF200, 0x8400, 0xF201, 0xA400});
    EXPECT_EQ(d_[1], 0x12345678u);
}

TEST_F(Fpu, FmoveLongRoundsByTheFpcrAndKeepsTheClassOfTheValue) {
    const struct {
        ULONG fpcr;
        double value;
        ULONG rounded;
    } cases[] = {
        {0x00, 1.5, 2}, {0x00, 2.5, 2}, {0x10, 1.7, 1}, {0x20, -1.5, ULONG(-2)}, {0x30, 1.1, 2}, {0x20, 1.9, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        d_[0] = c.fpcr;
        fp_[0] = c.value;
        // fmove.l fp0,d2; fslt d3: the class is that of FP0, negative or not.
        Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF202, 0x6000, 0xF243, 0x0014});
        EXPECT_EQ(d_[2], c.rounded);
        EXPECT_EQ(d_[3] & 0xFF, c.value < 0 ? 0xFFu : 0u);
    }
}

TEST_F(Fpu, The68ksRoundingModeStaysWithItsContextAndOutOfTheHost) {
    d_[0] = 0x10; // toward zero
    Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1]});
    EXPECT_EQ(fegetround(), FE_TONEAREST) << "the host's FPSCR came back";
    Run({kFmoveFpcrToD1[0], kFmoveFpcrToD1[1]});
    EXPECT_EQ(d_[1], 0x10u) << "the 68k's FPCR is there on the next entry";
}

// An enabled exception is the 68k's business only: the host takes no trap (which would
// end the whole system), the program runs on with the IEEE result, and the FPSR shows
// the exception and its accrued bit as the 68k defines them (OVFL and UNFL come with
// INEX2 when the result is inexact; AIOP from OPERR, AOVFL, AUNFL from UNFL and INEX2,
// ADZ, AINEX from INEX2 or OVFL).
TEST_F(Fpu, AnEnabledExceptionSetsItsBitsAndTheProgramRunsOn) {
    const struct {
        ULONG fpcr;
        double a, b;
        bool multiply;
        ULONG high, low, fpsr;
    } cases[] = {
        {0x0400, 1.0, 0.0, false, 0x7FF00000, 0, 0x02000410},        // divide by zero: plus infinity
        {0x0200, 1.0, 3.0, false, 0x3FD55555, 0x55555555, 0x00000208}, // inexact
        {0x6000, 0.0, 0.0, false, 0x7FF80000, 0, 0x01002080},         // 0/0: operand error, the NaN
        {0x1000, 1e308, 10.0, true, 0x7FF00000, 0, 0x02001248},       // overflow
        {0x0800, 1e-308, 1e-10, true, 0x00000000, 0x000316A2, 0x00000A28}, // underflow to a denormal
        {0x7E00, 1.0, 0.0, false, 0x7FF00000, 0, 0x02000410},        // every enable at once
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fpcr << " " << c.a);
        d_[0] = c.fpcr;
        d_[3] = 0;
        fp_[0] = c.a;
        fp_[1] = c.b;
        const JITEnterResult r = Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF203, 0x8800 /* fmove.l d3,fpsr */, 0xF200,
                                      c.multiply ? 0x0423u : 0x0420u, 0xF201, 0xA800 /* fmove.l fpsr,d1 */,
                                      0xF202, 0xB000 /* fmove.l fpcr,d2 */, 0x7E07 /* moveq #7,d7: ran on */});
        EXPECT_EQ(r.r18, Sentinel());
        EXPECT_EQ(d_[7], 7u);
        EXPECT_EQ(High(fp_[0]), c.high);
        EXPECT_EQ(Low(fp_[0]), c.low);
        EXPECT_EQ(d_[1], c.fpsr);
        EXPECT_EQ(d_[2], c.fpcr) << "the enables read back";
        d_[7] = 0;
    }
    d_[0] = 0;
    Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF200, 0x8800});
}

TEST_F(Fpu, FrestoreTakesNullAndIdleFramesAndRefusesOthersWithCode5) {
    auto *frame = reinterpret_cast<UBYTE *>(data_);
    struct Case {
        UBYTE version, size;
        ULONG length; // 0: refused
    } cases[] = {{0x41, 0x00, 4}, {0x41, 0x30, 52}, {0x41, 0x60, 100}, {0x41, 0x18, 0}, {0x60, 0x00, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.version) << " " << int(c.size));
        frame[0] = c.version;
        frame[1] = c.size;
        a_[0] = Data();
        const JITEnterResult r = Run({0xF358 /* frestore (a0)+ */});
        if (c.length) {
            EXPECT_EQ(r.r18, Sentinel());
            EXPECT_EQ(a_[0], Data() + c.length);
        } else {
            EXPECT_EQ(r.r11, ULONG(JITEXIT_BADFRAME));
            EXPECT_EQ(r.r14, start_) << "exit PC - 2 = the FRESTORE";
            EXPECT_EQ(a_[0], Data()) << "A0 as it was";
        }
    }
    // The null frame resets the unit.
    frame[0] = 0;
    a_[0] = Data();
    d_[0] = 0x30;
    Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF200, 0x8400 /* fpiar */, 0xF350 /* frestore (a0) */,
         kFmoveFpcrToD1[0], kFmoveFpcrToD1[1], 0xF202, 0xA400 /* fmove.l fpiar,d2 */});
    EXPECT_EQ(d_[1], 0u);
    EXPECT_EQ(d_[2], 0u);
    for (int i = 0; i < 8; i++) EXPECT_TRUE(std::isnan(fp_[i])) << "FP" << i;
}

TEST_F(Fpu, FsaveSavesAnIdleFrameThatFrestoreTakesBack) {
    const ULONG top = a_[7];
    fp_[3] = 6.5;
    const JITEnterResult r = Run({0xF327 /* fsave -(a7) */, 0x2017 /* move.l (a7),d0 */, 0xF35F /* frestore (a7)+ */});
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(d_[0], 0x41000000u);
    EXPECT_EQ(a_[7], top);
    EXPECT_EQ(fp_[3], 6.5);
}

TEST_F(Fpu, FdbccCountsTheLowWordDownUntilThePredicateHoldsOrTheCounterRunsOut) {
    // loop: addq.l #1,d7; fdb<cc> d0,loop
    const struct {
        const char *name;
        ULONG predicate;
        ULONG counter, runs, counterAfter;
    } cases[] = {
        {"fdbf", 0x00, 0xABCD0003, 4, 0xABCDFFFF},
        {"fdbf from 0", 0x00, 0x00010000, 1, 0x0001FFFF},
        {"fdbt", 0x0F, 0x00000003, 1, 0x00000003},
        {"fdbeq on zero", 0x01, 0x00000005, 1, 0x00000005},
        {"fdbne on zero", 0x0E, 0x00000002, 3, 0x0000FFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fp_[0] = 0;
        d_[0] = c.counter;
        d_[7] = 0;
        Run({0xF200, kFtstFp0, 0x5287, 0xF248, c.predicate, 0xFFFA});
        EXPECT_EQ(d_[7], c.runs);
        EXPECT_EQ(d_[0], c.counterAfter);
    }
}

TEST_F(Fpu, FmovemMovesRegisterListsAsExtendedValuesInTheirOrder) {
    for (int i = 0; i < 8; i++) fp_[i] = i + 0.5;
    const ULONG top = a_[7];
    // fmovem.x fp0/fp2/fp7,-(a7); fmovem.x (a7)+,fp1/fp3/fp6: FP0 lowest in memory.
    Run({0xF227, 0xE085, 0x2217 /* move.l (a7),d1 */, 0xF21F, 0xD052});
    EXPECT_EQ(a_[7], top);
    EXPECT_EQ(d_[1], 0x3FFE0000u) << "0.5 first";
    EXPECT_EQ(fp_[1], 0.5);
    EXPECT_EQ(fp_[3], 2.5);
    EXPECT_EQ(fp_[6], 7.5);
    // The dynamic forms take the list from a data register: fmovem.x d3,-(a7) and back
    // with fmovem.x (a7)+,d4 (ascending list 0x01 = FP7).
    for (int i = 0; i < 8; i++) fp_[i] = -i;
    d_[3] = 0x01;  // predecrement list: FP0
    d_[4] = 0x01;  // ascending list: FP7
    Run({0xF227, 0xE830, 0xF21F, 0xD840});
    EXPECT_EQ(fp_[7], 0.0);
    EXPECT_EQ(a_[7], top);
    // Control registers at consecutive long words: FPCR, FPSR, FPIAR.
    d_[0] = 0x20;
    Run({kFmoveD0ToFpcr[0], kFmoveD0ToFpcr[1], 0xF200, 0x8400, 0xF227, 0xBC00 /* fmovem.l fpcr/fpsr/fpiar,-(a7) */,
         0x2017, 0x222F, 0x0008 /* move.l (a7),d0; move.l 8(a7),d1 */, 0xF21F, 0x9C00});
    EXPECT_EQ(d_[0], 0x20u);
    EXPECT_EQ(d_[1], 0x20u);
    EXPECT_EQ(a_[7], top);
}

TEST_F(Fpu, TheSquareRootsSpecialValues) {
    const struct {
        double x;
        ULONG high, low;
    } cases[] = {
        {INFINITY, 0x7FF00000, 0}, {-0.0, 0x80000000, 0}, {0.0, 0, 0}, {-4, 0x7FF80000, 0},
        {NAN, 0x7FF80000, 0}, {4, 0x40000000, 0}, {2, 0x3FF6A09E, 0x667F3BCD},
        {1e-310, High(std::sqrt(1e-310)), Low(std::sqrt(1e-310))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        fp_[0] = c.x;
        Run({0xF200, 0x0004 /* fsqrt.x fp0 */});
        EXPECT_EQ(High(fp_[0]), c.high);
        EXPECT_EQ(Low(fp_[0]), c.low);
    }
}

TEST_F(Fpu, ExtendedToDoubleTruncatesTheBitsADoubleHasNoRoomFor) {
    data_[0] = 0x40000000;
    data_[1] = 0xABCDEF01;
    data_[2] = 0x234567FF;
    a_[0] = Data();
    Run({0xF210, 0x4800 /* fmove.x (a0),fp0 */});
    EXPECT_EQ(High(fp_[0]), 0x400579BDu);
    EXPECT_EQ(Low(fp_[0]), 0xE02468ACu);
}

TEST_F(Fpu, CommandWordsWithoutATranslationLeaveWithCode2AfterTheInstruction) {
    a_[0] = Data();
    const struct {
        const char *name;
        std::vector<ULONG> words;
    } cases[] = {
        {"fmovecr #0x10", {0xF200, 0x5C10}},
        {"packed decimal source", {0xF210, 0x4C00}},
        {"fmove.d d0,fp0", {0xF200, 0x5400}},
        {"fmovem.x to d0", {0xF200, 0xF000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        at_ += 0x80;
        start_ = Code(at_);
        for (size_t k = 0; k < c.words.size(); k++) Put68k(start_ + 2 * ULONG(k), {c.words[k]});
        const JITEnterResult r = Enter(start_);
        EXPECT_EQ(r.r11, ULONG(JITEXIT_UNTRANSLATABLE));
        EXPECT_EQ(r.r14 + 2, start_ + 2 * ULONG(c.words.size()));
        EXPECT_EQ(a_[0], Data());
    }
}

} // namespace
