// A screen the window system opens in a mode vidcore made from the Radeon's EDID, put on
// the card, drawn into by the 2D engine and put on display through the chip driver's
// functions: the display engine's start, pitch and size lead to the pixels drawn.
#include "radeon_board_fixture.h"
#include "../../../core/tests/screen_drawing_check.h"
#include <interfaces/intuition.h>
#include <intuition/screens.h>
#include <tavro/library_interface.h>
#include <functional>
#include <string>
#include <vector>

using namespace radeon2d_test;

TEST_F(RadeonBoardTest, AScreenInAnEdidModeIsShownFromVideoMemory) {
    tavro::hw::RadeonChip &chip = PlugWith1024x768Monitor();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = EdidMode1024x768(board);
    ASSERT_NE(mode, nullptr) << "the monitor's preferred 1024 x 768";
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    ASSERT_TRUE(intuition);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                               TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    SurfaceInfo s = {};
    ASSERT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &s, sizeof s), 1u);
    EXPECT_GE(s.Memory, board->MemoryBase);
    Call(board, BOARD_FILL_RECT, static_cast<const SurfaceInfo *>(&s), LONG(0), LONG(0), LONG(1024), LONG(768),
         ULONG(0x2945), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    Call(board, BOARD_FILL_RECT, static_cast<const SurfaceInfo *>(&s), LONG(100), LONG(200), LONG(50), LONG(40),
         ULONG(0xF800), ULONG(0xFF), ULONG(PIXFMT_RGB16));
    Call(board, BOARD_WAIT_BLITTER_IDLE);
    // On display: DAC, aperture, timing, clock, start.
    auto *timing = static_cast<ModeTiming *>(mode->depthInfo[2]);
    ASSERT_NE(timing, nullptr);
    Call(board, BOARD_SET_DAC_FORMAT, ULONG(PIXFMT_RGB16));
    Call(board, BOARD_SET_APERTURE_FORMAT, ULONG(PIXFMT_RGB16));
    Call<ULONG>(board, BOARD_RESOLVE_PIXEL_CLOCK, timing, timing->pixelClock, ULONG(PIXFMT_RGB16));
    Call(board, BOARD_SET_DISPLAY_TIMING, timing, ULONG(0));
    Call(board, BOARD_SET_PIXEL_CLOCK);
    Call(board, BOARD_SET_DISPLAY_START, s.Memory, ULONG(1024), LONG(0), LONG(0), ULONG(PIXFMT_RGB16));
    const ULONG width = ((chip.Register(0x0200) >> 16 & 0x1FF) + 1) * 8;
    const ULONG height = (chip.Register(0x0208) >> 16 & 0xFFF) + 1;
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
    EXPECT_EQ(chip.Register(RADEON_CRTC_GEN_CNTL) >> 8 & 0xF, 4u) << "16-bit pixels";
    const ULONG pitch = chip.Register(RADEON_CRTC_PITCH) * 8 * 2;
    const UBYTE *shown = chip.VideoMemory() + chip.Register(RADEON_CRTC_OFFSET);
    auto pixel = [&](ULONG x, ULONG y) { return UWORD(shown[y * pitch + 2 * x] << 8 | shown[y * pitch + 2 * x + 1]); };
    EXPECT_EQ(pixel(0, 0), 0x2945);
    EXPECT_EQ(pixel(1023, 767), 0x2945);
    EXPECT_EQ(pixel(100, 200), 0xF800);
    EXPECT_EQ(pixel(149, 239), 0xF800);
    EXPECT_EQ(pixel(150, 239), 0x2945);
    vc_->UnlockBitMapSurface(bm, board->BoardNumber);
    intuition->CloseScreen(screen);
}

