// Area.kel through the library opened by name: its record as plug-ins read it, the
// attributes with their notification and redraw rules, and its share of set-up, sizes and
// layout in a real window of the bench.
#include "visible_bench.h"
#include <kel/group.h>
#include <desktop/desktop.h>
#include <gtest/gtest.h>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// A plug-in-style subclass of Area.kel: it counts the passes it sees, keeps the draw
// requests Area hands it, and adds its own contents of 20..80 x 10..10 to the sizes.
struct ProbeLog {
    int setups = 0, cleanups = 0, hides = 0;
    std::vector<ULONG> draws;
    bool failSetup = false;
};
// One log shared by the dispatcher, which has no access to the fixture, and the tests. SetUp
// resets it; tests reset it again after opening when they want to count just what follows.
ProbeLog &Log() {
    static ProbeLog log;
    return log;
}

// Area handles the method first, and the probe acts on what it left behind. This order matters for
// KELM_Area_AskMinMax, where the sizes must already be filled in before the probe adds to them.
ULONG ProbeDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    ULONG *w = reinterpret_cast<ULONG *>(msg);
    const ULONG result = PassOn(cl, obj, msg);
    switch (msg->MethodID) {
    case KELM_Area_Setup: Log().setups++; return Log().failSetup ? 0 : result;
    case KELM_Area_Cleanup: Log().cleanups++; break;
    case KELM_Area_Hide: Log().hides++; break;
    case KELM_Area_Draw: Log().draws.push_back(w[1]); break;
    case KELM_Area_AskMinMax: {
        KEL_MinMax *mm = reinterpret_cast<KEL_MinMax *>(w[1]);
        // Added rather than assigned, so that Area's share, such as frame and spacing, is kept. A
        // spacing of 4 gives a minimum of 4 + 20 = 24.
        mm->MinWidth += 20, mm->MaxWidth += 80, mm->DefWidth += 40;
        mm->MinHeight += 10, mm->MaxHeight += 10, mm->DefHeight += 10;
        break;
    }
    }
    return result;
}

// Objects made through the helpers are owned by made_ and disposed in the order of creation, so a
// watched object goes before its recorder. TearDown only disposes: a test that opens an object or
// sets it up has to close it or clean it up itself.
class AreaTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        Log() = ProbeLog();
        probe_ = MakeBenchClass("Area.kel", 0, reinterpret_cast<APTR>(ProbeDispatcher));
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    void TearDown() override {
        for (Object *o : made_) Dispose(o);
        VisibleBench::TearDown();
    }
    Object *Probe(std::vector<TagItem> tags = {}) { return made_.emplace_back(NewOf(probe_, std::move(tags))); }
    Object *Area(std::vector<TagItem> tags = {}) { return made_.emplace_back(New("Area.kel", std::move(tags))); }
    // Notifications of an attribute on the object, each sending kTestMethod to a recorder.
    Object *Watch(Object *o, ULONG attr) {
        Object *r = made_.emplace_back(NewRecorder());
        Notify(o, attr, KELV_AnyValue, Addr(r), {kTestMethod, KELV_AnyValue, 0});
        return r;
    }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }

    KEL_CustomClass *probe_ = nullptr;
    std::vector<Object *> made_;
};

// Copies bytes from a fixed distance behind the object pointer. memcpy avoids reading through a
// pointer of the wrong type or alignment.
template <typename T> T At(Object *o, int offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<UBYTE *>(o) + offset, sizeof v);
    return v;
}

