// List.kel: the dispatcher's routing, the List's own answers to its hook methods, and the
// object's creation (with its title row, entry area and scrollers), attributes and
// disposal.
#include "classes/list/list.h"
#include <kel/attribute_table.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <utility>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

// Answers the methods sent to a List object. ListDispatcher sends creation, disposal, set and get
// to New, Dispose, Set and Get here, and passes other methods on to their handlers, ListViewMethod
// or the superclass. Set and Get work from the kAttributes table, whose rows read or write the
// KEL_ListData record directly or through small functions. A set first updates the record, then
// repaints and jumps, and reaches the superclass last, with the values the handlers wrote back
// into the tags. ListInit must have run before Data() is used, because the record is found through
// ListClass.
KELP_Class *ListClass;

using namespace kel::list;

namespace {

// Word 0 is the method ID, so the parameters start at k = 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
bool Shown(Object *obj) { return kel::area::IsShown(obj); }

// Each List needs its own copy of the shared hook records, because h_Data differs from object to
// object: it is how a hook function finds the List it works for.
Hook *HookCopy(Hook *copy, const Hook &from, Object *obj) {
    *copy = from;
    copy->h_Data = obj;
    return copy;
}

// The store hook a construct or destruct value names: 0 the method hook, -1 the string hook.
Hook *ResolveEntryHook(ULONG value, Hook *method, Hook *string) {
    // Zero and -1 are resolved to the object's own hook copies, so the store is given a real hook
    // address for both. Any other value is taken as a Hook pointer as it stands.
    if (value == 0) return method;
    if (value == ULONG(-1)) return string;
    return reinterpret_cast<Hook *>(value);
}

// The active entry a set asks for: the special values resolved, the result limited.
LONG ResolveActive(Object *obj, LONG value) {
    // The view geometry is needed only by the two paging cases. The entry height falls back to 1,
    // because it can still be 0 here and is divided by below.
    KEL_ListData *d = Data(obj);
    const LONG count = d->ld_Store->ls_Count, active = d->ld_Active, h = d->ld_EntryHeight > 0 ? d->ld_EntryHeight : 1;
    // Rows the view can touch, rounded up: an inner height of 100 with rows of 18 gives (100 + 17)
    // / 18 = 6.
    const LONG inner = EntryAreaInnerHeight(obj), lines = (inner + h - 1) / h;
    switch (value) {
    // No active entry is a valid request and returns at once; the limits below would otherwise
    // turn -1 into entry 0.
    case -1: return -1;
    case -2: value = 0; break;
    case -3: value = count - 1; break;
    case -4: value = active > 0 ? active - 1 : 0; break;
    // With no active entry this gives -1 + 1 = 0, the first entry. One step past the end is pulled
    // back by the limits below.
    case -5: value = active + 1; break;
    // A page up goes first to the top row of the view, and only from there a page further. With
    // rows of 20, an inner height of 100 and a top pixel of 200, entry 12 has y = 40 and goes to
    // 200 / 20 = 10; entry 10 has y = 0 and goes to 10 - 4 = 6.
    case -6: {
        const LONG y = active * h - d->ld_TopPixel;
        value = 0 < y && y <= inner - h ? d->ld_TopPixel / h : (active > 0 ? active : 0) - (lines - 1);
        break;
    }
    // The mirror case, down to the last row in view and then a page further. With the same
    // numbers, entry 12 (y = 40, at most 61) goes to (200 + 99) / 20 = 14, while entry 14 (y = 80)
    // goes to 14 + 4 = 18.
    case -7: {
        const LONG y = active * h - d->ld_TopPixel;
        value = 0 <= y && y <= inner - 2 * h + 1 ? (d->ld_TopPixel + inner - 1) / h : (active > 0 ? active : 0) + lines - 1;
        break;
    }
    default:
        // Unknown negative values count as the first entry. Values from 0 up are plain indexes and
        // pass through to the limits.
        if (value < -7) value = 0;
        break;
    }
    // The lower limit has to come first. In an empty list count - 1 is -1, so the upper limit then
    // turns the 0 into -1, no active entry; the other way round an empty list would get entry 0.
    if (value < 0) value = 0;
    if (value > count - 1) value = count - 1;
    return value;
}

// The greatest top pixel that still fills the view: 10 rows of 20 in an inner height of 150 give
// 50, while 5 rows give -50 and so 0, as everything fits.
LONG TopPixelLimit(Object *obj) {
    KEL_ListData *d = Data(obj);
    const LONG max = d->ld_Store->ls_Count * d->ld_EntryHeight - EntryAreaInnerHeight(obj);
    return max > 0 ? max : 0;
}

// The attribute rows hand the record over untyped; the const overload serves the getters.
KEL_ListData *ListOf(void *data) { return static_cast<KEL_ListData *>(data); }
const KEL_ListData *ListOf(const void *data) { return static_cast<const KEL_ListData *>(data); }

// The entry hooks given at creation, for the store made after the walk.
struct EntryHooks {
    // Raw tag values, not yet resolved. Zero stands both for a tag not given and for one given as
    // 0, and New turns it into the method hook in either case.
    ULONG construct = 0, destruct = 0, compare = 0;
};
// Kept apart from kAttributes because the set functions for these hooks write into the store,
// which does not exist yet while the creation tags are walked.
constexpr kel::attr::Attribute kEntryHooks[] = {
    KEL_ATTR(KELA_List_ConstructHook, EntryHooks, construct, Long, I),
    KEL_ATTR(KELA_List_DestructHook, EntryHooks, destruct, Long, I),
    KEL_ATTR(KELA_List_CompareHook, EntryHooks, compare, Long, I),
};

// Needs ld_Store, so the three hook setters built on it have set rows only and none for creation.
void SetupStore(KEL_ListData *d, ULONG tag, ULONG value) {
    const TagItem one[] = {{tag, value}, {TAG_DONE, 0}};
    SetupA(d->ld_Store, one);
}
bool SetConstructHook(Object *, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    SetupStore(d, KELLST_ConstructHook, ULONG(ResolveEntryHook(v, &d->ld_MethodConstruct, &d->ld_StringConstruct)));
    return true;
}
bool SetDestructHook(Object *, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    SetupStore(d, KELLST_DestructHook, ULONG(ResolveEntryHook(v, &d->ld_MethodDestruct, &d->ld_StringDestruct)));
    return true;
}
// Only zero is special here. Unlike the construct and destruct hooks, a compare value of -1 is not
// translated and goes to the store as given.
bool SetCompareHook(Object *, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    SetupStore(d, KELLST_CompareHook, v ? v : ULONG(&d->ld_MethodCompare));
    return true;
}
// No display hook is the method hook's.
bool SetDisplayHook(Object *, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    // The fallback points into the object's own record, so it stays valid as long as the List
    // does. This setter also serves creation, but only when the tag is given; New covers the other
    // case.
    d->ld_DisplayHook = v ? reinterpret_cast<Hook *>(v) : &d->ld_MethodDisplay;
    return true;
}

// The value passed on is the entry made active, or dropped when it already is.
UBYTE StoreActive(Object *obj, void *data, TagItem *t) {
    KEL_ListData *d = ListOf(data);
    const LONG active = ResolveActive(obj, LONG(t->ti_Data));
    // The comparison uses the resolved value, not the one asked for: with three entries and entry
    // 2 active, a request for the next one (-5) gives 3, is limited to 2 and is dropped, so nobody
    // is notified.
    if (active == d->ld_Active) return kel::attr::Drop;
    t->ti_Data = ULONG(active);
    d->ld_Active = active;
    return kel::attr::NoRedraw;
}
// The count, announced once for each change of it.
UBYTE StoreEntries(Object *, void *data, TagItem *t) {
    KEL_ListData *d = ListOf(data);
    // The number carried by the set is ignored and replaced by the store's count, so callers need
    // not pass a correct one.
    t->ti_Data = ULONG(d->ld_Store->ls_Count);
    // Compared with the last count announced, not the last count held: going from 5 to 6 and back
    // to 5 with no set in between announces nothing.
    if (d->ld_Store->ls_Count == d->ld_EntriesAnnounced) return kel::attr::Drop;
    d->ld_EntriesAnnounced = d->ld_Store->ls_Count;
    return kel::attr::NoRedraw;
}
UBYTE StoreTopPixel(Object *obj, void *data, TagItem *t) {
    KEL_ListData *d = ListOf(data);
    LONG top = LONG(t->ti_Data);
    const LONG max = TopPixelLimit(obj);
    // The limited value goes back into the tag, so that listeners receive the position really
    // taken.
    top = top < 0 ? 0 : top > max ? max : top;
    t->ti_Data = ULONG(top);
    // New wires this attribute to the vertical scroller in both directions. Dropping an unchanged
    // position ends the round trip between the two.
    if (top == d->ld_TopPixel) return kel::attr::Drop;
    d->ld_TopPixel = top;
    return kel::attr::NoRedraw;
}
// Leaving quiet brings the widths, the heights and the view up to date (a quiet row: only a
// change gets here). The rows are all painted again, unless a subclass told which of them
// its spell changed and nothing else moved: the columns, the height of the view, its top.
bool SetQuiet(Object *obj, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    d->ld_Quiet = v ? 1 : 0;
    // Both row marks are taken and reset on entering quiet as well as on leaving it, so a mark
    // left from before the spell cannot limit the repaint at its end.
    const LONG hint = std::exchange(d->ld_QuietRepaintFrom, -1);
    const LONG moved = std::exchange(d->ld_QuietMovedFrom, kNoRow);
    if (v) return true;
    // A hidden List has nothing to repaint. The ledger is forgotten, so that a later refresh does
    // not build on widths measured before the spell.
    if (!Shown(obj)) {
        LedgerForget(obj);
        return true;
    }
    ColinfoRefresh(obj);
    // The top pixel is remembered before the announcements below, since each of them can set off
    // notifications that move it.
    const LONG total = d->ld_Store->ls_Count * d->ld_EntryHeight, inner = EntryAreaInnerHeight(obj), top = d->ld_TopPixel;
    // Repainting only some rows needs a hint from a subclass and a title row still marked as
    // placed. A changed view height or top pixel takes the permission away again further down.
    bool keep = hint >= 0 && (d->ld_TitlePlaced & 0xffff);
    Announce(obj, {{KELA_List_TotalHeight, ULONG(total)}});
    if (inner != d->ld_VisibleHeightAnnounced) {
        d->ld_VisibleHeightAnnounced = inner;
        Announce(obj, {{KELA_List_VisibleHeight, ULONG(inner)}});
        keep = false;
    }
    // Entries were removed and the view now reaches past the end. With a total of 300, an inner
    // height of 100 and a top pixel of 250, the new top is 200. A list shorter than its view gives
    // a negative number, which StoreTopPixel raises to 0.
    if (total < d->ld_TopPixel + inner) Announce(obj, {{KELA_List_TopPixel, ULONG(total - inner)}});
    // The earlier of the two rows counts: a hint of 7 with rows moved from 4 on repaints from 4.
    // When no row moved, kNoRow is larger than any hint, so the hint decides.
    if (keep && d->ld_TopPixel == top) RepaintRows(obj, hint < moved ? hint : moved);
    else RedrawList(obj);
    return true;
}
bool SetFormatAndRedraw(Object *obj, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    // Stored before the title row is told, because the message carries the record and not the
    // string.
    d->ld_Format = reinterpret_cast<CONST_STRPTR>(v);
    if (d->ld_TitleGroup) kel::DoMethod(d->ld_TitleGroup, KELM_Titlegroup_SetFormat, ULONG(d));
    kel::DoMethod(obj, KELM_List_Redraw, -2);
    return true;
}
bool SetTitleAndRedraw(Object *obj, void *data, ULONG v) {
    ListOf(data)->ld_Title = v;
    RedrawList(obj);
    return true;
}
// A shown List laid out again at its box, the active entry made visible once shown.
void Relayout(Object *obj) {
    KEL_ListData *d = Data(obj);
    if (!Shown(obj)) return;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    // The box is copied before the List is hidden, because the pointer leads to the live area data
    // and the layout needs the box as it was.
    const LONG l = a->mad_Left, t = a->mad_Top, w = a->mad_Width, h = a->mad_Height;
    KEL_Hide(obj);
    KEL_LayoutObj(obj, l, t, w, h, 0);
    // Set between layout and show, so that the request is already waiting when the List appears
    // again.
    d->ld_MakeVisible = d->ld_Active;
    KEL_Show(obj);
    RedrawList(obj);
}
UBYTE StoreEntryHeight(Object *obj, void *data, TagItem *t) {
    KEL_ListData *d = ListOf(data);
    // Only heights from 0 up are compared and laid out for. A negative value skips both and is
    // still passed on.
    if (LONG(t->ti_Data) >= 0 && LONG(t->ti_Data) == d->ld_EntryHeight) return kel::attr::Drop;
    if (LONG(t->ti_Data) >= 0) Relayout(obj);
    return kel::attr::NoRedraw;
}
// A negative height is not taken, but the entry height is worked out again.
bool SetMinLineHeight(Object *obj, void *data, ULONG v) {
    KEL_ListData *d = ListOf(data);
    if (LONG(v) >= 0) d->ld_MinLineHeight = LONG(v);
    // A hidden List only keeps the new minimum; the entry height and the scroller are left alone.
    if (!Shown(obj)) return true;
    // The entry height is the largest of the minimum, the content height and the font height: 12,
    // 16 and 18 give 18.
    LONG h = d->ld_MinLineHeight > d->ld_ContentHeight ? d->ld_MinLineHeight : d->ld_ContentHeight;
    if (const TextFont *f = KEL_AREADATA(obj)->mad_Font)
        if (f->tf_YSize > h) h = f->tf_YSize;
    if (h != d->ld_EntryHeight) {
        if (d->ld_VertScroller) IIntuition->SetAttrs(d->ld_VertScroller, KELA_Prop_DeltaFactor, ULONG(h), TAG_DONE);
        // The new height has to be in the record before the layout, which works from it; the
        // scroller's step was matched to it just above.
        d->ld_EntryHeight = h;
        Relayout(obj);
    }
    return true;
}
bool SetDropMark(Object *obj, void *data, ULONG v) {
    ListOf(data)->ld_AppDropMark = LONG(v);
    // The mark is first set to none and then to the new entry, so the method sees a change even
    // when v is the mark already set.
    kel::DoMethod(obj, KELM_List_SetDropMark, ULONG(-1));
    kel::DoMethod(obj, KELM_List_SetDropMark, v);
    return true;
}
bool SetVertScrollerPlace(Object *obj, void *, ULONG v) {
    kel::DoMethod(obj, KELM_List_PlaceVertScroller, v);
    return true;
}
bool SetMultiSelect(Object *, void *data, ULONG v) {
    ListOf(data)->ld_MultiSelect = v ? 1 : 0;
    return true;
}
// The announced total width is the columns' width whatever the set carried.
UBYTE StoreTotalWidth(Object *obj, void *, TagItem *t) {
    ULONG width = 0;
    ForEachColumn(obj, [&](KEL_ListColumn *, Object *b) { width += KEL_AREADATA(b)->mad_Width; });
    t->ti_Data = width;
    return kel::attr::NoRedraw;
}
// While there is a title row it answers with the format of the columns it holds; the string last
// set is the answer only without one.
bool GetFormat(Object *, const void *data, ULONG *store) {
    const KEL_ListData *d = ListOf(data);
    *store = d->ld_TitleGroup ? kel::DoMethod(d->ld_TitleGroup, KELM_Titlegroup_GetFormat) : ULONG(d->ld_Format);
    return true;
}
bool GetVisibleHeight(Object *obj, const void *, ULONG *store) { return *store = ULONG(EntryAreaInnerHeight(obj)), true; }
bool GetRenderWidth(Object *obj, const void *, ULONG *store) { return *store = ULONG(EntryAreaInnerWidth(obj)), true; }
// The same sum as in StoreTotalWidth, so a get and a notification agree. Without a title row no
// column is visited and the width is 0.
bool GetTotalWidth(Object *obj, const void *, ULONG *store) {
    ULONG width = 0;
    ForEachColumn(obj, [&](KEL_ListColumn *, Object *b) { width += KEL_AREADATA(b)->mad_Width; });
    return *store = width, true;
}
bool GetVisibleWidth(Object *, const void *data, ULONG *store) {
    Object *t = ListOf(data)->ld_TitleGroup;
    return *store = t ? ULONG(KEL_AREADATA(t)->mad_Width - KEL_AREADATA(t)->mad_SubWidth) : 0, true;
}
// A row partly scrolled out at the top still counts as the first: a top pixel of 45 with rows of
// 20 gives 2. The answer is -1 when the List is hidden or has no entry height, which also keeps
// the division from meeting a zero.
bool GetFirst(Object *obj, const void *data, ULONG *store) {
    const KEL_ListData *d = ListOf(data);
    const LONG h = d->ld_EntryHeight;
    *store = Shown(obj) && h > 0 ? ULONG(d->ld_TopPixel / h) : ULONG(-1);
    return true;
}
// Counts the rows the view touches, partly visible ones included. With a top pixel of 45, rows of
// 20 and an inner height of 100, the first row is 2 with 5 pixels hidden, so (100 + 5 + 19) / 20 =
// 6. The number of entries does not limit the result, so a short list reports more lines than it
// has entries.
bool GetVisibleLines(Object *obj, const void *data, ULONG *store) {
    const KEL_ListData *d = ListOf(data);
    const LONG h = d->ld_EntryHeight;
    if (!Shown(obj) || h <= 0) return *store = ULONG(-1), true;
    const LONG first = d->ld_TopPixel / h;
    *store = ULONG((EntryAreaInnerHeight(obj) + (d->ld_TopPixel - first * h) + h - 1) / h);
    return true;
}
// In window coordinates: an inner top of 30, active entry 4, rows of 20 and a top pixel of 50 give
// 30 + 80 - 50 = 60. The active entry may be out of view, so the result can lie outside the entry
// area.
bool GetActiveTop(Object *obj, const void *data, ULONG *store) {
    const KEL_ListData *d = ListOf(data);
    *store = ULONG(EntryAreaInner(obj).top + d->ld_Active * d->ld_EntryHeight - d->ld_TopPixel);
    return true;
}
// For attributes with no state in the record: a get finds them known and reads 0.
bool GetZero(Object *, const void *, ULONG *store) { return *store = 0, true; }
bool GetEntries(Object *, const void *data, ULONG *store) { return *store = ULONG(ListOf(data)->ld_Store->ls_Count), true; }
bool GetPool(Object *, const void *data, ULONG *store) {
    return *store = reinterpret_cast<ULONG>(ListOf(data)->ld_Store->ls_Pool), true;
}
// This is the store's own array, not a copy, and its words are unmasked. A reader has to apply
// KEL_LISTENTRY_MASK, as EntryAt does.
bool GetEntryArray(Object *, const void *data, ULONG *store) {
    return *store = reinterpret_cast<ULONG>(ListOf(data)->ld_Store->ls_Entries), true;
}
bool GetTotalHeight(Object *, const void *data, ULONG *store) {
    const KEL_ListData *d = ListOf(data);
    return *store = ULONG(d->ld_EntryHeight * d->ld_Store->ls_Count), true;
}
bool GetSelf(Object *obj, const void *, ULONG *store) { return *store = reinterpret_cast<ULONG>(obj), true; }

// A changed active entry is jumped to once the set is done.
constexpr UBYTE kJump = 8;

using kel::attr::Own;
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_List_Active, KEL_ListData, ld_Active, Long, IG),
    Own(KELA_List_Active, kel::attr::S, nullptr, nullptr, kel::attr::Update | kJump).WithStore(StoreActive),
    Own(KELA_List_Format, kel::attr::G, nullptr, GetFormat),
    KEL_ATTR(KELA_List_Format, KEL_ListData, ld_Format, Long, I),
    Own(KELA_List_Format, kel::attr::S, SetFormatAndRedraw, nullptr),
    KEL_ATTR(KELA_List_Title, KEL_ListData, ld_Title, Long, IG),
    Own(KELA_List_Title, kel::attr::S, SetTitleAndRedraw, nullptr),
    KEL_ATTR(KELA_List_MinLineHeight, KEL_ListData, ld_MinLineHeight, Long, I),
    Own(KELA_List_MinLineHeight, kel::attr::S, SetMinLineHeight, nullptr),
    KEL_ATTR(KELA_List_ContentHeight, KEL_ListData, ld_ContentHeight, Long, I),
    KEL_ATTR(KELA_List_MultiTestHook, KEL_ListData, ld_MultiTestHook, Long, IS),
    KEL_ATTR(KELA_List_KeepActiveVisible, KEL_ListData, ld_KeepActiveVisible, Bool16, ISG),
    KEL_ATTR(KELA_List_Value3, KEL_ListData, ld_Value3, Long, IS),
    Own(KELA_List_ConstructHook, kel::attr::S, SetConstructHook, nullptr),
    Own(KELA_List_DestructHook, kel::attr::S, SetDestructHook, nullptr),
    Own(KELA_List_CompareHook, kel::attr::S, SetCompareHook, nullptr),
    Own(KELA_List_DisplayHook, kel::attr::IS, SetDisplayHook, nullptr),
    Own(KELA_List_Entries, kel::attr::G, nullptr, GetEntries),
    Own(KELA_List_Entries, kel::attr::S, nullptr, nullptr).WithStore(StoreEntries),
    Own(KELA_List_TopPixel, kel::attr::S, nullptr, nullptr, kel::attr::Update).WithStore(StoreTopPixel),
    KEL_ATTR(KELA_List_TopPixel, KEL_ListData, ld_TopPixel, Long, G),
    KEL_ATTR(KELA_List_LeftPixel, KEL_ListData, ld_LeftPixel, Long, SG, kel::attr::Update),
    KEL_ATTR(KELA_List_Quiet, KEL_ListData, ld_Quiet, Bool16, S, kel::attr::NoRedraw, 0, true).WithSet(SetQuiet),
    Own(KELA_List_Pool, kel::attr::G, nullptr, GetPool),
    Own(KELA_List_EntryArray, kel::attr::G, nullptr, GetEntryArray),
    Own(KELA_List_TotalHeight, kel::attr::G, nullptr, GetTotalHeight),
    Own(KELA_List_VisibleHeight, kel::attr::G, nullptr, GetVisibleHeight),
    Own(KELA_List_TotalWidth, kel::attr::G, nullptr, GetTotalWidth),
    Own(KELA_List_TotalWidth, kel::attr::S, nullptr, nullptr).WithStore(StoreTotalWidth),
    Own(KELA_List_VisibleWidth, kel::attr::G, nullptr, GetVisibleWidth),
    Own(KELA_List_RenderWidth, kel::attr::G, nullptr, GetRenderWidth),
    Own(KELA_List_First, kel::attr::G, nullptr, GetFirst),
    Own(KELA_List_VisibleLines, kel::attr::G, nullptr, GetVisibleLines),
    Own(KELA_List_ActiveTop, kel::attr::G, nullptr, GetActiveTop),
    KEL_ATTR(KELA_List_EntryHeight, KEL_ListData, ld_EntryHeight, Long, G),
    Own(KELA_List_EntryHeight, kel::attr::S, nullptr, nullptr).WithStore(StoreEntryHeight),
    KEL_ATTR(KELA_List_InsertPosition, KEL_ListData, ld_InsertPosition, Long, G),
    KEL_ATTR(KELA_List_Input, KEL_ListData, ld_Input, Long, S),
    KEL_ATTR(KELA_List_ShowCursor, KEL_ListData, ld_ShowCursor, Long, ISG),
    Own(KELA_List_VertScrollerPlace, kel::attr::S, SetVertScrollerPlace, nullptr),
    KEL_ATTR(KELA_List_HorizScroller, KEL_ListData, ld_HorizScrollerGiven, Long, I),
    KEL_ATTR(KELA_List_DragSortable, KEL_ListData, ld_DragSortable, Bool16, ISG),
    KEL_ATTR(KELA_List_DragEntries, KEL_ListData, ld_DragEntries, Bool16, ISG),
    KEL_ATTR(KELA_List_AdjustWidth, KEL_ListData, ld_AdjustWidth, Bool16, IS),
    KEL_ATTR(KELA_List_AutoColumnWidth, KEL_ListData, ld_AutoColumnWidth, Bool16, IS),
    KEL_ATTR(KELA_List_AdjustHeight, KEL_ListData, ld_AdjustHeight, Bool16, IS),
    KEL_ATTR(KELA_List_DropMark, KEL_ListData, ld_AppDropMark, Long, G),
    Own(KELA_List_DropMark, kel::attr::S, SetDropMark, nullptr),
    KEL_ATTR(KELA_List_DropMarkBelow, KEL_ListData, ld_AppDropMarkBelow, Long, SG),
    KEL_ATTR(KELA_List_DropMarkColumn, KEL_ListData, ld_DropMarkColumn, Long, I),
    KEL_ATTR(KELA_List_LastDropPosition, KEL_ListData, ld_LastDropPosition, Long, G),
    Own(KELA_List_MultiSelect, kel::attr::S, SetMultiSelect, nullptr),
    KEL_ATTR(KELA_List_DragType, KEL_ListData, ld_DragType, Long, SG),
    KEL_ATTR(KELA_List_DragData, KEL_ListData, ld_DragData, Long, SG),
    KEL_ATTR(KELA_List_RightButtonSelect, KEL_ListData, ld_RightButton, Bool32, SG),
    KEL_ATTR(KELA_List_ReturnColumn, KEL_ListData, ld_ReturnColumn, Long, SG),
    KEL_ATTR(KELA_List_ClickColumn, KEL_ListData, ld_ClickColumn, Long, SG),
    KEL_ATTR(KELA_List_ClickOffset, KEL_ListData, ld_ClickOffset, Long, SG),
    Own(KELA_List_DoubleClick, kel::attr::G, nullptr, GetZero),
    Own(KELA_List_ClickAgain, kel::attr::G, nullptr, GetZero),
    Own(KELA_List_SelectChange, kel::attr::G, nullptr, GetZero),
    // Answered, so that a notification on it stays with the List instead of being offered
    // to the List's children, none of which knows it.
    Own(KELA_List_TitleClick, kel::attr::G, nullptr, GetZero),
    Own(KELA_List_Self, kel::attr::G, nullptr, GetSelf),
};

