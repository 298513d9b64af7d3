// Operations on an existing tree: each changes node flags, then runs one pass.
#include "branchview_private.h"
#include <proto/exec.h>
#include <proto/utility.h>
#include <strings.h>
#include <cstring>
#include <vector>
#include <kel/ids/list.h>

namespace bv {

namespace {

// Only a node that is shown gets kChanged, so hiding one that is already hidden gives the next
// pass no extra work. Show is the counterpart with the same rule.
void Hide(TreeNode *n) {
    if (n->tn_Flags & kShown) n->tn_Flags = UWORD((n->tn_Flags & ~kShown) | kChanged);
}
void Show(TreeNode *n) {
    if (!(n->tn_Flags & kShown)) n->tn_Flags |= kShown | kChanged;
}
// Hides the children of n and, below open lists, their descendants; counts the nodes walked.
ULONG HideBelow(TreeNode *n) {
    ULONG count = 0;
    Walk(&n->tn_Children, n, [&](TreeNode *c) {
        Hide(c);
        count++;
        // Nothing below a closed list is shown, so the walk does not need to enter it.
        return IsList(c) && IsOpen(c) ? kDescend : kSkip;
    });
    return count;
}
// Shows what n's open state makes visible, stopping at closed lists. It does not look at n itself,
// so the caller must know that n is open and shown.
void ShowBelow(TreeNode *n) {
    Walk(&n->tn_Children, n, [](TreeNode *c) {
        Show(c);
        return IsList(c) && IsOpen(c) ? kDescend : kSkip;
    });
}
// Marks the whole subtree, closed lists included, and returns its size with n counted. Nothing is
// unlinked or freed here; that is left to the pass.
ULONG MarkFree(TreeNode *n) {
    ULONG count = 1;
    n->tn_Flags |= kUnlink | kFree;
    Walk(&n->tn_Children, n, [&](TreeNode *c) {
        c->tn_Flags |= kUnlink | kFree;
        count++;
        return kDescend;
    });
    return count;
}
// Tells whether the children of owner are visible: the owner has to be both shown and open. A null
// owner is the root list, which is visible at any time.
bool NodeShown(BranchviewData *, TreeNode *owner) { return !owner || ((owner->tn_Flags & kShown) && IsOpen(owner)); }

// Turns a list argument into a list: 0 and -1 are the root, -2 is the list that holds the active
// node, or the root if there is none. Other negative values give null, and a node is looked up in
// the tree before its children list is used.
MinList *SelectList(BranchviewData *d, LONG listNode) {
    if (listNode == 0 || listNode == -1) return &d->root;
    if (listNode == -2) {
        TreeNode *a = ActiveNode(d);
        return a ? HoldingList(d, a) : &d->root;
    }
    if (listNode < 0 || !InTree(d, reinterpret_cast<TreeNode *>(listNode))) return nullptr;
    return &reinterpret_cast<TreeNode *>(listNode)->tn_Children;
}

// The nodes are copied into a vector, so callers loop over a fixed selection while hooks run and
// flags change. A node given directly wins over the list argument. An argument that matches
// nothing gives an empty vector, and the operation then counts 0.
std::vector<TreeNode *> Select(BranchviewData *d, LONG listNode, LONG treeNode) {
    std::vector<TreeNode *> out;
    MinList *list = SelectList(d, listNode);
    if (treeNode == KELV_Branchview_Active) {
        if (TreeNode *a = ActiveNode(d)) out.push_back(a);
    } else if (treeNode > 0) {
        if (InTree(d, reinterpret_cast<TreeNode *>(treeNode))) out.push_back(reinterpret_cast<TreeNode *>(treeNode));
    } else if (list) {
        if (treeNode == KELV_Branchview_Head) {
            if (TreeNode *f = First(*list)) out.push_back(f);
        } else if (treeNode == KELV_Branchview_Tail) {
            if (TreeNode *l = Last(*list)) out.push_back(l);
        } else if (treeNode == KELV_Branchview_All) {
            for (TreeNode *x = First(*list); x; x = Next(x)) out.push_back(x);
        }
    }
    return out;
}

void Finish(BranchviewData *d, ULONG count) {
    if (count) RunPass(d, true);
}

ULONG OpenFlags(BranchviewData *d, TreeNode *n) {
    // Returning 0 for plain, already open and non-toggleable nodes means that the hook and the
    // count see real changes only.
    if (!IsList(n) || IsOpen(n) || !Toggleable(d, n)) return 0;
    // The flag is set before the hook runs, so the hook finds the node open.
    n->tn_Flags |= KELV_Branchview_Flag_Open | kRedraw;
    if (d->openHook) IUtility->CallHookPkt(d->openHook, nullptr, n);
    return 1;
}
ULONG OpenAllBelow(BranchviewData *d, TreeNode *n) {
    ULONG count = 0;
    Walk(&n->tn_Children, n, [&](TreeNode *c) {
        if (!IsList(c)) return kSkip;
        // The walk goes on into a list whether or not it could be opened, so lists below a
        // non-toggleable one are reached too.
        count += OpenFlags(d, c);
        return kDescend;
    });
    return count;
}
// Hides what lies below n; open sub-lists close after their own children, deepest first.
ULONG CloseBelow(BranchviewData *d, TreeNode *n) {
    ULONG count = 0;
    Walk(
        &n->tn_Children, n,
        [](TreeNode *c) {
            Hide(c);
            // A list must still be open here for the walk to enter it. That is why the open flag
            // is cleared in the second function, which runs after the children.
            return IsList(c) && IsOpen(c) ? kDescend : kSkip;
        },
        [&](TreeNode *c) {
            // With kKeepSubListsOpen the sub-lists are hidden but stay open, so they unfold again
            // when n is opened the next time.
            if (!IsList(c) || !IsOpen(c) || (d->flags & kKeepSubListsOpen)) return;
            c->tn_Flags = UWORD((c->tn_Flags & ~KELV_Branchview_Flag_Open) | kRedraw);
            count++;
            if (d->closeHook) IUtility->CallHookPkt(d->closeHook, nullptr, c);
        });
    return count;
}

} // namespace

// Opens n, with all the whole subtree, and returns the number of lists opened. It changes flags
// only; the caller runs the pass.
ULONG OpenOne(BranchviewData *d, TreeNode *n, bool all) {
    d->dirty = true;
    ULONG count = OpenFlags(d, n);
    if (all) count += OpenAllBelow(d, n);
    // Comes last because ShowBelow follows the open flags set above. A node that is hidden itself
    // keeps its children hidden until an ancestor is opened.
    if (IsOpen(n) && (n->tn_Flags & kShown)) ShowBelow(n);
    return count;
}

// Returns 0 without a mark when there is nothing to close, and otherwise at least 1 for n itself.
// The close hook is called for the sub-lists first and for n last.
ULONG CloseOne(BranchviewData *d, TreeNode *n) {
    if (!IsList(n) || !IsOpen(n) || !Toggleable(d, n)) return 0;
    d->dirty = true;
    ULONG count = CloseBelow(d, n);
    n->tn_Flags = UWORD((n->tn_Flags & ~KELV_Branchview_Flag_Open) | kRedraw);
    count++;
    if (d->closeHook) IUtility->CallHookPkt(d->closeHook, nullptr, n);
    return count;
}

ULONG Remove(BranchviewData *d, LONG listNode, LONG treeNode) {
    d->dirty = true;
    ULONG count = 0;
    // The returned number counts marking steps, not nodes. A plain node gives 2, one for Hide and
    // one for MarkFree; an open list with three plain children gives 3 + 1 + 4 = 8.
    for (TreeNode *n : Select(d, listNode, treeNode)) {
        if (IsOpen(n)) count += HideBelow(n);
        Hide(n);
        count++;
        count += MarkFree(n);
    }
    Finish(d, count);
    return count;
}

ULONG Open(BranchviewData *d, LONG listNode, LONG treeNode) {
    d->dirty = true;
    ULONG count = 0;
    const std::vector<TreeNode *> nodes = Select(d, listNode, treeNode);
    for (TreeNode *n : nodes) count += OpenOne(d, n, treeNode == KELV_Branchview_All);
    // A list argument of -1 with a single node means that the node is to become visible, so its
    // ancestors are opened as well.
    if (listNode == -1 && treeNode != KELV_Branchview_All && nodes.size() == 1) {
        for (TreeNode *p = nodes[0]->tn_Parent; p; p = p->tn_Parent) count += OpenFlags(d, p);
        // Every ancestor is open now: show the path from the root down.
        std::vector<TreeNode *> path;
        for (TreeNode *p = nodes[0]; p; p = p->tn_Parent) path.push_back(p);
        // The path was collected from the node upwards, so it is walked backwards: for A > B > C
        // it holds C, B, A and is handled as A, B, C. A parent is therefore shown before what
        // hangs below it.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            Show(*it);
            if (IsOpen(*it)) ShowBelow(*it);
        }
    }
    Finish(d, count);
    return count;
}

