// The board-screen library's functions, reached through boardintuisup.library's 68k
// entries as old programs reach them, and the first library's mode questions, mode lists
// and both older mode requesters, each against the public library's answer for the same
// thing; the requesters driven through the input path as a user drives them.
#include "hexagraph_fixture.h"
#include <libraries/boardintuisup.h>
#include <tavro/input_driver.h>
#include <intuition/intuitionbase.h>
#include <exec/emulation.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ombraapi_test {
namespace {

namespace driver = tavro::driver;

// The four formats of the board-screen library: ID bits and depth, written from its
// table.
struct VisFormatRef {
    // bits is compared with an ID masked by 0x303, so it has to lie within those four bits;
    // colours is the text that ends a label in this library's mode list.
    ULONG format, bits, depth;
    const char *colours;
};
// The one source for the format mask, the depth of an ID and the label text, so a changed row
// shifts the expectations of several tests at once. The depths have to stay distinct, because the
// list test finds the colour text by depth alone.
constexpr VisFormatRef kVis[] = {{OMBPF_CLUT8, 0x000, 8, "256 Colors"},
                                 {OMBPF_BGR24, 0x201, 24, "16M Colors"},
                                 {OMBPF_RGB16PC, 0x100, 16, "64K Colors"},
                                 {OMBPF_RGB15PC, 0x101, 15, "32K Colors"}};

// One mode as a test compares it, copied out of a library's list so that the list can be freed.
// Modes built by the choice rules leave label empty.
struct Mode {
    ULONG id, width, height, depth;
    std::string label;
};

// Fixture for both older libraries. Expected values are worked out from the public library's
// modes, the functions under test are reached through 68k registers or the native interface, and a
// requester runs on a second task so that the test body can type into it.
class LegacyModesTest : public HexaGraphTest {
protected:
    void SetUp() override {
        HexaGraphTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // set-up would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        bis_ = IExec->OpenLibrary("boardintuisup.library", 0);
        ASSERT_NE(bis_, nullptr) << "boardintuisup.library opens by name";
    }
    // Runs after a failed SetUp too, hence the test of bis_. The order matters: the requester's
    // task goes first, then the screens its windows may stand on, then the library, and the base's
    // own set-up last.
    void TearDown() override {
        // The worker was built on the group, so it has to go before the group does.
        worker_.reset();
        group_.reset();
        for (Screen *s : screens_) Api()->ApiCloseScreen(s);
        screens_.clear();
        if (bis_) IExec->CloseLibrary(bis_);
        HexaGraphTest::TearDown();
    }
    // A 68k call of one of the first library's functions at its offset (-42 to -78): a
    // native legacy-interfaces library serves them through its own 68k entries 22-28,
    // entry k at -6 (k + 1).
    ULONG Hgx68k(LONG offset, const Regs68k &regs) {
        // The call takes a pointer it may write through, so the caller's registers are copied
        // first.
        Regs68k r = regs;
        // Old offsets step by 6 from -42. For example -54 gives entry 22 + 12 / 6 = 24, called at
        // -150, and -72 gives entry 27, called at -168.
        const LONG entry = 22 + (-offset - 42) / 6;
        // The library is found in the system's list rather than opened, so there is no open count
        // to give back.
        auto *lib = reinterpret_cast<Library *>(IExec->FindName(&SysBase->LibList, "emulation.library"));
        return IExec->Call68kFunction(lib, -6 * (entry + 1), &r);
    }
    // A call of the board-screen library as a 68k program makes it.
    ULONG Vis(LONG offset, std::initializer_list<std::pair<int, ULONG>> regs) {
        // Registers a test doesn't name go in as 0.
        Regs68k r{};
        // Register numbers 0-7 are d0-d7 and 8-15 are a0-a7, so A1 = 9 lands in a[1].
        for (auto [reg, v] : regs) (reg < 8 ? r.d[reg] : r.a[reg - 8]) = v;
        return IExec->Call68kFunction(bis_, offset, &r);
    }
    static constexpr int D0 = 0, A0 = 8, A1 = 9;

    // The public library's list of the board's modes, within wide limits, in some formats.
    std::vector<Mode> PublicModes(ULONG formats, ULONG minW = 0, ULONG minH = 0, ULONG maxW = 0x7FFF,
                                  ULONG maxH = 0x7FFF) {
        // Modes come back in the public list's own order, which the choice rules and the list
        // comparisons depend on. When the library gives no list the result is an empty vector.
        std::vector<Mode> out;
        // Depths 0 to 32 are all let in, so formats and size are the only filters here.
        List *list = Api()->ApiAllocModeListTags(OMBML_MinWidth, minW, OMBML_MinHeight, minH, OMBML_MaxWidth, maxW,
                                                 OMBML_MaxHeight, maxH, OMBML_MinDepth, 0, OMBML_MaxDepth, 32,
                                                 OMBML_FormatsAllowed, formats, TAG_END);
        if (!list) return out;
        // An Exec list ends at its tail node, the one whose ln_Succ is null; that node is no mode
        // and must not be read as one.
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto *m = reinterpret_cast<ApiModeNode *>(n);
            // The label becomes a string of its own here, because the node is gone once the list
            // is freed.
            out.push_back({m->DisplayID, m->Width, m->Height, m->Depth, m->Label});
        }
        Api()->ApiFreeModeList(list);
        return out;
    }
    // One bit per format number, the form in which the public mode list takes its allowed formats.
    static ULONG VisFormats() {
        ULONG mask = 0;
        for (const auto &f : kVis) mask |= 1UL << f.format;
        return mask;
    }
    // Looks only at the ID's 0x303 bits and needs an exact match: low bits 0x201 give 24, while
    // 0x102 matches no row and gives 0, which marks a format outside the four.
    static ULONG VisDepthOf(ULONG id) {
        for (const auto &f : kVis)
            if ((id & 0x303) == f.bits) return f.depth;
        return 0;
    }

