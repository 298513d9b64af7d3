// Area.kel's drawing read back from the bench's screen: the background strips, frame,
// title and tabs, the fill every class paints through, and the off-screen rendering.
#include "visible_bench.h"
#include <kel/group.h>
#include <gtest/gtest.h>
#include <png_reader.h>
#include <tavro/host.h>
#include <tavro/intuition_host.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/services.h>

using namespace kel::testing;

namespace {

// Draws objects into a window and compares single pixels with known pens. SetUp opens the window
// and floods it with one pen, so a pixel that still has it was not drawn. InParent puts a child
// into a root group, opens it and keeps the group in root_, which TearDown closes and disposes. A
// typical test then floods the window again, redraws with chosen flags and reads back positions
// computed from the object's area data.
class AreaDrawTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        ASSERT_NE(OpenWindow(8), nullptr);
        // Palette pens no frame, text or tab draws with.
        textPen_ = ri_->DrawInfo->dri_Pens[2];
        // If one of these pens were also the text pen or a render pen, a pixel comparison could
        // pass or fail for the wrong reason, so SetUp stops here.
        for (LONG pen : {parentPen_, childPen_, kUntouched}) {
            ASSERT_NE(pen, textPen_);
            for (int k = 0; k < KELPEN_COUNT; k++) ASSERT_NE(pen, Pen(k));
        }
        Paint(kUntouched);
    }
    void TearDown() override {
        if (root_) {
            // Must come before the base class takes the bench down. The child is not disposed
            // here, since InParent has given it to the group.
            Close(root_);
            Dispose(root_);
        }
        VisibleBench::TearDown();
    }
    // A root group in pen 12 around one child, opened at (0, 0) with the given size.
    Object *InParent(Object *child, LONG width = 200, LONG height = 100) {
        // The background strings repeat parentPen_ here and childPen_ in Child; change both
        // together.
        root_ = New("Group.kel", {{KELA_Area_Background, Addr("2:p12")}, {KELA_Group_Child, Addr(child)}});
        // An EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(root_, nullptr);
        Open(root_, 0, 0, width, height);
        return child;
    }
    static Object *Child(std::vector<TagItem> tags) {
        tags.insert(tags.begin(), {KELA_Area_Background, Addr("2:p13")});
        return New("Rectangle.kel", tags);
    }
    void Paint(LONG pen) {
        IGraphics->SetAPen(window_->RPort, ULONG(pen));
        IGraphics->FillRastRect(window_->RPort, 0, 0, 319, 199);
    }
    void Redraw(Object *o, ULONG flags = KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY) {
        kel_->KEL_Redraw(o, flags);
    }
    bool Any(LONG c, LONG left, LONG top, LONG right, LONG bottom) {
        for (LONG y = top; y <= bottom; y++)
            for (LONG x = left; x <= right; x++)
                if (Pixel(x, y) == c) return true;
        return false;
    }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }
    UWORD Pen(int k) const { return ri_->Pens[k]; }

    static constexpr LONG kUntouched = 7;
    static constexpr LONG parentPen_ = 12, childPen_ = 13;
    LONG textPen_ = 0;
    Object *root_ = nullptr;
};

TEST_F(AreaDrawTest, TitledObjectPaintsTheStripInTheParentsBackgroundAndErasesTheLineBehindTheText) {
    Object *o = InParent(Child({{KELA_Area_Frame, Addr("202222")}, {KELA_Area_FrameTitle, Addr("Ab")}}));
    Paint(kUntouched);
    Redraw(o);
    const KEL_AreaData *a = A(o);
    const LONG left = a->mad_Left, top = a->mad_Top, right = left + a->mad_Width - 1;
    const LONG bottom = top + a->mad_Height - 1, rise = a->mad_TitleRise;
    // Without a rise the strip would be empty and the checks on it would mean nothing.
    ASSERT_GT(rise, 0);
    // The strip above the frame is the parent's; the frame starts rise pixels lower.
    EXPECT_EQ(Pixel(left, top), parentPen_);
    EXPECT_EQ(Pixel(right, top + rise - 1), parentPen_);
    EXPECT_NE(Pixel(left, top + rise), parentPen_);
    EXPECT_NE(Pixel(left, top + rise), childPen_);
    // Bands between frame and contents are the object's own.
    EXPECT_EQ(Pixel(left + 1, bottom - 1), childPen_);
    // The frame's top line is erased from two pixels before the text to two after it.
    IGraphics->SetFont(window_->RPort, ri_->FontTitle);
    const LONG textWidth = IGraphics->TextLength(window_->RPort, reinterpret_cast<CONST_STRPTR>("Ab"), 2);
    // The text is centred between the one-pixel frame sides: width 200 and text 16 give (200 - 2 -
    // 16) / 2 = 91, so x = left + 92.
    const LONG x = left + 1 + (a->mad_Width - 2 - textWidth) / 2;
    EXPECT_EQ(Pixel(x - 2, top + rise), parentPen_);
    EXPECT_EQ(Pixel(x + textWidth + 1, top + rise), parentPen_);
    EXPECT_EQ(Pixel(x - 3, top + rise), Pixel(left + 1, top + rise)) << "frame line left of the gap";
    EXPECT_TRUE(Any(textPen_, x, top, x + textWidth - 1, top + rise));
}

