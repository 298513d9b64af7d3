// The 8051 program on the chip model, driven through the mailbox as a host would: the
// image is as31's output, loaded into the 8051's memory and let run.
#include <hw_fixture.h>
#include <smiaudio/smiaudio_chip.h>
#include <tavro/host.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <memory>
#include <vector>

using namespace tavro::hw;

namespace {

// Puts the raw program image into the 8051's memory through the register window, starts it and
// waits for its ready byte. The tests then talk to it only through mailbox bytes, registers and
// the clock, which has to be advanced for the program to get anywhere.
class Firmware : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        chip_ = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 6, 0, 0});
        ASSERT_NE(chip_->Pci(), nullptr);
        regs_ = reinterpret_cast<UBYTE *>(uintptr_t(chip_->Pci()->BarAddress(1)));
        FILE *f = fopen(FIRMWARE_IMAGE, "rb");
        ASSERT_NE(f, nullptr) << FIRMWARE_IMAGE;
        int ch;
        // The image is plain binary, so the file offset is the 8051 address.
        for (ULONG at = 0; (ch = fgetc(f)) != EOF; at++) Poke(SMI_8051_MEMORY + at, UBYTE(ch));
        fclose(f);
        HwWrite32Rev(regs_ + SMI_AC97_CONTROL, 3);
        HwWrite32Rev(regs_ + SMI_AC97_CONTROL, 1);
        // The 8051 is let go only now, with the whole image in place and the AC97 control written.
        HwWrite32Rev(regs_ + SMI_8051_CONTROL, 1);
        tavro::AdvanceClock(1000);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a program that never got ready.
        ASSERT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_READY), 2);
    }
    void TearDown() override {
        chip_.reset();
        HardwareTest::TearDown();
    }
    void Poke(ULONG at, UBYTE v) { HwWrite8(regs_ + at, v); }
    UBYTE Peek(ULONG at) { return HwRead8(regs_ + at); }
    // Mailbox words lie low byte first: 0x18000 is stored as 00 80 01 00.
    void PokeWord(ULONG at, ULONG v) {
        for (int i = 0; i < 4; i++) Poke(SMI_8051_MEMORY + at + i, UBYTE(v >> (8 * i)));
    }
    ULONG PeekWord(ULONG at) {
        ULONG v = 0;
        for (int i = 0; i < 4; i++) v |= ULONG(Peek(SMI_8051_MEMORY + at + i)) << (8 * i);
        return v;
    }
    // One command; answers the status after the 8051 has finished.
    UBYTE Command(UBYTE command, ULONG word0, ULONG word1) {
        Poke(SMI_8051_MEMORY + SMI_MB_COMMAND, command);
        PokeWord(SMI_MB_DATA0, word0);
        PokeWord(SMI_MB_DATA1, word1);
        // The doorbell comes last, when the command byte and both words are in place.
        HwWrite32Rev(regs_ + SMI_8051_DOORBELL, 1);
        // The program clears the command byte when it has finished.
        for (int i = 0; i < 100 && Peek(SMI_8051_MEMORY + SMI_MB_COMMAND) != 0; i++) tavro::AdvanceClock(10);
        // The wait gives up after 100 steps of 10 microseconds, so this line is also reached when
        // the program has not finished. ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_BUSY), 0);
        return Peek(SMI_8051_MEMORY + SMI_MB_STATUS);
    }
    // The register number sits in bits 12 to 18 and the value in the upper 16 bits of a 20-bit
    // slot: register 0x18 with 0x0404 gives the words 0x18000 and 0x4040.
    UBYTE Write(UWORD reg, UWORD value) { return Command(SMI_CMD_CODEC, (ULONG(reg) << 12) & 0x7F000, ULONG(value) << 4); }
    UWORD Read(UWORD reg) {
        // Bit 19 turns the command into a read, 0x98000 for register 0x18. The data word goes in
        // as 0, so the value taken from it afterwards is the program's answer.
        EXPECT_EQ(Command(SMI_CMD_CODEC, ((ULONG(reg) << 12) & 0x7F000) | 0x80000, 0), SMI_STATUS_DONE);
        return UWORD(PeekWord(SMI_MB_DATA1) >> 4);
    }
    std::unique_ptr<SmiAudioChip> chip_;
    UBYTE *regs_ = nullptr;
};

