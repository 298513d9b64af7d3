// The card's sample memory held in host memory, behind the data register the codecs use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fluxcard/codec_unit.h"

class CardMemory {
public:
    // Samples of one recorded revolution, read back from the start.
    void load(const uint8_t* samples, size_t n);
    void reset_read() { window_.next = samples_.data(); }
    // Samples read since the last load or reset_read.
    size_t position() const { return size_t(window_.next - samples_.data()); }
    // Starts a track write; the written interval values collect in values().
    void reset_write() { values_.clear(); }
    const std::vector<uint8_t>& values() const { return values_; }

    cw_data_register data_register();

private:
    static uint8_t in(void* ctx);
    static void out(void* ctx, uint8_t value);

    std::vector<uint8_t> samples_;
    cw_sample_window window_{nullptr, nullptr};
    std::vector<uint8_t> values_;
};

// The sample a read at the write's clock measures for a written interval value: the
// value is 127 - T for T ticks. Lengths outside 1..127 are capped.
uint8_t sample_of_value(uint8_t value);
