// A List as a person sees it: shown in a real window of the application on 8- and 24-bit
// screens, its columns, titles, selection and drop mark read back from the window's
// pixels, clicks and keys given through the window's input method, drags run through
// the input path while the gesture is modal.
#include "window_fixture.h"
#include <task_harness.h>
#include <tavro/input_driver.h>
#include <opened_library.h>
#include <proto/dos.h>
#include <kel/list.h>
#include <devices/rawkeycodes.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/window.h>

struct DOSIFace *IDOS = nullptr;

using namespace kel::testing;

namespace {

constexpr UWORD kSelectDown = 0x68, kSelectUp = 0xe8;
constexpr UWORD kShift = 0x0001, kControl = 0x0008, kLeftButton = 0x4000;

// What the display hooks of a test show and saw.
struct Shown {
    std::vector<LONG> rows; // display record index of every entry painted or measured
    // Column k of entry i shows the entry's text when k == i % 3 (every column with
    // allColumns); the title row shows firstTitle, "B", "C".
    bool allColumns = false;
    const char *firstTitle = "A";
};
Shown &Hooked() {
    static Shown s;
    return s;
}
ULONG ThreeColumns(Hook *, APTR texts, APTR entry) {
    auto *slots = static_cast<const char **>(texts);
    const auto *record = reinterpret_cast<const KEL_ListDisplayRecord *>(slots) - 1;
    if (!entry) {
        slots[0] = Hooked().firstTitle, slots[1] = "B", slots[2] = "C";
        return 0;
    }
    Hooked().rows.push_back(record->dr_Index);
    for (int k = 0; k < 3; k++)
        slots[k] = Hooked().allColumns || k == record->dr_Index % 3 ? static_cast<const char *>(entry) : "";
    return 0;
}
Hook threeColumns{{}, ThreeColumns, nullptr, nullptr};

class ListViewTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kellocale.library", "Libs/kellocale.library");
    }
    void SetUp() override {
        WindowTest::SetUp();
        Hooked() = Shown();
        dos_ = std::make_unique<tavro::testing::OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *w : watchers_) Dispose(w);
        watchers_.clear();
        if (deep_) IIntuition->CloseScreen(deep_);
        deep_ = nullptr;
        dos_.reset();
        IDOS = nullptr;
        Hooked() = Shown();
        WindowTest::TearDown();
    }

    // Entries "e0", "e1", ... that live as long as the test.
    std::vector<const char *> Names(int n) {
        names_.clear();
        names_.reserve(size_t(n));
        for (int i = 0; i < n; i++) names_.push_back("e" + std::to_string(i));
        std::vector<const char *> out;
        for (const std::string &s : names_) out.push_back(s.c_str());
        out.push_back(nullptr);
        return out;
    }
    // A List of n entries, 240 x 160 pixels, in a window of its own on the screen of that
    // depth; the window is open and served.
    Object *OpenList(int n, ULONG depth, std::vector<TagItem> tags = {}, Object **window = nullptr) {
        std::vector<const char *> entries = Names(n);
        tags.insert(tags.begin(), {{KELA_List_SourceArray, Addr(entries.data())},
                                   {KELA_List_DisplayHook, Addr(&threeColumns)},
                                   {KELA_Area_FixedWidth, 240},
                                   {KELA_Area_FixedHeight, 160}});
        Object *list = New("List.kel", tags);
        EXPECT_NE(list, nullptr);
        Object *w = OpenIn(Group({list}), depth);
        if (window) *window = w;
        win_ = w;
        return list;
    }
    Object *OpenIn(Object *root, ULONG depth, std::vector<TagItem> more = {}) {
        Screen *on = screen_;
        if (depth > 8) {
            if (!deep_)
                deep_ = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, depth, SA_Title,
                                                   Addr("Deep"), TAG_END);
            EXPECT_NE(deep_, nullptr);
            on = deep_;
        }
        more.push_back({KELA_Window_Screen, Addr(on)});
        more.push_back({KELA_Window_LeftEdge, ULONG(windowLeft_)});
        more.push_back({KELA_Window_TopEdge, 30});
        Object *w = Win(root, more, false);
        EXPECT_TRUE(Open(w));
        RunLoopUntilIdle(app_);
        return w;
    }
    // A List of two columns measured from the texts of the display hook, 240 x 160 pixels,
    // in an open window on the 8-bit screen.
    Object *OpenMeasured(Hook *display) {
        Object *l = New("List.kel", {{KELA_List_Format, Addr("BAR,")},
                                     {KELA_List_DisplayHook, Addr(display)},
                                     {KELA_Area_FixedWidth, 240},
                                     {KELA_Area_FixedHeight, 160}});
        win_ = OpenIn(Group({l}), 8);
        return l;
    }
    // A text's width in the List's font.
    static LONG TextWidth(Object *l, const char *t) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, KEL_AREADATA(l)->mad_Font);
        return LONG(IGraphics->TextLength(&rp, t, UWORD(std::strlen(t))));
    }
    static KEL_ListData *D(Object *l) { return static_cast<KEL_ListData *>(INST_DATA(kelIface_->KEL_GetClass("List.kel"), l)); }
    static std::vector<KEL_ListColumn *> Columns(Object *l) {
        std::vector<KEL_ListColumn *> out;
        Object *child = nullptr;
        while ((child = reinterpret_cast<Object *>(Do(D(l)->ld_TitleGroup, {KELM_Family_GetChild, ULONG(-2), Addr(child)}))))
            if (auto *c = reinterpret_cast<KEL_ListColumn *>(KEL_NOTIFYDATA(child)->nd_UserData)) out.push_back(c);
        return out;
    }
    static Object *TitleButton(Object *l, int k) {
        Object *child = nullptr;
        for (int i = 0; i <= k; i++)
            child = reinterpret_cast<Object *>(Do(D(l)->ld_TitleGroup, {KELM_Family_GetChild, ULONG(-2), Addr(child)}));
        return child;
    }
    // The entry area's inner box, window coordinates.
    struct Box {
        LONG left, top, width, height;
    };
    static Box Inner(Object *l) {
        const KEL_AreaData *a = KEL_AREADATA(D(l)->ld_EntryArea);
        return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
                a->mad_Height - a->mad_SubHeight};
    }
    static LONG H(Object *l) { return LONG(Get(l, KELA_List_EntryHeight)); }
    // The middle of row i (as shown now), window coordinates.
    static LONG RowY(Object *l, LONG i) { return Inner(l).top + i * H(l) - LONG(Get(l, KELA_List_TopPixel)) + H(l) / 2; }

    LONG Pixel(LONG x, LONG y) { return IGraphics->GetPixel(SystemWindow(win_)->RPort, WORD(x), WORD(y)); }
    std::vector<LONG> Snapshot(LONG x0, LONG y0, LONG w, LONG h) {
        std::vector<LONG> out;
        for (LONG y = y0; y < y0 + h; y++)
            for (LONG x = x0; x < x0 + w; x++) out.push_back(Pixel(x, y));
        return out;
    }
    std::vector<LONG> ListPixels(Object *l) {
        const KEL_AreaData *a = KEL_AREADATA(l);
        return Snapshot(a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    }
    // The colour at the right end of row i, where no column shows a text.
    LONG RowBackground(Object *l, LONG i) {
        const Box in = Inner(l);
        return Pixel(in.left + in.width - 3, RowY(l, i));
    }
    // The colours of 2 x 4 pixels there, sorted: the same for two rows painted alike
    // whatever the phase of a dithered background.
    std::vector<LONG> RowLook(Object *l, LONG i) {
        const Box in = Inner(l);
        std::vector<LONG> look;
        for (LONG y = RowY(l, i); y < RowY(l, i) + 2; y++)
            for (LONG x = in.left + in.width - 7; x < in.left + in.width - 3; x++) look.push_back(Pixel(x, y));
        std::sort(look.begin(), look.end());
        return look;
    }
    // How many pixels of the row's band from x0 to x1 differ from its background.
    int Marked(Object *l, LONG i, LONG x0, LONG x1) {
        const LONG bg = RowBackground(l, i), top = Inner(l).top + i * H(l) - LONG(Get(l, KELA_List_TopPixel));
        int n = 0;
        for (LONG y = top + 1; y < top + H(l) - 1; y++)
            for (LONG x = x0; x < x1; x++) n += Pixel(x, y) != bg;
        return n;
    }

    // A click on row i through the window's input method.
    void Click(Object *l, LONG i, UWORD qualifier = 0, ULONG seconds = 0) {
        const LONG x = Inner(l).left + 5, y = RowY(l, i);
        IntuiMessage down = Message(win_, IDCMP_MOUSEBUTTONS, kSelectDown, qualifier, WORD(x), WORD(y));
        down.Seconds = seconds;
        Send(win_, &down);
        IntuiMessage up = Message(win_, IDCMP_MOUSEBUTTONS, kSelectUp, qualifier, WORD(x), WORD(y));
        up.Seconds = seconds;
        Send(win_, &up);
        RunLoopUntilIdle(app_);
    }
    static std::vector<LONG> Selected(Object *l) {
        std::vector<LONG> out;
        for (LONG i = -1; Do(l, {KELM_List_NextSelected, Addr(&i)}) && D(l)->ld_SelectionIterating;) out.push_back(i);
        return out;
    }
    // Counts the notifications of attr on o.
    Object *Watch(Object *o, ULONG attr) {
        Object *w = NewRecorder();
        watchers_.push_back(w);
        Notify(o, attr, KELV_AnyValue, Addr(w), {kTestMethod, attr, KELV_Notify_Value, 0});
        return w;
    }
    static std::vector<LONG> Heard(ULONG attr) {
        std::vector<LONG> values;
        for (const Received &r : Taken())
            if (r.method == kTestMethod && r.args[0] == attr) values.push_back(LONG(r.args[1]));
        return values;
    }

    std::unique_ptr<tavro::testing::OpenedLibrary<DOSIFace>> dos_;
    Screen *deep_ = nullptr;
    Object *win_ = nullptr;
    LONG windowLeft_ = 40;
    std::vector<std::string> names_;
    std::vector<Object *> watchers_;
};

// ---- columns and titles ----

