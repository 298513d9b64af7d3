// Backdropedit.kel and Inkedit.kel loaded by name: texts read into the swatch marks and the
// pages, swatches and browser entries picked with the pointer, the file page driven by
// mouse and keys, the notice held back while the pointer moves, and the pickers that open
// them; what a picker then shows is what the core draws for the same text.
#include "played_input.h"
#include <opened_library.h>
#include <kel/foldview.h>
#include <kel/list.h>
#include <proto/dos.h>
#include <dos/dos.h>
#include <kel/ids/application.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/window.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace kel::testing {
namespace {

class BackdropeditTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_BACKDROPEDIT_FILE, "Backdropedit.kel"}, {KEL_INKEDIT_FILE, "Inkedit.kel"},
                        {KEL_GLYPHGALLERY_FILE, "Glyphgallery.kel"}, {KEL_PICTUREVIEW_FILE, "Pictureview.kel"},
                        {KEL_INKVIEW_FILE, "Inkview.kel"}, {KEL_POPBACKDROP_FILE, "Popbackdrop.kel"},
                        {KEL_POPINK_FILE, "Popink.kel"}, {KEL_SCALE_FILE, "Scale.kel"},
                        {FOLDVIEW_FILE, "Foldview.kel"}, {PANEL_FILE, "Panel.kel"}, {PATHPICKER_FILE, "Pathpicker.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
    }
    static void All(Object *group, std::vector<Object *> *out) {
        for (Object *c : Children(group)) {
            out->push_back(c);
            if (KEL_AREADATA(c)->mad_Flags & KELADF_GROUP) All(c, out);
        }
    }
    // The swatch of the editor that sets this text.
    static Object *Swatch(Object *editor, const char *text) {
        std::vector<Object *> all;
        All(editor, &all);
        for (Object *o : all) {
            const char *user = Text(o, KELA_Notify_UserData);
            if (user && Get(o, KELA_Text_PreParse) && !strcmp(user, text)) return o;
        }
        return nullptr;
    }
    static std::vector<std::string> Marked(Object *editor) {
        std::vector<Object *> all;
        All(Children(editor)[0], &all);
        std::vector<std::string> out;
        for (Object *o : all)
            if (Get(o, KELA_Notify_UserData) && Get(o, KELA_Area_Selected)) out.push_back(Text(o, KELA_Notify_UserData));
        return out;
    }
    static std::string Spec(Object *o, ULONG attr = KELA_Backdropedit_Spec) {
        const char *t = Text(o, attr);
        return t ? t : "<none>";
    }
    std::vector<Object *> Windows() {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(app_, KELA_Application_WindowList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    // The editor in the window a picker opened, and the "_Use" button.
    std::pair<Object *, Object *> Opened(Object *own) {
        for (Object *w : Windows())
            if (w != own) {
                const auto root = Children(reinterpret_cast<Object *>(Get(w, KELA_Window_RootObject)));
                return {Children(root[0])[0], Children(root[1])[0]};
            }
        return {nullptr, nullptr};
    }
    Object *WindowBesides(Object *own) {
        for (Object *w : Windows())
            if (w != own) return w;
        return nullptr;
    }
    void Click(Object *win, Object *o) { ClickAt(win, MidX(o), MidY(o)); }
    // The application served while time passes, until `done` holds (at most `ticks` ticks).
    template <typename Done> void ServeUntil(Done done, int ticks = 300) {
        tavro::testing::OpenedLibrary<DOSIFace> dos("dos.library", 36);
        for (int i = 0; i < ticks && !done(); i++) {
            RunLoopUntilIdle(app_);
            dos.iface->Delay(1);
        }
        RunLoopUntilIdle(app_);
    }
};

// Texts read back into marks: older texts converted, the empty text of a pen editor.
TEST_F(BackdropeditTest, TextsAreReadIntoTheMarks) {
    struct Case {
        std::vector<TagItem> tags;
        const char *spec;
        std::string stored;
        std::vector<std::string> marked;
    } cases[] = {
        {{}, "0:128", "2:m2", {"2:m2"}},
        {{}, "0:135", "0:135", {"0:135"}},
        // Every system pen that stands for a toolkit pen.
        {{}, "2:s0", "2:m5", {"2:m5"}},
        {{}, "2:s1", "2:m2", {"2:m2"}},
        {{}, "2:s2", "2:m5", {"2:m5"}},
        {{}, "2:s3", "2:m0", {"2:m0"}},
        {{}, "2:s4", "2:m4", {"2:m4"}},
        {{}, "2:s5", "2:m6", {"2:m6"}},
        {{}, "2:s6", "2:m5", {"2:m5"}},
        {{}, "2:s7", "2:m2", {"2:m2"}},
        {{}, "2:s8", "2:m0", {"2:m0"}},
        {{}, "2:s9", "2:m4", {"2:m4"}},
        {{}, "2:s10", "2:m0", {"2:m0"}},
        {{}, "2:s11", "2:m4", {"2:m4"}},
        {{}, "2:s40", "2:m1", {"2:m1"}},
        {{}, "2:s41", "2:m3", {"2:m3"}},
        {{}, "2:s12", "2:s12", {}},
        {{}, "sm", "sm", {"2:m5"}}, // no number reads as system pen 0
        {{}, "s3", "s3", {"2:m0"}},
        {{}, "2:rff8000", "2:rff8000", {"2:rff8000"}},
        {{}, "7:2|r102030|r405060", "7:2|r102030|r405060", {"7:2|r102030|r405060"}},
        {{}, "", "", {""}},
        {{{KELA_Backdropedit_Type, 3}}, "", "2:m2", {"2:m2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        std::vector<TagItem> tags = c.tags;
        tags.push_back({KELA_Backdropedit_Spec, Addr(c.spec)});
        Object *editor = New("Backdropedit.kel", tags);
        ASSERT_NE(editor, nullptr);
        std::vector<ULONG> *seen = Watch(editor, KELA_Backdropedit_Spec);
        Object *win = Show(editor);
        EXPECT_EQ(Spec(editor), c.stored);
        EXPECT_EQ(Marked(editor), c.marked);
        EXPECT_TRUE(seen->empty()) << "reading a text notifies nobody";
        if (c.spec[0] == '7') {
            EXPECT_STREQ(Text(Swatch(editor, "7:0|r102030|r405060"), KELA_Notify_UserData), "7:0|r102030|r405060")
                << "every gradient swatch shows the text's colours";
        }
        DisposeWindow(win);
    }
}

// A background made with the pointer in a picker's editor: the picker shows it at once as
// the core draws the same fill, and "_Use" keeps it.
TEST_F(BackdropeditTest, BackgroundPickerTakesAPickedSwatch) {
    Object *picker = New("Popbackdrop.kel", {{KELA_Pictureview_Spec, Addr("0:132")}, {KELA_Area_FixWidth, 40},
                                             {KELA_Area_FixHeight, 24}, {KELA_Backdropedit_SameAsParent, TRUE}});
    Object *ref = New("Rectangle.kel", {{KELA_Area_Background, Addr("2:m6")}, {KELA_Area_FixWidth, 40}, {KELA_Area_FixHeight, 24}});
    Object *own = Show(Group({picker, ref}), true);
    Click(own, picker);
    auto [editor, use] = Opened(own);
    ASSERT_NE(editor, nullptr);
    Object *pop = WindowBesides(own);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(SystemWindow(pop)->Title)), "Adjust Background");
    EXPECT_EQ(Marked(editor), (std::vector<std::string>{"0:132"}));
    Click(pop, Swatch(editor, "2:m6"));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Spec(editor), "2:m6");
    EXPECT_EQ(Spec(picker, KELA_Pictureview_Spec), "2:m6");
    const Box in = Inner(picker), r = Inner(ref);
    const ULONG expect = ColourAt(own, r.left + 2, r.top + 2);
    LONG differ = 0;
    for (LONG y = in.top + 2; y < in.top + in.height - 2; y++)
        for (LONG x = in.left + 2; x < in.left + in.width - 2; x++) differ += ColourAt(own, x, y) != expect;
    EXPECT_EQ(differ, 0);
    Click(pop, Swatch(editor, "7:1|r97a5e4|r626b94|H"));
    EXPECT_EQ(Spec(picker, KELA_Pictureview_Spec), "7:1|r97a5e4|r626b94|H");
    Click(pop, use);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Spec(picker, KELA_Pictureview_Spec), "7:1|r97a5e4|r626b94|H");
    DisposeWindow(own);
}

