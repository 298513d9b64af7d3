#ifndef CLOCKSYNC_SNTP_TIME_H
#define CLOCKSYNC_SNTP_TIME_H
// SNTP timestamps (UTC seconds since 1900 and a 32-bit fraction) against the platform's
// clock (local seconds and microseconds since 1978), and the offset of one exchange.
#include <exec/types.h>
#include <devices/timer.h>
#include <cstdint>

namespace clocksync {

constexpr ULONG kEpochDifference = 2461449600u; // 1900 to 1978 in seconds

// `offset`: local time minus UTC in seconds.
uint64_t ToSntp(const TimeVal &t, LONG offset);
TimeVal FromSntp(uint64_t stamp, LONG offset);

// The new time from the four stamps: t4 plus half of (t2 - t1) + (t3 - t4), each
// difference signed, the halving dropping the low bit of the sum's magnitude.
uint64_t CorrectedTime(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4);

// Big-endian 64-bit field of a packet.
uint64_t ReadStamp(const UBYTE *at);
void WriteStamp(UBYTE *at, uint64_t stamp);

} // namespace clocksync

#endif
