// Turning an opened object into a runnable image (ElfLoadSeg), and private relocated
// copies of an executable's data segment.
#include "elf_private.h"
#include <cstring>

namespace elf {
namespace {

constexpr ULONG kReadOnlyAttrs = MEMATTRF_READ_ONLY | MEMATTRF_EXECUTE; // 0xC0
constexpr ULONG kPLTAttrs = MEMATTRF_EXECUTE;                           // 0x80
static_assert(kReadOnlyAttrs == 0xC0 && kPLTAttrs == 0x80);

const LONG kTranslatedTags[] = {DT_PLTGOT, DT_HASH, DT_STRTAB, DT_SYMTAB, DT_RELA,
                                DT_INIT, DT_FINI, DT_REL, DT_DEBUG, DT_JMPREL};

bool Translated(LONG tag) {
    for (LONG t : kTranslatedTags)
        if (t == tag) return true;
    return false;
}

void PrepareDynamic(ElfHandle *h) {
    h->eh_PLTMode = 1;
    LONG i = LoadedSectionHolding(h, reinterpret_cast<ULONG>(h->eh_Dynamic), sizeof(Elf32_Dyn));
    ULONG count = i < 0 ? 0 : h->eh_Sections[i].ese_Size / sizeof(Elf32_Dyn);
    for (ULONG k = 0; k < count && h->eh_Dynamic[k].d_tag != DT_NULL; k++) {
        Elf32_Dyn &d = h->eh_Dynamic[k];
        if (Translated(d.d_tag)) d.d_val = Elf32_TranslateAddress(h, d.d_val);
        if (d.d_tag == DT_STRTAB) h->eh_DynStrTab = reinterpret_cast<STRPTR>(d.d_val);
        if (d.d_tag == DT_BIND_NOW) h->eh_Flags &= ~EHF_LAZYBINDING;
        if (d.d_tag == DT_PLTMODE) h->eh_PLTMode = d.d_val;
    }
    h->eh_DynamicTranslated = 1;
}

// Code and read-only data become read-only where the kernel has an MMU interface.
void Protect(ElfHandle *h) {
    if (!(h->eh_Flags & EHF_SECTIONATTRS)) return;
    auto *mmu = reinterpret_cast<MMUIFace *>(IExec->GetInterface(reinterpret_cast<Library *>(SysBase), "mmu", 1, nullptr));
    if (!mmu) return;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        const Elf32_Shdr &sh = h->eh_SectionHeaders[i];
        APTR address = LoadedAddress(h, i);
        if (!address) continue;
        ULONG size = h->eh_Sections[i].ese_Size;
        if ((sh.sh_flags & SHF_EXECINSTR) && !(sh.sh_flags & SHF_WRITE)) {
            mmu->SetMemoryAttrs(address, size, kReadOnlyAttrs);
            continue;
        }
        if (!(sh.sh_flags & SHF_ALLOC) || (sh.sh_flags & SHF_WRITE)) continue;
        bool inWritableSegment = false;
        for (ULONG s = 0; s < h->eh_SegmentCount; s++) {
            const ElfSegmentEntry &seg = h->eh_Segments[s];
            ULONG at = reinterpret_cast<ULONG>(seg.esg_Address);
            if ((seg.esg_Flags & PF_W) && reinterpret_cast<ULONG>(address) - at < seg.esg_Size)
                inWritableSegment = true;
        }
        CONST_STRPTR name = SectionName(h, i);
        ULONG start = reinterpret_cast<ULONG>(address);
        if (inWritableSegment) {
            if (DebugLevel() > 4)
                DebugLine("[elf] %s 0x%08lx-0x%08lx %s (sh_flags 0x%02lx)\n      has read-only flag in section header\n"
                          "      but is located in a read-write section of the program header\n"
                          "      (linker (script) error?)\n",
                          name ? name : "<unknown>", (unsigned long)start, (unsigned long)(start + size),
                          h->eh_FileName ? h->eh_FileName : "<unknown>", (unsigned long)sh.sh_flags);
        } else {
            if (DebugLevel() > 9)
                DebugLine("[elf] %s 0x%08lx-0x%08lx %s (sh_flags 0x%02lx) read-only\n", name ? name : "<unknown>",
                          (unsigned long)start, (unsigned long)(start + size),
                          h->eh_FileName ? h->eh_FileName : "<unknown>", (unsigned long)sh.sh_flags);
            mmu->SetMemoryAttrs(address, size, kReadOnlyAttrs);
        }
        if (h->eh_Dynamic) {
            bool havePLT;
            ULONG plt = DynamicValue(h, DT_PLTGOT, &havePLT);
            ULONG relocs = DynamicValue(h, DT_PLTRELSZ) / sizeof(Elf32_Rela);
            if (havePLT && plt) mmu->SetMemoryAttrs(reinterpret_cast<APTR>(plt), 72 + 12 * relocs, kPLTAttrs);
        }
    }
    IExec->DropInterface(reinterpret_cast<Interface *>(mmu));
}

// A new instance starts with zeroed uninitialised data, whatever the running one wrote
// there. The PLT (NOBITS too, but code) keeps what the loader built.
void ClearZeroData(ElfHandle *h, UBYTE *copy, const ElfSegmentEntry &seg) {
    for (ULONG i = 0; i < SectionCount(h); i++) {
        const Elf32_Shdr &sh = h->eh_SectionHeaders[i];
        if (sh.sh_type != SHT_NOBITS || (sh.sh_flags & (SHF_ALLOC | SHF_WRITE | SHF_EXECINSTR)) != (SHF_ALLOC | SHF_WRITE))
            continue;
        if (Inside(sh.sh_addr, sh.sh_size, seg.esg_VAddr, seg.esg_Size)) memset(copy + (sh.sh_addr - seg.esg_VAddr), 0, sh.sh_size);
    }
}

} // namespace

