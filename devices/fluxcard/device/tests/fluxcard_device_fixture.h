#ifndef FLUXCARD_DEVICE_FIXTURE_H
#define FLUXCARD_DEVICE_FIXTURE_H
// fluxcard.device opened by name against card models plugged on the bus: the cards, their
// disks, the settings variable and the opened requests of one test.
#include <hw_fixture.h>
#include <tavro/library_interface.h>
#include <devices/newstyle.h>
#include <devices/trackdisk.h>
#include <dos/var.h>
#include <interfaces/dos.h>
#include <fluxcard_chip.h>
#include <fluxcard/device_commands.h>

#include <memory>
#include <string>
#include <vector>

namespace fluxcard_test {

using namespace fluxcard;

constexpr int kMsdosDD = 2, kMsdosHD = 3;
// Two 3.5-inch 80-track drives with change lines. The default settings make drive 0 a
// 5.25-inch drive, whose pulse classes do not fit 3.5-inch double-density disks.
constexpr const char *kThreeAndAHalfPrefs = "1 1 12 12 0 0 1 1";

inline std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (auto &b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

class FluxcardDevice : public tavro::testing::HardwareTest {
protected:
    // dos.library stays loaded for the run once opened, so it is opened before any
    // test's memory count.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(FLUXCARD_DEVICE_FILE, "Devs/fluxcard.device");
        dos_.open("dos.library", 0);
        ASSERT_NE(dos_.library(), nullptr);
        idos_ = dos_.get();
        ASSERT_NE(idos_, nullptr);
    }
    static void TearDownTestSuite() {
        dos_.close();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
        SetPrefs(kThreeAndAHalfPrefs);
    }
    void TearDown() override {
        CloseAll();
        IExec->DeleteMsgPort(port_);
        cards_.clear();
        SetPrefs(nullptr);
        HardwareTest::TearDown();
    }
    // The settings variable as the next unit creation reads it; null removes it.
    static void SetPrefs(const char *value) {
        if (value) ASSERT_EQ(idos_->SetVar("fluxcard.prefs", value, -1, GVF_GLOBAL_ONLY), DOSTRUE);
        else idos_->DeleteVar("fluxcard.prefs", GVF_GLOBAL_ONLY);
    }
    FluxCardChip &Plug(CardVariant v, UBYTE device, UWORD subsystem = 0) {
        cards_.push_back(std::make_unique<FluxCardChip>("fluxcard", v, FluxCardChip::Placement{0, device, 0, subsystem}));
        EXPECT_NE(cards_.back()->Pci(), nullptr);
        return *cards_.back();
    }
    // A disk of the row holding image, in drive d of the card.
    void Insert(FluxCardChip &card, int d, int row, const std::vector<uint8_t> &image) {
        auto disk = std::make_unique<FluxDisk>();
        std::string error;
        ASSERT_TRUE(disk->FromImage(row, image, true, error)) << error;
        card.InsertDisk(d, std::move(disk));
    }
    // Unit 0 of the row with a disk of image in drive 0; null when it does not open.
    IOStdReq *OpenOnDisk(FluxCardChip &card, int row, const std::vector<uint8_t> &image) {
        Insert(card, 0, row, image);
        return Open(0, ULONG(row));
    }
    IOStdReq *Open(ULONG unit, ULONG flags, BYTE *error = nullptr) {
        auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        BYTE e = IExec->OpenDevice("fluxcard.device", unit, reinterpret_cast<IORequest *>(io), flags);
        if (error) *error = e;
        if (e) {
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
            return nullptr;
        }
        opened_.push_back(io);
        return io;
    }
    void CloseAll() {
        for (IOStdReq *io : opened_) {
            IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
            IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
        }
        opened_.clear();
    }
    // actual: io_Actual as the request is sent (the 64-bit read's high offset word).
    static BYTE Do(IOStdReq *io, UWORD command, APTR data = nullptr, ULONG length = 0, ULONG offset = 0,
                   ULONG actual = 0) {
        io->io_Command = command;
        io->io_Data = data;
        io->io_Length = length;
        io->io_Offset = offset;
        io->io_Actual = actual;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }
    static inline tavro::LibraryInterface<DOSIFace> dos_;
    static inline DOSIFace *idos_ = nullptr;
    MsgPort *port_ = nullptr;
    std::vector<std::unique_ptr<FluxCardChip>> cards_;
    std::vector<IOStdReq *> opened_;
};

} // namespace fluxcard_test

#endif
