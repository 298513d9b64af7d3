#ifndef DISKMASON_DEVICE_OPEN_H
#define DISKMASON_DEVICE_OPEN_H
#include "../engine/engine.h"

// The answer of an open: the result word, the reason of a refusal, the new handle.
struct DmOpenResult {
    ULONG result;
    ULONG reason;
    ULONG handle;
};
DmOpenResult dm_device_open(CONST_STRPTR name, struct Task *owner, ULONG flags, UWORD deep);

#endif
