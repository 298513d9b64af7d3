// smiaudio.audio, opened by name as the audio system opens it, against the chip model that
// runs the driver's own 8051 program; the test stands where the audio system does.
#include <hw_fixture.h>
#include <interfaces/ahisub.h>
#include <smiaudio/smiaudio_chip.h>
#include <tavro/host.h>
#include <utility/tagitem.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tavro::hw;
using tavro::testing::InstallModule;

namespace {

// The samples of a sox-made 16-bit WAV file, interleaved.
std::vector<int16_t> ReadWav(const std::string &path) {
    std::vector<int16_t> samples;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return samples;
    std::vector<uint8_t> bytes;
    int ch;
    while ((ch = fgetc(f)) != EOF) bytes.push_back(uint8_t(ch));
    fclose(f);
    auto le32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = le32(at + 4);
        if (memcmp(&bytes[at], "data", 4) == 0) {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
                samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

// One audio mode as the audio system holds it: its mixer hook hands out a file's frames as
// big-endian 16-bit stereo.
struct Stream {
    AHIAudioCtrlDrv ctrl{};
    Hook mixer{};
    std::vector<int16_t> source;
    size_t next = 0;
    unsigned mixes = 0;
    Stream(std::vector<int16_t> samples, ULONG mode, ULONG buffSamples = 960) : source(std::move(samples)) {
        ctrl.ahiac_Flags = AHIACF_STEREO;
        ctrl.ahiac_MixFreq = 48000;
        ctrl.ahiac_PlayerFreq = 50 << 16;
        ctrl.ahiac_BuffSamples = buffSamples;
        ctrl.ahiac_BuffSize = buffSamples * 4;
        mixer.h_Entry = &Mix;
        mixer.h_Data = this;
        ctrl.ahiac_MixerFunc = &mixer;
        tags[0] = {AHIA_AudioID, mode};
        tags[1] = {TAG_DONE, 0};
    }
    static ULONG Mix(Hook *h, APTR, APTR message) {
        Stream *s = static_cast<Stream *>(h->h_Data);
        uint8_t *to = static_cast<uint8_t *>(message);
        s->mixes++;
        for (ULONG i = 0; i < s->ctrl.ahiac_BuffSamples * 2; i++) {
            int16_t v = s->next < s->source.size() ? s->source[s->next++] : 0;
            to[2 * i] = uint8_t(uint16_t(v) >> 8);
            to[2 * i + 1] = uint8_t(v);
        }
        return 0;
    }
    TagItem tags[2];
};

class SmiAudio : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() { InstallModule(SMIAUDIO_FILE, "Libs/smiaudio.audio"); }
    void SetUp() override {
        HardwareTest::SetUp();
        tavro::DebugCapture(true);
        tavro::TakeRequesterLog();
        // The window system and the other libraries the driver opens first keep their
        // state for the life of the system.
        allowLeaks_ = true;
    }
    void TearDown() override {
        if (iface_) IExec->DropInterface(reinterpret_cast<Interface *>(iface_));
        if (base_) {
            IExec->CloseLibrary(base_);
            IExec->RemLibrary(base_); // the driver goes with its cards
        }
        chips_.clear();
        tavro::DebugCapture(false);
        HardwareTest::TearDown();
    }
    SmiAudioChip &Plug(UBYTE device) {
        chips_.push_back(std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, device, 0, 0}));
        EXPECT_NE(chips_.back()->Pci(), nullptr);
        return *chips_.back();
    }
    bool Open() {
        base_ = IExec->OpenLibrary("smiaudio.audio", 0);
        if (!base_) return false;
        iface_ = reinterpret_cast<AHIsubIFace *>(IExec->GetInterface(base_, "main", 1, nullptr));
        return iface_ != nullptr;
    }
    static void Run(ULONG micros) {
        for (ULONG t = 0; t < micros; t += 100) tavro::AdvanceClock(100);
    }
    std::vector<std::unique_ptr<SmiAudioChip>> chips_;
    Library *base_ = nullptr;
    AHIsubIFace *iface_ = nullptr;
};

TEST_F(SmiAudio, SetsUpTheChipAndTheCodec) {
    SmiAudioChip &chip = Plug(6);
    ASSERT_TRUE(Open());
    EXPECT_EQ(chip.Memory(SMI_MB_READY), 2);
    struct Reg { UWORD reg, value; };
    // The set-up values, then the card's own: monitor muted, gain and output 0 dB.
    for (Reg r : {Reg{0x02, 0x0000}, Reg{0x06, 0x8000}, Reg{0x0A, 0x8000}, Reg{0x1A, 0x0000}, Reg{0x1C, 0x0000},
                  Reg{0x0C, 0x8008}, Reg{0x0E, 0x8048}, Reg{0x10, 0x8808}, Reg{0x12, 0x0808}, Reg{0x16, 0x8808},
                  Reg{0x18, 0x0808}, Reg{0x36, 0x8080}, Reg{0x38, 0x8080}, Reg{0x64, 0x8808}, Reg{0x66, 0x8808}})
        EXPECT_EQ(chip.Codec().Read(r.reg), r.value) << std::hex << r.reg;
    std::string log = tavro::DebugTake();
    EXPECT_NE(log.find("SMIAUDIO: Codec Vendor = 0x414c\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SMIAUDIO: card_init() successful\n"), std::string::npos);
    EXPECT_EQ(iface_->AudioAttribute(AHIDB_Frequency, 0, -7, nullptr, nullptr), 48000);
    EXPECT_STREQ(reinterpret_cast<const char *>(iface_->AudioAttribute(AHIDB_Input, 2, 0, nullptr, nullptr)), "CD");
    EXPECT_EQ(iface_->AudioAttribute(0x80000070, 0, -7, nullptr, nullptr), -7);
    EXPECT_EQ(iface_->AudioAttribute(AHIDB_Input, 4, -7, nullptr, nullptr), -7);
}

