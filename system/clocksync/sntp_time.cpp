// Epoch and unit conversions of SNTP timestamps, all modulo 2^32 seconds.
#include "sntp_time.h"

namespace clocksync {

uint64_t ToSntp(const TimeVal &t, LONG offset) {
    uint32_t seconds = t.Seconds + kEpochDifference - uint32_t(offset);
    // Exactly 2^32 / 10^6 per microsecond: a whole 4295 would overflow the fraction in the
    // last microseconds of a second and date the stamp a second back. Rounded up, so that
    // the way back gives the same microsecond.
    uint32_t fraction = uint32_t(((uint64_t(t.Microseconds % 1000000u) << 32) + 999999u) / 1000000u);
    return (uint64_t(seconds) << 32) | fraction;
}

TimeVal FromSntp(uint64_t stamp, LONG offset) {
    uint32_t seconds = uint32_t(stamp >> 32) - kEpochDifference + uint32_t(offset);
    return {seconds, uint32_t(((stamp & 0xFFFFFFFFu) * 1000000u) >> 32)};
}

uint64_t CorrectedTime(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4) {
    // Each difference as a signed 64-bit number, so that stamps on either side of the
    // era's wrap (February 2036) still differ by what lies between them; sums of the
    // stamps themselves would wrap and flip the sign.
    int64_t a = int64_t(t2 - t1), b = int64_t(t3 - t4);
    // Half of a + b without its overflow, rounded toward zero.
    int64_t half = (a >> 1) + (b >> 1) + (((a & 1) + (b & 1)) >> 1);
    if (half < 0 && ((a ^ b) & 1)) half++;
    return t4 + uint64_t(half);
}

uint64_t ReadStamp(const UBYTE *at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) v = (v << 8) | at[i];
    return v;
}

void WriteStamp(UBYTE *at, uint64_t stamp) {
    for (int i = 7; i >= 0; i--, stamp >>= 8) at[i] = UBYTE(stamp);
}

} // namespace clocksync
