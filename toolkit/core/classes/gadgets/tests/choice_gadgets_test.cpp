// Cycle.kel and Radio.kel through the library opened by name: their entries and active
// index, and both in real windows on 8-bit and 24-bit screens, driven through the input
// path by clicks, keys, the control char and the wheel, with the faces read back from
// the screen. The Cycle's pop-up menu is cycle_popup_test.cpp's.
#include "gadget_window_fixture.h"
#include <string>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>

using namespace kel::testing;

namespace {

// The tests build choice objects from tag lists, change them through attributes or simulated
// input, and compare the active index with what the child objects report. Children are reached by
// position, so the helpers depend on the order in which a cycle or radio holds its parts.
// Attribute tests need no window; the input tests put the object in a group, show it and read
// faces back as pixel pictures. Each input step starts from the index the previous one left, so
// the order of the steps matters.
constexpr ULONG kPopupItem = 166;
const char *kFour[] = {"North", "East", "South", "West", nullptr};

// A cycle holds its image as child 0 and its face as child 1. A radio holds one child per entry,
// and each of those holds the image first and the label's parent second.
class ChoiceGadgetsTest : public GadgetWindowTest {
protected:
    // A failed creation is recorded but still returned as null, because a function with a return
    // value can't use ASSERT_NE; the calling test carries on.
    Object *Cycle(std::vector<TagItem> tags) {
        Object *c = New("Cycle.kel", tags);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // The cast to LONG lets a radio with nothing chosen read as -1 instead of a huge unsigned
    // number.
    static LONG Active(Object *o, ULONG attr = KELA_Cycle_Active) { return LONG(Get(o, attr)); }
    static Object *Child(Object *group, LONG n) { return reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(n)})); }
    // Copying into a string makes the comparisons go by content, not by pointer. Child 1 must
    // exist and have text, since a null pointer here would be undefined behaviour.
    static std::string FaceText(Object *cycle) { return reinterpret_cast<const char *>(Get(Child(cycle, 1), KELA_Text_Contents)); }
    // A radio row's image and label.
    static Object *RadioImage(Object *radio, LONG i) { return Child(Child(radio, i), 0); }
    // The label lies one level deeper than the image: row i, then its child 1, then that object's
    // child 1.
    static Object *RadioLabel(Object *radio, LONG i) { return Child(Child(Child(radio, i), 1), 1); }
    static bool Selected(Object *o) { return Get(o, KELA_Area_Selected) != 0; }
};

TEST_F(ChoiceGadgetsTest, CycleEntriesComeFromAnArrayOrATextAndEmptyOnesAreRefused) {
    const struct {
        const char *text;
        LONG count; // -1: refused
    } cases[] = {{"a|b|c", 3}, {"a|b|", 2}, {"one", 1}, {"|", 1}, {"", -1}};
    // A separator ends an entry, so "a|b|" gives two and not three, while "|" alone gives one
    // empty entry. The empty text has none and creation returns null.
    for (const auto &c : cases) {
        Object *cycle = New("Cycle.kel", {{KELA_Cycle_EntriesText, Addr(c.text)}});
        if (c.count < 0) {
            EXPECT_EQ(cycle, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(cycle, nullptr) << c.text;
        // Index -1 asks for the number of entries. Valid indices end at count - 1, so asking for
        // index count must give 0, as must -2.
        EXPECT_EQ(LONG(Do(cycle, {KELM_Cycle_GetEntry, ULONG(-1)})), c.count) << c.text;
        EXPECT_EQ(Do(cycle, {KELM_Cycle_GetEntry, ULONG(c.count)}), 0u) << "past the end";
        EXPECT_EQ(Do(cycle, {KELM_Cycle_GetEntry, ULONG(-2)}), 0u);
        Dispose(cycle);
    }
    Object *split = New("Cycle.kel", {{KELA_Cycle_EntriesText, Addr("x|yy|")}});
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Do(split, {KELM_Cycle_GetEntry, 1}))), "yy");
    Dispose(split);
    // The arrow style puts "<" at child 0 and ">" at child 2, which leaves the face at child 1,
    // where FaceText looks.
    Object *arrows = New("Cycle.kel", {{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_ArrowStyle, TRUE}});
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(Child(arrows, 0), KELA_Text_Contents))), "<");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(Get(Child(arrows, 2), KELA_Text_Contents))), ">");
    EXPECT_TRUE(AreaOf(arrows)->mad_Flags & KELADF_OWNACTIVESTATE) << "the arrow style draws its own active state";
    Dispose(arrows);
    // An array with nothing before its terminator has no entries, and both classes refuse it, as
    // Radio does when no entries are given at all.
    const char *none[] = {nullptr};
    EXPECT_EQ(New("Cycle.kel", {{KELA_Cycle_Entries, Addr(none)}}), nullptr);
    EXPECT_EQ(New("Radio.kel", {{KELA_Radio_Entries, Addr(none)}}), nullptr);
    EXPECT_EQ(New("Radio.kel", {}), nullptr);
}