    // The board-screen mode choice written from its rules, over the public list's modes
    // of its four formats (one board: no priorities to order).
    bool Choose(ULONG w, ULONG h, ULONG d, bool acceptOther, Mode *out) {
        // A 0 in any of the three values means no mode, before any list is read.
        if (!w || !h || !d) return false;
        // Rounds the depth up to the next one a format can have: 1 becomes 8, 12 becomes 15, 20
        // becomes 24 and 25 becomes 32. Values of 32 and above pass unchanged; none of the four
        // formats has such a depth, so they can't be matched exactly.
        if (d < 32) d = d <= 8 ? 8 : d <= 15 ? 15 : d == 16 ? 16 : d <= 24 ? 24 : 32;
        const std::vector<Mode> modes = PublicModes(VisFormats());
        Mode best{};
        bool found = false;
        // Steps through the list one resolution at a time. A group is a run of neighbours whose
        // IDs differ only in the 0x303 bits, so this relies on the formats of one resolution
        // standing together.
        for (size_t i = 0; i < modes.size();) {
            size_t end = i;
            while (end < modes.size() && (modes[end].id & ~0x303u) == (modes[i].id & ~0x303u)) end++;
            // Once the best mode covers the wanted size at the wanted depth, later groups are left
            // out. With 640 x 480 x 8 wanted and found, an 800 x 600 group is not looked at.
            const bool consider = !found || best.width < w || best.height < h || best.depth != d;
            // A group narrower or lower than the best so far can't replace it, whatever its depths
            // are.
            const bool skip = found && (modes[i].width < best.width || modes[i].height < best.height);
            if (consider && !skip) {
                for (size_t k = i; k < end; k++) {
                    const ULONG fd = VisDepthOf(modes[k].id);
                    // Worked out anew for each format, because best may have changed within the
                    // group. It keeps a perfect match from being replaced by a later entry of the
                    // same size and depth.
                    const bool exact = best.width == w && best.height == h && best.depth == d;
                    // Three ways in: the first mode seen, the wanted depth, or a deeper format
                    // while the best is still too shallow. With 24 wanted and 8 held, 16 is taken
                    // and a following 15 is not. With 32 wanted, a 24-bit mode once taken stays,
                    // since no fd is greater, even if larger sizes follow.
                    if (!found || (fd == d && !exact) || (fd != d && best.depth < d && fd > best.depth)) {
                        // The depth is the one from the format table, not the one the public list
                        // reports.
                        best = {modes[k].id, modes[k].width, modes[k].height, fd, ""};
                        found = true;
                    }
                }
            }
            i = end;
        }
        // On failure *out is left as it was.
        if (!found || (!acceptOther && best.depth != d)) return false;
        *out = best;
        return true;
    }

    // A screen of the board for the requesters, through the public library.
    Screen *PublicScreen() {
        // The ID's low bits 0x102 are outside the board-screen library's four formats, so this
        // screen's mode is not one that library would list.
        Screen *s = Api()->ApiOpenScreenTags(OMBSA_DisplayID, IdOf(1024, 768) | 0x102, OMBSA_Quiet, TRUE, TAG_END);
        // Kept so that TearDown closes it even when the test stops at a failed assertion.
        if (s) screens_.push_back(s);
        return s;
    }
    // A requester on a task of its own, as a program's call; the window it opened.
    template <typename F> Window *Ask(F call) {
        // A marker that is neither 0 nor 0xFFFFFFFF, the two cancel answers, so a requester that
        // has not returned can't pass for a cancelled one.
        result_ = 0x12345678;
        // Ends the previous requester's task before a new group and worker take its place, in the
        // same order as TearDown.
        worker_.reset();
        group_.reset();
        group_ = std::make_unique<tavro::testing::TaskGroup>();
        worker_ = std::make_unique<tavro::testing::Worker>(*group_, "program", 1);
        // The call is copied into the job, because Ask returns while the requester is still open.
        // The answer reaches the test through result_.
        worker_->Run([this, call] { result_ = call(); });
        driver::Settle();
        // An idle worker means the call has already returned without waiting for input, which is
        // reported as no window. Otherwise the active window is taken to be the requester's, so
        // the requester has to activate its window.
        return worker_->Idle() ? nullptr : intuition_.libraryAs<IntuitionBase>()->ActiveWindow;
    }
    // Call this after the input that ends the requester. The check is not fatal: if the requester
    // is still open, the test fails but goes on with the marker value.
    ULONG Answer() {
        driver::Settle();
        EXPECT_TRUE(worker_->Idle()) << "the requester has ended";
        return result_;
    }

    Library *bis_ = nullptr;
    std::vector<Screen *> screens_;
    // Written by the worker's task and read by the test's, so the compiler must not keep an old
    // value.
    volatile ULONG result_ = 0;
    // Declared before the worker, so that destruction in reverse order also takes the worker
    // first.
    std::unique_ptr<tavro::testing::TaskGroup> group_;
    std::unique_ptr<tavro::testing::Worker> worker_;
};

// ---- the board-screen library ----

