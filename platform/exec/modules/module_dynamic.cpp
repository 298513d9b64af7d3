// Checks of a module file's dynamic table against its segments; see module_dynamic.h.
// The host loader trusts every address and count it finds there (and asserts on a few
// entry sizes, which ends the process), so each is checked the way the loader uses it.
#include "module_dynamic.h"
#include <elf.h>
#include <map>

namespace tavro {
namespace {

ULONG Long(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
UWORD Word(const UBYTE *p) { return UWORD(p[0] << 8 | p[1]); }

constexpr ULONG kDynSize = 8, kSymSize = 16, kRelaSize = 12;
constexpr ULONG kVerneedSize = 16, kVernauxSize = 16, kVerdefSize = 20, kVerdauxSize = 8;
constexpr ULONG kMaxVersionRecords = 65536;

enum class Access { Read, Write, Code };

// The loaded segments of the file as the loader maps them.
class Image {
public:
    Image(const UBYTE *file, const std::vector<ObjectSegment> &segments) : file_(file) {
        for (const ObjectSegment &s : segments)
            if (s.type == PT_LOAD) loads_.push_back(s);
    }
    // The segment whose memory holds [addr, addr + length), or nullptr.
    const ObjectSegment *Holding(uint64_t addr, uint64_t length) const {
        for (const ObjectSegment &s : loads_)
            if (addr >= s.vaddr && addr + length <= uint64_t(s.vaddr) + s.memsz) return &s;
        return nullptr;
    }
    bool Allows(uint64_t addr, uint64_t length, Access access) const {
        const ObjectSegment *s = Holding(addr, length);
        if (!s) return false;
        switch (access) {
        case Access::Read: return addr + length <= uint64_t(s->vaddr) + s->filesz;
        case Access::Write: return s->flags & PF_W;
        case Access::Code: return s->flags & PF_X;
        }
        return false;
    }
    // The file's bytes of [addr, addr + length) when a segment's contents hold them.
    const UBYTE *Contents(uint64_t addr, uint64_t length) const {
        const ObjectSegment *s = Holding(addr, length);
        if (!s || addr + length > uint64_t(s->vaddr) + s->filesz) return nullptr;
        return file_ + s->offset + (addr - s->vaddr);
    }

private:
    const UBYTE *file_;
    std::vector<ObjectSegment> loads_;
};

// The entries as the loader keeps them: the last of each tag counts, every NEEDED too.
struct DynamicTable {
    std::map<ULONG, ULONG> value;
    std::vector<std::pair<ULONG, ULONG>> all;
    bool Has(ULONG tag) const { return value.count(tag) != 0; }
    ULONG Get(ULONG tag) const {
        auto it = value.find(tag);
        return it == value.end() ? 0 : it->second;
    }
};

struct Rela {
    ULONG offset, info, addend;
};

// A table the loader reads or writes at the address of one entry, with the size given by
// another entry (or a fixed one), and the entry size that size must be a multiple of.
const struct {
    ULONG tag, sizeTag, fixedSize, unit;
    Access access;
    const char *problem;
} kTables[] = {
    {DT_STRTAB, DT_STRSZ, 0, 1, Access::Read, "the string table lies outside the loaded segments"},
    {DT_RELA, DT_RELASZ, 0, kRelaSize, Access::Read, "the relocation table lies outside the loaded segments"},
    {DT_JMPREL, DT_PLTRELSZ, 0, kRelaSize, Access::Read, "the call relocations lie outside the loaded segments"},
    {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, 0, 4, Access::Read, "the init functions lie outside the loaded segments"},
    {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, 0, 4, Access::Read, "the fini functions lie outside the loaded segments"},
    {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ, 0, 4, Access::Read, "the preinit functions lie outside the loaded segments"},
    {DT_INIT, 0, 4, 1, Access::Code, "the init function lies outside the loaded code"},
    {DT_FINI, 0, 4, 1, Access::Code, "the fini function lies outside the loaded code"},
    {DT_PPC_GOT, 0, 12, 1, Access::Write, "the offset table lies outside the writable segments"},
    {DT_PLTGOT, 0, 4, 1, Access::Write, "the call table lies outside the writable segments"},
    {DT_SYMTAB, 0, kSymSize, 1, Access::Read, "the symbol table lies outside the loaded segments"},
    {DT_HASH, 0, 8, 1, Access::Read, "the hash table lies outside the loaded segments"},
    {DT_GNU_HASH, 0, 16, 1, Access::Read, "the hash table lies outside the loaded segments"},
    {DT_VERSYM, 0, 2, 1, Access::Read, "the symbol versions lie outside the loaded segments"},
    {DT_VERNEED, 0, kVerneedSize, 1, Access::Read, "the needed versions lie outside the loaded segments"},
    {DT_VERDEF, 0, kVerdefSize, 1, Access::Read, "the defined versions lie outside the loaded segments"},
};

// Entries the loader takes for granted once another one is there.
const struct {
    ULONG tag, needs;
    const char *problem;
} kCompanions[] = {
    {DT_STRTAB, DT_STRSZ, "the string table has no size"},
    {DT_RELA, DT_RELASZ, "the relocation table has no size"},
    {DT_JMPREL, DT_PLTRELSZ, "the call relocations have no size"},
    {DT_JMPREL, DT_PLTREL, "the call relocations have no kind"},
    {DT_JMPREL, DT_PLTGOT, "the call relocations have no call table"},
    {DT_JMPREL, DT_PPC_GOT, "the object uses the old form of call table"},
    {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, "the init functions have no size"},
    {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, "the fini functions have no size"},
    {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ, "the preinit functions have no size"},
};

// Entries whose value is an offset into the string table.
const ULONG kStringTags[] = {DT_NEEDED, DT_SONAME, DT_RPATH, DT_RUNPATH, DT_AUDIT, DT_DEPAUDIT, DT_CONFIG,
                             DT_AUXILIARY, DT_FILTER};

// Entry sizes the loader asserts on.
const struct {
    ULONG tag, size;
} kEntrySizes[] = {{DT_RELAENT, kRelaSize}, {DT_SYMENT, kSymSize}, {DT_PLTREL, DT_RELA}};

class Checker {
public:
    Checker(const Image &image, const DynamicTable &dyn) : image_(image), dyn_(dyn) {}

    const char *Run() {
        if (dyn_.Has(DT_REL) || dyn_.Has(DT_RELSZ) || dyn_.Has(DT_RELENT))
            return "the object holds relocations of a kind this machine does not use";
        for (const auto &e : kEntrySizes)
            if (dyn_.Has(e.tag) && dyn_.Get(e.tag) != e.size)
                return "an entry of the dynamic table has a value the loader does not take";
        for (const auto &c : kCompanions)
            if (dyn_.Has(c.tag) && !dyn_.Has(c.needs)) return c.problem;
        for (const auto &t : kTables) {
            if (!dyn_.Has(t.tag)) continue;
            uint64_t size = t.sizeTag ? dyn_.Get(t.sizeTag) : t.fixedSize;
            if (size % t.unit) return "a table of the dynamic table has a broken size";
            if (!image_.Allows(dyn_.Get(t.tag), size, t.access)) return t.problem;
        }
        if (!dyn_.Has(DT_SYMTAB) || !dyn_.Has(DT_STRTAB) || !(dyn_.Has(DT_HASH) || dyn_.Has(DT_GNU_HASH)))
            return "the object has no symbol table, string table or hash table";
        strings_ = image_.Contents(dyn_.Get(DT_STRTAB), dyn_.Get(DT_STRSZ));
        stringSize_ = dyn_.Get(DT_STRSZ);
        if (!stringSize_ || strings_[stringSize_ - 1] != 0) return "the string table does not end its last name";
        for (const auto &[tag, value] : dyn_.all)
            for (ULONG s : kStringTags)
                if (tag == s && value >= stringSize_)
                    return "a name of the dynamic table lies outside its string table";
        if (const char *e = CheckHash()) return e;
        if (const char *e = CheckGnuHash()) return e;
        if (const char *e = CheckSymbols()) return e;
        if (const char *e = CheckVersions()) return e;
        if (const char *e = CheckCallTable()) return e;
        if (const char *e = CheckRelocations(DT_RELA, DT_RELASZ)) return e;
        if (const char *e = CheckRelocations(DT_JMPREL, DT_PLTRELSZ)) return e;
        for (auto [array, size] : {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
                                   std::pair{DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}})
            if (const char *e = CheckFunctionArray(array, size)) return e;
        return nullptr;
    }

private:
    // The classic hash table: bucket and chain words, every chain inside the table and
    // free of loops (each symbol sits in one chain).
    const char *CheckHash() {
        if (!dyn_.Has(DT_HASH)) return nullptr;
        const ULONG at = dyn_.Get(DT_HASH);
        const UBYTE *head = image_.Contents(at, 8);
        const ULONG buckets = Long(head), chains = Long(head + 4);
        const UBYTE *words = image_.Contents(at, 8 + (uint64_t(buckets) + chains) * 4);
        if (!words || !buckets) return "the hash table is damaged";
        std::vector<bool> seen(chains);
        for (ULONG b = 0; b < buckets; b++)
            for (ULONG i = Long(words + 8 + 4 * uint64_t(b)); i != 0;
                 i = Long(words + 8 + 4 * (uint64_t(buckets) + i))) {
                if (i >= chains || seen[i]) return "the hash table is damaged";
                seen[i] = true;
            }
        if (chains > symbols_) symbols_ = chains;
        return nullptr;
    }

    // The GNU hash table: a bloom filter of a power of two words, buckets, and chains that
    // end at an entry with its low bit set. The longest chain's end is the symbol count.
    const char *CheckGnuHash() {
        if (!dyn_.Has(DT_GNU_HASH)) return nullptr;
        const ULONG at = dyn_.Get(DT_GNU_HASH);
        const UBYTE *head = image_.Contents(at, 16);
        const ULONG buckets = Long(head), first = Long(head + 4), bloom = Long(head + 8), shift = Long(head + 12);
        if (!buckets || !bloom || (bloom & (bloom - 1)) || shift >= 32) return "the hash table is damaged";
        const uint64_t bucketsAt = uint64_t(at) + 16 + uint64_t(bloom) * 4;
        if (!image_.Contents(at, bucketsAt - at + uint64_t(buckets) * 4)) return "the hash table is damaged";
        const UBYTE *words = image_.Contents(bucketsAt, uint64_t(buckets) * 4);
        ULONG last = 0;
        for (ULONG b = 0; b < buckets; b++) {
            ULONG i = Long(words + 4 * uint64_t(b));
            if (i && i < first) return "the hash table is damaged";
            if (i > last) last = i;
        }
        uint64_t count = first;
        if (last) {
            const uint64_t chainsAt = bucketsAt + uint64_t(buckets) * 4;
            for (uint64_t i = last;; i++) {
                const UBYTE *word = image_.Contents(chainsAt + (i - first) * 4, 4);
                if (!word) return "the hash table is damaged";
                if (Long(word) & 1) {
                    count = i + 1;
                    break;
                }
            }
            // Every chain is walked from its bucket up to that end.
            if (!image_.Contents(at, chainsAt - at + (count - first) * 4)) return "the hash table is damaged";
        }
        if (count > 0xFFFFFFFFull / kSymSize) return "the hash table is damaged";
        if (count > symbols_) symbols_ = ULONG(count);
        return nullptr;
    }

    // Every symbol's name is in the string table; a defined function or object (what
    // the platform looks up and uses) lies in the loaded segments, code in code.
    const char *CheckSymbols() {
        symtab_ = image_.Contents(dyn_.Get(DT_SYMTAB), uint64_t(symbols_) * kSymSize);
        if (!symtab_) return "the symbol table lies outside the loaded segments";
        for (ULONG i = 0; i < symbols_; i++) {
            const UBYTE *sym = symtab_ + uint64_t(i) * kSymSize;
            const ULONG name = Long(sym), value = Long(sym + 4), size = Long(sym + 8);
            const UBYTE type = ELF32_ST_TYPE(sym[12]);
            const UWORD section = Word(sym + 14);
            if (name >= stringSize_) return "a symbol's name lies outside the string table";
            if (section == SHN_UNDEF || section >= SHN_LORESERVE) continue;
            if (type == STT_OBJECT && !image_.Holding(value, size))
                return "a symbol lies outside the loaded segments";
            if ((type == STT_FUNC || type == STT_GNU_IFUNC) && !image_.Allows(value, size ? size : 4, Access::Code))
                return "a function lies outside the loaded code";
        }
        return nullptr;
    }

    // The needed and defined version records, their names, and each symbol's version
    // number, which the loader uses as an index into the versions it found.
    const char *CheckVersions() {
        ULONG highest = 0;
        if (dyn_.Has(DT_VERNEED)) {
            uint64_t at = dyn_.Get(DT_VERNEED);
            for (ULONG n = 0;; n++) {
                const UBYTE *need = image_.Contents(at, kVerneedSize);
                if (!need || n >= kMaxVersionRecords) return "the needed versions are damaged";
                if (Long(need + 4) >= stringSize_) return "a version's name lies outside the string table";
                uint64_t auxAt = at + Long(need + 8);
                for (UWORD k = 0; k < Word(need + 2); k++) {
                    const UBYTE *aux = image_.Contents(auxAt, kVernauxSize);
                    if (!aux) return "the needed versions are damaged";
                    if (Long(aux + 8) >= stringSize_) return "a version's name lies outside the string table";
                    if ((Word(aux + 6) & 0x7FFF) > highest) highest = Word(aux + 6) & 0x7FFF;
                    if (!Long(aux + 12)) break;
                    auxAt += Long(aux + 12);
                }
                if (!Long(need + 12)) break;
                at += Long(need + 12);
            }
        }
        if (dyn_.Has(DT_VERDEF)) {
            uint64_t at = dyn_.Get(DT_VERDEF);
            for (ULONG n = 0;; n++) {
                const UBYTE *def = image_.Contents(at, kVerdefSize);
                if (!def || n >= kMaxVersionRecords) return "the defined versions are damaged";
                if ((Word(def + 4) & 0x7FFF) > highest) highest = Word(def + 4) & 0x7FFF;
                uint64_t auxAt = at + Long(def + 12);
                for (UWORD k = 0; k < Word(def + 6); k++) {
                    const UBYTE *aux = image_.Contents(auxAt, kVerdauxSize);
                    if (!aux) return "the defined versions are damaged";
                    if (Long(aux) >= stringSize_) return "a version's name lies outside the string table";
                    if (!Long(aux + 4)) break;
                    auxAt += Long(aux + 4);
                }
                if (!Long(def + 16)) break;
                at += Long(def + 16);
            }
        }
        if (!dyn_.Has(DT_VERSYM)) return nullptr;
        const UBYTE *versions = image_.Contents(dyn_.Get(DT_VERSYM), uint64_t(symbols_) * 2);
        if (!versions) return "the symbol versions lie outside the loaded segments";
        if (!highest) return "the symbols have versions but the object names none";
        for (ULONG i = 0; i < symbols_; i++)
            if ((Word(versions + 2 * uint64_t(i)) & 0x7FFF) > highest)
                return "a symbol has a version the object does not name";
        return nullptr;
    }

    // The call table the loader fills: one word per call relocation.
    const char *CheckCallTable() {
        if (!dyn_.Has(DT_JMPREL)) return nullptr;
        const uint64_t calls = dyn_.Get(DT_PLTRELSZ) / kRelaSize;
        if (!image_.Allows(dyn_.Get(DT_PLTGOT), calls * 4, Access::Write))
            return "the call table lies outside the writable segments";
        return nullptr;
    }

    // Each relocation writes into the object's writable memory (any of its memory when it
    // has text relocations) and names a symbol of the table.
    const char *CheckRelocations(ULONG tableTag, ULONG sizeTag) {
        if (!dyn_.Has(tableTag)) return nullptr;
        const ULONG count = dyn_.Get(sizeTag) / kRelaSize;
        const UBYTE *table = image_.Contents(dyn_.Get(tableTag), uint64_t(count) * kRelaSize);
        if (!table) return "the relocation table lies outside the loaded segments";
        const bool text = dyn_.Has(DT_TEXTREL) || (dyn_.Get(DT_FLAGS) & DF_TEXTREL);
        for (ULONG i = 0; i < count; i++) {
            const UBYTE *r = table + uint64_t(i) * kRelaSize;
            const Rela rela{Long(r), Long(r + 4), Long(r + 8)};
            const ULONG type = ELF32_R_TYPE(rela.info);
            if (type == R_PPC_NONE) continue;
            if (ELF32_R_SYM(rela.info) >= symbols_) return "a relocation names a symbol the table does not hold";
            const bool half = type == R_PPC_ADDR16 || type == R_PPC_ADDR16_LO || type == R_PPC_ADDR16_HI ||
                              type == R_PPC_ADDR16_HA || type == R_PPC_UADDR16;
            // A copy relocation copies as many bytes as its symbol is long.
            const uint64_t width =
                type == R_PPC_COPY ? Long(symtab_ + uint64_t(ELF32_R_SYM(rela.info)) * kSymSize + 8) : half ? 2 : 4;
            if (text ? !image_.Holding(rela.offset, width) : !image_.Allows(rela.offset, width, Access::Write))
                return "a relocation writes outside the object's writable memory";
            relocations_[rela.offset] = rela;
        }
        return nullptr;
    }

    // The loader calls every word of the init and fini arrays once relocated: each must be
    // relocated to code of the object, or to a symbol another object defines.
    const char *CheckFunctionArray(ULONG arrayTag, ULONG sizeTag) {
        if (!dyn_.Has(arrayTag)) return nullptr;
        const ULONG at = dyn_.Get(arrayTag), count = dyn_.Get(sizeTag) / 4;
        for (ULONG i = 0; i < count; i++) {
            auto it = relocations_.find(at + 4 * i);
            if (it == relocations_.end()) return "an init or fini function is not relocated";
            const Rela &r = it->second;
            uint64_t target = r.addend;
            if (ELF32_R_TYPE(r.info) != R_PPC_RELATIVE) {
                const UBYTE *sym = symtab_ + uint64_t(ELF32_R_SYM(r.info)) * kSymSize;
                if (Word(sym + 14) == SHN_UNDEF) continue;
                target = (uint64_t(Long(sym + 4)) + r.addend) & 0xFFFFFFFFu;
            }
            if (!image_.Allows(target, 4, Access::Code)) return "an init or fini function lies outside the loaded code";
        }
        return nullptr;
    }

    const Image &image_;
    const DynamicTable &dyn_;
    const UBYTE *strings_ = nullptr, *symtab_ = nullptr;
    ULONG stringSize_ = 0, symbols_ = 0;
    std::map<ULONG, Rela> relocations_;
};

} // namespace

const char *CheckDynamicTables(const UBYTE *file, const std::vector<ObjectSegment> &segments) {
    const Image image(file, segments);
    for (const ObjectSegment &d : segments) {
        if (d.type != PT_DYNAMIC) continue;
        const UBYTE *entries = image.Contents(d.vaddr, d.filesz);
        if (!entries) return "the dynamic table lies outside the loaded segments";
        DynamicTable dyn;
        bool ended = false;
        for (uint64_t at = 0; at + kDynSize <= d.filesz && !ended; at += kDynSize) {
            const ULONG tag = Long(entries + at), value = Long(entries + at + 4);
            ended = tag == DT_NULL;
            if (ended) break;
            dyn.value[tag] = value;
            dyn.all.push_back({tag, value});
        }
        if (!ended) return "the dynamic table has no end";
        if (const char *e = Checker(image, dyn).Run()) return e;
    }
    return nullptr;
}

} // namespace tavro
