// Area.kel's input pass, activation, enable nesting, and its part in drag and drop with
// the root group, through the library opened by name and the bench's window.
#include "visible_bench.h"
#include "../dragdrop/drag_drop.h"
#include <kel/group.h>
#include <devices/inputevent.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// A raw button code with bit 7 set means release: 0x68 | 0x80 = 0xE8.
constexpr UWORD kLeftDown = 0x68, kLeftUp = 0xE8;
constexpr UWORD kLeftButton = IEQUALIFIER_LEFTBUTTON;
// The root group test stores this in nd_UserData of one child and leaves the other without it, so
// the marker decides which drag the root accepts.
constexpr ULONG kMenuStripMarker = 0xDF1B767A;

// An Area subclass that keeps the drags its input pass starts instead of running them.
std::vector<std::pair<LONG, LONG>> &DragsStarted() {
    // A function static, because the dispatcher has no fixture to write to. The list outlives a
    // test, so a test that reads it has to clear it first.
    static std::vector<std::pair<LONG, LONG>> started;
    return started;
}
// Words 1 and 2 of KELM_Area_DoDrag are kept as the touch offsets within the object. Answering 0
// without passing the method on keeps the real drag loop from running; other methods reach Area
// unchanged.
ULONG DragKeeperDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    if (msg->MethodID != KELM_Area_DoDrag) return PassOn(cl, obj, msg);
    DragsStarted().push_back({LONG(w[1]), LONG(w[2])});
    return 0;
}

// Objects get input in two ways here: Event() and Key() send KELM_Area_HandleEvent straight to one
// object, while Offer() goes through the window and so depends on which events the object's
// handler node asks for. Objects put in roots_ are closed and disposed by TearDown.
class AreaInputTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    void TearDown() override {
        // The roots go before the watchers, because their notifications are addressed to the
        // recorders: a recorder disposed first would leave a notification pointing at a dead
        // object.
        for (Object *o : roots_) {
            Close(o);
            Dispose(o);
        }
        for (Object *o : watchers_) Dispose(o);
        VisibleBench::TearDown();
    }
    // An object opened alone at (10, 10), 40 x 20.
    Object *Opened(std::vector<TagItem> tags) {
        // The fixed size equals the box handed to Open, so the object covers x 10..49 and y
        // 10..29. The tests choose their points inside and outside from these numbers.
        tags.push_back({KELA_Area_FixedWidth, 40});
        tags.push_back({KELA_Area_FixedHeight, 20});
        Object *o = New("Area.kel", tags);
        EXPECT_NE(o, nullptr);
        roots_.push_back(o);
        Open(o, 10, 10, 40, 20);
        return o;
    }
    // Notifications of Selected (S), Pressed (P) and RepeatCount (R), in the order fired.
    void Watch(Object *o) {
        // Each attribute gets its own recorder, since a received method tells who got it but not
        // which attribute fired; names_ maps the recorder back to a letter. KELV_AnyValue inside
        // the message is replaced by the new value, which Events() reads from args[0].
        for (ULONG attr : {KELA_Area_Selected, KELA_Area_Pressed, KELA_Area_RepeatCount}) {
            Object *r = watchers_.emplace_back(NewRecorder());
            names_[r] = attr == KELA_Area_Selected ? 'S' : attr == KELA_Area_Pressed ? 'P' : 'R';
            Notify(o, attr, KELV_AnyValue, Addr(r), {kTestMethod, KELV_AnyValue});
        }
    }
    // Taken() empties the log, so each call reports what happened since the last one and also
    // discards methods sent to other recorders. Selecting and then pressing an object reads "S1
    // P1".
    std::string Events() {
        std::string out;
        for (const Received &r : Taken())
            if (names_.count(r.to) && r.method == kTestMethod)
                out += (out.empty() ? "" : " ") + std::string(1, names_[r.to]) + std::to_string(LONG(r.args[0]));
        return out;
    }
    // The key word is -1, no key, so that the object judges the message alone. The coordinates are
    // the window's, not relative to the object.
    ULONG Event(Object *o, ULONG cls, UWORD code, WORD x, WORD y, UWORD qualifier = 0) {
        IntuiMessage m = Message(cls, code, qualifier, x, y);
        return Do(o, {KELM_Area_HandleEvent, Addr(&m), ULONG(-1), 0});
    }
    // The reverse of Event(): no message, just a key number. In these tests 0 acts as press and -2
    // as release.
    ULONG Key(Object *o, LONG key) { return Do(o, {KELM_Area_HandleEvent, 0, ULONG(key), 0}); }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }

    std::vector<Object *> roots_, watchers_;
    std::map<Object *, char> names_;
};

