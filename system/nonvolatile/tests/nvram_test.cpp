// nonvolatile.library over the NVRAM resource's image.
#include "nonvolatile_fixture.h"
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Small enough to fill in a test: 4 header bytes leave 60 for the entries and the final NUL.
constexpr ULONG kImageSize = 64;
std::string ImageFile() { return tavro::testing::TreeRoot() + "/nvram.img"; }

class Nvram : public NonvolatileTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
        tavro::SetNVRAMImage(ImageFile(), kImageSize);
    }
    void SetUp() override {
        std::remove(ImageFile().c_str()); // every test starts from a fresh image
        NonvolatileTest::SetUp();
    }
    // The stored list: the image after its four header bytes, up to the used size.
    static std::string List() {
        std::ifstream f(ImageFile(), std::ios::binary);
        std::string image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // A missing file reads as empty and lands here too, which is how a test sees that nothing
        // was written.
        if (image.size() != kImageSize) return "(no image)";
        EXPECT_EQ(image.substr(0, 4), "TVNV") << "the header bytes stay as the resource wrote them";
        // Two NULs in a row are the last entry's end and the list's end. With "a=1" stored they
        // stand at 7 and 8, so end is 7 and 7 + 2 - 4 = 5 bytes are returned.
        size_t end = image.find(std::string("\0\0", 2), 4);
        return end == std::string::npos ? image.substr(4) : image.substr(4, end + 2 - 4);
    }
    // Takes the length, since the expected lists contain NULs and would be cut at the first one.
    static std::string Z(const char *s, size_t n) { return std::string(s, n); }
};

TEST_F(Nvram, SettingAndReplacingKeepsOneEntryInSettingOrder) {
    EXPECT_EQ(nv_->NVSetVariable("a", "1"), 1u);
    EXPECT_EQ(List(), Z("a=1\0\0", 5));
    EXPECT_EQ(nv_->NVSetVariable("a", "22"), 1u);
    EXPECT_EQ(List(), Z("a=22\0\0", 6));
    EXPECT_EQ(Get("a"), "22");

    EXPECT_EQ(nv_->NVSetVariable("a", ""), 1u) << "an empty value deletes";
    EXPECT_EQ(nv_->NVSetVariable("a", ""), 0u) << "deleting a missing variable fails";
    EXPECT_EQ(nv_->NVSetVariable("x", "1"), 1u);
    EXPECT_EQ(nv_->NVSetVariable("y", "2"), 1u);
    // The list is "x=1", "y=2" with its end at 12. Taking out the 4 bytes of "x=1" moves the end
    // to 8, and "x=3" is written there.
    EXPECT_EQ(nv_->NVSetVariable("x", "3"), 1u);
    EXPECT_EQ(List(), Z("y=2\0x=3\0\0", 9)) << "a changed variable moves to the end";
}

