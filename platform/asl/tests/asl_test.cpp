// asl.library opened by name: requesters answered by the scripted choices and logged
// with their settings.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/asl.h>
#include <proto/dos.h>
#include <proto/graphics.h>
#include <dos/dosasl.h>
#include <tavro/host.h>
#include <algorithm>
#include <string>
#include <vector>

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
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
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
    EXPECT_STREQ(fr->fr_Drawer, "SYS:");
    EXPECT_STREQ(fr->fr_File, "old.iff");

    tavro::RequesterChoice choice;
    choice.drawer = "RAM:Pictures";
    choice.file = "new.iff";
    choice.pattern = "#?.iff";
    tavro::QueueRequesterChoices("file", {choice});
    ASSERT_TRUE(Asl()->AslRequestTags(fr, ASLFR_InitialPattern, "#?.ilbm", ASLFR_DoPatterns, TRUE, ASLFR_DoSaveMode,
                                      TRUE, TAG_DONE));
    EXPECT_STREQ(fr->fr_Drawer, "RAM:Pictures");
    EXPECT_STREQ(fr->fr_File, "new.iff");
    EXPECT_STREQ(fr->fr_Pattern, "#?.iff");
    EXPECT_EQ(fr->fr_NumArgs, 0);

    // No choice left: cancelled, the last answer stays, and the next request starts there.
    EXPECT_FALSE(Asl()->AslRequest(fr, nullptr));
    EXPECT_STREQ(fr->fr_File, "new.iff");
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, "file");
    EXPECT_EQ(log[0].title, "Open a picture");
    EXPECT_EQ(log[0].text, "drawer=\"SYS:\" file=\"old.iff\" pattern=\"#?.ilbm\" save patterns");
    EXPECT_EQ(log[0].answer, 1);
    EXPECT_EQ(log[1].text, "drawer=\"RAM:Pictures\" file=\"new.iff\" pattern=\"#?.iff\" save patterns");
    EXPECT_EQ(log[1].answer, 0);
    Asl()->FreeAslRequest(fr);
}

TEST_F(AslTest, MultiSelectGivesAnArgumentListWithLocks) {
    BPTR folder = IDOS->CreateDir("RAM:Docs");
    ASSERT_NE(folder, 0);
    IDOS->UnLock(folder);
    auto *fr = static_cast<FileRequester *>(Asl()->AllocAslRequestTags(ASL_FileRequest, ASLFR_Flags1,
                                                                      FRF_DOMULTISELECT, TAG_DONE));
    ASSERT_NE(fr, nullptr);
    tavro::RequesterChoice choice;
    choice.drawer = "RAM:Docs";
    choice.files = {"a.txt", "b.txt"};
    tavro::RequesterChoice missing = choice;
    missing.drawer = "RAM:NoSuchDrawer";
    tavro::QueueRequesterChoices("file", {choice, missing});
    ASSERT_TRUE(Asl()->AslRequest(fr, nullptr));
    ASSERT_EQ(fr->fr_NumArgs, 2);
    EXPECT_STREQ(fr->fr_ArgList[0].wa_Name, "a.txt");
    EXPECT_STREQ(fr->fr_ArgList[1].wa_Name, "b.txt");
    char name[64];
    ASSERT_TRUE(IDOS->NameFromLock(fr->fr_ArgList[1].wa_Lock, name, sizeof name));
    EXPECT_STREQ(name, "RAM:Docs");
    // A drawer that is not there cannot be answered with locks on it.
    EXPECT_FALSE(Asl()->AslRequest(fr, nullptr));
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
    mode.width = 800;
    tavro::QueueRequesterChoices("screenmode", {mode});
    ASSERT_TRUE(Asl()->AslRequestTags(sm, ASLSM_InitialDisplayDepth, 16, TAG_DONE));
    EXPECT_EQ(sm->sm_DisplayID, 0x50031000u);
    EXPECT_EQ(sm->sm_DisplayWidth, 800u);
    EXPECT_EQ(sm->sm_DisplayHeight, 480u);
    EXPECT_EQ(sm->sm_DisplayDepth, 16);
    Asl()->FreeAslRequest(sm);

    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, "font");
    EXPECT_EQ(log[0].text, "font=\"DejaVu Sans.font\" size=11 style=0 dostyle");
    EXPECT_EQ(log[1].kind, "screenmode");
    EXPECT_EQ(log[1].text, "mode=0 width=640 height=480 depth=16");

    EXPECT_EQ(Asl()->AllocAslRequest(3, nullptr), nullptr);
    int notARequester = 0;
    Asl()->FreeAslRequest(&notARequester); // logged, left alone
    EXPECT_FALSE(Asl()->AslRequest(&notARequester, nullptr));
}

