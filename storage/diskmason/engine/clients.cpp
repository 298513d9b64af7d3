// The client registry: tasks that told the engine they use it. While any is registered
// the engine refuses to quit.
#include "registry.h"

DmClient *dm_client_find(Task *task) {
    for (MinNode *n = gDm.clientList.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto *client = reinterpret_cast<DmClient *>(n);
        if (client->cl_Task == task) return client;
    }
    return nullptr;
}

bool dm_client_add(Task *task) {
    if (DmClient *client = dm_client_find(task)) {
        client->cl_Count++;
        return true;
    }
    if (!gDm.listPool) return false;
    auto *client = static_cast<DmClient *>(IExec->AllocPooled(gDm.listPool, sizeof(DmClient)));
    if (!client) return false;
    client->cl_Task = task;
    client->cl_Count = 1;
    IExec->AddTail(reinterpret_cast<List *>(&gDm.clientList), reinterpret_cast<Node *>(&client->cl_Node));
    return true;
}

bool dm_client_remove(Task *task) {
    DmClient *client = dm_client_find(task);
    if (!client) return false;
    if (--client->cl_Count == 0) {
        IExec->Remove(reinterpret_cast<Node *>(&client->cl_Node));
        IExec->FreePooled(gDm.listPool, client, sizeof(DmClient));
    }
    return true;
}

ULONG dm_client_count() {
    ULONG count = 0;
    for (MinNode *n = gDm.clientList.mlh_Head; n->mln_Succ; n = n->mln_Succ) count++;
    return count;
}

void dm_client_clear() {
    while (gDm.clientList.mlh_Head->mln_Succ) {
        auto *client = reinterpret_cast<DmClient *>(gDm.clientList.mlh_Head);
        IExec->Remove(reinterpret_cast<Node *>(&client->cl_Node));
        IExec->FreePooled(gDm.listPool, client, sizeof(DmClient));
    }
}
