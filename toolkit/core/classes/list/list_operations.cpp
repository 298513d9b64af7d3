// The methods that change and query a List's entries. They keep the active entry right
// over insertions and removals, and set the List's own attributes after a change so that
// scrollers and applications hear of it.
#include "classes/list/list.h"
#include <cstring>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

using namespace kel::list;

namespace {

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
LONG Signed(Msg msg, int k) { return LONG(Word(msg, k)); }
bool Shown(Object *obj) { return kel::area::IsShown(obj); }
// The mark is a bit of the entry word itself, so it travels with the entry when words are moved or
// swapped.
bool Selected(KEL_ListStore *s, LONG i) { return s->ls_Entries[i] & KEL_LISTENTRY_SELECTED; }

bool AnySelected(KEL_ListStore *s) {
    for (LONG i = 0; i < s->ls_Count; i++)
        if (Selected(s, i)) return true;
    return false;
}

// Whether the entry's selection may change (no multi-test hook, or the hook allows it).
bool MayChange(KEL_ListData *d, LONG i) {
    return !d->ld_MultiTestHook ||
           IUtility->CallHookPkt(d->ld_MultiTestHook, nullptr, reinterpret_cast<APTR>(EntryAt(d->ld_Store, i)));
}

// Applies a selection type to one entry word; returns whether it was selected before.
bool ApplySelection(ULONG *word, ULONG type) {
    // Type 3 falls to the default and changes nothing, which makes it a plain question. The caller
    // finds out about a change by comparing the word with the returned state.
    const bool before = *word & KEL_LISTENTRY_SELECTED;
    switch (type) {
    case 0: *word &= ~KEL_LISTENTRY_SELECTED; break;
    case 1: *word |= KEL_LISTENTRY_SELECTED; break;
    case 2: *word ^= KEL_LISTENTRY_SELECTED; break;
    default: break;
    }
    return before;
}

// The background the List's lines are drawn on: its own, or while that is inherited
// (0x81 in its top byte) its parent's, and so on up.
ULONG EffectiveBackground(Object *obj) {
    for (Object *o = obj; o; o = kel::area::Parent(o)) {
        const ULONG image = KEL_AREADATA(o)->mad_Background;
        if ((image >> 24) != 0x81) return image;
    }
    return 0;
}

// A new line at index while the List is shown: one line and its column limits.
void ShowInserted(Object *obj, LONG index) {
    KEL_ListData *d = Data(obj);
    const LONG h = d->ld_EntryHeight, top = d->ld_TopPixel;
    if (ColinfoUpdate(obj, index, MeasureKind::Added) == 0) {
        RedrawList(obj);
    } else {
        // A line put in wholly above the view moves both the wanted and the drawn position, so the
        // painter sees no scroll and the rows on screen stay put. With height 10 and top 35 the
        // first visible row is 3, so index 2 shifts both by 10 and index 3 does not.
        if (h > 0 && index < top / h) {
            d->ld_TopPixel += h;
            d->ld_TopPixelDrawn += h;
        }
        if (InView(obj, index)) {
            KEL_AreaData *a = KEL_AREADATA(obj);
            if (KELP_GetImageAttr(EffectiveBackground(obj), 13, a->mad_RenderInfo) == 0) {
                // Tells RenderDraw to push the rows below down by one line before it paints the
                // new one. It is set only in this branch; the other redraws the entry area.
                d->ld_InsertScroll = 1;
                UpdateLine(obj, index);
            } else {
                KEL_Redraw(d->ld_EntryArea ? d->ld_EntryArea : obj, KELADF_DRAWUPDATE);
            }
        }
    }
    const LONG total = h * d->ld_Store->ls_Count;
    if (d->ld_TopPixel != top) {
        Announce(obj, {{KELA_List_TopPixel, ULONG(top)}, {KELA_List_TotalHeight, ULONG(total)},
                       {KELA_List_TotalWidth, 0}, {KELA_List_InsertPosition, ULONG(index)}});
    } else {
        Announce(obj, {{KELA_List_TotalHeight, ULONG(total)}, {KELA_List_TotalWidth, 0},
                       {KELA_List_InsertPosition, ULONG(index)}});
    }
}

// Move and Exchange: a first position of the table's codes, -1 when there is none.
LONG FirstPosition(KEL_ListData *d, LONG p) {
    if (p >= 0) return p;
    if (p == -1) return d->ld_Active;
    if (p == -2) return d->ld_Store->ls_Count - 1;
    return -1;
}
// Codes -3 and -4 mean the place after and before the first position. The result may lie outside
// the list, for instance -1 for the place before entry 0, so callers check it with Inside.
LONG SecondPosition(KEL_ListData *d, LONG p, LONG first) {
    switch (p) {
    case -1: return d->ld_Active;
    case -2: return d->ld_Store->ls_Count - 1;
    case -3: return first + 1;
    case -4: return first - 1;
    default: return p;
    }
}
bool Inside(KEL_ListStore *s, LONG i) { return i >= 0 && i < s->ls_Count; }

// An insertion or removal at index in a quiet spell moves the rows from there on.
void Moved(KEL_ListData *d, LONG index) {
    // Keeps the lowest index touched, as the rows above it have not moved.
    if (d->ld_Quiet && index < d->ld_QuietMovedFrom) d->ld_QuietMovedFrom = index;
}

} // namespace

