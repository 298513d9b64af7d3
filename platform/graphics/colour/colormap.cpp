// Colour maps: 8 bits per gun per entry, kept as the high-nibble and low-nibble tables of
// the record. Pixels of bitmaps of depth 8 or less hold pens, so a changed entry shows
// wherever the map is used to read them, without a redraw.
#include "color_private.h"
#include "map_pens.h"
#include "../../exec/kernel.h"
#include <cstring>

namespace tavro::gfx {
namespace {

constexpr LONG kMaxEntries = 256;

// The palette a new map starts with: grey, black, white and blue for the system pens, a
// row of plain colours, a 6x6x6 cube and a grey ramp.
void DefaultRGB(int i, UBYTE rgb[3]) {
    static const UBYTE first[16][3] = {
        {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x55, 0x77, 0xAA},
        {0x88, 0x00, 0x00}, {0x00, 0x88, 0x00}, {0x00, 0x00, 0x88}, {0x88, 0x88, 0x00},
        {0x88, 0x00, 0x88}, {0x00, 0x88, 0x88}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
        {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
    };
    if (i < 16) {
        memcpy(rgb, first[i], 3);
    } else if (i < 232) {
        int c = i - 16;
        rgb[0] = UBYTE((c / 36) * 51);
        rgb[1] = UBYTE(((c / 6) % 6) * 51);
        rgb[2] = UBYTE((c % 6) * 51);
    } else {
        rgb[0] = rgb[1] = rgb[2] = UBYTE(8 + (i - 232) * 10);
    }
}

UWORD *HighTable(const ColorMap *cm) { return static_cast<UWORD *>(cm->ColorTable); }
UWORD *LowTable(const ColorMap *cm) { return static_cast<UWORD *>(cm->LowColorBits); }

void StoreRGB(ColorMap *cm, ULONG pen, UBYTE r, UBYTE g, UBYTE b) {
    HighTable(cm)[pen] = UWORD(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    if (cm->Type != COLORMAP_TYPE_V1_2 && cm->LowColorBits)
        LowTable(cm)[pen] = UWORD(((r & 15) << 8) | ((g & 15) << 4) | (b & 15));
    MapPenChanged(cm, pen);
}

ULONG Replicate(UBYTE v) { return ULONG(v) * 0x01010101u; }
UBYTE Widen4(ULONG v) { return UBYTE((v & 15) * 17); }

ColorMap *GetColorMap(GfxIFace *, LONG entries) {
    if (entries <= 0 || entries > kMaxEntries) return nullptr;
    const ULONG tableBytes = ULONG(entries) * sizeof(UWORD);
    auto *cm = static_cast<ColorMap *>(KernelAlloc(sizeof(ColorMap) + 2 * tableBytes, MEMF_CLEAR | MEMF_SHARED));
    if (!cm) return nullptr;
    cm->Type = COLORMAP_TYPE_V39;
    cm->Count = UWORD(entries);
    cm->ColorTable = reinterpret_cast<char *>(cm) + sizeof(ColorMap);
    cm->LowColorBits = reinterpret_cast<char *>(cm) + sizeof(ColorMap) + tableBytes;
    cm->VPModeID = INVALID_ID;
    cm->PalExtra = NewPaletteExtra(UWORD(entries));
    if (!cm->PalExtra) {
        KernelFree(cm);
        return nullptr;
    }
    for (LONG i = 0; i < entries; i++) {
        UBYTE rgb[3];
        DefaultRGB(int(i), rgb);
        StoreRGB(cm, ULONG(i), rgb[0], rgb[1], rgb[2]);
    }
    return cm;
}

void FreeColorMap(GfxIFace *, ColorMap *cm) {
    if (!cm) return;
    DropMapPens(cm);
    FreePaletteExtra(cm->PalExtra);
    KernelFree(cm);
}

// The map already has its sharing record; attaching names the viewport whose colours
// pen allocation sets. Returns 0 on success.
LONG AttachPalExtra(GfxIFace *, ColorMap *cm, ViewPort *vp) {
    if (!cm) return 1;
    if (!cm->PalExtra) {
        cm->PalExtra = NewPaletteExtra(cm->Count);
        if (!cm->PalExtra) return 1;
    }
    cm->PalExtra->pe_ViewPort = vp;
    if (vp && !cm->cm_vp) cm->cm_vp = vp;
    return 0;
}

void SetRGB32CM(GfxIFace *, ColorMap *cm, ULONG pen, ULONG r, ULONG g, ULONG b) {
    if (!cm || pen >= cm->Count) return;
    StoreRGB(cm, pen, UBYTE(r >> 24), UBYTE(g >> 24), UBYTE(b >> 24));
}

void SetRGB32(GfxIFace *, ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b) {
    if (!vp) return;
    Gfx()->SetRGB32CM(vp->ColorMap, pen, r, g, b);
}

void GetRGB32(GfxIFace *, const ColorMap *cm, ULONG first, ULONG count, ULONG *table) {
    if (!cm || !table) return;
    for (ULONG i = 0; i < count; i++) {
        UBYTE rgb[3];
        EntryRGB(cm, first + i, rgb);
        for (int k = 0; k < 3; k++) table[3 * i + k] = Replicate(rgb[k]);
    }
}

// A viewport shown by a display driver gets a loaded table in one piece: the map is
// written, then the driver's colour entry brings the changes to the display.
void SetTableEntry(ViewPort *vp, const ViewPortVectors *v, ULONG pen, ULONG r, ULONG g, ULONG b) {
    if (v) Gfx()->SetRGB32CM(vp->ColorMap, pen, r, g, b);
    else Gfx()->SetRGB32(vp, pen, r, g, b);
}

// Table: runs of {count << 16 | first, count x (r, g, b)}, ended by a count of 0.
void LoadRGB32(GfxIFace *self, ViewPort *vp, const ULONG *table) {
    if (!vp || !table) return;
    const ViewPortVectors *v = VectorsOf(vp);
    if (v && !v->loadColors) v = nullptr;
    while (ULONG head = *table++) {
        ULONG count = head >> 16, first = head & 0xFFFF;
        if (!count) break;
        for (ULONG i = 0; i < count; i++, table += 3) SetTableEntry(vp, v, first + i, table[0], table[1], table[2]);
    }
    if (v) v->loadColors(self, vp);
}

void SetRGB4(GfxIFace *, ViewPort *vp, LONG pen, ULONG r, ULONG g, ULONG b) {
    if (!vp || pen < 0) return;
    Gfx()->SetRGB32(vp, ULONG(pen), Replicate(Widen4(r)), Replicate(Widen4(g)), Replicate(Widen4(b)));
}

void SetRGB4CM(GfxIFace *, ColorMap *cm, WORD pen, UBYTE r, UBYTE g, UBYTE b) {
    if (!cm || pen < 0) return;
    Gfx()->SetRGB32CM(cm, ULONG(pen), Replicate(Widen4(r)), Replicate(Widen4(g)), Replicate(Widen4(b)));
}

void LoadRGB4(GfxIFace *self, ViewPort *vp, const UWORD *colors, WORD count) {
    if (!vp || !colors) return;
    const ViewPortVectors *v = VectorsOf(vp);
    if (v && !v->loadColors) v = nullptr;
    for (WORD i = 0; i < count; i++) {
        if (!v) {
            Gfx()->SetRGB4(vp, i, (colors[i] >> 8) & 15, (colors[i] >> 4) & 15, colors[i] & 15);
            continue;
        }
        const ULONG r = Replicate(Widen4(colors[i] >> 8)), g = Replicate(Widen4(colors[i] >> 4)), b = Replicate(Widen4(colors[i]));
        Gfx()->SetRGB32CM(vp->ColorMap, ULONG(i), r, g, b);
    }
    if (v && count > 0) v->loadColors(self, vp);
}

// 0x0RGB of the high nibbles, or -1 for a pen the map does not have.
ULONG GetRGB4(GfxIFace *, ColorMap *cm, LONG pen) {
    if (!cm || pen < 0 || pen >= cm->Count) return 0xFFFFFFFF;
    return HighTable(cm)[pen] & 0x0FFF;
}

} // namespace

void EntryRGB(const ColorMap *cm, ULONG pen, UBYTE rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (!cm || pen >= cm->Count || !cm->ColorTable) return;
    UWORD hi = HighTable(cm)[pen];
    // Without a low-nibble table each gun repeats its nibble.
    UWORD lo = (cm->Type != COLORMAP_TYPE_V1_2 && cm->LowColorBits) ? LowTable(cm)[pen] : hi;
    for (int k = 0; k < 3; k++) {
        int shift = 8 - 4 * k;
        rgb[k] = UBYTE((((hi >> shift) & 15) << 4) | ((lo >> shift) & 15));
    }
}

void InstallColorMethods(GfxIFace *g) {
    g->GetColorMap.fn = GetColorMap;
    g->FreeColorMap.fn = FreeColorMap;
    g->AttachPalExtra.fn = AttachPalExtra;
    g->SetRGB32CM.fn = SetRGB32CM;
    g->SetRGB32.fn = SetRGB32;
    g->GetRGB32.fn = GetRGB32;
    g->LoadRGB32.fn = LoadRGB32;
    g->SetRGB4.fn = SetRGB4;
    g->SetRGB4CM.fn = SetRGB4CM;
    g->LoadRGB4.fn = LoadRGB4;
    g->GetRGB4.fn = GetRGB4;
    InstallPenMethods(g);
}

void StartColors(GfxBase *) {}

} // namespace tavro::gfx
