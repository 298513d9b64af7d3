// The multimedia chip's audio part: host registers, the shared 8051 memory, the 8051's
// chip registers and the AC97 link it drives.
#include "smiaudio_chip.h"
#include <tavro/host.h>

namespace tavro::hw {
namespace {

constexpr UQUAD kSliceMicros = 50;
constexpr unsigned kCyclesPerFrame = 576;
constexpr uint64_t kMostCyclesPerSync = SMI_8051_CYCLES_PER_SECOND / 100; // 10 ms
// A host access that finds the 8051 further behind than this brings it on by this much
// only and leaves the rest to the slices: on real time a driver's loop of register
// accesses (a piece of 240 words into the window) would otherwise run 10 ms of the
// 8051's time on each one, and the time that took would put it further behind still.
constexpr uint64_t kMostCyclesPerAccess = SMI_8051_CYCLES_PER_SECOND / 200000; // 5 us

} // namespace

SmiAudioChip::SmiAudioChip(const char *name, const Placement &where) : RegisterModel(name) {
    DeclareRegisters(1, {{SMI_MISC_CONTROL, 4}, {SMI_GPIO_CONTROL, 4}, {SMI_ARBITRATION, 4},
                         {SMI_INT_STATUS, 4}, {SMI_INT_MASK, 4}, {SMI_CURRENT_GATE, 4},
                         {SMI_CURRENT_CLOCK, 4}, {SMI_GATE_A, 4}, {SMI_CLOCK_A, 4}, {SMI_GATE_B, 4},
                         {SMI_CLOCK_B, 4}, {SMI_POWER_MODE_CONTROL, 4}, {SMI_MISC_TIMING, 4},
                         {SMI_GPIO_DATA_LOW, 4}, {SMI_GPIO_DIR_LOW, 4}, {SMI_RX_TAG, 4},
                         {SMI_AC97_CONTROL, 4}, {SMI_8051_CONTROL, 4}, {SMI_8051_MODE, 4},
                         {SMI_8051_ACK, 4}, {SMI_8051_DOORBELL, 4, REGF_ACTION}});
    DeclareBank(1, SMI_8051_MEMORY, SMI_8051_MEMORY_SIZE, 1);
    core_.code = [this](uint16_t at) -> uint8_t { return at < SMI_8051_MEMORY_SIZE ? mem_[at] : 0xFF; };
    core_.readX = [this](uint16_t at) { return ReadX(at); };
    core_.writeX = [this](uint16_t at, uint8_t v) { WriteX(at, v); };
    core_.pendingExternal = [this](int vector) { return vector == 7 && doorbell_; };
    core_.enabledExternal = [this](int vector) {
        return vector == 7 && (core_.Sfr(SMI_SFR_CHIPCTL) & SMI_CHIPCTL_DOORBELL);
    };
    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = SMI_VENDOR_ID;
    spec.deviceId = SMI_DEVICE_ID;
    spec.revision = 0xA0;
    spec.classCode = 0x030000;
    spec.bars[0] = BarSpec::Memory(SMI_FRAMEBUFFER_SIZE);
    spec.bars[1] = BarSpec::Registers(SMI_REGISTERS_SIZE, ByteOrder::Little);
    spec.interrupt = where.interrupt;
    fn_ = AddPciFunction(spec, this);
    if (!fn_) Note("not on the bus");
}

SmiAudioChip::~SmiAudioChip() {
    Cancel(slice_);
    if (capture_) fclose(capture_);
    if (fn_) RemovePciFunction(fn_);
}

bool SmiAudioChip::SetCaptureFile(const std::string &path) {
    if (capture_) fclose(capture_);
    capture_ = fopen(path.c_str(), "wb");
    return capture_ != nullptr;
}

bool SmiAudioChip::SetRecordFile(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    recordSource_.clear();
    uint8_t le[4];
    while (fread(le, 1, 4, f) == 4) {
        recordSource_.push_back(int16_t(le[0] | le[1] << 8));
        recordSource_.push_back(int16_t(le[2] | le[3] << 8));
    }
    fclose(f);
    recordAt_ = 0;
    LatchRecordFrame();
    return true;
}

// The next frame of the ADC into the received PCM slots, as 20-bit values sample << 4.
void SmiAudioChip::LatchRecordFrame() {
    size_t at = 2 * recordAt_;
    int16_t frame[2] = {0, 0};
    if (at + 1 < recordSource_.size()) {
        frame[0] = recordSource_[at];
        frame[1] = recordSource_[at + 1];
    }
    uint8_t *slots[2] = {rx3_, rx4_};
    for (int c = 0; c < 2; c++) {
        uint32_t v = uint32_t(uint16_t(frame[c])) << 4;
        slots[c][0] = uint8_t(v);
        slots[c][1] = uint8_t(v >> 8);
        slots[c][2] = uint8_t(v >> 16);
    }
    recordAt_++;
}

void SmiAudioChip::UpdateLine() { SetLine((status_ & mask_ & SMI_INT_8051) != 0); }

void SmiAudioChip::Sync(bool access) {
    if (!Running()) return;
    uint64_t due = (Now() - runSince_) * SMI_8051_CYCLES_PER_SECOND / 1000000u - slipped_;
    // On real time a slow host cannot always keep up: the 8051 then falls behind the clock
    // rather than holding the processor until it has caught up.
    uint64_t ran = core_.Cycles() - cyclesAtRelease_;
    if (access && due > ran + kMostCyclesPerAccess) {
        due = ran + kMostCyclesPerAccess;
    } else if (due > ran + kMostCyclesPerSync) {
        slipped_ += due - ran - kMostCyclesPerSync;
        due = ran + kMostCyclesPerSync;
    }
    // On real time a slice ends where the 8051 raises the host interrupt, so the driver is
    // served before the 8051 plays on past the window half it asked for: the raise reaches
    // the processor only when the slice is done, and a slice can run 10 ms of the 8051's
    // time, two window halves.
    const bool stopAtRaise = !access && !VirtualClock();
    raised_ = false;
    while (!frozen_ && core_.Cycles() - cyclesAtRelease_ < due && !(stopAtRaise && raised_)) {
        uint64_t left = due - (core_.Cycles() - cyclesAtRelease_);
        uint64_t toFrame = nextFrame_ > core_.Cycles() ? nextFrame_ - core_.Cycles() : 0;
        if (!core_.SkipIdle(left < toFrame ? left : toFrame)) core_.Step();
        if (core_.Cycles() >= nextFrame_) {
            nextFrame_ += kCyclesPerFrame;
            LinkFrame();
        }
    }
}

// Keeps the 8051 running while no host access comes (a program waiting in its loop).
// On real time the next slice waits at least as long as this one took, so the tasks and
// the interrupts the 8051 raised get their share of a host too slow for it.
void SmiAudioChip::Slice() {
    slice_ = 0;
    UQUAD started = Now();
    Sync(false);
    UQUAD took = Now() - started;
    if (Running()) slice_ = After(took > kSliceMicros ? took : kSliceMicros, [this] { Slice(); });
}

// The command slots of one link frame: a request seen now is answered in the next frame.
void SmiAudioChip::LinkFrame() {
    bool ready = linkReset_ && (ac97Control_ & 1) && start_ == 1;
    uint8_t tag = ready ? 0x80 : 0;
    if (answerDue_) {
        answerDue_ = false;
        uint32_t v = uint32_t(answer_) << 4;
        rx2_[0] = uint8_t(v);
        rx2_[1] = uint8_t(v >> 8);
        rx2_[2] = uint8_t(v >> 16);
        tag |= 0x60;
    }
    inTag_ = tag;
    if (!ready || !commandFresh_) return;
    if ((slotf_ & (SMI_SLOTF_VALID | SMI_SLOTF_CMDADDR)) != (SMI_SLOTF_VALID | SMI_SLOTF_CMDADDR)) return;
    commandFresh_ = false;
    uint32_t address = Slot(slot1_);
    unsigned reg = (address >> 12) & 0x7F;
    if (address & 0x80000) {
        if (silentCodec) return;
        answer_ = codec_.Read(reg);
        answerDue_ = true;
    } else if (slotf_ & SMI_SLOTF_CMDDATA) {
        codec_.Write(reg, uint16_t(Slot(slot2_) >> 4));
    }
}

uint8_t SmiAudioChip::ReadX(uint16_t at) {
    if (at < SMI_8051_MEMORY_SIZE) return mem_[at];
    switch (at) {
    case SMI_X_DOORBELL: { uint8_t v = doorbell_; doorbell_ = false; return v; }
    case SMI_X_LINK: return link_;
    case SMI_X_SLOTF: return slotf_;
    case SMI_X_INTAG: return inTag_;
    case SMI_X_START: return start_;
    }
    if (at >= SMI_X_SLOT1 && at < SMI_X_SLOT1 + 3) return slot1_[at - SMI_X_SLOT1];
    if (at >= SMI_X_SLOT2 && at < SMI_X_SLOT2 + 3) return slot2_[at - SMI_X_SLOT2];
    if (at >= SMI_X_SLOT3 && at < SMI_X_SLOT3 + 3) return slot3_[at - SMI_X_SLOT3];
    if (at >= SMI_X_SLOT4 && at < SMI_X_SLOT4 + 3) return slot4_[at - SMI_X_SLOT4];
    if (at >= SMI_X_RXSLOT2 && at < SMI_X_RXSLOT2 + 3) return rx2_[at - SMI_X_RXSLOT2];
    if (at >= SMI_X_RXSLOT3 && at < SMI_X_RXSLOT3 + 3) return rx3_[at - SMI_X_RXSLOT3];
    if (at >= SMI_X_RXSLOT4 && at < SMI_X_RXSLOT4 + 3) {
        uint8_t v = rx4_[at - SMI_X_RXSLOT4];
        if (at == SMI_X_RXSLOT4 + 2) LatchRecordFrame();
        return v;
    }
    return 0xFF;
}

void SmiAudioChip::WriteX(uint16_t at, uint8_t v) {
    if (at < SMI_8051_MEMORY_SIZE) {
        mem_[at] = v;
        // A program that hangs in the command it has just taken.
        if (at == SMI_MB_BUSY && v == 1 && faults.stuckBusy) frozen_ = true;
        return;
    }
    auto in = [at](unsigned base) { return at >= base && at < base + 3; };
    if (in(SMI_X_SLOT1)) { slot1_[at - SMI_X_SLOT1] = v; return; }
    if (in(SMI_X_SLOT2)) { slot2_[at - SMI_X_SLOT2] = v; return; }
    if (in(SMI_X_SLOT3)) { slot3_[at - SMI_X_SLOT3] = v; pcmFresh_ = pcmArmed_ || pcmFresh_; return; }
    if (in(SMI_X_SLOT4)) { slot4_[at - SMI_X_SLOT4] = v; pcmFresh_ = pcmArmed_ || pcmFresh_; return; }
    switch (at) {
    case SMI_X_HOSTINT:
        if (v & 1) {
            raised_ = true;
            status_ |= SMI_INT_8051;
            UpdateLine();
        }
        return;
    case SMI_X_LINK: link_ = v; return;
    case SMI_X_START: start_ = v; return;
    case SMI_X_SLOTF: {
        uint8_t was = slotf_;
        slotf_ = v;
        if ((v & SMI_SLOTF_CMDADDR) && !(was & SMI_SLOTF_CMDADDR)) commandFresh_ = true;
        // A frame goes to the DAC when the PCM slots turn valid again with samples written
        // since they last turned invalid.
        constexpr uint8_t pcm = SMI_SLOTF_PCML | SMI_SLOTF_PCMR;
        if ((was & pcm) == pcm && (v & pcm) != pcm) pcmArmed_ = true;
        if ((v & pcm) == pcm && (was & pcm) != pcm && pcmFresh_ && (v & SMI_SLOTF_VALID)) {
            pcmFresh_ = false;
            pcmArmed_ = false;
            int16_t frame[2] = {int16_t(Slot(slot3_) >> 4), int16_t(Slot(slot4_) >> 4)};
            captured_.push_back(frame[0]);
            captured_.push_back(frame[1]);
            if (capture_) {
                uint8_t le[4] = {uint8_t(frame[0]), uint8_t(uint16_t(frame[0]) >> 8), uint8_t(frame[1]),
                                 uint8_t(uint16_t(frame[1]) >> 8)};
                fwrite(le, 1, 4, capture_);
            }
        }
        return;
    }
    }
}

ULONG SmiAudioChip::OnRead(int window, ULONG reg, bool whole) {
    if (window != 1) return 0;
    Sync(true);
    if (reg >= SMI_8051_MEMORY && reg < SMI_8051_MEMORY + SMI_8051_MEMORY_SIZE) return mem_[reg - SMI_8051_MEMORY];
    switch (reg) {
    case SMI_MISC_CONTROL: return 0x00001000;
    case SMI_GPIO_CONTROL: return gpioControl_;
    case SMI_ARBITRATION: return arbitration_;
    case SMI_INT_STATUS: return status_;
    case SMI_INT_MASK: return mask_;
    case SMI_CURRENT_GATE: return 0x00000F0F;
    case SMI_CURRENT_CLOCK: return 0x31280000;
    case SMI_GATE_A: return gates_[0];
    case SMI_CLOCK_A: return gates_[1];
    case SMI_GATE_B: return gates_[2];
    case SMI_CLOCK_B: return gates_[3];
    case SMI_POWER_MODE_CONTROL: return 0;
    case SMI_MISC_TIMING: return 0;
    case SMI_GPIO_DATA_LOW: return 0;
    case SMI_GPIO_DIR_LOW: return 0;
    case SMI_RX_TAG: return inTag_;
    case SMI_AC97_CONTROL: return ac97Control_;
    case SMI_8051_CONTROL: return control8051_;
    case SMI_8051_MODE: return mode8051_;
    case SMI_8051_ACK:
        if (whole) {
            status_ &= ~SMI_INT_8051;
            UpdateLine();
        }
        return 0;
    default: return 0;
    }
}

void SmiAudioChip::OnWrite(int window, ULONG reg, ULONG value, ULONG) {
    if (window != 1) return;
    const bool memory = reg >= SMI_8051_MEMORY && reg < SMI_8051_MEMORY + SMI_8051_MEMORY_SIZE;
    // On real time a write into the shared memory leaves a late 8051 to the slices: a piece
    // into the window is hundreds of writes, and running the 8051 on each made the card's
    // interrupt so slow that the next ones queued up ahead of the mixer's soft interrupt.
    if (!memory || VirtualClock()) Sync(true);
    if (memory) {
        mem_[reg - SMI_8051_MEMORY] = UBYTE(value);
        return;
    }
    switch (reg) {
    case SMI_GPIO_CONTROL: gpioControl_ = value; break;
    case SMI_ARBITRATION: arbitration_ = value; break;
    case SMI_INT_MASK: mask_ = value; UpdateLine(); break;
    case SMI_GATE_A: gates_[0] = value; break;
    case SMI_CLOCK_A: gates_[1] = value; break;
    case SMI_GATE_B: gates_[2] = value; break;
    case SMI_CLOCK_B: gates_[3] = value; break;
    case SMI_AC97_CONTROL:
        if (value & 2) {
            linkReset_ = true;
            codec_.Reset();
        }
        ac97Control_ = value;
        break;
    case SMI_8051_MODE: mode8051_ = value; break;
    case SMI_8051_DOORBELL:
        if (value & 1) doorbell_ = true;
        break;
    case SMI_8051_CONTROL: {
        bool was = Running();
        control8051_ = value;
        if (!was && Running()) {
            core_.Reset();
            frozen_ = false;
            runSince_ = Now();
            slipped_ = 0;
            cyclesAtRelease_ = core_.Cycles();
            nextFrame_ = cyclesAtRelease_ + kCyclesPerFrame;
            doorbell_ = false;
            if (!slice_) slice_ = After(kSliceMicros, [this] { Slice(); });
        } else if (was && !Running()) {
            Cancel(slice_);
            slice_ = 0;
        }
        break;
    }
    default: break;
    }
}

} // namespace tavro::hw
