// Notify.kel: attributes, the generic methods and notification (trigger values,
// placeholders, destinations, suppression, notifications added or killed while firing).
#include "object_tree_fixture.h"
#include <devices/inputevent.h>
#include <devices/rawkeycodes.h>
#include <utility/hooks.h>
#include <string>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// Drives Notify.kel objects through their methods and checks what arrives where, in which order
// and with which values. The usual path is to make a source and a recorder, tie them with Notify,
// change an attribute with Set and read the received methods with Taken, which also empties the
// record, so a check sees just what came since the last call. Destinations other than a recorder
// are observed through an attribute that the notification sets there. Tracked objects are disposed
// in TearDown, last made first and before the fixture's own teardown. An object handed to a family
// stays untracked, because the family disposes it.
class NotifyTest : public ObjectTreeTest {
protected:
    // Objects made here are disposed by the fixture's test, children with their families.
    Object *Track(Object *o) {
        EXPECT_NE(o, nullptr);
        made_.push_back(o);
        return o;
    }
    Object *Notify_() { return Track(New("Notify.kel")); }
    Object *Recorder_() { return Track(NewRecorder()); }
    // Made straight from the class pointer, with no class name and no tags. The result is not
    // tracked, so the caller must track or dispose it.
    Object *NewObjectOf(KEL_CustomClass *c) { return static_cast<Object *>(IIntuition->NewObjectA(c->kcc_Class, nullptr, nullptr)); }
    void TearDown() override {
        // In the destination test, for example, the family f3 was tracked last, so it goes first
        // and takes its descendants along before the recorders go.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) Dispose(*it);
        ObjectTreeTest::TearDown();
    }
    std::vector<Object *> made_;
};

// With trigger 5, the sets 5, 6, 5 fire twice, for the first and the third. KELV_AnyValue fires
// for 6, 6 and 7 alike, so a set counts even when the value stays the same.
TEST_F(NotifyTest, TheTriggerValueChoosesTheSetsThatFire) {
    struct Case {
        ULONG trigger;
        std::vector<ULONG> values;
        size_t fires;
    } cases[] = {
        {5, {5}, 1},
        {5, {6}, 0},
        {5, {5, 6, 5}, 2},
        {KELV_AnyValue, {6, 6, 7}, 3}, // every set, also of an unchanged value
    };
    for (const Case &c : cases) {
        // New objects for each case, so that a notification from an earlier case cannot add to the
        // count.
        Object *src = Notify_(), *rec = Recorder_();
        ASSERT_EQ(Notify(src, KELA_Notify_UserData, c.trigger, Addr(rec), {kTestMethod, 1, 2, 3}), 1u);
        // One call per value: each set is a pass of its own over the notifications.
        for (ULONG v : c.values) Set(src, {{KELA_Notify_UserData, v}});
        EXPECT_EQ(Taken().size(), c.fires) << "trigger " << c.trigger;
    }
}

TEST_F(NotifyTest, PlaceholdersCarryTheValueAndAreRestored) {
    Object *src = Notify_(), *rec = Recorder_();
    // One value placeholder, and two of both kinds in one message.
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, KELV_Notify_Value, 9, 9});
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, Addr(rec),
           {kOtherTestMethod, KELV_Notify_Value, KELV_Notify_NotValue, KELV_Notify_Value});
    // A negation placeholder: ObjectID follows the logical negation of UserData.
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Self,
           {KELM_Notify_Set, KELA_Notify_ObjectID, KELV_Notify_NotValue});
    // Coming back to 0 is what proves the restoring. If the first pass had left its value in the
    // stored message, the later passes would send that old value again instead of 1, 0, 1 for the
    // negation.
    for (ULONG v : {0u, 7u, 0u}) {
        Set(src, {{KELA_Notify_UserData, v}});
        EXPECT_EQ(Get(src, KELA_Notify_ObjectID), v == 0 ? 1u : 0u) << "after UserData " << v;
    }
    auto got = Taken();
    // One method per set. The ObjectID notification goes to the source itself, which records
    // nothing.
    ASSERT_EQ(got.size(), 3u);
    // The second set carried 7; the 9 after it is an ordinary argument and arrives as given.
    EXPECT_EQ(got[1].args[0], 7u);
    EXPECT_EQ(got[1].args[1], 9u);
    // Value 0 must arrive as 0, 1, 0 and value 5 as 5, 0, 5, so both kinds are filled within one
    // message and a repeated kind is filled twice.
    for (ULONG v : {0u, 5u}) {
        Set(src, {{KELA_Notify_HelpLine, v}});
        auto two = Taken();
        ASSERT_EQ(two.size(), 1u);
        EXPECT_EQ(two[0].args[0], v);
        EXPECT_EQ(two[0].args[1], v == 0 ? 1u : 0u);
        EXPECT_EQ(two[0].args[2], v);
    }
}

