// The Radeon chip driver: brings the chip up from its video BIOS when the firmware has
// not, works out the usable card memory, fills the board record with the board's limits,
// flags and functions, and starts the display, cursor, 2D, overlay and DDC parts.
#include "radeon2d.h"
#include "cp/cp_private.h"
#include <boarddriver/support.h>
#include <tavro/frame.h>
#include <expansion/machine.h>
#include <interfaces/expansion.h>
#include <proto/exec.h>
#include <proto/utility.h>

UtilityIFace *IUtility = nullptr;

namespace radeon2d {

ULONG ReadPll(BoardContext *board, ULONG index) {
    MaskReg(board, RADEON_PLL_INDEX, 0xFF, index & 0x3F);
    return Reg(board, RADEON_PLL_DATA);
}

void WritePll(BoardContext *board, ULONG index, ULONG value) {
    MaskReg(board, RADEON_PLL_INDEX, 0xFF, (index & 0x3F) | RADEON_PLL_WRITE);
    SetReg(board, RADEON_PLL_DATA, value);
}

ULONG MachineType() {
    ULONG type = MACHINETYPE_UNKNOWN;
    if (Library *expansion = IExec->OpenLibrary("expansion.library", 0)) {
        if (auto *main = reinterpret_cast<ExpansionIFace *>(IExec->GetInterface(expansion, "main", 1, nullptr))) {
            main->GetMachineInfoTags(GMIT_Machine, &type, TAG_DONE);
            IExec->DropInterface(reinterpret_cast<Interface *>(main));
        }
        IExec->CloseLibrary(expansion);
    }
    return type;
}

namespace {

constexpr char kName[] = "radeon2d.chip";
constexpr ULONG kBoundedPolls = 100000; // waits the BIOS tables start end here at the latest

// ---- the video BIOS: every offset it gives is checked against the copy's size
struct Bios {
    const UBYTE *rom;
    ULONG size;
    bool Has(ULONG offset, ULONG bytes) const { return offset <= size && bytes <= size - offset; }
    UBYTE Byte(ULONG o) const { return Has(o, 1) ? rom[o] : 0; }
    UWORD Word(ULONG o) const { return Has(o, 2) ? UWORD(rom[o] | rom[o + 1] << 8) : 0; }
    ULONG Long(ULONG o) const { return Has(o, 4) ? ULONG(Word(o)) | ULONG(Word(o + 2)) << 16 : 0; }
};

Bios BiosOf(BoardContext *board) {
    Bios b{reinterpret_cast<const UBYTE *>(CardWordOf(board, kRomCopy)), CardWordOf(board, kRomSize)};
    if (!b.rom) b.size = 0;
    return b;
}

void RunRegisterTable(BoardContext *board, const Bios &bios, ULONG at) {
    while (bios.Has(at, 2)) {
        const UWORD w = bios.Word(at);
        at += 2;
        if (!w) return;
        if (w & 0x8000) {
            at += 2;
            continue;
        }
        const ULONG reg = w & 0x1FFF;
        ULONG value;
        if (w & 0x4000) {
            if (!bios.Has(at, 8)) return;
            value = (Reg(board, reg) & bios.Long(at)) | bios.Long(at + 4);
            at += 8;
        } else {
            if (!bios.Has(at, 4)) return;
            value = bios.Long(at);
            at += 4;
        }
        if (reg == RADEON_BUS_CNTL) value |= 0x000F0000;
        SetReg(board, reg, value);
    }
}

// A read of the clock-management PLL register after the cache flush that serves as the pause.
ULONG PausedClockRead(BoardContext *board) {
    IExec->CacheClearU();
    return ReadPll(board, RADEON_PLL_CLK_PWRMGT);
}

void RunPllTable(BoardContext *board, const Bios &bios, ULONG at) {
    while (bios.Has(at, 1)) {
        const UBYTE b = bios.Byte(at++);
        if (!b) return;
        const ULONG index = b & 0x3F;
        if (!(b & 0x80)) {
            if (b & 0x40) {
                if (!bios.Has(at, 3)) return;
                const ULONG shift = 8 * (bios.Byte(at) & 3), andMask = bios.Byte(at + 1), orValue = bios.Byte(at + 2);
                at += 3;
                const ULONG old = ReadPll(board, index);
                WritePll(board, index, (old & ((andMask << shift) | ~(0xFFu << shift))) | (orValue << shift));
            } else {
                if (!bios.Has(at, 4)) return;
                WritePll(board, index, bios.Long(at));
                at += 4;
            }
            continue;
        }
        switch (index) {
        case 2: // clock busy
        case 3: // the same wait: it ends when the clock settles, or after the bound
            for (ULONG n = 0; n < kBoundedPolls && (PausedClockRead(board) & RADEON_PLL_CLK_BUSY); n++) {
            }
            break;
        case 4:
            if (const ULONG v = PausedClockRead(board); v & 0x01000000)
                WritePll(board, RADEON_PLL_CLK_PWRMGT, v & ~0x01000000u);
            break;
        default: break;
        }
    }
}

void RunMemoryTable(BoardContext *board, const Bios &bios, ULONG at) {
    while (bios.Has(at, 1)) {
        const UBYTE b = bios.Byte(at++);
        if (b == 0xFF) return;
        if (b == 0x0F) {
            for (ULONG n = 0; n < kBoundedPolls; n++) {
                IExec->CacheClearE(Regs(board) + RADEON_MEM_STATUS, 4, CACRF_ClearD);
                if (Reg(board, RADEON_MEM_STATUS) & RADEON_MEM_SETUP_DONE) break;
            }
            continue;
        }
        MaskReg(board, RADEON_MEM_SDRAM_MODE, 0, ULONG(b) << 24);
        if (!bios.Has(at, 2)) return;
        const UWORD w = bios.Word(at);
        at += 2;
        MaskReg(board, RADEON_MEM_SDRAM_MODE, 0, ULONG(w >> 8) << 24 | (w & 0xFF));
    }
}

// Tries the table's sizes s (MB) until the word at the end of 2s MB holds what was
// written there while the one at the end of s MB does not: the memory then holds 2s MB,
// which the size register keeps in bytes. A size whose test words lie beyond the memory
// window is passed over; with no size fitting the register stays 0.
void ProbeMemorySize(BoardContext *board, const Bios &bios, ULONG at) {
    auto *memory = reinterpret_cast<UBYTE *>(board->MemoryBase);
    while (bios.Has(at, 2)) {
        const ULONG s = bios.Byte(at);
        at += 2;
        if (!s) break;
        const UQUAD low = (UQUAD(s) << 20) - 4, high = (UQUAD(s) << 21) - 4;
        if (high + 4 > board->MemorySize) continue;
        SetReg(board, RADEON_CONFIG_MEMSIZE, ULONG(high + 4));
        auto *a = reinterpret_cast<volatile ULONG *>(memory + low);
        auto *c = reinterpret_cast<volatile ULONG *>(memory + high);
        *a = 0;
        IExec->CacheClearE(const_cast<ULONG *>(a), 4, CACRF_ClearD);
        *c = 0xAA55AA55;
        IExec->CacheClearE(const_cast<ULONG *>(c), 4, CACRF_ClearD);
        if (*c == 0xAA55AA55 && *a != 0xAA55AA55) return;
    }
    SetReg(board, RADEON_CONFIG_MEMSIZE, 0);
}

void BiosPost(BoardContext *board) {
    const ULONG machine = MachineType();
    const ULONG io = machine == MACHINETYPE_PCI_BOARD_A ? RADEON_VGA_IO_BASE_A
                     : machine == MACHINETYPE_PCI_BOARD_B || machine == MACHINETYPE_PCI_BOARD_E ? RADEON_VGA_IO_BASE_B
                                                                                                 : 0;
    if (io) {
        auto *ports = reinterpret_cast<UBYTE *>(io + RADEON_VGA_PORTS);
        HwWrite8(ports + RADEON_VGA_MISC_WRITE, UBYTE(HwRead8(ports + RADEON_VGA_MISC_READ, HWB_SYNC) & ~0x02),
                 HWB_SYNC);
    }
    if (Reg(board, RADEON_CONFIG_MEMSIZE)) return; // the firmware brought the chip up
    const Bios bios = BiosOf(board);
    if (bios.Word(0) != 0xAA55) return;
    const ULONG header = bios.Word(0x48);
    RunRegisterTable(board, bios, bios.Word(header + 0x0C));
    RunPllTable(board, bios, bios.Word(header + 0x46));
    RunRegisterTable(board, bios, bios.Word(header + 0x4E));
    const ULONG sizes = bios.Word(header + 0x48);
    if (sizes >= 3) RunMemoryTable(board, bios, sizes + bios.Byte(sizes - 3));
    ProbeMemorySize(board, bios, sizes);
}

// The PCI memory range holding the card memory, over the BARs of every function of the board.
ULONG RangeHoldingMemory(BoardContext *board) {
    boarddriver::PciCard p;
    if (!p.pci) return 0;
    ULONG found = 0;
    for (ULONG k = 0; !found; k++) {
        PCIDevice *dev = p.pci->FindDeviceTags(FDT_VendorID, board->PciVendorId, FDT_DeviceID, board->PciDeviceId,
                                               FDT_Index, k, TAG_DONE);
        if (!dev) break;
        for (ULONG bar = 0; bar < 5 && !found; bar++) {
            ULONG size = 0;
            const ULONG base = boarddriver::MemoryWindow(p.pci, dev, bar, &size);
            if (base && board->MemoryBase >= base && board->MemoryBase - base < size) found = size;
        }
        p.pci->FreeDevice(dev);
    }
    return found;
}

bool FirstFunctionIsMultiFunction(BoardContext *board) {
    boarddriver::PciCard p;
    if (!p.pci) return false;
    PCIDevice *dev = p.pci->FindDeviceTags(FDT_VendorID, board->PciVendorId, FDT_DeviceID, board->PciDeviceId,
                                           FDT_Index, 0, TAG_DONE);
    if (!dev) return false;
    const bool multi = p.pci->ReadConfigByte(dev, PCI_HEADER_TYPE) & 0x80;
    p.pci->FreeDevice(dev);
    return multi;
}

ULONG DetectMemorySize(BoardContext *board) {
    ULONG size = Reg(board, RADEON_CONFIG_MEMSIZE);
    const ULONG aperture = Reg(board, RADEON_CONFIG_APER_SIZE);
    const ULONG code = CardWordOf(board, kChipCode);
    UQUAD apertureBytes = aperture;
    if (code == 6 || code == 8) {
        MaskReg(board, RADEON_HOST_PATH_CNTL, 0, 0x00800000);
        apertureBytes = UQUAD(aperture) * 2;
    } else if (!FirstFunctionIsMultiFunction(board) && (Reg(board, RADEON_HOST_PATH_CNTL) & 0x00800000)) {
        apertureBytes = UQUAD(aperture) * 2;
    }
    if (apertureBytes < size) size = ULONG(apertureBytes);
    const ULONG range = RangeHoldingMemory(board);
    return range < size ? range : size;
}

void SetupMemoryController(BoardContext *board, ULONG usable) {
    const ULONG base = Reg(board, RADEON_CONFIG_APER_0_BASE) & 0xFE000000;
    const ULONG top = usable ? base + usable - 1 : base;
    SetReg(board, RADEON_MC_FB_LOCATION, (top & 0xFFFF0000) | (base >> 16));
    for (ULONG reg : {0x023Cu, 0x033Cu, 0x043Cu}) SetReg(board, reg, base);
}

// The cursor image at card offset 0, its 16 KB mapped with 32-bit byte swapping.
void ReserveCursorMemory(BoardContext *board) {
    board->MemorySize -= kCursorReserve;
    board->MemoryBase += kCursorReserve;
    constexpr ULONG kSlot7 = RADEON_SURFACE0_LOWER + 7 * 0x10;
    SetReg(board, kSlot7, 0);
    SetReg(board, kSlot7 + 4, kCursorReserve - 1);
    SetReg(board, kSlot7 + 8, 0x00A00000);
    MaskReg(board, RADEON_CUR_OFFSET, 0, RADEON_CURSOR_LOCK);
    SetReg(board, RADEON_CUR_OFFSET, 0);
}

void SetLimits(BoardContext *board, ULONG clocks) {
    board->DacBits = 8;
    board->BoardFlags |= 0x0113;
    board->FormatMask = 0x0442;
    board->SoftSpriteFormats = 0;
    board->MaxHTotal[0] = board->MaxVTotal[0] = board->MaxWidth[0] = board->MaxHeight[0] = 0;
    board->ClockCounts[0] = 0;
    for (int k = 1; k < 5; k++) {
        board->MaxHTotal[k] = 8184;
        board->MaxVTotal[k] = 4095;
        board->MaxWidth[k] = 2048;
        board->MaxHeight[k] = 2048;
        board->ClockCounts[k] = clocks;
    }
}

ULONG InitChip(ChipIFace *, BoardContext *board, CONST_STRPTR *) {
    if (!board->RegisterBase) return 0;
    MaskReg(board, RADEON_CONFIG_CNTL, 0, 0x10000000);
    auto *priv = static_cast<ChipPrivate *>(IExec->AllocVec(sizeof(ChipPrivate), MEMF_PRIVATE | MEMF_CLEAR));
    if (!priv) return 0;
    board->ChipData[kChipPrivate] = reinterpret_cast<ULONG>(priv);
    BiosPost(board);
    const ULONG clocks = ReadPllLimits(board);
    ULONG usable = DetectMemorySize(board);
    if (usable > board->MemorySize) usable = board->MemorySize; // never past the memory window
    board->ApertureBase = board->MemoryBase;
    board->ApertureSize = usable;
    board->MemorySize = usable;
    SetLimits(board, clocks);
    board->ChipData[kSpriteColors] = 0;
    InstallDisplay(board);
    InstallSprite(board);
    ResetDisplay(board);
    if (board->MemorySize > kCursorReserve) ReserveCursorMemory(board);
    else board->MemorySize = 0; // too little memory for the cursor: none is handed out
    Install2D(board);
    composite::InstallComposite(board);
    InitOverlayEngine(board);
    SetupMemoryController(board, usable);
    InstallOverlayHooks(board);
    board->BoardFlags |= 0x4000;
    board->VideoMemoryFree = board->MemorySize;
    board->VideoMemoryLargest = board->MemorySize;
    SetupDdcBuses(board);
    return 1;
}

const APTR *const kMain = tavro::frame::MainVector<ChipIFace, TAVRO_CHIP_SLOTS, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(ChipIFace, InitChip, InitChip)>;

Library *gUtilityBase = nullptr;
const FrameDependency kDependencies[] = {
    {"utility.library", 39, "main", 1, 0, 0, &gUtilityBase, &IUtility, 0},
    {},
};

// The command-processor resource lives from the first open to the last close.
BOOL Open(FrameBase *base) {
    if (base->lib.lib_OpenCnt == 1) cp::CreateCPResource(); // the open succeeds either way
    return TRUE;
}
void Close(FrameBase *base) {
    if (base->lib.lib_OpenCnt == 1) cp::DeleteCPResource();
}

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "radeon2d.chip 53.25 (23.3.2012)\r\n",
    .version = 53,
    .revision = 25,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
    .dependencies = kDependencies,
    .open = Open,
    .close = Close,
};

} // namespace
} // namespace radeon2d

TAVRO_MODULE(radeon2d::kSpec);
