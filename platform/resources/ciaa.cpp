// "ciaa.resource": the first CIA's five interrupt sources, one handler each. Its server
// on the chip's line reads the interrupt control register (which clears it) and calls
// the handler of every enabled source that is pending.
#include <resources/ciaa.h>
#include <hardware/cia.h>
#include <tavro/hw.h>
#include "keyboard_ports.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <tavro/vectors.h>

namespace tavro {
namespace {

// Gives each of five interrupt sources on the chip one handler and runs it from a single interrupt
// server. Create finds the chip and links Server in; handlers come and go through AddICRVector and
// RemICRVector, which use AbleICR to switch their source on or off. Reading the chip's register
// clears it, so Server and SetICR both gather what they read in one shared pending mask. The calls
// that change this state do so between Disable and Enable, which keeps Server out.
constexpr char kLogName[] = "ciaa";
constexpr int kSources = 5;

struct CIAState {
    Library *base = nullptr;
    Interrupt server{};
    Interrupt *handlers[kSources] = {};
    UBYTE enabled = 0;
    UBYTE pending = 0; // read from the chip and not yet handled
};
CIAState &State() {
    static CIAState s;
    return s;
}

APTR Address(ULONG address) { return reinterpret_cast<APTR>(address); }

void WriteMask(UBYTE value) { HwWrite8(Address(CIAA_ICR_ADDRESS), value, HWB_EIEIO); }

// Returns the enabled mask as it was before the change. With 0x01 enabled, SETCLR plus 0x02 makes
// it 0x03 and returns 0x01. A mask with no source bits changes nothing and just reads the state.
WORD AbleICR(CIAIFace *, APTR, WORD mask) {
    CIAState &s = State();
    gIExec->Disable();
    WORD before = s.enabled;
    UBYTE bits = UBYTE(mask & 0x1F);
    if (mask & CIAICRF_SETCLR) s.enabled |= bits;
    else s.enabled &= UBYTE(~bits);
    if (bits) WriteMask(UBYTE((mask & CIAICRF_SETCLR) | bits));
    gIExec->Enable();
    return before;
}

WORD SetICR(CIAIFace *, APTR, WORD mask) {
    CIAState &s = State();
    gIExec->Disable();
    // The read empties the chip's register, so its bits must be merged into pending here or those
    // interrupts would be lost.
    s.pending |= UBYTE(HwRead8(Address(CIAA_ICR_ADDRESS), HWB_EIEIO) & 0x1F);
    WORD before = s.pending;
    UBYTE bits = UBYTE(mask & 0x1F);
    if (mask & CIAICRF_SETCLR) s.pending |= bits;
    else s.pending &= UBYTE(~bits);
    gIExec->Enable();
    return before;
}

Interrupt *AddICRVector(CIAIFace *self, APTR resource, LONG bit, Interrupt *handler) {
    CIAState &s = State();
    if (bit < 0 || bit >= kSources || !handler) return handler;
    gIExec->Disable();
    Interrupt *holder = s.handlers[bit];
    if (!holder) s.handlers[bit] = handler;
    gIExec->Enable();
    if (holder) return holder;
    // Enabled after the handler is in place, so the source does not fire into an empty slot. A
    // taken source has already returned its holder, with its mask untouched.
    AbleICR(self, resource, WORD(CIAICRF_SETCLR | (1 << bit)));
    return nullptr;
}

void RemICRVector(CIAIFace *self, APTR resource, LONG bit, Interrupt *handler) {
    CIAState &s = State();
    if (bit < 0 || bit >= kSources) return;
    gIExec->Disable();
    bool held = s.handlers[bit] == handler;
    if (held) s.handlers[bit] = nullptr;
    gIExec->Enable();
    if (held) AbleICR(self, resource, WORD(1 << bit));
}

ULONG Server(ExceptionContext *ctx, ExecBase *sysBase, APTR) {
    CIAState &s = State();
    UBYTE icr = HwRead8(Address(CIAA_ICR_ADDRESS), HWB_EIEIO);
    s.pending |= UBYTE(icr & 0x1F);
    // With enabled 0x09 and pending 0x0A, due is 0x08; bit 0x02 stays pending until its source is
    // enabled and Server runs again.
    UBYTE due = s.pending & s.enabled;
    if (!due) return 0;
    for (int bit = 0; bit < kSources; bit++) {
        if (!(due & (1 << bit))) continue;
        // Cleared before the handler runs, so a request the handler makes again through SetICR
        // survives.
        s.pending &= UBYTE(~(1 << bit));
        if (Interrupt *h = s.handlers[bit])
            reinterpret_cast<InterruptCode>(h->is_Code)(ctx, sysBase, h->is_Data);
    }
    return 1;
}

Library *Create() {
    CIAState &s = State();
    // A second call must not link the same server node twice.
    if (s.base) return s.base;
    if (!resources::ChipAt(hw::Space::Memory, CIAA_ICR_ADDRESS)) return nullptr; // no classic chip set
    static const APTR *const vector =
        frame::MainVector<CIAIFace, TAVRO_CIA_SLOTS, kLogName, frame::Counting::Kernel,
                          TAVRO_SLOT(CIAIFace, AddICRVector, AddICRVector),
                          TAVRO_SLOT(CIAIFace, RemICRVector, RemICRVector), TAVRO_SLOT(CIAIFace, AbleICR, AbleICR),
                          TAVRO_SLOT(CIAIFace, SetICR, SetICR)>;
    PlatformLibrarySpec spec = LibrarySpec(CIAANAME, 53, 1, "ciaa.resource 53.1 (27.12.2026)", sizeof(Library),
                                           NT_RESOURCE, vector);
    s.base = MakePlatformLibrary(spec);
    if (!s.base) return nullptr;
    s.server.is_Node.ln_Type = NT_EXTINTERRUPT;
    s.server.is_Node.ln_Name = const_cast<STRPTR>(CIAANAME);
    s.server.is_Code = reinterpret_cast<APTR>(Server);
    // Comes last because Server can run from here on.
    gIExec->AddIntServer(CIAA_IRQ, &s.server);
    return s.base;
}

} // namespace

void RegisterCIAAResource() { RegisterBuiltinLibrary(CIAANAME, Create); }

} // namespace tavro
