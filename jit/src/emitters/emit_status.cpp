// Emitters of the status register and the supervisor state: MOVE to and from CCR and
// SR, ANDI/ORI/EORI to CCR and SR, MOVE USP, MOVEC, and of the instructions that test
// and leave: TRAPcc, CHK, and TAS. The condition codes are split between CR1 (N, Z)
// and r20 (X V C, and the system byte of SR); these convert between that and the 68k
// layout. Only CR field 1 is ever rewritten.
#include "emission.h"
#include "emitters.h"
#include <mirabel/layout.h>

namespace mirabel {

using namespace ppc;

namespace {

constexpr ULONG kCcrMask = 0x13, kSrMask = 0xF713;
constexpr int kCr1Field = 0x40;   // mtcrf mask of CR field 1

// The CR word that holds N and Z of a 68k status value.
constexpr ULONG CrBitsOf(ULONG value) { return (value & 0x08) << 24 | (value & 0x04) << 23; }

// Leaves the block at the next instruction: the fall-through of a block-ending test.
void ExitToNext(Emission &e) { EmitExit(e, e.next); }

} // namespace

// MOVE CCR/SR to operand 2 (variant 1: SR).
void EmitMoveFromStatus(Emission &e, const JITEmitter &self) {
    e.Put(AndiDot(10, 20, self.variant ? kSrMask : kCcrMask));
    e.Put(Mfcr(11));
    e.Put(Rlwimi(10, 11, 8, 28, 28));
    e.Put(Rlwimi(10, 11, 9, 29, 29));
    WriteResult(e, e.op[1], 2, 10);
}

// MOVE operand 1 to CCR/SR (variant 1: SR).
void EmitMoveToStatus(Emission &e, const JITEmitter &self) {
    const ULONG mask = self.variant ? kSrMask : kCcrMask;
    const Operand &src = e.op[0];
    if (src.kind == JIT_KIND_IMM_W || src.kind == JIT_KIND_IMM_B) {
        LoadConstant(e, 20, src.value & mask);
        e.Put(Lis(7, CrBitsOf(src.value) >> 16));
        e.Put(Mtcrf(kCr1Field, 7));
        return;
    }
    const int v = ValueOf(e, src, 2, 7);
    e.Put(AndiDot(20, v, mask));
    e.Put(Mr(7, v));
    e.Put(Rlwimi(7, 7, 31, 30, 30));
    e.Put(Slwi(7, 7, 24));
    e.Put(AndisDot(7, 7, 0x0A00));
    e.Put(Mtcrf(kCr1Field, 7));
}

// ANDI, ORI, EORI to CCR/SR: variant the X-form logic opcode, size 1 for CCR.
void EmitLogicToStatus(Emission &e, const JITEmitter &self) {
    const ULONG mask = self.size == 1 ? kCcrMask : kSrMask;
    const ULONG imm = e.op[0].value & mask;
    constexpr ULONG kAnd = 28, kXor = 316;
    e.Put(self.variant == kAnd ? AndiDot(20, 20, imm) : self.variant == kXor ? Xori(20, 20, imm) : Ori(20, 20, imm));
    e.Put(Lis(7, CrBitsOf(e.op[0].value) >> 16));
    e.Put(Mfcr(11));
    e.Put(XLogic(self.variant, 11, 11, 7, false));
    e.Put(Mtcrf(kCr1Field, 11));
}

// MOVE USP,An (variant 0) and MOVE An,USP (1).
void EmitMoveUsp(Emission &e, const JITEmitter &self) {
    if (self.variant == 0) e.Put(Lwz(e.op[1].reg, CTX_USP, 17));
    else e.Put(Stw(e.op[0].reg, CTX_USP, 17));
}

// MOVEC Rn,Rc (variant 0) and Rc,Rn (1): USP, VBR and CACR; any other control
// register leaves the block as untranslatable.
void EmitMovec(Emission &e, const JITEmitter &self) {
    const UWORD ext = Word68k(e.pc + 2);
    const int reg = JITIntRegMap[ext >> 12];
    int offset;
    switch (ext & 0xFFF) {
    case 0x800: offset = CTX_USP; break;
    case 0x801: offset = CTX_VBR; break;
    case 0x002: offset = CTX_CACR; break;
    default: EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.next); return;
    }
    if (self.variant == 1) {
        e.Put(Lwz(reg, offset, 17));
        return;
    }
    if (offset == CTX_CACR) {
        // Only the two cache enables exist.
        e.Put(AndisDot(10, reg, 0x8000));
        e.Put(AndiDot(0, reg, 0x8000));
        e.Put(OrX(10, 10, 0));
        e.Put(Stw(10, offset, 17));
        return;
    }
    e.Put(Stw(reg, offset, 17));
}

