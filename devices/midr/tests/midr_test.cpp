// midr.library between programs: nodes and their attributes, links and clusters, the
// delivery of short messages and SysEx blocks, and what a program takes out of its node.
#include "midr_fixture.h"
#include <task_harness.h>
#include <atomic>
#include <cstring>

using namespace midr_test;
using tavro::testing::Arg;
using tavro::testing::Ptr;
using tavro::testing::TaskGroup;
using tavro::testing::Worker;

namespace {

// The node tags and the cluster watch take bit numbers, while Wait, Signal and SetSignal take
// masks such as SIGBREAKF_CTRL_D, which is 1 << 13.
constexpr ULONG kCtrlD = 13, kCtrlE = 14; // signal bit numbers

// A task that counts each arrival of Ctrl-D separately (it runs above the test, so every
// signal wakes it before the sender goes on); Ctrl-C ends it.
struct SignalCounter {
    // The counter's task writes this and the test reads and resets it, hence the atomic.
    std::atomic<int> count{0};
    Task *task = nullptr;
    static ULONG Main(ULONG self) {
        auto *c = Ptr<SignalCounter>(self);
        for (;;) {
            // Wait clears the signals it returns, and one return can carry both bits. Ctrl-D is
            // looked at first so that an arrival together with Ctrl-C is still counted.
            const ULONG got = IExec->Wait(SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_C);
            if (got & SIGBREAKF_CTRL_D) c->count++;
            if (got & SIGBREAKF_CTRL_C) return 0;
        }
    }
    // The task gets the address of this object, so the object must stay in place until the task
    // has ended. The task pointer is kept because nodes and watches need it as the target of their
    // signals.
    void Start(TaskGroup &group) {
        task = group.Spawn("signal counter", 10, reinterpret_cast<APTR>(&Main), {Arg(this)});
    }
    void Stop() { IExec->Signal(task, SIGBREAKF_CTRL_C); }
};

TEST_F(MidrTest, ANodeWithoutTagsHasItsDefaultsAndOnlyAHookReceives) {
    MidiNode *node = M->CreateMidiA(nullptr);
    ASSERT_NE(node, nullptr);
    // This node is not made through Node(), so it must be put on the list by hand for TearDown to
    // delete it.
    nodes_.push_back(node);
    // The sizes start at 7 so that a result of zero proves that the call wrote them.
    ULONG name = 0, receiveSignal = 0, partSignal = 0, queue = 7, sysex = 7, task = 0;
    EXPECT_EQ(M->GetMidiAttrs(node, MNA_Name, &name, MNA_ReceiveSignal, &receiveSignal, MNA_PartSignal, &partSignal,
                              MNA_QueueSize, &queue, MNA_SysExSize, &sysex, MNA_Task, &task, TAG_DONE),
              6u);
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "unnamed");
    EXPECT_EQ(LONG(receiveSignal), -1);
    EXPECT_EQ(LONG(partSignal), -1);
    EXPECT_EQ(queue, 0u);
    EXPECT_EQ(sysex, 0u);
    EXPECT_EQ(task, ULONG(reinterpret_cast<ULONG>(IExec->FindTask(nullptr))));
    EXPECT_EQ(M->FindMidi("unnamed"), node);

    MidiNode *sender = Node();
    MidiLink *out = Link(sender, MLTYPE_Sender, "defaults");
    ASSERT_NE(Link(node, MLTYPE_Receiver, "defaults"), nullptr);
    M->PutMidi(out, Word(0x90, 0x3C, 0x40));
    MidiMsg m;
    EXPECT_FALSE(M->GetMidi(node, &m)) << "a node without a queue keeps nothing";

    struct Seen {
        // The hook must stay the first member, because the entry function gets a Hook pointer and
        // casts it back to Seen to reach the list.
        Hook hook = {};
        std::vector<std::vector<UBYTE>> messages;
    } seen;
    seen.hook.h_Entry = [](Hook *h, APTR, APTR msg) -> ULONG {
        const auto *mm = static_cast<const MidiMsg *>(msg);
        reinterpret_cast<Seen *>(h)->messages.push_back({mm->mm_Status, mm->mm_Data1, mm->mm_Data2});
        return 0;
    };
    ASSERT_TRUE(M->SetMidiAttrs(node, MNA_ReceiveHook, &seen.hook, TAG_DONE));
    M->PutMidi(out, Word(0xC3, 0x05, 0x77));
    EXPECT_EQ(seen.messages, (std::vector<std::vector<UBYTE>>{{0xC3, 0x05, 0x00}})) << "a two-byte message has no data 2";
}

