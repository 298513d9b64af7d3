// The PA6T memory routines: 8-byte moves and 64-byte blocks, with vector-unit copies in
// and out of board memory while the vector unit is enabled.
#include "memory_variants.h"
#include "memory_access.h"
#include <pixelengine/engine.h>

namespace pixelengine::variants {

using mem::Run;

void Pa6tCopyIn(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    if (Engine().Flags & VectorUnitEnabled) return Pa6tVectorCopyIn(s, d, n);
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    r.AlignDestination8();
    while ((uintptr_t(r.d) & 31) && r.n > 7) r.Move<8>();
    while (r.n > 63) r.Blocks<64>(512);
    r.Tail8();
}

void Pa6tCopyOut(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    if (Engine().Flags & VectorUnitEnabled) return Pa6tVectorCopyOut(s, d, n);
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    r.AlignSource4();
    if (!(uintptr_t(r.d) & 3)) {
        r.AlignDestination8();
        while ((uintptr_t(r.d) & 31) && r.n >= 8) r.Move<8>();
    } else {
        r.AlignSource8();
    }
    r.Blocks<64>();
    r.Tail8();
}

void Copy8(CONST_APTR s, APTR d, ULONG n) {
    if (n == 0 || s == d) return;
    Run r{static_cast<const UBYTE *>(s), static_cast<UBYTE *>(d), n};
    r.AlignDestination8();
    while ((uintptr_t(r.d) & 31) && r.n >= 8) r.Move<8>();
    r.Tail8();
}

} // namespace pixelengine::variants
