// Which Radeon board a 3D driver draws on: radeoncp.resource finds a board by the name
// of its place on the bus, so the boards are walked on the bus in its order.
#include "radeon3d_boards.h"
#include <interfaces/expansion.h>
#include <proto/exec.h>
#include <stdio.h>

namespace radeon3d {

namespace {

constexpr UWORD kRadeonVendor = 0x1002;

RadeonCPBoard *AttachNamed(RadeonCPResource *cp, CONST_STRPTR name, ULONG family) {
    RadeonCPBoard *board = cp->FindBoard(name);
    if (!board || cp->GetFamily(board) == family) return board;
    cp->Detach(board);
    return nullptr;
}

// The first board of the family on the bus whose video memory starts at frameBuffer
// (0: wherever it is), attached; nullptr when there is none.
RadeonCPBoard *AttachOnBus(RadeonCPResource *cp, ULONG family, ULONG frameBuffer) {
    Library *expansion = IExec->OpenLibrary("expansion.library", 0);
    if (!expansion) return nullptr;
    auto *pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(expansion, "pci", 1, nullptr));
    RadeonCPBoard *found = nullptr;
    for (ULONG n = 0; pci && !found; n++) {
        PCIDevice *dev = pci->FindDeviceTags(FDT_VendorID, kRadeonVendor, FDT_Index, n, TAG_DONE);
        if (!dev) break;
        bool wanted = !frameBuffer;
        if (PCIResourceRange *memory = frameBuffer ? pci->GetResourceRange(dev, 0) : nullptr) {
            wanted = memory->BaseAddress == frameBuffer;
            pci->FreeResourceRange(memory);
        }
        if (wanted) {
            UBYTE bus = 0, device = 0, function = 0;
            pci->GetAddress(dev, &bus, &device, &function);
            char name[30];
            snprintf(name, sizeof name, "PCI:%u.%u,%u", unsigned(bus), unsigned(device), unsigned(function));
            found = AttachNamed(cp, reinterpret_cast<CONST_STRPTR>(name), family);
        }
        pci->FreeDevice(dev);
    }
    if (pci) IExec->DropInterface(reinterpret_cast<Interface *>(pci));
    IExec->CloseLibrary(expansion);
    return found;
}

} // namespace

RadeonCPBoard *AttachLibraryBoard(RadeonCPResource *cp, ULONG family) {
    // The resource's first board as long as it is of the family: a machine with one board
    // gets it as it always did.
    if (RadeonCPBoard *first = AttachNamed(cp, nullptr, family)) return first;
    return AttachOnBus(cp, family, 0);
}

RadeonCPBoard *AttachContextBoard(RadeonCPResource *cp, RadeonCPBoard *own, const Z3D_Context *ctx, ULONG family) {
    const ULONG vram = ULONG(uintptr_t(ctx->vramBase));
    if (own && own->FrameBuffer == vram) return AttachNamed(cp, reinterpret_cast<CONST_STRPTR>(own->Name), family);
    if (vram)
        if (RadeonCPBoard *board = AttachOnBus(cp, family, vram)) return board;
    return own ? AttachNamed(cp, reinterpret_cast<CONST_STRPTR>(own->Name), family) : nullptr;
}

} // namespace radeon3d
