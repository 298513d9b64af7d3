// The installer's parameter look-up, size functions and texts, and its catalog over
// locale.library with catalogs installed in the tree.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/dos.h>
#include "../catalog.h"
#include "../../gui/text_label.h"
#include "../utils.h"
#include "../../tests/dos_files.h"
#include <cstring>
#include <string>

struct DOSIFace *IDOS = nullptr;

using installer_test::MakeDir;
using installer_test::Write;
using tavro::testing::OpenedLibrary;

namespace {

class InstallerUtils : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        // Libraries keep what their first open makes.
        for (const char *name : {"dos.library", "locale.library"}) IExec->CloseLibrary(IExec->OpenLibrary(name, 0));
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
    }
    void TearDown() override {
        delete dos_;
        SystemTest::TearDown();
    }
    static UQUAD SizeOf(const char *name) {
        BPTR lock = IDOS->Lock(name, SHARED_LOCK);
        EXPECT_NE(lock, 0) << name;
        UQUAD size = Utils::SizeFromLock(lock);
        IDOS->UnLock(lock);
        return size;
    }
    OpenedLibrary<DOSIFace> *dos_ = nullptr;
};

TEST_F(InstallerUtils, FindParamMatchesWholeKeysInTableOrder) {
    struct Case {
        std::vector<const char *> table;
        const char *name;
        const char *expected;
    } cases[] = {
        {{"LANGUAGE=deutsch", "LANGUAGE=english"}, "LANGUAGE", "deutsch"},
        {{"LANGUAGE", "italiano"}, "LANGUAGE", "italiano"},
        {{"PACKAGE=x.py", "LANGUAGE"}, "LANGUAGE", nullptr},
        {{"LANGUAGE="}, "LANGUAGE", ""},
        {{"language=deutsch"}, "LANGUAGE", nullptr},
        {{"PACKAGE=a.py", "PACKAGENAME=Demo"}, "PACKAGENAME", "Demo"},
        {{"PACKAGENAME=Demo"}, "PACKAGE", nullptr},
        {{"=anything"}, "PACKAGE", nullptr},
        {{"LOGO=a=b"}, "LOGO", "a=b"},
        {{}, "LOGO", nullptr},
    };
    for (auto &c : cases) {
        std::vector<char *> table;
        for (const char *entry : c.table) table.push_back(const_cast<char *>(entry));
        table.push_back(nullptr);
        const char *found = Utils::FindParam(c.name, table.data());
        if (!c.expected)
            EXPECT_EQ(found, nullptr) << c.name;
        else
            EXPECT_STREQ(found, c.expected) << c.name;
    }
    EXPECT_EQ(Utils::FindParam("LANGUAGE", nullptr), nullptr);
}

TEST_F(InstallerUtils, FormatSize64GivesTheShortSizeTexts) {
    struct Case {
        UQUAD bytes;
        const char *text;
    } cases[] = {
        {0, "0"},
        {4999, "4999"},
        {5000, "4K"},
        {9999999, "9765K"},
        {10000000, "9M"},
        {4294967294ULL, "4095M"},
        {4294967295ULL, "4.00G"},
        {6ULL << 30, "6.00G"},
        {~0ULL, "17179869184.00G"},
    };
    for (const Case &c : cases) {
        char buffer[32];
        Utils::FormatSize64(buffer, sizeof buffer, c.bytes);
        EXPECT_STREQ(buffer, c.text) << c.bytes;
    }
    char small[3] = {'x', 'x', 'x'};
    Utils::FormatSize64(small, sizeof small, 9999999);
    EXPECT_STREQ(small, "97") << "bounded by the buffer";
}

TEST_F(InstallerUtils, SizesAddUpFilesAndDrawerTrees) {
    Write("RAM:file", std::string(3000, 'f'));
    MakeDir("RAM:Empty");
    MakeDir("RAM:Tree");
    MakeDir("RAM:Tree/Sub");
    MakeDir("RAM:Tree/Sub/Deeper");
    Write("RAM:Tree/a", std::string(1000, 'a'));
    Write("RAM:Tree/Sub/b", std::string(2000, 'b'));
    Write("RAM:Tree/Sub/Deeper/c", std::string(5, 'c'));
    EXPECT_EQ(SizeOf("RAM:file"), 3000u);
    EXPECT_EQ(SizeOf("RAM:Empty"), 0u);
    EXPECT_EQ(SizeOf("RAM:Tree"), 3005u);

    BPTR lock = IDOS->Lock("RAM:Tree", SHARED_LOCK);
    EXPECT_TRUE(Utils::IsDir(lock));
    IDOS->UnLock(lock);
    lock = IDOS->Lock("RAM:file", SHARED_LOCK);
    EXPECT_FALSE(Utils::IsDir(lock));
    IDOS->UnLock(lock);

    // A drawer that cannot be scanned anywhere in the tree makes the whole size unknown,
    // never a part of it: each step of the walk fails once in turn.
    EXPECT_EQ(Utils::SizeFromLockHelper("RAM:NotThere"), Utils::kSizeFailed);
    lock = IDOS->Lock("RAM:Tree", SHARED_LOCK);
    int failures = 0;
    for (long step = 0; step < 200; step++) {
        tavro::FailAllocationAfter(step);
        UQUAD size = Utils::SizeFromLock(lock);
        bool failed = tavro::AllocationFailurePending() == false;
        tavro::FailAllocationAfter(-1);
        if (!failed) break;
        EXPECT_EQ(size, Utils::kSizeFailed) << "failure after " << step << " allocations";
        failures++;
    }
    EXPECT_GT(failures, 3);
    EXPECT_EQ(Utils::SizeFromLock(lock), 3005u);
    IDOS->UnLock(lock);
}

