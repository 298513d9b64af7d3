/*
 * Lays out the function table through which programs call the ELF library, and checks it at
 * compile time. A single macro list holds the slot, name and signature of each method. It is
 * expanded once into the members of the interface structure and once more into offset checks, so
 * the two cannot drift apart. Callers depend on the position of every entry, which means a method
 * may not be moved or removed without breaking them.
 */
#ifndef INTERFACES_ELF_H
#define INTERFACES_ELF_H
// "elf.library"'s "main" interface (version 1). Every "Tags" method takes its tags as
// arguments and calls the tag-list form.
#include <exec/interfaces.h>
#include <libraries/elf.h>

struct ElfIFace;
// Slots start at 4 because Obtain, Release, Expunge and Clone take 0 to 3. Entries must stay in
// ascending order without gaps, since members are laid out in list order. The list does not use R.
#define TAVRO_ELF_METHODS(M, R) \
    M(4, OpenElf, struct ElfHandle *(const struct TagItem *)) \
    M(5, OpenElfTags, struct ElfHandle *(ULONG, ...)) \
    M(6, CloseElf, void(struct ElfHandle *, const struct TagItem *)) \
    M(7, CloseElfTags, void(struct ElfHandle *, ...)) \
    M(8, GetElfAttrs, ULONG(struct ElfHandle *, const struct TagItem *)) \
    M(9, GetElfAttrsTags, ULONG(struct ElfHandle *, ...)) \
    M(10, SetElfAttrs, ULONG(struct ElfHandle *, const struct TagItem *)) \
    M(11, SetElfAttrsTags, ULONG(struct ElfHandle *, ...)) \
    M(12, GetSectionHeader, struct Elf32_Shdr *(struct ElfHandle *, const struct TagItem *)) \
    M(13, GetSectionHeaderTags, struct Elf32_Shdr *(struct ElfHandle *, ...)) \
    M(14, GetSection, APTR(struct ElfHandle *, const struct TagItem *)) \
    M(15, GetSectionTags, APTR(struct ElfHandle *, ...)) \
    M(16, ElfLoadSeg, ULONG(struct ElfHandle *, const struct TagItem *)) \
    M(17, ElfLoadSegTags, ULONG(struct ElfHandle *, ...)) \
    M(18, GetElfString, STRPTR(struct ElfHandle *, ULONG, ULONG)) \
    M(19, SymbolQuery, ULONG(struct ElfHandle *, ULONG, struct ElfSymbolQuery *)) \
    M(20, UnloadSection, void(struct ElfHandle *, const struct TagItem *)) \
    M(21, UnloadSectionTags, void(struct ElfHandle *, ...)) \
    M(22, AddressToSection, LONG(struct ElfHandle *, APTR)) \
    M(23, ScanSymbolTable, void(struct ElfHandle *, struct Hook *, const struct TagItem *)) \
    M(24, ScanSymbolTableTags, void(struct ElfHandle *, struct Hook *, ...)) \
    M(25, RelocateSection, BOOL(struct ElfHandle *, const struct TagItem *)) \
    M(26, RelocateSectionTags, BOOL(struct ElfHandle *, ...)) \
    M(27, CopyDataSegment, APTR(struct ElfHandle *, ULONG *)) \
    M(28, FreeDataSegmentCopy, void(struct ElfHandle *, APTR)) \
    M(29, InitSHLibs, void(struct ElfHandle *, ULONG)) \
    M(30, DLOpen, APTR(struct ElfHandle *, CONST_STRPTR, ULONG)) \
    M(31, DLClose, void(struct ElfHandle *, APTR)) \
    M(32, DLSym, ULONG(struct ElfHandle *, APTR, CONST_STRPTR, ULONG *))

// One more than the last slot, 32; it has to grow with the list, as it fixes the size of the
// structure.
#define TAVRO_ELF_SLOTS 33

#define TAVRO_ELF_MEMBER(slot, name, sig) tavro::Method<slot, struct ElfIFace, sig> name;
// Fills the list's second parameter and expands to nothing.
#define TAVRO_ELF_NONE(first, last)
TAVRO_PACK_BEGIN
struct ElfIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct ElfIFace *);
    ULONG (*Release)(struct ElfIFace *);
    void (*Expunge)(struct ElfIFace *);
    struct Interface *(*Clone)(struct ElfIFace *);
    TAVRO_ELF_METHODS(TAVRO_ELF_MEMBER, TAVRO_ELF_NONE)
};
TAVRO_PACK_END
#define TAVRO_ELF_CHECK(slot, name, sig) TAVRO_OFFSET(ElfIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_ELF_METHODS(TAVRO_ELF_CHECK, TAVRO_ELF_NONE)
TAVRO_LAYOUT(ElfIFace, IFACE_SLOT_OFFSET(TAVRO_ELF_SLOTS));
// Fixed numbers that also catch a mistake in the slot numbers themselves. Each slot is 4 bytes and
// slot 4 lies at 76, so SymbolQuery in slot 19 is at 76 + 15 * 4 = 136.
TAVRO_OFFSET(ElfIFace, OpenElf, 76);
TAVRO_OFFSET(ElfIFace, SymbolQuery, 136);
TAVRO_OFFSET(ElfIFace, AddressToSection, 148);
TAVRO_OFFSET(ElfIFace, CopyDataSegment, 168);
TAVRO_OFFSET(ElfIFace, DLSym, 188);

#endif