// Volumes and gain step by 1.5 dB: 65536 * 10^(dB / 20), rounded.
TEST_F(SmiAudio, MixerSettingsReachTheCodec) {
    SmiAudioChip &chip = Plug(6);
    ASSERT_TRUE(Open());
    Stream s({}, 0);
    ASSERT_EQ(iface_->AllocAudio(s.tags, &s.ctrl) & AHISF_ERROR, 0u);
    struct Case { ULONG attribute; LONG set; ULONG query; UWORD reg, value; LONG stored; };
    const Case cases[] = {
        {AHIC_OutputVolume, 65536, AHIC_OutputVolume_Query, 0x18, 0x0808, 65536},
        {AHIC_OutputVolume, 70000, AHIC_OutputVolume_Query, 0x18, 0x0808, 65536},
        {AHIC_OutputVolume, 80000, AHIC_OutputVolume_Query, 0x18, 0x0707, 77890},
        {AHIC_OutputVolume, 300000, AHIC_OutputVolume_Query, 0x18, 0x0000, 260904},
        {AHIC_OutputVolume, 0, AHIC_OutputVolume_Query, 0x18, 0x8000, 0},
        {AHIC_OutputVolume, -5, AHIC_OutputVolume_Query, 0x18, 0x8000, 0},
        {AHIC_InputGain, 65536, AHIC_InputGain_Query, 0x1C, 0x0000, 65536},
        {AHIC_InputGain, 900000, AHIC_InputGain_Query, 0x1C, 0x0F0F, 873937},
        {AHIC_InputGain, 100000, AHIC_InputGain_Query, 0x1C, 0x0202, 92572},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(iface_->AudioHardwareControl(c.attribute, c.set, &s.ctrl), 1);
        EXPECT_EQ(iface_->AudioHardwareControl(c.query, 0, &s.ctrl), c.stored) << c.set;
        EXPECT_EQ(chip.Codec().Read(c.reg), c.value) << c.set;
    }
    const UWORD select[4] = {0x0404, 0x0000, 0x0101, 0x0505};
    for (LONG n = 0; n < 4; n++) {
        EXPECT_EQ(iface_->AudioHardwareControl(AHIC_Input, n, &s.ctrl), 1);
        EXPECT_EQ(chip.Codec().Read(0x1A), select[n]);
    }
    EXPECT_EQ(iface_->AudioHardwareControl(AHIC_Input, 4, &s.ctrl), 0);
    EXPECT_EQ(iface_->AudioHardwareControl(AHIC_Input_Query, 0, &s.ctrl), 3);
    EXPECT_EQ(iface_->AudioHardwareControl(AHIC_MixFreq_Query, 0, &s.ctrl), 0);
    // Monitoring the CD while recording: the CD at the monitor volume, the rest muted;
    // the registers come back when recording stops.
    EXPECT_EQ(iface_->AudioHardwareControl(AHIC_Input, 2, &s.ctrl), 1);
    EXPECT_EQ(iface_->AudioHardwareControl(AHIC_MonitorVolume, 65536, &s.ctrl), 1);
    EXPECT_EQ(iface_->StartAudio(AHISF_RECORD, &s.ctrl), 0u);
    EXPECT_EQ(chip.Codec().Read(0x12), 0x0808);
    EXPECT_EQ(chip.Codec().Read(0x0E), 0x8008);
    EXPECT_EQ(chip.Codec().Read(0x10), 0x8808);
    iface_->StopAudio(AHISF_RECORD, &s.ctrl);
    EXPECT_EQ(chip.Codec().Read(0x0E), 0x8048);
    EXPECT_EQ(chip.Codec().Read(0x12), 0x0808);
    iface_->FreeAudio(&s.ctrl);
}

TEST_F(SmiAudio, CardsAreOwnedOneAtATime) {
    Plug(6);
    ASSERT_TRUE(Open());
    Stream a({}, 0), b({}, 0), missing({}, 0x1000);
    missing.ctrl.ahiac_MixFreq = 44100;
    EXPECT_EQ(iface_->AllocAudio(missing.tags, &missing.ctrl), AHISF_ERROR);
    auto requesters = tavro::TakeRequesterLog();
    ASSERT_EQ(requesters.size(), 1u);
    EXPECT_EQ(requesters[0].title, "smiaudio.audio");
    EXPECT_EQ(requesters[0].text, "No CardData for card 1.");
    EXPECT_EQ(iface_->AllocAudio(a.tags, &a.ctrl), 62u);
    EXPECT_EQ(iface_->AllocAudio(b.tags, &b.ctrl), AHISF_ERROR);
    iface_->FreeAudio(&a.ctrl);
    b.ctrl.ahiac_MixFreq = 44100;
    EXPECT_EQ(iface_->AllocAudio(b.tags, &b.ctrl), 30u);
    iface_->FreeAudio(&b.ctrl);
}

