#ifndef Z3D_R100_WORDS_H
#define Z3D_R100_WORDS_H
// Reading the caller's array elements and writing packet words: big-endian words and
// floats read from unaligned element bytes, and the write cursor of a packet.
#include <exec/types.h>
#include <cstring>

namespace r100 {

inline ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}
inline float F32(const UBYTE *p) {
    float f;
    memcpy(&f, p, sizeof f);
    return f;
}
inline double F64(const UBYTE *p) {
    double v;
    memcpy(&v, p, sizeof v);
    return v;
}
inline ULONG U32(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
inline void Put(ULONG **at, ULONG w) { *(*at)++ = w; }

} // namespace r100

#endif
