// The procedure linkage table the loader builds into an object's PLT area, binding its
// entries at load time or on the first call (through _rtresolv), and the far-call table
// for targets a branch cannot reach.
#include "elf_private.h"
#include <cstdio>

extern "C" void _rtresolv();
extern "C" ULONG RuntimeResolve(ULONG entryOffset, struct ElfHandle *h);

namespace elf {
namespace {

constexpr ULONG kHeaderBytes = 72;
constexpr ULONG kFarStub = 24;
// An entry loads 4 * its number as a signed 16-bit immediate.
constexpr ULONG kMostEntries = 8192;

ULONG Hi(ULONG v) { return ((v >> 16) + ((v >> 15) & 1)) & 0xFFFF; }
ULONG Lo(ULONG v) { return v & 0xFFFF; }
ULONG Branch(ULONG from, ULONG to) { return 0x48000000 | ((to - from) & 0x03FFFFFC); }

// The PLT's address and number of entries, from DT_PLTGOT and the section that holds it.
bool PLTOf(ElfHandle *h, ULONG *plt, ULONG *entries) {
    bool present;
    *plt = DynamicValue(h, DT_PLTGOT, &present);
    if (!present || !*plt) return false;
    LONG i = LoadedSectionHolding(h, *plt, kHeaderBytes);
    if (i < 0) return false;
    ULONG room = reinterpret_cast<ULONG>(h->eh_Sections[i].ese_Address) + h->eh_Sections[i].ese_Size - *plt;
    *entries = (room - kHeaderBytes) / 12;
    return true;
}

[[noreturn]] void DeadEnd() {
    struct Task *me = IExec->FindTask(nullptr);
    char text[256];
    snprintf(text, sizeof text, "Failed to resolve symbol at runtime.\nProcess '%s' has been suspended.",
             me && me->tc_Node.ln_Name ? me->tc_Node.ln_Name : "");
    Elf32_MessageBox(text, "Ok");
    // Nothing signals an empty mask: the task stays here for good.
    for (;;) IExec->Wait(0);
}

} // namespace

Elf32_Rela *JumpRelocs(ElfHandle *h, ULONG *count) {
    *count = 0;
    bool present;
    ULONG table = DynamicValue(h, DT_JMPREL, &present);
    ULONG n = DynamicValue(h, DT_PLTRELSZ) / sizeof(Elf32_Rela);
    if (!present || !table || LoadedSectionHolding(h, table, n * sizeof(Elf32_Rela)) < 0) return nullptr;
    *count = n;
    return reinterpret_cast<Elf32_Rela *>(table);
}

ULONG BuildPLT(ElfHandle *h) {
    ULONG plt, n;
    if (!DynamicValue(h, DT_PLTGOT)) return ELF32_NO_ERROR;
    if (!PLTOf(h, &plt, &n) || n > kMostEntries) {
        DebugLine("[elf] The PLT of %s has no room for its header or too many entries\n",
                  h->eh_FileName ? h->eh_FileName : "<unknown>");
        return ELF32_UNKNOWN_RELOC;
    }
    auto *w = reinterpret_cast<ULONG *>(plt);
    ULONG resolver = reinterpret_cast<ULONG>(_rtresolv);
    ULONG handle = reinterpret_cast<ULONG>(h);
    ULONG far = plt + kHeaderBytes + 8 * n;
    w[0] = 0x3D800000 | Hi(resolver);
    w[1] = 0x398C0000 | Lo(resolver);
    w[2] = 0x7D8903A6;
    w[3] = 0x3D800000 | Hi(handle);
    w[4] = 0x398C0000 | Lo(handle);
    w[5] = 0x4E800420;
    w[6] = 0x3D6B0000 | Hi(far);
    w[7] = 0x816B0000 | Lo(far);
    w[8] = 0x7D6903A6;
    w[9] = 0x4E800420;
    for (ULONG i = 0; i < n; i++) {
        ULONG entry = plt + kHeaderBytes + 8 * i;
        auto *e = reinterpret_cast<ULONG *>(entry);
        e[0] = 0x39600000 + 4 * i;
        e[1] = Branch(entry + 4, plt);
        reinterpret_cast<ULONG *>(far)[i] = 0;
    }
    h->eh_FarTable = reinterpret_cast<ULONG *>(far);
    return ELF32_NO_ERROR;
}

void Elf32_PokePLT(ElfHandle *h, ULONG entry, ULONG target, bool flush) {
    ULONG plt, n;
    if (!PLTOf(h, &plt, &n)) return;
    auto *e = reinterpret_cast<ULONG *>(entry);
    ULONG d = target - entry;
    if (d + 0x800000 <= 0xFFFFFF) {
        e[0] = Branch(entry, target);
    } else {
        // Out of branch reach: the entry keeps its number in r11 and goes through the table.
        reinterpret_cast<ULONG *>(plt + kHeaderBytes + 8 * n)[(entry - plt - kHeaderBytes) / 8] = target;
        e[1] = Branch(entry + 4, plt + kFarStub);
    }
    if (flush) IExec->CacheClearE(e, 8, CACRF_ClearI | CACRF_ClearD);
}

ULONG BindJumpSlot(ElfHandle *h, ULONG n, Elf32_Sym *symbol, CONST_STRPTR name) {
    ULONG plt, entries;
    if (!PLTOf(h, &plt, &entries) || n >= entries) {
        DebugLine("[elf] R_PPC_JMP_SLOT %lu has no PLT entry\n", (unsigned long)n);
        return ELF32_UNKNOWN_RELOC;
    }
    ULONG entry = plt + kHeaderBytes + 8 * n;
    ULONG count;
    if (Elf32_Rela *table = JumpRelocs(h, &count); table && n < count) table[n].r_offset = entry;
    if (!name || !*name) {
        h->eh_MissingSymbol[0] = 0;
        return ELF32_SYMBOL_NOT_FOUND;
    }
    if (h->eh_Flags & EHF_LAZYBINDING) return ELF32_NO_ERROR;
    ElfHandle *object = nullptr;
    Elf32_Sym *def = Elf32_FindDynamicSymbol(h->eh_Root, name, &object, nullptr);
    if (!def) return ELF32_NO_ERROR; // left for the resolver
    ULONG target = def->st_shndx == SHN_ABS ? def->st_value : Elf32_TranslateAddress(object, def->st_value);
    // This object's own undefined entry takes the address too.
    if (symbol && symbol->st_shndx == SHN_UNDEF) symbol->st_value = target;
    Elf32_PokePLT(h, entry, target, false);
    return ELF32_NO_ERROR;
}

} // namespace elf

