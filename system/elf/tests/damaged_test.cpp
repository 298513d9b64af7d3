// Damaged objects: each fails with its message, from a file and from memory, and leaves
// nothing allocated behind once closed.
#include "elf_harness.h"
#include <filesystem>
#include <functional>

namespace {

using namespace elftest;

struct Damage {
    const char *what;
    const char *fixture;
    std::function<void(HostImage &)> damage;
    enum { NoHandle, Unusable, LoadFails } outcome;
    ULONG code;             // ElfLoadSeg's result when the handle is there
    const char *debug;      // a piece of the debug output, or NULL
    const char *requester;  // the requester's text, or NULL for none
};

Elf32_Rela &Rela(HostImage &im, ULONG i) {
    return reinterpret_cast<Elf32_Rela *>(im.bytes.data() + im.section(ULONG(im.find(".rela.text"))).sh_offset)[i];
}

const Damage kCases[] = {
    {"truncated header", "sum.o", [](HostImage &im) { im.bytes.resize(40); }, Damage::NoHandle, 0,
     "not a 32-bit big-endian ELF object", nullptr},
    {"64-bit class", "sum.o", [](HostImage &im) { im.bytes[4] = 2; }, Damage::NoHandle, 0, "not a 32-bit", nullptr},
    {"little-endian data", "sum.o", [](HostImage &im) { im.bytes[5] = 1; }, Damage::NoHandle, 0, "not a 32-bit", nullptr},
    {"section headers past the end", "sum.o", [](HostImage &im) { im.header().e_shoff = ULONG(im.bytes.size()) + 0x1000; },
     Damage::Unusable, ELF32_INVALID_HANDLE, "section headers at offset", nullptr},
    {"huge section count", "sum.o", [](HostImage &im) { im.header().e_shnum = 0xFFFF; }, Damage::Unusable,
     ELF32_INVALID_HANDLE, "cannot read 65535 section headers", nullptr},
    {"section headers of another size", "sum.o", [](HostImage &im) { im.header().e_shentsize = 32; }, Damage::Unusable,
     ELF32_INVALID_HANDLE, "no section headers of 40 bytes", nullptr},
    {"section offset past the end", "sum.o",
     [](HostImage &im) { im.section(ULONG(im.find(".text"))).sh_offset = ULONG(im.bytes.size()) + 16; },
     Damage::LoadFails, ELF32_READ_ERROR, nullptr, "READ error"},
    {"huge section size", "sum.o", [](HostImage &im) { im.section(ULONG(im.find(".data"))).sh_size = 0xFFFFFFF0; },
     Damage::LoadFails, ELF32_READ_ERROR, nullptr, "READ error"},
    {"relocation against a missing symbol", "sum.o", [](HostImage &) {}, Damage::LoadFails, ELF32_SYMBOL_NOT_FOUND,
     "Symbol 'scale' is not defined by any loaded object", "Required dynamic symbol 'scale' missing"},
    {"symbol index past the symbol table", "sum.o",
     [](HostImage &im) { Rela(im, 0).r_info = (0xFFFFu << 8) | ELF32_R_TYPE(Rela(im, 0).r_info); }, Damage::LoadFails,
     ELF32_SYMBOL_NOT_FOUND, nullptr, "Required dynamic symbol missing"},
    {"symbol table link out of range", "sum.o", [](HostImage &im) { im.section(ULONG(im.find(".rela.text"))).sh_link = 999; },
     Damage::LoadFails, ELF32_SYMBOL_NOT_FOUND, nullptr, "Required dynamic symbol missing"},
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
         ph[1].p_memsz = 0x7FFFFFF0;
     },
     Damage::Unusable, ELF32_INVALID_HANDLE, nullptr, "Error loading program headers\nFile is likely corrupt"},
};

class Damaged : public ElfTest {
protected:
    ElfHandle *OpenDamaged(HostImage &im, bool fromFile) {
        if (!fromFile)
            return elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(im.bytes.data()), OET_MemorySize,
                                     ULONG(im.bytes.size()), TAG_DONE);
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
            std::string log = tavro::DebugTake();
            if (c.debug) {
                EXPECT_NE(log.find(c.debug), std::string::npos) << log;
            }
            std::vector<std::string> shown = Requesters();
            if (c.requester) {
                EXPECT_EQ(shown, std::vector<std::string>{std::string("ELF Library|") + c.requester + "|OK"});
            } else {
                EXPECT_TRUE(shown.empty()) << shown[0];
            }
            EXPECT_EQ(tavro::LiveAllocations(), live);
        }
    }
    EXPECT_EQ(tavro::MemoryErrors(), 0u);
}

TEST_F(Damaged, AnUnusableHandleFailsEverySectionCall) {
    HostImage im(Fixture("sum.o"));
    im.header().e_shentsize = 32;
    ElfHandle *h = elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(im.bytes.data()), OET_MemorySize,
                                     ULONG(im.bytes.size()), TAG_DONE);
    ASSERT_NE(h, nullptr);
    ULONG count = 0;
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
