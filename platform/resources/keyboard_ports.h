#ifndef TAVRO_RESOURCES_KEYBOARD_PORTS_H
#define TAVRO_RESOURCES_KEYBOARD_PORTS_H
// What the keyboard controllers' resources share: the presence of a chip's window and
// byte access to I/O ports, both through the hardware frame.
#include <tavro/hw.h>

namespace tavro::resources {

// True when a model serves the address (a chip is fitted there).
bool ChipAt(hw::Space space, ULONG address);
UBYTE InPort(ULONG port);
void OutPort(ULONG port, UBYTE value);

} // namespace tavro::resources

#endif
