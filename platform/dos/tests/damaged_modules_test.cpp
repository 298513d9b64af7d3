// Damaged libraries and programs in the system tree (copies of real built ones, each with
// one fault in its headers, in its dynamic table or in a table the host loader reads
// through it, or cut short) are refused with dos's errors by every loader:
// OpenLibrary by name, LoadSeg and the shell running a command. Nothing reaches the host
// loader, which would fault on them.
#include "dos_fixture.h"
#include <tavro/host.h>
#include <string>
#include <vector>

namespace {

struct Damage {
    const char *kind;
    LONG error;
};
const Damage kDamages[] = {
    {"cut", ERROR_FILE_NOT_OBJECT},    {"phnum", ERROR_FILE_NOT_OBJECT},     {"phoff", ERROR_FILE_NOT_OBJECT},
    {"offset", ERROR_FILE_NOT_OBJECT}, {"machine", ERROR_OBJECT_WRONG_TYPE},
    // Tables moved far past the file, or a table too large for it.
    {"dyn-strtab", ERROR_FILE_NOT_OBJECT}, {"dyn-symtab", ERROR_FILE_NOT_OBJECT},
    {"dyn-gnuhash", ERROR_FILE_NOT_OBJECT}, {"dyn-rela", ERROR_FILE_NOT_OBJECT},
    {"dyn-jmprel", ERROR_FILE_NOT_OBJECT}, {"dyn-relasz", ERROR_FILE_NOT_OBJECT},
    // An entry size the host loader asserts on, which would end the whole system.
    {"dyn-relaent", ERROR_FILE_NOT_OBJECT},
    // What the loader does through the tables: a write far outside the object, a symbol
    // past the symbol table, the entry symbol or an init function far outside.
    {"dyn-reloffset", ERROR_FILE_NOT_OBJECT}, {"dyn-relsym", ERROR_FILE_NOT_OBJECT},
    {"dyn-symvalue", ERROR_FILE_NOT_OBJECT}, {"dyn-initarray", ERROR_FILE_NOT_OBJECT},
};

std::string DamagedCopy(const char *kind, const std::string &file) {
    return std::string(DAMAGED_MODULE_DIR) + "/" + kind + "-" + file;
}

class DamagedModules : public DosTest {
protected:
    static void SetUpTestSuite() {
        DosTest::SetUpTestSuite();
        tavro::testing::InstallModule(DOS_PROBE_PROGRAM_FILE, "C/DosProbe");
        for (const Damage &d : kDamages) {
            tavro::testing::InstallModule(DamagedCopy(d.kind, "sample.library"),
                                          std::string("Libs/") + d.kind + "-sample.library");
            tavro::testing::InstallModule(DamagedCopy(d.kind, "DosProbe"), std::string("C/") + d.kind + "-DosProbe");
        }
    }
};

TEST_F(DamagedModules, ALibraryWithDamagedHeadersIsNotOpened) {
    tavro::DebugCapture(true);
    for (const Damage &d : kDamages) {
        SCOPED_TRACE(d.kind);
        tavro::DebugTake();
        std::string name = std::string(d.kind) + "-sample.library";
        EXPECT_EQ(IExec->OpenLibrary(name.c_str(), 0), nullptr);
        EXPECT_NE(tavro::DebugTake().find("is refused"), std::string::npos);
    }
    // The sound file beside them still opens.
    tavro::testing::InstallModule(SAMPLE_LIBRARY_FILE, "Libs/sample.library");
    Library *lib = IExec->OpenLibrary("sample.library", 0);
    EXPECT_NE(lib, nullptr);
    if (lib) IExec->CloseLibrary(lib);
    tavro::DebugCapture(false);
}

TEST_F(DamagedModules, LoadSegAndTheShellRefuseADamagedProgram) {
    for (const Damage &d : kDamages) {
        SCOPED_TRACE(d.kind);
        std::string name = std::string("C:") + d.kind + "-DosProbe";
        EXPECT_EQ(IDOS->LoadSeg(name.c_str()), 0);
        EXPECT_EQ(IDOS->IoErr(), d.error);
        auto [rc, out] = RunShell(std::string(d.kind) + "-DosProbe");
        EXPECT_NE(rc, 0);
        char text[128];
        IDOS->Fault(d.error, nullptr, text, sizeof text);
        EXPECT_NE(out.find(text), std::string::npos) << out;
    }
    // A second load of a loaded program goes through a copy; it is checked as well.
    BPTR first = IDOS->LoadSeg("C:DosProbe");
    ASSERT_NE(first, 0) << IDOS->IoErr();
    BPTR second = IDOS->LoadSeg("C:DosProbe");
    EXPECT_NE(second, 0) << IDOS->IoErr();
    IDOS->UnLoadSeg(second);
    IDOS->UnLoadSeg(first);
}

} // namespace
