// Flymenu.kel opened by name: pop-up menus run over a toolkit window while a user task
// drives the real input path (pointer moves, clicks, keys, the wheel); the menu windows
// are found and read on the screen, the choices come back with their flags, and the
// screen is as before once the menu has closed.
#include "popup_fixture.h"
#include <libraries/commodities.h>
#include <tavro/commodities_host.h>

namespace kel::testing {
namespace {

struct Entry {
    ULONG type;
    CONST_STRPTR shortcut, text;
    ULONG flags;
    Entry *sub;
    ULONG object, exclude;
};
static_assert(sizeof(Entry) == 28);
constexpr ULONG kTitle = 1, kItem = 2, kBar = 4, kSub = 5;
constexpr ULONG kToggle = 1, kRadio = 2, kDisabled = 4, kChecked = 8, kChosen = 0x40;

class FlymenuTest : public PopupMenuTest {
protected:
    void SetUp() override {
        PopupMenuTest::SetUp();
        win_ = Win(Group({Area({{kAreaMinWidth, 300}, {kAreaMinHeight, 200}})}), {{KELA_Window_LeftEdge, 20}, {KELA_Window_TopEdge, 30}});
        ASSERT_TRUE(Open(win_));
        w_ = SystemWindow(win_);
        RunLoopUntilIdle(app_);
        Measure(win_);
    }
    void TearDown() override {
        if (win_) Set(win_, {{KELA_Window_Open, FALSE}});
        PopupMenuTest::TearDown();
    }

    // Runs the menu on this task while the script plays the user; the open's result.
    ULONG Run(Object *menu, std::function<void()> script) {
        return Play(std::move(script), [&] { return Do(menu, {KELM_Flymenu_Open, Addr(w_)}); });
    }
    Object *Menu(Entry *entries, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{KELA_Flymenu_Application, Addr(app_)}, {KELA_Flymenu_Left, 100},
                                     {KELA_Flymenu_Top, 80}, {KELA_Flymenu_AlignX, 1}, {KELA_Flymenu_AlignY, 1},
                                     {KELA_Flymenu_ReleaseMode, 2}, {KELA_Flymenu_Entries, Addr(entries)}};
        tags.insert(tags.end(), more.begin(), more.end());
        Object *menu = New("Flymenu.kel", tags);
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    std::vector<ULONG> Results(Object *menu) {
        std::vector<ULONG> all;
        while (ULONG e = Do(menu, {KELM_Flymenu_NextResult})) all.push_back(e);
        return all;
    }
    // The sub-menu arrow's line in the first menu window: its light edge (2) in the
    // screen's shine pen and its dark one (1) in the shadow pen; -1 when it shows nowhere.
    LONG FindArrow(const std::vector<Window *> &open) {
        static const char *kArrow[7] = {"22.....", "2522...", "255522.", "2555114", "2511444", "41444..", ".44...."};
        if (open.empty()) return -1;
        const Window *m = open.front();
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen_);
        const LONG shine = dri->dri_Pens[SHINEPEN], shadow = dri->dri_Pens[SHADOWPEN];
        IIntuition->FreeScreenDrawInfo(screen_, dri);
        for (LONG y = 0; y + 7 <= m->Height; y++)
            for (LONG x = 0; x + 7 <= m->Width; x++) {
                bool match = true;
                for (int r = 0; r < 7 && match; r++)
                    for (int c = 0; c < 7 && match; c++) {
                        const char v = kArrow[r][c];
                        if (v == '2') match = ScreenPen(m->LeftEdge + x + c, m->TopEdge + y + r) == shine;
                        else if (v == '1') match = ScreenPen(m->LeftEdge + x + c, m->TopEdge + y + r) == shadow;
                    }
                if (match) return (y + 3 - frameTop_) / lineHeight_;
            }
        return -1;
    }

