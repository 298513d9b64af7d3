// Infobox.kcc opened by name: the about window of a real application on 8-bit and 24-bit
// screens. Its header from the application's texts, the credits with their section marks
// spelt out, its title, the logo from the first source that can be had (the program's
// icon through icon.library, the built-in raw image read back pixel by pixel), closing by
// the Ok button through the real input path and by a close request, and opening again
// with the logo made anew and the texts not doubled.
#include "widget_screens.h"
#include <desktop/icon.h>
#include <dos/dosextens.h>
#include <interfaces/dos.h>
#include <interfaces/icon.h>
#include <opened_library.h>
#include <kel/ids/application.h>
#include <kel/ids/group.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/widgets.h>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace kel::testing {
namespace {

constexpr ULONG kOrderEI = 0x45490000, kOrderE = 0x45000000, kOrderD = 0x44000000;

class InfoboxTest : public WidgetScreenTest {
protected:
    static void SetUpTestSuite() {
        WidgetScreenTest::SetUpTestSuite();
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        tavro::testing::InstallModule(KEL_PIXMAP_FILE, "Libs/kel/Pixmap.kel");
        tavro::testing::InstallModule(KEL_BAREIMAGE_FILE, "Libs/kel/Bareimage.kcc");
        tavro::testing::InstallModule(KEL_INFOBOX_FILE, "Libs/kel/Infobox.kcc");
        iconBase_ = IExec->OpenLibrary("icon.library", 39);
        ASSERT_NE(iconBase_, nullptr);
        icon_ = reinterpret_cast<IconIFace *>(IExec->GetInterface(iconBase_, "main", 1, nullptr));
        ASSERT_NE(icon_, nullptr);
        dos_ = new tavro::testing::OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
    }
    static void TearDownTestSuite() {
        delete dos_;
        dos_ = nullptr;
        IDOS = nullptr;
        IExec->DropInterface(reinterpret_cast<Interface *>(icon_));
        IExec->CloseLibrary(iconBase_);
        WidgetScreenTest::TearDownTestSuite();
    }
    void TearDown() override {
        if (home_) IDOS->UnLock(me()->pr_HomeDir);
        if (home_) me()->pr_HomeDir = oldHome_;
        home_ = false;
        if (oldName_) me()->pr_Task.tc_Node.ln_Name = oldName_;
        oldName_ = nullptr;
        tavro::FlushModules();
        WidgetScreenTest::TearDown();
    }
    static Process *me() { return reinterpret_cast<Process *>(IExec->FindTask(nullptr)); }

    // An about window of the application, a member of it, on the test screen or the deep one.
    Object *Infobox(Object *app, std::vector<TagItem> tags, bool deep = false, Screen *on = nullptr) {
        tags.push_back({KELA_Window_Screen, Addr(on ? on : deep ? Deep() : screen_)});
        Object *win = New("Infobox.kcc", tags);
        EXPECT_NE(win, nullptr);
        if (win) Do(app, {OM_ADDMEMBER, Addr(win)});
        return win;
    }
    void Close(Object *app, Object *win) {
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
    static Object *Child(Object *group, LONG n) {
        return reinterpret_cast<Object *>(Do(group, {KELM_Family_GetChild, ULONG(n)}));
    }
    // The parts of the window: the logo group, the header and the credits texts.
    static Object *Upper(Object *win) { return Child(reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject)), 0); }
    static Object *LogoGroup(Object *win) { return Child(Upper(win), 0); }
    static Object *Column(Object *win) {
        return reinterpret_cast<Object *>(Get(Child(Upper(win), 1), KELA_Scrollgroup_Contents));
    }
    static std::string TextOf(Object *text) {
        const auto *t = reinterpret_cast<const char *>(Get(text, KELA_Text_Contents));
        return t ? t : "";
    }
    static std::string Header(Object *win) { return TextOf(Child(Column(win), 0)); }
    static std::string Credits(Object *win) { return TextOf(Child(Column(win), 2)); }
    static LONG Children(Object *group) {
        LONG n = 0;
        while (Child(group, n)) n++;
        return n;
    }
    // The program seen under that name, with PROGDIR: in T:.
    void RunAs(const char *name) {
        if (!oldName_) oldName_ = me()->pr_Task.tc_Node.ln_Name;
        me()->pr_Task.tc_Node.ln_Name = const_cast<char *>(name);
        IDOS->SetProgramName(name);
        if (!home_) {
            oldHome_ = me()->pr_HomeDir;
            me()->pr_HomeDir = IDOS->Lock("T:", SHARED_LOCK);
            home_ = true;
        }
    }
    static void WriteIcon(const std::string &name) {
        DiskObject *icon = icon_->GetDefDiskObject(WBTOOL);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon_->PutDiskObject(name.c_str(), icon));
        icon_->FreeDiskObject(icon);
    }

    static inline Library *iconBase_ = nullptr;
    static inline IconIFace *icon_ = nullptr;
    static inline tavro::testing::OpenedLibrary<DOSIFace> *dos_ = nullptr;
    BPTR oldHome_ = 0;
    bool home_ = false;
    char *oldName_ = nullptr;
};

