// ABCD, SBCD and NBCD: decimal add and subtract of two packed BCD bytes with X as the
// carry in. Operand 1 is the source, operand 2 the destination (both Dn, or -(An) of
// a byte; NBCD has operand 2 alone and subtracts it from 0).
//
// The sum is formed in binary with 6 added to each digit beforehand; a digit that did
// not carry out then had its 6 added needlessly and gets it taken back. The carries are
// found by comparing the binary sum with the carry-free sum (exclusive or). A subtract
// is the same sum of the destination and the nines' complement of the source, plus 1 -
// X. The result's bit 8 is the decimal carry (or borrow): C and X. This gives the 68k's
// answers for digits above 9 too.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

namespace {

// r12 = the decimal sum (r10 + r11 + carry in), r11 = the source already prepared, r10
// the destination byte; r9 holds the carry in.
void DecimalAdjust(Emission &e) {
    e.Put(Add(12, 11, 10));
    e.Put(Add(12, 12, 9));
    e.Put(XorX(0, 11, 10));
    e.Put(XorX(0, 0, 12));              // the carries into each bit
    e.Put(Srwi(0, 0, 3));
    e.Put(AndiDot(0, 0, 0x22));
    e.Put(Xori(0, 0, 0x22));            // 2 for each digit that did not carry
    e.Put(Add(9, 0, 0));
    e.Put(Add(0, 9, 0));                // times 3: the 6 to take back
    e.Put(Subf(12, 0, 12));
}

// X and C from bit 8 of r12; Z cleared by a non-zero result, else kept. N and V are
// undefined and stay as they were.
void DecimalFlags(Emission &e) {
    e.Put(Rlwimi(20, 12, 24, 31, 31));
    e.Put(Rlwimi(20, 12, 28, 27, 27));
    e.Put(AndiDot(0, 12, 0xFF));
    e.Put(Crand(kCr1Eq, kCr1Eq, kCr0Eq));
}

} // namespace

// variant: kAddVariant (ABCD), kSubVariant (SBCD), kNegxVariant (NBCD).
void EmitDecimal(Emission &e, const JITEmitter &self) {
    const Operand &dst = e.op[1];
    const int d = ValueOf(e, dst, 1, 10);
    if (self.variant == kNegxVariant) {
        e.Put(Rlwinm(11, d, 0, 24, 31));
        e.Put(Subfic(11, 11, 0x1FF));       // 0x66 + the nines' complement, 0x199 - s
        e.Put(Li(10, 0));
    } else {
        const int s = ValueOf(e, e.op[0], 1, 11);
        if (d != 10) e.Put(Rlwinm(10, d, 0, 24, 31));
        e.Put(Rlwinm(11, s, 0, 24, 31));
        e.Put(self.variant == kAddVariant ? Addi(11, 11, 0x66) : Subfic(11, 11, 0x1FF));
    }
    // The carry in: X for the add, 1 - X for the subtracts.
    e.Put(Rlwinm(9, 20, 28, 31, 31));
    if (self.variant != kAddVariant) e.Put(Xori(9, 9, 1));
    DecimalAdjust(e);
    if (e.need) DecimalFlags(e);
    WriteResult(e, dst, 1, 12);
}

} // namespace mirabel