ULONG Close(BranchviewData *d, LONG listNode, LONG treeNode) {
    ULONG count = 0;
    for (TreeNode *n : Select(d, listNode, treeNode)) count += CloseOne(d, n);
    Finish(d, count);
    return count;
}

// Moves a node in two passes: the first takes its rows and the node itself out of the old place,
// the second brings them in at the new one. Returns 0 and changes nothing if the move is not
// possible. The pointer and its subtree stay valid throughout.
ULONG MoveNode(BranchviewData *d, TreeNode *node, TreeNode *neighbour, int relation, bool activate) {
    if (node == neighbour || !InTree(d, node) || !InTree(d, neighbour)) return 0;
    // A neighbour inside the node's own subtree would cut the subtree off the tree.
    for (TreeNode *p = neighbour; p; p = p->tn_Parent)
        if (p == node) return 0;
    d->dirty = true;
    if (!(d->flags & kQuiet)) SetListQuiet(d, true);
    // The descendants are hidden before the node. The open flags stay as they are, so ShowBelow
    // can restore the same view later.
    if (IsOpen(node)) HideBelow(node);
    // Set without kFree, unlike in MarkFree: the node has to outlive the pass, as it is linked in
    // again below.
    node->tn_Flags |= kUnlink;
    Hide(node);
    RunPass(d, false);
    TreeNode *parent;
    if (relation == kBefore || relation == kAfter) {
        parent = neighbour->tn_Parent;
        auto *l = reinterpret_cast<List *>(ListOf(d, parent));
        // Exec's Insert puts the node after pred, so inserting before the neighbour means using
        // its predecessor. For the first member that is the list header, and the node becomes the
        // new head.
        Node *pred = relation == kAfter ? reinterpret_cast<Node *>(neighbour)
                                        : reinterpret_cast<Node *>(neighbour->tn_Node.mln_Pred);
        IExec->Insert(l, reinterpret_cast<Node *>(node), pred);
    } else if (relation == kFirstChild) {
        parent = neighbour;
        IExec->AddHead(reinterpret_cast<List *>(&parent->tn_Children), reinterpret_cast<Node *>(node));
    } else {
        parent = neighbour;
        PlaceSorted(d, &parent->tn_Children, node);
    }
    // Set before SetDepths, which gets nothing but the node and so depends on its parent link.
    node->tn_Parent = parent;
    SetDepths(node);
    // Under a closed or hidden parent the node stays hidden and is not activated; it appears once
    // the parent is opened.
    if (NodeShown(d, parent)) {
        if (IsOpen(node)) ShowBelow(node);
        node->tn_Flags |= kShown | kChanged;
        if (activate) node->tn_Flags |= kActivate;
    }
    RunPass(d, false);
    if (!(d->flags & kQuiet)) SetListQuiet(d, false);
    // Announced after the second pass and the end of the quiet state, so anyone notified finds the
    // finished tree.
    IIntuition->SetAttrs(d->self, KELA_Branchview_MovedNode, node, TAG_DONE);
    return 1;
}