TEST_F(LegacyModesTest, BestModeAndTheChoiceRecordFollowTheChoiceRules) {
    struct Case {
        // The cases cover exact sizes, depths that are rounded (12, 20 and 1), a size between
        // common modes (700 x 500), a depth no format has (32) and values beyond any mode.
        ULONG w, h, d;
    } cases[] = {{640, 480, 8}, {640, 480, 16}, {640, 480, 12}, {800, 600, 15}, {1024, 768, 24},
                 {700, 500, 20}, {1280, 1024, 32}, {320, 200, 1}, {0x7FFF, 0x7FFF, 0x7FFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.d));
        Mode want{};
        // Guards the comparison: without a mode of its own to expect, the library's answer would
        // be compared with an empty record.
        ASSERT_TRUE(Choose(c.w, c.h, c.d, true, &want));
        const TagItem tags[] = {{VISST_Width, c.w}, {VISST_Height, c.h}, {VISST_Depth, c.d}, {TAG_DONE, 0}};
        EXPECT_EQ(Vis(VIS_BestMode, {{A0, ULONG(tags)}}), want.id);
    }
    Mode largest{};
    // With a depth of 0x7FFF the rules settle on the first 24-bit mode they reach, if there is
    // one, since nothing deeper can replace it.
    ASSERT_TRUE(Choose(0x7FFF, 0x7FFF, 0x7FFF, true, &largest));
    const TagItem none[] = {{TAG_DONE, 0}};
    EXPECT_EQ(Vis(VIS_BestMode, {{A0, ULONG(none)}}), largest.id) << "no tags: every value 0x7FFF";
    const TagItem zero[] = {{VISST_Width, 0}, {TAG_DONE, 0}};
    EXPECT_EQ(Vis(VIS_BestMode, {{A0, ULONG(zero)}}), 0xFFFFFFFFu) << "a width of 0 has no mode";
}

