#ifndef TAVRO_GRAPHICS_MAP_PENS_H
#define TAVRO_GRAPHICS_MAP_PENS_H
// Pens of direct-colour bitmaps shown through a viewport. The viewport's colour map keeps
// its colours as a pen table (256 x 0xAARRGGBB), which the bitmap carries as its own
// (Planes[7], read by PenColor), so every drawing call uses the colour the map holds
// at the moment it draws. Friends of such a bitmap carry the same table. A table lives
// while its map or a bitmap carrying it does; once the map is freed the bitmaps keep its
// last colours.
#include <interfaces/graphics.h>

namespace tavro::gfx {

// bm (direct colour) takes its pens from cm from now on. A pen table the program put
// into the bitmap itself stays.
void ShowMapPens(ColorMap *cm, BitMap *bm);
// cm's entry for pen changed.
void MapPenChanged(const ColorMap *cm, ULONG pen);
// cm is freed.
void DropMapPens(const ColorMap *cm);
// A new friend of a bitmap carrying a map's table carries it too (bm is the new bitmap).
void HoldMapPens(BitMap *bm);
// bm is freed: it gives up the map's table it carries.
void ReleaseMapPens(BitMap *bm);
// A board core's chunky bitmap keeps its own colour table where the others carry the
// map's, so the map's table it is shown with is kept aside: the colour of pen in it,
// false when it is shown with none. It lets go of the table when the map is freed.
bool BoardPenColor(const BitMap *bm, ULONG pen, ULONG *argb);

} // namespace tavro::gfx

#endif
