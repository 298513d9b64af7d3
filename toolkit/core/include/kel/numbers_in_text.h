#ifndef KEL_NUMBERS_IN_TEXT_H
#define KEL_NUMBERS_IN_TEXT_H
// A catalog text with numbers put in: each "%ld" or "%d" (a width between them allowed)
// takes the next number in decimal, "%%" becomes a percent sign; any other conversion, and
// any beyond the numbers given, is copied as it stands, so a translation can never make
// the formatting read arguments that are not there. The result is cut to the buffer.
#include <exec/types.h>
#include <stddef.h>
#include <initializer_list>

namespace kel {

inline void PutNumbersInText(char *out, size_t size, CONST_STRPTR format, std::initializer_list<LONG> numbers) {
    if (!out || size == 0) return;
    size_t n = 0, used = 0;
    auto put = [&](char c) {
        if (n + 1 < size) out[n++] = c;
    };
    for (CONST_STRPTR f = format; f && *f; f++) {
        if (f[0] == '%' && f[1] == '%') {
            put('%');
            f++;
            continue;
        }
        CONST_STRPTR c = f + 1;
        while (f[0] == '%' && *c >= '0' && *c <= '9') c++;
        if (f[0] == '%' && *c == 'l') c++;
        if (f[0] != '%' || *c != 'd' || used == numbers.size()) {
            put(*f);
            continue;
        }
        const LONG v = numbers.begin()[used++];
        unsigned long magnitude = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        char digits[12];
        int k = 0;
        do digits[k++] = char('0' + magnitude % 10);
        while ((magnitude /= 10) != 0);
        if (v < 0) put('-');
        while (k) put(digits[--k]);
        f = c;
    }
    out[n] = 0;
}

} // namespace kel

#endif