// The offsets are written as plain numbers on purpose of the check: with the structure's field
// names a moved field would go unnoticed, while a compiled plug-in would read the wrong place. The
// values set here differ from one another where they could be confused, such as 5, 6, 70 and 7.
TEST_F(AreaTest, RecordLiesWhereAPluginReadsIt) {
    Object *o = Probe({{KELA_Area_HorizWeight, 7}, {KELA_Area_ControlChar, 'q'}, {KELA_Area_InputMode, 1}});
    Open(o, 5, 6, 70, 10);
    // Object pointer + 28 + the field's offset, as the header of a plug-in compiled on
    // its own has it.
    EXPECT_EQ(At<WORD>(o, 28 + 24), 5);
    EXPECT_EQ(At<WORD>(o, 28 + 26), 6);
    EXPECT_EQ(At<WORD>(o, 28 + 28), 70);
    EXPECT_EQ(At<ULONG>(o, 28 + 36), A(o)->mad_Flags);
    EXPECT_TRUE(At<ULONG>(o, 28 + 36) & KELADF_SHOWN);
    EXPECT_EQ(At<WORD>(o, 28 + 40), 7);
    EXPECT_EQ(At<ULONG>(o, 28 + 76), A(o)->mad_Flags2);
    EXPECT_TRUE(At<ULONG>(o, 28 + 76) & KELADF2_LAIDOUT);
    EXPECT_EQ(At<UBYTE>(o, 28 + 98), 1);
    EXPECT_EQ(At<UBYTE>(o, 28 + 104), 1) << "set-up mark";
    EXPECT_EQ(At<UBYTE>(o, 28 + 108), 'q');
    EXPECT_EQ(At<Object *>(o, 28 + 120 + 12), o) << "handler node's object";
    EXPECT_EQ(At<KELP_Class *>(o, 28 + 120 + 16), kel_->KEL_GetClass("Area.kel"));
    EXPECT_EQ(At<KEL_RenderInfo *>(o, 28), ri_);
    // Area's data is 152 bytes: a subclass's data starts 180 bytes into the object.
    EXPECT_EQ(probe_->kcc_Super->cl_InstOffset + probe_->kcc_Super->cl_InstSize, 28u + 152u);
    KELP_Class *group = kel_->KEL_GetClass("Group.kel");
    EXPECT_EQ(group->cl_InstOffset, 180u);
    EXPECT_EQ(group->cl_InstSize, 192u);
    Close(o);
}

TEST_F(AreaTest, DisabledNotifiesAndRedrawsOnlyOnAChangeAndOnceAfterAllTags) {
    Object *o = Probe();
    Open(o, 0, 0, 40, 20);
    Object *watcher = Watch(o, KELA_Area_Disabled);
    // Opening draws the object, so the log is emptied before the redraws are counted.
    Log().draws.clear();
    // The object is already enabled, so setting FALSE is no change; the cycle chain needs no
    // redraw either.
    Set(o, {{KELA_Area_Disabled, FALSE}, {KELA_Area_CycleChain, TRUE}});
    EXPECT_TRUE(MethodsTo(Taken(), watcher).empty());
    EXPECT_TRUE(Log().draws.empty());
    // A draw made while the tags were still being applied would come before the
    // control character's change: the one redraw comes after it.
    Set(o, {{KELA_Area_Disabled, TRUE}, {KELA_Area_Selected, TRUE}, {KELA_Area_ControlChar, 'x'}});
    EXPECT_EQ(MethodsTo(Taken(), watcher).size(), 1u);
    ASSERT_EQ(Log().draws.size(), 1u);
    // The one draw carries the three requests together, although two of the attributes in the list
    // affect the look.
    EXPECT_EQ(Log().draws[0], ULONG(KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY));
    EXPECT_EQ(A(o)->mad_Flags & KELADF_DRAWREQUESTS, 0u) << "the requests are consumed by the draw";
    Close(o);
}

// Each of the three attributes changes the frame or its space and would need a new set-up by
// itself. They are gathered over the tag list, so the object goes through hide, clean-up and
// set-up once.
TEST_F(AreaTest, FrameChangesInOneSetGiveOneResetupAndOneRelayout) {
    Object *o = Probe();
    Open(o, 0, 0, 60, 30);
    // Opening has already counted a set-up, so the counters start again here.
    Log() = ProbeLog();
    Set(o, {{KELA_Area_Frame, 1}, {KELA_Area_FrameTitle, Addr("Title")}, {KELA_Area_InnerLeft, 3}});
    EXPECT_EQ(Log().hides, 1);
    EXPECT_EQ(Log().cleanups, 1);
    EXPECT_EQ(Log().setups, 1);
    EXPECT_EQ(Bench().recalcs, 1) << "a parentless object has the window recalculate";
    EXPECT_EQ(A(o)->mad_InnerLeft, 3);
    EXPECT_TRUE(A(o)->mad_TitleSpace > 0);
    // Not shown: the attributes wait for the next set-up.
    Close(o);
    Log() = ProbeLog();
    Set(o, {{KELA_Area_Frame, 0}});
    EXPECT_EQ(Log().setups, 0);
}

