// Screens opened through the window system with vidcore in front of it: requests for the
// platform's native modes follow the board's boot mode only while it is available, asking
// for the boot mode makes it available, board modes keep the depth asked for however it
// was given, and a desktop-like request follows the stored desktop mode at most 8 deep.
#include "../../tests/board_fixture.h"
#include <graphics/displayinfo.h>
#include <graphics/view.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/records.h>
#include <vidcore/pixel_format.h>
#include <cstring>

namespace vidcore_test {
namespace {

constexpr ULONG kBootMode = 0x000F9024, kLores = 0x00000000, kHires = 0x00008000;

class ScreenOpeningTest : public BoardTest {
protected:
    // A model board with a 640 x 480 mode, in the display database with the boot mode
    // that a board set up at boot carries on its list (its 640 x 480 timing in 8 bits).
    ULONG BoardMode() {
        BoardContext *board = InitModelBoard({"MODE=640x480@60"});
        if (!board) return 0;
        const DisplayRecord *own = nullptr;
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == 640 && (rec->displayId >> 20) != 0xFFF) own = rec;
        }
        auto *boot = static_cast<DisplayRecord *>(IExec->AllocVec(sizeof(DisplayRecord), MEMF_SHARED | MEMF_CLEAR));
        if (!own || !boot) return 0;
        boot->displayId = kBootMode;
        boot->width = 640, boot->height = 480;
        strcpy(boot->name, "BootVGA:Productivity");
        reinterpret_cast<Node *>(boot)->ln_Name = const_cast<char *>("OMB-0:BootVGA:Productivity");
        boot->board = board;
        boot->depthInfo[PIXFMT_CLUT8] = own->depthInfo[PIXFMT_CLUT8];
        IExec->AddTail(reinterpret_cast<List *>(&board->Resolutions), reinterpret_cast<Node *>(boot));
        return vc_->CreateScreenModes(board) == 1 ? own->displayId : 0;
    }
    // The boot mode's "not available" word, bit 0x1000 hiding it.
    UWORD BootModeHidden() {
        DisplayInfo info{};
        EXPECT_GT(gfx_->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, kBootMode), 0u);
        return info.NotAvailable & 0x1000;
    }
    void HideBootMode() {
        DisplayInfo info{};
        ASSERT_GT(gfx_->GetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, kBootMode), 0u);
        info.NotAvailable |= 0x1000;
        gfx_->SetDisplayData(nullptr, &info, sizeof info, DTAG_DISP, kBootMode);
    }
    struct Opened {
        ULONG mode, depth;
    };
    // The mode and depth of a screen, closed again.
    Opened Result(Screen *s) {
        if (!s) return {0xDEAD, 0};
        const Opened o = {gfx_->GetVPModeID(&s->ViewPort), gfx_->GetBitMapAttr(s->RastPort.BitMap, BMA_DEPTH)};
        intuition_->CloseScreen(s);
        return o;
    }
    Opened OpenTags(ULONG id, ULONG depth) {
        return Result(intuition_->OpenScreenTags(nullptr, SA_DisplayID, id, SA_Depth, depth, SA_Quiet, TRUE, TAG_END));
    }

    tavro::LibraryInterface<IntuitionIFace> intuition_{"intuition.library", 0};
    tavro::LibraryInterface<GfxIFace> gfx_{"graphics.library", 0};
};

