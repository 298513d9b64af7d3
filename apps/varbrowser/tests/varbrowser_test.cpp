// The environment browser's window built as the program builds it, on the test's task,
// over the real Foldview.kel and Flowtext.kel: ENV: as dos lists it, values shown by a
// click, Save and Delete pressed through the input device, the close request ending the
// loop; and the quoting of command arguments.
#include "window_fixture.h"
#include "../browser.h"
#include <opened_library.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <kel/list.h>
#include <proto/dos.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

struct DOSIFace *IDOS = nullptr;

namespace {

// The assertion ends only this helper, so after a failed Open the calling test is marked as failed
// but runs on.
void WriteVar(const std::string &name, const std::string &value) {
    BPTR fh = IDOS->Open(("ENV:" + name).c_str(), MODE_NEWFILE);
    ASSERT_TRUE(fh) << name;
    IDOS->Write(fh, value.data(), LONG(value.size()));
    IDOS->Close(fh);
}
bool Exists(const std::string &name) {
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    // UnLock takes a zero lock without harm, so a missing file needs no branch.
    IDOS->UnLock(lock);
    return lock != 0;
}
// ENV:'s entries as dos's own examine calls list them.
std::set<std::string> EnvNames() {
    std::set<std::string> out;
    BPTR lock = IDOS->Lock("ENV:", SHARED_LOCK);
    auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    // Examine describes ENV: itself and prepares the block; the entries come from the ExNext calls
    // after it. Without a lock the set stays empty.
    if (lock && fib && IDOS->Examine(lock, fib))
        while (IDOS->ExNext(lock, fib)) out.insert(fib->fib_FileName);
    IDOS->FreeDosObject(DOS_FIB, fib);
    IDOS->UnLock(lock);
    return out;
}

class VarbrowserTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        const std::string sys = getenv("TAVRO_SYS");
        tavro::testing::InstallModule(sys + "/Libs/kellocale.library", "Libs/kellocale.library");
        tavro::testing::InstallModule(sys + "/Libs/kel/Foldview.kel", "Libs/kel/Foldview.kel");
        tavro::testing::InstallModule(sys + "/Libs/kel/Flowtext.kel", "Libs/kel/Flowtext.kel");
        tavro::testing::InstallModule(STAND_IN_EDITOR_FILE, "C/ed");
    }
    void SetUp() override {
        WindowTest::SetUp();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
    }
    void TearDown() override {
        // The last application made goes first, and all must be gone before the modules are
        // flushed and dos is given up.
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        // Foldview.kel keeps its thumbnails until it leaves memory.
        tavro::FlushModules();
        dos_.reset();
        IDOS = nullptr;
        WindowTest::TearDown();
    }
    // Serves the browser's loop for a while, carrying out what it returns; false once it
    // returned the quit request.
    bool Serve(varbrowser::Browser *b, int rounds = 60) {
        for (int i = 0; i < rounds; i++) {
            ULONG signals = 0;
            const LONG id = LONG(Do(b->app, {KELM_Application_Input, Addr(&signals)}));
            if (!varbrowser::Act(b, id)) return false;
            // Takes the place of the program's Wait, which could block the test for good when no
            // input comes. Only an idle round costs a tick, so 60 idle rounds last about 1.2
            // seconds while pending IDs are served without delay.
            if (!id) IDOS->Delay(1);
        }
        return true;
    }
    static std::vector<std::string> Names(Object *list) {
        std::vector<std::string> out;
        const LONG n = LONG(Get(list, KELA_List_Entries));
        for (LONG i = 0; i < n; i++) {
            FileInfoBlock *fib = nullptr;
            Do(list, {KELM_List_GetEntry, ULONG(i), Addr(&fib)});
            // An entry that can't be read still takes a place, so that an index in the result
            // stays the row number ClickRow needs.
            out.push_back(fib ? fib->fib_FileName : "");
        }
        return out;
    }
    void ClickRow(varbrowser::Browser *b, LONG row, bool twice = false) {
        // The position comes from List.kel's own instance data, so the object passed must be the
        // list, not the Listview around it.
        auto *d = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), b->varList));
        const KEL_AreaData *a = KEL_AREADATA(d->ld_EntryArea);
        const LONG h = LONG(Get(b->varList, KELA_List_EntryHeight)), top = LONG(Get(b->varList, KELA_List_TopPixel));
        // Aims at the middle of the row, less what is scrolled away: row 3 with height 10 and 20
        // pixels scrolled off gives 30 - 20 + 5 = 15 pixels below the top of the entries. The row
        // has to be in view.
        const WORD x = WORD(a->mad_Left + 10), y = WORD(a->mad_Top + a->mad_AddTop + row * h - top + h / 2);
        tavro::driver::ClickAt(SystemWindow(b->window), x, y);
        // Follows with no pause between, so that the two clicks count as a double click.
        if (twice) tavro::driver::ClickAt(SystemWindow(b->window), x, y);
        tavro::driver::Pause(1000000);
    }
    void ClickButton(varbrowser::Browser *b, Object *button) {
        const KEL_AreaData *a = KEL_AREADATA(button);
        tavro::driver::ClickAt(SystemWindow(b->window), WORD(a->mad_Left + a->mad_Width / 2), WORD(a->mad_Top + a->mad_Height / 2));
        tavro::driver::Pause(1000000);
    }
    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
};

