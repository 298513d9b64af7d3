// The emulator over its TRexx port "UAE": commands and their replies, the running flag
// and what follows its changes, closing the emulator and keeping its frame skip.
#include "launcher.h"
#include "config_services.h"
#include "utilities.h"
#include <dos_support.h>
#include <exception.h>
#include <trexx.h>
#include <proto/dos.h>
#include <proto/exec.h>

namespace emulaunch {
namespace {
struct SentMessage {
    classlib::trexxMsgSent *msg = nullptr;
    ~SentMessage() { delete msg; }
};
} // namespace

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
    sent.msg->waitForReply();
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
        sent.msg->waitForReply();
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
