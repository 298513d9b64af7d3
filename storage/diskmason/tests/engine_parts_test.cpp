// The engine's parts run in place on this test's task: the progress notice with a front
// end waiting for the semaphore, the stack rule, and requests on devices held open in
// the open-device list.
#include <system_fixture.h>
#include "../engine/engine.h"
#include "../engine/registry.h"
#include "../engine/index_checks.h"
#include <diskmason/unit_model.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

// These tests call the engine's functions directly, so gDm and whatever is published belong to
// this process. SetUp clears gDm but releases nothing; a test has to withdraw its own port and
// semaphore, or the next one finds them still there.
class EngineParts : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
        ASSERT_NE(DOSBase, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
    }
    static void TearDownTestSuite() {
        // The interface belongs to the library, so it is dropped before the library is closed.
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
    // Chooses how the front end obtains the semaphore: shared or exclusive.
    bool shared = true;
    // The answer to leave in ds_WordA; 0 means write nothing.
    ULONG writeA = 0;
    // ds_WordA byte by byte in memory order, as the front end reads it.
    UBYTE bytes[4] = {};
    ULONG wordB = 0;
    Task *client = nullptr;
    bool done = false;
};
// The way into the new process, whose entry function gets no pointer of the test's. It must point
// to a live Seen until done is set.
Seen *gSeen = nullptr;

// Plays the front end in its own process. It uses the result of FindSemaphore unchecked, so
// dm_publish must have succeeded before it starts.
LONG WaitingFrontEnd(STRPTR, LONG, ExecBase *) {
    auto *sem = reinterpret_cast<DM_SEMAPHORE *>(IExec->FindSemaphore(DM_SEMAPHORE_NAME));
    if (gSeen->shared)
        IExec->ObtainSemaphoreShared(&sem->ds_Semaphore);
    else
        IExec->ObtainSemaphore(&sem->ds_Semaphore);
    memcpy(gSeen->bytes, &sem->ds_WordA, 4);
    gSeen->wordB = sem->ds_WordB;
    gSeen->client = sem->ds_Client;
    // Written before the release, while the semaphore is still held. The engine picks the word up
    // when it has the semaphore back, and dm_notify returns it.
    if (gSeen->writeA) sem->ds_WordA = gSeen->writeA;
    IExec->ReleaseSemaphore(&sem->ds_Semaphore);
    // Set last, so a true value means that the other fields are filled and the semaphore has been
    // released.
    gSeen->done = true;
    return 0;
}

void StartFrontEnd(Seen &seen) {
    gSeen = &seen;
    // A higher priority: it runs at once and queues for the semaphore the engine holds.
    IDOS->CreateNewProcTags(NP_Entry, WaitingFrontEnd, NP_Name, "front end", NP_Priority, 1, TAG_DONE);
}

} // namespace

// Runs one notice against a shared waiter that answers, one against an exclusive waiter that does
// not, and one with nobody waiting. The engine's side is this task, which holds the semaphore from
// dm_publish on.
TEST_F(EngineParts, ANoticeHandsTheSemaphoreToAWaitingFrontEnd) {
    ASSERT_TRUE(dm_publish());
    // A made-up address: the test only compares it with what the front end finds in ds_Client.
    Task *client = reinterpret_cast<Task *>(0x1000);
    gDm.client = client;
    // Puts 9 into the first byte, so that a notice which leaves the code alone can be told from
    // one that writes it.
    gDm.semaphore->ds_WordA = 0x09000000;

    Seen bytes;
    bytes.writeA = 0xA5A5A5A5;
    StartFrontEnd(bytes);
    // The process has run by now and is queued. Were done already true, the semaphore would not
    // have been held and the notice would have nobody to hand it to.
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
    // With 1 as the first argument, the second fills the whole of ds_WordA instead of its first
    // byte: 1000 is 0x3E8 and reads 00 00 03 E8. The last argument goes to ds_WordB. As writeA is
    // 0, the front end leaves the word alone and 1000 comes back.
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
// Stays 0 if MeasureStack did not run, which the out-of-memory test relies on.
ULONG gStackSeen = 0;
// Stands in for the engine's main function and records the stack bounds its task has at that
// moment. The 5 is there to show that the return value gets through the stack switch.
LONG MeasureStack(CONST_STRPTR) {
    Task *self = IExec->FindTask(nullptr);
    gStackSeen = ULONG(static_cast<char *>(self->tc_SPUpper) - static_cast<char *>(self->tc_SPLower));
    return 5;
}
} // namespace

