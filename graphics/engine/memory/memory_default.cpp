// The default memory routines, which every processor class starts from.
#include "memory_variants.h"
#include "memory_access.h"
#include <pixelengine/engine.h>
#include <interfaces/exec.h>
#include <interfaces/utility.h>

namespace pixelengine::variants {

using mem::Run;

namespace {

// Head and tail bytes come from the low byte of word and the halfword from its low half, so word
// must hold the same byte four times. The head moves d to a word boundary before the word stores.
// For n = 10 at an address ending in 1: one byte, one halfword, one word, then three bytes.
template <unsigned Block> void FillWords(UBYTE *d, ULONG word, ULONG n) {
    if (n < 4) {
        while (n--) *d++ = UBYTE(word);
        return;
    }
    if ((uintptr_t(d) & 1) && n >= 1) {
        *d++ = UBYTE(word);
        n--;
    }
    if ((uintptr_t(d) & 2) && n >= 2) {
        mem::Store16(d, UWORD(word));
        d += 2;
        n -= 2;
    }
    for (; n >= Block; n -= Block, d += Block) {
#pragma GCC unroll 16
        for (unsigned i = 0; i < Block; i += 4) mem::Store32(d + i, word);
    }
    for (; n >= 4; n -= 4, d += 4) mem::Store32(d, word);
    while (n--) *d++ = UBYTE(word);
}

} // namespace

void ZeroFill(APTR d, ULONG n) { FillWords<32>(static_cast<UBYTE *>(d), 0, n); }

void ByteFill(APTR d, ULONG value, ULONG n) { FillWords<32>(static_cast<UBYTE *>(d), mem::ByteWord(value), n); }

void Fill64(APTR d, ULONG value, ULONG n) { FillWords<64>(static_cast<UBYTE *>(d), mem::ByteWord(value), n); }

void ForwardCopy(CONST_APTR s, APTR d, ULONG n) {
    // With equal addresses the bytes are already in place, so nothing is touched.
    if (n == 0 || s == d) return;
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    if (n < 4) return r.Bytes();
    r.AlignDestination4();
    r.Blocks<32>();
    r.WhileAtLeast<4>();
    if (r.n >= 2) r.Move<2>();
    if (r.n >= 1) r.Move<1>();
}

void OverlapSafeMove(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    // A destination below the source can be filled from the low end upwards. Otherwise the move
    // starts at the high end, so that source bytes are read before stores reach them.
    if (d < s) return ForwardCopy(s, d, n);
    Run r{static_cast<const UBYTE *>(s) + n, static_cast<UBYTE *>(d) + n, n};
    auto bytesBack = [&] {
        while (r.n) r.MoveBack<1>();
    };
    if (n <= 15) return bytesBack();
    if (uintptr_t(r.s) & 1) r.MoveBack<1>();
    // The source end is even by now. An odd destination end means that the two can't be aligned
    // together, so the whole rest goes bytewise.
    if (uintptr_t(r.d) & 1) return bytesBack();
    if (uintptr_t(r.s) & 2) r.MoveBack<2>();
    while (r.n >= 32) {
        // A block is read whole before it is stored, so rows moved by less than a block
        // stay intact.
        UBYTE tmp[32];
        memcpy(tmp, r.s - 32, 32);
        r.s -= 32;
        r.d -= 32;
        r.n -= 32;
        memcpy(r.d, tmp, 32);
    }
    while (r.n >= 4) r.MoveBack<4>();
    bytesBack();
}

void KernelCopy(CONST_APTR s, APTR d, ULONG n) {
    if (n) Engine().Exec->CopyMem(s, d, n);
}

void UtilityMove(CONST_APTR s, APTR d, ULONG n) {
    if (n) Engine().Utility->MoveMem(s, d, n);
}

} // namespace pixelengine::variants
