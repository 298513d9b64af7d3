// Counted loops. A loop that a block closes on itself with
//     L: body; CMPA.L Ax,Ay; BNE L
// where the body steps Ay by (Ay)+ only and leaves Ax alone runs a known number of
// rounds: Ay meets Ax after (Ax - Ay) / step of them. Before the loop's own code the
// block gets copies of the body that run the rounds whose branch back is sure to be
// taken, counted down in the count register with no compare, two rounds to one branch
// (after an odd one); the loop's own code then runs the last round (or the one that
// uses up the backward-branch count) exactly as without the copies. Each fast round
// stands for one backward branch taken, so the count left afterwards is the count at
// the start less the fast rounds, and the fast rounds stop one short of the count, so
// that code 7 is left where it always was.
//
// The body may only hold plain data instructions (no branch, no block end, no exit),
// none of which may read a flag that the compare would have left, and the segment
// must not ask for every flag: then the copy computes every flag the loop's own code
// does and nothing outside it can tell the two apart.
#include "../emitters/emission.h"
#include "../emitters/emitters.h"
#include <mirabel/internal.h>

namespace mirabel {

using namespace ppc;

namespace {

constexpr ULONG kMaxBody = 12;
constexpr UBYTE kCompareFlags = kFlagN | kFlagZ | kFlagV | kFlagC;

struct CountedLoop {
    ULONG last;    // the body is entries first .. last - 1, the compare entry last
    int bound;     // PowerPC registers of Ax (left alone) and Ay (stepped)
    int stepped;
    int stepShift; // step = 1 << stepShift bytes a round
};

// What one operand does to address register `an` (0-7): adds its post-increment step
// to *step, or returns false when it writes the register another way (a predecrement,
// the register itself as an operand). Reading it as a base or index is fine.
bool StepOf(UBYTE kind, UBYTE field, int an, ULONG *step) {
    if (field != an) return true;
    switch (kind) {
    case JIT_KIND_AN:
    case JIT_KIND_PREDEC_L: case JIT_KIND_PREDEC_W: case JIT_KIND_PREDEC_B:
    case JIT_KIND_PREDEC_SAME_L: case JIT_KIND_PREDEC_SAME_W:
    case JIT_KIND_POSTINC_SAME_L: case JIT_KIND_POSTINC_SAME_W:
        return false;
    case JIT_KIND_POSTINC_L: *step += 4; return true;
    case JIT_KIND_POSTINC_W: *step += 2; return true;
    case JIT_KIND_POSTINC_B: *step += an == 7 ? 2 : 1; return true;
    default:
        return true;
    }
}

// CMPA.L An,An (the compare family with an address register as its destination).
bool IsAddressCompare(const JITOpcodeRowA &row) {
    const JITEmitter &emitter = JITEmitterTable[row.emitter];
    return emitter.emit == EmitArith && emitter.variant == kCmpVariant && emitter.size == 4 &&
           row.kind1 == JIT_KIND_AN && row.kind2 == JIT_KIND_AN;
}

bool PlainData(UWORD emitter) {
    const auto emit = JITEmitterTable[emitter].emit;
    return emit && emit != EmitJmp && TakesDisplacedOperands(emitter);
}

bool FindCountedLoop(const Emission &e, const ULONG *addresses, ULONG count, ULONG first, CountedLoop *loop) {
    const JITContext *c = e.context;
    if (!e.chain || !c->segment || (c->segmentFlags & JITSEGF_ALLFLAGS) ||
        c->innerBranchCount >= JIT_INNER_BRANCHES)
        return false;
    const ULONG start = addresses[first];
    ULONG last = first;
    while (last < count && last - first <= kMaxBody) {
        const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(addresses[last])];
        if (IsAddressCompare(row)) break;
        ULONG target;
        if (!PlainData(row.emitter) || (row.flags & JIT_ROW_BLOCK_END) ||
            ConditionalBranchTarget(addresses[last], row, &target))
            return false;
        last++;
    }
    if (last == first || last + 1 >= count || last - first > kMaxBody) return false;
    const JITOpcodeRowA &compare = JITOpcodeTableA[Word68k(addresses[last])];
    const JITOpcodeRowA &branch = JITOpcodeTableA[Word68k(addresses[last + 1])];
    ULONG target;
    if (compare.field1 == compare.field2 ||
        branch.kind1 != JIT_KIND_NE || !ConditionalBranchTarget(addresses[last + 1], branch, &target) ||
        target != start)
        return false;
    // The body must not read what the compare leaves.
    if (FlagsNeededAt(c->segment, start) & kCompareFlags) return false;
    ULONG steps[2] = {0, 0};
    const int regs[2] = {compare.field1, compare.field2};
    for (ULONG i = first; i < last; i++) {
        const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(addresses[i])];
        for (int r = 0; r < 2; r++)
            if (!StepOf(row.kind1, row.field1, regs[r], &steps[r]) || !StepOf(row.kind2, row.field2, regs[r], &steps[r]))
                return false;
    }
    const int moved = steps[0] ? 0 : 1;
    const ULONG step = steps[moved];
    if (steps[1 - moved] || (step != 1 && step != 2 && step != 4 && step != 8)) return false;
    loop->last = last;
    loop->stepped = JITIntRegMap[8 + regs[moved]];
    loop->bound = JITIntRegMap[8 + regs[1 - moved]];
    loop->stepShift = step == 1 ? 0 : step == 2 ? 1 : step == 4 ? 2 : 3;
    return true;
}

