// Translation of one block in three passes: the scan finds the block's instructions
// and the flags each reads and writes, the liveness pass decides which of them must
// produce flags, and the emission pass runs the operand decoders and the emitter of
// every instruction. An instruction without an emitter ends the block with exit code 2
// at its address + 2, so that the caller finds the opcode at exit PC - 2; in a segment
// of the 68k's user state a privileged one ends it with the privilege violation (exit
// code 9, vector 8) at its own address.
#include "../emitters/emission.h"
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

ULONG LoadOf(const Operand &operand, int size, int reg, bool signExtend) {
    const bool wordSigned = signExtend && size == 2;
    if (operand.index >= 0) return LoadX(size, reg, operand.reg, operand.index, wordSigned);
    return wordSigned ? Lha(reg, operand.disp, operand.reg) : Load(size, reg, operand.disp, operand.reg);
}

ULONG StoreOf(const Operand &operand, int size, int reg) {
    if (operand.index >= 0) return StoreX(size, reg, operand.reg, operand.index);
    return Store(size, reg, operand.disp, operand.reg);
}

int ValueOf(Emission &e, const Operand &operand, int size, int temp, bool signExtend) {
    switch (operand.kind) {
    case JIT_KIND_DN: case JIT_KIND_AN:
        return operand.reg;
    case JIT_KIND_IMM_L: case JIT_KIND_IMM_W: case JIT_KIND_IMM_B:
        LoadConstant(e, temp, operand.value);
        return temp;
    default:
        e.Put(LoadOf(operand, size, temp, signExtend));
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
        e.Put(StoreOf(operand, size, result));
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

// The dispatcher's fast path inline (the translation in the page's PC map, read without
// a lock as the dispatcher reads it), the dispatcher itself for the rest. A target on
// the instruction's own page reads that page's PC map straight from its address: the
// map stays while the instruction's segment is linked to the page, and this code goes
// with the segment. The jump goes through the link register: the count register holds
// the count of backward branches.
void EmitDispatch(Emission &e) {
    const JITSegment *segment = e.context->segment;
    const JITPage *page = e.base->pageDirectory[e.pc >> 16];
    ULONG *otherPage = nullptr;
    if (segment && e.pc >= segment->start && e.pc <= segment->end && page && page->pcMap) {
        const ULONG map = reinterpret_cast<ULONG>(page->pcMap);
        e.Put(Xoris(0, 18, Hi(e.pc)));
        e.Put(Rlwinm(0, 0, 0, 31, 15, true)); // another page, or odd
        otherPage = e.out;
        e.Put(0);
        e.Put(Rlwinm(9, 18, 1, 15, 29));
        e.Put(Addis(9, 9, Hi(map + 0x8000)));
        e.Put(Lwz(7, LONG(WORD(map)), 9));
        e.Put(Cmpwi(0, 7, 0));
        ULONG *untranslated = e.out;
        e.Put(0);
        e.Put(Mtlr(7));
        e.Put(kBlr);
        PatchForward(e, untranslated, Bc(kBoTrue, kCr0Eq, 0));
        EmitJumpTo(e, e.base->dispatcher);
        PatchForward(e, otherPage, Bc(kBoFalse, kCr0Eq, 0));
    }
    LoadConstant(e, 8, reinterpret_cast<ULONG>(e.base->pageDirectory));
    e.Put(Rlwinm(9, 18, 18, 14, 29));
    e.Put(Lwzx(8, 8, 9));
    ULONG *toSlow[4];
    e.Put(Cmpwi(0, 8, 0));
    toSlow[0] = e.out;
    e.Put(0);
    e.Put(Lwz(9, PAGE_PCMAP, 8));
    e.Put(Cmpwi(0, 9, 0));
    toSlow[1] = e.out;
    e.Put(0);
    e.Put(AndiDot(0, 18, 1));
    toSlow[2] = e.out;
    e.Put(0);
    e.Put(Rlwinm(0, 18, 1, 15, 29));
    e.Put(Lwzx(7, 9, 0));
    e.Put(Cmpwi(0, 7, 0));
    toSlow[3] = e.out;
    e.Put(0);
    e.Put(Mtlr(7));
    e.Put(kBlr);
    for (int i = 0; i < 4; i++) PatchForward(e, toSlow[i], Bc(i == 2 ? kBoFalse : kBoTrue, kCr0Eq, 0));
    EmitJumpTo(e, e.base->dispatcher);
}

void EmitCall(Emission &e, APTR routine) {
    const ULONG address = reinterpret_cast<ULONG>(routine);
    e.Put(Lis(0, Hi(address)));
    e.Put(Ori(0, 0, Lo(address)));
    e.Put(Mtlr(0));
    e.Put(kBlrl);
}

namespace {

constexpr ULONG kMaxInstructions = 256;

constexpr UBYTE kAllFlags = 0x1F;

// The flags each condition kind (26-39) reads.
constexpr UBYTE kConditionReads[] = {
    kFlagC, kFlagC, kFlagZ, kFlagN | kFlagV, kFlagN | kFlagV | kFlagZ, kFlagZ | kFlagC, kFlagN | kFlagV | kFlagZ,
    kFlagZ | kFlagC, kFlagN | kFlagV, kFlagN, kFlagZ, kFlagN, kFlagV, kFlagV};

enum BranchKind { kNotABranch, kUnconditional, kConditional };

// A branch whose target is known at translation time: BRA, Bcc, DBcc and JMP abs.L, with
// the flags its condition reads.
BranchKind StaticBranch(ULONG pc, const JITOpcodeRowA &row, ULONG *target, UBYTE *reads) {
    *reads = 0;
    switch (row.emitter) {
    case 77: case 78: // .B: the displacement in the opcode
        *target = pc + 2 + ULONG(LONG(BYTE(Word68k(pc) & 0xFF)));
        break;
    case 80: case 81: case 75: case 76: // .W, and DBcc's word
        *target = pc + 2 + ULONG(LONG(WORD(Word68k(pc + 2))));
        break;
    case 83: case 84:
        *target = pc + 2 + Long68k(pc + 2);
        break;
    case 86: // JMP abs.L
        *target = Long68k(pc + 2);
        return kUnconditional;
    default:
        return kNotABranch;
    }
    if (row.emitter == 78 || row.emitter == 81 || row.emitter == 84) return kUnconditional;
    if (row.kind1 >= JIT_KIND_CC && row.kind1 <= JIT_KIND_VS) *reads = kConditionReads[row.kind1 - JIT_KIND_CC];
    return kConditional;
}

// The bytes of the instruction at pc, or 0 when it does not lie wholly below end.
ULONG LengthWithin(ULONG pc, const JITOpcodeRowA &row, ULONG end) {
    ULONG at = pc + 2 + JITRowExtensionBytes(row.flags);
    for (UBYTE kind : {row.kind1, row.kind2}) {
        // An index extension's length is in its first word.
        if ((kind == JIT_KIND_INDEX || kind == JIT_KIND_INDEX_PC) && at + 2 > end) return 0;
        at += OperandBytes(kind, at);
    }
    return at <= end ? at - pc : 0;
}

constexpr LONG kPrivilegeViolationVector = 8;

// Whether the instruction raises the privilege violation in code that runs in the 68k's
// user state, as a 68040 does there: the rows marked privileged, STOP, RESET, and the
// privileged words the tables leave to the caller (MOVES, the cache and MMU words).
bool PrivilegeViolation(ULONG segmentFlags, UWORD opcode, const JITOpcodeRowA &row) {
    if (!(segmentFlags & JITSEGF_USERSTATE)) return false;
    if ((row.flags & JIT_ROW_PRIVILEGED) || opcode == 0x4E70 || opcode == 0x4E72) return true;
    const UWORD mode = (opcode >> 3) & 7, reg = opcode & 7;
    if ((opcode & 0xFF00) == 0x0E00) // MOVES to or from memory
        return (opcode & 0xC0) != 0xC0 && mode >= 2 && (mode != 7 || reg <= 1);
    if ((opcode & 0xFF00) == 0xF400) return (opcode & 0x18) != 0;      // CINV, CPUSH
    return (opcode & 0xFFE0) == 0xF500 || (opcode & 0xFFD8) == 0xF548; // PFLUSH, PTEST
}

// The flags that code from pc on may read before it writes them: followed through up
// to kFollowed static branches within the segment; anything it cannot see (a computed
// jump, a call, a block end, the segment's end) counts as reading every flag not yet
// written. A branch back to one already followed adds nothing.
constexpr int kFollowed = 3;
constexpr ULONG kLookAhead = 48;

UBYTE FlagsNeededFrom(const JITSegment *segment, ULONG pc, int depth, ULONG *path, int followed) {
    UBYTE need = 0, written = 0;
    for (ULONG n = 0; n < kLookAhead && written != kAllFlags; n++) {
        if ((pc & 1) || pc < segment->start || pc + 2 > segment->end) break;
        for (int i = 0; i < followed; i++)
            if (path[i] == pc) return need;
        const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(pc)];
        const ULONG length = LengthWithin(pc, row, segment->end);
        // A privileged instruction of the user state stores the flags with the state.
        if (!JITEmitterTable[row.emitter].emit || !length || PrivilegeViolation(segment->flags, Word68k(pc), row))
            break;
        ULONG target;
        UBYTE condition;
        const BranchKind branch = StaticBranch(pc, row, &target, &condition);
        if (branch != kNotABranch) {
            need |= condition & ~written;
            if (depth == 0) break;
            path[followed] = pc;
            UBYTE rest = FlagsNeededFrom(segment, target, depth - 1, path, followed + 1);
            if (branch == kConditional) rest |= FlagsNeededFrom(segment, pc + length, depth - 1, path, followed + 1);
            return need | UBYTE(rest & ~written);
        }
        if (row.flags & JIT_ROW_BLOCK_END) break;
        const UBYTE reads = UBYTE((row.flags & JIT_ROW_READS) >> 8) | FlagsPassedThrough(row.emitter);
        need |= reads & ~written;
        written |= row.flags & JIT_ROW_WRITES;
        pc += length;
    }
    return need | UBYTE(kAllFlags & ~written);
}

} // namespace

UBYTE FlagsNeededAt(const JITSegment *segment, ULONG pc) {
    ULONG path[kFollowed + 1];
    return segment ? FlagsNeededFrom(segment, pc, kFollowed, path, 0) : kAllFlags;
}

namespace {

// The scan pass: the address of every instruction of the block and its flag entry
// (read, written). Returns the number of instructions and, in *liveOut, the flags live
// where the block leaves. A static branch reads the flags of its condition and what its
// target needs; the block's last instruction reads and writes every flag unless the
// block leaves by a static branch or runs on into translatable code.
ULONG Scan(JITContext *context, ULONG pc, ULONG *addresses, UBYTE *liveOut) {
    UBYTE *entry = context->flagBuffer;
    const JITSegment *segment = context->segment;
    const bool follow = !(context->segmentFlags & JITSEGF_ALLFLAGS);
    ULONG n = 0;
    BranchKind lastBranch = kNotABranch;
    ULONG lastTarget = 0;
    bool ended = false;
    while (n < kMaxInstructions) {
        const JITOpcodeRowA &row = JITOpcodeTableA[Word68k(pc)];
        addresses[n] = pc;
        entry[2 * n] = UBYTE((row.flags & JIT_ROW_READS) >> 8) | FlagsPassedThrough(row.emitter);
        entry[2 * n + 1] = UBYTE(row.flags & JIT_ROW_WRITES);
        UBYTE condition;
        lastBranch = follow ? StaticBranch(pc, row, &lastTarget, &condition) : kNotABranch;
        if (lastBranch != kNotABranch) entry[2 * n] = condition | FlagsNeededAt(segment, lastTarget);
        n++;
        ULONG at = pc + 2 + JITRowExtensionBytes(row.flags);
        at += OperandBytes(row.kind1, at);
        at += OperandBytes(row.kind2, at);
        pc = at;
        ended = (row.flags & JIT_ROW_BLOCK_END) || !JITEmitterTable[row.emitter].emit ||
                PrivilegeViolation(context->segmentFlags, Word68k(addresses[n - 1]), row);
        if (ended) break;
    }
    addresses[n] = pc;
    context->flagEnd = context->flagBuffer + 2 * n;
    *liveOut = kAllFlags;
    if (lastBranch != kNotABranch) {
        // What the target needs is in the branch's own entry; a conditional one runs on.
        *liveOut = lastBranch == kConditional ? FlagsNeededAt(segment, pc) : 0;
    } else if (follow && !ended) {
        *liveOut = FlagsNeededAt(segment, pc);
    } else {
        context->flagBuffer[2 * (n - 1)] = kAllFlags;
        context->flagBuffer[2 * (n - 1) + 1] = kAllFlags;
    }
    return n;
}

} // namespace

bool ConditionalBranchTarget(ULONG pc, const JITOpcodeRowA &row, ULONG *target) {
    UBYTE reads;
    return StaticBranch(pc, row, target, &reads) == kConditional && row.emitter != 75 && row.emitter != 76;
}

void StartInstruction(Emission &e, const ULONG *addresses, ULONG i) {
    JITContext *context = e.context;
    context->flagEntry = context->flagBuffer + 2 * i;
    e.pc = addresses[i];
    e.next = addresses[i + 1];
    e.opcode = Word68k(e.pc);
    e.row = &JITOpcodeTableA[e.opcode];
    e.need = context->flagEntry[0];
    e.ext = e.pc + 2 + JITRowExtensionBytes(e.row->flags);
}

ULONG TranslateBlock(JITContext *context, ULONG pc, ULONG **outputEnd) {
    ULONG addresses[kMaxInstructions + 1];
    UBYTE liveOut;
    const ULONG count = Scan(context, pc, addresses, &liveOut);
    ComputeLiveness(context->flagBuffer, count, context->segmentFlags & JITSEGF_ALLFLAGS, liveOut);

    Emission e{context->libBase, context, context->scratchCode, !(context->segmentFlags & JITSEGF_NOCHAIN)};
    context->innerBranchCount = 0;
    // Room for the exit that ends a block cut short.
    const ULONG *limit = context->scratchCode + (context->libBase->codeBlockSize - JIT_STUB_RESERVE) / 4;
    ULONG after = pc;
    for (ULONG i = 0; i < count; i++) {
        ULONG *start = e.out;
        const ULONG innerBranches = context->innerBranchCount;
        StartInstruction(e, addresses, i);
        // A branch fused with its compare cannot be entered on its own: no PC-map entry.
        const bool fused = e.fusedFor == e.pc || e.zeroExtendFor == e.pc;
        if (!fused) {
            *context->nextPair++ = e.pc;
            *context->nextPair++ = reinterpret_cast<ULONG>(e.out);
        }
        const JITEmitter &emitter = JITEmitterTable[e.row->emitter];
        if (PrivilegeViolation(context->segmentFlags, e.opcode, *e.row)) {
            // The exception's PC is the instruction's own, which has not run.
            e.Put(Li(10, kPrivilegeViolationVector));
            EmitExitWithCode(e, JITEXIT_TRAP, e.pc);
            after = e.next;
            break;
        }
        if (!emitter.emit) {
            EmitExitWithCode(e, JITEXIT_UNTRANSLATABLE, e.pc + 2);
            after = e.pc + 2;
            break;
        }
        if (!fused && EmitCountedLoop(e, addresses, count, i, limit)) StartInstruction(e, addresses, i);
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
            context->innerBranchCount = innerBranches;
            if (!fused) context->nextPair -= 2;
            // A fused branch goes with its compare, which has no effect but its flags.
            const ULONG resume = fused ? e.fusedAt : e.pc;
            e.zeroExtendFor = 0;
            EmitExit(e, resume);
            after = resume;
            break;
        }
    }
    *outputEnd = e.out;
    return after;
}

} // namespace mirabel
