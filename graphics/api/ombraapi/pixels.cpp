// Pixels between a program's memory and a rastport: one pixel, a filled rectangle, a
// chunky pixel array and three colour planes. Each honours the rastport's layer (a hook
// per visible part), works on board bitmaps under the render lock and the board's
// semaphore, keeps the software pointer's save area in step and reports the change to
// the bitmap's rectangle hook.
#include "board_access.h"
#include "true_colour.h"
#include <vidcore/array_bitmap.h>
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <graphics/gfx.h>
#include <utility/hooks.h>
#include <cstring>

namespace ombraapi {
namespace {

// Signed on purpose, since callers compare the size with coordinates that may be negative.
LONG WidthOf(BitMap *bm) { return LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)); }
LONG RowsOf(BitMap *bm) { return LONG(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT)); }

// The far edges are exclusive: on a 640 by 480 bitmap, x runs from 0 to 639 and y from 0 to 479.
bool InBitMap(BitMap *bm, LONG x, LONG y) { return x >= 0 && y >= 0 && x < WidthOf(bm) && y < RowsOf(bm); }

// After a software write under the pointer: the new pixels into the save area, the
// pointer drawn again over them.
void PointerAfterWrite(BoardBitMap *rec, const WORD *cut) {
    BoardContext *board = rec->board;
    // The copy has to come before the draw. The other way round, the pointer's own image would
    // land in the save area and later pass for bitmap content.
    IVidcore->CopyRectOut(board, rec, cut, board->PointerX, board->PointerY);
    IVidcore->DrawSoftPointer(board, rec);
}

// The inner block ends the render and board holds before ReportChange runs, so the rectangle hook
// is called without them. A bitmap with neither a board record nor a main surface leaves early and
// reports nothing.
void WritePixelAt(BitMap *bm, LONG x, LONG y, ULONG colour) {
    {
        RenderHold render;
        if (BoardBitMap *rec = IVidcore->FindBitMapRecord(bm)) {
            BoardHold hold(rec, true);
            // The corners are inclusive, so one pixel is a rectangle whose two corners are the
            // same.
            IVidcore->AddDirtyRect(rec, WORD(x), WORD(y), WORD(x), WORD(y));
            const SurfaceInfo s = SurfaceOf(rec);
            WORD cut[4];
            const bool under = UnderPointer(rec, x, y, 1, 1, cut);
            // The saved pixels go back to the surface before the write. PointerAfterWrite then
            // copies real bitmap content out again, not the pointer's image.
            if (under) IVidcore->CopyRectIn(rec->board, rec, cut, rec->board->PointerX, rec->board->PointerY);
            IVidcore->WriteSurfacePixel(reinterpret_cast<APTR>(s.Memory), s.BytesPerRow, x, y, colour, s.Format);
            if (under) PointerAfterWrite(rec, cut);
        } else {
            SurfaceInfo s;
            if (!MainSurfaceOf(bm, &s)) return;
            IVidcore->WriteSurfacePixel(reinterpret_cast<APTR>(s.Memory), s.BytesPerRow, x, y, colour, s.Format);
        }
    }
    ReportChange(bm, x, y, 1, 1);
}

