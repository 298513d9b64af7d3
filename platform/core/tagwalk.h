#ifndef TAVRO_CORE_TAGWALK_H
#define TAVRO_CORE_TAGWALK_H
// The one tag-list walk of the platform: the kernel, utility and every platform
// library read tag lists through it.
#include <utility/tagitem.h>
#include <stdarg.h>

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

// Collects varargs tag pairs (ending with TAG_DONE) into an array on the caller's stack.
template <int N> struct VarTags {
    TagItem items[N + 1];
    template <typename VaList> void collect(ULONG first, VaList &ap) {
        int n = 0;
        ULONG tag = first;
        while (tag != TAG_DONE && n < N) {
            items[n].ti_Tag = tag;
            items[n].ti_Data = va_arg(ap, ULONG);
            if (tag == TAG_MORE) { n++; tag = TAG_DONE; break; }
            n++;
            tag = va_arg(ap, ULONG);
        }
        items[n].ti_Tag = TAG_DONE;
        items[n].ti_Data = 0;
    }
};

} // namespace tavro

#endif
