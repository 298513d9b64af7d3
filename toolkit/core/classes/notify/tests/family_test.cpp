// Family.kel: children added and chosen, the depth-first walk, sorting and moving them,
// creation that fails, and the sets, gets and methods a family passes to its children.
#include "object_tree_fixture.h"
#include <task_harness.h>
#include <tavro/host.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

// Helpers shared by the tests: a family is built from child tags, and its children are read back
// through KELM_Family_GetChild, so the checks see what a caller would see.
class FamilyTest : public ObjectTreeTest {
protected:
    // The order of the vector becomes the order of the tags and so of the children. With no
    // argument the family is empty.
    Object *Family(std::vector<Object *> children = {}) {
        std::vector<TagItem> tags;
        for (Object *c : children) tags.push_back({KELA_Family_Child, Addr(c)});
        return New("Family.kel", tags);
    }
    // The object argument is the reference child for the relative numbers and the walk record for
    // KELV_GetChild_Iterate; plain positions leave it null.
    static Object *Child(Object *f, LONG n, Object *o = nullptr) {
        return reinterpret_cast<Object *>(Do(f, {KELM_Family_GetChild, ULONG(n), Addr(o)}));
    }
    static std::vector<Object *> Children(Object *f) {
        std::vector<Object *> all;
        // Next with a null reference gives the first child, and each later call asks for the one
        // after the child just found, until null ends the loop.
        for (Object *c = Child(f, KELV_GetChild_Next); c; c = Child(f, KELV_GetChild_Next, c)) all.push_back(c);
        return all;
    }
};

// Covers plain positions from 0, the first position past the end, and both directions of the
// relative numbers. A null reference starts at the near end, while an object that is not a child
// gives null rather than a first or last child.
TEST_F(FamilyTest, ChildrenAreFoundByPositionAndRelation) {
    Object *a = New("Notify.kel"), *b = New("Notify.kel"), *c = New("Notify.kel"), *stranger = New("Notify.kel");
    Object *f = Family({a, b, c});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Get(f, KELA_Family_ChildCount), 3u);
    EXPECT_EQ(Get(a, KELA_Notify_Parent), Addr(f));
    struct Case {
        LONG n;
        Object *o;
        Object *expected;
    } cases[] = {
        {0, nullptr, a},
        {2, nullptr, c},
        {3, nullptr, nullptr},
        {KELV_GetChild_Last, nullptr, c},
        {KELV_GetChild_Next, nullptr, a},
        {KELV_GetChild_Next, a, b},
        {KELV_GetChild_Next, c, nullptr},
        {KELV_GetChild_Next, stranger, nullptr},
        {KELV_GetChild_Previous, nullptr, c},
        {KELV_GetChild_Previous, b, a},
        {KELV_GetChild_Previous, a, nullptr},
        {KELV_GetChild_Previous, stranger, nullptr},
    };
    for (const Case &k : cases) EXPECT_EQ(Child(f, k.n, k.o), k.expected) << "number " << k.n;
    // The list header can be walked with the platform's next-object call.
    auto *list = reinterpret_cast<MinList *>(Get(f, KELA_Family_List));
    // NextObject expects the address of a cursor that starts at the list's first node, and
    // advances it on each call.
    APTR cursor = list->mlh_Head;
    std::vector<Object *> walked;
    while (APTR o = IIntuition->NextObject(&cursor)) walked.push_back(static_cast<Object *>(o));
    EXPECT_EQ(walked, (std::vector<Object *>{a, b, c}));

    // With no children the relative numbers must give null, not something made from the empty
    // list's header.
    Object *empty = Family();
    EXPECT_EQ(Child(empty, KELV_GetChild_Last), nullptr);
    EXPECT_EQ(Child(empty, KELV_GetChild_Next), nullptr);
    Dispose(empty);
    // Disposing the family disposes a, b and c as well; only the stranger is left to dispose
    // separately.
    Dispose(f);
    Dispose(stranger);
}

