// Interval classes: the nominal lengths of each format and the sample classification.
#include "fluxcard/flux_codec.h"

// Keeps each format's nominal interval lengths and sorts samples into classes 2, 3 and 4 by them.
// GetMFMByte compares directly, while codec_init_threshtab fills one table shared by all units,
// valid for the last boundaries given.
const Thresholds gTavro_Threshold = {26, 42, 56};
const Thresholds gTavro_Threshold_5 = {21, 33, 44};
const Thresholds gMSDOS_Threshold = {27, 41, 55};
const Thresholds gMSDOS_Threshold_5 = {21, 33, 44};
const Thresholds gWD1770_ThresholdMFM = {27, 41, 55};
const Thresholds gWD1770_ThresholdMFM_5 = {22, 34, 45};
const Thresholds gWD1770_Threshold = {27, 55, 81};
const Thresholds gWD1770_Threshold_5 = {22, 44, 66};
const Thresholds gNEC765a_Threshold = {27, 41, 55};
const Thresholds gNEC765a_Threshold_5 = {21, 33, 44};

uint8_t threshtab[128];
uint8_t gThreshKey[2] = {0, 0};
// Re-reads move both boundaries a little either way, in case the drive runs off speed.
const int8_t gThreshAdjust[10] = {0, 0, 0, 0, -1, -2, 1, 2, -1, 1};

// A longer interval gives a smaller value: 27 ticks become 100.
void codec_write_values(const Thresholds& thr, uint8_t values[3]) {
    values[0] = static_cast<uint8_t>(127 - thr.T0);
    values[1] = static_cast<uint8_t>(127 - thr.T1);
    values[2] = static_cast<uint8_t>(127 - thr.T2);
}

// Rebuilds the table only when a boundary has moved. Lengths 27, 41 and 55 have boundaries 34 and
// 48, which attempt 5 lowers to 32 and 46.
void codec_init_threshtab(int attempt, const Thresholds* thr) {
    int adjust = (attempt >= 0 && attempt < 10) ? gThreshAdjust[attempt] : 0;
    uint8_t c0 = static_cast<uint8_t>(thr_b0(*thr) + adjust);
    uint8_t c1 = static_cast<uint8_t>(thr_b1(*thr) + adjust);
    if (c0 == gThreshKey[0] && c1 == gThreshKey[1]) return;
    uint8_t cells = 2;
    for (int i = 0; i < 128; ++i) {
        // A sample equal to a boundary takes the longer class here, but the shorter one in
        // GetMFMByte.
        if (i == c0 || i == c1) ++cells;
        threshtab[i] = cells;
    }
    gThreshKey[0] = c0;
    gThreshKey[1] = c1;
}

int GetMFMByte(cwDevUnit* unit, const Thresholds* thr) {
    uint8_t s = cw_read_sample(unit);
    if (s & 0x80) return 0;
    if (s > thr_b1(*thr)) return 4;
    if (s > thr_b0(*thr)) return 3;
    return 2;
}