// As a new value, -1 means next and -2 means previous, both wrapping; other values are clamped to
// 0..3. From 3 the steps go to 0, 0, 3, 3 and 0, and the two that change nothing must not be
// reported.
TEST_F(ChoiceGadgetsTest, CycleActiveWrapsClampsAndNotifiesRealChanges) {
    Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Cycle_Active, 3}});
    loose_.push_back(c);
    EXPECT_EQ(FaceText(c), "West");
    // Watching starts after creation, so the initial 3 is not among the expected values.
    std::vector<ULONG> *seen = Watch(c, KELA_Cycle_Active);
    Set(c, {{KELA_Cycle_Active, ULONG(-1)}});
    Set(c, {{KELA_Cycle_Active, 0}});
    Set(c, {{KELA_Cycle_Active, ULONG(-2)}});
    Set(c, {{KELA_Cycle_Active, 99}});
    Set(c, {{KELA_Cycle_Active, ULONG(-50)}});
    EXPECT_EQ(*seen, (std::vector<ULONG>{0, 3, 0})) << "next from the last is 0, 99 is 3, -50 is 0";
    EXPECT_EQ(FaceText(c), "North");
    Set(c, {{KELA_Cycle_Active, 2}});
    const char *three[] = {"Up", "Down", "Left", nullptr};
    // Index 2 still fits three entries and is kept, but the text must come from the new array.
    // With one entry 2 no longer fits, and the index falls back to 0.
    Set(c, {{KELA_Cycle_Entries, Addr(three)}});
    EXPECT_EQ(Active(c), 2);
    EXPECT_EQ(FaceText(c), "Left") << "the face shows the kept entry";
    const char *one[] = {"Only", nullptr};
    Set(c, {{KELA_Cycle_Entries, Addr(one)}});
    EXPECT_EQ(Active(c), 0);
    EXPECT_EQ(FaceText(c), "Only");
    // Clearing the entries of a living object is allowed, unlike creating one from an empty array.
    Set(c, {{KELA_Cycle_Entries, 0}});
    EXPECT_EQ(Do(c, {KELM_Cycle_GetEntry, ULONG(-1)}), 1u) << "no entries: one empty";
}

