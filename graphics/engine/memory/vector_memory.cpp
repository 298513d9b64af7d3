// The vector-unit copies of the PA6T and PPC74xx memory routines.
#include "memory_variants.h"
#include "memory_access.h"
#include "vector_ops.h"

namespace pixelengine::variants {

using mem::Run;

namespace {

// Destination-aligned 64-byte blocks: the source realigned from aligned loads.
void AlignedStoreBlocks(Run &r) {
    // Equal low four bits mean that an aligned destination implies an aligned source. Both
    // pointers advance by 64, so the answer holds for the whole loop.
    const bool sameAlignment = ((uintptr_t(r.s) ^ uintptr_t(r.d)) & 15) == 0;
    while (r.n >= 64) {
        vec::TouchAhead(r.s, 0);
        for (int i = 0; i < 64; i += 16) {
            vec::Bytes v = sameAlignment ? vec::LoadAligned(r.s + i) : vec::LoadAny(r.s + i);
            // Needs r.d on a 16-byte boundary, which the caller checks before the call.
            vec::StoreAligned(r.d + i, v);
        }
        r.s += 64;
        r.d += 64;
        r.n -= 64;
    }
}

// After the 8-byte steps at most 7 bytes remain, so each smaller size is needed at most once: 7 is
// 4 + 2 + 1.
void Tail8421(Run &r) {
    r.WhileAtLeast<8>();
    if (r.n >= 4) r.Move<4>();
    if (r.n >= 2) r.Move<2>();
    if (r.n >= 1) r.Move<1>();
}

} // namespace

void Pa6tVectorCopyIn(CONST_APTR s, APTR d, ULONG n) {
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    // Smallest step first, as each step clears one address bit and may carry into the next. A
    // destination 19 bytes past a 32-byte boundary takes 1, 4 and 8 bytes to reach the next one.
    if ((uintptr_t(r.d) & 1) && r.n >= 1) r.Move<1>();
    if ((uintptr_t(r.d) & 2) && r.n >= 2) r.Move<2>();
    if ((uintptr_t(r.d) & 4) && r.n >= 4) r.Move<4>();
    while ((uintptr_t(r.d) & 31) && r.n >= 8) r.Move<8>();
    // Not met when the run was too short to reach a boundary; the tail then copies what is left.
    if (!(uintptr_t(r.d) & 15)) AlignedStoreBlocks(r);
    vec::StopStreams();
    Tail8421(r);
}

void Pa6tVectorCopyOut(CONST_APTR s, APTR d, ULONG n) {
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    if ((uintptr_t(r.s) & 1) && r.n >= 1) r.Move<1>();
    if ((uintptr_t(r.s) & 2) && r.n >= 2) r.Move<2>();
    if ((uintptr_t(r.s) & 4) && r.n >= 4) r.Move<4>();
    // If 64 bytes or more are left here, the source is on a 16-byte boundary, which the aligned
    // loads below rely on.
    if ((uintptr_t(r.s) & 8) && r.n >= 8) r.Move<8>();
    const bool destinationAligned = !(uintptr_t(r.d) & 15);
    while (r.n >= 64) {
        vec::TouchAhead(r.s, 0);
        for (int i = 0; i < 64; i += 16) {
            vec::Bytes v = vec::LoadAligned(r.s + i);
            if (destinationAligned) vec::StoreAligned(r.d + i, v);
            else vec::StoreAny(r.d + i, v);
        }
        r.s += 64;
        r.d += 64;
        r.n -= 64;
    }
    vec::StopStreams();
    Tail8421(r);
}

void VectorCopy74xx(CONST_APTR s, APTR d, ULONG n) {
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    r.AlignDestination4();
    if (r.n > 31) r.UntilDestinationAligned<4>(32);
    if (r.n >= 64) {
        if (((uintptr_t(r.s) ^ uintptr_t(r.d)) & 15) == 0) {
            ULONG whole = r.n & ~ULONG(63);
            // The mover gets its own copies of the pointers, so the run is advanced by hand. Of
            // 200 bytes it moves 192 and the tail the last 8.
            VectorBlockMover(r.s, r.d, whole);
            r.s += whole;
            r.d += whole;
            r.n -= whole;
        } else {
            r.Blocks<32>();
        }
    }
    r.WhileAtLeast<4>();
    r.Bytes();
}

void VectorBlockMover(CONST_APTR s, APTR d, ULONG size) {
    const UBYTE *from = static_cast<const UBYTE *>(s);
    UBYTE *to = static_cast<UBYTE *>(d);
    // A remainder below 64 bytes is not copied, and both pointers must be on 16-byte boundaries.
    for (ULONG blocks = size / 64; blocks; blocks--, from += 64, to += 64) {
        // The control word asks for one block of six 16-byte vectors on stream 0.
        vec_dst(from + 64, (6 << 24) | (1 << 16) | 96, 0); // the next 96 bytes
        vec::Bytes a = vec::LoadAligned(from), b = vec::LoadAligned(from + 16);
        vec::Bytes c = vec::LoadAligned(from + 32), e = vec::LoadAligned(from + 48);
        vec::StoreAligned(to, a);
        vec::StoreAligned(to + 16, b);
        vec::StoreAligned(to + 32, c);
        vec::StoreAligned(to + 48, e);
    }
    vec::StopStreams();
}

} // namespace pixelengine::variants
