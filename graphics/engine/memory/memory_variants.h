#ifndef PIXELENGINE_MEMORY_VARIANTS_H
#define PIXELENGINE_MEMORY_VARIANTS_H
// The routines behind the memory routine sets.
#include <exec/types.h>

namespace pixelengine::variants {

// Default set
void ZeroFill(APTR d, ULONG n);
void ByteFill(APTR d, ULONG value, ULONG n);
void ForwardCopy(CONST_APTR s, APTR d, ULONG n);
void KernelCopy(CONST_APTR s, APTR d, ULONG n);
void OverlapSafeMove(CONST_APTR s, APTR d, ULONG n);
void UtilityMove(CONST_APTR s, APTR d, ULONG n);

// PA6T set
void Fill64(APTR d, ULONG value, ULONG n);
void Pa6tCopyIn(CONST_APTR s, APTR d, ULONG n);
void Pa6tCopyOut(CONST_APTR s, APTR d, ULONG n);
void Copy8(CONST_APTR s, APTR d, ULONG n);

// Embedded (PPC440ep, PPC460ex) set
void EmbeddedCopyIn(CONST_APTR s, APTR d, ULONG n);
void EmbeddedCopyOut440(CONST_APTR s, APTR d, ULONG n);
void EmbeddedCopyOut(CONST_APTR s, APTR d, ULONG n);
void EmbeddedBoardCopy(CONST_APTR s, APTR d, ULONG n);
void EmbeddedMainCopy(CONST_APTR s, APTR d, ULONG n);
void EmbeddedMainMove(CONST_APTR s, APTR d, ULONG n);
void EmbeddedBoardMove(CONST_APTR s, APTR d, ULONG n);
// The processor paths the DMA routines fall back on.
void EmbeddedProcessorCopyIn(CONST_APTR s, APTR d, ULONG n);
void EmbeddedProcessorCopyOut(CONST_APTR s, APTR d, ULONG n);

// PPC74xx set
void Copy74xx(CONST_APTR s, APTR d, ULONG n);

// Vector-unit pieces (built for the vector unit; called only when the processor has one)
void Pa6tVectorCopyIn(CONST_APTR s, APTR d, ULONG n);
void Pa6tVectorCopyOut(CONST_APTR s, APTR d, ULONG n);
void VectorCopy74xx(CONST_APTR s, APTR d, ULONG n);
// size / 64 whole blocks between 16-byte aligned addresses.
void VectorBlockMover(CONST_APTR s, APTR d, ULONG size);

// DMA routines of the two embedded processors
void DmaFill440(APTR d, ULONG value, ULONG n);
void DmaCopyToBoard440(CONST_APTR s, APTR d, ULONG n);
void DmaCopyFromBoard440(CONST_APTR s, APTR d, ULONG n);
void DmaFill460(APTR d, ULONG value, ULONG n);
void DmaCopyToBoard460(CONST_APTR s, APTR d, ULONG n);
void DmaCopyFromBoard460(CONST_APTR s, APTR d, ULONG n);

} // namespace pixelengine::variants

#endif
