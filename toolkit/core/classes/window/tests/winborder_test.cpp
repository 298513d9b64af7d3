// The toolkit's extra title-bar buttons (Winborder.kel) on a system window of the window
// system: which buttons the mask makes and where, which button a gadget message belongs
// to, the button boxes, taking them away again, and the symbols the border image class
// draws in the older look.
#include "window_fixture.h"
#include <intuition/gadgetclass.h>
#include <intuition/imageclass.h>
#include <algorithm>
#include <kel/ids/area.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// Tag that hands the image class the number of the symbol to draw. The tests below pass 2 for the
// snapshot symbol, 4 for the popup symbol and 5 for the separator.
constexpr ULONG kTypeTag = 0x80000005;

// Fixture with a plain system window, not a Window.kel object, so that the gadget list holds just
// the system's own gadgets until a border object adds to it. Which look a border object gets
// depends on the draw info the test hands to Border().
class WinborderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_ = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, screen_, WA_Left, 20, WA_Top, 30, WA_Width, 300,
                                             WA_Height, 120, WA_Title, Addr("Buttons"), WA_DragBar, TRUE,
                                             WA_DepthGadget, TRUE, WA_CloseGadget, TRUE, TAG_DONE);
        ASSERT_NE(window_, nullptr);
        screenInfo_ = IIntuition->GetScreenDrawInfo(screen_);
        ASSERT_NE(screenInfo_, nullptr);
        // The same screen seen by a window system of the older look.
        olderInfo_ = *screenInfo_;
        // The copy is shallow: dri_Pens still points at the screen's pen array, so olderInfo_ is
        // usable only until screenInfo_ is freed in TearDown.
        olderInfo_.dri_Version = 2;
    }
    void TearDown() override {
        // Border objects go first, because disposing them unlinks their gadgets from window_,
        // which must still be open then. The null checks below matter because TearDown also runs
        // when an ASSERT has ended SetUp early.
        for (Object *o : borders_) Dispose(o);
        if (screenInfo_) IIntuition->FreeScreenDrawInfo(screen_, screenInfo_);
        if (window_) IIntuition->CloseWindow(window_);
        WindowTest::TearDown();
    }
    // Bit k of the mask asks for button k. A null w means the fixture's window. The object is
    // recorded for TearDown, so a test that wants it gone sooner must use Drop() rather than
    // Dispose().
    Object *Border(ULONG mask, DrawInfo *dri, Window *w = nullptr) {
        Object *b = New("Winborder.kel", {{KELA_Winborder_DrawInfo, Addr(dri)},
                                          {KELA_Winborder_Window, Addr(w ? w : window_)},
                                          {KELA_Winborder_Buttons, mask}});
        if (b) borders_.push_back(b);
        return b;
    }
    void Drop(Object *b) {
        // Forgetting the object before disposing it keeps TearDown from disposing it twice. It
        // must have come from Border() and not been dropped yet: erasing the end iterator is
        // undefined.
        borders_.erase(std::find(borders_.begin(), borders_.end(), b));
        Dispose(b);
    }
    std::vector<Gadget *> Gadgets() const {
        std::vector<Gadget *> out;
        for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget) out.push_back(g);
        return out;
    }
    // Builds just enough of a gadget-up message for the method to look at. The result is converted
    // to a signed LONG so that "none of the buttons" compares as -1.
    LONG WhichGadget(Object *b, Gadget *g) {
        IntuiMessage m{};
        m.Class = IDCMP_GADGETUP;
        m.IAddress = g;
        m.IDCMPWindow = window_;
        return LONG(Do(b, {KELM_Winborder_WhichGadget, Addr(&m)}));
    }
    // The class is private to the border object and has no public name here, so images are made
    // from this pointer and must be disposed before the border object is.
    static KELP_Class *ImageClass(Object *b) { return reinterpret_cast<KELP_Class *>(Get(b, KELA_Winborder_ImageClass)); }

    Window *window_ = nullptr;
    DrawInfo *screenInfo_ = nullptr;
    DrawInfo olderInfo_{};
    std::vector<Object *> borders_;
};