// Takes the same two paths as WritePixelAt but changes neither the surface nor the pointer, so
// there is no dirty rectangle and no report.
ULONG ReadPixelAt(BitMap *bm, LONG x, LONG y) {
    RenderHold render;
    if (BoardBitMap *rec = IVidcore->FindBitMapRecord(bm)) {
        BoardHold hold(rec, true);
        const SurfaceInfo s = SurfaceOf(rec);
        WORD cut[4];
        if (UnderPointer(rec, x, y, 1, 1, cut)) {
            // Under the pointer the bitmap's own pixel is in the save area.
            BoardContext *board = rec->board;
            // PointerBuffer is preferred over PointerSave, and the row length must match the one
            // chosen: 256 bytes for the first, 128 for the second. Coordinates are relative to the
            // pointer: with the pointer at (100, 50), pixel (103, 52) is read at (3, 2). With
            // neither area present, the read falls through to the surface.
            const bool second = board->PointerBuffer != nullptr;
            const APTR area = second ? board->PointerBuffer : board->PointerSave;
            if (area)
                return IVidcore->ReadSurfacePixel(area, second ? 256 : 128, x - board->PointerX, y - board->PointerY,
                                                  s.Format);
        }
        return IVidcore->ReadSurfacePixel(reinterpret_cast<APTR>(s.Memory), s.BytesPerRow, x, y, s.Format);
    }
    SurfaceInfo s;
    // A bitmap with no surface reads as 0, which a caller can't tell from a pixel whose value is
    // 0.
    if (!MainSurfaceOf(bm, &s)) return 0;
    return IVidcore->ReadSurfacePixel(reinterpret_cast<APTR>(s.Memory), s.BytesPerRow, x, y, s.Format);
}

