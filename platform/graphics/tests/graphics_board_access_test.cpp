// The library's own drawing on a board core's bitmap goes through the core's bracket in
// the graphics base: a stand-in core whose accelerator has a fill of the whole bitmap
// under way, which lands when the bitmap is locked, or at the end when nothing locked it
// (as a late accelerator would, over what was drawn without waiting for it).
#include "graphics_harness.h"
#include <graphics/board_access.h>
#include <graphics/gfxbase.h>
#include <graphics/rastport.h>
#include <functional>

namespace {

// Draws through the graphics interface on a memory bitmap owned by a fake core, then checks pixels
// and lock counts. SetUp points the global gCore at the fixture's bitmap and pixels and hooks
// kCore into GfxBase, so the library's locking reaches CoreLock and CoreUnlock, which update
// gCore. Three colours tell what happened to a pixel: still old, filled by the core, or drawn by
// the library. A test sets fillPending before the call it checks, because landing the fill clears
// it.
constexpr LONG kW = 16, kH = 8;
constexpr ULONG kFill = 0xFF2040C0, kDrawn = 0xFF00FF00, kOld = 0xFF555555;

struct StandInCore {
    BitMap *bm = nullptr;
    bool fillPending = false;
    int depth = 0, locks = 0;
    std::vector<ULONG> *pixels = nullptr;
    // Clearing the flag makes a second call do nothing, so pixels drawn after the fill has landed
    // survive it.
    void LandFill() {
        if (!fillPending) return;
        for (ULONG &p : *pixels) p = kFill;
        fillPending = false;
    }
} gCore;

// A bitmap other than the board's gets 0 and leaves the counters alone. For the board the fill
// lands before the lock is granted, so whatever the caller draws next lies on top of it.
ULONG CoreLock(BitMap *bm) {
    if (bm != gCore.bm) return 0;
    gCore.LandFill();
    gCore.depth++;
    gCore.locks++;
    return 1;
}
void CoreUnlock(BitMap *bm) {
    if (bm == gCore.bm) gCore.depth--;
}
const BoardPixelAccess kCore = {1, CoreLock, CoreUnlock};

class BoardAccess : public Graphics {
protected:
    void SetUp() override {
        Graphics::SetUp();
        // The vector gets its size before data() is taken below; growing it later could leave
        // Planes[0] pointing at freed memory.
        pixels_.assign(size_t(kW * kH), kOld);
        board_.BytesPerRow = kW * 4;
        board_.Rows = kH;
        board_.Depth = 32;
        board_.pad = BMPAD_CHUNKY | 6; // the core's ARGB32
        board_.Planes[0] = reinterpret_cast<PLANEPTR>(pixels_.data());
        // gCore outlives the fixture, so counters and a pending fill left by an earlier test are
        // dropped before the new pointers go in.
        gCore = {};
        gCore.bm = &board_;
        gCore.pixels = &pixels_;
        GfxBase->BoardAccess = &kCore;
        IGraphics->InitRastPort(&rp_);
        rp_.BitMap = &board_;
        IGraphics->SetRastPortAttrsTags(&rp_, RPTAG_APenColor, kDrawn, RPTAG_BPenColor, kDrawn, TAG_END);
    }
    void TearDown() override {
        GfxBase->BoardAccess = nullptr;
        Graphics::TearDown();
    }
    ULONG At(LONG x, LONG y) const { return pixels_[size_t(y * kW + x)]; }

