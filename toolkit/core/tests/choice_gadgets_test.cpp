// Cycle.kel and Radio.kel through the library opened by name: their entries and active
// index, and both in real windows on 8-bit and 24-bit screens, driven through the input
// path by clicks, keys, the control char, the wheel and the pop-up menu (the tests'
// stand-in plug-in), with the faces read back from the screen.
#include "gadget_window_fixture.h"
#include "plugins/flymenu_double.h"
#include <string>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>

using namespace kel::testing;

namespace {

// In the window tests a gadget is put into a window by Show, input helpers click, type or turn the
// wheel over it, and the active index is read back from the object. Pop-up settings are written
// with SetConfig before the window is shown. Pop-up tests talk to the plug-in double through
// record_: pickIndex goes in before the click, and the run count, position, tags and listed
// entries come out after it. The tests without a window set attributes directly and check the
// value, the notifications and the child objects.
constexpr ULONG kPopupItem = 166, kPopupPositionItem = 18;
const char *kFour[] = {"North", "East", "South", "West", nullptr};

// Keeps one Flymenu.kel object of its own alive in every test, purely to reach the record that the
// menus opened by a cycle also write to.
class ChoiceGadgetsTest : public GadgetWindowTest {
protected:
    // The double has to be in place under Libs/kel before SetUp makes a Flymenu.kel object by
    // name.
    static void SetUpTestSuite() {
        GadgetWindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(PluginFile("Flymenu.kel"), "Libs/kel/Flymenu.kel");
    }
    // The record is shared by all objects of the double, so it is cleared here; otherwise a run
    // counted in one test could spoil the exact run and dispose counts expected in the next.
    void SetUp() override {
        GadgetWindowTest::SetUp();
        probe_ = New("Flymenu.kel");
        ASSERT_NE(probe_, nullptr);
        record_ = reinterpret_cast<FlyDoubleRecord *>(Get(probe_, kFlyDoubleRecordAttr));
        *record_ = FlyDoubleRecord{};
    }
    void TearDown() override {
        Dispose(probe_);
        GadgetWindowTest::TearDown();
    }
    // A failed creation is recorded but does not stop the test, as ASSERT macros cannot be used in
    // a function that returns a value; the caller then carries on with null.
    Object *Cycle(std::vector<TagItem> tags) {
        Object *c = New("Cycle.kel", tags);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Get returns an unsigned value, so the cast is what makes "nothing selected" compare equal to
    // -1. Radio tests must pass their own attribute, since the default is the cycle's.
    static LONG Active(Object *o, ULONG attr = KELA_Cycle_Active) { return LONG(Get(o, attr)); }
    static Object *Child(Object *group, LONG n) { return reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(n)})); }
    // The face is child 1, right after the image at 0. The text is copied, so the result stays
    // valid when the cycle later changes its contents.
    static std::string FaceText(Object *cycle) { return reinterpret_cast<const char *>(Get(Child(cycle, 1), KELA_Text_Contents)); }
    // A radio row's image and label.
    static Object *RadioImage(Object *radio, LONG i) { return Child(Child(radio, i), 0); }
    // A row holds the image at 0 and a group at 1; the label is child 1 of that inner group.
    static Object *RadioLabel(Object *radio, LONG i) { return Child(Child(Child(radio, i), 1), 1); }
    static bool Selected(Object *o) { return Get(o, KELA_Area_Selected) != 0; }

    Object *probe_ = nullptr;
    // Points into the double's own data and is not freed here.
    FlyDoubleRecord *record_ = nullptr;
};