TEST_F(MidrTest, GetMidiAttrsCountsOnlyTheAttributesItAnswers) {
    MidiNode *node = Node();
    ULONG name = 0, code = 0, unknown = 0;
    // Of the three tags only MNA_Name has a value to return. MNA_ErrorCode is a place for a result
    // and the last tag is unknown, so neither adds to the count.
    const TagItem tags[] = {{MNA_Name, Arg(&name)}, {MNA_ErrorCode, Arg(&code)}, {TAG_USER + 0x7F, Arg(&unknown)}, {TAG_DONE, 0}};
    EXPECT_EQ(M->GetMidiAttrsA(node, tags), 1u);
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "unnamed");
}

TEST_F(MidrTest, AFailedQueueAllocationReports801AndKeepsTheOldQueue) {
    MidiNode *node = Node(8);
    MidiNode *sender = Node();
    MidiLink *out = Link(sender, MLTYPE_Sender, "alloc");
    ASSERT_NE(Link(node, MLTYPE_Receiver, "alloc"), nullptr);
    // This message sits in the old queue while the replacement fails. Finding it again at the end,
    // ahead of a newer one, shows that the queue was kept with its contents.
    M->PutMidi(out, Word(0x90, 1, 2));
    ULONG code = 0;
    const TagItem tags[] = {{MNA_ErrorCode, Arg(&code)}, {MNA_QueueSize, 100}, {MNA_Name, Arg("renamed")}, {TAG_DONE, 0}};
    // Makes the next allocation fail, which is the one for the new queue.
    tavro::FailAllocationAfter(0);
    // FALSE does not mean that nothing changed: the name tag behind the failed one takes effect,
    // so a caller cannot treat the call as all or nothing.
    EXPECT_FALSE(M->SetMidiAttrsA(node, tags));
    EXPECT_EQ(code, 801u);
    ULONG size = 0, name = 0;
    M->GetMidiAttrs(node, MNA_QueueSize, &size, MNA_Name, &name, TAG_DONE);
    EXPECT_EQ(size, 8u);
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "renamed") << "the tags after the failure still apply";
    M->PutMidi(out, Word(0x90, 3, 4));
    EXPECT_EQ(AllBytes(Take(node)), (std::vector<std::vector<UBYTE>>{{0x90, 1, 2}, {0x90, 3, 4}}));
}

