// The bit-level codec: interval classes at their boundaries, MFM/FM/GCR bits, the interval
// writers and the sync search.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "card_memory.h"
#include "fluxcard/codec_mfm.h"
#include "fluxcard/flux_codec.h"
#include "test_support.h"

namespace {

// A unit on a card whose memory the test fills and reads.
struct Bench {
    CardMemory mem;
    fluxcard_contr card{};
    std::unique_ptr<cwDevUnit> unit = std::make_unique<cwDevUnit>();
    Bench() {
        card.data_reg = mem.data_register();
        std::memset(unit.get(), 0, sizeof(cwDevUnit));
        unit->contr = &card;
        unit->format = 2;
        InitMFM();
        putfunc = put_normal;
    }
    void samples(std::vector<uint8_t> s) { mem.load(s.data(), s.size()); }
    std::vector<uint8_t> written_classes(const uint8_t values[3]) const {
        std::vector<uint8_t> cls;
        for (uint8_t v : mem.values()) cls.push_back(uint8_t(v == values[0] ? 0 : v == values[1] ? 1 : v == values[2] ? 2 : 9));
        return cls;
    }
};

TEST(IntervalClasses, BoundaryFallsLowForGetMFMByteButHighInThreshtab) {
    Bench b;
    const Thresholds& t = gMSDOS_Threshold; // boundaries 34 and 48
    gThreshKey[0] = gThreshKey[1] = 0;
    codec_init_threshtab(0, &t);
    b.samples({34, 35, 48, 49, 0x80, 0xFF});
    EXPECT_EQ(GetMFMByte(b.unit.get(), &t), 2);
    EXPECT_EQ(GetMFMByte(b.unit.get(), &t), 3);
    EXPECT_EQ(GetMFMByte(b.unit.get(), &t), 3);
    EXPECT_EQ(GetMFMByte(b.unit.get(), &t), 4);
    EXPECT_EQ(GetMFMByte(b.unit.get(), &t), 0) << "bit 7 ends the data";
    EXPECT_EQ(GetMFMByte(b.unit.get(), &t), 0);
    EXPECT_EQ(threshtab[33], 2);
    EXPECT_EQ(threshtab[34], 3);
    EXPECT_EQ(threshtab[47], 3);
    EXPECT_EQ(threshtab[48], 4);
}

TEST(IntervalClasses, ThreshtabRangesFollowTheAttempt) {
    struct Case { int attempt; int c0, c1; };
    for (Case c : {Case{0, 34, 48}, Case{3, 34, 48}, Case{4, 33, 47}, Case{5, 32, 46}, Case{6, 35, 49}, Case{7, 36, 50},
                   Case{12, 34, 48}}) {
        codec_init_threshtab(c.attempt, &gMSDOS_Threshold);
        SCOPED_TRACE(c.attempt);
        EXPECT_EQ(gThreshKey[0], c.c0);
        EXPECT_EQ(gThreshKey[1], c.c1);
        for (int i = 0; i < 128; ++i) EXPECT_EQ(threshtab[i], i < c.c0 ? 2 : i < c.c1 ? 3 : 4) << i;
    }
}

TEST(IntervalClasses, WriteValuesAreTicksBelow127) {
    uint8_t v[3];
    codec_write_values(gWD1770_Threshold, v);
    EXPECT_EQ(v[0], 100);
    EXPECT_EQ(v[1], 72);
    EXPECT_EQ(v[2], 46);
}

TEST(MFMBits, ZeroAfterOneWritesNothingThenAClock) {
    Bench b;
    uint8_t values[3] = {10, 20, 30};
    encode_tmp = {1, 0};
    uint8_t zero = 0x00;
    EncodeActualMFMData(b.unit.get(), 1, &zero, values);
    // First bit: nothing (no clock after a one); then seven clocks, the first three
    // half-cells after the last data transition.
    EXPECT_EQ(b.written_classes(values), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encode_tmp.prev_bit, 0u);
    EXPECT_EQ(encode_tmp.pending_class, 1u);
}

TEST(MFMBits, EncodedBytesDecodeBackAtEveryBoundaryOfTheirClasses) {
    // Bytes written at the nominal lengths, then read with samples moved to the class
    // boundaries the decoder still puts them in.
    Bench b;
    uint8_t values[3];
    codec_write_values(gMSDOS_Threshold, values);
    std::vector<uint8_t> data = testing_flux::random_bytes(64, 7);
    encode_tmp = {1, 0};
    EncodeActualMFMData(b.unit.get(), int(data.size()), data.data(), values);
    // The last data bit's interval stays pending; close it so every byte has its transitions.
    putfunc(&b.card, values, int(encode_tmp.pending_class));
    for (int edge : {0, 1}) {
        std::vector<uint8_t> samples;
        for (uint8_t v : b.mem.values()) {
            uint8_t s = sample_of_value(v);
            if (edge) s = s == 27 ? 34 : s == 41 ? 48 : 49; // b0 and b1 are still short and medium
            samples.push_back(s);
        }
        Bench r;
        r.samples(samples);
        // The stream starts right after the transition of the last data bit before it.
        ResetMFM(nullptr);
        std::vector<uint8_t> out(data.size());
        ASSERT_EQ(DecodeActualMFMData(r.unit.get(), int(out.size()), out.data(), &gMSDOS_Threshold), 1);
        EXPECT_EQ(out, data) << "edge " << edge;
    }
}

TEST(MFMBits, SyncMetInsideDataReturnsWithoutPartialState) {
    Bench b;
    codec_init_threshtab(0, &gMSDOS_Threshold);
    // One whole byte of eight short intervals, then three A1 syncs in the middle of the next.
    std::vector<uint8_t> s(8, 27);
    for (int i = 0; i < 3; ++i)
        for (uint8_t c : {55, 41, 55, 41, 27}) s.push_back(c);
    s.pop_back();
    s.push_back(0xFF);
    b.samples(s);
    ResetMFM(gMSDOSSync);
    gMFMShift = 0x1234;
    gMFMBitCount = 3;
    // 3 + 16 raw bits give byte 0, the sync's 44 bits before its last interval two more.
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(DecodeActualMFMDataWithSync(b.unit.get(), 4, out, gMSDOSSync), -1);
    EXPECT_NE(out[0], 0xEE) << "bytes decoded before the sync stay";
    EXPECT_NE(out[2], 0xEE);
    EXPECT_EQ(out[3], 0xEE);
    EXPECT_EQ(gMFMShift, 0x1234u);
    EXPECT_EQ(gMFMBitCount, 3);
    EXPECT_EQ(DecodeActualMFMData(b.unit.get(), 1, out, &gMSDOS_Threshold), 0) << "end of data";
}

TEST(MFMBits, SyncFollowingRestartsWithoutRetryingTheBreakingInterval) {
    Bench b;
    codec_init_threshtab(0, &gMSDOS_Threshold);
    const uint8_t pattern[] = {4, 3, 2, 0xFF};
    ResetMFM(pattern);
    b.samples({55, 55, 41, 27, 55, 41, 27});
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(GetMFMByteAndCompareSync(b.unit.get(), pattern));
    // 4 then 4 breaks; the second 4 is not a new start, so 3 2 do not complete; then 4 3 2.
    EXPECT_EQ(got, (std::vector<int>{4, 4, 3, 2, 4, 3, -1, 0}));
}

TEST(FMBits, BitsAndBudget) {
    Bench b;
    uint8_t data[2] = {0xA5, 0x00};
    EncodeActualFMData(b.unit.get(), 2, data, gWD1770_Threshold);
    std::vector<uint8_t> s;
    for (uint8_t v : b.mem.values()) s.push_back(sample_of_value(v));
    ASSERT_EQ(s.size(), 4u * 2 + 4 + 8);
    Bench r;
    r.samples(s);
    uint8_t out[2] = {};
    DecodeActualFMData(r.unit.get(), 2, out, 27);
    EXPECT_EQ(out[0], 0xA5);
    EXPECT_EQ(out[1], 0x00);

    Bench edge; // 27 + 13 = 40 is the longest sample that is still a half cell
    edge.samples({40, 27, 41, 41, 41, 41, 41, 41, 41});
    DecodeActualFMData(edge.unit.get(), 1, out, 27);
    EXPECT_EQ(out[0], 0x80);

    // A blank track runs out of budget and leaves the rest of the output alone.
    Bench blank;
    blank.samples(std::vector<uint8_t>(20000, 27));
    std::vector<uint8_t> big(1000, 0x77);
    DecodeActualFMData(blank.unit.get(), 1000, big.data(), 27);
    EXPECT_EQ(big[624], 0xFF) << "5,000 one-bits make 625 bytes";
    EXPECT_EQ(big[625], 0x77);
}

TEST(GCRBits, LongRunsBecomeThreeCellIntervalsAndPendingCellsCarryOver) {
    Bench b;
    const uint8_t identity[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    Thresholds thr = {20, 40, 60};
    uint8_t values[3];
    codec_write_values(thr, values);
    gTimeLeftFromGCR = 0;
    uint8_t byte = 0x91; // 1001 0001 as two 4-cell codes: 1, 001, 0001 (a run of three zeros)
    EncodeActualGCRData(b.unit.get(), 1, &byte, thr, identity, 4, 4);
    EXPECT_EQ(b.written_classes(values), (std::vector<uint8_t>{0, 2, 2}));
    EXPECT_EQ(gTimeLeftFromGCR, 0);
    const uint8_t raw[] = {0, 0, 0xFF};
    WriteRawCode(b.unit.get(), raw, thr);
    EXPECT_EQ(gTimeLeftFromGCR, 2);

    // Cells left over after the last code come back as a sample of that many short cells,
    // which the next call reads first.
    uint8_t table[32];
    for (int i = 0; i < 32; ++i) table[i] = uint8_t(i);
    Bench r;
    r.samples({20, 20, 20, 60, 20, 40, 20, 20, 20, 20, 20, 60});
    uint8_t out = 0;
    uint8_t pending = DecodeActualGCRData(r.unit.get(), 1, &out, 0xFF, thr, table, 5, 8);
    EXPECT_EQ(out, 0x1C) << "11100";
    EXPECT_EQ(pending, 20) << "one cell left";
    pending = DecodeActualGCRData(r.unit.get(), 1, &out, pending, thr, table, 5, 8);
    EXPECT_EQ(out, 0x1B) << "1 (pending) 1 01 1";
    EXPECT_EQ(pending, 0xFF);
    pending = DecodeActualGCRData(r.unit.get(), 1, &out, pending, thr, table, 5, 8);
    EXPECT_EQ(out, 0x1E) << "1111 then 001";
    EXPECT_EQ(pending, 40) << "two cells left";
}

TEST(IntervalWriters, PrecompensationMovesTransitionsTowardTheShortInterval) {
    Bench b;
    const uint8_t values[3] = {100, 86, 72};
    // The writers hold state from earlier tracks; two short intervals settle it.
    for (cw_putfunc put : {put_precomp, put_precomp_5}) {
        put(&b.card, values, 0);
        put(&b.card, values, 0);
    }
    b.mem.reset_write();
    for (int c : {2, 0, 0, 1, 1, 0}) put_precomp(&b.card, values, c);
    // Each interval is written one call late. short->long: the shared transition comes a
    // tick earlier (the short one gets shorter, value +1); long->short: a tick later. Each
    // interval also carries the move of its start; medium->medium moves nothing.
    EXPECT_EQ(b.mem.values(), (std::vector<uint8_t>{101, 70, 101, 101, 85, 85}));
    b.mem.reset_write();
    for (int c : {2, 0, 0}) put_precomp_5(&b.card, values, c);
    EXPECT_EQ(b.mem.values(), (std::vector<uint8_t>{102, 68, 102})) << "two ticks for 5.25-inch drives";
    put_normal(&b.card, values, 7);
    EXPECT_EQ(b.mem.values().back(), 72) << "a class out of range is held to the longest";
}

// Rows of the sync search in its bit representation.
const char kA1Rows[2][32] = {{0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, '\xff'}, {'\xff'}};
const char kTwoRows[3][32] = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, '\xff'}, {0, 0, 1, 0, 0, 1, '\xff'}, {'\xff'}};