TEST_F(AreaDrawTest, TitleIsCutToTheWidthLessTenPixels) {
    Object *o = InParent(Child({{KELA_Area_Frame, Addr("202222")},
                                {KELA_Area_FrameTitle, Addr("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")}}),
                         60);
    Redraw(o);
    const KEL_AreaData *a = A(o);
    const LONG left = a->mad_Left, right = left + a->mad_Width - 1;
    const LONG textBottom = a->mad_Top + a->mad_TitleRise;
    // Centred in the width less the frame, at most width - 10: five clear pixels each side.
    EXPECT_FALSE(Any(textPen_, left, a->mad_Top, left + 5, textBottom));
    EXPECT_FALSE(Any(textPen_, right - 5, a->mad_Top, right, textBottom));
    // Shows that a title was drawn at all; without it the two checks above would pass on an empty
    // strip.
    EXPECT_TRUE(Any(textPen_, left + 6, a->mad_Top, right - 6, textBottom));
}

TEST_F(AreaDrawTest, PointerOutsideDrawsNoFrameButTheBackground) {
    Object *o = InParent(Child({{KELA_Area_Frame, Addr("202222")}, {KELA_Area_PointerInside, FALSE}}));
    Paint(kUntouched);
    Redraw(o);
    const KEL_AreaData *a = A(o);
    EXPECT_EQ(Pixel(a->mad_Left, a->mad_Top), childPen_);
    EXPECT_EQ(Pixel(a->mad_Left + a->mad_Width - 1, a->mad_Top + a->mad_Height - 1), childPen_);
    // No Redraw follows, so the attribute change itself has to bring the frame back.
    Set(o, {{KELA_Area_PointerInside, TRUE}});
    EXPECT_NE(Pixel(a->mad_Left, a->mad_Top), childPen_) << "the frame is back";
}

TEST_F(AreaDrawTest, UpdateFillsTheInnerRectangleOnlyWithFillOnUpdate) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        // InParent overwrites root_, so the group of the previous turn has to be closed and
        // disposed first.
        if (root_) {
            Close(root_);
            Dispose(root_);
        }
        Object *o = InParent(Child({{KELA_Area_Frame, Addr("202222")}, {KELA_Area_FillOnUpdate, fill}}));
        Paint(kUntouched);
        // Only the update flag: everything outside the inner rectangle has to keep the untouched
        // pen, whether fill is on or off.
        Redraw(o, KELADF_DRAWUPDATE);
        const KEL_AreaData *a = A(o);
        const LONG il = a->mad_Left + a->mad_AddLeft, it = a->mad_Top + a->mad_AddTop;
        // Last pixels, inclusive: with 3 added and 6 subtracted, a width of 200 gives 3 to 196
        // from the object's left edge.
        const LONG ir = il + a->mad_Width - a->mad_SubWidth - 1, ib = it + a->mad_Height - a->mad_SubHeight - 1;
        EXPECT_EQ(Pixel(il, it), fill ? childPen_ : kUntouched);
        EXPECT_EQ(Pixel(ir, ib), fill ? childPen_ : kUntouched);
        EXPECT_EQ(Pixel(il - 1, it - 1), kUntouched) << "outside the inner rectangle";
        EXPECT_EQ(Pixel(ir + 1, ib + 1), kUntouched);
    }
}

