// Emitters of the single-bit instructions: BTST, BSET, BCLR, BCHG. Operand 1 is the bit
// number (an immediate or a data register), operand 2 the tested operand: a data
// register (bit number modulo 32) or a byte (modulo 8). Z is the old bit inverted;
// the other flags stay.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

// variant: kBitTest, kBitSet, kBitClear, kBitChange.
void EmitBit(Emission &e, const JITEmitter &self) {
    const Operand &number = e.op[0], &dst = e.op[1];
    const UWORD op = self.variant;
    if (op == kBitTest && !e.need) return;
    const int size = dst.kind == JIT_KIND_DN ? 4 : 1;
    const int modulo = size == 4 ? 31 : 7;
    if (number.kind == JIT_KIND_DN) {
        e.Put(Rlwinm(11, number.reg, 0, size == 4 ? 27 : 29, 31));
        e.Put(Li(12, 1));
        e.Put(Slw(11, 12, 11));
    } else {
        LoadConstant(e, 11, 1u << (number.value & modulo));
    }
    const int value = ValueOf(e, dst, size, 10);
    if (e.need) {
        e.Put(AndX(0, value, 11, true));
        e.Put(Crmove(kCr1Eq, kCr0Eq));
    }
    if (op == kBitTest) return;
    const int result = dst.kind == JIT_KIND_DN ? dst.reg : 12;
    e.Put(op == kBitSet ? OrX(result, value, 11) : op == kBitClear ? Andc(result, value, 11) : XorX(result, value, 11));
    if (dst.kind != JIT_KIND_DN) WriteResult(e, dst, size, result);
}

} // namespace mirabel
