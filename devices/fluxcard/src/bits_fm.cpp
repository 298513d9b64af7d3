// FM at bit level: each data bit cell holds a clock slot and a data slot.
#include "fluxcard/flux_codec.h"
#include "sample_reader.h"

void EncodeActualFMData(cwDevUnit* unit, int n, const uint8_t* data, Thresholds thr) {
    uint8_t values[3];
    codec_write_values(thr, values);
    for (int i = 0; i < n; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            if ((data[i] >> bit) & 1) {
                putfunc(unit->contr, values, 0); // clock pulse, then data pulse
                putfunc(unit->contr, values, 0);
            } else {
                putfunc(unit->contr, values, 1); // clock to clock
            }
        }
    }
}

void WriteRawFMCode(cwDevUnit* unit, const uint8_t* codes, Thresholds thr) {
    uint8_t values[3];
    codec_write_values(thr, values);
    for (; *codes != 0xFF; ++codes) putfunc(unit->contr, values, *codes == 1 ? 0 : 1);
}

void DecodeActualFMData(cwDevUnit* unit, int n, uint8_t* out, int shortLen) {
    const int limit = shortLen + shortLen / 2;
    int bits = 0;
    uint8_t acc = 0;
    int got = 0;
    with_samples(unit, [&](auto& read) {
        // Bounded so that a blank track ends; what is not reached stays unwritten.
        for (int budget = 0; budget < 5000 && got < n; ++budget) {
            uint8_t s = read();
            int bit = 0;
            if (s <= limit) {
                bit = 1;
                read(); // the second short interval of a one
            }
            acc = static_cast<uint8_t>((acc << 1) | bit);
            if (++bits == 8) {
                out[got++] = acc;
                bits = 0;
                acc = 0;
            }
        }
    });
}
