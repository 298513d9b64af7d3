// Executables: loaded, relocated through the relocations their link kept and run; "_start"
// reported without loading; private data-segment copies; protection and its reports.
#include "elf_harness.h"

namespace {

using namespace elftest;

// Loads linked executables through ElfLoadSeg or ElfLoadSegTags and checks the result in memory:
// code is called at the reported start address, data copies are followed through their pointers,
// and page attributes and debug output are compared with what the sections call for. Symbol and
// section addresses come from the host's reading of the file and are turned into loaded ones by
// their distance from the section start. Tests that raise the debug level put the old one back at
// the end.
class LoadSeg : public ElfTest {
protected:
    // Each call obtains the interface anew; the caller gives it back with DropInterface.
    DebugIFace *Debug() {
        return reinterpret_cast<DebugIFace *>(IExec->GetInterface(reinterpret_cast<Library *>(SysBase), "debug", 1, nullptr));
    }
};

TEST_F(LoadSeg, AnExecutableWithoutDynamicSectionLoadsAndRuns) {
    ElfHandle *h = Open("prog.elf");
    ULONG start = 0;
    ASSERT_EQ(elf_->ElfLoadSegTags(h, ELS_StartAddress, reinterpret_cast<ULONG>(&start), TAG_DONE), ELF32_NO_ERROR)
        << tavro::DebugTake();
    ASSERT_NE(start, 0u);
    // Calls the loaded code directly, as a function without arguments; it has to return 135.
    EXPECT_EQ(Code<int (*)()>(start)(), 5 + 30 + 100);
    EXPECT_EQ(h->eh_Dynamic, nullptr);
    // With no dynamic section there are no needed libraries to name, so the list stays empty.
    EXPECT_TRUE(IsListEmpty(&h->eh_SharedObjects));
    EXPECT_TRUE(Requesters().empty());
    Close(h);
}

TEST_F(LoadSeg, OnlyReportingStartLoadsAndRelocatesNothing) {
    HostImage file(Fixture("prog.elf"));
    ElfHandle *h = Open("prog.elf");
    ULONG start = 0;
    ASSERT_EQ(elf_->ElfLoadSegTags(h, ELS_NoLoad, TRUE, ELS_StartAddress, reinterpret_cast<ULONG>(&start), TAG_DONE),
              ELF32_NO_ERROR);
    // Finding "_start" needs its section; it is there as the file has it.
    auto *text = static_cast<UBYTE *>(Section(h, ".text", FALSE));
    ASSERT_NE(text, nullptr);
    // If "_start" is linked 0x40 bytes after the start of .text, it is expected 0x40 bytes after
    // the loaded section.
    EXPECT_EQ(start, reinterpret_cast<ULONG>(text) + file.symbol("_start") - file.section(ULONG(file.find(".text"))).sh_addr);
    std::vector<UBYTE> unrelocated = file.contents(".text");
    // Applied relocations would alter the code bytes, so equality with the file shows that none
    // were.
    EXPECT_EQ(0, memcmp(text, unrelocated.data(), unrelocated.size()));
    EXPECT_EQ(Section(h, ".rodata", FALSE), nullptr);
    Close(h);
}

TEST_F(LoadSeg, ADataCopyPointsIntoItselfAndAtTheSharedCode) {
    HostImage file(Fixture("prog.elf"));
    ElfHandle *h = Open("prog.elf");
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_NO_ERROR);
    ULONG dataAddr = file.section(ULONG(file.find(".data"))).sh_addr;
    // Finds a variable by name in any instance of .data, original or copy, by its link distance
    // from the section start. The result counts in ULONGs, so scratch[3] is 12 bytes in.
    auto field = [&](UBYTE *data, const char *name) {
        return reinterpret_cast<ULONG *>(data + file.symbol(name) - dataAddr);
    };
    auto *data = static_cast<UBYTE *>(Section(h, ".data"));
    // The running instance has written into its uninitialised data.
    field(data, "scratch")[3] = 7;
    ULONG offset = 99;
    auto *one = static_cast<UBYTE *>(elf_->CopyDataSegment(h, &offset));
    auto *two = static_cast<UBYTE *>(elf_->CopyDataSegment(h, &offset));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // A copy begins where the segment does, not where .data does; offset is the distance between
    // them, and copy + offset is the copy's .data.
    EXPECT_EQ(offset, dataAddr - h->eh_Segments[0].esg_VAddr);
    for (UBYTE *copy : {one, two}) {
        UBYTE *copyData = copy + offset;
        // counter_ref holds an address, so a plain byte copy would still point at the original's
        // counter. Each copy needs it adjusted to its own.
        EXPECT_EQ(*field(copyData, "counter_ref"), reinterpret_cast<ULONG>(field(copyData, "counter")));
        EXPECT_EQ(*field(copyData, "getter"), *field(data, "getter")) << "code stays shared";
        EXPECT_EQ(*field(copyData, "counter"), 5u);
        // The 7 written into the original's scratch must not show up in a copy.
        EXPECT_EQ(field(copyData, "scratch")[3], 0u) << ".bss starts cleared";
    }
    *field(one + offset, "counter") = 1;
    // Writing 1 into the first copy leaves the 5 in the second and in the original, so the three
    // share no data.
    EXPECT_EQ(*field(two + offset, "counter"), 5u);
    EXPECT_EQ(*field(data, "counter"), 5u);
    // Copies are given back through the handle they came from, so this happens before Close.
    elf_->FreeDataSegmentCopy(h, one);
    elf_->FreeDataSegmentCopy(h, two);
    Close(h);
}

