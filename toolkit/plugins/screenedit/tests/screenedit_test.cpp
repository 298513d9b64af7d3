// Screenedit.kel loaded by name: a description through the editor and back, its presets,
// pens and depth, and the public-screen list making, changing and deleting descriptions
// through the editor's window by mouse and keys, checked in the store and the saved file.
#include "played_input.h"
#include <kel/dataspace.h>
#include <kel/screens.h>
#include <tavro/intuition_host.h>
#include <graphics/displayinfo.h>
#include <devices/rawkeycodes.h>
#include <proto/dos.h>
#include <tavro/library_interface.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/looks.h>
#include <kel/ids/list.h>
#include <kel/ids/settings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace kel::testing {
namespace {

std::string HostFile(const char *name) {
    std::ifstream in(tavro::HostPath(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved line of the description of that name, or "".
std::string SavedLine(const std::string &file, const std::string &name) {
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("N=\"" + name + "\"", 0) == 0) return line;
    return "";
}

// A mode of the display database with a name and a size, for the records to name.
struct Mode {
    ULONG id = INVALID_ID;
    std::string name;
    DimensionInfo dims{};
};
Mode FirstNamedMode() {
    Mode m;
    for (ULONG id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id)) {
        NameInfo ni{};
        if (IGraphics->GetDisplayInfoData(nullptr, &ni, sizeof ni, DTAG_NAME, id) &&
            IGraphics->GetDisplayInfoData(nullptr, &m.dims, sizeof m.dims, DTAG_DIMS, id)) {
            m.id = id;
            m.name = reinterpret_cast<const char *>(ni.Name);
            return m;
        }
    }
    return m;
}

class ScreeneditTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_SCREENEDIT_FILE, "Screenedit.kel"}, {KEL_SCREENROSTER_FILE, "Screenroster.kel"},
                        {KEL_PIXMAP_FILE, "Pixmap.kel"}, {KEL_POPINK_FILE, "Popink.kel"},
                        {KEL_INKVIEW_FILE, "Inkview.kel"}, {ASKPOP_FILE, "Askpop.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
    }
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        dos_.open("dos.library", 36);
        IDOS = dos_.get();
        ASSERT_NE(IDOS, nullptr);
        RemoveFiles();
    }
    void TearDown() override {
        InstalledPluginsTest::TearDown();
        RemoveFiles();
        dos_.close();
        IDOS = nullptr;
    }
    static void RemoveFiles() {
        for (const char *file : {"ENV:kel/screens.txt", "ENV:sys/PublicScreens.prefs", "ENV:kel/PublicScreens.iff",
                                 "ENVARC:kel/screens.txt", "ENVARC:sys/PublicScreens.prefs"})
            std::filesystem::remove(tavro::HostPath(file));
    }
    static Object *Store() { return New("Screenspace.kel", {}); }
    static const KEL_PubScreenDesc *Find(ULONG id) {
        return reinterpret_cast<const KEL_PubScreenDesc *>(Do(Store(), {KELM_Dataspace_Find, id}));
    }
    // The editor's controls, found in its tree.
    struct Controls {
        Object *name, *title, *mode, *depth, *overscan, *width, *height, *defaultSize, *pages;
        std::vector<Object *> boxes; // autoscroll, no drag, exclusive, like desktop, interleaved, behind, compositing
        std::vector<Object *> colours, pens;
    };
    static Controls ControlsOf(Object *editor) {
        Controls c{};
        const auto outer = Children(Children(editor)[0]);
        const auto form = Children(outer[0]);
        c.name = form[1], c.title = form[3], c.depth = form[9], c.overscan = form[11];
        c.mode = reinterpret_cast<Object *>(Get(form[7], KELA_Popstring_String));
        const auto size = Children(form[13]);
        c.width = size[0], c.height = size[2], c.defaultSize = size[4];
        c.pages = outer[1];
        const auto pages = Children(c.pages);
        const auto flags = Children(Children(pages[1])[1]);
        for (Object *column : {flags[1], flags[3]}) {
            const auto rows = Children(column);
            for (size_t k = 0; k + 1 < rows.size(); k += 2)
                if (Get(rows[k + 1], KELA_Text_Contents)) c.boxes.push_back(rows[k]);
        }
        const auto colourPage = Children(pages[2]);
        const auto grid = Children(colourPage[0]);
        for (size_t k : {2, 3, 4, 5, 8, 9, 10, 11}) c.colours.push_back(grid[k]);
        for (Object *cell : Children(colourPage[2])) c.pens.push_back(Children(cell)[0]);
        return c;
    }
    Object *win_ = nullptr;
    tavro::LibraryInterface<DOSIFace> dos_;
};