TEST(SyncSearch, FindsThePatternBehindRandomNoise) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::vector<uint8_t> noise = testing_flux::random_bytes(3000, seed);
        for (auto& s : noise) s = uint8_t(27 + s % 3 * 14); // valid MFM classes, no sync
        // Remove accidental L M L M S runs from the noise so the only sync is ours.
        for (size_t i = 0; i + 5 <= noise.size(); ++i)
            if (noise[i] == 55 && noise[i + 1] == 41 && noise[i + 2] == 55 && noise[i + 3] == 41) noise[i + 3] = 27;
        std::vector<uint8_t> s = noise;
        for (uint8_t c : {55, 41, 55, 41, 27, 99}) s.push_back(c);
        Bench b;
        b.samples(s);
        ASSERT_EQ(FindRawCode(b.unit.get(), kA1Rows, gWD1770_ThresholdMFM, 0), 1) << seed;
        EXPECT_EQ(cw_read_sample(b.unit.get()), 99) << "the stream stands right after the sync";
    }
}

TEST(SyncSearch, FillPhaseSlidingPhaseAndStops) {
    Thresholds t = gWD1770_ThresholdMFM;
    {
        Bench b; // the pattern at the very start is found while the window fills
        b.samples({55, 41, 55, 41, 27});
        EXPECT_EQ(FindRawCode(b.unit.get(), kA1Rows, t, 0), 1);
    }
    {
        Bench b; // the row that matches gives its number, counted from 1
        b.samples({55, 55, 27, 27, 27, 27});
        EXPECT_EQ(FindRawCode(b.unit.get(), kTwoRows, t, 0), 2);
        Bench c;
        c.samples({27, 27, 55, 55, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27});
        EXPECT_EQ(FindRawCode(c.unit.get(), kTwoRows, t, 0), 1);
    }
    {
        Bench b; // a sample of value 0 stops the search
        std::vector<uint8_t> s(40, 41);
        s.push_back(0);
        s.insert(s.end(), {55, 41, 55, 41, 27});
        b.samples(s);
        EXPECT_EQ(FindRawCode(b.unit.get(), kA1Rows, t, 0), 0);
    }
    {
        Bench b; // 25,000 sliding steps, then it gives up: the pattern at step 30,000 is not found
        std::vector<uint8_t> s(15000, 41); // two bits each
        s.insert(s.end(), {55, 41, 55, 41, 27});
        b.samples(s);
        EXPECT_EQ(FindRawCode(b.unit.get(), kA1Rows, t, 0), 0);
        Bench c;
        std::vector<uint8_t> s2(12000, 41);
        s2.insert(s2.end(), {55, 41, 55, 41, 27});
        c.samples(s2);
        EXPECT_EQ(FindRawCode(c.unit.get(), kA1Rows, t, 0), 1);
    }
    {
        Bench b; // in FM mode a medium interval is one bit while sliding
        const char fm[2][32] = {{1, 1, 0, 0, 1, '\xff'}, {'\xff'}};
        b.samples({81, 81, 27, 27, 55, 55, 27, 0});
        EXPECT_EQ(FindRawCode(b.unit.get(), fm, gWD1770_Threshold, 1), 1);
        Bench c;
        c.samples({81, 81, 27, 27, 55, 55, 27, 0});
        EXPECT_EQ(FindRawCode(c.unit.get(), fm, gWD1770_Threshold, 0), 0);
    }
}

TEST(SyncSearch, CheckTableAlignsAtEitherEnd) {
    const char rows[2][32] = {{1, 0, 1, '\xff'}, {0, 0, '\xff'}};
    int len[2] = {3, 2};
    const char window[5] = {1, 0, 1, 0, 0};
    EXPECT_EQ(CheckTable(rows, len, window, 2, 5, 0), 1);
    EXPECT_EQ(CheckTable(rows, len, window, 2, 5, 1), 2);
    EXPECT_EQ(CheckTable(rows, len, window, 1, 5, 1), 0);
}

} // namespace
