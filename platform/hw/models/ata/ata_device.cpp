// The device protocol. Every phase change that takes time is an event on virtual time;
// a reset or a new command cancels what is under way.
#include "ata_device.h"
#include "ata_channel.h"
#include <algorithm>
#include <cstring>

namespace tavro::hw {

AtaDevice::AtaDevice(const DriveDescription &description) : description_(description) {
    identify_ = BuildIdentify(description_);
    writeCacheOn_ = description_.writeCache;
}

AtaDevice::~AtaDevice() {
    // The pending callback holds this, so it must not fire once the device is gone.
    if (channel_ && event_) channel_->Host().Cancel(event_);
}

void AtaDevice::Attach(AtaChannel *channel, int position) {
    channel_ = channel;
    position_ = position;
    ResetState();
    SetSignature();
}

// Writes the values by which a host tells what is attached: 0x14 and 0xEB in LBA mid and high for
// a packet device, zeros for a disk. The whole device register is replaced, so a host has to set
// the LBA bit again. A packet device shows no DRDY here.
void AtaDevice::SetSignature() {
    count_ = 1;
    lbaLow_ = 1;
    lbaMid_ = IsPacketDevice() ? 0x14 : 0x00;
    lbaHigh_ = IsPacketDevice() ? 0xEB : 0x00;
    device_ = UBYTE(position_ ? ATA_DEV_DEV : 0);
    error_ = 0x01; // diagnostics passed
    status_ = IsPacketDevice() ? 0x00 : UBYTE(ATA_SR_DRDY | ATA_SR_DSC);
}

// Drops the command in progress without ending it: neither OnCommandEnd nor the stored callbacks
// run. The transfer mode, multiple count and write-cache setting stay as they were. The task file
// is left to the caller.
void AtaDevice::ResetState() {
    if (channel_ && event_) channel_->Host().Cancel(event_);
    event_ = 0;
    phase_ = Phase::Idle;
    intrq_ = false;
    data_.clear();
    dma_.pending = false;
    dma_.data.clear();
    dma_.source = nullptr;
    sink_ = nullptr;
    done_ = nullptr;
    power_ = ATA_CMD_IDLE_IMMEDIATE;
}

UBYTE AtaDevice::ReadRegister(int reg, bool hob) const {
    switch (reg) {
    case ATA_REG_ERROR: return error_;
    case ATA_REG_COUNT: return hob ? hobCount_ : count_;
    case ATA_REG_LBA_LOW: return hob ? hobLow_ : lbaLow_;
    case ATA_REG_LBA_MID: return hob ? hobMid_ : lbaMid_;
    case ATA_REG_LBA_HIGH: return hob ? hobHigh_ : lbaHigh_;
    case ATA_REG_DEVICE: return device_;
    case ATA_REG_STATUS: return status_;
    default: return 0xFF;
    }
}

// Registers written while the device is busy are not taken, as on a real drive.
void AtaDevice::WriteRegister(int reg, UBYTE value) {
    if (status_ & ATA_SR_BSY) return;
    switch (reg) {
    // Each write pushes the earlier value into the hob copy, so an LBA48 host writes the high byte
    // first: 0x01 then 0x00 to the count leaves hobCount_ 1 and count_ 0, which is 256 sectors.
    case ATA_REG_FEATURES: hobFeatures_ = features_; features_ = value; break;
    case ATA_REG_COUNT: hobCount_ = count_; count_ = value; break;
    case ATA_REG_LBA_LOW: hobLow_ = lbaLow_; lbaLow_ = value; break;
    case ATA_REG_LBA_MID: hobMid_ = lbaMid_; lbaMid_ = value; break;
    case ATA_REG_LBA_HIGH: hobHigh_ = lbaHigh_; lbaHigh_ = value; break;
    case ATA_REG_DEVICE: device_ = value; break;
    default: break;
    }
}

void AtaDevice::ReadStatusClearingInterrupt() {
    if (!intrq_) return;
    intrq_ = false;
    channel_->DeviceInterrupt();
}

void AtaDevice::RaiseInterrupt() {
    intrq_ = true;
    channel_->DeviceInterrupt();
}

UQUAD AtaDevice::CommandLba() const {
    if (lba48_)
        return UQUAD(lbaLow_) | UQUAD(lbaMid_) << 8 | UQUAD(lbaHigh_) << 16 | UQUAD(hobLow_) << 24 |
               UQUAD(hobMid_) << 32 | UQUAD(hobHigh_) << 40;
    // The 28-bit form takes bits 24 to 27 from the low nibble of the device register; the mask
    // keeps the LBA and DEV bits out of the address.
    return ULONG(lbaLow_) | ULONG(lbaMid_) << 8 | ULONG(lbaHigh_) << 16 | ULONG(device_ & 0x0F) << 24;
}

// A count of zero stands for the largest transfer, 256 sectors or 65536 with LBA48, so the result
// is never zero.
ULONG AtaDevice::CommandCount() const {
    if (lba48_) {
        ULONG n = ULONG(hobCount_) << 8 | count_;
        return n ? n : 65536;
    }
    return count_ ? count_ : 256;
}

void AtaDevice::Later(ULONG micros, std::function<void()> work) {
    if (event_) channel_->Host().Cancel(event_);
    event_ = channel_->Host().After(micros, [this, work = std::move(work)] {
        // Cleared before the work runs: the work may call Later again, and clearing afterwards
        // would wipe out the new event's id.
        event_ = 0;
        work();
    });
}

void AtaDevice::Busy() {
    status_ = UBYTE((status_ | ATA_SR_BSY) & ~(ATA_SR_DRQ | ATA_SR_ERR | ATA_SR_DF));
    phase_ = Phase::Busy;
}

// Logs the command, drops the old interrupt and data, shows BSY, then lets a fault switch or the
// derived class decide. Execute has to lead to Complete, a data phase or a DMA request; otherwise
// BSY stays set and later commands are ignored.
void AtaDevice::Command(UBYTE code) {
    if ((status_ & ATA_SR_BSY) && code != ATA_CMD_DEVICE_RESET) return; // a busy device takes no command
    commands_++;
    // Logged before Execute, since the ATAPI drive goes by the last entry to see which command a
    // data block or an ending belongs to.
    commandLog_.push_back(code);
    if (intrq_) ReadStatusClearingInterrupt();
    data_.clear();
    dma_.pending = false;
    lba48_ = false;
    Busy();
    error_ = 0;
    if (faults.stuckBusy || channel_->CardFaults().stuckBusy) return; // busy for ever
    if (faults.abortAll) return Abort();
    if (faults.deviceFault) {
        Later(busyMicros, [this] { FinishWith(UBYTE(ATA_SR_DRDY | ATA_SR_DSC | ATA_SR_DF | ATA_SR_ERR), ATA_ER_ABRT, true); });
        return;
    }
    if (code == ATA_CMD_EXECUTE_DIAGNOSTIC) {
        // Every device runs it; device 0 reports the outcome with an interrupt.
        Later(busyMicros, [this] {
            phase_ = Phase::Idle;
            // SetSignature supplies status and error itself, so this path goes round FinishWith
            // and OnCommandEnd.
            SetSignature();
            if (position_ == 0) RaiseInterrupt();
        });
        return;
    }
    Execute(code);
}

// The registers are final before the interrupt goes out, so a handler that reads them at once sees
// the outcome. OnCommandEnd comes after status and error are set, because an override may rewrite
// the task file.
void AtaDevice::FinishWith(UBYTE status, UBYTE error, bool interrupt) {
    phase_ = Phase::Idle;
    status_ = status;
    error_ = error;
    OnCommandEnd();
    if (interrupt) RaiseInterrupt();
}

// The outcome is fixed now and shown after busyMicros. A nonzero error sets ERR: an abort on a
// disk ends with error 0x04 and status 0x51, which is DRDY, DSC and ERR.
void AtaDevice::Complete(UBYTE error, bool interrupt) {
    UBYTE st = UBYTE(ATA_SR_DRDY | ATA_SR_DSC | (error ? ATA_SR_ERR : 0));
    if (IsPacketDevice()) st &= UBYTE(~ATA_SR_DSC);
    Later(busyMicros, [this, st, error, interrupt] { FinishWith(st, error, interrupt); });
}

// ---- PIO data-in

void AtaDevice::DataIn(std::vector<UBYTE> data, ULONG drqBytes, bool interruptAtEnd) {
    if (faults.noDrq) return Complete(0);
    shortened_ = false;
    if (faults.shortBlocks) {
        // With 2048 bytes in blocks of 512, shortBlocks 1 leaves 1536. Cutting more than there is
        // leaves no data, and OpenBlock then goes straight to EndDataIn.
        size_t cut = size_t(faults.shortBlocks) * drqBytes;
        shortened_ = true;
        data.resize(data.size() > cut ? data.size() - cut : 0);
    }
    data_ = std::move(data);
    pos_ = 0;
    drqBytes_ = drqBytes ? drqBytes : 512;
    endInterrupt_ = interruptAtEnd;
    firstInterrupt_ = true;
    sink_ = nullptr;
    Later(busyMicros, [this] { OpenBlock(); });
}

void AtaDevice::OpenBlock() {
    if (sink_ == nullptr && pos_ >= data_.size()) return EndDataIn();
    size_t total = sink_ ? outTotal_ : data_.size();
    blockStart_ = pos_;
    // The last block may be shorter: 1200 bytes in blocks of 512 give 512, 512 and 176.
    blockEnd_ = std::min(total, pos_ + drqBytes_);
    phase_ = sink_ ? Phase::DataOut : Phase::DataIn;
    status_ = UBYTE(ATA_SR_DRDY | ATA_SR_DSC | ATA_SR_DRQ);
    if (IsPacketDevice()) status_ &= UBYTE(~ATA_SR_DSC);
    OnDataBlock(ULONG(blockEnd_ - pos_), phase_ == Phase::DataIn);
    // Every data-in block interrupts. For data-out only the first may go without; the later ones
    // also tell the host that the previous block was taken.
    bool interrupt = phase_ == Phase::DataIn || firstInterrupt_ || pos_ > 0;
    if (interrupt) RaiseInterrupt();
}

void AtaDevice::EndDataIn() {
    phase_ = Phase::Idle;
    if (shortened_) return FinishWith(UBYTE(ATA_SR_DRDY | ATA_SR_DSC), 0, true);
    UBYTE st = UBYTE(ATA_SR_DRDY | ATA_SR_DSC | (faults.badEndStatus ? ATA_SR_ERR : 0));
    // Complete adds another busy period and an interrupt. Without endInterrupt_ the last block's
    // interrupt was the final one, so the end status simply appears.
    if (endInterrupt_) return Complete(faults.badEndStatus ? ATA_ER_ABRT : 0);
    FinishWith(st, faults.badEndStatus ? ATA_ER_ABRT : 0, false);
}

UWORD AtaDevice::ReadData() {
    if (phase_ != Phase::DataIn || pos_ >= blockEnd_) return 0xFFFF;
    UWORD w = data_[pos_];
    if (pos_ + 1 < blockEnd_) w = UWORD(w | data_[pos_ + 1] << 8);
    pos_ += 2;
    if (pos_ < blockEnd_) return w;
    // An odd-sized block takes pos_ one past its end; this puts it back so that the next block
    // starts at the right byte.
    pos_ = blockEnd_;
    if (pos_ >= data_.size()) {
        // The last block: ATA devices are done, packet devices end with an interrupt.
        Busy();
        // When none of these holds, the command ends within this very read, and the next status
        // read shows neither BSY nor DRQ.
        if (endInterrupt_ || shortened_ || faults.identifyBusyAfterData) {
            ULONG wait = faults.identifyBusyAfterData ? 1000000 : busyMicros;
            Later(wait, [this] { EndDataIn(); });
        } else {
            EndDataIn();
        }
        return w;
    }
    Busy();
    Later(busyMicros, [this] { OpenBlock(); });
    return w;
}

// Every word but a block's last is a plain copy; the last one goes through ReadData,
// which ends the block.
void AtaDevice::ReadDataString(UBYTE *to, size_t words) {
    while (words) {
        if (phase_ == Phase::DataIn && pos_ + 2 < blockEnd_) {
            // Leaves the last one or two bytes: a fresh 512-byte block copies 255 words here and
            // leaves word 256 to ReadData. The test above guarantees at least three bytes, so n is
            // at least 1 and the loop advances.
            size_t n = std::min(words, (blockEnd_ - pos_ - 1) / 2);
            std::memcpy(to, data_.data() + pos_, 2 * n);
            pos_ += 2 * n;
            to += 2 * n;
            words -= n;
            continue;
        }
        UWORD w = ReadData();
        to[0] = UBYTE(w);
        to[1] = UBYTE(w >> 8);
        to += 2;
        words--;
    }
}

// ---- PIO data-out

void AtaDevice::DataOut(ULONG total, ULONG drqBytes, bool firstInterrupt,
                        std::function<bool(const UBYTE *, size_t)> sink, std::function<void()> done) {
    if (faults.noDrq) return Complete(0);
    outTotal_ = total;
    drqBytes_ = drqBytes ? drqBytes : 512;
    data_.assign(total, 0);
    pos_ = 0;
    firstInterrupt_ = firstInterrupt;
    sink_ = std::move(sink);
    done_ = std::move(done);
    Later(busyMicros, [this] { OpenBlock(); });
}

void AtaDevice::WriteData(UWORD word) {
    if (phase_ != Phase::DataOut || pos_ >= blockEnd_) return;
    data_[pos_] = UBYTE(word);
    if (pos_ + 1 < blockEnd_) data_[pos_ + 1] = UBYTE(word >> 8);
    pos_ = std::min(blockEnd_, pos_ + 2);
    if (pos_ < blockEnd_) return;
    size_t start = blockStart_;
    Busy();
    // The sink sees the block only after the busy period; a reset in between cancels the event and
    // the block never gets there.
    Later(busyMicros, [this, start] {
        bool ok = sink_(data_.data() + start, pos_ - start);
        if (!ok) {
            sink_ = nullptr;
            return FinishWith(UBYTE(ATA_SR_DRDY | ATA_SR_DSC | ATA_SR_ERR), ATA_ER_ABRT, true);
        }
        if (pos_ < outTotal_) return OpenBlock();
        sink_ = nullptr;
        // Both callbacks leave the members before done runs, because done may start a new transfer
        // that fills them again, as a packet command does for its data.
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) return done();
        FinishWith(UBYTE(ATA_SR_DRDY | ATA_SR_DSC | (faults.badEndStatus ? ATA_SR_ERR : 0)), 0, true);
    });
}

