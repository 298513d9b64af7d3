// The bench the visible classes are tested on: its window offers input by the window's
// rules, its application queues pushed methods and runs timers only when told, and what
// is drawn into its window reads back.
#include "visible_bench.h"
#include <gtest/gtest.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

class BenchTest : public VisibleBench {
protected:
    void SetUp() override {
        VisibleBench::SetUp();
        probe_ = MakeClass(nullptr, "Area.kel");
    }
    // HandleEvent calls that reached o, with the key number each carried.
    static std::vector<LONG> KeysTo(Object *o) {
        std::vector<LONG> keys;
        for (const Received &r : Taken())
            if (r.to == o && r.method == KELM_Area_HandleEvent) keys.push_back(LONG(r.args[1]));
        return keys;
    }
    KEL_CustomClass *probe_ = nullptr;
};

TEST_F(BenchTest, HandlerNodesGetTheirClassesAndKeysOnlyWhileActive) {
    ASSERT_NE(OpenWindow(8), nullptr);
    Object *o = NewOf(probe_, {{KELA_Area_InputMode, 1}});
    KEL_AREADATA(o)->mad_EventHandler.ehn_Class = OCLASS(o); // a class that takes its own events
    Open(o, 0, 0, 20, 20);
    Taken();
    IntuiMessage move = Message(IDCMP_MOUSEMOVE, 0), key = Message(IDCMP_RAWKEY, 0x44);
    Offer(&move, -1);
    EXPECT_TRUE(KeysTo(o).empty()) << "not a class the node asked for";
    Offer(&key, 0);
    EXPECT_EQ(KeysTo(o), std::vector<LONG>{-1}) << "not active: no key number";
    Bench().activeObject = o;
    Offer(&key, 0);
    EXPECT_EQ(KeysTo(o), std::vector<LONG>{0});
    Set(o, {{KELA_Area_Disabled, TRUE}});
    Offer(&key, 0);
    EXPECT_TRUE(KeysTo(o).empty()) << "disabled";
    Close(o);
    Dispose(o);
}

TEST_F(BenchTest, PushedMethodsRunAtTheDrainAndTimersWhenAdvanced) {
    Object *r = NewRecorder();
    Do(app_, {KELM_Application_PushMethod, Addr(r), 2, kTestMethod, 5});
    Do(app_, {KELM_Application_PushMethod, Addr(r), 2, kOtherTestMethod, 6});
    EXPECT_TRUE(Taken().empty());
    Do(app_, {KELM_Application_UnpushMethod, Addr(r), kOtherTestMethod, 0});
    EXPECT_EQ(Drain(), 1);
    EXPECT_EQ(MethodsTo(Taken(), r), std::vector<ULONG>{kTestMethod});
    EXPECT_EQ(Drain(), 0);

    InputHandlerNode timer{};
    timer.object = r;
    timer.u.timer.interval = 100;
    timer.flags = 1;
    timer.method = kTestMethod;
    Do(app_, {KELM_Application_AddInputHandler, Addr(&timer)});
    Do(app_, {KELM_Application_AddInputHandler, Addr(&timer)});
    AdvanceTimers(50);
    EXPECT_TRUE(Taken().empty());
    AdvanceTimers(350);
    EXPECT_EQ(MethodsTo(Taken(), r).size(), 4u) << "every 100 ms of the 400, the node once";
    Do(app_, {KELM_Application_RemInputHandler, Addr(&timer)});
    AdvanceTimers(500);
    EXPECT_TRUE(Taken().empty());
    Dispose(r);
}

TEST_F(BenchTest, FilledPixelsReadBackOnEightAndTwentyFourBits) {
    for (ULONG depth : {8u, 24u}) {
        ASSERT_NE(OpenWindow(depth), nullptr);
        RastPort *rp = ri_->RastPort;
        std::vector<LONG> before;
        for (LONG y = 4; y <= 10; y++)
            for (LONG x = 9; x <= 20; x++) before.push_back(Pixel(x, y));
        // A pen on 8 planes, a colour of its own on 24.
        IGraphics->SetAPen(rp, 3);
        if (depth == 24) IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xff336699, TAG_END);
        IGraphics->FillRastRect(rp, 10, 5, 19, 9);
        const LONG inside = depth == 8 ? 3 : 0x336699;
        size_t k = 0;
        for (LONG y = 4; y <= 10; y++)
            for (LONG x = 9; x <= 20; x++, k++) {
                const bool in = x >= 10 && x <= 19 && y >= 5 && y <= 9;
                EXPECT_EQ(Pixel(x, y), in ? inside : before[k]) << depth << " bits at " << x << "," << y;
                if (in) {
                    EXPECT_NE(before[k], inside);
                }
            }
        EXPECT_EQ(depth == 24, (ri_->Flags & KELRIF_DIRECTCOLOUR) != 0);
        CloseWindow();
    }
}

TEST_F(BenchTest, SettingsCarryTheDefaults) {
    Object *o = New("Area.kel");
    Attach(o);
    ULONG value = 0;
    EXPECT_EQ(Do(o, {KELM_Notify_GetConfigItem, 7, Addr(&value)}), 1u);
    EXPECT_EQ(value, 6u);
    Do(o, {KELM_Notify_GetConfigItem, 8, Addr(&value)});
    EXPECT_EQ(value, 3u);
    Do(o, {KELM_Notify_GetConfigItem, 144, Addr(&value)});
    EXPECT_STREQ(reinterpret_cast<const char *>(value), "202200");
    Dispose(o);
}

} // namespace
