// fluxjoystick.driver loaded by name through TavroInput's stand-in, against the floppy
// card model: the device record, ports started and stopped, direction lines and buttons
// reported once per change, and SID reads running beside the polls.
#include <hw_fixture.h>
#include <tavro/library_interface.h>
#include <devices/trackdisk.h>
#include <dos/var.h>
#include <devices/timer.h>
#include <interfaces/dos.h>
#include <interfaces/timer.h>
#include <fluxcard_chip.h>
#include <tavroinput.h>

#include <memory>
#include <vector>

namespace {

using namespace fluxcard;
using Event = tavro::TavroInput::Event;

// Laid over the pointer that ReadPort answers, so order and widths matter: with four-byte fields,
// x sits at byte 8 and y at byte 12.
struct PortState {
    ULONG first, second;
    LONG x, y;
};

// The system time as timer.device answers it.
TimeVal SystemTime() {
    // Stays zero if timer.device can't be opened; the upper bound on an event's time stamp would
    // then fail in the test that brackets it.
    TimeVal t = {0, 0};
    MsgPort *port = IExec->CreateMsgPort();
    auto *req = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    if (req && IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &req->Request, 0) == 0) {
        auto *timer = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(&req->Request.io_Device->dd_Library, "main", 1, nullptr));
        if (timer) timer->GetSysTime(&t);
        IExec->DropInterface(reinterpret_cast<Interface *>(timer));
        IExec->CloseDevice(&req->Request);
    }
    IExec->DeleteIORequest(&req->Request);
    IExec->DeleteMsgPort(port);
    return t;
}

// Packs a time the way the driver stamps events: 65537 s and 250000 µs give 1 << 16 | 250, or
// 0x000100FA. The seconds wrap every 65536, so two stamps compare in order as long as no wrap lies
// between them.
ULONG Stamp(const TimeVal &t) { return ((t.Seconds % 65536) << 16) | (t.Microseconds / 1000); }

// Installs the three modules once for the suite, but builds the card model and loads the driver
// anew for each test. A test calls Load before it uses Driver() or Run(), because the settings
// have to be in place when the driver comes up.
class FluxjoystickDriver : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(FLUXCARD_DEVICE_FILE, "Devs/fluxcard.device");
        tavro::testing::InstallModule(FLUXSID_DEVICE_FILE, "Devs/fluxsid.device");
        tavro::testing::InstallModule(FLUXJOYSTICK_DRIVER_FILE, "Libs/fluxjoystick.driver");
        // Kept open for the whole suite, since Load and TearDown both reach the settings variable
        // through this interface.
        dos_.open("dos.library", 0);
        ASSERT_NE(dos_.library(), nullptr);
        idos_ = dos_.get();
    }
    static void TearDownTestSuite() {
        dos_.close();
    }
    void SetUp() override {
        HardwareTest::SetUp();
        card_ = std::make_unique<FluxCardChip>("fluxcard", CardVariant::MK4, FluxCardChip::Placement{0, 4, 0, 0});
        ASSERT_NE(card_->Pci(), nullptr);
    }
    // The driver goes first, while the card model it talks to still exists. The variable is
    // deleted so that the next test can't inherit these settings.
    void TearDown() override {
        input_.Unload();
        idos_->DeleteVar("fluxcard.prefs", GVF_GLOBAL_ONLY);
        card_.reset();
        HardwareTest::TearDown();
    }
    // Stores the settings, then loads the driver. The length -1 lets SetVar measure the string
    // itself. A failed ASSERT here leaves Load alone, so the calling test runs on with the failure
    // recorded.
    void Load(const char *prefs) {
        ASSERT_EQ(idos_->SetVar("fluxcard.prefs", prefs, -1, GVF_GLOBAL_ONLY), DOSTRUE);
        ASSERT_TRUE(input_.Load("fluxjoystick.driver"));
    }
    TVIDriverIFace *Driver() { return input_.Driver(); }
    // Polls for about ms milliseconds of virtual time, then the events they reported.
    std::vector<Event> Run(int ms) {
        // The clock counts microseconds; the cast widens ms before the multiplication, so long
        // runs don't overflow an int.
        tavro::AdvanceClock(UQUAD(ms) * 1000);
        return input_.TakeEvents();
    }
    static inline tavro::LibraryInterface<DOSIFace> dos_;
    static inline DOSIFace *idos_ = nullptr;
    std::unique_ptr<FluxCardChip> card_;
    tavro::TavroInput input_;
};

