// The timing formulas: CVT against Debian's cvt for the modes whose width is whole 8-pixel
// cells (where both round alike), and the table and GTF against values worked out from
// the formulas' definitions.
#include "../../tests/host_command.h"
#include <gtest/gtest.h>
#include <vidcore/mode_line.h>
#include <cstdio>
#include <sstream>

using vidcore::ModeLine;

namespace vidcore_test {
namespace {

struct Expected {
    ULONG clock;
    int h[4], v[4];
    UWORD flags;
};

void ExpectTiming(const ModeLine &m, const Expected &e) {
    EXPECT_EQ(m.pixelClock, e.clock);
    EXPECT_EQ(m.width, e.h[0]);
    EXPECT_EQ(m.hSyncStart, e.h[1]);
    EXPECT_EQ(m.hSyncEnd, e.h[2]);
    EXPECT_EQ(m.hTotal, e.h[3]);
    EXPECT_EQ(m.height, e.v[0]);
    EXPECT_EQ(m.vSyncStart, e.v[1]);
    EXPECT_EQ(m.vSyncEnd, e.v[2]);
    EXPECT_EQ(m.vTotal, e.v[3]);
    EXPECT_EQ(m.flags, e.flags);
}

TEST(TimingFormulas, CvtAgreesWithDebiansCvt) {
    int status = 0;
    HostCommand("command -v cvt", &status);
    ASSERT_EQ(status, 0) << "cvt (package xcvt) is not installed: scripts/setup installs it";
    struct Mode {
        int w, h, r;
        bool reduced;
    };
    const Mode modes[] = {
        {640, 480, 75, false},   {800, 600, 60, false},   {800, 600, 85, false},   {1024, 768, 60, false},
        {1024, 768, 75, false},  {1280, 720, 60, false},  {1280, 800, 60, false},  {1280, 1024, 85, false},
        {1400, 1050, 60, false}, {1600, 1200, 60, false}, {1680, 1050, 60, false}, {1920, 1080, 50, false},
        {1920, 1080, 60, false}, {1920, 1200, 60, false}, {1280, 800, 60, true},   {1440, 900, 60, true},   {1680, 1050, 60, true},
        {1920, 1080, 60, true},  {1920, 1200, 60, true},  {2560, 1600, 60, true},  {1024, 768, 60, true},
    };
    for (const Mode &mode : modes) {
        SCOPED_TRACE(std::to_string(mode.w) + "x" + std::to_string(mode.h) + "@" + std::to_string(mode.r) +
                     (mode.reduced ? " reduced" : ""));
        std::string out = HostCommand(std::string("cvt ") + (mode.reduced ? "-r " : "") + std::to_string(mode.w) + " " +
                                          std::to_string(mode.h) + " " + std::to_string(mode.r),
                                      &status);
        ASSERT_EQ(status, 0) << out;
        size_t at = out.find("Modeline");
        ASSERT_NE(at, std::string::npos) << out;
        std::istringstream line(out.substr(out.find('"', out.find('"', at) + 1) + 1));
        double mhz;
        Expected e{};
        std::string hpol, vpol;
        line >> mhz >> e.h[0] >> e.h[1] >> e.h[2] >> e.h[3] >> e.v[0] >> e.v[1] >> e.v[2] >> e.v[3] >> hpol >> vpol;
        ASSERT_FALSE(line.fail()) << out;
        e.clock = ULONG(mhz * 4 + 0.5) * 250000;
        e.flags = UWORD((hpol == "-hsync" ? vidcore::ML_HSYNC_NEGATIVE : 0) | (vpol == "-vsync" ? vidcore::ML_VSYNC_NEGATIVE : 0));
        ModeLine m{};
        vidcore::CalcCvtTiming(mode.w, mode.h, mode.r, false, mode.reduced, &m);
        EXPECT_EQ(m.refresh, mode.r);
        ExpectTiming(m, e);
    }
}

// Where 8 percent of the total is a whole number of cells (640x480@60: 64 of 800) the
// sync takes all of it; cvt loses the last bit of 800 x 0.08 and makes it a cell narrower.
TEST(TimingFormulas, CvtSyncIsEightPercentOfTheTotalInWholeCells) {
    ModeLine m{};
    vidcore::CalcCvtTiming(640, 480, 60, false, false, &m);
    ExpectTiming(m, {23750000, {640, 656, 720, 800}, {480, 483, 487, 500}, 0x08});
}

TEST(TimingFormulas, CvtRoundsTheWidthDownToWholeCells) {
    ModeLine m{};
    vidcore::CalcCvtTiming(1366, 768, 60, false, false, &m);
    EXPECT_EQ(m.width, 1360);
    EXPECT_EQ(m.pixelClock, 84750000u);
    EXPECT_EQ(m.hTotal, 1776);
    EXPECT_EQ(m.vTotal, 798);
}

TEST(TimingFormulas, GtfFollowsTheDefaultCurve) {
    struct Case {
        int w, h, r;
        bool interlaced;
        Expected e;
    };
    const Case cases[] = {
        {1024, 768, 60, false, {64108800, {1024, 1080, 1184, 1344}, {768, 769, 772, 795}, 0x08}},
        {640, 480, 60, false, {23855999, {640, 656, 720, 800}, {480, 481, 484, 497}, 0x08}},
        {1920, 1080, 30, true, {81642240, {1920, 1984, 2176, 2432}, {540, 541, 544, 559}, 0x0A}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ModeLine m{};
        vidcore::CalcGtfTiming(c.w, c.h, c.r, c.interlaced, &m);
        EXPECT_EQ(m.refresh, c.r);
        ExpectTiming(m, c.e);
    }
    ModeLine m{};
    vidcore::CalcGtfTiming(1366, 768, 60, false, &m);
    EXPECT_EQ(m.width, 1368) << "GTF rounds to the nearest cell";
    EXPECT_EQ(m.pixelClock, 85860000u);
    EXPECT_EQ(m.hTotal, 1800);
    EXPECT_EQ(m.vTotal, 795);
}

TEST(TimingFormulas, StandardTableMatchesExactlyAndTakesTheFirstRow) {
    ModeLine m{};
    ASSERT_EQ(vidcore::FindStandardTiming(1024, 768, 60, &m), 1);
    ExpectTiming(m, {65002000, {1024, 1048, 1184, 1344}, {768, 771, 777, 806}, 0x218});
    ASSERT_EQ(vidcore::FindStandardTiming(1920, 1080, 60, &m), 1);
    ExpectTiming(m, {148500000, {1920, 2008, 2052, 2200}, {1080, 1084, 1089, 1125}, 0x200});
    ModeLine untouched{};
    untouched.width = 77;
    EXPECT_EQ(vidcore::FindStandardTiming(1280, 720, 50, &untouched), 0);
    EXPECT_EQ(untouched.width, 77);
    EXPECT_EQ(vidcore::FindStandardTiming(1024, 768, 61, &untouched), 0);
}

} // namespace
} // namespace vidcore_test
