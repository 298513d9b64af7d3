#ifndef TAVRO_TIMER_TIMER_INTERFACE_H
#define TAVRO_TIMER_TIMER_INTERFACE_H
// timer.device's "main" interface, for the device that offers it.
#include <exec/types.h>

namespace tavro {

// The device's "main" interface vector: slots from 0, ending with (APTR)-1.
const APTR *TimerMainVector();

} // namespace tavro

#endif
