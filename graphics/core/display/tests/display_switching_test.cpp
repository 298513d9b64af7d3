// Views shown on boards through the window system: the front screen's bitmap copied into
// the board's card memory and the board programmed to show it (read back from card memory
// at the display start the driver got), the display moved between two boards and back to
// the platform's own display, a second view of the same screen doing only what changed,
// and the palette loaded whole on a switch to 8 bits and in changed runs after that.
#include "../../tests/display_fixture.h"
#include <nativechips/native_chips.h>
#include <exec/emulation.h>
#include <exec/interrupts.h>
#include <tavro/host.h>
#include <tavro/hw.h>

namespace vidcore_test {
namespace {

// What the display shows from the start the driver was given: inside every box, the pen
// (8 bits) or the pen's colour from the screen's colour map (RGB16, high byte first).
void ExpectShowsPaint(GfxIFace *gfx, const Logged &start, Screen *screen, ULONG format) {
    const auto *card = reinterpret_cast<const UBYTE *>(start.args[0]);
    const ULONG rowPixels = start.args[1], bpp = PixelFormatBytes[format];
    ASSERT_EQ(start.args[4], format);
    for (LONG k = 0; k < 7; k++)
        for (const LONG dy : {0, 150}) {
            const LONG x = 12 + 80 * k + 23 * (k & 1), y = 22 + 30 * k + dy;
            const UBYTE *p = card + (y * rowPixels + x) * bpp;
            if (format == PIXFMT_CLUT8) {
                EXPECT_EQ(ULONG(p[0]), ULONG(k + 1)) << x << "," << y;
            } else {
                ULONG rgb[3] = {};
                gfx->GetRGB32(screen->ViewPort.ColorMap, ULONG(k + 1), 1, rgb);
                const UWORD want = UWORD((rgb[0] >> 27) << 11 | (rgb[1] >> 26) << 5 | (rgb[2] >> 27));
                EXPECT_EQ(UWORD(p[0] << 8 | p[1]), want) << x << "," << y;
            }
        }
}

TEST_F(DisplaySwitchingTest, ScreensMoveBetweenTwoBoardsAndThePlanarDisplay) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *first = Board({"DISPLAYCHAIN=YES", "MODELSLOTS=MonitorSwitch"}), *second = Board();
    ASSERT_TRUE(first && second);
    const DisplayRecord *mode1 = Mode(first), *mode2 = Mode(second);
    ASSERT_TRUE(mode1 && mode2);

    Screen *a = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode1->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                           TRUE, TAG_END);
    ASSERT_NE(a, nullptr);
    Paint(gfx_.get(), a);
    Show(a);
    BitMap *bmA = a->ViewPort.RasInfo->BitMap;
    auto *recA = static_cast<BoardBitMap *>(first->DisplayedRecord);
    ASSERT_NE(recA, nullptr) << "the screen in front is on the first board's display";
    EXPECT_EQ(recA->bitMap, bmA);
    EXPECT_EQ(first->CurrentFormat, ULONG(PIXFMT_RGB16));
    EXPECT_EQ(first->CurrentMode, mode1->depthInfo[2]);
    std::vector<Logged> calls = Calls(first);
    const Logged *start = Last(calls, BOARD_SET_DISPLAY_START);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->args[0], ULONG(recA->surface.address));
    EXPECT_GE(start->args[0], first->MemoryBase);
    EXPECT_LT(start->args[0], first->MemoryBase + first->MemorySize);
    ExpectShowsPaint(gfx_.get(), *start, a, PIXFMT_RGB16);
    const Logged *dac = Last(calls, BOARD_SET_DAC_FORMAT);
    ASSERT_NE(dac, nullptr);
    EXPECT_EQ(dac->args[0], ULONG(PIXFMT_RGB16));
    const Logged *enable = Last(calls, BOARD_SET_DISPLAY_ENABLE);
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->args[0], 1u) << "the display comes on last";

    // The second board's screen in front: the first board's monitor is left and handed
    // back to the platform's display chain; the second board shows its screen.
    Screen *b = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode2->displayId, SA_Depth, 8, SA_Quiet,
                                           TRUE, TAG_END);
    ASSERT_NE(b, nullptr);
    Paint(gfx_.get(), b);
    Show(b);
    calls = Calls(first);
    const Logged *handedBack = Last(calls, BOARD_MONITOR_SWITCH);
    ASSERT_NE(handedBack, nullptr) << "a board in the display chain hands the monitor back";
    EXPECT_EQ(handedBack->args[0], 0u);
    auto *recB = static_cast<BoardBitMap *>(second->DisplayedRecord);
    ASSERT_NE(recB, nullptr);
    EXPECT_EQ(recB->bitMap, b->ViewPort.RasInfo->BitMap);
    calls = Calls(second);
    start = Last(calls, BOARD_SET_DISPLAY_START);
    ASSERT_NE(start, nullptr);
    ExpectShowsPaint(gfx_.get(), *start, b, PIXFMT_CLUT8);

    // A planar screen of the platform's own display in front: neither board is asked to
    // show anything more, and the first board's record stays its displayed one.
    Screen *planar = intuition_->OpenScreenTags(nullptr, SA_DisplayID, 0x00008000, SA_Depth, 2, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(planar, nullptr);
    Show(planar);
    EXPECT_TRUE(Slots(Calls(second), {BOARD_SET_DISPLAY_START, BOARD_SET_DISPLAY_TIMING}).empty());
    EXPECT_TRUE(Slots(Calls(first), {BOARD_SET_DISPLAY_START, BOARD_SET_DISPLAY_TIMING}).empty());

    // Back to the first board: its card copy is still loaded; the monitor is taken back
    // from the platform's display and the display pointed at the copy again.
    Show(a);
    calls = Calls(first);
    const Logged *takenBack = Last(calls, BOARD_MONITOR_SWITCH);
    ASSERT_NE(takenBack, nullptr);
    EXPECT_EQ(takenBack->args[0], 1u);
    EXPECT_EQ(first->DisplayedRecord, recA);
    start = Last(calls, BOARD_SET_DISPLAY_START);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->args[0], ULONG(recA->surface.address));
    ExpectShowsPaint(gfx_.get(), *start, a, PIXFMT_RGB16);

    intuition_->CloseScreen(planar);
    intuition_->CloseScreen(b);
    intuition_->CloseScreen(a);
}

