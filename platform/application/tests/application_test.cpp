// The application library opened by name with its "application" interface: registration,
// the application's port with the messages the system sends, and notifications.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/application.h>
#include <tavro/requesters.h>

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

// Tests the application library through its opened interface, playing both sides: the program that
// registers and reads its port, and the system that sends it messages. The module is installed
// once for the suite, while each test opens the library afresh and starts with an empty requester
// log. Tests unregister the ids they obtain, so no name is left behind to clash with a later
// registration.
class ApplicationTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(APPLICATION_LIBRARY_FILE, "Libs/application.library");
    }
    void SetUp() override {
        SystemTest::SetUp();
        // Throws away earlier entries, because the notification test counts the log exactly.
        tavro::TakeRequesterLog();
        lib_ = new OpenedLibrary<ApplicationIFace>("application.library", 53, "application", 2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use App()
        // without checking it.
        ASSERT_TRUE(*lib_);
    }
    void TearDown() override {
        // The library is closed before the base fixture is taken down, the reverse of the order in
        // SetUp.
        delete lib_;
        SystemTest::TearDown();
    }
    ApplicationIFace *App() { return lib_->iface; }
    OpenedLibrary<ApplicationIFace> *lib_ = nullptr;
};

TEST_F(ApplicationTest, OnlyTheApplicationInterfaceOfVersionTwo) {
    EXPECT_EQ(IExec->GetInterface(lib_->base, "main", 1, nullptr), nullptr);
    // The interface is made as version 2, so asking for a newer one must fail.
    EXPECT_EQ(IExec->GetInterface(lib_->base, "application", 3, nullptr), nullptr);
}

TEST_F(ApplicationTest, MessagesReachTheRegisteredPortInOrder) {
    ApplicationIconInfo icon = {APPICONT_DiskObject, nullptr};
    ULONG id = App()->RegisterApplication("Viewer", APPREG_Icon, &icon, APPREG_Description, "shows pictures",
                                          TAG_DONE);
    // Read as a signed number, so an error code such as -1 stored in the ULONG would fail here as
    // well as 0.
    ASSERT_GT(LONG(id), 0);
    EXPECT_EQ(App()->FindApplication("VIEWER"), id);
    MsgPort *port = nullptr;
    CONST_STRPTR name = nullptr;
    // Two attributes asked for with valid addresses, so two are counted as filled.
    ASSERT_EQ(App()->GetApplicationAttrs(id, APPATTR_Port, &port, APPATTR_Name, &name, TAG_DONE), 2u);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(name, "Viewer");

    const ULONG types[] = {APPLIBMT_Quit, APPLIBMT_ForceQuit, APPLIBMT_Unhide, APPLIBMT_ToFront, APPLIBMT_OpenPrefs};
    for (ULONG type : types) EXPECT_TRUE(App()->SendApplicationMsg(id, type));
    EXPECT_FALSE(App()->SendApplicationMsg(id, 150)); // no such message
    // Ids are handed out upwards and this one is the newest, so the next number belongs to nobody.
    EXPECT_FALSE(App()->SendApplicationMsg(id + 1, APPLIBMT_Quit));
    for (ULONG type : types) {
        auto *m = reinterpret_cast<ApplicationMsg *>(IExec->GetMsg(port));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, type);
        EXPECT_EQ(m->appID, id);
        // Replying gives the message back to the library, which frees it; freeing it here would
        // release it twice.
        IExec->ReplyMsg(&m->msg);
    }
    EXPECT_EQ(IExec->GetMsg(port), nullptr);
    // One left unanswered goes with the registration.
    EXPECT_TRUE(App()->SendApplicationMsg(id, APPLIBMT_Hide));
    // The APPLIBMT_Hide message is still on the port, so this also runs the path that frees unread
    // messages.
    EXPECT_TRUE(App()->UnregisterApplication(id, TAG_DONE));
    EXPECT_FALSE(App()->UnregisterApplication(id, TAG_DONE));
    EXPECT_EQ(App()->FindApplication("Viewer"), 0u);
    // An unknown id fills nothing, so port keeps its old value and must not be used after this.
    EXPECT_EQ(App()->GetApplicationAttrs(id, APPATTR_Port, &port, TAG_DONE), 0u);
}

TEST_F(ApplicationTest, UniqueNamesAndRefusedRegistrations) {
    EXPECT_EQ(App()->RegisterApplication("", TAG_DONE), 0u);
    EXPECT_EQ(App()->RegisterApplication(nullptr, TAG_DONE), 0u);
    // The same name twice is accepted here because neither registration asks to be unique.
    ULONG first = App()->RegisterApplication("emulaunch", APPREG_Unique, FALSE, TAG_DONE);
    ULONG second = App()->RegisterApplication("emulaunch", APPREG_Unique, FALSE, TAG_DONE);
    EXPECT_GT(LONG(first), 0);
    EXPECT_GT(LONG(second), 0);
    EXPECT_NE(first, second);
    ULONG solo = App()->RegisterApplication("Solo", APPREG_Unique, TRUE, TAG_DONE);
    EXPECT_GT(LONG(solo), 0);
    // This caller does not ask for uniqueness; it is refused because "Solo" did, and because names
    // are compared without regard to case.
    EXPECT_EQ(App()->RegisterApplication("SOLO", TAG_DONE), 0u);
    for (ULONG id : {first, second, solo}) EXPECT_TRUE(App()->UnregisterApplication(id, TAG_DONE));
}

TEST_F(ApplicationTest, NotificationsAreRecorded) {
    ULONG id = App()->RegisterApplication("emulaunch", APPREG_Identifier, "example.org", APPREG_Unique, FALSE,
                                          APPREG_FileName, "PROGDIR:emulaunch", APPREG_Notify, TRUE,
                                          APPREG_Description, "emulaunch, runs 68k games in E-UAE", TAG_DONE);
    ASSERT_GT(LONG(id), 0);
    EXPECT_EQ(App()->Notify(id, APPNOTIFY_Title, "emulaunch", APPNOTIFY_PubScreenName, "FRONT", APPNOTIFY_CloseOnDC,
                            TRUE, APPNOTIFY_Text, "Screen mode not found", TAG_DONE),
              0u);
    // A title alone is not enough: without a text the call returns 2 and records nothing.
    EXPECT_NE(App()->Notify(id, APPNOTIFY_Title, "empty", TAG_DONE), 0u);
    // An id that was never handed out gives 1, again without a log entry.
    EXPECT_NE(App()->Notify(id + 7, APPNOTIFY_Text, "nobody", TAG_DONE), 0u);
    EXPECT_TRUE(App()->UnregisterApplication(id, TAG_DONE));
    auto log = tavro::TakeRequesterLog();
    // Of the three calls only the first reached the log, which shows that the refused ones leave
    // no trace.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "notification");
    EXPECT_EQ(log[0].title, "emulaunch");
    EXPECT_EQ(log[0].text, "Screen mode not found [screen=FRONT closeonclick]");
}

} // namespace
