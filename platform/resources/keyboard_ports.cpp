// Presence and port access for the keyboard controllers' resources.
#include "keyboard_ports.h"
#include "../hw/frame.h"

namespace tavro::resources {

bool ChipAt(hw::Space space, ULONG address) {
    std::lock_guard<std::recursive_mutex> g(hw::detail::Lock());
    return hw::detail::FindWindow(space, address, 1) != nullptr;
}

UBYTE InPort(ULONG port) { return UBYTE(hw::detail::IoRead(port, 1)); }
void OutPort(ULONG port, UBYTE value) { hw::detail::IoWrite(port, 1, value); }

} // namespace tavro::resources
