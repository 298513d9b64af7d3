// The pickers loaded by name in real windows: released with the pointer, the editor window
// opening below the picker, edits shown at once, "_Use", "_Cancel" and the close gadget,
// the close queued by a cleanup and taken back by a setup, the picker's group taken out of
// its window, and a member whose editor cannot be had.
#include "played_input.h"
#include <tavro/intuition_host.h>
#include <kel/ids/application.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/window.h>
#include <string>

namespace kel::testing {
namespace {

class PickersTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_POPBORDER_FILE, "Popborder.kel"}, {KEL_POPINK_FILE, "Popink.kel"},
                        {KEL_POPBACKDROP_FILE, "Popbackdrop.kel"}, {KEL_POPPICTURE_FILE, "Poppicture.kel"},
                        {KEL_BORDEREDIT_FILE, "Borderedit.kel"}, {KEL_BORDERVIEW_FILE, "Borderview.kel"},
                        {KEL_INKVIEW_FILE, "Inkview.kel"}, {KEL_PICTUREVIEW_FILE, "Pictureview.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
    }
    std::vector<Object *> Windows() {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(app_, KELA_Application_WindowList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    // The editor window the picker opened: the application's window besides `own`.
    struct Pop {
        Object *window = nullptr, *editor = nullptr, *use = nullptr, *cancel = nullptr;
    };
    Pop PopOf(Object *own) {
        Pop p;
        for (Object *w : Windows())
            if (w != own) p.window = w;
        if (!p.window) return p;
        const auto root = Children(reinterpret_cast<Object *>(Get(p.window, KELA_Window_RootObject)));
        const auto contents = Children(root[0]);
        if (contents.size() == 2) p.editor = contents[0];
        const auto row = Children(root[1]);
        p.use = row[0];
        p.cancel = row[3];
        return p;
    }
    static std::string Spec(Object *o, ULONG attr = KELA_Borderview_Spec) { return Text(o, attr); }
    static std::string Title(Object *win) {
        Window *w = SystemWindow(win);
        return w && w->Title ? reinterpret_cast<const char *>(w->Title) : "";
    }
    void Click(Object *win, Object *o) { ClickAt(win, MidX(o), MidY(o)); }
    // The first-row frame cell of design c in a frame editor.
    static Object *Cell(Object *editor, char c) {
        return Children(Children(editor)[0])[std::string("012B3469A875CDEF").find(c)];
    }
};

TEST_F(PickersTest, FramePickerEditsUsesAndCancels) {
    Object *picker = New("Popborder.kel", {{KELA_Borderview_Spec, Addr("602222")}, {KELA_Area_FixWidth, 40},
                                           {KELA_Area_FixHeight, 20}});
    ASSERT_NE(picker, nullptr);
    Object *own = Show(Group({picker}), false, {{KELA_Window_LeftEdge, 20}, {KELA_Window_TopEdge, 30}});
    std::vector<ULONG> *results = Watch(picker, KELA_Picker_Result);
    Click(own, picker);
    Pop pop = PopOf(own);
    ASSERT_NE(pop.window, nullptr) << "the release opened the editor window";
    ASSERT_NE(pop.editor, nullptr);
    EXPECT_EQ(Title(pop.window), "Adjust ") << "the frame editor has no name of its own";
    Window *below = SystemWindow(pop.window), *parent = SystemWindow(own);
    const KEL_AreaData *a = KEL_AREADATA(picker);
    EXPECT_EQ(below->LeftEdge, parent->LeftEdge + a->mad_Left);
    EXPECT_EQ(below->TopEdge, parent->TopEdge + a->mad_Top + a->mad_Height);
    EXPECT_EQ(Spec(pop.editor, KELA_Borderedit_Spec), "602222");
    // A second opening beeps and opens nothing more.
    const unsigned long beeps = tavro::DisplayBeepCount();
    EXPECT_EQ(Do(picker, {KELM_Picker_Open}), 0u);
    EXPECT_EQ(tavro::DisplayBeepCount(), beeps + 1);
    EXPECT_EQ(Windows().size(), 2u);
    // An edit shows in the picker at once; "_Cancel" takes it back.
    Click(pop.window, Cell(pop.editor, '3'));
    EXPECT_EQ(Spec(picker), "302222");
    Click(pop.window, pop.cancel);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Spec(picker), "602222");
    EXPECT_EQ(*results, (std::vector<ULONG>{0}));
    // "_Use" keeps the last edit.
    Click(own, picker);
    pop = PopOf(own);
    ASSERT_NE(pop.editor, nullptr);
    Click(pop.window, Cell(pop.editor, 'A'));
    Click(pop.window, Cell(pop.editor, '8'));
    Click(pop.window, pop.use);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Spec(picker), "802222");
    EXPECT_EQ(results->back(), 1u);
    // The close gadget is a cancel; a close with -1 only closes.
    Click(own, picker);
    pop = PopOf(own);
    Click(pop.window, Cell(pop.editor, '1'));
    Set(pop.window, {{KELA_Window_CloseRequest, TRUE}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Spec(picker), "802222");
    EXPECT_EQ(results->size(), 3u);
    Click(own, picker);
    pop = PopOf(own);
    Click(pop.window, Cell(pop.editor, '1'));
    EXPECT_EQ(Do(picker, {KELM_Picker_Close, ULONG(-1)}), 1u);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Spec(picker), "102222") << "the edit stays, untouched";
    EXPECT_EQ(results->size(), 3u) << "no result for a plain close";
    const unsigned long before = tavro::DisplayBeepCount();
    EXPECT_EQ(Do(picker, {KELM_Picker_Close, 1}), 0u);
    EXPECT_EQ(tavro::DisplayBeepCount(), before + 1);
    DisposeWindow(own);
}