// The pen editor: the pen picker's window is "Adjust Pen", a pen swatch sets the pen text,
// a system pen reads back as the toolkit pen that shows the same.
TEST_F(BackdropeditTest, PenPickerAndPenEditor) {
    Object *picker = New("Popink.kel", {{KELA_Inkview_Spec, Addr("m1")}, {KELA_Area_FixWidth, 30}, {KELA_Area_FixHeight, 16}});
    Object *own = Show(Group({picker}));
    Click(own, picker);
    auto [editor, use] = Opened(own);
    ASSERT_NE(editor, nullptr);
    Object *pop = WindowBesides(own);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(SystemWindow(pop)->Title)), "Adjust Pen");
    EXPECT_EQ(Swatch(editor, "0:135"), nullptr) << "no patterns in a pen editor";
    std::vector<ULONG> *pens = Watch(editor, KELA_Inkedit_Spec);
    Click(pop, Swatch(editor, "2:m6"));
    EXPECT_EQ(Spec(editor, KELA_Inkedit_Spec), "m6");
    EXPECT_EQ(pens->size(), 1u);
    EXPECT_EQ(Spec(picker, KELA_Inkview_Spec), "m6");
    Set(editor, {{KELA_Inkedit_Spec, Addr("m6")}});
    EXPECT_EQ(pens->size(), 1u) << "the same pen again notifies nobody";
    Click(pop, use);
    EXPECT_EQ(Spec(picker, KELA_Inkview_Spec), "m6");
    DisposeWindow(own);
    Object *system = New("Inkedit.kel", {{KELA_Inkedit_Spec, Addr("s2")}});
    Object *win = Show(system);
    EXPECT_EQ(Spec(system, KELA_Inkedit_Spec), "m5");
    DisposeWindow(win);
}

