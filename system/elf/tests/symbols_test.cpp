// Symbol queries by name and by address, the scan with a hook, and the hash look-up of
// shared objects checked against their symbol tables.
#include "elf_harness.h"

namespace {

using namespace elftest;

class Symbols : public ElfTest {};

TEST_F(Symbols, ByNameGivesTheLoadedAddressAndIgnoresUndefinedNames) {
    HostImage file(Fixture("sum.o"));
    ElfHandle *h = Open("sum.o");
    ElfSymbolQuery q[3] = {};
    const char *names[] = {"values", "scale", "no_such_symbol"};
    for (int i = 0; i < 3; i++) {
        q[i].Flags = ELF32_SQ_BYNAME;
        q[i].Name = const_cast<STRPTR>(names[i]);
        // A marker that shows which queries were answered; the call must leave it alone where
        // nothing is found.
        q[i].Value = 0xDEAD;
    }
    // The call returns how many of the queries were answered, here just the first.
    EXPECT_EQ(elf_->SymbolQuery(h, 3, q), 1u);
    EXPECT_EQ(q[0].Found, 1);
    EXPECT_EQ(q[0].Value, reinterpret_cast<ULONG>(Section(h, ".data")));
    // Six values of four bytes each, starting at the very beginning of .data.
    EXPECT_EQ(q[0].Size, 24u);
    EXPECT_EQ(q[0].SectionIndex, file.find(".data"));
    EXPECT_EQ(q[0].SectionOffset, 0u);
    EXPECT_EQ(ELF32_ST_BIND(q[0].Info), STB_GLOBAL);
    // An undefined symbol's name is there, but nothing is answered for it.
    EXPECT_EQ(q[1].Found, 0);
    EXPECT_EQ(q[1].Value, 0xDEADu);
    EXPECT_EQ(q[2].Found, 0);
    EXPECT_EQ(elf_->SymbolQuery(h, 0, q), 0u);
    Close(h);
}

TEST_F(Symbols, ByValueFindsTheFunctionHoldingAnAddressAndCutsItsName) {
    ElfHandle *h = Open("sum.o");
    auto *text = static_cast<UBYTE *>(Section(h, ".text"));
    HostImage file(Fixture("sum.o"));
    ULONG size = file.section(ULONG(file.find(".text"))).sh_size;
    char name[8];
    ElfSymbolQuery q = {};
    q.Flags = ELF32_SQ_BYVALUE;
    q.Name = name;
    q.NameLength = sizeof name;
    // An address in the middle, so the match has to be made by the function's range and not by its
    // start.
    q.Value = reinterpret_cast<ULONG>(text) + size / 2;
    EXPECT_EQ(elf_->SymbolQuery(h, 1, &q), 0u) << "its symbol table is not loaded and may not be";
    q.Flags |= ELF32_SQ_LOAD;
    // Filled so that the final zero must have been written by the query.
    memset(name, 'x', sizeof name);
    ASSERT_EQ(elf_->SymbolQuery(h, 1, &q), 1u);
    // The field is both question and answer: the address asked for is replaced by the function's
    // start.
    EXPECT_EQ(q.Value, reinterpret_cast<ULONG>(text));
    EXPECT_EQ(q.Size, size);
    // The buffer holds 8, which leaves 5 characters of sum_scaled.
    EXPECT_EQ(std::string(name, 5), "sum_s") << "room for the buffer's size less three";
    EXPECT_EQ(name[7], 0);

    // Set anew because the last answer overwrote it. The range ends before this address.
    q.Value = reinterpret_cast<ULONG>(text) + size; // just past the last byte
    EXPECT_EQ(elf_->SymbolQuery(h, 1, &q), 0u);
    EXPECT_EQ(q.Found, 0);
    q.Value = 16; // in no loaded section
    EXPECT_EQ(elf_->SymbolQuery(h, 1, &q), 0u);
    Close(h);
}

TEST_F(Symbols, TheScanPassesEverySymbolUntilTheHookSaysStop) {
    struct Scan {
        // First member, since Entry casts the hook's address to the whole Scan.
        Hook hook = {};
        std::vector<std::string> names;
        std::map<std::string, ULONG> addresses;
        // Zero never stops the scan, because a name has always been added before the comparison.
        ULONG stopAfter = 0;
        static ULONG Entry(Hook *hook, APTR, APTR message) {
            auto *self = reinterpret_cast<Scan *>(hook);
            auto *msg = static_cast<ElfScanMessage *>(message);
            self->names.push_back(msg->Name);
            self->addresses[msg->Name] = msg->Address;
            // 0x10000 is not zero as a whole, but its lower 16 bits are, and that must be enough
            // to stop; 1 goes on.
            return self->names.size() == self->stopAfter ? 0x10000 : 1; // only the low half counts
        }
    } scan;
    scan.hook.h_Entry = Scan::Entry;
    ElfHandle *h = Open("golden.o");
    HostImage file(Fixture("golden.o"));
    elf_->ScanSymbolTableTags(h, &scan.hook, TAG_DONE);
    ULONG symbols = file.section(ULONG(file.find(".symtab"))).sh_size / sizeof(Elf32_Sym);
    // Every record counts, including the nameless one that opens each symbol table.
    EXPECT_EQ(scan.names.size(), symbols);
    EXPECT_EQ(scan.addresses["entry"], reinterpret_cast<ULONG>(Section(h, ".text", FALSE)));
    EXPECT_EQ(scan.addresses["far_word"], reinterpret_cast<ULONG>(Section(h, ".data", FALSE)) + 0x9000);
    EXPECT_EQ(scan.addresses["big_abs"], 0xCAFEF00Du) << "absolute symbols keep their value";

    scan.names.clear();
    // The first call already returns the stop value, so exactly one name is recorded.
    scan.stopAfter = 1;
    elf_->ScanSymbolTableTags(h, &scan.hook, TAG_DONE);
    EXPECT_EQ(scan.names.size(), 1u);
    Close(h);

    // Without leave to load, an object nothing was loaded of has nothing to scan.
    h = Open("golden.o");
    scan.names.clear();
    scan.stopAfter = 0;
    elf_->ScanSymbolTableTags(h, &scan.hook, SST_Load, FALSE, TAG_DONE);
    EXPECT_TRUE(scan.names.empty());
    Close(h);
}

TEST_F(Symbols, TheHashLookUpAgreesWithTheSymbolTable) {
    ElfHandle *root = Open("sum.o");
    APTR rec = elf_->DLOpen(root, "libtwice.so", 0);
    ASSERT_NE(rec, nullptr);
    ElfHandle *so = Record(rec)->esl_Handle;
    // One function and one variable, each looked up through the hash table and then through the
    // static symbol table; both ways must give the same address.
    for (const char *name : {"twice", "shared_value"}) {
        SCOPED_TRACE(name);
        ULONG byHash = 0;
        ASSERT_EQ(elf_->DLSym(root, rec, name, &byHash), ELF32_NO_ERROR);
        EXPECT_EQ(byHash, Symbol(so, name)) << "the static symbol table, loaded again for the query";
    }
    // A failed look-up must not write to the result, and it leaves the name it missed in the
    // object's handle.
    ULONG untouched = 5;
    EXPECT_EQ(elf_->DLSym(root, rec, "thrice", &untouched), ELF32_SYMBOL_NOT_FOUND);
    EXPECT_EQ(untouched, 5u);
    EXPECT_STREQ(so->eh_MissingSymbol, "thrice");
    elf_->DLClose(root, rec);
    Close(root);
}

} // namespace
