// mirabel.library's frame: opened by name, its header, its interface slots, and a
// library that stays in memory with its registry when the last opener goes.
#include "mirabel_fixture.h"
#include <tavro/dos_host.h>
#include <cstring>
#include <string>

namespace {

using Library_ = MirabelTest;

TEST_F(Library_, OpensByNameWithItsHeader) {
    const Library *lib = gMirabel;
    EXPECT_STREQ(lib->lib_Node.ln_Name, "mirabel.library");
    EXPECT_EQ(lib->lib_Node.ln_Type, NT_LIBRARY);
    EXPECT_EQ(lib->lib_Flags, LIBF_CHANGED | LIBF_SUMUSED);
    EXPECT_EQ(lib->lib_Version, 53);
    EXPECT_EQ(lib->lib_Revision, 4);
    EXPECT_STREQ(reinterpret_cast<const char *>(lib->lib_IdString), "mirabel 53.4 (16.7.2012)\r\n");
    // The version asked for is a minimum, so 54 against 53 gives null and there is no opener to
    // close.
    EXPECT_EQ(IExec->OpenLibrary(MIRABELNAME, 54), nullptr) << "a later version is asked for";
    const JITLibBase *base = Base();
    EXPECT_EQ(base->codeBlockSize, 16384u);
    EXPECT_EQ(base->cacheLineSize, 32u) << "the platform's processor";
    EXPECT_EQ(base->kernelBase, SysBase);
    // The hooks installed in dos and in the kernel must be the very ones the library base records.
    EXPECT_EQ(reinterpret_cast<DosLibrary *>(base->dosBase)->dl_SegmentHook, base->dosHook);
    EXPECT_EQ(SysBase->ex_JITHook, base->jitHook);
    Hook *jitHook = base->jitHook;
    EXPECT_EQ(jitHook->h_Data, base);
    EXPECT_EQ(jitHook->h_Entry(jitHook, nullptr, nullptr), 0u) << "the kernel's hook does nothing";
}

TEST_F(Library_, TheMainSlotsAreTheLibrarysAndCountFromBefore) {
    // Views the interface as an array of pointers, so that slots can be checked by number.
    const APTR *slots = reinterpret_cast<const APTR *>(reinterpret_cast<const char *>(jit_) + IFACE_SLOT_OFFSET(0));
    for (int slot = 4; slot <= 12; slot++) {
        EXPECT_NE(slots[slot], nullptr) << "slot " << slot;
        // Comparing with the lower slots covers every pair, so two slots sharing one function
        // would fail.
        for (int other = 4; other < slot; other++) EXPECT_NE(slots[slot], slots[other]) << slot << " " << other;
    }
    EXPECT_EQ(jit_->JITNop(), reinterpret_cast<ULONG>(jit_)) << "its first argument";
    ULONG count = jit_->Data.RefCount;
    // Both calls return the count from before their change: from n, Obtain gives n and leaves n +
    // 1, then Release gives n + 1 and leaves n.
    EXPECT_EQ(jit_->Obtain(jit_), count);
    EXPECT_EQ(jit_->Release(jit_), count + 1);
    EXPECT_EQ(jit_->Data.RefCount, count);
    // So does the manager.
    Interface *manager = IExec->GetInterface(gMirabel, "__library", 1, nullptr);
    ASSERT_NE(manager, nullptr);
    count = manager->Data.RefCount;
    EXPECT_EQ(manager->Obtain(manager), count);
    EXPECT_EQ(manager->Release(manager), count + 1);
    IExec->DropInterface(manager);
}

TEST_F(Library_, TheLastCloseLeavesItLoadedWithItsSegments) {
    jit_->JITAddSegment(0x10000000, 0x100, 0);
    // Every opener goes, the one of this run included; the library stays where it was.
    IExec->DropInterface(reinterpret_cast<Interface *>(gJIT));
    IExec->CloseLibrary(gMirabel);
    // Reading the base after the last close works only because the library stays in memory.
    EXPECT_EQ(gMirabel->lib_OpenCnt, 0);
    EXPECT_NE(IExec->FindName(&SysBase->LibList, MIRABELNAME), nullptr);
    Library *again = IExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION);
    EXPECT_EQ(again, gMirabel);
    // Both pointers are renewed: TearDown goes through jit_, and later tests copy gJIT in SetUp.
    gJIT = jit_ = reinterpret_cast<JITIFace *>(IExec->GetInterface(again, "main", 1, nullptr));
    ASSERT_NE(jit_, nullptr);
    ASSERT_EQ(Segments().size(), 1u);
    // The range added before the close is still there, its end being start plus size: 0x10000000 +
    // 0x100.
    EXPECT_EQ(Segments()[0], (JITSegmentInfo{0x10000000, 0x10000100, 0}));
}

TEST_F(Library_, StartedAsAProgramItSaysItIsNotOne) {
    tavro::ConsoleCapture(true);
    // The result is dropped so that text from before does not end up in what the command said.
    tavro::ConsoleTake();
    long rc = tavro::RunShellLine("LIBS:mirabel.library");
    std::string said = tavro::ConsoleTake();
    tavro::ConsoleCapture(false);
    EXPECT_EQ(rc, RETURN_FAIL);
    char fault[100];
    // The expected text comes from dos itself, so the test does not depend on the wording of the
    // message.
    IDOS->Fault(ERROR_FILE_NOT_OBJECT, MIRABELNAME, fault, sizeof fault);
    EXPECT_EQ(said, std::string(fault) + "\n");
}

} // namespace
