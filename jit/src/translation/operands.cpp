// Operand decoders: for each operand kind the extension bytes it occupies (the scan
// pass) and, at emission, the value it hands the emitter or the code that forms its
// effective address in r7 (operand 1) or r8 (operand 2). 68k addresses are used as
// PowerPC addresses as they are; PC-relative addresses are translation-time constants.
#include "../emitters/emission.h"

namespace mirabel {
namespace {

using namespace ppc;

int Reg68k(int number) { return JITIntRegMap[number & 15]; }

bool IsIndexed(UBYTE kind) { return kind == JIT_KIND_INDEX || kind == JIT_KIND_INDEX_PC; }

// Bytes of an index extension: the brief format's one word, or the full format's word
// with its base and outer displacements.
ULONG IndexBytes(ULONG at) {
    const UWORD ext = Word68k(at);
    if (!(ext & 0x100)) return 2;
    static const UBYTE kDisplacement[4] = {0, 0, 2, 4};
    return 2 + kDisplacement[(ext >> 4) & 3] + kDisplacement[ext & 3];
}

// The index register of an extension word, sized and scaled: a long index without a
// scale is used where it is, anything else is made in r10.
int EmitIndex(Emission &e, UWORD ext) {
    const int xn = Reg68k(ext >> 12);
    const int scale = (ext >> 9) & 3;
    if ((ext & 0x800) && !scale) return xn;
    if (ext & 0x800) {
        e.Put(Slwi(10, xn, scale));
        return 10;
    }
    e.Put(Extsh(10, xn));
    if (scale) e.Put(Slwi(10, 10, scale));
    return 10;
}

LONG ReadDisplacement(Emission &e, int size) {
    LONG d = 0;
    if (size == 2) d = LONG(WORD(Word68k(e.ext)));
    else if (size == 3) d = LONG(Long68k(e.ext));
    e.ext += size == 2 ? 2 : size == 3 ? 4 : 0;
    return d;
}

// A constant address as a high part in `reg` and a displacement for the access.
int HighPart(Emission &e, int reg, ULONG value) {
    e.Put(Lis(reg, Hi(value + 0x8000)));
    return LONG(WORD(value));
}

// (d8,An,Xn), (d8,PC,Xn) and the full formats into `ea`. base < 0: PC-relative, the
// base being the extension word's address. With `o` the brief format leaves d8 (and
// a PC-relative base's low half) to the access as o's displacement.
void EmitIndexed(Emission &e, int ea, int base, Operand *o = nullptr) {
    const ULONG extAddress = e.ext;
    const UWORD ext = Word68k(e.ext);
    e.ext += 2;
    if (!(ext & 0x100)) {
        const int index = EmitIndex(e, ext);
        const LONG d8 = LONG(BYTE(ext & 0xFF));
        if (base < 0) {
            if (o) {
                o->disp = HighPart(e, 11, extAddress + ULONG(d8));
            } else {
                LoadConstant(e, 11, extAddress + ULONG(d8));
            }
            e.Put(Add(ea, 11, index));
        } else {
            // A 68k register as the index may stay one (r10 may be needed again before
            // the access).
            if (o && !d8 && index != 10) {
                o->reg = base;
                o->index = index;
            } else {
                e.Put(Add(ea, base, index));
                if (o) o->disp = d8;
                else if (d8) e.Put(Addi(ea, ea, d8));
            }
        }
        return;
    }
    const bool baseSuppressed = ext & 0x80, indexSuppressed = ext & 0x40;
    const int indirection = ext & 7;
    ULONG bd = ULONG(ReadDisplacement(e, (ext >> 4) & 3));
    if (base < 0 && !baseSuppressed) bd += extAddress;
    LoadConstant(e, ea, bd);
    if (base >= 0 && !baseSuppressed) e.Put(Add(ea, base, ea));
    const bool postIndexed = indirection >= 5;
    if (!indexSuppressed && !postIndexed) e.Put(Add(ea, ea, EmitIndex(e, ext)));
    if (indirection) {
        e.Put(Lwz(ea, 0, ea));
        if (!indexSuppressed && postIndexed) e.Put(Add(ea, ea, EmitIndex(e, ext)));
        const LONG od = ReadDisplacement(e, indirection & 3);
        if (od == LONG(WORD(od))) {
            if (od) e.Put(Addi(ea, ea, od));
        } else {
            LoadConstant(e, 11, ULONG(od));
            e.Put(Add(ea, ea, 11));
        }
    }
}

bool IsMemoryKind(UBYTE kind) {
    return (kind >= JIT_KIND_IND && kind <= JIT_KIND_POSTINC_SAME_W) || (kind >= JIT_KIND_D16 && kind <= JIT_KIND_INDEX_PC);
}

// Whether operand `side` may reach the emitter as an address register or index sum
// with a displacement. Operand 1 may when operand 2's decoder emits nothing that could
// step its register before the access (operand 2 a register, an immediate, a condition
// or nothing); operand 2 may unless operand 1 is the same address register.
bool MayDisplace(const Emission &e, int side, int an) {
    if (!TakesDisplacedOperands(e.row->emitter)) return false;
    if (side == 1) return !(e.row->kind1 == JIT_KIND_AN && Reg68k(8 + e.row->field1) == an);
    return !IsMemoryKind(e.row->kind2);
}

} // namespace

ULONG OperandBytes(UBYTE kind, ULONG at) {
    switch (kind) {
    case JIT_KIND_IMM_W: case JIT_KIND_IMM_B: case JIT_KIND_D16: case JIT_KIND_D16_PC: case JIT_KIND_ABS_W:
        return 2;
    case JIT_KIND_IMM_L: case JIT_KIND_ABS_L:
        return 4;
    default:
        return IsIndexed(kind) ? IndexBytes(at) : 0;
    }
}

void DecodeOperand(Emission &e, int side) {
    Operand &o = e.op[side];
    const UBYTE kind = side ? e.row->kind2 : e.row->kind1;
    const UBYTE field = side ? e.row->field2 : e.row->field1;
    const int ea = side ? 8 : 7;
    o.kind = kind;
    o.reg = ea;
    o.value = 0;
    o.disp = 0;
    o.index = -1;
    const int an = Reg68k(8 + field);
    const bool displaced = IsMemoryKind(kind) && MayDisplace(e, side, an);
    switch (kind) {
    case 0:
        return;
    case JIT_KIND_DN:
        o.reg = Reg68k(field);
        return;
    case JIT_KIND_AN:
        o.reg = an;
        return;
    case JIT_KIND_IND:
        if (displaced) o.reg = an;
        else e.Put(Mr(ea, an));
        return;
    case JIT_KIND_PREDEC_L: case JIT_KIND_PREDEC_W: case JIT_KIND_PREDEC_B: {
        // A7 stays even: a byte step on it is 2.
        const int step = kind == JIT_KIND_PREDEC_L ? 4 : (kind == JIT_KIND_PREDEC_W || field == 7) ? 2 : 1;
        e.Put(Addi(an, an, -step));
        if (displaced) o.reg = an;
        else e.Put(Mr(ea, an));
        return;
    }
    case JIT_KIND_POSTINC_L: case JIT_KIND_POSTINC_W: case JIT_KIND_POSTINC_B: {
        const int step = kind == JIT_KIND_POSTINC_L ? 4 : (kind == JIT_KIND_POSTINC_W || field == 7) ? 2 : 1;
        if (displaced) {
            // Stepped first, reached behind the step.
            e.Put(Addi(an, an, step));
            o.reg = an;
            o.disp = -step;
            return;
        }
        e.Put(Mr(ea, an));
        e.Put(Addi(an, an, step));
        return;
    }
    case JIT_KIND_PREDEC_SAME_L: case JIT_KIND_PREDEC_SAME_W:
        // MOVE An,-(An): the value stored is An from before the decrement.
        e.Put(Mr(7, an));
        e.Put(Addi(an, an, kind == JIT_KIND_PREDEC_SAME_L ? -4 : -2));
        e.Put(Mr(8, an));
        e.op[0].reg = 7;
        return;
    case JIT_KIND_POSTINC_SAME_L: case JIT_KIND_POSTINC_SAME_W:
        e.Put(Mr(8, an));
        e.Put(Addi(an, an, kind == JIT_KIND_POSTINC_SAME_L ? 4 : 2));
        e.op[0].reg = 8;
        return;
    case JIT_KIND_IMM_L:
        o.value = Long68k(e.ext);
        e.ext += 4;
        return;
    case JIT_KIND_IMM_W:
        o.value = Word68k(e.ext);
        e.ext += 2;
        return;
    case JIT_KIND_IMM_B:
        o.value = Word68k(e.ext) & 0xFF;
        e.ext += 2;
        return;
    case JIT_KIND_QUICK:
        o.value = field;
        return;
    case JIT_KIND_D16: {
        const LONG d = LONG(WORD(Word68k(e.ext)));
        e.ext += 2;
        if (displaced) {
            o.reg = an;
            o.disp = d;
        } else {
            e.Put(Addi(ea, an, d));
        }
        return;
    }
    case JIT_KIND_D16_PC: case JIT_KIND_ABS_W: case JIT_KIND_ABS_L:
        if (kind == JIT_KIND_ABS_L) o.value = Long68k(e.ext);
        else if (kind == JIT_KIND_ABS_W) o.value = ULONG(LONG(WORD(Word68k(e.ext))));
        else o.value = e.ext + ULONG(LONG(WORD(Word68k(e.ext))));
        e.ext += kind == JIT_KIND_ABS_L ? 4 : 2;
        if (displaced) o.disp = HighPart(e, ea, o.value);
        else LoadConstant(e, ea, o.value);
        return;
    case JIT_KIND_INDEX:
        EmitIndexed(e, ea, an, displaced ? &o : nullptr);
        return;
    case JIT_KIND_INDEX_PC:
        EmitIndexed(e, ea, -1, displaced ? &o : nullptr);
        return;
    default:
        if (kind >= JIT_KIND_CC && kind <= JIT_KIND_NEVER) EmitConditionTest(e, kind);
        return;
    }
}

} // namespace mirabel
