// The vector-unit operator kernels: four pixels per vector, mul() for all sixteen bytes by
// even and odd byte products whose high bytes are gathered back into byte order. Source
// and destination are announced to the data-stream prefetch (streams 2 and 3) one
// 256-byte block ahead and both streams stop before a kernel returns.
#include <vidcore/operator_kernels.h>
#include <altivec.h>

namespace vidcore {
namespace {

typedef __vector unsigned char Bytes;

// Block of 16 vectors, one block, stride 256 bytes.
const int kStreamControl = 0x10010100;

inline Bytes Alphas(Bytes v) {
    const Bytes spread = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12};
    return vec_perm(v, v, spread);
}
inline Bytes Mul(Bytes x, Bytes a) {
    const Bytes high = {0, 16, 2, 18, 4, 20, 6, 22, 8, 24, 10, 26, 12, 28, 14, 30};
    return vec_perm(reinterpret_cast<Bytes>(vec_mule(x, a)), reinterpret_cast<Bytes>(vec_mulo(x, a)), high);
}
inline Bytes Inv(Bytes a) { return vec_nor(a, a); }

// The operators on one vector of source s and destination d.
struct OverOp { static Bytes Do(Bytes s, Bytes d) { return vec_adds(s, Mul(d, Inv(Alphas(s)))); } };
struct OverReverseOp { static Bytes Do(Bytes s, Bytes d) { return vec_adds(d, Mul(s, Inv(Alphas(d)))); } };
struct InOp { static Bytes Do(Bytes s, Bytes d) { return Mul(s, Alphas(d)); } };
struct InReverseOp { static Bytes Do(Bytes s, Bytes d) { return Mul(d, Alphas(s)); } };
struct OutOp { static Bytes Do(Bytes s, Bytes d) { return Mul(s, Inv(Alphas(d))); } };
struct OutReverseOp { static Bytes Do(Bytes s, Bytes d) { return Mul(d, Inv(Alphas(s))); } };
struct AtopOp {
    static Bytes Do(Bytes s, Bytes d) { return vec_adds(Mul(s, Alphas(d)), Mul(d, Inv(Alphas(s)))); }
};
struct AtopReverseOp {
    static Bytes Do(Bytes s, Bytes d) { return vec_adds(Mul(d, Alphas(s)), Mul(s, Inv(Alphas(d)))); }
};
struct XorOp {
    static Bytes Do(Bytes s, Bytes d) { return vec_adds(Mul(s, Inv(Alphas(d))), Mul(d, Inv(Alphas(s)))); }
};
struct PlusOp { static Bytes Do(Bytes s, Bytes d) { return vec_adds(d, s); } };

template <class Op>
void Kernel(ULONG count, ULONG *destination, const ULONG *source) {
    if (count == 0) return;
    ULONG vectors = (count + 3) / 4;
    const Bytes *src = reinterpret_cast<const Bytes *>(source);
    Bytes *dst = reinterpret_cast<Bytes *>(destination);
    // Two vectors a round, then the odd one.
    for (; vectors >= 2; vectors -= 2, src += 2, dst += 2) {
        vec_dstt(reinterpret_cast<const unsigned char *>(src), kStreamControl, 2);
        vec_dststt(reinterpret_cast<const unsigned char *>(dst), kStreamControl, 3);
        const Bytes s0 = vec_ld(0, src), s1 = vec_ld(16, src);
        const Bytes d0 = vec_ld(0, dst), d1 = vec_ld(16, dst);
        vec_st(Op::Do(s0, d0), 0, dst);
        vec_st(Op::Do(s1, d1), 16, dst);
    }
    if (vectors) vec_st(Op::Do(vec_ld(0, src), vec_ld(0, dst)), 0, dst);
    vec_dss(2);
    vec_dss(3);
}

} // namespace

void VectorOver(ULONG n, ULONG *d, const ULONG *s) { Kernel<OverOp>(n, d, s); }
void VectorOverReverse(ULONG n, ULONG *d, const ULONG *s) { Kernel<OverReverseOp>(n, d, s); }
void VectorIn(ULONG n, ULONG *d, const ULONG *s) { Kernel<InOp>(n, d, s); }
void VectorInReverse(ULONG n, ULONG *d, const ULONG *s) { Kernel<InReverseOp>(n, d, s); }
void VectorOut(ULONG n, ULONG *d, const ULONG *s) { Kernel<OutOp>(n, d, s); }
void VectorOutReverse(ULONG n, ULONG *d, const ULONG *s) { Kernel<OutReverseOp>(n, d, s); }
void VectorAtop(ULONG n, ULONG *d, const ULONG *s) { Kernel<AtopOp>(n, d, s); }
void VectorAtopReverse(ULONG n, ULONG *d, const ULONG *s) { Kernel<AtopReverseOp>(n, d, s); }
void VectorXor(ULONG n, ULONG *d, const ULONG *s) { Kernel<XorOp>(n, d, s); }
void VectorPlus(ULONG n, ULONG *d, const ULONG *s) { Kernel<PlusOp>(n, d, s); }

} // namespace vidcore
