// The host lets a timed sleep run late by its timer slack (50 us unless set), which every
// modelled delay and timer request on real time would pay on top of its own length. Set
// at boot, before the platform starts its threads, which take it over from their creator.
#include "kernel.h"
#include <sys/prctl.h>

namespace tavro {

void TightenTimerSlack() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

} // namespace tavro
