// Group.kel through the library opened by name: its data and attributes, member changes
// and the change bracket, how methods travel through a tree, the cycle chain and the
// searches, in a real window of the bench.
#include "visible_bench.h"
#include <kel/group.h>
#include <gtest/gtest.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

// Tests build a tree from Leaf and Group objects, hand its top to Root, drive it with Do, Set or
// Get, and then read either the instance data through G and A or the calls that the recording
// classes logged, through Taken. Taken empties the log, so a test that wants a clean start calls
// it once and drops the result. Leaves come from a recording class. A group records only when it
// is asked to, because most tests need just its effect on its children.
class GroupTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        leaf_ = MakeClass(nullptr, "Area.kel");       // a recording visible object
        recordingGroup_ = MakeClass(nullptr, "Group.kel");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // window. TearDown still runs then, with roots_ empty.
        ASSERT_NE(OpenWindow(8), nullptr);
    }
    void TearDown() override {
        // Disposing a group takes its children along, so roots_ may hold only the tops of trees.
        // An object that is both listed here and a member of a listed group would be disposed
        // twice.
        for (Object *o : roots_) Dispose(o);
        VisibleBench::TearDown();
    }
    Object *Leaf(std::vector<TagItem> tags = {}) { return NewOf(leaf_, std::move(tags)); }
    // A group with the given children and attributes, disposed at the end of the test
    // (with its children) unless it becomes a child itself.
    Object *Group(std::vector<Object *> children, std::vector<TagItem> tags = {}, bool recording = false) {
        // The children go behind the caller's attributes in the tag list and keep the order given,
        // which becomes the order of the child list.
        for (Object *c : children) tags.push_back({KELA_Group_Child, Addr(c)});
        // A recording group is an instance of a subclass of Group.kel, so the methods sent to it
        // show up in Taken. One made straight from Group.kel leaves no trace of its own there.
        Object *g = recording ? NewOf(recordingGroup_, tags) : New("Group.kel", tags);
        EXPECT_NE(g, nullptr);
        return g;
    }
    // emplace_back returns the new element, so a test can wrap the creation and keep the pointer
    // in one expression.
    Object *Root(Object *g) { return roots_.emplace_back(g); }
    // The offset is taken from Group.kel itself and not from the object's own class, so the same
    // accessor works for plain groups and for instances of the recording subclass.
    static KEL_GroupData *G(Object *o) { return static_cast<KEL_GroupData *>(INST_DATA(GroupClassOf(), o)); }
    static KELP_Class *GroupClassOf() { return kelIface_->KEL_GetClass("Group.kel"); }
    static KEL_AreaData *A(Object *o) { return KEL_AREADATA(o); }
    static std::vector<Object *> Children(Object *g) {
        std::vector<Object *> out;
        // The list ends at its tail node, whose mln_Succ is null. For an empty list the head
        // already is that node and the result stays empty. BASEOBJECT turns the node in the object
        // header back into the object pointer.
        for (MinNode *n = G(g)->gd_Children.mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    static bool Shown(Object *o) { return A(o)->mad_Flags & KELADF_SHOWN; }

    KEL_CustomClass *leaf_ = nullptr, *recordingGroup_ = nullptr;
    // Tops of the trees that TearDown disposes. An object taken out of its group belongs to the
    // test again, which must dispose it or put it into another group.
    std::vector<Object *> roots_;
};

TEST_F(GroupTest, CreationDefaults) {
    Object *a = Leaf();
    Object *g = Root(Group({a}));
    EXPECT_EQ(Children(g), std::vector<Object *>{a});
    // Word 4 of an object holds its parent, and word 0 the global info that Attach hands down.
    // Later tests read both the same way.
    EXPECT_EQ(Word(a, 4), Addr(g)) << "parent word";
    EXPECT_TRUE(A(g)->mad_Flags & KELADF_GROUP);
    EXPECT_FALSE(A(g)->mad_Flags & KELADF_FILLONUPDATE);
    EXPECT_TRUE(A(g)->mad_Flags2 & KELADF2_LAYOUTFLAG);
    EXPECT_EQ(G(g)->gd_ColumnCount, 1);
    EXPECT_EQ(G(g)->gd_RowCount, 0x7fff);
    EXPECT_EQ(G(g)->gd_HorizSpacing, -100);
    // The whole flag word is compared, so a new default flag breaks this line. Both alignments are
    // two-bit fields that start at 1.
    EXPECT_EQ(G(g)->gd_Flags, ULONG(KELGDF_PAGELIMIT | (1 << KELGDF_HALIGNSHIFT) | (1 << KELGDF_VALIGNSHIFT)));
    // A missing child fails the creation and takes the others with it.
    Object *b = Leaf();
    EXPECT_EQ(New("Group.kel", {{KELA_Group_Child, Addr(b)}, {KELA_Group_Child, 0}}), nullptr);
    // Two leaves were made, a and b. A count of 1 shows that the failed creation disposed b, so a
    // caller must not dispose the children it passed to a group that could not be made.
    EXPECT_EQ(leaf_->kcc_Class->cl_ObjectCount, 1u) << "only a is left";
}

TEST_F(GroupTest, SetConsumesGroupAttributes) {
    Object *child = Leaf();
    Object *g = Root(Group({child}, {{KELA_Group_Columns, 3}}));
    Object *watcher = NewRecorder();
    Notify(g, KELA_Group_HorizSpacing, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_AnyValue, 0});
    TagItem tags[] = {{KELA_Group_HorizSpacing, 4}, {KELA_Group_Columns, 0}, {TAG_DONE, 0}};
    // SetAttrsA is called directly on a local array because the group writes TAG_IGNORE over the
    // tags it has handled, and the test has to see the changed array afterwards.
    EXPECT_EQ(IIntuition->SetAttrsA(g, tags), 0u);
    EXPECT_EQ(tags[0].ti_Tag, ULONG(TAG_IGNORE));
    EXPECT_EQ(tags[1].ti_Tag, ULONG(TAG_IGNORE));
    EXPECT_TRUE(MethodsTo(Taken(), watcher).empty()) << "Area's set (and its notifications) not reached";
    EXPECT_EQ(G(g)->gd_HorizSpacing, 4);
    EXPECT_EQ(G(g)->gd_ColumnCount, 1) << "0 columns are 1";
    // ULONG(-5) is 0xfffffffb. It ends at 0x7fff, the largest positive 16-bit value, while 0 above
    // ended at 1.
    Set(g, {{KELA_Group_Columns, ULONG(-5)}});
    EXPECT_EQ(G(g)->gd_ColumnCount, 0x7fff);
    EXPECT_EQ(Get(g, KELA_Group_Mode), ULONG(KELGROUP_COLUMNS));
    // Mode follows whichever attribute was set last: Columns had made it KELGROUP_COLUMNS, and
    // Horiz FALSE turns it into KELGROUP_VERTICAL.
    Set(g, {{KELA_Group_Horiz, FALSE}});
    EXPECT_EQ(Get(g, KELA_Group_Mode), ULONG(KELGROUP_VERTICAL));
    // 6 is binary 110. The field keeps 10, which is 2, and the third bit must not spill into the
    // neighbouring flags.
    Set(g, {{KELA_Group_HorizAlign, 6}});
    EXPECT_EQ(Get(g, KELA_Group_HorizAlign), 2u) << "the low two bits";
    // Forward FALSE: Area's set takes the attribute, the children do not see it.
    Recorder().sets.clear();
    // Forward FALSE holds for this one call. The two sets below come without it and reach the
    // child again.
    Set(g, {{KELA_Group_Forward, FALSE}, {KELA_Area_Selected, TRUE}});
    EXPECT_TRUE(A(g)->mad_Flags & KELADF_SELECTED);
    EXPECT_FALSE(A(child)->mad_Flags & KELADF_SELECTED);
    Set(g, {{KELA_Area_Selected, FALSE}});
    EXPECT_FALSE(A(g)->mad_Flags & KELADF_SELECTED);
    Set(g, {{KELA_Area_Selected, TRUE}});
    EXPECT_TRUE(A(child)->mad_Flags & KELADF_SELECTED) << "forwarded by default";
    Dispose(watcher);
}

