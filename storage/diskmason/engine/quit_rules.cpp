// What an accepted quit does: the engine ends only when no request waits (and, unless
// the quit was forced, no device is open); a forced quit with requests waiting turns
// them away and closes every device, and the engine serves on.
#include "registry.h"
#include "../devices/device_lists.h"
#include "../devices/unit_discovery.h"

void dm_turn_away_queued() {
    while (Message *msg = IExec->GetMsg(gDm.port)) {
        if (!dm_accept_frame(msg)) continue;
        reinterpret_cast<DM_MSG *>(msg)->dm_Result = DM_RES_QUITTING;
        IExec->ReplyMsg(msg);
    }
}

namespace {

bool QueueEmpty() {
    const List &queue = gDm.port->mp_MsgList;
    return queue.lh_TailPred == reinterpret_cast<const Node *>(&queue);
}

void End() {
    dm_catalog_close();
    dm_devlist_close_all();
    dm_client_clear();
    dm_registry_release();
    dm_unpublish();
    dm_devlists_release();
    dm_free_recorder_table();
    IExec->FreeVec(gDm.workArea);
    gDm.workArea = nullptr;
}

} // namespace

bool dm_apply_quit_rules(bool forced) {
    if (gDm.openDevices != 0 && !forced) return false;
    if (QueueEmpty()) {
        End();
        return true;
    }
    if (forced) {
        dm_turn_away_queued();
        dm_devlist_close_all();
        dm_client_clear();
    }
    return false;
}
