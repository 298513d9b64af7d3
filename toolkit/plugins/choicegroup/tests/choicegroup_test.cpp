// Choicegroup.kel opened by name: check marks marked as items, each followed by a text
// label, in a real window; the choice shown by the items' look read back from 8-bit and
// 24-bit screens, chosen by clicks on items and labels, by the keys and by the shortcut
// through the platform's input path; items found deep inside sub-groups.
#include "widget_screens.h"
#include <devices/rawkeycodes.h>
#include <devices/inputevent.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/services.h>
#include <string>

namespace kel::testing {
namespace {

class ChoicegroupTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_CHOICEGROUP_FILE, "Libs/kel/Choicegroup.kel");
    }
    void TearDown() override {
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    Object *Item() {
        Object *o = kel_->KEL_MakeObject(KELO_Checkmark, 0);
        Set(o, {{KELA_Notify_UserData, KELA_Cycle_Choice}});
        items_.push_back(o);
        return o;
    }
    Object *Label(const char *text) {
        Object *o = kel_->KEL_MakeObject(KELO_Label, Addr(text), 0);
        labels_.push_back(o);
        return o;
    }
    // Three items, each followed by its label, in a row.
    std::vector<Object *> Row() {
        std::vector<Object *> row;
        for (const char *text : {"One", "Two", "Three"}) {
            row.push_back(Item());
            row.push_back(Label(text));
        }
        return row;
    }
    static std::vector<ULONG> Look(Object *win, Object *o) {
        std::vector<ULONG> out;
        const Box b = Inner(o);
        for (LONG y = b.top; y < b.top + b.height; y++)
            for (LONG x = b.left; x < b.left + b.width; x++) out.push_back(ColourAt(win, x, y));
        return out;
    }
    // Which items are selected, and that the screen shows exactly those in the selected look.
    std::vector<ULONG> Selected(Object *win) {
        std::vector<ULONG> out;
        for (Object *o : items_) out.push_back(Get(o, KELA_Area_Selected));
        std::vector<ULONG> on, off;
        for (size_t k = 0; k < items_.size(); k++) {
            std::vector<ULONG> look = Look(win, items_[k]);
            std::vector<ULONG> &same = out[k] ? on : off;
            if (same.empty()) same = look;
            EXPECT_EQ(look, same) << "item " << k << " looks unlike the others in its state";
        }
        if (!on.empty() && !off.empty()) {
            EXPECT_NE(on, off) << "selected items look like the others";
        }
        return out;
    }
    std::vector<Object *> items_, labels_;
};

using Flags = std::vector<ULONG>;

// Choice 1: only the second item shows selected. A click on the third label chooses it
// and unselects the second without a notification from the items; a click on the first
// item chooses that.
TEST_F(ChoicegroupTest, ClicksOnItemsAndLabelsChoose) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        items_.clear();
        labels_.clear();
        std::vector<Object *> row = Row();
        std::vector<TagItem> tags = {{KELA_Cycle_Choice, 1}, {KELA_Group_Horiz, TRUE}};
        for (Object *c : row) tags.push_back({KELA_Group_Child, Addr(c)});
        Object *group = New("Choicegroup.kel", tags);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Get(group, KELA_Notify_Revision), 259u);
        Object *win = ShowOn(group, depth);
        EXPECT_EQ(Selected(win), (Flags{0, 1, 0}));
        std::vector<ULONG> *choices = Watch(group, KELA_Cycle_Choice);
        std::vector<ULONG> *second = Watch(items_[1], KELA_Area_Selected);
        ClickAt(win, MidX(labels_[2]), MidY(labels_[2]));
        EXPECT_EQ(Get(group, KELA_Cycle_Choice), 2u);
        EXPECT_EQ(Selected(win), (Flags{0, 0, 1}));
        EXPECT_TRUE(second->empty());
        ClickAt(win, MidX(items_[0]), MidY(items_[0]));
        EXPECT_EQ(Get(group, KELA_Cycle_Choice), 0u);
        EXPECT_EQ(Selected(win), (Flags{1, 0, 0}));
        EXPECT_EQ(*choices, (Flags{2, 0}));
        // A choice out of range leaves every item unselected.
        Set(group, {{KELA_Cycle_Choice, 7}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Selected(win), (Flags{0, 0, 0}));
        DisposeWindow(win);
    }
}

