// The sparse number space against a plain reference map, and its growth, ownership and
// iteration rules.
#include "../../tests/lib_fixture.h"
#include "../number_space.h"
#include <map>
#include <random>
#include <set>

using namespace classlib;

namespace {
// An object that counts its own deletion.
struct Counted : class_base {
    CLASSLIB_CLASS(Counted, class_base)
    explicit Counted(int *ends) : ends_(ends) {}
    ~Counted() override { ++*ends_; }
    int *ends_;
};

std::map<int32_t, uint32_t> Contents(cNumberSpace_VALUE &space) {
    std::map<int32_t, uint32_t> seen;
    for (bool on = space.gotoFirst(); on; on = space.gotoNext()) {
        auto cur = space.infoCurrent();
        EXPECT_TRUE(seen.emplace(cur.key, space.infoCurrentValue()).second) << "key twice: " << cur.key;
    }
    EXPECT_FALSE(space.gotoNext());
    EXPECT_EQ(space.infoCurrent().key, 0);
    return seen;
}
} // namespace

class NumberSpaceTest : public LibTest {};

TEST_F(NumberSpaceTest, RandomOperationsMatchAReferenceMap) {
    numberSpace_VALUE space;
    space.create();
    std::map<int32_t, uint32_t> reference;
    std::mt19937 rng(20261228);
    // Keys from a narrow range so that replacing and removing hit present keys; some with
    // the top bit set so they share buckets with their low twins.
    auto key = [&] {
        int32_t k = int32_t(rng() % 40000);
        return (rng() & 7) == 0 ? int32_t(uint32_t(k) | 0x80000000u) : k;
    };
    bool sawOldTable = false;
    for (int i = 0; i < 100000; ++i) {
        int32_t k = key();
        uint32_t value = rng() | 1;
        auto it = reference.find(k);
        bool present = it != reference.end();
        switch (rng() % 6) {
        case 0: case 1: { // replace
            auto d = space.setValue(k, value, false);
            ASSERT_EQ(d.hadValue, present) << i;
            ASSERT_EQ(d.value, present ? it->second : 0u) << i;
            reference[k] = value;
            break;
        }
        case 2: { // keep the old value
            auto d = space.setValue(k, value, true);
            ASSERT_EQ(d.hadValue, present) << i;
            ASSERT_EQ(d.value, present ? value : 0u) << i;
            if (!present) reference[k] = value;
            break;
        }
        case 3:
            ASSERT_EQ(space.getValue(k, false), present ? it->second : 0u) << i;
            break;
        case 4:
            ASSERT_EQ(space.getValue(k, true), present ? it->second : 0u) << i;
            reference.erase(k);
            break;
        case 5:
            ASSERT_EQ(space.remove(k), present) << i;
            reference.erase(k);
            break;
        }
        sawOldTable |= space.infoOldSize() != 0;
        if (i % 9973 == 0) {
            ASSERT_EQ(Contents(space), reference) << i;
        }
    }
    EXPECT_TRUE(sawOldTable);
    EXPECT_EQ(space.infoCount() + space.infoOldCount(), reference.size());
    EXPECT_EQ(Contents(space), reference);
}

