#ifndef KEL_WIDGET_PLAYED_INPUT_H
#define KEL_WIDGET_PLAYED_INPUT_H
// A user playing a script through the real input path on a task of its own while the
// test's task serves the application's loop: for gestures that run a modal loop of their
// own inside the application's input handling, where the test cannot step in between.
#include "widget_screens.h"
#include <task_harness.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kel::testing {

class PlayedInputTest : public WidgetScreenTest {
protected:
    // Serves the application until the script, played at a lower priority whenever this
    // task waits, has ended.
    void Play(std::function<void()> script) {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker user(group, "user", -5);
        while (!user.Idle()) tavro::testing::RunReadyTasks();
        Task *self = IExec->FindTask(nullptr);
        IExec->SetSignal(0, SIGF_SINGLE);
        done_ = false;
        user.Run([&] {
            script();
            done_ = true;
            IExec->Signal(self, SIGF_SINGLE);
        });
        while (!done_) {
            ULONG signals = 0;
            while (Do(app_, {KELM_Application_NewInput, Addr(&signals)}) != 0) signals = 0;
            if (!done_) IExec->Wait(signals | SIGF_SINGLE);
        }
        while (!user.Idle()) tavro::testing::RunReadyTasks();
        user.Finish();
        group.WaitAll();
        tavro::driver::ResetInput();
        RunLoopUntilIdle(app_);
    }
    // Every pixel of the screen the window is on.
    static std::vector<LONG> Screenful(Object *win) {
        Screen *s = ScreenOfWin(win);
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        rp.BitMap = s->RastPort.BitMap;
        std::vector<LONG> out;
        out.reserve(size_t(s->Width) * size_t(s->Height));
        for (LONG y = 0; y < s->Height; y++)
            for (LONG x = 0; x < s->Width; x++) out.push_back(IGraphics->GetPixel(&rp, WORD(x), WORD(y)));
        return out;
    }

private:
    volatile bool done_ = false;
};

// Played input over plug-ins installed by file as Libs/kel/<name>; the modules go after
// each test, so that every test loads them afresh.
class InstalledPluginsTest : public PlayedInputTest {
protected:
    static void InstallPlugins(std::initializer_list<std::pair<const char *, const char *>> plugins) {
        for (auto [file, name] : plugins) tavro::testing::InstallModule(file, std::string("Libs/kel/") + name);
    }
    void TearDown() override {
        tavro::FlushModules();
        PlayedInputTest::TearDown();
    }
    // The children of a group, in order (none for an object without a child list).
    static std::vector<Object *> Children(Object *group) {
        std::vector<Object *> out;
        auto *list = reinterpret_cast<MinList *>(Get(group, KELA_Group_ChildList));
        if (!list) return out;
        for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
        return out;
    }
};

} // namespace kel::testing

#endif
