// Panel.kel loaded by name and run as a modal requester on a task of its own (the
// caller), while the test plays the user through the input device.
#include "window_fixture.h"
#include <task_harness.h>
#include <tavro/input_driver.h>
#include <kel/panel.h>
#include <kel/renderinfo.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/filelists.h>
#include <kel/ids/services.h>

namespace {

class PanelTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        tavro::testing::InstallModule(std::string(getenv("TAVRO_SYS")) + "/Libs/kel/Panel.kel", "Libs/kel/Panel.kel");
    }
    // Runs the panel on the caller task; `user` acts once the window is open. Answers the
    // method's result.
    ULONG Run(Object *panel, KEL_PanelRequest *r, const std::function<void(Window *)> &user) {
        tavro::testing::TaskGroup group;
        ULONG result = 99;
        {
            tavro::testing::Worker caller(group, "panel caller", 0);
            for (int i = 0; i < 100 && !caller.Idle(); i++) IDOS_Delay();
            caller.Run([&] { result = Do(panel, {KELM_Panel_Operate, Addr(r)}); });
            for (int i = 0; i < 500 && !r->pr_PanelObject; i++) IDOS_Delay();
            EXPECT_EQ(r->pr_PanelObject, panel);
            KEL_RenderInfo *ri = KEL_AREADATA(panel)->mad_RenderInfo;
            if (r->pr_PanelObject && ri && ri->Window) user(ri->Window);
            for (int i = 0; i < 500 && !caller.Idle(); i++) IDOS_Delay();
            if (!caller.Idle()) IExec->Signal(caller.task(), SIGBREAKF_CTRL_C);
        }
        return result;
    }
    static void IDOS_Delay() { tavro::driver::Pause(20000); }
    Object *Panel() {
        Object *p = New("Panel.kel", {{KELA_Group_Child, Addr(kel_->KEL_NewObject("Rectangle.kel", TAG_DONE))}});
        EXPECT_NE(p, nullptr);
        if (p) loose_.push_back(p);
        return p;
    }
};

TEST_F(PanelTest, AcceptCancelAndTheWindowBox) {
    Object *panel = Panel();
    ASSERT_NE(panel, nullptr);
    KEL_PanelRequest r{};
    r.pr_Width = 250;
    r.pr_Title = reinterpret_cast<CONST_STRPTR>("Pick one");
    r.pr_Screen = screen_;
    r.pr_Left = 30, r.pr_Top = 40;
    // The accept button: the bottom row's left end.
    EXPECT_EQ(Run(panel, &r,
                  [&](Window *w) {
                      EXPECT_EQ(w->Width, 400) << "250 is raised to 400";
                      tavro::driver::ClickAt(w, WORD(w->BorderLeft + 12), WORD(w->Height - w->BorderBottom - 8));
                  }),
              1u);
    EXPECT_EQ(r.pr_PanelObject, nullptr);
    EXPECT_EQ(r.pr_Width, 400);
    EXPECT_EQ(r.pr_Left, 30);
    EXPECT_EQ(r.pr_Top, 40);
    EXPECT_EQ(Get(panel, KELA_Notify_Parent), 0u) << "the panel is out of the window again";

    // The cancel button: the bottom row's right end.
    EXPECT_EQ(Run(panel, &r,
                  [&](Window *w) { tavro::driver::ClickAt(w, WORD(w->Width - w->BorderRight - 12), WORD(w->Height - w->BorderBottom - 8)); }),
              0u);
    // Done set by the program (a subclass's double click), either way.
    EXPECT_EQ(Run(panel, &r, [&](Window *) { Set(panel, {{KELA_Panel_Done, TRUE}}); }), 1u);
    EXPECT_EQ(Run(panel, &r, [&](Window *) { Set(panel, {{KELA_Panel_Done, FALSE}}); }), 0u);
    // Done on a panel that does not run reaches nobody; the hooks call nothing.
    Set(panel, {{KELA_Panel_Done, TRUE}});
    EXPECT_EQ(Do(panel, {KELM_Panel_CallAslFunc, 0x40, 0}), 0u);
}

TEST_F(PanelTest, RequestListAndHooks) {
    Object *panel = Panel();
    ASSERT_NE(panel, nullptr);
    List running;
    IExec->NewList(&running);
    SignalSemaphore lock{};
    IExec->InitSemaphore(&lock);
    static int calls;
    static APTR seen;
    calls = 0, seen = nullptr;
    KEL_PanelRequest r{};
    r.pr_Screen = screen_;
    r.pr_RequestList = &running;
    r.pr_RequestLock = &lock;
    r.pr_Requester = &r;
    r.pr_HookFunc = [](ULONG type, APTR, APTR requester) -> ULONG {
        calls++;
        seen = requester;
        return type;
    };
    EXPECT_EQ(Run(panel, &r,
                  [&](Window *) {
                      EXPECT_EQ(running.lh_Head, reinterpret_cast<::Node *>(r.pr_Node)) << "linked while it runs";
                      EXPECT_EQ(Do(panel, {KELM_Panel_CallAslFunc, 7, 0}), 7u);
                      Set(panel, {{KELA_Panel_Done, TRUE}});
                  }),
              1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &r);
    EXPECT_TRUE(IsListEmpty(&running)) << "unlinked afterwards";
}

} // namespace
