// The PPC74xx main-memory copy: 32-byte blocks of words, and the vector unit for large
// copies when the processor has one (whatever the vector-unit setting says).
#include "memory_variants.h"
#include "memory_access.h"
#include <pixelengine/engine.h>

namespace pixelengine::variants {

using mem::Run;

namespace {

void SmallCopy(Run &r) {
    r.AlignDestination4();
    r.Blocks<32>();
    r.WhileAtLeast<4>();
    r.Bytes();
}

} // namespace

void Copy74xx(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    if (n <= 3) return r.Bytes();
    if (n <= 255) return SmallCopy(r);
    const bool vector = Engine().HasVectorUnit;
    if (vector && ULONG(uintptr_t(s) - uintptr_t(d)) > 31) return VectorCopy74xx(s, d, n);
    r.AlignDestination4();
    if (r.n > 127 && vector && ((uintptr_t(r.s) ^ uintptr_t(r.d)) & 15) == 0) {
        while ((uintptr_t(r.d) & 15) && r.n >= 4) r.Move<4>();
        ULONG whole = r.n & ~ULONG(63);
        VectorBlockMover(r.s, r.d, whole);
        r.s += whole;
        r.d += whole;
        r.n -= whole;
        return SmallCopy(r);
    }
    r.UntilDestinationAligned<4>(32);
    r.Blocks<32>(32);
    r.WhileAtLeast<4>();
    r.Bytes();
}

} // namespace pixelengine::variants
