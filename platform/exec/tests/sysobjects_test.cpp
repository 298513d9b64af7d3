// AllocSysObject for every kind the kernel makes: fields set up, resources taken
// (signals, public lists, name copies) and given back by FreeSysObject, misuse reported.
#include <system_fixture.h>
#include "memory_checks.h"
#include <cstring>

using tavro::testing::ExpectReported;
using tavro::testing::SystemTest;

namespace {

// Allocates each kind of object through IExec, compares the fields of the returned record, uses it
// with ordinary Exec calls and frees it again. A refused request shows as a null pointer. The
// tests lean on shared state: the running task's tc_SigAlloc, the count of live allocations and
// the public port and semaphore lists. They take a snapshot or look a name up before and after, so
// an object left unfreed midway would upset a later comparison. Two global counters record
// interrupt runs and must be reset before each use.
class SysObjects : public SystemTest {};

// Tag data is a ULONG, so a pointer passed this way keeps its value only if the address fits one.
// That holds for the locals passed here too, such as names, counters and buffers on the stack.
ULONG Ptr(const void *p) { return ULONG(reinterpret_cast<uintptr_t>(p)); }

template <typename T> T *Make(ULONG type, const TagItem *tags) { return static_cast<T *>(IExec->AllocSysObject(type, tags)); }

TEST_F(SysObjects, IORequestsHaveTheirSizeAndReplyPortAndCanBeCopied) {
    auto *port = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, TAG_DONE));
    auto *other = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, TAG_DONE));
    ASSERT_NE(port, nullptr);
    auto *plain = static_cast<IORequest *>(IExec->AllocSysObject(ASOT_IOREQUEST, nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->io_Message.mn_Length, sizeof(IORequest));
    EXPECT_EQ(IExec->CheckIO(plain), plain) << "a request never sent counts as done";

    // The request must be large enough for an IOStdReq, because io_Length, written below, lies
    // behind the part a plain IORequest has.
    auto *io = static_cast<IOStdReq *>(
        IExec->AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Size, 48, ASOIOR_ReplyPort, Ptr(port), TAG_DONE));
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->io_Message.mn_Length, 48);
    EXPECT_EQ(io->io_Message.mn_ReplyPort, port);
    io->io_Command = CMD_READ;
    io->io_Length = 512;
    // The address is made up. It is only compared with the copy's field, and no request is sent to
    // a device here.
    io->io_Device = reinterpret_cast<Device *>(0x1000);
    auto *copy = static_cast<IOStdReq *>(IExec->AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Duplicate, Ptr(io), TAG_DONE));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->io_Message.mn_Length, 48) << "the copy has the source's size";
    EXPECT_EQ(copy->io_Command, CMD_READ);
    EXPECT_EQ(copy->io_Length, 512u);
    EXPECT_EQ(copy->io_Device, io->io_Device);
    EXPECT_EQ(copy->io_Message.mn_ReplyPort, port);
    // A reply port given along with ASOIOR_Duplicate wins over the one in the source: io names
    // port, the new request names other.
    auto *moved = static_cast<IORequest *>(IExec->AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Duplicate, Ptr(io),
                                                                     ASOIOR_ReplyPort, Ptr(other), TAG_DONE));
    EXPECT_EQ(moved->io_Message.mn_ReplyPort, other);

    // A reply comes back to the request's port.
    IExec->PutMsg(other, &copy->io_Message);
    // GetMsg unlinks the request from other before ReplyMsg queues it on port; one node cannot sit
    // in two lists. It arrives at port because the copy took over mn_ReplyPort from io.
    IExec->ReplyMsg(IExec->GetMsg(other));
    EXPECT_EQ(IExec->GetMsg(port), &copy->io_Message);

    // Requests made elsewhere are copied by their length, but never past their memory.
    IORequest *made = IExec->CreateIORequest(port, 40);
    made->io_Command = CMD_WRITE;
    // The length now claims 200 bytes where 40 were allocated. The duplicate is made 200 bytes
    // long and reports that length, but takes only the first 40 from the source, so bytes 40 to
    // 199 must read as zero.
    made->io_Message.mn_Length = 200;
    auto *bounded = static_cast<UBYTE *>(IExec->AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Duplicate, Ptr(made), TAG_DONE));
    ASSERT_NE(bounded, nullptr);
    EXPECT_EQ(reinterpret_cast<IORequest *>(bounded)->io_Command, CMD_WRITE);
    EXPECT_EQ(reinterpret_cast<IORequest *>(bounded)->io_Message.mn_Length, 200);
    for (int i = 40; i < 200; i++) ASSERT_EQ(bounded[i], 0) << "byte " << i << " came from outside the source";
    IExec->DeleteIORequest(made);
    IExec->FreeSysObject(ASOT_IOREQUEST, bounded);

    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Size, 16, TAG_DONE), nullptr) << "smaller than a request";
    // A size of 40 was enough for CreateIORequest above, but io has 48 bytes. The duplicate is
    // refused rather than cut off.
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_IOREQUEST, ASOIOR_Duplicate, Ptr(io), ASOIOR_Size, 40, TAG_DONE), nullptr)
        << "smaller than the request it copies";
    // The requests go before the ports they name as reply port. The one that was sent has been
    // taken off its queue by then.
    for (APTR r : {APTR(plain), APTR(io), APTR(copy), APTR(moved)}) IExec->FreeSysObject(ASOT_IOREQUEST, r);
    IExec->FreeSysObject(ASOT_PORT, port);
    IExec->FreeSysObject(ASOT_PORT, other);
}

