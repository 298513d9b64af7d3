// Objsys.kel opened by name, wrapping the platform's colour wheel and gradient slider in
// real windows on 8-bit and 24-bit screens: when each lifetime makes and drops the
// gadget, where it is placed, the values kept over a new gadget, attributes passed on and
// read back, the gadget's own updates (from clicks through the real input path) becoming
// notifications, the size limits, the toolkit background behind the wheel, and the
// wrapper refused or the window not opened without a gadget.
#include "widget_screens.h"
#include <gadgets/colorwheel.h>
#include <gadgets/gradientslider.h>
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/services.h>
#include <kel/ids/widgets.h>
#include <cstdlib>
#include <string>

namespace kel::testing {
namespace {

constexpr ULONG kFull = 0xFFFFFFFF;

class ObjsysTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_OBJSYS_FILE, "Libs/kel/Objsys.kel");
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        for (const char *file : {"colorwheel.gadget", "gradientslider.gadget"})
            tavro::testing::InstallModule(std::string(sys) + "/Libs/gadgets/" + file, std::string("Libs/gadgets/") + file);
        // The classes are public while their libraries are open.
        wheelBase_ = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
        sliderBase_ = IExec->OpenLibrary("gadgets/gradientslider.gadget", 0);
        ASSERT_NE(wheelBase_, nullptr);
        ASSERT_NE(sliderBase_, nullptr);
    }
    static void TearDownTestSuite() {
        IExec->CloseLibrary(sliderBase_);
        IExec->CloseLibrary(wheelBase_);
        WidgetScreenTest::TearDownTestSuite();
    }
    void TearDown() override {
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    static Object *Wheel(ULONG lifetime, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Objsys_ClassName, Addr(COLORWHEELCLASS)},
                                     {KELA_Objsys_Lifetime, lifetime},
                                     {KELA_Objsys_MinimumWidth, 61},
                                     {KELA_Objsys_MinimumHeight, 61},
                                     {KELA_Objsys_MaximumWidth, 61},
                                     {KELA_Objsys_MaximumHeight, 61},
                                     {GA_Left, 0},
                                     {GA_Top, 0},
                                     {GA_Width, 0},
                                     {GA_Height, 0},
                                     {ICA_TARGET, ICTARGET_IDCMP}};
        tags.insert(tags.end(), more.begin(), more.end());
        return New("Objsys.kel", tags);
    }
    static Gadget *GadgetOf(Object *wrapper) { return reinterpret_cast<Gadget *>(Get(wrapper, KELA_Objsys_Gadget)); }
    static ULONG Direct(Object *wrapper, ULONG attr) {
        ULONG v = 0;
        EXPECT_TRUE(IIntuition->GetAttr(attr, GadgetOf(wrapper), &v));
        return v;
    }
    // The window closed and opened again: hide and cleanup, setup and show.
    void Reopen(Object *win) {
        Set(win, {{KELA_Window_Open, FALSE}});
        ASSERT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
    }
    static inline Library *wheelBase_ = nullptr, *sliderBase_ = nullptr;
};

