#ifndef PROTO_UTILITY_H
#define PROTO_UTILITY_H
#include <interfaces/utility.h>
// Each module keeps its own utility interface pointer, fetched when it opens the library.
extern struct UtilityIFace *IUtility;
#endif
