#ifndef TAVRO_DOS_HANDLER_DEVICES_H
#define TAVRO_DOS_HANDLER_DEVICES_H
// Devices served by a handler program: its mount entry, "DEVS:Mount/<DEVICE>", names
// the file; dos starts it as a process on the device's first use.
#include "filesystem.h"
#include <string>

namespace tavro::dos {

void InitHandlerDevices();
// The port of the handler serving the device of a name ("DEV:..."), started when it is
// not running. nullptr with error 0 when the device is not served by a handler file.
MsgPort *HandlerPort(const std::string &name, LONG &error);
// True when the device has a mount entry that names its handler file.
bool HasMountEntry(const std::string &device);
// Sends one packet to a handler and waits for its answer; result 1, result 2 in res2.
LONG SendPacket(MsgPort *port, LONG type, LONG arg1, LONG arg2, LONG arg3, LONG arg5, LONG &res2);

} // namespace tavro::dos

#endif
