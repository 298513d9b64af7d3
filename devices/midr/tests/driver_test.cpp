// The drivers of "devs:Midi" and the library's processes, end to end with the "uart"
// driver on its serial card: port clusters, ports opened while links use them, received
// bytes reaching nodes, and the device calls.
#include "midr_fixture.h"
#include <open_library_spy.h>
#include <cstring>

using namespace midr_test;
using Bytes3 = std::vector<std::vector<UBYTE>>;

namespace {

// The library's receiver process for an open port carries the driver's name and the port number,
// so looking for this name tells whether port 0 is open.
const char kReceiverProc0[] = "MIDR ReceiverProc uart 0";

// Forbid keeps other tasks from running while the system's task lists are searched. Only a yes or
// no leaves the function, because the task pointer could go stale once Permit lets the process run
// and end.
bool ProcessExists(const char *name) {
    IExec->Forbid();
    const bool found = IExec->FindTask(name) != nullptr;
    IExec->Permit();
    return found;
}

TEST_F(MidrTest, TheDriverInDevsMidiGivesEachPortTwoClustersAndTheDrawerIsPassedOver) {
    // The fixture has already opened the library, and its driver with it. Closing and flushing
    // drops them from memory, so that the Open below loads them again while the spy is watching.
    Close();
    tavro::FlushModules();
    tavro::testing::OpenLibrarySpy spy;
    Open();
    // Only names under Devs: are kept, since the spy may record other libraries as well. A list of
    // exactly one name shows that the drawer beside the driver was not tried as a driver.
    std::vector<std::string> tried;
    for (const auto &r : spy.Take())
        if (strncasecmp(r.name.c_str(), "Devs:", 5) == 0) tried.push_back(r.name);
    EXPECT_EQ(tried, std::vector<std::string>{"Devs:midi/uart"});

    std::vector<std::string> clusters;
    // The lock is held for the whole walk, and the names are copied into strings before it is
    // released.
    APTR lock = M->LockMIDR(0);
    for (MidiCluster *c = M->NextCluster(nullptr); c; c = M->NextCluster(c))
        clusters.push_back(reinterpret_cast<struct Node *>(c)->ln_Name);
    M->UnlockMIDR(lock);
    EXPECT_EQ(clusters, (std::vector<std::string>{"uart.in.0", "uart.out.0", "uart.in.1", "uart.out.1"}));
    EXPECT_FALSE(ProcessExists(kReceiverProc0)) << "no port is open before a link uses it";
}

TEST_F(MidrTest, APortIsOpenWhileALinkUsesItsInputOrOutput) {
    MidiNode *node = Node();
    MidiLink *in = Link(node, MLTYPE_Receiver, "uart.in.0");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(ProcessExists(kReceiverProc0));
    // No other program has joined, so the partner that makes this link connected is the driver's
    // own entry in the cluster.
    EXPECT_TRUE(M->MidiLinkConnected(in)) << "the port's input entry is a sender";
    MidiLink *out = Link(node, MLTYPE_Sender, "uart.out.0");
    ASSERT_NE(out, nullptr);
    M->RemoveMidiLink(in);
    EXPECT_TRUE(ProcessExists(kReceiverProc0)) << "the sender link keeps the port open";
    // Sending after the receiver link is gone shows that the output still works, not merely that
    // the process is still there.
    M->PutMidi(out, Word(0xC0, 0x05));
    ASSERT_TRUE(WaitSent(0, 2));
    M->RemoveMidiLink(out);
    // The process ends in its own time, so virtual time must pass before its name is looked up.
    Sleep(1000);
    EXPECT_FALSE(ProcessExists(kReceiverProc0));
    // Closed at the card too: the driver no longer sends.
    MidiLink *again = Link(node, MLTYPE_Receiver, "uart.in.0");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(ProcessExists(kReceiverProc0));
    // Delete also takes the node off the fixture's list; otherwise TearDown would delete it a
    // second time.
    Delete(node);
    Sleep(1000);
    EXPECT_FALSE(ProcessExists(kReceiverProc0)) << "deleting the node closes its ports";
}

TEST_F(MidrTest, ReceivedBytesReachTheNodeWithTimeStamps) {
    // The node is given the address of this variable and stamps a message with the value found
    // there on arrival. Changing it between the two groups of bytes is what yields stamps 100 and
    // 200.
    ULONG clock = 100;
    MidiNode *node = Node(64, 256, {{MNA_TimeStamp, reinterpret_cast<ULONG>(&clock)}});
    ASSERT_NE(Link(node, MLTYPE_Receiver, "uart.in.0", {{MLA_PortID, 3}}), nullptr);
    for (UBYTE b : {0x90, 0x3C, 0x40}) card_->Receive(0, b);
    Sleep(MIDIUART_BYTE_MICROS * 4);
    clock = 200;
    // The bytes 0x3E 0x00 come without a status and still become a note. The port's parser keeps
    // running status from byte to byte, unlike separate ParseMidi calls, which start afresh.
    for (UBYTE b : {0x3E, 0x00, 0xF8, 0xF0, 0x41, 0x10, 0xF7}) card_->Receive(0, b);
    Sleep(MIDIUART_BYTE_MICROS * 8);
    auto got = Take(node);
    EXPECT_EQ(AllBytes(got), (Bytes3{{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x00}, {0xF8, 0, 0}, {0xF0, 0x41, 0x10}}));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].mm_Time, 100u);
    EXPECT_EQ(got[1].mm_Time, 200u);
    EXPECT_EQ(got[3].mm_Port, 3);
    EXPECT_EQ(SysEx(node), (std::vector<UBYTE>{0xF0, 0x41, 0x10, 0xF7}));
    EXPECT_EQ(M->GetMidiErr(node), 0);

    // The third argument marks the byte as received with an error. The node gets the error bit and
    // the message too, so a program must ask GetMidiErr to learn that the data is doubtful.
    card_->Receive(0, 0xC0, true);
    card_->Receive(0, 0x01);
    Sleep(MIDIUART_BYTE_MICROS * 3);
    EXPECT_EQ(M->GetMidiErr(node), CMEF_RecvErr);
    EXPECT_EQ(AllBytes(Take(node)), (Bytes3{{0xC0, 0x01, 0}})) << "a faulty byte is still parsed";
}