ULONG Elf32_LoadSeg(ElfHandle *h) {
    // Shared objects opened for this handle before it was loaded stay in its list.
    h->eh_Dynamic = nullptr;
    ElfIFace *self = h->eh_IElf;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        const Elf32_Shdr *sh = Header(h, i);
        if (!sh) return ELF32_INVALID_HANDLE;
        if (!(sh->sh_flags & SHF_ALLOC) || sh->sh_size == 0) continue;
        LastLoadError(h) = ELF32_OUT_OF_MEMORY;
        APTR address = self->GetSectionTags(h, GST_SectionIndex, i, TAG_DONE);
        if (!address) return LastLoadError(h);
        if (sh->sh_type == SHT_DYNAMIC) h->eh_Dynamic = static_cast<Elf32_Dyn *>(address);
    }
    if (h->eh_Dynamic) {
        PrepareDynamic(h);
        if (ULONG code = BuildPLT(h)) return code;
        if (Elf32_LoadNeededLibraries(h)) return ELF32_REQUIRED_OBJECT_MISSING;
    }
    RelocBuffer *buffer = nullptr;
    SymbolCache *cache = nullptr;
    ULONG code = ELF32_NO_ERROR;
    for (ULONG i = 0; i < SectionCount(h) && !code; i++) {
        Elf32_Shdr *sh = &h->eh_SectionHeaders[i];
        if (sh->sh_type != SHT_RELA) continue;
        if (!buffer) {
            buffer = Elf32_NewRelocBuffer(100);
            cache = Elf32_CreateSymbolCache(h);
            if (!buffer || !cache) code = ELF32_OUT_OF_MEMORY;
        }
        if (!code) code = Elf32_HandleReloc(h, sh, buffer, cache, i);
    }
    FreeRelocBuffer(buffer);
    FreeSymbolCache(cache);
    if (code) return code;
    IExec->CacheClearU();
    Protect(h);
    if (h->eh_Dynamic) {
        for (Node *n = h->eh_SharedObjects.lh_Head; n->ln_Succ; n = n->ln_Succ)
            if (ElfHandle *object = reinterpret_cast<ElfSOLibRecord *>(n)->esl_Handle)
                self->CloseElfTags(object, CET_CloseInput, TRUE, CET_UnloadUnallocated, FALSE, TAG_DONE);
    }
    return ELF32_NO_ERROR;
}

