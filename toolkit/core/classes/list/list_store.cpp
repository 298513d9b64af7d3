// The List's entry store: one array of entry words that grows in steps, kept in one pool
// so that disposal frees it at once, and the hooks that make, free and order entries.
#include "classes/list/list.h"
#include <exec/sysobjects.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <cstring>
#include <kel/ids/list.h>

namespace {

constexpr LONG kDefaultGrowthStep = 100;
constexpr ULONG kDefaultPuddle = 2008;
constexpr ULONG kDefaultThreshold = 1024;

ULONG CallHook(Hook *hook, APTR object, ULONG message) {
    return IUtility->CallHookPkt(hook, object, reinterpret_cast<APTR>(message));
}

void Destruct(KEL_ListStore *s, ULONG entry) {
    entry &= KEL_LISTENTRY_MASK;
    if (s->ls_Destruct && entry) CallHook(s->ls_Destruct, s->ls_Pool, entry);
}

// Makes room for one more word; the step rises after each growth of a filled array. A
// large array grows by half its entries at least, so that filling it costs a copy per
// entry, not one per thousand entries; an array whose size passes 2 GiB cannot be had.
bool Grow(KEL_ListStore *s) {
    if (s->ls_GrowthStep <= 0) return false;
    const LONG step = s->ls_GrowthStep > s->ls_Count / 2 ? s->ls_GrowthStep : s->ls_Count / 2;
    const UQUAD slots = UQUAD(s->ls_Count) + UQUAD(step);
    if (slots * sizeof(ULONG) > 0x7FFFFFFF) return false;
    auto *grown = static_cast<ULONG *>(IExec->AllocVecPooled(s->ls_Pool, ULONG(slots * sizeof(ULONG))));
    if (!grown) return false;
    std::memset(grown, 0, size_t(slots) * sizeof(ULONG));
    const bool hadEntries = s->ls_Count > 0;
    if (s->ls_Entries) {
        std::memcpy(grown, s->ls_Entries, ULONG(s->ls_Count) * sizeof(ULONG));
        IExec->FreeVecPooled(s->ls_Pool, s->ls_Entries);
    }
    s->ls_Entries = grown;
    s->ls_Free = step;
    if (hadEntries) s->ls_GrowthStep = s->ls_GrowthStep <= 100 ? 500 : s->ls_GrowthStep <= 500 ? 1000 : s->ls_GrowthStep;
    return true;
}

// Where a new entry goes in sorted order: before the first entry it does not sort after.
LONG SortedPosition(KEL_ListStore *s, ULONG entry) {
    if (s->ls_Count == 0) return 0;
    LONG lo = 0, hi = s->ls_Count - 1;
    while (lo < hi - 1) {
        const LONG mid = (lo + hi) / 2;
        if (kel::list::Compare(s, kel::list::EntryAt(s, mid), entry) > 0) lo = mid;
        else hi = mid;
    }
    if (kel::list::Compare(s, kel::list::EntryAt(s, lo), entry) <= 0) return lo;
    if (lo == hi) return lo + 1;
    return kel::list::Compare(s, kel::list::EntryAt(s, hi), entry) > 0 ? hi + 1 : hi;
}

// The hook entries (hook, object, message).
ULONG ConstructFuncString(Hook *, APTR pool, APTR entry) {
    if (!entry) return 0;
    const size_t size = std::strlen(static_cast<CONST_STRPTR>(entry)) + 1;
    void *copy = IExec->AllocVecPooled(pool, ULONG(size));
    if (copy) std::memcpy(copy, entry, size);
    return reinterpret_cast<ULONG>(copy);
}
ULONG DestructFuncString(Hook *, APTR pool, APTR entry) {
    if (entry) IExec->FreeVecPooled(pool, entry);
    return 0;
}
ULONG strcmpfunc(Hook *, APTR objectEntry, APTR messageEntry) {
    return ULONG(kel::list::CompareStrings(static_cast<CONST_STRPTR>(objectEntry), static_cast<CONST_STRPTR>(messageEntry)));
}
// The method hooks send their method to the List in the hook's data word.
ULONG ConstructFuncMethod(Hook *h, APTR pool, APTR entry) {
    return kel::DoMethod(static_cast<Object *>(h->h_Data), KELM_List_Construct, entry, pool);
}
ULONG DestructFuncMethod(Hook *h, APTR pool, APTR entry) {
    return kel::DoMethod(static_cast<Object *>(h->h_Data), KELM_List_Destruct, entry, pool);
}
ULONG CompareFuncMethod(Hook *h, APTR inList, APTR placed) {
    return kel::DoMethod(static_cast<Object *>(h->h_Data), KELM_List_Compare, placed, inList);
}
ULONG DisplayFuncMethod(Hook *h, APTR texts, APTR entry) {
    return kel::DoMethod(static_cast<Object *>(h->h_Data), KELM_List_Display, entry, texts);
}

constexpr Hook MakeHook(ULONG (*entry)(Hook *, APTR, APTR)) { return Hook{{nullptr, nullptr}, entry, nullptr, nullptr}; }

// The default hooks end in the plain string comparison: the library's own, and the method
// hook of a List whose class is List.kel itself (nothing overrides its compare method).
// For these the order is computed without the hook call and the method dispatch.
bool IsStringOrder(const Hook *h) {
    return h->h_Entry == strcmpfunc ||
           (h->h_Entry == CompareFuncMethod && KEL_OBJCLASS(static_cast<Object *>(h->h_Data)) == ListClass);
}

} // namespace

