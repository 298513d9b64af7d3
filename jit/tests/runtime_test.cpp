// The run-time routines that translated code calls with the 68k register model live:
// the native-call glue, which gives platform code a conforming frame whatever the 68k
// stack's alignment, and the 64/32-bit division helpers.
#include "entry_fixture.h"
#include <tavro/host.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace entry_fixture;

// Calls the library routine at the base offset with link.
Words &CallRoutine(Words &code, int baseOffset) {
    return code << Lwz(7, CTX_LIBBASE, 17) << Lwz(7, baseOffset, 7) << Mtctr(7) << kBctrl;
}

struct Seen {
    ExecIFace *self;
    ULONG args[3];
    ULONG stackPointer;
    bool ownTask;
} gSeen;
Task *gMe;

ULONG RecordCall(ExecIFace *self, ULONG a, ULONG b, ULONG c) {
    ULONG sp;
    asm volatile("mr %0, 1" : "=r"(sp));
    gSeen = {self, {a, b, c}, sp, IExec->FindTask(nullptr) == gMe};
    return 0xC0FFEE11;
}

using Runtime = EntryTest;

TEST_F(Runtime, ANativeCallFromATwoAlignedStackGetsAnAlignedFrameAndItsRegistersBack) {
    gMe = IExec->FindTask(nullptr);
    for (ULONG offset : {2u, 6u, 0xAu, 0xEu, 0u}) {
        SCOPED_TRACE(offset);
        const ULONG a7 = reinterpret_cast<ULONG>(stack_) + 2048 + offset;
        a_[7] = a7;
        auto *above = reinterpret_cast<UBYTE *>(a7);
        for (int i = 0; i < 64; i++) above[i] = UBYTE(0xA0 + i);
        auto *below = reinterpret_cast<UBYTE *>(a7 - 4 - 1024);
        for (int i = 0; i < 1024; i++) below[i] = 0x5A;
        Words code;
        code.Load(12, reinterpret_cast<ULONG>(RecordCall)).Load(8, 0x11110008).Load(9, 0x22220009).Load(10, 0x3333000A);
        CallRoutine(code, LIB_NATIVECALL) << Mr(16, 0);
        DumpRegisters(code);
        ExitTo(code, Sentinel());
        Plant(Code(0x100), code);
        gSeen = {};
        Enter(Code(0x100));

        EXPECT_EQ(gSeen.self, IExec) << "r3 = the kernel interface";
        EXPECT_EQ(gSeen.args[0], 0x11110008u);
        EXPECT_EQ(gSeen.args[1], 0x22220009u);
        EXPECT_EQ(gSeen.args[2], 0x3333000Au);
        EXPECT_EQ(gSeen.stackPointer % 16, 0u) << std::hex << gSeen.stackPointer;
        EXPECT_LT(gSeen.stackPointer, reinterpret_cast<ULONG>(ctx_->hostStack)) << "on the host's stack";
        for (int i = 0; i < 1024; i++) ASSERT_EQ(below[i], 0x5A) << "the 68k stack below the pushed long";
        EXPECT_TRUE(gSeen.ownTask) << "the host's thread pointer";
        EXPECT_EQ(gDump.gpr[16], 0xC0FFEE11u) << "the result in r0";
        EXPECT_EQ(gDump.gpr[1], a7);
        const ULONG dRegs[8] = {3, 4, 22, 23, 24, 25, 26, 27}, aRegs[7] = {5, 6, 28, 29, 2, 30, 31};
        for (int i = 0; i < 8; i++) EXPECT_EQ(gDump.gpr[dRegs[i]], d_[i]) << "D" << i;
        for (int i = 0; i < 7; i++) EXPECT_EQ(gDump.gpr[aRegs[i]], a_[i]) << "A" << i;
        EXPECT_EQ(gDump.gpr[8], 0x11110008u);
        EXPECT_EQ(gDump.gpr[10], 0x3333000Au);
        EXPECT_EQ(gDump.gpr[17], reinterpret_cast<ULONG>(ctx_));
        for (int i = 0; i < 8; i++) EXPECT_EQ(gDump.fpr[1 + i], fp_[i]) << "FP" << i;
        for (int i = 0; i < 64; i++) ASSERT_EQ(above[i], UBYTE(0xA0 + i)) << "the 68k stack at A7 + " << i;
    }
}

