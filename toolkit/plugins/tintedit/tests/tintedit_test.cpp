// Tintedit.kel loaded by name over the platform's colour wheel and gradient slider, shown
// in real windows: every control following the one moved through the input path, the gun
// widths of a display mode, the named colours of "kel:presets/rgb.txt" picked from their
// pop-up, and the sliders alone without the gadget libraries.
#include "played_input.h"
#include <opened_library.h>
#include <gadgets/colorwheel.h>
#include <gadgets/gradientslider.h>
#include <graphics/displayinfo.h>
#include <interfaces/colorwheel.h>
#include <kel/ids/application.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/widgets.h>
#include <proto/dos.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace kel::testing {
namespace {

constexpr ULONG kFull = 0xFFFFFFFF;

class TinteditTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_TINTEDIT_FILE, "Tintedit.kel"}, {KEL_TINTFIELD_FILE, "Tintfield.kel"}, {KEL_OBJSYS_FILE, "Objsys.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        InstallGadgets();
        // The gadget libraries stay loaded once opened: opened here, outside every test's
        // memory count.
        wheelBase_ = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
        sliderBase_ = IExec->OpenLibrary("gadgets/gradientslider.gadget", 0);
        ASSERT_NE(wheelBase_, nullptr);
        ASSERT_NE(sliderBase_, nullptr);
        std::filesystem::create_directories(std::filesystem::path(tavro::testing::TreeRoot()) / "kel/presets");
        dos_ = new tavro::testing::OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        IDOS->AssignLock("KEL", IDOS->Lock("SYS:kel", SHARED_LOCK));
    }
    static void TearDownTestSuite() {
        IDOS->AssignLock("KEL", 0);
        delete dos_;
        IDOS = nullptr;
        IExec->CloseLibrary(sliderBase_);
        IExec->CloseLibrary(wheelBase_);
        InstalledPluginsTest::TearDownTestSuite();
    }
    static inline tavro::testing::OpenedLibrary<DOSIFace> *dos_ = nullptr;
    static inline Library *wheelBase_ = nullptr, *sliderBase_ = nullptr;
    static void InstallGadgets() {
        tavro::testing::InstallModule(COLORWHEEL_GADGET_FILE, "Libs/gadgets/colorwheel.gadget");
        tavro::testing::InstallModule(GRADIENTSLIDER_GADGET_FILE, "Libs/gadgets/gradientslider.gadget");
    }
    static std::filesystem::path Named() { return std::filesystem::path(tavro::testing::TreeRoot()) / "kel/presets/rgb.txt"; }
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        std::filesystem::remove(Named());
    }
    struct Parts {
        Object *sliders[3] = {};
        Object *field = nullptr, *wheel = nullptr, *gradient = nullptr, *column = nullptr;
    };
    // The controls of an editor of the standard layout, by the classes they are.
    static Parts PartsOf(Object *editor) {
        Parts p;
        int s = 0;
        for (Object *c : Children(editor)) {
            if (!IsGroup(c) && Answers(c, KELA_Numeric_Max) && s < 3) p.sliders[s++] = c;
            if (Answers(c, KELA_Tintfield_RGB)) p.field = c;
            if (IsGroup(c) && Children(c).size() == 2 && Answers(Children(c)[0], KELA_Objsys_Gadget)) {
                p.wheel = Children(c)[0];
                p.column = Children(c)[1];
                p.gradient = Children(p.column)[0];
            }
        }
        return p;
    }
    Object *OtherWindow(Object *own) {
        auto *list = reinterpret_cast<MinList *>(Get(app_, KELA_Application_WindowList));
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
            if (BASEOBJECT(n) != own) return BASEOBJECT(n);
        return nullptr;
    }
    static bool IsGroup(Object *o) { return KEL_AREADATA(o)->mad_Flags & KELADF_GROUP; }
    static ULONG Gun(Object *editor, int g) { return reinterpret_cast<const ULONG *>(Get(editor, KELA_Tintedit_RGB))[g]; }
    static ColorWheelHSB WheelHSB(Object *wheel) {
        ColorWheelHSB hsb{};
        IIntuition->GetAttr(WHEEL_HSB, wheel, reinterpret_cast<ULONG *>(&hsb));
        return hsb;
    }
    static ULONG Packed(Object *editor) { return (Gun(editor, 0) >> 24) << 16 | (Gun(editor, 1) >> 24) << 8 | Gun(editor, 2) >> 24; }
    static bool FieldShows(Object *win, Object *field, ULONG rgb) {
        const Box b = Inner(field);
        return ColourAt(win, b.left + b.width / 2, b.top + b.height / 2) == rgb;
    }
    // The colour wheel library's own conversion, the reference for what the wheel stands for.
    static ColorWheelHSB ToHSB(const ColorWheelRGB &rgb) {
        Library *lib = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
        auto *cw = reinterpret_cast<ColorWheelIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
        ColorWheelHSB hsb{};
        cw->ConvertRGBToHSB(&rgb, &hsb);
        IExec->DropInterface(reinterpret_cast<Interface *>(cw));
        IExec->CloseLibrary(lib);
        return hsb;
    }
    static ColorWheelRGB ToRGB(const ColorWheelHSB &hsb) {
        Library *lib = IExec->OpenLibrary("gadgets/colorwheel.gadget", 0);
        auto *cw = reinterpret_cast<ColorWheelIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
        ColorWheelRGB rgb{};
        cw->ConvertHSBToRGB(&hsb, &rgb);
        IExec->DropInterface(reinterpret_cast<Interface *>(cw));
        IExec->CloseLibrary(lib);
        return rgb;
    }
};

