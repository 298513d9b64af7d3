#ifndef Z3D_DRIVERS_TESTS_REFERENCE_RASTER_H
#define Z3D_DRIVERS_TESTS_REFERENCE_RASTER_H
// The 3D drivers' tests' reference rasterizer, written from the chips' drawing rules:
// pixel centres at +0.5, edges owned by the triangle whose inside lies right of them or
// below a horizontal one, barycentric weights for mixing.
#include <exec/types.h>
#include <functional>

namespace zelt3d_test {

struct RefVertex {
    double x, y, u, v;
    double c[4]; // red, green, blue, alpha as the chip's 8-bit channels
    double z = 0;
};

// Barycentric weights of the pixel centre, or false when the pixel is not drawn.
inline bool Covers(const RefVertex v[3], double px, double py, double l[3]) {
    const double det = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (det == 0) return false;
    for (int i = 0; i < 3; i++) {
        const RefVertex &p = v[(i + 1) % 3], &q = v[(i + 2) % 3];
        const double w = ((p.x - px) * (q.y - py) - (q.x - px) * (p.y - py)) / det;
        const double gx = (p.y - q.y) / det, gy = (q.x - p.x) / det;
        if (w < 0 || (w == 0 && !(gx > 0 || (gx == 0 && gy > 0)))) return false;
        l[i] = w;
    }
    return true;
}

// Every pixel of a width x height region a triangle covers, with its weights.
inline void Raster(ULONG width, ULONG height, const RefVertex v[3],
                   const std::function<void(ULONG, ULONG, const double *)> &shade) {
    for (ULONG y = 0; y < height; y++)
        for (ULONG x = 0; x < width; x++) {
            double l[3];
            if (Covers(v, x + 0.5, y + 0.5, l)) shade(x, y, l);
        }
}

} // namespace zelt3d_test

#endif
