// The tree lists as an application uses them: Branchview.kcc and Branchname.kcc loaded by
// name through kelmaster.library, shown in a real window, driven through the window's
// input method and the drag methods, their rows read back from the window's pixels.
#include "window_fixture.h"
#include <opened_library.h>
#include <task_harness.h>
#include <kel/branchview.h>
#include <kel/list.h>
#include <tavro/intuition_host.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

constexpr UWORD kSelectDown = 0x68, kSelectUp = 0xe8;
constexpr UWORD kRawLeft = 0x4f, kRawRight = 0x4e;
constexpr LONG kSelf = 0; // ListNode 0: the root list

struct HookLog {
    int constructs = 0, destructs = 0;
    std::vector<std::string> opened, closed;
};
HookLog &Log() {
    static HookLog log;
    return log;
}
ULONG CountConstruct(Hook *, APTR, APTR user) { return Log().constructs++, ULONG(user); }
ULONG CountDestruct(Hook *, APTR, APTR) { return Log().destructs++, 0; }
ULONG NoteOpen(Hook *, APTR, APTR node) { return Log().opened.push_back(static_cast<TreeNode *>(node)->tn_Name), 0; }
ULONG NoteClose(Hook *, APTR, APTR node) { return Log().closed.push_back(static_cast<TreeNode *>(node)->tn_Name), 0; }
Hook constructHook{{}, CountConstruct, nullptr, nullptr};
Hook destructHook{{}, CountDestruct, nullptr, nullptr};
Hook openHook{{}, NoteOpen, nullptr, nullptr};
Hook closeHook{{}, NoteClose, nullptr, nullptr};

class BranchviewTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BRANCHVIEW_FILE, "Libs/kel/Branchview.kcc");
        tavro::testing::InstallModule(BRANCHNAME_FILE, "Libs/kel/Branchname.kcc");
    }
    void SetUp() override {
        WindowTest::SetUp();
        Log() = HookLog();
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : loose_) Dispose(o);
        loose_.clear();
        WindowTest::TearDown();
    }

    // A tree list, not shown; disposed after the test.
    Object *Tree(std::vector<TagItem> tags = {}, CONST_STRPTR cls = "Branchview.kcc") {
        Object *t = New(cls, tags);
        EXPECT_NE(t, nullptr);
        if (t) loose_.push_back(t);
        return t;
    }
    // A tree list 200 x 160 in a window of its own, open and served.
    Object *Shown(std::vector<TagItem> tags = {}, CONST_STRPTR cls = "Branchview.kcc") {
        tags.push_back({KELA_Area_FixedWidth, 200});
        tags.push_back({KELA_Area_FixedHeight, 160});
        Object *t = New(cls, tags);
        EXPECT_NE(t, nullptr);
        win_ = Win(Group({t}), {{KELA_Window_LeftEdge, 40}, {KELA_Window_TopEdge, 30}});
        EXPECT_TRUE(Open(win_));
        RunLoopUntilIdle(app_);
        return t;
    }
    static TreeNode *Insert(Object *t, const char *name, TreeNode *parent = nullptr, LONG prev = KELV_Branchview_Sorted,
                            ULONG flags = 0) {
        return reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_Insert, Addr(name), 0, Addr(parent), ULONG(prev), flags}));
    }
    static TreeNode *List(Object *t, const char *name, TreeNode *parent = nullptr, ULONG flags = 0) {
        return Insert(t, name, parent, KELV_Branchview_Tail, flags | KELV_Branchview_Flag_List);
    }
    static TreeNode *Leaf(Object *t, const char *name, TreeNode *parent = nullptr) {
        return Insert(t, name, parent, KELV_Branchview_Tail, 0);
    }
    // The names of the list's entries in order.
    static std::vector<std::string> Entries(Object *t) {
        std::vector<std::string> out;
        TreeNode *n = nullptr;
        for (LONG i = 0; Do(t, {KELM_List_GetEntry, ULONG(i), Addr(&n)}), n; i++, n = nullptr) out.push_back(n->tn_Name);
        EXPECT_EQ(LONG(out.size()), LONG(Get(t, KELA_List_Entries)));
        return out;
    }
    static ULONG Open(Object *t, TreeNode *n, LONG list = kSelf) { return Do(t, {KELM_Branchview_Open, ULONG(list), Addr(n), 0}); }
    static ULONG Close(Object *t, TreeNode *n) { return Do(t, {KELM_Branchview_Close, 0, Addr(n), 0}); }
    using WindowTest::Open;

    // Row geometry of the list's entry area, window coordinates.
    KEL_ListData *ListData(Object *t) {
        return static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), t));
    }
    LONG Left(Object *t) {
        const KEL_AreaData *a = KEL_AREADATA(ListData(t)->ld_EntryArea);
        return a->mad_Left + a->mad_AddLeft;
    }
    LONG RowTop(Object *t, LONG i) {
        const KEL_AreaData *a = KEL_AREADATA(ListData(t)->ld_EntryArea);
        return a->mad_Top + a->mad_AddTop + i * LONG(Get(t, KELA_List_EntryHeight)) - LONG(Get(t, KELA_List_TopPixel));
    }
    LONG RowY(Object *t, LONG i) { return RowTop(t, i) + LONG(Get(t, KELA_List_EntryHeight)) / 2; }
    LONG Pixel(LONG x, LONG y) { return IGraphics->GetPixel(SystemWindow(win_)->RPort, WORD(x), WORD(y)); }
    std::vector<LONG> Pixels(Object *t) {
        const KEL_AreaData *a = KEL_AREADATA(t);
        std::vector<LONG> out;
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++)
            for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++) out.push_back(Pixel(x, y));
        return out;
    }
    void Click(Object *t, LONG row, LONG xOffset, ULONG seconds = 0, ULONG micros = 0) {
        const WORD x = WORD(Left(t) + xOffset), y = WORD(RowY(t, row));
        IntuiMessage down = Message(win_, IDCMP_MOUSEBUTTONS, kSelectDown, 0, x, y);
        down.Seconds = seconds, down.Micros = micros;
        Send(win_, &down);
        IntuiMessage up = Message(win_, IDCMP_MOUSEBUTTONS, kSelectUp, 0, x, y);
        up.Seconds = seconds, up.Micros = micros;
        Send(win_, &up);
        RunLoopUntilIdle(app_);
    }

    // A settings item of the class's own, stored in the application's settings: a text
    // or a 32-bit number.
    void SetItem(ULONG id, const void *data, ULONG size) {
        Object *config = KEL_NOTIFYDATA(app_)->nd_GlobalInfo->gi_ConfigObject;
        ASSERT_NE(config, nullptr);
        ASSERT_NE(Do(config, {KELM_Dataspace_Add, Addr(data), size, id}), 0u);
    }
    void SetItem(ULONG id, const char *text) { SetItem(id, text, ULONG(strlen(text) + 1)); }
    void SetItem(ULONG id, ULONG number) { SetItem(id, &number, 4); }

    Object *win_ = nullptr;
    std::vector<Object *> loose_;
};

// An independent model of the tree: the shown nodes in pre-order follow from the open
// flags alone.
struct ModelNode {
    std::string name;
    bool list = false, open = false;
    TreeNode *real = nullptr;
    std::vector<ModelNode *> children;
    ModelNode *parent = nullptr;
};
struct Model {
    std::vector<std::unique_ptr<ModelNode>> store;
    std::vector<ModelNode *> root;
    std::vector<ModelNode *> &Siblings(ModelNode *p) { return p ? p->children : root; }
    void Shown(const std::vector<ModelNode *> &list, std::vector<std::string> &out) const {
        for (ModelNode *n : list) {
            out.push_back(n->name);
            if (n->list && n->open) Shown(n->children, out);
        }
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        Shown(root, out);
        return out;
    }
    void All(ModelNode *n, std::vector<ModelNode *> &out) {
        out.push_back(n);
        for (ModelNode *c : n->children) All(c, out);
    }
    std::vector<ModelNode *> All() {
        std::vector<ModelNode *> out;
        for (ModelNode *n : root) All(n, out);
        return out;
    }
    void Detach(ModelNode *n) {
        auto &s = Siblings(n->parent);
        s.erase(std::find(s.begin(), s.end(), n));
    }
    bool Below(ModelNode *n, ModelNode *maybeAncestor) {
        for (ModelNode *p = n; p; p = p->parent)
            if (p == maybeAncestor) return true;
        return false;
    }
};

