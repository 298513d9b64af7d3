// radeoncp.resource on the Radeon model: the chip driver opened by name publishes it, the
// boards are found by their bus names, attach and detach run the command processor, the
// queue writer keeps to the queue's room and window, a stuck engine times out and is
// reset, and state blocks of two users taking turns each reach the chip whole.
#include "radeon_board_fixture.h"
#include <radeoncp/radeoncp.h>
#include <radeon/radeon_regs.h>
#include <tavro/host.h>
#include <cstring>

namespace radeon2d_test {
namespace {

using tavro::hw::QueuePacket;
using tavro::hw::RadeonChip;
using tavro::hw::RadeonFamily;

RadeonChip::Config Chip(RadeonFamily family, UWORD deviceId) {
    RadeonChip::Config c;
    c.family = family;
    c.deviceId = deviceId;
    c.frameMicros = 0;
    return c;
}
RadeonChip::Config R200() { return Chip(RadeonFamily::R200, 0x5148); }

class CpTest : public RadeonBoardTest {
protected:
    void TearDown() override {
        while (opens_ > 0) CloseChip();
        RadeonBoardTest::TearDown();
    }
    RadeonCPResource *OpenChip() {
        chipLib_ = IExec->OpenLibrary("Ombra/radeon2d.chip", 0);
        EXPECT_NE(chipLib_, nullptr);
        if (chipLib_) opens_++;
        return Resource();
    }
    void CloseChip() {
        IExec->CloseLibrary(chipLib_);
        opens_--;
    }
    static RadeonCPResource *Resource() { return static_cast<RadeonCPResource *>(IExec->OpenResource(RADEONCP_NAME)); }
    // The type-0 packets the model decoded, as {first register, values}.
    static std::vector<std::pair<ULONG, std::vector<ULONG>>> Groups(const RadeonChip &chip, size_t from = 0) {
        std::vector<std::pair<ULONG, std::vector<ULONG>>> out;
        const auto &p = const_cast<RadeonChip &>(chip).Queue().Packets();
        for (size_t i = from; i < p.size(); i++)
            if (p[i].type == 0) out.push_back({RADEON_PACKET0_REGISTER(p[i].header), p[i].data});
        return out;
    }
    Library *chipLib_ = nullptr;
    int opens_ = 0;
};

TEST_F(CpTest, ResourceListsEverySupportedBoardByItsBusNameInScanOrder) {
    RadeonChip &first = Plug(R200(), 5);
    Plug(Chip(RadeonFamily::R100, 0x5144), 16);
    Plug(Chip(RadeonFamily::R300, 0x4E44), 17);
    Plug(Chip(RadeonFamily::R200, 0x1234), 18); // not in the identification table
    RadeonCPResource *res = OpenChip();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->Version, 1u);
    EXPECT_STREQ(res->node.ln_Name, "radeoncp.resource");

    RadeonCPBoard *any = res->FindBoard(nullptr);
    ASSERT_NE(any, nullptr);
    EXPECT_STREQ(any->Name, "PCI:0.5,0");
    EXPECT_EQ(any->RegisterAperture, first.Pci()->BarAddress(2));
    EXPECT_EQ(any->FrameBuffer, first.Pci()->BarAddress(0));
    EXPECT_EQ(any->IdleLimit, 1000000u);
    res->Detach(any);

