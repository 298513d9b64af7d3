/*
 * Finds bits and powers of two, mostly through the compiler's bit-count builtins.
 */
#include "general.h"
#include "exception.h"

namespace classlib {
namespace General {

// __builtin_clz is undefined for 0, hence the separate -1; 12 gives 31 - 28 = 3.
int32_t largestBitPosition(uint32_t v) { return v ? 31 - __builtin_clz(v) : -1; }

int32_t smallestBitPosition(uint32_t v) { return v ? __builtin_ctz(v) : -1; }

uint32_t bitPositionValue(int32_t position) {
    if (position < 0 || position > 31)
        RaiseProcedure("EPU", "General", "bitPositionValue", "position<0 or position>31");
    return uint32_t(1) << position;
}

BitValue largestBitValue(uint32_t v) {
    if (!v) return {-1, -1};
    int32_t position = largestBitPosition(v);
    return {int32_t(bitPositionValue(position)), position};
}

BitValue smallestBitValue(uint32_t v) {
    if (!v) return {-1, -1};
    int32_t position = smallestBitPosition(v);
    return {int32_t(bitPositionValue(position)), position};
}

PowerOfTwo nextPowerOfTwo(int32_t v) {
    if (v < 0) return {-1, 32};
    if (v <= 1) return {1, 0};
    // Taking v - 1 leaves exact powers alone: 8 looks at 7, finds 4 and returns 8 with exponent 3;
    // 9 looks at 8 and returns 16 with exponent 4.
    BitValue below = largestBitValue(uint32_t(v - 1));
    return {int32_t(uint32_t(below.value) * 2), below.position + 1};
}

int32_t PowerModeGet(int32_t d) {
    if (d <= 0) RaiseProcedure("EPU", "General", "PowerModeGet", "d<=0");
    // d & (d - 1) clears the lowest set bit: 8 leaves 0 and gives 3, 12 leaves 8 and gives -12.
    return (d & (d - 1)) == 0 ? smallestBitPosition(uint32_t(d)) : -d;
}

int32_t Pow(int32_t base, int32_t exponent) {
    if (base == 2) return int32_t(bitPositionValue(exponent));
    // Unsigned multiplication wraps where signed overflow would be undefined.
    uint32_t result = 1;
    for (int32_t i = 0; i < exponent; ++i) result *= uint32_t(base);
    return int32_t(result);
}

} // namespace General
} // namespace classlib
