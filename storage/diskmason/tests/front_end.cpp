/*
 * Builds requests, exchanges them with the engine and runs the engine itself. A request goes from
 * New through Post to the engine's port and returns on the reply port, where Send or NextReply
 * picks it up; made_ holds its memory until Clear frees it. Start creates a launcher process that
 * blocks in the shell command and reports through gLaunch, which Start, Running and WaitEnd poll.
 * RunToEnd leaves gLaunch alone, blocks the caller and writes to a second file.
 */
#include "front_end.h"
#include <diskmason/request.h>
#include <tavro/host.h>
#include <fstream>
#include <sstream>

FrontEnd::FrontEnd() { reply_ = IExec->CreateMsgPort(); }

FrontEnd::~FrontEnd() {
    Clear();
    IExec->DeleteMsgPort(reply_);
}

void FrontEnd::Clear() {
    // Replies still queued are linked through the memory freed below, so the port is emptied
    // first.
    while (IExec->GetMsg(reply_)) {
    }
    for (DM_MSG *msg : made_) IExec->FreeVec(msg);
    made_.clear();
}

DM_MSG *FrontEnd::New(ULONG command, ULONG handle) {
    auto *msg = static_cast<DM_MSG *>(IExec->AllocVec(sizeof(DM_MSG), MEMF_SHARED | MEMF_CLEAR));
    made_.push_back(msg);
    dm_fill_request(msg, reply_, command, handle);
    msg->dm_Result = kUnset;
    return msg;
}

void FrontEnd::Post(DM_MSG *msg) { dm_post_request(msg); }

Message *FrontEnd::NextReply() {
    // A bounded wait on the virtual clock: a dropped message never comes back.
    for (int tick = 0; tick < 50; tick++) {
        if (Message *m = IExec->GetMsg(reply_)) return m;
        IDOS->Delay(1);
    }
    return nullptr;
}

ULONG FrontEnd::Send(DM_MSG *msg) {
    Post(msg);
    // Replies to other posted requests are taken off the port and dropped here, so fetch those
    // with NextReply before calling Send.
    for (Message *m; (m = NextReply());)
        if (m == &msg->dm_Message) return msg->dm_Result;
    return kUnset;
}

namespace {

const char kOutput[] = "RAM:diskmason.out";
const char kSecondOutput[] = "RAM:diskmason-second.out"; // a run beside a running engine

struct LaunchRecord {
    std::string line;
    LONG rc = -1;
    volatile bool ended = false;
};
// Shared by every EngineProcess, so it describes one launch at a time; Start resets it before the
// launcher can write to it.
LaunchRecord gLaunch;

LONG Launcher(STRPTR, LONG, ExecBase *) {
    BPTR out = IDOS->Open(kOutput, MODE_NEWFILE);
    gLaunch.rc = IDOS->SystemTags(gLaunch.line.c_str(), SYS_Output, out, TAG_DONE);
    IDOS->Close(out);
    gLaunch.ended = true;
    return 0;
}

} // namespace

bool EngineProcess::Start(const std::string &arguments) {
    gLaunch.line = "diskmason " + arguments;
    gLaunch.rc = -1;
    gLaunch.ended = false;
    if (!IDOS->CreateNewProcTags(NP_Entry, Launcher, NP_Name, "diskmason launcher", TAG_DONE)) return false;
    started_ = true;
    for (int tick = 0; tick < 500 && !gLaunch.ended; tick++) {
        IExec->Forbid();
        bool up = IExec->FindPort(DM_PORT_NAME) != nullptr;
        IExec->Permit();
        if (up) return true;
        IDOS->Delay(1);
    }
    return false;
}

bool EngineProcess::Running() const { return started_ && !gLaunch.ended; }

LONG EngineProcess::WaitEnd() {
    for (int tick = 0; tick < 500 && !gLaunch.ended; tick++) IDOS->Delay(1);
    started_ = false;
    return gLaunch.ended ? gLaunch.rc : -1;
}

std::string EngineProcess::Output() const { return ReadHostFile(tavro::HostPath(kOutput)); }

LONG EngineProcess::RunToEnd(const std::string &arguments, std::string *output) {
    BPTR out = IDOS->Open(kSecondOutput, MODE_NEWFILE);
    LONG rc = IDOS->SystemTags(("diskmason " + arguments).c_str(), SYS_Output, out, TAG_DONE);
    IDOS->Close(out);
    *output = ReadHostFile(tavro::HostPath(kSecondOutput));
    return rc;
}

std::string ReadHostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
