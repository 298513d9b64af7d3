#ifndef INTERFACES_UTILITY_H
#define INTERFACES_UTILITY_H
// utility.library's "main" interface. The slot order is the library's interface: callers
// reach every method through it, and a module may replace a slot with SetMethod.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <utility/hooks.h>
#include <utility/date.h>

struct UtilityIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_UTILITY_METHODS(M, R) \
    /* tag lists */ \
    M(4, FindTagItem, struct TagItem *(Tag, const struct TagItem *)) \
    M(5, GetTagData, ULONG(Tag, ULONG, const struct TagItem *)) \
    M(6, NextTagItem, struct TagItem *(const struct TagItem **)) \
    M(7, TagInArray, BOOL(Tag, const Tag *)) \
    M(8, FilterTagItems, ULONG(struct TagItem *, const Tag *, ULONG)) \
    M(9, MapTags, void(struct TagItem *, const struct TagItem *, ULONG)) \
    M(10, AllocateTagItems, struct TagItem *(ULONG)) \
    M(11, CloneTagItems, struct TagItem *(const struct TagItem *)) \
    M(12, FreeTagItems, void(struct TagItem *)) \
    M(13, RefreshTagItemClones, void(struct TagItem *, const struct TagItem *)) \
    M(14, FilterTagChanges, void(struct TagItem *, struct TagItem *, ULONG)) \
    M(15, PackBoolTags, ULONG(ULONG, const struct TagItem *, const struct TagItem *)) \
    M(16, ApplyTagChanges, void(struct TagItem *, const struct TagItem *)) \
    R(17, 19) \
    /* hooks */ \
    M(20, CallHookPkt, ULONG(struct Hook *, APTR, APTR)) \
    M(21, CallHook, ULONG(struct Hook *, APTR, ...)) \
    R(22, 23) \
    /* strings and characters */ \
    M(24, Stricmp, LONG(CONST_STRPTR, CONST_STRPTR)) \
    M(25, Strnicmp, LONG(CONST_STRPTR, CONST_STRPTR, LONG)) \
    M(26, ToUpper, ULONG(ULONG)) \
    M(27, ToLower, ULONG(ULONG)) \
    M(28, Strlcpy, ULONG(STRPTR, CONST_STRPTR, ULONG)) \
    M(29, Strlcat, ULONG(STRPTR, CONST_STRPTR, ULONG)) \
    M(30, StrToLong, LONG(CONST_STRPTR, LONG *)) \
    M(31, SNPrintf, LONG(STRPTR, ULONG, CONST_STRPTR, ...)) \
    M(32, VSNPrintf, LONG(STRPTR, ULONG, CONST_STRPTR, const ULONG *)) \
    R(33, 35) \
    /* memory */ \
    M(36, MoveMem, void(CONST_APTR, APTR, ULONG)) \
    M(37, ClearMem, void(APTR, ULONG)) \
    M(38, SetMem, APTR(APTR, ULONG, ULONG)) \
    R(39, 39) \
    /* dates and identifiers */ \
    M(40, SecondsToDate, void(ULONG, struct ClockData *)) \
    M(41, DateToSeconds, ULONG(const struct ClockData *)) \
    M(42, CheckDate, ULONG(const struct ClockData *)) \
    M(43, GetUniqueID, ULONG()) \
    R(44, 47)

#define TAVRO_UTILITY_SLOTS 48

#define TAVRO_UTILITY_MEMBER(slot, name, sig) tavro::Method<slot, struct UtilityIFace, sig> name;
#define TAVRO_UTILITY_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct UtilityIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct UtilityIFace *Self);
    ULONG (*Release)(struct UtilityIFace *Self);
    void (*Expunge)(struct UtilityIFace *Self);
    struct Interface *(*Clone)(struct UtilityIFace *Self);
    TAVRO_UTILITY_METHODS(TAVRO_UTILITY_MEMBER, TAVRO_UTILITY_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_UTILITY_CHECK(slot, name, sig) TAVRO_OFFSET(UtilityIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_UTILITY_NOCHECK(first, last)
TAVRO_UTILITY_METHODS(TAVRO_UTILITY_CHECK, TAVRO_UTILITY_NOCHECK)
TAVRO_LAYOUT(UtilityIFace, IFACE_SLOT_OFFSET(TAVRO_UTILITY_SLOTS));
static_assert(IFACE_SLOT_OFFSET(4) == 76 && IFACE_SLOT_OFFSET(43) == 232, "first and last utility entries");

#endif
