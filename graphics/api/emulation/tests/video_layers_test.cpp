// Video layers of hgxvideo.library, opened by name, on a screen of the board: created,
// shown in a window, moved with it, keyed, locked, detached and deleted; the overlay
// they stand for is read back from the core, the key colour from the screen's pixels and
// compared with the public picture-in-picture window's.
#include "hexagraph_fixture.h"
#include <interfaces/hgxvideo.h>
#include <tavro/input_driver.h>
#include <intuition/intuition.h>
#include <graphics/clip.h>

namespace ombraapi_test {
namespace {

namespace driver = tavro::driver;

class VideoLayerTest : public HexaGraphTest {
protected:
    void SetUp() override {
        HexaGraphTest::SetUp();
        if (HasFatalFailure()) return;
        driver::ResetInput();
        video_.open("hgxvideo.library", 0);
        ASSERT_TRUE(video_) << "hgxvideo.library opens by name";
        vc_.open(VIDCORE_NAME, 0);
        screen_ = Api()->ApiOpenScreenTags(OMBSA_DisplayID, IdOf(1024, 768) | 0x102, OMBSA_Quiet, TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override {
        if (window_) IIntuition->CloseWindow(window_);
        if (screen_) {
            EXPECT_EQ(Api()->ApiCloseScreen(screen_), 1);
        }
        vc_.close();
        video_.close();
        HexaGraphTest::TearDown();
    }
    HgxVideoIFace *Video() { return video_.get(); }
    Window *OpenWindow() {
        window_ = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 40, WA_Top, 30, WA_Width, 400,
                                             WA_Height, 300, WA_DragBar, TRUE, WA_Title, "video", TAG_END);
        return window_;
    }
    OverlayNode *OnlyOverlay() {
        const MinNode *n = board_->Overlays.mlh_Head;
        return n->mln_Succ && !n->mln_Succ->mln_Succ ? reinterpret_cast<OverlayNode *>(const_cast<MinNode *>(n))
                                                     : nullptr;
    }
    ULONG OverlayAttr(ULONG tag) {
        ULONG v = 0xDEADBEEF;
        vc_->GetOverlayAttrs(OnlyOverlay(), tag, &v, TAG_DONE);
        return v;
    }
    // The overlay's place on the screen: x, y, width, height.
    std::vector<ULONG> Placement() {
        return {OverlayAttr(0x80000003), OverlayAttr(0x80000004), OverlayAttr(0x80000005), OverlayAttr(0x80000006)};
    }
    std::vector<ULONG> Inner(Window *w, LONG left = 0, LONG top = 0, LONG right = 0, LONG bottom = 0) {
        return {ULONG(w->LeftEdge + w->BorderLeft + left), ULONG(w->TopEdge + w->BorderTop + top),
                ULONG(w->Width - w->BorderLeft - w->BorderRight - left - right),
                ULONG(w->Height - w->BorderTop - w->BorderBottom - top - bottom)};
    }
    UWORD ScreenPixel(LONG x, LONG y) {
        ApiRenderInfo info = {};
        EXPECT_EQ(Api()->ApiLockBitMap(screen_->RastPort.BitMap, &info, sizeof info), 1u);
        const UBYTE *p = static_cast<UBYTE *>(info.Memory) + y * info.BytesPerRow + 2 * x;
        const UWORD v = UWORD(p[0] << 8 | p[1]);
        Api()->ApiUnlockBitMap(screen_->RastPort.BitMap, 0);
        return v;
    }

    tavro::LibraryInterface<HgxVideoIFace> video_;
    tavro::LibraryInterface<VidcoreIFace> vc_;
    Screen *screen_ = nullptr;
    Window *window_ = nullptr;
};

// The key (0x11, 0, 0x11) in the screen's RGB16: 5-6-5 top bits.
constexpr UWORD kKey16 = UWORD((0x11 >> 3) << 11 | (0x11 >> 3));

// Without colour keying no pen is taken and no key given; the overlay is the board's,
// its memory the overlay bitmap's; deleting it takes the overlay away.
TEST_F(VideoLayerTest, APlainLayerIsTheBoardsOverlay) {
    ULONG error = 99;
    HgxVideoLayer *v = Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 320, HGXVL_SrcHeight, 240,
                                                         HGXVL_SrcFormat, HGXVSF_RGB16PC, HGXVL_Error, &error, TAG_END);
    ASSERT_NE(v, nullptr) << "error " << error;
    EXPECT_EQ(error, 0u);
    ASSERT_NE(OnlyOverlay(), nullptr);
    EXPECT_EQ(Video()->GetVideoLayerAttrCvid(v, HGXVLA_ColorKeyPen), ~0u);
    EXPECT_EQ(Video()->GetVideoLayerAttrCvid(v, HGXVLA_ColorKey), ~0u);
    EXPECT_EQ(OverlayAttr(0x80000007), ULONG(OMBPF_RGB16PC)) << "the source format";
    EXPECT_EQ(OverlayAttr(0x8000000A), 320u);
    EXPECT_EQ(OverlayAttr(0x8000000B), 240u);
    const auto *bm = reinterpret_cast<BitMap *>(OverlayAttr(0x80000012));
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(Video()->GetVideoLayerAttrCvid(v, HGXVLA_Address), ULONG(bm->Planes[0]));
    EXPECT_EQ(Video()->GetVideoLayerAttrCvid(v, HGXVLA_BytesPerRow), ULONG(bm->BytesPerRow));
    EXPECT_EQ(Video()->GetVideoLayerAttrCvid(v, 0x88000099), 0u);
    Video()->DeleteVideoLayerCvid(v);
    EXPECT_EQ(OnlyOverlay(), nullptr);
}

TEST_F(VideoLayerTest, RefusedCreatesSayWhy) {
    ULONG error = 99;
    EXPECT_EQ(Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 0, HGXVL_SrcHeight, 240, HGXVL_Error, &error,
                                                TAG_END),
              nullptr);
    EXPECT_EQ(error, ULONG(HGXVERR_BADSIZE));
    EXPECT_EQ(Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 64, HGXVL_UseColorKey, TRUE, HGXVL_Error,
                                                &error, TAG_END),
              nullptr);
    EXPECT_EQ(error, ULONG(HGXVERR_BADSIZE)) << "the key pen went back with the refusal";
    EXPECT_EQ(Video()->CreateVideoLayerTagsCvid(nullptr, HGXVL_SrcWidth, 64, HGXVL_SrcHeight, 64, HGXVL_Error, &error,
                                                TAG_END),
              nullptr);
    EXPECT_EQ(error, ULONG(HGXVERR_NOOVERLAY));
    EXPECT_EQ(OnlyOverlay(), nullptr);
    EXPECT_EQ(Video()->AttachVideoLayerTagListCvid(nullptr, nullptr, nullptr), 1u);
}

