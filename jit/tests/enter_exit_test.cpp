// Contexts, and entering and leaving translated code: the register file in its fixed
// PowerPC registers, the CCR conversions, the exits, JITLookup's answers, and a host
// whose registers (thread pointer and small-data pointer included) are intact after
// every return. Translated blocks are planted in a segment's code store and PC map as the
// translation cache publishes them, and really run.
#include "entry_fixture.h"
#include <cerrno>
#include <string>

namespace {

using namespace entry_fixture;
using EnterExit = EntryTest;

TEST_F(EnterExit, AContextStartsWithItsBuffersAndFreesEverythingWhenOneIsMissing) {
    EXPECT_EQ(ctx_->fpScratch[0], 0x43300000u);
    EXPECT_EQ(ctx_->libBase, Base());
    EXPECT_EQ(ctx_->enabled, 1u);
    EXPECT_EQ(ctx_->cacheControl, 0x80008000u);
    EXPECT_NE(ctx_->flagBuffer, nullptr);
    EXPECT_NE(ctx_->pairBuffer, nullptr);
    EXPECT_NE(ctx_->scratchCode, nullptr);
    for (int i = 0; i < 512; i++) ASSERT_EQ(ctx_->flagBuffer[i], 0) << i;
    EXPECT_EQ(ctx_->exitCode | ctx_->exitPC | ctx_->segmentFlags | ctx_->pendingChainPC | ctx_->vectorBase, 0u);
    EXPECT_EQ(ctx_->segment, nullptr);
    // The context, then the flag, PC-pair and scratch buffers: any one failing leaves nothing.
    for (long fail = 0; fail < 4; fail++) {
        long before = tavro::LiveAllocations();
        tavro::FailAllocationAfter(fail);
        EXPECT_EQ(jit_->JITCreateContext(), nullptr) << fail;
        EXPECT_FALSE(tavro::AllocationFailurePending());
        EXPECT_EQ(tavro::LiveAllocations(), before) << fail;
    }
}

TEST_F(EnterExit, TheRegisterFileSitsInItsFixedRegistersWithTheCcrSplit) {
    Words code;
    ExitTo(DumpRegisters(code), Sentinel());
    Plant(Code(), code);
    const ULONG kLt = 0x08000000, kEq = 0x02000000;
    struct {
        UBYTE ccr;
        ULONG r20, cr;
        UBYTE back;
    } cases[] = {{0x1F, 0x13, kLt | kEq, 0x1F}, {0x0C, 0x00, kLt | kEq, 0x0C}, {0xEC, 0x00, kLt | kEq, 0x0C},
                 {0x13, 0x13, 0, 0x13},         {0x08, 0x00, kLt, 0x08},        {0x04, 0, kEq, 0x04},
                 {0x00, 0, 0, 0x00}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.ccr));
        memset(&gDump, 0, sizeof gDump);
        JITEnterResult r = Enter(Code(), c.ccr);
        const ULONG dRegs[8] = {3, 4, 22, 23, 24, 25, 26, 27}, aRegs[8] = {5, 6, 28, 29, 2, 30, 31, 1};
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(gDump.gpr[dRegs[i]], d_[i]) << "D" << i;
            EXPECT_EQ(gDump.gpr[aRegs[i]], a_[i]) << "A" << i;
            EXPECT_EQ(gDump.fpr[1 + i], fp_[i]) << "FP" << i;
        }
        EXPECT_EQ(gDump.gpr[17], reinterpret_cast<ULONG>(ctx_));
        EXPECT_EQ(gDump.gpr[18], Code());
        EXPECT_EQ(gDump.gpr[20], c.r20);
        EXPECT_EQ(gDump.gpr[0] & 0x0FFFFFFF, c.cr) << std::hex << "only CR1's LT and EQ (CR0 is the dispatcher's)";
        const uint64_t constants[8] = {0x4C98E45E1DF3B012, 0x33B011C2EAABE7D9, 0x3FE0000000000000, 0x4330000080000000,
                                      0x7FF8000000000000, 0x40F0000000000000, 0x4170000000000000, 0};
        for (int i = 0; i < 8; i++) {
            uint64_t bits;
            memcpy(&bits, &gDump.fpr[24 + i], 8);
            EXPECT_EQ(bits, constants[i]) << "f" << 24 + i;
        }
        // Left for the sentinel, which lies in no segment: no exit code, the state stored back.
        EXPECT_EQ(r.r18, Sentinel());
        EXPECT_EQ(ccr_, c.back);
        EXPECT_EQ(ctx_->exitCode, 0u);
        EXPECT_EQ(ctx_->exitPC, 0u);
        EXPECT_EQ(ctx_->pendingChainPC, 0u);
        EXPECT_NE(ctx_->returnAddress, nullptr);
        EXPECT_EQ(ctx_->entryR3, kEntryR3);
        EXPECT_EQ(ctx_->fpConstants, fpTable_);
        EXPECT_EQ(d_[0], 0xD0D00000u);
        EXPECT_EQ(a_[7], reinterpret_cast<ULONG>(stack_) + 2048);
    }
}

