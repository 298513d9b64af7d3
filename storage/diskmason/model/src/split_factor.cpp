// Blocks per cylinder split into surfaces (the largest prime factor) and blocks per
// track, for partitions made by the engine.
#include <diskmason/partition_edit.h>

void dm_split_factor(ULONG n, ULONG *factor, ULONG *rest) {
    ULONG largest = 1, left = n;
    for (ULONG f = 2; left > 1 && UQUAD(f) * f <= left; f++)
        while (left % f == 0) {
            largest = f;
            left /= f;
        }
    if (left > 1) largest = left; // what is left over is itself a prime, the largest
    *factor = n ? largest : 1;
    *rest = n / *factor;
}