// The hook sees the whole message: only the first four of five placeholders are filled.
TEST_F(NotifyTest, AtMostFourPlaceholdersAreFilled) {
    // Static because the hook below is a lambda without captures, the one kind that converts to a
    // plain function pointer; it can reach this array but no local variable.
    static ULONG seen[5];
    struct Hook hook{};
    // The parameters start after the hook's address in the message, so word 0 here is the first
    // placeholder.
    hook.h_Entry = [](Hook *, APTR, APTR params) -> ULONG {
        for (int k = 0; k < 5; k++) seen[k] = static_cast<ULONG *>(params)[k];
        return 0;
    };
    Object *src = Notify_();
    std::vector<ULONG> params = {KELM_Notify_CallHook, Addr(&hook)};
    // Even positions ask for the value and odd ones for its negation, which makes the fifth, at
    // index 4, a value placeholder again.
    for (int k = 0; k < 5; k++) params.push_back(k % 2 ? KELV_Notify_NotValue : KELV_Notify_Value);
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Self, params);
    // With 0 the four filled words read 0, 1, 0, 1.
    Set(src, {{KELA_Notify_UserData, 0}});
    EXPECT_EQ(seen[0], 0u);
    EXPECT_EQ(seen[1], 1u);
    EXPECT_EQ(seen[2], 0u);
    EXPECT_EQ(seen[3], 1u);
    EXPECT_EQ(seen[4], KELV_Notify_Value) << "the fifth is sent unchanged";
}

// Each destination kind reaches its object, seen by the ObjectID the notification sets there.
TEST_F(NotifyTest, EveryDestinationKindReachesItsObject) {
    // Both become children below and are disposed with f3, so they are made without Track.
    Object *src = New("Notify.kel"), *lone = New("Notify.kel");
    Object *app = Recorder_(), *other = Recorder_(), *outside = Recorder_();
    // The tree is f3 over f2 and lone, f2 over f1, and f1 over src. That gives src three ancestors
    // and lone just one, enough to test each parent destination and one that is missing.
    Object *f1 = New("Family.kel", {{KELA_Family_Child, Addr(src)}});
    Object *f2 = New("Family.kel", {{KELA_Family_Child, Addr(f1)}});
    Object *f3 = Track(New("Family.kel", {{KELA_Family_Child, Addr(f2)}, {KELA_Family_Child, Addr(lone)}}));
    KEL_GlobalInfo gi{nullptr, app};
    // Setup goes to the top of the tree only; src reaches the application because the families
    // pass the global info down to their children.
    Do(f3, {KELM_Notify_GlobalSetup, Addr(&gi)});
    struct Case {
        Object *from;
        ULONG destination;
        Object *reached; // nullptr: nothing is sent
    } cases[] = {
        {src, KELV_Dest_Self, src},
        {src, KELV_Dest_Application, app},
        {src, KELV_Dest_Parent, f1},
        {src, KELV_Dest_Grandparent, f2},
        {src, KELV_Dest_GreatGrandparent, f3},
        {src, Addr(other), other},
        {src, 0, nullptr}, // no destination
        {lone, KELV_Dest_Parent, f3},
        {lone, KELV_Dest_Grandparent, nullptr}, // its parent has no parent
        {f3, KELV_Dest_Application, app},
        {outside, KELV_Dest_Application, nullptr}, // not set up in an application
    };
    Object *all[] = {src, lone, app, other, outside, f1, f2, f3};
    // Each case sends its own number, 101 for the first and 102 for the second, so a value left
    // from an earlier case cannot pass for a new one.
    ULONG mark = 100;
    for (const Case &c : cases) {
        mark++;
        for (Object *o : all) Set(o, {{KELA_Notify_ObjectID, 0}});
        // The same source serves several cases. Without this the previous case's notification
        // would still fire and mark a second object. One kill is enough, as a case adds one
        // notification; in the first round it finds none.
        Do(c.from, {KELM_Notify_KillNotify, KELA_Notify_UserData});
        Notify(c.from, KELA_Notify_UserData, KELV_AnyValue, c.destination,
               {KELM_Notify_Set, KELA_Notify_ObjectID, KELV_Notify_Value});
        Set(c.from, {{KELA_Notify_UserData, mark}});
        // Looking at the whole set of objects also catches a message that went to a wrong one. For
        // a case that reaches nullptr, no object matches and each ObjectID must still be 0.
        for (Object *o : all)
            EXPECT_EQ(Get(o, KELA_Notify_ObjectID), o == c.reached ? mark : 0u) << "destination " << c.destination;
    }
}