TEST_F(AreaTest, AttributeReadBacks) {
    // The weight is kept in 16 bits: 0x10064 loses its upper part and leaves 0x64 = 100, which
    // goes to both directions.
    Object *o = Area({{KELA_Area_Weight, 0x10064}, {KELA_Area_Selected, TRUE}});
    EXPECT_EQ(Get(o, KELA_Area_HorizWeight), 100u);
    EXPECT_EQ(Get(o, KELA_Area_VertWeight), 100u);
    Attach(o);
    EXPECT_EQ(Get(o, KELA_Area_Frame), 0u);
    // The attribute takes a small number for a configured frame or the address of a spec string,
    // and reads back as a spec string once a frame has been given.
    Set(o, {{KELA_Area_Frame, 1}});
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(o, KELA_Area_Frame)), "202211") << "the configured button frame";
    Set(o, {{KELA_Area_Frame, Addr("600000")}});
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(o, KELA_Area_Frame)), "600000");
    A(o)->mad_Flags2 |= KELADF2_FRAMESOFF; // as the list and image classes do
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(o, KELA_Area_Frame)), "000000");
    // Selected is stored either way, but only an object that takes input answers.
    ULONG v = 0;
    // GetAttr stores the value in v but returns 0, so a caller that looks at the return value
    // treats the attribute as unanswered until the input mode is set.
    EXPECT_EQ(IIntuition->GetAttr(KELA_Area_Selected, o, &v), 0u);
    EXPECT_EQ(v, 1u);
    Set(o, {{KELA_Area_InputMode, 1}});
    EXPECT_EQ(IIntuition->GetAttr(KELA_Area_Selected, o, &v), 1u);
    EXPECT_EQ(Get(o, KELA_Area_TabbedTitle), 0u);
    Set(o, {{KELA_Area_TabbedTitle, TRUE}});
    // The answer is the flag bit taken from the flags word, not TRUE, so callers should test it
    // for nonzero.
    EXPECT_EQ(Get(o, KELA_Area_TabbedTitle), ULONG(KELADF_TABBEDTITLE));
    EXPECT_EQ(Get(o, KELA_Notify_Version), ULONG(KELMASTER_VERSION));
    Object *p = Probe();
    EXPECT_FALSE(Answers(p, KELA_Notify_Version)) << "a subclass answers for its own objects";
    EXPECT_EQ(Get(p, KELA_Area_PointerObject), 0u) << "not shown";
}

TEST_F(AreaTest, AppMessageReachesOnlyAShownEnabledObjectUnderTheDrop) {
    Object *o = Probe();
    Open(o, 10, 10, 40, 20);
    Object *watcher = Watch(o, KELA_Area_AppMessage);
    // atOrigin stays at (0, 0), which is outside the box at (10, 10) and yet notifies: that
    // position is accepted without a hit test. inside is hit normally, which makes two
    // notifications.
    AppMessage atOrigin{}, inside{}, outside{};
    inside.am_MouseX = 20, inside.am_MouseY = 15;
    outside.am_MouseX = 100, outside.am_MouseY = 15;
    Set(o, {{KELA_Area_AppMessage, Addr(&atOrigin)}});
    Set(o, {{KELA_Area_AppMessage, Addr(&inside)}});
    EXPECT_EQ(MethodsTo(Taken(), watcher).size(), 2u);
    // x = 100 lies right of the box. The miss ends the processing of the tag list, so the position
    // of KELA_Area_AppMessage in a list decides which other attributes take effect.
    Set(o, {{KELA_Area_AppMessage, Addr(&outside)}, {KELA_Area_ShortHelp, Addr("later")}});
    EXPECT_TRUE(MethodsTo(Taken(), watcher).empty());
    EXPECT_EQ(Get(o, KELA_Area_ShortHelp), 0u) << "the tags after a missed drop stay unapplied";
    Set(o, {{KELA_Area_Disabled, TRUE}});
    Set(o, {{KELA_Area_AppMessage, Addr(&inside)}});
    EXPECT_TRUE(MethodsTo(Taken(), watcher).empty());
    Close(o);
}

