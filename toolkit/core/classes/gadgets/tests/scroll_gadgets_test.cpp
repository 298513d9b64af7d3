// Prop.kel (with the library's own gadget class and the platform's) and Scrollbar.kel
// through the library opened by name: the model's rules, the knob dragged and the
// container clicked through the input path in real windows on 8-bit and 24-bit screens,
// the arrows with their repeat on the virtual clock, the keys and the wheel.
#include "gadget_window_fixture.h"
#include <intuition/gadgetclass.h>
#include <kel/gadget.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>

using namespace kel::testing;

namespace {

// Drives Prop.kel and Scrollbar.kel objects and checks the first entry they report, the values
// passed to watchers, the attributes of the system gadget behind them and the pixels on screen. A
// test builds an object from tags, usually shows it in a window, changes it by attribute, method,
// mouse, key or wheel, and reads the result back. Settings go in before the objects that depend on
// them are made. Hold, Release and Tick run the application loop until it is idle, so a check
// after them sees finished work; pixel checks after a plain Set run the loop themselves.
constexpr ULONG kGadgetKindItem = 131, kSmoothItem = 12, kArrangementItem = 9;
constexpr ULONG kPlainGadget = 0, kOwnGadget = 2;

// First reads the toolkit object's model, while GadgetAttr and BoxOf go through GadgetOf to the
// system gadget, so a test can compare the two sides.
class ScrollGadgetsTest : public GadgetWindowTest {
protected:
    // A failed creation is recorded but does not stop the test, because gtest's ASSERT macros
    // cannot be used in a function that returns a value. The object is not put on loose_ here; a
    // test that never places it in a window does that itself.
    Object *Prop(std::vector<TagItem> tags) {
        Object *p = New("Prop.kel", tags);
        EXPECT_NE(p, nullptr);
        return p;
    }
    static LONG First(Object *o) { return LONG(Get(o, KELA_Prop_First)); }
    // Null while the object has no gadget, as with an auto-hiding prop that has nothing to scroll.
    // BoxOf dereferences the result, so the object must be shown with a gadget first.
    static Gadget *GadgetOf(Object *p) { return reinterpret_cast<Gadget *>(Get(p, KELA_Gadget_Gadget)); }
    static ULONG GadgetAttr(Object *p, ULONG attr) {
        // Starts at 0 so that an attribute the gadget does not answer gives a defined value.
        ULONG v = 0;
        IIntuition->GetAttr(attr, GadgetOf(p), &v);
        return v;
    }
    // Window coordinates of the gadget's box.
    static IBox BoxOf(Object *p) {
        // The edges are taken as they stand, which holds only for a gadget placed from the
        // window's top left. The border arrow further down is placed from the right and bottom
        // edges and needs its own arithmetic.
        const Gadget *g = GadgetOf(p);
        return {g->LeftEdge, g->TopEdge, g->Width, g->Height};
    }
    // Leaves the button down, so each call needs a later Release. The loop runs after the press,
    // which lets the immediate reaction be checked before any tick has passed.
    void Hold(Object *win, LONG x, LONG y) {
        tavro::driver::PointAt(SystemWindow(win), WORD(x), WORD(y));
        tavro::driver::PressButton();
        RunLoopUntilIdle(app_);
    }
    void Release() {
        tavro::driver::ReleaseButton();
        RunLoopUntilIdle(app_);
    }
    // One tick of the input task's tenth-second clock, and the application's answer.
    void Tick() {
        tavro::driver::Pause(100000);
        RunLoopUntilIdle(app_);
    }
};

TEST_F(ScrollGadgetsTest, PropModelClampsFirstAndNotifiesOnlyRealChanges) {
    // The largest first is entries - visible, here 50 - 10 = 40, and the sets below are measured
    // against it.
    Object *p = Prop({{KELA_Prop_Entries, 50}, {KELA_Prop_Visible, 10}});
    loose_.push_back(p);
    std::vector<ULONG> *seen = Watch(p, KELA_Prop_First);
    Set(p, {{KELA_Prop_First, 70}});
    EXPECT_EQ(First(p), 40);
    EXPECT_EQ(*seen, (std::vector<ULONG>{40})) << "notified with the clamped first";
    seen->clear();
    // Two ways to change nothing: 40 is the current value, and 99999 becomes 40 only after
    // clamping. The comparison therefore has to be made with the clamped value, not the one passed
    // in.
    for (ULONG again : {40u, 99999u}) {
        Set(p, {{KELA_Prop_First, again}});
        EXPECT_TRUE(seen->empty()) << "first " << again << " leaves it at 40";
    }
    // 50 - 80 is negative, so the limit for first is held at 0 and first drops from 40. The
    // notifications of this and the next set are cleared before the following check.
    Set(p, {{KELA_Prop_Visible, 80}});
    EXPECT_EQ(First(p), 0) << "entries below visible";
    Set(p, {{KELA_Prop_Visible, 10}, {KELA_Prop_First, 0}});
    seen->clear();
    // The attribute carries a signed distance in an unsigned tag value. 0 - 3 clamps back to 0,
    // which counts as no change.
    Set(p, {{KELA_Prop_Move, ULONG(-3)}});
    EXPECT_TRUE(seen->empty()) << "no move back from 0";
    Set(p, {{KELA_Prop_DeltaFactor, 16}});
    // The argument counts steps of the delta factor: 1 x 16 gives 16. The decrease by 2 then asks
    // for 16 - 32 = -16 and ends at 0.
    Do(p, {KELM_Prop_Increase, 1});
    EXPECT_EQ(First(p), 16);
    Do(p, {KELM_Prop_Decrease, 2});
    EXPECT_EQ(First(p), 0) << "32 back, clamped";
    // The no-notify tag stands before the attribute it silences. First does become 20, but the
    // record still ends with the 16 and 0 from the two methods above.
    Set(p, {{KELA_Notify_NoNotify, TRUE}, {KELA_Prop_First, 20}});
    EXPECT_EQ(First(p), 20);
    EXPECT_EQ(*seen, (std::vector<ULONG>{16, 0})) << "a no-notify set tells no one";
}

TEST_F(ScrollGadgetsTest, ThePlatformGadgetGetsSixteenBitValues) {
    SetConfig(kGadgetKindItem, kPlainGadget);
    // The total has to fit 16 bits: 200000 becomes 100000, then 50000. Visible and first are
    // halved as often, 1000 to 250 and 4000 to 1000, so the proportions stay the same.
    Object *p = Prop({{KELA_Prop_Entries, 200000}, {KELA_Prop_Visible, 1000}, {KELA_Prop_First, 4000}});
    Object *win = Show(Group({p}, true, {{KELA_Area_FixedHeight, 150}}));
    ASSERT_NE(GadgetOf(p), nullptr);
    EXPECT_EQ(GadgetAttr(p, PGA_Total), 50000u) << "halved twice";
    EXPECT_EQ(GadgetAttr(p, PGA_Visible), 250u);
    EXPECT_EQ(GadgetAttr(p, PGA_Top), 1000u);
    // Read through the object, the gadget's 1000 is doubled twice again, so callers see model
    // units and never the scaled number.
    EXPECT_EQ(Get(p, KELA_Prop_GadgetTop), 4000u) << "scaled back";
    // The scale is worked out afresh from the new total. Had the two halvings been kept, the
    // gadget would show 25 instead of 100.
    Set(p, {{KELA_Prop_Entries, 100}});
    EXPECT_EQ(GadgetAttr(p, PGA_Total), 100u) << "small enough again";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, AnAutoHidingPropWithEverythingVisibleShowsNoGadget) {
    // 5 entries fit into 10 visible ones, so there is nothing to scroll. The second prop has the
    // same auto-hide flag but 50 entries, which shows that the flag alone does not remove the
    // gadget.
    Object *hiding = Prop({{KELA_Prop_Entries, 5}, {KELA_Prop_Visible, 10}, {KELA_Prop_AutoHide, 1}});
    Object *needed = Prop({{KELA_Prop_Entries, 50}, {KELA_Prop_Visible, 10}, {KELA_Prop_AutoHide, 1}});
    Object *win = Show(Group({hiding, needed}, true, {{KELA_Area_FixedHeight, 100}}));
    EXPECT_EQ(GadgetOf(hiding), nullptr);
    EXPECT_TRUE(Get(hiding, KELA_Gadget_External));
    EXPECT_EQ(AreaOf(hiding)->mad_MinMax.MinWidth, 0) << "no frame and no width of its own";
    ASSERT_NE(GadgetOf(needed), nullptr);
    bool listed = false;
    // Walks the window's own gadget list, since a gadget that exists but was never added to the
    // window would still pass the null check above.
    for (Gadget *g = SystemWindow(win)->FirstGadget; g; g = g->NextGadget) listed |= g == GadgetOf(needed);
    EXPECT_TRUE(listed) << "the other one's gadget is in the window";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, OwnGadgetKnobIsDrawnWhereTheModelPutsItOnBothDepths) {
    SetConfig(kGadgetKindItem, kOwnGadget);
    for (bool deep : {false, true}) {
        Object *p = Prop({{KELA_Prop_Entries, 100}, {KELA_Prop_Visible, 25}, {KELA_Prop_First, 0}});
        Object *win = Show(Group({p}, true, {{KELA_Area_FixedHeight, 120}, {KELA_Area_FixedWidth, 40}}), deep);
        const IBox b = BoxOf(p);
        ASSERT_GT(b.Height, 40);
        // Follows the two integer steps of a proportional gadget: first the body, 25 x 65535 / 100
        // = 16383, then the share of the box. For a box of 120 rows that gives 29, not 30, because
        // both divisions round down.
        const LONG knob = b.Height * (25 * 0xFFFF / 100) / 0xFFFF;
        // Reads one pixel per row down the middle of the gadget, so an index into the result is a
        // row counted from the top of the box.
        auto column = [&] {
            std::vector<LONG> c;
            for (LONG y = b.Top; y < b.Top + b.Height; y++) c.push_back(Pixel(win, b.Left + b.Width / 2, y));
            return c;
        };
        const std::vector<LONG> top = column();
        // 75 is 100 - 25, the last possible first, so the knob must touch the lower end. The loop
        // has to run before the pixels are read, or the redraw might not have happened yet.
        Set(p, {{KELA_Prop_First, 75}});
        RunLoopUntilIdle(app_);
        const std::vector<LONG> bottom = column();
        // These rows lie below the knob at the start and above the knob at the end, so they are
        // container in both pictures and must not differ.
        for (LONG y = knob; y < b.Height - knob; y++) EXPECT_EQ(top[y], bottom[y]) << "row " << y << " deep " << deep;
        EXPECT_EQ(std::vector<LONG>(top.begin(), top.begin() + knob), std::vector<LONG>(bottom.end() - knob, bottom.end()))
            << "the same knob, moved to the end";
        // Guards the comparisons above: a gadget that drew no knob, or never moved it, would
        // otherwise pass them.
        EXPECT_NE(top, bottom);
        // A model with everything visible fills the container with the knob.
        Set(p, {{KELA_Prop_Visible, 200}});
        RunLoopUntilIdle(app_);
        // With 200 visible of 100 entries the knob spans the whole box, so both ends of the column
        // must look like the knob seen at the start.
        const std::vector<LONG> full = column();
        EXPECT_EQ(std::vector<LONG>(full.begin(), full.begin() + knob), std::vector<LONG>(top.begin(), top.begin() + knob));
        EXPECT_EQ(std::vector<LONG>(full.end() - knob, full.end()), std::vector<LONG>(top.begin(), top.begin() + knob));
        const std::vector<LONG> enabled = Picture(win, p);
        Set(p, {{KELA_Area_Disabled, TRUE}});
        RunLoopUntilIdle(app_);
        EXPECT_NE(Picture(win, p), enabled) << "the disabled look";
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

// Tops past 15 bits: the pot comes from the top and the free range (total - visible) halved
// together until the top fits. The knob sits at (length - size) x pot / 0xFFFF with the size
// from the body, before that size is raised to 6 (and kept inside the container).
TEST_F(ScrollGadgetsTest, OwnGadgetKnobOfALongModelSitsWhereItsPotPutsIt) {
    SetConfig(kGadgetKindItem, kOwnGadget);
    // kFree is the largest first, as the entries are kFree + kVisible. At 100000 it is far past 15
    // bits, so the halving is exercised by most of the tops tried below.
    constexpr LONG kVisible = 10, kFree = 100000;
    Object *p = Prop({{KELA_Prop_Entries, kFree + kVisible}, {KELA_Prop_Visible, kVisible}, {KELA_Prop_First, 0}});
    Object *win = Show(Group({p}, true, {{KELA_Area_FixedHeight, 150}, {KELA_Area_FixedWidth, 40}}));
    const IBox b = BoxOf(p);
    const LONG length = b.Height;
    // 10 x 65535 / 100010 gives a body of 6. For a length of 150 the size is then 150 x 6 / 65535
    // = 0, and the knob is raised to 6 rows.
    const LONG body = kVisible * 0xFFFF / (kFree + kVisible);
    const LONG size = length * body / 0xFFFF, knob = std::max<LONG>(6, size);
    // Keeps the knob at the start clear of the knob at the end. The container picture is pieced
    // together from both captures and would contain knob rows if they overlapped.
    ASSERT_GT(length, 2 * knob);
    auto rows = [&] {
        std::vector<std::vector<LONG>> r;
        for (LONG y = b.Top; y < b.Top + b.Height; y++) {
            r.emplace_back();
            for (LONG x = b.Left; x < b.Left + b.Width; x++) r.back().push_back(Pixel(win, x, y));
        }
        return r;
    };
    const auto atStart = rows();
    Set(p, {{KELA_Prop_First, ULONG(kFree)}});
    RunLoopUntilIdle(app_);
    const auto atEnd = rows();
    // The container as the two ends show it, and the knob as it is drawn at the start.
    auto container = atStart;
    // The knob covers the first rows in the start picture, but the end picture shows bare
    // container there. Copying those rows over gives the container without any knob.
    std::copy(atEnd.begin(), atEnd.begin() + knob, container.begin());
    // If knob and container looked alike, the position checks in the loop would hold for any
    // position.
    EXPECT_NE(container, atStart);
    // The first top, 20000, needs no halving, 50000 needs one and 98000 needs two, so the three
    // cases are all covered.
    for (LONG top = 20000; top <= 98000; top += 6000) {
        LONG t = top, r = kFree;
        while (t > 0x7FFF) t >>= 1, r >>= 1;
        // For top 50000 both values are halved once: 25000 x 65535 / 50000 = 32767. With a length
        // of 150 and size 0 the knob then sits at 150 x 32767 / 65535 = 74.
        const LONG pot = LONG(int64_t(t) * 0xFFFF / r);
        // The travel uses the size before it was raised, so near the end the raised knob would
        // stick out. For top 98000 and length 150 the product gives 146, and the limit 150 - 6
        // pulls it back to 144.
        const LONG position = std::min(LONG(int64_t(length - size) * pot / 0xFFFF), length - knob);
        auto expected = container;
        std::copy(atStart.begin(), atStart.begin() + knob, expected.begin() + position);
        Set(p, {{KELA_Prop_First, ULONG(top)}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(rows(), expected) << "top " << top << ": knob at " << position;
    }
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, DraggingTheKnobAndClickingTheContainerMoveFirst) {
    SetConfig(kGadgetKindItem, kOwnGadget);
    Object *p = Prop({{KELA_Prop_Entries, 110}, {KELA_Prop_Visible, 10}, {KELA_Prop_First, 0}});
    Object *win = Show(Group({p}, true, {{KELA_Area_FixedHeight, 150}, {KELA_Area_FixedWidth, 30}}));
    std::vector<ULONG> *dragging = Watch(p, KELA_Prop_Dragging);
    std::vector<ULONG> *firsts = Watch(p, KELA_Prop_First);
    const IBox b = BoxOf(p);
    const LONG x = b.Left + b.Width / 2;
    // Starts two rows inside the knob, which is at the top because first is 0, and ends 30 rows
    // past the box. The overshoot must stop at 110 - 10 = 100.
    DragFromTo(win, x, b.Top + 2, x, b.Top + b.Height + 30);
    EXPECT_EQ(First(p), 100) << "dragged to the end";
    EXPECT_EQ(*dragging, (std::vector<ULONG>{1, 0}));
    // Only the last notification is pinned, as the values on the way depend on how the pointer
    // travels. The ASSERT protects back() from an empty vector.
    ASSERT_FALSE(firsts->empty());
    EXPECT_EQ(firsts->back(), 100u);
    // A click into the container pages by visible - delta factor.
    ClickAt(win, b.Left + b.Width / 2, b.Top + 2);
    EXPECT_EQ(First(p), 91);
    Set(win, {{KELA_Window_Open, FALSE}});
    // The gadget takes the delta factor when it is made.
    Object *single = Prop({{KELA_Prop_Entries, 30}, {KELA_Prop_Visible, 1}, {KELA_Prop_DeltaFactor, 7}});
    Object *other = Show(Group({single}, true, {{KELA_Area_FixedHeight, 150}, {KELA_Area_FixedWidth, 30}}));
    const IBox s = BoxOf(single);
    ClickAt(other, s.Left + s.Width / 2, s.Top + s.Height - 2);
    EXPECT_EQ(First(single), 7) << "with one visible, by the delta factor";
    Set(other, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, SmoothFollowingStepsTowardsTheGadget) {
    SetConfig(kGadgetKindItem, kOwnGadget);
    SetConfig(kSmoothItem, 5); // six steps
    // Further than a page the first step ends half a page before the top; within a page a step
    // is the distance over 6 with its lowest bit cleared (-3 gives -4), and where that is 0, up
    // to 2 towards the top.
    const struct {
        const char *what;
        LONG visible, from, top;
        // The full list of notifications in order. For 0 to 30 with a page of 10, the first jump
        // lands at 30 - 10 / 2 = 25; the remaining 5 / 6 is 0, so steps of 2 follow, the last one
        // cut to 1.
        std::vector<ULONG> firsts;
    } cases[] = {
        {"half a page before, then in even steps", 10, 0, 30, {25, 27, 29, 30}},
        {"an odd share of 3 gives 2", 40, 0, 18, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {"backwards an odd share of -3 gives -4", 40, 18, 0, {14, 12, 10, 8, 6, 4, 2, 0}},
    };
    for (const auto &c : cases) {
        Object *p = Prop({{KELA_Prop_Entries, 200}, {KELA_Prop_Visible, ULONG(c.visible)},
                          {KELA_Prop_First, ULONG(c.from)}, {KELA_Prop_Smooth, TRUE}});
        Object *win = Show(Group({p}, true, {{KELA_Area_FixedHeight, 100}}));
        ASSERT_EQ(First(p), c.from) << c.what;
        std::vector<ULONG> *firsts = Watch(p, KELA_Prop_First);
        // Moves only the system gadget. The model still holds the old first, which leaves a gap
        // for the next set to close.
        IIntuition->SetGadgetAttrs(GadgetOf(p), nullptr, nullptr, PGA_Top, c.top, TAG_DONE);
        // Tells the model to follow its gadget. All steps are notified inside this one call, so
        // the list is compared without running the loop.
        Set(p, {{KELA_Prop_FromGadget, TRUE}});
        EXPECT_EQ(*firsts, c.firsts) << c.what;
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ScrollGadgetsTest, PropKeysMoveByStepsAndPages) {
    Object *p = Prop({{KELA_Prop_Entries, 100}, {KELA_Prop_Visible, 10}, {KELA_Prop_First, 50}});
    Object *win = Show(Group({p}, true, {{KELA_Area_FixedHeight, 100}}));
    Focus(win, p);
    // The rows build on one another: each expected first starts from the result of the row before,
    // so their order matters.
    const struct {
        UWORD code, qualifier;
        LONG first;
    } keys[] = {
        {RAWKEY_CRSRDOWN, 0, 51},
        {RAWKEY_CRSRUP, 0, 50},
        {RAWKEY_CRSRDOWN, IEQUALIFIER_LSHIFT, 59}, // (visible - 1) / delta factor
        {RAWKEY_CRSRUP, IEQUALIFIER_LSHIFT, 50},
        {RAWKEY_CRSRDOWN, IEQUALIFIER_CONTROL, 90},
        {RAWKEY_CRSRUP, IEQUALIFIER_CONTROL, 0},
        {RAWKEY_CRSRLEFT, 0, 0}, // a vertical prop ignores the horizontal keys
    };
    for (const auto &k : keys) {
        Type(k.code, k.qualifier);
        EXPECT_EQ(First(p), k.first) << "key " << k.code << " qualifier " << k.qualifier;
    }
    // (10 - 1) / 10 is 0 pages, yet the key must still move. It counts as one step of the factor
    // 10, from 50 to 60.
    Set(p, {{KELA_Prop_DeltaFactor, 10}, {KELA_Prop_First, 50}});
    Type(RAWKEY_CRSRDOWN, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(First(p), 60) << "a delta factor of a page moves by one page";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, ScrollbarArrowsMoveAndRepeatOnTheClock) {
    Object *bar = New("Scrollbar.kel", {{KELA_Prop_Entries, 50}, {KELA_Prop_Visible, 10}, {KELA_Scrollbar_Type, 1}});
    ASSERT_NE(bar, nullptr);
    Object *win = Show(Group({bar}, true, {{KELA_Area_FixedHeight, 160}}));
    std::vector<ULONG> *firsts = Watch(bar, KELA_Prop_First);
    // Prop, then the two arrows below it: the last child is the forward arrow.
    Object *prop = nullptr, *forward = nullptr;
    // Asks for child 0 first and then for the one after c until none is left. This ends with the
    // first child in prop and the last in forward.
    for (Object *c = reinterpret_cast<Object *>(Do(bar, {KELM_Family_GetChild, 0})); c;
         c = reinterpret_cast<Object *>(Do(bar, {KELM_Family_GetChild, ULONG(KELV_GetChild_Next), Addr(c)}))) {
        if (!prop) prop = c;
        forward = c;
    }
    ASSERT_NE(forward, prop);
    EXPECT_GT(AreaOf(forward)->mad_Top, AreaOf(prop)->mad_Top);
    ClickAt(win, MidX(forward), MidY(forward));
    EXPECT_EQ(First(bar), 1);
    // The press itself moves first once, from 1 to 2. Three ticks then pass without a move, and
    // the fourth and fifth bring 3 and 4.
    Hold(win, MidX(forward), MidY(forward));
    EXPECT_EQ(First(bar), 2) << "at once";
    for (int k = 0; k < 3; k++) Tick();
    EXPECT_EQ(First(bar), 2) << "the repeat waits three ticks";
    Tick();
    Tick();
    EXPECT_EQ(First(bar), 4) << "then moves on every tick";
    Release();
    // One more tick after the release would add a step if the repeat were still running.
    Tick();
    EXPECT_EQ(First(bar), 4);
    EXPECT_EQ(*firsts, (std::vector<ULONG>{1, 2, 3, 4}));
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, ScrollbarKeysAndWheelMoveItsProp) {
    Object *bar = New("Scrollbar.kel", {{KELA_Prop_Entries, 50}, {KELA_Prop_Visible, 10}});
    Object *other = Area();
    Object *win = Show(Group({bar, other}, true, {{KELA_Area_FixedHeight, 160}}));
    Focus(win, bar);
    // The wheel goes by the pointer's position, not by the focus set above, so the pointer has to
    // be over the bar.
    PointAt(win, MidX(bar), MidY(bar));
    Type(RAWKEY_CRSRDOWN, IEQUALIFIER_CONTROL);
    EXPECT_EQ(First(bar), 40) << "to the end";
    Type(RAWKEY_CRSRUP, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(First(bar), 31) << "a page back";
    Wheel(0, -3);
    EXPECT_EQ(First(bar), 28);
    // Of the two deltas, 2 and 5, only the larger counts: 28 + 5 = 33, not 35.
    Wheel(2, 5);
    EXPECT_EQ(First(bar), 33) << "the larger delta";
    PointAt(win, MidX(other), MidY(other));
    Wheel(0, 4);
    EXPECT_EQ(First(bar), 33) << "outside the bar";
    Set(bar, {{KELA_Prop_Visible, 1}, {KELA_Prop_First, 5}});
    PointAt(win, MidX(bar), MidY(bar));
    // The page is visible - 1 = 0 here, so first stays at 5.
    Type(RAWKEY_CRSRDOWN, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(First(bar), 5) << "a page of one visible is no move";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ScrollGadgetsTest, ScrollbarWithoutArrowsHasAThinProp) {
    for (const bool fromSettings : {true, false}) {
        // Type 0 leaves the arrangement to the settings, which must be in place before the bar is
        // made. The second round names it in the type, and both must give the same layout.
        SetConfig(kArrangementItem, fromSettings ? 3 : 0);
        Object *bar = New("Scrollbar.kel", {{KELA_Prop_Entries, 50}, {KELA_Prop_Visible, 10},
                                            {KELA_Scrollbar_Type, fromSettings ? 0u : 4u}});
        Object *win = Show(Group({bar}, true, {{KELA_Area_FixedHeight, 160}}));
        Object *prop = reinterpret_cast<Object *>(Do(bar, {KELM_Family_GetChild, 0}));
        EXPECT_EQ(AreaOf(prop)->mad_Width, 10) << "from the settings " << fromSettings;
        EXPECT_EQ(AreaOf(prop)->mad_Height, AreaOf(bar)->mad_Height) << "the prop takes the whole bar";
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ScrollGadgetsTest, ABorderScrollerArrowRepeatsOnTheTicks) {
    Object *bar = New("Scrollbar.kel", {{KELA_Prop_Entries, 50}, {KELA_Prop_Visible, 10}, {KELA_Prop_UseWinBorder, 2}});
    Object *win = Show(Group({bar}), false, {{KELA_Window_UseRightBorderScroller, TRUE}});
    Object *back = reinterpret_cast<Object *>(Do(bar, {KELM_Family_GetChild, 1}));
    EXPECT_FALSE(AreaOf(back)->mad_Flags & KELADF_VISIBLE) << "the border has arrows of its own";
    Window *w = SystemWindow(win);
    std::vector<Gadget *> right;
    for (Gadget *g = w->FirstGadget; g; g = g->NextGadget)
        if (g->Activation & GACT_RIGHTBORDER) right.push_back(g);
    ASSERT_EQ(right.size(), 3u) << "prop, up, down";
    ASSERT_TRUE(right[2]->Flags & GFLG_RELRIGHT);
    ASSERT_TRUE(right[2]->Flags & GFLG_RELBOTTOM);
    // The two flags checked above mean that the edges are negative offsets from the window's right
    // and bottom. A window 200 wide with a LeftEdge of -17 and a gadget width of 18 gives x = 200
    // - 17 + 9 = 192, well inside the arrow.
    const LONG x = w->Width + right[2]->LeftEdge + right[2]->Width / 2;
    const LONG y = w->Height + right[2]->TopEdge + right[2]->Height / 2;
    std::vector<ULONG> *firsts = Watch(bar, KELA_Prop_First);
    Hold(win, x, y);
    EXPECT_EQ(First(bar), 1) << "at once";
    // The same timing as for the bar's own arrows: one move at the press, three silent ticks, then
    // one move a tick.
    for (int k = 0; k < 3; k++) Tick();
    EXPECT_EQ(First(bar), 1) << "waiting";
    Tick();
    Tick();
    EXPECT_EQ(First(bar), 3) << "from the fourth tick, once a tick";
    Release();
    Tick();
    EXPECT_EQ(First(bar), 3);
    EXPECT_EQ(*firsts, (std::vector<ULONG>{1, 2, 3}));
    ULONG top = 0;
    IIntuition->GetAttr(PGA_Top, right[0], &top);
    EXPECT_EQ(top, 3u) << "the border's own gadget shows the model";
    Set(win, {{KELA_Window_Open, FALSE}});
}

} // namespace
