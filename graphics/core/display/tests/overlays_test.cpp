// Video overlays on the model board's overlay: creation with the screen's format, frame
// size and mode information, one overlay per screen, moves and resizes through the
// driver, buffers brought into card memory when the overlay's screen is shown, and the
// allocator evicting them again when it needs room; on screens of the test's own making
// and on a screen the window system opens in a board mode; the same on a Radeon board.
#include "../../tests/board_fixture.h"
#include <graphics/view.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <tavro/host.h>
#include <cstring>

namespace vidcore_test {
namespace {

BitMapExtension *Ext(BitMap *bm) { return reinterpret_cast<BitMapExtension *>(bm->Planes[6]); }

// A screen of a board mode: its viewport's colour map names the mode, whose display
// record gives the board and a per-depth record 400 x 300.
struct TestScreen {
    Screen screen{};
    ColorMap colorMap{};
    RasInfo rasInfo{};
    UBYTE modeInfo[32] = {};
    BitMap *bm = nullptr;
    TestScreen(VidcoreIFace *vc, BoardContext *board, ULONG displayId) {
        auto *rec = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
        rec->displayId = displayId;
        rec->board = board;
        rec->width = 400;
        rec->height = 300;
        modeInfo[18] = 400 >> 8, modeInfo[19] = 400 & 255, modeInfo[20] = 300 >> 8, modeInfo[21] = 300 & 255;
        rec->depthInfo[1] = modeInfo;
        vc->AddDisplayRecord(rec);
        colorMap.VPModeID = displayId;
        bm = vc->AllocBitMapTags(board, 320, 200, TAG_DONE);
        rasInfo.BitMap = bm;
        screen.ViewPort.ColorMap = &colorMap;
        screen.ViewPort.RasInfo = &rasInfo;
    }
};

class OverlayTest : public BoardTest {
protected:
    ULONG Get(OverlayNode *ov, ULONG tag) {
        ULONG v = 0xDEADBEEF;
        vc_->GetOverlayAttrs(ov, tag, &v, TAG_DONE);
        return v;
    }
    BitMap *Buffer(OverlayNode *ov, ULONG k) {
        vc_->SetOverlayAttrs(ov, OVA_SelectedBuffer, k, TAG_DONE);
        return reinterpret_cast<BitMap *>(Get(ov, OVA_BufferBitMap));
    }
    bool InCard(BoardContext *board, const void *p) {
        return ULONG(p) >= board->MemoryBase && ULONG(p) < board->MemoryBase + board->MemorySize;
    }
};

TEST_F(OverlayTest, AnOverlayIsOpenedMovedResizedAndClosedThroughTheDriver) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=Overlay"});
    ASSERT_NE(board, nullptr);
    TestScreen s(vc_, board, 0x7A010000);
    ASSERT_NE(s.bm, nullptr);
    // Once, so that the pools hold their first blocks before counting.
    vc_->DeleteOverlay(vc_->CreateOverlayTags(&s.screen, 3, TAG_DONE));
    const long live = tavro::LiveAllocations();
    OverlayNode *ov = vc_->CreateOverlayTags(&s.screen, 3, MODEL_OVA_WIDTH, 96, TAG_DONE);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(ov->board, board);
    EXPECT_EQ(ov->screenBitMap, s.bm);
    EXPECT_EQ(ov->type, 3u);
    EXPECT_NE(ov->handle, nullptr);
    EXPECT_EQ(reinterpret_cast<OverlayNode *>(board->Overlays.mlh_Head), ov);
    // The mode is wider than the bitmap: 400 pixels in rows of 512 bytes, 301 rows, and one.
    EXPECT_EQ(Get(ov, OVA_FrameSize), 512u * 301 + 1);
    EXPECT_EQ(Get(ov, OVA_PixelFormat), ULONG(PIXFMT_CLUT8));
    EXPECT_EQ(Get(ov, OVA_ModeInfo), ULONG(s.modeInfo));
    EXPECT_EQ(Get(ov, MODEL_OVA_WIDTH), 96u) << "the caller's tags follow vidcore's";
    EXPECT_EQ(vc_->SetOverlayAttrs(ov, MODEL_OVA_LEFT, 10, MODEL_OVA_TOP, 20, TAG_DONE), 1u);
    EXPECT_EQ(vc_->SetOverlayAttrs(ov, MODEL_OVA_WIDTH, 128, MODEL_OVA_HEIGHT, 64, TAG_DONE), 1u);
    EXPECT_EQ(Get(ov, MODEL_OVA_LEFT), 10u);
    EXPECT_EQ(Get(ov, MODEL_OVA_TOP), 20u);
    EXPECT_EQ(Get(ov, MODEL_OVA_WIDTH), 128u);
    EXPECT_EQ(Get(ov, MODEL_OVA_HEIGHT), 64u);
    TakeCalls(board);
    EXPECT_EQ(vc_->DeleteOverlay(ov), 1);
    // Hidden first, then deleted.
    std::vector<ULONG> calls = TakeCalls(board);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), ULONG(BOARD_SET_OVERLAY_ATTRS_HOOK));
    EXPECT_EQ(calls.back(), ULONG(BOARD_DELETE_OVERLAY_HOOK));
    const ModelCall &hide = LogOf(board)->calls[LogOf(board)->count - calls.size()];
    EXPECT_EQ(hide.args[2], ULONG(OVA_Visible));
    EXPECT_EQ(hide.args[3], 0u);
    EXPECT_EQ(board->Overlays.mlh_TailPred, reinterpret_cast<MinNode *>(&board->Overlays));
    EXPECT_EQ(tavro::LiveAllocations(), live);
    vc_->FreeBitMapTagList(nullptr, s.bm, nullptr);
}

