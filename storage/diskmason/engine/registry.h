#ifndef DISKMASON_REGISTRY_H
#define DISKMASON_REGISTRY_H
// The devices that front ends opened through the engine, and the tasks registered as
// clients. Both live in one pool made at start-up.
#include "engine.h"

enum : UBYTE { DM_NODE_TYPE = 254 };

TAVRO_PACK_BEGIN
struct DmOpenDevice {
    struct Node od_Node;   // +0  name: the device record, whose first field is the device name
    UWORD od_Pad;          // +14
    ULONG od_Handle;       // +16 the record's address
    struct Task *od_Owner; // +20 the task that opened it
};
struct DmClient {
    struct MinNode cl_Node; // +0
    struct Task *cl_Task;   // +8
    ULONG cl_Count;         // +12 registrations not yet dropped
};
TAVRO_PACK_END
TAVRO_LAYOUT(DmOpenDevice, 24);
TAVRO_OFFSET(DmOpenDevice, od_Handle, 16);
TAVRO_OFFSET(DmOpenDevice, od_Owner, 20);
TAVRO_LAYOUT(DmClient, 16);
TAVRO_OFFSET(DmClient, cl_Task, 8);
TAVRO_OFFSET(DmClient, cl_Count, 12);

// Open-device list. A handle is valid while its entry is here.
bool dm_devlist_add(APTR record, Task *owner); // false: out of memory
void dm_devlist_remove(CONST_STRPTR name);
DmOpenDevice *dm_devlist_find_name(CONST_STRPTR name);
DmOpenDevice *dm_devlist_find_handle(ULONG handle);
ULONG dm_devlist_count_owner(Task *owner);
// Closes every listed device; the list is empty afterwards.
void dm_devlist_close_all();

// Client registry, counted per task.
DmClient *dm_client_find(Task *task);
bool dm_client_add(Task *task);    // false: out of memory
bool dm_client_remove(Task *task); // false: the task was not registered
ULONG dm_client_count();
void dm_client_clear();

// Closing a device the engine opened: every unit's IO and records, then its entry
// (device_close.cpp).
void dm_device_close(ULONG handle);

#endif
