// The instance data of Branchview.kcc and what its parts share.
#pragma once
#include <kel/branchview.h>
#include <kel/plugin_frame.h>
#include <kel/list.h>
#include <utility/hooks.h>
#include <unordered_set>
#include <vector>

// Internal node flags.
constexpr UWORD kRedraw = 0x0100, kShown = 0x0200, kChanged = 0x0400, kUnlink = 0x0800, kFree = 0x1000,
                kActivate = 0x2000, kEmpty = 0x4000, kPublic = 0x000f;
// Object flags.
constexpr UWORD kKeepSubListsOpen = 0x0001, kImagesWanted = 0x0002, kSetUp = 0x0004, kShowOpened = 0x0008,
                kBuiltinSettings = 0x0010, kQuiet = 0x0020, kInternalSet = 0x0040, kNoEmptyLists = 0x0080,
                kDragging = 0x0100, kDragDrop = 0x0200, kCopyNames = 0x0400;
// Not a node flag: names stored by copy are marked so that a later CopyNames change never
// frees caller memory.
constexpr UWORD kNameCopied = 0x8000;

constexpr ULONG kTextBufferSize = 1024;

struct BranchviewData {
    Object *closedImage, *openImage;
    ULONG closedHandle, openHandle;
    UWORD flags;
    Object *self;
    Object *lineObject;
    ULONG lineHandle;
    Object *openPad;
    ULONG openPadHandle;
    Object *closedPad;
    ULONG closedPadHandle;
    LONG linePen, shadowPen;
    UWORD changeCounter;
    UBYTE imageWidth;
    BYTE levelSpace, lineStyle, treeColumn, doubleClick;
    TreeNode *activeNode;
    LONG entriesAtDrag;
    TreeNode *movedNode;
    ULONG clickSeconds, clickMicros;
    LONG clickEntry;
    LONG draggedEntry;
    TreeNode *draggedNode;
    LONG dropEntry;
    BYTE dropType, dropTypeAtFinish;
    APTR pool;
    char *text;
    MinList root;
    Hook *construct, *destruct, *display;
    LONG sortRule; // a hook pointer or a rule value
    Hook *openHook, *closeHook;
    Hook displayRecord;
    Hook sortRecord;
    KEL_EventHandlerNode handler;
    // Every node this object holds: node arguments are checked against it, so a removed or
    // foreign node is refused without being read.
    std::unordered_set<const TreeNode *> *live;
    // Shown nodes whose redraw the last pass left to the next one (their empty bit changed).
    std::vector<TreeNode *> *pendingRedraw;
    // Flags may have changed since the last pass: only a whole pass brings the entries in line.
    bool dirty;
};

extern KEL_CustomClass *Win95Class;

