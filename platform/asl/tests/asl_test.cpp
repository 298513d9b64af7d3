// asl.library opened by name: requesters answered by the scripted choices and logged
// with their settings.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/asl.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <string>

// Drives the requesters through the library's opened interface: a test queues choices for a kind,
// opens a requester, then compares the public part and the log with what was queued. Each test
// begins with no queued choices and an empty log, so the exact counts hold. The pointer here is
// filled in SetUp from a library opened for the single test, and is valid only until TearDown
// closes it.
struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

class AslTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        // A choice left over from another test would answer a request that is meant to be
        // cancelled.
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
        // Opened before asl.library and closed after it, since that library uses dos to lock and
        // unlock drawers.
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        asl_ = new OpenedLibrary<AslIFace>("asl.library", 36);
        ASSERT_TRUE(*asl_);
    }
    void TearDown() override {
        delete asl_;
        delete dos_;
        SystemTest::TearDown();
    }
    AslIFace *Asl() { return asl_->iface; }
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<AslIFace> *asl_ = nullptr;
};

TEST_F(AslTest, FileRequesterAnsweredByTheScript) {
    auto *fr = static_cast<FileRequester *>(Asl()->AllocAslRequestTags(
        ASL_FileRequest, ASLFR_TitleText, "Open a picture", ASLFR_InitialDrawer, "SYS:", ASLFR_InitialFile, "old.iff",
        TAG_DONE));
    ASSERT_NE(fr, nullptr);
    // The initial values are readable straight after allocation, before any request has run.
    EXPECT_STREQ(fr->fr_Drawer, "SYS:");
    EXPECT_STREQ(fr->fr_File, "old.iff");

    tavro::RequesterChoice choice;
    choice.drawer = "RAM:Pictures";
    choice.file = "new.iff";
    choice.pattern = "#?.iff";
    // Exactly one choice is queued, so the second request below finds none and is cancelled.
    tavro::QueueRequesterChoices("file", {choice});
    // The opening pattern differs from the one in the choice, which lets the checks tell the
    // logged settings from the answer.
    ASSERT_TRUE(Asl()->AslRequestTags(fr, ASLFR_InitialPattern, "#?.ilbm", ASLFR_DoPatterns, TRUE, ASLFR_DoSaveMode,
                                      TRUE, TAG_DONE));
    EXPECT_STREQ(fr->fr_Drawer, "RAM:Pictures");
    EXPECT_STREQ(fr->fr_File, "new.iff");
    EXPECT_STREQ(fr->fr_Pattern, "#?.iff");
    // Without multi-select an answer gives a file name but no argument list and no locks.
    EXPECT_EQ(fr->fr_NumArgs, 0);

    // No choice left: cancelled, the last answer stays, and the next request starts there.
    EXPECT_FALSE(Asl()->AslRequest(fr, nullptr));
    EXPECT_STREQ(fr->fr_File, "new.iff");
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, "file");
    EXPECT_EQ(log[0].title, "Open a picture");
    // Logged with the settings at opening, so it still shows the old drawer and file although the
    // choice replaced them.
    EXPECT_EQ(log[0].text, "drawer=\"SYS:\" file=\"old.iff\" pattern=\"#?.ilbm\" save patterns");
    EXPECT_EQ(log[0].answer, 1);
    // Drawer, file and pattern come from the first answer, while save and patterns are kept from
    // the first request's tags; the second request passes none.
    EXPECT_EQ(log[1].text, "drawer=\"RAM:Pictures\" file=\"new.iff\" pattern=\"#?.iff\" save patterns");
    EXPECT_EQ(log[1].answer, 0);
    Asl()->FreeAslRequest(fr);
}

