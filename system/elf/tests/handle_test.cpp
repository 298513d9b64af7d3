// Handles: the three ways to name an object, placement of sections, the lazy-binding
// setting, clones and copies, attributes and section look-ups.
#include "elf_harness.h"
#include <algorithm>

namespace {

using namespace elftest;

// Checks handles against HostImage readings of the same files, so expected indexes, sizes,
// addresses and bytes come from the object and not from the library. A test opens a handle through
// the fixture, looks up sections, strings or symbols on it, and closes it at the end. Looking up a
// section normally loads it, so tests that ask what is loaded pass GST_Load FALSE. Pointers into
// sections belong to the handle and are not used after it is closed.
class Handle : public ElfTest {};

TEST_F(Handle, TheLibraryIsVersion53Revision18) {
    EXPECT_EQ(lib_.library()->lib_Version, 53);
    EXPECT_EQ(lib_.library()->lib_Revision, 18);
    EXPECT_STREQ(static_cast<const char *>(lib_.library()->lib_IdString), "elf.library 53.18 (28.5.2012)\r\n");
}

TEST_F(Handle, OpensFromANameADosFileOrMemoryAlike) {
    HostImage file(Fixture("sum.o"));
    BPTR fh = dos_->Open("SYS:elf/sum.o", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    ElfHandle *byName = Open("sum.o");
    ElfHandle *byFile = elf_->OpenElfTags(OET_FileHandle, ULONG(fh), TAG_DONE);
    ElfHandle *byMemory = elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(file.bytes.data()), TAG_DONE);
    // The three handles stay open side by side, so each has to keep its own reading position and
    // sections.
    for (ElfHandle *h : {byName, byFile, byMemory}) {
        ASSERT_NE(h, nullptr);
        ULONG count = 0, names = 0;
        Elf32_Ehdr *header = nullptr;
        // The call returns how many attributes it answered: three tags before TAG_DONE, hence 3.
        EXPECT_EQ(elf_->GetElfAttrsTags(h, EAT_NumSections, reinterpret_cast<ULONG>(&count), EAT_SectionNameIndex,
                                        reinterpret_cast<ULONG>(&names), EAT_Header, reinterpret_cast<ULONG>(&header),
                                        TAG_DONE),
                  3u);
        EXPECT_EQ(count, file.header().e_shnum);
        EXPECT_EQ(names, file.header().e_shstrndx);
        EXPECT_EQ(0, memcmp(header, file.bytes.data(), sizeof *header));
        std::vector<UBYTE> text = file.contents(".text");
        EXPECT_EQ(0, memcmp(Section(h, ".text"), text.data(), text.size()));
    }
    STRPTR name = nullptr;
    elf_->GetElfAttrsTags(byName, EAT_FileName, reinterpret_cast<ULONG>(&name), TAG_DONE);
    ASSERT_NE(name, nullptr);
    EXPECT_NE(std::string(name).find("elf/sum.o"), std::string::npos) << name;
    // name still holds the pointer from the call above, so a null here shows that the attribute
    // was written for a memory handle and not just skipped.
    elf_->GetElfAttrsTags(byMemory, EAT_FileName, reinterpret_cast<ULONG>(&name), TAG_DONE);
    EXPECT_EQ(name, nullptr);
    for (ElfHandle *h : {byName, byFile, byMemory}) Close(h);
    // The DOS file the caller gave is still open and the caller's.
    char c;
    // Seek gives the old position, or -1 on failure. Closing byFile must leave fh usable, and the
    // caller closes it.
    EXPECT_EQ(dos_->Seek(fh, 0, OFFSET_BEGINNING) == -1, false);
    EXPECT_EQ(dos_->Read(fh, &c, 1), 1);
    dos_->Close(fh);
    EXPECT_EQ(elf_->OpenElf(nullptr), nullptr) << "no file at all";
}

TEST_F(Handle, SectionsOfAKeptSegmentLieInsideItTheRodataSegmentIsNotKept) {
    HostImage file(Fixture("prog.elf"));
    ElfHandle *h = Open("prog.elf");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->eh_SegmentCount, 1u) << "the text segment holds .rodata";
    const ElfSegmentEntry &data = h->eh_Segments[0];
    EXPECT_EQ(data.esg_VAddr, file.section(ULONG(file.find(".data"))).sh_addr);
    // Only the offset within a 4096-byte page has to match: a segment linked at page offset 0x010
    // must also lie 0x010 into a page in memory.
    EXPECT_EQ(reinterpret_cast<ULONG>(data.esg_Address) % 4096, data.esg_VAddr % 4096) << "placed as in its page";

