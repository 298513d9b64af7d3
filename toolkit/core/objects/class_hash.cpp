// The hash of a class name into the registry's 512 slots. Only ".kel" names hash;
// every other name gives 0, a slot that is never filled.
#include "class_hash.h"
#include <string.h>

ULONG HashClassName(CONST_STRPTR name) {
    const char *dot = name ? strchr(name, '.') : nullptr;
    if (!dot) return 0;
    ULONG h = 1;
    for (ULONG k = 0; name + k < dot; k++) {
        const ULONG c = static_cast<UBYTE>(name[k]);
        const ULONG shift = (k + 1) % 64;
        h = (shift < 32 ? c << shift : 0) ^ (h + c);
    }
    if (strcmp(dot + 1, "kel") != 0) return 0;
    return h & (KEL_CLASSTABLE_SLOTS - 1);
}
