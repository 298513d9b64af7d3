// Extra records held in memory: the four items, link kinds, and copying from a holder
// that does not know every item.
#include "lib_fixture.h"
#include "../base/extra.h"

using namespace classlib;

namespace {

using ExtraRecord = LibTest;

// A holder that knows only the protection bits, as a host without comments and links.
class BitsOnly : public cExtra {
public:
    const char *className() const override { return "BitsOnly"; }
    bool setExtra(cExtra *) override { return false; }
    ExtraChange changeExtra(Specific, ExtraValue) override { return {false, true}; }
    ExtraQuery queryExtra(Specific s) override {
        if (s == kOtherProtection) return {ExtraValue::Bits(0x40), false};
        return {ExtraValue(), true};
    }
};

TEST_F(ExtraRecord, LinkKindsAndItems) {
    cHostExtra record;
    EXPECT_EQ(record.linkKind(), kLinkNotRead);
    // Removing a soft link from a record that knows nothing of links says it is none.
    EXPECT_TRUE(record.changeExtra(kSoftLink, ExtraValue()).success);
    EXPECT_EQ(record.linkKind(), kNotALink);

    EXPECT_TRUE(record.changeExtra(kHardLink, ExtraValue::Text("Work:/target")).success);
    EXPECT_EQ(record.linkKind(), kHardLinkKind);
    // "SLNK" NIL leaves a hard link alone.
    EXPECT_TRUE(record.changeExtra(kSoftLink, ExtraValue()).success);
    EXPECT_EQ(record.linkKind(), kHardLinkKind);
    EXPECT_STREQ(record.queryExtra(kHardLink).value.text, "Work:/target");
    EXPECT_EQ(record.queryExtra(kSoftLink).value.text, nullptr);

    EXPECT_TRUE(record.changeExtra(kSoftLink, ExtraValue::Text("Work:/soft")).success);
    EXPECT_STREQ(record.queryExtra(kAnyLink).value.text, "Work:/soft");
    EXPECT_STREQ(record.queryExtra(kSoftLink).value.text, "Work:/soft");
    EXPECT_EQ(record.queryExtra(kHardLink).value.text, nullptr);

    EXPECT_TRUE(record.changeExtra(kComment, ExtraValue::Text("a note")).success);
    EXPECT_STREQ(record.queryExtra(kComment).value.text, "a note");
    EXPECT_TRUE(record.changeExtra(kOtherProtection, ExtraValue::Bits(0x12345670)).success);
    EXPECT_EQ(record.queryExtra(kOtherProtection).value.bits, 0x12345670u);

    for (Specific unknown : {PackCode("link"), PackCode("NAME"), Specific(0)}) {
        ExtraQuery q = record.queryExtra(unknown);
        EXPECT_TRUE(q.unknown);
        EXPECT_EQ(q.value.text, nullptr);
        EXPECT_EQ(q.value.bits, 0u);
        ExtraChange c = record.changeExtra(unknown, ExtraValue::Text("x"));
        EXPECT_FALSE(c.success);
        EXPECT_TRUE(c.unknown);
    }
    // "LINK" is a question only.
    EXPECT_TRUE(record.changeExtra(kAnyLink, ExtraValue::Text("x")).unknown);
    EXPECT_STREQ(record.queryExtra(kAnyLink).value.text, "Work:/soft");
}

TEST_F(ExtraRecord, CopyingTakesEveryItemAndFillsWhatTheSourceLacks) {
    cHostExtra record;
    record.changeExtra(kComment, ExtraValue::Text("old"));
    record.changeExtra(kSoftLink, ExtraValue::Text("Work:/x"));
    BitsOnly source;
    EXPECT_TRUE(record.setExtra(&source));
    EXPECT_STREQ(record.queryExtra(kComment).value.text, ""); // an empty comment, not the old one
    EXPECT_EQ(record.queryExtra(kOtherProtection).value.bits, 0x40u);
    EXPECT_EQ(record.linkKind(), kNotALink);

    cHostExtra full;
    full.changeExtra(kComment, ExtraValue::Text("kept"));
    full.changeExtra(kHardLink, ExtraValue::Text("Work:/h"));
    full.changeExtra(kOtherProtection, ExtraValue::Bits(0x700));
    std::unique_ptr<cHostExtra> copy = full.getExtra();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->queryExtra(kComment).value.text, "kept");
    EXPECT_STREQ(copy->queryExtra(kHardLink).value.text, "Work:/h");
    EXPECT_EQ(copy->queryExtra(kOtherProtection).value.bits, 0x700u);
    EXPECT_EQ(copy->linkKind(), kHardLinkKind);
}

} // namespace
