// kellocale.library opened by name: the built-in table, the catalog in the user's
// language (chosen at the first open, kept until the last close), LocalizeArray and the
// 68k entries.
#include <system_fixture.h>
#include <open_library_spy.h>
#include <kel/kellocale.h>
#include <proto/exec.h>
#include <tavro/host.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WriteFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class Kellocale : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() { tavro::testing::InstallModule(KELLOCALE_FILE, "Libs/kellocale.library"); }
    void SetUp() override {
        // The platform libraries kellocale opens are made once, outside any test's count.
        static bool warmed = false;
        if (!warmed) {
            warmed = true;
            Open();
            Close();
        }
        tavro::testing::SystemTest::SetUp();
    }
    void TearDown() override {
        while (!opened_.empty()) Close();
        std::filesystem::remove(tavro::HostPath("ENV:") + "/Sys/locale.prefs");
        std::filesystem::remove_all(tavro::HostPath("LOCALE:") + "/Catalogs");
        tavro::FlushModules();
        tavro::testing::SystemTest::TearDown();
    }
    KELLocaleIFace *Open() {
        Library *base = IExec->OpenLibrary(KELLOCALENAME, KELLOCALE_VERSION);
        EXPECT_NE(base, nullptr);
        if (!base) return nullptr;
        auto *iface = reinterpret_cast<KELLocaleIFace *>(IExec->GetInterface(base, "main", 1, nullptr));
        EXPECT_NE(iface, nullptr);
        opened_.push_back(iface);
        return iface;
    }
    void Close() {
        KELLocaleIFace *iface = opened_.back();
        opened_.pop_back();
        Library *base = iface->Data.LibBase;
        IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        IExec->CloseLibrary(base);
    }
    // German as the user's language, with a KEL catalog of the given version and lines.
    static void German(int version, const std::string &lines) {
        WriteFile(tavro::HostPath("ENV:") + "/Sys/locale.prefs", "language = deutsch\n");
        WriteFile(tavro::HostPath("LOCALE:") + "/Catalogs/deutsch/KEL.catalog",
                  "#catalog\n#version " + std::to_string(version) + "\n#language deutsch\n" + lines);
    }
    std::vector<KELLocaleIFace *> opened_;
};

TEST_F(Kellocale, BuiltInTextsByNumber) {
    KELLocaleIFace *k = Open();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Data.LibBase->lib_Revision, KELLOCALE_REVISION);
    const struct {
        LONG id;
        const char *text;
    } cases[] = {
        {3, "Project"}, {4, "?"}, {22, "Save"}, {29, "Failed to open kelmaster.library V20 (20)."},
        {82, "Background"}, {101, "Background"}, {120, "Background"}, {98, "Input \nLists:"},
        {244, "\033cExample Textfield"}, {367, "Do you really want to delete\nthe screen '\033b%s\033n' ?"},
        {661, "Delete|*Cancel"}, {708, "Set the visibility of the horizontal scroller."}, {813, "%ld bit (%ld colors)"},
        {814, "%ld bit (hi/true)"},
        // No entry: below, between and above the table's IDs.
        {0, ""}, {-1, ""}, {LONG(0x80000000), ""}, {70, ""}, {74, ""}, {709, ""}, {812, ""}, {815, ""}, {100000, ""},
    };
    for (const auto &c : cases) {
        CONST_STRPTR text = k->KELL_GetString(c.id);
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
    }
    // Every ID from 1 to 814 outside the gaps has a text, and the four the table leaves
    // to us are filled.
    int withText = 0;
    for (LONG id = -5; id <= 900; id++) withText += *k->KELL_GetString(id) != 0;
    EXPECT_EQ(withText, 646);
    for (LONG id : {1, 2, 432, 552}) EXPECT_STRNE(k->KELL_GetString(id), "") << id;
    EXPECT_EQ(k->KELL_GetCatalog(), nullptr) << "no catalog for the built-in language";
}

TEST_F(Kellocale, LocalizeArrayStopsAtTheFirstIdNotAboveZero) {
    KELLocaleIFace *k = Open();
    ASSERT_NE(k, nullptr);
    CONST_STRPTR untouched = "untouched";
    const struct {
        std::vector<WORD> ids;
        std::vector<std::string> texts; // what the array holds after, four places
    } cases[] = {
        {{22, 23, 25, 0}, {"Save", "Use", "Cancel", "untouched"}},
        {{0, 22}, {"untouched", "untouched", "untouched", "untouched"}},
        {{22, -1, 23}, {"Save", "untouched", "untouched", "untouched"}},
        {{72, 24, 0}, {"", "Test", "untouched", "untouched"}},
    };
    for (const auto &c : cases) {
        CONST_STRPTR texts[4] = {untouched, untouched, untouched, untouched};
        k->KELL_LocalizeArray(c.ids.data(), texts);
        for (int n = 0; n < 4; n++) EXPECT_EQ(texts[n], c.texts[n]) << "place " << n << " after " << c.ids[0];
    }
}

