#ifndef TAVRO_DATATYPES_PICTURE_PRIVATE_H
#define TAVRO_DATATYPES_PICTURE_PRIVATE_H
// What the picture class's parts share.
#include "picture_data.h"
#include <interfaces/dos.h>
#include <proto/exec.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <intuition/classes.h>

extern struct DOSIFace *IDOS;
extern struct GfxIFace *IGraphics;
extern struct IntuitionIFace *IIntuition;

namespace tavro::picture {

IClass *MakePictureClass();
IClass *PictureClass();

// The picture's pixels as 0xAARRGGBB (colour numbers through the palette).
ULONG ArgbAt(const Picture &p, size_t at);
// Bitmaps of a picture: its own colours (planar pens, or direct colour for deep ones),
// or remapped for a screen; NULL when there is no memory.
BitMap *SourceBitMap(const Picture &p);
struct Remapped {
    BitMap *bitmap = nullptr;
    ColorMap *colorMap = nullptr; // the pens below are obtained from it
    std::vector<LONG> pens;
};
bool RemapFor(const Picture &p, Screen *screen, LONG precision, Remapped *out);
void FreeRemapped(Remapped *r);
// A one-bit mask in the bitmap's row layout: set where the picture is shown.
PLANEPTR MakeMask(const Picture &p, const BitMap *bm, ULONG *size);

} // namespace tavro::picture

#endif