// A screen of the native modes that the board serves: merging its view gives the native
// chips two stub lists (their display DMA on, then the end of the list) and shows the
// screen on the board; merged again, the view gets stub lists again and stays shown.
TEST_F(DisplaySwitchingTest, MergingAViewOfTheServedNativeModesShowsItOnTheBoard) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board({"FAKENATIVEMODES=Yes"});
    ASSERT_NE(board, nullptr);
    Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, LORES_KEY, SA_Depth, 8, SA_Width, 640, SA_Height,
                                           480, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    Paint(gfx_.get(), s);
    view_ = View{};
    s->ViewPort.Next = nullptr;
    view_.ViewPort = &s->ViewPort;
    Calls(board);
    const std::vector<UWORD> stub = {0x0096, 0x8120, 0xFFFF, 0xFFFE};
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_EQ(gfx_->MrgCop(&view_), 0u);
        for (const cprlist *list : {view_.LOFCprList, view_.SHFCprList}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->Next, nullptr);
            EXPECT_EQ(list->MaxCount, 2);
            EXPECT_EQ(std::vector<UWORD>(list->start, list->start + 4), stub);
        }
        EXPECT_NE(view_.LOFCprList, view_.SHFCprList);
        auto *shown = static_cast<BoardBitMap *>(board->DisplayedRecord);
        ASSERT_NE(shown, nullptr) << "the merge showed the view on the board";
        EXPECT_EQ(shown->bitMap, s->ViewPort.RasInfo->BitMap);
        const std::vector<Logged> calls = Calls(board);
        if (round > 0) continue; // shown already: the board is not programmed anew
        const Logged *start = Last(calls, BOARD_SET_DISPLAY_START);
        ASSERT_NE(start, nullptr);
        ExpectShowsPaint(gfx_.get(), *start, s, PIXFMT_CLUT8);
    }
    gfx_->FreeCprList(view_.LOFCprList);
    gfx_->FreeCprList(view_.SHFCprList);
    intuition_->CloseScreen(s);
}

TEST_F(DisplaySwitchingTest, ASecondViewOfTheSameScreenOnlyPans) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = Mode(board);
    ASSERT_NE(mode, nullptr);
    Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Width, 800,
                                           SA_Height, 600, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    Show(s);
    Calls(board);
    // Scrolled by (100, 50), and once far past the bitmap's end: the start is clamped to
    // the card copy's rows (800 pixels in rows of 896, the model's 128-byte multiple) less
    // the mode's 640 x 480.
    const struct {
        WORD rx, ry;
        ULONG wantX, wantY;
    } cases[] = {{100, 50, 100, 50}, {900, 700, 896 - 640, 600 - 480}};
    for (const auto &c : cases) {
        s->ViewPort.RasInfo->RxOffset = c.rx, s->ViewPort.RasInfo->RyOffset = c.ry;
        Show(s);
        const std::vector<Logged> calls = Calls(board);
        EXPECT_TRUE(Slots(calls, {BOARD_SET_DISPLAY_ENABLE, BOARD_SET_DISPLAY_TIMING, BOARD_SET_PIXEL_CLOCK,
                                  BOARD_SET_DAC_FORMAT, BOARD_SET_PALETTE})
                        .empty())
            << c.rx;
        const Logged *start = Last(calls, BOARD_SET_DISPLAY_START);
        ASSERT_NE(start, nullptr) << c.rx;
        EXPECT_EQ(start->args[2], c.wantX);
        EXPECT_EQ(start->args[3], c.wantY);
        EXPECT_EQ(Slots(calls, {BOARD_SET_DISPLAY_START, BOARD_WAIT_VSYNC}),
                  (std::vector<ULONG>{BOARD_SET_DISPLAY_START, BOARD_WAIT_VSYNC, BOARD_SET_DISPLAY_START}));
    }
    intuition_->CloseScreen(s);
}