// The keys through the window, the group being its active object: cursor down stops at the last item, Return wraps to the
// first, control up goes to the top, the shortcut steps with wrap-around (not when repeated);
// from a choice a program set beyond the items, the cursor keys step onto the nearest end.
TEST_F(ChoicegroupTest, KeysAndTheShortcutStepTheChoice) {
    std::vector<Object *> row = Row();
    std::vector<TagItem> tags = {{KELA_Group_Horiz, TRUE}, {KELA_Area_ControlChar, 'a'}, {KELA_Area_CycleChain, TRUE}};
    for (Object *c : row) tags.push_back({KELA_Group_Child, Addr(c)});
    Object *group = New("Choicegroup.kel", tags);
    ASSERT_NE(group, nullptr);
    Object *win = ShowOn(group, 8);
    // The window hands its keys to the active object.
    Focus(win, group);
    struct Step {
        UWORD key, qualifier;
        ULONG choice;
    };
    const Step kSteps[] = {
        {RAWKEY_CRSRDOWN, 0, 1}, {RAWKEY_CRSRDOWN, 0, 2}, {RAWKEY_CRSRDOWN, 0, 2}, {RAWKEY_RETURN, 0, 0},
        {RAWKEY_CRSRRIGHT, 0, 1}, {RAWKEY_CRSRUP, IEQUALIFIER_CONTROL, 0}, {RAWKEY_CRSRUP, 0, 0},
        {RAWKEY_CRSRDOWN, IEQUALIFIER_CONTROL, 2}, {RAWKEY_A, 0, 0}, {RAWKEY_A, 0, 1},
        {RAWKEY_A, IEQUALIFIER_REPEAT, 1}, {RAWKEY_CRSRLEFT, 0, 0},
    };
    for (const Step &s : kSteps) {
        SCOPED_TRACE(std::to_string(s.key) + " / " + std::to_string(s.qualifier));
        Type(s.key, s.qualifier);
        EXPECT_EQ(Get(group, KELA_Cycle_Choice), s.choice);
        Flags want(3, 0);
        want[s.choice] = 1;
        EXPECT_EQ(Selected(win), want);
    }
    // A choice above the last item, as a program may set it, shows no item chosen; a press
    // or the shortcut goes on to the first, as from the last.
    for (UWORD key : {UWORD(RAWKEY_RETURN), UWORD(RAWKEY_A)}) {
        SCOPED_TRACE(key);
        Set(group, {{KELA_Cycle_Choice, 7}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Selected(win), Flags(3, 0));
        Type(key, 0);
        EXPECT_EQ(Get(group, KELA_Cycle_Choice), 0u);
        EXPECT_EQ(Selected(win), (Flags{1, 0, 0}));
    }
    // From a choice beyond either end, a cursor key steps onto the nearest end item.
    struct Beyond {
        UWORD key;
        LONG from;
        ULONG choice;
    };
    const Beyond kBeyond[] = {
        {RAWKEY_CRSRUP, 7, 2},   {RAWKEY_CRSRLEFT, 7, 2},  {RAWKEY_CRSRDOWN, 7, 2}, {RAWKEY_CRSRRIGHT, 7, 2},
        {RAWKEY_CRSRDOWN, -5, 0}, {RAWKEY_CRSRRIGHT, -5, 0}, {RAWKEY_CRSRUP, -5, 0},
    };
    for (const Beyond &b : kBeyond) {
        SCOPED_TRACE(std::to_string(b.key) + " from " + std::to_string(b.from));
        Set(group, {{KELA_Cycle_Choice, ULONG(b.from)}});
        RunLoopUntilIdle(app_);
        Type(b.key, 0);
        EXPECT_EQ(Get(group, KELA_Cycle_Choice), b.choice);
        Flags want(3, 0);
        want[b.choice] = 1;
        EXPECT_EQ(Selected(win), want);
    }
}

// No direct child is an item: the deep walk finds them inside the sub-groups in depth-first
// order, and their labels still choose them.
TEST_F(ChoicegroupTest, ItemsInsideSubGroups) {
    Object *first = Group({Item(), Label("One"), Item()}, true);
    Object *second = Group({Label("Two"), Item(), Label("Three")}, true);
    Object *group = New("Choicegroup.kel", {{KELA_Cycle_Choice, 2}, {KELA_Group_Child, Addr(first)},
                                            {KELA_Group_Child, Addr(second)}});
    ASSERT_NE(group, nullptr);
    Object *win = ShowOn(group, 24);
    EXPECT_EQ(Selected(win), (Flags{0, 0, 1}));
    ClickAt(win, MidX(labels_[0]), MidY(labels_[0]));
    EXPECT_EQ(Get(group, KELA_Cycle_Choice), 0u);
    ClickAt(win, MidX(labels_[1]), MidY(labels_[1]));
    EXPECT_EQ(Get(group, KELA_Cycle_Choice), 1u);
    ClickAt(win, MidX(labels_[2]), MidY(labels_[2]));
    EXPECT_EQ(Get(group, KELA_Cycle_Choice), 2u);
    EXPECT_EQ(Selected(win), (Flags{0, 0, 1}));
}

} // namespace
} // namespace kel::testing
