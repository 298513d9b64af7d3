// Planar sources onto chunky surfaces: plain copies convert each row straight into the
// destination; everything else converts into a temporary pen surface first.
#include <pixelengine/planar_blits.h>
#include <pixelengine/planar.h>
#include <pixelengine/pen_blits.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/families.h>
#include <pixelengine/engine.h>
#include <graphics/gfx.h>
#include "../memory/scratch.h"

namespace pixelengine {

namespace {

// The low six bits are clear to take the pixel format: format 5 gives 0xF8C5.
constexpr UWORD kLibraryBitMapMark = 0xF8C0;

// The rectangle's pens in a scratch surface of 16-byte aligned rows.
class PenSurface {
public:
    // Rounds the row length up to a multiple of 16, so width 17 takes 32 bytes. The buffer's size
    // is computed from stride_, which therefore has to stay declared before buffer_.
    PenSurface(const BitMap *bm, LONG sx, LONG sy, LONG width, LONG rows)
        : stride_((width + 15) & ~15), buffer_(ULONG(stride_ * rows)) {
        if (!buffer_.get()) return;
        for (LONG i = 0; i < rows; i++)
            PlanarToPens(bm, WORD(sx), WORD(sy + i), buffer_.get() + i * stride_, ULONG(width));
        surface_.Memory = ULONG(uintptr_t(buffer_.get()));
        surface_.BytesPerRow = WORD(stride_);
        surface_.Format = 1;
    }
    // Null when the buffer could not be had, which callers must test. The surface points into
    // buffer_, so it is valid only while this object lives.
    const SurfaceInfo *get() const { return buffer_.get() ? &surface_ : nullptr; }

private:
    LONG stride_;
    Scratch buffer_;
    SurfaceInfo surface_{};
};

// The default blits write with the processor, so the board's blitter has to finish first. Without
// a board or a wait hook there is nothing to wait for.
void WaitForBoard(APTR board) {
    if (board && Engine().WaitBlitterIdle) Engine().WaitBlitterIdle(board);
}

} // namespace

void BlitPlanarToChunky(const BitMap *bm, const SurfaceInfo *d, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                        LONG height, LONG minterm, LONG planeMask) {
    const LONG rows = WORD(height);
    if (!DrawableRect(width, rows)) return;
    // Only a copy to all eight planes may overwrite destination bytes without reading them; any
    // other minterm or mask has to combine with what is there.
    if ((WORD(minterm) & 15) == 12 && WORD(planeMask) == 255) {
        UBYTE *row = PixelAddress(d, dx, dy, 1);
        for (LONG i = 0; i < rows; i++, row += d->BytesPerRow) PlanarToPens(bm, WORD(sx), WORD(sy + i), row, ULONG(width));
        return;
    }
    // The scratch surface starts at the rectangle's own corner, hence source position 0, 0 below.
    // If there is no memory for it, nothing is drawn.
    const PenSurface pens(bm, sx, sy, width, rows);
    if (pens.get()) BlitClutMinterm(pens.get(), d, 0, 0, dx, dy, width, rows, WORD(minterm), WORD(planeMask));
}

void BlitPlanarToDirect(const BitMap *bm, const SurfaceInfo *d, const ULONG *colourTable, LONG sx, LONG sy, LONG dx,
                        LONG dy, LONG width, LONG height, LONG minterm, LONG planeMask) {
    const LONG rows = WORD(height);
    // The format indexes PixelBytes below, so it has to be checked first.
    if (!DrawableRect(width, rows) || d->Format >= kPixelFormats) return;
    // A copy replaces whole pixels, so the plane mask plays no part, as in ClutOp's case 12.
    if ((WORD(minterm) & 15) == 12) {
        using Kernel = void (*)(const BitMap *, LONG, LONG, UBYTE *, ULONG, const ULONG *);
        const ULONG bytes = PixelBytes[d->Format];
        // Picked once per blit by pixel size; a format with any other size draws nothing.
        const Kernel kernel = bytes == 2   ? PlanarToPixels16
                              : bytes == 3 ? PlanarToPixels24
                              : bytes == 4 ? PlanarToPixels32
                                           : nullptr;
        if (!kernel) return;
        UBYTE *row = PixelAddress(d, dx, dy, bytes);
        // Word 0 of the colour table is the complement value, so pen 0's colour is at colourTable
        // + 1.
        for (LONG i = 0; i < rows; i++, row += d->BytesPerRow)
            kernel(bm, sx, sy + i, row, ULONG(width), colourTable + 1);
        return;
    }
    const PenSurface pens(bm, sx, sy, width, rows);
    if (!pens.get()) return;
    // The colour table dressed as a library bitmap of the destination's format.
    BitMap palette{};
    palette.pad = UWORD(kLibraryBitMapMark | d->Format);
    // A bitmap's pen table has one word ahead of the complement value, where colourTable begins,
    // so the pointer steps back by one for BlitClutToDirect to find both.
    palette.Planes[7] = reinterpret_cast<PLANEPTR>(const_cast<ULONG *>(colourTable - 1));
    BlitClutToDirect(pens.get(), d, &palette, 0, 0, dx, dy, width, rows, ULONG(WORD(minterm)), ULONG(WORD(planeMask)));
}

void PlanarToChunkyDefault(APTR board, const BitMap *bm, const SurfaceInfo *d, LONG sx, LONG sy, LONG dx, LONG dy,
                           LONG width, LONG height, UBYTE minterm, UBYTE planeMask) {
    WaitForBoard(board);
    BlitPlanarToChunky(bm, d, sx, sy, dx, dy, width, WORD(height), minterm, planeMask);
}

void PlanarToDirectDefault(APTR board, const BitMap *bm, const SurfaceInfo *d, const ULONG *colourTable, LONG sx,
                           LONG sy, LONG dx, LONG dy, LONG width, LONG height, UBYTE minterm, UBYTE planeMask) {
    WaitForBoard(board);
    BlitPlanarToDirect(bm, d, colourTable, sx, sy, dx, dy, width, WORD(height), minterm, planeMask);
}

// Here bm supplies both the pen table and the format that selects the blit. The checks come first
// because DirectToClut uses the table untested and the format is an array index.
void BlitDirectToClutDispatch(const SurfaceInfo *source, const SurfaceInfo *destination, const BitMap *bm, LONG sx,
                              LONG sy, LONG dx, LONG dy, LONG width, LONG height, LONG minterm, LONG planeMask) {
    const ULONG format = BitMapPixelFormat(bm);
    if (!PenPixelTableOf(bm) || format >= kPixelFormats) return;
    DirectToClutTable[format](source, destination, bm, sx, sy, dx, dy, width, WORD(height), ULONG(WORD(minterm)),
                              ULONG(WORD(planeMask)));
}

} // namespace pixelengine