// Lifetime 0 from creation to dispose; 1 from setup to cleanup; 2 from show to hide, each
// time placed at the inner box.
TEST_F(ObjsysTest, EachLifetimeMakesTheGadgetWhenItSays) {
    struct Case {
        std::vector<TagItem> tags;
        bool atCreation, whileClosed;
    };
    const Case kCases[] = {
        {{{KELA_Objsys_Lifetime, 0}}, true, true},
        {{{KELA_Objsys_CreateEarly, TRUE}}, true, true},
        {{{KELA_Objsys_Lifetime, 1}}, false, false},
        {{{KELA_Objsys_Lifetime, 2}}, false, false},
        {{{KELA_Objsys_CreateEarly, FALSE}}, false, false},
        {{{KELA_Objsys_CreateEarly, TRUE}, {KELA_Objsys_Lifetime, 2}}, false, false},
        {{{KELA_Objsys_Lifetime, 1}, {KELA_Objsys_CreateEarly, TRUE}}, true, true},
        {{{KELA_Objsys_CreateEarly, TRUE}, {KELA_Objsys_Lifetime, 7}}, true, true}, // no such lifetime
    };
    int k = 0;
    for (const Case &c : kCases) {
        SCOPED_TRACE(k++);
        std::vector<TagItem> tags = {{KELA_Objsys_ClassName, Addr(COLORWHEELCLASS)}, {GA_Width, 0}};
        tags.insert(tags.end(), c.tags.begin(), c.tags.end());
        Object *w = New("Objsys.kel", tags);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(GadgetOf(w) != nullptr, c.atCreation);
        Object *win = ShowOn(w, 8);
        Gadget *g = GadgetOf(w);
        ASSERT_NE(g, nullptr);
        const Box in = Inner(w);
        EXPECT_EQ(g->LeftEdge, in.left);
        EXPECT_EQ(g->TopEdge, in.top);
        EXPECT_EQ(g->Width, in.width);
        EXPECT_EQ(g->Height, in.height);
        EXPECT_EQ(Get(w, KELA_Gadget_Object), Addr(g)) << "the gadget is in the window while shown";
        Set(win, {{KELA_Window_Open, FALSE}});
        EXPECT_EQ(GadgetOf(w) != nullptr, c.whileClosed);
        EXPECT_EQ(Get(w, KELA_Gadget_Object), 0u);
        DisposeWindow(win);
    }
}

// The tags named for the screen, the window and the draw info get them when the gadget is
// made at setup or show (at setup the system window is not open yet); lifetime 0 passes
// the tags as given.
TEST_F(ObjsysTest, TheNamedTagsGetTheScreenWindowAndDrawInfo) {
    for (ULONG lifetime : {0u, 1u, 2u})
        for (ULONG depth : {8u, 24u}) {
            SCOPED_TRACE(std::to_string(lifetime) + ", " + std::to_string(depth));
            Object *w = Wheel(lifetime, {{KELA_Objsys_ScreenTag, WHEEL_Screen},
                                         {KELA_Objsys_WindowTag, GA_UserData},
                                         {KELA_Objsys_DrawInfoTag, GA_SpecialInfo},
                                         {WHEEL_Screen, 0},
                                         {GA_UserData, 0},
                                         {GA_SpecialInfo, 0}});
            ASSERT_NE(w, nullptr);
            Object *win = ShowOn(w, depth);
            Screen *s = ScreenOfWin(win);
            DrawInfo *dri = IIntuition->GetScreenDrawInfo(s);
            const bool made = lifetime != 0;
            EXPECT_EQ(Direct(w, WHEEL_Screen), made ? Addr(s) : 0u);
            EXPECT_EQ(Direct(w, GA_UserData), lifetime == 2 ? Addr(SystemWindow(win)) : 0u);
            EXPECT_EQ(Direct(w, GA_SpecialInfo), made ? Addr(dri) : 0u);
            IIntuition->FreeScreenDrawInfo(s, dri);
            DisposeWindow(win);
        }
}

TEST_F(ObjsysTest, AttributesPassToTheGadgetAndReadsFallBackToIt) {
    Object *w = Wheel(0, {{WHEEL_Saturation, 0x40000000}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Get(w, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(w, KELA_Notify_Revision), 514u);
    EXPECT_EQ(Get(w, KELA_Objsys_MinimumWidth), 61u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(w, KELA_Objsys_ClassName))), COLORWHEELCLASS);
    Object *win = ShowOn(w, 24);
    Set(w, {{WHEEL_Hue, 0x20000000}, {KELA_Objsys_MinimumHeight, 70}});
    EXPECT_EQ(Direct(w, WHEEL_Hue), 0x20000000u) << "an attribute the wrapper does not know reaches the gadget";
    EXPECT_EQ(Get(w, KELA_Objsys_MinimumHeight), 70u);
    EXPECT_EQ(Get(w, WHEEL_Saturation), 0x40000000u) << "read from the gadget";
    EXPECT_EQ(Get(w, KELA_Area_Disabled), 0u) << "what neither knows goes to the superclass";
    DisposeWindow(win);
}

