// The emitter table: the routine, operand size and variant of every emitter index of
// the opcode table. Indices without a routine are not translated yet; they end their
// block with exit code 2.
#include "emission.h"
#include "emitters.h"
#include <array>

namespace mirabel {
namespace {

// X-form extended opcodes of the logic routine's operations.
constexpr UWORD kAnd = 28, kXor = 316, kOr = 444;

struct Range {
    UWORD first, last;
    void (*emit)(Emission &, const JITEmitter &);
    UBYTE size;      // of the first index; a range of sizes gives .L .W .B in turn
    UWORD variant;
    bool sized;      // the range runs through .L, .W, .B
};

// Sizes L, W, B in turn from a range's first index.
constexpr UBYTE SizeAt(const Range &r, UWORD index) {
    if (!r.sized) return r.size;
    constexpr UBYTE kSizes[3] = {4, 2, 1};
    return kSizes[(index - r.first) % 3];
}

constexpr Range kRanges[] = {
    {1, 3, EmitMove, 4, 0, true},          // MOVE reg,Dn
    {4, 4, EmitMove, 4, 1, false},         // MOVEA.L reg
    {5, 5, EmitMove, 2, 1, false},         // MOVEA.W reg
    {6, 14, EmitMove, 4, 0, true},         // MOVE mem,mem / reg,mem / mem,Dn
    {15, 15, EmitMove, 4, 1, false},       // MOVEA.L mem
    {16, 16, EmitMove, 2, 1, false},       // MOVEA.W mem
    {17, 19, EmitMove, 4, 0, true},        // MOVE #imm,Dn
    {20, 20, EmitMove, 4, 1, false},       // MOVEA.L #imm
    {21, 21, EmitMove, 2, 1, false},       // MOVEA.W #imm
    {22, 22, EmitMove, 4, 0, false},       // MOVEQ
    {23, 23, EmitMovem, 4, kMovemToMemory, false},
    {24, 24, EmitMovem, 2, kMovemToMemory, false},
    {25, 25, EmitMovem, 4, kMovemFromMemory, false},
    {26, 26, EmitMovem, 2, kMovemFromMemory, false},
    {27, 27, EmitMovem, 4, kMovemPredecrement, false},
    {28, 28, EmitMovem, 2, kMovemPredecrement, false},
    {29, 29, EmitMovem, 4, kMovemPostincrement, false},
    {30, 30, EmitMovem, 2, kMovemPostincrement, false},
    {31, 33, EmitMove, 4, 0, true},        // MOVE #imm,mem
    {34, 34, EmitMove16, 16, 0, false},    // (Ax)+,(Ay)+
    {35, 35, EmitMove16, 16, 1, false},    // (Ay)+,abs
    {36, 36, EmitMove16, 16, 2, false},    // abs,(Ay)+
    {37, 37, EmitMove16, 16, 3, false},    // (Ay),abs
    {38, 38, EmitMove16, 16, 4, false},    // abs,(Ay)
    {39, 44, EmitClr, 4, 0, true},
    {45, 45, EmitLea, 4, 0, false},
    {46, 46, EmitLea, 4, 1, false},        // abs.W
    {47, 47, EmitLea, 4, 0, false},
    {48, 48, EmitPea, 4, 0, false},
    {49, 49, EmitPea, 4, 1, false},        // abs.W
    {50, 50, EmitPea, 4, 0, false},
    {51, 51, EmitMovep, 4, 0, false},      // Dn,d16(An)
    {52, 52, EmitMovep, 2, 0, false},
    {53, 53, EmitMovep, 4, 1, false},      // d16(An),Dn
    {54, 54, EmitMovep, 2, 1, false},
    {55, 55, EmitScc, 1, 1, false},        // ST Dn
    {56, 56, EmitScc, 1, 2, false},        // SF Dn
    {57, 57, EmitScc, 1, 0, false},
    {58, 58, EmitScc, 1, 1, false},        // ST mem
    {59, 59, EmitScc, 1, 2, false},        // SF mem
    {60, 60, EmitScc, 1, 0, false},
    {61, 62, EmitMoveFromStatus, 2, 0, false},  // from CCR
    {63, 65, EmitMoveToStatus, 2, 0, false},    // to CCR
    {66, 67, EmitMoveFromStatus, 2, 1, false},  // from SR
    {68, 70, EmitMoveToStatus, 2, 1, false},    // to SR
    {71, 71, EmitMoveUsp, 4, 0, false},
    {72, 72, EmitMoveUsp, 4, 1, false},
    {73, 73, EmitMovec, 4, 0, false},
    {74, 74, EmitMovec, 4, 1, false},
    {75, 75, EmitDbcc, 2, 0, false},
    {76, 76, EmitDbcc, 2, 1, false},       // DBF
    {77, 77, EmitBcc, 0, 0, false},        // .B
    {78, 78, EmitBra, 0, 0, false},
    {79, 79, EmitBsr, 0, 0, false},
    {80, 80, EmitBcc, 0, 1, false},        // .W
    {81, 81, EmitBra, 0, 1, false},
    {82, 82, EmitBsr, 0, 1, false},
    {83, 83, EmitBcc, 0, 2, false},        // .L
    {84, 84, EmitBra, 0, 2, false},
    {85, 85, EmitBsr, 0, 2, false},
    {86, 86, EmitJmp, 4, 0, false},        // abs.L
    {87, 87, EmitJmp, 4, 1, false},
    {88, 88, EmitJsr, 4, 0, false},        // abs.L
    {89, 89, EmitJsr, 4, 1, false},
    {90, 90, EmitRts, 4, 0, false},
    {91, 91, EmitRtd, 4, 0, false},
    {92, 92, EmitRtr, 4, 0, false},
    {93, 93, EmitRte, 4, 0, false},
    {94, 105, EmitLogic, 4, kXor, true},   // EORI, EOR
    {106, 120, EmitLogic, 4, kAnd, true},  // ANDI, AND
    {121, 135, EmitLogic, 4, kOr, true},   // ORI, OR
    {136, 141, EmitLogic, 4, kNotVariant, true},
    {142, 142, EmitLogicToStatus, 1, kAnd, false}, // to CCR
    {143, 143, EmitLogicToStatus, 1, kOr, false},
    {144, 144, EmitLogicToStatus, 1, kXor, false},
    {145, 145, EmitLogicToStatus, 2, kAnd, false}, // to SR
    {146, 146, EmitLogicToStatus, 2, kOr, false},
    {147, 147, EmitLogicToStatus, 2, kXor, false},
    {148, 152, EmitBit, 0, kBitTest, false},
    {153, 156, EmitBit, 0, kBitSet, false},
    {157, 160, EmitBit, 0, kBitClear, false},
    {161, 164, EmitBit, 0, kBitChange, false},
    {167, 169, EmitShift, 4, 0, true},     // ASL #q
    {170, 172, EmitShift, 4, 0, true},     // ASL Dn
    {173, 173, EmitShift, 2, 0, false},    // ASL mem
    {174, 176, EmitShift, 4, 1, true},     // ASR #q
    {177, 179, EmitShift, 4, 1, true},     // ASR Dn
    {180, 180, EmitShift, 2, 1, false},    // ASR mem
    {181, 183, EmitShift, 4, 2, true},     // LSL #q
    {184, 186, EmitShift, 4, 2, true},     // LSL Dn
    {187, 187, EmitShift, 2, 2, false},    // LSL mem
    {188, 190, EmitShift, 4, 3, true},     // LSR #q
    {191, 193, EmitShift, 4, 3, true},     // LSR Dn
    {194, 194, EmitShift, 2, 3, false},    // LSR mem
    {195, 197, EmitShift, 4, 4, true},     // ROL #q
    {198, 200, EmitShift, 4, 4, true},     // ROL Dn
    {201, 201, EmitShift, 2, 4, false},    // ROL mem
    {202, 204, EmitShift, 4, 5, true},     // ROXL #q
    {205, 207, EmitShift, 4, 5, true},     // ROXL Dn
    {208, 208, EmitShift, 2, 5, false},    // ROXL mem
    {209, 211, EmitShift, 4, 6, true},     // ROR #q
    {212, 214, EmitShift, 4, 6, true},     // ROR Dn
    {215, 215, EmitShift, 2, 6, false},    // ROR mem
    {216, 218, EmitShift, 4, 7, true},     // ROXR #q
    {219, 221, EmitShift, 4, 7, true},     // ROXR Dn
    {222, 222, EmitShift, 2, 7, false},    // ROXR mem
    {165, 166, EmitTas, 1, 0, false},
    {223, 231, EmitArith, 4, kCmpVariant, true}, // CMP mem/reg,Rn, CMPM
    {232, 233, EmitCmpa, 2, 0, false},     // CMPA.W mem/reg
    {234, 234, EmitArith, 4, kCmpVariant, false},
    {235, 235, EmitCmpa, 2, 0, false},     // CMPA.W #imm
    {236, 236, EmitArith, 2, kCmpVariant, false},
    {237, 237, EmitArith, 1, kCmpVariant, false},
    {238, 240, EmitArith, 4, kCmpVariant, true}, // CMPI mem
    {241, 241, EmitCmp2, 4, 0, false},     // and CHK2
    {242, 242, EmitCmp2, 2, 0, false},
    {243, 243, EmitCmp2, 1, 0, false},
    {244, 246, EmitCas, 4, 0, true},
    {247, 247, EmitCas2, 4, 0, false},
    {248, 248, EmitCas2, 2, 0, false},
    {249, 251, EmitChk, 2, 0, false},
    {252, 254, EmitChk, 4, 0, false},
    {255, 272, EmitArith, 4, kAddVariant, true}, // ADD, ADDI, ADDQ Dn
    {273, 273, EmitAddressArith, 4, kAddVariant, false},
    {274, 276, EmitArith, 4, kAddVariant, true}, // ADDQ mem
    {277, 277, EmitAddressArith, 4, kAddVariant, false},
    {278, 278, EmitAddressArith, 2, kAddVariant, false},
    {279, 279, EmitAddressArith, 4, kAddVariant, false},
    {280, 280, EmitAddressArith, 2, kAddVariant, false},
    {281, 281, EmitAddressArith, 4, kAddVariant, false},
    {282, 282, EmitAddressArith, 2, kAddVariant, false},
    {283, 288, EmitExtended, 4, kAddVariant, true},
    {289, 306, EmitArith, 4, kSubVariant, true}, // SUB, SUBI, SUBQ Dn
    {307, 307, EmitAddressArith, 4, kSubVariant, false},
    {308, 310, EmitArith, 4, kSubVariant, true}, // SUBQ mem
    {311, 311, EmitAddressArith, 4, kSubVariant, false},
    {312, 312, EmitAddressArith, 2, kSubVariant, false},
    {313, 313, EmitAddressArith, 4, kSubVariant, false},
    {314, 314, EmitAddressArith, 2, kSubVariant, false},
    {315, 315, EmitAddressArith, 4, kSubVariant, false},
    {316, 316, EmitAddressArith, 2, kSubVariant, false},
    {317, 322, EmitExtended, 4, kSubVariant, true},
    {323, 325, EmitMulWord, 2, kSignedVariant, false},
    {326, 328, EmitMulWord, 2, kUnsignedVariant, false},
    {329, 331, EmitMulLong, 4, 0, false},
    {332, 334, EmitDivWord, 2, kSignedVariant, false},
    {335, 337, EmitDivWord, 2, kUnsignedVariant, false},
    {338, 340, EmitDivLong, 4, 0, false},
    {341, 346, EmitNeg, 4, 0, true},
    {347, 352, EmitExtended, 4, kNegxVariant, true},
    {353, 354, EmitDecimal, 1, kAddVariant, false},  // ABCD
    {355, 356, EmitDecimal, 1, kSubVariant, false},  // SBCD
    {357, 358, EmitDecimal, 1, kNegxVariant, false}, // NBCD
    {359, 360, EmitPack, 2, 0, false},
    {361, 362, EmitPack, 2, 1, false},     // UNPK
    {363, 363, EmitSwap, 4, 0, false},
    {364, 364, EmitExg, 4, 0, false},
    {365, 365, EmitExt, 2, 0, false},
    {366, 366, EmitExt, 4, 1, false},
    {367, 367, EmitExt, 4, 2, false},
    {368, 368, EmitNop, 0, 0, false},
    {369, 374, EmitTst, 4, 0, true},
    {375, 375, EmitLink, 4, 0, false},
    {376, 376, EmitLink, 4, 1, false},
    {377, 377, EmitUnlk, 4, 0, false},
    {384, 385, EmitBitField, 4, 0, false}, // BFCHG Dn, mem
    {386, 387, EmitBitField, 4, 1, false}, // BFCLR
    {388, 389, EmitBitField, 4, 2, false}, // BFEXTS
    {390, 391, EmitBitField, 4, 3, false}, // BFEXTU
    {392, 393, EmitBitField, 4, 4, false}, // BFFFO
    {394, 395, EmitBitField, 4, 5, false}, // BFINS
    {396, 397, EmitBitField, 4, 6, false}, // BFSET
    {398, 399, EmitBitField, 4, 7, false}, // BFTST
    {378, 378, EmitTrap, 0, 0, false},
    {379, 379, EmitTrapcc, 0, 0, false},
    {380, 383, EmitUntranslatable, 0, 0, false}, // STOP, RESET, BKPT, ILLEGAL
    {400, 400, EmitFBcc, 0, 0, false},     // .W
    {401, 401, EmitFBcc, 0, 1, false},     // .L
    {402, 402, EmitFDBcc, 2, 0, false},
    {403, 403, EmitFloat, 0, 0, false},    // Dn or An
    {404, 404, EmitFloat, 0, 1, false},    // memory
    {405, 405, EmitFloat, 0, 2, false},    // -(An)
    {406, 406, EmitFloat, 0, 3, false},    // (An)+
    {407, 407, EmitFloat, 0, 4, false},    // #imm
    {408, 409, EmitFSave, 4, 0, false},
    {410, 410, EmitFRestore, 4, 0, false},
    {411, 411, EmitFRestore, 4, 1, false}, // (An)+
    {412, 412, EmitFScc, 1, 0, false},     // Dn
    {413, 413, EmitFScc, 1, 1, false},     // memory
    {414, 414, EmitFTrapcc, 0, 0, false},
    {415, 415, EmitNop, 0, 0, false},      // FBF.W: nothing but its displacement
};

constexpr std::array<JITEmitter, JIT_EMITTER_COUNT> Build() {
    std::array<JITEmitter, JIT_EMITTER_COUNT> table{};
    for (const Range &r : kRanges)
        for (UWORD i = r.first; i <= r.last; i++) table[i] = {r.emit, SizeAt(r, i), r.variant};
    return table;
}

} // namespace

const std::array<JITEmitter, JIT_EMITTER_COUNT> JITEmitterTable = Build();

UBYTE FlagsPassedThrough(UWORD emitter) {
    // The shifts by a register count (ASx, LSx, ROXx: the second range of each of the
    // eight) keep X when the count is 0, so X before them may still be read after.
    if (emitter < 167 || emitter > 222) return 0;
    const UWORD form = (emitter - 167) % 7, op = (emitter - 167) / 7;
    const bool rotateWithoutX = op == 4 || op == 6;
    return form >= 3 && form <= 5 && !rotateWithoutX ? 0x10 : 0;
}

bool TakesDisplacedOperands(UWORD emitter) {
    const auto emit = JITEmitterTable[emitter].emit;
    return emit == EmitMove || emit == EmitClr || emit == EmitTst || emit == EmitScc || emit == EmitLogic ||
           emit == EmitArith || emit == EmitCmpa || emit == EmitAddressArith || emit == EmitJmp;
}

} // namespace mirabel
