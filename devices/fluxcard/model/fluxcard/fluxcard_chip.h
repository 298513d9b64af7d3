#ifndef FLUXCARD_CHIP_H
#define FLUXCARD_CHIP_H
// The floppy card (registers in fluxcard_regs.h) with its two drives and their disks.
// The card samples flux into its own memory: a timed read records from wherever the disk
// is turning for as long as the driver waits, an index read one revolution from the
// index, a write replaces the track under the head with the intervals in card memory.
// The disk turns at 300 rpm of virtual time.
//
// Fault switches: stuckBusy: the MK4 logic never takes a configuration byte; errorStatus:
// writes reach no disk; shortData: reads record that many intervals fewer. stuckMemoryBits
// are bits that always read 1 from card memory.
#include <tavro/hw_registers.h>

#include <memory>
#include <string>

#include "fluxcard_regs.h"
#include "flux_disk.h"

namespace fluxcard {

enum class CardVariant { MK3, MK4 };

struct FluxDrive {
    bool present = true;       // false: a drive whose head never reaches track 0
    bool changeLine = true;    // true: a disk-change line; false: a ready line
    std::unique_ptr<FluxDisk> disk;
    int cylinder = 0;          // physical cylinder of the head
    bool motor = false;
    bool changeLatch = true;   // active from power-on and after a removal until a step with a disk in
    ULONG steps = 0;           // step pulses taken
};

// One register write a SID chip took, at its virtual time.
struct SidWrite {
    UQUAD micros;
    int chip;   // 0 or 1
    int reg;    // 0-31
    UBYTE value;
    bool ntsc;  // the address byte carried the NTSC clock bit
};

class FluxCardChip : public tavro::hw::RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        UWORD subsystemVendor = 0; // 0: the variant's usual value
    };
    FluxCardChip(const char *name, CardVariant variant, const Placement &where);
    ~FluxCardChip() override;
    tavro::hw::PciFunction *Pci() const { return fn_; }
    CardVariant Variant() const { return variant_; }

    FluxDrive &Drive(int d) { return drives_[d & 1]; }
    void InsertDisk(int drive, std::unique_ptr<FluxDisk> disk);
    std::unique_ptr<FluxDisk> RemoveDisk(int drive);

    UBYTE Control() const { return control_; }
    bool Configured() const { return configured_; }
    ULONG ConfigBytes() const { return configBytes_; }
    UBYTE SidPullups() const { return pullups_; }
    UBYTE Bank() const { return bank_; }
    // Tracks written to any disk since power-on, and revolutions recorded.
    ULONG TracksWritten() const { return tracksWritten_; }
    ULONG Reads() const { return reads_; }
    UBYTE stuckMemoryBits = 0;
    // The SID chips: their register files, every write they took, the last address byte.
    UBYTE SidRegister(int chip, int reg) const { return sid_[chip & 1][reg & 31]; }
    void SetSidRegister(int chip, int reg, UBYTE v) { sid_[chip & 1][reg & 31] = v; }
    const std::vector<SidWrite> &SidWrites() const { return sidWrites_; }
    UBYTE SidAddress() const { return sidAddress_; }
    // The joystick ports: the direction lines held active (bit 0 X+, 1 X-, 2 Y+, 3 Y-) and
    // the two buttons. A pressed second button also reads 0xFF from the paddle register
    // 0x19 of the port's SID (port 0 the first chip, port 1 the second).
    struct JoystickPort {
        UBYTE directions = 0;
        bool first = false, second = false;
    };
    JoystickPort joystick[2];

    // Every byte of the I/O range is a register of its own, so a byte access is served
    // here without a look at the layout (the driver reads card memory a byte at a time).
    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    enum class Run { Idle, TimedRead, IndexRead, TimedWrite, IndexWrite };
    UBYTE Status() const;
    int SelectedDrive() const; // the lowest selected drive, -1 for none
    void WriteControl(UBYTE value);
    void StartTimed(Run run);
    void StartIndexRead();
    void StartIndexWrite();
    void Stop();
    // Records flux of the selected drive from reference position start for length ticks.
    void Record(uint64_t start, uint64_t length);
    void WriteTrack();
    uint32_t PerTick() const;
    uint64_t RevolutionTicks(const FluxDisk::Track &track) const;
    uint64_t Angle(const FluxDisk::Track &track) const;
    FluxDisk::Track *TrackUnderHead();

    tavro::hw::PciFunction *fn_ = nullptr;
    CardVariant variant_;
    FluxDrive drives_[2];
    std::vector<UBYTE> memory_;
    ULONG address_ = 0;
    UBYTE control_ = 0xFF, clock_ = FC_CLOCK_28MHZ, bank_ = FC_BANK_NORMAL, pullups_ = 0;
    bool configured_ = false, clockArmed_ = false;
    ULONG configBytes_ = 0;
    Run run_ = Run::Idle;
    UQUAD runStart_ = 0;
    tavro::hw::EventId event_ = 0;
    ULONG tracksWritten_ = 0, reads_ = 0;
    uint32_t jitterState_ = 1;
    UBYTE sid_[2][32] = {};
    std::vector<SidWrite> sidWrites_;
    UBYTE sidLatch_ = 0, sidAddress_ = 0;
    int sidReads_ = -1; // data reads since a read's address byte, -1 when none is pending
};

// What a booted machine or a test plugs in: a card of a variant at a bus place, each
// drive with a sector image of a format row or a flux file, or empty.
struct DriveMedia {
    std::string imagePath; // sector image of row
    std::string fluxPath;  // or a flux file of row
    int row = 3;
    bool writeProtected = false;
};
struct FluxCardSetup {
    CardVariant variant = CardVariant::MK4;
    FluxCardChip::Placement where{0, 12, 0, 0};
    DriveMedia drives[2];
};
// The card on the bus with its disks in; null with a message when an image cannot be used.
std::unique_ptr<FluxCardChip> AttachFluxCard(const FluxCardSetup &setup, std::string &error);
// The disk a drive's media makes (double-stepped below 50 cylinders); null with a message.
std::unique_ptr<FluxDisk> LoadDisk(const DriveMedia &media, std::string &error);

} // namespace fluxcard

#endif
