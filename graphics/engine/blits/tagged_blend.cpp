// The tagged blit's blending kernels: the factor's source chosen once per row, the pixel
// loops instantiated per source format so that the reader inlines.
#include <pixelengine/tagged_blend.h>
#include "../memory/pixel_read.h"
#include <array>
#include <utility>

namespace pixelengine {

namespace {

constexpr ULONG kArgb = 6;

enum class Mode { AlphaPlane, SourceAlpha, DestAlpha, Global };

// The factor mode of a row; sourceAlpha says whether the source has an alpha to use.
Mode ModeOf(const TaggedBlend &b, bool sourceAlpha) {
    if (b.alphaPlane) return Mode::AlphaPlane;
    if (b.useSourceAlpha && sourceAlpha) return Mode::SourceAlpha;
    if (b.useDestAlpha && b.destination32) return Mode::DestAlpha;
    return Mode::Global;
}

// The two lanes moved by f (0..256) without the alpha byte. f = 256 gives c's colour
// exactly (the products lose only bits above the lanes), so an opaque pixel needs no branch
// of its own: BlendPixel(c, d, a) is Lanes(c, d, a + (a == 255)) | a << 24, and a = 0
// already keeps d's colour.
[[gnu::always_inline]] inline ULONG Lanes(ULONG c, ULONG d, ULONG f) {
    const ULONG drb = d & 0xFF00FF, dg = d & 0xFF00;
    const ULONG rb = ((((c & 0xFF00FF) - drb) * f) >> 8) + drb;
    const ULONG g = ((((c & 0xFF00) - dg) * f) >> 8) + dg;
    return (rb & 0xFF00FF) | (g & 0xFF00);
}
[[gnu::always_inline]] inline ULONG Blend(ULONG c, ULONG d, ULONG a) {
    return Lanes(c, d, a + ((a + 1) >> 8)) | a << 24;
}

// The pixel loops have no branches but the loop's own, and are unrolled: the inner loops
// are where the time goes. Scale says whether a global alpha below 255 scales the factor;
// PlaneZeroKeeps makes a zero plane byte leave d alone (palette kernels) instead of
// clearing its alpha byte (which the blend with a = 0 does by itself).
template <Mode M, bool PlaneZeroKeeps, bool Scale, typename Colour>
[[gnu::always_inline]] inline void BlendLoop(const TaggedBlend &b, ULONG *row, LONG sx, LONG sy, LONG width,
                                             Colour colour) {
    const ULONG g = b.globalAlpha;
    auto scaled = [g](ULONG a) { return Scale ? (a * g) >> 8 : a; };
    const UBYTE *plane = M == Mode::AlphaPlane ? b.alphaPlane + sy * b.alphaBytesPerRow + sx : nullptr;
#pragma GCC unroll 4
    for (LONG i = 0; i < width; i++) {
        const ULONG d = row[i];
        if constexpr (M == Mode::AlphaPlane) {
            const ULONG byte = plane[i];
            const ULONG out = Blend(colour(i), d, scaled(byte));
            if constexpr (PlaneZeroKeeps) {
                const ULONG keep = ((byte + 255) >> 8) - 1; // all ones for a zero byte
                row[i] = (out & ~keep) | (d & keep);
            } else {
                row[i] = out;
            }
        } else if constexpr (M == Mode::SourceAlpha) {
            const ULONG c = colour(i);
            row[i] = Blend(c, d, scaled(c >> 24));
        } else {
            static_assert(M == Mode::DestAlpha, "a global alpha has loops of its own");
            row[i] = Blend(colour(i), d, scaled(255 - (d >> 24)));
        }
    }
}

// A global alpha of 128 moves every channel halfway, d + ((c - d) * 128 >> 8), which is
// the rounded-down mean of c and d: all four bytes at once without a multiply.
template <typename Colour> void HalfBlendLoop(ULONG *row, LONG width, Colour colour) {
#pragma GCC unroll 4
    for (LONG i = 0; i < width; i++) {
        const ULONG c = colour(i), d = row[i];
        row[i] = (((c & d) + (((c ^ d) >> 1) & 0x7F7F7F7F)) & 0x00FFFFFF) | 0x80000000;
    }
}

// The loop of a global alpha other than 128 (the general blend) in a function of its own,
// aligned so that it never lies across a 4 KiB page: code translated page by page, as under
// the emulation the benchmarks run in, takes twice as long on a loop split between pages.
template <typename Colour> [[gnu::noinline, gnu::aligned(1024)]] void GlobalBlendLoop(ULONG g, ULONG *row, LONG width, Colour colour) {
#pragma GCC unroll 4
    for (LONG i = 0; i < width; i++) row[i] = Lanes(colour(i), row[i], g) | g << 24;
}

template <bool PlaneZeroKeeps, typename Colour>
void BlendByMode(Mode m, const TaggedBlend &b, ULONG *row, LONG sx, LONG sy, LONG width, Colour colour) {
    const bool scale = b.globalAlpha != 255;
    switch (m) {
    case Mode::AlphaPlane:
        return scale ? BlendLoop<Mode::AlphaPlane, PlaneZeroKeeps, true>(b, row, sx, sy, width, colour)
                     : BlendLoop<Mode::AlphaPlane, PlaneZeroKeeps, false>(b, row, sx, sy, width, colour);
    case Mode::SourceAlpha:
        return scale ? BlendLoop<Mode::SourceAlpha, PlaneZeroKeeps, true>(b, row, sx, sy, width, colour)
                     : BlendLoop<Mode::SourceAlpha, PlaneZeroKeeps, false>(b, row, sx, sy, width, colour);
    case Mode::DestAlpha:
        return scale ? BlendLoop<Mode::DestAlpha, PlaneZeroKeeps, true>(b, row, sx, sy, width, colour)
                     : BlendLoop<Mode::DestAlpha, PlaneZeroKeeps, false>(b, row, sx, sy, width, colour);
    case Mode::Global:
        if (b.globalAlpha == 128) return HalfBlendLoop(row, width, colour);
        return GlobalBlendLoop(b.globalAlpha, row, width, colour);
    }
}

using RowRead = void (*)(const UBYTE *, ULONG *, LONG);
using RowWrite = void (*)(const ULONG *, UBYTE *, LONG);

// A 16-bit pixel's two bytes each decoded by a table; their sum is the 0xAARRGGBB colour.
// That holds because no channel's widening mixes bits of the two bytes but by addition
// (the green of the 15-bit formats widens to gh * 66 + gl * 8 + (gl >> 2) for its high
// and low bits gh, gl).
struct Decode16Tables {
    ULONG first[256], second[256]; // by the byte at the lower and the higher address
};

constexpr ULONG Decode16(ULONG f, ULONG v) {
    const layout::Layout &l = layout::kLayouts[f];
    ULONG top, g, bottom;
    if (l.kind == layout::Kind::Rgb565) top = v >> 11, g = layout::Widen6((v >> 5) & 63), bottom = v & 31;
    else top = (v >> 10) & 31, g = layout::Widen5((v >> 5) & 31), bottom = v & 31;
    const ULONG r = layout::Widen5(l.blueTop ? bottom : top), b = layout::Widen5(l.blueTop ? top : bottom);
    return 0xFF000000 | r << 16 | g << 8 | b;
}

constexpr Decode16Tables MakeDecode16(ULONG f) {
    Decode16Tables t{};
    const bool little = layout::kLayouts[f].littleEndian;
    for (ULONG byte = 0; byte < 256; byte++) {
        t.first[byte] = Decode16(f, little ? byte : byte << 8);
        t.second[byte] = Decode16(f, little ? byte << 8 : byte) - 0xFF000000;
    }
    return t;
}

template <ULONG F> inline constexpr Decode16Tables kDecode16 = MakeDecode16(F);

// A source pixel as 0xAARRGGBB.
template <ULONG F> [[gnu::always_inline]] inline ULONG ToArgb(const UBYTE *p) {
    if constexpr (layout::Is16(F)) return kDecode16<F>.first[p[0]] + kDecode16<F>.second[p[1]];
    else return read::Read<F, kArgb>(p);
}

template <ULONG F> void ReadRowOf(const UBYTE *p, ULONG *row, LONG width) {
#pragma GCC unroll 4
    for (LONG i = 0; i < width; i++, p += PixelBytes[F]) row[i] = ToArgb<F>(p);
}

using TrueColorRow = void (*)(const TaggedBlend &, ULONG *, const UBYTE *, LONG, LONG, LONG);

template <ULONG S> void TrueColorRowOf(const TaggedBlend &b, ULONG *row, const UBYTE *source, LONG sx, LONG sy,
                                       LONG width) {
    constexpr ULONG bytes = PixelBytes[S];
    auto colour = [source](LONG i) { return ToArgb<S>(source + i * bytes); };
    BlendByMode<false>(ModeOf(b, bytes == 4), b, row, sx, sy, width, colour);
}

// 0xAARRGGBB in a 16-bit format's word, before its byte order.
template <ULONG F> constexpr ULONG Encode16(ULONG w) {
    constexpr layout::Layout l = layout::kLayouts[F];
    if constexpr (l.kind == layout::Kind::Rgb565) {
        const ULONG g = (w >> 5) & 0x07E0;
        return l.blueTop ? ((w << 8) & 0xF800) | g | ((w >> 19) & 0x1F) : ((w >> 8) & 0xF800) | g | ((w >> 3) & 0x1F);
    } else {
        const ULONG g = (w >> 6) & 0x03E0;
        return l.blueTop ? ((w << 7) & 0x7C00) | g | ((w >> 19) & 0x1F) : ((w >> 9) & 0x7C00) | g | ((w >> 3) & 0x1F);
    }
}

template <ULONG F> void WriteRowOf(const ULONG *row, UBYTE *p, LONG width) {
    constexpr layout::Layout l = layout::kLayouts[F];
    if constexpr (layout::Is16(F)) {
#pragma GCC unroll 4
        for (LONG i = 0; i < width; i++, p += 2) mem::StoreBE16(p, layout::InMemoryOrder16(F, Encode16<F>(row[i])));
    } else if constexpr (l.kind == layout::Kind::Rgb24) {
#pragma GCC unroll 4
        for (LONG i = 0; i < width; i++, p += 3) {
            const ULONG w = row[i];
            p[l.r] = UBYTE(w >> 16), p[l.g] = UBYTE(w >> 8), p[l.b] = UBYTE(w);
        }
    } else {
#pragma GCC unroll 4
        for (LONG i = 0; i < width; i++, p += 4) {
            const ULONG w = row[i];
            mem::StoreBE32(p, read::Place<F>(w >> 24, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF));
        }
    }
}

template <size_t... F> constexpr auto TrueColorRows(std::index_sequence<F...>) {
    return std::array<TrueColorRow, sizeof...(F)>{(F >= 2 && F <= 14 ? TrueColorRowOf<(F >= 2 && F <= 14 ? F : 6)> : nullptr)...};
}
template <size_t... F> constexpr auto RowReads(std::index_sequence<F...>) {
    return std::array<RowRead, sizeof...(F)>{(F >= 2 && F <= 13 ? ReadRowOf<(F >= 2 && F <= 13 ? F : 6)> : nullptr)...};
}
template <size_t... F> constexpr auto RowWrites(std::index_sequence<F...>) {
    return std::array<RowWrite, sizeof...(F)>{(F >= 2 && F <= 13 ? WriteRowOf<(F >= 2 && F <= 13 ? F : 6)> : nullptr)...};
}

constexpr auto kTrueColorRows = TrueColorRows(std::make_index_sequence<kPixelFormats>());
constexpr auto kRowReads = RowReads(std::make_index_sequence<kPixelFormats>());
constexpr auto kRowWrites = RowWrites(std::make_index_sequence<kPixelFormats>());

} // namespace

void BlendTrueColorRow(const TaggedBlend &b, ULONG *row, const UBYTE *source, ULONG sourceFormat, LONG sx, LONG sy,
                       LONG width) {
    if (sourceFormat < kPixelFormats && kTrueColorRows[sourceFormat])
        kTrueColorRows[sourceFormat](b, row, source, sx, sy, width);
}

void BlendPaletteRow(const TaggedBlend &b, ULONG *row, const UBYTE *pens, LONG sx, LONG sy, LONG width) {
    if (!b.colorTable) return;
    const ULONG *table = b.colorTable;
    auto colour = [pens, table](LONG i) { return table[pens[i]]; };
    BlendByMode<true>(ModeOf(b, true), b, row, sx, sy, width, colour);
}

void ReadRowToArgb(const SurfaceInfo *s, LONG x, LONG y, LONG width, ULONG *row) {
    if (s->Format < kPixelFormats && kRowReads[s->Format])
        kRowReads[s->Format](PixelAddress(s, x, y, PixelBytes[s->Format]), row, width);
}

void WriteRowFromArgb(const ULONG *row, const SurfaceInfo *s, LONG x, LONG y, LONG width) {
    if (s->Format < kPixelFormats && kRowWrites[s->Format])
        kRowWrites[s->Format](row, PixelAddress(s, x, y, PixelBytes[s->Format]), width);
}

void BlendSurfaceRect(const TaggedBlend &b, const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination,
                      LONG dx, LONG dy, LONG width, LONG height, ULONG *row) {
    if (!DrawableRect(width, height) || !row) return;
    const ULONG sf = source->Format, df = destination->Format;
    if (df >= kPixelFormats || !kRowReads[df] || sf >= kPixelFormats) return;
    const bool pens = sf == 1;
    if (pens ? !b.colorTable : !kTrueColorRows[sf]) return;
    TaggedBlend blend = b;
    blend.destination32 = PixelBytes[df] == 4;
    const ULONG sb = PixelBytes[sf];
    // An ARGB32 destination on word boundaries is its own row buffer.
    const bool inPlace = df == kArgb && !(uintptr_t(PixelAddress(destination, dx, dy, 4)) & 3) &&
                         !(destination->BytesPerRow & 3);
    for (LONG r = 0; r < height; r++) {
        const UBYTE *s = PixelAddress(source, sx, sy + r, sb);
        if (inPlace) {
            ULONG *own = reinterpret_cast<ULONG *>(PixelAddress(destination, dx, dy + r, 4));
            if (pens) BlendPaletteRow(blend, own, s, sx, sy + r, width);
            else kTrueColorRows[sf](blend, own, s, sx, sy + r, width);
            continue;
        }
        ReadRowToArgb(destination, dx, dy + r, width, row);
        if (pens) BlendPaletteRow(blend, row, s, sx, sy + r, width);
        else kTrueColorRows[sf](blend, row, s, sx, sy + r, width);
        WriteRowFromArgb(row, destination, dx, dy + r, width);
    }
}

} // namespace pixelengine
