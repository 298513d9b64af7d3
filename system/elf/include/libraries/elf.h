#ifndef LIBRARIES_ELF_H
#define LIBRARIES_ELF_H
// "elf.library": reading and loading 32-bit big-endian PowerPC ELF objects. The file
// records below are the ELF format as stored (this is a big-endian machine, so they map
// a file's bytes directly); the handle and the other records are the library's own.
#include <exec/lists.h>
#include <utility/hooks.h>
#include <utility/tagitem.h>

#define ELFNAME "elf.library"
#define ELF_VERSION 53

// ---- ELF file format ----------------------------------------------------------------

TAVRO_PACK_BEGIN
struct Elf32_Ehdr {
    UBYTE e_ident[16];
    UWORD e_type;
    UWORD e_machine;
    ULONG e_version;
    ULONG e_entry;
    ULONG e_phoff;
    ULONG e_shoff;
    ULONG e_flags;
    UWORD e_ehsize;
    UWORD e_phentsize;
    UWORD e_phnum;
    UWORD e_shentsize;
    UWORD e_shnum;
    UWORD e_shstrndx;
};
struct Elf32_Shdr {
    ULONG sh_name;
    ULONG sh_type;
    ULONG sh_flags;
    ULONG sh_addr;
    ULONG sh_offset;
    ULONG sh_size;
    ULONG sh_link;
    ULONG sh_info;
    ULONG sh_addralign;
    ULONG sh_entsize;
};
struct Elf32_Phdr {
    ULONG p_type;
    ULONG p_offset;
    ULONG p_vaddr;
    ULONG p_paddr;
    ULONG p_filesz;
    ULONG p_memsz;
    ULONG p_flags;
    ULONG p_align;
};
struct Elf32_Sym {
    ULONG st_name;
    ULONG st_value;
    ULONG st_size;
    UBYTE st_info;
    UBYTE st_other;
    UWORD st_shndx;
};
struct Elf32_Rela {
    ULONG r_offset;
    ULONG r_info;
    LONG r_addend;
};
struct Elf32_Dyn {
    LONG d_tag;
    ULONG d_val;
};
TAVRO_PACK_END
TAVRO_LAYOUT(Elf32_Ehdr, 52);
TAVRO_LAYOUT(Elf32_Shdr, 40);
TAVRO_LAYOUT(Elf32_Phdr, 32);
TAVRO_LAYOUT(Elf32_Sym, 16);
TAVRO_LAYOUT(Elf32_Rela, 12);
TAVRO_LAYOUT(Elf32_Dyn, 8);

#define ELF32_R_SYM(info) ((info) >> 8)
#define ELF32_R_TYPE(info) ((info) & 0xFF)
#define ELF32_ST_BIND(info) ((info) >> 4)
#define ELF32_ST_TYPE(info) ((info) & 0xF)

// e_type
#define ET_REL 1
#define ET_EXEC 2
#define ET_DYN 3
// section types
#define SHT_NULL 0
#define SHT_PROGBITS 1
#define SHT_SYMTAB 2
#define SHT_STRTAB 3
#define SHT_RELA 4
#define SHT_HASH 5
#define SHT_DYNAMIC 6
#define SHT_NOBITS 8
#define SHT_REL 9
#define SHT_DYNSYM 11
// section flags
#define SHF_WRITE 0x1
#define SHF_ALLOC 0x2
#define SHF_EXECINSTR 0x4
// special section indices
#define SHN_UNDEF 0
#define SHN_ABS 0xFFF1
// program headers
#define PT_NULL 0
#define PT_LOAD 1
#define PF_X 0x1
#define PF_W 0x2
#define PF_R 0x4
// symbol binding
#define STB_LOCAL 0
#define STB_GLOBAL 1
#define STB_WEAK 2
// dynamic tags
#define DT_NULL 0
#define DT_NEEDED 1
#define DT_PLTRELSZ 2
#define DT_PLTGOT 3
#define DT_HASH 4
#define DT_STRTAB 5
#define DT_SYMTAB 6
#define DT_RELA 7
#define DT_STRSZ 10
#define DT_INIT 12
#define DT_FINI 13
#define DT_SONAME 14
#define DT_REL 17
#define DT_DEBUG 21
#define DT_JMPREL 23
#define DT_BIND_NOW 24
#define DT_PLTMODE 0x6000000E // the system's own tag: how branches to the PLT are relocated

// ---- the library's records ----------------------------------------------------------

