#ifndef TAVRO_HW_RADEON_CHIP_H
#define TAVRO_HW_RADEON_CHIP_H
// A Radeon graphics chip (R100, R200 or R300 class) on the PCI bus model (register sheet
// in radeon_regs.h; docs/hardware.md says what it models and what not).
//  - BAR 0: video memory, plain memory whose real size may be smaller than the aperture
//    (the aperture repeats it); BAR 1: 256 I/O ports showing the first registers; BAR 2:
//    the 64 KiB register aperture in the processor's byte order; an expansion ROM when
//    the configuration gives one (BuildRadeonBios makes them); the legacy VGA ports
//    0x3C0-0x3DF (the miscellaneous output register), in I/O space and at the machines'
//    I/O bases 0xFE000000 and 0xE8000000 in memory (the first board on the bus has them).
//  - Registers read back what was written, except those with a behaviour: the PLL index
//    and data pair (a byte store at 0x0008 sets the index byte), the PLL's atomic update
//    and clock-busy bits, memory set-up done, the palette, the fog table, the stipple, interrupts and the vertical
//    blank on virtual time, the cursor's update lock, the GPIO DDC lines with a monitor's
//    EEPROM, the overlay's register-load lock, the engine status, the destination-cache
//    flush, the microcode upload, the soft reset, and the command queue (radeon_queue.h)
//    whose type-0 packets write registers as direct stores do. The 2D engine
//    (radeon_engine2d.h) follows both and draws into video memory when execution is on;
//    the 3D engine (radeon_engine3d.h) draws the queue's triangle packets when its
//    execution is on.
// Fault switches: faults.stuckBusy keeps the engine's busy bit (0x0E40 bit 31) set; the
// queue that never drains is Consumption::Never; SetPllUpdateStuck keeps the PLL's
// atomic-update bit set. The frame's own switches apply as to any model.
#include <tavro/hw_registers.h>
#include "edid.h"
#include "radeon_engine2d.h"
#include "radeon_engine3d.h"
#include "radeon_queue.h"
#include "radeon_regs.h"
#include <array>
#include <memory>

namespace tavro::hw {

enum class RadeonFamily : UBYTE { R100 = 1, R200 = 2, R300 = 3 };

class RadeonChip : public RegisterModel, private QueueSink, private EngineHost {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses (several functions may share one)
    };
    struct Config {
        RadeonFamily family = RadeonFamily::R200;
        UWORD deviceId = 0x5148;
        UBYTE revision = 0;
        ULONG memoryBytes = 32 << 20;   // what the board carries (64 KiB units)
        ULONG apertureBytes = 64 << 20; // BAR 0, a power of two
        bool postedByFirmware = true;   // memory size and location set at power-on
        bool multiFunction = false;     // the header-type bit of function 0
        bool apertureDoubled = false;   // 0x0130 bit 0x00800000 at power-on
        int command = -1;               // PCI command word at power-on (-1: decoding on)
        std::vector<UBYTE> rom;         // expansion ROM image; empty: none
        UQUAD frameMicros = 16667;      // one display frame; 0: frames only when triggered
        ULONG queueEntries = 0;         // 0: 128 (R100) or 256
        bool execute2D = false;
        bool execute3D = true; // draw packets rasterised into video memory (radeon_engine3d.h)
        // Keep the records tests read (register writes, packets, lines, PLL writes); a
        // booted machine turns them off so that they do not grow without end.
        bool record = true;
        // Monitors on the DDC buses, by GPIO register: an EDID block each, or none.
        std::vector<UBYTE> vgaMonitor, dviMonitor, monidMonitor, crt2Monitor;
    };

    RadeonChip(const char *name, const Placement &where, Config config);
    ~RadeonChip() override;
    PciFunction *Pci() const { return fn_; }
    const Config &Configuration() const { return config_; }

    // ---- Read-outs for tests
    ULONG Register(ULONG offset) const { return offset / 4 < regs_.size() ? regs_[offset / 4] : 0; }
    ULONG Pll(UBYTE index) const { return pll_[index & 0x3F]; }
    struct PllWrite {
        UBYTE index;
        ULONG value;
    };
    const std::vector<PllWrite> &PllWrites() const { return pllWrites_; }
    ULONG PaletteEntry(UBYTE index) const { return palette_[index]; }
    // The legacy VGA miscellaneous output register (0x63 at power-on).
    UBYTE VgaMiscOutput() const { return vgaMisc_; }
    ULONG FogEntry(UBYTE index) const { return fog_[index]; }
    ULONG StippleRow(ULONG row) const { return stipple_[row & 31]; }
    struct Cursor {
        ULONG offset = 0, position = 0, hotSpot = 0; // as last applied
        bool locked = false;
        bool on = false, argb = false;               // from 0x0050
        ULONG updates = 0;                            // times an update was applied
    };
    Cursor CursorState() const;
    bool OverlayShown() const { return Register(RADEON_OV0_SCALE_CNTL) & 0x40000000u; }
    ULONG OverlayLoads() const { return overlayLoads_; }
    ULONG OverlayWritesOutsideLock() const { return overlayUnlocked_; }
    // The microcode as uploaded: {high, low} per address.
    const std::vector<std::pair<ULONG, ULONG>> &Microcode() const { return microcode_; }
    ULONG EngineResets() const { return engineResets_; }
    // 2D engine registers (0x1400-0x17FF) stored directly beyond the free FIFO entries
    // last read.
    ULONG FifoOverruns() const { return fifoOverruns_; }