// Turns the list and position arguments into a neighbour and a relation and leaves the work to
// MoveNode. Position 0 is the head, -1 and -4 the tail, -2 the place after the active node, and a
// node pointer the place after that node. The result is the neighbour or its children list as a
// number, or 0 on failure.
ULONG Move(BranchviewData *d, TreeNode *node, LONG newList, LONG newNode, bool activate) {
    if (!InTree(d, node)) return 0;
    MinList *list = SelectList(d, newList);
    TreeNode *owner = newList > 0 ? reinterpret_cast<TreeNode *>(newList) : nullptr;
    // Has to name the owner of the same list that SelectList picked for -2.
    if (newList == -2) {
        TreeNode *a = ActiveNode(d);
        owner = a ? a->tn_Parent : nullptr;
    }
    TreeNode *neighbour = nullptr;
    int relation = kAfter;
    if (newNode == -1 || newNode == -4 || newNode == 0) {
        if (!list) return 0;
        TreeNode *edge = newNode == 0 ? First(*list) : Last(*list);
        // MoveNode refuses a node as its own neighbour, so the next one inwards is taken. Moving
        // the first member to the head becomes a move before its successor, which leaves the order
        // unchanged.
        if (edge == node) edge = newNode == 0 ? Next(node) : Prev(node);
        if (edge) {
            neighbour = edge;
            relation = newNode == 0 ? kBefore : kAfter;
        } else if (owner) {
            neighbour = owner;
            relation = kFirstChild;
        } else {
            // The root list is empty but for the node itself, which stays where it is.
            return First(d->root) == node && !Next(node) ? ULONG(&d->root) : 0;
        }
    } else if (newNode == -2) {
        neighbour = ActiveNode(d);
        if (!neighbour) return 0;
    } else if (newNode > 0) {
        neighbour = reinterpret_cast<TreeNode *>(newNode);
    } else {
        return 0;
    }
    if (!MoveNode(d, node, neighbour, relation, activate)) return 0;
    return relation == kFirstChild ? ULONG(&neighbour->tn_Children) : ULONG(neighbour);
}

