// "ps2.resource": the i8042's ports and the keyboard's byte handler. The resource is made
// on the first OpenResource that finds the controller; its interrupt server hands every
// byte the keyboard sends to the handler (and drops it when there is none).
#include <resources/ps2.h>
#include <hardware/i8042.h>
#include "keyboard_ports.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <tavro/vectors.h>

namespace tavro {
namespace {

constexpr char kLogName[] = "ps2";

struct PS2State {
    Library *base = nullptr;
    Interrupt server{};
    Interrupt *keyboard = nullptr;
};
PS2State &State() {
    static PS2State s;
    return s;
}

UBYTE ReadPort(PS2IFace *, ULONG port) { return resources::InPort(port); }
void WritePort(PS2IFace *, ULONG port, UBYTE value) { resources::OutPort(port, value); }

ULONG AddHandler(PS2IFace *, ULONG device, Interrupt *handler) {
    PS2State &s = State();
    if (device != PS2_DEVICE_KEYBOARD || !handler || !handler->is_Code) return 0;
    gIExec->Disable();
    bool free = s.keyboard == nullptr;
    if (free) s.keyboard = handler;
    gIExec->Enable();
    return free ? 1 : 0;
}

void RemHandler(PS2IFace *, ULONG device, Interrupt *handler) {
    PS2State &s = State();
    gIExec->Disable();
    if (device == PS2_DEVICE_KEYBOARD && s.keyboard == handler) s.keyboard = nullptr;
    gIExec->Enable();
}

ULONG Server(ExceptionContext *, ExecBase *, APTR) {
    PS2State &s = State();
    ULONG handled = 0;
    // The handler may answer the keyboard (LED bytes); its answers are read in turn.
    for (int guard = 0; guard < 256 && (resources::InPort(I8042_STATUS_PORT) & I8042_STATUS_OUTPUT_FULL); guard++) {
        UBYTE byte = resources::InPort(I8042_DATA_PORT);
        handled = 1;
        if (s.keyboard) reinterpret_cast<PS2ByteHandler>(s.keyboard->is_Code)(byte, s.keyboard->is_Data);
    }
    return handled;
}

Library *Create() {
    PS2State &s = State();
    if (s.base) return s.base;
    if (!resources::ChipAt(hw::Space::Io, I8042_STATUS_PORT)) return nullptr; // no controller fitted
    static const APTR *const vector =
        frame::MainVector<PS2IFace, TAVRO_PS2_SLOTS, kLogName, frame::Counting::Kernel,
                          TAVRO_SLOT(PS2IFace, ReadPort, ReadPort), TAVRO_SLOT(PS2IFace, WritePort, WritePort),
                          TAVRO_SLOT(PS2IFace, AddHandler, AddHandler),
                          TAVRO_SLOT(PS2IFace, RemHandler, RemHandler)>;
    PlatformLibrarySpec spec = LibrarySpec(PS2NAME, 53, 1, "ps2.resource 53.1 (27.12.2026)", sizeof(Library),
                                           NT_RESOURCE, vector);
    s.base = MakePlatformLibrary(spec);
    if (!s.base) return nullptr;
    s.server.is_Node.ln_Type = NT_EXTINTERRUPT;
    s.server.is_Node.ln_Name = const_cast<STRPTR>(PS2NAME);
    s.server.is_Code = reinterpret_cast<APTR>(Server);
    gIExec->AddIntServer(I8042_IRQ, &s.server);
    return s.base;
}

} // namespace

void RegisterPS2Resource() { RegisterBuiltinLibrary(PS2NAME, Create); }

} // namespace tavro
