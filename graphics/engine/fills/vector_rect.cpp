// Wide rectangle copy, XOR and fill in 16-byte units with the vector unit.
#include <pixelengine/vector_rect.h>
#include "../memory/memory_access.h"
#include "../memory/vector_ops.h"

namespace pixelengine {

namespace {

struct Rows {
    const UBYTE *s;
    UBYTE *d;
    LONG srcStep, dstStep;
    bool backward;
};

// Backward (bottom row first, each row from its end) when the rectangles share the
// memory and the destination lies below, or on the same row at or right of the source.
Rows PlanRows(const SurfaceInfo *src, LONG sx, LONG sy, const SurfaceInfo *dst, LONG dx, LONG dy, LONG height,
              ULONG b) {
    Rows r{PixelAddress(src, sx, sy, b), PixelAddress(dst, dx, dy, b), src->BytesPerRow, dst->BytesPerRow, false};
    r.backward = src->Memory == dst->Memory && (dy > sy || (dy == sy && dx >= sx));
    if (r.backward) {
        r.s += (height - 1) * r.srcStep;
        r.d += (height - 1) * r.dstStep;
        r.srcStep = -r.srcStep;
        r.dstStep = -r.dstStep;
    }
    return r;
}

vec::Bytes Source(const UBYTE *s, bool together) { return together ? vec::LoadAligned(s) : vec::LoadAny(s); }

// One row forward: bytes to a word boundary of the destination, words to a 16-byte one,
// 32 bytes per step, words, bytes. combine(dst vector, src vector) gives what is stored;
// word(dst word, src word) and byte(dst, src) the same for the scalar steps.
template <typename V, typename W> void RowForward(const UBYTE *s, UBYTE *d, ULONG n, bool words, V combine, W word) {
    auto byte = [&] {
        *d = UBYTE(word(*d, *s));
        s++, d++, n--;
    };
    auto move4 = [&] {
        mem::Store32(d, word(mem::Load32(d), mem::Load32(s)));
        s += 4, d += 4, n -= 4;
    };
    if (words) {
        while (n && (uintptr_t(d) & 3)) byte();
        while (n >= 4 && (uintptr_t(d) & 15)) move4();
    } else {
        while (n && (uintptr_t(d) & 15)) byte();
    }
    if (!(uintptr_t(d) & 15) && n >= 32) {
        vec::TouchAhead(s, 0);
        if (!((uintptr_t(s) ^ uintptr_t(d)) & 15)) {
            for (; n >= 32; s += 32, d += 32, n -= 32) {
                vec::Bytes a = vec::LoadAligned(s), b = vec::LoadAligned(s + 16);
                vec::StoreAligned(d, combine(d, a));
                vec::StoreAligned(d + 16, combine(d + 16, b));
                if ((uintptr_t(s) & 255) < 32) vec::TouchAhead(s, 0);
            }
        } else {
            // Each aligned source block is loaded once and shared by two neighbouring
            // vectors; the last one loaded still holds bytes of the row.
            const vec::Bytes realign = vec_lvsl(0, s);
            vec::Bytes previous = vec_ld(0, s);
            for (; n >= 32; s += 32, d += 32, n -= 32) {
                vec::Bytes middle = vec_ld(16, s), last = vec_ld(31, s);
                vec::StoreAligned(d, combine(d, vec_perm(previous, middle, realign)));
                vec::StoreAligned(d + 16, combine(d + 16, vec_perm(middle, last, realign)));
                previous = last;
                if ((uintptr_t(s) & 255) < 32) vec::TouchAhead(s, 0);
            }
        }
    }
    if (words)
        while (n >= 4) move4();
    while (n) byte();
}

// The mirror image, from the row's end downwards.
template <typename V, typename W> void RowBackward(const UBYTE *s, UBYTE *d, ULONG n, bool words, V combine, W word) {
    s += n, d += n;
    auto byte = [&] {
        s--, d--, n--;
        *d = UBYTE(word(*d, *s));
    };
    auto move4 = [&] {
        s -= 4, d -= 4, n -= 4;
        mem::Store32(d, word(mem::Load32(d), mem::Load32(s)));
    };
    if (words) {
        while (n && (uintptr_t(d) & 3)) byte();
        while (n >= 4 && (uintptr_t(d) & 15)) move4();
    } else {
        while (n && (uintptr_t(d) & 15)) byte();
    }
    if (!(uintptr_t(d) & 15)) {
        const bool together = !((uintptr_t(s) ^ uintptr_t(d)) & 15);
        for (; n >= 32; n -= 32) {
            s -= 32, d -= 32;
            vec::Bytes a = Source(s, together), b = Source(s + 16, together);
            vec::StoreAligned(d + 16, combine(d + 16, b));
            vec::StoreAligned(d, combine(d, a));
        }
    }
    if (words)
        while (n >= 4) move4();
    while (n) byte();
}

template <typename V, typename W>
void WalkRect(const SurfaceInfo *src, LONG sx, LONG sy, const SurfaceInfo *dst, LONG dx, LONG dy, LONG width,
              LONG height, bool words, V combine, W word) {
    if (!DrawableRect(width, height) || src->Format >= kPixelFormats) return;
    const ULONG b = PixelBytes[src->Format];
    const ULONG n = ULONG(width) * b;
    Rows r = PlanRows(src, sx, sy, dst, dx, dy, height, b);
    for (LONG row = 0; row < height; row++, r.s += r.srcStep, r.d += r.dstStep) {
        if (r.backward) RowBackward(r.s, r.d, n, words, combine, word);
        else RowForward(r.s, r.d, n, words, combine, word);
    }
    vec::StopStreams();
}

} // namespace

void VectorCopyRect(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                    LONG width, LONG height) {
    WalkRect(
        source, sx, sy, destination, dx, dy, width, height, true, [](UBYTE *, vec::Bytes v) { return v; },
        [](ULONG, ULONG s) { return s; });
}

void VectorXorRect(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                   LONG width, LONG height) {
    WalkRect(
        source, sx, sy, destination, dx, dy, width, height, false,
        [](UBYTE *d, vec::Bytes v) {
            vec_dstst(d + 256, (16 << 24) | (1 << 16) | 256, 1);
            return vec_xor(vec::LoadAligned(d), v);
        },
        [](ULONG d, ULONG s) { return d ^ s; });
}

namespace {

struct FillPattern {
    ULONG bytes;           // pixel size
    UBYTE pixel[4];        // one pixel in memory order
    alignas(16) UBYTE pattern[48]; // 16 bytes (48 for 3-byte pixels) of whole pixels
};

bool MakePattern(ULONG format, ULONG value, FillPattern &p) {
    switch (format) {
    case 1: p.bytes = 1; break;
    case 2: case 3: p.bytes = 3; break;
    case 4: case 5: case 10: case 11: case 12: case 13: p.bytes = 2; break;
    case 6: case 7: case 8: case 9: p.bytes = 4; break;
    default: return false;
    }
    if (p.bytes == 3) {
        p.pixel[0] = UBYTE(value), p.pixel[1] = UBYTE(value >> 8), p.pixel[2] = UBYTE(value >> 16);
    } else {
        ULONG v = value << (8 * (4 - p.bytes)); // the value's low bytes, big-endian first
        for (ULONG i = 0; i < p.bytes; i++) p.pixel[i] = UBYTE(v >> (24 - 8 * i));
    }
    for (ULONG i = 0; i < 48; i++) p.pattern[i] = p.pixel[i % p.bytes];
    return true;
}

} // namespace

ULONG VectorFillRect(const SurfaceInfo *surface, LONG x, LONG y, LONG width, LONG height, ULONG value,
                     ULONG planeMask) {
    FillPattern p;
    if (!MakePattern(surface->Format, value, p)) return 0;
    if (!DrawableRect(width, height)) return 1;
    const bool masked = p.bytes == 1 && planeMask != 255;
    const UBYTE keep = UBYTE(~planeMask), put = UBYTE(value & planeMask);
    const vec::Bytes keepV = vec_splats(keep), putV = vec_splats(put);
    const vec::Bytes p0 = vec::LoadAligned(p.pattern), p1 = vec::LoadAligned(p.pattern + 16),
                     p2 = vec::LoadAligned(p.pattern + 32);
    // Three vectors keep 3-byte pixels in phase (16 pixels per 48 bytes).
    const ULONG pixelsPer48 = 16;
    UBYTE *row = PixelAddress(surface, x, y, p.bytes);
    for (LONG r = 0; r < height; r++, row += surface->BytesPerRow) {
        UBYTE *d = row;
        ULONG n = ULONG(width);
        auto single = [&] {
            switch (p.bytes) {
            case 1: *d = masked ? UBYTE((*d & keep) | put) : p.pixel[0]; break;
            case 2: __builtin_memcpy(d, p.pixel, 2); break;
            case 3: __builtin_memcpy(d, p.pixel, 3); break;
            default: __builtin_memcpy(d, p.pixel, 4); break;
            }
            d += p.bytes, n--;
        };
        // Pixels of 2 or 4 bytes at an address no whole pixel brings to 16 are stored
        // through the scalar unit, 16 bytes at a time (3-byte pixels always get there).
        for (ULONG lead = 0; n && (uintptr_t(d) & 15) && lead < 16; lead++) single();
        const bool aligned = !(uintptr_t(d) & 15);
        if (masked) {
            for (; n >= 16; n -= 16, d += 16) vec::StoreAligned(d, vec_or(vec_and(vec::LoadAligned(d), keepV), putV));
        } else if (p.bytes != 3 && aligned) {
            // One vector holds whole pixels: 64 bytes per step, then single vectors.
            const ULONG perVector = 16 / p.bytes;
            for (; n >= 4 * perVector; n -= 4 * perVector, d += 64) {
                vec::StoreAligned(d, p0);
                vec::StoreAligned(d + 16, p0);
                vec::StoreAligned(d + 32, p0);
                vec::StoreAligned(d + 48, p0);
            }
            for (; n >= perVector; n -= perVector, d += 16) vec::StoreAligned(d, p0);
        } else if (p.bytes != 3) {
            // The pattern's words, stored by the scalar unit.
            const ULONG perVector = 16 / p.bytes;
            for (; n >= perVector; n -= perVector, d += 16) __builtin_memcpy(d, p.pattern, 16);
        } else {
            for (; n >= pixelsPer48; n -= pixelsPer48, d += 48) {
                vec::StoreAligned(d, p0);
                vec::StoreAligned(d + 16, p1);
                vec::StoreAligned(d + 32, p2);
            }
        }
        while (n) single();
    }
    return 1;
}

} // namespace pixelengine
