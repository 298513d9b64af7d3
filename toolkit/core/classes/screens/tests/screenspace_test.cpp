// The screen service, Screenspace.kel: the one object of the system, its descriptions
// loaded from "screens.txt", "PublicScreens.prefs" or the screen-mode settings, written
// back in both forms, its clients, and opening and closing described screens.
#include "screens_fixture.h"
#include <graphics/displayinfo.h>
#include <task_harness.h>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

constexpr ULONG kFirstNewID = 11;

// A description with every field chosen, for the text form's golden line.
KEL_PubScreenDesc Chosen() {
    KEL_PubScreenDesc d{};
    strcpy(d.psd_Name, "Work");
    strcpy(d.psd_Title, "Say \"hi\" *now*");
    strcpy(d.psd_Font, "Sans/12");
    d.psd_MW = 1, d.psd_MH = 2, d.psd_MD = 3;
    d.psd_ModeID = 0x8004;
    d.psd_Width = 800, d.psd_Height = 600, d.psd_Depth = 8, d.psd_Overscan = 2;
    d.psd_AutoScroll = d.psd_Behind = d.psd_LikeDesktop = 1;
    d.psd_Colours[0][0] = 0x11223344, d.psd_Colours[0][1] = 0x55667788, d.psd_Colours[0][2] = 0x99aabbcc;
    d.psd_Colours[7][0] = 0xff000000;
    const LONG pens[] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1};
    memcpy(d.psd_Pens, pens, sizeof pens);
    return d;
}

const char kChosenLine[] =
    "N=\"Work\" T=\"Say *\"hi*\" **now**\" F=\"Sans/12\" B=\"\" S=\"\" MM=\"\" MW=1 MH=2 MD=3 ID=32772 W=800 H=600 D=8 "
    "OS=2 AUTOSCROLL BEHIND LIKEQUARN C0=115599 C1=000000 C2=000000 C3=000000 C4=000000 C5=000000 C6=000000 "
    "C7=ff0000 S0=1 S1=0 S2=2 S3=3 S4=4 S5=5 S6=6 S7=7 S8=8 S9=9 S10=10 S11=-1 \n";

std::string Hex28(ULONG mode, UWORD w, UWORD h, UWORD depth, UWORD control) {
    char buf[57];
    snprintf(buf, sizeof buf, "%032x%08lx%04x%04x%04x%04x", 0, static_cast<unsigned long>(mode), w, h, depth, control);
    return buf;
}

} // namespace

class ScreenspaceTest : public ScreensTest {};

// One object for the system, public under its class name.
TEST_F(ScreenspaceTest, CreationGivesTheOneService) {
    Object *a = Service();
    EXPECT_EQ(Service(), a);
    IExec->Forbid();
    EXPECT_EQ(reinterpret_cast<Object *>(IExec->FindSemaphore("Screenspace.kel")), a);
    IExec->Permit();
    KELP_Class *cl = kel_->KEL_GetClass("Screenspace.kel");
    EXPECT_EQ(cl->cl_ObjectCount, 1u);
    kel_->KEL_FreeClass(cl);
}

