// Frame waits, scrolling and double buffering of screens on boards, through the graphics
// library: on the Radeon (whose vertical-blank interrupt comes once a frame of virtual
// time) a flip shows the new buffer at once and its messages come back at the next
// vertical blank, and the waits sleep until that blank; on the model board, which has no
// interrupt, a flip waits for the driver's sync (unless NoVSync) and replies at once.
#include "../../tests/board_fixture.h"
#include <graphics/gfxbase.h>
#include <graphics/view.h>
#include <graphics/rastport.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <tavro/hw.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <vidcore/board_offsets.h>
#include <algorithm>
#include <vector>

namespace vidcore_test {
namespace {

using tavro::hw::Model;

class ViewportSyncTest : public BoardTest {
protected:
    // The board's mode of this size, in the display database.
    static const DisplayRecord *ModeOf(BoardContext *board, UWORD width) {
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == width && (rec->displayId >> 20) != 0xFFF) return rec;
        }
        return nullptr;
    }
    Screen *Open(ULONG displayId, ULONG depth) {
        return intuition_->OpenScreenTags(nullptr, SA_DisplayID, displayId, SA_Depth, depth, SA_Quiet, TRUE, TAG_END);
    }
    // The window system here builds no views: the view of one screen, loaded as it would.
    void Show(Screen *screen) {
        view_ = View{};
        screen->ViewPort.Next = nullptr;
        view_.ViewPort = &screen->ViewPort;
        gfx_->ShowView(&view_);
    }
    // A double-buffer record whose messages go back to two ports of the test's.
    DBufInfo *Record(ViewPort *vp, bool withPorts) {
        DBufInfo *dbi = gfx_->AllocDBufInfo(vp);
        if (dbi && withPorts) {
            ports_.push_back(IExec->CreateMsgPort());
            dbi->dbi_SafeMessage.mn_ReplyPort = ports_.back();
            ports_.push_back(IExec->CreateMsgPort());
            dbi->dbi_DispMessage.mn_ReplyPort = ports_.back();
        }
        records_.push_back(dbi);
        return dbi;
    }
    void TearDown() override {
        for (DBufInfo *dbi : records_) gfx_->FreeDBufInfo(dbi);
        for (MsgPort *port : ports_) IExec->DeleteMsgPort(port);
        BoardTest::TearDown();
    }
    // How many times each of the record's messages came back so far.
    static std::pair<int, int> Replies(const DBufInfo *dbi) {
        auto count = [](MsgPort *port) {
            int n = 0;
            while (IExec->GetMsg(port)) n++;
            return n;
        };
        return {count(dbi->dbi_SafeMessage.mn_ReplyPort), count(dbi->dbi_DispMessage.mn_ReplyPort)};
    }

    View view_{};
    std::vector<MsgPort *> ports_;
    std::vector<DBufInfo *> records_;
    tavro::LibraryInterface<IntuitionIFace> intuition_{"intuition.library", 0};
    tavro::LibraryInterface<GfxIFace> gfx_{"graphics.library", 0};
};

class RadeonSyncTest : public ViewportSyncTest {
protected:
    void SetUp() override {
        onRadeon_ = true;
        radeonMonitor_ = true;
        ViewportSyncTest::SetUp();
    }
    static constexpr UQUAD kFrame = 16667; // the model's frame in virtual microseconds
    // Where the display engine reads the picture from (its CRTC offset register).
    static const UBYTE *Shown(const BoardContext *board) {
        const auto *regs = reinterpret_cast<const UBYTE *>(board->RegisterBase);
        return reinterpret_cast<const UBYTE *>(board->ApertureBase + HwRead32(regs + 0x0224, HWB_SYNC));
    }
    // Whether `after` is the first vertical blank after `before`, give or take the few
    // microseconds the interrupt's register work takes.
    static bool AtNextBlank(UQUAD before, UQUAD after) {
        const UQUAD blank = (before / kFrame + 1) * kFrame;
        return after >= blank && after < blank + 100;
    }
    Screen *OpenDesktopSized(BoardContext **board) {
        *board = InitModelBoard({});
        if (!*board || vc_->CreateScreenModes(*board) != 1) return nullptr;
        const DisplayRecord *mode = ModeOf(*board, 1024);
        return mode ? Open(mode->displayId | 0x102, 16) : nullptr;
    }
};