TEST_F(ListViewTest, ThreeColumnsWithTitlesEachAtItsOwnWidth) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *l = OpenList(6, depth, {{KELA_List_Format, Addr("MIW=20 MAW=20 BAR,MIW=30 MAW=30 BAR,MIW=40 MAW=40")},
                                        {KELA_List_Title, 1}});
        const Box in = Inner(l);
        const std::vector<KEL_ListColumn *> c = Columns(l);
        ASSERT_EQ(c.size(), 3u);
        const LONG percent[] = {20, 30, 40};
        LONG left = in.left;
        for (int k = 0; k < 3; k++) {
            const LONG frame = KEL_AREADATA(TitleButton(l, k))->mad_SubWidth;
            EXPECT_EQ(c[k]->lc_Width, in.width * percent[k] / 100 + frame) << "column " << k;
            EXPECT_EQ(c[k]->lc_Left, left) << "column " << k << " follows the one before";
            left += c[k]->lc_Width;
        }
        // Row i shows its text in column i % 3 only; the bars stand at the columns' right
        // edges in every row, also the rows below the last entry.
        for (LONG i = 0; i < 6; i++)
            for (int k = 0; k < 3; k++) {
                const int marked = Marked(l, i, c[k]->lc_InnerLeft, c[k]->lc_InnerLeft + c[k]->lc_InnerWidth - 1);
                if (k == i % 3) EXPECT_GT(marked, 0) << "row " << i << " column " << k;
                else EXPECT_EQ(marked, 0) << "row " << i << " column " << k;
            }
        for (LONG i : {0, 5, 7})
            for (int k = 0; k < 2; k++)
                EXPECT_GT(Marked(l, i, c[k]->lc_Right, c[k]->lc_Right + 2), 0) << "bar of column " << k << " row " << i;
        // Each title button shows its title.
        for (int k = 0; k < 3; k++) {
            const KEL_AreaData *b = KEL_AREADATA(TitleButton(l, k));
            const LONG bg = Pixel(b->mad_Left + b->mad_AddLeft, b->mad_Top + b->mad_AddTop);
            int ink = 0;
            for (LONG y = b->mad_Top + b->mad_AddTop; y < b->mad_Top + b->mad_Height - 2; y++)
                for (LONG x = b->mad_Left + b->mad_AddLeft; x < b->mad_Left + b->mad_Width - 3; x++) ink += Pixel(x, y) != bg;
            EXPECT_GT(ink, 0) << "title " << k;
            EXPECT_GT(b->mad_Height, 0);
        }
        EXPECT_STREQ(reinterpret_cast<const char *>(Get(l, KELA_List_Format)), "C=0 MIW=20 MAW=20 BAR,C=1 MIW=30 MAW=30 BAR,C=2 MIW=40 MAW=40");
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// A redraw of the list asks the display hook for the titles again, and the title row
// shows what it gives now, also a new text in the same buffer as before.
TEST_F(ListViewTest, TitlesFollowTheDisplayHookOnEveryRedraw) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        char title[8] = "A";
        Hooked().firstTitle = title;
        const std::vector<TagItem> tags = {{KELA_List_Format, Addr("MIW=30 MAW=30,MIW=30 MAW=30,MIW=30 MAW=30")},
                                           {KELA_List_Title, 1}};
        Object *l = OpenList(4, depth, tags);
        const KEL_AreaData *b = KEL_AREADATA(TitleButton(l, 0));
        const std::vector<LONG> before = Snapshot(b->mad_Left, b->mad_Top, b->mad_Width, b->mad_Height);
        Do(l, {KELM_List_Redraw, ULONG(-2)});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Snapshot(b->mad_Left, b->mad_Top, b->mad_Width, b->mad_Height), before) << "the same title";
        std::strcpy(title, "Wwm");
        Do(l, {KELM_List_Redraw, ULONG(-2)});
        RunLoopUntilIdle(app_);
        EXPECT_STREQ(reinterpret_cast<const char *>(Get(TitleButton(l, 0), KELA_Text_Contents)), "Wwm");
        const std::vector<LONG> changed = Snapshot(b->mad_Left, b->mad_Top, b->mad_Width, b->mad_Height);
        EXPECT_NE(changed, before);
        // A list that had the new title from the start looks the same.
        const LONG left = b->mad_Left, top = b->mad_Top;
        Set(win_, {{KELA_Window_Open, FALSE}});
        Object *fresh = OpenList(4, depth, tags);
        const KEL_AreaData *f = KEL_AREADATA(TitleButton(fresh, 0));
        ASSERT_EQ(f->mad_Left, left);
        ASSERT_EQ(f->mad_Top, top);
        EXPECT_EQ(Snapshot(f->mad_Left, f->mad_Top, f->mad_Width, f->mad_Height), changed);
        Set(win_, {{KELA_Window_Open, FALSE}});
        Hooked().firstTitle = "A";
    }
}

TEST_F(ListViewTest, FormatIsWrittenBackInItsOwnSyntax) {
    const struct {
        const char *given, *back;
    } cases[] = {
        {"", "C=0 MIW=0 MAW=100"},
        {",,", "C=0,C=1,C=2"},
        {"COL=70 DELTA=150 W=-5,P=\"\33c\" H", "C=64 W=0 DELTA=100,C=1 P=\"\33c\" H"},
        {"C=2 ISOBJECT,C=0", "C=2 ISOBJECT,C=0"},
    };
    for (const auto &c : cases) {
        Object *l = New("List.kel", {{KELA_List_Format, Addr(c.given)}});
        ASSERT_NE(l, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(Get(l, KELA_List_Format)), c.back) << c.given;
        Dispose(l);
    }
}

// ---- input ----

TEST_F(ListViewTest, ClicksSelectByTheirQualifiersAndThePixelsFollow) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        for (ULONG mode : {1u, 3u}) {
            SCOPED_TRACE(mode);
            Object *l = OpenList(10, depth, {{KELA_List_MultiSelect, mode}});
            const UWORD toggle = mode == 3 ? 0 : kShift, plain = mode == 3 ? kShift : 0;
            const std::vector<LONG> unselected = RowLook(l, 8);
            const struct {
                LONG row;
                UWORD qualifier;
                LONG active;
                std::vector<LONG> selected;
            } steps[] = {
                {2, plain, 2, {}},          // a plain click makes the entry active only
                {4, toggle, 4, {4}},        // a toggle click selects
                {6, toggle, 6, {4, 6}},
                {4, toggle, 4, {6}},        // and toggles back
                {5, plain, 5, {}},          // a plain click clears every selection
                {7, toggle, 7, {7}},
                {1, UWORD(plain | kControl), 1, {}}, // control adds nothing to a plain click
            };
            for (const auto &s : steps) {
                Click(l, s.row, s.qualifier);
                EXPECT_EQ(LONG(Get(l, KELA_List_Active)), s.active) << "row " << s.row;
                EXPECT_EQ(Selected(l), s.selected) << "row " << s.row;
            }
            Click(l, 0, plain);
            Click(l, 3, toggle);
            Click(l, 6, toggle);
            // Selected rows and plain rows each show one colour, the two different.
            const std::vector<LONG> selected = RowLook(l, 3);
            EXPECT_NE(selected, unselected);
            EXPECT_EQ(RowLook(l, 8), unselected);
            EXPECT_EQ(RowLook(l, 2), unselected);
            Click(l, 3, toggle);
            EXPECT_EQ(RowLook(l, 6), selected) << "row 6 is selected and no longer active";
            EXPECT_NE(RowLook(l, 3), selected) << "deselected";
            Set(win_, {{KELA_Window_Open, FALSE}});
        }
    }
}

TEST_F(ListViewTest, DraggingOverEntriesSelectsTheRangeFromTheAnchor) {
    Object *l = OpenList(20, 8, {{KELA_List_MultiSelect, 1}});
    const LONG x = Inner(l).left + 5;
    IntuiMessage down = Message(win_, IDCMP_MOUSEBUTTONS, kSelectDown, 0, WORD(x), WORD(RowY(l, 10)));
    Send(win_, &down);
    for (LONG row : {9, 7, 5}) Send(win_, IDCMP_MOUSEMOVE, 0, kLeftButton, WORD(x), WORD(RowY(l, row)));
    EXPECT_EQ(Selected(l), (std::vector<LONG>{5, 6, 7, 8, 9, 10}));
    Send(win_, IDCMP_MOUSEMOVE, 0, kLeftButton, WORD(x), WORD(RowY(l, 8)));
    EXPECT_EQ(Selected(l), (std::vector<LONG>{5, 6, 7, 8, 9, 10})) << "entries outside the range keep their state";
    EXPECT_EQ(Get(l, KELA_List_Active), 8u);
    // Held above the list, each tick moves the active entry up by one.
    const LONG above = Inner(l).top - 2;
    for (LONG want : {7, 6, 5}) {
        Send(win_, IDCMP_INTUITICKS, 0, kLeftButton, WORD(x), WORD(above));
        EXPECT_EQ(LONG(Get(l, KELA_List_Active)), want);
    }
    Send(win_, IDCMP_MOUSEBUTTONS, kSelectUp, 0, WORD(x), WORD(above));
    Send(win_, IDCMP_INTUITICKS, 0, 0, WORD(x), WORD(above));
    Send(win_, IDCMP_INTUITICKS, 0, kLeftButton, WORD(x), WORD(above));
    EXPECT_EQ(Get(l, KELA_List_Active), 5u) << "released: ticks do nothing";
}

TEST_F(ListViewTest, KeysMoveTheActiveEntry) {
    Object *l = OpenList(100, 8, {{KELA_List_MultiSelect, 1}, {KELA_Area_ControlChar, 'n'}});
    Set(win_, {{KELA_Window_ActiveObject, Addr(l)}});
    const LONG inner = Inner(l).height, h = H(l);
    const LONG lastInView = (inner - 1) / h, page = lastInView + (inner + h - 1) / h - 1;
    const struct {
        UWORD code, qualifier;
        LONG active;
    } keys[] = {
        {0x4d, 0, 0},                  // down from none: the first
        {0x4d, 0, 1},
        {0x4c, 0, 0},                  // up
        {0x4c, 0, 0},                  // and not past the first
        {0x4d, kShift, lastInView},    // page down: the last line in view
        {0x4d, kShift, page},          // again: a page further
        {0x4d, kControl, 99},          // the last
        {0x4c, kControl, 0},           // the first
        {0x36, 0, 1},                  // n: the control character moves down
    };
    for (const auto &k : keys) {
        Key(win_, k.code, k.qualifier);
        RunLoopUntilIdle(app_);
        EXPECT_EQ(LONG(Get(l, KELA_List_Active)), k.active) << "key " << std::hex << k.code << " qualifier " << k.qualifier;
    }
    // The active line is in view after each move.
    Key(win_, 0x4d, kControl);
    const LONG top = LONG(Get(l, KELA_List_TopPixel));
    EXPECT_EQ(top, 100 * H(l) - Inner(l).height);
    // Space toggles the active entry and moves on; return reports a double click.
    Key(win_, 0x4c, kControl);
    Key(win_, 0x40);
    EXPECT_EQ(Selected(l), std::vector<LONG>{0});
    EXPECT_EQ(Get(l, KELA_List_Active), 1u);
    Watch(l, KELA_List_DoubleClick);
    Watch(l, KELA_List_ClickColumn);
    Taken();
    Key(win_, 0x44);
    EXPECT_EQ(Heard(KELA_List_DoubleClick), std::vector<LONG>{1});
}

