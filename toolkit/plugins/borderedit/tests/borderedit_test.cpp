// Borderedit.kel loaded by name in a real window: cells clicked, sliders stepped with the
// keys and frames dropped through the real input path, the text the editor publishes, the
// cells it marks and its preview drawn as the core draws the same frame.
#include "played_input.h"
#include <kel/ids/gadgets.h>
#include <kel/ids/looks.h>
#include <kel/ids/services.h>
#include <devices/inputevent.h>
#include <string>

namespace kel::testing {
namespace {

constexpr ULONG kCellMark = 0xF57BDA36;

class BordereditTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_BORDEREDIT_FILE, "Borderedit.kel"}, {KEL_BORDERVIEW_FILE, "Borderview.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
    }
    // The parts of an editor as its tree holds them.
    struct Parts {
        std::vector<Object *> cells; // 32, row by row; the pressed '0' is the empty rectangle
        Object *preview;
        Object *left, *right, *top, *bottom;
    };
    static Parts PartsOf(Object *editor) {
        const auto top = Children(editor);
        const auto row = Children(top[2]);
        const auto spacing = Children(row[3]);
        return {Children(top[0]), row[0], spacing[1], spacing[6], spacing[4], spacing[9]};
    }
    static std::string Spec(Object *o, ULONG attr = KELA_Borderedit_Spec) { return Text(o, attr); }
    static std::vector<LONG> Sliders(const Parts &p) {
        return {LONG(Get(p.left, KELA_Numeric_Value)), LONG(Get(p.right, KELA_Numeric_Value)),
                LONG(Get(p.top, KELA_Numeric_Value)), LONG(Get(p.bottom, KELA_Numeric_Value))};
    }
    // The index of the one selected cell, -1 for none, -2 for more than one.
    static int Marked(const Parts &p) {
        int found = -1;
        for (size_t i = 0; i < p.cells.size(); i++)
            if (Get(p.cells[i], KELA_Area_Selected)) found = found == -1 ? int(i) : -2;
        return found;
    }
    void Click(Object *win, Object *o) { ClickAt(win, MidX(o), MidY(o)); }
    void Step(Object *win, Object *slider, int times, UWORD key = RAWKEY_CRSRRIGHT) {
        Focus(win, slider);
        PointAt(win, MidX(slider), MidY(slider));
        for (int i = 0; i < times; i++) Type(key);
    }
    void DragOnto(Object *win, Object *source, Object *target) {
        Play([&] {
            tavro::driver::PointAt(SystemWindow(win), WORD(MidX(source)), WORD(MidY(source)));
            tavro::driver::PressButton();
            tavro::driver::Pause(50000);
            for (int k = 1; k <= 6; k++) {
                tavro::driver::PointAt(SystemWindow(win), WORD(MidX(source) + (MidX(target) - MidX(source)) * k / 6),
                                       WORD(MidY(source) + (MidY(target) - MidY(source)) * k / 6));
                tavro::driver::Pause(50000);
            }
            tavro::driver::ReleaseButton();
        });
    }
};

constexpr const char *kOrder = "012B3469A875CDEF";
int CellOf(char design, int row) { return row * 16 + int(std::string(kOrder).find(design)); }

TEST_F(BordereditTest, StartsFrameLessAndFollowsASetText) {
    Object *editor = New("Borderedit.kel", {});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Get(editor, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(editor, KELA_Notify_Revision), 344u);
    Object *win = Show(editor);
    Parts p = PartsOf(editor);
    ASSERT_EQ(p.cells.size(), 32u);
    EXPECT_EQ(Spec(editor), "000000");
    EXPECT_EQ(Sliders(p), (std::vector<LONG>{0, 0, 0, 0}));
    EXPECT_EQ(Marked(p), 0);
    EXPECT_EQ(Spec(p.preview, KELA_Borderview_Spec), "000000");
    EXPECT_EQ(Get(editor, KELA_Borderedit_CloseRequest), 0u);
    EXPECT_EQ(Get(p.cells[16], KELA_Notify_UserData), 0u) << "the pressed '0' is no cell";
    EXPECT_EQ(Get(p.cells[17], KELA_Notify_UserData), kCellMark);
    EXPECT_EQ(Spec(p.cells[17], KELA_Borderview_Spec), "110000");
    std::vector<ULONG> *seen = Watch(editor, KELA_Borderedit_Spec);
    struct Case {
        const char *text;
        int cell;
        std::vector<LONG> sliders;
        const char *preview;
    } cases[] = {
        {"B12345", CellOf('B', 1), {2, 3, 4, 5}, "B12345"},
        {"B02222:\xa7VIS=50", CellOf('B', 0), {2, 2, 2, 2}, "000000"},
        {"60::::", CellOf('6', 0), {9, 9, 9, 9}, "60::::"}, // ten, shown by a 0..9 slider at its end
        {"010000", -1, {0, 0, 0, 0}, "010000"},             // design '0' has no pressed look
        {"A3", -1, {0, 0, 0, 0}, "000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        seen->clear();
        Set(editor, {{KELA_Borderedit_Spec, Addr(c.text)}});
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Spec(editor), c.text);
        EXPECT_EQ(Marked(p), c.cell);
        EXPECT_EQ(Sliders(p), c.sliders);
        EXPECT_EQ(Spec(p.preview, KELA_Borderview_Spec), c.preview);
        EXPECT_EQ(seen->size(), 1u);
        Set(editor, {{KELA_Borderedit_Spec, Addr(c.text)}});
        EXPECT_EQ(seen->size(), 1u) << "the same text again notifies nobody";
    }
    Set(editor, {{KELA_Borderedit_Spec, 0}});
    EXPECT_EQ(Spec(editor), "000000");
    DisposeWindow(win);
}

