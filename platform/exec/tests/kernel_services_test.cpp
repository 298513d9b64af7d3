// Kernel services: alerts, processor information, unique IDs, atomics, the debug log.
#include <system_fixture.h>

using tavro::testing::SystemTest;

namespace {

class KernelServices : public SystemTest {};

TEST_F(KernelServices, RecoverableAlertsAreRecordedAndTheSystemGoesOn) {
    // The count runs on across alerts, so the test compares it with a value taken beforehand and
    // expects exactly two more, whatever was raised earlier.
    unsigned long before = tavro::AlertCount();
    IExec->Alert(0x0003800E);
    IExec->Alert(0x01000008);
    EXPECT_EQ(tavro::AlertCount(), before + 2);
    EXPECT_EQ(tavro::LastAlert(), 0x01000008u);
}

TEST_F(KernelServices, ProcessorInformationFollowsTheSetting) {
    tavro::SetCPU(CPUTYPE_PPC460EX, VECTORTYPE_NONE);
    // 99 is a marker: if the call wrote nothing to vector, the marker would stay and the
    // comparison below would fail.
    ULONG model = 0, vector = 99, line = 0;
    IExec->GetCPUInfoTags(GCIT_Model, ULONG(&model), GCIT_VectorUnit, ULONG(&vector), GCIT_CacheLineSize,
                          ULONG(&line), TAG_DONE);
    EXPECT_EQ(model, ULONG(CPUTYPE_PPC460EX));
    EXPECT_EQ(vector, ULONG(VECTORTYPE_NONE));
    EXPECT_EQ(line, 32u);
    EXPECT_EQ(SysBase->ex_CPUModel, ULONG(CPUTYPE_PPC460EX));
    tavro::SetCPU(CPUTYPE_PPC7447, VECTORTYPE_ALTIVEC);
    IExec->GetCPUInfoTags(GCIT_VectorUnit, ULONG(&vector), TAG_DONE);
    EXPECT_EQ(vector, ULONG(VECTORTYPE_ALTIVEC));
}

TEST_F(KernelServices, UniqueIdsAndAtomics) {
    ULONG a = IExec->GetUniqueID(), b = IExec->GetUniqueID();
    EXPECT_NE(a, b);
    ULONG counter = 5;
    // Each call returns the value from before its change. The increment returns 5 and leaves 6,
    // the decrement returns 6 and leaves 5, and the exchange returns that 5 and stores 42.
    EXPECT_EQ(IExec->AtomicIncrement(&counter), 5u);
    EXPECT_EQ(IExec->AtomicDecrement(&counter), 6u);
    EXPECT_EQ(IExec->AtomicExchange(&counter, 42), 5u);
    EXPECT_EQ(counter, 42u);
}

TEST_F(KernelServices, TheKernelVersionCanBeSetForTests) {
    // The version lives in SysBase, which other tests read too, so it is saved here and put back
    // at the end. EXPECT checks don't leave the test early, so a failed one still reaches the
    // restore.
    UWORD v = SysBase->LibNode.lib_Version, r = SysBase->LibNode.lib_Revision;
    tavro::SetKernelVersion(51, 10);
    EXPECT_EQ(SysBase->LibNode.lib_Version, 51);
    EXPECT_EQ(SysBase->LibNode.lib_Revision, 10);
    EXPECT_EQ(IExec->OpenLibrary("exec.library", 52), nullptr);
    tavro::SetKernelVersion(v, r);
}

TEST_F(KernelServices, DebugOutputIsCapturedFormattedByThePlatformRules) {
    tavro::DebugCapture(true);
    // Takes and drops what was captured so far, so the next DebugTake holds just the line printed
    // here.
    tavro::DebugTake();
    IExec->DebugPrintF("[%s/%s] unit %ld at %08lx\n", "drv", "init", 3, 0xBEEF);
    EXPECT_EQ(tavro::DebugTake(), "[drv/init] unit 3 at 0000beef\n");
    tavro::DebugCapture(false);
}

} // namespace
