// The 8051 core on small programs assembled with as31: results worked out by hand from the
// instruction set's definitions.
#include <gtest/gtest.h>
#include <smiaudio/i8051_core.h>
#include <cstdio>
#include <vector>

using tavro::hw::I8051Core;

namespace {

std::vector<uint8_t> LoadImage(const char *path) {
    std::vector<uint8_t> image;
    FILE *f = fopen(path, "rb");
    if (!f) return image;
    int c;
    while ((c = fgetc(f)) != EOF) image.push_back(uint8_t(c));
    fclose(f);
    return image;
}

struct Machine {
    std::vector<uint8_t> code;
    std::vector<uint8_t> xdata = std::vector<uint8_t>(0x10000, 0);
    I8051Core core;
    explicit Machine(const char *image) : code(LoadImage(image)) {
        core.code = [this](uint16_t at) -> uint8_t { return at < code.size() ? code[at] : 0xFF; };
        core.readX = [this](uint16_t at) { return xdata[at]; };
        core.writeX = [this](uint16_t at, uint8_t v) { xdata[at] = v; };
        core.Reset();
    }
};

TEST(I8051Core, ArithmeticFlagsAndControlFlow) {
    Machine m(ARITH_IMAGE);
    ASSERT_FALSE(m.code.empty()) << ARITH_IMAGE;
    m.core.Run(80000);
    const uint8_t expected[] = {
        0x80, 0x44,       // 0x7F + 1: AC and OV
        0xEF, 0xC0,       // 0x10 - 0x20 - borrow: CY and AC
        0x58, 0x02,       // 200 * 3
        0x23, 0x06,       // 251 / 7
        0x83,             // BCD 38 + 45
        0x53, 0xCA,       // XCHD
        0x0F,             // 5 + 4 + 3 + 2 + 1
        0x44,             // MOVC table[3]
        0x01,             // CJNE 9, 10 sets CY
        0x00,             // JBC cleared its bit
        0x01,             // one timer-0 interrupt
        0xA5};
    for (size_t i = 0; i < sizeof expected; i++)
        EXPECT_EQ(m.xdata[0x100 + i], expected[i]) << "result " << i;
    EXPECT_FALSE(m.core.InInterrupt());
}

// Timer 1 in 16-bit mode from 0xFDC0 overflows after 576 machine cycles; the interrupt
// enters its vector then.
TEST(I8051Core, TimerPeriodInMachineCycles) {
    Machine m(TIMER_IMAGE);
    ASSERT_FALSE(m.code.empty()) << TIMER_IMAGE;
    m.core.Run(20000);
    // The program stores the count of ticks seen at 0x0200 and the low byte of TL1 once.
    uint8_t ticks = m.xdata[0x200];
    // Each tick costs the 576 counted cycles plus the reload's latency of a few cycles.
    EXPECT_GE(ticks, 20000 / 600);
    EXPECT_LE(ticks, 20000 / 576);
}

} // namespace