TEST_F(DisplaySwitchingTest, PaletteLoadedWholeOnASwitchTo8BitsThenInChangedRuns) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = Mode(board);
    ASSERT_NE(mode, nullptr);
    Screen *deep = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                              TRUE, TAG_END);
    Screen *clut = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Quiet,
                                              TRUE, TAG_END);
    Screen *clut2 = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Quiet,
                                               TRUE, TAG_END);
    ASSERT_TRUE(deep && clut && clut2);
    // The two 8-bit screens differ in entries 5 and 6 and in 200.
    for (Screen *s : {clut, clut2})
        for (ULONG i = 0; i < 256; i++)
            gfx_->SetRGB32CM(s->ViewPort.ColorMap, i, (i * 3) << 24, (i * 5) << 24, (i * 7) << 24);
    for (ULONG i : {5u, 6u, 200u}) gfx_->SetRGB32CM(clut2->ViewPort.ColorMap, i, 0x12000000, 0x34000000, 0x56000000);

    Show(deep);
    Calls(board);
    Show(clut);
    std::vector<Logged> calls = Calls(board);
    std::vector<std::pair<ULONG, ULONG>> loads;
    for (const Logged &c : calls)
        if (c.slot == BOARD_SET_PALETTE) loads.push_back({c.args[0], c.args[1]});
    EXPECT_EQ(loads, (std::vector<std::pair<ULONG, ULONG>>{{0, 256}})) << "one load of the whole palette";
    for (ULONG i = 0; i < 256; i += 17) {
        EXPECT_EQ(board->Palette[i][0], UBYTE(i * 3)) << i;
        EXPECT_EQ(board->Palette[i][1], UBYTE(i * 5)) << i;
        EXPECT_EQ(board->Palette[i][2], UBYTE(i * 7)) << i;
    }

    Show(clut2);
    loads.clear();
    for (const Logged &c : Calls(board))
        if (c.slot == BOARD_SET_PALETTE) loads.push_back({c.args[0], c.args[1]});
    EXPECT_EQ(loads, (std::vector<std::pair<ULONG, ULONG>>{{5, 2}, {200, 1}})) << "only the changed runs";
    EXPECT_EQ(board->Palette[200][0], 0x12);
    EXPECT_EQ(board->Palette[200][2], 0x56);

    intuition_->CloseScreen(clut2);
    intuition_->CloseScreen(clut);
    intuition_->CloseScreen(deep);
}

// A view with nothing visible, handed to the board monitor's load-view hook as the graphics
// library hands views: the board is blanked and nothing is shown.
TEST_F(DisplaySwitchingTest, AViewWithEveryViewportHiddenBlanksTheBoard) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = Mode(board);
    ASSERT_NE(mode, nullptr);
    Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                           TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    Show(s);
    Calls(board);
    MonitorInfo mi{};
    ASSERT_GT(gfx_->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, mode->displayId | 0x102), 16u);
    ASSERT_TRUE(mi.Mspc && mi.Mspc->ms_LoadView);

    s->ViewPort.Modes |= V_VP_HIDE;
    View hidden{};
    hidden.ViewPort = &s->ViewPort;
    Hook *load = mi.Mspc->ms_LoadView;
    EXPECT_EQ(load->h_Entry(load, &hidden, nullptr), 2u) << "nothing visible";
    const std::vector<Logged> calls = Calls(board);
    const Logged *off = Last(calls, BOARD_SET_DISPLAY_ENABLE);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->args[0], 0u);
    EXPECT_EQ(Last(calls, BOARD_SET_DISPLAY_START), nullptr);
    s->ViewPort.Modes &= UWORD(~V_VP_HIDE);
    intuition_->CloseScreen(s);
}

// A board that passes the platform's display through (a flicker fixer in a display chain)
// shows a view of the platform's display in an overlay of the standard and interlace the
// monitor asks for: kept while they stay, made anew when they change, and taken away when
// a board screen comes in front.
TEST_F(DisplaySwitchingTest, TheFlickerFixerShowsThePlatformsDisplayInAPassThroughOverlay) {
    ASSERT_TRUE(intuition_ && gfx_);
    const ULONG flags = BOARDF_FLICKER_FIXER | BOARDF_DISPLAYCHAIN;
    const std::string flagTool = "MODELFLAGS=" + std::to_string(flags);
    BoardContext *board = Board({flagTool.c_str(), "MODELSLOTS=Overlay|MonitorSwitch"});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->BoardFlags & flags, flags);
    auto *g = reinterpret_cast<GfxBase *>(gfx_.get()->Data.LibBase);
    MonitorSpec *monitor = g->current_monitor;
    ASSERT_NE(monitor, nullptr);
    const UWORD monitorFlags = monitor->ms_Flags;
    auto fixers = [&] {
        std::vector<OverlayNode *> out;
        for (auto *ov = reinterpret_cast<OverlayNode *>(board->Overlays.mlh_Head); ov->succ; ov = ov->succ)
            if (ov->type == 1) out.push_back(ov);
        return out;
    };
    auto attr = [&](OverlayNode *ov, ULONG tag) {
        ULONG value = 0xDEAD;
        const TagItem tags[] = {{tag, ULONG(&value)}, {TAG_DONE, 0}};
        reinterpret_cast<ULONG (*)(BoardContext *, APTR, ULONG, const TagItem *)>(board->GetOverlayAttrsHook)(
            board, ov->handle, ov->type, tags);
        return value;
    };
    constexpr ULONG kSourceInterlaced = 0x80000010, kSourceStandard = 0x80000011;

    const struct {
        const char *what;
        UWORD standardBits;
        bool renewed;
        ULONG standard;
    } views[] = {{"the standard of bit 0x2 (the overlay may be there from the start)", 0x2, true, 1}, {"the same again", 0x2, false, 1},
                 {"the other standard", 0x1, true, 0}};
    OverlayNode *last = nullptr;
    for (const auto &v : views) {
        monitor->ms_Flags = UWORD((monitorFlags & ~3) | v.standardBits);
        gfx_->ShowView(nullptr);
        const std::vector<Logged> calls = Calls(board);
        const std::vector<OverlayNode *> now = fixers();
        ASSERT_EQ(now.size(), 1u) << v.what;
        if (last) {
            EXPECT_EQ(Last(calls, BOARD_CREATE_OVERLAY_HOOK) != nullptr, v.renewed) << v.what;
            EXPECT_EQ(Last(calls, BOARD_DELETE_OVERLAY_HOOK) != nullptr, v.renewed) << v.what;
        }
        EXPECT_EQ(attr(now[0], kSourceStandard), v.standard) << v.what;
        EXPECT_EQ(attr(now[0], kSourceInterlaced), 0u) << v.what << ": no view, no interlace";
        EXPECT_EQ(attr(now[0], OVA_Enable), 1u) << v.what;
        EXPECT_EQ(attr(now[0], OVA_Visible), 1u) << v.what;
        EXPECT_EQ(board->DisplayedRecord, nullptr);
        last = now[0];
    }
    monitor->ms_Flags = monitorFlags;

    Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, Mode(board)->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                           TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    Show(s);
    EXPECT_TRUE(fixers().empty()) << "a board screen in front takes the pass-through away";
    EXPECT_NE(board->DisplayedRecord, nullptr);
    intuition_->CloseScreen(s);
}