// From '0' to '@' the value is the character's distance from '0': ':' gives 10 and '@' 16. Letters
// count from 'A' = 10, so 'J' is 19, and the result is capped at 20, which 'K' just reaches and
// 'z' would pass. A space counts as 0.
TEST_F(AreaTest, SpacingCharactersOfTheFrameSpec) {
    const struct {
        char c;
        BYTE spacing;
    } table[] = {{'8', 8}, {'0', 0}, {' ', 0}, {':', 10}, {'@', 16}, {'A', 10}, {'J', 19}, {'K', 20}, {'z', 20}};
    for (const auto &row : table) {
        char spec[] = "00x0x0";
        spec[2] = spec[4] = row.c; // left and top
        // The spec's own right spacing is '0', so the 2 read back below can only come from
        // KELA_Area_InnerRight. For 'J' the width taken is 19 + 2 = 21.
        Object *o = Area({{KELA_Area_Frame, Addr(spec)}, {KELA_Area_InnerRight, 2}});
        Attach(o);
        ASSERT_TRUE(SetupIn(o));
        EXPECT_EQ(A(o)->mad_InnerLeft, row.spacing) << row.c;
        EXPECT_EQ(A(o)->mad_InnerTop, row.spacing) << row.c;
        EXPECT_EQ(A(o)->mad_InnerRight, 2) << "given explicitly";
        EXPECT_EQ(A(o)->mad_SubWidth, row.spacing + 2) << "design 0 has no thickness";
        kel_->KELP_Cleanup(o);
    }
}

TEST_F(AreaTest, SetupResolvesFrameTitleAndOffsets) {
    // Kind 0 without spacing: no frame at all.
    Object *plain = Area();
    Attach(plain);
    ASSERT_TRUE(SetupIn(plain));
    EXPECT_STREQ(reinterpret_cast<const char *>(A(plain)->mad_FrameSpecInUse), "000000");
    // The OR is zero only if each of the four values is zero.
    EXPECT_EQ(A(plain)->mad_SubWidth | A(plain)->mad_SubHeight | A(plain)->mad_AddLeft | A(plain)->mad_AddTop, 0);
    kel_->KELP_AskMinMax(plain);
    EXPECT_EQ(A(plain)->mad_MinMax.MaxWidth, 0);
    kel_->KELP_Cleanup(plain);

    // An explicit spacing survives every set-up.
    Object *o = Area({{KELA_Area_Frame, Addr("608000")}, {KELA_Area_InnerLeft, 4}});
    Attach(o);
    // The spec asks for 8 on the left. The second round shows that set-up does not replace the
    // given 4 by that 8 when it runs again.
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(SetupIn(o));
        EXPECT_EQ(A(o)->mad_InnerLeft, 4);
        kel_->KELP_Cleanup(o);
    }

    // Tabbed titles: the rise is the title font's height and 6; no gap.
    Object *tabs = Area({{KELA_Area_FrameTitle, Addr("A")}, {KELA_Area_TabbedTitle, TRUE}});
    Attach(tabs);
    ASSERT_TRUE(SetupIn(tabs));
    const LONG y = ri_->FontTitle->tf_YSize;
    EXPECT_EQ(A(tabs)->mad_TitleSpace, y + 6);
    EXPECT_EQ(A(tabs)->mad_TitleGap, 0);
    // The field can hold a design number as here or the address of a spec string as for the plain
    // object above, so it must not be read as a string without knowing which.
    EXPECT_EQ(A(tabs)->mad_FrameSpecInUse, 2u);
    const UBYTE *design2 = kel_->KELP_GetFrame(2);
    // The contents begin below the title, the inner spacing and the design's top thickness, which
    // is entry 2 of the design. With a font 8 pixels high the title takes 14.
    EXPECT_EQ(A(tabs)->mad_AddTop, y + 6 + A(tabs)->mad_InnerTop + design2[2]);
    EXPECT_EQ(A(tabs)->mad_InnerLeft, 2) << "spacing from the tab frame item";
    kel_->KELP_Cleanup(tabs);

    // No horizontal frame: the sides go although the design has thickness.
    Object *nh = Area({{KELA_Area_Frame, 1}, {KELA_Area_NoHorizFrame, TRUE}});
    Attach(nh);
    ASSERT_TRUE(SetupIn(nh));
    // Makes sure that the design does have a left side; otherwise the zeros below would prove
    // nothing.
    EXPECT_GT(kel_->KELP_GetFrame(2)[0], 0);
    EXPECT_EQ(A(nh)->mad_AddLeft, 0);
    EXPECT_EQ(A(nh)->mad_SubWidth, 0);
    EXPECT_GT(A(nh)->mad_SubHeight, 0);
    kel_->KELP_Cleanup(nh);
}

