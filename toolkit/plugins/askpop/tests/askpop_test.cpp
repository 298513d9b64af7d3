// Askpop.kel loaded by name in a real window: its pop button pressed through the input
// device opens the platform's requester in a process of its own; the scripted responder
// answers and logs what the requester was opened with.
#include "window_fixture.h"
#include <opened_library.h>
#include <tavro/input_driver.h>
#include <proto/dos.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/window.h>
#include <libraries/asl.h>
#include <graphics/text.h>

// The fixture fills this in for each test and clears it afterwards; Pop() needs it for Delay().
struct DOSIFace *IDOS = nullptr;

namespace {

// Adds the plugin and the requester library to the window fixture. SetUp() opens dos.library and
// empties the responder's state, and Pop() drives one full press, from the click to the logged
// requester.
class AskpopTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        // TAVRO_SYS has to be set, because a std::string can't be made from a null pointer. The
        // modules are installed from there before any test creates "Askpop.kel" by name.
        const std::string sys = getenv("TAVRO_SYS");
        tavro::testing::InstallModule(sys + "/Libs/kel/Askpop.kel", "Libs/kel/Askpop.kel");
        tavro::testing::InstallModule(sys + "/Libs/asl.library", "Libs/asl.library");
    }
    void SetUp() override {
        WindowTest::SetUp();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
        // Answers and log entries left by an earlier test would otherwise be taken for this one's.
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
    }
    void TearDown() override {
        // Applications go in reverse order of creation, while dos.library is still open.
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        dos_.reset();
        IDOS = nullptr;
        tavro::ClearRequesterAnswers();
        WindowTest::TearDown();
    }
    // Presses the pop button and serves the application until the requester's process
    // is gone and its answer is in; answers the text the requester was opened with.
    std::string Pop(Object *pop, Object *button) {
        const KEL_AreaData *b = KEL_AREADATA(button);
        tavro::driver::ClickAt(SystemWindow(win_), WORD(b->mad_Left + b->mad_Width / 2), WORD(b->mad_Top + b->mad_Height / 2));
        // Active turns 0 when the process clears its task pointer. The limit of 200 one-tick
        // waits, about four seconds, keeps a stuck requester from hanging the test; the check
        // below then reports it.
        for (int i = 0; i < 200 && Get(pop, KELA_Askpop_Active); i++) IDOS->Delay(1);
        EXPECT_FALSE(Get(pop, KELA_Askpop_Active));
        // The process clears its task pointer before it pushes the close method, so Active can
        // drop before the string is written. A few more turns of the application's loop let the
        // close hook run.
        for (int i = 0; i < 5; i++) RunLoopUntilIdle(app_), IDOS->Delay(1);
        tavro::driver::Pause(1000000);
        const auto log = tavro::TakeRequesterLog();
        // The newest entry is the one this press produced. The placeholder makes a press that
        // opened nothing easy to tell apart in a failure message.
        return log.empty() ? "<no requester>" : log.back().text;
    }
    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
    Object *win_ = nullptr;
};

