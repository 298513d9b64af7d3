// Sound played through the audio system's stand-in, ahi.device, as programs play it: the
// unit loads smiaudio.audio for its mode, and the write requests go through the driver,
// the mailbox and the 8051 program into the chip model's capture. Expected sound comes
// from sox: the files themselves, and sox's own mix and rate change of them.
#include "sound_samples.h"
#include <hw_fixture.h>
#include <devices/ahi.h>
#include <machine/machine_description.h>
#include <smiaudio/machine_card.h>
#include <smiaudio/smiaudio_chip.h>
#include <tavro/host.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace tavro::hw;
using tavro::testing::InstallModule;

namespace {

// The first 2,400 frames are the driver's cleared window and playback buffer.
constexpr size_t kLeadIn = 2400;

// One open unit and the requests sent through it.
class AhiUnit {
public:
    explicit AhiUnit(ULONG unit) {
        port_ = IExec->CreateMsgPort();
        io_ = reinterpret_cast<AHIRequest *>(IExec->CreateIORequest(port_, sizeof(AHIRequest)));
        error = IExec->OpenDevice(AHINAME, unit, reinterpret_cast<IORequest *>(io_), 0);
    }
    ~AhiUnit() {
        for (AHIRequest *r : sent_) {
            if (!IExec->CheckIO(reinterpret_cast<IORequest *>(r))) IExec->AbortIO(reinterpret_cast<IORequest *>(r));
            IExec->WaitIO(reinterpret_cast<IORequest *>(r));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(r));
        }
        if (error == 0) IExec->CloseDevice(reinterpret_cast<IORequest *>(io_));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io_));
        IExec->DeleteMsgPort(port_);
    }
    AHIRequest *Request(UWORD command) {
        auto *r = reinterpret_cast<AHIRequest *>(IExec->CreateIORequest(port_, sizeof(AHIRequest)));
        r->ahir_Std.io_Device = io_->ahir_Std.io_Device;
        r->ahir_Std.io_Unit = io_->ahir_Std.io_Unit;
        r->ahir_Std.io_Command = command;
        sent_.push_back(r);
        return r;
    }
    // A 16-bit write, sent without waiting.
    AHIRequest *Write(const int16_t *samples, size_t count, ULONG frequency = 48000, LONG volume = 0x10000,
                      AHIRequest *link = nullptr, ULONG type = AHIST_S16S, LONG position = 0x8000) {
        AHIRequest *r = Request(CMD_WRITE);
        r->ahir_Std.io_Data = const_cast<int16_t *>(samples);
        r->ahir_Std.io_Length = ULONG(count * 2);
        r->ahir_Type = type;
        r->ahir_Frequency = frequency;
        r->ahir_Volume = volume;
        r->ahir_Position = position;
        r->ahir_Link = link;
        IExec->SendIO(reinterpret_cast<IORequest *>(r));
        return r;
    }
    BYTE Control(const TagItem *tags) {
        AHIRequest *r = Request(AHICMD_CONTROL);
        r->ahir_Std.io_Data = const_cast<TagItem *>(tags);
        return IExec->DoIO(reinterpret_cast<IORequest *>(r));
    }
    BYTE error;

private:
    MsgPort *port_;
    AHIRequest *io_;
    std::vector<AHIRequest *> sent_;
};

