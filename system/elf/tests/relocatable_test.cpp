// Relocatable objects made by the cross compiler: loaded, relocated, resolved and run;
// relocated at the linker's addresses through a memory hook and compared with the link.
#include "elf_harness.h"
#include <set>
#include <sys/mman.h>

namespace {

using namespace elftest;

class Relocatable : public ElfTest {};

TEST_F(Relocatable, SumsItsDataAndCallsIntoAnotherObject) {
    // The handle comes before any load, because the object that defines the function sum.o calls
    // has to be open when relocation looks its name up.
    ElfHandle *sum = Open("sum.o");
    ASSERT_NE(sum, nullptr);
    APTR scale = elf_->DLOpen(sum, "libscale.so", 0);
    ASSERT_NE(scale, nullptr) << tavro::DebugTake();
    ASSERT_EQ(elf_->ElfLoadSeg(sum, nullptr), ELF32_NO_ERROR) << tavro::DebugTake();
    ULONG fn = Symbol(sum, "sum_scaled");
    ASSERT_NE(fn, 0u);
    // The data adds up to 21, and the called function multiplies by 10 before 1 is added. The
    // result 211 therefore needs both the data references and the call across objects to be
    // relocated.
    EXPECT_EQ(Code<int (*)()>(fn)(), 10 * 21 + 1);

    // The debug sections' relocations target sections that were never loaded: nothing to do.
    EXPECT_EQ(Section(sum, ".debug_info", FALSE), nullptr);
    // The data the code sums is the loaded .data, not the file's.
    auto *values = static_cast<int *>(Section(sum, ".data"));
    // The first value was 1, so the sum becomes 21 - 1 + 100 = 120. The second call gives 1201
    // only if the code's references lead to this very section.
    values[0] = 100;
    EXPECT_EQ(Code<int (*)()>(fn)(), 10 * 120 + 1);
    EXPECT_TRUE(Requesters().empty());
    Close(sum);
}

// Hands out the linker's addresses for the sections the link placed, and ordinary memory
// for everything else.
struct FixedPlacement {
    // Must stay the first member: Entry gets a pointer to the hook and casts it back to the whole
    // struct.
    struct Hook hook = {};
    // Section name to link address; a name that is absent here gets ordinary memory.
    std::map<std::string, ULONG> at;
    // Blocks handed out by AllocVec and not yet given back. An empty set after the handle is
    // closed shows that nothing leaked.
    std::set<APTR> ordinary;
    // Arg1 is a size when allocating and an address when freeing. Arg2 carries the section's name
    // on allocation and may be null.
    static ULONG Entry(Hook *hook, APTR, APTR message) {
        auto *self = reinterpret_cast<FixedPlacement *>(hook);
        auto *msg = static_cast<ElfIOMessage *>(message);
        const char *name = reinterpret_cast<const char *>(msg->Arg2);
        if (msg->Command == ELFMEM_ALLOC) {
            // A placed address is not entered in the ordinary set, so a later free request for it
            // falls through and does nothing. The memory is also returned as it is, not cleared.
            if (name && self->at.count(name)) return self->at[name];
            APTR p = IExec->AllocVec(msg->Arg1, MEMF_SHARED | MEMF_CLEAR);
            self->ordinary.insert(p);
            return reinterpret_cast<ULONG>(p);
        }
        // erase returns 1 for a block this hook allocated and 0 for any other address, so FreeVec
        // never sees a link address, nor the same block twice.
        if (msg->Command == ELFMEM_FREE && self->ordinary.erase(reinterpret_cast<APTR>(msg->Arg1)))
            IExec->FreeVec(reinterpret_cast<APTR>(msg->Arg1));
        return 0;
    }
    FixedPlacement() { hook.h_Entry = Entry; }
};

TEST_F(Relocatable, RelocatedAtTheLinkersAddressesEqualsTheLink) {
    HostImage linked(Fixture("golden.elf"));
    const ULONG base = linked.section(ULONG(linked.find(".text"))).sh_addr;
    // The mapping starts at .text and covers 64 KB, so every placed section must lie at or above
    // .text and end within that range. The flag refuses to replace an existing mapping, and
    // comparing the result with base also catches a mapping put elsewhere.
    void *region = mmap(reinterpret_cast<void *>(base), 0x10000, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(region, reinterpret_cast<void *>(base)) << "the link's addresses are taken";
    memset(region, 0xEE, 0x10000); // what the loader does not write stays visible
    FixedPlacement placement;
    const char *placed[] = {".text", ".text.other", ".data", ".sdata", ".bss"};
    for (const char *n : placed) placement.at[n] = linked.section(ULONG(linked.find(n))).sh_addr;

    // The hook is tied to the handle from the opening on and is called again while it closes, so
    // placement has to outlive the handle.
    ElfHandle *h = elf_->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>("SYS:elf/golden.o"), OET_MemFuncHook,
                                     reinterpret_cast<ULONG>(&placement.hook), TAG_DONE);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_NO_ERROR) << tavro::DebugTake();
    // .bss is left out because the linked file holds no bytes for it; it is compared with zeroes
    // below.
    for (const char *n : {".text", ".text.other", ".data", ".sdata"}) {
        SCOPED_TRACE(n);
        std::vector<UBYTE> expected = linked.contents(n);
        ASSERT_EQ(Section(h, n, FALSE), reinterpret_cast<APTR>(placement.at[n]));
        EXPECT_EQ(0, memcmp(reinterpret_cast<APTR>(placement.at[n]), expected.data(), expected.size()));
    }
    // The region was filled with 0xEE and the hook returns it uncleared, so zeroes in these 64
    // bytes can only have been written by the load.
    std::vector<UBYTE> zeroes(64, 0);
    EXPECT_EQ(0, memcmp(reinterpret_cast<APTR>(placement.at[".bss"]), zeroes.data(), zeroes.size()));
    EXPECT_EQ(h->eh_SDABase, linked.symbol("_SDA_BASE_"));
    Close(h);
    // Checked after Close, which sends the last free requests, and before the region is unmapped.
    EXPECT_TRUE(placement.ordinary.empty()) << "everything the hook gave went back to it";
    munmap(region, 0x10000);
}

