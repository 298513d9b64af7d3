// Virtgroup.kel in real windows on 8-bit and 24-bit screens: a column of coloured bands
// larger than the group's box, scrolled by attributes, the wheel, a middle-button drag,
// a held button at the edge and MakeVisible, with what the box shows read back from the
// screen and the bands outside it never drawn outside it.
#include "gadget_window_fixture.h"
#include <intuition/intuition.h>
#include <algorithm>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/window.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <devices/rawkeycodes.h>

using namespace kel::testing;

namespace {

constexpr LONG kBands = 10, kBandHeight = 20, kBoxWidth = 50, kBoxHeight = 60;
// Band colours as RGB texts and values, distinct on both screens.
constexpr ULONG kColours[kBands] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0xff00ff,
                                    0x00ffff, 0x800000, 0x008000, 0x000080, 0x808000};

class VirtgroupTest : public GadgetWindowTest {
protected:
    // The bands in a virtual group with a fixed frameless box.
    Object *Bands(std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Group_Horiz, FALSE}, {KELA_Group_Spacing, 0}, {KELA_Area_Frame, 0},
                                     {KELA_Area_FixedWidth, kBoxWidth}, {KELA_Area_FixedHeight, kBoxHeight}};
        for (LONG i = 0; i < kBands; i++) {
            char *spec = specs_.emplace_back(std::make_unique<char[]>(40)).get();
            snprintf(spec, 40, "2:r%02x%02x%02x%02x,%02x%02x%02x%02x,%02x%02x%02x%02x", unsigned(kColours[i] >> 16),
                     unsigned(kColours[i] >> 16), unsigned(kColours[i] >> 16), unsigned(kColours[i] >> 16),
                     unsigned(kColours[i] >> 8 & 0xff), unsigned(kColours[i] >> 8 & 0xff),
                     unsigned(kColours[i] >> 8 & 0xff), unsigned(kColours[i] >> 8 & 0xff), unsigned(kColours[i] & 0xff),
                     unsigned(kColours[i] & 0xff), unsigned(kColours[i] & 0xff), unsigned(kColours[i] & 0xff));
            Object *band = New("Image.kel", {{KELA_Image_Spec, Addr(spec)}, {KELA_Image_Grow, TRUE},
                                             {KELA_Area_Frame, 0}, {KELA_Area_FixedHeight, kBandHeight}});
            tags.push_back({KELA_Group_Child, Addr(band)});
        }
        tags.insert(tags.end(), more.begin(), more.end());
        Object *v = New("Virtgroup.kel", tags);
        EXPECT_NE(v, nullptr);
        return v;
    }
    static ULONG Colour(Object *win, LONG x, LONG y) {
        const LONG px = Pixel(win, x, y);
        Screen *s = SystemWindow(win)->WScreen;
        if (IGraphics->GetBitMapAttr(s->RastPort.BitMap, BMA_DEPTH) > 8) return ULONG(px) & 0xffffff;
        ULONG rgb[3];
        IGraphics->GetRGB32(s->ViewPort.ColorMap, ULONG(px), 1, rgb);
        return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
    // The box shows the bands from virtual row `top` down: checked on every row.
    static void ExpectShowsFrom(Object *win, Object *v, LONG top) {
        const KEL_AreaData *a = AreaOf(v);
        for (LONG y = 0; y < kBoxHeight; y++)
            for (LONG x : {LONG(0), kBoxWidth - 1})
                ASSERT_EQ(Colour(win, a->mad_Left + x, a->mad_Top + y), kColours[(top + y) / kBandHeight])
                    << "row " << y << " at top " << top;
    }
    static LONG Top(Object *v) { return LONG(Get(v, KELA_Virtgroup_Top)); }
    static Object *Bar(Object *sg, ULONG which) { return reinterpret_cast<Object *>(Get(sg, which)); }
    static Object *Child(Object *group, LONG n) {
        return reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(n)}));
    }
    // A window with the group between two plain areas, so that rows above and below the
    // box belong to others.
    Object *ShowBands(Object *v, bool deep) {
        above_ = New("Rectangle.kel", {{KELA_Area_FixedHeight, 10}});
        below_ = New("Rectangle.kel", {{KELA_Area_FixedHeight, 10}});
        return Show(Group({above_, v, below_}, false), deep);
    }
    std::vector<std::unique_ptr<char[]>> specs_;
    Object *above_ = nullptr, *below_ = nullptr;
};

