#ifndef KEL_TESTS_POPUP_FIXTURE_H
#define KEL_TESTS_POPUP_FIXTURE_H
// Pop-up menus in front of toolkit windows, played by a user: a task of the test's own
// drives the real input path (pointer, buttons, keys, wheel) while the test's task runs
// what shows the menu (the menu's open method, or the application's loop that opens one).
// The menu windows are found on the screen, and an item line is measured with the
// application's own look.
#include "window_fixture.h"
#include <task_harness.h>
#include <kel/frame.h>
#include <kel/renderinfo.h>
#include <kel/ids/widgets.h>
#include <devices/rawkeycodes.h>
#include <functional>

namespace kel::testing {

constexpr UWORD kDown = 0x4D, kUp = 0x4C, kReturn = 0x44, kEscape = 0x45, kRight = 0x4E;

class PopupMenuTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(KEL_FLYMENU_FILE, "Libs/kel/Flymenu.kel");
        IExec->CloseLibrary(IExec->OpenLibrary("commodities.library", 0));
    }
    void TearDown() override {
        if (ri_) kel_->KELP_FreeRenderInfo(ri_);
        ri_ = nullptr;
        WindowTest::TearDown();
    }

    // One item line is the font's height and the active entry frame's spacing.
    void Measure(Object *win) {
        ri_ = kel_->KELP_GetRenderInfo(screen_, app_);
        ASSERT_NE(ri_, nullptr);
        const ULONG selectedFrame = ConfigOf(win, 203), frame = ConfigOf(win, 52);
        lineHeight_ = LONG(kel_->KELP_TextDimA(ri_, ri_->FontNormal, "Wy", -1, "\x1bg", nullptr) >> 16) +
                      kel_->KELP_GetFrameAttr(ri_, selectedFrame, KELFA_SUBHEIGHT);
        frameTop_ = kel_->KELP_GetFrameAttr(ri_, frame, KELFA_ADDTOP);
    }

    // Runs `meanwhile` on this task while the script plays the user on a task of lower
    // priority, which runs whenever this one waits; answers what `meanwhile` answers,
    // once the script has ended.
    ULONG Play(std::function<void()> script, std::function<ULONG()> meanwhile) {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker user(group, "user", -5);
        while (!user.Idle()) tavro::testing::RunReadyTasks();
        Task *self = IExec->FindTask(nullptr);
        IExec->SetSignal(0, SIGF_SINGLE);
        scriptDone_ = false;
        user.Run([&] {
            script();
            scriptDone_ = true;
            IExec->Signal(self, SIGF_SINGLE);
        });
        const ULONG result = meanwhile();
        // The user may still be at the keys that closed the menu; waiting lets them end.
        if (!scriptDone_) IExec->Wait(SIGF_SINGLE);
        while (!user.Idle()) tavro::testing::RunReadyTasks();
        user.Finish();
        group.WaitAll();
        RunLoopUntilIdle(app_);
        return result;
    }
    // The application's loop, served until the user's script has ended.
    ULONG ServeUntilPlayed() {
        while (!scriptDone_) {
            ULONG signals = 0;
            while (Do(app_, {KELM_Application_NewInput, Addr(&signals)}) != 0) signals = 0;
            if (!scriptDone_) IExec->Wait(signals | SIGF_SINGLE);
        }
        return 0;
    }

    // The windows open on the screen now, front to back, but the test's own.
    std::vector<Window *> MenuWindows() const {
        std::vector<Window *> found;
        for (Window *w = screen_->FirstWindow; w; w = w->NextWindow)
            if (w != w_) found.push_back(w);
        return found;
    }
    // The screen's pens, every third pixel of every third row.
    std::vector<LONG> Screenful() {
        std::vector<LONG> pens;
        for (LONG y = 0; y < screen_->Height; y += 3)
            for (LONG x = 0; x < screen_->Width; x += 3) pens.push_back(ScreenPen(x, y));
        return pens;
    }
    static void Key(UWORD code) { tavro::driver::TypeKey(code); }
    // The middle of line k (items of one line each, from the top) of a menu window.
    std::pair<WORD, WORD> Line(const Window *m, LONG k) const {
        return {WORD(m->LeftEdge + m->Width / 3), WORD(m->TopEdge + frameTop_ + k * lineHeight_ + lineHeight_ / 2)};
    }

    Window *w_ = nullptr;
    KEL_RenderInfo *ri_ = nullptr;
    LONG lineHeight_ = 0, frameTop_ = 0;
    volatile bool scriptDone_ = false;
};

} // namespace kel::testing

#endif
