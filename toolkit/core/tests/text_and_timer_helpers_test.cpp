// Two helpers the library's classes call directly, built into this test: texts kept in
// the shared pool (here over a counting allocator) and timer requests on ports of their
// own, which must leave nothing behind.
#include <system_fixture.h>
#include "../frame/utility_helpers.h"
#include <exec/io.h>
#include <set>

using tavro::testing::SystemTest;

namespace {

std::set<APTR> gLive; // blocks the text helper holds
int gFrees = 0;

} // namespace

// The shared pool's size-remembering blocks, as the text helper sees them.
APTR KELP_AllocVec(ULONG size) {
    APTR block = IExec->AllocVec(size, MEMF_CLEAR);
    if (block) gLive.insert(block);
    return block;
}
void KELP_FreeVec(APTR block) {
    if (!block) return;
    EXPECT_EQ(gLive.erase(block), 1u) << "freed a block it does not hold";
    gFrees++;
    IExec->FreeVec(block);
}

namespace {

class HelpersTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        gLive.clear();
        gFrees = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(gLive.empty()) << "texts left behind";
        SystemTest::TearDown();
    }
    static STRPTR Marker() { return reinterpret_cast<STRPTR>(kDuptextMarker); }
};

TEST_F(HelpersTest, TextsReuseTheOldCopyWhenTheyFit) {
    STRPTR a = KELP_Duptext(nullptr, "longer text");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "longer text");
    STRPTR b = KELP_Duptext(a, "short");
    EXPECT_EQ(b, a) << "the old copy holds the shorter text";
    EXPECT_STREQ(b, "short");
    STRPTR c = KELP_Duptext(b, "much longer than before");
    EXPECT_NE(c, nullptr);
    EXPECT_STREQ(c, "much longer than before");
    EXPECT_EQ(gFrees, 1) << "the short copy went";
    EXPECT_EQ(KELP_Duptext(c, c), c) << "the same text again";
    EXPECT_EQ(KELP_Duptext(c, Marker()), Marker());
    EXPECT_EQ(gFrees, 2) << "-1 frees the old copy";
    EXPECT_EQ(KELP_Duptext(Marker(), nullptr), nullptr) << "markers are never freed";
    EXPECT_EQ(KELP_Duptext(nullptr, Marker()), Marker()) << "nor copied";
    STRPTR d = KELP_Duptext(Marker(), "new");
    EXPECT_STREQ(d, "new");
    EXPECT_EQ(KELP_Duptext(d, nullptr), nullptr);
    EXPECT_EQ(gFrees, 3);
}

TEST_F(HelpersTest, TimerRequestsRunAndLeaveNothingBehind) {
    TimeRequest *t = KELP_CreateTimer(UNIT_VBLANK);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->Request.io_Device, nullptr);
    ASSERT_NE(t->Request.io_Message.mn_ReplyPort, nullptr);
    t->Request.io_Command = TR_ADDREQUEST;
    t->Time.Seconds = 0;
    t->Time.Microseconds = 20000;
    IExec->SendIO(&t->Request);
    tavro::AdvanceClock(40000);
    EXPECT_EQ(IExec->WaitIO(&t->Request), 0);
    KELP_DeleteTimer(t);
    EXPECT_EQ(KELP_CreateTimer(999), nullptr) << "a unit the device does not have";
    KELP_DeleteTimer(nullptr);
}

} // namespace