// Without tags: white, 8 bits a gun; a gun moved with the cursor key on its slider reaches
// the wheel, the bar and the field but is not pushed back into that slider.
TEST_F(TinteditTest, SliderMovesWheelBarAndField) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *editor = New("Tintedit.kel", {});
        ASSERT_NE(editor, nullptr);
        Parts p = PartsOf(editor);
        ASSERT_NE(p.wheel, nullptr);
        ASSERT_NE(p.field, nullptr);
        for (int g = 0; g < 3; g++) {
            EXPECT_EQ(Gun(editor, g), kFull);
            EXPECT_EQ(Get(p.sliders[g], KELA_Numeric_Max), 255u);
            EXPECT_EQ(Get(p.sliders[g], KELA_Numeric_Value), 255u);
        }
        Object *win = ShowOn(editor, depth, {{KELA_Window_Width, 320}, {KELA_Window_Height, 260}});
        Set(editor, {{KELA_Tintedit_Red, 0x80808080}, {KELA_Tintedit_Green, 0x40404040}, {KELA_Tintedit_Blue, 0x20202020}});
        RunLoopUntilIdle(app_);
        EXPECT_TRUE(FieldShows(win, p.field, 0x804020));
        std::vector<ULONG> *slider = Watch(p.sliders[0], KELA_Numeric_Value);
        std::vector<ULONG> *rgb = Watch(editor, KELA_Tintedit_RGB);
        const ColorWheelHSB before = WheelHSB(p.wheel);
        const ULONG barBefore = Get(p.gradient, GRAD_CurVal);
        Focus(win, p.sliders[0]);
        Type(RAWKEY_CRSRRIGHT);
        EXPECT_EQ(Gun(editor, 0), 0x81818181u);
        EXPECT_EQ(*slider, (std::vector<ULONG>{0x81})) << "the slider moved once, by the key only";
        EXPECT_EQ(rgb->size(), 1u);
        EXPECT_TRUE(FieldShows(win, p.field, 0x814020));
        const ColorWheelHSB after = WheelHSB(p.wheel);
        EXPECT_NE(after.cw_Hue, before.cw_Hue) << "the wheel follows";
        EXPECT_NE(Get(p.gradient, GRAD_CurVal), barBefore) << "the bar follows the brightness";
        const ColorWheelRGB back = ToRGB(after);
        EXPECT_NEAR(double(back.cw_Red >> 24), 0x81, 1);
        DisposeWindow(win);
    }
}