// The probe adds its 20..80 after Area has returned from KELM_Area_AskMinMax, so fixed and
// limiting sizes have to be applied by KELP_AskMinMax once the whole class chain has answered. A
// fixed 100 is then cut to 80 for both minimum and maximum.
TEST_F(AreaTest, FixedAndLimitingSizes) {
    Object *fixed = Probe({{KELA_Area_FixedWidth, 100}});
    Attach(fixed);
    ASSERT_TRUE(SetupIn(fixed));
    kel_->KELP_AskMinMax(fixed);
    EXPECT_EQ(A(fixed)->mad_MinMax.MinWidth, 80) << "kept within the object's own 20..80";
    EXPECT_EQ(A(fixed)->mad_MinMax.MaxWidth, 80);
    kel_->KELP_Cleanup(fixed);

    // Two pixels of spacing left and right add 4 to the probe's sizes: 20 + 4 = 24 and 40 + 4 =
    // 44. The limit of 50 counts for the contents without that spacing.
    Object *limited = Probe({{KELA_Area_WidthLimit, 50}, {KELA_Area_Frame, Addr("002200")}});
    Attach(limited);
    ASSERT_TRUE(SetupIn(limited));
    kel_->KELP_AskMinMax(limited);
    EXPECT_EQ(A(limited)->mad_MinMax.MinWidth, 24);
    EXPECT_EQ(A(limited)->mad_MinMax.MaxWidth, 54) << "min(80 + 4, 50 + 4)";
    EXPECT_EQ(A(limited)->mad_MinMax.DefWidth, 44);

    // Below the minimum: the box is stored and the layout fails.
    EXPECT_FALSE(kel_->KEL_LayoutObj(limited, 3, 4, 10, 14, 0));
    EXPECT_EQ(A(limited)->mad_Left, 3);
    EXPECT_EQ(A(limited)->mad_Width, 10);
    EXPECT_TRUE(kel_->KEL_LayoutObj(limited, 3, 4, 30, 10, 0));
    kel_->KELP_Cleanup(limited);
}