class AhiDevice : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        InstallModule(SMIAUDIO_FILE, "Devs/AHI/smiaudio.audio");
        InstallModule(AHI_DEVICE_FILE, "Devs/ahi.device");
        InstallModule(MODES_FILE, "Devs/AudioModes/SMIAUDIO");
        InstallModule(PLAYSOUND_PROGRAM_FILE, "C/PlaySound");
        InstallModule(SOUNDS_DIR "/long.aiff", "long.aiff");
        InstallModule(SOUNDS_DIR "/tones.wav", "tones.wav");
    }
    void SetUp() override {
        HardwareTest::SetUp();
        tavro::DebugCapture(true);
        // The driver and the libraries it opens keep their state for the life of the system.
        allowLeaks_ = true;
    }
    void TearDown() override {
        units_.clear();
        chips_.clear();
        tavro::DebugCapture(false);
        HardwareTest::TearDown();
    }
    SmiAudioChip &Plug(UBYTE device) {
        chips_.push_back(std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, device, 0, 0}));
        EXPECT_NE(chips_.back()->Pci(), nullptr);
        return *chips_.back();
    }
    AhiUnit &Open(ULONG unit) {
        units_.push_back(std::make_unique<AhiUnit>(unit));
        return *units_.back();
    }
    static void Run(ULONG micros) {
        for (ULONG t = 0; t < micros; t += 100) tavro::AdvanceClock(100);
    }
    static bool Done(AHIRequest *r) { return IExec->CheckIO(reinterpret_cast<IORequest *>(r)) != nullptr; }
    std::vector<std::unique_ptr<SmiAudioChip>> chips_;
    std::vector<std::unique_ptr<AhiUnit>> units_;
};

std::vector<int16_t> Sound(const char *name) {
    std::vector<int16_t> s = ReadWav(std::string(SOUNDS_DIR) + "/" + name);
    EXPECT_FALSE(s.empty()) << name;
    return s;
}

// The capture after the lead-in against the expected samples from sample `from` on, within
// `tolerance` (0: bit-exact).
void ExpectPlayed(const std::vector<int16_t> &got, const std::vector<int16_t> &want, int tolerance = 0,
                  size_t from = 0, size_t to = 0) {
    if (to == 0) to = want.size();
    ASSERT_GE(got.size(), 2 * kLeadIn + to);
    for (size_t i = 0; i < 2 * kLeadIn; i++) ASSERT_EQ(got[i], 0) << "lead-in sample " << i;
    for (size_t i = from; i < to; i++)
        ASSERT_LE(std::abs(got[2 * kLeadIn + i] - want[i]), tolerance)
            << "sample " << i << ": " << got[2 * kLeadIn + i] << ", not " << want[i];
}

TEST_F(AhiDevice, PlaysASoxFileBitExact) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    std::vector<int16_t> tones = Sound("tones.wav");
    ASSERT_EQ(tones.size(), 4800u * 2);
    AHIRequest *r = unit.Write(tones.data(), tones.size());
    Run(170000);
    ASSERT_TRUE(Done(r));
    EXPECT_EQ(r->ahir_Std.io_Error, 0);
    EXPECT_EQ(r->ahir_Std.io_Actual, tones.size() * 2);
    ExpectPlayed(chip.Captured(), tones);
}

// CMD_STOP holds the stream, writes included, until CMD_START; the stream then starts afresh.
TEST_F(AhiDevice, StopHoldsTheStreamUntilStart) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(unit.Request(CMD_STOP))), 0);
    std::vector<int16_t> tones = Sound("tones.wav");
    AHIRequest *r = unit.Write(tones.data(), tones.size());
    Run(50000);
    EXPECT_FALSE(Done(r));
    EXPECT_TRUE(chip.Captured().empty());
    EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(unit.Request(CMD_START))), 0);
    Run(170000);
    EXPECT_TRUE(Done(r));
    ExpectPlayed(chip.Captured(), tones);
}