TEST_F(EnterExit, WhatTranslatedCodeChangesComesBackAndTheHostIsItselfAgain) {
    Words code;
    code << Addi(3, 3, 1) << Addi(1, 1, -4) << Li(20, 0x2031) << Crclr(kCr1Lt) << Crset(kCr1Eq) << Fmr(1, 26)
         << Li(13, 0x1357) << Li(14, 0x2468) << Li(29, 0);
    code.Load(2, 0xCAFE0004); // A4
    ExitTo(code, Sentinel());
    Plant(Code(0x10), code);

    errno = EDOM;
    Task *me = IExec->FindTask(nullptr);
    JITEnterResult r = Enter(Code(0x10), 0x1F);
    // errno and the kernel's idea of this task both go through the thread pointer.
    EXPECT_EQ(errno, EDOM);
    EXPECT_EQ(IExec->FindTask(nullptr), me);
    std::string text(200, 'x');
    APTR block = IExec->AllocVec(100, MEMF_CLEAR);
    EXPECT_NE(block, nullptr);
    IExec->FreeVec(block);

    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(r.r14, kJITCallR14) << "scratch to translated code, the caller's again without an exit code";
    EXPECT_EQ(d_[0], 0xD0D00001u);
    EXPECT_EQ(a_[3], 0u);
    EXPECT_EQ(a_[4], 0xCAFE0004u);
    EXPECT_EQ(a_[7], reinterpret_cast<ULONG>(stack_) + 2044);
    EXPECT_EQ(fp_[0], 0.5);
    EXPECT_EQ(ccr_, 0x15) << "X and C of r20, Z of CR1; the system byte and stray bits dropped";
}

TEST_F(EnterExit, AnExitWithACodeCarriesItsPcAndVector) {
    // TRAP #15 at Code(0x20): exit code 9 with the address after the instruction, r10 = 47.
    Words code;
    code << Li(10, 47);
    code.Load(18, Code(0x22));
    for (ULONG i = 0; i < JIT_EXITTEMPLATE_WORDS; i++) code << (Base()->exitTemplate[i] | (i == 0 ? 9 : 0));
    Plant(Code(0x20), code);
    JITEnterResult r = Enter(Code(0x20));
    EXPECT_EQ(r.r18, 0u);
    EXPECT_EQ(r.r11, 9u);
    EXPECT_EQ(r.r14, Code(0x20));
    EXPECT_EQ(r.r10, 47u);
    EXPECT_EQ(ctx_->exitCode, 9u);
    EXPECT_EQ(ctx_->exitPC, Code(0x22));
}