TEST_F(ChoiceGadgetsTest, CycleEntriesComeFromAnArrayOrATextAndEmptyOnesAreRefused) {
    // A bar ends an entry, so a trailing one adds nothing: "a|b|" gives 2 and "|" gives a single
    // empty entry. The empty text has no entry at all, and creation fails.
    const struct {
        const char *text;
        LONG count; // -1: refused
    } cases[] = {{"a|b|c", 3}, {"a|b|", 2}, {"one", 1}, {"|", 1}, {"", -1}};
    for (const auto &c : cases) {
        Object *cycle = New("Cycle.kel", {{KELA_Cycle_EntriesText, Addr(c.text)}});
        if (c.count < 0) {
            EXPECT_EQ(cycle, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(cycle, nullptr) << c.text;
        // GetEntry answers -1 with the number of entries instead of an entry. Valid indexes run
        // from 0 to count - 1, so the count itself and -2 both give null.
        EXPECT_EQ(LONG(Do(cycle, {KELM_Cycle_GetEntry, ULONG(-1)})), c.count) << c.text;
        EXPECT_EQ(Do(cycle, {KELM_Cycle_GetEntry, ULONG(c.count)}), 0u) << "past the end";
        EXPECT_EQ(Do(cycle, {KELM_Cycle_GetEntry, ULONG(-2)}), 0u);
        Dispose(cycle);
    }
    // "yy" has a bar on both sides, which shows that the returned string stops at the bar instead
    // of running on through the source text.
    Object *split = New("Cycle.kel", {{KELA_Cycle_EntriesText, Addr("x|yy|")}});
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Do(split, {KELM_Cycle_GetEntry, 1}))), "yy");
    Dispose(split);
    Object *arrows = New("Cycle.kel", {{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_ArrowStyle, TRUE}});
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(Child(arrows, 0), KELA_Text_Contents))), "<");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(Child(arrows, 2), KELA_Text_Contents))), ">");
    EXPECT_TRUE(AreaOf(arrows)->mad_Flags & KELADF_OWNACTIVESTATE) << "the arrow style draws its own active state";
    Dispose(arrows);
    // An array holding only its terminator counts as no entries. Creation returns null in these
    // cases, so there is nothing to dispose.
    const char *none[] = {nullptr};
    EXPECT_EQ(New("Cycle.kel", {{KELA_Cycle_Entries, Addr(none)}}), nullptr);
    EXPECT_EQ(New("Radio.kel", {{KELA_Radio_Entries, Addr(none)}}), nullptr);
    EXPECT_EQ(New("Radio.kel", {}), nullptr);
}

TEST_F(ChoiceGadgetsTest, CycleActiveWrapsClampsAndNotifiesRealChanges) {
    Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_Active, 3}});
    loose_.push_back(c);
    EXPECT_EQ(FaceText(c), "West");
    std::vector<ULONG> *seen = Watch(c, KELA_Cycle_Active);
    // Starting at 3, -1 means next and wraps to 0, setting 0 again is silent, -2 means previous
    // and wraps to 3, 99 is clamped to 3 and is silent, and -50 is clamped to 0. Five sets thus
    // give three notifications.
    Set(c, {{KELA_Cycle_Active, ULONG(-1)}});
    Set(c, {{KELA_Cycle_Active, 0}});
    Set(c, {{KELA_Cycle_Active, ULONG(-2)}});
    Set(c, {{KELA_Cycle_Active, 99}});
    Set(c, {{KELA_Cycle_Active, ULONG(-50)}});
    EXPECT_EQ(*seen, (std::vector<ULONG>{0, 3, 0})) << "next from the last is 0, 99 is 3, -50 is 0";
    EXPECT_EQ(FaceText(c), "North");
    // New entries keep the index while it still fits: 2 is valid among three entries but not for a
    // single one, where it falls back to 0.
    Set(c, {{KELA_Cycle_Active, 2}});
    const char *three[] = {"Up", "Down", "Left", nullptr};
    Set(c, {{KELA_Cycle_Entries, Addr(three)}});
    EXPECT_EQ(Active(c), 2);
    EXPECT_EQ(FaceText(c), "Left") << "the face shows the kept entry";
    const char *one[] = {"Only", nullptr};
    Set(c, {{KELA_Cycle_Entries, Addr(one)}});
    EXPECT_EQ(Active(c), 0);
    EXPECT_EQ(FaceText(c), "Only");
    // Unlike creation, which refuses an empty list, taking the entries away from a living cycle
    // leaves one empty entry.
    Set(c, {{KELA_Cycle_Entries, 0}});
    EXPECT_EQ(Do(c, {KELM_Cycle_GetEntry, ULONG(-1)}), 1u) << "no entries: one empty";
}

