// Against Debian's chronyd serving the host's clock on 127.0.0.1: the stand-in clock,
// started an hour off, is set to the host's UTC plus the zone offset, and the correction
// agrees with the offset ntpdig measures against the same server.
#include "clocksync_fixture.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr LONG kZone = 3600;

class Chrony : public ClockSyncTest {
protected:
    // The platform time now that the host clock tells, in the zone.
    static double HostLocalSeconds() { return double(HostMicros()) / 1e6 - double(kUnixTo1978) + kZone; }
};

TEST_F(Chrony, SetsTheClockToTheServersTimeAsNtpdigMeasuresIt) {
    ASSERT_TRUE(HostProgramExists("/usr/sbin/chronyd") && HostProgramExists("/usr/bin/ntpdig"))
        << "chrony and ntpsec-ntpdig are not installed (scripts/setup installs them)";
    std::filesystem::path dir = std::filesystem::path(tavro::testing::TreeRoot()) / "chrony";
    std::filesystem::create_directories(dir);
    int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::ofstream(dir / "chrony.conf") << "port " << port << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\n"
                                       << "local stratum 8\ncmdport 0\n"
                                       << "pidfile " << (dir / "chronyd.pid").string() << "\n"
                                       << "driftfile " << (dir / "drift").string() << "\n";
    HostProcess chronyd({"/usr/sbin/chronyd", "-x", "-d", "-u", "root", "-f", (dir / "chrony.conf").string()},
                        (dir / "chronyd.log").string());
    ASSERT_TRUE(chronyd.Started());

    // ntpdig's offset of the host clock against the server, once the server answers.
    double ntpdigOffset = 1e9;
    for (int tries = 0; tries < 20 && ntpdigOffset == 1e9; tries++) {
        HostProcess ntpdig({"/usr/bin/python3", NTPDIG_OFFSET, std::to_string(port)});
        std::string line;
        if (ntpdig.ReadLine(line) && ntpdig.Wait() == 0) ntpdigOffset = std::atof(line.c_str());
    }
    ASSERT_NE(ntpdigOffset, 1e9) << "chronyd did not answer";
    EXPECT_LT(std::abs(ntpdigOffset), 0.05) << "chronyd serves the host's own clock";

    // The clock runs in real time here, as the server's does, so that the correction is the
    // hour plus what lies between the host clock and the server.
    tavro::SetVirtualClock(false);
    double before = HostLocalSeconds() - 3600;
    SetClock(ULONG(before), ULONG((before - ULONG(before)) * 1e6));
    TimeVal adjustment{};
    char text[128] = "";
    EXPECT_EQ(cs_->SyncClockTags(SCT_Server, reinterpret_cast<uintptr_t>("127.0.0.1"), SCT_Port, port,
                                 SCT_TimeZoneOffset, kZone, SCT_Adjustment, &adjustment, SCT_ErrorText, text, TAG_DONE),
              SC_OK)
        << text;
    // The host is read on both sides of the clock, so that a busy machine delaying this task
    // between the two reads does not count against the clock.
    double hostBefore = HostLocalSeconds();
    TimeVal now = Clock();
    double hostAfter = HostLocalSeconds();
    tavro::SetVirtualClock(true);
    double clock = now.Seconds + now.Microseconds / 1e6;
    // Each exchange over the loopback may be off by half its round trip, which a loaded
    // machine stretches to several milliseconds.
    constexpr double kExchange = 0.025;
    EXPECT_GE(clock - (hostBefore - kExchange), 0.0) << "within a few ms of the host's UTC plus the zone";
    EXPECT_LE(clock - (hostAfter + kExchange), 0.0) << "within a few ms of the host's UTC plus the zone";
    // The adjustment is the old clock minus the new one: an hour behind, less what ntpdig
    // sees between the host clock and the server.
    double correction = -(LONG(adjustment.Seconds) + adjustment.Microseconds / 1e6);
    EXPECT_NEAR(correction - 3600.0, ntpdigOffset, kExchange);
}

} // namespace
