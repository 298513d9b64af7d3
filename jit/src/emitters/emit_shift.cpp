// Emitters of the shifts and rotates. The count is in r7 (a register count taken modulo
// 64, a quick count 1-8, 1 for the memory forms), so one sequence serves every count:
// the PowerPC shifts already give 0 (or all sign bits) for 32-63, which is what the 68k
// gives for counts at or above the width. Left shifts work on the operand moved to the
// top of a word, right shifts on it extended at the bottom, rotates on copies of it
// repeated across the word; the rotates through X step one bit at a time.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

namespace {

enum ShiftOp : UWORD { kAsl, kAsr, kLsl, kLsr, kRol, kRoxl, kRor, kRoxr };

// CR0 from the low `size` bytes of reg (moved to the top), then copied to CR1.
void SizedFlags(Emission &e, int reg, int size) {
    const int sh = 32 - 8 * size;
    e.Put(Rlwinm(0, reg, sh, 0, 31 - sh, true));
    e.Put(Mcrf(1, 0));
}

// r20 from the carry in r11 (valid for counts 1-63): X = C = r11, V = 0; a count of 0
// clears C and keeps X.
void ShiftCarryTail(Emission &e) {
    e.Put(Cmplwi(0, 7, 0));
    e.Put(Rlwinm(9, 20, 0, 27, 27));
    e.Put(Bc(kBoTrue, kCr0Eq, 12));
    e.Put(Rlwimi(9, 11, 4, 27, 27));
    e.Put(OrX(9, 9, 11));
    e.Put(Mr(20, 9));
}

// Quick counts without flags: the immediate shift forms. False when the general
// sequence is needed.
bool EmitQuickWithoutFlags(Emission &e, UWORD op, int size, int count, const Operand &dst) {
    const int w = 8 * size, sh = 32 - w;
    if (size != 4 && (op == kRol || op == kRor)) return false;
    if (op == kRoxl || op == kRoxr) return false;
    const int v = ValueOf(e, dst, size, 9);
    const int r = (dst.kind == JIT_KIND_DN && size == 4) ? dst.reg : 12;
    switch (op) {
    case kAsl: case kLsl: e.Put(Slwi(r, v, count)); break;
    case kLsr:
        if (size == 4) e.Put(Srwi(r, v, count));
        else if (count >= w) e.Put(Li(r, 0));
        else e.Put(Rlwinm(r, v, 32 - count, sh + count, 31));
        break;
    case kAsr:
        if (size == 4) {
            e.Put(Srawi(r, v, count));
        } else {
            e.Put(size == 2 ? Extsh(r, v) : Extsb(r, v));
            e.Put(Srawi(r, r, count));
        }
        break;
    case kRol: e.Put(Rotlwi(r, v, count)); break;
    default: e.Put(Rotlwi(r, v, (32 - count) & 31)); break;
    }
    WriteResult(e, dst, size, r);
    return true;
}

// ASL, LSL on the operand at the top of r10: the result (bottom bits) in r.
void EmitLeftShift(Emission &e, UWORD op, int size, int r) {
    const int sh = 32 - 8 * size;
    e.Put(Slw(r, 10, 7, e.need));
    if (e.need) {
        e.Put(Mcrf(1, 0));
        // The last bit out is the top bit of the operand shifted by count - 1.
        e.Put(Addi(11, 7, -1));
        e.Put(Slw(11, 10, 11));
        e.Put(Srwi(11, 11, 31));
        ShiftCarryTail(e);
        if (op == kAsl) {
            // V: the sign changed on the way, i.e. among the top count + 1 bits (with
            // zeros below the operand) two neighbours differ: the leading equal
            // neighbours number fewer than the count. All 32 agree only for a zero
            // operand, whose bits never change however far it goes.
            e.Put(Slwi(0, 10, 1));
            e.Put(XorX(0, 0, 10));
            e.Put(Cntlzw(0, 0));
            e.Put(Rlwinm(9, 0, 26, 0, 0)); // the sign bit: 32 of them
            e.Put(Subf(0, 7, 0));
            e.Put(Andc(0, 0, 9));
            e.Put(Rlwimi(20, 0, 2, 30, 30));
        }
    }
    if (sh) e.Put(Srwi(r, r, sh));
}

// ASR, LSR on the extended operand in r10: the result in r.
void EmitRightShift(Emission &e, UWORD op, int size, int r) {
    const bool arith = op == kAsr;
    e.Put(arith ? Sraw(r, 10, 7) : Srw(r, 10, 7));
    if (!e.need) return;
    SizedFlags(e, r, size);
    e.Put(Addi(11, 7, -1));
    e.Put(arith ? Sraw(11, 10, 11) : Srw(11, 10, 11));
    e.Put(Rlwinm(11, 11, 0, 31, 31));
    ShiftCarryTail(e);
}

// ROL, ROR on the repeated operand in r10: the result in r.
void EmitRotate(Emission &e, UWORD op, int size, int r) {
    const int w = 8 * size;
    if (op == kRol) {
        e.Put(Rotlw(r, 10, 7));
    } else {
        e.Put(Neg(0, 7));
        e.Put(Rotlw(r, 10, 0));
    }
    if (!e.need) return;
    SizedFlags(e, r, size);
    // C: the bit rotated last, now at the result's bottom (ROL) or top (ROR); X kept.
    e.Put(op == kRol ? Rlwinm(11, r, 0, 31, 31) : Rlwinm(11, r, (33 - w) & 31, 31, 31));
    e.Put(Cmplwi(0, 7, 0));
    e.Put(Rlwinm(20, 20, 0, 27, 27));
    e.Put(Bc(kBoTrue, kCr0Eq, 8));
    e.Put(OrX(20, 20, 11));
}

// ROXL, ROXR: count single steps through X (r11) on the zero-extended operand in r10;
// the result in r.
void EmitRotateExtended(Emission &e, UWORD op, int size, int r) {
    const int w = 8 * size, sh = 32 - w;
    e.Put(Rlwinm(11, 20, 28, 31, 31));
    e.Put(Mfctr(16)); // the count of backward branches, back after the loop
    e.Put(Mtctr(7));
    e.Put(Cmplwi(0, 7, 0));
    e.Put(Bc(kBoTrue, kCr0Eq, 24));
    if (op == kRoxl) {
        e.Put(Rlwinm(12, 10, (33 - w) & 31, 31, 31));
        e.Put(Rlwinm(10, 10, 1, sh, 30));
        e.Put(OrX(10, 10, 11));
    } else {
        e.Put(Rlwinm(12, 10, 0, 31, 31));
        e.Put(Rlwinm(10, 10, 31, sh + 1, 31));
        e.Put(Rlwimi(10, 11, w - 1, sh, sh));
    }
    e.Put(Mr(11, 12));
    e.Put(Bc(kBoDecrementNonZero, 0, -16));
    e.Put(Mtctr(16));
    e.Put(Mr(r, 10));
    if (!e.need) return;
    SizedFlags(e, r, size);
    e.Put(Rlwinm(20, 11, 4, 27, 27));
    e.Put(OrX(20, 20, 11));
}

} // namespace

