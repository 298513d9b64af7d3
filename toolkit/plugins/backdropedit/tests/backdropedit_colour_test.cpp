// Backdropedit.kel's colour page with the real Huewheel.kel, both loaded by name: a fill or
// a gradient text read into the chooser, and colours picked on the chooser's ring with the
// pointer written back as the editor's text, which its swatch then shows.
#include "played_input.h"
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace kel::testing {
namespace {

// The chooser's rule for a colour of full saturation and value at hue h (0..255).
ULONG PureHue(LONG h) {
    const LONG h6 = h * 6, sector = h6 & ~0xff, f = h6 & 255, v = 255, s = 255;
    const LONG p = (v * (256 - s)) >> 8, q = (v * (256 - ((f * s) >> 8))) >> 8, t = (v * (256 - (((256 - f) * s) >> 8))) >> 8;
    const LONG rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const LONG *c = rgb[sector >> 8 > 5 ? 5 : sector >> 8];
    return ULONG(c[0]) << 16 | ULONG(c[1]) << 8 | ULONG(c[2]);
}

class BackdropeditColourTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_BACKDROPEDIT_FILE, "Backdropedit.kel"}, {KEL_HUEWHEEL_FILE, "Huewheel.kel"},
                        {KEL_PIXMAP_FILE, "Pixmap.kel"}, {KEL_GLYPHGALLERY_FILE, "Glyphgallery.kel"},
                        {KEL_PICTUREVIEW_FILE, "Pictureview.kel"}, {KEL_SCALE_FILE, "Scale.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
    }
    static void All(Object *group, std::vector<Object *> *out) {
        for (Object *c : Children(group)) {
            out->push_back(c);
            if (KEL_AREADATA(c)->mad_Flags & KELADF_GROUP) All(c, out);
        }
    }
    static Object *Wheel(Object *editor) {
        std::vector<Object *> all;
        All(editor, &all);
        // Groups pass gets on to their children: the chooser is the one with its six fields.
        for (Object *o : all)
            if ((KEL_AREADATA(o)->mad_Flags & KELADF_GROUP) && Children(o).size() >= 6 && Answers(o, KELA_Huewheel_Color1) &&
                Get(o, KELA_Notify_Version) == 20)
                return o;
        return nullptr;
    }
    static std::string Spec(Object *editor) { return Text(editor, KELA_Backdropedit_Spec); }
    // A click on the ring straight down from its centre, half a turn, on a chooser showing
    // its side group: wherever the wheel yielded to that group.
    void ClickHalfATurn(Object *win, Object *wheel) {
        const KEL_AreaData *a = KEL_AREADATA(wheel);
        const KEL_AreaData *side = KEL_AREADATA(Children(wheel)[6]);
        const LONG inLeft = a->mad_Left + a->mad_AddLeft, w = side->mad_Left - inLeft, h = a->mad_Height - a->mad_SubHeight;
        const LONG cy = (2 * (a->mad_Top + a->mad_AddTop) + h - 1) / 2;
        LONG cx = (2 * inLeft + (a->mad_Width - a->mad_SubWidth) - 1) / 2;
        const LONG d = w < h ? w : h, R = (d + 1) / 2 - 1;
        while (cx - R > inLeft && side->mad_Left <= cx + R + 4) cx--;
        ClickAt(win, cx, cy + R - 8);
        RunLoopUntilIdle(app_);
    }
};

