/*
 * Presents one ATA channel to the processor through a big-endian memory window and one interrupt
 * line. Byte accesses have their offset divided by 4 to find the task-file register and go on to
 * the channel, while halfword data and the pending register take their own paths. The channel
 * calls back into UpdateLine, which copies its interrupt state to the line.
 */
#include "ppc460_sata.h"
#include "ppc460sata_regs.h"
#include <ata/ata_regs.h>

namespace tavro::hw {
namespace {
// The stream's first byte is the halfword's high byte in the processor's order.
UWORD Swap16(UWORD v) { return UWORD((v >> 8) | (v << 8)); }
} // namespace

Ppc460Sata::Ppc460Sata(const char *name) : Model(name) {
    channel_ = std::make_unique<AtaChannel>(*this, faults, [this] { UpdateLine(); });
    mapped_ = MapWindow(Space::Memory, PPC460SATA_BASE, PPC460SATA_SIZE, ByteOrder::Big, 0);
    if (!mapped_) Note("register window taken");
    AttachLine(PPC460SATA_IRQ);
}

Ppc460Sata::~Ppc460Sata() {
    // The window goes before the channel because the register methods use channel_ without a
    // check.
    SetLine(false);
    if (mapped_) UnmapWindow(Space::Memory, 0);
    channel_.reset();
}

void Ppc460Sata::UpdateLine() {
    if (channel_) SetLine(channel_->Interrupt());
}

ULONG Ppc460Sata::ReadRegister(int, ULONG offset, unsigned width) {
    // Data and the pending register are picked out first, since the width check below turns away
    // anything but bytes.
    if (offset == PPC460SATA_REG(ATA_REG_DATA) && width == 2)
        return Swap16(UWORD(channel_->ReadCommandBlock(ATA_REG_DATA, 2, true)));
    if (offset == PPC460SATA_INTPENDING && width == 4) return channel_->Interrupt() ? PPC460SATA_INT_DRIVE : 0;
    if (width != 1 || offset % 4 != 0) {
        Note("access of width " + std::to_string(width) + " at " + std::to_string(offset) + " reads 0");
        return 0;
    }
    if (offset == PPC460SATA_ALTSTATUS) return channel_->ReadAltStatus();
    if (offset < PPC460SATA_ALTSTATUS) return channel_->ReadCommandBlock(offset / 4, 1, true);
    return 0;
}

void Ppc460Sata::WriteRegister(int, ULONG offset, unsigned width, ULONG value) {
    if (offset == PPC460SATA_REG(ATA_REG_DATA) && width == 2) {
        channel_->WriteCommandBlock(ATA_REG_DATA, 2, Swap16(UWORD(value)));
        return;
    }
    if (width != 1 || offset % 4 != 0 || offset > PPC460SATA_ALTSTATUS) {
        Note("write of width " + std::to_string(width) + " at " + std::to_string(offset) + " ignored");
        return;
    }
    if (offset == PPC460SATA_ALTSTATUS) channel_->WriteDeviceControl(UBYTE(value));
    else channel_->WriteCommandBlock(offset / 4, 1, value);
}

} // namespace tavro::hw