TEST_F(SysObjects, APortSignalsItsTaskAndGivesItsSignalBack) {
    Task *self = IExec->FindTask(nullptr);
    ULONG before = self->tc_SigAlloc;
    auto *port = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, TAG_DONE));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->mp_Node.ln_Type, NT_MSGPORT);
    EXPECT_EQ(port->mp_Flags, PA_SIGNAL);
    EXPECT_EQ(port->mp_SigTask, self);
    // Turns the bit number into a mask, so bit 20 would give 0x100000. The bit must be clear in
    // the snapshot and set now, which shows that this port allocated it.
    ULONG mask = 1UL << port->mp_SigBit;
    EXPECT_EQ(before & mask, 0u);
    EXPECT_NE(self->tc_SigAlloc & mask, 0u);
    EXPECT_TRUE(IsListEmpty(&port->mp_MsgList));

    auto *msg = static_cast<Message *>(IExec->AllocSysObjectTags(ASOT_MESSAGE, ASOMSG_ReplyPort, Ptr(port), TAG_DONE));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->mn_Length, sizeof(Message));
    // Drops anything already pending on the bit, or an old signal could pass for the one PutMsg
    // sends. The same call after PutMsg returns the earlier state and clears the bit in one step.
    IExec->SetSignal(0, mask);
    IExec->PutMsg(port, msg);
    EXPECT_NE(IExec->SetSignal(0, mask) & mask, 0u);
    EXPECT_EQ(IExec->GetMsg(port), msg);
    IExec->FreeSysObject(ASOT_MESSAGE, msg);
    IExec->FreeSysObject(ASOT_PORT, port);
    EXPECT_EQ(self->tc_SigAlloc, before);
}

TEST_F(SysObjects, PublicPortsAreFoundByTheirCopiedName) {
    char name[] = "TESTPORT";
    auto *port = static_cast<MsgPort *>(IExec->AllocSysObjectTags(
        ASOT_PORT, ASOPORT_Name, Ptr(name), ASOPORT_Pri, 5, ASOPORT_Public, TRUE, ASOPORT_CopyName, TRUE, TAG_DONE));
    ASSERT_NE(port, nullptr);
    // Changes the caller's buffer after the port is made. Both the node's name and the lookup by
    // FindPort must still give the old text, so neither may point into this buffer.
    name[0] = 'X';
    EXPECT_STREQ(port->mp_Node.ln_Name, "TESTPORT");
    EXPECT_EQ(port->mp_Node.ln_Pri, 5);
    EXPECT_EQ(IExec->FindPort("TESTPORT"), port);
    // Freeing also has to take the port off the public list, otherwise FindPort would go on
    // returning a released record.
    IExec->FreeSysObject(ASOT_PORT, port);
    EXPECT_EQ(IExec->FindPort("TESTPORT"), nullptr);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Public, TRUE, TAG_DONE), nullptr) << "public needs a name";
}

