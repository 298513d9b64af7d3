// Coverage drawing: a rastport's colours drawn through an 8-bit coverage map, one byte a
// pixel, in one of four modes (one colour over the picture, its complement, two colours,
// or one colour over the layer's backfill), through the destination's clip rectangles.
#include "../frame/vidcore_private.h"
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <pixelengine/coverage.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/readers.h>
#include <pixelengine/records.h>
#include <pixelengine/tagged_blend.h>
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

using pixelengine::SurfaceInfo;
using pixelengine::DrawModeComplement;
using pixelengine::DrawModeInverse;
using pixelengine::DrawModeTwoColour;

constexpr ULONG kOwnColours = 0x20;    // white over black, whatever the pens
constexpr ULONG kTwoColourBit = 0x10;  // two colours without JAM2
constexpr ULONG kBackfillBit = 0x08;   // two colours over the layer's backfill
constexpr ULONG kExtensionBytes = 106;

// A pen table entry as 0x00RRGGBB (ARGB32 entries as they are).
ULONG EntryColour(ULONG entry, ULONG format) {
    if (format == PIXFMT_RGB24) return (entry & 0xFF) << 16 | (entry & 0xFF00) | ((entry >> 16) & 0xFF);
    if (format == PIXFMT_BGR24 || format == PIXFMT_ARGB32) return entry;
    const UBYTE bytes[4] = {UBYTE(entry >> 24), UBYTE(entry >> 16), UBYTE(entry >> 8), UBYTE(entry)};
    return pixelengine::PixelReaderFor(format, PIXFMT_ARGB32)(bytes);
}

struct CoverageJob {
    Hook hook;
    const UBYTE *map;
    LONG mapBytesPerRow, x, y;
    ULONG foreground, background, drawMode;
    enum Base { Picture, Backfill, None } base;
    const ULONG *backfill; // rows of the rectangle's width
    LONG backfillStride;
    ULONG *row, *baseRow;  // width pixels each, 16-byte aligned
};

ULONG CoveragePiece(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    CoverageJob *job = reinterpret_cast<CoverageJob *>(hook);
    BitMap *bm = rp->BitMap;
    if (!bm || !IsVidcoreBitMap(bm)) return 0;
    const LONG w = msg->Bounds.MaxX - msg->Bounds.MinX + 1, h = msg->Bounds.MaxY - msg->Bounds.MinY + 1;
    // Where the piece lies in the map.
    const LONG mx = (msg->Layer ? msg->OffsetX : msg->Bounds.MinX) - job->x;
    const LONG my = (msg->Layer ? msg->OffsetY : msg->Bounds.MinY) - job->y;
    BitMapAccess access;
    LockBitMapForCpu(bm, &access);
    if (access.memory && access.format >= PIXFMT_RGB24 && access.format <= PIXFMT_BGR15PC) {
        SurfaceInfo s{};
        s.Memory = access.memory, s.BytesPerRow = access.bytesPerRow, s.Format = access.format;
        for (LONG r = 0; r < h; r++) {
            const LONG bx = msg->Bounds.MinX, by = msg->Bounds.MinY + r;
            const ULONG *base = nullptr;
            if (job->base == CoverageJob::Picture) {
                pixelengine::ReadRowToArgb(&s, bx, by, w, job->row);
                base = job->row;
            } else if (job->base == CoverageJob::Backfill) {
                memcpy(job->baseRow, job->backfill + (my + r) * job->backfillStride + mx, size_t(w) * 4);
                base = job->baseRow;
            }
            pixelengine::DrawCoverageRow(job->map + (my + r) * job->mapBytesPerRow + mx, base, job->row, ULONG(w),
                                         job->foreground, job->background, job->drawMode);
            pixelengine::WriteRowFromArgb(job->row, &s, bx, by, w);
        }
    }
    UnlockBitMapForCpu(bm);
    return 0;
}