// A block arriving byte by byte holds the node's block lock; a program's block for the
// same node waits for it to end, and both arrive whole.
TEST_F(MidrTest, ABlockFromThePortAndOneFromAProgramTakeTurns) {
    MidiNode *node = Node();
    ASSERT_TRUE(Link(node, MLTYPE_Receiver, "uart.in.0") && Link(node, MLTYPE_Receiver, "jam"));
    MidiLink *out = Link(Node(), MLTYPE_Sender, "jam");
    ASSERT_NE(out, nullptr);
    card_->Receive(0, 0xF0);
    card_->Receive(0, 0x41);
    // The pause lets the first two bytes arrive, so the port's block is under way when the program
    // sends its own. The last two bytes arrive only as time passes while PutSysEx waits.
    Sleep(1000);
    card_->Receive(0, 0x10);
    card_->Receive(0, 0xF7);
    const UBYTE block[] = {0xF0, 0x43, 0x12, 0xF7};
    M->PutSysEx(out, block);
    auto got = Take(node);
    ASSERT_EQ(AllBytes(got), (Bytes3{{0xF0, 0x41, 0x10}, {0xF0, 0x43, 0x12}}));
    // Both announcements were taken before a block was read, and the read still starts with the
    // older block.
    EXPECT_EQ(SysEx(node), (std::vector<UBYTE>{0xF0, 0x41, 0x10, 0xF7}));
}

TEST_F(MidrTest, APortClosingInTheMiddleOfABlockEndsIt) {
    MidiNode *node = Node();
    MidiLink *in = Link(node, MLTYPE_Receiver, "uart.in.0");
    ASSERT_TRUE(in && Link(node, MLTYPE_Receiver, "jam"));
    card_->Receive(0, 0xF0);
    card_->Receive(0, 0x41);
    Sleep(1000);
    // This closes the port with 0xF0 0x41 received and no end byte. If the unfinished block kept
    // the node's block lock, the flush and the PutSysEx below would wait without end.
    M->RemoveMidiLink(in);
    M->FlushMidi(node); // needs the node's block lock
    MidiLink *out = Link(Node(), MLTYPE_Sender, "jam");
    const UBYTE block[] = {0xF0, 0x43, 0x12, 0xF7};
    M->PutSysEx(out, block);
    EXPECT_EQ(AllBytes(Take(node)), (Bytes3{{0xF0, 0x43, 0x12}}));
    EXPECT_EQ(SysEx(node), std::vector<UBYTE>(block, block + 4));
    ASSERT_NE(Link(node, MLTYPE_Receiver, "uart.in.0"), nullptr);
    // If the old block were still open, 0x20 0xF7 would complete it. A fresh parser ignores data
    // before a status and a lone end byte, which leaves only the program change.
    for (UBYTE b : {0x20, 0xF7, 0xC0, 0x01}) card_->Receive(0, b);
    Sleep(2000);
    EXPECT_EQ(AllBytes(Take(node)), (Bytes3{{0xC0, 0x01, 0}})) << "the reopened port starts afresh";
}

TEST_F(MidrTest, PortsOfOneCardAreSeparate) {
    MidiNode *zero = Node(), *one = Node();
    ASSERT_TRUE(Link(zero, MLTYPE_Receiver, "uart.in.0") && Link(one, MLTYPE_Receiver, "uart.in.1"));
    // The same node receives from port 1 and sends to it, so a mix-up of the two ports would show
    // on the other node or in the other port's record.
    MidiLink *out1 = Link(one, MLTYPE_Sender, "uart.out.1");
    ASSERT_NE(out1, nullptr);
    card_->Receive(1, 0xFE);
    M->PutMidi(out1, Word(0xF6));
    Sleep(MIDIUART_BYTE_MICROS * 3);
    EXPECT_TRUE(Take(zero).empty());
    EXPECT_EQ(AllBytes(Take(one)), (Bytes3{{0xFE, 0, 0}}));
    EXPECT_EQ(Sent(1), std::vector<UBYTE>{0xF6});
    EXPECT_TRUE(Sent(0).empty());
}

