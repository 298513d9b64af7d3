#ifndef BOARDDRIVER_SUPPORT_H
#define BOARDDRIVER_SUPPORT_H
// What every board driver's card and chip parts share: their tool types, the PCI card
// they sit on, and the chip part, opened and called natively or as 68k code.
#include <interfaces/boarddrivers.h>
#include <interfaces/expansion.h>
#include <expansion/pci.h>

namespace boarddriver {

// ---- tool types: a NULL-terminated array of "NAME=value", names in any letter case

// The value of NAME, or NULL when it is absent.
CONST_STRPTR ToolValue(CONST_STRPTR *toolTypes, const char *name);
// NAME's value as a number (C notation: decimal, 0x hex, 0 octal); fallback when absent.
ULONG ToolNumber(CONST_STRPTR *toolTypes, const char *name, ULONG fallback);

// ---- the PCI card

// The expansion library's "pci" interface, held for a scope; pci is NULL without it.
struct PciCard {
    PciCard();
    ~PciCard();
    PciCard(const PciCard &) = delete;
    PciCard &operator=(const PciCard &) = delete;
    Library *expansion = nullptr;
    PCIIFace *pci = nullptr;
};

// The processor address of a memory window of the card (0 for an I/O or missing one),
// and its size in *size when asked.
ULONG MemoryWindow(PCIIFace *pci, PCIDevice *dev, ULONG bar, ULONG *size);

// ---- the chip part

// A resident module of that name (initialised, then opened by name), else the library
// "Ombra/<name>" from the drivers' folder; NULL when neither opens.
Library *OpenChipPart(CONST_STRPTR name);
// The chip part's InitChip: through its "main" interface when native, at 68k offset -30
// with the record in A0 and the tool types in A1 when it is 68k code; 0 when it cannot run.
ULONG CallInitChip(Library *chip, BoardContext *board, CONST_STRPTR *toolTypes);

} // namespace boarddriver

#endif