    // Every register write that reached the register file, direct or through the queue.
    struct Write {
        ULONG reg, value;
        bool queued;
    };
    const std::vector<Write> &Writes() const { return writes_; }
    // The value a register held when a packet was decoded.
    ULONG ValueAt(const QueuePacket &packet, ULONG reg) const;

    CommandQueue &Queue() { return queue_; }
    Engine2D &Engine() { return engine_; }
    Engine3D &Engine3() { return engine3d_; }
    UBYTE *VideoMemory() const { return vram_; }
    ULONG VideoBytes() const; // what BAR 0 shows of the memory
    I2cEeprom *Monitor(ULONG gpioRegister);
    // Plugs a monitor with this EDID into a DDC bus (by its GPIO register), or unplugs it
    // (empty). False for a register that is no DDC bus.
    bool AttachMonitor(ULONG gpioRegister, const std::vector<UBYTE> &edid);

    // ---- Switches
    void SetConsumption(Consumption c, ULONG wordsPerRead = 16) { queue_.SetConsumption(c, wordsPerRead); }
    void ConsumeQueue(ULONG words) { queue_.Consume(words); }
    void SetPllUpdateStuck(bool stuck) { pllUpdateStuck_ = stuck; }
    // Free-entry counts the next whole reads of 0x0E40 give, one each; then 64.
    void SetEngineFifoReadings(std::vector<ULONG> free) { fifoReadings_ = std::move(free); }
    // A vertical blank now (besides the frame clock).
    void TriggerVerticalBlank();

protected:
    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    // QueueSink
    void QueueRegisterWrite(ULONG reg, ULONG value) override;
    void QueuePacket3(const QueuePacket &packet) override;
    size_t RegisterWritesSoFar() const override { return writes_.size(); }
    void QueueNote(const char *text) override { Note(text); }
    // EngineHost
    ULONG EngineRegister(ULONG reg) const override { return Register(reg); }
    UBYTE *EngineMemory(ULONG chipAddress, ULONG length) override;
    void EngineNote(const char *text) override { Note(text); }
    bool BrushLowBitFirst() const override {
        const UWORD id = config_.deviceId;
        return (id >= 0x5144 && id <= 0x5147) || id == 0x5159 || id == 0x515A;
    }

    void PowerOn();
    void Store(ULONG reg, ULONG value, bool queued);
    ULONG ReadPll(bool whole);
    void WritePll(ULONG value);
    void CatchUpFrames();
    void ScheduleFrame();
    void UpdateLine();
    void CursorWrite(ULONG reg, ULONG value);
    void Gpio(ULONG reg, ULONG value);
    ULONG GpioRead(ULONG reg) const;
    void SoftReset(ULONG value);

    Config config_;
    PciFunction *fn_ = nullptr;
    UBYTE *vram_ = nullptr;
    std::vector<ULONG> regs_, powerOn_;
    std::array<ULONG, 64> pll_{};
    std::vector<PllWrite> pllWrites_;
    ULONG atomicReads_ = 0, clockBusyReads_ = 0;
    bool pllUpdateStuck_ = false;
    ULONG memSetupReads_ = 0;
    ULONG cacheFlushReads_ = 0;
    std::array<ULONG, 256> palette_{};
    UBYTE paletteWrite_ = 0, paletteRead_ = 0;
    UBYTE vgaMisc_ = 0x63;
    std::array<ULONG, 256> fog_{};
    std::array<ULONG, 32> stipple_{};
    ULONG interruptStatus_ = 0;
    UQUAD lastFrame_ = 0;
    EventId frameEvent_ = 0;
    Cursor cursor_;
    ULONG pendingCursor_[3] = {};
    bool overlayLocked_ = false;
    ULONG overlayLoads_ = 0, overlayUnlocked_ = 0;
    std::vector<std::pair<ULONG, ULONG>> microcode_;
    ULONG microcodeAddress_ = 0, microcodeHigh_ = 0;
    ULONG engineResets_ = 0;
    std::vector<ULONG> fifoReadings_;
    ULONG fifoBudget_ = RADEON_ENGINE_FIFO_ENTRIES, fifoStores_ = 0, fifoOverruns_ = 0;
    std::vector<Write> writes_;
    std::unique_ptr<I2cEeprom> monitors_[4];
    CommandQueue queue_;
    Engine2D engine_;
    Engine3D engine3d_;
};

} // namespace tavro::hw

#endif