TEST_F(LegacyModesTest, AScreenOnTheBoardIsLockedFilledBlittedAndClosed) {
    // Serves as input and output: the ID starts at 0 and the call fills in the mode it chose.
    VisModeChoice choice{0, 640, 480, 8};
    Mode want{};
    ASSERT_TRUE(Choose(640, 480, 8, true, &want));
    auto *screen = reinterpret_cast<Screen *>(Vis(VIS_OpenScreen, {{A0, ULONG(&choice)}}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(choice.DisplayID, want.id) << "the choice is written back";
    EXPECT_EQ(choice.Depth, want.depth);
    EXPECT_EQ(choice.Width, want.width);
    BitMap *bm = screen->RastPort.BitMap;
    ASSERT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_ISOMBRA), 1u) << "a bitmap of the graphics system";
    const ULONG format = Api()->ApiGetModeAttr(want.id, OMBMA_PIXELFORMAT);
    EXPECT_EQ(Api()->ApiGetBitMapAttr(bm, OMBBMA_PIXELFORMAT), format);
    EXPECT_EQ(IGraphics->GetBitMapAttr(bm, BMA_HEIGHT), 481u) << "one spare row";
    EXPECT_EQ(IGraphics->GetVPModeID(&screen->ViewPort), want.id);

    EXPECT_EQ(Vis(VIS_IsBoardScreen, {{A0, ULONG(screen)}}), 1u);
    EXPECT_EQ(Vis(VIS_GetScreenAttr, {{A0, ULONG(screen)}, {D0, VISSA_Depth}}), want.depth);
    // The size counts the spare row as well, 481 rows and not 480.
    EXPECT_EQ(Vis(VIS_GetScreenAttr, {{A0, ULONG(screen)}, {D0, VISSA_MemorySize}}),
              Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERROW) * 481);
    EXPECT_EQ(Vis(VIS_GetScreenAttr, {{A0, ULONG(screen)}, {D0, VISSA_BoardMemory}}), board_->MemorySize);
    // An attribute number the library doesn't know answers 0.
    EXPECT_EQ(Vis(VIS_GetScreenAttr, {{A0, ULONG(screen)}, {D0, 0x80001299}}), 0u);
    EXPECT_EQ(Vis(VIS_VideoMemorySize, {{A0, ULONG(screen)}}), board_->MemorySize);
    EXPECT_EQ(Vis(VIS_VideoMemorySize, {{A0, 0}}), board_->MemorySize) << "the largest board";

    // The lock gives the memory the public lock gives, and holds the render lock.
    ApiRenderInfo info = {};
    // Taken and released first, to learn the address and row length the board-screen lock has to
    // agree with.
    ASSERT_EQ(Api()->ApiLockBitMap(bm, &info, sizeof info), 1u);
    Api()->ApiUnlockBitMap(bm, 0);
    // Read while no lock is held, as the baseline for a held and a released render lock.
    const WORD freeCount = vidcore_->renderLock.queueCount;
    const ULONG memory = Vis(VIS_LockScreen, {{A0, ULONG(screen)}});
    EXPECT_EQ(memory, ULONG(info.Memory));
    EXPECT_NE(vidcore_->renderLock.queueCount, freeCount);
    EXPECT_EQ(Vis(VIS_RefreshScreen, {{A0, ULONG(screen)}}), memory);
    // The count of 1 comes from the board-screen lock alone, as the public lock was given back
    // before it.
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 1) << "a refresh takes no lock";

    const ULONG bpp = Api()->ApiGetBitMapAttr(bm, OMBBMA_BYTESPERPIXEL);
    const ULONG rowBytes = UWORD(info.BytesPerRow);
    // The fill and blit records give row lengths in pixels, so the byte length is divided by the
    // pixel size.
    const UWORD rowPixels = UWORD(rowBytes / bpp);
    auto at = [&](ULONG x, ULONG y) { return memory + y * rowBytes + x * bpp; };
    // A block of 10 x 4 at (0, 0) in a colour, copied to (100, 2); one at (200, 0) set and
    // one at (203, 0) set, then inverted back.
    const VisFillRecord fill{memory, rowPixels, 10, 4, 0x00FF0000};
    EXPECT_EQ(Vis(VIS_FillScreenMemory, {{A0, ULONG(screen)}, {A1, ULONG(&fill)}}), 1u);
    const VisBlitRecord copy{memory, at(100, 2), rowPixels, rowPixels, 10, 4, 0x0D};
    // The 10 x 4 copy covers (100, 2) to (109, 5), the two corners read back below.
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&copy)}}), 1u);
    const VisBlitRecord set{0, at(200, 0), rowPixels, rowPixels, 3, 3, 0x0E};
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&set)}}), 1u);
    const VisBlitRecord setMore{0, at(203, 0), rowPixels, rowPixels, 3, 3, 0x0E};
    // A second block right beside the first, columns 203-205 after 200-202, so the inversion can
    // be seen on one while the other keeps its set pixels.
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&setMore)}}), 1u);
    const VisBlitRecord invert{0, at(203, 0), rowPixels, rowPixels, 3, 3, 0x0B};
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&invert)}}), 1u);
    const VisBlitRecord nothing{memory, at(250, 0), rowPixels, rowPixels, 10, 4, 0xCC};
    // The return value is 1 for unknown and refused operations too, so only the pixels read back
    // can show that nothing was drawn.
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&nothing)}}), 1u) << "an unknown code";
    // Widths wider than the row and rows too long for a surface are refused.
    const VisFillRecord wide{at(300, 0), 5, 10, 1, 0x00FFFFFF};
    EXPECT_EQ(Vis(VIS_FillScreenMemory, {{A0, ULONG(screen)}, {A1, ULONG(&wide)}}), 1u);
    const VisBlitRecord huge{memory, at(300, 1), 0xFFFF, 0xFFFF, 10, 1, 0x0D};
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&huge)}}), 1u);

    // Blocks that start in the card's memory and run past its end are refused, whole.
    const ULONG nearEnd = board_->MemoryBase + board_->MemorySize - 2 * bpp;
    const std::vector<UBYTE> endBefore(reinterpret_cast<const UBYTE *>(nearEnd),
                                       reinterpret_cast<const UBYTE *>(nearEnd) + 2 * bpp);
    // The row is as long as the block is wide, so the check for blocks wider than their row can't
    // be what refuses it.
    const VisFillRecord pastEnd{nearEnd, 16, 16, 1, 0x00FFFFFF};
    EXPECT_EQ(Vis(VIS_FillScreenMemory, {{A0, ULONG(screen)}, {A1, ULONG(&pastEnd)}}), 1u);
    const VisBlitRecord setPastEnd{0, nearEnd, rowPixels, rowPixels, 16, 1, 0x0E};
    EXPECT_EQ(Vis(VIS_BlitScreen, {{A0, ULONG(screen)}, {A1, ULONG(&setPastEnd)}}), 1u);
    EXPECT_EQ(std::vector<UBYTE>(reinterpret_cast<const UBYTE *>(nearEnd),
                                 reinterpret_cast<const UBYTE *>(nearEnd) + 2 * bpp),
              endBefore)
        << "the card's last pixels are left alone";

    Vis(VIS_UnlockScreen, {{A0, ULONG(screen)}});
    EXPECT_EQ(ExtensionOf(bm)->lockCount, 0);
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount) << "released by the unlock";
    EXPECT_EQ(board_->BoardSemaphore.ss_NestCount, 0);

    // The fill's pixel is the core's encoding of the colour for the format; "set" is all
    // ones in the pixel's bytes.
    tavro::LibraryInterface<VidcoreIFace> core(VIDCORE_NAME, 0);
    ASSERT_TRUE(core);
    const ULONG colour = core->EncodeColorComponents(0xFF, 0, 0, format);
    // One byte gives 0xFF and three give 0xFFFFFF. Four bytes are a case of their own, because
    // shifting a 32-bit value by 32 is undefined.
    const ULONG ones = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
    // Builds the value with the first byte in memory as the most significant, the form the encoded
    // colour is turned into for comparison.
    auto pixel = [&](ULONG x, ULONG y) {
        ULONG v = 0;
        for (ULONG i = 0; i < bpp; i++) v = (v << 8) | reinterpret_cast<const UBYTE *>(at(x, y))[i];
        return v;
    };
    auto encoded = [&](ULONG value) {
        // In memory order: 2-byte values from their low 16 bits, 3-byte values first byte low.
        if (bpp == 1) return value & 0xFF;
        if (bpp == 2) return value & 0xFFFF;
        // The byte order is swapped to match memory: 0x112233 is stored as 33 22 11 and read back
        // as 0x332211.
        if (bpp == 3) return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
        return value;
    };
    for (auto [x, y] : std::initializer_list<std::pair<ULONG, ULONG>>{{0, 0}, {9, 3}, {100, 2}, {109, 5}})
        EXPECT_EQ(pixel(x, y), encoded(colour)) << x << "," << y;
    // Untouched pixels read 0, so a colour encoded as 0 would make the checks above pass with
    // nothing drawn.
    EXPECT_NE(encoded(colour), 0u);
    EXPECT_EQ(pixel(110, 2), 0u) << "the copy is 10 wide";
    EXPECT_EQ(pixel(99, 2), 0u);
    EXPECT_EQ(pixel(200, 0), ones) << "set";
    EXPECT_EQ(pixel(203, 0), 0u) << "set then inverted";
    EXPECT_EQ(pixel(250, 0), 0u) << "operation 0xCC did nothing";
    EXPECT_EQ(pixel(300, 0), 0u) << "the refused fill wrote nothing";
    EXPECT_EQ(pixel(300, 1), 0u) << "the refused copy wrote nothing";
    // The same pixel read through the public library.
    RastPort rp = RastPortOn(bm);
    // The far corner was not drawn on, so equal values mean the inverted pixel is back at the
    // background.
    EXPECT_EQ(Api()->ApiReadPixel(&rp, 203, 0), Api()->ApiReadPixel(&rp, 639, 479));

    Vis(VIS_CloseScreen, {{A0, ULONG(screen)}});
    bool open = false;
    // Only the pointer is compared; the closed screen's own memory is not read.
    for (Screen *s = intuition_.libraryAs<IntuitionBase>()->FirstScreen; s; s = s->NextScreen) open |= s == screen;
    EXPECT_FALSE(open) << "the screen is closed";
    EXPECT_EQ(vidcore_->renderLock.queueCount, freeCount);
}