TEST_F(FamilyTest, AddingAndRemovingKeepsParentAndOrder) {
    Object *a = New("Notify.kel"), *b = New("Notify.kel"), *c = New("Notify.kel"), *d = New("Notify.kel");
    Object *f = Family();
    EXPECT_EQ(Do(f, {KELM_Family_AddTail, Addr(b)}), 1u);
    EXPECT_EQ(Do(f, {KELM_Family_AddHead, Addr(a)}), 1u);
    EXPECT_EQ(Do(f, {OM_ADDMEMBER, Addr(d)}), 1u);
    // The parameters are the new child, then its predecessor. The list grows from b to a b, then a
    // b d, and c goes in behind b to give a b c d.
    EXPECT_EQ(Do(f, {KELM_Family_Insert, Addr(c), Addr(b)}), 1u);
    EXPECT_EQ(Children(f), (std::vector<Object *>{a, b, c, d}));
    EXPECT_EQ(Do(f, {KELM_Family_AddTail, 0}), 0u);
    EXPECT_EQ(Do(f, {KELM_Family_RemMember, Addr(b)}), 1u);
    // Removal clears the parent but leaves the object alive, which is why b is disposed by itself
    // at the end.
    EXPECT_EQ(Get(b, KELA_Notify_Parent), 0u);
    EXPECT_EQ(Do(f, {OM_REMMEMBER, Addr(b)}), 0u) << "no longer a child";
    EXPECT_EQ(Do(f, {KELM_Family_Insert, Addr(b), Addr(b)}), 0u) << "the predecessor must be a child";
    EXPECT_EQ(Children(f), (std::vector<Object *>{a, c, d}));
    Dispose(f);
    Dispose(b);
}

// Two children, the first with a child of its own that has one more: pre-order, and a
// walk record too small for the deepest level leaves it out.
TEST_F(FamilyTest, TheWalkIsPreOrderWithinTheRecordsDepth) {
    // The tree is f with c1 and c2, c1 with g1, and g1 with h1, so h1 sits at depth 2.
    Object *h1 = New("Notify.kel"), *g1 = Family({h1}), *c1 = Family({g1}), *c2 = New("Notify.kel");
    Object *f = Family({c1, c2});
    struct Case {
        ULONG sizeBytes;
        std::vector<Object *> order;
    } cases[] = {
        {80, {c1, g1, h1, c2}},
        {16, {c1, g1, c2}}, // two stack words: depths 0 and 1
        {12, {c1, c2}},
    };
    for (const Case &k : cases) {
        // The first word gives the record's size in bytes and the rest must start as 0. Two words
        // come before the stack: 16 bytes are four words, leaving two for depths 0 and 1, and 12
        // bytes leave one, for depth 0. The array has 20 words in each case, so only the stated
        // size limits the walk.
        ULONG state[20] = {k.sizeBytes, 0, 0};
        std::vector<Object *> got;
        while (Object *o = Child(f, KELV_GetChild_Iterate, reinterpret_cast<Object *>(state))) {
            got.push_back(o);
            // Ends a walk that would never finish; the surplus entries then fail the comparison.
            if (got.size() > 10) break;
        }
        EXPECT_EQ(got, k.order) << "record of " << k.sizeBytes << " bytes";
    }
    Dispose(f);
}

// The cases run on one family, each starting from the order the last one left. The first reverses
// a b c; the four refused lists must leave c b a standing; the last shows that a valid sort still
// works after the refusals.
TEST_F(FamilyTest, SortTakesExactlyTheChildrenOrChangesNothing) {
    Object *a = New("Notify.kel"), *b = New("Notify.kel"), *c = New("Notify.kel"), *stranger = New("Notify.kel");
    Object *f = Family({a, b, c});
    std::vector<Object *> original = {a, b, c};
    struct Case {
        std::vector<ULONG> order;
        std::vector<Object *> result;
    } cases[] = {
        {{Addr(c), Addr(b), Addr(a), 0}, {c, b, a}},
        {{Addr(a), Addr(b), 0}, {c, b, a}},                      // one too few
        {{Addr(a), Addr(b), Addr(c), Addr(a), 0}, {c, b, a}},    // one too many
        {{Addr(a), Addr(a), Addr(b), 0}, {c, b, a}},             // twice the same
        {{Addr(a), Addr(stranger), Addr(b), 0}, {c, b, a}},      // not a child
        {{Addr(b), Addr(c), Addr(a), 0}, {b, c, a}},
    };
    for (const Case &k : cases) {
        std::vector<ULONG> msg = {KELM_Family_Sort};
        msg.insert(msg.end(), k.order.begin(), k.order.end());
        // The result is 0 for accepted and refused lists alike, so only the children's order tells
        // them apart.
        EXPECT_EQ(Do(f, msg), 0u);
        EXPECT_EQ(Children(f), k.result);
    }
    Dispose(f);
    Dispose(stranger);
}