TEST_F(ListViewTest, KeyOneDoesNothingInASingleSelectList) {
    Object *l = OpenList(5, 8);
    Set(win_, {{KELA_Window_ActiveObject, Addr(l)}});
    Set(l, {{KELA_List_Active, 2}});
    Key(win_, 0x40);
    EXPECT_EQ(Get(l, KELA_List_Active), 2u);
    EXPECT_TRUE(Selected(l).empty());
}

TEST_F(ListViewTest, DoubleClickIsNotifiedOnTheListviewWhenThereIsOne) {
    Object *l = New("List.kel", {{KELA_List_SourceArray, Addr(Names(8).data())}, {KELA_List_DisplayHook, Addr(&threeColumns)},
                                 {KELA_Area_FixedHeight, 120}});
    Object *view = New("Listview.kel", {{KELA_List_Self, Addr(l)}});
    ASSERT_NE(view, nullptr);
    win_ = OpenIn(Group({view}), 8);
    EXPECT_EQ(Do(view, {KELM_Listview_Check}), Addr(view));
    EXPECT_EQ(Do(D(l)->ld_InnerGroup, {KELM_Listview_Check}), 0u) << "a plain group is no Listview";
    EXPECT_EQ(KEL_NOTIFYDATA(D(l)->ld_VertScroller)->nd_Parent, l) << "the Listview gives its list a scroller";
    Watch(view, KELA_List_DoubleClick);
    Object *onList = Watch(l, KELA_List_DoubleClick);
    (void)onList;
    Taken();
    Click(l, 3, 0, 100);
    Click(l, 3, 0, 100);
    EXPECT_EQ(Heard(KELA_List_DoubleClick), (std::vector<LONG>{1, 1})) << "once on the Listview, once on its list";
    // A second, slow press is a click again; a third quick one starts a new pair.
    Watch(view, KELA_List_ClickAgain);
    Taken();
    Click(l, 3, 0, 200);
    EXPECT_EQ(Heard(KELA_List_ClickAgain), std::vector<LONG>{1});
    Click(l, 5, 0, 300);
    EXPECT_EQ(Get(view, KELA_List_ClickColumn), Get(l, KELA_List_ClickColumn));
    EXPECT_EQ(Get(view, KELA_List_ClickColumn), 0u);
}

// ---- many entries ----

TEST_F(ListViewTest, AHundredThousandEntriesScrollAndRepaintOnlyWhatCameIntoView) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Hooked().allColumns = true;
        Object *l = OpenList(0, depth, {{KELA_List_Format, Addr("MIW=30 MAW=30,MIW=30 MAW=30,MIW=30 MAW=30")}});
        std::vector<const char *> entries = Names(100000);
        Set(l, {{KELA_List_Quiet, TRUE}});
        Do(l, {KELM_List_Insert, Addr(entries.data()), ULONG(-1), ULONG(-3)});
        Set(l, {{KELA_List_Quiet, FALSE}});
        RunLoopUntilIdle(app_);
        ASSERT_EQ(Get(l, KELA_List_Entries), 100000u);
        const LONG h = H(l), view = Inner(l).height;
        const LONG lines = (view + h - 1) / h;
        EXPECT_EQ(LONG(Get(l, KELA_List_TotalHeight)), 100000 * h);
        for (LONG top : {50000 * h, 50000 * h + 3 * h, 50000 * h + 1, 100000 * h - view, 99990 * h}) {
            const LONG before = LONG(Get(l, KELA_List_TopPixel));
            Hooked().rows.clear();
            Set(l, {{KELA_List_TopPixel, ULONG(top)}});
            RunLoopUntilIdle(app_);
            const LONG moved = top - before < 0 ? before - top : top - before;
            if (moved <= view) {
                EXPECT_LE(LONG(Hooked().rows.size()), moved / h + 2) << "a small scroll paints only the new rows";
            }
            for (LONG i : Hooked().rows) EXPECT_TRUE(i >= top / h - 1 && i <= top / h + lines) << i;
            const std::vector<LONG> scrolled = ListPixels(l);
            kelIface_->KEL_Redraw(l, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
            EXPECT_EQ(ListPixels(l), scrolled) << "the scrolled picture is the full one, top " << top;
        }
        // The rows show their own entries: the first visible row is the one at the top.
        const LONG top = LONG(Get(l, KELA_List_TopPixel));
        Hooked().rows.clear();
        kelIface_->KEL_Redraw(l, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        ASSERT_FALSE(Hooked().rows.empty());
        EXPECT_EQ(Hooked().rows.front(), top / h);
        Do(l, {KELM_List_Jump, 12});
        EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 12 * h);
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// A list filled entry by entry while a person looks at it (appended, put at the top, in the
// middle and in sorted order, in view and below it, one entry wider than the rest on the
// way) tells of every entry and draws, scroller included, what a list that had the same
// entries from the start draws.
TEST_F(ListViewTest, AListFilledEntryByEntryInAWindowDrawsWhatAListMadeWithItsEntriesDraws) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Hooked().allColumns = true;
        const std::vector<TagItem> tags = {{KELA_List_Format, Addr("BAR,")}, {KELA_List_Title, 1}};
        Object *l = OpenList(0, depth, tags);
        Watch(l, KELA_List_Entries);
        Watch(l, KELA_List_TotalHeight);
        std::vector<std::string> texts;
        for (int i = 0; i < 400; i++) texts.push_back("w" + std::to_string(i * 7919 % 1000));
        texts[7] = "WWWWWWWW"; // the columns stay inside the view, which keeps its height
        const LONG positions[] = {-3, -3, 0, -3, 1, 0, -2, 2, -3, -2, -2, 0};
        size_t next = 0;
        auto insert = [&](LONG position) { Do(l, {KELM_List_InsertSingle, Addr(texts[next++].c_str()), ULONG(position)}); };
        auto complete = [&](const char *when) {
            const std::vector<LONG> now = ListPixels(l);
            kelIface_->KEL_Redraw(l, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
            EXPECT_EQ(ListPixels(l), now) << when;
        };
        for (LONG p : positions) insert(p);
        complete("the first rows, put in view");
        while (next < 300) insert(-3);
        complete("appended below the view");
        Set(l, {{KELA_List_TopPixel, ULONG(290 * H(l))}});
        RunLoopUntilIdle(app_);
        while (next < 330) insert(next % 3 ? -3 : 295);
        // Entries put at the rows the edges of the view cut through.
        Set(l, {{KELA_List_TopPixel, ULONG(290 * H(l) + H(l) / 2)}});
        RunLoopUntilIdle(app_);
        insert(290);
        complete("at the row the top edge cuts");
        insert((LONG(Get(l, KELA_List_TopPixel)) + LONG(Get(l, KELA_List_VisibleHeight))) / H(l));
        complete("at the row the bottom edge cuts");
        while (next < texts.size()) insert(-2);
        complete("in view at the end, and sorted in");
        const ULONG n = ULONG(texts.size());
        ASSERT_EQ(Get(l, KELA_List_Entries), n);
        std::vector<LONG> counts, heights, wantCounts, wantHeights;
        for (const Received &r : Taken())
            if (r.method == kTestMethod) (r.args[0] == KELA_List_Entries ? counts : heights).push_back(LONG(r.args[1]));
        for (LONG k = 1; k <= LONG(n); k++) wantCounts.push_back(k), wantHeights.push_back(k * H(l));
        EXPECT_EQ(counts, wantCounts) << "the count, once for each entry";
        EXPECT_EQ(heights, wantHeights) << "the height, once for each entry";

        std::vector<const char *> order;
        for (ULONG i = 0; i < n; i++) order.push_back(reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, i, 0})));
        order.push_back(nullptr);
        const LONG top = LONG(Get(l, KELA_List_TopPixel));
        const std::vector<LONG> filled = ListPixels(l);
        std::vector<LONG> widths;
        for (KEL_ListColumn *c : Columns(l)) widths.insert(widths.end(), {c->lc_MinPixels, c->lc_MaxPixels});
        Set(win_, {{KELA_Window_Open, FALSE}});
        std::vector<TagItem> fresh = tags;
        fresh.insert(fresh.end(), {{KELA_List_SourceArray, Addr(order.data())},
                                   {KELA_List_DisplayHook, Addr(&threeColumns)},
                                   {KELA_Area_FixedWidth, 240},
                                   {KELA_Area_FixedHeight, 160}});
        Object *made = New("List.kel", fresh);
        win_ = OpenIn(Group({made}), depth);
        Set(made, {{KELA_List_TopPixel, ULONG(top)}});
        RunLoopUntilIdle(app_);
        std::vector<LONG> freshWidths;
        for (KEL_ListColumn *c : Columns(made)) freshWidths.insert(freshWidths.end(), {c->lc_MinPixels, c->lc_MaxPixels});
        EXPECT_EQ(widths, freshWidths) << "the columns as wide";
        EXPECT_EQ(ListPixels(made), filled) << "the same picture";
        Set(win_, {{KELA_Window_Open, FALSE}});
        Hooked() = Shown();
    }
}

// Two columns measured from their texts: the entry, and the entry from its fourth letter
// (none for a shorter one). Where the List measures every entry (leaving quiet mode, a
// redraw of all), each column is exactly as wide as its widest text, which the test
// measures itself; in between it is never narrower than any. The operations come at random
// from a fixed seed: insertions, removals (also of the widest entry, and of one of many
// equally wide ones), overwrites and entries changed and redrawn, in and out of quiet mode.
ULONG TwoMeasured(Hook *, APTR texts, APTR entry) {
    auto *slots = static_cast<const char **>(texts);
    const char *e = static_cast<const char *>(entry);
    slots[0] = e ? e : "T";
    slots[1] = e && std::strlen(e) > 3 ? e + 3 : nullptr;
    return 0;
}
Hook twoMeasured{{}, TwoMeasured, nullptr, nullptr};