TEST_F(VirtgroupTest, PositionIsClampedWhileShownAndOnlyChangesNotify) {
    Object *v = Bands({{KELA_Virtgroup_Top, 500}});
    EXPECT_EQ(Top(v), 500) << "unclamped while not shown";
    Object *win = ShowBands(v, false);
    EXPECT_EQ(Get(v, KELA_Virtgroup_Height), ULONG(kBands * kBandHeight));
    EXPECT_EQ(Top(v), kBands * kBandHeight - kBoxHeight) << "the layout keeps the view inside";
    auto *tops = Watch(v, KELA_Virtgroup_Top);
    Set(v, {{KELA_Virtgroup_Top, 1000}});
    Set(v, {{KELA_Virtgroup_Top, 140}});
    Set(v, {{KELA_Virtgroup_Top, ULONG(-7)}});
    Set(v, {{KELA_Virtgroup_Left, 30}});
    EXPECT_EQ(*tops, (std::vector<ULONG>{0})) << "1000 is the maximum it already has; -7 stores 0";
    EXPECT_EQ(Get(v, KELA_Virtgroup_Left), 0u) << "contents no wider than the box keep left at 0";
    DisposeWindow(win);
}

// Every scroll shows the right rows, on both depths, for moves smaller than the box (the
// raster is scrolled and a strip drawn) and larger (the box is drawn again), down and
// up; the bands that lie outside never reach the neighbours above and below.
TEST_F(VirtgroupTest, ScrollingShowsTheVirtualRowsAndClipsTheRest) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "deep" : "8-bit");
        Object *v = Bands();
        Object *win = ShowBands(v, deep);
        const KEL_AreaData *a = AreaOf(v);
        const ULONG aboveColour = Colour(win, a->mad_Left, a->mad_Top - 1);
        const ULONG belowColour = Colour(win, a->mad_Left, a->mad_Top + a->mad_Height);
        ExpectShowsFrom(win, v, 0);
        for (LONG top : {5, 12, 90, 85, 140, 3, 0}) {
            Set(v, {{KELA_Virtgroup_Top, ULONG(top)}});
            RunLoopUntilIdle(app_);
            ASSERT_EQ(Top(v), top);
            ExpectShowsFrom(win, v, top);
            EXPECT_EQ(Colour(win, a->mad_Left, a->mad_Top - 1), aboveColour);
            EXPECT_EQ(Colour(win, a->mad_Left, a->mad_Top + a->mad_Height), belowColour);
        }
        // Bands wholly outside the view are not shown.
        Object *last = reinterpret_cast<Object *>(Do(v, {KELM_Family_GetChild, kBands - 1}));
        EXPECT_FALSE(AreaOf(last)->mad_Flags & KELADF_SHOWN);
        DisposeWindow(win);
    }
}

