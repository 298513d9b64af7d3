// The masked blit kernels: one walk over the mask bits of each source row, a pixel function
// chosen once per blit.
#include <pixelengine/mask_blits.h>
#include <pixelengine/readers.h>
#include <pixelengine/planar.h>
#include <graphics/gfx.h>
#include "../memory/memory_access.h"
#include "../memory/pixel_runs.h"
#include "../memory/scratch.h"
#include <array>

namespace pixelengine {

namespace {

// copy(r, i) for each pixel i of row r whose mask bit (source x + i, source y + r) is set.
// A mask word at a time, so clear words cost one test; only the words a row's pixels need
// are read.
template <typename Copy>
void MaskWalk(const UBYTE *mask, LONG maskBytesPerRow, LONG sx, LONG sy, LONG width, LONG height, Copy copy) {
    for (LONG r = 0; r < height; r++) {
        const UBYTE *word = mask + (sy + r) * maskBytesPerRow + 2 * (sx / 16);
        int bit = 15 - int(sx % 16);
        for (LONG i = 0; i < width; word += 2, bit = 15) {
            const UWORD bits = mem::LoadBE16(word);
            const LONG n = bit + 1 < width - i ? bit + 1 : width - i;
            if (bits == 0) {
                i += n;
                continue;
            }
            for (LONG k = 0; k < n; k++, i++)
                if ((bits >> (bit - k)) & 1) copy(r, i);
        }
    }
}

template <unsigned Size, bool Complement, bool PenOrder> void Store(UBYTE *p, ULONG v) {
    if constexpr (Complement) v = ~v;
    if constexpr (Size == 2) mem::StoreBE16(p, v);
    else if constexpr (Size == 4) mem::StoreBE32(p, v);
    else if constexpr (PenOrder) mem::Store24(p, (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF));
    else mem::Store24(p, v);
}

template <bool PenOrder> constexpr std::array<MaskStore, 10> StoreHalf() {
    return {nullptr,
            nullptr,
            Store<2, true, PenOrder>,
            Store<3, true, PenOrder>,
            Store<4, true, PenOrder>,
            nullptr,
            nullptr,
            Store<2, false, PenOrder>,
            Store<3, false, PenOrder>,
            Store<4, false, PenOrder>};
}

// The 8-bit pixel functions: plain or complemented, with or without a plane mask. The
// kernel's walk is made once for each (with(put) calls f with the one that applies), so
// the pixel function is inlined into it.
template <bool Complement, bool Masked> struct Put {
    void operator()(UBYTE *d, UBYTE s, UBYTE m) const {
        const UBYTE v = Complement ? UBYTE(~s) : s;
        *d = Masked ? UBYTE((*d & ~m) | (v & m)) : v;
    }
};
// The 8-bit masked blit's rows: four pixels at a time under the whole-pixel masks of their
// mask bits and the plane mask, so only clear mask words and the ends of a mask word's run
// go pixel by pixel.
template <bool Complement, bool Masked>
void MaskRows8(const UBYTE *mask, LONG maskBytesPerRow, const UBYTE *src, LONG srcStep, UBYTE *dst, LONG dstStep,
               LONG sx, LONG sy, LONG width, LONG height, UBYTE planeMask) {
    const Put<Complement, Masked> put;
    const ULONG planes = Masked ? mem::ByteWord(planeMask) : 0xFFFFFFFF;
    for (LONG r = 0; r < height; r++) {
        const UBYTE *word = mask + (sy + r) * maskBytesPerRow + 2 * (sx / 16);
        const UBYTE *s = src + r * srcStep;
        UBYTE *d = dst + r * dstStep;
        int bit = 15 - int(sx % 16);
        for (LONG i = 0; i < width; word += 2, bit = 15) {
            const UWORD bits = mem::LoadBE16(word);
            const LONG n = bit + 1 < width - i ? bit + 1 : width - i;
            if (bits == 0) {
                i += n;
                continue;
            }
            LONG k = 0;
            if (n == 16) {
                // A whole mask word: all set and every plane, sixteen pixels copied straight;
                // otherwise four merges with no branch between them (under emulation a
                // branch costs more than the merge).
                const UBYTE *from = s + i;
                UBYTE *at = d + i;
                if (!Masked && bits == 0xFFFF) {
                    for (unsigned q = 0; q < 16; q += 4)
                        mem::StoreBE32(at + q, Complement ? ~mem::LoadBE32(from + q) : mem::LoadBE32(from + q));
                } else {
                    for (unsigned q = 0; q < 16; q += 4) {
                        const ULONG m = runs::kPixelMasks<1>[(bits >> (12 - q)) & 15] & planes;
                        const ULONG v = Complement ? ~mem::LoadBE32(from + q) : mem::LoadBE32(from + q);
                        mem::StoreBE32(at + q, (mem::LoadBE32(at + q) & ~m) | (v & m));
                    }
                }
                i += 16;
                continue;
            }
            for (; k + 4 <= n; k += 4) {
                const ULONG m = runs::kPixelMasks<1>[(bits >> (bit - k - 3)) & 15] & planes;
                const ULONG v = Complement ? ~mem::LoadBE32(s + i + k) : mem::LoadBE32(s + i + k);
                UBYTE *at = d + i + k;
                if (m == 0xFFFFFFFF) mem::StoreBE32(at, v);
                else if (m) mem::StoreBE32(at, (mem::LoadBE32(at) & ~m) | (v & m));
            }
            for (; k < n; k++)
                if ((bits >> (bit - k)) & 1) put(d + i + k, s[i + k], planeMask);
            i += n;
        }
    }
}

template <typename F> void WithBytePut(bool complement, UBYTE planeMask, F f) {
    if (planeMask == 0xFF) complement ? f(Put<true, false>{}) : f(Put<false, false>{});
    else complement ? f(Put<true, true>{}) : f(Put<false, true>{});
}

// Complemented unless both top minterm bits are set (8-bit and alpha kernels), or only when
// both are clear (kernels that store pixel values).
bool ComplementUnlessC0(ULONG minterm) { return (minterm & 0xC0) != 0xC0; }
bool ComplementWhenNone(ULONG minterm) { return (minterm & 0xC0) == 0; }

MaskStore StoreFor(const std::array<MaskStore, 10> &half, ULONG bytes, bool complement) {
    return bytes < 5 ? half[bytes + (complement ? 0 : 5)] : nullptr;
}

constexpr auto kConverted = StoreHalf<false>();
constexpr auto kPens = StoreHalf<true>();

ULONG AlphaOffset(ULONG format) { return format == 8 || format == 9 ? 3 : 0; }
bool HasAlphaByte(ULONG format) { return format >= 6 && format <= 9; }

// Planar rows through a pen buffer: convert(r) fills the buffer with row r's pens.
template <typename Copy>
void PlanarWalk(const BitMap *bm, const UBYTE *mask, LONG sx, LONG sy, LONG width, LONG height, Copy copy) {
    Scratch buffer(ULONG(width) + 15);
    if (!buffer.get()) return;
    UBYTE *pens = buffer.get();
    for (LONG r = 0; r < height; r++) {
        PlanarToPens(bm, sx, sy + r, pens, ULONG(width));
        MaskWalk(mask, bm->BytesPerRow, sx, sy + r, width, 1, [&](LONG, LONG i) { copy(r, i, pens[i]); });
    }
}

} // namespace

constinit const MaskStores MaskStoreTable = {
    {kConverted[0], kConverted[1], kConverted[2], kConverted[3], kConverted[4], kConverted[5], kConverted[6],
     kConverted[7], kConverted[8], kConverted[9]},
    {kPens[0], kPens[1], kPens[2], kPens[3], kPens[4], kPens[5], kPens[6], kPens[7], kPens[8], kPens[9]}};

void MaskBlit8(const SurfaceInfo *s, const SurfaceInfo *d, const UBYTE *mask, LONG sx, LONG sy, LONG dx, LONG dy,
               LONG width, LONG height, ULONG planeMaskAndMinterm, LONG maskBytesPerRow) {
    if (!mask || !DrawableRect(width, height)) return;
    const UBYTE planeMask = UBYTE(planeMaskAndMinterm >> 8);
    const UBYTE *src = PixelAddress(s, sx, sy, 1);
    UBYTE *dst = PixelAddress(d, dx, dy, 1);
    const bool complement = ComplementUnlessC0(planeMaskAndMinterm & 0xFF);
    // A blit within one surface keeps its pixel order (each pixel read just before it is
    // stored); apart, rows go by words.
    const LONG sStep = s->BytesPerRow, dStep = d->BytesPerRow;
    auto first = [height](const UBYTE *p, LONG step) { return step < 0 ? p + LONG(height - 1) * step : p; };
    auto end = [height, width](const UBYTE *p, LONG step) { return (step > 0 ? p + LONG(height - 1) * step : p) + width; };
    const bool apart = end(src, sStep) <= first(dst, dStep) || end(dst, dStep) <= first(src, sStep);
    if (!apart) {
        WithBytePut(complement, planeMask, [&](auto put) {
            MaskWalk(mask, maskBytesPerRow, sx, sy, width, height,
                     [&](LONG r, LONG i) { put(dst + r * dStep + i, src[r * sStep + i], planeMask); });
        });
        return;
    }
    auto rows = complement ? (planeMask == 0xFF ? MaskRows8<true, false> : MaskRows8<true, true>)
                           : (planeMask == 0xFF ? MaskRows8<false, false> : MaskRows8<false, true>);
    rows(mask, maskBytesPerRow, src, sStep, dst, dStep, sx, sy, width, height, planeMask);
}

void MaskBlitConvert(const SurfaceInfo *s, const SurfaceInfo *d, const UBYTE *mask, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, ULONG minterm, LONG maskBytesPerRow) {
    if (!mask || !DrawableRect(width, height) || s->Format >= kPixelFormats || d->Format >= kPixelFormats) return;
    const ULONG sb = PixelBytes[s->Format], db = PixelBytes[d->Format];
    const MaskStore store = StoreFor(kConverted, db, ComplementWhenNone(minterm));
    if (!store) return;
    const PixelReader read = PixelReaderFor(s->Format, d->Format);
    const UBYTE *src = PixelAddress(s, sx, sy, sb);
    UBYTE *dst = PixelAddress(d, dx, dy, db);
    MaskWalk(mask, maskBytesPerRow, sx, sy, width, height, [&](LONG r, LONG i) {
        store(dst + r * d->BytesPerRow + i * LONG(db), read(src + r * s->BytesPerRow + i * LONG(sb)));
    });
}

void MaskBlitPens(const SurfaceInfo *s, const SurfaceInfo *d, const ULONG *pens, LONG sx, LONG sy, LONG dx, LONG dy,
                  LONG width, LONG height, ULONG minterm, const UBYTE *mask, LONG maskBytesPerRow) {
    if (!mask || !pens || !DrawableRect(width, height) || d->Format >= kPixelFormats) return;
    const ULONG db = PixelBytes[d->Format];
    const MaskStore store = StoreFor(kPens, db, ComplementWhenNone(minterm));
    if (!store) return;
    const UBYTE *src = PixelAddress(s, sx, sy, 1);
    UBYTE *dst = PixelAddress(d, dx, dy, db);
    MaskWalk(mask, maskBytesPerRow, sx, sy, width, height, [&](LONG r, LONG i) {
        store(dst + r * d->BytesPerRow + i * LONG(db), pens[1 + src[r * s->BytesPerRow + i]]);
    });
}

void MaskBlitToAlpha(const SurfaceInfo *s, const SurfaceInfo *d, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                     LONG height, ULONG minterm, const UBYTE *mask, LONG maskBytesPerRow) {
    if (!mask || !HasAlphaByte(d->Format) || !DrawableRect(width, height)) return;
    const UBYTE *src = PixelAddress(s, sx, sy, 1);
    UBYTE *dst = PixelAddress(d, dx, dy, 4) + AlphaOffset(d->Format);
    WithBytePut(ComplementUnlessC0(minterm), 0xFF, [&](auto put) {
        MaskWalk(mask, maskBytesPerRow, sx, sy, width, height, [&](LONG r, LONG i) {
            put(dst + r * d->BytesPerRow + 4 * i, src[r * s->BytesPerRow + i], 0xFF);
        });
    });
}

void MaskBlitFromAlpha(const SurfaceInfo *s, const SurfaceInfo *d, LONG sx, LONG sy, LONG dx, LONG dy, LONG width,
                       LONG height, ULONG minterm, const UBYTE *mask, LONG maskBytesPerRow) {
    if (!mask || !HasAlphaByte(s->Format) || !DrawableRect(width, height)) return;
    const UBYTE *src = PixelAddress(s, sx, sy, 4) + AlphaOffset(s->Format);
    UBYTE *dst = PixelAddress(d, dx, dy, 1);
    WithBytePut(ComplementUnlessC0(minterm), 0xFF, [&](auto put) {
        MaskWalk(mask, maskBytesPerRow, sx, sy, width, height, [&](LONG r, LONG i) {
            put(dst + r * d->BytesPerRow + i, src[r * s->BytesPerRow + 4 * i], 0xFF);
        });
    });
}

void MaskBlitPlanar8(const BitMap *bm, const SurfaceInfo *d, const UBYTE *mask, LONG sx, LONG sy, LONG dx, LONG dy,
                     LONG width, LONG height, ULONG minterm, ULONG planeMaskShifted) {
    if (!mask || !DrawableRect(width, height)) return;
    const UBYTE planeMask = UBYTE(planeMaskShifted >> 8);
    UBYTE *dst = PixelAddress(d, dx, dy, 1);
    WithBytePut(ComplementUnlessC0(minterm), planeMask, [&](auto put) {
        PlanarWalk(bm, mask, sx, sy, width, height,
                   [&](LONG r, LONG i, UBYTE pen) { put(dst + r * d->BytesPerRow + i, pen, planeMask); });
    });
}

void MaskBlitPlanarPens(const BitMap *bm, const SurfaceInfo *d, const UBYTE *mask, const ULONG *pens, LONG sx, LONG sy,
                        LONG dx, LONG dy, LONG width, LONG height, ULONG minterm) {
    if (!mask || !pens || !DrawableRect(width, height) || d->Format >= kPixelFormats) return;
    const ULONG db = PixelBytes[d->Format];
    const MaskStore store = StoreFor(kPens, db, ComplementWhenNone(minterm));
    if (!store) return;
    UBYTE *dst = PixelAddress(d, dx, dy, db);
    PlanarWalk(bm, mask, sx, sy, width, height,
               [&](LONG r, LONG i, UBYTE pen) { store(dst + r * d->BytesPerRow + i * LONG(db), pens[1 + pen]); });
}

} // namespace pixelengine