// Selected follows the pointer while the button is held, whereas Pressed stays set until the hold
// ends. A program listening for Pressed FALSE therefore hears of a completed click and not of an
// abandoned one.
TEST_F(AreaInputTest, ReleaseVerifyNotifiesTheClickOnlyForAReleaseInside) {
    Object *o = Opened({{KELA_Area_InputMode, 1}});
    Watch(o);
    // Press, leave, release outside: no pressed FALSE.
    EXPECT_TRUE(Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20));
    EXPECT_EQ(Events(), "S1 P1 R0");
    // x = 90 is right of the box, which ends at 49. The move deselects; the release that follows
    // clears the pressed flag without notifying, so both events together give the single S0.
    Event(o, IDCMP_MOUSEMOVE, 0, 90, 20, kLeftButton);
    Event(o, IDCMP_MOUSEBUTTONS, kLeftUp, 90, 20);
    EXPECT_EQ(Events(), "S0");
    EXPECT_FALSE(A(o)->mad_Flags & (KELADF_PRESSED | KELADF_SELECTED));

    // Out and back in, released inside: one pressed FALSE.
    Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
    Event(o, IDCMP_MOUSEMOVE, 0, 90, 20, kLeftButton);
    Event(o, IDCMP_MOUSEMOVE, 0, 21, 20, kLeftButton);
    Event(o, IDCMP_MOUSEBUTTONS, kLeftUp, 21, 20);
    // Press gives S1 P1 R0, leaving S0, coming back S1, release S0 P0. Coming back neither presses
    // again nor restarts the repeat count, so P1 and R0 appear once.
    EXPECT_EQ(Events(), "S1 P1 R0 S0 S1 S0 P0");

    // A qualifier key while held cancels silently.
    Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
    // Drops the events of the press, so that the next check sees just the cancellation.
    Taken();
    Event(o, IDCMP_RAWKEY, 0x60, 20, 20, kLeftButton);
    EXPECT_EQ(Events(), "S0");
    EXPECT_FALSE(A(o)->mad_Flags & KELADF_PRESSED);
    // The hold has already ended, so this release finds nothing pressed and must not produce a
    // late P0.
    Event(o, IDCMP_MOUSEBUTTONS, kLeftUp, 20, 20);
    EXPECT_EQ(Events(), "");
}

// Uses Offer() because the handler's event mask is what is tested: Event() would deliver a move
// even to an object that had not asked for moves.
TEST_F(AreaInputTest, PressFollowsThePointerThroughTheWindowOnlyWhilePressed) {
    Object *o = Opened({{KELA_Area_InputMode, 1}});
    // Kept to compare with the mask after the release: the press adds IDCMP_MOUSEMOVE, and the
    // release has to take it out again even though it falls outside the box.
    const ULONG before = A(o)->mad_EventHandler.ehn_Events;
    EXPECT_FALSE(before & IDCMP_MOUSEMOVE);
    IntuiMessage press = Message(IDCMP_MOUSEBUTTONS, kLeftDown, 0, 20, 20);
    Offer(&press, -1);
    EXPECT_TRUE(A(o)->mad_EventHandler.ehn_Events & IDCMP_MOUSEMOVE);
    IntuiMessage away = Message(IDCMP_MOUSEMOVE, 0, kLeftButton, 100, 100);
    Offer(&away, -1);
    EXPECT_FALSE(A(o)->mad_Flags & KELADF_SELECTED) << "the window offers the moves";
    IntuiMessage release = Message(IDCMP_MOUSEBUTTONS, kLeftUp, 0, 100, 100);
    Offer(&release, -1);
    EXPECT_EQ(A(o)->mad_EventHandler.ehn_Events, before);
}