TEST_F(FamilyTest, TransferMovesEveryChildInOrder) {
    Object *a = New("Notify.kel"), *b = New("Notify.kel"), *x = New("Notify.kel");
    Object *from = Family({a, b}), *to = Family({x});
    // The moved children go behind those already there: x, then a and b. The source stays a valid,
    // empty family and still needs its own disposal.
    EXPECT_EQ(Do(from, {KELM_Family_Transfer, Addr(to)}), 0u);
    EXPECT_TRUE(Children(from).empty());
    EXPECT_EQ(Children(to), (std::vector<Object *>{x, a, b}));
    EXPECT_EQ(Get(b, KELA_Notify_Parent), Addr(to));
    Dispose(from);
    Dispose(to);
}

// A child tag of 0 (a child the caller failed to make) fails the creation; every child
// that was given is added first and disposed with the family, exactly once. The fixture
// checks that nothing is left behind and nothing is freed twice.
TEST_F(FamilyTest, AMissingChildDisposesEveryChildGiven) {
    // b is a family with a child of its own, so the clean-up has to reach a grandchild too.
    Object *a = New("Notify.kel"), *b = Family({New("Notify.kel")});
    // The missing child stands between two real ones, to check that a child named after the 0 is
    // disposed as well as one named before it.
    Object *f = New("Family.kel", {{KELA_Family_Child, Addr(a)}, {KELA_Family_Child, 0}, {KELA_Family_Child, Addr(b)}});
    // No Dispose calls follow: the failed creation has already taken the children with it.
    EXPECT_EQ(f, nullptr);
}

// When the family itself cannot be made, the children of its tags are disposed all the same.
TEST_F(FamilyTest, AFamilyThatCannotBeMadeDisposesItsChildren) {
    // Instance data past the pool's threshold gets a block of its own, which fails here.
    KEL_CustomClass *big = kel_->KEL_CreateCustomClass(
        nullptr, "Family.kel", nullptr, 0x8000,
        reinterpret_cast<APTR>(+[](KELP_Class *cl, Object *o, Msg m, Library *) { return PassOn(cl, o, m); }));
    ASSERT_NE(big, nullptr);
    Object *a = New("Notify.kel"), *b = New("Notify.kel");
    TagItem tags[] = {{KELA_Family_Child, Addr(a)}, {KELA_Family_Child, 0}, {KELA_Family_Child, Addr(b)}, {TAG_DONE, 0}};
    // Armed only after the class and both children exist, so that the refusal falls on the
    // creation under test.
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(IIntuition->NewObjectA(big->kcc_Class, nullptr, tags), nullptr);
    // Shows that the refusal was really used up; without this, a null result could come from some
    // other cause.
    EXPECT_FALSE(tavro::AllocationFailurePending()) << "the family's own block was refused";
    // Allocation works normally again before the class is deleted.
    tavro::FailAllocationAfter(-1);
    kel_->KEL_DeleteCustomClass(big);
}

// The recorders log each set that arrives, so the test can tell forwarded tags from those the
// family keeps.
TEST_F(FamilyTest, SetsReachTheChildrenUnlessTheyAreTheFamilysOwn) {
    Object *r1 = NewRecorder(), *r2 = NewRecorder();
    Object *f = Family({r1, r2});
    auto setsTo = [](Object *o) {
        std::vector<ULONG> attrs;
        for (auto &[to, tag] : Recorder().sets)
            if (to == o) attrs.push_back(tag.ti_Tag);
        return attrs;
    };
    Set(f, {{kTestAttribute, 1}});
    Set(f, {{KELA_Notify_UserData, 2}});
    Set(f, {{kTestAttribute, 3}, {KELA_Family_Forward, 0}});
    Set(f, {{KELA_Family_Forward, 0}, {kTestAttribute, 4}, {KELA_Family_Forward, 1}});
    // The first set gives one kTestAttribute. The user data is the family's own and is not passed
    // on. The third list ends with Forward at 0 and delivers nothing, not even the tag before it.
    // In the fourth Forward ends at 1, so all three of its tags arrive. The last Forward value
    // thus decides for the whole list.
    EXPECT_EQ(setsTo(r1), (std::vector<ULONG>{kTestAttribute, KELA_Family_Forward, kTestAttribute, KELA_Family_Forward}));
    EXPECT_EQ(setsTo(r2), setsTo(r1));
    EXPECT_EQ(Get(f, KELA_Notify_UserData), 2u);
    EXPECT_EQ(Get(r1, KELA_Notify_UserData), 0u);

    // A menu attribute fires once on the family and never reaches the children.
    Notify(f, KELA_Menuitem_Checked, KELV_AnyValue, Addr(r1), {kTestMethod, KELV_Notify_Value, 0, 0});
    Notify(f, kTestAttribute, KELV_AnyValue, Addr(r1), {kOtherTestMethod, KELV_Notify_Value, 0, 0});
    // Clears what the earlier sets and the notification setup left in the logs, so that only the
    // next set is counted.
    Recorder().sets.clear();
    Taken();
    Set(f, {{kTestAttribute, 5}, {KELA_Menuitem_Checked, 1}});
    // The methods arrive in the order of the tags, not in the order the notifications were added.
    // Each appears once, although r1 is both a child and the destination.
    EXPECT_EQ(MethodsTo(Taken(), r1), (std::vector<ULONG>{kOtherTestMethod, kTestMethod}));
    EXPECT_EQ(setsTo(r1), (std::vector<ULONG>{kTestAttribute}));
    Dispose(f);
}