namespace kel::list {

const Hook ConstructHookString = MakeHook(ConstructFuncString);
const Hook DestructHookString = MakeHook(DestructFuncString);
const Hook ConstructHookMethod = MakeHook(ConstructFuncMethod);
const Hook DestructHookMethod = MakeHook(DestructFuncMethod);
const Hook CompareHookMethod = MakeHook(CompareFuncMethod);
const Hook DisplayHookMethod = MakeHook(DisplayFuncMethod);
Hook strcmphook = MakeHook(strcmpfunc);

// The platform's case folding, one table lookup per character: sorting calls this so often
// that the call through the utility interface for every pair would cost more than the sort.
static UBYTE foldTable[256];

void InitStringOrder() {
    for (ULONG c = 0; c < 256; c++) foldTable[c] = UBYTE(IUtility->ToUpper(c));
}

LONG CompareStrings(CONST_STRPTR a, CONST_STRPTR b) {
    auto *x = reinterpret_cast<const UBYTE *>(b ? b : ""), *y = reinterpret_cast<const UBYTE *>(a ? a : "");
    for (;; x++, y++) {
        const UBYTE cx = foldTable[*x], cy = foldTable[*y];
        if (cx != cy) return LONG(cx) - LONG(cy);
        if (!cx) return 0;
    }
}

LONG Compare(KEL_ListStore *s, ULONG objectEntry, ULONG messageEntry) {
    if (IsStringOrder(s->ls_Compare))
        return CompareStrings(reinterpret_cast<CONST_STRPTR>(objectEntry), reinterpret_cast<CONST_STRPTR>(messageEntry));
    return LONG(CallHook(s->ls_Compare, reinterpret_cast<APTR>(objectEntry), messageEntry));
}

KEL_ListStore *Create(const TagItem *tags) {
    APTR pool = reinterpret_cast<APTR>(IUtility->GetTagData(KELLST_Pool, 0, tags));
    const bool own = !pool;
    if (own) {
        pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED, ASOPOOL_Puddle,
                                         IUtility->GetTagData(KELLST_PuddleSize, kDefaultPuddle, tags),
                                         ASOPOOL_Threshold, IUtility->GetTagData(KELLST_ThreshSize, kDefaultThreshold, tags),
                                         ASOPOOL_Name, "List.kel pool", TAG_DONE);
        if (!pool) return nullptr;
    }
    auto *s = static_cast<KEL_ListStore *>(IExec->AllocVecPooled(pool, sizeof(KEL_ListStore)));
    if (!s) {
        if (own) IExec->FreeSysObject(ASOT_MEMPOOL, pool);
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    s->ls_GrowthStep = kDefaultGrowthStep;
    s->ls_Pool = pool;
    s->ls_Compare = &strcmphook;
    s->ls_OwnPool = own;
    SetupA(s, tags);
    return s;
}

ULONG SetupA(KEL_ListStore *s, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELLST_CompareHook: s->ls_Compare = reinterpret_cast<Hook *>(t->ti_Data); break;
        case KELLST_ConstructHook: s->ls_Construct = reinterpret_cast<Hook *>(t->ti_Data); break;
        case KELLST_DestructHook: s->ls_Destruct = reinterpret_cast<Hook *>(t->ti_Data); break;
        case KELLST_GrowthStep: s->ls_GrowthStep = LONG(t->ti_Data); break;
        default: break;
        }
    }
    return 1;
}