// The first three ticks are a delay and stay silent; the fourth gives R1 and the fifth R2. The R0
// of the press starts the count afresh for each hold.
TEST_F(AreaInputTest, HoldingRepeatsFromTheFourthTick) {
    Object *o = Opened({{KELA_Area_InputMode, 1}});
    Watch(o);
    Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
    EXPECT_EQ(Events(), "S1 P1 R0");
    for (int tick = 1; tick <= 3; tick++) Event(o, IDCMP_INTUITICKS, 0, 20, 20, kLeftButton);
    EXPECT_EQ(Events(), "");
    Event(o, IDCMP_INTUITICKS, 0, 20, 20, kLeftButton);
    Event(o, IDCMP_INTUITICKS, 0, 20, 20, kLeftButton);
    EXPECT_EQ(Events(), "R1 R2");
}

// Key 0 followed by key -2 gives the same sequence as a mouse click inside. The raw key events are
// sent at (0, 0), outside the box, which shows that the pointer's position plays no part for keys.
TEST_F(AreaInputTest, KeysAndControlCharacterActAsTheActivationKey) {
    Object *o = Opened({{KELA_Area_InputMode, 1}, {KELA_Area_ControlChar, 'g'}});
    Watch(o);
    Key(o, 0);
    Key(o, -2);
    EXPECT_EQ(Events(), "S1 P1 R0 S0 P0");
    const UWORD gKey = 0x24; // the raw code of the g key
    Event(o, IDCMP_RAWKEY, gKey, 0, 0);
    // Bit 7 marks the key's release, as it does for the buttons, and completes the click with S0
    // P0.
    Event(o, IDCMP_RAWKEY, gKey | 0x80, 0, 0);
    EXPECT_EQ(Events(), "S1 P1 R0 S0 P0");
    Event(o, IDCMP_RAWKEY, gKey, 0, 0, IEQUALIFIER_REPEAT);
    EXPECT_EQ(Events(), "") << "auto-repeated keys are ignored";
}

