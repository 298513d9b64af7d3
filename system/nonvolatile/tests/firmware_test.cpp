// nonvolatile.library over the firmware's "/options" node (preferred to every other store).
#include "nonvolatile_fixture.h"

namespace {

// Holds another value for "boot-device", so a lookup that reached this store would return "config"
// and not "hd:0".
Resident gConfig = {RTC_MATCHWORD, &gConfig, &gConfig + 1, 0, 1, NT_UNKNOWN, 0,
                    const_cast<char *>("nvram.config"), const_cast<char *>("nvram.config 1.0"),
                    const_cast<char *>("boot-device=config\n")};

class Firmware : public NonvolatileTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
        tavro::AddResident(&gConfig);
        tavro::EnableOpenFirmware();
        // Length 5 counts the NUL after "hd:0". The list must drop it, or the entry would end in
        // two NULs and look like the list's end.
        tavro::SetFirmwareProperty("/options", "boot-device", "hd:0", 5);
        tavro::SetFirmwareProperty("/options", "auto-boot?", "true", 5);
        // Stored without a terminator: the copy must still end.
        tavro::SetFirmwareProperty("/options", "raw", "abc", 3);
    }
};

TEST_F(Firmware, PropertiesOfOptionsAreTheVariables) {
    EXPECT_EQ(Get("boot-device"), "hd:0") << "the firmware wins over the resident text";
    EXPECT_EQ(Get("raw"), "abc");
    EXPECT_EQ(Get("missing"), "(none)");
    STRPTR list = nv_->NVGetVariable("");
    ASSERT_NE(list, nullptr);
    // The literal's own closing NUL is the list's final one: 17 + 16 + 8 bytes of entries and 1
    // more make 42, and all are compared.
    const char expected[] = "boot-device=hd:0\0auto-boot?=true\0raw=abc\0";
    EXPECT_EQ(std::string(list, sizeof expected), std::string(expected, sizeof expected));
    nv_->NVFreeVariable(list);
}

TEST_F(Firmware, TheFirmwareIsReadOnly) { EXPECT_EQ(nv_->NVSetVariable("boot-device", "x"), 0u); }

} // namespace