TEST_F(OverlayTest, OneOverlayPerScreenAndNoneWithoutAModeOrADriver) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=Overlay"});
    BoardContext *bare = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    ASSERT_NE(bare, nullptr);
    TestScreen s(vc_, board, 0x7A020000);
    OverlayNode *first = vc_->CreateOverlayTags(&s.screen, 1, TAG_DONE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vc_->CreateOverlayTags(&s.screen, 1, TAG_DONE), nullptr);
    EXPECT_EQ(vc_->DeleteOverlay(first), 1);
    OverlayNode *again = vc_->CreateOverlayTags(&s.screen, 1, TAG_DONE);
    EXPECT_NE(again, nullptr);
    vc_->DeleteOverlay(again);
    EXPECT_EQ(vc_->DeleteOverlay(nullptr), 0);
    EXPECT_EQ(vc_->CreateOverlayTags(nullptr, 1, TAG_DONE), nullptr);
    TestScreen unknown(vc_, board, 0x7A030000);
    unknown.colorMap.VPModeID = 0x7A040000; // no display record
    EXPECT_EQ(vc_->CreateOverlayTags(&unknown.screen, 1, TAG_DONE), nullptr);
    TestScreen noDriver(vc_, bare, 0x7A050000);
    EXPECT_EQ(vc_->CreateOverlayTags(&noDriver.screen, 1, TAG_DONE), nullptr) << "the driver gave no handle";
    EXPECT_EQ(bare->Overlays.mlh_TailPred, reinterpret_cast<MinNode *>(&bare->Overlays));
}

// The screen goes to card memory; the RGB16 buffers, a format the board lacks, stay in
// main memory until the overlay is shown on the screen on display.
TEST_F(OverlayTest, ShowingTheOverlayOfTheShownScreenBringsItsBuffersOnTheCardAndEvictionTakesThemBack) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=Overlay|CoexistFormatMask", "MODELFLAGS=0x8000", "MODELFORMATS=3"});
    ASSERT_NE(board, nullptr);
    TestScreen s(vc_, board, 0x7A060000);
    ASSERT_NE(Ext(s.bm)->record, nullptr);
    OverlayNode *ov = vc_->CreateOverlayTags(&s.screen, 1, OVA_Visible, 1, OVA_BufferCount, 3, TAG_DONE);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(Get(ov, OVA_Enable), 0u) << "its screen is not on display";
    BitMap *buffers[3];
    for (ULONG k = 0; k < 3; k++) {
        buffers[k] = Buffer(ov, k);
        ASSERT_NE(buffers[k], nullptr);
        EXPECT_FALSE(InCard(board, buffers[k]->Planes[0]));
        for (ULONG i = 0; i < 64 * 2 * 32; i++) buffers[k]->Planes[0][i] = UBYTE(i * 3 + k);
    }
    vc_->SetOverlayAttrs(ov, OVA_SelectedBuffer, 1, TAG_DONE);
    *reinterpret_cast<BoardBitMap **>(&board->DisplayedRecord) = Ext(s.bm)->record;
    vc_->SetOverlayAttrs(ov, OVA_Visible, 1, TAG_DONE);
    EXPECT_EQ(Get(ov, OVA_Enable), 1u);
    EXPECT_EQ(Get(ov, OVA_SelectedBuffer), 1u) << "the selection is restored";
    for (ULONG k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        ASSERT_NE(Ext(buffers[k])->record, nullptr);
        EXPECT_TRUE(InCard(board, buffers[k]->Planes[0]));
        for (ULONG i = 0; i < 64 * 2 * 32; i++) ASSERT_EQ(buffers[k]->Planes[0][i], UBYTE(i * 3 + k)) << i;
    }
    // A request for the whole card: the overlay is switched off and its buffers leave;
    // the shown screen stays, so the request still fails.
    EXPECT_EQ(vc_->AllocVideoMemory(board, board->LargestChunk, 1, 0), 0u);
    EXPECT_EQ(Get(ov, OVA_Enable), 0u);
    EXPECT_EQ(Get(ov, OVA_SelectedBuffer), 1u);
    EXPECT_NE(Ext(s.bm)->record, nullptr);
    for (ULONG k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Ext(buffers[k])->record, nullptr);
        EXPECT_EQ(buffers[k]->Planes[0], buffers[k]->Planes[1]);
        for (ULONG i = 0; i < 64 * 2 * 32; i++) ASSERT_EQ(buffers[k]->Planes[0][i], UBYTE(i * 3 + k)) << i;
    }
    board->DisplayedRecord = nullptr;
    vc_->DeleteOverlay(ov);
    vc_->FreeBitMapTagList(nullptr, s.bm, nullptr);
}

