// The sample counter chip's behaviour: one value per period of virtual time, a FIFO or a
// DMA transfer at the end, and a level interrupt while an ended operation is unacknowledged.
#include "counter_chip.h"

namespace tavro::hw {
namespace {

// The most values one DMA operation may make: 16384 words, or 65536 bytes of memory.
constexpr ULONG kMaxDmaValues = 16384;

ULONG Swap(ULONG v) { return __builtin_bswap32(v); }

} // namespace

CounterChip::CounterChip(const char *name, const Placement &where) : RegisterModel(name) {
    // Both windows show the same words; starting, resetting and acknowledging are actions.
    for (int window : {0, 1})
        DeclareRegisters(window, {{CNTR_ID, 4},
                                  {CNTR_CONTROL, 4, REGF_ACTION},
                                  {CNTR_STATUS, 4, REGF_ACTION},
                                  {CNTR_COUNT, 4},
                                  {CNTR_FIRST, 4},
                                  {CNTR_FIFO, 4},
                                  {CNTR_LEVEL, 4},
                                  {CNTR_PERIOD, 4},
                                  {CNTR_DMA_ADDRESS, 4}});
    FunctionSpec spec;
    spec.bus = where.bus;
    spec.device = where.device;
    spec.function = where.function;
    spec.vendor = COUNTER_VENDOR_ID;
    spec.deviceId = COUNTER_DEVICE_ID;
    spec.revision = 1;
    spec.classCode = COUNTER_CLASS;
    spec.bars[0] = BarSpec::Registers(CNTR_REGISTERS, ByteOrder::Little);
    spec.bars[1] = BarSpec::Io(CNTR_REGISTERS);
    spec.interrupt = where.interrupt;
    fn_ = AddPciFunction(spec, this);
    if (!fn_) Note("not on the bus");
}

CounterChip::~CounterChip() {
    // A pending step holds a pointer to this object, so it must be cancelled before the object
    // goes away.
    Cancel(event_);
    if (fn_) RemovePciFunction(fn_);
}

// Only a whole-word read of the FIFO takes a value out of it.
ULONG CounterChip::OnRead(int, ULONG reg, bool whole) {
    switch (reg) {
    case CNTR_ID: return COUNTER_ID_VALUE;
    case CNTR_CONTROL: return control_;
    case CNTR_STATUS: return status_ | (fifo_.empty() ? 0 : CNTRF_READY);
    case CNTR_COUNT: return count_;
    case CNTR_FIRST: return first_;
    case CNTR_FIFO: {
        if (fifo_.empty()) return 0xFFFFFFFFu;
        ULONG v = fifo_.front();
        if (whole) fifo_.pop_front();
        return v;
    }
    case CNTR_LEVEL: return ULONG(fifo_.size());
    case CNTR_PERIOD: return period_;
    case CNTR_DMA_ADDRESS: return dmaAddress_;
    default: return 0;
    }
}

void CounterChip::OnWrite(int, ULONG reg, ULONG value, ULONG) {
    switch (reg) {
    case CNTR_CONTROL:
        // The order lets one write do everything. Reset clears control_, so it must come before
        // the new bits are stored, and Start reads the DMA bit, so it must come after. Writing
        // 0x0F resets, keeps 0x0A and then starts a DMA operation.
        if (value & CNTRF_RESET) Reset();
        control_ = value & (CNTRF_IRQENABLE | CNTRF_DMA);
        UpdateLine();
        if (value & CNTRF_START) Start();
        break;
    case CNTR_STATUS:
        // BUSY is not among the bits that can be cleared here, so acknowledging cannot disturb a
        // running operation.
        status_ &= ~(value & (CNTRF_DONE | CNTRF_ERROR | CNTRF_IRQ));
        UpdateLine();
        break;
    case CNTR_COUNT: count_ = value; break;
    case CNTR_FIRST: first_ = value; break;
    case CNTR_PERIOD: period_ = value; break;
    case CNTR_DMA_ADDRESS: dmaAddress_ = value; break;
    default: break;
    }
}

void CounterChip::Start() {
    if (status_ & CNTRF_BUSY) {
        Note("start while busy: ignored");
        return;
    }
    status_ &= ~(CNTRF_DONE | CNTRF_ERROR | CNTRF_IRQ);
    bool dma = control_ & CNTRF_DMA;
    // The whole operation must fit before it begins, because Step does not check for room. With 10
    // values unread the FIFO takes 6 more, so a count of 7 is refused. DMA ignores the FIFO level
    // and has its own limit.
    bool bad = count_ == 0 || (dma ? count_ > kMaxDmaValues : count_ > CNTR_FIFO_DEPTH - fifo_.size());
    if (bad) {
        Note("start with a count the chip cannot take");
        // A refused start ends at once with DONE, ERROR and IRQ set, without ever showing BUSY.
        Finish(true);
        return;
    }
    status_ |= CNTRF_BUSY;
    next_ = first_;
    // The shortage is capped at the count so that the unsigned subtraction cannot wrap. A count of
    // 5 with 2 short makes 3 values; with 9 short it makes none, and the first Step just finishes.
    left_ = count_ - (faults.shortData < count_ ? faults.shortData : count_);
    dmaValues_.clear();
    if (faults.stuckBusy) return; // busy for ever
    event_ = After(period_ ? period_ : 1, [this] { Step(); });
}

void CounterChip::Step() {
    // This event has fired, so its id is forgotten before a new one may be scheduled below.
    event_ = 0;
    if (left_) {
        // With first 100, count 3 and period 10, the values 100, 101 and 102 come 10, 20 and 30
        // microseconds after the start, and the last step also finishes the operation.
        ULONG v = next_++;
        made_++;
        left_--;
        if (control_ & CNTRF_DMA) dmaValues_.push_back(v);
        else fifo_.push_back(v);
    }
    if (left_) {
        event_ = After(period_ ? period_ : 1, [this] { Step(); });
        return;
    }
    bool failed = false;
    // DMA values reach memory in one write after the last is made, so memory holds none of them
    // while BUSY is set. If short data left nothing to write, the transfer is skipped and does not
    // count as failed.
    if ((control_ & CNTRF_DMA) && !dmaValues_.empty()) {
        std::vector<ULONG> words(dmaValues_.size());
        for (size_t i = 0; i < words.size(); i++) words[i] = Swap(dmaValues_[i]); // little-endian in memory
        failed = !WriteMemory(dmaAddress_, words.data(), ULONG(words.size() * 4));
    }
    Finish(failed || faults.errorStatus);
}

// Good and bad endings both set DONE and IRQ; ERROR alone tells them apart. The bits stay until
// the host clears them, or a start or reset does.
void CounterChip::Finish(bool error) {
    status_ &= ~CNTRF_BUSY;
    status_ |= CNTRF_DONE | CNTRF_IRQ | (error ? CNTRF_ERROR : 0);
    UpdateLine();
}

void CounterChip::UpdateLine() { SetLine((status_ & CNTRF_IRQ) && (control_ & CNTRF_IRQENABLE)); }

// Cancelling the event keeps a step of the old operation from running into the next one. The
// count, first value, period, DMA address and made_ survive a reset.
void CounterChip::Reset() {
    Cancel(event_);
    event_ = 0;
    fifo_.clear();
    dmaValues_.clear();
    status_ = 0;
    control_ = 0;
    left_ = 0;
    UpdateLine();
}

} // namespace tavro::hw