TEST_F(BranchviewTest, InsertionFollowsTheSortRuleAndItsPlacementFlags) {
    struct Case {
        LONG rule;
        std::vector<std::string> order;
    };
    for (const Case &c : std::vector<Case>{{-4, {"a", "A", "b", "b"}}, {-2, {"A", "b", "b", "a"}}, {-3, {"A", "a", "b", "b"}}}) {
        Object *t = Tree({{KELA_Branchview_SortHook, ULONG(c.rule)}});
        TreeNode *b1 = Insert(t, "b");
        Insert(t, "a", nullptr, KELV_Branchview_Sorted, KELV_Branchview_Flag_List);
        Insert(t, "A");
        TreeNode *b2 = Insert(t, "b");
        EXPECT_EQ(Entries(t), c.order) << "rule " << c.rule;
        TreeNode *first = nullptr, *second = nullptr;
        const std::vector<std::string> e = Entries(t);
        const LONG at = LONG(std::find(e.begin(), e.end(), "b") - e.begin());
        Do(t, {KELM_List_GetEntry, ULONG(at), Addr(&first)});
        Do(t, {KELM_List_GetEntry, ULONG(at + 1), Addr(&second)});
        EXPECT_EQ(first, b2) << "a new node goes before one of the same name, rule " << c.rule;
        EXPECT_EQ(second, b1);
    }
    // Head, tail, before the first node, after the active one.
    Object *t = Tree({{KELA_Branchview_ConstructHook, Addr(&constructHook)}});
    TreeNode *m = Insert(t, "m", nullptr, KELV_Branchview_Tail);
    Insert(t, "z", nullptr, KELV_Branchview_Tail);
    TreeNode *h = Insert(t, "h", nullptr, KELV_Branchview_Head);
    Insert(t, "first", nullptr, LONG(Addr(h)), KELV_Branchview_Insert_Before);
    EXPECT_EQ(Insert(t, "nowhere", nullptr, KELV_Branchview_Active), nullptr) << "no active entry: no place";
    Set(t, {{KELA_Branchview_ActiveNode, Addr(m)}});
    Insert(t, "n", nullptr, KELV_Branchview_Active);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"first", "h", "m", "n", "z"}));
    const int made = Log().constructs;
    EXPECT_EQ(Insert(t, nullptr), nullptr);
    EXPECT_EQ(Log().constructs, made) << "a NULL name reaches no hook";
    // Activation under an open parent is done at once; under a closed one it is dropped.
    TreeNode *open = List(t, "open", nullptr, KELV_Branchview_Flag_Open);
    TreeNode *shut = List(t, "shut");
    TreeNode *child = Insert(t, "child", open, KELV_Branchview_Tail, KELV_Branchview_Insert_Activate);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), child);
    TreeNode *hidden = Insert(t, "hidden", shut, KELV_Branchview_Tail, KELV_Branchview_Insert_Activate);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), child);
    Open(t, shut);
    EXPECT_NE(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), hidden);
    EXPECT_EQ(Get(t, KELA_Notify_Revision), 118u);
}

TEST_F(BranchviewTest, RandomOperationsKeepTheEntriesThePreOrderOfShownNodes) {
    Object *t = Tree({{KELA_Branchview_SortHook, ULONG(KELV_Branchview_Sort_Tail)}});
    Model model;
    std::mt19937 rng(63);
    int serial = 0;
    for (int step = 0; step < 400; step++) {
        std::vector<ModelNode *> all = model.All();
        auto pick = [&]() -> ModelNode * { return all.empty() ? nullptr : all[rng() % all.size()]; };
        const int op = int(rng() % 6);
        ModelNode *n = pick();
        if (op <= 1 || all.size() < 4) {
            // Insert at the tail or the head of a list node's children or the root, or right
            // after or before another node.
            const int place = n ? int(rng() % 4) : 0;
            ModelNode *parent = place >= 2 ? n->parent : n && n->list ? n : nullptr;
            auto made = std::make_unique<ModelNode>();
            made->name = "n" + std::to_string(serial++);
            made->list = rng() % 2;
            made->open = made->list && rng() % 2;
            made->parent = parent;
            const ULONG flags = (made->list ? KELV_Branchview_Flag_List : 0) | (made->open ? KELV_Branchview_Flag_Open : 0);
            auto &siblings = model.Siblings(parent);
            if (place <= 1) {
                made->real = Insert(t, made->name.c_str(), parent ? parent->real : nullptr,
                                    place ? KELV_Branchview_Head : KELV_Branchview_Tail, flags);
                siblings.insert(place ? siblings.begin() : siblings.end(), made.get());
            } else {
                made->real = Insert(t, made->name.c_str(), nullptr, LONG(Addr(n->real)),
                                    flags | (place == 3 ? KELV_Branchview_Insert_Before : 0));
                siblings.insert(std::find(siblings.begin(), siblings.end(), n) + (place == 3 ? 0 : 1), made.get());
            }
            ASSERT_NE(made->real, nullptr);
            model.store.push_back(std::move(made));
        } else if (op == 2 && n) { // remove
            Do(t, {KELM_Branchview_Remove, 0, Addr(n->real), 0});
            model.Detach(n);
        } else if (op == 3 && n && n->list) { // open or close
            if (n->open) Close(t, n->real), n->open = false;
            else Open(t, n->real), n->open = true;
            // Closing leaves open sub-lists closed too.
            if (!n->open) {
                std::vector<ModelNode *> below;
                model.All(n, below);
                for (ModelNode *x : below) x->open = false;
            }
        } else if (op == 4 && n) { // move after another node outside its subtree
            ModelNode *to = pick();
            if (to && !model.Below(to, n)) {
                Do(t, {KELM_Branchview_Move, 0, Addr(n->real), 0, Addr(to->real), 0});
                model.Detach(n);
                auto &s = model.Siblings(to->parent);
                s.insert(std::find(s.begin(), s.end(), to) + 1, n);
                n->parent = to->parent;
            }
        } else if (op == 5 && n && n->list) { // sort its children by the default rule
            Set(t, {{KELA_Branchview_SortHook, ULONG(KELV_Branchview_Sort_ListsFirst)}});
            Do(t, {KELM_Branchview_Sort, Addr(n->real), 0});
            Set(t, {{KELA_Branchview_SortHook, ULONG(KELV_Branchview_Sort_Tail)}});
            std::stable_sort(n->children.begin(), n->children.end(), [](ModelNode *a, ModelNode *b) {
                if (a->list != b->list) return a->list;
                return strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
            });
        }
        ASSERT_EQ(Entries(t), model.Shown()) << "after step " << step << " (operation " << op << ")";
    }
    // Every node answers its position among the shown nodes.
    std::vector<std::string> shown = model.Shown();
    for (ModelNode *n : model.All()) {
        const LONG nr = LONG(Do(t, {KELM_Branchview_GetNr, Addr(n->real), 0}));
        if (std::find(shown.begin(), shown.end(), n->name) != shown.end()) {
            EXPECT_EQ(shown[size_t(nr)], n->name);
        }
    }
}