TEST_F(WinborderTest, OlderLookButtonsStandRightToLeftOfTheTitleBarGadgets) {
    const std::vector<Gadget *> before = Gadgets();
    LONG leftmost = 0;
    // Gadgets placed from the right edge have negative left edges, so the minimum is the one
    // furthest from that edge; a close gadget at the left cannot lower it. Gadgets with a negative
    // top edge count from the bottom and are not in the title bar.
    for (Gadget *g : before)
        if (g->TopEdge >= 0) leftmost = std::min<LONG>(leftmost, g->LeftEdge);
    // 0x1C has bits 2, 3 and 4 set.
    Object *b = Border(0x1C, &olderInfo_);
    ASSERT_NE(b, nullptr);
    const std::vector<Gadget *> after = Gadgets();
    ASSERT_EQ(after.size(), before.size() + 4) << "buttons 2, 3, 4 and the separator";
    // They come first in the window's list, in the order made.
    const LONG height = screen_->BarHeight + 1;
    // Each button is 23 pixels wide and stands directly left of the one before. If the system's
    // gadgets reached to -24, the buttons would be at -47, -70 and -93, and the separator, one
    // pixel wide, at -94.
    const LONG lefts[] = {leftmost - 23, leftmost - 46, leftmost - 69, leftmost - 70};
    const LONG widths[] = {23, 23, 23, 1};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        Gadget *g = after[k];
        EXPECT_TRUE(g->Flags & GFLG_RELRIGHT);
        EXPECT_EQ(g->LeftEdge, lefts[k]);
        EXPECT_EQ(g->TopEdge, 0);
        EXPECT_EQ(g->Width, widths[k]);
        EXPECT_EQ(g->Height, height);
        EXPECT_TRUE(g->Activation & GACT_TOPBORDER);
        EXPECT_TRUE(g->Activation & GACT_RELVERIFY);
        auto *image = static_cast<Object *>(g->GadgetRender);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(OCLASS(image), ImageClass(b));
        EXPECT_EQ(reinterpret_cast<Image *>(image)->Width, widths[k]);
    }
    // Which button a gadget message is for: the separator and other gadgets are none.
    EXPECT_EQ(WhichGadget(b, after[0]), 2);
    EXPECT_EQ(WhichGadget(b, after[1]), 3);
    EXPECT_EQ(WhichGadget(b, after[2]), 4);
    EXPECT_EQ(WhichGadget(b, after[3]), -1) << "the separator";
    EXPECT_EQ(WhichGadget(b, before.front()), -1) << "the window's own gadget";
    EXPECT_EQ(WhichGadget(b, nullptr), -1);
    // Taking the object away takes its gadgets out of the window.
    Drop(b);
    // Compares pointers in order, so the system's own gadgets must also be linked as they were
    // before.
    EXPECT_EQ(Gadgets(), before);
}

TEST_F(WinborderTest, GadgetBoxesCountFromTheLeftEdgeAndOnlyForButtonsThatExist) {
    Object *b = Border(0x11, &olderInfo_);
    ASSERT_NE(b, nullptr);
    // 0x11 asks for buttons 0 and 4, and the older look puts new gadgets first in the list, so the
    // second entry is button 4. The next line makes sure of it.
    Gadget *popup = Gadgets()[1];
    ASSERT_EQ(WhichGadget(b, popup), 4);
    UWORD box[4] = {1, 2, 3, 4};
    EXPECT_EQ(Do(b, {KELM_Winborder_GetGadgetBox, 4, Addr(box)}), 1u);
    // The box holds left, top, width and height. A right-relative edge counts from the last
    // column, Width - 1: in a window 300 wide, a left edge of -46 becomes 300 - 46 - 1 = 253.
    EXPECT_EQ(WORD(box[0]), window_->Width + popup->LeftEdge - 1);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 23);
    EXPECT_EQ(box[3], screen_->BarHeight + 1);
    EXPECT_EQ(Do(b, {KELM_Winborder_GetGadgetBox, 0, Addr(box)}), 1u);
    // Not made, the separator, out of range, no box: nothing written.
    const UWORD kept[4] = {9, 9, 9, 9};
    for (ULONG index : {1u, 2u, 3u, 5u, 99u}) {
        SCOPED_TRACE(index);
        // The box is filled again for each index, so a write made for one index cannot hide behind
        // the next.
        std::copy(kept, kept + 4, box);
        EXPECT_EQ(Do(b, {KELM_Winborder_GetGadgetBox, index, Addr(box)}), 0u);
        EXPECT_TRUE(std::equal(kept, kept + 4, box));
    }
    EXPECT_EQ(Do(b, {KELM_Winborder_GetGadgetBox, 4, 0}), 0u);
}

