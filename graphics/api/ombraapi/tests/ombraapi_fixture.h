/*
 * Builds the simulated machine anew for each test and hands the tests open library interfaces, the
 * core's base and its single board. SetUp installs the modules, creates the chip, starts the core
 * and the card driver and completes the board, and only then opens the libraries, since each step
 * uses what the earlier ones left. The helpers work through those interfaces, so they are usable
 * only between SetUp and TearDown. Bitmaps recorded in bitmaps_ are given back in TearDown while
 * the API is still open.
 */
#ifndef OMBRAAPI_TESTS_FIXTURE_H
#define OMBRAAPI_TESTS_FIXTURE_H
// A booted machine with a Radeon R100 in its description: vidcore and pcicard.card start
// with the resident modules, C:OMBLoadDefaultMonitor completes the board with the modes
// its monitor's EDID allows, and OmbraAPI.library is opened by name from LIBS: as a
// program opens it.
#include <hw_fixture.h>
#include <task_harness.h>
#include <interfaces/vidcore.h>
#include <interfaces/ombraapi.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/layers.h>
#include <vidcore/vidcore_base.h>
#include <radeon/radeon_chip.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <graphics/rastport.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <memory>
#include <string>
#include <vector>

// Borrowed from the fixture's interface holders: SetUp fills these in, and they are valid only
// until TearDown closes those holders.
extern struct GfxIFace *IGraphics;
extern struct IntuitionIFace *IIntuition;
extern struct LayersIFace *ILayers;

namespace ombraapi_test {

class OmbraApiTest : public tavro::testing::HardwareTest {
protected:
    // A failed ASSERT returns from here at once; the test body is then skipped but TearDown still
    // runs, with bitmaps_ empty, so its loop does not touch an unopened api_.
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // boards, their drivers and the library stay for the system's life
        tavro::testing::InstallModule(OMBLOADDEFAULTMONITOR_PROGRAM_FILE, "C/OMBLoadDefaultMonitor");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(PCICARD_CARD_FILE, "Libs/Ombra/pcicard.card");
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
        tavro::testing::InstallModule(OMBRAAPI_LIBRARY_FILE, "Libs/OmbraAPI.library");
        tavro::hw::EdidDescription monitor;
        monitor.preferred = tavro::hw::EdidMode1024x768();
        tavro::hw::RadeonChip::Config config;
        config.family = tavro::hw::RadeonFamily::R100;
        config.deviceId = 0x5144;
        config.execute2D = true;
        config.vgaMonitor = tavro::hw::BuildEdid(monitor);
        // The chip has to exist before the residents run below, as they find their board on it.
        chip_ = std::make_unique<tavro::hw::RadeonChip>("radeon", tavro::hw::RadeonChip::Placement{0, 5, 0, 0}, config);
        ASSERT_NE(chip_->Pci(), nullptr);
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        ASSERT_EQ(tavro::RunResidents({"LIBS:vidcore.library", "LIBS:Ombra/pcicard.card"}), 2);
        ASSERT_EQ(tavro::RunShellLine("OMBLoadDefaultMonitor QUIET\n"), 0);
        // Looked up in the system's list, not opened, so the core's open count stays what the
        // library under test made it.
        vidcore_ = reinterpret_cast<VidcoreBase *>(IExec->FindName(&SysBase->LibList, VIDCORE_NAME));
        ASSERT_NE(vidcore_, nullptr);
        ASSERT_EQ(vidcore_->boardCount, 1);
        board_ = vidcore_->boards[0];
        ASSERT_EQ(board_->DeferredInit, 0) << "the board was completed";
        api_.open("OmbraAPI.library", 53);
        ASSERT_TRUE(api_) << "OmbraAPI.library opens by name";
        gfx_.open("graphics.library", 0);
        intuition_.open("intuition.library", 0);
        layers_.open("layers.library", 0);
        IGraphics = gfx_.get();
        IIntuition = intuition_.get();
        ILayers = layers_.get();
        ASSERT_TRUE(gfx_ && intuition_ && layers_);
    }
    void TearDown() override {
        // Freeing goes through api_, so this has to come before the close.
        for (BitMap *bm : bitmaps_) api_->ApiFreeBitMap(bm);
        bitmaps_.clear();
        api_.close();
        layers_.close();
        intuition_.close();
        gfx_.close();
        HardwareTest::TearDown();
    }