TEST_F(BranchviewTest, RemoveAndTheQueriesAnswerAsTheTreeIs) {
    Object *t = Tree({{KELA_Branchview_DestructHook, Addr(&destructHook)}, {KELA_Branchview_OpenHook, Addr(&openHook)},
                      {KELA_Branchview_CloseHook, Addr(&closeHook)}});
    // top (open) > [mid (open) > [x, y], shut (closed) > [deep], leaf], other
    TreeNode *top = List(t, "top"), *mid = List(t, "mid", top), *shut = List(t, "shut", top);
    Leaf(t, "x", mid), Leaf(t, "y", mid);
    TreeNode *deep = Leaf(t, "deep", shut);
    Leaf(t, "leaf", top);
    TreeNode *other = Leaf(t, "other");
    Open(t, mid), Open(t, top);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"top", "mid", "x", "y", "shut", "leaf", "other"}));
    // Lookups.
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_GetEntry, 0, 1, 0})), mid) << "index 1 in pre-order";
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_GetEntry, 0, 5, 0})), deep) << "closed lists count";
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_GetEntry, 0, 1, KELV_Branchview_SameLevel})), other);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_GetEntry, Addr(shut), ULONG(KELV_Branchview_Pos_Parent), 0})), top);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_GetEntry, Addr(top), ULONG(KELV_Branchview_Pos_Next), 0})), other);
    EXPECT_EQ(Do(t, {KELM_Branchview_GetEntry, Addr(other), ULONG(KELV_Branchview_Pos_Next), 0}), 0u);
    EXPECT_EQ(Do(t, {KELM_Branchview_GetNr, Addr(deep), 0}), 5u) << "the place it would take if shown";
    EXPECT_EQ(Do(t, {KELM_Branchview_GetNr, Addr(shut), KELV_Branchview_GetNr_Children}), 1u);
    EXPECT_EQ(Do(t, {KELM_Branchview_GetNr, 0, KELV_Branchview_GetNr_Children}), 2u);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_FindName, 0, Addr("DEEP"), 0})), deep);
    EXPECT_EQ(Do(t, {KELM_Branchview_FindName, 0, Addr("DEEP"), KELV_Branchview_SameLevel}), 0u);
    // Closing closes the open sub-list too; removing a leaf counts 2.
    EXPECT_GT(Close(t, top), 0u);
    EXPECT_EQ(Log().closed, (std::vector<std::string>{"mid", "top"}));
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"top", "other"}));
    Open(t, top);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"top", "mid", "shut", "leaf", "other"}));
    // Open with list -1 opens every ancestor of a deep node.
    Close(t, top);
    Open(t, shut, -1);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"top", "mid", "shut", "deep", "leaf", "other"}));
    EXPECT_EQ(Do(t, {KELM_Branchview_Remove, 0, Addr(other), 0}), 2u);
    // Removing the open subtree frees every node, those in closed lists as well.
    EXPECT_GT(Do(t, {KELM_Branchview_Remove, 0, Addr(top), 0}), 0u);
    EXPECT_EQ(Log().destructs, 0) << "no user data";
    EXPECT_TRUE(Entries(t).empty());
    // Removed and foreign nodes are refused, never read (the memory checker watches).
    // A foreign node that looks like a closed list node of some tree.
    TreeNode foreign{};
    foreign.tn_Name = const_cast<STRPTR>("foreign");
    foreign.tn_Flags = KELV_Branchview_Flag_List | 0x0200;
    IExec->NewList(reinterpret_cast<::List *>(&foreign.tn_Children));
    for (TreeNode *gone : {top, deep, &foreign}) {
        EXPECT_EQ(LONG(Do(t, {KELM_Branchview_GetNr, Addr(gone), 0})), -1);
        EXPECT_EQ(Do(t, {KELM_Branchview_GetNr, Addr(gone), KELV_Branchview_GetNr_Children}), 0u);
        EXPECT_EQ(Do(t, {KELM_Branchview_GetEntry, Addr(gone), 0, 0}), 0u);
        EXPECT_EQ(Open(t, gone), 0u);
        EXPECT_EQ(Close(t, gone), 0u);
        EXPECT_EQ(Do(t, {KELM_Branchview_Remove, 0, Addr(gone), 0}), 0u);
        EXPECT_EQ(Do(t, {KELM_Branchview_Rename, Addr(gone), Addr("new"), 0}), 0u);
        EXPECT_EQ(Do(t, {KELM_Branchview_Move, 0, Addr(gone), 0, ULONG(-1), 0}), 0u);
        EXPECT_EQ(Do(t, {KELM_Branchview_FindName, Addr(gone), Addr("x"), 0}), 0u);
        EXPECT_EQ(Insert(t, "under", gone), nullptr);
        EXPECT_EQ(Insert(t, "after", nullptr, LONG(Addr(gone))), nullptr);
    }
}

TEST_F(BranchviewTest, SubListsMovesAndSortsKeepTheirState) {
    Object *t = Tree({{KELA_Branchview_OpenHook, Addr(&openHook)}, {KELA_Branchview_CloseHook, Addr(&closeHook)}});
    TreeNode *a = List(t, "a"), *sub = List(t, "sub", a), *empty = List(t, "empty", a);
    Leaf(t, "s1", sub);
    TreeNode *z = Leaf(t, "z");
    // Open all with NoEmptyLists: the empty sub-list is shown, but stays closed.
    Set(t, {{KELA_Branchview_NoEmptyLists, TRUE}});
    Do(t, {KELM_Branchview_Open, 0, ULONG(KELV_Branchview_All), 0});
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"a", "sub", "s1", "empty", "z"}));
    EXPECT_FALSE(empty->tn_Flags & KELV_Branchview_Flag_Open);
    EXPECT_EQ(Log().opened, (std::vector<std::string>{"a", "sub"}));
    Set(t, {{KELA_Branchview_NoEmptyLists, FALSE}});
    // KeepSubListsOpen: the sub-list stays open and reappears with its owner.
    Set(t, {{KELA_Branchview_KeepSubListsOpen, TRUE}});
    Close(t, a);
    EXPECT_TRUE(sub->tn_Flags & KELV_Branchview_Flag_Open);
    Open(t, a);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"a", "sub", "s1", "empty", "z"}));
    Set(t, {{KELA_Branchview_KeepSubListsOpen, FALSE}});
    // Setting a hidden node active changes nothing.
    Set(t, {{KELA_Branchview_ActiveNode, Addr(z)}});
    Close(t, sub);
    TreeNode *s1 = reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_GetEntry, Addr(sub), 0, 0}));
    Set(t, {{KELA_Branchview_ActiveNode, Addr(s1)}});
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), z);
    // Moving into an empty list node makes it the only child, shown once the list opens;
    // -4 goes to the end without sorting; the moved node is notified.
    EXPECT_EQ(Do(t, {KELM_Branchview_Move, 0, Addr(z), Addr(empty), ULONG(-1), 0}), Addr(&empty->tn_Children));
    EXPECT_EQ(z->tn_Parent, empty);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"a", "sub", "empty"}));
    Open(t, empty);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"a", "sub", "empty", "z"}));
    TreeNode *m = Leaf(t, "m", nullptr);
    EXPECT_EQ(Do(t, {KELM_Branchview_Move, 0, Addr(a), 0, ULONG(-4), 0}), Addr(m)) << "placed after m";
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"m", "a", "sub", "empty", "z"}));
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_MovedNode)), a);
    EXPECT_EQ(Do(t, {KELM_Branchview_Move, 0, Addr(a), Addr(empty), ULONG(-1), 0}), 0u) << "not into its own subtree";
    // Sorting the root keeps the active node active and the open sub-list below its owner.
    Set(t, {{KELA_Branchview_ActiveNode, Addr(z)}});
    EXPECT_EQ(Do(t, {KELM_Branchview_Sort, 0, 0}), 2u);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"a", "sub", "empty", "z", "m"}));
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), z);
    ULONG active = 0;
    IIntuition->GetAttr(KELA_List_Active, t, &active);
    EXPECT_EQ(active, 3u);
}

TEST_F(BranchviewTest, UserDataHooksRunForEveryNodeOfARemovedSubtree) {
    Object *t = Tree({{KELA_Branchview_ConstructHook, ULONG(-1)}, {KELA_Branchview_DestructHook, Addr(&destructHook)}});
    // The string hooks copy the text; the counting destructor sees every node.
    TreeNode *a = reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_Insert, Addr("a"), Addr("data a"), 0, ULONG(-1), KELV_Branchview_Flag_List}));
    TreeNode *b = reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_Insert, Addr("b"), Addr("data b"), Addr(a), ULONG(-1), KELV_Branchview_Flag_List}));
    Do(t, {KELM_Branchview_Insert, Addr("c"), Addr("data c"), Addr(b), ULONG(-1), 0});
    EXPECT_STREQ(reinterpret_cast<const char *>(a->tn_User), "data a");
    Set(t, {{KELA_Branchview_DestructHook, ULONG(-1)}});
    EXPECT_EQ(Do(t, {KELM_Branchview_Rename, Addr(b), Addr("new data"), KELV_Branchview_Rename_Data}), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(b->tn_User), "new data");
    Set(t, {{KELA_Branchview_DestructHook, Addr(&destructHook)}});
    Open(t, a);
    Do(t, {KELM_Branchview_Remove, 0, Addr(a), 0});
    EXPECT_EQ(Log().destructs, 3) << "b's sub-list is closed, its child is destructed all the same";
}

// A small tree shown in the window: r0 > [c0 > [g0, g1], c1], r1, all lists open.
struct Fixture {
    TreeNode *r0, *c0, *g0, *g1, *c1, *r1;
};

class ShownTreeTest : public BranchviewTest {
protected:
    Fixture Build(Object *t) {
        Fixture f{};
        f.r0 = List(t, "r0", nullptr, KELV_Branchview_Flag_Open);
        f.c0 = List(t, "c0", f.r0, KELV_Branchview_Flag_Open);
        f.g0 = Leaf(t, "g0", f.c0);
        f.g1 = Leaf(t, "g1", f.c0);
        f.c1 = Leaf(t, "c1", f.r0);
        f.r1 = Leaf(t, "r1");
        RunLoopUntilIdle(app_);
        return f;
    }
    LONG Background(Object *t, LONG row) {
        const KEL_AreaData *a = KEL_AREADATA(ListData(t)->ld_EntryArea);
        return Pixel(a->mad_Left + a->mad_AddLeft + a->mad_Width - a->mad_SubWidth - 3, RowY(t, row));
    }
    // The left edges of runs of at least `length` pixels differing from the background on
    // one window row, between x0 and x1.
    std::vector<LONG> Runs(LONG y, LONG x0, LONG x1, LONG bg, LONG length) {
        std::vector<LONG> out;
        LONG start = -1;
        for (LONG x = x0; x <= x1 + 1; x++) {
            const bool on = x <= x1 && Pixel(x, y) != bg;
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                if (x - start >= length) out.push_back(start);
                start = -1;
            }
        }
        return out;
    }
    // How many pixels of a window column inside a row differ from the background.
    int ColumnMarks(Object *t, LONG row, LONG x) {
        const LONG h = LONG(Get(t, KELA_List_EntryHeight)), bg = Background(t, row);
        int n = 0;
        for (LONG y = RowTop(t, row); y < RowTop(t, row) + h; y++) n += Pixel(x, y) != bg;
        return n;
    }
};

