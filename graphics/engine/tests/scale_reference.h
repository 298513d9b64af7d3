#ifndef PIXELENGINE_TESTS_SCALE_REFERENCE_H
#define PIXELENGINE_TESTS_SCALE_REFERENCE_H
// The scalers' repeat counts written from their rule, for the scaler tests' expectations.
#include <exec/types.h>
#include <vector>

namespace pixelengine::testing {

// The repeat counts from the rule: a Bresenham walk over the longer side, then the total
// mended (the shortfall onto the last count, an excess off the first non-zero counts).
inline std::vector<UWORD> ReferenceSteps(LONG n, LONG m) {
    std::vector<UWORD> t(n, 1);
    if (n > m) {
        for (LONG i = 0, e = m - 2 * n; i < n; i++, e += 2 * m) {
            t[i] = e > 0;
            if (e > 0) e -= 2 * n;
        }
    } else if (n < m) {
        LONG written = 0, k = 0, e = n - 2 * m;
        while (written < n) {
            k++;
            if (e > 0) t[written++] = UWORD(k), k = 0, e -= 2 * m;
            e += 2 * n;
        }
    }
    LONG total = 0;
    for (UWORD c : t) total += c;
    if (total < m) t[n - 1] = UWORD(t[n - 1] + m - total);
    for (LONG i = 0; total > m; i = (i + 1) % n)
        if (t[i]) t[i]--, total--;
    return t;
}

// Destination column j takes source column SourceOf(counts)[j].
inline std::vector<LONG> SourceOf(const std::vector<UWORD> &counts) {
    std::vector<LONG> from;
    for (size_t i = 0; i < counts.size(); i++) from.insert(from.end(), counts[i], LONG(i));
    return from;
}

} // namespace pixelengine::testing

#endif