TEST_F(AreaDrawTest, ThreeTabsOnAHundredPixelsAreTwentyEightThenTwentyNineWide) {
    // Static because the object is disposed in TearDown, after the test body's own variables are
    // gone. The null ends the list.
    static CONST_STRPTR labels[] = {reinterpret_cast<CONST_STRPTR>("a"), reinterpret_cast<CONST_STRPTR>("b"),
                                    reinterpret_cast<CONST_STRPTR>("c"), nullptr};
    Object *o = InParent(Child({{KELA_Area_FrameTitle, Addr(labels)}, {KELA_Area_TabbedTitle, TRUE}}), 100);
    Paint(kUntouched);
    Redraw(o);
    const KEL_AreaData *a = A(o);
    // The tab positions below hold for exactly this width: 100 - 2 - 3 * 4 = 86 pixels for three
    // tabs, shared out as 28, 29 and 29.
    ASSERT_EQ(a->mad_Width, 100);
    const LONG l = a->mad_Left, t = a->mad_Top, rise = a->mad_TitleRise;
    // Active tab 0 at x(0) - 1 and the top; the others at x(i) two pixels lower:
    // x(1) = l + 3 + 28 + 4, x(2) = x(1) + 29 + 4, the last 29 wide.
    const LONG x1 = l + 35, x2 = l + 68, r2 = x2 + 29 - 1;
    // b is the last row above the frame: with a rise of 12 these tabs run from t + 2 to t + 11.
    const LONG y = t + 2, b = y + rise - 2 - 1;
    for (LONG x : {x1, x2}) {
        EXPECT_EQ(Pixel(x, y + 4), Pen(KELPEN_SHINE)) << x - l;
        EXPECT_EQ(Pixel(x, b), Pen(KELPEN_SHINE)) << x - l;
        EXPECT_EQ(Pixel(x, y + 3), Pen(KELPEN_HALFSHINE)) << x - l;
        EXPECT_EQ(Pixel(x + 4, y), Pen(KELPEN_SHINE)) << x - l;
    }
    EXPECT_EQ(Pixel(x1 + 29 - 1, y + 4), Pen(KELPEN_SHADOW)) << "tab 1 is 29 wide";
    EXPECT_NE(Pixel(x1 + 29 - 2, y + 4), Pen(KELPEN_SHADOW));
    EXPECT_EQ(Pixel(r2, y + 4), Pen(KELPEN_SHADOW));
    EXPECT_EQ(Pixel(r2 - 2, y + 1), Pen(KELPEN_FILL));
    EXPECT_EQ(Pixel(r2 - 3, y + 1), Pen(KELPEN_BACKGROUND));
    // The active tab: one pixel left of x(0), from the top, its corner pixels below it.
    const LONG x0 = l + 2, r0 = x0 + 28 + 2 - 1, b0 = t + rise - 1;
    // The active tab is two pixels wider than its share of 28, so it covers l + 2 to l + 31.
    EXPECT_EQ(Pixel(x0, t + 4), Pen(KELPEN_SHINE));
    EXPECT_EQ(Pixel(x0 + 3, t), Pen(KELPEN_HALFSHINE));
    EXPECT_EQ(Pixel(x0 - 1, b0 + 1), Pen(KELPEN_SHINE));
    EXPECT_EQ(Pixel(r0 + 1, b0 + 1), Pen(KELPEN_SHADOW));
    EXPECT_EQ(Pixel(r0, t + 4), Pen(KELPEN_SHADOW));
}

TEST_F(AreaDrawTest, TabsNarrowerThanSevenPixelsAreNotDrawn) {
    static CONST_STRPTR labels[] = {reinterpret_cast<CONST_STRPTR>("a"), reinterpret_cast<CONST_STRPTR>("b"),
                                    reinterpret_cast<CONST_STRPTR>("c"), reinterpret_cast<CONST_STRPTR>("d"), nullptr};
    // (46 - 2 - 16) / 4 = 7 draws; (42 - 2 - 16) / 4 = 6 does not.
    for (LONG width : {46, 42}) {
        SCOPED_TRACE(width);
        if (root_) {
            Close(root_);
            Dispose(root_);
        }
        Object *o = InParent(Child({{KELA_Area_FrameTitle, Addr(labels)}, {KELA_Area_TabbedTitle, TRUE}}), width);
        Paint(kUntouched);
        Redraw(o);
        const KEL_AreaData *a = A(o);
        // The half-shine pen marks a drawn tab, as the checks on three tabs show. Asking for
        // equality tests both turns: it must be found at 46 and must be missing at 42.
        EXPECT_EQ(Any(Pen(KELPEN_HALFSHINE), a->mad_Left, a->mad_Top, a->mad_Left + width - 1,
                      a->mad_Top + a->mad_TitleRise - 1),
                  width == 46);
    }
}