// Without "screens.txt" and both IFF files the first walk yields the desktop's description
// alone, from the screen-mode settings when they are there.
TEST_F(ScreenspaceTest, FirstWalkWithoutFilesGivesTheDesktopFromTheScreenModeSettings) {
    DimensionInfo dims{};
    ASSERT_TRUE(IGraphics->GetDisplayData(IGraphics->FindDisplayEntry(0x8000), &dims, sizeof dims, DTAG_DIMS, 0x8000));
    const LONG stdWidth = dims.StdOScan.MaxX - dims.StdOScan.MinX + 1, stdHeight = dims.StdOScan.MaxY - dims.StdOScan.MinY + 1;
    struct Case {
        const char *what;
        std::string scrm; // empty: no settings file
        ULONG mode;
        LONG width, height, depth;
        UWORD autoScroll;
    } cases[] = {
        {"no file", "", INVALID_ID, 640, 480, 16, 0},
        {"stored sizes, depth below 16", Hex28(0x8000, 700, 500, 8, 1), 0x8000, 700, 500, 16, 1},
        {"0xffff takes the standard overscan, depth above 32", Hex28(0x8000, 0xffff, 0xffff, 40, 2), 0x8000, stdWidth,
         stdHeight, 32, 0},
        {"an unknown mode keeps 640 x 480", Hex28(0x7777000, 700, 500, 24, 0), 0x7777000, 640, 480, 24, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(tavro::HostPath("ENV:sys/screenmode.prefs"));
        if (!c.scrm.empty()) WriteLayout("ENV:sys/screenmode.prefs", R"({"chunks":[{"id":"SCRM","hex":")" + c.scrm + "\"}]}");
        std::vector<KEL_PubScreenDesc> all = Descs(Service());
        ASSERT_EQ(all.size(), 1u);
        const KEL_PubScreenDesc &d = all[0];
        EXPECT_EQ(d.psd_ID, 1u);
        EXPECT_STREQ(d.psd_Name, "Quarn");
        EXPECT_EQ(d.psd_ModeID, c.mode);
        EXPECT_EQ(d.psd_Width, c.width);
        EXPECT_EQ(d.psd_Height, c.height);
        EXPECT_EQ(d.psd_Depth, c.depth);
        EXPECT_EQ(d.psd_AutoScroll, c.autoScroll);
        EndService();
    }
}

// Lines that do not begin with "N=" or lack a title are passed over; numbers are limited,
// a pen of 0 keeps the default, flags not named are off, "quarn" is the desktop's line.
TEST_F(ScreenspaceTest, TextLinesAreReadWithTheirLimits) {
    WriteText("ENV:kel/screens.txt", "N=\"Big\" T=\"t\" W=20000 H=-5 D=40 OS=9 S3=-300 S1=0 S4=200 NODRAG CHG=3 AUTOCLOSE\n"
                                     " N=\"Indented\" T=\"t\"\n"
                                     "N=\"NoTitle\"\n"
                                     "; N=\"Comment\" T=\"t\"\n"
                                     "N=\"quarn\" T=\"Desk\" W=1024\n");
    Object *space = Service();
    std::vector<KEL_PubScreenDesc> all = Descs(space);
    ASSERT_EQ(all.size(), 2u) << "the desktop's line stands for the desktop: none is made";
    const KEL_PubScreenDesc &big = all[0];
    EXPECT_EQ(big.psd_ID, kFirstNewID);
    EXPECT_STREQ(big.psd_Name, "Big");
    EXPECT_EQ(big.psd_Width, 16383);
    EXPECT_EQ(big.psd_Height, 0);
    EXPECT_EQ(big.psd_Depth, 32);
    EXPECT_EQ(big.psd_Overscan, 4);
    EXPECT_EQ(big.psd_Pens[3], -128);
    EXPECT_EQ(big.psd_Pens[4], 127);
    EXPECT_EQ(big.psd_Pens[1], 1) << "S1=0 keeps the default pen";
    EXPECT_EQ(big.psd_NoDrag, 1);
    EXPECT_EQ(big.psd_AutoScroll, 0);
    EXPECT_EQ(big.psd_LikeDesktop, 0);
    EXPECT_EQ(big.psd_Changed, 0u) << "loaded descriptions are unchanged";
    EXPECT_EQ(all[1].psd_ID, 1u);
    EXPECT_STREQ(all[1].psd_Name, "Quarn");
    EXPECT_EQ(all[1].psd_Width, 1024);

    // Imported again, "quarn" replaces the desktop's description in place.
    WriteText("RAM:more.txt", "N=\"QUARN\" T=\"Again\"\nN=\"Next\" T=\"n\"\n");
    EXPECT_EQ(Do(space, {KELM_Screenspace_Import, Addr("RAM:more.txt")}), 2u);
    all = Descs(space);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_STREQ(all[1].psd_Title, "Again");
    EXPECT_STREQ(all[1].psd_Name, "Quarn");
    EXPECT_EQ(all[2].psd_ID, kFirstNewID + 1);
    EXPECT_EQ(all[2].psd_Changed, 1u) << "added after loading";
    EXPECT_EQ(LONG(Do(space, {KELM_Screenspace_Import, Addr("RAM:none.txt")})), -1);
    EXPECT_EQ(LONG(Do(space, {KELM_Screenspace_Import, Addr("RAM:none.prefs")})), -1);
    EXPECT_EQ(LONG(Do(space, {KELM_Screenspace_Import, Addr("")})), -1);
}