// r7 = the rounds the branch back is sure to be taken: (Ax - Ay) / step less one, all
// ones when Ay never meets Ax (the distance is no multiple of the step) or meets it
// only after 2^32 bytes.
void EmitSureRounds(Emission &e, const CountedLoop &loop) {
    e.Put(Subf(7, loop.stepped, loop.bound));
    if (loop.stepShift) {
        e.Put(AndiDot(0, 7, (1u << loop.stepShift) - 1));
        e.Put(Srwi(7, 7, loop.stepShift));
        e.Put(Bc(kBoTrue, kCr0Eq, 8));
        e.Put(Li(7, 0));
    }
    e.Put(Addi(7, 7, -1));
}

// One copy of the loop's body, instructions first .. last - 1.
void EmitBody(Emission &e, const ULONG *addresses, ULONG first, ULONG last) {
    for (ULONG i = first; i < last; i++) {
        StartInstruction(e, addresses, i);
        DecodeOperand(e, 0);
        DecodeOperand(e, 1);
        JITEmitterTable[e.row->emitter].emit(e, JITEmitterTable[e.row->emitter]);
    }
}

} // namespace

bool EmitCountedLoop(Emission &e, const ULONG *addresses, ULONG count, ULONG first, const ULONG *limit) {
    CountedLoop loop;
    if (!FindCountedLoop(e, addresses, count, first, &loop)) return false;
    JITContext *c = e.context;
    ULONG *begin = e.out;
    const ULONG fusedFor = e.fusedFor, fusedAt = e.fusedAt, zeroExtendFor = e.zeroExtendFor;
    const bool fusedSigned = e.fusedSigned;
    EmitSureRounds(e, loop);
    // r8 = the count; fast rounds = min(sure rounds, count - 1), none below a count of 2.
    e.Put(Mfctr(8));
    e.Put(Cmplwi(7, 8, 2));
    ULONG *noCount = e.out;
    e.Put(0);
    e.Put(Addi(9, 8, -1));
    e.Put(Cmplw(7, 7, 9));
    e.Put(Bc(kBoFalse, 4 * 7 + 1, 8)); // not greater: r7 stands
    e.Put(Mr(7, 9));
    e.Put(Cmplwi(7, 7, 0));
    ULONG *noRounds = e.out;
    e.Put(0);
    e.Put(Subf(8, 7, 8));
    e.Put(Stw(8, CTX_LOOPCOUNT, 17));
    // The fast rounds go two to a turn of the count register (the pairs), after an odd
    // one. The branch back comes only after a pair, so that a loop sent through its stub
    // by a cache clear still makes headway on every entry.
    e.Put(Srwi(9, 7, 1));
    e.Put(AndiDot(0, 7, 1));
    e.Put(Mtctr(9));
    ULONG *even = e.out;
    e.Put(0);
    EmitBody(e, addresses, first, loop.last);
    PatchForward(e, even, Bc(kBoTrue, kCr0Eq, 0));
    e.Put(Mfctr(7));
    e.Put(Cmplwi(7, 7, 0));
    ULONG *noPairs = e.out;
    e.Put(0);
    ULONG *fast = e.out;
    EmitBody(e, addresses, first, loop.last);
    EmitBody(e, addresses, first, loop.last);
    ULONG *back = e.out;
    e.Put(Bc(kBoDecrementNonZero, 0, LONG(reinterpret_cast<ULONG>(fast) - reinterpret_cast<ULONG>(back))));
    PatchForward(e, noPairs, Bc(kBoTrue, 4 * 7 + 2, 0));
    e.Put(Lwz(8, CTX_LOOPCOUNT, 17));
    e.Put(Mtctr(8));
    ULONG *onward = e.out;
    e.Put(0);
    // After a cache clear the branch back comes here with the pairs it had left: the
    // count is what the loop would have then (the count left after the fast rounds plus
    // two for each pair), and the loop goes through its stub.
    const ULONG *cleared = e.out;
    e.Put(Mfctr(7));
    e.Put(Lwz(8, CTX_LOOPCOUNT, 17));
    e.Put(Add(8, 8, 7));
    e.Put(Add(8, 8, 7));
    e.Put(Mtctr(8));
    EmitExit(e, addresses[first]);
    e.fusedFor = fusedFor;
    e.fusedAt = fusedAt;
    e.zeroExtendFor = zeroExtendFor;
    e.fusedSigned = fusedSigned;
    // Leave room for the loop's own code, shorter than the three copies.
    if (e.out + (e.out - begin) > limit) {
        e.out = begin;
        return true;
    }
    PatchForward(e, noCount, Bc(kBoTrue, 4 * 7 + 0, 0));
    PatchForward(e, noRounds, Bc(kBoTrue, 4 * 7 + 2, 0));
    PatchForward(e, onward, 0x48000000);
    c->innerBranches[2 * c->innerBranchCount] = ULONG(back - c->scratchCode);
    c->innerBranches[2 * c->innerBranchCount + 1] =
        Bc(kBoDecrementNonZero, 0, LONG(reinterpret_cast<ULONG>(cleared) - reinterpret_cast<ULONG>(back)));
    c->innerBranchCount++;
    return true;
}

} // namespace mirabel