// A click on the wheel sets the colour the wheel stands for at the bar's brightness; the
// sliders and the field follow, the bar is not set again.
TEST_F(TinteditTest, WheelClickMovesSlidersAndField) {
    const ULONG grey[3] = {0x80808080, 0x80808080, 0x80808080};
    Object *editor = New("Tintedit.kel", {{KELA_Tintedit_RGB, Addr(grey)}});
    Parts p = PartsOf(editor);
    Object *win = ShowOn(editor, 24, {{KELA_Window_Width, 320}, {KELA_Window_Height, 260}});
    for (int g = 0; g < 3; g++) EXPECT_EQ(Gun(editor, g), grey[g]) << "showing the editor keeps its colour";
    std::vector<ULONG> *bar = Watch(p.gradient, GRAD_CurVal);
    const Box w = Inner(p.wheel);
    ClickAt(win, w.left + w.width / 2 + w.width / 4, w.top + w.height / 2);
    const ColorWheelHSB hsb = WheelHSB(p.wheel);
    ColorWheelHSB expect = hsb;
    expect.cw_Brightness = (0xFFFF - Get(p.gradient, GRAD_CurVal)) << 16;
    const ColorWheelRGB rgb = ToRGB(expect);
    EXPECT_EQ(Gun(editor, 0), rgb.cw_Red);
    EXPECT_EQ(Gun(editor, 1), rgb.cw_Green);
    EXPECT_EQ(Gun(editor, 2), rgb.cw_Blue);
    EXPECT_NE(Gun(editor, 0), Gun(editor, 2)) << "a hue away from grey";
    for (int g = 0; g < 3; g++) EXPECT_EQ(Get(p.sliders[g], KELA_Numeric_Value), Gun(editor, g) >> 24);
    EXPECT_TRUE(FieldShows(win, p.field, Packed(editor)));
    EXPECT_TRUE(bar->empty());
    // The bar's pens shade the wheel's colour from full brightness down to black.
    const UWORD *pens = reinterpret_cast<const UWORD *>(Get(p.gradient, GRAD_PenArray));
    ASSERT_NE(pens, nullptr);
    int count = 0;
    while (pens[count] != 0xFFFF && count < 17) count++;
    ASSERT_GT(count, 1) << "exclusive pens for the bar";
    ColorWheelHSB top = hsb;
    top.cw_Brightness = 0xFFFFFFFF;
    const ColorWheelRGB full = ToRGB(top);
    EXPECT_EQ(ColourOf(win, pens[0]), (full.cw_Red >> 24) << 16 | (full.cw_Green >> 24) << 8 | full.cw_Blue >> 24);
    EXPECT_EQ(ColourOf(win, pens[count - 1]), 0u);
    DisposeWindow(win);
}