// An image editor shows the image browser; an entry picked with the pointer gives its own
// built-in text.
TEST_F(BackdropeditTest, ImageEditorTakesABrowserEntry) {
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Type, 0}, {KELA_Backdropedit_Spec, Addr("3:default_TV4/Cycle.mbr")}});
    ASSERT_NE(editor, nullptr);
    Object *win = Show(editor, false, {{KELA_Window_Width, 600}, {KELA_Window_Height, 300}});
    RunLoopUntilIdle(app_);
    std::vector<Object *> all;
    All(editor, &all);
    Object *arrow = nullptr;
    for (Object *o : all)
        if (Get(o, KELA_Notify_ObjectID) == 66 && Text(o, KELA_Notify_UserData)) arrow = o;
    ASSERT_NE(arrow, nullptr) << "the browser read its rows";
    Click(win, arrow);
    EXPECT_EQ(Spec(editor), "3:default_TV4/ArrowUp.mf0");
    DisposeWindow(win);
}

// A pen display dragged onto the editor gives its pen as a fill; the texture a background
// editor showed is kept for the next one.
TEST_F(BackdropeditTest, DropsAndTheKeptTexture) {
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Spec, Addr("0:132")}});
    Object *pen = New("Inkview.kel", {{KELA_Inkview_Spec, Addr("m3")}, {KELA_Area_Draggable, TRUE},
                                      {KELA_Area_FixWidth, 30}, {KELA_Area_FixHeight, 16}});
    Object *win = Show(Group({pen, editor}, false));
    Play([&] {
        tavro::driver::PointAt(SystemWindow(win), WORD(MidX(pen)), WORD(MidY(pen)));
        tavro::driver::PressButton();
        for (int k = 1; k <= 6; k++) {
            tavro::driver::PointAt(SystemWindow(win), WORD(MidX(pen) + (MidX(editor) - MidX(pen)) * k / 6),
                                   WORD(MidY(pen) + (MidY(editor) - MidY(pen)) * k / 6));
            tavro::driver::Pause(30000);
        }
        tavro::driver::ReleaseButton();
    });
    EXPECT_EQ(Spec(editor), "2:m3");
    EXPECT_EQ(Marked(editor), (std::vector<std::string>{"2:m3"}));
    Set(editor, {{KELA_Backdropedit_Spec, Addr("5:SYS:Pictures/wood.png")}});
    EXPECT_NE(Swatch(editor, "5:SYS:Pictures/wood.png"), nullptr) << "the texture swatch shows the picture";
    DisposeWindow(win);
    Object *next = New("Backdropedit.kel", {});
    EXPECT_NE(Swatch(next, "5:SYS:Pictures/wood.png"), nullptr) << "the next editor starts from the kept texture";
    Dispose(next);
}

