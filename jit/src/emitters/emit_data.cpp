// Emitters of the data instructions: moves, CLR, LEA, PEA, EXG, SWAP, EXT, TST, Scc,
// the logical and arithmetic families and the compares. Operand 1 is the source and
// operand 2 the destination, except for the single-operand forms, whose operand the
// table puts where noted.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

namespace {

bool IsRegisterKind(UBYTE kind) { return kind == JIT_KIND_DN || kind == JIT_KIND_AN; }

// Operands that step an address register: running the instruction twice is not running
// it once.
bool SideEffects(const Emission &e) {
    for (const Operand &o : e.op)
        if (o.kind >= JIT_KIND_PREDEC_L && o.kind <= JIT_KIND_POSTINC_SAME_W) return true;
    return false;
}
bool IsImmediateKind(UBYTE kind) {
    return kind == JIT_KIND_IMM_L || kind == JIT_KIND_IMM_W || kind == JIT_KIND_IMM_B || kind == JIT_KIND_QUICK;
}
int ShiftOf(int size) { return 32 - 8 * size; }

// The immediate of a sized source as a signed value of that size.
LONG SignedOf(ULONG value, int size) {
    return size == 4 ? LONG(value) : size == 2 ? LONG(WORD(value)) : LONG(BYTE(value));
}

// A record-form copy of a sized value into r0 for the logic tail.
void RecordValue(Emission &e, int reg, int size) {
    e.Put(size == 4 ? OrX(0, reg, reg, true) : size == 2 ? Extsh(0, reg, true) : Extsb(0, reg, true));
}

} // namespace

// MOVE, MOVEA, MOVEQ and MOVE #imm. variant 1: MOVEA (no flags, word sources sign-extended).
void EmitMove(Emission &e, const JITEmitter &self) {
    const Operand &src = e.op[0], &dst = e.op[1];
    const int size = self.size;
    const bool movea = self.variant == 1;
    const bool flags = e.need && !movea;
    if (IsImmediateKind(src.kind)) {
        const LONG value = src.kind == JIT_KIND_QUICK ? LONG(BYTE(src.value)) : SignedOf(src.value, size);
        if (dst.kind == JIT_KIND_AN || (dst.kind == JIT_KIND_DN && size == 4) || src.kind == JIT_KIND_QUICK) {
            LoadConstant(e, dst.reg, ULONG(value));
            if (flags) EmitConstantTail(e, value, dst.reg);
        } else {
            LoadConstant(e, 10, ULONG(value));
            WriteResult(e, dst, size, 10);
            if (flags) EmitConstantTail(e, value);
        }
        return;
    }
    if (dst.kind == JIT_KIND_AN) {
        if (IsRegisterKind(src.kind)) e.Put(size == 4 ? Mr(dst.reg, src.reg) : Extsh(dst.reg, src.reg));
        else e.Put(LoadOf(src, size, dst.reg, true));
        return;
    }
    if (dst.kind == JIT_KIND_DN && size == 4) {
        if (IsRegisterKind(src.kind)) e.Put(OrX(dst.reg, src.reg, src.reg, flags));
        else {
            e.Put(LoadOf(src, 4, dst.reg));
            if (flags) e.Put(OrX(dst.reg, dst.reg, dst.reg, true));
        }
        if (flags) EmitLogicTail(e);
        return;
    }
    if (e.zeroExtendFor == e.pc && dst.kind == JIT_KIND_DN) {
        // After a CLR.L of Dn: the value zero-extended is all of Dn.
        if (IsRegisterKind(src.kind)) e.Put(Rlwinm(dst.reg, src.reg, 0, 32 - 8 * size, 31));
        else ValueOf(e, src, size, dst.reg);
        if (flags) {
            RecordValue(e, dst.reg, size);
            EmitLogicTail(e);
        }
        return;
    }
    const int value = ValueOf(e, src, size, 10);
    WriteResult(e, dst, size, value);
    if (flags) {
        RecordValue(e, value, size);
        EmitLogicTail(e);
    }
}