TEST_F(Runtime, CodeTranslatedWithTheStackPointerJustAboveTheEndOfItsStackRuns) {
    // A 68k stack whose last page ends 36 bytes below A7, with no memory under it: the
    // translation (platform code called through the glue) must not run there.
    const long page = sysconf(_SC_PAGESIZE);
    auto *area = static_cast<UBYTE *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    munmap(area, page);
    const ULONG a7 = reinterpret_cast<ULONG>(area + page) + 36;
    a_[7] = a7;
    Put68k(Code(0x300), {0x7009, 0x2F00, 0x221F}); // moveq #9,d0; move.l d0,-(a7); move.l (a7)+,d1
    Put68k(Code(0x306), {0x4EF9, Sentinel() >> 16, Sentinel() & 0xFFFF});
    const JITEnterResult r = Enter(Code(0x300));
    EXPECT_EQ(r.r18, Sentinel());
    EXPECT_EQ(d_[1], 9u);
    EXPECT_EQ(a_[7], a7);
    munmap(area + page, page);
}

// The 64/32 divisions: a quotient that fits comes with N and Z in CR1 and V and C
// cleared (X kept); an overflow sets V and leaves CR1 alone. The flags start with X and
// C set and V clear, so that both outcomes change them.
TEST_F(Runtime, TheDivisionHelpersFollowTheirTable) {
    struct Case {
        bool isSigned;
        ULONG high, low, divisor;
        bool overflow;
    } cases[] = {
        {true, 0xFFFFFFFF, 0x80000000, 1, false},          // -2^31 / 1
        {true, 0, 5, 0x80000000, false},                   // small / -2^31
        {true, 0xFFFFFFFF, 0xFFFFFFF9, 2, false},          // -7 / 2
        {true, 0, 7, 0xFFFFFFFE, false},                   // 7 / -2
        {true, 0x12345678, 0x9ABCDEF0, 0x7FFFFFFF, false},
        {true, 0xEDCBA987, 0x65432110, 0x7FFFFFFF, false},
        {true, 0, 0, 3, false},
        {true, 0, 0x80000000, 1, true},                    // 2^31 does not fit
        {true, 0xFFFFFFFF, 0x7FFFFFFF, 1, true},           // -2^31 - 1 neither
        {true, 0x40000000, 0, 2, true},
        {true, 1, 0, 0, true},
        {true, 0, 0, 0, true},
        {false, 1, 0, 1, true},
        {false, 0, 0xFFFFFFFF, 1, false},
        {false, 1, 0, 2, false},
        {false, 0x12345678, 0x9ABCDEF0, 0x87654321, false},
        {false, 0x87654320, 0xFFFFFFFF, 0x87654321, false},
        {false, 0x87654321, 0, 0x87654321, true},
        {false, 0, 9, 0, true},
    };
    const ULONG kLt = 8, kGt = 4, kEq = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << (c.isSigned ? "signed " : "unsigned ") << c.high << ":"
                                          << c.low << " / " << c.divisor);
        Words code;
        code.Load(9, c.high).Load(10, c.low).Load(11, c.divisor);
        code << Li(20, 0x11) << Crset(kCr1Lt) << Crclr(5) << Crset(kCr1Eq);
        CallRoutine(code, c.isSigned ? LIB_DIVS64 : LIB_DIVU64) << Mr(16, 12);
        DumpRegisters(code);
        ExitTo(code, Sentinel());
        Plant(Code(0x200), code);
        Enter(Code(0x200));
        const ULONG cr1 = (gDump.gpr[0] >> 24) & 0xF;
        if (c.overflow) {
            EXPECT_EQ(gDump.gpr[20], 0x13u) << "V set (it starts clear), X and C kept";
            EXPECT_EQ(cr1, kLt | kEq) << "CR1 as it was";
            continue;
        }
        const uint64_t dividend = uint64_t(c.high) << 32 | c.low;
        ULONG quotient, remainder;
        if (c.isSigned) {
            quotient = ULONG(int64_t(dividend) / LONG(c.divisor));
            remainder = ULONG(int64_t(dividend) % LONG(c.divisor));
        } else {
            quotient = ULONG(dividend / c.divisor);
            remainder = ULONG(dividend % c.divisor);
        }
        EXPECT_EQ(gDump.gpr[16], quotient);
        EXPECT_EQ(gDump.gpr[9], remainder);
        EXPECT_EQ(gDump.gpr[20], 0x10u) << "V and C cleared, X kept";
        EXPECT_EQ(cr1, LONG(quotient) < 0 ? kLt : quotient ? kGt : kEq);
    }
}

} // namespace
