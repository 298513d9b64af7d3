// elf.library's frame: initialisation, the manager's open, the "main" interface and the
// 68k jump table. The "Tags" methods gather their tags and call the tag-list forms
// through the interface, so a replaced method is used everywhere.
#include "elf_private.h"
#include <tavro/tagwalk.h>
#include <cstdarg>

struct DOSIFace *IDOS = nullptr;
struct UtilityIFace *IUtility = nullptr;

namespace elf {

ElfBase *gBase = nullptr;

// Defined with the parts they belong to.
ElfHandle *OpenElf(ElfIFace *, const TagItem *);
void CloseElf(ElfIFace *, ElfHandle *, const TagItem *);
ULONG GetElfAttrs(ElfIFace *, ElfHandle *, const TagItem *);
ULONG SetElfAttrs(ElfIFace *, ElfHandle *, const TagItem *);
Elf32_Shdr *GetSectionHeader(ElfIFace *, ElfHandle *, const TagItem *);
APTR GetSection(ElfIFace *, ElfHandle *, const TagItem *);
ULONG ElfLoadSeg(ElfIFace *, ElfHandle *, const TagItem *);
STRPTR GetElfString(ElfIFace *, ElfHandle *, ULONG, ULONG);
ULONG SymbolQuery(ElfIFace *, ElfHandle *, ULONG, ElfSymbolQuery *);
void UnloadSection(ElfIFace *, ElfHandle *, const TagItem *);
LONG AddressToSection(ElfIFace *, ElfHandle *, APTR);
void ScanSymbolTable(ElfIFace *, ElfHandle *, struct Hook *, const TagItem *);
BOOL RelocateSection(ElfIFace *, ElfHandle *, const TagItem *);
APTR CopyDataSegment(ElfIFace *, ElfHandle *, ULONG *);
void FreeDataSegmentCopy(ElfIFace *, ElfHandle *, APTR);
void InitSHLibs(ElfIFace *, ElfHandle *, ULONG);
APTR DLOpen(ElfIFace *, ElfHandle *, CONST_STRPTR, ULONG);
void DLClose(ElfIFace *, ElfHandle *, APTR);
ULONG DLSym(ElfIFace *, ElfHandle *, APTR, CONST_STRPTR, ULONG *);

namespace {

constexpr int kMostTags = 32;

#define ELF_COLLECT(first)                 \
    tavro::VarTags<kMostTags> tags;        \
    va_list ap;                            \
    va_start(ap, first);                   \
    tags.collect(va_arg(ap, ULONG), ap);   \
    va_end(ap)

ElfHandle *OpenElfTags(ElfIFace *self, ULONG tag, ...) {
    tavro::VarTags<kMostTags> tags;
    va_list ap;
    va_start(ap, tag);
    tags.collect(tag, ap);
    va_end(ap);
    return self->OpenElf(tags.items);
}
void CloseElfTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    self->CloseElf(h, tags.items);
}
ULONG GetElfAttrsTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    return self->GetElfAttrs(h, tags.items);
}
ULONG SetElfAttrsTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    return self->SetElfAttrs(h, tags.items);
}
Elf32_Shdr *GetSectionHeaderTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    return self->GetSectionHeader(h, tags.items);
}
APTR GetSectionTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    return self->GetSection(h, tags.items);
}
ULONG ElfLoadSegTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    return self->ElfLoadSeg(h, tags.items);
}
void UnloadSectionTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    self->UnloadSection(h, tags.items);
}
void ScanSymbolTableTags(ElfIFace *self, ElfHandle *h, struct Hook *hook, ...) {
    ELF_COLLECT(hook);
    self->ScanSymbolTable(h, hook, tags.items);
}
BOOL RelocateSectionTags(ElfIFace *self, ElfHandle *h, ...) {
    ELF_COLLECT(h);
    return self->RelocateSection(h, tags.items);
}

// ---- frame ----

void Close(Library *lib, Interface *iface) {
    if (iface) IExec->DropInterface(iface);
    if (lib) IExec->CloseLibrary(lib);
}

BOOL Init(FrameBase *frame) {
    auto *base = reinterpret_cast<ElfBase *>(frame);
    gBase = base;
    base->debug = reinterpret_cast<DebugIFace *>(IExec->GetInterface(reinterpret_cast<Library *>(SysBase), "debug", 1, nullptr));
    return TRUE;
}

