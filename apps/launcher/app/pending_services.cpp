// Placeholders for the two helper processes, which are written next: each keeps its
// port and answers, so that the launcher's starts, stops and notices reach someone.
#include "config_services.h"
#include "utilities.h"
#include <exception.h>
#include <path_queries.h>
#include <trexx.h>
#include <cstring>
#include <proto/exec.h>

namespace emulaunch {

// The two helper processes keep their ports and answer every command with 0, patching
// nothing and playing nothing, so that the launcher's starts, stops and notices reach
// someone; each ends on its command to end (or Ctrl-C) and a second copy ends at once.
namespace {
void ServePort(const char *portName, const char *endCommand) {
    classlib::trexxComm port;
    if (!port.create(portName, 0, nullptr).success) return;
    try {
        for (;;) {
            classlib::trexxMsgReceived *msg = port.receiveMsg(false);
            const classlib::EString *word = msg->infoCommand();
            const bool end = word && strcmp(word->text(), endCommand) == 0;
            msg->acknowledge(0, nullptr);
            delete msg;
            if (end) break;
        }
    } catch (const classlib::eException &) {
    }
    port.close();
}
} // namespace

void main_patch() { ServePort(kPatchPortName, "UNPATCH"); }
void checkForFloppyNoisesArgs() { ServePort(kFloppyPortName, "QUIT"); }

} // namespace emulaunch
