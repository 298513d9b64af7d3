// Damaged objects: each fails with its message, from a file and from memory, and leaves
// nothing allocated behind once closed.
#include "elf_harness.h"
#include <filesystem>
#include <algorithm>
#include <functional>

namespace {

using namespace elftest;

// Feeds damaged ELF images to the library and checks how each is refused. A table pairs a fixture
// with a change to its bytes, the stage that must fail and the messages expected; one test runs it
// all from a file and then from memory. A second test does both rounds with damaged copies from
// the build, using a memory hook that notes the largest request. These two compare the live
// allocations before the open with those after the close. The last test calls the interface
// methods on an unusable handle.
struct Damage {
    const char *what;
    const char *fixture;
    std::function<void(HostImage &)> damage;
    // NoHandle means the open itself answers NULL. Unusable means a handle comes back with
    // EHF_UNUSABLE set, and it still has to be closed. LoadFails means the flag is clear and the
    // failure comes from ElfLoadSeg.
    enum { NoHandle, Unusable, LoadFails } outcome;
    ULONG code;             // ElfLoadSeg's result when the handle is there
    const char *debug;      // a piece of the debug output, or NULL
    const char *requester;  // the requester's text, or NULL for none
};

// The reference points into im.bytes, so writing through it changes the image, and resizing bytes
// makes it invalid. The fixture must have a .rela.text section, as the index from find is used
// unchecked.
Elf32_Rela &Rela(HostImage &im, ULONG i) {
    return reinterpret_cast<Elf32_Rela *>(im.bytes.data() + im.section(ULONG(im.find(".rela.text"))).sh_offset)[i];
}

// Two entries leave their fixture unchanged, because it fails as built: sum.o by its undefined
// symbol scale, far.o by a branch that does not reach. In the symbol index case r_info keeps the
// relocation type in its low 8 bits and takes 0xFFFF as the index above them. The offset
// 0xFFFFFFFE is there for bounds checks that add: in 32 bits 0xFFFFFFFE + 4 wraps to 2, which
// would look like a small offset inside the section.
const Damage kCases[] = {
    {"truncated header", "sum.o", [](HostImage &im) { im.bytes.resize(40); }, Damage::NoHandle, 0,
     "not a 32-bit big-endian ELF object", nullptr},
    {"64-bit class", "sum.o", [](HostImage &im) { im.bytes[4] = 2; }, Damage::NoHandle, 0, "not a 32-bit", nullptr},
    {"little-endian data", "sum.o", [](HostImage &im) { im.bytes[5] = 1; }, Damage::NoHandle, 0, "not a 32-bit", nullptr},
    {"section headers past the end", "sum.o", [](HostImage &im) { im.header().e_shoff = ULONG(im.bytes.size()) + 0x1000; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "section headers at offset", nullptr},
    {"huge section count", "sum.o", [](HostImage &im) { im.header().e_shnum = 0xFFFF; }, Damage::Unusable,
     ELF32_INVALID_HANDLE, "65535 section headers at offset", nullptr},
    {"section headers of another size", "sum.o", [](HostImage &im) { im.header().e_shentsize = 32; }, Damage::Unusable,
     ELF32_INVALID_HANDLE, "no section headers of 40 bytes", nullptr},
    {"section offset past the end", "sum.o",
     [](HostImage &im) { im.section(ULONG(im.find(".text"))).sh_offset = ULONG(im.bytes.size()) + 16; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "lies outside the file", nullptr},
    {"huge section size", "sum.o", [](HostImage &im) { im.section(ULONG(im.find(".data"))).sh_size = 0xFFFFFFF0; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "is too large", nullptr},
    {"section contents inside the ELF header", "sum.o", [](HostImage &im) { im.section(ULONG(im.find(".text"))).sh_offset = 8; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "overlaps the ELF header", nullptr},
    {"first section header not the empty one", "sum.o", [](HostImage &im) { im.section(0).sh_type = SHT_PROGBITS; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "section 0 is not the empty first entry", nullptr},
    {"section names in no string table", "sum.o", [](HostImage &im) { im.header().e_shstrndx = 1; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "is no string table for the section names", nullptr},
    {"relocation against a missing symbol", "sum.o", [](HostImage &) {}, Damage::LoadFails, ELF32_SYMBOL_NOT_FOUND,
     "Symbol 'scale' is not defined by any loaded object", "Required dynamic symbol 'scale' missing"},
    {"symbol index past the symbol table", "sum.o",
     [](HostImage &im) { Rela(im, 0).r_info = (0xFFFFu << 8) | ELF32_R_TYPE(Rela(im, 0).r_info); }, Damage::LoadFails,
     ELF32_SYMBOL_NOT_FOUND, nullptr, "Required dynamic symbol missing"},
    {"symbol table link out of range", "sum.o", [](HostImage &im) { im.section(ULONG(im.find(".rela.text"))).sh_link = 999; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "links to a section that does not exist", nullptr},
    {"relocation target section out of range", "sum.o",
     [](HostImage &im) { im.section(ULONG(im.find(".rela.text"))).sh_info = 999; }, Damage::LoadFails,
     ELF32_UNKNOWN_RELOC, "names section 999, which does not exist", "Unknown/unsupported Reloc"},
    {"relocation entry size 0", "sum.o", [](HostImage &im) { im.section(ULONG(im.find(".rela.text"))).sh_entsize = 0; },
     Damage::LoadFails, ELF32_OUT_OF_MEMORY, nullptr, "Out of memory"},
    {"relocation past its section", "sum.o", [](HostImage &im) { Rela(im, 0).r_offset = 0x10000; }, Damage::LoadFails,
     ELF32_UNKNOWN_RELOC, "Relocating outside section bounds", "Unknown/unsupported Reloc"},
    {"relocation wrapping below its section", "sum.o", [](HostImage &im) { Rela(im, 0).r_offset = 0xFFFFFFFE; },
     Damage::LoadFails, ELF32_UNKNOWN_RELOC, "Relocating outside section bounds", "Unknown/unsupported Reloc"},
    {"out-of-range branch", "far.o", [](HostImage &) {}, Damage::LoadFails, ELF32_UNKNOWN_RELOC,
     "Reloc \"R_PPC_REL24\" at ", "Unknown/unsupported Reloc"},
    {"program headers of another size", "prog.elf", [](HostImage &im) { im.header().e_phentsize = 16; },
     Damage::Unusable, ELF32_INVALID_HANDLE, nullptr, "Error loading program headers\nFile is likely corrupt"},
    {"huge segment", "prog.elf",
     [](HostImage &im) {
         auto *ph = reinterpret_cast<Elf32_Phdr *>(im.bytes.data() + im.header().e_phoff);
         // This is 16 bytes short of 2 GB, so it is still positive as a signed number, and a test
         // for negative sizes alone would let it through.
         ph[1].p_memsz = 0x7FFFFFF0;
     },
     Damage::Unusable, ELF32_INVALID_HANDLE, "is too large", "Error loading program headers\nFile is likely corrupt"},
};

class Damaged : public ElfTest {
protected:
    // The memory form passes the address of im.bytes itself, so the image has to stay unchanged
    // and alive while the handle is open; the tests let go of it after Close.
    ElfHandle *OpenDamaged(HostImage &im, bool fromFile) {
        if (!fromFile)
            return elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(im.bytes.data()), OET_MemorySize,
                                     ULONG(im.bytes.size()), TAG_DONE);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Open reads the file. Opening it also cuts off whatever the previous case wrote.
        std::ofstream(tavro::HostPath("SYS:elf/damaged"), std::ios::binary)
            .write(reinterpret_cast<const char *>(im.bytes.data()), std::streamsize(im.bytes.size()));
        return Open("damaged");
    }
};

TEST_F(Damaged, EachFailsWithItsMessageAndLeavesNothingBehind) {
    for (bool fromFile : {true, false}) {
        for (const Damage &c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? " (file)" : " (memory)"));
            HostImage im(Fixture(c.fixture));
            c.damage(im);
            // Counted after the image is built and just before the open, so the comparison at the
            // end shows what the library calls left behind.
            long live = tavro::LiveAllocations();
            tavro::DebugTake();
            ElfHandle *h = OpenDamaged(im, fromFile);
            if (c.outcome == Damage::NoHandle) {
                EXPECT_EQ(h, nullptr);
            } else {
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(bool(h->eh_Flags & EHF_UNUSABLE), c.outcome == Damage::Unusable);
                EXPECT_EQ(elf_->ElfLoadSeg(h, nullptr), c.code);
                Close(h);
            }
            // Taken after Close, so the log covers the open, the load attempt and the close
            // together.
            std::string log = tavro::DebugTake();
            if (c.debug) {
                EXPECT_NE(log.find(c.debug), std::string::npos) << log;
            }
            std::vector<std::string> shown = Requesters();
            if (c.requester) {
                EXPECT_EQ(shown, std::vector<std::string>{std::string("ELF Library|") + c.requester + "|OK"});
            } else {
                // shown[0] is evaluated only when the check fails, and then the list has at least
                // one entry.
                EXPECT_TRUE(shown.empty()) << shown[0];
            }
            EXPECT_EQ(tavro::LiveAllocations(), live);
        }
    }
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

// Hands out ordinary memory and remembers the largest piece asked for.
struct CountingMemory {
    // Has to stay the first member: Entry receives the hook's address and casts it straight to
    // CountingMemory.
    struct Hook hook = {};
    ULONG largest = 0;
    CountingMemory() { hook.h_Entry = reinterpret_cast<HOOKFUNC>(Entry); }
    static ULONG Entry(Hook *hook, APTR, APTR message) {
        auto *self = reinterpret_cast<CountingMemory *>(hook);
        auto *msg = static_cast<ElfIOMessage *>(message);
        if (msg->Command == ELFMEM_ALLOC) {
            self->largest = std::max(self->largest, msg->Arg1);
            return reinterpret_cast<ULONG>(IExec->AllocVec(msg->Arg1, MEMF_SHARED | MEMF_CLEAR));
        }
        if (msg->Command == ELFMEM_FREE) IExec->FreeVec(reinterpret_cast<APTR>(msg->Arg1));
        return 0;
    }
};

// Damaged copies of a default-linked shared object, made by the build: each is refused
// when it is opened, before any section or segment is given memory.
TEST_F(Damaged, DamagedTablesAreRefusedBeforeAnythingIsPlaced) {
    // debug is a piece to be found in the log, with its numbers in decimal. Offset 52 is 0x34, the
    // size of an ELF header, so program headers there follow it directly; 4294967040 is
    // 0xFFFFFF00. At 32 bytes each, 65535 program headers would take 2097120 bytes.
    struct Case {
        const char *copy;
        const char *debug;
        bool programHeaders; // refused with the program headers' requester
    } cases[] = {
        {"truncated", "section headers at offset", false},
        {"shoff1", "section headers at offset 1 overlap the ELF header", false},
        {"shoff34", "section headers at offset 52 overlap the program headers", false},
        {"hugesection", "lies outside the file", false},
        {"hugesegment", "is too large", true},
        {"segmentoffset", "(offset 4294967040, ", true},
        {"phnum", "65535 program headers at offset 52 overlap the ELF header or lie outside the file", true},
    };
    for (bool fromFile : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.copy) + (fromFile ? " (file)" : " (memory)"));
            HostImage im(Fixture(std::string("damaged_") + c.copy + ".so"));
            CountingMemory memory;
            long live = tavro::LiveAllocations();
            tavro::DebugTake();
            ElfHandle *h;
            if (fromFile) {
                // The copy from the previous case can still be there, and copy_file would fail on
                // it without overwrite_existing.
                std::filesystem::copy_file(Fixture(std::string("damaged_") + c.copy + ".so"),
                                           tavro::HostPath("SYS:elf/damaged"),
                                           std::filesystem::copy_options::overwrite_existing);
                h = elf_->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>("SYS:elf/damaged"), OET_MemFuncHook,
                                      reinterpret_cast<ULONG>(&memory.hook), TAG_DONE);
            } else {
                h = elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(im.bytes.data()), OET_MemorySize,
                                      ULONG(im.bytes.size()), OET_MemFuncHook, reinterpret_cast<ULONG>(&memory.hook),
                                      TAG_DONE);
            }
            ASSERT_NE(h, nullptr);
            EXPECT_TRUE(h->eh_Flags & EHF_UNUSABLE);
            EXPECT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_INVALID_HANDLE);
            Close(h);
            // Read after the load attempt and the close, so a request made at any of these stages
            // counts. One single piece of 4096 bytes or more is enough to fail the case.
            EXPECT_LT(memory.largest, 4096u) << "only the handle itself";
            std::string log = tavro::DebugTake();
            EXPECT_NE(log.find(c.debug), std::string::npos) << log;
            std::vector<std::string> shown = Requesters();
            if (c.programHeaders)
                EXPECT_EQ(shown, std::vector<std::string>{"ELF Library|Error loading program headers\nFile is likely corrupt|OK"});
            else
                EXPECT_TRUE(shown.empty()) << shown[0];
            EXPECT_EQ(tavro::LiveAllocations(), live);
        }
    }
}