// Faster than the wire: PutMidi waits whenever the port's ring is full.
TEST_F(MidrTest, AFastSenderWaitsAndLosesNothing) {
    MidiLink *out = Link(Node(), MLTYPE_Sender, "uart.out.0");
    ASSERT_NE(out, nullptr);
    std::vector<UBYTE> expected;
    const UQUAD start = tavro::ClockMicros();
    for (int k = 0; k < 1500; k++) {
        // The status changes after every third message and returns to 0x80 at k = 96. Running
        // status therefore omits it twice in three messages: 1,500 messages take 3,000 data bytes
        // and 500 status bytes.
        const UBYTE status = UBYTE(0x80 | ((k / 3) & 0x1F)); // note on and off, channels 0-15
        M->PutMidi(out, Word(status, UBYTE(k & 0x7F), UBYTE((k * 7) & 0x7F)));
        if (k == 0 || (((k - 1) / 3) & 0x1F) != ((k / 3) & 0x1F)) expected.push_back(status);
        expected.insert(expected.end(), {UBYTE(k & 0x7F), UBYTE((k * 7) & 0x7F)});
    }
    const UQUAD putFor = tavro::ClockMicros() - start;
    // At the last PutMidi at most 1,023 entries of up to three bytes can still be waiting. Of
    // 3,500 bytes, at least 3,500 - 3,069 = 431 must have gone out by then, and half of that time
    // is required as a margin.
    EXPECT_GT(putFor, UQUAD(MIDIUART_BYTE_MICROS) * (expected.size() - 3 * 1023) / 2)
        << "the sender was held back to the wire's speed";
    ASSERT_TRUE(WaitSent(0, expected.size(), 20000000));
    EXPECT_EQ(Sent(0), expected);
}

TEST_F(MidrTest, ADriverRefusingAPortFailsTheJoinWith820PlusThePort) {
    card_->SetFitted(1, false);
    MidiNode *node = Node();
    ULONG code = 0;
    EXPECT_EQ(Link(node, MLTYPE_Sender, "uart.out.1", {{MLA_ErrorCode, reinterpret_cast<ULONG>(&code)}}), nullptr);
    // The code is 820 plus the port number, so port 1 gives 821.
    EXPECT_EQ(code, 821u);
    EXPECT_FALSE(ProcessExists("MIDR ReceiverProc uart 1"));
    // The same refusal is checked on a link that already exists, where the join is asked for
    // through SetMidiLinkAttrs. There the call answers FALSE and the link itself lives on.
    MidiLink *free = M->AddMidiLinkA(node, MLTYPE_Receiver, nullptr);
    code = 0;
    EXPECT_FALSE(M->SetMidiLinkAttrs(free, MLA_ErrorCode, &code, MLA_Cluster, "uart.in.1", TAG_DONE));
    EXPECT_EQ(code, 821u);
    // Starting from 1 makes sure that the zero was written by the call.
    ULONG cluster = 1;
    M->GetMidiLinkAttrs(free, MLA_Cluster, &cluster, TAG_DONE);
    EXPECT_EQ(cluster, 0u) << "a failed join leaves the link in no cluster";
    EXPECT_NE(Link(node, MLTYPE_Sender, "uart.out.0"), nullptr) << "port 0 is fitted";
}

TEST_F(MidrTest, CloseMidiDeviceKeepsTheDriverOpen) {
    MidiDeviceData *first = M->OpenMidiDevice("Devs:Midi/uart");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->mdd_Name, "uart");
    EXPECT_EQ(first->mdd_NumPorts, 2);
    EXPECT_EQ(first->mdd_Version, 1);
    ASSERT_NE(first->mdd_Library, nullptr);
    ASSERT_NE(first->mdd_Interface, nullptr);
    Library *library = first->mdd_Library;
    // The library's open count is taken while the record is open and compared after closing, since
    // the driver must stay loaded for the ports that depend on it.
    const UWORD opens = library->lib_OpenCnt;
    M->CloseMidiDevice(first);
    EXPECT_EQ(library->lib_OpenCnt, opens);
    EXPECT_STREQ(first->mdd_Name, "uart") << "the record stays valid";
    MidiDeviceData *second = M->OpenMidiDevice("Devs:Midi/uart");
    ASSERT_NE(second, nullptr);
    // Opening again makes a new record for the same driver library, so records must not be
    // compared to find out whether two of them mean the same driver.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->mdd_Library, library);
    M->CloseMidiDevice(second);
    EXPECT_EQ(M->OpenMidiDevice("Devs:Midi/none"), nullptr);
    M->CloseMidiDevice(nullptr);
}

} // namespace