TEST_F(AreaDrawTest, SelectedLookFillsWithTheSelectedBackground) {
    // What the render info's selected background paints, read from a corner of the screen.
    kel_->KELP_DrawImage(ri_, ri_->StdImage7, 300, 190, 4, 4, 0, 0, 0, 4, 4);
    // Read from the image itself, so no pen number is assumed; (300, 190) lies clear of the 200 by
    // 100 group opened below.
    const LONG selectedPen = Pixel(301, 191);
    ASSERT_NE(selectedPen, childPen_);
    for (bool selectedFrame : {true, false}) {
        SCOPED_TRACE(selectedFrame);
        if (root_) {
            Close(root_);
            Dispose(root_);
        }
        Object *o = InParent(Child({{KELA_Area_Frame, Addr("202222")}, {KELA_Area_Selected, TRUE},
                                    {KELA_Area_SelectedFrame, selectedFrame}}));
        Redraw(o);
        const KEL_AreaData *a = A(o);
        EXPECT_EQ(Pixel(a->mad_Left + 1, a->mad_Top + 1), selectedFrame ? selectedPen : childPen_);
    }
}

TEST_F(AreaDrawTest, AStandardButtonBackgroundShowsItsGradientOnEveryDepth) {
    // The button background (standard image 7) from top to bottom: (6, 12, 9) to (25, 3, 14)
    // in the gradient's 5, 5 and 4 bits per gun.
    SetText(62, "7:1|r30303030,60606060,90909090|rc8c8c8c8,18181818,e0e0e0e0");
    // Widens each gun to 8 bits: the 5-bit values repeat their top bits at the bottom, the 4-bit
    // one is only shifted. 6 becomes 48 | 1 = 0x31, 12 becomes 0x63 and 9 becomes 0x90, so start
    // is 0x316390 and end is 0xce18e0.
    auto widen = [](ULONG r5, ULONG g5, ULONG b4) { return (r5 << 3 | r5 >> 2) << 16 | (g5 << 3 | g5 >> 2) << 8 | b4 << 4; };
    const ULONG start = widen(6, 12, 9), end = widen(25, 3, 14);
    const std::string picture = tavro::HostPath("T:") + "/button.png";
    CloseWindow();
    for (ULONG depth : {3u, 4u, 8u, 24u}) {
        SCOPED_TRACE(depth);
        ASSERT_NE(OpenWindow(depth), nullptr);
        Object *button = New("Rectangle.kel", {{KELA_Area_Background, 7}});
        ASSERT_NE(button, nullptr);
        Open(button, 10, 10, 30, 16);
        Redraw(button);
        // The picture has to be taken while the window and the button are still open; it is read
        // back from the file after both are gone.
        ASSERT_TRUE(tavro::WriteScreenPNG(window_->WScreen, picture.c_str()));
        Close(button);
        Dispose(button);
        CloseWindow();
        tavro::testing::PngPicture png;
        ASSERT_TRUE(tavro::testing::ReadPng(picture, &png));
        // Every pixel close to the run from start to end (a small palette may hold only
        // the nearest of some colours); the run starts at the top and changes downwards.
        for (ULONG y = 10; y < 26; y++)
            for (ULONG x = 10; x < 40; x++) {
                const ULONG c = png.At(x, y);
                for (int shift = 16; shift >= 0; shift -= 8) {
                    // Green falls from 0x63 to 0x18 while the other guns rise, hence min and max.
                    // With 16 to spare on each side, red may lie between 33 and 222.
                    const LONG low = LONG(std::min(start >> shift & 0xff, end >> shift & 0xff)) - 16;
                    const LONG high = LONG(std::max(start >> shift & 0xff, end >> shift & 0xff)) + 16;
                    const LONG gun = LONG(c >> shift & 0xff);
                    ASSERT_TRUE(gun >= low && gun <= high) << std::hex << c << " at " << std::dec << x << "," << y;
                }
            }
        // The first row has to hold the start colour exactly at each depth, even though the loop
        // above allows near colours.
        EXPECT_EQ(png.At(20, 10), start);
        EXPECT_NE(png.At(20, 25), start) << "one colour from top to bottom";
    }
}

