#ifndef VIDCORE_LINE_PARTS_H
#define VIDCORE_LINE_PARTS_H
// A line in 32 bits, and a run of its pixels cut into parts whose line records step
// exactly as the line does. A record's fields are 16 bits wide, and everything that steps
// one (the engine's kernels, a board's DrawLine) keeps its error term in 16 bits, so a
// record can carry a line only while its extents and every error term on the way fit.
#include <pixelengine/records.h>
#include <type_traits>

namespace vidcore {

// From (x0, y0) to (x0 + dX, y0 + dY): pixel i lies i steps along the major axis and
// k(i) = floor((2 m i + M) / 2M) along the minor, as the stepping rule puts it.
struct LongLine {
    LONG x0, y0;
    LONG dX, dY;
    LONG major, minor;
    LONG sx, sy; // the directions, 1 or -1
    bool xMajor;
};

LongLine LineBetween(LONG x0, LONG y0, LONG x1, LONG y1);
LongLine Moved(const LongLine &l, LONG tx, LONG ty);
LONG MinorAt(const LongLine &l, LONG i);
void PixelAt(const LongLine &l, LONG i, LONG &x, LONG &y);

// One record's share of the pixels: the record's geometry (X, Y, Count, DeltaX, DeltaY,
// MinorDelta, MajorDelta, Error, XMajor), the start of the line it describes, and the
// number on the whole line of its first pixel (for the pattern phase and the first dot).
struct LinePart {
    pixelengine::LineRecord record;
    WORD startX, startY;
    LONG along;
};

// Hands pixels first..last of the line (0 <= first <= last <= major; their coordinates
// and last - first within 16 bits) to fn, in order. One part describes them with the whole
// line when its extents, its start and every error term that decides a step there fit 16
// bits. Otherwise each part is a line of its own: a run along the major axis (minor 0) or,
// where diagonalRuns allows and the line takes more diagonal steps than straight ones,
// along the diagonal (minor = major); every run after the first starts inside the line.
using LinePartFn = void (*)(const LinePart &, void *context);
void ForEachLinePart(const LongLine &l, LONG first, LONG last, bool diagonalRuns, LinePartFn fn, void *context);

template <typename F> void ForEachLinePart(const LongLine &l, LONG first, LONG last, bool diagonalRuns, F &&f) {
    using Fn = std::remove_reference_t<F>;
    ForEachLinePart(
        l, first, last, diagonalRuns, [](const LinePart &p, void *c) { (*static_cast<Fn *>(c))(p); },
        const_cast<void *>(static_cast<const void *>(&f)));
}

} // namespace vidcore

#endif
