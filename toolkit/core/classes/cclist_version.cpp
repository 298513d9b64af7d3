// Splitting a "$VER:" text into name, version, date and remainder, and turning the
// remainder into an author text.
#include "cclist.h"
#include <string.h>

namespace {

char *SkipSpaces(char *p) {
    while (*p == ' ') p++;
    return p;
}

bool StartsWithNoCase(const char *text, const char *word) {
    for (; *word; text++, word++) {
        char a = *text, b = *word;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

} // namespace

BOOL KELP_ParseVersionString(CONST_STRPTR s, STRPTR buf, ULONG size, STRPTR *name, STRPTR *version, STRPTR *date,
                              STRPTR *rest) {
    if (!s || strncmp(s, "$VER:", 5) != 0 || !buf || size == 0) return 0;
    // The copy ends at the first control character.
    ULONG k = 0;
    for (const char *from = s + 5; k + 1 < size && from[k]; k++) buf[k] = UBYTE(from[k]) < 0x20 ? '\0' : from[k];
    buf[k] = '\0';
    char *n = SkipSpaces(buf);
    char *space = strchr(n, ' ');
    if (!space) return 0;
    *space = '\0';
    char *v = SkipSpaces(space + 1);
    space = strchr(v, ' ');
    if (!space) return 0;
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
        d = r;
        r = SkipSpaces(after);
    }
    if (name) *name = n;
    if (version) *version = v;
    if (date) *date = d;
    if (rest) *rest = r;
    return 1;
}

namespace kel::cclist {

const char *AuthorOf(const char *remainder) {
    const char *p = remainder;
    while (StartsWithNoCase(p, "copyright")) p += 9;
    while (*p == ' ') p++;
    while (StartsWithNoCase(p, "(c)")) p += 3;
    while (UBYTE(*p) == 0xA9) p++;
    while (*p == ' ') p++;
    return p;
}

} // namespace kel::cclist