TEST_F(InfoboxTest, HeaderAndTitleComeFromTheApplication) {
    static const std::string kLongTitle(140, 'i');
    // Wide enough for a window with the longest title.
    Screen *wide = IIntuition->OpenScreenTags(nullptr, SA_Width, 1600, SA_Height, 400, SA_Depth, 8, TAG_END);
    ASSERT_NE(wide, nullptr);
    struct Case {
        std::vector<TagItem> app;
        std::string header, title;
    };
    const Case kCases[] = {
        {{{KELA_Application_Title, Addr("Tester")},
          {KELA_Application_Description, Addr("Tries things")},
          {KELA_Application_Version, Addr("$VER: Tester 1.2 (1.1.2026)")},
          {KELA_Application_Copyright, Addr("2026 Somebody")}},
         "\033bTester\033n\nTries things\n\nTester 1.2 (1.1.2026)\n\nCopyright 2026 Somebody\n",
         "About Tester"},
        // A version that is not a version string is shown whole; an empty text adds no line.
        {{{KELA_Application_Title, Addr("Tester")},
          {KELA_Application_Version, Addr("Tester 3.0")},
          {KELA_Application_Description, Addr("")},
          {KELA_Application_Copyright, Addr("")}},
         "\033bTester\033n\n\nTester 3.0\n", "About Tester"},
        {{{KELA_Application_Title, Addr(kLongTitle.c_str())}}, "", "About " + std::string(121, 'i')},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.title);
        Object *app = App(c.app);
        ASSERT_NE(app, nullptr);
        Object *win = Infobox(app, {{KELA_Infobox_Credits, Addr("%pMe")}}, false, wide);
        ASSERT_TRUE(Open(win));
        EXPECT_EQ(Get(win, KELA_Notify_Version), 20u);
        EXPECT_EQ(Get(win, KELA_Notify_Revision), 36u);
        if (!c.header.empty()) {
            EXPECT_EQ(Header(win), c.header);
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(SystemWindow(win)->Title)), c.title) << "at most 127 characters";
        Close(app, win);
        Drop(app);
    }
    EXPECT_TRUE(IIntuition->CloseScreen(wide));
}

