#ifndef TAVRO_HW_MODELBOARD_CHIP_H
#define TAVRO_HW_MODELBOARD_CHIP_H
// The model graphics board (registers in modelboard_regs.h). A fill stays busy for
// BusyReads() reads of the status register and writes its pixels when it ends. Fault
// switches: stuck busy (a started fill never ends), error status (fills end with
// MBF_ERROR and write nothing).
#include <tavro/hw_registers.h>
#include "modelboard_regs.h"
#include "../radeon/edid.h"
#include <memory>
#include <vector>

namespace tavro::hw {

class ModelBoardChip : public RegisterModel {
public:
    struct Placement {
        UBYTE bus = 0, device = 0, function = 0;
        ULONG interrupt = 0; // 0: the bus chooses
        // The chip's PCI IDs: another maker's, for code that treats boards by them. The
        // subsystem IDs stay the model's.
        UWORD vendor = MODELBOARD_VENDOR_ID, deviceId = MODELBOARD_DEVICE_ID;
        ULONG memoryBytes = MODELBOARD_MEMORY; // card memory (BAR 1), a power of two
    };
    ModelBoardChip(const char *name, const Placement &where, ULONG busyReads = 3);
    ~ModelBoardChip() override;
    PciFunction *Pci() const { return fn_; }
    UBYTE *CardMemory() const;
    ULONG ApertureFormat() const { return aperture_; }
    ULONG FillsDone() const { return fills_; }
    bool Busy() const { return busyLeft_ != 0; }
    // Plugs a monitor whose EEPROM holds these bytes (an EDID block, or more) into the DDC
    // lines; an empty vector unplugs it.
    void AttachMonitor(std::vector<UBYTE> edid);

protected:
    ULONG OnRead(int window, ULONG reg, bool whole) override;
    void OnWrite(int window, ULONG reg, ULONG value, ULONG mask) override;

private:
    void StartFill();
    void EndFill();

    PciFunction *fn_ = nullptr;
    std::unique_ptr<I2cEeprom> monitor_;
    ULONG ddcPull_ = 0;
    ULONG busyReads_;
    ULONG memoryBytes_;
    ULONG busyLeft_ = 0, status_ = 0, aperture_ = 0, display_ = 0, power_ = 0, fills_ = 0;
    ULONG offset_ = 0, pitch_ = 0, bytes_ = 0, x_ = 0, y_ = 0, width_ = 0, height_ = 0, pen_ = 0;
};

} // namespace tavro::hw

#endif