int gSoftIntRuns = 0;
// Adds the value behind the data pointer instead of a fixed 1, so the expected total also shows
// that ASOINTR_Data reached the code.
ULONG CountRun(ExceptionContext *, ExecBase *, APTR data) {
    gSoftIntRuns += *static_cast<int *>(data);
    return 1;
}

TEST_F(SysObjects, PortActionsAndSignalChoices) {
    Task *self = IExec->FindTask(nullptr);
    ULONG before = self->tc_SigAlloc;
    auto *quiet = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Action, PA_IGNORE, TAG_DONE));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->mp_Flags, PA_IGNORE);
    EXPECT_EQ(self->tc_SigAlloc, before) << "a port that ignores arrivals takes no signal";
    Message msg{};
    IExec->PutMsg(quiet, &msg);
    EXPECT_EQ(IExec->GetMsg(quiet), &msg);

    int step = 1;
    gSoftIntRuns = 0;
    auto *is = static_cast<Interrupt *>(IExec->AllocSysObjectTags(ASOT_INTERRUPT, ASOINTR_Code, Ptr((void *)CountRun),
                                                                  ASOINTR_Data, Ptr(&step), ASOINTR_SoftInt, TRUE, TAG_DONE));
    ASSERT_NE(is, nullptr);
    auto *soft = static_cast<MsgPort *>(
        IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Action, PA_SOFTINT, ASOPORT_Target, Ptr(is), TAG_DONE));
    ASSERT_NE(soft, nullptr);
    // For a PA_SOFTINT port, mp_SigTask holds the interrupt to cause and not a task.
    EXPECT_EQ(soft->mp_SigTask, is);
    // The message can be used again because GetMsg took it off the quiet port. The interrupt is
    // expected to have run by the time PutMsg returns, so the counter is read straight away.
    IExec->PutMsg(soft, &msg);
    EXPECT_EQ(gSoftIntRuns, 1) << "an arrival causes the port's interrupt";
    EXPECT_EQ(IExec->GetMsg(soft), &msg);

    auto *single = static_cast<MsgPort *>(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Signal, SIGB_SINGLE, TAG_DONE));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->mp_SigBit, SIGB_SINGLE);
    EXPECT_EQ(self->tc_SigAlloc, before) << "a given signal is used, not allocated";

    static Task stranger{};
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Target, Ptr(&stranger), TAG_DONE), nullptr)
        << "a signal cannot be allocated for another task";
    // With ASOPORT_AllocSig off and a bit named, another task is accepted as target: the port just
    // records bit 20. Nothing is sent to this port, so the blank task record is never signalled.
    auto *theirs = static_cast<MsgPort *>(IExec->AllocSysObjectTags(
        ASOT_PORT, ASOPORT_Target, Ptr(&stranger), ASOPORT_AllocSig, FALSE, ASOPORT_Signal, 20, TAG_DONE));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->mp_SigTask, &stranger);
    EXPECT_EQ(theirs->mp_SigBit, 20);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Action, PA_SOFTINT, TAG_DONE), nullptr) << "no interrupt";
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Action, 3, TAG_DONE), nullptr) << "no such action";

    // The ports go before the interrupt, which soft still names as its target. Freeing single and
    // theirs must not release their bits, since those were given and not allocated; the final
    // comparison of tc_SigAlloc covers this.
    for (MsgPort *p : {quiet, soft, single, theirs}) IExec->FreeSysObject(ASOT_PORT, p);
    IExec->FreeSysObject(ASOT_INTERRUPT, is);
    EXPECT_EQ(self->tc_SigAlloc, before);
}

