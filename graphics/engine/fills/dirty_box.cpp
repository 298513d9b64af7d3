// Dirty boxes, word-image clipping and the processor's copy of a board bitmap.
#include <pixelengine/dirty_box.h>
#include <pixelengine/families.h>
#include <algorithm>

namespace pixelengine {

// Corners may come in any order and are inclusive. Adding (10,5)-(2,8) to an empty box gives
// (2,5)-(10,8); adding (0,6)-(4,20) then grows it to (0,5)-(10,20).
void AddDirtyRectangle(DirtyBox *box, WORD x0, WORD y0, WORD x1, WORD y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Without the valid flag the stored corners are stale, so they are replaced, not merged.
    if (!(box->flags & kDirtyBoxValid)) {
        box->x0 = x0, box->y0 = y0, box->x1 = x1, box->y1 = y1;
        box->flags |= kDirtyBoxValid;
        return;
    }
    box->x0 = std::min(box->x0, x0), box->y0 = std::min(box->y0, y0);
    box->x1 = std::max(box->x1, x1), box->y1 = std::max(box->y1, y1);
}

// For x = -5, two words and a limit of 20, left is 0 and right is min(27, 20), giving position 0,
// offset 5 and width 20. Only a negative extent returns 0, so an image just touching the edge
// returns 1 with a zero size. The horizontal results are already written when the vertical test
// returns 0.
ULONG ClipWordImage(WordImageClip *offsets, WordImageClip *position, LONG x, LONG y, LONG wordsWide, LONG height,
                    LONG limitWidth, LONG limitHeight) {
    const LONG left = std::max<LONG>(x, 0);
    const LONG right = std::min<LONG>(x + 16 * LONG(WORD(wordsWide)), limitWidth);
    const LONG width = right - left;
    if (width < 0) return 0;
    position->x = WORD(left), offsets->x = WORD(left - x), position->width = WORD(width);
    const LONG top = std::max<LONG>(y, 0);
    const LONG bottom = std::min<LONG>(y + LONG(WORD(height)), limitHeight);
    const LONG rows = bottom - top;
    if (rows < 0) return 0;
    position->y = WORD(top), offsets->y = WORD(top - y), position->height = WORD(rows);
    return 1;
}

bool PrepareCpuSurface(const CpuSurfaceSource &src, SurfaceInfo *surface, WORD x0, WORD y0, WORD x1, WORD y1) {
    if (!src.mirror) return false;
    // Without smartCopyBack the caller's rectangle is copied each time; with it, only a valid
    // dirty box is, and the caller's rectangle is ignored.
    const bool copy = !src.smartCopyBack || (src.box->flags & kDirtyBoxValid);
    if (copy) {
        if (src.waitBlitterIdle) src.waitBlitterIdle(src.board);
        if (src.setMemoryFormat) src.setMemoryFormat(src.board, surface->Format);
        LONG l = x0, t = y0, r = x1, b = y1;
        if (src.smartCopyBack) {
            // The box is clamped to the bitmap. Its corners are inclusive, hence the -1 here and
            // the +1 in the sizes passed to the blit.
            l = std::max<LONG>(src.box->x0, 0), t = std::max<LONG>(src.box->y0, 0);
            r = std::min<LONG>(src.box->x1, src.width - 1), b = std::min<LONG>(src.box->y1, src.rows - 1);
            src.box->flags &= UWORD(~kDirtyBoxValid);
        }
        // The mirror's description is taken while surface still points at the board, since the
        // blit needs both.
        SurfaceInfo mirror = *surface;
        mirror.Memory = src.mirror;
        mirror.BytesPerRow = src.mirrorBytesPerRow;
        const ULONG format = surface->Format;
        if (r >= l && b >= t && format < kPixelFormats && DrawFamilyTable.blit[format])
            DrawFamilyTable.blit[format](surface, &mirror, l, t, l, t, r - l + 1, b - t + 1, 12);
    }
    // The surface is redirected even when nothing was copied, so the caller works on the mirror
    // from here on.
    surface->Memory = src.mirror;
    surface->BytesPerRow = src.mirrorBytesPerRow;
    return true;
}

} // namespace pixelengine
