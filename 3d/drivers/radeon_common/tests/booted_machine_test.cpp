// A booted machine whose description holds a Radeon board: vidcore and pcicard.card start
// with the resident modules, the start-up sequence completes the board with its monitor's
// modes, and a 3D program run from the shell gets the board's hardware driver for a
// board mode, with no variable set. Each test in a system of its own (boards stay).
#include "../../../api/tests/zelt3d_fixture.h"
#include <hw_fixture.h>
#include <machine/machine_description.h>
#include <radeon/radeon_card.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <interfaces/dos.h>
#include <interfaces/expansion.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <graphics/displayinfo.h>
#include <intuition/screens.h>
#include <interfaces/vidcore.h>
#include <vidcore/board.h>
#include <vidcore/records.h>
#include <vidcore/vidcore_base.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

class RadeonMachine3DTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // boards, their drivers and the 3D libraries stay for the system's life
        tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(PCICARD_CARD_FILE, "Libs/Ombra/pcicard.card");
        tavro::testing::InstallModule(RADEON2D_CHIP_FILE, "Libs/Ombra/radeon2d.chip");
        tavro::testing::InstallModule(OMBLOADDEFAULTMONITOR_PROGRAM_FILE, "C/OMBLoadDefaultMonitor");
        zelt3d_test::InstallLibrary();
        zelt3d_test::RemoveDrivers();
        // Both Radeon drivers, as the system tree holds them: each loads only on its family.
        zelt3d_test::InstallDriver(Z3D_RADEON_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Radeon.library");
        zelt3d_test::InstallDriver(Z3D_R200_FILE, "Libs/Zelt3D/HWdrivers/Z3D_R200.library");
        tavro::testing::InstallModule(ZELT3D_DRAW_PROGRAM_FILE, "C/z3ddraw");
    }
    void TearDown() override {
        tavro::hw::DropMachine();
        HardwareTest::TearDown();
    }
    // The machine of the description, brought up as the boot program does.
    void Boot(const std::string &description) {
        const std::string path = tavro::testing::TreeRoot() + "/Machine.cards";
        std::ofstream(path) << description;
        tavro::hw::AddCardKind(tavro::hw::RadeonCardKind());
        const tavro::hw::MachineReport machine = tavro::hw::LoadMachineDescription(path);
        ASSERT_TRUE(machine.errors.empty()) << machine.errors[0];
        ASSERT_EQ(tavro::RunResidents(machine.bootModules), int(machine.bootModules.size()));
        for (const std::string &line : machine.bootCommands) ASSERT_EQ(tavro::RunShellLine(line + "\n"), 0) << line;
    }
    // z3ddraw from the shell: a hardware context on a screen in the best 640 x 480 x 16
    // mode, cleared and drawn into under the hardware lock. Then the driver Zelt3D.library
    // names for that mode.
    void ExpectTheBoardsDriver(const char *name) {
        ASSERT_EQ(tavro::RunShellLine("z3ddraw >RAM:out\n"), 0) << tavro::testing::ReadDosFile("RAM:out");
        const std::string out = tavro::testing::ReadDosFile("RAM:out");
        EXPECT_NE(out.find("context 0 0x"), std::string::npos) << out;
        EXPECT_NE(out.find("lock 0\nclear 0\ntriangle 0\n"), std::string::npos) << out;
        tavro::LibraryInterface<Zelt3DIFace> z3d(ZELT3D_NAME, ZELT3D_VERSION);
        ASSERT_TRUE(z3d);
        const ULONG mode = z3d->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Height, 480, Z3DMODE_Depth, 16, TAG_DONE);
        EXPECT_EQ(out.rfind("mode 0x", 0), 0u) << out;
        EXPECT_EQ(strtoul(out.c_str() + 5, nullptr, 16), mode) << "the program's mode";
        EXPECT_NE(mode >> 20, 0u) << "a board mode";
        const Z3D_DriverEntry *driver = z3d->Z3D_TestMode(mode);
        ASSERT_NE(driver, nullptr);
        EXPECT_STREQ(driver->name, name);
        EXPECT_EQ(driver->software, 0);
    }
};

