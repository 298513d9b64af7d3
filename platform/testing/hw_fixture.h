#ifndef TAVRO_TESTING_HW_FIXTURE_H
#define TAVRO_TESTING_HW_FIXTURE_H
// Hardware tests: each starts from power-on (identity MMU, empty model log, register
// accesses logged) and ends with no DMA transfer left open. The expansion library's interfaces and the E-clock are at hand.
#include <tavro/hw.h>
#include <system_fixture.h>
#include <opened_library.h>
#include <devices/timer.h>
#include <interfaces/expansion.h>
#include <interfaces/mmu.h>
#include <interfaces/timer.h>
#include <initializer_list>

namespace tavro::testing {

class HardwareTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        hw::ResetHardware();
        // The tests check what drivers did against the model log.
        hw::SetAccessLog(true);
        pci_.open("expansion.library", 50, "pci");
        ASSERT_TRUE(IsOpen(pci_, "expansion.library"));
        mmu_ = reinterpret_cast<MMUIFace *>(IExec->GetInterface(&SysBase->LibNode, "mmu", 1, nullptr));
        ASSERT_NE(mmu_, nullptr);
        timerPort_ = IExec->CreateMsgPort();
        ASSERT_NE(timerPort_, nullptr);
        timerReq_ = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(timerPort_, sizeof(TimeRequest)));
        ASSERT_NE(timerReq_, nullptr);
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_ECLOCK, &timerReq_->Request, 0), 0);
        timer_ = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(timerReq_->Request.io_Device), "main", 1, nullptr));
        ASSERT_NE(timer_, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(hw::OpenDmaTransfers(), 0u) << "a DMA transfer was started and never ended";
        IExec->DropInterface(reinterpret_cast<Interface *>(timer_));
        IExec->CloseDevice(&timerReq_->Request);
        IExec->DeleteIORequest(&timerReq_->Request);
        IExec->DeleteMsgPort(timerPort_);
        IExec->DropInterface(reinterpret_cast<Interface *>(mmu_));
        pci_.close();
        hw::ResetHardware();
        hw::SetAccessLog(false);
        SystemTest::TearDown();
    }
    // The E-clock count and its ticks per second.
    UQUAD EClock(ULONG *frequency = nullptr) {
        EClockVal v;
        ULONG f = timer_->ReadEClock(&v);
        if (frequency) *frequency = f;
        return UQUAD(v.ev_hi) << 32 | v.ev_lo;
    }
    LibraryInterface<PCIIFace> pci_;
    MMUIFace *mmu_ = nullptr;
    MsgPort *timerPort_ = nullptr;
    TimeRequest *timerReq_ = nullptr;
    TimerIFace *timer_ = nullptr;
};

// A function at 0:device.0 with these IDs and BARs (0 up), for a test's model.
inline hw::FunctionSpec TestFunction(UBYTE device, UWORD vendor, UWORD deviceId,
                                     std::initializer_list<hw::BarSpec> bars) {
    hw::FunctionSpec spec;
    spec.device = device;
    spec.vendor = vendor;
    spec.deviceId = deviceId;
    int bar = 0;
    for (const hw::BarSpec &b : bars) {
        if (bar == 6) {
            ADD_FAILURE() << "a function has six BARs at most";
            break;
        }
        spec.bars[bar++] = b;
    }
    return spec;
}

// A model with a plain register file: what drivers write is what they read, and every
// access is counted.
class RegisterFile : public hw::Model {
public:
    explicit RegisterFile(const char *name) : Model(name) {}
    ULONG ReadRegister(int, ULONG offset, unsigned width) override {
        reads++;
        ULONG v = 0;
        for (unsigned b = 0; b < width; b++) v |= ULONG(bytes[(offset + b) % sizeof bytes]) << (8 * b);
        return v;
    }
    void WriteRegister(int, ULONG offset, unsigned width, ULONG value) override {
        writes++;
        lastWrite = value;
        lastWidth = width;
        for (unsigned b = 0; b < width; b++) bytes[(offset + b) % sizeof bytes] = UBYTE(value >> (8 * b));
    }
    // Registers hold their bytes in little-endian order: value v at offset o is what a
    // little-endian window reads there.
    UBYTE bytes[256] = {};
    ULONG reads = 0, writes = 0, lastWrite = 0;
    unsigned lastWidth = 0;
};

} // namespace tavro::testing

#endif
