// Loading modules by name from the system tree: the sample library and the sample device.
#include <system_fixture.h>
#include <task_harness.h>
#include "modules/sample.h"
#include <exec/emulation.h>

using tavro::testing::Arg;
using tavro::testing::InstallModule;
using tavro::testing::Ptr;
using tavro::testing::SystemTest;
using tavro::testing::TaskGroup;

namespace {

// Installs the module files once for the whole suite, since the tests open them but don't change
// them. Devices builds on this fixture and uses the same files.
class Modules : public SystemTest {
protected:
    static void SetUpTestSuite() {
        InstallModule(SAMPLE_LIBRARY_FILE, "Libs/sample.library");
        InstallModule(SAMPLE_DEVICE_FILE, "Devs/sample.device");
        InstallModule(NEEDY_LIBRARY_FILE, "Libs/needy.library");
        InstallModule(LOST_LIBRARY_FILE, "Libs/lost.library");
    }
    static bool Loaded(const char *name, List *list) {
        // Forbid keeps other tasks from changing the system list during the search. The hit is
        // turned into a bool before Permit, because the node may be gone once other tasks run
        // again.
        IExec->Forbid();
        bool found = IExec->FindName(list, name) != nullptr;
        IExec->Permit();
        return found;
    }
};

TEST_F(Modules, LibraryIsOpenedByNameAndCalledThroughItsInterface) {
    tavro::DebugCapture(true);
    tavro::DebugTake();
    Library *lib = IExec->OpenLibrary("sample.library", SAMPLE_LIBRARY_VERSION);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_Version, SAMPLE_LIBRARY_VERSION);
    EXPECT_EQ(lib->lib_Revision, 2);
    EXPECT_STREQ(static_cast<char *>(lib->lib_IdString), "$VER: sample.library 7.2 (21.12.2026)");
    EXPECT_EQ(lib->lib_OpenCnt, 1);
    // LIBF_DELEXP is masked out, so the check holds whether or not a delayed expunge is pending.
    EXPECT_EQ(lib->lib_Flags & ~LIBF_DELEXP, LIBF_CHANGED | LIBF_SUMUSED);
    auto *sample = reinterpret_cast<SampleIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->Data.LibBase, lib);
    EXPECT_EQ(sample->Add(40, 2), 42u);
    // The sum takes the data of the user tags and skips the TAG_IGNORE pair: 5 + 7 = 12, without
    // the 100.
    TagItem tags[] = {{TAG_USER + 1, 5}, {TAG_IGNORE, 100}, {TAG_USER + 2, 7}, {TAG_DONE, 0}};
    EXPECT_EQ(sample->SumTagList(tags), 12u);
    EXPECT_EQ(sample->SumTags(TAG_USER + 1, 10, TAG_USER + 2, 20, TAG_USER + 3, 3, TAG_DONE), 33u);
    EXPECT_EQ(IExec->GetInterface(lib, "main", 2, nullptr), nullptr); // no such interface version
    IExec->DropInterface(reinterpret_cast<Interface *>(sample));

    // The same base is shared by a second opener.
    Library *again = IExec->OpenLibrary("sample.library", 0);
    EXPECT_EQ(again, lib);
    EXPECT_EQ(lib->lib_OpenCnt, 2);
    IExec->CloseLibrary(again);
    EXPECT_TRUE(Loaded("sample.library", &SysBase->LibList));
    IExec->CloseLibrary(lib);
    EXPECT_TRUE(Loaded("sample.library", &SysBase->LibList)) << "a closed library stays loaded";
    // Taking the log here also empties it, so the expunge message found after the flush can't have
    // come from the close.
    EXPECT_EQ(tavro::DebugTake().find("sample.library: expunged"), std::string::npos);
    tavro::FlushModules();
    EXPECT_FALSE(Loaded("sample.library", &SysBase->LibList)) << "a flush expunges what nobody has open";
    EXPECT_NE(tavro::DebugTake().find("sample.library: expunged"), std::string::npos);
    tavro::DebugCapture(false);
}

