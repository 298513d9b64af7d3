// The one table of the custom classes the settings editor knows by name.
#include "known_classes.h"
#include <cstring>
#include <strings.h>

namespace kel::settings {

// Answers lookups by class name from two small tables, one of fixed classes and one of short
// labels, through a shared comparison. The identities must stay at 254 or below, because the page
// list gives no context menu to custom entries in that range.
const FixedClass kFixedClasses[2] = {
    {"Tallygrid.kcc", 127, "\033bTallygrid\033n\nHow the multi-column table lists of applications look and behave."},
    {"Scribeline.kcc", 126, "\033bScribeline\033n\nHow the text entry fields of applications look and behave."},
};

namespace {

struct ShortLabel {
    CONST_STRPTR file;
    CONST_STRPTR label;
};
constexpr ShortLabel kShortLabels[] = {{"Panoramictimeline.kcc", "Timeline"}};

size_t BaseLength(CONST_STRPTR name) {
    const char *dot = strrchr(name, '.');
    return dot ? size_t(dot - name) : strlen(name);
}

bool SameClass(CONST_STRPTR a, CONST_STRPTR b) {
    // Equal lengths are required first, or a name that merely begins like another would match:
    // "Tallygrid.kcc" and "tallygrid.kcp" both have a base of 9.
    const size_t n = BaseLength(a);
    return n == BaseLength(b) && !strncasecmp(a, b, n);
}

} // namespace

const FixedClass *FixedClassNamed(CONST_STRPTR name) {
    if (!name) return nullptr;
    for (const FixedClass &f : kFixedClasses)
        if (SameClass(name, f.file)) return &f;
    return nullptr;
}

CONST_STRPTR ShortLabelOf(CONST_STRPTR name) {
    if (!name) return nullptr;
    for (const ShortLabel &s : kShortLabels)
        if (SameClass(name, s.file)) return s.label;
    return nullptr;
}

} // namespace kel::settings