// A kept attribute carries its value over to the next gadget; only five are kept.
TEST_F(ObjsysTest, KeptValuesSurviveANewGadget) {
    struct Case {
        ULONG lifetime;
        std::vector<ULONG> kept;
        bool hueKept;
    };
    const Case kCases[] = {
        {2, {WHEEL_Hue}, true},
        {1, {WHEEL_Saturation, WHEEL_Hue}, true},
        {2, {}, false},
        {2, {WHEEL_Brightness, WHEEL_Brightness, WHEEL_Brightness, WHEEL_Brightness, WHEEL_Saturation, WHEEL_Hue, WHEEL_Hue},
         false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.kept.size());
        std::vector<TagItem> tags = {{WHEEL_Hue, 0x10000000}, {WHEEL_Saturation, kFull}};
        for (ULONG id : c.kept) tags.push_back({KELA_Objsys_KeepValue, id});
        Object *w = Wheel(c.lifetime, tags);
        ASSERT_NE(w, nullptr);
        Object *win = ShowOn(w, 8);
        Set(w, {{WHEEL_Hue, 0x60000000}, {WHEEL_Saturation, 0x30000000}});
        EXPECT_EQ(Direct(w, WHEEL_Hue), 0x60000000u);
        Reopen(win);
        ASSERT_NE(GadgetOf(w), nullptr);
        EXPECT_EQ(Direct(w, WHEEL_Hue), c.hueKept ? 0x60000000u : 0x10000000u);
        const bool saturationKept = std::count(c.kept.begin(), c.kept.end(), ULONG(WHEEL_Saturation)) > 0;
        EXPECT_EQ(Direct(w, WHEEL_Saturation), saturationKept ? 0x30000000u : kFull);
        DisposeWindow(win);
    }
}

// A click on the gadget: it reports its new value through the window, the wrapper sets it
// on itself and a notification on that attribute fires with it.
TEST_F(ObjsysTest, TheGadgetsUpdatesFireNotificationsOnTheWrapper) {
    static const UWORD kPens[] = {1, 2, 3, 0xFFFF};
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *wheel = Wheel(2);
        Object *slider = New("Objsys.kel", {{KELA_Objsys_ClassName, Addr(GRADIENTSLIDERCLASS)},
                                            {KELA_Objsys_MinimumWidth, 100},
                                            {KELA_Objsys_MinimumHeight, 12},
                                            {KELA_Objsys_MaximumHeight, 12},
                                            {PGA_Freedom, GRAD_HORIZONTAL},
                                            {GRAD_PenArray, Addr(kPens)},
                                            {ICA_TARGET, ICTARGET_IDCMP}});
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(slider, nullptr);
        Object *win = Show(Group({wheel, slider}, false), depth > 8);
        std::vector<ULONG> *hues = Watch(wheel, WHEEL_Hue);
        std::vector<ULONG> *values = Watch(slider, GRAD_CurVal);
        // Straight above the disc's centre (an odd size puts it on a pixel), half way out:
        // a quarter turn.
        const Box wb = Inner(wheel);
        const LONG cx = wb.left + (wb.width - 1) / 2, cy = wb.top + (wb.height - 1) / 2;
        ClickAt(win, cx, cy - (wb.width - 1) / 4);
        ASSERT_FALSE(hues->empty());
        EXPECT_EQ(hues->back(), 0x40000000u);
        EXPECT_EQ(Direct(wheel, WHEEL_Hue), 0x40000000u);
        const Box sb = Inner(slider);
        ClickAt(win, sb.left + sb.width * 3 / 4, sb.top + sb.height / 2);
        ASSERT_FALSE(values->empty());
        const ULONG reached = Direct(slider, GRAD_CurVal);
        EXPECT_GT(reached, 0x8000u);
        EXPECT_EQ(values->back(), reached);
        EXPECT_EQ(Get(slider, GRAD_CurVal), reached);
        DisposeWindow(win);
    }
}

