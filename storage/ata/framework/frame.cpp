// The device's manager steps besides BeginIO: finding a unit by number, opening and
// closing units, expunge (the driver never unloads) and AbortIO (queued requests always
// run to completion).
#include "ide_framework.h"

struct ide_unit *find_unit(struct ide_base *base, ULONG unit_num) {
    static const char fn[] = "find_unit";
    if (unit_num >= ide_driver.max_units) {
        ide_verbose(fn, "unitnum %d invalid (unitnum >= IDE_MAXUNITS)\n", int(unit_num));
        return nullptr;
    }
    ULONG per_port = ide_units_per_port(), per_chip = ide_ports_per_chip() * per_port;
    struct ide_chip *chip = unit_num / per_chip < IDE_MAXCHIPS ? base->chips[unit_num / per_chip] : nullptr;
    if (!chip) {
        ide_verbose(fn, "unitnum %d invalid (!chip)\n", int(unit_num));
        return nullptr;
    }
    struct ide_port *port = chip->ports[(unit_num % per_chip) / per_port];
    if (!port) {
        ide_verbose(fn, "unitnum %d invalid (!port)\n", int(unit_num));
        return nullptr;
    }
    return port->units[unit_num % per_port];
}

namespace {

// The frame has counted the opener already; an error here takes the count back.
void dev_open(struct FrameBase *frame, struct IORequest *io, ULONG unit_num, ULONG flags) {
    auto *base = reinterpret_cast<struct ide_base *>(frame);
    auto *std = reinterpret_cast<struct IOStdReq *>(io);
    if (!base) {
        ide_print("dev_open", "device invalid\n");
        io->io_Error = IOERR_OPENFAIL;
        return;
    }
    // A one-drive controller has fewer than 16 unit numbers: those past it are as bad.
    if (unit_num >= ide_driver.max_units) {
        io->io_Error = TDERR_BadUnitNum;
        return;
    }
    std->io_Actual = 0;
    std->io_Length = 0;
    std->io_Data = nullptr;
    struct ide_unit *unit = find_unit(base, unit_num);
    if (!unit || (!(unit->flags & UNITF_PRESENT) && !(flags & IDEF_OPEN_ABSENT))) {
        io->io_Error = HFERR_SelTimeout;
        return;
    }
    io->io_Unit = &unit->unit;
    unit->unit.unit_OpenCnt++;
    io->io_Error = 0;
    io->io_Message.mn_Node.ln_Type = NT_REPLYMSG;
}

void dev_close(struct FrameBase *, struct IORequest *io) {
    auto *unit = reinterpret_cast<struct ide_unit *>(io->io_Unit);
    if (unit && unit != reinterpret_cast<struct ide_unit *>(-1) && unit->unit.unit_OpenCnt) unit->unit.unit_OpenCnt--;
    io->io_Device = reinterpret_cast<struct Device *>(-1);
    io->io_Unit = reinterpret_cast<struct Unit *>(-1);
}

LONG dev_abortio(struct FrameBase *, struct IORequest *) { return 0; }

// 68k callers: the request in A1, the base in A6.
ULONG BeginIO68k(struct Regs68k *regs) {
    dev_beginio(reinterpret_cast<struct FrameBase *>(regs->a[6]), reinterpret_cast<struct IORequest *>(regs->a[1]));
    return 0;
}
ULONG AbortIO68k(struct Regs68k *) { return 0; }
TAVRO_TRAP68K(kBeginIO68k, TRAPTYPE_NORESULT, BeginIO68k);
TAVRO_TRAP68K(kAbortIO68k, TRAPTYPE_RESULT, AbortIO68k);
using Jump68k = tavro::frame::Jump68k<tavro::frame::Cell68k<&kBeginIO68k>, tavro::frame::Cell68k<&kAbortIO68k>>;

const FrameSpecRecord kSpec = {
    .name = ide_driver.device_name,
    .versionText = ide_driver.version_text,
    .version = IDE_VERSION,
    .revision = IDE_REVISION,
    .baseSize = sizeof(struct ide_base),
    .type = NT_DEVICE,
    .priority = 0,
    .residentFlags = RTF_COLDSTART,
    .vector68k = Jump68k::table,
    .init = dev_init,
    .devOpen = dev_open,
    .devClose = dev_close,
    .beginIO = dev_beginio,
    .abortIO = dev_abortio,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