TEST_F(VarbrowserTest, BrowsesShowsSavesAndDeletes) {
    // Longer than the browser's 2048-byte buffer, to show where a value is cut.
    const std::string longValue(3000, 'v');
    WriteVar("plain", "a value");
    WriteVar("with space", "spaced");
    WriteVar("quote\"d", "quoted value");
    WriteVar("star*name", "starred");
    WriteVar("long", longValue);
    static varbrowser::Browser b{};
    // The object is static for its size, so it is reset here to drop what an earlier run of the
    // test left in it.
    b = varbrowser::Browser{};
    b.kel = kel_;
    b.dos = IDOS;
    ASSERT_TRUE(varbrowser::Build(&b));
    // Registered straight after Build, so that TearDown disposes of the application even when a
    // later assertion ends the test.
    apps_.push_back(b.app);
    Set(b.window, {{KELA_Window_Open, TRUE}});
    ASSERT_TRUE(Get(b.window, KELA_Window_Open));
    // The directory is not read at once, so the loop is served round by round, 200 at most, until
    // the status is reached; the assertion after it catches a timeout.
    for (int i = 0; i < 200 && Get(b.varList, KELA_Foldview_Status) != 2; i++) Serve(&b, 1);
    ASSERT_EQ(Get(b.varList, KELA_Foldview_Status), 2u);
    const std::vector<std::string> shown = Names(b.varList);
    // Compared as sets, because the list and dos may order the names differently.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), EnvNames());
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(b.window)));

    // Looks the row up at each call, as rows move when an entry is deleted. Serving afterwards
    // lets the change of the active line reach Act as kShow.
    auto select = [&](const std::string &name) {
        const auto names = Names(b.varList);
        const auto it = std::find(names.begin(), names.end(), name);
        ASSERT_NE(it, names.end()) << name;
        ClickRow(&b, LONG(it - names.begin()));
        Serve(&b, 5);
    };
    // A click shows the value; a long one is cut to the buffer.
    select("plain");
    EXPECT_STREQ(Text(b.text, KELA_Flowtext_Text), "a value");
    select("long");
    EXPECT_EQ(std::string(Text(b.text, KELA_Flowtext_Text)), longValue.substr(0, 2047));

    // Save copies the variable to ENVARC: under exactly its name.
    for (const char *name : {"quote\"d", "star*name", "with space"}) {
        select(name);
        ClickButton(&b, b.save);
        Serve(&b, 5);
        EXPECT_EQ(tavro::testing::ReadDosFile((std::string("ENVARC:") + name).c_str()),
                  tavro::testing::ReadDosFile((std::string("ENV:") + name).c_str()))
            << name;
        // Comparing contents alone could pass if both reads came back empty, so the copy's
        // existence is checked too.
        EXPECT_TRUE(Exists(std::string("ENVARC:") + name)) << name;
    }
    // Delete removes the file and the line.
    select("with space");
    ClickButton(&b, b.remove);
    Serve(&b, 5);
    EXPECT_FALSE(Exists("ENV:with space"));
    const std::vector<std::string> after = Names(b.varList);
    EXPECT_EQ(std::find(after.begin(), after.end(), "with space"), after.end());
    // The entry that became active shows its own value.
    const LONG active = LONG(Get(b.varList, KELA_List_Active));
    ASSERT_GE(active, 0);
    // A null text counts as empty, since std::string can't be built from null. The cut to 2047 is
    // needed because the entry that became active may be "long".
    EXPECT_EQ(std::string(Text(b.text, KELA_Flowtext_Text) ? Text(b.text, KELA_Flowtext_Text) : ""),
              tavro::testing::ReadDosFile(("ENV:" + after[size_t(active)]).c_str()).substr(0, 2047));

    // The close gadget is the quit request.
    Set(b.window, {{KELA_Window_CloseRequest, TRUE}});
    EXPECT_FALSE(Serve(&b, 5));
}