TEST_F(SysObjects, APortFailsCleanlyWhenNoSignalIsFree) {
    long live = tavro::LiveAllocations();
    std::vector<BYTE> taken;
    // Takes signals until AllocSignal returns a negative number, so the port below finds none. The
    // bits are kept in order to give back exactly these.
    for (BYTE bit; (bit = IExec->AllocSignal(-1)) >= 0;) taken.push_back(bit);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_PORT, TAG_DONE), nullptr);
    // The vector has grown since the snapshot, so this comparison relies on the counter leaving
    // ordinary C++ heap memory out.
    EXPECT_EQ(tavro::LiveAllocations(), live);
    for (BYTE bit : taken) IExec->FreeSignal(bit);
    // The signals are back before this point, so the next refusal comes from memory and not from a
    // missing signal. The new snapshot of tc_SigAlloc is likewise taken after they were freed.
    tavro::FailAllocationAfter(0);
    Task *self = IExec->FindTask(nullptr);
    ULONG before = self->tc_SigAlloc;
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_PORT, ASOPORT_Name, Ptr("P"), ASOPORT_Public, TRUE, TAG_DONE), nullptr);
    EXPECT_EQ(self->tc_SigAlloc, before) << "no signal kept for a port that was not made";
    EXPECT_EQ(IExec->FindPort("P"), nullptr);
}

// Mixes all four inputs into one number, so a lost one shows in the result. With data 7, object 3,
// message 5 and subentry 1000 it returns 7 + 3 * 5 + 1000 = 1022. The pointers serve as plain
// numbers and are not followed.
ULONG HookEntry(Hook *hook, APTR object, APTR message) {
    return ULONG(uintptr_t(hook->h_Data)) + ULONG(uintptr_t(object)) * ULONG(uintptr_t(message)) +
           ULONG(uintptr_t(hook->h_SubEntry));
}

int gInterruptRuns = 0;
ULONG InterruptCodeRun(ExceptionContext *, ExecBase *, APTR data) {
    gInterruptRuns += *static_cast<int *>(data);
    return 0;
}

TEST_F(SysObjects, HooksInterruptsListsAndNodes) {
    auto *hook = static_cast<Hook *>(IExec->AllocSysObjectTags(ASOT_HOOK, ASOHOOK_Entry, Ptr((void *)HookEntry),
                                                               ASOHOOK_Subentry, 1000, ASOHOOK_Data, 7, TAG_DONE));
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->h_Entry(hook, reinterpret_cast<APTR>(3), reinterpret_cast<APTR>(5)), 1022u);

    int step = 2;
    gInterruptRuns = 0;
    auto *is = static_cast<Interrupt *>(IExec->AllocSysObjectTags(ASOT_INTERRUPT, ASOINTR_Code,
                                                                  Ptr((void *)InterruptCodeRun), ASOINTR_Data, Ptr(&step), TAG_DONE));
    ASSERT_NE(is, nullptr);
    // Without ASOINTR_SoftInt the node has this type, and Cause still runs the code once, adding
    // the step of 2.
    EXPECT_EQ(is->is_Node.ln_Type, NT_EXTINTERRUPT);
    IExec->Cause(is);
    EXPECT_EQ(gInterruptRuns, 2);

    auto *list = static_cast<List *>(IExec->AllocSysObjectTags(ASOT_LIST, ASOLIST_Type, NT_MEMORY, TAG_DONE));
    auto *minList = static_cast<MinList *>(IExec->AllocSysObjectTags(ASOT_LIST, ASOLIST_Min, TRUE, TAG_DONE));
    ASSERT_TRUE(list && minList);
    EXPECT_TRUE(IsListEmpty(list));
    EXPECT_TRUE(IsMinListEmpty(minList));
    EXPECT_EQ(list->lh_Type, NT_MEMORY);
    // The priority travels as unsigned tag data and has to come back as a signed byte: -3 is
    // stored as 0xFD and read as -3 again.
    auto *node = static_cast<Node *>(IExec->AllocSysObjectTags(ASOT_NODE, ASONODE_Name, Ptr("n"), ASONODE_Pri, -3,
                                                               ASONODE_Type, NT_USER, ASONODE_Size, 64, TAG_DONE));
    auto *minNode = static_cast<MinNode *>(IExec->AllocSysObjectTags(ASOT_NODE, ASONODE_Min, TRUE, TAG_DONE));
    ASSERT_TRUE(node && minNode);
    EXPECT_EQ(node->ln_Pri, -3);
    EXPECT_EQ(node->ln_Type, NT_USER);
    // TypeOfMem gives 0 for an address outside system memory, so offset 63, the last of the 64
    // bytes asked for, must still be known to it.
    EXPECT_NE(IExec->TypeOfMem(reinterpret_cast<UBYTE *>(node) + 63), 0u) << "the size asked for";
    IExec->AddTail(list, node);
    EXPECT_EQ(IExec->FindName(list, "n"), node);
    // The casts work because AddTail touches only the link fields, which the min variants share
    // with the full ones. A MinNode has no name, type or priority to read.
    IExec->AddTail(reinterpret_cast<List *>(minList), reinterpret_cast<Node *>(minNode));
    EXPECT_EQ(minList->mlh_Head, minNode);
    IExec->Remove(node);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_NODE, ASONODE_Size, 10, TAG_DONE), nullptr) << "smaller than a node";

    IExec->FreeSysObject(ASOT_HOOK, hook);
    IExec->FreeSysObject(ASOT_INTERRUPT, is);
    IExec->FreeSysObject(ASOT_LIST, list);
    IExec->FreeSysObject(ASOT_LIST, minList);
    IExec->FreeSysObject(ASOT_NODE, node);
    IExec->FreeSysObject(ASOT_NODE, minNode);
}

