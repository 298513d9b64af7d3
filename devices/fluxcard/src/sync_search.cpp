// Sync search: follows the interval stream as a bit string and looks for any of a table of
// bit patterns in a sliding window.
#include <cstring>

#include "fluxcard/flux_codec.h"

namespace {

constexpr int kRowLen = 32;
constexpr int kSlideSteps = 25000;

// Bits of one sample: short "1", medium "01" ("0" in FM while sliding), long "001".
int sample_bits(uint8_t s, int b0, int b1, bool fmSliding, char bits[3]) {
    if (s > b1) {
        bits[0] = 0; bits[1] = 0; bits[2] = 1;
        return 3;
    }
    if (s > b0) {
        if (fmSliding) {
            bits[0] = 0;
            return 1;
        }
        bits[0] = 0; bits[1] = 1;
        return 2;
    }
    bits[0] = 1;
    return 1;
}

} // namespace

int CheckTable(const char patterns[][32], const int* lengths, const char* window, int count,
               int windowLen, short alignEnd) {
    for (int i = 0; i < count; ++i) {
        int len = lengths[i];
        int start = alignEnd ? windowLen - len : 0;
        if (start < 0) continue;
        bool match = true;
        for (int j = 0; j < len && match; ++j)
            match = window[start + j] == patterns[i][j];
        if (match) return i + 1;
    }
    return 0;
}

int FindRawCode(cwDevUnit* unit, const char patterns[][32], Thresholds thr, short fmMode) {
    int lengths[16];
    int count = 0, W = 0;
    while (count < 16 && static_cast<uint8_t>(patterns[count][0]) != 0xFF) {
        int len = 0;
        while (len < kRowLen && static_cast<uint8_t>(patterns[count][len]) != 0xFF) ++len;
        lengths[count] = len;
        if (len > W) W = len;
        ++count;
    }
    if (count == 0 || W == 0) return 0;

    const int b0 = thr_b0(thr), b1 = thr_b1(thr);
    char window[kRowLen];
    std::memset(window, 0xFF, sizeof window);
    char pending[3];
    int npending = 0, next = 0;

    // Fill: the first W bits, compared from the window's start after every sample.
    int filled = 0;
    while (filled < W) {
        char bits[3];
        int nb = sample_bits(cw_read_sample(unit), b0, b1, false, bits);
        for (int i = 0; i < nb; ++i) {
            if (filled < W) window[filled++] = bits[i];
            else pending[npending++] = bits[i];
        }
        if (int hit = CheckTable(patterns, lengths, window, count, W, 0)) return hit;
    }

    // Slide one bit at a time, compared at the window's end.
    for (int step = 0; step < kSlideSteps; ++step) {
        if (int hit = CheckTable(patterns, lengths, window, count, W, 1)) return hit;
        std::memmove(window, window + 1, W - 1);
        if (next < npending) {
            window[W - 1] = pending[next++];
        } else {
            uint8_t s = cw_read_sample(unit);
            if (s == 0) return 0;
            char bits[3];
            int nb = sample_bits(s, b0, b1, fmMode != 0, bits);
            window[W - 1] = bits[0];
            npending = 0;
            next = 0;
            for (int i = 1; i < nb; ++i) pending[npending++] = bits[i];
        }
    }
    return 0;
}
