#ifndef PROTO_TIMER_H
#define PROTO_TIMER_H
#include <interfaces/timer.h>
// Each module keeps its own timer interface pointer.
extern struct TimerIFace *ITimer;
#endif
