// The model graphics board's behaviour: registers, and an accelerator whose fills end a
// few status reads after they start.
#include "modelboard_chip.h"

namespace tavro::hw {

// Driver accesses come in through OnRead and OnWrite, and most registers just keep the word
// written. A command write with MBC_FILL goes to StartFill, which only arms busyLeft_; whole reads
// of MB_STATUS count it down, and the read that reaches zero runs EndFill, which draws. The fill
// registers are used at that end, so a value changed while the board is busy changes the fill
// under way.
ModelBoardChip::ModelBoardChip(const char *name, const Placement &where, ULONG busyReads)
    : RegisterModel(name), busyReads_(busyReads), memoryBytes_(where.memoryBytes) {
    DeclareRegisters(0, {{MB_ID, 4},          {MB_STATUS, 4},      {MB_APERTURE, 4},     {MB_DISPLAY, 4},
                         {MB_POWER, 4},       {MB_FILL_OFFSET, 4}, {MB_FILL_PITCH, 4},   {MB_FILL_BYTES, 4},
                         {MB_FILL_X, 4},      {MB_FILL_Y, 4},      {MB_FILL_WIDTH, 4},   {MB_FILL_HEIGHT, 4},
                         {MB_FILL_PEN, 4},    {MB_COMMAND, 4, REGF_ACTION}, {MB_DDC, 4}});
    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = where.vendor;
    spec.deviceId = where.deviceId;
    spec.subsystemVendor = MODELBOARD_VENDOR_ID;
    spec.subsystemId = MODELBOARD_DEVICE_ID;
    spec.revision = 1;
    spec.classCode = MODELBOARD_CLASS;
    spec.bars[0] = BarSpec::Registers(MB_REGISTERS, ByteOrder::Big);
    spec.bars[1] = BarSpec::Memory(memoryBytes_);
    spec.interrupt = where.interrupt;
    fn_ = AddPciFunction(spec, this);
    // The object lives on with fn_ null: CardMemory() then gives null, and a fill that ends sets
    // MBF_ERROR.
    if (!fn_) Note("not on the bus");
}

ModelBoardChip::~ModelBoardChip() {
    if (fn_) RemovePciFunction(fn_);
}

UBYTE *ModelBoardChip::CardMemory() const { return fn_ ? static_cast<UBYTE *>(fn_->BarMemory(1)) : nullptr; }

// Only a whole read of the status register moves a fill on.
ULONG ModelBoardChip::OnRead(int, ULONG reg, bool whole) {
    switch (reg) {
    case MB_ID: return MODELBOARD_ID_VALUE;
    case MB_STATUS: {
        // Taken before the countdown, so the read that ends a fill still shows busy, and an error
        // from EndFill shows on the next one. With busyReads_ 3, three reads show MBF_BUSY and the
        // fourth does not.
        const ULONG now = status_ | (busyLeft_ ? MBF_BUSY : 0);
        if (whole && busyLeft_ && !faults.stuckBusy && --busyLeft_ == 0) EndFill();
        return now;
    }
    case MB_APERTURE: return aperture_;
    case MB_DISPLAY: return display_;
    case MB_POWER: return power_;
    case MB_FILL_OFFSET: return offset_;
    case MB_FILL_PITCH: return pitch_;
    case MB_FILL_BYTES: return bytes_;
    case MB_FILL_X: return x_;
    case MB_FILL_Y: return y_;
    case MB_FILL_WIDTH: return width_;
    case MB_FILL_HEIGHT: return height_;
    case MB_FILL_PEN: return pen_;
    case MB_DDC: {
        // Without a monitor the lines float high.
        const bool clock = monitor_ ? monitor_->ClockLine() : !(ddcPull_ & MBD_PULL_CLOCK);
        const bool data = monitor_ ? monitor_->DataLine() : !(ddcPull_ & MBD_PULL_DATA);
        // The pulls read back beside the sensed lines: with no monitor and only the clock pulled,
        // the result is 0x001 | 0x200 = 0x201.
        return ddcPull_ | (clock ? MBD_CLOCK_IN : 0) | (data ? MBD_DATA_IN : 0);
    }
    default: return 0;
    }
}

void ModelBoardChip::OnWrite(int, ULONG reg, ULONG value, ULONG) {
    switch (reg) {
    // Writing a 1 clears the error bit, which otherwise stays set through later fills. Busy is not
    // kept in status_, so no write can change it.
    case MB_STATUS: status_ &= ~(value & MBF_ERROR); break;
    case MB_APERTURE: aperture_ = value; break;
    case MB_DISPLAY: display_ = value; break;
    case MB_POWER: power_ = value; break;
    case MB_FILL_OFFSET: offset_ = value; break;
    case MB_FILL_PITCH: pitch_ = value; break;
    case MB_FILL_BYTES: bytes_ = value; break;
    case MB_FILL_X: x_ = value; break;
    case MB_FILL_Y: y_ = value; break;
    case MB_FILL_WIDTH: width_ = value; break;
    case MB_FILL_HEIGHT: height_ = value; break;
    case MB_FILL_PEN: pen_ = value; break;
    case MB_COMMAND:
        if (value & MBC_FILL) StartFill();
        break;
    case MB_DDC:
        ddcPull_ = value & (MBD_PULL_CLOCK | MBD_PULL_DATA);
        if (monitor_) monitor_->Drive(ddcPull_ & MBD_PULL_CLOCK, ddcPull_ & MBD_PULL_DATA);
        break;
    default: break;
    }
}

void ModelBoardChip::AttachMonitor(std::vector<UBYTE> edid) {
    if (edid.empty()) monitor_.reset();
    else monitor_ = std::make_unique<I2cEeprom>(std::move(edid));
}

void ModelBoardChip::StartFill() {
    // The running fill keeps its remaining count.
    if (busyLeft_) {
        Note("fill started while busy: ignored");
        return;
    }
    // At least one read is needed: EndFill runs only when the countdown steps from 1 to 0, so a
    // fill armed with 0 would never end.
    busyLeft_ = busyReads_ ? busyReads_ : 1;
}

// The pixels go in when the fill ends; one that does not fit the card memory writes none.
void ModelBoardChip::EndFill() {
    UBYTE *memory = CardMemory();
    const UQUAD last = UQUAD(offset_) + UQUAD(y_ + height_) * pitch_ + UQUAD(x_ + width_) * bytes_;
    if (faults.errorStatus || !memory || bytes_ < 1 || bytes_ > 4 || (height_ && last > memoryBytes_)) {
        status_ |= MBF_ERROR;
        return;
    }
    for (ULONG row = 0; row < height_; row++) {
        UBYTE *p = memory + offset_ + (y_ + row) * pitch_ + x_ * bytes_;
        // The pen's low bytes go in highest first: with bytes_ 2 and pen 0x12345678 the shifts are
        // 8 and 0, storing 0x56 then 0x78.
        for (ULONG col = 0; col < width_; col++)
            for (ULONG b = 0; b < bytes_; b++) *p++ = UBYTE(pen_ >> (8 * (bytes_ - 1 - b)));
    }
    // Counts completed fills only; the error path returns earlier.
    fills_++;
}

} // namespace tavro::hw
