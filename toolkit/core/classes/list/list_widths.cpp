// The width ledger of a shown List: for every column, what a full width pass over the
// entries would find there now (the widest entry and the entries that are that wide, the
// title row's width, whether any entry fills the column), kept up as entries are measured,
// changed and taken out. With it, leaving quiet mode and the redraw of a wider entry set
// the columns' limits from what is known and measure only the entries added meanwhile,
// instead of every entry: a list shown while it is filled in quiet spells stays linear.
// It rests on what the display hook shows for an entry changing only with that entry's
// insertion, overwrite or redraw (the way the List is told of a change), and, unless the
// List is told the texts follow the entries, on no entry moving to another index (a hook
// may show the index the display record gives it); anything it cannot
// follow (a hidden list, a new format, many insertions in one spell, the last of the widest
// entries gone) makes it forget, and the next refresh is a full pass that starts it anew.
#include "classes/list/list.h"
#include <algorithm>
#include <new>
#include <vector>

using namespace kel::list;

namespace {

// Entries at the widest width that are known by name; past that only their number is, and
// the removal of one of them is measured.
constexpr size_t kMembersKept = 64;
// Entries inserted in one quiet spell that are followed to their place (each insertion or
// removal in the spell moves those behind it); with more, the end of the spell is the full
// pass that it always was.
constexpr size_t kPendingKept = 256;

struct ColumnLedger {
    KEL_ListColumn *record;
    LONG title;                 // the title row's width; -1 when it leaves the column empty
    LONG widest;                // the widest entry's width; -1 when no entry fills the column
    ULONG atWidest;             // entries that wide (no more than there are)
    std::vector<ULONG> members; // those entries, while all are known
    bool allKnown;
    ULONG filled;               // entries that fill the column (no more than there are)
    bool measuredFilled;        // the index being measured fills the column, this wide:
    LONG measuredWidth;
};

struct Ledger {
    std::vector<ColumnLedger> columns;
    bool exact = false;
    std::vector<LONG> pending; // entries inserted in the quiet spell, not measured yet
};

Ledger *Of(Object *list) { return static_cast<Ledger *>(Data(list)->ld_Widths); }
Ledger *Kept(Object *list) {
    Ledger *l = Of(list);
    return l && l->exact ? l : nullptr;
}

void Lose(Ledger *l) {
    l->exact = false;
    l->pending.clear();
}

bool Measured(const ColumnLedger &c) { return c.record->lc_MinPercent < 0 || c.record->lc_MaxPercent < 0; }
bool Percent(const ColumnLedger &c) { return c.record->lc_MinPercent >= 0 || c.record->lc_MaxPercent >= 0; }

// Whether an entry is known to fill the column; when none is and one may, the ledger cannot
// tell the percentage limits a pass would give.
bool KnownFilled(const ColumnLedger &c) { return c.title >= 0 || c.atWidest > 0 || c.filled > 0; }

bool Member(const ColumnLedger &c, ULONG key) { return std::find(c.members.begin(), c.members.end(), key) != c.members.end(); }
void Drop(ColumnLedger &c, ULONG key) { c.members.erase(std::find(c.members.begin(), c.members.end(), key)); }

void Keep(ColumnLedger &c, ULONG key) {
    if (!c.allKnown) return;
    if (c.members.size() < kMembersKept) {
        c.members.push_back(key);
    } else {
        c.allKnown = false;
        c.members.clear();
    }
}
void Widest(ColumnLedger &c, LONG width, ULONG key) {
    c.widest = width;
    c.atWidest = 1;
    c.members.assign(1, key);
    c.allKnown = true;
}

// The entry just measured came.
void Add(ColumnLedger &c, ULONG key) {
    if (!c.measuredFilled) return;
    c.filled++;
    if (c.measuredWidth > c.widest) {
        Widest(c, c.measuredWidth, key);
    } else if (c.measuredWidth == c.widest) {
        c.atWidest++;
        Keep(c, key);
    }
}

// One fewer of the widest; false when that was the last one of a measured column, whose
// next widest is not known.
bool LeavesWidest(ColumnLedger &c) { return !(c.atWidest > 0 && --c.atWidest == 0 && Measured(c)); }

// An entry goes; false when the column's pass result is no longer known. Unless every widest
// entry is known by name, the entry was measured just before.
bool Remove(ColumnLedger &c, ULONG key) {
    const bool filled = KnownFilled(c);
    if (c.filled > 0) c.filled--;
    bool wasWidest;
    if (c.allKnown) {
        wasWidest = Member(c, key);
        if (wasWidest) Drop(c, key);
    } else {
        if (c.measuredFilled && c.measuredWidth > c.widest) return false;
        wasWidest = c.measuredFilled && c.measuredWidth == c.widest;
    }
    if (wasWidest && !LeavesWidest(c)) return false;
    return !Percent(c) || !filled || KnownFilled(c);
}

// An entry's texts changed to what was just measured. Its old width is known only when it
// was among the widest entries known by name; otherwise a narrower text counts as one fewer
// of the widest, and the counts stay no more than there are.
bool Change(ColumnLedger &c, ULONG key) {
    const bool filled = KnownFilled(c);
    const bool was = c.allKnown && Member(c, key);
    if (!c.measuredFilled && c.filled > 0) c.filled--;
    if (c.measuredFilled && c.measuredWidth > c.widest) {
        Widest(c, c.measuredWidth, key);
    } else if (c.measuredFilled && c.measuredWidth == c.widest) {
        if (c.allKnown && !was) {
            c.atWidest++;
            Keep(c, key);
        }
    } else if (was || !c.allKnown) {
        if (was) Drop(c, key);
        if (!LeavesWidest(c)) return false;
    }
    return !Percent(c) || !filled || KnownFilled(c);
}

ColumnLedger *Column(Ledger *l, size_t k, KEL_ListColumn *record) {
    if (k < l->columns.size() && l->columns[k].record == record) return &l->columns[k];
    for (ColumnLedger &c : l->columns)
        if (c.record == record) return &c;
    return nullptr;
}

// Whether the ledger's columns are the List's.
bool SameColumns(Object *list, Ledger *l) {
    size_t k = 0;
    bool same = true;
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *) { same &= k < l->columns.size() && l->columns[k++].record == c; });
    return same && k == l->columns.size();
}