TEST_F(ChoiceGadgetsTest, CycleClicksStepForwardAndBackAndTheFaceShowsTheEntry) {
    // With this setting at 0 a click on the face steps instead of opening the menu, which would
    // otherwise take the clicks.
    SetConfig(kPopupItem, 0);
    for (bool deep : {false, true}) {
        Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}});
        Object *win = Show(Group({c}), deep);
        Object *image = Child(c, 0), *face = Child(c, 1);
        // The reference is taken anew for each depth, so pictures are compared within one screen.
        // After one step on the image, one on the face and two back, the index is 0 again and the
        // pixels must match it.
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
        // The loop runs before the screen is read, so that a pending redraw can't leave the old
        // look in the picture.
        RunLoopUntilIdle(app_);
        const std::vector<LONG> disabled = Picture(win, c);
        ClickAt(win, MidX(image), MidY(image));
        EXPECT_EQ(Active(c), 3) << "a disabled cycle ignores clicks";
        Set(c, {{KELA_Area_Disabled, FALSE}});
        RunLoopUntilIdle(app_);
        EXPECT_NE(Picture(win, c), disabled) << "the disabled look";
        Set(win, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ChoiceGadgetsTest, CycleKeysControlCharAndWheel) {
    SetConfig(kPopupItem, 0);
    Object *c = Cycle({{KELA_Cycle_Entries, Addr(kFour)}, {KELA_Area_ControlChar, 'm'}});
    // A second object in the same window gives the pointer somewhere to rest outside the cycle.
    Object *other = Area();
    Object *win = Show(Group({c, other}, false));
    // The control char works before the cycle is made the window's active object; the cursor keys
    // are tried after that.
    Type(RAWKEY_M); // 'm'
    EXPECT_EQ(Active(c), 1);
    Type(RAWKEY_M, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(Active(c), 0) << "with shift backwards";
    PointAt(win, MidX(c), MidY(c));
    Wheel(0, 1);
    EXPECT_EQ(Active(c), 1) << "wheel down: next";
    // Two steps are needed to show the wrap: 1 goes to 0, then 0 goes to 3.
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
    // Plain cursor up from 3 would give 2, so 0 shows that Control jumps to the top.
    Type(RAWKEY_CRSRUP, IEQUALIFIER_CONTROL);
    EXPECT_EQ(Active(c), 0) << "top";
    Set(win, {{KELA_Window_Open, FALSE}});
}

// Radio neither wraps nor clamps values that are set: with three entries, 3 and -1 are ignored and
// the index stays 1. An initial 5 gives -1 instead.
TEST_F(ChoiceGadgetsTest, RadioRowsFollowTheActiveEntry) {
    const char *three[] = {"Small", "Medium", "Large", nullptr};
    Object *r = New("Radio.kel", {{KELA_Radio_Entries, Addr(three)}, {KELA_Radio_Active, 5}});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Active(r, KELA_Radio_Active), -1) << "an initial value out of range selects nothing";
    for (LONG i = 0; i < 3; i++) EXPECT_FALSE(Selected(RadioImage(r, i)));
    std::vector<ULONG> *seen = Watch(r, KELA_Radio_Active);
    Set(r, {{KELA_Radio_Active, 1}});
    Set(r, {{KELA_Radio_Active, 1}});
    Set(r, {{KELA_Radio_Active, 3}});
    Set(r, {{KELA_Radio_Active, ULONG(-1)}});
    EXPECT_EQ(*seen, (std::vector<ULONG>{1})) << "the same value and values out of range are no change";
    EXPECT_TRUE(Selected(RadioImage(r, 1)));
    EXPECT_TRUE(Selected(RadioLabel(r, 1)));
    // Moving from 1 to 2 must clear both parts of the old row as well as select the new one.
    Set(r, {{KELA_Radio_Active, 2}});
    EXPECT_FALSE(Selected(RadioImage(r, 1)));
    EXPECT_FALSE(Selected(RadioLabel(r, 1)));
    EXPECT_TRUE(Selected(RadioLabel(r, 2)));
    Dispose(r);
}

// Per depth the index goes 2, 1, 2, 2, 0, 2, 0. The cursor keys stop at the ends, whereas the
// control char wraps in both directions.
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
        Set(win, {{KELA_Window_ActiveObject, Addr(r)}});
        RunLoopUntilIdle(app_);
        // The first press moves from 1 to 2; the second is the one that tests the stop.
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
