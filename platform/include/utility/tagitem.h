#ifndef UTILITY_TAGITEM_H
#define UTILITY_TAGITEM_H
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct TagItem {
    ULONG ti_Tag;
    ULONG ti_Data;
};
TAVRO_PACK_END
TAVRO_LAYOUT(TagItem, 8);

typedef ULONG Tag;

#define TAG_DONE 0UL   // end of the list
#define TAG_END 0UL
#define TAG_IGNORE 1UL // skip this item
#define TAG_MORE 2UL   // ti_Data points to the rest of the list
#define TAG_SKIP 3UL   // skip this and the next ti_Data items
#define TAG_USER 0x80000000UL

// FilterTagItems logic
#define TAGFILTER_AND 0
#define TAGFILTER_NOT 1

// MapTags options
#define MAP_REMOVE_NOT_FOUND 0
#define MAP_KEEP_NOT_FOUND 1

#endif