TEST_F(GroupTest, ActivePageSpecialValuesAndNotification) {
    // Each row starts from a fresh group on page 3. Pages count from 0, and the fifth child floats
    // and is no page, so 3 is the last one and 9 is clamped to 3, not 4. From there -2 steps back
    // to 2, -3 stays on 3, -4 comes out at 0, and -1 gives the last page.
    const struct {
        LONG asked;
        LONG page;
    } table[] = {{-3, 3}, {-4, 0}, {-2, 2}, {-1, 3}, {9, 3}, {1, 1}, {-7, 0}};
    for (const auto &row : table) {
        Object *g = Root(Group({Leaf(), Leaf(), Leaf(), Leaf(), Leaf({{KELA_Area_Floating, TRUE}})},
                               {{KELA_Group_PageMode, TRUE}, {KELA_Group_ActivePage, 3}}));
        Object *watcher = NewRecorder();
        // KELV_AnyValue inside the message is replaced by the value that triggered the
        // notification, which is why args[0] below can be compared with the page.
        Notify(g, KELA_Group_ActivePage, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_AnyValue, 0});
        TagItem tags[] = {{KELA_Group_ActivePage, ULONG(row.asked)}, {TAG_DONE, 0}};
        IIntuition->SetAttrsA(g, tags);
        EXPECT_EQ(Get(g, KELA_Group_ActivePage), ULONG(row.page)) << row.asked;
        std::vector<Received> got = Taken();
        // Rows such as -3 leave the page at 3 and must still notify exactly once, so the set may
        // not skip the notification when old and new page are equal.
        ASSERT_EQ(MethodsTo(got, watcher).size(), 1u) << row.asked << ": notified also when unchanged";
        EXPECT_EQ(got.back().args[0], ULONG(row.page)) << "the notification carries the clamped page";
        Dispose(watcher);
    }
}

