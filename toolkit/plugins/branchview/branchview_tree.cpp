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

// The entry words of the List and their count.
const ULONG *EntryWords(BranchviewData *d, LONG *count) {
    ULONG words = 0, entries = 0;
    IIntuition->GetAttr(KELA_List_EntryArray, d->self, &words);
    IIntuition->GetAttr(KELA_List_Entries, d->self, &entries);
    *count = words ? LONG(entries) : 0;
    return reinterpret_cast<const ULONG *>(words);
}

void SetQuietOnce(BranchviewData *d, bool noQuiet, bool *quietSet) {
    if (!(d->flags & kQuiet) && !noQuiet && !*quietSet) {
        *quietSet = true;
        SetListQuiet(d, true);
    }
}

// Step 7 to 9 of the pass for a node whose children (if any) are done.
void FinishNode(BranchviewData *d, TreeNode *x) {
    if (IsList(x)) {
        const bool children = First(x->tn_Children) != nullptr;
        if (children && (x->tn_Flags & kEmpty)) x->tn_Flags = UWORD((x->tn_Flags & ~kEmpty) | kRedraw);
        else if (!children && !(x->tn_Flags & kEmpty)) x->tn_Flags |= kEmpty | kRedraw;
    }
    if (x->tn_Flags & kUnlink) {
        IExec->Remove(reinterpret_cast<Node *>(x));
        x->tn_Flags &= UWORD(~kUnlink);
    }
    if (x->tn_Flags & kFree) {
        if (d->destruct && x->tn_User) IUtility->CallHookPkt(d->destruct, d->pool, reinterpret_cast<APTR>(x->tn_User));
        if (x->tn_Flags & kNameCopied) IExec->FreeVecPooled(d->pool, x->tn_Name);
        d->live->erase(x);
        IExec->FreeVecPooled(d->pool, x);
        return;
    }
    if (x->tn_Flags & kRedraw) {
        try {
            d->pendingRedraw->push_back(x);
        } catch (...) {
            d->dirty = true; // the next pass walks the tree and finds it
        }
    }
}

// Every node of the tree in pre-order: entries inserted, removed and redrawn as the flags
// say, children before the unlinking and freeing of their parent. Removals that follow each
// other at one place (a closed subtree's entries) are made last first, so that each moves
// only the entries behind the run, not the rest of the run as well: the entries end the same.
void WholePass(BranchviewData *d, bool noQuiet, bool *quietSet) {
    d->pendingRedraw->clear();
    d->dirty = false;
    LONG pos = 0, removals = 0;
    auto removeRun = [&] {
        while (removals > 0) kel::DoMethod(d->self, KELM_List_Remove, pos + --removals);
    };
    Walk(
        &d->root, nullptr,
        [&](TreeNode *x) {
            // Only a hidden node's removal joins the run; a shown node's entry follows it.
            if (x->tn_Flags & kShown) removeRun();
            if (x->tn_Flags & kChanged) {
                SetQuietOnce(d, noQuiet, quietSet);
                if (x->tn_Flags & kShown) {
                    kel::DoMethod(d->self, KELM_List_InsertSingle, x, pos);
                } else {
                    removals++;
                    x->tn_Flags &= UWORD(~kShown);
                }
                x->tn_Flags &= UWORD(~kRedraw);
            } else if ((x->tn_Flags & kShown) && (x->tn_Flags & kRedraw)) {
                kel::DoMethod(d->self, KELM_List_Redraw, pos);
            }
            x->tn_Flags &= UWORD(~kRedraw);
            if (x->tn_Flags & kActivate) {
                if (x->tn_Flags & kShown) IIntuition->SetAttrs(d->self, KELA_List_Active, pos, TAG_DONE);
                x->tn_Flags &= UWORD(~kActivate);
            }
            if (x->tn_Flags & kShown) Record(x)->position = pos++;
            x->tn_Flags &= UWORD(~kChanged);
            return IsList(x) ? kDescend : kSkip;
        },
        [&](TreeNode *x) { FinishNode(d, x); });
    removeRun();
}

// The shown node that comes right before a shown node in pre-order, NULL for the first.
TreeNode *ShownBefore(TreeNode *n) {
    TreeNode *p = Prev(n);
    if (!p) return n->tn_Parent;
    // The last node of the sibling's shown subtree: every child of a shown open list is shown.
    while (IsList(p) && IsOpen(p) && (p->tn_Flags & kShown))
        if (TreeNode *last = Last(p->tn_Children)) p = last;
        else break;
    return p;
}

