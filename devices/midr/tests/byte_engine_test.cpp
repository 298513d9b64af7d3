// The byte engine: the parser run through ParseMidi into a receiving node (with a table of
// streams, and against Debian's python3-mido on random streams), and the transmitter as the
// serial card sees it on the wire.
#include "midr_fixture.h"
#include <task_harness.h>
#include <fstream>
#include <sstream>

using namespace midr_test;
using tavro::testing::TaskGroup;
using tavro::testing::Worker;
using Bytes3 = std::vector<std::vector<UBYTE>>;

namespace {

// The fixture puts the parser and the receiver on different nodes that meet only in the cluster
// "parse". ParseMidi on the sender link turns bytes into messages, the cluster delivers them, and
// a test reads messages, error bits and blocks back from node_. The large queue and buffer keep
// whole streams from overflowing, so an error bit here comes from parsing.
class Parser : public MidrTest {
protected:
    void SetUp() override {
        MidrTest::SetUp();
        node_ = Node(4096, 8192);
        // MLA_Parse goes in the same call that joins the cluster, because a link in no cluster
        // keeps no parser. Setting other attributes of this link later without MLA_Parse would
        // drop the parser.
        parser_ = Link(Node(), MLTYPE_Sender, "parse", {{MLA_Parse, 1}});
        ASSERT_TRUE(parser_ && Link(node_, MLTYPE_Receiver, "parse"));
    }
    void Parse(const std::vector<UBYTE> &bytes) { M->ParseMidi(parser_, bytes.data(), ULONG(bytes.size())); }
    MidiNode *node_ = nullptr;
    MidiLink *parser_ = nullptr;
};

TEST_F(Parser, StreamsBecomeMessagesAndErrors) {
    // Messages are listed in order of delivery as three bytes, with zero for data the message
    // lacks. The sysex field is what can be read once the whole queue has been taken, so it is
    // empty where no complete block arrived.
    struct Case {
        const char *what;
        std::vector<UBYTE> stream;
        Bytes3 messages;
        UBYTE errors;
        std::vector<UBYTE> sysex;
    } cases[] = {
        {"running status", {0x90, 0x3C, 0x40, 0x3E, 0x00}, {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x00}}, 0, {}},
        {"two-byte running status", {0xC1, 0x05, 0x06}, {{0xC1, 0x05, 0}, {0xC1, 0x06, 0}}, 0, {}},
        {"data before any status", {0x3C, 0x40}, {}, 0, {}},
        {"data after system common", {0xF1, 0x01, 0x3C, 0x40}, {{0xF1, 0x01, 0}}, CMEF_ParseMem, {}},
        {"song position and tune request", {0xF2, 0x01, 0x02, 0xF6}, {{0xF2, 0x01, 0x02}, {0xF6, 0, 0}}, 0, {}},
        {"real-time inside a block",
         {0xF0, 0x41, 0x10, 0xF8, 0x20, 0xF7},
         {{0xF8, 0, 0}, {0xF0, 0x41, 0x10}},
         0,
         {0xF0, 0x41, 0x10, 0x20, 0xF7}},
        {"real-time inside a message", {0x90, 0x3C, 0xFA, 0x40}, {{0xFA, 0, 0}, {0x90, 0x3C, 0x40}}, 0, {}},
        {"an empty block announces its end byte alone",
         {0xF0, 0xF7, 0xF0, 0x41, 0xF7},
         {{0xF7, 0, 0}, {0xF0, 0x41, 0xF7}},
         0,
         {0xF0, 0x41, 0xF7}},
        {"a status cuts a block off", {0xF0, 0x41, 0x90, 0x3C, 0x40}, {{0x90, 0x3C, 0x40}}, CMEF_ParseMem, {}},
        {"a status inside a message", {0x90, 0x3C, 0xC0, 0x05}, {{0xC0, 0x05, 0}}, CMEF_ParseMem, {}},
        {"undefined status", {0xF4, 0x90, 0x01, 0x02}, {{0x90, 0x01, 0x02}}, CMEF_ParseMem, {}},
        {"a lone end byte after a message", {0xC0, 0x01, 0xF7}, {{0xC0, 0x01, 0}}, CMEF_ParseMem, {}},
        {"a lone end byte first is ignored", {0xF7, 0xC0, 0x01}, {{0xC0, 0x01, 0}}, 0, {}},
    };
    for (const Case &c : cases) {
        // The order matters: a block can be read only after its announcement is taken, and
        // GetMidiErr clears the bits it returns. The flush then gives the next stream an empty
        // node.
        Parse(c.stream);
        EXPECT_EQ(AllBytes(Take(node_)), c.messages) << c.what;
        EXPECT_EQ(M->GetMidiErr(node_), c.errors) << c.what;
        EXPECT_EQ(SysEx(node_), c.sysex) << c.what;
        M->FlushMidi(node_);
    }
}

