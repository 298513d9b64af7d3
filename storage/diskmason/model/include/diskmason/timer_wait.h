#ifndef DISKMASON_TIMER_WAIT_H
#define DISKMASON_TIMER_WAIT_H
// Synchronous timer requests with a port and request of their own.
#include <devices/timer.h>

// Sends command with the time pair to "timer.device" unit and copies the request's time
// pair back. -1 when no port or request could be made; else the open error of the
// device, or the result of the request.
LONG dm_timer_request(struct TimeVal *time, ULONG unit, UWORD command);
// Waits the given time on the timer unit; 0 when the time has passed.
LONG dm_wait(ULONG unit, ULONG seconds, ULONG microseconds);

#endif
