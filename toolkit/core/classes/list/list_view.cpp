// What the List answers about its view: hit tests and entry positions, the drop mark,
// column visibility and widths, where its two scrollers go, and the area methods it takes
// over for drawing, layout, hiding and for reordering its own entries by drag and drop.
#include "classes/list/list.h"
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

using namespace kel::list;

namespace {

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
LONG Signed(Msg msg, int k) { return LONG(Word(msg, k)); }
// Having a parent counts as being in the layout. The scrollers and the editor are kept while they
// are out of it, so their pointers alone don't tell.
bool IsMember(Object *o) { return o && kel::area::Parent(o); }

// The point is tested on each axis by itself, so a point right of the columns can still name an
// entry. tp_YOffset is only written when an entry was hit.
ULONG TestPos(Object *obj, LONG x, LONG y, KEL_ListTestPos *r) {
    KEL_ListData *d = Data(obj);
    r->tp_Entry = -1;
    r->tp_Column = -1;
    r->tp_Flags = 0;
    r->tp_XOffset = -1;
    const Inner in = EntryAreaInner(obj);
    if (x < in.left) {
        r->tp_Flags |= KELLTPF_LEFT;
    } else if (x >= in.left + in.width) {
        r->tp_Flags |= KELLTPF_RIGHT;
    } else {
        LONG position = 0;
        bool found = false;
        // Column edges are recorded in unscrolled coordinates, so the horizontal scroll is added
        // first. The reported column is its position in the present order, not its lc_Column
        // number.
        const LONG px = x + d->ld_LeftPixel;
        ForEachColumn(obj, [&](KEL_ListColumn *c, Object *) {
            if (!found && c->lc_Left <= px && px <= c->lc_Right) {
                found = true;
                r->tp_Column = WORD(position);
                r->tp_XOffset = WORD(px - c->lc_Left);
            }
            position++;
        });
    }
    const LONG h = d->ld_EntryHeight;
    if (y < in.top) {
        r->tp_Flags |= KELLTPF_ABOVE;
    } else if (y >= in.top + in.height) {
        r->tp_Flags |= KELLTPF_BELOW;
    } else if (h > 0) {
        // With entries 20 high, the area starting at 10 and no scrolling, y 45 gives 35 / 20 =
        // entry 1. Its tp_YOffset is 35 - 20 - 10 = 5, counted from the entry's middle.
        const LONG entry = (y + d->ld_TopPixel - in.top) / h;
        if (entry < 0) r->tp_Flags |= KELLTPF_ABOVE;
        else if (entry >= d->ld_Store->ls_Count) r->tp_Flags |= KELLTPF_BELOW;
        else r->tp_Entry = entry;
    }
    if (r->tp_Entry >= 0) r->tp_YOffset = WORD((y - in.top + d->ld_TopPixel) - r->tp_Entry * h - h / 2);
    return 1;
}

ULONG EntryPosition(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    if (!kel::area::IsShown(obj)) return 0;
    LONG p = Signed(msg, 1);
    if (p == -1) p = d->ld_Active;
    const Inner in = EntryAreaInner(obj);
    const LONG y = p * d->ld_EntryHeight - d->ld_TopPixel;
    if (auto *px = reinterpret_cast<LONG *>(Word(msg, 3))) *px = in.left;
    if (auto *py = reinterpret_cast<LONG *>(Word(msg, 4))) *py = y + in.top;
    // An entry counts as visible if even one pixel row shows: at height 20 a top of -19 still
    // does, -20 doesn't. The coordinates are stored either way.
    return -d->ld_EntryHeight < y && y < in.height;
}

ULONG SetDropMark(Object *obj, LONG p) {
    KEL_ListData *d = Data(obj);
    const LONG count = d->ld_Store->ls_Count;
    // A mark equal to the count is valid and means behind the last entry. All negative values
    // become -1, no mark.
    if (p > count) p = count;
    if (p < 0) p = -1;
    d->ld_DropMarkEntry = p;
    if (p != d->ld_DropMarkDrawn) {
        const LONG old = d->ld_DropMarkDrawn;
        // The new mark is stored before the redraws are requested, so the old line is redrawn with
        // the change already recorded.
        d->ld_DropMarkDrawn = p;
        if (old >= 0) kel::DoMethod(obj, KELM_List_Redraw, ULONG(old < count - 1 ? old : count - 1));
        if (p >= 0) {
            const LONG line = p < count - 1 ? p : count - 1;
            kel::DoMethod(obj, KELM_List_Jump, ULONG(line));
            kel::DoMethod(obj, KELM_List_Redraw, ULONG(line));
        }
    }
    // Clearing the mark leaves the last real position alone, as this is what DragDrop takes as the
    // place to insert.
    if (p != -1) d->ld_LastDropPosition = p;
    return 0;
}

ULONG ColumnVisibility(Object *obj, LONG number, ULONG mode) {
    ForEachColumn(obj, [&](KEL_ListColumn *c, Object *) {
        if (number != -1 && c->lc_Column != number) return;
        // Mode 0 hides, 1 shows and any other value toggles. Number -1 applies it to all columns.
        c->lc_Hidden = mode == 0 ? 1 : mode == 1 ? 0 : !c->lc_Hidden;
    });
    kel::DoMethod(obj, KELM_List_ColumnsChanged);
    return 0;
}

ULONG ColumnsChanged(Object *obj) {
    kel::DoMethod(obj, KELM_List_Redraw, ULONG(-2));
    KEL_ListData *d = Data(obj);
    d->ld_TitlePlaced = 0;
    // The check compares the widths of the laid-out titles, so it is queued and not made here,
    // where the columns have yet to be placed. In mode 2 the scroller is never wanted.
    if (d->ld_HorizScrollerMode != 2) PushLater(obj, {KELM_List_CheckHorizScroller});
    return 0;
}

// Answers -2 when there is no such column or no title group, and -1 when the column exists but is
// hidden or has no width yet.
ULONG ColumnWidth(Object *obj, LONG number) {
    if (!Data(obj)->ld_TitleGroup) return ULONG(-2);
    KEL_ListColumn *c = ColumnNumbered(obj, number);
    if (!c) return ULONG(-2);
    return c->lc_Hidden || c->lc_Width <= 0 ? ULONG(-1) : ULONG(c->lc_Width);
}

LONG TitleTotalWidth(Object *obj) {
    LONG width = 0;
    ForEachColumn(obj, [&](KEL_ListColumn *, Object *b) { width += KEL_AREADATA(b)->mad_Width; });
    return width;
}
LONG TitleInnerWidth(Object *obj) {
    Object *t = Data(obj)->ld_TitleGroup;
    return t ? KEL_AREADATA(t)->mad_Width - KEL_AREADATA(t)->mad_SubWidth : 0;
}

void Member(Object *group, Object *child, bool add, ULONG method = OM_ADDMEMBER) {
    kel::DoMethod(group, KELM_Group_InitChange);
    kel::DoMethod(group, add ? method : ULONG(OM_REMMEMBER), ULONG(child));
    kel::DoMethod(group, KELM_Group_ExitChange);
}

ULONG CheckHorizScroller(Object *obj) {
    KEL_ListData *d = Data(obj);
    Object *bar = d->ld_HorizScroller;
    if (!bar || !d->ld_InnerGroup) return 0;
    const LONG mode = d->ld_HorizScrollerMode;
    const bool want = mode == 1 ? true : mode == 2 ? false : TitleTotalWidth(obj) > TitleInnerWidth(obj);
    // Nothing is done unless the scroller has to come or go, so the layout change below can't set
    // off an endless run of checks.
    if (want == IsMember(bar)) return 0;
    Member(d->ld_InnerGroup, bar, want);
    const LONG total = d->ld_Store->ls_Count * d->ld_EntryHeight, inner = EntryAreaInnerHeight(obj);
    TagItem tags[4];
    int n = 0;
    tags[n++] = {KELA_List_TotalHeight, ULONG(total)};
    if (inner != d->ld_VisibleHeightAnnounced) {
        d->ld_VisibleHeightAnnounced = inner;
        tags[n++] = {KELA_List_VisibleHeight, ULONG(inner)};
    }
    // Removing the scroller makes the area taller, which can leave a gap below the last entry.
    // With a total of 400, an inner height of 150 and a top of 280, the top goes back to 250.
    if (total < d->ld_TopPixel + inner) tags[n++] = {KELA_List_TopPixel, ULONG(total - inner)};
    tags[n] = {TAG_DONE, 0};
    IIntuition->SetAttrsA(obj, tags);
    if (want && d->ld_Active >= 0) {
        ULONG first = 0, lines = 0;
        IIntuition->GetAttr(KELA_List_First, obj, &first);
        IIntuition->GetAttr(KELA_List_VisibleLines, obj, &lines);
        // The scroller that just appeared may have covered the active entry's line. With first 0
        // and 9 lines left, active entry 9 is now the first one below the view and is brought back
        // in; one farther away is left alone.
        if (LONG(first + lines) == d->ld_Active) kel::DoMethod(obj, KELM_List_Jump, ULONG(d->ld_Active));
    }
    return 0;
}

ULONG PlaceVertScroller(Object *obj, ULONG mode) {
    Object *bar = Data(obj)->ld_VertScroller;
    // A scroller already in the group stays where it is, even if the mode names the other end.
    if (!bar || IsMember(bar) || mode == 3) return 0;
    Member(obj, bar, true, mode == 1 ? KELM_Family_AddHead : KELM_Family_AddTail);
    return 0;
}

ULONG StopEdit(Object *obj) {
    Object *editor = Data(obj)->ld_Editor;
    if (IsMember(editor)) Member(obj, editor, false);
    return 0;
}

ULONG Inform(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    d->ld_LeftPixel = Signed(msg, 1);
    // The scroller is set without notification, since the position comes from the scrolling itself
    // and must not be reported back as a new change.
    if (d->ld_HorizScroller)
        IIntuition->SetAttrs(d->ld_HorizScroller, KELA_Notify_NoNotify, 1, KELA_Prop_First, Word(msg, 1),
                             KELA_Prop_Entries, Word(msg, 5), KELA_Prop_Visible, Word(msg, 3), TAG_DONE);
    return 0;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    PlaceTitle(obj);
    // An entry taller than the current line height was met. The new height is taken at once, but
    // the attribute is set through the queue, as it shouldn't change the List in the middle of a
    // draw.
    if (d->ld_ContentHeight != 0 && d->ld_ContentHeight < d->ld_TallestEntry) {
        d->ld_ContentHeight = d->ld_TallestEntry;
        d->ld_TallestEntry = 0;
        PushLater(obj, {KELM_Notify_Set, KELA_List_MinLineHeight, ULONG(-1)});
    }
    return kel::DoSuper(cl, obj, msg);
}

bool OwnDrag(Object *obj, Object *source) { return source == obj; }

ULONG DragReport(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    if (!d->ld_DragEntries) return 1;
    const LONG x = Signed(msg, 2), y = Signed(msg, 3);
    const ULONG update = Word(msg, 4);
    KEL_ListTestPos r{};
    // The hit test goes through the method and not straight to TestPos, so a subclass can have its
    // say.
    kel::DoMethod(obj, KELM_List_TestPos, ULONG(x), ULONG(y), ULONG(&r));
    r.tp_Flags = 0x4000;
    kel::DoMethod(obj, KELM_List_TestPos, ULONG(x), ULONG(y), ULONG(&r));
    d->ld_DropMarkBox = (r.tp_Flags & KELLTPF_SUBCLASS) ? 1 : 0;
    if (r.tp_Flags & (KELLTPF_LEFT | KELLTPF_RIGHT)) return 0;
    const LONG count = d->ld_Store->ls_Count, mark = d->ld_DropMarkEntry;
    LONG next;
    // Above or below the entries the mark moves by one entry per report, and SetDropMark jumps to
    // it, so the List scrolls while the mouse is held there. At either end the answer is 2,
    // nothing to change.
    if (r.tp_Flags & KELLTPF_ABOVE) {
        if (mark == -1) {
            if (count == 0) return 2;
            next = 0;
        } else if (mark <= 0) {
            return 2;
        } else {
            next = mark - 1;
        }
    } else if (r.tp_Flags & KELLTPF_BELOW) {
        if (mark == -1) {
            if (count == 0) return 2;
            next = 0;
        } else if (mark >= count) {
            return 2;
        } else {
            next = mark + 1;
        }
    } else {
        if (r.tp_Entry < 0) return 2;
        // The mark goes to the nearer gap: entry 1 with an offset of 5 gives 2, while an offset of
        // 0 or less gives 1.
        next = r.tp_YOffset > 0 ? r.tp_Entry + 1 : r.tp_Entry;
        if (next == mark) return 2;
    }
    // As in the title group, 3 only says that the mark would change; it is moved when the call
    // comes with the update word set.
    if (!update) return 3;
    SetDropMark(obj, next);
    return 2;
}

ULONG DragDrop(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    if (!OwnDrag(obj, reinterpret_cast<Object *>(Word(msg, 1))) || d->ld_LastDropPosition < 0) return 0;
    const LONG p = d->ld_LastDropPosition;
    kel::DoMethod(obj, KELM_List_SetDropMark, ULONG(-1));
    // The selected entries are counted first to size the buffer; up to 50 fit on the stack.
    LONG count = 0;
    for (LONG i = -1; kel::DoMethod(obj, KELM_List_NextSelected, ULONG(&i));) count++;
    if (count == 0) return 0;
    ULONG local[50];
    ULONG *buffer = count <= 50 ? local : static_cast<ULONG *>(IExec->AllocVec(ULONG(count) * 4, MEMF_SHARED));
    if (!buffer) return 0;
    LONG n = 0;
    for (LONG i = -1; kel::DoMethod(obj, KELM_List_NextSelected, ULONG(&i)) && n < count;) {
        buffer[n++] = s->ls_Entries[i];
        // The slot is emptied but not removed yet, so the drop position still points at the same
        // gap while the entries are inserted.
        s->ls_Entries[i] = 0;
    }
    Hook *construct = s->ls_Construct;
    // The entries are moved, not made anew. With the construct hook out of the way Insert takes
    // the given values as they are, and the hook is put back right after the loop.
    s->ls_Construct = nullptr;
    for (LONG k = 0; k < n; k++) {
        // Inserting at p + k keeps the moved entries in their order. The selection bit is masked
        // off for the insert and set again afterwards.
        const LONG at = Insert(s, buffer[k] & KEL_LISTENTRY_MASK, p + k);
        if (at >= 0 && (buffer[k] & KEL_LISTENTRY_SELECTED)) s->ls_Entries[at] |= KEL_LISTENTRY_SELECTED;
    }
    s->ls_Construct = construct;
    // The emptied slots go; the new active entry, the first moved one, moves up by each
    // emptied slot in front of it.
    LONG active = p, kept = 0;
    const LONG total = s->ls_Count;
    for (LONG i = 0; i < total; i++) {
        if (s->ls_Entries[i] == 0) {
            // With A, B, C, D and B dropped at 3, the slots read A, empty, C, B, D. The empty one
            // lies in front of 3, so the active entry becomes 2, which is B in A, C, B, D.
            if (i < p) active--;
            continue;
        }
        s->ls_Entries[kept++] = s->ls_Entries[i];
    }
    for (LONG i = kept; i < total; i++) s->ls_Entries[i] = 0;
    // The slots won by closing the gaps are counted as free again, so that free and used slots
    // still add up to the size of the table.
    s->ls_Free += total - kept;
    s->ls_Count = kept;
    d->ld_Active = -2; // the set below always announces
    IIntuition->SetAttrs(obj, KELA_List_Active, ULONG(active), TAG_DONE);
    if (buffer != local) IExec->FreeVec(buffer);
    kel::DoMethod(obj, KELM_List_Redraw, ULONG(-2));
    return 0;
}

} // namespace

