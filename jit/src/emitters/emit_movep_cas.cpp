// MOVEP, which moves a register's bytes to and from every other byte of memory, and
// CAS and CAS2, compare and swap (ordinary loads, compares and stores: indivisible only
// as long as the task is not interrupted between them).
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

// MOVEP Dn,d16(An) (variant 0) and d16(An),Dn (1); the high byte first.
void EmitMovep(Emission &e, const JITEmitter &self) {
    const int bytes = self.size;
    if (self.variant == 0) {
        const int dn = e.op[0].reg;
        for (int i = 0; i < bytes; i++) {
            const int shift = 8 * (bytes - 1 - i);
            const int value = shift ? 10 : dn;
            if (shift) e.Put(Srwi(10, dn, shift));
            e.Put(Stb(value, 2 * i, 8));
        }
        return;
    }
    const int dn = e.op[1].reg;
    e.Put(Lbz(12, 0, 7));
    for (int i = 1; i < bytes; i++) {
        e.Put(Lbz(10, 2 * i, 7));
        e.Put(Rlwimi(10, 12, 8, 0, 23));
        e.Put(Mr(12, 10));
    }
    if (bytes == 4) e.Put(Mr(dn, 12));
    else e.Put(Rlwimi(dn, 12, 0, 16, 31));
}

// CAS Dc,Du,<ea>: operand 1 the memory operand; the word after the opcode names Du
// (bits 8-6) and Dc (bits 2-0). The flags are those of comparing the memory operand
// with Dc; equal stores Du, else Dc takes the memory operand.
void EmitCas(Emission &e, const JITEmitter &self) {
    const int size = self.size, sh = 32 - 8 * size;
    const UWORD ext = Word68k(e.pc + 2);
    const int dc = JITIntRegMap[ext & 7], du = JITIntRegMap[(ext >> 6) & 7];
    e.Put(Load(size, 10, 0, 7));
    if (size == 4) {
        e.Put(Subfc(12, dc, 10, true, true));
    } else {
        e.Put(Slwi(11, dc, sh));
        e.Put(Slwi(12, 10, sh));
        e.Put(Subfc(12, 11, 12, true, true));
    }
    EmitCmpTail(e);
    ULONG *differs = e.out;
    e.Put(0);
    e.Put(Store(size, du, 0, 7));
    ULONG *done = e.out;
    e.Put(0);
    PatchForward(e, differs, Bc(kBoFalse, kCr1Eq, 0));
    Operand compare{JIT_KIND_DN, dc, 0};
    WriteResult(e, compare, size, 10);
    PatchForward(e, done, Branch(0));
}

} // namespace mirabel

namespace mirabel {

using namespace ppc;

namespace {

// CR1 and r20 from comparing the memory value in `memory` with the register dc.
void CompareWith(Emission &e, int size, int memory, int dc) {
    const int sh = 32 - 8 * size;
    if (size == 4) {
        e.Put(Subfc(7, dc, memory, true, true));
    } else {
        e.Put(Slwi(7, dc, sh));
        e.Put(Slwi(8, memory, sh));
        e.Put(Subfc(7, 7, 8, true, true));
    }
    EmitCmpTail(e);
}

} // namespace

// CAS2 Dc1:Dc2,Du1:Du2,(Rn1):(Rn2): the two words after the opcode each name Rn
// (bits 15-12), Du and Dc. Both equal: both Du stored; else both Dc loaded. The flags
// are those of the last comparison made.
void EmitCas2(Emission &e, const JITEmitter &self) {
    const int size = self.size;
    const UWORD first = Word68k(e.pc + 2), second = Word68k(e.pc + 4);
    auto dc = [](UWORD w) { return JITIntRegMap[w & 7]; };
    auto du = [](UWORD w) { return JITIntRegMap[(w >> 6) & 7]; };
    e.Put(Mr(9, JITIntRegMap[first >> 12]));
    e.Put(Mr(10, JITIntRegMap[second >> 12]));
    e.Put(Load(size, 11, 0, 9));
    e.Put(Load(size, 12, 0, 10));
    CompareWith(e, size, 11, dc(first));
    ULONG *firstDiffers = e.out;
    e.Put(0);
    CompareWith(e, size, 12, dc(second));
    ULONG *secondDiffers = e.out;
    e.Put(0);
    e.Put(Store(size, du(first), 0, 9));
    e.Put(Store(size, du(second), 0, 10));
    ULONG *done = e.out;
    e.Put(0);
    PatchForward(e, firstDiffers, Bc(kBoFalse, kCr1Eq, 0));
    PatchForward(e, secondDiffers, Bc(kBoFalse, kCr1Eq, 0));
    WriteResult(e, Operand{JIT_KIND_DN, dc(first), 0}, size, 11);
    WriteResult(e, Operand{JIT_KIND_DN, dc(second), 0}, size, 12);
    PatchForward(e, done, Branch(0));
}

} // namespace mirabel