// TRAPV and TRAPcc: the condition tested by operand 1's decoder; when it holds, exit
// with code 10 at the next instruction.
void EmitTrapcc(Emission &e, const JITEmitter &) {
    ULONG *skip = e.out;
    e.Put(0);
    EmitExitWithCode(e, JITEXIT_TRAPCC, e.next);
    PatchForward(e, skip, BranchIfFalse(e, 0));
    ExitToNext(e);
}

// CHK.W and CHK.L: operand 1 the upper bound, operand 2 the register. Below 0 sets N,
// above the bound clears it; either leaves with code 11.
void EmitChk(Emission &e, const JITEmitter &self) {
    const int size = self.size;
    const int bound = ValueOf(e, e.op[0], size, 10);
    if (size == 2) e.Put(Extsh(10, bound));
    else if (bound != 10) e.Put(Mr(10, bound));
    e.Put(size == 2 ? Extsh(11, e.op[1].reg) : Mr(11, e.op[1].reg));
    e.Put(Cmpwi(0, 11, 0));
    ULONG *notNegative = e.out;
    e.Put(0);
    e.Put(Crset(kCr1Lt));
    EmitExitWithCode(e, JITEXIT_CHK, e.next);
    PatchForward(e, notNegative, Bc(kBoFalse, kCr0Lt, 0));
    e.Put(Cmpw(0, 11, 10));
    ULONG *inRange = e.out;
    e.Put(0);
    e.Put(Crclr(kCr1Lt));
    EmitExitWithCode(e, JITEXIT_CHK, e.next);
    PatchForward(e, inRange, Bc(kBoFalse, kCr0Lt + 1, 0));
    ExitToNext(e);
}

// CMP2 and CHK2 (bit 11 of the word after the opcode): operand 1 the bounds in memory,
// the lower then the upper; bits 15-12 of that word the register. A data register is
// compared at the operand size, an address register as 32 bits with the bounds sign
// extended. The comparison is unsigned, or signed when the lower bound is above the
// upper as unsigned numbers. Z: equal to either bound; C: outside them; N and V are
// undefined. CHK2 with C set leaves with code 11.
void EmitCmp2(Emission &e, const JITEmitter &self) {
    const int size = self.size;
    const UWORD ext = Word68k(e.pc + 2);
    const bool chk2 = ext & 0x0800, address = ext & 0x8000;
    const int reg = JITIntRegMap[ext >> 12];
    if (!chk2 && !e.need) {
        ExitToNext(e);
        return;
    }
    const bool wordSigned = address && size == 2;
    e.Put(wordSigned ? Lha(10, 0, 7) : Load(size, 10, 0, 7));
    e.Put(wordSigned ? Lha(11, size, 7) : Load(size, 11, size, 7));
    if (size != 4) {
        if (address) {
            if (size == 1) {
                e.Put(Extsb(10, 10));
                e.Put(Extsb(11, 11));
            }
            e.Put(Mr(12, reg));
        } else {
            // Left-aligned, so that 32-bit compares compare the low bytes.
            const int shift = 32 - 8 * size;
            e.Put(Slwi(10, 10, shift));
            e.Put(Slwi(11, 11, shift));
            e.Put(Slwi(12, reg, shift));
        }
    } else {
        e.Put(Mr(12, reg));
    }
    // CR0: the register against the lower bound, CR1 against the upper.
    e.Put(Cmplw(0, 10, 11));
    e.Put(Bc(kBoFalse, kCr0Lt + 1, 16));
    e.Put(Cmpw(0, 12, 10));
    e.Put(Cmpw(1, 12, 11));
    e.Put(Branch(12));
    e.Put(Cmplw(0, 12, 10));
    e.Put(Cmplw(1, 12, 11));
    e.Put(Cror(kCr1Eq, kCr0Eq, kCr1Eq));
    e.Put(Cror(kCr0Lt, kCr0Lt, kCr1Lt + 1));
    e.Put(Mfcr(9));
    e.Put(Rlwimi(20, 9, 1, 31, 31));
    if (chk2) {
        ULONG *inRange = e.out;
        e.Put(0);
        EmitExitWithCode(e, JITEXIT_CHK, e.next);
        PatchForward(e, inRange, Bc(kBoFalse, kCr0Lt, 0));
    }
    ExitToNext(e);
}

// TAS: operand 2, a byte; the flags from the byte before bit 7 is set.
void EmitTas(Emission &e, const JITEmitter &) {
    const Operand &dst = e.op[1];
    const int v = ValueOf(e, dst, 1, 10);
    if (e.need) {
        e.Put(Extsb(0, v, true));
        EmitLogicTail(e);
    }
    e.Put(Ori(12, v, 0x80));
    WriteResult(e, dst, 1, 12);
}

} // namespace mirabel
