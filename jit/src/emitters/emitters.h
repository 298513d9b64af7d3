/*
 * Declares the routines whose addresses the emitter table stores, together with the variant
 * numbers it passes to them. The Emit routines share one signature because the table calls them
 * through a single function-pointer type. A routine reads its operand size and variant from self,
 * so one routine can serve many table indices. Variant numbers repeat between the enums and mean
 * something only to the routine they are paired with.
 */
#ifndef MIRABEL_EMITTERS_H
#define MIRABEL_EMITTERS_H
// The emitter routines the emitter table names, by family.
#include "emission.h"

namespace mirabel {

// Variants of the arithmetic routines (the logic routine's variant is the X-form
// extended opcode of its operation, or kNotVariant).
enum : UWORD { kAddVariant = 0, kSubVariant = 1, kCmpVariant = 2, kNegxVariant = 3, kNotVariant = 255 };
// Of the multiplies and divides, the bit instructions and MOVEM.
enum : UWORD { kSignedVariant = 0, kUnsignedVariant = 1 };
enum : UWORD { kBitTest = 0, kBitSet = 1, kBitClear = 2, kBitChange = 3 };
// Operand size is not part of these values: the table pairs each one with size 4 and size 2.
enum : UWORD { kMovemToMemory = 0, kMovemFromMemory = 1, kMovemPredecrement = 2, kMovemPostincrement = 3 };

void EmitMove(Emission &e, const JITEmitter &self);
void EmitClr(Emission &e, const JITEmitter &self);
void EmitLea(Emission &e, const JITEmitter &self);
void EmitPea(Emission &e, const JITEmitter &self);
void EmitExg(Emission &e, const JITEmitter &self);
void EmitSwap(Emission &e, const JITEmitter &self);
void EmitExt(Emission &e, const JITEmitter &self);
void EmitTst(Emission &e, const JITEmitter &self);
void EmitScc(Emission &e, const JITEmitter &self);
void EmitLogic(Emission &e, const JITEmitter &self);
void EmitArith(Emission &e, const JITEmitter &self);
void EmitCmpa(Emission &e, const JITEmitter &self);
void EmitAddressArith(Emission &e, const JITEmitter &self);
void EmitExtended(Emission &e, const JITEmitter &self);
void EmitNeg(Emission &e, const JITEmitter &self);
// Variants 0 to 7 follow the table's blocks of seven indices from 167, an order FlagsPassedThrough
// relies on. Index 205 gives (205 - 167) / 7 = 5 and remainder 3, which is ROXL by a register.
void EmitShift(Emission &e, const JITEmitter &self);
void EmitBit(Emission &e, const JITEmitter &self);
void EmitMovem(Emission &e, const JITEmitter &self);
void EmitMulWord(Emission &e, const JITEmitter &self);
void EmitMulLong(Emission &e, const JITEmitter &self);
void EmitDivWord(Emission &e, const JITEmitter &self);
void EmitDivLong(Emission &e, const JITEmitter &self);
void EmitMoveFromStatus(Emission &e, const JITEmitter &self);
void EmitMoveToStatus(Emission &e, const JITEmitter &self);
void EmitLogicToStatus(Emission &e, const JITEmitter &self);
void EmitMoveUsp(Emission &e, const JITEmitter &self);
void EmitMovec(Emission &e, const JITEmitter &self);
void EmitTrapcc(Emission &e, const JITEmitter &self);
void EmitCmp2(Emission &e, const JITEmitter &self);
void EmitChk(Emission &e, const JITEmitter &self);
void EmitTas(Emission &e, const JITEmitter &self);
void EmitMovep(Emission &e, const JITEmitter &self);
void EmitCas(Emission &e, const JITEmitter &self);
void EmitMove16(Emission &e, const JITEmitter &self);
void EmitDecimal(Emission &e, const JITEmitter &self);
void EmitPack(Emission &e, const JITEmitter &self);
void EmitBitField(Emission &e, const JITEmitter &self);
void EmitCas2(Emission &e, const JITEmitter &self);
// Not a table routine, as its signature differs.
void AddressInto(Emission &e, const Operand &src, int reg, bool wordAddress);

void EmitNop(Emission &e, const JITEmitter &self);
void EmitBra(Emission &e, const JITEmitter &self);
void EmitBsr(Emission &e, const JITEmitter &self);
// For Bcc, BRA and BSR the variant is the displacement width: 0 for .B, 1 for .W, 2 for .L.
void EmitBcc(Emission &e, const JITEmitter &self);
void EmitDbcc(Emission &e, const JITEmitter &self);
void EmitJmp(Emission &e, const JITEmitter &self);
void EmitJsr(Emission &e, const JITEmitter &self);
void EmitRts(Emission &e, const JITEmitter &self);
void EmitRtd(Emission &e, const JITEmitter &self);
void EmitRtr(Emission &e, const JITEmitter &self);
void EmitRte(Emission &e, const JITEmitter &self);
void EmitLink(Emission &e, const JITEmitter &self);
void EmitUnlk(Emission &e, const JITEmitter &self);
void EmitTrap(Emission &e, const JITEmitter &self);
void EmitUntranslatable(Emission &e, const JITEmitter &self);

// The variant must match the Form enum's order. The decoder has already stepped An by 4, so the
// routine corrects An to the operand's length, or undoes the step when it refuses the instruction.
void EmitFloat(Emission &e, const JITEmitter &self);
void EmitFBcc(Emission &e, const JITEmitter &self);
// The branch tests the counter before the decrement: 1 becomes 0 and branches, 0 becomes 0xFFFF
// and falls through. A true predicate leaves the counter alone.
void EmitFDBcc(Emission &e, const JITEmitter &self);
void EmitFScc(Emission &e, const JITEmitter &self);
void EmitFTrapcc(Emission &e, const JITEmitter &self);
void EmitFSave(Emission &e, const JITEmitter &self);
// For (An)+ the decoder's step of 4 is taken back before the call, and r8 is added after it.
void EmitFRestore(Emission &e, const JITEmitter &self);

} // namespace mirabel

#endif