TEST_F(Modules, AReopenAfterAFlushLoadsTheFileAgain) {
    Library *lib = IExec->OpenLibrary("LIBS:sample.library", 0);
    ASSERT_NE(lib, nullptr);
    auto *sample = reinterpret_cast<SampleIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    // InitCount is read through the interface, so the interface has to be fetched again after each
    // reload; a pointer from before the flush would lead into the expunged copy.
    EXPECT_EQ(sample->InitCount(), 1u);
    IExec->DropInterface(reinterpret_cast<Interface *>(sample));
    IExec->CloseLibrary(lib);
    EXPECT_EQ(IExec->OpenLibrary("sample.library", 0), lib) << "still loaded: the same base";
    IExec->CloseLibrary(lib);
    tavro::FlushModules();
    lib = IExec->OpenLibrary("sample.library", 0);
    ASSERT_NE(lib, nullptr);
    sample = reinterpret_cast<SampleIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    // The counter lives in the module's own data. Had the old data survived the flush, the second
    // start would have made it 2.
    EXPECT_EQ(sample->InitCount(), 1u) << "a fresh copy of the file starts its data anew";
    IExec->DropInterface(reinterpret_cast<Interface *>(sample));
    IExec->CloseLibrary(lib);
}

// Body of an opener task. The ULONG argument carries the address of the caller's slot, and the
// opened base goes there; each task gets its own slot, so the two never write to the same place.
ULONG OpenSlowStart(ULONG result) {
    *Ptr<Library *>(result) = IExec->OpenLibrary("slowstart.library", 0);
    return 0;
}

// Two tasks ask for a library at once while its start-up waits: it is loaded and started
// once, and the second opener waits for that and shares the base.
TEST_F(Modules, TwoFirstOpensAtOnceStartTheLibraryOnce) {
    InstallModule(SLOWSTART_LIBRARY_FILE, "Libs/slowstart.library");
    Library *opened[2] = {};
    {
        TaskGroup group;
        // Forbid holds both new tasks back until the second one is spawned. Without it the first
        // could finish its open before the other exists, and the two opens would no longer
        // overlap.
        IExec->Forbid();
        group.Spawn("opener 1", 1, reinterpret_cast<APTR>(&OpenSlowStart), {Arg(&opened[0])});
        group.Spawn("opener 2", 1, reinterpret_cast<APTR>(&OpenSlowStart), {Arg(&opened[1])});
        IExec->Permit();
    }
    // The slots are read after the block has closed and the group is gone, not while the openers
    // may still be writing to them.
    ASSERT_NE(opened[0], nullptr);
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_EQ(opened[0]->lib_OpenCnt, 2);
    auto *sample = reinterpret_cast<SampleIFace *>(IExec->GetInterface(opened[0], "main", 1, nullptr));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->InitCount(), 1u) << "started more than once";
    IExec->DropInterface(reinterpret_cast<Interface *>(sample));
    // Both slots hold the same base, but each open counted once, so it is closed twice.
    for (Library *lib : opened) IExec->CloseLibrary(lib);
}

// What one opener task hands back to the test. error starts at -1, so a task that never got to
// OpenDevice isn't taken for a success, which is 0.
struct DeviceOpener {
    MsgPort *port = nullptr;
    IORequest *io = nullptr;
    BYTE error = -1;
};

ULONG OpenSlowDevice(ULONG o) {
    DeviceOpener *opener = Ptr<DeviceOpener>(o);
    opener->port = IExec->CreateMsgPort();
    opener->io = IExec->CreateIORequest(opener->port, sizeof(IOStdReq));
    opener->error = IExec->OpenDevice("slowstart.device", 0, opener->io, 0);
    return 0;
}