// A bitmap shown in a mode of another pixel format: its card copy is converted from the
// bitmap's format, and converted back when the copy goes (here because the screen's mode
// changes to the bitmap's own format).
TEST_F(DisplaySwitchingTest, ABitMapShownInAModeOfAnotherFormatIsConvertedBothWays) {
    ASSERT_TRUE(intuition_ && gfx_);
    // Planar, 8-bit, RGB16 and RGB16PC modes.
    const std::string formats = "MODELFORMATS=" + std::to_string(0x0403 | (1 << PIXFMT_RGB16PC));
    BoardContext *board = Board({formats.c_str()});
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = Mode(board);
    ASSERT_NE(mode, nullptr);
    constexpr ULONG kFormatTag = 0x80000002;
    BitMap *bm = vc_->AllocBitMapTags(nullptr, 640, 480, kFormatTag, ULONG(PIXFMT_RGB16PC), TAG_DONE);
    ASSERT_NE(bm, nullptr);
    ASSERT_EQ(bm->pad & 0x3F, ULONG(PIXFMT_RGB16PC));
    // RGB 5-6-5 values, low byte first in the bitmap.
    auto value = [](LONG x, LONG y) { return UWORD(x * 97 + y * 31); };
    for (LONG y = 0; y < 480; y++)
        for (LONG x = 0; x < 640; x++) {
            UBYTE *p = bm->Planes[0] + y * bm->BytesPerRow + 2 * x;
            p[0] = UBYTE(value(x, y)), p[1] = UBYTE(value(x, y) >> 8);
        }
    Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_BitMap, bm,
                                           SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(s, nullptr);
    Show(s);
    auto *rec = static_cast<BoardBitMap *>(board->DisplayedRecord);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->surface.pixelFormat, ULONG(PIXFMT_RGB16));
    auto *card = static_cast<UBYTE *>(rec->surface.address);
    for (const auto &[x, y] : {std::pair{0, 0}, {639, 0}, {123, 321}, {639, 479}}) {
        const UBYTE *p = card + y * rec->surface.bytesPerRow + 2 * x;
        EXPECT_EQ(UWORD(p[0] << 8 | p[1]), value(x, y)) << x << "," << y << ": high byte first on the card";
    }
    card[5 * rec->surface.bytesPerRow + 10] = 0x12, card[5 * rec->surface.bytesPerRow + 11] = 0x34;

    s->ViewPort.ColorMap->VPModeID = mode->displayId | 0x100;
    Show(s);
    ASSERT_NE(board->DisplayedRecord, nullptr);
    EXPECT_EQ(static_cast<BoardBitMap *>(board->DisplayedRecord)->surface.pixelFormat, ULONG(PIXFMT_RGB16PC));
    const UBYTE *main = bm->Planes[1] + 5 * bm->BytesPerRow + 10;
    EXPECT_EQ(main[0], 0x34) << "back in the bitmap's own order";
    EXPECT_EQ(main[1], 0x12);
    main = bm->Planes[1] + 321 * bm->BytesPerRow + 2 * 123;
    EXPECT_EQ(UWORD(main[1] << 8 | main[0]), value(123, 321));
    intuition_->CloseScreen(s);
    vc_->FreeBitMapTagList(nullptr, bm, nullptr);
}

