// Colour loading: a viewport showing a vidcore bitmap in a direct-colour format keeps the
// bitmap's pen table in step with its colour map, so that pens drawn by vidcore take the
// screen's colours. Each call is handed on first; the entries it may have changed are then
// read back from the map (GetRGB32) and encoded in the bitmap's format.
#include "vidcore_private.h"
#include "colour_loading.h"
#include "kept_slot.h"
#include <pixelengine/colour.h>
#include <pixelengine/pen_table.h>
#include <vidcore/records.h>
#include <graphics/view.h>

namespace vidcore {
namespace {

constexpr ULONG kClut8Format = 1, kLastDirectFormat = 13;

ULONG *PenTableOf(BitMap *bm) {
    if (!bm || !IsVidcoreBitMap(bm) || !bm->Planes[7]) return nullptr;
    const ULONG format = pixelengine::BitMapPixelFormat(bm);
    if (format <= kClut8Format || format > kLastDirectFormat) return nullptr; // pens are the pixels
    return reinterpret_cast<ULONG *>(bm->Planes[7]) + pixelengine::kPenTablePens;
}

void LoadPens(GfxIFace *gfx, const ColorMap *cm, BitMap *bm, ULONG first, ULONG count) {
    ULONG *pens = PenTableOf(bm);
    const ULONG entries = cm && cm->Count < 256 ? ULONG(cm->Count) : 256;
    if (!pens || !cm || first >= entries) return;
    if (count > entries - first) count = entries - first;
    ULONG rgb[3 * 256];
    gfx->GetRGB32(cm, first, count, rgb);
    const ULONG format = pixelengine::BitMapPixelFormat(bm);
    for (ULONG k = 0; k < count; k++)
        pens[first + k] =
            pixelengine::EncodeColorComponents(rgb[3 * k] >> 24, rgb[3 * k + 1] >> 24, rgb[3 * k + 2] >> 24, format);
}

BitMap *ShownBitMap(const ViewPort *vp) { return vp && vp->RasInfo ? vp->RasInfo->BitMap : nullptr; }

void LoadViewPortPens(GfxIFace *gfx, const ViewPort *vp, ULONG first, ULONG count) {
    if (vp) LoadPens(gfx, vp->ColorMap, ShownBitMap(vp), first, count);
}

// The pens a LoadRGB32 table names: runs of count << 16 | first, ended by a count of 0.
void LoadRuns32(GfxIFace *gfx, const ViewPort *vp, const ULONG *table) {
    for (ULONG runs = 0; table && runs < 256; runs++) {
        const ULONG count = table[0] >> 16, first = table[0] & 0xFFFF;
        if (!count) return;
        LoadViewPortPens(gfx, vp, first, count);
        table += 1 + 3 * count;
    }
}

} // namespace

void SetRGB32Replacement(GfxIFace *self, ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b) {
    VIDCORE_KEPT(GfxIFace, SetRGB32)::old(self, vp, pen, r, g, b);
    LoadViewPortPens(self, vp, pen, 1);
}

void SetRGB4Replacement(GfxIFace *self, ViewPort *vp, LONG pen, ULONG r, ULONG g, ULONG b) {
    VIDCORE_KEPT(GfxIFace, SetRGB4)::old(self, vp, pen, r, g, b);
    if (pen >= 0) LoadViewPortPens(self, vp, ULONG(pen), 1);
}

void LoadRGB4Replacement(GfxIFace *self, ViewPort *vp, const UWORD *colors, WORD count) {
    VIDCORE_KEPT(GfxIFace, LoadRGB4)::old(self, vp, colors, count);
    if (count > 0) LoadViewPortPens(self, vp, 0, ULONG(count));
}

void LoadRGB32Replacement(GfxIFace *self, ViewPort *vp, const ULONG *table) {
    VIDCORE_KEPT(GfxIFace, LoadRGB32)::old(self, vp, table);
    LoadRuns32(self, vp, table);
}

void SetRGB32CMReplacement(GfxIFace *self, ColorMap *cm, ULONG pen, ULONG r, ULONG g, ULONG b) {
    VIDCORE_KEPT(GfxIFace, SetRGB32CM)::old(self, cm, pen, r, g, b);
    if (cm && cm->cm_vp && cm->cm_vp->ColorMap == cm) LoadViewPortPens(self, cm->cm_vp, pen, 1);
}

// Attaching a map to a viewport shows the bitmap with every colour of the map.
ULONG VideoControlReplacement(GfxIFace *self, ColorMap *cm, TagItem *tags) {
    const ULONG errors = VIDCORE_KEPT(GfxIFace, VideoControl)::old(self, cm, tags);
    if (cm && cm->cm_vp && IUtility->FindTagItem(VTAG_ATTACH_CM_SET, tags))
        LoadPens(self, cm, ShownBitMap(cm->cm_vp), 0, 256);
    return errors;
}

// A bitmap swapped in shares its pen table with the one it replaces when it was made as
// its friend (the usual double buffer): only another table needs loading.
void SwapViewportBitMapReplacement(GfxIFace *self, ViewPort *vp, BitMap *bm, DBufInfo *dbi) {
    const BitMap *shown = ShownBitMap(vp);
    const bool sameTable = shown && bm && shown->Planes[7] == bm->Planes[7];
    VIDCORE_KEPT(GfxIFace, SwapViewportBitMap)::old(self, vp, bm, dbi);
    if (vp && !sameTable) LoadPens(self, vp->ColorMap, bm, 0, 256);
}

} // namespace vidcore
