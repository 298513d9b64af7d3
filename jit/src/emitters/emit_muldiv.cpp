// Emitters of the multiplies and divides. The long forms take a command word after the
// opcode: bits 14-12 the low (or quotient) register, bit 11 signed, bit 10 the 64-bit
// form, bits 2-0 the high (or remainder) register. C is always cleared; V is set by a
// result that does not fit, and a division that overflows writes no register. A zero
// divisor raises the divide-by-zero exception (vector 5) with every register as it was
// and C cleared, leaving at the next instruction as a 68040 reports it.
#include "emission.h"
#include "emitters.h"
#include <vector>

namespace mirabel {

using namespace ppc;

namespace {

struct CommandWord {
    int low, high;      // PowerPC registers of the two data registers named
    bool isSigned, wide;
};

CommandWord ReadCommand(const Emission &e) {
    const UWORD w = Word68k(e.pc + 2);
    return {JITIntRegMap[(w >> 12) & 7], JITIntRegMap[w & 7], (w & 0x800) != 0, (w & 0x400) != 0};
}

// The long source of MULx.L and DIVx.L into `temp` unless it is a register; the
// immediate form's long word follows the command word.
int LongSource(Emission &e, int temp) {
    const Operand &src = e.op[0];
    if (src.kind == JIT_KIND_DN) return src.reg;
    if (src.kind == 0 || src.kind == JIT_KIND_IMM_L) {
        LoadConstant(e, temp, src.kind == 0 ? Long68k(e.pc + 4) : src.value);
        return temp;
    }
    return ValueOf(e, src, 4, temp);
}

void ClearVC(Emission &e) { e.Put(Rlwinm(20, 20, 0, 0, 29)); }
void SetOverflow(Emission &e) {
    ClearVC(e);
    e.Put(Ori(20, 20, 2));
}

// Branch words to the overflow path, patched once it is placed.
struct OverflowBranches {
    std::array<ULONG *, 2> at{};
    int count = 0;
    void IfNotEqual(Emission &e) {
        at[count++] = e.out;
        e.Put(0);
    }
    void Place(Emission &e) {
        for (int i = 0; i < count; i++) PatchForward(e, at[i], Bc(kBoFalse, kCr0Eq, 0));
    }
};

constexpr LONG kDivideByZeroVector = 5;

void DivideByZeroCheck(Emission &e, int divisor) {
    e.Put(Cmpwi(0, divisor, 0));
    ULONG *skip = e.out;
    e.Put(0);
    e.Put(Rlwinm(20, 20, 0, 0, 30));
    e.Put(Li(10, kDivideByZeroVector));
    EmitExitWithCode(e, JITEXIT_TRAP, e.next);
    PatchForward(e, skip, Bc(kBoFalse, kCr0Eq, 0));
}

} // namespace

// MULS.W (variant kSignedVariant) and MULU.W: 16 x 16 into the whole register.
void EmitMulWord(Emission &e, const JITEmitter &self) {
    const bool isSigned = self.variant == kSignedVariant;
    const int dn = e.op[1].reg;
    const int s = ValueOf(e, e.op[0], 2, 9);
    e.Put(isSigned ? Extsh(9, s) : Rlwinm(9, s, 0, 16, 31));
    e.Put(isSigned ? Extsh(10, dn) : Rlwinm(10, dn, 0, 16, 31));
    e.Put(Mullw(dn, 9, 10, false, e.need));
    if (e.need) EmitLogicTail(e);
}

// MULS.L and MULU.L, 32- and 64-bit products.
void EmitMulLong(Emission &e, const JITEmitter &) {
    const CommandWord c = ReadCommand(e);
    const int s = LongSource(e, 9);
    if (c.wide) {
        e.Put(c.isSigned ? Mulhw(12, s, c.low) : Mulhwu(12, s, c.low));
        e.Put(Mullw(11, s, c.low));
        e.Put(Mr(c.low, 11));
        e.Put(Mr(c.high, 12));
        if (e.need) {
            e.Put(OrX(0, 11, 12, true));
            e.Put(Mcrf(1, 0));
            e.Put(Cmpwi(0, 12, 0));
            e.Put(Crmove(kCr1Lt, kCr0Lt));
            ClearVC(e);
        }
        return;
    }
    if (!e.need) {
        e.Put(Mullw(c.low, s, c.low));
        return;
    }
    if (c.isSigned) {
        e.Put(Mullw(c.low, s, c.low, true, true));
        e.Put(Mcrf(1, 0));
        e.Put(Mfxer(0));
        ClearVC(e);
        e.Put(Rlwimi(20, 0, 3, 30, 30));
        return;
    }
    // Unsigned: V when the high word of the product is not zero.
    e.Put(Mulhwu(12, s, c.low));
    e.Put(Mullw(c.low, s, c.low, false, true));
    e.Put(Mcrf(1, 0));
    ClearVC(e);
    e.Put(Cmplwi(0, 12, 0));
    e.Put(Bc(kBoTrue, kCr0Eq, 8));
    e.Put(Ori(20, 20, 2));
}

// DIVS.W (variant kSignedVariant) and DIVU.W: 32 / 16, remainder in the high word.
void EmitDivWord(Emission &e, const JITEmitter &self) {
    const bool isSigned = self.variant == kSignedVariant;
    const int dn = e.op[1].reg;
    const int s = ValueOf(e, e.op[0], 2, 9);
    e.Put(isSigned ? Extsh(11, s) : Rlwinm(11, s, 0, 16, 31));
    DivideByZeroCheck(e, 11);
    OverflowBranches overflow;
    if (isSigned) {
        e.Put(Divw(12, dn, 11, true));
        e.Put(Mfxer(0));
        e.Put(AndisDot(0, 0, 0x4000));
        overflow.IfNotEqual(e);
        e.Put(Extsh(0, 12));
        e.Put(Cmpw(0, 0, 12));
        overflow.IfNotEqual(e);
    } else {
        e.Put(Divwu(12, dn, 11));
        e.Put(Rlwinm(0, 12, 16, 16, 31, true));
        overflow.IfNotEqual(e);
    }
    e.Put(Mullw(10, 12, 11));
    e.Put(Subf(10, 10, dn));
    if (e.need) {
        e.Put(Extsh(0, 12, true));
        EmitLogicTail(e);
    }
    e.Put(Rlwimi(12, 10, 16, 0, 15));
    e.Put(Mr(dn, 12));
    ULONG *done = e.out;
    e.Put(0);
    overflow.Place(e);
    if (e.need) SetOverflow(e);
    PatchForward(e, done, Branch(0));
}

// DIVS.L and DIVU.L: 32- or 64-bit dividend; the remainder register, when it differs
// from the quotient's, takes the remainder.
void EmitDivLong(Emission &e, const JITEmitter &) {
    const CommandWord c = ReadCommand(e);
    const int s = LongSource(e, 11);
    if (s != 11) e.Put(Mr(11, s));
    DivideByZeroCheck(e, 11);
    const bool remainder = c.high != c.low;
    if (c.wide) {
        e.Put(Mr(9, c.high));
        e.Put(Mr(10, c.low));
        ClearVC(e);
        EmitCall(e, c.isSigned ? e.base->divS64 : e.base->divU64);
        e.Put(AndiDot(0, 20, 2));
        e.Put(Bc(kBoFalse, kCr0Eq, remainder ? 12 : 8));
        if (remainder) e.Put(Mr(c.high, 9));
        e.Put(Mr(c.low, 12));
        return;
    }
    OverflowBranches overflow;
    if (c.isSigned) {
        e.Put(Divw(12, c.low, 11, true));
        e.Put(Mfxer(0));
        e.Put(AndisDot(0, 0, 0x4000));
        overflow.IfNotEqual(e);
    } else {
        e.Put(Divwu(12, c.low, 11));
    }
    if (remainder) {
        e.Put(Mullw(10, 12, 11));
        e.Put(Subf(c.high, 10, c.low));
    }
    e.Put(Mr(c.low, 12));
    if (e.need) {
        e.Put(Cmpwi(1, 12, 0));
        ClearVC(e);
    }
    if (!overflow.count) return;
    ULONG *done = e.out;
    e.Put(0);
    overflow.Place(e);
    if (e.need) SetOverflow(e);
    PatchForward(e, done, Branch(0));
}

} // namespace mirabel