// Edit, by the button and by a double click, starts the editor in C: on exactly the
// chosen variable's file, whatever its name holds.
TEST_F(VarbrowserTest, EditStartsTheEditorOnTheVariable) {
    const char *names[] = {"to edit", "quote\"d", "star*name"};
    for (const char *name : names) WriteVar(name, "value");
    static varbrowser::Browser b{};
    b = varbrowser::Browser{};
    b.kel = kel_;
    b.dos = IDOS;
    ASSERT_TRUE(varbrowser::Build(&b));
    apps_.push_back(b.app);
    Set(b.window, {{KELA_Window_Open, TRUE}});
    for (int i = 0; i < 200 && Get(b.varList, KELA_Foldview_Status) != 2; i++) Serve(&b, 1);
    ASSERT_EQ(Get(b.varList, KELA_Foldview_Status), 2u);
    ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(b.window)));
    for (const char *name : names) {
        const auto shown = Names(b.varList);
        const auto it = std::find(shown.begin(), shown.end(), name);
        ASSERT_NE(it, shown.end()) << name;
        ClickRow(&b, LONG(it - shown.begin()));
        Serve(&b, 5);
        ClickButton(&b, b.edit);
        Serve(&b, 5);
        EXPECT_EQ(tavro::testing::ReadDosFile((std::string("ENV:") + name).c_str()), "value\nedited sticky") << name;
    }
    // A double click on a row edits it too.
    const auto shown = Names(b.varList);
    const LONG row = LONG(std::find(shown.begin(), shown.end(), "to edit") - shown.begin());
    ClickRow(&b, row, true);
    Serve(&b, 5);
    // The button loop had already edited this file once, so the double click must add exactly one
    // more line.
    EXPECT_EQ(tavro::testing::ReadDosFile("ENV:to edit"), "value\nedited sticky\nedited sticky");
    for (const char *name : names) IDOS->DeleteFile((std::string("ENV:") + name).c_str());
}

TEST_F(VarbrowserTest, QuotesEveryArgumentWhole) {
    struct Case {
        const char *text, *quoted;
    } cases[] = {
        {"env:plain", "\"env:plain\""},
        {"env:a b", "\"env:a b\""},
        {"env:q\"x", "\"env:q*\"x\""},
        {"env:s*t", "\"env:s**t\""},
        {"env:l\nm", "\"env:l*Nm\""},
        {"env:e\033f", "\"env:e*Ef\""},
    };
    for (const Case &c : cases) {
        char out[64];
        ASSERT_TRUE(varbrowser::QuoteArgument(c.text, out, sizeof out)) << c.text;
        EXPECT_STREQ(out, c.quoted);
    }
    // The opening quote and "env:" fill five bytes and the sixth is kept for the zero, so the "l"
    // is refused.
    char small[6];
    EXPECT_FALSE(varbrowser::QuoteArgument("env:long", small, sizeof small));
}

} // namespace
