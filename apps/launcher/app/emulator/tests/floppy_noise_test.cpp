// The floppy-noise process run as the launcher runs it, in the drawer of its drive sounds:
// its workers ask the emulator's stand-in for the drive lights and play the sounds through
// the AUDIO: device, ahi.device and smiaudio.audio into the audio chip model, whose output
// is compared with sox's quarter-volume copies of the sounds ("Audio:VOLUME/16").
#include "../../tests/launcher_fixture.h"
#include "sound_samples.h"
#include <smiaudio/smiaudio_chip.h>
#include <devices/timer.h>
#include <algorithm>
#include <cstdlib>

namespace {

using tavro::hw::SmiAudioChip;

std::vector<int16_t> Quarter(const char *name) {
    std::vector<int16_t> s = ReadWav(std::string(QUARTER_DIR) + "/" + name + ".wav");
    EXPECT_FALSE(s.empty()) << name;
    return s;
}

// Where `want` lies in `got` from `from` on (whole frames, within one step), or npos.
size_t Find(const std::vector<int16_t> &got, size_t from, const std::vector<int16_t> &want) {
    for (size_t at = from; !want.empty() && at + want.size() <= got.size(); at += 2) {
        size_t i = 0;
        while (i < want.size() && std::abs(got[at + i] - want[i]) <= 1) i++;
        if (i == want.size()) return at;
    }
    return std::string::npos;
}

class FloppyTest : public LauncherTest {
protected:
    static void SetUpTestSuite() {
        using tavro::testing::InstallModule;
        InstallModule(SMIAUDIO_FILE, "Devs/AHI/smiaudio.audio");
        InstallModule(AHI_DEVICE_FILE, "Devs/ahi.device");
        InstallModule(MODES_FILE, "Devs/AudioModes/SMIAUDIO");
        InstallModule(AUDIO_HANDLER_FILE, "L/audio-handler");
        InstallModule(AUDIO_MOUNT_FILE, "Devs/Mount/AUDIO");
        for (const char *s : {"startup", "click", "spin"}) {
            const std::string file = std::string("drive_") + s + "_LOUD.aiff";
            InstallModule((std::string(SOUNDS_DIR) + "/" + file).c_str(), ("Work/emulaunch_FloppySounds/" + file).c_str());
        }
        LauncherTest::SetUpTestSuite();
    }
    void TearDown() override {
        if (PortExists("emulaunch-floppy")) tavro::RunShellLine("RexxSend emulaunch-floppy QUIT >Nil:");
        EXPECT_TRUE(AwaitPort("emulaunch-floppy", false));
        LauncherTest::TearDown();
    }
    // The process started from that drawer, its output into T:floppy.out.
    static void StartFloppyProcess(const char *drawer) {
        Remove("T:floppy.out");
        ASSERT_EQ(tavro::RunShellLine(std::string("CD ") + drawer + "\nRun <Nil: >T:floppy.out C:emulaunch -DO-FLOPPY-"), 0);
        ASSERT_TRUE(AwaitPort("emulaunch-floppy", true));
    }
    static LONG Tell(const char *command) {
        return tavro::RunShellLine(std::string("RexxSend emulaunch-floppy ") + command + " >Nil:");
    }
    // The system time through timer.device: set to `to` when given; the time before.
    static TimeVal SystemTime(const TimeVal *to = nullptr) {
        MsgPort *port = IExec->CreateMsgPort();
        auto *tr = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
        TimeVal now{};
        if (IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &tr->Request, 0) == 0) {
            tr->Request.io_Command = TR_GETSYSTIME;
            IExec->DoIO(&tr->Request);
            now = tr->Time;
            if (to) {
                tr->Request.io_Command = TR_SETSYSTIME;
                tr->Time = *to;
                IExec->DoIO(&tr->Request);
            }
            IExec->CloseDevice(&tr->Request);
        } else {
            ADD_FAILURE() << "timer.device does not open";
        }
        IExec->DeleteIORequest(&tr->Request);
        IExec->DeleteMsgPort(port);
        return now;
    }
    static long LightQueries(int drive) {
        long n = 0;
        for (const std::string &c : Commands(ReadFile("T:uae-standin.log")))
            if (c == "QUERY LED_DF" + std::to_string(drive)) n++;
        return n;
    }
};