// A record with every edited field set, some beyond their controls.
KEL_PubScreenDesc Sample(const Mode &m) {
    KEL_PubScreenDesc d{};
    d.psd_ID = 77;
    d.psd_Changed = 5;
    strcpy(d.psd_Name, "Work");
    memset(d.psd_Title, 'T', sizeof d.psd_Title); // no terminator: cut to 127
    strcpy(d.psd_Font, "topaz.font/8");
    strcpy(d.psd_Background, "RAM:back.png");
    strcpy(d.psd_Skin, "skin");
    strcpy(d.psd_Monitor, "mon");
    d.psd_MW = 1, d.psd_MH = 2, d.psd_MD = 3;
    d.psd_ModeID = m.id;
    d.psd_Width = 640, d.psd_Height = 480, d.psd_Depth = 4, d.psd_Overscan = 1;
    d.psd_AutoScroll = 7, d.psd_Behind = 1, d.psd_LikeDesktop = 2;
    d.psd_Unused[0] = 9;
    const LONG pens[KEL_PUBSCREEN_PENS] = {6, 7, -1, 1, 2, 3, 5, 8, -4, 0, 1, 2};
    memcpy(d.psd_Pens, pens, sizeof pens);
    for (ULONG c = 0; c < KEL_PUBSCREEN_COLOURS; c++)
        for (ULONG g = 0; g < 3; g++) d.psd_Colours[c][g] = (c * 0x20 + g * 0x08) * 0x01010101U;
    d.psd_Reserved = 0x1234;
    return d;
}