TEST_F(MidrTest, ALinkWithoutAClusterIsNotConnectedAndTheUserFlagOnlySets) {
    MidiNode *node = Node();
    MidiLink *link = M->AddMidiLinkA(node, MLTYPE_Receiver, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(M->MidiLinkConnected(link));
    ULONG cluster = 1, name = 0, mask = 0;
    EXPECT_EQ(M->GetMidiLinkAttrs(link, MLA_Cluster, &cluster, MLA_Name, &name, MLA_ChannelMask, &mask, TAG_DONE), 3u);
    EXPECT_EQ(cluster, 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "noname");
    EXPECT_EQ(mask, 0xFFFFu);

    ULONG flag = 0;
    M->SetMidiLinkAttrs(link, MLA_UserFlag, 1, TAG_DONE);
    // Asking for 0 does not clear the flag. It reads back as 4, not as the 1 that was set, so
    // callers should test for nonzero.
    M->SetMidiLinkAttrs(link, MLA_UserFlag, 0, TAG_DONE);
    M->GetMidiLinkAttrs(link, MLA_UserFlag, &flag, TAG_DONE);
    EXPECT_EQ(flag, 4u);
    EXPECT_EQ(M->NextMidiLink(node, nullptr, MLTYPE_Receiver), link);
    EXPECT_EQ(M->NextMidiLink(node, link, MLTYPE_Receiver), nullptr);
    M->RemoveMidiLink(link);
    EXPECT_EQ(M->NextMidiLink(node, nullptr, MLTYPE_Receiver), nullptr);
}

TEST_F(MidrTest, ConnectionNeedsAPartnerOnTheOtherSide) {
    MidiNode *a = Node(), *b = Node();
    MidiLink *out = Link(a, MLTYPE_Sender, "pair");
    // The link's own presence in the cluster does not count as a connection: a sender needs a
    // receiver there, and a receiver needs a sender.
    EXPECT_FALSE(M->MidiLinkConnected(out));
    MidiLink *in = Link(b, MLTYPE_Receiver, "pair");
    EXPECT_TRUE(M->MidiLinkConnected(out));
    EXPECT_TRUE(M->MidiLinkConnected(in));
    M->RemoveMidiLink(out);
    EXPECT_FALSE(M->MidiLinkConnected(in));
}

TEST_F(MidrTest, PriorityOrdersTheClusterAndDriverEntriesAreSkipped) {
    MidiNode *node = Node();
    // uart.out.0's receivers hold the driver's output entry; receiver links join it freely.
    MidiLink *low = Link(node, MLTYPE_Receiver, "uart.out.0", {{MLA_Priority, ULONG(-5)}});
    MidiLink *high = Link(node, MLTYPE_Receiver, "uart.out.0", {{MLA_Priority, 5}});
    ASSERT_TRUE(low && high);
    MidiCluster *cluster = M->FindCluster("uart.out.0");
    ASSERT_NE(cluster, nullptr);
    // The walk runs from the highest priority down and ends after the two links made here,
    // although the driver's output entry is also among the receivers.
    EXPECT_EQ(M->NextClusterLink(cluster, nullptr, MLTYPE_Receiver), high);
    EXPECT_EQ(M->NextClusterLink(cluster, high, MLTYPE_Receiver), low);
    EXPECT_EQ(M->NextClusterLink(cluster, low, MLTYPE_Receiver), nullptr);
    EXPECT_EQ(M->NextClusterLink(cluster, nullptr, MLTYPE_Sender), nullptr);

    // A new priority moves the link at once, without leaving and joining again: 9 now stands
    // before 5.
    ASSERT_TRUE(M->SetMidiLinkAttrs(low, MLA_Priority, 9, TAG_DONE));
    EXPECT_EQ(M->NextClusterLink(cluster, nullptr, MLTYPE_Receiver), low);
    EXPECT_EQ(M->NextClusterLink(cluster, low, MLTYPE_Receiver), high);
    // Attributes come back in a ULONG, so a priority has to be read as a LONG for negative values
    // to make sense.
    ULONG pri = 0;
    M->GetMidiLinkAttrs(high, MLA_Priority, &pri, TAG_DONE);
    EXPECT_EQ(LONG(pri), 5);
}

TEST_F(MidrTest, RejoiningTheSameClusterSignalsTheParticipantsTwice) {
    TaskGroup group;
    SignalCounter counter;
    counter.Start(group);
    // MNA_Task sends the node's signals to the counter instead of to the test, which created the
    // node.
    MidiNode *node = Node(64, 256, {{MNA_Task, Arg(counter.task)}, {MNA_PartSignal, kCtrlD}});
    MidiLink *link = Link(node, MLTYPE_Sender, "rejoin");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(counter.count, 1) << "joining signals the node";
    counter.count = 0;
    // Naming the cluster the link is already in is no empty operation. The link leaves and joins
    // again, and the node is signalled for both.
    ASSERT_TRUE(M->SetMidiLinkAttrs(link, MLA_Cluster, Arg("rejoin"), TAG_DONE));
    EXPECT_EQ(counter.count, 2);
    counter.count = 0;
    M->RemoveMidiLink(link);
    // The departing link's own node is told as well, although it was the only participant.
    EXPECT_EQ(counter.count, 1);
    counter.Stop();
}

TEST_F(MidrTest, WatchersSeeClustersComeAndGoButPortClustersStay) {
    TaskGroup group;
    SignalCounter counter;
    counter.Start(group);
    // The watch lives on this function's stack and is in use by the library from
    // StartClusterNotify until EndClusterNotify, so it must be ended before the function returns.
    ClusterWatch watch = {};
    watch.cw_Task = counter.task;
    watch.cw_Signal = kCtrlD;
    M->StartClusterNotify(&watch);
    MidiNode *node = Node();
    MidiLink *a = Link(node, MLTYPE_Receiver, "watched");
    EXPECT_EQ(counter.count, 1) << "creating a cluster";
    MidiLink *b = Link(node, MLTYPE_Sender, "watched");
    EXPECT_EQ(counter.count, 1) << "joining one changes no cluster";
    // One link is still in the cluster, so the cluster stays and the watcher hears nothing.
    M->RemoveMidiLink(a);
    EXPECT_EQ(counter.count, 1);
    M->RemoveMidiLink(b);
    EXPECT_EQ(counter.count, 2) << "removing the last link removes the cluster";
    EXPECT_EQ(M->FindCluster("watched"), nullptr);

    // A port's cluster exists before the first link and after the last one, so joining and leaving
    // it gives the watcher no signal.
    MidiLink *port = Link(node, MLTYPE_Receiver, "uart.out.1");
    M->RemoveMidiLink(port);
    EXPECT_NE(M->FindCluster("uart.out.1"), nullptr);
    EXPECT_EQ(counter.count, 2);
    M->EndClusterNotify(&watch);
    // Both calls accept a null watch and do nothing. The cluster made next shows that the ended
    // watch is no longer signalled.
    M->EndClusterNotify(nullptr);
    M->StartClusterNotify(nullptr);
    Link(node, MLTYPE_Receiver, "unwatched");
    EXPECT_EQ(counter.count, 2);
    counter.Stop();
}

TEST_F(MidrTest, LockMIDRIsSharedWhateverKindIsAsked) {
    TaskGroup group;
    Worker other(group, "second locker", 10);
    APTR mine = M->LockMIDR(0xFFFFFFFF);
    APTR theirs = nullptr;
    // The worker runs above the test, so Run comes back when its job is done or blocked. An
    // exclusive lock would leave it blocked here, because the test still holds its own.
    other.Run([&] { theirs = M->LockMIDR(1); });
    EXPECT_TRUE(other.Idle()) << "a second holder gets the lock at once";
    EXPECT_NE(theirs, nullptr);
    // Each task gives back the hold it took itself.
    other.Run([&] { M->UnlockMIDR(theirs); });
    M->UnlockMIDR(mine);
}

TEST_F(MidrTest, RethinkMIDRSaysItIsNotImplemented) {
    tavro::DebugCapture(true);
    EXPECT_EQ(M->RethinkMIDR(), 0);
    // The log is taken and the capture switched off before the check, so a failing expectation is
    // not reported while debug output is still captured.
    const std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("Function midr::RethinkMIDR not implemented\n"), std::string::npos) << log;
}

