// The mode requester, driven through the input path as a user drives it, and
// picture-in-picture windows on a screen of the board: opened, moved, asked and closed.
#include "ombraapi_fixture.h"
#include <tavro/input_driver.h>
#include <intuition/intuitionbase.h>
#include <devices/inputevent.h>
#include <exec/lists.h>
#include <graphics/text.h>
#include <cstring>

using namespace ombraapi_test;
namespace driver = tavro::driver;

namespace {

class RequesterTest : public OmbraApiTest {
protected:
    void SetUp() override {
        OmbraApiTest::SetUp();
        if (HasFatalFailure()) return;
        driver::ResetInput();
        screen_ = Api()->ApiOpenScreenTags(OMBSA_DisplayID, IdOf(1024, 768) | 0x102, OMBSA_Quiet, TRUE, TAG_END);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override {
        worker_.reset();
        group_.reset();
        if (screen_) {
            EXPECT_EQ(Api()->ApiCloseScreen(screen_), 1);
        }
        OmbraApiTest::TearDown();
    }
    // The requester on a task of its own, as a program's call; the window it opened.
    Window *Ask(std::vector<TagItem> tags) {
        tags.push_back({OMBMR_Screen, ULONG(screen_)});
        tags.push_back({TAG_DONE, 0});
        tags_ = tags;
        result_ = 0x12345678;
        worker_.reset();
        group_.reset();
        group_ = std::make_unique<tavro::testing::TaskGroup>();
        worker_ = std::make_unique<tavro::testing::Worker>(*group_, "program", 1);
        worker_->Run([this] { result_ = Api()->ApiRequestModeTagList(tags_.data()); });
        driver::Settle();
        return worker_->Idle() ? nullptr : intuition_.libraryAs<IntuitionBase>()->ActiveWindow;
    }
    ULONG Answer() {
        driver::Settle();
        EXPECT_TRUE(worker_->Idle()) << "the requester has ended";
        return result_;
    }
    // The modes of board 0 in the requester's order.
    std::vector<ULONG> Entries() {
        std::vector<ULONG> ids;
        List *list = Api()->ApiAllocModeListTags(TAG_END);
        if (!list) return ids;
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) ids.push_back(reinterpret_cast<ApiModeNode *>(n)->DisplayID);
        Api()->ApiFreeModeList(list);
        return ids;
    }
    // The widest gadget of a number (a list's scroller carries the list's number too).
    Gadget *GadgetOf(Window *w, UWORD id) {
        Gadget *found = nullptr;
        for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
            if (g->GadgetID == id && (!found || g->Width > found->Width)) found = g;
        return found;
    }

    Screen *screen_ = nullptr;
    std::vector<TagItem> tags_;
    volatile ULONG result_ = 0;
    std::unique_ptr<tavro::testing::TaskGroup> group_;
    std::unique_ptr<tavro::testing::Worker> worker_;
};

// Return without touching the list picks the first mode of the first board; "m" moves
// to the next, cyclic; cursor keys move without wrapping, shift to the ends.
TEST_F(RequesterTest, KeysPickAMode) {
    const std::vector<ULONG> entries = Entries();
    ASSERT_GE(entries.size(), 3u);
    const struct {
        const char *typed;
        std::vector<std::pair<UWORD, UWORD>> raw;
        ULONG want;
    } cases[] = {
        {"\n", {}, entries[0]},
        {"m\n", {}, entries[1]},
        {"mm ", {}, entries[2]},
        {"M\n", {}, entries.back()},
        {"", {{0x4D, 0}, {0x4D, 0}, {0x4C, 0}, {0x44, 0}}, entries[1]},
        {"", {{0x4C, 0}, {0x44, 0}}, entries[0]},
        {"", {{0x4D, IEQUALIFIER_LSHIFT}, {0x44, 0}}, entries.back()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Window *w = Ask({});
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(w->Title), "Ombra - Best Mode");
        EXPECT_EQ(w->WScreen, screen_);
        if (*c.typed) {
            ASSERT_TRUE(driver::TypeText(c.typed));
        }
        for (auto [code, qualifier] : c.raw) driver::TypeKey(code, qualifier);
        EXPECT_EQ(Answer(), c.want);
    }
}

// Escape, the Cancel button, the close gadget and "Quit" cancel; OK and a double click
// on an entry take the selection.
TEST_F(RequesterTest, EveryWayOutOfTheRequester) {
    const std::vector<ULONG> entries = Entries();
    ASSERT_GE(entries.size(), 2u);
    Window *w = Ask({{OMBMR_WindowTitle, ULONG("Pick one")}, {OMBMR_OKText, ULONG("Use")}});
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(w->Title), "Pick one");
    driver::TypeKey(0x45); // Escape
    EXPECT_EQ(Answer(), 0xFFFFFFFFu);

