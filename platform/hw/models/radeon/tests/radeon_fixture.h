#ifndef TAVRO_HW_RADEON_FIXTURE_H
#define TAVRO_HW_RADEON_FIXTURE_H
// A Radeon model on the bus, reached through the register seam as its drivers reach it:
// plain 32-bit host-order registers, byte stores of the PLL index, and command words
// stored byte-reversed into the queue window at an offset that wraps after 0x1F8.
#include <hw_fixture.h>
#include <radeon/radeon_chip.h>
#include <memory>

namespace tavro::testing {

class RadeonTest : public HardwareTest {
protected:
    void TearDown() override {
        chip_.reset();
        HardwareTest::TearDown();
    }
    hw::RadeonChip &Plug(hw::RadeonChip::Config config = {}, hw::RadeonChip::Placement where = {0, 5, 0, 0}) {
        chip_.reset();
        chip_ = std::make_unique<hw::RadeonChip>("radeon", where, std::move(config));
        EXPECT_NE(chip_->Pci(), nullptr);
        regs_ = chip_->Pci() ? reinterpret_cast<UBYTE *>(uintptr_t(chip_->Pci()->BarAddress(2))) : nullptr;
        offset_ = 0;
        return *chip_;
    }
    ULONG Read(ULONG reg) { return HwRead32(regs_ + reg, HWB_EIEIO); }
    void Write(ULONG reg, ULONG value) { HwWrite32(regs_ + reg, value, HWB_SYNC); }
    void QueueOn() { Write(RADEON_CP_CSQ_CNTL, RADEON_CSQ_PRIPIO); }
    // One command word into the queue window, as the command-processor writer stores it.
    void Push(ULONG word) {
        HwWrite32Rev(regs_ + RADEON_QUEUE_WINDOW + offset_, word, HWB_SYNC);
        offset_ += 4;
        if (offset_ > 0x1FB) offset_ = 0;
    }
    void Push(std::initializer_list<ULONG> words) {
        for (ULONG w : words) Push(w);
    }
    static ULONG Float(float f) {
        ULONG w;
        memcpy(&w, &f, sizeof w);
        return w;
    }
    std::unique_ptr<hw::RadeonChip> chip_;
    UBYTE *regs_ = nullptr;
    ULONG offset_ = 0;
};

} // namespace tavro::testing

#endif
