// Line clipping by outcodes; intersections in integers, rounded half away from zero.
#include <pixelengine/lines.h>

namespace pixelengine {

namespace {

using I64 = long long;

// Rounds v / 10 half away from zero.
I64 Round10(I64 v) { return v >= 0 ? (v + 5) / 10 : (v - 5) / 10; }

// One clipping step of the end point whose code is given, from the anchor (the start as it
// was passed). False when the direction cannot reach the edge (a record that does not fit
// the points).
bool MoveToEdge(const ClipRect *r, const LineDirection *d, ULONG code, LONG ax, LONG ay, LONG &x, LONG &y) {
    if (code & (ClipLeft | ClipRight)) {
        if (d->Dx == 0) return false;
        const LONG edge = (code & ClipLeft) ? r->Left : r->Right;
        y = WORD(ay + Round10(I64(d->Dy) * 10 * (edge - ax) / d->Dx));
        x = edge;
    } else {
        if (d->Dy == 0) return false;
        const LONG edge = (code & ClipAbove) ? r->Top : r->Bottom;
        x = WORD(ax + Round10(I64(d->Dx) * 10 * (edge - ay) / d->Dy));
        y = edge;
    }
    return true;
}

// Clips the points in place; each step takes one end onto one edge, so a few steps settle
// any line that fits its direction.
ULONG Clip(const ClipRect *r, const LineDirection *d, ULONG c0, ULONG c1, LONG &x0, LONG &y0, LONG &x1, LONG &y1) {
    const LONG ax = x0, ay = y0;
    for (int step = 0; step < 8; step++) {
        if (!(c0 | c1)) return 1;
        if (c0 & c1) return 0;
        if (c0) {
            if (!MoveToEdge(r, d, c0, ax, ay, x0, y0)) return 0;
            c0 = ClipOutCode(r, x0, y0);
        } else {
            if (!MoveToEdge(r, d, c1, ax, ay, x1, y1)) return 0;
            c1 = ClipOutCode(r, x1, y1);
        }
    }
    return 0;
}

} // namespace

ULONG ClipOutCode(const ClipRect *r, LONG x, LONG y) {
    ULONG code = 0;
    if (x < r->Left) code |= ClipLeft;
    else if (x > r->Right) code |= ClipRight;
    if (y < r->Top) code |= ClipAbove;
    else if (y > r->Bottom) code |= ClipBelow;
    return code;
}

ULONG LineTouchesRect(const ClipRect *r, const LineDirection *d, LONG x0, LONG y0, LONG x1, LONG y1) {
    return Clip(r, d, ClipOutCode(r, x0, y0), ClipOutCode(r, x1, y1), x0, y0, x1, y1);
}

ULONG ClipLineToRect(const ClipRect *r, const LineDirection *d, ULONG startCode, ULONG endCode, WORD *x0, WORD *y0,
                     WORD *x1, WORD *y1) {
    LONG a = *x0, b = *y0, c = *x1, e = *y1;
    const ULONG result = Clip(r, d, startCode, endCode, a, b, c, e);
    *x0 = WORD(a), *y0 = WORD(b), *x1 = WORD(c), *y1 = WORD(e);
    return result;
}

} // namespace pixelengine