// Linked requests follow each other without a gap, wherever the cut falls; the volume the
// CD player starts with (0xFFFF) keeps every sample. An aborted request answers how much of
// it was played, and the one linked to it plays on at once.
TEST_F(AhiDevice, LinkedRequestsJoinAndAbortedOnesGiveWay) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    std::vector<int16_t> chirp = Sound("chirp.wav");
    const size_t cuts[] = {0, 2 * 777, 2 * 2401, chirp.size()};
    AHIRequest *previous = nullptr;
    for (int i = 0; i < 3; i++)
        previous = unit.Write(chirp.data() + cuts[i], cuts[i + 1] - cuts[i], 48000, 0xFFFF, previous);
    Run(170000);
    ExpectPlayed(chip.Captured(), chirp);

    std::vector<int16_t> tones = Sound("tones.wav");
    AHIRequest *first = unit.Write(tones.data(), tones.size());
    AHIRequest *second = unit.Write(chirp.data(), chirp.size(), 48000, 0x10000, first);
    Run(30000);
    ASSERT_FALSE(Done(first));
    IExec->AbortIO(reinterpret_cast<IORequest *>(first));
    IExec->WaitIO(reinterpret_cast<IORequest *>(first));
    EXPECT_EQ(first->ahir_Std.io_Error, IOERR_ABORTED);
    ULONG played = first->ahir_Std.io_Actual;
    EXPECT_GT(played, 0u);
    EXPECT_LT(played, tones.size() * 2);
    EXPECT_EQ(played % 4, 0u);
    Run(10000);
    EXPECT_FALSE(Done(second)) << "plays on";
    Run(150000);
    EXPECT_TRUE(Done(second));
    EXPECT_EQ(second->ahir_Std.io_Error, 0);
}

// Two voices at once, each at its own volume, the second at the far right: against
// `sox -m -v 0.5 tones -v 0.75 chirp-right`, where chirp-right is the chirp with its left
// channel silenced (`remix 0 2`).
TEST_F(AhiDevice, MixesVoicesAsSoxDoes) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    std::vector<int16_t> tones = Sound("tones.wav"), chirp = Sound("chirp.wav"), mix = Sound("mix.wav");
    AHIRequest *a = unit.Write(tones.data(), tones.size(), 48000, 0x8000);
    AHIRequest *b = unit.Write(chirp.data(), chirp.size(), 48000, 0xC000, nullptr, AHIST_S16S, 0x10000);
    Run(170000);
    EXPECT_TRUE(Done(a) && Done(b));
    ExpectPlayed(chip.Captured(), mix, 1);
}

// CD sound at 44.1 kHz plays at the chip's 48 kHz: against sox's rate change of the same file,
// away from the ends where sox's filter rings in and out. The tones are low and at -6 dB,
// where linear interpolation's own error stays below half a step.
TEST_F(AhiDevice, ResamplesAsSoxDoes) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    std::vector<int16_t> cd = Sound("low44.wav"), rated = Sound("low48.wav");
    AHIRequest *r = unit.Write(cd.data(), cd.size(), 44100);
    Run(170000);
    EXPECT_TRUE(Done(r));
    ExpectPlayed(chip.Captured(), rated, 1, 2 * 200, rated.size() - 2 * 200);
}

TEST_F(AhiDevice, TwoCardsPlayTheirOwnStreams) {
    SmiAudioChip &first = Plug(6);
    SmiAudioChip &second = Plug(9);
    AhiUnit &a = Open(0);
    AhiUnit &b = Open(1);
    ASSERT_EQ(a.error, 0);
    ASSERT_EQ(b.error, 0);
    std::vector<int16_t> tones = Sound("tones.wav"), chirp = Sound("chirp.wav");
    a.Write(tones.data(), tones.size());
    b.Write(chirp.data(), chirp.size());
    Run(170000);
    ExpectPlayed(first.Captured(), tones);
    ExpectPlayed(second.Captured(), chirp);
}

