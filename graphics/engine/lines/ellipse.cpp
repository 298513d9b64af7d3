// Ellipse outlines: the midpoint rule in 64-bit terms, and one store per member.
#include <pixelengine/lines.h>
#include "../memory/pixel_ops.h"

namespace pixelengine {

namespace {

using I64 = long long;

// Calls plot(x, y) for every outline pixel once.
template <typename Plot> void Midpoint(LONG cx, LONG cy, LONG rxIn, LONG ryIn, Plot plot) {
    // The radii are widened before any product: with both at 32767, K starts near 2^47, far past
    // 32 bits.
    const I64 rx = rxIn, ry = ryIn, A = rx * rx, B = ry * ry;
    // Through both loops K stays 4 * B * X and acc 4 * A * Y, so a step needs only additions.
    // Radii 2 and 1 start with K = 8 and D = 2 + 4 - 8 = -2.
    I64 K = 4 * B * rx, acc = 0, X = rx, Y = 0, D = 2 * B + A - K;
    // Mirrors one point into the four quadrants. On an axis the mirror images coincide and are
    // skipped, as a second XOR of the same pixel would undo the first.
    auto plot4 = [&](I64 x, I64 y) {
        const I64 right = cx + x, left = cx - x, bottom = cy + y, top = cy - y;
        plot(right, bottom);
        if (right > left) plot(left, bottom);
        if (bottom > top) {
            plot(right, top);
            if (right > left) plot(left, top);
        }
    };
    // The steep part: Y steps on every turn, and the sign of E tells whether X steps in too. A
    // zero radius makes D start at zero or more and skips it.
    if (D < 0) {
        I64 E = 2 * A + B - 2 * B * rx;
        do {
            plot4(X, Y);
            acc += 4 * A;
            Y++;
            if (E < 0) {
                E += 2 * A + acc;
                D += acc;
            } else {
                X--;
                K -= 4 * B;
                E += 2 * A - K + acc;
                D += 2 * B - K + acc;
            }
        } while (D < 0);
    }
    bool ran = false, lastRaisedY = false;
    // The flat part: X steps on every turn, and Y only while D is negative.
    for (; X >= 0; X--) {
        ran = true;
        plot4(X, Y);
        K -= 4 * B;
        lastRaisedY = D < 0;
        if (D < 0) {
            Y++;
            acc += 4 * A;
            D += 2 * B + acc - K;
        } else {
            D += 2 * B - K;
        }
    }
    // A narrow ellipse can reach the vertical axis before its tip; this draws the rest of the
    // axis. With radii 1 and 10 the loops end at Y = 8, already plotted, so rows 9 and 10 are
    // added. A Y raised after the last plot is still undrawn and is where it starts.
    for (I64 y = (!ran || lastRaisedY) ? Y : Y + 1; y <= ry; y++) {
        plot(cx, cy + y);
        if (y > 0) plot(cx, cy - y);
    }
}

// Radii run from 0 to 32767; a negative one (never meant) draws nothing.
template <unsigned Size, typename Op> void Outline(const SurfaceInfo *s, LONG cx, LONG cy, LONG rx, LONG ry, Op op) {
    if (rx < 0 || ry < 0 || rx > kMaxRectSide || ry > kMaxRectSide) return;
    UBYTE *memory = reinterpret_cast<UBYTE *>(uintptr_t(s->Memory));
    const LONG row = s->BytesPerRow;
    // No pixel is tested against the surface, so the caller's centre and radii must keep the
    // outline inside it.
    Midpoint(cx, cy, rx, ry, [&](I64 x, I64 y) { op(memory + LONG(y) * row + LONG(x) * LONG(Size)); });
}

template <unsigned Size> void Draw(const SurfaceInfo *s, LONG cx, LONG cy, LONG rx, LONG ry, ULONG colour) {
    Outline<Size>(s, cx, cy, rx, ry, [colour](UBYTE *p) { ops::Store<Size>(p, colour); });
}

template <unsigned Size> void Invert(const SurfaceInfo *s, LONG cx, LONG cy, LONG rx, LONG ry, ULONG value) {
    // 3-byte pixels ignore the value and flip all 24 bits.
    const ULONG x = Size == 1 ? value & 0xFF : Size == 2 ? value & 0xFFFF : Size == 3 ? 0xFFFFFF : value;
    Outline<Size>(s, cx, cy, rx, ry, [x](UBYTE *p) { ops::Store<Size>(p, ops::Load<Size>(p) ^ x); });
}

void Nothing(const SurfaceInfo *, LONG, LONG, LONG, LONG, ULONG) {}

struct Tables {
    EllipseMember draw[kPixelFormats], invert[kPixelFormats];
};
constexpr Tables MakeTables() {
    Tables t{};
    for (ULONG f = 0; f < kPixelFormats; f++) {
        // Set first, so that skipped formats and those of class None still have a function to
        // call.
        t.draw[f] = t.invert[f] = Nothing;
        // Formats 14-20 draw nothing; 21 is drawn as an 8-bit surface.
        if (f >= 14 && f <= 20) continue;
        switch (FormatClass[f]) {
        case SizeClass::Clut8: t.draw[f] = Draw<1>, t.invert[f] = Invert<1>; break;
        case SizeClass::Direct16: t.draw[f] = Draw<2>, t.invert[f] = Invert<2>; break;
        case SizeClass::Direct24: t.draw[f] = Draw<3>, t.invert[f] = Invert<3>; break;
        case SizeClass::Direct32: t.draw[f] = Draw<4>, t.invert[f] = Invert<4>; break;
        case SizeClass::None: break;
        }
    }
    return t;
}
constexpr Tables kTables = MakeTables();

} // namespace

// The entries are listed by hand: if kPixelFormats grows, a format not added here and below gets a
// null pointer.
const EllipseMember EllipseTable[kPixelFormats] = {
#define D(f) kTables.draw[f]
    D(0), D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8), D(9), D(10), D(11), D(12), D(13), D(14), D(15), D(16),
    D(17), D(18), D(19), D(20), D(21),
#undef D
};
const EllipseMember EllipseInvertTable[kPixelFormats] = {
#define I(f) kTables.invert[f]
    I(0), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9), I(10), I(11), I(12), I(13), I(14), I(15), I(16),
    I(17), I(18), I(19), I(20), I(21),
