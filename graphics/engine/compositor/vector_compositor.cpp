// The compositor's vector-unit kernels: four working pixels per vector, c * f >> 8 for all
// sixteen bytes from the even and odd byte products' high bytes. Rows are scratch rows in
// main memory, aligned and padded to whole vectors.
#include "compositor_kernels.h"
#include <altivec.h>

namespace pixelengine::compositor {
namespace {

typedef __vector unsigned char Bytes;

inline Bytes Mul(Bytes x, Bytes f) {
    const Bytes high = {0, 16, 2, 18, 4, 20, 6, 22, 8, 24, 10, 26, 12, 28, 14, 30};
    return vec_perm(reinterpret_cast<Bytes>(vec_mule(x, f)), reinterpret_cast<Bytes>(vec_mulo(x, f)), high);
}
inline Bytes Alphas(Bytes v) {
    const Bytes spread = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12};
    return vec_perm(v, v, spread);
}
inline Bytes AlphaLanes() {
    const Bytes m = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    return m;
}
inline Bytes Splat(ULONG b) { return vec_splats(static_cast<unsigned char>(b)); }

template <typename Op> void Each(ULONG count, ULONG *row, Op op) {
    Bytes *v = reinterpret_cast<Bytes *>(row);
    for (ULONG n = (count + 3) / 4; n; n--, v++) *v = op(*v);
}

} // namespace

void VectorOpaque(ULONG count, ULONG *row, ULONG) {
    // Only the alpha bytes of the row's own pixels are written.
    ULONG i = 0;
    if (count >= 4) {
        const Bytes mask = AlphaLanes();
        Bytes *v = reinterpret_cast<Bytes *>(row);
        for (; i + 4 <= count; i += 4, v++) *v = vec_or(*v, mask);
    }
    for (; i < count; i++) reinterpret_cast<UBYTE *>(&row[i])[0] = 0xFF;
}

void VectorPremultiply(ULONG count, ULONG *row, ULONG) {
    const Bytes keep = AlphaLanes();
    Each(count, row, [keep](Bytes p) { return vec_sel(Mul(p, Alphas(p)), p, keep); });
}

void VectorConstant(ULONG count, ULONG *row, ULONG alpha) {
    const Bytes f = Splat(alpha), keep = AlphaLanes();
    Each(count, row, [f, keep](Bytes p) { return vec_sel(Mul(p, f), f, keep); });
}

void VectorScaleAlpha(ULONG count, ULONG *row, ULONG alpha) {
    const Bytes f = Splat(alpha), keep = AlphaLanes();
    Each(count, row, [f, keep](Bytes p) {
        const Bytes a = Mul(Alphas(p), f);
        return vec_sel(Mul(p, a), a, keep);
    });
}

void VectorFillRow(ULONG count, ULONG *row, ULONG value) {
    const __vector unsigned int v = vec_splats(static_cast<unsigned int>(value));
    __vector unsigned int *d = reinterpret_cast<__vector unsigned int *>(row);
    for (ULONG n = (count + 3) / 4; n; n--) *d++ = v;
}

void VectorModulateRow(ULONG count, ULONG *row, ULONG colour) {
    const __vector unsigned int c = vec_splats(static_cast<unsigned int>(colour));
    const Bytes f = reinterpret_cast<Bytes>(c);
    Each(count, row, [f](Bytes p) { return Mul(p, f); });
}

} // namespace pixelengine::compositor
