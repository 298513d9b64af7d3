#ifndef LAUNCHER_LIB_GENERAL_H
#define LAUNCHER_LIB_GENERAL_H
// Bit and power-of-two arithmetic on 32-bit values; bit 0 is the least significant.
#include <cstdint>

namespace classlib {
namespace General {

// -1 for 0.
int32_t largestBitPosition(uint32_t v);
int32_t smallestBitPosition(uint32_t v);
// 1 << position; "EPU" outside 0 to 31.
uint32_t bitPositionValue(int32_t position);

struct BitValue {
    int32_t value;     // -1 for 0
    int32_t position;  // -1 for 0
};
BitValue largestBitValue(uint32_t v);
BitValue smallestBitValue(uint32_t v);

struct PowerOfTwo {
    int32_t value;     // the smallest power of two not below v; -1 for v below 0
    int32_t exponent;  // 32 for v below 0
};
PowerOfTwo nextPowerOfTwo(int32_t v);

// The exponent when d is a power of two, else -d; "EPU" for d of 0 or less.
int32_t PowerModeGet(int32_t d);
// Wrapping 32-bit power; 1 for an exponent of 0 or less; base 2 checks the exponent.
int32_t Pow(int32_t base, int32_t exponent);

} // namespace General
} // namespace classlib

#endif