TEST_F(Firmware, CodecRegistersWrittenAndReadThroughTheLink) {
    struct Case { UWORD reg, value; };
    for (Case c : {Case{0x02, 0x0000}, Case{0x18, 0x0707}, Case{0x1A, 0x0505}, Case{0x0E, 0x8048}}) {
        EXPECT_EQ(Write(c.reg, c.value), SMI_STATUS_DONE);
        EXPECT_EQ(chip_->Codec().Read(c.reg), c.value) << std::hex << c.reg;
        EXPECT_EQ(Read(c.reg), c.value) << std::hex << c.reg;
    }
    // The vendor ID registers are not written here, so these values can only come from the codec.
    EXPECT_EQ(Read(0x7C), 0x414C);
    EXPECT_EQ(Read(0x7E), 0x4760);
}

TEST_F(Firmware, WriteThatReadsBackWrongIsTriedOnceMore) {
    chip_->Codec().corruptWrites = 1;
    EXPECT_EQ(Write(0x18, 0x0404), SMI_STATUS_DONE);
    EXPECT_EQ(chip_->Codec().Read(0x18), 0x0404);
    // Two spoilt writes use up the first try and the one retry, so the command fails and the codec
    // keeps the wrong 0x1235.
    chip_->Codec().corruptWrites = 2;
    EXPECT_EQ(Write(0x12, 0x1234), SMI_STATUS_FAILED);
    EXPECT_EQ(chip_->Codec().Read(0x12), 0x1235);
    // The copy of the command: address bits 15-8 and 19-16, data bits 7-0, 15-8, 19-16.
    const UBYTE copy[5] = {0x20, 0x01, 0x40, 0x23, 0x01};
    // Register 0x12 gives the address word 0x12000, hence 0x20 and 0x01; 0x1234 gives the data
    // word 0x12340, hence 0x40, 0x23 and 0x01.
    for (int i = 0; i < 5; i++) EXPECT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_COPY + i), copy[i]) << i;
}

TEST_F(Firmware, OtherCommandsDoNothing) {
    UWORD before = chip_->Codec().Read(0x18);
    // The count also catches a write that happens to leave the register's value unchanged.
    unsigned writes = chip_->Codec().writes;
    EXPECT_EQ(Command(3, (0x18 << 12), 0x1230), 0);
    EXPECT_EQ(chip_->Codec().writes, writes);
    EXPECT_EQ(chip_->Codec().Read(0x18), before);
    EXPECT_TRUE(chip_->Captured().empty());
}

// Frames go out one per tick from the window, big-endian samples as 20-bit slot values;
// the host hears of each half played; a stop keeps the window position.
TEST_F(Firmware, PlaysTheWindowAndResumesWhereItStopped) {
    // 480 frames fill both halves of the window. Left climbs from 0x8000 and right falls from
    // 0x7FFF, so a lost or repeated frame or swapped channels would show; frame 1 is stored as 80
    // 03 7F FE.
    for (ULONG f = 0; f < 480; f++) {
        ULONG at = SMI_8051_MEMORY + SMI_WINDOW + 4 * f;
        UWORD left = UWORD(f * 3 + 0x8000), right = UWORD(0x7FFF - f);
        Poke(at, UBYTE(left >> 8));
        Poke(at + 1, UBYTE(left));
        Poke(at + 2, UBYTE(right >> 8));
        Poke(at + 3, UBYTE(right));
    }
    HwWrite32Rev(regs_ + SMI_INT_MASK, SMI_INT_8051);
    // The same command starts, stops and resumes: each one sent toggles playback.
    EXPECT_EQ(Command(SMI_CMD_STARTSTOP, 0, 0), SMI_STATUS_DONE);
    // 100 frames: no half finished yet.
    while (chip_->Captured().size() < 200) tavro::AdvanceClock(20);
    EXPECT_EQ(HwRead32Rev(regs_ + SMI_INT_STATUS) & SMI_INT_8051, 0u);
    EXPECT_EQ(Command(SMI_CMD_STARTSTOP, 0, 0), SMI_STATUS_DONE);
    // Counted only after the stop, because frames still go out while Command advances the clock.
    // Captured holds two samples a frame.
    size_t stopped = chip_->Captured().size() / 2;
    // Long enough for 240 more frames at 48 kHz, had playback gone on.
    tavro::AdvanceClock(5000);
    EXPECT_EQ(chip_->Captured().size() / 2, stopped);
    EXPECT_EQ(Command(SMI_CMD_STARTSTOP, 0, 0), SMI_STATUS_DONE);
    while (chip_->Captured().size() < 2 * 300) tavro::AdvanceClock(20);
    EXPECT_NE(HwRead32Rev(regs_ + SMI_INT_STATUS) & SMI_INT_8051, 0u) << "240 frames make a half";
    const std::vector<int16_t> &got = chip_->Captured();
    // The comparison runs straight across the stop, so a frame dropped or played twice on resuming
    // fails here.
    for (size_t f = 0; f < 300; f++) {
        ASSERT_EQ(UWORD(got[2 * f]), UWORD(f * 3 + 0x8000)) << "frame " << f;
        ASSERT_EQ(UWORD(got[2 * f + 1]), UWORD(0x7FFF - f)) << "frame " << f;
    }
    // The read itself acknowledges the interrupt; its value is of no use.
    HwRead32Rev(regs_ + SMI_8051_ACK);
    EXPECT_EQ(HwRead32Rev(regs_ + SMI_INT_STATUS) & SMI_INT_8051, 0u);
}

