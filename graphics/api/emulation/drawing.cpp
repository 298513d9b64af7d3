// Drawing straight into the memory of bitmaps: one pixel in RGB, inverted and filled
// rectangles, a program's hook with the memory of a rectangle, the pixels of one colour
// marked in a mask, and 8-bit alpha templates. A request on a layered rastport runs once
// per visible clip rectangle; each run holds the render lock, and on a board the board's
// semaphore, keeps the dirty box and the software pointer's save area right and tells
// the bitmap's change hook.
#include "emulation_private.h"
#include "../shared/direct_access.h"
#include "../../core/boards/board_calls.h"
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <utility/hooks.h>
#include <stdarg.h>
#include <cstring>
#include <tavro/tagwalk.h>

namespace emulation {
namespace {

constexpr ULONG kWrite = 0xFF; // every plane

// ---- clipping frame ----

using graphicsapi::ForEachPart;
using graphicsapi::MainSurfaceOf;
using graphicsapi::Part;
using graphicsapi::SurfaceOf;
using graphicsapi::UnderPointer;

LONG WidthOf(const BitMap *bm) { return LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)); }
LONG RowsOf(const BitMap *bm) { return LONG(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT)); }
bool InBitMap(const BitMap *bm, LONG x, LONG y) { return x >= 0 && y >= 0 && x < WidthOf(bm) && y < RowsOf(bm); }

// A rectangle on a layerless rastport cut to its bitmap: a negative start shortens it
// (and moves the source position along); false when nothing is left.
bool CutToBitMap(const BitMap *bm, LONG *x, LONG *y, LONG *w, LONG *h, LONG *sx = nullptr, LONG *sy = nullptr) {
    if (*x < 0) {
        *w += *x;
        if (sx) *sx -= *x;
        *x = 0;
    }
    if (*y < 0) {
        *h += *y;
        if (sy) *sy -= *y;
        *y = 0;
    }
    if (*w > WidthOf(bm) - *x) *w = WidthOf(bm) - *x;
    if (*h > RowsOf(bm) - *y) *h = RowsOf(bm) - *y;
    return *w > 0 && *h > 0;
}

// ---- direct drawing frame ----

void PointerIn(BoardBitMap *rec, const WORD *cut) {
    IVidcore->CopyRectIn(rec->board, rec, cut, rec->board->PointerX, rec->board->PointerY);
}
// The new pixels into the save area, and the pointer drawn over them again.
void PointerOut(BoardBitMap *rec, const WORD *cut) {
    IVidcore->CopyRectOut(rec->board, rec, cut, rec->board->PointerX, rec->board->PointerY);
    IVidcore->DrawSoftPointer(rec->board, rec);
}

graphicsapi::CoreCalls CoreCalls() { return {IVidcore, IGraphics, IUtility}; }
void ReportChange(BitMap *bm, LONG x, LONG y, LONG w, LONG h) { graphicsapi::ReportChange(CoreCalls(), bm, x, y, w, h); }

enum class Body { Reads, Draws };

