// The dispatcher and the translation cache: translation on a miss, JMP abs.L followed,
// the fall-through block, the size limit of a translation, chaining and when it is not
// done, disabled contexts, blocks that run past their segment, and removing a segment.
// 68k code runs through the library's own translation wherever that translates it.
#include "entry_fixture.h"
#include <tavro/host.h>
#include <vector>

namespace {

using namespace entry_fixture;

// ---- 68k words -----------------------------------------------------------------------

constexpr ULONG kNop = 0x4E71, kRtr = 0x4E77, kRte = 0x4E73;
constexpr ULONG Moveq(int d, int value) { return 0x7000 | ULONG(d) << 9 | (ULONG(value) & 0xFF); }

// Code translated from a MOVEQ: the value, then N and Z, V and C cleared.
constexpr ULONG kMoveqWords = 4;         // with its flags
constexpr ULONG kMoveqWordsNoFlags = 1;  // whose flags the next MOVEQ overwrites

bool IsRelativeBranch(ULONG word) { return (word & 0xFC000003) == 0x48000000; }
const ULONG *BranchTarget(const ULONG *site) {
    const LONG d = LONG(site[0] << 6) >> 6 & ~3;
    return reinterpret_cast<const ULONG *>(reinterpret_cast<ULONG>(site) + d);
}

class Dispatch : public EntryTest {
protected:
    void TearDown() override {
        for (UWORD *area : areas_) {
            jit_->JITRemSegment(reinterpret_cast<ULONG>(area), 0);
            IExec->FreeVec(area);
        }
        EntryTest::TearDown();
    }
    // One more 4 KB area of 68k code (ILLEGAL throughout), registered for `length` bytes.
    ULONG AddArea(ULONG flags, ULONG length = kCodeBytes) {
        const TagItem aligned[] = {{AVT_Type, MEMF_CLEAR}, {AVT_Alignment, kCodeBytes}, {TAG_DONE, 0}};
        auto *area = static_cast<UWORD *>(IExec->AllocVecTagList(kCodeBytes, aligned));
        EXPECT_NE(area, nullptr);
        for (ULONG i = 0; i < kCodeBytes / 2; i++) area[i] = 0x4AFC;
        areas_.push_back(area);
        jit_->JITAddSegment(reinterpret_cast<ULONG>(area), length, flags);
        return reinterpret_cast<ULONG>(area);
    }
    void Jmp(ULONG at, ULONG to) { Put68k(at, {0x4EF9, to >> 16, to & 0xFFFF}); }
    void BraL(ULONG at, ULONG to) { Put68k(at, {0x60FF, (to - at - 2) >> 16, (to - at - 2) & 0xFFFF}); }
    JITSegment *SegmentAt(ULONG address) {
        for (MinNode *n = Base()->segmentList->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            auto *s = reinterpret_cast<JITSegment *>(n);
            if (s->start <= address && address <= s->end) return s;
        }
        return nullptr;
    }
    std::vector<UWORD *> areas_;
};

TEST_F(Dispatch, AMissTranslatesTheBlockAndTheNextEntryRunsTheSameCode) {
    Put68k(Code(0), {Moveq(0, 5), Moveq(1, -1)});
    Jmp(Code(4), Sentinel());
    JITEnterResult r = Enter(Code(0), 0x13);
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(d_[0], 5u);
    EXPECT_EQ(d_[1], 0xFFFFFFFFu);
    EXPECT_EQ(ccr_, 0x18) << "X kept, N from the last MOVEQ, V and C cleared";
    const ULONG *entry = TranslationOf(Code(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(TranslationOf(Code(2)), entry + kMoveqWordsNoFlags) << "every instruction can be entered";
    EXPECT_EQ(TranslationOf(Code(4)), entry + kMoveqWordsNoFlags + kMoveqWords);

    d_[0] = 0;
    r = Enter(Code(2), 0);
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(d_[0], 0u) << "entered at the second instruction";
    EXPECT_EQ(d_[1], 0xFFFFFFFFu);
    EXPECT_EQ(TranslationOf(Code(0)), entry) << "nothing translated again";
}

TEST_F(Dispatch, AJumpChainIsFollowedWithoutTranslationAndItsChainRequestDropped) {
    const ULONG w = Code(0x100), v = Code(0x180), x = Code(0x200), y = Code(0x300), z = Code(0x400);
    BraL(w, x);
    BraL(v, z);
    Jmp(x, y);
    Jmp(y, z);
    Put68k(z, {Moveq(0, 7)});
    Jmp(z + 2, Sentinel());
    for (int run = 0; run < 3; run++) {
        d_[0] = 0;
        JITEnterResult r = Enter(w);
        EXPECT_EQ(r.r18, Sentinel());
        EXPECT_EQ(d_[0], 7u);
        EXPECT_EQ(ctx_->pendingChainPC, 0u);
    }
    EXPECT_EQ(TranslationOf(x), nullptr);
    EXPECT_EQ(TranslationOf(y), nullptr);
    ASSERT_NE(TranslationOf(z), nullptr);
    const ULONG *stubToX = TranslationOf(w);
    EXPECT_EQ(stubToX[0], Lis(18, Hi(x))) << "the stub that led to the jump chain stays a stub";
    EXPECT_EQ(stubToX[2], Stw(18, CTX_PENDINGCHAIN, 17));

    // A stub whose target is translated already becomes a direct branch on its first use.
    Enter(v);
    const ULONG *stubToZ = TranslationOf(v);
    ASSERT_TRUE(IsRelativeBranch(stubToZ[0])) << std::hex << stubToZ[0];
    EXPECT_EQ(BranchTarget(stubToZ), TranslationOf(z));
    d_[0] = 0;
    EXPECT_EQ(Enter(v).r18, Sentinel());
    EXPECT_EQ(d_[0], 7u) << "the patched branch runs";
}

TEST_F(Dispatch, ABlockAtTheFallThroughPcGoesOverTheTentativeStubAnyOtherClosesTheBlock) {
    // 256 NOPs make a block of no code that ends by the instruction count alone.
    const ULONG nops = Code(0x800), after = nops + 512;
    for (ULONG a = nops; a < after; a += 2) Put68k(a, {kNop});
    Put68k(after, {Moveq(0, 3)});
    Jmp(after + 2, Sentinel());
    EXPECT_EQ(Enter(nops).r18, Sentinel());
    EXPECT_EQ(d_[0], 3u);
    const ULONG *first = TranslationOf(nops);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TranslationOf(nops + 510), first);
    EXPECT_EQ(TranslationOf(after), first) << "stored right behind, where the tentative stub was";

    JITSegment *segment = Segment();
    EXPECT_EQ(segment->fallThroughPC, after + 8);
    const auto *closing = static_cast<const ULONG *>(segment->writePosition);
    Put68k(Code(0), {Moveq(1, 4)});
    Jmp(Code(2), Sentinel());
    EXPECT_EQ(Enter(Code(0)).r18, Sentinel());
    EXPECT_EQ(d_[1], 4u);
    EXPECT_EQ(closing[0], Lis(18, Hi(after + 8))) << "a closing stub to the fall-through PC";
    EXPECT_EQ(closing[1], Ori(18, 18, Lo(after + 8)));
    EXPECT_EQ(TranslationOf(Code(0)), closing + JIT_CHAINSTUB_WORDS);
}

// A translator that makes a block of exactly gBlockBytes that leaves for gBlockExit.
ULONG gBlockBytes, gBlockExit;
ULONG SizedTranslator(JITContext *context, ULONG pc, ULONG **outputEnd) {
    Words exit;
    ExitTo(exit, gBlockExit);
    ULONG *out = context->scratchCode;
    *context->nextPair++ = pc;
    *context->nextPair++ = reinterpret_cast<ULONG>(out);
    for (ULONG i = 0; i < gBlockBytes / 4 - exit.w.size(); i++) *out++ = Ori(0, 0, 0);
    for (ULONG word : exit.w) *out++ = word;
    *outputEnd = out;
    return pc + 2;
}

TEST_F(Dispatch, ATranslationOfACodeBlockFitsInAFreshBlockAndFourBytesMoreExitWithCodeThree) {
    Put68k(Code(0), {Moveq(0, 1)});
    Jmp(Code(2), Sentinel());
    Enter(Code(0));
    JITSegment *segment = Segment();
    const APTR firstBlock = segment->currentBlock;
    ASSERT_NE(firstBlock, nullptr);

    auto *real = Base()->translator;
    Base()->translator = SizedTranslator;
    gBlockExit = Sentinel();
    gBlockBytes = 16384;
    JITEnterResult fits = Enter(Code(0x10));
    gBlockBytes = 16388;
    JITEnterResult tooLong = Enter(Code(0x20));
    Base()->translator = real;

    EXPECT_EQ(fits.r18, Sentinel());
    EXPECT_NE(segment->currentBlock, firstBlock);
    EXPECT_EQ(TranslationOf(Code(0x10)), segment->currentBlock) << "at the start of a fresh block";
    EXPECT_EQ(reinterpret_cast<ULONG>(segment->currentBlock) % Base()->cacheLineSize, 0u);
    EXPECT_EQ(tooLong.r18, 0u);
    EXPECT_EQ(tooLong.r11, ULONG(JITEXIT_BLOCKTOOLONG));
    EXPECT_EQ(ctx_->exitPC, Code(0x22)) << "the address after the block";
    EXPECT_EQ(TranslationOf(Code(0x20)), nullptr) << "nothing stored";
}

TEST_F(Dispatch, AStraightRunTooLongForOneCodeBlockIsCutIntoBlocksThatFit) {
    // 600 x MOVEM.L D0-A7,-(A1): each translates to 76 bytes, so that 256 of them (the
    // most a block takes) would not fit in 16,384 bytes.
    constexpr ULONG kCount = 600;
    for (ULONG i = 0; i < kCount; i++) Put68k(Code(4 * i), {0x48E1, 0xFFFF});
    Jmp(Code(4 * kCount), Sentinel());
    std::vector<ULONG> area(kCount * 16 + 16, 0);
    const ULONG top = reinterpret_cast<ULONG>(&area[kCount * 16]);
    for (int i = 0; i < 8; i++) d_[i] = 0xD0000000u + ULONG(i);
    a_[1] = top;
    const JITEnterResult r = Enter(Code(0));
    ASSERT_EQ(r.r18, Sentinel()) << "exit code " << r.r11 << " at " << std::hex << r.r14 + 2;
    EXPECT_EQ(a_[1], top - kCount * 64) << "every one of them ran";
    for (ULONG n = 0; n < kCount; n += 123) {
        const ULONG *stored = &area[(kCount - 1 - n) * 16];
        EXPECT_EQ(stored[0], 0xD0000000u) << n;
        EXPECT_EQ(stored[9], top - n * 64 - 4) << "A1 as a 68040 stores it, instruction " << n;
    }
    EXPECT_NE(TranslationOf(Code(0)), nullptr);
}

TEST_F(Dispatch, NoMemoryForAPcMapOrACodeBlockExitsWithCodeOneAndNothingOfTheBlockRuns) {
    // A segment of its own on a page of its own, so that its PC map and code block are
    // made by this translation: each allocation fails in turn, until none does.
    const TagItem aligned[] = {{AVT_Type, MEMF_CLEAR}, {AVT_Alignment, 0x10000}, {TAG_DONE, 0}};
    auto *area = static_cast<UWORD *>(IExec->AllocVecTagList(0x10000, aligned));
    ASSERT_NE(area, nullptr);
    const ULONG code = reinterpret_cast<ULONG>(area);
    jit_->JITAddSegment(code, 64, 0);
    Put68k(code, {Moveq(0, 5)});
    Jmp(code + 2, Sentinel());
    int failures = 0;
    for (long fail = 0; fail < 10; fail++) {
        SCOPED_TRACE(fail);
        d_[0] = 0;
        tavro::FailAllocationAfter(fail);
        const JITEnterResult r = Enter(code);
        tavro::FailAllocationAfter(-1);
        if (r.r18 == Sentinel()) break;
        failures++;
        EXPECT_EQ(r.r18, 0u);
        EXPECT_EQ(r.r11, ULONG(JITEXIT_NOMEMORY));
        EXPECT_TRUE(r.r14 + 2 == code || r.r14 + 2 == code + 8)
            << std::hex << r.r14 + 2 << ": the PC map's address, or the address after the block";
        EXPECT_EQ(d_[0], 0u) << "nothing of the block ran";
    }
    EXPECT_GE(failures, 2) << "the PC map and the code block (its record, its pool item)";
    EXPECT_EQ(d_[0], 5u);
    jit_->JITRemSegment(code, 0);
    IExec->FreeVec(area);
}

TEST_F(Dispatch, ASegmentWithFlagBitTwoNeverHasAStubPatched) {
    const ULONG n = AddArea(JITSEGF_NOCHAIN);
    BraL(n, n + 0x100);
    Put68k(n + 0x100, {Moveq(0, 2)});
    Jmp(n + 0x102, Sentinel());
    for (int run = 0; run < 3; run++) {
        d_[0] = 0;
        EXPECT_EQ(Enter(n).r18, Sentinel());
        EXPECT_EQ(d_[0], 2u);
    }
    const ULONG *exit = TranslationOf(n);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit[0], Lis(18, Hi(n + 0x100))) << "still the plain exit";
    EXPECT_NE(exit[2], Stw(18, CTX_PENDINGCHAIN, 17)) << "no chain stub at all";
    const ULONG *closing = TranslationOf(n + 0x100) + kMoveqWords;
    EXPECT_NE(closing[2], Stw(18, CTX_PENDINGCHAIN, 17));
}

TEST_F(Dispatch, ADisabledContextLeavesEveryMissToTheCaller) {
    Put68k(Code(0), {Moveq(0, 1)});
    Jmp(Code(2), Sentinel());
    jit_->JITGetSegmentsTags(ctx_, JITTAG_Enable, FALSE, TAG_DONE);
    JITEnterResult r = Enter(Code(0));
    EXPECT_EQ(r.r18, Code(0));
    EXPECT_EQ(ctx_->exitCode, 0u);
    EXPECT_EQ(TranslationOf(Code(0)), nullptr);
    EXPECT_EQ(d_[0], 0xD0D00000u);
}

TEST_F(Dispatch, ABlockThatRunsPastItsSegmentPublishesNothingBeyondTheEnd) {
    const ULONG e = AddArea(0, 4); // [e, e + 4], the end included
    Put68k(e, {Moveq(0, 1), Moveq(1, 2), Moveq(2, 3), Moveq(3, 4)});
    Jmp(e + 8, Sentinel());
    EXPECT_EQ(Enter(e).r18, Sentinel());
    EXPECT_EQ(d_[3], 4u) << "the whole block ran";
    for (ULONG offset : {0u, 2u, 4u}) EXPECT_NE(TranslationOf(e + offset), nullptr) << offset;
    for (ULONG offset : {6u, 8u}) EXPECT_EQ(TranslationOf(e + offset), nullptr) << offset;
}

TEST_F(Dispatch, UntranslatableInstructionsAndReturnsFromExceptions) {
    // The block holds what comes before an opcode without a translation, whose address
    // is exit PC - 2.
    Put68k(Code(0), {Moveq(0, 6), Moveq(1, 7), 0x50C8, 0x0000 /* DBT D0: no translation */});
    JITEnterResult r = Enter(Code(0));
    EXPECT_EQ(r.r11, ULONG(JITEXIT_UNTRANSLATABLE));
    EXPECT_EQ(r.r14, Code(4));
    EXPECT_EQ(d_[0], 6u);
    EXPECT_EQ(d_[1], 7u);

    // RTR and RTE as translated code reaches them.
    auto *sp = reinterpret_cast<UWORD *>(a_[7]);
    auto frame = [&](std::initializer_list<UWORD> words) {
        int i = 0;
        for (UWORD w : words) sp[i++] = w;
    };
    const UWORD pcHi = UWORD(Sentinel() >> 16), pcLo = UWORD(Sentinel());
    Put68k(Code(0x40), {kRtr});
    frame({0x001F, pcHi, pcLo});
    const ULONG top = a_[7];
    r = Enter(Code(0x40), 0);
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(ccr_, 0x1F) << "X, V and C in r20, N and Z in CR1";
    EXPECT_EQ(a_[7], top + 6);

    Put68k(Code(0x60), {kRte});
    struct {
        UWORD format;
        ULONG popped; // 0: exit code 5
    } cases[] = {{0x0000, 8}, {0x1000, 8}, {0x2000, 12}, {0x3000, 12}, {0x7000, 60}, {0xB000, 0}, {0x4000, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        a_[7] = top;
        frame({0x2715, pcHi, pcLo, c.format});
        r = Enter(Code(0x60), 0);
        EXPECT_EQ(ccr_, 0x15) << "the frame's condition codes either way";
        if (c.popped) {
            EXPECT_EQ(r.r18, Sentinel());
            EXPECT_EQ(a_[7], top + c.popped);
        } else {
            EXPECT_EQ(r.r18, 0u);
            EXPECT_EQ(r.r11, ULONG(JITEXIT_BADFRAME));
            EXPECT_EQ(ctx_->exitPC, Sentinel()) << "the frame's PC";
            EXPECT_EQ(a_[7], top) << "the stack is not moved";
        }
    }
}

TEST_F(Dispatch, AnInstructionCacheClearOverASegmentDropsItsTranslationsAndChains) {
    const ULONG s0 = Code(0x200), s1 = Code(0x100); // forward: no break check before the stub
    Put68k(s0, {Moveq(0, 3)});
    Jmp(s0 + 2, Sentinel());
    BraL(s1, s0);
    for (int run = 0; run < 3; run++) EXPECT_EQ(Enter(s1).r18, Sentinel());
    const ULONG *oldS1 = TranslationOf(s1);
    ASSERT_NE(oldS1, nullptr);
    ASSERT_TRUE(IsRelativeBranch(oldS1[0])) << "chained";

    // Clears elsewhere, and data-cache clears, leave the translations alone.
    const ULONG other = AddArea(0);
    IExec->CacheClearE(reinterpret_cast<APTR>(other), 64, CACRF_ClearI);
    IExec->CacheClearE(reinterpret_cast<APTR>(s0), 2, CACRF_ClearD);
    EXPECT_NE(TranslationOf(s0), nullptr);
    EXPECT_TRUE(IsRelativeBranch(oldS1[0]));

    Put68k(s0, {Moveq(0, 5)});
    IExec->CacheClearE(reinterpret_cast<APTR>(s0), 2, CACRF_ClearI);
    EXPECT_EQ(TranslationOf(s0), nullptr);
    EXPECT_EQ(TranslationOf(s1), nullptr);
    EXPECT_EQ(oldS1[0], Lis(18, Hi(s0))) << "the old code's stub goes to the dispatcher again";
    d_[0] = 0;
    EXPECT_EQ(Enter(s1).r18, Sentinel());
    EXPECT_EQ(d_[0], 5u);

    // The whole cache, too.
    for (int run = 0; run < 2; run++) EXPECT_EQ(Enter(s1).r18, Sentinel());
    Put68k(s0, {Moveq(0, 6)});
    IExec->CacheClearU();
    EXPECT_EQ(Enter(s1).r18, Sentinel());
    EXPECT_EQ(d_[0], 6u);
}

// Where a conditional branch word (bc) goes.
const ULONG *BranchTargetOf(const ULONG *word) {
    const LONG d = LONG(WORD(*word & 0xFFFC));
    return reinterpret_cast<const ULONG *>(reinterpret_cast<ULONG>(word) + ULONG(d));
}

TEST_F(Dispatch, ABackwardBranchStraightIntoItsOwnBlockGoesThroughItsStubAfterACacheClear) {
    // start: moveq #3,d0; loop: addq.l #1,d1; subq.l #1,d0; bne.s loop; jmp sentinel
    const ULONG start = Code(0x300), loop = start + 2, branch = start + 6;
    Put68k(start, {Moveq(0, 3), 0x5281, 0x5380, 0x66FA});
    Jmp(start + 8, Sentinel());
    d_[1] = 0;
    EXPECT_EQ(Enter(start).r18, Sentinel());
    EXPECT_EQ(d_[1], 3u);
    const ULONG *loopCode = TranslationOf(loop);
    const ULONG *site = TranslationOf(branch);
    ASSERT_NE(loopCode, nullptr);
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(*site >> 26, 16u) << "the branch is one bc";
    EXPECT_EQ(BranchTargetOf(site), loopCode) << "straight to the loop's code, no stub between";

    Put68k(loop, {0x5481}); // addq.l #2,d1
    IExec->CacheClearE(reinterpret_cast<APTR>(loop), 2, CACRF_ClearI);
    EXPECT_EQ(TranslationOf(loop), nullptr);
    EXPECT_EQ(*BranchTargetOf(site), Lis(18, Hi(loop))) << "the old code's branch goes to the dispatcher again";
    d_[1] = 0;
    EXPECT_EQ(Enter(start).r18, Sentinel());
    EXPECT_EQ(d_[1], 6u) << "the patched loop runs";
}

TEST_F(Dispatch, EveryBackwardBranchCountsAndThe65536thLeavesWithCodeSevenAtItself) {
    struct Case {
        const char *name;
        std::vector<ULONG> loop; // at start + 2, after moveq #3,d1
    } cases[] = {
        {"bra.s", {0x5281, 0x60FC}},           // loop: addq.l #1,d1; bra.s loop
        {"bne.w", {0x5281, 0x6600, 0xFFFC}},   // loop: addq.l #1,d1; bne.w loop
        {"dbf", {0x5281, 0x51C8, 0xFFFC}},     // loop: addq.l #1,d1; dbf d0,loop
        {"jmp abs.l", {0x5281, 0x4EF9, 0, 0}}, // loop: addq.l #1,d1; jmp loop
    };
    ULONG at = 0;
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        at += 0x40;
        const ULONG start = Code(at), loop = start + 2, branch = loop + 2;
        if (c.loop[1] == 0x4EF9) {
            c.loop[2] = loop >> 16;
            c.loop[3] = loop & 0xFFFF;
        }
        Put68k(start, {Moveq(1, 3)});
        for (size_t k = 0; k < c.loop.size(); k++) Put68k(loop + 2 * ULONG(k), {c.loop[k]});
        d_[0] = 0xFFFF;
        const JITEnterResult r = Enter(start);
        EXPECT_EQ(r.r18, 0u);
        EXPECT_EQ(r.r11, 7u);
        EXPECT_EQ(r.r14, branch) << "the branch runs again on the next entry";
        EXPECT_EQ(d_[1], 3u + 65536u) << "65535 rounds went back, the last one stops at the branch";
        if (c.loop[1] == 0x51C8) {
            EXPECT_EQ(d_[0] & 0xFFFF, 0u) << "dbf ran 65535 times";
        }
    }
    // A forward branch does not count, nor does a loop whose round trip leaves.
    Put68k(Code(0x200), {0x6002, kNop, Moveq(0, 1)}); // bra.s +2 over a nop
    Jmp(Code(0x206), Sentinel());
    EXPECT_EQ(Enter(Code(0x200)).r18, Sentinel());
}

// Whether the translation from `code` on holds, within `words`, a bc that only counts
// down (bdnz): the counted form of a loop closed by a compare of addresses.
bool HasCountingBranch(const ULONG *code, ULONG words) {
    for (ULONG i = 0; i < words; i++)
        if ((code[i] & 0xFFFF0000) == 0x42000000) return true;
    return false;
}

TEST_F(Dispatch, ALoopClosedByAnAddressCompareStillLeavesWithCodeSevenAfter65536Rounds) {
    // start: moveq #3,d1; loop: addq.l #1,d1; move.w (a0)+,d2; cmpa.l a1,a0; bne.s loop;
    // jmp sentinel. Where the addresses meet only after the count runs out (never, past
    // the end of the address space, or one round later) or just as it does, the 65536th
    // branch leaves with code 7 at itself, and the next entry goes on from there.
    constexpr ULONG kStep = 2, kRounds = 65536;
    const ULONG bytes = 2 * kStep * kRounds; // two entries of reads
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVec(bytes, MEMF_CLEAR));
    ASSERT_NE(buffer, nullptr);
    const ULONG data = reinterpret_cast<ULONG>(buffer);
    const ULONG start = Code(0x400), loop = start + 2, branch = start + 8;
    Put68k(start, {Moveq(1, 3), 0x5281, 0x3418, 0xB1C9, 0x66F8});
    Jmp(start + 10, Sentinel());
    struct Case {
        const char *name;
        ULONG bound;      // A1
        ULONG moreRounds; // after the second entry, 0: it stops again with code 7
    } cases[] = {
        {"distance 0: meets after 2^31 rounds", data, 0},
        {"odd distance: never meets", data + 1, 0},
        {"bound below: meets past the top of memory", data - 2, 0},
        {"meets at the 65536th compare", data + kStep * kRounds, 0},
        {"meets one round later", data + kStep * (kRounds + 1), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        a_[0] = data;
        a_[1] = c.bound;
        d_[1] = 0;
        JITEnterResult r = Enter(start);
        EXPECT_EQ(r.r18, 0u);
        EXPECT_EQ(r.r11, 7u);
        EXPECT_EQ(r.r14, branch) << "the branch runs again on the next entry";
        EXPECT_EQ(d_[1], 3u + kRounds);
        EXPECT_EQ(a_[0], data + kStep * kRounds);
        r = Enter(r.r14, ccr_);
        if (c.bound == data + kStep * kRounds) {
            EXPECT_EQ(r.r18, Sentinel()) << "the compare met: the branch is not taken";
            EXPECT_EQ(d_[1], 3u + kRounds);
        } else if (c.moreRounds) {
            EXPECT_EQ(r.r18, Sentinel());
            EXPECT_EQ(d_[1], 3u + kRounds + c.moreRounds);
            EXPECT_EQ(a_[0], c.bound);
        } else {
            EXPECT_EQ(r.r11, 7u);
            EXPECT_EQ(a_[0], data + 2 * kStep * kRounds - kStep) << "65535 more rounds";
            a_[0] = data; // keep the reads inside the buffer
        }
    }
    const ULONG *loopCode = TranslationOf(loop);
    ASSERT_NE(loopCode, nullptr);
    EXPECT_TRUE(HasCountingBranch(loopCode, 64)) << "the loop runs counted";
    IExec->FreeVec(buffer);
}

TEST_F(Dispatch, ACountedLoopCaughtByACacheClearLeavesWithTheCountItHadUsed) {
    // The loop of the test above, translated, then its code dropped by a cache clear
    // while (as for another task still inside it) its old translation stays published:
    // every counted round now leaves through the loop's stub with the count the plain
    // loop would have, so the 65536th branch still stops at itself.
    constexpr ULONG kStep = 2, kRounds = 65536;
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVec(kStep * (kRounds + 1), MEMF_CLEAR));
    ASSERT_NE(buffer, nullptr);
    const ULONG data = reinterpret_cast<ULONG>(buffer);
    const ULONG start = Code(0x400), loop = start + 2, branch = start + 8;
    Put68k(start, {Moveq(1, 3), 0x5281, 0x3418, 0xB1C9, 0x66F8});
    Jmp(start + 10, Sentinel());
    a_[0] = data;
    a_[1] = data + 8 * kStep;
    EXPECT_EQ(Enter(start).r18, Sentinel());
    EXPECT_EQ(d_[1], 3u + 8u);
    ULONG *old = TranslationOf(loop);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(HasCountingBranch(old, 64));

