// Opens version.library by name from the test tree.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <interfaces/version.h>

class VersionTest : public tavro::testing::SystemTest {
protected:
    // One open and close first: what locale.library keeps once made is then no test's.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(VERSION_FILE, "Libs/version.library");
        if (Library *lib = IExec->OpenLibrary(VERSIONLIBNAME, VERSIONLIB_VERSION)) IExec->CloseLibrary(lib);
    }
    void SetUp() override {
        SystemTest::SetUp();
        Open();
    }
    void TearDown() override {
        Close();
        SystemTest::TearDown();
    }
    void Open() {
        lib_.open(VERSIONLIBNAME, VERSIONLIB_VERSION);
        ASSERT_NE(lib_.library(), nullptr);
        v_ = lib_.get();
        ASSERT_NE(v_, nullptr);
    }
    void Close() {
        lib_.close();
        v_ = nullptr;
    }
    tavro::LibraryInterface<VersionIFace> lib_;
    VersionIFace *v_ = nullptr;
};