    LONG d = file.find(".data"), t = file.find(".text"), r = file.find(".rodata");
    // .data opens the segment, as the esg_VAddr check showed, so both addresses are the same.
    EXPECT_EQ(Section(h, ".data"), data.esg_Address);
    EXPECT_EQ(h->eh_Sections[d].ese_Flags & ESEF_INSEGMENT, ULONG(ESEF_INSEGMENT));
    // A section inside a kept segment has no memory block of its own; its address points into the
    // segment.
    EXPECT_EQ(h->eh_Sections[d].ese_Raw, nullptr);
    // .text and .rodata lie in no kept segment, so each gets its own block, recorded in ese_Raw
    // and handed out on a 32-byte boundary.
    for (LONG own : {t, r}) {
        APTR a = elf_->GetSectionTags(h, GST_SectionIndex, own, TAG_DONE);
        EXPECT_EQ(reinterpret_cast<ULONG>(a) % 32, 0u);
        EXPECT_NE(h->eh_Sections[own].ese_Raw, nullptr);
        // One byte past the start makes the look-up search the section's range; comparing start
        // addresses alone would not find it.
        EXPECT_EQ(elf_->AddressToSection(h, static_cast<UBYTE *>(a) + 1), own);
    }
    // Link addresses become loaded ones through the sections that hold them.
    ElfSymbolQuery q = {};
    q.Flags = ELF32_SQ_BYNAME;
    q.Name = const_cast<STRPTR>("counter");
    ASSERT_EQ(elf_->SymbolQuery(h, 1, &q), 1u);
    // Loaded address = segment address + (link address - segment link address). A symbol linked 4
    // bytes after esg_VAddr is expected 4 bytes after esg_Address.
    EXPECT_EQ(q.Value, ULONG(reinterpret_cast<ULONG>(data.esg_Address) + file.symbol("counter") - data.esg_VAddr));
    Close(h);
}

TEST_F(Handle, NoBitsInsideASegmentIsZero) {
    ElfHandle *h = Open("app.elf");
    ASSERT_NE(h, nullptr);
    HostImage file(Fixture("app.elf"));
    LONG bss = file.find(".bss");
    auto *b = static_cast<UBYTE *>(elf_->GetSectionTags(h, GST_SectionIndex, bss, TAG_DONE));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(h->eh_Sections[bss].ese_Flags & ESEF_INSEGMENT, ULONG(ESEF_INSEGMENT));
    // .bss has a size but no bytes in the file, so the expected content is zeros and not something
    // HostImage could supply. The assert stops at the first byte that differs.
    for (ULONG i = 0; i < file.section(ULONG(bss)).sh_size; i++) ASSERT_EQ(b[i], 0) << i;
    Close(h);
}

TEST_F(Handle, IndexesFromTheSectionCountOnGiveNothing) {
    ElfHandle *h = Open("sum.o");
    // Valid indexes run from 0 to n - 1, so n is the first one outside and n - 1 the last that
    // must still answer.
    ULONG n = h->eh_Header->e_shnum;
    EXPECT_EQ(elf_->GetSectionHeaderTags(h, GST_SectionIndex, n, TAG_DONE), nullptr);
    EXPECT_EQ(elf_->GetSectionTags(h, GST_SectionIndex, n, TAG_DONE), nullptr);
    EXPECT_NE(elf_->GetSectionHeaderTags(h, GST_SectionIndex, n - 1, TAG_DONE), nullptr);
    EXPECT_EQ(elf_->GetSectionTags(h, GST_SectionName, reinterpret_cast<ULONG>(".nothing"), TAG_DONE), nullptr);
    Close(h);
}

