// The knob's angle arithmetic.
#include "knob_turn.h"
#include <cmath>
#include <tavro/soft_trig.h>
#include <cstdint>

namespace knob {

LONG ValueAt(LONG dx, LONG dy, LONG min, LONG max, LONG current) {
    // Widened to 64 bits first, since min + max can overflow a LONG.
    const int64_t mid = (int64_t(min) + max) / 2;
    int64_t v;
    if (dx == 0) {
        if (dy <= 0) return current;
        v = mid;
    } else {
        const double centre = (double(min) + double(max)) * 0.5;
        const double half = dx > 0 ? double(max) - centre : double(min) - centre;
        const double a = tavro::ArcTangent(double(dy) / double(dx > 0 ? dx : -dx));
        // For 0..100 with the pointer level on the right, a is 0 and half 50: just under 30
        // truncates to 29, giving 79. On the left half is -50, giving 21.
        v = mid + int64_t(std::trunc((1.570796326 - a) * half / 2.617993878));
    }
    if (v > max) v = max;
    if (v < min) v = min;
    return LONG(v);
}

} // namespace knob
