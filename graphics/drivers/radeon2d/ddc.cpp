// The four DDC buses the chip brings out on general-purpose I/O registers, described to
// the graphics core, which reads the monitors over them by driving and sampling the lines.
#include "radeon2d.h"
#include <vidcore/ddc_bus.h>
#include <proto/exec.h>
#include <cstring>

namespace radeon2d {
namespace {

using vidcore::DdcBus;

struct BusRow {
    const char *name;
    ULONG gpio;
};
constexpr BusRow kBuses[] = {{"dvi", RADEON_GPIO_DVI_DDC},
                             {"vga", RADEON_GPIO_VGA_DDC},
                             {"crt2", RADEON_GPIO_CRT2_DDC},
                             {"monid", RADEON_GPIO_MONID}};
constexpr ULONG kBusBytes = 64;

// driver[0] the board record, driver[1] the bus's GPIO register.
UBYTE *Gpio(DdcBus *bus) {
    return Regs(reinterpret_cast<BoardContext *>(bus->driver[0])) + bus->driver[1];
}
// Open drain: enabling an output pulls its line low; releasing it lets the pull-up drive it.
void SetLine(DdcBus *bus, ULONG enable, ULONG release) {
    const ULONG v = HwRead32(Gpio(bus), HWB_SYNC);
    HwWrite32(Gpio(bus), release ? v & ~enable : v | enable, HWB_SYNC);
}
void SetDdcClock(DdcBus *bus, ULONG state) { SetLine(bus, RADEON_GPIO_CLK_OUT_EN, state); }
void SetDdcData(DdcBus *bus, ULONG state) { SetLine(bus, RADEON_GPIO_DATA_OUT_EN, state); }
ULONG GetDdcClock(DdcBus *bus) { return HwRead32(Gpio(bus), HWB_SYNC) >> 8 & 1; }
ULONG GetDdcData(DdcBus *bus) { return HwRead32(Gpio(bus), HWB_SYNC) >> 9 & 1; }

} // namespace

void SetupDdcBuses(BoardContext *board) {
    if (!(board->BoardFlags & BOARDF_LONG_RECORD) || board->RecordSize < kDdcRecordVersion) return;
    auto *block = static_cast<UBYTE *>(IExec->AllocVec(4 * kBusBytes, MEMF_SHARED | MEMF_CLEAR));
    if (!block) return;
    IExec->NewList(reinterpret_cast<List *>(&board->DdcBuses));
    for (ULONG k = 0; k < 4; k++) {
        auto *bus = reinterpret_cast<DdcBus *>(block + k * kBusBytes);
        bus->node.ln_Name = const_cast<STRPTR>(kBuses[k].name);
        bus->setSCL = SetDdcClock;
        bus->getSCL = GetDdcClock;
        bus->setSDA = SetDdcData;
        bus->getSDA = GetDdcData;
        bus->delay = 40;
        bus->timeout = 100;
        bus->driver[0] = reinterpret_cast<ULONG>(board);
        bus->driver[1] = kBuses[k].gpio;
        SetDdcClock(bus, 1);
        SetDdcData(bus, 1);
        IExec->AddTail(reinterpret_cast<List *>(&board->DdcBuses), &bus->node);
    }
}

} // namespace radeon2d