// An overlay opened through vidcore on a screen in a Radeon mode: vidcore passes the
// screen's format and mode, the chip driver's buffers come from vidcore's card memory,
// and showing it programs the chip's scaler.
TEST_F(RadeonBoardTest, AnOverlayThroughVidcoreOnARadeonScreen) {
    tavro::hw::RadeonChip &chip = PlugWith1024x768Monitor();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = EdidMode1024x768(board);
    ASSERT_NE(mode, nullptr);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                               TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    ModeTiming *timing = static_cast<ModeTiming *>(mode->depthInfo[2]);
    board->CurrentMode = timing;
    OverlayNode *ov = vc_->CreateOverlayTags(screen, 4, 0x80000007, ULONG(PIXFMT_YUV16A), 0x8000000A, 320,
                                             0x8000000B, 240, OVA_BufferCount, 2, TAG_DONE);
    ASSERT_NE(ov, nullptr);
    ULONG format = 0, count = 0, buffer = 0;
    vc_->GetOverlayAttrs(ov, OVA_PixelFormat, &format, OVA_BufferCount, &count, OVA_BufferBitMap, &buffer, TAG_DONE);
    EXPECT_EQ(count, 2u);
    EXPECT_NE(buffer, 0u);
    EXPECT_FALSE(chip.OverlayShown());
    EXPECT_EQ(vc_->SetOverlayAttrs(ov, 0x80000003, 200, 0x80000004, 100, 0x80000005, 640, 0x80000006, 480,
                                   OVA_Visible, 1, OVA_Enable, 1, TAG_DONE),
              0u);
    EXPECT_TRUE(chip.OverlayShown());
    EXPECT_EQ(chip.Register(0x0400), 100u << 16 | 200);
    EXPECT_EQ(chip.Register(0x0404), (100u + 479) << 16 | (200 + 639));
    EXPECT_EQ(chip.Register(0x0480) & 0xFFFF, 2048u) << "doubled: increment 4096 / 2";
    EXPECT_EQ(vc_->DeleteOverlay(ov), 1);
    EXPECT_EQ(board->ChipData[10], 0u) << "the shadow block went with it";
    board->CurrentMode = nullptr;
    intuition->CloseScreen(screen);
}

// A window on a screen in the Radeon's EDID mode, drawn into through graphics.library:
// the fill and the text land in the board's video memory.
TEST_F(RadeonBoardTest, RectFillAndTextInAWindowOnARadeonScreenLandInVideoMemory) {
    tavro::hw::RadeonChip &chip = PlugWith1024x768Monitor();
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    // Video memory starts at the aperture; the card memory vidcore hands out at MemoryBase.
    ASSERT_GE(board->MemoryBase, board->ApertureBase);
    vidcore_test::DrawInAWindowAndReadBack(vc_, board, chip.VideoMemory() + (board->MemoryBase - board->ApertureBase),
                                           1024, 768);
}

namespace {

// The board brought up with its modes and the screen of the monitor's 1024 x 768 in RGB16,
// opened by the window system; null when a step fails (the step reported).
Screen *OpenRgb16Screen(IntuitionIFace *intuition, VidcoreIFace *vc, BoardContext *board,
                        const DisplayRecord *(*edidMode)(const BoardContext *)) {
    if (!board) return ADD_FAILURE() << "no board", nullptr;
    if (vc->CreateScreenModes(board) != 1u) return ADD_FAILURE() << "the board's modes", nullptr;
    const DisplayRecord *mode = edidMode(board);
    if (!mode) return ADD_FAILURE() << "no 1024 x 768 mode from the EDID", nullptr;
    return intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_Quiet, TRUE,
                                     TAG_END);
}

} // namespace

// Pens drawn on a screen in a board mode are the screen's colours, as on any other screen,
// and follow a colour changed after the screen opened.
TEST_F(RadeonBoardTest, PensOnARadeonScreenAreTheScreensColours) {
    PlugWith1024x768Monitor();
    BoardContext *board = InitBoard();
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    Screen *screen = OpenRgb16Screen(intuition.get(), vc_, board, EdidMode1024x768);
    ASSERT_NE(screen, nullptr);
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    RastPort *rp = &screen->RastPort;
    auto pixel = [&](LONG x, LONG y) {
        const UBYTE *p = bm->Planes[0] + y * bm->BytesPerRow + 2 * x;
        return UWORD(p[0] << 8 | p[1]);
    };
    struct Step {
        ULONG pen, argb;
        LONG x;
    };
    for (const Step &s : {Step{7, 0xFFC08040, 10}, Step{7, 0xFF2060E0, 40}, Step{200, 0xFF10F010, 70}}) {
        SCOPED_TRACE(s.x);
        gfx->SetRGB32(&screen->ViewPort, s.pen, (s.argb >> 16 & 0xFF) * 0x01010101u, (s.argb >> 8 & 0xFF) * 0x01010101u,
                      (s.argb & 0xFF) * 0x01010101u);
        gfx->SetAPen(rp, s.pen);
        gfx->FillRastRect(rp, WORD(s.x), 10, WORD(s.x + 19), 29);
        EXPECT_EQ(pixel(s.x, 10), vidcore_test::Rgb16(s.argb));
        EXPECT_EQ(pixel(s.x + 19, 29), vidcore_test::Rgb16(s.argb));
    }
    EXPECT_NE(pixel(10, 10), pixel(40, 10)) << "the first fill kept the colour it was drawn in";
    intuition->CloseScreen(screen);
}