#undef I
};

void DrawSurfaceEllipse8Masked(const SurfaceInfo *s, LONG cx, LONG cy, LONG rx, LONG ry, ULONG colour,
                               ULONG planeMask) {
    // With mask 0x0F, colour 0x35 over pixel 0xA2 gives 0x05 | 0xA0 = 0xA5.
    const UBYTE put = UBYTE(colour & planeMask), keep = UBYTE(~planeMask);
    Outline<1>(s, cx, cy, rx, ry, [=](UBYTE *p) { *p = UBYTE(put | (*p & keep)); });
}

void DrawSurfaceEllipse(const SurfaceInfo *s, LONG cx, LONG cy, LONG rx, LONG ry, ULONG colour, ULONG planeMask,
                        ULONG format) {
    if (format >= kPixelFormats) return;
    // Only format 1 honours the plane mask; a full mask takes the plain store, which need not read
    // the pixel.
    if (format == 1) {
        if (planeMask == 255) Draw<1>(s, cx, cy, rx, ry, colour);
        else DrawSurfaceEllipse8Masked(s, cx, cy, rx, ry, colour, planeMask);
        return;
    }
    if (format == 2 || format == 3) colour = ops::Swap24(colour);
    EllipseTable[format](s, cx, cy, rx, ry, colour);
}

// The caller's xorValue counts for format 1 alone; the others take their mask from
// FormatInversionMask.
void InvertSurfaceEllipse(const SurfaceInfo *s, LONG cx, LONG cy, LONG rx, LONG ry, ULONG xorValue, ULONG format) {
    if (format >= kPixelFormats) return;
    if (format == 1) return Invert<1>(s, cx, cy, rx, ry, xorValue);
    EllipseInvertTable[format](s, cx, cy, rx, ry, FormatInversionMask[format]);
}

} // namespace pixelengine
