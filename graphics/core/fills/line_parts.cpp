// Lines in 32 bits and the parts of them that 16-bit line records step exactly.
#include "line_parts.h"
#include <cstdlib>

namespace vidcore {

LongLine LineBetween(LONG x0, LONG y0, LONG x1, LONG y1) {
    LongLine l;
    l.x0 = x0, l.y0 = y0;
    l.dX = x1 - x0, l.dY = y1 - y0;
    l.sx = l.dX < 0 ? -1 : 1, l.sy = l.dY < 0 ? -1 : 1;
    l.xMajor = labs(l.dX) >= labs(l.dY);
    l.major = l.xMajor ? labs(l.dX) : labs(l.dY);
    l.minor = l.xMajor ? labs(l.dY) : labs(l.dX);
    return l;
}

LongLine Moved(const LongLine &l, LONG tx, LONG ty) {
    LongLine m = l;
    m.x0 += tx, m.y0 += ty;
    return m;
}

LONG MinorAt(const LongLine &l, LONG i) {
    if (!l.major) return 0;
    return LONG((2 * QUAD(l.minor) * i + l.major) / (2 * QUAD(l.major)));
}

void PixelAt(const LongLine &l, LONG i, LONG &x, LONG &y) {
    const LONG k = MinorAt(l, i);
    x = l.x0 + l.sx * (l.xMajor ? i : k);
    y = l.y0 + l.sy * (l.xMajor ? k : i);
}

namespace {

bool FitsWord(QUAD v) { return v >= -32768 && v <= 32767; }

// The stepping rule from pixel i on, its error term in 64 bits.
struct Stepper {
    LONG i, k;
    QUAD e;
    Stepper(const LongLine &l, LONG from)
        : i(from), k(MinorAt(l, from)), e(2 * QUAD(l.minor) * (from + 1) - QUAD(l.major) * (2 * QUAD(k) + 1)) {}
    bool MinorNext() const { return e >= 0; }
    void Step(const LongLine &l) {
        i++;
        if (e >= 0) k++, e += 2 * QUAD(l.minor - l.major);
        else e += 2 * QUAD(l.minor);
    }
};

// Whether one record with the whole line's extents steps pixels first..last as the line
// does.
bool WholeRecordSteps(const LongLine &l, LONG first, LONG last) {
    if (l.major > 32767 || !FitsWord(l.x0) || !FitsWord(l.y0)) return false;
    // Every error term lies in [2m - 2M, 2m); along an axis or a diagonal it never changes.
    if (!l.minor || l.minor == l.major || (2 * l.minor <= 32768 && 2 * (l.major - l.minor) <= 32768)) return true;
    Stepper s(l, first);
    if (!FitsWord(s.e)) return false;
    while (s.i + 1 < last) {
        s.Step(l);
        if (!FitsWord(s.e)) return false;
    }
    return true;
}

// Pixels a..b of the line as a line of their own, straight along the major axis or
// along the diagonal from the line's pixel a (minor offset k).
LinePart Run(const LongLine &l, LONG a, LONG k, LONG b, bool diagonal) {
    const LONG n = b - a;
    const LONG x = l.x0 + l.sx * (l.xMajor ? a : k), y = l.y0 + l.sy * (l.xMajor ? k : a);
    const LONG dx = diagonal || l.xMajor ? l.sx * n : 0, dy = diagonal || !l.xMajor ? l.sy * n : 0;
    LinePart p{};
    pixelengine::LineRecord &r = p.record;
    r.X = WORD(x), r.Y = WORD(y);
    r.Count = WORD(n);
    r.DeltaX = WORD(dx), r.DeltaY = WORD(dy);
    r.MajorDelta = WORD(n), r.MinorDelta = WORD(diagonal ? n : 0);
    r.Error = WORD(diagonal ? n : -n);
    r.XMajor = labs(dx) >= labs(dy) ? 1 : 0;
    p.startX = WORD(x), p.startY = WORD(y);
    p.along = a;
    return p;
}

} // namespace

void ForEachLinePart(const LongLine &l, LONG first, LONG last, bool diagonalRuns, LinePartFn fn, void *context) {
    if (WholeRecordSteps(l, first, last)) {
        const Stepper s(l, first);
        LinePart p{};
        pixelengine::LineRecord &r = p.record;
        LONG x, y;
        PixelAt(l, first, x, y);
        r.X = WORD(x), r.Y = WORD(y);
        r.Count = WORD(last - first);
        r.DeltaX = WORD(l.dX), r.DeltaY = WORD(l.dY);
        r.MinorDelta = WORD(l.minor), r.MajorDelta = WORD(l.major);
        r.Error = WORD(s.e);
        r.XMajor = l.xMajor ? 1 : 0;
        p.startX = WORD(l.x0), p.startY = WORD(l.y0);
        p.along = first;
        fn(p, context);
        return;
    }
    // Runs: each ends where the line's step is not of its kind.
    const bool diagonal = diagonalRuns && 2 * QUAD(l.minor) > l.major;
    Stepper s(l, first);
    LONG start = first, startK = s.k;
    for (;;) {
        if (s.i == last) {
            fn(Run(l, start, startK, last, diagonal), context);
            return;
        }
        const bool ends = s.MinorNext() != diagonal;
        const LONG end = s.i;
        s.Step(l);
        if (ends) {
            fn(Run(l, start, startK, end, diagonal), context);
            start = s.i, startK = s.k;
        }
    }
}

} // namespace vidcore
