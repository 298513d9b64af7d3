#ifndef TAVRO_TAGWALK_H
#define TAVRO_TAGWALK_H
// The one tag-list walk: the kernel, utility, every platform library and the modules'
// varargs twins read and collect tag lists through it.
#include <utility/tagitem.h>
#include <stdarg.h>
#include <stdlib.h>

namespace tavro {

// Returns the next user item and advances *cursor past it, honouring TAG_IGNORE,
// TAG_MORE and TAG_SKIP; NULL at TAG_DONE (and *cursor becomes NULL).
inline TagItem *NextTag(const TagItem **cursor) {
    const TagItem *t = *cursor;
    while (t) {
        switch (t->ti_Tag) {
        case TAG_DONE: *cursor = nullptr; return nullptr;
        case TAG_IGNORE: t++; break;
        case TAG_MORE: t = reinterpret_cast<const TagItem *>(t->ti_Data); break;
        case TAG_SKIP: t += t->ti_Data + 1; break;
        default: *cursor = t + 1; return const_cast<TagItem *>(t);
        }
    }
    *cursor = nullptr;
    return nullptr;
}

inline TagItem *FindTag(ULONG tag, const TagItem *list) {
    while (TagItem *t = NextTag(&list))
        if (t->ti_Tag == tag) return t;
    return nullptr;
}

inline ULONG GetTag(ULONG tag, ULONG def, const TagItem *list) {
    TagItem *t = FindTag(tag, list);
    return t ? t->ti_Data : def;
}

// Collects varargs tag pairs (up to TAG_DONE, or up to and with a TAG_MORE) into items,
// however many the caller passes: up to Inline pairs within the collector, a longer list
// on the heap. items is NULL only when a long list finds no memory; the twin then fails.
template <int Inline = 16> class VarTags {
public:
    VarTags() = default;
    VarTags(const VarTags &) = delete;
    VarTags &operator=(const VarTags &) = delete;
    ~VarTags() {
        if (items != inlineItems) free(items);
    }

    template <typename VaList> TagItem *collect(ULONG first, VaList &ap) {
        va_list count;
        va_copy(count, ap);
        size_t pairs = CountPairs(first, count);
        va_end(count);
        if (pairs + 1 > size_t(Inline) + 1) {
            items = static_cast<TagItem *>(malloc((pairs + 1) * sizeof(TagItem)));
            if (!items) return nullptr;
        }
        ULONG tag = first;
        for (size_t n = 0; n < pairs; n++) {
            items[n].ti_Tag = tag;
            items[n].ti_Data = va_arg(ap, ULONG);
            if (n + 1 < pairs) tag = va_arg(ap, ULONG);
        }
        items[pairs].ti_Tag = TAG_DONE;
        items[pairs].ti_Data = 0;
        return items;
    }

    TagItem *items = inlineItems;

private:
    // The pairs before TAG_DONE; a TAG_MORE pair is the last one taken.
    static size_t CountPairs(ULONG tag, va_list ap) {
        size_t n = 0;
        while (tag != TAG_DONE) {
            (void)va_arg(ap, ULONG);
            n++;
            if (tag == TAG_MORE) break;
            tag = va_arg(ap, ULONG);
        }
        return n;
    }

    TagItem inlineItems[Inline + 1];
};

} // namespace tavro

// The body of a tagged twin: collects the tag pairs that follow the argument `last` into
// `items` (NULL only when a long list finds no memory) for the call that takes a list.
#define TAVRO_COLLECT_TAGS(last, items)                                      \
    tavro::VarTags<> items##Collector;                                         \
    va_list items##Args;                                                       \
    va_start(items##Args, last);                                               \
    const TagItem *items = items##Collector.collect(va_arg(items##Args, ULONG), items##Args); \
    va_end(items##Args)

#endif
