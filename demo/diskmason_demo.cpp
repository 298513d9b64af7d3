// A front end of the disk preparation engine: it finds the engine's public port (the engine
// was started in the background, "Run diskmason"), greets it, asks it something it must
// refuse, and ends it with a normal quit.
#include "demo_program.h"
#include <diskmason/request.h>

namespace {

constexpr char kName[] = "DiskmasonDemo";
constexpr LONG kWaitTicks = 500; // ten seconds for the engine to come up, answer or go
constexpr ULONG kNoSuchDevice = 0x600DF00D; // a handle the engine never gave out

bool EnginePortUp() {
    IExec->Forbid();
    bool up = IExec->FindPort(DM_PORT_NAME) != nullptr;
    IExec->Permit();
    return up;
}

// The engine's port and the front end's own reply port, with one request in its memory.
class FrontEnd {
public:
    FrontEnd() {
        reply_ = IExec->CreateMsgPort();
        msg_ = static_cast<DM_MSG *>(IExec->AllocVec(sizeof(DM_MSG), MEMF_SHARED | MEMF_CLEAR));
    }
    ~FrontEnd() {
        // A request that did not come back may still be the engine's: it is left to it.
        if (lost_) return;
        IExec->FreeVec(msg_);
        IExec->DeleteMsgPort(reply_);
    }
    bool ok() const { return reply_ && msg_; }

    // Builds a request afresh; the caller fills in the arguments before Send.
    DM_MSG *New(ULONG command, ULONG device = 0) {
        dm_fill_request(msg_, reply_, command, device);
        return msg_;
    }
    // Sends the request and waits for it to come back; false when there is no engine or
    // it does not answer in time.
    bool Send() {
        if (!dm_post_request(msg_)) return false;
        for (LONG tick = 0; tick < kWaitTicks; tick++) {
            if (IExec->GetMsg(reply_)) return true;
            IDOS->Delay(1);
        }
        lost_ = true;
        return false;
    }

private:
    MsgPort *reply_ = nullptr;
    DM_MSG *msg_ = nullptr;
    bool lost_ = false;
};

LONG Talk(FrontEnd &fe) {
    DM_MSG *m = fe.New(DMCMD_PING);
    if (!fe.Send() || m->dm_Result != DM_RES_PING) return demo::Fail(kName, "no answer to DMCMD_PING");
    IDOS->Printf("DMCMD_PING: result %lu\n", m->dm_Result);

    m = fe.New(DMCMD_HELLO);
    m->dm_Arg2 = DM_PROTOCOL_VERSION;
    if (!fe.Send() || m->dm_Result != DM_RES_HELLO) return demo::Fail(kName, "the engine refused DMCMD_HELLO");
    IDOS->Printf("DMCMD_HELLO: result %lu, engine \"%s\" (version %lu.%lu)\n", m->dm_Result,
                 reinterpret_cast<CONST_STRPTR>(m->dm_Arg0), m->dm_Arg3 >> 16, m->dm_Arg3 & 0xFFFF);

    m = fe.New(DMCMD_FREEDRIVENAME, kNoSuchDevice);
    if (!fe.Send() || m->dm_Result != DM_RES_BAD_INDEX)
        return demo::Fail(kName, "a device handle the engine never gave out was not refused");
    IDOS->Printf("DMCMD_FREEDRIVENAME on device handle 0x%lx: refused with %lu (bad handle)\n", kNoSuchDevice,
                 m->dm_Result);

    m = fe.New(DMCMD_QUIT);
    m->dm_Arg0 = 0; // no device of ours is open
    m->dm_Arg5 = DM_GUARD_QUIT;
    if (!fe.Send() || m->dm_Result != DM_RES_QUIT) return demo::Fail(kName, "the engine refused the quit");
    IDOS->Printf("DMCMD_QUIT with its guard word: result %lu\n", m->dm_Result);
    for (LONG tick = 0; tick < kWaitTicks && EnginePortUp(); tick++) IDOS->Delay(1);
    if (EnginePortUp()) return demo::Fail(kName, "the engine's port is still there after the quit");
    IDOS->Printf("the engine has ended: its port \"%s\" is gone\n", DM_PORT_NAME);
    return RETURN_OK;
}

LONG DiskmasonDemo(STRPTR, LONG) {
    // Run starts the engine in a shell of its own; it may not be up yet.
    for (LONG tick = 0; tick < kWaitTicks && !EnginePortUp(); tick++) IDOS->Delay(1);
    if (!EnginePortUp()) return demo::Fail(kName, "the engine's port \"" DM_PORT_NAME "\" did not appear");
    IDOS->Printf("found the engine's public port \"%s\"\n", DM_PORT_NAME);
    FrontEnd fe;
    if (!fe.ok()) return demo::Fail(kName, "no memory for a reply port and a request");
    return Talk(fe);
}

} // namespace

DEMO_PROGRAM(DiskmasonDemo)
