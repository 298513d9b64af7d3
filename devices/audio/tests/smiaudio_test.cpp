// smiaudio.audio, opened by name as the audio system opens it, against the chip model that
// runs the driver's own 8051 program; the test stands where the audio system does for what
// only the driver interface shows (its set-up, attributes and card ownership). Sound,
// settings and time-outs go through the audio system's stand-in (ahi_device_test.cpp), but
// for 32-bit mixing, which the stand-in does not do: a sox file is mixed here for that.
#include "sound_samples.h"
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

// One audio mode as the audio system holds it: its mixer hook hands out a file's frames as
// big-endian 16-bit stereo, or with 32-bit mixing as 32-bit samples whose high half is the
// file's and whose low half holds finer bits (here the high half inverted).
struct Stream {
    AHIAudioCtrlDrv ctrl{};
    Hook mixer{};
    std::vector<int16_t> source;
    size_t next = 0;
    unsigned mixes = 0;
    Stream(std::vector<int16_t> samples, ULONG mode, ULONG buffSamples = 960, bool hifi = false)
        : source(std::move(samples)) {
        ctrl.ahiac_Flags = AHIACF_STEREO | (hifi ? AHIACF_HIFI : 0);
        ctrl.ahiac_MixFreq = 48000;
        ctrl.ahiac_PlayerFreq = 50 << 16;
        ctrl.ahiac_BuffSamples = buffSamples;
        ctrl.ahiac_BuffSize = buffSamples * (hifi ? 8 : 4);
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
        const bool hifi = s->ctrl.ahiac_Flags & AHIACF_HIFI;
        for (ULONG i = 0; i < s->ctrl.ahiac_BuffSamples * 2; i++) {
            int16_t v = s->next < s->source.size() ? s->source[s->next++] : 0;
            if (hifi) {
                const uint32_t word = uint32_t(uint16_t(v)) << 16 | uint16_t(~v);
                for (int b = 0; b < 4; b++) to[4 * i + b] = uint8_t(word >> (24 - 8 * b));
            } else {
                to[2 * i] = uint8_t(uint16_t(v) >> 8);
                to[2 * i + 1] = uint8_t(v);
            }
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

// With 32-bit mixing the chip plays the high half of each mixed sample: the file, bit-exact,
// after the 2,400 frames of the cleared window and playback buffer.
TEST_F(SmiAudio, ThirtyTwoBitMixingPlaysTheHighHalves) {
    SmiAudioChip &chip = Plug(6);
    ASSERT_TRUE(Open());
    const std::vector<int16_t> tones = ReadWav(std::string(SOUNDS_DIR) + "/tones.wav");
    ASSERT_EQ(tones.size(), 4800u * 2) << "sox's tones.wav";
    Stream s(tones, 0, 960, true);
    ASSERT_FALSE(iface_->AllocAudio(s.tags, &s.ctrl) & AHISF_ERROR);
    iface_->UpdateAudio(0, &s.ctrl);
    ASSERT_EQ(iface_->StartAudio(AHISF_PLAY, &s.ctrl), 0u);
    Run(170000);
    iface_->StopAudio(AHISF_PLAY, &s.ctrl);
    iface_->FreeAudio(&s.ctrl);
    constexpr size_t kLeadIn = 2400 * 2;
    const std::vector<int16_t> got = chip.Captured();
    ASSERT_GE(got.size(), kLeadIn + tones.size());
    for (size_t i = 0; i < kLeadIn; i++) ASSERT_EQ(got[i], 0) << "lead-in sample " << i;
    for (size_t i = 0; i < tones.size(); i++)
        ASSERT_EQ(got[kLeadIn + i], tones[i]) << "sample " << i;
}

TEST_F(SmiAudio, UnknownCodecFailsTheSetUp) {
    SmiAudioChip &chip = Plug(6);
    chip.Codec().id = 0x4761;
    EXPECT_FALSE(Open());
    EXPECT_NE(tavro::DebugTake().find("SMIAUDIO: Unknown Codec ID\n"), std::string::npos);
}

} // namespace