LONG Insert(KEL_ListStore *s, ULONG entry, LONG position) {
    if (s->ls_Free < 0) return -1;
    if (s->ls_Free == 0 && !Grow(s)) return -1;
    if (s->ls_Construct) entry = CallHook(s->ls_Construct, s->ls_Pool, entry);
    if (!entry) return -1;
    if (entry & KEL_LISTENTRY_SELECTED) {
        // Such a pointer cannot be told from a selected entry; whatever made it frees it.
        if (s->ls_Destruct) CallHook(s->ls_Destruct, s->ls_Pool, entry);
        return -1;
    }
    LONG at;
    if (position == -2) {
        at = SortedPosition(s, entry);
        s->ls_Sorted = 1;
    } else {
        at = position == -3 ? s->ls_Count : position < 0 ? 0 : position > s->ls_Count ? s->ls_Count : position;
        s->ls_Sorted = 0;
    }
    std::memmove(s->ls_Entries + at + 1, s->ls_Entries + at, ULONG(s->ls_Count - at) * sizeof(ULONG));
    s->ls_Entries[at] = entry;
    s->ls_Count++;
    s->ls_Free--;
    return at;
}

void RemoveAt(KEL_ListStore *s, LONG index) {
    const ULONG word = s->ls_Entries[index];
    std::memmove(s->ls_Entries + index, s->ls_Entries + index + 1, ULONG(s->ls_Count - index - 1) * sizeof(ULONG));
    s->ls_Count--;
    s->ls_Entries[s->ls_Count] = 0;
    s->ls_Free++;
    Destruct(s, word);
}

void DropAll(KEL_ListStore *s) {
    while (s->ls_Count > 0) {
        s->ls_Count--;
        const ULONG word = std::exchange(s->ls_Entries[s->ls_Count], 0);
        s->ls_Free++;
        Destruct(s, word);
    }
}

void Delete(KEL_ListStore *s) {
    DropAll(s);
    if (s->ls_OwnPool) IExec->FreeSysObject(ASOT_MEMPOOL, s->ls_Pool);
}

} // namespace kel::list

