// Opens nonvolatile.library by name from the test tree.
#include <system_fixture.h>
#include <interfaces/nonvolatile.h>
#include <string>

class NonvolatileTest : public tavro::testing::SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        lib_ = IExec->OpenLibrary(NONVOLATILENAME, NONVOLATILE_VERSION);
        ASSERT_NE(lib_, nullptr);
        nv_ = reinterpret_cast<NonvolatileIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr));
        ASSERT_NE(nv_, nullptr);
    }
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(nv_));
        IExec->CloseLibrary(lib_);
        SystemTest::TearDown();
    }
    // The variable's value, or "(none)"; the copy goes back to the library.
    std::string Get(const char *name) {
        STRPTR v = nv_->NVGetVariable(name);
        if (!v) return "(none)";
        std::string s(v);
        nv_->NVFreeVariable(v);
        return s;
    }
    Library *lib_ = nullptr;
    NonvolatileIFace *nv_ = nullptr;
};
