// Views shown on boards through the window system: the front screen's bitmap copied into
// the board's card memory and the board programmed to show it (read back from card memory
// at the display start the driver got), the display moved between two boards and back to
// the platform's own display, a second view of the same screen doing only what changed,
// and the palette loaded whole on a switch to 8 bits and in changed runs after that.
#include "board_fixture.h"
#include <graphics/gfxbase.h>
#include <graphics/view.h>
#include <graphics/displayinfo.h>
#include <graphics/monitor.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <nativechips/native_chips.h>
#include <exec/interrupts.h>
#include <tavro/host.h>
#include <tavro/hw.h>
#include <algorithm>
#include <cstring>
#include <map>

namespace vidcore_test {
namespace {

struct Logged {
    ULONG slot;
    std::vector<ULONG> args;
};

class DisplaySwitchingTest : public BoardTest {
protected:
    // A model board with one 640 x 480 mode in the display database.
    BoardContext *Board(std::vector<CONST_STRPTR> extra = {}) {
        std::vector<CONST_STRPTR> tools = {"MODE=640x480@60"};
        tools.insert(tools.end(), extra.begin(), extra.end());
        BoardContext *board = InitModelBoard(tools);
        if (!board || vc_->CreateScreenModes(board) != 1) return nullptr;
        logSeen_[board] = LogOf(board)->count;
        return board;
    }
    const DisplayRecord *Mode(BoardContext *board) {
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == 640 && (rec->displayId >> 20) != 0xFFF) return rec;
        }
        return nullptr;
    }
    // The calls the board's driver got since the last look.
    std::vector<Logged> Calls(BoardContext *board) {
        ModelCallLog *log = LogOf(board);
        std::vector<Logged> out;
        for (ULONG k = logSeen_[board]; k < log->count && k < MODEL_LOG_CALLS; k++)
            out.push_back({log->calls[k].slot, std::vector<ULONG>(log->calls[k].args, log->calls[k].args + 5)});
        logSeen_[board] = log->count;
        return out;
    }
    static std::vector<ULONG> Slots(const std::vector<Logged> &calls, std::vector<ULONG> wanted) {
        std::vector<ULONG> out;
        for (const Logged &c : calls)
            if (std::find(wanted.begin(), wanted.end(), c.slot) != wanted.end()) out.push_back(c.slot);
        return out;
    }
    static const Logged *Last(const std::vector<Logged> &calls, ULONG slot) {
        const Logged *found = nullptr;
        for (const Logged &c : calls)
            if (c.slot == slot) found = &c;
        return found;
    }
    // The window system here builds no views: the view of one screen, loaded as it would.
    void Show(Screen *screen) {
        view_ = View{};
        screen->ViewPort.Next = nullptr;
        view_.ViewPort = &screen->ViewPort;
        gfx_->ShowView(&view_);
    }

    View view_{};

    tavro::LibraryInterface<IntuitionIFace> intuition_{"intuition.library", 0};
    tavro::LibraryInterface<GfxIFace> gfx_{"graphics.library", 0};
    std::map<const BoardContext *, ULONG> logSeen_;
};

// The boxes Paint draws: pen k + 1 from (10 + 80k, 20 + 30k) to (70 + 80k, 300 + 20k).
void Paint(GfxIFace *gfx, Screen *screen) {
    for (LONG k = 0; k < 7; k++) {
        gfx->SetAPen(&screen->RastPort, ULONG(k + 1));
        gfx->FillRastRect(&screen->RastPort, WORD(10 + 80 * k), WORD(20 + 30 * k), WORD(70 + 80 * k), WORD(300 + 20 * k));
    }
}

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

} // namespace
} // namespace vidcore_test