    IExec->CacheClearE(reinterpret_cast<APTR>(loop), 2, CACRF_ClearI);
    ASSERT_EQ(TranslationOf(loop), nullptr);
    Base()->pageDirectory[loop >> 16]->pcMap[(loop & 0xFFFF) >> 1] = reinterpret_cast<ULONG>(old);
    a_[0] = data;
    a_[1] = data + kStep * (kRounds + 1);
    d_[1] = 0;
    JITEnterResult r = Enter(loop);
    EXPECT_EQ(r.r18, 0u);
    EXPECT_EQ(r.r11, 7u);
    EXPECT_EQ(r.r14, branch);
    EXPECT_EQ(d_[1], kRounds);
    EXPECT_EQ(a_[0], data + kStep * kRounds);
    r = Enter(r.r14, ccr_);
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(d_[1], kRounds + 1);
    EXPECT_EQ(a_[0], a_[1]);
    IExec->FreeVec(buffer);
}

TEST_F(Dispatch, RemovingASegmentLeavesNoBranchIntoItsCode) {
    // S (the fixture's segment) leaves for T; T's code goes when T is removed. Chains
    // inside S are patched, the exit from S to T never is.
    const ULONG t = AddArea(0);
    const ULONG s0 = Code(0x200), s1 = Code(0x100); // forward: no break check before the stub
    Put68k(s0, {Moveq(0, 3)});
    BraL(s0 + 2, t);
    Put68k(t, {Moveq(1, 9)});
    Jmp(t + 2, Sentinel());
    BraL(s1, s0);
    for (int run = 0; run < 3; run++) {
        d_[1] = 0;
        EXPECT_EQ(Enter(s1).r18, Sentinel());
        EXPECT_EQ(d_[1], 9u);
    }
    const ULONG *inside = TranslationOf(s1);
    EXPECT_TRUE(IsRelativeBranch(inside[0])) << "S to S is chained";
    const ULONG *toT = TranslationOf(s0) + kMoveqWords;
    EXPECT_EQ(toT[0], Lis(18, Hi(t))) << "S to T is not";

    jit_->JITRemSegment(t, 0);
    areas_.clear();
    Put68k(t, {0x4AFC}); // were T's old code still reached, it would run again
    for (int run = 0; run < 2; run++) {
        d_[0] = d_[1] = 0;
        JITEnterResult r = Enter(s1);
        EXPECT_EQ(r.r18, t) << "through the dispatcher, which no longer translates there";
        EXPECT_EQ(d_[0], 3u);
        EXPECT_EQ(d_[1], 0u);
    }
    IExec->FreeVec(reinterpret_cast<APTR>(t));
}

} // namespace
