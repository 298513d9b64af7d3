// Backdropedit.kel and Inkedit.kel loaded by name: texts read into the swatch marks and the
// pages, swatches and browser entries picked with the pointer, and the pickers that open
// them; what a picker then shows is what the core draws for the same text.
#include "played_input.h"
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/window.h>
#include <cstring>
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
                        {KEL_POPINK_FILE, "Popink.kel"}, {KEL_SCALE_FILE, "Scale.kel"}});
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
        {{}, "2:s40", "2:m1", {"2:m1"}},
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

} // namespace
} // namespace kel::testing