TEST_F(FluxjoystickDriver, TheDriverDescribesItsTwoPorts) {
    Load("2 1 6 6 0 0 1 1");
    TVIDriverBase *base = input_.Base();
    EXPECT_STREQ(base->tvi_Name, "TVI_fluxjoystick");
    EXPECT_EQ(base->tvi_Word, 1);
    // A single id stands for the whole device: 0x301 is accepted as a port in the tests below but
    // isn't listed here.
    ASSERT_EQ(input_.DeviceIds(), std::vector<ULONG>{0x300});
    // The record is read as longwords, so an index is the byte offset divided by four: record[3]
    // is at 12, 0x30 / 4 is index 12 and 0x48 / 4 is index 18.
    const ULONG *record = static_cast<const ULONG *>(reinterpret_cast<TVIDeviceNode *>(base->tvi_Devices.mlh_Head)->data);
    EXPECT_STREQ(reinterpret_cast<const char *>(record[1]), "fluxjoystick");
    EXPECT_EQ(record[3], 0x00350001u);
    EXPECT_EQ(record[0x30 / 4], 1u);
    // This longword is itself an address, leading to a second array of longwords.
    const ULONG *tags = reinterpret_cast<const ULONG *>(record[0x48 / 4]);
    EXPECT_EQ(tags[0], 0x80C00101u);
    EXPECT_EQ(tags[3], 16u);
    // One past the two ports 0x300 and 0x301, so the start is refused with 0.
    EXPECT_EQ(Driver()->StartPort(0x302), 0u);
    EXPECT_EQ(Driver()->StopPort(0x300), 0u) << "nothing started";
    EXPECT_EQ(Driver()->Constant9(), 3u);
}

TEST_F(FluxjoystickDriver, ALinePulledLowIsReportedOnce) {
    Load("2 1 6 6 0 0 1 1");
    ASSERT_EQ(Driver()->SetPortOption(0x300, 1), 1u);
    ASSERT_EQ(Driver()->StartPort(0x300), 1u);
    EXPECT_EQ(Driver()->StartPort(0x300), 0u) << "already running";
    // Sets the baseline: a port at rest reports nothing after its start, so events seen later come
    // from the changes made below.
    EXPECT_TRUE(Run(100).empty()) << "lines at rest: X 0, Y 0";
    card_->joystick[0].directions = 0x08; // Y-
    // The two stamps bracket the run, so the event's own stamp has to fall between them.
    const ULONG before = Stamp(SystemTime());
    std::vector<Event> e = Run(200);
    const ULONG after = Stamp(SystemTime());
    // The line stays low for the whole 200 ms, so a single event shows that later polls don't
    // repeat an unchanged state.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, ULONG(TVI_EVENT_AXIS));
    EXPECT_EQ(e[0].index, 3u);
    EXPECT_EQ(e[0].value, -32768);
    EXPECT_EQ(e[0].deviceId, 0x300u);
    auto *state = static_cast<PortState *>(Driver()->ReadPort(0x300));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->y, -32768);
    EXPECT_EQ(state->x, 0);
    // The time stamp: seconds mod 65536 in the high half, milliseconds in the low.
    EXPECT_GE(e[0].timeStamp, before);
    EXPECT_LE(e[0].timeStamp, after);
    EXPECT_LE(e[0].timeStamp & 0xFFFF, 999u);
    // One assignment both releases Y- and pulls X+ (0x01), and the button follows. That makes
    // three changes, expected as Y back to 0, then X at 32767, then the button.
    card_->joystick[0].directions = 0x01;
    card_->joystick[0].first = true;
    e = Run(100);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].index, 3u);
    EXPECT_EQ(e[0].value, 0);
    EXPECT_EQ(e[1].index, 2u);
    EXPECT_EQ(e[1].value, 32767);
    EXPECT_EQ(e[2].kind, ULONG(TVI_EVENT_BUTTON));
    EXPECT_EQ(e[2].index, 0u);
    EXPECT_EQ(e[2].value, 1);
    ASSERT_EQ(Driver()->StopPort(0x300), 1u);
    // Stopping the last running port must give back what the start opened.
    EXPECT_EQ(input_.OpenContexts(), 0);
}