// Volumes and gain step by 1.5 dB: 65536 * 10^(dB / 20), rounded.
TEST_F(AhiDevice, MixerSettingsReachTheCodec) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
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
        LONG stored = -1;
        const TagItem tags[] = {{c.attribute, ULONG(c.set)}, {c.query, ULONG(uintptr_t(&stored))}, {TAG_DONE, 0}};
        EXPECT_EQ(unit.Control(tags), 0) << c.set;
        EXPECT_EQ(stored, c.stored) << c.set;
        EXPECT_EQ(chip.Codec().Read(c.reg), c.value) << c.set;
    }
    const UWORD select[4] = {0x0404, 0x0000, 0x0101, 0x0505};
    for (ULONG n = 0; n < 4; n++) {
        const TagItem tags[] = {{AHIC_Input, n}, {TAG_DONE, 0}};
        EXPECT_EQ(unit.Control(tags), 0);
        EXPECT_EQ(chip.Codec().Read(0x1A), select[n]);
    }
    LONG input = -1, frequency = -1;
    const TagItem bad[] = {{AHIC_Input, 4}, {AHIC_Input_Query, ULONG(uintptr_t(&input))},
                           {AHIC_MixFreq_Query, ULONG(uintptr_t(&frequency))}, {TAG_DONE, 0}};
    EXPECT_EQ(unit.Control(bad), AHIE_HARDWARE) << "no input 4";
    EXPECT_EQ(input, 3);
    EXPECT_EQ(frequency, 48000);
    // Monitoring the CD while recording: the CD at the monitor volume, the rest muted; the
    // registers come back when recording stops with the unit's last close.
    const TagItem monitor[] = {{AHIC_Input, 2}, {AHIC_MonitorVolume, 65536}, {TAG_DONE, 0}};
    EXPECT_EQ(unit.Control(monitor), 0);
    std::vector<int16_t> heard(8);
    AHIRequest *read = unit.Request(CMD_READ);
    read->ahir_Std.io_Data = heard.data();
    read->ahir_Std.io_Length = ULONG(heard.size() * 2);
    read->ahir_Type = AHIST_S16S;
    IExec->SendIO(reinterpret_cast<IORequest *>(read));
    EXPECT_EQ(chip.Codec().Read(0x12), 0x0808);
    EXPECT_EQ(chip.Codec().Read(0x0E), 0x8008);
    EXPECT_EQ(chip.Codec().Read(0x10), 0x8808);
    units_.clear();
    EXPECT_EQ(chip.Codec().Read(0x0E), 0x8048);
    EXPECT_EQ(chip.Codec().Read(0x12), 0x0808);
}

TEST_F(AhiDevice, FirmwareThatStopsAnsweringTimesOut) {
    SmiAudioChip &chip = Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    tavro::DebugTake();
    chip.faults.stuckBusy = true;
    UQUAD before = tavro::ClockMicros();
    const TagItem tags[] = {{AHIC_OutputVolume, 65536}, {TAG_DONE, 0}};
    EXPECT_EQ(unit.Control(tags), 0) << "a failed codec write is only logged";
    std::string log = tavro::DebugTake();
    EXPECT_NE(log.find("SMIAUDIO: Busy timeout (1) while peforming codec_write!\n"), std::string::npos) << log;
    // 10,000 polls of 70 microseconds.
    EXPECT_GE(tavro::ClockMicros() - before, 10000u * 70 - 140);
    std::vector<int16_t> tones = Sound("tones.wav");
    AHIRequest *r = unit.Write(tones.data(), tones.size());
    IExec->WaitIO(reinterpret_cast<IORequest *>(r));
    EXPECT_EQ(r->ahir_Std.io_Error, AHIE_HARDWARE);
    log = tavro::DebugTake();
    EXPECT_NE(log.find("SMIAUDIO: Busy timeout (0) while peforming start/stop playback!\n"), std::string::npos);
}

TEST_F(AhiDevice, RefusesWhatItCannotPlay) {
    Plug(6);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    std::vector<int16_t> some(64);
    struct Case { const char *what; const int16_t *data; size_t count; ULONG type, frequency; BYTE error; };
    const Case cases[] = {
        {"8-bit type", some.data(), some.size(), 0, 48000, AHIE_BADSAMPLETYPE},
        {"frequency 0", some.data(), some.size(), AHIST_S16S, 0, AHIE_BADFREQUENCY},
        {"frequency above 8 times the mix", some.data(), some.size(), AHIST_S16S, 384001, AHIE_BADFREQUENCY},
        {"no data", nullptr, some.size(), AHIST_S16S, 48000, IOERR_BADADDRESS},
        {"empty", some.data(), 0, AHIST_S16S, 48000, IOERR_BADLENGTH},
        {"half a stereo frame", some.data(), 3, AHIST_S16S, 48000, IOERR_BADLENGTH},
    };
    for (const Case &c : cases) {
        AHIRequest *r = unit.Write(c.data, c.count, c.frequency, 0x10000, nullptr, c.type);
        IExec->WaitIO(reinterpret_cast<IORequest *>(r));
        EXPECT_EQ(r->ahir_Std.io_Error, c.error) << c.what;
    }
    AhiUnit &missing = Open(1);
    EXPECT_EQ(missing.error, IOERR_OPENFAIL) << "no second card";
    EXPECT_NE(tavro::DebugTake().find("ahi.device: unit 1: smiaudio.audio refuses mode 0x00261000"),
              std::string::npos);
}

