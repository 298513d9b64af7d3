// keyboard.device: the module record. Opens always succeed, whatever the unit; the device
// stays loaded for the run once it is.
#include "keyboard_base.h"
#include <proto/exec.h>
#include <cstddef>

namespace keyboard {
namespace {

constexpr ULONG kAlertNoNewlib = 0x0E00800E;

void DevOpen(FrameBase *fb, IORequest *io, ULONG, ULONG) {
    auto *kb = reinterpret_cast<KeyboardBase *>(fb);
    io->io_Device = reinterpret_cast<Device *>(kb);
    io->io_Unit = reinterpret_cast<Unit *>(&kb->unit);
    io->io_Error = 0;
    kb->unitOpens++;
    fb->lib.lib_Flags &= UBYTE(~LIBF_DELEXP);
}

void DevClose(FrameBase *fb, IORequest *io) {
    auto *kb = reinterpret_cast<KeyboardBase *>(fb);
    io->io_Device = nullptr;
    io->io_Unit = nullptr;
    if (kb->unitOpens) kb->unitOpens--;
}

const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(KeyboardBase, newlib), .interfaceAt = offsetof(KeyboardBase, inewlib),
     .alert = kAlertNoNewlib},
    {}};

const FrameSpecRecord kSpec = {
    .name = KEYBOARDNAME,
    .versionText = "$VER: keyboard.device 53.10 (13.1.2012)",
    .version = 53,
    .revision = 10,
    .baseSize = sizeof(KeyboardBase),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = 0,
    .dependencies = kNeeds,
    .init = Init,
    .devOpen = DevOpen,
    .devClose = DevClose,
    .beginIO = BeginIO,
    .abortIO = AbortIO,
    .idString = "keyboard.device 53.10 (13.1.2012)",
    .neverExpunge = true,
};

} // namespace
} // namespace keyboard

TAVRO_MODULE(keyboard::kSpec);
TAVRO_MODULE_RUN_ANSWER("This is a device! Don't run me!", 0)