// A template, a pattern through a mask and a masked blit of 1024 x 300 (more bits than one
// of the driver's command buffers holds) on a Radeon screen are drawn whole: each pixel
// of the band is the colour its bit picks, the rows around it are left alone.
TEST_F(RadeonBoardTest, LargeTemplatesPatternsAndMaskedBlitsOnARadeonScreenAreDrawnWhole) {
    tavro::hw::RadeonChip &chip = PlugWith1024x768Monitor();
    BoardContext *board = InitBoard();
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    Screen *screen = OpenRgb16Screen(intuition.get(), vc_, board, EdidMode1024x768);
    ASSERT_NE(screen, nullptr);
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    RastPort *rp = &screen->RastPort;
    constexpr LONG kW = 1024, kH = 300, kTop = 100, kRow = kW / 8;
    const ULONG kColours[] = {0, 0xFFC08040, 0xFF2060E0, 0xFF10F010}; // pens 1 (drawn), 2 (background), 3 (before)
    for (ULONG pen = 1; pen <= 3; pen++)
        gfx->SetRGB32(&screen->ViewPort, pen, (kColours[pen] >> 16 & 0xFF) * 0x01010101u,
                      (kColours[pen] >> 8 & 0xFF) * 0x01010101u, (kColours[pen] & 0xFF) * 0x01010101u);
    std::vector<UBYTE> bits(size_t(kRow) * kH);
    ULONG seed = 99;
    for (UBYTE &b : bits) b = UBYTE((seed = seed * 1103515245 + 12345) >> 16);
    auto bit = [&](LONG x, LONG y) { return (bits[size_t(y * kRow + x / 8)] >> (7 - x % 8)) & 1; };
    // Pinned on the card, as for display; the pixels read where the engine draws them.
    SurfaceInfo surface{};
    ASSERT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface), 1u);
    const UBYTE *card = chip.VideoMemory() + (surface.Memory - board->ApertureBase);
    auto pixel = [&](LONG x, LONG y) {
        const UBYTE *p = card + y * UWORD(surface.BytesPerRow) + 2 * x;
        return UWORD(p[0] << 8 | p[1]);
    };
    BitMap *source = vc_->AllocBitMapTags(board, kW, kH, 0x80000002, ULONG(PIXFMT_RGB16), 0x80000003, 1, TAG_DONE);
    ASSERT_NE(source, nullptr);
    RastPort srp;
    gfx->InitRastPort(&srp);
    srp.BitMap = source;
    gfx->SetRastPortAttrsTags(&srp, RPTAG_APenColor, kColours[1], TAG_END);
    gfx->FillRastRect(&srp, 0, 0, kW - 1, kH - 1);

    struct Case {
        const char *name;
        ULONG clear; // the pen a clear bit leaves
        std::function<void()> draw;
    };
    const Case kCases[] = {
        {"template", 2,
         [&] {
             gfx->SetAPen(rp, 1);
             gfx->SetBPen(rp, 2);
             gfx->SetDrMd(rp, JAM2);
             gfx->BlitTemplate(bits.data(), 0, kRow, rp, 0, kTop, kW, kH);
         }},
        {"pattern through a mask", 3,
         [&] {
             gfx->SetAPen(rp, 1);
             gfx->BlitPattern(rp, bits.data(), 0, kTop, kW - 1, kTop + kH - 1, kRow);
         }},
        {"masked blit", 3, [&] { gfx->BlitMaskedToRastPort(source, 0, 0, rp, 0, kTop, kW, kH, 0xE0, bits.data()); }},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        gfx->SetAPen(rp, 3);
        gfx->SetDrMd(rp, JAM1);
        gfx->FillRastRect(rp, 0, 0, 1023, 767);
        const ULONG before = chip.Engine().Operations();
        c.draw();
        Call(board, BOARD_WAIT_BLITTER_IDLE);
        EXPECT_GT(chip.Engine().Operations(), before) << "drawn by the engine";
        ULONG wrong = 0;
        std::string first;
        for (LONG y = kTop - 1; y <= kTop + kH; y++)
            for (LONG x = 0; x < kW; x++) {
                const bool inside = y >= kTop && y < kTop + kH;
                const ULONG pen = !inside ? 3 : bit(x, y - kTop) ? 1 : c.clear;
                if (pixel(x, y) == vidcore_test::Rgb16(kColours[pen])) continue;
                if (!wrong++) first = std::to_string(x) + "," + std::to_string(y) + " should be pen " + std::to_string(pen);
            }
        EXPECT_EQ(wrong, 0u) << first;
    }
    vc_->FreeBitMapTagList(board, source, nullptr);
    vc_->UnlockBitMapSurface(bm, board->BoardNumber);
    intuition->CloseScreen(screen);
}