// In mode 2 a press selects at once and without an R0; in mode 3 each press or key flips the
// state; mode 0 answers nothing. The steps of one mode share an object, so each expectation builds
// on the step before: the second press in mode 3 gives S0 P0 because the first gave S1 P1.
TEST_F(AreaInputTest, ModesTable) {
    struct Step {
        const char *what;
        LONG key;       // -1: a left press inside instead
        const char *events;
    };
    const struct {
        BYTE mode;
        std::vector<Step> steps;
    } cases[] = {
        {2, {{"press", -1, "S1 P1"}, {"toggle key", 1, ""}}},
        {3, {{"press", -1, "S1 P1"}, {"press again", -1, "S0 P0"}, {"key 0", 0, "S1 P1"}, {"key 1", 1, "S0 P0"}}},
        {0, {{"press", -1, ""}, {"key 0", 0, ""}}},
    };
    for (const auto &c : cases) {
        // Objects of earlier rounds stay open in the same box until TearDown. They do not disturb
        // the result, because events are sent to this object directly and not offered to the
        // window.
        Object *o = Opened({{KELA_Area_InputMode, ULONG(c.mode)}});
        Watch(o);
        for (const Step &s : c.steps) {
            SCOPED_TRACE(std::to_string(c.mode) + " " + s.what);
            if (s.key == -1) Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
            else Key(o, s.key);
            EXPECT_EQ(Events(), s.events);
        }
    }
    // A toggle object left unselected but pressed becomes selected and pressed.
    Object *t = Opened({{KELA_Area_InputMode, 3}});
    // Pressed alone is set, so the two flags disagree. Flipping each one separately would leave
    // selected without pressed; the press has to bring both to the same state.
    Set(t, {{KELA_Area_Pressed, TRUE}});
    Event(t, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
    EXPECT_EQ(A(t)->mad_Flags & (KELADF_SELECTED | KELADF_PRESSED), ULONG(KELADF_SELECTED | KELADF_PRESSED));
}

// Disable calls are counted, and the return value is 1 just for the call that changes the state.
// Two Disables answer 1 and 0; the first Enable answers 0 and leaves the object disabled, the
// second answers 1.
TEST_F(AreaInputTest, DisableAndEnableNest) {
    Object *o = Opened({{KELA_Area_InputMode, 1}});
    Object *r = watchers_.emplace_back(NewRecorder());
    Notify(o, KELA_Area_Disabled, KELV_AnyValue, Addr(r), {kTestMethod, KELV_AnyValue});
    EXPECT_EQ(Do(o, {KELM_Area_Disable}), 1u);
    EXPECT_EQ(Do(o, {KELM_Area_Disable}), 0u);
    EXPECT_EQ(Do(o, {KELM_Area_Enable}), 0u);
    EXPECT_TRUE(A(o)->mad_Flags & KELADF_DISABLED);
    EXPECT_EQ(Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20), 0u) << "a disabled object takes no input";
    EXPECT_EQ(Do(o, {KELM_Area_Enable}), 1u);
    EXPECT_FALSE(A(o)->mad_Flags & KELADF_DISABLED);
    // Four calls, two notifications: the inner Disable and Enable change the depth but not the
    // attribute.
    EXPECT_EQ(MethodsTo(Taken(), r).size(), 2u) << "disabled once, enabled once";
}

