#ifndef TAVRO_HW_PERMEDIA2_FIXTURE_H
#define TAVRO_HW_PERMEDIA2_FIXTURE_H
// A Permedia2 model on the bus, its registers stored in host order through the register
// seam at the aperture's host-order view, as the 3D driver stores them.
#include <hw_fixture.h>
#include <permedia2/permedia2_chip.h>
#include <cstring>
#include <memory>

namespace tavro::testing {

// One vertex slot's contents as a test loads them.
struct P2Vertex {
    float x, y, z = 0;
    ULONG color = 0;
    float s = 0, t = 0, q = 1, fog = 0;
};

class Permedia2Test : public HardwareTest {
protected:
    void TearDown() override {
        chip_.reset();
        HardwareTest::TearDown();
    }
    hw::Permedia2Chip &Plug(hw::Permedia2Chip::Config config = {}) {
        chip_.reset();
        chip_ = std::make_unique<hw::Permedia2Chip>("permedia2", hw::Permedia2Chip::Placement{0, 6, 0, 0}, config);
        EXPECT_NE(chip_->Pci(), nullptr);
        regs_ = chip_->Pci() ? reinterpret_cast<UBYTE *>(uintptr_t(chip_->Pci()->BarAddress(0))) +
                                   P2_HOST_ORDER_REGISTERS
                             : nullptr;
        return *chip_;
    }
    ULONG Read(ULONG reg) { return HwRead32(regs_ + reg, HWB_EIEIO); }
    void Write(ULONG reg, ULONG value) { HwWrite32(regs_ + reg, value, HWB_SYNC); }
    static ULONG Bits(float f) {
        ULONG w;
        memcpy(&w, &f, sizeof w);
        return w;
    }
    using Vertex = P2Vertex;
    void Load(int slot, const Vertex &v) {
        ULONG base = P2_VERTEX_SLOT0 + ULONG(slot) * P2_VERTEX_SLOT_STRIDE;
        Write(base + P2_SLOT_X, Bits(v.x));
        Write(base + P2_SLOT_Y, Bits(v.y));
        Write(base + P2_SLOT_Z, Bits(v.z));
        Write(base + P2_SLOT_COLOR, v.color);
        Write(base + P2_SLOT_S, Bits(v.s));
        Write(base + P2_SLOT_T, Bits(v.t));
        Write(base + P2_SLOT_Q, Bits(v.q));
        Write(base + P2_SLOT_FOG, Bits(v.fog));
    }
    std::unique_ptr<hw::Permedia2Chip> chip_;
    UBYTE *regs_ = nullptr;
};

} // namespace tavro::testing

#endif
