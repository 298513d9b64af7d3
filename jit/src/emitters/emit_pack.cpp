// PACK and UNPK: two unpacked BCD digits (bits 11-8 and 3-0 of a word) to one packed
// byte and back, with the adjustment word after the opcode added to the unpacked form.
// Operand 1 is the source (Dn, or -(An) of a word for PACK and a byte for UNPK),
// operand 2 the destination.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

// PACK (variant 0) and UNPK (1).
void EmitPack(Emission &e, const JITEmitter &self) {
    const LONG adjustment = LONG(WORD(Word68k(e.pc + 2)));
    if (self.variant == 0) {
        const int v = ValueOf(e, e.op[0], 2, 10);
        e.Put(Addi(10, v, adjustment));
        e.Put(Rlwimi(10, 10, 28, 24, 27));
        WriteResult(e, e.op[1], 1, 10);
        return;
    }
    const int v = ValueOf(e, e.op[0], 1, 10);
    e.Put(Rlwinm(11, v, 4, 20, 23));
    e.Put(Rlwimi(11, v, 0, 28, 31));
    e.Put(Addi(11, 11, adjustment));
    WriteResult(e, e.op[1], 2, 11);
}

} // namespace mirabel