// Attached with no insets the overlay covers the window's inner area exactly and is
// shown; a new left inset moves and narrows it; a window move takes it along; detaching
// hides it. Without painting the window's backfill hook is never touched.
TEST_F(VideoLayerTest, AttachedLayersFollowTheirWindow) {
    HgxVideoLayer *v = Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 320, HGXVL_SrcHeight, 240, TAG_END);
    ASSERT_NE(v, nullptr);
    Window *w = OpenWindow();
    ASSERT_NE(w, nullptr);
    Hook *backfill = w->WLayer->BackFill;
    EXPECT_EQ(Video()->AttachVideoLayerTagsCvid(v, w, TAG_END), 0u);
    EXPECT_EQ(Placement(), Inner(w));
    EXPECT_EQ(OverlayAttr(0x80000002), 1u) << "shown";
    Video()->SetVideoLayerAttrsTagsCvid(v, HGXVL_LeftIndent, 10, HGXVL_BottomIndent, 6, TAG_END);
    EXPECT_EQ(Placement(), Inner(w, 10, 0, 0, 6));
    ASSERT_TRUE(driver::MoveWindow(w, 60, 40));
    EXPECT_EQ(Placement(), Inner(w, 10, 0, 0, 6)) << "moved with the window";
    EXPECT_EQ(w->WLayer->BackFill, backfill);
    EXPECT_EQ(Video()->DetachVideoLayerCvid(v), 1u);
    EXPECT_EQ(OverlayAttr(0x80000002), 0u) << "hidden";
    EXPECT_EQ(w->WLayer->BackFill, backfill);
    // The insets stay for the next attach.
    EXPECT_EQ(Video()->AttachVideoLayerTagListCvid(v, w, nullptr), 0u);
    EXPECT_EQ(Placement(), Inner(w, 10, 0, 0, 6));
    EXPECT_EQ(Video()->AttachVideoLayerTagListCvid(v, w, nullptr), 1u) << "attached already";
    Video()->DeleteVideoLayerCvid(v); // while attached: the window lets go of it
    EXPECT_EQ(OnlyOverlay(), nullptr);
    ASSERT_TRUE(driver::MoveWindow(w, 10, 10)) << "the window moves on without it";
}