TEST_F(AslTest, MultiSelectGivesAnArgumentListWithLocks) {
    BPTR folder = IDOS->CreateDir("RAM:Docs");
    ASSERT_NE(folder, 0);
    // CreateDir hands back a lock on the new drawer; only the drawer itself is needed here.
    IDOS->UnLock(folder);
    auto *fr = static_cast<FileRequester *>(Asl()->AllocAslRequestTags(ASL_FileRequest, ASLFR_Flags1,
                                                                      FRF_DOMULTISELECT, TAG_DONE));
    ASSERT_NE(fr, nullptr);
    tavro::RequesterChoice choice;
    choice.drawer = "RAM:Docs";
    // Neither file is created: there is no filter, and the answer locks just the drawer, so the
    // names are taken as given.
    choice.files = {"a.txt", "b.txt"};
    tavro::RequesterChoice missing = choice;
    missing.drawer = "RAM:NoSuchDrawer";
    // Choices are used in the order queued, so the first request gets the existing drawer and the
    // second the missing one.
    tavro::QueueRequesterChoices("file", {choice, missing});
    ASSERT_TRUE(Asl()->AslRequest(fr, nullptr));
    ASSERT_EQ(fr->fr_NumArgs, 2);
    EXPECT_STREQ(fr->fr_ArgList[0].wa_Name, "a.txt");
    EXPECT_STREQ(fr->fr_ArgList[1].wa_Name, "b.txt");
    char name[64];
    ASSERT_TRUE(IDOS->NameFromLock(fr->fr_ArgList[1].wa_Lock, name, sizeof name));
    // The lock names the drawer, not the file; the file name is found only in wa_Name.
    EXPECT_STREQ(name, "RAM:Docs");
    // A drawer that is not there cannot be answered with locks on it.
    EXPECT_FALSE(Asl()->AslRequest(fr, nullptr));
    // The failed request has already given back the first answer's two locks, so its argument list
    // may no longer be read.
    EXPECT_EQ(fr->fr_NumArgs, 0);
    Asl()->FreeAslRequest(fr); // gives back the locks
}

TEST_F(AslTest, FontAndScreenModeRequesters) {
    auto *fo = static_cast<FontRequester *>(Asl()->AllocAslRequestTags(
        ASL_FontRequest, ASLFO_InitialName, "DejaVu Sans.font", ASLFO_InitialSize, 11, ASLFO_DoStyle, TRUE, TAG_DONE));
    ASSERT_NE(fo, nullptr);
    tavro::RequesterChoice font;
    font.fontName = "DejaVu Sans Mono.font";
    font.fontSize = 13;
    font.fontStyle = 2;
    tavro::QueueRequesterChoices("font", {font});
    ASSERT_TRUE(Asl()->AslRequest(fo, nullptr));
    EXPECT_STREQ(fo->fo_Attr.ta_Name, "DejaVu Sans Mono.font");
    EXPECT_EQ(fo->fo_Attr.ta_YSize, 13);
    EXPECT_EQ(fo->fo_Attr.ta_Style, 2);
    Asl()->FreeAslRequest(fo);

    auto *sm = static_cast<ScreenModeRequester *>(Asl()->AllocAslRequest(ASL_ScreenModeRequest, nullptr));
    ASSERT_NE(sm, nullptr);
    tavro::RequesterChoice mode;
    mode.displayID = 0x50031000;
    // Height and depth are left open on purpose, to see them filled in from the settings.
    mode.width = 800;
    tavro::QueueRequesterChoices("screenmode", {mode});
    ASSERT_TRUE(Asl()->AslRequestTags(sm, ASLSM_InitialDisplayDepth, 16, TAG_DONE));
    EXPECT_EQ(sm->sm_DisplayID, 0x50031000u);
    EXPECT_EQ(sm->sm_DisplayWidth, 800u);
    // No tag set the height, so this is the default of 480; the depth of 16 below comes from the
    // request's tag.
    EXPECT_EQ(sm->sm_DisplayHeight, 480u);
    EXPECT_EQ(sm->sm_DisplayDepth, 16);
    Asl()->FreeAslRequest(sm);

    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, "font");
    // Size 11 and style 0 are the opening settings; the chosen 13 and 2 show up only in the public
    // part.
    EXPECT_EQ(log[0].text, "font=\"DejaVu Sans.font\" size=11 style=0 dostyle");
    EXPECT_EQ(log[1].kind, "screenmode");
    // Mode 0 and width 640 are the defaults, logged before the choice of 800 was applied.
    EXPECT_EQ(log[1].text, "mode=0 width=640 height=480 depth=16");

    // One past the last requester kind, so nothing is allocated.
    EXPECT_EQ(Asl()->AllocAslRequest(3, nullptr), nullptr);
    int notARequester = 0;
    Asl()->FreeAslRequest(&notARequester); // logged, left alone
    EXPECT_FALSE(Asl()->AslRequest(&notARequester, nullptr));
}

} // namespace
