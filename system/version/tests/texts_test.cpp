// version.library: the built-in texts, catalog overrides, and catalogs that live exactly
// as long as the library has openers.
#include "version_fixture.h"
#include <tavro/host.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the texts through the interface, with a catalog file that the tests write, replace and
// remove themselves. The fixture opens the library before each test, so a test that needs a
// catalog closes it, writes the file and opens again. Allocation counts then show when the catalog
// is held.
class Version : public VersionTest {
protected:
    static std::string CatalogFile() { return tavro::HostPath("LOCALE:") + "/Catalogs/english/Sys/libs.catalog"; }
    static void WriteCatalog(const std::string &texts) {
        std::filesystem::create_directories(std::filesystem::path(CatalogFile()).parent_path());
        // Truncating lets a second call replace the earlier texts. The temporary stream closes at
        // the end of the statement, so the file is complete before the library is opened.
        std::ofstream(CatalogFile(), std::ios::trunc) << "#catalog\n" << texts;
    }
    void TearDown() override {
        // Removed so that the next test starts without overrides; for a test that wrote no file,
        // remove just returns false.
        std::filesystem::remove(CatalogFile());
        VersionTest::TearDown();
    }
};

TEST_F(Version, TheBuiltInTextsAreTheBuildsAndStayPut) {
    EXPECT_STREQ(v_->GetReleaseString(), VERSION_RELEASE_TEXT);
    EXPECT_STREQ(v_->GetSystemNameString(), VERSION_SYSTEM_NAME_TEXT);
    EXPECT_STREQ(v_->GetNoticeString(), VERSION_NOTICE_TEXT);
    EXPECT_STREQ(v_->GetMakerString(), VERSION_MAKER_TEXT);
    // EXPECT_EQ on these strings compares addresses, not characters, so a fresh copy with the same
    // content would fail.
    EXPECT_EQ(v_->GetReleaseString(), v_->GetReleaseString()) << "the same text every time";
    EXPECT_EQ(v_->GetMakerString(), v_->GetMakerString());
    // No catalog: the translated forms are the built-in texts themselves.
    EXPECT_EQ(v_->GetLocReleaseString(), v_->GetReleaseString());
    EXPECT_EQ(v_->GetLocSystemNameString(), v_->GetSystemNameString());
    EXPECT_EQ(v_->GetLocNoticeString(), v_->GetNoticeString());
    EXPECT_EQ(v_->GetLocMakerString(), v_->GetMakerString());
}

TEST_F(Version, ACatalogOverridesTheTextsItHasAndOnlyThose) {
    Close();
    // 4001 and 4003 are left out to exercise the fallback, and id 1 is one the library never asks
    // for.
    WriteCatalog("4000=Ausgabe 4.1 - Stand 6\n4002=(C) 2001-2012\n1=unrelated\n");
    Open();
    EXPECT_STREQ(v_->GetLocReleaseString(), "Ausgabe 4.1 - Stand 6");
    EXPECT_STREQ(v_->GetLocNoticeString(), "(C) 2001-2012");
    EXPECT_EQ(v_->GetLocSystemNameString(), v_->GetSystemNameString()) << "missing from the catalog";
    EXPECT_EQ(v_->GetLocMakerString(), v_->GetMakerString());
    EXPECT_STREQ(v_->GetReleaseString(), VERSION_RELEASE_TEXT) << "the built-in form stays";
}

TEST_F(Version, NoCatalogOutlivesTheOpenersOrIsOpenedTwice) {
    Close();
    WriteCatalog("4000=first\n");
    // Measured with the library closed and the file already written, so the difference comes from
    // the opens alone.
    long before = tavro::LiveAllocations();
    Library *a = IExec->OpenLibrary(VERSIONLIBNAME, VERSIONLIB_VERSION);
    ASSERT_NE(a, nullptr);
    long withOne = tavro::LiveAllocations();
    EXPECT_GT(withOne, before) << "the catalog is open";
    Library *b = IExec->OpenLibrary(VERSIONLIBNAME, VERSIONLIB_VERSION);
    EXPECT_EQ(tavro::LiveAllocations(), withOne) << "a second opener shares the catalog";
    IExec->CloseLibrary(b);
    auto *v = reinterpret_cast<VersionIFace *>(IExec->GetInterface(a, "main", 1, nullptr));
    // If every close dropped the catalog, closing b would turn this into the built-in text.
    EXPECT_STREQ(v->GetLocReleaseString(), "first") << "still open for the first opener";
    IExec->DropInterface(reinterpret_cast<Interface *>(v));
    IExec->CloseLibrary(a);
    EXPECT_EQ(tavro::LiveAllocations(), before) << "the last close closed it";

    WriteCatalog("4000=second\n");
    // The file changed while no opener was left; a handle kept from before would still give
    // "first".
    Open();
    EXPECT_STREQ(v_->GetLocReleaseString(), "second") << "read again by the next first opener";
}

TEST_F(Version, NoOpenAboveItsVersion) {
    // Asks for 54 while the library is 53.
    EXPECT_EQ(IExec->OpenLibrary(VERSIONLIBNAME, VERSIONLIB_VERSION + 1), nullptr);
    EXPECT_EQ(lib_.library()->lib_Version, 53);
    EXPECT_EQ(lib_.library()->lib_Revision, 10);
    EXPECT_STREQ(static_cast<char *>(lib_.library()->lib_IdString), "version.library 53.10 (12.1.2012)\r\n");
}

} // namespace
