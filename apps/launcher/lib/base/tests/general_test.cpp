// Bit and power arithmetic, and the default walk callbacks.
#include "../../tests/lib_fixture.h"
#include "../general.h"
#include "../../files/recurse_callbacks.h"

using namespace classlib;
namespace G = classlib::General;

class GeneralTest : public LibTest {};

TEST_F(GeneralTest, BitPositionsAndValues) {
    struct Case {
        uint32_t v;
        int32_t largest, smallest;
    } cases[] = {
        {0, -1, -1}, {1, 0, 0}, {12, 3, 2}, {0x80000000u, 31, 31}, {0xFFFFFFFFu, 31, 0}, {0x00010100u, 16, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(G::largestBitPosition(c.v), c.largest) << c.v;
        EXPECT_EQ(G::smallestBitPosition(c.v), c.smallest) << c.v;
        G::BitValue l = G::largestBitValue(c.v), s = G::smallestBitValue(c.v);
        EXPECT_EQ(l.position, c.largest) << c.v;
        EXPECT_EQ(s.position, c.smallest) << c.v;
        EXPECT_EQ(uint32_t(l.value), c.v ? 1u << c.largest : 0xFFFFFFFFu) << c.v;
        EXPECT_EQ(uint32_t(s.value), c.v ? 1u << c.smallest : 0xFFFFFFFFu) << c.v;
    }
    for (int32_t p = 0; p < 32; ++p) {
        EXPECT_EQ(G::bitPositionValue(p), 1u << p);
        EXPECT_EQ(uint32_t(G::largestBitValue(1u << p).value), 1u << p);
    }
    EXPECT_RAISES(G::bitPositionValue(32), "EPU", "General; bitPositionValue(); position<0 or position>31");
    EXPECT_RAISES(G::bitPositionValue(-1), "EPU", "General; bitPositionValue(); position<0 or position>31");
}

TEST_F(GeneralTest, PowersOfTwo) {
    struct Case {
        int32_t v;
        uint32_t value;
        int32_t exponent;
    } cases[] = {
        {5, 8, 3}, {4, 4, 2}, {1, 1, 0}, {0, 1, 0}, {-7, 0xFFFFFFFFu, 32}, {0x40000000, 0x40000000u, 30},
        {0x40000001, 0x80000000u, 31}, {0x7FFFFFFF, 0x80000000u, 31}, {1000, 1024, 10},
    };
    for (const Case &c : cases) {
        G::PowerOfTwo p = G::nextPowerOfTwo(c.v);
        EXPECT_EQ(uint32_t(p.value), c.value) << c.v;
        EXPECT_EQ(p.exponent, c.exponent) << c.v;
    }
    EXPECT_EQ(G::PowerModeGet(8), 3);
    EXPECT_EQ(G::PowerModeGet(12), -12);
    EXPECT_EQ(G::PowerModeGet(1), 0);
    EXPECT_EQ(G::PowerModeGet(0x40000000), 30);
    EXPECT_RAISES(G::PowerModeGet(0), "EPU", "General; PowerModeGet(); d<=0");
    EXPECT_RAISES(G::PowerModeGet(-4), "EPU", "General; PowerModeGet(); d<=0");
    EXPECT_EQ(G::Pow(3, 4), 81);
    EXPECT_EQ(G::Pow(7, 0), 1);
    EXPECT_EQ(G::Pow(2, 0), 1);
    EXPECT_EQ(G::Pow(5, -3), 1);
    EXPECT_EQ(G::Pow(-2, 3), -8);
    EXPECT_EQ(G::Pow(3, 21), int32_t(uint32_t(10460353203ull)));  // wraps at 32 bits
    EXPECT_EQ(uint32_t(G::Pow(2, 31)), 0x80000000u);
    EXPECT_RAISES(G::Pow(2, 32), "EPU", "General; bitPositionValue(); position<0 or position>31");
}

TEST_F(GeneralTest, DefaultWalkCallbacks) {
    const DefaultRecurseCallbacks &d = DefaultCallbacks();
    ASSERT_NE(d.file, nullptr);
    ASSERT_NE(d.dir, nullptr);
    ASSERT_NE(d.dirFailure, nullptr);
    ASSERT_NE(d.abort, nullptr);
    EXPECT_STREQ(d.file->className(), "funcRecurseFile");
    EXPECT_STREQ(d.dir->className(), "funcRecurseDir");
    EXPECT_STREQ(d.dirFailure->className(), "funcRecurseDirFailure");
    EXPECT_STREQ(d.abort->className(), "funcRecurseDirAbort");
    EXPECT_TRUE(d.dirFailure->isOfClass("funcRecurseFile"));
    EXPECT_TRUE(d.abort->isOfClass("function"));
    EXPECT_FALSE(d.abort->isOfClass("funcRecurseFile"));
    d.file->call(1);
    d.abort->call(1);
    EXPECT_FALSE(d.dir->callDir(1));
    EXPECT_FALSE(d.dirFailure->callDir(1));

    // A subclass of the deepest operation gets the walk's call through the forwarding.
    struct Failure : funcRecurseDirFailure {
        bool callDirFailure(uint32_t item, uint32_t a, uint32_t b) override {
            seen = item, first = a, second = b;
            return true;
        }
        uint32_t seen = 0, first = 9, second = 9;
    } failure;
    funcRecurseFile &asFile = failure;
    asFile.call(42);
    EXPECT_EQ(failure.seen, 42u);
    EXPECT_EQ(failure.first, 0u);
    EXPECT_EQ(failure.second, 0u);
    EXPECT_TRUE(failure.callDir(7));

    EndClassLibrary();
    EXPECT_EQ(DefaultCallbacks().file, nullptr);
    StartClassLibrary();
    EXPECT_NE(DefaultCallbacks().file, nullptr);
}