TEST_F(ChoiceGadgetsTest, CycleClicksStepForwardAndBackAndTheFaceShowsTheEntry) {
    SetConfig(kPopupItem, 0);
    for (bool deep : {false, true}) {
        Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}});
        Object *win = Show(Group({c}), deep);
        Object *image = Child(c, 0), *face = Child(c, 1);
        // Kept as a reference: after the steps 0, 1, 2 and back to 0 the face must match it pixel
        // for pixel.
        const std::vector<LONG> north = Picture(win, face);
        ClickAt(win, MidX(image), MidY(image));
        EXPECT_EQ(Active(c), 1) << "a click on the image";
        const std::vector<LONG> east = Picture(win, face);
        EXPECT_NE(east, north);
        ClickAt(win, MidX(face), MidY(face));
        EXPECT_EQ(Active(c), 2) << "without pop-ups a click on the face steps too";
        ClickAt(win, MidX(image), MidY(image), IEQUALIFIER_LSHIFT);
        ClickAt(win, MidX(image), MidY(image), IEQUALIFIER_LSHIFT);
        EXPECT_EQ(Active(c), 0) << "shift steps back";
        EXPECT_EQ(Picture(win, face), north) << "deep " << deep;
        ClickAt(win, MidX(image), MidY(image), IEQUALIFIER_LSHIFT);
        EXPECT_EQ(Active(c), 3) << "back from the first wraps";
        Set(c, {{KELA_Area_Disabled, TRUE}});
        // The loop must run before the picture is taken, so that the disabled look has been drawn.
        RunLoopUntilIdle(app_);
        const std::vector<LONG> disabled = Picture(win, c);
        ClickAt(win, MidX(image), MidY(image));
        EXPECT_EQ(Active(c), 3) << "a disabled cycle ignores clicks";
        Set(c, {{KELA_Area_Disabled, FALSE}});
        RunLoopUntilIdle(app_);
        // The active entry is 3 in both pictures, so a difference can only come from the disabled
        // state.
        EXPECT_NE(Picture(win, c), disabled) << "the disabled look";
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ChoiceGadgetsTest, CycleFacePopsUpTheEntriesWhenTheSettingsAskForIt) {
    SetConfig(kPopupItem, 2); // only above two entries
    SetConfig(kPopupPositionItem, 0); // below the cycle
    const char *two[] = {"Yes", "No", nullptr};
    Object *small = Cycle({{KELA_Cycle_Entries, Addr(two)}});
    Object *big = Cycle({{KELA_Cycle_Entries, Addr(kFour)}});
    Object *win = Show(Group({small, big}, false));
    ClickAt(win, MidX(Child(small, 1)), MidY(Child(small, 1)));
    EXPECT_EQ(Active(small), 1) << "two entries step";
    EXPECT_EQ(record_->runs, 0u);
    // Must be set before the click, because the menu runs and returns its choice while the click
    // is being handled.
    record_->pickIndex = 2;
    ClickAt(win, MidX(Child(big, 1)), MidY(Child(big, 1)));
    EXPECT_EQ(record_->runs, 1u) << "four entries pop up";
    EXPECT_EQ(Active(big), 2) << "the chosen record's index";
    EXPECT_EQ(record_->disposed, 1u);
    EXPECT_EQ(record_->object, Addr(big));
    // The menu position is in screen coordinates: the window's edge plus the object's offset in
    // the window. Here x adds the image's width and y the cycle's full height, which puts the menu
    // under the face.
    const Window *w = SystemWindow(win);
    EXPECT_EQ(LONG(record_->x), w->LeftEdge + AreaOf(big)->mad_Left + AreaOf(Child(big, 0))->mad_Width)
        << "the menu starts right of the image";
    EXPECT_EQ(LONG(record_->y), w->TopEdge + AreaOf(big)->mad_Top + AreaOf(big)->mad_Height);
    // The expected value is the width that remains beside the image, matching the x position
    // above.
    EXPECT_EQ(FlyDoubleTagValue(*record_, 0xad002002), ULONG(AreaOf(big)->mad_Width - AreaOf(Child(big, 0))->mad_Width));
    EXPECT_EQ(std::string(record_->shown), "North\nEast\nSouth\nWest\n");
    EXPECT_EQ(FlyDoubleTagValue(*record_, 0xad002008), ULONG(-1)) << "no item to put under the pointer";
    // Index 9 matches none of the four entries, so the cycle stays at 2 and the following click on
    // the image takes it to 3.
    record_->pickIndex = 9; // nothing chosen
    ClickAt(win, MidX(Child(big, 1)), MidY(Child(big, 1)));
    EXPECT_EQ(Active(big), 2);
    ClickAt(win, MidX(Child(big, 0)), MidY(Child(big, 0)));
    EXPECT_EQ(Active(big), 3) << "the image always steps";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ChoiceGadgetsTest, CyclePopupOverTheFaceStartsAtTheActiveEntry) {
    SetConfig(kPopupItem, 1);
    SetConfig(kPopupPositionItem, 1); // over the face
    Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_Active, 2}});
    Object *win = Show(Group({c}, false));
    Object *face = Child(c, 1);
    // With no entry chosen, the cycle keeps its active index 2 and only the placement is examined.
    record_->pickIndex = 9;
    ClickAt(win, MidX(face), MidY(face));
    // Stops here if no menu ran, as the position and tags read below would then mean nothing.
    ASSERT_EQ(record_->runs, 1u);
    const Window *w = SystemWindow(win);
    const KEL_AreaData *f = AreaOf(face);
    ASSERT_NE(f->mad_Font, nullptr);
    EXPECT_EQ(LONG(record_->y), w->TopEdge + f->mad_Top + f->mad_AddTop - 1 + f->mad_Font->tf_Baseline)
        << "at the face's text line";
    // Both values refer to the active entry: with index 2 the first is one higher, 3, and the
    // second is the index itself.
    EXPECT_EQ(FlyDoubleTagValue(*record_, 0xad002009), 3u) << "the item placed over the point";
    EXPECT_EQ(FlyDoubleTagValue(*record_, 0xad002008), 2u) << "that item is the active entry";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ChoiceGadgetsTest, CycleKeysControlCharAndWheel) {
    SetConfig(kPopupItem, 0);
    Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Area_ControlChar, 'm'}});
    // A neighbour without entries, giving the pointer somewhere to rest off the cycle.
    Object *other = Area();
    Object *win = Show(Group({c, other}, false));
    // The control char works before the cycle is made the active object; the cursor keys further
    // down are tried only after that.
    Type(RAWKEY_M); // 'm'
    EXPECT_EQ(Active(c), 1);
    Type(RAWKEY_M, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(Active(c), 0) << "with shift backwards";
    PointAt(win, MidX(c), MidY(c));
    Wheel(0, 1);
    EXPECT_EQ(Active(c), 1) << "wheel down: next";
    Wheel(0, -1);
    Wheel(0, -1);
    EXPECT_EQ(Active(c), 3) << "wheel up: previous, wrapping";
    PointAt(win, MidX(other), MidY(other));
    Wheel(0, 1);
    EXPECT_EQ(Active(c), 3) << "not while the pointer is elsewhere";
    Set(win, {{KELA_Window_ActiveObject, Addr(c)}});
    RunLoopUntilIdle(app_);
    Type(RAWKEY_CRSRDOWN);
    EXPECT_EQ(Active(c), 0);
    Type(RAWKEY_CRSRUP);
    EXPECT_EQ(Active(c), 3);
    // A plain step up from 3 would give 2, so 0 proves the jump to the first entry.
    Type(RAWKEY_CRSRUP, IEQUALIFIER_CONTROL);
    EXPECT_EQ(Active(c), 0) << "top";
    Set(win, {{KELA_Window_Open, FALSE}});
}