// The same for a device: one start-up, one base for both openers.
TEST_F(Modules, TwoFirstDeviceOpensAtOnceStartTheDeviceOnce) {
    InstallModule(SLOWSTART_DEVICE_FILE, "Devs/slowstart.device");
    tavro::DebugCapture(true);
    tavro::DebugTake();
    DeviceOpener opened[2];
    {
        TaskGroup group;
        IExec->Forbid();
        group.Spawn("opener 1", 1, reinterpret_cast<APTR>(&OpenSlowDevice), {Arg(&opened[0])});
        group.Spawn("opener 2", 1, reinterpret_cast<APTR>(&OpenSlowDevice), {Arg(&opened[1])});
        IExec->Permit();
    }
    std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    for (DeviceOpener &o : opened) EXPECT_EQ(o.error, 0);
    EXPECT_EQ(opened[1].io->io_Device, opened[0].io->io_Device);
    // The start-ups are counted through the debug log: the device prints a line with its init
    // number, so "init 1" must be there and "init 2" must not.
    EXPECT_NE(log.find("slowstart.device: init 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("slowstart.device: init 2"), std::string::npos) << "started more than once";
    for (DeviceOpener &o : opened) {
        // Only a request whose open succeeded is closed; the request and port are deleted either
        // way. The request goes before the port it replies to.
        if (o.error == 0) IExec->CloseDevice(o.io);
        IExec->DeleteIORequest(o.io);
        IExec->DeleteMsgPort(o.port);
    }
}

TEST_F(Modules, TooHighAVersionOrAMissingModuleOpensNothing) {
    // One above the version the file carries is enough to make the open fail.
    EXPECT_EQ(IExec->OpenLibrary("sample.library", SAMPLE_LIBRARY_VERSION + 1), nullptr);
    EXPECT_FALSE(Loaded("sample.library", &SysBase->LibList)) << "nothing is left open";
    EXPECT_EQ(IExec->OpenLibrary("nosuch.library", 0), nullptr);
    EXPECT_EQ(IExec->OpenLibrary("", 0), nullptr);
    EXPECT_EQ(IExec->OpenLibrary(nullptr, 0), nullptr);
    EXPECT_EQ(IExec->OpenLibrary("NOVOLUME:sample.library", 0), nullptr);
}

// A varargs twin takes every pair its caller passes, far beyond what fits in the collector.
TEST_F(Modules, AVarargsTwinTakesLongTagLists) {
    Library *lib = IExec->OpenLibrary("sample.library", 0);
    ASSERT_NE(lib, nullptr);
    auto *sample = reinterpret_cast<SampleIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
    ASSERT_NE(sample, nullptr);
// Each use gives ten pairs with the same data value n, and TAGS50 repeats that five times. Every
// pair carries TAG_USER, so the sum depends on the data and the number of pairs alone.
#define TAGS10(n) TAG_USER, n, TAG_USER, n, TAG_USER, n, TAG_USER, n, TAG_USER, n, TAG_USER, n, TAG_USER, n, \
                  TAG_USER, n, TAG_USER, n, TAG_USER, n
#define TAGS50(n) TAGS10(n), TAGS10(n), TAGS10(n), TAGS10(n), TAGS10(n)
    // Fifty pairs each of 1, 2, 3 and 4 give 50 + 100 + 150 + 200 = 500, so a lost or doubled pair
    // would change the result.
    EXPECT_EQ(sample->SumTags(TAGS50(1), TAGS50(2), TAGS50(3), TAGS50(4), TAG_DONE), 500u) << "200 pairs";
#undef TAGS50
#undef TAGS10
    IExec->DropInterface(reinterpret_cast<Interface *>(sample));
    IExec->CloseLibrary(lib);
}

// The frame opens a module's dependencies before its init and closes them after its
// expunge; one that is missing fails the open with nothing left open.
TEST_F(Modules, DependenciesAreOpenedForTheModuleAndClosedAfterIt) {
    tavro::DebugCapture(true);
    tavro::DebugTake();
    Library *needy = IExec->OpenLibrary("needy.library", 1);
    ASSERT_NE(needy, nullptr);
    // This open does two jobs: it shows the count that needy.library already holds, and it keeps
    // sample.library loaded through the flush below, so its base can still be read afterwards.
    Library *sample = IExec->OpenLibrary("sample.library", 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->lib_OpenCnt, 2) << "needy.library holds it open";
    // A local picture of the interface's layout. The four pointers between Data and Add must stay,
    // or Add would be read from the wrong slot.
    struct NeedyIFace {
        InterfaceData Data;
        APTR standard[4];
        ULONG (*Add)(NeedyIFace *, ULONG, ULONG);
    };
    auto *iface = reinterpret_cast<NeedyIFace *>(IExec->GetInterface(needy, "main", 1, nullptr));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->Add(iface, 40, 2), 42u) << "called through the dependency's interface";
    IExec->DropInterface(reinterpret_cast<Interface *>(iface));
    IExec->CloseLibrary(needy);
    // Closing needy.library alone doesn't release its dependency. The flush expunges it, and that
    // brings the count of sample.library down from 2 to the test's own 1.
    tavro::FlushModules();
    EXPECT_FALSE(Loaded("needy.library", &SysBase->LibList));
    EXPECT_NE(tavro::DebugTake().find("needy.library: expunged"), std::string::npos);
    EXPECT_EQ(sample->lib_OpenCnt, 1) << "closed after the expunge";

    EXPECT_EQ(IExec->OpenLibrary("lost.library", 1), nullptr);
    EXPECT_NE(tavro::DebugTake().find("lost.library: needs nowhere.library 1"), std::string::npos);
    EXPECT_FALSE(Loaded("lost.library", &SysBase->LibList));
    EXPECT_EQ(sample->lib_OpenCnt, 1) << "the dependency opened before the missing one is closed again";
    IExec->CloseLibrary(sample);
    tavro::DebugCapture(false);
}

TEST_F(Modules, The68kJumpTableLeadsToTheNativeTrampolines) {
    Library *lib = IExec->OpenLibrary("sample.library", 0);
    ASSERT_NE(lib, nullptr);
    // Open, Close, Expunge, Reserved, Add, SumTagList, InitCount (rounded to 4)
    EXPECT_EQ(lib->lib_NegSize, 7 * LIB_VECTSIZE + 2);
    Regs68k regs{};
    regs.d[0] = 1000;
    regs.d[1] = 234;
    // The table runs downwards from the base: Open is at -6, and the first function after the four
    // standard entries, Add, is at LIB_USERDEF. Its arguments 1000 and 234 come from D0 and D1,
    // and the sum is both returned and left in D0.
    EXPECT_EQ(IExec->Call68kFunction(lib, LIB_USERDEF, &regs), 1234u);
    EXPECT_EQ(regs.d[0], 1234u);
    // The typed entries take their arguments from D0 on and call the main interface.
    const TagItem tags[] = {{TAG_USER + 1, 40}, {TAG_USER + 2, 2}, {TAG_DONE, 0}};
    Regs68k sum{};
    sum.d[0] = reinterpret_cast<ULONG>(tags);
    // One vector further down is SumTagList, which takes the address of the tag list from D0: 40 +
    // 2 = 42.
    EXPECT_EQ(IExec->Call68kFunction(lib, LIB_USERDEF - LIB_VECTSIZE, &sum), 42u);
    Regs68k count{};
    EXPECT_EQ(IExec->Call68kFunction(lib, LIB_USERDEF - 2 * LIB_VECTSIZE, &count),
              reinterpret_cast<SampleIFace *>(IExec->GetInterface(lib, "main", 1, nullptr))->InitCount());
    // An address inside the jump table counts as 68k code, while the function pointer in IExec
    // counts as native.
    EXPECT_FALSE(IExec->IsNative(reinterpret_cast<UBYTE *>(lib) + LIB_USERDEF));
    EXPECT_TRUE(IExec->IsNative(reinterpret_cast<APTR>(IExec->AllocVec.fn)));
    // A 68k open through the table counts like a native one.
    Regs68k open{};
    // Open returns the base and raises the count to 2, so the test closes the library twice.
    EXPECT_EQ(IExec->Call68kFunction(lib, -6, &open), reinterpret_cast<ULONG>(lib));
    EXPECT_EQ(lib->lib_OpenCnt, 2);
    IExec->CloseLibrary(lib);
    IExec->CloseLibrary(lib);
}

TEST_F(Modules, Real68kCodeIsRefusedClearly) {
    tavro::DebugCapture(true);
    tavro::DebugTake();
    static const UWORD code[] = {0x7001, 0x4E75}; // moveq #1,d0; rts
    Regs68k regs{};
    // Had the code run, moveq would have put 1 in D0. The result 0 goes with the refusal that the
    // log must show.
    EXPECT_EQ(IExec->Emulate68k(const_cast<UWORD *>(code), &regs), 0u);
    EXPECT_NE(tavro::DebugTake().find("cannot run 68k code"), std::string::npos);
    tavro::DebugCapture(false);
}

// Gives each test an open sample.device, unit 1, with a request and a reply port of its own. The
// tests change io_ freely, but must leave it finished and still open, because TearDown closes the
// device through it.
class Devices : public Modules {
protected:
    void SetUp() override {
        Modules::SetUp();
        port_ = IExec->CreateMsgPort();
        io_ = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        ASSERT_EQ(IExec->OpenDevice("sample.device", 1, reinterpret_cast<IORequest *>(io_), 0), 0);
    }
    void TearDown() override {
        // The order matters: closing needs the request, and the request refers to the port. The
        // flush comes after the close, since a device that is still open would stay loaded and
        // fail the check below.
        IExec->CloseDevice(reinterpret_cast<IORequest *>(io_));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io_));
        IExec->DeleteMsgPort(port_);
        tavro::FlushModules();
        EXPECT_FALSE(Loaded("sample.device", &SysBase->DeviceList));
        Modules::TearDown();
    }
    IORequest *req() { return reinterpret_cast<IORequest *>(io_); }
    MsgPort *port_ = nullptr;
    IOStdReq *io_ = nullptr;
};

