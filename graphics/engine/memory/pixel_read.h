/*
 * Turns one source pixel into its value in another format. Read chooses between a plain load, a
 * byte swap and the full path, where Decode spreads the pixel into a Colour and Encode packs it
 * again. The formats are template arguments, so the layout tests are settled at compile time.
 * Results hold the pixel's first stored byte highest, ready for big-endian stores, and no state is
 * kept between calls.
 */
#ifndef PIXELENGINE_PIXEL_READ_H
#define PIXELENGINE_PIXEL_READ_H
// The readers' transformations as templates, so that row loops can inline them: decode a
// source pixel into channels, encode them for the destination.
#include <pixelengine/readers.h>
#include "memory_access.h"
#include "pixel_layout.h"

namespace pixelengine::read {

using namespace layout;

inline ULONG ClampByte(LONG v) { return v < 0 ? 0 : v > 255 ? 255 : ULONG(v); }

// One colour in the forms the encoders need: 8-bit channels and the 5/6/5 bits.
struct Colour {
    ULONG a, r, g, b;
    ULONG r5, g6, b5;
};

template <ULONG F> [[gnu::always_inline]] inline ULONG Raw(const UBYTE *p) {
    if constexpr (kLayouts[F].kind == Kind::Rgb24) return mem::Load24(p);
    else if constexpr (kLayouts[F].kind == Kind::Argb32) return mem::LoadBE32(p);
    else return mem::LoadBE16(p);
}

template <ULONG F> [[gnu::always_inline]] inline Colour Decode(const UBYTE *p) {
    constexpr Layout l = kLayouts[F];
    Colour c{};
    if constexpr (l.kind == Kind::Argb32) {
        // One word load and shifts: four byte loads cost twice as much.
        const ULONG w = mem::LoadBE32(p);
        // An offset counts from the word's top byte: offset 0 shifts by 24, offset 3 by 0.
        c.a = (w >> (24 - 8 * l.a)) & 0xFF, c.r = (w >> (24 - 8 * l.r)) & 0xFF;
        c.g = (w >> (24 - 8 * l.g)) & 0xFF, c.b = (w >> (24 - 8 * l.b)) & 0xFF;
        c.r5 = c.r >> 3, c.g6 = c.g >> 2, c.b5 = c.b >> 3;
    } else if constexpr (l.kind == Kind::Rgb24) {
        c.a = 0xFF;
        c.r = p[l.r], c.g = p[l.g], c.b = p[l.b];
        c.r5 = c.r >> 3, c.g6 = c.g >> 2, c.b5 = c.b >> 3;
    } else if constexpr (l.kind == Kind::Yuv) {
        // Two pixels share a word of luma, U, luma, V. Bit 1 of the address selects the luma, so p
        // must be the pixel's real address and not that of a copy placed elsewhere.
        const UBYTE *word = reinterpret_cast<const UBYTE *>(uintptr_t(p) & ~uintptr_t(3));
        const UBYTE y = (uintptr_t(p) & 2) ? word[2] : word[0], u = word[1], v = word[3];
        const YuvTables &t = YuvToRgbTables;
        const LONG luma = t.y[y];
        // YUV pixels decode with alpha 0, unlike the other formats without alpha, which give 0xFF.
        c.a = 0;
        // The tables are 16.16 fixed point. Sums can leave 0-255 on either side, hence the clamp
        // after the shift.
        c.r = ClampByte((luma + t.vToRed[v]) >> 16);
        c.g = ClampByte((luma - t.vToGreen[v] - t.uToGreen[u]) >> 16);
        c.b = ClampByte((luma + t.uToBlue[u]) >> 16);
        c.r5 = c.r >> 3, c.g6 = c.g >> 2, c.b5 = c.b >> 3;
    } else {
        const ULONG v = l.littleEndian ? ULONG(p[1] << 8 | p[0]) : ULONG(p[0] << 8 | p[1]);
        ULONG top, bottom;
        if constexpr (l.kind == Kind::Rgb565) {
            top = v >> 11, c.g6 = (v >> 5) & 63, bottom = v & 31;
            c.g = Widen6(c.g6);
        } else {
            top = (v >> 10) & 31, bottom = v & 31;
            const ULONG g5 = (v >> 5) & 31;
            // Doubling the five bits lets Pack16 regain them with its shift by one. A full green
            // of 31 becomes 62, not 63, in a 565 destination.
            c.g6 = g5 << 1, c.g = Widen5(g5);
        }
        c.r5 = l.blueTop ? bottom : top;
        c.b5 = l.blueTop ? top : bottom;
        c.a = 0xFF, c.r = Widen5(c.r5), c.b = Widen5(c.b5);
    }
    return c;
}

// Channels placed as a 24- or 32-bit destination value.
template <ULONG D> constexpr ULONG Place(ULONG a, ULONG r, ULONG g, ULONG b) {
    constexpr Layout l = kLayouts[D];
    if constexpr (l.kind == Kind::Rgb24) return r << (8 * (2 - l.r)) | g << (8 * (2 - l.g)) | b << (8 * (2 - l.b));
    else return a << (8 * (3 - l.a)) | r << (8 * (3 - l.r)) | g << (8 * (3 - l.g)) | b << (8 * (3 - l.b));
}

template <ULONG D> [[gnu::always_inline]] inline ULONG Encode(const Colour &c) {
    if constexpr (kLayouts[D].kind == Kind::Rgb24 || kLayouts[D].kind == Kind::Argb32) {
        return Place<D>(c.a, c.r, c.g, c.b);
    } else {
        return InMemoryOrder16(D, Pack16(D, c.r5, c.g6, c.b5));
    }
}

template <ULONG S, ULONG D> [[gnu::always_inline]] inline ULONG Read(const UBYTE *p) {
    constexpr Kind s = kLayouts[S].kind, d = kLayouts[D].kind;
    if constexpr (S == D) {
        // A 24-bit result carries 0xFF in its unused top byte, here as after a conversion.
        return s == Kind::Rgb24 ? 0xFF000000 | Raw<S>(p) : Raw<S>(p);
    } else if constexpr ((S == 4 && D == 10) || (S == 10 && D == 4) || (S == 5 && D == 11) || (S == 11 && D == 5)) {
        // These pairs differ in byte order alone. The swap also keeps the top bit of 15-bit
        // pixels, which Decode would lose.
        return mem::Swap16(Raw<S>(p));
    } else {
        ULONG v = Encode<D>(Decode<S>(p));
        if constexpr (s == Kind::Rgb24 && d == Kind::Rgb24) v |= 0xFF000000;
        return v;
    }
}

} // namespace pixelengine::read

#endif