TEST_F(ListViewTest, MeasuredColumnsAreAsWideAsTheirWidestTextAfterEveryChange) {
    Object *l = OpenMeasured(&twoMeasured);
    auto width = [&](const char *t) { return TextWidth(l, t); };
    // Entries are buffers of the test that keep their place, so that a change is made in
    // place and the List told of it by a redraw.
    std::vector<std::unique_ptr<char[]>> buffers;
    auto make = [&](const std::string &text) {
        buffers.push_back(std::make_unique<char[]>(24));
        std::strncpy(buffers.back().get(), text.c_str(), 23);
        return buffers.back().get();
    };
    std::mt19937 random(4711);
    auto word = [&](int longest) {
        static const char letters[] = "iIlWmMeo";
        std::string w(size_t(1 + random() % unsigned(longest)), ' ');
        for (char &ch : w) ch = letters[random() % 8];
        return w;
    };
    auto entries = [&] {
        std::vector<const char *> out;
        for (ULONG i = 0; i < Get(l, KELA_List_Entries); i++)
            out.push_back(reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, i, 0})));
        return out;
    };
    auto widest = [&](int column) {
        LONG w = 0;
        for (const char *e : entries())
            if (column == 0) w = std::max(w, width(e));
            else if (std::strlen(e) > 3) w = std::max(w, width(e + 3));
        return w;
    };
    const std::vector<KEL_ListColumn *> c = Columns(l);
    ASSERT_EQ(c.size(), 2u);
    int checks = 0;
    auto exact = [&](const std::string &when) {
        for (size_t k = 0; k < 2; k++) {
            EXPECT_EQ(c[k]->lc_MinPixels, widest(int(k))) << when << ", column " << k;
            EXPECT_EQ(c[k]->lc_MaxPixels, widest(int(k))) << when << ", column " << k;
        }
        checks++;
    };
    auto atLeast = [&](const std::string &when) {
        for (size_t k = 0; k < 2; k++) EXPECT_GE(c[k]->lc_MaxPixels, widest(int(k))) << when << ", column " << k;
    };
    // Many entries share the widest width: more than the List keeps by name.
    for (int i = 0; i < 80; i++) Do(l, {KELM_List_InsertSingle, Addr(make("WWWWWW")), ULONG(-3)});
    for (int i = 0; i < 40; i++) Do(l, {KELM_List_InsertSingle, Addr(make(word(5))), ULONG(-2)});
    Set(l, {{KELA_List_Quiet, TRUE}});
    Set(l, {{KELA_List_Quiet, FALSE}});
    exact("filled");
    for (int round = 0; round < 160; round++) {
        const std::string step = "round " + std::to_string(round);
        const bool quiet = round % 3 != 2;
        if (quiet) Set(l, {{KELA_List_Quiet, TRUE}});
        const int ops = 1 + int(random() % 4);
        for (int k = 0; k < ops; k++) {
            const LONG count = LONG(Get(l, KELA_List_Entries));
            const unsigned kind = random() % 10;
            if (kind < 4 || count < 5) {
                const LONG positions[] = {-3, 0, count / 2, -2};
                Do(l, {KELM_List_InsertSingle, Addr(make(word(round % 20 == 7 ? 12 : 7))), ULONG(positions[random() % 4])});
            } else if (kind < 7) {
                // Every third removal takes the first of the widest entries.
                LONG at = LONG(random() % ULONG(count));
                if (kind == 6) {
                    const std::vector<const char *> e = entries();
                    at = LONG(std::max_element(e.begin(), e.end(), [&](const char *a, const char *b) { return width(a) < width(b); }) -
                              e.begin());
                }
                Do(l, {KELM_List_Remove, ULONG(at)});
            } else if (kind == 7) {
                Do(l, {KELM_List_Overwrite, Addr(make(word(7))), ULONG(random() % ULONG(count))});
            } else {
                const LONG at = LONG(random() % ULONG(count));
                char *e = const_cast<char *>(reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, ULONG(at), 0})));
                std::strncpy(e, word(kind == 8 ? 2 : 9).c_str(), 23);
                Do(l, {KELM_List_Redraw, ULONG(at)});
            }
        }
        if (quiet) {
            Set(l, {{KELA_List_Quiet, FALSE}});
            exact(step);
        } else {
            atLeast(step);
        }
    }
    Do(l, {KELM_List_Redraw, ULONG(-2)});
    exact("all redrawn");
    // The widest text on more entries than are kept by name, taken out one by one: only the
    // last one's going narrows the column.
    const LONG before = widest(0);
    Set(l, {{KELA_List_Quiet, TRUE}});
    for (int i = 0; i < 70; i++) Do(l, {KELM_List_InsertSingle, Addr(make(std::string(20, 'W'))), ULONG(i * 3)});
    Set(l, {{KELA_List_Quiet, FALSE}});
    exact("the widest added");
    for (int i = 0; i < 70; i++) {
        const std::vector<const char *> e = entries();
        const auto wide = std::find_if(e.begin(), e.end(), [](const char *t) { return std::strlen(t) == 20; });
        ASSERT_NE(wide, e.end());
        Set(l, {{KELA_List_Quiet, TRUE}});
        Do(l, {KELM_List_Remove, ULONG(wide - e.begin())});
        Set(l, {{KELA_List_Quiet, FALSE}});
        exact("the widest taken out, " + std::to_string(69 - i) + " left");
    }
    EXPECT_EQ(c[0]->lc_MaxPixels, before);
    EXPECT_GT(checks, 170);
    Set(win_, {{KELA_Window_Open, FALSE}});
}

// A column showing each entry's index from the display record, and one showing "e".
ULONG IndexAndEntry(Hook *, APTR texts, APTR entry) {
    static char number[16];
    auto *slots = static_cast<const char **>(texts);
    const auto *record = reinterpret_cast<const KEL_ListDisplayRecord *>(slots) - 1;
    std::snprintf(number, sizeof number, "#%ld", long(record->dr_Index));
    slots[0] = entry ? number : "N";
    slots[1] = entry ? "e" : "E";
    return 0;
}
Hook indexAndEntry{{}, IndexAndEntry, nullptr, nullptr};

// Insertions and removals in a quiet spell move the entries behind them to other indices;
// leaving quiet mode gives a column that shows the index the width of the widest index
// shown now, as measuring every entry does.
TEST_F(ListViewTest, AColumnShowingTheIndexIsAsWideAsTheWidestIndexAfterAQuietSpellMovesEntries) {
    Object *l = OpenMeasured(&indexAndEntry);
    auto widestIndex = [&] {
        LONG w = 0;
        for (ULONG i = 0; i < Get(l, KELA_List_Entries); i++) w = std::max(w, TextWidth(l, ("#" + std::to_string(i)).c_str()));
        return w;
    };
    const std::vector<KEL_ListColumn *> c = Columns(l);
    ASSERT_EQ(c.size(), 2u);
    const std::vector<const char *> names = Names(17);
    size_t next = 0;
    auto insert = [&](LONG position) { Do(l, {KELM_List_InsertSingle, Addr(names[next++]), ULONG(position)}); };
    auto removeFirst = [&](int n) {
        for (int i = 0; i < n; i++) Do(l, {KELM_List_Remove, 0});
    };
    for (int i = 0; i < 12; i++) insert(-3);
    Set(l, {{KELA_List_Quiet, TRUE}});
    Set(l, {{KELA_List_Quiet, FALSE}});
    struct Step {
        const char *what;
        std::function<void()> change;
    };
    // Each changes the widest index shown: from #11 to #9, #12, #8 and #10.
    const Step steps[] = {
        {"the first two taken out", [&] { removeFirst(2); }},
        {"three put at the top", [&] { for (int i = 0; i < 3; i++) insert(0); }},
        {"the first four taken out", [&] { removeFirst(4); }},
        {"two put in the middle", [&] { insert(4), insert(4); }},
    };
    for (const Step &step : steps) {
        Set(l, {{KELA_List_Quiet, TRUE}});
        step.change();
        Set(l, {{KELA_List_Quiet, FALSE}});
        EXPECT_EQ(c[0]->lc_MinPixels, widestIndex()) << step.what;
        EXPECT_EQ(c[0]->lc_MaxPixels, widestIndex()) << step.what;
    }
    Set(win_, {{KELA_Window_Open, FALSE}});
}

// Row backgrounds reach both edges of the entry area whatever the horizontal phase the
// window puts the rows at: the plain background is one colour from the first column to the
// last, and a selected row's dither alternates pixel by pixel up to the last.
TEST_F(ListViewTest, RowBackgroundsCoverTheEntryAreaAtEveryPhase) {
    for (ULONG depth : {8u, 24u})
        for (LONG phase = 0; phase < 8; phase++) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " phase " << phase);
            windowLeft_ = 40 + phase;
            Object *l = OpenList(4, depth, {{KELA_List_MultiSelect, 1}});
            Do(l, {KELM_List_Select, 1, 1, 0});
            RunLoopUntilIdle(app_);
            const Box in = Inner(l);
            const LONG h = H(l), right = in.left + in.width - 1;
            for (LONG y = in.top + 6 * h; y < in.top + 7 * h; y++)
                for (LONG x = in.left; x <= right; x++)
                    ASSERT_EQ(Pixel(x, y), Pixel(in.left + in.width / 2, in.top + 6 * h)) << "empty row at " << x << "," << y;
            for (LONG y = in.top + h; y < in.top + 2 * h; y++)
                for (LONG x = in.left + in.width / 2; x < right; x++)
                    ASSERT_NE(Pixel(x, y), Pixel(x + 1, y)) << "selected row at " << x << "," << y;
            Set(win_, {{KELA_Window_Open, FALSE}});
        }
    windowLeft_ = 40;
}

// ---- drop mark and hit tests ----