// A written line holds the keywords in their order, quoted texts with their quotes and
// stars escaped; read back it gives the same description, a pen 0 as the default.
TEST_F(ScreenspaceTest, ExportWritesTheGoldenLineThatReadsBack) {
    Object *space = Service();
    ASSERT_EQ(Descs(space).size(), 1u);
    const ULONG id = AddScreen(space, Chosen());
    EXPECT_EQ(id, kFirstNewID);
    EXPECT_EQ(Do(space, {KELM_Screenspace_Export, Addr("RAM:out.txt")}), 0u);
    const std::string text = ReadText("RAM:out.txt");
    const size_t second = text.find('\n') + 1;
    EXPECT_EQ(text.substr(second), kChosenLine);
    EXPECT_EQ(text.compare(0, 10, "N=\"Quarn\" "), 0) << text;
    EXPECT_EQ(Pair(space, id)[0].psd_Changed, 0u) << "an export clears the changed count";

    WriteText("RAM:one.txt", kChosenLine);
    EXPECT_EQ(Do(space, {KELM_Screenspace_Import, Addr("RAM:one.txt")}), 1u);
    std::vector<KEL_PubScreenDesc> all = Descs(space);
    ASSERT_EQ(all.size(), 3u);
    KEL_PubScreenDesc back = all[2], want = Chosen();
    EXPECT_STREQ(back.psd_Title, want.psd_Title);
    EXPECT_EQ(back.psd_Pens[1], 1);
    EXPECT_EQ(back.psd_Colours[0][0] >> 24, 0x11u);
    EXPECT_EQ(back.psd_Colours[0][2] >> 24, 0x99u);
    EXPECT_EQ(back.psd_Colours[7][0] >> 24, 0xffu);
    // Everything but the ID, the changed count, the pen 0 and the colours' low bytes.
    back.psd_ID = want.psd_ID, back.psd_Changed = want.psd_Changed, back.psd_Pens[1] = 0;
    memcpy(back.psd_Colours, want.psd_Colours, sizeof back.psd_Colours);
    EXPECT_EQ(memcmp(&back, &want, sizeof back), 0);
}

