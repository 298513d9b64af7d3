// The pop-up menu of a menu strip, shown for an object of an open window through the
// pop-up menu plug-in (the tests' stand-in, which answers the record the test chooses).
#include "window_fixture.h"
#include "plugins/flymenu_double.h"
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::testing;

namespace {

class MenuPopupTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(PluginFile("Flymenu.kel"), "Libs/kel/Flymenu.kel");
    }
    void SetUp() override {
        WindowTest::SetUp();
        probe_ = New("Flymenu.kel");
        ASSERT_NE(probe_, nullptr);
        record_ = reinterpret_cast<FlyDoubleRecord *>(Get(probe_, kFlyDoubleRecordAttr));
        *record_ = FlyDoubleRecord{};
    }
    void TearDown() override {
        Dispose(probe_);
        WindowTest::TearDown();
    }
    static Object *Item(const char *title, ULONG udata) {
        return New("Menuitem.kel", {{KELA_Menuitem_Title, Addr(title)}, {KELA_Notify_UserData, udata}});
    }
    static Object *Menu(const char *title, std::vector<Object *> items) {
        std::vector<TagItem> tags = {{KELA_Menu_Title, Addr(title)}};
        for (Object *i : items) tags.push_back({KELA_Family_Child, Addr(i)});
        return New("Menu.kel", tags);
    }
    static Object *Strip(std::vector<Object *> menus) {
        std::vector<TagItem> tags;
        for (Object *m : menus) tags.push_back({KELA_Family_Child, Addr(m)});
        return New("Menustrip.kel", tags);
    }
    Object *probe_ = nullptr;
    FlyDoubleRecord *record_ = nullptr;
};

TEST_F(MenuPopupTest, APopupAnswersTheUserDataOfThePickedItem) {
    Object *area = Area();
    Object *win = Win(area);
    ASSERT_TRUE(Open(win));
    Window *w = SystemWindow(win);
    // One menu: its items are the list itself, so record 1 is the second item.
    Object *strip = Strip({Menu("File", {Item("Open", 21), Item("Save", 22)})});
    record_->pickIndex = 1;
    Do(app_, {KELM_Application_SetConfigItem, 219, 2});
    EXPECT_EQ(Do(strip, {KELM_Menustrip_Popup, Addr(area), 5, 7}), 22u);
    EXPECT_EQ(record_->made, 1u);
    EXPECT_EQ(record_->runs, 1u);
    EXPECT_EQ(record_->disposed, 1u) << "the pop-up goes before the call returns";
    EXPECT_EQ(record_->window, Addr(w));
    EXPECT_EQ(record_->object, Addr(area));
    EXPECT_EQ(record_->parentAtRun, Addr(area)) << "the object is the pop-up's parent while it runs";
    EXPECT_EQ(record_->application, Addr(app_));
    EXPECT_EQ(LONG(record_->x), w->LeftEdge + 5);
    EXPECT_EQ(LONG(record_->y), w->TopEdge + 7);
    EXPECT_EQ(record_->placement, 3u);
    EXPECT_EQ(record_->behaviour, 2u) << "the pop-up behaviour setting";
    // Two menus are sub-lists: the first record is a menu, which has no user data.
    Object *two = Strip({Menu("File", {Item("Open", 21)}), Menu("Edit", {Item("Cut", 31)})});
    record_->pickIndex = 0;
    EXPECT_EQ(Do(two, {KELM_Menustrip_Popup, Addr(area), 0, 0}), 0u);
    EXPECT_EQ(record_->made, 2u);
    // A hidden object shows nothing and makes no pop-up.
    Set(win, {{KELA_Window_Open, FALSE}});
    EXPECT_EQ(Do(strip, {KELM_Menustrip_Popup, Addr(area), 5, 7}), 0u);
    EXPECT_EQ(record_->made, 2u);
    Dispose(strip);
    Dispose(two);
}

} // namespace
