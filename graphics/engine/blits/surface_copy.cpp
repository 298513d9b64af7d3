// Plain rectangle copies between surfaces of one pixel size, row by row through the
// memory routine that suits where the rows lie.
#include <pixelengine/families.h>
#include <pixelengine/engine.h>
#include <pixelengine/vector_rect.h>

namespace pixelengine {

// Both surfaces are taken to have one pixel size: it comes from source->Format alone, and
// destination->Format is never looked at.
void CopySurfaceBlock(const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx, LONG dy,
                      LONG width, LONG height) {
    if (!DrawableRect(width, height) || source->Format >= kPixelFormats) return;
    const PixelEngineBase &e = Engine();
    const ULONG b = PixelBytes[source->Format];
    // The row length in 32 bits: a 16-bit count would wrap for rows over 32767 bytes.
    const ULONG rowLength = ULONG(width) * b;
    const void *srcMemory = reinterpret_cast<const void *>(uintptr_t(source->Memory));
    const void *dstMemory = reinterpret_cast<const void *>(uintptr_t(destination->Memory));
    const bool srcBoard = InBoardMemory(srcMemory), dstBoard = InBoardMemory(dstMemory);
    // Rows of 64 pixels or more go to the vector unit, and board memory on either side needs
    // VectorBoardAccess as well. This path returns before the direction choice below, so the row
    // order for overlapping rectangles is then up to VectorCopyRect.
    if ((e.Flags & VectorUnitEnabled) && width > 63 && (e.VectorBoardAccess || (!srcBoard && !dstBoard)) &&
        VectorRowsTogether(source, sx, destination, dx, b)) {
        VectorCopyRect(source, sx, sy, destination, dx, dy, width, height);
        return;
    }
    const UBYTE *s = PixelAddress(source, sx, sy, b);
    UBYTE *d = PixelAddress(destination, dx, dy, b);
    LONG srcStep = source->BytesPerRow, dstStep = destination->BytesPerRow;
    CopyRoutine copy;
    // Within one surface, a destination further down is filled from the last row up, so no source
    // row is overwritten before it is read. With sy 0, dy 1 and height 3 the rows go 2 to 3, 1 to
    // 2, 0 to 1. On the same row only the choice of a Move routine matters.
    if (source->Memory == destination->Memory && (sy < dy || (sy == dy && sx <= dx))) {
        s += (height - 1) * srcStep;
        d += (height - 1) * dstStep;
        srcStep = -srcStep;
        dstStep = -dstStep;
        copy = (srcBoard || dstBoard) ? e.Mem.MoveWithBoard : e.Mem.MoveInMain;
    } else if (dstBoard) {
        copy = srcBoard ? e.Mem.CopyBoardToBoard : e.Mem.CopyToBoard;
    } else {
        copy = srcBoard ? e.Mem.CopyFromBoard : e.Mem.CopyMainToMain;
    }
    for (LONG r = 0; r < height; r++, s += srcStep, d += dstStep) copy(s, d, rowLength);
}

// Passing s twice makes the Memory comparison in CopySurfaceBlock true, which turns on its overlap
// handling.
ULONG CopySurfaceRectDirect(const SurfaceInfo *s, LONG sx, LONG sy, LONG dx, LONG dy, LONG width, LONG height,
                            ULONG) {
    CopySurfaceBlock(s, s, sx, sy, dx, dy, width, height);
    return 0;
}

void CopySurfaceToSurface(APTR, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy, LONG dx,
                          LONG dy, LONG width, LONG height, ULONG, ULONG format) {
    if (format >= kPixelFormats) return;
    // WORD keeps the low 16 bits of height, so 65541 copies 5 rows.
    CopySurfaceBlock(source, destination, sx, sy, dx, dy, width, WORD(height));
}

} // namespace pixelengine