// The fixture's allocation count shows that no parser is left behind.
TEST_F(MidrTest, ALinkHasAParserOnlyFromTheCallThatAskedWhileInACluster) {
    MidiNode *node = Node();
    MidiLink *link = Link(node, MLTYPE_Sender, "parsed", {{MLA_Parse, 1}});
    ULONG parse = 0;
    M->GetMidiLinkAttrs(link, MLA_Parse, &parse, TAG_DONE);
    EXPECT_EQ(parse, 1u);
    // Asking twice in one call still leaves a single parser; a second one would show up as a
    // leftover allocation.
    M->SetMidiLinkAttrs(link, MLA_Parse, 1, MLA_Parse, 1, TAG_DONE);
    M->GetMidiLinkAttrs(link, MLA_Parse, &parse, TAG_DONE);
    EXPECT_EQ(parse, 1u);
    M->SetMidiLinkAttrs(link, MLA_ChannelMask, 3, TAG_DONE);
    M->GetMidiLinkAttrs(link, MLA_Parse, &parse, TAG_DONE);
    EXPECT_EQ(parse, 0u) << "a later call without MLA_Parse drops the parser";
    MidiLink *loose = M->AddMidiLink(node, MLTYPE_Sender, MLA_Parse, 1, TAG_DONE);
    M->GetMidiLinkAttrs(loose, MLA_Parse, &parse, TAG_DONE);
    EXPECT_EQ(parse, 0u) << "a link in no cluster keeps no parser";
    // The test ends with a parser in place on purpose, so that deleting the node in TearDown has
    // one to free.
    M->SetMidiLinkAttrs(link, MLA_Parse, 1, TAG_DONE);
}

// ---- delivery

class Delivery : public MidrTest {
protected:
    // Both nodes meet in the cluster "jam", where many tests add receivers of their own. The port
    // ID 7 belongs to the receiving link, so it marks messages by the link they came in on,
    // whoever sent them.
    void SetUp() override {
        MidrTest::SetUp();
        receiver_ = Node();
        sender_ = Node();
        out_ = Link(sender_, MLTYPE_Sender, "jam");
        in_ = Link(receiver_, MLTYPE_Receiver, "jam", {{MLA_PortID, 7}});
        ASSERT_TRUE(out_ && in_);
    }
    void SetLink(ULONG tag, ULONG value) { ASSERT_TRUE(M->SetMidiLinkAttrs(in_, tag, value, TAG_DONE)); }
    MidiNode *receiver_ = nullptr, *sender_ = nullptr;
    MidiLink *out_ = nullptr, *in_ = nullptr;
};

TEST_F(Delivery, AMessageArrivesWithItsPortAndTimeStamp) {
    ULONG clock = 1234;
    ASSERT_TRUE(M->SetMidiAttrs(receiver_, MNA_TimeStamp, &clock, TAG_DONE));
    // The word is deliberately untidy. The data bytes 0xBC and 0xC0 arrive as 0x3C and 0x40, and
    // the 0xFF in the lowest byte is ignored: the port in the message is the link's 7.
    M->PutMidi(out_, Word(0x93, 0xBC, 0xC0) | 0xFF);
    clock = 1300;
    // A real-time message has no data, so 0x12 and 0x34 are replaced by zeros on the way.
    M->PutMidi(out_, Word(0xF8, 0x12, 0x34));
    auto got = Take(receiver_);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Bytes(got[0]), (std::vector<UBYTE>{0x93, 0x3C, 0x40})) << "data bytes lose bit 7";
    EXPECT_EQ(got[0].mm_Port, 7);
    EXPECT_EQ(got[0].mm_Time, 1234u);
    EXPECT_EQ(Bytes(got[1]), (std::vector<UBYTE>{0xF8, 0, 0}));
    EXPECT_EQ(got[1].mm_Time, 1300u);
}