// A translation wins for a number the table has; a number the table lacks stays ""
// whatever the catalog says, and an untranslated one keeps its English text.
TEST_F(Kellocale, TheUsersCatalogTranslates) {
    German(KELLOCALE_CATALOG_VERSION, "22=Sichern\n25=Abbrechen\n815=Extra\n72=Luecke\n");
    KELLocaleIFace *k = Open();
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k->KELL_GetCatalog(), nullptr);
    EXPECT_STREQ(k->KELL_GetString(22), "Sichern");
    EXPECT_STREQ(k->KELL_GetString(23), "Use");
    EXPECT_STREQ(k->KELL_GetString(815), "");
    EXPECT_STREQ(k->KELL_GetString(72), "");
    const WORD ids[] = {22, 25, 0};
    CONST_STRPTR texts[2] = {};
    k->KELL_LocalizeArray(ids, texts);
    EXPECT_STREQ(texts[0], "Sichern");
    EXPECT_STREQ(texts[1], "Abbrechen");
}

TEST_F(Kellocale, ACatalogOfAnotherVersionIsNotUsed) {
    German(19, "22=Sichern\n");
    KELLocaleIFace *k = Open();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->KELL_GetCatalog(), nullptr);
    EXPECT_STREQ(k->KELL_GetString(22), "Save");
}

// The language is read at the first open and kept while anyone holds the library.
TEST_F(Kellocale, TheCatalogIsChosenAtTheFirstOpenAndKeptUntilTheLastClose) {
    KELLocaleIFace *first = Open();
    ASSERT_NE(first, nullptr);
    German(KELLOCALE_CATALOG_VERSION, "22=Sichern\n");
    KELLocaleIFace *second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->KELL_GetString(22), "Save") << "a second opener gets the first open's choice";
    Close();
    Close();
    KELLocaleIFace *again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->KELL_GetString(22), "Sichern");
}

TEST_F(Kellocale, WithoutTheLocaleLibraryEveryTextIsBuiltIn) {
    German(KELLOCALE_CATALOG_VERSION, "22=Sichern\n");
    tavro::testing::OpenLibrarySpy refuse({"locale.library"});
    KELLocaleIFace *k = Open();
    ASSERT_NE(k, nullptr) << "the open never fails";
    EXPECT_EQ(k->KELL_GetCatalog(), nullptr);
    EXPECT_STREQ(k->KELL_GetString(22), "Save");
}

// 68k callers: GetString with the ID in D0, LocalizeArray with A0 and A1 (its trap cell
// leaves D0 alone), GetCatalog.
TEST_F(Kellocale, The68kEntries) {
    German(KELLOCALE_CATALOG_VERSION, "22=Sichern\n");
    KELLocaleIFace *k = Open();
    ASSERT_NE(k, nullptr);
    Library *lib = k->Data.LibBase;
    const auto *base = reinterpret_cast<const UBYTE *>(lib);
    const UBYTE kinds[] = {4, 4, 4, 4, 4, 5, 4}; // Open .. Reserved, then the three
    for (int entry = 1; entry <= 7; entry++) {
        const UBYTE *jump = base - 6 * entry;
        ASSERT_EQ(jump[0] << 8 | jump[1], 0x4EF9) << entry;
        const UBYTE *cell = reinterpret_cast<const UBYTE *>(ULONG(jump[2]) << 24 | ULONG(jump[3]) << 16 |
                                                            ULONG(jump[4]) << 8 | jump[5]);
        EXPECT_EQ(cell[0] << 24 | cell[1] << 16 | cell[2] << 8 | cell[3], 0x4EF80000) << entry;
        EXPECT_EQ(cell[4] << 8 | cell[5], kinds[entry - 1]) << "trap kind of entry at -" << 6 * entry;
    }
    Regs68k regs = {};
    regs.a[6] = reinterpret_cast<ULONG>(lib);
    regs.d[0] = 23;
    EXPECT_STREQ(reinterpret_cast<const char *>(IExec->Call68kFunction(lib, KELLOCALE_68K_GETSTRING, &regs)), "Use");
    regs.d[0] = 22;
    EXPECT_STREQ(reinterpret_cast<const char *>(IExec->Call68kFunction(lib, KELLOCALE_68K_GETSTRING, &regs)), "Sichern");
    const WORD ids[] = {25, 22, 0};
    CONST_STRPTR texts[3] = {nullptr, nullptr, "end"};
    regs.a[0] = reinterpret_cast<ULONG>(ids);
    regs.a[1] = reinterpret_cast<ULONG>(texts);
    IExec->Call68kFunction(lib, KELLOCALE_68K_LOCALIZEARRAY, &regs);
    EXPECT_STREQ(texts[0], "Cancel");
    EXPECT_STREQ(texts[1], "Sichern");
    EXPECT_STREQ(texts[2], "end");
    EXPECT_EQ(reinterpret_cast<Catalog *>(IExec->Call68kFunction(lib, KELLOCALE_68K_GETCATALOG, &regs)),
              k->KELL_GetCatalog());
}

TEST_F(Kellocale, TheLibraryFileRunAsAProgramReturns20) {
    EXPECT_EQ(tavro::RunShellLine("LIBS:kellocale.library"), 20);
}

} // namespace
