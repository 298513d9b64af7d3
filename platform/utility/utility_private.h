/*
 * Free functions that take the interface pointer first, as calls through the vector pass it, so a
 * signature here has to change together with its slot. FilterTagItems, MapTags and ApplyTagChanges
 * take a writable list because they edit it in place.
 */
#ifndef TAVRO_UTILITY_PRIVATE_H
#define TAVRO_UTILITY_PRIVATE_H
// The methods of utility.library's "main" interface, one source file per topic. The
// library (library.cpp) puts them into the vector in the slot order of interfaces/utility.h.
#include <interfaces/utility.h>

namespace tavro::utility {

// tags.cpp
TagItem *FindTagItem(UtilityIFace *, Tag tag, const TagItem *list);
ULONG GetTagData(UtilityIFace *, Tag tag, ULONG defaultValue, const TagItem *list);
// Moves the caller's cursor on, so pass the address of a copy and keep the list's start for
// FreeTagItems.
TagItem *NextTagItem(UtilityIFace *, const TagItem **cursor);
BOOL TagInArray(UtilityIFace *, Tag tag, const Tag *array);
ULONG FilterTagItems(UtilityIFace *, TagItem *list, const Tag *filter, ULONG logic);
void MapTags(UtilityIFace *, TagItem *list, const TagItem *map, ULONG mapType);
TagItem *AllocateTagItems(UtilityIFace *, ULONG count);
TagItem *CloneTagItems(UtilityIFace *, const TagItem *list);
void FreeTagItems(UtilityIFace *, TagItem *list);
// The clone must come from CloneTagItems on this same original.
void RefreshTagItemClones(UtilityIFace *, TagItem *clone, const TagItem *original);
void FilterTagChanges(UtilityIFace *, TagItem *changes, TagItem *original, ULONG apply);
// The map's data are flag bits: with flags 0x5 and a map of tag A to 0x4, A set to FALSE in the
// list gives 0x1.
ULONG PackBoolTags(UtilityIFace *, ULONG initialFlags, const TagItem *list, const TagItem *boolMap);
void ApplyTagChanges(UtilityIFace *, TagItem *list, const TagItem *changes);

// hooks.cpp
ULONG CallHookPkt(UtilityIFace *, Hook *hook, APTR object, APTR message);
ULONG CallHook(UtilityIFace *, Hook *hook, APTR object, ...);

// strings.cpp
LONG Stricmp(UtilityIFace *, CONST_STRPTR a, CONST_STRPTR b);
LONG Strnicmp(UtilityIFace *, CONST_STRPTR a, CONST_STRPTR b, LONG length);
ULONG ToUpper(UtilityIFace *, ULONG c);
ULONG ToLower(UtilityIFace *, ULONG c);
ULONG Strlcpy(UtilityIFace *, STRPTR dst, CONST_STRPTR src, ULONG size);
ULONG Strlcat(UtilityIFace *, STRPTR dst, CONST_STRPTR src, ULONG size);
LONG StrToLong(UtilityIFace *, CONST_STRPTR text, LONG *value);
LONG SNPrintf(UtilityIFace *, STRPTR buf, ULONG size, CONST_STRPTR fmt, ...);
LONG VSNPrintf(UtilityIFace *, STRPTR buf, ULONG size, CONST_STRPTR fmt, const ULONG *args);

// memory.cpp
void MoveMem(UtilityIFace *, CONST_APTR src, APTR dst, ULONG size);
// Destination first, while MoveMem takes the source first, the reverse of memmove.
void ClearMem(UtilityIFace *, APTR dst, ULONG size);
APTR SetMem(UtilityIFace *, APTR dst, ULONG value, ULONG size);

// dates.cpp
void SecondsToDate(UtilityIFace *, ULONG seconds, ClockData *date);
ULONG DateToSeconds(UtilityIFace *, const ClockData *date);
// Returns 0 for an invalid date, but the epoch's first second is also 0.
ULONG CheckDate(UtilityIFace *, const ClockData *date);

// library.cpp
ULONG GetUniqueID(UtilityIFace *);

} // namespace tavro::utility

#endif