// Read straight back, a record comes out as it went in but for what its controls hold
// differently: the cut title, booleans as 0 or 1, pens outside 0..3 and -4..-1 as 0.
TEST_F(ScreeneditTest, ARecordComesBackThroughTheControls) {
    const Mode m = FirstNamedMode();
    ASSERT_NE(m.id, INVALID_ID);
    const KEL_PubScreenDesc in = Sample(m);
    Object *editor = New("Screenedit.kel", {{KELA_Screenedit_Desc, Addr(&in)}});
    ASSERT_NE(editor, nullptr);
    win_ = Show(Group({editor}), false, {{KELA_Window_Width, 560}});
    KEL_PubScreenDesc out;
    memset(&out, 0xee, sizeof out);
    EXPECT_EQ(Do(editor, {KELM_Screenedit_GetScreen, Addr(&out)}), Addr(&out));
    KEL_PubScreenDesc want = in;
    want.psd_Title[127] = 0;
    want.psd_AutoScroll = 1, want.psd_LikeDesktop = 1;
    want.psd_Pens[2] = -1, want.psd_Pens[6] = 0; // 5 names no colour: the first
    EXPECT_EQ(memcmp(&out, &want, sizeof out), 0);
    EXPECT_STREQ(out.psd_Title + 120, "TTTTTTT");
    EXPECT_EQ(out.psd_Pens[6], 0);
    EXPECT_EQ(out.psd_AutoScroll, 1);
    EXPECT_EQ(out.psd_Unused[0], 9) << "passed through";
    EXPECT_EQ(Do(editor, {KELM_Screenedit_GetScreen, 0}), 0u);
    const Controls c = ControlsOf(editor);
    EXPECT_STREQ(Text(c.mode, KELA_String_Contents), m.name.c_str());
    EXPECT_EQ(Get(c.pens[0], KELA_Inkview_Reference), Addr(c.colours[7])) << "text pen -1: the rightmost colour";
    EXPECT_EQ(Get(editor, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(editor, KELA_Notify_Revision), 355u);
}

// Without a record the editor shows the store's default one; a mode the database does
// not know shows as its number, reads back as it, and turns the size controls off.
TEST_F(ScreeneditTest, DefaultsAndUnknownModes) {
    Object *editor = New("Screenedit.kel", {});
    ASSERT_NE(editor, nullptr);
    KEL_PubScreenDesc out{};
    Do(editor, {KELM_Screenedit_GetScreen, Addr(&out)});
    const auto *def = reinterpret_cast<const KEL_PubScreenDesc *>(Do(Store(), {KELM_Screenspace_Default}));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(std::string(out.psd_Name), std::string(def->psd_Name));
    EXPECT_EQ(out.psd_Width, def->psd_Width);
    KEL_PubScreenDesc odd{};
    strcpy(odd.psd_Name, "Odd");
    odd.psd_ModeID = 0x0bad0000;
    odd.psd_Width = 5000;
    Do(editor, {KELM_Screenedit_SetScreen, Addr(&odd)});
    const Controls c = ControlsOf(editor);
    EXPECT_STREQ(Text(c.mode, KELA_String_Contents), "0x0bad0000 <unknown>");
    for (Object *o : {c.width, c.height, c.depth, c.overscan}) EXPECT_EQ(Get(o, KELA_Area_Disabled), 1u);
    Do(editor, {KELM_Screenedit_GetScreen, Addr(&out)});
    EXPECT_EQ(out.psd_ModeID, 0x0bad0000u);
    EXPECT_EQ(out.psd_Width, 5000) << "kept, not rewritten from a mode";
    Set(c.mode, {{KELA_String_Contents, Addr("no such mode")}});
    Do(editor, {KELM_Screenedit_GetScreen, Addr(&out)});
    EXPECT_EQ(out.psd_ModeID, INVALID_ID);
    Set(c.mode, {{KELA_String_Contents, Addr("0x0BAD0001 anything")}});
    Do(editor, {KELM_Screenedit_GetScreen, Addr(&out)});
    EXPECT_EQ(out.psd_ModeID, 0x0bad0001u);
    Dispose(editor);
}

// A new mode rewrites the sizes from its overscan rectangle, sets the size and depth
// limits and shows on the Info page; a mode the database lacks shows the invalid page.
TEST_F(ScreeneditTest, ANewModeSetsSizesLimitsAndInfo) {
    const Mode m = FirstNamedMode();
    ASSERT_NE(m.id, INVALID_ID);
    KEL_PubScreenDesc in{};
    strcpy(in.psd_Name, "Odd");
    in.psd_ModeID = 0x0bad0000;
    in.psd_Width = 5000, in.psd_Height = 4000, in.psd_Depth = 2;
    Object *editor = New("Screenedit.kel", {{KELA_Screenedit_Desc, Addr(&in)}});
    ASSERT_NE(editor, nullptr);
    const Controls c = ControlsOf(editor);
    Object *info = Children(c.pages)[0];
    EXPECT_EQ(Get(info, KELA_Group_ActivePage), 1u) << "no such mode";
    Set(c.mode, {{KELA_String_Contents, Addr(m.name.c_str())}});
    const Rectangle &text = m.dims.TxtOScan;
    EXPECT_STREQ(Text(c.width, KELA_String_Contents), std::to_string(text.MaxX - text.MinX + 1).c_str());
    EXPECT_STREQ(Text(c.height, KELA_String_Contents), std::to_string(text.MaxY - text.MinY + 1).c_str());
    EXPECT_EQ(Get(c.width, KELA_Pixelsize_Min), ULONG(m.dims.MinRasterWidth));
    EXPECT_EQ(Get(c.width, KELA_Pixelsize_Max), ULONG(m.dims.MaxRasterWidth));
    EXPECT_EQ(Get(c.height, KELA_Pixelsize_Max), ULONG(m.dims.MaxRasterHeight));
    EXPECT_EQ(Get(c.depth, KELA_Numeric_Max), ULONG(m.dims.MaxDepth));
    for (Object *o : {c.width, c.height, c.depth}) EXPECT_EQ(Get(o, KELA_Area_Disabled), 0u);
    EXPECT_EQ(Get(info, KELA_Group_ActivePage), 0u);
    const auto page = Children(Children(info)[0]);
    EXPECT_STREQ(Text(page[0], KELA_Text_Contents), m.name.c_str());
    const auto colours = Children(Children(page[2])[3]);
    EXPECT_STREQ(Text(colours[3], KELA_Text_Contents), std::to_string(1ULL << m.dims.MaxDepth).c_str());
    // Typing a size rewrites nothing; the overscan choice does.
    Set(c.width, {{KELA_String_Contents, Addr("123")}});
    EXPECT_STREQ(Text(c.height, KELA_String_Contents), std::to_string(text.MaxY - text.MinY + 1).c_str());
    EXPECT_STREQ(Text(c.width, KELA_String_Contents), "123");
    Set(c.overscan, {{KELA_Cycle_Active, 2}});
    const Rectangle &max = m.dims.MaxOScan;
    EXPECT_STREQ(Text(c.width, KELA_String_Contents), std::to_string(max.MaxX - max.MinX + 1).c_str());
    Dispose(editor);
}

// The Info page shows each section beside its icon, the pictures read back from the
// screen at either depth.
TEST_F(ScreeneditTest, TheInfoPageShowsAnIconBesideEachSection) {
    const Mode m = FirstNamedMode();
    ASSERT_NE(m.id, INVALID_ID);
    const KEL_PubScreenDesc in = Sample(m);
    const std::string script = std::string(KEL_SCREENEDIT_DIR) + "/screenedit_icons.py";
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "24 bits" : "8 bits");
        Object *editor = New("Screenedit.kel", {{KELA_Screenedit_Desc, Addr(&in)}});
        ASSERT_NE(editor, nullptr);
        win_ = Show(Group({editor}), deep, {{KELA_Window_Width, 560}});
        const Controls c = ControlsOf(editor);
        Object *info = Children(c.pages)[0];
        ASSERT_EQ(Get(info, KELA_Group_ActivePage), 0u);
        const auto sections = Children(Children(Children(info)[0])[2]);
        ASSERT_EQ(sections.size(), 6u) << "three rows of an icon and a section";
        for (int k = 0; k < 3; k++) {
            SCOPED_TRACE(k);
            const std::vector<ULONG> icon = ScriptPixels(script, k);
            ASSERT_EQ(icon.size(), 24u * 24u);
            const KEL_AreaData *s = KEL_AREADATA(sections[size_t(2 * k + 1)]);
            // The row of the section, from the page's left edge to the section.
            const KEL_AreaData *page = KEL_AREADATA(info);
            const LONG top = std::max<LONG>(s->mad_Top - 14, page->mad_Top);
            const LONG bottom = std::min<LONG>(s->mad_Top + s->mad_Height + 14, page->mad_Top + page->mad_Height);
            const Box row{page->mad_Left, top, s->mad_Left - page->mad_Left, bottom - top};
            const auto at = FindPicture(win_, icon, 24, row);
            ASSERT_TRUE(at.has_value()) << "the icon shows left of its section";
            EXPECT_LE(at->first + 24, s->mad_Left);
        }
        DisposeWindow(win_);
    }
}

