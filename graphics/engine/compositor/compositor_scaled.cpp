// The compositor's scaled row readers: one source row picked by the vertical scale and
// resampled horizontally, by the nearest pixel or, filtered, by linear interpolation when
// enlarging and successive averaging when reducing. A source pixel is only read when a
// destination pixel needs it, and never past the source rectangle's last column: the
// interpolation's right neighbour there is that column again.
#include <pixelengine/compositor.h>
#include "compositor_kernels.h"
#include "compositor_rows.h"
#include "../memory/memory_access.h"
#include <algorithm>
#include <array>
#include <utility>

namespace pixelengine {

using compositor::AlphaMode;

namespace {

constexpr LONG kOne = 0x10000;

const UBYTE *At(const SurfaceInfo *s, LONG x, LONG y) {
    return reinterpret_cast<const UBYTE *>(uintptr_t(s->Memory)) + y * s->BytesPerRow + x * LONG(PixelBytes[s->Format]);
}

// Source pixel k of the row with its alpha by the table's rule.
template <ULONG F, AlphaMode M> struct Source {
    const UBYTE *pixels;
    const UBYTE *map;
    ULONG alpha;
    LONG step;
    ULONG operator()(ULONG k) const {
        const ULONG p = compositor::ReadPixel<F>(pixels + k * PixelBytes[F]);
        if constexpr (M == AlphaMode::Map) return (p & 0x00FFFFFF) | ULONG(map[LONG(k) * step]) << 24;
        else if constexpr (M == AlphaMode::Constant) return (p & 0x00FFFFFF) | alpha << 24;
        else return p;
    }
};

ULONG Interpolate(ULONG prev, ULONG next, LONG w) {
    ULONG out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const LONG a = LONG((prev >> shift) & 0xFF), b = LONG((next >> shift) & 0xFF);
        out |= ULONG(a + ((b - a) * w >> 16)) << shift; // arithmetic shift: floor
    }
    return out;
}
constexpr ULONG Average(ULONG a, ULONG b) { return ((a & 0xFEFEFEFE) >> 1) + ((b & 0xFEFEFEFE) >> 1); }

template <typename Src> void Nearest(ULONG count, ULONG *row, const Src &src, QUAD step, ULONG last) {
    QUAD acc = 0;
    ULONG k = 0, readAt = 0, current = src(0);
    for (ULONG i = 0; i < count; i++) {
        if (k != readAt) current = src(readAt = std::min(k, last));
        row[i] = current;
        acc += step;
        if (acc > kOne) {
            const QUAD n = ((acc - (kOne + 1)) >> 16) + 1;
            k += ULONG(n);
            acc -= n << 16;
        }
    }
}

template <typename Src> void Enlarge(ULONG count, ULONG *row, const Src &src, QUAD step, ULONG last) {
    ULONG prev = src(0), next = prev, k = 0;
    QUAD fraction = 0x8000;
    bool advanced = false;
    for (ULONG i = 0; i < count; i++) {
        if (advanced) {
            prev = next;
            next = src(std::min(k, last));
            advanced = false;
        }
        row[i] = Interpolate(prev, next, LONG(fraction));
        fraction += step;
        if (fraction >= kOne) {
            k += ULONG(fraction >> 16);
            fraction &= 0xFFFF;
            advanced = true;
        }
    }
}

template <typename Src> void Reduce(ULONG count, ULONG *row, const Src &src, QUAD step, ULONG last) {
    QUAD acc = 0;
    ULONG k = 0, current = src(0);
    for (ULONG i = 0; i < count; i++) {
        if (i) {
            if (acc > kOne) {
                current = src(std::min(++k, last));
                acc -= kOne;
            }
            while (acc > kOne) {
                current = Average(current, src(std::min(++k, last)));
                acc -= kOne;
            }
        }
        row[i] = current;
        acc += step;
    }
}

// The last column a row may read (a rectangle of no columns reads its first).
ULONG LastColumn(LONG columns) { return columns > 1 ? ULONG(columns - 1) : 0; }

// The source row of destination row rowIndex.
LONG SourceRow(LONG y0, ULONG rowIndex, LONG scaleY) { return y0 + LONG((UQUAD(rowIndex) << 16) / ULONG(scaleY)); }

// One destination row from the pixels src(0) ... src(last) of its source row, by the scale
// and filter.
template <typename Src> void ScaleRow(ULONG count, ULONG *row, const Src &src, LONG scaleX, ULONG filter, ULONG last) {
    if (scaleX == kOne) {
        for (ULONG i = 0; i < count; i++) row[i] = src(std::min(i, last));
        return;
    }
    const QUAD step = QUAD((UQUAD(1) << 32) / ULONG(scaleX));
    if (!(filter & 0xFFFF)) Nearest(count, row, src, step, last);
    else if (scaleX > kOne) Enlarge(count, row, src, step, last);
    else Reduce(count, row, src, step, last);
}

template <ULONG F, AlphaMode M>
void ReadScaled(ULONG count, ULONG rowIndex, ULONG *row, const SurfaceInfo *source, LONG x0, LONG y0, LONG columns,
                const SurfaceInfo *alphaSource, LONG, LONG, LONG scaleX, LONG scaleY, ULONG filter, ULONG alpha,
                LONG alphaStep) {
    if (!count || scaleX <= 0 || scaleY <= 0) return;
    const LONG sy = SourceRow(y0, rowIndex, scaleY);
    Source<F, M> src{At(source, x0, sy), nullptr, alpha, alphaStep};
    if constexpr (M == AlphaMode::Map) src.map = At(alphaSource, x0, sy);
    ScaleRow(count, row, src, scaleX, filter, LastColumn(columns));
}

// The colour with alpha byte k of a map row.
struct SolidThroughMap {
    ULONG colour;
    const UBYTE *map;
    LONG step;
    ULONG operator()(ULONG k) const { return colour | ULONG(map[LONG(k) * step]) << 24; }
};

template <AlphaMode M>
void ScaledSolid(ULONG count, ULONG rowIndex, ULONG *row, const SurfaceInfo *source, LONG, LONG, LONG columns,
                 const SurfaceInfo *alphaSource, LONG mapX0, LONG mapY0, LONG scaleX, LONG scaleY, ULONG filter,
                 ULONG alpha, LONG alphaStep) {
    const ULONG colour = mem::LoadBE32(reinterpret_cast<const UBYTE *>(uintptr_t(source->Memory)));
    if constexpr (M == AlphaMode::Map) {
        // The map is read at the source's positions and scaled like any source, so a map
        // that holds the source rectangle is never read past its last used byte.
        if (!count || scaleX <= 0 || scaleY <= 0) return;
        const SolidThroughMap src{colour & 0x00FFFFFF, At(alphaSource, mapX0, SourceRow(mapY0, rowIndex, scaleY)),
                                  alphaStep};
        ScaleRow(count, row, src, scaleX, filter, LastColumn(columns));
    } else if constexpr (M == AlphaMode::Constant) {
        FillRow(count, row, (colour & 0x00FFFFFF) | alpha << 24);
    } else {
        FillRow(count, row, colour);
    }
}
template <AlphaMode M>
void ScaledSolidVector(ULONG count, ULONG, ULONG *row, const SurfaceInfo *source, LONG, LONG, LONG,
                       const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG, ULONG alpha, LONG) {
    const ULONG colour = mem::LoadBE32(reinterpret_cast<const UBYTE *>(uintptr_t(source->Memory)));
    compositor::VectorFillRow(count, row, M == AlphaMode::Constant ? (colour & 0x00FFFFFF) | alpha << 24 : colour);
}

template <AlphaMode M> struct ScaledTable {
    template <size_t... I> static constexpr std::array<ScaledRowReader, 12> Make(std::index_sequence<I...>) {
        return {ReadScaled<2 + I, M>...};
    }
    static constexpr std::array<ScaledRowReader, 12> kTable = Make(std::make_index_sequence<12>{});
};

} // namespace

ScaledRowReader PickScaledRowReader(const SurfaceInfo *surface, bool hasAlphaMap, bool constantAlpha, bool solid) {
    const bool vector = compositor::VectorEnabled();
    if (solid) {
        if (constantAlpha) return vector ? ScaledSolidVector<AlphaMode::Constant> : ScaledSolid<AlphaMode::Constant>;
        if (hasAlphaMap) return ScaledSolid<AlphaMode::Map>;
        return vector ? ScaledSolidVector<AlphaMode::Plain> : ScaledSolid<AlphaMode::Plain>;
    }
    if (!surface || surface->Format < 2 || surface->Format > 13) return nullptr;
    const ULONG i = surface->Format - 2;
    if (hasAlphaMap) return ScaledTable<AlphaMode::Map>::kTable[i];
    if (constantAlpha) return ScaledTable<AlphaMode::Constant>::kTable[i];
    return ScaledTable<AlphaMode::Plain>::kTable[i];
}

} // namespace pixelengine
