#ifndef TAVRO_HW_BUS_MASTER_H
#define TAVRO_HW_BUS_MASTER_H
// Bus-master IDE of one channel: command, status and descriptor-table pointer. On start it
// walks the physical region descriptors (little-endian {address, count (0 = 65536), flags
// with bit 15 = last}) and moves the device's data between the device and main memory. An
// entry that crosses a 64 KiB boundary, a table without a last entry within 8192 entries,
// memory that is not there, or the card's errorStatus fault stop the transfer with the
// error bit. The card's shortData fault moves that many bytes fewer.
#include <tavro/hw.h>
#include "ata_regs.h"
#include <string>
#include <vector>

namespace tavro::hw {

class AtaDevice;

struct PrdEntry {
    ULONG address;
    ULONG bytes;
    bool last;
};

class BusMaster {
public:
    BusMaster(Model &host, const Faults &faults) : host_(host), faults_(faults) {}
    UBYTE Command() const { return command_; }
    UBYTE Status() const { return status_; }
    ULONG TablePointer() const { return prd_; }
    void WriteCommand(UBYTE value);
    void WriteStatus(UBYTE value); // interrupt and error clear by writing 1; DMA-capable bits are plain
    void WriteTablePointer(ULONG value, ULONG mask);
    void LatchInterrupt() { status_ |= BM_SR_INTERRUPT; }
    bool Active() const { return status_ & BM_SR_ACTIVE; }
    // Runs the transfer the device waits for; true when it could start.
    bool Run(AtaDevice &device);
    // The entries of the last table walked.
    const std::vector<PrdEntry> &LastTable() const { return table_; }
    void Reset();

private:
    bool ReadTable(std::string &why);
    Model &host_;
    const Faults &faults_;
    UBYTE command_ = 0, status_ = 0;
    ULONG prd_ = 0;
    std::vector<PrdEntry> table_;
};

} // namespace tavro::hw

#endif