// The window destination is the window object of an Area object's render info. The test
// stands in for the window, which stores its render info in the Area data at setup.
TEST_F(NotifyTest, TheWindowDestinationIsTheWindowOfTheRenderInfo) {
    Object *area = Track(New("Area.kel")), *plain = Notify_(), *window = Recorder_();
    // Static storage starts the fields that are not set here at zero.
    static KEL_RenderInfo ri;
    ri.WindowObject = window;
    // The object pointer is also the address of its Notify data, and the Area data follows
    // directly behind it, so one step of KEL_NotifyData leads there. A class put between the two
    // would break this.
    auto *areaData = reinterpret_cast<KEL_AreaData *>(reinterpret_cast<KEL_NotifyData *>(area) + 1);
    // Both objects get the same notification, so the render info is the one thing that can make
    // them behave differently.
    for (Object *o : {area, plain})
        Notify(o, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Window, {kTestMethod, KELV_Notify_Value, 0, 0});
    // With no window to go to, the message is dropped and not kept for later: the check further
    // down finds the 2 but no 1.
    Set(area, {{KELA_Notify_UserData, 1}});
    EXPECT_TRUE(Taken().empty()) << "no render info before setup";
    areaData->mad_RenderInfo = &ri;
    Set(area, {{KELA_Notify_UserData, 2}});
    Set(plain, {{KELA_Notify_UserData, 3}});
    auto got = Taken();
    ASSERT_EQ(got.size(), 1u) << "an object that is no Area has no window";
    EXPECT_EQ(got[0].to, window);
    EXPECT_EQ(got[0].args[0], 2u);
    // TearDown disposes the window recorder before the area, so the area must not still lead to it
    // by then.
    areaData->mad_RenderInfo = nullptr;
}

// A notification that returns an ID sends KELM_Application_ReturnID to the application of
// the object's global info. A recording object takes the application's place here, so
// that the method itself is seen; the application's queue has its own tests.
TEST_F(NotifyTest, ANotificationReturnsAnIDToTheApplication) {
    Object *button = Notify_(), *app = Recorder_();
    KEL_GlobalInfo gi{nullptr, app};
    Do(button, {KELM_Notify_GlobalSetup, Addr(&gi)});
    // The trigger is 1, so the set to 0 sends nothing and the set to 1 sends the ID once.
    Notify(button, KELA_Notify_UserData, 1, KELV_Dest_Application, {KELM_Application_ReturnID, 42});
    Set(button, {{KELA_Notify_UserData, 0}});
    Set(button, {{KELA_Notify_UserData, 1}});
    auto got = Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to, app);
    EXPECT_EQ(got[0].method, KELM_Application_ReturnID);
    EXPECT_EQ(got[0].args[0], 42u);
}

