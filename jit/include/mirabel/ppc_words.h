/*
 * Builds 32-bit PowerPC instruction words as constant expressions; nothing here writes to memory,
 * so placing the words is the caller's part. Small field helpers put register numbers and
 * immediates into position, shared builders for the X, XO and floating-point forms add an extended
 * opcode, and most named instructions are thin calls or ORs on top of these. Operands come in
 * assembler order, whatever order the encoding keeps them in.
 */
#ifndef MIRABEL_PPC_WORDS_H
#define MIRABEL_PPC_WORDS_H
// PowerPC instruction words, for the code the library writes at run time (stubs, jumps,
// exits) and for the blocks that tests plant.
#include <exec/types.h>

namespace mirabel::ppc {

// The register fields are five bits wide and nothing masks r, so it must be 0 to 31: A(32) would
// be the same bit as D(1).
constexpr ULONG D(int r) { return ULONG(r) << 21; }
constexpr ULONG A(int r) { return ULONG(r) << 16; }
constexpr ULONG B(int r) { return ULONG(r) << 11; }
// Cuts a signed displacement to its field: -8 becomes 0xFFF8, which the processor sign-extends
// again. Anything beyond 16 bits is dropped silently.
constexpr ULONG Lo(ULONG v) { return v & 0xFFFF; }
// The plain upper half, right for a following Ori. Before a sign-extending Addi or load it must be
// one higher when bit 15 is set: 0x12348000 needs 0x1235, since the low half then counts as
// -32768.
constexpr ULONG Hi(ULONG v) { return v >> 16; }

// With ra = 0 the processor adds to the number zero, not to r0; Li and Lis rely on that.
constexpr ULONG Addi(int rd, int ra, int v) { return 0x38000000 | D(rd) | A(ra) | Lo(ULONG(v)); }
constexpr ULONG Li(int rd, int v) { return Addi(rd, 0, v); }
constexpr ULONG Lis(int rd, ULONG v) { return 0x3C000000 | D(rd) | Lo(v); }
constexpr ULONG Addis(int rd, int ra, ULONG v) { return 0x3C000000 | D(rd) | A(ra) | Lo(v); }
// Logical instructions keep the source in the D field and the destination in the A field, the
// reverse of the arithmetic ones.
constexpr ULONG Ori(int ra, int rs, ULONG v) { return 0x60000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG Stw(int rs, int d, int ra) { return 0x90000000 | D(rs) | A(ra) | Lo(ULONG(d)); }
// Also writes the address ra + d back to ra, so ra must not be 0.
constexpr ULONG Stwu(int rs, int d, int ra) { return 0x94000000 | D(rs) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Lwz(int rd, int d, int ra) { return 0x80000000 | D(rd) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Stfd(int fs, int d, int ra) { return 0xD8000000 | D(fs) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Cmpwi(int crf, int ra, int v) { return 0x2C000000 | (ULONG(crf) << 23) | A(ra) | Lo(ULONG(v)); }
constexpr ULONG And(int ra, int rs, int rb) { return 0x7C000038 | D(rs) | A(ra) | B(rb); }
// An or with rs as both sources, the same word as OrX(ra, rs, rs).
constexpr ULONG Mr(int ra, int rs) { return 0x7C000378 | D(rs) | A(ra) | B(rs); }
constexpr ULONG Fmr(int fd, int fb) { return 0xFC000090 | D(fd) | B(fb); }
constexpr ULONG Mfcr(int rd) { return 0x7C000026 | D(rd); }
// The special register's number is encoded with its five-bit halves swapped, so LR (8), CTR (9)
// and XER (1) appear in the A field.
constexpr ULONG Mflr(int rd) { return 0x7C0802A6 | D(rd); }
constexpr ULONG Mtlr(int rs) { return 0x7C0803A6 | D(rs); }
constexpr ULONG Mtctr(int rs) { return 0x7C0903A6 | D(rs); }
constexpr ULONG Mfctr(int rd) { return 0x7C0902A6 | D(rd); }
constexpr ULONG kBlr = 0x4E800020;
// Jumps to the old LR while loading LR with the address of the next word, so the code jumped to
// can tell where it came from.
constexpr ULONG kBlrl = 0x4E800021;
constexpr ULONG kBctr = 0x4E800420;
constexpr ULONG kBctrl = 0x4E800421;
// A CR bit combined with itself: exclusive or gives 0, and the equivalence in Crset gives 1. b
// counts single bits, 0 to 31, not CR fields.
constexpr ULONG Crclr(int b) { return 0x4C000182 | D(b) | A(b) | B(b); }
constexpr ULONG Crset(int b) { return 0x4C000242 | D(b) | A(b) | B(b); }
// Relative branch by d bytes (b, or bl with link).
constexpr ULONG Branch(LONG d, bool link = false) { return 0x48000000 | (ULONG(d) & 0x03FFFFFC) | (link ? 1 : 0); }
// Conditional branch by d bytes: bo, bi as in the instruction.
constexpr ULONG Bc(int bo, int bi, LONG d) { return 0x40000000 | D(bo) | A(bi) | (ULONG(d) & 0xFFFC); }
// A CR bit is four times the field plus 0 for less, 1 for greater, 2 for equal: CR1's equal is 4 +
// 2 = 6.
constexpr int kCr0Lt = 0, kCr0Eq = 2, kCr1Lt = 4, kCr1Eq = 6;

// Loads and stores by size (1, 2 or 4 bytes); lha sign-extends a word.
constexpr ULONG Lbz(int rd, int d, int ra) { return 0x88000000 | D(rd) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Lhz(int rd, int d, int ra) { return 0xA0000000 | D(rd) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Lha(int rd, int d, int ra) { return 0xA8000000 | D(rd) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Stb(int rs, int d, int ra) { return 0x98000000 | D(rs) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Sth(int rs, int d, int ra) { return 0xB0000000 | D(rs) | A(ra) | Lo(ULONG(d)); }
// A size other than 4 or 2 gives the byte form. Bytes and halfwords arrive zero-extended.
constexpr ULONG Load(int size, int rd, int d, int ra) {
    return size == 4 ? Lwz(rd, d, ra) : size == 2 ? Lhz(rd, d, ra) : Lbz(rd, d, ra);
}
constexpr ULONG Store(int size, int rs, int d, int ra) {
    return size == 4 ? Stw(rs, d, ra) : size == 2 ? Sth(rs, d, ra) : Stb(rs, d, ra);
}

// X-form logic (ra = rs op rb) and XO-form arithmetic (rd = ra op rb); rc = record
// form (CR0), oe = overflow into XER.
constexpr ULONG XLogic(ULONG xo, int ra, int rs, int rb, bool rc) {
    // The extended opcode sits one bit up, above the record bit: and is 28, so 28 << 1 gives the
    // 0x38 seen in And.
    return 0x7C000000 | D(rs) | A(ra) | B(rb) | (xo << 1) | (rc ? 1 : 0);
}
constexpr ULONG XArith(ULONG xo, int rd, int ra, int rb, bool oe, bool rc) {
    // 0x400 is the overflow-enable bit, directly above the nine-bit extended opcode.
    return 0x7C000000 | D(rd) | A(ra) | B(rb) | (oe ? 0x400 : 0) | (xo << 1) | (rc ? 1 : 0);
}
constexpr ULONG AndX(int ra, int rs, int rb, bool rc = false) { return XLogic(28, ra, rs, rb, rc); }
constexpr ULONG OrX(int ra, int rs, int rb, bool rc = false) { return XLogic(444, ra, rs, rb, rc); }
constexpr ULONG XorX(int ra, int rs, int rb, bool rc = false) { return XLogic(316, ra, rs, rb, rc); }
constexpr ULONG NorX(int ra, int rs, int rb, bool rc = false) { return XLogic(124, ra, rs, rb, rc); }
constexpr ULONG Extsh(int ra, int rs, bool rc = false) { return XLogic(922, ra, rs, 0, rc); }
constexpr ULONG Extsb(int ra, int rs, bool rc = false) { return XLogic(954, ra, rs, 0, rc); }
// Add leaves the carry CA alone, Addc sets it, and Adde both adds it in and sets it. A 64-bit sum
// is Addc on the low words, then Adde on the high ones.
constexpr ULONG Add(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(266, rd, ra, rb, oe, rc); }
constexpr ULONG Addc(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(10, rd, ra, rb, oe, rc); }
constexpr ULONG Adde(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(138, rd, ra, rb, oe, rc); }
// rd = rb - ra
constexpr ULONG Subf(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(40, rd, ra, rb, oe, rc); }
// CA means "no borrow", the opposite of the 68k's carry after a subtraction: 5 - 3 sets CA, 3 - 5
// clears it.
constexpr ULONG Subfc(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(8, rd, ra, rb, oe, rc); }
constexpr ULONG Subfe(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(136, rd, ra, rb, oe, rc); }
constexpr ULONG Neg(int rd, int ra, bool oe = false, bool rc = false) { return XArith(104, rd, ra, 0, oe, rc); }

// Rotates rs left by sh and keeps bits mb to me, counted from the top bit as 0; the rest become
// zero. With sh 8, mb 24 and me 31 the top byte ends up alone at the bottom.
constexpr ULONG Rlwinm(int ra, int rs, int sh, int mb, int me, bool rc = false) {
    return 0x54000000 | D(rs) | A(ra) | B(sh) | (ULONG(mb) << 6) | (ULONG(me) << 1) | (rc ? 1 : 0);
}
// Bits outside the mask keep ra's old value, so ra is an input here too.
constexpr ULONG Rlwimi(int ra, int rs, int sh, int mb, int me, bool rc = false) {
    return 0x50000000 | D(rs) | A(ra) | B(sh) | (ULONG(mb) << 6) | (ULONG(me) << 1) | (rc ? 1 : 0);
}
constexpr ULONG Slwi(int ra, int rs, int n) { return Rlwinm(ra, rs, n, 0, 31 - n); }
// A right shift is a left rotate by 32 - n: for n = 8, rotate by 24 and keep bits 8 to 31. n must
// be 1 to 31, as a rotate count of 32 does not fit its field.
constexpr ULONG Srwi(int ra, int rs, int n) { return Rlwinm(ra, rs, 32 - n, n, 31); }
constexpr ULONG Rotlwi(int ra, int rs, int n, bool rc = false) { return Rlwinm(ra, rs, n, 0, 31, rc); }
// Has no form that spares CR0; where CR0 must survive, a mask of adjacent bits can go through
// Rlwinm instead.
constexpr ULONG AndiDot(int ra, int rs, ULONG v) { return 0x70000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG AndisDot(int ra, int rs, ULONG v) { return 0x74000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG Oris(int ra, int rs, ULONG v) { return 0x64000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG Xori(int ra, int rs, ULONG v) { return 0x68000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG Xoris(int ra, int rs, ULONG v) { return 0x6C000000 | D(rs) | A(ra) | Lo(v); }
constexpr ULONG Cmplwi(int crf, int ra, ULONG v) { return 0x28000000 | (ULONG(crf) << 23) | A(ra) | Lo(v); }
constexpr ULONG Mcrf(int crfd, int crfs) { return 0x4C000000 | (ULONG(crfd) << 23) | (ULONG(crfs) << 18); }
constexpr ULONG Mfxer(int rd) { return 0x7C0102A6 | D(rd); }
constexpr ULONG Mtxer(int rs) { return 0x7C0103A6 | D(rs); }
constexpr ULONG Crmove(int bt, int ba) { return 0x4C000382 | D(bt) | A(ba) | B(ba); }
constexpr ULONG Crand(int bt, int ba, int bb) { return 0x4C000202 | D(bt) | A(ba) | B(bb); }
constexpr ULONG Crandc(int bt, int ba, int bb) { return 0x4C000102 | D(bt) | A(ba) | B(bb); }
constexpr ULONG Cror(int bt, int ba, int bb) { return 0x4C000382 | D(bt) | A(ba) | B(bb); }
// Values for Bc's bo that leave the count register alone: Bc(kBoTrue, kCr0Eq, 8) skips the next
// word when CR0 says equal.
constexpr int kBoTrue = 12, kBoFalse = 4;
// Shifts, rotates, counts, multiplies and divides.
constexpr ULONG Slw(int ra, int rs, int rb, bool rc = false) { return XLogic(24, ra, rs, rb, rc); }
// The count is the low six bits of rb, so 32 to 63 give zero here and in Slw; Sraw fills with the
// sign instead.
constexpr ULONG Srw(int ra, int rs, int rb, bool rc = false) { return XLogic(536, ra, rs, rb, rc); }
constexpr ULONG Sraw(int ra, int rs, int rb, bool rc = false) { return XLogic(792, ra, rs, rb, rc); }
// The constant count takes the place of rb. CA is set when a negative value loses one bits: -5
// shifted by 1 gives -3 with CA set.
constexpr ULONG Srawi(int ra, int rs, int n, bool rc = false) { return XLogic(824, ra, rs, n, rc); }
// Zero counts as 32, the only result with bit 5 set, so shifting the count right by 5 turns "is
// zero" into 1 or 0.
constexpr ULONG Cntlzw(int ra, int rs) { return XLogic(26, ra, rs, 0, false); }
constexpr ULONG Andc(int ra, int rs, int rb, bool rc = false) { return XLogic(60, ra, rs, rb, rc); }
constexpr ULONG Rotlw(int ra, int rs, int rb, bool rc = false) {
    // The mask runs from bit 0 to bit 31 (31 << 1 is its end), so every bit is kept; only the low
    // five bits of rb count.
    return 0x5C000000 | D(rs) | A(ra) | B(rb) | (31 << 1) | (rc ? 1 : 0);
}
constexpr ULONG Mullw(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(235, rd, ra, rb, oe, rc); }
constexpr ULONG Mulhw(int rd, int ra, int rb) { return XArith(75, rd, ra, rb, false, false); }
constexpr ULONG Mulhwu(int rd, int ra, int rb) { return XArith(11, rd, ra, rb, false, false); }
// A zero divisor, or 0x80000000 by -1, does not trap but leaves rd undefined, so generated code
// has to catch both itself or look at the overflow bit.
constexpr ULONG Divw(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(491, rd, ra, rb, oe, rc); }
constexpr ULONG Divwu(int rd, int ra, int rb, bool oe = false, bool rc = false) { return XArith(459, rd, ra, rb, oe, rc); }
constexpr ULONG Cmpw(int crf, int ra, int rb) { return 0x7C000000 | (ULONG(crf) << 23) | A(ra) | B(rb); }
constexpr ULONG Cmplw(int crf, int ra, int rb) { return 0x7C000040 | (ULONG(crf) << 23) | A(ra) | B(rb); }
constexpr ULONG Lwzx(int rd, int ra, int rb) { return 0x7C00002E | D(rd) | A(ra) | B(rb); }
// Indexed loads and stores by size, rd/rs and the address ra + rb.
constexpr ULONG LoadX(int size, int rd, int ra, int rb, bool signExtend = false) {
    // signExtend matters only for size 2; bytes are zero-extended regardless.
    return 0x7C000000 | D(rd) | A(ra) | B(rb) |
           ((size == 4 ? 23 : size == 2 ? (signExtend ? 343 : 279) : 87) << 1);
}
constexpr ULONG StoreX(int size, int rs, int ra, int rb) {
    return 0x7C000000 | D(rs) | A(ra) | B(rb) | ((size == 4 ? 151 : size == 2 ? 407 : 215) << 1);
}
// One mask bit per CR field, CR0 at 0x80 down to CR7 at 0x01; fields not named keep their
// contents.
constexpr ULONG Mtcrf(int mask, int rs) { return 0x7C000120 | D(rs) | (ULONG(mask) << 12); }
// rd = v - ra, and CA is written as in Subfc.
constexpr ULONG Subfic(int rd, int ra, int v) { return 0x20000000 | D(rd) | A(ra) | Lo(ULONG(v)); }
// bc with the count register: decrement it, then branch when it is not zero (and the
// CR bit is clear or set).
constexpr int kBoDecrementNonZero = 16, kBoDecrementNonZeroFalse = 0, kBoDecrementNonZeroTrue = 8;

// Floating point: A-form arithmetic (fd = fa op fb, or fa * fc), the X forms, loads and
// stores, and the FPSCR moves. The s forms round to single precision.
constexpr ULONG FpA(ULONG op, ULONG xo, int fd, int fa, int fb, int fc) {
    // A multiply's second factor belongs in the fc field, which is why Fmul passes 0 for fb.
    return op << 26 | D(fd) | A(fa) | B(fb) | ULONG(fc) << 6 | xo << 1;
}
constexpr ULONG Fadd(int fd, int fa, int fb) { return FpA(63, 21, fd, fa, fb, 0); }
constexpr ULONG Fsub(int fd, int fa, int fb) { return FpA(63, 20, fd, fa, fb, 0); }
constexpr ULONG Fmul(int fd, int fa, int fc) { return FpA(63, 25, fd, fa, 0, fc); }
constexpr ULONG Fdiv(int fd, int fa, int fb) { return FpA(63, 18, fd, fa, fb, 0); }
constexpr ULONG Fadds(int fd, int fa, int fb) { return FpA(59, 21, fd, fa, fb, 0); }
constexpr ULONG Fsubs(int fd, int fa, int fb) { return FpA(59, 20, fd, fa, fb, 0); }
constexpr ULONG Fmuls(int fd, int fa, int fc) { return FpA(59, 25, fd, fa, 0, fc); }
constexpr ULONG Fdivs(int fd, int fa, int fb) { return FpA(59, 18, fd, fa, fb, 0); }
// fd = fa * fc + fb, and fb - fa * fc
constexpr ULONG Fmadd(int fd, int fa, int fc, int fb) { return FpA(63, 29, fd, fa, fb, fc); }
// Computed as -(fa * fc - fb) with one rounding, so an exact zero comes out as -0 when rounding to
// nearest: 6 - 2 * 3 gives -0.
constexpr ULONG Fnmsub(int fd, int fa, int fc, int fb) { return FpA(63, 30, fd, fa, fb, fc); }
// fd = fa >= 0 (-0 included) ? fc : fb; sets no class
constexpr ULONG Fsel(int fd, int fa, int fc, int fb) { return FpA(63, 23, fd, fa, fb, fc); }
constexpr ULONG FpX(ULONG xo, int fd, int fb) { return 63u << 26 | D(fd) | B(fb) | xo << 1; }
constexpr ULONG Frsp(int fd, int fb) { return FpX(12, fd, fb); }
// The integer lands in the low word of fd as raw bits, to be stored with Stfd and read from the
// second word. This form rounds by the FPSCR's mode, Fctiwz toward zero: 2.7 becomes 3 to nearest,
// but 2 with Fctiwz.
constexpr ULONG Fctiw(int fd, int fb) { return FpX(14, fd, fb); }
constexpr ULONG Fctiwz(int fd, int fb) { return FpX(15, fd, fb); }
constexpr ULONG Fneg(int fd, int fb) { return FpX(40, fd, fb); }
constexpr ULONG Fabs(int fd, int fb) { return FpX(264, fd, fb); }
constexpr ULONG Fnabs(int fd, int fb) { return FpX(136, fd, fb); }
constexpr ULONG Fcmpu(int crf, int fa, int fb) { return 63u << 26 | ULONG(crf) << 23 | A(fa) | B(fb); }
constexpr ULONG Mffs(int fd) { return FpX(583, fd, 0); }
// One mask bit per four-bit FPSCR field, 0x80 for field 0 down to 0x01 for field 7, which holds
// the rounding mode; the new bits come from fb's low word.
constexpr ULONG Mtfsf(int fields, int fb) { return 63u << 26 | ULONG(fields) << 17 | B(fb) | 711u << 1; }
constexpr ULONG Mtfsb1(int bit) { return 63u << 26 | D(bit) | 38u << 1; }
// Replaces all four bits of the field: value 1 in field 7 selects rounding toward zero and also
// clears the two bits above the mode.
constexpr ULONG Mtfsfi(int field, int value) { return 63u << 26 | ULONG(field) << 23 | ULONG(value) << 12 | 134u << 1; }
constexpr ULONG Lfs(int fd, int d, int ra) { return 0xC0000000 | D(fd) | A(ra) | Lo(ULONG(d)); }
constexpr ULONG Lfd(int fd, int d, int ra) { return 0xC8000000 | D(fd) | A(ra) | Lo(ULONG(d)); }
// Narrows the double without rounding it properly, so a value not already in single precision goes
// through Frsp first.
constexpr ULONG Stfs(int fs, int d, int ra) { return 0xD0000000 | D(fs) | A(ra) | Lo(ULONG(d)); }
// Fcmpu sets this bit when an operand is a NaN; integer compares put the summary overflow there.
constexpr int kCr0Unordered = 3;
constexpr int kFpscrClassC = 15; // the FPSCR's C bit, above FL FG FE FU

// The reach the library allows a relative branch it writes.
constexpr bool InBranchReach(LONG d) { return d > -0x1FFFFF && d < 0x1FFFFF; }

} // namespace mirabel::ppc

#endif