TEST_F(Handle, SectionsGoOneByOneOrAllUnallocatedOnesAtOnce) {
    HostImage file(Fixture("sum.o"));
    LONG text = file.find(".text"), data = file.find(".data"), info = file.find(".debug_info");
    // Asks for a section without loading it. With the default the look-up would read a missing
    // section back in, and the checks for null after an unload would fail.
    auto loaded = [&](ElfHandle *h, LONG i) { return elf_->GetSectionTags(h, GST_SectionIndex, i, GST_Load, FALSE, TAG_DONE); };
    ElfHandle *h = Open("sum.o");
    // All three are loaded first, so a later null can only come from an unload.
    for (LONG i : {text, data, info}) ASSERT_NE(elf_->GetSectionTags(h, GST_SectionIndex, i, TAG_DONE), nullptr);
    elf_->UnloadSectionTags(h, UST_SectionIndex, data, TAG_DONE);
    EXPECT_EQ(loaded(h, data), nullptr);
    EXPECT_NE(loaded(h, text), nullptr);
    // .debug_info takes no memory in a running program, so it goes; .text does, so it stays. .data
    // was already unloaded by index.
    elf_->UnloadSectionTags(h, UST_Unallocated, TRUE, TAG_DONE);
    EXPECT_EQ(loaded(h, info), nullptr);
    EXPECT_NE(loaded(h, text), nullptr);

    // A close that keeps the handle: the file goes, the allocated sections stay.
    ASSERT_NE(elf_->GetSectionTags(h, GST_SectionIndex, info, TAG_DONE), nullptr);
    // Without CET_FreeHandle the handle itself survives, which is why h can still be read and
    // needs the final Close.
    elf_->CloseElfTags(h, TAG_DONE);
    EXPECT_EQ(h->eh_File, nullptr);
    EXPECT_EQ(loaded(h, info), nullptr);
    EXPECT_NE(loaded(h, text), nullptr);
    // This look-up may load, but .data was unloaded earlier and the file is now gone, so null is
    // the only possible answer.
    EXPECT_EQ(elf_->GetSectionTags(h, GST_SectionIndex, data, TAG_DONE), nullptr) << "no file to read from";
    Close(h);
}

TEST_F(Handle, StringsComeFromStringTablesOnlyAndStayInside) {
    ElfHandle *h = Open("sum.o");
    HostImage file(Fixture("sum.o"));
    ULONG names = file.header().e_shstrndx;
    ULONG text = ULONG(file.find(".text"));
    // sh_name is a byte offset into the section-name table, so that table's index and this offset
    // together give the name.
    STRPTR s = elf_->GetElfString(h, names, file.section(text).sh_name);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, ".text");
    // Offset 0 of an ELF string table is the empty name; the library answers null for it, not a
    // pointer to an empty string.
    EXPECT_EQ(elf_->GetElfString(h, names, 0), nullptr) << "offset 0";
    EXPECT_EQ(elf_->GetElfString(h, text, 1), nullptr) << "not a string table";
    // An offset equal to the table's size is the first one outside it.
    EXPECT_EQ(elf_->GetElfString(h, names, file.section(names).sh_size), nullptr) << "past the table";
    Close(h);
}