// Where a loaded section sits (one per section header, made on the first section load).
TAVRO_PACK_BEGIN
struct ElfSectionEntry {
    APTR ese_Address;     // loaded address, 32-byte aligned
    APTR ese_Raw;         // what the memory hook returned; NULL inside a program segment
    ULONG ese_Size;
    ULONG ese_Reserved;
    ULONG ese_Type;       // sh_type
    ULONG ese_Flags;      // ESEF_*
    ULONG ese_Segment;    // index of the segment that holds it (ESEF_INSEGMENT)
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfSectionEntry, 28);
#define ESEF_CLONE 0x1     // loaded by the clone handle that marks it
#define ESEF_INSEGMENT 0x2 // lies inside a program segment

// A program segment that got its own memory.
TAVRO_PACK_BEGIN
struct ElfSegmentEntry {
    APTR esg_Address;  // 32-byte aligned
    APTR esg_Raw;      // what the memory hook returned
    ULONG esg_Size;    // p_memsz
    ULONG esg_VAddr;   // p_vaddr, the link address
    ULONG esg_Flags;   // p_flags
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfSegmentEntry, 20);

// One opened object.
TAVRO_PACK_BEGIN
struct ElfHandle {
    APTR eh_File;                      // +0   DOS file handle, or the address of an image in memory
    struct Hook *eh_MemoryHook;        // +4
    struct Hook *eh_IOHook;            // +8
    struct Library *eh_LibBase;        // +12
    struct ElfIFace *eh_IElf;          // +16  the interface it was opened through
    ULONG eh_Flags;                    // +20  EHF_*
    struct Elf32_Ehdr *eh_Header;      // +24
    struct Elf32_Shdr *eh_SectionHeaders;  // +28 e_shnum headers, or NULL
    struct ElfSectionEntry *eh_Sections;   // +32
    struct ElfSegmentEntry *eh_Segments;   // +36
    ULONG eh_SegmentCount;             // +40
    STRPTR eh_FileName;                // +44
    ULONG eh_SDABase;                  // +48  "_SDA_BASE_", 0 when absent
    struct Elf32_Dyn *eh_Dynamic;      // +52  the loaded SHT_DYNAMIC section
    STRPTR eh_DynStrTab;               // +56  DT_STRTAB, translated
    struct ElfHandle *eh_Root;         // +60
    struct List eh_SharedObjects;      // +64  ElfSOLibRecord
    ULONG eh_DynamicTranslated;        // +78
    ULONG eh_Constructed;              // +82  1 once the constructors ran
    ULONG eh_PLTMode;                  // +86
    ULONG *eh_FarTable;                // +90
    char eh_MissingSymbol[128];        // +94  the last symbol that failed to resolve
    ULONG eh_RelocSize;                // +222 sh_size of the relocation section being read
    UBYTE eh_Private[6];               // +226
    // +232: the 52-byte ELF header, then the file name
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfHandle, 232);
TAVRO_OFFSET(ElfHandle, eh_SharedObjects, 64);
TAVRO_OFFSET(ElfHandle, eh_MissingSymbol, 94);

#define EHF_OWNIOHOOK 0x1
#define EHF_OWNMEMHOOK 0x2
#define EHF_OWNFILE 0x4        // opened by name, closed with the handle
#define EHF_CLONE 0x8
#define EHF_CALLERFLAG 0x10    // kept and reported only
#define EHF_UNUSABLE 0x20      // no section work possible
#define EHF_SECTIONATTRS 0x100 // per-section memory attributes
#define EHF_COPY 0x400         // a full copy of another handle
#define EHF_LAZYBINDING 0x800

// A shared object in a root handle's list.
TAVRO_PACK_BEGIN
struct ElfSOLibRecord {
    struct Node esl_Node;          // ln_Name points at esl_Name
    char esl_Name[256];            // the name as requested
    struct ElfHandle *esl_Handle;
    ULONG esl_UseCount;
    ULONG esl_Flags;               // ESLF_*
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfSOLibRecord, 282);
#define ESLF_LOCAL 0x2 // opened local by DLOpen

// A symbol query (SymbolQuery).
TAVRO_PACK_BEGIN
struct ElfSymbolQuery {
    ULONG Flags;          // ELF32_SQ_*
    STRPTR Name;          // by name: the name; by value: buffer for the name
    ULONG NameLength;     // by value: size of that buffer
    ULONG Value;          // by name: receives the loaded address; by value: the address
    UWORD Found;
    UWORD Pad;
    ULONG NameOffset;     // st_name
    ULONG SectionOffset;  // st_value - sh_addr of the symbol's section
    ULONG Size;
    UBYTE Info;
    UBYTE Other;
    UWORD SectionIndex;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfSymbolQuery, 36);