// Two notifications hang on the same attribute, one a KELM_Notify_Set on the object itself and one
// another method to the recorder. This tells holding back everything apart from holding back a
// single method.
TEST_F(NotifyTest, NoNotifyAndTheExcludedMethodHoldNotificationsBack) {
    Object *src = Notify_(), *rec = Recorder_();
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Self,
           {KELM_Notify_Set, KELA_Notify_ObjectID, KELV_Notify_Value});
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, KELV_Notify_Value, 0, 0});
    // KELA_Notify_NoNotify stands behind the attribute in the list and still silences it, so it
    // counts for the whole call and not just for the tags after it.
    Set(src, {{KELA_Notify_UserData, 9}, {KELA_Notify_NoNotify, TRUE}});
    EXPECT_EQ(Get(src, KELA_Notify_UserData), 9u) << "the attribute is still stored";
    EXPECT_EQ(Get(src, KELA_Notify_ObjectID), 0u);
    EXPECT_TRUE(Taken().empty());
    // The same silence as a method: it takes one attribute and one value and stores it without
    // firing.
    Do(src, {KELM_Notify_NoNotifySet, KELA_Notify_UserData, 10});
    EXPECT_EQ(Get(src, KELA_Notify_UserData), 10u);
    EXPECT_TRUE(Taken().empty());

    Set(src, {{KELA_Notify_UserData, 3}, {KELA_Notify_NoNotifyMethod, KELM_Notify_Set}});
    EXPECT_EQ(Get(src, KELA_Notify_ObjectID), 0u) << "KELM_Notify_Set notifications stay quiet";
    EXPECT_EQ(Taken().size(), 1u) << "the others fire";
    Do(src, {KELM_Notify_Set, KELA_Notify_UserData, 4});
    EXPECT_EQ(Get(src, KELA_Notify_ObjectID), 4u) << "only for that one call";
}

// Tags fire in list order; within one tag the oldest notification fires first.
TEST_F(NotifyTest, NotificationsFireInTagOrderThenInTheOrderAdded) {
    Object *src = Notify_(), *rec = Recorder_();
    // The first argument numbers the notifications in the order they are added; the sequence at
    // the end is read from it.
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, Addr(rec), {kTestMethod, 1, 0, 0});
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, 2, 0, 0});
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, Addr(rec), {kTestMethod, 3, 0, 0});
    // This first set activates the three notifications that exist so far, so that the fourth is
    // added to a list already in use.
    Set(src, {{KELA_Notify_UserData, 1}});
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, 4, 0, 0}); // joins after the active ones
    Taken();
    // UserData comes first in the tag list, so its notifications 2 and 4 fire before the HelpLine
    // ones, 1 and 3, although 1 is the oldest.
    Set(src, {{KELA_Notify_UserData, 1}, {KELA_Notify_HelpLine, 2}});
    std::vector<ULONG> order;
    for (const Received &r : Taken()) order.push_back(r.args[0]);
    EXPECT_EQ(order, (std::vector<ULONG>{2, 4, 1, 3}));
}

// A notification added by a fired method waits for the next set, even when a nested set
// of the same object moves it to the active list during the pass.
TEST_F(NotifyTest, ANotificationAddedWhileFiringWaitsForTheNextSet) {
    Object *src = Notify_(), *rec = Recorder_();
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, 0, 0, 0});
    bool added = false;
    Recorder().onMethod = [&](const Received &r) -> ULONG {
        // The flag limits the adding to one time; otherwise each kTestMethod received would add
        // one more notification and the counts below would grow.
        if (r.method == kTestMethod && !added) {
            added = true;
            Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kOtherTestMethod, 0, 0, 0});
            // No notification waits for HelpLine, so this nested set sends nothing. It is here for
            // its side effect on the lists while the outer pass is still running.
            Set(src, {{KELA_Notify_HelpLine, 1}});
        }
        return 0;
    };
    Set(src, {{KELA_Notify_UserData, 1}});
    // The new notification has the same attribute and would match the value being set, so its
    // absence here shows that it was held for the next set.
    EXPECT_EQ(MethodsTo(Taken(), rec), (std::vector<ULONG>{kTestMethod}));
    Set(src, {{KELA_Notify_UserData, 1}});
    EXPECT_EQ(MethodsTo(Taken(), rec), (std::vector<ULONG>{kTestMethod, kOtherTestMethod}));
}

