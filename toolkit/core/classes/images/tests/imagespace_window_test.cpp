// The image cache asked through the render info of an open window: standard images take
// the values the window's application holds, and look texts set as the application's
// settings are checked before the windows draw them.
#include "ilbm_fixture.h"
#include "window_fixture.h"
#include <kel/kelmaster.h>
#include <kel/ids.h>
#include <proto/dos.h>
#include <filesystem>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;

namespace kel::testing {
namespace {

class ImagespaceWindowTest : public WindowTest {
protected:
    // The pens of the object's box, row by row.
    std::vector<LONG> Pens(Object *win, Object *o) {
        std::vector<LONG> out;
        const KEL_AreaData *a = AreaOf(o);
        for (LONG y = a->mad_Top; y < a->mad_Top + a->mad_Height; y++)
            for (LONG x = a->mad_Left; x < a->mad_Left + a->mad_Width; x++) out.push_back(WindowPen(win, x, y));
        return out;
    }
};

TEST_F(ImagespaceWindowTest, StandardImagesComeFromTheWindowsApplication) {
    SetConfig(55, Addr("0:142"));
    SetConfig(68, Addr("6:12"));
    SetConfig(67, Addr("2:m3"));
    Object *area = Area();
    Object *win = Win(area);
    ASSERT_TRUE(Open(win));
    KEL_RenderInfo *ri = AreaOf(area)->mad_RenderInfo;
    ASSERT_NE(ri, nullptr);
    EXPECT_EQ(kel_->KELP_GetImage(ri, nullptr, 0), 142u) << "a null spec is standard image 0";
    EXPECT_EQ(kel_->KELP_GetImage(ri, reinterpret_cast<CONST_STRPTR>(13), 0), 0x90000000u | (ri->Pens[3] & 0xff))
        << "13 names 12 through its configured value";
    Set(win, {{KELA_Window_Open, FALSE}});
}

// A frame or background setting that breaks its item's rules is refused: the windows keep
// drawing the look they had. A sound one is drawn exactly as the same text given directly.
TEST_F(ImagespaceWindowTest, LookSettingsAreCheckedBeforeTheyAreDrawn) {
    const struct {
        ULONG item;
        std::vector<TagItem> settingLook;
        const char *sound;
        std::vector<const char *> bad;
        ULONG directAttr;
    } cases[] = {
        // Frame 9 reads item 51; a frame text is six characters, then only ':' or the mark.
        {51, {{KELA_Area_Frame, 9}}, "602222", {"602222xyz", "60_222", "6022", "", "\xA7" "02222"}, KELA_Area_Frame},
        // Background 4 reads item 59; an image text is a kind digit and ':', a pen or the mark.
        {59, {{KELA_Area_Background, 4}, {KELA_Area_FillArea, TRUE}}, "2:m3", {"2x", "ff0000", "x:m3"}, KELA_Area_Background},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<TagItem> tags = c.settingLook;
        tags.insert(tags.end(), {{KELA_Area_FixWidth, 30}, {KELA_Area_FixHeight, 20}});
        Object *fromSetting = New("Rectangle.kel", tags);
        Object *direct = New("Rectangle.kel", {{c.directAttr, Addr(c.sound)}, {KELA_Area_FillArea, TRUE}, {KELA_Area_FixWidth, 30},
                               {KELA_Area_FixHeight, 20}});
        Object *win = Win(Group({fromSetting, direct}));
        ASSERT_TRUE(Open(win));
        RunLoopUntilIdle(app_);
        const std::vector<LONG> before = Pens(win, fromSetting);
        ASSERT_NE(before, Pens(win, direct)) << "the default look differs from the sound text's";
        for (const char *bad : c.bad) {
            SetConfig(c.item, Addr(bad));
            RunLoopUntilIdle(app_);
            EXPECT_EQ(Pens(win, fromSetting), before) << "\"" << bad << "\" was taken";
        }
        SetConfig(c.item, Addr(c.sound));
        RunLoopUntilIdle(app_);
        EXPECT_EQ(Pens(win, fromSetting), Pens(win, direct));
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
    }
}

// The system tree's own gadget images under KEL:Images, which the default settings name:
// a check mark, a cycle gadget and a list's arrows show them, on a palette screen and on
// a true-colour one.
class ShippedImagesTest : public ImagespaceWindowTest {
protected:
    static void SetUpTestSuite() {
        ImagespaceWindowTest::SetUpTestSuite();
        dos_.open("dos.library", 36);
        IDOS = dos_.get();
        ASSERT_NE(IDOS, nullptr);
        const std::filesystem::path kel = std::filesystem::path(tavro::testing::TreeRoot()) / "kel";
        hadKel_ = std::filesystem::exists(kel);
        const std::filesystem::path to = kel / "Images/default_TV4";
        std::filesystem::create_directories(to);
        for (const auto &f : std::filesystem::directory_iterator(KEL_GADGET_IMAGE_DIR))
            std::filesystem::copy_file(f.path(), to / f.path().filename(), std::filesystem::copy_options::overwrite_existing);
        IDOS->AssignLock("KEL", IDOS->Lock("SYS:kel", SHARED_LOCK));
    }
    static void TearDownTestSuite() {
        IDOS->AssignLock("KEL", 0);
        const std::filesystem::path kel = std::filesystem::path(tavro::testing::TreeRoot()) / "kel";
        std::filesystem::remove_all(hadKel_ ? kel / "Images/default_TV4" : kel);
        dos_.close();
        IDOS = nullptr;
        ImagespaceWindowTest::TearDownTestSuite();
    }
    static inline tavro::LibraryInterface<DOSIFace> dos_;
    static inline bool hadKel_ = false;