// A fill: its colour goes to the chooser alone; a hue picked on the ring gives the text of
// the new colour, which the colour swatch shows on the deep screen.
TEST_F(BackdropeditColourTest, FillColourFromTheRing) {
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Spec, Addr("2:rff0000")}});
    ASSERT_NE(editor, nullptr);
    Object *wheel = Wheel(editor);
    ASSERT_NE(wheel, nullptr) << "the colour page is the real chooser";
    Object *win = Show(editor, true, {{KELA_Window_Width, 520}, {KELA_Window_Height, 360}});
    EXPECT_EQ(Get(wheel, KELA_Huewheel_Color1), 0xff0000u);
    EXPECT_EQ(LONG(Get(wheel, KELA_Huewheel_Color2)), -1);
    ASSERT_TRUE(KEL_AREADATA(wheel)->mad_Flags & KELADF_SHOWN) << "the page of a colour text";
    std::vector<ULONG> *specs = Watch(editor, KELA_Backdropedit_Spec);
    const KEL_AreaData *a = KEL_AREADATA(wheel);
    const LONG w = a->mad_Width - a->mad_SubWidth, h = a->mad_Height - a->mad_SubHeight, d = w < h ? w : h;
    const LONG R = (d + 1) / 2 - 1;
    const LONG cx = (2 * (a->mad_Left + a->mad_AddLeft) + w - 1) / 2, cy = (2 * (a->mad_Top + a->mad_AddTop) + h - 1) / 2;
    ClickAt(win, cx + R - 8, cy); // inside every ring width the layout can choose
    RunLoopUntilIdle(app_);
    char expect[16];
    snprintf(expect, sizeof expect, "2:r%06lx", (unsigned long)PureHue(64));
    EXPECT_EQ(Spec(editor), expect);
    EXPECT_FALSE(specs->empty());
    // The swatches are in the editor's left column; each one's user data is its text.
    std::vector<Object *> all;
    All(Children(editor)[0], &all);
    Object *swatch = nullptr;
    for (Object *o : all)
        if (Get(o, KELA_Notify_UserData) && Answers(o, KELA_Text_PreParse))
            if (const char *u = Text(o, KELA_Notify_UserData); !strncmp(u, "2:r", 3)) swatch = o;
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(std::string(Text(swatch, KELA_Notify_UserData)), expect);
    // Inside the frame, in the spacing around the swatch's contents.
    const Box in = Inner(swatch);
    EXPECT_EQ(ColourAt(win, in.left + in.width / 2, in.top - 1), PureHue(64)) << "the swatch shows the picked colour";
    DisposeWindow(win);
}

// A fill stays a fill: with a second colour on the chooser, a hue picked on the ring still
// gives the fill text of the first colour alone.
TEST_F(BackdropeditColourTest, AFillStaysAFillBesideASecondColour) {
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Spec, Addr("2:rff0000")}});
    Object *wheel = Wheel(editor);
    ASSERT_NE(wheel, nullptr);
    Object *win = Show(editor, false, {{KELA_Window_Width, 560}, {KELA_Window_Height, 380}});
    Set(wheel, {{KELA_Huewheel_Color2, 0x405060}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Spec(editor), "2:rff0000") << "the second colour alone changes no fill";
    const auto kids = Children(wheel);
    ASSERT_GT(kids.size(), 6u);
    ASSERT_TRUE(KEL_AREADATA(kids[6])->mad_Flags & KELADF_SHOWN) << "the chooser holds a second colour";
    Set(wheel, {{KELA_Huewheel_ActiveColor, 0}});
    ClickHalfATurn(win, wheel);
    char expect[16];
    snprintf(expect, sizeof expect, "2:r%06lx", (unsigned long)PureHue(128));
    EXPECT_EQ(Spec(editor), expect);
    DisposeWindow(win);
}

// A gradient: both colours reach the chooser, which shows its side group; a hue picked for
// the first colour rewrites the first colour of the text and keeps the rest.
TEST_F(BackdropeditColourTest, GradientStartFromTheRing) {
    Object *editor = New("Backdropedit.kel", {{KELA_Backdropedit_Spec, Addr("7:2|rff0000|r405060")}});
    Object *wheel = Wheel(editor);
    ASSERT_NE(wheel, nullptr);
    Object *win = Show(editor, false, {{KELA_Window_Width, 560}, {KELA_Window_Height, 380}});
    EXPECT_EQ(Get(wheel, KELA_Huewheel_Color1), 0xff0000u);
    EXPECT_EQ(Get(wheel, KELA_Huewheel_Color2), 0x405060u);
    EXPECT_EQ(Get(wheel, KELA_Huewheel_Linked), 0u);
    const auto kids = Children(wheel);
    ASSERT_GT(kids.size(), 6u);
    EXPECT_TRUE(KEL_AREADATA(kids[6])->mad_Flags & KELADF_SHOWN) << "the side group for the second colour";
    Set(wheel, {{KELA_Huewheel_ActiveColor, 0}});
    ClickHalfATurn(win, wheel);
    char expect[32];
    snprintf(expect, sizeof expect, "7:2|r%06lx|r405060", (unsigned long)PureHue(128));
    EXPECT_EQ(Spec(editor), expect);
    DisposeWindow(win);
}

} // namespace
} // namespace kel::testing
