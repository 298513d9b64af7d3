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
        // A listed An is stored as a 68040 stores it: its first value less one operand
        // size, not the address after the whole decrement.
        const int an = e.op[1].reg;
        e.Put(Mr(8, an));
        e.Put(Addi(an, an, -size * CountOf(mask)));
        int offset = 0;
        for (int bit = 0; bit < 16; bit++) {
            if (!(mask & (1u << bit))) continue;
            offset -= size;
            int reg = RegisterOf(15 - bit);
            if (reg == an) {
                e.Put(Addi(9, 8, -size));
                reg = 9;
            }
            e.Put(Store(size, reg, offset, 8));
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

namespace mirabel {

using namespace ppc;

// MOVE16: one 16-byte line, both addresses rounded down to a line. variant: the form,
// 0 (Ax)+,(Ay)+ (Ay named by the word after the opcode), 1 (Ay)+,abs, 2 abs,(Ay)+,
// 3 (Ay),abs, 4 abs,(Ay).
void EmitMove16(Emission &e, const JITEmitter &self) {
    const UWORD form = self.variant;
    const Operand &first = e.op[0], &second = e.op[1];
    auto lineOf = [&](const Operand &o, int reg) {
        if (o.kind == JIT_KIND_AN) e.Put(Rlwinm(reg, o.reg, 0, 0, 27));
        else LoadConstant(e, reg, o.value & ~15u);
    };
    int destination = 0;
    if (form == 0) {
        destination = JITIntRegMap[8 + ((Word68k(e.pc + 2) >> 12) & 7)];
        lineOf(first, 7);
        e.Put(Rlwinm(8, destination, 0, 0, 27));
    } else {
        lineOf(first, 7);
        lineOf(second, 8);
    }
    for (int i = 0; i < 4; i++) e.Put(Lwz(9 + i, 4 * i, 7));
    for (int i = 0; i < 4; i++) e.Put(Stw(9 + i, 4 * i, 8));
    if (form == 0) {
        e.Put(Addi(first.reg, first.reg, 16));
        e.Put(Addi(destination, destination, 16));
    } else if (form == 1) {
        e.Put(Addi(first.reg, first.reg, 16));
    } else if (form == 2) {
        e.Put(Addi(second.reg, second.reg, 16));
    }
}

} // namespace mirabel
