// nonvolatile.library over the resident text "nvram.config" (preferred to the NVRAM image).
#include "nonvolatile_fixture.h"

namespace {

// The longer name comes first, so a match on the start alone would return "1" for
// "kbddev_numlock". The last line has no line feed, to test the end of the text.
const char kText[] = "kbddev_numlockx=1\nkbddev_numlock=on\nombConfig=mode 3\nlast=no line feed";
Resident gConfig = {RTC_MATCHWORD, &gConfig, &gConfig + 1, 0, 1, NT_UNKNOWN, 0,
                    const_cast<char *>("nvram.config"), const_cast<char *>("nvram.config 1.0"),
                    const_cast<char *>(kText)};

class Config : public NonvolatileTest {
protected:
    // Runs before the fixture opens the library, which picks its store when it is initialised; a
    // resident added after that would not be seen.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
        tavro::AddResident(&gConfig);
    }
};

TEST_F(Config, LinesMatchWholeNamesAndTheLastNeedsNoLineFeed) {
    EXPECT_EQ(Get("kbddev_numlock"), "on") << "kbddev_numlockx does not match";
    EXPECT_EQ(Get("ombConfig"), "mode 3");
    EXPECT_EQ(Get("last"), "no line feed");
    EXPECT_EQ(Get("kbddev"), "(none)");
    EXPECT_EQ(Get("missing"), "(none)");
    EXPECT_EQ(Get(""), kText) << "the whole text, line feeds and all";
}

TEST_F(Config, TheTextIsReadOnly) {
    EXPECT_EQ(nv_->NVSetVariable("ombConfig", "x"), 0u);
    EXPECT_EQ(Get("ombConfig"), "mode 3");
}

} // namespace