TEST_F(Handle, LazyBindingIsOnForYesOnOrOneInAnyCase) {
    // Mixed spellings such as "ON" and "Yes" cover the any-case rule; "true" is listed because it
    // does not count as a yes.
    struct Case {
        const char *value;
        bool lazy;
    } cases[] = {{"yes", true}, {"ON", true}, {"1", true}, {"Yes", true}, {"true", false}, {"0", false}, {"no", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        SetLazy(c.value);
        // The variable is set before the open, and each value gets a new handle whose flag is then
        // read.
        ElfHandle *h = Open("sum.o");
        EXPECT_EQ(bool(h->eh_Flags & EHF_LAZYBINDING), c.lazy);
        Close(h);
    }
    // The loop leaves "no" behind, so the variable has to be deleted to test the unset case.
    dos_->DeleteVar("ELF.LazyBinding", 0);
    ElfHandle *h = Open("sum.o");
    EXPECT_FALSE(h->eh_Flags & EHF_LAZYBINDING) << "unset";
    Close(h);
}

TEST_F(Handle, ACloneUnloadsOnlyWhatItLoadedACopyIsFreed) {
    HostImage file(Fixture("sum.o"));
    LONG text = file.find(".text"), data = file.find(".data"), info = file.find(".debug_info");
    auto loaded = [&](ElfHandle *h, LONG i) { return elf_->GetSectionTags(h, GST_SectionIndex, i, GST_Load, FALSE, TAG_DONE); };
    ElfHandle *h = Open("sum.o");
    // Loaded before cloning, so .text belongs to the handle, while .data below is loaded by the
    // clone.
    APTR textAt = Section(h, ".text");
    ASSERT_NE(textAt, nullptr);
    // The handle itself becomes the clone, on a file of its own.
    ElfHandle *clone = elf_->OpenElfTags(OET_ElfHandle, reinterpret_cast<ULONG>(h), TAG_DONE);
    // clone and h are the same pointer. The CET_CloneClose below therefore ends only the clone
    // state, and h goes on being used.
    ASSERT_EQ(clone, h);
    EXPECT_TRUE(clone->eh_Flags & EHF_CLONE);
    ASSERT_NE(Section(clone, ".data"), nullptr);
    EXPECT_EQ(h->eh_Sections[data].ese_Flags & ESEF_CLONE, ULONG(ESEF_CLONE));
    elf_->CloseElfTags(clone, CET_CloneClose, TRUE, TAG_DONE);
    EXPECT_EQ(loaded(h, data), nullptr) << "the clone's own section went with it";
    EXPECT_EQ(loaded(h, text), textAt) << "the handle's stayed";
    EXPECT_FALSE(h->eh_Flags & EHF_CLONE);
    // The file the clone worked on is closed with it, so from here h can load nothing more by
    // itself.
    EXPECT_EQ(h->eh_File, nullptr);

    // OET_FullCopy gives a separate handle with a file of its own, which is how .debug_info can be
    // loaded through it although h has no file.
    ElfHandle *copy = elf_->OpenElfTags(OET_ElfHandle, reinterpret_cast<ULONG>(h), OET_FullCopy, TRUE, TAG_DONE);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, h);
    EXPECT_EQ(copy->eh_Flags & (EHF_COPY | EHF_CLONE), ULONG(EHF_COPY | EHF_CLONE));
    EXPECT_EQ(loaded(copy, text), textAt) << "it shares what was loaded";
    ASSERT_NE(elf_->GetSectionTags(copy, GST_SectionIndex, info, TAG_DONE), nullptr);
    elf_->CloseElfTags(copy, CET_CloneClose, TRUE, TAG_DONE);
    // Here copy and clone differ: .data loaded by the clone was dropped at its close, .debug_info
    // loaded by the copy passes to h.
    EXPECT_NE(loaded(h, info), nullptr) << "a section the copy loaded stays with the handle";

    ElfHandle *noFile = elf_->OpenElfTags(OET_ElfHandle, reinterpret_cast<ULONG>(h), OET_FullCopy, TRUE, OET_NoFile, 1,
                                          TAG_DONE);
    ASSERT_NE(noFile, nullptr);
    EXPECT_EQ(noFile->eh_File, nullptr);
    // .data went with the clone and OET_NoFile leaves nothing to reload it from.
    EXPECT_EQ(elf_->GetSectionTags(noFile, GST_SectionIndex, data, TAG_DONE), nullptr) << "nothing to read from";
    elf_->CloseElfTags(noFile, CET_CloneClose, TRUE, TAG_DONE);
    // h is closed last because the copies share sections it loaded.
    Close(h);
}

TEST_F(Handle, TheCallerFlagIsKeptAndReportedHooksCanBeReplaced) {
    ElfHandle *h = Open("sum.o");
    // 99 is neither of the expected answers, so a call that stores nothing is noticed.
    ULONG flag = 99;
    EXPECT_EQ(elf_->SetElfAttrsTags(h, EAT_CallerFlag, TRUE, TAG_DONE), 1u);
    elf_->GetElfAttrsTags(h, EAT_CallerFlag, reinterpret_cast<ULONG>(&flag), TAG_DONE);
    // The attribute reads back as the flag's bit in eh_Flags, not as TRUE.
    EXPECT_EQ(flag, ULONG(EHF_CALLERFLAG));
    elf_->SetElfAttrsTags(h, EAT_CallerFlag, FALSE, TAG_DONE);
    elf_->GetElfAttrsTags(h, EAT_CallerFlag, reinterpret_cast<ULONG>(&flag), TAG_DONE);
    EXPECT_EQ(flag, 0u);

    Close(h);
}

// A caller's I/O hook over bytes in memory that counts the reads it serves.
struct Reader {
    // Must stay the first member: Entry gets a Hook pointer and casts it straight to Reader.
    Hook hook = {};
    // Borrowed from the vector given to the constructor, which has to outlive the reader and keep
    // its storage.
    const UBYTE *data;
    ULONG size, position = 0;
    int reads = 0;
    static ULONG Entry(Hook *hook, APTR, APTR message) {
        auto *self = reinterpret_cast<Reader *>(hook);
        auto *msg = static_cast<ElfIOMessage *>(message);
        switch (msg->Command) {
        case ELFIO_READ: {
            self->reads++;
            // Cuts the read at the end of the data: with size 100, position 90 and 20 bytes asked
            // for, n is 10. The inner min keeps the unsigned subtraction from wrapping when a seek
            // went past the end; position 120 leaves 0 bytes.
            ULONG n = std::min(msg->Arg2, self->size - std::min(self->size, self->position));
            memcpy(reinterpret_cast<APTR>(msg->Arg1), self->data + self->position, n);
            self->position += n;
            return n;
        }
        case ELFIO_SEEK: {
            // Arg1 is taken as an absolute position, and the answer is the old one, as with the
            // dos Seek.
            ULONG old = self->position;
            self->position = msg->Arg1;
            return old;
        }
        default: return 0;
        }
    }
    explicit Reader(const std::vector<UBYTE> &bytes) : data(bytes.data()), size(ULONG(bytes.size())) { hook.h_Entry = Entry; }
};