// Recording through the unit: the chip model's ADC plays a sox-made raw file, and reads get
// its frames in order from the first, across the driver's blocks of 4,096 frames.
TEST_F(AhiDevice, RecordsASoxFile) {
    SmiAudioChip &chip = Plug(6);
    ASSERT_TRUE(chip.SetRecordFile(SOUNDS_DIR "/record.raw"));
    std::vector<int16_t> want;
    FILE *f = fopen(SOUNDS_DIR "/record.raw", "rb");
    ASSERT_NE(f, nullptr);
    for (int lo, hi; (lo = fgetc(f)) != EOF && (hi = fgetc(f)) != EOF;) want.push_back(int16_t(lo | hi << 8));
    fclose(f);
    AhiUnit &unit = Open(0);
    ASSERT_EQ(unit.error, 0);
    std::vector<int16_t> got(2 * 9000, 0x5555);
    AHIRequest *reads[2];
    const size_t frames[2] = {3000, 6000};
    for (int i = 0; i < 2; i++) {
        reads[i] = unit.Request(CMD_READ);
        reads[i]->ahir_Std.io_Data = got.data() + (i ? 2 * frames[0] : 0);
        reads[i]->ahir_Std.io_Length = ULONG(frames[i] * 4);
        reads[i]->ahir_Type = AHIST_S16S;
        reads[i]->ahir_Frequency = 48000;
        IExec->SendIO(reinterpret_cast<IORequest *>(reads[i]));
    }
    Run(300000);
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(Done(reads[i])) << i << "\n" << tavro::DebugTake();
        EXPECT_EQ(reads[i]->ahir_Std.io_Error, 0);
        EXPECT_EQ(reads[i]->ahir_Std.io_Actual, frames[i] * 4);
    }
    for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], want[i]) << "sample " << i;
    AHIRequest *other = unit.Request(CMD_READ);
    other->ahir_Std.io_Data = got.data();
    other->ahir_Std.io_Length = 64;
    other->ahir_Type = AHIST_S16S;
    other->ahir_Frequency = 44100;
    EXPECT_EQ(IExec->DoIO(reinterpret_cast<IORequest *>(other)), AHIE_BADFREQUENCY) << "recording is at 48 kHz";
}

std::string LeWord(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s += char(v >> (8 * i) & 0xFF);
    return s;
}