// What creation reads beside the table: the scroller options and the source entries.
struct Creation {
    // These initial values hold for tags not given, so a List takes input unless told otherwise.
    ULONG useWinBorder = 0, vertPlace = 3, copyHook = 0, sourceList = 0, sourceArray = 0, input = 1, dragType = 0;
    ULONG dragData = 0, multiSelect = 0, returnColumn = 0, rightButton = 0;
};
// Read into a local first, because the scroller options can be used only once the scrollers exist
// and some of the others are converted on their way into the record.
constexpr kel::attr::Attribute kCreation[] = {
    KEL_ATTR(KELA_List_UseWinBorder, Creation, useWinBorder, Long, I),
    KEL_ATTR(KELA_List_VertScrollerPlace, Creation, vertPlace, Long, I),
    KEL_ATTR(KELA_List_CopyHook, Creation, copyHook, Long, I),
    KEL_ATTR(KELA_List_SourceList, Creation, sourceList, Long, I),
    KEL_ATTR(KELA_List_SourceArray, Creation, sourceArray, Long, I),
    KEL_ATTR(KELA_List_Input, Creation, input, Long, I),
    KEL_ATTR(KELA_List_DragType, Creation, dragType, Long, I),
    KEL_ATTR(KELA_List_DragData, Creation, dragData, Long, I),
    KEL_ATTR(KELA_List_MultiSelect, Creation, multiSelect, Long, I),
    KEL_ATTR(KELA_List_ReturnColumn, Creation, returnColumn, Long, I),
    KEL_ATTR(KELA_List_RightButtonSelect, Creation, rightButton, Bool32, I),
};