// Moves the pending entries at or behind index by one, in or out.
void Shift(Ledger *l, LONG index, LONG by) {
    for (LONG &p : l->pending)
        if (p >= index) p += by;
}

// Whether entries from index on change places that the widths measured of them may
// depend on.
bool MovesOthers(Object *list, LONG index) {
    const KEL_ListData *d = Data(list);
    return index < d->ld_Store->ls_Count && !d->ld_TextsFollowEntries;
}

// A width limit set as a pass would leave it; a change means the title row is placed again.
void Store(KEL_ListData *d, LONG *field, LONG value) {
    if (*field == value) return;
    *field = value;
    d->ld_TitlePlaced = 0;
}

} // namespace

namespace kel::list {

void LedgerForget(Object *list) {
    if (Ledger *l = Of(list)) Lose(l);
}

void LedgerDelete(Object *list) {
    delete Of(list);
    Data(list)->ld_Widths = nullptr;
}

void LedgerBeginPass(Object *list) {
    Ledger *l = Of(list);
    if (!l) {
        l = new (std::nothrow) Ledger;
        Data(list)->ld_Widths = l;
        if (!l) return;
    }
    Lose(l);
    try {
        l->columns.clear();
        ForEachColumn(list, [&](KEL_ListColumn *c, Object *) { l->columns.push_back({c, -1, -1, 0, {}, true, 0, false, 0}); });
        l->exact = kel::area::IsShown(list);
    } catch (...) {
        l->columns.clear();
    }
}

void LedgerStartMeasure(Object *list) {
    if (Ledger *l = Kept(list))
        for (ColumnLedger &c : l->columns) c.measuredFilled = false;
}

void LedgerMeasured(Object *list, size_t k, KEL_ListColumn *record, LONG width) {
    Ledger *l = Kept(list);
    if (!l) return;
    if (ColumnLedger *c = Column(l, k, record)) {
        c->measuredFilled = true;
        c->measuredWidth = width;
    } else {
        Lose(l);
    }
}

void LedgerCommit(Object *list, MeasureKind kind, LONG index) {
    Ledger *l = Kept(list);
    if (!l) return;
    try {
        if (index == -1) {
            for (ColumnLedger &c : l->columns) c.title = c.measuredFilled ? c.measuredWidth : -1;
            return;
        }
        const ULONG key = EntryAt(Data(list)->ld_Store, index);
        for (ColumnLedger &c : l->columns) {
            if (kind != MeasureKind::Changed) Add(c, key);
            else if (!Change(c, key)) return Lose(l);
        }
    } catch (...) {
        Lose(l);
    }
}

void LedgerInserted(Object *list, LONG index, bool measured, bool replacing) {
    Ledger *l = Kept(list);
    if (!l) return;
    if (!kel::area::IsShown(list) || (!replacing && MovesOthers(list, index + 1))) return Lose(l);
    Shift(l, index, 1);
    if (measured) return;
    if (l->pending.size() >= kPendingKept) return Lose(l);
    try {
        l->pending.push_back(index);
    } catch (...) {
        Lose(l);
    }
}

void LedgerRemoving(Object *list, LONG index, bool replacing) {
    Ledger *l = Kept(list);
    if (!l) return;
    if (!kel::area::IsShown(list) || (!replacing && MovesOthers(list, index + 1))) return Lose(l);
    const auto waiting = std::find(l->pending.begin(), l->pending.end(), index);
    const bool counted = waiting == l->pending.end();
    if (!counted) l->pending.erase(waiting);
    Shift(l, index + 1, -1);
    if (!counted) return;
    if (std::any_of(l->columns.begin(), l->columns.end(), [](const ColumnLedger &c) { return !c.allKnown; })) {
        if (!ColinfoMeasure(list, index)) return Lose(l);
    }
    const ULONG key = EntryAt(Data(list)->ld_Store, index);
    for (ColumnLedger &c : l->columns)
        if (!Remove(c, key)) return Lose(l);
}

bool LedgerTakePending(Object *list, LONG index) {
    Ledger *l = Kept(list);
    if (!l) return false;
    const auto waiting = std::find(l->pending.begin(), l->pending.end(), index);
    if (waiting == l->pending.end()) return false;
    l->pending.erase(waiting);
    return true;
}

void LedgerReordered(Object *list) {
    if (Ledger *l = Kept(list))
        if (!l->pending.empty() || !Data(list)->ld_TextsFollowEntries) Lose(l);
}

bool LedgerRefresh(Object *list) {
    KEL_ListData *d = Data(list);
    Ledger *l = Kept(list);
    if (!l || !kel::area::IsShown(list) || !SameColumns(list, l)) return false;
    // The entries the spell added, at the places they have now.
    while (!l->pending.empty()) {
        const LONG index = l->pending.back();
        l->pending.pop_back();
        ColinfoUpdate(list, index, MeasureKind::Added);
        if (!l->exact) return false;
    }
    if (d->ld_Title == 1) ColinfoUpdate(list, -1, MeasureKind::Pass);
    else
        for (ColumnLedger &c : l->columns) c.title = -1;
    if (!l->exact) return false;
    const LONG inner = EntryAreaInnerWidth(list);
    for (const ColumnLedger &c : l->columns) {
        KEL_ListColumn *r = c.record;
        const LONG widest = std::max({c.title, c.atWidest ? c.widest : -1, LONG(0)});
        const bool filled = KnownFilled(c);
        Store(d, &r->lc_MinPixels, r->lc_MinPercent < 0 ? widest : filled ? inner * r->lc_MinPercent / 100 : 0);
        Store(d, &r->lc_MaxPixels, r->lc_MaxPercent < 0 ? widest : filled ? inner * r->lc_MaxPercent / 100 : 0);
    }
    return true;
}

} // namespace kel::list