void AtaDevice::WriteDataString(const UBYTE *from, size_t words) {
    while (words) {
        if (phase_ == Phase::DataOut && pos_ + 2 < blockEnd_) {
            size_t n = std::min(words, (blockEnd_ - pos_ - 1) / 2);
            std::memcpy(data_.data() + pos_, from, 2 * n);
            pos_ += 2 * n;
            from += 2 * n;
            words -= n;
            continue;
        }
        WriteData(UWORD(from[0] | from[1] << 8));
        from += 2;
        words--;
    }
}

// ---- DMA

void AtaDevice::DmaIn(std::vector<UBYTE> data, std::function<void(bool)> done) {
    if (faults.noDrq) return Complete(0);
    dma_.pending = true;
    dma_.toMemory = true;
    dma_.data = std::move(data);
    // DmaBytes goes by the source when there is one; a leftover would report an old total instead
    // of this buffer's size.
    dma_.source = nullptr;
    dma_.done = std::move(done);
    phase_ = Phase::Dma;
    status_ = UBYTE(ATA_SR_DRDY | ATA_SR_DRQ | (status_ & ATA_SR_BSY));
    channel_->DeviceWantsDma(*this);
}

void AtaDevice::DmaInFrom(ULONG total, Model::MemoryFill source, std::function<void(bool)> done) {
    if (faults.noDrq) return Complete(0);
    dma_.pending = true;
    dma_.toMemory = true;
    dma_.data.clear();
    dma_.total = total;
    dma_.source = std::move(source);
    dma_.done = std::move(done);
    phase_ = Phase::Dma;
    status_ = UBYTE(ATA_SR_DRDY | ATA_SR_DRQ | (status_ & ATA_SR_BSY));
    channel_->DeviceWantsDma(*this);
}