TEST_F(SmiAudio, UnknownCodecFailsTheSetUp) {
    SmiAudioChip &chip = Plug(6);
    chip.Codec().id = 0x4761;
    EXPECT_FALSE(Open());
    EXPECT_NE(tavro::DebugTake().find("SMIAUDIO: Unknown Codec ID\n"), std::string::npos);
}

TEST_F(SmiAudio, FirmwareThatStopsAnsweringTimesOut) {
    SmiAudioChip &chip = Plug(6);
    ASSERT_TRUE(Open());
    Stream s({}, 0);
    ASSERT_EQ(iface_->AllocAudio(s.tags, &s.ctrl) & AHISF_ERROR, 0u);
    tavro::DebugTake();
    chip.faults.stuckBusy = true;
    UQUAD before = tavro::ClockMicros();
    EXPECT_EQ(iface_->AudioHardwareControl(AHIC_OutputVolume, 65536, &s.ctrl), 1);
    std::string log = tavro::DebugTake();
    EXPECT_NE(log.find("SMIAUDIO: Busy timeout (1) while peforming codec_write!\n"), std::string::npos) << log;
    // 10,000 polls of 70 microseconds.
    EXPECT_GE(tavro::ClockMicros() - before, 10000u * 70 - 140);
    EXPECT_EQ(iface_->StartAudio(AHISF_PLAY, &s.ctrl), 5u);
    log = tavro::DebugTake();
    EXPECT_NE(log.find("SMIAUDIO: Busy timeout (0) while peforming start/stop playback!\n"), std::string::npos);
    iface_->StopAudio(AHISF_PLAY, &s.ctrl);
    iface_->FreeAudio(&s.ctrl);
}

// The first 2,400 frames are the cleared window and playback buffer; the mixed stream
// follows sample for sample.
constexpr size_t kLeadIn = 2400;

void ExpectPlayed(const std::vector<int16_t> &got, const std::vector<int16_t> &want) {
    ASSERT_GE(got.size(), 2 * kLeadIn + want.size());
    for (size_t i = 0; i < 2 * kLeadIn; i++) ASSERT_EQ(got[i], 0) << "lead-in sample " << i;
    for (size_t i = 0; i < want.size(); i++) ASSERT_EQ(got[2 * kLeadIn + i], want[i]) << "sample " << i;
}

TEST_F(SmiAudio, PlaysASoxFileBitExact) {
    SmiAudioChip &chip = Plug(6);
    ASSERT_TRUE(Open());
    Stream s(ReadWav(SOUNDS_DIR "/tones.wav"), 0);
    ASSERT_EQ(s.source.size(), 4800u * 2);
    ASSERT_EQ(iface_->AllocAudio(s.tags, &s.ctrl), 62u);
    ASSERT_EQ(iface_->StartAudio(AHISF_PLAY, &s.ctrl), 0u);
    Run(170000);
    iface_->StopAudio(AHISF_PLAY, &s.ctrl);
    ExpectPlayed(chip.Captured(), s.source);
    size_t frames = chip.Captured().size() / 2;
    Run(10000);
    EXPECT_EQ(chip.Captured().size() / 2, frames) << "stopped";
    iface_->FreeAudio(&s.ctrl);
}

TEST_F(SmiAudio, TwoCardsPlayTheirOwnStreams) {
    SmiAudioChip &first = Plug(6);
    SmiAudioChip &second = Plug(9);
    ASSERT_TRUE(Open());
    Stream a(ReadWav(SOUNDS_DIR "/tones.wav"), 0), b(ReadWav(SOUNDS_DIR "/chirp.wav"), 0x1000);
    ASSERT_FALSE(a.source.empty());
    ASSERT_FALSE(b.source.empty());
    ASSERT_EQ(iface_->AllocAudio(a.tags, &a.ctrl), 62u);
    ASSERT_EQ(iface_->AllocAudio(b.tags, &b.ctrl), 62u);
    ASSERT_EQ(iface_->StartAudio(AHISF_PLAY, &a.ctrl), 0u);
    ASSERT_EQ(iface_->StartAudio(AHISF_PLAY, &b.ctrl), 0u);
    Run(170000);
    iface_->StopAudio(AHISF_PLAY, &a.ctrl);
    iface_->StopAudio(AHISF_PLAY, &b.ctrl);
    ExpectPlayed(first.Captured(), a.source);
    ExpectPlayed(second.Captured(), b.source);
    iface_->FreeAudio(&a.ctrl);
    iface_->FreeAudio(&b.ctrl);
}

} // namespace