TEST_F(ListViewTest, HitTestsAndDragReportsMarkBetweenEntries) {
    Object *l = OpenList(5, 8);
    EXPECT_EQ(KEL_AREADATA(D(l)->ld_TitleGroup)->mad_Height, 0) << "no title row without a title";
    const Box in = Inner(l);
    const LONG h = H(l);
    KEL_ListTestPos r{};
    Do(l, {KELM_List_TestPos, ULONG(in.left - 3), ULONG(in.top + 2), Addr(&r)});
    EXPECT_EQ(r.tp_Flags, KELLTPF_LEFT);
    EXPECT_EQ(r.tp_Column, -1);
    EXPECT_EQ(r.tp_Entry, 0);
    Do(l, {KELM_List_TestPos, ULONG(in.left + 3), ULONG(in.top + 7 * h), Addr(&r)});
    EXPECT_EQ(r.tp_Entry, -1);
    EXPECT_EQ(r.tp_Flags, KELLTPF_BELOW) << "below the last entry of a short list";
    Do(l, {KELM_List_TestPos, ULONG(in.left + 3), ULONG(in.top + 3 * h + h - 2), Addr(&r)});
    EXPECT_EQ(r.tp_Entry, 3);
    EXPECT_GT(r.tp_YOffset, 0);
    EXPECT_EQ(r.tp_Column, 0);
    EXPECT_EQ(r.tp_XOffset, 3);

    auto report = [&](LONG y, ULONG update) {
        return Do(l, {KELM_Area_DragReport, Addr(l), ULONG(in.left + 5), ULONG(y), update});
    };
    EXPECT_EQ(report(in.top + 3 * h + h - 2, 0), 3u) << "no update: report again";
    EXPECT_EQ(LONG(Get(l, KELA_List_LastDropPosition)), 0) << "the mark is unchanged";
    EXPECT_EQ(report(in.top + 3 * h + h - 2, 1), 2u);
    EXPECT_EQ(D(l)->ld_DropMarkEntry, 4) << "the lower half of entry 3: between 3 and 4";
    for (LONG want : {3, 2, 1, 0, 0}) {
        report(in.top - 3, 1);
        EXPECT_EQ(D(l)->ld_DropMarkEntry, want) << "above the list the mark moves up one per report";
    }
    // The mark is a dashed line at the top of its row: four pixels of pen 0, four of pen 4.
    report(in.top + 2 * h + 1, 1);
    RunLoopUntilIdle(app_);
    KEL_RenderInfo *ri = KEL_AREADATA(l)->mad_RenderInfo;
    const LONG pen0 = ri->Pens[0] & 0xff, pen4 = ri->Pens[4] & 0xff;
    for (LONG x = 0; x < 16; x++)
        EXPECT_EQ(Pixel(in.left + x, in.top + 2 * h), (x / 4) % 2 ? pen4 : pen0) << "x " << x;
    Do(l, {KELM_Area_DragFinish, Addr(l), 0});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(D(l)->ld_DropMarkEntry, -1);
    EXPECT_NE(Pixel(in.left + 5, in.top + 2 * h), pen4) << "the mark is gone";
}

TEST_F(ListViewTest, DroppingMovesTheSelectedEntriesToTheMark) {
    Object *l = OpenList(5, 8, {{KELA_List_DragSortable, TRUE}, {KELA_List_MultiSelect, 1}});
    for (LONG i : {0, 2}) Do(l, {KELM_List_Select, ULONG(i), 1, 0});
    Do(l, {KELM_List_SetDropMark, 4});
    Do(l, {KELM_Area_DragDrop, Addr(l), 0, 0});
    std::vector<std::string> order;
    for (LONG i = 0; i < 5; i++) order.emplace_back(reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, ULONG(i), 0})));
    EXPECT_EQ(order, (std::vector<std::string>{"e1", "e3", "e0", "e2", "e4"}));
    EXPECT_EQ(Selected(l), (std::vector<LONG>{2, 3}));
    EXPECT_EQ(Get(l, KELA_List_Active), 2u) << "the first moved entry";
    EXPECT_EQ(Do(l, {KELM_Area_DragQuery, Addr(l)}), 1u);
    EXPECT_EQ(Do(l, {KELM_Area_DragQuery, Addr(win_)}), 0u) << "drags of other objects are refused";
}

// ---- title row ----

TEST_F(ListViewTest, TitlesReportClicksAndSeparatorsResizeColumns) {
    Object *l = OpenList(4, 8, {{KELA_List_Format, Addr("MIW=20 MAW=20,MIW=30 MAW=30,MIW=30 MAW=30")}, {KELA_List_Title, 1}});
    Watch(l, KELA_List_TitleClick);
    Taken();
    const KEL_AreaData *second = KEL_AREADATA(TitleButton(l, 1));
    const WORD tx = WORD(second->mad_Left + second->mad_Width / 2), ty = WORD(second->mad_Top + second->mad_Height / 2);
    Send(win_, IDCMP_MOUSEBUTTONS, kSelectDown, 0, tx, ty);
    Send(win_, IDCMP_MOUSEBUTTONS, kSelectUp, 0, tx, ty);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Heard(KELA_List_TitleClick), std::vector<LONG>{1}) << "the second title's column";
    // Dragging the first separator to 9 pixels or less hides the column, kept 10 wide.
    KEL_ListColumn *first = Columns(l)[0];
    const LONG w0 = first->lc_Width;
    const WORD edge = WORD(first->lc_Left + first->lc_Width), y = WORD(KEL_AREADATA(TitleButton(l, 0))->mad_Top + 2);
    Send(win_, IDCMP_MOUSEBUTTONS, kSelectDown, 0, edge, y);
    Send(win_, IDCMP_MOUSEMOVE, 0, kLeftButton, WORD(edge - first->lc_Width + 9), y);
    EXPECT_EQ(first->lc_Hidden, 1);
    EXPECT_EQ(first->lc_UserWidth, 10);
    Send(win_, IDCMP_MOUSEMOVE, 0, kLeftButton, WORD(edge + 6), y);
    Send(win_, IDCMP_MOUSEBUTTONS, kSelectUp, 0, WORD(edge + 6), y);
    EXPECT_EQ(first->lc_Hidden, 0);
    EXPECT_EQ(first->lc_UserWidth, w0 + 6) << "dragged 6 pixels right of where it began";
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Do(l, {KELM_List_ColumnWidth, 0})), w0 + 6);
    // Hiding by method: mode 5 inverts each time; a hidden column has no width to tell.
    Do(l, {KELM_List_ColumnVisibility, 1, 5});
    EXPECT_EQ(Columns(l)[1]->lc_Hidden, 1);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(LONG(Do(l, {KELM_List_ColumnWidth, 1})), -1);
    Do(l, {KELM_List_ColumnVisibility, 1, 5});
    EXPECT_EQ(Columns(l)[1]->lc_Hidden, 0);
    EXPECT_EQ(LONG(Do(l, {KELM_List_ColumnWidth, 9})), -2) << "no such column";
}

TEST_F(ListViewTest, TheColumnsMenuShowsHidesAndResetsColumns) {
    Object *l = OpenList(4, 8, {{KELA_List_Format, Addr("MIW=20 MAW=20,MIW=20 MAW=20 H,MIW=20 MAW=20")}, {KELA_List_Title, 1}});
    Object *titles = D(l)->ld_TitleGroup;
    auto menuOf = [&] {
        Object *strip = New("Menustrip.kel");
        Do(titles, {KELM_Area_ContextMenuAdd, Addr(strip), 0, 0, 0, 0});
        return strip;
    };
    // The items of the strip's one menu: a check item per column, a bar, "Show all", "Reset sizes".
    auto items = [&](Object *strip) {
        std::vector<Object *> out;
        Object *menu = reinterpret_cast<Object *>(Do(strip, {KELM_Family_GetChild, ULONG(-2), 0}));
        EXPECT_STREQ(reinterpret_cast<const char *>(Get(menu, KELA_Menu_Title)), "Columns");
        for (Object *i = nullptr; (i = reinterpret_cast<Object *>(Do(menu, {KELM_Family_GetChild, ULONG(-2), Addr(i)})));)
            out.push_back(i);
        return out;
    };
    Object *strip = menuOf();
    std::vector<Object *> got = items(strip);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(got[0], KELA_Menuitem_Title)), "A");
    EXPECT_EQ(Get(got[0], KELA_Menuitem_Checked), 1u);
    EXPECT_EQ(Get(got[1], KELA_Menuitem_Checked), 0u) << "the hidden column";
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(got[4], KELA_Menuitem_Title)), "Show all");
    EXPECT_STREQ(reinterpret_cast<const char *>(Get(got[5], KELA_Menuitem_Title)), "Reset sizes");
    Do(titles, {KELM_Area_ContextMenuChoice, Addr(got[0])});
    EXPECT_EQ(Columns(l)[0]->lc_Hidden, 1) << "a column item toggles only its column";
    EXPECT_EQ(Columns(l)[2]->lc_Hidden, 0);
    Dispose(strip);
    strip = menuOf();
    Do(titles, {KELM_Area_ContextMenuChoice, Addr(items(strip)[4])});
    for (KEL_ListColumn *c : Columns(l)) EXPECT_EQ(c->lc_Hidden, 0) << "shown all";
    Dispose(strip);
    Columns(l)[1]->lc_UserWidth = 33;
    strip = menuOf();
    Do(titles, {KELM_Area_ContextMenuChoice, Addr(items(strip)[5])});
    EXPECT_EQ(Columns(l)[1]->lc_UserWidth, 0) << "sizes reset";
    Dispose(strip);
}

TEST_F(ListViewTest, AListviewGivesKeysToItsListsClassesMostSpecificFirst) {
    // A List subclass that eats the down key.
    KEL_CustomClass *eating = kel_->KEL_CreateCustomClass(nullptr, "List.kel", nullptr, 0,
        reinterpret_cast<APTR>(+[](KELP_Class *cl, Object *obj, Msg msg, Library *) -> ULONG {
            const ULONG *w = reinterpret_cast<const ULONG *>(msg);
            if (msg->MethodID == KELM_Area_HandleEvent && LONG(w[2]) == 3) return 1;
            return PassOn(cl, obj, msg);
        }));
    ASSERT_NE(eating, nullptr);
    {
        std::vector<const char *> entries = Names(10);
        TagItem tags[] = {{KELA_List_SourceArray, Addr(entries.data())}, {KELA_List_DisplayHook, Addr(&threeColumns)},
                          {KELA_Area_FixedHeight, 100}, {TAG_DONE, 0}};
        Object *l = static_cast<Object *>(IIntuition->NewObjectA(eating->kcc_Class, nullptr, tags));
        Object *view = New("Listview.kel", {{KELA_List_Self, Addr(l)}});
        win_ = OpenIn(Group({view}), 8);
        Set(win_, {{KELA_Window_ActiveObject, Addr(view)}});
        Set(l, {{KELA_List_Active, 4}});
        Key(win_, 0x4d);
        EXPECT_EQ(Get(l, KELA_List_Active), 4u) << "the subclass ate the down key";
        Key(win_, 0x4c);
        EXPECT_EQ(Get(l, KELA_List_Active), 3u) << "the up key reached List.kel";
        EXPECT_EQ(Get(view, KELA_List_ClickColumn), Get(l, KELA_List_ClickColumn));
        Set(win_, {{KELA_Window_Open, FALSE}});
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
    }
    kel_->KEL_DeleteCustomClass(eating);
}

// ---- editing and the drag picture ----

// The drag picture's record: bitmap, width, height and the touch point.
struct DragMap {
    BitMap *bitmap;
    WORD width, height, touchX, touchY;
};

