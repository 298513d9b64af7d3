// The user's side: cursor keys, expander clicks, double clicks and dragging nodes inside
// the tree.
#include "branchview_private.h"
#include <intuition/intuition.h>
#include <kel/ids/area.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

namespace bv {

namespace {

constexpr LONG kCursorLeft = 8, kCursorRight = 9;

// Scrolls an opened node's children into view, keeping the node itself visible.
void ShowOpened(BranchviewData *d, TreeNode *n, LONG position) {
    if (!First(n->tn_Children)) return;
    // A position of -1 stands for the active entry, which is what Keys passes. If the List has no
    // active entry the value stays -1 and the counting loop does not run.
    if (position == -1) IIntuition->GetAttr(KELA_List_Active, d->self, reinterpret_cast<ULONG *>(&position));
    // Becomes the entry of the last shown node below n. From position 5, two shown children with
    // three shown nodes below them lead to 10.
    LONG running = position;
    for (TreeNode *c = First(n->tn_Children); c && running != -1; c = Next(c)) {
        if (!(c->tn_Flags & kShown)) continue;
        running++;
        // The shown nodes of the child's subtree.
        Walk(&c->tn_Children, c, [&](TreeNode *x) {
            if (x->tn_Flags & kShown) running++;
            return kDescend;
        });
    }
    // The far end is jumped to first and the node last. When both do not fit in the view, the
    // second jump wins and the node stays visible.
    kel::DoMethod(d->self, KELM_List_Jump, running);
    kel::DoMethod(d->self, KELM_List_Jump, position);
}

// Returns 1 when the key was used up and 0 when it means nothing here. A locked node uses the key
// up without any effect.
ULONG Keys(BranchviewData *d, LONG code) {
    if (code != kCursorLeft && code != kCursorRight) return 0;
    TreeNode *n = ActiveNode(d);
    if (!n) return 0;
    if (n->tn_Flags & KELV_Branchview_Flag_Locked) return 1;
    if (code == kCursorLeft) {
        // Left closes an open list. On a closed list, a plain node or an open list that cannot be
        // toggled it moves to the parent, and at the top level it does nothing.
        if (IsList(n) && IsOpen(n) && Toggleable(d, n)) Close(d, 0, KELV_Branchview_Active);
        else if (n->tn_Parent) IIntuition->SetAttrs(d->self, KELA_Branchview_ActiveNode, n->tn_Parent, TAG_DONE);
        return 1;
    }
    if (!Toggleable(d, n)) return 1;
    if (IsOpen(n)) {
        if (TreeNode *first = First(n->tn_Children))
            IIntuition->SetAttrs(d->self, KELA_Branchview_ActiveNode, first, TAG_DONE);
        return 1;
    }
    // The List is silenced only if the tree is not already quiet; otherwise the matching call
    // below would end a quiet state that someone else began.
    if (!(d->flags & kQuiet)) SetListQuiet(d, true);
    Open(d, 0, KELV_Branchview_Active);
    // Has to follow Open, because it counts the shown flags that Open sets.
    if (d->flags & kShowOpened) ShowOpened(d, n, -1);
    if (!(d->flags & kQuiet)) SetListQuiet(d, false);
    return 1;
}

} // namespace

// Flips one node and returns how many nodes changed state. OpenOne and CloseOne only mark nodes,
// so the pass is needed to bring the marks into effect, and it is left out when nothing changed.
// The position must be the entry of n, or -1 if n is the active node.
ULONG Toggle(BranchviewData *d, TreeNode *n, LONG position) {
    if (n->tn_Flags & KELV_Branchview_Flag_Locked) return 0;
    // Read before the change, since IsOpen gives the opposite answer afterwards and the scrolling
    // below depends on it.
    const bool opening = !IsOpen(n);
    const ULONG count = opening ? OpenOne(d, n, false) : CloseOne(d, n);
    if (count) {
        if (!(d->flags & kQuiet)) SetListQuiet(d, true);
        RunPass(d, true);
        if (!(d->flags & kQuiet)) SetListQuiet(d, false);
    }
    if (opening && (d->flags & kShowOpened)) ShowOpened(d, n, position);
    return count;
}

ULONG DoubleClick(BranchviewData *d) {
    TreeNode *n = ActiveNode(d);
    ULONG column = 0;
    Object *parent = nullptr;
    IIntuition->GetAttr(KELA_Notify_Parent, d->self, reinterpret_cast<ULONG *>(&parent));
    if (parent) IIntuition->GetAttr(KELA_List_ClickColumn, parent, &column);
    const LONG setting = d->doubleClick;
    // A setting of -2 toggles on a double click in any column, -3 only in the tree column, and 0
    // or more only in the column of that number. With a setting of 1, a click in column 1 toggles
    // and one in column 0 is reported through the attribute instead.
    const bool toggles = setting == -2 || (setting == -3 && LONG(column) == d->treeColumn) ||
                         (setting >= 0 && LONG(column) == setting);
    if (n && toggles && IsList(n)) return Toggle(d, n, -1);
    // Raised just before the attribute is set, so that the flag already stands while SetAttrs
    // runs.
    d->flags |= kInternalSet;
    IIntuition->SetAttrs(d->self, KELA_Branchview_DoubleClick, n, TAG_DONE);
    return 0;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    BranchviewData *d = Data(cl, obj);
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // Events that belong to another handler node go to the superclass untouched.
    if (reinterpret_cast<KEL_EventHandlerNode *>(w[3]) != &d->handler) return kel::DoSuper(cl, obj, msg);
    auto *im = reinterpret_cast<IntuiMessage *>(w[1]);
    const ULONG result = Keys(d, LONG(w[2]));
    if (!im || im->Class != IDCMP_MOUSEBUTTONS || im->Code != 0x68) return result;
    KEL_ListTestPos pos{};
    kel::DoMethod(obj, KELM_List_TestPos, LONG(im->MouseX), LONG(im->MouseY), &pos);
    if ((pos.tp_Flags & 0xf) || pos.tp_Entry < 0) return result;
    if (pos.tp_Entry == d->clickEntry && IIntuition->DoubleClick(d->clickSeconds, d->clickMicros, im->Seconds, im->Micros)) {
        // Clearing the time makes a third quick click start a new pair instead of counting as
        // another double click.
        d->clickSeconds = d->clickMicros = 0;
        // Sent as a method rather than called directly, so a subclass can put its own reaction in
        // place.
        kel::DoMethod(obj, KELM_Branchview_DoubleClick);
        return result;
    }
    d->clickEntry = pos.tp_Entry, d->clickSeconds = im->Seconds, d->clickMicros = im->Micros;
    TreeNode *n = nullptr;
    kel::DoMethod(obj, KELM_List_GetEntry, pos.tp_Entry, &n);
    if (!n || !IsList(n) || (n->tn_Flags & KELV_Branchview_Flag_Locked)) return result;
    const LONG depth = Depth(n), u = d->levelSpace + d->imageWidth;
    // The left edge of the expander. The 3 stays for styles without a case, such as style 4, whose
    // expander does not move with the depth.
    LONG x0 = 3;
    switch (d->lineStyle) {
    case 0:
    case 1:
    case 3: x0 = depth * u + 3; break;
    case 2:
    case 5: x0 = (depth + 1) * u + 3; break;
    case 6: x0 = depth * u + 7; break;
    }
    // In style 3 at depth 1, with levelSpace 5 and imageWidth 11, the unit is 16 and the range is
    // 19 to 29. Those are the columns in which DrawLines paints the box.
    if (pos.tp_XOffset >= x0 && pos.tp_XOffset < x0 + d->imageWidth) {
        Toggle(d, n, pos.tp_Entry);
        // Two quick clicks on an expander toggle it twice; with the time cleared the second is not
        // taken for a double click.
        d->clickSeconds = d->clickMicros = 0;
        // The message itself is changed, so whoever reads it next no longer sees a mouse button
        // event.
        im->Class = 0;
    }
    return result;
}

// Turns a pixel position into a node and a kind of drop place: 1 before the node, 2 after it, 3 on
// it, 4 in the free area of the List, 0 for none. tp_Node stays null unless an entry was hit.
ULONG TestPos(BranchviewData *d, LONG x, LONG y, KEL_BranchviewTestPos *r) {
    KEL_ListTestPos pos{};
    kel::DoMethod(d->self, KELM_List_TestPos, x, y, &pos);
    r->tp_Node = nullptr, r->tp_Type = 0, r->tp_Entry = pos.tp_Entry, r->tp_Flags = pos.tp_Flags;
    const KEL_AreaData *a = KEL_AREADATA(d->self);
    if (pos.tp_Entry == -1) {
        if (y > a->mad_Top && y < a->mad_Top + a->mad_Height - 1) r->tp_Type = 4;
    } else if (pos.tp_Entry >= 0) {
        const LONG off = pos.tp_YOffset;
        // Offsets from -3 to 3 count as on the node, so -4 gives type 1 and 4 gives type 2.
        r->tp_Type = UWORD(off >= -3 && off <= 3 ? 3 : off < 0 ? 1 : 2);
        kel::DoMethod(d->self, KELM_List_GetEntry, pos.tp_Entry, &r->tp_Node);
    }
    return TRUE;
}

ULONG SetDropMark(BranchviewData *d, LONG entry, LONG type) {
    if (entry != d->dropEntry) {
        // The type is cleared before the old row is redrawn, so DisplayEntry leaves its mark word
        // alone and the old mark disappears. Only then may dropEntry change, because the redraw
        // needs the old number.
        d->dropType = 0;
        if (d->dropEntry >= 0) kel::DoMethod(d->self, KELM_List_Redraw, d->dropEntry);
        d->dropEntry = entry;
        // Brings the new entry into view, which is also what scrolls the List while Report walks
        // the mark past its edges.
        if (entry != -1) kel::DoMethod(d->self, KELM_List_Jump, entry);
    }
    if (type != d->dropType) {
        d->dropType = BYTE(type);
        if (d->dropEntry >= 0) kel::DoMethod(d->self, KELM_List_Redraw, d->dropEntry);
    }
    return 0;
}

namespace {

// Without update nothing is changed and 3 is returned; with update the mark is set and the answer
// is 2.
ULONG Mark(BranchviewData *d, bool update, LONG entry, LONG type) {
    if (!update) return 3;
    kel::DoMethod(d->self, KELM_Branchview_SetDropMark, entry, type);
    return 2;
}

ULONG Report(BranchviewData *d, Object *source, LONG x, LONG y, bool update) {
    // DragBegin sets -999, so the first report of a drag places a mark even if the caller did not
    // allow an update.
    if (d->dropEntry == -999) update = true;
    KEL_BranchviewTestPos r{};
    TestPos(d, x, y, &r);
    if (r.tp_Flags & 0xc) return 0;
    if (r.tp_Flags & 1) {
        if (d->dropEntry >= 0 && d->dropType != 5) {
            // With flag 1 each call moves the mark up by one entry, without a type. From entry 2
            // it goes to 1, then 0, then entry 0 gets type 5, and after that there is nothing left
            // to change.
            if (d->dropEntry == 0) return Mark(d, update, 0, 5);
            return Mark(d, update, d->dropEntry - 1, 0);
        }
        if (d->dropEntry == 0 && d->dropType == 5) return 2;
        return Mark(d, update, 0, 5);
    }
    if (r.tp_Flags & 2) {
        // The mirror of the upward case, using the number of entries taken in DragBegin. With 10
        // entries and the mark at 8 it goes to 9, then entry 9 gets type 4 and stays.
        const LONG count = d->entriesAtDrag;
        // A first report below the list starts the mark at the last entry.
        if (d->dropEntry >= 0 && d->dropEntry < count - 1 && d->dropType != 4) return Mark(d, update, d->dropEntry + 1, 0);
        if (d->dropEntry == count - 1 && d->dropType == 4) return 2;
        return Mark(d, update, count - 1, 4);
    }
    if (source != d->self || !(d->flags & kDragging)) return 2;
    LONG type = r.tp_Type;
    TreeNode *target = r.tp_Node;
    if (target && d->draggedNode) {
        bool inside = false;
        // A row below the dragged node can be a target only while that node is an open list, so
        // the climb through the ancestors is limited to that case.
        if (IsList(d->draggedNode) && IsOpen(d->draggedNode))
            for (TreeNode *p = target->tn_Parent; p; p = p->tn_Parent)
                if (p == d->draggedNode) inside = true;
        // Type 0 leaves the row without a mark, and Drop answers it with a beep. It covers a
        // target inside the dragged subtree, a drop onto a plain node, and the dragged row itself.
        if (inside || (type == 3 && !IsList(target)) || r.tp_Entry == d->draggedEntry) type = 0;
    }
    return Mark(d, update, r.tp_Entry, type);
}

// Works from dropTypeAtFinish, because DragFinish has already cleared dropType by then; the finish
// method therefore has to run before the drop.
ULONG Drop(BranchviewData *d, Object *source) {
    if (d->dropEntry == -999 || d->dropTypeAtFinish == 0) {
        IIntuition->DisplayBeep(nullptr);
        return 0;
    }
    // The dragged node was remembered when the drag began, so it is checked again in case it has
    // left the tree since.
    if (source != d->self || !InTree(d, d->draggedNode)) return 0;
    TreeNode *target = nullptr;
    if (d->dropEntry >= 0) kel::DoMethod(d->self, KELM_List_GetEntry, d->dropEntry, &target);
    switch (d->dropTypeAtFinish) {
    case 1:
        if (target) MoveNode(d, d->draggedNode, target, kBefore, true);
        break;
    case 2:
        if (target) MoveNode(d, d->draggedNode, target, kAfter, true);
        break;
    case 3:
        if (target && IsList(target)) MoveNode(d, d->draggedNode, target, kSortedInto, true);
        break;
    case 4:
    case 5: Move(d, d->draggedNode, 0, -4, false); break;
    }
    return 0;
}

} // namespace

ULONG DragMethod(KELP_Class *cl, Object *obj, Msg msg) {
    BranchviewData *d = Data(cl, obj);
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Area_DragQuery:
        if (!(d->flags & kDragDrop)) return 0;
        if (reinterpret_cast<Object *>(w[1]) == obj) {
            // Remembered for the rest of the drag: DragBegin and Report act on the dragged node
            // only while this flag is set.
            d->flags |= kDragging;
            return 1;
        }
        d->flags &= UWORD(~kDragging);
        return 0;
    case KELM_Area_DragBegin: {
        // Neither value occurs in a real mark, so the first call of SetDropMark finds a difference
        // and draws.
        d->dropType = -1, d->dropEntry = -999;
        ULONG entries = 0;
        IIntuition->GetAttr(KELA_List_Entries, obj, &entries);
        d->entriesAtDrag = LONG(entries);
        if (d->flags & kDragging) {
            ULONG active = ~0UL;
            IIntuition->GetAttr(KELA_List_Active, obj, &active);
            d->draggedEntry = LONG(active);
            // Starts from null, so that a node from an earlier drag cannot remain if GetEntry
            // stores nothing.
            d->draggedNode = nullptr;
            kel::DoMethod(obj, KELM_List_GetEntry, LONG(active), &d->draggedNode);
        }
        return kel::DoSuper(cl, obj, msg);
    }
    case KELM_Area_DragReport:
        return Report(d, reinterpret_cast<Object *>(w[1]), LONG(w[2]), LONG(w[3]), w[4] != 0);
    case KELM_Area_DragFinish:
        // Saved before the next line clears the type. The entry is passed unchanged, so the row is
        // redrawn without its mark while dropEntry stays valid for Drop.
        d->dropTypeAtFinish = d->dropType;
        SetDropMark(d, d->dropEntry, 0);
        d->flags &= UWORD(~kDragging);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_DragDrop: return Drop(d, reinterpret_cast<Object *>(w[1]));
    }
    return 0;
}

} // namespace bv