// The layer's backfill drawn into rows of ARGB32 pixels (w x h, rows of bytesPerRow): the
// layer's hook on a bitmap around the rows; the default backfill is pen 0; without a layer
// or with no backfill the picture itself is the background.
void DrawBackfill(RastPort *rp, ULONG *rows, LONG bytesPerRow, LONG x, LONG y, LONG w, LONG h, const ULONG *pens,
                  ULONG format) {
    Layer *layer = rp->Layer;
    Hook *hook = layer ? layer->BackFill : LAYERS_NOBACKFILL;
    const LONG stride = bytesPerRow / 4;
    if (hook == LAYERS_NOBACKFILL || hook == LAYERS_NOBACKFILL2) {
        BitMapAccess access;
        LockBitMapForCpu(rp->BitMap, &access);
        SurfaceInfo s{};
        s.Memory = access.memory, s.BytesPerRow = access.bytesPerRow, s.Format = access.format;
        // Layer coordinates to the bitmap's for a layered rastport.
        const LONG ox = layer ? layer->bounds.MinX - layer->Scroll_X : 0, oy = layer ? layer->bounds.MinY - layer->Scroll_Y : 0;
        for (LONG r = 0; r < h; r++) {
            for (LONG i = 0; i < w; i++) rows[r * stride + i] = 0;
            if (access.memory) pixelengine::ReadRowToArgb(&s, x + ox, y + oy + r, w, rows + r * stride);
        }
        UnlockBitMapForCpu(rp->BitMap);
        return;
    }
    if (hook == LAYERS_BACKFILL) {
        const ULONG pen0 = pens ? EntryColour(pens[pixelengine::kPenTablePens], format) : 0;
        for (LONG r = 0; r < h; r++)
            for (LONG i = 0; i < w; i++) rows[r * stride + i] = pen0;
        return;
    }
    // The hook draws into an ARGB32 bitmap around the rows whose pens are the destination's
    // colours as ARGB32 values.
    for (LONG r = 0; r < h; r++)
        for (LONG i = 0; i < w; i++) rows[r * stride + i] = 0;
    ULONG *ownPens = nullptr;
    const ULONG *argbPens = pens;
    if (pens && format != PIXFMT_BGR24 && format != PIXFMT_ARGB32) {
        ownPens = static_cast<ULONG *>(IExec->AllocVec(0x408, MEMF_SHARED));
        if (ownPens) {
            ownPens[0] = 1, ownPens[1] = 0xFFFFFFFF;
            for (ULONG p = 0; p < 256; p++) ownPens[2 + p] = EntryColour(pens[2 + p], format);
            argbPens = ownPens;
        }
    }
    BitMap header{};
    alignas(4) UBYTE extension[kExtensionBytes] = {};
    reinterpret_cast<BitMapExtension *>(extension)->flags = BMEF_NEVERBOARD;
    header.BytesPerRow = UWORD(bytesPerRow);
    header.Rows = 0x7FFF;
    header.Depth = 8;
    header.pad = UWORD(VIDCORE_PAD_MARK | PIXFMT_ARGB32);
    for (int p = 0; p < 3; p++) header.Planes[p] = reinterpret_cast<PLANEPTR>(rows);
    header.Planes[VIDCORE_PLANE_EXTENSION] = reinterpret_cast<PLANEPTR>(extension);
    header.Planes[7] = reinterpret_cast<PLANEPTR>(const_cast<ULONG *>(argbPens));
    BitMap *oldBitMap = rp->BitMap;
    rp->BitMap = &header;
    rp->Layer = nullptr;
    BackFillMessage msg{};
    msg.Bounds = {0, 0, WORD(w - 1), WORD(h - 1)};
    msg.OffsetX = x, msg.OffsetY = y;
    IUtility->CallHookPkt(hook, rp, &msg);
    rp->Layer = layer;
    rp->BitMap = oldBitMap;
    if (ownPens) IExec->FreeVec(ownPens);
}

} // namespace

