// The model graphics board's card driver: finds the first model board on the PCI bus
// that no board holds (by its subsystem IDs, whatever chip IDs it shows), gives vidcore its register and memory
// windows, and opens the chip driver that the tool type MODELCHIP names (default
// "modelchip.chip"), resident or from LIBS:Ombra/.
// Tool type MODELMEMOFFSET=n starts the card memory n bytes into the window.
#include <boarddriver/support.h>
#include <tavro/frame.h>
#include <modelboard/modelboard_regs.h>
#include <proto/exec.h>

namespace {

using namespace boarddriver;

constexpr char kName[] = "modelcard.card";

bool IsModelBoard(PCIIFace *pci, PCIDevice *dev) {
    return pci->ReadConfigWord(dev, PCI_SUBSYSTEM_VENDOR_ID) == MODELBOARD_VENDOR_ID &&
           pci->ReadConfigWord(dev, PCI_SUBSYSTEM_ID) == MODELBOARD_DEVICE_ID;
}

// The first model board on the bus that no board holds yet, locked for this one: a
// board set up holds its device, one that was refused or has left the bus does not.
PCIDevice *NextModelBoard(PCIIFace *pci) {
    for (ULONG k = 0;; k++) {
        PCIDevice *dev = pci->FindDeviceTags(FDT_Class, MODELBOARD_CLASS, FDT_Index, k, TAG_DONE);
        if (!dev) return nullptr;
        if (IsModelBoard(pci, dev) && pci->LockDevice(dev, PCI_LOCK_EXCLUSIVE)) return dev;
        pci->FreeDevice(dev);
    }
}

ULONG FindCard(CardIFace *, BoardContext *board) {
    PciCard p;
    if (!p.pci) return 0;
    PCIDevice *dev = NextModelBoard(p.pci);
    if (!dev) return 0;
    board->CardKind = CARDKIND_PCI;
    board->PciDevice = dev;
    board->CardName = const_cast<STRPTR>("ModelBoard");
    return 1;
}

ULONG InitCard(CardIFace *, BoardContext *board, CONST_STRPTR *toolTypes) {
    PciCard p;
    auto *dev = static_cast<PCIDevice *>(board->PciDevice);
    if (!p.pci || !dev) return 0;
    // A card that is not set up is given back to the bus.
    auto refuse = [&] {
        board->PciDevice = nullptr;
        p.pci->UnlockDevice(dev);
        p.pci->FreeDevice(dev);
        return 0;
    };
    CONST_STRPTR chipName = ToolValue(toolTypes, "MODELCHIP");
    Library *chip = OpenChipPart(chipName ? chipName : "modelchip.chip");
    if (!chip) return refuse();
    const UWORD command = p.pci->ReadConfigWord(dev, PCI_COMMAND);
    p.pci->WriteConfigWord(dev, PCI_COMMAND, UWORD(command | PCI_COMMAND_MEMORY | PCI_COMMAND_MASTER));
    ULONG memorySize = 0;
    const ULONG offset = ToolNumber(toolTypes, "MODELMEMOFFSET", 0);
    board->RegisterBase = MemoryWindow(p.pci, dev, 0, nullptr);
    board->MemoryBase = MemoryWindow(p.pci, dev, 1, &memorySize) + offset;
    board->MemorySize = memorySize > offset ? memorySize - offset : 0;
    board->PciVendorId = p.pci->ReadConfigWord(dev, PCI_VENDOR_ID);
    board->PciDeviceId = p.pci->ReadConfigWord(dev, PCI_DEVICE_ID);
    board->ChipLibrary = chip;
    if (!CallInitChip(chip, board, toolTypes)) {
        p.pci->WriteConfigWord(dev, PCI_COMMAND, command);
        board->ChipLibrary = nullptr;
        IExec->CloseLibrary(chip);
        return refuse();
    }
    if (board->VBlankInt.is_Code) IExec->AddIntServer(p.pci->MapInterrupt(dev), &board->VBlankInt);
    return 1;
}

const APTR *const kMain = tavro::frame::MainVector<CardIFace, TAVRO_CARD_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(CardIFace, FindCard, FindCard),
                                                   TAVRO_SLOT(CardIFace, InitCard, InitCard)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: modelcard.card 1.0 (27.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
};

} // namespace

TAVRO_MODULE(kSpec);
