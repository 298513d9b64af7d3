// Opens version.library by name from the test tree.
#include <system_fixture.h>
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
        lib_ = IExec->OpenLibrary(VERSIONLIBNAME, VERSIONLIB_VERSION);
        ASSERT_NE(lib_, nullptr);
        v_ = reinterpret_cast<VersionIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
        ASSERT_NE(v_, nullptr);
    }
    void Close() {
        IExec->DropInterface(reinterpret_cast<Interface *>(v_));
        IExec->CloseLibrary(lib_);
        v_ = nullptr;
        lib_ = nullptr;
    }
    Library *lib_ = nullptr;
    VersionIFace *v_ = nullptr;
};