// Export 1 writes env:'s text file and the desktop's KPUB record, which reads back with
// skin, monitor and mark; older 1084-byte records read with those three empty, records
// of version 12 or less are skipped.
TEST_F(ScreenspaceTest, TheDesktopRecordIsWrittenAndRecordsOfBothLengthsRead) {
    Object *space = Service();
    KEL_PubScreenDesc desk = Descs(space)[0];
    strcpy(desk.psd_Skin, "Glass");
    strcpy(desk.psd_Monitor, "Wide");
    desk.psd_ModeID = 0x8000, desk.psd_Width = 800, desk.psd_Height = 600, desk.psd_Depth = 24, desk.psd_AutoScroll = 1;
    strcpy(desk.psd_Title, "not written");
    EXPECT_EQ(AddScreen(space, desk), 0u) << "a replaced description answers 0";
    EXPECT_EQ(Do(space, {KELM_Screenspace_Export, 1}), 0u);
    EXPECT_EQ(ReadText("ENV:kel/screens.txt").substr(0, 10), "N=\"Quarn\" ");
    EXPECT_EQ(RunHost("python3 '" + Fixture("kpub_record.py") + "' read '" + tavro::HostPath("ENV:sys/PublicScreens.prefs") + "'"),
              "FORM PREF\nPRHD 6 000000000000\nKPUB 1152 version=20 name=Quarn mode=32768 width=800 height=600 depth=24 "
              "autoscroll=1 skin=Glass desktop=1 monitor=Wide rest=zero\n");
    EXPECT_TRUE(ReadText("ENVARC:kel/screens.txt").empty()) << "argument 1 leaves envarc: alone";

    auto record = [&](int size, int version, int desktop, const char *name, const char *skin, const char *monitor) {
        return RunHost("python3 '" + Fixture("kpub_record.py") + "' make " + std::to_string(size) + " " +
                       std::to_string(version) + " " + std::to_string(desktop) + " '" + name + "' '" + skin + "' '" +
                       monitor + "'")
            .substr(0, size_t(size) * 2);
    };
    WriteLayout("RAM:screens.prefs", R"({"chunks":[{"id":"PRHD","hex":"000000000000"},)"
                                     R"({"id":"KPUB","hex":")" + record(1152, 20, 0, "New", "Sk", "Mon") + R"("},)"
                                     R"({"id":"KPUB","hex":")" + record(1084, 20, 0, "Old", "", "") + R"("},)"
                                     R"({"id":"KPUB","hex":")" + record(1152, 12, 0, "Ancient", "", "") + R"("},)"
                                     R"({"id":"KPUB","hex":")" + record(1000, 20, 0, "Short", "", "") + R"("},)"
                                     R"({"id":"KPUB","hex":")" + record(1152, 20, 1, "Anything", "Dk", "") + R"("},)"
                                     R"({"id":"KPUB","hex":")" + record(1152, 20, 0, std::string(32, 'F').c_str(),
                                                                        std::string(32, 'S').c_str(), "") + R"("}]})");
    EXPECT_EQ(Do(space, {KELM_Screenspace_Import, Addr("RAM:screens.prefs")}), 4u);
    std::vector<KEL_PubScreenDesc> all = Descs(space);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(std::string(all[3].psd_Name), std::string(31, 'F')) << "a full field is cut to end inside it";
    EXPECT_EQ(std::string(all[3].psd_Skin), std::string(31, 'S'));
    EXPECT_STREQ(all[0].psd_Name, "Quarn");
    EXPECT_STREQ(all[0].psd_Skin, "Dk") << "the marked record is the desktop's";
    const KEL_PubScreenDesc &fresh = all[1], &old = all[2];
    EXPECT_STREQ(fresh.psd_Name, "New");
    EXPECT_STREQ(fresh.psd_Title, "T");
    EXPECT_STREQ(fresh.psd_Skin, "Sk");
    EXPECT_STREQ(fresh.psd_Monitor, "Mon");
    EXPECT_EQ(fresh.psd_ModeID, 0x8000u);
    EXPECT_EQ(fresh.psd_Width, 800);
    EXPECT_EQ(fresh.psd_Depth, 8);
    EXPECT_EQ(fresh.psd_Pens[0], 1);
    EXPECT_EQ(fresh.psd_Pens[11], -1);
    EXPECT_EQ(fresh.psd_Colours[0][1], 0x55667788u);
    EXPECT_EQ(fresh.psd_LikeDesktop, 0);
    EXPECT_STREQ(old.psd_Name, "Old");
    EXPECT_STREQ(old.psd_Skin, "");
    EXPECT_STREQ(old.psd_Monitor, "");

    // The export's own record reads back with its skin, monitor and mark.
    EXPECT_EQ(Do(space, {KELM_Screenspace_Import, Addr("ENV:sys/PublicScreens.prefs")}), 1u);
    const KEL_PubScreenDesc &again = Descs(space)[0];
    EXPECT_STREQ(again.psd_Skin, "Glass");
    EXPECT_STREQ(again.psd_Monitor, "Wide");
    EXPECT_EQ(again.psd_Width, 800);
}

