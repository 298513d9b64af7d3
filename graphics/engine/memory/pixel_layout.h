#ifndef PIXELENGINE_PIXEL_LAYOUT_H
#define PIXELENGINE_PIXEL_LAYOUT_H
// How the direct-colour formats 2-13 lay out their channels, for the readers, the converters
// and the colour encoder.
#include <exec/types.h>

namespace pixelengine::layout {

enum class Kind : UBYTE { None, Rgb24, Rgb565, Rgb555, Argb32, Yuv };

struct Layout {
    Kind kind;
    bool littleEndian; // 16-bit formats: the low byte at the lower address
    bool blueTop;      // 16-bit formats: blue in the top bits
    // 24- and 32-bit formats: the byte offsets of alpha, red, green and blue in memory.
    UBYTE a, r, g, b;
};

inline constexpr Layout kLayouts[22] = {
    {Kind::None, false, false, 0, 0, 0, 0},   {Kind::None, false, false, 0, 0, 0, 0},
    {Kind::Rgb24, false, false, 0, 0, 1, 2},  {Kind::Rgb24, false, false, 0, 2, 1, 0},
    {Kind::Rgb565, true, false, 0, 0, 0, 0},  {Kind::Rgb555, true, false, 0, 0, 0, 0},
    {Kind::Argb32, false, false, 0, 1, 2, 3}, {Kind::Argb32, false, false, 0, 3, 2, 1},
    {Kind::Argb32, false, false, 3, 0, 1, 2}, {Kind::Argb32, false, false, 3, 2, 1, 0},
    {Kind::Rgb565, false, false, 0, 0, 0, 0}, {Kind::Rgb555, false, false, 0, 0, 0, 0},
    {Kind::Rgb565, true, true, 0, 0, 0, 0},   {Kind::Rgb555, true, true, 0, 0, 0, 0},
    {Kind::Yuv, false, false, 0, 0, 0, 0},
};

constexpr bool Is16(ULONG f) { return kLayouts[f].kind == Kind::Rgb565 || kLayouts[f].kind == Kind::Rgb555; }

// Widening by repeating the top bits.
constexpr ULONG Widen5(ULONG x) { return (x << 3) | (x >> 2); }
constexpr ULONG Widen6(ULONG x) { return (x << 2) | (x >> 4); }

// The 16-bit word of a 16-bit format (as the value, before its byte order) from 5/6/5 bits;
// the 15-bit formats take the top five of the six green bits.
[[gnu::always_inline]] constexpr ULONG Pack16(ULONG f, ULONG r5, ULONG g6, ULONG b5) {
    const Layout &l = kLayouts[f];
    const ULONG top = l.blueTop ? b5 : r5, bottom = l.blueTop ? r5 : b5;
    return l.kind == Kind::Rgb565 ? (top << 11 | g6 << 5 | bottom) : (top << 10 | (g6 >> 1) << 5 | bottom);
}
// A 16-bit word in memory order (what a big-endian store writes).
[[gnu::always_inline]] constexpr ULONG InMemoryOrder16(ULONG f, ULONG value) {
    return kLayouts[f].littleEndian ? ((value & 0xFF) << 8 | (value >> 8 & 0xFF)) : value & 0xFFFF;
}

} // namespace pixelengine::layout

#endif