TEST_F(ShownTreeTest, TreeLinesAreDrawnAtEveryDepth) {
    // Style 3: an 11 x 9 box per list node at (depth + 1) units less 9 from the line
    // field's left edge, units of level space 6 + image width 11.
    Object *t = Shown({{KELA_Branchview_LineStyle, 3}});
    Fixture f = Build(t);
    ASSERT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "g0", "g1", "c1", "r1"}));
    const LONG u = 17, h = LONG(Get(t, KELA_List_EntryHeight));
    ASSERT_GE(h, 10);
    // The box's top edge is the first run of 11 pixels in the row.
    auto boxLeft = [&](LONG row) {
        for (LONG y = RowTop(t, row); y < RowTop(t, row) + h; y++) {
            std::vector<LONG> runs = Runs(y, Left(t), Left(t) + 80, Background(t, row), 11);
            if (!runs.empty()) return runs[0];
        }
        return LONG(-1);
    };
    const LONG base = boxLeft(0);
    ASSERT_GE(base, Left(t)) << "the root list node shows its box";
    EXPECT_EQ(boxLeft(1), base + u) << "one unit further right per depth";
    for (LONG leafRow : {2, 3, 4, 5}) EXPECT_EQ(boxLeft(leafRow), -1) << "leaves have no box, row " << leafRow;
    const LONG xC0 = base + 5; // column of the root level's own line
    // r0 has a next sibling: its column runs dotted through every row of its subtree.
    for (LONG row : {1, 2, 3, 4}) {
        const int marks = ColumnMarks(t, row, xC0);
        EXPECT_GE(marks, h / 2 - 1) << "r0's column in row " << row;
        EXPECT_LT(marks, h) << "dotted, not solid, row " << row;
    }
    // c0 has a next sibling (c1): its column at one unit runs through g0 and g1; c1 is
    // the last of its list and g1 the last of c0's, so nothing continues below them.
    EXPECT_GE(ColumnMarks(t, 2, xC0 + u), h / 2 - 1);
    EXPECT_GE(ColumnMarks(t, 3, xC0 + u), h / 2 - 1);
    EXPECT_LT(ColumnMarks(t, 5, xC0), ColumnMarks(t, 4, xC0)) << "r1 is the last: its line stops at its connector";
    // The leaves at depth 2 draw their own connector at two units.
    EXPECT_GT(ColumnMarks(t, 2, xC0 + 2 * u), 0);
    // A closed node's box gets the plus bar: its middle column gains pixels.
    const int openMiddle = ColumnMarks(t, 1, xC0 + u);
    Close(t, f.c0);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "c1", "r1"}));
    EXPECT_GT(ColumnMarks(t, 1, xC0 + u), openMiddle - (h - 9)) << "plus bar inside the box";
    (void)f;
}

// The tree lines of styles 2, 5 and 6 as their rules draw them, in pen classes: 1 and 2
// the line and shadow pens of styles 2 and 5, 1 to 4 the four pipe pens of style 6 in
// the order white, black, light grey, dark grey.
struct LineRef {
    std::map<std::pair<LONG, LONG>, int> pixels; // (x, y) from the field's top-left corner
    void H(int pen, LONG y, LONG x0, LONG x1) {
        for (LONG x = std::min(x0, x1); x <= std::max(x0, x1); x++) pixels[{x, y}] = pen;
    }
    void V(int pen, LONG x, LONG y0, LONG y1) {
        for (LONG y = std::min(y0, y1); y <= std::max(y0, y1); y++) pixels[{x, y}] = pen;
    }
};
// Whether the node is not the last of its list.
bool HasNext(const TreeNode *n) { return n->tn_Node.mln_Succ && n->tn_Node.mln_Succ->mln_Succ; }
LineRef TreeLines(int style, TreeNode *n, LONG fieldWidth, LONG height) {
    constexpr LONG kLevelSpace = 6;
    const LONG imageWidth = style == 6 ? 20 : 8, u = kLevelSpace + imageWidth;
    const LONG top = 0, bottom = height - 1, yM = top - 1 + height / 2;
    LONG xR = fieldWidth - 2, xC = xR + 1 - kLevelSpace - imageWidth / 2;
    if (style == 6 && !n->tn_Parent) xC = 2, xR = 5;
    const bool next = HasNext(n);
    const LONG to = next ? bottom : yM;
    const bool list = n->tn_Flags & KELV_Branchview_Flag_List;
    LineRef r;
    enum { A = 1, B = 2, White = 1, Black = 2, Light = 3, Dark = 4 };
    if (style == 2) r.H(A, yM, xR, xC), r.V(A, xC, top, to);
    if (style == 5) r.V(A, xC, top, to), r.H(A, yM, xR, xC), r.V(B, xC + 1, top, to), r.H(B, yM + 1, xR, xC + 1);
    if (style == 6) {
        const LONG xE = list ? xR + 1 : xR - 1;
        r.V(White, xC - 1, top, to), r.V(Light, xC, top, to), r.V(Black, xC + 1, top, to), r.V(Dark, xC + 2, top, to);
        r.H(White, yM - 1, xE, xC + 1), r.H(Light, yM, xE, xC + 1);
        if (next) {
            r.H(Black, yM + 1, xE, xC + 1), r.H(Dark, yM + 2, xE, xC + 2);
        } else {
            r.H(Black, yM + 1, xE, xC), r.H(Dark, yM + 2, xE, xC), r.V(Dark, xC - 1, yM + 1, yM + 1);
        }
    }
    LONG x = xC;
    for (TreeNode *a = n->tn_Parent; a; a = a->tn_Parent) {
        x -= u;
        if (style == 6 && !a->tn_Parent) x = 2;
        if (!HasNext(a)) continue;
        if (style == 2) r.V(A, x, top, bottom);
        if (style == 5) r.V(A, x, top, bottom), r.V(B, x + 1, top, bottom);
        if (style == 6) r.V(White, x - 1, top, bottom), r.V(Light, x, top, bottom), r.V(Black, x + 1, top, bottom), r.V(Dark, x + 2, top, bottom);
    }
    return r;
}