// The file page: a picture texture shows its drawer in the file chooser, which lists only
// the image files of the editor's pattern; a file chosen there with a double click or with
// the keys and Return becomes the background's look text.
TEST_F(BackdropeditTest, TheFileChooserPageMakesAPictureSpec) {
    namespace fs = std::filesystem;
    const fs::path drawer = fs::path(tavro::testing::TreeRoot()) / "Work" / "Tex";
    fs::remove_all(drawer);
    fs::create_directories(drawer);
    for (const char *name : {"wood.png", "stone.mim", "leaf.mf0", "notes.txt", "bark.mb1"}) std::ofstream(drawer / name) << "x";
    {
        tavro::testing::OpenedLibrary<DOSIFace> dos("dos.library", 36);
        ASSERT_TRUE(dos.iface->SetVar("kel/DefaultTexture", "5:SYS:Work/Tex/wood.png", -1, GVF_GLOBAL_ONLY));
    }
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Spec, Addr("0:132")}});
    ASSERT_NE(editor, nullptr);
    Object *win = Show(editor, false, {{KELA_Window_Width, 560}, {KELA_Window_Height, 360}});
    Object *texture = Swatch(editor, "5:SYS:Work/Tex/wood.png");
    ASSERT_NE(texture, nullptr) << "the texture swatch shows the kept texture";
    Click(win, texture);
    EXPECT_EQ(Spec(editor), "5:SYS:Work/Tex/wood.png");
    // The page group shows the file chooser: panel, its list row, the list.
    std::vector<Object *> all;
    All(editor, &all);
    Object *chooser = nullptr;
    KELP_Class *pathpicker = kel_->KEL_GetClass("Pathpicker.kel");
    for (Object *o : all)
        if (KEL_OBJCLASS(o) == pathpicker) chooser = o;
    kel_->KEL_FreeClass(pathpicker);
    ASSERT_NE(chooser, nullptr);
    EXPECT_STREQ(Text(chooser, KELA_Pathpicker_Path), "SYS:Work/Tex/wood.png");
    ASSERT_GE(Children(chooser).size(), 2u);
    ASSERT_FALSE(Children(Children(chooser)[1]).empty());
    Object *list = Children(Children(chooser)[1])[0];
    ServeUntil([&] { return Get(list, KELA_Foldview_Status) == FOLDVIEW_STATUS_VALID; });
    auto names = [&] {
        std::vector<std::string> out;
        for (LONG i = 0;; i++) {
            auto *fib = reinterpret_cast<FileInfoBlock *>(Do(list, {KELM_List_GetEntry, ULONG(i), 0}));
            if (!fib) return out;
            out.push_back(fib->fib_FileName);
        }
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"bark.mb1", "leaf.mf0", "stone.mim"}));
    EXPECT_TRUE(AreaOf(list)->mad_Flags & KELADF_SHOWN) << "the file page is the one shown";
    // A double click on a row.
    auto *data = static_cast<KEL_ListData *>(INST_DATA(kel_->KEL_GetClass("List.kel"), list));
    const KEL_AreaData *rows = AreaOf(data->ld_EntryArea);
    const LONG h = LONG(Get(list, KELA_List_EntryHeight));
    const LONG x = rows->mad_Left + 30, y = rows->mad_Top + rows->mad_AddTop + 2 * h + h / 2;
    tavro::driver::PointAt(SystemWindow(win), WORD(x), WORD(y));
    tavro::driver::Click();
    tavro::driver::Click();
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Spec(editor), "5:SYS:Work/Tex/stone.mim");
    // The keys: up twice from there, then Return.
    tavro::driver::Pause(2000000);
    Type(RAWKEY_CRSRUP);
    Type(RAWKEY_CRSRUP);
    EXPECT_EQ(LONG(Get(list, KELA_List_Active)), 0);
    EXPECT_EQ(Spec(editor), "5:SYS:Work/Tex/stone.mim") << "moving in the list chooses nothing yet";
    Type(RAWKEY_RETURN);
    EXPECT_EQ(Spec(editor), "5:SYS:Work/Tex/bark.mb1");
    DisposeWindow(win);
    fs::remove_all(drawer);
}