// Frame f of the animation: a dark background and a box that moves 90 pixels a frame.
constexpr ULONG kBackground = 0xFF203040, kBox = 0xFFF0C020;
LONG BoxLeft(int frame) { return 40 + 90 * frame; }
constexpr LONG kBoxTop = 100, kBoxSize = 64;

void DrawFrame(GfxIFace *gfx, BitMap *bm, int frame) {
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm;
    gfx->SetRastPortAttrsTags(&rp, RPTAG_APenColor, kBackground, TAG_END);
    gfx->FillRastRect(&rp, 0, 0, 1023, 767);
    gfx->SetRastPortAttrsTags(&rp, RPTAG_APenColor, kBox, TAG_END);
    gfx->FillRastRect(&rp, WORD(BoxLeft(frame)), kBoxTop, WORD(BoxLeft(frame) + kBoxSize - 1), kBoxTop + kBoxSize - 1);
}

UWORD Rgb16(ULONG argb) { return UWORD((argb >> 19 & 0x1F) << 11 | (argb >> 10 & 0x3F) << 5 | (argb >> 3 & 0x1F)); }

// Whether the 16-bit picture at `shown` (rows of `pitch` bytes) is frame f, checked on
// the rows through the box and above it.
void ExpectShowsFrame(const UBYTE *shown, ULONG pitch, int frame) {
    for (const LONG y : {LONG(0), kBoxTop - 1, kBoxTop, kBoxTop + kBoxSize / 2, kBoxTop + kBoxSize - 1}) {
        LONG wrong = 0;
        for (LONG x = 0; x < 1024; x++) {
            const bool inBox = y >= kBoxTop && x >= BoxLeft(frame) && x < BoxLeft(frame) + kBoxSize;
            const UBYTE *p = shown + y * pitch + 2 * x;
            if (UWORD(p[0] << 8 | p[1]) != Rgb16(inBox ? kBox : kBackground)) wrong++;
        }
        EXPECT_EQ(wrong, 0) << "frame " << frame << ", row " << y;
    }
}

TEST_F(RadeonSyncTest, DoubleBufferedFramesAreShownAtOnceAndRepliedAtTheNextVerticalBlank) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = nullptr;
    Screen *screen = OpenDesktopSized(&board);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(board->BoardFlags & (BOARDF_VBLANK_INTERRUPT | BOARDF_POWERED_DOWN), BOARDF_VBLANK_INTERRUPT);
    ViewPort *vp = &screen->ViewPort;
    Show(screen);
    ASSERT_EQ(board->DisplayedViewport, vp);
    BitMap *front = vp->RasInfo->BitMap;
    BitMap *back = gfx_->AllocBitMap(1024, 768, 16, BMF_DISPLAYABLE, front);
    ASSERT_NE(back, nullptr);
    DBufInfo *dbi = Record(vp, true);
    ASSERT_NE(dbi, nullptr);

    BitMap *buffers[2] = {back, front};
    for (int f = 0; f < 4; f++) {
        BitMap *next = buffers[f % 2];
        DrawFrame(gfx_.get(), next, f);
        const UQUAD before = Model::Now();
        gfx_->SwapViewportBitMap(vp, next, dbi);
        EXPECT_EQ(Replies(dbi), std::make_pair(0, 0)) << "frame " << f << ": nothing back before the blank";
        EXPECT_EQ(vp->RasInfo->BitMap, next);
        const BoardBitMap *rec = vc_->FindBitMapRecord(next);
        ASSERT_NE(rec, nullptr) << "frame " << f << " is in card memory";
        EXPECT_EQ(Shown(board), static_cast<const UBYTE *>(rec->surface.address)) << "frame " << f;
        ExpectShowsFrame(Shown(board), ULONG(rec->surface.bytesPerRow), f);

        IExec->WaitPort(dbi->dbi_DispMessage.mn_ReplyPort);
        const UQUAD replied = Model::Now();
        EXPECT_TRUE(AtNextBlank(before, replied)) << "frame " << f << ": back with the next vertical blank, not at "
                                                  << replied << " after " << before;
        EXPECT_EQ(Replies(dbi), std::make_pair(1, 1)) << "frame " << f;
        EXPECT_EQ(board->PendingBufferChanges, nullptr);
    }

    // A record without reply ports is neither replied nor queued; one flipped twice
    // before the blank is queued once, its two messages each coming back once.
    DBufInfo *silent = Record(vp, false);
    gfx_->SwapViewportBitMap(vp, back, silent);
    EXPECT_EQ(board->PendingBufferChanges, nullptr);
    gfx_->SwapViewportBitMap(vp, front, dbi);
    gfx_->SwapViewportBitMap(vp, back, dbi);
    ULONG entries = 0;
    for (auto *e = static_cast<APTR *>(board->PendingBufferChanges); e && entries < 10; e = static_cast<APTR *>(*e))
        entries++;
    ASSERT_EQ(entries, 2u) << "the safe and the display message, each once";
    IExec->WaitPort(dbi->dbi_DispMessage.mn_ReplyPort);
    EXPECT_EQ(Replies(dbi), std::make_pair(1, 1));

    gfx_->SwapViewportBitMap(vp, front, nullptr);
    gfx_->FreeBitMap(back);
    intuition_->CloseScreen(screen);
}

