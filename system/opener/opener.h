#ifndef OPENER_OPENER_H
#define OPENER_OPENER_H
// The file-opener handler: a process serving the packets of one DOS device. Opening a
// name on the device starts the client program configured for the name's type.
#include <dos/dosextens.h>
#include <string>

namespace opener {

constexpr const char *kTitle = "opener 53.32";

struct OpenerContext {
    MsgPort *port = nullptr;       // the handler's own port, in the device node's task field
    DeviceNode *device = nullptr;
    BPTR savedStartup = 0;
    std::string deviceName;        // up to 255 characters
    std::string startupText;       // trimmed
};

// One of the handler's timed requesters; the answer (1, 2 ... and 0 for the last button).
LONG Ask(CONST_STRPTR format, const ULONG *args, CONST_STRPTR buttons, LONG image, LONG timeout = 60,
         CONST_STRPTR title = kTitle);

// An open packet (1004, 1005, 1006): sets its results.
void OpenByType(OpenerContext &ctx, DosPacket *packet);

} // namespace opener

#endif
