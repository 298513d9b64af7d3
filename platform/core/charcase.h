#ifndef TAVRO_CORE_CHARCASE_H
#define TAVRO_CORE_CHARCASE_H
// The platform's case folding of Latin-1 characters, for every part that compares or
// converts text without regard to case.
#include <exec/types.h>

namespace tavro {

// a-z and the accented letters 0xE0-0xFE (not the division sign 0xF7) have capitals
// 0x20 below them; sharp s (0xDF) and y diaeresis (0xFF) have none here.
inline UBYTE Latin1Upper(UBYTE c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return UBYTE(c - 0x20);
    return c;
}

inline UBYTE Latin1Lower(UBYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return UBYTE(c + 0x20);
    return c;
}

// Compares up to length characters folded to capitals, as unsigned values.
inline LONG Latin1Compare(const char *a, const char *b, LONG length) {
    if (!a) a = "";
    if (!b) b = "";
    for (LONG i = 0; i < length; i++) {
        UBYTE ca = Latin1Upper(UBYTE(a[i]));
        UBYTE cb = Latin1Upper(UBYTE(b[i]));
        if (ca != cb) return LONG(ca) - LONG(cb);
        if (!ca) break;
    }
    return 0;
}

} // namespace tavro

#endif
