// Board discovery when vidcore starts at boot: by machine type, the card drivers tried
// and the options the boards start with.
#include "../frame/vidcore_private.h"
#include <interfaces/expansion.h>
#include <interfaces/dos.h>
#include <dos/dos.h>
#include <expansion/machine.h>
#include <expansion/pci.h>
#include <exec/resident.h>
#include <proto/exec.h>
#include <tavro/library_interface.h>
#include <cstring>

namespace vidcore {
namespace {

// The card drivers of the accelerator-card machines, tried in this order.
const char *const kCardNames[] = {"localcard",  "pcicard",    "soccard",    "busboard1",  "busboard2",
                                  "busboard3",  "busboard4",  "busboard5",  "busboard6",  "busboard7",
                                  "busboard8",  "busboard9",  "busboard10"};

constexpr ULONG kLatencyVendor = 0x1014;
constexpr UBYTE kLatencyTimer = 0x80;

// Boards of this vendor and these devices need the board quirk on that machine.
constexpr UWORD kQuirkVendor = 0x1002;
constexpr UWORD kQuirkDevices[] = {0x5144, 0x5145, 0x5146, 0x5147, 0x5148, 0x5159, 0x515A};

const char kNoBoardText[] = "Ombra cannot configure your graphics board!\n"
                            "Either your board is not supported or there's a configuration problem.\n"
                            "Did you install pcicard.kmod?\n";

// The boot task is no process: the console is opened for the text.
void SayOnConsole(const char *text) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    if (!dos) return;
    const LONG length = LONG(strlen(text));
    if (BPTR out = dos->Output()) {
        dos->Write(out, text, length);
        return;
    }
    if (BPTR console = dos->Open("CONSOLE:", MODE_NEWFILE)) {
        dos->Write(console, text, length);
        dos->Close(console);
    }
}

// Initialises one board through the interface and enters its screen modes.
BoardContext *StartBoard(CONST_STRPTR card, CONST_STRPTR *toolTypes) {
    BoardContext *board = ISelf->InitBoardTags(card, VCBT_ToolTypes, toolTypes, TAG_DONE);
    if (board) ISelf->CreateScreenModes(board);
    return board;
}

UWORD BoardWord(const BoardContext *board, ULONG offset) {
    UWORD v;
    memcpy(&v, reinterpret_cast<const UBYTE *>(board) + offset, sizeof v);
    return v;
}

bool NeedsBoardQuirk(const BoardContext *board) {
    if (BoardWord(board, BOARD_PCI_VENDOR) != kQuirkVendor) return false;
    const UWORD device = BoardWord(board, BOARD_PCI_DEVICE);
    for (UWORD d : kQuirkDevices)
        if (d == device) return true;
    return false;
}

// Accelerator-card machines: every card driver is tried, with the resident "ombConfig"
// as tool types when it holds a text.
void TryEveryCard() {
    for (const char *card : kCardNames) {
        CONST_STRPTR toolTypes[16] = {"IGNOREMASK=Yes", nullptr};
        STRPTR copy = nullptr;
        Resident *config = IExec->FindResident("ombConfig");
        auto *text = config ? static_cast<const char *>(config->rt_Init) : nullptr;
        if (text && *text) {
            copy = static_cast<STRPTR>(IExec->AllocVec(ULONG(strlen(text) + 1), MEMF_ANY));
            if (copy) {
                strcpy(copy, text);
                SplitToolTypes(copy, toolTypes, true);
            }
        }
        StartBoard(card, toolTypes);
        IExec->FreeVec(copy);
    }
}

// Sets the latency timer of the machine's first PCI device of the given vendor.
void SetLatencyTimer(Library *expansion) {
    auto *pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(expansion, "pci", 1, nullptr));
    if (!pci) return;
    if (PCIDevice *dev = pci->FindDeviceTags(FDT_VendorID, kLatencyVendor, TAG_DONE)) {
        pci->WriteConfigByte(dev, PCI_LATENCY_TIMER, kLatencyTimer);
        pci->FreeDevice(dev);
    }
    IExec->DropInterface(reinterpret_cast<Interface *>(pci));
}

// A machine without the native display chips has only PCI boards: without one there is
// no picture of vidcore's, and the system starts on without it.
void StartPciBoard(VidcoreBase *base, ULONG machine, Library *expansion) {
    base->nativeChipSet = 0;
    if (machine == MACHINETYPE_PCI_BOARD_C) base->copyQuirk = 1;
    if (machine == MACHINETYPE_PCI_BOARD_B) SetLatencyTimer(expansion);
    InstallResetBlanker();
    IExec->Disable();
    InitVBlankEmulation(base);
    UsePlainVBlankServer(base);
    IExec->Enable();
    IGraphics->SetChipRevision(15);
    base->optionFlags |= OPTF_NONATIVEBLIT | OPTF_PLANESTOFAST;
    if (!StartBoard("pcicard", LoadConfigToolTypes())) {
        // A machine that does not start at all helps nobody: say so where a person reads
        // it and go on without a board.
        IExec->DebugPrintF("%s", kNoBoardText);
        SayOnConsole(kNoBoardText);
        return;
    }
    if (machine == MACHINETYPE_PCI_BOARD_B)
        for (int k = 0; k < base->boardCount && k < VIDCORE_MAX_BOARDS; k++)
            if (base->boards[k] && NeedsBoardQuirk(base->boards[k])) base->optionFlags |= OPTF_BOARDQUIRK;
}

} // namespace

void DiscoverBoards(VidcoreBase *base) {
    ForgetScrambleKey();
    tavro::LibraryInterface<ExpansionIFace> exp("expansion.library", 50);
    if (!exp) return;
    ULONG machine = 0;
    exp->GetMachineInfoTags(GMIT_Machine, &machine, TAG_DONE);
    if (machine == MACHINETYPE_CLASSIC_ACCEL_A || machine == MACHINETYPE_CLASSIC_ACCEL_B) {
        TryEveryCard();
    } else if (machine == MACHINETYPE_SOC_BOARD) {
        base->optionFlags |= OPTF_NONATIVEBLIT | OPTF_PLANESTOFAST;
        StartBoard("soccard", LoadConfigToolTypes());
    } else {
        StartPciBoard(base, machine, exp.library());
    }
}

} // namespace vidcore