ULONG m_List_Insert(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    const bool single = msg->MethodID == KELM_List_InsertSingle;
    ULONG one = Word(msg, 1);
    // A single entry is treated as an array of one held in a local, so both methods share the
    // loop.
    const ULONG *entries = single ? &one : reinterpret_cast<const ULONG *>(Word(msg, 1));
    const LONG count = single ? 1 : Signed(msg, 2);
    LONG position = Signed(msg, single ? 2 : 3);
    if (position == -1) position = d->ld_Active;
    d->ld_InsertPosition = -1;
    LONG last = -1;
    // A count of -1 means the array ends with a zero word; otherwise zeros within the count are
    // handed to Insert too. A null array inserts nothing.
    for (LONG k = 0; entries && (count == -1 ? entries[k] != 0 : k < count); k++) {
        const LONG index = Insert(s, entries[k], position);
        if (index == -1) continue;
        last = d->ld_InsertPosition = index;
        Moved(d, index);
        LedgerInserted(obj, index, Shown(obj) && !d->ld_Quiet);
        LONG nextActive = -1;
        // An insertion at or before the active entry pushes it down. The cursor is taken away
        // while the new line is shown and then set one further: with entry 4 active, an insertion
        // at 2 announces -1 and then 5.
        if (d->ld_Active >= 0 && index <= d->ld_Active) {
            nextActive = d->ld_Active + 1;
            Announce(obj, {{KELA_List_Active, ULONG(-1)}});
        }
        if (Shown(obj) && !d->ld_Quiet) ShowInserted(obj, index);
        if (nextActive >= 0) Announce(obj, {{KELA_List_Active, ULONG(nextActive)}});
    }
    // Announced once after the loop, however many entries went in, and also when none did.
    Announce(obj, {{KELA_List_Entries, 0}});
    return ULONG(last);
}

ULONG m_List_Remove(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    LONG p = Signed(msg, 1);
    // Asking for the selected entries with none selected falls back to the active one. If there is
    // no active entry either, p stays -1 and nothing is removed.
    if (p == -3 && !AnySelected(s)) p = -1;
    if (p == -1) p = d->ld_Active;
    else if (p == -2) p = s->ls_Count - 1;
    if (p >= 0 || p == -3) {
        LONG newActive = d->ld_Active;
        if (p == -3) {
            const LONG before = d->ld_Active;
            bool affected = false;
            // After a removal the next entry has slid into place i, so i stays and the bound
            // shrinks instead.
            for (LONG i = 0, bound = s->ls_Count; i < bound;) {
                if (!Selected(s, i)) {
                    i++;
                    continue;
                }
                Moved(d, i);
                // The ledger is told while the entry is still in its place; after RemoveAt index i
                // would mean its successor.
                LedgerRemoving(obj, i);
                RemoveAt(s, i);
                bound--;
                if (i < before) {
                    newActive--;
                    affected = true;
                } else if (i == before) {
                    affected = true;
                }
            }
            if (affected) {
                d->ld_Active = -2;
                if (newActive > s->ls_Count - 1) newActive = s->ls_Count - 1;
            }
        } else {
            if (p < d->ld_Active) newActive = d->ld_Active - 1;
            if (p <= d->ld_Active) {
                if (p == d->ld_Active) newActive = p;
                // -2 marks that the active entry must be announced once the rows are redrawn.
                // Removing active entry 3 makes the next one number 3 again, and the stored -2
                // ensures the new value still differs from the old.
                d->ld_Active = -2;
            }
            if (p < s->ls_Count) {
                Moved(d, p);
                LedgerRemoving(obj, p);
                RemoveAt(s, p);
            }
        }
        if (!d->ld_Quiet) {
            RedrawList(obj);
            Announce(obj, {{KELA_List_TotalHeight, ULONG(d->ld_EntryHeight * s->ls_Count)}, {KELA_List_TotalWidth, 0}});
        }
        if (d->ld_Active == -2) {
            // Limits the cursor to the last entry; in a list just emptied this gives -1, no active
            // entry.
            const LONG active = newActive < s->ls_Count - 1 ? newActive : s->ls_Count - 1;
            Announce(obj, {{KELA_List_Active, ULONG(active)}});
        }
    }
    Announce(obj, {{KELA_List_Entries, 0}});
    const LONG total = s->ls_Count * d->ld_EntryHeight, inner = EntryAreaInnerHeight(obj);
    // When the entries no longer reach the bottom of the view, the position is pulled back. If
    // they all fit, say 30 pixels in 60, the difference is negative and 0 is used.
    if (Shown(obj) && s->ls_Count > 0 && d->ld_TopPixel > 0 && inner + d->ld_TopPixel > total) {
        const LONG top = total - inner + 1;
        Announce(obj, {{KELA_List_TopPixel, ULONG(top < 0 ? 0 : top)}});
    }
    return 0;
}