ULONG ElfLoadSeg(ElfIFace *self, ElfHandle *h, const TagItem *tags) {
    if (!Usable(h)) return ELF32_INVALID_HANDLE;
    h->eh_SDABase = LookupByName(h, "_SDA_BASE_", nullptr);
    ULONG code = Tag(ELS_NoLoad, 0, tags) ? ELF32_NO_ERROR : Elf32_LoadSeg(h);
    if (TagItem *t = IUtility->FindTagItem(ELS_StartAddress, tags))
        if (auto *start = reinterpret_cast<ULONG *>(t->ti_Data)) *start = LookupByName(h, "_start", nullptr);
    if (Tag16(ELS_FreeUnneeded, 0, tags)) self->UnloadSectionTags(h, UST_Unallocated, 1, TAG_DONE);
    if (code) {
        STRPTR text = nullptr;
        if (code == ELF32_SYMBOL_NOT_FOUND && h->eh_MissingSymbol[0]) {
            ULONG size = ULONG(strlen(h->eh_MissingSymbol)) + 36;
            if ((text = static_cast<STRPTR>(IExec->AllocVec(size, MEMF_SHARED))))
                IUtility->SNPrintf(text, size, "Required dynamic symbol '%s' missing", h->eh_MissingSymbol);
        }
        Elf32_MessageBox(text ? text : Elf32_GetErrorString(code), "OK");
        IExec->FreeVec(text);
    }
    return code;
}

APTR CopyDataSegment(ElfIFace *self, ElfHandle *h, ULONG *dataOffset) {
    if (!Usable(h)) return nullptr;
    Elf32_Shdr *data = self->GetSectionHeaderTags(h, GST_SectionName, reinterpret_cast<ULONG>(".data"), TAG_DONE);
    if (!data) return nullptr;
    const ElfSegmentEntry *seg = nullptr;
    for (ULONG i = 0; i < h->eh_SegmentCount && !seg; i++) {
        const ElfSegmentEntry &s = h->eh_Segments[i];
        if (data->sh_addr >= s.esg_VAddr && data->sh_addr - s.esg_VAddr <= s.esg_Size) seg = &s;
    }
    if (!seg) return nullptr;
    auto *copy = static_cast<UBYTE *>(IExec->AllocVec(seg->esg_Size, MEMF_SHARED));
    if (!copy) return nullptr;
    memcpy(copy, seg->esg_Address, seg->esg_Size);
    ClearZeroData(h, copy, *seg);
    RelocBuffer *buffer = Elf32_NewRelocBuffer(100);
    if (!buffer) {
        IExec->FreeVec(copy);
        return nullptr;
    }
    // A copy that could not be relocated whole would point into the original: it is no copy.
    bool ok = true;
    for (ULONG i = 0; i < SectionCount(h) && ok; i++) {
        Elf32_Shdr *rel = &h->eh_SectionHeaders[i];
        if (rel->sh_type != SHT_RELA || rel->sh_info == 0 || rel->sh_info >= SectionCount(h)) continue;
        const Elf32_Shdr &target = h->eh_SectionHeaders[rel->sh_info];
        if (!(target.sh_flags & SHF_ALLOC) || target.sh_addr < seg->esg_VAddr ||
            target.sh_addr - seg->esg_VAddr >= seg->esg_Size || target.sh_size > seg->esg_Size - (target.sh_addr - seg->esg_VAddr))
            continue;
        ok = Elf32_HandleCopiedReloc(h, rel, buffer, copy, *seg) == ELF32_NO_ERROR;
    }
    FreeRelocBuffer(buffer);
    if (!ok) {
        IExec->FreeVec(copy);
        return nullptr;
    }
    if (dataOffset) *dataOffset = data->sh_addr - seg->esg_VAddr;
    return copy;
}

void FreeDataSegmentCopy(ElfIFace *, ElfHandle *, APTR copy) { IExec->FreeVec(copy); }

} // namespace elf