void DrawCoverageMap(const UBYTE *map, LONG mapBytesPerRow, RastPort *rp, LONG x, LONG y, LONG width, LONG height) {
    const LONG w = width < mapBytesPerRow ? width : mapBytesPerRow;
    BitMap *bm = rp ? rp->BitMap : nullptr;
    if (!map || !bm || w < 1 || height < 1 || height > 0x7FFF || mapBytesPerRow > 0x7FFF) return;
    const ULONG mode = UBYTE(rp->DrawMode);
    if ((mode & 3) == 3) {
        IGraphics->FillRastRect(rp, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + height - 1));
        return;
    }
    const ULONG format = IsVidcoreBitMap(bm) ? pixelengine::BitMapPixelFormat(bm) : PIXFMT_PLNR4;
    const ULONG *pens = IsVidcoreBitMap(bm) ? pixelengine::PenPixelTableOf(bm) : nullptr;
    CoverageJob job{};
    if (mode & kOwnColours) {
        job.foreground = 0xFFFFFF, job.background = 0;
    } else if ((mode & DrawModeComplement) || !pens) {
        job.foreground = 0, job.background = 0xAAAAAA;
    } else {
        job.foreground = (rp->Flags & RPF_FGRGB) ? rp->FgColor
                                                 : EntryColour(pens[pixelengine::kPenTablePens + UBYTE(rp->FgPen)], format);
        job.background = (rp->Flags & RPF_BGRGB) ? rp->BgColor
                                                 : EntryColour(pens[pixelengine::kPenTablePens + UBYTE(rp->BgPen)], format);
    }
    const bool twoColour = (mode & DrawModeTwoColour) || ((mode & kTwoColourBit) && !(mode & 3));
    job.base = (mode & DrawModeComplement) ? CoverageJob::Picture
               : twoColour                 ? ((mode & kBackfillBit) ? CoverageJob::Backfill : CoverageJob::None)
                                           : CoverageJob::Picture;
    job.drawMode = mode & (DrawModeComplement | DrawModeInverse);
    // Two rows of the rectangle's width, 16-byte aligned, and the backfill's rows.
    const ULONG rowBytes = (ULONG(w) * 4 + 15) & ~15u;
    // The backfill's rows become a bitmap's rows: too wide for one, the picture stands in.
    if (job.base == CoverageJob::Backfill && ULONG(w) * 4 > 0x7FFF) job.base = CoverageJob::Picture;
    const UQUAD backfillBytes = job.base == CoverageJob::Backfill ? UQUAD(w) * 4 * UQUAD(height) : 0;
    const UQUAD total = 2 * UQUAD(rowBytes) + backfillBytes + 16;
    if (total > 0x7FFFFFFF) return;
    UBYTE *buffer = static_cast<UBYTE *>(IExec->AllocVec(ULONG(total), MEMF_SHARED));
    if (!buffer) return;
    UBYTE *aligned = reinterpret_cast<UBYTE *>((uintptr_t(buffer) + 15) & ~uintptr_t(15));
    job.row = reinterpret_cast<ULONG *>(aligned);
    job.baseRow = reinterpret_cast<ULONG *>(aligned + rowBytes);
    if (backfillBytes) {
        ULONG *rows = reinterpret_cast<ULONG *>(aligned + 2 * rowBytes);
        DrawBackfill(rp, rows, w * 4, x, y, w, height, pens, format);
        job.backfill = rows, job.backfillStride = w;
    }
    job.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(CoveragePiece);
    job.map = map, job.mapBytesPerRow = mapBytesPerRow, job.x = x, job.y = y;
    const Rectangle rect = {WORD(x), WORD(y), WORD(x + w - 1), WORD(y + height - 1)};
    Layer *layer = rp->Layer;
    if (layer) ILayers->LockLayer(0, layer);
    ILayers->DoHookClipRects(&job.hook, rp, &rect);
    if (layer) ILayers->UnlockLayer(layer);
    IExec->FreeVec(buffer);
}

} // namespace vidcore
