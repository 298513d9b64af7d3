#ifndef KNOB_TURN_H
#define KNOB_TURN_H
// The value a knob takes from the pointer's angle round its centre.
#include <exec/types.h>

namespace knob {

// The value for a pointer dx to the right of the centre and dy above it, clamped to
// min..max: straight up is the middle of the range and about 150 degrees to either side
// reaches an end. A pointer on the centre or straight below it names no value: current.
LONG ValueAt(LONG dx, LONG dy, LONG min, LONG max, LONG current);

} // namespace knob

#endif