TEST_F(GroupTest, GetAsksTheChildrenUnlessAskingItself) {
    Object *third = Leaf();
    Object *g = Root(Group({Leaf(), Leaf(), third}));
    // Only the third child answers this attribute. The group does not know it either, so 42 can
    // only come from a search that goes on past children without an answer.
    Recorder().answers[{third, kTestAttribute}] = 42;
    EXPECT_EQ(Get(g, kTestAttribute), 42u);
    G(g)->gd_Flags |= KELGDF_ASKMYSELF; // as the group's own notification set-up does
    // With the flag set the group answers for itself alone, and an attribute known just to a child
    // counts as unknown. The flag has to be cleared again before ordinary gets can reach the
    // children.
    EXPECT_FALSE(Answers(g, kTestAttribute));
    G(g)->gd_Flags &= ~ULONG(KELGDF_ASKMYSELF);
    EXPECT_EQ(Get(g, KELA_Group_ChildCount), 3u);
    // The answer is the address of the list inside the group's instance data, not a copy, so it
    // changes with the members.
    EXPECT_EQ(Get(g, KELA_Group_ChildList), Addr(&G(g)->gd_Children));
}

TEST_F(GroupTest, GridRecordsComeFromThePoolBeyondEight) {
    // 16 children in 4 columns give 4 rows, so 4 + 4 = 8 records, which fit into gd_Lines inside
    // the group. 17 children need a fifth row, and 4 + 5 = 9 go to the pool.
    for (const auto &[children, pooled] : {std::pair{16, false}, std::pair{17, true}}) {
        std::vector<Object *> leaves;
        for (int k = 0; k < children; k++) leaves.push_back(Leaf());
        Object *g = Root(Group(leaves, {{KELA_Group_Columns, 4}}));
        Attach(g);
        ASSERT_TRUE(SetupIn(g));
        // Asking for the sizes is the step that creates the line records, and it needs a group
        // that has been set up.
        kel_->KELP_AskMinMax(g);
        KEL_GroupData *d = G(g);
        ASSERT_NE(d->gd_Columns, nullptr);
        EXPECT_EQ(d->gd_ColumnCount + d->gd_RowCount, pooled ? 9 : 8);
        EXPECT_EQ((d->gd_Flags & KELGDF_POOLEDLINES) != 0, pooled);
        EXPECT_EQ(d->gd_Columns == d->gd_Lines, !pooled);
        // Columns and rows share one block, the rows directly behind the columns, whether the
        // block is gd_Lines or comes from the pool.
        EXPECT_EQ(d->gd_Rows, d->gd_Columns + d->gd_ColumnCount);
        kel_->KELP_Cleanup(g);
        EXPECT_EQ(d->gd_Columns, nullptr) << "clean-up gives the records back";
        EXPECT_FALSE(d->gd_Flags & KELGDF_POOLEDLINES);
    }
}

TEST_F(GroupTest, MoveMemberPositions) {
    // The last of four children is moved. A position from 0 up is the index it ends at, and a
    // negative one counts from the end: -2 gives 4 - 2 = 2, -3 gives 1. Values past either end are
    // clamped, so 9 lands last and -9 first.
    const struct {
        LONG position;
        std::vector<int> order;
    } table[] = {{0, {3, 0, 1, 2}}, {-1, {0, 1, 2, 3}}, {1, {0, 3, 1, 2}},  {2, {0, 1, 3, 2}},
                 {9, {0, 1, 2, 3}}, {-2, {0, 1, 3, 2}}, {-3, {0, 3, 1, 2}}, {-9, {3, 0, 1, 2}}};
    for (const auto &row : table) {
        Object *c[4] = {Leaf(), Leaf(), Leaf(), Leaf()};
        Object *g = Root(Group({c[0], c[1], c[2], c[3]}));
        Do(g, {KELM_Group_MoveMember, Addr(c[3]), ULONG(row.position)});
        std::vector<Object *> expected;
        for (int k : row.order) expected.push_back(c[k]);
        EXPECT_EQ(Children(g), expected) << row.position;
    }
}