// The depth names its colours and turns off the colour fields a screen of it lacks; a
// preset replaces the colours and keeps which colour each pen uses.
TEST_F(ScreeneditTest, DepthColoursAndPresets) {
    const Mode m = FirstNamedMode();
    ASSERT_NE(m.id, INVALID_ID);
    KEL_PubScreenDesc in = Sample(m);
    Object *editor = New("Screenedit.kel", {{KELA_Screenedit_Desc, Addr(&in)}});
    ASSERT_NE(editor, nullptr);
    const Controls c = ControlsOf(editor);
    const struct {
        LONG depth;
        const char *text, *enabled;
    } depths[] = {{1, "1 bit (2 colors)", "++------"}, {2, "2 bit (4 colors)", "++++----"},
                  {3, "3 bit (8 colors)", "++++++++"}, {8, "8 bit (256 colors)", "++++++++"},
                  {9, "9 bit (hi/true)", "++++++++"},  {24, "24 bit (hi/true)", "++++++++"}};
    for (const auto &d : depths) {
        SCOPED_TRACE(d.depth);
        EXPECT_STREQ(reinterpret_cast<const char *>(Do(c.depth, {KELM_Numeric_Stringify, ULONG(d.depth)})), d.text);
        if (d.depth > LONG(m.dims.MaxDepth)) continue;
        Set(c.depth, {{KELA_Numeric_Value, ULONG(d.depth)}});
        std::string enabled;
        for (Object *f : c.colours) enabled += Get(f, KELA_Area_Disabled) ? '-' : '+';
        EXPECT_EQ(enabled, d.enabled);
    }
    std::vector<ULONG> refs;
    for (Object *p : c.pens) refs.push_back(Get(p, KELA_Inkview_Reference));
    Object *menu = reinterpret_cast<Object *>(Get(editor, KELA_Area_ContextMenu));
    ASSERT_NE(menu, nullptr);
    // "Standard" carries the user data 0 and stands fourth under the title, after "Clone
    // QN", the separator and "Bramble".
    Object *standard = nullptr;
    auto *titles = reinterpret_cast<MinList *>(Get(menu, KELA_Family_List));
    ASSERT_NE(titles, nullptr);
    auto *entries = reinterpret_cast<MinList *>(Get(BASEOBJECT(titles->mlh_Head), KELA_Family_List));
    ASSERT_NE(entries, nullptr);
    int k = 0;
    for (MinNode *n = entries->mlh_Head; n->mln_Succ; n = n->mln_Succ, k++)
        if (k == 3) standard = BASEOBJECT(n);
    ASSERT_NE(standard, nullptr);
    EXPECT_STREQ(Text(standard, KELA_Menuitem_Title), "Standard");
    Do(editor, {KELM_Area_ContextMenuChoice, Addr(standard)});
    const auto *rgb = reinterpret_cast<const ULONG *>(Get(c.colours[3], KELA_Inkview_RGB));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb[0], 0x66666666u);
    EXPECT_EQ(rgb[1], 0x88888888u);
    EXPECT_EQ(rgb[2], 0xBBBBBBBBu);
    for (size_t p = 0; p < c.pens.size(); p++) EXPECT_EQ(Get(c.pens[p], KELA_Inkview_Reference), refs[p]);
    // A pen field takes a colour field, never another pen field nor itself.
    EXPECT_EQ(Do(c.pens[0], {KELM_Area_DragQuery, Addr(c.colours[2])}), 1u);
    EXPECT_EQ(Do(c.pens[0], {KELM_Area_DragQuery, Addr(c.pens[1])}), 0u);
    EXPECT_EQ(Do(c.pens[0], {KELM_Area_DragQuery, Addr(c.pens[0])}), 0u);
    Do(c.pens[0], {KELM_Area_DragDrop, Addr(c.colours[2])});
    KEL_PubScreenDesc out{};
    Do(editor, {KELM_Screenedit_GetScreen, Addr(&out)});
    EXPECT_EQ(out.psd_Pens[2], 2) << "the text pen now uses colour 2";
    Dispose(editor);
}

