// keyboard.device: the module record. Opens always succeed, whatever the unit; the device
// stays loaded for the run once it is.
#include "keyboard_base.h"
#include <exec/emulation.h>
#include <proto/exec.h>
#include <tavro/vectors.h>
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

// 68k callers: the request in A1, the base in A6; AbortIO answers the request's error.
ULONG BeginIO68k(Regs68k *regs) {
    BeginIO(reinterpret_cast<FrameBase *>(regs->a[6]), reinterpret_cast<IORequest *>(regs->a[1]));
    return 0;
}
ULONG AbortIO68k(Regs68k *regs) {
    auto *io = reinterpret_cast<IORequest *>(regs->a[1]);
    AbortIO(reinterpret_cast<FrameBase *>(regs->a[6]), io);
    return ULONG(LONG(io->io_Error));
}
TAVRO_TRAP68K(kBeginIO68k, TRAPTYPE_NORESULT, BeginIO68k);
TAVRO_TRAP68K(kAbortIO68k, TRAPTYPE_RESULT, AbortIO68k);
const APTR *const k68k =
    tavro::frame::Jump68k<tavro::frame::Cell68k<&kBeginIO68k>, tavro::frame::Cell68k<&kAbortIO68k>>::table;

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
    .vector68k = k68k,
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
