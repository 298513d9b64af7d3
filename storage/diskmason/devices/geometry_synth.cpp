// A drive geometry made up from the block count when the device's own looks wrong:
// heads from the smallest prime factors, cylinders from the largest, the rest as
// sectors per track.
#include "unit_discovery.h"
#include <diskmason/factor_list.h>

namespace {

constexpr ULONG kPrimeCount = 6542; // the primes below 65536
UWORD gPrimes[kPrimeCount];

const UWORD *Primes() {
    if (gPrimes[0]) return gPrimes;
    static UBYTE composite[65536];
    ULONG n = 0;
    for (ULONG i = 2; i < 65536 && n < kPrimeCount; i++) {
        if (composite[i]) continue;
        gPrimes[n++] = UWORD(i);
        for (ULONG j = i * i; j < 65536; j += i) composite[j] = 1;
    }
    return gPrimes;
}

ULONG SquareRoot(ULONG n) {
    ULONG r = 0;
    for (ULONG bit = 1UL << 30; bit; bit >>= 2) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

// The prime factors of n, n itself when it has none below its square root.
bool Factorise(DM_FACTORLIST *list, ULONG n) {
    const UWORD *primes = Primes();
    ULONG limit = SquareRoot(n), rest = n;
    for (ULONG i = 0; i < kPrimeCount && primes[i] <= limit; i++)
        while (rest % primes[i] == 0) {
            if (!dm_factors_add(list, primes[i])) return false;
            rest /= primes[i];
        }
    return rest == 1 || dm_factors_add(list, rest);
}

// Multiplies factors from one end until the product reaches the target; the last one
// goes back when the product without it lies nearer.
ULONG Product(DM_FACTORLIST *list, ULONG target, ULONG (*take)(DM_FACTORLIST *)) {
    ULONG product = 1, f = 1;
    do {
        if (!list->fl_Count) return product;
        f = take(list);
        product *= f;
    } while (product < target);
    if (product - target > target - product / f) {
        product /= f;
        dm_factors_add(list, f);
    }
    return product;
}

} // namespace

void dm_synth_geometry(DM_GEOMETRY *g) {
    ULONG total = g->dg_Capacity;
    if (!total) {
        // Nothing to divide: no geometry.
        g->dg_SectorsDev = g->dg_CylindersDev = 0;
        g->dg_HeadsDev = 0;
        return;
    }
    DM_FACTORLIST *list = dm_factors_new();
    if (!list) return;
    if (Factorise(list, total)) {
        ULONG headTarget = total / 120000 + (total % 120000 != 0); // rounded up without overflow
        if (headTarget > 20) headTarget = 20;
        ULONG heads = Product(list, headTarget, dm_factors_take_smallest);
        ULONG cylinders = Product(list, total / 64, dm_factors_take_largest);
        ULONG sectors = total / (cylinders * heads);
        if (cylinders < sectors) {
            ULONG t = cylinders;
            cylinders = sectors;
            sectors = t;
        }
        if (sectors < heads) {
            ULONG t = sectors;
            sectors = heads;
            heads = t;
        }
        g->dg_HeadsDev = UWORD(heads);
        g->dg_CylindersDev = cylinders;
        g->dg_SectorsDev = sectors;
    }
    dm_factors_free(list);
}

BOOL dm_geometry_suspect(const DM_GEOMETRY *g, ULONG capacityBlocks, ULONG capacityBlockSize) {
    if (capacityBlockSize == 0 || capacityBlocks == 1) return FALSE;
    if (g->dg_BlockSize != capacityBlockSize || g->dg_Capacity == 0 || g->dg_CylindersDev < 500 ||
        (g->dg_SectorsDev == 1 && g->dg_HeadsDev == 1) ||
        UQUAD(g->dg_CylindersDev) * g->dg_HeadsDev * g->dg_SectorsDev != g->dg_Capacity ||
        g->dg_Capacity != capacityBlocks)
        return TRUE;
    return (g->dg_BlockSize & (g->dg_BlockSize - 1)) != 0;
}
