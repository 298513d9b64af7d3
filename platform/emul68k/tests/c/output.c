// The output buffer and the two ways into it.
#include "output.h"

// Collects the program's text in a fixed buffer that drops what no longer fits and keeps its last
// byte zero.
char output[2048];
unsigned long output_length;

void put_text(const char *text) {
    while (*text && output_length < sizeof output - 1) output[output_length++] = *text++;
}

void put_number(long long value) {
    char digits[24];
    int n = 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    unsigned long long magnitude = value < 0 ? 0 - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) put_text("-");
    char text[24];
    for (int i = 0; i < n; i++) text[i] = digits[n - 1 - i];
    text[n] = 0;
    put_text(text);
}
