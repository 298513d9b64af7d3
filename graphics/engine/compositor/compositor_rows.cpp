// The compositor's row readers (formats 2-18 into working pixels) and writers (working
// pixels into formats 2-13), and their pickers.
#include <pixelengine/compositor.h>
#include <pixelengine/readers.h>
#include "compositor_kernels.h"
#include "compositor_rows.h"
#include "../memory/memory_access.h"
#include "../memory/pixel_layout.h"
#include "../memory/pixel_read.h"
#include <array>
#include <cstring>
#include <utility>

namespace pixelengine {

using namespace layout;
using compositor::AlphaMode;

namespace {

constexpr ULONG Working(ULONG a, ULONG r, ULONG g, ULONG b) { return a << 24 | r << 16 | g << 8 | b; }

// YUV by the pair: each pixel its own Y and the pair's U and V.
ULONG YuvPixel(ULONG y, ULONG u, ULONG v) {
    const YuvTables &t = YuvToRgbTables;
    const LONG luma = t.y[y];
    return Working(0xFF, read::ClampByte((luma + t.vToRed[v]) >> 16),
                   read::ClampByte((luma - t.vToGreen[v] - t.uToGreen[u]) >> 16),
                   read::ClampByte((luma + t.uToBlue[u]) >> 16));
}
// Where the bytes of a pair lie: even Y, odd Y, U, V.
struct PairLayout {
    UBYTE yEven, yOdd, u, v;
};
constexpr PairLayout PairOf(ULONG f) {
    return f == 17 ? PairLayout{2, 0, 1, 3} : f == 18 ? PairLayout{1, 3, 0, 2} : PairLayout{0, 2, 1, 3};
}

template <AlphaMode M> ULONG WithAlpha(ULONG p, const UBYTE *map, ULONG alpha) {
    if constexpr (M == AlphaMode::Map) return (p & 0x00FFFFFF) | ULONG(*map) << 24;
    else if constexpr (M == AlphaMode::Constant) return (p & 0x00FFFFFF) | alpha << 24;
    else return p;
}

template <ULONG F, AlphaMode M>
void ReadYuv(ULONG count, ULONG *row, const UBYTE *pixels, const UBYTE *map, ULONG alpha, LONG step) {
    constexpr PairLayout l = PairOf(F);
    for (ULONG i = 0; i < count; i += 2, pixels += 4) {
        const ULONG u = pixels[l.u], v = pixels[l.v];
        row[i] = WithAlpha<M>(YuvPixel(pixels[l.yEven], u, v), map, alpha);
        map += step;
        if (i + 1 == count) break;
        row[i + 1] = WithAlpha<M>(YuvPixel(pixels[l.yOdd], u, v), map, alpha);
        map += step;
    }
}
// The two one-byte YUV formats: the byte is the luma of a grey pixel.
template <AlphaMode M>
void ReadLuma(ULONG count, ULONG *row, const UBYTE *pixels, const UBYTE *map, ULONG alpha, LONG step) {
    for (ULONG i = 0; i < count; i++, map += step) row[i] = WithAlpha<M>(YuvPixel(pixels[i], 128, 128), map, alpha);
}

template <ULONG F, AlphaMode M>
void ReadRow(ULONG count, ULONG *row, const UBYTE *pixels, const UBYTE *map, ULONG alpha, LONG step) {
    constexpr ULONG bytes = PixelBytes[F];
    if constexpr (F == 6 && M == AlphaMode::Plain) {
        // The working pixel is ARGB32 as it lies in memory; the row is main memory.
        memcpy(row, pixels, size_t(count) * 4);
    } else {
        for (ULONG i = 0; i < count; i++, pixels += bytes, map += step)
            row[i] = WithAlpha<M>(compositor::ReadPixel<F>(pixels), map, alpha);
    }
}

template <AlphaMode M>
void ReadSolid(ULONG count, ULONG *row, const UBYTE *pixels, const UBYTE *map, ULONG alpha, LONG step) {
    const ULONG colour = mem::LoadBE32(pixels);
    for (ULONG i = 0; i < count; i++, map += step) row[i] = WithAlpha<M>(colour, map, alpha);
}
template <AlphaMode M> void ReadSolidVector(ULONG count, ULONG *row, const UBYTE *pixels, const UBYTE *, ULONG alpha, LONG) {
    compositor::VectorFillRow(count, row, WithAlpha<M>(mem::LoadBE32(pixels), nullptr, alpha));
}

template <AlphaMode M> struct ReaderTable {
    template <size_t... I> static constexpr std::array<RowReader, 17> Make(std::index_sequence<I...>) {
        return {Pick<2 + I>()...};
    }
    template <ULONG F> static constexpr RowReader Pick() {
        if constexpr (F <= 13) return ReadRow<F, M>;
        else if constexpr (F == 15 || F == 16) return ReadLuma<M>;
        else return ReadYuv<F, M>;
    }
    static constexpr std::array<RowReader, 17> kTable = Make(std::make_index_sequence<17>{});
};

// Writers.
template <ULONG F, bool WriteAlpha> void WriteRow(ULONG count, const ULONG *row, UBYTE *pixels) {
    constexpr Layout l = kLayouts[F];
    if constexpr (l.kind == Kind::Argb32) {
        if constexpr (F == 6 && WriteAlpha) {
            for (ULONG i = 0; i < count; i++) mem::StoreBE32(pixels + 4 * i, row[i]);
        } else {
            for (ULONG i = 0; i < count; i++, pixels += 4) {
                const ULONG p = row[i];
                if (WriteAlpha) pixels[l.a] = UBYTE(p >> 24);
                pixels[l.r] = UBYTE(p >> 16), pixels[l.g] = UBYTE(p >> 8), pixels[l.b] = UBYTE(p);
            }
        }
    } else if constexpr (l.kind == Kind::Rgb24) {
        for (ULONG i = 0; i < count; i++, pixels += 3) {
            const ULONG p = row[i];
            pixels[l.r] = UBYTE(p >> 16), pixels[l.g] = UBYTE(p >> 8), pixels[l.b] = UBYTE(p);
        }
    } else {
        for (ULONG i = 0; i < count; i++, pixels += 2) {
            const ULONG p = row[i];
            ULONG v = Pack16(F, (p >> 19) & 31, (p >> 10) & 63, (p >> 3) & 31);
            if constexpr (l.kind == Kind::Rgb555) {
                if (WriteAlpha) v |= (p >> 16) & 0x8000;
                else v |= ULONG(l.littleEndian ? pixels[1] << 8 : pixels[0] << 8) & 0x8000;
            }
            mem::StoreBE16(pixels, InMemoryOrder16(F, v));
        }
    }
}

template <bool WriteAlpha> struct WriterTable {
    template <size_t... I> static constexpr std::array<RowWriter, 12> Make(std::index_sequence<I...>) {
        return {WriteRow<2 + I, WriteAlpha>...};
    }
    static constexpr std::array<RowWriter, 12> kTable = Make(std::make_index_sequence<12>{});
};

} // namespace

RowReader PickRowReader(const SurfaceInfo *surface, bool hasAlphaMap, bool constantAlpha, bool solid) {
    const bool vector = compositor::VectorEnabled();
    if (solid) {
        if (constantAlpha) return vector ? ReadSolidVector<AlphaMode::Constant> : ReadSolid<AlphaMode::Constant>;
        if (hasAlphaMap) return ReadSolid<AlphaMode::Map>;
        return vector ? ReadSolidVector<AlphaMode::Plain> : ReadSolid<AlphaMode::Plain>;
    }
    if (!surface || surface->Format < 2 || surface->Format > 18) return nullptr;
    const ULONG i = surface->Format - 2;
    if (constantAlpha) return ReaderTable<AlphaMode::Constant>::kTable[i];
    if (hasAlphaMap) return ReaderTable<AlphaMode::Map>::kTable[i];
    return ReaderTable<AlphaMode::Plain>::kTable[i];
}

RowWriter PickRowWriter(const SurfaceInfo *surface, bool writeAlpha) {
    if (!surface || surface->Format < 2 || surface->Format > 13) return nullptr;
    return (writeAlpha ? WriterTable<true>::kTable : WriterTable<false>::kTable)[surface->Format - 2];
}

} // namespace pixelengine