// The plain child cannot answer kTestAttribute and is passed over, so the second child's 22 wins
// and the third child's 33 is not used. For the help line the second child has 44 ready, but the
// family's own 5 comes first.
TEST_F(FamilyTest, GetsAskTheChildrenInOrder) {
    Object *plain = New("Notify.kel"), *second = NewRecorder(), *third = NewRecorder();
    Recorder().answers[{second, kTestAttribute}] = 22;
    Recorder().answers[{third, kTestAttribute}] = 33;
    Recorder().answers[{second, KELA_Notify_HelpLine}] = 44;
    Object *f = Family({plain, second, third});
    Set(f, {{KELA_Notify_HelpLine, 5}});
    EXPECT_EQ(Get(f, kTestAttribute), 22u) << "the first child that knows it";
    EXPECT_EQ(Get(f, KELA_Notify_HelpLine), 5u) << "the family's own attribute";
    EXPECT_EQ(Get(f, KELA_Notify_Version), KELMASTER_VERSION);
    EXPECT_FALSE(Answers(f, kOtherTestMethod)) << "no child knows it";
    Dispose(f);
}

// The window system's list methods move the family's own header; its children stay where
// they are (they are linked in the family's list).
TEST_F(FamilyTest, ListMethodsMoveOnlyTheFamily) {
    Object *a = New("Notify.kel"), *b = New("Notify.kel");
    Object *f = Family({a, b});
    MinList list;
    IExec->NewList(reinterpret_cast<List *>(&list));
    Do(f, {OM_ADDTAIL, Addr(&list)});
    // Head and tail are both the family's own node, so it is the only entry and no child was moved
    // along with it.
    EXPECT_EQ(list.mlh_Head, &KEL_OBJHEADER(f)->oh_Node);
    EXPECT_EQ(list.mlh_TailPred, &KEL_OBJHEADER(f)->oh_Node);
    EXPECT_EQ(Children(f), (std::vector<Object *>{a, b}));
    // Takes the family out of the local list before it is disposed, since disposal must not find
    // it linked there.
    Do(f, {OM_REMOVE});
    EXPECT_EQ(Children(f), (std::vector<Object *>{a, b}));
    Dispose(f);
}

TEST_F(FamilyTest, MutualExcludeClearsTheMaskedOthers) {
    Object *c0 = NewRecorder(), *c1 = NewRecorder(), *c2 = NewRecorder();
    Object *f = Family({c0, c1, c2});
    // Drops any sets recorded during construction, so that the size check below counts only those
    // of the method.
    Recorder().sets.clear();
    // The mask 5 is binary 101 and names children 0 and 2. c0 is the child passed in and is left
    // alone, c1 has no bit, so only c2 is cleared.
    Do(f, {KELM_Family_MutualExclude, Addr(c0), 5});
    ASSERT_EQ(Recorder().sets.size(), 1u);
    EXPECT_EQ(Recorder().sets[0].first, c2);
    EXPECT_EQ(Recorder().sets[0].second.ti_Tag, KELA_Menuitem_Checked);
    EXPECT_EQ(Recorder().sets[0].second.ti_Data, 0u);
    Dispose(f);
}