TEST_F(ShownTreeTest, SolidDoubleAndPipeLinesAreDrawnByTheirRules) {
    for (int style : {2, 5, 6}) {
        SCOPED_TRACE(style);
        Object *t = Shown({{KELA_Branchview_LineStyle, ULONG(style)}});
        Fixture f = Build(t);
        const std::vector<TreeNode *> rows = {f.r0, f.c0, f.g0, f.g1, f.c1, f.r1};
        ASSERT_EQ(Entries(t).size(), rows.size());
        const LONG h = LONG(Get(t, KELA_List_EntryHeight));
        // The line object is laid out 8 pixels high (the List's least size for an
        // image), centred in the row.
        const LONG lineHeight = std::min(h, LONG(8)), offset = (h + 1 - lineHeight) / 2;
        const LONG u = style == 6 ? 26 : 14;
        // Whether every row shows its reference with the column starting at x; the pens
        // each class stands for are learnt as they are met.
        std::map<int, LONG> pens;
        auto matches = [&](LONG column, std::string *why) {
            pens.clear();
            for (size_t row = 0; row < rows.size(); row++) {
                TreeNode *n = rows[row];
                LONG depth = 0;
                for (TreeNode *p = n->tn_Parent; p; p = p->tn_Parent) depth++;
                const LONG width = style == 6 ? depth * u + 7 : (depth + 1) * u + 3;
                const LineRef ref = TreeLines(style, n, width, lineHeight);
                const LONG bg = Background(t, LONG(row)), top = RowTop(t, LONG(row));
                for (LONG y = 0; y < h; y++)
                    for (LONG x = 0; x < width; x++) {
                        const auto it = ref.pixels.find({x, y - offset});
                        const int cls = it == ref.pixels.end() ? 0 : it->second;
                        const LONG pen = Pixel(column + x, top + y);
                        bool ok = cls ? pen != bg : pen == bg;
                        if (ok && cls) ok = pens.emplace(cls, pen).first->second == pen;
                        if (!ok) {
                            if (why) *why = "row " + std::to_string(row) + " at " + std::to_string(x) + "," + std::to_string(y) +
                                            ": pen " + std::to_string(pen) + " for class " + std::to_string(cls);
                            return false;
                        }
                    }
            }
            return pens.size() == (style == 2 ? 1u : style == 5 ? 2u : 4u);
        };
        LONG column = -1;
        for (LONG x = Left(t); x < Left(t) + 12 && column < 0; x++)
            if (matches(x, nullptr)) column = x;
        std::string why;
        EXPECT_GE(column, 0) << (matches(Left(t) + 4, &why), why);
        if (column < 0) {
        } else if (style == 6) {
            EXPECT_NE(pens[1], pens[2]) << "white and black pipe pens";
        } else {
            // The line pen "m5" and the shadow pen "m4": the toolkit's pens 5 and 4.
            KEL_RenderInfo *ri = kel_->KELP_GetRenderInfo(screen_, app_);
            ASSERT_NE(ri, nullptr);
            EXPECT_EQ(pens[1], LONG(ri->Pens[5] & 0xff));
            if (style == 5) {
                EXPECT_EQ(pens[2], LONG(ri->Pens[4] & 0xff));
            }
            kel_->KELP_FreeRenderInfo(ri);
        }
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// The tree column's text as the List gets it: the object's display hook called with a
// display record and column array as the List lays them out.
struct Row {
    std::string text;
    ULONG decoration;
};
Row Display(Object *t, KEL_ListData *list, TreeNode *node, LONG position, const char *own = nullptr) {
    struct {
        KEL_ListDisplayRecord record;
        const char *texts[4];
    } frame{};
    frame.record.dr_Index = position;
    frame.texts[0] = own;
    list->ld_DisplayHook->h_Entry(list->ld_DisplayHook, frame.texts, node);
    (void)t;
    return {frame.texts[0] ? frame.texts[0] : "(null)", frame.record.dr_Decoration};
}
std::string Field(const std::string &s) { // the handles are the object's own: hide their digits
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s.compare(i, 3, "\033O[") == 0 && i + 11 <= s.size() && s[i + 11] != ' ' && s[i + 3] != ',') {
            out += "<img";
            i += 10;
            continue;
        }
        out += s[i] == '\033' ? '~' : s[i];
    }
    return out;
}