// Drive 0's light answers off, on, on, on, then off: the worker sees each answer one pass
// late and plays the start-up sound, a click and a spin, and nothing else; drive 1 stays
// dark and silent. "quit" in small letters is no command to end.
TEST_F(FloppyTest, DriveSoundsFollowTheLightIntoTheAudioChip) {
    SmiAudioChip chip("smi", SmiAudioChip::Placement{0, 6, 0, 0});
    ASSERT_NE(chip.Pci(), nullptr);
    StartEmulator("LED0=01110");
    StartFloppyProcess("SYS:Work");
    for (int i = 0; i < 100; i++) IDOS->Delay(1);
    EXPECT_EQ(LightQueries(0), 0) << "nothing is asked before STARTED";
    EXPECT_EQ(Tell("STARTED"), 0);
    for (int i = 0; i < 3000 && LightQueries(0) < 6; i++) IDOS->Delay(1);
    ASSERT_GE(LightQueries(0), 6);
    EXPECT_EQ(Tell("STOPPED"), 0);
    for (int i = 0; i < 100; i++) IDOS->Delay(1);
    const long asked = LightQueries(0);
    for (int i = 0; i < 100; i++) IDOS->Delay(1);
    EXPECT_EQ(LightQueries(0), asked) << "stopped: no more queries";
    EXPECT_GE(LightQueries(1), 3);
    EXPECT_EQ(Tell("quit"), 0);
    Pass();
    EXPECT_TRUE(PortExists("emulaunch-floppy"));
    EXPECT_EQ(Tell("QUIT"), 0);
    EXPECT_TRUE(AwaitPort("emulaunch-floppy", false));
    EXPECT_EQ(ReadFile("T:floppy.out"), "");

    const std::vector<int16_t> got = chip.Captured();
    size_t at = 0;
    std::vector<std::pair<size_t, size_t>> heard;
    for (const char *name : {"startup", "click", "spin"}) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> want = Quarter(name);
        const size_t found = Find(got, at, want);
        ASSERT_NE(found, std::string::npos) << "not heard after sample " << at << " of " << got.size();
        heard.push_back({found, found + want.size()});
        at = found + want.size();
    }
    // Between and after them only silence: no sound twice, none from drive 1.
    size_t gap = 0;
    for (const auto &[from, to] : heard) {
        for (size_t i = gap; i < from; i++) ASSERT_EQ(got[i], 0) << "sample " << i;
        gap = to;
    }
    for (size_t i = gap; i < got.size(); i++) ASSERT_EQ(got[i], 0) << "sample " << i;
}

// While a light stays on, each click is followed by 2 to 10 spins, and each run of spins
// differs from the one before by at most 4. The workers seed their chance with the time
// they start at; the clock is set to a start whose run begins at the fewest spins and
// soon comes back near them, so that a short run shows the lower bound. Drive 1 stays
// dark and draws nothing.
TEST_F(FloppyTest, ClicksComeWithTwoToTenSpinsBetweenThem) {
    SmiAudioChip chip("smi", SmiAudioChip::Placement{0, 6, 0, 0});
    ASSERT_NE(chip.Pci(), nullptr);
    StartEmulator("LED0=01");
    const TimeVal start{1546041626, 200000}; // 29 December 2026, 00:00:26.2
    const TimeVal before = SystemTime(&start);
    StartFloppyProcess("SYS:Work");
    for (int i = 0; i < 100; i++) IDOS->Delay(1);
    EXPECT_EQ(Tell("STARTED"), 0);
    for (int i = 0; i < 6000 && LightQueries(0) < 24; i++) IDOS->Delay(1);
    EXPECT_EQ(Tell("STOPPED"), 0);
    for (int i = 0; i < 100; i++) IDOS->Delay(1);
    EXPECT_EQ(Tell("QUIT"), 0);
    EXPECT_TRUE(AwaitPort("emulaunch-floppy", false));
    // The clock goes on from the time it had.
    const TimeVal now = SystemTime();
    const UQUAD passed = (UQUAD(now.Seconds) * 1000000 + now.Microseconds) -
                         (UQUAD(start.Seconds) * 1000000 + start.Microseconds);
    const UQUAD back = UQUAD(before.Seconds) * 1000000 + before.Microseconds + passed;
    const TimeVal restored{ULONG(back / 1000000), ULONG(back % 1000000)};
    SystemTime(&restored);
    ASSERT_GE(LightQueries(0), 24);

    // The sounds heard, in order, each found whole with only silence between them: the
    // start-up sound, then "C" for a click and "s" for a spin.
    const std::vector<int16_t> got = chip.Captured();
    const std::vector<int16_t> startup = Quarter("startup"), click = Quarter("click"), spin = Quarter("spin");
    size_t at = Find(got, 0, startup);
    ASSERT_NE(at, std::string::npos) << "the start-up sound";
    for (size_t i = 0; i < at; i++) ASSERT_EQ(got[i], 0) << "sample " << i;
    at += startup.size();
    std::string heard;
    for (;;) {
        const size_t c = Find(got, at, click), s = Find(got, at, spin), next = std::min(c, s);
        if (next == std::string::npos) break;
        for (size_t i = at; i < next; i++) ASSERT_EQ(got[i], 0) << "sample " << i << " after " << heard;
        heard += c < s ? 'C' : 's';
        at = next + (c < s ? click : spin).size();
    }
    for (size_t i = at; i < got.size(); i++) ASSERT_EQ(got[i], 0) << "sample " << i << " after " << heard;
    ASSERT_EQ(heard.substr(0, 1), "C") << heard;

    std::vector<size_t> spins; // between one click and the next
    for (size_t from = 0, to; (to = heard.find('C', from + 1)) != std::string::npos; from = to)
        spins.push_back(to - from - 1);
    ASSERT_GE(spins.size(), 3u) << heard;
    for (size_t k = 0; k < spins.size(); k++) {
        EXPECT_GE(spins[k], 2u) << heard;
        EXPECT_LE(spins[k], 10u) << heard;
        if (k) {
            EXPECT_LE(std::max(spins[k], spins[k - 1]) - std::min(spins[k], spins[k - 1]), 4u) << heard;
        }
    }
    EXPECT_LE(heard.size() - 1 - heard.rfind('C'), 10u) << "spins after the last click: " << heard;
}

