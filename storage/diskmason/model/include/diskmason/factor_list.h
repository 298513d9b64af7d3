#ifndef DISKMASON_FACTOR_LIST_H
#define DISKMASON_FACTOR_LIST_H
// An ordered list of numbers, largest at the head, in a pool of its own: the geometry
// synthesis takes factors off either end.
#include <exec/lists.h>

TAVRO_PACK_BEGIN
struct DM_FACTORLIST {
    struct MinList fl_List; // +0
    ULONG fl_Count;         // +12
    APTR fl_Pool;           // +16
    ULONG fl_Unused;        // +20
};
struct DM_FACTORNODE {
    struct MinNode fn_Node; // +0
    ULONG fn_Value;         // +8
};
TAVRO_PACK_END
TAVRO_LAYOUT(DM_FACTORLIST, 24);
TAVRO_OFFSET(DM_FACTORLIST, fl_Count, 12);
TAVRO_OFFSET(DM_FACTORLIST, fl_Pool, 16);
TAVRO_LAYOUT(DM_FACTORNODE, 12);

// 0 when memory fails.
struct DM_FACTORLIST *dm_factors_new();
// A value equal to values present goes before them (nearer the head). False when
// memory fails.
BOOL dm_factors_add(struct DM_FACTORLIST *list, ULONG value);
// Take the head (largest) or the tail (smallest) value off; 1 from an empty list.
ULONG dm_factors_take_largest(struct DM_FACTORLIST *list);
ULONG dm_factors_take_smallest(struct DM_FACTORLIST *list);
void dm_factors_free(struct DM_FACTORLIST *list);

#endif