TEST_F(EngineParts, ATaskWithLessThanTheMinimumStackRunsOnOneOfItsOwn) {
    Task *self = IExec->FindTask(nullptr);
    // Only the upper bound is changed below, but lower is needed to work it out, and upper to put
    // the true value back at the end.
    APTR lower = self->tc_SPLower, upper = self->tc_SPUpper;
    for (ULONG size : {32767UL, 32768UL, 4096UL}) {
        // Moves the recorded bound only; the task goes on running on its real stack. The engine
        // judges the size by these fields, so a small stack can be pretended.
        self->tc_SPUpper = static_cast<char *>(lower) + size;
        EXPECT_EQ(dm_run_on_enough_stack(MeasureStack, ""), 5);
        // 32768 itself is enough, so that size is used as it is. 32767 and 4096 are below the
        // minimum and get a new stack of 33792 bytes, which is 32768 + 1024.
        EXPECT_EQ(gStackSeen, size < 32768 ? 33792u : size) << size;
        EXPECT_EQ(self->tc_SPUpper, static_cast<char *>(lower) + size) << "switched back";
    }
    // Exec's record of this task must be true again before other code runs on it.
    self->tc_SPUpper = upper;
}

namespace {

// The engine's output while body runs, from a file of RAM:.
template <typename Body> std::string OutputOf(Body body) {
    BPTR file = IDOS->Open("RAM:engine.out", MODE_NEWFILE);
    // SelectOutput returns the stream in use until now. It is put back before the file is closed,
    // or this task would be left writing to a closed handle.
    BPTR old = IDOS->SelectOutput(file);
    body();
    IDOS->SelectOutput(old);
    IDOS->Close(file);
    std::ifstream in(tavro::HostPath("RAM:engine.out"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(EngineParts, WithoutMemoryForItsStackOrWorkAreaTheEngineEndsWith103) {
    Task *self = IExec->FindTask(nullptr);
    APTR upper = self->tc_SPUpper;
    // 4096 bytes are below the minimum, so the engine has to allocate a stack, and that is the
    // allocation made to fail.
    self->tc_SPUpper = static_cast<char *>(self->tc_SPLower) + 4096;
    gStackSeen = 0;
    LONG rc = 0;
    std::string said = OutputOf([&] {
        // Armed inside the body, after OutputOf has opened its file, so that the failure hits the
        // engine and not the test's own set-up.
        tavro::FailAllocationAfter(0);
        rc = dm_run_on_enough_stack(MeasureStack, "");
    });
    // The true bound goes back before the checks and before dm_main, which runs on this stack
    // directly.
    self->tc_SPUpper = upper;
    EXPECT_EQ(rc, 103);
    EXPECT_EQ(gStackSeen, 0u) << "the engine did not run";
    EXPECT_EQ(said, "Out of memory for stack! I need at least 32768 bytes.\n");

    said = OutputOf([&] {
        // Calling dm_main itself leaves out the stack step, so the failure falls on the work area.
        tavro::FailAllocationAfter(0);
        rc = dm_main("");
    });
    EXPECT_EQ(rc, 103);
    EXPECT_EQ(said, "") << "no word about the work area";
    // An engine that gives up this early must leave neither its port nor its semaphore behind.
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), nullptr);
    EXPECT_EQ(IExec->FindSemaphore(DM_SEMAPHORE_NAME), nullptr);
}

namespace {

// A device record as the device layer leaves it after an open: units in the address
// table and the unit array.
struct HeldDevice {
    // Made as an open makes them, from the device's pool; closing the device (by request
    // or quit) releases the record and everything in it.
    DM_DEVICE *record;
    // The struct has no destructor on purpose of ownership: once the record is in the device list,
    // the engine releases it, and record must not be followed after the close.
    explicit HeldDevice(const char *name, ULONG units, ULONG flags) {
        record = static_cast<DM_DEVICE *>(IExec->AllocVec(sizeof(DM_DEVICE), MEMF_SHARED | MEMF_CLEAR));
        strcpy(record->dv_Name, name);
        record->dv_Pool = dm_device_pool_create();
        record->dv_Defaults.dd_Flags = flags;
        record->dv_Defaults.dd_Device = record;
        // With no units both arrays stay null, as the record was allocated cleared.
        if (!units) return;
        record->dv_Addresses = static_cast<DM_UNITADDR *>(IExec->AllocPooled(record->dv_Pool, units * sizeof(DM_UNITADDR)));
        record->dv_Units = static_cast<DM_UNIT *>(IExec->AllocPooled(record->dv_Pool, units * sizeof(DM_UNIT)));
        // Each entry holds the number of all units, not its own index: with two units both entries
        // say 2.
        for (ULONG i = 0; i < units; i++) record->dv_Addresses[i].ua_Count = UBYTE(units);
    }
    // Entry arrays of one unit, as the rigid-disk reader leaves them.
    void GiveEntries(ULONG unit, UWORD partitions, UWORD filesystems) {
        // Sets each count together with an array of that size, so the indices 0 to count - 1 have
        // entries behind them.
        DM_UNITMODEL &m = record->dv_Units[unit].du_Model;
        m.um_Partitions = static_cast<DM_PARTITION *>(IExec->AllocPooled(record->dv_Pool, partitions * sizeof(DM_PARTITION)));
        m.um_PartitionCount = partitions;
        m.um_FileSys = static_cast<DM_FILESYS *>(IExec->AllocPooled(record->dv_Pool, filesystems * sizeof(DM_FILESYS)));
        m.um_FileSysCount = filesystems;
    }
    ULONG handle() const { return reinterpret_cast<ULONG>(record); }
};

// One row of the table: the message fields to send, the result expected, and a text. The text is
// printed on failure and also serves as the key by which row() finds the message again, so the
// texts looked up must be unique.
struct Request {
    ULONG command, handle, arg0, arg1, arg2, arg5;
    ULONG expect;
    const char *what;
};

} // namespace

// Requests on devices held open: the handle and every index are held against the
// records; the quit counts devices; a forced quit closes them all.
TEST_F(EngineParts, RequestsOnDevicesHeldOpen) {
    ASSERT_TRUE(dm_publish());
    ASSERT_TRUE(dm_registry_setup());
    HeldDevice disk("held.device", 2, DMDF_STATUS100 | DMDF_TRANSLATES);
    HeldDevice empty("empty.device", 0, 0);
    disk.record->dv_Units[1].du_Model.um_PartitionCount = 3;
    disk.record->dv_Units[1].du_Model.um_FileSysCount = 1;
    // Counts a front end wrote in place, with no entries behind them.
    disk.record->dv_Units[0].du_Model.um_PartitionCount = 4;
    disk.record->dv_Units[0].du_Model.um_FileSysCount = 4;
    disk.GiveEntries(1, 3, 1);
    disk.record->dv_Options = 0x10;
    Task *other = reinterpret_cast<Task *>(0x2000);
    // The second argument is the client that holds the device. One belongs to this task and one to
    // another, so the total of 2 and the sender's own count of 1 can be told apart.
    ASSERT_TRUE(dm_devlist_add(disk.record, IExec->FindTask(nullptr)));
    ASSERT_TRUE(dm_devlist_add(empty.record, other));
    // The records were put into the list by hand, so the count has to be brought into line with
    // it; closing and quitting work with this number.
    gDm.openDevices = 2;

    // The value unset fills dm_Result before sending, so a request that leaves its result alone
    // can be recognised.
    const ULONG d = disk.handle(), e = empty.handle(), unset = 0xDEADBEEF;
    // The rows run in this order on the same two records, so their order matters. The rows with a
    // closed handle need the close before them, and the forced new layout comes after the rows
    // that need unit 0 without entries. Limits are tried on both sides: with 3 partitions, index 2
    // passes the index check and index 3 does not.
    const Request requests[] = {
        {DMCMD_REREADRDB, d, 2, 0, 0, 0, DM_RES_BAD_INDEX, "unit index at the count"},
        {DMCMD_REREADRDB, d, 1, 0, 0, 0, DM_RES_RDB_NOT_READ, "last unit, no device unit to read"},
        {DMCMD_EXPORTMOUNTLIST, d, 1, 3, 0, 0, DM_RES_BAD_INDEX, "partition index at the count"},
        {DMCMD_NEWDISK, d, 1, 2, 0, 0, DM_RES_SCSI_FAILED, "last partition of a unit without a block size"},
        {DMCMD_EXPORTMOUNTLIST, d, 0, 0, 0, 0, DM_RES_BAD_INDEX, "a partition count without entries"},
        {DMCMD_SAVEFILESYS, d, 0, 0, 0, 0, DM_RES_BAD_INDEX, "a filesystem count without entries"},
        {DMCMD_REMFILESYS, d, 1, 1, 0, 0, DM_RES_BAD_INDEX, "filesystem index at the count"},
        {DMCMD_COPYFILESYS, d, 1, 0, 2, 0, DM_RES_BAD_INDEX, "copy to a unit past the count"},
        {DMCMD_COPYFILESYS, d, 1, 0, 0, 0, DM_RES_NO_MEMORY, "copy to unit 0, which has no pool"},
        {DMCMD_REPLACEFILESYS, d, 1, 0, 0, 0, DM_RES_BAD_INDEX, "replace from a unit without entries"},
        {DMCMD_GETLIMITS, d, 1, 3, DM_KIND_PARTITION, 0, DM_RES_BAD_INDEX, "limits of a partition past the count"},
        {DMCMD_GETLIMITS, d, 1, 99, DM_KIND_RDB, 0, DM_RES_LIMITS, "limits of the RDB ignore the index"},
        {DMCMD_NEWDISK, d, 1, ULONG(-1), 0, 0, DM_RES_SCSI_FAILED, "a whole disk needs no partition"},
        {DMCMD_NEWDISK, d, 1, 3, 0, 0, DM_RES_BAD_INDEX, "a partition past the count"},
        {DMCMD_FREEDRIVENAME, e, 0, 0, 0, 0, DM_RES_BAD_INDEX, "a device without units"},
        {DMCMD_FREEDRIVENAME, d, 0, 0, 0, 0, DM_RES_DRIVE_NAME, "a device with units"},
        {DMCMD_LOWLEVELFORMAT, d, 9, 0, 0, DM_GUARD_FORMAT, DM_RES_DEVICE_TRANSLATES, "translating device first"},
        {DMCMD_RESETUNIT, d, 0, 0, 0, 0, unset, "no guard: the result stays"},
        {DMCMD_DEVICESTATUS, d, 0, 0, 0, 0, DM_RES_DEVICE_FLAG_100, "flag 0x100 before 0x1"},
        {DMCMD_DEVICESTATUS, e, 0, 0, 0, 0, DM_RES_CHANGED, "neither flag"},
        {DMCMD_SETOPTION, d, 1, 0, 0, 0, DM_RES_CHANGED, "option bit set"},
        {DMCMD_CLIENTINFO, 0, 0, 0, 0, 0, DM_RES_OPEN_COUNTS, "counts"},
        {DMCMD_QUIT, 0, 0, 0, 0, DM_GUARD_QUIT, DM_RES_OPEN_COUNTS, "quit with devices open"},
        {DMCMD_CLOSEDEVICE, e, 0, 0, 0, 0, DM_RES_REFUSED, "close without its guard"},
        {DMCMD_CLOSEDEVICE, e, 0, 0, 0, DM_GUARD_CLOSE, DM_RES_OPEN_COUNTS, "another client's device closed"},
        {DMCMD_DEVICESTATUS, e, 0, 0, 0, 0, DM_RES_BAD_INDEX, "a closed handle"},
        {DMCMD_SETOPTION, e, 1, 0, 0, 0, DM_RES_BAD_INDEX, "an option on a closed handle"},
        {DMCMD_CLOSEDEVICE, e, 0, 0, 0, DM_GUARD_CLOSE, DM_RES_BAD_INDEX, "closed twice"},
        {DMCMD_NEWLAYOUT, d, 0, 1, 0, 0, DM_RES_REFUSED, "new layout without its guard"},
        {DMCMD_NEWLAYOUT, d, 2, 1, 0, DM_GUARD_NEWLAYOUT, DM_RES_BAD_INDEX, "new layout on a unit past the count"},
        {DMCMD_NEWLAYOUT, d, 0, 0, 0, DM_GUARD_NEWLAYOUT, DM_RES_REFUSED, "a unit with a rigid disk block, not forced"},
        {DMCMD_NEWLAYOUT, d, 0, 1, 0, DM_GUARD_NEWLAYOUT, DM_RES_NEW_LAYOUT, "forced"},
        {DMCMD_MARKCHANGED, d, 1, 0x2, 0, 0, unset, "marking sections changed leaves the result"},
        {DMCMD_MARKCHANGED, d, 2, 0x2, 0, 0, DM_RES_BAD_INDEX, "marking a unit past the count"},
    };
    MsgPort *reply = IExec->CreateMsgPort();
    // Sized once, with one message more for the final quit. The port links the messages by
    // address, so the vector must not grow once they are sent.
    std::vector<DM_MSG> msgs(std::size(requests) + 1);
    for (size_t i = 0; i <= std::size(requests); i++) {
        DM_MSG &m = msgs[i];
        m.dm_Message.mn_ReplyPort = reply;
        m.dm_Message.mn_Length = sizeof(DM_MSG);
        m.dm_Magic = DM_MAGIC;
        m.dm_Result = unset;
        if (i < std::size(requests)) {
            const Request &r = requests[i];
            m.dm_Command = r.command, m.dm_Device = r.handle, m.dm_Arg0 = r.arg0, m.dm_Arg1 = r.arg1;
            m.dm_Arg2 = r.arg2, m.dm_Arg5 = r.arg5;
        } else {
            // Forced, accepting the one device still open.
            m.dm_Command = DMCMD_QUIT, m.dm_Arg0 = 1, m.dm_Arg4 = DM_GUARD_FORCE;
        }
        // All messages are queued before the loop starts, since it runs on this same task. A port
        // hands them out in the order they came.
        IExec->PutMsg(gDm.port, &m.dm_Message);
    }
    // The forced quit is the last message in the queue and is what ends the loop; the 1 reports
    // that it was forced.
    EXPECT_EQ(dm_request_loop(), 1);
    for (size_t i = 0; i < std::size(requests); i++)
        EXPECT_EQ(msgs[i].dm_Result, requests[i].expect) << requests[i].what;
    EXPECT_EQ(msgs.back().dm_Result, ULONG(DM_RES_QUIT));
    // SETOPTION added bit 0x1 and kept the 0x10 that was there.
    EXPECT_EQ(disk.record->dv_Options, 0x11u);
    auto row = [&](const char *what) -> DM_MSG & {
        for (size_t i = 0; i < std::size(requests); i++)
            if (!strcmp(requests[i].what, what)) return msgs[i];
        // A text that matches no row is reported as a failure, and a valid message is still
        // returned for the caller's reference.
        ADD_FAILURE() << what;
        return msgs.back();
    };
    DM_MSG &info = row("counts"), &quit = row("quit with devices open");
    DM_MSG &closed = row("another client's device closed");
    // dm_Arg0 counts all open devices and dm_Arg1 those of the sender. After the close of
    // empty.device the total falls from 2 to 1.
    EXPECT_EQ(info.dm_Arg0, 2u);
    EXPECT_EQ(info.dm_Arg1, 1u) << "the sender's own";
    EXPECT_EQ(quit.dm_Arg0, 2u);
    EXPECT_EQ(quit.dm_Arg1, 1u);
    EXPECT_EQ(closed.dm_Arg0, 1u);
    // The answer replaces dm_Arg0 with the address of a string.
    EXPECT_STREQ(reinterpret_cast<const char *>(row("a device with units").dm_Arg0), "DH0") << "the free drive name";
    const DM_UNITMODEL &fresh = disk.record->dv_Units[0].du_Model;
    EXPECT_EQ(fresh.um_RDB.ri_Block.rdb_ID, ULONG(IDNAME_RIGIDDISK)) << "the fresh layout's rigid disk block";
    EXPECT_EQ(fresh.um_State & DMUS_CHG_ALL, ULONG(DMUS_CHG_ALL)) << "everything is to be written";
    EXPECT_EQ(disk.record->dv_Units[1].du_Model.um_State & 0x2, 0x2u) << "the change bit is set";
    // Requests wait behind the forced quit: they are turned away, the device still open
    // is closed, and the engine serves on.
    DM_MSG waiting[2] = {};
    for (DM_MSG &m : waiting) {
        m.dm_Message.mn_ReplyPort = reply;
        m.dm_Message.mn_Length = sizeof(DM_MSG);
        m.dm_Magic = DM_MAGIC;
        m.dm_Command = DMCMD_DEVICESTATUS;
        m.dm_Device = d;
        m.dm_Result = unset;
        m.dm_Arg0 = 7;
    }
    // Without the magic number the message does not count as a request, though its sender still
    // has to get it back.
    waiting[1].dm_Magic = 0;
    for (DM_MSG &m : waiting) IExec->PutMsg(gDm.port, &m.dm_Message);
    // The argument true stands for a forced quit, and the result false means that the engine goes
    // on. The device is closed on the way, so disk.record must not be read from here on.
    EXPECT_FALSE(dm_apply_quit_rules(true));
    EXPECT_EQ(waiting[0].dm_Result, ULONG(DM_RES_QUITTING));
    EXPECT_EQ(waiting[0].dm_Arg0, 7u);
    EXPECT_EQ(waiting[1].dm_Result, unset) << "not a request: back unchanged";
    // The node type shows that the message was really replied to and not just taken off the port.
    EXPECT_EQ(waiting[1].dm_Message.mn_Node.ln_Type, NT_REPLYMSG);
    EXPECT_EQ(gDm.openDevices, 0);
    EXPECT_EQ(dm_devlist_find_handle(d), nullptr);
    ASSERT_NE(IExec->FindPort(DM_PORT_NAME), nullptr);
    // Nothing waits and nothing is open: the engine ends.
    EXPECT_TRUE(dm_apply_quit_rules(false));
    EXPECT_EQ(IExec->FindPort(DM_PORT_NAME), nullptr);
    EXPECT_EQ(IExec->FindSemaphore(DM_SEMAPHORE_NAME), nullptr);
    // The replies are taken off before the port is deleted; the messages themselves belong to msgs
    // and waiting and need no freeing.
    while (IExec->GetMsg(reply)) {
    }
    IExec->DeleteMsgPort(reply);
}

namespace {

// A start of the engine: the process it runs in, with or without a shell, and the
// text after the command name.
struct Start {
    bool fromShell;
    std::string arguments;
    // Set by the new process when the options have been read; the test polls it.
    bool done = false;
};
Start *gStart = nullptr;

// Runs in the new process, because the argument string and the presence of a shell belong to the
// process. The switches land in gDm, which the test can read afterwards.
LONG ReadStartOptions(STRPTR, LONG, ExecBase *) {
    dm_read_start_options(IDOS->GetArgStr());
    gStart->done = true;
    return 0;
}

struct Switches {
    bool fromDesktop;
    WORD deepLunScan, beBastard, readOnly;
    std::string prefsFile;
    // Compares all members at once, so a switch that was set by mistake fails a case just as a
    // missing one does.
    bool operator==(const Switches &) const = default;
};

} // namespace

// The switches as the engine keeps them after its start: -1 set, 0 clear; only a shell
// start with something on its command line that parses sets any.
TEST_F(EngineParts, SwitchesComeFromAShellsCommandLine) {
    constexpr WORD on = -1;
    // Longer than the engine keeps: of the 300 characters the first 255 are expected.
    const std::string longPath(300, 'p');
    // Each case pairs a start with the switches it should leave. BB, RO and PF are short forms of
    // BEBASTARD, READONLY and PREFSFILE, and the keywords may come in any order.
    const struct Case {
        Start start;
        Switches kept;
    } cases[] = {
        {{true, "\n"}, {false, 0, 0, 0, ""}},
        {{true, "DEEPLUNSCAN\n"}, {false, on, 0, 0, ""}},
        {{true, "BB RO\n"}, {false, 0, on, on, ""}},
        {{true, "BEBASTARD READONLY PREFSFILE=S:Disk.prefs DEEPLUNSCAN\n"}, {false, on, on, on, "S:Disk.prefs"}},
        {{true, "PF \"RAM:a b\" RO\n"}, {false, 0, 0, on, "RAM:a b"}},
        {{true, "PF " + longPath + "\n"}, {false, 0, 0, 0, longPath.substr(0, 255)}},
        {{true, "READONLY FROB\n"}, {false, 0, 0, 0, ""}}, // does not parse: nothing is set
        {{true, "PREFSFILE\n"}, {false, 0, 0, 0, ""}},    // a keyword without its value
        {{false, "BB RO DEEPLUNSCAN\n"}, {true, 0, 0, 0, ""}}, // from the desktop
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.arguments);
        // Clears the switches of the case before, which would otherwise still be set.
        gDm = DmEngine{};
        // A copy, since the process writes to done and the cases are const.
        Start start = c.start;
        gStart = &start;
        ASSERT_NE(IDOS->CreateNewProcTags(NP_Entry, ReadStartOptions, NP_Name, "diskmason start", NP_Cli,
                                          c.start.fromShell, NP_Arguments, c.start.arguments.c_str(), NP_Priority, 1,
                                          TAG_DONE),
                  nullptr);
        // Delay lets the other process run. The wait is limited to 100 ticks, which is two seconds
        // at 50 ticks a second, so a start that hangs fails the test instead of blocking it.
        for (int tick = 0; tick < 100 && !start.done; tick++) IDOS->Delay(1);
        ASSERT_TRUE(start.done);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ((Switches{gDm.fromDesktop, gDm.deepLunScan, gDm.beBastard, gDm.readOnly, gDm.prefsFile}), c.kept);
    }
}
