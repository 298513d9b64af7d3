// The pool behind the open-device list and the client registry.
#include "registry.h"

namespace {
constexpr ULONG kPuddle = 512, kThreshold = 256;
}

bool dm_registry_setup() {
    // Both lists are made before the pool, so look-ups find valid empty lists even when the pool
    // cannot be had.
    IExec->NewList(&gDm.openList);
    gDm.openList.lh_Type = DM_NODE_TYPE;
    IExec->NewList(reinterpret_cast<List *>(&gDm.clientList));
    gDm.listPool = IExec->CreatePool(MEMF_SHARED, kPuddle, kThreshold);
    return gDm.listPool != nullptr;
}

void dm_registry_release() {
    if (gDm.listPool) IExec->DeletePool(gDm.listPool);
    gDm.listPool = nullptr;
    // Deleting the pool freed any entries still linked, so the heads are reset to empty.
    IExec->NewList(&gDm.openList);
    IExec->NewList(reinterpret_cast<List *>(&gDm.clientList));
}
