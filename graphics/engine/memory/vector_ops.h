#ifndef PIXELENGINE_VECTOR_OPS_H
#define PIXELENGINE_VECTOR_OPS_H
// Vector-unit helpers; only files built for the vector unit include this.
#include <altivec.h>
#include <exec/types.h>
#undef vector
#undef pixel
#undef bool

namespace pixelengine::vec {

using Bytes = __vector unsigned char;

// The 16 bytes at p, of any alignment, from the two aligned blocks that hold them: both
// blocks hold bytes of the range, so nothing outside it is touched.
inline Bytes LoadAny(const UBYTE *p) {
    Bytes lo = vec_ld(0, p);
    Bytes hi = vec_ld(15, p);
    return vec_perm(lo, hi, vec_lvsl(0, p));
}
inline Bytes LoadAligned(const UBYTE *p) { return vec_ld(0, p); }
inline void StoreAligned(UBYTE *p, Bytes v) { vec_st(v, 0, p); }
// 16 bytes to a destination of any alignment, by way of the scalar unit.
inline void StoreAny(UBYTE *p, Bytes v) {
    alignas(16) UBYTE tmp[16];
    vec_st(v, 0, tmp);
    __builtin_memcpy(p, tmp, 16);
}
// A data-stream hint: blocks of 256 bytes ahead of p.
inline void TouchAhead(const UBYTE *p, int stream) {
    constexpr int kControl = (16 << 24) | (1 << 16) | 256; // 16 vectors, one block
    switch (stream) {
    case 0: vec_dst(p + 256, kControl, 0); break;
    default: vec_dstst(p + 256, kControl, 1); break;
    }
}
inline void StopStreams() { vec_dssall(); }

} // namespace pixelengine::vec

#endif
