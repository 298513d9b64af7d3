#ifndef KEL_TESTS_APPLICATION_FIXTURE_H
#define KEL_TESTS_APPLICATION_FIXTURE_H
// Applications made through kelmaster.library opened by name, with recording objects as
// their windows and menu strips, and the window port fed with window messages as the
// window system queues them.
#include "object_tree_fixture.h"
#include <kel/application.h>
#include <devices/rawkeycodes.h>
#include <intuition/intuition.h>
#include <libraries/commodities.h>
#include <tavro/commodities_host.h>
#include <algorithm>
#include <kel/ids/application.h>

namespace kel::testing {

class ApplicationFixture : public ObjectTreeTest {
protected:
    void SetUp() override {
        ObjectTreeTest::SetUp();
        replies_ = IExec->CreateMsgPort();
    }
    void TearDown() override {
        for (auto it = apps_.rbegin(); it != apps_.rend(); ++it) Dispose(*it);
        apps_.clear();
        for (Object *o : loose_) Dispose(o);
        loose_.clear();
        RepliedCount();
        IExec->DeleteMsgPort(replies_);
        ObjectTreeTest::TearDown();
    }

    // An application disposed by the fixture (unless dropped before).
    Object *App(std::vector<TagItem> tags = {}) {
        Object *app = New("Application.kel", tags);
        EXPECT_NE(app, nullptr);
        if (app) apps_.push_back(app);
        return app;
    }
    void Drop(Object *app) {
        std::erase(apps_, app);
        Dispose(app);
    }
    // A recording object of no application, disposed by the fixture.
    Object *Loose() {
        loose_.push_back(NewRecorder());
        return loose_.back();
    }
    static const char *Text(Object *o, ULONG attr) { return reinterpret_cast<const char *>(Get(o, attr)); }

    // The first argument of every test method received since the last call.
    static std::vector<ULONG> TestArgs() {
        std::vector<ULONG> args;
        for (const Received &r : Taken())
            if (r.method == kTestMethod) args.push_back(r.args[0]);
        return args;
    }

    // Serves the application until a call finds nothing to do.
    static void RunLoopUntilIdle(Object *app) {
        for (int k = 0; k < 1000; k++) {
            ULONG signals = 0;
            if (Do(app, {KELM_Application_NewInput, Addr(&signals)}) == 0) return;
        }
        ADD_FAILURE() << "the loop never went idle";
    }
    // Waits for the signals the loop names, that many times, serving it after each.
    static void WaitTicks(Object *app, int times) {
        for (int k = 0; k < times; k++) {
            ULONG signals = 0;
            Do(app, {KELM_Application_NewInput, Addr(&signals)});
            IExec->Wait(signals);
        }
        RunLoopUntilIdle(app);
    }

    // Queues a window message at the application's port.
    void Put(Object *app, ULONG cls, UWORD code, UWORD qualifier, WORD mouseX) {
        auto *m = static_cast<IntuiMessage *>(IExec->AllocVec(sizeof(IntuiMessage), MEMF_SHARED | MEMF_CLEAR));
        m->ExecMessage.mn_ReplyPort = replies_;
        m->ExecMessage.mn_Length = sizeof(IntuiMessage);
        m->Class = cls;
        m->Code = code;
        m->Qualifier = qualifier;
        m->MouseX = mouseX;
        IExec->PutMsg(reinterpret_cast<MsgPort *>(Get(app, KELA_Application_Port)), &m->ExecMessage);
    }
    // The window messages replied since the last call (freed here).
    int RepliedCount() {
        int n = 0;
        while (Message *m = IExec->GetMsg(replies_)) {
            IExec->FreeVec(m);
            n++;
        }
        return n;
    }

    std::vector<Object *> apps_, loose_;
    MsgPort *replies_ = nullptr;
};

} // namespace kel::testing

using namespace kel::testing;

#endif
