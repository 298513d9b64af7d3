// Condition codes in translated code: N and Z in CR1 (LT, EQ), X V C in r20 (0x10,
// 0x02, 0x01). The liveness pass decides which instructions must produce flags at all;
// the tails below produce every flag an instruction writes; the condition tests leave
// a condition in an EQ bit of CR0 or CR1 for the branch words.
#include "../emitters/emission.h"

namespace mirabel {
namespace {

using namespace ppc;

constexpr UBYTE kAllFlags = 0x1F;

void PutAll(Emission &e, std::initializer_list<ULONG> words) {
    for (ULONG w : words) e.Put(w);
}

void ClearVC(Emission &e) { PutAll(e, {Li(0, -4), And(20, 20, 0)}); }

// V and C from the XER after an o-form, record-form operation; X = C unless noX.
void VCFromXer(Emission &e, bool invertCarry, bool copyX) {
    PutAll(e, {Mcrf(1, 0), Mfxer(0), Rlwimi(20, 0, 3, 30, 31)});
    if (invertCarry) e.Put(Xori(20, 20, 1));
    if (copyX) e.Put(Rlwimi(20, 20, 4, 27, 27));
}

// The condition tests: the words, the CR field whose EQ bit holds the result
// (0 or 4) and whether the condition holds when that bit is set.
struct ConditionTest {
    ULONG words[6];
    UBYTE count;
    UBYTE field;
    bool whenSet;
};
const ConditionTest kConditions[] = {
    /* CC */ {{AndiDot(7, 20, 1)}, 1, 0, true},
    /* CS */ {{AndiDot(7, 20, 1)}, 1, 0, false},
    /* EQ */ {{}, 0, 4, true},
    /* GE */ {{Mfcr(7), AndiDot(9, 20, 2), Rlwinm(7, 7, 6, 30, 30), XorX(7, 7, 9, true)}, 4, 0, true},
    /* GT */ {{Mfcr(10), Rlwinm(7, 10, 6, 30, 30), Rlwinm(10, 10, 8, 30, 30), AndiDot(9, 20, 2), XorX(7, 7, 9),
               OrX(7, 7, 10, true)}, 6, 0, true},
    /* HI */ {{Mfcr(7), Rlwinm(7, 7, 7, 31, 31), AndiDot(9, 20, 1), OrX(7, 7, 9, true)}, 4, 0, true},
    /* LE */ {{Mfcr(7), AndisDot(7, 7, 0x0A00), Rlwinm(9, 20, 26, 4, 4), XorX(7, 7, 9, true)}, 4, 0, false},
    /* LS */ {{Mfcr(9), AndiDot(7, 20, 1), Rlwimi(7, 9, 0, 6, 6, true)}, 3, 0, false},
    /* LT */ {{Mfcr(7), Rlwinm(9, 20, 26, 4, 4), AndisDot(7, 7, 0x0800), XorX(7, 7, 9, true)}, 4, 0, false},
    /* MI */ {{Mfcr(7), AndisDot(7, 7, 0x0800)}, 2, 0, false},
    /* NE */ {{}, 0, 4, false},
    /* PL */ {{Mfcr(7), AndisDot(7, 7, 0x0800)}, 2, 0, true},
    /* VC */ {{AndiDot(7, 20, 2)}, 1, 0, true},
    /* VS */ {{AndiDot(7, 20, 2)}, 1, 0, false},
    /* 40 */ {{}, 0, 0, false},
    /* F  */ {{AndiDot(7, 7, 0)}, 1, 0, false},
};

} // namespace

void ComputeLiveness(UBYTE *entries, ULONG count, bool allFlags, UBYTE liveOut) {
    UBYTE live = liveOut;
    const UBYTE force = allFlags ? 0xFF : 0;
    for (ULONG i = count; i-- > 0;) {
        UBYTE *entry = entries + 2 * i;
        const UBYTE read = entry[0], written = entry[1];
        const UBYTE need = written & live;
        entry[1] = live;
        live = UBYTE((live & ~need) | read);
        entry[0] = need | force;
    }
}

// V and C are cleared only where they are live.
void EmitLogicTail(Emission &e) {
    e.Put(Mcrf(1, 0));
    if (e.need & (kFlagV | kFlagC)) ClearVC(e);
}

void EmitConstantTail(Emission &e, LONG value, int reg) {
    if (e.need & (kFlagV | kFlagC)) ClearVC(e);
    if (reg < 0) {
        reg = 0;
        e.Put(Li(0, value < 0 ? -1 : value > 0 ? 1 : 0));
    }
    e.Put(Cmpwi(1, reg, 0));
}

void EmitAddTail(Emission &e) { VCFromXer(e, false, true); }
void EmitSubTail(Emission &e) { VCFromXer(e, true, true); }
void EmitCmpTail(Emission &e) { VCFromXer(e, true, false); }

void EmitNegTail(Emission &e) {
    PutAll(e, {Mcrf(1, 0), Mfxer(0), Rlwimi(20, 0, 3, 30, 30), Mfcr(11), Rlwimi(20, 11, 7, 31, 31),
               Xori(20, 20, 1), Rlwimi(20, 20, 4, 27, 27)});
}

void EmitExtendedTail(Emission &e, int result, int size, bool subtract) {
    // N from the narrow result; Z cleared by a non-zero result, else kept.
    PutAll(e, {Mfxer(0), Rlwinm(11, result, 0, 0, 8 * size - 1, true), Crmove(kCr1Lt, kCr0Lt),
               Crand(kCr1Eq, kCr1Eq, kCr0Eq), Rlwimi(20, 0, 3, 30, 31)});
    if (subtract) e.Put(Xori(20, 20, 1));
    e.Put(Rlwimi(20, 20, 4, 27, 27));
}

namespace {

// The conditions a PowerPC compare of the same operands decides: the CR1 bit (as a
// field offset from bit 2: 2 LT, 3 GT, 4 EQ) and whether it holds when set.
struct FusedTest {
    UBYTE kind;
    bool isSigned;
    UBYTE field;
    bool whenSet;
};
constexpr FusedTest kFusedTests[] = {
    {JIT_KIND_EQ, true, 4, true},  {JIT_KIND_NE, true, 4, false},  {JIT_KIND_GE, true, 2, false},
    {JIT_KIND_LT, true, 2, true},  {JIT_KIND_GT, true, 3, true},   {JIT_KIND_LE, true, 3, false},
    {JIT_KIND_HI, false, 3, true}, {JIT_KIND_LS, false, 3, false}, {JIT_KIND_CC, false, 2, false},
    {JIT_KIND_CS, false, 2, true},
};

const FusedTest *FusedTestOf(UBYTE kind) {
    for (const FusedTest &t : kFusedTests)
        if (t.kind == kind) return &t;
    return nullptr;
}

bool IsBcc(UWORD emitter) { return emitter == 77 || emitter == 80 || emitter == 83; }

} // namespace

bool FuseWithBranch(Emission &e) {
    const UBYTE *next = e.context->flagEntry + 2;
    if (next >= e.context->flagEnd || (e.context->segmentFlags & JITSEGF_ALLFLAGS)) return false;
    const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(e.next)];
    const FusedTest *test = IsBcc(row.emitter) ? FusedTestOf(row.kind1) : nullptr;
    if (!test) return false;
    // None of the compare's flags may be read past the branch, either way.
    constexpr UBYTE kCompared = kFlagN | kFlagZ | kFlagV | kFlagC;
    if (next[1] & kCompared) return false;
    const LONG d = row.emitter == 77 ? LONG(BYTE(Word68k(e.next) & 0xFF))
                 : row.emitter == 80 ? LONG(WORD(Word68k(e.next + 2))) : LONG(Long68k(e.next + 2));
    if (FlagsNeededAt(e.context->segment, e.next + 2 + ULONG(d)) & kCompared) return false;
    e.fusedFor = e.next;
    e.fusedAt = e.pc;
    e.fusedSigned = test->isSigned;
    return true;
}

void EmitConditionTest(Emission &e, UBYTE kind) {
    if (e.fusedFor == e.pc) {
        const FusedTest *test = FusedTestOf(kind);
        e.context->branchConditionBit = test->field;
        e.context->branchConditionSense = test->whenSet ? 1 : 0;
        return;
    }
    const ConditionTest &test = kConditions[kind - JIT_KIND_CC];
    for (UBYTE i = 0; i < test.count; i++) e.Put(test.words[i]);
    e.context->branchConditionBit = test.field;
    e.context->branchConditionSense = test.whenSet ? 1 : 0;
}

ULONG BranchIfTrue(const Emission &e, LONG displacement) {
    const int bit = 2 + int(e.context->branchConditionBit);
    return Bc(e.context->branchConditionSense ? kBoTrue : kBoFalse, bit, displacement);
}

ULONG BranchIfFalse(const Emission &e, LONG displacement) {
    const int bit = 2 + int(e.context->branchConditionBit);
    return Bc(e.context->branchConditionSense ? kBoFalse : kBoTrue, bit, displacement);
}

} // namespace mirabel
