#ifndef INTERFACES_CLOCKSYNC_H
#define INTERFACES_CLOCKSYNC_H
// "clocksync.library": sets the system clock (and, when asked, the battery clock) from
// SNTP time servers.
#include <exec/interfaces.h>
#include <utility/tagitem.h>

#define CLOCKSYNCNAME "clocksync.library"
#define CLOCKSYNC_VERSION 53

// Tags of SyncClock
#define SCT_Server 0x80000002         // CONST_STRPTR: a host name, or "PREFS" for the time settings; repeatable
#define SCT_Port 0x80000003           // UDP port; 0 is ignored
#define SCT_TimeZoneOffset 0x80000004 // local time minus UTC in seconds; -1 takes the system's
#define SCT_SetSysClock 0x80000005    // on when the low 16 bits are 1 (default on)
#define SCT_SetBattClock 0x80000006   // on when the low 16 bits are 1 (default off)
#define SCT_Adjustment 0x80000007     // struct TimeVal *: receives the old clock minus the new one
#define SCT_ErrorText 0x80000008      // STRPTR, at least 128 bytes: the text of a network failure
#define SCT_ErrorCode 0x80000009      // LONG *: the error number of a network failure
#define SCT_ServerList 0x8000000A     // struct List *: each node's name is a server

// Results of SyncClock
#define SC_OK 0
#define SC_UNUSABLE 5       // the last server sent only unusable answers
#define SC_UNSYNCED 6       // the last server is not synchronised
#define SC_NOSOCKETLIB 10
#define SC_FAILED 20        // no memory, timer or server, or a network failure

struct ClockSyncIFace;

#define TAVRO_CLOCKSYNC_METHODS(M, R) \
    M(4, SyncClock, LONG(const struct TagItem *)) \
    M(5, SyncClockTags, LONG(ULONG, ...))

#define TAVRO_CLOCKSYNC_SLOTS 6

#define TAVRO_CLOCKSYNC_MEMBER(slot, name, sig) tavro::Method<slot, struct ClockSyncIFace, sig> name;
#define TAVRO_CLOCKSYNC_NONE(first, last)
TAVRO_PACK_BEGIN
struct ClockSyncIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct ClockSyncIFace *);
    ULONG (*Release)(struct ClockSyncIFace *);
    void (*Expunge)(struct ClockSyncIFace *);
    struct Interface *(*Clone)(struct ClockSyncIFace *);
    TAVRO_CLOCKSYNC_METHODS(TAVRO_CLOCKSYNC_MEMBER, TAVRO_CLOCKSYNC_NONE)
};
TAVRO_PACK_END
#define TAVRO_CLOCKSYNC_CHECK(slot, name, sig) TAVRO_OFFSET(ClockSyncIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_CLOCKSYNC_METHODS(TAVRO_CLOCKSYNC_CHECK, TAVRO_CLOCKSYNC_NONE)
TAVRO_LAYOUT(ClockSyncIFace, IFACE_SLOT_OFFSET(TAVRO_CLOCKSYNC_SLOTS));
TAVRO_OFFSET(ClockSyncIFace, SyncClock, 76);
TAVRO_OFFSET(ClockSyncIFace, SyncClockTags, 80);

#endif
