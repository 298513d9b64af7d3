// "psc.resource": the system-on-chip board's keyboard controller by register number, and
// its one key handler, called from the controller's interrupt while bytes wait.
#include <resources/psc.h>
#include <hardware/laptopkbd.h>
#include "keyboard_ports.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <tavro/vectors.h>

namespace tavro {
namespace {

// Offers the board's keyboard registers and one key-handler slot through an exec-style interface.
// RegisterPSCResource ties the name to Create, which probes the chip, builds the base and then
// hooks Server to the interrupt line. The interface calls and Server share the single static
// PSCState, so the handler slot changes only with interrupts disabled.
constexpr char kLogName[] = "psc";

struct PSCState {
    Library *base = nullptr;
    Interrupt server{};
    // Borrowed, not copied: the owner must keep the Interrupt valid until RemHandler has taken it
    // out.
    Interrupt *handler = nullptr;
};
PSCState &State() {
    static PSCState s;
    return s;
}

// The mask keeps the access within 256 ports of the base: register 0x105 reaches the same port as
// 0x05.
UBYTE ReadRegister(PSCIFace *, ULONG reg) { return resources::InPort(LAPTOPKBD_PORT_BASE + (reg & 0xFF)); }
void WriteRegister(PSCIFace *, ULONG reg, UBYTE value) { resources::OutPort(LAPTOPKBD_PORT_BASE + (reg & 0xFF), value); }

// Returns 1 if the slot was free, else 0. Adding the handler that is already installed also
// returns 0. The two unnamed arguments are ignored.
ULONG AddHandler(PSCIFace *, ULONG, ULONG, Interrupt *handler) {
    PSCState &s = State();
    if (!handler || !handler->is_Code) return 0;
    gIExec->Disable();
    bool free = s.handler == nullptr;
    if (free) s.handler = handler;
    gIExec->Enable();
    return free ? 1 : 0;
}

void RemHandler(PSCIFace *, Interrupt *handler) {
    PSCState &s = State();
    gIExec->Disable();
    // A handler that does not hold the slot is ignored, so a caller whose AddHandler failed cannot
    // remove another's.
    if (s.handler == handler) s.handler = nullptr;
    gIExec->Enable();
}

ULONG Server(ExceptionContext *, ExecBase *, APTR) {
    PSCState &s = State();
    // A zero count means this controller has nothing waiting, and 0 reports the interrupt as not
    // handled here.
    if (!resources::InPort(LAPTOPKBD_PORT_BASE + LAPTOPKBD_COUNT)) return 0;
    if (!s.handler) {
        // Nobody takes the bytes: they are read and dropped so the line goes low.
        for (UBYTE n = resources::InPort(LAPTOPKBD_PORT_BASE + LAPTOPKBD_COUNT); n; n--)
            resources::InPort(LAPTOPKBD_PORT_BASE + LAPTOPKBD_FIFO);
        resources::OutPort(LAPTOPKBD_PORT_BASE + LAPTOPKBD_ACK, LAPTOPKBD_ACK_VALUE);
        return 1;
    }
    // On this path the handler itself must read the FIFO and acknowledge, since Server does
    // neither for it. Its return value becomes the server's.
    return reinterpret_cast<PSCKeyHandler>(s.handler->is_Code)(s.handler->is_Data);
}

Library *Create() {
    PSCState &s = State();
    if (s.base) return s.base;
    if (!resources::ChipAt(hw::Space::Io, LAPTOPKBD_PORT_BASE + LAPTOPKBD_COUNT)) return nullptr;
    static const APTR *const vector =
        frame::MainVector<PSCIFace, TAVRO_PSC_SLOTS, kLogName, frame::Counting::Kernel,
                          TAVRO_SLOT(PSCIFace, ReadRegister, ReadRegister),
                          TAVRO_SLOT(PSCIFace, WriteRegister, WriteRegister),
                          TAVRO_SLOT(PSCIFace, AddHandler, AddHandler),
                          TAVRO_SLOT(PSCIFace, RemHandler, RemHandler)>;
    PlatformLibrarySpec spec = LibrarySpec(PSCNAME, 53, 1, "psc.resource 53.1 (27.12.2026)", sizeof(Library),
                                           NT_RESOURCE, vector);
    s.base = MakePlatformLibrary(spec);
    if (!s.base) return nullptr;
    s.server.is_Node.ln_Type = NT_EXTINTERRUPT;
    s.server.is_Node.ln_Name = const_cast<STRPTR>(PSCNAME);
    s.server.is_Code = reinterpret_cast<APTR>(Server);
    // Hooked last, once the base exists. The node stays linked in the kernel's server list, so it
    // lives in static state and not on the stack.
    gIExec->AddIntServer(LAPTOPKBD_IRQ, &s.server);
    return s.base;
}

} // namespace

void RegisterPSCResource() { RegisterBuiltinLibrary(PSCNAME, Create); }

} // namespace tavro