struct Intuition : tavro::LibraryInterface<IntuitionIFace> {
    Intuition() : LibraryInterface("intuition.library", 0) {}
};

// The board's 640 x 480 mode in RGB16, entered in the display database, opened as a
// screen by the window system: the overlay follows the screen's bitmap through its
// viewport, and everything it and the screen took goes back to the board.
TEST_F(OverlayTest, AnOverlayOnAScreenTheWindowSystemOpenedInABoardMode) {
    BoardContext *board = InitModelBoard({"MODELSLOTS=Overlay|CoexistFormatMask", "MODE=640x480@60"});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = nullptr;
    const auto *modes = reinterpret_cast<const List *>(&board->Resolutions);
    for (const Node *n = modes->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if (rec->width == 640 && rec->height == 480 && (rec->displayId >> 20) != 0xFFF) mode = rec;
    }
    ASSERT_NE(mode, nullptr);
    const ULONG rgb16 = mode->displayId | 0x102; // the mode's RGB16 form
    const ULONG freeBefore = board->VideoMemoryFree;
    Intuition intuition;
    ASSERT_TRUE(intuition);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, rgb16, SA_Depth, 16, SA_Quiet, TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    ASSERT_TRUE(IsVidcoreBitMap(bm));
    EXPECT_EQ(bm->pad & 0x3F, ULONG(PIXFMT_RGB16));

    OverlayNode *ov = vc_->CreateOverlayTags(screen, 2, OVA_Visible, 1, MODEL_OVA_WIDTH, 80, TAG_DONE);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(ov->board, board);
    EXPECT_EQ(ov->screenBitMap, bm);
    EXPECT_EQ(Get(ov, OVA_PixelFormat), ULONG(PIXFMT_RGB16));
    EXPECT_EQ(Get(ov, OVA_ModeInfo), ULONG(mode->depthInfo[2]));
    EXPECT_EQ(Get(ov, OVA_FrameSize), 1280u * 480 + 1) << "640 pixels of two bytes in rows of 1280 bytes";
    EXPECT_EQ(Get(ov, OVA_Enable), 0u) << "the screen is not on display";
    EXPECT_EQ(vc_->CreateOverlayTags(screen, 2, TAG_DONE), nullptr) << "one overlay a screen";

    EXPECT_EQ(vc_->SetOverlayAttrs(ov, MODEL_OVA_LEFT, 100, MODEL_OVA_TOP, 60, TAG_DONE), 1u);
    EXPECT_EQ(vc_->SetOverlayAttrs(ov, MODEL_OVA_WIDTH, 160, MODEL_OVA_HEIGHT, 120, TAG_DONE), 1u);
    EXPECT_EQ(Get(ov, MODEL_OVA_LEFT), 100u);
    EXPECT_EQ(Get(ov, MODEL_OVA_TOP), 60u);
    EXPECT_EQ(Get(ov, MODEL_OVA_WIDTH), 160u);
    EXPECT_EQ(Get(ov, MODEL_OVA_HEIGHT), 120u);

    // The screen put on display (its bitmap on the card, pinned there while locked): the
    // visible overlay's buffers follow it into card memory and the overlay comes on.
    SurfaceInfo surface{};
    ASSERT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface), 1u);
    *reinterpret_cast<BoardBitMap **>(&board->DisplayedRecord) = Ext(bm)->record;
    EXPECT_EQ(vc_->SetOverlayAttrs(ov, OVA_Visible, 1, TAG_DONE), 1u);
    EXPECT_EQ(Get(ov, OVA_Enable), 1u);
    for (ULONG k = 0; k < 2; k++) {
        BitMap *buffer = Buffer(ov, k);
        ASSERT_NE(buffer, nullptr);
        EXPECT_NE(Ext(buffer)->record, nullptr) << "buffer " << k;
        EXPECT_TRUE(InCard(board, buffer->Planes[0])) << "buffer " << k;
    }
    // A request for the whole card: the overlay of the bitmap on display keeps showing its
    // buffers, which stay in card memory; forced, they leave, the overlay switched off
    // before. The pinned screen stays either way.
    board->DisplayedBitMap = bm;
    EXPECT_EQ(vc_->AllocVideoMemory(board, board->LargestChunk, 1, 0), 0u);
    EXPECT_EQ(Get(ov, OVA_Enable), 1u);
    for (ULONG k = 0; k < 2; k++) EXPECT_NE(Ext(Buffer(ov, k))->record, nullptr) << "buffer " << k;
    EXPECT_EQ(vc_->AllocVideoMemory(board, board->LargestChunk, 1, 1), 0u);
    EXPECT_EQ(Get(ov, OVA_Enable), 0u);
    for (ULONG k = 0; k < 2; k++) {
        BitMap *buffer = Buffer(ov, k);
        EXPECT_EQ(Ext(buffer)->record, nullptr) << "buffer " << k;
        EXPECT_EQ(buffer->Planes[0], buffer->Planes[1]) << "buffer " << k;
    }
    EXPECT_NE(Ext(bm)->record, nullptr);
    board->DisplayedBitMap = nullptr;
    board->DisplayedRecord = nullptr;
    vc_->UnlockBitMapSurface(bm, 0);

    EXPECT_EQ(vc_->DeleteOverlay(ov), 1);
    OverlayNode *again = vc_->CreateOverlayTags(screen, 2, TAG_DONE);
    ASSERT_NE(again, nullptr) << "a new overlay once the first is gone";
    EXPECT_EQ(vc_->DeleteOverlay(again), 1);
    intuition->CloseScreen(screen);
    EXPECT_EQ(board->Overlays.mlh_TailPred, reinterpret_cast<MinNode *>(&board->Overlays));
    EXPECT_EQ(board->VideoMemoryFree, freeBefore) << "the screen's frame and the buffers are given back";
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

} // namespace
} // namespace vidcore_test

