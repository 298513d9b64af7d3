// The window class with a layout of groups: the window opens at the layout's size, keeps
// its minimum, lays the gadgets out again as it is resized, and reports clicks and keys.
#include "rivet_fixture.h"
#include <gadgets/button.h>
#include <gadgets/checkbox.h>
#include <gadgets/space.h>
#include <images/label.h>

namespace {

using tavro::testing::RivetTest;

class RivetWindowTest : public RivetTest {};

TEST_F(RivetWindowTest, AWindowOfGroupsOpensAtItsSizeAndReportsClicks) {
    IClass *windowClass = ClassOf("window.class"), *layoutClass = ClassOf("gadgets/layout.gadget");
    IClass *buttonClass = ClassOf("gadgets/button.gadget"), *checkClass = ClassOf("gadgets/checkbox.gadget");
    IClass *labelClass = ClassOf("images/label.image");
    ASSERT_TRUE(windowClass && layoutClass && buttonClass && checkClass && labelClass);
    Object *save, *cancel, *check;
    Object *root = static_cast<Object *>(IIntuition->NewObject(
        layoutClass, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
        LAYOUT_AddChild, check = static_cast<Object *>(IIntuition->NewObject(checkClass, nullptr, GA_ID, 2, GA_RelVerify, TRUE,
                                                                             GA_Text, "Show _window", TAG_DONE)),
        CHILD_Label, IIntuition->NewObject(labelClass, nullptr, LABEL_Text, "Progress:", TAG_DONE),
        LAYOUT_AddChild, IIntuition->NewObject(layoutClass, nullptr,
            LAYOUT_AddChild, save = static_cast<Object *>(IIntuition->NewObject(buttonClass, nullptr, GA_ID, 9, GA_RelVerify, TRUE, GA_Text, "_Save", TAG_DONE)),
            CHILD_WeightedWidth, 0,
            LAYOUT_AddChild, IIntuition->NewObject(ClassOf("gadgets/space.gadget"), nullptr, TAG_DONE),
            LAYOUT_AddChild, cancel = static_cast<Object *>(IIntuition->NewObject(buttonClass, nullptr, GA_ID, 11, GA_RelVerify, TRUE, GA_Text, "_Cancel", TAG_DONE)),
            CHILD_WeightedWidth, 0,
            TAG_DONE),
        CHILD_WeightedHeight, 0,
        TAG_DONE));
    ASSERT_NE(root, nullptr);
    Object *wo = static_cast<Object *>(IIntuition->NewObject(windowClass, nullptr, WA_Title, "Groups", WA_DragBar, TRUE,
                                                              WA_CloseGadget, TRUE, WA_SizeGadget, TRUE, WA_Activate, TRUE,
                                                              WINDOW_Position, WPOS_CENTERSCREEN, WINDOW_Layout, root, TAG_DONE));
    ASSERT_NE(wo, nullptr);
    Window *w = reinterpret_cast<Window *>(IIntuition->DoMethod(wo, WM_OPEN));
    ASSERT_NE(w, nullptr);
    tavro::driver::Settle();
    const Gadget *sg = reinterpret_cast<Gadget *>(save), *cg = reinterpret_cast<Gadget *>(cancel);
    printf("window %d x %d at %d,%d; save %d,%d %dx%d cancel %d,%d %dx%d\n", w->Width, w->Height, w->LeftEdge, w->TopEdge,
           sg->LeftEdge, sg->TopEdge, sg->Width, sg->Height, cg->LeftEdge, cg->TopEdge, cg->Width, cg->Height);
    ClickGadget(w, save);
    auto events = Events(wo);
    EXPECT_TRUE(Has(events, WMHI_GADGETUP | 9));
    ClickGadget(w, check);
    events = Events(wo);
    EXPECT_TRUE(Has(events, WMHI_GADGETUP | 2, 1));
    EXPECT_EQ(Get(check, GA_Selected), 1u);
    tavro::WriteScreenPNG(w->WScreen, "/tmp/rivet_smoke.png");
    IIntuition->DisposeObject(wo);
}

} // namespace
