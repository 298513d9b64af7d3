// Tag lists. Every walk goes through the platform's one walker (core/tagwalk.h) over the
// caller's own items: callers rely on items being rewritten in place (to TAG_IGNORE, or
// with new data), so nothing here works on a copy.
#include "utility_private.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"

namespace tavro::utility {
namespace {

// Lists from AllocateTagItems carry their capacity in front of the first item, so a
// refresh never writes past the end and a free can tell one of its lists.
struct TagBlockHeader {
    ULONG magic;
    ULONG capacity;
};
static_assert(sizeof(TagBlockHeader) == sizeof(TagItem), "the header keeps the items aligned");
constexpr ULONG kTagBlockMagic = 0x54414753; // "TAGS"
constexpr ULONG kMaxTagItems = (0x7FFFFFFFUL / sizeof(TagItem)) - 1;

TagBlockHeader *HeaderOf(TagItem *list) {
    auto *h = reinterpret_cast<TagBlockHeader *>(list) - 1;
    return h->magic == kTagBlockMagic ? h : nullptr;
}

ULONG CountTags(const TagItem *list) {
    ULONG n = 0;
    while (NextTag(&list)) n++;
    return n;
}

} // namespace

TagItem *FindTagItem(UtilityIFace *, Tag tag, const TagItem *list) { return FindTag(tag, list); }

ULONG GetTagData(UtilityIFace *, Tag tag, ULONG defaultValue, const TagItem *list) {
    return GetTag(tag, defaultValue, list);
}

TagItem *NextTagItem(UtilityIFace *, const TagItem **cursor) { return cursor ? NextTag(cursor) : nullptr; }

BOOL TagInArray(UtilityIFace *, Tag tag, const Tag *array) {
    if (!array || tag == TAG_DONE) return FALSE;
    for (; *array != TAG_DONE; array++)
        if (*array == tag) return TRUE;
    return FALSE;
}

// TAGFILTER_AND keeps the items whose tags are in the array, TAGFILTER_NOT those whose
// tags are not; the others become TAG_IGNORE. Returns how many items remain.
ULONG FilterTagItems(UtilityIFace *self, TagItem *list, const Tag *filter, ULONG logic) {
    ULONG kept = 0;
    const TagItem *cursor = list;
    while (TagItem *t = NextTag(&cursor)) {
        bool listed = TagInArray(self, t->ti_Tag, filter);
        if (listed == (logic != TAGFILTER_NOT)) kept++;
        else t->ti_Tag = TAG_IGNORE;
    }
    return kept;
}

// Renames each item's tag as the map says (the map's ti_Tag to its ti_Data). An item
// mapped to a control tag is ignored rather than given a tag that would change the walk.
void MapTags(UtilityIFace *, TagItem *list, const TagItem *map, ULONG mapType) {
    const TagItem *cursor = list;
    while (TagItem *t = NextTag(&cursor)) {
        if (const TagItem *m = FindTag(t->ti_Tag, map))
            t->ti_Tag = m->ti_Data > TAG_SKIP ? m->ti_Data : TAG_IGNORE;
        else if (mapType == MAP_REMOVE_NOT_FOUND)
            t->ti_Tag = TAG_IGNORE;
    }
}

// A cleared list of count items (every item TAG_DONE), for FreeTagItems.
TagItem *AllocateTagItems(UtilityIFace *, ULONG count) {
    if (count == 0 || count > kMaxTagItems) return nullptr;
    auto *h = static_cast<TagBlockHeader *>(gIExec->AllocVec(sizeof(TagBlockHeader) + count * sizeof(TagItem),
                                                        MEMF_CLEAR));
    if (!h) return nullptr;
    h->magic = kTagBlockMagic;
    h->capacity = count;
    return reinterpret_cast<TagItem *>(h + 1);
}

// A flat copy of the list's items (control tags resolved), ending with TAG_DONE.
TagItem *CloneTagItems(UtilityIFace *self, const TagItem *list) {
    TagItem *clone = self->AllocateTagItems(CountTags(list) + 1);
    if (!clone) return nullptr;
    TagItem *out = clone;
    while (const TagItem *t = NextTag(&list)) *out++ = *t;
    return clone; // the last item is still TAG_DONE from the clearing
}

void FreeTagItems(UtilityIFace *, TagItem *list) {
    if (!list) return;
    TagBlockHeader *h = HeaderOf(list);
    if (!h) {
        KernelLog("utility: FreeTagItems of a list it did not allocate (%p)\n", static_cast<void *>(list));
        return;
    }
    h->magic = 0;
    gIExec->FreeVec(h);
}

// Copies the original's items back over a clone made from it, restoring items a caller
// rewrote. The clone's capacity bounds the copy.
void RefreshTagItemClones(UtilityIFace *, TagItem *clone, const TagItem *original) {
    if (!clone) return;
    TagBlockHeader *h = HeaderOf(clone);
    if (!h) {
        KernelLog("utility: RefreshTagItemClones of a list that is not a clone (%p)\n", static_cast<void *>(clone));
        return;
    }
    ULONG n = 0;
    const TagItem *t;
    while (n + 1 < h->capacity && (t = NextTag(&original))) clone[n++] = *t;
    clone[n].ti_Tag = TAG_DONE;
    clone[n].ti_Data = 0;
}

// Items of the change list whose value the original already holds become TAG_IGNORE, so
// what remains are real changes; with apply, the original takes the changed values.
void FilterTagChanges(UtilityIFace *, TagItem *changes, TagItem *original, ULONG apply) {
    const TagItem *cursor = changes;
    while (TagItem *t = NextTag(&cursor)) {
        TagItem *o = FindTag(t->ti_Tag, original);
        if (!o) continue;
        if (o->ti_Data == t->ti_Data) t->ti_Tag = TAG_IGNORE;
        else if (apply) o->ti_Data = t->ti_Data;
    }
}

// Each item whose tag the map names sets (data non-zero) or clears (zero) the map's flag
// bits, in list order, so a later item overrides an earlier one.
ULONG PackBoolTags(UtilityIFace *, ULONG initialFlags, const TagItem *list, const TagItem *boolMap) {
    ULONG flags = initialFlags;
    while (const TagItem *t = NextTag(&list)) {
        const TagItem *m = FindTag(t->ti_Tag, boolMap);
        if (!m) continue;
        if (t->ti_Data) flags |= m->ti_Data;
        else flags &= ~m->ti_Data;
    }
    return flags;
}

// Items of the list that the change list also names take the change list's value.
void ApplyTagChanges(UtilityIFace *, TagItem *list, const TagItem *changes) {
    const TagItem *cursor = list;
    while (TagItem *t = NextTag(&cursor))
        if (const TagItem *c = FindTag(t->ti_Tag, changes)) t->ti_Data = c->ti_Data;
}

} // namespace tavro::utility
