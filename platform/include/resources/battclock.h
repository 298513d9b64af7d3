#ifndef RESOURCES_BATTCLOCK_H
#define RESOURCES_BATTCLOCK_H
// "battclock.resource": the battery-backed clock, in seconds since 1 Jan 1978. It keeps
// running while the machine is off (its setting is kept in the system tree).
#include <exec/interfaces.h>

#define BATTCLOCKNAME "battclock.resource"

struct BattClockIFace;
#define TAVRO_BATTCLOCK_METHODS(M, R) \
    M(4, ResetBattClock, void()) \
    M(5, ReadBattClock, ULONG()) \
    M(6, WriteBattClock, void(ULONG seconds))

#define TAVRO_BATTCLOCK_MEMBER(slot, name, sig) tavro::Method<slot, struct BattClockIFace, sig> name;
#define TAVRO_BATTCLOCK_NONE(first, last)
TAVRO_PACK_BEGIN
struct BattClockIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct BattClockIFace *);
    ULONG (*Release)(struct BattClockIFace *);
    void (*Expunge)(struct BattClockIFace *);
    struct Interface *(*Clone)(struct BattClockIFace *);
    TAVRO_BATTCLOCK_METHODS(TAVRO_BATTCLOCK_MEMBER, TAVRO_BATTCLOCK_NONE)
};
TAVRO_PACK_END
#define TAVRO_BATTCLOCK_CHECK(slot, name, sig) TAVRO_OFFSET(BattClockIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_BATTCLOCK_METHODS(TAVRO_BATTCLOCK_CHECK, TAVRO_BATTCLOCK_NONE)
TAVRO_LAYOUT(BattClockIFace, IFACE_SLOT_OFFSET(7));

#endif
