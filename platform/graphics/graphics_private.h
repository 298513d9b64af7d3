#ifndef TAVRO_GRAPHICS_PRIVATE_H
#define TAVRO_GRAPHICS_PRIVATE_H
// What the parts of graphics.library share. Each topic fills its slots of the "main"
// vector with an Install*Methods function and may set up its part of the base with a
// Start* function once the base exists. The library reaches its own methods only through
// Gfx(), so a method replaced with SetMethod is used by the library's own drawing too.
#include <interfaces/graphics.h>

namespace tavro::gfx {

// The library's own "main" interface and base (valid once the library is made).
GfxIFace *Gfx();
GfxBase *Base();

// Fill the vector's slots (called on the vector before the library is made).
void InstallBitMapMethods(GfxIFace *);   // bitmaps.cpp
void InstallRastPortMethods(GfxIFace *); // rastport.cpp: pens, modes, attributes
void InstallDrawMethods(GfxIFace *);     // draw.cpp, calling the four below
void InstallAreaMethods(GfxIFace *);     // area.cpp
void InstallFloodMethods(GfxIFace *);    // flood.cpp
void InstallEllipseMethods(GfxIFace *);  // ellipse.cpp
void InstallChunkyMethods(GfxIFace *);   // chunky.cpp
void InstallBlitMethods(GfxIFace *);     // blit.cpp, calling the two below
void InstallTaggedBlitMethods(GfxIFace *); // tagblit.cpp
void InstallCompositeMethods(GfxIFace *); // composite.cpp
void InstallScaleMethods(GfxIFace *);    // scale.cpp
void InstallSuperBitMapMethods(GfxIFace *); // superbitmap.cpp

// D = f(B, C) of a minterm's upper nibble, bit by bit (B source, C destination).
ULONG ApplyMinterm(UBYTE minterm, ULONG b, ULONG c);
void InstallTextMethods(GfxIFace *);
void InstallColorMethods(GfxIFace *);
void InstallRegionMethods(GfxIFace *);
void InstallDisplayDBMethods(GfxIFace *);
void InstallViewMethods(GfxIFace *);
void InstallSpriteMethods(GfxIFace *);

// Set up each part's fields of the base (called once the base exists).
void StartBitMaps(GfxBase *);
void StartText(GfxBase *);
void StartColors(GfxBase *);
void StartDisplayDB(GfxBase *);
void StartViews(GfxBase *);
void StartSprites(GfxBase *);
void StartVerticalBlank(GfxBase *);

// The callback table a display driver put into a viewport's extra record: its native
// entries (move sprite, change sprite, two of no use here, load colours) from the
// address held there on. Null when the viewport has none.
struct ViewPortVectors {
    void (*moveSprite)(GfxIFace *, ViewPort *, SimpleSprite *, WORD x, WORD y);
    void (*changeSprite)(GfxIFace *, ViewPort *, SimpleSprite *, UWORD *image);
    APTR third, subTable;
    void (*loadColors)(GfxIFace *, ViewPort *);
};
const ViewPortVectors *VectorsOf(const ViewPort *vp);

} // namespace tavro::gfx

#endif
