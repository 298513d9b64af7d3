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

// The count is in r21 while translated code runs. addic. counts it down and tests it
// in one word (CR0 and XER[CA] are scratch); with keepCondition a compare into CR7
// tests it instead, so that a condition in CR0 stays. The exit PC is the branch
// itself, which runs on the next entry.
void EmitBreakCheck(Emission &e, ULONG target, bool keepCondition) {
    if (target > e.pc) return;
    if (keepCondition) {
        e.Put(Addi(21, 21, -1));
        e.Put(Cmpwi(7, 21, 0));
    } else {
        e.Put(AddicDot(21, 21, -1));
    }
    ULONG *skip = e.out;
    e.Put(0);
    EmitExitWithCode(e, JITEXIT_BREATHE, (e.fusedFor == e.pc ? e.fusedAt : e.pc) + 2);
    PatchForward(e, skip, Bc(kBoTrue, keepCondition ? 4 * 7 + 1 : kCr0Gt, 0));
}

void EmitNop(Emission &, const JITEmitter &) {}

void EmitBra(Emission &e, const JITEmitter &self) {
    EmitBreakCheck(e, BranchTarget(e, self.variant));
    EmitExit(e, BranchTarget(e, self.variant));
}

void EmitBsr(Emission &e, const JITEmitter &self) {
    PushReturnAddress(e);
    EmitExit(e, BranchTarget(e, self.variant));
}

namespace {

// No count left: leave with code 7 at the instruction (or its fused compare), which
// runs again on the next entry.
void Breathe(Emission &e) {
    EmitExitWithCode(e, JITEXIT_BREATHE, (e.fusedFor == e.pc ? e.fusedAt : e.pc) + 2);
}

// Counts a backward branch: r21 down by one, and a branch to the returned word's
// target (patched by the caller) when none is left. keepCondition: by a compare into
// CR7, so that a condition tested into CR0 stays.
ULONG *CountDown(Emission &e, bool keepCondition) {
    if (keepCondition) {
        e.Put(Addi(21, 21, -1));
        e.Put(Cmpwi(7, 21, 0));
    } else {
        e.Put(AddicDot(21, 21, -1));
    }
    ULONG *none = e.out;
    e.Put(0);
    return none;
}

ULONG NoneLeft(bool keepCondition) { return Bc(kBoFalse, keepCondition ? 4 * 7 + 1 : kCr0Gt, 0); }

// A backward DBcc: taken when the condition is false and the counter was not 0; the
// counter is decremented on the way out either way. With no count left it leaves with
// code 7 before touching the counter.
void EmitCountedDbcc(Emission &e, bool conditional, int dn, ULONG target) {
    ULONG *skipIfTrue = nullptr;
    if (conditional) {
        skipIfTrue = e.out;
        e.Put(0);
    }
    ULONG *none = CountDown(e, false);
    e.Put(AndiDot(10, dn, 0xFFFF)); // CR0.EQ: the counter was 0, so the loop ends
    ULONG *ends = e.out;
    e.Put(0);
    e.Put(Addi(10, 10, -1));
    e.Put(Rlwimi(dn, 10, 0, 16, 31));
    EmitExit(e, target);
    PatchForward(e, none, NoneLeft(false));
    Breathe(e);
    PatchForward(e, ends, Bc(kBoTrue, kCr0Eq, 0));
    e.Put(Addi(10, 10, -1));
    e.Put(Rlwimi(dn, 10, 0, 16, 31));
    if (skipIfTrue) PatchForward(e, skipIfTrue, BranchIfTrue(e, 0));
}

} // namespace

// The condition was tested by operand 1's decoder.
void EmitBcc(Emission &e, const JITEmitter &self) {
    const ULONG target = BranchTarget(e, self.variant);
    if (target > e.pc) return EmitExitIf(e, target);
    // A condition in CR1 (a fused compare, EQ, NE) lets the count go into CR0.
    const bool keep = e.context->branchConditionBit == 0;
    ULONG *none = CountDown(e, keep);
    ULONG *onward = e.out; // the condition does not hold
    e.Put(0);
    EmitExit(e, target);
    PatchForward(e, none, NoneLeft(keep));
    Breathe(e);
    PatchForward(e, onward, BranchIfFalse(e, 0));
}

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
        EmitBreakCheck(e, e.op[0].value);
        EmitExit(e, e.op[0].value);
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