TEST_F(Nvram, NamesMatchWholeAndBadOnesAreRefused) {
    ASSERT_EQ(nv_->NVSetVariable("kbddev_numlock", "1"), 1u);
    EXPECT_EQ(Get("kbddev_numlock"), "1");
    EXPECT_EQ(Get("kbddev_num"), "(none)");
    EXPECT_EQ(Get("lock"), "(none)");
    EXPECT_EQ(Get("kbddev_numlockx"), "(none)");
    EXPECT_EQ(nv_->NVSetVariable("a=b", "1"), 0u) << "a name with '=' could not be read back";
    EXPECT_EQ(nv_->NVSetVariable(nullptr, "1"), 0u);
    EXPECT_EQ(nv_->NVSetVariable("a", nullptr), 0u);
    STRPTR shared = nv_->NVGetVariable(nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_STREQ(shared, "");
    EXPECT_EQ(nv_->NVGetVariable(nullptr), shared) << "a NULL name gives the one static empty text";
    nv_->NVFreeVariable(shared); // harmless
}

TEST_F(Nvram, ASetThatDoesNotFitChangesNothing) {
    // Used size = 4 header + "b=" + value + NUL + the terminating NUL = value + 8.
    std::string big(kImageSize - 8, 'v');
    EXPECT_EQ(nv_->NVSetVariable("b", (big + "x").c_str()), 0u) << "one byte too many";
    EXPECT_EQ(List(), "(no image)") << "nothing was written";
    EXPECT_EQ(nv_->NVSetVariable("b", big.c_str()), 1u) << "exactly full";
    std::string before = List();
    // "c=1" and its NUL need 4 bytes more than the 64 already in use.
    EXPECT_EQ(nv_->NVSetVariable("c", "1"), 0u);
    EXPECT_EQ(List(), before);
    // The old entry's 59 bytes are counted as free before the new 8 are added: 64 - 59 + 8 = 13.
    EXPECT_EQ(nv_->NVSetVariable("b", "short"), 1u) << "a replacement that shrinks fits";
}

TEST_F(Nvram, TheWholeListComesInTheImagesOwnForm) {
    STRPTR empty = nv_->NVGetVariable("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0) << "an empty image gives one NUL";
    nv_->NVFreeVariable(empty);
    nv_->NVSetVariable("p", "1");
    nv_->NVSetVariable("q", "two");
    STRPTR list = nv_->NVGetVariable("");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Z(list, 11), Z("p=1\0q=two\0\0", 11));
    nv_->NVFreeVariable(list);
}

TEST_F(Nvram, FailedReadsAndWritesFailTheCall) {
    nv_->NVSetVariable("k", "v");
    std::string before = List();
    // The first argument fails reads and the second writes. Here the library still reads and
    // changes its copy, and only the write back fails.
    tavro::FailNVRAM(false, true);
    EXPECT_EQ(nv_->NVSetVariable("k", "w"), 0u);
    EXPECT_EQ(List(), before);
    tavro::FailNVRAM(true, false);
    EXPECT_EQ(Get("k"), "(none)");
    // Fails already at the read, so no image is built from nothing and written over the stored
    // one.
    EXPECT_EQ(nv_->NVSetVariable("k", "w"), 0u);
    tavro::FailNVRAM(false, false);
    EXPECT_EQ(Get("k"), "v");
}

// A stored image that is damaged is not taken for a fresh one: reads and sets fail and
// the file keeps every variable it holds.
TEST_F(Nvram, ADamagedImageIsRefusedAndLeftAsItIs) {
    struct Case {
        const char *what;
        void (*damage)(std::string &image);
    } cases[] = {
        {"one byte short", [](std::string &image) { image.pop_back(); }},
        {"one byte long", [](std::string &image) { image.push_back('\0'); }},
        {"header overwritten", [](std::string &image) { image[0] = 'X'; }},
        {"empty", [](std::string &image) { image.clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each round from a fresh image; the damage of the round before would make the
        // first set fail.
        std::remove(ImageFile().c_str());
        ASSERT_EQ(nv_->NVSetVariable("kept", "1"), 1u);
        std::ifstream in(ImageFile(), std::ios::binary);
        std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        c.damage(image);
        // The unnamed stream closes at the end of the statement, so the damaged bytes are in the
        // file before the library reads it.
        std::ofstream(ImageFile(), std::ios::binary | std::ios::trunc) << image;
        EXPECT_EQ(Get("kept"), "(none)");
        EXPECT_EQ(nv_->NVSetVariable("new", "2"), 0u);
        std::ifstream after(ImageFile(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), image);
    }
}

TEST_F(Nvram, TwoTasksSettingAtOnceKeepEveryVariable) {
    // Room for 200 entries of 6 bytes ("a00=v" and its NUL): 4 + 1200 + 1 = 1205 bytes, far beyond
    // 64.
    tavro::SetNVRAMImage(ImageFile(), 4096);
    struct Job {
        NonvolatileIFace *nv;
        char prefix;
        Task *parent;
        ULONG done;
        ULONG failures;
    };
    auto worker = [](ULONG arg) {
        auto *job = reinterpret_cast<Job *>(arg);
        for (int i = 0; i < 100; i++) {
            char name[8] = {job->prefix, char('0' + i / 10), char('0' + i % 10), 0};
            if (job->nv->NVSetVariable(name, "v") != 1) job->failures++;
        }
        IExec->Signal(job->parent, job->done);
    };
    // A lambda without captures converts to a plain function pointer, which can then be passed as
    // the task's entry.
    void (*entry)(ULONG) = worker;
    const ULONG both = SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F;
    Job a{nv_, 'a', IExec->FindTask(nullptr), SIGBREAKF_CTRL_E, 0};
    Job b{nv_, 'b', IExec->FindTask(nullptr), SIGBREAKF_CTRL_F, 0};
    // Clears leftover signals, which would otherwise end the wait before the workers are done.
    IExec->SetSignal(0, both);
    IExec->CreateTaskTags("setter a", 0, reinterpret_cast<APTR>(entry), 16384, AT_Param1, ULONG(&a), TAG_DONE);
    IExec->CreateTaskTags("setter b", 0, reinterpret_cast<APTR>(entry), 16384, AT_Param1, ULONG(&b), TAG_DONE);
    // The signals may come together or one by one, so the wait goes on for the missing one. It
    // must not end early: the tasks use a and b, which live on this stack.
    for (ULONG got = 0; got != both;) got |= IExec->Wait(both & ~got);
    EXPECT_EQ(a.failures + b.failures, 0u);
    int found = 0;
    for (char p : {'a', 'b'})
        for (int i = 0; i < 100; i++) {
            char name[8] = {p, char('0' + i / 10), char('0' + i % 10), 0};
            // A lost update would not show in failures, since both sets would answer 1; the
            // variable would simply be missing here.
            found += Get(name) == "v";
        }
    EXPECT_EQ(found, 200);
    // List and the tests that fill the image count on the small size.
    tavro::SetNVRAMImage(ImageFile(), kImageSize);
}

TEST_F(Nvram, NoOpenAboveItsVersion) {
    EXPECT_EQ(IExec->OpenLibrary(NONVOLATILENAME, NONVOLATILE_VERSION + 1), nullptr);
    EXPECT_EQ(lib_.library()->lib_Version, 53);
    EXPECT_EQ(lib_.library()->lib_Revision, 5);
    EXPECT_STREQ(static_cast<char *>(lib_.library()->lib_IdString), "nonvolatile.library 53.5 (11.1.2012)\r\n");
}

} // namespace