// Bitmaps vidcore makes on request in three of its own formats on the Radeon board.
class VidcoreFormatsTest : public RadeonBoardTest {
protected:
    static constexpr LONG kW = 96, kH = 24;
    void SetUp() override {
        RadeonBoardTest::SetUp();
        chip = &PlugWith1024x768Monitor();
        board = InitBoard();
        ASSERT_NE(board, nullptr);
        for (auto [bm, format] : {std::pair<BitMap **, ULONG>{&abgr, PIXFMT_ABGR32}, {&clut, PIXFMT_CLUT8}, {&planarFormat, 0}}) {
            *bm = vc_->AllocBitMapTags(board, kW, kH, 0x80000002, format, 0x80000003, 1, TAG_DONE);
            ASSERT_NE(*bm, nullptr);
        }
    }
    void TearDown() override {
        for (BitMap *bm : {abgr, clut, planarFormat})
            if (bm) vc_->FreeBitMapTagList(board, bm, nullptr);
        RadeonBoardTest::TearDown();
    }
    // A CLUT8 bitmap's pens (kW x kH) where its pixels are now, read once the accelerator is
    // idle: in card memory its rows are the board's, which may be longer than its own.
    std::vector<UBYTE> PensOf(BitMap *bm) {
        Call(board, BOARD_WAIT_BLITTER_IDLE);
        SurfaceInfo s{};
        EXPECT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &s, sizeof s), 1u);
        EXPECT_GE(s.Memory, board->ApertureBase);
        std::vector<UBYTE> pens;
        const UBYTE *rows = chip->VideoMemory() + (s.Memory - board->ApertureBase);
        for (LONG y = 0; y < kH; y++) pens.insert(pens.end(), rows + y * UWORD(s.BytesPerRow), rows + y * UWORD(s.BytesPerRow) + kW);
        vc_->UnlockBitMapSurface(bm, 0);
        return pens;
    }
    tavro::hw::RadeonChip *chip = nullptr;
    BoardContext *board = nullptr;
    BitMap *abgr = nullptr, *clut = nullptr, *planarFormat = nullptr;
};

// Bitmaps vidcore makes on request in its own formats: ABGR32 is drawn into like the other
// direct-colour formats; vidcore's planar format keeps its planes and contents through the
// platform's drawing calls.
TEST_F(VidcoreFormatsTest, VidcoresAbgrBitMapsAreDrawnIntoAndItsPlanarOnesKeepTheirPlanes) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = abgr;
    gfx->SetRastPortAttrsTags(&rp, RPTAG_APenColor, 0xFF102030, TAG_END);
    gfx->FillRastRect(&rp, 2, 3, 9, 5);
    const UBYTE *at = abgr->Planes[0] + 4 * abgr->BytesPerRow + 4 * 5;
    EXPECT_EQ(at[0], 0xFF);
    EXPECT_EQ(at[1], 0x30) << "blue";
    EXPECT_EQ(at[2], 0x20);
    EXPECT_EQ(at[3], 0x10) << "red";

    // vidcore's planar format: nothing read or written.
    const std::vector<UBYTE> before(planarFormat->Planes[0], planarFormat->Planes[0] + 8 * planarFormat->BytesPerRow);
    const std::vector<PLANEPTR> planePointers(planarFormat->Planes, planarFormat->Planes + 8);
    rp.BitMap = planarFormat;
    gfx->SetAPen(&rp, 3);
    gfx->FillRastRect(&rp, 0, 0, 63, 7);
    gfx->Move(&rp, 2, 6);
    gfx->Text(&rp, "Hi", 2);
    EXPECT_EQ(std::vector<UBYTE>(planarFormat->Planes[0], planarFormat->Planes[0] + 8 * planarFormat->BytesPerRow), before);
    EXPECT_EQ(std::vector<PLANEPTR>(planarFormat->Planes, planarFormat->Planes + 8), planePointers);
}