TEST_F(FamilyTest, MethodsAndGlobalInfoReachTheWholeTree) {
    Object *leaf = NewRecorder(), *inner = Family({leaf}), *late = NewRecorder();
    Object *f = Family({inner});
    Set(leaf, {{KELA_Notify_UserData, 9}});
    // The objects keep the address of this structure, so it must stay in scope while the tree uses
    // it.
    KEL_GlobalInfo gi{nullptr, nullptr};
    Do(f, {KELM_Notify_GlobalSetup, Addr(&gi)});
    // Word 0 of a recorder shows the global info it was set up with; the leaf is two levels below
    // f, so the method passed through the inner family.
    EXPECT_EQ(Word(leaf, 0), Addr(&gi));
    Do(inner, {KELM_Family_AddTail, Addr(late)});
    EXPECT_EQ(Word(late, 0), Addr(&gi)) << "a child added later is set up at once";

    EXPECT_EQ(Do(f, {KELM_Notify_FindObject, Addr(late)}), Addr(late));
    EXPECT_EQ(Do(f, {KELM_Notify_FindObject, Addr(f)}), Addr(f));
    EXPECT_EQ(Do(f, {KELM_Notify_FindUData, 9}), Addr(leaf));
    EXPECT_EQ(Do(f, {KELM_Notify_FindUData, 8}), 0u);
    ULONG line = 0;
    Set(leaf, {{KELA_Notify_HelpLine, 3}});
    // Only the leaf has user data 9, so the get passes both families and writes the leaf's value
    // through the pointer.
    EXPECT_EQ(Do(f, {KELM_Notify_GetUData, 9, KELA_Notify_HelpLine, Addr(&line)}), 1u);
    EXPECT_EQ(line, 3u);
    // The family's own user data is not 9, so its answer is 0 even though the leaf was set. The
    // result must not be read as nobody having matched.
    EXPECT_EQ(Do(f, {KELM_Notify_SetUData, 9, KELA_Notify_HelpLine, 4}), 0u) << "the family's own answer";
    EXPECT_EQ(Get(leaf, KELA_Notify_HelpLine), 4u) << "but the children got it";

    // A method no class knows goes to every child; KELM_Notify_Set stays with the family.
    Taken();
    Do(f, {kTestMethod, 1, 2, 3});
    EXPECT_EQ(MethodsTo(Taken(), leaf), (std::vector<ULONG>{kTestMethod}));
    // Unlike an unknown method, KELM_Notify_Set is handled by the family itself; the empty log
    // shows that no recorder received anything.
    Do(f, {KELM_Notify_Set, KELA_Notify_ObjectID, 6});
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(Get(f, KELA_Notify_ObjectID), 6u);
    Dispose(f);
}

// A family 10,000 deep, made, set up, searched, asked, set, sent a method and disposed on
// a task with an ordinary stack: no walk goes down it level by level.
TEST_F(FamilyTest, ATenThousandDeepFamilyWorksOnAnOrdinaryStack) {
    tavro::testing::TaskGroup group;
    tavro::testing::Worker worker(group, "deep family");
    // The whole life of the tree, disposal included, runs inside the worker, so that every
    // operation is held to that task's stack.
    worker.Run([&] {
        Object *leaf = NewRecorder();
        Set(leaf, {{KELA_Notify_UserData, 9}});
        Recorder().answers[{leaf, kTestAttribute}] = 22;
        Object *top = leaf;
        // Each pass wraps the tree so far in a new family, giving 10,000 families above one leaf.
        // A failed creation stops the loop, and the assertion below reports it.
        for (int i = 0; i < 10000 && top; i++) top = Family({top});
        ASSERT_NE(top, nullptr);
        KEL_GlobalInfo gi{nullptr, nullptr};
        Do(top, {KELM_Notify_GlobalSetup, Addr(&gi)});
        EXPECT_EQ(Word(leaf, 0), Addr(&gi));
        EXPECT_EQ(Do(top, {KELM_Notify_FindUData, 9}), Addr(leaf));
        EXPECT_EQ(Do(top, {KELM_Notify_FindObject, Addr(leaf)}), Addr(leaf));
        EXPECT_EQ(Get(top, kTestAttribute), 22u);
        Recorder().sets.clear();
        Set(top, {{kTestAttribute, 5}});
        // The leaf is the only recorder, so exactly one set must be logged however many families
        // passed it on.
        ASSERT_EQ(Recorder().sets.size(), 1u);
        EXPECT_EQ(Recorder().sets[0].first, leaf);
        Taken();
        Do(top, {kTestMethod, 1, 2, 3});
        EXPECT_EQ(MethodsTo(Taken(), leaf), (std::vector<ULONG>{kTestMethod}));
        Dispose(top);
    });
}

} // namespace
