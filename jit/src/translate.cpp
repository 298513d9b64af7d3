// Translation of one block in three passes: the scan finds the block's instructions
// and the flags each reads and writes, the liveness pass decides which of them must
// produce flags, and the emission pass runs the operand decoders and the emitter of
// every instruction. An instruction without an emitter ends the block with exit code 2
// at its address + 2, so that the caller finds the opcode at exit PC - 2.
#include "emission.h"
#include <mirabel/internal.h>

namespace mirabel {

using namespace ppc;

void LoadConstant(Emission &e, int reg, ULONG value) {
    if (LONG(value) == LONG(WORD(value))) {
        e.Put(Li(reg, LONG(WORD(value))));
    } else {
        e.Put(Lis(reg, Hi(value)));
        if (Lo(value)) e.Put(Ori(reg, reg, Lo(value)));
    }
}

int ValueOf(Emission &e, const Operand &operand, int size, int temp, bool signExtend) {
    switch (operand.kind) {
    case JIT_KIND_DN: case JIT_KIND_AN:
        return operand.reg;
    case JIT_KIND_IMM_L: case JIT_KIND_IMM_W: case JIT_KIND_IMM_B:
        LoadConstant(e, temp, operand.value);
        return temp;
    default:
        e.Put(signExtend && size == 2 ? Lha(temp, 0, operand.reg) : Load(size, temp, 0, operand.reg));
        return temp;
    }
}

void WriteResult(Emission &e, const Operand &operand, int size, int result) {
    if (operand.kind == JIT_KIND_DN) {
        if (size == 4) {
            if (result != operand.reg) e.Put(Mr(operand.reg, result));
        } else {
            e.Put(Rlwimi(operand.reg, result, 0, size == 2 ? 16 : 24, 31));
        }
    } else if (operand.kind == JIT_KIND_AN) {
        if (result != operand.reg) e.Put(Mr(operand.reg, result));
    } else {
        e.Put(Store(size, result, 0, operand.reg));
    }
}

void EmitExit(Emission &e, ULONG target) { e.out = WriteExit(e.base, e.out, target, e.chain, false); }

void PatchForward(Emission &e, ULONG *at, ULONG word) {
    *at = word | (ULONG(reinterpret_cast<ULONG>(e.out) - reinterpret_cast<ULONG>(at)) & 0xFFFC);
}

void EmitExitIf(Emission &e, ULONG target) {
    ULONG *skip = e.out;
    e.Put(0);
    EmitExit(e, target);
    PatchForward(e, skip, BranchIfFalse(e, 0));
}

void EmitExitWithCode(Emission &e, ULONG code, ULONG exitPC) {
    LoadConstant(e, 18, exitPC);
    for (ULONG i = 0; i < JIT_EXITTEMPLATE_WORDS; i++) e.Put(e.base->exitTemplate[i] | (i == 0 ? code : 0));
}

void EmitJumpTo(Emission &e, APTR routine) { e.out = WriteJump(e.base, e.out, reinterpret_cast<ULONG>(routine), false); }

void EmitDispatch(Emission &e) { EmitJumpTo(e, e.base->dispatcher); }

void EmitCall(Emission &e, APTR routine) {
    const ULONG address = reinterpret_cast<ULONG>(routine);
    e.Put(Lis(0, Hi(address)));
    e.Put(Ori(0, 0, Lo(address)));
    e.Put(Mtlr(0));
    e.Put(kBlrl);
}

namespace {

constexpr ULONG kMaxInstructions = 256;

// The scan pass: the address of every instruction of the block and its flag entry
// (read, written). Returns the number of instructions.
ULONG Scan(JITContext *context, ULONG pc, ULONG *addresses) {
    UBYTE *entry = context->flagBuffer;
    ULONG n = 0;
    while (n < kMaxInstructions) {
        const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(pc)];
        addresses[n] = pc;
        entry[2 * n] = UBYTE((row.flags & JIT_ROW_READS) >> 8) | FlagsPassedThrough(row.emitter);
        entry[2 * n + 1] = UBYTE(row.flags & JIT_ROW_WRITES);
        n++;
        ULONG at = pc + 2 + JITRowExtensionBytes(row.flags);
        at += OperandBytes(row.kind1, at);
        at += OperandBytes(row.kind2, at);
        pc = at;
        if (row.flags & JIT_ROW_BLOCK_END) break;
        // The block leaves at an instruction without a translation, with the flags as
        // they are there: what comes after it must not make earlier flags look dead.
        if (!JITEmitterTable[row.emitter].emit) break;
    }
    addresses[n] = pc;
    // The block's last instruction counts as reading and writing every flag.
    context->flagBuffer[2 * (n - 1)] = 0x1F;
    context->flagBuffer[2 * (n - 1) + 1] = 0x1F;
    context->flagEnd = context->flagBuffer + 2 * n;
    return n;
}

} // namespace

ULONG TranslateBlock(JITContext *context, ULONG pc, ULONG **outputEnd) {
    ULONG addresses[kMaxInstructions + 1];
    const ULONG count = Scan(context, pc, addresses);
    ComputeLiveness(context->flagBuffer, count, context->segmentFlags & JITSEGF_ALLFLAGS);

    Emission e{context->libBase, context, context->scratchCode, !(context->segmentFlags & JITSEGF_NOCHAIN)};
    // Room for the exit that ends a block cut short.
    const ULONG *limit = context->scratchCode + (context->libBase->codeBlockSize - JIT_STUB_RESERVE) / 4;
    ULONG after = pc;
    for (ULONG i = 0; i < count; i++) {
        ULONG *start = e.out;
        context->flagEntry = context->flagBuffer + 2 * i;
        e.pc = addresses[i];
        e.next = addresses[i + 1];
        e.opcode = Word68k(e.pc);
        e.row = &JITOpcodeTableA[e.opcode];
        e.need = context->flagEntry[0];
        e.ext = e.pc + 2 + JITRowExtensionBytes(e.row->flags);
        *context->nextPair++ = e.pc;
        *context->nextPair++ = reinterpret_cast<ULONG>(e.out);
        const JITEmitter &emitter = JITEmitterTable[e.row->emitter];
        if (!emitter.emit) {
            EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.pc + 2);
            after = e.pc + 2;
            break;
        }
        DecodeOperand(e, 0);
        DecodeOperand(e, 1);
        emitter.emit(e, emitter);
        after = e.next;
        if (e.out > limit) {
            // The block would not fit in a code block: it ends before this instruction,
            // which starts the next block. Its flags are worked out as the scan left
            // them, which still holds: every instruction after it runs, only later. A
            // single instruction too long for a block stays too long (exit code 3).
            if (i == 0) break;
            e.out = start;
            context->nextPair -= 2;
            EmitExit(e, e.pc);
            after = e.pc;
            break;
        }
    }
    *outputEnd = e.out;
    return after;
}

} // namespace mirabel
