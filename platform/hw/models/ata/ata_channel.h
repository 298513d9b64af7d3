#ifndef TAVRO_HW_ATA_CHANNEL_H
#define TAVRO_HW_ATA_CHANNEL_H
// One ATA channel of a controller: the command block (data, task file, status/command),
// the control block (alternate status, device control), up to two devices and the
// channel's bus master. A controller model routes its windows here and drives its
// interrupt line from Interrupt().
//
// With no device selected the bus floats: the task-file registers read 0xFF and the status
// 0x00 when the other device is there, 0x7F when the channel is empty.
#include "ata_device.h"
#include "bus_master.h"
#include <functional>
#include <memory>

namespace tavro::hw {

class AtaChannel {
public:
    AtaChannel(Model &host, const Faults &faults, std::function<void()> interruptChanged);
    ~AtaChannel();
    // position 0 or 1; replaces what was there (NULL empties it).
    void Attach(int position, std::unique_ptr<AtaDevice> device);
    AtaDevice *Device(int position) const { return devices_[position & 1].get(); }
    AtaDevice *Selected() const { return Device(selected_); }

    // Command block (offsets 0-7; the data register takes 16- and 32-bit accesses).
    ULONG ReadCommandBlock(ULONG offset, unsigned width, bool whole);
    void WriteCommandBlock(ULONG offset, unsigned width, ULONG value);
    // Runs of data-register words, low byte first, as ReadCommandBlock and
    // WriteCommandBlock of the data register move them.
    void ReadDataString(UBYTE *to, size_t words);
    void WriteDataString(const UBYTE *from, size_t words);
    UBYTE ReadAltStatus() const;
    void WriteDeviceControl(UBYTE value);
    UBYTE DeviceControl() const { return control_; }
    BusMaster &Bm() { return bm_; }
    void WriteBusMasterCommand(UBYTE value);

    // INTRQ of the selected device, unless the host masked it (nIEN).
    bool Interrupt() const;

    // For the devices
    Model &Host() { return host_; }
    const Faults &CardFaults() const { return faults_; }
    void DeviceInterrupt(); // a device's INTRQ changed
    void DeviceWantsDma(AtaDevice &device);

private:
    void StartDmaIfReady();
    Model &host_;
    const Faults &faults_;
    std::function<void()> changed_;
    std::unique_ptr<AtaDevice> devices_[2];
    int selected_ = 0;
    UBYTE control_ = 0;
    bool lastInterrupt_ = false;
    BusMaster bm_;
    EventId dmaEvent_ = 0;
};

} // namespace tavro::hw

#endif