// Makes each change of attr on one object set target on another. The 3 counts the words that
// follow it: the method, the attribute, and the placeholder replaced by the new value.
void Wire(Object *from, ULONG attr, Object *to, ULONG target) {
    kel::DoMethod(from, KELM_Notify_Notify, attr, KELV_AnyValue, ULONG(to), 3, KELM_Notify_Set, target, KELV_Notify_Value);
}

// The parts are made first, because they are handed to the superclass as children. Then the record
// gets its defaults, the tags are applied over them, and the scrollers, the store and the entries
// follow. The wiring comes last, so filling the List sets off no notifications to the scrollers.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *titles = static_cast<Object *>(IIntuition->NewObject(cl_titlegroup->kcc_Class, nullptr, TAG_DONE));
    Object *area = static_cast<Object *>(IIntuition->NewObject(cl_listrender->kcc_Class, nullptr, TAG_DONE));
    Object *inner = titles && area ? KEL_NewObject("Group.kel", KELA_Group_VertSpacing, 0, KELA_Group_Child, ULONG(titles),
                                                   KELA_Group_Child, ULONG(area), TAG_DONE)
                                   : nullptr;
    if (!inner) {
        if (titles) KEL_DisposeObject(titles);
        if (area) KEL_DisposeObject(area);
        return 0;
    }
    // The List itself is a horizontal group, so a scroller can stand beside the inner group, which
    // stacks the title row above the entry area. The caller's tags are chained on through
    // TAG_MORE.
    Object *made = mmDoSuperNew(cl, obj, KELA_Area_Font, ULONG(-2), KELA_Area_Background, 3, KELA_Group_Horiz, TRUE,
                                KELA_Group_HorizSpacing, 0, KELA_Group_Child, ULONG(inner), TAG_MORE, ULONG(tags));
    if (!made) return 0;
    KEL_ListData *d = Data(made);
    d->ld_Class = cl;
    d->ld_Object = made;
    d->ld_TitleGroup = titles;
    d->ld_EntryArea = area;
    d->ld_InnerGroup = inner;
    // The way from the entry area back to this List's record.
    KEL_NOTIFYDATA(area)->nd_UserData = ULONG(d);
    KEL_AreaData *a = KEL_AREADATA(made);
    if (a->mad_Frame == 5) IIntuition->SetAttrs(made, KELA_Area_Background, 41, TAG_DONE);
    a->mad_Flags &= ~ULONG(KELADF_FILLONUPDATE);
    d->ld_MinLineHeight = 1;
    // -1 already means that no entry is active, so nothing drawn yet needs a different value.
    d->ld_RedrawEntry = d->ld_ActiveDrawn = -2;
    d->ld_TopPixelDrawn = d->ld_LeftPixelDrawn = d->ld_Active = d->ld_DropMarkColumn = d->ld_DropMarkEntry =
        d->ld_DropMarkDrawn = d->ld_HorizScrollerGiven = d->ld_MakeVisible = d->ld_AppDropMark = d->ld_Value3 = -1;
    d->ld_InsertPosition = d->ld_ClickedEntry = d->ld_QuietRepaintFrom = d->ld_RepaintFrom = -1;
    d->ld_QuietMovedFrom = kNoRow;
    d->ld_DragEntries = 1;
    // The store and ld_DisplayHook point at these copies inside the object, so they must be filled
    // before the first entry is inserted.
    HookCopy(&d->ld_StringConstruct, ConstructHookString, made);
    HookCopy(&d->ld_StringDestruct, DestructHookString, made);
    HookCopy(&d->ld_MethodConstruct, ConstructHookMethod, made);
    HookCopy(&d->ld_MethodDestruct, DestructHookMethod, made);
    HookCopy(&d->ld_MethodCompare, CompareHookMethod, made);
    HookCopy(&d->ld_MethodDisplay, DisplayHookMethod, made);

    EntryHooks hooks;
    Creation c;
    // The same tags are walked three times, each table picking out its own attributes. The walks
    // come after the defaults above, so that given values replace them.
    kel::attr::Apply(kEntryHooks, made, &hooks, tags, kel::attr::I);
    kel::attr::Apply(kCreation, made, &c, tags, kel::attr::I);
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);

    // Without a window border the tag becomes TAG_IGNORE, which skips the value after it, so one
    // call serves both cases.
    d->ld_HorizScroller = KEL_NewObject("Scrollbar.kel", KELA_Group_Horiz, TRUE, c.useWinBorder ? KELA_Prop_UseWinBorder : TAG_IGNORE,
                                        3, TAG_DONE);
    d->ld_VertScroller = KEL_NewObject("Scrollbar.kel", KELA_Group_Horiz, FALSE, c.useWinBorder ? KELA_Prop_UseWinBorder : TAG_IGNORE,
                                       2, TAG_DONE);
    kel::DoMethod(made, KELM_List_PlaceVertScroller, c.vertPlace);
    d->ld_ClickedEntry = -1;
    // Only the low 16 bits are kept, with their sign: 0xFFFF becomes -1.
    d->ld_Input = LONG(WORD(c.input));
    d->ld_DragType = LONG(WORD(c.dragType));
    d->ld_DragData = c.dragData;
    d->ld_MultiSelect = LONG(c.multiSelect);
    d->ld_ReturnColumn = LONG(c.returnColumn);
    d->ld_RightButton = c.rightButton ? 1 : 0;

    if (!d->ld_DisplayHook) d->ld_DisplayHook = &d->ld_MethodDisplay;
    // The hook values are resolved here, to the object's own copies. The pool sizes and the growth
    // step are the caller's, or else 2008, 1024 and 100.
    const TagItem storeTags[] = {
        {KELLST_CompareHook, hooks.compare ? hooks.compare : reinterpret_cast<ULONG>(&d->ld_MethodCompare)},
        {KELLST_ConstructHook, reinterpret_cast<ULONG>(ResolveEntryHook(hooks.construct, &d->ld_MethodConstruct, &d->ld_StringConstruct))},
        {KELLST_DestructHook, reinterpret_cast<ULONG>(ResolveEntryHook(hooks.destruct, &d->ld_MethodDestruct, &d->ld_StringDestruct))},
        {KELLST_Pool, IUtility->GetTagData(KELA_List_Pool, 0, tags)},
        {KELLST_PuddleSize, IUtility->GetTagData(KELA_List_PoolPuddleSize, 2008, tags)},
        {KELLST_ThreshSize, IUtility->GetTagData(KELA_List_PoolThreshSize, 1024, tags)},
        {KELLST_GrowthStep, IUtility->GetTagData(KELA_List_GrowthStep, 100, tags)},
        {TAG_DONE, 0}};
    d->ld_Store = Create(storeTags);
    if (!d->ld_Store) {
        ULONG dispose = OM_DISPOSE;
        // The disposal starts at this class and not at the object's true class, because a subclass
        // still waiting for its superclass to return has not set up its own data. Dispose copes
        // with the missing store.
        IIntuition->ICoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    // Only now, because the title row is given the record, whose format the table walk has just
    // filled in.
    kel::DoMethod(titles, KELM_Titlegroup_SetFormat, ULONG(d));
    if (auto *source = reinterpret_cast<Object *>(c.sourceList)) {
        // Entries from a source list are constructed with the copy hook, where -1 names the string
        // hook. The store's normal hook is put back afterwards, so later insertions use it again.
        Hook *normal = d->ld_Store->ls_Construct;
        d->ld_Store->ls_Construct =
            c.copyHook == ULONG(-1) ? &d->ld_StringConstruct : reinterpret_cast<Hook *>(c.copyHook);
        for (LONG i = 0;; i++) {
            const ULONG entry = kel::DoMethod(source, KELM_List_GetEntry, ULONG(i), 0);
            // The source is read by index until it answers 0, so its length is not asked for.
            if (!entry) break;
            Insert(d->ld_Store, entry, -3);
        }
        d->ld_Store->ls_Construct = normal;
    }
    // The array ends at its first zero word. Entries go straight into the store here too, as
    // nothing is shown yet that would need an update.
    if (auto *source = reinterpret_cast<const ULONG *>(c.sourceArray))
        for (; *source; source++) Insert(d->ld_Store, *source, -3);
    // The top pixel is wired both ways, while heights go only from the List to the scroller. A
    // scroller that could not be made is left out, and the List works without it.
    if (Object *v = d->ld_VertScroller) {
        Wire(v, KELA_Prop_First, made, KELA_List_TopPixel);
        Wire(made, KELA_List_TotalHeight, v, KELA_Prop_Entries);
        Wire(made, KELA_List_VisibleHeight, v, KELA_Prop_Visible);
        Wire(made, KELA_List_TopPixel, v, KELA_Prop_First);
    }
    if (Object *hz = d->ld_HorizScroller) {
        Wire(hz, KELA_Prop_First, made, KELA_List_LeftPixel);
        Wire(made, KELA_List_LeftPixel, hz, KELA_Prop_First);
        Wire(made, KELA_List_TotalWidth, hz, KELA_Prop_Entries);
        Wire(made, KELA_List_VisibleWidth, hz, KELA_Prop_Visible);
        // The title row follows the horizontal scroller along with the entries, which keeps titles
        // and columns in line.
        Wire(hz, KELA_Prop_First, titles, KELA_Virtgroup_Left);
        Wire(titles, KELA_Virtgroup_Left, hz, KELA_Prop_First);
    }
    IIntuition->SetAttrs(titles, KELA_Virtgroup_ReportTo, ULONG(made), TAG_DONE);
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    // Read out now, because the record is gone once the superclass has disposed of the object.
    KEL_CustomClass *editorClass = d->ld_EditorClass;
    // Scrollers and editor are disposed of here only when they stand outside the object tree. With
    // a parent they go with that parent, and disposing of them here as well would free them twice.
    for (Object *o : {d->ld_HorizScroller, d->ld_VertScroller, d->ld_Editor})
        if (o && !kel::area::Parent(o)) KEL_DisposeObject(o);
    d->ld_HorizScroller = d->ld_VertScroller = d->ld_Editor = nullptr;
    if (d->ld_Store) Delete(d->ld_Store);
    d->ld_Store = nullptr;
    // The ledger is reached through the record, so it has to go before the superclass call.
    LedgerDelete(obj);
    const ULONG result = kel::DoSuper(cl, obj, msg);
    // The class is deleted last, because by then no editor object of it is left, whichever way the
    // editor was disposed of.
    if (editorClass) KEL_DeleteCustomClass(editorClass);
    return result;
}

ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    UBYTE takes = 0;
    LONG jumpTo = -1;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    // The cast is needed because the store functions write resolved values back into the tags,
    // which the superclass then reads.
    while (TagItem *t = const_cast<TagItem *>(tavro::NextTag(&cursor))) {
        UBYTE one = 0;
        if (!kel::attr::Store(kAttributes, obj, d, t, kel::attr::S, &one)) continue;
        takes |= one;
        // A set to no active entry (-1) asks for no jump. If several tags change the active entry,
        // the last one counts.
        if ((one & kJump) && d->ld_Active != -1) jumpTo = d->ld_Active;
    }
    // One repaint serves all tags of the set. An open inline editor is closed first, since its row
    // may move or change under it.
    if ((takes & kel::attr::Update) && Shown(obj)) {
        kel::DoMethod(obj, KELM_List_StopEdit, 0, 0);
        KEL_Redraw(d->ld_EntryArea, KELADF_DRAWPARTIAL);
    }
    // The jump comes after the walk, when all tags have been stored, and before the superclass, so
    // listeners find the view already moved.
    if (jumpTo >= 0) kel::DoMethod(obj, KELM_List_Jump, jumpTo);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    // The table is asked first, so a List's own answer goes before one of its superclass.
    if (const kel::attr::Attribute *a = kel::attr::FindGot(kAttributes, get->opg_AttrID))
        return kel::attr::AnswerRow(*a, obj, Data(obj), get->opg_Storage);
    if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage)) return 1;
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

