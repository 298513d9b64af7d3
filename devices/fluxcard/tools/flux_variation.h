// Flux as a drive hands it back rather than as the encoder wrote it: intervals off by a
// random amount, and revolutions of noise where no good track is.
#pragma once

#include <cstdint>

#include "flux_file.h"

// Every interval moved by its own random amount in -amplitude..+amplitude ticks, capped to
// 1..127. The same seed gives the same track.
FluxTrack jittered(const FluxTrack& samples, int amplitude, uint32_t seed);

// A revolution of noise as long as the written track like: as many intervals, each of a
// random length spread over the track's shortest to longest interval and a little beyond,
// so that the decoder keeps classifying them instead of meeting an obvious end.
FluxTrack noise_like(const FluxTrack& like, uint32_t seed);