// A sox WAV file of 16-bit PCM (its format chunk of 16 bytes first) made over in the layout
// of the WAV format: with `chunk` (its 8-byte header and body, and the pad byte an odd body
// takes) before the data, or with its format chunk in the extensible form.
std::string MadeOver(const std::string &file, const std::string &chunk, bool extensible) {
    std::ifstream in(std::string(SOUNDS_DIR) + "/" + file, std::ios::binary);
    std::string sox((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(sox.substr(12, 8), std::string("fmt \x10\0\0\0", 8));
    std::string format = sox.substr(20, 16), rest = sox.substr(36);
    if (extensible) {
        const std::string pcm("\x01\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16);
        format = LeWord(0xFFFE, 2) + format.substr(2) + LeWord(22, 2) + LeWord(16, 2) + LeWord(3, 4) + pcm;
    }
    std::string body = "WAVEfmt " + LeWord(uint32_t(format.size()), 4) + format + chunk + rest;
    return "RIFF" + LeWord(uint32_t(body.size()), 4) + body;
}

// The shell command plays a file in linked quarter-second requests, the same samples
// coming out: sox's AIFF of 0.6 seconds, and sox WAV files with a LIST chunk of odd
// length (and its pad byte) before the data, and in the extensible format.
TEST_F(AhiDevice, PlaySoundPlaysAFileFromTheShell) {
    SmiAudioChip &chip = Plug(6);
    const std::string list = "LIST" + LeWord(13, 4) + "INFOISFT" + LeWord(1, 4) + "x" + std::string(1, '\0');
    std::ofstream(tavro::testing::TreeRoot() + "/list.wav", std::ios::binary) << MadeOver("tones.wav", list, false);
    std::ofstream(tavro::testing::TreeRoot() + "/wide.wav", std::ios::binary) << MadeOver("tones.wav", "", true);
    struct Case {
        const char *file, *sound;
    } cases[] = {{"long.aiff", "long.wav"}, {"list.wav", "tones.wav"}, {"wide.wav", "tones.wav"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const size_t start = chip.Captured().size();
        EXPECT_EQ(tavro::RunShellLine(std::string("PlaySound SYS:") + c.file), 0);
        Run(60000);
        const std::vector<int16_t> &all = chip.Captured(), want = Sound(c.sound);
        if (start == 0) {
            ExpectPlayed(all, want);
            continue;
        }
        // A later play's silence before the sound is the rest of the card's window: the
        // sound is found by its first sound sample, then compared whole.
        auto heard = [](auto from, auto to) { return std::find_if(from, to, [](int16_t v) { return v != 0; }); };
        const size_t first = size_t(heard(all.begin() + long(start), all.end()) - all.begin());
        const size_t lead = size_t(heard(want.begin(), want.end()) - want.begin());
        ASSERT_LT(first, all.size()) << "nothing played";
        ASSERT_GE(first, start + lead);
        ASSERT_EQ((first - lead - start) % 2, 0u) << "frames, not a half";
        ASSERT_GE(all.size(), first - lead + want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), all.begin() + long(first - lead))) << "bit-exact";
    }
}

// On the real clock the 8051 model runs slower than the clock under qemu: the sound still
// reaches the codec (where the mixer falls behind a half plays twice, which the driver logs
// as an underrun) and the command ends.
TEST_F(AhiDevice, PlaySoundOnTheRealClockPlaysAndEnds) {
    SmiAudioChip &chip = Plug(6);
    tavro::SetVirtualClock(false);
    long rc = tavro::RunShellLine("PlaySound SYS:tones.wav");
    tavro::SetVirtualClock(true);
    EXPECT_EQ(rc, 0);
    // The 8051 waits for the driver at each window half it hands over, however slow the
    // host, so the capture is the sound as it is, as on the virtual clock.
    ExpectPlayed(chip.Captured(), Sound("tones.wav"));
}

// The chip as a card of the machine description, as a booted system gets it: what PlaySound
// plays lands in the card's capture file (raw 16-bit little-endian frames).
TEST_F(AhiDevice, DescribedCardCapturesIntoItsFile) {
    std::string folder = tavro::testing::TreeRoot();
    {
        std::ofstream out(folder + "/audio.cards");
        out << "card smiaudio 6\n"
               "record missing.raw\n"
               "capture played.raw other.raw\n"
               "capture played.raw\n";
    }
    AddCardKind(SmiAudioCardKind()); // as the boot program does
    MachineReport report = LoadMachineDescription(folder + "/audio.cards");
    const std::vector<std::string> built = {"smiaudio card in PCI slot 6", "capture: played.raw"};
    EXPECT_EQ(report.built, built);
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_NE(report.errors[0].find(":2: cannot read missing.raw"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[1].find(":3: unexpected \"other.raw\" at the end of the line"), std::string::npos)
        << report.errors[1];
    EXPECT_EQ(tavro::RunShellLine("PlaySound SYS:long.aiff"), 0);
    DropMachine();
    std::vector<int16_t> got;
    FILE *f = fopen((folder + "/played.raw").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    for (int lo, hi; (lo = fgetc(f)) != EOF && (hi = fgetc(f)) != EOF;) got.push_back(int16_t(lo | hi << 8));
    fclose(f);
    ExpectPlayed(got, Sound("long.wav"));
}

} // namespace
