#ifndef TAVRO_HW_ATA_DISK_H
#define TAVRO_HW_ATA_DISK_H
// An ATA hard disk: IDENTIFY from its description, sectors from a disk image, PIO and
// multiple-block transfers, DMA, the transfer-mode, cache and power commands. Commands
// need LBA addressing (CHS commands are aborted); a range past the end ends with IDNF, a
// read that covers one of the `unreadable` blocks with UNC (a medium error), nothing sent.
#include "ata_device.h"
#include "disk_image.h"
#include <tavro/hw_commands.h>
#include <memory>
#include <set>

namespace tavro::hw {

class AtaDisk : public AtaDevice {
public:
    // The image's block size must be 512; without one, an in-memory image of the
    // description's size.
    AtaDisk(const DriveDescription &description, std::unique_ptr<DiskImage> image = nullptr);
    bool IsPacketDevice() const override { return false; }
    DiskImage &Image() { return *image_; }
    std::set<UQUAD> unreadable;

protected:
    void Execute(UBYTE code) override;

private:
    void Identify(CommandCall &);
    void ReadPio(CommandCall &);
    void WritePio(CommandCall &);
    void ReadDma(CommandCall &);
    void WriteDma(CommandCall &);
    void SetMultiple(CommandCall &);
    void SetFeatures(CommandCall &);
    void Flush(CommandCall &);
    void Power(CommandCall &);
    void Refuse(CommandCall &);

    bool Range(UQUAD &lba, ULONG &count, UBYTE code);
    bool Unreadable(UQUAD lba, ULONG count) const;
    bool ModeSupported(UBYTE mode) const;
    static const CommandTable<AtaDisk> kCommands;
    std::unique_ptr<DiskImage> image_;
};

} // namespace tavro::hw

#endif