TEST_F(VirtgroupTest, WheelDragAndEdgeScrollingMoveTheView) {
    Object *v = Bands();
    Object *win = ShowBands(v, false);
    const KEL_AreaData *a = AreaOf(v);
    const LONG x = a->mad_Left + 10, y = a->mad_Top + 20;
    // The wheel: a sixth of the box per unit, (60 + 3) / 6 = 10.
    PointAt(win, x, y);
    Wheel(0, 2);
    EXPECT_EQ(Top(v), 20);
    Wheel(0, -1);
    EXPECT_EQ(Top(v), 10);
    // A middle-button drag moves the view by the pointer's move, three times with shift.
    tavro::driver::PressButton(IECODE_MBUTTON);
    RunLoopUntilIdle(app_);
    PointAt(win, x, y + 7);
    EXPECT_EQ(Top(v), 17);
    tavro::driver::PressKey(RAWKEY_LSHIFT);
    PointAt(win, x, y + 12);
    tavro::driver::ReleaseKey(RAWKEY_LSHIFT);
    EXPECT_EQ(Top(v), 32);
    tavro::driver::ReleaseButton(IECODE_MBUTTON);
    RunLoopUntilIdle(app_);
    PointAt(win, x, y);
    EXPECT_EQ(Top(v), 32) << "the release ends the drag";
    // The left button held with the pointer 4 pixels below the box scrolls 4 per tick.
    tavro::driver::PressButton();
    RunLoopUntilIdle(app_);
    PointAt(win, x, a->mad_Top + a->mad_Height - 1 + 4);
    const LONG before = Top(v);
    for (int k = 0; k < 3; k++) {
        tavro::driver::Pause(100000);
        RunLoopUntilIdle(app_);
    }
    const LONG moved = Top(v) - before;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(moved % 4, 0) << "each tick moves by the distance past the edge";
    tavro::driver::ReleaseButton();
    RunLoopUntilIdle(app_);
    const LONG released = Top(v);
    tavro::driver::Pause(300000);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Top(v), released) << "the release ends edge scrolling";
    ExpectShowsFrom(win, v, released);
    DisposeWindow(win);
}

// An object partly below the box is scrolled in until its bottom edge is a pixel inside,
// exactly at the edge with flag 0, and to the top with flag 1; during an open change the
// request waits for the layout.
TEST_F(VirtgroupTest, MakeVisibleBringsAnObjectIntoView) {
    Object *v = Bands();
    Object *win = ShowBands(v, false);
    Object *band3 = reinterpret_cast<Object *>(Do(v, {KELM_Family_GetChild, 3}));
    const struct {
        ULONG flags;
        LONG top;
    } cases[] = {{0, 3 * kBandHeight + kBandHeight - kBoxHeight + 1}, {1, 4 * kBandHeight - kBoxHeight}, {2, 60}};
    for (const auto &c : cases) {
        Set(v, {{KELA_Virtgroup_Top, 0}});
        Do(band3, {KELM_Area_MakeVisible, Addr(band3), c.flags});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Top(v), c.top) << c.flags;
    }
    Set(v, {{KELA_Virtgroup_Top, 0}});
    Object *band8 = reinterpret_cast<Object *>(Do(v, {KELM_Family_GetChild, 8}));
    Do(v, {KELM_Group_InitChange});
    Do(v, {KELM_Area_MakeVisible, Addr(band8), 0});
    EXPECT_EQ(Top(v), 0) << "nothing moves while the change is open";
    Do(v, {KELM_Group_ExitChange});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Top(v), 9 * kBandHeight - kBoxHeight) << "the layout brought the band's bottom to the box's";
    ExpectShowsFrom(win, v, Top(v));
    DisposeWindow(win);
}

// A band scrolled out of view is not shown but stays in the cycle chain; tabbing to it
// makes it active, and the window's MakeVisible scrolls it in.
TEST_F(VirtgroupTest, CycleChainReachesHiddenObjectsAndScrollsThemIn) {
    Object *v = Bands();
    Object *win = ShowBands(v, false);
    Object *first = reinterpret_cast<Object *>(Do(v, {KELM_Family_GetChild, 0}));
    Object *last = reinterpret_cast<Object *>(Do(v, {KELM_Family_GetChild, kBands - 1}));
    for (Object *o : {first, last}) Set(o, {{KELA_Area_CycleChain, TRUE}});
    ASSERT_FALSE(AreaOf(last)->mad_Flags & KELADF_SHOWN);
    Object *array[16] = {};
    ULONG msg[] = {KELM_Group_BuildCycleList, Addr(array), 0};
    IIntuition->DoMethodA(v, reinterpret_cast<Msg>(msg));
    EXPECT_EQ(std::vector<Object *>(array, array + msg[2]), (std::vector<Object *>{first, last}));
    Focus(win, first);
    Type(RAWKEY_TAB);
    EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(last));
    EXPECT_EQ(Top(v), kBands * kBandHeight - kBoxHeight);
    EXPECT_TRUE(AreaOf(last)->mad_Flags & KELADF_SHOWN);
    EXPECT_EQ(AreaOf(last)->mad_Top + kBandHeight, AreaOf(v)->mad_Top + kBoxHeight) << "the band is in the box";
    DisposeWindow(win);
}