ULONG Sort(BranchviewData *d, LONG listNode) {
    TreeNode *active = ActiveNode(d);
    TreeNode *owner = nullptr;
    if (listNode == -2) {
        if (!active) return 0;
        // A list sorts its own children, while a plain node stands for the list it is in. A null
        // owner means the root list.
        owner = IsList(active) ? active : active->tn_Parent;
    } else if (listNode > 0) {
        auto *n = reinterpret_cast<TreeNode *>(listNode);
        if (!InTree(d, n)) return 0;
        owner = IsList(n) ? n : n->tn_Parent;
    }
    MinList *list = ListOf(d, owner);
    const bool shown = NodeShown(d, owner);
    d->dirty = true;
    // Rows are hidden and taken out by a pass before the nodes change places. If the list is not
    // visible there are no rows to take out.
    if (shown) {
        for (TreeNode *x = First(*list); x; x = Next(x)) {
            if (IsOpen(x)) HideBelow(x);
            Hide(x);
        }
        SetListQuiet(d, true);
        RunPass(d, false);
    }
    // The members are parked here in their old order and put back one at a time with PlaceSorted,
    // so each is placed into a list that is already sorted.
    MinList temp;
    InitList(&temp);
    while (Node *x = IExec->RemHead(reinterpret_cast<List *>(list))) IExec->AddTail(reinterpret_cast<List *>(&temp), x);
    ULONG count = 0;
    while (auto *x = reinterpret_cast<TreeNode *>(IExec->RemHead(reinterpret_cast<List *>(&temp)))) {
        PlaceSorted(d, list, x);
        if (shown) {
            x->tn_Flags |= kShown | kChanged;
            if (IsOpen(x)) ShowBelow(x);
            // The active node lost its row in the first pass, so it is marked to become active
            // again in the next one.
            if (x == active) x->tn_Flags |= kActivate;
        }
        count++;
    }
    RunPass(d, false);
    SetListQuiet(d, false);
    IIntuition->SetAttrs(d->self, KELA_Branchview_Quiet, FALSE, TAG_DONE);
    // An active node below a re-sorted member moved with it.
    if (active && (active->tn_Flags & kShown) && ActiveNode(d) != active)
        IIntuition->SetAttrs(d->self, KELA_Branchview_ActiveNode, active, TAG_DONE);
    return count;
}

