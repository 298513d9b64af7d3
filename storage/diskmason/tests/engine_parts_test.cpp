// The engine's parts run in place on this test's task: the progress notice with a front
// end waiting for the semaphore, the stack rule, and requests on devices held open in
// the open-device list.
#include <system_fixture.h>
#include "engine.h"
#include "registry.h"
#include <proto/dos.h>
#include <cstring>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

class EngineParts : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
        ASSERT_NE(DOSBase, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
    }
    static void TearDownTestSuite() {
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(&DOSBase->dl_lib);
    }
    void SetUp() override {
        SystemTest::SetUp();
        gDm = DmEngine{};
    }
};

namespace {

// What a front end saw while it held the semaphore.
struct Seen {
    bool shared = true;
    ULONG writeA = 0;
    UBYTE bytes[4] = {};
    ULONG wordB = 0;
    Task *client = nullptr;
    bool done = false;
};
Seen *gSeen = nullptr;

LONG WaitingFrontEnd(STRPTR, LONG, ExecBase *) {
    auto *sem = reinterpret_cast<DM_SEMAPHORE *>(IExec->FindSemaphore(DM_SEMAPHORE_NAME));
    if (gSeen->shared)
        IExec->ObtainSemaphoreShared(&sem->ds_Semaphore);
    else
        IExec->ObtainSemaphore(&sem->ds_Semaphore);
    memcpy(gSeen->bytes, &sem->ds_WordA, 4);
    gSeen->wordB = sem->ds_WordB;
    gSeen->client = sem->ds_Client;
    if (gSeen->writeA) sem->ds_WordA = gSeen->writeA;
    IExec->ReleaseSemaphore(&sem->ds_Semaphore);
    gSeen->done = true;
    return 0;
}

void StartFrontEnd(Seen &seen) {
    gSeen = &seen;
    // A higher priority: it runs at once and queues for the semaphore the engine holds.
    IDOS->CreateNewProcTags(NP_Entry, WaitingFrontEnd, NP_Name, "front end", NP_Priority, 1, TAG_DONE);
}

} // namespace

TEST_F(EngineParts, ANoticeHandsTheSemaphoreToAWaitingFrontEnd) {
    ASSERT_TRUE(dm_publish());
    Task *client = reinterpret_cast<Task *>(0x1000);
    gDm.client = client;
    gDm.semaphore->ds_WordA = 0x09000000;

    Seen bytes;
    bytes.writeA = 0xA5A5A5A5;
    StartFrontEnd(bytes);
    ASSERT_FALSE(bytes.done) << "the engine holds the semaphore";
    // 255 leaves the code byte as it was.
    EXPECT_EQ(dm_notify(0, 255, 3, 4, DM_PHASE_UNIT, 0), 0xA5A5A5A5u);
    ASSERT_TRUE(bytes.done);
    EXPECT_EQ(bytes.bytes[0], 9);
    EXPECT_EQ(bytes.bytes[1], 3);
    EXPECT_EQ(bytes.bytes[2], 4);
    EXPECT_EQ(bytes.bytes[3], DM_PHASE_UNIT);
    EXPECT_EQ(bytes.client, client);

    Seen progress;
    progress.shared = false;
    StartFrontEnd(progress);
    EXPECT_EQ(dm_notify(1, 1000, 0, 0, 0, 65536), 1000u);
    ASSERT_TRUE(progress.done);
    EXPECT_EQ(memcmp(progress.bytes, "\0\0\x03\xE8", 4), 0);
    EXPECT_EQ(progress.wordB, 65536u);
    // Nobody waiting: the notice goes on at once, and the engine holds the semaphore again.
    EXPECT_EQ(dm_notify(0, 2, 255, 255, 255, 0) >> 24, 2u);
    EXPECT_EQ(gDm.semaphore->ds_Semaphore.ss_Owner, IExec->FindTask(nullptr));
    dm_unpublish();
    EXPECT_EQ(IExec->FindSemaphore(DM_SEMAPHORE_NAME), nullptr);
}

namespace {
ULONG gStackSeen = 0;
LONG MeasureStack(CONST_STRPTR) {
    Task *self = IExec->FindTask(nullptr);
    gStackSeen = ULONG(static_cast<char *>(self->tc_SPUpper) - static_cast<char *>(self->tc_SPLower));
    return 5;
}
} // namespace

TEST_F(EngineParts, ATaskWithLessThanTheMinimumStackRunsOnOneOfItsOwn) {
    Task *self = IExec->FindTask(nullptr);
    APTR lower = self->tc_SPLower, upper = self->tc_SPUpper;
    for (ULONG size : {32767UL, 32768UL, 4096UL}) {
        self->tc_SPUpper = static_cast<char *>(lower) + size;
        EXPECT_EQ(dm_run_on_enough_stack(MeasureStack, ""), 5);
        EXPECT_EQ(gStackSeen, size < 32768 ? 33792u : size) << size;
        EXPECT_EQ(self->tc_SPUpper, static_cast<char *>(lower) + size) << "switched back";
    }
    self->tc_SPUpper = upper;
}
