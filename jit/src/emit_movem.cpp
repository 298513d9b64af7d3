// MOVEM: the register list is the word after the opcode, D0-D7 then A0-A7 from bit 0
// (the -(An) form reads it reversed, bit 0 = A7). Stores and loads run in list order
// at consecutive addresses; word loads are sign-extended into the whole register.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

namespace {

int RegisterOf(int number) { return JITIntRegMap[number & 15]; }

int CountOf(UWORD mask) {
    int n = 0;
    for (; mask; mask &= mask - 1) n++;
    return n;
}

void LoadList(Emission &e, UWORD mask, int size, int base) {
    int offset = 0;
    for (int k = 0; k < 16; k++) {
        if (!(mask & (1u << k))) continue;
        const int reg = RegisterOf(k);
        e.Put(size == 4 ? Lwz(reg, offset, base) : Lha(reg, offset, base));
        offset += size;
    }
}

} // namespace

// variant: kMovemToMemory, kMovemFromMemory, kMovemPredecrement, kMovemPostincrement.
void EmitMovem(Emission &e, const JITEmitter &self) {
    const UWORD mask = Word68k(e.pc + 2);
    const int size = self.size;
    switch (self.variant) {
    case kMovemToMemory: {
        int offset = 0;
        for (int k = 0; k < 16; k++) {
            if (!(mask & (1u << k))) continue;
            e.Put(Store(size, RegisterOf(k), offset, e.op[1].reg));
            offset += size;
        }
        break;
    }
    case kMovemFromMemory:
        LoadList(e, mask, size, e.op[0].reg);
        break;
    case kMovemPredecrement: {
        // An moves first, so a listed An is stored as it is after the whole decrement.
        const int an = e.op[1].reg;
        e.Put(Mr(8, an));
        e.Put(Addi(an, an, -size * CountOf(mask)));
        int offset = 0;
        for (int bit = 0; bit < 16; bit++) {
            if (!(mask & (1u << bit))) continue;
            offset -= size;
            e.Put(Store(size, RegisterOf(15 - bit), offset, 8));
        }
        break;
    }
    default: {
        // An is set last, so a listed An ends as the incremented address.
        const int an = e.op[0].reg;
        e.Put(Mr(7, an));
        LoadList(e, mask, size, 7);
        e.Put(Addi(an, 7, size * CountOf(mask)));
        break;
    }
    }
}

} // namespace mirabel