TEST_F(GroupTest, MembersJoinAndLeaveOnlyTheirOwnGroup) {
    Object *a = Leaf(), *b = Leaf(), *stranger = Leaf();
    Object *g = Root(Group({a, b})), *other = Root(Group({stranger}));
    Object *loose = Leaf();
    // A refused call answers 0 and must leave both child lists as they were. The comparisons
    // further down prove that for the null, the group itself and the member of the other group.
    EXPECT_EQ(Do(g, {OM_ADDMEMBER, 0}), 0u);
    EXPECT_EQ(Do(g, {OM_ADDMEMBER, Addr(g)}), 0u);
    EXPECT_EQ(Do(g, {OM_ADDMEMBER, Addr(stranger)}), 0u) << "a member of another group stays there";
    EXPECT_EQ(Do(g, {KELM_Family_Insert, Addr(loose), Addr(stranger)}), 0u) << "the predecessor is not ours";
    EXPECT_EQ(Do(g, {OM_REMMEMBER, Addr(stranger)}), 0u);
    Do(g, {KELM_Group_MoveMember, Addr(stranger), 0});
    EXPECT_EQ(Children(other), std::vector<Object *>{stranger});
    // The predecessor is a member this time, so loose goes directly behind a. Until this call
    // succeeds the group does not own it.
    EXPECT_EQ(Do(g, {KELM_Family_Insert, Addr(loose), Addr(a)}), 1u);
    EXPECT_EQ(Children(g), (std::vector<Object *>{a, loose, b}));
    // Removing -1 answers the first child until the group is empty.
    Attach(g);
    // The group has to be set up here, or the check that leaving members are cleaned up would pass
    // without any work being done.
    ASSERT_TRUE(SetupIn(g));
    std::vector<Object *> removed;
    while (ULONG got = Do(g, {OM_REMMEMBER, ULONG(-1)})) removed.push_back(reinterpret_cast<Object *>(got));
    EXPECT_EQ(removed, (std::vector<Object *>{a, loose, b}));
    EXPECT_TRUE(Children(g).empty());
    for (Object *o : removed) {
        // A removed child has no parent any more and belongs to the test, which disposes it here
        // because TearDown reaches only what is still in a tree.
        EXPECT_EQ(Word(o, 4), 0u);
        EXPECT_EQ(A(o)->mad_SetupMark, 0) << "cleaned up on the way out";
        Dispose(o);
    }
    kel_->KELP_Cleanup(g);
}

TEST_F(GroupTest, SortTransferAndGetChildWorkOnTheChildList) {
    Object *a = Leaf(), *b = Leaf(), *c = Leaf();
    Object *from = Root(Group({a, b, c})), *to = Root(Group({}));
    // Sort takes the children in their new order, closed by a 0.
    Do(from, {KELM_Group_Sort, Addr(c), Addr(a), Addr(b), 0});
    EXPECT_EQ(Children(from), (std::vector<Object *>{c, a, b}));
    // The index counts from 0 in the sorted list c, a, b, so 1 is a. In the next call the last
    // argument is the child to start from, and the one after a is b.
    EXPECT_EQ(Do(from, {KELM_Family_GetChild, 1, 0}), Addr(a));
    EXPECT_EQ(Do(from, {KELM_Family_GetChild, ULONG(KELV_GetChild_Next), Addr(a)}), Addr(b));
    // Transfer moves the members over in their order and sets their parent anew, so from now on
    // they are disposed with the other group.
    Do(from, {KELM_Group_Transfer, Addr(to)});
    EXPECT_TRUE(Children(from).empty());
    EXPECT_EQ(Children(to), (std::vector<Object *>{c, a, b}));
    EXPECT_EQ(Word(a, 4), Addr(to));
}

TEST_F(GroupTest, ChildrenMarkedSoGoAtTheGroupsCleanup) {
    Object *kept = Leaf(), *temporary = Leaf();
    Object *g = Root(Group({kept, temporary}));
    Attach(g);
    ASSERT_TRUE(SetupIn(g));
    A(temporary)->mad_Flags2 |= KELADF2_DISPOSEATCLEANUP; // as a class marks a child it made for one window
    kel_->KELP_Cleanup(g);
    EXPECT_EQ(Children(g), std::vector<Object *>{kept});
    // The shorter child list alone could mean that the child was just removed. The object count
    // shows that it was disposed as well.
    EXPECT_EQ(leaf_->kcc_Class->cl_ObjectCount, 1u);
}

