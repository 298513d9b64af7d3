#ifndef Z3D_DRIVERS_TESTS_LIBRARY_TEST_SUPPORT_H
#define Z3D_DRIVERS_TESTS_LIBRARY_TEST_SUPPORT_H
// What the 3D drivers' library tests share: a coloured vertex, the libraries the drivers
// and Zelt3D open, loaded once per suite so that their first-use allocations are not
// counted against a test, and the check that a texture format a driver answers as not
// supported is refused.
#include <proto/exec.h>
#include <interfaces/zelt3d.h>
#include <zelt3d/zelt3d.h>
#include <gtest/gtest.h>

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

// A 4 x 4 texture of the format, from image (and palette), is not made: the driver answers
// the format as not supported (2) and refuses it with -2.
inline void ExpectTextureRefused(Zelt3DIFace *z, Z3D_Context *ctx, ULONG format, const void *image,
                                 const ULONG *palette) {
    EXPECT_EQ(z->Z3D_GetTextureFormatInfo(ctx, format, 0), 2u) << "answered as not supported";
    LONG error = 1;
    Z3D_Texture *t = z->Z3D_AllocTextureTags(ctx, &error, Z3DTEX_Image, ULONG(uintptr_t(image)), Z3DTEX_Format, format,
                                             Z3DTEX_Width, 4, Z3DTEX_Height, 4, Z3DTEX_Palette,
                                             ULONG(uintptr_t(palette)), TAG_DONE);
    EXPECT_EQ(t, nullptr) << "a texture of a format answered as not supported";
    EXPECT_EQ(error, Z3DERR_BadArgs);
    if (t) z->Z3D_FreeTexture(ctx, t);
}

} // namespace zelt3d_test

#endif