namespace vidcore_test {
namespace {

// The same cases on a Radeon board behind pcicard.card and radeon2d.chip: its overlay is
// type 4 on the chip's one scaler, takes its place and size as the tags 0x80000003 to
// 0x80000006 and its source as 0x80000007 (format), 0x8000000A and 0x8000000B (size), and
// shows in the chip's overlay registers.
constexpr ULONG kRadeonOverlay = 4;
enum : ULONG { kLeft = 0x80000003, kTop, kWidth, kHeight, kSourceFormat, kSourceWidth = 0x8000000A, kSourceHeight };

class RadeonOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        onRadeon_ = true;
        radeonMonitor_ = true;
        OverlayTest::SetUp();
    }
    OverlayNode *Create(Screen *screen, ULONG buffers) {
        return vc_->CreateOverlayTags(screen, kRadeonOverlay, kSourceFormat, ULONG(PIXFMT_YUV16A), kSourceWidth, 320,
                                      kSourceHeight, 240, OVA_BufferCount, buffers, TAG_DONE);
    }
};

TEST_F(RadeonOverlayTest, OneOverlayPerScreenAndNoneWithoutAMode) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    TestScreen s(vc_, board, 0x7A020000);
    OverlayNode *first = Create(&s.screen, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Create(&s.screen, 1), nullptr);
    EXPECT_EQ(vc_->DeleteOverlay(first), 1);
    OverlayNode *again = Create(&s.screen, 1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(vc_->DeleteOverlay(again), 1);
    TestScreen unknown(vc_, board, 0x7A030000);
    unknown.colorMap.VPModeID = 0x7A040000; // no display record
    EXPECT_EQ(Create(&unknown.screen, 1), nullptr);
    EXPECT_EQ(board->Overlays.mlh_TailPred, reinterpret_cast<MinNode *>(&board->Overlays));
    vc_->FreeBitMapTagList(nullptr, unknown.bm, nullptr);
    vc_->FreeBitMapTagList(nullptr, s.bm, nullptr);
}