namespace kel::list {

// The width inside frame and spacing. While ld_EntryArea is not set, as during the superclass part
// of creation, the List's own box stands in.
LONG EntryAreaInnerWidth(Object *list) {
    Object *area = Data(list)->ld_EntryArea ? Data(list)->ld_EntryArea : list;
    return KEL_AREADATA(area)->mad_Width - KEL_AREADATA(area)->mad_SubWidth;
}
LONG EntryAreaInnerHeight(Object *list) {
    Object *area = Data(list)->ld_EntryArea ? Data(list)->ld_EntryArea : list;
    return KEL_AREADATA(area)->mad_Height - KEL_AREADATA(area)->mad_SubHeight;
}
// Partly visible rows count. With rows of 20, a top pixel of 45 and an inner height of 100, entry
// 2 (y = -5) and entry 7 (y = 95) are in view, entry 1 (y = -25) and entry 8 (y = 115) are not.
bool InView(Object *list, LONG index) {
    KEL_ListData *d = Data(list);
    const LONG y = index * d->ld_EntryHeight - d->ld_TopPixel;
    return -d->ld_EntryHeight < y && y < EntryAreaInnerHeight(list);
}
void RedrawList(Object *list) { KEL_Redraw(list, KELADF_DRAWUPDATE); }
void RepaintRows(Object *list, LONG from) {
    KEL_ListData *d = Data(list);
    const LONG h = d->ld_EntryHeight;
    // Nothing to do when the first row lies below the view. A row above the view is fine, as the
    // rows after it may be visible.
    if (h <= 0 || from * h - d->ld_TopPixel >= EntryAreaInnerHeight(list)) return;
    // Left in the record for the partial redraw to pick up, so it has to be set before the call;
    // UpdateLine does the same with ld_RedrawEntry.
    d->ld_RepaintFrom = from;
    KEL_Redraw(d->ld_EntryArea ? d->ld_EntryArea : list, KELADF_DRAWPARTIAL);
}
void UpdateLine(Object *list, LONG index) {
    KEL_ListData *d = Data(list);
    d->ld_RedrawEntry = index;
    KEL_Redraw(d->ld_EntryArea ? d->ld_EntryArea : list, KELADF_DRAWPARTIAL);
}
void PushLater(Object *list, std::initializer_list<ULONG> words) {
    Object *app = kel::ApplicationOf(list);
    if (!app) return;
    // Three slots go to the push message itself, which leaves room for five words: a method ID and
    // up to four parameters. The count is not checked, so callers must keep to it. Without an
    // application nothing is pushed.
    ULONG msg[8] = {KELM_Application_PushMethod, ULONG(list), ULONG(words.size())};
    size_t n = 3;
    for (ULONG w : words) msg[n++] = w;
    kel::DoMethodA(app, reinterpret_cast<Msg>(msg));
}
void NotifyClick(Object *list, ULONG attr, ULONG value) {
    Object *parent = kel::area::Parent(list);
    // A Listview answers the check with its own address, so comparing the answer with the parent
    // tells it from any other group around the List.
    Object *target = parent && kel::DoMethod(parent, KELM_Listview_Check) == ULONG(parent) ? parent : list;
    IIntuition->SetAttrs(target, attr, value, TAG_DONE);
}
void Announce(Object *list, std::initializer_list<TagItem> tags) {
    // The List's own attributes mean nothing to its parts (title row, entry area,
    // scrollers), so they are not handed down to them as a set on a group would be: a
    // list announces its count and heights at every insertion.
    TagItem items[9];
    // Two of the nine slots are taken by the forward tag and the end mark, so a call can pass at
    // most seven tags. They are copied because Set writes into the tags it is given.
    size_t n = 0;
    for (const TagItem &t : tags) items[n++] = t;
    items[n++] = {KELA_Group_Forward, FALSE};
    items[n] = {TAG_DONE, 0};
    IIntuition->SetAttrsA(list, items);
}

} // namespace kel::list