namespace bv {

inline BranchviewData *Data(KELP_Class *cl, Object *obj) { return static_cast<BranchviewData *>(INST_DATA(cl, obj)); }
inline TreeNode *First(const MinList &l) {
    return l.mlh_Head->mln_Succ ? reinterpret_cast<TreeNode *>(l.mlh_Head) : nullptr;
}
inline TreeNode *Next(const TreeNode *n) {
    auto *s = n->tn_Node.mln_Succ;
    return s && s->mln_Succ ? reinterpret_cast<TreeNode *>(s) : nullptr;
}
inline TreeNode *Prev(const TreeNode *n) {
    auto *p = n->tn_Node.mln_Pred;
    return p && p->mln_Pred ? reinterpret_cast<TreeNode *>(p) : nullptr;
}
inline TreeNode *Last(const MinList &l) {
    return l.mlh_TailPred->mln_Pred ? reinterpret_cast<TreeNode *>(l.mlh_TailPred) : nullptr;
}
inline bool IsList(const TreeNode *n) { return n->tn_Flags & KELV_Branchview_Flag_List; }
inline bool IsOpen(const TreeNode *n) { return n->tn_Flags & KELV_Branchview_Flag_Open; }
// A list node that may be opened and closed now.
inline bool Toggleable(const BranchviewData *d, const TreeNode *n) {
    return IsList(n) && !((d->flags & kNoEmptyLists) && (n->tn_Flags & kEmpty));
}
inline MinList *ListOf(BranchviewData *d, TreeNode *n) { return n ? &n->tn_Children : &d->root; }
inline MinList *HoldingList(BranchviewData *d, TreeNode *n) { return ListOf(d, n->tn_Parent); }
// What the class keeps of a node beside the record programs read.
struct NodeRecord {
    TreeNode node;
    LONG depth;    // levels above the node
    LONG position; // its entry as last placed; insertions before it may have moved it on since
};
inline NodeRecord *Record(TreeNode *n) { return reinterpret_cast<NodeRecord *>(n); }
inline LONG Depth(const TreeNode *n) { return reinterpret_cast<const NodeRecord *>(n)->depth; }

// Walks the nodes of a list and everything below them in pre-order without recursion:
// enter(x) answers whether to walk x's children (kStop ends the walk), leave(x) comes once
// they are done, or at once; x's successor is taken before leave, which may free x.
enum Walking { kSkip, kDescend, kStop };
template <typename Enter, typename Leave> void Walk(MinList *list, const TreeNode *owner, Enter enter, Leave leave) {
    for (TreeNode *x = First(*list); x;) {
        const Walking w = enter(x);
        if (w == kStop) return;
        if (w == kDescend) {
            if (TreeNode *child = First(x->tn_Children)) {
                x = child;
                continue;
            }
        }
        for (;;) {
            TreeNode *next = Next(x), *up = x->tn_Parent;
            leave(x);
            if (next) {
                x = next;
                break;
            }
            if (up == owner) return;
            x = up;
        }
    }
}
template <typename Enter> void Walk(MinList *list, const TreeNode *owner, Enter enter) {
    Walk(list, owner, enter, [](TreeNode *) {});
}

// Tree storage and the synchronisation pass (branchview_tree.cpp).
void InitList(MinList *l);
void RunPass(BranchviewData *d, bool quietHandling);
// The entry of a shown node, -1 when it has none.
LONG EntryOf(BranchviewData *d, TreeNode *n);
// Depths of a subtree whose root has just been given a new parent.
void SetDepths(TreeNode *top);
TreeNode *InsertNode(BranchviewData *d, STRPTR name, ULONG user, LONG listNode, LONG prevNode, ULONG flags);
void FreeAllUserData(BranchviewData *d);
bool InTree(BranchviewData *d, const TreeNode *n);
// Operations and queries (branchview_ops.cpp).
ULONG Remove(BranchviewData *d, LONG listNode, LONG treeNode);
ULONG Open(BranchviewData *d, LONG listNode, LONG treeNode);
ULONG Close(BranchviewData *d, LONG listNode, LONG treeNode);
ULONG OpenOne(BranchviewData *d, TreeNode *n, bool all);
ULONG CloseOne(BranchviewData *d, TreeNode *n);
ULONG Move(BranchviewData *d, TreeNode *node, LONG newList, LONG newNode, bool activate);
ULONG MoveNode(BranchviewData *d, TreeNode *node, TreeNode *neighbour, int relation, bool activate);
ULONG Sort(BranchviewData *d, LONG listNode);
ULONG Rename(BranchviewData *d, LONG treeNode, STRPTR name, ULONG flags);
TreeNode *GetEntry(BranchviewData *d, LONG node, LONG position, ULONG flags);
LONG GetNr(BranchviewData *d, TreeNode *node, ULONG flags);
TreeNode *FindName(BranchviewData *d, LONG listNode, CONST_STRPTR name, ULONG flags);
TreeNode *ActiveNode(BranchviewData *d);
void SetListQuiet(BranchviewData *d, bool quiet);
void PlaceSorted(BranchviewData *d, MinList *list, TreeNode *n);
enum Relation { kBefore, kAfter, kFirstChild, kSortedInto };
// Drawing (branchview_draw.cpp).
ULONG DisplayEntry(Hook *hook, APTR texts, APTR entry);
ULONG Win95Dispatcher(KELP_Class *cl, Object *obj, Msg msg);
struct Win95Data {
    BranchviewData *tree;
    TreeNode *node;
    LONG scroll;
};
void ComputeImageWidth(BranchviewData *d);
// Pad images of line style 6 (branchview_pads.cpp).
void MakePads(BranchviewData *d);
void ReleasePads(BranchviewData *d);
void PadPens(BranchviewData *d, LONG pens[4]);
LONG ImageDefaultWidth(Object *image);
// Input (branchview_input.cpp).
ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg);
ULONG DoubleClick(BranchviewData *d);
ULONG Toggle(BranchviewData *d, TreeNode *n, LONG position);
ULONG TestPos(BranchviewData *d, LONG x, LONG y, KEL_BranchviewTestPos *r);
ULONG SetDropMark(BranchviewData *d, LONG entry, LONG type);
ULONG DragMethod(KELP_Class *cl, Object *obj, Msg msg);

} // namespace bv
