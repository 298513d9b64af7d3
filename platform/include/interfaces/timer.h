#ifndef INTERFACES_TIMER_H
#define INTERFACES_TIMER_H
// timer.device's "main" interface: time arithmetic, the E-clock, the system time, the
// time since boot and a microsecond busy wait. Reach it with
// GetInterface((struct Library *)request->Request.io_Device, "main", 1, NULL).
#include <exec/interfaces.h>
#include <devices/timer.h>

struct TimerIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
//   AddTime(dest, src)   dest += src, microseconds carried into seconds
//   SubTime(dest, src)   dest -= src, microseconds borrowed from seconds (seconds wrap
//                        round when src is the later time)
//   CmpTime(a, b)        1 when a is earlier than b, -1 when a is later, 0 when equal
//   ReadEClock(v)        fills v with the 64-bit E-clock count; returns ticks per second
//   GetSysTime(t)        seconds and microseconds since 1 Jan 1978
//   GetUpTime(t)         seconds and microseconds since boot
//   MicroDelay(micros)   busy wait: the caller keeps the processor
#define TAVRO_TIMER_METHODS(M, R) \
    M(4, AddTime, void(struct TimeVal *, const struct TimeVal *)) \
    M(5, SubTime, void(struct TimeVal *, const struct TimeVal *)) \
    M(6, CmpTime, LONG(const struct TimeVal *, const struct TimeVal *)) \
    M(7, ReadEClock, ULONG(struct EClockVal *)) \
    M(8, GetSysTime, void(struct TimeVal *)) \
    M(9, GetUpTime, void(struct TimeVal *)) \
    M(10, MicroDelay, void(ULONG))

#define TAVRO_TIMER_SLOTS 11

#define TAVRO_TIMER_MEMBER(slot, name, sig) tavro::Method<slot, struct TimerIFace, sig> name;
#define TAVRO_TIMER_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct TimerIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct TimerIFace *Self);
    ULONG (*Release)(struct TimerIFace *Self);
    void (*Expunge)(struct TimerIFace *Self);
    struct Interface *(*Clone)(struct TimerIFace *Self);
    TAVRO_TIMER_METHODS(TAVRO_TIMER_MEMBER, TAVRO_TIMER_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_TIMER_CHECK(slot, name, sig) TAVRO_OFFSET(TimerIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_TIMER_NOCHECK(first, last)
TAVRO_TIMER_METHODS(TAVRO_TIMER_CHECK, TAVRO_TIMER_NOCHECK)
TAVRO_LAYOUT(TimerIFace, IFACE_SLOT_OFFSET(TAVRO_TIMER_SLOTS));
static_assert(IFACE_SLOT_OFFSET(4) == 76, "first timer method");

#endif
