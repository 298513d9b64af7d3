#ifndef ELF_PRIVATE_H
#define ELF_PRIVATE_H
// What the parts of elf.library share. Every count, offset and size taken from a file is
// checked here before it is used: a damaged object fails, it never makes the library read
// or write outside what it allocated.
#include <interfaces/elf.h>
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <interfaces/mmu.h>
#include <tavro/frame.h>

extern struct DOSIFace *IDOS;
extern struct UtilityIFace *IUtility;

namespace elf {

struct ElfBase {
    struct FrameBase frame;
    struct Library *dos;
    struct Library *newlib;
    struct Interface *inewlib;
    struct Library *utility;
    struct DebugIFace *debug;
};
extern ElfBase *gBase;

// The library's own hook records: 32 bytes, the hook and what the hook keeps.
struct HookRecord {
    struct Hook hook;
    ULONG position;   // dosFuncMem: the read position
    ULONG limit;      // dosFuncMem: the image's size, 0 when the caller gave none
    ULONG reserved;
};
static_assert(sizeof(HookRecord) == 32, "hook records are 32 bytes");

constexpr ULONG kHandleAllocBase = 284; // fixed part and ELF header
constexpr ULONG kAlign = 32;
// No section, segment or table of a file may ask for more than this.
constexpr ULONG kLargest = 0x7FFF0000UL;

// ---- file access (fileio.cpp) ----
// Hooks: the object is the handle, the message an ElfIOMessage.
ULONG memFunc(struct Hook *hook, APTR handle, APTR message);
ULONG dosFuncDOS(struct Hook *hook, APTR handle, APTR message);
ULONG dosFuncMem(struct Hook *hook, APTR handle, APTR message);
ULONG dosFuncDummy(struct Hook *hook, APTR handle, APTR message);
HookRecord *NewHook(HOOKFUNC entry);
void FreeHook(struct Hook *hook);
bool IsLibraryHook(const struct Hook *hook, HOOKFUNC entry);
LONG IORead(struct ElfHandle *h, APTR buffer, ULONG length);
LONG IOSeek(struct ElfHandle *h, ULONG position);
void IOClose(struct ElfHandle *h);
// Reads exactly length bytes at offset; false on a seek error or a short read.
bool ReadAt(struct ElfHandle *h, ULONG offset, APTR buffer, ULONG length);
// The size of the object's file or image, 0 when the I/O hook cannot tell (a caller's hook,
// an image given without its size).
ULONG FileSize(struct ElfHandle *h);
APTR MemAlloc(struct ElfHandle *h, ULONG size, CONST_STRPTR name, ULONG sectionFlags);
void MemFree(struct ElfHandle *h, struct Hook *hook, APTR raw, CONST_STRPTR name, ULONG sectionFlags);
// The hook to remember for memory just allocated through the handle's memory hook.
struct Hook *AllocatingHook(struct ElfHandle *h);
// Reads "ELF.LazyBinding".
bool LazyBindingWanted();

// ---- sections (sections.cpp) ----
inline CONST_STRPTR ObjectName(const struct ElfHandle *h) { return h->eh_FileName ? h->eh_FileName : "<memory>"; }
inline bool Usable(const struct ElfHandle *h) { return h && !(h->eh_Flags & EHF_UNUSABLE) && h->eh_SectionHeaders; }
inline ULONG SectionCount(const struct ElfHandle *h) { return h->eh_Header->e_shnum; }
struct Elf32_Shdr *Header(struct ElfHandle *h, ULONG index);
// Why the handle's last section load failed: ELF32_OUT_OF_MEMORY or ELF32_READ_ERROR.
inline UBYTE &LastLoadError(struct ElfHandle *h) { return h->eh_Private[0]; }
APTR LoadSection(struct ElfHandle *h, ULONG index);
APTR LoadedAddress(struct ElfHandle *h, ULONG index);
void UnloadOne(struct ElfHandle *h, ULONG index);
void UnloadAll(struct ElfHandle *h, bool onlyUnallocated, bool onlyClone);
void FreeSegments(struct ElfHandle *h);
// [a, a + n) inside [base, base + size), without overflow.
inline bool Inside(ULONG a, ULONG n, ULONG base, ULONG size) {
    return a >= base && a - base <= size && n <= size - (a - base);
}
// Reads, checks and places the program segments; false for a damaged table.
bool LoadProgramHeaders(struct ElfHandle *h, ULONG fileSize);
// How far the loaded segment block lies from the addresses the object was linked at
// (false when the object has no segments).
bool SegmentBias(const struct ElfHandle *h, ULONG *bias);
// A NUL-terminated string at offset of string table index, or NULL when it is not one.
CONST_STRPTR StringAt(struct ElfHandle *h, ULONG strtab, ULONG offset);
CONST_STRPTR SectionName(struct ElfHandle *h, ULONG index);
LONG FindSectionByName(struct ElfHandle *h, CONST_STRPTR name);
// Link address -> loaded address (0 when no loaded allocated section holds it).
ULONG Elf32_TranslateAddress(struct ElfHandle *h, ULONG address);
// The loaded section that holds [address, address + length), or -1.
LONG LoadedSectionHolding(struct ElfHandle *h, ULONG address, ULONG length);
// The string at a loaded address when a loaded section holds it with its terminator.
CONST_STRPTR LoadedString(struct ElfHandle *h, ULONG address);
LONG SelectSection(struct ElfHandle *h, const struct TagItem *tags);

// ---- symbols (symbols.cpp) ----
ULONG Elf32_Hash(CONST_STRPTR name);
struct Elf32_Sym *FindSymbolIn(struct ElfHandle *object, CONST_STRPTR name);
struct Elf32_Sym *Elf32_FindDynamicSymbol(struct ElfHandle *root, CONST_STRPTR name, struct ElfHandle **out,
                                          struct ElfHandle *leaveOut);
// The dynamic symbol table and its size in entries (from DT_HASH), or NULL.
struct Elf32_Sym *DynamicSymbols(struct ElfHandle *h, ULONG *count);
CONST_STRPTR DynamicString(struct ElfHandle *h, ULONG offset);
ULONG DynamicValue(struct ElfHandle *h, LONG tag, bool *present = nullptr);
ULONG LookupByName(struct ElfHandle *h, CONST_STRPTR name, bool *found);

// ---- relocation (reloc.cpp) ----
struct RelocBuffer;
struct SymbolCache;
RelocBuffer *Elf32_NewRelocBuffer(ULONG capacity);
void FreeRelocBuffer(RelocBuffer *buffer);
SymbolCache *Elf32_CreateSymbolCache(struct ElfHandle *h);
void FreeSymbolCache(SymbolCache *cache);
ULONG Elf32_HandleReloc(struct ElfHandle *h, struct Elf32_Shdr *rel, RelocBuffer *buffer, SymbolCache *cache,
                        ULONG relIndex);
ULONG Elf32_HandleCopiedReloc(struct ElfHandle *h, struct Elf32_Shdr *rel, RelocBuffer *buffer, UBYTE *copy,
                              const struct ElfSegmentEntry &segment);
bool Elf32_OpenReloc(struct ElfHandle *h, struct Elf32_Shdr *rel, RelocBuffer *buffer);
struct Elf32_Rela *Elf32_NextReloc(struct ElfHandle *h, RelocBuffer *buffer);
CONST_STRPTR RelocName(ULONG type);
// Applies one computed value to a place; false (with the debug line) when it does not fit.
bool StoreReloc(ULONG type, UBYTE *place, ULONG value, ULONG pc);
ULONG PlaceWidth(ULONG type);

// ---- loading (loadseg.cpp) ----
ULONG Elf32_LoadSeg(struct ElfHandle *h);

// ---- shared objects and the PLT (solib.cpp, plt.cpp) ----
void Elf32_FreeSOLibs(struct ElfHandle *root);
ULONG Elf32_LoadNeededLibraries(struct ElfHandle *h);
void Elf32_CloseSOLib(struct ElfHandle *root, struct ElfHandle *object);
struct ElfSOLibRecord *FindRecordOf(struct ElfHandle *root, struct ElfHandle *object);
struct ElfSOLibRecord *FindRecordNamed(struct ElfHandle *root, CONST_STRPTR name);
ULONG BuildPLT(struct ElfHandle *h);
ULONG BindJumpSlot(struct ElfHandle *h, ULONG n, struct Elf32_Sym *symbol, CONST_STRPTR name);
void Elf32_PokePLT(struct ElfHandle *h, ULONG entry, ULONG target, bool flush);
struct Elf32_Rela *JumpRelocs(struct ElfHandle *h, ULONG *count);

// ---- messages (messages.cpp) ----
CONST_STRPTR Elf32_GetErrorString(ULONG code);
void Elf32_MessageBox(CONST_STRPTR text, CONST_STRPTR button);
ULONG DebugLevel();
// A line on the kernel's debug output, formatted as the C library formats.
void DebugLine(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void CopyName(char *to, ULONG size, CONST_STRPTR from);

// Tag readers: 16-bit values are the low half of the word.
inline ULONG Tag(ULONG tag, ULONG def, const struct TagItem *tags) { return IUtility->GetTagData(tag, def, tags); }
inline bool HasTag(ULONG tag, const struct TagItem *tags) { return IUtility->FindTagItem(tag, tags) != nullptr; }
inline UWORD Tag16(ULONG tag, ULONG def, const struct TagItem *tags) { return UWORD(Tag(tag, def, tags)); }

} // namespace elf

#endif