// A bitmap of the screen's format made without the screen's bitmap as its friend has a
// pen table of its own: swapped in, it takes the viewport's colours, so pens drawn into it
// show the screen's colours on the board.
TEST_F(RadeonSyncTest, ABitMapWithItsOwnPenTableTakesTheScreensColoursWhenSwappedIn) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = nullptr;
    Screen *screen = OpenDesktopSized(&board);
    ASSERT_NE(screen, nullptr);
    ViewPort *vp = &screen->ViewPort;
    Show(screen);
    BitMap *front = vp->RasInfo->BitMap;
    constexpr ULONG kPen = 5;
    gfx_->SetRGB32(vp, kPen, (kBox >> 16 & 0xFF) * 0x01010101u, (kBox >> 8 & 0xFF) * 0x01010101u,
                   (kBox & 0xFF) * 0x01010101u);
    const ULONG format = ULONG(front->pad) & 0x3F;
    BitMap *own = vc_->AllocBitMapTags(nullptr, 1024, 768, 0x80000002, format, 0x80000004, TRUE, TAG_DONE);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->Planes[7], front->Planes[7]);

    gfx_->SwapViewportBitMap(vp, own, nullptr);
    RastPort rp;
    gfx_->InitRastPort(&rp);
    rp.BitMap = own;
    gfx_->SetAPen(&rp, kPen);
    gfx_->FillRastRect(&rp, 0, 0, 1023, 767);
    const BoardBitMap *rec = vc_->FindBitMapRecord(own);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(Shown(board), static_cast<const UBYTE *>(rec->surface.address));
    const UBYTE *p = Shown(board) + 300 * rec->surface.bytesPerRow + 2 * 500;
    EXPECT_EQ(UWORD(p[0] << 8 | p[1]), Rgb16(kBox));

    gfx_->SwapViewportBitMap(vp, front, nullptr);
    gfx_->FreeBitMap(own);
    intuition_->CloseScreen(screen);
}

TEST_F(RadeonSyncTest, WaitsOnABoardSleepUntilItsNextVerticalBlank) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = nullptr;
    Screen *screen = OpenDesktopSized(&board);
    ASSERT_NE(screen, nullptr);
    Screen *planar = Open(0x00008000, 2);
    ASSERT_NE(planar, nullptr);

    // The platform's own display in front: its functions run, and they do not wait here.
    Show(planar);
    UQUAD before = Model::Now();
    gfx_->WaitFrame();
    gfx_->WaitBeamBelow(&planar->ViewPort);
    EXPECT_EQ(Model::Now(), before);

    // A board screen in front: the waits end with the board's next vertical blank, also
    // the beam wait of a viewport not shown; a planar viewport's does not wait.
    Show(screen);
    const struct {
        const char *what;
        ViewPort *vp; // WaitBeamBelow of it; 0: WaitFrame
        bool waits;
    } cases[] = {
        {"WaitFrame", nullptr, true},
        {"WaitBeamBelow", &screen->ViewPort, true},
        {"WaitFrame again", nullptr, true},
        {"WaitBeamBelow of the planar viewport", &planar->ViewPort, false},
    };
    for (const auto &c : cases) {
        before = Model::Now();
        if (c.vp) gfx_->WaitBeamBelow(c.vp);
        else gfx_->WaitFrame();
        const UQUAD after = Model::Now();
        EXPECT_TRUE(c.waits ? AtNextBlank(before, after) : after == before) << c.what << ": " << before << " to " << after;
    }
    intuition_->CloseScreen(planar);
    intuition_->CloseScreen(screen);
}