ULONG Rename(BranchviewData *d, LONG treeNode, STRPTR name, ULONG flags) {
    TreeNode *n = treeNode == KELV_Branchview_Active ? ActiveNode(d) : reinterpret_cast<TreeNode *>(treeNode);
    if (!InTree(d, n) || !name) return 0;
    if (flags & KELV_Branchview_Rename_Data) {
        // With the Data flag the name argument carries user data. Without a construct hook the
        // value is stored as it is.
        ULONG data = ULONG(name);
        if (d->construct) {
            // The new data is built before the old is destroyed, so a hook that returns 0 leaves
            // the node as it was.
            data = IUtility->CallHookPkt(d->construct, d->pool, name);
            if (!data) return 0;
        }
        if (d->destruct && n->tn_User) IUtility->CallHookPkt(d->destruct, d->pool, reinterpret_cast<APTR>(n->tn_User));
        n->tn_User = data;
    } else if (d->flags & kCopyNames) {
        const size_t len = strlen(name) + 1;
        // Allocated and filled before the old copy is freed. A failed allocation keeps the old
        // name, and the new name may even point into the old one.
        auto *copy = static_cast<char *>(IExec->AllocVecPooled(d->pool, ULONG(len)));
        if (!copy) return 0;
        memcpy(copy, name, len);
        if (n->tn_Flags & kNameCopied) IExec->FreeVecPooled(d->pool, n->tn_Name);
        n->tn_Name = copy;
        n->tn_Flags |= kNameCopied;
    } else {
        if (n->tn_Flags & kNameCopied) IExec->FreeVecPooled(d->pool, n->tn_Name);
        // Only the pointer is kept, so the caller's string must live as long as the node uses it.
        // Clearing kNameCopied keeps the pool from being asked to free it.
        n->tn_Name = name;
        n->tn_Flags &= UWORD(~kNameCopied);
    }
    if (!(flags & KELV_Branchview_Rename_NoRedraw) && (n->tn_Flags & kShown)) {
        d->dirty = true;
        n->tn_Flags |= kRedraw;
        RunPass(d, false);
    }
    return 1;
}

namespace {
// The node at a pre-order index over a list and its descendants.
TreeNode *NodeAt(MinList *list, const TreeNode *owner, LONG target) {
    TreeNode *found = nullptr;
    LONG index = 0;
    Walk(list, owner, [&](TreeNode *x) {
        // The index counts closed lists' children too. For A with children a1 and a2, followed by
        // B, index 0 is A, 2 is a2 and 3 is B.
        if (index++ != target) return kDescend;
        found = x;
        return kStop;
    });
    return found;
}
// The shown nodes before `node` in pre-order; -1 when it is not in the tree.
LONG ShownBeforeNode(BranchviewData *d, const TreeNode *node) {
    LONG count = 0;
    bool met = false;
    Walk(&d->root, nullptr, [&](TreeNode *x) {
        // The flag separates a node found with nothing shown before it, which gives 0, from one
        // that was not found, which gives -1.
        if (x == node) return met = true, kStop;
        if (x->tn_Flags & kShown) count++;
        return kDescend;
    });
    return met ? count : -1;
}
TreeNode *FindNameIn(MinList *list, const TreeNode *owner, CONST_STRPTR name, bool deep) {
    TreeNode *found = nullptr;
    Walk(list, owner, [&](TreeNode *x) {
        // The comparison ignores case, and the first match in pre-order wins. Without deep the
        // walk skips children and looks at one level only.
        if (strcasecmp(x->tn_Name, name)) return deep ? kDescend : kSkip;
        found = x;
        return kStop;
    });
    return found;
}
} // namespace

