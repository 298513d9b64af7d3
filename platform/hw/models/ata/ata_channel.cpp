#include "ata_channel.h"
#include <cstring>

namespace tavro::hw {

AtaChannel::AtaChannel(Model &host, const Faults &faults, std::function<void()> interruptChanged)
    : host_(host), faults_(faults), changed_(std::move(interruptChanged)), bm_(host, faults) {}

AtaChannel::~AtaChannel() {
    if (dmaEvent_) host_.Cancel(dmaEvent_);
}

void AtaChannel::Attach(int position, std::unique_ptr<AtaDevice> device) {
    devices_[position & 1] = std::move(device);
    if (devices_[position & 1]) devices_[position & 1]->Attach(this, position & 1);
    // The bus-master status shows which drives firmware set up for DMA.
    UBYTE capable = 0;
    for (int d = 0; d < 2; d++)
        if (devices_[d] && devices_[d]->Description().dma) capable |= d ? BM_SR_DMA1 : BM_SR_DMA0;
    bm_.WriteStatus(capable);
    DeviceInterrupt();
}

ULONG AtaChannel::ReadCommandBlock(ULONG offset, unsigned width, bool whole) {
    AtaDevice *dev = Selected();
    if (offset == ATA_REG_DATA && width >= 2) {
        if (!dev) return width == 4 ? 0xFFFFFFFFu : 0xFFFFu;
        if (!whole) return 0;
        ULONG v = dev->ReadData();
        if (width == 4) v |= ULONG(dev->ReadData()) << 16;
        return v;
    }
    ULONG v = 0;
    for (unsigned b = 0; b < width; b++) {
        ULONG reg = offset + b;
        UBYTE byte;
        if (!dev) {
            bool other = Device(selected_ ^ 1) != nullptr;
            byte = reg == ATA_REG_STATUS ? UBYTE(other ? 0x00 : 0x7F) : 0xFF;
        } else if (reg == ATA_REG_DATA) {
            byte = whole ? UBYTE(dev->ReadData()) : 0;
        } else {
            byte = dev->ReadRegister(int(reg), control_ & ATA_DC_HOB);
            if (reg == ATA_REG_STATUS && whole) dev->ReadStatusClearingInterrupt();
        }
        v |= ULONG(byte) << (8 * b);
    }
    return v;
}

void AtaChannel::WriteCommandBlock(ULONG offset, unsigned width, ULONG value) {
    if (offset == ATA_REG_DATA && width >= 2) {
        if (AtaDevice *dev = Selected()) {
            dev->WriteData(UWORD(value));
            if (width == 4) dev->WriteData(UWORD(value >> 16));
        }
        return;
    }
    for (unsigned b = 0; b < width; b++) {
        ULONG reg = offset + b;
        UBYTE byte = UBYTE(value >> (8 * b));
        if (reg == ATA_REG_COMMAND) {
            if (byte == ATA_CMD_EXECUTE_DIAGNOSTIC) {
                // Both devices run the diagnostic, whichever is selected.
                for (auto &d : devices_)
                    if (d) d->Command(byte);
            } else if (AtaDevice *dev = Selected()) {
                dev->Command(byte);
            }
            continue;
        }
        if (reg == ATA_REG_DEVICE) {
            selected_ = (byte & ATA_DEV_DEV) ? 1 : 0;
            DeviceInterrupt();
        }
        for (auto &d : devices_)
            if (d) d->WriteRegister(int(reg), byte);
    }
}

void AtaChannel::ReadDataString(UBYTE *to, size_t words) {
    if (AtaDevice *dev = Selected()) return dev->ReadDataString(to, words);
    std::memset(to, 0xFF, 2 * words); // the floating bus
}

void AtaChannel::WriteDataString(const UBYTE *from, size_t words) {
    if (AtaDevice *dev = Selected()) dev->WriteDataString(from, words);
}

UBYTE AtaChannel::ReadAltStatus() const {
    if (AtaDevice *dev = Selected()) return dev->Status();
    return Device(selected_ ^ 1) ? 0x00 : 0x7F;
}

void AtaChannel::WriteDeviceControl(UBYTE value) {
    bool wasReset = control_ & ATA_DC_SRST, reset = value & ATA_DC_SRST;
    control_ = value;
    if (reset != wasReset) {
        if (reset) {
            if (dmaEvent_) host_.Cancel(dmaEvent_);
            dmaEvent_ = 0;
        }
        for (auto &d : devices_)
            if (d) d->SoftReset(reset);
        if (!reset) selected_ = 0;
    }
    DeviceInterrupt();
}

bool AtaChannel::Interrupt() const {
    AtaDevice *dev = Selected();
    return dev && dev->InterruptPending() && !(control_ & ATA_DC_NIEN);
}

void AtaChannel::DeviceInterrupt() {
    bool now = Interrupt();
    if (now && !lastInterrupt_) bm_.LatchInterrupt();
    lastInterrupt_ = now;
    if (changed_) changed_();
}

void AtaChannel::WriteBusMasterCommand(UBYTE value) {
    bm_.WriteCommand(value);
    StartDmaIfReady();
}

void AtaChannel::DeviceWantsDma(AtaDevice &) { StartDmaIfReady(); }

// The data moves a little after both sides are ready, as a real transfer takes time.
void AtaChannel::StartDmaIfReady() {
    AtaDevice *dev = Selected();
    if (!dev || !dev->DmaPending() || !bm_.Active() || dmaEvent_) return;
    dmaEvent_ = host_.After(dev->busyMicros, [this] {
        dmaEvent_ = 0;
        if (AtaDevice *d = Selected()) bm_.Run(*d);
    });
}

} // namespace tavro::hw
