// Translation of one block: one pass over the 68k instructions from the requested
// address, each looked up in the opcode table and handed to its emitter. Only the
// emitters listed in kEmitters exist so far; an instruction whose emitter is missing
// becomes an exit with code 2 whose exit PC is the opcode's address + 2, so that the
// caller finds the opcode at exit PC - 2 and the block holds everything before it.
#include <mirabel/internal.h>
#include <mirabel/opcode_tables.h>
#include <mirabel/ppc_words.h>

namespace mirabel {
namespace {

using namespace ppc;

constexpr ULONG kMaxInstructions = 256;

struct Emission {
    JITLibBase *base;
    JITContext *context;
    ULONG pc;               // the opcode's address
    UWORD opcode;
    const JITOpcodeRowA *row;
    ULONG *out;
    bool chain;             // block exits through chain stubs
};

// What an emitter answers: the address of the next instruction, and whether the
// instruction ends the block.
struct Step {
    ULONG next;
    bool endsBlock;
};

UWORD Word(ULONG address) { return *reinterpret_cast<const UWORD *>(address); }
ULONG Long(ULONG address) { return ULONG(Word(address)) << 16 | Word(address + 2); }

void LoadConstant(ULONG *&out, int reg, ULONG value) {
    if (LONG(value) == LONG(WORD(value))) {
        *out++ = Li(reg, LONG(WORD(value)));
    } else {
        *out++ = Lis(reg, Hi(value));
        if (Lo(value)) *out++ = Ori(reg, reg, Lo(value));
    }
}

// r18 = exit PC, then the exit template with the code.
void EmitExitWithCode(Emission &e, ULONG code, ULONG exitPC) {
    LoadConstant(e.out, 18, exitPC);
    for (ULONG i = 0; i < JIT_EXITTEMPLATE_WORDS; i++) *e.out++ = e.base->exitTemplate[i] | (i == 0 ? code : 0);
}

// A jump to a routine of the library: the load-and-branch form, since the output moves.
void EmitJumpTo(Emission &e, APTR routine) {
    e.out = WriteJump(e.base, e.out, reinterpret_cast<ULONG>(routine), false);
}

Step EmitNop(Emission &e) { return {e.pc + 2, false}; }

// MOVEQ: the value with all its flags (N and Z from the value, V and C cleared).
Step EmitMoveq(Emission &e) {
    const int reg = JITIntRegMap[e.row->field2];
    *e.out++ = Li(reg, LONG(BYTE(e.row->field1)));
    *e.out++ = Cmpwi(1, reg, 0);
    *e.out++ = Li(0, -4);
    *e.out++ = And(20, 20, 0);
    return {e.pc + 2, false};
}

Step EmitBra(Emission &e) {
    const BYTE disp8 = BYTE(e.opcode & 0xFF);
    ULONG target = e.pc + 2, next = e.pc + 2;
    if (disp8 == 0) {
        target += ULONG(LONG(WORD(Word(e.pc + 2))));
        next += 2;
    } else if (disp8 == -1) {
        target += Long(e.pc + 2);
        next += 4;
    } else {
        target += ULONG(LONG(disp8));
    }
    e.out = WriteExit(e.base, e.out, target, e.chain, false);
    return {next, true};
}

Step EmitJmpAbsL(Emission &e) {
    e.out = WriteExit(e.base, e.out, Long(e.pc + 2), e.chain, false);
    return {e.pc + 6, true};
}

Step EmitRts(Emission &e) {
    *e.out++ = Lwz(18, 0, 1);
    *e.out++ = Addi(1, 1, 4);
    EmitJumpTo(e, e.base->dispatcher);
    return {e.pc + 2, true};
}

Step EmitRtr(Emission &e) {
    EmitJumpTo(e, e.base->rtr);
    return {e.pc + 2, true};
}

Step EmitRte(Emission &e) {
    LoadConstant(e.out, 18, e.pc);
    EmitJumpTo(e, e.base->rte);
    return {e.pc + 2, true};
}

Step EmitTrap(Emission &e) {
    *e.out++ = Li(10, 32 + (e.opcode & 0xF));
    EmitExitWithCode(e, JITEXIT_TRAP, e.pc + 2);
    return {e.pc + 2, true};
}

// ILLEGAL and STOP #imm: left to the caller, exit PC after the instruction.
Step EmitIllegal(Emission &e) {
    EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.pc + 2);
    return {e.pc + 2, true};
}
Step EmitStop(Emission &e) {
    EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.pc + 4);
    return {e.pc + 4, true};
}

struct EmitterEntry {
    UWORD index; // in the opcode table's emitter numbering
    Step (*emit)(Emission &);
};
const EmitterEntry kEmitters[] = {
    {22, EmitMoveq}, {78, EmitBra}, {81, EmitBra}, {84, EmitBra}, {86, EmitJmpAbsL}, {90, EmitRts},
    {92, EmitRtr},   {93, EmitRte}, {368, EmitNop}, {378, EmitTrap}, {380, EmitStop}, {383, EmitIllegal},
};

Step (*EmitterOf(UWORD index))(Emission &) {
    for (const EmitterEntry &entry : kEmitters)
        if (entry.index == index) return entry.emit;
    return nullptr;
}

} // namespace

ULONG TranslateBlock(JITContext *context, ULONG pc, ULONG **outputEnd) {
    Emission e{context->libBase, context, pc, 0, nullptr, context->scratchCode,
               !(context->segmentFlags & JITSEGF_NOCHAIN)};
    for (ULONG n = 0; n < kMaxInstructions; n++) {
        e.opcode = Word(e.pc);
        e.row = &JITOpcodeTableA[e.opcode];
        *context->nextPair++ = e.pc;
        *context->nextPair++ = reinterpret_cast<ULONG>(e.out);
        auto emit = e.row->emitter ? EmitterOf(e.row->emitter) : nullptr;
        if (!emit) {
            EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.pc + 2);
            e.pc += 2;
            break;
        }
        const Step step = emit(e);
        e.pc = step.next;
        if (step.endsBlock) break;
    }
    *outputEnd = e.out;
    return e.pc;
}

} // namespace mirabel