TEST_F(GroupTest, ChangesNestAndOnlyTheOutermostLaysOut) {
    Object *inner = Group({Leaf()});
    Object *root = Root(Group({inner, Leaf()}));
    Open(root, 0, 0, 100, 50);
    // Two pairs on one group: one layout, at the second ExitChange.
    Do(inner, {KELM_Group_InitChange});
    // gd_ChangeCount goes 1, 2, 1, 0 over these four calls. The size calculation waits for the 0,
    // so an inner pair costs no layout.
    Do(inner, {KELM_Group_InitChange});
    Do(inner, {KELM_Group_ExitChange});
    EXPECT_EQ(Bench().calcMinMax, 0);
    Do(inner, {KELM_Group_ExitChange});
    EXPECT_EQ(Bench().calcMinMax, 1);
    EXPECT_TRUE(Shown(inner));
    // An open change of the ancestor: the child frees its records, lays nothing out.
    Bench().calcMinMax = 0;
    // The records are created first so that the check below can see them freed. The inner exit
    // drops them because they may be stale, and the root's exit, which closes the last open
    // change, does the one calculation for both.
    kel_->KELP_AskMinMax(inner);
    ASSERT_NE(G(inner)->gd_Columns, nullptr);
    Do(root, {KELM_Group_InitChange});
    Do(inner, {KELM_Group_InitChange});
    Do(inner, {KELM_Group_ExitChange});
    EXPECT_EQ(G(inner)->gd_Columns, nullptr);
    EXPECT_EQ(Bench().calcMinMax, 0);
    Do(root, {KELM_Group_ExitChange});
    EXPECT_EQ(Bench().calcMinMax, 1);
    // ExitChange2 with 0 only closes the bracket.
    Bench().calcMinMax = 0;
    kel_->KELP_AskMinMax(inner);
    // The same pointer after the bracket shows that the records were neither freed nor built
    // again.
    KEL_GroupLine *lines = G(inner)->gd_Columns;
    Do(inner, {KELM_Group_InitChange});
    Do(inner, {KELM_Group_ExitChange2, 0});
    EXPECT_EQ(G(inner)->gd_ChangeCount, 0);
    EXPECT_EQ(G(inner)->gd_Columns, lines);
    EXPECT_EQ(Bench().calcMinMax, 0);
    // The window cannot take the new sizes: it recalculates itself.
    Bench().calcMinMaxAnswer = 0;
    Do(inner, {KELM_Group_InitChange});
    Do(inner, {KELM_Group_ExitChange});
    EXPECT_EQ(Bench().recalcs, 1);
    Close(root);
    // Without render info only the counter moves.
    Bench().calcMinMax = Bench().recalcs = 0;
    // The group was closed above and has no render info, so there is no window to ask. The counter
    // must still return to 0, or a later change would never lay out.
    Do(inner, {KELM_Group_InitChange});
    Do(inner, {KELM_Group_ExitChange});
    EXPECT_EQ(G(inner)->gd_ChangeCount, 0);
    EXPECT_EQ(Bench().calcMinMax + Bench().recalcs, 0);
}

TEST_F(GroupTest, DetachReachesTheSubtreeOfARemovedGroupOnly) {
    Object *grandchild = Leaf(), *plain = Leaf();
    Object *sub = Group({grandchild});
    Object *root = Root(Group({sub, plain}));
    // The tree is attached but not set up, so no cleanup or hide methods mix into the record.
    // Detach is then the one method the grandchild gets.
    Attach(root);
    Do(root, {OM_REMMEMBER, Addr(plain)});
    Do(root, {OM_REMMEMBER, Addr(sub)});
    std::vector<Received> got = Taken();
    EXPECT_EQ(MethodsTo(got, grandchild), std::vector<ULONG>{KELM_Group_Detach});
    EXPECT_TRUE(MethodsTo(got, plain).empty());
    Dispose(sub);
    Dispose(plain);
}

TEST_F(GroupTest, UnknownMethodsReachEveryObjectOnce) {
    Object *a = Leaf(), *b = Leaf(), *c = Leaf();
    // The sub-group records here because it has to show that it receives the method itself besides
    // passing it on to b and c.
    Object *sub = Group({b, c}, {}, true);
    Object *root = Root(Group({a, sub}));
    EXPECT_EQ(Do(root, {kTestMethod, 1, 2, 3}), 0u);
    std::vector<Received> got = Taken();
    for (Object *o : {a, b, c, sub}) EXPECT_EQ(MethodsTo(got, o), std::vector<ULONG>{kTestMethod});
    EXPECT_EQ(Do(root, {KELM_Group_Distribute, 0, 0, 0}), 0u);
    got = Taken();
    for (Object *o : {a, sub}) EXPECT_EQ(MethodsTo(got, o), std::vector<ULONG>{KELM_Group_Distribute});
    // Methods that climb go to the parent, never down.
    Do(b, {KELM_Area_MakeVisible, 0, 0, 0});
    got = Taken();
    EXPECT_EQ(MethodsTo(got, sub), std::vector<ULONG>{KELM_Area_MakeVisible});
    EXPECT_TRUE(MethodsTo(got, c).empty());
}

TEST_F(GroupTest, WindowInputReachesShownEnabledChildrenThatAskedForIt) {
    Object *wants = Leaf(), *disabled = Leaf(), *hidden = Leaf(), *other = Leaf(), *deep = Leaf();
    Object *sub = Group({deep});
    Object *root = Root(Group({wants, disabled, hidden, other, sub}));
    Open(root, 0, 0, 100, 100);
    // Four leaves ask for the same event, so only its state can keep disabled or hidden from
    // getting it. The leaf called other is shown and enabled but asked for a different event.
    for (Object *o : {wants, disabled, hidden, deep}) kel_->KEL_RequestIDCMP(o, IDCMP_MOUSEBUTTONS);
    kel_->KEL_RequestIDCMP(other, IDCMP_RAWKEY);
    Set(disabled, {{KELA_Area_Disabled, TRUE}});
    kel_->KEL_Hide(hidden);
    // Opening, disabling and hiding have sent methods of their own. They are dropped so that the
    // lists below hold only the input.
    Taken();
    IntuiMessage click = Message(IDCMP_MOUSEBUTTONS, SELECTDOWN, 0, 5, 5);
    Do(root, {KELM_Group_HandleInput, Addr(&click)});
    std::vector<Received> got = Taken();
    EXPECT_EQ(MethodsTo(got, wants), std::vector<ULONG>{KELM_Group_HandleInput});
    EXPECT_EQ(MethodsTo(got, deep), std::vector<ULONG>{KELM_Group_HandleInput}) << "through the sub-group";
    for (Object *o : {disabled, hidden, other}) EXPECT_TRUE(MethodsTo(got, o).empty());
    EXPECT_EQ(Do(root, {KELM_Group_HandleInput, 0}), 0u);
    EXPECT_TRUE(Taken().empty());
    Close(root);
}