void AtaDevice::DmaOut(ULONG total, std::function<bool(const UBYTE *, size_t)> sink, std::function<void(bool)> done) {
    if (faults.noDrq) return Complete(0);
    dma_.pending = true;
    dma_.toMemory = false;
    dma_.data.assign(total, 0);
    dma_.source = nullptr;
    dma_.sink = std::move(sink);
    dma_.done = std::move(done);
    phase_ = Phase::Dma;
    status_ = UBYTE(ATA_SR_DRDY | ATA_SR_DRQ | (status_ & ATA_SR_BSY));
    channel_->DeviceWantsDma(*this);
}

void AtaDevice::DmaFinished(ULONG bytesMoved, bool busError) {
    dma_.pending = false;
    Busy();
    // Compared before source is cleared, since DmaBytes depends on it. A short or failed transfer
    // to the device never reaches the sink, so no part of it is stored.
    bool ok = !busError && bytesMoved == DmaBytes();
    if (ok && !dma_.toMemory && dma_.sink) ok = dma_.sink(dma_.data.data(), dma_.data.size());
    auto done = std::move(dma_.done);
    dma_.done = nullptr;
    dma_.sink = nullptr;
    dma_.source = nullptr;
    if (faults.busyAfterDma) {
        // The interrupt comes while the device still shows BSY.
        RaiseInterrupt();
        Later(1000000, [this] { FinishWith(UBYTE(ATA_SR_DRDY | ATA_SR_DSC), 0, false); });
        return;
    }
    if (done) return done(ok);
    Complete(ok ? 0 : ATA_ER_ABRT);
}

// ---- Resets

void AtaDevice::SoftReset(bool asserted) {
    // Asserting reset cancels the work and shows BSY for as long as it is held; releasing it
    // starts the countdown to the signature. No interrupt marks the end, so the host has to poll
    // the status.
    if (asserted) {
        ResetState();
        status_ = ATA_SR_BSY;
        count_ = lbaLow_ = lbaMid_ = lbaHigh_ = 0;
        return;
    }
    // A second release finds the countdown running and does not restart it.
    if (!(status_ & ATA_SR_BSY) || event_) return;
    if (faults.stuckBusy || channel_->CardFaults().stuckBusy) return;
    Later(resetMicros, [this] {
        phase_ = Phase::Idle;
        SetSignature();
    });
}

} // namespace tavro::hw