// A filter hook that writes down every call and hides what its rule says.
struct FilterCalls {
    struct Call {
        APTR requester;
        std::string drawer; // fr_Drawer during the call (file requesters)
        std::string name;   // the entry (file requesters)
        bool isDrawer;
        ULONG mode;         // the message (screen-mode requesters)
    };
    std::vector<Call> calls;
    bool (*offers)(const Call &);
    bool fileRequests = true;
    Hook hook{};

    explicit FilterCalls(bool (*rule)(const Call &)) : offers(rule) {
        hook.h_Entry = [](Hook *h, APTR requester, APTR message) -> ULONG {
            auto *self = static_cast<FilterCalls *>(h->h_Data);
            Call call{requester, "", "", false, 0};
            if (self->fileRequests) {
                auto *fr = static_cast<FileRequester *>(requester);
                auto *anchor = static_cast<AnchorPath *>(message);
                call.drawer = fr->fr_Drawer ? fr->fr_Drawer : "";
                call.name = anchor->ap_Info.fib_FileName;
                call.isDrawer = anchor->ap_Info.fib_DirEntryType > 0;
            } else {
                call.mode = reinterpret_cast<ULONG>(message);
            }
            self->calls.push_back(call);
            return self->offers(call) ? 1 : 0;
        };
        hook.h_Data = this;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call &c : calls) names.push_back(c.name);
        std::sort(names.begin(), names.end());
        return names;
    }
};

void MakeFile(const char *name) {
    BPTR fh = IDOS->Open(name, MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    IDOS->Close(fh);
}

void MakeDrawer(const char *name) {
    BPTR lock = IDOS->CreateDir(name);
    ASSERT_NE(lock, 0) << name;
    IDOS->UnLock(lock);
}

tavro::RequesterChoice FileChoice(const std::string &drawer, const std::string &file) {
    tavro::RequesterChoice c;
    c.drawer = drawer;
    c.file = file;
    return c;
}

bool HidesTextFiles(const FilterCalls::Call &c) {
    return c.name.size() < 4 || c.name.compare(c.name.size() - 4, 4, ".txt") != 0;
}

TEST_F(AslTest, FileFilterHookSeesEachEntryOfTheDrawerBeingRead) {
    MakeDrawer("RAM:Pics");
    MakeDrawer("RAM:Pics/Old.txt");
    MakeFile("RAM:Pics/a.iff");
    MakeFile("RAM:Pics/b.txt");
    FilterCalls filter(HidesTextFiles);
    auto *fr = static_cast<FileRequester *>(Asl()->AllocAslRequestTags(
        ASL_FileRequest, ASLFR_InitialDrawer, "SYS:", ASLFR_FilterFunc, &filter.hook, TAG_DONE));
    ASSERT_NE(fr, nullptr);

    // The hidden file is not answered and no choice is left: cancelled, and the drawer
    // field names the folder only while the hook runs.
    tavro::QueueRequesterChoices("file", {FileChoice("RAM:Pics", "B.TXT")});
    EXPECT_FALSE(Asl()->AslRequest(fr, nullptr));
    EXPECT_STREQ(fr->fr_Drawer, "SYS:");
    EXPECT_EQ(filter.Names(), (std::vector<std::string>{"a.iff", "b.txt"})) << "drawers are not filtered";
    for (const auto &call : filter.calls) {
        EXPECT_EQ(call.requester, fr);
        EXPECT_EQ(call.drawer, "RAM:Pics");
        EXPECT_FALSE(call.isDrawer);
    }

    // With drawers filtered the hook sees them too; the next choice after a hidden one is
    // answered, and a typed name the drawer does not list is not the hook's to hide.
    filter.calls.clear();
    tavro::QueueRequesterChoices("file", {FileChoice("RAM:Pics", "b.txt"), FileChoice("RAM:Pics", "a.iff"),
                                          FileChoice("RAM:Pics", "new.txt")});
    ASSERT_TRUE(Asl()->AslRequestTags(fr, ASLFR_FilterDrawers, TRUE, TAG_DONE));
    EXPECT_STREQ(fr->fr_Drawer, "RAM:Pics");
    EXPECT_STREQ(fr->fr_File, "a.iff");
    EXPECT_EQ(filter.Names(), (std::vector<std::string>{"Old.txt", "Old.txt", "a.iff", "a.iff", "b.txt", "b.txt"}));
    EXPECT_TRUE(std::any_of(filter.calls.begin(), filter.calls.end(), [](const auto &c) { return c.isDrawer; }));
    ASSERT_TRUE(Asl()->AslRequest(fr, nullptr));
    EXPECT_STREQ(fr->fr_File, "new.txt");

    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].text, "drawer=\"SYS:\" file=\"\" pattern=\"#?\" filter");
    EXPECT_EQ(log[1].text, "filter hid file=\"B.TXT\" drawer=\"RAM:Pics\"");
    EXPECT_EQ(log[1].answer, 0);
    EXPECT_EQ(log[2].answer, 0) << "nothing left to choose";
    EXPECT_EQ(log[3].text, "drawer=\"SYS:\" file=\"\" pattern=\"#?\" filter filterdrawers");
    EXPECT_EQ(log[4].text, "filter hid file=\"b.txt\" drawer=\"RAM:Pics\"");
    EXPECT_EQ(log[5].answer, 1);
    EXPECT_EQ(log[6].answer, 1);
    Asl()->FreeAslRequest(fr);
}