TAVRO_OFFSET(ElfSymbolQuery, Found, 16);
TAVRO_OFFSET(ElfSymbolQuery, NameOffset, 20);
TAVRO_OFFSET(ElfSymbolQuery, Info, 32);
TAVRO_OFFSET(ElfSymbolQuery, SectionIndex, 34);
#define ELF32_SQ_BYNAME 0x1
#define ELF32_SQ_BYVALUE 0x2
#define ELF32_SQ_LOAD 0x80000000UL

// What ScanSymbolTable passes to its hook (object: the handle).
TAVRO_PACK_BEGIN
struct ElfScanMessage {
    struct Elf32_Sym *Symbol;
    ULONG Address;        // loaded address (st_value for SHN_ABS)
    STRPTR Name;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfScanMessage, 12);

// Hook messages (object: the handle). Commands 0-2 go to the I/O hook, 3-4 to the memory hook.
#define ELFIO_READ 0   // buffer, length -> bytes read
#define ELFIO_SEEK 1   // position -> old position, -1 on error
#define ELFIO_CLOSE 2
#define ELFMEM_ALLOC 3 // size, name, section flags -> memory or NULL
#define ELFMEM_FREE 4  // address, name, section flags
TAVRO_PACK_BEGIN
struct ElfIOMessage {
    ULONG Command;
    ULONG Arg1, Arg2, Arg3;
};
TAVRO_PACK_END
TAVRO_LAYOUT(ElfIOMessage, 16);

// ---- tags ---------------------------------------------------------------------------

// OpenElf
#define OET_Filename (0x80000001UL)
#define OET_FileHandle (0x80000002UL)
#define OET_MemoryAddr (0x80000003UL)
#define OET_ElfHandle (0x80000004UL)     // clone this handle
#define OET_DOSFuncHook (0x80000005UL)
#define OET_MemFuncHook (0x80000006UL)
#define OET_SectionAttrs (0x80000007UL)  // per-section memory attributes (default 1)
#define OET_FullCopy (0x80000008UL)      // with OET_ElfHandle
#define OET_NoFile (0x80000009UL)        // with OET_ElfHandle
#define OET_MemorySize (0x8000000AUL)    // with OET_MemoryAddr: the image's size, reads stay inside
// CloseElf
#define CET_CloseInput (0x80000001UL)
#define CET_UnloadAll (0x80000002UL)
#define CET_UnloadUnallocated (0x80000003UL)
#define CET_FreeHandle (0x80000004UL)
#define CET_CloneClose (0x80000005UL)
#define CET_SharedObjects (0x80000006UL)
// GetElfAttrs, SetElfAttrs
#define EAT_NumSections (0x80000001UL)
#define EAT_IOHook (0x80000002UL)
#define EAT_MemoryHook (0x80000003UL)
#define EAT_Header (0x80000004UL)
#define EAT_SectionNameIndex (0x80000005UL)
#define EAT_FileName (0x80000006UL)
#define EAT_CallerFlag (0x80000007UL)
// GetSectionHeader, GetSection, RelocateSection
#define GST_SectionIndex (0x80000001UL)
#define GST_SectionName (0x80000002UL)
#define GST_Load (0x80000003UL)
#define GST_SectionAddress (0x80000004UL)
// UnloadSection
#define UST_SectionIndex (0x80000001UL)
#define UST_Unallocated (0x80000002UL)
// ElfLoadSeg
#define ELS_NoLoad (0x80000001UL)
#define ELS_FreeUnneeded (0x80000002UL)
#define ELS_StartAddress (0x80000003UL)
// ScanSymbolTable
#define SST_Load (0x80000001UL)

// ---- results ------------------------------------------------------------------------

#define ELF32_NO_ERROR 0
#define ELF32_OUT_OF_MEMORY 1
#define ELF32_INVALID_HANDLE 2
#define ELF32_NO_MORE_RELOCS 3
#define ELF32_SECTION_NOT_LOADED 4
#define ELF32_UNKNOWN_RELOC 5
#define ELF32_READ_ERROR 6
#define ELF32_INVALID_SDA_BASE 7
#define ELF32_SYMBOL_NOT_FOUND 8
#define ELF32_INVALID_NAME 9
#define ELF32_REQUIRED_OBJECT_MISSING 10

// DLOpen mode bit: the record is marked local
#define RTLD_LOCAL 0x2

#endif