    struct Row {
        const char *name;
        ULONG family, chipCode, deviceId;
    } rows[] = {{"PCI:0.5,0", 2, 2, 0x5148}, {"PCI:0.16,0", 1, 1, 0x5144}, {"PCI:0.17,0", 3, 4, 0x4E44}};
    for (const Row &r : rows) {
        RadeonCPBoard *b = res->FindBoard(r.name);
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(res->GetFamily(b), r.family) << r.name;
        EXPECT_EQ(res->GetChipCode(b), r.chipCode) << r.name;
        EXPECT_EQ(b->DeviceID, r.deviceId) << r.name;
        EXPECT_EQ(b->UseCount, 1u) << r.name;
        res->Detach(b);
    }
    EXPECT_EQ(res->FindBoard("PCI:0.18,0"), nullptr) << "a device the table does not know is not listed";
    EXPECT_EQ(res->FindBoard("PCI:0.05,0"), nullptr) << "names are decimal without leading zeros";
}

TEST_F(CpTest, WithoutASupportedBoardTheResourceIsEmptyAndEachLastCloseRemovesIt) {
    Plug(Chip(RadeonFamily::R200, 0x1234), 5);
    EXPECT_EQ(Resource(), nullptr) << "no resource before the chip driver is opened";
    for (int round = 0; round < 2; round++) {
        RadeonCPResource *res = OpenChip();
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(res->FindBoard(nullptr), nullptr);
        EXPECT_EQ(res->FindBoard("PCI:0.5,0"), nullptr);
        OpenChip(); // a second open builds nothing
        ULONG listed = 0;
        for (Node *n = SysBase->ResourceList.lh_Head; n->ln_Succ; n = n->ln_Succ)
            listed += strcmp(n->ln_Name, RADEONCP_NAME) == 0;
        EXPECT_EQ(listed, 1u);
        CloseChip();
        EXPECT_NE(Resource(), nullptr) << "only the last close removes it";
        CloseChip();
        EXPECT_EQ(Resource(), nullptr);
    }
}

// A user still attached at the chip driver's last close keeps its board: the records are
// not freed under it, and the next open finds the same resource.
TEST_F(CpTest, ALastCloseWithABoardStillAttachedLeavesTheResourceInPlace) {
    RadeonChip &chip = Plug(R200(), 5);
    RadeonCPResource *res = OpenChip();
    ASSERT_NE(res, nullptr);
    RadeonCPBoard *b = res->FindBoard(nullptr);
    ASSERT_NE(b, nullptr);
    CloseChip();
    ASSERT_EQ(Resource(), res);
    const ULONG words[] = {RADEON_RE_SOLID_COLOR / 4, 0x12345678};
    res->EmitRegisters(b, words, 2);
    EXPECT_EQ(chip.Register(RADEON_RE_SOLID_COLOR), 0x12345678u);
    EXPECT_EQ(OpenChip(), res);
    res->Detach(b);
}

// The first attach loads the microcode, sets the bus up, starts the queue and sends the
// whole default state; later attaches only count, and only the last detach stops it.
TEST_F(CpTest, FirstAttachSendsTheDefaultStateAndOnlyTheLastDetachStopsTheQueue) {
    struct Case {
        RadeonChip::Config chip;
        ULONG streamWords, idleSync, firstHeader;
    } cases[] = {{R200(), 95, 0x3F, 0x00030705}, {Chip(RadeonFamily::R100, 0x5144), 57, 0x33, 0x00010707}};
    UBYTE device = 5;
    for (Case &c : cases) {
        SCOPED_TRACE(c.streamWords);
        RadeonChip &chip = Plug(c.chip, device);
        char name[16];
        snprintf(name, sizeof name, "PCI:0.%u,0", device++);
        RadeonCPResource *res = OpenChip();
        ASSERT_NE(res, nullptr);
        RadeonCPBoard *b = res->FindBoard(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(chip.Microcode().size(), 256u);
        EXPECT_EQ(chip.Register(0x1724), c.idleSync);
        EXPECT_EQ(chip.Register(RADEON_CP_RB_CNTL), 0x08000000u);
        EXPECT_EQ(chip.Register(RADEON_BUS_CNTL) & 0x310, 0x100u);
        EXPECT_TRUE(chip.Register(RADEON_VAP_CNTL_STATUS) & 0x100);
        EXPECT_TRUE(chip.Queue().On());
        ULONG words = 0;
        for (const QueuePacket &p : chip.Queue().Packets()) words += ULONG(1 + p.data.size());
        EXPECT_EQ(words, c.streamWords);
        ASSERT_FALSE(chip.Queue().Packets().empty());
        EXPECT_EQ(chip.Queue().Packets()[0].header, c.firstHeader);
        // The chip holds the defaults now, the blend word included.
        EXPECT_EQ(chip.Register(RADEON_RB3D_BLENDCNTL), 0x27260000u);
        EXPECT_EQ(chip.Register(RADEON_RB3D_PLANEMASK), 0xFFFFFFFFu);
        EXPECT_EQ(chip.Register(RADEON_RB3D_CNTL), 0x180Cu);

        const size_t packets = chip.Queue().Packets().size();
        ASSERT_EQ(res->FindBoard(name), b);
        EXPECT_EQ(b->UseCount, 2u);
        EXPECT_EQ(chip.Queue().Packets().size(), packets) << "a second attach sends nothing";
        res->Detach(b);
        EXPECT_TRUE(chip.Queue().On());
        res->Detach(b);
        EXPECT_FALSE(chip.Queue().On());
        EXPECT_EQ(b->EngineFlags & RCPF_QUEUE_READY, 0u);
        res->Detach(b); // one too many changes nothing
        EXPECT_EQ(b->UseCount, 0u);
        CloseChip();
    }
}

TEST_F(CpTest, QueueWritesKeepToTheCachedRoomAndWrapTheWindow) {
    RadeonChip &chip = Plug(R200(), 5);
    RadeonCPResource *res = OpenChip();
    ASSERT_NE(res, nullptr);
    RadeonCPBoard *b = res->FindBoard(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->QueueSize, 256u);

    // Words in order across the window's wrap: 130 one-register packets.
    std::vector<ULONG> words;
    for (ULONG i = 0; i < 130; i++) words.insert(words.end(), {RADEON_RE_SOLID_COLOR / 4, 0xA0000000 | i});
    const size_t before = chip.Writes().size();
    const ULONG offset = b->QueueOffset;
    res->EmitRegisters(b, words.data(), ULONG(words.size()));
    EXPECT_EQ(b->QueueOffset, (offset + 4 * 260) % 0x1FC);
    std::vector<ULONG> seen;
    for (size_t i = before; i < chip.Writes().size(); i++)
        if (chip.Writes()[i].reg == RADEON_RE_SOLID_COLOR) seen.push_back(chip.Writes()[i].value);
    ASSERT_EQ(seen.size(), 130u);
    for (ULONG i = 0; i < 130; i++) EXPECT_EQ(seen[i], 0xA0000000 | i);

    // With the processor holding back, the cached room is all a write counts on.
    chip.SetConsumption(tavro::hw::Consumption::Manual);
    b->EngineFlags &= ~RCPF_QUEUE_READY; // the next write starts the queue afresh
    const ULONG filler[255] = {};
    res->EmitRegisters(b, filler, 1); // starts the queue: 255 free, one taken
    EXPECT_EQ(b->QueueFree, 254u);
    res->EmitRegisters(b, filler, 253);
    EXPECT_EQ(b->QueueFree, 1u) << "one word fewer than the room only lowers the count";
    EXPECT_EQ(chip.Queue().Pending(), 254u);
    res->EmitRegisters(b, filler, 1);
    EXPECT_EQ(b->QueueFree, 0u) << "filling the room re-reads the pointers";
    EXPECT_EQ(chip.Queue().Overruns(), 0u);
    chip.SetConsumption(tavro::hw::Consumption::Instant);
    // A write of exactly the room the pointers give: the re-read after it finds the
    // processor took every word (filler packets).
    const std::vector<ULONG> fillers(255, 0x80000000);
    res->EmitRegisters(b, fillers.data(), 1);
    EXPECT_EQ(b->QueueFree, 254u);
    res->EmitRegisters(b, fillers.data(), 254);
    EXPECT_EQ(b->QueueFree, 255u) << "a write of the whole room re-reads the pointers";
    EXPECT_EQ(chip.Queue().Overruns(), 0u);
    res->Detach(b);
}

// A stuck engine: a second of delays (a million 1 us steps, a hundred thousand 10 us
// steps) besides the status reads, the report, the reset with the clocks forced on, and the next queue
// write starting the queue again.
TEST_F(CpTest, AWaitOnAStuckEngineTimesOutReportsAndResets) {
    struct Case {
        RadeonChip::Config chip;
        const char *report;
    } cases[] = {
        {R200(), "Timeout on r200_wait_idle, status 0x8000"},
        {Chip(RadeonFamily::R100, 0x5144), "Chip is stuck: Timeout on r100_wait_idle, status 0x8000"},
    };
    UBYTE device = 5;
    for (Case &c : cases) {
        SCOPED_TRACE(c.report);
        RadeonChip &chip = Plug(c.chip, device);
        char name[16];
        snprintf(name, sizeof name, "PCI:0.%u,0", device++);
        RadeonCPResource *res = OpenChip();
        RadeonCPBoard *b = res->FindBoard(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(res->WaitIdle(b), 0u);
        chip.faults.stuckBusy = true;
        tavro::DebugCapture(true);
        tavro::DebugTake();
        const ULONG resets = chip.EngineResets();
        const size_t pllWrites = chip.PllWrites().size();
        const UQUAD start = tavro::hw::Model::Now();
        EXPECT_EQ(res->WaitIdle(b), 1u);
        const UQUAD waited = tavro::hw::Model::Now() - start;
        const std::string log = tavro::DebugTake();
        tavro::DebugCapture(false);
        EXPECT_GE(waited, 1000000u) << "the delays alone make a second; each status read adds its own time";
        EXPECT_NE(log.find(c.report), std::string::npos) << log;
        EXPECT_EQ(log.find("CPStat = ") != std::string::npos, c.chip.family == RadeonFamily::R200) << log;
        EXPECT_EQ(chip.EngineResets(), resets + 1);
        // Memory clock forced on and put back; engine clock forced on.
        std::vector<std::pair<UBYTE, ULONG>> writes;
        for (size_t i = pllWrites; i < chip.PllWrites().size(); i++)
            writes.push_back({chip.PllWrites()[i].index, chip.PllWrites()[i].value});
        ASSERT_EQ(writes.size(), 3u);
        EXPECT_EQ(writes[0].first, 0x12);
        EXPECT_EQ(writes[0].second & 0x003F0000, 0x003F0000u);
        EXPECT_EQ(writes[1].first, 0x0D);
        EXPECT_EQ(writes[1].second & 0xFFFF0000, 0xFFFF0000u);
        EXPECT_EQ(writes[2].first, 0x12);
        EXPECT_EQ(writes[2].second, chip.Pll(0x12));
        EXPECT_FALSE(chip.Queue().On()) << "the reset stopped the processor";
        EXPECT_EQ(b->EngineFlags & RCPF_QUEUE_READY, 0u);

        chip.faults.stuckBusy = false;
        const ULONG words[] = {RADEON_RE_SOLID_COLOR / 4, 0x0BADF00D};
        res->EmitRegisters(b, words, 2);
        EXPECT_TRUE(chip.Queue().On());
        EXPECT_EQ(chip.Register(RADEON_RE_SOLID_COLOR), 0x0BADF00Du);
        res->Detach(b);
        CloseChip();
    }
}

// A processor that takes no word: the write gives up after a second of waiting, says so,
// resets the engine, and the queue works again once the processor does.
TEST_F(CpTest, AQueueThatNeverDrainsEndsTheWriteWithAReset) {
    RadeonChip &chip = Plug(R200(), 5);
    RadeonCPResource *res = OpenChip();
    RadeonCPBoard *b = res->FindBoard(nullptr);
    ASSERT_NE(b, nullptr);
    chip.SetConsumption(tavro::hw::Consumption::Never);
    std::vector<ULONG> words(600, 0x80000000); // filler packets
    tavro::DebugCapture(true);
    tavro::DebugTake();
    const ULONG resets = chip.EngineResets();
    res->EmitRegisters(b, words.data(), ULONG(words.size()));
    const std::string log = tavro::DebugTake();
    tavro::DebugCapture(false);
    EXPECT_NE(log.find("Command queue stuck"), std::string::npos) << log;
    EXPECT_EQ(chip.EngineResets(), resets + 1);
    chip.SetConsumption(tavro::hw::Consumption::Instant);
    const ULONG value[] = {RADEON_RE_SOLID_COLOR / 4, 0x00C0FFEE};
    res->EmitRegisters(b, value, 2);
    EXPECT_EQ(chip.Register(RADEON_RE_SOLID_COLOR), 0x00C0FFEEu);
    res->Detach(b);
}

// A board vidcore sets up: its record holds the board object, and the 2D engine's set-up
// reaches the chip as queued one-register packets, not as direct stores.
TEST_F(CpTest, TheBoardsTwoDimensionalWritesGoThroughItsQueue) {
    RadeonChip &chip = Plug(Chip(RadeonFamily::R100, 0x5144), 5);
    BoardContext *board = InitBoard();
    ASSERT_NE(board, nullptr);
    RadeonCPResource *res = Resource();
    ASSERT_NE(res, nullptr);
    RadeonCPBoard *b = res->FindBoard("PCI:0.5,0");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(board->ChipData[14], ULONG(uintptr_t(b)));
    EXPECT_EQ(b->UseCount, 2u) << "the 2D writer's attach and this one";
    size_t queued = 0, direct = 0;
    for (const auto &w : chip.Writes())
        if (w.reg == RADEON_DP_WRITE_MASK) (w.queued ? queued : direct)++;
    EXPECT_GE(queued, 1u);
    EXPECT_EQ(direct, 0u);
    res->Detach(b);
}

// Two users with blocks of their own take turns: each emission brings the chip to the
// emitting block's values, whatever the other sent in between.
TEST_F(CpTest, TwoUsersTakingTurnsEachKeepTheirState) {
    struct Case {
        RadeonChip::Config chip;
        ULONG solidWord, planeWord, planeBit, solidBit;
    } cases[] = {{R200(), R200_RE_SOLID_COLOR, R200_RB3D_PLANEMASK, 0x10, 0x2},
                 {Chip(RadeonFamily::R100, 0x5144), R100_RE_SOLID_COLOR, R100_RB3D_PLANEMASK, 0x80, 0x2}};
    UBYTE device = 5;
    for (Case &c : cases) {
        SCOPED_TRACE(c.solidWord);
        RadeonChip &chip = Plug(c.chip, device);
        char name[16];
        snprintf(name, sizeof name, "PCI:0.%u,0", device++);
        RadeonCPResource *res = OpenChip();
        RadeonCPBoard *one = res->FindBoard(name), *two = res->FindBoard(name);
        ASSERT_NE(one, nullptr);
        RadeonStateBlock *a = res->NewState(one), *b = res->NewState(two);
        ASSERT_TRUE(a && b);
        a[c.solidWord] = 0x11223344;
        a[RSB_Dirty] |= c.solidBit;
        res->EmitState(one, a);
        EXPECT_EQ(a[RSB_Dirty], 0u);
        EXPECT_EQ(chip.Register(RADEON_RE_SOLID_COLOR), 0x11223344u);

        b[c.planeWord] = 0x00FF00FF; // changed without a mark: the comparison finds it
        res->EmitState(two, b);
        EXPECT_EQ(chip.Register(RADEON_RB3D_PLANEMASK), 0x00FF00FFu);
        EXPECT_EQ(chip.Register(RADEON_RE_SOLID_COLOR), 0xFFFFFFFFu) << "the second user's own colour";

        const size_t mark = chip.Queue().Packets().size();
        res->EmitState(one, a); // unchanged since its last emission, but the chip holds the other's
        EXPECT_EQ(chip.Register(RADEON_RE_SOLID_COLOR), 0x11223344u);
        EXPECT_EQ(chip.Register(RADEON_RB3D_PLANEMASK), 0xFFFFFFFFu);
        bool planeSent = false;
        for (auto &g : Groups(chip, mark)) planeSent |= g.first == RADEON_RB3D_PLANEMASK;
        EXPECT_TRUE(planeSent);

        // Marked without a change: sent all the same.
        const size_t again = chip.Queue().Packets().size();
        a[RSB_Dirty] |= c.planeBit;
        res->EmitState(one, a);
        bool resent = false;
        for (auto &g : Groups(chip, again)) resent |= g.first == RADEON_RB3D_PLANEMASK;
        EXPECT_TRUE(resent);

        res->FreeState(one, a);
        res->FreeState(two, b);
        res->Detach(one);
        res->Detach(two);
        CloseChip();
    }
}

// On R200 a block made while the chip holds the defaults differs in nothing, but the
// blend-stage group is always sent: one packet, header 0x00030BC0 and its four words.
TEST_F(CpTest, R200BlockOfDefaultsSendsOnlyTheBlendStageGroup) {
    RadeonChip &chip = Plug(R200(), 5);
    RadeonCPResource *res = OpenChip();
    RadeonCPBoard *b = res->FindBoard(nullptr);
    ASSERT_NE(b, nullptr);
    RadeonStateBlock *s = res->NewState(b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[RSB_Dirty], 0x2000u);
    EXPECT_EQ(s[RSB_TotalWords], 95u);
    EXPECT_EQ(s[RSB_FixedWords], 90u);
    EXPECT_EQ(s[RSB_Stream], ULONG(uintptr_t(s + 5)));
    const size_t mark = chip.Queue().Packets().size();
    res->EmitState(b, s);
    const auto &p = chip.Queue().Packets();
    ASSERT_EQ(p.size(), mark + 1);
    EXPECT_EQ(p[mark].header, 0x00030BC0u);
    EXPECT_EQ(p[mark].data, (std::vector<ULONG>{0x2800, 0x00011000, 0x2800, 0x00011000}));
    res->FreeState(b, s);
    res->Detach(b);
}

} // namespace
} // namespace radeon2d_test