// BlackSwitching: a bitmap whose card copy is not loaded yet comes to the front with the
// display off while it is uploaded, and on again afterwards; without the option, or when
// the copy is loaded already, the display stays on.
TEST_F(DisplaySwitchingTest, BlackSwitchingTurnsTheDisplayOffWhileANewCopyIsUploaded) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = Mode(board);
    ASSERT_NE(mode, nullptr);
    Screen *front = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Quiet, TRUE,
                                               TAG_END);
    ASSERT_NE(front, nullptr);
    Show(front);
    constexpr ULONG kFormatTag = 0x80000002;
    const struct {
        const char *what;
        bool option, loadedBefore;
        std::vector<ULONG> enables; // the arguments of SetDisplayEnable, in order
    } cases[] = {
        {"BlackSwitching, a copy not loaded", true, false, {0, 1}},
        {"BlackSwitching, the copy loaded already", true, true, {}},
        {"without BlackSwitching", false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BitMap *bm = vc_->AllocBitMapTags(nullptr, 640, 480, kFormatTag, ULONG(PIXFMT_CLUT8), TAG_DONE);
        ASSERT_NE(bm, nullptr);
        Screen *s = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_BitMap, bm,
                                               SA_Quiet, TRUE, TAG_END);
        ASSERT_NE(s, nullptr);
        if (c.loadedBefore) {
            Show(s);
            Show(front);
        }
        if (c.option) base()->optionFlags |= OPTF_BLACKSWITCH;
        else base()->optionFlags &= ~OPTF_BLACKSWITCH;
        Calls(board);
        Show(s);
        const std::vector<Logged> calls = Calls(board);
        base()->optionFlags &= ~OPTF_BLACKSWITCH;
        ASSERT_NE(board->DisplayedRecord, nullptr);
        EXPECT_EQ(static_cast<BoardBitMap *>(board->DisplayedRecord)->bitMap, bm);
        std::vector<ULONG> enables;
        for (const Logged &l : calls)
            if (l.slot == BOARD_SET_DISPLAY_ENABLE) enables.push_back(l.args[0]);
        EXPECT_EQ(enables, c.enables);
        if (!c.enables.empty()) {
            // Off before the new start is programmed, on after the last one.
            const std::vector<ULONG> order = Slots(calls, {BOARD_SET_DISPLAY_ENABLE, BOARD_SET_DISPLAY_START});
            ASSERT_GE(order.size(), 3u);
            EXPECT_EQ(order.front(), ULONG(BOARD_SET_DISPLAY_ENABLE));
            EXPECT_EQ(order.back(), ULONG(BOARD_SET_DISPLAY_ENABLE));
        }
        Show(front);
        intuition_->CloseScreen(s);
        vc_->FreeBitMapTagList(nullptr, bm, nullptr);
    }
    intuition_->CloseScreen(front);
}

// The native chips' sync registers and the vertical-blank limits, read back from the chip
// model after the fake-native monitor became current.
struct NativeSync {
    UWORD htotal, hsstrt, hsstop, hcenter, vtotal, vsstrt, vsstop;
};
constexpr ULONG kSyncRegisters[] = {0x1C0, 0x1DE, 0x1C2, 0x1E2, 0x1C8, 0x1E0, 0x1CA};

class NativeSyncTest : public DisplaySwitchingTest {
protected:
    // A display-chain board serving the native modes, and a screen of them.
    bool Open() {
        board_ = Board({"FAKENATIVEMODES=Yes", "DISPLAYCHAIN=YES", "MODELSLOTS=MonitorSwitch"});
        if (!board_) return false;
        screen_ = intuition_->OpenScreenTags(nullptr, SA_DisplayID, LORES_KEY, SA_Depth, 8, SA_Width, 640,
                                             SA_Height, 480, SA_Quiet, TRUE, TAG_END);
        return screen_ != nullptr;
    }
    // The platform's own monitor current, then the native modes' monitor again.
    void ShowNativeAgain() {
        View none{};
        gfx_->ShowView(&none);
        Show(screen_);
    }
    // The board gets the monitor twice on the way back: from the sync hook, then when its
    // display takes the view again.
    static ULONG SwitchesOn(const std::vector<Logged> &calls) {
        return ULONG(std::count_if(calls.begin(), calls.end(), [](const Logged &c) {
            return c.slot == BOARD_MONITOR_SWITCH && c.args[0] == 1;
        }));
    }
    void TearDown() override {
        if (screen_) {
            gfx_->ShowView(nullptr);
            intuition_->CloseScreen(screen_);
        }
        DisplaySwitchingTest::TearDown();
    }
    GfxBase *Base() { return reinterpret_cast<GfxBase *>(gfx_.library()); }

    tavro::hw::NativeDisplayChips chips_;
    BoardContext *board_ = nullptr;
    Screen *screen_ = nullptr;
};

// 68k code reaching a monitor hook's 68k entry (the trap cell in the hook's h_SubEntry) by
// a jump, with the graphics library in A6.
ULONG Call68kHook(const Hook *hook, Library *graphics, APTR a0, APTR a1) {
    const ULONG cell = ULONG(uintptr_t(hook->h_SubEntry));
    alignas(4) const UWORD jump[] = {0x4EF9, UWORD(cell >> 16), UWORD(cell)}; // jmp cell
    return IExec->EmulateTags(const_cast<UWORD *>(jump), ET_RegisterA0, a0, ET_RegisterA(1), a1, ET_RegisterA6,
                              graphics, TAG_DONE);
}