// A frame made with the pointer and the keys: cells keep the spacing, the left and top
// sliders drag their partners along, and the text is cut to six characters on every edit.
TEST_F(BordereditTest, CellsAndSlidersMakeTheText) {
    Object *editor = New("Borderedit.kel", {{KELA_Borderedit_Spec, Addr("B12345")}});
    Object *win = Show(editor);
    Parts p = PartsOf(editor);
    std::vector<ULONG> *seen = Watch(editor, KELA_Borderedit_Spec);
    Click(win, p.cells[CellOf('6', 0)]);
    EXPECT_EQ(Spec(editor), "602345");
    EXPECT_EQ(Marked(p), CellOf('6', 0));
    EXPECT_EQ(seen->size(), 1u);
    Step(win, p.left, 5);
    EXPECT_EQ(Spec(editor), "607745") << "the right spacing follows the left";
    Step(win, p.right, 6, RAWKEY_CRSRLEFT);
    EXPECT_EQ(Spec(editor), "607145") << "the right slider moves alone";
    Step(win, p.top, 1, RAWKEY_CRSRLEFT);
    EXPECT_EQ(Spec(editor), "607133");
    Click(win, p.cells[CellOf('C', 1)]);
    EXPECT_EQ(Spec(editor), "C17133");
    EXPECT_EQ(Spec(p.preview, KELA_Borderview_Spec), "C17133");
    Set(editor, {{KELA_Borderedit_Spec, Addr("B02222:\xa7VIS=50")}});
    Step(win, p.bottom, 1);
    EXPECT_EQ(Spec(editor), "B02223");
    DisposeWindow(win);
    // The text the editor made is drawn by the core as that frame: the preview beside an
    // object framed with the same design and as large (its size is inside its frame).
    Object *again = New("Borderedit.kel", {{KELA_Borderedit_Spec, Addr("C17133")}});
    win = Show(again);
    const LONG previewHeight = KEL_AREADATA(PartsOf(again).preview)->mad_Height;
    DisposeWindow(win);
    again = New("Borderedit.kel", {{KELA_Borderedit_Spec, Addr("C17133")}});
    static const char *kDesign = "C10000";
    Object *sized = New("Rectangle.kel", {{KELA_Area_Frame, Addr(kDesign)}, {KELA_Area_FixedWidth, 32 - 4},
                                          {KELA_Area_FixedHeight, ULONG(previewHeight - 4)}});
    win = Show(Group({again, sized}));
    const KEL_AreaData *pv = KEL_AREADATA(PartsOf(again).preview), *r = KEL_AREADATA(sized);
    ASSERT_EQ(pv->mad_Width, r->mad_Width);
    ASSERT_EQ(pv->mad_Height, r->mad_Height);
    for (LONG y = 0; y < pv->mad_Height; y++)
        for (LONG x = 0; x < pv->mad_Width; x++)
            if (x < 2 || y < 2 || x >= pv->mad_Width - 2 || y >= pv->mad_Height - 2) {
                ASSERT_EQ(Pixel(win, pv->mad_Left + x, pv->mad_Top + y), Pixel(win, r->mad_Left + x, r->mad_Top + y))
                    << x << "," << y;
            }
    DisposeWindow(win);
}

// Frames dropped with the pointer: another display's text, an own cell's whole text; the
// editor's own preview is refused.
TEST_F(BordereditTest, DropsTakeWholeFrames) {
    Object *editor = New("Borderedit.kel", {{KELA_Borderedit_Spec, Addr("602345")}});
    Object *other = New("Borderview.kel", {{KELA_Borderview_Spec, Addr("300000")}, {KELA_Area_Draggable, TRUE},
                                          {KELA_Area_FixWidth, 30}, {KELA_Area_FixHeight, 20}});
    Object *win = Show(Group({editor, other}, false));
    Parts p = PartsOf(editor);
    DragOnto(win, p.cells[CellOf('9', 0)], p.left);
    EXPECT_EQ(Spec(editor), "900000") << "the cell's own text, spacing included";
    // A longer text than the preview holds: the preview shows "000000", and taking it back
    // would lose the text.
    Set(editor, {{KELA_Borderedit_Spec, Addr("B02222:\xa7VIS=50")}});
    DragOnto(win, p.preview, p.left);
    EXPECT_EQ(Spec(editor), "B02222:\xa7VIS=50") << "the own preview is refused";
    DragOnto(win, other, p.left);
    EXPECT_EQ(Spec(editor), "300000");
    EXPECT_EQ(Sliders(p), (std::vector<LONG>{0, 0, 0, 0}));
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
