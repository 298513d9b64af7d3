// Splitting a "$VER:" text into name, version, date and the remaining text, in a buffer
// of the caller's: "$VER: demo.library 1.5 (3.4.2010) beta" gives demo.library, 1.5,
// 3.4.2010 and beta.
#include "kelmaster_private.h"
#include <string.h>

namespace {

char *SkipSpaces(char *p) {
    while (*p == ' ') p++;
    return p;
}

} // namespace

BOOL KELP_ParseVersionString(CONST_STRPTR s, STRPTR buf, ULONG size, STRPTR *name, STRPTR *version, STRPTR *date,
                             STRPTR *rest) {
    if (!s || strncmp(s, "$VER:", 5) != 0 || !buf || size == 0) return FALSE;
    // The copy ends at the first control character.
    ULONG k = 0;
    for (const char *from = s + 5; k + 1 < size && from[k]; k++) buf[k] = UBYTE(from[k]) < 0x20 ? '\0' : from[k];
    buf[k] = '\0';
    char *n = SkipSpaces(buf);
    char *space = strchr(n, ' ');
    if (!space) return FALSE;
    *space = '\0';
    char *v = SkipSpaces(space + 1);
    space = strchr(v, ' ');
    if (!space) return FALSE;
    *space = '\0';
    char *after = space + 1;
    char *d = strchr(after, '(');
    char *r = after + strlen(after); // the empty text at the copy's end
    if (d) {
        d++;
        if (char *end = strchr(d, ' ')) {
            *end = '\0';
            r = SkipSpaces(end + 1);
        }
        if (char *close = strchr(d, ')')) *close = '\0';
    } else {
        // No date: what follows the version is the remainder.
        d = r;
        r = SkipSpaces(after);
    }
    if (name) *name = n;
    if (version) *version = v;
    if (date) *date = d;
    if (rest) *rest = r;
    return TRUE;
}