TEST_F(WinborderTest, NewerLookButtonsAreTitleBarGadgetsAddedLast) {
    // With a lower version the unmodified draw info would select the older look, and the counts
    // below would not apply.
    ASSERT_GE(screenInfo_->dri_Version, 3);
    const std::vector<Gadget *> before = Gadgets();
    Object *b = Border(0x1F, screenInfo_);
    ASSERT_NE(b, nullptr);
    const std::vector<Gadget *> after = Gadgets();
    ASSERT_EQ(after.size(), before.size() + 5) << "no separator in the newer look";
    // This form of std::equal reads as many entries of after as before has; the size assertion
    // above guarantees they are there.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        auto *g = reinterpret_cast<ExtGadget *>(after[before.size() + k]);
        EXPECT_TRUE(g->MoreFlags & GMORE_TITLEBARGADGET);
        EXPECT_TRUE(g->Activation & GACT_RELVERIFY);
        EXPECT_EQ(WhichGadget(b, reinterpret_cast<Gadget *>(g)), k);
        EXPECT_EQ(OCLASS(static_cast<Object *>(g->GadgetRender)), ImageClass(b));
    }
    Drop(b);
    EXPECT_EQ(Gadgets(), before);
}

TEST_F(WinborderTest, WithoutAWindowOrButtonsTheObjectHasNone) {
    const std::vector<Gadget *> before = Gadgets();
    Object *none = Border(0, &olderInfo_);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Gadgets(), before) << "not even the separator";
    // Made directly, since Border() would fill in window_. Objects made this way are not in
    // borders_, so the test disposes them itself.
    Object *nowhere = New("Winborder.kel", {{KELA_Winborder_Buttons, 0x1F}});
    ASSERT_NE(nowhere, nullptr);
    UWORD box[4] = {};
    EXPECT_EQ(Do(nowhere, {KELM_Winborder_GetGadgetBox, 0, Addr(box)}), 0u);
    Dispose(nowhere);
    // Without a draw info the object takes the window's screen's own.
    Object *own = New("Winborder.kel", {{KELA_Winborder_Window, Addr(window_)}, {KELA_Winborder_Buttons, 0x04}});
    ASSERT_NE(own, nullptr);
    // Exactly one more gadget also shows which look was taken: the older one would have added the
    // separator to the single button of mask 0x04.
    EXPECT_EQ(Gadgets().size(), before.size() + 1);
    Dispose(own);
    EXPECT_EQ(Gadgets(), before);
}

TEST_F(WinborderTest, WithoutThePopupMenuPlugInTheBorderMenuOnlyBeeps) {
    Object *win = Win(Area());
    ASSERT_TRUE(Open(win));
    // The counter is compared with its value from before the call, so earlier beeps do not matter.
    const unsigned long beeps = tavro::DisplayBeepCount();
    EXPECT_EQ(Do(win, {KELM_Window_HandleWinborderMenu}), 0u);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1);
}

// The border image class drawing alone, in a window's rastport.
class BorderImageTest : public WinborderTest {
protected:
    // A border object with mask 0 adds no gadgets but still supplies the image class; it stays in
    // borders_ until TearDown. The function's name hides the system's Image type within this
    // class, hence the "struct Image" in the casts.
    Object *Image(ULONG type, DrawInfo *dri) {
        Object *b = Border(0, dri);
        if (!b) return nullptr;
        return static_cast<Object *>(IIntuition->NewObject(ImageClass(b), nullptr, kTypeTag, type, SYSIA_DrawInfo, dri,
                                                           IA_Width, 23, IA_Height, 13, TAG_DONE));
    }
    // Draws the image at (x, y) of the window in that state and answers the pen of each
    // point, relative to the image's centre.
    std::vector<LONG> Draw(Object *image, ULONG state, LONG x, LONG y, std::vector<std::pair<int, int>> points) {
        // Clearing to pen 0 wipes what an earlier call drew, so a point the image does not touch
        // reads 0.
        IGraphics->SetAPen(window_->RPort, 0);
        IGraphics->FillRastRect(window_->RPort, WORD(x), WORD(y), WORD(x + 30), WORD(y + 20));
        IIntuition->DrawImageState(window_->RPort, reinterpret_cast<struct Image *>(image), WORD(x), WORD(y), state,
                                   &olderInfo_);
        std::vector<LONG> pens;
        // The centre of a 23 by 13 image is at (11, 6). Drawn at (40, 40), the point (0, -4) is
        // therefore window pixel (51, 42).
        for (auto [dx, dy] : points) pens.push_back(IGraphics->GetPixel(window_->RPort, WORD(x + 11 + dx), WORD(y + 6 + dy)));
        return pens;
    }
    LONG Pen(int which) const { return olderInfo_.dri_Pens[which]; }
};

