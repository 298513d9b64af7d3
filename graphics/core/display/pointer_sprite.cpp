// The mouse pointer on a board. The graphics library's sprite calls reach here through
// the viewport callback tables: sprite 0 follows to the board's hardware sprite, or, for
// the formats the board cannot show it in, is drawn into the shown bitmap with the pixels
// under it saved, and put back when it moves.
#include "pointer_sprite.h"
#include "../boards/board_calls.h"
#include "../memory/card_memory.h"
#include <graphics/gfxbase.h>
#include <graphics/sprite.h>
#include <graphics/view.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <pixelengine/families.h>
#include <pixelengine/sprite_image.h>
#include <vidcore/pixel_format.h>
#include <vidcore/pointer_state.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstring>

namespace vidcore {
namespace {

// Turns a sprite 0 update into a hardware sprite change or a redraw in the shown bitmap.
// UpdatePointerSprite stores the new position, image and size in the BoardContext and compares
// them with the old ones, then picks the path by the record's pixel format. On the software path
// BuildPointerImage must run before RenderPointerImage, and MoveSoftPointer then swaps the old
// pointer for the new. The BBMF_POINTER flags on the record tell the next move whether there is
// anything to take out, and the render lock and board semaphore cover the whole change.
constexpr ULONG kSpriteBits = BOARDF_WIDE_SPRITE | BOARDF_BIGSPRITE, kBigSprite = BOARDF_BIGSPRITE,
                kWideSprite = BOARDF_WIDE_SPRITE;
constexpr UBYTE kChipRevWideSprites = 0x08, kSpriteMovesHeld = 0x01;
constexpr ULONG kModeHalvesPointer = 0x04, kModeDoublesPointer = 0x02; // ModeTiming flags
// A half of PointerBuffer holds 64 rows of 256 bytes. The first half is the live save, the second
// a scratch area for overlapping moves.
constexpr LONG kBufferRow = 256, kHalfBytes = 16384;

bool SoftFormat(const BoardContext *board, ULONG format) {
    // Format 5 tests bit 0x20. Formats from 16 up would shift beyond the mask and count as
    // hardware ones.
    return format < 16 && (board->SoftSpriteFormats & (1U << format));
}

struct Box {
    LONG x0, y0, x1, y1;
    // Edges are inclusive: x0 equal to x1 is one pixel wide, and a box is empty only once an end
    // falls before its start.
    bool Empty() const { return x1 < x0 || y1 < y0; }
};
Box BoxOf(const WORD *r) { return {r[0], r[1], r[2], r[3]}; }
Box Meet(const Box &a, const Box &b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void PutBack(BoardContext *board, BoardBitMap *rec, const Box &b, LONG px, LONG py) {
    // MoveOverlapping passes strips without checking them, so the empty ones are dropped here.
    if (b.Empty()) return;
    const WORD r[4] = {WORD(b.x0), WORD(b.y0), WORD(b.x1), WORD(b.y1)};
    CopyRectIn(nullptr, board, rec, r, px, py);
}

// Copies a box of saved pixels inside PointerBuffer between two areas and places.
void MoveSaved(BoardContext *board, ULONG format, const Box &b, LONG fromOffset, LONG fx, LONG fy, LONG toOffset,
               LONG tx, LONG ty) {
    const LONG bpp = pixelengine::PixelBytes[format], w = (b.x1 - b.x0 + 1) * bpp, h = b.y1 - b.y0 + 1;
    // Offsets are measured from where each save area starts. At 2 bytes per pixel, a box starting
    // at x 14 in a save made at x 10 begins 8 bytes into the row.
    const LONG sx = (b.x0 - fx) * bpp, sy = b.y0 - fy, dx = (b.x0 - tx) * bpp, dy = b.y0 - ty;
    // Both places must stay inside one row and one half, or the copy would spill into the next row
    // or the other save.
    auto fits = [&](LONG x, LONG y) { return x >= 0 && y >= 0 && x + w <= kBufferRow && (y + h) * kBufferRow <= kHalfBytes; };
    if (!bpp || !fits(sx, sy) || !fits(dx, dy)) return;
    auto *buffer = static_cast<UBYTE *>(board->PointerBuffer);
    for (LONG j = 0; j < h; j++)
        memmove(buffer + toOffset + (dy + j) * kBufferRow + dx, buffer + fromOffset + (sy + j) * kBufferRow + sx,
                size_t(w));
}

// A move whose old and new rectangles meet while the pointer is drawn: only the part of
// the old rectangle the new one leaves is put back, and the background under the overlap
// is carried over from the old save instead of being read from the bitmap (where the
// pointer still is).
void MoveOverlapping(BoardContext *board, BoardBitMap *rec, const Box &old, LONG oldX, LONG oldY) {
    // Example: old 10,10 to 25,25 and new 14,12 to 29,27 meet in 14,12 to 25,25. The strip above
    // is rows 10 to 11, the left strip is columns 10 to 13 of rows 12 to 25, and the strips below
    // and to the right come out empty.
    const Box now = BoxOf(board->PointerRect), both = Meet(old, now);
    // The strips are restored first, while the buffer still holds the old save at its old origin.
    PutBack(board, rec, {old.x0, old.y0, old.x1, now.y0 - 1}, oldX, oldY);
    PutBack(board, rec, {old.x0, now.y1 + 1, old.x1, old.y1}, oldX, oldY);
    PutBack(board, rec, {old.x0, both.y0, now.x0 - 1, both.y1}, oldX, oldY);
    PutBack(board, rec, {now.x1 + 1, both.y0, old.x1, both.y1}, oldX, oldY);
    const ULONG format = rec->surface.pixelFormat;
    // The overlap is parked in the second half because the next save reuses the first. That save
    // picks up pointer pixels in the overlap, and the last step overwrites them with the parked
    // background, shifted to the new origin.
    MoveSaved(board, format, both, 0, oldX, oldY, kHalfBytes, oldX, oldY);
    CopyRectOut(nullptr, board, rec, board->PointerRect, board->PointerX, board->PointerY);
    MoveSaved(board, format, both, kHalfBytes, oldX, oldY, 0, board->PointerX, board->PointerY);
}

// The software pointer moved or changed: the old one taken out, the background under the
// new one saved, the new one drawn.
void MoveSoftPointer(BoardContext *board, BoardBitMap *rec, const WORD *clip, const WORD *oldRect, LONG oldX,
                     LONG oldY) {
    const Box old = BoxOf(oldRect);
    const bool drawn = rec->flags & BBMF_POINTER_DRAWN;
    constexpr UWORD kBoth = BBMF_POINTER_DRAWN | BBMF_POINTER_SHOWN;
    // The overlap path shuffles pixels within PointerBuffer, so without one the old pointer comes
    // out completely before the new one is handled.
    if (!board->PointerBuffer) {
        if (drawn) {
            CopyRectIn(nullptr, board, rec, oldRect, oldX, oldY);
            rec->flags &= UWORD(~kBoth);
        }
        if (!ClipPointerRect(rec, clip)) return;
        rec->flags |= BBMF_POINTER_SHOWN;
        CopyRectOut(nullptr, board, rec, board->PointerRect, board->PointerX, board->PointerY);
    } else {
        const bool visible = ClipPointerRect(rec, clip);
        // PointerRect is read as the new rectangle only after ClipPointerRect has run; the old one
        // comes in through oldRect.
        const bool overlap = visible && drawn && !Meet(old, BoxOf(board->PointerRect)).Empty();
        if (!overlap) {
            // Restoring comes before saving, or the old pointer's pixels could be saved as
            // background.
            if (drawn) CopyRectIn(nullptr, board, rec, oldRect, oldX, oldY);
            if (visible) CopyRectOut(nullptr, board, rec, board->PointerRect, board->PointerX, board->PointerY);
            // Cleared even when the new pointer isn't visible, so that the next move doesn't put
            // the same background back again.
            if (drawn) rec->flags &= UWORD(~kBoth);
            if (!visible) return;
        } else {
            MoveOverlapping(board, rec, old, oldX, oldY);
            rec->flags &= UWORD(~kBoth);
        }
    }
    rec->flags |= BBMF_POINTER_SHOWN;
    DrawSoftPointer(nullptr, board, rec);
    // Set only after drawing, since a later call takes this flag to mean that there are pixels to
    // restore.
    rec->flags |= BBMF_POINTER_DRAWN;
}

// The screen of the window system whose own viewport is vp.
Screen *ScreenOf(IntuitionBase *ib, const ViewPort *vp) {
    for (Screen *s = ib->FirstScreen; s; s = s->NextScreen)
        if (&s->ViewPort == vp) return s;
    return nullptr;
}

const ModeTiming *TimingOf(const ViewPort *vp, ULONG format) {
    // A viewport without a colour map has no mode ID to look up, and the caller then skips the
    // timing adjustments.
    const DisplayRecord *rec = vp->ColorMap ? FindDisplayRecord(nullptr, vp->ColorMap->VPModeID) : nullptr;
    return rec ? static_cast<const ModeTiming *>(rec->depthInfo[PixelFormatClass[format]]) : nullptr;
}

// The window system's pointer image has its hot spot in sprite pixels of the screen's
// sprite resolution; the board's sprite has its own.
void CorrectHotSpot(BoardContext *board, const ViewPort *vp, const SimpleSprite *sprite, ULONG format) {
    auto *ib = reinterpret_cast<IntuitionBase *>(gBase->intuitionBase);
    // Only the window system's own pointer is corrected; other sprites and hidden viewports keep
    // the position as given.
    if (!ib || !vp || sprite != ib->PointerSprite || (vp->Modes & V_VP_HIDE)) return;
    const Screen *s = ScreenOf(ib, vp);
    if (!s) return;
    const LONG a = s->SpriteXFactor, b = s->SpriteYFactor, cx = ib->PointerHotX, cy = ib->PointerHotY;
    // Big means that kBigSprite is set without kWideSprite, so the wide bit must be settled before
    // this function is called.
    const bool big = (board->BoardFlags & kSpriteBits) == kBigSprite;
    LONG kx = big ? 8 : 4, ky = big ? 4 : 2;
    const ModeTiming *t = TimingOf(vp, format);
    // Scan doubling and halving concern the hardware sprite, so a pointer drawn into the bitmap
    // keeps the plain factors.
    if (t && !SoftFormat(board, format)) {
        if ((t->flags & kModeDoublesPointer) && (board->BoardFlags & BOARDF_SPRITE_DOUBLE_INTERLACE)) ky *= 2;
        if ((t->flags & kModeHalvesPointer) && (board->BoardFlags & BOARDF_SPRITE_HALF_DOUBLESCAN)) ky /= 2;
    }
    // Removes the hot spot offset in the screen's scale and adds it in the board's. With a 2, kx 4
    // and a hot spot of -8, X changes by +4 and then -8, so by -4 in all. When a equals kx nothing
    // changes.
    board->PointerX = WORD(board->PointerX - (a * cx) / 4 + (kx * cx) / 4);
    board->PointerY = WORD(board->PointerY - (b * cy) / 2 + (ky * cy) / 2);
}

} // namespace

bool BuildPointerImage(BoardContext *board) {
    // The conversion needs the image and both output buffers. On false the caller sets the height
    // to 0, which makes RenderPointerImage do nothing as well.
    if (!board->PointerHeight || !board->PointerImage || !board->PointerChunky || !board->PointerRendered) return false;
    pixelengine::SpriteConversion c{};
    c.width = board->PointerWidth;
    c.height = board->PointerHeight;
    c.boardFlags = board->BoardFlags & kSpriteBits;
    c.source = static_cast<const UBYTE *>(board->PointerImage);
    c.chunky = static_cast<UBYTE *>(board->PointerChunky);
    c.rowRecords = static_cast<UBYTE *>(board->PointerRendered);
    c.palette = board->Palette;
    pixelengine::ConvertSpriteToChunky(c);
    return true;
}

void RenderPointerImage(BoardContext *board, BoardBitMap *rec) {
    if (!board->PointerScratch || !board->PointerChunky || !board->PointerHeight) return;
    const ULONG format = rec->surface.pixelFormat;
    auto *image = static_cast<UBYTE *>(board->PointerScratch);
    // On these boards the scratch address is first turned into the one the board gives for this
    // pixel format, and the image is written there.
    if (board->BoardFlags & BOARDF_SURFACE_COPY)
        image = reinterpret_cast<UBYTE *>(SlotPixelAddressForFormat::Call(board, ULONG(board->PointerScratch), format));
    pixelengine::SpriteConversion c{};
    c.width = board->PointerWidth;
    c.height = board->PointerHeight;
    c.boardFlags = board->BoardFlags & kSpriteBits;
    c.source = static_cast<const UBYTE *>(board->PointerImage);
    c.chunky = static_cast<UBYTE *>(board->PointerChunky);
    c.rowRecords = static_cast<UBYTE *>(board->PointerRendered);
    c.palette = board->Palette;
    pixelengine::ConvertSpriteToBoard(c, image, format);
}

void UpdatePointerSprite(GfxBase *gfx, ViewPort *vp, SimpleSprite *sprite, ULONG n) {
    // Sprites other than 0 are ignored, as is every update while the hold flag is set.
    if (!sprite || sprite->num != 0 || !gfx || (gfx->SpriteFlags & kSpriteMovesHeld)) return;
    BoardContext *board = n < VIDCORE_MAX_BOARDS ? gBase->boards[n] : nullptr;
    // Recorded before the board check, so the graphics library's table is updated even when n
    // names no board.
    if (gfx->SimpleSprites) gfx->SimpleSprites[0] = sprite;
    if (!board) return;
    PriLockNode *hold = ISelf->LockRender(1);
    auto *rec = static_cast<BoardBitMap *>(board->DisplayedRecord);
    if (!vp) vp = static_cast<ViewPort *>(board->DisplayedViewport);
    const bool noPointer = rec && IsVidcoreBitMap(rec->bitMap) && (ExtensionOf(rec->bitMap)->flags & BMEF_NOPOINTER);
    // Leaves before any pointer state is touched, so the stored position and image still describe
    // what was last shown.
    if (!rec || noPointer || vp != board->DisplayedViewport) {
        ISelf->UnlockRender(hold);
        return;
    }
    IExec->ObtainSemaphore(&board->BoardSemaphore);
    const ULONG format = rec->surface.pixelFormat;
    WORD oldRect[4];
    // Kept before anything is changed, because the background must go back to exactly where it was
    // saved from.
    std::copy_n(board->PointerRect, 4, oldRect);
    const LONG oldX = board->PointerX, oldY = board->PointerY;

    LONG x = WORD(sprite->x), y = WORD(sprite->y);
    if (vp) y = std::min<LONG>(y, vp->DHeight);
    // Adding the scroll offsets turns a viewport position into a bitmap position: x 20 with
    // RxOffset 100 becomes 120.
    if (vp && vp->RasInfo) x += vp->RasInfo->RxOffset, y += vp->RasInfo->RyOffset;
    board->PointerX = WORD(x);
    board->PointerY = WORD(y);
    // Worked out afresh on each update, ahead of the hot spot and size calculations that depend on
    // it.
    board->BoardFlags &= ~kWideSprite;
    if (gfx->ChipRevBits0 & kChipRevWideSprites) {
        if (gfx->SpriteWidth == 2) board->BoardFlags |= kWideSprite;
        CorrectHotSpot(board, vp, sprite, format);
    }
    // Compared after scrolling and hot spot correction, so a scroll under a still mouse counts as
    // a move.
    const bool moved = board->PointerX != oldX || board->PointerY != oldY;

    const ULONG sizeBits = board->BoardFlags & kSpriteBits;
    const UBYTE width = sizeBits ? 32 : 16;
    // For a big sprite the low seven bits are doubled: 100 rows become 200, and 254 is the most
    // possible. Other heights are capped, so 300 becomes 255.
    const ULONG rows = sizeBits == kBigSprite ? (sprite->height & 0x7F) * 2 : sprite->height;
    const UBYTE height = UBYTE(std::min<ULONG>(rows, 255));
    APTR image = sprite->posctldata;
    // The pointer stored just ahead of the image data serves as a second identity, so a new
    // descriptor at the same image address still counts as a change.
    APTR descriptor = image ? static_cast<APTR *>(image)[-1] : nullptr;
    bool changed = true;
    if (board->PointerImage == image)
        changed = descriptor != board->PointerSource || board->PointerWidth != width || board->PointerHeight != height;
    board->PointerImage = image;
    board->PointerSource = descriptor;
    board->PointerWidth = width;
    board->PointerHeight = height;

    const LONG rx = vp && vp->RasInfo ? vp->RasInfo->RxOffset : 0, ry = vp && vp->RasInfo ? vp->RasInfo->RyOffset : 0;
    // Inclusive edges in bitmap coordinates: a 640-wide viewport scrolled by 100 ends at 739.
    // Without a viewport the limit is the largest WORD.
    const WORD clip[4] = {0, 0, WORD(vp ? rx + vp->DWidth - 1 : 32767), WORD(vp ? ry + vp->DHeight - 1 : 32767)};
    if (!SoftFormat(board, format)) {
        if (moved && vp) SlotPositionSprite::Call(board, board->PointerX, board->PointerY, format);
        if (changed) {
            // The sprite is switched off while its image is replaced and switched on again after.
            SlotShowSprite::Call(board, 0, format);
            SlotSetSpriteImage::Call(board, format);
            SlotShowSprite::Call(board, 1, format);
        }
    } else if (moved || changed) {
        // Set before the image is rendered and the bitmap copied, so that both use the record's
        // format.
        SlotSetApertureFormat::Call(board, format);
        if (changed) {
            // The stored height of 0 makes the next update of a sprite with rows count as changed,
            // so the build is tried again. The move below still runs, as an old pointer may have
            // to come out of the bitmap.
            if (!BuildPointerImage(board)) board->PointerHeight = 0;
            else RenderPointerImage(board, rec);
        }
        MoveSoftPointer(board, rec, clip, oldRect, oldX, oldY);
    }
    IExec->ReleaseSemaphore(&board->BoardSemaphore);
    ISelf->UnlockRender(hold);
}

} // namespace vidcore
