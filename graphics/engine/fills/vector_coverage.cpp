// The coverage blend with the vector unit, four working pixels at a time.
#include <pixelengine/coverage.h>
#include "../memory/vector_ops.h"

namespace pixelengine {

namespace {

using U16 = __vector unsigned short;

// The 16 bytes of four pixels: each pixel's bytes blended by its coverage byte.
vec::Bytes Blend(vec::Bytes a, vec::Bytes t, vec::Bytes b) {
    const vec::Bytes full = vec_splats(UBYTE(255));
    const vec::Bytes rest = vec_sub(full, a);
    const U16 round = vec_splats(UWORD(256)), eight = vec_splats(UWORD(8));
    // The weights a and rest sum to 255, so the total is at most 255 * 255 + 256 = 65281 and
    // cannot wrap 16 bits.
    U16 even = vec_add(vec_add(vec_mule(t, a), vec_mule(b, rest)), round);
    U16 odd = vec_add(vec_add(vec_mulo(t, a), vec_mulo(b, rest)), round);
    even = vec_sr(even, eight);
    odd = vec_sr(odd, eight);
    // Bytes back in place: the even products hold bytes 0, 2, 4 ..., the odd ones 1, 3, 5 ...
    const vec::Bytes interleave = {1, 17, 3, 19, 5, 21, 7, 23, 9, 25, 11, 27, 13, 29, 15, 31};
    // After the shift each result sits in the low, odd-numbered byte of its halfword. Indices from
    // 16 up pick from odd, so 1 and 17 give the first two bytes of pixel 0.
    return vec_perm(reinterpret_cast<vec::Bytes>(even), reinterpret_cast<vec::Bytes>(odd), interleave);
}

} // namespace

// Once count reaches 4, base and output must lie on 16-byte boundaries, as whole groups are loaded
// and stored aligned. Coverage may start anywhere, since its bytes are copied singly. A null base
// means background for every pixel.
void VectorCoverageBlend(const UBYTE *coverage, const ULONG *base, ULONG *output, ULONG count, ULONG foreground,
                         ULONG background, ULONG drawMode) {
    alignas(16) ULONG colours[8] = {foreground, foreground, foreground, foreground,
                                    background, background, background, background};
    const vec::Bytes front = vec::LoadAligned(reinterpret_cast<UBYTE *>(colours));
    const vec::Bytes back = vec::LoadAligned(reinterpret_cast<UBYTE *>(colours + 4));
    const vec::Bytes spread = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    const bool inverse = drawMode & DrawModeInverse, complement = drawMode & DrawModeComplement;
    for (ULONG done = 0; done < count; done += 4) {
        const ULONG here = count - done < 4 ? count - done : 4;
        alignas(16) UBYTE group[16] = {};
        for (ULONG i = 0; i < here; i++) group[i] = coverage[done + i];
        // Each coverage byte is repeated four times, so all four channels of a pixel get the same
        // weight.
        vec::Bytes a = vec_perm(vec::LoadAligned(group), vec::LoadAligned(group), spread);
        if (inverse) a = vec_nor(a, a);
        alignas(16) ULONG pixels[4] = {};
        if (base)
            for (ULONG i = 0; i < here; i++) pixels[i] = base[done + i];
        vec::Bytes b = base ? (here == 4 ? vec::LoadAligned(reinterpret_cast<const UBYTE *>(base + done))
                                         : vec::LoadAligned(reinterpret_cast<UBYTE *>(pixels)))
                            : back;
        // The complement is taken of b itself, so foreground has no effect in that mode.
        vec::Bytes t = complement ? vec_nor(b, b) : front;
        vec::Bytes out = Blend(a, t, b);
        if (here == 4) {
            vec::StoreAligned(reinterpret_cast<UBYTE *>(output + done), out);
        } else {
            // The base values are already in b, so pixels can be reused here. A count of 13 stores
            // 12 pixels by vector and one through this copy, leaving the words after it alone.
            vec::StoreAligned(reinterpret_cast<UBYTE *>(pixels), out);
            for (ULONG i = 0; i < here; i++) output[done + i] = pixels[i];
        }
    }
}

} // namespace pixelengine
