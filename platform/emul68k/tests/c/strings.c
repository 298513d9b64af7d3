// String routines: length, copy, compare, reverse, search, and a word count, over text
// in constants and in a buffer.
#include "output.h"
#include <stddef.h>

// Prints what each string routine makes of one fixed sentence: program reverses a copy of it in
// place, and searches and counts in the constant.
size_t strlen(const char *s);
void *memcpy(void *to, const void *from, size_t n);
int memcmp(const void *a, const void *b, size_t n);

static const char text[] = "the quick brown fox jumps over the lazy dog and the cat";

static char *reverse(char *s) {
    // j is one past the last character still to swap, so an empty string ends the loop before j -
    // 1 could wrap.
    for (size_t i = 0, j = strlen(s); i + 1 < j; i++, j--) {
        const char c = s[i];
        s[i] = s[j - 1];
        s[j - 1] = c;
    }
    return s;
}

static const char *find(const char *hay, const char *needle) {
    const size_t n = strlen(needle);
    for (; *hay; hay++)
        if (!memcmp(hay, needle, n)) return hay;
    return NULL;
}

static int words(const char *s) {
    int count = 0, inside = 0;
    for (; *s; s++) {
        if (*s == ' ') inside = 0;
        else if (!inside) inside = 1, count++;
    }
    return count;
}

int program(void) {
    static char buffer[96];
    memcpy(buffer, text, sizeof text);
    put_text("length ");
    put_number((long long)strlen(buffer));
    put_text("\nreversed ");
    put_text(reverse(buffer));
    put_text("\nlazy at ");
    put_number(find(text, "lazy") - text);
    put_text("\nwords ");
    put_number(words(text));
    int the = 0;
    // Stepping past each hit keeps find from returning it again; this text gives 3.
    for (const char *p = text; (p = find(p, "the")); p++) the++;
    put_text("\nthe ");
    put_number(the);
    put_text("\n");
    // The reversed buffer starts with "tac ", which sorts below "the ", so the result is 3.
    return memcmp(buffer, text, 4) < 0 ? 3 : 5;
}