class ScreeneditFromTheListTest : public ScreeneditTest {
protected:
    // The application's window other than the list's.
    static Object *EditorWindow(Object *app, Object *except) {
        auto *list = reinterpret_cast<MinList *>(Get(app, KELA_Application_WindowList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
            if (BASEOBJECT(n) != except) return BASEOBJECT(n);
        return nullptr;
    }
    Object *ShowRoster() {
        Object *roster = New("Screenroster.kel", {});
        EXPECT_NE(roster, nullptr);
        win_ = Show(Group({roster}), false, {{KELA_Window_Height, 220}, {KELA_Window_Width, 400}});
        return roster;
    }
    static Object *ListOf(Object *roster) { return Children(roster)[0]; }
    static Object *ButtonOf(Object *roster, int b) { return Children(Children(roster)[1])[b < 4 ? b : b + 1]; }
    void Click(Object *win, Object *o) { ClickAt(win, MidX(o), MidY(o)); }
    // The open editor window: the editor and its Use and Cancel buttons.
    struct EditorWin {
        Object *win, *editor, *use, *cancel;
    };
    EditorWin OpenEditor() {
        EditorWin e{};
        e.win = EditorWindow(app_, win_);
        if (!e.win) return e;
        // The window the system opened; a person's keys go to it from now on.
        EXPECT_TRUE(tavro::driver::ActivateWindow(SystemWindow(e.win)));
        RunLoopUntilIdle(app_);
        Object *root = reinterpret_cast<Object *>(Get(e.win, KELA_Window_RootObject));
        const auto parts = Children(root);
        e.editor = parts[0];
        const auto row = Children(parts[2]);
        e.use = row[0], e.cancel = row[4];
        return e;
    }
    // Clicks into a text field, wipes it from its end, types the text and
    // Return.
    void Retype(Object *win, Object *field, const char *text) {
        const KEL_AreaData *a = AreaOf(field);
        ClickAt(win, a->mad_Left + a->mad_AddLeft + 2, a->mad_Top + a->mad_AddTop + 2);
        EXPECT_EQ(Get(win, KELA_Window_ActiveObject), Addr(field));
        for (int k = 0; k < 40; k++) tavro::driver::TypeKey(RAWKEY_CRSRRIGHT);
        for (int k = 0; k < 40; k++) tavro::driver::TypeKey(RAWKEY_BACKSPACE);
        ASSERT_TRUE(tavro::driver::TypeText(text));
        RunLoopUntilIdle(app_);
        Type(RAWKEY_RETURN);
        EXPECT_STREQ(Text(field, KELA_String_Contents), text);
    }
};

// Edit opens the editor on the active description; Cancel keeps it, Use writes the
// fields changed by mouse and keys to the store and saves the store at once.
TEST_F(ScreeneditFromTheListTest, EditChangesADescription) {
    const Mode m = FirstNamedMode();
    ASSERT_NE(m.id, INVALID_ID);
    KEL_PubScreenDesc in = Sample(m);
    in.psd_ID = 0;
    in.psd_Title[20] = 0;
    const ULONG id = Do(Store(), {KELM_Screenspace_AddScreen, Addr(&in)});
    ASSERT_NE(id, 0u);
    Object *roster = ShowRoster();
    Do(ListOf(roster), {KELM_List_Jump, 1});
    Set(ListOf(roster), {{KELA_List_Active, 1}});
    RunLoopUntilIdle(app_);
    for (bool use : {false, true}) {
        SCOPED_TRACE(use ? "Use" : "Cancel");
        Click(win_, ButtonOf(roster, 2));
        EditorWin e = OpenEditor();
        ASSERT_NE(e.win, nullptr) << "the editor window opened";
        const Controls c = ControlsOf(e.editor);
        EXPECT_EQ(Get(e.win, KELA_Window_ActiveObject), Addr(c.name)) << "the name takes the keys first";
        Retype(e.win, c.name, "Renamed");
        Retype(e.win, c.width, "800");
        Set(c.pages, {{KELA_Group_ActivePage, 1}});
        RunLoopUntilIdle(app_);
        Click(e.win, c.boxes[1]); // no drag
        Click(e.win, c.boxes[0]); // autoscroll off
        Click(e.win, use ? e.use : e.cancel);
        EXPECT_EQ(EditorWindow(app_, win_), nullptr) << "the window went";
        const KEL_PubScreenDesc *now = Find(id);
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now->psd_Name, use ? "Renamed" : "Work");
        EXPECT_EQ(now->psd_Width, use ? 800 : 640);
        EXPECT_EQ(now->psd_NoDrag, use ? 1 : 0);
        EXPECT_EQ(now->psd_AutoScroll, use ? 0 : 7);
        if (!use) {
            EXPECT_EQ(HostFile("envarc:kel/screens.txt"), "") << "Cancel saves nothing";
        }
    }
    char want[600];
    snprintf(want, sizeof want,
             "N=\"Renamed\" T=\"TTTTTTTTTTTTTTTTTTTT\" F=\"topaz.font/8\" B=\"RAM:back.png\" S=\"skin\" MM=\"mon\" "
             "MW=1 MH=2 MD=3 ID=%ld W=800 H=480 D=4 OS=1 NODRAG BEHIND LIKEQUARN "
             "C0=000810 C1=202830 C2=404850 C3=606870 C4=808890 C5=a0a8b0 C6=c0c8d0 C7=e0e8f0 "
             "S0=6 S1=7 S2=-1 S3=1 S4=2 S5=3 S6=0 S7=8 S8=-4 S9=0 S10=1 S11=2 ",
             static_cast<long>(m.id));
    EXPECT_EQ(SavedLine(HostFile("envarc:kel/screens.txt"), "Renamed"), want);
}

// New makes a description and opens the editor on it; named there and used, it is
// saved and the screen service opens it; Delete then removes it from the saved file.
TEST_F(ScreeneditFromTheListTest, NewThroughTheEditorThenDelete) {
    Object *roster = ShowRoster();
    Click(win_, ButtonOf(roster, 0));
    EditorWin e = OpenEditor();
    ASSERT_NE(e.win, nullptr);
    const Controls c = ControlsOf(e.editor);
    Retype(e.win, c.name, "Fresh");
    Retype(e.win, c.title, "A fresh screen");
    Click(e.win, e.use);
    ASSERT_EQ(EditorWindow(app_, win_), nullptr);
    const std::string saved = SavedLine(HostFile("envarc:kel/screens.txt"), "Fresh");
    EXPECT_EQ(saved.rfind("N=\"Fresh\" T=\"A fresh screen\" ", 0), 0u) << saved;
    ULONG id = 0;
    for (LONG k = 0;; k++) {
        ULONG entry = 0;
        Do(ListOf(roster), {KELM_List_GetEntry, ULONG(k), Addr(&entry)});
        if (!entry) break;
        if (const KEL_PubScreenDesc *d = Find(entry); d && !strcmp(d->psd_Name, "Fresh")) id = entry;
    }
    ASSERT_NE(id, 0u);
    ASSERT_NE(Do(Store(), {KELM_Screenspace_Open, id}), 0u);
    Screen *s = IIntuition->LockPubScreen("Fresh");
    ASSERT_NE(s, nullptr) << "the described screen opened";
    IIntuition->UnlockPubScreen(nullptr, s);
    Do(Store(), {KELM_Screenspace_Close, id});
    Object *del = ButtonOf(roster, 3);
    Play([&] {
        tavro::driver::PointAt(SystemWindow(win_), WORD(MidX(del)), WORD(MidY(del)));
        tavro::driver::Click();
        tavro::driver::Pause(100000);
        tavro::driver::TypeKey(RAWKEY_Y);
    });
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(SavedLine(HostFile("envarc:kel/screens.txt"), "Fresh"), "");
}

} // namespace
} // namespace kel::testing
