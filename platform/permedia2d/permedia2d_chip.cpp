// permedia2d.chip: a stand-in of the Permedia2 boards' chip driver, which the system ships
// none of. pcicard.card opens it for a Permedia2 board; it fills the board record as far
// as a screen on the board needs: limits, the formats CLUT8, ARGB32 and RGB16, the display
// functions, a DDC bus on the chip's DDC port and the card memory vidcore hands out.
//  - The chip's display engine is not driven (the chip model has none): the display
//    functions keep the state vidcore reads back (the mode shown, the view's place) and
//    resolve clocks in 200 kHz steps from 25 MHz. 2D drawing is left to vidcore's
//    software paths.
//  - vidcore gets the lower half of card memory; the upper half is where the 3D graphics
//    driver (boardgfx.library) hands out the 3D drivers' blocks (z-buffer, textures).
#include <tavro/board_chip_part.h>
#include <tavro/frame.h>
#include <tavro/hw.h>
#include <permedia2/permedia2_regs.h>
#include <exec/lists.h>
#include <exec/nodes.h>
#include <string.h>

namespace {

namespace cp = tavro::board_chip_part;

constexpr char kName[] = "permedia2d.chip";
constexpr char kBusName[] = "vga";
constexpr ULONG kMinimumClock = 25000000, kClockStep = 200000, kClockSteps = 1100; // up to 245 MHz
// Rows are whole groups of 32 pixels, the partial products the 3D engine's pitch codes make.
constexpr ULONG kRowPixels = 32;

template <typename T> T &Field(APTR board, ULONG offset) {
    return *reinterpret_cast<T *>(static_cast<UBYTE *>(board) + offset);
}
template <typename F> void SetSlot(APTR board, ULONG offset, F fn) { Field<APTR>(board, offset) = reinterpret_cast<APTR>(fn); }

ULONG FormatBytes(ULONG format) {
    switch (format) {
    case cp::kFormatClut8: return 1;
    case cp::kFormatArgb32: return 4;
    default: return 2;
    }
}

void SetPalette(APTR, ULONG, ULONG) {}
void SetDacFormat(APTR, ULONG) {}
void SetDisplayTiming(APTR board, APTR timing, ULONG) {
    Field<APTR>(board, cp::kCurrentMode) = timing;
    Field<UWORD>(board, cp::kAppliedBorderFlag) = 1;
}
void SetDisplayStart(APTR board, ULONG, ULONG, LONG x, LONG y, ULONG) {
    Field<WORD>(board, cp::kViewX) = WORD(x);
    Field<WORD>(board, cp::kViewY) = WORD(y);
}
ULONG RowBytesForWidth(APTR, ULONG width, ULONG format) {
    return FormatBytes(format) * ((width + kRowPixels - 1) / kRowPixels * kRowPixels);
}
ULONG PixelAddressForFormat(APTR, ULONG address, ULONG) { return address; }
ULONG SetDisplayEnable(APTR, ULONG) { return 0; }
// The clock the board makes for a wanted one: rounded down to its step, within its range.
ULONG ResolvePixelClock(APTR, APTR timing, ULONG clock, ULONG) {
    ULONG index = clock > kMinimumClock ? (clock - kMinimumClock) / kClockStep : 0;
    if (index >= kClockSteps) index = kClockSteps - 1;
    Field<ULONG>(timing, cp::kTimingPixelClock) = kMinimumClock + index * kClockStep;
    return index;
}
void SetPixelClock(APTR) {}
void SetApertureFormat(APTR, ULONG) {}
void WaitVSync(APTR, LONG) {}

// The DDC lines: open drain, so releasing a line lets the monitor or the pull-up drive it.
UBYTE *DdcPort(APTR bus) { return reinterpret_cast<UBYTE *>(uintptr_t(Field<ULONG>(bus, cp::kDdcDriver))) + P2_DDC; }
void SetDdcLine(APTR bus, ULONG pull, ULONG level) {
    const ULONG v = HwRead32(DdcPort(bus), HWB_EIEIO) & (P2_DDC_PULL_CLOCK | P2_DDC_PULL_DATA);
    HwWrite32(DdcPort(bus), level ? v & ~pull : v | pull, HWB_SYNC);
}
void SetSda(APTR bus, ULONG level) { SetDdcLine(bus, P2_DDC_PULL_DATA, level); }
void SetScl(APTR bus, ULONG level) { SetDdcLine(bus, P2_DDC_PULL_CLOCK, level); }
ULONG GetSda(APTR bus) { return HwRead32(DdcPort(bus), HWB_EIEIO) & P2_DDC_DATA_IN; }
ULONG GetScl(APTR bus) { return HwRead32(DdcPort(bus), HWB_EIEIO) & P2_DDC_CLOCK_IN; }

bool AddDdcBus(APTR board) {
    auto *bus = static_cast<UBYTE *>(IExec->AllocVec(cp::kDdcRecordSize + sizeof kBusName, MEMF_SHARED | MEMF_CLEAR));
    if (!bus) return false;
    memcpy(bus + cp::kDdcRecordSize, kBusName, sizeof kBusName);
    reinterpret_cast<Node *>(bus)->ln_Name = reinterpret_cast<char *>(bus + cp::kDdcRecordSize);
    SetSlot(bus, cp::kDdcSetSda, SetSda);
    SetSlot(bus, cp::kDdcGetSda, GetSda);
    SetSlot(bus, cp::kDdcSetScl, SetScl);
    SetSlot(bus, cp::kDdcGetScl, GetScl);
    Field<ULONG>(bus, cp::kDdcDelay) = 10;
    Field<ULONG>(bus, cp::kDdcTimeout) = 100;
    Field<ULONG>(bus, cp::kDdcDriver) = Field<ULONG>(board, cp::kRegisterBase);
    IExec->AddTail(reinterpret_cast<List *>(static_cast<UBYTE *>(board) + cp::kDdcBuses), reinterpret_cast<Node *>(bus));
    return true;
}

ULONG InitChip(BoardChipPartIFace *, APTR board, CONST_STRPTR *) {
    if (!board || !Field<ULONG>(board, cp::kRegisterBase) || !Field<ULONG>(board, cp::kMemoryBase)) return 0;
    const ULONG memory = Field<ULONG>(board, cp::kMemorySize) / 2;
    if (memory == 0) return 0;
    Field<ULONG>(board, cp::kMemorySize) = memory;
    Field<ULONG>(board, cp::kApertureBase) = Field<ULONG>(board, cp::kMemoryBase);
    Field<ULONG>(board, cp::kApertureSize) = memory;
    Field<UWORD>(board, cp::kDacBits) = 8;
    Field<UWORD>(board, cp::kFormatMask) =
        UWORD(1u << cp::kFormatClut8 | 1u << cp::kFormatArgb32 | 1u << cp::kFormatRgb16);
    for (ULONG k = 1; k < 5; k++) {
        Field<UWORD>(board, cp::kMaxHTotal + 2 * k) = 4096;
        Field<UWORD>(board, cp::kMaxVTotal + 2 * k) = 2048;
        Field<UWORD>(board, cp::kMaxWidth + 2 * k) = 2048;
        Field<UWORD>(board, cp::kMaxHeight + 2 * k) = 2048;
        Field<ULONG>(board, cp::kClockCounts + 4 * k) = kClockSteps;
    }
    SetSlot(board, cp::kSetPalette, SetPalette);
    SetSlot(board, cp::kSetDacFormat, SetDacFormat);
    SetSlot(board, cp::kSetDisplayTiming, SetDisplayTiming);
    SetSlot(board, cp::kSetDisplayStart, SetDisplayStart);
    SetSlot(board, cp::kRowBytesForWidth, RowBytesForWidth);
    SetSlot(board, cp::kPixelAddressForFormat, PixelAddressForFormat);
    SetSlot(board, cp::kSetDisplayEnable, SetDisplayEnable);
    SetSlot(board, cp::kResolvePixelClock, ResolvePixelClock);
    SetSlot(board, cp::kSetPixelClock, SetPixelClock);
    SetSlot(board, cp::kSetApertureFormat, SetApertureFormat);
    SetSlot(board, cp::kWaitVSync, WaitVSync);
    // A board without its DDC bus still comes up, with the modes its settings give.
    AddDdcBus(board);
    return 1;
}

const APTR *const kMain =
    tavro::frame::MainVector<BoardChipPartIFace, 5, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(BoardChipPartIFace, InitChip, InitChip)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: permedia2d.chip 1.0 (29.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .mainVector = kMain,
};

} // namespace

TAVRO_MODULE(kSpec);