TEST_F(NotifyTest, KillNotifyKillsTheOldestLiveNotificationFirst) {
    Object *src = Notify_(), *rec = Recorder_(), *rec2 = Recorder_();
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, 0, 0, 0});
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kOtherTestMethod, 0, 0, 0});
    // The last argument marks this notification, which lets it be killed later through
    // KELV_Notify_Marked without naming its attribute or destination.
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, Addr(rec2), {kTestMethod, 0, 0, 0}, true);
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, Addr(rec2), {kOtherTestMethod, 0, 0, 0});
    // The answer is 1 when something was killed. The oldest one sends kTestMethod, so
    // kOtherTestMethod is what remains to fire.
    EXPECT_EQ(Do(src, {KELM_Notify_KillNotify, KELA_Notify_UserData}), 1u);
    Set(src, {{KELA_Notify_UserData, 1}});
    EXPECT_EQ(MethodsTo(Taken(), rec), (std::vector<ULONG>{kOtherTestMethod}));
    EXPECT_EQ(Do(src, {KELM_Notify_KillNotify, KELA_Notify_UserData}), 1u);
    EXPECT_EQ(Do(src, {KELM_Notify_KillNotify, KELA_Notify_UserData}), 0u) << "none left";
    Set(src, {{KELA_Notify_UserData, 1}});
    EXPECT_TRUE(Taken().empty());

    // Notifications for HelpLine exist, but they lead to rec2. Attribute and destination must both
    // match.
    EXPECT_EQ(Do(src, {KELM_Notify_KillNotifyObj, KELA_Notify_HelpLine, Addr(rec)}), 0u) << "no such destination";
    EXPECT_EQ(Do(src, {KELM_Notify_KillNotifyObj, KELV_Notify_Marked, 0}), 1u) << "the marked one";
    Set(src, {{KELA_Notify_HelpLine, 1}});
    EXPECT_EQ(MethodsTo(Taken(), rec2), (std::vector<ULONG>{kOtherTestMethod}));
}

// A notification that kills itself while firing does not disturb the pass.
TEST_F(NotifyTest, KillingANotificationFromItsOwnMethodLeavesThePassIntact) {
    Object *src = Notify_(), *rec = Recorder_();
    // Added first, so it is the oldest for UserData and its KillNotify hits itself.
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Self, {KELM_Notify_KillNotify, KELA_Notify_UserData});
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, 0, 0, 0});
    Set(src, {{KELA_Notify_UserData, 1}});
    Set(src, {{KELA_Notify_UserData, 2}});
    // One from each set. If the pass lost its place when the node it stood on was killed, the
    // first set would not reach the recorder.
    EXPECT_EQ(Taken().size(), 2u) << "only the self-killing notification went";
}

// A nested pass (a fired method sets another attribute of the same object) kills the node
// the outer pass goes on with and then walks over it: the node must neither fire nor be
// freed under the outer pass.
TEST_F(NotifyTest, ANestedPassNeverFreesANodeTheOuterPassHolds) {
    Object *src = Notify_(), *rec = Recorder_();
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, KELV_Dest_Self,
           {KELM_Notify_KillNotifyObj, KELA_Notify_UserData, Addr(rec)});
    // This starts the chain. Setting UserData fires it, it sets HelpLine, and the nested pass
    // first kills the UserData notification to the recorder and then sends kOtherTestMethod. Back
    // in the outer pass, the next node is the killed one.
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, KELV_Dest_Self, {KELM_Notify_Set, KELA_Notify_HelpLine, 1});
    Notify(src, KELA_Notify_UserData, KELV_AnyValue, Addr(rec), {kTestMethod, 0, 0, 0});
    Notify(src, KELA_Notify_HelpLine, KELV_AnyValue, Addr(rec), {kOtherTestMethod, 0, 0, 0});
    Set(src, {{KELA_Notify_UserData, 1}});
    EXPECT_EQ(MethodsTo(Taken(), rec), (std::vector<ULONG>{kOtherTestMethod}));
    EXPECT_EQ(tavro::MemoryErrors(), 0UL);
    // Excluding KELM_Notify_Set keeps the chain from running again, so that no kOtherTestMethod
    // arrives and the killed notification would be the one possible sender.
    Set(src, {{KELA_Notify_UserData, 2}, {KELA_Notify_NoNotifyMethod, KELM_Notify_Set}});
    EXPECT_TRUE(Taken().empty()) << "the killed notification is gone";
}

