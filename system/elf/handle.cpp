// ElfHandle: opening an object (from a file name, a DOS file or memory), clones and
// copies of a handle, closing, and the handle's attributes.
#include "elf_private.h"
#include <cstring>

namespace elf {
namespace {

// Size of the temporary path buffer in OpenElf; the handle keeps only the characters in use.
constexpr ULONG kFullNameBuffer = 4096;

// Looks at the identification bytes alone; ReadTables checks the table fields before they are
// used.
bool ValidHeader(const Elf32_Ehdr &eh) {
    return eh.e_ident[0] == 0x7F && eh.e_ident[1] == 'E' && eh.e_ident[2] == 'L' && eh.e_ident[3] == 'F' &&
           eh.e_ident[4] == 1 /* 32-bit */ && eh.e_ident[5] == 2 /* big-endian */ && eh.e_ident[6] != 0;
}

// A caller's hook is detached but not freed. Clearing the pointer and the flag together makes a
// second call harmless, and I/O through the handle fails until a new hook is set.
void FreeOwnIOHook(ElfHandle *h) {
    if (h->eh_Flags & EHF_OWNIOHOOK) FreeHook(h->eh_IOHook);
    h->eh_IOHook = nullptr;
    h->eh_Flags &= ~EHF_OWNIOHOOK;
}

// Closes what the handle opened itself; a DOS file the caller gave stays open.
void CloseInput(ElfHandle *h) {
    // The close command travels through the I/O hook, so it has to come before FreeOwnIOHook. A
    // memory image or a caller's hook is sent the close even without EHF_OWNFILE, so that the hook
    // can let go of its input.
    if (h->eh_File) {
        if ((h->eh_Flags & EHF_OWNFILE) || !IsLibraryHook(h->eh_IOHook, dosFuncDOS)) IOClose(h);
        h->eh_File = nullptr;
    }
    h->eh_Flags &= ~EHF_OWNFILE;
    FreeOwnIOHook(h);
}

void FreeTables(ElfHandle *h) {
    // Loaded memory goes back first, because the section entries freed below record where it lies.
    UnloadAll(h, false, false);
    FreeSegments(h);
    IExec->FreeVec(h->eh_Sections);
    h->eh_Sections = nullptr;
    IExec->FreeVec(h->eh_SectionHeaders);
    h->eh_SectionHeaders = nullptr;
}

// Frees the handle and everything it holds. A copy shares the tables of its original and
// holds only its file and hooks.
void FreeHandle(ElfHandle *h) {
    CloseInput(h);
    if (h->eh_Flags & EHF_COPY) {
        if (h->eh_Flags & EHF_OWNMEMHOOK) FreeHook(h->eh_MemoryHook);
        // Clone takes a copy straight from AllocVec, not from a memory hook, so it is returned the
        // same way.
        IExec->FreeVec(h);
        return;
    }
    // A root owns its shared objects: they go with it.
    if (h->eh_Root == h && h->eh_SharedObjects.lh_Head) Elf32_FreeSOLibs(h);
    FreeTables(h);
    // The handle lies in memory that came from this hook, so the hook and its ownership flag are
    // read before the handle is freed. The hook record goes last, since MemFree still calls it.
    struct Hook *memory = h->eh_MemoryHook;
    bool own = h->eh_Flags & EHF_OWNMEMHOOK;
    MemFree(h, memory, h, nullptr, SHF_WRITE | SHF_ALLOC);
    if (own) FreeHook(memory);
}

// Gives an object a fresh input: with OET_FullCopy in a new handle, otherwise in the given handle
// itself. The hook and the file are obtained first, so failing to get either leaves the given
// handle unchanged.
ElfHandle *Clone(ElfHandle *from, const TagItem *tags) {
    bool copy = Tag16(OET_FullCopy, 0, tags) != 0;
    // A value of 1 installs the dummy hook. Any other nonzero value keeps the DOS hook with no
    // file, where seeks answer -1.
    UWORD noFile = HasTag(OET_NoFile, tags) ? Tag16(OET_NoFile, 0, tags) : 0;
    HookRecord *io = NewHook(noFile == 1 ? dosFuncDummy : dosFuncDOS);
    if (!io) return nullptr;
    BPTR file = 0;
    if (!noFile) {
        // Reopening needs the stored path, so a handle without one, such as one opened from
        // memory, can be cloned only with OET_NoFile.
        file = from->eh_FileName ? IDOS->Open(from->eh_FileName, MODE_OLDFILE) : 0;
        if (!file) {
            FreeHook(&io->hook);
            return nullptr;
        }
    }
    ElfHandle *h = from;
    if (copy) {
        HookRecord *memory = NewHook(memFunc);
        h = static_cast<ElfHandle *>(IExec->AllocVec(sizeof(ElfHandle), MEMF_SHARED | MEMF_CLEAR));
        if (!h || !memory) {
            IExec->FreeVec(h);
            FreeHook(&memory->hook);
            FreeHook(&io->hook);
            if (file) IDOS->Close(file);
            return nullptr;
        }
        // The header, section and segment pointers now refer to the original's memory, so the
        // original has to outlive the copy.
        memcpy(h, from, sizeof(ElfHandle));
        // The copy opens no shared objects of its own, and holds only its file and hooks.
        IExec->NewList(&h->eh_SharedObjects);
        // Ownership of the original's hooks and file must not carry over, or both handles would
        // release them. For example, 0x107 becomes 0x502 here, and 0x50F below once the copy has
        // its own file and I/O hook.
        h->eh_Flags = (from->eh_Flags & ~(EHF_OWNIOHOOK | EHF_OWNMEMHOOK | EHF_OWNFILE)) | EHF_COPY | EHF_OWNMEMHOOK;
        h->eh_MemoryHook = &memory->hook;
        h->eh_File = nullptr;
        h->eh_IOHook = nullptr;
    } else {
        // The handle itself takes the new file. Its memory hook stays: what it loaded so far
        // goes back where it came from.
        CloseInput(h);
        // The memory hook is null after SetElfAttrs was given EAT_MemoryHook with null data.
        if (!h->eh_MemoryHook) {
            HookRecord *memory = NewHook(memFunc);
            if (!memory) {
                FreeHook(&io->hook);
                if (file) IDOS->Close(file);
                return nullptr;
            }
            h->eh_MemoryHook = &memory->hook;
            h->eh_Flags |= EHF_OWNMEMHOOK;
        }
    }
    h->eh_File = reinterpret_cast<APTR>(file);
    h->eh_IOHook = &io->hook;
    // EHF_CLONE is what CloseElf looks for under CET_CloneClose. EHF_OWNFILE is set only when a
    // file was really opened.
    h->eh_Flags |= EHF_CLONE | EHF_OWNIOHOOK | EHF_SECTIONATTRS | (file ? EHF_OWNFILE : 0);
    return h;
}

// Where the section header table may lie: after the ELF header, apart from the program
// headers, inside the file.
bool SaneTablePlace(const ElfHandle *h, ULONG fileSize) {
    // A file size of 0 means unknown: the bounds checks are then skipped, and only the order, wrap
    // and overlap checks remain.
    const Elf32_Ehdr *eh = h->eh_Header;
    // Neither product can overflow: 65535 entries of 40 bytes are 2621400, and 65535 times 65535
    // still fits in 32 bits.
    ULONG size = eh->e_shnum * sizeof(Elf32_Shdr);
    ULONG phSize = eh->e_phnum * ULONG(eh->e_phentsize);
    const char *fault = nullptr;
    // The ranges are half open. Three 32-byte program headers at 52 end at 148, so a section table
    // at 148 passes and one at 140 overlaps. The wrap test matters when the file size is unknown,
    // as Inside already excludes wrapping.
    if (eh->e_shoff < sizeof(Elf32_Ehdr)) fault = "overlap the ELF header";
    else if (fileSize && !Inside(eh->e_shoff, size, 0, fileSize)) fault = "lie outside the file";
    else if (eh->e_shoff + size < eh->e_shoff) fault = "wrap around";
    // Program headers that lie outside the file are the program header check's to report.
    else if (eh->e_phoff && phSize && (!fileSize || Inside(eh->e_phoff, phSize, 0, fileSize)) &&
             eh->e_shoff < eh->e_phoff + phSize && eh->e_phoff < eh->e_shoff + size)
        fault = "overlap the program headers";
    if (fault)
        DebugLine("[elf] %s: %u section headers at offset %lu %s\n", ObjectName(h), eh->e_shnum,
                  (unsigned long)eh->e_shoff, fault);
    return !fault;
}

// Entries that make no sense: a first entry that is not the empty one, links and the
// name table out of range, contents outside the file or inside the ELF header.
bool SaneSectionHeaders(const ElfHandle *h, ULONG fileSize) {
    const Elf32_Ehdr *eh = h->eh_Header;
    ULONG n = eh->e_shnum;
    const char *fault = nullptr;
    ULONG bad = 0;
    // Entry 0 exists because ReadTables has refused an empty table.
    if (h->eh_SectionHeaders[0].sh_type != SHT_NULL) fault = "is not the empty first entry";
    else if (eh->e_shstrndx != SHN_UNDEF && (eh->e_shstrndx >= n || h->eh_SectionHeaders[eh->e_shstrndx].sh_type != SHT_STRTAB))
        fault = "is no string table for the section names", bad = eh->e_shstrndx;
    // The loop stops at the first fault, leaving that section's index in bad for the debug line.
    for (ULONG i = 1; i < n && !fault; i++) {
        const Elf32_Shdr &sh = h->eh_SectionHeaders[i];
        bad = i;
        // SHT_NOBITS sections take no bytes from the file, so their offset is not checked. Their
        // size still has to stay within kLargest, because it is a size in memory.
        bool inFile = sh.sh_type != SHT_NOBITS && sh.sh_type != SHT_NULL && sh.sh_size;
        if (sh.sh_link >= n) fault = "links to a section that does not exist";
        else if (sh.sh_size > kLargest) fault = "is too large";
        else if (inFile && sh.sh_offset < sizeof(Elf32_Ehdr)) fault = "overlaps the ELF header";
        else if (inFile && fileSize && !Inside(sh.sh_offset, sh.sh_size, 0, fileSize)) fault = "lies outside the file";
    }
    if (fault) DebugLine("[elf] %s: section %lu %s\n", ObjectName(h), (unsigned long)bad, fault);
    return !fault;
}

// Section headers, then program headers, each checked against the file before anything
// is placed; any failure leaves the handle unusable.
void ReadTables(ElfHandle *h) {
    // Failure is reported only through EHF_UNUSABLE. The handle itself stays valid, and the
    // methods that need sections test it with Usable.
    const Elf32_Ehdr *eh = h->eh_Header;
    // The table is read straight into an array of Elf32_Shdr, so the entry size in the file has to
    // match the structure exactly.
    if (!h->eh_File || eh->e_shentsize != sizeof(Elf32_Shdr) || eh->e_shnum == 0) {
        DebugLine("[elf] %s: no section headers of 40 bytes\n", ObjectName(h));
        h->eh_Flags |= EHF_UNUSABLE;
        return;
    }
    ULONG fileSize = FileSize(h);
    if (!SaneTablePlace(h, fileSize)) {
        h->eh_Flags |= EHF_UNUSABLE;
        return;
    }
    ULONG size = eh->e_shnum * sizeof(Elf32_Shdr);
    // The memory is not cleared, because it is either filled completely by ReadAt or freed again
    // below.
    h->eh_SectionHeaders = static_cast<Elf32_Shdr *>(IExec->AllocVec(size, MEMF_SHARED));
    bool read = h->eh_SectionHeaders && ReadAt(h, eh->e_shoff, h->eh_SectionHeaders, size);
    if (!read) DebugLine("[elf] %s: cannot read %u section headers at offset %lu\n", ObjectName(h), eh->e_shnum,
                         (unsigned long)eh->e_shoff);
    if (!read || !SaneSectionHeaders(h, fileSize)) {
        IExec->FreeVec(h->eh_SectionHeaders);
        h->eh_SectionHeaders = nullptr;
        h->eh_Flags |= EHF_UNUSABLE;
        return;
    }
    // The section headers stay allocated when this fails; the flag alone bars their use, and
    // FreeTables releases them with the handle.
    if (!LoadProgramHeaders(h, fileSize)) {
        Elf32_MessageBox("Error loading program headers\nFile is likely corrupt", "OK");
        h->eh_Flags |= EHF_UNUSABLE;
    }
}

} // namespace

// Gathers everything in a handle on the stack, because the hooks in it are needed to read the ELF
// header and to allocate the real handle. A file name is preferred to a DOS file, and a DOS file
// to a memory image.
ElfHandle *OpenElf(ElfIFace *self, const TagItem *tags) {
    // Cloning is decided before all other sources; Clone then reads only OET_FullCopy and
    // OET_NoFile.
    if (TagItem *t = IUtility->FindTagItem(OET_ElfHandle, tags))
        return t->ti_Data ? Clone(reinterpret_cast<ElfHandle *>(t->ti_Data), tags) : nullptr;

    ElfHandle temp;
    memset(&temp, 0, sizeof temp);
    temp.eh_LibBase = &gBase->frame.lib;
    temp.eh_IElf = self;
    CONST_STRPTR name = reinterpret_cast<CONST_STRPTR>(Tag(OET_Filename, 0, tags));
    BPTR file = BPTR(Tag(OET_FileHandle, 0, tags));
    APTR image = reinterpret_cast<APTR>(Tag(OET_MemoryAddr, 0, tags));
    bool dosFile = true;
    if (name) {
        file = IDOS->Open(name, MODE_OLDFILE);
        if (!file) return nullptr;
        temp.eh_File = reinterpret_cast<APTR>(file);
        // Only a file opened here is owned; one passed by the caller stays open on failure and on
        // closing.
        temp.eh_Flags |= EHF_OWNFILE;
    } else if (file) {
        temp.eh_File = reinterpret_cast<APTR>(file);
    } else if (image) {
        temp.eh_File = image;
        dosFile = false;
    } else {
        return nullptr;
    }

    char *fullName = nullptr;
    // Releases just what the ownership flags claim, so it can be called at any point until temp is
    // copied into the real handle. After that copy the ownership lies with h and nothing may call
    // it.
    auto undo = [&] {
        if (temp.eh_Flags & EHF_OWNIOHOOK) FreeHook(temp.eh_IOHook);
        if (temp.eh_Flags & EHF_OWNMEMHOOK) FreeHook(temp.eh_MemoryHook);
        if (temp.eh_Flags & EHF_OWNFILE) IDOS->Close(file);
        IExec->FreeVec(fullName);
        return nullptr;
    };
    temp.eh_IOHook = reinterpret_cast<struct Hook *>(Tag(OET_DOSFuncHook, 0, tags));
    if (!temp.eh_IOHook) {
        HookRecord *io = NewHook(dosFile ? dosFuncDOS : dosFuncMem);
        if (!io) return undo();
        // The hook record is cleared when made, so without OET_MemorySize the limit stays 0 and
        // reads are not bounded.
        if (!dosFile) io->limit = Tag(OET_MemorySize, 0, tags);
        temp.eh_IOHook = &io->hook;
        temp.eh_Flags |= EHF_OWNIOHOOK;
    }
    temp.eh_MemoryHook = reinterpret_cast<struct Hook *>(Tag(OET_MemFuncHook, 0, tags));
    if (!temp.eh_MemoryHook) {
        HookRecord *memory = NewHook(memFunc);
        if (!memory) return undo();
        temp.eh_MemoryHook = &memory->hook;
        temp.eh_Flags |= EHF_OWNMEMHOOK;
    }
    // The path is optional: if it cannot be had, the object still opens, but eh_FileName stays
    // null and the handle cannot be reopened by Clone.
    if (dosFile) {
        fullName = static_cast<char *>(IExec->AllocVec(kFullNameBuffer, MEMF_SHARED | MEMF_CLEAR));
        if (fullName && !IDOS->NameFromFH(file, fullName, kFullNameBuffer)) fullName[0] = 0;
        if (fullName) fullName[kFullNameBuffer - 1] = 0;
    }
    if (LazyBindingWanted()) temp.eh_Flags |= EHF_LAZYBINDING;

    Elf32_Ehdr header;
    // The header goes to the stack first, so an object of the wrong kind is turned away before a
    // handle is allocated.
    if (!ReadAt(&temp, 0, &header, sizeof header) || !ValidHeader(header)) {
        DebugLine("[elf] %s: not a 32-bit big-endian ELF object\n", name ? name : "<file>");
        return undo();
    }
    ULONG nameLength = fullName ? ULONG(strlen(fullName)) : 0;
    // One block holds the handle (232 bytes), the ELF header (52) and the name with its
    // terminator. A path of 12 characters thus takes 284 + 12 + 1 = 297 bytes, and all of it is
    // freed together.
    auto *h = static_cast<ElfHandle *>(MemAlloc(&temp, kHandleAllocBase + nameLength + 1, nullptr, SHF_WRITE | SHF_ALLOC));
    if (!h) return undo();
    memcpy(h, &temp, sizeof temp);
    h->eh_Header = reinterpret_cast<Elf32_Ehdr *>(reinterpret_cast<UBYTE *>(h) + sizeof(ElfHandle));
    memcpy(h->eh_Header, &header, sizeof header);
    char *nameCopy = reinterpret_cast<char *>(h) + kHandleAllocBase;
    nameCopy[0] = 0;
    if (nameLength) {
        memcpy(nameCopy, fullName, nameLength + 1);
        h->eh_FileName = nameCopy;
    }
    IExec->FreeVec(fullName);
    // An empty list header points into itself, so it has to be set up at its final address, after
    // the memcpy.
    IExec->NewList(&h->eh_SharedObjects);
    // Has to be set before ReadTables, which places the program segments.
    if (Tag16(OET_SectionAttrs, 1, tags)) h->eh_Flags |= EHF_SECTIONATTRS;

    // Damaged tables do not make the open fail; the caller gets a handle marked unusable and still
    // has to close it.
    ReadTables(h);
    // Relocatable and executable objects are their own root, which lets FreeHandle release their
    // shared objects. An ET_DYN object leaves here with no root.
    if (header.e_type == ET_REL || header.e_type == ET_EXEC) h->eh_Root = h;
    return h;
}

// The tags are tried in a fixed order, and CET_SharedObjects, CET_CloneClose and CET_FreeHandle
// each end the call. Only the value 1 switches a tag on.
void CloseElf(ElfIFace *, ElfHandle *h, const TagItem *tags) {
    if (!h) return;
    if (Tag(CET_SharedObjects, 0, tags) == 1) {
        Elf32_FreeSOLibs(h);
        return;
    }
    if (!Usable(h)) {
        // Nothing was loaded; the handle holds its file, hooks and at most its segments.
        if (Tag(CET_FreeHandle, 0, tags) == 1) FreeHandle(h);
        else CloseInput(h);
        return;
    }
    if (Tag(CET_CloneClose, 0, tags) == 1) {
        // A handle that was never cloned, or whose clone is already closed, is left alone.
        if (!(h->eh_Flags & EHF_CLONE)) return;
        if (h->eh_Flags & EHF_COPY) {
            FreeHandle(h);
            return;
        }
        // Drops the sections loaded through the clone's input, then that input. The handle itself
        // lives on without a file or an I/O hook.
        UnloadAll(h, false, true);
        CloseInput(h);
        h->eh_Flags &= ~EHF_CLONE;
        return;
    }
    if (Tag(CET_FreeHandle, 0, tags) == 1) {
        FreeHandle(h);
        return;
    }
    // The handle stays with its sections; its memory hook stays with it, so those sections
    // can still be given back.
    if (Tag(CET_CloseInput, 1, tags) == 1) CloseInput(h);
    // With no tags at all, the input is closed and the unallocated sections go, while the
    // allocated ones stay loaded.
    if (Tag(CET_UnloadUnallocated, 1, tags) == 1) UnloadAll(h, true, false);
    if (Tag(CET_UnloadAll, 0, tags) == 1) UnloadAll(h, false, false);
}

ULONG GetElfAttrs(ElfIFace *, ElfHandle *h, const TagItem *tags) {
    if (!Usable(h)) return 0;
    ULONG answered = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = IUtility->NextTagItem(&cursor)) {
        auto *out = reinterpret_cast<ULONG *>(t->ti_Data);
        // A tag with a null destination is skipped and not counted.
        if (!out) continue;
        switch (t->ti_Tag) {
        case EAT_NumSections: *out = h->eh_Header->e_shnum; break;
        case EAT_Header: *out = reinterpret_cast<ULONG>(h->eh_Header); break;
        case EAT_SectionNameIndex: *out = h->eh_Header->e_shstrndx; break;
        case EAT_FileName: *out = reinterpret_cast<ULONG>(h->eh_FileName); break;
        case EAT_CallerFlag: *out = h->eh_Flags & EHF_CALLERFLAG; break;
        // This continues the while loop, not the switch, so unknown tags are left out of the
        // count.
        default: continue;
        }
        answered++;
    }
    return answered;
}

ULONG SetElfAttrs(ElfIFace *, ElfHandle *h, const TagItem *tags) {
    if (!Usable(h)) return 2;
    ULONG used = 0;
    const TagItem *cursor = tags;
    while (TagItem *t = IUtility->NextTagItem(&cursor)) {
        switch (t->ti_Tag) {
        case EAT_IOHook:
            // Only the hook changes: eh_File stays, so the new hook also receives the later close.
            FreeOwnIOHook(h);
            h->eh_IOHook = reinterpret_cast<struct Hook *>(t->ti_Data);
            break;
        case EAT_MemoryHook:
            // The ownership flag goes with the library's record, so a hook given by the caller is
            // never freed here.
            if (h->eh_Flags & EHF_OWNMEMHOOK) FreeHook(h->eh_MemoryHook);
            h->eh_Flags &= ~EHF_OWNMEMHOOK;
            h->eh_MemoryHook = reinterpret_cast<struct Hook *>(t->ti_Data);
            break;
        case EAT_CallerFlag:
            if (t->ti_Data) h->eh_Flags |= EHF_CALLERFLAG;
            else h->eh_Flags &= ~EHF_CALLERFLAG;
            break;
        default: continue;
        }
        used++;
    }
    return used;
}

} // namespace elf