// Recording: each tick takes the frame the codec's ADC sent and stores it in the recording
// window, low byte first; the event byte says which half filled before the host hears of it.
TEST_F(Firmware, RecordsIntoTheWindowAndNamesTheHalfThatFilled) {
    std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/smiaudio-record-" +
                       std::to_string(getpid()) + ".raw";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The waits up to the stop add up to 11 ms, or 528 frames, so 600 frames last past the end of
    // the second half.
    for (unsigned i = 0; i < 600; i++) {
        UWORD left = UWORD(i * 5 + 0x8001), right = UWORD(0x1234 - i);
        const UBYTE le[4] = {UBYTE(left), UBYTE(left >> 8), UBYTE(right), UBYTE(right >> 8)};
        fwrite(le, 1, 4, f);
    }
    fclose(f);
    ASSERT_TRUE(chip_->SetRecordFile(path));
    // The name can go at once, as the chip model still delivers the frames; a later failure then
    // leaves no file behind.
    remove(path.c_str());
    HwWrite32Rev(regs_ + SMI_INT_MASK, SMI_INT_8051);
    EXPECT_EQ(Command(SMI_CMD_RECORD, 0, 0), SMI_STATUS_DONE);
    tavro::AdvanceClock(4000); // 192 frames
    EXPECT_EQ(HwRead32Rev(regs_ + SMI_INT_STATUS) & SMI_INT_8051, 0u);
    EXPECT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_EVENT_RECORD), 0);
    // 288 frames by now: past the first half's 240, short of the window's 480.
    tavro::AdvanceClock(2000);
    EXPECT_NE(HwRead32Rev(regs_ + SMI_INT_STATUS) & SMI_INT_8051, 0u) << "240 frames make a half";
    EXPECT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_EVENT_RECORD), 1);
    EXPECT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_EVENT_PLAY), 0) << "nothing was played";
    for (unsigned i = 0; i < 240; i++) {
        ULONG at = SMI_8051_MEMORY + SMI_RECORD_WINDOW + 4 * i;
        UWORD left = UWORD(Peek(at) | Peek(at + 1) << 8), right = UWORD(Peek(at + 2) | Peek(at + 3) << 8);
        ASSERT_EQ(left, UWORD(i * 5 + 0x8001)) << "frame " << i;
        ASSERT_EQ(right, UWORD(0x1234 - i)) << "frame " << i;
    }
    HwRead32Rev(regs_ + SMI_8051_ACK);
    // The host clears the event byte itself, so the 2 expected next can only stand for the second
    // half.
    Poke(SMI_8051_MEMORY + SMI_MB_EVENT_RECORD, 0);
    tavro::AdvanceClock(5000);
    EXPECT_EQ(Peek(SMI_8051_MEMORY + SMI_MB_EVENT_RECORD), 2);
    EXPECT_EQ(Command(SMI_CMD_RECORD, 0, 0), SMI_STATUS_DONE);
    HwRead32Rev(regs_ + SMI_8051_ACK);
    ULONG window = SMI_8051_MEMORY + SMI_RECORD_WINDOW;
    UBYTE first = Peek(window);
    // 960 frames' time, twice round the window: a recorder still running would have raised the
    // interrupt again.
    tavro::AdvanceClock(20000);
    EXPECT_EQ(HwRead32Rev(regs_ + SMI_INT_STATUS) & SMI_INT_8051, 0u) << "stopped";
    EXPECT_EQ(Peek(window), first);
}

} // namespace