// The credits: a newline, then the source with each section mark spelt out, a tab as four
// blanks, any other character after a mark as itself and a mark at the very end dropped.
TEST_F(InfoboxTest, CreditsSpellOutTheirSectionMarks) {
    const std::pair<const char *, const char *> kCases[] = {
        {"%pA line\n%t\tand more", "\nProgramming:A line\nThanks to:    and more"},
        {"100%% sure, %x marks", "\n100% sure, x marks"},
        {"the end%", "\nthe end"},
        {"%$%?%I%L\n%P%T%W\n%a%d%g\n%i%l%m%s",
         "\nLicense:Disclaimer:Icon:Proofreading:\nAdditional programming:Special thanks to:Web support:\n"
         "Acknowledgements:Documentation:Graphics:\nIcons:Translations:Music:Sound effects:"},
        {"", "\n"},
    };
    for (const auto &[source, expected] : kCases) {
        SCOPED_TRACE(source);
        Object *win = Infobox(app_, {{KELA_Infobox_Credits, Addr(source)}});
        ASSERT_TRUE(Open(win));
        EXPECT_EQ(Credits(win), expected);
        Close(app_, win);
    }
    // A long credits text grows the buffer as often as it needs.
    std::string longer;
    for (int k = 0; k < 60; k++) longer += "%tSomebody\t" + std::to_string(k) + "\n";
    Object *win = Infobox(app_, {{KELA_Infobox_Credits, Addr(longer.c_str())}});
    ASSERT_TRUE(Open(win));
    std::string expected = "\n";
    for (int k = 0; k < 60; k++) expected += "Thanks to:Somebody    " + std::to_string(k) + "\n";
    EXPECT_EQ(Credits(win), expected);
    Close(app_, win);
}

// The raw image: two pixels, read back exactly from the deep screen.
TEST_F(InfoboxTest, TheLogoIsTheFirstSourceThatCanBeHad) {
    static const ULONG kBlock[] = {2, 1, 1, 0, 0xFF000000, 0xFF000000};
    static const ULONG kPixels[] = {0xFF0000, 0x00FF00};
    WriteIcon("T:Tester");
    RunAs("T:Tester");
    struct Case {
        ULONG order;
        const char *file;
        const void *data;
        enum { None, Image, Icon } shows;
    };
    const Case kCases[] = {
        {kOrderEI, "T:no such picture", kBlock, Case::Image},
        {kOrderE, "T:no such picture", kBlock, Case::None},
        {kOrderEI, "", nullptr, Case::None},
        {0, nullptr, kBlock, Case::None},
        {0x44454900, "T:no such picture", kBlock, Case::Icon},
        {0x49440000, nullptr, kBlock, Case::Image},
    };
    for (bool deep : {false, true})
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::to_string(c.order) + (deep ? " deep" : ""));
            std::vector<TagItem> tags = {{KELA_Infobox_LogoOrder, c.order}};
            if (c.file) tags.push_back({KELA_Infobox_LogoFile, Addr(c.file)});
            if (c.data) tags.push_back({KELA_Infobox_LogoData, Addr(c.data)});
            Object *win = Infobox(app_, tags, deep);
            ASSERT_TRUE(Open(win));
            RunLoopUntilIdle(app_);
            Object *group = LogoGroup(win);
            ASSERT_EQ(Children(group), c.shows == Case::None ? 1 : 2) << "the logo in front of the space";
            Object *logo = Child(group, 0);
            if (c.shows == Case::Image) {
                const Box b = Inner(logo);
                EXPECT_EQ(b.width, 2);
                EXPECT_EQ(b.height, 1);
                for (LONG k = 0; deep && k < 2; k++) EXPECT_EQ(ColourAt(win, b.left + k, b.top), kPixels[k]) << k;
            } else if (c.shows == Case::Icon) {
                // What icon.library draws of the same icon, on a bitmap like the screen's.
                DiskObject *icon = icon_->GetIconTags("T:Tester", ICONGETA_Screen, Addr(ScreenOfWin(win)), TAG_DONE);
                ASSERT_NE(icon, nullptr);
                Rectangle r{};
                ASSERT_TRUE(icon_->GetIconRectangle(nullptr, icon, nullptr, &r, ICONDRAWA_Borderless, TRUE,
                                                    ICONDRAWA_Frameless, TRUE, TAG_DONE));
                const Box b = Inner(logo);
                EXPECT_EQ(b.width, r.MaxX - r.MinX + 1);
                EXPECT_EQ(b.height, r.MaxY - r.MinY + 1);
                RastPort rp;
                IGraphics->InitRastPort(&rp);
                rp.BitMap = IGraphics->AllocBitMap(ULONG(b.width), ULONG(b.height), deep ? 24 : 8, BMF_CLEAR,
                                                   ScreenOfWin(win)->RastPort.BitMap);
                ASSERT_NE(rp.BitMap, nullptr);
                icon_->DrawIconState(&rp, icon, nullptr, 0, 0, IDS_NORMAL, ICONDRAWA_Borderless, TRUE,
                                     ICONDRAWA_Frameless, TRUE, ICONDRAWA_EraseBackground, FALSE,
                                     ICONDRAWA_Transparency, 255, TAG_DONE);
                size_t differ = 0, inked = 0;
                for (LONG y = 0; y < b.height; y++)
                    for (LONG x = 0; x < b.width; x++) {
                        const ULONG drawn = ULONG(IGraphics->GetPixel(&rp, WORD(x), WORD(y))) & (deep ? 0xFFFFFF : ~0u);
                        if (drawn == 0) continue; // left clear: the window's background shows there
                        inked++;
                        if (drawn != At(win, b.left + x, b.top + y)) differ++;
                    }
                EXPECT_GT(inked, 0u);
                EXPECT_EQ(differ, 0u);
                IGraphics->FreeBitMap(rp.BitMap);
                icon_->FreeDiskObject(icon);
            }
            Close(app_, win);
        }
}