// At the window's own height the wheel is one to aim at, and the bar shades the colour's
// hue from full brightness down to black from the first picture on, following each new
// colour: read back from the screen against the wheel library's own conversion.
TEST_F(TinteditTest, WheelAndBarAsFirstShown) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        const ULONG rust[3] = {0x80808080, 0x40404040, 0x20202020};
        Object *editor = New("Tintedit.kel", {{KELA_Tintedit_RGB, Addr(rust)}});
        Parts p = PartsOf(editor);
        ASSERT_NE(p.wheel, nullptr);
        Object *win = ShowOn(editor, depth, {{KELA_Window_Width, 320}});
        // The wheel's disc across the middle row of its box: what differs from the box's
        // corner, which lies outside the disc.
        const Box w = Inner(p.wheel);
        const ULONG outside = ColourAt(win, w.left, w.top);
        LONG first = -1, last = -1;
        for (LONG x = w.left; x < w.left + w.width; x++)
            if (ColourAt(win, x, w.top + w.height / 2) != outside) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_GE(last - first + 1, 64) << "the wheel's disc is " << last - first + 1 << " pixels across";
        // The bar's colours: the hue at full brightness is among them, and black.
        auto barShows = [&](const ULONG *guns) {
            ColorWheelHSB top = ToHSB({guns[0], guns[1], guns[2]});
            top.cw_Brightness = 0xFFFFFFFF;
            const ColorWheelRGB full = ToRGB(top);
            const ULONG bright = (full.cw_Red >> 24) << 16 | (full.cw_Green >> 24) << 8 | full.cw_Blue >> 24;
            const Box b = Inner(p.gradient);
            bool sawBright = false, sawBlack = false;
            for (LONG y = b.top; y < b.top + b.height; y++)
                for (LONG x = b.left; x < b.left + b.width; x++) {
                    const ULONG c = ColourAt(win, x, y);
                    sawBright |= c == bright;
                    sawBlack |= c == 0;
                }
            EXPECT_TRUE(sawBright) << std::hex << "no pixel of the bar is " << bright;
            EXPECT_TRUE(sawBlack);
        };
        barShows(rust);
        const ULONG teal[3] = {0x20202020, 0x90909090, 0x80808080};
        Set(editor, {{KELA_Tintedit_RGB, Addr(teal)}});
        RunLoopUntilIdle(app_);
        barShows(teal);
        DisposeWindow(win);
    }
}

// Listeners of the gun array hear once per set that changed anything, whatever it named.
TEST_F(TinteditTest, OneNotificationPerChange) {
    Object *editor = New("Tintedit.kel", {});
    std::vector<ULONG> *rgb = Watch(editor, KELA_Tintedit_RGB);
    std::vector<ULONG> *red = Watch(editor, KELA_Tintedit_Red);
    Set(editor, {{KELA_Tintedit_Red, kFull}, {KELA_Tintedit_Green, kFull}});
    EXPECT_TRUE(rgb->empty());
    EXPECT_TRUE(red->empty());
    Set(editor, {{KELA_Tintedit_Green, 0x12121212}});
    EXPECT_EQ(rgb->size(), 1u);
    EXPECT_TRUE(red->empty());
    Set(editor, {{KELA_Tintedit_Red, 1}, {KELA_Tintedit_Blue, 2}});
    EXPECT_EQ(rgb->size(), 2u);
    Dispose(editor);
}

// A mode of 5 bits a gun: sliders 0..31 at gun >> 27; a slider value widens by repeating
// its bits (31 full, 16 0x84210842).
TEST_F(TinteditTest, ModeGunWidths) {
    const ULONG mode = IGraphics->NextDisplayId(INVALID_ID);
    ASSERT_NE(mode, INVALID_ID);
    DisplayInfo di{}, saved{};
    ASSERT_GT(IGraphics->GetDisplayInfoData(nullptr, &saved, sizeof saved, DTAG_DISP, mode), 0u);
    di = saved;
    di.RedBits = di.GreenBits = di.BlueBits = 5;
    ASSERT_NE(IGraphics->SetDisplayInfoData(nullptr, &di, sizeof di, DTAG_DISP, mode), 0u);
    Object *editor = New("Tintedit.kel", {{KELA_Tintedit_ModeID, mode}, {KELA_Tintedit_Red, 0x9fffffff}});
    Parts p = PartsOf(editor);
    EXPECT_EQ(Get(p.sliders[0], KELA_Numeric_Max), 31u);
    EXPECT_EQ(Get(p.sliders[0], KELA_Numeric_Value), 0x9fffffffu >> 27);
    struct Case {
        ULONG value, gun;
    } cases[] = {{31, kFull}, {16, 0x84210842}, {0, 0}, {1, 0x08421084}};
    for (const Case &c : cases) {
        Set(p.sliders[1], {{KELA_Numeric_Value, c.value}});
        EXPECT_EQ(Gun(editor, 1), c.gun) << c.value;
    }
    Set(editor, {{KELA_Tintedit_ModeID, INVALID_ID}});
    EXPECT_EQ(Get(p.sliders[0], KELA_Numeric_Max), 255u);
    Dispose(editor);
    IGraphics->SetDisplayInfoData(nullptr, &saved, sizeof saved, DTAG_DISP, mode);
}