// ASL ASR LSL LSR ROL ROXL ROR ROXR (variant, in that order): operand 1 the count
// (quick, a data register, or none for the memory forms), operand 2 the operand.
void EmitShift(Emission &e, const JITEmitter &self) {
    const int size = self.size, sh = 32 - 8 * size;
    const UWORD op = self.variant;
    const Operand &count = e.op[0], &dst = e.op[1];
    const bool registerCount = count.kind == JIT_KIND_DN;
    const int quick = count.kind == JIT_KIND_QUICK ? (count.value ? int(count.value) : 8) : 1;
    if (!e.need && !registerCount && EmitQuickWithoutFlags(e, op, size, quick, dst)) return;
    if (registerCount) e.Put(Rlwinm(7, count.reg, 0, 26, 31));
    else e.Put(Li(7, quick));
    const int v = ValueOf(e, dst, size, 9);
    const int r = (dst.kind == JIT_KIND_DN && size == 4) ? dst.reg : 12;
    switch (op) {
    case kAsl: case kLsl:
        e.Put(Slwi(10, v, sh));
        EmitLeftShift(e, op, size, r);
        break;
    case kAsr: case kLsr:
        if (op == kLsr) e.Put(Rlwinm(10, v, 0, sh, 31));
        else e.Put(size == 4 ? Mr(10, v) : size == 2 ? Extsh(10, v) : Extsb(10, v));
        EmitRightShift(e, op, size, r);
        break;
    case kRol: case kRor:
        e.Put(Rlwinm(10, v, 0, sh, 31));
        if (size == 1) e.Put(Rlwimi(10, 10, 8, 16, 23));
        if (size != 4) e.Put(Rlwimi(10, 10, 16, 0, 15));
        EmitRotate(e, op, size, r);
        break;
    default:
        e.Put(Rlwinm(10, v, 0, sh, 31));
        EmitRotateExtended(e, op, size, r);
        break;
    }
    WriteResult(e, dst, size, r);
}

} // namespace mirabel
