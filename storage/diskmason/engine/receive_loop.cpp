// The receive loop: requests are taken off the public port one at a time, their frame
// is checked, the command runs and the same message goes back with its result.
#include "command_table.h"

bool dm_accept_frame(Message *msg) {
    if (msg->mn_Length != sizeof(DM_MSG)) {
        if (msg->mn_ReplyPort) IExec->ReplyMsg(msg);
        return false;
    }
    // Returned unchanged: the front end recognises the result word it preset.
    if (reinterpret_cast<DM_MSG *>(msg)->dm_Magic != DM_MAGIC) {
        if (msg->mn_ReplyPort) IExec->ReplyMsg(msg);
        return false;
    }
    return msg->mn_ReplyPort != nullptr;
}

namespace {

// -1 when the loop goes on, else the quit's return value.
int Serve(Message *msg) {
    if (!dm_accept_frame(msg)) return -1;
    auto *m = reinterpret_cast<DM_MSG *>(msg);
    gDm.client = static_cast<Task *>(msg->mn_ReplyPort->mp_SigTask);
    DmRequest req{m, nullptr, nullptr};
    if (DmOpenDevice *entry = dm_devlist_find_handle(m->dm_Device)) {
        req.device = reinterpret_cast<DM_DEVICE *>(entry->od_Handle);
        if (dm_check_index(req.device, DM_INDEX_UNIT, m->dm_Arg0, 0)) req.unit = &req.device->dv_Units[m->dm_Arg0];
    }
    switch (dm_dispatch(req)) {
    case DmOutcome::QuitNormal: return 0;
    case DmOutcome::QuitForced: return 1;
    case DmOutcome::Reply: break;
    }
    IExec->ReplyMsg(msg);
    return -1;
}

} // namespace

int dm_request_loop() {
    for (;;) {
        IExec->WaitPort(gDm.port);
        while (Message *msg = IExec->GetMsg(gDm.port)) {
            int quit = Serve(msg);
            if (quit >= 0) return quit;
        }
    }
}