    w = Ask({});
    ASSERT_NE(w, nullptr);
    Gadget *cancel = GadgetOf(w, 4);
    ASSERT_NE(cancel, nullptr);
    driver::ClickAt(w, WORD(cancel->LeftEdge + cancel->Width / 2), WORD(cancel->TopEdge + cancel->Height / 2));
    EXPECT_EQ(Answer(), 0xFFFFFFFFu);

    w = Ask({});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(driver::TypeText("m"));
    Gadget *ok = GadgetOf(w, 3);
    ASSERT_NE(ok, nullptr);
    driver::ClickAt(w, WORD(ok->LeftEdge + ok->Width / 2), WORD(ok->TopEdge + ok->Height / 2));
    EXPECT_EQ(Answer(), entries[1]);

    w = Ask({});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(driver::PickMenuItems(w, {FULLMENUNUM(0, 2, NOSUB)}));
    EXPECT_EQ(Answer(), 0xFFFFFFFFu) << "Quit";

    w = Ask({});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(driver::PickMenuItems(w, {FULLMENUNUM(0, 0, NOSUB)}));
    driver::Settle();
    EXPECT_FALSE(worker_->Idle()) << "About goes on";
    driver::TypeKey(0x45);
    EXPECT_EQ(Answer(), 0xFFFFFFFFu);

    w = Ask({});
    ASSERT_NE(w, nullptr);
    Gadget *list = GadgetOf(w, 2);
    ASSERT_NE(list, nullptr);
    // The second row of the list, twice within the double-click time.
    const WORD rowY = WORD(list->TopEdge + 2 + w->RPort->TxHeight + w->RPort->TxHeight / 2);
    driver::ClickAt(w, WORD(list->LeftEdge + 20), rowY);
    driver::ClickAt(w, WORD(list->LeftEdge + 20), rowY);
    EXPECT_EQ(Answer(), entries[1]);
}

// The window is laid out in units of an 8 x 8 font scaled to the screen's font, centred
// on the screen, with the board cycle, the mode list and the two buttons where the
// layout puts them.
TEST_F(RequesterTest, LaidOutInTheScreensFont) {
    Window *w = Ask({});
    ASSERT_NE(w, nullptr);
    TextFont *font = IGraphics->OpenFont(screen_->Font);
    ASSERT_NE(font, nullptr);
    const LONG fw = font->tf_XSize, fh = font->tf_YSize;
    IGraphics->CloseFont(font);
    auto X = [&](LONG v) { return (v * fw + 4) / 8; };
    auto Y = [&](LONG v) { return (v * fh + 4) / 8; };
    const LONG titleBar = screen_->WBorTop + screen_->Font->ta_YSize + 1, left = screen_->WBorLeft;
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, X(347));
    EXPECT_EQ(w->Height - w->BorderTop - w->BorderBottom, Y(142));
    EXPECT_EQ(w->LeftEdge, (screen_->Width - X(347)) / 2 - screen_->WBorRight);
    const struct {
        UWORD id;
        LONG x, y, width, height;
    } places[] = {{1, 66, 9, 264, 13}, {3, 9, 125, 86, 13}, {4, 252, 125, 86, 13}};
    for (const auto &p : places) {
        Gadget *g = GadgetOf(w, p.id);
        ASSERT_NE(g, nullptr) << p.id;
        EXPECT_EQ(g->LeftEdge, X(p.x) + left) << p.id;
        EXPECT_EQ(g->TopEdge, Y(p.y) + titleBar) << p.id;
        EXPECT_EQ(g->Width, X(p.width)) << p.id;
        EXPECT_EQ(g->Height, Y(p.height)) << p.id;
    }
    driver::TypeKey(0x45);
    EXPECT_EQ(Answer(), 0xFFFFFFFFu);
}

