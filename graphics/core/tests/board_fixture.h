#ifndef VIDCORE_TESTS_BOARD_FIXTURE_H
#define VIDCORE_TESTS_BOARD_FIXTURE_H
// vidcore opened by name from disk, in a system with the model graphics board on the
// PCI bus and its card and chip drivers in LIBS:Ombra/. Boards stay for the system's
// life, so every test runs in a system of its own (EACH_TEST). A fixture that sets
// onRadeon_ before SetUp gets Radeon boards instead, behind pcicard.card and
// radeon2d.chip (the model's tool types then mean nothing).
#include <hw_fixture.h>
#include <interfaces/vidcore.h>
#include <vidcore/vidcore_base.h>
#include <modelboard/modelboard_chip.h>
#include <radeon/radeon_chip.h>
#include <radeon/edid.h>
#include "../../drivers/modelcard/modelboard_log.h"
#include <task_harness.h>
#include <memory>
#include <string>
#include <vector>

namespace vidcore_test {

class BoardTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // boards and their drivers stay
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(MODELCARD_CARD_FILE, "Libs/Ombra/modelcard.card");
        tavro::testing::InstallModule(MODELCHIP_CHIP_FILE, "Libs/Ombra/modelchip.chip");
        if (onRadeon_) {
            // The card driver lists the boards on the bus when vidcore first asks for one.
            tavro::testing::InstallModule(PCICARD_CARD_FILE, "Libs/Ombra/pcicard.card");
            tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
            tavro::hw::RadeonChip::Config config;
            config.family = tavro::hw::RadeonFamily::R100;
            config.deviceId = 0x5144;
            config.execute2D = true;
            if (radeonMonitor_) config.vgaMonitor = tavro::hw::BuildEdid({.preferred = tavro::hw::EdidMode1024x768()});
            radeon_ = std::make_unique<tavro::hw::RadeonChip>("radeon", tavro::hw::RadeonChip::Placement{0, 20, 0, 0},
                                                              config);
        }
        lib_ = IExec->OpenLibrary(VIDCORE_NAME, VIDCORE_VERSION);
        ASSERT_NE(lib_, nullptr);
        for (int k = 0; k < 10; k++) tavro::testing::RunReadyTasks();
        vc_ = reinterpret_cast<VidcoreIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
        ASSERT_NE(vc_, nullptr);
        boardsAtStart_ = base()->boardCount;
    }
    void TearDown() override {
        // vidcore never gives a board back, and the board models go with the test: the
        // boards set up here leave the table again, so that a test run after this one in
        // the same system finds the table as this one did.
        if (vc_) {
            IExec->Forbid();
            for (ULONG k = boardsAtStart_; k < base()->boardCount && k < VIDCORE_MAX_BOARDS; k++)
                base()->boards[k] = nullptr;
            base()->boardCount = boardsAtStart_;
            IExec->Permit();
        }
        IExec->DropInterface(reinterpret_cast<Interface *>(vc_));
        HardwareTest::TearDown();
    }
    VidcoreBase *base() const { return reinterpret_cast<VidcoreBase *>(lib_); }

    // Plugs one more model board in and sets it up with these tool types (the card
    // driver takes the boards in bus order).
    BoardContext *InitModelBoard(std::vector<CONST_STRPTR> toolTypes) {
        if (onRadeon_) {
            BoardContext *board = vc_->InitBoardTags("pcicard", TAG_DONE);
            if (board) {
                EXPECT_STREQ(board->CardName, "Radeon 7200") << "the Radeon model behind pcicard.card";
            }
            return board;
        }
        PlugBoard();
        toolTypes.push_back(nullptr);
        return vc_->InitBoardTags("modelcard", VCBT_ToolTypes, toolTypes.data(), TAG_DONE);
    }
    // The board's card memory as the processor sees it.
    UBYTE *CardMemory(const BoardContext *board) const {
        return onRadeon_ ? reinterpret_cast<UBYTE *>(board->MemoryBase) : chip_->CardMemory();
    }
    tavro::hw::ModelBoardChip *PlugBoard() {
        tavro::hw::ModelBoardChip::Placement where;
        where.device = UBYTE(chips_.size());
        chips_.push_back(std::make_unique<tavro::hw::ModelBoardChip>("modelboard", where));
        chip_ = chips_.back().get();
        return chip_;
    }
    static ModelCallLog *LogOf(const BoardContext *board) {
        return reinterpret_cast<ModelCallLog *>(board->ChipData[0]);
    }
    // The slots of the calls logged since the last look.
    std::vector<ULONG> TakeCalls(const BoardContext *board) {
        ModelCallLog *log = LogOf(board);
        std::vector<ULONG> slots;
        for (ULONG k = seen_; k < log->count && k < MODEL_LOG_CALLS; k++) slots.push_back(log->calls[k].slot);
        seen_ = log->count;
        return slots;
    }

    Library *lib_ = nullptr;
    VidcoreIFace *vc_ = nullptr;
    std::vector<std::unique_ptr<tavro::hw::ModelBoardChip>> chips_;
    tavro::hw::ModelBoardChip *chip_ = nullptr; // the last one plugged in
    ULONG seen_ = 0;
    UBYTE boardsAtStart_ = 0;
    bool onRadeon_ = false;
    bool radeonMonitor_ = false; // the Radeon's monitor prefers 1024 x 768
    std::unique_ptr<tavro::hw::RadeonChip> radeon_;
};

// The slot at a record offset, called natively with the record first.
template <typename... A> void CallSlot(BoardContext *board, ULONG offset, A... args) {
    reinterpret_cast<void (*)(BoardContext *, A...)>(BoardSlot(board, offset))(board, args...);
}

} // namespace vidcore_test

#endif