ULONG m_List_Clear(KELP_Class *, Object *obj, Msg) {
    KEL_ListData *d = Data(obj);
    if (d->ld_Tracking) {
        d->ld_Tracking = 0;
        d->ld_EventHandler.ehn_Events &= ~ULONG(0x10 | 0x00400000);
        if (Object *window = kel::area::WindowOf(obj)) kel::DoMethod(window, KELM_Window_AddEventHandler, 0);
    }
    LedgerForget(obj);
    DropAll(d->ld_Store);
    Announce(obj, {{KELA_List_TotalHeight, 0}, {KELA_List_TopPixel, 0}, {KELA_List_Active, ULONG(-1)},
                   {KELA_List_TotalWidth, 0}, {KELA_List_LeftPixel, 0}});
    d->ld_Active = -1;
    // With -2 the painter knows of no row that carries the cursor, so it repaints none for its
    // sake.
    d->ld_ActiveDrawn = -2;
    if (Shown(obj)) ColinfoUpdateAll(obj);
    RedrawList(obj);
    Announce(obj, {{KELA_List_Entries, 0}});
    return 0;
}

ULONG m_List_Overwrite(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    LONG p = Signed(msg, 2);
    // Position -1 means the active entry or else the last one. In an empty list it stays -1,
    // nothing is removed and the entry is simply inserted.
    if (p == -1) p = d->ld_Active >= 0 ? d->ld_Active : s->ls_Count - 1;
    const bool replacing = Inside(s, p);
    if (replacing) {
        LedgerRemoving(obj, p, true);
        RemoveAt(s, p);
    }
    // The new entry goes to the index just vacated, so the numbers of the others, and with them
    // ld_Active, still hold.
    const LONG index = Insert(s, Word(msg, 1), p);
    if (index >= 0) LedgerInserted(obj, index, true, replacing);
    if (index < 0) RedrawList(obj); // the old entry is gone and nothing took its place
    else if (ColinfoUpdate(obj, index, MeasureKind::Added) == 0) RedrawList(obj);
    else UpdateLine(obj, index);
    return 0;
}

ULONG m_List_Select(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    LONG p = Signed(msg, 1);
    const ULONG type = Word(msg, 2);
    auto *state = reinterpret_cast<ULONG *>(Word(msg, 3));
    if (p == -1) {
        p = d->ld_Active;
        if (p < 0) return 0;
    }
    if (p >= 0) {
        if (p >= s->ls_Count || !MayChange(d, p)) return 0;
        ULONG *word = &s->ls_Entries[p];
        const bool before = ApplySelection(word, type);
        if (state) *state = before;
        // An unchanged entry is not repainted and gives 0, so asking about one entry with type 3
        // also returns 0; its answer is in state.
        if (bool(*word & KEL_LISTENTRY_SELECTED) == before) return 0;
        UpdateLine(obj, p);
        return 1;
    }
    if (p != -2) return 0;
    LONG selected = 0;
    for (LONG i = 0; i < s->ls_Count; i++) {
        if (!MayChange(d, i)) continue;
        // This counts the entries that were selected before the change. Those the hook refuses are
        // left out.
        if (ApplySelection(&s->ls_Entries[i], type)) selected++;
    }
    if (type != 3) {
        RedrawList(obj);
        return 1;
    }
    // With nothing selected the active entry counts as one, the same rule m_List_NextSelected
    // follows.
    if (state) *state = ULONG(selected ? selected : d->ld_Active >= 0 ? 1 : 0);
    return 1;
}

ULONG m_List_GetEntry(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    LONG p = Signed(msg, 1);
    if (p == -1) p = d->ld_Active;
    const ULONG entry = Inside(d->ld_Store, p) ? EntryAt(d->ld_Store, p) : 0;
    if (auto *result = reinterpret_cast<ULONG *>(Word(msg, 2))) *result = entry;
    return entry;
}

