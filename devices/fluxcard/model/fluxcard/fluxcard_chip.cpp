// The floppy card model: register decoding, the drives' mechanics and the card's sampling
// of the turning disks into its memory.
#include "fluxcard_chip.h"

#include "flux_file.h"

namespace fluxcard {
namespace {

// Models a floppy card as a PCI function whose byte registers work two drives, a sample memory and
// two SID register files. OnWrite and OnRead decode the accesses: control writes move heads and
// motors, and the start registers put the card into a Run state. Timed runs transfer their flux in
// Stop, when the address register is read, while index runs do so in a scheduled event. Record
// turns track intervals into samples at address_, and WriteTrack turns memory from address 0 into
// a track. Both look at control_ and clock_ when the transfer happens, so a driver must leave
// these alone until the run has ended.
constexpr ULONG kMemoryBytes = 1u << 20;
constexpr UQUAD kRevolutionMicros = 200000; // 300 rpm
// 200000 microseconds at 56 ticks each make 11,200,000 reference ticks a turn.
constexpr uint64_t kRevolutionTicks = kRevolutionMicros * kReferenceMHz;

} // namespace

FluxCardChip::FluxCardChip(const char *name, CardVariant variant, const Placement &where)
    : RegisterModel(name), variant_(variant), memory_(kMemoryBytes, 0) {
    DeclareBank(0, 0, FLUXCARD_IO_SIZE, 1, tavro::hw::REGF_ACTION);
    // The MK3 works at once. The MK4 answers FC_STATUS_UNCONFIGURED, and 0xFF for card memory,
    // until FC_CONFIG_BYTES bytes have gone to FCR_CONFIG_DATA.
    configured_ = variant == CardVariant::MK3;
    tavro::hw::FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = FLUXCARD_VENDOR_ID;
    spec.deviceId = FLUXCARD_DEVICE_ID;
    spec.classCode = 0x078000; // a communication device of no standard kind
    spec.subsystemVendor = where.subsystemVendor ? where.subsystemVendor
                           : variant == CardVariant::MK3 ? FLUXCARD_SUBSYS_MK3
                                                          : FLUXCARD_SUBSYS_MK4;
    spec.bars[0] = tavro::hw::BarSpec::Io(FLUXCARD_IO_SIZE);
    fn_ = AddPciFunction(spec, this);
    // The constructor cannot return a failure; AttachFluxCard finds it by a null Pci().
    if (!fn_) Note("not on the bus");
}

FluxCardChip::~FluxCardChip() {
    // A pending index event holds this, so it has to go before the card does.
    Cancel(event_);
    if (fn_) RemovePciFunction(fn_);
}

// The change latch is left as it is: a new disk reports a change until a step pulse reaches the
// drive.
void FluxCardChip::InsertDisk(int drive, std::unique_ptr<FluxDisk> disk) {
    drives_[drive & 1].disk = std::move(disk);
}

// The latch is set even when the drive was empty, in which case null comes back.
std::unique_ptr<FluxDisk> FluxCardChip::RemoveDisk(int drive) {
    FluxDrive &d = drives_[drive & 1];
    d.changeLatch = true;
    return std::move(d.disk);
}

// The select bits are active low: control 0xF7 gives drive 1, 0xF3 selects both and gives drive 0,
// 0xFF gives -1.
int FluxCardChip::SelectedDrive() const {
    if (!(control_ & FCC_SELECT0)) return 0;
    if (!(control_ & FCC_SELECT1)) return 1;
    return -1;
}

UBYTE FluxCardChip::Status() const {
    if (!configured_) return FC_STATUS_UNCONFIGURED;
    // Starts with all bits set and clears those whose condition holds. Timed runs do not show
    // here; only index runs clear an idle bit.
    UBYTE s = 0xFF;
    if (run_ == Run::IndexRead) s &= UBYTE(~FCS_READ_IDLE);
    if (run_ == Run::IndexWrite) s &= UBYTE(~FCS_WRITE_IDLE);
    int sel = SelectedDrive();
    const FluxDrive *d = sel >= 0 ? &drives_[sel] : nullptr;
    const FluxDisk *disk = d ? d->disk.get() : nullptr;
    if (!disk || !disk->highDensity) s &= UBYTE(~FCS_HD_DISK);
    if (!d) return s;
    if (d->present && d->cylinder == 0) s &= UBYTE(~FCS_TRACK0);
    if (disk && disk->writeProtected) s &= UBYTE(~FCS_WRITE_ENABLE);
    // A change line follows the latch whatever the motor does; a ready line needs both a disk and
    // a running motor.
    bool lineActive = d->changeLine ? d->changeLatch : disk && d->motor;
    if (lineActive) s &= UBYTE(~FCS_CHANGE);
    return s;
}

void FluxCardChip::WriteControl(UBYTE value) {
    // The edge needs the old control_, so this comes before the assignment. Holding the step bit
    // clear over several writes gives one step.
    bool stepEdge = (control_ & FCC_STEP) && !(value & FCC_STEP);
    control_ = value;
    drives_[0].motor = !(value & FCC_MOTOR0);
    drives_[1].motor = !(value & FCC_MOTOR1);
    if (!stepEdge) return;
    // Unlike SelectedDrive, this steps both drives if both are selected. Select and direction are
    // taken from the same write that carries the edge.
    for (int d = 0; d < 2; ++d) {
        if (value & (d ? FCC_SELECT1 : FCC_SELECT0)) continue;
        FluxDrive &drive = drives_[d];
        drive.steps++;
        // The head stops at cylinder 0 and at 83, but the pulse still counts in steps and still
        // clears the change latch when a disk is in.
        if (value & FCC_DIRECTION) {
            if (drive.cylinder > 0) drive.cylinder--;
        } else if (drive.cylinder < kPhysicalCylinders - 1) {
            drive.cylinder++;
        }
        if (drive.disk) drive.changeLatch = false;
    }
}

uint32_t FluxCardChip::PerTick() const {
    // Only the top two bits choose the rate, so FC_CLOCK_WRITE_MODE (0x8A) counts as 28 MHz.
    switch (clock_ & 0xC0) {
    case FC_CLOCK_14MHZ: return 4;
    case FC_CLOCK_56MHZ: return 1;
    default: return 2;
    }
}

// Null means that no flux passes the head. The pointer goes into the disk itself, so Record and
// WriteTrack fetch it afresh instead of keeping one across virtual time, in which the disk may be
// removed.
FluxDisk::Track *FluxCardChip::TrackUnderHead() {
    int sel = SelectedDrive();
    if (sel < 0) return nullptr;
    FluxDrive &d = drives_[sel];
    if (!d.disk || !d.motor || !d.present) return nullptr;
    return &d.disk->At(d.cylinder, (control_ & FCC_SIDE0) ? 0 : 1);
}

uint64_t FluxCardChip::RevolutionTicks(const FluxDisk::Track &track) const {
    uint64_t sum = 0;
    for (uint16_t i : track) sum += i;
    // An empty track turns at the nominal length, which also keeps the modulo in Angle from
    // dividing by zero.
    return sum ? sum : kRevolutionTicks;
}

uint64_t FluxCardChip::Angle(const FluxDisk::Track &track) const {
    // The angle follows from virtual time alone. At 250000 microseconds a track of nominal length
    // is 14,000,000 % 11,200,000 = 2,800,000 ticks on, a quarter turn.
    return (Now() * kReferenceMHz) % RevolutionTicks(track);
}

void FluxCardChip::Record(uint64_t start, uint64_t length) {
    FluxDisk::Track *track = TrackUnderHead();
    reads_++;
    ULONG n = 0;
    if (track && !track->empty()) {
        const FluxDisk &disk = *drives_[SelectedDrive()].disk;
        const uint32_t per = PerTick();
        const uint16_t *interval = track->data();
        const size_t count = track->size();
        size_t i = 0;
        uint64_t pos = 0;
        while (pos + interval[i] <= start) { // the interval the recording starts in
            pos += interval[i];
            if (++i == count) i = 0;
        }
        uint64_t covered = 0;
        if (pos != start) { // a partly passed interval is not measured
            // With intervals of 200 and 200 and a start of 250, the first is passed, 150 ticks of
            // the second go unmeasured, and sampling begins with the next.
            covered = pos + interval[i] - start;
            if (++i == count) i = 0;
        }
        uint64_t wanted = length > covered ? length - covered : 0;
        // The samples go straight to card memory; with a short-data fault the last ones
        // recorded are left out, so they are gathered first.
        std::vector<UBYTE> held;
        UBYTE *out = faults.shortData ? nullptr : &memory_[address_];
        ULONG taken = 0;
        // The + 1 keeps a byte free for the end mark. Time advances by the true intervals, not the
        // jittered samples, so jitter does not change how many are taken.
        for (uint64_t t = 0; t < wanted && address_ + taken + 1 < kMemoryBytes;) {
            int ticks = int((interval[i] + per / 2) / per);
            if (disk.jitterTicks) {
                jitterState_ = jitterState_ * 1103515245u + 12345u;
                // With jitterTicks 2 the remainder is 0 to 4, and so the shift is -2 to 2. The
                // state carries on between reads, so reading a track again gives other values.
                ticks += int((jitterState_ >> 16) % (2 * disk.jitterTicks + 1)) - disk.jitterTicks;
            }
            // Bit 7 must stay clear in a sample, since the 0xFF stored after the last one marks
            // the end.
            const UBYTE sample = UBYTE(ticks < 1 ? 1 : ticks > 127 ? 127 : ticks);
            if (out) out[taken] = sample;
            else held.push_back(sample);
            taken++;
            t += interval[i];
            if (++i == count) i = 0;
        }
        n = taken;
        if (!out) {
            n = taken > faults.shortData ? ULONG(taken - faults.shortData) : 0;
            for (ULONG k = 0; k < n; ++k) memory_[address_ + k] = held[k];
        }
    }
    // The end mark is not counted in address_. The address now stands behind the samples, so a
    // driver resets it through FCR_ADDRESS before reading them.
    address_ += n;
    memory_[address_ % kMemoryBytes] = 0xFF;
}

void FluxCardChip::WriteTrack() {
    FluxDisk::Track *track = TrackUnderHead();
    if (!track || faults.errorStatus || drives_[SelectedDrive()].disk->writeProtected) {
        Note("write reached no disk");
        return;
    }
    const uint32_t per = PerTick();
    // A timed write lasts from its start to Stop: 1000 microseconds allow 56,000 reference ticks.
    // An index write ends only at a byte with bit 7 set or at the end of memory.
    uint64_t limit = run_ == Run::TimedWrite ? (Now() - runStart_) * kReferenceMHz : UINT64_MAX;
    // The new intervals replace the whole track, so a short write leaves nothing of the old one
    // behind.
    FluxDisk::Track written;
    uint64_t t = 0;
    for (ULONG a = 0; a < kMemoryBytes && !(memory_[a] & 0x80) && t < limit; ++a) {
        // Write data is stored as 127 minus the interval: byte 77 means 50 ticks, or 100 reference
        // ticks at 28 MHz. Byte 127 would give 0 and is raised to 1.
        int ticks = 127 - memory_[a];
        written.push_back(uint16_t((ticks < 1 ? 1 : ticks) * per));
        t += written.back();
    }
    *track = std::move(written);
    tracksWritten_++;
}

// Only the start time is noted; the flux moves in Stop. Cancelling first keeps an earlier index
// event from ending this run.
void FluxCardChip::StartTimed(Run run) {
    Cancel(event_);
    run_ = run;
    runStart_ = Now();
}

void FluxCardChip::StartIndexRead() {
    Cancel(event_);
    FluxDisk::Track *track = TrackUnderHead();
    run_ = Run::IndexRead;
    if (!track) return; // no disk turning: no index pulse ends the read
    uint64_t rev = RevolutionTicks(*track);
    // The rest of this turn up to the index, then one full turn: from a quarter turn on,
    // (8,400,000 + 11,200,000) / 56 = 350000 microseconds.
    UQUAD wait = ((rev - Angle(*track)) + rev) / kReferenceMHz;
    event_ = After(wait, [this, rev] {
        event_ = 0;
        Record(0, rev);
        run_ = Run::Idle;
    });
}

void FluxCardChip::StartIndexWrite() {
    Cancel(event_);
    FluxDisk::Track *track = TrackUnderHead();
    run_ = Run::IndexWrite;
    if (!track) return;
    uint64_t rev = RevolutionTicks(*track);
    // The second part is a nominal turn, as the old track's length does not govern the data to be
    // written.
    UQUAD wait = ((rev - Angle(*track)) + kRevolutionTicks) / kReferenceMHz;
    event_ = After(wait, [this] {
        event_ = 0;
        WriteTrack();
        run_ = Run::Idle;
    });
}

// Index runs pass through untouched: reading the address register does not cut them short.
void FluxCardChip::Stop() {
    if (run_ == Run::TimedRead) {
        if (FluxDisk::Track *track = TrackUnderHead()) {
            uint64_t rev = RevolutionTicks(*track);
            // The length may exceed one revolution; Record goes round the track as often as
            // needed.
            Record((runStart_ * kReferenceMHz) % rev, (Now() - runStart_) * kReferenceMHz);
        } else {
            // With no flux to record, this still stores the end mark, so the driver finds an empty
            // recording.
            Record(0, 0);
        }
    } else if (run_ == Run::TimedWrite) {
        WriteTrack();
    }
    if (run_ == Run::TimedRead || run_ == Run::TimedWrite) run_ = Run::Idle;
}

ULONG FluxCardChip::ReadRegister(int window, ULONG offset, unsigned width) {
    if (window == 0 && width == 1 && offset < FLUXCARD_IO_SIZE) return FluxCardChip::OnRead(window, offset, true);
    return RegisterModel::ReadRegister(window, offset, width);
}

void FluxCardChip::WriteRegister(int window, ULONG offset, unsigned width, ULONG value) {
    if (window == 0 && width == 1 && offset < FLUXCARD_IO_SIZE) return FluxCardChip::OnWrite(window, offset, value, 0xFF);
    RegisterModel::WriteRegister(window, offset, width, value);
}

// Side effects depend on whole: a partial access gets a value but neither advances the address nor
// starts or stops a run.
ULONG FluxCardChip::OnRead(int, ULONG reg, bool whole) {
    switch (reg) {
    case FCR_DATA: {
        if (!configured_) return 0xFF;
        UBYTE v = UBYTE(memory_[address_] | stuckMemoryBits);
        if (whole) address_ = (address_ + 1) % kMemoryBytes;
        return v;
    }
    case FCR_ADDRESS:
        if (whole) Stop();
        return 0xFF;
    case FCR_STATUS: return Status();
    case FCR_START_A:
        if (whole) StartTimed(Run::TimedRead);
        return 0xFF;
    case FCR_START_B:
        if (whole) StartIndexRead();
        return 0xFF;
    case FCR_CONFIG_READY:
        // In the SID bank bit 4 is port 1's first button.
        if (bank_ == FC_BANK_SID) return joystick[1].first ? 0xEF : 0xFF;
        // Bit 3 set asks for the next configuration byte, so this is 0xFF while loading and 0xF7
        // once configured.
        return (faults.stuckBusy || configured_) ? 0xF7 : 0xFF;
    case FCR_CONFIG_DATA: // the direction lines, port 0 low nibble, all active low
        if (bank_ != FC_BANK_NORMAL) return 0xFF;
        // Port 0 at 1 and port 1 at 2 combine to 0x21, which reads as 0xDE.
        return UBYTE(~((joystick[0].directions & 15) | (joystick[1].directions & 15) << 4));
    case FCR_JOY0_BUTTON: return joystick[0].first ? 0xBF : 0xFF;
    case FCR_SID_PULLUP: // the second buttons without a SID: port 0 bit 0, port 1 bit 2
        if (bank_ != FC_BANK_SID) return 0xFF;
        return UBYTE(~((joystick[0].second ? 0x01 : 0) | (joystick[1].second ? 0x04 : 0)));
    case FCR_SID_DATA: {
        // A read's value is on the bus from the third data read after its address byte.
        if (sidReads_ < 0 || !whole) return 0xFF;
        if (++sidReads_ < 3) return 0xFF;
        const int chip = sidAddress_ >> 7, reg = sidAddress_ & 31;
        if (reg == 0x19 && joystick[chip].second) return 0xFF;
        return sid_[chip][reg];
    }
    default: return 0xFF;
    }
}

void FluxCardChip::OnWrite(int, ULONG reg, ULONG value, ULONG) {
    UBYTE v = UBYTE(value);
    switch (reg) {
    case FCR_DATA:
        memory_[address_] = v;
        address_ = (address_ + 1) % kMemoryBytes;
        break;
    case FCR_ADDRESS:
        address_ = 0;
        clockArmed_ = true;
        break;
    case FCR_STATUS: WriteControl(v); break;
    case FCR_CLOCK:
        // The first write after an address reset picks the clock; later ones set the mode.
        if (clockArmed_) clock_ = v;
        clockArmed_ = false;
        break;
    case FCR_START_A: StartIndexWrite(); break;
    case FCR_START_B: StartTimed(Run::TimedWrite); break;
    case FCR_RAW_READ:
        if (v == 1) StartTimed(Run::TimedRead);
        break;
    case FCR_BANK:
        bank_ = v;
        // Only the MK4 loses its configuration here; the MK3 just takes the bank value.
        if (v == FC_BANK_CONFIG_RESET && variant_ == CardVariant::MK4) {
            configured_ = false;
            configBytes_ = 0;
        }
        break;
    case FCR_CONFIG_DATA:
        // Bytes after the last one needed are neither counted nor kept.
        if (!configured_ && ++configBytes_ == FC_CONFIG_BYTES) configured_ = true;
        break;
    case FCR_SID_DATA: sidLatch_ = v; break;
    case FCR_SID_ADDRESS:
        // Bits 0-4 the register, 0x20 read, 0x40 NTSC clock, 0x80 the second chip.
        sidAddress_ = v;
        if (v & 0x20) {
            sidReads_ = 0;
        } else {
            sidReads_ = -1;
            // The value comes from the latch, so data must be written before the address. Address
            // 0x98 stores it in register 24 of the second chip.
            sid_[v >> 7][v & 31] = sidLatch_;
            sidWrites_.push_back({Now(), v >> 7, v & 31, sidLatch_, (v & 0x40) != 0});
        }
        break;
    case FCR_SID_PULLUP:
        if (bank_ == FC_BANK_SID) pullups_ = v;
        break;
    default: break;
    }
}

std::unique_ptr<FluxCardChip> AttachFluxCard(const FluxCardSetup &setup, std::string &error) {
    auto card = std::make_unique<FluxCardChip>("fluxcard", setup.variant, setup.where);
    if (!card->Pci()) {
        error = "the card cannot be put on the bus there";
        return nullptr;
    }
    for (int d = 0; d < 2; ++d) {
        const DriveMedia &m = setup.drives[d];
        if (m.imagePath.empty() && m.fluxPath.empty()) continue;
        auto disk = LoadDisk(m, error);
        // Dropping the card here also takes it off the bus, through its destructor.
        if (!disk) return nullptr;
        card->InsertDisk(d, std::move(disk));
    }
    return card;
}

std::unique_ptr<FluxDisk> LoadDisk(const DriveMedia &m, std::string &error) {
    auto disk = std::make_unique<FluxDisk>();
    bool ok;
    // A flux file wins when both paths are given. Double stepping is always asked for, but moves
    // only rows below 50 tracks.
    if (!m.fluxPath.empty()) {
        ok = disk->FromFluxFile(m.row, m.fluxPath, true, error);
    } else {
        std::vector<uint8_t> image;
        ok = read_file(m.imagePath, image, error) && disk->FromImage(m.row, image, true, error);
    }
    if (!ok) return nullptr;
    disk->writeProtected = m.writeProtected;
    return disk;
}

} // namespace fluxcard
