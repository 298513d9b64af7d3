// The C library routines the compiler calls by itself, for the programs run without one.
#include <stddef.h>

// Not made into calls of themselves.
#define RUNTIME __attribute__((optimize("no-tree-loop-distribute-patterns")))

RUNTIME void *memcpy(void *to, const void *from, size_t n) {
    unsigned char *d = to;
    const unsigned char *s = from;
    while (n--) *d++ = *s++;
    return to;
}

RUNTIME void *memmove(void *to, const void *from, size_t n) {
    unsigned char *d = to;
    const unsigned char *s = from;
    if (d < s)
        while (n--) *d++ = *s++;
    else
        while (n--) d[n] = s[n];
    return to;
}

RUNTIME void *memset(void *to, int c, size_t n) {
    unsigned char *d = to;
    while (n--) *d++ = (unsigned char)c;
    return to;
}

RUNTIME int memcmp(const void *a, const void *b, size_t n) {
    const unsigned char *x = a, *y = b;
    for (; n; n--, x++, y++)
        if (*x != *y) return *x - *y;
    return 0;
}

RUNTIME size_t strlen(const char *s) {
    size_t n = 0;
    while (s[n]) n++;
    return n;
}