namespace {

// Whether the instruction after a CLR.L Dn is a MOVE.B or MOVE.W into that Dn from a
// source that does not read it, in the same block: then the move alone, zero-extending,
// does what both do.
bool MoveZeroExtends(const Emission &e, int dn) {
    if (e.context->flagEntry + 2 >= e.context->flagEnd) return false;
    const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(e.next)];
    const JITEmitter &move = JITEmitterTable[row.emitter];
    if (move.emit != EmitMove || move.variant != 0 || move.size == 4 || row.kind2 != JIT_KIND_DN ||
        JITIntRegMap[row.field2 & 7] != dn)
        return false;
    switch (row.kind1) {
    case JIT_KIND_DN:
        return JITIntRegMap[row.field1 & 7] != dn;
    case JIT_KIND_INDEX: case JIT_KIND_INDEX_PC: {
        // The index register is in the extension word after the opcode.
        const UWORD ext = Word68k(e.next + 2 + JITRowExtensionBytes(row.flags));
        return JITIntRegMap[ext >> 12] != dn;
    }
    case JIT_KIND_AN: case JIT_KIND_IND: case JIT_KIND_PREDEC_W: case JIT_KIND_PREDEC_B: case JIT_KIND_POSTINC_W:
    case JIT_KIND_POSTINC_B: case JIT_KIND_D16: case JIT_KIND_D16_PC: case JIT_KIND_ABS_W: case JIT_KIND_ABS_L:
        return true;
    default:
        return false;
    }
}

} // namespace

// CLR: operand 2.
void EmitClr(Emission &e, const JITEmitter &self) {
    const Operand &dst = e.op[1];
    if (dst.kind == JIT_KIND_DN && self.size == 4 && !e.need && MoveZeroExtends(e, dst.reg)) {
        e.zeroExtendFor = e.next;
        e.fusedAt = e.pc;
        return;
    }
    if (dst.kind == JIT_KIND_DN && self.size == 4) {
        e.Put(Li(dst.reg, 0));
    } else {
        e.Put(Li(10, 0));
        WriteResult(e, dst, self.size, 10);
    }
    if (e.need) EmitConstantTail(e, 0);
}

// The address of a control operand (LEA, PEA, JMP, JSR) in `reg`: abs.L and abs.W come
// as immediates, the other modes in r7.
void AddressInto(Emission &e, const Operand &src, int reg, bool wordAddress) {
    if (src.kind == JIT_KIND_IMM_L || src.kind == JIT_KIND_IMM_W)
        LoadConstant(e, reg, wordAddress ? ULONG(LONG(WORD(src.value))) : src.value);
    else if (reg != src.reg)
        e.Put(Mr(reg, src.reg));
}

// LEA <ea>,An. variant 1: abs.W.
void EmitLea(Emission &e, const JITEmitter &self) { AddressInto(e, e.op[0], e.op[1].reg, self.variant == 1); }

// PEA <ea>. variant 1: abs.W.
void EmitPea(Emission &e, const JITEmitter &self) {
    AddressInto(e, e.op[0], 7, self.variant == 1);
    e.Put(Stwu(7, -4, 1));
}

void EmitExg(Emission &e, const JITEmitter &) {
    const int x = e.op[0].reg, y = e.op[1].reg;
    e.Put(Mr(10, x));
    e.Put(Mr(x, y));
    e.Put(Mr(y, 10));
}

// SWAP: operand 1.
void EmitSwap(Emission &e, const JITEmitter &) {
    const int dn = e.op[0].reg;
    e.Put(Rotlwi(dn, dn, 16, e.need));
    if (e.need) EmitLogicTail(e);
}

