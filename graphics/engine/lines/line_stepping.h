#ifndef PIXELENGINE_LINE_STEPPING_H
#define PIXELENGINE_LINE_STEPPING_H
// The stepping rule every line kernel shares, in 16-bit error arithmetic.
#include <pixelengine/records.h>

namespace pixelengine {

// Calls pixel(j, reachedByMinorStep) for each pixel j and moves the position (an address or
// a bit number) by the major step, and the minor one while the error is not negative.
template <typename Position, typename Pixel>
void StepLine(const LineRecord *l, Position &at, LONG major, LONG minor, Pixel pixel) {
    const LONG pixels = l->Count < 0 ? 1 : LONG(l->Count) + 1;
    const WORD a = l->MinorDelta, b = l->MajorDelta;
    WORD e = l->Error;
    bool minorStep = false;
    for (LONG j = 0; j < pixels; j++) {
        pixel(j, minorStep);
        at += major;
        minorStep = e >= 0;
        if (e < 0) {
            e = WORD(e + 2 * a);
        } else {
            at += minor;
            e = WORD(e + 2 * (a - b));
        }
    }
}

// The pattern with the record's position moved to bit 15, complemented for inverse video.
inline UWORD LinePatternFor(UWORD pattern, UWORD position, bool inverse) {
    const unsigned s = ~position & 15;
    ULONG p = pattern;
    if (s) p = ((p << s) | (p >> (16 - s))) & 0xFFFF;
    return UWORD(inverse ? ~p : p);
}

inline unsigned PatternGroup(UWORD pattern) { return pattern == 0 ? 0 : pattern == 0xFFFF ? 1 : 2; }

} // namespace pixelengine

#endif