TEST_F(Delivery, PutMidiRefusesWhatIsNoShortMessage) {
    // The bytes 0xF0 and 0xF7 belong to blocks, 0xF4 and 0xF5 are undefined, and those below 0x80
    // are no status at all. Refusal is silent: no message and no error bit. MidiMsgLen answers 2
    // for 0xF5, so its result does not tell what PutMidi accepts.
    for (UBYTE status : {0xF0, 0xF4, 0xF5, 0xF7, 0x00, 0x7F}) M->PutMidi(out_, Word(status, 1, 2));
    EXPECT_TRUE(Take(receiver_).empty());
    EXPECT_EQ(M->GetMidiErr(receiver_), 0);
}

TEST_F(Delivery, AFullQueueSetsBit2AndDropsUntilTheBitIsCleared) {
    MidiNode *small = Node(5);
    ASSERT_NE(Link(small, MLTYPE_Receiver, "jam"), nullptr);
    // With a size of 5 the queue holds three messages. Those with data 0, 1 and 2 are kept, and
    // the fourth is dropped and sets the error bit.
    for (UBYTE k = 0; k < 4; k++) M->PutMidi(out_, Word(0x90, k, 1));
    auto got = Take(small);
    ASSERT_EQ(got.size(), 3u) << "a queue of n holds n - 2";
    EXPECT_EQ(got[2].mm_Data1, 2);
    // The queue has just been emptied, yet this message is lost too. Making room is not enough;
    // the program has to clear the bit with GetMidiErr or FlushMidi.
    M->PutMidi(out_, Word(0x90, 9, 1));
    EXPECT_TRUE(Take(small).empty()) << "dropped while bit 2 is set";
    MidiMsg m;
    EXPECT_FALSE(M->WaitMidi(small, &m)) << "WaitMidi answers FALSE while an error bit is set";
    // Reading the error also clears it, as the second call shows, and delivery starts again from
    // there.
    EXPECT_EQ(M->GetMidiErr(small), CMEF_MsgErr);
    EXPECT_EQ(M->GetMidiErr(small), 0);
    M->PutMidi(out_, Word(0x90, 10, 1));
    ASSERT_TRUE(M->WaitMidi(small, &m));
    EXPECT_EQ(m.mm_Data1, 10);

    // The queue is overfilled again to show that FlushMidi clears the messages and the error bit
    // together.
    for (UBYTE k = 0; k < 4; k++) M->PutMidi(out_, Word(0x90, k, 1));
    M->FlushMidi(small);
    EXPECT_EQ(M->GetMidiErr(small), 0);
    EXPECT_TRUE(Take(small).empty());
    M->PutMidi(out_, Word(0x90, 11, 1));
    EXPECT_EQ(Take(small).size(), 1u);
}

TEST_F(Delivery, ChannelAndEventMasksFilter) {
    // Bit n of the channel mask stands for channel n as counted on the wire: 0x0008 lets 0x93
    // through and 0x0004 does not. In the event mask the bit numbers are the CMB_ message types.
    struct Case {
        ULONG channelMask, eventMask;
        ULONG word;
        bool passes;
    } cases[] = {
        {0x0008, 0xFFFFFFFF, Word(0x93, 1, 2), true},
        {0x0004, 0xFFFFFFFF, Word(0x93, 1, 2), false},
        {0x0001, 0xFFFFFFFF, Word(0xF8), true},             // real-time has no channel
        {0x0001, 0xFFFFFFFF, Word(0xF2, 1, 2), true},       // nor system common
        {0x0001, 0xFFFFFFFF, Word(0xE0, 1, 2), true},
        {0xFFFF, ~(1UL << CMB_Note), Word(0x80, 1, 2), false},
        {0xFFFF, ~(1UL << CMB_Note), Word(0xC0, 1), true},
        {0xFFFF, 1UL << CMB_CtrlSwitch, Word(0xB0, 64, 1), true},
        {0xFFFF, 1UL << CMB_CtrlSwitch, Word(0xB0, 63, 1), false},
        {0xFFFF, 1UL << CMB_RealTime, Word(0xFE), true},
    };
    for (const Case &c : cases) {
        // Both masks are set for every case, so nothing is left over from the case before.
        SetLink(MLA_ChannelMask, c.channelMask);
        SetLink(MLA_EventMask, c.eventMask);
        M->PutMidi(out_, c.word);
        EXPECT_EQ(Take(receiver_).size(), c.passes ? 1u : 0u)
            << std::hex << "word " << c.word << " channel mask " << c.channelMask << " event mask " << c.eventMask;
    }
}