// No mode within the limits: no window and the cancel answer.
TEST_F(RequesterTest, NoMatchingModeOpensNoWindow) {
    EXPECT_EQ(Ask({{OMBML_MinWidth, 5000}}), nullptr);
    EXPECT_EQ(Answer(), 0xFFFFFFFFu);
}

// ---- picture-in-picture ----
using PipTest = RequesterTest;

ULONG OverlayAttr(BoardContext *, OverlayNode *ov, ULONG tag) {
    tavro::LibraryInterface<VidcoreIFace> vc(VIDCORE_NAME, 0);
    ULONG v = 0;
    vc->GetOverlayAttrs(ov, tag, &v, TAG_DONE);
    return v;
}

OverlayNode *OnlyOverlay(BoardContext *board) {
    const MinNode *n = board->Overlays.mlh_Head;
    return n->mln_Succ && !n->mln_Succ->mln_Succ ? reinterpret_cast<OverlayNode *>(const_cast<MinNode *>(n)) : nullptr;
}

// Source 352 x 288 with integer scaling and an inner size of 400 x 300 asked makes
// 704 x 576; the video area fills the inner box, painted with the colour key, and
// follows the window when the offsets are given again after a move.
TEST_F(PipTest, APipWindowIsSizedKeyedMovedAndClosed) {
    ULONG error = 99;
    Window *w = Api()->ApiOpenPipTags(WA_CustomScreen, screen_, WA_Left, 40, WA_Top, 30, WA_InnerWidth, 400,
                                      WA_InnerHeight, 300, WA_DragBar, TRUE, WA_Title, "video", OMBPIP_SourceWidth, 352,
                                      OMBPIP_SourceHeight, 288, OMBPIP_SourceFormat, OMBPF_RGB16, OMBPIP_IntegerScaling,
                                      TRUE, OMBPIP_ErrorCode, &error, TAG_END);
    ASSERT_NE(w, nullptr) << "error " << error;
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(w->Width - w->BorderLeft - w->BorderRight, 704);
    EXPECT_EQ(w->Height - w->BorderTop - w->BorderBottom, 576);
    OverlayNode *ov = OnlyOverlay(board_);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000003), ULONG(w->LeftEdge + w->BorderLeft));
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000004), ULONG(w->TopEdge + w->BorderTop));
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000005), 704u);
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000006), 576u);

    // The key (0x11, 0, 0x11) in the screen's RGB16: 5-6-5 top bits.
    const UWORD key = UWORD((0x11 >> 3) << 11 | (0x11 >> 3));
    auto screenPixel = [&](LONG x, LONG y) {
        ApiRenderInfo info = {};
        EXPECT_EQ(Api()->ApiLockBitMap(screen_->RastPort.BitMap, &info, sizeof info), 1u);
        const UBYTE *p = static_cast<UBYTE *>(info.Memory) + y * info.BytesPerRow + 2 * x;
        const UWORD v = UWORD(p[0] << 8 | p[1]);
        Api()->ApiUnlockBitMap(screen_->RastPort.BitMap, 0);
        return v;
    };
    const LONG cx = w->LeftEdge + w->BorderLeft + 300, cy = w->TopEdge + w->BorderTop + 200;
    EXPECT_EQ(screenPixel(cx, cy), key) << "the colour key in the video area";

    ULONG pen = 0xFFFF, bm = 0, unknown = 5;
    EXPECT_EQ(Api()->ApiGetPipAttrsTags(w, OMBPIP_ColorKeyPen, &pen, OMBPIP_SourceBitMap, &bm, 0x80030099, &unknown,
                                        TAG_END),
              2u);
    EXPECT_LT(pen, 256u);
    EXPECT_NE(bm, 0u);
    EXPECT_EQ(unknown, 5u);

    ASSERT_TRUE(driver::MoveWindow(w, 60, 40));
    EXPECT_NE(Api()->ApiSetPipAttrsTags(w, OMBPIP_Left, 0, OMBPIP_Top, 0, OMBPIP_Width, 0, OMBPIP_Height, 0, TAG_END),
              0xFFFFFFFFu);
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000003), ULONG(w->LeftEdge + w->BorderLeft)) << "followed the window";
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000004), ULONG(w->TopEdge + w->BorderTop));
    EXPECT_EQ(OverlayAttr(board_, ov, 0x80000005), 704u);

    EXPECT_EQ(Api()->ApiClosePip(w), 1);
    EXPECT_EQ(OnlyOverlay(board_), nullptr) << "the overlay went with the window";
    EXPECT_NE(screenPixel(cx + 60, cy + 40), key) << "the key was cleared";
}