TEST_F(LegacyModesTest, TagListScreensAndTheirErrors) {
    Mode want{};
    ASSERT_TRUE(Choose(640, 480, 16, true, &want));
    // Both start at values other than 0, so that a written 0 can be told from no write at all.
    ULONG error = 99, cleared = 77;
    // Takes the tags by value to append the error tag and the end mark; the copy lives until the
    // call has returned.
    auto open = [&](std::vector<TagItem> tags) {
        error = 99;
        tags.push_back({VISST_ErrorCode, ULONG(&error)});
        tags.push_back({TAG_DONE, 0});
        return reinterpret_cast<Screen *>(Vis(VIS_OpenScreenTagList, {{A0, ULONG(tags.data())}}));
    };
    Screen *s = open({{VISST_Width, 640}, {VISST_Height, 480}, {VISST_Depth, 16}, {VISST_ClearWord, ULONG(&cleared)}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(cleared, 0u);
    EXPECT_EQ(IGraphics->GetVPModeID(&s->ViewPort), want.id);
    EXPECT_EQ(ULONG(s->Height), want.height) << "the mode's size";
    Vis(VIS_CloseScreen, {{A0, ULONG(s)}});

    // Two frames: a bitmap of 2 x height + 1 rows and a screen twice as high.
    s = open({{VISST_DisplayID, want.id}, {VISST_DoubleHeight, 1}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(error, 0u);
    // For a mode 480 high this is 961 rows, with a single spare row for both frames.
    EXPECT_EQ(IGraphics->GetBitMapAttr(s->RastPort.BitMap, BMA_HEIGHT), 2 * want.height + 1);
    EXPECT_EQ(ULONG(s->Height), 2 * want.height);
    Vis(VIS_CloseScreen, {{A0, ULONG(s)}});

    // The defaults of a choice record.
    VisModeChoice choice{0xFFFFFFFF, 640, 480, 8};
    Mode eight{};
    ASSERT_TRUE(Choose(640, 480, 8, true, &eight));
    // Size and depth come from the record alone, as no other tag gives them.
    s = open({{VISST_Choice, ULONG(&choice)}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(IGraphics->GetVPModeID(&s->ViewPort), eight.id);
    Vis(VIS_CloseScreen, {{A0, ULONG(s)}});

    // The error depends on what was asked: no depth tag at all gives VISERR_NOMODE, a depth that
    // can't be met gives VISERR_NOMODEFORDEPTH. A height of 0xFFF0 finds its mode through the ID
    // and fails only at the bitmap, with a separate code for double height.
    struct Refusal {
        std::vector<TagItem> tags;
        ULONG error;
    } refusals[] = {
        {{{VISST_Width, 640}, {VISST_Height, 480}}, VISERR_NOMODE},
        {{{VISST_Width, 0}, {VISST_Height, 480}, {VISST_Depth, 16}}, VISERR_NOMODEFORDEPTH},
        {{{VISST_Width, 640}, {VISST_Height, 480}, {VISST_Depth, 32}, {VISST_OtherDepth, 0}}, VISERR_NOMODEFORDEPTH},
        {{{VISST_DisplayID, want.id}, {VISST_RequestedSize, 1}, {VISST_Width, 640}, {VISST_Height, 0xFFF0}}, VISERR_NOBITMAP},
        {{{VISST_DisplayID, want.id}, {VISST_RequestedSize, 1}, {VISST_Width, 640}, {VISST_Height, 0xFFF0},
          {VISST_DoubleHeight, 1}},
         VISERR_NODOUBLEBITMAP},
    };
    for (auto &r : refusals) {
        SCOPED_TRACE(r.error);
        EXPECT_EQ(open(r.tags), nullptr);
        EXPECT_EQ(error, r.error);
    }
}

// Every mode of the four formats within the limits, ordered by depth, then width, then
// height, all in the caller's remember key.
TEST_F(LegacyModesTest, QueryModeListsByDepthThenSize) {
    // The remember key has to start as null; the list's memory is chained to it, and freeing the
    // key is what frees the list.
    RememberRecord *key = nullptr;
    const TagItem tags[] = {{VISMT_MinDepth, 8}, {VISMT_MinWidth, 640}, {TAG_DONE, 0}};
    auto *list = reinterpret_cast<List *>(Vis(VIS_QueryMode, {{A0, ULONG(&key)}, {A1, ULONG(tags)}}));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(key, nullptr);
    std::vector<Mode> want;
    for (const Mode &m : PublicModes(VisFormats(), 640))
        if (VisDepthOf(m.id) >= 8) want.push_back({m.id, m.width, m.height, VisDepthOf(m.id), ""});
    // Compares the table's depths first, so every 8-bit mode comes before any 15-bit one, whatever
    // its size.
    std::stable_sort(want.begin(), want.end(), [](const Mode &a, const Mode &b) {
        return a.depth != b.depth ? a.depth < b.depth : a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    std::vector<Mode> got;
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *m = reinterpret_cast<VisModeNode *>(n);
        got.push_back({m->DisplayID, m->Width, m->Height, m->Depth, m->Label});
    }
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].depth, want[i].depth);
        EXPECT_EQ(got[i].width, want[i].width);
        EXPECT_EQ(got[i].height, want[i].height);
        const char *colours = "";
        for (const auto &f : kVis)
            if (f.depth == got[i].depth) colours = f.colours;
        char label[80];
        // For 640 x 480 in 8 bits the part after the card's name is ": 640x  480  256 Colors".
        // Only the first 39 characters of the whole are expected in the node.
        snprintf(label, sizeof label, "%s:%4ldx %4ld  %s", board_->CardName, long(got[i].width), long(got[i].height),
                 colours);
        EXPECT_EQ(got[i].label, std::string(label).substr(0, 39));
    }
    // TRUE frees the memory as well as the key's records, so list must not be used from here on;
    // got holds copies.
    IIntuition->FreeRemember(&key, TRUE);
    EXPECT_EQ(key, nullptr);

    const TagItem none[] = {{VISMT_MinWidth, 5000}, {TAG_DONE, 0}};
    EXPECT_EQ(Vis(VIS_QueryMode, {{A0, ULONG(&key)}, {A1, ULONG(none)}}), 0u) << "no mode: no list";
    EXPECT_EQ(key, nullptr) << "and nothing allocated";
}

TEST_F(LegacyModesTest, TheEmptyEntriesDoNothing) {
    // No effect: d0 comes back as it went in.
    EXPECT_EQ(Vis(-60, {{D0, 7}}), 7u);
    EXPECT_EQ(Vis(-96, {{D0, 5}}), 5u);
    EXPECT_EQ(Vis(-102, {}), 0xFFFFFFFFu) << "the constant entry";
    EXPECT_EQ(Vis(-132, {{A0, 0}, {D0, 1}}), 1u);
    // A null screen is answered with 0 rather than looked into.
    EXPECT_EQ(Vis(VIS_IsBoardScreen, {{A0, 0}}), 0u);
    EXPECT_EQ(Vis(VIS_LockScreen, {{A0, 0}}), 0u);
}

// ---- the first library's mode questions ----

// The first library's formats by old code 0-13 (2 and 6 name none).
constexpr ULONG kCodeFormat[14] = {OMBPF_CLUT8,   OMBPF_RGB15,   0,             OMBPF_RGB15PC, OMBPF_BGR15PC,
                                   OMBPF_RGB16,   0,             OMBPF_RGB16PC, OMBPF_BGR16PC, OMBPF_RGB24,
                                   OMBPF_BGR24,   OMBPF_ARGB32,  OMBPF_BGRA32,  OMBPF_RGBA32};
// Indexed by the public library's format number, not by the old code. Format 0 and numbers from 14
// up give an empty text.
const char *ListLabel(ULONG f) {
    static const char *const labels[] = {"",        " 8 CLUT", "24 RGB",  "24 BGR",   "16 RGBPC", "15 RGBPC",
                                         "32 ARGB", "32 ABGR", "32 RGBA", "32 BGRA",  "16 RGB",   "15 RGB",
                                         "16 BGRPC", "15 BGRPC"};
    return f < 14 ? labels[f] : "";
}

TEST_F(LegacyModesTest, ModeListsAreThePublicListsInOldFormats) {
    struct Case {
        // Code lists end with 0xFFFF, so a list is passed without a count.
        std::vector<UWORD> codes; // empty: no format tag
        ULONG formats;
    } cases[] = {
        {{}, 0},
        {{4, 0xFFFF}, 1UL << OMBPF_BGR15PC},
        {{8, 0xFFFF}, 1UL << OMBPF_BGR16PC},
        {{0, 7, 11, 0xFFFF}, (1UL << OMBPF_CLUT8) | (1UL << OMBPF_RGB16PC) | (1UL << OMBPF_ARGB32)},
        {{2, 6, 0xFFFF}, 0},
    };
    for (Case &c : cases) {
        // Without a format tag the list is expected to hold every old code that names a format,
        // all but 2 and 6.
        if (c.codes.empty())
            for (ULONG code : {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13}) c.formats |= 1UL << kCodeFormat[code];
        SCOPED_TRACE(c.formats);
        // The limits 320 x 240 to 1600 x 1200 are the ones expected when the caller gives no size
        // tags.
        std::vector<Mode> want = PublicModes(c.formats, 320, 240, 1600, 1200);
        std::erase_if(want, [](const Mode &m) { return m.depth < 8; });
        List *list = c.codes.empty() ? Hgx()->AllocModeListTagsHgx(TAG_END)
                                     : Hgx()->AllocModeListTagsHgx(HGXML_Formats, ULONG(c.codes.data()), TAG_END);
        if (want.empty()) {
            EXPECT_EQ(list, nullptr) << "no mode: no list";
            continue;
        }
        ASSERT_NE(list, nullptr);
        // Declared outside the loop because the final count is compared with want.size(), which
        // catches a list that ends early; the check inside catches one that is too long.
        size_t i = 0;
        for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ, i++) {
            auto *m = reinterpret_cast<HgxModeNode *>(n);
            ASSERT_LT(i, want.size());
            EXPECT_EQ(m->DisplayID, want[i].id);
            EXPECT_EQ(m->Width, want[i].width);
            EXPECT_EQ(m->Height, want[i].height);
            EXPECT_EQ(m->Depth, want[i].depth);
            EXPECT_EQ(Hgx()->IsBoardModeHgx(m->DisplayID), -1);
            char label[80];
            // For 640 x 480 in CLUT8 the part after the card's name is ": 640x480 x 8 CLUT", and
            // the whole is cut at 31 characters.
            snprintf(label, sizeof label, "%s:%4ldx%-4ldx%s", board_->CardName, long(m->Width), long(m->Height),
                     ListLabel(Api()->ApiGetModeAttr(m->DisplayID, OMBMA_PIXELFORMAT)));
            EXPECT_EQ(std::string(m->Label), std::string(label).substr(0, 31));
        }
        EXPECT_EQ(i, want.size());
        Hgx()->FreeModeListHgx(list);
    }
    // The 68k entries: the list from a1, freed from a0.
    const TagItem tags[] = {{HGXML_MinWidth, 1024}, {HGXML_MaxWidth, 1024}, {TAG_DONE, 0}};
    Regs68k r{};
    r.a[1] = ULONG(tags);
    auto *list = reinterpret_cast<List *>(Hgx68k(-72, r));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reinterpret_cast<HgxModeNode *>(list->lh_Head)->Width, 1024);
    r = Regs68k{};
    r.a[0] = ULONG(list);
    Hgx68k(-78, r);
    // Freeing a null list has to be accepted.
    Hgx()->FreeModeListHgx(nullptr);
}

TEST_F(LegacyModesTest, BestModeIsThePublicSearchWithBoardFilters) {
    struct Case {
        ULONG w, h, d;
    } cases[] = {{640, 480, 8}, {640, 480, 16}, {800, 600, 32}, {1000, 700, 24}, {0, 0, 16}, {320, 200, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.d));
        const ULONG pub = Api()->ApiBestModeTags(OMBBM_NominalWidth, c.w, OMBBM_NominalHeight, c.h, OMBBM_Depth, c.d,
                                                 TAG_END);
        // Without this, two searches that both found nothing would count as agreement.
        ASSERT_NE(pub, 0xFFFFFFFFu);
        EXPECT_EQ(Hgx()->BestModeTagsHgx(HGXBM_Width, c.w, HGXBM_Height, c.h, HGXBM_Depth, c.d, TAG_END), pub);
    }
    const ULONG defaults = Api()->ApiBestModeTags(OMBBM_NominalWidth, 640, OMBBM_NominalHeight, 480, OMBBM_Depth, 8,
                                                  TAG_END);
    EXPECT_EQ(Hgx()->BestModeTagsHgx(TAG_END), defaults) << "640 x 480 in 8 bits";
    // The board is of a type none of the older names and numbers stand for.
    EXPECT_EQ(Hgx()->BestModeTagsHgx(HGXBM_BoardName, ULONG("busBOARD1"), TAG_END), 0xFFFFFFFFu);
    // An unknown board name is no filter at all, while a known name of another board type, as
    // above, leaves no mode.
    EXPECT_EQ(Hgx()->BestModeTagsHgx(HGXBM_BoardName, ULONG("nosuchboard"), TAG_END), defaults);
    EXPECT_EQ(Hgx()->BestModeTagsHgx(HGXBM_BoardNumber, 9, TAG_END), 0xFFFFFFFFu);
    EXPECT_EQ(Hgx()->BestModeTagsHgx(HGXBM_BoardNumber, 16, TAG_END), defaults) << "numbers 1-15 only";
    Regs68k r{};
    const TagItem tags[] = {{HGXBM_Depth, 16}, {TAG_DONE, 0}};
    r.a[0] = ULONG(tags);
    EXPECT_EQ(Hgx68k(-60, r),
              Api()->ApiBestModeTags(OMBBM_NominalWidth, 640, OMBBM_NominalHeight, 480, OMBBM_Depth, 16, TAG_END));
    // A native chipset ID and an ID of no board are no board modes.
    EXPECT_EQ(Hgx()->IsBoardModeHgx(0x00001000), 0);
    // Steps down until the public library reports no width, so the ID is sure to name no mode
    // whatever boards are present.
    ULONG unknown = 0x7FF00000;
    while (Api()->ApiGetModeAttr(unknown, OMBMA_WIDTH)) unknown -= 0x00100000;
    EXPECT_EQ(Hgx()->IsBoardModeHgx(unknown), 0);
    r = Regs68k{};
    r.d[0] = defaults;
    // The same -1 the native call gives for a board mode, seen as an unsigned d0.
    EXPECT_EQ(Hgx68k(-54, r), 0xFFFFFFFFu);
}

// ---- the requesters ----

TEST_F(LegacyModesTest, TheFirstLibrarysRequester) {
    Screen *screen = PublicScreen();
    ASSERT_NE(screen, nullptr);
    // The IDs in list order, so that a number of key presses can be turned into the mode it should
    // choose.
    std::vector<ULONG> entries;
    List *list = Hgx()->AllocModeListTagsHgx(TAG_END);
    ASSERT_NE(list, nullptr);
    for (Node *n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) entries.push_back(reinterpret_cast<HgxModeNode *>(n)->DisplayID);
    Hgx()->FreeModeListHgx(list);
    ASSERT_GE(entries.size(), 3u);
    auto ask = [&](std::vector<TagItem> tags) {
        tags.push_back({HGXMR_Screen, ULONG(screen)});
        tags.push_back({TAG_DONE, 0});
        // The tags are copied into the call, since ask returns while the requester may still be
        // reading them.
        return Ask([this, tags] { return Hgx()->ModeRequestHgx(nullptr, tags.data()); });
    };
    Window *w = ask({});
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(w->Title), "Ombra - Best Mode");
    EXPECT_EQ(w->WScreen, screen);
    // Each m moves the selection on by one from the first entry, so two of them and Return choose
    // entries[2].
    ASSERT_TRUE(driver::TypeText("mm\n"));
    EXPECT_EQ(Answer(), entries[2]);

    // The Help key shows the information requester and goes on; Escape cancels with 0.
    w = ask({{HGXMR_WindowTitle, ULONG("Pick")}, {HGXMR_OKText, ULONG("Use")}});
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(w->Title), "Pick");
    // Empties the log, so that the single entry expected below can only come from the Help key.
    tavro::TakeRequesterLog();
    driver::TypeKey(0x5F);
    driver::Settle();
    EXPECT_FALSE(worker_->Idle()) << "the requester goes on";
    const auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].title, "Screenmode request for\nHexaGraph API");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"Use"});
    driver::TypeKey(0x45);
    EXPECT_EQ(Answer(), 0u) << "cancelled";

    // Only the formats asked for: a list of one code offers that format's modes only.
    UWORD one[] = {0xFFFF, 0xFFFF};
    // Takes the first code in the list whose format the board has modes for; 0 means none found
    // yet, and the second word of one stays as the end mark.
    ULONG format = 0;
    for (UWORD code : {4, 8, 3, 7, 1, 5, 10, 12})
        if (!format && !PublicModes(1UL << kCodeFormat[code]).empty()) {
            one[0] = code;
            format = kCodeFormat[code];
        }
    ASSERT_NE(format, 0u) << "the board has a format besides CLUT8";
    w = ask({{HGXML_Formats, ULONG(one)}});
    ASSERT_NE(w, nullptr);
    // Return alone accepts the first entry, which must already be of the format asked for.
    ASSERT_TRUE(driver::TypeText("\n"));
    EXPECT_EQ(Api()->ApiGetModeAttr(Answer(), OMBMA_PIXELFORMAT), format);

    EXPECT_EQ(ask({{HGXML_MinWidth, 5000}}), nullptr) << "no mode: no window";
    EXPECT_EQ(Answer(), 0u);
}

