// fluxsid.device opened by name against the floppy card model, with fluxcard.device
// answering where the card is: opens by the settings, register writes and reads on the
// chips' bus, the clock bit and the reset.
#include <hw_fixture.h>
#include <tavro/library_interface.h>
#include <devices/trackdisk.h>
#include <dos/var.h>
#include <interfaces/dos.h>
#include <fluxcard_chip.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace fluxcard;

// Sets up the card model and a shared reply port for each test, and keeps a list of the requests
// that Open got through so that TearDown can close them. Prefs comes before Open, because the
// device looks up the fitted chips at every open.
class FluxsidDevice : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        // fluxcard.device is needed as well: fluxsid.device opens it to learn the card's PCI
        // device and I/O base.
        tavro::testing::InstallModule(FLUXCARD_DEVICE_FILE, "Devs/fluxcard.device");
        tavro::testing::InstallModule(FLUXSID_DEVICE_FILE, "Devs/fluxsid.device");
        dos_.open("dos.library", 0);
        ASSERT_NE(dos_.library(), nullptr);
        idos_ = dos_.get();
    }
    static void TearDownTestSuite() {
        dos_.close();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        port_ = IExec->CreateMsgPort();
        card_ = std::make_unique<FluxCardChip>("fluxcard", CardVariant::MK4, FluxCardChip::Placement{0, 4, 0, 0});
        ASSERT_NE(card_->Pci(), nullptr);
    }
    void TearDown() override {
        // Closed while the card model still exists, and deleted before port_, which is the reply
        // port of all these requests.
        for (IOStdReq *io : opened_) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        }
        IExec->DeleteMsgPort(port_);
        idos_->DeleteVar("fluxcard.prefs", GVF_GLOBAL_ONLY);
        card_.reset();
        HardwareTest::TearDown();
    }
    // Takes effect at the next open, without reloading the device, so one test can try several
    // settings. Units already open are left as they are.
    void Prefs(const char *text) { ASSERT_EQ(idos_->SetVar("fluxcard.prefs", text, -1, GVF_GLOBAL_ONLY), DOSTRUE); }
    // The unit opened, or null with its error in *error.
    IOStdReq *Open(ULONG unit, BYTE *error = nullptr) {
        auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        BYTE e = IExec->OpenDevice("fluxsid.device", unit, reinterpret_cast<IORequest *>(io), 0);
        if (error) *error = e;
        // A request whose open failed is deleted here and kept out of opened_; otherwise TearDown
        // would close a device that was never opened.
        if (e) {
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
            return nullptr;
        }
        opened_.push_back(io);
        return io;
    }
    // Sends one command and waits for it. The defaults suit commands without data, such as
    // CMD_RESET.
    static BYTE Do(IOStdReq *io, UWORD command, APTR data = nullptr, ULONG length = 0) {
        io->io_Command = command;
        io->io_Data = data;
        io->io_Length = length;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }
    static inline tavro::LibraryInterface<DOSIFace> dos_;
    static inline DOSIFace *idos_ = nullptr;
    MsgPort *port_ = nullptr;
    std::unique_ptr<FluxCardChip> card_;
    std::vector<IOStdReq *> opened_;
};

// Both device files, run as programs, say what they are and end with 0.
TEST_F(FluxsidDevice, TheDeviceFilesRunAsProgramsSayTheyAreDevices) {
    for (const char *file : {"DEVS:fluxsid.device", "DEVS:fluxcard.device"}) {
        EXPECT_EQ(tavro::RunShellLine(std::string(file) + " >RAM:run-out"), 0) << file;
        std::ifstream in(tavro::HostPath("RAM:") + "/run-out");
        std::stringstream text;
        text << in.rdbuf();
        // The text must match exactly, including the line feed at its end.
        EXPECT_EQ(text.str(), "This is a device! Don't run me!\n") << file;
    }
}