    Object *win_ = nullptr;
};

// Keys: down moves through the selectable entries (past the disabled one, wrapping from
// the last to the first), up wraps back, Return chooses and closes; the entry comes back
// with its flags, a toggle flipped, and the screen is as it was.
TEST_F(FlymenuTest, KeysMoveThroughTheEntriesAndReturnChooses) {
    Entry entries[] = {{kItem, nullptr, "First", 0, nullptr, 11, 0},
                       {kItem, nullptr, "Ghost", kDisabled, nullptr, 12, 0},
                       {kBar, nullptr, nullptr, 0, nullptr, 0, 0},
                       {kItem, nullptr, "Toggle", kToggle, nullptr, 13, 0},
                       {kItem, nullptr, "Last", 0, nullptr, 14, 0},
                       {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    const std::vector<LONG> before = Screenful();
    Object *menu = Menu(entries);
    size_t shown = 0;
    LONG menuLeft = -1, menuTop = -1;
    ULONG r = Run(menu, [&] {
        const std::vector<Window *> open = MenuWindows();
        shown = open.size();
        if (shown) menuLeft = open[0]->LeftEdge, menuTop = open[0]->TopEdge;
        for (UWORD k : {kDown, kDown, kDown, kDown, kUp, kUp}) Key(k); // First, Toggle, Last, First, Last, Toggle
        Key(kReturn);
    });
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(menuLeft, 100);
    EXPECT_EQ(menuTop, 80);
    EXPECT_EQ(r, Addr(&entries[3]));
    EXPECT_EQ(Results(menu), std::vector<ULONG>{Addr(&entries[3])});
    EXPECT_EQ(entries[3].flags, kToggle | kChecked | kChosen);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(Screenful(), before) << "the screen is as before";
    Dispose(menu);
}

// Escape at the top level closes with no result; the pointer on an entry and a click
// choose it; a radio entry's exclude mask clears the others it names.
TEST_F(FlymenuTest, ThePointerChoosesAndEscapeCloses) {
    Entry entries[] = {{kItem, nullptr, "Red", kRadio | kChecked, nullptr, 1, 0b110},
                       {kItem, nullptr, "Green", kRadio, nullptr, 2, 0b101},
                       {kItem, nullptr, "Blue", kRadio | kChecked, nullptr, 3, 0b011},
                       {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = Menu(entries);
    EXPECT_EQ(Run(menu, [&] { Key(kEscape); }), 0u);
    EXPECT_TRUE(Results(menu).empty());
    ULONG r = Run(menu, [&] {
        const std::vector<Window *> open = MenuWindows();
        if (open.empty()) return Key(kEscape);
        const auto [x, y] = Line(open[0], 1);
        tavro::driver::MovePointer(x, y);
        tavro::driver::Click();
    });
    EXPECT_EQ(r, Addr(&entries[1]));
    EXPECT_EQ(entries[1].flags & (kChecked | kChosen), kChecked | kChosen);
    EXPECT_FALSE(entries[0].flags & kChecked);
    EXPECT_FALSE(entries[2].flags & kChecked);
    Dispose(menu);
}

// Return on a sub-menu entry opens its menu beside it with the first selectable entry
// active; Escape closes only that level; Return there chooses from the sub-menu.
TEST_F(FlymenuTest, SubMenusOpenBesideTheirEntry) {
    Entry sub[] = {{kItem, nullptr, "Ghost", kDisabled, nullptr, 21, 0},
                   {kItem, nullptr, "Inner", 0, nullptr, 22, 0},
                   {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Entry entries[] = {{kItem, nullptr, "Outer", 0, nullptr, 1, 0},
                       {kSub, nullptr, "More", 0, sub, 2, 0},
                       {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = Menu(entries);
    std::vector<size_t> levels;
    LONG arrowRow = -1;
    LONG subLeft = 0, topLeft = 0, topWidth = 0;
    ULONG r = Run(menu, [&] {
        Key(kDown);
        Key(kDown);
        arrowRow = FindArrow(MenuWindows());
        Key(kReturn);
        std::vector<Window *> open = MenuWindows();
        levels.push_back(open.size());
        if (open.size() == 2) subLeft = open[0]->LeftEdge, topLeft = open[1]->LeftEdge, topWidth = open[1]->Width;
        Key(kEscape);
        levels.push_back(MenuWindows().size());
        Key(kReturn);
        levels.push_back(MenuWindows().size());
        Key(kReturn);
    });
    EXPECT_EQ(levels, (std::vector<size_t>{2, 1, 2}));
    EXPECT_EQ(arrowRow, 1) << "the arrow glyph on the sub-menu entry's line";
    EXPECT_GE(subLeft, topLeft + 2 * (topWidth - 10) / 3 - 10) << "beside its entry, two thirds along it";
    EXPECT_EQ(r, Addr(&sub[1]));
    Dispose(menu);
}

// A menu taller than the screen wraps into columns side by side; the wheel moves through
// its entries as the cursor keys do.
TEST_F(FlymenuTest, LongMenusWrapIntoColumnsAndTheWheelScrolls) {
    static char names[60][8];
    std::vector<Entry> entries;
    for (int k = 0; k < 60; k++) {
        snprintf(names[k], sizeof names[k], "E%02d", k);
        entries.push_back({kItem, nullptr, names[k], 0, nullptr, ULONG(k), 0});
    }
    entries.push_back({0, nullptr, nullptr, 0, nullptr, 0, 0});
    Object *menu = Menu(entries.data(), {{KELA_Flymenu_Top, 0}});
    LONG height = 0, width = 0;
    ULONG r = Run(menu, [&] {
        std::vector<Window *> open = MenuWindows();
        if (!open.empty()) height = open[0]->Height, width = open[0]->Width;
        for (int k = 0; k < 3; k++) tavro::driver::TurnWheel(0, 1);
        tavro::driver::TurnWheel(0, -1);
        Key(kReturn);
    });
    EXPECT_LE(height, screen_->Height);
    EXPECT_GT(LONG(60) * lineHeight_, screen_->Height) << "the test needs a menu taller than the screen";
    EXPECT_GT(width, 2 * LONG(kel_->KELP_TextDimA(ri_, ri_->FontNormal, "E00", -1, "\x1bg", nullptr) & 0xFFFF)) << "more than one column";
    EXPECT_EQ(r, Addr(&entries[1])) << "three steps down and one up from none";
    Dispose(menu);
}

// With multi-select on and the right button held, left clicks choose several entries
// and the menu stays open; releasing the right button ends it. At most ten are kept.
TEST_F(FlymenuTest, MultiSelectKeepsTheMenuOpenWhileTheRightButtonIsHeld) {
    std::vector<Entry> entries;
    static char names[12][8];
    for (int k = 0; k < 12; k++) {
        snprintf(names[k], sizeof names[k], "M%02d", k);
        entries.push_back({kItem, nullptr, names[k], 0, nullptr, ULONG(k), 0});
    }
    entries.push_back({0, nullptr, nullptr, 0, nullptr, 0, 0});
    Object *menu = Menu(entries.data(), {{KELA_Flymenu_MultiSelect, 1}});
    // The right button went down before the menu opened, as when a press opens it.
    tavro::driver::PressButton(IECODE_RBUTTON);
    RunLoopUntilIdle(app_);
    ULONG r = Run(menu, [&] {
        std::vector<Window *> open = MenuWindows();
        if (open.empty()) return Key(kEscape);
        for (int k = 0; k < 12; k++) {
            const auto [x, y] = Line(open[0], k);
            tavro::driver::MovePointer(x, y);
            tavro::driver::Click();
        }
        tavro::driver::ReleaseButton(IECODE_RBUTTON);
    });
    EXPECT_EQ(r, Addr(&entries[0]));
    const std::vector<ULONG> all = Results(menu);
    ASSERT_EQ(all.size(), 10u);
    for (size_t k = 0; k < all.size(); k++) EXPECT_EQ(all[k], Addr(&entries[k]));
    EXPECT_EQ(entries[11].flags & kChosen, kChosen) << "chosen, though not kept";
    Dispose(menu);
}

// The first button release: mode 0 drops a quick one (no move, under two ticks), mode 1
// drops it even after a move, mode 2 takes it, so a press-drag-release chooses.
TEST_F(FlymenuTest, ReleaseModesTreatTheFirstReleaseByTheirRule) {
    struct Case {
        WORD mode;
        bool moveFirst, openAfterRelease;
        ULONG chosen; // index of the entry chosen in the end
    };
    const Case kCases[] = {{0, false, true, 0}, {0, true, false, 1}, {1, true, true, 0}, {2, true, false, 1}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.mode);
        Entry entries[] = {{kItem, nullptr, "One", 0, nullptr, 1, 0},
                           {kItem, nullptr, "Two", 0, nullptr, 2, 0},
                           {0, nullptr, nullptr, 0, nullptr, 0, 0}};
        Object *menu = Menu(entries, {{KELA_Flymenu_ReleaseMode, ULONG(c.mode)}});
        tavro::driver::MovePointer(60, 200);
        tavro::driver::PressButton(); // the press that opened the menu
        RunLoopUntilIdle(app_);
        bool openAfter = false;
        ULONG r = Run(menu, [&] {
            std::vector<Window *> open = MenuWindows();
            if (open.empty()) return Key(kEscape);
            if (c.moveFirst) {
                const auto [x, y] = Line(open[0], 1);
                tavro::driver::MovePointer(x, y);
            }
            tavro::driver::ReleaseButton();
            openAfter = !MenuWindows().empty();
            if (!openAfter) return;
            const auto [x, y] = Line(open[0], 0);
            tavro::driver::MovePointer(x, y);
            tavro::driver::Click();
        });
        EXPECT_EQ(openAfter, c.openAfterRelease);
        EXPECT_EQ(r, Addr(&entries[c.chosen]));
        Dispose(menu);
    }
}

// The window going inactive ends the menu, and the message stays for the application.
TEST_F(FlymenuTest, TheWindowGoingInactiveEndsTheMenu) {
    Entry entries[] = {{kItem, nullptr, "One", 0, nullptr, 1, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Window *other = IIntuition->OpenWindowTags(nullptr, WA_Left, 400, WA_Top, 300, WA_Width, 100, WA_Height, 60,
                                               WA_CustomScreen, Addr(screen_), TAG_END);
    ASSERT_NE(other, nullptr);
    IIntuition->ActivateWindow(w_);
    RunLoopUntilIdle(app_);
    ASSERT_EQ(Get(win_, KELA_Window_Activate), TRUE);
    Object *menu = Menu(entries);
    EXPECT_EQ(Run(menu, [&] {
                  IIntuition->ActivateWindow(other);
                  tavro::driver::Settle();
              }),
              0u);
    EXPECT_TRUE(MenuWindows().size() == 1 && MenuWindows()[0] == other) << "the menu's window closed";
    EXPECT_EQ(Get(win_, KELA_Window_Activate), FALSE) << "the application saw the window go inactive";
    Dispose(menu);
    IIntuition->CloseWindow(other);
}

// With a sub-menu delay of three ticks, the pointer resting on a sub-menu entry opens its
// menu after the third tick.
TEST_F(FlymenuTest, TheSubMenuDelayCountsTicks) {
    SetConfig(208, 3);
    RunLoopUntilIdle(app_);
    w_ = SystemWindow(win_); // a changed look may have opened it anew
    Entry sub[] = {{kItem, nullptr, "Inner", 0, nullptr, 1, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Entry entries[] = {{kSub, nullptr, "More", 0, sub, 2, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = Menu(entries);
    std::vector<size_t> levels;
    Run(menu, [&] {
        std::vector<Window *> open = MenuWindows();
        if (open.empty()) return Key(kEscape);
        const auto [x, y] = Line(open[0], 0);
        tavro::driver::MovePointer(x, y);
        for (int tick = 0; tick < 4; tick++) {
            levels.push_back(MenuWindows().size());
            tavro::driver::Pause(100000);
        }
        Key(kEscape);
        Key(kEscape);
    });
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0], 1u) << "not at once";
    EXPECT_EQ(levels[2], 1u) << "not after two ticks";
    EXPECT_EQ(levels[3], 2u) << "after the third";
    Dispose(menu);
}

// In mode 1 the top level is a bar: cursor right steps along the titles, cursor down
// opens the active title's menu below it with its first entry active, Return chooses.
TEST_F(FlymenuTest, ABarOpensItsMenusBelowItsTitles) {
    Entry file[] = {{kItem, nullptr, "New", 0, nullptr, 11, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Entry edit[] = {{kItem, nullptr, "Cut", 0, nullptr, 21, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Entry bar[] = {{kSub, nullptr, "File", 0, file, 1, 0}, {kSub, nullptr, "Edit", 0, edit, 2, 0},
                   {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = Menu(bar, {{KELA_Flymenu_Mode, 1}});
    LONG barWidth = 0, barHeight = 0, barLeft = 0, barBottom = 0, menuLeft = 0, menuTop = 0;
    tavro::driver::MovePointer(400, 400); // away from where the bar opens
    ULONG r = Run(menu, [&] {
        std::vector<Window *> open = MenuWindows();
        if (open.size() != 1) return Key(kEscape);
        barWidth = open[0]->Width, barHeight = open[0]->Height;
        barLeft = open[0]->LeftEdge, barBottom = open[0]->TopEdge + open[0]->Height;
        Key(kRight);
        Key(kRight);
        Key(kDown);
        open = MenuWindows();
        if (open.size() == 2) menuLeft = open[0]->LeftEdge, menuTop = open[0]->TopEdge;
        Key(kReturn);
    });
    EXPECT_GT(barWidth, barHeight) << "a row of titles";
    EXPECT_GT(menuLeft, barLeft) << "below the second title";
    EXPECT_GE(menuTop, barBottom - 2);
    EXPECT_EQ(r, Addr(&edit[0]));
    Dispose(menu);
}

// A minimum width holds for every open: each run's menu is as wide as the first, at least
// the width given, however often the object is opened again.
TEST_F(FlymenuTest, TheMinimumWidthHoldsForEveryOpen) {
    Entry entries[] = {{kItem, nullptr, "One", 0, nullptr, 1, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = Menu(entries, {{KELA_Flymenu_MinWidth, 180}});
    std::vector<LONG> widths;
    for (int k = 0; k < 3; k++)
        Run(menu, [&] {
            const std::vector<Window *> open = MenuWindows();
            widths.push_back(open.empty() ? -1 : open[0]->Width);
            Key(kEscape);
        });
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GE(widths[0], 180);
    EXPECT_EQ(widths, std::vector<LONG>(3, widths[0]));
    Dispose(menu);
}

// While a menu runs its commodity broker takes the presses elsewhere on the screen, but it
// has no port: a command sent to it by name reaches nothing, and the window's port, which
// the menu reads, gets no commodity message.
TEST_F(FlymenuTest, TheMenusBrokerTakesNoCommands) {
    Entry entries[] = {{kItem, nullptr, "One", 0, nullptr, 1, 0},
                       {kItem, nullptr, "Two", 0, nullptr, 2, 0},
                       {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = Menu(entries);
    bool listed = false, taken = true;
    const ULONG r = Run(menu, [&] {
        const std::vector<std::string> names = tavro::BrokerNames();
        listed = std::find(names.begin(), names.end(), "Flymenu.kel") != names.end();
        taken = tavro::BrokerCommand("Flymenu.kel", CXCMD_DISAPPEAR);
        Key(kDown);
        Key(kReturn);
    });
    EXPECT_TRUE(listed) << "the broker is there while the menu runs";
    EXPECT_FALSE(taken);
    EXPECT_EQ(r, Addr(&entries[0]));
    const std::vector<std::string> after = tavro::BrokerNames();
    EXPECT_EQ(std::find(after.begin(), after.end(), "Flymenu.kel"), after.end()) << "and gone after";
    Dispose(menu);
}

// Without application and owner the open answers 0 at once and shows nothing.
TEST_F(FlymenuTest, NoApplicationShowsNothing) {
    Entry entries[] = {{kItem, nullptr, "One", 0, nullptr, 1, 0}, {0, nullptr, nullptr, 0, nullptr, 0, 0}};
    Object *menu = New("Flymenu.kel", {{KELA_Flymenu_Entries, Addr(entries)}});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Do(menu, {KELM_Flymenu_Open, Addr(w_)}), 0u);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(Get(menu, KELA_Notify_Version), 20u);
    EXPECT_EQ(Get(menu, KELA_Notify_Revision), 101u);
    Dispose(menu);
}

} // namespace
} // namespace kel::testing