struct EditLog {
    std::vector<std::pair<LONG, std::string>> stops;
};
EditLog &Edits() {
    static EditLog log;
    return log;
}
// A List that keeps what its inline editor reports.
ULONG EditingDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // Both words 0: the List ending an edit itself, or a field that lost activation.
    if (msg->MethodID == KELM_List_StopEdit && (w[1] || w[2]))
        Edits().stops.push_back({LONG(w[1]), w[2] ? reinterpret_cast<const char *>(w[2]) : "<none>"});
    return PassOn(cl, obj, msg);
}

TEST_F(ListViewTest, AnEditFieldOverAnEntryReportsItsText) {
    KEL_CustomClass *editing = kel_->KEL_CreateCustomClass(nullptr, "List.kel", nullptr, 0, reinterpret_cast<APTR>(EditingDispatcher));
    ASSERT_NE(editing, nullptr);
    Edits() = EditLog();
    {
        std::vector<const char *> entries = Names(40);
        TagItem tags[] = {{KELA_List_SourceArray, Addr(entries.data())}, {KELA_List_DisplayHook, Addr(&threeColumns)},
                          {KELA_Area_FixedHeight, 100}, {TAG_DONE, 0}};
        Object *l = static_cast<Object *>(IIntuition->NewObjectA(editing->kcc_Class, nullptr, tags));
        win_ = OpenIn(Group({l}), 8);
        EXPECT_EQ(Do(l, {KELM_List_EditEntry, 40, Addr("x"), 0}), 0u) << "no entry at the count";
        EXPECT_EQ(Get(l, KELA_List_TopPixel), 0u);
        auto *field = reinterpret_cast<Object *>(Do(l, {KELM_List_EditEntry, 30, Addr("thirty"), 0}));
        ASSERT_NE(field, nullptr);
        RunLoopUntilIdle(app_);
        EXPECT_GT(LONG(Get(l, KELA_List_TopPixel)), 0) << "scrolled into view first";
        EXPECT_EQ(KEL_NOTIFYDATA(field)->nd_Parent, l);
        const KEL_AreaData *f = KEL_AREADATA(field);
        EXPECT_LE(f->mad_Top, RowY(l, 30));
        EXPECT_GE(f->mad_Top + f->mad_Height, RowY(l, 30)) << "over the edited line";
        Key(win_, RAWKEY_RETURN);
        RunLoopUntilIdle(app_);
        ASSERT_EQ(Edits().stops.size(), 1u);
        EXPECT_EQ(Edits().stops[0], (std::pair<LONG, std::string>{30, "thirty"}));
        EXPECT_EQ(KEL_NOTIFYDATA(field)->nd_Parent, nullptr) << "the field is taken out";
        // Esc reports no text.
        ASSERT_NE(Do(l, {KELM_List_EditEntry, 2, Addr("two"), 0}), 0u);
        RunLoopUntilIdle(app_);
        Key(win_, RAWKEY_ESC);
        RunLoopUntilIdle(app_);
        ASSERT_GE(Edits().stops.size(), 2u);
        EXPECT_EQ(Edits().stops[1], (std::pair<LONG, std::string>{2, "<none>"}));
        Set(win_, {{KELA_Window_Open, FALSE}});
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
    }
    kel_->KEL_DeleteCustomClass(editing);
}

TEST_F(ListViewTest, TheDragPictureShowsFewRowsOrACountedLabel) {
    Object *l = OpenList(30, 8, {{KELA_List_MultiSelect, 1}});
    const LONG h = H(l), w = KEL_AREADATA(l)->mad_Width - KEL_AREADATA(l)->mad_SubWidth;
    const LONG screenHeight = SystemWindow(win_)->WScreen->Height;
    struct Case {
        LONG selected, height;
    } cases[] = {{3, 3 * h}, {screenHeight / 3 / h + 1, h}};
    for (const Case &c : cases) {
        Do(l, {KELM_List_Select, ULONG(-2), 0, 0});
        for (LONG i = 0; i < c.selected; i++) Do(l, {KELM_List_Select, ULONG(i), 1, 0});
        const LONG x = Inner(l).left + 7, y = RowY(l, 0);
        auto *map = reinterpret_cast<DragMap *>(Do(l, {KELM_List_CreateDragMap, ULONG(x), ULONG(y)}));
        ASSERT_NE(map, nullptr) << c.selected;
        EXPECT_EQ(map->width, w);
        EXPECT_EQ(map->height, c.height) << c.selected << " entries";
        EXPECT_EQ(map->touchX, 7);
        EXPECT_EQ(map->touchY, H(l) / 2);
        EXPECT_NE(map->bitmap, nullptr);
        Do(l, {KELM_List_DeleteDragMap, Addr(map)});
    }
    Do(l, {KELM_List_Select, ULONG(-2), 0, 0});
    Set(l, {{KELA_List_Active, ULONG(-1)}});
    EXPECT_EQ(Do(l, {KELM_List_CreateDragMap, 0, 0}), 0u) << "nothing to drag";
}

TEST_F(ListViewTest, TheHorizontalScrollerFollowsItsMode) {
    for (LONG mode : {1, 2}) {
        Object *l = OpenList(4, 8, {{KELA_List_HorizScroller, ULONG(mode)}});
        Object *bar = D(l)->ld_HorizScroller;
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(KEL_NOTIFYDATA(bar)->nd_Parent, mode == 1 ? D(l)->ld_InnerGroup : nullptr) << "mode " << mode;
        Do(l, {KELM_List_CheckHorizScroller});
        EXPECT_EQ(KEL_NOTIFYDATA(bar)->nd_Parent, mode == 1 ? D(l)->ld_InnerGroup : nullptr) << "mode " << mode;
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// Columns wider than the view: a click in the horizontal scroller's track moves the title
// row and the entries by the same amount, each column's text where the format puts it,
// and nothing outside the list's box changes.
TEST_F(ListViewTest, ColumnsWiderThanTheViewScrollSidewaysWithTitlesAndEntriesTogether) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *l = OpenList(6, depth, {{KELA_List_Format, Addr("MIW=60 MAW=60 BAR,MIW=60 MAW=60 BAR,MIW=60 MAW=60")},
                                        {KELA_List_Title, 1},
                                        {KELA_List_HorizScroller, 1}});
        const Box in = Inner(l);
        const std::vector<KEL_ListColumn *> c = Columns(l);
        ASSERT_EQ(c.size(), 3u);
        LONG total = 0;
        for (int k = 0; k < 3; k++) {
            const LONG frame = KEL_AREADATA(TitleButton(l, k))->mad_SubWidth;
            EXPECT_EQ(c[k]->lc_Width, in.width * 60 / 100 + frame) << "column " << k;
            EXPECT_EQ(c[k]->lc_Left, in.left + total) << "column " << k << " follows the one before";
            total += c[k]->lc_Width;
        }
        EXPECT_EQ(LONG(Get(l, KELA_List_TotalWidth)), total);
        ASSERT_GT(total, in.width);
        const LONG colLeft[] = {c[0]->lc_InnerLeft, c[1]->lc_InnerLeft, c[2]->lc_InnerLeft};

        const KEL_AreaData *list = KEL_AREADATA(l), *tg = KEL_AREADATA(D(l)->ld_TitleGroup);
        const LONG titleTop = tg->mad_Top, titleHeight = tg->mad_Height;
        // The first pixel from x0 on that differs from bg in rows y0..y1, or -1.
        auto firstInk = [&](LONG y0, LONG y1, LONG x0, LONG bg) {
            for (LONG x = x0; x < in.left + in.width; x++)
                for (LONG y = y0; y < y1; y++)
                    if (Pixel(x, y) != bg) return x;
            return LONG(-1);
        };
        auto rowInk = [&](LONG i, LONG x0) {
            const LONG top = in.top + i * H(l);
            return firstInk(top + 1, top + H(l) - 1, x0, RowBackground(l, i));
        };
        // Row 0 shows its text in column 0: its offset inside the column.
        const LONG offset = rowInk(0, colLeft[0]) - colLeft[0];
        ASSERT_GE(offset, 0);
        EXPECT_EQ(rowInk(1, colLeft[1]), colLeft[1] + offset) << "row 1's text in column 1";
        const std::vector<LONG> titlesBefore = Snapshot(in.left, titleTop, in.width, titleHeight);
        const std::vector<LONG> rowsBefore = Snapshot(in.left, in.top, in.width, 3 * H(l));
        // A band of four pixels around the list's box, inside the window.
        Window *sw = SystemWindow(win_);
        auto around = [&]() {
            std::vector<LONG> out;
            for (LONG y = list->mad_Top - 4; y < list->mad_Top + list->mad_Height + 4; y++)
                for (LONG x = list->mad_Left - 4; x < list->mad_Left + list->mad_Width + 4; x++) {
                    const bool inside = x >= list->mad_Left && x < list->mad_Left + list->mad_Width &&
                                        y >= list->mad_Top && y < list->mad_Top + list->mad_Height;
                    if (!inside && x >= sw->BorderLeft && x < sw->Width - sw->BorderRight && y >= sw->BorderTop &&
                        y < sw->Height - sw->BorderBottom)
                        out.push_back(Pixel(x, y));
                }
            return out;
        };
        const std::vector<LONG> outsideBefore = around();

        Object *bar = D(l)->ld_HorizScroller;
        ASSERT_NE(bar, nullptr);
        const KEL_AreaData *b = KEL_AREADATA(bar);
        ASSERT_GT(b->mad_Width, 0);
        // A click in the scroller's track, right of the knob, through the input device.
        ASSERT_TRUE(tavro::driver::ActivateWindow(sw));
        tavro::driver::PointAt(sw, WORD(b->mad_Left + b->mad_Width * 3 / 4), WORD(b->mad_Top + b->mad_Height / 2));
        tavro::driver::Click();
        RunLoopUntilIdle(app_);

        const LONG s = LONG(Get(l, KELA_List_LeftPixel));
        ASSERT_GT(s, 0) << "the click in the track scrolled";
        EXPECT_LE(s, total - in.width);
        EXPECT_EQ(LONG(Get(D(l)->ld_TitleGroup, KELA_Virtgroup_Left)), s);
        EXPECT_EQ(LONG(Get(bar, KELA_Prop_First)), s);
        // Column 2's text, out of view before, stands where the format puts it less s.
        EXPECT_EQ(rowInk(2, colLeft[2] - s), colLeft[2] - s + offset) << "row 2's text in column 2";
        // Titles and rows: what is in view now is what was s pixels to the right.
        const std::vector<LONG> titlesAfter = Snapshot(in.left, titleTop, in.width, titleHeight);
        const std::vector<LONG> rowsAfter = Snapshot(in.left, in.top, in.width, 3 * H(l));
        int titleDiffer = 0, rowDiffer = 0;
        for (LONG y = 0; y < titleHeight; y++)
            for (LONG x = 0; x + s < in.width; x++)
                titleDiffer += titlesAfter[size_t(y * in.width + x)] != titlesBefore[size_t(y * in.width + x + s)];
        for (LONG y = 0; y < 3 * H(l); y++)
            for (LONG x = 0; x + s < in.width; x++)
                rowDiffer += rowsAfter[size_t(y * in.width + x)] != rowsBefore[size_t(y * in.width + x + s)];
        EXPECT_EQ(titleDiffer, 0) << "the title row moved by " << s;
        EXPECT_EQ(rowDiffer, 0) << "the rows moved by " << s;
        EXPECT_EQ(around(), outsideBefore) << "nothing drawn outside the list";
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// The vertical scroller is a real Scrollbar at the side KELA_List_VertScrollerPlace names
// (or none), kept at the list's position; a wheel turn over the list scrolls a sixth of
// the lines in view a notch; a read-only list hands its keys to the scroller.
TEST_F(ListViewTest, TheVerticalScrollerIsPlacedAndMovedByWheelAndKeys) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        const struct {
            ULONG place;
            int side; // -1 left of the entries, 1 right, 0 not shown
        } places[] = {{1, -1}, {2, 1}, {3, 0}};
        for (const auto &p : places) {
            SCOPED_TRACE(p.place);
            Object *l = OpenList(100, depth, {{KELA_List_VertScrollerPlace, p.place}});
            Object *bar = D(l)->ld_VertScroller;
            ASSERT_NE(bar, nullptr);
            const Box in = Inner(l);
            const KEL_AreaData *b = KEL_AREADATA(bar);
            const LONG h = H(l);
            if (p.side == 0) {
                EXPECT_EQ(KEL_NOTIFYDATA(bar)->nd_Parent, nullptr);
                Set(win_, {{KELA_Window_Open, FALSE}});
                continue;
            }
            ASSERT_TRUE(b->mad_Flags & KELADF_VISIBLE);
            if (p.side < 0) EXPECT_LE(b->mad_Left + b->mad_Width, in.left);
            else EXPECT_GE(b->mad_Left, in.left + in.width);
            EXPECT_GE(b->mad_Height, in.height) << "the bar runs along the entries";
            EXPECT_EQ(LONG(Get(bar, KELA_Prop_Entries)), 100 * h);
            EXPECT_EQ(LONG(Get(bar, KELA_Prop_Visible)), in.height);
            Set(l, {{KELA_List_TopPixel, ULONG(10 * h)}});
            RunLoopUntilIdle(app_);
            EXPECT_EQ(LONG(Get(bar, KELA_Prop_First)), 10 * h);
            Set(bar, {{KELA_Prop_First, ULONG(4 * h)}});
            RunLoopUntilIdle(app_);
            EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 4 * h) << "the bar moves the list";

            // Wheel turns over the entries, through the input driver.
            Window *w = SystemWindow(win_);
            tavro::driver::MovePointer(WORD(w->LeftEdge + in.left + 10), WORD(w->TopEdge + in.top + 10));
            RunLoopUntilIdle(app_);
            const LONG notch = std::max<LONG>((in.height / h + 3) / 6, 1);
            tavro::driver::TurnWheel(0, 2);
            RunLoopUntilIdle(app_);
            EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 4 * h + 2 * notch * h) << "two notches down";
            tavro::driver::TurnWheel(0, -1);
            RunLoopUntilIdle(app_);
            EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 4 * h + notch * h) << "one back";

            Set(win_, {{KELA_Window_Open, FALSE}});

            // Keys of a read-only list move its scroller, once for each key: a line, and
            // to the end.
            l = OpenList(100, depth, {{KELA_List_VertScrollerPlace, p.place}, {KELA_List_Input, FALSE}});
            Set(l, {{KELA_List_TopPixel, ULONG(5 * h)}});
            RunLoopUntilIdle(app_);
            Set(win_, {{KELA_Window_ActiveObject, Addr(l)}});
            const LONG before = LONG(Get(l, KELA_List_TopPixel));
            Key(win_, RAWKEY_CRSRDOWN);
            RunLoopUntilIdle(app_);
            EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), before + h);
            Key(win_, RAWKEY_CRSRDOWN, kControl);
            RunLoopUntilIdle(app_);
            EXPECT_EQ(LONG(Get(l, KELA_List_TopPixel)), 100 * h - in.height);
            EXPECT_EQ(LONG(Get(l, KELA_List_Active)), -1) << "no entry became active";
            Set(win_, {{KELA_Window_Open, FALSE}});
        }
    }
}

