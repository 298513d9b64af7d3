// The card driver for graphics boards on the PCI bus: finds the supported boards when it
// is loaded (the one the firmware brought up first), hands them out one per FindCard,
// and for each sets up its PCI function, copies its expansion ROM, opens the chip driver
// the board table names and calls its InitChip.
#include "board_table.h"
#include <boarddriver/support.h>
#include <tavro/frame.h>
#include <tavro/hw.h>
#include <proto/exec.h>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pcicard {
namespace {

// Finds the supported PCI graphics boards and brings them up one at a time. Init fills gFound,
// from a list saved in named memory if there is one and otherwise by scanning the bus. Each
// successful FindCard takes the next entry and stores the device and table row in the board
// record, and InitCard depends on both, so it must come after FindCard for the same board.
// InitCard then enables decoding, works out the address windows, copies the ROM and starts the
// chip driver, in that order because each step needs the one before.
constexpr char kName[] = "pcicard.card";
constexpr ULONG kMaxBoards = 32;
constexpr ULONG kBoardType = 22;
constexpr ULONG kNoRow = 0xFFFFFFFF; // an unused entry of the saved list
constexpr ULONG kDisplayClass = 0x0300;
constexpr ULONG kBridgeClass = 0x060400;

// Card words of the board record the chip drivers read.
enum CardWord : ULONG {
    // FindCard fills the table row, chip code and table device ID; InitCard fills the ROM words,
    // and the debug level only when a valid DEBUG tool type is present.
    kDebugLevel = 0, kCardTableRow = 1, kChipCode = 2, kRomSize = 3, kRomCopy = 14, kTableDeviceId = 15
};

// Identifies a board by table row and by its position among functions with the same IDs. The scan
// frees its device handles, so FindFunction uses this pair to get the device again.
struct Found {
    ULONG row, instance;
};
// The first count entries are valid, and next is the one FindCard hands out.
struct FoundList {
    ULONG count = 0, next = 0;
    Found entries[kMaxBoards];
};
FoundList gFound;
static_assert(sizeof(gFound.entries) == 256, "the saved list is the 32 entries");

using boarddriver::PciCard;

PCIDevice *FindFunction(PCIIFace *pci, const BoardRow &row, ULONG instance) {
    return pci->FindDeviceTags(FDT_VendorID, row.vendor, FDT_DeviceID, row.device, FDT_Index, instance, TAG_DONE);
}

// Accepts only class 0x0300 with programming interface 0, so a display function of class 0x0380 on
// the same board is passed over.
bool IsDisplayFunction(PCIIFace *pci, PCIDevice *dev) {
    return pci->ReadConfigWord(dev, PCI_CLASS_DEVICE) == kDisplayClass && pci->ReadConfigByte(dev, PCI_CLASS_PROG) == 0;
}

void ScanBoards(PCIIFace *pci) {
    gFound.count = gFound.next = 0;
    const BoardRow *table = BoardTable();
    for (ULONG r = 0; table[r].vendor || table[r].device; r++)
        for (ULONG instance = 0; gFound.count < kMaxBoards; instance++) {
            PCIDevice *dev = FindFunction(pci, table[r], instance);
            if (!dev) break;
            if (IsDisplayFunction(pci, dev)) {
                // The instance also counts functions that fail the class test, because
                // FindFunction will count them again later.
                const Found entry{r, instance};
                const bool enabled = pci->ReadConfigWord(dev, PCI_COMMAND) & (PCI_COMMAND_IO | PCI_COMMAND_MEMORY);
                // A board that already decodes I/O or memory goes to the front and pushes the
                // others back. If A is off and B and C are on, the list grows as A, then B A, then
                // C B A. The loop condition keeps count below 32 here, so the shift fits.
                if (enabled && gFound.count) {
                    memmove(&gFound.entries[1], &gFound.entries[0], gFound.count * sizeof(Found));
                    gFound.entries[0] = entry;
                } else {
                    gFound.entries[gFound.count] = entry;
                }
                gFound.count++;
            }
            pci->FreeDevice(dev);
        }
}

// True from 51.46 on: 51.45 fails and 52.0 passes. Below that, each Init scans the bus.
bool KernelKeepsNamedMemory() {
    const Library &k = SysBase->LibNode;
    return k.lib_Version > 51 || (k.lib_Version == 51 && k.lib_Revision >= 46);
}

// The unused entries are marked, so a restored list knows its count.
void SaveBoardList() {
    if (!KernelKeepsNamedMemory()) return;
    const TagItem tags[] = {{0x80000001, 0}, {TAG_DONE, 0}};
    auto *block = static_cast<Found *>(IExec->AllocNamedMemory(sizeof gFound.entries, "resident", kName, tags));
    // Without the block the list is merely not saved; gFound stays usable.
    if (!block) return;
    for (ULONG k = 0; k < kMaxBoards; k++) block[k] = k < gFound.count ? gFound.entries[k] : Found{kNoRow, 0};
}

// A saved list with no boards still counts as restored, so Init does not scan again.
bool RestoreBoardList() {
    if (!KernelKeepsNamedMemory()) return false;
    const auto *block = static_cast<const Found *>(IExec->FindNamedMemory("resident", kName));
    if (!block) return false;
    gFound.count = gFound.next = 0;
    // Stops at the first unused mark, and at any row number outside the table, which keeps the
    // later table lookup in range.
    while (gFound.count < kMaxBoards && block[gFound.count].row < kBoardRows) {
        gFound.entries[gFound.count] = block[gFound.count];
        gFound.count++;
    }
    return true;
}

BOOL Init(FrameBase *) {
    PciCard p;
    if (!p.pci) return FALSE;
    if (!RestoreBoardList()) {
        ScanBoards(p.pci);
        SaveBoardList();
    }
    return TRUE;
}

ULONG FindCard(CardIFace *, BoardContext *board) {
    if (gFound.next >= gFound.count) return 0;
    PciCard p;
    if (!p.pci) return 0;
    const Found &entry = gFound.entries[gFound.next];
    const BoardRow &row = BoardTable()[entry.row];
    PCIDevice *dev = FindFunction(p.pci, row, entry.instance);
    if (!dev) return 0;
    board->CardKind = kBoardType;
    board->PciDevice = dev;
    board->CardData[kCardTableRow] = entry.row;
    board->CardData[kTableDeviceId] = row.device;
    board->CardName = const_cast<STRPTR>(row.name);
    board->CardData[kChipCode] = row.chipCode;
    // Moves on only after success. The device is not freed here, as InitCard works with it through
    // the board record.
    gFound.next++;
    return 1;
}

// DEBUG=n in any letter case.
void ReadToolTypes(BoardContext *board, CONST_STRPTR *toolTypes) {
    for (; toolTypes && *toolTypes; toolTypes++) {
        char buffer[128];
        strncpy(buffer, *toolTypes, sizeof buffer - 1);
        // strncpy leaves no terminator when the text fills the buffer. The copy also keeps the
        // original string whole for InitChip.
        buffer[sizeof buffer - 1] = 0;
        char *value = strchr(buffer, '=');
        if (!value) continue;
        *value++ = 0;
        if (strcasecmp(buffer, "DEBUG") || !*value) continue;
        char *end = nullptr;
        const long level = strtol(value, &end, 10);
        // The whole value must be a number of 0 or more: "DEBUG=3" sets 3, while "DEBUG=3x" and
        // "DEBUG=-1" change nothing.
        if (end != value && !*end && level >= 0) board->CardData[kDebugLevel] = ULONG(level);
    }
}

// Enables only the kinds of decoding the BARs need, plus bus mastering. A board with both an I/O
// and a memory BAR gets 4 | 1 | 2 = 7.
UWORD CommandBits(PCIIFace *pci, PCIDevice *dev) {
    UWORD bits = PCI_COMMAND_MASTER;
    for (ULONG bar = 0; bar < 6; bar++) {
        PCIResourceRange *range = pci->GetResourceRange(dev, bar);
        if (!range) continue;
        if (range->Flags & PCI_RANGEF_IO) bits |= PCI_COMMAND_IO;
        else if (range->Flags & PCI_RANGEF_MEMORY) bits |= PCI_COMMAND_MEMORY;
        pci->FreeResourceRange(range);
    }
    return bits;
}

// The bridge in front of a board off bus 0 decodes the same.
void EnableBridge(PCIIFace *pci, PCIDevice *dev, UWORD bits) {
    UBYTE bus = 0, device = 0, function = 0;
    pci->GetAddress(dev, &bus, &device, &function);
    if (!bus) return;
    for (ULONG k = 0;; k++) {
        PCIDevice *bridge = pci->FindDeviceTags(FDT_Class, kBridgeClass, FDT_ClassMask, 0xFFFF00, FDT_Index, k, TAG_DONE);
        if (!bridge) return;
        // The secondary bus number is that of the bus right behind a bridge, so this picks the one
        // directly in front of the board.
        const bool match = pci->ReadConfigByte(bridge, PCI_SECONDARY_BUS) == bus;
        if (match) pci->WriteConfigWord(bridge, PCI_COMMAND, UWORD(pci->ReadConfigWord(bridge, PCI_COMMAND) | bits));
        pci->FreeDevice(bridge);
        if (match) return;
    }
}

ULONG Window(PCIIFace *pci, PCIDevice *dev, ULONG bar, ULONG offset, ULONG *size) {
    if (size) *size = 0;
    if (bar > 5) return 0;
    PCIResourceRange *range = pci->GetResourceRange(dev, bar);
    if (!range) return 0;
    const ULONG base = range->BaseAddress + offset;
    // This is the size of the whole BAR, not reduced by the offset.
    if (size) *size = range->Size;
    pci->FreeResourceRange(range);
    return base;
}

// The expansion ROM, decoded for a moment at the address of a memory BAR that holds it.
APTR CopyExpansionRom(PCIIFace *pci, PCIDevice *dev, ULONG *romSize) {
    *romSize = 0;
    pci->WriteConfigLong(dev, PCI_ROM_ADDRESS, 0xFFFFF800);
    // After the write of ones, the address bits that stay set give the size: a 64 KB ROM reads
    // back 0xFFFF0000, which negates to 0x10000. Without a ROM the result is 0.
    const ULONG size = ULONG(-LONG(pci->ReadConfigLong(dev, PCI_ROM_ADDRESS) & 0xFFFFF800));
    pci->WriteConfigLong(dev, PCI_ROM_ADDRESS, 0);
    if (!size || size > 0x01000000) return nullptr; // none, or no sane ROM
    for (ULONG bar = 0; bar < 6; bar++) {
        PCIResourceRange *range = pci->GetResourceRange(dev, bar);
        if (!range) continue;
        const bool fits = (range->Flags & PCI_RANGEF_MEMORY) && range->Size >= size;
        const ULONG base = range->BaseAddress;
        pci->FreeResourceRange(range);
        if (!fits) continue;
        auto *copy = static_cast<UBYTE *>(IExec->AllocVec(size, MEMF_SHARED | MEMF_CLEAR));
        // Allocated before the BAR is touched, so a failure here leaves the board's addresses as
        // they were.
        if (!copy) return nullptr;
        const ULONG barRegister = PCI_BASE_ADDRESS_0 + 4 * bar;
        const ULONG saved = pci->ReadConfigLong(dev, barRegister);
        // The BAR moves away first so that it and the ROM do not answer at the same address. The
        // ROM is switched off again before the BAR returns, for the same reason.
        pci->WriteConfigLong(dev, barRegister, 0);
        // The mask drops the BAR's flag bits, and bit 0 turns ROM decoding on: 0xE0000008 becomes
        // 0xE0000001. Memory decoding must already be enabled in the command register.
        pci->WriteConfigLong(dev, PCI_ROM_ADDRESS, (saved & 0xFFFFF800) | 1);
        IExec->CopyMem(reinterpret_cast<APTR>(base), copy, size);
        pci->WriteConfigLong(dev, PCI_ROM_ADDRESS, 0);
        pci->WriteConfigLong(dev, barRegister, saved);
        *romSize = size;
        return copy;
    }
    return nullptr;
}

void ChipFixUps(PCIIFace *pci, PCIDevice *dev, BoardContext *board, ULONG code) {
    auto *regs = reinterpret_cast<UBYTE *>(board->RegisterBase);
    if (code >= 1 && code <= 13 && regs) {
        HwWrite32(regs + 0x0E0, HwRead32(regs + 0x0E0, HWB_SYNC) & ~0x10000010u, HWB_SYNC);
        HwWrite32(regs + 0x1C0, HwRead32(regs + 0x1C0, HWB_SYNC) | 0x4, HWB_SYNC);
    } else if (code == 14 && board->RegisterBase) {
        pci->OutLong(board->RegisterBase + 4, pci->InLong(board->RegisterBase + 4) | 0x1B00);
    } else if (code == 65) {
        board->RegisterBase &= ~1u;
    }
    (void)dev;
}

ULONG InitCard(CardIFace *, BoardContext *board, CONST_STRPTR *toolTypes) {
    auto *dev = static_cast<PCIDevice *>(board->PciDevice);
    const ULONG rowIndex = board->CardData[kCardTableRow];
    if (!dev || rowIndex >= kBoardRows) return 0;
    const BoardRow &row = BoardTable()[rowIndex];
    PciCard p;
    if (!p.pci) return 0;
    ReadToolTypes(board, toolTypes);
    // Opened before any PCI register is written, so a missing chip driver leaves the board
    // unchanged.
    Library *chip = boarddriver::OpenChipPart(row.chipFile);
    if (!chip) return 0;
    const UWORD command = p.pci->ReadConfigWord(dev, PCI_COMMAND);
    const UWORD bits = CommandBits(p.pci, dev);
    p.pci->WriteConfigWord(dev, PCI_COMMAND, UWORD(command | bits));
    EnableBridge(p.pci, dev, bits);
    ULONG memorySize = 0;
    board->MemoryBase = Window(p.pci, dev, row.memoryBar, row.memoryOffset, &memorySize);
    board->MemorySize = row.memoryBar <= 5 ? memorySize : 0;
    board->AuxRegisterBase = Window(p.pci, dev, row.auxBar, row.auxOffset, nullptr);
    board->RegisterBase = Window(p.pci, dev, row.registerBar, row.registerOffset, nullptr);
    ChipFixUps(p.pci, dev, board, row.chipCode);
    ULONG romSize = 0;
    board->CardData[kRomCopy] = reinterpret_cast<ULONG>(CopyExpansionRom(p.pci, dev, &romSize));
    board->CardData[kRomSize] = romSize;
    board->PciVendorId = p.pci->ReadConfigWord(dev, PCI_VENDOR_ID);
    board->PciDeviceId = p.pci->ReadConfigWord(dev, PCI_DEVICE_ID);
    board->ChipLibrary = chip;
    const ULONG result = boarddriver::CallInitChip(chip, board, toolTypes);
    if (!result) {
        // Puts back the command word read before the decode bits were added.
        p.pci->WriteConfigWord(dev, PCI_COMMAND, command);
        board->ChipLibrary = nullptr;
        IExec->CloseLibrary(chip);
        return 0;
    }
    // Added only after InitChip succeeds, and only if the board record holds handler code by then.
    if (board->VBlankInt.is_Code) IExec->AddIntServer(p.pci->MapInterrupt(dev), &board->VBlankInt);
    return result;
}

const APTR *const kMain = tavro::frame::MainVector<CardIFace, TAVRO_CARD_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(CardIFace, FindCard, FindCard),
                                                   TAVRO_SLOT(CardIFace, InitCard, InitCard)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: pcicard.card 53.4 (26.6.2012)",
    .version = 53,
    .revision = 4,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
    .init = Init,
};

} // namespace
} // namespace pcicard

TAVRO_MODULE(pcicard::kSpec);