TEST_F(SysObjects, TagListsAndDMAEntryArraysAreClearedArrays) {
    auto *tags = static_cast<TagItem *>(IExec->AllocSysObjectTags(ASOT_TAGLIST, ASOTAGS_NumEntries, 5, TAG_DONE));
    ASSERT_NE(tags, nullptr);
    // Cleared entries all read as TAG_DONE, so the new array is already a valid, empty tag list.
    for (int i = 0; i < 5; i++) EXPECT_EQ(tags[i].ti_Tag, TAG_DONE);
    EXPECT_NE(IExec->TypeOfMem(&tags[4].ti_Data), 0u);
    auto *dma = static_cast<DMAEntry *>(IExec->AllocSysObjectTags(ASOT_DMAENTRY, ASODMAE_NumEntries, 3, TAG_DONE));
    ASSERT_NE(dma, nullptr);
    EXPECT_EQ(dma[2].BlockLength, 0u);
    // Four bytes cannot hold one TagItem, which has a tag and a data field. Leaving the length
    // out, or asking for zero entries, is refused as well: there is no default length.
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_TAGLIST, ASOTAGS_Size, 4, TAG_DONE), nullptr);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_TAGLIST, TAG_DONE), nullptr);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_DMAENTRY, ASODMAE_NumEntries, 0, TAG_DONE), nullptr);
    IExec->FreeSysObject(ASOT_TAGLIST, tags);
    IExec->FreeSysObject(ASOT_DMAENTRY, dma);
}

TEST_F(SysObjects, SemaphoresAreReadyAndPublicOnRequest) {
    auto *sem = static_cast<SignalSemaphore *>(IExec->AllocSysObjectTags(
        ASOT_SEMAPHORE, ASOSEM_Name, Ptr("TestSem"), ASOSEM_Pri, -3, ASOSEM_Public, TRUE, TAG_DONE));
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(IExec->FindSemaphore("TestSem"), sem);
    EXPECT_EQ(sem->ss_Link.ln_Pri, -3);
    IExec->ObtainSemaphore(sem);
    EXPECT_EQ(sem->ss_Owner, IExec->FindTask(nullptr));
    IExec->ReleaseSemaphore(sem);
    IExec->FreeSysObject(ASOT_SEMAPHORE, sem);
    EXPECT_EQ(IExec->FindSemaphore("TestSem"), nullptr);

    auto *priv = static_cast<SignalSemaphore *>(IExec->AllocSysObject(ASOT_SEMAPHORE, nullptr));
    ASSERT_NE(priv, nullptr);
    // No InitSemaphore call comes before this. The allocation alone must leave the semaphore free
    // and ready to obtain.
    EXPECT_TRUE(IExec->AttemptSemaphore(priv));
    IExec->ReleaseSemaphore(priv);
    IExec->FreeSysObject(ASOT_SEMAPHORE, priv);
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_SEMAPHORE, ASOSEM_Public, TRUE, TAG_DONE), nullptr) << "no name";
}

