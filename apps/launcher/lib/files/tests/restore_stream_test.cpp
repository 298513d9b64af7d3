// Restore streams: the bytes of each record, object graphs with cycles, the file's
// opening rules and the failures of a file that does not match its reader.
#include "../../tests/lib_fixture.h"
#include <memory>
#include "../restore_stream.h"
#include <vector>

using namespace classlib;

namespace {

// A graph node whose single pointer is enough to build a chain, a NIL end or a cycle. The pointer
// does not own its target: when loading, the nodes belong to the vector passed to SerialiseNode.
struct Node {
    int32_t value = 0;
    Node *other = nullptr;
};

// A node's persistent form: its reference, then (the first time) its announcement and fields.
Node *SerialiseNode(cRestoreStreamBase &s, bool saving, Node *node, std::vector<std::unique_ptr<Node>> &made) {
    // A complete reference needs no further bytes: it is NIL or an object the stream already
    // knows, and r.object is the answer for both. Otherwise the node's announcement and fields
    // come next, so the code below runs once per node, however many pointers lead to it.
    Reference r = s.serialiseReference(saving, node);
    if (r.complete) return static_cast<Node *>(r.object);
    if (!saving) {
        // Each node has its own allocation, so growth of the vector does not move nodes whose
        // addresses the stream or other nodes already hold.
        made.emplace_back(new Node);
        node = made.back().get();
    }
    // The node is announced before its fields. In a cycle the recursion below comes back to this
    // node, finds it known and stops; announced later, it would be written or created again
    // without end.
    s.objectCreationAfter(saving, node);
    // The same statement serves both directions: saving writes the value and loading assigns the
    // one read. The order of these calls is the file format, so both directions must keep it.
    node->value = serialise(s, saving, node->value);
    node->other = SerialiseNode(s, saving, node->other, made);
    return node;
}

class RestoreStream : public LibTest {
protected:
    // A failed open is recorded by EXPECT_TRUE but does not end the test, and the stream is
    // returned even then.
    std::unique_ptr<cRestoreStream> Stream(const char *path, bool saving) {
        std::unique_ptr<cRestoreStream> s(new cRestoreStream);
        s->init();
        EXPECT_TRUE(s->open(path, saving)) << path;
        return s;
    }
    // Appends byte by byte, so zero bytes are kept where a C string literal would end at the first
    // one.
    static std::string Bytes(std::initializer_list<int> values) {
        std::string out;
        for (int v : values) out += char(v);
        return out;
    }
};

TEST_F(RestoreStream, ValuesAreWrittenBigEndianAndReadBack) {
    auto s = Stream("Work:values", true);
    serialise(*s, true, true);
    serialise(*s, true, false);
    serialise(*s, true, int8_t(-2));
    serialise(*s, true, int16_t(-300));
    serialise(*s, true, int32_t(0x12345678));
    serialise(*s, true, uint32_t(0xFFFFFFFE));
    serialise(*s, true, int64_t(-2));
    // An empty string with room for 20 characters, which shows that the record keeps the maximum
    // length as well as the text.
    StringPtr empty = NewString(20);
    serialise(*s, true, empty.get());
    serialise(*s, true, static_cast<EString *>(nullptr));
    StringPtr hello = CopyString("hi");
    serialise(*s, true, hello.get());
    s->close();
    // Numbers take their own width, high byte first: -300 is 0xFED4, hence FE D4. A string starts
    // with a NIL flag, 0xFF alone for a null pointer; otherwise 0x00, the maximum length in four
    // bytes (0x14 is 20), the characters and a closing zero.
    const std::string golden = Bytes({0xFF, 0x00, 0xFE, 0xFE, 0xD4, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE}) +
                               Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}) + Bytes({0x00, 0x00, 0x00, 0x00, 0x14, 0x00}) +
                               Bytes({0xFF}) + Bytes({0x00, 0x00, 0x00, 0x00, 0x02, 'h', 'i', 0x00});
    EXPECT_EQ(HostRead(H("values")), golden);

    // Any byte but 0 loads as TRUE.
    HostWrite(H("values"), Bytes({0x01}) + golden.substr(1));
    auto l = Stream("Work:values", false);
    // The value passed in when loading only selects the overload. Here it is the opposite of the
    // expected result, so a call that merely returned its argument would fail.
    EXPECT_TRUE(serialise(*l, false, false));
    EXPECT_FALSE(serialise(*l, false, true));
    EXPECT_EQ(serialise(*l, false, int8_t(0)), -2);
    EXPECT_EQ(serialise(*l, false, int16_t(0)), -300);
    EXPECT_EQ(serialise(*l, false, int32_t(0)), 0x12345678);
    EXPECT_EQ(serialise(*l, false, uint32_t(0)), 0xFFFFFFFEu);
    EXPECT_EQ(serialise(*l, false, int64_t(0)), -2);
    // Loading a string hands back a raw pointer to a new object, which the StringPtr takes over
    // and frees.
    StringPtr loadedEmpty(serialise(*l, false, static_cast<EString *>(nullptr)));
    ASSERT_NE(loadedEmpty, nullptr);
    EXPECT_EQ(loadedEmpty->length(), 0);
    EXPECT_EQ(loadedEmpty->maxLength(), 20);
    EXPECT_EQ(serialise(*l, false, static_cast<EString *>(nullptr)), nullptr);
    StringPtr loadedHello(serialise(*l, false, static_cast<EString *>(nullptr)));
    EXPECT_STREQ(loadedHello->text(), "hi");
    // The end of the file in the middle of a record.
    EXPECT_RAISES(serialise(*l, false, int32_t(0)), "BUG", "cRestoreStream.read(); Read() read wrong amount");
}