// On chips with programmable sync the monitor's sync hook gives the native chips a line of
// 0x71 colour clocks and a frame of 0x20C lines with their sync and centre positions, and
// the graphics base a vertical blank from line 0 to 29; on other chips it writes nothing.
// The board of the display chain takes the monitor either way.
TEST_F(NativeSyncTest, ProgrammableSyncChipsGetTheNativeTiming) {
    ASSERT_TRUE(intuition_ && gfx_);
    ASSERT_TRUE(Open());
    const NativeSync want = {0x71, 0x0A, 0x13, 0x42, 0x20C, 9, 0x12};
    const UWORD *wanted = &want.htotal;
    struct Case {
        UBYTE chipRev;
        bool programmed;
    } const cases[] = {{0x02, true}, {0x08, true}, {0x0A, true}, {0x00, false}, {0x01 | 0x04, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.chipRev));
        const ULONG before = chips_.Writes(0x1C0);
        Base()->ChipRevBits0 = c.chipRev;
        Base()->VBlankStart = Base()->VBlankStop = 0x5555;
        Calls(board_);
        ShowNativeAgain();
        EXPECT_EQ(SwitchesOn(Calls(board_)), 2u);
        if (!c.programmed) {
            EXPECT_EQ(chips_.Writes(0x1C0), before);
            EXPECT_EQ(Base()->VBlankStart, 0x5555);
            EXPECT_EQ(Base()->VBlankStop, 0x5555);
            continue;
        }
        EXPECT_EQ(chips_.Writes(0x1C0), before + 1) << "written once per switch to the monitor";
        for (size_t k = 0; k < std::size(kSyncRegisters); k++) {
            UWORD v = 0;
            EXPECT_TRUE(chips_.Written(kSyncRegisters[k], v)) << std::hex << kSyncRegisters[k];
            EXPECT_EQ(v, wanted[k]) << std::hex << kSyncRegisters[k];
        }
        EXPECT_EQ(Base()->VBlankStart, 0);
        EXPECT_EQ(Base()->VBlankStop, 29);
    }
}

// A system without the native chips gives the monitor a hook that only hands it to the
// board: the chips are never touched, whatever the revision byte says.
TEST_F(NativeSyncTest, WithoutNativeChipsOnlyTheBoardTakesTheMonitor) {
    ASSERT_TRUE(intuition_ && gfx_);
    base()->nativeChipSet = 0;
    ASSERT_TRUE(Open());
    Base()->ChipRevBits0 = 0x0A;
    Calls(board_);
    ShowNativeAgain();
    EXPECT_EQ(SwitchesOn(Calls(board_)), 2u);
    for (ULONG reg : kSyncRegisters) EXPECT_EQ(chips_.Writes(reg), 0u) << std::hex << reg;
    // The same from 68k code.
    Hook *sync = Base()->current_monitor && Base()->current_monitor->ms_Special
                     ? Base()->current_monitor->ms_Special->spm_DoMonitor
                     : nullptr;
    ASSERT_TRUE(sync && sync->h_SubEntry);
    EXPECT_EQ(Call68kHook(sync, gfx_.library(), Base()->current_monitor, nullptr), 0u);
    EXPECT_EQ(SwitchesOn(Calls(board_)), 1u);
    for (ULONG reg : kSyncRegisters) EXPECT_EQ(chips_.Writes(reg), 0u) << std::hex << reg;
}

