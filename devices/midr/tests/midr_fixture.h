#ifndef MIDR_TESTS_MIDR_FIXTURE_H
#define MIDR_TESTS_MIDR_FIXTURE_H
// Every midr test: midr.library in the tree's Libs/, the "uart" driver in Devs/Midi/ (with
// a drawer beside it, which the library must pass over), the two-port serial card on the
// bus, and the library opened by name. Nodes made through the fixture are deleted at the
// end, so the ports close and the library's expunge leaves nothing behind.
#include <hw_fixture.h>
#include <opened_library.h>
#include <midr/midr.h>
#include <midi_uart/midi_uart_chip.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace midr_test {

using tavro::testing::InstallModule;
using tavro::testing::TreeRoot;

class MidrTest : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        InstallModule(MIDR_FILE, "Libs/midr.library");
        InstallModule(MIDR_UART_DRIVER_FILE, "Devs/Midi/uart");
        mkdir((TreeRoot() + "/Devs/Midi/Drawer").c_str(), 0755);
        // The platform makes some records of its own the first time a library starts
        // processes and opens the timer; they stay for the run, so they are made here and
        // each test counts only what it leaves behind.
        Library *warm = IExec->OpenLibrary(MIDRNAME, MIDR_VERSION);
        ASSERT_NE(warm, nullptr);
        IExec->CloseLibrary(warm);
        tavro::FlushModules();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        card_ = std::make_unique<tavro::hw::MidiUartCard>("uart card");
        Open();
    }
    void TearDown() override {
        for (MidiNode *node : nodes_) M->DeleteMidi(node);
        nodes_.clear();
        Close();
        card_.reset();
        HardwareTest::TearDown();
    }
    void Open() {
        midr_ = std::make_unique<tavro::testing::OpenedLibrary<MidrIFace>>(MIDRNAME, MIDR_VERSION);
        M = midr_->iface;
        ASSERT_NE(M, nullptr);
    }
    void Close() {
        midr_.reset();
        M = nullptr;
    }

    // A node with a queue and a SysEx buffer, deleted at the end of the test.
    MidiNode *Node(ULONG queue = 64, ULONG sysex = 256, std::vector<TagItem> more = {}) {
        more.push_back({MNA_QueueSize, queue});
        more.push_back({MNA_SysExSize, sysex});
        more.push_back({TAG_DONE, 0});
        MidiNode *node = M->CreateMidiA(more.data());
        EXPECT_NE(node, nullptr);
        if (node) nodes_.push_back(node);
        return node;
    }
    void Delete(MidiNode *node) {
        std::erase(nodes_, node);
        M->DeleteMidi(node);
    }
    MidiLink *Link(MidiNode *node, LONG type, const char *cluster, std::vector<TagItem> more = {}) {
        more.push_back({MLA_Cluster, reinterpret_cast<ULONG>(cluster)});
        more.push_back({TAG_DONE, 0});
        return M->AddMidiLinkA(node, type, more.data());
    }
    // Everything waiting in a node's queue, oldest first.
    std::vector<MidiMsg> Take(MidiNode *node) {
        std::vector<MidiMsg> got;
        MidiMsg m;
        while (M->GetMidi(node, &m)) got.push_back(m);
        return got;
    }
    static std::vector<UBYTE> Bytes(const MidiMsg &m) { return {m.mm_Status, m.mm_Data1, m.mm_Data2}; }
    static std::vector<std::vector<UBYTE>> AllBytes(const std::vector<MidiMsg> &ms) {
        std::vector<std::vector<UBYTE>> out;
        for (const MidiMsg &m : ms) out.push_back(Bytes(m));
        return out;
    }
    std::vector<UBYTE> SysEx(MidiNode *node) {
        std::vector<UBYTE> block(4096);
        block.resize(M->GetSysEx(node, block.data(), ULONG(block.size())));
        return block;
    }
    // Lets virtual time pass: the card moves bytes, the library's processes run.
    void Sleep(ULONG micros) {
        timerReq_->Request.io_Command = TR_ADDREQUEST;
        timerReq_->Time.Seconds = micros / 1000000;
        timerReq_->Time.Microseconds = micros % 1000000;
        IExec->DoIO(&timerReq_->Request);
    }
    std::vector<UBYTE> Sent(int port) {
        std::vector<UBYTE> out;
        for (const auto &s : card_->Sent(port)) out.push_back(s.byte);
        return out;
    }
    // Waits (virtual time) until the card has sent n bytes on the port, for a bounded time.
    bool WaitSent(int port, size_t n, ULONG limitMicros = 5000000) {
        for (ULONG waited = 0; card_->Sent(port).size() < n && waited < limitMicros; waited += 1000) Sleep(1000);
        return card_->Sent(port).size() >= n;
    }

    MidrIFace *M = nullptr;
    std::unique_ptr<tavro::testing::OpenedLibrary<MidrIFace>> midr_;
    std::unique_ptr<tavro::hw::MidiUartCard> card_;
    std::vector<MidiNode *> nodes_;
};

inline ULONG Word(UBYTE status, UBYTE d1 = 0, UBYTE d2 = 0) {
    return ULONG(status) << 24 | ULONG(d1) << 16 | ULONG(d2) << 8;
}

} // namespace midr_test

#endif
