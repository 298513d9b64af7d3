#ifndef PIXELENGINE_SCALER_H
#define PIXELENGINE_SCALER_H
// The replicating scaler of chunky bitmaps: every used source row is scaled once across
// and then duplicated down, by the board's accelerator when the destination lies in card
// memory, else by the board-to-board memory copy.
#include <pixelengine/surface.h>

struct BitMap;

namespace pixelengine {

TAVRO_PACK_BEGIN
// The graphics library's scale request; the scaler writes the destination size.
struct ScaleArgs {
    UWORD SrcX, SrcY, SrcWidth, SrcHeight;
    UWORD XSrcFactor, YSrcFactor;
    UWORD DestX, DestY, DestWidth, DestHeight;
    UWORD XDestFactor, YDestFactor;
    BitMap *SrcBitMap, *DestBitMap;
    ULONG Flags; // the smoothing request (ScaleSmooth)
};
TAVRO_PACK_END
TAVRO_OFFSET(ScaleArgs, DestWidth, 16);
TAVRO_OFFSET(ScaleArgs, SrcBitMap, 24);
TAVRO_OFFSET(ScaleArgs, Flags, 32);
TAVRO_LAYOUT(ScaleArgs, 36);

// The destination's accelerator: a minterm blit within one surface and the idle wait, each
// run by the core natively or through the 68k emulation.
struct ScaleBoard {
    APTR board;
    void (*blitRectMinterm)(APTR board, const SurfaceInfo *source, const SurfaceInfo *destination, LONG sx, LONG sy,
                            LONG dx, LONG dy, LONG width, LONG height, ULONG minterm, ULONG format);
    void (*waitBlitterIdle)(APTR board);
};

// factor * size / divisor, truncated; 0 when the divisor is 0 or the result does not fit
// a 16-bit side.
ULONG ScaleDivision(ULONG size, ULONG factor, ULONG divisor);

// One repeat count per source pixel, adding up to m: 1 built, 0 refused (n or m 0, or m
// beyond 65536 * n), nothing written then.
ULONG BuildScaleSteps(UWORD *table, LONG n, LONG m);

// Write the pixel count times (16-bit count) and return the address after the last one.
UBYTE *RepeatPixel16(UBYTE *destination, UWORD pixel, ULONG count);
UBYTE *RepeatPixel24(UBYTE *destination, const UBYTE *pixel, ULONG count);

// Scale (and convert) args' source rectangle into the destination at (DestX, DestY); both
// surfaces of one format class or convertible through the pixel readers, CLUT8 sources
// mapped through the destination bitmap's pen table. board is null for main memory.
void ScaleSurfaceRect(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args,
                      const ScaleBoard *board);
// Both surfaces one byte per pixel.
void ScaleSurfaceRect8(const SurfaceInfo *source, const SurfaceInfo *destination, ScaleArgs *args,
                       const ScaleBoard *board);

} // namespace pixelengine

#endif
