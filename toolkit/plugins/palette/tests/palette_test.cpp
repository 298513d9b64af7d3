// Palette.kel loaded by name over Tintedit.kel, in a real window: entries picked, joined
// with shift held and split with a double click through the input path, colours edited
// with the editor's slider, and the table applied to the screen's colour map as the
// application using it does.
#include "played_input.h"
#include <kel/ids/gadgets.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/services.h>
#include <devices/inputevent.h>
#include <algorithm>
#include <string>

namespace kel::testing {
namespace {

struct Entry {
    LONG id;
    ULONG red, green, blue;
    LONG group;
};
static_assert(sizeof(Entry) == 20);

ULONG Gun8(ULONG byte) { return byte * 0x01010101u; }

class PaletteTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_PALETTE_FILE, "Palette.kel"}, {KEL_TINTEDIT_FILE, "Tintedit.kel"},
                        {KEL_TINTFIELD_FILE, "Tintfield.kel"}, {KEL_OBJSYS_FILE, "Objsys.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(COLORWHEEL_GADGET_FILE, "Libs/gadgets/colorwheel.gadget");
        tavro::testing::InstallModule(GRADIENTSLIDER_GADGET_FILE, "Libs/gadgets/gradientslider.gadget");
        // Loaded once for good: opened here, outside every test's memory count.
        wheelBase_ = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
        sliderBase_ = IExec->OpenLibrary("gadgets/gradientslider.gadget", 0);
    }
    static void TearDownTestSuite() {
        IExec->CloseLibrary(sliderBase_);
        IExec->CloseLibrary(wheelBase_);
        InstalledPluginsTest::TearDownTestSuite();
    }
    static inline Library *wheelBase_ = nullptr, *sliderBase_ = nullptr;
    // Four entries for the pens 4..7, groups 0, 0, 1, 3.
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        table_[0] = {4, Gun8(0x10), Gun8(0x10), Gun8(0x10), 0};
        table_[1] = {5, Gun8(0x20), Gun8(0x20), Gun8(0x20), 0};
        table_[2] = {6, Gun8(0x30), Gun8(0x30), Gun8(0x30), 1};
        table_[3] = {7, Gun8(0x40), Gun8(0x40), Gun8(0x40), 3};
        table_[4] = {-1, 0, 0, 0, 0};
    }
    Object *Open(std::vector<TagItem> tags = {}) {
        tags.push_back({KELA_Palette_Entries, Addr(table_)});
        palette_ = New("Palette.kel", tags);
        EXPECT_NE(palette_, nullptr);
        auto kids = Children(palette_);
        list_ = reinterpret_cast<Object *>(Get(kids[0], KELA_Listview_List));
        editor_ = kids[1];
        for (Object *c : Children(editor_))
            if (!(KEL_AREADATA(c)->mad_Flags & KELADF_GROUP) && Answers(c, KELA_Numeric_Max) && !red_) red_ = c;
        win_ = ShowOn(palette_, 8, {{KELA_Window_Width, 400}, {KELA_Window_Height, 240}});
        return win_;
    }
    LONG RowY(LONG i) {
        const KEL_AreaData *a = KEL_AREADATA(list_);
        const LONG h = LONG(Get(list_, KELA_List_EntryHeight));
        return a->mad_Top + a->mad_AddTop + i * h + h / 2;
    }
    LONG RowX() { return KEL_AREADATA(list_)->mad_Left + KEL_AREADATA(list_)->mad_Width / 3; }
    void Pick(LONG i, bool shift = false) { ClickAt(win_, RowX(), RowY(i), shift ? IEQUALIFIER_LSHIFT : 0); }
    void DoubleClick(LONG i) {
        tavro::driver::PointAt(SystemWindow(win_), WORD(RowX()), WORD(RowY(i)));
        tavro::driver::Click();
        tavro::driver::Click();
        RunLoopUntilIdle(app_);
    }
    // The red slider stepped with the cursor keys.
    void RedBy(int steps) {
        Focus(win_, red_);
        for (int k = 0; k < (steps < 0 ? -steps : steps); k++) Type(steps < 0 ? RAWKEY_CRSRLEFT : RAWKEY_CRSRRIGHT);
    }
    // What the application does with its table: every entry's colour onto its pen.
    void Apply() {
        Screen *s = ScreenOfWin(win_);
        for (const Entry *e = table_; e->id != -1; e++) IGraphics->SetRGB32(&s->ViewPort, ULONG(e->id), e->red, e->green, e->blue);
    }
    ULONG Red(Object *win, ULONG pen) { return ColourOf(win, pen) >> 16; }
    bool Marked(LONG i) {
        LONG state = 0;
        Do(list_, {KELM_List_Select, ULONG(i), 3, Addr(&state)});
        return state != 0;
    }

    Entry table_[5];
    Object *palette_ = nullptr, *list_ = nullptr, *editor_ = nullptr, *red_ = nullptr, *win_ = nullptr;
};

