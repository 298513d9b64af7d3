// TavroInput's stand-in: the least of the input system a driver needs.
#include "tavroinput.h"
#include <proto/exec.h>

namespace tavro {

// Opens an input driver library, hands it a callback interface and gathers the events it reports.
// The static callbacks receive only the interface pointer and reach their object through the owner
// stored beside it, which works because iface is the first member of Face.
TavroInput::TavroInput() : face_{{Obtain, Release, Report}, this} {}

TavroInput::~TavroInput() { Unload(); }

bool TavroInput::Load(const char *name) {
    Library *lib = IExec->OpenLibrary(name, 0);
    if (!lib) return false;
    base_ = reinterpret_cast<TVIDriverBase *>(lib);
    driver_ = reinterpret_cast<TVIDriverIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    // Unload copes with a half-opened driver: without an interface it still closes the library.
    if (!driver_ || !base_->tvi_Name) {
        Unload();
        return false;
    }
    base_->tvi_Input = &face_.iface;
    return true;
}

void TavroInput::Unload() {
    // The interface goes before the library it came from. Both pointers end up null, so a repeated
    // call does nothing.
    if (driver_) IExec->DropInterface(reinterpret_cast<Interface *>(driver_));
    if (base_) IExec->CloseLibrary(&base_->frame.lib);
    driver_ = nullptr;
    base_ = nullptr;
}

std::vector<ULONG> TavroInput::DeviceIds() const {
    std::vector<ULONG> ids;
    if (!base_) return ids;
    // The node whose mln_Succ is null is the list's tail marker, not a device.
    for (MinNode *n = base_->tvi_Devices.mlh_Head; n && n->mln_Succ; n = n->mln_Succ)
        ids.push_back(*static_cast<const ULONG *>(reinterpret_cast<TVIDeviceNode *>(n)->data));
    return ids;
}

std::vector<TavroInput::Event> TavroInput::TakeEvents() {
    // With interrupts off, no report can land in the middle of the swap.
    IExec->Disable();
    std::vector<Event> out;
    out.swap(events_);
    IExec->Enable();
    return out;
}

TVIEventContext *TavroInput::Obtain(TavroInputIFace *self) {
    auto *owner = reinterpret_cast<Face *>(self)->owner;
    owner->contexts_++;
    return reinterpret_cast<TVIEventContext *>(owner);
}

void TavroInput::Release(TavroInputIFace *self, TVIEventContext *) { reinterpret_cast<Face *>(self)->owner->contexts_--; }

void TavroInput::Report(TavroInputIFace *self, TVIEventContext *, ULONG kind, ULONG index, ULONG timeStamp, LONG value,
                        ULONG deviceId) {
    reinterpret_cast<Face *>(self)->owner->events_.push_back({kind, index, timeStamp, value, deviceId});
}

} // namespace tavro
