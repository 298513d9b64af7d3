// The emulator over its TRexx port "UAE": commands and their replies, the running flag
// and what follows its changes, closing the emulator and keeping its frame skip.
#include "../launcher.h"
#include "../settings/config_services.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/base/exception.h"
#include "../../lib/procedures/trexx.h"
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstdint>

namespace emulaunch {
namespace {
struct SentMessage {
    classlib::trexxMsgSent *msg = nullptr;
    ~SentMessage() { delete msg; }
};

// The time-out setting in ticks (a negative one counts as its default), capped at what a
// 32-bit wait holds.
uint32_t ReplyTicks() {
    const int64_t seconds = gSettings.timeout < 0 ? 20 : gSettings.timeout;
    const int64_t ticks = seconds * 50;
    return ticks > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(ticks);
}
} // namespace

[[noreturn]] void quietAbort() { throw classlib::eException(0); }

void awaitEmulatorReply(classlib::trexxComm *comm, classlib::trexxMsgSent *&sent) {
    if (gSettings.timeout == 0) {
        // The time-out 0 sets no limit; a second at a time, so that Ctrl-C is still seen.
        while (!sent->waitForReplyWithin(50)) {
        }
        return;
    }
    if (sent->waitForReplyWithin(ReplyTicks())) return;
    // The emulator still holds the message: the port keeps it until the reply comes.
    comm->abandon(sent);
    sent = nullptr;
    const long seconds = gSettings.timeout < 0 ? 20 : long(gSettings.timeout);
    errorRequest("E-UAE did not answer within %ld second%s.", seconds, seconds == 1 ? "" : "s");
    quietAbort();
}

void waitTicks(uint32_t ticks) {
    IDOS->Delay(ticks);
    if (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) classlib::Raise("BRK");
}

EmulatorReply sendToEmulator(classlib::trexxComm *comm, const char *command, const char *argument, bool wantResult) {
    EmulatorReply reply;
    SentMessage sent;
    sent.msg = comm->sendMsg(kEmulatorPort, command, argument, wantResult ? classlib::trexxComm::kResultRequested : 0);
    if (!sent.msg) return reply;
    reply.sent = true;
    awaitEmulatorReply(comm, sent.msg);
    reply.returnCode = sent.msg->infoReturnCode().primary;
    if (const char *text = sent.msg->infoReturnString()) reply.result = classlib::CopyString(text);
    return reply;
}

StringPtr emulatorFolder() {
    return std::move(splitPath(gSettings.uaeexe ? gSettings.uaeexe->text() : "").folder);
}

StringPtr emulatorFile(const char *name) {
    StringPtr folder = emulatorFolder();
    return classlib::pTavroDos::strJoinPart(folder->text(), name, false);
}

void setEmulatorRunning(bool running, classlib::trexxComm *comm) {
    if (Flag(running) == gEmulatorRunning) return;
    gEmulatorRunning = Flag(running);
    layoutOurWindow();
    drawWindowText();
    readPerGameMenuChoices();
    updateMenuStates();
    if (gSettings.floppyNoises == 2 && comm->portExists(kFloppyPortName)) {
        SentMessage sent;
        sent.msg = comm->sendMsg(kFloppyPortName, running ? "STARTED" : "STOPPED", nullptr, 0);
        if (sent.msg) sent.msg->waitForReply();
    }
}

bool quitEmulator(classlib::trexxComm *comm) {
    SentMessage sent;
    sent.msg = comm->sendMsg(kEmulatorPort, "QUIT", nullptr, 0);
    if (sent.msg) {
        awaitEmulatorReply(comm, sent.msg);
        if (sent.msg->infoReturnCode().primary != 0) return false;
    }
    while (comm->portExists(kEmulatorPort)) waitTicks(50);
    setEmulatorRunning(false, comm);
    return true;
}

void saveCurrentFrameSkip(classlib::trexxComm *comm) {
    EmulatorReply reply = sendToEmulator(comm, "QUERY", "FRAMERATE", true);
    if (reply.returnCode != 0 || !reply.result || reply.result->length() == 0) return;
    if (!gLastProgram || !makePerGameConfig(gLastProgram->text())) return;
    StringPtr config = classlib::strJoin({gLastProgram->text(), kTemplateName});
    changeUaeConfigLine(config->text(), "gfx_framerate", reply.result->text());
}

} // namespace emulaunch
