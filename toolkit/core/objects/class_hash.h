#ifndef KELMASTER_CLASS_HASH_H
#define KELMASTER_CLASS_HASH_H
#include <exec/types.h>

#define KEL_CLASSTABLE_SLOTS 512

// The registry slot of a class name: 1..511 for a ".kel" name, 0 for any other.
ULONG HashClassName(CONST_STRPTR name);

#endif