TEST_F(FluxjoystickDriver, PortOneReadsTheHighNibbleAndTheSecondButtonsWithoutSids) {
    Load("2 1 6 6 0 0 1 1"); // no SID: second buttons at +0xD0 in the SID bank
    // Port 1 is set up and started before port 0 on purpose: the order checked further down then
    // can't come from the order of the starts.
    ASSERT_EQ(Driver()->SetPortOption(0x301, 1), 1u);
    ASSERT_EQ(Driver()->SetPortOption(0x300, 1), 1u);
    ASSERT_EQ(Driver()->StartPort(0x301), 1u);
    ASSERT_EQ(Driver()->StartPort(0x300), 1u);
    // Lets both ports settle and drops whatever they report, so the next run holds just the
    // changes made after it.
    Run(60);
    card_->joystick[1].directions = 0x02; // X-
    card_->joystick[1].second = true;
    std::vector<Event> e = Run(100);
    ASSERT_EQ(e.size(), 2u);
    for (const Event &ev : e) EXPECT_EQ(ev.deviceId, 0x301u);
    EXPECT_EQ(e[0].value, -32768);
    EXPECT_EQ(e[1].kind, ULONG(TVI_EVENT_BUTTON));
    EXPECT_EQ(e[1].index, 1u);
    // Clearing the whole port releases X- and the second button together: two events from port 1,
    // which with port 0's press make the three expected.
    card_->joystick[1] = {};
    card_->joystick[0].second = true;
    e = Run(100);
    ASSERT_EQ(e.size(), 3u) << "port 1 released, port 0's second button";
    EXPECT_EQ(e[0].deviceId, 0x300u) << "port 0 is polled first";
    EXPECT_EQ(e[0].index, 1u);
    EXPECT_EQ(e[0].value, 1);
    EXPECT_EQ(card_->Bank(), FC_BANK_NORMAL) << "the poll leaves the normal bank";
    // Stopping port 0 keeps the timer for port 1.
    ASSERT_EQ(Driver()->StopPort(0x300), 1u);
    card_->joystick[1].directions = 0x04; // Y+
    e = Run(100);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].deviceId, 0x301u);
    EXPECT_EQ(e[0].value, 32767);
    ASSERT_EQ(Driver()->StopPort(0x301), 1u);
    // Releasing Y+ is a change that a running poll would report, so an empty list proves that
    // polling has ended.
    card_->joystick[1].directions = 0;
    EXPECT_TRUE(Run(100).empty()) << "no polls once both ports stopped";
}

// With SIDs fitted a port's second button is the paddle register of its chip, read through
// fluxsid.device; SID reads of a program run beside the polls and both see their bank.
TEST_F(FluxjoystickDriver, SecondButtonsThroughTheSidsBesideAProgramsSidReads) {
    Load("2 1 12 12 1 1 1 1"); // at least 16 characters, or fluxcard.device takes its defaults
    ASSERT_EQ(Driver()->SetPortOption(0x300, 1), 1u);
    ASSERT_EQ(Driver()->StartPort(0x300), 1u);
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    // Unit 1 is the second chip, while port 0's button is read from the first. A read that landed
    // on the wrong chip would show up in one of the two results.
    ASSERT_EQ(IExec->OpenDevice("fluxsid.device", 1, reinterpret_cast<IORequest *>(io), 0), 0);
    card_->SetSidRegister(1, 7, 0x5A);
    card_->joystick[0].second = true;
    int pressed = 0;
    for (int round = 0; round < 20; round++) {
        // Built anew each round with a zero value byte, so an answer left from the round before
        // can't pass for a fresh read.
        UBYTE pair[2] = {7, 0};
        io->io_Command = CMD_READ;
        io->io_Data = pair;
        io->io_Length = 2;
        IExec->DoIO(reinterpret_cast<IORequest *>(io));
        EXPECT_EQ(pair[1], 0x5A) << round;
        for (const Event &e : Run(7)) pressed += e.kind == ULONG(TVI_EVENT_BUTTON) && e.index == 1 && e.value == 1;
    }
    // The button is held through all 20 rounds of 7 ms. One press in 140 ms means no poll took a
    // wrong value for a release and then reported a second press.
    EXPECT_EQ(pressed, 1);
    // Gives the poll time to write the address register last; the program's own read leaves 0x80 |
    // 0x20 | 7, or 0xA7, there.
    Run(30);
    EXPECT_EQ(card_->SidAddress(), 0x20 | 0x19) << "the poll read the first chip's paddle register";
    IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
    ASSERT_EQ(Driver()->StopPort(0x300), 1u);
}

} // namespace