// While the pointer moves over the window, a new spec is announced once, after the pointer
// has rested, from the application's queue; a cleanup before that takes it back.
TEST_F(BackdropeditTest, ASpecSetWhileThePointerMovesIsAnnouncedOnceItRests) {
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Spec, Addr("0:132")}});
    Object *win = Show(editor);
    std::vector<ULONG> *seen = Watch(editor, KELA_Backdropedit_Spec);
    auto moveFast = [&] {
        // Two moves queued before the application reads either.
        tavro::driver::PointAt(SystemWindow(win), WORD(MidX(editor) - 10), WORD(MidY(editor)));
        tavro::driver::PointAt(SystemWindow(win), WORD(MidX(editor) + 10), WORD(MidY(editor)));
        RunLoopUntilIdle(app_);
    };
    moveFast();
    ASSERT_NE(Get(app_, KELA_Application_MoveDelay), 0u) << "the pointer counts as moving";
    Set(editor, {{KELA_Backdropedit_Spec, Addr("0:140")}});
    Set(editor, {{KELA_Backdropedit_Spec, Addr("0:141")}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Spec(editor), "0:141");
    EXPECT_TRUE(seen->empty()) << "nothing while the pointer moves";
    ServeUntil([&] { return !seen->empty(); });
    EXPECT_EQ(Get(app_, KELA_Application_MoveDelay), 0u);
    ASSERT_EQ(seen->size(), 1u) << "one notice for both sets";
    EXPECT_STREQ(reinterpret_cast<const char *>(seen->back()), "0:141");

    moveFast();
    ASSERT_NE(Get(app_, KELA_Application_MoveDelay), 0u);
    Set(editor, {{KELA_Backdropedit_Spec, Addr("0:142")}});
    Set(win, {{KELA_Window_Open, FALSE}});
    Set(win, {{KELA_Window_Open, TRUE}});
    ServeUntil([&] { return Get(app_, KELA_Application_MoveDelay) == 0; });
    ServeUntil([] { return false; }, 10);
    EXPECT_EQ(seen->size(), 1u) << "the cleanup took the notice back";
    EXPECT_EQ(Spec(editor), "0:142");
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