// Were the first two calls joined, 0x90 0x3C and 0x40 would make a note, and 0x3E 0x00 would make
// another through running status. Only the call holding a whole message delivers one, and an
// unfinished message at the end of a call sets no error bit.
TEST_F(Parser, NothingCarriesOverFromOneCallToTheNext) {
    Parse({0x90, 0x3C});
    Parse({0x40});
    Parse({0x90, 0x3C, 0x40});
    Parse({0x3E, 0x00});
    EXPECT_EQ(AllBytes(Take(node_)), (Bytes3{{0x90, 0x3C, 0x40}}));
    EXPECT_EQ(M->GetMidiErr(node_), 0);
}

// Random well-formed streams, with the messages python3-mido reads from each.
struct MidoStream {
    std::vector<UBYTE> stream;
    std::vector<std::vector<UBYTE>> messages;
};

// Takes the tokens left on the line, so the caller must have read the leading word first. A line
// with nothing more gives an empty vector, and a token that does not start as a number makes
// std::stoul throw.
std::vector<UBYTE> Hex(std::istringstream &in) {
    std::vector<UBYTE> out;
    for (std::string h; in >> h;) out.push_back(UBYTE(std::stoul(h, nullptr, 16)));
    return out;
}

// A "stream" line opens a new record and the "msg" lines after it belong to that record. Lines of
// another kind, and a "msg" before the first stream, are passed over. A file that cannot be opened
// gives an empty list, which the caller's minimum of 100 streams turns into a failure.
std::vector<MidoStream> ReadMidoStreams() {
    std::vector<MidoStream> streams;
    std::ifstream file(MIDO_STREAMS);
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "stream") streams.push_back({Hex(in), {}});
        else if (kind == "msg" && !streams.empty()) streams.back().messages.push_back(Hex(in));
    }
    return streams;
}

TEST_F(Parser, AgreesWithMidoOnRandomStreams) {
    const auto streams = ReadMidoStreams();
    ASSERT_GE(streams.size(), 100u) << MIDO_STREAMS;
    size_t messages = 0;
    for (size_t k = 0; k < streams.size(); k++) {
        const MidoStream &s = streams[k];
        Parse(s.stream);
        std::vector<std::vector<UBYTE>> got;
        MidiMsg m;
        // The queue is read message by message instead of with Take, so that each block is fetched
        // right behind its announcement and keeps its place among the short messages.
        while (M->GetMidi(node_, &m)) {
            if (m.mm_Status == 0xF0) {
                got.push_back(SysEx(node_));
                continue;
            }
            // The queue pads to three bytes but the expected lists hold only real ones. The
            // message 0xC1 0x05 0x00 has length 2 and is cut to 0xC1 0x05 before the comparison.
            std::vector<UBYTE> bytes = {m.mm_Status, m.mm_Data1, m.mm_Data2};
            bytes.resize(size_t(M->MidiMsgLen(m.mm_Status)));
            got.push_back(bytes);
        }
        ASSERT_EQ(got, s.messages) << "stream " << k;
        ASSERT_EQ(M->GetMidiErr(node_), 0) << "stream " << k;
        messages += got.size();
    }
    // Guards against a file whose streams hold hardly any messages, which would otherwise agree
    // trivially.
    EXPECT_GT(messages, 1000u);
}

// ---- the transmitter, as the card puts bytes on the wire of port 0

