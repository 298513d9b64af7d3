#ifndef MIRABEL_EMISSION_H
#define MIRABEL_EMISSION_H
// What the passes of a block translation share: the state of the instruction being
// emitted, its decoded operands, and the helpers every emitter writes its words with.
// Emitted code runs in the fixed register model (interfaces/mirabel.h); emitters use
// r0 and r7-r12 as temporaries, memory operands arrive as an address in r7 (operand 1)
// or r8 (operand 2).
#include <mirabel/internal.h>
#include <mirabel/opcode_tables.h>
#include <mirabel/ppc_words.h>
#include <array>

namespace mirabel {

// Flag bits as the CCR holds them.
constexpr UBYTE kFlagX = 0x10, kFlagN = 0x08, kFlagZ = 0x04, kFlagV = 0x02, kFlagC = 0x01;

// A decoded operand. For register kinds reg is the PowerPC register; for memory kinds
// the address is disp(reg): reg is 7 or 8 holding it (disp 0), or, for emitters whose
// memory accesses all go through ValueOf and WriteResult, the address register or
// index sum itself with the step or displacement in disp; immediates, quick values and
// absolute addresses are in value.
struct Operand {
    UBYTE kind = 0;
    int reg = 0;
    ULONG value = 0;
    int disp = 0;
    int index = -1; // >= 0: the address is reg + index (disp 0)
};

struct Emission {
    JITLibBase *base;
    JITContext *context;
    ULONG *out;
    bool chain;         // block exits through chain stubs
    ULONG pc;           // the opcode's address
    UWORD opcode;
    const JITOpcodeRowA *row;
    ULONG ext;          // the next extension word to read
    ULONG next;         // the address of the next instruction
    UBYTE need;         // flags to produce (0 = no flag code)
    Operand op[2];
    // A compare whose flags only the Bcc after it reads leaves its result in CR1 as a
    // PowerPC compare: fusedFor is that Bcc's address, fusedAt the compare's.
    ULONG fusedFor = 0, fusedAt = 0;
    bool fusedSigned = false;
    // A CLR.L Dn without flags whose only reader is the MOVE.B/.W into Dn after it: the
    // move zero-extends into Dn instead (it too has no PC-map entry).
    ULONG zeroExtendFor = 0;

    void Put(ULONG word) { *out++ = word; }
};

// Translation-time reads of the 68k instruction stream.
inline UWORD Word68k(ULONG address) { return *reinterpret_cast<const UWORD *>(address); }
inline ULONG Long68k(ULONG address) { return ULONG(Word68k(address)) << 16 | Word68k(address + 2); }

// Whether an emitter reaches memory operands only through ValueOf and WriteResult, so
// that they may come as an address register with a displacement.
bool TakesDisplacedOperands(UWORD emitter);

// Operand decoders and their lengths.
ULONG OperandBytes(UBYTE kind, ULONG at);   // extension bytes of an operand starting at `at`
void DecodeOperand(Emission &e, int side);  // fills e.op[side], emits any address code

// Flags: the liveness pass, the tails of the families, the condition tests.
// liveOut: the flags live where the block leaves. Leaves in each entry the flags to
// produce and the flags live after the instruction.
void ComputeLiveness(UBYTE *entries, ULONG count, bool allFlags, UBYTE liveOut);
// The flags that code from pc on may read before it writes them (translate.cpp).
UBYTE FlagsNeededAt(const JITSegment *segment, ULONG pc);
// Whether the compare being emitted may leave its result for the Bcc after it alone,
// and which kind of PowerPC compare that takes (sets e.fusedFor and e.fusedSigned).
bool FuseWithBranch(Emission &e);
void EmitLogicTail(Emission &e);                    // after a record-form result
// A result known at translation time; reg: a register holding it as 32 bits, or -1.
void EmitConstantTail(Emission &e, LONG value, int reg = -1);
void EmitAddTail(Emission &e);
void EmitSubTail(Emission &e);
void EmitCmpTail(Emission &e);
void EmitNegTail(Emission &e);
// The flags of ADDX, SUBX and NEGX from a result whose narrow part is in the top bits
// of `result` (size bytes); subtract inverts the carry.
void EmitExtendedTail(Emission &e, int result, int size, bool subtract);
// Emits the test of a condition kind (26-39, 41); true when the branch words below
// then hold. Sets the context's branch condition bit and sense.
void EmitConditionTest(Emission &e, UBYTE kind);
ULONG BranchIfTrue(const Emission &e, LONG displacement);
ULONG BranchIfFalse(const Emission &e, LONG displacement);

// Helpers of the emitters.
void LoadConstant(Emission &e, int reg, ULONG value);
// The register holding an operand's value of the given size: a register operand
// itself, else `temp` loaded (immediate, or memory with lha where signExtend).
int ValueOf(Emission &e, const Operand &operand, int size, int temp, bool signExtend = false);
// The load or store of a memory operand (D-form, or X-form for an index sum).
ULONG LoadOf(const Operand &operand, int size, int reg, bool signExtend = false);
ULONG StoreOf(const Operand &operand, int size, int reg);
// Writes a result of the given size to a data register (merged into the low bits),
// an address register (whole) or memory.
void WriteResult(Emission &e, const Operand &operand, int size, int result);
// A block exit to a known 68k target, and the conditional form (taken when the
// condition tested last holds).
void EmitExit(Emission &e, ULONG target);
void EmitExitIf(Emission &e, ULONG target);
// An exit with an exit code; exit PC = the address given.
void EmitExitWithCode(Emission &e, ULONG code, ULONG exitPC);
// A jump to a routine of the library (the load-and-branch form, since the output
// moves), and to the dispatcher with r18 already set.
void EmitJumpTo(Emission &e, APTR routine);
void EmitDispatch(Emission &e);
// A call with link of a run-time routine (its address in r0, then blrl).
void EmitCall(Emission &e, APTR routine);
// Counts down the backward branches (the count register) before a branch to `target`
// that lies at or before the instruction; changes nothing else, so that a tested
// condition stays. The exit PC is the branch's, or its fused compare's, so that both
// run again.
void EmitBreakCheck(Emission &e, ULONG target);
// Bcc (not DBcc) with its target.
bool ConditionalBranchTarget(ULONG pc, const JITOpcodeRowA &row, ULONG *target);
// Sets up the emission of the block's instruction i (addresses: the scan's list).
void StartInstruction(Emission &e, const ULONG *addresses, ULONG i);
// Before instruction `first` of a block: when it starts a loop that the block's own
// backward BNE closes after a CMPA.L of two address registers, one stepped by the loop
// and one left alone, the rounds the branch is sure to repeat run first as a copy of the
// loop's body counted down in the count register (counted_loop.cpp).
// True when it worked on a loop there, so that the instruction's set-up is to be redone.
bool EmitCountedLoop(Emission &e, const ULONG *addresses, ULONG count, ULONG first, const ULONG *limit);
// Branch word at `at` over to the current output position.
void PatchForward(Emission &e, ULONG *at, ULONG word);

// The emitter table: one routine per instruction form with its size and variant.
struct JITEmitter {
    void (*emit)(Emission &e, const JITEmitter &self);
    UBYTE size;     // operand size in bytes
    UWORD variant;  // the routine's own choice within its family
};
extern const std::array<JITEmitter, JIT_EMITTER_COUNT> JITEmitterTable;
// Flags an emitter's instruction may leave as they were although its row writes them:
// the liveness pass counts them as read too.
UBYTE FlagsPassedThrough(UWORD emitter);

} // namespace mirabel

#endif