// Takes the methods listed here and says through handled whether it did. Cases that also need the
// superclass call it themselves, so a caller that sees handled set has just the result to return.
ULONG ListViewMethod(KELP_Class *cl, Object *obj, Msg msg, bool *handled) {
    KEL_ListData *d = Data(obj);
    *handled = true;
    switch (msg->MethodID) {
    case KELM_List_TestPos: return TestPos(obj, Signed(msg, 1), Signed(msg, 2), reinterpret_cast<KEL_ListTestPos *>(Word(msg, 3)));
    case KELM_List_EntryPosition: return EntryPosition(obj, msg);
    case KELM_List_SetDropMark: return SetDropMark(obj, Signed(msg, 1));
    case KELM_List_ColumnVisibility: return ColumnVisibility(obj, Signed(msg, 1), Word(msg, 2));
    case KELM_List_ColumnsChanged: return ColumnsChanged(obj);
    case KELM_List_ColumnWidth: return ColumnWidth(obj, Signed(msg, 1));
    case KELM_List_CheckHorizScroller: return CheckHorizScroller(obj);
    case KELM_List_PlaceVertScroller: return PlaceVertScroller(obj, Word(msg, 1));
    case KELM_List_StopEdit: return StopEdit(obj);
    case KELM_List_HideObject:
        if (auto *o = reinterpret_cast<Object *>(Word(msg, 1))) {
            KEL_Hide(o);
            KELP_Cleanup(o);
        }
        return 0;
    case KELM_List_DeleteDragMap:
        if (auto *map = reinterpret_cast<BitMap **>(Word(msg, 1))) {
            // The bitmap is freed first because its pointer is stored in the block that is freed
            // next.
            KELP_FreeBitMap(map[0]);
            IExec->FreeVec(map);
        }
        return 0;
    case KELM_Scrollgroup_Inform: return Inform(obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_Layout: {
        // The superclass lays out first. Then the titles are marked as not placed, and the
        // scroller check is queued, as it needs the new sizes.
        const ULONG result = kel::DoSuper(cl, obj, msg);
        d->ld_TitlePlaced = 0;
        if (d->ld_HorizScrollerMode != 2) PushLater(obj, {KELM_List_CheckHorizScroller});
        return result;
    }
    case KELM_Area_Hide:
        d->ld_Shown = 0;
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_DragQuery:
        // Only drags that start in this List are taken, and only if its entries may be sorted by
        // dragging.
        return OwnDrag(obj, reinterpret_cast<Object *>(Word(msg, 1))) && d->ld_DragSortable;
    case KELM_Area_DragBegin:
        if (d->ld_Store->ls_Count > 0 && d->ld_DragEntries) return 0;
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_DragReport: return DragReport(obj, msg);
    case KELM_Area_DragDrop: return DragDrop(obj, msg);
    case KELM_Area_DragFinish:
        kel::DoMethod(obj, KELM_List_SetDropMark, ULONG(-1));
        return kel::DoSuper(cl, obj, msg);
    }
    *handled = false;
    return 0;
}