TEST_F(ShownTreeTest, EachLineStyleBuildsItsColumnText) {
    // Units: level space 6 plus the image width, 11 in style 3 and 20 in style 6.
    struct Case {
        LONG style;
        std::vector<std::string> rows; // r0, c0, g0, c1 (as shown), r1
    };
    const std::vector<Case> cases = {
        {3, {"<img,20 LT]r0", "<img,37 LT]c0", "<img,54 LT]g0", "<img,37 LT]c1", "<img,20 LT]r1"}},
        {6, {"<img,7 LT]", "<img,33 LT]", "<img,59 LT]g0", "<img,33 LT]c1", "<img,7 LT]r1"}},
    };
    for (const Case &c : cases) {
        Object *t = Shown({{KELA_Branchview_LineStyle, ULONG(c.style)}});
        Fixture f = Build(t);
        KEL_ListData *list = ListData(t);
        const std::vector<TreeNode *> rows = {f.r0, f.c0, f.g0, f.c1, f.r1};
        for (size_t i = 0; i < rows.size(); i++) {
            const std::string got = Field(Display(t, list, rows[i], LONG(i)).text);
            // List nodes in style 6 carry a pad image field when the pads could be made.
            EXPECT_EQ(got.substr(0, c.rows[i].size()), c.rows[i]) << "style " << c.style << " row " << i;
        }
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
    // Styles 0, 1 and 4 indent with blanks of one unit per depth.
    Object *t = Shown({{KELA_Branchview_LineStyle, 0}});
    Fixture f = Build(t);
    KEL_ListData *list = ListData(t);
    EXPECT_EQ(Display(t, list, f.r1, 5).text, "r1") << "style 0: a root leaf gets nothing";
    const std::string g0 = Field(Display(t, list, f.g0, 2).text);
    ASSERT_EQ(g0.substr(0, 4), "~O[,");
    const LONG unit2 = std::stol(g0.substr(4)); // two units
    ASSERT_GT(unit2, 0);
    Set(t, {{KELA_Branchview_LineStyle, 1}});
    EXPECT_EQ(Field(Display(t, list, f.r1, 5).text), "~O[," + std::to_string(unit2 / 2) + " LT]r1")
        << "style 1: a root leaf gets a blank of one unit";
    Set(t, {{KELA_Branchview_LineStyle, 4}});
    EXPECT_EQ(Field(Display(t, list, f.g0, 2).text), "~O[," + std::to_string(unit2 / 2) + " LT]~O[," + std::to_string(unit2) + " LT]g0")
        << "style 4: the expander's place first, then the indentation";
    // Drop marks: the word above, below and onto, bold text onto a node only in the line styles.
    const LONG u = unit2 / 2;
    Set(t, {{KELA_Branchview_LineStyle, 0}});
    Do(t, {KELM_Branchview_SetDropMark, 1, 3});
    Row onto = Display(t, list, f.c0, 1);
    EXPECT_EQ(onto.decoration, 0xC0000000u + ULONG(u)) << "style 0: depth times unit";
    EXPECT_EQ(onto.text.find("\033b"), std::string::npos);
    Set(t, {{KELA_Branchview_LineStyle, 3}});
    onto = Display(t, list, f.c0, 1);
    EXPECT_EQ(onto.decoration, 0xC0000000u + 2 * 17 + 2);
    EXPECT_NE(onto.text.find("\033bc0"), std::string::npos) << "bold in the line styles";
    Do(t, {KELM_Branchview_SetDropMark, 1, 1});
    EXPECT_EQ(Display(t, list, f.c0, 1).decoration, 0x80000000u + 2 * 17 + 2);
    Do(t, {KELM_Branchview_SetDropMark, 1, 2});
    EXPECT_EQ(Display(t, list, f.c0, 1).decoration, 0x40000000u + 2 * 17 + 2);
    EXPECT_EQ(Display(t, list, f.g0, 2).decoration, 0u) << "only the marked entry";
    Do(t, {KELM_Branchview_SetDropMark, ULONG(-1), 0});
    // The title row without an application hook, and an application text in the tree column.
    EXPECT_EQ(Display(t, list, nullptr, -1).text, "TITLE BUG");
    Hook own{{}, [](Hook *, APTR texts, APTR entry) -> ULONG {
                 if (entry) static_cast<const char **>(texts)[0] = "own text";
                 return 0;
             }, nullptr, nullptr};
    Set(t, {{KELA_Branchview_DisplayHook, Addr(&own)}});
    EXPECT_EQ(Field(Display(t, list, f.r1, 5).text), "<img,20 LT]own text");
}

TEST_F(ShownTreeTest, ExpanderImagesShowWhereTheirLineStyleSaysAndTheTextFollowsOneUnitOn) {
    // n (open) > [n (closed) > [n], n (open) > [n]]: the same name on every row, so the
    // texts' first ink columns compare.
    struct Place {
        LONG box;  // the expander's left edge from the column's start, depth d, unit u
        LONG text; // where a list node's text starts
        LONG leaf; // where a leaf's text starts
    };
    struct Case {
        LONG style;
        Place (*at)(LONG d, LONG u);
    };
    const Case cases[] = {
        {0, [](LONG d, LONG u) { return Place{d * u, d * u + u, d * u}; }},
        {1, [](LONG d, LONG u) { return Place{d * u, d * u + u, d * u + u}; }},
        {2, [](LONG d, LONG u) { return Place{(d + 1) * u + 3, (d + 2) * u + 3, (d + 1) * u + 3}; }},
        {4, [](LONG d, LONG u) { return Place{0, u + d * u, u + d * u}; }},
        {5, [](LONG d, LONG u) { return Place{(d + 1) * u + 3, (d + 2) * u + 3, (d + 1) * u + 3}; }},
    };
    constexpr LONG kBox = 8; // the List lays registered images out at 8 x 8 at least
    const LONG depth[] = {0, 1, 1, 2}; // the rows: n, its closed n, its open n, that one's leaf
    std::vector<LONG> openImage, closedImage; // style 0's, the reference of the others
    LONG column = -1, bearing = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        Object *t = Shown({{KELA_Branchview_LineStyle, ULONG(c.style)}});
        TreeNode *a = List(t, "n", nullptr, KELV_Branchview_Flag_Open);
        TreeNode *b = List(t, "n", a);
        Leaf(t, "n", b);
        TreeNode *cc = List(t, "n", a, KELV_Branchview_Flag_Open);
        Leaf(t, "n", cc);
        RunLoopUntilIdle(app_);
        ASSERT_EQ(Entries(t).size(), 4u);
        const LONG h = LONG(Get(t, KELA_List_EntryHeight)), u = 6 + kBox;
        auto box = [&](LONG row, LONG x) {
            std::vector<LONG> pens;
            for (LONG y = RowTop(t, row); y < RowTop(t, row) + h; y++)
                for (LONG i = x; i < x + kBox; i++) pens.push_back(Pixel(i, y));
            return pens;
        };
        auto firstInk = [&](LONG row, LONG from) {
            const LONG bg = Background(t, row);
            for (LONG x = from; x < Left(t) + 150; x++)
                for (LONG y = RowTop(t, row); y < RowTop(t, row) + h; y++)
                    if (Pixel(x, y) != bg) return x;
            return LONG(-1);
        };
        if (c.style == 0) {
            // The open image is a triangle pointing down: its top row is the box's whole
            // width and each row below is narrower; the closed one points right: its left
            // column is the tallest.
            column = firstInk(0, Left(t));
            ASSERT_GE(column, Left(t));
            openImage = box(0, column), closedImage = box(1, column + u);
            const LONG bg = Background(t, 0);
            std::vector<int> widths, heights(kBox, 0);
            for (LONG y = 0; y < h; y++) {
                int n = 0;
                for (LONG x = 0; x < kBox; x++) {
                    n += openImage[size_t(y * kBox + x)] != bg;
                    heights[size_t(x)] += closedImage[size_t(y * kBox + x)] != bg;
                }
                if (n) widths.push_back(n);
            }
            ASSERT_GE(widths.size(), 3u) << "the open image shows";
            EXPECT_EQ(widths.front(), kBox);
            EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend())) << "narrower downwards";
            EXPECT_LT(widths.back(), 3);
            EXPECT_GE(heights[0], kBox - 1) << "the closed image shows";
            EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend())) << "lower to the right";
            bearing = firstInk(0, column + kBox) - (column + u);
            ASSERT_GE(bearing, 0);
        }
        const bool open[] = {true, false, true};
        for (LONG row = 0; row < 4; row++) {
            SCOPED_TRACE(row);
            const Place p = c.at(depth[row], u);
            if (row < 3) {
                EXPECT_EQ(box(row, column + p.box), open[row] ? openImage : closedImage) << "the expander";
                EXPECT_EQ(firstInk(row, column + p.box + kBox), column + p.text + bearing) << "the text one unit on";
            } else {
                EXPECT_EQ(firstInk(row, column + p.leaf), column + p.leaf + bearing) << "the leaf's text";
            }
        }
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ShownTreeTest, ALookChangeRedrawsAllEntriesOnceUnlessTurnedOff) {
    Object *t = Shown({{KELA_Branchview_LineStyle, 3}});
    Build(t);
    const std::vector<LONG> before = Pixels(t);
    Set(t, {{KELA_Branchview_RedrawOnChange, FALSE}, {KELA_Branchview_LevelSpace, 12}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Pixels(t), before) << "nothing redrawn";
    // The change made while it was off is kept until the next full redraw: turning it on
    // again alone shows it.
    Set(t, {{KELA_Branchview_RedrawOnChange, TRUE}});
    RunLoopUntilIdle(app_);
    const std::vector<LONG> wider = Pixels(t);
    EXPECT_NE(wider, before) << "every row indented further";
    Set(t, {{KELA_Branchview_RedrawOnChange, FALSE}, {KELA_Branchview_LevelSpace, 12}});
    Set(t, {{KELA_Branchview_RedrawOnChange, TRUE}, {KELA_Branchview_LevelSpace, 12}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Pixels(t), wider) << "the same look again";
    Set(t, {{KELA_Branchview_LevelSpace, 6}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Pixels(t), before);
}

TEST_F(ShownTreeTest, BuiltInSettingsKeepTheObjectsOwnLookWhateverTheUsersSettings) {
    // The user's settings: line style 0, level space 12, an up arrow 10 pixels wide as
    // the closed expander.
    SetItem(KELC_Branchview_LineStyle, ULONG(0));
    SetItem(KELC_Branchview_LevelSpace, ULONG(12));
    SetItem(KELC_Branchview_CloseImage, "1:0");
    for (bool builtin : {false, true}) {
        SCOPED_TRACE(builtin);
        Object *t = New("Branchview.kcc", {{KELA_Branchview_LineStyle, 1}, {KELA_Area_FixedWidth, 200}, {KELA_Area_FixedHeight, 160}});
        ASSERT_NE(t, nullptr);
        if (builtin) {
            EXPECT_EQ(Do(t, {KELM_Branchview_PrivateQuery, 3}), 0u);
        }
        win_ = Win(Group({t}), {{KELA_Window_LeftEdge, 40}, {KELA_Window_TopEdge, 30}});
        ASSERT_TRUE(Open(win_));
        TreeNode *l = List(t, "l", nullptr, KELV_Branchview_Flag_Open);
        TreeNode *leaf = Leaf(t, "n", l);
        RunLoopUntilIdle(app_);
        // A leaf at depth 1: style 1 gives a blank of one unit more than style 0. Units:
        // level space + image width, the widest of 8 and the expanders' default widths.
        const std::string text = Field(Display(t, ListData(t), leaf, 1).text);
        EXPECT_EQ(text, builtin ? "~O[,14 LT]~O[,14 LT]n" : "~O[,22 LT]n");
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
    const long pools = tavro::PoolsNamed("Branchview.kcc pool");
    Object *t = Tree();
    EXPECT_NE(Do(t, {KELM_Branchview_PrivateQuery, 1}), 0u) << "the pool";
    EXPECT_EQ(tavro::PoolsNamed("Branchview.kcc pool"), pools + 1) << "the pool carries the class's name";
    const char *version = reinterpret_cast<const char *>(Do(t, {KELM_Branchview_PrivateQuery, 2}));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("Branchview.kcc 20.118"), std::string::npos) << version;
    EXPECT_EQ(Do(t, {KELM_Branchview_PrivateQuery, 4}), 0u);
    EXPECT_EQ(Get(t, KELA_Notify_Revision), 118u);
}

TEST_F(ShownTreeTest, KeysAndClicksOpenAndCloseNodes) {
    Object *t = Shown({{KELA_Branchview_LineStyle, 3}});
    Fixture f = Build(t);
    Set(win_, {{KELA_Window_ActiveObject, Addr(t)}});
    Set(t, {{KELA_Branchview_ActiveNode, Addr(f.c0)}});
    RunLoopUntilIdle(app_);
    Key(win_, kRawLeft);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "c1", "r1"})) << "left closes the open node";
    Key(win_, kRawLeft);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), f.r0) << "then moves to the parent";
    Set(t, {{KELA_Branchview_ActiveNode, Addr(f.c0)}});
    Key(win_, kRawRight);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "g0", "g1", "c1", "r1"})) << "right opens";
    Key(win_, kRawRight);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), f.g0) << "then moves to the first child";
    // A locked node ignores both keys.
    f.c0->tn_Flags |= KELV_Branchview_Flag_Locked;
    Set(t, {{KELA_Branchview_ActiveNode, Addr(f.c0)}});
    Key(win_, kRawLeft);
    EXPECT_EQ(Entries(t).size(), 6u);
    f.c0->tn_Flags &= UWORD(~KELV_Branchview_Flag_Locked);
    // A click in the expander zone (style 3: depth x unit + 3 to + 11) closes and opens it
    // without selecting the row.
    Set(t, {{KELA_Branchview_ActiveNode, Addr(f.r1)}});
    Click(t, 1, 17 + 3 + 5, 10);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "c1", "r1"}));
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_ActiveNode)), f.r1) << "not a selection";
    Click(t, 1, 17 + 3 + 5, 20);
    EXPECT_EQ(Entries(t).size(), 6u);
    // A double click on a list node toggles it, on a leaf it is reported; with the
    // setting off, a list node is reported too; a locked one never toggles.
    ULONG heard = 0;
    Notify(t, KELA_Branchview_DoubleClick, KELV_AnyValue, Addr(t), {KELM_Notify_WriteLong, KELV_Notify_Value, Addr(&heard)});
    Click(t, 4, 120, 30);
    Click(t, 4, 120, 30, 100);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(heard), f.c1) << "the leaf is reported";
    heard = 0;
    f.r0->tn_Flags |= KELV_Branchview_Flag_Locked;
    Click(t, 0, 120, 40);
    Click(t, 0, 120, 40, 100);
    EXPECT_EQ(Entries(t).size(), 6u) << "locked";
    EXPECT_EQ(heard, 0u);
    f.r0->tn_Flags &= UWORD(~KELV_Branchview_Flag_Locked);
    Click(t, 0, 120, 50);
    Click(t, 0, 120, 50, 100);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "r1"})) << "double click closes r0";
    EXPECT_EQ(heard, 0u) << "a toggle is not reported";
    Set(t, {{KELA_Branchview_DoubleClick, ULONG(KELV_Branchview_DoubleClick_Off)}});
    Click(t, 0, 120, 60);
    Click(t, 0, 120, 60, 100);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(heard), f.r0);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "r1"}));
    // Three clicks make one double click: the third starts anew.
    heard = 0;
    Click(t, 0, 120, 60, 200);
    EXPECT_EQ(heard, 0u);
}

