// elf.library opened by name from the test tree, the objects the build made copied into
// SYS:elf/, and a small reader of the same files on the host, so expectations come from
// the files themselves rather than from the library.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <interfaces/dos.h>
#include <interfaces/elf.h>
#include <interfaces/mmu.h>
#include <tavro/host.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace elftest {

// An ELF file as bytes, with its section and program headers (big-endian, like the target).
struct HostImage {
    std::vector<UBYTE> bytes;
    explicit HostImage(const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Elf32_Ehdr &header() const { return *reinterpret_cast<const Elf32_Ehdr *>(bytes.data()); }
    Elf32_Ehdr &header() { return *reinterpret_cast<Elf32_Ehdr *>(bytes.data()); }
    Elf32_Shdr &section(ULONG i) { return reinterpret_cast<Elf32_Shdr *>(bytes.data() + header().e_shoff)[i]; }
    const Elf32_Phdr &segment(ULONG i) const {
        return reinterpret_cast<const Elf32_Phdr *>(bytes.data() + header().e_phoff)[i];
    }
    std::string name(ULONG i) {
        const Elf32_Shdr &names = section(header().e_shstrndx);
        return reinterpret_cast<const char *>(bytes.data() + names.sh_offset + section(i).sh_name);
    }
    LONG find(const std::string &n) {
        for (ULONG i = 0; i < header().e_shnum; i++)
            if (name(i) == n) return LONG(i);
        return -1;
    }
    std::vector<UBYTE> contents(const std::string &n) {
        Elf32_Shdr &s = section(ULONG(find(n)));
        return {bytes.begin() + s.sh_offset, bytes.begin() + s.sh_offset + s.sh_size};
    }
    // The value of a symbol of the static symbol table.
    ULONG symbol(const std::string &wanted) {
        for (ULONG i = 0; i < header().e_shnum; i++) {
            Elf32_Shdr &s = section(i);
            if (s.sh_type != SHT_SYMTAB) continue;
            auto *syms = reinterpret_cast<const Elf32_Sym *>(bytes.data() + s.sh_offset);
            const char *strings = reinterpret_cast<const char *>(bytes.data() + section(s.sh_link).sh_offset);
            for (ULONG j = 0; j < s.sh_size / sizeof(Elf32_Sym); j++)
                if (wanted == strings + syms[j].st_name) return syms[j].st_value;
        }
        return 0;
    }
};

inline std::string Fixture(const std::string &name) { return std::string(ELF_FIXTURES) + "/" + name; }

class ElfTest : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        // Once per binary: the library file is in use once it is loaded.
        static bool installed = false;
        if (installed) return;
        installed = true;
        tavro::testing::InstallModule(ELF_LIBRARY_FILE, "Libs/elf.library");
        for (const char *f : {"sum.o", "golden.o", "far.o", "edge.o", "prog.elf", "prog_rw.elf", "app.elf", "libscale.so",
                              "libtwice.so", "libcalls.so", "libneedsmissing.so", "libdangling.so", "libtrace.so",
                              "libuser.so", "libcounted_fPIC.so", "libcounted_fpic.so"})
            tavro::testing::InstallModule(Fixture(f), std::string("elf/") + f);
        // The first open loads the library and lets dos set up what it keeps for good;
        // tests count allocations from after that.
        tavro::LibraryInterface<ElfIFace> elf(ELFNAME, ELF_VERSION);
        elf->CloseElfTags(elf->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>("SYS:elf/edge.o"), TAG_DONE),
                          CET_FreeHandle, TRUE, TAG_DONE);
        // The first requester lets intuition set up what it keeps (sum.o misses a symbol).
        ElfHandle *missing = elf->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>("SYS:elf/sum.o"), TAG_DONE);
        elf->ElfLoadSeg(missing, nullptr);
        elf->CloseElfTags(missing, CET_FreeHandle, TRUE, TAG_DONE);
        tavro::TakeRequesterLog();
    }
    void SetUp() override {
        SystemTest::SetUp();
        tavro::DebugCapture(true);
        tavro::DebugTake();
        tavro::TakeRequesterLog();
        lib_.open(ELFNAME, ELF_VERSION);
        ASSERT_NE(lib_.library(), nullptr);
        elf_ = lib_.get();
        ASSERT_NE(elf_, nullptr);
        dosLib_.open("dos.library", 53);
        dos_ = dosLib_.get();
        ASSERT_NE(dos_, nullptr);
        dos_->DeleteVar("ELF.LazyBinding", 0);
    }
    void TearDown() override {
        dos_->DeleteVar("ELF.LazyBinding", 0);
        dosLib_.close();
        lib_.close();
        tavro::DebugCapture(false);
        SystemTest::TearDown();
    }

    ElfHandle *Open(const std::string &name) {
        std::string path = "SYS:elf/" + name;
        return elf_->OpenElfTags(OET_Filename, reinterpret_cast<ULONG>(path.c_str()), TAG_DONE);
    }
    void Close(ElfHandle *h) { elf_->CloseElfTags(h, CET_FreeHandle, TRUE, TAG_DONE); }
    void SetLazy(const char *value) { ASSERT_TRUE(dos_->SetVar("ELF.LazyBinding", value, -1, 0)); }

    APTR Section(ElfHandle *h, const char *name, BOOL load = TRUE) {
        return elf_->GetSectionTags(h, GST_SectionName, reinterpret_cast<ULONG>(name), GST_Load, load, TAG_DONE);
    }
    ULONG Symbol(ElfHandle *h, const char *name) {
        ElfSymbolQuery q = {};
        q.Flags = ELF32_SQ_BYNAME;
        q.Name = const_cast<STRPTR>(name);
        return elf_->SymbolQuery(h, 1, &q) == 1 ? q.Value : 0;
    }
    // The value of a translated dynamic tag of a loaded object.
    static ULONG Dynamic(ElfHandle *h, LONG tag) {
        for (Elf32_Dyn *d = h->eh_Dynamic; d && d->d_tag != DT_NULL; d++)
            if (d->d_tag == tag) return d->d_val;
        return 0;
    }
    static ElfSOLibRecord *Record(APTR r) { return static_cast<ElfSOLibRecord *>(r); }
    // Titles, texts and buttons of the requesters since the last call, one line each. Every
    // one is intuition's easy requester.
    static std::vector<std::string> Requesters() {
        std::vector<std::string> out;
        for (const tavro::RequesterRecord &r : tavro::TakeRequesterLog()) {
            EXPECT_EQ(r.kind, "intuition") << r.text;
            std::string line = r.title + "|" + r.text;
            for (const std::string &b : r.buttons) line += "|" + b;
            out.push_back(line);
        }
        return out;
    }

    tavro::LibraryInterface<ElfIFace> lib_;
    ElfIFace *elf_ = nullptr;
    tavro::LibraryInterface<DOSIFace> dosLib_;
    DOSIFace *dos_ = nullptr;
};

template <typename F> inline F Code(ULONG address) { return reinterpret_cast<F>(address); }

} // namespace elftest