// One vertical blank of the native chips through the kernel's chain: the vertical total,
// the beam control, the frame kind, the vertical-blank lines and the frame's program
// reloaded as the frame needs, and the second CIA's clock restarted at the beam's
// horizontal position.
TEST_F(NativeSyncTest, VerticalBlankReloadsTheNativeFrameRegisters) {
    ASSERT_TRUE(intuition_ && gfx_);
    ASSERT_TRUE(Open());
    Base()->ChipRevBits0 = 0;
    ShowNativeAgain();
    GfxBase *g = Base();
    ASSERT_NE(g->current_monitor, nullptr);
    MonitorSpec *boardMonitor = g->current_monitor;
    const UWORD savedBeamcon = boardMonitor->ms_BeamControl;
    boardMonitor->ms_BeamControl = 0x2A20;
    MonitorSpec platformMonitor{};
    platformMonitor.ms_TotalRows = 0x139;
    platformMonitor.ms_BeamControl = 0x2A20;
    auto *lof = reinterpret_cast<UWORD *>(0x00112230), *shf = reinterpret_cast<UWORD *>(0x00445560);
    const UWORD savedModes = g->Modes, savedFlags = g->DisplayFlags;
    enum Monitor { OnBoard, Platform, NoMonitor };
    enum List { Lof, Shf, NotReloaded };
    struct Case {
        const char *what;
        Monitor monitor;
        UWORD modes, flags;
        UBYTE rev, pending;
        UWORD line;
        bool longFrame;
        // expected
        UWORD vtotal; // 0: not written
        List list;
        UWORD vbstrt, vbstop;
        int vposw;    // -1: not written
        ULONG beamconWrites;
        UWORD beamcon;
        UBYTE pendingAfter;
    } const cases[] = {
        {"short frame made long, blank a line late", OnBoard, 0, 0, 0, 0x04, 0x105, false, 0x20C, Lof, 21, 40, 0x8001, 0, 0, 0x04},
        {"frame kind kept", OnBoard, 0, 0x04, 0, 0, 0x105, false, 0x20C, Lof, 20, 40, -1, 0, 0, 0},
        {"platform monitor, beam control pending", Platform, 0, 0, 0, 0x10, 0x105, true, 0x139, Lof, 20, 40, -1, 1, 0x2A20, 0},
        {"no monitor: no limits", NoMonitor, 0, 0, 0, 0x10, 0x105, true, 0, Lof, 0, 0, -1, 0, 0, 0x10},
        {"beam control every frame, held while reloading", OnBoard, 0, 0x08, 0x01, 0x10, 0x105, true, 0x20C, Lof, 20, 40, -1, 2, 0x0A20, 0},
        {"interlaced long frame", OnBoard, V_LACE, 0, 0, 0x04, 0x105, true, 0x20C, Lof, 21, 40, -1, 0, 0, 0x04},
        {"interlaced short frame", OnBoard, V_LACE, 0, 0, 0x04, 0x105, false, 0x20C, Shf, 20, 40, -1, 0, 0, 0x04},
        {"interlaced past the limit line", OnBoard, V_LACE, 0, 0, 0, 0x190, true, 0x20C, NotReloaded, 0, 0, -1, 0, 0, 0},
        {"interlaced past the limit, line not checked", OnBoard, V_LACE, 0x08, 0, 0, 0x190, false, 0x20C, Shf, 20, 40, -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g->current_monitor = c.monitor == OnBoard ? boardMonitor : c.monitor == Platform ? &platformMonitor : nullptr;
        g->Modes = c.modes;
        g->DisplayFlags = c.flags;
        g->ChipRevBits0 = c.rev;
        g->SyncPending = c.pending;
        g->VBlankStart = 20;
        g->VBlankStop = 40;
        g->ReloadLimitLine = 300;
        g->LOFlist = lof;
        g->SHFlist = shf;
        chips_.PlaceBeam(c.line, 0x37, c.longFrame);
        const ULONG vtotals = chips_.Writes(0x1C8), starts = chips_.Writes(0x1CC), vposws = chips_.Writes(0x02A),
                    beamcons = chips_.Writes(0x1DC), frames = g->VBCounter;
        HwWrite8(reinterpret_cast<APTR>(0xBFDF00), 0x80); // the clock's bytes would set the alarm
        tavro::RaiseInterrupt(INTB_VERTB);
        EXPECT_EQ(g->VBCounter, frames + 1);
        UWORD v = 0;
        EXPECT_EQ(chips_.Writes(0x1C8), vtotals + (c.vtotal ? 1 : 0));
        if (c.vtotal && chips_.Written(0x1C8, v)) {
            EXPECT_EQ(v, c.vtotal);
        }
        EXPECT_EQ(chips_.Writes(0x02A), vposws + (c.vposw >= 0 ? 1 : 0));
        if (c.vposw >= 0 && chips_.Written(0x02A, v)) {
            EXPECT_EQ(v, UWORD(c.vposw));
        }
        EXPECT_EQ(chips_.Writes(0x1DC), beamcons + c.beamconWrites);
        if (c.beamconWrites && chips_.Written(0x1DC, v)) {
            EXPECT_EQ(v, c.beamcon);
        }
        EXPECT_EQ(g->SyncPending, c.pendingAfter);
        EXPECT_EQ(chips_.Writes(0x1CC), starts + (c.list == NotReloaded ? 0 : 1));
        if (c.list != NotReloaded) {
            UWORD high = 0, low = 0;
            ASSERT_TRUE(chips_.Written(0x1CC, v));
            EXPECT_EQ(v, c.vbstrt);
            ASSERT_TRUE(chips_.Written(0x1CE, v));
            EXPECT_EQ(v, c.vbstop);
            ASSERT_TRUE(chips_.Written(0x084, high) && chips_.Written(0x086, low));
            EXPECT_EQ(ULONG(high) << 16 | low, ULONG(reinterpret_cast<uintptr_t>(c.list == Lof ? lof : shf)));
        }
        // The clock: high and middle bytes 0, the low byte the beam's horizontal position,
        // written while bit 7 of control register B was clear, which is set again after.
        EXPECT_EQ(chips_.TimeOfDay(), 0x000037u);
        EXPECT_EQ(chips_.ControlB() & 0x80, 0x80);
        HwWrite8(reinterpret_cast<APTR>(0xBFDF00), 0x00);
        HwWrite8(reinterpret_cast<APTR>(0xBFD800), 0xEE);
    }
    g->current_monitor = boardMonitor;
    boardMonitor->ms_BeamControl = savedBeamcon;
    g->Modes = savedModes;
    g->DisplayFlags = savedFlags;
}

// From 68k code the merge hook takes its monitor in A0 and the view in A1, the sync hook the
// display argument in A0, both the graphics base through the library in A6: the view gets
// the two stub lists and is shown on the board, the chips get the native sync, and the board
// the monitor.
TEST_F(NativeSyncTest, HooksIn68kCodeTakeTheirArgumentsInRegisters) {
    ASSERT_TRUE(intuition_ && gfx_);
    ASSERT_TRUE(Open());
    MonitorInfo mi{};
    ASSERT_GT(gfx_->GetDisplayData(nullptr, &mi, sizeof mi, DTAG_MNTR, LORES_KEY), 16u);
    MonitorSpec *ms = mi.Mspc;
    ASSERT_TRUE(ms && ms->ms_MergeView && ms->ms_Special && ms->ms_Special->spm_DoMonitor);
    ASSERT_NE(ms->ms_MergeView->h_SubEntry, nullptr);
    ASSERT_NE(ms->ms_Special->spm_DoMonitor->h_SubEntry, nullptr);
    Library *graphics = gfx_.library();

    View view{};
    screen_->ViewPort.Next = nullptr;
    view.ViewPort = &screen_->ViewPort;
    Calls(board_);
    EXPECT_EQ(Call68kHook(ms->ms_MergeView, graphics, ms, &view), 0u);
    const std::vector<UWORD> stub = {0x0096, 0x8120, 0xFFFF, 0xFFFE};
    for (const cprlist *list : {view.LOFCprList, view.SHFCprList}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->MaxCount, 2);
        EXPECT_EQ(std::vector<UWORD>(list->start, list->start + 4), stub);
    }
    auto *shown = static_cast<BoardBitMap *>(board_->DisplayedRecord);
    ASSERT_NE(shown, nullptr) << "the monitor in A0 named the board";
    EXPECT_EQ(shown->bitMap, screen_->ViewPort.RasInfo->BitMap);
    EXPECT_NE(Last(Calls(board_), BOARD_SET_DISPLAY_START), nullptr);

    GfxBase *g = Base();
    g->ChipRevBits0 = 0x08;
    g->VBlankStart = g->VBlankStop = 0x5555;
    const ULONG before = chips_.Writes(0x1C0);
    EXPECT_EQ(Call68kHook(ms->ms_Special->spm_DoMonitor, graphics, ms, nullptr), 0u);
    EXPECT_EQ(SwitchesOn(Calls(board_)), 1u);
    EXPECT_EQ(chips_.Writes(0x1C0), before + 1);
    const NativeSync want = {0x71, 0x0A, 0x13, 0x42, 0x20C, 9, 0x12};
    for (size_t k = 0; k < std::size(kSyncRegisters); k++) {
        UWORD v = 0;
        EXPECT_TRUE(chips_.Written(kSyncRegisters[k], v)) << std::hex << kSyncRegisters[k];
        EXPECT_EQ(v, (&want.htotal)[k]) << std::hex << kSyncRegisters[k];
    }
    EXPECT_EQ(g->VBlankStart, 0);
    EXPECT_EQ(g->VBlankStop, 29);
    gfx_->FreeCprList(view.LOFCprList);
    gfx_->FreeCprList(view.SHFCprList);
}

