// Emitters of the control-flow instructions. Conditional branches, DBcc, BSR and JSR
// leave the block only on their taken path or through the call; translation goes on
// with the next instruction, so a return lands in code translated with the call.
// Jumps to known targets go through chain stubs, computed ones through the dispatcher.
// A branch or jump backwards counts down the context's backward branches and leaves to
// the caller when they are used up (exit code 7): a loop that never calls the system
// must not keep other tasks off the processor, nor Ctrl-C from its task.
#include "emission.h"
#include "emitters.h"

namespace mirabel {

using namespace ppc;

namespace {

// The branch target of BRA, BSR and Bcc: variant 0 the byte displacement in the
// opcode (operand 2's quick value), 1 a word and 2 a long after the opcode.
ULONG BranchTarget(const Emission &e, UBYTE form) {
    LONG d;
    if (form == 0) d = LONG(BYTE(e.op[1].value));
    else if (form == 1) d = LONG(WORD(Word68k(e.pc + 2)));
    else d = LONG(Long68k(e.pc + 2));
    return e.pc + 2 + ULONG(d);
}

void PushReturnAddress(Emission &e) {
    LoadConstant(e, 10, e.next);
    e.Put(Stwu(10, -4, 1));
}

} // namespace

// The count is in the count register while translated code runs (JITEnter sets it;
// native calls and the helpers that loop keep it): bdnz counts down and tests in one
// word, and leaves CR0 and every other register alone. The exit PC is the branch
// itself, which runs on the next entry.
void EmitBreakCheck(Emission &e, ULONG target) {
    if (target > e.pc) return;
    ULONG *skip = e.out;
    e.Put(0);
    EmitExitWithCode(e, JITEXIT_BREATHE, (e.fusedFor == e.pc ? e.fusedAt : e.pc) + 2);
    PatchForward(e, skip, Bc(kBoDecrementNonZero, 0, 0));
}

void EmitNop(Emission &, const JITEmitter &) {}

namespace {

// No count left: leave with code 7 at the instruction (or its fused compare), which
// runs again on the next entry.
void Breathe(Emission &e) {
    EmitExitWithCode(e, JITEXIT_BREATHE, (e.fusedFor == e.pc ? e.fusedAt : e.pc) + 2);
}

// The translation of `target` earlier in this block, where a branch may go straight:
// the target has its own PC-map entry from this block (the dispatcher would find this
// same code), lies in the segment, and the block's exits chain.
ULONG *InBlockTarget(const Emission &e, ULONG target) {
    const JITContext *c = e.context;
    if (!e.chain || !c->segment || target < c->segment->start || target > c->segment->end ||
        c->innerBranchCount >= JIT_INNER_BRANCHES)
        return nullptr;
    for (const ULONG *pair = c->pairBuffer; pair < c->nextPair; pair += 2)
        if (pair[0] == target) return reinterpret_cast<ULONG *>(pair[1]);
    return nullptr;
}

// The backward branch word `site` (bo, bi) to its exit stub at `stub`: it goes
// straight to the target's code when that is earlier in the block, noted so that a
// cache clear can send it through the stub again.
void PlaceBackwardBranch(Emission &e, ULONG *site, int bo, int bi, ULONG target, const ULONG *stub) {
    const auto distance = [site](const ULONG *to) {
        return LONG(reinterpret_cast<ULONG>(to) - reinterpret_cast<ULONG>(site));
    };
    const ULONG viaStub = Bc(bo, bi, distance(stub));
    *site = viaStub;
    if (const ULONG *code = InBlockTarget(e, target)) {
        JITContext *c = e.context;
        *site = Bc(bo, bi, distance(code));
        c->innerBranches[2 * c->innerBranchCount] = ULONG(site - c->scratchCode);
        c->innerBranches[2 * c->innerBranchCount + 1] = viaStub;
        c->innerBranchCount++;
    }
}

// Not taken with the count used up: code 7. Reads the count register without
// changing it (CR7 and r7 are scratch); `onward` is patched by the caller.
ULONG *CountLeftOrBreathe(Emission &e) {
    e.Put(Mfctr(7));
    e.Put(Cmpwi(7, 7, 0));
    ULONG *onward = e.out;
    e.Put(0);
    return onward;
}

// A backward branch that counts: one bc that decrements the count register and is
// taken when some count is left and the condition (CR bit `bit`, holding when
// `whenSet`; bit < 0: always) holds. Not taken with count left, it goes on past the
// returned word (patched by the caller); with none left it leaves with code 7.
ULONG *EmitCountedBranch(Emission &e, ULONG target, int bit, bool whenSet) {
    ULONG *site = e.out;
    e.Put(0);
    ULONG *onward = bit >= 0 ? CountLeftOrBreathe(e) : nullptr;
    Breathe(e);
    const ULONG *stub = e.out;
    EmitExit(e, target);
    if (bit < 0) PlaceBackwardBranch(e, site, kBoDecrementNonZero, 0, target, stub);
    else PlaceBackwardBranch(e, site, whenSet ? kBoDecrementNonZeroTrue : kBoDecrementNonZeroFalse, bit, target, stub);
    if (onward) *onward = Bc(kBoFalse, 4 * 7 + 2, 0);
    return onward;
}

} // namespace

void EmitBra(Emission &e, const JITEmitter &self) {
    const ULONG target = BranchTarget(e, self.variant);
    if (target <= e.pc) return void(EmitCountedBranch(e, target, -1, true));
    EmitExit(e, target);
}

void EmitBsr(Emission &e, const JITEmitter &self) {
    PushReturnAddress(e);
    EmitExit(e, BranchTarget(e, self.variant));
}

// The condition was tested by operand 1's decoder.
void EmitBcc(Emission &e, const JITEmitter &self) {
    const ULONG target = BranchTarget(e, self.variant);
    if (target > e.pc) return EmitExitIf(e, target);
    const int bit = 2 + int(e.context->branchConditionBit);
    ULONG *onward = EmitCountedBranch(e, target, bit, e.context->branchConditionSense);
    PatchForward(e, onward, *onward);
}

namespace {

// A backward DBcc: taken when the condition is false, the counter was not 0 and some
// count is left; the counter is decremented on the way out either way. With no count
// left it leaves with code 7 with the counter as it was.
void EmitCountedDbcc(Emission &e, bool conditional, int dn, ULONG target) {
    ULONG *skipIfTrue = nullptr;
    if (conditional) {
        skipIfTrue = e.out;
        e.Put(0);
    }
    e.Put(AndiDot(10, dn, 0xFFFF)); // CR0.EQ: the counter was 0, so the loop ends
    e.Put(Addi(10, 10, -1));
    e.Put(Rlwimi(dn, 10, 0, 16, 31));
    ULONG *site = e.out;
    e.Put(0);
    ULONG *ends = CountLeftOrBreathe(e); // count left: the counter was 0
    e.Put(Addi(10, 10, 1));
    e.Put(Rlwimi(dn, 10, 0, 16, 31));
    Breathe(e);
    const ULONG *stub = e.out;
    EmitExit(e, target);
    PlaceBackwardBranch(e, site, kBoDecrementNonZeroFalse, kCr0Eq, target, stub);
    PatchForward(e, ends, Bc(kBoFalse, 4 * 7 + 2, 0));
    if (skipIfTrue) PatchForward(e, skipIfTrue, BranchIfTrue(e, 0));
}

} // namespace

// DBcc (variant 0, the condition tested by operand 1's decoder) and DBF (1): the
// counter is the low word of operand 2.
void EmitDbcc(Emission &e, const JITEmitter &self) {
    const int dn = e.op[1].reg;
    const ULONG target = e.pc + 2 + ULONG(LONG(WORD(Word68k(e.pc + 2))));
    if (target <= e.pc) return EmitCountedDbcc(e, self.variant == 0, dn, target);
    ULONG *skipIfTrue = nullptr;
    if (self.variant == 0) {
        skipIfTrue = e.out;
        e.Put(0);
    }
    // CR0.EQ = the old counter was 0, so the new one is -1.
    e.Put(AndiDot(10, dn, 0xFFFF));
    e.Put(Addi(10, 10, -1));
    e.Put(Rlwimi(dn, 10, 0, 16, 31));
    ULONG *skipIfDone = e.out;
    e.Put(0);
    EmitExit(e, target);
    PatchForward(e, skipIfDone, Bc(kBoTrue, kCr0Eq, 0));
    if (skipIfTrue) PatchForward(e, skipIfTrue, BranchIfTrue(e, 0));
}

// JMP abs.L (variant 0) and JMP through a computed address (1).
void EmitJmp(Emission &e, const JITEmitter &self) {
    if (self.variant == 0) {
        const ULONG target = e.op[0].value;
        if (target <= e.pc) return void(EmitCountedBranch(e, target, -1, true));
        EmitExit(e, target);
        return;
    }
    const Operand &to = e.op[0];
    e.Put(to.index >= 0 ? Add(18, to.reg, to.index) : Addi(18, to.reg, to.disp));
    EmitDispatch(e);
}

void EmitJsr(Emission &e, const JITEmitter &self) {
    PushReturnAddress(e);
    EmitJmp(e, self);
}

void EmitRts(Emission &e, const JITEmitter &) {
    e.Put(Lwz(18, 0, 1));
    e.Put(Addi(1, 1, 4));
    EmitDispatch(e);
}

void EmitRtd(Emission &e, const JITEmitter &) {
    e.Put(Lwz(18, 0, 1));
    e.Put(Addi(1, 1, 4 + LONG(WORD(e.op[0].value))));
    EmitDispatch(e);
}

void EmitRtr(Emission &e, const JITEmitter &) { EmitJumpTo(e, e.base->rtr); }

void EmitRte(Emission &e, const JITEmitter &) {
    LoadConstant(e, 18, e.pc);
    EmitJumpTo(e, e.base->rte);
}

// LINK.W (variant 0) and LINK.L (1): operand 1 the displacement, operand 2 the register.
void EmitLink(Emission &e, const JITEmitter &self) {
    const int an = e.op[1].reg;
    e.Put(Mr(10, an));
    e.Put(Stwu(10, -4, 1));
    e.Put(Mr(an, 1));
    if (self.variant == 0) {
        e.Put(Addi(1, 1, LONG(WORD(e.op[0].value))));
    } else {
        LoadConstant(e, 11, e.op[0].value);
        e.Put(Add(1, 1, 11));
    }
}

void EmitUnlk(Emission &e, const JITEmitter &) {
    const int an = e.op[0].reg;
    e.Put(Mr(1, an));
    e.Put(Lwz(10, 0, 1));
    e.Put(Addi(1, 1, 4));
    e.Put(Mr(an, 10));
}

void EmitTrap(Emission &e, const JITEmitter &) {
    e.Put(Li(10, 32 + LONG(e.op[0].value & 0xF)));
    EmitExitWithCode(e, JITEXIT_TRAP, e.next);
}

// STOP, ILLEGAL and the like: left to the caller, exit PC after the instruction.
void EmitUntranslatable(Emission &e, const JITEmitter &) { EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.next); }

} // namespace mirabel