TEST_F(Delivery, SysExFiltersPassOrDropWholeBlocks) {
    // The top byte of the value holds flags and the other three hold manufacturer IDs: 0x04414243
    // is flag bit 2 with 0x41, 0x42 and 0x43. The ID compared is the byte after 0xF0.
    struct Case {
        ULONG tag, value;
        UBYTE id;
        bool passes;
    } cases[] = {
        {MLA_SysExFilter, 0x00414243, 0x10, true},        // plain filter: flags 0, all pass
        {MLA_SysExFilterWord, 0x00414243, 0x43, true},    // any of the three IDs
        {MLA_SysExFilterWord, 0x00414243, 0x10, false},
        {MLA_SysExFilterWord, 0x04414243, 0x41, true},    // flag bit 2: the first ID only
        {MLA_SysExFilterWord, 0x04414243, 0x43, false},
    };
    for (const Case &c : cases) {
        SetLink(c.tag, c.value);
        const UBYTE block[] = {0xF0, c.id, 0x01, 0x02, 0xF7};
        M->PutSysEx(out_, block);
        auto got = Take(receiver_);
        ASSERT_EQ(got.size(), c.passes ? 1u : 0u) << std::hex << c.value << " id " << int(c.id);
        // A dropped block must leave nothing to read either. A block that passes counts five
        // bytes, with 0xF0 and 0xF7 included.
        EXPECT_EQ(M->QuerySysEx(receiver_), c.passes ? 5u : 0u);
        if (c.passes) {
            EXPECT_EQ(Bytes(got[0]), (std::vector<UBYTE>{0xF0, c.id, 0x01}));
            EXPECT_EQ(M->MidiMsgType(&got[0]), CMB_SysEx);
            EXPECT_EQ(SysEx(receiver_), std::vector<UBYTE>(block, block + 5));
        }
    }
    ULONG word = 0;
    M->GetMidiLinkAttrs(in_, MLA_SysExFilter, &word, TAG_DONE);
    // Setting the word also turned on flag bit 0, so 0x04414243 reads back as 0x05414243. The
    // value read is not the one that was written.
    EXPECT_EQ(word, 0x05414243u);
}

TEST_F(Delivery, GetSysExCopiesInPiecesUntilTheEndByte) {
    const UBYTE block[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0xF7};
    M->PutSysEx(out_, block);
    MidiMsg m;
    ASSERT_TRUE(M->GetMidi(receiver_, &m));
    EXPECT_EQ(M->QuerySysEx(receiver_), 7u);
    // The piece is smaller than the block on purpose: seven bytes come out as four and then three.
    // A result of 0 ends the reading, so a program can loop until then without knowing the length.
    UBYTE piece[4];
    ASSERT_EQ(M->GetSysEx(receiver_, piece, 4), 4u);
    EXPECT_EQ(std::vector<UBYTE>(piece, piece + 4), std::vector<UBYTE>(block, block + 4));
    EXPECT_EQ(M->QuerySysEx(receiver_), 3u);
    ASSERT_EQ(M->GetSysEx(receiver_, piece, 4), 3u);
    EXPECT_EQ(std::vector<UBYTE>(piece, piece + 3), std::vector<UBYTE>(block + 4, block + 7));
    EXPECT_EQ(M->GetSysEx(receiver_, piece, 4), 0u) << "done until the next SysEx message is taken";
    EXPECT_EQ(M->QuerySysEx(receiver_), 0u);

    M->PutSysEx(out_, block);
    const UBYTE second[] = {0xF0, 0x7E, 0x7F, 0xF7};
    M->PutSysEx(out_, second);
    // Two blocks are waiting now, but GetSysEx opens one only when its announcement is taken from
    // the queue.
    EXPECT_EQ(M->GetSysEx(receiver_, piece, 4), 0u) << "nothing before the message is taken";
    ASSERT_TRUE(M->GetMidi(receiver_, &m));
    // Skipping gives up the rest of the current block, so that the next announcement is matched
    // with its own block and not with these bytes.
    M->SkipSysEx(receiver_);
    EXPECT_EQ(M->GetSysEx(receiver_, piece, 4), 0u) << "skipped";
    ASSERT_TRUE(M->GetMidi(receiver_, &m));
    EXPECT_EQ(Bytes(m), (std::vector<UBYTE>{0xF0, 0x7E, 0x7F}));
    EXPECT_EQ(SysEx(receiver_), std::vector<UBYTE>(second, second + 4));
}

