// The command queue: words stored byte-reversed at any offset of the window arrive in
// order and decode into register writes and recorded packets; its pointers follow the
// pushes and each way of consuming; what it does when it is full, off or reset.
#include "radeon_fixture.h"
#include <cstring>

using tavro::testing::RadeonTest;
using namespace tavro::hw;

namespace {

class RadeonQueue : public RadeonTest {};

TEST_F(RadeonQueue, ByteReversedWordsAtWrappingOffsetsBecomeRegisterWrites) {
    RadeonChip &chip = Plug();
    QueueOn();
    offset_ = 0x1F0; // the packets run over the window's end
    Push({0x00020705, 0x11111111, 0x22222222, 0x33333333}); // 0x1C14 ... 0x1C1C
    Push(RADEON_PACKET2);
    Push({0x0000051F, 0xCAFEF00D});                          // 0x147C
    Push({0x00018B40, 7, 9});                                // both values to 0x2D00
    Push({0x40000000 | (0x1D50 >> 2) << 11 | (0x1C20 >> 2), 0xAB, 0xCD}); // type 1: 0x1C20, 0x1D50
    EXPECT_EQ(offset_, 0x1F0 + 13 * 4 - 0x1FC);
    EXPECT_EQ(chip.Register(0x1C14), 0x11111111u);
    EXPECT_EQ(chip.Register(0x1C18), 0x22222222u);
    EXPECT_EQ(chip.Register(0x1C1C), 0x33333333u);
    EXPECT_EQ(chip.Register(0x147C), 0xCAFEF00Du);
    EXPECT_EQ(chip.Register(0x2D00), 9u);
    EXPECT_EQ(chip.Register(0x2D04), 0u) << "a one-register packet stays on its register";
    EXPECT_EQ(chip.Register(0x1C20), 0xABu);
    EXPECT_EQ(chip.Register(0x1D50), 0xCDu);
    std::vector<std::pair<ULONG, ULONG>> queued;
    for (const RadeonChip::Write &w : chip.Writes())
        if (w.queued) queued.push_back({w.reg, w.value});
    const std::vector<std::pair<ULONG, ULONG>> expected = {{0x1C14, 0x11111111}, {0x1C18, 0x22222222},
                                                           {0x1C1C, 0x33333333}, {0x147C, 0xCAFEF00D},
                                                           {0x2D00, 7},          {0x2D00, 9},
                                                           {0x1C20, 0xAB},       {0x1D50, 0xCD}};
    EXPECT_EQ(queued, expected);
    ASSERT_EQ(chip.Queue().Packets().size(), 5u);
    EXPECT_EQ(chip.Queue().Packets()[1].type, 2);
    EXPECT_TRUE(chip.Queue().Packets()[1].data.empty());
}

TEST_F(RadeonQueue, WordsStoredInTheProcessorsOrderDecodeAsOtherPackets) {
    RadeonChip &chip = Plug();
    QueueOn();
    HwWrite32(regs_ + RADEON_QUEUE_WINDOW, 0x0000051F, HWB_SYNC); // not byte-reversed
    HwWrite32(regs_ + RADEON_QUEUE_WINDOW + 4, 0x12345678, HWB_SYNC);
    EXPECT_NE(chip.Register(0x147C), 0x12345678u);
    // The header read little-endian opens a long packet from register 0, which the value
    // (reversed as well) then reaches.
    EXPECT_EQ(chip.Register(0x0000), 0x78563412u);
}

struct PointerCase {
    const char *name;
    RadeonFamily family;
    ULONG entries;
    unsigned pointerBits;
};

ULONG FreeEntries(ULONG status, unsigned bits, ULONG size) {
    ULONG mask = (1UL << bits) - 1;
    LONG d = LONG((status >> bits) & mask) - LONG(status & mask);
    return d >= 0 ? ULONG(LONG(size) - d - 1) : ULONG(-d - 1);
}

TEST_F(RadeonQueue, PointersFollowPushesAndEachWayOfConsuming) {
    const PointerCase cases[] = {{"R100", RadeonFamily::R100, 128, 8}, {"R200", RadeonFamily::R200, 256, 9},
                                 {"R300", RadeonFamily::R300, 256, 9}};
    for (const PointerCase &c : cases) {
        SCOPED_TRACE(c.name);
        RadeonChip::Config config;
        config.family = c.family;
        RadeonChip &chip = Plug(config);
        ULONG mask = (1UL << c.pointerBits) - 1;
        auto rptr = [&](ULONG s) { return s & mask; };
        auto wptr = [&](ULONG s) { return (s >> c.pointerBits) & mask; };
        QueueOn();
        EXPECT_EQ(Read(RADEON_CP_CSQ_CNTL) & mask, c.entries);

        // At once: the pointers meet after every push.
        for (int i = 0; i < 5; i++) Push(RADEON_PACKET2);
        ULONG s = Read(RADEON_CP_CSQ_STAT);
        EXPECT_EQ(rptr(s), 5u);
        EXPECT_EQ(wptr(s), 5u);

        // Only when told: the words wait, the engine reads busy.
        chip.SetConsumption(Consumption::Manual);
        for (int i = 0; i < 4; i++) Push(RADEON_PACKET2);
        s = Read(RADEON_CP_CSQ_STAT);
        EXPECT_EQ(rptr(s), 5u);
        EXPECT_EQ(wptr(s), 9u);
        EXPECT_EQ(FreeEntries(s, c.pointerBits, c.entries), c.entries - 4 - 1);
        EXPECT_TRUE(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_BUSY);
        chip.ConsumeQueue(4);
        EXPECT_EQ(rptr(Read(RADEON_CP_CSQ_STAT)), 9u);
        EXPECT_FALSE(Read(RADEON_RBBM_STATUS) & RADEON_RBBM_BUSY);

        // Two words per read of the pointers, taken before the reading.
        chip.SetConsumption(Consumption::PerStatusRead, 2);
        for (int i = 0; i < 5; i++) Push(RADEON_PACKET2);
        EXPECT_EQ(rptr(Read(RADEON_CP_CSQ_STAT)), 11u);
        EXPECT_EQ(rptr(Read(RADEON_CP_CSQ_STAT)), 13u);
        EXPECT_EQ(rptr(Read(RADEON_CP_CSQ_STAT)), 14u);
        EXPECT_EQ(rptr(Read(RADEON_CP_CSQ_STAT)), 14u);

        // Never: reads do not move it; a full queue loses what comes after.
        chip.SetConsumption(Consumption::Never);
        for (ULONG i = 0; i < c.entries - 1; i++) Push(RADEON_PACKET2);
        s = Read(RADEON_CP_CSQ_STAT);
        EXPECT_EQ(FreeEntries(s, c.pointerBits, c.entries), 0u);
        EXPECT_LT(wptr(s), rptr(s)) << "the write pointer ran round";
        EXPECT_EQ(chip.Queue().Overruns(), 0u);
        Push(RADEON_PACKET2);
        EXPECT_EQ(chip.Queue().Overruns(), 1u);
        EXPECT_EQ(Read(RADEON_CP_CSQ_STAT), s);
        // Draining then filling again runs the write pointer round past the read pointer.
        chip.ConsumeQueue(c.entries);
        for (int i = 0; i < 3; i++) Push(RADEON_PACKET2);
        s = Read(RADEON_CP_CSQ_STAT);
        EXPECT_EQ(FreeEntries(s, c.pointerBits, c.entries), c.entries - 3 - 1);
        EXPECT_EQ(chip.Queue().Consumed(), 14u + c.entries - 1);
        chip.SetConsumption(Consumption::Instant);
        s = Read(RADEON_CP_CSQ_STAT);
        EXPECT_EQ(rptr(s), wptr(s)) << "switching to at once takes what waits";
    }
}

TEST_F(RadeonQueue, APacketConsumedInPiecesTakesEffectWordByWord) {
    RadeonChip &chip = Plug();
    QueueOn();
    chip.SetConsumption(Consumption::Manual);
    Push({0x00010B40, 0xA, 0xB}); // 0x2D00, 0x2D04
    chip.ConsumeQueue(2);
    EXPECT_EQ(chip.Register(0x2D00), 0xAu);
    EXPECT_EQ(chip.Register(0x2D04), 0u);
    chip.ConsumeQueue(1);
    EXPECT_EQ(chip.Register(0x2D04), 0xBu);
    EXPECT_EQ(chip.Queue().Packets().size(), 1u);
}

TEST_F(RadeonQueue, WordsPushedWhileOffAreDroppedAndASoftResetEmptiesTheQueue) {
    RadeonChip &chip = Plug();
    Push({0x0000051F, 1});
    EXPECT_EQ(chip.Queue().DroppedWhileOff(), 2u);
    EXPECT_EQ(chip.Register(0x147C), 0u);
    QueueOn();
    chip.SetConsumption(Consumption::Manual);
    Push({0x0000051F, 2});
    Write(RADEON_RBBM_SOFT_RESET, 0xFF);
    Write(RADEON_RBBM_SOFT_RESET, 0);
    EXPECT_EQ(chip.EngineResets(), 1u);
    EXPECT_EQ(chip.Queue().Pending(), 0u);
    EXPECT_EQ(Read(RADEON_CP_CSQ_STAT), 0u);
    Push({0x0000051F, 3});
    EXPECT_EQ(chip.Queue().DroppedWhileOff(), 4u) << "the queue stays off until it is switched on again";
    QueueOn();
    chip.SetConsumption(Consumption::Instant);
    Push({0x0000051F, 4});
    EXPECT_EQ(chip.Register(0x147C), 4u);
}

TEST_F(RadeonQueue, OneRegisterPacketsAndIndexedStoresFillTheStippleAndFogTables) {
    RadeonChip &chip = Plug();
    QueueOn();
    // The stipple upload: the address, then 32 values all to the data register.
    Push({0x00000732, 0, 0x001F8733});
    for (ULONG row = 0; row < 32; row++) Push(0x01010101 * row ^ 0xF0F0F0F0);
    for (ULONG row = 0; row < 32; row++) EXPECT_EQ(chip.StippleRow(row), 0x01010101 * row ^ 0xF0F0F0F0) << row;
    for (ULONG i = 0; i < 256; i++) {
        Write(RADEON_FOG_TABLE_INDEX, i);
        Write(RADEON_FOG_TABLE_DATA, 255 - i);
    }
    EXPECT_EQ(chip.FogEntry(0), 255u);
    EXPECT_EQ(chip.FogEntry(200), 55u);
    Write(RADEON_FOG_TABLE_INDEX, 17);
    EXPECT_EQ(Read(RADEON_FOG_TABLE_DATA), 238u);
}

TEST_F(RadeonQueue, DrawPacketsAreRecordedWithVerticesAndTheRegistersInForce) {
    RadeonChip &chip = Plug();
    QueueOn();
    // R200: the vertex format in force, then a list of one triangle of five words each.
    Push({0x00000823, 3}); // 0x208C
    Push({0xC00F3500, 0x00030034});
    for (int v = 0; v < 3; v++) Push({Float(10.0f * v), Float(20.0f), Float(0.5f), Float(0.25f * v), Float(1.0f)});
    Push({0x00000823, 0});
    // R100: one triangle of x and y only.
    Push({0xC0072900, 0x00000000, 0x000301F4, Float(1), Float(2), Float(3), Float(4), Float(5), Float(6)});
    // A packet whose count does not divide its data.
    Push({0xC0023500, 0x00030034, Float(1), Float(2)});

    std::vector<QueuePacket> draws;
    for (const QueuePacket &p : chip.Queue().Packets())
        if (p.type == 3) draws.push_back(p);
    ASSERT_EQ(draws.size(), 3u);
    const QueuePacket &r200 = draws[0];
    EXPECT_EQ(r200.opcode, RADEON_OP_DRAW_IMMD_2);
    EXPECT_EQ(r200.vertexCount, 3u);
    EXPECT_EQ(r200.primitive, 4);
    EXPECT_EQ(r200.vertexWords, 5u);
    EXPECT_EQ(r200.VertexFloat(2, 0), 20.0f);
    EXPECT_EQ(r200.VertexFloat(2, 3), 0.5f);
    EXPECT_EQ(chip.ValueAt(r200, 0x208C), 3u);
    EXPECT_EQ(chip.Register(0x208C), 0u);
    const QueuePacket &r100 = draws[1];
    EXPECT_EQ(r100.opcode, RADEON_OP_DRAW_IMMD);
    EXPECT_EQ(r100.data.size(), 8u);
    EXPECT_EQ(r100.vertexFormat, 0u);
    EXPECT_EQ(r100.vertexWords, 2u);
    EXPECT_EQ(r100.primitive, 4);
    EXPECT_EQ(r100.VertexFloat(1, 1), 4.0f);
    EXPECT_EQ(chip.ValueAt(r100, 0x208C), 0u);
    EXPECT_EQ(draws[2].vertexWords, 0u);
    bool noted = false;
    for (const LogEntry &e : TakeLog()) noted |= e.text.find("vertex count does not divide") != std::string::npos;
    EXPECT_TRUE(noted);
}

} // namespace
