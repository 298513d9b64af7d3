// The open-device list: one entry per device a front end opened through the engine.
// Handles from front ends are looked up here and nowhere else, so a closed or made-up
// handle is never followed.
#include "registry.h"

bool dm_devlist_add(APTR record, Task *owner) {
    if (!gDm.listPool) return false;
    auto *entry = static_cast<DmOpenDevice *>(IExec->AllocPooled(gDm.listPool, sizeof(DmOpenDevice)));
    if (!entry) return false;
    entry->od_Node.ln_Type = DM_NODE_TYPE;
    entry->od_Node.ln_Pri = 0;
    entry->od_Node.ln_Name = static_cast<STRPTR>(record);
    entry->od_Pad = 0;
    entry->od_Handle = reinterpret_cast<ULONG>(record);
    entry->od_Owner = owner;
    IExec->AddTail(&gDm.openList, &entry->od_Node);
    return true;
}

DmOpenDevice *dm_devlist_find_name(CONST_STRPTR name) {
    return reinterpret_cast<DmOpenDevice *>(IExec->FindName(&gDm.openList, name));
}

void dm_devlist_remove(CONST_STRPTR name) {
    if (DmOpenDevice *entry = dm_devlist_find_name(name)) {
        IExec->Remove(&entry->od_Node);
        IExec->FreePooled(gDm.listPool, entry, sizeof(DmOpenDevice));
    }
}

DmOpenDevice *dm_devlist_find_handle(ULONG handle) {
    if (!handle) return nullptr;
    for (Node *n = gDm.openList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *entry = reinterpret_cast<DmOpenDevice *>(n);
        if (entry->od_Handle == handle) return entry;
    }
    return nullptr;
}

ULONG dm_devlist_count_owner(Task *owner) {
    ULONG count = 0;
    for (Node *n = gDm.openList.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (reinterpret_cast<DmOpenDevice *>(n)->od_Owner == owner) count++;
    return count;
}

void dm_devlist_close_all() {
    // Closing removes the entry; one that stays (a close that could not find it by
    // name) is dropped here, so the list is empty in any case.
    while (gDm.openList.lh_Head->ln_Succ) {
        auto *entry = reinterpret_cast<DmOpenDevice *>(gDm.openList.lh_Head);
        dm_device_close(entry->od_Handle);
        if (gDm.openList.lh_Head == &entry->od_Node) {
            IExec->Remove(&entry->od_Node);
            IExec->FreePooled(gDm.listPool, entry, sizeof(DmOpenDevice));
        }
    }
}
