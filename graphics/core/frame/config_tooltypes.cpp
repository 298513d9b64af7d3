// The boot tool types: the non-volatile variable "ombConfig" split into words, or the
// defaults without it.
#include "vidcore_private.h"
#include <interfaces/nonvolatile.h>
#include <proto/exec.h>
#include <tavro/library_interface.h>

namespace vidcore {
namespace {

constexpr int kMaxToolTypes = 15;
CONST_STRPTR gToolTypes[16];

bool EndsWord(char c, bool lineBreaksEnd) { return c == ' ' || (lineBreaksEnd && c == '\n'); }

} // namespace

int SplitToolTypes(STRPTR text, CONST_STRPTR *words, bool lineBreaksEnd) {
    int count = 0;
    char *p = text;
    while (*p && count < kMaxToolTypes) {
        while (EndsWord(*p, lineBreaksEnd)) p++;
        if (!*p) break;
        words[count++] = p;
        bool quoted = false;
        while (*p && (quoted || !EndsWord(*p, lineBreaksEnd))) {
            if (*p == '"') quoted = !quoted;
            p++;
        }
        if (*p) *p++ = 0;
    }
    words[count] = nullptr;
    return count;
}

CONST_STRPTR *LoadConfigToolTypes() {
    gToolTypes[0] = "IGNOREMASK=Yes";
    gToolTypes[1] = "FakeNativeModes=Yes";
    gToolTypes[2] = nullptr;
    tavro::LibraryInterface<NonvolatileIFace> nv("nonvolatile.library", 0);
    if (nv) {
        if (STRPTR value = nv->NVGetVariable("ombConfig")) {
            // The words point into the value, which therefore stays.
            if (*value) SplitToolTypes(value, gToolTypes, false);
            else nv->NVFreeVariable(value);
        }
    }
    return gToolTypes;
}

} // namespace vidcore