TEST_F(LegacyModesTest, TheBoardScreenLibrarysRequester) {
    Screen *screen = PublicScreen();
    ASSERT_NE(screen, nullptr);
    // No screen tag: the requester opens on the default public screen.
    RememberRecord *key = nullptr;
    // These depth limits are the ones the requester is expected to use when it gets no tags, so
    // both lists have the same order.
    const TagItem query[] = {{VISMT_MinDepth, 8}, {VISMT_MaxDepth, 24}, {TAG_DONE, 0}};
    auto *sorted = reinterpret_cast<List *>(Vis(VIS_QueryMode, {{A0, ULONG(&key)}, {A1, ULONG(query)}}));
    ASSERT_NE(sorted, nullptr);
    std::vector<ULONG> entries;
    for (Node *n = sorted->lh_Head; n->ln_Succ; n = n->ln_Succ) entries.push_back(reinterpret_cast<VisModeNode *>(n)->DisplayID);
    IIntuition->FreeRemember(&key, TRUE);
    ASSERT_GE(entries.size(), 2u);

    // Kept outside ask because the call refers to it after ask has returned. Since each ask
    // overwrites it, the requester before has to be ended with Answer first.
    std::vector<TagItem> tags;
    auto ask = [&](std::vector<TagItem> t) {
        t.push_back({TAG_DONE, 0});
        tags = t;
        return Ask([this, &tags] { return Vis(VIS_ModeRequest, {{A0, ULONG(tags.data())}}); });
    };
    Window *w = ask({});
    ASSERT_NE(w, nullptr) << "a window on the default public screen";
    ASSERT_TRUE(driver::TypeText("m\n"));
    EXPECT_EQ(Answer(), entries[1]) << "sorted by depth, then size";

    w = ask({});
    ASSERT_NE(w, nullptr);
    tavro::TakeRequesterLog();
    // The first item of the first menu opens the information requester.
    ASSERT_TRUE(driver::PickMenuItems(w, {FULLMENUNUM(0, 0, NOSUB)}));
    driver::Settle();
    const auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u) << "About";
    EXPECT_EQ(log[0].title, "Screenmode request for\nBoardIntuiSup API");
    driver::TypeKey(0x45);
    // Cancelling gives 0xFFFFFFFF here, where the first library's requester gives 0.
    EXPECT_EQ(Answer(), 0xFFFFFFFFu) << "cancelled";

    // Extra modes are offered after the board's own when they are of its four formats.
    const ULONG base = IdOf(640, 480);
    ASSERT_NE(base, 0u);
    // The nodes are linked into the caller's list and not copied by it, so they have to outlive
    // the requesters that read them.
    VisModeNode extra[2] = {};
    extra[0].DisplayID = base | 0x102; // RGB16: not one of the four
    extra[1].DisplayID = base | 0x000; // CLUT8
    List extraList;
    IExec->NewList(&extraList);
    IExec->AddTail(&extraList, &extra[0].Node);
    // A least width of 5000 removes the board's own modes, which leaves the extra list as the only
    // source.
    EXPECT_EQ(ask({{VISMT_MinWidth, 5000}, {VISMR_ExtraModes, ULONG(&extraList)}}), nullptr)
        << "no mode of its own and the extra one not of the four formats: no window";
    EXPECT_EQ(Answer(), 0xFFFFFFFFu);
    // The RGB16 node is still in the list ahead of this one, so a single entry in the requester
    // also shows that it was passed over.
    IExec->AddTail(&extraList, &extra[1].Node);
    w = ask({{VISMT_MinWidth, 5000}, {VISMR_ExtraModes, ULONG(&extraList)}});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(driver::TypeText("m\n")) << "one entry: the next is itself";
    EXPECT_EQ(Answer(), base);
}

} // namespace
} // namespace ombraapi_test