// Two boards in one machine: a screen in 16 bits on each (each board has a monitor of
// its own preferred mode, so each has modes of its own), its bitmap pinned in the board's
// card memory as a 3D program does (the desktop's views otherwise show a copy), a hardware context on each screen, both open at once,
// and a flat triangle of its own colour drawn on each. The pixels are read back from each
// board's video memory (its PCI memory range).
class TwoRadeons3DTest : public RadeonMachine3DTest {
protected:
    struct Board {
        ULONG base = 0, size = 0; // base address register 0: the card's memory
        Screen *screen = nullptr;
        BoardContext *vidcoreBoard = nullptr;
        ULONG mode = INVALID_ID;
        Z3D_Context *ctx = nullptr;
        ULONG drawnAt = 0, bytesPerRow = 0; // where the context drew
    };
    static std::vector<Board> RadeonBoards() {
        std::vector<Board> boards;
        tavro::LibraryInterface<PCIIFace> pci("expansion.library", 0, "pci");
        if (!pci) return boards;
        for (ULONG n = 0;; n++) {
            PCIDevice *dev = pci->FindDeviceTags(FDT_VendorID, 0x1002, FDT_Index, n, TAG_DONE);
            if (!dev) break;
            if (PCIResourceRange *mem = pci->GetResourceRange(dev, 0)) {
                boards.push_back({mem->BaseAddress, mem->Size});
                pci->FreeResourceRange(mem);
            }
            pci->FreeDevice(dev);
        }
        return boards;
    }
    static Board *Holding(std::vector<Board> &boards, ULONG address) {
        for (Board &b : boards)
            if (address >= b.base && UQUAD(address) < UQUAD(b.base) + b.size) return &b;
        return nullptr;
    }
    // A screen in the first 16-bit mode of each vidcore board, its bitmap pinned in card
    // memory, kept for the PCI board whose memory that is; seen says what was tried.
    void OpenScreens(std::vector<Board> &boards, std::string &seen) {
        tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
        for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id)) {
            DimensionInfo dims;
            DisplayInfoHandle h = gfx->FindDisplayEntry(id);
            if ((id >> 20) == 0 || (id >> 20) == 0xFFF || !h ||
                !gfx->GetDisplayInfoData(h, &dims, sizeof(dims), DTAG_DIMS, id) || dims.MaxDepth != 16)
                continue;
            const DisplayRecord *record = vc_->FindDisplayRecord(id);
            BoardContext *board = record ? record->board : nullptr;
            char line[64];
            snprintf(line, sizeof line, " %08x", unsigned(id));
            seen += line;
            bool taken = !board;
            for (const Board &b : boards) taken = taken || b.vidcoreBoard == board;
            if (taken) continue;
            Screen *screen = intuition_->OpenScreenTags(nullptr, SA_DisplayID, id, SA_Depth, 16, SA_Quiet, TRUE, TAG_END);
            if (!screen) continue;
            BitMap *bm = screen->ViewPort.RasInfo->BitMap;
            SurfaceInfo surface = {};
            Board *owner = nullptr;
            if (IsVidcoreBitMap(bm) && vc_->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface) == 1) {
                snprintf(line, sizeof line, " (card memory at %08x)", unsigned(surface.Memory));
                seen += line;
                owner = Holding(boards, surface.Memory);
                if (!owner || owner->screen) vc_->UnlockBitMapSurface(bm, board->BoardNumber), owner = nullptr;
            }
            if (!owner) {
                intuition_->CloseScreen(screen);
                continue;
            }
            owner->screen = screen;
            owner->vidcoreBoard = board;
            owner->mode = id;
        }
    }
    static UWORD PixelAt(const Board &b, ULONG x, ULONG y) {
        const ULONG offset = b.drawnAt - b.base + y * b.bytesPerRow + 2 * x;
        const auto *p = reinterpret_cast<const UBYTE *>(uintptr_t(b.base + offset));
        return UWORD(p[0] << 8 | p[1]); // RGB16 in the processor's order
    }
    void DrawOnEach(const std::string &description, const std::vector<std::string> &drivers) {
        Boot(description);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(intuition_.open("intuition.library", 50));
        ASSERT_TRUE(vc_.open(VIDCORE_NAME, VIDCORE_VERSION));
        tavro::LibraryInterface<Zelt3DIFace> z3d(ZELT3D_NAME, ZELT3D_VERSION);
        ASSERT_TRUE(z3d);
        boards_ = RadeonBoards();
        ASSERT_EQ(boards_.size(), drivers.size());
        // The boot sets up one board; the others are set up as a board's start-up does:
        // the card driver takes the boards in bus order, then the board's modes go into
        // the display database.
        for (size_t n = 1; n < boards_.size(); n++) {
            BoardContext *more = vc_->InitBoardTags("pcicard", TAG_DONE);
            ASSERT_NE(more, nullptr) << "board " << n << " set up";
            ASSERT_GE(vc_->CreateScreenModes(more), 1u) << "board " << n << "'s modes";
        }
        std::string seen;
        OpenScreens(boards_, seen);
        // Red on the first board, blue on the second: RGB16 0xF800 and 0x001F.
        const Z3D_Color colours[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
        const UWORD expected[] = {0xF800, 0x001F};
        constexpr UWORD kUntouched = 0x4208;
        for (size_t i = 0; i < boards_.size(); i++) {
            Board &b = boards_[i];
            ASSERT_NE(b.screen, nullptr) << "no 16-bit screen in the card memory of board " << i << " at " << std::hex
                                         << b.base << "; the board modes:" << seen;
            LONG error = 1;
            b.ctx = z3d->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(b.screen->ViewPort.RasInfo->BitMap),
                                               Z3DCTX_YOffset, 0, Z3DCTX_DriverType, Z3DDT_Hardware, Z3DCTX_ModeID,
                                               b.mode, TAG_DONE);
            ASSERT_NE(b.ctx, nullptr) << "board " << i << ": error " << error;
            const Z3D_DriverEntry *driver = z3d->Z3D_TestMode(b.mode);
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(driver->name, drivers[i]) << "board " << i;
            b.drawnAt = ULONG(uintptr_t(b.ctx->bitmapMemory));
            b.bytesPerRow = b.ctx->bytesPerRow;
            ASSERT_EQ(Holding(boards_, b.drawnAt), &b) << "board " << i << ": the context's bitmap is on its board";
            ASSERT_GE(b.ctx->width, 320u);
            ASSERT_GE(b.ctx->height, 320u);
            for (ULONG y = 0; y < b.ctx->height; y++)
                for (ULONG x = 0; x < b.ctx->width; x++) {
                    auto *p = reinterpret_cast<UBYTE *>(uintptr_t(b.drawnAt + y * b.bytesPerRow + 2 * x));
                    p[0] = kUntouched >> 8, p[1] = kUntouched & 0xFF;
                }
        }
        for (size_t i = 0; i < boards_.size(); i++) {
            Z3D_Triangle tri = {};
            const float xy[3][2] = {{10, 10}, {310, 10}, {10, 310}};
            for (int k = 0; k < 3; k++) {
                tri.v[k].x = xy[k][0], tri.v[k].y = xy[k][1], tri.v[k].z = 0.5f;
                tri.v[k].color = colours[i];
            }
            Z3D_Color colour = colours[i];
            ASSERT_EQ(z3d->Z3D_SetCurrentColor(boards_[i].ctx, &colour), 0); // flat shading draws in it
            ASSERT_EQ(z3d->Z3D_LockHardware(boards_[i].ctx), 0);
            EXPECT_EQ(z3d->Z3D_DrawTriangle(boards_[i].ctx, &tri), 0);
            z3d->Z3D_WaitIdle(boards_[i].ctx);
            z3d->Z3D_UnlockHardware(boards_[i].ctx);
        }
        for (Board &b : boards_) z3d->Z3D_DestroyContext(b.ctx), b.ctx = nullptr;
        for (size_t i = 0; i < boards_.size(); i++) {
            // Inside the triangle, well off its edges; then outside it.
            for (auto [x, y] : {std::pair{20u, 20u}, {150u, 100u}, {20u, 280u}})
                EXPECT_EQ(PixelAt(boards_[i], x, y), expected[i]) << "board " << i << " at " << x << "," << y;
            for (auto [x, y] : {std::pair{300u, 300u}, {5u, 5u}, {315u, 15u}})
                EXPECT_EQ(PixelAt(boards_[i], x, y), kUntouched) << "board " << i << " at " << x << "," << y;
        }
    }
    void TearDown() override {
        for (Board &b : boards_) {
            if (!b.screen) continue;
            vc_->UnlockBitMapSurface(b.screen->ViewPort.RasInfo->BitMap, b.vidcoreBoard->BoardNumber);
            intuition_->CloseScreen(b.screen);
        }
        boards_.clear();
        vc_.close();
        intuition_.close();
        RadeonMachine3DTest::TearDown();
    }
    std::vector<Board> boards_;
    tavro::LibraryInterface<IntuitionIFace> intuition_;
    tavro::LibraryInterface<VidcoreIFace> vc_;
};