TEST_F(RestoreStream, ObjectsMetAgainAreNamedByTheirIndex) {
    Node first, second;
    first.value = 7;
    second.value = 9;
    first.other = &second;
    second.other = &first;
    // Stays empty, since SerialiseNode adds nodes only when loading.
    std::vector<std::unique_ptr<Node>> unused;
    auto s = Stream("Work:graph", true);
    SerialiseNode(*s, true, &first, unused);
    SerialiseNode(*s, true, nullptr, unused);
    s->close();
    EXPECT_EQ(HostRead(H("graph")), Bytes({0x00, 0x00, 0, 0, 0, 1, 0, 0, 0, 7,  // first: not NIL, not seen, 1, value
                                           0x00, 0x00, 0, 0, 0, 2, 0, 0, 0, 9,  // second
                                           0x00, 0xFF, 0, 0, 0, 1,              // back to the first
                                           0xFF}));                             // NIL

    // Owns the loaded nodes and so must outlive a and the pointers followed from it.
    std::vector<std::unique_ptr<Node>> made;
    auto l = Stream("Work:graph", false);
    Node *a = SerialiseNode(*l, false, nullptr, made);
    // Reads the lone 0xFF left after the graph, so it has to follow the call that loads a.
    EXPECT_EQ(SerialiseNode(*l, false, nullptr, made), nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 7);
    ASSERT_NE(a->other, nullptr);
    EXPECT_EQ(a->other->value, 9);
    EXPECT_EQ(a->other->other, a);
    // Three non-NIL references were read, but the one back to the first node made no third object.
    EXPECT_EQ(made.size(), 2u);
    // Indices start at 1, so after two announcements the last index equals the number of objects.
    EXPECT_EQ(l->infoObjectIndex(), 2);
}

TEST_F(RestoreStream, AFileThatDoesNotMatchItsReaderRaises) {
    auto s = Stream("Work:twice", true);
    Node n;
    // The first announcement registers n; the same address announced again while saving must
    // raise.
    s->objectCreationAfter(true, &n);
    EXPECT_RAISES(s->objectCreationAfter(true, &n), "BUG", "cRestoreStreamBase.objectCreationAfter(); object already seen when saving");
    s->close();

    HostWrite(H("order"), Bytes({0, 0, 0, 2}));
    // A fresh stream expects index 1 for its first object, but the file announces 2.
    auto l = Stream("Work:order", false);
    EXPECT_RAISES(l->objectCreationAfter(false, &n), "BUG", "cRestoreStreamBase.objectCreationAfter(); objectIndex<>currentObjectIndex");
    l->close();

    // A reference to an object the stream never announced is refused, not restored as NIL.
    HostWrite(H("dangling"), Bytes({0x00, 0xFF, 0, 0, 0, 5}));
    // The bytes say not NIL, already seen, index 5, while this stream has announced nothing.
    auto d = Stream("Work:dangling", false);
    EXPECT_RAISES(d->serialiseReference(false, nullptr), "BUG", "cRestoreStreamBase.serialiseReference(); unknown object index");
    d->close();

    // A string whose characters run past its stored maximum does not overrun it.
    HostWrite(H("long"), Bytes({0x00, 0, 0, 0, 2, 'a', 'b', 'c', 0}));
    // The stored maximum is 2, yet three characters come before the closing zero, so the third
    // must raise.
    auto t = Stream("Work:long", false);
    EXPECT_RAISES(serialise(*t, false, static_cast<EString *>(nullptr)), "BUG",
                  "cRestoreStreamBase; serialise(); string longer than its maximum length");
}

TEST_F(RestoreStream, OpeningReplacesForSavingAndNeedsAFileForLoading) {
    HostWrite(H("settings"), "an older and longer file");
    auto s = Stream("Work:settings", true);
    // Three values of four bytes make 12, fewer than the 24 bytes already there, so any remainder
    // of the old file would show in the comparison.
    for (int32_t v : {3, 1, 2}) serialise(*s, true, v);
    s->close();
    EXPECT_EQ(HostRead(H("settings")), Bytes({0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2})); // exactly 12 bytes

    std::unique_ptr<cRestoreStream> missing(new cRestoreStream);
    missing->init();
    EXPECT_FALSE(missing->open("Work:absent", false));
    EXPECT_FALSE(missing->isOpen());
    // A file that cannot be deleted is not replaced.
    IDOS->SetProtection("Work:settings", FIBF_DELETE);
    // A set FIBF_DELETE bit forbids deletion, so opening for saving fails and the 12 bytes stay as
    // they were.
    EXPECT_FALSE(missing->open("Work:settings", true));
    EXPECT_EQ(HostRead(H("settings")).size(), 12u);
    // An open stream closes with its object.
    IDOS->SetProtection("Work:settings", 0);
    // The object whose earlier opens failed is used again without another init.
    EXPECT_TRUE(missing->open("Work:settings", false));
}

} // namespace
