// A booted machine whose description holds a Radeon board: vidcore and pcicard.card start
// with the resident modules, the start-up sequence completes the board with its monitor's
// modes, and a 3D program run from the shell gets the board's hardware driver for a
// board mode, with no variable set. The board modes of every depth a board's driver draws
// are offered, on Radeon and Permedia2 boards alike; a screen in the 32-bit ARGB mode, at
// the mode's own depth and at 32 bits, has ARGB pixels in card memory, and a scene drawn
// there is read back from it. Each test in a system of its own (boards stay).
#include "../../../api/tests/zelt3d_fixture.h"
#include "../../shared/tests/reference_raster.h"
#include <hw_fixture.h>
#include <machine/machine_description.h>
#include <radeon/radeon_card.h>
#include <permedia2/permedia2_card.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <interfaces/dos.h>
#include <interfaces/expansion.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <graphics/blit.h>
#include <graphics/displayinfo.h>
#include <intuition/screens.h>
#include <interfaces/vidcore.h>
#include <vidcore/board.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <vidcore/vidcore_base.h>
#include <cmath>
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
        tavro::testing::InstallModule(PERMEDIA2D_CHIP_FILE, "Libs/Ombra/permedia2d.chip");
        tavro::testing::InstallModule(OMBLOADDEFAULTMONITOR_PROGRAM_FILE, "C/OMBLoadDefaultMonitor");
        zelt3d_test::InstallLibrary();
        zelt3d_test::RemoveDrivers();
        // Both Radeon drivers, as the system tree holds them: each loads only on its family.
        zelt3d_test::InstallDriver(Z3D_RADEON_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Radeon.library");
        zelt3d_test::InstallDriver(Z3D_R200_FILE, "Libs/Zelt3D/HWdrivers/Z3D_R200.library");
        zelt3d_test::InstallDriver(Z3D_PERMEDIA2_FILE, "Libs/Zelt3D/HWdrivers/Z3D_Permedia2.library");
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
        tavro::hw::AddCardKind(tavro::hw::Permedia2CardKind());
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

// The board modes Zelt3D.library offers: every one whose pixel format (the word its id
// carries, as the graphics core numbers the formats) the board's driver draws, by the
// drivers' destination formats; the best 640 x 480 mode in 32 (and 24) bits is the one
// of 32-bit ARGB pixels, a screen in it has that format at the mode's depth (24) as at
// 32, and a scene drawn there reads back from card memory as the reference rasterizer
// has it.
class BoardModes3DTest : public RadeonMachine3DTest {
protected:
    void TearDown() override {
        if (ctx_) z3d_->Z3D_DestroyContext(ctx_);
        if (screen_) {
            vc_->UnlockBitMapSurface(screen_->ViewPort.RasInfo->BitMap, board_);
            intuition_->CloseScreen(screen_);
        }
        z3d_.close();
        vc_.close();
        intuition_.close();
        RadeonMachine3DTest::TearDown();
    }
    // The destination-format bit of the pixel format a board mode's id carries.
    static ULONG FormatBitOf(ULONG id) {
        static const struct {
            UWORD word;
            ULONG bit;
        } kWords[] = {{0x0000, 0x1},   {0x0100, 0x80},   {0x0101, 0x8},    {0x0102, 0x20},  {0x0103, 0x2},
                      {0x0200, 0x200}, {0x0201, 0x400},  {0x0202, 0x100},  {0x0203, 0x10},  {0x0300, 0x800},
                      {0x0301, 0x1000}, {0x0302, 0x2000}, {0x0303, 0x4000}};
        for (const auto &w : kWords)
            if (w.word == (id & 0x0FFF)) return w.bit;
        return 0;
    }
    void Check(const char *description, const char *driverName, ULONG destFormats) {
        Boot(description);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(intuition_.open("intuition.library", 50));
        ASSERT_TRUE(vc_.open(VIDCORE_NAME, VIDCORE_VERSION));
        ASSERT_TRUE(z3d_.open(ZELT3D_NAME, ZELT3D_VERSION));
        tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
        // Every board mode in the list exactly when the driver draws its format.
        std::vector<ULONG> listed, wanted;
        Z3D_ModeEntry *list = z3d_->Z3D_GetModeList();
        for (Z3D_ModeEntry *e = list; e; e = e->next) {
            listed.push_back(e->modeID);
            EXPECT_STREQ(e->driver->name, driverName) << std::hex << e->modeID;
        }
        z3d_->Z3D_FreeModeList(list);
        ULONG argb = INVALID_ID, rgb16 = INVALID_ID;
        for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID; id = gfx->NextDisplayId(id)) {
            const DisplayRecord *record = vc_->FindDisplayRecord(id);
            if (!record || !record->board || !(id & 0x1000) || gfx->ModeNotAvailable(id)) continue;
            if (FormatBitOf(id) & destFormats) wanted.push_back(id);
            if ((id >> 16) == 0x5000 && (id & 0x0FFF) == 0x0300) argb = id;
            if ((id >> 16) == 0x5000 && (id & 0x0FFF) == 0x0102) rgb16 = id;
        }
        EXPECT_EQ(listed, wanted);
        ASSERT_NE(argb, INVALID_ID) << "the board's 640 x 480 mode of ARGB32 pixels";
        for (ULONG depth : {32u, 24u})
            EXPECT_EQ(z3d_->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Height, 480, Z3DMODE_Depth, depth, TAG_DONE), argb)
                << depth << " bits";
        EXPECT_EQ(z3d_->Z3D_BestModeIDTags(Z3DMODE_Width, 640, Z3DMODE_Height, 480, Z3DMODE_Depth, 16, TAG_DONE), rgb16);

        // The mode's own depth, as the database gives it, and 32 bits.
        DimensionInfo dims{};
        ASSERT_NE(gfx->GetDisplayInfoData(gfx->FindDisplayEntry(argb), &dims, sizeof dims, DTAG_DIMS, argb), 0u);
        EXPECT_EQ(dims.MaxDepth, 24u) << "the depth a program reads for the ARGB32 mode";
        board_ = vc_->FindDisplayRecord(argb)->board->BoardNumber;
        for (ULONG depth : {ULONG(dims.MaxDepth), 32u}) {
            SCOPED_TRACE(depth);
            DrawOnScreen(gfx.get(), argb, depth);
            if (HasFatalFailure()) return;
        }
    }
    // A screen in the ARGB32 mode at the depth given, its bitmap pinned in card memory: its
    // bitmap's format, a pixel written through the graphics library and read in card
    // memory, and a scene of a hardware context read back from there.
    void DrawOnScreen(GfxIFace *gfx, ULONG argb, ULONG depth) {
        screen_ = intuition_->OpenScreenTags(nullptr, SA_DisplayID, argb, SA_Depth, depth, SA_Quiet, TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
        BitMap *bm = screen_->ViewPort.RasInfo->BitMap;
        EXPECT_EQ(vc_->GetBitMapAttr(nullptr, bm, 0x80000006), ULONG(PIXFMT_ARGB32)) << "the bitmap's pixel format";
        SurfaceInfo surface = {};
        ASSERT_EQ(vc_->LockBitMapSurface(bm, board_, &surface, sizeof surface), 1u);
        const UBYTE dot[4] = {0xFF, 0x12, 0x34, 0x56};
        const TagItem put[] = {{BLITA_Source, ULONG(dot)},          {BLITA_SrcType, BLITT_ARGB32},
                               {BLITA_SrcBytesPerRow, 4},           {BLITA_Dest, ULONG(&screen_->RastPort)},
                               {BLITA_DestType, BLITT_RASTPORT},   {BLITA_DestX, 7},
                               {BLITA_DestY, 3},                    {BLITA_Width, 1},
                               {BLITA_Height, 1},                   {TAG_DONE, 0}};
        ASSERT_NE(gfx->BlitBitMapTagList(put), 0);
        const UBYTE *written = reinterpret_cast<const UBYTE *>(uintptr_t(surface.Memory)) + 3 * surface.BytesPerRow + 4 * 7;
        EXPECT_EQ(ULONG(written[1]) << 16 | ULONG(written[2]) << 8 | written[3], 0x123456u)
            << "ARGB32 in card memory, in the processor's order";
        LONG error = 1;
        ctx_ = z3d_->Z3D_CreateContextTags(&error, Z3DCTX_BitMap, ULONG(bm), Z3DCTX_YOffset, 0, Z3DCTX_DriverType,
                                           Z3DDT_Hardware, Z3DCTX_ModeID, argb, TAG_DONE);
        ASSERT_NE(ctx_, nullptr) << error << " pad " << std::hex << bm->pad << " depth " << std::dec << int(bm->Depth);
        EXPECT_EQ(ctx_->destFormat, 0x800u) << "ARGB32";
        const UBYTE *memory = static_cast<const UBYTE *>(ctx_->bitmapMemory);
        const ULONG row = ctx_->bytesPerRow;
        ASSERT_EQ(ULONG(uintptr_t(memory)), surface.Memory) << "drawn in card memory";
        // A flat triangle, then a Gouraud one over part of it, on a cleared region.
        auto vertex = [](float x, float y, float r, float g, float b) {
            Z3D_Vertex v{};
            v.x = x, v.y = y, v.z = 0.5, v.w = 1;
            v.color = {r, g, b, 1};
            return v;
        };
        Z3D_Triangle flat{}, smooth{};
        flat.v[0] = vertex(4, 4, 0, 0, 0), flat.v[1] = vertex(120, 10, 0, 0, 0), flat.v[2] = vertex(10, 90, 0, 0, 0);
        smooth.v[0] = vertex(60.5f, 20.25f, 1, 0, 0), smooth.v[1] = vertex(126, 95, 0, 1, 0.5f),
        smooth.v[2] = vertex(30, 99.5f, 0, 0, 1);
        Z3D_Color red{1, 0.25f, 0, 1};
        ASSERT_EQ(z3d_->Z3D_LockHardware(ctx_), 0);
        ASSERT_EQ(z3d_->Z3D_ClearDrawRegion(ctx_, 0xFF203040), 0);
        ASSERT_EQ(z3d_->Z3D_SetCurrentColor(ctx_, &red), 0);
        ASSERT_EQ(z3d_->Z3D_DrawTriangle(ctx_, &flat), 0);
        ASSERT_EQ(z3d_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
        ASSERT_EQ(z3d_->Z3D_DrawTriangle(ctx_, &smooth), 0);
        z3d_->Z3D_WaitIdle(ctx_);
        z3d_->Z3D_UnlockHardware(ctx_);

        constexpr ULONG kW = 128, kH = 104;
        std::vector<ULONG> want(kW * kH, 0x203040);
        auto byte = [](float c) { return double(std::lround(double(c) * 255)); };
        auto paint = [&](const Z3D_Triangle &t, bool gouraud) {
            zelt3d_test::RefVertex r[3];
            for (int i = 0; i < 3; i++)
                r[i] = {t.v[i].x, t.v[i].y, 0, 0, {byte(t.v[i].color.red), byte(t.v[i].color.green), byte(t.v[i].color.blue), 255}};
            zelt3d_test::Raster(kW, kH, r, [&](ULONG x, ULONG y, const double *l) {
                ULONG c = 0xFF4000; // the current colour, 1 0.25 0
                if (gouraud) {
                    c = 0;
                    for (int k = 0; k < 3; k++)
                        c = c << 8 | ULONG(std::lround(l[0] * r[0].c[k] + l[1] * r[1].c[k] + l[2] * r[2].c[k]));
                }
                want[y * kW + x] = c;
            });
        };
        paint(flat, false);
        paint(smooth, true);
        ULONG wrong = 0;
        for (ULONG y = 0; y < kH; y++)
            for (ULONG x = 0; x < kW; x++) {
                const UBYTE *p = memory + y * row + 4 * x; // ARGB32 in the processor's order
                const ULONG got = ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3], exp = want[y * kW + x];
                bool close = true;
                for (int sh : {16, 8, 0}) close &= std::abs(LONG((got >> sh) & 0xFF) - LONG((exp >> sh) & 0xFF)) <= 1;
                if (!close && wrong++ < 5) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << exp;
            }
        EXPECT_EQ(wrong, 0u);
        z3d_->Z3D_DestroyContext(ctx_);
        ctx_ = nullptr;
        vc_->UnlockBitMapSurface(bm, board_);
        intuition_->CloseScreen(screen_);
        screen_ = nullptr;
    }
    tavro::LibraryInterface<IntuitionIFace> intuition_;
    tavro::LibraryInterface<VidcoreIFace> vc_;
    tavro::LibraryInterface<Zelt3DIFace> z3d_;
    Screen *screen_ = nullptr;
    ULONG board_ = 0;
    Z3D_Context *ctx_ = nullptr;
};

TEST_F(BoardModes3DTest, AnR100BoardOffersItsModesOfEveryDepthItsDriverDraws) {
    Check("card radeon 5 r100\nmonitor vga 1024x768\n", kR100, 0x48AA);
}

TEST_F(BoardModes3DTest, AnR200BoardOffersItsModesOfEveryDepthItsDriverDraws) {
    Check("card radeon 5 r200\nmonitor vga 1024x768\n", kR200, 0x48AA);
}

TEST_F(BoardModes3DTest, APermedia2BoardOffersItsModesOfEveryDepthItsDriverDraws) {
    Check("card permedia2 5\nmonitor 1024x768\n", "Permedia2", 0x79FF);
}

} // namespace