TEST_F(ChoiceGadgetsTest, RadioRowsFollowTheActiveEntry) {
    const char *three[] = {"Small", "Medium", "Large", nullptr};
    // Unlike a cycle, a radio does not clamp: 5 with three entries leaves the index at -1 and no
    // row selected.
    Object *r = New("Radio.kel", {{KELA_Radio_Entries, Addr(three)}, {KELA_Radio_Active, 5}});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Active(r, KELA_Radio_Active), -1) << "an initial value out of range selects nothing";
    for (LONG i = 0; i < 3; i++) EXPECT_FALSE(Selected(RadioImage(r, i)));
    std::vector<ULONG> *seen = Watch(r, KELA_Radio_Active);
    // Only the first set changes anything. Index 3 is just past the end, and -1 is ignored here,
    // whereas a cycle takes it as a step forward.
    Set(r, {{KELA_Radio_Active, 1}});
    Set(r, {{KELA_Radio_Active, 1}});
    Set(r, {{KELA_Radio_Active, 3}});
    Set(r, {{KELA_Radio_Active, ULONG(-1)}});
    EXPECT_EQ(*seen, (std::vector<ULONG>{1})) << "the same value and values out of range are no change";
    EXPECT_TRUE(Selected(RadioImage(r, 1)));
    EXPECT_TRUE(Selected(RadioLabel(r, 1)));
    // Moving the choice has to clear both image and label of the old row, since each carries its
    // own selected state.
    Set(r, {{KELA_Radio_Active, 2}});
    EXPECT_FALSE(Selected(RadioImage(r, 1)));
    EXPECT_FALSE(Selected(RadioLabel(r, 1)));
    EXPECT_TRUE(Selected(RadioLabel(r, 2)));
    Dispose(r);
}