void FillAt(BitMap *bm, LONG x, LONG y, LONG w, LONG h, ULONG colour) {
    if (w <= 0 || h <= 0) return;
    {
        RenderHold render;
        if (BoardBitMap *rec = IVidcore->FindBitMapRecord(bm)) {
            // The hold is taken with false, unlike the pixel and plane paths, because
            // BoardFillRect does the work here. Only the pointer case below has to wait for the
            // board.
            BoardHold hold(rec, false);
            const SurfaceInfo s = SurfaceOf(rec);
            IVidcore->AddDirtyRect(rec, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
            // In CLUT8 the colour is already a pen number and is used as it stands; in other
            // formats it is encoded first.
            const ULONG value = s.Format == PIXFMT_CLUT8 ? colour : EncodeColour(s.Format, colour);
            BoardFillRect(rec->board, &s, x, y, w, h, value, s.Format);
            WORD cut[4];
            if (UnderPointer(rec, x, y, w, h, cut)) {
                // The fill may still be running. Without the wait, PointerAfterWrite could save
                // pixels from before the fill and draw the pointer too early.
                hold.WaitIdle();
                PointerAfterWrite(rec, cut);
            }
        } else {
            SurfaceInfo s;
            if (!MainSurfaceOf(bm, &s)) return;
            const ULONG value = s.Format == PIXFMT_CLUT8 ? colour : EncodeColour(s.Format, colour);
            IVidcore->FillSurfaceRect(&s, x, y, w, h, value, 0xFF, s.Format);
        }
    }
    ReportChange(bm, x, y, w, h);
}

// ---- colour planes ----
struct Planes {
    // Borrowed from the caller, and read only during the call. px and py below give the plane
    // position that matches the first pixel of the part being moved.
    const ApiTrueColorInfo *info;
    LONG px, py;
};

void PlaneRows(const SurfaceInfo &s, const Planes &p, LONG x, LONG y, LONG w, LONG h, bool write) {
    // The format indexes PixelFormatBytes further down, so it has to be checked before that.
    if (s.Format > kLastPixelFormat || w <= 0 || h <= 0) return;
    const ULONG step = p.info->PixelDistance, bpr = p.info->BytesPerRow;
    // One offset serves the three planes, as they share row length and pixel distance. With 1920
    // bytes per row, a distance of 3, px 10 and py 2, it is 2 * 1920 + 10 * 3 = 3870.
    const LONG o = p.py * LONG(bpr) + p.px * LONG(step);
    UBYTE *r = p.info->RedData + o, *g = p.info->GreenData + o, *b = p.info->BlueData + o;
    UBYTE *surface = reinterpret_cast<UBYTE *>(s.Memory) + y * s.BytesPerRow + x * LONG(PixelFormatBytes[s.Format]);
    for (LONG row = 0; row < h; row++, r += bpr, g += bpr, b += bpr, surface += s.BytesPerRow) {
        const bool moved = write ? PackRow(s.Format, r, g, b, step, surface, w) : UnpackRow(s.Format, r, g, b, step, surface, w);
        // A false from the row helper ends the whole move; rows already done stay as they are.
        if (!moved) return;
    }
}

void TrueColourAt(BitMap *bm, const Planes &p, LONG x, LONG y, LONG w, LONG h, bool write) {
    {
        RenderHold render;
        if (BoardBitMap *rec = IVidcore->FindBitMapRecord(bm)) {
            BoardHold hold(rec, true);
            const SurfaceInfo s = SurfaceOf(rec);
            WORD cut[4];
            const bool under = UnderPointer(rec, x, y, w, h, cut);
            if (write) {
                IVidcore->AddDirtyRect(rec, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
                PlaneRows(s, p, x, y, w, h, true);
                if (under) PointerAfterWrite(rec, cut);
            } else {
                // For a read, the saved pixels replace the pointer's image so that the planes
                // receive the bitmap itself. Reading changes no pixel, so the save area still
                // holds and the pointer only needs drawing again.
                if (under) IVidcore->CopyRectIn(rec->board, rec, cut, rec->board->PointerX, rec->board->PointerY);
                PlaneRows(s, p, x, y, w, h, false);
                if (under) IVidcore->DrawSoftPointer(rec->board, rec);
            }
        } else {
            SurfaceInfo s;
            if (!MainSurfaceOf(bm, &s)) return;
            PlaneRows(s, p, x, y, w, h, write);
        }
    }
    if (write) ReportChange(bm, x, y, w, h);
}

void TrueColour(const ApiTrueColorInfo *info, LONG px, LONG py, RastPort *rp, LONG x, LONG y, LONG w, LONG h,
                bool write) {
    if (!info || !rp || !rp->BitMap || !info->RedData || !info->GreenData || !info->BlueData || w <= 0 || h <= 0) return;
    // Writing needs a system bitmap with a format above CLUT8, and anything else is dropped
    // silently. Reading has no such condition.
    if (write && !(IsSystemBitMap(rp->BitMap) && FormatOf(rp->BitMap) > PIXFMT_CLUT8)) return;
    if (!rp->Layer) {
        BitMap *bm = rp->BitMap;
        // Without a layer, only the right and bottom edges are trimmed: x 600 and w 100 on a 640
        // pixel bitmap leave 40. A start outside the bitmap drops the whole call.
        if (!InBitMap(bm, x, y)) return;
        if (w > WidthOf(bm) - x) w = WidthOf(bm) - x;
        if (h > RowsOf(bm) - y) h = RowsOf(bm) - y;
    }
    ForEachPart(ILayers, rp, x, y, w, h, [&](const Part &part) {
        // Adding dx and dy moves the plane position along with each part. With px 5, a part with
        // dx 20 starts at plane column 25.
        TrueColourAt(part.bm, Planes{info, px + part.dx, py + part.dy}, part.x, part.y, part.w, part.h, write);
    });
}

// ---- pixel arrays ----
bool DescribeArray(const ApiRenderInfo *info, ArrayBitMap *out) {
    if (!info || !info->Memory || info->BytesPerRow <= 0 || info->PixelFormat > kLastPixelFormat) return false;
    const bool alpha = info->PixelFormat == PIXFMT_ALPHA8;
    // Alpha data is described as CLUT8 with BMEF_ALPHA set, which keeps it at one byte per pixel.
    DescribeArrayBitMap(out, info->Memory, UWORD(info->BytesPerRow), 0x7FFF, alpha ? PIXFMT_CLUT8 : info->PixelFormat,
                        alpha ? BMEF_ALPHA : 0);
    return true;
}

void PixelArray(const ApiRenderInfo *info, LONG ax, LONG ay, RastPort *rp, LONG x, LONG y, LONG w, LONG h, bool write) {
    if (!rp || !rp->BitMap || w <= 0 || h <= 0) return;
    if (write && !(IsSystemBitMap(rp->BitMap) && FormatOf(rp->BitMap) > PIXFMT_CLUT8)) return;
    // Lives on the stack and only describes the caller's memory, so it must not be used after this
    // call returns.
    ArrayBitMap array;
    if (!DescribeArray(info, &array)) return;
    ForEachPart(ILayers, rp, x, y, w, h, [&](const Part &part) {
        const LONG sx = ax + part.dx, sy = ay + part.dy;
        if (write) {
            // 0xC0 is the plain copy minterm and 0xFF selects every plane.
            IGraphics->BltBitMap(&array.bm, WORD(sx), WORD(sy), part.bm, WORD(part.x), WORD(part.y), WORD(part.w),
                                 WORD(part.h), 0xC0, 0xFF, nullptr);
        } else {
            array.bm.Planes[7] = part.bm->Planes[7];
            IGraphics->BltBitMap(part.bm, WORD(part.x), WORD(part.y), &array.bm, WORD(sx), WORD(sy), WORD(part.w),
                                 WORD(part.h), 0xC0, 0xFF, nullptr);
        }
    });
}

} // namespace

void ApiWritePixel(Self *, RastPort *rp, LONG x, LONG y, ULONG colour) {
    if (!rp || !rp->BitMap) return;
    // The bounds test is needed only without a layer; with one, ForEachPart limits the work to
    // visible parts.
    if (!rp->Layer && !InBitMap(rp->BitMap, x, y)) return;
    ForEachPart(ILayers, rp, x, y, 1, 1, [&](const Part &p) { WritePixelAt(p.bm, p.x, p.y, colour); });
}

ULONG ApiReadPixel(Self *, RastPort *rp, LONG x, LONG y) {
    if (!rp || !rp->BitMap) return 0;
    if (!rp->Layer && !InBitMap(rp->BitMap, x, y)) return 0;
    // Stays 0 when the point lies in no visible part.
    ULONG colour = 0;
    ForEachPart(ILayers, rp, x, y, 1, 1, [&](const Part &p) { colour = ReadPixelAt(p.bm, p.x, p.y); });
    return colour;
}

void ApiRectFill(Self *, RastPort *rp, LONG left, LONG top, LONG right, LONG bottom, ULONG colour) {
    if (!rp || !rp->BitMap || right < left || bottom < top) return;
    if (!rp->Layer) {
        BitMap *bm = rp->BitMap;
        if (!InBitMap(bm, left, top)) return;
        // right and bottom belong to the rectangle, hence the limit of width - 1 and the + 1
        // below: left 10 and right 19 fill 10 columns.
        if (right > WidthOf(bm) - 1) right = WidthOf(bm) - 1;
        if (bottom > RowsOf(bm) - 1) bottom = RowsOf(bm) - 1;
    }
    ForEachPart(ILayers, rp, left, top, right - left + 1, bottom - top + 1,
                [&](const Part &p) { FillAt(p.bm, p.x, p.y, p.w, p.h, colour); });
}

void ApiWriteTrueColorData(Self *, const ApiTrueColorInfo *info, LONG px, LONG py, RastPort *rp, LONG x, LONG y, LONG w,
                           LONG h) {
    TrueColour(info, px, py, rp, x, y, w, h, true);
}

void ApiReadTrueColorData(Self *, const ApiTrueColorInfo *info, LONG px, LONG py, RastPort *rp, LONG x, LONG y, LONG w,
                          LONG h) {
    TrueColour(info, px, py, rp, x, y, w, h, false);
}

void ApiWritePixelArray(Self *, const ApiRenderInfo *info, LONG ax, LONG ay, RastPort *rp, LONG x, LONG y, LONG w,
                        LONG h) {
    PixelArray(info, ax, ay, rp, x, y, w, h, true);
}

// Parameter order matches the write call though the data flows the other way: (ax, ay) is now the
// destination in the array and (x, y) the source in the rastport.
void ApiReadPixelArray(Self *, const ApiRenderInfo *info, LONG ax, LONG ay, RastPort *rp, LONG x, LONG y, LONG w,
                       LONG h) {
    PixelArray(info, ax, ay, rp, x, y, w, h, false);
}

} // namespace ombraapi