TEST_F(NotifyTest, AnInputEventNotificationFiresForMatchingEventsOnly) {
    Object *src = Notify_(), *rec = Recorder_();
    // For this attribute the trigger is the address of a key description, matched against the
    // event, and not a value to compare.
    EXPECT_EQ(Notify(src, KELA_Window_InputEvent, Addr("control a"), Addr(rec), {kTestMethod, 1, 0, 0}), 1u);
    EXPECT_EQ(Notify(src, KELA_Window_InputEvent, Addr("no such key words"), Addr(rec), {kOtherTestMethod, 0, 0, 0}), 1u)
        << "added, though it never fires";
    InputEvent a{}, b{}, plainA{};
    a.ie_Class = b.ie_Class = plainA.ie_Class = IECLASS_RAWKEY;
    a.ie_Code = plainA.ie_Code = RAWKEY_A;
    b.ie_Code = RAWKEY_B;
    // The event a is Control with A and matches. The event b has the right qualifier but the wrong
    // key, and plainA the right key but no qualifier.
    a.ie_Qualifier = b.ie_Qualifier = IEQUALIFIER_CONTROL;
    for (InputEvent *e : {&a, &b, &plainA}) Set(src, {{KELA_Window_InputEvent, Addr(e)}});
    EXPECT_EQ(MethodsTo(Taken(), rec), (std::vector<ULONG>{kTestMethod}));
}

// A recorder's class is a subclass of Notify, which makes it the counterpart here: Notify must
// leave the question unanswered for it, so that its version is not taken for the subclass's.
TEST_F(NotifyTest, OnlyAnObjectOfExactlyNotifyLearnsTheVersionHere) {
    Object *n = Notify_(), *sub = Recorder_();
    EXPECT_EQ(Get(n, KELA_Notify_Version), KELMASTER_VERSION);
    EXPECT_EQ(Get(n, KELA_Notify_Revision), KELMASTER_REVISION);
    EXPECT_FALSE(Answers(sub, KELA_Notify_Version));
    EXPECT_EQ(Get(sub, KELA_Notify_Revision), 0u) << "the storage is cleared";
    EXPECT_FALSE(Answers(n, kTestAttribute)) << "unknown attributes are not answered";
}

// Every built-in class keeps the same rule: an object of a subclass gets the version from
// no class below it, whichever way that class passes other gets on.
TEST_F(NotifyTest, ABuiltInClassTellsTheVersionOnlyToObjectsOfExactlyItself) {
    for (CONST_STRPTR name :
         {"Family.kel", "Menustrip.kel", "Menu.kel", "Menuitem.kel", "Dataspace.kel", "Semaphore.kel", "Text.kel"}) {
        Object *own = Track(New(name));
        // The class made here has no library and no version of its own, so a version found on the
        // object could come from no place but a built-in class.
        Object *sub = Track(NewObjectOf(MakeClass(nullptr, name)));
        EXPECT_EQ(Get(own, KELA_Notify_Version), KELMASTER_VERSION) << name;
        EXPECT_EQ(Get(own, KELA_Notify_Revision), KELMASTER_REVISION) << name;
        for (ULONG attr : {KELA_Notify_Version, KELA_Notify_Revision})
            EXPECT_FALSE(Answers(sub, attr)) << name << " answered an object of its subclass";
    }
}

