#ifndef TAVRO_HW_PPC460_SATA_H
#define TAVRO_HW_PPC460_SATA_H
// The PPC460EX's Serial ATA controller as its driver sees it: a memory window at a fixed
// address (ppc460sata_regs.h) in the processor's byte order, the task file of one drive
// 4 bytes apart, the interrupt-pending register and interrupt 112. The data register moves
// the drive's byte stream unreversed through plain halfword accesses. The SATA link is
// taken as brought up by firmware; no link register is modelled.
#include <tavro/hw.h>
#include <ata/ata_channel.h>
#include <memory>

namespace tavro::hw {

class Ppc460Sata : public Model {
public:
    explicit Ppc460Sata(const char *name);
    ~Ppc460Sata() override;
    bool Mapped() const { return mapped_; }
    AtaChannel &Channel() { return *channel_; }
    // The one drive (NULL empties the port).
    void Attach(std::unique_ptr<AtaDevice> device) { channel_->Attach(0, std::move(device)); }

    ULONG ReadRegister(int window, ULONG offset, unsigned width) override;
    void WriteRegister(int window, ULONG offset, unsigned width, ULONG value) override;

private:
    void UpdateLine();
    std::unique_ptr<AtaChannel> channel_;
    bool mapped_ = false;
};

} // namespace tavro::hw

#endif