TEST_F(Delivery, ABlockThatFillsTheBufferSetsBit4AndLeavesNothing) {
    // A buffer of 8 bytes holds 7. The block named big is exactly 8 bytes long and is refused as a
    // whole, with no announcement in the queue.
    MidiNode *small = Node(16, 8);
    ASSERT_NE(Link(small, MLTYPE_Receiver, "jam"), nullptr);
    const UBYTE fits[] = {0xF0, 1, 2, 3, 4, 5, 0xF7};
    const UBYTE big[] = {0xF0, 1, 2, 3, 4, 5, 6, 0xF7};
    M->PutSysEx(out_, big);
    EXPECT_TRUE(Take(small).empty());
    // This check also clears the bit, which the next block needs in order to be accepted.
    EXPECT_EQ(M->GetMidiErr(small), CMEF_BufferFull);
    M->PutSysEx(out_, fits);
    ASSERT_EQ(Take(small).size(), 1u) << "n - 1 bytes fit once bit 4 is cleared";
    EXPECT_EQ(SysEx(small), std::vector<UBYTE>(fits, fits + 7));
}

// A block whose announcement never reaches the queue must not be read in place of the
// next block.
TEST_F(Delivery, DroppedAnnouncementsLeaveNoBlockBehind) {
    const UBYTE early[] = {0xF0, 0x11, 0x22, 0xF7};
    const UBYTE later[] = {0xF0, 0x33, 0x44, 0x55, 0xF7};
    // Three ways for an announcement to get lost: a mask that excludes SysEx, a queue of size 3
    // that holds one message, and a node with neither queue nor hook.
    MidiNode *masked = Node(), *tiny = Node(3);
    MidiNode *hookless = M->CreateMidi(MNA_SysExSize, 256, TAG_DONE); // no queue
    ASSERT_NE(hookless, nullptr);
    nodes_.push_back(hookless);
    MidiLink *maskedLink = Link(masked, MLTYPE_Receiver, "jam", {{MLA_EventMask, ~(1UL << CMB_SysEx)}});
    ASSERT_TRUE(maskedLink && Link(tiny, MLTYPE_Receiver, "jam") && Link(hookless, MLTYPE_Receiver, "jam"));
    M->PutMidi(out_, Word(0x90, 1, 1)); // fills the tiny queue
    M->PutSysEx(out_, early);
    ASSERT_TRUE(M->SetMidiLinkAttrs(maskedLink, MLA_EventMask, 0xFFFFFFFF, TAG_DONE));
    // Reading the error clears it, and the two Take calls make room. Without both, the tiny node
    // would drop the later block as well.
    EXPECT_EQ(M->GetMidiErr(tiny), CMEF_MsgErr);
    Take(tiny);
    Take(masked);
    M->PutSysEx(out_, later);
    for (MidiNode *node : {masked, tiny}) {
        auto got = Take(node);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(Bytes(got[0]), (std::vector<UBYTE>{0xF0, 0x33, 0x44}));
        // Blocks are read oldest first, so an early block left in the buffer would appear here
        // instead of the later one.
        EXPECT_EQ(SysEx(node), std::vector<UBYTE>(later, later + 5));
    }
    // A node without a queue holds no block it could never announce.
    ASSERT_TRUE(M->SetMidiAttrs(hookless, MNA_QueueSize, 8, TAG_DONE));
    M->PutSysEx(out_, early);
    ASSERT_EQ(Take(hookless).size(), 1u);
    EXPECT_EQ(SysEx(hookless), std::vector<UBYTE>(early, early + 4));
}

