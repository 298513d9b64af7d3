// MFM at bit level: data bits to interval classes and samples back to data bytes.
#include "fluxcard/flux_codec.h"

uint8_t gMFMDataLow[86];
uint8_t gMFMDataHigh[86];
uint32_t gMFMShift = 0;
int32_t gMFMBitCount = 0;
const uint8_t* gSyncCursor = nullptr;
cw_encode_state encode_tmp = {0, 1};

void InitMFM() {
    for (int i = 0; i < 86; ++i) {
        uint8_t v = static_cast<uint8_t>(((i >> 3) & 8) | ((i >> 2) & 4) | ((i >> 1) & 2) | (i & 1));
        gMFMDataLow[i] = v;
        gMFMDataHigh[i] = static_cast<uint8_t>(v << 4);
    }
}

void EncodeActualMFMData(cwDevUnit* unit, int n, const uint8_t* data, const uint8_t values[3]) {
    uint32_t p = encode_tmp.prev_bit;
    int q = static_cast<int>(encode_tmp.pending_class);
    for (int i = 0; i < n; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            uint32_t b = (data[i] >> bit) & 1;
            if (p == 0 && b == 0) {        // clock between two zeros
                putfunc(unit->contr, values, q - 1);
                q = 1;
            } else if (p == 0) {           // data one after a zero
                putfunc(unit->contr, values, q);
                q = 0;
            } else if (b == 0) {           // zero after a one: no transition
                q = 2;
            } else {                       // one after a one
                putfunc(unit->contr, values, 0);
            }
            p = b;
        }
    }
    encode_tmp.prev_bit = p;
    encode_tmp.pending_class = static_cast<uint32_t>(q);
}

int GetMFMByteAndCompareSync(cwDevUnit* unit, const uint8_t* pattern) {
    uint8_t s = cw_read_sample(unit);
    if (s & 0x80) return 0;
    int c = threshtab[s];
    if (!gSyncCursor || !pattern) return c;
    if (c != *gSyncCursor) {
        // The interval that broke the match is not tried again as the pattern's start.
        gSyncCursor = pattern;
        return c;
    }
    ++gSyncCursor;
    if (*gSyncCursor == 0xFF) {
        gSyncCursor = pattern;
        return -1;
    }
    return c;
}

void ResetMFM(const uint8_t* pattern) {
    gSyncCursor = pattern;
    gMFMShift = 0;
    gMFMBitCount = 0;
}

void PushMFMData(cwDevUnit* /*unit*/, int value) {
    gMFMShift = static_cast<uint32_t>(value);
    gMFMBitCount = 2;
}

namespace {

// Of each 16 raw bits the data bits are 14, 12, ..., 0; clock bits are not checked.
template <typename NextClass>
int decode_mfm(int n, uint8_t* out, NextClass next) {
    uint32_t s = gMFMShift;
    int k = gMFMBitCount;
    while (n > 0) {
        int c = next();
        if (c <= 0) return c;
        s = (s << c) + 1;
        k += c;
        if (k >= 16) {
            k -= 16;
            uint32_t w = s >> k;
            *out++ = gMFMDataLow[w & 0x55] | gMFMDataHigh[(w >> 8) & 0x55];
            --n;
        }
    }
    gMFMShift = s;
    gMFMBitCount = k;
    return 1;
}

} // namespace

int DecodeActualMFMData(cwDevUnit* unit, int n, uint8_t* out, const Thresholds* thr) {
    return decode_mfm(n, out, [&] { return GetMFMByte(unit, thr); });
}

int DecodeActualMFMDataWithSync(cwDevUnit* unit, int n, uint8_t* out, const uint8_t* pattern) {
    return decode_mfm(n, out, [&] { return GetMFMByteAndCompareSync(unit, pattern); });
}
