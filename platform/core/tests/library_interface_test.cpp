// The library holder against a real library: what it opens it gives back, once, and it
// tells a missing library from a missing interface.
#include <system_fixture.h>
#include <opened_library.h>
#include <interfaces/utility.h>

using tavro::LibraryInterface;

// utility.library stays open for the binary (its base and interfaces live for the whole
// run, so the tests' own opens count no memory); its open count is read from that base.
class LibraryHolder : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        reference_ = IExec->OpenLibrary("utility.library", 53);
        ASSERT_NE(reference_, nullptr);
    }
    static void TearDownTestSuite() { IExec->CloseLibrary(reference_); }
    static UWORD Opens() { return reference_->lib_OpenCnt; }
    inline static Library *reference_ = nullptr;
};

TEST_F(LibraryHolder, HoldsTheLibraryAndItsInterfaceWhileItLivesAndGivesBothBack) {
    const UWORD before = Opens();
    {
        LibraryInterface<UtilityIFace> utility("utility.library", 53);
        ASSERT_TRUE(utility);
        EXPECT_EQ(utility.library(), reference_);
        EXPECT_EQ(utility->Data.LibBase, reference_);
        EXPECT_EQ(utility->ToUpper('q'), ULONG('Q'));
        EXPECT_EQ(Opens(), before + 1);
    }
    EXPECT_EQ(Opens(), before);
}

// Each case: what is asked for, whether the library opens, whether the interface is there.
TEST_F(LibraryHolder, IsEmptyWhenTheLibraryOrItsInterfaceIsMissing) {
    struct Case {
        const char *name;
        ULONG version;
        const char *interfaceName;
        ULONG interfaceVersion;
        bool opens;
        const char *failure;
    };
    const Case cases[] = {
        {"utility.library", 53, "main", 1, true, nullptr},
        {"utility.library", 53, "main", 2, true, "utility.library has no interface"},
        {"utility.library", 53, "nothere", 1, true, "utility.library has no interface"},
        {"utility.library", 9999, "main", 1, false, "utility.library does not open"},
        {"nothere.library", 0, "main", 1, false, "nothere.library does not open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(c.version) + " " + c.interfaceName);
        const UWORD before = Opens();
        {
            LibraryInterface<UtilityIFace> lib(c.name, c.version, c.interfaceName, c.interfaceVersion);
            EXPECT_EQ(lib.library() != nullptr, c.opens);
            EXPECT_EQ(bool(lib), c.failure == nullptr);
            EXPECT_EQ(lib.get() != nullptr, c.failure == nullptr);
            ::testing::AssertionResult open = tavro::testing::IsOpen(lib, c.name);
            EXPECT_EQ(bool(open), c.failure == nullptr);
            if (c.failure) {
                EXPECT_STREQ(open.message(), c.failure);
            }
            // A library that opened without the asked interface stays held until the end.
            EXPECT_EQ(Opens(), before + (c.opens ? 1 : 0));
        }
        EXPECT_EQ(Opens(), before);
    }
}

TEST_F(LibraryHolder, OpenGivesBackWhatIsHeldFirstAndCloseIsOnce) {
    const UWORD before = Opens();
    LibraryInterface<UtilityIFace> lib;
    EXPECT_FALSE(lib);
    lib.close(); // nothing held: nothing given back
    EXPECT_EQ(Opens(), before);
    ASSERT_TRUE(lib.open("utility.library", 53));
    ASSERT_TRUE(lib.open("utility.library", 53));
    EXPECT_EQ(Opens(), before + 1);
    EXPECT_FALSE(lib.open("nothere.library", 0));
    EXPECT_EQ(lib.library(), nullptr);
    EXPECT_EQ(Opens(), before);
    ASSERT_TRUE(lib.open("utility.library", 53));
    lib.close();
    lib.close();
    EXPECT_FALSE(lib);
    EXPECT_EQ(lib.library(), nullptr);
    EXPECT_EQ(Opens(), before);
}
