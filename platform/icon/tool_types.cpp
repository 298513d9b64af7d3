/*
 * Looks up text inside tool-type entries and alternatives by measuring each piece up to its
 * separator and comparing it in place, without copying or changing it.
 */
#include "tool_types.h"
#include <cctype>
#include <cstring>

namespace tavro::icon {
namespace {

// The piece at a need not end at length, but b must: "NO" matches "no" and not "note".
bool SameIgnoringCase(const char *a, size_t length, const char *b) {
    for (size_t i = 0; i < length; i++)
        if (!b[i] || tolower(UBYTE(a[i])) != tolower(UBYTE(b[i]))) return false;
    return b[length] == 0;
}

} // namespace

STRPTR FindToolValue(CONST_STRPTR const *toolTypes, CONST_STRPTR name) {
    if (!toolTypes || !name) return nullptr;
    for (; *toolTypes; toolTypes++) {
        const char *entry = *toolTypes;
        const char *equals = strchr(entry, '=');
        size_t length = equals ? size_t(equals - entry) : strlen(entry);
        // The result points into the entry itself, so it lives only as long as the entry.
        if (SameIgnoringCase(entry, length, name)) return const_cast<STRPTR>(equals ? equals + 1 : entry + length);
    }
    return nullptr;
}

bool MatchValue(CONST_STRPTR typeString, CONST_STRPTR value) {
    if (!typeString || !value) return false;
    for (const char *start = typeString;;) {
        const char *bar = strchr(start, '|');
        size_t length = bar ? size_t(bar - start) : strlen(start);
        if (SameIgnoringCase(start, length, value)) return true;
        if (!bar) return false;
        start = bar + 1;
    }
}

} // namespace tavro::icon