// The group's own background in the gaps between the bands is laid over the whole
// virtual area, so it scrolls with the contents: scrolled by one band and gap, the box
// shows what lay a band and gap further down.
TEST_F(VirtgroupTest, BackgroundFillFollowsTheScrollOffset) {
    constexpr LONG kGap = 4, kStep = kBandHeight + kGap;
    Object *v = Bands({{KELA_Group_Spacing, kGap},
                       {KELA_Area_Background, Addr("7:1|rffffffff,00000000,00000000|r00000000,00000000,ffffffff")}});
    Object *win = ShowBands(v, true);
    const KEL_AreaData *a = AreaOf(v);
    auto column = [&] {
        std::vector<ULONG> out;
        for (LONG y = 0; y < kBoxHeight; y++) out.push_back(Colour(win, a->mad_Left + 2, a->mad_Top + y));
        return out;
    };
    const auto unscrolled = column();
    ASSERT_NE(unscrolled[kBandHeight], unscrolled[kStep + kBandHeight]) << "the gradient runs down the virtual area";
    // Far down (the box drawn whole), then back up by two steps: the top 48 rows are the
    // uncovered strip, drawn fresh, not copied.
    Set(v, {{KELA_Virtgroup_Top, 3 * kStep}});
    RunLoopUntilIdle(app_);
    Set(v, {{KELA_Virtgroup_Top, kStep}});
    RunLoopUntilIdle(app_);
    const auto scrolled = column();
    EXPECT_EQ(std::vector<ULONG>(scrolled.begin(), scrolled.begin() + kBoxHeight - kStep),
              std::vector<ULONG>(unscrolled.begin() + kStep, unscrolled.end()));
    DisposeWindow(win);
}

// A smooth move of 600 pixels in a box 120 high jumps to 20 short of the target at once
// and closes in by a sixth of the rest per step, one step per pass of the input loop.
TEST_F(VirtgroupTest, SmoothScrollingJumpsNearAndClosesIn) {
    Object *v = New("Virtgroup.kel", {{KELA_Area_Frame, 0}, {KELA_Virtgroup_Smooth, TRUE}, {KELA_Area_FixedHeight, 120},
                                      {KELA_Group_Child, Addr(New("Rectangle.kel", {{KELA_Area_FixedHeight, 800}}))}});
    Object *win = Show(Group({v}));
    auto *tops = Watch(v, KELA_Virtgroup_Top);
    Set(v, {{KELA_Virtgroup_Top, 600}});
    EXPECT_EQ(Top(v), 580) << "the first step leaves a sixth of the box to go";
    EXPECT_EQ(*tops, (std::vector<ULONG>{600})) << "the target is notified";
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Top(v), 600);
    DisposeWindow(win);
}

TEST_F(VirtgroupTest, VirtualDirectionsSetTheMinimumToFrameSpacePlusEight) {
    Object *v = New("Virtgroup.kel", {{KELA_Area_Frame, 0}, {KELA_Group_Child, Addr(New("Rectangle.kel", {{KELA_Area_FixedWidth, 300}}))}});
    Object *fixed = New("Virtgroup.kel", {{KELA_Area_Frame, 0}, {KELA_Virtgroup_HorizVirtual, FALSE},
                                          {KELA_Group_Child, Addr(New("Rectangle.kel", {{KELA_Area_FixedWidth, 300}}))}});
    Object *win = Show(Group({v, fixed}, false));
    EXPECT_EQ(AreaOf(v)->mad_MinMax.MinWidth, 8);
    EXPECT_EQ(AreaOf(fixed)->mad_MinMax.MinWidth, 300);
    DisposeWindow(win);
}

