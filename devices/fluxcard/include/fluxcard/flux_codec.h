// Bit-level flux codec shared by every track codec: interval classes, MFM, FM and GCR
// bits, sync search and the interval writers.
//
// Samples: one byte per flux interval, its length in ticks in bits 0-6; bit 7 marks the
// end of the recorded data. Interval values: 127 - T for an interval of T ticks.
//
// All state here is global and serves one track operation at a time. Codec operations
// never wait, so on the platform's one-task-at-a-time scheduling the controller tasks of
// two cards cannot interleave them; they must not be called from interrupt code.
#pragma once

#include <cstdint>

#include "fluxcard/codec_unit.h"

// Nominal lengths in ticks of the short, medium and long interval classes.
struct Thresholds {
    uint8_t T0, T1, T2;
};

inline int thr_b0(const Thresholds& t) { return t.T0 + (t.T1 - t.T0) / 2; }
inline int thr_b1(const Thresholds& t) { return t.T1 + (t.T2 - t.T1) / 2; }

extern const Thresholds gTavro_Threshold;
extern const Thresholds gTavro_Threshold_5;
extern const Thresholds gMSDOS_Threshold;
extern const Thresholds gMSDOS_Threshold_5;
extern const Thresholds gWD1770_ThresholdMFM;
extern const Thresholds gWD1770_ThresholdMFM_5;
extern const Thresholds gWD1770_Threshold;
extern const Thresholds gWD1770_Threshold_5;
extern const Thresholds gNEC765a_Threshold;
extern const Thresholds gNEC765a_Threshold_5;

// The three write values 127 - T0, 127 - T1, 127 - T2.
void codec_write_values(const Thresholds& thr, uint8_t values[3]);

// Sample -> MFM cell count 2, 3 or 4 for the boundaries last built.
extern uint8_t threshtab[128];
extern uint8_t gThreshKey[2];
extern const int8_t gThreshAdjust[10];
void codec_init_threshtab(int attempt, const Thresholds* thr);

// Packing of MFM data bits: index bits 6, 4, 2, 0 -> nibble.
extern uint8_t gMFMDataLow[86];
extern uint8_t gMFMDataHigh[86];
void InitMFM();

// MFM decoder state and the sync pattern being followed (cell counts ended by 0xFF).
extern uint32_t gMFMShift;
extern int32_t gMFMBitCount;
extern const uint8_t* gSyncCursor;

struct cw_encode_state {
    uint32_t prev_bit;      // the previous data bit
    uint32_t pending_class; // distance class carried to the next transition
};
extern cw_encode_state encode_tmp;
extern int32_t gTimeLeftFromGCR; // cells without a transition since the last one, 0-2

// Interval writers. The precompensating ones write each interval one call late, so the
// transition between it and the next can be moved; their held interval carries over to the
// next track written with the same writer.
using cw_putfunc = void (*)(fluxcard_contr* contr, const uint8_t values[3], int cls);
extern cw_putfunc putfunc;
void put_normal(fluxcard_contr* contr, const uint8_t values[3], int cls);
void put_precomp(fluxcard_contr* contr, const uint8_t values[3], int cls);
void put_precomp_5(fluxcard_contr* contr, const uint8_t values[3], int cls);

// Writes n intervals of class cls through putfunc.
void codec_put_run(cwDevUnit* unit, const uint8_t values[3], int cls, int n);
// Writes a sequence of classes n times over.
void codec_put_seq(cwDevUnit* unit, const uint8_t values[3], const uint8_t* classes, int len, int n);

// MFM
void EncodeActualMFMData(cwDevUnit* unit, int n, const uint8_t* data, const uint8_t values[3]);
int GetMFMByte(cwDevUnit* unit, const Thresholds* thr);
int GetMFMByteAndCompareSync(cwDevUnit* unit, const uint8_t* pattern);
// GetMFMByteAndCompareSync until it answers 0 (end of data, or a class-0 interval) or -1
// (the sync completed); returns that answer.
int FollowMFMSync(cwDevUnit* unit, const uint8_t* pattern);
void ResetMFM(const uint8_t* pattern);
void PushMFMData(cwDevUnit* unit, int value);
int DecodeActualMFMData(cwDevUnit* unit, int n, uint8_t* out, const Thresholds* thr);
int DecodeActualMFMDataWithSync(cwDevUnit* unit, int n, uint8_t* out, const uint8_t* pattern);

// FM
void EncodeActualFMData(cwDevUnit* unit, int n, const uint8_t* data, Thresholds thr);
void WriteRawFMCode(cwDevUnit* unit, const uint8_t* codes, Thresholds thr);
void DecodeActualFMData(cwDevUnit* unit, int n, uint8_t* out, int shortLen);

// GCR
void EncodeActualGCRData(cwDevUnit* unit, int n, const uint8_t* data, Thresholds thr,
                         const uint8_t* codeTable, int inBits, int outBits);
void WriteRawCode(cwDevUnit* unit, const uint8_t* bits, Thresholds thr);
uint8_t DecodeActualGCRData(cwDevUnit* unit, int n, uint8_t* out, uint8_t pending, Thresholds thr,
                            const uint8_t* decodeTable, int codeBits, int dataBits);

// Sync search over rows of 32 bytes: bits 0/1 ended by 0xFF; a row starting with 0xFF ends
// the table. Results are 1-based row numbers, 0 for none.
int FindRawCode(cwDevUnit* unit, const char patterns[][32], Thresholds thr, short fmMode);
int CheckTable(const char patterns[][32], const int* lengths, const char* window, int count,
               int windowLen, short alignEnd);