TEST_F(PickersTest, TitleAndTheParentWindowClosing) {
    Object *picker = New("Popborder.kel", {{KELA_Borderview_Spec, Addr("602222")}, {KELA_Window_Title, Addr("Frame")},
                                           {KELA_Area_FixWidth, 40}, {KELA_Area_FixHeight, 20}});
    Object *own = Show(Group({picker}));
    Click(own, picker);
    Pop pop = PopOf(own);
    ASSERT_NE(pop.window, nullptr);
    EXPECT_EQ(Title(pop.window), "Frame");
    Click(pop.window, Cell(pop.editor, '4'));
    EXPECT_EQ(Spec(picker), "402222");
    // Closed and opened again before the application gets to the queued close: the editor
    // window stays.
    Set(own, {{KELA_Window_Open, FALSE}});
    Set(own, {{KELA_Window_Open, TRUE}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Windows().size(), 2u);
    EXPECT_NE(SystemWindow(pop.window), nullptr);
    EXPECT_EQ(Spec(picker), "402222");
    // Closed for good: the queued close takes the window and the edit back.
    Set(own, {{KELA_Window_Open, FALSE}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Spec(picker), "602222");
    DisposeWindow(own);
}

// A group holding a picker taken out of its window's tree: the editor window closes at
// once and the edit is taken back; the close the cleanup queued does not come after.
TEST_F(PickersTest, TakingThePickersGroupOutClosesItsEditor) {
    Object *picker = New("Popborder.kel", {{KELA_Borderview_Spec, Addr("602222")}, {KELA_Area_FixWidth, 40},
                                           {KELA_Area_FixHeight, 20}});
    Object *inner = Group({picker});
    Object *spare = New("Rectangle.kel", {{KELA_Area_FixWidth, 40}, {KELA_Area_FixHeight, 20}});
    Object *outer = Group({inner, spare});
    Object *own = Show(outer);
    std::vector<ULONG> *results = Watch(picker, KELA_Picker_Result);
    Click(own, picker);
    Pop pop = PopOf(own);
    ASSERT_NE(pop.editor, nullptr);
    Click(pop.window, Cell(pop.editor, '4'));
    EXPECT_EQ(Spec(picker), "402222");
    Do(outer, {KELM_Group_InitChange});
    Do(outer, {OM_REMMEMBER, Addr(inner)});
    Do(outer, {KELM_Group_ExitChange});
    EXPECT_EQ(Windows().size(), 1u) << "closed at once, before the loop runs";
    EXPECT_EQ(Spec(picker), "602222");
    EXPECT_EQ(*results, (std::vector<ULONG>{0}));
    RunLoopUntilIdle(app_);
    EXPECT_EQ(*results, (std::vector<ULONG>{0})) << "no second close from the queue";
    Dispose(inner);
    DisposeWindow(own);
}

// A member whose editor cannot be had opens the buttons alone, which only close.
TEST_F(PickersTest, WithoutAnEditorTheButtonsOnlyClose) {
    Object *ink = New("Popink.kel", {{KELA_Inkview_Spec, Addr("m5")}, {KELA_Area_FixWidth, 30}, {KELA_Area_FixHeight, 16}});
    Object *picture = New("Poppicture.kel", {{KELA_Pictureview_Spec, Addr("2:m3")}, {KELA_Area_FixWidth, 30},
                                             {KELA_Area_FixHeight, 16}});
    ASSERT_NE(ink, nullptr);
    ASSERT_NE(picture, nullptr);
    Object *own = Show(Group({ink, picture}));
    struct Case {
        Object *picker;
        ULONG attr;
        const char *text;
    } cases[] = {{ink, KELA_Inkview_Spec, "m5"}, {picture, KELA_Pictureview_Spec, "2:m3"}};
    for (const Case &c : cases) {
        Click(own, c.picker);
        Pop pop = PopOf(own);
        ASSERT_NE(pop.window, nullptr);
        EXPECT_EQ(pop.editor, nullptr);
        Set(c.picker, {{c.attr, Addr("m1")}});
        Click(pop.window, pop.cancel);
        EXPECT_EQ(Windows().size(), 1u);
        EXPECT_EQ(Spec(c.picker, c.attr), "m1") << "nothing was kept, nothing is restored";
        Set(c.picker, {{c.attr, Addr(c.text)}});
    }
    DisposeWindow(own);
}

} // namespace
} // namespace kel::testing
