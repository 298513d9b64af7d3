// The colour-wheel and gradient-slider gadget libraries, opened by the names programs use:
// the wheel library's colour conversions, and both gadget classes driven by the pointer.
#include "intuition_objects_fixture.h"
#include <proto/colorwheel.h>
#include <gadgets/gradientslider.h>
#include <graphics/clip.h>
#include <cstdlib>
#include <string>
#include <vector>

// SetUpTestSuite fills this in for the whole suite, and the tests make their conversion calls
// through it.
struct ColorWheelIFace *IColorWheel = nullptr;

namespace {

using tavro::testing::ObjectsTest;

// Full scale for the 32-bit fractions used for colour channels, saturation and brightness.
constexpr ULONG kFull = 0xFFFFFFFF;

struct Report {
    ULONG tag, value, flags;
};
// Global because the dispatcher is a plain function with no way to the fixture. SetUp empties it,
// so a test sees its own reports alone.
std::vector<Report> gReports;

// A target that keeps the first attribute of every update it is sent.
ULONG ReportDispatcher(Hook *h, APTR o, APTR m) {
    Msg msg = static_cast<Msg>(m);
    if (msg->MethodID == OM_UPDATE) {
        auto *u = reinterpret_cast<opUpdate *>(msg);
        // The values are copied out at once, since the sender's tag list may be gone after the
        // call: the slider builds its list on the stack.
        gReports.push_back({u->opu_AttrList[0].ti_Tag, u->opu_AttrList[0].ti_Data, u->opu_Flags});
        return 1;
    }
    // Creation and disposal must reach the root class, or no target object could be made.
    return IIntuition->DoSuperMethodA(reinterpret_cast<IClass *>(h), static_cast<Object *>(o), msg);
}

class ColorWheelTest : public ObjectsTest {
protected:
    // The order matters: both modules are installed before they are opened by name. The wheel
    // library is also asked for its interface, while the slider library is opened just for the
    // class that its init makes public.
    static void SetUpTestSuite() {
        ObjectsTest::SetUpTestSuite();
        const char *sys = getenv("TAVRO_SYS");
        ASSERT_NE(sys, nullptr);
        for (const char *file : {"colorwheel.gadget", "gradientslider.gadget"})
            tavro::testing::InstallModule(std::string(sys) + "/Libs/gadgets/" + file, std::string("Libs/gadgets/") + file);
        wheelBase_ = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
        ASSERT_NE(wheelBase_, nullptr);
        IColorWheel = reinterpret_cast<ColorWheelIFace *>(IExec->GetInterface(wheelBase_, "main", 1, nullptr));
        ASSERT_NE(IColorWheel, nullptr);
        sliderBase_ = IExec->OpenLibrary("gadgets/gradientslider.gadget", 0);
        ASSERT_NE(sliderBase_, nullptr);
    }
    // Undoes the setup in reverse. The interface goes back before the library it came from is
    // closed.
    static void TearDownTestSuite() {
        IExec->CloseLibrary(sliderBase_);
        IExec->DropInterface(reinterpret_cast<Interface *>(IColorWheel));
        IExec->CloseLibrary(wheelBase_);
        ObjectsTest::TearDownTestSuite();
    }
    void SetUp() override {
        ObjectsTest::SetUp();
        gReports.clear();
        // A private class without a name or instance data. Its dispatcher has to be in place
        // before NewObject, which already sends OM_NEW through it.
        targetClass_ = IIntuition->MakeClass(nullptr, ROOTCLASS, nullptr, 0, 0);
        ASSERT_NE(targetClass_, nullptr);
        targetClass_->cl_Dispatcher.h_Entry = ReportDispatcher;
        target_ = IIntuition->NewObject(targetClass_, nullptr, TAG_DONE);
    }
    void TearDown() override {
        IIntuition->DisposeObject(target_);
        // FreeClass refuses while objects of the class remain, so the target is disposed of first
        // and the result is checked.
        EXPECT_TRUE(IIntuition->FreeClass(targetClass_));
        ObjectsTest::TearDown();
    }
    // Calls the gadget's dispatcher directly with a made-up raw mouse event, so no window or real
    // input is needed. The coordinates are relative to the gadget, and the GadgetInfo is null, so
    // the classes have to work without one.
    ULONG Input(APTR g, ULONG method, UWORD code, WORD x, WORD y) {
        InputEvent ie{};
        ie.ie_Class = IECLASS_RAWMOUSE;
        ie.ie_Code = code;
        gpInput msg{method, nullptr, &ie, nullptr, {x, y}, nullptr};
        return IIntuition->DoMethodA(static_cast<Object *>(g), reinterpret_cast<Msg>(&msg));
    }
    static inline Library *wheelBase_ = nullptr, *sliderBase_ = nullptr;
    IClass *targetClass_ = nullptr;
    APTR target_ = nullptr;
};

// Hue is a fraction of a full turn in 32 bits, so yellow, a sixth of the way round, is 2^32 / 6,
// or 0x2AAAAAAB. Colours without saturation are expected to have hue 0.
TEST_F(ColorWheelTest, ColoursConvertBetweenRGBAndHSB) {
    struct Case {
        const char *name;
        ColorWheelRGB rgb;
        ColorWheelHSB hsb;
    };
    const Case cases[] = {
        {"red", {kFull, 0, 0}, {0, kFull, kFull}},
        {"yellow", {kFull, kFull, 0}, {0x2AAAAAAB, kFull, kFull}},
        {"green", {0, kFull, 0}, {0x55555555, kFull, kFull}},
        {"cyan", {0, kFull, kFull}, {0x80000000, kFull, kFull}},
        {"blue", {0, 0, kFull}, {0xAAAAAAAB, kFull, kFull}},
        {"magenta", {kFull, 0, kFull}, {0xD5555555, kFull, kFull}},
        {"white", {kFull, kFull, kFull}, {0, 0, kFull}},
        {"black", {0, 0, 0}, {0, 0, 0}},
        {"grey", {0x80808080, 0x80808080, 0x80808080}, {0, 0, 0x80808080}},
        {"dark red", {0x80000000, 0, 0}, {0, kFull, 0x80000000}},
        {"pink", {kFull, 0x80000000, 0x80000000}, {0, 0x80000000, kFull}},
    };
    for (const Case &c : cases) {
        ColorWheelHSB hsb{1, 1, 1};
        IColorWheel->ConvertRGBToHSB(&c.rgb, &hsb);
        // The comparison is linear, not round the circle: a red that came back just below a full
        // turn would fail, though it looks the same.
        EXPECT_NEAR(double(hsb.cw_Hue), double(c.hsb.cw_Hue), 1.0) << c.name;
        EXPECT_NEAR(double(hsb.cw_Saturation), double(c.hsb.cw_Saturation), 1.0) << c.name;
        EXPECT_NEAR(double(hsb.cw_Brightness), double(c.hsb.cw_Brightness), 1.0) << c.name;
        ColorWheelRGB rgb{1, 1, 1};
        IColorWheel->ConvertHSBToRGB(&c.hsb, &rgb);
        // Looser than the check above because a channel moves six times as fast as the hue.
        // Yellow's hue in the table is rounded by about a third of a unit, which can shift a
        // channel by about two.
        EXPECT_NEAR(double(rgb.cw_Red), double(c.rgb.cw_Red), 2.0) << c.name;
        EXPECT_NEAR(double(rgb.cw_Green), double(c.rgb.cw_Green), 2.0) << c.name;
        EXPECT_NEAR(double(rgb.cw_Blue), double(c.rgb.cw_Blue), 2.0) << c.name;
    }
    // Any colour comes back from a round trip.
    for (ULONG seed = 1; seed < 40; seed++) {
        // The products wrap at 32 bits, which scatters the three channels over their range yet
        // gives the same colours on each run.
        const ColorWheelRGB in{seed * 0x9E3779B1u, seed * 0x85EBCA77u, seed * 0xC2B2AE3Du};
        ColorWheelHSB hsb;
        ColorWheelRGB out;
        IColorWheel->ConvertRGBToHSB(&in, &hsb);
        IColorWheel->ConvertHSBToRGB(&hsb, &out);
        EXPECT_NEAR(double(out.cw_Red), double(in.cw_Red), 4.0) << seed;
        EXPECT_NEAR(double(out.cw_Green), double(in.cw_Green), 4.0) << seed;
        EXPECT_NEAR(double(out.cw_Blue), double(in.cw_Blue), 4.0) << seed;
    }
}

// At 41 by 41 the wheel has its centre at (20,20) and its rim 20 pixels out, which is where the
// pointer positions below come from.
TEST_F(ColorWheelTest, TheWheelFollowsThePointerAndReportsHueAndSaturation) {
    const ColorWheelRGB red{kFull, 0, 0};
    APTR wheel = IIntuition->NewObject(nullptr, COLORWHEELCLASS, GA_Width, 41, GA_Height, 41, WHEEL_RGB, &red,
                                       WHEEL_Transparent, TRUE, ICA_TARGET, target_, TAG_DONE);
    ASSERT_NE(wheel, nullptr) << "the class is public once its library is open";
    ULONG v = 0;
    IIntuition->GetAttr(WHEEL_Saturation, wheel, &v);
    EXPECT_EQ(v, kFull);
    ColorWheelHSB hsb{};
    IIntuition->GetAttr(WHEEL_HSB, wheel, reinterpret_cast<ULONG *>(&hsb));
    EXPECT_EQ(hsb.cw_Brightness, kFull);

    // Straight up from the centre is a quarter turn from red; the centre has no saturation.
    EXPECT_EQ(Input(wheel, GM_GOACTIVE, IECODE_LBUTTON, 20, 0), ULONG(GMR_MEACTIVE));
    IIntuition->GetAttr(WHEEL_Hue, wheel, &v);
    // The tolerance is 1/256 of a turn, which allows for the coarse angles of a small wheel.
    EXPECT_NEAR(double(v), double(0x40000000), double(0x01000000));
    ASSERT_FALSE(gReports.empty());
    EXPECT_EQ(gReports.back().tag, WHEEL_Hue);
    EXPECT_TRUE(gReports.back().flags & OPUF_INTERIM);
    // The up prefix makes this the button's release. It jumps straight from the rim to the centre,
    // so the release itself has to update the colour before ending the drag.
    EXPECT_EQ(Input(wheel, GM_HANDLEINPUT, IECODE_LBUTTON | IECODE_UP_PREFIX, 20, 20), ULONG(GMR_NOREUSE | GMR_VERIFY));
    IIntuition->GetAttr(WHEEL_Saturation, wheel, &v);
    EXPECT_LT(v, kFull / 16) << "released at the centre";
    // The report for a release must lack the interim flag, which is how a target tells the final
    // value from those sent during the drag.
    EXPECT_FALSE(gReports.back().flags & OPUF_INTERIM);

    // Drawn on a palette screen: the outline in the shadow pen, the knob in the text pen.
    gpRender render{GM_RENDER, nullptr, &rp_, GREDRAW_REDRAW};
    IIntuition->DoMethodA(static_cast<Object *>(wheel), reinterpret_cast<Msg>(&render));
    EXPECT_EQ(Pen(40, 20), 1) << "the rim";
    EXPECT_EQ(Pen(20, 20), 1) << "the knob at the centre";
    IIntuition->DisposeObject(wheel);
}

// Given a back-fill hook, the wheel has it paint its box instead of filling it with the
// background pen: the hook gets the rastport and the box, on the bitmap and in the layer.
TEST_F(ColorWheelTest, TheWheelsBackFillHookPaintsItsBox) {
    // What the hook saw on its last call. The lambda below can capture nothing, as h_Entry is a
    // plain function pointer, so it finds this through h_Data.
    struct Seen {
        RastPort *rp = nullptr;
        BackFillMessage m{};
        int calls = 0;
    } seen;
    Hook hook{};
    hook.h_Entry = [](Hook *h, APTR object, APTR message) -> ULONG {
        auto *s = static_cast<Seen *>(h->h_Data);
        s->rp = static_cast<RastPort *>(object);
        // Copied by value, so the checks after the render do not depend on how long the message
        // lives.
        s->m = *static_cast<const BackFillMessage *>(message);
        s->calls++;
        IGraphics->SetAPen(s->rp, 3);
        IGraphics->FillRastRect(s->rp, s->m.Bounds.MinX, s->m.Bounds.MinY, s->m.Bounds.MaxX, s->m.Bounds.MaxY);
        return 0;
    };
    hook.h_Data = &seen;
    APTR wheel = IIntuition->NewObject(nullptr, COLORWHEELCLASS, GA_Left, 10, GA_Top, 5, GA_Width, 41, GA_Height, 41,
                                       GA_BackFill, &hook, TAG_DONE);
    ASSERT_NE(wheel, nullptr);
    gpRender render{GM_RENDER, nullptr, &rp_, GREDRAW_REDRAW};
    IIntuition->DoMethodA(static_cast<Object *>(wheel), reinterpret_cast<Msg>(&render));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.rp, &rp_);
    EXPECT_EQ(seen.m.Layer, nullptr);
    EXPECT_EQ(seen.m.Bounds.MinX, 10);
    EXPECT_EQ(seen.m.Bounds.MinY, 5);
    // Bounds include their last pixel: 10 + 41 - 1 is 50, and 5 + 41 - 1 is 45.
    EXPECT_EQ(seen.m.Bounds.MaxX, 50);
    EXPECT_EQ(seen.m.Bounds.MaxY, 45);
    EXPECT_EQ(seen.m.OffsetX, 10);
    EXPECT_EQ(seen.m.OffsetY, 5);
    EXPECT_EQ(Pen(10, 5), 3) << "a corner outside the disc shows what the hook painted";
    IIntuition->DisposeObject(wheel);
}