// Clients that are shown get each change pushed through their application; the
// applications are asked to refresh that screen; a client that leaves gets nothing more.
TEST_F(ScreenspaceTest, ChangesReachShownClientsAndTheApplications) {
    Object *space = Service();
    ASSERT_EQ(Descs(space).size(), 1u);
    Object *shown = Client(), *hidden = Client();
    Object *open = Win(shown), *closed = Win(hidden);
    ASSERT_TRUE(Open(open));
    (void)closed;
    EXPECT_EQ(Do(space, {KELM_Screenspace_AddClient, Addr(shown)}), 1u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_AddClient, Addr(hidden)}), 1u);
    AppCalls(0);
    const ULONG id = AddScreen(space, Desc(space, "Shared"));
    ASSERT_EQ(id, kFirstNewID);
    EXPECT_TRUE(Updates().updates.empty()) << "updates arrive in the client's own task";
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Updates().updates, (std::vector<std::pair<Object *, ULONG>>{{shown, id}}));
    std::vector<AppCall> refresh = AppCalls(KELM_Application_RefreshScreen);
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].args[0], id);

    // Export 0 brings back the saved state of a changed description and tells of it.
    KEL_PubScreenDesc changed = Pair(space, id)[0];
    strcpy(changed.psd_Title, "Changed");
    EXPECT_EQ(AddScreen(space, changed), 0u);
    EXPECT_STREQ(Pair(space, id)[0].psd_Title, "Changed");
    RunLoopUntilIdle(app_);
    Updates() = ClientUpdates();
    EXPECT_EQ(Do(space, {KELM_Screenspace_Export, 0}), 0u);
    EXPECT_STREQ(Pair(space, id)[0].psd_Title, "KEL Public Screen");
    EXPECT_EQ(memcmp(&Pair(space, id)[0], &Pair(space, id)[1], sizeof(KEL_PubScreenDesc)), 0);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Updates().updates, (std::vector<std::pair<Object *, ULONG>>{{shown, id}}));

    // A removal is told too; an update queued for a client that leaves is dropped.
    Updates() = ClientUpdates();
    EXPECT_EQ(Do(space, {KELM_Dataspace_Remove, id}), id);
    EXPECT_EQ(Do(space, {KELM_Dataspace_Remove, id}), 0u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_RemoveClient, Addr(shown)}), 1u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_RemoveClient, Addr(shown)}), 0u);
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(Updates().updates.empty());
    Do(space, {KELM_Screenspace_RemoveClient, Addr(hidden)});
    EXPECT_EQ(Do(space, {KELM_Screenspace_Preview}), 0u);
}

// 50 client slots; a freed slot is taken again.
TEST_F(ScreenspaceTest, FiftyClientSlots) {
    Object *space = Service();
    std::vector<Object *> clients;
    for (int k = 0; k < 51; k++) clients.push_back(Client());
    for (int k = 0; k < 50; k++) EXPECT_EQ(Do(space, {KELM_Screenspace_AddClient, Addr(clients[k])}), 1u) << k;
    EXPECT_EQ(Do(space, {KELM_Screenspace_AddClient, Addr(clients[50])}), 0u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_RemoveClient, Addr(clients[7])}), 1u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_AddClient, Addr(clients[50])}), 1u);
    for (int k = 0; k < 51; k++) Do(space, {KELM_Screenspace_RemoveClient, Addr(clients[k])});
    for (Object *c : clients) Dispose(c);
}

// Open by ID or by name: the desktop's answers 1 and makes nothing, an open screen answers
// its ID again without a second process; Close ends the screen's process.
TEST_F(ScreenspaceTest, OpenAndCloseDescribedScreens) {
    Object *space = Service();
    const ULONG id = AddScreen(space, Desc(space, "Studio"));
    ASSERT_EQ(id, kFirstNewID);
    KELP_Class *pubscreen = kel_->KEL_GetClass("Pubscreen.kel");
    const ULONG before = pubscreen->cl_ObjectCount;
    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, 1, 0}), 1u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, 0, Addr("QUARN")}), 1u);
    EXPECT_EQ(pubscreen->cl_ObjectCount, before) << "the desktop is never opened";
    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, 0, Addr("")}), 0u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, 99, 0}), 0u);
    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, 0, Addr("Nowhere")}), 0u);

    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, 0, Addr("studio")}), id);
    EXPECT_TRUE(PublicScreenThere("Studio"));
    EXPECT_TRUE(TaskThere("KEL-PubScreen-0000000b"));
    EXPECT_EQ(Do(space, {KELM_Screenspace_Open, id, 0}), id);
    EXPECT_EQ(pubscreen->cl_ObjectCount, before + 1) << "no second screen object";

    EXPECT_EQ(Do(space, {KELM_Screenspace_Close, id}), 1u);
    EXPECT_FALSE(PublicScreenThere("Studio"));
    EXPECT_FALSE(TaskThere("KEL-PubScreen-0000000b"));
    EXPECT_EQ(pubscreen->cl_ObjectCount, before) << "the ended screen's object went";
    EXPECT_EQ(Do(space, {KELM_Screenspace_Close, id}), 0u) << "no such process";
    kel_->KEL_FreeClass(pubscreen);
}