// Without its sounds each worker says which one it could not load and ends; the process
// keeps its port until QUIT. A second process finds the port taken and ends at once.
TEST_F(FloppyTest, MissingSoundsEndTheWorkersNotTheProcess) {
    StartFloppyProcess("SYS:");
    Ran second = RunLine("emulaunch -DO-FLOPPY-");
    EXPECT_EQ(second.out, "ERROR: Failed to create TRexx port\n");
    EXPECT_EQ(second.rc, 0);
    for (int i = 0; i < 100; i++) IDOS->Delay(1);
    EXPECT_TRUE(PortExists("emulaunch-floppy"));
    EXPECT_EQ(Tell("QUIT"), 0);
    EXPECT_TRUE(AwaitPort("emulaunch-floppy", false));
    const std::string line = "ERROR:  Failed to load sound \"emulaunch_FloppySounds/drive_startup_LOUD.aiff\".\n";
    EXPECT_EQ(ReadFile("T:floppy.out"), line + line);
}

// The AUDIO: device takes sound files only, at a volume of 0 to 64.
TEST_F(FloppyTest, TheAudioDeviceRefusesWhatItCannotPlay) {
    // From the shell, before anything opened it: what does not play fails its command with
    // the close's error, and no requester asks for a volume AUDIO:.
    WriteFile("SYS:bad.wav", "not a sound file at all");
    WriteFile("SYS:echo-audio", "Echo >AUDIO: hello\n");
    Requesters();
    struct Line {
        const char *line, *said;
    } lines[] = {
        {"Copy SYS:bad.wav AUDIO:", "SYS:bad.wav: object is not of required type\n"},
        {"Execute SYS:echo-audio", "AUDIO:: object is not of required type\n"},
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(l.line);
        const Ran ran = RunLine(l.line);
        EXPECT_EQ(ran.rc, RETURN_ERROR);
        EXPECT_EQ(ran.out, l.said);
    }
    const std::vector<tavro::RequesterRecord> asked = Requesters();
    EXPECT_TRUE(asked.empty()) << (asked.empty() ? "" : asked.front().text);

    struct Case {
        const char *name;
        std::string bytes;
        bool opens, closes;
    };
    const Case cases[] = {
        {"AUDIO:VOLUME/65", "", false, false},
        {"AUDIO:VOLUME/x", "", false, false},
        {"AUDIO:LOUD/3", "", false, false},
        {"AUDIO:", "not a sound file at all", true, false},
        {"AUDIO:VOLUME/0", std::string("FORM\0\0\0\x04" "AIFF", 12), true, false},  // no sound in it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BPTR fh = IDOS->Open(c.name, MODE_NEWFILE);
        EXPECT_EQ(fh != 0, c.opens);
        if (!fh) continue;
        EXPECT_EQ(IDOS->Write(fh, c.bytes.data(), LONG(c.bytes.size())), LONG(c.bytes.size()));
        EXPECT_EQ(IDOS->Close(fh) != DOSFALSE, c.closes);
    }
    EXPECT_EQ(IDOS->Open("AUDIO:", MODE_OLDFILE), 0) << "nothing to read";

}

} // namespace
