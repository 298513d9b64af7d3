#ifndef TAVRO_HW_PERMEDIA2_CHIP_H
#define TAVRO_HW_PERMEDIA2_CHIP_H
// A Permedia2 graphics chip on the PCI bus model (register sheet in permedia2_regs.h,
// what it models in docs/permedia2-model.md).
//  - BAR 0: the register aperture, registers in host order from 0x18000 on; BAR 1: video
//    memory; BAR 2: the auxiliary window (plain memory, unused by the model).
//  - Registers read back what was written, except the input-FIFO free count (0x0018, a
//    sequence of readings a test sets), the busy flag (0x0068) and the command registers:
//    the three draw commands of the set-up unit and the rectangle fill. Each command is
//    kept in a log (the vertex slots as they stood) and drawn into video memory by the
//    rasterizer (permedia2_raster.h).
//  - The DDC register (P2_DDC) is the monitor's DDC lines, an EEPROM holding its EDID
//    when one is plugged in (AttachMonitor).
//  - Every register store but the DDC port's takes one input-FIFO entry: a run of stores longer than the free
//    count last read is a FIFO overrun, counted and noted.
// Fault switches: faults.stuckBusy keeps the busy bit set. The frame's own switches apply.
#include <tavro/hw_registers.h>
#include "permedia2_raster.h"
#include "permedia2_regs.h"
#include "../radeon/edid.h"
#include <memory>
#include <vector>

namespace tavro::hw {

class Permedia2Chip : public RegisterModel, private RasterHost {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0;
    };
    struct Config {
        ULONG memoryBytes = 8 << 20;   // video memory (BAR 1), a power of two
        ULONG auxBytes = 8 << 20;      // BAR 2
        ULONG fifoEntries = P2_FIFO_ENTRIES; // free count once the readings set run out
        ULONG busyReads = 0;           // reads of 0x0068 that show busy after a command
        bool draw = true;              // run the rasterizer on each command
        bool record = true;            // keep the write and primitive logs
    };

    Permedia2Chip(const char *name, const Placement &where, Config config);
    ~Permedia2Chip() override;
    PciFunction *Pci() const { return fn_; }

    // ---- Read-outs for tests
    ULONG Register(ULONG reg) const { return reg / 4 < regs_.size() ? regs_[reg / 4] : 0; }
    UBYTE *VideoMemory() const;
    ULONG VideoBytes() const { return config_.memoryBytes; }
    struct Write {
        ULONG reg, value;
    };
    const std::vector<Write> &Writes() const { return writes_; }
    struct Primitive {
        ULONG reg;     // the command register written
        ULONG command; // the word written
        RasterVertex v[3]; // slots 0, 1, 2 at the time of the command
    };
    const std::vector<Primitive> &Primitives() const { return primitives_; }
    void ClearLogs() {
        writes_.clear();
        primitives_.clear();
    }
    ULONG FifoOverruns() const { return fifoOverruns_; }
    ULONG FifoReads() const { return fifoReads_; }

    // ---- Switches
    // Free counts the next whole reads of 0x0018 give, one each; then Config::fifoEntries.
    void SetFifoReadings(std::vector<ULONG> free) {
        fifoReadings_ = std::move(free);
        fifoNext_ = 0;
    }
    void SetBusyReads(ULONG reads) { config_.busyReads = reads; }
    // Plugs a monitor whose EEPROM holds these bytes into the DDC lines, or unplugs it (empty).
    void AttachMonitor(std::vector<UBYTE> edid);

protected:
    ULONG OnRead(int window, ULONG offset, bool whole) override;
    void OnWrite(int window, ULONG offset, ULONG value, ULONG mask) override;

private:
    // RasterHost
    ULONG RasterRegister(ULONG reg) const override { return Register(reg); }
    UBYTE *RasterMemory(ULONG offset, ULONG length) override;
    void RasterNote(const char *text) override { Note(text); }

    void Command(ULONG reg, ULONG value);
    RasterVertex Slot(int slot) const;

    Config config_;
    PciFunction *fn_ = nullptr;
    std::vector<ULONG> regs_;
    std::vector<Write> writes_;
    std::vector<Primitive> primitives_;
    std::vector<ULONG> fifoReadings_;
    size_t fifoNext_ = 0;
    ULONG fifoBudget_ = P2_FIFO_ENTRIES, fifoStores_ = 0, fifoOverruns_ = 0, fifoReads_ = 0;
    ULONG busyLeft_ = 0;
    std::unique_ptr<I2cEeprom> monitor_;
    ULONG ddcPull_ = 0;
    Raster raster_;
};

} // namespace tavro::hw

#endif
