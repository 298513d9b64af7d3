// ahi.device and PlaySound where no card is needed: a unit whose mode the database does not
// give, or whose driver is not there, does not open (and says why in the debug log); the
// command refuses what it cannot play, and ends on a card that never plays. Playing through
// a card is tested with the driver (devices/audio/tests).
#include <system_fixture.h>
#include <devices/ahi.h>
#include <tavro/host.h>
#include <fstream>
#include <string>

using tavro::testing::InstallModule;
using tavro::testing::TreeRoot;

namespace {

void WriteTreeFile(const std::string &path, const std::string &bytes) {
    std::ofstream(TreeRoot() + "/" + path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Le(unsigned v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s += char(v >> (8 * i) & 0xFF);
    return s;
}

// A WAV file's header as the format lays it out, then `data` bytes of sound.
std::string Wav(unsigned format, unsigned channels, unsigned rate, unsigned bits, unsigned data) {
    std::string fmt = Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
                      Le(channels * bits / 8, 2) + Le(bits, 2);
    std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(data, 4) + std::string(data, '\0');
    return "RIFF" + Le(unsigned(body.size()), 4) + body;
}

class AhiStandIn : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        InstallModule(AHI_DEVICE_FILE, "Devs/ahi.device");
        InstallModule(PLAYSOUND_PROGRAM_FILE, "C/PlaySound");
        InstallModule(STALLED_AUDIO_FILE, "Devs/AHI/stalled.audio");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36)); // dos keeps what its first open makes
    }
    void SetUp() override {
        SystemTest::SetUp();
        tavro::DebugCapture(true);
        tavro::DebugTake();
    }
    void TearDown() override {
        tavro::DebugCapture(false);
        SystemTest::TearDown();
    }
    static BYTE OpenUnit(ULONG unit) {
        MsgPort *port = IExec->CreateMsgPort();
        auto *io = reinterpret_cast<IORequest *>(IExec->CreateIORequest(port, sizeof(AHIRequest)));
        BYTE error = IExec->OpenDevice(AHINAME, unit, io, 0);
        if (error == 0) IExec->CloseDevice(io);
        IExec->DeleteIORequest(io);
        IExec->DeleteMsgPort(port);
        return error;
    }
};

TEST_F(AhiStandIn, UnitsOpenOnlyWithAModeAndItsDriver) {
    EXPECT_EQ(OpenUnit(0), IOERR_OPENFAIL);
    EXPECT_NE(tavro::DebugTake().find("ahi.device: unit 0 has no audio mode (0 in DEVS:AudioModes)"), std::string::npos);
    std::string modes = TreeRoot() + "/Devs/AudioModes";
    ASSERT_EQ(system(("mkdir -p " + modes).c_str()), 0);
    WriteTreeFile("Devs/AudioModes/TEST",
                  "; comment\n"
                  "\n"
                  "0x00401000 nosuch.audio second mode\n"
                  "0x00400000   nosuch.audio\tfirst mode\n"
                  "0x00402000 /host/evil.audio a path\n"
                  "0x00403000 LIBS:evil.audio a volume\n"
                  "mode nosuch.audio no ID\n"
                  "0x00401000 other.audio the same ID again\n");
    EXPECT_EQ(OpenUnit(1), IOERR_OPENFAIL);
    std::string log = tavro::DebugTake();
    for (const char *said : {"ahi.device: DEVS:AudioModes/TEST:5: the driver is named by a path, not a file of DEVS:AHI/",
                             "ahi.device: DEVS:AudioModes/TEST:6: the driver is named by a path, not a file of DEVS:AHI/",
                             "ahi.device: DEVS:AudioModes/TEST:7: the line does not start with a mode ID",
                             "ahi.device: DEVS:AudioModes/TEST:8: mode 0x00401000 is listed twice",
                             // Unit 1 is the second mode by ID, whatever the order of the lines.
                             "ahi.device: unit 1: the driver DEVS:AHI/nosuch.audio does not open"})
        EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
    EXPECT_EQ(OpenUnit(2), IOERR_OPENFAIL);
    EXPECT_NE(tavro::DebugTake().find("ahi.device: unit 2 has no audio mode (2 in DEVS:AudioModes)"), std::string::npos);
    EXPECT_EQ(OpenUnit(AHI_UNITS), IOERR_OPENFAIL);

    // A request too short for the device's fields is refused before anything is read.
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = reinterpret_cast<IORequest *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    EXPECT_EQ(IExec->OpenDevice(AHINAME, 0, io, 0), IOERR_BADLENGTH);
    IExec->DeleteIORequest(io);
    IExec->DeleteMsgPort(port);
}