// EXT.W (variant 0), EXT.L (1), EXTB.L (2): operand 1.
void EmitExt(Emission &e, const JITEmitter &self) {
    const int dn = e.op[0].reg;
    switch (self.variant) {
    case 0:
        e.Put(Extsb(10, dn, e.need));
        e.Put(Rlwimi(dn, 10, 0, 16, 31));
        break;
    case 1: e.Put(Extsh(dn, dn, e.need)); break;
    default: e.Put(Extsb(dn, dn, e.need)); break;
    }
    if (e.need) EmitLogicTail(e);
}

// TST: operand 1; code only where the flags are needed.
void EmitTst(Emission &e, const JITEmitter &self) {
    if (!e.need) return;
    RecordValue(e, ValueOf(e, e.op[0], self.size, 10), self.size);
    EmitLogicTail(e);
}

// Scc (variant 0), ST (1), SF (2): the condition in operand 1, the byte in operand 2.
void EmitScc(Emission &e, const JITEmitter &self) {
    if (self.variant == 0) {
        e.Put(Li(10, -1));
        e.Put(BranchIfTrue(e, 8));
        e.Put(Li(10, 0));
    } else {
        e.Put(Li(10, self.variant == 1 ? -1 : 0));
    }
    WriteResult(e, e.op[1], 1, 10);
}

// AND, OR, EOR and their immediates (variant: the X-form's extended opcode) and NOT
// (variant kNot, operand 2 alone).
void EmitLogic(Emission &e, const JITEmitter &self) {
    const int size = self.size;
    const Operand &dst = e.op[1];
    const bool flags = e.need;
    const bool isNot = self.variant == kNotVariant;
    const int s = isNot ? 0 : ValueOf(e, e.op[0], size, 9);
    const int d = ValueOf(e, dst, size, 10);
    const int result = (dst.kind == JIT_KIND_DN && size == 4) ? dst.reg : 12;
    const bool record = flags && size == 4;
    e.Put(isNot ? NorX(result, d, d, record) : XLogic(self.variant, result, d, s, record));
    if (result != dst.reg || dst.kind != JIT_KIND_DN) WriteResult(e, dst, size, result);
    if (flags) {
        if (size != 4) RecordValue(e, result, size);
        EmitLogicTail(e);
    }
}

namespace {

// A value of `size` in `reg` extended to 32 bits as a signed or unsigned compare reads
// it; `loaded`: it came from memory (zero-extended, or a word sign-extended).
int Extended(Emission &e, int reg, int size, bool isSigned, bool loaded, int temp) {
    if (size == 4 || (loaded && (!isSigned || size == 2))) return reg;
    if (isSigned) e.Put(size == 2 ? Extsh(temp, reg) : Extsb(temp, reg));
    else e.Put(Rlwinm(temp, reg, 0, 32 - 8 * size, 31));
    return temp;
}

// A compare whose flags only the Bcc after it reads: one PowerPC compare into CR1 of
// the two values extended from their size as the branch's condition reads them, an
// immediate source inside the compare where it fits.
void EmitFusedCompare(Emission &e, const Operand &src, const Operand &dst, int size) {
    const bool isSigned = e.fusedSigned;
    if (IsImmediateKind(src.kind)) {
        const int d = Extended(e, ValueOf(e, dst, size, 10, isSigned), size, isSigned, !IsRegisterKind(dst.kind), 12);
        const LONG value = SignedOf(src.value, size);
        const ULONG unsignedValue = size == 4 ? src.value : src.value & ((1u << (8 * size)) - 1);
        if (isSigned && value == LONG(WORD(value))) return e.Put(Cmpwi(1, d, value));
        if (!isSigned && unsignedValue <= 0xFFFF) return e.Put(Cmplwi(1, d, unsignedValue));
        LoadConstant(e, 9, isSigned ? ULONG(value) : unsignedValue);
        return e.Put(isSigned ? Cmpw(1, d, 9) : Cmplw(1, d, 9));
    }
    const int s = Extended(e, ValueOf(e, src, size, 9, isSigned), size, isSigned, !IsRegisterKind(src.kind), 11);
    const int d = Extended(e, ValueOf(e, dst, size, 10, isSigned), size, isSigned, !IsRegisterKind(dst.kind), 12);
    e.Put(isSigned ? Cmpw(1, d, s) : Cmplw(1, d, s));
}

} // namespace

