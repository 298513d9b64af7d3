#ifndef TAVRO_GRAPHICS_COLOR_PRIVATE_H
#define TAVRO_GRAPHICS_COLOR_PRIVATE_H
// What colour maps (colormap.cpp) and pen sharing (pens.cpp) share.
#include "../graphics_private.h"
#include <type_traits>

namespace tavro::gfx {

// The palette-sharing record as the library allocates it: the public record, then the
// per-pen arrays it points to.
struct PaletteBlock {
    PaletteExtra pe;
    UWORD count;
    std::remove_pointer_t<decltype(PaletteExtra::pe_RefCnt)> refs[256];
    std::remove_pointer_t<decltype(PaletteExtra::pe_AllocList)> links[256];
};

PaletteBlock *BlockOf(PaletteExtra *pe);
// A fresh sharing record for count pens, every pen free, or NULL.
PaletteExtra *NewPaletteExtra(UWORD count);
void FreePaletteExtra(PaletteExtra *pe);

// 8-bit guns of a colour-map entry (0 when out of range).
void EntryRGB(const ColorMap *cm, ULONG pen, UBYTE rgb[3]);

void InstallPenMethods(GfxIFace *g);

} // namespace tavro::gfx

#endif