class Transmitter : public MidrTest {
protected:
    void SetUp() override {
        MidrTest::SetUp();
        // Joining this cluster opens port 0, and holding the link until the end of the test keeps
        // it open.
        out_ = Link(Node(), MLTYPE_Sender, "uart.out.0");
        ASSERT_NE(out_, nullptr);
    }
    MidiLink *out_ = nullptr;
};

TEST_F(Transmitter, RunningStatusIsUsedUntilAnotherKindOfMessage) {
    struct Case {
        const char *what;
        std::vector<ULONG> words;
        std::vector<UBYTE> wire;
    } cases[] = {
        {"same status", {Word(0x90, 0x3C, 0x40), Word(0x90, 0x3E, 0x40), Word(0xC0, 0x05)},
         {0x90, 0x3C, 0x40, 0x3E, 0x40, 0xC0, 0x05}},
        {"system common between", {Word(0x91, 1, 2), Word(0xF3, 0x04), Word(0x91, 3, 4)},
         {0x91, 1, 2, 0xF3, 0x04, 0x91, 3, 4}},
        {"tune request has no data", {Word(0xF6), Word(0xD2, 0x10), Word(0xD2, 0x11)}, {0xF6, 0xD2, 0x10, 0x11}},
        {"real-time overtakes and keeps running status", {Word(0xB0, 7, 100), Word(0xF8), Word(0xB0, 7, 90)},
         {0xB0, 0xF8, 7, 100, 7, 90}},
    };
    // The card's record grows through the whole test, so total counts the bytes expected since the
    // start. The wait uses that sum, while the comparison looks only at the tail that belongs to
    // the current case.
    size_t total = 0;
    for (const Case &c : cases) {
        for (ULONG w : c.words) M->PutMidi(out_, w);
        total += c.wire.size();
        ASSERT_TRUE(WaitSent(0, total)) << c.what;
        std::vector<UBYTE> sent = Sent(0);
        EXPECT_EQ(std::vector<UBYTE>(sent.end() - long(c.wire.size()), sent.end()), c.wire) << c.what;
        // A SysEx block breaks running status as well.
        const UBYTE block[] = {0xF0, 0x41, 0xF7};
        // The block also separates the cases: whatever status the last one ended on, the next must
        // start with its status byte written out.
        M->PutSysEx(out_, block);
        total += 3;
        ASSERT_TRUE(WaitSent(0, total));
    }
    ASSERT_TRUE(WaitSent(0, total));
    // The last case ended with status 0xB0 in use, so only the block can force the status out
    // again. If running status had survived, two bytes would follow instead of three and the wait
    // would fail.
    M->PutMidi(out_, Word(0xB0, 7, 80));
    ASSERT_TRUE(WaitSent(0, total + 3));
    std::vector<UBYTE> sent = Sent(0);
    EXPECT_EQ(std::vector<UBYTE>(sent.end() - 6, sent.end()), (std::vector<UBYTE>{0xF0, 0x41, 0xF7, 0xB0, 7, 80}));
}

TEST_F(Transmitter, RealTimeOvertakesBetweenDataBytes) {
    card_->HoldTransmit(0, true);
    M->PutMidi(out_, Word(0x90, 0x3C, 0x40));
    Sleep(1000);
    // Releasing lets the held status byte go, and holding again at once catches the byte behind
    // it.
    card_->HoldTransmit(0, false);
    card_->HoldTransmit(0, true);
    Sleep(1000); // the status byte is out, the first data byte held on the wire
    // The byte 0x3C is already with the card, so the clock can pass only 0x40, which still waits
    // in the driver.
    M->PutMidi(out_, Word(0xF8));
    card_->HoldTransmit(0, false);
    ASSERT_TRUE(WaitSent(0, 4));
    EXPECT_EQ(Sent(0), (std::vector<UBYTE>{0x90, 0x3C, 0xF8, 0x40}));
}

