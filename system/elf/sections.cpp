// Sections and program segments: where each section is placed, loading it on demand,
// unloading it, and turning link addresses into loaded ones.
#include "elf_private.h"
#include <algorithm>
#include <cstring>

namespace elf {

namespace {

// The block must have kAlign - 1 spare bytes, and kAlign must be a power of two for the mask to
// work.
APTR AlignUp(APTR raw) { return reinterpret_cast<APTR>((reinterpret_cast<ULONG>(raw) + kAlign - 1) & ~(kAlign - 1)); }

// The table is made on first need. Its cleared entries mean "not loaded".
bool EnsureSectionTable(ElfHandle *h) {
    if (h->eh_Sections) return true;
    h->eh_Sections = static_cast<ElfSectionEntry *>(
        IExec->AllocVec(SectionCount(h) * sizeof(ElfSectionEntry), MEMF_SHARED | MEMF_CLEAR));
    return h->eh_Sections != nullptr;
}

// The kept segment that holds the whole section, or -1.
LONG SegmentFor(ElfHandle *h, const Elf32_Shdr *sh) {
    for (ULONG i = 0; i < h->eh_SegmentCount; i++) {
        const ElfSegmentEntry &s = h->eh_Segments[i];
        // The unsigned subtraction also refuses addresses below the segment, which wrap to huge
        // values. A section starting right at the end is refused even if empty: for a segment at
        // 0x1000 of 0x200 bytes, 0x1200 gives 0x200, which is not below the size.
        if (sh->sh_addr - s.esg_VAddr < s.esg_Size && Inside(sh->sh_addr, sh->sh_size, s.esg_VAddr, s.esg_Size))
            return LONG(i);
    }
    return -1;
}

// A section's name for the hooks, without loading anything.
CONST_STRPTR LoadedName(ElfHandle *h, ULONG index) {
    // Runs while sections are being unloaded, so it gives a name only as long as the section name
    // table is still in memory.
    ULONG shstr = h->eh_Header->e_shstrndx;
    if (shstr >= SectionCount(h) || !h->eh_Sections || !h->eh_Sections[shstr].ese_Address) return nullptr;
    const Elf32_Shdr &names = h->eh_SectionHeaders[shstr];
    ULONG offset = h->eh_SectionHeaders[index].sh_name;
    auto *table = static_cast<const char *>(h->eh_Sections[shstr].ese_Address);
    // The string must end inside the table, or reading it would run past the loaded bytes.
    if (names.sh_type != SHT_STRTAB || offset >= names.sh_size || !memchr(table + offset, 0, names.sh_size - offset))
        return nullptr;
    return table + offset;
}

} // namespace

Elf32_Shdr *Header(ElfHandle *h, ULONG index) {
    if (!Usable(h) || index >= SectionCount(h)) return nullptr;
    return &h->eh_SectionHeaders[index];
}

// Never loads anything: NULL also means "not loaded yet". LoadSection is the call that reads from
// the file.
APTR LoadedAddress(ElfHandle *h, ULONG index) {
    if (!Usable(h) || index >= SectionCount(h) || !h->eh_Sections) return nullptr;
    return h->eh_Sections[index].ese_Address;
}

// Returns the section's address, reading it in on the first request. On failure it returns NULL
// and, for a valid index, leaves the reason in LastLoadError.
APTR LoadSection(ElfHandle *h, ULONG index) {
    Elf32_Shdr *sh = Header(h, index);
    if (!sh) return nullptr;
    if (!EnsureSectionTable(h)) {
        LastLoadError(h) = ELF32_OUT_OF_MEMORY;
        return nullptr;
    }
    ElfSectionEntry *e = &h->eh_Sections[index];
    // Repeated calls must return the same memory, since relocations may already have been applied
    // to it.
    if (e->ese_Address) return e->ese_Address;
    if (sh->sh_size > kLargest) {
        LastLoadError(h) = ELF32_READ_ERROR;
        return nullptr;
    }
    // String tables give names, so they are loaded without one.
    CONST_STRPTR name = sh->sh_type == SHT_STRTAB ? nullptr : SectionName(h, index);
    APTR address = nullptr;
    APTR raw = nullptr;
    // Only sections that belong in the running image can lie in a segment; the others get memory
    // of their own.
    LONG segment = (sh->sh_flags & SHF_ALLOC) ? SegmentFor(h, sh) : -1;
    if (segment >= 0) {
        const ElfSegmentEntry &s = h->eh_Segments[segment];
        // Keeps the linked distance. In a segment linked at 0x10000 and placed at 0x5000000, a
        // section at 0x10400 comes to 0x5000400.
        address = static_cast<UBYTE *>(s.esg_Address) + (sh->sh_addr - s.esg_VAddr);
    } else {
        raw = MemAlloc(h, sh->sh_size + kAlign - 1, name, sh->sh_flags);
        if (!raw) {
            LastLoadError(h) = ELF32_OUT_OF_MEMORY;
            return nullptr;
        }
        address = AlignUp(raw);
    }
    // Remembered with the section so that UnloadOne gives the memory back through the same hook. A
    // section inside a segment has no block of its own and so no hook.
    struct Hook *by = raw ? AllocatingHook(h) : nullptr;
    if (sh->sh_type == SHT_NOBITS) {
        memset(address, 0, sh->sh_size);
    } else if (!ReadAt(h, sh->sh_offset, address, sh->sh_size)) {
        // A block of its own can be freed, but segment memory belongs to the whole block, so a
        // partial read is wiped instead.
        if (raw) MemFree(h, by, raw, name, sh->sh_flags);
        else memset(address, 0, sh->sh_size);
        LastLoadError(h) = ELF32_READ_ERROR;
        return nullptr;
    }
    // The entry is filled only after the contents are in place, so a set ese_Address always means
    // a complete load.
    e->ese_Address = address;
    e->ese_Raw = raw;
    e->ese_Size = sh->sh_size;
    e->ese_Reserved = reinterpret_cast<ULONG>(by); // the hook that gets the memory back
    e->ese_Type = sh->sh_type;
    e->ese_Flags = (segment >= 0 ? ESEF_INSEGMENT : 0) | ((h->eh_Flags & EHF_CLONE) ? ESEF_CLONE : 0);
    e->ese_Segment = segment >= 0 ? ULONG(segment) : 0;
    return address;
}

// Also for a handle that became unusable after some sections were read.
void UnloadOne(ElfHandle *h, ULONG index) {
    if (!h->eh_SectionHeaders || !h->eh_Sections || index >= SectionCount(h)) return;
    Elf32_Shdr *sh = &h->eh_SectionHeaders[index];
    ElfSectionEntry *e = &h->eh_Sections[index];
    if (!e->ese_Address) return;
    // These pointers and the translated mark depend on this section's memory; left set, they would
    // refer to contents that are gone.
    if (e->ese_Address == h->eh_Dynamic) {
        h->eh_Dynamic = nullptr;
        h->eh_DynStrTab = nullptr;
        h->eh_DynamicTranslated = 0;
    }
    // A section inside a segment has no ese_Raw; its bytes stay until FreeSegments releases the
    // block.
    if (e->ese_Raw) MemFree(h, reinterpret_cast<struct Hook *>(e->ese_Reserved), e->ese_Raw, LoadedName(h, index), sh->sh_flags);
    // An empty entry lets LoadSection read the section again later.
    memset(e, 0, sizeof *e);
}

// The two flags narrow the choice and can be combined; with both false every loaded section goes.
void UnloadAll(ElfHandle *h, bool onlyUnallocated, bool onlyClone) {
    if (!h->eh_SectionHeaders || !h->eh_Sections) return;
    // String tables last, so the others are still named when they go.
    for (int pass = 0; pass < 2; pass++) {
        for (ULONG i = 0; i < SectionCount(h); i++) {
            const Elf32_Shdr &sh = h->eh_SectionHeaders[i];
            if ((sh.sh_type == SHT_STRTAB) != (pass == 1)) continue;
            if (onlyUnallocated && (sh.sh_flags & SHF_ALLOC)) continue;
            if (onlyClone && !(h->eh_Sections[i].ese_Flags & ESEF_CLONE)) continue;
            UnloadOne(h, i);
        }
    }
}

// The memory hook's section flags for segment memory of these p_flags.
ULONG SegmentMemoryFlags(ULONG pflags) { return ((pflags & PF_W) ? 3 : 2) | ((pflags & PF_X) ? SHF_EXECINSTR : 0); }

// One block holds every kept segment; the first entry owns it.
void FreeSegments(ElfHandle *h) {
    // The flags must match those of the allocation. LoadProgramHeaders asked for the block with
    // the combined flags of all kept segments, so the same union is formed again here.
    ULONG pflags = 0;
    for (ULONG i = 0; i < h->eh_SegmentCount; i++) pflags |= h->eh_Segments[i].esg_Flags;
    for (ULONG i = 0; i < h->eh_SegmentCount; i++)
        MemFree(h, nullptr, h->eh_Segments[i].esg_Raw, nullptr, SegmentMemoryFlags(pflags));
    // Sections marked ESEF_INSEGMENT pointed into the block just freed, so their addresses must
    // not be used any more.
    IExec->FreeVec(h->eh_Segments);
    h->eh_Segments = nullptr;
    h->eh_SegmentCount = 0;
}

// The first segment can speak for all, because the block keeps their linked distances. The
// difference may wrap, and adding it to a link address wraps back.
bool SegmentBias(const ElfHandle *h, ULONG *bias) {
    if (!h->eh_SegmentCount) return false;
    *bias = reinterpret_cast<ULONG>(h->eh_Segments[0].esg_Address) - h->eh_Segments[0].esg_VAddr;
    return true;
}

namespace {

// Segments keep the page layout they were linked with, so that what is protected page by
// page stays apart from what is written.
constexpr ULONG kSegmentAlign = 4096;

// A segment whose bytes lie outside the file, or that ends past the top of memory.
bool SaneSegment(const ElfHandle *h, const Elf32_Phdr &ph, ULONG fileSize) {
    // The tests run in order and the first that fails gives the message. A fileSize of 0 means the
    // size is not known and skips the file test. The end must not wrap: 0xFFFFF000 + 0x2000 is
    // 0x1000, below its start.
    const char *fault = nullptr;
    if (ph.p_filesz > ph.p_memsz) fault = "holds more of the file than of memory";
    else if (ph.p_memsz > kLargest || ph.p_vaddr + ph.p_memsz < ph.p_vaddr) fault = "is too large";
    else if (fileSize && !Inside(ph.p_offset, ph.p_filesz, 0, fileSize)) fault = "lies outside the file";
    if (fault)
        DebugLine("[elf] %s: the segment at 0x%08lx (offset %lu, %lu bytes) %s\n", ObjectName(h),
                  (unsigned long)ph.p_vaddr, (unsigned long)ph.p_offset, (unsigned long)ph.p_memsz, fault);
    return !fault;
}

} // namespace

// Position-independent code reaches its GOT, PLT and data at the distances it was linked
// with, so the kept segments are placed as one block that keeps them. In a shared object
// every PT_LOAD segment is kept: its code lies in the segment that holds ".rodata".
bool LoadProgramHeaders(ElfHandle *h, ULONG fileSize) {
    const Elf32_Ehdr *eh = h->eh_Header;
    bool haveRodata = false;
    ULONG rodata = 0;
    if (LONG i = FindSectionByName(h, ".rodata"); i >= 0 && eh->e_type != ET_DYN) {
        haveRodata = true;
        rodata = h->eh_SectionHeaders[i].sh_addr;
    }
    // No program headers is no error: without segments, LoadSection gives each section its own
    // memory.
    if (!eh->e_phoff || !eh->e_phnum || !eh->e_phentsize) return true;
    // Headers are read as 32-byte records; another size would read them all askew.
    if (eh->e_phentsize != sizeof(Elf32_Phdr)) return false;
    // Cannot overflow: e_phnum has 16 bits, so the table stays below 2 MB.
    ULONG tableSize = eh->e_phnum * sizeof(Elf32_Phdr);
    if (eh->e_phoff < sizeof(Elf32_Ehdr) || (fileSize && !Inside(eh->e_phoff, tableSize, 0, fileSize))) {
        DebugLine("[elf] %s: %u program headers at offset %lu overlap the ELF header or lie outside the file\n",
                  ObjectName(h), eh->e_phnum, (unsigned long)eh->e_phoff);
        return false;
    }
    // Freed at the end on success and failure alike. eh_Segments stays with the handle even on
    // failure, for FreeSegments to release.
    auto *headers = static_cast<Elf32_Phdr *>(IExec->AllocVec(tableSize, MEMF_SHARED | MEMF_CLEAR));
    h->eh_Segments = static_cast<ElfSegmentEntry *>(
        IExec->AllocVec(eh->e_phnum * sizeof(ElfSegmentEntry), MEMF_SHARED | MEMF_CLEAR));
    bool ok = headers && h->eh_Segments;
    ULONG count = 0;
    if (ok && IOSeek(h, eh->e_phoff) != -1)
        while (count < eh->e_phnum && IORead(h, &headers[count], sizeof(Elf32_Phdr)) == LONG(sizeof(Elf32_Phdr))) count++;
    // Every segment is checked, and the block measured, before memory is asked for.
    ULONG low = ~0UL, high = 0, pflags = 0;
    // First pass: check each segment, drop those not kept and measure the rest. Nothing is placed
    // yet.
    for (ULONG i = 0; ok && i < count; i++) {
        Elf32_Phdr &ph = headers[i];
        if (ph.p_type != PT_LOAD) continue;
        ok = SaneSegment(h, ph, fileSize);
        // That segment's sections get memory of their own.
        if (!ok || (haveRodata && rodata - ph.p_vaddr < ph.p_memsz) || !ph.p_memsz) {
            // Changing the type in this private copy makes the placing loop below pass over the
            // segment.
            ph.p_type = PT_NULL;
            continue;
        }
        // Rounding down to a page keeps each segment's offset within its page: one at 0x11234
        // gives 0x11000 and lands 0x234 bytes into an aligned block.
        low = std::min(low, ph.p_vaddr & ~(kSegmentAlign - 1));
        high = std::max(high, ph.p_vaddr + ph.p_memsz);
        pflags |= ph.p_flags;
    }
    // The span includes gaps between segments, so two small segments far apart can fail here. The
    // margin of one page leaves room for the alignment bytes added below.
    if (ok && high > low && high - low > kLargest - kSegmentAlign) {
        DebugLine("[elf] %s: the segments span %lu bytes\n", ObjectName(h), (unsigned long)(high - low));
        ok = false;
    }
    // With no segment kept, low is still above high, and the function succeeds without a block.
    if (ok && high > low) {
        ULONG span = high - low;
        APTR raw = MemAlloc(h, span + kSegmentAlign - 1, nullptr, SegmentMemoryFlags(pflags));
        ok = raw != nullptr;
        auto *block = reinterpret_cast<UBYTE *>((reinterpret_cast<ULONG>(raw) + kSegmentAlign - 1) & ~(kSegmentAlign - 1));
        // Clears the gaps and the parts of segments that have no file contents. The file's bytes
        // arrive later, when LoadSection reads each section into its place.
        if (ok) memset(block, 0, span);
        for (ULONG i = 0; ok && i < count; i++) {
            const Elf32_Phdr &ph = headers[i];
            if (ph.p_type != PT_LOAD) continue;
            ElfSegmentEntry &s = h->eh_Segments[h->eh_SegmentCount++];
            s.esg_Address = block + (ph.p_vaddr - low);
            // The count was raised just above, so 1 means the first entry, the only one to carry
            // the pointer that must be freed.
            s.esg_Raw = h->eh_SegmentCount == 1 ? raw : nullptr;
            s.esg_Size = ph.p_memsz;
            s.esg_VAddr = ph.p_vaddr;
            s.esg_Flags = ph.p_flags;
        }
    }
    IExec->FreeVec(headers);
    return ok;
}

// Loads the string table if needed and returns a pointer into it, valid until that table is
// unloaded. NULL if the string does not end inside the table.
CONST_STRPTR StringAt(ElfHandle *h, ULONG strtab, ULONG offset) {
    Elf32_Shdr *sh = Header(h, strtab);
    if (!sh || sh->sh_type != SHT_STRTAB || offset >= sh->sh_size) return nullptr;
    auto *table = static_cast<const char *>(LoadSection(h, strtab));
    if (!table || !memchr(table + offset, 0, sh->sh_size - offset)) return nullptr;
    return table + offset;
}

// May load the name table through LoadSection, which calls this in turn for names. The circle ends
// there because LoadSection asks for no name when it loads a string table.
CONST_STRPTR SectionName(ElfHandle *h, ULONG index) {
    Elf32_Shdr *sh = Header(h, index);
    return sh ? StringAt(h, h->eh_Header->e_shstrndx, sh->sh_name) : nullptr;
}

LONG FindSectionByName(ElfHandle *h, CONST_STRPTR name) {
    if (!Usable(h) || !name) return -1;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        CONST_STRPTR n = SectionName(h, i);
        if (n && !strcmp(n, name)) return LONG(i);
    }
    return -1;
}