// The scroller takes the window's border scroller only when the list asks for it.
TEST_F(ListViewTest, TheVerticalScrollerUsesTheWindowBorderOnlyWhenAsked) {
    for (ULONG border : {0u, 1u}) {
        std::vector<const char *> entries = Names(50);
        Object *l = New("List.kel", {{KELA_List_SourceArray, Addr(entries.data())},
                                     {KELA_List_DisplayHook, Addr(&threeColumns)},
                                     {KELA_List_VertScrollerPlace, 2},
                                     {KELA_List_UseWinBorder, border}});
        win_ = OpenIn(Group({l}), 8, {{KELA_Window_UseRightBorderScroller, TRUE}});
        Object *prop = nullptr, *child = nullptr;
        ULONG external = 0;
        while ((child = reinterpret_cast<Object *>(Do(D(l)->ld_VertScroller, {KELM_Family_GetChild, ULONG(-2), Addr(child)}))))
            if (IIntuition->GetAttr(KELA_Gadget_External, child, &external)) prop = child;
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(Get(prop, KELA_Gadget_External), border) << "border " << border;
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// With KELA_List_AdjustHeight the entry area is exactly as high as the entries, three
// lines at least; without it three lines at least and eight by default.
TEST_F(ListViewTest, AdjustHeightSizesTheEntryAreaToTheEntries) {
    const struct {
        int entries;
        bool adjust;
        LONG minLines, defLines; // max: the same as def when adjusted
    } cases[] = {{1, true, 3, 3}, {2, true, 3, 3}, {10, true, 10, 10}, {10, false, 3, 8}, {0, true, 3, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, adjust " << c.adjust);
        std::vector<const char *> entries = Names(c.entries);
        Object *l = New("List.kel", {{KELA_List_SourceArray, Addr(entries.data())},
                                     {KELA_List_DisplayHook, Addr(&threeColumns)},
                                     {KELA_List_AdjustHeight, c.adjust}});
        win_ = OpenIn(Group({l}), 8);
        const LONG h = H(l);
        const KEL_MinMax &mm = KEL_AREADATA(D(l)->ld_EntryArea)->mad_MinMax;
        EXPECT_EQ(mm.DefHeight - mm.MinHeight, (c.defLines - c.minLines) * h);
        if (c.adjust && c.entries > 0) {
            EXPECT_EQ(mm.MaxHeight, mm.DefHeight);
            EXPECT_EQ(Inner(l).height, c.defLines * h) << "the window gives it exactly that";
        } else {
            EXPECT_GE(mm.MaxHeight, 10000);
        }
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// ISOBJECT columns: the display hook's slot is an object made with KELM_List_CreateImage,
// drawn in each row at its default size, centred in the row height, and left out where
// the column is narrower than the object.
Object *gColumnObject = nullptr;
ULONG ObjectColumns(Hook *, APTR texts, APTR entry) {
    auto *slots = static_cast<const char **>(texts);
    slots[0] = entry ? static_cast<const char *>(entry) : "A";
    slots[1] = slots[2] = entry ? reinterpret_cast<const char *>(gColumnObject) : "";
    return 0;
}
Hook objectColumns{{}, ObjectColumns, nullptr, nullptr};

TEST_F(ListViewTest, ObjectColumnsDrawTheirObjectsWhereTheyFit) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        gColumnObject = nullptr;
        Object *l = OpenList(3, depth, {{KELA_List_Format, Addr("MIW=40 MAW=40,ISOBJECT MIW=40 MAW=40,ISOBJECT MIW=1 MAW=1")},
                                        {KELA_List_DisplayHook, Addr(&objectColumns)}});
        Object *box = New("Rectangle.kel", {{KELA_Area_Background, Addr("2:p3")}, {KELA_Area_FixedWidth, 6}, {KELA_Area_FixedHeight, 4}});
        gColumnObject = reinterpret_cast<Object *>(Do(l, {KELM_List_CreateImage, Addr(box), 0}));
        ASSERT_EQ(gColumnObject, box);
        kelIface_->KEL_Redraw(l, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        RunLoopUntilIdle(app_);
        const std::vector<KEL_ListColumn *> columns = Columns(l);
        ASSERT_GE(columns.size(), 3u);
        ASSERT_GE(columns[1]->lc_InnerWidth, 6);
        ASSERT_LT(columns[2]->lc_InnerWidth, 6) << "the third column is too narrow for it";
        const LONG h = H(l), top = Inner(l).top + 1 * h, oy = top + (h + 1 - 4) / 2;
        const LONG ox = columns[1]->lc_InnerLeft;
        const LONG bg = RowBackground(l, 1), ink = Pixel(ox + 2, oy + 1);
        EXPECT_NE(ink, bg);
        for (LONG y = top; y < top + h; y++)
            for (LONG x = ox - 1; x < ox + 8; x++) {
                const bool inside = x >= ox && x < ox + 6 && y >= oy && y < oy + 4;
                EXPECT_EQ(Pixel(x, y), inside ? ink : bg) << x << "," << y;
            }
        for (LONG x = columns[2]->lc_InnerLeft; x < columns[2]->lc_InnerLeft + columns[2]->lc_InnerWidth; x++)
            EXPECT_EQ(Pixel(x, oy + 1), bg) << "nothing in the narrow column at " << x;
        gColumnObject = nullptr;
        Do(l, {KELM_List_DeleteImage, Addr(box)});
        Dispose(box);
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// ---- drag and drop through the input path ----

// A List that takes entries dragged from another list: they go in at its drop mark.
ULONG TakingDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case KELM_Area_DragQuery: return w[1] != ULONG(obj) || PassOn(cl, obj, msg);
    case KELM_Area_DragDrop: {
        auto *source = reinterpret_cast<Object *>(w[1]);
        if (source == obj) return PassOn(cl, obj, msg);
        ULONG at = 0;
        IIntuition->GetAttr(KELA_List_LastDropPosition, obj, &at);
        IIntuition->IDoMethod(obj, KELM_List_SetDropMark, ULONG(-1));
        for (LONG i = -1; IIntuition->IDoMethod(source, KELM_List_NextSelected, ULONG(&i));)
            IIntuition->IDoMethod(obj, KELM_List_InsertSingle, IIntuition->IDoMethod(source, KELM_List_GetEntry, ULONG(i), 0), at++);
        return 0;
    }
    }
    return PassOn(cl, obj, msg);
}

class ListDragTest : public ListViewTest {
protected:
    // Presses on row `from` of the list, and plays the script while the drag the first
    // move starts runs.
    // With a shifted press, and a first move right of the entry area (outside).
    void Gesture(Object *l, LONG from, std::function<void()> script, bool shifted = false, bool outside = false) {
        const LONG x = Inner(l).left + 5, y = RowY(l, from);
        GestureAt(x, y, outside ? Inner(l).left + Inner(l).width + 2 : x, y + 3, script, shifted);
    }
    // Presses at (x, y) and plays the script while the drag the first move (to mx, my)
    // starts runs.
    void GestureAt(LONG x, LONG y, LONG mx, LONG my, std::function<void()> script, bool shifted = false) {
        Window *w = SystemWindow(win_);
        tavro::driver::MovePointer(WORD(w->LeftEdge + x), WORD(w->TopEdge + y));
        if (shifted) tavro::driver::PressKey(0x60);
        tavro::driver::PressButton();
        if (shifted) tavro::driver::ReleaseKey(0x60);
        RunLoopUntilIdle(app_);
        tavro::testing::TaskGroup group;
        tavro::testing::Worker driver(group, "drag driver", -5);
        while (!driver.Idle()) tavro::testing::RunReadyTasks();
        driver.Run(script);
        Send(win_, IDCMP_MOUSEMOVE, 0, kLeftButton, WORD(mx), WORD(my));
        while (!driver.Idle()) IDOS->Delay(1);
        tavro::driver::ResetInput();
        RunLoopUntilIdle(app_);
    }
    void MoveToRow(Object *l, LONG row, LONG dy) {
        Window *w = SystemWindow(win_);
        tavro::driver::MovePointer(WORD(w->LeftEdge + Inner(l).left + 20), WORD(w->TopEdge + RowY(l, row) + dy));
        IDOS->Delay(1);
    }
    static std::vector<std::string> Order(Object *l) {
        std::vector<std::string> out;
        for (LONG i = 0; i < LONG(Get(l, KELA_List_Entries)); i++)
            out.emplace_back(reinterpret_cast<const char *>(Do(l, {KELM_List_GetEntry, ULONG(i), 0})));
        return out;
    }
};

TEST_F(ListDragTest, DraggingEntriesReordersThemWithTheDropMarkShown) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *l = OpenList(8, depth, {{KELA_List_DragSortable, TRUE}, {KELA_List_DragType, 1}, {KELA_Area_DropTarget, TRUE}});
        Window *w = SystemWindow(win_);
        // The drag picture lies right of the pointer's touch point: the start of the mark
        // stays uncovered.
        const LONG markY = Inner(l).top + 5 * H(l), markX = Inner(l).left;
        Screen *s = w->WScreen;
        auto screenPixel = [&](LONG x, LONG y) {
            RastPort rp;
            IGraphics->InitRastPort(&rp);
            rp.BitMap = s->RastPort.BitMap;
            return IGraphics->GetPixel(&rp, WORD(w->LeftEdge + x), WORD(w->TopEdge + y));
        };
        const std::vector<LONG> before = Snapshot(0, 0, w->Width, w->Height);
        std::vector<LONG> markRow;
        Gesture(l, 1, [&] {
            MoveToRow(l, 3, 0);
            MoveToRow(l, 4, H(l) / 2 - 1); // the lower half of entry 4: the mark between 4 and 5
            for (LONG x = 0; x < 8; x++) markRow.push_back(screenPixel(markX + x, markY));
            tavro::driver::ReleaseButton();
        });
        EXPECT_EQ(Order(l), (std::vector<std::string>{"e0", "e2", "e3", "e4", "e1", "e5", "e6", "e7"}));
        EXPECT_EQ(Get(l, KELA_List_Active), 4u);
        // While dragging, the mark was the dashed line: two runs of four, different.
        ASSERT_EQ(markRow.size(), 8u);
        EXPECT_EQ(std::count(markRow.begin(), markRow.begin() + 4, markRow[0]), 4);
        EXPECT_EQ(std::count(markRow.begin() + 4, markRow.end(), markRow[4]), 4);
        EXPECT_NE(markRow[0], markRow[4]);
        // Afterwards the picture is the full one, and the mark is gone.
        const std::vector<LONG> after = Snapshot(0, 0, w->Width, w->Height);
        kelIface_->KEL_Redraw(l, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        EXPECT_EQ(Snapshot(0, 0, w->Width, w->Height), after);
        EXPECT_EQ(D(l)->ld_DropMarkEntry, -1);
        // Moving it back restores the first picture exactly.
        Gesture(l, 4, [&] {
            MoveToRow(l, 1, -H(l) / 2 + 1);
            MoveToRow(l, 1, -H(l) / 2 + 2);
            tavro::driver::ReleaseButton();
        });
        EXPECT_EQ(Order(l), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"}));
        Set(l, {{KELA_List_Active, ULONG(-1)}});
        Do(l, {KELM_List_Select, ULONG(-2), 0, 0});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Snapshot(0, 0, w->Width, w->Height), before) << "the screen is as before the gestures";
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

// A title dragged through the input path goes where the pointer is between the other
// titles' middles; the format reads back in the new order, and the entries' columns follow.
TEST_F(ListDragTest, DraggingATitleReordersTheColumns) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Hooked().allColumns = true;
        Object *l = OpenList(4, depth, {{KELA_List_Format, Addr("MIW=20 MAW=20,MIW=30 MAW=30,MIW=40 MAW=40")}, {KELA_List_Title, 1}});
        const struct {
            int from;
            LONG to;      // the title whose box the drop lands in
            bool right;   // in its right half, else its left half
            const char *format;
        } moves[] = {
            {0, 2, true, "C=1 MIW=30 MAW=30,C=2 MIW=40 MAW=40,C=0 MIW=20 MAW=20"},  // past the last middle: the end
            {2, 0, false, "C=0 MIW=20 MAW=20,C=1 MIW=30 MAW=30,C=2 MIW=40 MAW=40"}, // left of the first: the front
            {0, 1, true, "C=1 MIW=30 MAW=30,C=0 MIW=20 MAW=20,C=2 MIW=40 MAW=40"},  // between the next two middles
        };
        for (const auto &m : moves) {
            const KEL_AreaData *from = KEL_AREADATA(TitleButton(l, m.from)), *to = KEL_AREADATA(TitleButton(l, m.to));
            const LONG x = from->mad_Left + from->mad_Width / 2, y = from->mad_Top + from->mad_Height / 2;
            const LONG tx = m.right ? to->mad_Left + to->mad_Width - 2 : to->mad_Left + 1;
            Window *w = SystemWindow(win_);
            // The drag starts once the pointer is 15 pixels (the default distance) away.
            GestureAt(x, y, tx > x ? x + 16 : x - 16, y, [&] {
                tavro::driver::MovePointer(WORD(w->LeftEdge + tx), WORD(w->TopEdge + y));
                IDOS->Delay(1);
                tavro::driver::MovePointer(WORD(w->LeftEdge + tx), WORD(w->TopEdge + y + 1));
                IDOS->Delay(1);
                tavro::driver::ReleaseButton();
            });
            EXPECT_STREQ(reinterpret_cast<const char *>(Get(l, KELA_List_Format)), m.format) << m.from << " to " << m.to;
        }
        // The columns are laid out in the new order: the first title's column starts at
        // the entry area's left edge.
        const std::vector<KEL_ListColumn *> columns = Columns(l);
        ASSERT_EQ(columns.size(), 3u);
        EXPECT_EQ(columns[0]->lc_Column, 1);
        EXPECT_LT(columns[0]->lc_InnerLeft, columns[1]->lc_InnerLeft);
        EXPECT_LT(columns[1]->lc_InnerLeft, columns[2]->lc_InnerLeft);
        Set(win_, {{KELA_Window_Open, FALSE}});
    }
}

TEST_F(ListDragTest, EntriesDraggedToASecondListGoInAtItsMark) {
    KEL_CustomClass *taking = kel_->KEL_CreateCustomClass(nullptr, "List.kel", nullptr, 0, reinterpret_cast<APTR>(TakingDispatcher));
    ASSERT_NE(taking, nullptr);
    {
        std::vector<const char *> entries = Names(6);
        Object *source = New("List.kel", {{KELA_List_SourceArray, Addr(entries.data())}, {KELA_List_DisplayHook, Addr(&threeColumns)},
                                          {KELA_List_DragType, 1}, {KELA_List_MultiSelect, 1}, {KELA_Area_FixedHeight, 120}});
        const char *theirs[] = {"x0", "x1", "x2", nullptr};
        TagItem tags[] = {{KELA_List_SourceArray, Addr(theirs)}, {KELA_List_DisplayHook, Addr(&threeColumns)},
                          {KELA_Area_DropTarget, TRUE}, {KELA_Area_FixedHeight, 120}, {TAG_DONE, 0}};
        Object *target = static_cast<Object *>(IIntuition->NewObjectA(taking->kcc_Class, nullptr, tags));
        ASSERT_NE(target, nullptr);
        win_ = OpenIn(Group({source, target}), 8);
        Click(source, 2);
        Click(source, 2, kShift);
        ASSERT_EQ(Selected(source), std::vector<LONG>{2});
        Window *w = SystemWindow(win_);
        std::vector<LONG> marks;
        Gesture(source, 4, [&] {
            const LONG x = w->LeftEdge + Inner(target).left + 20;
            tavro::driver::MovePointer(WORD(x), WORD(w->TopEdge + RowY(target, 0) + 1));
            IDOS->Delay(1);
            tavro::driver::MovePointer(WORD(x), WORD(w->TopEdge + RowY(target, 0) + H(target) / 2 - 1));
            IDOS->Delay(1);
            marks.push_back(D(target)->ld_DropMarkEntry);
            tavro::driver::ReleaseButton();
        }, true, true);
        EXPECT_EQ(Selected(source), (std::vector<LONG>{2, 4})) << "the shifted press added entry 4";
        EXPECT_EQ(marks, std::vector<LONG>{1}) << "the mark follows the pointer in the target";
        EXPECT_EQ(Order(target), (std::vector<std::string>{"x0", "e2", "e4", "x1", "x2"}));
        EXPECT_EQ(Order(source).size(), 6u) << "the source keeps its entries";
        EXPECT_EQ(D(target)->ld_DropMarkEntry, -1);
        Set(win_, {{KELA_Window_Open, FALSE}});
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
    }
    kel_->KEL_DeleteCustomClass(taking);
}

} // namespace
