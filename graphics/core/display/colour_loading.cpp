// Colour loading: a viewport showing a vidcore bitmap in a direct-colour format keeps the
// bitmap's pen table in step with its colour map, so that pens drawn by vidcore take the
// screen's colours; a viewport shown on a board brings its colours to the board's palette
// shadow, the DAC (planar and 8-bit pictures) and the pointer. Only entries that differ
// from the shadow reach the board.
#include "../frame/vidcore_private.h"
#include "colour_loading.h"
#include "../boards/board_calls.h"
#include "../memory/card_memory.h"
#include "../frame/kept_slot.h"
#include "pointer_sprite.h"
#include <vidcore/pointer_state.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <algorithm>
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

namespace {

constexpr ULONG kFirstPointerColour = 17, kPointerColours = 3;

bool IsPointerColour(ULONG i) { return i - kFirstPointerColour < kPointerColours; }
bool SoftFormat(const BoardContext *board, ULONG format) {
    return format < 16 && (board->SoftSpriteFormats & (1U << format));
}
bool ClutFormat(ULONG format) { return format <= kClut8Format; }

void SetPointerColour(BoardContext *board, ULONG i, ULONG format) {
    const UBYTE *rgb = board->Palette[i];
    SlotSetSpriteColor::Call(board, i - kFirstPointerColour, rgb[0], rgb[1], rgb[2], format);
}

// The software pointer drawn again in its new colours, where it is drawn now.
void RedrawSoftPointer(BoardContext *board, BoardBitMap *rec, ULONG format) {
    if (!rec || !board->PointerImage || !(rec->flags & BBMF_POINTER_DRAWN)) return;
    SlotSetApertureFormat::Call(board, format);
    RenderPointerImage(board, rec);
    DrawSoftPointer(nullptr, board, rec);
}

BoardContext *BoardNumbered(ULONG n) { return n < VIDCORE_MAX_BOARDS ? gBase->boards[n] : nullptr; }

} // namespace

void LoadViewportColors(ULONG n, ViewPort *vp, GfxBase *) {
    BoardContext *board = BoardNumbered(n);
    const ColorMap *cm = vp ? vp->ColorMap : nullptr;
    if (!board || !cm || !cm->ColorTable) return;
    const auto *high = static_cast<const UWORD *>(cm->ColorTable);
    const auto *low = cm->Type && cm->LowColorBits ? static_cast<const UWORD *>(cm->LowColorBits) : high;
    const ULONG count = std::min<ULONG>(cm->Count, 256);
    PriLockNode *hold = ISelf->LockRender(0);
    BitMap *bm = ShownBitMap(vp);
    if (ULONG *pens = PenTableOf(bm))
        pixelengine::ConvertColorRegisters(low, high, reinterpret_cast<UWORD *>(pens - 1), count,
                                           pixelengine::BitMapPixelFormat(bm));
    if (vp == board->DisplayedViewport) {
        auto *rec = static_cast<BoardBitMap *>(board->DisplayedRecord);
        const ULONG format = rec ? rec->surface.pixelFormat : board->CurrentFormat;
        const bool clut = ClutFormat(format), soft = SoftFormat(board, format);
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        for (ULONG i = 0; i < count; i++) {
            if (!pixelengine::MergeColorNibbles(high[i], low[i], board->Palette[i])) continue;
            if (clut) SlotSetPalette::Call(board, i, 1);
            if (!soft && IsPointerColour(i)) SetPointerColour(board, i, format);
        }
        if (soft && count > kFirstPointerColour) RedrawSoftPointer(board, rec, format);
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    }
    ISelf->UnlockRender(hold);
}

void SetRGB32Replacement(GfxIFace *self, ViewPort *vp, ULONG pen, ULONG r, ULONG g, ULONG b) {
    using Old = VIDCORE_KEPT(GfxIFace, SetRGB32);
    ColorMap *cm = vp ? vp->ColorMap : nullptr;
    const DisplayRecord *display = cm ? FindDisplayRecord(nullptr, cm->VPModeID) : nullptr;
    if (!display) return Old::old(self, vp, pen, r, g, b);
    BoardContext *board = display->board;
    if (board) SlotWaitBlitterIdle::Call(board);
    if (pen >= cm->Count || pen >= 256) return Old::old(self, vp, pen, r, g, b);

    PriLockNode *hold = ISelf->LockRender(0);
    BitMap *bm = ShownBitMap(vp);
    if (ULONG *pens = PenTableOf(bm))
        pens[pen] = pixelengine::EncodeColorComponents(r >> 24, g >> 24, b >> 24, pixelengine::BitMapPixelFormat(bm));
    if (!board || vp != board->DisplayedViewport) {
        ISelf->UnlockRender(hold);
        return Old::old(self, vp, pen, r, g, b);
    }
    auto *rec = static_cast<BoardBitMap *>(board->DisplayedRecord);
    const ULONG format = rec ? rec->surface.pixelFormat : board->CurrentFormat;
    const bool soft = SoftFormat(board, format);
    if (soft && rec && format == PIXFMT_PLNR4) {
        ISelf->UnlockRender(hold);
        return Old::old(self, vp, pen, r, g, b);
    }
    // The map is written by the graphics library's own writer, which keeps what it
    // derives from the map in step; the board is then brought to it here.
    VIDCORE_KEPT(GfxIFace, SetRGB32CM)::old(self, cm, pen, r, g, b);
    const UWORD high = UWORD(((r >> 20) & 0xF00) | ((g >> 24) & 0xF0) | (b >> 28));
    const UWORD low = cm->Type && cm->LowColorBits ? UWORD(((r >> 16) & 0xF00) | ((g >> 20) & 0xF0) | ((b >> 24) & 0x0F))
                                                   : high;
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    if (pixelengine::MergeColorNibbles(high, low, board->Palette[pen])) {
        if (ClutFormat(format)) SlotSetPalette::Call(board, pen, 1);
        if (IsPointerColour(pen)) {
            if (!soft) SetPointerColour(board, pen, format);
            else RedrawSoftPointer(board, rec, format);
        }
    }
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ISelf->UnlockRender(hold);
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
void LoadSwappedInPens(GfxIFace *gfx, const ViewPort *vp, const BitMap *replaced, BitMap *bm) {
    const bool sameTable = replaced && bm && replaced->Planes[7] == bm->Planes[7];
    if (vp && !sameTable) LoadPens(gfx, vp->ColorMap, bm, 0, 256);
}

void SwapViewportBitMapReplacement(GfxIFace *self, ViewPort *vp, BitMap *bm, DBufInfo *dbi) {
    const BitMap *shown = ShownBitMap(vp);
    VIDCORE_KEPT(GfxIFace, SwapViewportBitMap)::old(self, vp, bm, dbi);
    LoadSwappedInPens(self, vp, shown, bm);
}

} // namespace vidcore
