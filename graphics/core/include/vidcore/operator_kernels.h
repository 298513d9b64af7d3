#ifndef VIDCORE_OPERATOR_KERNELS_H
#define VIDCORE_OPERATOR_KERNELS_H
// Row kernels of the compositing operators 0 to 12 on premultiplied ARGB pixels (alpha
// byte first), each byte d of the destination replaced by a sum of mul(x, a) =
// floor(x * a / 256) terms saturated at 255. The vector variants load and store whole
// aligned 16-byte vectors: rows start on 16-byte boundaries and their buffers reach a
// multiple of four pixels.
#include <exec/types.h>

namespace vidcore {

typedef void (*OperatorKernel)(ULONG count, ULONG *destination, const ULONG *source);

enum : ULONG { OPERATOR_COUNT = 13, OPERATOR_SCALAR_BASE = 13 };

// Entries 0-12 the vector variants, 13-25 the scalar ones.
extern const OperatorKernel OperatorKernelTable[2 * OPERATOR_COUNT];

// The kernel for an operator 0..12: the vector one when optionFlags has the vector-unit bit.
OperatorKernel PickCpuRoutine(ULONG optionFlags, ULONG op);

// The kernel of operators 0 to 2: changes nothing.
void OperatorNothing(ULONG count, ULONG *destination, const ULONG *source);
// The vector half (operator_kernels_vector.cpp, built for the vector unit).
void VectorOver(ULONG count, ULONG *destination, const ULONG *source);
void VectorOverReverse(ULONG count, ULONG *destination, const ULONG *source);
void VectorIn(ULONG count, ULONG *destination, const ULONG *source);
void VectorInReverse(ULONG count, ULONG *destination, const ULONG *source);
void VectorOut(ULONG count, ULONG *destination, const ULONG *source);
void VectorOutReverse(ULONG count, ULONG *destination, const ULONG *source);
void VectorAtop(ULONG count, ULONG *destination, const ULONG *source);
void VectorAtopReverse(ULONG count, ULONG *destination, const ULONG *source);
void VectorXor(ULONG count, ULONG *destination, const ULONG *source);
void VectorPlus(ULONG count, ULONG *destination, const ULONG *source);

} // namespace vidcore

#endif
