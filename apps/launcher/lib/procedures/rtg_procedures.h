#ifndef LAUNCHER_LIB_RTG_PROCEDURES_H
#define LAUNCHER_LIB_RTG_PROCEDURES_H
// Rectangles between graphics-board bitmaps: alpha blending and scaling through the
// graphics library's compositing call. Positions lie in 0..32767 and sizes in 1..32767
// (the compositor's rectangles are 16-bit); anything else, or a NIL bitmap, raises "EPU".
// A compositing call that fails raises "BUG".
#include <cstdint>
#include <graphics/gfx.h>

namespace classlib {
namespace pTavroRTG {

// The source rectangle blended over the destination rectangle of the same size by the
// source's alpha; the destination counts as opaque and keeps its own alpha.
void rtgBltBitMapAlpha(BitMap *src, int32_t srcX, int32_t srcY, BitMap *dest, int32_t destX, int32_t destY,
                       int32_t width, int32_t height);

// The source rectangle copied scaled to the destination rectangle: composited (smooth:
// filtered) when the graphics library has compositing (version 53 on) and depth is 32,
// else through the library's bitmap scaling.
void rtgScale(BitMap *src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, BitMap *dest, int32_t destX,
              int32_t destY, int32_t destWidth, int32_t destHeight, int32_t depth, bool smooth);

// rtgScale without smoothing for a source deeper than 8 bits, else the bitmap scaling.
void scaleBitMap(BitMap *src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, BitMap *dest,
                 int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t depth);

// 16.16 factor that scales from to to, rounded up.
uint32_t ScaleFactor(int32_t from, int32_t to);

// What OmbraAPI.library tells of a bitmap: its bits per pixel, and whether it lives on a
// board (0 and false for bitmaps that are not the graphics system's, or without it).
uint32_t BitsPerPixel(const BitMap *bm);
bool OnBoard(const BitMap *bm);

} // namespace pTavroRTG
} // namespace classlib

#endif
