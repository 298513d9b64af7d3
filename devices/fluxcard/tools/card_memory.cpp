#include "card_memory.h"

void CardMemory::load(const uint8_t* samples, size_t n) {
    samples_.assign(samples, samples + n);
    window_ = {samples_.data(), samples_.data() + samples_.size()};
}

cw_data_register CardMemory::data_register() { return {&CardMemory::in, &CardMemory::out, this, &window_}; }

// Past the recording every read gives the end mark, so no read leaves the buffer.
uint8_t CardMemory::in(void* ctx) {
    cw_sample_window& w = static_cast<CardMemory*>(ctx)->window_;
    return w.next < w.end ? *w.next++ : 0xFF;
}

void CardMemory::out(void* ctx, uint8_t value) { static_cast<CardMemory*>(ctx)->values_.push_back(value); }

uint8_t sample_of_value(uint8_t value) {
    int t = 127 - int(value);
    return uint8_t(t < 1 ? 1 : t); // no interval is shorter than one tick
}