using namespace elf;

// Entered from _rtresolv with the entry's offset (4 * its number) and the object's handle;
// answers where the interrupted call continues.
extern "C" ULONG RuntimeResolve(ULONG entryOffset, ElfHandle *h) {
    ULONG plt, entries, count, nsyms;
    Elf32_Rela *table = h ? JumpRelocs(h, &count) : nullptr;
    Elf32_Sym *syms = h ? DynamicSymbols(h, &nsyms) : nullptr;
    if (!table || !syms || !h->eh_DynStrTab || !PLTOf(h, &plt, &entries)) DeadEnd();
    ULONG n = entryOffset / 4;
    if (n >= count) DeadEnd();
    ULONG entry = table[n].r_offset;
    ULONG symbol = ELF32_R_SYM(table[n].r_info);
    // The entry must be one of this PLT's: it is about to be written.
    if (entry < plt + kHeaderBytes || (entry - plt - kHeaderBytes) % 8 || (entry - plt - kHeaderBytes) / 8 >= entries ||
        symbol >= nsyms)
        DeadEnd();
    CONST_STRPTR name = DynamicString(h, syms[symbol].st_name);
    if (!name) DeadEnd();
    ElfHandle *object = nullptr;
    Elf32_Sym *def = Elf32_FindDynamicSymbol(h->eh_Root, name, &object, nullptr);
    if (!def) {
        char text[256];
        snprintf(text, sizeof text, "Unable to resolve symbol\n'%s'", name);
        Elf32_MessageBox(text, "Ok");
        DeadEnd();
    }
    ULONG target = def->st_shndx == SHN_ABS ? def->st_value : Elf32_TranslateAddress(object, def->st_value);
    Elf32_PokePLT(h, entry, target, true);
    return target;
}
