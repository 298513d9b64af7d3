// Windows opened centred on a screen, borders accounted for.
#include <intuition_fixture.h>
#include "../window_procedures.h"
#include "../../base/exception.h"
#include <tavro/library_interface.h>
#include <proto/utility.h>

// The library code reaches the system through interface globals, so the test program defines them;
// openWindow looks up caller tags through IUtility, which the suite setup fills.
struct UtilityIFace *IUtility = nullptr;
struct DOSIFace *IDOS = nullptr;

using namespace classlib;
using tavro::testing::IntuitionTest;

namespace {

class WindowProcedures : public IntuitionTest {
protected:
    static void SetUpTestSuite() {
        IntuitionTest::SetUpTestSuite();
        utility_.open("utility.library", 53);
        IUtility = utility_.get();
        ASSERT_NE(IUtility, nullptr);
    }
    static void TearDownTestSuite() {
        // Closed before the base teardown, the reverse of the order in which the suite setup
        // opened things.
        utility_.close();
        IntuitionTest::TearDownTestSuite();
    }
    void SetUp() override {
        IntuitionTest::SetUp();
        // A null name locks the default public screen, the same one openWindow picks when it gets
        // no screen, so positions can be checked against it. TearDown gives the lock back.
        screen_ = IIntuition->LockPubScreen(nullptr);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override {
        IIntuition->UnlockPubScreen(nullptr, screen_);
        IntuitionTest::TearDown();
    }
    inline static tavro::LibraryInterface<UtilityIFace> utility_;
    Screen *screen_ = nullptr;
};

} // namespace

TEST_F(WindowProcedures, InnerAreaCentredWithBorders) {
    struct Case {
        // The bar depends on flags & 0x1000E: only 0x10006 yields exactly 0x10006 and loses it.
        // 0x1000E keeps an extra bit, and 0 and 1 mask to 0, so those keep the bar.
        uint32_t flags;
        bool titleBar;
    } cases[] = {{0, true}, {0x10000, true}, {0x10006, false}, {0x1000E, true}, {1, true}};
    // Without drag bar, depth gadget and title the window has no title bar.
    for (const Case &c : cases) {
        pTavro::OpenedWindow o = pTavro::openWindow(201, 99, c.titleBar ? "Centred" : nullptr, nullptr, 0, c.flags, nullptr);
        ASSERT_NE(o.window, nullptr) << c.flags;
        Window *w = o.window;
        int32_t bar = c.titleBar ? screen_->Font->ta_YSize + 1 : 0;
        EXPECT_EQ(o.leftBorder, screen_->WBorLeft) << c.flags;
        EXPECT_EQ(o.topBorder, screen_->WBorTop + bar) << c.flags;
        int32_t outerWidth = screen_->WBorLeft + 201 + screen_->WBorRight;
        int32_t outerHeight = screen_->WBorTop + bar + 99 + screen_->WBorBottom;
        EXPECT_EQ(w->LeftEdge, (screen_->Width - outerWidth) / 2) << c.flags;
        EXPECT_EQ(w->TopEdge, (screen_->Height - outerHeight) / 2) << c.flags;
        // The window's own borders match the screen's, the size gadget's wider one aside.
        if (!(c.flags & 1)) {
            EXPECT_EQ(w->Width, outerWidth) << c.flags;
            EXPECT_EQ(w->Height, outerHeight) << c.flags;
        }
        EXPECT_EQ(w->WScreen, screen_);
        EXPECT_FALSE(o.screenWasBehind);
        if (c.flags & 1) {
            // The smallest window leaves one inner pixel: its own borders are Width - 201, plus 1.
            // Measuring from the real window takes in the wider size gadget border.
            EXPECT_EQ(w->MinWidth, w->Width - 201 + 1);
            EXPECT_EQ(w->MinHeight, w->Height - 99 + 1);
        }
        IIntuition->CloseWindow(w);
    }
}

TEST_F(WindowProcedures, BorderlessIsExactlyCentredAndTagsMoveIt) {
    // Borderless, without the drag bar and depth gadget every window otherwise gets.
    pTavro::OpenedWindow o = pTavro::openWindow(300, 120, nullptr, screen_, 0, 0x806, nullptr);
    ASSERT_NE(o.window, nullptr);
    EXPECT_EQ(o.leftBorder, 0);
    EXPECT_EQ(o.topBorder, 0);
    EXPECT_EQ(o.window->Width, 300);
    EXPECT_EQ(o.window->Height, 120);
    EXPECT_EQ(o.window->LeftEdge, (screen_->Width - 300) / 2);
    EXPECT_EQ(o.window->TopEdge, (screen_->Height - 120) / 2);
    IIntuition->CloseWindow(o.window);

    // Just the left edge is given, so the top edge must keep its centred value.
    TagItem tags[] = {{WA_Left, 7}, {TAG_DONE, 0}};
    // Bit 0x1000 makes the procedure compare the front screen with its own; without that bit
    // screenWasBehind stays false whatever the screen order.
    o = pTavro::openWindow(300, 120, nullptr, screen_, 0, 0x806 | 0x1000, tags);
    ASSERT_NE(o.window, nullptr);
    EXPECT_EQ(o.window->LeftEdge, 7);
    EXPECT_EQ(o.window->TopEdge, (screen_->Height - 120) / 2);
    EXPECT_FALSE(o.screenWasBehind) << "the desktop is in front";
    IIntuition->CloseWindow(o.window);
}