TEST_F(InstallerUtils, CopyFileCopiesThroughTheBufferToTheEnd) {
    std::string text;
    for (int i = 0; i < 2500; i++) text += char('a' + i % 26);
    Write("RAM:source", text);
    BPTR from = IDOS->Open("RAM:source", MODE_OLDFILE);
    BPTR to = IDOS->Open("RAM:copy", MODE_NEWFILE);
    char buffer[1024];
    EXPECT_TRUE(Utils::CopyFile(from, to, buffer, sizeof buffer));
    IDOS->Close(from);
    IDOS->Close(to);
    BPTR back = IDOS->Open("RAM:copy", MODE_OLDFILE);
    std::string copied(4000, 0);
    copied.resize(size_t(IDOS->Read(back, copied.data(), LONG(copied.size()))));
    IDOS->Close(back);
    EXPECT_EQ(copied, text);
}

TEST_F(InstallerUtils, TheCatalogGivesTranslationsThatFitTheirFormats) {
    {
        CLocale builtIn(nullptr);
        EXPECT_FALSE(builtIn.HasCatalog());
        EXPECT_STREQ(builtIn.GetString(18), "Installing %s (%d/%d)");
        EXPECT_STREQ(builtIn.GetString(99), "Unknown message id/internal string");
        EXPECT_STREQ(builtIn.GetString(22),
                     "\033cWarning: The file \n\"%s\"\nalready exists.\nDo you want to overwrite it?");
    }
    MakeDir("LOCALE:Catalogs");
    MakeDir("LOCALE:Catalogs/deutsch");
    Write("LOCALE:Catalogs/deutsch/pkginstall.catalog",
          "#catalog\n#language deutsch\n#codeset 4\n"
          "5=FEHLER: Python-Laufzeitfehler, R\\xFCckgabewert %d\n"
          "18=Installiere %d von %s\n"
          "99=Unbekannt\n");
    {
        CLocale german("deutsch");
        EXPECT_TRUE(german.HasCatalog());
        EXPECT_STREQ(german.GetString(5), "FEHLER: Python-Laufzeitfehler, R\xFC"
                                          "ckgabewert %d");
        EXPECT_STREQ(german.GetString(99), "Unbekannt");
        EXPECT_STREQ(german.GetString(7), "< _Previous") << "a text the catalog lacks is the built-in one";
        EXPECT_STREQ(german.GetString(18), "Installing %s (%d/%d)") << "other conversions: the built-in text";
    }
    // No language asked: the user's preferred languages.
    MakeDir("ENV:Sys");
    Write("ENV:Sys/locale.prefs", "languages = deutsch\n");
    CLocale preferred(nullptr);
    EXPECT_TRUE(preferred.HasCatalog());
    EXPECT_STREQ(preferred.GetString(99), "Unbekannt");
    IDOS->DeleteFile("ENV:Sys/locale.prefs");
}

// Where a label's line ends, for the fitted part of a text: what the line keeps and how
// far the next line starts.
TEST(TextLabelLines, AWrappedLineEndsAtAWordOrABreak) {
    struct Case {
        const char *text;
        ULONG fitted;
        const char *kept;
        ULONG advance;
    } cases[] = {
        {"one two three", 7, "one two", 8},        // the fit ends at the space: it is used up
        {"one two three", 10, "one two ", 8},      // inside a word: back to the space, kept
        {"abcdefgh", 3, "", 0},                    // a word wider than the line ends the text
        {"one\n\ntwo", 9, "one", 4},              // a hard break ends the line
        {"one \ntwo", 4, "one ", 5},               // a soft break uses up the newline behind it
        {"one \n\ntwo", 4, "one ", 6},            // ... and white space behind it, up to a newline
        {"ab\n  cd", 7, "ab", 3},                  // spaces after a break inside the fit stay
        {"ab\n  cd", 2, "ab", 5},                  // after a break just behind it they go
        {"\nab", 3, "", 1},
        {"tab\there", 8, "tab\there", 8},          // the end of the text
        {"a b", 1, "a", 2},
        {"one  \n  two", 3, "one", 6},            // spaces up to one newline go; the next line starts after it
    };
    for (const Case &c : cases) {
        TextLabelClass::LayoutBox box{nullptr, c.text, c.fitted, 0, 0};
        const ULONG advance = TextLabelClass::CutBoxToWord(box, c.text + strlen(c.text));
        EXPECT_EQ(std::string(box.start, box.length), c.kept) << c.text << " / " << c.fitted;
        EXPECT_EQ(advance, c.advance) << c.text << " / " << c.fitted;
    }
}

} // namespace
