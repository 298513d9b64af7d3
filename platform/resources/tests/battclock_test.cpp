// battclock.resource: what is written is read back and runs on with the host's clock,
// kept in the system tree across opens.
#include <system_fixture.h>
#include <resources/battclock.h>
#include <ctime>
#include <filesystem>
#include <fstream>

using tavro::testing::SystemTest;

namespace {

// Checks the clock through its public interface and through the setting file it leaves on the
// host. Each test starts without that file, because SetUp and TearDown both remove it. Readings
// are compared as ranges, since the host's clock may tick between two calls.
constexpr unsigned long kHostToSystemEpoch = 252460800; // 1970 to 1978

// Seconds since 1978: a host time of 252460860 gives 60.
unsigned long HostNow() { return (unsigned long)time(nullptr) - kHostToSystemEpoch; }

class BattClock : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        res_ = IExec->OpenResource(BATTCLOCKNAME);
        ASSERT_NE(res_, nullptr);
        bc_ = reinterpret_cast<BattClockIFace *>(IExec->GetInterface(static_cast<Library *>(res_), "main", 1, nullptr));
        ASSERT_NE(bc_, nullptr);
        std::remove(File().c_str());
    }
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(bc_));
        std::remove(File().c_str());
        SystemTest::TearDown();
    }
    static std::string File() {
        // Creates the directory too, so a test can write the file directly before the resource has
        // ever done so.
        std::filesystem::create_directories(tavro::HostPath("SYS:") + "/Prefs");
        return tavro::HostPath("SYS:") + "/Prefs/BattClock";
    }
    APTR res_ = nullptr;
    BattClockIFace *bc_ = nullptr;
};

TEST_F(BattClock, WrittenSecondsAreReadBackAndKeptInTheTree) {
    // The reading must lie between two host readings, one taken before it and one after.
    unsigned long before = HostNow();
    ULONG fresh = bc_->ReadBattClock();
    EXPECT_GE(fresh, before) << "without a setting the clock reads the host's time";
    EXPECT_LE(fresh, HostNow());

    bc_->WriteBattClock(90000);
    ULONG back = bc_->ReadBattClock();
    EXPECT_GE(back, 90000u);
    // One second of slack covers a tick between the write and the read.
    EXPECT_LE(back, 90001u);

    // A setting written an hour ago has run on by an hour.
    std::ofstream(File()) << "5000 " << HostNow() - 3600 << "\n";
    back = bc_->ReadBattClock();
    // The file holds the set value and the host time of setting, so 5000 + 3600 gives 8600.
    EXPECT_GE(back, 8600u);
    EXPECT_LE(back, 8601u);

    bc_->ResetBattClock();
    EXPECT_LE(bc_->ReadBattClock(), 1u);
}

TEST_F(BattClock, ADamagedSettingReadsTheHostsTime) {
    std::ofstream(File()) << "not a clock\n";
    tavro::DebugCapture(true);
    tavro::DebugTake();
    unsigned long before = HostNow();
    ULONG got = bc_->ReadBattClock();
    EXPECT_GE(got, before);
    EXPECT_LE(got, HostNow());
    EXPECT_NE(tavro::DebugTake().find("battclock:"), std::string::npos);
    tavro::DebugCapture(false);
}

} // namespace
