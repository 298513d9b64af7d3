// The extra data of an open file: other protection bits, comments and links, each
// changed through the platform at once.
#include "lib_fixture.h"
#include "../host/host_file.h"
#include <memory>

using namespace classlib;

namespace {

class FileExtra : public LibTest {
protected:
    static std::unique_ptr<cHostFile> Open(const char *path, bool readOnly = false, bool force = false) {
        std::unique_ptr<cHostFile> f(new cHostFile);
        f->init(0);
        EXPECT_TRUE(f->open(path, readOnly, force, false)) << path;
        return f;
    }
};

TEST_F(FileExtra, OtherProtectionBits) {
    HostWrite(H("f"), "x");
    IDOS->SetProtection("Work:f", 0xFF);
    auto ro = Open("Work:/f", true, true);
    EXPECT_EQ(ro->queryExtra(kOtherProtection).value.bits, 0x72u);
    EXPECT_RAISES(ro->changeExtra(kComment, ExtraValue::Text("x")), "EMU",
                  "cHostFile.changeExtra(); file opened in read only mode");
    ro->close();
    EXPECT_EQ(Protection("Work:f"), 0xFFu); // the read bit the open took off is back

    IDOS->SetProtection("Work:f", 0x0F);
    auto g = Open("Work:/f", false, true);
    EXPECT_TRUE(g->changeExtra(kOtherProtection, ExtraValue::Bits(0)).success);
    g->close();
    EXPECT_EQ(Protection("Work:f"), 0x0Du); // bits 0, 2 and 3 kept, execute cleared

    auto h = Open("Work:/f", false, true);
    EXPECT_TRUE(h->changeExtra(kOtherProtection, ExtraValue::Bits(0xFFFF0072)).success);
    EXPECT_EQ(h->queryExtra(kOtherProtection).value.bits, 0xFFFF0072u);
    h->close();
    EXPECT_EQ(Protection("Work:f"), 0xFFFF007Fu);
}

TEST_F(FileExtra, Comments) {
    HostWrite(H("f"), "x");
    auto f = Open("Work:/f");
    std::string longest(79, 'c');
    EXPECT_TRUE(f->changeExtra(kComment, ExtraValue::Text(longest.c_str())).success);
    EXPECT_EQ(std::string(f->queryExtra(kComment).value.text), longest);
    EXPECT_EQ(Comment("Work:f"), longest);
    // The platform takes 79 characters at most and says so.
    std::string tooLong(100, 'd');
    ExtraChange c = f->changeExtra(kComment, ExtraValue::Text(tooLong.c_str()));
    EXPECT_FALSE(c.success);
    EXPECT_FALSE(c.unknown);
    EXPECT_STREQ(f->infoFailureOrigin(), "cHostFile.changeExtra()");
    EXPECT_EQ(std::string(f->infoFailureReason()).rfind("error setting file comment: ", 0), 0u);
    EXPECT_EQ(std::string(f->queryExtra(kComment).value.text), longest);
    EXPECT_TRUE(f->isOpen());
    f->close();
    EXPECT_EQ(Comment("Work:f"), longest);
}

TEST_F(FileExtra, Links) {
    HostWrite(H("target"), "target bytes");
    HostWrite(H("other"), "other");
    HostWrite(H("plain"), "plain");
    ASSERT_EQ(IDOS->MakeLink("Work:soft", const_cast<char *>("Work:target"), DOSTRUE), DOSTRUE);

    auto plain = Open("Work:/plain");
    EXPECT_EQ(plain->queryExtra(kAnyLink).value.text, nullptr);
    EXPECT_EQ(plain->infoLinkKind(), kNotALink);
    ExtraQuery lower = plain->queryExtra(PackCode("link"));
    EXPECT_TRUE(lower.unknown);
    EXPECT_EQ(lower.value.text, nullptr);
    EXPECT_TRUE(plain->changeExtra(PackCode("link"), ExtraValue::Text("Work:/x")).unknown);
    EXPECT_FALSE(plain->changeExtra(kHardLink, ExtraValue::Text("Work:/absent")).success);
    EXPECT_STREQ(plain->infoFailureOrigin(), "cHostFile.changeExtra()");
    plain->close();
    EXPECT_EQ(HostRead(H("plain")), "plain");
    EXPECT_FALSE(std::filesystem::is_symlink(H("plain")));

    auto soft = Open("Work:/soft");
    EXPECT_STREQ(soft->queryExtra(kSoftLink).value.text, "Work:/target");
    EXPECT_STREQ(soft->queryExtra(kAnyLink).value.text, "Work:/target");
    EXPECT_EQ(soft->queryExtra(kHardLink).value.text, nullptr);
    // The same target in other letters, and removing a hard link it is not, change nothing.
    EXPECT_TRUE(soft->changeExtra(kSoftLink, ExtraValue::Text("WORK:/TARGET")).success);
    EXPECT_TRUE(soft->changeExtra(kHardLink, ExtraValue()).success);
    EXPECT_TRUE(std::filesystem::is_symlink(H("soft")));
    EXPECT_EQ(std::filesystem::read_symlink(H("soft")).string(), "Work:target");
    // Pointing it elsewhere makes a new link; the open file follows it.
    EXPECT_TRUE(soft->changeExtra(kSoftLink, ExtraValue::Text("Work:/other")).success);
    EXPECT_EQ(std::filesystem::read_symlink(H("soft")).string(), "Work:other");
    EXPECT_EQ(soft->getSize(), 5);
    soft->close();
    EXPECT_EQ(HostRead(H("target")), "target bytes");

    // A plain file becomes a soft link.
    auto becomes = Open("Work:/plain");
    EXPECT_TRUE(becomes->changeExtra(kSoftLink, ExtraValue::Text("Work:/target")).success);
    EXPECT_EQ(becomes->infoLinkKind(), kSoftLinkKind);
    becomes->close();
    EXPECT_EQ(std::filesystem::read_symlink(H("plain")).string(), "Work:target");
}

TEST_F(FileExtra, WholeSetsCopyThroughTheItems) {
    HostWrite(H("a"), "a");
    IDOS->SetComment("Work:a", "from a");
    IDOS->SetProtection("Work:a", 0x700);
    HostWrite(H("b"), "b");
    auto a = Open("Work:/a", true);
    std::unique_ptr<cHostExtra> extra = a->getExtra();
    ASSERT_NE(extra, nullptr);
    EXPECT_STREQ(extra->queryExtra(kComment).value.text, "from a");
    EXPECT_EQ(extra->linkKind(), kNotALink);
    auto b = Open("Work:/b");
    EXPECT_TRUE(b->setExtra(extra.get()));
    EXPECT_TRUE(b->setExtra(nullptr));
    b->close();
    EXPECT_EQ(Comment("Work:b"), "from a");
    EXPECT_EQ(Protection("Work:b"), 0x700u);

    // One refused item makes the whole copy fail; the others still go through.
    tavro::SetVolumeQuirks("Work", tavro::kRefusesComments);
    IDOS->SetProtection("Work:b", 0);
    auto c = Open("Work:/b");
    EXPECT_FALSE(c->setExtra(extra.get()));
    c->close();
    EXPECT_EQ(Protection("Work:b"), 0x700u);
    tavro::SetVolumeQuirks("Work", 0);
}

} // namespace