TEST_F(AhiStandIn, PlaySoundRefusesWhatItCannotPlay) {
    ASSERT_EQ(system(("mkdir -p " + TreeRoot() + "/Sounds").c_str()), 0);
    WriteTreeFile("Sounds/text.wav", "just some text, no sound");
    WriteTreeFile("Sounds/eight.wav", Wav(1, 2, 22050, 8, 64));
    WriteTreeFile("Sounds/float.wav", Wav(3, 2, 48000, 32, 64));
    WriteTreeFile("Sounds/six.wav", Wav(1, 6, 48000, 16, 64));
    WriteTreeFile("Sounds/empty.wav", Wav(1, 2, 48000, 16, 0));
    WriteTreeFile("Sounds/fast.wav", Wav(1, 2, 0x40000000, 16, 64));
    WriteTreeFile("Sounds/good.wav", Wav(1, 2, 48000, 16, 64));
    std::string cut = Wav(1, 2, 48000, 16, 64);
    WriteTreeFile("Sounds/cut.wav", cut.substr(0, 40)); // the data chunk's header is cut off
    InstallModule(SOUNDS_DIR "/24bit.wav", "Sounds/24bit.wav");
    InstallModule(SOUNDS_DIR "/three.wav", "Sounds/three.wav");
    struct Case {
        const char *args, *said;
        long rc;
    } cases[] = {
        {"SYS:Sounds/none.wav", "PlaySound: SYS:Sounds/none.wav: object not found\n", 10},
        {"SYS:Sounds/text.wav", "PlaySound: SYS:Sounds/text.wav: the file is neither a WAV nor an AIFF file\n", 10},
        {"SYS:Sounds/eight.wav", "PlaySound: SYS:Sounds/eight.wav: only 16-bit samples are played\n", 10},
        {"SYS:Sounds/float.wav", "PlaySound: SYS:Sounds/float.wav: only PCM samples are played\n", 10},
        {"SYS:Sounds/six.wav", "PlaySound: SYS:Sounds/six.wav: only one or two channels are played\n", 10},
        {"SYS:Sounds/empty.wav", "PlaySound: SYS:Sounds/empty.wav: the file holds no sound\n", 10},
        {"SYS:Sounds/fast.wav", "PlaySound: SYS:Sounds/fast.wav: the sample rate is above 768000\n", 10},
        {"SYS:Sounds/cut.wav", "PlaySound: SYS:Sounds/cut.wav: the file has no sound data\n", 10},
        // sox writes these in the extensible format, with PCM as its sub-format.
        {"SYS:Sounds/24bit.wav", "PlaySound: SYS:Sounds/24bit.wav: only 16-bit samples are played\n", 10},
        {"SYS:Sounds/three.wav", "PlaySound: SYS:Sounds/three.wav: only one or two channels are played\n", 10},
        {"SYS:Sounds/good.wav UNIT=4", "PlaySound: UNIT is a number from 0 to 3\n", 10},
        {"SYS:Sounds/good.wav VOLUME=-1", "PlaySound: VOLUME is a percentage from 0 to 400\n", 10},
        {"SYS:Sounds/good.wav", "PlaySound: ahi.device unit 0 does not open (error -1)\n", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(tavro::RunShellLine(std::string("PlaySound >RAM:said ") + c.args), c.rc);
        EXPECT_EQ(tavro::testing::ReadDosFile("RAM:said"), c.said);
    }
}

// A card that starts but never takes a sample: without an end PlaySound would wait for its
// first request for ever; it gives up after 10 seconds (of the virtual clock here) and says
// so. A file whose rate the audio system refuses (above 8 times the card's 48 kHz) is named
// with the reason.
TEST_F(AhiStandIn, PlaySoundSaysWhyACardDoesNotPlay) {
    ASSERT_EQ(system(("mkdir -p " + TreeRoot() + "/Devs/AudioModes " + TreeRoot() + "/Sounds").c_str()), 0);
    WriteTreeFile("Devs/AudioModes/STALLED", "0x00100000 stalled.audio a card that never plays\n");
    WriteTreeFile("Sounds/good.wav", Wav(1, 2, 48000, 16, 64));
    InstallModule(SOUNDS_DIR "/fast.wav", "Sounds/fast.wav");
    EXPECT_EQ(tavro::RunShellLine("PlaySound >RAM:said SYS:Sounds/good.wav"), 10);
    EXPECT_EQ(tavro::testing::ReadDosFile("RAM:said"),
              "PlaySound: the sound stopped: the card took nothing for 10 seconds\n");
    EXPECT_EQ(tavro::RunShellLine("PlaySound >RAM:said SYS:Sounds/fast.wav"), 10);
    EXPECT_EQ(tavro::testing::ReadDosFile("RAM:said"),
              "PlaySound: SYS:Sounds/fast.wav: not played (error 3: the audio system does not play a sample rate of "
              "400000 Hz)\n");
    ASSERT_EQ(system(("rm -f " + TreeRoot() + "/Devs/AudioModes/STALLED").c_str()), 0);
}

} // namespace