TEST_F(Damaged, AnUnusableHandleFailsEverySectionCall) {
    HostImage im(Fixture("sum.o"));
    // 32 in place of the 40 bytes of an Elf32_Shdr makes the open refuse the section headers, yet
    // a handle still comes back.
    im.header().e_shentsize = 32;
    ElfHandle *h = elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(im.bytes.data()), OET_MemorySize,
                                     ULONG(im.bytes.size()), TAG_DONE);
    ASSERT_NE(h, nullptr);
    ULONG count = 0;
    // From here on each method must answer with its own failure value, be it 0, NULL, FALSE or 2,
    // without relying on the section headers that were refused.
    EXPECT_EQ(elf_->GetElfAttrsTags(h, EAT_NumSections, reinterpret_cast<ULONG>(&count), TAG_DONE), 0u);
    EXPECT_EQ(elf_->GetSectionHeaderTags(h, GST_SectionIndex, 1, TAG_DONE), nullptr);
    EXPECT_EQ(elf_->GetSectionTags(h, GST_SectionIndex, 1, TAG_DONE), nullptr);
    EXPECT_EQ(elf_->AddressToSection(h, im.bytes.data()), 2);
    EXPECT_EQ(elf_->GetElfString(h, 20, 1), nullptr);
    ElfSymbolQuery q = {};
    q.Flags = ELF32_SQ_BYNAME;
    q.Name = const_cast<STRPTR>("sum_scaled");
    EXPECT_EQ(elf_->SymbolQuery(h, 1, &q), 0u);
    EXPECT_FALSE(elf_->RelocateSectionTags(h, GST_SectionIndex, 1, TAG_DONE));
    EXPECT_EQ(elf_->SetElfAttrsTags(h, EAT_CallerFlag, 1, TAG_DONE), 2u);
    EXPECT_EQ(elf_->CopyDataSegment(h, nullptr), nullptr);
    Close(h);
}

} // namespace