// The handler node lies inside the object's own data, and the window keeps a pointer to it.
// Clean-up has to take it out before the object can be disposed.
TEST_F(AreaTest, InputHandlerIsRegisteredOnlyWhenInputIsWanted) {
    Object *none = Area();
    Attach(none);
    ASSERT_TRUE(SetupIn(none));
    // Checked before the second object is set up, because both share the bench's handler list.
    EXPECT_TRUE(Bench().eventHandlers.empty());
    EXPECT_EQ(A(none)->mad_EventHandler.ehn_Events, 0u);
    EXPECT_EQ(A(none)->mad_EventHandler.ehn_Priority, -2);

    Object *button = Area({{KELA_Area_InputMode, 1}});
    Attach(button);
    ASSERT_TRUE(SetupIn(button));
    ASSERT_EQ(Bench().eventHandlers.size(), 1u);
    EXPECT_EQ(Bench().eventHandlers[0]->ehn_Object, button);
    EXPECT_EQ(A(button)->mad_EventHandler.ehn_Events, ULONG(IDCMP_INACTIVEWINDOW | IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS));
    EXPECT_EQ(A(button)->mad_EventHandler.ehn_Priority, -1);
    // Set by hand, so that clean-up finds the object still active in the window.
    Bench().activeObject = button;
    kel_->KELP_Cleanup(button);
    EXPECT_TRUE(Bench().eventHandlers.empty()) << "clean-up takes the node out";
    EXPECT_EQ(Bench().activeObject, nullptr) << "and the window's active object goes";
    kel_->KELP_Cleanup(none);
}

TEST_F(AreaTest, SetupTakesDisabledFromTheParentAndNeverClearsIt) {
    Object *child = New("Area.kel"), *disabledChild = New("Area.kel", {{KELA_Area_Disabled, TRUE}});
    Object *group = made_.emplace_back(New("Group.kel", {{KELA_Group_Child, Addr(child)},
                                                         {KELA_Group_Child, Addr(disabledChild)}}));
    // Written straight into the flags, not through the attribute, so that nothing but set-up can
    // carry the state to the child.
    A(group)->mad_Flags |= KELADF_DISABLED;
    Attach(group);
    ASSERT_TRUE(SetupIn(group));
    EXPECT_TRUE(A(child)->mad_Flags & KELADF_DISABLED);
    kel_->KELP_Cleanup(group);
    A(group)->mad_Flags &= ~ULONG(KELADF_DISABLED);
    // The child's flag is cleared by hand too: it was copied at the first set-up, and setting up
    // under an enabled parent would leave it standing, as it does for disabledChild.
    A(child)->mad_Flags &= ~ULONG(KELADF_DISABLED);
    ASSERT_TRUE(SetupIn(group));
    EXPECT_FALSE(A(child)->mad_Flags & KELADF_DISABLED);
    EXPECT_TRUE(A(disabledChild)->mad_Flags & KELADF_DISABLED);
    kel_->KELP_Cleanup(group);
}

// The render info pointer in the message is 0. The method must answer 0 and leave the set-up mark
// clear, so the object does not count as set up.
TEST_F(AreaTest, SetupWithoutRenderInfoFails) {
    Object *o = Area();
    EXPECT_EQ(Do(o, {KELM_Area_Setup, 0}), 0u);
    EXPECT_EQ(A(o)->mad_SetupMark, 0);
}

// Spacing is 2 left and right, 1 above and below, and design 0 adds nothing: 10 + 2 = 12, 20 + 1 =
// 21, 50 - 4 = 46, 40 - 2 = 38. A subclass that passes the method on first can thus read its
// contents' rectangle from the message.
TEST_F(AreaTest, LayoutRewritesTheMessageToTheInnerRectangle) {
    Object *o = Area({{KELA_Area_Frame, Addr("002211")}});
    Attach(o);
    ASSERT_TRUE(SetupIn(o));
    kel_->KELP_AskMinMax(o);
    ULONG msg[] = {KELM_Area_Layout, 10, 20, 50, 40, 0};
    // Sent from an array of the test's own, so that the words Area writes back can be read
    // afterwards.
    IIntuition->DoMethodA(o, reinterpret_cast<Msg>(msg));
    EXPECT_EQ(msg[1], 12u);
    EXPECT_EQ(msg[2], 21u);
    EXPECT_EQ(msg[3], 46u);
    EXPECT_EQ(msg[4], 38u);
    // The object's own record keeps the outer box; only the message is narrowed.
    EXPECT_EQ(A(o)->mad_Top32, 20);
    kel_->KELP_Cleanup(o);
}

} // namespace
