/*
 * Checks the Exec list calls on nodes that live on the test's own stack. Each test sets up a fresh
 * header with NewList, which has to come before any other call on it, then links nodes and looks
 * at the outcome. Names turns a list into a vector of node names, so a whole order is checked in
 * one comparison.
 */
#include <system_fixture.h>
#include <vector>

using tavro::testing::SystemTest;

class Lists : public SystemTest {};

static std::vector<std::string> Names(List *l) {
    std::vector<std::string> out;
    // The node whose ln_Succ is null is the end marker in the header, not an entry, so the loop
    // stops before reading its name. An empty list gives an empty vector.
    for (Node *n = l->lh_Head; n->ln_Succ; n = n->ln_Succ) out.push_back(n->ln_Name);
    return out;
}

TEST_F(Lists, HeadTailInsertRemove) {
    List l;
    Node a{}, b{}, c{}, d{};
    a.ln_Name = (char *)"a"; b.ln_Name = (char *)"b"; c.ln_Name = (char *)"c"; d.ln_Name = (char *)"d";
    IExec->NewList(&l);
    EXPECT_TRUE(IsListEmpty(&l));
    EXPECT_EQ(IExec->RemHead(&l), nullptr);
    EXPECT_EQ(IExec->RemTail(&l), nullptr);
    IExec->AddTail(&l, &b);
    IExec->AddHead(&l, &a);
    IExec->AddTail(&l, &d);
    // Insert puts c behind b, turning a, b, d into a, b, c, d.
    IExec->Insert(&l, &c, &b);
    EXPECT_EQ(Names(&l), (std::vector<std::string>{"a", "b", "c", "d"}));
    IExec->Remove(&b);
    EXPECT_EQ(IExec->RemHead(&l), &a);
    EXPECT_EQ(IExec->RemTail(&l), &d);
    EXPECT_EQ(Names(&l), (std::vector<std::string>{"c"}));
}

TEST_F(Lists, EnqueueByPriorityKeepsArrivalOrderWithinAPriority) {
    List l;
    IExec->NewList(&l);
    struct { const char *name; BYTE pri; } items[] = {{"low", -5}, {"mid1", 0}, {"high", 10}, {"mid2", 0}, {"top", 127}};
    Node nodes[5] = {};
    for (int i = 0; i < 5; i++) {
        nodes[i].ln_Name = (char *)items[i].name;
        nodes[i].ln_Pri = items[i].pri;
        IExec->Enqueue(&l, &nodes[i]);
    }
    EXPECT_EQ(Names(&l), (std::vector<std::string>{"top", "high", "mid1", "mid2", "low"}));
    // The priority byte sits at +9 of the 14-byte node.
    EXPECT_EQ(reinterpret_cast<BYTE *>(&nodes[2])[9], 10);
}

TEST_F(Lists, FindNameContinuesBehindAFoundNode) {
    List l;
    IExec->NewList(&l);
    Node n[3] = {};
    n[0].ln_Name = (char *)"x"; n[1].ln_Name = (char *)"y"; n[2].ln_Name = (char *)"x";
    for (auto &e : n) IExec->AddTail(&l, &e);
    Node *first = IExec->FindName(&l, "x");
    EXPECT_EQ(first, &n[0]);
    // A node can stand in for the header because its ln_Succ lies where lh_Head does. The search
    // thus starts behind n[0], passes "y" and finds n[2].
    EXPECT_EQ(IExec->FindName(reinterpret_cast<List *>(first), "x"), &n[2]);
    EXPECT_EQ(IExec->FindName(&l, "X"), nullptr);
    EXPECT_EQ(IExec->FindIName(&l, "Y"), &n[1]);
}