TEST_F(NotifyTest, AttributesGivenAtCreationAndSetAreStored) {
    Object *n = Track(New("Notify.kel", {{KELA_Notify_UserData, 11},
                                         {KELA_Notify_ObjectID, 12},
                                         {KELA_Notify_HelpNode, Addr("node")},
                                         {KELA_Notify_HelpLine, 14}}));
    EXPECT_EQ(Get(n, KELA_Notify_UserData), 11u);
    EXPECT_EQ(Get(n, KELA_Notify_ObjectID), 12u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(n, KELA_Notify_HelpNode)), "node");
    EXPECT_EQ(Get(n, KELA_Notify_HelpLine), 14u);
    EXPECT_EQ(Get(n, KELA_Notify_Parent), 0u);
    EXPECT_EQ(Get(n, KELA_Notify_ApplicationObject), 0u);
    // These words start at 0 for an object with no parent and no setup. Word 0 is where the global
    // info is stored later.
    for (int k : {0, 3, 4}) EXPECT_EQ(Word(n, k), 0u) << "Notify data word " << k;
    // A help line can be negative: it travels as an unsigned word and must read back as -3 when
    // taken as signed.
    Set(n, {{KELA_Notify_HelpLine, ULONG(-3)}, {KELA_Notify_ObjectID, 5}});
    EXPECT_EQ(LONG(Get(n, KELA_Notify_HelpLine)), -3);
    // This fixes the data layout: a field put in ahead of the object ID would fail here.
    EXPECT_EQ(Word(n, 2), 5u) << "the object ID is word 2 of the Notify data";
}

TEST_F(NotifyTest, SetAsStringFormatsIntoABufferOf1024Bytes) {
    Object *n = Notify_();
    // Twice the size of the limit under test, so text longer than 1023 characters would show up in
    // the comparison instead of overrunning this array.
    static char copy[2048];
    // Copies the text while the set is still running, so the checks do not depend on how long the
    // formatted buffer lives.
    Notify(n, KELA_Notify_HelpNode, KELV_AnyValue, KELV_Dest_Self, {KELM_Notify_WriteString, KELV_Notify_Value, Addr(copy)});
    // Seven argument words follow the format; the unused ones are 0.
    Do(n, {KELM_Notify_SetAsString, KELA_Notify_HelpNode, Addr("%s-%ld"), Addr("abc"), 12, 0, 0, 0, 0, 0});
    EXPECT_STREQ(copy, "abc-12");
    std::string longText(2000, 'x');
    Do(n, {KELM_Notify_SetAsString, KELA_Notify_HelpNode, Addr("%s"), Addr(longText.c_str()), 0, 0, 0, 0, 0, 0});
    // 1023 characters and the closing zero make up the 1024 bytes; the other 977 of the 2000 are
    // cut off.
    EXPECT_EQ(std::string(copy), std::string(1023, 'x'));
    Do(n, {KELM_Notify_WriteString, 0, Addr(copy)});
    EXPECT_STREQ(copy, "") << "no text writes an empty one";
}

