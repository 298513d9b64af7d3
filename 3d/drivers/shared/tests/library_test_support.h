#ifndef Z3D_DRIVERS_TESTS_LIBRARY_TEST_SUPPORT_H
#define Z3D_DRIVERS_TESTS_LIBRARY_TEST_SUPPORT_H
// What the 3D drivers' library tests share: a coloured vertex, and the libraries the
// drivers and Zelt3D open, loaded once per suite so that their first-use allocations are
// not counted against a test.
#include <proto/exec.h>
#include <zelt3d/zelt3d.h>

namespace zelt3d_test {

inline Z3D_Vertex ColouredVertex(float x, float y, float r, float g, float b, float a = 1) {
    Z3D_Vertex v{};
    v.x = x, v.y = y, v.w = 1;
    v.color.red = r, v.color.green = g, v.color.blue = b, v.color.alpha = a;
    return v;
}

inline void LoadTheLibrariesDriversOpen() {
    for (const char *name : {"dos.library", "graphics.library", "utility.library", "intuition.library",
                             "locale.library", "newlib.library", "expansion.library"})
        IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
}

} // namespace zelt3d_test

#endif