TEST_F(Transmitter, ARawSysExGoesAheadOfQueuedMessagesButNotOfRealTime) {
    card_->HoldTransmit(0, true);
    M->PutMidi(out_, Word(0x90, 0x3C, 0x40)); // its status byte is on the wire
    M->PutMidi(out_, Word(0x90, 0x3E, 0x00));
    M->PutMidi(out_, Word(0xFC));
    TaskGroup group;
    Worker sysex(group, "sysex sender", 1);
    const UBYTE raw[] = {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7};
    // The worker is needed because PutSysEx blocks while the wire is held, and only the test
    // itself can release it. The lambda and the block are used by reference, so the job must be
    // over before this function returns.
    sysex.Run([&] { M->PutSysEx(out_, raw); });
    EXPECT_FALSE(sysex.Idle()) << "PutSysEx returns once its block is out";
    card_->HoldTransmit(0, false);
    // Thirteen bytes are four for the first note with 0xFC inside it, six for the block and three
    // for the second note. With running status kept there would be only twelve.
    ASSERT_TRUE(WaitSent(0, 13)) << ::testing::PrintToString(Sent(0));
    EXPECT_TRUE(sysex.Idle());
    // The block ends running status: the queued note goes out with its status byte.
    EXPECT_EQ(Sent(0), (std::vector<UBYTE>{0x90, 0xFC, 0x3C, 0x40, 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7, 0x90, 0x3E, 0x00}));
}

// The 1,023rd waiting entry fills the ring; the sender then waits (MidrWait) until the
// driver has taken one, and nothing is lost.
TEST_F(Transmitter, AFullRingRefusesUntilTheDriverTakesOne) {
    card_->HoldTransmit(0, true);
    TaskGroup group;
    Worker sender(group, "fast sender", 1);
    std::atomic<int> put{0};
    sender.Run([&] {
        // The channel alternates, so no status byte is saved and each message costs three bytes.
        // The number k is spread over both data bytes, which makes a lost or swapped message
        // visible: k = 1099 goes out as 0x91 0x4B 0x08.
        for (int k = 0; k < 1100; k++, put++) M->PutMidi(out_, Word(0x90 | (k & 1), UBYTE(k & 0x7F), UBYTE(k >> 7)));
    });
    Sleep(20000);
    // The counter goes up after PutMidi returns, so 1,023 means that the sender is inside its
    // 1,024th call.
    EXPECT_EQ(put, 1023) << "one entry on the wire and 1,022 behind it";
    EXPECT_FALSE(sender.Idle());
    card_->HoldTransmit(0, false);
    std::vector<UBYTE> expected;
    for (int k = 0; k < 1100; k++) expected.insert(expected.end(), {UBYTE(0x90 | (k & 1)), UBYTE(k & 0x7F), UBYTE(k >> 7)});
    ASSERT_TRUE(WaitSent(0, expected.size(), 20000000));
    EXPECT_TRUE(sender.Idle());
    EXPECT_EQ(put, 1100);
    EXPECT_EQ(Sent(0), expected);
}

// ParseMidi into a cluster with a port: messages go out again, and a block goes out
// unchanged from the caller's buffer unless a status byte cut it off.
TEST_F(Transmitter, ParsedStreamsReachThePort) {
    MidiLink *parser = Link(Node(), MLTYPE_Sender, "uart.out.0", {{MLA_Parse, 1}});
    ASSERT_NE(parser, nullptr);
    // The block 0xF0 0x41 at the end is cut off by 0x92. Its two bytes must not reach the wire, so
    // 15 bytes go in and 13 come out.
    const std::vector<UBYTE> stream = {0x90, 0x3C, 0x40, 0xF0, 0x41, 0x10, 0x01, 0xF7, 0xC0, 0x05,
                                       0xF0, 0x41, 0x92, 0x3C, 0x40};
    M->ParseMidi(parser, stream.data(), ULONG(stream.size()));
    const std::vector<UBYTE> wire = {0x90, 0x3C, 0x40, 0xF0, 0x41, 0x10, 0x01, 0xF7, 0xC0, 0x05, 0x92, 0x3C, 0x40};
    ASSERT_TRUE(WaitSent(0, wire.size()));
    // WaitSent returns as soon as the count is reached. The extra time lets surplus bytes, such as
    // the cut-off block, show up before the exact comparison.
    Sleep(10000);
    EXPECT_EQ(Sent(0), wire);
}

} // namespace