TEST_F(AslTest, MultiSelectNamingAHiddenFileIsNotAnswered) {
    MakeDrawer("RAM:Notes");
    MakeFile("RAM:Notes/a.doc");
    MakeFile("RAM:Notes/b.txt");
    FilterCalls filter(HidesTextFiles);
    auto *fr = static_cast<FileRequester *>(Asl()->AllocAslRequestTags(
        ASL_FileRequest, ASLFR_DoMultiSelect, TRUE, ASLFR_FilterFunc, &filter.hook, TAG_DONE));
    ASSERT_NE(fr, nullptr);
    tavro::RequesterChoice both = FileChoice("RAM:Notes", "");
    both.files = {"a.doc", "b.txt"};
    tavro::RequesterChoice one = both;
    one.files = {"a.doc"};
    tavro::QueueRequesterChoices("file", {both, one});
    ASSERT_TRUE(Asl()->AslRequest(fr, nullptr));
    ASSERT_EQ(fr->fr_NumArgs, 1);
    EXPECT_STREQ(fr->fr_ArgList[0].wa_Name, "a.doc");
    Asl()->FreeAslRequest(fr);
}

TEST_F(AslTest, ScreenModeFilterHookRunsOverEveryModeOfTheDatabase) {
    OpenedLibrary<GfxIFace> gfx("graphics.library", 54);
    ASSERT_TRUE(gfx);
    std::vector<ULONG> database;
    for (ULONG id = gfx->NextDisplayId(INVALID_ID); id != INVALID_ID && database.size() < 1000; id = gfx->NextDisplayId(id))
        database.push_back(id);
    ASSERT_FALSE(database.empty());

    FilterCalls filter([](const FilterCalls::Call &c) { return (c.mode & MONITOR_ID_MASK) == PAL_MONITOR_ID; });
    filter.fileRequests = false;
    auto *sm = static_cast<ScreenModeRequester *>(Asl()->AllocAslRequest(ASL_ScreenModeRequest, nullptr));
    ASSERT_NE(sm, nullptr);
    auto mode = [](ULONG id) {
        tavro::RequesterChoice c;
        c.displayID = id;
        return c;
    };
    const ULONG palHires = PAL_MONITOR_ID | HIRES_KEY, ntscHires = NTSC_MONITOR_ID | HIRES_KEY;
    // Hidden, then not in the database at all, then offered.
    tavro::QueueRequesterChoices("screenmode", {mode(ntscHires), mode(PAL_MONITOR_ID | 0x0FF0), mode(palHires)});
    ASSERT_TRUE(Asl()->AslRequestTags(sm, ASLSM_FilterFunc, &filter.hook, TAG_DONE));
    EXPECT_EQ(sm->sm_DisplayID, palHires);
    std::vector<ULONG> asked;
    for (const auto &call : filter.calls) {
        EXPECT_EQ(call.requester, sm);
        asked.push_back(call.mode);
    }
    EXPECT_EQ(asked, database);

    // Only hidden modes scripted: cancelled, and the last answer stays.
    tavro::QueueRequesterChoices("screenmode", {mode(ntscHires)});
    EXPECT_FALSE(Asl()->AslRequest(sm, nullptr));
    EXPECT_EQ(sm->sm_DisplayID, palHires);
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0].text, "mode=0 width=640 height=480 depth=8 filter");
    EXPECT_EQ(log[1].text, "filter hid mode=" + std::to_string(ntscHires));
    EXPECT_EQ(log[3].text, "filter hid mode=" + std::to_string(PAL_MONITOR_ID | 0x0FF0));
    EXPECT_EQ(log[4].answer, 1);
    EXPECT_EQ(log[6].text, "filter hid mode=" + std::to_string(ntscHires));
    EXPECT_EQ(log[7].answer, 0);
    Asl()->FreeAslRequest(sm);
}

} // namespace
