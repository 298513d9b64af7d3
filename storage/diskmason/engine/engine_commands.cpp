// The engine's own commands: greeting, clients, device status and close, quitting,
// and the commands that only answer.
#include "command_table.h"

// The version string the platform's version tools find in the program.
__attribute__((used)) const char dm_version_string[] = "$VER:" DM_VERSION_TEXT;

DmOutcome dm_cmd_ping(DmRequest &req) { return dm_answer(req, DM_RES_PING); }

DmOutcome dm_cmd_hello(DmRequest &req) {
    DM_MSG *m = req.msg;
    if (m->dm_Arg2 != DM_PROTOCOL_VERSION) return dm_answer(req, DM_RES_HELLO_REFUSED);
    m->dm_Arg0 = reinterpret_cast<ULONG>(dm_version_string + 5);
    m->dm_Arg1 = gDm.defaultsCount;
    m->dm_Arg2 = gDm.skipCount;
    m->dm_Arg3 = (ULONG(DM_VERSION) << 16) | DM_REVISION;
    return dm_answer(req, DM_RES_HELLO);
}

DmOutcome dm_cmd_clientinfo(DmRequest &req) {
    req.msg->dm_Arg0 = ULONG(LONG(gDm.openDevices));
    req.msg->dm_Arg1 = dm_devlist_count_owner(gDm.client);
    return dm_answer(req, DM_RES_OPEN_COUNTS);
}

DmOutcome dm_cmd_addclient(DmRequest &req) {
    return dm_answer(req, dm_client_add(gDm.client) ? DM_RES_OK : DM_RES_NO_MEMORY);
}

DmOutcome dm_cmd_remclient(DmRequest &req) {
    return dm_answer(req, dm_client_remove(gDm.client) ? DM_RES_OK : DM_RES_NOT_FOUND);
}

DmOutcome dm_cmd_devicestatus(DmRequest &req) {
    ULONG flags = req.device->dv_Defaults.dd_Flags;
    if (flags & DMDF_STATUS100) return dm_answer(req, DM_RES_DEVICE_FLAG_100);
    if (flags & DMDF_TRANSLATES) return dm_answer(req, DM_RES_DEVICE_TRANSLATES);
    return dm_answer(req, DM_RES_CHANGED);
}

DmOutcome dm_cmd_closedevice(DmRequest &req) {
    if (!req.device) return dm_answer(req, DM_RES_BAD_INDEX);
    if (req.msg->dm_Arg5 != DM_GUARD_CLOSE) return dm_answer(req, DM_RES_REFUSED);
    dm_device_close(req.msg->dm_Device);
    req.msg->dm_Arg0 = ULONG(LONG(gDm.openDevices));
    return dm_answer(req, DM_RES_OPEN_COUNTS);
}

// A quit is accepted only when nothing depends on the engine any more, or when the
// sender forces it with its guard word; the quit rules decide afterwards whether the
// engine really ends.
DmOutcome dm_cmd_quit(DmRequest &req) {
    DM_MSG *m = req.msg;
    ULONG clients = dm_client_count();
    LONG open = gDm.openDevices;
    if (open == 0 && clients == 0 && m->dm_Arg0 == 0 && m->dm_Arg5 == DM_GUARD_QUIT) {
        m->dm_Result = DM_RES_QUIT;
        IExec->ReplyMsg(&m->dm_Message);
        return DmOutcome::QuitNormal;
    }
    if (clients) {
        m->dm_Arg0 = clients;
        return dm_answer(req, DM_RES_CLIENTS_REGISTERED);
    }
    if (open > LONG(m->dm_Arg0)) {
        m->dm_Arg0 = ULONG(open);
        m->dm_Arg1 = dm_devlist_count_owner(gDm.client);
        return dm_answer(req, DM_RES_OPEN_COUNTS);
    }
    if (m->dm_Arg4 == DM_GUARD_FORCE) {
        m->dm_Result = DM_RES_QUIT;
        IExec->ReplyMsg(&m->dm_Message);
        return DmOutcome::QuitForced;
    }
    return dm_answer(req, DM_RES_REFUSED);
}

DmOutcome dm_cmd_done(DmRequest &req) { return dm_answer(req, DM_RES_DONE); }
DmOutcome dm_cmd_changed(DmRequest &req) { return dm_answer(req, DM_RES_CHANGED); }

// Only front ends read the option word.
DmOutcome dm_cmd_setoption(DmRequest &req) {
    if (req.msg->dm_Arg0)
        req.device->dv_Options |= 1;
    else
        req.device->dv_Options &= ~1UL;
    return dm_answer(req, DM_RES_CHANGED);
}