// A copy of a fixture in memory that a test may damage before loading it.
struct Image : HostImage {
    using HostImage::HostImage;
    // Returns a reference into the image's bytes, so writing through it changes what is loaded
    // next. The section must exist and i, counted from 0, must be within it. The parameter hides
    // the method of the same name, hence this->.
    Elf32_Rela &rela(const std::string &section, ULONG i) {
        return reinterpret_cast<Elf32_Rela *>(bytes.data() + this->section(ULONG(find(section))).sh_offset)[i];
    }
};

// Passes the address and size of the caller's bytes, so the callers keep the image alive and
// unchanged until the handle is closed.
ElfHandle *OpenImage(ElfIFace *elf, Image &image) {
    return elf->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(image.bytes.data()), OET_MemorySize,
                            ULONG(image.bytes.size()), TAG_DONE);
}

TEST_F(Relocatable, ABranchInTheLastWordIsAppliedOneFurtherIsOutside) {
    Image edge(Fixture("edge.o"));
    ElfHandle *h = OpenImage(elf_, edge);
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_NO_ERROR);
    auto *text = static_cast<ULONG *>(Section(h, ".text"));
    // The branch is at offset 8 and its target at offset 0. The distance -8, masked to 0x03FFFFF8
    // and joined to the opcode 0x48000000, gives 0x4BFFFFF8.
    EXPECT_EQ(text[2], 0x4BFFFFF8u) << "b edge, eight bytes back";
    Close(h);

    // Moves the target from offset 8 to 12. The section is 12 bytes long, so this is the first
    // word outside it.
    edge.rela(".rela.text", 0).r_offset += 4;
    h = OpenImage(elf_, edge);
    tavro::DebugTake();
    ASSERT_EQ(elf_->ElfLoadSeg(h, nullptr), ELF32_UNKNOWN_RELOC);
    // The section can still be asked for after the failed load. Its last byte, at offset 11, is
    // the top that the message prints, and the refused target is the byte after it.
    auto *top = static_cast<UBYTE *>(Section(h, ".text")) + 11;
    char expected[200];
    snprintf(expected, sizeof expected,
             "[elf]*** ERROR: Relocating outside section bounds\n         Target is %p, section top at %p\n",
             static_cast<void *>(top + 1), static_cast<void *>(top));
    EXPECT_NE(tavro::DebugTake().find(expected), std::string::npos);
    EXPECT_EQ(Requesters(), std::vector<std::string>{"ELF Library|Unknown/unsupported Reloc|OK"});
    Close(h);
}

TEST_F(Relocatable, TypesOutsideTheSetFailAndNameTheirTypeTheSystemsOwnAreSkipped) {
    struct Case {
        UBYTE type;
        const char *line; // NULL: skipped, the load succeeds
    } cases[] = {
        {2, "[elf] Unsupported Reloc \"R_PPC_ADDR24\"\n"},
        {68, "[elf] Unsupported Reloc \"R_PPC_DTPMOD32\"\n"},
        {200, "[elf] Unsupported Reloc \"R_PPC_MORPHOS_DREL\"\n"},
        {203, "[elf] Unsupported Reloc \"R_PPC_MORPHOS_DREL_HA\"\n"},
        {140, "[elf] Unsupported Reloc \"Unknown reloc 140\"\n"},
        {210, nullptr},
        {213, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        // A fresh copy for each case, so that one altered type does not carry over to the next.
        Image edge(Fixture("edge.o"));
        Elf32_Rela &r = edge.rela(".rela.text", 0);
        // The low eight bits hold the type and the bits above them the symbol index, which is
        // kept: 0x30A with type 210 becomes 0x3D2.
        r.r_info = (r.r_info & ~0xFFu) | c.type;
        ElfHandle *h = OpenImage(elf_, edge);
        tavro::DebugTake();
        ULONG code = elf_->ElfLoadSeg(h, nullptr);
        std::string log = tavro::DebugTake();
        if (c.line) {
            EXPECT_EQ(code, ELF32_UNKNOWN_RELOC);
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
            // Takes the failed load's requester away, so that it does not pile up over the cases.
            Requesters();
        } else {
            EXPECT_EQ(code, ELF32_NO_ERROR) << log;
            // A branch with distance zero, where an applied relocation would have left 0x4BFFFFF8.
            EXPECT_EQ(static_cast<ULONG *>(Section(h, ".text"))[2], 0x48000000u) << "left as the file has it";
        }
        Close(h);
    }
}

TEST_F(Relocatable, RelocateSectionAppliesTheSectionsOwnRelocationsOnRequest) {
    ElfHandle *h = Open("edge.o");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(elf_->RelocateSectionTags(h, GST_SectionName, reinterpret_cast<ULONG>(".text"), GST_Load, FALSE, TAG_DONE))
        << "not loaded and not allowed to be";
    // Without GST_Load the call may load the section itself. ElfLoadSeg never runs in this test,
    // so the patched branch below comes from this call alone.
    ASSERT_TRUE(elf_->RelocateSectionTags(h, GST_SectionName, reinterpret_cast<ULONG>(".text"), TAG_DONE));
    EXPECT_EQ(static_cast<ULONG *>(Section(h, ".text"))[2], 0x4BFFFFF8u);
    Close(h);
}

} // namespace
