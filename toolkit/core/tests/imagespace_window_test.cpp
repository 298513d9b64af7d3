// The image cache asked through the render info of an open window: standard images take
// the values the window's application holds.
#include "window_fixture.h"
#include <kel/ids/window.h>

namespace kel::testing {
namespace {

class ImagespaceWindowTest : public WindowTest {};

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

} // namespace
} // namespace kel::testing