TEST_F(Devices, QuickIOIsDoneInTheCallerAndNotReplied) {
    io_->io_Command = CMD_READ;
    io_->io_Flags = 0x80; // the device's own high bits survive
    EXPECT_EQ(IExec->DoIO(req()), 0);
    EXPECT_EQ(io_->io_Flags, 0x80 | IOF_QUICK);
    EXPECT_TRUE(IsListEmpty(&port_->mp_MsgList)) << "a quick request is not replied";
    // CheckIO returns the request once it is done. A quick one counts as done although no reply
    // ever reached the port.
    EXPECT_EQ(IExec->CheckIO(req()), req());
}

TEST_F(Devices, QueuedRequestsAreRepliedAndWaitedFor) {
    char text[] = "hello";
    io_->io_Command = CMD_WRITE;
    io_->io_Data = text;
    io_->io_Length = 5;
    EXPECT_EQ(IExec->DoIO(req()), 0) << "DoIO waits for a request the device queued";
    EXPECT_EQ(io_->io_Actual, 5u);
    // The device clears IOF_QUICK when it queues a request, which tells DoIO that it has to wait
    // for the reply.
    EXPECT_EQ(io_->io_Flags & IOF_QUICK, 0);

    // The request can be sent again because DoIO has already waited for it; reusing one that is
    // still queued would corrupt the queue.
    IExec->SendIO(req());
    EXPECT_EQ(IExec->CheckIO(req()), nullptr) << "still queued: the device's task has not run";
    EXPECT_EQ(IExec->WaitIO(req()), 0);
    EXPECT_EQ(IExec->CheckIO(req()), req());
    EXPECT_TRUE(IsListEmpty(&port_->mp_MsgList)) << "WaitIO takes the reply off the port";

    io_->io_Command = CMD_READ;
    IExec->DoIO(req());
    // For CMD_READ this device reports in io_Actual how many writes it has served, here the one
    // from DoIO and the one from SendIO.
    EXPECT_EQ(io_->io_Actual, 2u) << "two writes were served";
}