// With colour keying and painting the video area carries the key colour of the public
// picture-in-picture window, the rest of the window does not; the key stays through a
// refresh and goes with the detach.
TEST_F(VideoLayerTest, KeyedLayersPaintTheKey) {
    ULONG error = 99;
    HgxVideoLayer *v = Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 320, HGXVL_SrcHeight, 240,
                                                         HGXVL_UseColorKey, TRUE, HGXVL_UseBackfill, TRUE, HGXVL_Error,
                                                         &error, TAG_END);
    ASSERT_NE(v, nullptr) << "error " << error;
    const ULONG pen = Video()->GetVideoLayerAttrCvid(v, HGXVLA_ColorKeyPen);
    EXPECT_LT(pen, 256u);
    EXPECT_EQ(Video()->GetVideoLayerAttrCvid(v, HGXVLA_ColorKey), 0x110011u);
    Window *w = OpenWindow();
    ASSERT_NE(w, nullptr);
    Hook *backfill = w->WLayer->BackFill;
    EXPECT_EQ(Video()->AttachVideoLayerTagsCvid(v, w, HGXVL_TopIndent, 20, TAG_END), 0u);
    const LONG innerX = w->LeftEdge + w->BorderLeft, innerY = w->TopEdge + w->BorderTop;
    EXPECT_EQ(ScreenPixel(innerX + 100, innerY + 100), kKey16) << "inside the video area";
    EXPECT_NE(ScreenPixel(innerX + 100, innerY + 10), kKey16) << "in the top inset";
    // Another window over it and away again: the layer's backfill paints the key back.
    Window *over = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, innerX + 50, WA_Top,
                                              innerY + 50, WA_Width, 100, WA_Height, 100, WA_SimpleRefresh, TRUE,
                                              TAG_END);
    ASSERT_NE(over, nullptr);
    IIntuition->CloseWindow(over);
    driver::Settle();
    EXPECT_EQ(ScreenPixel(innerX + 100, innerY + 100), kKey16) << "painted again";
    EXPECT_EQ(Video()->DetachVideoLayerCvid(v), 1u);
    EXPECT_EQ(w->WLayer->BackFill, backfill) << "the window's own backfill is back";
    EXPECT_NE(ScreenPixel(innerX + 100, innerY + 100), kKey16) << "the key went with the detach";
    Video()->DeleteVideoLayerCvid(v);

    // The public call's key in the same screen is the same colour.
    Window *pip = Api()->ApiOpenPipTags(WA_CustomScreen, screen_, WA_Left, 40, WA_Top, 30, WA_InnerWidth, 352,
                                        WA_InnerHeight, 288, OMBPIP_SourceWidth, 352, OMBPIP_SourceHeight, 288,
                                        OMBPIP_SourceFormat, OMBPF_RGB16, TAG_END);
    ASSERT_NE(pip, nullptr);
    EXPECT_EQ(ScreenPixel(pip->LeftEdge + pip->BorderLeft + 100, pip->TopEdge + pip->BorderTop + 100), kKey16);
    EXPECT_EQ(Api()->ApiClosePip(pip), 1);
}

// On a screen of pens the key painted is the key pen itself.
TEST_F(VideoLayerTest, OnAScreenOfPensTheKeyIsThePen) {
    ASSERT_EQ(Api()->ApiCloseScreen(screen_), 1);
    screen_ = Api()->ApiOpenScreenTags(OMBSA_DisplayID, IdOf(1024, 768), OMBSA_Quiet, TRUE, TAG_END);
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(Api()->ApiGetBitMapAttr(screen_->RastPort.BitMap, OMBBMA_PIXELFORMAT), ULONG(OMBPF_CLUT8));
    HgxVideoLayer *v = Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 320, HGXVL_SrcHeight, 240,
                                                         HGXVL_UseColorKey, TRUE, HGXVL_UseBackfill, TRUE, TAG_END);
    ASSERT_NE(v, nullptr);
    const ULONG pen = Video()->GetVideoLayerAttrCvid(v, HGXVLA_ColorKeyPen);
    ASSERT_LT(pen, 256u);
    Window *w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Video()->AttachVideoLayerTagListCvid(v, w, nullptr), 0u);
    ApiRenderInfo info = {};
    ASSERT_EQ(Api()->ApiLockBitMap(screen_->RastPort.BitMap, &info, sizeof info), 1u);
    const UBYTE *row = static_cast<UBYTE *>(info.Memory) + (w->TopEdge + w->BorderTop + 50) * info.BytesPerRow;
    const UBYTE inside = row[w->LeftEdge + w->BorderLeft + 50];
    Api()->ApiUnlockBitMap(screen_->RastPort.BitMap, 0);
    EXPECT_EQ(inside, pen);
    Video()->DeleteVideoLayerCvid(v);
}

