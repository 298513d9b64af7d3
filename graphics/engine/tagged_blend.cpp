// The tagged blit's blending kernels: the factor's source chosen once per row, the pixel
// loops instantiated per source format so that the reader inlines.
#include <pixelengine/tagged_blend.h>
#include "pixel_read.h"
#include <array>
#include <utility>

namespace pixelengine {

namespace {

// Blends rows of source pixels into rows of ARGB32 words, with the blend factor taken from an
// alpha plane, the source, the destination or one global value. BlendSurfaceRect drives it: for
// each row it reads the destination into the caller's row buffer, runs a palette or true-colour
// kernel on it and writes the row back, or blends straight into an aligned ARGB32 destination. The
// kernels choose the factor's source once and hand a colour reader to BlendLoop. Tables indexed by
// pixel format select the instantiated functions, and a null entry marks a format they do not
// handle.
constexpr ULONG kArgb = 6;

// The 255 case keeps full strength exact: 255 * 255 >> 8 would give 254, so an opaque pixel would
// lose a step. Other values round down, as 255 with g = 128 gives 127.
inline ULONG Scaled(ULONG a, ULONG g) { return g == 255 ? a : (a * g) >> 8; }

enum class Mode { AlphaPlane, SourceAlpha, DestAlpha, Global };

// The factor mode of a row; sourceAlpha says whether the source has an alpha to use.
Mode ModeOf(const TaggedBlend &b, bool sourceAlpha) {
    // The order is the precedence: a plane overrides both alpha flags, and source alpha overrides
    // destination alpha. A requested alpha that is not available falls through to the next choice,
    // ending at the global value.
    if (b.alphaPlane) return Mode::AlphaPlane;
    if (b.useSourceAlpha && sourceAlpha) return Mode::SourceAlpha;
    if (b.useDestAlpha && b.destination32) return Mode::DestAlpha;
    return Mode::Global;
}

// planeZeroKeeps: a zero plane byte leaves d alone (palette kernels) instead of clearing
// its alpha byte.
template <Mode M, bool PlaneZeroKeeps, typename Colour>
[[gnu::always_inline]] inline void BlendLoop(const TaggedBlend &b, ULONG *row, LONG sx, LONG sy, LONG width,
                                             Colour colour) {
    const ULONG g = b.globalAlpha;
    // Only the plane needs sx and sy here, one byte per pixel in source coordinates; the colour
    // reader is already positioned at the row's first pixel and takes plain i.
    const UBYTE *plane = M == Mode::AlphaPlane ? b.alphaPlane + sy * b.alphaBytesPerRow + sx : nullptr;
    for (LONG i = 0; i < width; i++) {
        const ULONG d = row[i];
        if constexpr (M == Mode::AlphaPlane) {
            const ULONG byte = plane[i];
            // The raw plane byte is tested, before scaling. A byte of 1 with g = 128 scales to 0
            // but still goes through BlendPixel, not through this shortcut.
            if (!byte) {
                if constexpr (!PlaneZeroKeeps) row[i] = d & 0x00FFFFFF;
                continue;
            }
            row[i] = BlendPixel(colour(i), d, Scaled(byte, g));
        } else if constexpr (M == Mode::SourceAlpha) {
            const ULONG c = colour(i);
            row[i] = BlendPixel(c, d, Scaled(c >> 24, g));
        } else if constexpr (M == Mode::DestAlpha) {
            // The factor is the destination's missing opacity: alpha 255 gives 0, and alpha 0
            // gives the full global value.
            row[i] = BlendPixel(colour(i), d, Scaled(255 - (d >> 24), g));
        } else {
            row[i] = BlendLanes(colour(i), d, g);
        }
    }
}

template <bool PlaneZeroKeeps, typename Colour>
void BlendByMode(Mode m, const TaggedBlend &b, ULONG *row, LONG sx, LONG sy, LONG width, Colour colour) {
    // Switching here, once per row, makes the mode a template argument, so the pixel loop carries
    // no mode test.
    switch (m) {
    case Mode::AlphaPlane: return BlendLoop<Mode::AlphaPlane, PlaneZeroKeeps>(b, row, sx, sy, width, colour);
    case Mode::SourceAlpha: return BlendLoop<Mode::SourceAlpha, PlaneZeroKeeps>(b, row, sx, sy, width, colour);
    case Mode::DestAlpha: return BlendLoop<Mode::DestAlpha, PlaneZeroKeeps>(b, row, sx, sy, width, colour);
    case Mode::Global: return BlendLoop<Mode::Global, PlaneZeroKeeps>(b, row, sx, sy, width, colour);
    }
}

using TrueColorRow = void (*)(const TaggedBlend &, ULONG *, const UBYTE *, LONG, LONG, LONG);

template <ULONG S> void TrueColorRowOf(const TaggedBlend &b, ULONG *row, const UBYTE *source, LONG sx, LONG sy,
                                       LONG width) {
    constexpr ULONG bytes = PixelBytes[S];
    auto colour = [source](LONG i) { return read::Read<S, kArgb>(source + i * bytes); };
    // Only 4-byte formats count as having alpha. A 2- or 3-byte source with useSourceAlpha set
    // falls back to destination alpha or the global factor.
    BlendByMode<false>(ModeOf(b, bytes == 4), b, row, sx, sy, width, colour);
}

using RowRead = void (*)(const UBYTE *, ULONG *, LONG);
using RowWrite = void (*)(const ULONG *, UBYTE *, LONG);

template <ULONG F> void ReadRowOf(const UBYTE *p, ULONG *row, LONG width) {
    for (LONG i = 0; i < width; i++, p += PixelBytes[F]) row[i] = read::Read<F, kArgb>(p);
}
template <ULONG F> void WriteRowOf(const ULONG *row, UBYTE *p, LONG width) {
    for (LONG i = 0; i < width; i++, p += PixelBytes[F]) {
        const ULONG w = row[i], r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
        // Encode receives each channel at 8 bits and also cut to 5, 6 and 5 bits. The cut drops
        // low bits without rounding: red 200 becomes 25, green 200 becomes 50.
        const ULONG v = read::Encode<F>(read::Colour{w >> 24, r, g, b, r >> 3, g >> 2, b >> 3});
        if constexpr (PixelBytes[F] == 2) mem::StoreBE16(p, v);
        else if constexpr (PixelBytes[F] == 3) mem::Store24(p, v);
        else mem::StoreBE32(p, v);
    }
}

template <size_t... F> constexpr auto TrueColorRows(std::index_sequence<F...>) {
    // Both branches of the outer choice are compiled for every F, so the inner choice substitutes
    // 6 for an index outside the range; that entry is still null. Format 14 has a kernel here but
    // no row reader or writer, so it can be a source and not a destination.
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
    // The range test must come before the table lookup. An unhandled format leaves the row
    // unchanged, with nothing reported to the caller.
    if (sourceFormat < kPixelFormats && kTrueColorRows[sourceFormat])
        kTrueColorRows[sourceFormat](b, row, source, sx, sy, width);
}

void BlendPaletteRow(const TaggedBlend &b, ULONG *row, const UBYTE *pens, LONG sx, LONG sy, LONG width) {
    if (!b.colorTable) return;
    const ULONG *table = b.colorTable;
    auto colour = [pens, table](LONG i) { return table[pens[i]]; };
    // Passing true lets the top byte of each colour table entry serve as source alpha. The true
    // template argument makes a zero plane byte leave the destination word whole, alpha included.
    BlendByMode<true>(ModeOf(b, true), b, row, sx, sy, width, colour);
}

void ReadRowToArgb(const SurfaceInfo *s, LONG x, LONG y, LONG width, ULONG *row) {
    // For a format without a reader the buffer keeps its old contents, so BlendSurfaceRect checks
    // the table before it starts.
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
    // Readers and writers cover the same formats, 2 to 13, so testing the reader is enough for the
    // write at the end of each row too.
    if (df >= kPixelFormats || !kRowReads[df] || sf >= kPixelFormats) return;
    const bool pens = sf == 1;
    // Format 1 holds pens and needs the colour table; any other source needs a true-colour kernel.
    // With this settled here, the row loop can call through the table without a null test.
    if (pens ? !b.colorTable : !kTrueColorRows[sf]) return;
    TaggedBlend blend = b;
    // The flag is set in a copy from the real destination format, whatever the caller left in it.
    // ModeOf relies on it before using destination alpha.
    blend.destination32 = PixelBytes[df] == 4;
    const ULONG sb = PixelBytes[sf];
    // An ARGB32 destination on word boundaries is its own row buffer.
    const bool inPlace = df == kArgb && !(uintptr_t(PixelAddress(destination, dx, dy, 4)) & 3) &&
                         !(destination->BytesPerRow & 3);
    for (LONG r = 0; r < height; r++) {
        // sy + r gives the source address here and is also passed to the kernel, which keeps the
        // alpha plane on the same row.
        const UBYTE *s = PixelAddress(source, sx, sy + r, sb);
        if (inPlace) {
            ULONG *own = reinterpret_cast<ULONG *>(PixelAddress(destination, dx, dy + r, 4));
            if (pens) BlendPaletteRow(blend, own, s, sx, sy + r, width);
            else kTrueColorRows[sf](blend, own, s, sx, sy + r, width);
            continue;
        }
        // The destination is read first because the blend needs its old pixels, and the whole row
        // is written back only after blending.
        ReadRowToArgb(destination, dx, dy + r, width, row);
        if (pens) BlendPaletteRow(blend, row, s, sx, sy + r, width);
        else kTrueColorRows[sf](blend, row, s, sx, sy + r, width);
        WriteRowFromArgb(row, destination, dx, dy + r, width);
    }
}

} // namespace pixelengine