// ADD, SUB and CMP families on data registers and memory. variant: kAdd, kSub, kCmp.
void EmitArith(Emission &e, const JITEmitter &self) {
    const int size = self.size;
    const Operand &dst = e.op[1];
    const bool compare = self.variant == kCmpVariant, subtract = self.variant != kAddVariant;
    if (compare && !e.need) return;
    // ADDQ/SUBQ and CMPA-like forms take a quick value of 1-8.
    Operand src = e.op[0];
    if (src.kind == JIT_KIND_QUICK) {
        src.kind = JIT_KIND_IMM_L;
        src.value = src.value ? src.value : 8;
    }
    if (!e.need && e.op[0].kind == JIT_KIND_QUICK) {
        // ADDQ and SUBQ without flags: one addi.
        const int d = ValueOf(e, dst, size, 10);
        const int result = (dst.kind == JIT_KIND_DN && size == 4) ? dst.reg : 12;
        e.Put(Addi(result, d, subtract ? -LONG(src.value) : LONG(src.value)));
        if (!(dst.kind == JIT_KIND_DN && size == 4)) WriteResult(e, dst, size, result);
        return;
    }
    if (compare && !SideEffects(e) && FuseWithBranch(e)) return EmitFusedCompare(e, src, dst, size);
    const int s = ValueOf(e, src, size, 9);
    const int d = ValueOf(e, dst, size, 10);
    if (!e.need) {
        const int result = (dst.kind == JIT_KIND_DN && size == 4) ? dst.reg : 12;
        e.Put(subtract ? Subf(result, s, d) : Add(result, s, d));
        if (!(dst.kind == JIT_KIND_DN && size == 4)) WriteResult(e, dst, size, result);
        return;
    }
    int sv = s, dv = d;
    if (size != 4) {
        e.Put(Slwi(11, s, ShiftOf(size)));
        e.Put(Slwi(12, d, ShiftOf(size)));
        sv = 11;
        dv = 12;
    }
    const int result = (size == 4 && dst.kind == JIT_KIND_DN && !compare) ? dst.reg : 12;
    if (!(e.need & (kFlagX | kFlagV | kFlagC))) {
        // Only N and Z are live: a compare, or the record form alone.
        if (compare && !(e.need & kFlagN)) {
            e.Put(Cmpw(1, dv, sv));
            return;
        }
        e.Put(subtract ? Subf(result, sv, dv, false, true) : Add(result, sv, dv, false, true));
        e.Put(Mcrf(1, 0));
        if (compare) return;
        if (size != 4) e.Put(Srwi(12, 12, ShiftOf(size)));
        if (result == 12) WriteResult(e, dst, size, 12);
        return;
    }
    e.Put(subtract ? Subfc(result, sv, dv, true, true) : Addc(result, sv, dv, true, true));
    if (compare) {
        EmitCmpTail(e);
        return;
    }
    subtract ? EmitSubTail(e) : EmitAddTail(e);
    if (size != 4) e.Put(Srwi(12, 12, ShiftOf(size)));
    if (result == 12) WriteResult(e, dst, size, 12);
}

namespace {

// The source of an address-register operation as 32 bits: word sources sign-extended.
int WideSource(Emission &e, const Operand &src, int size) {
    if (IsImmediateKind(src.kind)) {
        LoadConstant(e, 9, size == 2 ? ULONG(LONG(WORD(src.value))) : src.value);
        return 9;
    }
    if (!IsRegisterKind(src.kind)) return ValueOf(e, src, size, 9, true);
    if (size == 4) return src.reg;
    e.Put(Extsh(9, src.reg));
    return 9;
}

} // namespace

