// timezone.library answers the system's UTC offset from the locale settings.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <interfaces/timezone.h>
#include <filesystem>
#include <fstream>

using tavro::testing::SystemTest;

namespace {

// Calls the library through its real interface and compares the offset it reports with the one
// written as text to ENV:Sys/locale.prefs. That file is the input the tests vary; TearDown removes
// it, so no test inherits another's zone. The sign flips on the way: the file counts minutes east,
// the answer minutes to add to local time for UTC, so 60 comes back as -60.
class Timezone : public SystemTest {
protected:
    // The first read of the locale settings sets up what dos keeps for the run.
    static void SetUpTestSuite() {
        Library *lib = IExec->OpenLibrary(TIMEZONENAME, 53);
        auto *tz = reinterpret_cast<TimezoneIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
        // Never looked at: the call below is made for what it sets up.
        LONG minutes;
        tz->GetTimezoneAttrs(nullptr, TZA_UTCOffset, &minutes, TAG_DONE);
        IExec->DropInterface(reinterpret_cast<Interface *>(tz));
        IExec->CloseLibrary(lib);
    }
    void SetUp() override {
        SystemTest::SetUp();
        lib_.open(TIMEZONENAME, 53);
        ASSERT_NE(lib_.library(), nullptr);
        tz_ = lib_.get();
        ASSERT_NE(tz_, nullptr);
    }
    void TearDown() override {
        // Closed by hand because the member itself is destroyed after SystemTest::TearDown has
        // run.
        lib_.close();
        std::filesystem::remove(tavro::HostPath("ENV:") + "/Sys/locale.prefs");
        SystemTest::TearDown();
    }
    static void LocaleOffset(int minutesEast) {
        std::filesystem::create_directories(tavro::HostPath("ENV:") + "/Sys");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the library reads it. Opening truncates, so the last offset replaces the earlier one.
        std::ofstream(tavro::HostPath("ENV:") + "/Sys/locale.prefs") << "gmtoffset = " << minutesEast << "\n";
    }
    tavro::LibraryInterface<TimezoneIFace> lib_;
    TimezoneIFace *tz_ = nullptr;
};

TEST_F(Timezone, TheSystemZoneFollowsTheLocaleSettings) {
    LONG minutes = 12345;
    EXPECT_EQ(tz_->GetTimezoneAttrs(nullptr, TZA_UTCOffset, &minutes, TAG_DONE), 1u);
    EXPECT_EQ(minutes, 0) << "without settings the zone is UTC";
    for (int east : {60, -300, 330}) {
        SCOPED_TRACE(east);
        LocaleOffset(east);
        EXPECT_EQ(tz_->GetTimezoneAttrs(nullptr, TZA_UTCOffset, &minutes, TAG_DONE), 1u);
        EXPECT_EQ(minutes, -east);
    }
}

TEST_F(Timezone, NamedZonesAndUnknownTags) {
    LocaleOffset(120);
    LONG minutes = 77;
    EXPECT_EQ(tz_->GetTimezoneAttrs("UTC", TZA_UTCOffset, &minutes, TAG_DONE), 1u);
    EXPECT_EQ(minutes, 0);
    minutes = 77;
    EXPECT_EQ(tz_->GetTimezoneAttrs("Atlantis/Lost", TZA_UTCOffset, &minutes, TAG_DONE), 0u);
    EXPECT_EQ(minutes, 77) << "a zone it does not know leaves the answer alone";
    LONG other = 5;
    // The unknown tag comes first, so the walk has to step over it and still fill the one behind
    // it.
    EXPECT_EQ(tz_->GetTimezoneAttrs(nullptr, 0x80000099, &other, TZA_UTCOffset, &minutes, TAG_DONE), 1u);
    EXPECT_EQ(other, 5);
    EXPECT_EQ(minutes, -120);
}

} // namespace
