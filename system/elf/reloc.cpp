// The relocation engine: RELA sections streamed from the file a chunk at a time, symbols
// resolved once per section through a cache, and the PowerPC types the system uses.
// A value that does not fit its field fails and names the type: a cut-off branch would
// jump somewhere else with success reported.
#include "elf_private.h"
#include <cstring>

namespace elf {

// One allocation holds this header and, running on from entries[1], room for capacity records.
// next is meaningful only while leftInBuffer is above zero, and a refill overwrites the records
// handed out before it.
struct RelocBuffer {
    ULONG leftInFile;
    ULONG leftInBuffer;
    ULONG capacity;
    Elf32_Rela *next;
    ULONG fileOffset; // where the next chunk starts: other reads move the file between chunks
    bool failed;      // a chunk could not be read
    Elf32_Rela entries[1];
};

namespace {

// An all-zero entry means "not filled yet", so fresh arrays are allocated cleared and resetting is
// a plain memset. definition counts only once object is set.
struct CacheEntry {
    Elf32_Sym *symbol;
    CONST_STRPTR name;
    Elf32_Sym *definition;
    ElfHandle *object; // NULL until the definition was looked for
};
static_assert(sizeof(CacheEntry) == 16);

// One per section of the object, indexed by the section number of the symbol table. size counts
// entries, not bytes.
struct CacheSlot {
    CacheEntry *entries;
    ULONG size;
};

constexpr ULONG kFirstCacheEntries = 32;

// The low half is later added as a signed number, so the high half gives back what that takes
// away. For 0x12348000 it is 0x1235: 0x12350000 - 0x8000 is the value again.
ULONG Ha(ULONG v) { return ((v >> 16) + ((v >> 15) & 1)) & 0xFFFF; }

// Written byte by byte, high byte first, so the place needs no alignment.
void PutHalf(UBYTE *p, ULONG v) {
    p[0] = UBYTE(v >> 8);
    p[1] = UBYTE(v);
}
void PutWord(UBYTE *p, ULONG v) {
    p[0] = UBYTE(v >> 24);
    p[1] = UBYTE(v >> 16);
    p[2] = UBYTE(v >> 8);
    p[3] = UBYTE(v);
}
ULONG GetWord(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

// v is a wrapped 32-bit difference: 0xFFFFFFF0 reads as -16 and fits. For 26 bits the range is
// -0x2000000 to 0x1FFFFFF.
bool FitsSigned(ULONG v, int bits) {
    LONG s = LONG(v);
    return s >= -(LONG(1) << (bits - 1)) && s < (LONG(1) << (bits - 1));
}

// False means either the end of the section or a failed read, and only b->failed tells them apart.
// With a capacity of 100, a section of 250 records arrives as 100, 100 and 50.
bool FillBuffer(ElfHandle *h, RelocBuffer *b) {
    ULONG n = b->leftInFile < b->capacity ? b->leftInFile : b->capacity;
    b->next = b->entries;
    b->leftInBuffer = 0;
    if (!n) return false;
    if (!ReadAt(h, b->fileOffset, b->entries, n * sizeof(Elf32_Rela))) {
        b->failed = true;
        return false;
    }
    b->fileOffset += n * sizeof(Elf32_Rela);
    b->leftInFile -= n;
    b->leftInBuffer = n;
    return true;
}

} // namespace

struct SymbolCache {
    ULONG slots;
    CacheSlot slot[1];
};

RelocBuffer *Elf32_NewRelocBuffer(ULONG capacity) {
    auto *b = static_cast<RelocBuffer *>(
        IExec->AllocVec(sizeof(RelocBuffer) + capacity * sizeof(Elf32_Rela), MEMF_SHARED | MEMF_CLEAR));
    if (b) b->capacity = capacity;
    return b;
}

// RelocateSection also comes here when the allocation failed; FreeVec ignores NULL.
void FreeRelocBuffer(RelocBuffer *buffer) { IExec->FreeVec(buffer); }

// Reads the first chunk at once, so an unreadable section is refused before anything is patched.
// Bytes after the last whole record are ignored by the division.
bool Elf32_OpenReloc(ElfHandle *h, Elf32_Shdr *rel, RelocBuffer *b) {
    if (rel->sh_type != SHT_RELA || rel->sh_entsize != sizeof(Elf32_Rela)) return false;
    h->eh_RelocSize = rel->sh_size;
    b->leftInFile = rel->sh_size / sizeof(Elf32_Rela);
    b->fileOffset = rel->sh_offset;
    b->failed = false;
    FillBuffer(h, b);
    // FillBuffer's own result won't do here: it is false for an empty section too, which opens
    // without error.
    return !b->failed;
}

// NULL ends the loop both at the end of the section and after a read error, so callers must look
// at failed afterwards. The record stays valid only until the next call.
Elf32_Rela *Elf32_NextReloc(ElfHandle *h, RelocBuffer *b) {
    if (!b->leftInBuffer && !FillBuffer(h, b)) return nullptr;
    b->leftInBuffer--;
    return b->next++;
}

SymbolCache *Elf32_CreateSymbolCache(ElfHandle *h) {
    ULONG n = SectionCount(h);
    auto *c = static_cast<SymbolCache *>(IExec->AllocVec(sizeof(SymbolCache) + n * sizeof(CacheSlot), MEMF_SHARED | MEMF_CLEAR));
    if (c) c->slots = n;
    return c;
}

// Frees the entry arrays only. The symbols and names they point to lie in sections the object's
// handle keeps loaded.
void FreeSymbolCache(SymbolCache *c) {
    if (!c) return;
    for (ULONG i = 0; i < c->slots; i++) IExec->FreeVec(c->slot[i].entries);
    IExec->FreeVec(c);
}

namespace {

// Keeps the arrays but forgets their contents, so neither pointers into a symbol table nor earlier
// look-up results carry over from one relocation section to the next.
void Elf32_ClearSymbolCache(SymbolCache *c) {
    for (ULONG i = 0; i < c->slots; i++)
        if (c->slot[i].entries) memset(c->slot[i].entries, 0, c->slot[i].size * sizeof(CacheEntry));
}

// The entry for symbol index of table, growing the table's array to the smallest
// doubling that holds it; NULL when memory runs out.
CacheEntry *Elf32_CacheSymbol(SymbolCache *c, ULONG table, ULONG index) {
    // table is not checked here: Elf32_HandleReloc has already refused an sh_link at or above the
    // section count, which is also the number of slots.
    CacheSlot &s = c->slot[table];
    if (index >= s.size) {
        // For index 100 in an empty slot the size goes 32, 64, 128.
        ULONG size = s.size ? s.size : kFirstCacheEntries;
        while (size <= index) size *= 2;
        auto *grown = static_cast<CacheEntry *>(IExec->AllocVec(size * sizeof(CacheEntry), MEMF_SHARED | MEMF_CLEAR));
        // The old array is still in place at this point, so running out of memory loses nothing.
        if (!grown) return nullptr;
        if (s.entries) memcpy(grown, s.entries, s.size * sizeof(CacheEntry));
        // Growing moves the entries: a CacheEntry pointer from an earlier call for the same table
        // is dead from here on. Elf32_HandleReloc fetches its entry anew for each record.
        IExec->FreeVec(s.entries);
        s.entries = grown;
        s.size = size;
    }
    return &s.entries[index];
}

// value is without the addend. object is the one that defines the symbol, whose small-data base a
// type 32 relocation needs. code is 0 on success.
struct Resolved {
    ULONG value;
    ElfHandle *object;
    ULONG code;
};

// S for a symbol of this object, as relocation sees it. A named symbol of a shared
// object, and any undefined one, is looked for among the root's objects first.
Resolved ResolveSymbol(ElfHandle *h, CacheEntry *e, ULONG type) {
    Elf32_Sym *def = e->symbol;
    ElfHandle *object = h;
    // Type 23 binds to the object's own symbol by definition, and a symbol without a name cannot
    // be looked for. Symbols that an executable defines itself stay its own.
    bool lookup = type != 23 && *e->name && (h->eh_Header->e_type == ET_DYN || e->symbol->st_shndx == SHN_UNDEF);
    if (lookup) {
        if (!e->object) {
            ElfHandle *found = nullptr;
            Elf32_Sym *d = Elf32_FindDynamicSymbol(h->eh_Root, e->name, &found, nullptr);
            e->definition = d ? d : e->symbol;
            // A failed search is recorded too, with h as the object, so a missing name is searched
            // for only once per section.
            e->object = d ? found : h;
        }
        def = e->definition;
        object = e->object;
    }
    // Absolute values do not move with any section.
    if (def->st_shndx == SHN_ABS) return {def->st_value, object, 0};
    if (def->st_shndx == SHN_UNDEF) {
        if (def->st_value) return {Elf32_TranslateAddress(object, def->st_value), object, 0};
        // Only a weak reference may stay unresolved.
        if (ELF32_ST_BIND(def->st_info) == STB_WEAK) return {0, object, 0};
        CopyName(h->eh_MissingSymbol, sizeof h->eh_MissingSymbol, e->name);
        DebugLine("[elf] Symbol '%s' is not defined by any loaded object\n", e->name);
        return {0, object, ELF32_SYMBOL_NOT_FOUND};
    }
    // Reserved indexes such as SHN_COMMON have no section header, so they must be turned away
    // before the index is used below.
    if (def->st_shndx >= SectionCount(object)) {
        DebugLine("[elf] Symbol '%s' has no section (index 0x%04x)\n", e->name, def->st_shndx);
        return {0, object, ELF32_UNKNOWN_RELOC};
    }
    // May read the section from the file in the middle of a relocation run, which moves the file
    // position.
    APTR section = LoadSection(object, def->st_shndx);
    if (!section) return {0, object, ELF32_SECTION_NOT_LOADED};
    // st_value is a link address. For a section linked at 0x10000 and loaded at 0x5000000, a
    // symbol at 0x10040 gives 0x5000040.
    return {reinterpret_cast<ULONG>(section) + def->st_value - object->eh_SectionHeaders[def->st_shndx].sh_addr, object, 0};
}

// The cached symbol entry index of table symtab, filling it on first use.
CacheEntry *SymbolEntry(ElfHandle *h, SymbolCache *cache, ULONG symtab, ULONG index, CacheEntry *scratch) {
    // Without a cache the caller's scratch entry is used; it must be zeroed, as a symbol already
    // set is taken for a finished entry.
    CacheEntry *e = cache ? Elf32_CacheSymbol(cache, symtab, index) : scratch;
    if (!e) return nullptr;
    if (e->symbol) return e;
    Elf32_Shdr *sh = Header(h, symtab);
    if (!sh || (sh->sh_type != SHT_SYMTAB && sh->sh_type != SHT_DYNSYM) || sh->sh_entsize != sizeof(Elf32_Sym) ||
        index >= sh->sh_size / sizeof(Elf32_Sym))
        return nullptr;
    auto *syms = static_cast<Elf32_Sym *>(LoadSection(h, symtab));
    if (!syms) return nullptr;
    memset(e, 0, sizeof *e);
    e->symbol = &syms[index];
    CONST_STRPTR name = StringAt(h, sh->sh_link, e->symbol->st_name);
    // name is never NULL in a filled entry, so users test *name alone.
    e->name = name ? name : "";
    return e;
}

// Copies a variable's initial contents from the object that defines it into the space this object
// reserved for it.
ULONG CopyRelocation(ElfHandle *h, const Elf32_Rela *r, CacheEntry *e) {
    // A place in no loaded section is passed over with success, as there is nothing to fill.
    if (!Elf32_TranslateAddress(h, r->r_offset)) return 0;
    if (!*e->name) return ELF32_INVALID_NAME;
    ElfHandle *object = nullptr;
    Elf32_Sym *def = Elf32_FindDynamicSymbol(h->eh_Root, e->name, &object, h->eh_Root);
    if (!def) {
        CopyName(h->eh_MissingSymbol, sizeof h->eh_MissingSymbol, e->name);
        return ELF32_SYMBOL_NOT_FOUND;
    }
    // The smaller size wins, so neither variable is overrun: 8 bytes here against 12 in the
    // definition copies 8.
    ULONG size = e->symbol->st_size < def->st_size ? e->symbol->st_size : def->st_size;
    ULONG to = 0, from = 0;
    if (size) {
        if (LoadedSectionHolding(h, to = Elf32_TranslateAddress(h, r->r_offset), size) < 0 ||
            LoadedSectionHolding(object, from = Elf32_TranslateAddress(object, def->st_value), size) < 0) {
            DebugLine("[elf] R_PPC_COPY of '%s' (%lu bytes) reaches past its section\n", e->name, (unsigned long)size);
            return ELF32_UNKNOWN_RELOC;
        }
        memcpy(reinterpret_cast<APTR>(to), reinterpret_cast<APTR>(from), size);
    }
    return 0;
}

// R_PPC_RELATIVE: the link address A where the object was loaded. An address that no
// section holds (one just past a section) moves with the segment block, which keeps the
// linked distances.
bool RelativeValue(ElfHandle *h, ULONG addend, ULONG *value) {
    ULONG bias;
    *value = Elf32_TranslateAddress(h, addend);
    // With a segment linked at 0x10000 and placed at 0x5000000 the bias is 0x4FF0000, and an
    // addend of 0x12000 becomes 0x5002000.
    if (!*value && SegmentBias(h, &bias)) *value = bias + addend;
    if (!*value) DebugLine("[elf] R_PPC_RELATIVE to 0x%08lx lies in no loaded section\n", (unsigned long)addend);
    return *value != 0;
}

} // namespace

// The bytes StoreReloc writes for a type; the two switches must agree. 1 marks a type StoreReloc
// does not handle, and that includes 19 and 21, which Elf32_HandleReloc deals with before it tests
// for 1.
ULONG PlaceWidth(ULONG type) {
    switch (type) {
    case 3: case 4: case 5: case 6: case 32: return 2;
    case 1: case 10: case 11: case 18: case 20: case 22: case 23: case 26: return 4;
    default: return 1;
    }
}

// Writes value v into the field at p; pc is the address that relative types measure from. When the
// value does not fit, the field is left untouched.
bool StoreReloc(ULONG type, UBYTE *p, ULONG v, ULONG pc) {
    bool fits = true;
    switch (type) {
    case 1: case 20: case 22: PutWord(p, v); break;
    case 3:
        // The field may be read as signed or unsigned, so both ranges are accepted: -0x8000 up to
        // 0xFFFF.
        fits = LONG(v) >= -0x8000 && LONG(v) <= 0xFFFF;
        if (fits) PutHalf(p, v);
        break;
    // Not range-checked: this is the low half of a value whose upper half another relocation
    // stores.
    case 4: PutHalf(p, v); break;
    case 5: PutHalf(p, v >> 16); break;
    case 6: PutHalf(p, Ha(v)); break;
    case 10: case 18: case 23: {
        ULONG d = v - pc;
        fits = FitsSigned(d, 26);
        // The mask keeps the opcode and the two lowest bits, which select absolute addressing and
        // link. A distance of 0x100 turns 0x48000001 into 0x48000101.
        if (fits) PutWord(p, (GetWord(p) & 0xFC000003) | (d & 0x03FFFFFC));
        break;
    }
    case 11: {
        ULONG d = v - pc;
        fits = FitsSigned(d, 16);
        // A conditional branch keeps its whole upper half, with opcode and condition, and the two
        // low flag bits. It reaches only 32 KB either way.
        if (fits) PutWord(p, (GetWord(p) & 0xFFFF0003) | (d & 0xFFFC));
        break;
    }
    case 26: PutWord(p, v - pc); break;
    case 32:
        fits = FitsSigned(v, 16);
        if (fits) PutHalf(p, v);
        break;
    default: return false;
    }
    if (!fits)
        DebugLine("[elf] Reloc \"%s\" at %p does not fit: value 0x%08lx is out of range\n", RelocName(type),
                  static_cast<void *>(p), (unsigned long)(type == 10 || type == 18 || type == 23 || type == 11 ? v - pc : v));
    return fits;
}

// Applies one RELA section. The first failure stops it, and records applied before that stay
// applied. A target of 0 means that the records may lie anywhere in the object, as in dynamic
// relocation tables.
ULONG Elf32_HandleReloc(ElfHandle *h, Elf32_Shdr *rel, RelocBuffer *buffer, SymbolCache *cache, ULONG relIndex) {
    if (!Elf32_OpenReloc(h, rel, buffer)) return ELF32_OUT_OF_MEMORY;
    ULONG target = rel->sh_info;
    if (target >= SectionCount(h)) {
        DebugLine("[elf] Relocation section %lu names section %lu, which does not exist\n", (unsigned long)relIndex,
                  (unsigned long)target);
        return ELF32_UNKNOWN_RELOC;
    }
    // Nothing to patch in a section that is not loaded.
    if (target && !LoadedAddress(h, target)) return ELF32_NO_ERROR;
    if (rel->sh_link >= SectionCount(h)) return ELF32_SYMBOL_NOT_FOUND;
    const Elf32_Shdr *ts = target ? &h->eh_SectionHeaders[target] : nullptr;
    ULONG base = target ? reinterpret_cast<ULONG>(LoadedAddress(h, target)) : 0;
    ULONG size = target ? h->eh_Sections[target].ese_Size : 0;
    ULONG top = base + size - 1;
    Elf32_ClearSymbolCache(cache);

    // Counts skipped records too, because BindJumpSlot takes it as the number of the PLT entry.
    ULONG n = 0;
    for (Elf32_Rela *r; (r = Elf32_NextReloc(h, buffer)); n++) {
        ULONG type = ELF32_R_TYPE(r->r_info);
        if (type == 0 || (type >= 210 && type <= 213) || (type == 18 && h->eh_PLTMode != 1)) continue;
        CacheEntry *e = SymbolEntry(h, cache, rel->sh_link, ELF32_R_SYM(r->r_info), nullptr);
        if (!e) {
            h->eh_MissingSymbol[0] = 0;
            return ELF32_SYMBOL_NOT_FOUND;
        }
        ULONG width = PlaceWidth(type);
        ULONG place;
        if (ts) {
            ULONG offset = r->r_offset - ts->sh_addr;
            place = base + offset;
            // Written without adding offset and width, which could wrap. The size < width test
            // must come first to keep size - width from wrapping. With size 8 and width 4, offset
            // 4 passes and 5 fails.
            if (r->r_offset < ts->sh_addr || size < width || offset > size - width) {
                DebugLine("[elf]*** ERROR: Relocating outside section bounds\n         Target is %p, section top at %p\n",
                          reinterpret_cast<void *>(place), reinterpret_cast<void *>(top));
                return ELF32_UNKNOWN_RELOC;
            }
        } else {
            place = Elf32_TranslateAddress(h, r->r_offset);
            bool inside = place && LoadedSectionHolding(h, place, width) >= 0;
            // Types 19 and 21 are let through because their handlers work out and check the place
            // themselves.
            if (!inside && type != 19 && type != 21) {
                DebugLine("[elf]*** ERROR: Relocating outside section bounds\n         Target 0x%08lx lies in no loaded section\n",
                          (unsigned long)r->r_offset);
                return ELF32_UNKNOWN_RELOC;
            }
        }
        if (type == 19) {
            if (ULONG code = CopyRelocation(h, r, e)) return code;
            continue;
        }
        if (type == 21) {
            if (ULONG code = BindJumpSlot(h, n, e->symbol, e->name)) return code;
            continue;
        }
        if (PlaceWidth(type) == 1) {
            DebugLine("[elf] Unsupported Reloc \"%s\"\n", RelocName(type));
            return ELF32_UNKNOWN_RELOC;
        }
        // Needs no symbol value, only the addend. A full word always fits, so the result of
        // StoreReloc is not needed.
        if (type == 22) {
            ULONG value;
            if (!RelativeValue(h, ULONG(r->r_addend), &value)) return ELF32_UNKNOWN_RELOC;
            StoreReloc(type, reinterpret_cast<UBYTE *>(place), value, place);
            continue;
        }
        Resolved s = ResolveSymbol(h, e, type);
        if (s.code) return s.code;
        // A negative addend works through 32-bit wraparound.
        ULONG value = s.value + ULONG(r->r_addend);
        if (type == 32) {
            // Measured from the base of the object that defines the symbol, which need not be h.
            if (!s.object->eh_SDABase) {
                DebugLine("[elf] SDAREL reloc but SDABASE undefined\n");
                return ELF32_INVALID_SDA_BASE;
            }
            value -= s.object->eh_SDABase;
        }
        if (!StoreReloc(type, reinterpret_cast<UBYTE *>(place), value, place)) return ELF32_UNKNOWN_RELOC;
    }
    return buffer->failed ? ELF32_READ_ERROR : ELF32_NO_ERROR;
}

// Re-applies a relocation section whose target lies in the copied segment to the copy.
ULONG Elf32_HandleCopiedReloc(ElfHandle *h, Elf32_Shdr *rel, RelocBuffer *buffer, UBYTE *copy, const ElfSegmentEntry &seg) {
    if (!Elf32_OpenReloc(h, rel, buffer)) return ELF32_OUT_OF_MEMORY;
    // The caller must pass a section whose sh_info names an existing section inside seg; neither
    // is checked here.
    const Elf32_Shdr &ts = h->eh_SectionHeaders[rel->sh_info];
    for (Elf32_Rela *r; (r = Elf32_NextReloc(h, buffer));) {
        ULONG type = ELF32_R_TYPE(r->r_info);
        if (type == 0 || (type >= 210 && type <= 213)) continue;
        ULONG width = PlaceWidth(type);
        ULONG offset = r->r_offset - ts.sh_addr;
        if (r->r_offset < ts.sh_addr || ts.sh_size < width || offset > ts.sh_size - width) return ELF32_UNKNOWN_RELOC;
        // A record at seg.esg_VAddr + 0x40 lands at copy + 0x40.
        ULONG place = reinterpret_cast<ULONG>(copy) + (r->r_offset - seg.esg_VAddr);
        // Zeroed for each record, so every symbol is resolved afresh.
        CacheEntry scratch = {};
        CacheEntry *e = SymbolEntry(h, nullptr, rel->sh_link, ELF32_R_SYM(r->r_info), &scratch);
        if (!e) return ELF32_SYMBOL_NOT_FOUND;
        const Elf32_Sym *sym = e->symbol;
        ULONG value;
        if (sym->st_shndx == SHN_ABS) {
            value = sym->st_value;
        } else if (sym->st_shndx != SHN_UNDEF && sym->st_shndx < SectionCount(h) &&
                   (h->eh_SectionHeaders[sym->st_shndx].sh_flags & SHF_ALLOC) &&
                   h->eh_SectionHeaders[sym->st_shndx].sh_addr - seg.esg_VAddr < seg.esg_Size) {
            // Defined in the copied segment: the copy's own.
            value = reinterpret_cast<ULONG>(copy) + sym->st_value - seg.esg_VAddr;
        } else {
            // Whatever lies outside the copied segment is shared with the original, so the normal
            // look-up applies.
            Resolved s = ResolveSymbol(h, e, type);
            if (s.code) return s.code;
            value = s.value;
        }
        value += ULONG(r->r_addend);
        switch (type) {
        case 1: case 3: case 4: case 5: case 6: case 10: case 11: case 26: break;
        case 32:
            if (!h->eh_SDABase) return ELF32_INVALID_SDA_BASE;
            value -= h->eh_SDABase;
            break;
        default: return ELF32_UNKNOWN_RELOC;
        }
        if (!StoreReloc(type, reinterpret_cast<UBYTE *>(place), value, place)) return ELF32_UNKNOWN_RELOC;
    }
    return buffer->failed ? ELF32_READ_ERROR : ELF32_NO_ERROR;
}

BOOL RelocateSection(ElfIFace *self, ElfHandle *h, const TagItem *tags) {
    if (!Usable(h)) return FALSE;
    // Unless the tags forbid it, this also loads the section. Its index is then recovered by
    // comparing addresses.
    APTR address = self->GetSection(h, tags);
    if (!address || !h->eh_Sections) return FALSE;
    LONG index = -1;
    for (ULONG i = 0; i < SectionCount(h) && index < 0; i++)
        if (h->eh_Sections[i].ese_Address == address) index = LONG(i);
    if (index < 0) return FALSE;
    RelocBuffer *buffer = Elf32_NewRelocBuffer(100);
    SymbolCache *cache = Elf32_CreateSymbolCache(h);
    // One flag covers both allocations, so every path after this reaches the same clean-up.
    BOOL ok = buffer && cache;
    for (ULONG i = 0; ok && i < SectionCount(h); i++) {
        Elf32_Shdr *sh = &h->eh_SectionHeaders[i];
        if (sh->sh_type == SHT_RELA && sh->sh_info == ULONG(index) && Elf32_HandleReloc(h, sh, buffer, cache, i)) ok = FALSE;
    }
    FreeRelocBuffer(buffer);
    FreeSymbolCache(cache);
    // Patched instructions sit in the data cache; without this the processor could run the old
    // ones.
    if (ok) IExec->CacheClearE(address, h->eh_Sections[index].ese_Size, CACRF_ClearI | CACRF_ClearD);
    return ok;
}

} // namespace elf
