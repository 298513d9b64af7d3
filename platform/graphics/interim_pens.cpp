// Interim colour-map reads for the drawing calls that need pen colours (the tagged blit
// onto pens, PNG pictures of pen bitmaps) until the colour-map part of the library
// lands: GetRGB32 and FindColor over a colour map's colour tables. InstallColorMethods
// runs after this and replaces both; delete this file once it does.
#include "graphics_private.h"

namespace tavro::gfx {
namespace {

// Each component: the high nibble from the colour table, the low one from the low-bits
// table when the map has one, each byte repeated through the 32 bits.
void GetRGB32(GfxIFace *, const ColorMap *cm, ULONG first, ULONG count, ULONG *table) {
    if (!cm || !table || !cm->ColorTable) return;
    const auto *hi = static_cast<const UWORD *>(cm->ColorTable);
    const auto *lo = cm->Type && cm->LowColorBits ? static_cast<const UWORD *>(cm->LowColorBits) : hi;
    for (ULONG i = 0; i < count && first + i < cm->Count; i++) {
        const UWORD h = hi[first + i], l = lo[first + i];
        for (int c = 0; c < 3; c++) {
            const int shift = 8 - 4 * c;
            const ULONG byte = (((h >> shift) & 0xF) << 4) | ((l >> shift) & 0xF);
            table[3 * i + c] = byte * 0x01010101u;
        }
    }
}

// The entry (up to maxPen; -1 for all) nearest to the colour.
LONG FindColor(GfxIFace *self, ColorMap *cm, ULONG r, ULONG g, ULONG b, LONG maxPen) {
    if (!cm || !cm->Count) return -1;
    ULONG last = cm->Count - 1;
    if (maxPen >= 0 && ULONG(maxPen) < last) last = ULONG(maxPen);
    LONG best = -1;
    ULONG bestDistance = 0xFFFFFFFF;
    for (ULONG pen = 0; pen <= last; pen++) {
        ULONG rgb[3];
        GetRGB32(self, cm, pen, 1, rgb);
        const LONG dr = LONG(rgb[0] >> 24) - LONG(r >> 24), dg = LONG(rgb[1] >> 24) - LONG(g >> 24),
                   db = LONG(rgb[2] >> 24) - LONG(b >> 24);
        const ULONG d = ULONG(dr * dr + dg * dg + db * db);
        if (d < bestDistance) {
            bestDistance = d;
            best = LONG(pen);
        }
    }
    return best;
}

} // namespace

void InstallInterimColorMethods(GfxIFace *g) {
    g->GetRGB32.fn = GetRGB32;
    g->FindColor.fn = FindColor;
}

} // namespace tavro::gfx