// A group's own request outlasts its children's: a child giving up the flag leaves it
// with the group and its ancestors until the group gives it up too.
TEST_F(GroupTest, AGroupKeepsTheEventFlagsItAskedForItself) {
    Object *a = Leaf(), *b = Leaf();
    Object *sub = Group({a, b});
    Object *root = Root(Group({sub}));
    auto flags = [](Object *o) { return KEL_AREADATA(o)->mad_InputClasses; };
    kel_->KEL_RequestIDCMP(sub, IDCMP_INTUITICKS);
    kel_->KEL_RequestIDCMP(a, IDCMP_INTUITICKS | IDCMP_MOUSEMOVE);
    kel_->KEL_RejectIDCMP(a, IDCMP_INTUITICKS | IDCMP_MOUSEMOVE);
    EXPECT_EQ(flags(a), 0u);
    // IDCMP_MOUSEMOVE was asked for by the child alone and vanishes from the ancestors with it.
    // IDCMP_INTUITICKS stays because the sub-group's own request still stands.
    for (Object *o : {sub, root}) EXPECT_EQ(flags(o), ULONG(IDCMP_INTUITICKS)) << (o == sub ? "the group" : "the root");
    kel_->KEL_RejectIDCMP(sub, IDCMP_INTUITICKS);
    for (Object *o : {sub, root}) EXPECT_EQ(flags(o), 0u) << (o == sub ? "the group" : "the root");
}

TEST_F(GroupTest, GlobalSetupIsWrittenIntoTheWholeSubtree) {
    Object *deep = Leaf(), *leaf = Leaf();
    // The sub-group records so that a global setup message sent to it would be noticed. The info
    // is expected to be written straight into the objects instead.
    Object *sub = Group({deep}, {}, true);
    Object *root = Root(Group({leaf, sub}));
    Taken();
    Attach(root);
    for (Object *o : {root, sub, deep, leaf}) EXPECT_EQ(Word(o, 0), Addr(&globalInfo_));
    EXPECT_TRUE(Taken().empty()) << "no child receives the message itself";
    // A group joining a set-up tree takes the info and is set up with it.
    ASSERT_TRUE(SetupIn(root));
    Object *late = Leaf();
    Object *joining = Group({late});
    EXPECT_EQ(Do(root, {OM_ADDMEMBER, Addr(joining)}), 1u);
    EXPECT_EQ(Word(late, 0), Addr(&globalInfo_));
    // Render info in the leaf, two levels below the root, shows that the setup ran through the
    // joining group and did not stop at it.
    EXPECT_EQ(KEL_AREADATA(late)->mad_RenderInfo, ri_);
    kel_->KELP_Cleanup(root);
}

TEST_F(GroupTest, NotificationsGoWhereTheAttributeIsKnown) {
    Object *a = Leaf(), *b = Leaf(), *c = Leaf();
    Object *root = Root(Group({a, b, c}));
    // Two children know the test attribute and only b knows KELA_Virtgroup_Left. The first request
    // must therefore land on a and c, giving two notifications. The second must not be handed to
    // the children at all, although b would answer it, so kOtherTestMethod never arrives.
    Recorder().answers[{a, kTestAttribute}] = 1;
    Recorder().answers[{c, kTestAttribute}] = 1;
    Recorder().answers[{b, KELA_Virtgroup_Left}] = 1;
    Object *watcher = NewRecorder();
    Notify(root, kTestAttribute, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_AnyValue, 0});
    Notify(root, KELA_Virtgroup_Left, KELV_AnyValue, Addr(watcher), {kOtherTestMethod, KELV_AnyValue, 0});
    Notify(root, KELA_Area_Disabled, KELV_AnyValue, Addr(watcher), {kTestMethod, KELV_AnyValue, 0});
    for (Object *o : {a, b, c}) Set(o, {{kTestAttribute, 5}, {KELA_Virtgroup_Left, 5}});
    EXPECT_EQ(MethodsTo(Taken(), watcher), (std::vector<ULONG>{kTestMethod, kTestMethod}));
    // The group knows Disabled itself: the notification is its own, not its children's.
    Set(a, {{KELA_Area_Disabled, TRUE}});
    EXPECT_TRUE(MethodsTo(Taken(), watcher).empty());
    // The set is passed on to three children, and the watcher still hears of it once, because the
    // request sits on the group alone.
    Set(root, {{KELA_Area_Disabled, TRUE}});
    EXPECT_EQ(MethodsTo(Taken(), watcher), std::vector<ULONG>{kTestMethod});
    EXPECT_TRUE(A(b)->mad_Flags & KELADF_DISABLED) << "passed to every child";
    Dispose(watcher);
}

