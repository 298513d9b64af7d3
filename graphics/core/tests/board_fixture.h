#ifndef VIDCORE_TESTS_BOARD_FIXTURE_H
#define VIDCORE_TESTS_BOARD_FIXTURE_H
// vidcore opened by name from disk, in a system with the model graphics board on the
// PCI bus and its card and chip drivers in LIBS:Ombra/. vidcore keeps its boards and
// their modes for the system's life; the fixture takes what a test added out again, so
// that the tests run one after another in one system as well as each in its own
// (EACH_TEST). A fixture that sets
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
#include <graphics/displayinfo.h>
#include <graphics/gfxbase.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <algorithm>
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
        KeepDisplayState();
    }
    void TearDown() override {
        // vidcore never gives a board back, and the board models go with the test: the
        // boards set up here leave the table again, so that a test run after this one in
        // the same system finds the table as this one did.
        if (vc_) {
            std::vector<Library *> drivers;
            IExec->Forbid();
            for (ULONG k = boardsAtStart_; k < base()->boardCount && k < VIDCORE_MAX_BOARDS; k++) {
                if (!base()->boards[k]) continue;
                for (Library *driver : {base()->boards[k]->CardLibrary, base()->boards[k]->ChipLibrary})
                    if (driver) drivers.push_back(driver);
                base()->boards[k] = nullptr;
            }
            base()->boardCount = boardsAtStart_;
            PutDisplayStateBack();
            IExec->Permit();
            dbGfx_.close();
            // The drivers keep what they found when they were loaded (pcicard.card lists the
            // bus, a chip driver its chip): closed for the boards that left and unloaded, they
            // start afresh for the next test.
            for (Library *driver : drivers) IExec->RemLibrary(driver);
            for (Library *driver : drivers) IExec->CloseLibrary(driver);
        }
        IExec->DropInterface(reinterpret_cast<Interface *>(vc_));
        HardwareTest::TearDown();
    }
    VidcoreBase *base() const { return reinterpret_cast<VidcoreBase *>(lib_); }
    GfxBase *gfxBase() const { return reinterpret_cast<GfxBase *>(base()->gfxBase); }

    // The modes a test's boards enter (vidcore's display records, their monitors and their
    // nodes in the display database) name boards that leave with the test; the next test
    // in the same system must not find them.
    static std::vector<Node *> NodesOf(const void *list) {
        std::vector<Node *> nodes;
        const List *l = static_cast<const List *>(list);
        if (!l->lh_Head) return nodes;
        for (Node *n = l->lh_Head; n->ln_Succ; n = n->ln_Succ) nodes.push_back(n);
        return nodes;
    }
    static void KeepOnly(void *list, const std::vector<Node *> &kept) {
        for (Node *n : NodesOf(list))
            if (std::find(kept.begin(), kept.end(), n) == kept.end()) IExec->Remove(n);
    }
    void KeepDisplayState() {
        dbGfx_.open("graphics.library", 0);
        ASSERT_TRUE(dbGfx_);
        std::copy(std::begin(base()->displayHash), std::end(base()->displayHash), std::begin(keptHash_));
        keptOptions_ = base()->optionFlags;
        keptChipSet_ = base()->nativeChipSet;
        keptGfx_ = *gfxBase();
        keptMonitors_ = NodesOf(&gfxBase()->MonitorList);
        keptModes_.clear();
        keptRecords_.clear();
        if (DisplayInfoNode *root = gfxBase()->DisplayInfoDataBase) {
            for (Node *m : NodesOf(&root->din_Children)) {
                keptModes_.push_back({m, NodesOf(&reinterpret_cast<DisplayInfoNode *>(m)->din_Children)});
                // A board serving the platform's own modes rewrites their records.
                for (Node *mode : keptModes_.back().second)
                    for (const auto &[tag, size] : kRecordKinds) {
                        std::vector<UBYTE> data(size);
                        if (dbGfx_->GetDisplayData(mode, data.data(), size, tag, 0))
                            keptRecords_.push_back({mode, tag, std::move(data)});
                    }
            }
        }
    }
    void PutDisplayStateBack() {
        if (!dbGfx_) return; // SetUp ended before it kept anything
        std::copy(std::begin(keptHash_), std::end(keptHash_), std::begin(base()->displayHash));
        base()->optionFlags = keptOptions_;
        base()->nativeChipSet = keptChipSet_;
        // The graphics base's display fields: the monitors a board made current, and what
        // tests set to play another machine.
        GfxBase *g = gfxBase();
        g->ActiView = keptGfx_.ActiView;
        g->current_monitor = keptGfx_.current_monitor;
        g->default_monitor = keptGfx_.default_monitor;
        g->monitor_id = keptGfx_.monitor_id;
        g->Modes = keptGfx_.Modes;
        g->DisplayFlags = keptGfx_.DisplayFlags;
        g->ChipRevBits0 = keptGfx_.ChipRevBits0;
        g->MemType = keptGfx_.MemType;
        g->VBlankStart = keptGfx_.VBlankStart;
        g->VBlankStop = keptGfx_.VBlankStop;
        g->current_tot_rows = keptGfx_.current_tot_rows;
        g->current_tot_cclks = keptGfx_.current_tot_cclks;
        KeepOnly(&gfxBase()->MonitorList, keptMonitors_);
        if (DisplayInfoNode *root = gfxBase()->DisplayInfoDataBase) {
            std::vector<Node *> monitors;
            for (const auto &m : keptModes_) {
                monitors.push_back(m.first);
                KeepOnly(&reinterpret_cast<DisplayInfoNode *>(m.first)->din_Children, m.second);
            }
            KeepOnly(&root->din_Children, monitors);
        }
        for (auto &r : keptRecords_)
            dbGfx_->SetDisplayData(r.node, r.data.data(), ULONG(r.data.size()), r.tag, 0);
    }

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
    DisplayRecord *keptHash_[16] = {};
    ULONG keptOptions_ = 0;
    ULONG keptChipSet_ = 0;
    GfxBase keptGfx_ = {}; // a copy of the public fields, of which some are put back
    std::vector<Node *> keptMonitors_;
    std::vector<std::pair<Node *, std::vector<Node *>>> keptModes_; // monitor nodes and their modes
    struct KeptRecord {
        Node *node;
        ULONG tag;
        std::vector<UBYTE> data;
    };
    std::vector<KeptRecord> keptRecords_;
    static constexpr std::pair<ULONG, ULONG> kRecordKinds[] = {{DTAG_DISP, sizeof(DisplayInfo)},
                                                               {DTAG_DIMS, sizeof(DimensionInfo)},
                                                               {DTAG_MNTR, sizeof(MonitorInfo)},
                                                               {DTAG_NAME, sizeof(NameInfo)},
                                                               {DTAG_VEC, sizeof(VecInfo)}};
    tavro::LibraryInterface<GfxIFace> dbGfx_;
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