// The named colours: the pop-up lists the good lines of the file (each channel 0..255), a
// picked name is the colour at once, a double click only closes.
TEST_F(TinteditTest, NamedColoursFromTheFile) {
    std::ofstream(Named()) << "! a comment\n"
                              "255 250 250\t\tsnow\n"
                              "  0 0 128\t\tnavy blue\n"
                              "300 0 0 too bright\n"
                              "0 255 0 top green\n"
                              "0 0 256 one past the top\n"
                              "1 2 3\n"
                              "x1 2 3 not a number first\n"
                              "10,20,30 commas\n"
                              "5 6 7 last";
    Object *editor = New("Tintedit.kel", {});
    Parts p = PartsOf(editor);
    ASSERT_EQ(Children(p.column).size(), 2u) << "the pop-up under the bar";
    Object *popup = Children(p.column)[1];
    Object *win = ShowOn(editor, 8, {{KELA_Window_Width, 320}, {KELA_Window_Height, 260}});
    Object *button = reinterpret_cast<Object *>(Get(popup, KELA_Popstring_Button));
    ClickAt(win, MidX(button), MidY(button));
    Object *view = reinterpret_cast<Object *>(Get(popup, KELA_Popobject_Object));
    Object *list = reinterpret_cast<Object *>(Get(view, KELA_Listview_List));
    std::vector<std::string> names;
    for (LONG i = 0;; i++) {
        const char *e = nullptr;
        Do(list, {KELM_List_GetEntry, ULONG(i), Addr(&e)});
        if (!e) break;
        names.push_back(e);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"snow", "navy blue", "top green", "commas", "last"}));
    Object *popWin = OtherWindow(win);
    ASSERT_NE(popWin, nullptr);
    const KEL_AreaData *a = KEL_AREADATA(list);
    const LONG rowH = LONG(Get(list, KELA_List_EntryHeight));
    const LONG x = a->mad_Left + a->mad_Width / 2, row1 = a->mad_Top + a->mad_AddTop + rowH + rowH / 2;
    ClickAt(popWin, x, row1);
    EXPECT_EQ(Gun(editor, 0), 0u);
    EXPECT_EQ(Gun(editor, 2), 0x80808080u);
    tavro::driver::PointAt(SystemWindow(popWin), WORD(x), WORD(row1 - rowH));
    tavro::driver::Click();
    tavro::driver::Click();
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Gun(editor, 0), kFull) << "snow";
    EXPECT_EQ(Gun(editor, 1), 0xFAFAFAFAu);
    EXPECT_EQ(OtherWindow(win), nullptr) << "the double click closed the pop-up";
    DisposeWindow(win);
}

