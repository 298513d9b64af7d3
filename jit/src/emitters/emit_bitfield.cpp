// Emitters of the bit-field instructions. The word after the opcode gives the offset
// (bits 10-6, or the data register in bits 8-6 when bit 11 is set) and the width
// (bits 4-0, or the register in bits 2-0 when bit 5 is set; 0 means 32), and for
// BFEXTS, BFEXTU, BFFFO and BFINS a data register in bits 14-12. The field is worked
// on at the top of r10 under the mask in r11: a register is rotated left by the
// offset; memory is the long word at the byte offset >> 3 with the byte after it,
// shifted by offset AND 7. N and Z come from the field, V and C are cleared.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

namespace {

enum BitFieldOp : UWORD { kBfchg, kBfclr, kBfexts, kBfextu, kBfffo, kBfins, kBfset, kBftst };

// r7 = the offset, r9 = 32 - width, r11 = the mask of width bits at the top.
void OffsetAndWidth(Emission &e, UWORD ext) {
    if (ext & 0x800) e.Put(Mr(7, JITIntRegMap[(ext >> 6) & 7]));
    else e.Put(Li(7, (ext >> 6) & 31));
    if (ext & 0x20) e.Put(Addi(9, JITIntRegMap[ext & 7], -1));
    else e.Put(Li(9, ((ext & 31) - 1) & 31));
    // width - 1 in 0-31; r9 = 31 - (width - 1).
    e.Put(Rlwinm(9, 9, 0, 27, 31));
    e.Put(Li(0, 31));
    e.Put(Subf(9, 9, 0));
    e.Put(Li(11, -1));
    e.Put(Slw(11, 11, 9));
}

} // namespace

// variant: the operation; operand 1 (or 2 for BFINS) the data register or memory.
void EmitBitField(Emission &e, const JITEmitter &self) {
    const UWORD op = self.variant;
    const UWORD ext = Word68k(e.pc + 2);
    const int other = JITIntRegMap[(ext >> 12) & 7];
    const Operand &field = op == kBfins ? e.op[1] : e.op[0];
    const bool inRegister = field.kind == JIT_KIND_DN;
    // The address moves to r15, clear of the registers the offset and width use.
    const int address = 15;
    if (!inRegister) e.Put(Mr(address, field.reg));
    OffsetAndWidth(e, ext);
    // r10: the bits from the field's start on, at the top.
    if (inRegister) {
        e.Put(Rotlw(10, field.reg, 7));
    } else {
        // address += offset >> 3 (signed); r8 = offset AND 7; r12:r0 the five bytes.
        e.Put(Srawi(0, 7, 3));
        e.Put(Add(address, address, 0));
        e.Put(Rlwinm(8, 7, 0, 29, 31));
        e.Put(Lwz(12, 0, address));
        e.Put(Lbz(0, 4, address));
        e.Put(Slw(10, 12, 8));
        e.Put(Subfic(8, 8, 8));   // r8 = 8 - (offset AND 7), 1-8
        e.Put(Srw(0, 0, 8));
        e.Put(OrX(10, 10, 0));
    }
    // r16: the field, or for BFINS the value inserted, which give the flags.
    if (op == kBfins) {
        e.Put(Slw(16, other, 9));
        e.Put(AndX(16, 16, 11, true));
    } else {
        e.Put(AndX(16, 10, 11, true));
    }
    if (e.need) EmitLogicTail(e);
    switch (op) {
    case kBftst: return;
    case kBfextu: e.Put(Srw(other, 16, 9)); return;
    case kBfexts: e.Put(Sraw(other, 16, 9)); return;
    case kBfffo:
        // The offset plus the leading zeros of the field (the width when it is 0); a
        // register's offset counts modulo 32.
        if (inRegister) e.Put(Rlwinm(7, 7, 0, 27, 31));
        e.Put(NorX(11, 11, 11));
        e.Put(OrX(0, 16, 11));
        e.Put(Cntlzw(0, 0));
        e.Put(Add(other, 7, 0));
        return;
    case kBfchg: e.Put(XorX(10, 10, 11)); break;
    case kBfclr: e.Put(Andc(10, 10, 11)); break;
    case kBfset: e.Put(OrX(10, 10, 11)); break;
    default:  // BFINS
        e.Put(Andc(10, 10, 11));
        e.Put(OrX(10, 10, 16));
        break;
    }
    // Back into place.
    if (inRegister) {
        e.Put(Neg(0, 7));
        e.Put(Rotlw(field.reg, 10, 0));
        return;
    }
    // The long word takes the field shifted back by offset AND 7, the byte after it
    // the field's last bits; their other bits stay.
    e.Put(Subfic(0, 8, 8));            // r0 = offset AND 7 again
    e.Put(Srw(9, 11, 0));              // the mask as it lies in the long word
    e.Put(Andc(12, 12, 9));
    e.Put(Srw(9, 10, 0));
    e.Put(OrX(12, 12, 9));
    e.Put(Stw(12, 0, address));
    e.Put(Lbz(12, 4, address));
    e.Put(Slw(9, 11, 8));              // the mask's bits that fall in the next byte
    e.Put(Andc(12, 12, 9));
    e.Put(Slw(9, 10, 8));
    e.Put(OrX(12, 12, 9));
    e.Put(Stb(12, 4, address));
}

} // namespace mirabel
