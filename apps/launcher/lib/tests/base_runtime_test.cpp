// The base runtime: packed exception codes and message shapes, bounded strings and
// their chains, and the class identity every object answers.
#include "lib_fixture.h"
#include "../base/extra.h"
#include "../paths/path.h"

using namespace classlib;

namespace {

using BaseRuntime = LibTest;

TEST_F(BaseRuntime, CodesPackBigEndianAndMessagesTakeTheirShape) {
    EXPECT_EQ(PackCode("EMU"), 0x00454D55u);
    EXPECT_EQ(PackCode("FILE"), 0x46494C45u);
    EXPECT_EQ(MethodMessage("cHostFile", "read", "lengthInBytes<0"), "cHostFile.read(); lengthInBytes<0");
    EXPECT_EQ(ProcedureMessage("cPath", "safeSeek", "Seek() failed"), "cPath; safeSeek(); Seek() failed");
    try {
        Raise("MEM");
        ADD_FAILURE();
    } catch (const eException &e) {
        EXPECT_EQ(e.code(), 0x004D454Du);
        EXPECT_FALSE(e.hasMessage());
    }
}

TEST_F(BaseRuntime, StringsKeepTheirMaximum) {
    EXPECT_RAISES(EString::New(-1), "EPU", "EString; NewString(); maxLen<0");
    StringPtr s = NewString(5);
    s->copy("abcdefgh");
    EXPECT_STREQ(s->text(), "abcde");
    EXPECT_EQ(s->length(), 5);
    s->copy("ab");
    s->append("cdefg");
    EXPECT_STREQ(s->text(), "abcde");
    s->append("x");
    EXPECT_STREQ(s->text(), "abcde");
    StringPtr empty = NewString(0);
    empty->append("x");
    EXPECT_STREQ(empty->text(), "");
    EXPECT_EQ(CopyString("text", 2)->maxLength(), 2);
    StringPtr line = NewString(12);
    line->format("%s=%ld", "joyport0", 12345L);
    EXPECT_STREQ(line->text(), "joyport0=123");
    EXPECT_EQ(line->length(), 12);
    line->format("%d", 7);
    EXPECT_STREQ(line->text(), "7");
}

TEST_F(BaseRuntime, AChainGoesWithItsFirstString) {
    long live = tavro::LiveAllocations();
    EString *first = EString::Of("one");
    first->link(EString::Of("two"));
    first->last()->link(EString::Of("three"));
    EXPECT_EQ(first->chainLength(), 3);
    EXPECT_STREQ(first->next()->next()->text(), "three");
    EXPECT_EQ(EString::Dispose(first), nullptr);
    EXPECT_EQ(tavro::LiveAllocations(), live);
}

TEST_F(BaseRuntime, ObjectsAnswerTheirClassAndItsBases) {
    cHostExtra extra;
    EXPECT_STREQ(extra.className(), "cHostExtra");
    EXPECT_TRUE(extra.isSameClassAs("cHostExtra"));
    EXPECT_FALSE(extra.isSameClassAs("cExtra"));
    EXPECT_TRUE(extra.isOfClass("cExtra"));
    EXPECT_FALSE(extra.isOfClass("cPath"));
}

} // namespace
