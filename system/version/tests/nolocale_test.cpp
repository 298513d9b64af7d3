// version.library loaded while locale.library cannot be opened.
#include "version_fixture.h"
#include <exec/libraries.h>
#include <tavro/host.h>
#include <filesystem>
#include <fstream>

namespace {

Library *RefuseOpen(LibraryManagerInterface *, ULONG) { return nullptr; }

class NoLocale : public VersionTest {
protected:
    // The library is loaded while locale.library refuses every open, with a catalog in
    // place that locale.library would have given it.
    static void SetUpTestSuite() {
        std::string catalog = tavro::HostPath("LOCALE:") + "/Catalogs/english/Sys/libs.catalog";
        std::filesystem::create_directories(std::filesystem::path(catalog).parent_path());
        std::ofstream(catalog) << "#catalog\n4000=from the catalog\n4001=from the catalog\n";
        Library *locale = IExec->OpenLibrary("locale.library", 0);
        ASSERT_NE(locale, nullptr);
        Interface *manager = IExec->GetInterface(locale, "__library", 1, nullptr);
        ASSERT_NE(manager, nullptr);
        APTR open = IExec->SetMethod(manager, offsetof(LibraryManagerInterface, Open), reinterpret_cast<APTR>(RefuseOpen));
        ASSERT_EQ(IExec->OpenLibrary("locale.library", 0), nullptr);
        // Loaded now, and kept loaded: the last close would unload it.
        tavro::testing::InstallModule(VERSION_FILE, "Libs/version.library");
        loaded_ = IExec->OpenLibrary(VERSIONLIBNAME, VERSIONLIB_VERSION);
        ASSERT_NE(loaded_, nullptr);
        IExec->SetMethod(manager, offsetof(LibraryManagerInterface, Open), open);
        IExec->DropInterface(manager);
        IExec->CloseLibrary(locale);
    }
    static void TearDownTestSuite() { IExec->CloseLibrary(loaded_); }
    static inline Library *loaded_ = nullptr;
};

TEST_F(NoLocale, TheCatalogFormsAreExactlyTheBuiltInTexts) {
    EXPECT_STREQ(v_->GetReleaseString(), VERSION_RELEASE_TEXT);
    EXPECT_EQ(v_->GetLocReleaseString(), v_->GetReleaseString());
    EXPECT_EQ(v_->GetLocSystemNameString(), v_->GetSystemNameString());
    EXPECT_EQ(v_->GetLocNoticeString(), v_->GetNoticeString());
    EXPECT_EQ(v_->GetLocMakerString(), v_->GetMakerString());
}

} // namespace
