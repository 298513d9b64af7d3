#ifndef INPUT_TESTS_INPUT_FIXTURE_H
#define INPUT_TESTS_INPUT_FIXTURE_H
// input.device and keyboard.device from the test tree, the PS/2 keyboard model behind
// them and the platform's game port. A recording handler at the top of the chain keeps
// every event it sees. Both devices stay loaded once they are: one system per test.
#include <hw_fixture.h>
#include <task_harness.h>
#include <i8042/i8042_chip.h>
#include <devices/gameport.h>
#include <devices/input.h>
#include <devices/keyboard.h>
#include <devices/newstyle.h>
#include <interfaces/input.h>
#include <tavro/gameport_host.h>
#include <tavro/hw.h>
#include <memory>
#include <vector>

namespace input_test {

struct Seen {
    UBYTE cls, subclass;
    UWORD code, qualifier;
    WORD x, y;
    APTR address;
    TimeVal time;
    ExtKeyHistory history; // class 24: the record the event pointed at, as it was then
};

struct Recorder {
    std::vector<Seen> events;
    bool consume = false;
    int calls = 0;
};

inline InputEvent *Record(InputEvent *events, APTR data) {
    auto *r = static_cast<Recorder *>(data);
    r->calls++;
    for (InputEvent *e = events; e; e = e->ie_NextEvent) {
        ExtKeyHistory h{};
        if (e->ie_Class == IECLASS_EXTENDEDRAWKEY && e->ie_EventAddress)
            h = *static_cast<const ExtKeyHistory *>(e->ie_EventAddress);
        r->events.push_back({e->ie_Class, e->ie_SubClass, e->ie_Code, e->ie_Qualifier, e->ie_X, e->ie_Y,
                             e->ie_EventAddress, e->ie_TimeStamp, h});
    }
    return r->consume ? nullptr : events;
}

class InputTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // the devices never unload
        tavro::ResetGamePort();
        tavro::testing::InstallModule(KEYBOARD_DEVICE_FILE, "Devs/keyboard.device");
        tavro::testing::InstallModule(INPUT_DEVICE_FILE, "Devs/input.device");
        chip_ = std::make_unique<tavro::hw::I8042Chip>();
        port_ = IExec->CreateMsgPort();
        req_ = NewRequest();
        ASSERT_EQ(IExec->OpenDevice(INPUTNAME, 0, Io(req_), 0), 0);
        ASSERT_STREQ(static_cast<const char *>(req_->io_Device->dd_Library.lib_IdString),
                     "input.device 53.4 (15.1.2012)");
        recorderNode_.is_Node.ln_Pri = 100;
        recorderNode_.is_Node.ln_Name = const_cast<STRPTR>("recorder");
        recorderNode_.is_Code = reinterpret_cast<APTR>(Record);
        recorderNode_.is_Data = &recorder_;
        ASSERT_EQ(Command(IND_ADDHANDLER, &recorderNode_), 0);
    }
    void TearDown() override {
        Command(IND_REMHANDLER, &recorderNode_);
        IExec->CloseDevice(Io(req_));
        for (IOStdReq *r : extra_) IExec->DeleteIORequest(Io(r));
        IExec->DeleteIORequest(Io(req_));
        IExec->DeleteMsgPort(port_);
        chip_.reset();
        HardwareTest::TearDown();
    }
    static IORequest *Io(IOStdReq *r) { return reinterpret_cast<IORequest *>(r); }
    IOStdReq *NewRequest() {
        return reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(TimeRequest) + 8));
    }
    // Another request on the open device (same device and unit).
    IOStdReq *Copy() {
        IOStdReq *r = NewRequest();
        extra_.push_back(r);
        r->io_Device = req_->io_Device;
        r->io_Unit = req_->io_Unit;
        return r;
    }
    BYTE Command(UWORD command, APTR data = nullptr, ULONG length = 0) {
        req_->io_Command = command;
        req_->io_Data = data;
        req_->io_Length = length;
        req_->io_Flags = 0;
        return IExec->DoIO(Io(req_));
    }
    // Lets the input task (and every other task) run until all of them wait.
    static void Settle() { tavro::testing::RunReadyTasks(); }
    void Keys(std::initializer_list<UBYTE> bytes) {
        chip_->Send(bytes);
        Settle();
    }
    void Wait(ULONG micros) {
        auto *t = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &t->Request, 0), 0);
        t->Request.io_Command = TR_ADDREQUEST;
        t->Time = {micros / 1000000, micros % 1000000};
        IExec->DoIO(&t->Request);
        IExec->CloseDevice(&t->Request);
        IExec->DeleteIORequest(&t->Request);
        Settle();
    }
    // Events of one class the recorder saw, taken out.
    std::vector<Seen> Take(int cls) {
        std::vector<Seen> out, rest;
        for (const Seen &s : recorder_.events) (cls < 0 || s.cls == cls ? out : rest).push_back(s);
        recorder_.events.swap(rest);
        return out;
    }
    UWORD Qualifier() {
        auto *iface = reinterpret_cast<InputIFace *>(
            IExec->GetInterface(&req_->io_Device->dd_Library, "main", 1, nullptr));
        UWORD q = iface ? iface->ReadQualifier() : 0xFFFF;
        if (iface) IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        return q;
    }
    static UQUAD Micros(const TimeVal &t) { return UQUAD(t.Seconds) * 1000000 + t.Microseconds; }

    std::unique_ptr<tavro::hw::I8042Chip> chip_;
    MsgPort *port_ = nullptr;
    IOStdReq *req_ = nullptr;
    std::vector<IOStdReq *> extra_;
    Recorder recorder_;
    Interrupt recorderNode_{};
};

} // namespace input_test

#endif
