// Sync search: follows the interval stream as a bit string and looks for any of a table of
// bit patterns in a sliding window.
#include "fluxcard/flux_codec.h"
#include "sample_reader.h"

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

namespace {

// The rows as bit strings: the window's newest bit is bit 0, so a row matches at the
// window's end when the window's low len bits equal it. A row holding anything but bits
// never matches, as no window position holds anything else.
struct RowBits {
    int count = 0, widest = 0;
    int len[16];
    uint32_t bits[16], mask[16];
    bool usable[16];

    explicit RowBits(const char patterns[][32]) {
        while (count < 16 && static_cast<uint8_t>(patterns[count][0]) != 0xFF) {
            int n = 0;
            uint32_t v = 0;
            bool ok = true;
            while (n < kRowLen && static_cast<uint8_t>(patterns[count][n]) != 0xFF) {
                char c = patterns[count][n++];
                ok = ok && (c == 0 || c == 1);
                v = (v << 1) | uint32_t(c == 1);
            }
            len[count] = n;
            bits[count] = v;
            mask[count] = n == 32 ? ~0u : (1u << n) - 1;
            usable[count] = ok;
            if (n > widest) widest = n;
            ++count;
        }
    }
    // The first row matching the first len bits of a window holding only `filled` bits.
    int at_start(uint32_t window, int filled) const {
        for (int i = 0; i < count; ++i)
            if (usable[i] && len[i] <= filled && ((window >> (filled - len[i])) & mask[i]) == bits[i]) return i + 1;
        return 0;
    }
    // The first row matching the window's last bits.
    int at_end(uint32_t window) const {
        for (int i = 0; i < count; ++i)
            if (usable[i] && (window & mask[i]) == bits[i]) return i + 1;
        return 0;
    }
};

} // namespace

// The window of the widest row's length, first filled and compared from its start after
// every sample, then slid one bit at a time and compared at its end. Kept as bits in a
// word: comparing a row is one mask and compare, not a walk over the row.
int FindRawCode(cwDevUnit* unit, const char patterns[][32], Thresholds thr, short fmMode) {
    const RowBits rows(patterns);
    const int W = rows.widest;
    if (rows.count == 0 || W == 0) return 0;

    const int b0 = thr_b0(thr), b1 = thr_b1(thr);
    return with_samples(unit, [&](auto& read) {
        uint32_t window = 0;
        char pending[3];
        int npending = 0, next = 0;

        // Fill: the first W bits, compared from the window's start after every sample.
        int filled = 0;
        while (filled < W) {
            char bits[3];
            int nb = sample_bits(read(), b0, b1, false, bits);
            for (int i = 0; i < nb; ++i) {
                if (filled < W) {
                    window = (window << 1) | uint32_t(bits[i]);
                    ++filled;
                } else {
                    pending[npending++] = bits[i];
                }
            }
            if (int hit = rows.at_start(window, filled)) return hit;
        }

        // Slide one bit at a time, compared at the window's end: first the bits the fill
        // left over, then each sample's bits, every bit one step.
        int step = 0;
        auto push = [&](uint32_t bit) {
            window = (window << 1) | bit;
            ++step;
        };
        for (; next < npending; ++next) {
            if (step == kSlideSteps) return 0;
            if (int hit = rows.at_end(window)) return hit;
            push(uint32_t(pending[next]));
        }
        for (;;) {
            if (step == kSlideSteps) return 0;
            if (int hit = rows.at_end(window)) return hit;
            uint8_t s = read();
            if (s == 0) return 0;
            // Bits of the sample after the first: a long "001" two more, a medium "01" one
            // more unless an FM search takes it as a single "0".
            int more = s > b1 ? 2 : (s > b0 && !fmMode) ? 1 : 0;
            push(s <= b0 ? 1u : 0u);
            while (more-- > 0) {
                if (step == kSlideSteps) return 0;
                if (int hit = rows.at_end(window)) return hit;
                push(more == 0 ? 1u : 0u);
            }
        }
    });
}
