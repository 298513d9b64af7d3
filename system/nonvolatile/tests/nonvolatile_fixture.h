// Opens nonvolatile.library by name from the test tree.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <interfaces/nonvolatile.h>
#include <string>

class NonvolatileTest : public tavro::testing::SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        lib_.open(NONVOLATILENAME, NONVOLATILE_VERSION);
        ASSERT_NE(lib_.library(), nullptr);
        nv_ = lib_.get();
        ASSERT_NE(nv_, nullptr);
    }
    void TearDown() override {
        lib_.close();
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
    tavro::LibraryInterface<NonvolatileIFace> lib_;
    NonvolatileIFace *nv_ = nullptr;
};