// The compact layout: two pages, the wheel's first; the small button under the bar turns
// to the sliders, the one beside them back; the wheel, made anew when its page shows, is
// put to the colour the sliders set meanwhile.
TEST_F(TinteditTest, CompactPages) {
    const ULONG grey[3] = {0x40404040, 0x80808080, 0xC0C0C0C0};
    Object *editor = New("Tintedit.kel", {{KELA_Tintedit_Compact, TRUE}, {KELA_Tintedit_RGB, Addr(grey)}});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Get(editor, KELA_Group_ActivePage), 1u);
    const auto pages = Children(editor);
    ASSERT_EQ(pages.size(), 2u);
    Object *wheelGroup = Children(pages[1]).back();
    Object *wheel = Children(wheelGroup)[0], *column = Children(wheelGroup)[1];
    Object *toSliders = Children(column)[0];
    Object *toWheel = Children(Children(pages[0])[0]).back();
    Object *grid = Children(pages[0])[2];
    Object *red = Children(grid)[1];
    Object *win = ShowOn(editor, 24, {{KELA_Window_Width, 300}, {KELA_Window_Height, 200}});
    EXPECT_TRUE(KEL_AREADATA(wheel)->mad_Flags & KELADF_SHOWN);
    ClickAt(win, MidX(toSliders), MidY(toSliders));
    EXPECT_EQ(Get(editor, KELA_Group_ActivePage), 0u);
    ASSERT_TRUE(KEL_AREADATA(red)->mad_Flags & KELADF_SHOWN);
    Focus(win, red);
    for (int k = 0; k < 0x40; k++) Type(RAWKEY_CRSRRIGHT);
    EXPECT_EQ(Gun(editor, 0), 0x80808080u);
    ClickAt(win, MidX(toWheel), MidY(toWheel));
    EXPECT_EQ(Get(editor, KELA_Group_ActivePage), 1u);
    const ColorWheelHSB hsb = WheelHSB(wheel), expect = ToHSB({Gun(editor, 0), Gun(editor, 1), Gun(editor, 2)});
    EXPECT_EQ(hsb.cw_Hue, expect.cw_Hue) << "the wheel shows the colour the sliders made";
    EXPECT_EQ(hsb.cw_Saturation, expect.cw_Saturation);
    for (int g = 0; g < 3; g++) EXPECT_EQ(Gun(editor, g), g == 2 ? 0xC0C0C0C0u : 0x80808080u) << "the page change keeps the colour";
    DisposeWindow(win);
}

// The system's own colour-name file (x11-common) as the named colours: every entry an
// independent reading of the file finds is listed, in order, and picking one gives its
// colour.
TEST_F(TinteditTest, NamedColoursOfTheSystemFile) {
    const char *system = "/usr/share/X11/rgb.txt";
    std::ifstream in(system);
    ASSERT_TRUE(in.good()) << system << " is missing: scripts/setup installs x11-common";
    struct Entry {
        std::string name;
        ULONG r, g, b;
    };
    std::vector<Entry> expect;
    const std::regex line(R"(^[ \t]*([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+(.+)$)");
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line))
            expect.push_back({m[4], ULONG(std::stoul(m[1])), ULONG(std::stoul(m[2])), ULONG(std::stoul(m[3]))});
    }
    ASSERT_GT(expect.size(), 500u);
    std::filesystem::copy_file(system, Named(), std::filesystem::copy_options::overwrite_existing);
    Object *editor = New("Tintedit.kel", {});
    Parts p = PartsOf(editor);
    ASSERT_EQ(Children(p.column).size(), 2u);
    Object *popup = Children(p.column)[1];
    Object *win = ShowOn(editor, 24, {{KELA_Window_Width, 320}, {KELA_Window_Height, 260}});
    Object *button = reinterpret_cast<Object *>(Get(popup, KELA_Popstring_Button));
    ClickAt(win, MidX(button), MidY(button));
    Object *list = reinterpret_cast<Object *>(Get(reinterpret_cast<Object *>(Get(popup, KELA_Popobject_Object)), KELA_Listview_List));
    ASSERT_EQ(Get(list, KELA_List_Entries), expect.size());
    for (size_t i : {size_t(0), expect.size() / 2, expect.size() - 1}) {
        const char *e = nullptr;
        Do(list, {KELM_List_GetEntry, ULONG(i), Addr(&e)});
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::string(e), expect[i].name);
        Set(list, {{KELA_List_Active, ULONG(i)}});
        EXPECT_EQ(Gun(editor, 0), expect[i].r * 0x01010101u) << expect[i].name;
        EXPECT_EQ(Gun(editor, 1), expect[i].g * 0x01010101u);
        EXPECT_EQ(Gun(editor, 2), expect[i].b * 0x01010101u);
    }
    DisposeWindow(win);
}

// No named-colour file: no pop-up under the bar.
TEST_F(TinteditTest, WithoutFileNoPopup) {
    Object *editor = New("Tintedit.kel", {});
    EXPECT_EQ(Children(PartsOf(editor).column).size(), 1u);
    Dispose(editor);
}

} // namespace
} // namespace kel::testing