TEST_F(GroupTest, ShowChoosesPagesCellsAndFloatingChildren) {
    Object *a = Leaf(), *f = Leaf({{KELA_Area_Floating, TRUE}}), *b = Leaf();
    // Without the floating f, a is page 0 and b page 1. If f were counted, page 1 would be f and b
    // would stay hidden.
    Object *pages = Root(Group({a, f, b}, {{KELA_Group_PageMode, TRUE}, {KELA_Group_ActivePage, 1}}));
    Open(pages, 0, 0, 100, 50);
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(b)) << "the floating child is not counted as a page";
    EXPECT_TRUE(Shown(f));
    Close(pages);
    Set(f, {{KELA_Area_Visible, FALSE}});
    Open(pages, 0, 0, 100, 50);
    EXPECT_FALSE(Shown(f));
    Close(pages);

    Object *c[3] = {Leaf(), Leaf(), Leaf()};
    Object *grid = Root(Group({c[0], c[1], c[2]}, {{KELA_Group_Columns, 2}}));
    Attach(grid);
    ASSERT_TRUE(SetupIn(grid));
    // The layout must run before gd_Columns is touched, since the line records have to exist. With
    // 2 columns, c[0] and c[2] stand in column 0 and c[1] in column 1, so hiding column 1 takes
    // away c[1] alone.
    LayOut(grid, 0, 0, 100, 50);
    G(grid)->gd_Columns[1].gl_Visible = 0; // as the layout marks a column it hides
    kel_->KEL_Show(grid);
    EXPECT_TRUE(Shown(c[0]));
    EXPECT_FALSE(Shown(c[1]));
    EXPECT_TRUE(Shown(c[2]));
    Close(grid);
}

TEST_F(GroupTest, AFailedChildSetupUndoesOnlyWhatWasSetUp) {
    Object *c[4] = {Leaf(), Leaf(), Leaf(), Leaf()};
    Object *g = Root(Group({c[0], c[1], c[2], c[3]}));
    Attach(g);
    // The hook answers 0 to the setup of c[2], 1 to any other setup and 0 to other methods. It
    // captures the local array by reference, so it has to be cleared before the test returns.
    Recorder().onMethod = [&](const Received &r) -> ULONG {
        return r.method == KELM_Area_Setup && r.to == c[2] ? 0 : r.method == KELM_Area_Setup;
    };
    EXPECT_FALSE(SetupIn(g));
    std::vector<Received> got;
    for (const Received &r : Taken())
        if (r.method == KELM_Area_Setup || r.method == KELM_Area_Cleanup) got.push_back(r);
    EXPECT_EQ(MethodsTo(got, c[0]), (std::vector<ULONG>{KELM_Area_Setup, KELM_Area_Cleanup}));
    EXPECT_EQ(MethodsTo(got, c[1]), (std::vector<ULONG>{KELM_Area_Setup, KELM_Area_Cleanup}));
    // The child that failed gets no cleanup, because it was never set up, and the one behind it is
    // not asked at all. Each cleanup thus matches one successful setup.
    EXPECT_EQ(MethodsTo(got, c[2]), std::vector<ULONG>{KELM_Area_Setup});
    EXPECT_TRUE(MethodsTo(got, c[3]).empty());
    EXPECT_EQ(A(g)->mad_SetupMark, 0);
    Recorder().onMethod = nullptr;
}

TEST_F(GroupTest, CycleChainFollowsTheTree) {
    Object *a = Leaf(), *b = Leaf(), *c = Leaf(), *hidden = Leaf();
    Object *off = Leaf({{KELA_Area_CycleChain, TRUE}});
    Object *disabled = Group({off});
    Object *pages = Group({Leaf(), hidden}, {{KELA_Group_PageMode, TRUE}});
    Object *root = Root(Group({a, b, disabled, pages, c}));
    Open(root, 0, 0, 200, 100);
    // The flags are set in the order c, a, b, while the list must come out as a, b, c: the
    // position in the tree decides. The last object lies on page 1 of a group that shows page 0
    // and has to be left out.
    for (Object *o : {c, a, b, hidden}) Set(o, {{KELA_Area_CycleChain, TRUE}});
    Set(disabled, {{KELA_Area_Disabled, TRUE}});
    Object *array[1024] = {};
    // The method writes its count back into the third word of the message, so the message is a
    // local array sent with DoMethodA, where the result can be read.
    ULONG msg[] = {KELM_Group_BuildCycleList, Addr(array), 0};
    IIntuition->DoMethodA(root, reinterpret_cast<Msg>(msg));
    EXPECT_EQ(msg[2], 3u);
    EXPECT_EQ(std::vector<Object *>(array, array + msg[2]), (std::vector<Object *>{a, b, c}));
    // Scrolled out of a virtual group's view: not shown, still in the chain.
    Close(root);
    A(b)->mad_Flags |= KELADF_INVIRTUALGROUP;
    msg[2] = 0;
    // After Close nothing is shown. Marking the root by hand lets the search enter the tree, where
    // a and c drop out as hidden and b stays because of its virtual group flag. Both flags are
    // taken back afterwards.
    A(root)->mad_Flags |= KELADF_SHOWN;
    IIntuition->DoMethodA(root, reinterpret_cast<Msg>(msg));
    EXPECT_EQ(std::vector<Object *>(array, array + msg[2]), std::vector<Object *>{b});
    A(root)->mad_Flags &= ~ULONG(KELADF_SHOWN);
    A(b)->mad_Flags &= ~ULONG(KELADF_INVIRTUALGROUP);
    // Clearing has no conditions: it also reaches the leaf on the hidden page and the one in the
    // disabled group, which the list had skipped.
    Do(root, {KELM_Group_ClearCycleFlags});
    for (Object *o : {a, b, c, hidden, off}) EXPECT_FALSE(A(o)->mad_Flags & KELADF_CYCLECHAIN);
}

