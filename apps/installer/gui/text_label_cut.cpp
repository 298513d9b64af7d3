// Where a label's line ends: see CutBoxToWord in text_label.h.
#include "text_label.h"

namespace TextLabelClass {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

// A hard break inside the fitted part ends the line there; a fit that ends at white space
// uses that up (and spaces after it, up to one newline); a fit inside a word goes back to
// the last space.
ULONG CutBoxToWord(LayoutBox &box, const char *end) {
    const char *s = box.start;
    const ULONG n = box.length;
    if (n != 1) {
        if (s[0] == '\n') {
            box.length = 0;
            return 1;
        }
        for (ULONG i = 1; i < n; i++)
            if (s[i] == '\n') {
                box.length = i;
                return i + 1;
            }
    }
    if (s + n >= end) return n;
    if (IsSpace(s[n])) {
        ULONG used = n + 1;
        while (s + used < end && IsSpace(s[used])) {
            if (s[used++] == '\n') break;
        }
        return used;
    }
    ULONG kept = n;
    while (kept > 0 && !IsSpace(s[kept - 1])) kept--;
    box.length = kept;
    return kept;
}

} // namespace TextLabelClass
