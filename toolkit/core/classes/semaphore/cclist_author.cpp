// The author text of a library's version string: the remainder after the date, without
// the copyright words and marks in front of it.
#include "classes/semaphore/cclist.h"

namespace {

bool StartsWithNoCase(const char *text, const char *word) {
    for (; *word; text++, word++) {
        char a = *text, b = *word;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

} // namespace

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
