// The boot sequence over SYS:Residents/, resident lookup and resources.
#include <system_fixture.h>
#include <sstream>

using tavro::testing::InstallModule;
using tavro::testing::SystemTest;

namespace {

class Residents : public SystemTest {};

TEST_F(Residents, ColdStartModulesRunByPriorityAndOthersWait) {
    std::stringstream files(BOOT_MODULE_FILES);
    for (std::string file; std::getline(files, file, ',');)
        InstallModule(file, "Residents/" + file.substr(file.find_last_of('/') + 1));
    tavro::DebugCapture(true);
    tavro::DebugTake();
    EXPECT_EQ(tavro::RunResidents(), 2);
    std::string log = tavro::DebugTake();
    size_t early = log.find("boot: early.resource started");
    size_t late = log.find("boot: late.library started");
    ASSERT_NE(early, std::string::npos);
    ASSERT_NE(late, std::string::npos);
    EXPECT_LT(early, late) << "priority 40 starts before priority -5";
    EXPECT_EQ(log.find("manual.library"), std::string::npos) << "not a cold-start module";

    EXPECT_NE(IExec->OpenResource("early.resource"), nullptr);
    Library *late_lib = IExec->OpenLibrary("late.library", 1);
    EXPECT_NE(late_lib, nullptr);
    IExec->CloseLibrary(late_lib);

    // The other resident is known and can be started by hand.
    Resident *manual = IExec->FindResident("manual.library");
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->rt_Pri, 90);
    EXPECT_EQ(manual->rt_MatchTag, manual);
    EXPECT_STREQ(manual->rt_IdString, "manual.library 1.0 (21.12.2026)");
    Library *lib = static_cast<Library *>(IExec->InitResident(manual, 0));
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(tavro::DebugTake().find("boot: manual.library started"), std::string::npos);
    EXPECT_EQ(IExec->OpenLibrary("manual.library", 1), lib);
    IExec->CloseLibrary(lib);
    EXPECT_EQ(IExec->FindResident("nosuch"), nullptr);
    tavro::DebugCapture(false);
}

TEST_F(Residents, PlatformResidentsAndResourcesByName) {
    static const char text[] = "a=1";
    static Resident res = {RTC_MATCHWORD, &res, &res + 1, 0, 1, NT_UNKNOWN, 0,
                           const_cast<char *>("test.config"), const_cast<char *>("test.config 1.0"),
                           const_cast<char *>(text)};
    tavro::AddResident(&res);
    Resident *found = IExec->FindResident("test.config");
    ASSERT_EQ(found, &res);
    EXPECT_STREQ(static_cast<char *>(found->rt_Init), "a=1");

    static Library resource{};
    resource.lib_Node.ln_Name = const_cast<char *>("test.resource");
    resource.lib_Node.ln_Type = NT_RESOURCE;
    IExec->AddResource(&resource);
    EXPECT_EQ(IExec->OpenResource("test.resource"), &resource);
    IExec->RemResource(&resource);
    EXPECT_EQ(IExec->OpenResource("test.resource"), nullptr);
}

} // namespace