// CLUT8 bitmaps of vidcore hold pens a byte a pixel and take every pen drawing the way a
// planar bitmap of depth 8 does (fills under a write mask, text, lines, area patterns,
// blits within it and to planes). On the Radeon a 96-pixel row lies in card memory as 128
// bytes: the graphics library's own line drawing must use the card's rows too.
TEST_F(VidcoreFormatsTest, VidcoresClutBitMapsAreDrawnAsEightPlanes) {
    tavro::LibraryInterface<GfxIFace> gfx("graphics.library", 0);
    RastPort rp;
    gfx->InitRastPort(&rp);

    // The same drawing on CLUT8 and on a planar bitmap of depth 8.
    BitMap *planes = gfx->AllocBitMap(kW, kH, 8, BMF_CLEAR, nullptr);
    ASSERT_NE(planes, nullptr);
    static const UWORD kPattern[2] = {0xF0F0, 0x3C3C};
    auto draw = [&](BitMap *bm) {
        RastPort r;
        gfx->InitRastPort(&r);
        r.BitMap = bm;
        gfx->SetAPen(&r, 0x33);
        gfx->FillRastRect(&r, 0, 0, kW - 1, kH - 1);
        gfx->SetPlaneMask(&r, 0x0F);
        gfx->SetAPen(&r, 0xF5);
        gfx->FillRastRect(&r, 4, 2, 40, 12);
        gfx->SetPlaneMask(&r, 0xFF);
        gfx->SetAPen(&r, 7);
        gfx->SetBPen(&r, 9);
        gfx->SetDrMd(&r, JAM2);
        gfx->Move(&r, 3, 18);
        gfx->Text(&r, "Pens", 4);
        gfx->SetDrMd(&r, COMPLEMENT);
        gfx->Move(&r, 0, 0);
        gfx->Draw(&r, kW - 1, kH - 1);
        gfx->SetDrMd(&r, JAM1);
        r.AreaPtrn = const_cast<UWORD *>(kPattern);
        r.AreaPtSz = 1;
        gfx->SetAPen(&r, 0x81);
        gfx->FillRastRect(&r, 50, 4, 90, 20);
        r.AreaPtrn = nullptr;
        gfx->BltBitMap(bm, 0, 0, bm, 60, 10, 30, 12, 0xC0, 0xFF, nullptr);
    };
    draw(clut);
    draw(planes);
    RastPort readPlanes;
    gfx->InitRastPort(&readPlanes);
    readPlanes.BitMap = planes;
    const std::vector<UBYTE> pens = PensOf(clut);
    ULONG differences = 0, notBackground = 0;
    for (LONG y = 0; y < kH; y++)
        for (LONG x = 0; x < kW; x++) {
            const LONG pen = gfx->GetPixel(&readPlanes, WORD(x), WORD(y));
            differences += pens[size_t(y * kW + x)] != pen;
            notBackground += pen != 0x33;
        }
    EXPECT_GT(notBackground, 200u);
    EXPECT_EQ(differences, 0u);
    // CLUT8 to planes gives the pens, to direct colour nothing (no colours for them here).
    BitMap *copy = gfx->AllocBitMap(kW, kH, 8, BMF_CLEAR, nullptr);
    EXPECT_EQ(gfx->BltBitMap(clut, 0, 0, copy, 0, 0, kW, kH, 0xC0, 0xFF, nullptr), 8);
    readPlanes.BitMap = copy;
    EXPECT_EQ(gfx->GetPixel(&readPlanes, 3, 3), LONG(pens[3 * kW + 3]));

    gfx->FreeBitMap(copy);
    gfx->FreeBitMap(planes);
}