TEST_F(AreaInputTest, ActivationAndContextChoices) {
    Object *o = Opened({{KELA_Area_InputMode, 1}});
    Watch(o);
    EXPECT_EQ(Do(o, {KELM_Area_GoActive}), 1u);
    Set(o, {{KELA_Area_Disabled, TRUE}});
    EXPECT_EQ(Do(o, {KELM_Area_GoActive}), 0u) << "disabled";
    Set(o, {{KELA_Area_Disabled, FALSE}});
    // Going inactive while held deselects with notification and unpresses silently.
    Event(o, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
    // Removes the notifications of the press, so that the S0 below can come from nothing but going
    // inactive.
    Taken();
    EXPECT_EQ(Do(o, {KELM_Area_GoInactive}), 1u);
    EXPECT_EQ(Events(), "S0");
    EXPECT_FALSE(A(o)->mad_Flags & KELADF_PRESSED);

    // A context-menu choice sets the trigger and climbs to the parent.
    Object *child = New("Area.kel", {});
    Object *group = New("Group.kel", {{KELA_Group_Child, Addr(child)}});
    // The group alone is recorded, since it takes its child with it when disposed. The child must
    // not be in roots_ as well.
    roots_.push_back(group);
    Object *r = watchers_.emplace_back(NewRecorder());
    Notify(child, KELA_Area_ContextMenuTrigger, KELV_AnyValue, Addr(r), {kTestMethod, KELV_AnyValue});
    Object *g = watchers_.emplace_back(NewRecorder());
    Notify(group, KELA_Area_ContextMenuTrigger, KELV_AnyValue, Addr(g), {kTestMethod, KELV_AnyValue});
    Open(group, 0, 0, 100, 50);
    // Opening the group may already have sent methods; the count of one per recorder must start
    // from an empty log.
    Taken();
    EXPECT_EQ(Do(child, {KELM_Area_ContextMenuChoice, 0x1234}), 0u);
    const std::vector<Received> got = Taken();
    ASSERT_EQ(MethodsTo(got, r).size(), 1u);
    ASSERT_EQ(MethodsTo(got, g).size(), 1u);
    // The value is compared at both recorders: the parent has to receive the child's choice
    // itself, not merely a sign that something was chosen.
    for (const Received &x : got) {
        if (x.to == r || x.to == g) {
            EXPECT_EQ(x.args[0], 0x1234u);
        }
    }
}

TEST_F(AreaInputTest, TabClicksPickThePageAndNarrowTabsIgnoreThem) {
    static CONST_STRPTR labels[] = {reinterpret_cast<CONST_STRPTR>("a"), reinterpret_cast<CONST_STRPTR>("b"),
                                    reinterpret_cast<CONST_STRPTR>("c"), nullptr};
    // Tabs on a page group: w = (100 + 4 - 12) / 3 = 30, remainder 2: 0..29, 34..64, 69..99.
    Object *pages = New("Group.kel", {{KELA_Group_PageMode, TRUE}, {KELA_Area_FrameTitle, Addr(labels)},
                                      {KELA_Area_TabbedTitle, TRUE},
                                      {KELA_Group_Child, Addr(New("Area.kel", {}))},
                                      {KELA_Group_Child, Addr(New("Area.kel", {}))},
                                      {KELA_Group_Child, Addr(New("Area.kel", {}))}});
    ASSERT_NE(pages, nullptr);
    roots_.push_back(pages);
    Open(pages, 0, 0, 100, 60);
    // Two rows above the title rise is the last row that still counts as a tab; one row lower, y +
    // 1, already misses.
    const WORD y = WORD(A(pages)->mad_TitleRise - 2);
    // A group passes input sent to it up to its parent: the window calls Area's handler
    // through the node.
    auto click = [&](WORD x, WORD atY) {
        IntuiMessage m = Message(IDCMP_MOUSEBUTTONS, kLeftDown, 0, x, atY);
        Offer(&m, -1);
    };
    // The first click is on the second tab, so it has to change the page from the initial one. x =
    // 33 lies in the gap 30..33 and still picks page 1: a gap belongs to the tab on its right. 29,
    // 69 and 99 are tab ends.
    const struct {
        WORD x;
        ULONG page;
    } clicks[] = {{36, 1}, {33, 1}, {69, 2}, {29, 0}, {99, 2}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.x);
        click(c.x, y);
        EXPECT_EQ(Get(pages, KELA_Group_ActivePage), c.page);
    }
    // x = 40 would pick page 1 if the row counted as a tab, and the loop left page 2 active, so a
    // wrong hit would show.
    click(40, WORD(y + 1));
    EXPECT_EQ(Get(pages, KELA_Group_ActivePage), 2u) << "below the tabs";

    // w = (20 + 4 - 12) / 3 = 4: too narrow, clicks do nothing.
    Close(pages);
    // Set-up, layout and show are done step by step here to give the group a width of 20. The
    // click at x = 1 would land on the first tab, so staying on page 2 proves that it was ignored.
    ASSERT_TRUE(SetupIn(pages));
    LayOut(pages, 0, 0, 20, 60);
    kel_->KEL_Show(pages);
    click(1, y);
    EXPECT_EQ(Get(pages, KELA_Group_ActivePage), 2u);
}

