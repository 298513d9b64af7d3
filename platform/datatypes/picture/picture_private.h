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

// A picture for a screen: its bitmap in the screen's format or pens (none when the
// platform's bitmaps cannot hold one that size), the pens obtained for its colours, and
// what it is drawn from without a bitmap.
struct Remapped {
    bool active = false;          // laid out for a screen
    BitMap *bitmap = nullptr;
    ColorMap *colorMap = nullptr; // the pens below are obtained from it
    std::vector<LONG> pens;
    std::vector<UBYTE> map;       // palette pictures on pens: the pen of each colour number
    ColorMap *nearest = nullptr;  // direct colour on pens: the nearest pens of this map
};

// The bitmap of a picture's own colours (planar pens, or direct colour for deep ones) in
// *out, NULL there when the platform's bitmaps cannot hold a picture that size (it is
// then drawn from its pixels); false when there is no memory.
bool SourceBitMap(const Picture &p, BitMap **out);
// Laid out for a screen: false when there is no memory, with nothing kept.
bool RemapFor(const Picture &p, Screen *screen, LONG precision, Remapped *out);
void FreeRemapped(Remapped *r);
// Draws w x h pixels of the picture from (left, top) at (x, y) of the rastport, for the
// screen it was laid out for (r->active) or in its own colours, where no bitmap holds it;
// through the mask when masked.
bool DrawPixels(const Picture &p, const Remapped *r, RastPort *rp, LONG x, LONG y, ULONG left, ULONG top, ULONG w,
                ULONG h, bool masked);
// A one-bit mask in the bitmap's row layout (rows of whole 16-bit words without one):
// set where the picture is shown.
PLANEPTR MakeMask(const Picture &p, const BitMap *bm, ULONG *size);

} // namespace tavro::picture

#endif