TEST_F(AreaDrawTest, DefaultBackgroundIsTheParentsAndTheRootsIsTheWindows) {
    // Built without Child, which would add a background of its own and hide the inherited one.
    Object *o = InParent(New("Rectangle.kel", {{KELA_Area_Frame, Addr("202222")}}));
    Paint(kUntouched);
    Redraw(o);
    EXPECT_EQ(Pixel(A(o)->mad_Left + 1, A(o)->mad_Top + 1), parentPen_);

    // DrawBackground fills with the given box and pattern offsets.
    Paint(kUntouched);
    // A box at (10, 10), 5 wide and 3 high, covers columns 10 to 14 and rows 10 to 12; the pixels
    // just beyond must stay untouched.
    EXPECT_EQ(Do(o, {KELM_Area_DrawBackground, 10, 10, 5, 3, 0, 0}), 0u);
    EXPECT_EQ(Pixel(10, 10), parentPen_);
    EXPECT_EQ(Pixel(14, 12), parentPen_);
    EXPECT_EQ(Pixel(15, 12), kUntouched);
    EXPECT_EQ(Pixel(14, 13), kUntouched);
}

TEST_F(AreaDrawTest, BitMapBufferOfAHiddenObjectIsNothingAndLeavesTheSizes) {
    Object *o = Child({});
    // Attached but never opened, so it is not shown.
    Attach(o);
    ULONG w = 77, h = 88;
    EXPECT_EQ(Do(o, {KELM_Area_CreateBitMapBuffer, Addr(&w), Addr(&h), 0, 0, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(w, 77u);
    EXPECT_EQ(h, 88u);
    // root_ is not used here, so TearDown would not dispose this object.
    Dispose(o);
}

TEST_F(AreaDrawTest, BitMapBufferHoldsWhatTheScreenShows) {
    Object *o = InParent(Child({{KELA_Area_Frame, Addr("202222")}}), 30, 12);
    Redraw(root_);
    const KEL_AreaData *a = A(o);
    const LONG left = a->mad_Left, top = a->mad_Top, width = a->mad_Width, height = a->mad_Height;
    ULONG w = 0, h = 0;
    auto *bm = reinterpret_cast<BitMap *>(Do(o, {KELM_Area_CreateBitMapBuffer, Addr(&w), Addr(&h), 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(w, ULONG(width));
    EXPECT_EQ(h, ULONG(height));
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    // A bare RastPort around the buffer lets GetPixel read it. The buffer starts at (0, 0), hence
    // left and top are added for the screen.
    rp.BitMap = bm;
    for (LONG y = 0; y < height; y++) {
        for (LONG x = 0; x < width; x++) {
            // Compares the frame bands: the left and top ones by the object's own offsets, the
            // right and bottom ones as the last three pixels. The inside is left out.
            if (x < a->mad_AddLeft || y < a->mad_AddTop || x >= width - 3 || y >= height - 3) {
                ASSERT_EQ(IGraphics->GetPixel(&rp, WORD(x), WORD(y)), Pixel(left + x, top + y)) << x << "," << y;
            }
        }
    }
    // The object is back in its place, shown.
    EXPECT_EQ(a->mad_Left, left);
    // left and top were copied before the call, while a reads the live object, so this shows that
    // the position is the old one after rendering off the screen.
    EXPECT_EQ(a->mad_Top, top);
    EXPECT_TRUE(a->mad_Flags & KELADF_SHOWN);
    EXPECT_EQ(a->mad_RenderInfo, ri_);
    EXPECT_EQ(KEL_NOTIFYDATA(o)->nd_Parent, root_);
    Do(o, {KELM_Area_DeleteBitMapBuffer, Addr(bm)});
}

} // namespace