TEST_F(FluxsidDevice, UnitsOpenOnlyForTheSidsTheSettingsFit) {
    // The fifth and sixth fields say which chips are fitted: 1 0 allows unit 0 and refuses unit 1.
    Prefs("2 1 6 6 1 0 1 1");
    BYTE error = 0;
    EXPECT_NE(Open(0), nullptr);
    EXPECT_EQ(Open(1, &error), nullptr);
    EXPECT_EQ(error, IOERR_OPENFAIL);
    // There are just two chips, so unit 2 is refused by its number, before the settings are asked
    // about it.
    EXPECT_EQ(Open(2, &error), nullptr);
    EXPECT_EQ(error, IOERR_OPENFAIL);
    // Seven fields in 13 characters: reading ends after the sixth, so the missing last field
    // doesn't matter.
    Prefs("2 1 6 6 1 1 1"); // no minimum length, unlike the card's own reading
    EXPECT_NE(Open(1), nullptr);
    // The text ends right after the fourth field, so neither chip counts as fitted. Unit 0 is
    // still open from above, yet a new open is refused.
    Prefs("2 1 6 6");
    EXPECT_EQ(Open(0, &error), nullptr) << "a field without its blank fits no SID";
}

TEST_F(FluxsidDevice, PairsGoToTheUnitsChipAndBack) {
    Prefs("2 1 6 6 1 1 1 1");
    IOStdReq *second = Open(1);
    ASSERT_NE(second, nullptr);
    UBYTE pair[2] = {24, 15};
    ASSERT_EQ(Do(second, CMD_WRITE, pair, 2), 0);
    // 0x98 is 0x80 for the second chip plus register 24 (0x18); the read bit 0x20 and the clock
    // bit 0x40 are clear.
    EXPECT_EQ(card_->SidAddress(), 0x98);
    EXPECT_EQ(card_->SidRegister(1, 24), 15);
    EXPECT_EQ(card_->SidRegister(0, 24), 0);
    UBYTE three[3] = {24, 15, 1};
    const size_t writes = card_->SidWrites().size();
    // An odd length isn't an error: the command answers 0 and the number of writes shows that
    // nothing reached the chip.
    ASSERT_EQ(Do(second, CMD_WRITE, three, 3), 0);
    EXPECT_EQ(card_->SidWrites().size(), writes) << "an odd count moves nothing";
    card_->SetSidRegister(1, 5, 0x77);
    card_->SetSidRegister(1, 6, 0x12);
    // Two pairs in one read: the even bytes name the registers, and the odd bytes are filled in.
    UBYTE reads[4] = {5, 0, 6, 0};
    ASSERT_EQ(Do(second, CMD_READ, reads, 4), 0);
    EXPECT_EQ(reads[1], 0x77) << "the third data read holds the value";
    EXPECT_EQ(reads[3], 0x12);
    EXPECT_EQ(card_->Bank(), FC_BANK_NORMAL);
    UBYTE odd[3] = {5, 0, 0};
    ASSERT_EQ(Do(second, CMD_READ, odd, 3), 0);
    // Register 5 still holds 0x77, so the untouched 0 shows that no read took place.
    EXPECT_EQ(odd[1], 0);
}

TEST_F(FluxsidDevice, TheNtscClockRidesOnEveryAddressUntilTheReset) {
    Prefs("2 1 6 6 1 1 1 1");
    IOStdReq *first = Open(0);
    ASSERT_NE(first, nullptr);
    // Command 11 sets the clock. The device tests io_Data for null and doesn't follow it, so 1
    // serves as a plain "NTSC".
    ASSERT_EQ(Do(first, 11, reinterpret_cast<APTR>(1)), 0);
    UBYTE pair[2] = {4, 0x41};
    ASSERT_EQ(Do(first, CMD_WRITE, pair, 2), 0);
    // 0x40 for the NTSC clock plus register 4.
    EXPECT_EQ(card_->SidAddress(), 0x44);
    const size_t before = card_->SidWrites().size();
    ASSERT_EQ(Do(first, CMD_RESET), 0);
    const std::vector<SidWrite> &w = card_->SidWrites();
    ASSERT_EQ(w.size(), before + 32);
    for (int r = 0; r < 32; r++) {
        EXPECT_EQ(w[before + r].reg, r);
        EXPECT_EQ(w[before + r].value, 0);
        EXPECT_EQ(w[before + r].chip, 0);
        // The reset clears the registers first and the clock setting last, so its own 32 writes
        // still carry the NTSC bit.
        EXPECT_TRUE(w[before + r].ntsc) << r;
    }
    ASSERT_EQ(Do(first, CMD_WRITE, pair, 2), 0);
    EXPECT_FALSE(card_->SidWrites().back().ntsc) << "the reset ends on the PAL clock";
    EXPECT_EQ(card_->SidAddress(), 0x04);
}

} // namespace
