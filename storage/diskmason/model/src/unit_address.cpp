// Where a unit stands among the units of its device, for the rigid disk block's "last"
// flags.
#include <diskmason/unit_model.h>
#include <cstring>

LONG dm_unit_address_index(const DM_UNITADDR *address, const DM_UNITADDR *table) {
    if (!table) return -1;
    for (ULONG i = 0; i < address->ua_Count; i++)
        if (!memcmp(&table[i], address, sizeof(DM_UNITADDR))) return LONG(i);
    return -1;
}

BOOL dm_unit_is_last(const DM_UNITADDR *address, const DM_UNITADDR *table, ULONG question) {
    LONG index = dm_unit_address_index(address, table);
    if (index < 0) return FALSE;
    ULONG count = address->ua_Count;
    bool last = ULONG(index) + 1 == count;
    switch (question) {
    case DM_LAST_OF_DEVICE: return last;
    case DM_LAST_DISK:
        for (ULONG i = ULONG(index) + 1; i < count; i++) {
            UBYTE type = table[i].ua_Type & DMUA_TYPEMASK;
            if (type == DMUA_DISK || type == DMUA_OPTICAL) return FALSE;
        }
        return TRUE;
    case DM_LAST_LUN: return last || table[index + 1].ua_Target > address->ua_Target;
    default: return FALSE;
    }
}
