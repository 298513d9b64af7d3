// Symbols: queries by name and by address over the symbol tables, the scan with a hook,
// and the look-up through an object's ELF hash table that binding uses.
#include "elf_private.h"
#include <cstring>

namespace elf {
namespace {

// A symbol table's entries, or NULL when the section is not a usable table.
Elf32_Sym *SymbolTable(ElfHandle *h, ULONG index, bool load, ULONG *count) {
    // Callers must test the result before they use count: it is not written for a bad header or
    // entry size, yet it is written when the table itself could not be had. Without load, a table
    // not yet in memory gives NULL.
    Elf32_Shdr *sh = Header(h, index);
    if (!sh || sh->sh_entsize != sizeof(Elf32_Sym)) return nullptr;
    APTR table = load ? h->eh_IElf->GetSectionTags(h, GST_SectionIndex, index, GST_Load, TRUE, TAG_DONE)
                      : LoadedAddress(h, index);
    *count = sh->sh_size / sizeof(Elf32_Sym);
    return static_cast<Elf32_Sym *>(table);
}

// The loaded base of the section a symbol belongs to, loading it when allowed.
APTR SymbolSection(ElfHandle *h, const Elf32_Sym &sym, bool load) {
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= SectionCount(h)) return nullptr;
    return load ? LoadSection(h, sym.st_shndx) : LoadedAddress(h, sym.st_shndx);
}

void Fill(ElfHandle *h, ElfSymbolQuery *q, const Elf32_Sym &sym, ULONG sectionAddress) {
    // st_value counts from the section's link address, which has to come off before the loaded
    // address goes on. With sh_addr 0x10000, st_value 0x10040 and the section loaded at 0x5000,
    // SectionOffset is 0x40 and Value is 0x5040. SHN_ABS has no section header to read, so its
    // base is 0, and its caller passes 0 as the section address.
    ULONG base = sym.st_shndx == SHN_ABS ? 0 : h->eh_SectionHeaders[sym.st_shndx].sh_addr;
    q->Found = 1;
    q->NameOffset = sym.st_name;
    q->SectionOffset = sym.st_value - base;
    q->Size = sym.st_size;
    q->Info = sym.st_info;
    q->Other = sym.st_other;
    q->SectionIndex = sym.st_shndx;
    q->Value = sym.st_value + sectionAddress - base;
}

// The first defined match in table order wins, if its section can be had. Only SHT_SYMTAB sections
// are read, and both the table and the symbol's section are loaded on the way, so a query by name
// can take memory.
bool Elf32_FindSymbolByName(ElfHandle *h, ElfSymbolQuery *q) {
    if (!q->Name) return false;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        if (h->eh_SectionHeaders[i].sh_type != SHT_SYMTAB) continue;
        ULONG count;
        Elf32_Sym *syms = SymbolTable(h, i, true, &count);
        if (!syms) continue;
        ULONG strtab = h->eh_SectionHeaders[i].sh_link;
        for (ULONG j = 0; j < count; j++) {
            const Elf32_Sym &sym = syms[j];
            if (sym.st_shndx == SHN_UNDEF) continue;
            CONST_STRPTR name = StringAt(h, strtab, sym.st_name);
            if (!name || strcmp(name, q->Name)) continue;
            if (sym.st_shndx == SHN_ABS) {
                Fill(h, q, sym, 0);
                return true;
            }
            APTR section = SymbolSection(h, sym, true);
            if (!section) continue;
            Fill(h, q, sym, reinterpret_cast<ULONG>(section));
            return true;
        }
    }
    return false;
}

bool Elf32_FindSymbolByValue(ElfHandle *h, ElfSymbolQuery *q) {
    q->Found = 0;
    LONG holder = LoadedSectionHolding(h, q->Value, 1);
    if (holder < 0) return false;
    ULONG sectionAddress = reinterpret_cast<ULONG>(h->eh_Sections[holder].ese_Address);
    ULONG linkAddress = h->eh_SectionHeaders[holder].sh_addr;
    bool load = q->Flags & ELF32_SQ_LOAD;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        if (h->eh_SectionHeaders[i].sh_type != SHT_SYMTAB) continue;
        ULONG count;
        Elf32_Sym *syms = SymbolTable(h, i, load, &count);
        if (!syms) continue;
        for (ULONG j = 0; j < count; j++) {
            const Elf32_Sym &sym = syms[j];
            if (sym.st_shndx != ULONG(holder)) continue;
            ULONG value = sym.st_value + sectionAddress - linkAddress;
            // One unsigned comparison tests both ends. For a symbol at 0x5040 of size 0x20, the
            // address 0x5050 gives 0x10 and matches, while 0x5030 wraps to 0xFFFFFFF0 and does
            // not. A symbol of size 0 never matches.
            if (q->Value - value >= sym.st_size) continue;
            if (q->Name && q->NameLength) {
                CONST_STRPTR name = StringAt(h, h->eh_SectionHeaders[i].sh_link, sym.st_name);
                // In a query by value, Name is the caller's buffer to fill, not a name to look
                // for. A NameLength of 16 takes at most 13 characters, and one of 3 or less gives
                // an empty string.
                memset(q->Name, 0, q->NameLength);
                if (name && q->NameLength > 3) strncpy(q->Name, name, q->NameLength - 3);
                q->Name[q->NameLength - 1] = 0;
            }
            Fill(h, q, sym, sectionAddress);
            q->Value = value;
            return true;
        }
    }
    return false;
}