// The monitor's 1024 x 768 in RGB16, opened by the window system: the overlay follows the
// screen's bitmap, comes on in the chip's registers when its screen is shown, keeps its
// buffers while the screen is on display and loses them (switched off) to a forced
// request; everything goes back to the board.
TEST_F(RadeonOverlayTest, AnOverlayOnAScreenTheWindowSystemOpenedInTheMonitorsMode) {
    BoardContext *board = InitModelBoard({});
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vc_->CreateScreenModes(board), 1u);
    const DisplayRecord *mode = nullptr;
    const auto *modes = reinterpret_cast<const List *>(&board->Resolutions);
    for (const Node *n = modes->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
        if (rec->width == 1024 && rec->height == 768 && (rec->displayId >> 20) != 0xFFF) mode = rec;
    }
    ASSERT_NE(mode, nullptr) << "the EDID's mode";
    const ULONG freeBefore = board->VideoMemoryFree;
    Intuition intuition;
    ASSERT_TRUE(intuition);
    Screen *screen = intuition->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16, SA_Quiet,
                                               TRUE, TAG_END);
    ASSERT_NE(screen, nullptr);
    BitMap *bm = screen->ViewPort.RasInfo->BitMap;
    ASSERT_TRUE(IsVidcoreBitMap(bm));

    OverlayNode *ov = Create(screen, 2);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(ov->board, board);
    EXPECT_EQ(ov->screenBitMap, bm);
    EXPECT_EQ(Get(ov, OVA_BufferCount), 2u);
    EXPECT_EQ(Create(screen, 1), nullptr) << "one overlay a screen";
    EXPECT_FALSE(radeon_->OverlayShown()) << "the screen is not on display";

    SurfaceInfo surface{};
    ASSERT_EQ(vc_->LockBitMapSurface(bm, board->BoardNumber, &surface, sizeof surface), 1u);
    *reinterpret_cast<BoardBitMap **>(&board->DisplayedRecord) = Ext(bm)->record;
    board->DisplayedBitMap = bm;
    board->CurrentMode = static_cast<ModeTiming *>(mode->depthInfo[2]);
    vc_->SetOverlayAttrs(ov, kLeft, 200, kTop, 100, kWidth, 640, kHeight, 480, OVA_Visible, 1, TAG_DONE);
    EXPECT_TRUE(radeon_->OverlayShown()) << "the visible overlay of the screen on display comes on";
    EXPECT_EQ(radeon_->Register(0x0400), 100u << 16 | 200) << "its top left";
    EXPECT_EQ(radeon_->Register(0x0404), (100u + 479) << 16 | (200 + 639)) << "its bottom right";
    for (ULONG k = 0; k < 2; k++) {
        BitMap *buffer = Buffer(ov, k);
        ASSERT_NE(buffer, nullptr);
        EXPECT_TRUE(InCard(board, buffer->Planes[0])) << "buffer " << k;
    }
    EXPECT_EQ(vc_->AllocVideoMemory(board, board->LargestChunk, 1, 0), 0u);
    EXPECT_TRUE(radeon_->OverlayShown()) << "the overlay on display keeps its buffers";
    EXPECT_EQ(vc_->AllocVideoMemory(board, board->LargestChunk, 1, 1), 0u);
    EXPECT_FALSE(radeon_->OverlayShown()) << "switched off before its buffers left";
    for (ULONG k = 0; k < 2; k++) EXPECT_FALSE(InCard(board, Buffer(ov, k)->Planes[0])) << "buffer " << k;
    EXPECT_NE(Ext(bm)->record, nullptr) << "the pinned screen stays";
    board->CurrentMode = nullptr;
    board->DisplayedBitMap = nullptr;
    board->DisplayedRecord = nullptr;
    vc_->UnlockBitMapSurface(bm, 0);

    EXPECT_EQ(vc_->DeleteOverlay(ov), 1);
    EXPECT_EQ(board->ChipData[10], 0u) << "the driver's shadow block went with it";
    intuition->CloseScreen(screen);
    EXPECT_EQ(board->Overlays.mlh_TailPred, reinterpret_cast<MinNode *>(&board->Overlays));
    EXPECT_EQ(board->VideoMemoryFree, freeBefore) << "the screen's frame and the buffers are given back";
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

} // namespace
} // namespace vidcore_test
