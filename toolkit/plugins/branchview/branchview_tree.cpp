// The tree's storage: node records in the object's pool, insertion by the sort rule, and
// the one pass that brings the list's entries in line with the nodes' flags.
#include "branchview_private.h"
#include <proto/exec.h>
#include <proto/utility.h>
#include <strings.h>
#include <cstring>
#include <kel/ids/list.h>

namespace bv {

void InitList(MinList *l) { IExec->NewList(reinterpret_cast<List *>(l)); }

void SetListQuiet(BranchviewData *d, bool quiet) {
    IIntuition->SetAttrs(d->self, KELA_List_Quiet, quiet ? TRUE : FALSE, TAG_DONE);
}

TreeNode *ActiveNode(BranchviewData *d) {
    TreeNode *n = nullptr;
    kel::DoMethod(d->self, KELM_List_GetEntry, -1, &n);
    return n;
}

bool InTree(BranchviewData *d, const TreeNode *n) { return n && d->live && d->live->count(n); }

namespace {

int Compare(const TreeNode *a, const TreeNode *b) { return strcasecmp(a->tn_Name, b->tn_Name); }

// True when N goes before E under the rule.
bool GoesBefore(BranchviewData *d, TreeNode *n, TreeNode *e, bool *skip) {
    *skip = false;
    const LONG rule = d->sortRule;
    if (rule > 0 || rule < -4) { // a hook
        auto *hook = reinterpret_cast<Hook *>(rule);
        return WORD(IUtility->CallHookPkt(hook, n, e)) <= 0;
    }
    if (!IsList(n) && IsList(e)) {
        if (rule == -4) return *skip = true, false;
        if (rule == -2) return true;
    } else if (IsList(n) && !IsList(e)) {
        if (rule == -4) return true;
        if (rule == -2) return *skip = true, false;
    }
    return Compare(n, e) <= 0;
}

} // namespace

void PlaceSorted(BranchviewData *d, MinList *list, TreeNode *n) {
    auto *l = reinterpret_cast<List *>(list);
    auto *node = reinterpret_cast<Node *>(n);
    if (d->sortRule == 0) return IExec->AddHead(l, node);
    if (d->sortRule == -1) return IExec->AddTail(l, node);
    for (TreeNode *e = First(*list); e; e = Next(e)) {
        bool skip;
        if (GoesBefore(d, n, e, &skip)) {
            IExec->Insert(l, node, reinterpret_cast<Node *>(e->tn_Node.mln_Pred));
            return;
        }
    }
    IExec->AddTail(l, node);
}

namespace {

LONG RefreshList(BranchviewData *d, MinList *list, LONG *pos, bool noQuiet, bool *quietSet) {
    LONG remaining = 0;
    TreeNode *next = nullptr;
    for (TreeNode *x = First(*list); x; x = next) {
        next = Next(x);
        remaining++;
        if (x->tn_Flags & kChanged) {
            if (!(d->flags & kQuiet) && !noQuiet && !*quietSet) {
                *quietSet = true;
                SetListQuiet(d, true);
            }
            if (x->tn_Flags & kShown) {
                kel::DoMethod(d->self, KELM_List_InsertSingle, x, *pos);
            } else {
                kel::DoMethod(d->self, KELM_List_Remove, *pos);
                x->tn_Flags &= UWORD(~kShown);
            }
            x->tn_Flags &= UWORD(~kRedraw);
        } else if ((x->tn_Flags & kShown) && (x->tn_Flags & kRedraw)) {
            kel::DoMethod(d->self, KELM_List_Redraw, *pos);
        }
        x->tn_Flags &= UWORD(~kRedraw);
        if (x->tn_Flags & kActivate) {
            if (x->tn_Flags & kShown) IIntuition->SetAttrs(d->self, KELA_List_Active, *pos, TAG_DONE);
            x->tn_Flags &= UWORD(~kActivate);
        }
        if (x->tn_Flags & kShown) (*pos)++;
        x->tn_Flags &= UWORD(~kChanged);
        if (IsList(x)) {
            const LONG children = RefreshList(d, &x->tn_Children, pos, noQuiet, quietSet);
            if (children && (x->tn_Flags & kEmpty)) x->tn_Flags = UWORD((x->tn_Flags & ~kEmpty) | kRedraw);
            else if (!children && !(x->tn_Flags & kEmpty)) x->tn_Flags |= kEmpty | kRedraw;
        }
        if (x->tn_Flags & kUnlink) {
            IExec->Remove(reinterpret_cast<Node *>(x));
            remaining--;
            x->tn_Flags &= UWORD(~kUnlink);
        }
        if (x->tn_Flags & kFree) {
            if (d->destruct && x->tn_User) IUtility->CallHookPkt(d->destruct, d->pool, reinterpret_cast<APTR>(x->tn_User));
            if (x->tn_Flags & kNameCopied) IExec->FreeVecPooled(d->pool, x->tn_Name);
            d->live->erase(x);
            IExec->FreeVecPooled(d->pool, x);
        }
    }
    return remaining;
}

} // namespace

void RunPass(BranchviewData *d, bool quietHandling) {
    LONG pos = 0;
    bool quietSet = false;
    RefreshList(d, &d->root, &pos, !quietHandling, &quietSet);
    if (quietSet && !(d->flags & kQuiet)) SetListQuiet(d, false);
}

TreeNode *InsertNode(BranchviewData *d, STRPTR name, ULONG user, LONG listNode, LONG prevNode, ULONG flags) {
    TreeNode *owner = reinterpret_cast<TreeNode *>(listNode);
    TreeNode *prev = nullptr;
    if (prevNode == KELV_Branchview_Active) {
        prev = ActiveNode(d);
        // Without an active node there is no place: fail rather than make a node no list holds.
        if (!prev) return nullptr;
        owner = prev->tn_Parent;
    } else if (prevNode > 0) {
        prev = reinterpret_cast<TreeNode *>(prevNode);
        if (!InTree(d, prev)) return nullptr;
        owner = prev->tn_Parent;
    } else if (prevNode != KELV_Branchview_Head && prevNode != KELV_Branchview_Tail && prevNode != KELV_Branchview_Sorted) {
        return nullptr;
    }
    if (!name || (owner && !InTree(d, owner))) return nullptr;
    MinList *list = ListOf(d, owner);
    const bool shown = !owner || ((owner->tn_Flags & kShown) && IsOpen(owner));
    auto *n = static_cast<TreeNode *>(IExec->AllocVecPooled(d->pool, sizeof(TreeNode)));
    if (!n) return nullptr;
    memset(n, 0, sizeof *n);
    try {
        d->live->insert(n);
    } catch (...) {
        IExec->FreeVecPooled(d->pool, n);
        return nullptr;
    }
    InitList(&n->tn_Children);
    if (d->flags & kCopyNames) {
        const size_t len = strlen(name) + 1;
        auto *copy = static_cast<char *>(IExec->AllocVecPooled(d->pool, ULONG(len)));
        if (!copy) {
            d->live->erase(n);
            IExec->FreeVecPooled(d->pool, n);
            return nullptr;
        }
        memcpy(copy, name, len);
        n->tn_Name = copy;
        n->tn_Flags |= kNameCopied;
    } else {
        n->tn_Name = name;
    }
    n->tn_User = d->construct ? IUtility->CallHookPkt(d->construct, d->pool, reinterpret_cast<APTR>(user)) : user;
    // The sort rule looks at the node's kind, so its public flags come first.
    n->tn_Flags = UWORD(n->tn_Flags | (flags & kPublic));
    auto *l = reinterpret_cast<List *>(list);
    auto *node = reinterpret_cast<Node *>(n);
    if (prev) {
        if (flags & KELV_Branchview_Insert_Before) IExec->Insert(l, node, reinterpret_cast<Node *>(prev->tn_Node.mln_Pred));
        else IExec->Insert(l, node, reinterpret_cast<Node *>(prev));
    } else if (prevNode == KELV_Branchview_Head) {
        IExec->AddHead(l, node);
    } else if (prevNode == KELV_Branchview_Tail) {
        IExec->AddTail(l, node);
    } else {
        PlaceSorted(d, list, n);
    }
    n->tn_Parent = owner;
    n->tn_Flags = UWORD(n->tn_Flags | (flags & kPublic) | (shown ? kShown | kChanged : 0) | (flags & kActivate));
    RunPass(d, true);
    return n;
}

namespace {
void DestructAll(BranchviewData *d, MinList *list) {
    for (TreeNode *x = First(*list); x; x = Next(x)) {
        DestructAll(d, &x->tn_Children);
        if (x->tn_User) IUtility->CallHookPkt(d->destruct, d->pool, reinterpret_cast<APTR>(x->tn_User));
        x->tn_User = 0;
    }
}
} // namespace

void FreeAllUserData(BranchviewData *d) {
    if (d->destruct) DestructAll(d, &d->root);
}

} // namespace bv