TEST_F(EnterExit, AnOddAddressExitsWithCodeFour) {
    // In a registered segment the page's PC map is made before the address is refused.
    JITEnterResult r = Enter(Code(0x41));
    EXPECT_EQ(r.r18, 0u);
    EXPECT_EQ(r.r11, 4u);
    EXPECT_EQ(r.r14, Code(0x41) - 2);
    EXPECT_EQ(ctx_->exitCode, 4u);
    EXPECT_EQ(ctx_->exitPC, Code(0x41));
    EXPECT_NE(Base()->pageDirectory[Code() >> 16]->pcMap, nullptr);

    // On a page that has a PC map the dispatcher sees it before asking JITLookup, so a
    // disabled context still gets the code; without a map the address is refused first.
    jit_->JITGetSegmentsTags(ctx_, JITTAG_Enable, FALSE, TAG_DONE);
    ctx_->exitCode = ctx_->exitPC = 0;
    r = Enter(Code(0x45));
    EXPECT_EQ(r.r18, 0u);
    EXPECT_EQ(r.r11, 4u);
    const ULONG unmapped = 0x7F000000;
    jit_->JITAddSegment(unmapped, 16, 0);
    ctx_->exitCode = ctx_->exitPC = 0;
    r = Enter(unmapped + 3);
    EXPECT_EQ(r.r18, unmapped + 3) << "refused: no code";
    EXPECT_EQ(ctx_->exitCode, 0u);
    jit_->JITRemSegment(unmapped, 0);
}

TEST_F(EnterExit, AddressesThatAreNotTranslatedGoBackToTheCallerWithoutACode) {
    jit_->JITAddSegment(Sentinel(), 16, 0x80000000); // never translated
    struct {
        const char *what;
        ULONG pc;
    } cases[] = {
        {"in no segment", Sentinel() + 32},
        {"in a segment that is never translated", Sentinel() + 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        JITEnterResult r = Enter(c.pc, 0x0C);
        EXPECT_EQ(r.r18, c.pc);
        EXPECT_EQ(r.r14, kJITCallR14) << "no exit PC: r14 is the caller's";
        EXPECT_EQ(ctx_->exitCode, 0u);
        EXPECT_EQ(ctx_->exitPC, 0u);
        EXPECT_EQ(ccr_, 0x0C);
        EXPECT_EQ(ctx_->segmentFlags, 0u);
    }
    jit_->JITRemSegment(Sentinel(), 0);
}

TEST_F(EnterExit, LookupAnswersFromTheRegistryTheContextAndTheTaskSwitchState) {
    jit_->JITAddSegment(Code(0x100), 0x40, 6); // inside the fixture's segment: that one comes first
    jit_->JITAddSegment(Sentinel(), 16, 0x80000002);
    JITSegment *fixture = Segment();
    JITSegment *never = reinterpret_cast<JITSegment *>(Base()->segmentList->mlh_TailPred);

    EXPECT_EQ(Lookup(Code(0x104)), 0xFFFFFFFFu);
    EXPECT_EQ(ctx_->segment, fixture);
    EXPECT_EQ(ctx_->segmentFlags, 0u);
    EXPECT_EQ(Lookup(Code(kCodeBytes)), 0xFFFFFFFFu) << "the end counts";

    EXPECT_EQ(Lookup(Sentinel() + 2), 0u);
    EXPECT_EQ(ctx_->segment, never) << "found, but never translated";
    EXPECT_EQ(ctx_->segmentFlags, 0u);
    EXPECT_EQ(Lookup(Sentinel() + 40), 0u);
    EXPECT_EQ(Lookup(0xFFFFFF00), 0u) << "a page without a descriptor";

    // While task switching is off, code is translated as at any other time.
    Words code;
    ExitTo(code, Sentinel());
    Plant(Code(0x60), code);
    IExec->Forbid();
    ULONG translated = Lookup(Code(0x60)), untranslated = Lookup(Code(0x62));
    IExec->Permit();
    EXPECT_EQ(translated, 0xFFFFFFFFu);
    EXPECT_EQ(untranslated, 0xFFFFFFFFu);

    jit_->JITGetSegmentsTags(ctx_, JITTAG_Enable, FALSE, TAG_DONE);
    EXPECT_EQ(Lookup(Code(0x60)), 0u) << "a disabled context";
}

} // namespace