// Takes a link address and returns where it was loaded, or 0 if it cannot.
ULONG Elf32_TranslateAddress(ElfHandle *h, ULONG address) {
    if (!Usable(h)) return 0;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        const Elf32_Shdr &sh = h->eh_SectionHeaders[i];
        // One unsigned comparison tests both ends. For a section at 0x1000 of 0x200 bytes, 0x11FF
        // matches, 0x1200 does not, and 0xFFF wraps to 0xFFFFFFFF and fails.
        if (!(sh.sh_flags & SHF_ALLOC) || address - sh.sh_addr >= sh.sh_size) continue;
        // A section that is not loaded has no address to give.
        APTR loaded = LoadedAddress(h, i);
        return loaded ? reinterpret_cast<ULONG>(loaded) + (address - sh.sh_addr) : 0;
    }
    return 0;
}

// Takes a loaded address, not a link address. The whole range must lie in one section; a range
// that runs on into a neighbour gives -1.
LONG LoadedSectionHolding(ElfHandle *h, ULONG address, ULONG length) {
    if (!Usable(h) || !h->eh_Sections) return -1;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        const ElfSectionEntry &e = h->eh_Sections[i];
        if (e.ese_Address && Inside(address, length, reinterpret_cast<ULONG>(e.ese_Address), e.ese_Size)) return LONG(i);
    }
    return -1;
}