TEST_F(NotifyTest, TheSmallMethodsActOnTheObjectAndItsUserData) {
    Object *a = Notify_(), *b = Notify_(), *cfg = Recorder_();
    // The UData methods below compare their first argument with this 7: with 7 they act, with 8 or
    // 6 they answer 0.
    Set(a, {{KELA_Notify_UserData, 7}});
    ULONG word = 0;
    Do(a, {KELM_Notify_WriteLong, 99, Addr(&word)});
    EXPECT_EQ(word, 99u);
    EXPECT_EQ(Do(a, {KELM_Notify_FindUData, 7}), Addr(a));
    EXPECT_EQ(Do(a, {KELM_Notify_FindUData, 8}), 0u);
    EXPECT_EQ(Do(a, {KELM_Notify_FindObject, Addr(a)}), Addr(a));
    EXPECT_EQ(Do(a, {KELM_Notify_FindObject, Addr(b)}), 0u);
    EXPECT_EQ(Do(a, {KELM_Notify_SetUData, 8, KELA_Notify_HelpLine, 5}), 0u);
    EXPECT_EQ(Do(a, {KELM_Notify_SetUDataOnce, 7, KELA_Notify_HelpLine, 5}), 1u);
    // Cleared so that the 5 can come from GetUData alone and not from the earlier write of 99.
    word = 0;
    EXPECT_EQ(Do(a, {KELM_Notify_GetUData, 7, KELA_Notify_HelpLine, Addr(&word)}), 1u);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(Do(a, {KELM_Notify_GetUData, 6, KELA_Notify_HelpLine, Addr(&word)}), 0u);
    // The objects follow the attribute and the value, and a 0 ends the list. The receiver names
    // itself in it.
    Do(a, {KELM_Notify_MultiSet, KELA_Notify_ObjectID, 42, Addr(a), Addr(b), 0});
    EXPECT_EQ(Get(a, KELA_Notify_ObjectID), 42u);
    EXPECT_EQ(Get(b, KELA_Notify_ObjectID), 42u);

    // Configuration items come from the configuration object of the global info.
    EXPECT_EQ(Do(a, {KELM_Notify_GetConfigItem, 5, Addr(&word)}), 0u) << "no global info";
    // The recorder plays the configuration object. Its 77 coming back below shows that the answer
    // is passed on unchanged.
    Recorder().onMethod = [](const Received &r) -> ULONG { return r.method == KELM_Configdata_Get ? 77 : 0; };
    KEL_GlobalInfo gi{cfg, nullptr};
    Do(a, {KELM_Notify_GlobalSetup, Addr(&gi)});
    EXPECT_EQ(Word(a, 0), Addr(&gi));
    EXPECT_EQ(Do(a, {KELM_Notify_GetConfigItem, 5, Addr(&word)}), 77u);
    auto got = Taken();
    // Just one request: the call made before the setup reached nobody.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].args[0], 5u);
    EXPECT_EQ(got[0].args[1], Addr(&word));
}

// The settings class is the first class of the chain that a ".kcc" library made, else the
// parent's.
TEST_F(NotifyTest, TheSettingsClassComesFromAKccLibraryOfTheChainOrTheParent) {
    // The panel class is a family made by a .kcc library; the plugin class below differs in that
    // its library's name ends in .kel.
    KEL_CustomClass *panel = MakeClass(MakeLibrary("Panel.kcc", "$VER: Panel.kcc 1.0 (1.1.2026)"), "Family.kel");
    KEL_CustomClass *plugin = MakeClass(MakeLibrary("Other.kel", "$VER: Other.kel 20.1 (1.1.2026)"));
    Object *child = New("Notify.kel"), *other = NewObjectOf(plugin);
    TagItem tags[] = {{KELA_Family_Child, Addr(child)}, {TAG_DONE, 0}};
    // Objects of classes made without KEL_NewObjectA hold no open of the class library.
    Object *family = static_cast<Object *>(IIntuition->NewObjectA(panel->kcc_Class, nullptr, tags));
    ASSERT_NE(family, nullptr);
    // The answer is the address of the library's name, or null when neither the class chain nor a
    // parent supplies one.
    auto classID = [](Object *o) { return reinterpret_cast<const char *>(Do(o, {KELM_Notify_GetSettingsClassID})); };
    EXPECT_STREQ(classID(family), "Panel.kcc");
    EXPECT_STREQ(classID(child), "Panel.kcc") << "the parent's answer";
    EXPECT_EQ(classID(other), nullptr) << "not a .kcc library";
    EXPECT_EQ(classID(Notify_()), nullptr);
    // A plain family keeps the question to itself: its children would ask it again.
    Object *plain = Track(New("Family.kel", {{KELA_Family_Child, Addr(New("Notify.kel"))}}));
    EXPECT_EQ(classID(plain), nullptr);
    // Both were made directly from their classes and are not tracked, so they are disposed by
    // hand; the family takes its child with it.
    IIntuition->DisposeObject(family);
    IIntuition->DisposeObject(other);
}

} // namespace
