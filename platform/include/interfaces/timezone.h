#ifndef INTERFACES_TIMEZONE_H
#define INTERFACES_TIMEZONE_H
// timezone.library's "main" interface.
#include <exec/interfaces.h>
#include <libraries/timezone.h>

struct TimezoneIFace;
// GetTimezoneAttrs(zone, tags): zone NULL is the system's; answers how many tags it filled.
#define TAVRO_TIMEZONE_METHODS(M, R) \
    M(4, GetTimezoneAttrsA, ULONG(CONST_STRPTR zone, const struct TagItem *tags)) \
    M(5, GetTimezoneAttrs, ULONG(CONST_STRPTR zone, ...))

#define TAVRO_TIMEZONE_MEMBER(slot, name, sig) tavro::Method<slot, struct TimezoneIFace, sig> name;
#define TAVRO_TIMEZONE_NONE(first, last)
TAVRO_PACK_BEGIN
struct TimezoneIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct TimezoneIFace *);
    ULONG (*Release)(struct TimezoneIFace *);
    void (*Expunge)(struct TimezoneIFace *);
    struct Interface *(*Clone)(struct TimezoneIFace *);
    TAVRO_TIMEZONE_METHODS(TAVRO_TIMEZONE_MEMBER, TAVRO_TIMEZONE_NONE)
};
TAVRO_PACK_END
#define TAVRO_TIMEZONE_CHECK(slot, name, sig) TAVRO_OFFSET(TimezoneIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_TIMEZONE_METHODS(TAVRO_TIMEZONE_CHECK, TAVRO_TIMEZONE_NONE)
TAVRO_LAYOUT(TimezoneIFace, IFACE_SLOT_OFFSET(6));

#endif
