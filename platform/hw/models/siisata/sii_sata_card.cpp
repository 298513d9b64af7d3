/*
 * Routes BAR 5 accesses that fall in a port's task file to that port's ATA channel, and hands the
 * rest to the base card. Reads and writes share one lookup, TaskFileAt, so both see the same
 * address map.
 */
#include "sii_sata_card.h"

namespace tavro::hw {
namespace {
constexpr int kBar5 = 5;
}

bool SiiSataCard::Knows(const std::string &kind) { return kind == "sii3114" || kind == "sii3512" || kind == "sii3112"; }

// An unknown kind gets the sii3512 personality but keeps its own name.
SiiSataCard::SiiSataCard(const std::string &kind, const Placement &where, UBYTE revision)
    : PciIdeCard(kind.c_str(), *FindIdePersonality(Knows(kind) ? kind : "sii3512"), where, revision) {}

UBYTE SiiSataCard::Byte(ULONG offset) const {
    auto it = registers_.find(offset);
    return it == registers_.end() ? 0 : UBYTE(it->second);
}

int SiiSataCard::TaskFileAt(ULONG offset, ULONG &at) const {
    for (int port = 0; port < Channels(); port++) {
        ULONG base = SIISATA_MMIO_TASKFILE(port);
        // Offset 0x287 is port 2, at 7. Only the ports the card has are tried, so on a two-port
        // card the same offset gives -1.
        if (offset >= base && offset < base + SIISATA_MMIO_TASKFILE_BYTES) {
            at = offset - base;
            return port;
        }
    }
    return -1;
}

ULONG SiiSataCard::ReadRegister(int window, ULONG offset, unsigned width) {
    ULONG at = 0;
    int port = window == kBar5 ? TaskFileAt(offset, at) : -1;
    if (port < 0) return PciIdeCard::ReadRegister(window, offset, width);
    AtaChannel &ch = Channel(port);
    if (at < 8) return ch.ReadCommandBlock(at, width, true);
    // The block's other bytes from 8 up read as 0, and writes to them are dropped.
    return at == SIISATA_MMIO_ALTSTATUS ? ch.ReadAltStatus() : 0;
}

void SiiSataCard::WriteRegister(int window, ULONG offset, unsigned width, ULONG value) {
    ULONG at = 0;
    int port = window == kBar5 ? TaskFileAt(offset, at) : -1;
    if (port < 0) return PciIdeCard::WriteRegister(window, offset, width, value);
    AtaChannel &ch = Channel(port);
    if (at < 8) ch.WriteCommandBlock(at, width, value);
    else if (at == SIISATA_MMIO_ALTSTATUS) ch.WriteDeviceControl(UBYTE(value));
}

} // namespace tavro::hw
