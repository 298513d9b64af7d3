// The image functions of the main interface: each is one method to the image cache, its
// arguments passed on in order as the message.
#include "../render/render.h"
#include "../frame/utility_helpers.h"
#include <kel/ids/image.h>

namespace {

template <typename... Words> ULONG ToImageCache(ULONG method, Words... words) {
    return ImagespaceObject ? kel::DoMethod(ImagespaceObject, method, ULONG(words)...) : 0;
}

} // namespace

KEL_ImageHandle KELP_GetImage(KEL_RenderInfo *ri, CONST_STRPTR spec, ULONG flags) {
    return ToImageCache(KELM_Imagespace_GetImage, ri, spec, flags);
}

void KELP_ReleaseImage(KEL_ImageHandle image) { ToImageCache(KELM_Imagespace_ReleaseImage, image); }

ULONG KELP_DrawImage(KEL_RenderInfo *ri, KEL_ImageHandle image, LONG left, LONG top, LONG width, LONG height,
                     ULONG state, LONG x0, LONG y0, LONG w0, LONG h0) {
    return ToImageCache(KELM_Imagespace_DrawImage, ri, image, left, top, width, height, state, x0, y0, w0, h0);
}

ULONG KELP_GetImageAttr(ULONG image, ULONG attr, KEL_RenderInfo *ri) {
    return ToImageCache(KELM_Imagespace_GetImageAttr, image, attr, ri);
}

void KELP_GetImageSize(KEL_ImageHandle image, KEL_MinMax *sizes) {
    ToImageCache(KELM_Imagespace_GetImageSize, image, sizes);
}
