/*
 * Fixes the record and numbers a timer.device caller shares with the device: a request is an
 * IORequest with a TimeVal directly behind it, at byte 32.
 */
#ifndef DEVICES_TIMER_H
#define DEVICES_TIMER_H
#include <exec/io.h>

#define TIMERNAME "timer.device"

#define UNIT_MICROHZ 0
#define UNIT_VBLANK 1
#define UNIT_ECLOCK 2
#define UNIT_WAITUNTIL 3
#define UNIT_WAITECLOCK 4

TAVRO_PACK_BEGIN
struct TimeVal {
    ULONG Seconds;
    ULONG Microseconds;
};
// Two halves of one 64-bit count, upper half first.
struct EClockVal {
    ULONG ev_hi;
    ULONG ev_lo;
};
struct TimeRequest {
    struct IORequest Request; // +0
    struct TimeVal Time;      // +32
};
TAVRO_PACK_END
TAVRO_LAYOUT(TimeVal, 8);
TAVRO_LAYOUT(TimeRequest, 40);
TAVRO_OFFSET(TimeRequest, Time, 32);

#define TR_ADDREQUEST (CMD_NONSTD)
#define TR_GETSYSTIME (CMD_NONSTD + 1)
#define TR_SETSYSTIME (CMD_NONSTD + 2)

#endif