// The chip queue at a vertical blank: with entries on it, a held-back chip interrupt (flag
// 0x40) is cleared and raised again by 0x8040 to interrupt enable and request, and every
// entry loses bit 0x80 of its control word (its other bits stay); an empty queue leaves the
// flag and the chips alone.
TEST_F(NativeSyncTest, VerticalBlankRaisesTheChipQueuesHeldInterrupt) {
    ASSERT_TRUE(intuition_ && gfx_);
    ASSERT_TRUE(Open());
    Base()->ChipRevBits0 = 0;
    ShowNativeAgain();
    GfxBase *g = Base();
    struct Case {
        const char *what;
        bool queued;
        UWORD flags;
        // expected
        bool raised;
        UWORD flagsAfter;
    } const cases[] = {
        {"held interrupt, entries queued", true, 0x0041, true, 0x0001},
        {"entries queued, nothing held", true, 0x0001, false, 0x0001},
        {"empty queue: the flag waits", false, 0x0040, false, 0x0040},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChipQueueEntry entries[3] = {};
        const UWORD controls[3] = {0x0080, 0x80C3, 0x0003};
        for (int k = 0; k < 3; k++) {
            entries[k].Next = k < 2 ? &entries[k + 1] : nullptr;
            entries[k].Control = controls[k];
        }
        g->ChipQueue = c.queued ? &entries[0] : nullptr;
        g->ChipQueueTail = c.queued ? &entries[2] : nullptr;
        g->ChipQueueFlags = c.flags;
        HwWrite16(reinterpret_cast<APTR>(0xDFF09A), 0x7FFF);
        HwWrite16(reinterpret_cast<APTR>(0xDFF09C), 0x7FFF);
        const ULONG enables = chips_.Writes(0x09A), requests = chips_.Writes(0x09C), frames = g->VBCounter;
        tavro::RaiseInterrupt(INTB_VERTB);
        EXPECT_EQ(g->VBCounter, frames + 1);
        EXPECT_EQ(g->ChipQueueFlags, c.flagsAfter);
        EXPECT_EQ(chips_.Writes(0x09A), enables + (c.raised ? 1 : 0));
        EXPECT_EQ(chips_.Writes(0x09C), requests + (c.raised ? 1 : 0));
        UWORD v = 0;
        if (c.raised && chips_.Written(0x09A, v)) {
            EXPECT_EQ(v, 0x8040);
        }
        if (c.raised && chips_.Written(0x09C, v)) {
            EXPECT_EQ(v, 0x8040);
        }
        EXPECT_EQ(chips_.InterruptsEnabled(), c.raised ? 0x0040 : 0);
        EXPECT_EQ(chips_.InterruptsRequested(), c.raised ? 0x0040 : 0);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(entries[k].Control, c.queued ? UWORD(controls[k] & ~0x80) : controls[k]) << k;
        EXPECT_EQ(g->ChipQueue, c.queued ? &entries[0] : nullptr) << "the entries stay queued";
    }
    g->ChipQueue = g->ChipQueueTail = nullptr;
    g->ChipQueueFlags = 0;
}

} // namespace
} // namespace vidcore_test