    // A brush as netpbm reads the shipped file, each pixel given as its brush colour
    // (found through the file's own colour map).
    static std::vector<std::vector<int>> BrushColours(const std::string &name) {
        const Ilbm ilbm = ReadIlbm(std::string(KEL_GADGET_IMAGE_DIR) + "/" + name);
        const auto rgb = ReadPpm(std::string(KEL_SHIPPED_PPM_DIR) + "/" + name + ".ppm");
        std::vector<std::vector<int>> out;
        for (const auto &row : rgb) {
            out.emplace_back();
            for (ULONG c : row) {
                int index = -1;
                for (size_t k = 0; k < ilbm.palette.size(); k++)
                    if (ilbm.palette[k] == c) index = int(k);
                EXPECT_GE(index, 0) << "a colour outside the colour map";
                out.back().push_back(index);
            }
        }
        return out;
    }
    static ULONG ColourAt(Screen *screen, LONG x, LONG y) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = screen->RastPort.BitMap;
        const ULONG pixel = ULONG(IGraphics->GetPixel(&rp, WORD(x), WORD(y)));
        if (IGraphics->GetBitMapAttr(screen->RastPort.BitMap, BMA_PIXFMT) != PIXF_CLUT) return pixel & 0xffffff;
        return PenColour(screen, pixel);
    }
    static ULONG PenColour(Screen *screen, ULONG pen) {
        ULONG rgb[3] = {};
        IGraphics->GetRGB32(screen->ViewPort.ColorMap, pen, 1, rgb);
        return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
    // The brush's visible pixels at the object's inner box: each in the colour of the
    // toolkit pen its brush colour stands for (colours 1 and 5 fill, 2 text, 3 shine,
    // 4 shadow, 6 half shine, 7 background, 8 half shadow).
    void ExpectBrushAt(Screen *screen, Object *win, Object *o, const std::string &name) {
        SCOPED_TRACE(name);
        static const int kToolkitPen[9] = {-1, 6, 5, 0, 4, 6, 1, 2, 3};
        const auto brush = BrushColours(name);
        ASSERT_FALSE(brush.empty());
        const KEL_AreaData *a = AreaOf(o);
        const Window *w = SystemWindow(win);
        const LONG x0 = w->LeftEdge + a->mad_Left + a->mad_AddLeft, y0 = w->TopEdge + a->mad_Top + a->mad_AddTop;
        ASSERT_GE(a->mad_Width - a->mad_SubWidth, LONG(brush[0].size()));
        ASSERT_GE(a->mad_Height - a->mad_SubHeight, LONG(brush.size()));
        LONG shown = 0, wrong = 0;
        for (size_t y = 0; y < brush.size(); y++)
            for (size_t x = 0; x < brush[y].size(); x++) {
                const int c = brush[y][x];
                if (c <= 0) continue;
                ASSERT_LE(c, 8) << "colour " << c << " is not one the images use";
                const ULONG want = PenColour(screen, a->mad_RenderInfo->Pens[kToolkitPen[c]] & 0xff);
                const ULONG got = ColourAt(screen, x0 + LONG(x), y0 + LONG(y));
                shown++;
                if (got != want && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << got << " for " << want;
                }
            }
        EXPECT_GT(shown, 10) << "the image has pixels to show";
        EXPECT_EQ(wrong, 0);
    }
    // The objects of the Image class below o, in the family's order.
    static void Images(Object *o, KELP_Class *imageClass, std::vector<Object *> &out) {
        if (OCLASS(o) == imageClass) out.push_back(o);
        for (Object *c = reinterpret_cast<Object *>(Do(o, {KELM_Family_GetChild, 0})); c;
             c = reinterpret_cast<Object *>(Do(o, {KELM_Family_GetChild, ULONG(KELV_GetChild_Next), Addr(c)})))
            Images(c, imageClass, out);
    }
};

TEST_F(ShippedImagesTest, ACheckMarkACycleGadgetAndAListsArrowsShowThemAtEightAndTwentyFourBits) {
    static const char *const kKinds[] = {"Parcel", "Letter", nullptr};
    static const char *const kPlaces[] = {"Harbour", "Mill", "Station", "Tower", "Quay", "Pier", "Dock", "Lock",
                                          "Weir", "Ford", "Bridge", "Gate", nullptr};
    for (ULONG depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        Screen *screen = depth == 8 ? screen_
                                    : IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 480, SA_Depth, depth,
                                                                 SA_Title, Addr("Deep"), TAG_END);
        ASSERT_NE(screen, nullptr);
        Object *check = kel_->KEL_MakeObject(KELO_Checkmark, Addr("_Fast"));
        Object *cycle = kel_->KEL_MakeObject(KELO_Cycle, Addr("_Kind"), Addr(kKinds));
        Object *list = New("List.kel", {{KELA_List_SourceArray, Addr(kPlaces)}});
        Object *view = New("Listview.kel", {{KELA_List_Self, Addr(list)}, {KELA_Area_FixHeight, 60}});
        ASSERT_TRUE(check && cycle && view);
        Object *win = Win(Group({check, cycle, view}, false), {{KELA_Window_Screen, Addr(screen)}}, false);
        ASSERT_TRUE(Open(win));
        Set(check, {{KELA_Area_Selected, TRUE}});
        RunLoopUntilIdle(app_);
        Object *probe = New("Image.kel", {});
        KELP_Class *imageClass = OCLASS(probe);
        Dispose(probe);
        std::vector<Object *> cycleImages, arrows;
        Images(cycle, imageClass, cycleImages);
        Images(view, imageClass, arrows);
        ASSERT_EQ(cycleImages.size(), 1u);
        ASSERT_EQ(arrows.size(), 2u);
        if (AreaOf(arrows[0])->mad_Top > AreaOf(arrows[1])->mad_Top) std::swap(arrows[0], arrows[1]);
        ExpectBrushAt(screen, win, check, "CheckMark.mf1");
        ExpectBrushAt(screen, win, cycleImages[0], "Cycle.mbr");
        ExpectBrushAt(screen, win, arrows[0], "ArrowUp.mf0");
        ExpectBrushAt(screen, win, arrows[1], "ArrowDown.mf0");
        Set(win, {{KELA_Window_Open, FALSE}});
        Do(app_, {OM_REMMEMBER, Addr(win)});
        Dispose(win);
        if (screen != screen_) {
            EXPECT_TRUE(IIntuition->CloseScreen(screen));
        }
    }
}

} // namespace
} // namespace kel::testing