// The first open opens dos.library, which every file and requester goes through.
BOOL Open(FrameBase *frame) {
    auto *base = reinterpret_cast<ElfBase *>(frame);
    if (IDOS) return TRUE;
    base->dos = IExec->OpenLibrary("dos.library", 53);
    IDOS = base->dos ? reinterpret_cast<DOSIFace *>(IExec->GetInterface(base->dos, "main", 1, nullptr)) : nullptr;
    if (!IDOS) {
        Close(base->dos, nullptr);
        base->dos = nullptr;
        return FALSE;
    }
    return TRUE;
}

void Expunge(FrameBase *frame) {
    auto *base = reinterpret_cast<ElfBase *>(frame);
    if (base->debug) IExec->DropInterface(reinterpret_cast<Interface *>(base->debug));
    Close(base->dos, reinterpret_cast<Interface *>(IDOS));
    IDOS = nullptr;
}

const FrameDependency kNeeds[] = {
    {.name = "newlib.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(ElfBase, newlib), .interfaceAt = offsetof(ElfBase, inewlib), .alert = 0x3800E},
    {.name = "utility.library", .version = 53, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(ElfBase, utility), .interfaceVar = &IUtility, .alert = 0x3800C},
    {}};

// ---- 68k entries: handle in A0, tags (or the query array) in A1, numbers in D0 and D1 ----

ElfIFace *Main(Regs68k *r) { return reinterpret_cast<ElfIFace *>(tavro::frame::MainOf68k(r)); }
ElfHandle *HandleIn(Regs68k *r) { return reinterpret_cast<ElfHandle *>(r->a[0]); }
const TagItem *TagsIn(Regs68k *r) { return reinterpret_cast<const TagItem *>(r->a[1]); }

ULONG Old68kOpenElf(Regs68k *r) { return reinterpret_cast<ULONG>(Main(r)->OpenElf(reinterpret_cast<const TagItem *>(r->a[0]))); }
ULONG Old68kCloseElf(Regs68k *r) { return Main(r)->CloseElf(HandleIn(r), TagsIn(r)), 0; }
ULONG Old68kGetElfAttrs(Regs68k *r) { return Main(r)->GetElfAttrs(HandleIn(r), TagsIn(r)); }
ULONG Old68kSetElfAttrs(Regs68k *r) { return Main(r)->SetElfAttrs(HandleIn(r), TagsIn(r)); }
ULONG Old68kGetSectionHeader(Regs68k *r) { return reinterpret_cast<ULONG>(Main(r)->GetSectionHeader(HandleIn(r), TagsIn(r))); }
ULONG Old68kGetSection(Regs68k *r) { return reinterpret_cast<ULONG>(Main(r)->GetSection(HandleIn(r), TagsIn(r))); }
ULONG Old68kElfLoadSeg(Regs68k *r) { return Main(r)->ElfLoadSeg(HandleIn(r), TagsIn(r)); }
ULONG Old68kGetElfString(Regs68k *r) { return reinterpret_cast<ULONG>(Main(r)->GetElfString(HandleIn(r), r->d[0], r->d[1])); }
ULONG Old68kSymbolQuery(Regs68k *r) {
    return Main(r)->SymbolQuery(HandleIn(r), r->d[0], reinterpret_cast<ElfSymbolQuery *>(r->a[1]));
}
ULONG Old68kUnloadSection(Regs68k *r) { return Main(r)->UnloadSection(HandleIn(r), TagsIn(r)), 0; }

TAVRO_TRAP68K(Cell68kOpenElf, TRAPTYPE_RESULT, Old68kOpenElf);
TAVRO_TRAP68K(Cell68kCloseElf, TRAPTYPE_NORESULT, Old68kCloseElf);
TAVRO_TRAP68K(Cell68kGetElfAttrs, TRAPTYPE_RESULT, Old68kGetElfAttrs);
TAVRO_TRAP68K(Cell68kSetElfAttrs, TRAPTYPE_RESULT, Old68kSetElfAttrs);
TAVRO_TRAP68K(Cell68kGetSectionHeader, TRAPTYPE_RESULT, Old68kGetSectionHeader);
TAVRO_TRAP68K(Cell68kGetSection, TRAPTYPE_RESULT, Old68kGetSection);
TAVRO_TRAP68K(Cell68kElfLoadSeg, TRAPTYPE_RESULT, Old68kElfLoadSeg);
TAVRO_TRAP68K(Cell68kGetElfString, TRAPTYPE_RESULT, Old68kGetElfString);
TAVRO_TRAP68K(Cell68kSymbolQuery, TRAPTYPE_RESULT, Old68kSymbolQuery);
TAVRO_TRAP68K(Cell68kUnloadSection, TRAPTYPE_NORESULT, Old68kUnloadSection);

template <const TrapCell68k *C> using Old = tavro::frame::Cell68k<C>;
const APTR *const k68k =
    tavro::frame::Jump68k<Old<&Cell68kOpenElf>, Old<&Cell68kCloseElf>, Old<&Cell68kGetElfAttrs>, Old<&Cell68kSetElfAttrs>,
                          Old<&Cell68kGetSectionHeader>, Old<&Cell68kGetSection>, Old<&Cell68kElfLoadSeg>,
                          Old<&Cell68kGetElfString>, Old<&Cell68kSymbolQuery>, Old<&Cell68kUnloadSection>>::table;

constexpr char kName[] = ELFNAME;

const APTR *const kMain =
    tavro::frame::MainVector<ElfIFace, TAVRO_ELF_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(ElfIFace, OpenElf, OpenElf),
                             TAVRO_SLOT(ElfIFace, OpenElfTags, OpenElfTags),
                             TAVRO_SLOT(ElfIFace, CloseElf, CloseElf),
                             TAVRO_SLOT(ElfIFace, CloseElfTags, CloseElfTags),
                             TAVRO_SLOT(ElfIFace, GetElfAttrs, GetElfAttrs),
                             TAVRO_SLOT(ElfIFace, GetElfAttrsTags, GetElfAttrsTags),
                             TAVRO_SLOT(ElfIFace, SetElfAttrs, SetElfAttrs),
                             TAVRO_SLOT(ElfIFace, SetElfAttrsTags, SetElfAttrsTags),
                             TAVRO_SLOT(ElfIFace, GetSectionHeader, GetSectionHeader),
                             TAVRO_SLOT(ElfIFace, GetSectionHeaderTags, GetSectionHeaderTags),
                             TAVRO_SLOT(ElfIFace, GetSection, GetSection),
                             TAVRO_SLOT(ElfIFace, GetSectionTags, GetSectionTags),
                             TAVRO_SLOT(ElfIFace, ElfLoadSeg, ElfLoadSeg),
                             TAVRO_SLOT(ElfIFace, ElfLoadSegTags, ElfLoadSegTags),
                             TAVRO_SLOT(ElfIFace, GetElfString, GetElfString),
                             TAVRO_SLOT(ElfIFace, SymbolQuery, SymbolQuery),
                             TAVRO_SLOT(ElfIFace, UnloadSection, UnloadSection),
                             TAVRO_SLOT(ElfIFace, UnloadSectionTags, UnloadSectionTags),
                             TAVRO_SLOT(ElfIFace, AddressToSection, AddressToSection),
                             TAVRO_SLOT(ElfIFace, ScanSymbolTable, ScanSymbolTable),
                             TAVRO_SLOT(ElfIFace, ScanSymbolTableTags, ScanSymbolTableTags),
                             TAVRO_SLOT(ElfIFace, RelocateSection, RelocateSection),
                             TAVRO_SLOT(ElfIFace, RelocateSectionTags, RelocateSectionTags),
                             TAVRO_SLOT(ElfIFace, CopyDataSegment, CopyDataSegment),
                             TAVRO_SLOT(ElfIFace, FreeDataSegmentCopy, FreeDataSegmentCopy),
                             TAVRO_SLOT(ElfIFace, InitSHLibs, InitSHLibs),
                             TAVRO_SLOT(ElfIFace, DLOpen, DLOpen),
                             TAVRO_SLOT(ElfIFace, DLClose, DLClose),
                             TAVRO_SLOT(ElfIFace, DLSym, DLSym)>;

} // namespace

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: elf.library 53.18 (28.5.2012)\r\n",
    .version = 53,
    .revision = 18,
    .baseSize = sizeof(ElfBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = k68k,
    .dependencies = kNeeds,
    .init = Init,
    .expunge = Expunge,
    .open = Open,
    .idString = "elf.library 53.18 (28.5.2012)\r\n",
    .neverExpunge = true,
};

} // namespace elf

TAVRO_MODULE(elf::kSpec);