// Runs `onBoard(rec, surface)` for a bitmap on a board (under the board's semaphore,
// with the memory set for its format) or `inMemory(surface)` for one in main memory; a
// drawing body marks the rectangle dirty and tells the change hook.
template <typename OnBoard, typename InMemory>
void Direct(BitMap *bm, LONG x, LONG y, LONG w, LONG h, Body kind, OnBoard onBoard, InMemory inMemory) {
    if (!bm) return;
    PriLockNode node{};
    IVidcore->ObtainRenderLock(&node, 0);
    if (BoardBitMap *rec = IsVidcoreBitMap(bm) ? IVidcore->FindBitMapRecord(bm) : nullptr) {
        BoardContext *board = rec->board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        vidcore::SlotSetApertureFormat::Call(board, rec->surface.pixelFormat);
        if (kind == Body::Draws) IVidcore->AddDirtyRect(rec, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
        onBoard(rec, SurfaceOf(rec));
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    } else {
        SurfaceInfo s;
        if (MainSurfaceOf(bm, &s)) inMemory(s);
    }
    if (kind == Body::Draws) ReportChange(bm, x, y, w, h);
    IVidcore->ReleaseRenderLock(&node);
}

// The colour as the format stores it; pens of CLUT8 bitmaps stay as they are.
ULONG Encode(ULONG colour, ULONG format) {
    if (format == PIXFMT_CLUT8) return colour;
    const Library *core = reinterpret_cast<Library *>(IVidcore->Data.LibBase);
    if (core->lib_Version > 41 || (core->lib_Version == 41 && core->lib_Revision >= 4313))
        return IVidcore->EncodeColor(colour, format);
    return IVidcore->EncodeColorComponents((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, format);
}

APTR Memory(const SurfaceInfo &s) { return reinterpret_cast<APTR>(s.Memory); }

// ---- the single-pixel bodies ----

ULONG ReadAt(BitMap *bm, LONG x, LONG y) {
    ULONG colour = 0;
    Direct(
        bm, x, y, 1, 1, Body::Reads,
        [&](BoardBitMap *rec, const SurfaceInfo &s) {
            WORD cut[4];
            BoardContext *board = rec->board;
            const APTR area = board->PointerBuffer ? board->PointerBuffer : board->PointerSave;
            if (area && UnderPointer(rec, x, y, 1, 1, cut)) {
                // Under the pointer the bitmap's own pixel is in the save area.
                colour = IVidcore->ReadSurfacePixel(area, board->PointerBuffer ? 256 : 128, x - board->PointerX,
                                                    y - board->PointerY, s.Format);
                return;
            }
            colour = IVidcore->ReadSurfacePixel(Memory(s), s.BytesPerRow, x, y, s.Format);
        },
        [&](const SurfaceInfo &s) { colour = IVidcore->ReadSurfacePixel(Memory(s), s.BytesPerRow, x, y, s.Format); });
    return colour;
}

void WriteAt(BitMap *bm, LONG x, LONG y, ULONG colour) {
    Direct(
        bm, x, y, 1, 1, Body::Draws,
        [&](BoardBitMap *rec, const SurfaceInfo &s) {
            WORD cut[4];
            BoardContext *board = rec->board;
            if (!UnderPointer(rec, x, y, 1, 1, cut) || (!board->PointerBuffer && !board->PointerSave)) {
                IVidcore->WriteSurfacePixel(Memory(s), s.BytesPerRow, x, y, colour, s.Format);
                return;
            }
            const LONG px = x - board->PointerX, py = y - board->PointerY;
            if (board->PointerBuffer) {
                IVidcore->WriteSurfacePixel(board->PointerBuffer, 256, px, py, colour, s.Format);
                IVidcore->DrawSoftPointer(board, rec);
                return;
            }
            IVidcore->WriteSurfacePixel(board->PointerSave, 128, px, py, colour, s.Format);
            // Where the pointer does not cover the pixel it shows on the board as well.
            const auto *covered = static_cast<const UBYTE *>(board->PointerChunky);
            if (!covered || !covered[py * 32 + px])
                IVidcore->WriteSurfacePixel(Memory(s), s.BytesPerRow, x, y, colour, s.Format);
        },
        [&](const SurfaceInfo &s) { IVidcore->WriteSurfacePixel(Memory(s), s.BytesPerRow, x, y, colour, s.Format); });
}

// ---- rectangle bodies ----

void InvertAt(BitMap *bm, LONG x, LONG y, LONG w, LONG h) {
    Direct(
        bm, x, y, w, h, Body::Draws,
        [&](BoardBitMap *rec, const SurfaceInfo &s) {
            WORD cut[4];
            // The pointer's pixels come off first, so that what the save area gets back is
            // the inverted picture, not an inverted pointer.
            const bool under = UnderPointer(rec, x, y, w, h, cut);
            if (under) PointerIn(rec, cut);
            vidcore::SlotInvertRect<BOARD_INVERT_RECT>::Call(rec->board, &s, x, y, w, h, kWrite, s.Format);
            if (under) {
                vidcore::SlotWaitBlitterIdle::Call(rec->board);
                PointerOut(rec, cut);
            }
        },
        [&](const SurfaceInfo &s) { IVidcore->InvertSurfaceRect(&s, x, y, w, h, kWrite, s.Format); });
}

void FillAt(BitMap *bm, LONG x, LONG y, LONG w, LONG h, ULONG colour) {
    Direct(
        bm, x, y, w, h, Body::Draws,
        [&](BoardBitMap *rec, const SurfaceInfo &s) {
            vidcore::SlotFillRect<BOARD_FILL_RECT>::Call(rec->board, &s, x, y, w, h, Encode(colour, s.Format), kWrite,
                                                         s.Format);
            WORD cut[4];
            if (UnderPointer(rec, x, y, w, h, cut)) {
                vidcore::SlotWaitBlitterIdle::Call(rec->board);
                PointerOut(rec, cut);
            }
        },
        [&](const SurfaceInfo &s) { IVidcore->FillSurfaceRect(&s, x, y, w, h, Encode(colour, s.Format), kWrite, s.Format); });
}

void ExtractAt(BitMap *bm, BitMap *mask, LONG mx, LONG my, LONG x, LONG y, LONG w, LONG h, ULONG colour) {
    auto *plane = reinterpret_cast<UBYTE *>(mask->Planes[0]);
    const ULONG planeBpr = mask->BytesPerRow;
    auto mark = [&](const SurfaceInfo &s) {
        // The encoded colour as the match compares it: a 2-byte value stands in both
        // halves, a 3-byte one has its first byte in memory low; the match wants the
        // 16-bit pixel, and the first byte high.
        ULONG value = Encode(colour, s.Format);
        const UBYTE bytes = s.Format < PIXFMT_COUNT ? PixelFormatBytes[s.Format] : 0;
        if (bytes == 2) value &= 0xFFFF;
        if (bytes == 3) value = (value & 0xFF) << 16 | (value & 0xFF00) | ((value >> 16) & 0xFF);
        IVidcore->ExtractColorPlane(&s, x, y, plane, mx, my, w, h, planeBpr, value);
    };
    Direct(
        bm, x, y, w, h, Body::Reads,
        [&](BoardBitMap *rec, const SurfaceInfo &s) {
            WORD cut[4];
            const bool under = UnderPointer(rec, x, y, w, h, cut);
            if (under) PointerIn(rec, cut);
            mark(s);
            if (under) PointerOut(rec, cut);
        },
        mark);
}

ULONG HookAt(Hook *hook, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    ULONG result = 0;
    auto call = [&](const SurfaceInfo &s) {
        const ULONG f = s.Format;
        HgxDrawHookMessage msg{Memory(s),
                            ULONG(x),
                            ULONG(y),
                            ULONG(w),
                            ULONG(h),
                            UWORD(s.BytesPerRow),
                            UWORD(f < PIXFMT_COUNT ? PixelFormatBytes[f] : 0),
                            WORD(f == PIXFMT_COUNT - 1 ? 0 : LegacyPixelCode(f))};
        result = IUtility->CallHookPkt(hook, rp, &msg);
    };
    Direct(
        rp->BitMap, x, y, w, h, Body::Draws,
        [&](BoardBitMap *rec, const SurfaceInfo &s) {
            WORD cut[4];
            const bool under = UnderPointer(rec, x, y, w, h, cut);
            if (under) PointerIn(rec, cut);
            call(s);
            if (under) PointerOut(rec, cut);
        },
        call);
    return result;
}

} // namespace

ULONG ReadRGBPixelHgx(Self *, RastPort *rp, LONG x, LONG y) {
    if (!rp || !rp->BitMap) return 0;
    x = WORD(x);
    y = WORD(y);
    if (!rp->Layer && !InBitMap(rp->BitMap, x, y)) return 0;
    ULONG colour = 0;
    ForEachPart(ILayers, rp, x, y, 1, 1, [&](const Part &p) { colour = ReadAt(p.bm, p.x, p.y); });
    return colour;
}

LONG WriteRGBPixelHgx(Self *, RastPort *rp, LONG x, LONG y, ULONG colour) {
    if (!rp || !rp->BitMap) return -1;
    x = WORD(x);
    y = WORD(y);
    if (!rp->Layer && !InBitMap(rp->BitMap, x, y)) return -1;
    LONG result = -1;
    ForEachPart(ILayers, rp, x, y, 1, 1, [&](const Part &p) {
        WriteAt(p.bm, p.x, p.y, colour);
        result = 0;
    });
    return result;
}

void InvertRectHgx(Self *, RastPort *rp, LONG x, LONG y, ULONG width, ULONG height) {
    if (!rp || !rp->BitMap) return;
    x = WORD(x);
    y = WORD(y);
    LONG w = UWORD(width), h = UWORD(height);
    if (!rp->Layer && !CutToBitMap(rp->BitMap, &x, &y, &w, &h)) return;
    if (w <= 0 || h <= 0) return;
    ForEachPart(ILayers, rp, x, y, w, h, [&](const Part &p) { InvertAt(p.bm, p.x, p.y, p.w, p.h); });
}

ULONG FillRectRGBHgx(Self *, RastPort *rp, LONG x, LONG y, ULONG width, ULONG height, ULONG colour) {
    if (!rp || !rp->BitMap) return 0;
    x = WORD(x);
    y = WORD(y);
    LONG w = UWORD(width), h = UWORD(height);
    if (!rp->Layer && !CutToBitMap(rp->BitMap, &x, &y, &w, &h)) return 0;
    if (w <= 0 || h <= 0) return 0;
    ForEachPart(ILayers, rp, x, y, w, h, [&](const Part &p) { FillAt(p.bm, p.x, p.y, p.w, p.h, colour); });
    return ULONG(w) * ULONG(h);
}

ULONG DrawWithHookTagListHgx(Self *, Hook *hook, RastPort *rp, const TagItem *) {
    if (!hook || !rp || !rp->BitMap) return 0;
    LONG w, h;
    if (Layer *layer = rp->Layer) {
        w = layer->bounds.MaxX - layer->bounds.MinX + 1;
        h = layer->bounds.MaxY - layer->bounds.MinY + 1;
    } else {
        w = WidthOf(rp->BitMap);
        h = RowsOf(rp->BitMap);
    }
    if (w <= 0 || h <= 0) return 0;
    ULONG result = 0;
    ForEachPart(ILayers, rp, 0, 0, w, h, [&](const Part &p) { result = HookAt(hook, p.rp, p.x, p.y, p.w, p.h); });
    return result;
}

ULONG DrawWithHookTagsHgx(Self *self, Hook *hook, RastPort *rp, ...) {
    va_list ap;
    va_start(ap, rp);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->DrawWithHookTagListHgx(hook, rp, items) : 0;
}

ULONG ExtractColorHgx(Self *, RastPort *rp, BitMap *mask, ULONG colour, LONG x, LONG y, LONG width, LONG height) {
    if (!rp || !rp->BitMap || !mask || !mask->Planes[0] || width <= 0 || height <= 0) return 0;
    LONG w = width, h = height, mx = 0, my = 0;
    if (!rp->Layer && !CutToBitMap(rp->BitMap, &x, &y, &w, &h, &mx, &my)) return 0;
    // The mask must hold the whole rectangle: its rows are 16-bit words of bits.
    if ((int64_t(mx) + w + 15) / 16 * 2 > mask->BytesPerRow || int64_t(my) + h > mask->Rows) return 0;
    ForEachPart(ILayers, rp, x, y, w, h,
                [&](const Part &p) { ExtractAt(p.bm, mask, mx + p.dx, my + p.dy, p.x, p.y, p.w, p.h, colour); });
    return ULONG(w) * ULONG(h);
}

} // namespace emulation
