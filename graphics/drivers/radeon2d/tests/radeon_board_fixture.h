#ifndef RADEON2D_TESTS_RADEON_BOARD_FIXTURE_H
#define RADEON2D_TESTS_RADEON_BOARD_FIXTURE_H
// vidcore opened by name, a Radeon model on the PCI bus, and pcicard.card and
// radeon2d.chip in LIBS:Ombra/: a board comes up as vidcore sets it up at boot. Boards
// stay for the system's life, so every test runs in a system of its own.
#include <hw_fixture.h>
#include <interfaces/vidcore.h>
#include <vidcore/vidcore_base.h>
#include <radeon/radeon_chip.h>
#include <task_harness.h>
#include <memory>
#include <vector>

namespace radeon2d_test {

class RadeonBoardTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // boards and their drivers stay
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(PCICARD_CARD_FILE, "Libs/Ombra/pcicard.card");
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
    }
    void TearDown() override {
        if (vc_) IExec->DropInterface(reinterpret_cast<Interface *>(vc_));
        HardwareTest::TearDown();
    }
    static tavro::hw::RadeonChip::Config R100() {
        tavro::hw::RadeonChip::Config config;
        config.family = tavro::hw::RadeonFamily::R100;
        config.deviceId = 0x5144;
        config.execute2D = true;
        config.frameMicros = 10000;
        return config;
    }
    tavro::hw::RadeonChip &Plug(tavro::hw::RadeonChip::Config config = R100(), UBYTE device = 5) {
        chips_.push_back(std::make_unique<tavro::hw::RadeonChip>("radeon", tavro::hw::RadeonChip::Placement{0, device, 0, 0},
                                                                 std::move(config)));
        EXPECT_NE(chips_.back()->Pci(), nullptr);
        return *chips_.back();
    }
    // An R100 and an R200 on the bus at once (devices 5 and 6), with the given device ids.
    void PlugAnR100AndAnR200(UWORD r100Id, UWORD r200Id) {
        const UWORD ids[] = {r100Id, r200Id};
        for (UBYTE k = 0; k < 2; k++) {
            tavro::hw::RadeonChip::Config config = R100();
            config.deviceId = ids[k];
            if (k) config.family = tavro::hw::RadeonFamily::R200;
            Plug(config, UBYTE(5 + k));
        }
    }
    // A Radeon whose monitor prefers 1024 x 768.
    tavro::hw::RadeonChip &PlugWith1024x768Monitor() {
        tavro::hw::RadeonChip::Config config = R100();
        config.vgaMonitor = tavro::hw::BuildEdid({.preferred = tavro::hw::EdidMode1024x768()});
        return Plug(config);
    }
    // The display record vidcore made for that monitor's 1024 x 768 (not a fallback mode).
    static const DisplayRecord *EdidMode1024x768(const BoardContext *board) {
        const DisplayRecord *mode = nullptr;
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == 1024 && rec->height == 768 && (rec->displayId >> 20) != 0xFFF) mode = rec;
        }
        return mode;
    }
    // vidcore opened (the card driver scans the bus at its first open, so plug first).
    BoardContext *InitBoard(std::vector<CONST_STRPTR> toolTypes = {}) {
        if (!vc_) {
            lib_ = IExec->OpenLibrary(VIDCORE_NAME, VIDCORE_VERSION);
            EXPECT_NE(lib_, nullptr);
            if (!lib_) return nullptr;
            for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
            vc_ = reinterpret_cast<VidcoreIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
        }
        toolTypes.push_back(nullptr);
        return vc_->InitBoardTags("pcicard", VCBT_ToolTypes, toolTypes.data(), TAG_DONE);
    }
    UBYTE *Regs(const BoardContext *board) const { return reinterpret_cast<UBYTE *>(board->RegisterBase); }

    Library *lib_ = nullptr;
    VidcoreIFace *vc_ = nullptr;
    std::vector<std::unique_ptr<tavro::hw::RadeonChip>> chips_;
};

// The slot at a record offset, called natively with the record first.
template <typename R = void, typename... A> R Call(BoardContext *board, ULONG offset, A... args) {
    return reinterpret_cast<R (*)(BoardContext *, A...)>(BoardSlot(board, offset))(board, args...);
}

} // namespace radeon2d_test

#endif
