// The vector unit's converting copy. Each routine splits a row by the destination: pixels up
// to the first 16-byte boundary and after the last whole group go through the pixel
// reader; the whole vectors in between go in groups of sixteen pixels (then single vectors
// of 32- or 16-bit pixels): each group is gathered from the source into four channel
// vectors (lane i is pixel i), and the channels are packed into the destination's layout.
#include <pixelengine/direct_blit.h>
#include <pixelengine/readers.h>
#include <pixelengine/vector_rect.h>
#include "../memory/memory_access.h"
#include "../memory/pixel_layout.h"
#include "../memory/vector_ops.h"

namespace pixelengine {

using namespace layout;
using vec::Bytes;

namespace {

constexpr bool Is24(ULONG f) { return f == 2 || f == 3; }
constexpr bool Is565(ULONG f) { return f == 4 || f == 10 || f == 12; }
constexpr bool Is555(ULONG f) { return f == 5 || f == 11 || f == 13; }
constexpr bool Is32(ULONG f) { return f >= 6 && f <= 9; }
// RGB16PC and RGB16, RGB15PC and RGB15: the same pixels in the other byte order.
constexpr bool ByteSwapPair(ULONG s, ULONG d) {
    return (s == 4 && d == 10) || (s == 10 && d == 4) || (s == 5 && d == 11) || (s == 11 && d == 5);
}

// Routine numbers: 1 15-bit to 24, 2 15-bit to 32, 3 565 to 24, 4 565 to 32, 5 24 to
// 15-bit, 6 24 to 565, 7 24-bit swap, 8 24 to 32, 9 32-bit reorder, 10 32 to 24, 11 32 to
// 15-bit, 12 32 to 565, 13 copy, 14 16-bit byte swap.
constexpr UBYTE Routine(ULONG s, ULONG d) {
    if (s > 13 || d > 13) return 0;
    if (s == 1 && d == 1) return 13;
    if (s < 2 || d < 2) return 0;
    if (Is24(s)) return Is24(d) ? (s == d ? 13 : 7) : Is565(d) ? 6 : Is555(d) ? 5 : 8;
    if (Is32(s)) return Is24(d) ? 10 : Is565(d) ? 12 : Is555(d) ? 11 : (s == d ? 13 : 9);
    const bool wide = Is565(s);
    if (Is24(d)) return wide ? 3 : 1;
    if (Is32(d)) return wide ? 4 : 2;
    if (s == d) return 13;
    if (ByteSwapPair(s, d)) return 14;
    return 0;
}

struct Matrix {
    UBYTE routine[14][15];
};
constexpr Matrix MakeMatrix() {
    Matrix m{};
    for (ULONG s = 0; s < 14; s++)
        for (ULONG d = 0; d < 15; d++) m.routine[s][d] = Routine(s, d);
    return m;
}
constexpr Matrix kMatrix = MakeMatrix();

Bytes Splat(UBYTE v) { return vec_splats(v); }

// count (1-16) bytes at p of any alignment in the first lanes, reading only aligned blocks
// that hold bytes of the range.
Bytes LoadPart(const UBYTE *p, ULONG count) {
    return vec_perm(vec_ld(0, p), vec_ld(int(count - 1), p), vec_lvsl(0, p));
}

// Lane i takes byte c[i] (0-63) of the 64 bytes v[0..3].
Bytes Gather(const Bytes (&v)[4], Bytes c) {
    return vec_sel(vec_perm(v[0], v[1], c), vec_perm(v[2], v[3], c), vec_cmpgt(c, Splat(31)));
}

Bytes Control(const UBYTE (&bytes)[16]) {
    alignas(16) UBYTE b[16];
    for (int i = 0; i < 16; i++) b[i] = bytes[i];
    return vec_ld(0, b);
}

// Lane i = byte stride * i + offset of the group.
Bytes Lanes(ULONG stride, ULONG offset) {
    UBYTE b[16];
    for (ULONG i = 0; i < 16; i++) b[i] = UBYTE((stride * i + offset) & 63);
    return Control(b);
}

struct Channels {
    Bytes a, r, g, b;
};

// What one call prepares: the gathers of the source's channels and the packing of the
// destination's.
struct Plan {
    ULONG sf, df, sb, db, small; // small: the pixels of one destination vector (16 for 3-byte pixels)
    Bytes srcA, srcR, srcG, srcB; // 24/32-bit sources: the channel gathers
    Bytes srcHigh, srcLow;        // 16-bit sources: the gathers of the value's two bytes
    Bytes pack24[3];              // 24-bit destinations: the three vectors' gathers
};

Plan MakePlan(ULONG sf, ULONG df) {
    Plan p{};
    p.sf = sf, p.df = df, p.sb = PixelBytes[sf], p.db = PixelBytes[df];
    p.small = p.db == 3 ? 16 : 16 / p.db;
    const Layout &s = kLayouts[sf];
    if (p.sb == 2) {
        p.srcHigh = Lanes(2, s.littleEndian ? 1 : 0);
        p.srcLow = Lanes(2, s.littleEndian ? 0 : 1);
    } else {
        p.srcA = Lanes(p.sb, s.a), p.srcR = Lanes(p.sb, s.r), p.srcG = Lanes(p.sb, s.g), p.srcB = Lanes(p.sb, s.b);
    }
    if (p.db == 3) {
        // Channel vectors in memory order make bytes 0-15, 16-31, 32-47 of a 48-byte block.
        for (ULONG k = 0; k < 3; k++) {
            UBYTE b[16];
            for (ULONG j = 0; j < 16; j++) {
                const ULONG byte = 16 * k + j;
                b[j] = UBYTE((byte % 3) * 16 + byte / 3);
            }
            p.pack24[k] = Control(b);
        }
    }
    return p;
}

Channels Decode(const Plan &p, const UBYTE *s, ULONG pixels) {
    Bytes v[4] = {Splat(0), Splat(0), Splat(0), Splat(0)};
    const ULONG bytes = pixels * p.sb;
    for (ULONG k = 0; k < 4 && 16 * k < bytes; k++) v[k] = LoadPart(s + 16 * k, bytes - 16 * k > 16 ? 16 : bytes - 16 * k);
    Channels c;
    if (p.sb != 2) {
        c.a = p.sb == 4 ? Gather(v, p.srcA) : Splat(0xFF);
        c.r = Gather(v, p.srcR), c.g = Gather(v, p.srcG), c.b = Gather(v, p.srcB);
        return c;
    }
    const Bytes hi = Gather(v, p.srcHigh), lo = Gather(v, p.srcLow);
    Bytes top, g, bottom;
    if (Is565(p.sf)) {
        top = vec_sr(hi, Splat(3));
        const Bytes g6 = vec_or(vec_sl(vec_and(hi, Splat(7)), Splat(3)), vec_sr(lo, Splat(5)));
        g = vec_or(vec_sl(g6, Splat(2)), vec_sr(g6, Splat(4)));
    } else {
        top = vec_and(vec_sr(hi, Splat(2)), Splat(31));
        const Bytes g5 = vec_or(vec_sl(vec_and(hi, Splat(3)), Splat(3)), vec_sr(lo, Splat(5)));
        g = vec_or(vec_sl(g5, Splat(3)), vec_sr(g5, Splat(2)));
    }
    bottom = vec_and(lo, Splat(31));
    top = vec_or(vec_sl(top, Splat(3)), vec_sr(top, Splat(2)));
    bottom = vec_or(vec_sl(bottom, Splat(3)), vec_sr(bottom, Splat(2)));
    const bool blueTop = kLayouts[p.sf].blueTop;
    c.a = Splat(0xFF), c.g = g;
    c.r = blueTop ? bottom : top;
    c.b = blueTop ? top : bottom;
    return c;
}

// Stores the group of pixels (16, or one vector's) at the 16-byte aligned d.
void Encode(const Plan &p, const Channels &c, UBYTE *d, ULONG pixels) {
    const Layout &l = kLayouts[p.df];
    if (p.db == 4) {
        Bytes byOffset[4];
        byOffset[l.a] = c.a, byOffset[l.r] = c.r, byOffset[l.g] = c.g, byOffset[l.b] = c.b;
        using Halves = __vector unsigned short;
        const Halves first = Halves(vec_mergeh(byOffset[0], byOffset[1]));
        const Halves second = Halves(vec_mergeh(byOffset[2], byOffset[3]));
        vec::StoreAligned(d, Bytes(vec_mergeh(first, second)));
        if (pixels == 16) {
            const Halves third = Halves(vec_mergel(byOffset[0], byOffset[1]));
            const Halves fourth = Halves(vec_mergel(byOffset[2], byOffset[3]));
            vec::StoreAligned(d + 16, Bytes(vec_mergel(first, second)));
            vec::StoreAligned(d + 32, Bytes(vec_mergeh(third, fourth)));
            vec::StoreAligned(d + 48, Bytes(vec_mergel(third, fourth)));
        }
    } else if (p.db == 3) {
        Bytes v[4];
        v[l.r] = c.r, v[l.g] = c.g, v[l.b] = c.b, v[3] = Splat(0);
        for (int k = 0; k < 3; k++) vec::StoreAligned(d + 16 * k, Gather(v, p.pack24[k]));
    } else {
        const Bytes top5 = vec_sr(l.blueTop ? c.b : c.r, Splat(3)), bottom5 = vec_sr(l.blueTop ? c.r : c.b, Splat(3));
        Bytes hi, lo;
        if (Is565(p.df)) {
            const Bytes g6 = vec_sr(c.g, Splat(2));
            hi = vec_or(vec_sl(top5, Splat(3)), vec_sr(g6, Splat(3)));
            lo = vec_or(vec_sl(g6, Splat(5)), bottom5);
        } else {
            // The vector part sets the spare bit of every 15-bit pixel.
            const Bytes g5 = vec_sr(c.g, Splat(3));
            hi = vec_or(Splat(0x80), vec_or(vec_sl(top5, Splat(2)), vec_sr(g5, Splat(3))));
            lo = vec_or(vec_sl(g5, Splat(5)), bottom5);
        }
        const Bytes first = l.littleEndian ? lo : hi, second = l.littleEndian ? hi : lo;
        vec::StoreAligned(d, vec_mergeh(first, second));
        if (pixels == 16) vec::StoreAligned(d + 16, vec_mergel(first, second));
    }
}

void StoreOne(UBYTE *d, ULONG bytes, ULONG v) {
    if (bytes == 4) mem::StoreBE32(d, v);
    else if (bytes == 3) mem::Store24(d, v);
    else mem::StoreBE16(d, v);
}

void ConvertRows(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                 LONG width, LONG height, bool byteSwap) {
    const Plan p = MakePlan(source->Format, destination->Format);
    const PixelReader read = PixelReaderFor(p.sf, p.df);
    const Bytes swap = Control({1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14});
    const UBYTE *srcRow = PixelAddress(source, sx, sy, p.sb);
    UBYTE *dstRow = PixelAddress(destination, dx, dy, p.db);
    for (LONG r = 0; r < height; r++, srcRow += source->BytesPerRow, dstRow += destination->BytesPerRow) {
        const UBYTE *s = srcRow;
        UBYTE *d = dstRow;
        ULONG n = ULONG(width);
        auto single = [&] {
            StoreOne(d, p.db, read(s));
            s += p.sb, d += p.db, n--;
        };
        // A whole pixel reaches a 16-byte boundary only when the address is a multiple of
        // the pixel's alignment (always for 3-byte pixels).
        const bool reachable = p.db == 3 || (uintptr_t(d) & (p.db - 1)) == 0;
        if (!reachable) {
            while (n) single();
            continue;
        }
        while (n && (uintptr_t(d) & 15)) single();
        if (byteSwap) {
            for (; n >= p.small; n -= p.small, s += 16, d += 16) {
                const Bytes v = LoadPart(s, 16);
                vec::StoreAligned(d, vec_perm(v, v, swap));
            }
        } else {
            const ULONG groups[2] = {16, p.small};
            for (ULONG group : groups)
                for (; n >= group; n -= group, s += group * p.sb, d += group * p.db)
                    Encode(p, Decode(p, s, group), d, group);
        }
        while (n) single();
    }
}

} // namespace

UBYTE VectorConversionRoutine(ULONG sourceFormat, ULONG destinationFormat) {
    if (sourceFormat > 13 || destinationFormat > 14) return 0;
    return kMatrix.routine[sourceFormat][destinationFormat];
}

bool ConvertRectVector(const SurfaceInfo *source, LONG sx, LONG sy, const SurfaceInfo *destination, LONG dx, LONG dy,
                       LONG width, LONG height) {
    const UBYTE routine = VectorConversionRoutine(source->Format, destination->Format);
    if (!routine) return false;
    if (!DrawableRect(width, height)) return true;
    if (routine == 13) VectorCopyRect(source, sx, sy, destination, dx, dy, width, height);
    else ConvertRows(source, sx, sy, destination, dx, dy, width, height, routine == 14);
    return true;
}

} // namespace pixelengine