TEST_F(LoadSeg, CodeAndReadOnlyDataAreProtected) {
    auto *mmu = reinterpret_cast<MMUIFace *>(IExec->GetInterface(reinterpret_cast<Library *>(SysBase), "mmu", 1, nullptr));
    ASSERT_NE(mmu, nullptr);
    ElfHandle *h = Open("prog.elf");
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_NO_ERROR);
    // The whole attribute value is compared, so an extra write permission would fail the test too.
    EXPECT_EQ(mmu->GetMemoryAttrs(Section(h, ".text"), 0), ULONG(MEMATTRF_READ_ONLY | MEMATTRF_EXECUTE));
    // .rodata lies in the text segment of this file and is expected to have the same attributes as
    // the code, execute included.
    EXPECT_EQ(mmu->GetMemoryAttrs(Section(h, ".rodata"), 0), ULONG(MEMATTRF_READ_ONLY | MEMATTRF_EXECUTE));
    Close(h);
    IExec->DropInterface(reinterpret_cast<Interface *>(mmu));
}

TEST_F(LoadSeg, ReadOnlyDataInAWritableSegmentStaysAndIsReportedFromLevelFive) {
    DebugIFace *debug = Debug();
    ASSERT_NE(debug, nullptr);
    // SetDebugLevel returns the previous level, which is kept for the end of the test.
    ULONG old = debug->SetDebugLevel(4);
    ElfHandle *h = Open("prog_rw.elf");
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_NO_ERROR);
    EXPECT_EQ(tavro::DebugTake().find("has read-only flag"), std::string::npos) << "quiet at level 4";
    Close(h);

    debug->SetDebugLevel(5);
    // The object is opened and loaded again because the report is made during loading.
    h = Open("prog_rw.elf");
    ULONG start = 0;
    ASSERT_EQ(elf_->ElfLoadSegTags(h, ELS_StartAddress, reinterpret_cast<ULONG>(&start), TAG_DONE), ELF32_NO_ERROR);
    auto *ro = static_cast<UBYTE *>(Section(h, ".ro_in_rw"));
    char line[512];
    // The line is built from the loaded address; the section is 8 bytes long and the printed end
    // is the first address after it.
    snprintf(line, sizeof line,
             "[elf] .ro_in_rw 0x%08lx-0x%08lx %s (sh_flags 0x02)\n      has read-only flag in section header\n"
             "      but is located in a read-write section of the program header\n      (linker (script) error?)\n",
             (unsigned long)reinterpret_cast<ULONG>(ro), (unsigned long)reinterpret_cast<ULONG>(ro + 8), h->eh_FileName);
    EXPECT_NE(tavro::DebugTake().find(line), std::string::npos) << line;
    // The complaint does not stop the load: the program still runs and returns 7.
    EXPECT_EQ(Code<int (*)()>(start)(), 7);
    Close(h);

    // At level 10 a section that was made read-only is reported as well, here the 16 bytes of
    // .rodata.
    debug->SetDebugLevel(10);
    h = Open("prog.elf");
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_NO_ERROR);
    auto *rodata = static_cast<UBYTE *>(Section(h, ".rodata"));
    snprintf(line, sizeof line, "[elf] .rodata 0x%08lx-0x%08lx %s (sh_flags 0x02) read-only\n",
             (unsigned long)reinterpret_cast<ULONG>(rodata), (unsigned long)reinterpret_cast<ULONG>(rodata + 16),
             h->eh_FileName);
    EXPECT_NE(tavro::DebugTake().find(line), std::string::npos) << line;
    Close(h);
    debug->SetDebugLevel(old);
    IExec->DropInterface(reinterpret_cast<Interface *>(debug));
}

} // namespace