TEST_F(ShownTreeTest, OpeningScrollsTheOpenedChildrenIntoViewUnlessTurnedOff) {
    // A closed list node two rows above the view's bottom; opened by the key or by its
    // expander, its children come into view as far as they fit with the node itself.
    struct Case {
        const char *name;
        int children;
        bool byKey;
        LONG setting; // -1: no settings item, which shows them; else the item's value
        bool scrolls;
    };
    const Case cases[] = {
        {"key, ten children", 10, true, -1, true},
        {"expander, more children than the view holds", 30, false, -1, true},
        {"item 1", 10, true, 1, true},
        {"item 0", 10, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting >= 0) SetItem(KELC_Branchview_ShowOpened, ULONG(c.setting));
        Object *t = Shown({{KELA_Branchview_LineStyle, 3}});
        const KEL_AreaData *area = KEL_AREADATA(ListData(t)->ld_EntryArea);
        const LONG h = LONG(Get(t, KELA_List_EntryHeight)), inner = area->mad_Height - area->mad_SubHeight;
        const LONG at = inner / h - 2;
        for (LONG k = 0; k < at; k++) Leaf(t, "leaf");
        TreeNode *l = List(t, "list");
        for (int k = 0; k < c.children; k++) Leaf(t, "child", l);
        Set(win_, {{KELA_Window_ActiveObject, Addr(t)}});
        Set(t, {{KELA_Branchview_ActiveNode, Addr(l)}});
        RunLoopUntilIdle(app_);
        ASSERT_EQ(LONG(Get(t, KELA_List_TopPixel)), 0);
        if (c.byKey) Key(win_, kRawRight);
        else Click(t, at, 3 + 5, 10); // style 3: the box of a root node from 3 to 13
        ASSERT_EQ(LONG(Entries(t).size()), at + 1 + c.children) << "opened";
        const LONG last = at + c.children; // the last child's row
        const LONG expected = c.scrolls ? std::min(at * h, (last + 1) * h - inner) : 0;
        EXPECT_EQ(LONG(Get(t, KELA_List_TopPixel)), expected);
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ShownTreeTest, DraggingASubtreeAwayAndBackLeavesTheScreenAsBefore) {
    Object *t = Shown({{KELA_Branchview_LineStyle, 3}});
    Fixture f = Build(t);
    Set(t, {{KELA_Branchview_ActiveNode, 0}});
    RunLoopUntilIdle(app_);
    const std::vector<LONG> before = Pixels(t);
    auto drag = [&](TreeNode *node, LONG row, LONG yOffset) {
        Set(t, {{KELA_Branchview_ActiveNode, Addr(node)}});
        EXPECT_EQ(Do(t, {KELM_Area_DragQuery, Addr(t)}), 1u);
        Do(t, {KELM_Area_DragBegin, Addr(t)});
        Do(t, {KELM_Area_DragReport, Addr(t), ULONG(Left(t) + 60), ULONG(RowY(t, row) + yOffset), 1});
        Do(t, {KELM_Area_DragFinish, Addr(t), 0});
        Do(t, {KELM_Area_DragDrop, Addr(t), 0, 0});
        RunLoopUntilIdle(app_);
    };
    // c0 with its children below r1 (the lower half of r1's row).
    drag(f.c0, 5, 5);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c1", "r1", "c0", "g0", "g1"}));
    EXPECT_EQ(f.c0->tn_Parent, nullptr);
    EXPECT_EQ(reinterpret_cast<TreeNode *>(Get(t, KELA_Branchview_MovedNode)), f.c0);
    // And back above c1 (the upper half of c1's row).
    drag(f.c0, 1, -5);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "g0", "g1", "c1", "r1"}));
    Set(t, {{KELA_Branchview_ActiveNode, 0}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Pixels(t), before) << "the tree looks as it did";
    // Into its own open subtree is never offered; a drop without a report beeps.
    const unsigned long beeps = tavro::DisplayBeepCount();
    drag(f.c0, 2, 0);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "g0", "g1", "c1", "r1"}));
    Do(t, {KELM_Area_DragQuery, Addr(t)});
    Do(t, {KELM_Area_DragBegin, Addr(t)});
    Do(t, {KELM_Area_DragFinish, Addr(t), 0});
    Do(t, {KELM_Area_DragDrop, Addr(t), 0, 0});
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 2);
    // Onto the middle of a list node: among its children by the sort rule.
    drag(f.r1, 1, 0);
    EXPECT_EQ(f.r1->tn_Parent, f.c0);
    EXPECT_EQ(Entries(t), (std::vector<std::string>{"r0", "c0", "g0", "g1", "r1", "c1"}));
    // Above the list the mark climbs one entry per report to a line above the first
    // entry; a drop there sends the node to the end of the root level.
    Set(t, {{KELA_Branchview_ActiveNode, Addr(f.c1)}});
    Do(t, {KELM_Area_DragQuery, Addr(t)});
    Do(t, {KELM_Area_DragBegin, Addr(t)});
    const ULONG above = ULONG(RowTop(t, 0) - 4);
    Do(t, {KELM_Area_DragReport, Addr(t), ULONG(Left(t) + 60), ULONG(RowY(t, 3)), 1});
    KEL_BranchviewTestPos probe{};
    Do(t, {KELM_Branchview_TestPos, ULONG(Left(t) + 60), above, Addr(&probe)});
    EXPECT_EQ(probe.tp_Flags & 1, 1) << "the pointer is above the list";
    KEL_ListData *list = ListData(t);
    for (int report = 1; report <= 4; report++) {
        Do(t, {KELM_Area_DragReport, Addr(t), ULONG(Left(t) + 60), above, 1});
        // Entries 2, 1 and 0 in turn carry a mark of no kind, then entry 0 the line above.
        EXPECT_EQ(Display(t, list, f.r0, 0).decoration, report == 4 ? 0x80000000u : 0u) << "report " << report;
    }
    Do(t, {KELM_Area_DragFinish, Addr(t), 0});
    Do(t, {KELM_Area_DragDrop, Addr(t), 0, 0});
    EXPECT_EQ(f.c1->tn_Parent, nullptr);
    EXPECT_EQ(Entries(t).back(), "c1") << "at the end of the root level";
    // Drags of other objects are refused.
    EXPECT_EQ(Do(t, {KELM_Area_DragQuery, Addr(win_)}), 0u);
}

TEST_F(BranchviewTest, TwentyThousandNodesOpenSortAndClose) {
    Object *t = Shown({{KELA_Branchview_SortHook, ULONG(KELV_Branchview_Sort_Tail)}});
    Set(t, {{KELA_Branchview_Quiet, TRUE}});
    std::vector<TreeNode *> lists;
    char name[16];
    for (int i = 0; i < 200; i++) {
        snprintf(name, sizeof name, "list%03d", 199 - i);
        TreeNode *l = List(t, name);
        lists.push_back(l);
        for (int k = 0; k < 99; k++) {
            snprintf(name, sizeof name, "leaf%02d", 98 - k);
            Leaf(t, name, l);
        }
    }
    Set(t, {{KELA_Branchview_Quiet, FALSE}});
    EXPECT_EQ(Get(t, KELA_List_Entries), 200u);
    EXPECT_EQ(Do(t, {KELM_Branchview_Open, 0, ULONG(KELV_Branchview_All), 0}), 200u);
    EXPECT_EQ(Get(t, KELA_List_Entries), 20000u);
    Set(t, {{KELA_Branchview_SortHook, ULONG(KELV_Branchview_Sort_Name)}});
    EXPECT_EQ(Do(t, {KELM_Branchview_Sort, 0, 0}), 200u);
    Do(t, {KELM_Branchview_Sort, Addr(lists[0]), 0}); // list199's children, not list000's
    const std::vector<std::string> e = Entries(t);
    ASSERT_EQ(e.size(), 20000u);
    EXPECT_EQ(e[0], "list000");
    EXPECT_EQ(e[1], "leaf98") << "list000 was not sorted inside";
    EXPECT_EQ(e[19900], "list199");
    EXPECT_EQ(e[19901], "leaf00") << "list199 was";
    EXPECT_EQ(e[19999], "leaf98");
    EXPECT_EQ(Do(t, {KELM_Branchview_Close, 0, ULONG(KELV_Branchview_All), 0}), 200u);
    EXPECT_EQ(Get(t, KELA_List_Entries), 200u);
    Do(t, {KELM_Branchview_Clear});
    EXPECT_EQ(Get(t, KELA_List_Entries), 0u);
}