CONST_STRPTR LoadedString(ElfHandle *h, ULONG address) {
    LONG i = LoadedSectionHolding(h, address, 1);
    if (i < 0) return nullptr;
    const ElfSectionEntry &e = h->eh_Sections[i];
    // At least 1, because the address itself was found inside the section.
    ULONG left = reinterpret_cast<ULONG>(e.ese_Address) + e.ese_Size - address;
    auto *s = reinterpret_cast<CONST_STRPTR>(address);
    return memchr(s, 0, left) ? s : nullptr;
}

// Index comes before address, and address before name. The first tag present decides alone: if it
// selects nothing, the later ones are not tried.
LONG SelectSection(ElfHandle *h, const TagItem *tags) {
    if (!Usable(h)) return -1;
    if (TagItem *t = IUtility->FindTagItem(GST_SectionIndex, tags))
        return t->ti_Data < SectionCount(h) ? LONG(t->ti_Data) : -1;
    if (TagItem *t = IUtility->FindTagItem(GST_SectionAddress, tags)) {
        LONG i = LoadedSectionHolding(h, t->ti_Data, 1);
        return i;
    }
    if (TagItem *t = IUtility->FindTagItem(GST_SectionName, tags))
        return FindSectionByName(h, reinterpret_cast<CONST_STRPTR>(t->ti_Data));
    return -1;
}

