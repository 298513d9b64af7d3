/*
 * Carries one DMA transfer at a time between a waiting drive and main memory. Register writes only
 * change state: a start marks the engine active, and data moves when Run finds it active with a
 * device that has DMA pending. Run reads the whole descriptor table from prd_ before the first
 * byte moves, so a bad table moves nothing. The outcome goes into the status bits first and then
 * to the device through DmaFinished.
 */
#include "bus_master.h"
#include "ata_device.h"
#include <algorithm>

namespace tavro::hw {
namespace {
constexpr size_t kMaxEntries = 8192;
}

void BusMaster::Reset() {
    command_ = 0;
    // The DMA-capable bits survive a reset; every other status bit is cleared.
    status_ &= BM_SR_DMA0 | BM_SR_DMA1;
    prd_ = 0;
    table_.clear();
}

void BusMaster::WriteCommand(UBYTE value) {
    // Only a 0-to-1 change of the start bit activates the engine. Run clears ACTIVE but leaves the
    // bit set in command_, so the host must write it as 0 before the next start.
    bool starting = (value & BM_CMD_START) && !(command_ & BM_CMD_START);
    command_ = value & (BM_CMD_START | BM_CMD_TO_MEMORY);
    if (!(value & BM_CMD_START)) status_ &= UBYTE(~BM_SR_ACTIVE); // stopped by the host
    else if (starting) status_ |= BM_SR_ACTIVE;
}

void BusMaster::WriteStatus(UBYTE value) {
    status_ = UBYTE((status_ & ~(value & (BM_SR_ERROR | BM_SR_INTERRUPT))) & ~(BM_SR_DMA0 | BM_SR_DMA1));
    status_ |= value & (BM_SR_DMA0 | BM_SR_DMA1);
}

void BusMaster::WriteTablePointer(ULONG value, ULONG mask) { prd_ = (prd_ & ~mask) | (value & mask & ~3u); }

bool BusMaster::ReadTable(std::string &why) {
    table_.clear();
    ULONG at = prd_;
    for (size_t n = 0; n < kMaxEntries; n++, at += PRD_ENTRY_SIZE) {
        UBYTE e[PRD_ENTRY_SIZE];
        if (!host_.ReadMemory(at, e, sizeof e)) {
            why = "descriptor table not readable";
            return false;
        }
        PrdEntry entry;
        entry.address = ULONG(e[0]) | ULONG(e[1]) << 8 | ULONG(e[2]) << 16 | ULONG(e[3]) << 24;
        ULONG count = ULONG(e[4]) | ULONG(e[5]) << 8;
        // Odd counts round down: 513 becomes 512.
        entry.bytes = count ? count & ~1u : 65536;
        entry.last = e[7] & (PRD_LAST >> 8);
        // Stored before the boundary check, so LastTable() also shows an entry that fails it.
        table_.push_back(entry);
        // The bus master cannot carry an entry over a 64 KiB boundary.
        if ((entry.address & 0xFFFF) + entry.bytes > 0x10000) {
            why = "descriptor crosses a 64 KiB boundary";
            return false;
        }
        if (entry.last) return true;
    }
    why = "descriptor table has no last entry";
    return false;
}

bool BusMaster::Run(AtaDevice &device) {
    if (!Active() || !device.DmaPending()) return false;
    bool toMemory = device.DmaToMemory();
    std::vector<UBYTE> &data = device.DmaBuffer();
    const Model::MemoryFill &source = device.DmaSource();
    std::string why;
    bool ok = ReadTable(why);
    if (ok && bool(command_ & BM_CMD_TO_MEMORY) != toMemory) {
        ok = false;
        why = "transfer direction differs from the device's";
    }
    ULONG moved = 0;
    ULONG wanted = device.DmaBytes();
    // Clamped at zero because the values are unsigned: 4096 wanted with shortData 512 gives 3584,
    // while shortData 5000 gives 0.
    ULONG limit = faults_.shortData < wanted ? wanted - faults_.shortData : 0;
    for (size_t i = 0; ok && i < table_.size() && moved < limit; i++) {
        ULONG n = std::min(table_[i].bytes, limit - moved);
        if (toMemory && source) {
            // The source callback gets offsets relative to this entry; at adds where the entry
            // begins in the device's data.
            const ULONG at = moved;
            ok = host_.WriteMemoryFrom(table_[i].address, n,
                                       [&](UBYTE *to, ULONG offset, ULONG length) { return source(to, at + offset, length); });
        } else {
            ok = toMemory ? host_.WriteMemory(table_[i].address, data.data() + moved, n)
                          : host_.ReadMemory(table_[i].address, data.data() + moved, n);
        }
        if (!ok) why = "bus-master memory access refused";
        else moved += n;
    }
    if (ok && faults_.errorStatus) {
        ok = false;
        why = "bus error (fault switch)";
    }
    if (!ok) host_.Note("bus master: " + why);
    status_ = UBYTE((status_ & ~BM_SR_ACTIVE) | (ok ? 0 : BM_SR_ERROR | BM_SR_INTERRUPT));
    device.DmaFinished(moved, !ok);
    return true;
}

} // namespace tavro::hw
