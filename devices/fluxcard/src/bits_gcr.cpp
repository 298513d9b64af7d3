// GCR at bit level: group codes written as cells, a transition for every 1.
#include "fluxcard/flux_codec.h"
#include "sample_reader.h"

int32_t gTimeLeftFromGCR = 0;

void EncodeActualGCRData(cwDevUnit* unit, int n, const uint8_t* data, Thresholds thr,
                         const uint8_t* codeTable, int inBits, int outBits) {
    uint8_t values[3];
    codec_write_values(thr, values);
    int z = gTimeLeftFromGCR;
    int shift = 8 - inBits;
    const unsigned mask = (1u << inBits) - 1;
    int pos = 0;
    while (pos < n) {
        unsigned v = (data[pos] >> shift) & mask;
        unsigned code = codeTable[v];
        for (int b = outBits - 1; b >= 0; --b) {
            if ((code >> b) & 1) {
                putfunc(unit->contr, values, z);
                z = 0;
            } else if (z < 2) {
                ++z; // longer runs are written as 3-cell intervals
            }
        }
        shift -= inBits;
        if (shift < 0) {
            ++pos;
            shift += 8;
        }
    }
    gTimeLeftFromGCR = z;
}

void WriteRawCode(cwDevUnit* unit, const uint8_t* bits, Thresholds thr) {
    uint8_t values[3];
    codec_write_values(thr, values);
    int z = gTimeLeftFromGCR;
    for (; *bits != 0xFF; ++bits) {
        if (*bits == 1) {
            putfunc(unit->contr, values, z);
            z = 0;
        } else if (z < 2) {
            ++z;
        }
    }
    gTimeLeftFromGCR = z;
}

uint8_t DecodeActualGCRData(cwDevUnit* unit, int n, uint8_t* out, uint8_t pending, Thresholds thr,
                            const uint8_t* decodeTable, int codeBits, int dataBits) {
    const int b0 = thr_b0(thr), b1 = thr_b1(thr);
    const uint32_t codeMask = (1u << codeBits) - 1;
    uint32_t r = 0;
    int k = 0;
    uint32_t a = 0;
    int m = 0;
    int got = 0;
    // At least 5,000 samples, and never fewer than n bytes of codes made only of
    // one-cell intervals need, so that no valid field runs out of budget.
    int budget = n * 8 / dataBits * codeBits + 8;
    if (budget < 5000) budget = 5000;
    with_samples(unit, [&](auto& read) {
        for (int i = 0; i < budget && got < n; ++i) {
            uint8_t s;
            if (pending != 0xFF) {
                s = pending;
                pending = 0xFF;
            } else {
                s = read();
            }
            if (s > b1) {
                r = (r << 3) | 1;
                k += 3;
            } else if (s > b0) {
                r = (r << 2) | 1;
                k += 2;
            } else {
                r = (r << 1) | 1;
                k += 1;
            }
            if (k >= codeBits) {
                uint32_t code = (r >> (k - codeBits)) & codeMask;
                k -= codeBits;
                a = ((a << dataBits) + decodeTable[code]) & 0xFFFF; // invalid codes decode as their table value
                m += dataBits;
                if (m > 7) {
                    out[got++] = static_cast<uint8_t>(a >> (m - 8));
                    a = 0;
                    m -= 8;
                }
            }
        }
    });
    // Unused cells go back to the caller as a sample of k short cells.
    return k > 0 ? static_cast<uint8_t>(thr.T0 * k) : 0xFF;
}