// The methods named here are handled directly. The rest are offered to ListViewMethod and then to
// the superclass.
ULONG ListDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_List_Insert:
    case KELM_List_InsertSingle: return m_List_Insert(cl, obj, msg);
    case KELM_List_Remove: return m_List_Remove(cl, obj, msg);
    case KELM_List_Clear: return m_List_Clear(cl, obj, msg);
    case KELM_List_Select: return m_List_Select(cl, obj, msg);
    case KELM_List_Overwrite: return m_List_Overwrite(cl, obj, msg);
    case KELM_List_GetEntry: return m_List_GetEntry(obj, msg);
    case KELM_List_Move: return m_List_Move(obj, msg);
    case KELM_List_Exchange: return m_List_Exchange(obj, msg);
    case KELM_List_Sort: return m_List_Sort(obj);
    case KELM_List_NextSelected: return m_List_NextSelected(obj, msg);
    case KELM_List_Jump: return m_List_Jump(obj, msg);
    // The number of the active entry is what a List saves and loads as its state.
    case KELM_Area_Export: return KELP_ExportNumber(obj, msg, KELA_List_Active);
    case KELM_Area_Import: return KELP_ImportNumber(obj, msg, KELA_List_Active);
    // The List's own answers to the method hooks; subclasses override them.
    case KELM_List_Construct: return Word(msg, 1);
    // Nothing to free, because the default construct answer above is the entry itself and not a
    // copy.
    case KELM_List_Destruct: return 0;
    case KELM_List_Compare:
        // The operands are swapped because CompareStrings is positive when its second string sorts
        // after the first. For the entries "a" and "b" it is called with "b", "a" and gives a
        // negative result, meaning the first entry comes first.
        return ULONG(CompareStrings(reinterpret_cast<CONST_STRPTR>(Word(msg, 2)), reinterpret_cast<CONST_STRPTR>(Word(msg, 1))));
    // By default the entry itself is taken as the text of the first column; the other columns are
    // left untouched.
    case KELM_List_Display: reinterpret_cast<ULONG *>(Word(msg, 2))[0] = Word(msg, 1); return 0;
    case KELM_Area_Setup: return m_List_Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return m_List_Cleanup(cl, obj, msg);
    case KELM_Area_AskMinMax: return m_List_AskMinMax(cl, obj, msg);
    case KELM_Area_Show: return m_List_Show(cl, obj, msg);
    case KELM_List_Redraw: return m_List_Redraw(cl, obj, msg);
    case KELM_List_CreateImage: return m_List_CreateImage(cl, obj, msg);
    case KELM_Area_HandleEvent: return m_List_HandleEvent(cl, obj, msg);
    case KELM_List_EditEntry: return m_List_EditEntry(cl, obj, msg);
    case KELM_List_CreateDragMap: return m_List_CreateDragMap(cl, obj, msg);
    default: {
        // A separate flag is needed because 0 is also a valid result of a handled method.
        bool handled = false;
        const ULONG result = ListViewMethod(cl, obj, msg, &handled);
        return handled ? result : kel::DoSuper(cl, obj, msg);
    }
    }
}

ULONG ListGetSize() { return sizeof(KEL_ListData); }

// ListClass comes first, because every access to a List's record goes through it. If a step fails,
// ListExit takes back what was made and the result is 0.
ULONG ListInit() {
    ListClass = LookupBuiltinClass("List.kel");
    InitStringOrder();
    if (ListClass && InitTitleClasses() && InitRenderClass()) return 1;
    ListExit();
    return 0;
}
void ListExit() {
    for (KEL_CustomClass **c : {&cl_titlegroup, &cl_titlebutton, &cl_listrender}) {
        // Classes never made are still null and are skipped, so this also cleans up after a
        // ListInit that stopped halfway. Clearing each pointer makes a second call harmless.
        if (*c) KEL_DeleteCustomClass(*c);
        *c = nullptr;
    }
    ListClass = nullptr;
}
