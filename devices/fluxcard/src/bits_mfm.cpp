// MFM at bit level: data bits to interval classes and samples back to data bytes.
#include "fluxcard/flux_codec.h"
#include "sample_reader.h"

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
// classify gives a sample's cell count, 0 to stop with that answer, or -1 when the sync
// being followed completed. The shift register goes back to the globals only when all n
// bytes are in, as a stopped decode leaves them for the caller's next start.
template <typename Classify>
inline int decode_mfm(cwDevUnit* unit, int n, uint8_t* out, Classify& classify) {
    return with_samples(unit, [&](auto& read) {
        uint32_t s = gMFMShift;
        int k = gMFMBitCount;
        int left = n;
        uint8_t* o = out;
        while (left > 0) {
            int c = classify(read());
            if (c <= 0) return c;
            s = (s << c) + 1;
            k += c;
            if (k >= 16) {
                k -= 16;
                uint32_t w = s >> k;
                *o++ = gMFMDataLow[w & 0x55] | gMFMDataHigh[(w >> 8) & 0x55];
                --left;
            }
        }
        gMFMShift = s;
        gMFMBitCount = k;
        return 1;
    });
}

// Follows the sync pattern as GetMFMByteAndCompareSync does, on a cursor held in a
// register and written back when the caller stops.
struct SyncFollower {
    const uint8_t* pattern;
    const uint8_t* cursor = gSyncCursor;
    bool follow = cursor && pattern;

    explicit SyncFollower(const uint8_t* p) : pattern(p) {}
    ~SyncFollower() { gSyncCursor = cursor; }
    // The cell count, 0 at the end of the data, -1 when the pattern completed.
    int operator()(uint8_t s) {
        if (s & 0x80) return 0;
        int c = threshtab[s];
        if (!follow) return c;
        if (c != *cursor) {
            cursor = pattern; // the interval that broke the match is not tried again as the start
            return c;
        }
        if (*++cursor == 0xFF) {
            cursor = pattern;
            return -1;
        }
        return c;
    }
};

} // namespace

int DecodeActualMFMData(cwDevUnit* unit, int n, uint8_t* out, const Thresholds* thr) {
    const int b0 = thr_b0(*thr), b1 = thr_b1(*thr);
    auto classify = [b0, b1](uint8_t s) { return (s & 0x80) ? 0 : s > b1 ? 4 : s > b0 ? 3 : 2; };
    return decode_mfm(unit, n, out, classify);
}

int DecodeActualMFMDataWithSync(cwDevUnit* unit, int n, uint8_t* out, const uint8_t* pattern) {
    SyncFollower follow(pattern);
    return decode_mfm(unit, n, out, follow);
}

int FollowMFMSync(cwDevUnit* unit, const uint8_t* pattern) {
    SyncFollower follow(pattern);
    return with_samples(unit, [&](auto& read) {
        for (;;) {
            int c = follow(read());
            if (c <= 0) return c;
        }
    });
}
