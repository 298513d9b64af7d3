// Applist.kel: the running applications, walked, searched and sent methods to. Recording
// objects stand in for the applications, answering the attributes a test gives them.
#include "object_tree_fixture.h"
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

using namespace kel::testing;

namespace {

// Each test starts with two recorders in the list, first_ before second_. TearDown removes both,
// so a test that takes one out has to put it back before it ends.
class ApplistTest : public ObjectTreeTest {
protected:
    void SetUp() override {
        ObjectTreeTest::SetUp();
        list_ = New("Applist.kel");
        ASSERT_NE(list_, nullptr);
        first_ = NewRecorder();
        second_ = NewRecorder();
        for (Object *app : {first_, second_}) Do(list_, {OM_ADDMEMBER, Addr(app)});
    }
    // Members are unlinked before they are disposed, and the list object goes last, so it never
    // holds a node of a dead object.
    void TearDown() override {
        for (Object *app : {first_, second_}) {
            Do(list_, {OM_REMMEMBER, Addr(app)});
            Dispose(app);
        }
        Dispose(list_);
        ObjectTreeTest::TearDown();
    }
    // Walks as a user of the class would: GetHead gives the starting cursor and NextObject
    // advances it until it answers null.
    std::vector<Object *> Walk() {
        APTR cursor = reinterpret_cast<APTR>(Do(list_, {KELM_Applist_GetHead}));
        std::vector<Object *> apps;
        while (APTR o = IIntuition->NextObject(&cursor)) apps.push_back(static_cast<Object *>(o));
        return apps;
    }
    Object *list_ = nullptr, *first_ = nullptr, *second_ = nullptr;
};

TEST_F(ApplistTest, MembersAreWalkedInTheOrderAdded) {
    EXPECT_EQ(Walk(), (std::vector<Object *>{first_, second_}));
    Do(list_, {OM_REMMEMBER, Addr(first_)});
    EXPECT_EQ(Walk(), (std::vector<Object *>{second_}));
    // Adding goes to the tail, so the returning member now comes second. It also restores the
    // membership TearDown expects.
    Do(list_, {OM_ADDMEMBER, Addr(first_)});
    EXPECT_EQ(Walk(), (std::vector<Object *>{second_, first_}));
    EXPECT_EQ(Get(list_, KELA_Notify_Version), KELMASTER_VERSION);
}

TEST_F(ApplistTest, ForwardSendsToEveryApplicationAndOrsTheAnswers) {
    // The two answers use different bits, so 1 | 4 = 5 proves that both were merged; a result of 1
    // or 4 would mean one was lost.
    Recorder().onMethod = [this](const Received &r) -> ULONG { return r.to == first_ ? 1 : 4; };
    EXPECT_EQ(Do(list_, {KELM_Applist_Forward, kTestMethod, 7, 8, 9}), 5u);
    auto got = Taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].to, first_);
    EXPECT_EQ(got[1].to, second_);
    // The recorded arguments start after the method ID, so index 2 is the 9: the inner message
    // arrived whole, without the Forward ID in front.
    EXPECT_EQ(got[1].args[2], 9u);
    Object *empty = New("Applist.kel");
    // With no members the loop never runs and the result keeps its initial 0.
    EXPECT_EQ(Do(empty, {KELM_Applist_Forward, kTestMethod, 0, 0, 0}), 0u);
    Dispose(empty);
}

// Covers both comparisons in Find. "demo" matches "DEMO", but "DEMO.1" finds nothing because whole
// texts are compared, not prefixes. Tasks are plain numbers here, never followed as pointers, and
// a miss answers 0, the address of a null object.
TEST_F(ApplistTest, FindComparesTextsIgnoringCaseAndTasksAsValues) {
    Recorder().answers[{first_, KELA_Application_Base}] = Addr("DEMO");
    Recorder().answers[{second_, KELA_Application_Base}] = Addr("Other.1");
    Recorder().answers[{second_, KELA_Application_Title}] = Addr("Title");
    Recorder().answers[{first_, KELA_Application_Task}] = 0x1000;
    Recorder().answers[{second_, KELA_Application_Task}] = 0x2000;
    struct Case {
        ULONG attr;
        ULONG value;
        Object *found;
    } cases[] = {
        {KELA_Application_Base, Addr("demo"), first_},
        {KELA_Application_Base, Addr("OTHER.1"), second_},
        {KELA_Application_Base, Addr("DEMO.1"), nullptr},
        {KELA_Application_Title, Addr("title"), second_}, // the first has none and is passed over
        {KELA_Application_Task, 0x2000, second_},
        {KELA_Application_Task, 0x3000, nullptr},
    };
    for (const Case &c : cases) EXPECT_EQ(Do(list_, {KELM_Applist_Find, c.attr, c.value}), Addr(c.found));
}

} // namespace