// ---- interface methods ----

Elf32_Shdr *GetSectionHeader(ElfIFace *, ElfHandle *h, const TagItem *tags) {
    LONG i = SelectSection(h, tags);
    return i >= 0 ? Header(h, ULONG(i)) : nullptr;
}

APTR GetSection(ElfIFace *, ElfHandle *h, const TagItem *tags) {
    LONG i = SelectSection(h, tags);
    if (i < 0) return nullptr;
    if (APTR loaded = LoadedAddress(h, ULONG(i))) return loaded;
    // Loading is the default; a GST_Load of 0 only asks whether the section is already there.
    return Tag16(GST_Load, 1, tags) ? LoadSection(h, ULONG(i)) : nullptr;
}

void UnloadSection(ElfIFace *, ElfHandle *h, const TagItem *tags) {
    if (!Usable(h)) return;
    // Both tags are honoured in one call. The index needs no check here, as UnloadOne ignores one
    // out of range.
    if (TagItem *t = IUtility->FindTagItem(UST_SectionIndex, tags)) UnloadOne(h, t->ti_Data);
    if (Tag(UST_Unallocated, 0, tags) == 1) UnloadAll(h, true, false);
}

LONG AddressToSection(ElfIFace *, ElfHandle *h, APTR address) {
    if (!Usable(h)) return 2;
    if (!h->eh_Sections) return -1;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        const ElfSectionEntry &e = h->eh_Sections[i];
        // An address below the section wraps to a large number and fails the same test as one past
        // its end.
        if (e.ese_Address && ULONG(reinterpret_cast<ULONG>(address) - reinterpret_cast<ULONG>(e.ese_Address)) < e.ese_Size)
            return LONG(i);
    }
    return -1;
}

STRPTR GetElfString(ElfIFace *, ElfHandle *h, ULONG strtab, ULONG offset) {
    // Offset 0 is refused here, since a string table starts with the empty string, which stands
    // for "no name".
    if (!Usable(h) || offset == 0) return nullptr;
    return const_cast<STRPTR>(StringAt(h, strtab, offset));
}

} // namespace elf