// Each refusal of the open with its code, before anything is left allocated; calls on a
// window that is not a PIP window answer 0.
TEST_F(PipTest, RefusedOpensAndPlainWindows) {
    const struct {
        std::vector<TagItem> tags;
        ULONG code;
    } refused[] = {
        {{{OMBPIP_FormatMask, 0x6}}, OMBPIPERR_FORMATMASK},
        {{{WA_CustomScreen, ULONG(screen_)}, {OMBPIP_SourceHeight, 288}, {OMBPIP_SourceFormat, 10}}, OMBPIPERR_BADARGS},
        {{{WA_CustomScreen, ULONG(screen_)}, {OMBPIP_SourceWidth, 352}, {OMBPIP_SourceHeight, 288}}, OMBPIPERR_BADARGS},
        {{{WA_CustomScreen, ULONG(screen_)}, {OMBPIP_SourceWidth, 352}, {OMBPIP_SourceHeight, 288}, {OMBPIP_SourceFormat, 10},
          {OMBPIP_Type, 2}},
         OMBPIPERR_BADARGS},
        {{{WA_CustomScreen, ULONG(screen_)}, {OMBPIP_SourceWidth, 0xFFFFFFFF}, {OMBPIP_SourceHeight, 288}, {OMBPIP_SourceFormat, 10}},
         OMBPIPERR_BADARGS},
        {{{OMBPIP_SourceWidth, 352}, {OMBPIP_SourceHeight, 288}, {OMBPIP_SourceFormat, 10}}, OMBPIPERR_NOSCREEN},
        // The video area 2000 pixels in does not fit the window.
        {{{WA_CustomScreen, ULONG(screen_)}, {OMBPIP_SourceWidth, 352}, {OMBPIP_SourceHeight, 288}, {OMBPIP_SourceFormat, 10},
          {OMBPIP_Left, 2000}, {OMBPIP_Width, 100}, {OMBPIP_Relativity, 0x8}},
         OMBPIPERR_NOFIT},
    };
    for (const auto &r : refused) {
        std::vector<TagItem> tags = r.tags;
        ULONG error = 0;
        tags.push_back({OMBPIP_ErrorCode, ULONG(&error)});
        tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(Api()->ApiOpenPip(tags.data()), nullptr);
        EXPECT_EQ(error, r.code);
        EXPECT_EQ(OnlyOverlay(board_), nullptr);
    }
    Window *plain = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Width, 100, WA_Height, 80, TAG_END);
    ASSERT_NE(plain, nullptr);
    ULONG v = 0;
    EXPECT_EQ(Api()->ApiClosePip(plain), 0);
    EXPECT_EQ(Api()->ApiSetPipAttrsTags(plain, OMBPIP_Left, 0, TAG_END), 0u);
    EXPECT_EQ(Api()->ApiGetPipAttrsTags(plain, OMBPIP_ColorKeyPen, &v, TAG_END), 0u);
    EXPECT_EQ(Api()->ApiClosePip(nullptr), 0);
    IIntuition->CloseWindow(plain);
}

// More than one buffer starts the manager task, which samples the shown buffer; closing
// waits for its answer before the record goes.
TEST_F(PipTest, TheManagerTaskRunsUntilTheClose) {
    Window *w = Api()->ApiOpenPipTags(WA_CustomScreen, screen_, OMBPIP_SourceWidth, 320, OMBPIP_SourceHeight, 240,
                                      OMBPIP_SourceFormat, OMBPF_RGB16, OMBPIP_NumBuffers, 2, TAG_END);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(IExec->FindTask("OMB PIP Manager"), nullptr);
    ULONG buffers = 0, visible = 77;
    EXPECT_EQ(Api()->ApiGetPipAttrsTags(w, OMBPIP_NumBuffers, &buffers, OMBPIP_VisibleBuffer, &visible, TAG_END), 2u);
    EXPECT_EQ(visible, OverlayAttr(board_, OnlyOverlay(board_), 0x80000027));
    EXPECT_EQ(Api()->ApiClosePip(w), 1);
    EXPECT_EQ(IExec->FindTask("OMB PIP Manager"), nullptr) << "the manager ended before the close returned";
}

} // namespace
