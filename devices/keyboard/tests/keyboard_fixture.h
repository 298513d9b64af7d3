#ifndef KEYBOARD_TESTS_KEYBOARD_FIXTURE_H
#define KEYBOARD_TESTS_KEYBOARD_FIXTURE_H
// keyboard.device from the test tree against the chip models. The device stays loaded
// once it is, so each test runs in a system of its own; the kernel's reboot entries are
// replaced by recorders before the device saves them.
#include <hw_fixture.h>
#include <devices/keyboard.h>
#include <devices/newstyle.h>
#include <interfaces/nonvolatile.h>
#include <tavro/hw.h>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace keyboard_test {

// The reboots the kernel was asked for, by kind (0 ColdReboot, 1 IceColdReboot) with the
// virtual time they came at.
struct RebootRecord {
    int kind;
    UQUAD micros;
};
inline std::vector<RebootRecord> gReboots;
inline void RecordReboot0(ExecIFace *) { gReboots.push_back({0, tavro::hw::Model::Now()}); }
inline void RecordReboot1(ExecIFace *) { gReboots.push_back({1, tavro::hw::Model::Now()}); }

struct Entry {
    UBYTE cls, subclass;
    UWORD code, qualifier;
    bool operator==(const Entry &) const = default;
};

inline std::string Show(const std::vector<Entry> &entries) {
    std::string s;
    char buf[48];
    for (const Entry &e : entries) {
        snprintf(buf, sizeof buf, "{%u,%u,0x%X,0x%X} ", e.cls, e.subclass, e.code, e.qualifier);
        s += buf;
    }
    return s;
}

class KeyboardTest : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        allowLeaks_ = true; // the device never unloads
        tavro::testing::InstallModule(KEYBOARD_DEVICE_FILE, "Devs/keyboard.device");
        gReboots.clear();
        auto *exec = reinterpret_cast<Interface *>(IExec);
        oldReboot_[0] = IExec->SetMethod(exec, 732, reinterpret_cast<APTR>(RecordReboot0));
        oldReboot_[1] = IExec->SetMethod(exec, 824, reinterpret_cast<APTR>(RecordReboot1));
        port_ = IExec->CreateMsgPort();
        ASSERT_NE(port_, nullptr);
    }
    void TearDown() override {
        for (IOStdReq *r : requests_) {
            if (r->io_Device) {
                if (!IExec->CheckIO(Io(r))) {
                    IExec->AbortIO(Io(r));
                    IExec->WaitIO(Io(r));
                }
                IExec->CloseDevice(Io(r));
            }
            IExec->DeleteIORequest(Io(r));
        }
        IExec->DeleteMsgPort(port_);
        HardwareTest::TearDown();
    }
    static IORequest *Io(IOStdReq *r) { return reinterpret_cast<IORequest *>(r); }

    // Settings the device reads at its start, from the non-volatile store.
    void StoreSettings(std::initializer_list<std::pair<const char *, const char *>> settings) {
        tavro::testing::InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
        tavro::SetNVRAMImage(tavro::testing::TreeRoot() + "/nvram.img", 4096);
        tavro::LibraryInterface<NonvolatileIFace> nv(NONVOLATILENAME, 0);
        ASSERT_NE(nv.library(), nullptr);
        ASSERT_NE(nv.get(), nullptr);
        for (auto &[name, value] : settings) EXPECT_EQ(nv->NVSetVariable(name, value), 1u) << name;
    }

    // A request on keyboard.device; NULL when the device does not open.
    IOStdReq *Open() {
        auto *r = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
        if (!r) return nullptr;
        requests_.push_back(r);
        if (IExec->OpenDevice(KEYBOARDNAME, 0, Io(r), 0) != 0) {
            r->io_Device = nullptr;
            return nullptr;
        }
        return r;
    }
    IOStdReq *Device() {
        if (!main_) main_ = Open();
        return main_;
    }
    BYTE Command(UWORD command, APTR data = nullptr, ULONG length = 0) {
        IOStdReq *r = Device();
        r->io_Command = command;
        r->io_Data = data;
        r->io_Length = length;
        r->io_Flags = 0;
        return IExec->DoIO(Io(r));
    }
    // A read left outstanding: its events land in the request's own buffer.
    struct Read {
        IOStdReq *req;
        InputEvent events[4];
    };
    Read *SendRead(ULONG length, bool withBuffer = true) {
        auto *read = new Read{Open(), {}};
        reads_.emplace_back(read);
        read->req->io_Command = KBD_READEVENT;
        read->req->io_Data = withBuffer ? read->events : nullptr;
        read->req->io_Length = length;
        IExec->SendIO(Io(read->req));
        return read;
    }
    static bool Done(const Read *r) { return IExec->CheckIO(Io(r->req)) != nullptr; }
    // The events a finished read delivered, following their links.
    static std::vector<Entry> Events(Read *r) {
        std::vector<Entry> out;
        if (!Done(r)) return out;
        IExec->WaitIO(Io(r->req));
        if (r->req->io_Error) return out;
        for (InputEvent *e = r->events; e; e = e->ie_NextEvent) {
            out.push_back({e->ie_Class, e->ie_SubClass, e->ie_Code, e->ie_Qualifier});
            if (out.size() > 4) break;
        }
        return out;
    }
    // Every entry the buffer holds now, read one event at a time.
    std::vector<Entry> Drain() {
        std::vector<Entry> out;
        for (int i = 0; i < 40; i++) {
            Read *r = SendRead(sizeof(InputEvent));
            if (!Done(r)) {
                IExec->AbortIO(Io(r->req));
                IExec->WaitIO(Io(r->req));
                break;
            }
            std::vector<Entry> got = Events(r);
            out.insert(out.end(), got.begin(), got.end());
        }
        return out;
    }
    std::vector<UBYTE> Matrix() {
        std::vector<UBYTE> m(KBD_MATRIX_SIZE);
        EXPECT_EQ(Command(KBD_READMATRIX, m.data(), ULONG(m.size())), 0);
        return m;
    }
    // Lets seconds of system time pass (the virtual clock jumps while every task waits).
    void Wait(ULONG seconds) {
        auto *t = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &t->Request, 0), 0);
        t->Request.io_Command = TR_ADDREQUEST;
        t->Time = {seconds, 0};
        IExec->DoIO(&t->Request);
        IExec->CloseDevice(&t->Request);
        IExec->DeleteIORequest(&t->Request);
    }
    APTR KernelReboot(int kind) {
        return *reinterpret_cast<APTR *>(reinterpret_cast<char *>(IExec) + (kind ? 824 : 732));
    }

    MsgPort *port_ = nullptr;
    IOStdReq *main_ = nullptr;
    std::vector<IOStdReq *> requests_;
    std::vector<std::unique_ptr<Read>> reads_;
    APTR oldReboot_[2] = {};
};

} // namespace keyboard_test

#endif