    OmbraAPIIFace *Api() { return api_.get(); }

    // A bitmap freed at the end of the test.
    BitMap *Alloc(ULONG w, ULONG h, ULONG format, ULONG flags = OMBBMF_CLEAR | OMBBMF_DISPLAYABLE, BitMap *friendBm = nullptr,
                  ULONG depth = 8) {
        BitMap *bm = api_->ApiAllocBitMap(w, h, depth, flags, friendBm, format);
        // A refused allocation is returned as null but not recorded, so TearDown frees real
        // bitmaps only.
        if (bm) bitmaps_.push_back(bm);
        return bm;
    }
    void Free(BitMap *bm) {
        // Taken off the list first, or TearDown would free the bitmap a second time.
        std::erase(bitmaps_, bm);
        api_->ApiFreeBitMap(bm);
    }
    // The rastport has no layer, so coordinates count from the bitmap's corner and no window clips
    // them. It borrows the bitmap.
    static RastPort RastPortOn(BitMap *bm) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = bm;
        return rp;
    }

    // A quiet 640 x 480 x 16 screen with two borderless 200 x 150 windows, the second at
    // (150, 100) over the first at (50, 50); the test closes them.
    struct OverlappingWindows {
        Screen *screen = nullptr;
        Window *under = nullptr, *over = nullptr;
    };
    // Any of the three pointers can be null, so callers check each. The windows share screen
    // columns 150 to 249 and rows 100 to 199; (120, 70) in the lower one is screen (170, 120),
    // which is covered.
    OverlappingWindows OpenOverlappingWindows() {
        OverlappingWindows w;
        w.screen = api_->ApiOpenScreenTags(OMBSA_Width, 640, OMBSA_Height, 480, OMBSA_Depth, 16, OMBSA_Quiet, TRUE, TAG_END);
        if (!w.screen) return w;
        auto open = [&](LONG left, LONG top) {
            return IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, w.screen, WA_Left, left, WA_Top, top, WA_Width, 200,
                                              WA_Height, 150, WA_Borderless, TRUE, WA_SimpleRefresh, TRUE, TAG_END);
        };
        w.under = open(50, 50);
        // Opened second so that it lies in front.
        w.over = open(150, 100);
        return w;
    }

    // The board's resolutions as width and height.
    std::vector<std::pair<int, int>> Resolutions() const {
        std::vector<std::pair<int, int>> out;
        // The list ends at the node without a successor, which is no record; an empty list gives
        // no pass at all.
        for (const MinNode *n = board_->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            out.emplace_back(rec->width, rec->height);
        }
        return out;
    }
    // The display ID base of the board's resolution of a size, 0 when there is none.
    ULONG IdOf(int w, int h) const {
        for (const MinNode *n = board_->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            // The first match wins. Records with bit 0x4 set, or with an ID whose top twelve bits
            // are all 0, are passed over: 0x00021000 masks to 0 and is skipped. A size listed by
            // Resolutions can therefore still give 0 here.
            if (rec->width == w && rec->height == h && !(rec->modeData2 & 0x4) && (rec->displayId & 0xFFF00000))
                return rec->displayId;
        }
        return 0;
    }

    // Declared first, hence destroyed last, after the library interfaces.
    std::unique_ptr<tavro::hw::RadeonChip> chip_;
    VidcoreBase *vidcore_ = nullptr;
    BoardContext *board_ = nullptr;
    tavro::LibraryInterface<OmbraAPIIFace> api_;
    tavro::LibraryInterface<GfxIFace> gfx_;
    tavro::LibraryInterface<IntuitionIFace> intuition_;
    tavro::LibraryInterface<LayersIFace> layers_;
    std::vector<BitMap *> bitmaps_;
};

} // namespace ombraapi_test

#endif