TEST_F(AskpopTest, FileAndFontRequestersFromTheString) {
    // The file and its directory really exist, because the plugin examines the disk to tell that
    // "SYS:Docs", which has no closing slash, is a drawer and not a file.
    const std::filesystem::path docs = std::filesystem::path(tavro::testing::TreeRoot()) / "Docs";
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "readme") << "x";
    // A row goes from a text to the requester's settings and back to a text. The refused rows
    // check that cancelling keeps the contents, and plain "sans" checks the default size 8 and
    // style 0.
    struct Case {
        ULONG type;
        const char *contents;
        tavro::RequesterChoice choice;
        const char *opened;   // the requester's settings as the responder logs them
        const char *written;  // the string afterwards
    } cases[] = {
        {ASL_FileRequest, "SYS:Docs/readme", {.drawer = "SYS:", .file = "x"}, "drawer=\"SYS:Docs/\" file=\"readme\"", "SYS:x"},
        {ASL_FileRequest, "SYS:Docs", {.drawer = "SYS:Docs", .file = "new"}, "drawer=\"SYS:Docs\" file=\"\"", "SYS:Docs/new"},
        {ASL_FileRequest, "SYS:", {.accept = false}, "drawer=\"SYS:\" file=\"\"", "SYS:"},
        {ASL_FontRequest, "sans/13/b/i", {.fontName = "sans.font", .fontSize = 13, .fontStyle = FSF_UNDERLINED},
         "font=\"sans.font\" size=13 style=6", "sans/13/u"},
        {ASL_FontRequest, "sans", {.fontName = "serif.font", .fontSize = 9}, "font=\"sans.font\" size=8 style=0", "serif/9"},
        {ASL_FontRequest, "", {.accept = false}, "font=\"\" size=8", ""},
    };
    for (const Case &c : cases) {
        Object *string = New("String.kel", {{KELA_String_Contents, Addr(c.contents)}, {KELA_Area_Frame, 4}});
        Object *button = New("Text.kel", {{KELA_Text_Contents, Addr("v")}, {KELA_Area_InputMode, 1}, {KELA_Area_Frame, 1}});
        Object *pop = New("Askpop.kel", {{KELA_Askpop_Type, c.type}, {KELA_Popstring_String, Addr(string)},
                                         {KELA_Popstring_Button, Addr(button)}});
        ASSERT_NE(pop, nullptr);
        win_ = Win(Group({pop}), {{KELA_Window_LeftEdge, 30}, {KELA_Window_TopEdge, 40}});
        ASSERT_TRUE(Open(win_));
        ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
        // The answer has to be queued before the press, since the responder replies as soon as the
        // requester opens.
        tavro::QueueRequesterChoices(c.type == ASL_FileRequest ? "file" : "font", {c.choice});
        const std::string opened = Pop(pop, button);
        // Looks for a part of the text because the log line may hold more settings than the row
        // names.
        EXPECT_NE(opened.find(c.opened), std::string::npos) << c.contents << ": " << opened;
        EXPECT_STREQ(Text(string, KELA_String_Contents), c.written) << c.contents;
        Set(win_, {{KELA_Window_Open, FALSE}});
        // The window leaves the application before it is disposed, since the application lives on
        // for the next row.
        Do(app_, {OM_REMMEMBER, Addr(win_)});
        Dispose(win_);
    }
}

// A stop hook takes the answer over; the string stays as it was.
TEST_F(AskpopTest, StopHookTakesTheAnswer) {
    // Static because a lambda used as a plain function pointer can't capture. It is cleared below
    // since it keeps its value if the test runs again in the same process.
    static std::string seen;
    seen.clear();
    static Hook stop{{}, [](Hook *, APTR, APTR requester) -> ULONG {
                         auto *fr = static_cast<FileRequester *>(requester);
                         seen = std::string(reinterpret_cast<const char *>(fr->fr_Drawer)) + "|" +
                                reinterpret_cast<const char *>(fr->fr_File);
                         return 0;
                     }, nullptr, nullptr};
    Object *string = New("String.kel", {{KELA_String_Contents, Addr("keep")}, {KELA_Area_Frame, 4}});
    Object *button = New("Text.kel", {{KELA_Text_Contents, Addr("v")}, {KELA_Area_InputMode, 1}, {KELA_Area_Frame, 1}});
    // No type is given, so this is the file requester, and the hook can treat what it gets as a
    // FileRequester.
    Object *pop = New("Askpop.kel", {{KELA_Askpop_StopHook, Addr(&stop)}, {KELA_Popstring_String, Addr(string)},
                                     {KELA_Popstring_Button, Addr(button)}});
    ASSERT_NE(pop, nullptr);
    win_ = Win(Group({pop}));
    ASSERT_TRUE(Open(win_));
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win_)));
    tavro::QueueRequesterChoices("file", {{.drawer = "SYS:", .file = "chosen"}});
    Pop(pop, button);
    EXPECT_EQ(seen, "SYS:|chosen");
    EXPECT_STREQ(Text(string, KELA_String_Contents), "keep");
}

} // namespace
