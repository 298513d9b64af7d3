#ifndef TAVRO_HW_ATAPI_DRIVE_H
#define TAVRO_HW_ATAPI_DRIVE_H
// An ATAPI CD drive: the PACKET protocol (interrupt reason in the count register, byte
// count in LBA mid/high, data by PIO chunks or DMA when the features register asks) over
// the shared SCSI target core, whose medium a test or the machine description inserts
// and removes. A failed packet command ends with ERR and the sense key in the error
// register's high nibble.
#include "ata_device.h"
#include <scsi/scsi_target.h>
#include <utility>

namespace tavro::hw {

class AtapiDrive : public AtaDevice {
public:
    explicit AtapiDrive(const DriveDescription &description);
    bool IsPacketDevice() const override { return true; }
    ScsiTarget &Target() { return target_; }
    // The device's largest PIO chunk, below the host's byte-count limit (an odd value is
    // allowed, to test hosts).
    ULONG chunkBytes = 0xFFFE;
    const std::vector<UBYTE> &LastPacket() const { return packet_; }
    // Every packet received since the last take, oldest first.
    std::vector<std::vector<UBYTE>> TakePackets() { return std::exchange(packets_, {}); }

protected:
    void Execute(UBYTE code) override;
    void OnDataBlock(ULONG bytes, bool toHost) override;
    void OnCommandEnd() override;

private:
    void Packet();
    void RunPacket(const std::vector<UBYTE> &out);
    void EndPacket(UBYTE status);
    ScsiTarget target_;
    std::vector<UBYTE> packet_;
    std::vector<std::vector<UBYTE>> packets_;
    bool packetDma_ = false;
    bool awaitingPacket_ = false;
    ULONG byteLimit_ = 0;
};

} // namespace tavro::hw

#endif