// [address, address + length) lies in one loaded section of h.
bool Loaded(ElfHandle *h, ULONG address, ULONG length) { return LoadedSectionHolding(h, address, length) >= 0; }

} // namespace

ULONG Elf32_Hash(CONST_STRPTR name) {
    ULONG h = 0;
    for (const UBYTE *p = reinterpret_cast<const UBYTE *>(name); *p; p++) {
        h = (h << 4) + *p;
        ULONG g = h & 0xF0000000;
        // The top four bits are folded back in and then cleared, so the next shift by 4 pushes
        // nothing out. For "ab" the value is 0x61, then 0x610 + 0x62 = 0x672.
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// A result of 0 can mean an absent tag or a tag whose value is 0; a caller that must tell them
// apart passes present. The first entry with the tag is taken, so a tag that repeats, such as
// DT_NEEDED, needs a walk of its own.
ULONG DynamicValue(ElfHandle *h, LONG tag, bool *present) {
    if (present) *present = false;
    if (!h->eh_Dynamic) return 0;
    LONG i = LoadedSectionHolding(h, reinterpret_cast<ULONG>(h->eh_Dynamic), sizeof(Elf32_Dyn));
    if (i < 0) return 0;
    ULONG count = (reinterpret_cast<ULONG>(h->eh_Sections[i].ese_Address) + h->eh_Sections[i].ese_Size -
                   reinterpret_cast<ULONG>(h->eh_Dynamic)) / sizeof(Elf32_Dyn);
    for (ULONG k = 0; k < count && h->eh_Dynamic[k].d_tag != DT_NULL; k++) {
        if (h->eh_Dynamic[k].d_tag == tag) {
            if (present) *present = true;
            return h->eh_Dynamic[k].d_val;
        }
    }
    return 0;
}

CONST_STRPTR DynamicString(ElfHandle *h, ULONG offset) {
    if (!h->eh_DynStrTab) return nullptr;
    return LoadedString(h, reinterpret_cast<ULONG>(h->eh_DynStrTab) + offset);
}

Elf32_Sym *DynamicSymbols(ElfHandle *h, ULONG *count) {
    *count = 0;
    if (!h->eh_DynamicTranslated) return nullptr;
    bool haveHash, haveSyms;
    ULONG hash = DynamicValue(h, DT_HASH, &haveHash);
    ULONG syms = DynamicValue(h, DT_SYMTAB, &haveSyms);
    if (!haveHash || !haveSyms || !Loaded(h, hash, 8)) return nullptr;
    // The dynamic table gives no symbol count, but the hash table holds one chain entry per
    // symbol, so its second word serves. The limit below keeps the product with the entry size
    // from overflowing.
    ULONG nchain = reinterpret_cast<const ULONG *>(hash)[1];
    if (nchain > kLargest / sizeof(Elf32_Sym) || !Loaded(h, syms, nchain * sizeof(Elf32_Sym))) return nullptr;
    *count = nchain;
    return reinterpret_cast<Elf32_Sym *>(syms);
}

Elf32_Sym *FindSymbolIn(ElfHandle *object, CONST_STRPTR name) {
    if (!object || !name || !object->eh_DynamicTranslated || !object->eh_DynStrTab) return nullptr;
    ULONG nsyms;
    Elf32_Sym *syms = DynamicSymbols(object, &nsyms);
    if (!syms) return nullptr;
    const ULONG *table = reinterpret_cast<const ULONG *>(DynamicValue(object, DT_HASH));
    ULONG nbucket = table[0], nchain = table[1];
    if (!nbucket || nbucket > kLargest / 4 || nchain > kLargest / 4 ||
        !Loaded(object, reinterpret_cast<ULONG>(table), 8 + 4 * (nbucket + nchain)))
        return nullptr;
    // With 3 buckets and 5 chain entries, the buckets are table[2] to table[4] and the chain is
    // table[5] to table[9]. "ab" hashes to 0x672, which is 1650, and 1650 % 3 picks bucket 0.
    const ULONG *bucket = table + 2, *chain = bucket + nbucket;
    // A chain visits each symbol once at most; a longer one loops.
    ULONG steps = 0;
    // Index 0 ends a chain. The test against nchain bounds both arrays, since DynamicSymbols has
    // checked syms for that same number of entries.
    for (ULONG i = bucket[Elf32_Hash(name) % nbucket]; i != 0 && i < nchain && steps++ < nchain; i = chain[i]) {
        Elf32_Sym &sym = syms[i];
        CONST_STRPTR n = DynamicString(object, sym.st_name);
        if (n && !strcmp(n, name) && sym.st_shndx != SHN_UNDEF) return &sym;
    }
    return nullptr;
}

Elf32_Sym *Elf32_FindDynamicSymbol(ElfHandle *root, CONST_STRPTR name, ElfHandle **out, ElfHandle *leaveOut) {
    if (!root || !name) return nullptr;
    if (root != leaveOut && root->eh_DynamicTranslated) {
        if (Elf32_Sym *s = FindSymbolIn(root, name)) {
            if (out) *out = root;
            return s;
        }
    }
    // A leaveOut of 1 is a mark, not a handle: it limits the search to the root, which is done by
    // now. A real handle there just skips that one object.
    if (leaveOut == reinterpret_cast<ElfHandle *>(1)) return nullptr;
    for (Node *n = root->eh_SharedObjects.lh_Head; n && n->ln_Succ; n = n->ln_Succ) {
        ElfHandle *object = reinterpret_cast<ElfSOLibRecord *>(n)->esl_Handle;
        if (!object || object == leaveOut) continue;
        if (Elf32_Sym *s = FindSymbolIn(object, name)) {
            if (out) *out = object;
            return s;
        }
    }
    return nullptr;
}

ULONG LookupByName(ElfHandle *h, CONST_STRPTR name, bool *found) {
    ElfSymbolQuery q;
    memset(&q, 0, sizeof q);
    q.Flags = ELF32_SQ_BYNAME;
    q.Name = const_cast<STRPTR>(name);
    bool ok = h->eh_IElf->SymbolQuery(h, 1, &q) == 1 && q.Found;
    if (found) *found = ok;
    return ok ? q.Value : 0;
}

// ---- interface methods ----

ULONG SymbolQuery(ElfIFace *, ElfHandle *h, ULONG count, ElfSymbolQuery *queries) {
    if (!Usable(h) || !queries) return 0;
    ULONG answered = 0;
    for (ULONG i = 0; i < count; i++) {
        ElfSymbolQuery *q = &queries[i];
        // With both flags set the query goes by name. With neither, it is left as it is and not
        // counted.
        if (q->Flags & ELF32_SQ_BYNAME) answered += Elf32_FindSymbolByName(h, q);
        else if (q->Flags & ELF32_SQ_BYVALUE) answered += Elf32_FindSymbolByValue(h, q);
    }
    return answered;
}

void ScanSymbolTable(ElfIFace *, ElfHandle *h, struct Hook *hook, const TagItem *tags) {
    if (!Usable(h) || !hook) return;
    bool load = Tag16(SST_Load, 1, tags) != 0;
    for (ULONG i = 0; i < SectionCount(h); i++) {
        if (h->eh_SectionHeaders[i].sh_type != SHT_SYMTAB) continue;
        ULONG count;
        Elf32_Sym *syms = SymbolTable(h, i, load, &count);
        if (!syms) continue;
        for (ULONG j = 0; j < count; j++) {
            Elf32_Sym *sym = &syms[j];
            ElfScanMessage msg;
            msg.Symbol = sym;
            // This value stays for SHN_ABS, for undefined symbols and for symbols whose section is
            // not to be had; the others get their loaded address.
            msg.Address = sym->st_value;
            if (sym->st_shndx != SHN_ABS)
                if (APTR section = SymbolSection(h, *sym, load))
                    msg.Address = reinterpret_cast<ULONG>(section) + sym->st_value - h->eh_SectionHeaders[sym->st_shndx].sh_addr;
            CONST_STRPTR name = StringAt(h, h->eh_SectionHeaders[i].sh_link, sym->st_name);
            msg.Name = const_cast<STRPTR>(name ? name : "");
            // Only the low 16 bits of the hook's answer count, so 0x10000 stops the scan just as 0
            // does. Stopping also gives up the symbol tables not yet reached.
            if (UWORD(IUtility->CallHookPkt(hook, h, &msg)) == 0) return;
        }
    }
}

} // namespace elf
