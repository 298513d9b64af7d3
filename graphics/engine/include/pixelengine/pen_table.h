#ifndef PIXELENGINE_PEN_TABLE_H
#define PIXELENGINE_PEN_TABLE_H
// What a true-colour bitmap of the core carries for pen drawing: its pixel format in the
// word after the depth, and its pen-to-pixel table through plane pointer 7 (a word not used
// here, the complement value, then the pixel values of pens 0-255).
#include <graphics/gfx.h>

namespace pixelengine {

inline ULONG BitMapPixelFormat(const BitMap *bm) { return bm->pad & 0x1F; }
inline const ULONG *PenPixelTableOf(const BitMap *bm) { return reinterpret_cast<const ULONG *>(bm->Planes[7]); }
constexpr ULONG kPenTableComplement = 1, kPenTablePens = 2; // word indexes

} // namespace pixelengine

#endif