// The limits are added to what the superclass asks for; the default size is not grown
// (the layout only raises it to the new minimum).
TEST_F(ObjsysTest, SizeLimitsAreAdded) {
    Object *w = New("Objsys.kel", {{KELA_Objsys_ClassName, Addr(COLORWHEELCLASS)},
                                   {KELA_Objsys_MinimumWidth, 40},
                                   {KELA_Objsys_MinimumHeight, 30},
                                   {KELA_Objsys_MaximumWidth, 50},
                                   {KELA_Objsys_MaximumHeight, 35}});
    Object *plain = New("Gadget.kel", {});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(plain, nullptr);
    Object *win = Show(Group({w, plain}));
    const KEL_MinMax &m = KEL_AREADATA(w)->mad_MinMax, &p = KEL_AREADATA(plain)->mad_MinMax;
    EXPECT_EQ(m.MinWidth, p.MinWidth + 40);
    EXPECT_EQ(m.MinHeight, p.MinHeight + 30);
    EXPECT_EQ(m.MaxWidth, p.MaxWidth + 50);
    EXPECT_EQ(m.MaxHeight, p.MaxHeight + 35);
    EXPECT_EQ(m.DefWidth, std::max(p.DefWidth, m.MinWidth));
    EXPECT_EQ(m.DefHeight, std::max(p.DefHeight, m.MinHeight));
    DisposeWindow(win);
}

// The wheel of lifetime 2 gets the back-fill: its corners show the background of the
// group it is in; the other lifetimes leave the wheel its own background pen.
TEST_F(ObjsysTest, TheWheelShownPerShowHasTheToolkitBackgroundBehindIt) {
    for (ULONG depth : {8u, 24u})
        for (ULONG lifetime : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::to_string(depth) + " bits, lifetime " + std::to_string(lifetime));
            Object *w = Wheel(lifetime);
            ASSERT_NE(w, nullptr);
            Object *group = Group({w}, true, {{KELA_Area_Background, Addr("2:m6")}});
            Object *win = Show(group, depth > 8);
            const Box b = Inner(w);
            const ULONG fill = PenShows(win, KEL_AREADATA(w)->mad_RenderInfo->Pens[KELPEN_FILL] & 0xFF);
            const ULONG own = DriPenShows(win, BACKGROUNDPEN);
            ASSERT_NE(fill, own);
            for (auto [x, y] : {std::pair{b.left, b.top}, std::pair{b.left + b.width - 1, b.top + b.height - 1}})
                EXPECT_EQ(At(win, x, y), lifetime == 2 ? fill : own) << x << "," << y;
            DisposeWindow(win);
        }
}

// Without a gadget: lifetime 0 refuses the wrapper, lifetime 1 the window, lifetime 2
// shows nothing.
TEST_F(ObjsysTest, AClassThatDoesNotExistLeavesNoGadget) {
    const auto missing = [](ULONG lifetime) {
        return New("Objsys.kel", {{KELA_Objsys_ClassName, Addr("nowhere.gadget")}, {KELA_Objsys_Lifetime, lifetime}});
    };
    EXPECT_EQ(missing(0), nullptr);
    Object *w1 = missing(1);
    ASSERT_NE(w1, nullptr);
    Object *win1 = Win(Group({w1}));
    EXPECT_FALSE(Open(win1)) << "setup fails";
    DisposeWindow(win1);
    Object *w2 = missing(2);
    ASSERT_NE(w2, nullptr);
    Object *win2 = Show(Group({w2}));
    EXPECT_EQ(Get(w2, KELA_Gadget_Object), 0u);
    EXPECT_EQ(GadgetOf(w2), nullptr);
    DisposeWindow(win2);
}

} // namespace
} // namespace kel::testing
