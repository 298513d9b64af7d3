// Texts the library keeps in its shared pool: a new text reuses the old copy's room when
// it fits. 0 and -1 are markers that stand for themselves.
#include "../frame/utility_helpers.h"
#include <string.h>

namespace {

bool IsCopy(CONST_STRPTR text) { return text && reinterpret_cast<ULONG>(text) != kDuptextMarker; }

} // namespace

STRPTR KELP_Duptext(STRPTR old, CONST_STRPTR text) {
    const bool isMarker = reinterpret_cast<ULONG>(text) == kDuptextMarker;
    if (!text) {
        if (IsCopy(old)) KELP_FreeVec(old);
        return nullptr;
    }
    if (IsCopy(old)) {
        if (!isMarker && strlen(text) <= strlen(old)) {
            memmove(old, text, strlen(text) + 1);
            return old;
        }
        KELP_FreeVec(old);
    }
    if (isMarker) return const_cast<STRPTR>(text);
    const size_t size = strlen(text) + 1;
    auto *copy = static_cast<STRPTR>(KELP_AllocVec(ULONG(size)));
    if (copy) memcpy(copy, text, size);
    return copy;
}