ULONG m_List_Move(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    const LONG from = FirstPosition(d, Signed(msg, 1)), to = SecondPosition(d, Signed(msg, 2), from);
    // Codes that led outside the list, such as an active entry of -1, end here, before anything is
    // changed.
    if (!Inside(s, from) || !Inside(s, to) || from == to) return 0;
    LedgerReordered(obj);
    ULONG *e = s->ls_Entries;
    const ULONG word = e[from];
    // The target is the index the entry has afterwards: moving 1 to 3 in A B C D shifts C and D up
    // and gives A C D B. ld_Active is not changed, so the cursor stays at its position rather than
    // following an entry.
    if (from < to) std::memmove(e + from, e + from + 1, ULONG(to - from) * sizeof(ULONG));
    else std::memmove(e + to + 1, e + to, ULONG(from - to) * sizeof(ULONG));
    e[to] = word;
    const LONG lo = from < to ? from : to, hi = from < to ? to : from;
    // Rows between the two places have all shifted. Up to 21 of them are redrawn singly if in
    // view; beyond that the whole list is redrawn.
    if (hi - lo > 20) {
        kel::DoMethod(obj, KELM_List_Redraw, -2);
    } else {
        for (LONG i = lo; i <= hi; i++)
            if (InView(obj, i)) kel::DoMethod(obj, KELM_List_Redraw, i);
    }
    return 0;
}

ULONG m_List_Exchange(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    const LONG first = FirstPosition(d, Signed(msg, 1)), second = SecondPosition(d, Signed(msg, 2), first);
    if (!Inside(s, first) || !Inside(s, second) || first == second) return 0;
    LedgerReordered(obj);
    std::swap(s->ls_Entries[first], s->ls_Entries[second]);
    // No visibility check is needed here, as the redraw method skips rows out of view.
    kel::DoMethod(obj, KELM_List_Redraw, first);
    kel::DoMethod(obj, KELM_List_Redraw, second);
    return 0;
}

ULONG m_List_Sort(Object *obj) {
    LedgerReordered(obj);
    Sort(Data(obj)->ld_Store);
    RedrawList(obj);
    return 0;
}

ULONG m_List_NextSelected(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    auto *position = reinterpret_cast<LONG *>(Word(msg, 1));
    const LONG p = *position;
    // Position -1 starts a walk, and the kind of walk is settled then. It stays so even if the
    // caller deselects entries on the way, so the active entry does not suddenly turn up in a walk
    // over a selection. With entries 2 and 5 selected the position goes -1, 2, 5, -1.
    if (p == -1) d->ld_SelectionIterating = AnySelected(s);
    LONG found = -1;
    if (d->ld_SelectionIterating) {
        for (LONG i = p < 0 ? 0 : p + 1; i < s->ls_Count && found < 0; i++)
            if (Selected(s, i)) found = i;
    } else if (d->ld_Active > p && d->ld_Active < s->ls_Count) {
        // Without a selection the active entry counts as the only selected one.
        found = d->ld_Active;
    }
    *position = found;
    return found >= 0;
}

ULONG m_List_Jump(Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    // Does nothing until m_List_Show has set ld_Shown, which it does before its own jump.
    if (!d->ld_Shown || s->ls_Count == 0) return 0;
    const LONG h = d->ld_EntryHeight, inner = EntryAreaInnerHeight(obj);
    LONG index = Signed(msg, 1);
    switch (index) {
    case -1: index = d->ld_Active; break;
    case -2: index = s->ls_Count - 1; break;
    // One line past the bottom edge and, for -4, one above the top: with height 10, inner height
    // 100 and top 30 these are 14 and 2. Both are limited to the list below.
    case -3: index = h > 0 ? (inner + d->ld_TopPixel) / h + 1 : 0; break;
    case -4: index = h > 0 ? d->ld_TopPixel / h - 1 : 0; break;
    default:
        if (index < 0) index = 0;
        break;
    }
    if (index < 0) index = 0;
    if (index > s->ls_Count - 1) index = s->ls_Count - 1;
    const LONG y = index * h - d->ld_TopPixel;
    // An entry above the view is put at the top, one below it at the bottom: entry 14 with height
    // 10 and inner height 100 gives a top of 50. One already wholly in view moves nothing.
    if (y < 0) Announce(obj, {{KELA_List_TopPixel, ULONG(index * h)}});
    else if (y > inner - h) Announce(obj, {{KELA_List_TopPixel, ULONG(index * h + h - inner)}});
    return 0;
}