// ---- the scroll group around the bands ----

TEST_F(VirtgroupTest, ScrollgroupArrangesBarsAndCorner) {
    EXPECT_EQ(New("Scrollgroup.kel", {}), nullptr) << "contents are required";
    Object *v = Bands();
    Object *sg = New("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, Addr(v)}});
    ASSERT_NE(sg, nullptr);
    Object *vert = Bar(sg, KELA_Scrollgroup_VertBar), *horiz = Bar(sg, KELA_Scrollgroup_HorizBar);
    ASSERT_NE(vert, nullptr);
    ASSERT_NE(horiz, nullptr);
    EXPECT_EQ(Child(sg, 0), v);
    EXPECT_EQ(Child(sg, 1), vert);
    EXPECT_EQ(Child(sg, 2), horiz);
    EXPECT_NE(Child(sg, 3), nullptr) << "a corner with both bars";
    Dispose(sg);
    // Window-border bars never get a corner; a direction that does not scroll gets no bar.
    Object *border = New("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, Addr(Bands())}, {KELA_List_UseWinBorder, TRUE}});
    EXPECT_EQ(Child(border, 3), nullptr);
    Dispose(border);
    Object *vertical = New("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, Addr(Bands())}, {KELA_Scrollgroup_FreeHoriz, FALSE}});
    EXPECT_EQ(Bar(vertical, KELA_Scrollgroup_HorizBar), nullptr);
    EXPECT_EQ(Child(vertical, 2), nullptr);
    Dispose(vertical);
}

// The bar follows the contents without echoing the value back, the contents follow the
// bar, the keys go to the bar of their direction, and the pictures follow.
TEST_F(VirtgroupTest, ScrollgroupBarsAndContentsFollowEachOther) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "deep" : "8-bit");
        Object *v = Bands();
        Object *sg = New("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, Addr(v)}, {KELA_Scrollgroup_FreeHoriz, FALSE}});
        Object *win = ShowBands(sg, deep);
        Object *vert = Bar(sg, KELA_Scrollgroup_VertBar);
        EXPECT_EQ(Get(vert, KELA_Prop_Entries), ULONG(kBands * kBandHeight));
        EXPECT_EQ(Get(vert, KELA_Prop_Visible), ULONG(kBoxHeight));
        auto *tops = Watch(v, KELA_Virtgroup_Top);
        Set(v, {{KELA_Virtgroup_Top, 40}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Get(vert, KELA_Prop_First), 40u);
        EXPECT_EQ(*tops, (std::vector<ULONG>{40})) << "no echo from the bar";
        Set(vert, {{KELA_Prop_First, 100}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Top(v), 100);
        ExpectShowsFrom(win, v, 100);
        // Keys: down by the bar's step, the end key to the bottom.
        Focus(win, sg);
        const LONG before = Top(v);
        Type(RAWKEY_CRSRDOWN);
        EXPECT_GT(Top(v), before);
        Type(RAWKEY_CRSRUP);
        EXPECT_EQ(Top(v), before);
        ExpectShowsFrom(win, v, before);
        // A click on each of the bar's arrows (the two short parts beside the long prop)
        // moves the contents one way and back.
        std::vector<Object *> parts;
        for (LONG k = 0; k < 3; k++) parts.push_back(Child(vert, k));
        ASSERT_NE(parts[2], nullptr);
        std::sort(parts.begin(), parts.end(),
                  [](Object *p, Object *q) { return AreaOf(p)->mad_Height < AreaOf(q)->mad_Height; });
        std::vector<LONG> afterClicks;
        for (Object *arrow : {parts[0], parts[1]}) {
            ClickAt(win, MidX(arrow), MidY(arrow));
            afterClicks.push_back(Top(v));
        }
        EXPECT_NE(afterClicks[0], before);
        EXPECT_EQ(afterClicks[1], before);
        ExpectShowsFrom(win, v, before);
        DisposeWindow(win);
    }
}

// With automatic bars a bar is there only while the contents are larger than the view:
// bands added and removed again make the vertical bar come and go.
TEST_F(VirtgroupTest, ScrollgroupAutoBarsFollowGrowingAndShrinkingContents) {
    Object *v = New("Virtgroup.kel", {{KELA_Group_Horiz, FALSE}, {KELA_Group_Spacing, 0}, {KELA_Area_Frame, 0}});
    auto band = [&] {
        return New("Rectangle.kel", {{KELA_Area_Frame, 0}, {KELA_Area_FixedHeight, kBandHeight}});
    };
    for (int k = 0; k < 3; k++) Do(v, {OM_ADDMEMBER, Addr(band())});
    Object *sg = New("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, Addr(v)}, {KELA_Scrollgroup_AutoBars, TRUE},
                                         {KELA_Area_FixedHeight, 3 * kBandHeight}, {KELA_Area_Frame, 0}});
    Object *win = ShowBands(sg, false);
    EXPECT_EQ(Bar(sg, KELA_Scrollgroup_VertBar), nullptr) << "contents that fit exactly need no bar";
    EXPECT_EQ(Bar(sg, KELA_Scrollgroup_HorizBar), nullptr);
    Object *extra = band();
    Do(v, {KELM_Group_InitChange});
    Do(v, {OM_ADDMEMBER, Addr(extra)});
    Do(v, {KELM_Group_ExitChange});
    RunLoopUntilIdle(app_);
    Object *vert = Bar(sg, KELA_Scrollgroup_VertBar);
    ASSERT_NE(vert, nullptr) << "one band more than fits";
    EXPECT_EQ(Get(vert, KELA_Prop_Entries), ULONG(4 * kBandHeight));
    Do(v, {KELM_Group_InitChange});
    Do(v, {OM_REMMEMBER, Addr(extra)});
    Do(v, {KELM_Group_ExitChange});
    RunLoopUntilIdle(app_);
    Dispose(extra);
    EXPECT_EQ(Bar(sg, KELA_Scrollgroup_VertBar), nullptr);
    // A switch set to its value changes nothing and notifies nobody.
    auto *seen = Watch(sg, KELA_Scrollgroup_NoVertBar);
    Set(sg, {{KELA_Scrollgroup_NoVertBar, FALSE}});
    EXPECT_TRUE(seen->empty());
    DisposeWindow(win);
}

// Dragging the corner scrolls both ways, a sixty-fourth of the contents per pixel.
TEST_F(VirtgroupTest, ScrollgroupCornerDragScalesByTheContents) {
    Object *v = New("Virtgroup.kel", {{KELA_Area_Frame, 0}, {KELA_Group_Child,
        Addr(New("Rectangle.kel", {{KELA_Area_FixedWidth, 640}, {KELA_Area_FixedHeight, 60}}))}});
    Object *sg = New("Scrollgroup.kel", {{KELA_Scrollgroup_Contents, Addr(v)}, {KELA_Area_FixedWidth, 200},
                                         {KELA_Area_FixedHeight, 100}});
    Object *win = ShowBands(sg, false);
    Object *corner = Child(sg, 3);
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(Get(v, KELA_Virtgroup_Width), 640u);
    const LONG x = MidX(corner), y = MidY(corner);
    DragFromTo(win, x, y, x + 10, y);
    EXPECT_EQ(Get(v, KELA_Virtgroup_Left), 100u) << "factor 640 / 64";
    EXPECT_EQ(Get(v, KELA_Virtgroup_Top), 0u) << "contents that fit do not move";
    EXPECT_FALSE(Get(corner, KELA_Area_Selected)) << "the release ends the drag";
    DisposeWindow(win);
}

} // namespace