TEST_F(GroupTest, WhichObjectAtTheBoxEdge) {
    Object *child = Leaf();
    Object *root = Root(Group({child}, {{KELA_Area_Frame, Addr("00AAAA")}}));
    Open(root, 0, 0, 60, 60);
    kel_->KEL_LayoutObj(child, 10, 10, 40, 40, 0);
    const KEL_AreaData *c = A(child);
    ASSERT_EQ(c->mad_Left, 10);
    // The last column that belongs to the child. With left 10 and width 40 it is 49, and 50
    // already belongs to the root around it.
    const LONG right = c->mad_Left + c->mad_Width - 1;
    EXPECT_EQ(Do(root, {KELM_Area_WhichObject, ULONG(right), ULONG(c->mad_Top)}), Addr(child));
    EXPECT_EQ(Do(root, {KELM_Area_WhichObject, ULONG(right + 1), ULONG(c->mad_Top)}), Addr(root));
    EXPECT_EQ(Do(root, {KELM_Area_WhichObject, 60, 0}), 0u) << "outside the root";
    // A leaf asked directly answers with itself when the point is inside its box.
    EXPECT_EQ(Do(child, {KELM_Area_WhichObject, ULONG(c->mad_Left), ULONG(c->mad_Top)}), Addr(child));
    Close(root);
    EXPECT_EQ(Do(root, {KELM_Area_WhichObject, 20, 20}), 0u) << "nothing is found while hidden";
}

TEST_F(GroupTest, UserDataSearches) {
    Object *a = Leaf({{KELA_Notify_UserData, 7}}), *b = Leaf({{KELA_Notify_UserData, 7}}), *other = Leaf();
    Object *sub = Group({b}, {{KELA_Notify_UserData, 3}}, true);
    Object *root = Root(Group({a, sub, other}, {{KELA_Notify_UserData, 7}}, true));
    EXPECT_EQ(Do(root, {KELM_Notify_FindUData, 3}), Addr(sub));
    EXPECT_EQ(Do(root, {KELM_Notify_FindObject, Addr(b)}), Addr(b));
    // The search covers the group and what lies below it, so an object elsewhere in the tree is
    // not found.
    EXPECT_EQ(Do(sub, {KELM_Notify_FindObject, Addr(a)}), 0u);
    Recorder().sets.clear();
    Do(root, {KELM_Notify_SetUData, 7, kTestAttribute, 1});
    // The root's own set then goes on to its children, as every group set does.
    std::vector<Object *> order;
    for (auto &[o, tag] : Recorder().sets)
        if (tag.ti_Tag == kTestAttribute && order.size() < 3) order.push_back(o);
    EXPECT_EQ(order, (std::vector<Object *>{a, b, root})) << "descendants first, the group last";
    Recorder().sets.clear();
    EXPECT_EQ(Do(root, {KELM_Notify_SetUDataOnce, 7, kTestAttribute, 2}), 1u);
    ASSERT_FALSE(Recorder().sets.empty());
    EXPECT_EQ(Recorder().sets.front().first, root) << "the group is tested first";
    ULONG word = 99;
    // The object with 3 is found, but neither it nor its child knows the attribute yet. The answer
    // is 0 and the caller's word stays untouched.
    EXPECT_EQ(Do(root, {KELM_Notify_GetUData, 3, kTestAttribute, Addr(&word)}), 0u);
    EXPECT_EQ(word, 99u);
    Recorder().answers[{b, kTestAttribute}] = 5;
    // The search starts at the sub-group, because the root carries 7 too. The sub-group itself has
    // 3, so b is the match.
    EXPECT_EQ(Do(sub, {KELM_Notify_GetUData, 7, kTestAttribute, Addr(&word)}), 1u);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(Do(root, {KELM_Notify_FindUData, 99}), 0u);
}

} // namespace
