/*
 * Makes altered copies of a track from a seeded generator, keeping the number of intervals and
 * holding each within 1 to 127 ticks.
 */
#include "flux_variation.h"

#include <algorithm>
#include <random>

FluxTrack jittered(const FluxTrack& samples, int amplitude, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> offset(-amplitude, amplitude);
    FluxTrack out;
    out.reserve(samples.size());
    for (uint8_t s : samples) out.push_back(uint8_t(std::clamp(int(s) + offset(rng), 1, 127)));
    return out;
}

FluxTrack noise_like(const FluxTrack& like, uint32_t seed) {
    int lo = 127, hi = 1;
    for (uint8_t s : like) lo = std::min(lo, int(s)), hi = std::max(hi, int(s));
    // An empty track leaves lo at 127 and hi at 1, which would give the distribution below a
    // reversed range.
    if (like.empty()) lo = hi = 64;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(std::max(1, lo - 5), std::min(127, hi + 5));
    FluxTrack out(like.size());
    for (uint8_t& s : out) s = uint8_t(length(rng));
    return out;
}