    std::vector<ULONG> pixels_;
    BitMap board_{};
    RastPort rp_{};
};

TEST_F(BoardAccess, DrawingOnACoreBitMapWaitsForItsAcceleratorAndLetsGoAfter) {
    RastPort *plain = NewRastPort(kW, kH, 32, BMF_FORMAT(PIXF_A8R8G8B8));
    IGraphics->SetRastPortAttrsTags(plain, RPTAG_APenColor, kDrawn, TAG_END);
    IGraphics->FillRastRect(plain, 0, 0, kW - 1, kH - 1);
    const struct {
        const char *what;
        std::function<void(RastPort *)> draw;
        // Every case covers this point: the ellipse's centre 3 plus radius 2 reaches x = 5, and
        // the 3x3 blit at 4,2 spans 4..6 by 2..4. None of them covers (15, 7).
        ULONG at53; // the pixel (5, 3) after the call
    } cases[] = {
        {"a rectangle", [](RastPort *rp) { IGraphics->FillRastRect(rp, 4, 2, 6, 4); }, kDrawn},
        {"a pixel", [](RastPort *rp) { IGraphics->PutPixel(rp, 5, 3); }, kDrawn},
        {"a line",
         [](RastPort *rp) {
             IGraphics->Move(rp, 2, 3);
             IGraphics->Draw(rp, 9, 3);
         },
         kDrawn},
        {"an ellipse's outline", [](RastPort *rp) { IGraphics->StrokeEllipse(rp, 3, 3, 2, 2); }, kDrawn},
        {"pixels of a row written", [](RastPort *rp) {
             UBYTE pens[32] = {};
             IGraphics->WritePixelRow8(rp, 0, 3, 16, pens, nullptr);
         }, 0xFF000000},
        {"a blit into it", [plain](RastPort *rp) {
             IGraphics->BltBitMap(plain->BitMap, 0, 0, rp->BitMap, 0, 0, 8, 8, 0xC0, 0xFF, nullptr);
         }, kDrawn},
        {"a blit into a rastport on it",
         [plain](RastPort *rp) { IGraphics->BlitBitMapToRastPort(plain->BitMap, 0, 0, rp, 4, 2, 3, 3, 0xC0); }, kDrawn},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(pixels_.begin(), pixels_.end(), kOld);
        gCore.fillPending = true;
        gCore.locks = 0;
        c.draw(&rp_);
        EXPECT_GT(gCore.locks, 0) << "the core's bitmap was locked";
        EXPECT_EQ(gCore.depth, 0) << "every lock has its unlock";
        // If the call took no lock, the fill lands here and turns (5, 3) into kFill, failing the
        // next check. After a lock this does nothing.
        gCore.LandFill();
        EXPECT_EQ(At(5, 3), c.at53) << std::hex << At(5, 3);
        EXPECT_EQ(At(15, 7), kFill) << "the accelerator's fill is kept where nothing was drawn";
    }
}

TEST_F(BoardAccess, ReadingACoreBitMapSeesTheAcceleratorsWork) {
    RastPort *plain = NewRastPort(kW, kH, 32, BMF_FORMAT(PIXF_A8R8G8B8));
    gCore.fillPending = true;
    // The board still holds kOld here; a copy made without the lock would read 0x555555 instead of
    // 0x2040C0.
    IGraphics->BltBitMap(&board_, 0, 0, plain->BitMap, 0, 0, kW, kH, 0xC0, 0xFF, nullptr);
    EXPECT_EQ(gCore.depth, 0);
    EXPECT_EQ(ULONG(IGraphics->GetPixel(plain, 5, 3)) & 0xFFFFFF, kFill & 0xFFFFFF) << "the copy read the filled pixels";
}

TEST_F(BoardAccess, OtherBitMapsAndASystemWithoutACoreAreLeftAlone) {
    RastPort *plain = NewRastPort(kW, kH, 32, BMF_FORMAT(PIXF_A8R8G8B8));
    IGraphics->SetRastPortAttrsTags(plain, RPTAG_APenColor, kDrawn, TAG_END);
    IGraphics->FillRastRect(plain, 0, 0, 3, 3);
    EXPECT_EQ(gCore.locks, 0) << "a bitmap of the library's own needs no lock";
    GfxBase->BoardAccess = nullptr;
    // With no hook in the base, drawing has to go straight to the board's memory and leave the
    // lock count at 0.
    IGraphics->FillRastRect(&rp_, 4, 2, 6, 4);
    EXPECT_EQ(At(5, 3), kDrawn);
    EXPECT_EQ(gCore.locks, 0);
}

} // namespace