TEST_F(ChoiceGadgetsTest, RadioClicksKeysAndControlCharOnBothDepths) {
    const char *three[] = {"Small", "Medium", "Large", nullptr};
    for (bool deep : {false, true}) {
        Object *r = New("Radio.kel", {{KELA_Radio_Entries, Addr(three)}, {KELA_Area_ControlChar, 'z'}});
        Object *win = Show(Group({r}), deep);
        Object *label = RadioLabel(r, 2);
        ClickAt(win, MidX(label), MidY(label));
        EXPECT_EQ(Active(r, KELA_Radio_Active), 2) << "a click on the label, deep " << deep;
        EXPECT_FALSE(Selected(RadioImage(r, 0)));
        EXPECT_FALSE(Selected(RadioLabel(r, 0)));
        EXPECT_TRUE(Selected(RadioImage(r, 2))) << "the image shows the label's choice";
        ClickAt(win, MidX(RadioLabel(r, 1)), MidY(RadioLabel(r, 1)));
        EXPECT_EQ(Active(r, KELA_Radio_Active), 1);
        // Cursor keys reach the radio as the window's active object.
        Set(win, {{KELA_Window_ActiveObject, Addr(r)}});
        RunLoopUntilIdle(app_);
        // From 1 the first press gives 2 and the second stays there, because cursor keys do not
        // wrap on a radio; the control char does, in both directions.
        Type(RAWKEY_CRSRDOWN);
        Type(RAWKEY_CRSRDOWN);
        EXPECT_EQ(Active(r, KELA_Radio_Active), 2) << "down stops at the last";
        Type(RAWKEY_Z); // 'z' on the last wraps to the first
        EXPECT_EQ(Active(r, KELA_Radio_Active), 0);
        Type(RAWKEY_Z, IEQUALIFIER_LSHIFT);
        EXPECT_EQ(Active(r, KELA_Radio_Active), 2) << "shifted, back from the first";
        Type(RAWKEY_CRSRUP, IEQUALIFIER_CONTROL);
        EXPECT_EQ(Active(r, KELA_Radio_Active), 0);
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

} // namespace
