// Samples for the codecs' inner loops. Such a loop is written once as a template on its
// reader and run with the one the card offers: the cursor of a lent window held in a
// register for the loop (and written back when it ends), or the data register read by
// read. A loop running on a reader must not call anything else that reads samples.
#pragma once

#include "fluxcard/codec_unit.h"

class WindowSamples {
public:
    explicit WindowSamples(cw_sample_window& w) : window_(w), next_(w.next), end_(w.end) {}
    ~WindowSamples() { window_.next = next_; }
    WindowSamples(const WindowSamples&) = delete;
    WindowSamples& operator=(const WindowSamples&) = delete;
    uint8_t operator()() { return next_ < end_ ? *next_++ : 0xFF; }

private:
    cw_sample_window& window_;
    const uint8_t* next_;
    const uint8_t* end_;
};

class RegisterSamples {
public:
    explicit RegisterSamples(cwDevUnit* unit) : unit_(unit) {}
    uint8_t operator()() { return cw_read_sample(unit_); }

private:
    cwDevUnit* unit_;
};

// loop(read) with the unit's fastest reader.
template <typename Loop>
inline auto with_samples(cwDevUnit* unit, Loop&& loop) {
    if (cw_sample_window* w = unit->contr->data_reg.window) {
        WindowSamples read(*w);
        return loop(read);
    }
    RegisterSamples read(unit);
    return loop(read);
}