// The node argument picks a reference: 0 and -1 mean the root, -2 the active node's parent. Named
// positions are relative to it, and numbers count through its descendants.
TreeNode *GetEntry(BranchviewData *d, LONG node, LONG position, ULONG flags) {
    TreeNode *ref = nullptr;
    if (node == -2) {
        TreeNode *a = ActiveNode(d);
        ref = a ? a->tn_Parent : nullptr;
    } else if (node > 0) {
        ref = reinterpret_cast<TreeNode *>(node);
        if (!InTree(d, ref)) return nullptr;
    } else if (node != 0 && node != -1) {
        return nullptr;
    }
    MinList *list = ListOf(d, ref);
    switch (position) {
    case KELV_Branchview_Head: return First(*list);
    case KELV_Branchview_Tail: return Last(*list);
    case KELV_Branchview_Active: return ActiveNode(d);
    // Siblings and parent are those of the reference node itself, so these positions give null
    // when the reference is the root.
    case KELV_Branchview_Pos_Next: return ref ? Next(ref) : nullptr;
    case KELV_Branchview_Pos_Previous: return ref ? Prev(ref) : nullptr;
    case KELV_Branchview_Pos_Parent: return ref ? ref->tn_Parent : nullptr;
    // The address of the list header in a node's type; it may be used as a list but has no node
    // fields to read.
    case KELV_Branchview_Pos_RootList: return reinterpret_cast<TreeNode *>(&d->root);
    }
    if (position < 0) return nullptr;
    // With SameLevel only direct members count. For A with two children, followed by B, position 1
    // is B; without the flag it is A's first child.
    if (flags & KELV_Branchview_SameLevel) {
        LONG i = 0;
        for (TreeNode *x = First(*list); x; x = Next(x))
            if (i++ == position) return x;
        return nullptr;
    }
    return NodeAt(list, ref, position);
}

LONG GetNr(BranchviewData *d, TreeNode *node, ULONG flags) {
    // These two are compared as whole values, so they cannot be combined with other flags. A null
    // node asks about the root list; a node outside the tree counts as empty.
    if (flags == KELV_Branchview_GetNr_IsEmpty || flags == KELV_Branchview_GetNr_Children) {
        if (node && !InTree(d, node)) return flags == KELV_Branchview_GetNr_IsEmpty ? 1 : 0;
        MinList *list = ListOf(d, node);
        LONG n = 0;
        for (TreeNode *x = First(*list); x; x = Next(x)) n++;
        return flags == KELV_Branchview_GetNr_IsEmpty ? n == 0 : n;
    }
    if (!InTree(d, node)) return -1;
    // A shown node's entry is the number of shown nodes before it.
    if (!d->dirty && (node->tn_Flags & kShown)) {
        const LONG entry = EntryOf(d, node);
        if (entry >= 0) return entry;
    }
    return ShownBeforeNode(d, node);
}

TreeNode *FindName(BranchviewData *d, LONG listNode, CONST_STRPTR name, ULONG flags) {
    if (!name) return nullptr;
    MinList *list = SelectList(d, listNode);
    if (!list) return nullptr;
    // SelectList returns either the root or the tn_Children field inside a node, so stepping back
    // by the field's offset yields the node that owns the list.
    const TreeNode *owner = list == &d->root ? nullptr : reinterpret_cast<TreeNode *>(reinterpret_cast<UBYTE *>(list) - offsetof(TreeNode, tn_Children));
    return FindNameIn(list, owner, name, !(flags & KELV_Branchview_SameLevel));
}

} // namespace bv
