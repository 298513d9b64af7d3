// Huewheel.kel loaded by name and shown in real windows on the 8-bit and the 24-bit
// screen: the attribute rules, the picture read back from the screen against the colour
// formulas, colours chosen with the pointer, the keys and the number fields through the
// input path, the bars growing over redraws, and the context menu with the favourite and
// recent colours and the inner display kept across a new load of the class.
#include "played_input.h"
#include <opened_library.h>
#include <dos/dos.h>
#include <dos/var.h>
#include <devices/inputevent.h>
#include <devices/rawkeycodes.h>
#include <proto/dos.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/looks.h>
#include <kel/ids/window.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

struct DOSIFace *IDOS = nullptr;

namespace kel::testing {
namespace {

// The chooser's colour rule, as a reference: HSV to RGB in integers.
ULONG RefHSV(LONG h, LONG s, LONG v) {
    const LONG h6 = h * 6, sector = h6 & ~0xff, f = h6 & 255;
    const LONG p = (v * (256 - s)) >> 8, q = (v * (256 - ((f * s) >> 8))) >> 8, t = (v * (256 - (((256 - f) * s) >> 8))) >> 8;
    LONG r, g, b;
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 256: r = q, g = v, b = p; break;
    case 512: r = p, g = v, b = t; break;
    case 768: r = p, g = q, b = v; break;
    case 1024: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return ULONG(r) << 16 | ULONG(g) << 8 | ULONG(b);
}

class HuewheelTest : public InstalledPluginsTest {
protected:
    static void SetUpTestSuite() {
        InstalledPluginsTest::SetUpTestSuite();
        InstallPlugins({{KEL_HUEWHEEL_FILE, "Huewheel.kel"}, {KEL_PIXMAP_FILE, "Pixmap.kel"}});
        tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library");
        tavro::testing::InstallModule(BZ2_LIBRARY_FILE, "Libs/bz2.library");
        dos_ = new tavro::testing::OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
    }
    static void TearDownTestSuite() {
        delete dos_;
        IDOS = nullptr;
        InstalledPluginsTest::TearDownTestSuite();
    }
    void SetUp() override {
        InstalledPluginsTest::SetUp();
        for (const char *f : {"ENV:kel/colors.txt", "ENVARC:kel/colors.txt"}) IDOS->DeleteFile(f);
        IDOS->DeleteVar("kel/ring_mode", GVF_GLOBAL_ONLY | GVF_SAVE_VAR);
    }
    static Object *Chooser(std::vector<TagItem> tags = {}, LONG size = 200) {
        tags.push_back({KELA_Area_FixWidth, ULONG(size)});
        tags.push_back({KELA_Area_FixHeight, ULONG(size)});
        Object *c = New("Huewheel.kel", tags);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static ULONG G(Object *c, ULONG attr) { return Get(c, attr); }
    static std::vector<Object *> Fields(Object *c) {
        auto kids = Children(c);
        return std::vector<Object *>(kids.begin(), kids.begin() + 6);
    }
    // The side group and its offset sliders (hue, saturation, value) and link toggle.
    static Object *Side(Object *c) {
        auto kids = Children(c);
        return kids.size() > 6 ? kids[6] : nullptr;
    }
    static std::vector<Object *> Offsets(Object *c) { return Children(Children(Children(Side(c))[1])[1]); }
    static bool Shown(Object *o) { return KEL_AREADATA(o)->mad_Flags & KELADF_SHOWN; }
    // The centre of the wheel in window coordinates, for an object of 200 x 200.
    static LONG Cx(Object *c) { return KEL_AREADATA(c)->mad_Left + 99; }
    static LONG Cy(Object *c) { return KEL_AREADATA(c)->mad_Top + 99; }
    // What a colour shows as on the window's screen: itself deeper, the nearest pen on 8 bits.
    static ULONG Shows(Object *win, ULONG rgb) {
        if (DeepWin(win)) return rgb;
        ColorMap *cm = ScreenOfWin(win)->ViewPort.ColorMap;
        return ULONG(IGraphics->FindColor(cm, (rgb >> 16) * 0x01010101u, ((rgb >> 8) & 0xff) * 0x01010101u,
                                          (rgb & 0xff) * 0x01010101u, -1));
    }
    // Whether a pixel shows the colour: exactly on the deep screen; on the screen of pens a
    // pen no farther from it than the nearest pen plus twice the chooser's 15-bit rounding
    // of colours to pens (at most 4 a channel) allows.
    static bool ShowsAt(Object *win, LONG x, LONG y, ULONG rgb) {
        if (DeepWin(win)) return At(win, x, y) == rgb;
        auto dist = [rgb](ULONG c) {
            const double dr = double(c >> 16) - (rgb >> 16), dg = double((c >> 8) & 0xff) - ((rgb >> 8) & 0xff),
                         db = double(c & 0xff) - (rgb & 0xff);
            return std::sqrt(dr * dr + dg * dg + db * db);
        };
        const double shown = dist(ColourOf(win, At(win, x, y))), best = dist(ColourOf(win, Shows(win, rgb)));
        return shown <= best + 2 * std::sqrt(3.0) * 4;
    }
    static std::string ReadFile(const char *name) {
        std::string out;
        if (BPTR fh = IDOS->Open(name, MODE_OLDFILE)) {
            char buf[2048];
            const LONG n = IDOS->Read(fh, buf, sizeof buf);
            if (n > 0) out.assign(buf, size_t(n));
            IDOS->Close(fh);
        }
        return out;
    }
    static void WriteFile(const char *name, const std::string &text) {
        BPTR fh = IDOS->Open(name, MODE_NEWFILE);
        ASSERT_NE(fh, 0);
        IDOS->Write(fh, text.data(), LONG(text.size()));
        IDOS->Close(fh);
    }
    // The context menu the toolkit would show, built into a strip of our own.
    struct Menu {
        Object *strip;
        std::vector<Object *> items;
    };
    // The children of a menu strip, menu or item.
    static std::vector<Object *> Kids(Object *family) {
        std::vector<Object *> out;
        ULONG v = 0;
        if (!family || !IIntuition->GetAttr(KELA_Family_List, family, &v) || !v) return out;
        auto *list = reinterpret_cast<MinList *>(v);
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
    Menu BuildMenu(Object *c) {
        Menu m{New("Menustrip.kel", {}), {}};
        Do(c, {KELM_Area_ContextMenuAdd, Addr(m.strip), 0, 0, 0, 0});
        auto menus = Kids(m.strip);
        EXPECT_EQ(menus.size(), 1u);
        if (!menus.empty()) m.items = Kids(menus[0]);
        return m;
    }
    static std::string Title(Object *item) {
        const char *t = Text(item, KELA_Menuitem_Title);
        return t && t != reinterpret_cast<const char *>(-1) ? t : "-";
    }
    static inline tavro::testing::OpenedLibrary<DOSIFace> *dos_ = nullptr;
};

// The attribute rules: the first colour, limits, unchanged values notifying nobody, the
// second colour bringing the side group, the cycling settings and the linked colour.
TEST_F(HuewheelTest, AttributeRules) {
    Object *c = Chooser();
    EXPECT_EQ(G(c, KELA_Huewheel_Color1), 0xAA5555u);
    EXPECT_EQ(G(c, KELA_Huewheel_Hue), 0u);
    EXPECT_EQ(G(c, KELA_Huewheel_Saturation), 128u);
    EXPECT_EQ(G(c, KELA_Huewheel_Value), 170u);
    EXPECT_EQ(LONG(G(c, KELA_Huewheel_Color2)), -1);
    EXPECT_EQ(G(c, KELA_Huewheel_Red32), 0xAAAAAAAAu);
    std::vector<ULONG> *changed = Watch(c, KELA_Huewheel_Changed);
    std::vector<ULONG> *red = Watch(c, KELA_Huewheel_Red);
    Set(c, {{KELA_Huewheel_Red, 300}});
    EXPECT_EQ(G(c, KELA_Huewheel_Red), 255u);
    EXPECT_EQ(changed->size(), 1u);
    Set(c, {{KELA_Huewheel_Red, 255}, {KELA_Huewheel_Color2, ULONG(-1)}});
    EXPECT_EQ(changed->size(), 1u) << "the values it has";
    EXPECT_EQ(red->size(), 1u);
    struct Conv {
        ULONG rgb;
        ULONG h, s, v;
    } conversions[] = {{0xffffff, 0, 0, 255}, {0x000000, 0, 0, 0}, {0xff0000, 0, 255, 255}, {0x00ff00, 85, 255, 255}};
    for (const Conv &k : conversions) {
        Set(c, {{KELA_Huewheel_Color1, k.rgb}});
        EXPECT_EQ(G(c, KELA_Huewheel_Hue), k.h) << std::hex << k.rgb;
        EXPECT_EQ(G(c, KELA_Huewheel_Saturation), k.s) << std::hex << k.rgb;
        EXPECT_EQ(G(c, KELA_Huewheel_Value), k.v) << std::hex << k.rgb;
    }
    for (ULONG expect : {1u, 2u, 0u}) {
        Set(c, {{KELA_Huewheel_Sliders, ULONG(-1)}});
        EXPECT_EQ(G(c, KELA_Huewheel_Sliders), expect);
    }
    const ULONG mode = G(c, KELA_Huewheel_Mode);
    Set(c, {{KELA_Huewheel_Mode, ULONG(-1)}});
    EXPECT_EQ(G(c, KELA_Huewheel_Mode), 1 - mode);
    Set(c, {{KELA_Huewheel_Mode, 7}});
    EXPECT_EQ(G(c, KELA_Huewheel_Mode), 1u);
    // The second colour and the link: offsets +20 hue, -300 (held at -255) saturation, +10 value.
    Set(c, {{KELA_Huewheel_Color1, 0x804040}});
    Object *win = Show(Group({c}));
    EXPECT_FALSE(Shown(Side(c)));
    Set(c, {{KELA_Huewheel_Color2, 0x102030}});
    RunLoopUntilIdle(app_);
    ASSERT_NE(Side(c), nullptr);
    EXPECT_TRUE(Shown(Side(c)));
    Set(c, {{KELA_Huewheel_Linked, TRUE}});
    auto offsets = Offsets(c);
    ASSERT_EQ(offsets.size(), 3u);
    Set(offsets[0], {{KELA_Numeric_Value, 20}});
    Set(offsets[1], {{KELA_Numeric_Value, ULONG(-300)}});
    Set(offsets[2], {{KELA_Numeric_Value, 10}});
    const ULONG h = G(c, KELA_Huewheel_Hue), v = G(c, KELA_Huewheel_Value);
    Set(c, {{KELA_Huewheel_ActiveColor, 1}});
    EXPECT_EQ(G(c, KELA_Huewheel_Hue), (h + 20) % 256);
    EXPECT_EQ(G(c, KELA_Huewheel_Saturation), 0u);
    EXPECT_EQ(G(c, KELA_Huewheel_Value), std::min<ULONG>(v + 10, 255));
    // With the second colour active the offsets are taken off to derive the first.
    Set(c, {{KELA_Huewheel_Value, 100}});
    Set(c, {{KELA_Huewheel_ActiveColor, 0}});
    EXPECT_EQ(G(c, KELA_Huewheel_Value), 90u);
    EXPECT_EQ(G(c, KELA_Huewheel_Saturation), 255u);
    DisposeWindow(win);
}

// The picture on both screens against the formulas: the ring's hue from the top clockwise,
// nothing outside the ring, the white outline only while active, the disc's saturation,
// and the dimmed look of a disabled chooser.
TEST_F(HuewheelTest, PictureFollowsTheFormulas) {
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Object *c = Chooser({{KELA_Huewheel_Mode, 0}, {KELA_Huewheel_Sliders, 0}});
        Object *other = New("String.kel", {{KELA_Area_Frame, 4}});
        Object *win = ShowOn(Group({c, other}, false), depth, {{KELA_Window_Width, 260}, {KELA_Window_Height, 260}});
        Focus(win, other);
        const LONG cx = Cx(c), cy = Cy(c), R = 99, r = 81, mid = 90;
        EXPECT_TRUE(ShowsAt(win, cx, cy - mid, RefHSV(0, 255, 255))) << "the active hue at the top";
        EXPECT_TRUE(ShowsAt(win, cx + mid, cy, RefHSV(64, 255, 220))) << "a quarter turn on";
        EXPECT_TRUE(ShowsAt(win, cx - mid, cy, RefHSV(192, 255, 220)));
        const KEL_AreaData *a = KEL_AREADATA(c);
        EXPECT_EQ(At(win, cx, cy - R - 1), At(win, a->mad_Left + 1, a->mad_Top + 1)) << "outside the ring: background";
        // The outermost bevel level: shaded, or white while the chooser is active.
        const LONG shade = 31, amount = 190, grey = 255 - 2 * shade;
        const ULONG bevel = ULONG((255 * (255 - amount) + amount * grey) >> 8) << 16 | ULONG((amount * grey) >> 8) << 8 | ULONG((amount * grey) >> 8);
        EXPECT_TRUE(ShowsAt(win, cx, cy - R + 1, bevel));
        Focus(win, c);
        EXPECT_TRUE(ShowsAt(win, cx, cy - R + 1, 0xfefefe));
        Set(c, {{KELA_Huewheel_Mode, 1}});
        RunLoopUntilIdle(app_);
        for (LONG k : {20L, 40L, 70L}) {
            const LONG s = std::min<LONG>(255, k * 255 / r);
            EXPECT_TRUE(ShowsAt(win, cx + k, cy, RefHSV(64, s, 170))) << "disc at " << k;
        }
        Set(c, {{KELA_Huewheel_Mode, 0}, {KELA_Area_Disabled, TRUE}});
        RunLoopUntilIdle(app_);
        const ULONG ring = RefHSV(64, 255, 220);
        auto dim = [](ULONG ch) { return (64 * ch + 24448) >> 8; };
        const ULONG dimmed = dim(ring >> 16) << 16 | dim((ring >> 8) & 0xff) << 8 | dim(ring & 0xff);
        EXPECT_TRUE(ShowsAt(win, cx + mid, cy, dimmed));
        DisposeWindow(win);
    }
}

// The pointer: a click on the ring picks its hue; on the wheel's value ring its value,
// except in the gap at the top; in the disc hue and saturation; in the triangle Shift
// keeps the saturation and Control the value.
TEST_F(HuewheelTest, PointerPicksColours) {
    Object *c = Chooser({{KELA_Huewheel_Mode, 0}});
    Object *win = Show(Group({c}), true);
    const LONG cx = Cx(c), cy = Cy(c);
    ClickAt(win, cx + 90, cy);
    EXPECT_EQ(G(c, KELA_Huewheel_Hue), 64u);
    Set(c, {{KELA_Huewheel_Hue, 0}});
    // Shift held: the value follows the pointer, the saturation stays.
    const ULONG s0 = G(c, KELA_Huewheel_Saturation), v0 = G(c, KELA_Huewheel_Value);
    tavro::driver::PressKey(RAWKEY_LSHIFT);
    RunLoopUntilIdle(app_);
    ClickAt(win, cx, cy + 20);
    tavro::driver::ReleaseKey(RAWKEY_LSHIFT);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(G(c, KELA_Huewheel_Saturation), s0);
    EXPECT_NE(G(c, KELA_Huewheel_Value), v0);
    const ULONG v1 = G(c, KELA_Huewheel_Value), s1 = G(c, KELA_Huewheel_Saturation);
    tavro::driver::PressKey(RAWKEY_CONTROL);
    RunLoopUntilIdle(app_);
    ClickAt(win, cx - 20, cy - 10);
    tavro::driver::ReleaseKey(RAWKEY_CONTROL);
    RunLoopUntilIdle(app_);
    EXPECT_EQ(G(c, KELA_Huewheel_Value), v1);
    EXPECT_NE(G(c, KELA_Huewheel_Saturation), s1);
    Set(c, {{KELA_Huewheel_Mode, 1}});
    RunLoopUntilIdle(app_);
    const ULONG before = G(c, KELA_Huewheel_Color1);
    ClickAt(win, cx + 3, cy - 90); // hue 1/256 of a turn: the gap
    EXPECT_EQ(G(c, KELA_Huewheel_Color1), before);
    ClickAt(win, cx + 90, cy);
    EXPECT_EQ(G(c, KELA_Huewheel_Value), ULONG((0.25 - 0.0625) / 0.875 * 255));
    ClickAt(win, cx - 40, cy);
    EXPECT_EQ(G(c, KELA_Huewheel_Hue), 192u);
    EXPECT_EQ(G(c, KELA_Huewheel_Saturation), ULONG(40.0 / 81 * 256));
    DisposeWindow(win);
}

// Keys step the hue (right +1, Shift-right to the next third of the turn, Shift-left to
// the one before); the number fields take what is typed from its first digit; the bars
// grow over several redraws and bring their fields with them.
TEST_F(HuewheelTest, KeysFieldsAndBars) {
    Object *c = Chooser({{KELA_Huewheel_Sliders, 0}});
    Object *win = Show(Group({c}));
    Focus(win, c);
    struct Step {
        ULONG from;
        UWORD key, qualifier;
        ULONG to;
    } steps[] = {{170, RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT, 0}, {0, RAWKEY_CRSRLEFT, IEQUALIFIER_LSHIFT, 170},
                 {255, RAWKEY_CRSRRIGHT, 0, 0}, {0, RAWKEY_CRSRLEFT, 0, 255}, {40, RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT, 85}};
    for (const Step &s : steps) {
        Set(c, {{KELA_Huewheel_Hue, s.from}});
        Type(s.key, s.qualifier);
        EXPECT_EQ(G(c, KELA_Huewheel_Hue), s.to) << s.from;
    }
    auto fields = Fields(c);
    EXPECT_FALSE(Shown(fields[0]));
    Set(c, {{KELA_Huewheel_Sliders, 1}});
    EXPECT_FALSE(Shown(fields[0])) << "the bars grow over several redraws";
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(Shown(fields[0]));
    EXPECT_FALSE(Shown(fields[3]));
    char text[16];
    snprintf(text, sizeof text, "R: %03lu", (unsigned long)G(c, KELA_Huewheel_Red));
    EXPECT_STREQ(Text(fields[0], KELA_String_Contents), text);
    Set(c, {{KELA_Huewheel_Sliders, 2}});
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(Shown(fields[5]));
    EXPECT_FALSE(Shown(fields[0]));
    Set(fields[5], {{KELA_String_Contents, Addr("V: 12x")}});
    EXPECT_EQ(G(c, KELA_Huewheel_Value), 12u);
    Set(fields[5], {{KELA_String_Contents, Addr("V: none")}});
    EXPECT_EQ(G(c, KELA_Huewheel_Value), 0u);
    Set(c, {{KELA_Huewheel_Value, 7}});
    EXPECT_STREQ(Text(fields[5], KELA_String_Contents), "V: 007");
    DisposeWindow(win);
}

// The context menu: the inner display and the bars checked as they are, the recent
// colours newest first, the favourites read from "env:kel/colors.txt" (a line without a
// name listed bare, one not starting with a number skipped, a name cut at 30); a chosen
// colour applied to the active record.
TEST_F(HuewheelTest, ContextMenuAndFavourites) {
    const std::string favourites =
        "ff8000\nzz not a colour\n123456 a_name_that_is_much_longer_than_thirty_letters\n00ff00 gr\x1bIeen\n";
    WriteFile("ENV:kel/colors.txt", favourites);
    Object *c = Chooser({{KELA_Huewheel_Mode, 1}, {KELA_Huewheel_Sliders, 2}});
    Menu m = BuildMenu(c);
    ASSERT_EQ(m.items.size(), 9u);
    // Triangle, wheel, -, no bars, RGB bars, HSV bars: the wheel and the HSV bars checked.
    const std::pair<size_t, bool> checks[] = {{0, false}, {1, true}, {3, false}, {4, false}, {5, true}};
    for (auto [i, on] : checks) EXPECT_EQ(Get(m.items[i], KELA_Menuitem_Checked) != 0, on) << i;
    auto recent = Kids(m.items[7]);
    ASSERT_EQ(recent.size(), 16u);
    EXPECT_EQ(Title(recent[0]), "\x1bI[2:r000000]  R:00 G:00 B:00");
    EXPECT_EQ(Title(recent[15]), "\x1bI[2:rffffff]  R:ff G:ff B:ff");
    auto favs = Kids(m.items[8]);
    ASSERT_EQ(favs.size(), 5u);
    EXPECT_EQ(Title(favs[0]), "\x1bI[2:raa5555]  Store current");
    EXPECT_EQ(Title(favs[2]), "\x1bI[2:rff8000]  ");
    EXPECT_EQ(Title(favs[3]), "\x1bI[2:r123456]  a_name_that_is_much_longer_tha");
    EXPECT_EQ(Title(favs[4]), "\x1bI[2:r00ff00]  grIeen") << "no markup from the file reaches the title";
    Do(c, {KELM_Area_ContextMenuChoice, Addr(favs[2])});
    EXPECT_EQ(G(c, KELA_Huewheel_Color1), 0xff8000u);
    Dispose(m.strip);
    m = BuildMenu(c); // each choice ends the menu it came from
    Do(c, {KELM_Area_ContextMenuChoice, Addr(m.items[0])});
    EXPECT_EQ(G(c, KELA_Huewheel_Mode), 0u);
    Dispose(m.strip);
    Dispose(c);
}

// "Store current" opens the favourites editor on the chooser with the colour and the
// cursor before the name; a name typed and Return keep the list in memory and in both
// files, and a new load of the class reads it back; a text without the blank after the
// colour is refused and leaves the files alone.
TEST_F(HuewheelTest, FavouritesStoredAndKept) {
    Object *c = Chooser({{KELA_Huewheel_Color1, 0x336699}}, 240);
    Object *win = Show(Group({c}));
    Menu m = BuildMenu(c);
    Do(c, {KELM_Area_ContextMenuChoice, Addr(Kids(m.items[8])[0])});
    RunLoopUntilIdle(app_);
    Dispose(m.strip);
    ASSERT_EQ(Children(c).size(), 8u) << "the editor joined the chooser";
    Object *editor = Children(c)[7];
    Object *string = reinterpret_cast<Object *>(Get(editor, KELA_Notify_UserData));
    const std::string start = Text(string, KELA_String_Contents);
    EXPECT_EQ(start.substr(0, 8), "336699 \n");
    EXPECT_EQ(start.substr(8, 13), "000000 black\n") << "the built-in list follows";
    EXPECT_EQ(Get(string, KELA_String_BufferPos), 7u);
    EXPECT_TRUE(tavro::driver::TypeText("sea"));
    RunLoopUntilIdle(app_);
    Type(RAWKEY_RETURN);
    EXPECT_EQ(Children(c).size(), 7u) << "the editor is gone";
    const std::string saved = ReadFile("ENV:kel/colors.txt");
    EXPECT_EQ(saved, "336699 sea\n000000 black\nffffff white\n808080 grey\nff0000 red\n00ff00 green\n0000ff blue\n"
                     "00ffff cyan\nff00ff magenta\nffff00 yellow");
    EXPECT_EQ(ReadFile("ENVARC:kel/colors.txt"), saved);
    DisposeWindow(win);
    tavro::FlushModules(); // a new start of the class
    Object *again = Chooser();
    Menu m2 = BuildMenu(again);
    auto favs = Kids(m2.items[8]);
    ASSERT_GE(favs.size(), 3u);
    EXPECT_EQ(Title(favs[2]), "\x1bI[2:r336699]  sea");
    // A second one: the whole list, now longer than a one-line string holds, is kept.
    Object *win2 = Show(Group({again}));
    Do(again, {KELM_Area_ContextMenuChoice, Addr(favs[0])});
    Dispose(m2.strip);
    RunLoopUntilIdle(app_);
    EXPECT_TRUE(tavro::driver::TypeText("sky"));
    RunLoopUntilIdle(app_);
    Type(RAWKEY_RETURN);
    const std::string both = ReadFile("ENV:kel/colors.txt");
    EXPECT_EQ(both, "aa5555 sky\n" + saved);
    EXPECT_EQ(both.substr(both.size() - 13), "ffff00 yellow");
    // Refused: the blank after the six digits removed.
    m2 = BuildMenu(again);
    Do(again, {KELM_Area_ContextMenuChoice, Addr(Kids(m2.items[8])[0])});
    Dispose(m2.strip);
    Object *s2 = reinterpret_cast<Object *>(Get(Children(again)[7], KELA_Notify_UserData));
    Set(s2, {{KELA_String_Contents, Addr("aa5555xbad\n")}, {KELA_String_Acknowledge, TRUE}});
    RunLoopUntilIdle(app_);
    EXPECT_EQ(Children(again).size(), 7u);
    EXPECT_EQ(ReadFile("ENV:kel/colors.txt"), both);
    EXPECT_EQ(ReadFile("ENVARC:kel/colors.txt"), both);
    DisposeWindow(win2);
}

// The recent colours, kept while the class is loaded (a chooser holds it here): each
// clean-up puts the first colour in front unless it is there already, and the list keeps
// the newest 16.
TEST_F(HuewheelTest, RecentColours) {
    Object *holder = Chooser({}, 60);
    for (ULONG k = 1; k <= 20; k++) {
        Object *c = Chooser({{KELA_Huewheel_Color1, 0x010000 * k}}, 60);
        DisposeWindow(Show(Group({c})));
    }
    Object *c = Chooser({{KELA_Huewheel_Color1, 0x140000}}, 60);
    DisposeWindow(Show(Group({c})));
    Object *last = Chooser();
    Menu m = BuildMenu(last);
    auto recent = Kids(m.items[7]);
    ASSERT_EQ(recent.size(), 16u);
    EXPECT_EQ(Title(recent[0]), "\x1bI[2:r140000]  R:14 G:00 B:00");
    EXPECT_EQ(Title(recent[1]), "\x1bI[2:r130000]  R:13 G:00 B:00") << "the same colour again is not added";
    EXPECT_EQ(Title(recent[15]), "\x1bI[2:r050000]  R:05 G:00 B:00");
    Dispose(m.strip);
    Dispose(last);
    Dispose(holder);
}

// "kel/ring_mode" chooses the inner display at the class's load; a changed display is
// written back, with its saved copy, when the class goes.
TEST_F(HuewheelTest, RingModeKept) {
    struct Case {
        const char *value;
        ULONG mode;
    } cases[] = {{"5", 1}, {"-3", 0}, {"abc", 0}, {"1", 1}};
    for (const Case &k : cases) {
        IDOS->SetVar("kel/ring_mode", k.value, -1, GVF_GLOBAL_ONLY);
        Object *c = New("Huewheel.kel", {});
        EXPECT_EQ(G(c, KELA_Huewheel_Mode), k.mode) << k.value;
        Dispose(c);
        tavro::FlushModules();
    }
    IDOS->SetVar("kel/ring_mode", "0", -1, GVF_GLOBAL_ONLY);
    Object *c = New("Huewheel.kel", {});
    Set(c, {{KELA_Huewheel_Mode, 1}});
    Dispose(c);
    tavro::FlushModules();
    char value[16] = "";
    EXPECT_GT(IDOS->GetVar("kel/ring_mode", value, sizeof value, GVF_GLOBAL_ONLY), 0);
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(ReadFile("ENVARC:kel/ring_mode"), "1");
}

} // namespace
} // namespace kel::testing
