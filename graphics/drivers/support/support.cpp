// The board drivers' shared support: tool types, the PCI card and the chip part.
#include <boarddriver/support.h>
#include <exec/emulation.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace boarddriver {

// Finds settings in tool type arrays, reads a PCI card's memory windows, and opens and starts the
// chip part. A value found is a pointer into the caller's own string, not a copy. The library from
// OpenChipPart goes on to CallInitChip, which picks the native or 68k route by its ABI; neither
// closes it, so that is left to the caller.
CONST_STRPTR ToolValue(CONST_STRPTR *toolTypes, const char *name) {
    const size_t n = strlen(name);
    // Checking for '=' right after the name keeps MEM from matching "MEMORY=4". A null array
    // simply ends the search.
    for (; toolTypes && *toolTypes; toolTypes++)
        if (!strncasecmp(*toolTypes, name, n) && (*toolTypes)[n] == '=') return *toolTypes + n + 1;
    return nullptr;
}

ULONG ToolNumber(CONST_STRPTR *toolTypes, const char *name, ULONG fallback) {
    CONST_STRPTR value = ToolValue(toolTypes, name);
    return value ? strtoul(value, nullptr, 0) : fallback;
}

PciCard::PciCard() : expansion(IExec->OpenLibrary("expansion.library", 0)) {
    if (expansion) pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(expansion, "pci", 1, nullptr));
}

PciCard::~PciCard() {
    // The interface comes from the library, so it is dropped before the library is closed.
    if (pci) IExec->DropInterface(reinterpret_cast<Interface *>(pci));
    if (expansion) IExec->CloseLibrary(expansion);
}

ULONG MemoryWindow(PCIIFace *pci, PCIDevice *dev, ULONG bar, ULONG *size) {
    PCIResourceRange *range = pci->GetResourceRange(dev, bar);
    const ULONG base = range && (range->Flags & PCI_RANGEF_MEMORY) ? range->BaseAddress : 0;
    // The size is reported for an I/O window too, although the address is then 0. Both are read
    // before the range is freed.
    if (size) *size = range ? range->Size : 0;
    if (range) pci->FreeResourceRange(range);
    return base;
}

Library *OpenChipPart(CONST_STRPTR name) {
    if (Resident *res = IExec->FindResident(name)) {
        IExec->InitResident(res, 0);
        return IExec->OpenLibrary(name, 0);
    }
    char path[128];
    // snprintf returns the full length it needed, so 128 or more means the path was cut off. Names
    // of up to 121 characters fit.
    if (snprintf(path, sizeof path, "Ombra/%s", name) >= int(sizeof path)) return nullptr;
    return IExec->OpenLibrary(path, 0);
}

ULONG CallInitChip(Library *chip, BoardContext *board, CONST_STRPTR *toolTypes) {
    if (chip->lib_ABIVersion == LIBABI_68K) {
        Regs68k regs = {};
        regs.a[0] = reinterpret_cast<ULONG>(board);
        regs.a[1] = reinterpret_cast<ULONG>(toolTypes);
        return IExec->Call68kFunction(chip, -30, &regs);
    }
    auto *main = reinterpret_cast<ChipIFace *>(IExec->GetInterface(chip, "main", 1, nullptr));
    if (!main) return 0;
    const ULONG result = main->InitChip(board, toolTypes);
    IExec->DropInterface(reinterpret_cast<Interface *>(main));
    return result;
}

} // namespace boarddriver
