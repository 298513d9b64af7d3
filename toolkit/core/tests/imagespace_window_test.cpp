// The image cache asked through the render info of an open window: standard images take
// the values the window's application holds, and look texts set as the application's
// settings are checked before the windows draw them.
#include "window_fixture.h"
#include <kel/ids/area.h>
#include <kel/ids/window.h>
#include <string>
#include <vector>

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

} // namespace
} // namespace kel::testing
