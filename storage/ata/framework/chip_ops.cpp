// The chip part's operations as the framework calls them: each hook the chip part left
// out is the framework's own.
#include "ide_framework.h"

// Builds the table of operations that the rest of the framework calls through. The chip part's own
// table is copied first, then hooks left null and a few zero values get framework defaults, so a
// caller can use those hooks without testing them. It has to run before the first use of ide_ops.
struct ide_chip_ops ide_ops;

namespace {

template <typename Hook> void or_default(Hook &hook, Hook framework) {
    // Only a null hook is replaced; one set by the chip part stays.
    if (!hook) hook = framework;
}

void no_initchip(struct ide_chip *) {}
void no_timing(struct ide_unit *, UBYTE) {}

} // namespace

void resolve_chip_ops(void) {
    ide_ops = ide_driver.ops;
    struct ide_chip_ops &o = ide_ops;
    o.ports_per_chip = UWORD(ide_ports_per_chip());
    o.units_per_port = UWORD(ide_units_per_port());
    // Zero means the chip part gave no stride, and it becomes 1.
    if (o.taskfile.stride == 0) o.taskfile.stride = 1;
    or_default(o.find_chip, ide_find_pci_chip);
    or_default(o.read_settings, ide_read_unit_settings);
    or_default(o.initchip, no_initchip);
    or_default(o.find_units, ide_find_units);
    or_default(o.probe_reset, ide_probe_reset);
    or_default(o.wait_dma_end, wait_dma_end_signal);
    if (o.max_udma == 0) o.max_udma = IDE_XFER_UDMA(6);
    or_default(o.install_handler, int_install_handler);
    or_default(o.drive_properties, ata_read_drive_properties);
    or_default(o.mode_select, mode_select);
    or_default(o.set_xfermode, ide_set_xfermode);
    or_default(o.set_timing, no_timing);
    or_default(o.set_powermode, ide_set_powermode);
    or_default(o.rw_blocks, ide_rw_blocks);
    or_default(o.packet, ide_packet_choice);
    or_default(o.pio_packet, reg_packet);
    or_default(o.scsidirect, cmd_scsidirect);
    or_default(o.custom, cmd_custom);
}