// Entries of one group change together, and only they; a double click gives the chosen
// entry the smallest free group, after which its old group is left alone.
TEST_F(PaletteTest, GroupsShareTheirColour) {
    Open();
    EXPECT_EQ(Get(red_, KELA_Numeric_Value), 0x10u) << "the first entry is loaded";
    EXPECT_TRUE(Marked(1)) << "its group's other entry is marked";
    EXPECT_FALSE(Marked(2));
    RedBy(+5);
    // The editor's colour field shows the colour through a pen of the screen.
    Object *field = nullptr;
    for (Object *c : Children(editor_))
        if (Answers(c, KELA_Tintfield_RGB)) field = c;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ColourOf(win_, Get(field, KELA_Tintfield_Pen)), 0x151010u);
    Apply();
    EXPECT_EQ(Red(win_, 4), 0x15u);
    EXPECT_EQ(Red(win_, 5), 0x15u);
    EXPECT_EQ(Red(win_, 6), 0x30u);
    EXPECT_EQ(table_[1].green, Gun8(0x10)) << "the whole colour is shared";
    DoubleClick(0);
    EXPECT_EQ(table_[0].group, 2);
    EXPECT_FALSE(Marked(1));
    RedBy(-3);
    Apply();
    EXPECT_EQ(Red(win_, 4), 0x12u);
    EXPECT_EQ(Red(win_, 5), 0x15u);
    Pick(2);
    EXPECT_EQ(Get(red_, KELA_Numeric_Value), 0x30u);
    DisposeWindow(win_);
}

// With shift held a picked entry joins the group of the one before and takes its colour.
TEST_F(PaletteTest, ShiftClickJoins) {
    Open();
    Pick(2, true);
    EXPECT_EQ(table_[2].group, 0);
    EXPECT_EQ(table_[2].red, Gun8(0x10));
    RedBy(+1);
    Apply();
    for (ULONG pen : {4u, 5u, 6u}) EXPECT_EQ(Red(win_, pen), 0x11u) << pen;
    EXPECT_EQ(Red(win_, 7), 0x40u);
    DisposeWindow(win_);
}

// Not groupable: shift is a plain pick and a double click changes no group.
TEST_F(PaletteTest, NotGroupable) {
    Open({{KELA_Palette_Groupable, FALSE}});
    EXPECT_EQ(LONG(Get(palette_, KELA_Palette_Groupable)), 0);
    Pick(2, true);
    EXPECT_EQ(table_[2].group, 1);
    EXPECT_EQ(Get(red_, KELA_Numeric_Value), 0x30u);
    DoubleClick(3);
    EXPECT_EQ(table_[3].group, 3);
    DisposeWindow(win_);
}

// Rows are named from the names array, else "Color n"; an empty table leaves the editor
// disabled.
TEST_F(PaletteTest, NamesAndAnEmptyTable) {
    Open();
    const KEL_AreaData *a = KEL_AREADATA(list_);
    const LONG h = LONG(Get(list_, KELA_List_EntryHeight));
    // The last row, with the list's own margin above its rows: nothing else is drawn there.
    const Box row{a->mad_Left + a->mad_AddLeft + 2, a->mad_Top + a->mad_AddTop + 3 * h + 2, std::min<LONG>(100, a->mad_Width - a->mad_SubWidth - 8), h + 4};
    const ULONG ink = PenShows(win_, KEL_AREADATA(list_)->mad_RenderInfo->Pens[KELPEN_TEXT]);
    EXPECT_TRUE(FindText(win_, a->mad_Font, "Color 3", row, ink).has_value());
    DisposeWindow(win_);
    red_ = nullptr;
    CONST_STRPTR names[] = {"Back", "Text", "Shine", "Rim"};
    Open({{KELA_Palette_Names, Addr(names)}});
    const KEL_AreaData *b = KEL_AREADATA(list_);
    const Box row3{b->mad_Left + b->mad_AddLeft + 2, b->mad_Top + b->mad_AddTop + 3 * h + 2, std::min<LONG>(100, b->mad_Width - b->mad_SubWidth - 8), h + 4};
    EXPECT_TRUE(FindText(win_, b->mad_Font, "Rim", row3, ink).has_value());
    DisposeWindow(win_);
    table_[0].id = -1;
    red_ = nullptr;
    Open();
    EXPECT_NE(Get(editor_, KELA_Area_Disabled), 0u);
    DisposeWindow(win_);
}

} // namespace
} // namespace kel::testing