TEST_F(SysObjects, RecursiveMutexes) {
    APTR mutex = IExec->AllocSysObjectTags(ASOT_MUTEX, ASOMUTEX_Recursive, TRUE, TAG_DONE);
    ASSERT_NE(mutex, nullptr);
    IExec->MutexObtain(mutex);
    EXPECT_TRUE(IExec->MutexAttempt(mutex)) << "the holder obtains it again";
    // Each successful obtain needs its own release, the attempt included, so two releases come
    // before the mutex is freed.
    IExec->MutexRelease(mutex);
    IExec->MutexRelease(mutex);
    IExec->FreeSysObject(ASOT_MUTEX, mutex);
}

TEST_F(SysObjects, CallerMemoryIsUsedAndLeftToTheCaller) {
    long live = tavro::LiveAllocations();
    alignas(16) UBYTE buffer[64];
    // The fill pattern tells cleared bytes from untouched ones. The hook's fields must lose it,
    // while byte 40, which lies behind the record, must keep it.
    memset(buffer, 0xFF, sizeof buffer);
    auto *hook = static_cast<Hook *>(IExec->AllocSysObjectTags(ASOT_HOOK, ASO_MemoryOvr, Ptr(buffer), ASOHOOK_Data, 9,
                                                               TAG_DONE));
    ASSERT_EQ(static_cast<void *>(hook), buffer);
    EXPECT_EQ(hook->h_Entry, nullptr) << "the record is cleared";
    EXPECT_EQ(tavro::LiveAllocations(), live);
    IExec->FreeSysObject(ASOT_HOOK, hook);
    // Reading through hook after the free is allowed here because the memory is still the local
    // buffer.
    EXPECT_EQ(hook->h_Data, reinterpret_cast<APTR>(9)) << "the caller's memory is not poisoned";
    EXPECT_EQ(buffer[40], 0xFF);
    // A memory pool does not accept the caller's memory, and the request fails instead of falling
    // back to allocated memory.
    EXPECT_EQ(IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASO_MemoryOvr, Ptr(buffer), TAG_DONE), nullptr);
}

TEST_F(SysObjects, WrongFreesAndUnknownKindsAreReported) {
    long live = tavro::LiveAllocations();
    int local = 0;
    ExpectReported([&] { IExec->FreeSysObject(ASOT_HOOK, &local); }, "not a system object");
    // The kind given does not match, so the call is reported, but the hook is still released under
    // its real kind. That is why the live count is back at its starting value.
    ExpectReported([] { IExec->FreeSysObject(ASOT_PORT, IExec->AllocSysObject(ASOT_HOOK, nullptr)); },
                   "the object is a hook");
    EXPECT_EQ(tavro::LiveAllocations(), live) << "freed as what it is";
    APTR hook = IExec->AllocSysObject(ASOT_HOOK, nullptr);
    // FreeVec must report the object and leave it alive, because the matching FreeSysObject on the
    // next line still has to release it.
    ExpectReported([&] { IExec->FreeVec(hook); }, "came from system object");
    IExec->FreeSysObject(ASOT_HOOK, hook);
    // The pointer is stale by now and serves only as an address. A second free must be recognised
    // from it and reported.
    ExpectReported([&] { IExec->FreeSysObject(ASOT_HOOK, hook); }, "not a system object");
    // A null object is accepted and nothing is freed, whatever kind is named.
    IExec->FreeSysObject(ASOT_HOOK, nullptr);
    for (ULONG kind : {ULONG(ASOT_RMAP), ULONG(ASOT_EXTMEM), 99u}) EXPECT_EQ(IExec->AllocSysObject(kind, nullptr), nullptr);
    EXPECT_EQ(tavro::LiveAllocations(), live);
}

} // namespace