// A chain of open list nodes deeper than any task's stack could follow level by level:
// built, queried, closed, opened, sorted, cut and disposed on a task with an ordinary
// stack, and shown at its deepest rows, whose texts lie far to the right of the window.
TEST_F(BranchviewTest, ChainsOfAHundredThousandLevelsWorkOnAnOrdinaryStack) {
    for (int levels : {5000, 100000}) {
        SCOPED_TRACE(levels);
        Object *t = Shown({{KELA_Branchview_DestructHook, Addr(&destructHook)}});
        Log() = HookLog();
        std::vector<TreeNode *> chain;
        tavro::testing::TaskGroup group;
        tavro::testing::Worker worker(group, "deep tree");
        worker.Run([&] {
            Set(t, {{KELA_Branchview_Quiet, TRUE}});
            TreeNode *parent = nullptr;
            char name[16];
            for (int i = 0; i < levels; i++) {
                snprintf(name, sizeof name, "level%06d", i);
                parent = reinterpret_cast<TreeNode *>(Do(t, {KELM_Branchview_Insert, Addr(name), ULONG(i + 1), Addr(parent),
                                                             ULONG(KELV_Branchview_Tail),
                                                             KELV_Branchview_Flag_List | KELV_Branchview_Flag_Open}));
                chain.push_back(parent);
            }
            Set(t, {{KELA_Branchview_Quiet, FALSE}});
        });
        ASSERT_EQ(chain.size(), size_t(levels));
        ASSERT_NE(chain.back(), nullptr);
        ASSERT_EQ(Get(t, KELA_List_Entries), ULONG(levels));
        // The deepest rows: nothing but the background, and the active row's bar.
        Do(t, {KELM_List_Jump, ULONG(levels - 1)});
        Set(t, {{KELA_List_Active, ULONG(levels - 1)}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Get(t, KELA_Branchview_ActiveNode), Addr(chain.back()));
        const KEL_AreaData *area = KEL_AREADATA(ListData(t)->ld_EntryArea);
        const LONG background = Pixel(area->mad_Left + area->mad_AddLeft, area->mad_Top + area->mad_AddTop);
        const LONG rows = (area->mad_Height - area->mad_SubHeight) / LONG(Get(t, KELA_List_EntryHeight));
        ASSERT_GT(rows, 3);
        int stray = 0;
        for (LONG row = levels - rows; row < levels - 1; row++)
            for (LONG x = area->mad_Left + area->mad_AddLeft; x < area->mad_Left + area->mad_Width - area->mad_SubWidth; x++)
                for (LONG y = RowTop(t, row); y < RowTop(t, row + 1); y++) stray += Pixel(x, y) != background;
        EXPECT_EQ(stray, 0) << "pixels drawn in rows whose lines and texts lie off to the right";
        EXPECT_NE(Pixel(area->mad_Left + area->mad_AddLeft + 2, RowY(t, levels - 1)), background) << "the active row";
        worker.Run([&] {
            EXPECT_EQ(Do(t, {KELM_Branchview_GetNr, Addr(chain.back()), 0}), ULONG(levels - 1));
            EXPECT_EQ(Do(t, {KELM_Branchview_FindName, 0, Addr(chain.back()->tn_Name), 0}), Addr(chain.back()));
            EXPECT_EQ(Do(t, {KELM_Branchview_GetEntry, 0, ULONG(levels - 1), 0}), Addr(chain.back()));
            EXPECT_EQ(Do(t, {KELM_Branchview_Close, 0, Addr(chain[0]), 0}), ULONG(levels));
            EXPECT_EQ(Get(t, KELA_List_Entries), 1u);
            EXPECT_EQ(Do(t, {KELM_Branchview_Open, 0, ULONG(KELV_Branchview_All), 0}), ULONG(levels));
            EXPECT_EQ(Get(t, KELA_List_Entries), ULONG(levels));
            Do(t, {KELM_Branchview_Sort, Addr(chain[levels / 2]), 0});
            Do(t, {KELM_Branchview_Remove, 0, Addr(chain[levels / 2]), 0});
            EXPECT_EQ(Get(t, KELA_List_Entries), ULONG(levels / 2));
            EXPECT_EQ(Log().destructs, levels - levels / 2) << "every node of the cut subtree";
        });
        RunLoopUntilIdle(app_);
        Set(win_, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win_)});
        worker.Run([&] { Dispose(win_); });
        EXPECT_EQ(Log().destructs, levels);
        win_ = nullptr;
    }
}

// The structure of a tree as text: name, kind and depth of every node in pre-order.
std::string Outline(Object *t) {
    std::string out;
    for (LONG i = 0;; i++) {
        auto *n = reinterpret_cast<TreeNode *>(IIntuition->DoMethod(t, KELM_Branchview_GetEntry, 0, i, 0));
        if (!n) break;
        int depth = 0;
        for (TreeNode *p = n->tn_Parent; p; p = p->tn_Parent) depth++;
        out += std::string(size_t(depth), ' ') + n->tn_Name + ((n->tn_Flags & KELV_Branchview_Flag_List) ? "/" : "") + "\n";
    }
    return out;
}

TEST_F(BranchviewTest, PathInsertionBuildsTheTreeOfTheSameNodesInsertedByHand) {
    Object *named = Tree({{KELA_Branchname_Separators, Addr("/")}}, "Branchname.kcc");
    for (const char *path : {"a/b/c", "a/b/d", "a/e", "x", "a/b/c"}) Do(named, {KELM_Branchname_InsertPath, Addr(path), 0});
    Object *hand = Tree();
    TreeNode *a = Insert(hand, "a", nullptr, KELV_Branchview_Tail, KELV_Branchview_Flag_List);
    TreeNode *b = Insert(hand, "b", a, KELV_Branchview_Tail, KELV_Branchview_Flag_List);
    Insert(hand, "c", b, KELV_Branchview_Tail), Insert(hand, "d", b, KELV_Branchview_Tail);
    Insert(hand, "e", a, KELV_Branchview_Tail);
    Insert(hand, "x", nullptr, KELV_Branchview_Tail);
    EXPECT_EQ(Outline(named), Outline(hand));
    EXPECT_EQ(Outline(named), "a/\n b/\n  c\n  d\n e\nx\n");
    EXPECT_EQ(Get(named, KELA_Notify_Revision), 115u);

    struct Case {
        std::vector<TagItem> tags;
        std::vector<const char *> paths;
        const char *outline;
    };
    const std::vector<Case> cases = {
        {{{KELA_Branchname_KeepSeparator, TRUE}}, {"a/b/c"}, "a//\n b//\n  c\n"},
        {{}, {"a//b"}, "a/\n b\n"},
        {{{KELA_Branchname_KeepSeparator, TRUE}}, {"a//b"}, "a//\n b\n"},
        {{}, {"/top/x"}, "top/\n x\n"},
        {{}, {"Docs/x", "docs/y"}, "Docs/\n x\n y\n"},
        {{{KELA_Branchname_Order, 1}}, {"b", "z/q"}, "z/\n q\nb\n"},
        {{{KELA_Branchname_Order, 2}}, {"z/q", "b"}, "b\nz/\n q\n"},
        {{{KELA_Branchname_Separators, 0}}, {"a/b"}, "a/b\n"},
        {{{KELA_Branchname_Depth1, 1}}, {"a/b/c/d"}, "a/\n b\n"},
        {{{KELA_Branchname_Depth3, 1}}, {"a/b/c"}, "a/\n b\n"},
    };
    for (const Case &c : cases) {
        std::vector<TagItem> tags = {{KELA_Branchname_Separators, Addr("/")}};
        tags.insert(tags.end(), c.tags.begin(), c.tags.end());
        Object *t = Tree(tags, "Branchname.kcc");
        for (const char *p : c.paths) Do(t, {KELM_Branchname_InsertPath, Addr(p), 0});
        EXPECT_EQ(Outline(t), c.outline) << c.paths[0];
    }
    // A path too long for the separator table is refused whole.
    Object *t = Tree({{KELA_Branchname_Separators, Addr("/")}}, "Branchname.kcc");
    const std::string longPath = std::string(200, 'a') + "/" + std::string(100, 'b');
    Do(t, {KELM_Branchname_InsertPath, Addr(longPath.c_str()), 0});
    EXPECT_EQ(Outline(t), "");
}

} // namespace