// Locks nest: the render lock from the first lock to the last unlock; an unlock without
// a lock gives nothing back.
TEST_F(VideoLayerTest, LocksNest) {
    HgxVideoLayer *v = Video()->CreateVideoLayerTagsCvid(screen_, HGXVL_SrcWidth, 64, HGXVL_SrcHeight, 48, TAG_END);
    ASSERT_NE(v, nullptr);
    const WORD free = vidcore_->renderLock.queueCount;
    Video()->UnlockVideoLayerCvid(v);
    EXPECT_EQ(vidcore_->renderLock.queueCount, free);
    EXPECT_EQ(Video()->LockVideoLayerCvid(v), 1u);
    const WORD held = vidcore_->renderLock.queueCount;
    EXPECT_NE(held, free);
    auto *memory = reinterpret_cast<UBYTE *>(Video()->GetVideoLayerAttrCvid(v, HGXVLA_Address));
    ASSERT_NE(memory, nullptr);
    memory[0] = 0x5A; // the overlay's memory is the program's while locked
    EXPECT_EQ(Video()->LockVideoLayerCvid(v), 1u);
    EXPECT_EQ(vidcore_->renderLock.queueCount, held);
    Video()->UnlockVideoLayerCvid(v);
    EXPECT_EQ(vidcore_->renderLock.queueCount, held);
    Video()->UnlockVideoLayerCvid(v);
    EXPECT_EQ(vidcore_->renderLock.queueCount, free);
    EXPECT_EQ(board_->BoardSemaphore.ss_NestCount, 0);
    Video()->DeleteVideoLayerCvid(v);
}

// The 68k entries of the overlay functions read their registers.
TEST_F(VideoLayerTest, SixtyEightKEntries) {
    const TagItem tags[] = {{HGXVL_SrcWidth, 160}, {HGXVL_SrcHeight, 120}, {TAG_DONE, 0}};
    Regs68k r{};
    r.a[0] = ULONG(screen_);
    r.a[1] = ULONG(tags);
    auto *v = reinterpret_cast<HgxVideoLayer *>(Call68k(-270, r));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(OverlayAttr(0x8000000A), 160u);
    Window *w = OpenWindow();
    ASSERT_NE(w, nullptr);
    const TagItem insets[] = {{HGXVL_RightIndent, 8}, {TAG_DONE, 0}};
    r = {};
    r.a[0] = ULONG(v), r.a[1] = ULONG(w), r.a[2] = ULONG(insets);
    EXPECT_EQ(Call68k(-282, r), 0u);
    EXPECT_EQ(Placement(), Inner(w, 0, 0, 8, 0));
    r = {};
    r.a[0] = ULONG(v), r.d[0] = HGXVLA_ColorKey;
    EXPECT_EQ(Call68k(-294, r), ~0u);
    const TagItem more[] = {{HGXVL_LeftIndent, 4}, {TAG_DONE, 0}};
    r = {};
    r.a[0] = ULONG(v), r.a[1] = ULONG(more);
    Call68k(-312, r);
    EXPECT_EQ(Placement(), Inner(w, 4, 0, 8, 0));
    r = {};
    r.a[0] = ULONG(v);
    EXPECT_EQ(Call68k(-300, r), 1u);
    Call68k(-306, r);
    EXPECT_EQ(Call68k(-288, r), 1u);
    EXPECT_EQ(OverlayAttr(0x80000002), 0u);
    Call68k(-276, r);
    EXPECT_EQ(OnlyOverlay(), nullptr);
}

} // namespace
} // namespace ombraapi_test
