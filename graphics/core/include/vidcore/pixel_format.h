#ifndef VIDCORE_PIXEL_FORMAT_H
#define VIDCORE_PIXEL_FORMAT_H
// PixelFormat: the numbering of the 22 pixel formats every per-format table is indexed
// by, with what each format is: bytes and bits per pixel, colour depth, depth class.
#include <exec/types.h>

enum PixelFormat : ULONG {
    PIXFMT_PLNR4, PIXFMT_CLUT8, PIXFMT_RGB24, PIXFMT_BGR24, PIXFMT_RGB16PC, PIXFMT_RGB15PC, PIXFMT_ARGB32,
    PIXFMT_ABGR32, PIXFMT_RGBA32, PIXFMT_BGRA32, PIXFMT_RGB16, PIXFMT_RGB15, PIXFMT_BGR16PC, PIXFMT_BGR15PC,
    PIXFMT_YUV16A, PIXFMT_YUV8A, PIXFMT_YUV8B, PIXFMT_YUV16B, PIXFMT_YUV16C, PIXFMT_YUVP12, PIXFMT_YUVP9,
    PIXFMT_ALPHA8,
    PIXFMT_COUNT
};
constexpr ULONG kLastPixelFormat = PIXFMT_ALPHA8;

// The names of formats 0 to 13 as mode names carry them.
inline constexpr const char *PixelFormatNames[14] = {"PLNR4",  "CLUT8",   "RGB24",  "BGR24",  "RGB16PC",
                                                     "RGB15PC", "ARGB32", "ABGR32", "RGBA32", "BGRA32",
                                                     "RGB16",  "RGB15",   "BGR16PC", "BGR15PC"};
inline constexpr UBYTE PixelFormatBytes[PIXFMT_COUNT] = {1, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2,
                                                         2, 2, 2, 2, 1, 1, 2, 2, 1, 1, 1};
inline constexpr UBYTE PixelFormatBits[PIXFMT_COUNT] = {4,  8,  24, 24, 16, 16, 32, 32, 32, 32, 16,
                                                        16, 16, 16, 16, 8,  8,  16, 16, 16, 16, 8};
inline constexpr UBYTE PixelFormatDepth[PIXFMT_COUNT] = {4,  8,  24, 24, 16, 15, 24, 24, 24, 24, 16,
                                                         15, 16, 15, 24, 24, 24, 24, 24, 24, 24, 8};
// The depth class: 0 planar, then bytes per pixel (the planar YUV formats count two).
inline constexpr UBYTE PixelFormatClass[PIXFMT_COUNT] = {0, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2,
                                                         2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 1};
// Per depth class, the formats a board's preferred format is chosen from, best first
// (ended by a number above the last format).
inline constexpr UBYTE PreferredFormatOrder[5][7] = {
    {0, 0xFF}, {1, 0xFF}, {10, 4, 12, 11, 5, 13, 0xFF}, {2, 3, 0xFF}, {6, 8, 9, 7, 0xFF}};

#endif