// The pass after an insertion into a tree the last pass left in line: only the new node
// and the redraws that pass left need doing, and the entries' places come from the ones the
// nodes had. False, with nothing done, when a place cannot be found that way.
bool InsertionPass(BranchviewData *d, TreeNode *n, bool *quietSet) {
    TreeNode *owner = n->tn_Parent;
    const bool walked = !owner || IsList(owner); // the pass never walks below a leaf
    const bool shown = walked && (n->tn_Flags & kShown);
    LONG at = 0;
    if (shown)
        if (TreeNode *before = ShownBefore(n)) {
            const LONG entry = EntryOf(d, before);
            if (entry < 0) return false;
            at = entry + 1;
        }
    std::vector<TreeNode *> &pending = *d->pendingRedraw;
    std::vector<LONG> places;
    try {
        places.reserve(pending.size());
        for (TreeNode *r : pending) {
            const LONG e = (r->tn_Flags & kShown) ? EntryOf(d, r) : -2;
            if (e == -1) return false;
            places.push_back(e);
        }
    } catch (...) {
        return false;
    }
    // In the pass's order: the redraws before the new entry, the entry, the redraws after.
    for (size_t k = 0; k < pending.size(); k++)
        if (places[k] >= 0 && (!shown || places[k] < at)) kel::DoMethod(d->self, KELM_List_Redraw, places[k]);
    if (walked) {
        if (shown) {
            SetQuietOnce(d, false, quietSet);
            kel::DoMethod(d->self, KELM_List_InsertSingle, n, at);
            if (n->tn_Flags & kActivate) IIntuition->SetAttrs(d->self, KELA_List_Active, at, TAG_DONE);
            Record(n)->position = at;
        }
        n->tn_Flags &= UWORD(~(kRedraw | kActivate | kChanged));
    }
    for (size_t k = 0; k < pending.size(); k++)
        if (places[k] >= 0 && shown && places[k] >= at) kel::DoMethod(d->self, KELM_List_Redraw, places[k] + 1);
    for (TreeNode *r : pending) r->tn_Flags &= UWORD(~kRedraw);
    pending.clear();
    if (owner && walked) FinishNode(d, owner);
    if (walked) FinishNode(d, n);
    return true;
}

} // namespace

LONG EntryOf(BranchviewData *d, TreeNode *n) {
    if (!(n->tn_Flags & kShown)) return -1;
    LONG count = 0;
    const ULONG *words = EntryWords(d, &count);
    if (!words) return -1;
    const ULONG want = ULONG(n);
    LONG &cached = Record(n)->position;
    // Insertions since the entry was placed can only have moved it on.
    for (LONG i = cached < 0 ? 0 : cached; i < count; i++)
        if ((words[i] & KEL_LISTENTRY_MASK) == want) return cached = i;
    for (LONG i = cached < count ? cached : count; i-- > 0;)
        if ((words[i] & KEL_LISTENTRY_MASK) == want) return cached = i;
    return -1;
}

void SetDepths(TreeNode *top) {
    Record(top)->depth = top->tn_Parent ? Depth(top->tn_Parent) + 1 : 0;
    Walk(&top->tn_Children, top, [](TreeNode *x) {
        Record(x)->depth = Depth(x->tn_Parent) + 1;
        return kDescend;
    });
}

void RunPass(BranchviewData *d, bool quietHandling) {
    bool quietSet = false;
    WholePass(d, !quietHandling, &quietSet);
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
    auto *record = static_cast<NodeRecord *>(IExec->AllocVecPooled(d->pool, sizeof(NodeRecord)));
    if (!record) return nullptr;
    memset(record, 0, sizeof *record);
    TreeNode *n = &record->node;
    record->position = -1;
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
    record->depth = owner ? Depth(owner) + 1 : 0;
    n->tn_Flags = UWORD(n->tn_Flags | (flags & kPublic) | (shown ? kShown | kChanged : 0) | (flags & kActivate));
    bool quietSet = false;
    if (d->dirty || !InsertionPass(d, n, &quietSet)) WholePass(d, false, &quietSet);
    if (quietSet && !(d->flags & kQuiet)) SetListQuiet(d, false);
    return n;
}

// Children first, as the pass frees a subtree.
void FreeAllUserData(BranchviewData *d) {
    if (!d->destruct) return;
    Walk(
        &d->root, nullptr, [](TreeNode *) { return kDescend; },
        [d](TreeNode *x) {
            if (x->tn_User) IUtility->CallHookPkt(d->destruct, d->pool, reinterpret_cast<APTR>(x->tn_User));
            x->tn_User = 0;
        });
}

} // namespace bv