// A program started from APPDIR: has its icon looked up under PROGDIR: by its file name,
// whatever the case of the name.
TEST_F(InfoboxTest, AProgramFromAppdirFindsItsIconInProgdir) {
    WriteIcon("T:Launched");
    for (const char *name : {"APPDIR:Tools/Launched", "appdir:Launched", "AppDir:Deep/er/Launched"}) {
        SCOPED_TRACE(name);
        RunAs(name);
        Object *win = Infobox(app_, {{KELA_Infobox_LogoOrder, kOrderD}});
        ASSERT_TRUE(Open(win));
        EXPECT_EQ(Children(LogoGroup(win)), 2);
        Close(app_, win);
    }
    RunAs("Unknown");
    Object *win = Infobox(app_, {{KELA_Infobox_LogoOrder, kOrderD}});
    ASSERT_TRUE(Open(win));
    EXPECT_EQ(Children(LogoGroup(win)), 1) << "no icon of that name";
    Close(app_, win);
}

// The Ok button and a close request both close the window from the application's loop;
// opened again, it makes its logo anew and builds its texts from empty.
TEST_F(InfoboxTest, OkAndCloseRequestCloseItAndItOpensAgainWhole) {
    static const ULONG kBlock[] = {1, 1, 1, 0, 0x10203000};
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        Object *win = Infobox(app_, {{KELA_Infobox_Credits, Addr("%pMe")},
                                     {KELA_Infobox_LogoOrder, 0x49000000},
                                     {KELA_Infobox_LogoData, Addr(kBlock)}},
                              deep);
        ASSERT_TRUE(Open(win));
        ASSERT_TRUE(tavro::driver::ActivateWindow(SystemWindow(win)));
        RunLoopUntilIdle(app_);
        const std::string header = Header(win), credits = Credits(win);
        EXPECT_EQ(credits, "\nProgramming:Me");
        // The button: the middle of the bottom row.
        Object *buttons = Child(reinterpret_cast<Object *>(Get(win, KELA_Window_RootObject)), 1);
        Object *ok = Child(buttons, 1);
        ASSERT_NE(ok, nullptr);
        ClickAt(win, MidX(ok), MidY(ok));
        EXPECT_EQ(Get(win, KELA_Window_Open), FALSE) << "Ok closes it";
        EXPECT_EQ(Children(LogoGroup(win)), 1) << "the logo went with it";
        ASSERT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Children(LogoGroup(win)), 2);
        EXPECT_EQ(Header(win), header);
        EXPECT_EQ(Credits(win), credits) << "not doubled";
        Set(win, {{KELA_Window_CloseRequest, TRUE}});
        EXPECT_EQ(Get(win, KELA_Window_Open), TRUE) << "closed later, not from inside the notification";
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Get(win, KELA_Window_Open), FALSE);
        Close(app_, win);
    }
}

} // namespace
} // namespace kel::testing