// A process of that name that ignores the break signal: raised to priority 5, checked nine
// times with two ticks after each, and given up.
TEST_F(ScreenspaceTest, CloseGivesUpOnAProcessThatDoesNotEnd) {
    Object *space = Service();
    tavro::testing::TaskGroup group;
    static BYTE release;
    release = IExec->AllocSignal(-1);
    Task *self = IExec->FindTask(nullptr);
    struct Stubborn {
        static void Main() {
            Task *me = IExec->FindTask(nullptr);
            Task *parent = reinterpret_cast<Task *>(me->tc_UserData);
            BYTE own = IExec->AllocSignal(-1);
            me->tc_UserData = reinterpret_cast<APTR>(LONG(own));
            IExec->Signal(parent, 1UL << release);
            IExec->Wait(1UL << own);
            IExec->FreeSignal(own);
        }
    };
    Task *t = group.Spawn("KEL-PubScreen-0000002a", 0, reinterpret_cast<APTR>(&Stubborn::Main), {}, 16384, Addr(self));
    ASSERT_NE(t, nullptr);
    IExec->Wait(1UL << release);
    const UQUAD start = tavro::ClockMicros();
    EXPECT_EQ(Do(space, {KELM_Screenspace_Close, 0x2a}), 0u);
    EXPECT_EQ(tavro::ClockMicros() - start, 18 * 20000u) << "nine waits of two ticks";
    EXPECT_EQ(t->tc_Node.ln_Pri, 5);
    IExec->Signal(t, 1UL << LONG(reinterpret_cast<ULONG>(t->tc_UserData)));
    group.WaitAll();
    IExec->FreeSignal(release);
}

// An application whose setting 36 names a described screen opens it through the service
// when its window opens there; the screen's own reports do not make the application
// refresh (close and reopen) it; closing the application's public screen ends it.
TEST_F(ScreenspaceTest, AnApplicationOpensAndClosesItsOwnPublicScreen) {
    WriteText("ENV:kel/screens.txt", "N=\"Studio\" T=\"Studio\" W=640 H=480 D=8 ID=32768\n");
    SetConfig(36, Addr("Studio"));
    RunLoopUntilIdle(app_); // the settings change is taken in
    Object *win = Win(Area(), {}, false);
    ASSERT_TRUE(Open(win));
    Screen *studio = IIntuition->LockPubScreen("Studio");
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(SystemWindow(win)->WScreen, studio);
    IIntuition->UnlockPubScreen(nullptr, studio);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(SystemWindow(win)->WScreen, studio) << "the window stayed where it opened";
    EXPECT_TRUE(AppCalls(KELM_Application_RefreshScreen).empty());
    Set(win, {{KELA_Window_Open, FALSE}});
    EXPECT_EQ(Do(app_, {KELM_Application_ClosePublic}), 1u);
    EXPECT_FALSE(PublicScreenThere("Studio"));
    EXPECT_FALSE(TaskThere("KEL-PubScreen-0000000b"));
    EXPECT_EQ(Do(app_, {KELM_Application_ClosePublic}), 0u) << "nothing left to close";
}

class ScreenspaceExpungeTest : public KelmasterTest {};

// The library's expunge disposes the object that holds the public lock.
TEST_F(ScreenspaceExpungeTest, TheExpungeEndsTheService) {
    KelmasterIFace *k = Open();
    ASSERT_NE(k, nullptr);
    TagItem none[] = {{TAG_DONE, 0}};
    Object *space = k->KEL_NewObjectA("Screenspace.kel", none);
    ASSERT_NE(space, nullptr);
    Close();
    IExec->Forbid();
    EXPECT_NE(IExec->FindSemaphore("Screenspace.kel"), nullptr) << "the service outlives its last user";
    IExec->Permit();
    Expunge();
    EXPECT_EQ(Loaded(KELMASTERNAME), nullptr);
    IExec->Forbid();
    EXPECT_EQ(IExec->FindSemaphore("Screenspace.kel"), nullptr);
    IExec->Permit();
}
