// The Radeon chip's register file and the behaviours behind its registers.
#include "radeon_chip.h"
#include <cstdio>

namespace tavro::hw {
namespace {

// Models the board as an array of 32-bit registers with special cases around it. Ordinary
// processor stores and the command queue's register writes meet in Store, which updates the array,
// runs the side effects and passes engine registers on to the 2D engine; reads go through OnRead,
// which works out the values that change by themselves. Hardware delays are counted in reads,
// while frames are derived from the clock when somebody looks. The constructor has to join the PCI
// bus before PowerOn, because several power-on values depend on the aperture's address.
constexpr ULONG kRegisterBytes = 0x10000;
constexpr ULONG kIoPorts = 256;
constexpr ULONG kAtomicUpdateReads = 3; // reads the PLL's update bit stays set
// This count and the two below are in reads, not time, so a driver's polling loop sees the same
// number of busy answers on each run.
constexpr ULONG kClockBusyReads = 3;
constexpr ULONG kMemorySetupReads = 2;
constexpr ULONG kCacheFlushReads = 2;
// Both status bits stand for one event here: a new frame sets them together.
constexpr ULONG kIrqBits = RADEON_INT_VBLANK | RADEON_INT_VSYNC;
// The legacy VGA ports' windows: I/O space and the two memory-mapped I/O bases.
constexpr int kVgaWindows[] = {6, 7, 8};
constexpr ULONG kVgaPorts = 0x20;

bool IsGpio(ULONG reg) {
    return reg == RADEON_GPIO_VGA_DDC || reg == RADEON_GPIO_DVI_DDC || reg == RADEON_GPIO_MONID ||
           reg == RADEON_GPIO_CRT2_DDC;
}
int GpioIndex(ULONG reg) { return int((reg - RADEON_GPIO_VGA_DDC) / 4); }

// The 2D engine's registers, which direct stores reach through the engine's FIFO.
bool IsEngineRegister(ULONG reg) { return reg >= 0x1400 && reg < 0x1800; }

bool InQueueWindow(ULONG reg) { return reg >= RADEON_QUEUE_WINDOW && reg < RADEON_QUEUE_WINDOW_END; }

ULONG Min(ULONG a, ULONG b) { return a < b ? a : b; }

} // namespace

// The register array holds 0x10000 / 4 = 16384 entries. A configured queue length wins over the
// family's own, which is 128 entries for R100 and 256 for the others.
RadeonChip::RadeonChip(const char *name, const Placement &where, Config config)
    : RegisterModel(name), config_(std::move(config)), regs_(kRegisterBytes / 4),
      queue_(*this, config_.queueEntries ? config_.queueEntries : config_.family == RadeonFamily::R100 ? 128 : 256,
             config_.family == RadeonFamily::R100 ? 8 : 9),
      engine_(*this), engine3d_(*this, config_.family == RadeonFamily::R100) {
    // Interrupt status is write-1-to-clear and the queue window takes pushes: a narrow
    // store to either must not write back what it read.
    for (int window : {1, 2}) {
        // Window 1 is the 256-byte I/O BAR, window 2 the full register BAR. The plain banks are
        // cut around the status register and the queue window, so that those can be declared apart
        // with REGF_ACTION.
        ULONG end = window == 1 ? kIoPorts : kRegisterBytes;
        DeclareBank(window, 0, RADEON_GEN_INT_STATUS / 4, 4);
        DeclareRegisters(window, {{RADEON_GEN_INT_STATUS, 4, REGF_ACTION}});
        if (window == 1) {
            DeclareBank(window, RADEON_GEN_INT_STATUS + 4, (end - RADEON_GEN_INT_STATUS - 4) / 4, 4);
            continue;
        }
        DeclareBank(window, RADEON_GEN_INT_STATUS + 4, (RADEON_QUEUE_WINDOW - RADEON_GEN_INT_STATUS - 4) / 4, 4);
        DeclareBank(window, RADEON_QUEUE_WINDOW, (RADEON_QUEUE_WINDOW_END - RADEON_QUEUE_WINDOW) / 4, 4, REGF_ACTION);
        DeclareBank(window, RADEON_QUEUE_WINDOW_END, (end - RADEON_QUEUE_WINDOW_END) / 4, 4);
    }
    for (int window : kVgaWindows)
        DeclareRegisters(window, {{RADEON_VGA_MISC_WRITE, 1}, {RADEON_VGA_MISC_READ, 1}});
    // The order must match GpioIndex, which numbers the buses by register address: VGA, DVI,
    // MONID, CRT2.
    const std::vector<UBYTE> *monitors[4] = {&config_.vgaMonitor, &config_.dviMonitor, &config_.monidMonitor,
                                             &config_.crt2Monitor};
    for (int i = 0; i < 4; i++)
        if (!monitors[i]->empty()) monitors_[i] = std::make_unique<I2cEeprom>(*monitors[i]);
    engine_.execute = config_.execute2D;
    engine3d_.execute = config_.execute3D;
    engine_.record = config_.record;
    queue_.SetRecording(config_.record);

    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = RADEON_VENDOR_ID;
    spec.deviceId = config_.deviceId;
    spec.revision = config_.revision;
    spec.classCode = RADEON_CLASS_DISPLAY;
    spec.multiFunction = config_.multiFunction;
    // Memory smaller than the aperture repeats through it; more than the aperture shows
    // only its first part.
    ULONG fitted = config_.memoryBytes < config_.apertureBytes ? config_.memoryBytes : 0;
    // For example, 32 MB of memory behind a 64 MB aperture passes 32 MB as the fitted size and
    // shows up twice.
    spec.bars[0] = BarSpec::Memory(config_.apertureBytes, fitted);
    spec.bars[1] = BarSpec::Io(kIoPorts);
    spec.bars[2] = BarSpec::Registers(kRegisterBytes, ByteOrder::Big);
    spec.rom = config_.rom;
    spec.interrupt = where.interrupt;
    spec.command = config_.command;
    fn_ = AddPciFunction(spec, this);
    // The object stays usable as a bare register file: fn_ is null, and the code below tests it
    // before each use.
    if (!fn_) Note("not on the bus");
    // BAR 0's memory stays where the bus mapped it while the function lives; the engines
    // reach it for every pixel, so it is looked up here once rather than under the bus's
    // lock each time.
    vram_ = fn_ ? static_cast<UBYTE *>(fn_->BarMemory(0)) : nullptr;
    // Legacy VGA belongs to one board: a later one finds the ports taken and goes without.
    if (fn_ && !(MapWindow(Space::Io, RADEON_VGA_PORTS, kVgaPorts, ByteOrder::Little, kVgaWindows[0]) &&
                 MapWindow(Space::Memory, RADEON_VGA_IO_BASE_A + RADEON_VGA_PORTS, kVgaPorts, ByteOrder::Little,
                           kVgaWindows[1]) &&
                 MapWindow(Space::Memory, RADEON_VGA_IO_BASE_B + RADEON_VGA_PORTS, kVgaPorts, ByteOrder::Little,
                           kVgaWindows[2]))) {
        // The chain above stops at the first window that fails, so this goes through all three to
        // leave no partial set behind.
        for (int window : kVgaWindows) UnmapWindow(window == kVgaWindows[0] ? Space::Io : Space::Memory, window);
        Note("legacy VGA ports taken by another board");
    }
    PowerOn();
}

RadeonChip::~RadeonChip() {
    // The pending event's callback holds this pointer, so it must not outlive the chip.
    Cancel(frameEvent_);
    if (fn_) RemovePciFunction(fn_);
}

// Values go straight into the array rather than through Store, so nothing is recorded and no side
// effect runs.
void RadeonChip::PowerOn() {
    ULONG base = fn_ ? fn_->BarAddress(0) : 0, memory = config_.memoryBytes;
    regs_[RADEON_CONFIG_MEMSIZE / 4] = config_.postedByFirmware ? memory : 0;
    regs_[RADEON_CONFIG_APER_0_BASE / 4] = base;
    regs_[RADEON_CONFIG_APER_SIZE / 4] = config_.apertureBytes;
    regs_[RADEON_HOST_PATH_CNTL / 4] = config_.apertureDoubled ? 0x00800000u : 0;
    // Firmware puts the memory at the aperture's address; before that it sits at 0.
    ULONG start = config_.postedByFirmware ? base : 0;
    // The high half holds the last 64 KB block and the low half the first: 64 MB at 0x80000000
    // gives 0x83FF8000. EngineMemory decodes the same layout.
    regs_[RADEON_MC_FB_LOCATION / 4] = ((start + memory - 1) & 0xFFFF0000u) | (start >> 16);
    regs_[RADEON_MEM_STATUS / 4] = config_.postedByFirmware ? RADEON_MEM_SETUP_DONE : 0;
    regs_[RADEON_SC_BOTTOM_RIGHT / 4] = 0x1FFF1FFF;
    regs_[RADEON_SRC_SC_BOTTOM_RIGHT / 4] = 0x1FFF1FFF;
    regs_[RADEON_DP_WRITE_MASK / 4] = 0xFFFFFFFF;
    // Texel coordinates on both R100 units until a driver asks for normalised ones.
    if (config_.family == RadeonFamily::R100) regs_[RADEON_SE_COORD_FMT / 4] = 0x300;
    // Copied once all the values above are in place; ValueAt falls back on it for registers
    // without a recorded write.
    powerOn_ = regs_;
    // Starting from the current frame keeps the time before power-on from counting as a missed
    // frame. The test guards the division, as 0 turns the frame clock off.
    lastFrame_ = config_.frameMicros ? Now() / config_.frameMicros : 0;
}

// Memory past the aperture's end does not count: 128 MB behind a 64 MB aperture gives 64 MB.
ULONG RadeonChip::VideoBytes() const { return Min(config_.memoryBytes, config_.apertureBytes); }

// Null both for a register that is no DDC bus and for a bus without a monitor.
I2cEeprom *RadeonChip::Monitor(ULONG gpioRegister) {
    return IsGpio(gpioRegister) ? monitors_[GpioIndex(gpioRegister)].get() : nullptr;
}

bool RadeonChip::AttachMonitor(ULONG gpioRegister, const std::vector<UBYTE> &edid) {
    if (!IsGpio(gpioRegister)) return false;
    // Replacing a monitor drops any transfer the old EEPROM was in. The new one hears of the
    // chip's outputs at the next store to the bus's register.
    monitors_[GpioIndex(gpioRegister)] = edid.empty() ? nullptr : std::make_unique<I2cEeprom>(edid);
    return true;
}

RadeonChip::Cursor RadeonChip::CursorState() const {
    Cursor c = cursor_;
    // Visibility and colour mode follow this register at the moment of the call, outside the
    // cursor's lock; the other fields are those CursorWrite last set.
    ULONG crtc = Register(RADEON_CRTC_GEN_CNTL);
    c.on = crtc & 0x00010000u;
    c.argb = ((crtc >> 20) & 3) == 3;
    return c;
}

// Finds what a register held when the packet came up: the latest of the first writesBefore
// recorded writes to it, or else its power-on value. With writesBefore 5 the search runs from
// entry 4 down to 0. Without recording the log is empty, so the power-on value is the only answer.
ULONG RadeonChip::ValueAt(const QueuePacket &packet, ULONG reg) const {
    for (size_t i = packet.writesBefore < writes_.size() ? packet.writesBefore : writes_.size(); i-- > 0;)
        if (writes_[i].reg == reg) return writes_[i].value;
    return reg / 4 < powerOn_.size() ? powerOn_[reg / 4] : 0;
}

// ---- Register access

// The PLL index register's bytes are numbered from its low byte, so that a byte store at
// 0x0008 sets the index and the write bit.
ULONG RadeonChip::ReadRegister(int window, ULONG offset, unsigned width) {
    // Window 2 is big-endian, where the byte at 0x0008 would otherwise be the register's top byte.
    if (window == 2 && width == 1 && offset >= RADEON_PLL_INDEX && offset < RADEON_PLL_INDEX + 4)
        return (regs_[RADEON_PLL_INDEX / 4] >> (8 * (offset - RADEON_PLL_INDEX))) & 0xFF;
    return RegisterModel::ReadRegister(window, offset, width);
}

void RadeonChip::WriteRegister(int window, ULONG offset, unsigned width, ULONG value) {
    if (window == 2 && width == 1 && offset >= RADEON_PLL_INDEX && offset < RADEON_PLL_INDEX + 4) {
        unsigned shift = 8 * (offset - RADEON_PLL_INDEX);
        // Replaces one byte and keeps the other three: a store at 0x0009 has shift 8 and changes
        // bits 8 to 15.
        ULONG v = (regs_[RADEON_PLL_INDEX / 4] & ~(0xFFUL << shift)) | (value & 0xFF) << shift;
        return Store(RADEON_PLL_INDEX, v, false);
    }
    RegisterModel::WriteRegister(window, offset, width, value);
}

// Reads have side effects, and whole guards them: a partial read shows a value without stepping
// the palette index, running down a busy count or using up a FIFO reading. Catching up with the
// frame clock is exempt, as it only brings the state up to date.
ULONG RadeonChip::OnRead(int window, ULONG reg, bool whole) {
    if (window >= kVgaWindows[0]) return reg == RADEON_VGA_MISC_READ ? vgaMisc_ : 0;
    switch (reg) {
    case RADEON_PLL_DATA: return ReadPll(whole);
    case RADEON_GEN_INT_CNTL: CatchUpFrames(); return Register(reg);
    case RADEON_GEN_INT_STATUS: CatchUpFrames(); return interruptStatus_;
    case RADEON_GPIO_VGA_DDC:
    case RADEON_GPIO_DVI_DDC:
    case RADEON_GPIO_MONID:
    case RADEON_GPIO_CRT2_DDC: return GpioRead(reg);
    // Built from the live indexes, since data accesses step them and the stored word goes stale:
    // after writing 0x00050010 and one data word, this reads 0x00050011.
    case RADEON_PALETTE_INDEX: return paletteWrite_ | ULONG(paletteRead_) << 16;
    case RADEON_PALETTE_DATA: {
        ULONG v = palette_[paletteRead_];
        if (whole) paletteRead_++;
        return v;
    }
    case RADEON_MEM_STATUS:
        // The count starts at 2, so the second whole read after the mode write is the first to
        // show the done bit.
        if (whole && memSetupReads_ && --memSetupReads_ == 0) regs_[reg / 4] |= RADEON_MEM_SETUP_DONE;
        return Register(reg);
    // Store keeps bit 3 out of the register; it reads as the overlay's lock state, which
    // acknowledges a lock request.
    case RADEON_OV0_REG_LOAD_CNTL: return Register(reg) | (overlayLocked_ ? 0x8u : 0);
    case RADEON_FOG_TABLE_DATA: return fog_[Register(RADEON_FOG_TABLE_INDEX) & 0xFF];
    case RADEON_RE_STIPPLE_DATA: return stipple_[Register(RADEON_RE_STIPPLE_ADDR) & 31];
    case RADEON_CP_CSQ_CNTL: return queue_.ControlValue();
    case RADEON_CP_CSQ_STAT: return queue_.Status(whole);
    case RADEON_RBBM_STATUS: {
        ULONG free = RADEON_ENGINE_FIFO_ENTRIES;
        // Readings lined up in fifoReadings_ go out one per whole read; after the last, the FIFO
        // reads as entirely free again.
        if (whole && !fifoReadings_.empty()) {
            free = fifoReadings_.front() & RADEON_RBBM_FIFO_MASK;
            fifoReadings_.erase(fifoReadings_.begin());
        }
        if (whole) {
            // The number just told to the driver becomes its allowance, which Store checks against
            // the direct engine stores that follow.
            fifoBudget_ = free;
            fifoStores_ = 0;
        }
        bool busy = faults.stuckBusy || queue_.Pending() != 0;
        return free | (busy ? RADEON_RBBM_BUSY : 0);
    }
    case RADEON_RB2D_DSTCACHE_CTLSTAT: {
        bool busy = cacheFlushReads_ != 0;
        // The busy state is taken before the count drops, so a flush shows busy for two whole
        // reads and clear on the third.
        if (whole && cacheFlushReads_) cacheFlushReads_--;
        return (Register(reg) & 0x7FFFFFFFu) | (busy ? 0x80000000u : 0);
    }
    default: return InQueueWindow(reg) ? 0 : Register(reg);
    }
}

void RadeonChip::OnWrite(int window, ULONG reg, ULONG value, ULONG mask) {
    if (window >= kVgaWindows[0]) {
        if (reg == RADEON_VGA_MISC_WRITE) vgaMisc_ = UBYTE(value);
        return;
    }
    // The command processor reads its queue little-endian: a word arrives as the
    // processor stored it byte-reversed.
    if (window == 2 && InQueueWindow(reg)) {
        if (mask != 0xFFFFFFFFu) Note("narrow store into the queue window pushes a word with its other bytes 0");
        // A store of 0x12345678 pushes 0x78563412.
        return queue_.Push(__builtin_bswap32(value));
    }
    Store(reg, value, false);
}

void RadeonChip::QueueRegisterWrite(ULONG reg, ULONG value) {
    // Store indexes regs_ without a bounds check, so an address of 0x10000 or more has to stop
    // here.
    if (InQueueWindow(reg) || reg >= kRegisterBytes) {
        char text[80];
        snprintf(text, sizeof text, "queued write of 0x%04lx, which the queue cannot reach: dropped", (unsigned long)reg);
        Note(text);
        return;
    }
    Store(reg, value, true);
}

void RadeonChip::QueuePacket3(const QueuePacket &packet) {
    // Only these opcodes have an effect here; other packets pass without one.
    if (packet.opcode == RADEON_OP_HOSTDATA_BLT) engine_.HostDataPacket(packet.data);
    if (packet.opcode == RADEON_OP_DRAW_IMMD || packet.opcode == RADEON_OP_DRAW_IMMD_2) engine3d_.DrawPacket(packet);
}

// Common end of direct and queued writes. A case that breaks goes on to the overlay count, the
// record and the engines below, even if it left r alone. The read-only status registers return
// instead, so such a write leaves only its note.
void RadeonChip::Store(ULONG reg, ULONG value, bool queued) {
    ULONG &r = regs_[reg / 4];
    ULONG old = r;
    switch (reg) {
    case RADEON_PLL_DATA: WritePll(value); break;
    case RADEON_GEN_INT_CNTL:
        // Frames already past are booked first. The new mask then acts on the status as it stands,
        // so enabling an interrupt whose bit is set raises the line at once.
        CatchUpFrames();
        r = value;
        UpdateLine();
        ScheduleFrame();
        break;
    case RADEON_GEN_INT_STATUS:
        // Catching up must come before the clear: otherwise the next read would find the old frame
        // and set the bits just acknowledged again.
        CatchUpFrames();
        interruptStatus_ &= ~value;
        UpdateLine();
        ScheduleFrame();
        break;
    case RADEON_PALETTE_INDEX:
        paletteWrite_ = UBYTE(value);
        paletteRead_ = UBYTE(value >> 16);
        r = value;
        break;
    case RADEON_PALETTE_DATA: palette_[paletteWrite_++] = value & 0xFFFFFF; break;
    // Index and data tables: each data write steps the index.
    case RADEON_FOG_TABLE_DATA: {
        ULONG &index = regs_[RADEON_FOG_TABLE_INDEX / 4];
        fog_[index & 0xFF] = value;
        // Wraps within the table: entry 0xFF is followed by 0, as row 31 is for the stipple below.
        index = (index + 1) & 0xFF;
        break;
    }
    case RADEON_RE_STIPPLE_DATA: {
        ULONG &row = regs_[RADEON_RE_STIPPLE_ADDR / 4];
        stipple_[row & 31] = value;
        row = (row + 1) & 31;
        break;
    }
    case RADEON_GPIO_VGA_DDC:
    case RADEON_GPIO_DVI_DDC:
    case RADEON_GPIO_MONID:
    case RADEON_GPIO_CRT2_DDC: Gpio(reg, value); break;
    case RADEON_MEM_SDRAM_MODE:
        r = value;
        memSetupReads_ = kMemorySetupReads;
        break;
    case RADEON_CUR_OFFSET:
    case RADEON_CUR_HORZ_VERT_POSN:
    case RADEON_CUR_HORZ_VERT_OFF:
        r = value;
        CursorWrite(reg, value);
        break;
    case RADEON_OV0_REG_LOAD_CNTL:
        r = value & ~0x8u;
        // Setting bit 0 locks the overlay registers; clearing it counts one load, but only if a
        // lock was held.
        if (value & 1) overlayLocked_ = true;
        else if (overlayLocked_) {
            overlayLocked_ = false;
            overlayLoads_++;
        }
        break;
    case RADEON_CP_CSQ_CNTL:
        r = value;
        queue_.Control(value);
        break;
    case RADEON_CP_CSQ_STAT:
    case RADEON_RBBM_STATUS: Note("write to a read-only status register: ignored"); return;
    case RADEON_CP_ME_RAM_ADDR:
        r = value;
        microcodeAddress_ = value;
        break;
    case RADEON_CP_ME_RAM_DATAH:
        // The high word waits here until the low word arrives, which completes the entry and steps
        // the address. A high word therefore has to come before its low word.
        r = value;
        microcodeHigh_ = value;
        break;
    case RADEON_CP_ME_RAM_DATAL:
        r = value;
        if (microcodeAddress_ < 256) {
            // Entries skipped by a jump in the address are filled with zeros.
            if (microcode_.size() <= microcodeAddress_) microcode_.resize(microcodeAddress_ + 1);
            microcode_[microcodeAddress_] = {microcodeHigh_, value};
        } else {
            Note("microcode written past its 256 entries");
        }
        microcodeAddress_++;
        break;
    case RADEON_RBBM_SOFT_RESET:
        r = value;
        // Only a bit that goes from 0 to 1 resets: 0 to 0x01 does, while writing 0x01 again or
        // releasing it to 0 does not.
        if ((value & 0xFF) & ~(old & 0xFF)) SoftReset(value);
        break;
    case RADEON_RB2D_DSTCACHE_CTLSTAT:
        // The low four bits are a flush request and bit 31 is the busy flag, which OnRead works
        // out, so none of them is stored.
        r = value & 0x7FFFFFF0u;
        if (value & 0xF) cacheFlushReads_ = kCacheFlushReads;
        break;
    default: r = value; break;
    }
    // Counts overlay writes made without the lock. The lock register is left out, or taking and
    // releasing the lock would count too.
    if (reg >= RADEON_OVERLAY_FIRST && reg <= RADEON_OVERLAY_LAST && reg != RADEON_OV0_REG_LOAD_CNTL && !overlayLocked_)
        overlayUnlocked_++;
    // Logs the value as written, which can differ from what the case above kept in r.
    if (config_.record) writes_.push_back({reg, value, queued});
    if (IsEngineRegister(reg)) engine_.Written(reg, value);
    // A surface's swap control: the 3D engine learns from where on the processor's
    // writes are swapped.
    if (reg >= RADEON_SURFACE0_LOWER && reg < RADEON_SURFACE0_LOWER + 0x10 * RADEON_SURFACE_SLOTS &&
        (reg - RADEON_SURFACE0_LOWER) % 0x10 == 8)
        engine3d_.SurfaceSwap(regs_[(reg - 8) / 4], regs_[(reg - 4) / 4], value);
    // After a reading of 16 free entries, the seventeenth direct store is the first overrun.
    // Queued writes do not count. The note comes once, while fifoOverruns_ goes on counting.
    if (!queued && IsEngineRegister(reg) && ++fifoStores_ > fifoBudget_ && fifoOverruns_++ == 0)
        Note("engine register stored beyond the free FIFO entries last read");
}

// ---- PLL

ULONG RadeonChip::ReadPll(bool whole) {
    UBYTE index = UBYTE(regs_[RADEON_PLL_INDEX / 4] & 0x3F);
    ULONG &v = pll_[index];
    // A busy bit reads set for a few reads after the write that set it, then clears.
    auto settle = [&](ULONG bit, ULONG &left, bool stuck) {
        // With a count of 3 the bit reads set three times, and the fourth whole read clears it and
        // already shows it clear. A stuck bit is left set however often it is read.
        if (!whole || !(v & bit) || stuck) return;
        if (left) left--;
        else v &= ~bit;
    };
    if (index == RADEON_PLL_PPLL_REF_DIV) settle(RADEON_PLL_ATOMIC_UPDATE, atomicReads_, pllUpdateStuck_);
    if (index == RADEON_PLL_CLK_PWRMGT) settle(RADEON_PLL_CLK_BUSY, clockBusyReads_, false);
    return v;
}

void RadeonChip::WritePll(ULONG value) {
    ULONG indexReg = regs_[RADEON_PLL_INDEX / 4];
    UBYTE index = UBYTE(indexReg & 0x3F);
    if (!(indexReg & RADEON_PLL_WRITE)) {
        Note("PLL data written without the index's write bit: ignored");
        return;
    }
    pll_[index] = value;
    if (config_.record) pllWrites_.push_back({index, value});
    // Only a write that sets the bit starts the count, so other writes to this PLL register are
    // not followed by a delay.
    if (index == RADEON_PLL_PPLL_REF_DIV && (value & RADEON_PLL_ATOMIC_UPDATE)) atomicReads_ = kAtomicUpdateReads;
    if (index == RADEON_PLL_CLK_PWRMGT && (value & RADEON_PLL_CLK_BUSY)) clockBusyReads_ = kClockBusyReads;
}

// ---- Interrupts and the frame clock

void RadeonChip::CatchUpFrames() {
    if (!config_.frameMicros) return;
    UQUAD frame = Now() / config_.frameMicros;
    if (frame <= lastFrame_) return;
    lastFrame_ = frame;
    interruptStatus_ |= kIrqBits;
    UpdateLine();
}

// One event at the next frame while a status bit waits to be set again, so a poll or an
// enabled interrupt sees the frame when it comes; otherwise the status is worked out when
// it is read.
void RadeonChip::ScheduleFrame() {
    // Nothing is armed while an event is pending or both bits are already set, so an idle machine
    // gets no event per frame.
    if (!config_.frameMicros || frameEvent_ || (interruptStatus_ & kIrqBits) == kIrqBits) return;
    // In the example of 65000 microseconds and frame 3, the next frame is due at 80000, 15000
    // away. A frame already overdue gets a delay of 1.
    UQUAD now = Now(), next = (lastFrame_ + 1) * config_.frameMicros;
    frameEvent_ = After(next > now ? next - now : 1, [this] {
        // Cleared first, or ScheduleFrame would take the event now running for one still pending
        // and arm no other.
        frameEvent_ = 0;
        CatchUpFrames();
        ScheduleFrame();
    });
}

// The line is a level, worked out afresh from status and mask, so each change to either has to be
// followed by this call.
void RadeonChip::UpdateLine() { SetLine((interruptStatus_ & Register(RADEON_GEN_INT_CNTL) & kIrqBits) != 0); }

// Raises the frame bits without the clock, so it also works with frameMicros at 0; lastFrame_
// stays as it was.
void RadeonChip::TriggerVerticalBlank() {
    interruptStatus_ |= kIrqBits;
    UpdateLine();
}

// ---- Cursor: the three registers take effect together when one is written unlocked.

void RadeonChip::CursorWrite(ULONG reg, ULONG value) {
    // Slots 0, 1 and 2 are the offset, position and hot spot. The lock bit is stripped so that it
    // cannot end up in the cursor's values.
    pendingCursor_[(reg - RADEON_CUR_OFFSET) / 4] = value & ~RADEON_CURSOR_LOCK;
    // A locked write only waits in its slot. A driver can write two registers locked and the third
    // unlocked, and the cursor changes in one step, counted as one update.
    if (value & RADEON_CURSOR_LOCK) {
        cursor_.locked = true;
        return;
    }
    cursor_.offset = pendingCursor_[0];
    cursor_.position = pendingCursor_[1];
    cursor_.hotSpot = pendingCursor_[2];
    cursor_.locked = false;
    cursor_.updates++;
}

// ---- DDC: open-drain lines; an enabled output pulls its line low.

void RadeonChip::Gpio(ULONG reg, ULONG value) {
    // The input bits are dropped because GpioRead derives them from the lines' levels each time.
    regs_[reg / 4] = value & ~(RADEON_GPIO_CLK_IN | RADEON_GPIO_DATA_IN);
    if (I2cEeprom *m = monitors_[GpioIndex(reg)].get())
        m->Drive(value & RADEON_GPIO_CLK_OUT_EN, value & RADEON_GPIO_DATA_OUT_EN);
}

ULONG RadeonChip::GpioRead(ULONG reg) const {
    ULONG v = regs_[reg / 4];
    bool clock, data;
    if (const I2cEeprom *m = monitors_[GpioIndex(reg)].get()) {
        // With a monitor attached both levels come from the EEPROM alone, which Gpio told of the
        // chip's outputs.
        clock = m->ClockLine();
        data = m->DataLine();
    } else {
        // The card's pull-ups hold a line high unless its output pulls it.
        clock = !(v & RADEON_GPIO_CLK_OUT_EN);
        data = !(v & RADEON_GPIO_DATA_OUT_EN);
    }
    return v | (clock ? RADEON_GPIO_CLK_IN : 0) | (data ? RADEON_GPIO_DATA_IN : 0);
}

// ---- Reset

void RadeonChip::SoftReset(ULONG value) {
    engineResets_++;
    char text[64];
    snprintf(text, sizeof text, "soft reset of engine blocks 0x%02lx", (unsigned long)(value & 0xFF));
    Note(text);
    if (value & 1) queue_.Reset(); // the command processor
    engine_.Reset();
}

UBYTE *RadeonChip::EngineMemory(ULONG chipAddress, ULONG length) {
    ULONG location = Register(RADEON_MC_FB_LOCATION);
    // A location of 0x83FF8000 decodes to 0x80000000 up to 0x83FFFFFF, so chip address 0x80001000
    // becomes offset 0x1000.
    ULONG start = (location & 0xFFFF) << 16, end = (location & 0xFFFF0000u) | 0xFFFF;
    UBYTE *memory = VideoMemory();
    // The sum is made in 64 bits, so a range near the top of the address space cannot wrap round
    // and pass. Callers have to expect null for a range that does not fit.
    if (!memory || chipAddress < start || UQUAD(chipAddress) + length - 1 > end) return nullptr;
    ULONG offset = chipAddress - start;
    // The location register can be written with a range wider than the memory behind it, so the
    // offset is also held against the bytes that exist.
    if (UQUAD(offset) + length > VideoBytes()) return nullptr;
    return memory + offset;
}

} // namespace tavro::hw