TEST_F(ScreenOpeningTest, NativeModesFollowTheBootModeOnlyWhileItIsAvailable) {
    ASSERT_TRUE(intuition_ && gfx_);
    ASSERT_NE(BoardMode(), 0u);
    HideBootMode();
    Opened o = OpenTags(kHires, 4);
    EXPECT_EQ(o.mode, kHires) << "hidden: the request reaches the window system unchanged";
    EXPECT_EQ(o.depth, 4u);

    // Asking for the boot mode itself makes it available.
    o = OpenTags(kBootMode, 4);
    EXPECT_EQ(o.mode, kBootMode);
    EXPECT_EQ(BootModeHidden(), 0);

    // Now native requests go to it; the caller's own depth comes after the 8 put in.
    for (const ULONG native : {kLores, kHires}) {
        o = OpenTags(native, 4);
        EXPECT_EQ(o.mode, kBootMode) << std::hex << native;
        EXPECT_EQ(o.depth, 4u) << std::hex << native;
    }
    // A record alone: its view modes name the native mode, and the depth is the 8 put in.
    NewScreen ns{};
    ns.Width = 640, ns.Height = 480, ns.Depth = 3, ns.ViewModes = 0x8000, ns.Type = CUSTOMSCREEN | SCREENQUIET;
    o = Result(intuition_->OpenScreenPlain(&ns));
    EXPECT_EQ(o.mode, kBootMode);
    EXPECT_EQ(o.depth, 8u);
}

// A 16-bit screen on a board mode stays 16 bits deep whether the depth is in the caller's
// tags, in the record's extension or in the record itself.
TEST_F(ScreenOpeningTest, BoardModesKeepTheirDepthHoweverItIsAsked) {
    ASSERT_TRUE(intuition_ && gfx_);
    const ULONG mode = BoardMode() | 0x102; // the RGB16 form
    ASSERT_NE(mode, 0x102u);
    Opened o = OpenTags(mode, 16);
    EXPECT_EQ(o.mode, mode);
    EXPECT_EQ(o.depth, 16u);

    const struct {
        const char *what;
        WORD recordDepth;
        bool depthInExtension, withTags; // OpenScreenWithTags with no tags, else OpenScreenPlain
    } cases[] = {{"depth in the extension, no tags", 1, true, true},
                 {"depth in the extension", 1, true, false},
                 {"depth in the record", 16, false, false}};
    for (const auto &c : cases) {
        TagItem extension[] = {{SA_DisplayID, mode}, {c.depthInExtension ? ULONG(SA_Depth) : ULONG(TAG_IGNORE), 16},
                               {SA_Quiet, TRUE}, {TAG_DONE, 0}};
        ExtNewScreen ns{};
        ns.Width = 640, ns.Height = 480, ns.Depth = c.recordDepth, ns.Type = CUSTOMSCREEN | NS_EXTENDED;
        ns.Extension = extension;
        auto *record = reinterpret_cast<NewScreen *>(&ns);
        o = Result(c.withTags ? intuition_->OpenScreenWithTags(record, nullptr) : intuition_->OpenScreenPlain(record));
        EXPECT_EQ(o.mode, mode) << c.what;
        EXPECT_EQ(o.depth, 16u) << c.what;
    }
}

// The stored desktop mode is a board mode, so the native mode in the tags is not sent to
// the boot mode.
TEST_F(ScreenOpeningTest, ADesktopLikeScreenKeepsTheStoredDepthTo8AndFollowsTheStoredMode) {
    ASSERT_TRUE(intuition_ && gfx_);
    const ULONG mode = BoardMode();
    ASSERT_NE(mode, 0u);
    auto *ib = reinterpret_cast<IntuitionBase *>(intuition_.library());
    const ULONG savedMode = ib->DesktopModeID;
    const UWORD savedDepth = ib->DesktopDepth;
    ib->DesktopModeID = mode;
    ib->DesktopDepth = 16;
    const Opened o = Result(intuition_->OpenScreenTags(nullptr, SA_LikeDesktop, TRUE, SA_DisplayID, kHires, SA_Depth, 4,
                                                       SA_Quiet, TRUE, TAG_END));
    EXPECT_EQ(ib->DesktopDepth, 8) << "the stored depth is kept to 8";
    EXPECT_NE(o.mode, kBootMode);
    ib->DesktopModeID = savedMode;
    ib->DesktopDepth = savedDepth;
}

} // namespace
} // namespace vidcore_test