// CMPA.W: a 32-bit compare with the word source sign-extended.
void EmitCmpa(Emission &e, const JITEmitter &self) {
    if (!e.need) return;
    const int s = WideSource(e, e.op[0], self.size);
    if (!SideEffects(e) && FuseWithBranch(e)) {
        e.Put(e.fusedSigned ? Cmpw(1, e.op[1].reg, s) : Cmplw(1, e.op[1].reg, s));
        return;
    }
    if (!(e.need & (kFlagX | kFlagV | kFlagC))) {
        if (e.need & kFlagN) {
            e.Put(Subf(12, s, e.op[1].reg, false, true));
            e.Put(Mcrf(1, 0));
        } else {
            e.Put(Cmpw(1, e.op[1].reg, s));
        }
        return;
    }
    e.Put(Subfc(12, s, e.op[1].reg, true, true));
    EmitCmpTail(e);
}

// ADDA, SUBA, ADDQ/SUBQ to An: the whole register, no flags. variant: kAdd or kSub.
void EmitAddressArith(Emission &e, const JITEmitter &self) {
    const int an = e.op[1].reg;
    const bool subtract = self.variant == kSubVariant;
    const Operand &src = e.op[0];
    if (src.kind == JIT_KIND_QUICK) {
        const int q = src.value ? int(src.value) : 8;
        e.Put(Addi(an, an, subtract ? -q : q));
        return;
    }
    const int s = WideSource(e, src, self.size);
    e.Put(subtract ? Subf(an, s, an) : Add(an, an, s));
}

// ADDX, SUBX (Dn,Dn and -(An),-(An)) and NEGX (operand 2 alone). variant: kAdd, kSub,
// or kNegx.
void EmitExtended(Emission &e, const JITEmitter &self) {
    const int size = self.size, shift = ShiftOf(size);
    const Operand &dst = e.op[1];
    const bool negx = self.variant == kNegxVariant, subtract = self.variant != kAddVariant;
    const int d = ValueOf(e, dst, size, 10);
    // X into XER[CA], inverted for the subtractions (CA = no borrow).
    e.Put(Rlwinm(11, 20, 25, 2, 2));
    if (subtract) e.Put(Xoris(11, 11, 0x2000));
    e.Put(Mtxer(11));
    int dv = d;
    if (size != 4) {
        e.Put(Slwi(12, d, shift));
        dv = 12;
    }
    if (negx) {
        e.Put(Li(9, 0));
        e.Put(Subfe(12, dv, 9, true, true));
    } else {
        const int s = ValueOf(e, e.op[0], size, 9);
        int sv = s;
        if (size != 4) {
            if (subtract) {
                e.Put(Slwi(9, s, shift));
            } else {
                // The low bits all ones, so that the carry in reaches the operand.
                e.Put(Li(0, -1));
                e.Put(Rlwimi(0, s, shift, 0, 31 - shift));
            }
            sv = subtract ? 9 : 0;
        }
        e.Put(subtract ? Subfe(12, sv, dv, true, true) : Adde(12, sv, dv, true, true));
    }
    if (e.need) EmitExtendedTail(e, 12, size, subtract);
    if (size != 4) e.Put(Srwi(12, 12, shift));
    WriteResult(e, dst, size, 12);
}

// NEG: operand 2.
void EmitNeg(Emission &e, const JITEmitter &self) {
    const int size = self.size;
    const Operand &dst = e.op[1];
    const int d = ValueOf(e, dst, size, 10);
    if (!e.need) {
        e.Put(Neg(12, d));
        WriteResult(e, dst, size, 12);
        return;
    }
    int dv = d;
    if (size != 4) {
        e.Put(Slwi(12, d, ShiftOf(size)));
        dv = 12;
    }
    e.Put(Neg(12, dv, true, true));
    EmitNegTail(e);
    if (size != 4) e.Put(Srwi(12, 12, ShiftOf(size)));
    WriteResult(e, dst, size, 12);
}

} // namespace mirabel
