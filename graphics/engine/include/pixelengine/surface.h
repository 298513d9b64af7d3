#ifndef PIXELENGINE_SURFACE_H
#define PIXELENGINE_SURFACE_H
// Surfaces the software pixel engine draws into, and the per-format tables every engine
// routine shares.
#include <exec/types.h>

namespace pixelengine {

constexpr ULONG kPixelFormats = 22; // PixelFormat 0..21; 0 is planar

TAVRO_PACK_BEGIN
// A surface: pixel (x, y) lies at Memory + y * BytesPerRow + x * PixelBytes[Format]. The
// plane fields describe the planar YUV formats 19 and 20 only.
struct SurfaceInfo {
    ULONG Memory;          // +0
    WORD BytesPerRow;      // +4
    WORD Reserved;         // +6
    ULONG Format;          // +8
    ULONG PlaneMemory[3];  // +12
    WORD PlaneBytesPerRow[3]; // +24
    UWORD Pad;             // +30
};
TAVRO_PACK_END
TAVRO_OFFSET(SurfaceInfo, BytesPerRow, 4);
TAVRO_OFFSET(SurfaceInfo, Format, 8);
TAVRO_OFFSET(SurfaceInfo, PlaneMemory, 12);
TAVRO_OFFSET(SurfaceInfo, PlaneBytesPerRow, 24);
TAVRO_LAYOUT(SurfaceInfo, 32);

inline constexpr UBYTE PixelBytes[kPixelFormats] = {1, 1, 3, 3, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 2, 1, 1, 2, 2, 1, 1, 1};
inline constexpr UBYTE PixelBits[kPixelFormats] = {4, 8, 24, 24, 16, 16, 32, 32, 32, 32, 16,
                                                   16, 16, 16, 16, 8, 8, 16, 16, 16, 16, 8};
// Every bit of a pixel set: complementing a pixel is an XOR with it.
inline constexpr ULONG FormatInversionMask[kPixelFormats] = {
    0,          0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// The pixel-size classes that share one family member.
enum class SizeClass : UBYTE { None, Clut8, Direct16, Direct24, Direct32 };
inline constexpr SizeClass FormatClass[kPixelFormats] = {
    SizeClass::None,     SizeClass::Clut8,    SizeClass::Direct24, SizeClass::Direct24, SizeClass::Direct16,
    SizeClass::Direct16, SizeClass::Direct32, SizeClass::Direct32, SizeClass::Direct32, SizeClass::Direct32,
    SizeClass::Direct16, SizeClass::Direct16, SizeClass::Direct16, SizeClass::Direct16, SizeClass::Direct16,
    SizeClass::Clut8,    SizeClass::Clut8,    SizeClass::Direct16, SizeClass::Direct16, SizeClass::Direct16,
    SizeClass::Direct16, SizeClass::Clut8};

// Rectangle sides: rows and columns count as signed 16-bit numbers, so every rectangle member
// draws nothing unless both lie in 1..32767 (a negative height must never become 65535 rows).
inline constexpr LONG kMaxRectSide = 32767;
constexpr bool DrawableRect(LONG width, LONG height) {
    return width >= 1 && width <= kMaxRectSide && height >= 1 && height <= kMaxRectSide;
}

inline UBYTE *PixelAddress(const SurfaceInfo *s, LONG x, LONG y, ULONG bytesPerPixel) {
    return reinterpret_cast<UBYTE *>(uintptr_t(s->Memory)) + y * s->BytesPerRow + x * LONG(bytesPerPixel);
}

} // namespace pixelengine

#endif