TEST_F(ColorWheelTest, TheGradientSliderRunsDownItsPens) {
    // Static storage suits the slider, which keeps this pointer. Over 66 pixels the three pens get
    // 22 each: 0-21, 22-43 and 44-65.
    static const UWORD pens[] = {5, 6, 7, 0xFFFF};
    APTR slider = IIntuition->NewObject(nullptr, GRADIENTSLIDERCLASS, GA_Left, 10, GA_Top, 10, GA_Width, 12,
                                        GA_Height, 66, PGA_Freedom, GRAD_VERTICAL, GRAD_PenArray, pens, ICA_TARGET,
                                        target_, TAG_DONE);
    ASSERT_NE(slider, nullptr);
    // Starts off as 1, so a GetAttr that stored nothing would not pass for a value of 0.
    ULONG v = 1;
    IIntuition->GetAttr(GRAD_CurVal, slider, &v);
    EXPECT_EQ(v, 0u);
    // The knob starts at the top; dragged to the bottom it reaches the maximum.
    EXPECT_EQ(Input(slider, GM_GOACTIVE, IECODE_LBUTTON, 5, 2), ULONG(GMR_MEACTIVE));
    // The press at 2 took hold of the knob two pixels in, so a pointer at 32 puts its edge at 30,
    // half of the 60 pixels of travel.
    Input(slider, GM_HANDLEINPUT, IECODE_NOBUTTON, 5, 32);
    ASSERT_FALSE(gReports.empty());
    EXPECT_EQ(gReports.back().tag, GRAD_CurVal);
    // One pixel of travel is worth about 1092, so 0x0800 allows a little under two pixels.
    EXPECT_NEAR(double(gReports.back().value), 0x7FFF, 0x0800);
    Input(slider, GM_HANDLEINPUT, IECODE_LBUTTON | IECODE_UP_PREFIX, 5, 200);
    gpGoInactive inactive{GM_GOINACTIVE, nullptr, 0};
    // Sent by hand because Intuition is not running this gadget. Without it the slider would still
    // count as being dragged, and the SetAttrs below would not move it.
    IIntuition->DoMethodA(static_cast<Object *>(slider), reinterpret_cast<Msg>(&inactive));
    IIntuition->GetAttr(GRAD_CurVal, slider, &v);
    EXPECT_EQ(v, 0xFFFFu);

    // Back to 0, so the knob covers pixels 0-5 and leaves the sampled points of the middle and
    // last bands clear.
    IIntuition->SetAttrs(slider, GRAD_CurVal, 0, TAG_DONE);
    gpRender render{GM_RENDER, nullptr, &rp_, GREDRAW_REDRAW};
    IIntuition->DoMethodA(static_cast<Object *>(slider), reinterpret_cast<Msg>(&render));
    EXPECT_EQ(Pen(15, 10 + 33), 6) << "the middle band";
    EXPECT_EQ(Pen(15, 10 + 60), 7) << "the last band";
    EXPECT_EQ(Pen(15, 10 + 3), 3) << "the knob at the top, in the fill pen";
    IIntuition->DisposeObject(slider);
}

} // namespace