TEST_F(Devices, AQueuedRequestIsAbortedWithTheAbortedError) {
    char text[] = "x";
    io_->io_Command = CMD_WRITE;
    io_->io_Data = text;
    io_->io_Length = 1;
    IExec->SendIO(req());
    EXPECT_EQ(IExec->AbortIO(req()), 0);
    // AbortIO returning 0 means the abort was accepted. The request still comes back as a reply,
    // so WaitIO is needed before io_ can be used again, and it hands on the error.
    EXPECT_EQ(IExec->WaitIO(req()), IOERR_ABORTED);
    io_->io_Command = CMD_READ;
    IExec->DoIO(req());
    EXPECT_EQ(io_->io_Actual, 0u) << "the aborted request was never served";
}

TEST_F(Devices, BadUnitsAndCommandsFail) {
    // The failing opens get a request of their own, because io_ must keep its open device for the
    // command below and for TearDown.
    IOStdReq other{};
    other.io_Message.mn_ReplyPort = port_;
    EXPECT_EQ(IExec->OpenDevice("sample.device", SAMPLE_UNITS, reinterpret_cast<IORequest *>(&other), 0),
              IOERR_OPENFAIL);
    EXPECT_EQ(IExec->OpenDevice("nosuch.device", 0, reinterpret_cast<IORequest *>(&other), 0), IOERR_OPENFAIL);
    // This goes to the opened device, so the error comes from its handling of an unknown command,
    // not from a failed open.
    io_->io_Command = 0x7777;
    EXPECT_EQ(IExec->DoIO(req()), IOERR_NOCMD);
}

} // namespace