TEST_F(Delivery, AReceiveHookGetsSysExWithItsLengthAndPlace) {
    struct Seen {
        // The hook has to be the first member, since the entry function casts the Hook pointer
        // back to Seen.
        Hook hook = {};
        MidiLink *link = nullptr;
        MidiMsg msg = {};
        ULONG length = 0;
        std::vector<UBYTE> block;
        int calls = 0;
    } seen;
    using Entry = ULONG (*)(Hook *, MidiLink *, MidiMsg *, ULONG, UBYTE *);
    // For a SysEx message the hook is called with two more arguments than h_Entry declares, the
    // length and the place of the block, so the function is cast to fit. The bytes are copied
    // during the call and not kept by address.
    Entry entry = [](Hook *h, MidiLink *link, MidiMsg *msg, ULONG length, UBYTE *block) -> ULONG {
        auto *s = reinterpret_cast<Seen *>(h);
        s->calls++;
        s->link = link;
        s->msg = *msg;
        s->length = length;
        s->block.assign(block, block + length);
        return 0;
    };
    seen.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(entry);
    ASSERT_TRUE(M->SetMidiAttrs(receiver_, MNA_ReceiveHook, &seen.hook, TAG_DONE));
    const UBYTE block[] = {0xF0, 0x43, 0x10, 0x4C, 0xF7};
    M->PutSysEx(out_, block);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.link, in_);
    EXPECT_EQ(Bytes(seen.msg), (std::vector<UBYTE>{0xF0, 0x43, 0x10}));
    EXPECT_EQ(seen.msg.mm_Port, 7);
    // The length leaves out the end byte: a block of five bytes is reported as four.
    EXPECT_EQ(seen.length, 4u);
    EXPECT_EQ(seen.block, std::vector<UBYTE>(block, block + 4));
    // This node has a queue as well, but with a hook in place the message goes to the hook and is
    // not queued.
    EXPECT_TRUE(Take(receiver_).empty());
}

TEST_F(Delivery, WaitMidiWaitsForTheReceiveSignalAndNeverAnswersEmpty) {
    TaskGroup group;
    // The sender runs below the test, so its job gets the processor only when the test waits. This
    // makes sure that WaitMidi starts with an empty queue.
    Worker sender(group, "sender", -1);
    tavro::testing::RunReadyTasks(); // the sender waits for its job
    ASSERT_TRUE(M->SetMidiAttrs(receiver_, MNA_ReceiveSignal, kCtrlE, TAG_DONE));
    // A signal left over from a message already taken.
    M->PutMidi(out_, Word(0xFE));
    MidiMsg m;
    // GetMidi takes the message but leaves its signal set. WaitMidi is thus woken at once with
    // nothing in the queue, and must look again and go on waiting until the sender's message is
    // there.
    ASSERT_TRUE(M->GetMidi(receiver_, &m));
    sender.Run([&] { M->PutMidi(out_, Word(0xC1, 0x22)); });
    ASSERT_TRUE(M->WaitMidi(receiver_, &m));
    EXPECT_EQ(Bytes(m), (std::vector<UBYTE>{0xC1, 0x22, 0}));
    tavro::testing::RunReadyTasks(); // the sender finishes its job
    // Clears the receive signal, which could still be set and would otherwise wake a later wait of
    // this same task.
    IExec->SetSignal(0, SIGBREAKF_CTRL_E);
}

TEST_F(MidrTest, MessageTypesAndLengths) {
    // The controller numbers sit on the edges of their groups: 31 is still an MSB and 32 an LSB,
    // 101 is a parameter and 102 undefined, 119 is undefined and 120 a mode message. The end byte
    // 0xF7 has no type and gives -1.
    struct TypeCase {
        UBYTE status, data1;
        LONG type;
    } types[] = {
        {0x80, 0, CMB_Note},       {0x9F, 0, CMB_Note},       {0xC0, 0, CMB_Prog},        {0xE5, 0, CMB_PitchBend},
        {0xB0, 31, CMB_CtrlMSB},   {0xB0, 32, CMB_CtrlLSB},   {0xB0, 0x40, CMB_CtrlSwitch}, {0xB0, 80, CMB_CtrlByte},
        {0xB0, 101, CMB_CtrlParam}, {0xB0, 102, CMB_CtrlUndef}, {0xB0, 119, CMB_CtrlUndef}, {0xB0, 120, CMB_Mode},
        {0xD0, 0, CMB_ChanPress},  {0xA0, 0, CMB_PolyPress},  {0xF8, 0, CMB_RealTime},    {0xFF, 0, CMB_RealTime},
        {0xF1, 0, CMB_SysCom},     {0xF6, 0, CMB_SysCom},     {0xF0, 0, CMB_SysEx},       {0xF7, 0, -1},
    };
    for (const TypeCase &c : types) {
        const MidiMsg m = {c.status, c.data1, 0, 0, 0};
        EXPECT_EQ(M->MidiMsgType(&m), c.type) << std::hex << int(c.status) << " " << int(c.data1);
    }
    // The status is passed as a ULONG, so values beyond a byte are possible, and 0x100 gives 0
    // instead of wrapping round. Zero also stands for data bytes and for 0xF0, whose length is not
    // fixed.
    const std::pair<ULONG, LONG> lengths[] = {{0x7F, 0}, {0x80, 3}, {0xBF, 3}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
                                              {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 0}, {0xF5, 2},
                                              {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFF, 1}, {0x100, 0}};
    for (auto [status, length] : lengths) EXPECT_EQ(M->MidiMsgLen(status), length) << std::hex << status;
}

} // namespace