// Each board has a monitor of another preferred mode: boards with the same modes share
// their display IDs, and the second board's are passed over.
constexpr char kR100[] = "ATI Radeon 7x00", kR200[] = "ATI R[v]2x0";

TEST_F(TwoRadeons3DTest, AnR100AndAnR200EachDrawOnTheirOwnBoard) {
    DrawOnEach("card radeon 5 r100\nmonitor vga 640x480\ncard radeon 6 r200\nmonitor vga 1024x768\n", {kR100, kR200});
}

TEST_F(TwoRadeons3DTest, AnR200AndAnR100EachDrawOnTheirOwnBoard) {
    DrawOnEach("card radeon 5 r200\nmonitor vga 640x480\ncard radeon 6 r100\nmonitor vga 1024x768\n", {kR200, kR100});
}

TEST_F(TwoRadeons3DTest, TwoR100BoardsEachDrawOnTheirOwn) {
    DrawOnEach("card radeon 5 r100\nmonitor vga 640x480\ncard radeon 6 r100\nmonitor vga 1024x768\n", {kR100, kR100});
}

TEST_F(TwoRadeons3DTest, TwoR200BoardsEachDrawOnTheirOwn) {
    DrawOnEach("card radeon 5 r200\nmonitor vga 640x480\ncard radeon 6 r200\nmonitor vga 1024x768\n", {kR200, kR200});
}

TEST_F(RadeonMachine3DTest, AnR100BoardModeGetsTheR100Driver) {
    Boot("card radeon 5 r100\nmonitor vga 1024x768\n");
    ExpectTheBoardsDriver("ATI Radeon 7x00");
}

TEST_F(RadeonMachine3DTest, AnR200BoardModeGetsTheR200Driver) {
    Boot("card radeon 5 r200\nmonitor vga 1024x768\n");
    ExpectTheBoardsDriver("ATI R[v]2x0");
}

} // namespace