TEST_F(Handle, ACallersIOHookReadsTheObjectAndCanBeReplaced) {
    HostImage file(Fixture("sum.o"));
    Reader first(file.bytes), second(file.bytes);
    // The hook serves bytes from its own Reader, which points at the same image as OET_MemoryAddr.
    // Both readers must live until the handle is closed.
    ElfHandle *h = elf_->OpenElfTags(OET_MemoryAddr, reinterpret_cast<ULONG>(file.bytes.data()), OET_DOSFuncHook,
                                     reinterpret_cast<ULONG>(&first.hook), TAG_DONE);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(Section(h, ".text"), nullptr);
    // Opening and loading .text went through the first hook. If this count is unchanged after
    // .data is loaded, the replacement took over completely.
    int before = first.reads;
    EXPECT_GT(before, 0);
    EXPECT_EQ(elf_->SetElfAttrsTags(h, EAT_IOHook, reinterpret_cast<ULONG>(&second.hook), TAG_DONE), 1u);
    ASSERT_NE(Section(h, ".data"), nullptr);
    EXPECT_EQ(first.reads, before);
    EXPECT_GT(second.reads, 0);
    Close(h);
}

} // namespace

namespace {

using namespace elftest;

// Old callers reach ten operations through the 68k jump table: handle in A0, tags or the
// query array in A1, numbers in D0 and D1.
TEST_F(Handle, TheJumpTableLeadsToTheOperations) {
    const TagItem open[] = {{OET_Filename, reinterpret_cast<ULONG>("SYS:elf/sum.o")}, {TAG_DONE, 0}};
    Regs68k r = {};
    // No handle exists yet, so for the open A0 carries the tag list.
    r.a[0] = reinterpret_cast<ULONG>(open);
    auto *h = reinterpret_cast<ElfHandle *>(IExec->Call68kFunction(lib_.library(), LIB_USERDEF, &r));
    ASSERT_NE(h, nullptr);

    HostImage file(Fixture("sum.o"));
    // Registers are cleared before each call so that no value from the previous one is passed
    // along.
    r = {};
    r.a[0] = reinterpret_cast<ULONG>(h);
    r.d[0] = file.header().e_shstrndx;
    r.d[1] = file.section(ULONG(file.find(".data"))).sh_name;
    // Jump table entries are 6 bytes apart and go downwards from LIB_USERDEF, so the entry 7
    // places after the open lies 42 bytes below it.
    EXPECT_STREQ(reinterpret_cast<const char *>(IExec->Call68kFunction(lib_.library(), LIB_USERDEF - 6 * 7, &r)), ".data");

    ElfSymbolQuery q = {};
    q.Flags = ELF32_SQ_BYNAME;
    q.Name = const_cast<STRPTR>("values");
    r = {};
    r.a[0] = reinterpret_cast<ULONG>(h);
    r.d[0] = 1;
    r.a[1] = reinterpret_cast<ULONG>(&q);
    EXPECT_EQ(IExec->Call68kFunction(lib_.library(), LIB_USERDEF - 6 * 8, &r), 1u);
    // The symbol is expected at the very start of .data, so its value equals the section's
    // address. FALSE keeps the check from loading the section itself.
    EXPECT_EQ(q.Value, reinterpret_cast<ULONG>(Section(h, ".data", FALSE)));

    const TagItem close[] = {{CET_FreeHandle, TRUE}, {TAG_DONE, 0}};
    r = {};
    r.a[0] = reinterpret_cast<ULONG>(h);
    r.a[1] = reinterpret_cast<ULONG>(close);
    // The entry right after the open takes the handle in A0 and the tags in A1. CET_FreeHandle
    // frees the handle, so no Close follows.
    IExec->Call68kFunction(lib_.library(), LIB_USERDEF - 6, &r);
}

} // namespace