namespace kel::list {

namespace {

// The fallback of a range whose partitions stopped shrinking it: a guaranteed n log n
// sort that reads only inside the range and ends after a bounded number of steps, so it
// keeps every entry whatever the compare answers. Before(a, b): a sorts before b.

// Natural merge sort, stable: the range is cut into runs once (a falling run is turned
// round), then neighbouring runs are merged pass by pass until one is left, so an organ
// pipe takes one merge. `buffer` holds n words for the merge, `starts` n + 1 run starts.
template <typename Before> void MergeSortRange(ULONG *a, LONG n, ULONG *buffer, LONG *starts, Before before) {
    LONG runs = 0;
    for (LONG i = 0; i < n;) {
        starts[runs++] = i;
        LONG j = i + 1;
        if (j < n && before(a[j], a[i])) {
            while (j < n && before(a[j], a[j - 1])) j++;
            std::reverse(a + i, a + j);
        } else {
            while (j < n && !before(a[j], a[j - 1])) j++;
        }
        i = j;
    }
    starts[runs] = n;
    while (runs > 1) {
        LONG kept = 0;
        for (LONG r = 0; r < runs; r += 2) {
            starts[kept++] = starts[r];
            if (r + 1 == runs) break;
            const LONG from = starts[r], middle = starts[r + 1], to = starts[r + 2];
            std::memcpy(buffer, a + from, size_t(middle - from) * sizeof(ULONG));
            LONG p = 0, q = middle, w = from;
            const LONG left = middle - from;
            while (p < left && q < to) a[w++] = before(a[q], buffer[p]) ? a[q++] : buffer[p++];
            while (p < left) a[w++] = buffer[p++];
        }
        starts[kept] = n;
        runs = kept;
    }
}

// Heap sort, for when the merge buffer cannot be had: in place, no memory.
template <typename Before> void HeapSortRange(ULONG *a, LONG n, Before before) {
    auto sift = [&](LONG root, LONG end) {
        for (LONG child; (child = 2 * root + 1) < end; root = child) {
            if (child + 1 < end && before(a[child], a[child + 1])) child++;
            if (!before(a[root], a[child])) return;
            std::swap(a[root], a[child]);
        }
    };
    for (LONG k = n / 2; k-- > 0;) sift(k, n);
    for (LONG end = n; end-- > 1;) {
        std::swap(a[0], a[end]);
        sift(0, end);
    }
}

// A partition is poor when it leaves less than a sixteenth of a range of 64 or more on its
// smaller side. The Part's order stands unless a range had twelve poor partitions in a
// row, or cost 64 times its size in scans without being halved: no input of ordinary
// shape (random, sorted either way, all equal, sawtooth) comes near either.
constexpr LONG kPoorRun = 12, kScansPerHalving = 64, kLeastWatched = 64;

} // namespace

// Quicksort over the entry words with an explicit list of pending ranges: the middle entry
// is the pivot, both scans stop at entries that compare equal to it, and the larger part
// is sorted next while the smaller one waits. That fixes the order of entries that compare
// equal, which callers see. Three things are added: a compare hook that never answers 0
// (or no order at all) can make a part as large as its range, so each part is kept smaller
// than the range it came from; keeping the larger part can leave more ranges waiting than
// the work area's 150, so the list of waiting ranges grows when full; and a range whose
// partitions stop shrinking it (an organ pipe of the middle pivot) is sorted by a merge
// sort instead, so that no input costs more than n log n.
// Answers false when the list could not grow: the entries are all there, partly sorted.
template <typename Order> bool SortRanges(ULONG *e, LONG count, LONG *&ranges, LONG &room, Order compare) {
    // compare(object, message) < 0: the message entry sorts before the object entry.
    auto before = [&](ULONG a, ULONG b) { return compare(b & KEL_LISTENTRY_MASK, a & KEL_LISTENTRY_MASK) < 0; };
    ULONG *buffer = nullptr; // count words for the merge, then count + 1 run starts
    LONG pending = 0;
    LONG lo = 0, hi = count - 1;
    LONG poorRun = 0, halvedAt = count, scans = 0; // the watch over the current range
    bool done = true;
    for (;;) {
        if (lo >= hi) {
            if (pending == 0) break;
            pending--;
            lo = ranges[2 * pending];
            hi = ranges[2 * pending + 1];
            poorRun = 0, halvedAt = hi - lo + 1, scans = 0;
            continue;
        }
        const LONG size = hi - lo + 1;
        if (poorRun >= kPoorRun || scans + size > kScansPerHalving * halvedAt) {
            if (!buffer) buffer = static_cast<ULONG *>(IExec->AllocVec((2 * ULONG(count) + 1) * sizeof(ULONG), MEMF_SHARED));
            if (buffer) MergeSortRange(e + lo, size, buffer, reinterpret_cast<LONG *>(buffer + count), before);
            else HeapSortRange(e + lo, size, before);
            lo = hi;
            continue;
        }
        scans += size;
        const LONG middle = lo + (hi - lo) / 2;
        const ULONG pivot = e[middle] & KEL_LISTENTRY_MASK;
        LONG i = lo, j = hi;
        for (;;) {
            while (i <= hi && compare(pivot, e[i] & KEL_LISTENTRY_MASK) < 0) i++;
            while (j >= lo && compare(pivot, e[j] & KEL_LISTENTRY_MASK) > 0) j--;
            if (i > j) break;
            std::swap(e[i], e[j]);
            i++;
            j--;
            if (i >= j) break;
        }
        // A part as large as the range means nothing was swapped and every entry compared
        // on one side of the pivot, which still stands in the middle: it goes to that end
        // and stays out of the part.
        if (j >= hi) {
            std::swap(e[middle], e[hi]);
            j = hi - 1;
        } else if (i <= lo) {
            std::swap(e[middle], e[lo]);
            i = lo + 1;
        }
        const LONG left = j - lo + 1, right = hi - i + 1;
        const LONG smaller = left < right ? left : right;
        poorRun = size >= kLeastWatched && smaller < size / 16 ? poorRun + 1 : 0;
        const bool leftSmaller = j - lo <= hi - i;
        const LONG waitLo = leftSmaller ? lo : i, waitHi = leftSmaller ? j : hi;
        if (waitLo < waitHi) {
            if (pending == room) {
                auto *more = static_cast<LONG *>(IExec->AllocVec(ULONG(room) * 4 * sizeof(LONG), MEMF_SHARED));
                if (!more) {
                    done = false;
                    break;
                }
                memcpy(more, ranges, size_t(room) * 2 * sizeof(LONG));
                IExec->FreeVec(ranges);
                ranges = more;
                room *= 2;
            }
            ranges[2 * pending] = waitLo;
            ranges[2 * pending + 1] = waitHi;
            pending++;
        }
        if (leftSmaller) lo = i;
        else hi = j;
        if (hi - lo + 1 <= halvedAt / 2) halvedAt = hi - lo + 1, scans = 0;
    }
    IExec->FreeVec(buffer);
    return done;
}

bool Sort(KEL_ListStore *s) {
    LONG room = 150;
    auto *ranges = static_cast<LONG *>(IExec->AllocVec(ULONG(room) * 2 * sizeof(LONG), MEMF_SHARED));
    if (!ranges) return false;
    s->ls_Sorted = 1;
    bool done;
    if (IsStringOrder(s->ls_Compare)) {
        done = SortRanges(s->ls_Entries, s->ls_Count, ranges, room, [](ULONG a, ULONG b) {
            return CompareStrings(reinterpret_cast<CONST_STRPTR>(a), reinterpret_cast<CONST_STRPTR>(b));
        });
    } else {
        done = SortRanges(s->ls_Entries, s->ls_Count, ranges, room, [s](ULONG a, ULONG b) {
            return LONG(CallHook(s->ls_Compare, reinterpret_cast<APTR>(a), b));
        });
    }
    IExec->FreeVec(ranges);
    return done;
}

} // namespace kel::list