TEST_F(BorderImageTest, ThePopupSymbolMovesUpWhenNotSelectedAndDimsWhenInactive) {
    // If these pens were equal, the expected colours below could not tell one shape or state from
    // the other.
    ASSERT_NE(Pen(SHINEPEN), Pen(SHADOWPEN));
    ASSERT_NE(Pen(FILLPEN), Pen(SHADOWPEN));
    ASSERT_NE(Pen(BACKGROUNDPEN), Pen(SHINEPEN));
    Object *image = Image(4, &olderInfo_);
    ASSERT_NE(image, nullptr);
    // Points: the triangle's top row of the unselected symbol, of the selected one, and
    // the underline drawn in colour 2.
    const std::vector<std::pair<int, int>> points = {{0, -4}, {0, -3}, {0, 2}};
    EXPECT_EQ(Draw(image, IDS_NORMAL, 40, 40, points),
              (std::vector<LONG>{Pen(SHADOWPEN), Pen(BACKGROUNDPEN), Pen(SHINEPEN)}));
    // The triangle's shadow-coloured top row is now at -3 instead of -4, and the row it left shows
    // the fill colour.
    EXPECT_EQ(Draw(image, IDS_SELECTED, 40, 40, points),
              (std::vector<LONG>{Pen(FILLPEN), Pen(SHADOWPEN), Pen(SHINEPEN)}));
    const std::vector<LONG> inactive = Draw(image, IDS_INACTIVENORMAL, 40, 40, points);
    EXPECT_EQ(inactive[0], Pen(SHADOWPEN));
    EXPECT_EQ(inactive[2], Pen(BACKGROUNDPEN)) << "colour 2 is the background colour in an inactive window";
    // The edge: shine at the top left, shadow at the bottom right, exchanged when selected.
    Draw(image, IDS_NORMAL, 40, 40, {});
    EXPECT_EQ(IGraphics->GetPixel(window_->RPort, 40, 40), Pen(SHINEPEN));
    // The far corner of the image: 40 + 23 - 1 = 62 and 40 + 13 - 1 = 52.
    EXPECT_EQ(IGraphics->GetPixel(window_->RPort, 62, 52), Pen(SHADOWPEN));
    Draw(image, IDS_SELECTED, 40, 40, {});
    EXPECT_EQ(IGraphics->GetPixel(window_->RPort, 40, 40), Pen(SHADOWPEN));
    // Nothing at all at a left edge of 1 or less.
    EXPECT_EQ(Draw(image, IDS_NORMAL, 1, 40, {{0, -4}, {-10, -6}}), (std::vector<LONG>{0, 0}));
    IIntuition->DisposeObject(image);
}

TEST_F(BorderImageTest, TheSnapshotAndSeparatorImagesDrawTheirOwnShapes) {
    Object *snapshot = Image(2, &olderInfo_);
    ASSERT_NE(snapshot, nullptr);
    // The centre bar of the snapshot symbol is two rows longer when selected.
    EXPECT_EQ(Draw(snapshot, IDS_NORMAL, 40, 40, {{0, -1}, {0, -2}}), (std::vector<LONG>{Pen(BACKGROUNDPEN), Pen(SHADOWPEN)}));
    // Only the upper end of the bar is sampled: its shadow outline moves from row -2 to row -3.
    EXPECT_EQ(Draw(snapshot, IDS_SELECTED, 40, 40, {{0, -2}, {0, -3}}),
              (std::vector<LONG>{Pen(BACKGROUNDPEN), Pen(SHADOWPEN)}));
    IIntuition->DisposeObject(snapshot);
    // Image() has a fixed width of 23, so the one-pixel separator is made by hand. The border
    // object that supplies the class stays alive in borders_.
    Object *separator = static_cast<Object *>(IIntuition->NewObject(ImageClass(Border(0, &olderInfo_)), nullptr, kTypeTag,
                                                                    5, SYSIA_DrawInfo, &olderInfo_, IA_Width, 1,
                                                                    IA_Height, 13, TAG_DONE));
    ASSERT_NE(separator, nullptr);
    IGraphics->SetAPen(window_->RPort, 0);
    IGraphics->FillRastRect(window_->RPort, 40, 40, 50, 60);
    IIntuition->DrawImageState(window_->RPort, reinterpret_cast<struct Image *>(separator), 40, 40, IDS_NORMAL, &olderInfo_);
    EXPECT_EQ(IGraphics->GetPixel(window_->RPort, 40, 40), 0) << "the line leaves the top row";
    // Row 46 is the middle of the 13 rows from 40 to 52.
    EXPECT_EQ(IGraphics->GetPixel(window_->RPort, 40, 46), Pen(SHADOWPEN));
    EXPECT_EQ(IGraphics->GetPixel(window_->RPort, 41, 46), 0) << "one pixel wide";
    IIntuition->DisposeObject(separator);
}

} // namespace
