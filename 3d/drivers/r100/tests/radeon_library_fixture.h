#ifndef Z3D_R100_TESTS_RADEON_LIBRARY_FIXTURE_H
#define Z3D_R100_TESTS_RADEON_LIBRARY_FIXTURE_H
// Drawing through Zelt3D.library: the library finds Z3D_Radeon.library in
// LIBS:Zelt3D/HWdrivers/, the driver finds the R100 board in radeoncp.resource (published
// by the Radeon chip driver), the stand-in graphics driver binds a bitmap in the board's
// video memory, and the pictures the model draws are read back and compared with the
// reference rasterizer. Packets are read back from the model's queue.
#include "../../../api/tests/zelt3d_fixture.h"
#include "../../shared/tests/library_test_support.h"
#include "../../shared/tests/reference_raster.h"
#include "../../shared/tests/far_corners.h"
#include <hw_fixture.h>
#include <radeon/radeon_chip.h>
#include <radeon/radeon_regs.h>
#include <graphics/gfx.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace tavro::hw;
using namespace zelt3d_test;

namespace {

constexpr ULONG kWidth = 64, kHeight = 32, kMode = 0x50071000;

using zelt3d_test::ColouredVertex;
// The chip's 8-bit channel of a colour component as the driver sends it: x 255 rounded.
inline ULONG Byte(float f) { return ULONG(std::nearbyint(double(f) * 255.0)); }
inline ULONG FloatBits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}

class RadeonLibrary : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        zelt3d_test::LoadTheLibrariesDriversOpen();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // the chip driver's board stays
    }
    // The board, its chip driver (publishing radeoncp.resource) and the 3D libraries.
    void Bring(RadeonFamily family = RadeonFamily::R100, UWORD deviceId = 0x5144, ULONG memoryBytes = 32 << 20) {
        RadeonChip::Config c;
        c.family = family;
        c.deviceId = deviceId;
        c.memoryBytes = memoryBytes;
        c.frameMicros = 0;
        chip_ = std::make_unique<RadeonChip>("radeon", RadeonChip::Placement{0, 5, 0, 0}, c);
        ASSERT_NE(chip_->Pci(), nullptr);
        chip_->Queue().SetRecording(true);
        memset(chip_->VideoMemory(), 0, kWidth * kHeight * 4);
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
        chipLib_ = IExec->OpenLibrary("Ombra/radeon2d.chip", 0);
        ASSERT_NE(chipLib_, nullptr);
        InstallLibrary();
        RemoveDrivers();
        InstallDriver(Z3D_RADEON_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Radeon.library");
        SetVar("Zelt3D/ModeKinds", "0x50071000=7");
        ASSERT_TRUE(z_.Open());
        memset(&bm_, 0, sizeof bm_);
        bm_.BytesPerRow = kWidth * 4;
        bm_.Rows = kHeight;
        bm_.Depth = 32;
        bm_.pad = BMPAD_CHUNKY | 9; // BGRA32: the chip's little-endian 0xAARRGGBB
        bm_.Planes[0] = reinterpret_cast<PLANEPTR>(uintptr_t(chip_->Pci()->BarAddress(0)));
    }
    void TearDown() override {
        if (ctx_) z_->Z3D_DestroyContext(ctx_);
        z_.Close();
        for (const char *v : {"Zelt3D/ModeKinds", "Zelt3D/Radeon/Dither", "Zelt3D/Radeon/Use16BitZBuffer",
                              "Zelt3D/Radeon/RoundPrecision", "Zelt3D/Radeon/PixelCenter", "Zelt3D/Radeon/RoundMode",
                              "Zelt3D/Radeon/MaxPacketSize", "Zelt3D/Radeon/UseChromaTestUpper",
                              "Zelt3D/Radeon/UseChromaTestABGR"})
            ClearVar(v);
        if (!program_.empty()) ClearVar(program_.c_str());
        if (chipLib_) IExec->CloseLibrary(chipLib_);
        chip_.reset();
        HardwareTest::TearDown();
    }
    ULONG Pixel(ULONG x, ULONG y) const {
        const UBYTE *p = chip_->VideoMemory() + (y * kWidth + x) * 4;
        return ULONG(p[3]) << 24 | ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0];
    }
    // Pixels of the region that differ from want by more than tolerance in a channel;
    // the first few are reported.
    ULONG Differing(const std::vector<ULONG> &want, LONG tolerance = 0) const {
        ULONG differ = 0;
        for (ULONG y = 0; y < kHeight; y++)
            for (ULONG x = 0; x < kWidth; x++) {
                const ULONG got = Pixel(x, y), exp = want[y * kWidth + x];
                bool close = true;
                for (int sh : {24, 16, 8, 0}) close &= std::abs(LONG((got >> sh) & 0xFF) - LONG((exp >> sh) & 0xFF)) <= tolerance;
                if (!close && differ++ < 5)
                    ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << exp;
            }
        return differ;
    }
    void Create() {
        LONG error = 1;
        ctx_ = z_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(uintptr_t(&bm_)), Z3DCTX_YOffset, 0,
                                         Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID, kMode, TAG_DONE);
        ASSERT_NE(ctx_, nullptr) << error;
    }
    // The draw packets (type 3) sent since the last call.
    std::vector<QueuePacket> TakeDraws() {
        std::vector<QueuePacket> out;
        for (const QueuePacket &p : chip_->Queue().Packets())
            if (p.type == 3 && p.opcode == 0x29) out.push_back(p);
        chip_->Queue().ClearPackets();
        return out;
    }
    size_t TakeGroups() {
        size_t n = 0;
        for (const QueuePacket &p : chip_->Queue().Packets()) n += p.type == 0;
        chip_->Queue().ClearPackets();
        return n;
    }
    Zelt3DHolder z_;
    std::unique_ptr<RadeonChip> chip_;
    Library *chipLib_ = nullptr;
    BitMap bm_;
    Z3D_Context *ctx_ = nullptr;
    std::string program_;
};

} // namespace

#endif
