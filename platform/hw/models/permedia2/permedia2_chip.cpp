// The Permedia2 chip's register file, input FIFO and command registers.
#include "permedia2_chip.h"
#include <cstring>

namespace tavro::hw {
namespace {


// Register stores become drawing here: OnWrite charges a store to the input-FIFO budget, logs it,
// keeps it in regs_ and hands the registers named by this test to Command. Command arms the busy
// count, logs the primitive and calls raster_, which has this chip as its host for registers and
// memory. State and vertex slots must therefore be stored before the command that uses them. Reads
// of the FIFO count, DDC lines and busy flag are worked out on the spot; other registers read back
// from regs_.
bool IsCommand(ULONG reg) {
    return reg == P2_DRAW_TRIANGLE || reg == P2_DRAW_LINE01 || reg == P2_DRAW_LINE10 || reg == P2_RENDER;
}

float AsFloat(ULONG w) {
    float f;
    // Copies the bits without converting the number: 0x3F800000 becomes 1.0, where a cast would
    // give 1065353216.0.
    memcpy(&f, &w, sizeof f);
    return f;
}

} // namespace

Permedia2Chip::Permedia2Chip(const char *name, const Placement &where, Config config)
    : RegisterModel(name), config_(config), regs_(P2_REGISTER_SPAN / 4), raster_(*this) {
    // The span is declared in pieces, in address order, so that the command registers alone carry
    // REGF_ACTION. Bank sizes count 4-byte registers, hence the divisions.
    DeclareBank(0, P2_HOST_ORDER_REGISTERS, P2_RENDER / 4, 4);
    DeclareRegisters(0, {{P2_HOST_ORDER_REGISTERS + P2_RENDER, 4, REGF_ACTION}});
    DeclareBank(0, P2_HOST_ORDER_REGISTERS + P2_RENDER + 4, (P2_DRAW_TRIANGLE - P2_RENDER - 4) / 4, 4);
    DeclareRegisters(0, {{P2_HOST_ORDER_REGISTERS + P2_DRAW_TRIANGLE, 4, REGF_ACTION},
                         {P2_HOST_ORDER_REGISTERS + P2_DRAW_TRIANGLE + 4, 4},
                         {P2_HOST_ORDER_REGISTERS + P2_DRAW_TRIANGLE + 8, 4},
                         {P2_HOST_ORDER_REGISTERS + P2_DRAW_TRIANGLE + 12, 4},
                         {P2_HOST_ORDER_REGISTERS + P2_DRAW_LINE01, 4, REGF_ACTION},
                         {P2_HOST_ORDER_REGISTERS + P2_DRAW_LINE01 + 4, 4},
                         {P2_HOST_ORDER_REGISTERS + P2_DRAW_LINE10, 4, REGF_ACTION}});
    ULONG after = P2_DRAW_LINE10 + 4;
    DeclareBank(0, P2_HOST_ORDER_REGISTERS + after, (P2_REGISTER_SPAN - after) / 4, 4);

    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = P2_VENDOR_ID;
    spec.deviceId = P2_DEVICE_ID;
    spec.classCode = P2_CLASS_DISPLAY;
    spec.bars[0] = BarSpec::Registers(P2_REGISTER_APERTURE, ByteOrder::Big);
    spec.bars[1] = BarSpec::Memory(config_.memoryBytes, 0);
    spec.bars[2] = BarSpec::Memory(config_.auxBytes, 0);
    spec.interrupt = where.interrupt;
    fn_ = AddPciFunction(spec, this);
    // fn_ stays null; the machine description's MakeCard tests Pci() for this and reports the slot
    // as taken.
    if (!fn_) Note("not on the bus");
    // Stores made before the first read of the free count are measured against a whole FIFO.
    fifoBudget_ = config_.fifoEntries;
}

Permedia2Chip::~Permedia2Chip() {
    if (fn_) RemovePciFunction(fn_);
}

UBYTE *Permedia2Chip::VideoMemory() const { return fn_ ? static_cast<UBYTE *>(fn_->BarMemory(1)) : nullptr; }

UBYTE *Permedia2Chip::RasterMemory(ULONG offset, ULONG length) {
    UBYTE *memory = VideoMemory();
    // The sum is widened so it cannot wrap: 0xFFFFFFF0 + 0x20 would come to 0x10 in 32 bits and
    // pass. A range ending exactly at the end of memory is accepted.
    if (!memory || UQUAD(offset) + length > config_.memoryBytes) return nullptr;
    return memory + offset;
}

ULONG Permedia2Chip::OnRead(int window, ULONG offset, bool whole) {
    if (window != 0 || offset < P2_HOST_ORDER_REGISTERS) return 0;
    ULONG reg = offset - P2_HOST_ORDER_REGISTERS;
    switch (reg) {
    case P2_IN_FIFO_SPACE: {
        ULONG free = fifoNext_ < fifoReadings_.size() ? fifoReadings_[fifoNext_] : config_.fifoEntries;
        // Only a whole read uses up a set reading and opens a new budget; a partial one just sees
        // the value.
        if (whole) {
            if (fifoNext_ < fifoReadings_.size()) fifoNext_++;
            fifoBudget_ = free;
            fifoStores_ = 0;
            fifoReads_++;
        }
        return free;
    }
    case P2_DDC: {
        // Without a monitor the lines float high.
        const bool clock = monitor_ ? monitor_->ClockLine() : !(ddcPull_ & P2_DDC_PULL_CLOCK);
        const bool data = monitor_ ? monitor_->DataLine() : !(ddcPull_ & P2_DDC_PULL_DATA);
        return ddcPull_ | (clock ? P2_DDC_CLOCK_IN : 0) | (data ? P2_DDC_DATA_IN : 0);
    }
    case P2_DMA_CONTROL_BUSY: {
        // Decided before the countdown, so busyReads 2 gives two busy reads and then a clear one.
        // The count runs down even under stuckBusy.
        bool busy = faults.stuckBusy || busyLeft_ > 0;
        if (whole && busyLeft_ > 0) busyLeft_--;
        return busy ? P2_BUSY_BIT : 0;
    }
    default: return Register(reg);
    }
}

void Permedia2Chip::OnWrite(int window, ULONG offset, ULONG value, ULONG mask) {
    (void)mask;
    if (window != 0 || offset < P2_HOST_ORDER_REGISTERS) return;
    ULONG reg = offset - P2_HOST_ORDER_REGISTERS;
    if (reg == P2_IN_FIFO_SPACE || reg == P2_DMA_CONTROL_BUSY) return; // read-only
    // Leaves before the FIFO count and the log, so DDC traffic shows in neither.
    if (reg == P2_DDC) {
        ddcPull_ = value & (P2_DDC_PULL_CLOCK | P2_DDC_PULL_DATA);
        if (monitor_) monitor_->Drive(ddcPull_ & P2_DDC_PULL_CLOCK, ddcPull_ & P2_DDC_PULL_DATA);
        return;
    }
    // After a reading of 4, four stores fit and the fifth overruns. An overrunning store is still
    // carried out; each is counted, but only the first is noted.
    if (++fifoStores_ > fifoBudget_) {
        if (fifoOverruns_++ == 0) Note("input FIFO overrun: more stores than free entries read");
    }
    if (config_.record) writes_.push_back({reg, value});
    // Must come before Command, which reads the registers back from regs_.
    regs_[reg / 4] = value;
    // Remembers which of the two was stored last, so their order matters even when the values are
    // equal.
    if (reg == P2_FB_WRITE_DATA || reg == P2_CONSTANT_COLOR) raster_.fillSource = reg;
    if (IsCommand(reg)) Command(reg, value);
}

void Permedia2Chip::AttachMonitor(std::vector<UBYTE> edid) {
    if (edid.empty()) monitor_.reset();
    else monitor_ = std::make_unique<I2cEeprom>(std::move(edid));
}

RasterVertex Permedia2Chip::Slot(int slot) const {
    // Slots lie a fixed stride apart. Their words are taken as float bits, except the colour,
    // which stays a raw word.
    ULONG base = P2_VERTEX_SLOT0 + ULONG(slot) * P2_VERTEX_SLOT_STRIDE;
    RasterVertex v;
    v.s = AsFloat(Register(base + P2_SLOT_S));
    v.t = AsFloat(Register(base + P2_SLOT_T));
    v.q = AsFloat(Register(base + P2_SLOT_Q));
    v.fog = AsFloat(Register(base + P2_SLOT_FOG));
    v.x = AsFloat(Register(base + P2_SLOT_X));
    v.y = AsFloat(Register(base + P2_SLOT_Y));
    v.z = AsFloat(Register(base + P2_SLOT_Z));
    v.color = Register(base + P2_SLOT_COLOR);
    return v;
}

void Permedia2Chip::Command(ULONG reg, ULONG value) {
    // Restarts the count instead of adding to it, and does so even for a render command that is
    // then refused.
    busyLeft_ = config_.busyReads;
    if (reg == P2_RENDER) {
        ULONG kind = value & 0xFF;
        if (kind != P2_RENDER_FILL && kind != P2_RENDER_BLOCK_FILL) {
            Note("render command not modelled");
            return;
        }
        if (config_.record) primitives_.push_back({reg, value, {}});
        if (config_.draw) raster_.Fill(kind == P2_RENDER_BLOCK_FILL);
        return;
    }
    // All three slots are captured whatever the command, so the log of a point or line also holds
    // what the unused slots contained.
    RasterVertex v[3] = {Slot(0), Slot(1), Slot(2)};
    if (config_.record) primitives_.push_back({reg, value, {v[0], v[1], v[2]}});
    if (!config_.draw) return;
    if (reg == P2_DRAW_TRIANGLE) {
        // Only noted: the triangle is drawn all the same.
        if (!(value & P2_CMD_TRIANGLE)) Note("triangle command without the triangle type");
        raster_.Triangle(value, v[0], v[1], v[2]);
    } else if (value & P2_CMD_POINT) {
        // The point bit is tested before the line registers, so a point on P2_DRAW_LINE10 is noted
        // and still drawn from slot 0.
        if (reg != P2_DRAW_LINE01) Note("point command on the wrong register");
        raster_.Point(value, v[0]);
    } else if (reg == P2_DRAW_LINE01) {
        raster_.Line(value, v[0], v[1]);
    } else {
        // The same two slots with the ends exchanged: slot 1 is passed first.
        raster_.Line(value, v[1], v[0]);
    }
}

} // namespace tavro::hw
