#ifndef PROTO_GRAPHICS_H
#define PROTO_GRAPHICS_H
#include <interfaces/graphics.h>
// Each module keeps its own graphics interface pointer, fetched when it opens the library.
extern struct GfxIFace *IGraphics;
extern struct GfxBase *GfxBase;
#endif
