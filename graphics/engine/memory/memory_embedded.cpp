// The PPC440ep and PPC460ex memory routines: processor copies tuned for the embedded
// cores, with large transfers between main and board memory handed to the DMA controller.
#include "memory_variants.h"
#include "memory_access.h"
#include <pixelengine/engine.h>
#include <pixelengine/memroutines.h>

namespace pixelengine::variants {

using mem::Run;

namespace {

constexpr ULONG kDmaPiece = 0x100000; // the largest transfer handed to the DMA routine at once

void ProcessorCopy(CONST_APTR s, APTR d, ULONG n) {
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    r.AlignDestination8();
    while ((uintptr_t(r.d) & 31) && r.n >= 8) r.Move<8>();
    r.Blocks<32>(256);
    r.Tail8();
}

bool DmaWanted(ULONG n) {
    const PixelEngineBase &e = Engine();
    return (e.Flags & DmaEnabled) && n >= e.DMAMinSize;
}

} // namespace

void EmbeddedProcessorCopyIn(CONST_APTR s, APTR d, ULONG n) {
    if (n && s != d) ProcessorCopy(s, d, n);
}

// The copy-out's blocks may claim their destination cache block; the claim is a speed
// measure only and is left out, so it is the copy-in's loop.
void EmbeddedProcessorCopyOut(CONST_APTR s, APTR d, ULONG n) {
    if (n && s != d) ProcessorCopy(s, d, n);
}

void EmbeddedCopyIn(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    CopyRoutine dma = Engine().Mem.DmaCopyToBoard;
    if (!dma || !DmaWanted(n)) return ProcessorCopy(s, d, n);
    const UBYTE *from = static_cast<const UBYTE *>(s);
    UBYTE *to = static_cast<UBYTE *>(d);
    for (; n > kDmaPiece; n -= kDmaPiece, from += kDmaPiece, to += kDmaPiece) dma(from, to, kDmaPiece);
    dma(from, to, n);
}

void EmbeddedCopyOut(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    CopyRoutine dma = Engine().Mem.DmaCopyFromBoard;
    if (dma && DmaWanted(n)) return dma(s, d, n);
    ProcessorCopy(s, d, n);
}

// The PPC440ep leaves small reads and boards that must not be read by DMA to the processor.
void EmbeddedCopyOut440(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    CopyRoutine dma = Engine().Mem.DmaCopyFromBoard;
    if (dma && DmaWanted(n) && n > 191 && !(Engine().Flags & AvoidDmaFromBoard)) return dma(s, d, n);
    ProcessorCopy(s, d, n);
}

void EmbeddedBoardCopy(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    if (Engine().Flags & DmaEnabled) return MoveMemory(d, s, n);
    Copy8(s, d, n);
}

void EmbeddedMainCopy(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    if (n <= 3) return r.Bytes();
    r.AlignDestination4();
    if (r.n > 31) {
        r.UntilDestinationAligned<4>(32);
        r.Blocks<32>(32);
    }
    r.WhileAtLeast<4>();
    r.Bytes();
}

namespace {

// Areas a forward copy cannot hurt go forward; the rest backward.
void EmbeddedMove(CONST_APTR s, APTR d, ULONG n, CopyRoutine forward) {
    if (n == 0 || s == d) return;
    const UBYTE *from = static_cast<const UBYTE *>(s);
    UBYTE *to = static_cast<UBYTE *>(d);
    if (from > to || to > from + n) return forward(s, d, n);
    if (Engine().Flags & DmaEnabled) return MoveMemory(d, s, n);
    while (n--) to[n] = from[n];
}

} // namespace

void EmbeddedMainMove(CONST_APTR s, APTR d, ULONG n) { EmbeddedMove(s, d, n, EmbeddedMainCopy); }

void EmbeddedBoardMove(CONST_APTR s, APTR d, ULONG n) { EmbeddedMove(s, d, n, EmbeddedBoardCopy); }

} // namespace pixelengine::variants