// Two ways to start a drag are tested on one mode-1 object, then the mode-0 case on another. The
// keeper class records the touch offsets, which are the pointer's position minus the object's
// corner at (10, 10).
TEST_F(AreaInputTest, DragsStartAtOnceOnAMatchingPressElseAfterTheDragDistance) {
    KEL_CustomClass *keeper = MakeBenchClass("Area.kel", 0, reinterpret_cast<APTR>(DragKeeperDispatcher));
    DragsStarted().clear();
    SetNumber(137, 1);           // left-button drags on
    SetText(139, "control");     // only with control held
    SetNumber(141, 1);           // drags by distance on
    SetNumber(142, 5);           // after 5 pixels
    auto make = [&](BYTE mode) {
        Object *o = NewOf(keeper, {{KELA_Area_Draggable, TRUE}, {KELA_Area_InputMode, ULONG(mode)}});
        roots_.push_back(o);
        Open(o, 10, 10, 40, 20);
        return o;
    };
    Object *button = make(1);
    // A press without the qualifier is an ordinary press; moves under the distance drag nothing.
    Event(button, IDCMP_MOUSEBUTTONS, kLeftDown, 20, 20);
    EXPECT_TRUE(A(button)->mad_Flags & KELADF_PRESSED);
    // From (20, 20) this is 4 pixels on each axis. The distance is taken per axis: added up it
    // would be 8 and would already start the drag.
    Event(button, IDCMP_MOUSEMOVE, 0, 24, 16, kLeftButton);
    EXPECT_TRUE(DragsStarted().empty());
    // Now x has moved 5 pixels. The offsets come from this move and not from the press: (25 - 10,
    // 20 - 10) = (15, 10), where the press would have given (10, 10).
    EXPECT_TRUE(Event(button, IDCMP_MOUSEMOVE, 0, 25, 20, kLeftButton));
    EXPECT_EQ(DragsStarted(), (std::vector<std::pair<LONG, LONG>>{{15, 10}}));
    EXPECT_FALSE(A(button)->mad_Flags & (KELADF_PRESSED | KELADF_SELECTED)) << "deselected for the drag";

    // With the qualifier the press drags at once.
    DragsStarted().clear();
    // (12 - 10, 13 - 10) = (2, 3). No move is needed, and the object never stays pressed.
    EXPECT_TRUE(Event(button, IDCMP_MOUSEBUTTONS, kLeftDown, 12, 13, IEQUALIFIER_CONTROL | kLeftButton));
    EXPECT_EQ(DragsStarted(), (std::vector<std::pair<LONG, LONG>>{{2, 3}}));
    EXPECT_FALSE(A(button)->mad_Flags & KELADF_PRESSED);

    // A mode-0 object drags on any left press inside.
    DragsStarted().clear();
    Object *plain = make(0);
    Event(plain, IDCMP_MOUSEBUTTONS, kLeftDown, 100, 100);
    EXPECT_TRUE(DragsStarted().empty()) << "outside the box";
    EXPECT_TRUE(Event(plain, IDCMP_MOUSEBUTTONS, kLeftDown, 11, 11));
    EXPECT_EQ(DragsStarted(), (std::vector<std::pair<LONG, LONG>>{{1, 1}}));
}

// mad_PointerInside is worked out from the window's current pointer object, not from coordinates
// in the message. It holds for the object itself and for an ancestor of the pointed object, so
// pointing at inner marks the group. The cases alternate so that an earlier TRUE also has to be
// cleared.
TEST_F(AreaInputTest, PointerTrackingFollowsTheWindowsPointerObject) {
    Object *inner = New("Area.kel", {});
    Object *group = New("Group.kel", {{KELA_Area_TrackPointer, TRUE}, {KELA_Group_Child, Addr(inner)}});
    roots_.push_back(group);
    Open(group, 0, 0, 100, 50);
    Object *tracked = Opened({{KELA_Area_TrackPointer, TRUE}});
    IntuiMessage m = Message(KELIDCMP_POINTEROBJECT, 0);
    const struct {
        Object *pointed;
        bool trackedInside, groupInside;
    } cases[] = {{tracked, true, false}, {inner, false, true}, {nullptr, false, false}, {group, false, true}};
    for (const auto &c : cases) {
        Bench().pointerObject = c.pointed;
        for (Object *o : {tracked, group}) {
            KELP_Class *area = kel_->KEL_GetClass("Area.kel");
            ULONG msg[] = {KELM_Area_HandleEvent, Addr(&m), ULONG(-1), 0};
            // Calls Area's dispatcher directly as a hook, with the hook, the object and the
            // message. DoMethod would start at the object's own class, and a group hands such
            // input up to its parent instead of treating it as Area does.
            area->cl_Dispatcher.h_Entry(&area->cl_Dispatcher, o, msg);
        }
        EXPECT_EQ(A(tracked)->mad_PointerInside, c.trackedInside);
        EXPECT_EQ(A(group)->mad_PointerInside, c.groupInside);
    }
}

