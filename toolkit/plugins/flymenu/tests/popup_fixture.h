#ifndef KEL_TESTS_POPUP_FIXTURE_H
#define KEL_TESTS_POPUP_FIXTURE_H
// Pop-up menus in front of toolkit windows, played by a user: a task of the test's own
// drives the real input path (pointer, buttons, keys, wheel) while the test's task runs
// what shows the menu (the menu's open method, or the application's loop that opens one).
// The menu windows are found on the screen, an item line is measured with the
// application's own look, and the texts a menu shows are found among its pixels.
#include "window_fixture.h"
#include <task_harness.h>
#include <kel/frame.h>
#include <kel/renderinfo.h>
#include <kel/ids/widgets.h>
#include <devices/rawkeycodes.h>
#include <algorithm>
#include <functional>
#include <string>
#include <string.h>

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

    // The pens of a menu window as the user saw it.
    struct Look {
        LONG width = 0, height = 0;
        std::vector<LONG> pens;
        LONG At(LONG x, LONG y) const { return pens[size_t(y * width + x)]; }
    };
    Look LookAt(const Window *m) {
        Look l{m->Width, m->Height, {}};
        for (LONG y = 0; y < l.height; y++)
            for (LONG x = 0; x < l.width; x++) l.pens.push_back(ScreenPen(m->LeftEdge + x, m->TopEdge + y));
        return l;
    }
    // A text as the application's normal font draws it, cut to its inked columns.
    Look TextInk(const char *text) {
        TextFont *font = ri_->FontNormal;
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, font);
        const UWORD n = UWORD(strlen(text));
        const LONG w = LONG(IGraphics->TextLength(&rp, reinterpret_cast<CONST_STRPTR>(text), n)) + 4,
                   h = font->tf_YSize;
        BitMap *bm = IGraphics->AllocBitMap(ULONG(w), ULONG(h), 1, BMF_CLEAR, nullptr);
        Look ink;
        if (!bm) return ink;
        rp.BitMap = bm;
        IGraphics->SetAPen(&rp, 1);
        IGraphics->SetDrMd(&rp, JAM1);
        IGraphics->Move(&rp, 1, WORD(font->tf_Baseline));
        IGraphics->Text(&rp, reinterpret_cast<CONST_STRPTR>(text), n);
        LONG first = w, last = -1;
        for (LONG x = 0; x < w; x++)
            for (LONG y = 0; y < h; y++)
                if (IGraphics->GetPixel(&rp, WORD(x), WORD(y))) first = std::min(first, x), last = std::max(last, x);
        ink.width = last - first + 1, ink.height = h;
        for (LONG y = 0; y < h; y++)
            for (LONG x = first; x <= last; x++) ink.pens.push_back(IGraphics->GetPixel(&rp, WORD(x), WORD(y)) ? 1 : 0);
        IGraphics->FreeBitMap(bm);
        return ink;
    }
    // Where the menu shows the text, in one pen on whatever lies behind it: the first
    // place from the top, or {-1, -1}.
    static std::pair<LONG, LONG> Find(const Look &menu, const Look &ink) {
        size_t firstInk = 0;
        while (firstInk < ink.pens.size() && !ink.pens[firstInk]) firstInk++;
        if (firstInk == ink.pens.size()) return {-1, -1};
        const LONG fi = LONG(firstInk) % ink.width, fj = LONG(firstInk) / ink.width;
        for (LONG y = 0; y + ink.height <= menu.height; y++)
            for (LONG x = 0; x + ink.width <= menu.width; x++) {
                const LONG pen = menu.At(x + fi, y + fj);
                bool same = true;
                for (LONG j = 0; same && j < ink.height; j++)
                    for (LONG i = 0; same && i < ink.width; i++)
                        same = (menu.At(x + i, y + j) == pen) == (ink.At(i, j) != 0);
                if (same) return {x, y};
            }
        return {-1, -1};
    }
    // The texts the menu shows, in their order from the top; the first one missing or out
    // of order, or "" when they all are there.
    std::string Shows(const Look &menu, std::vector<const char *> texts) {
        LONG above = -1;
        for (const char *t : texts) {
            const LONG y = Find(menu, TextInk(t)).second;
            if (y <= above) return t;
            above = y;
        }
        return "";
    }
    Window *w_ = nullptr;
    KEL_RenderInfo *ri_ = nullptr;
    LONG lineHeight_ = 0, frameTop_ = 0;
    volatile bool scriptDone_ = false;
};

} // namespace kel::testing

#endif