TEST_F(NumberSpaceTest, GrowsAtTwiceTheBucketsAndMigratesOneNodePerCall) {
    numberSpace_VALUE space;
    space.create();
    EXPECT_EQ(space.infoSize(), 193u);
    for (int32_t k = 1; k <= 386; ++k) space.setValue(k, uint32_t(k), false);
    EXPECT_EQ(space.infoSize(), 193u);
    EXPECT_EQ(space.infoOldSize(), 0u);
    space.setValue(387, 387, false);
    EXPECT_EQ(space.infoSize(), 769u);
    EXPECT_EQ(space.infoOldSize(), 193u);
    EXPECT_EQ(space.infoOldCount(), 386u);
    EXPECT_EQ(space.infoCount(), 1u);
    // Iteration sees every key once while both tables hold nodes.
    EXPECT_EQ(Contents(space).size(), 387u);
    // One get of a key in the current table moves one node from the old table.
    EXPECT_EQ(space.getValue(387, false), 387u);
    EXPECT_EQ(space.infoOldCount(), 385u);
    // A get of a key still in the old table moves that node.
    EXPECT_EQ(space.getValue(5, false), 5u);
    EXPECT_EQ(space.infoOldCount(), 384u);
    for (int i = 0; i < 384; ++i) space.getValue(100000, false);
    EXPECT_EQ(space.infoOldSize(), 0u);
    EXPECT_EQ(space.infoCount(), 387u);
    std::map<int32_t, uint32_t> want;
    for (int32_t k = 1; k <= 387; ++k) want[k] = uint32_t(k);
    EXPECT_EQ(Contents(space), want);
}

TEST_F(NumberSpaceTest, TopBitMakesADistinctKey) {
    numberSpace_VALUE space;
    space.create();
    space.setValue(5, 50, false);
    space.setValue(int32_t(5u | 0x80000000u), 51, false);
    EXPECT_EQ(space.getValue(5, false), 50u);
    EXPECT_EQ(space.getValue(int32_t(5u | 0x80000000u), false), 51u);
    EXPECT_EQ(space.infoCount(), 2u);
}

TEST_F(NumberSpaceTest, DisplacedDataAndOwnership) {
    int ends = 0;
    numberSpace plain;
    plain.create(false);
    auto *d1 = new Counted(&ends), *d2 = new Counted(&ends);
    plain.set(7, d1, false);
    auto r = plain.set(7, d2, false);
    EXPECT_EQ(r.datum, d1);
    EXPECT_TRUE(r.hadDatum);
    r = plain.set(7, d1, true);
    EXPECT_EQ(r.datum, d1);
    EXPECT_EQ(plain.get(7, false), d2);
    EXPECT_RAISES(plain.set(8, nullptr, false), "EMU", "cNumberSpace.set(); data=NIL");
    EXPECT_EQ(ends, 0);

    {
        numberSpace owning;
        owning.create(true);
        EXPECT_TRUE(owning.infoOwnsData());
        owning.set(1, d1, false);
        r = owning.set(1, d2, false);  // d1 displaced and ended
        EXPECT_EQ(r.datum, nullptr);
        EXPECT_TRUE(r.hadDatum);
        EXPECT_EQ(ends, 1);
        r = owning.set(1, new Counted(&ends), true);  // the new one is ended, d2 stays
        EXPECT_EQ(r.datum, nullptr);
        EXPECT_EQ(ends, 2);
        EXPECT_EQ(owning.get(1, true), d2);  // handed over, not ended
        EXPECT_EQ(ends, 2);
        owning.set(2, d2, false);
        owning.set(3, new Counted(&ends), false);
        EXPECT_TRUE(owning.remove(3));
        EXPECT_EQ(ends, 3);
        EXPECT_FALSE(owning.remove(3));
        owning.set(4, new Counted(&ends), false);
    }
    EXPECT_EQ(ends, 5);  // d2 and the one at key 4 ended with the space
}

TEST_F(NumberSpaceTest, IdentitiesAndPrimes) {
    numberSpace_VALUE v;
    EXPECT_STREQ(v.className(), "numberSpace_VALUE");
    EXPECT_TRUE(v.isOfClass("cNumberSpace_VALUE"));
    EXPECT_TRUE(v.isOfClass("cNumberSpace"));
    EXPECT_FALSE(v.isOfClass("numberSpace"));
    EXPECT_EQ(cNumberSpace::PrimeOfPower(6), 53u);
    EXPECT_EQ(cNumberSpace::PrimeOfPower(30), 805306457u);
    EXPECT_EQ(cNumberSpace::PrimeOfPower(5), 0u);
}