// The model board has no vertical-blank interrupt and answers no sync state.
class ModelSyncTest : public ViewportSyncTest {
protected:
    BoardContext *Board() {
        BoardContext *board = InitModelBoard({"MODE=640x480@60"});
        if (!board || vc_->CreateScreenModes(board) != 1) return nullptr;
        TakeCalls(board);
        return board;
    }
    static ULONG Count(const std::vector<ULONG> &calls, ULONG slot) {
        return ULONG(std::count(calls.begin(), calls.end(), slot));
    }
};

TEST_F(ModelSyncTest, WithoutAnInterruptAFlipWaitsForTheSyncUnlessNoVSyncAndRepliesAtOnce) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = ModeOf(board, 640);
    ASSERT_NE(mode, nullptr);
    Screen *a = Open(mode->displayId, 8), *b = Open(mode->displayId, 8);
    ASSERT_TRUE(a && b);
    BitMap *backA = gfx_->AllocBitMap(640, 480, 8, BMF_DISPLAYABLE, a->ViewPort.RasInfo->BitMap);
    ASSERT_NE(backA, nullptr);
    DBufInfo *dbi = Record(&a->ViewPort, true);
    const struct {
        const char *what;
        bool noVSync, shown;
        ULONG syncWaits;
    } cases[] = {
        {"shown", false, true, 1},
        {"shown, NoVSync", true, true, 0},
        {"not shown", false, false, 0},
    };
    BitMap *buffers[2] = {backA, a->ViewPort.RasInfo->BitMap};
    int flips = 0;
    for (const auto &c : cases) {
        Show(c.shown ? a : b);
        const ULONG saved = base()->optionFlags;
        if (c.noVSync) base()->optionFlags |= OPTF_NOVSYNC;
        TakeCalls(board);
        BitMap *next = buffers[flips++ % 2];
        gfx_->SwapViewportBitMap(&a->ViewPort, next, dbi);
        base()->optionFlags = saved;
        const std::vector<ULONG> calls = TakeCalls(board);
        EXPECT_EQ(Replies(dbi), std::make_pair(1, 1)) << c.what;
        EXPECT_EQ(board->PendingBufferChanges, nullptr) << c.what;
        EXPECT_EQ(a->ViewPort.RasInfo->BitMap, next) << c.what;
        EXPECT_EQ(Count(calls, BOARD_WAIT_VSYNC), c.syncWaits) << c.what;
        EXPECT_EQ(Count(calls, BOARD_SET_DISPLAY_START) > 0, c.shown) << c.what;
    }
    gfx_->SwapViewportBitMap(&a->ViewPort, buffers[1], nullptr);
    gfx_->FreeBitMap(backA);
    intuition_->CloseScreen(b);
    intuition_->CloseScreen(a);
}

TEST_F(ModelSyncTest, ScrollingProgramsOnlyTheShownViewportAndBeamWaitsTakeTheDriversSync) {
    ASSERT_TRUE(intuition_ && gfx_);
    BoardContext *board = Board();
    ASSERT_NE(board, nullptr);
    const DisplayRecord *mode = ModeOf(board, 640);
    ASSERT_NE(mode, nullptr);
    Screen *big = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId, SA_Depth, 8, SA_Width, 800,
                                             SA_Height, 600, SA_Quiet, TRUE, TAG_END);
    Screen *other = Open(mode->displayId, 8);
    ASSERT_TRUE(big && other);

    Show(other);
    TakeCalls(board);
    big->ViewPort.RasInfo->RxOffset = 30, big->ViewPort.RasInfo->RyOffset = 20;
    gfx_->ScrollViewport(&big->ViewPort);
    EXPECT_TRUE(TakeCalls(board).empty()) << "a viewport not shown has nothing to program";

    Show(big);
    TakeCalls(board);
    big->ViewPort.RasInfo->RxOffset = 100, big->ViewPort.RasInfo->RyOffset = 50;
    gfx_->ScrollViewport(&big->ViewPort);
    ModelCallLog *log = LogOf(board);
    const ModelCall *start = nullptr;
    for (ULONG k = 0; k < log->count && k < MODEL_LOG_CALLS; k++)
        if (log->calls[k].slot == BOARD_SET_DISPLAY_START) start = &log->calls[k];
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->args[2], 100u);
    EXPECT_EQ(start->args[3], 50u);

    TakeCalls(board);
    gfx_->WaitBeamBelow(&big->ViewPort);
    EXPECT_EQ(TakeCalls(board), (std::vector<ULONG>{BOARD_WAIT_VSYNC}));
    intuition_->CloseScreen(other);
    intuition_->CloseScreen(big);
}

} // namespace
} // namespace vidcore_test