// Spacing 2 from the spec plus one pixel of frame makes a border of 3 on each side: 40 + 6 = 46
// wide and 20 + 6 = 26 high. The touch point moves by the same border, from (5, 6) to (8, 9).
TEST_F(AreaInputTest, DragImageIsTheBoxInTheDragFrame) {
    SetText(24, "202222");
    Object *o = Opened({{KELA_Area_Background, Addr("2:s3")}});
    // The image is compared with pixels of the window, so the object has to be drawn there first.
    kel_->KEL_Redraw(o, KELADF_DRAWCOMPLETE | KELADF_DRAWUPDATE | KELADF_DRAWACTIVITY);
    auto *image = reinterpret_cast<KEL_DragImage *>(Do(o, {KELM_Area_CreateDragImage, 5, 6, 0}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 46);
    EXPECT_EQ(image->height, 26);
    EXPECT_EQ(image->touchX, 8);
    EXPECT_EQ(image->touchY, 9);
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = image->bitmap;
    EXPECT_EQ(IGraphics->GetPixel(&rp, 3, 3), Pixel(10, 10)) << "the contents at (3, 3)";
    // The far corner of the contents: 3 + 39 = 42 and 3 + 19 = 22 match the object's last pixel at
    // (49, 29).
    EXPECT_EQ(IGraphics->GetPixel(&rp, 42, 22), Pixel(49, 29));
    EXPECT_EQ(IGraphics->GetPixel(&rp, 2, 2), ri_->Pens[KELPEN_BACKGROUND]) << "spacing in the background pen";
    Do(o, {KELM_Area_DeleteDragImage, Addr(image)});
}

// The recording subclass logs the draw requests of each KELM_Area_Draw. Beginning and finishing
// the drag must each cause exactly one draw, so a second redraw would fail the comparison as well.
TEST_F(AreaInputTest, TargetHighlightAndFramelessFinishRedrawsEverything) {
    KEL_CustomClass *recording = MakeBenchClass("Area.kel", 0, reinterpret_cast<APTR>(RecorderDispatcher));
    for (const char *frame : {"202222", "000000"}) {
        SCOPED_TRACE(frame);
        Object *o = NewOf(recording, {{KELA_Area_Frame, Addr(frame)}});
        roots_.push_back(o);
        Open(o, 10, 10, 40, 20);
        // Throws away the draws made by opening.
        Taken();
        EXPECT_EQ(Do(o, {KELM_Area_DragQuery, 0, 0}), 0u) << "Area refuses drops";
        EXPECT_EQ(Do(o, {KELM_Area_DragReport, 0, 0, 0, 0, 0}), 1u);
        Do(o, {KELM_Area_DragBegin, 0});
        EXPECT_TRUE(A(o)->mad_Flags & KELADF_DROPHIGHLIGHT);
        Do(o, {KELM_Area_DragFinish, 0, 0});
        EXPECT_FALSE(A(o)->mad_Flags & KELADF_DROPHIGHLIGHT);
        std::vector<ULONG> draws;
        for (const Received &r : Taken())
            if (r.to == o && r.method == KELM_Area_Draw) draws.push_back(r.drawRequests);
        // The frame "000000" adds the bits 0x4 and 0x1 to the request 0x800 when the drag
        // finishes; with a real frame both draws carry 0x800 alone.
        const ULONG finish = frame[0] == '0' ? 0x805u : 0x800u;
        EXPECT_EQ(draws, (std::vector<ULONG>{0x800u, finish}));
    }
}

// Both children belong to the root, but only the one with the marker is accepted. The root then
// remembers the edge it last reported, and the answers depend on whether that edge has changed.
TEST_F(AreaInputTest, RootGroupTakesOnlyItsWindowsMenuStripAndMarksTheNearestEdge) {
    Object *strip = New("Area.kel", {{KELA_Area_Draggable, TRUE}});
    KEL_NOTIFYDATA(strip)->nd_UserData = kMenuStripMarker;
    Object *stranger = New("Area.kel", {});
    Object *root = New("Rootgrp.kel", {{KELA_Group_Child, Addr(strip)}, {KELA_Group_Child, Addr(stranger)}});
    ASSERT_NE(root, nullptr);
    roots_.push_back(root);
    Open(root, 0, 0, 200, 100);
    EXPECT_EQ(Do(root, {KELM_Area_DragQuery, Addr(strip), 0}), 1u);
    EXPECT_EQ(Do(root, {KELM_Area_DragQuery, Addr(stranger), 0}), 0u);

    // The edge within ten pixels, top before bottom before left before right.
    const struct {
        // The root is 200 x 100, so y below 10 is the top, y from 90 the bottom, x below 10 the
        // left and x from 190 the right. (5, 5) is near top and left and gives 1; (5, 95) is near
        // bottom and left and gives 2. Edge 0 means none.
        LONG x, y, edge;
    } points[] = {{5, 5, 1}, {100, 9, 1}, {100, 10, 0}, {5, 95, 2}, {100, 90, 2}, {9, 50, 3}, {190, 50, 4}, {189, 50, 0}};
    for (const auto &p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // Each point starts a new drag to forget the remembered edge. Without it (100, 9) would
        // follow (5, 5) on the same edge 1 and answer 1 instead of 3.
        EXPECT_EQ(Do(root, {KELM_Area_DragBegin, Addr(strip)}), 0u);
        const ULONG answer = Do(root, {KELM_Area_DragReport, Addr(strip), ULONG(p.x), ULONG(p.y), 0, 0});
        EXPECT_EQ(answer, p.edge ? 3u : 1u) << "a new edge asks for the marker at once";
        EXPECT_EQ(Do(root, {KELM_Area_DragReport, Addr(strip), ULONG(p.x), ULONG(p.y), 0, 0}), 1u);
    }

    // Bottom: the dotted line, then the drop pushes the move for after the loop.
    Do(root, {KELM_Area_DragBegin, Addr(strip)});
    ASSERT_EQ(Do(root, {KELM_Area_DragReport, Addr(strip), 100, 95, 0, 0}), 3u);
    // The fourth argument after the object is now 1, which lets the root draw the marker; after
    // that the same position answers 1.
    EXPECT_EQ(Do(root, {KELM_Area_DragReport, Addr(strip), 100, 95, 1, 0}), 1u);
    // A set holds each colour once, so the check demands both pens and no third colour without
    // depending on where the dots begin.
    std::set<LONG> bottomRow;
    for (LONG x = 0; x < 16; x++) bottomRow.insert(Pixel(x, 99));
    EXPECT_EQ(bottomRow, (std::set<LONG>{ri_->Pens[KELPEN_SHINE], ri_->Pens[KELPEN_SHADOW]}));
    // Finishing comes before the drop and queues nothing itself. Only KELM_Area_DragDrop pushes a
    // method, and its target is the window object, not the root.
    Do(root, {KELM_Area_DragFinish, Addr(strip), 1});
    EXPECT_TRUE(Bench().pushed.empty());
    Do(root, {KELM_Area_DragDrop, Addr(strip), 100, 95, 0});
    ASSERT_EQ(Bench().pushed.size(), 1u);
    EXPECT_EQ(Bench().pushed[0].target, windowObject_);
    // The last word is the edge in the numbering of the points above: 2 for the bottom.
    EXPECT_EQ(Bench().pushed[0].words, (std::vector<ULONG>{KELM_Notify_Set, KELA_Window_Menustrip, 2}));
    Bench().pushed.clear();
    Do(root, {KELM_Area_DragDrop, Addr(stranger), 100, 95, 0});
    EXPECT_TRUE(Bench().pushed.empty()) << "other drops are never taken";
}

} // namespace
