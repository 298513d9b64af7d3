// Opens threadlib.library by name from the test tree; the test task is the primordial
// thread of its opener, on a program clock equal to the system time.
#include <system_fixture.h>
#include <tavro/library_interface.h>
#include <interfaces/threadlib.h>
#include <interfaces/dos.h>
#include <interfaces/timer.h>

namespace threadlib_tests {

// The library's POSIX names, ahead of the host C library's own.
using threadlib::pthread_attr_t;
using threadlib::pthread_cond_t;
using threadlib::pthread_condattr_t;
using threadlib::pthread_key_t;
using threadlib::pthread_mutex_t;
using threadlib::pthread_mutexattr_t;
using threadlib::pthread_once_t;
using threadlib::pthread_t;
using threadlib::sched_param;
using threadlib::timespec;
using namespace threadlib;

// The opener's interface, for thread routines (plain functions).
inline ThreadlibIFace *T = nullptr;
inline DOSIFace *D = nullptr;

// Lets every other ready task run until it waits or ends; time does not move. (Tests
// move time only while no thread is about to end: a task that ends while the others
// all wait for the virtual clock leaves the clock stopped.)
inline void Settle() {
    Task *me = IExec->FindTask(nullptr);
    BYTE pri = IExec->SetTaskPri(me, -128);
    IExec->Reschedule(); // also past others that settle
    IExec->SetTaskPri(me, pri);
}

class ThreadlibTest : public tavro::testing::SystemTest {
protected:
    // One run through first: what the system keeps once made (dos's and the timer's
    // records, the console, the pools' first batches) is then no test's.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(THREADLIB_FILE, "Libs/threadlib.library");
        ThreadlibTest warmUp;
        warmUp.OpenAll();
        pthread_t t;
        if (T->pthread_create(&t, nullptr, [](void *) -> void * { return nullptr; }, nullptr) == ThreadOK)
            T->pthread_join(t, nullptr);
        warmUp.CloseAll();
    }
    void SetUp() override {
        SystemTest::SetUp();
        OpenAll();
    }
    void TearDown() override {
        CloseAll();
        SystemTest::TearDown();
    }
    void TestBody() override {}

    void OpenAll() {
        dosLib_.open("dos.library", 53);
        ASSERT_NE(dosLib_.library(), nullptr);
        D = dosLib_.get();
        port_ = IExec->CreateMsgPort();
        timer_ = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_WAITUNTIL, &timer_->Request, 0), 0);
        itimer_ = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(timer_->Request.io_Device), "main", 1, nullptr));
        lib_.open(THREADLIBNAME, THREADLIB_VERSION);
        ASSERT_NE(lib_.library(), nullptr);
        T = lib_.get();
        ASSERT_NE(T, nullptr);
        TimeVal now = SystemTime();
        ASSERT_EQ(T->Init(&now), 1u);
    }
    void CloseAll() {
        T->Term();
        lib_.close();
        IExec->DropInterface(reinterpret_cast<Interface *>(itimer_));
        IExec->CloseDevice(&timer_->Request);
        IExec->DeleteIORequest(&timer_->Request);
        IExec->DeleteMsgPort(port_);
        dosLib_.close();
    }

    TimeVal SystemTime() {
        TimeVal t;
        itimer_->GetSysTime(&t);
        return t;
    }
    static UQUAD Micros(const TimeVal &t) { return UQUAD(t.Seconds) * 1000000 + t.Microseconds; }
    static TimeVal AsTimeVal(UQUAD micros) { return {ULONG(micros / 1000000), ULONG(micros % 1000000)}; }
    // Waits on the test's own wait-until timer until a system time.
    void WaitUntil(UQUAD systemMicros) {
        timer_->Request.io_Command = TR_ADDREQUEST;
        timer_->Time = AsTimeVal(systemMicros);
        IExec->DoIO(&timer_->Request);
    }
    pthread_t Start(void *(*routine)(void *), void *argument = nullptr) {
        pthread_t id = NoThread;
        EXPECT_EQ(T->pthread_create(&id, nullptr, routine, argument), ThreadOK);
        return id;
    }
    void *Join(pthread_t id) {
        void *value = reinterpret_cast<void *>(0x5A5A5A5A);
        EXPECT_EQ(T->pthread_join(id, &value), ThreadOK);
        return value;
    }

    tavro::LibraryInterface<ThreadlibIFace> lib_;
    tavro::LibraryInterface<DOSIFace> dosLib_;
    MsgPort *port_ = nullptr;
    TimeRequest *timer_ = nullptr;
    TimerIFace *itimer_ = nullptr;
};

inline void *AsPointer(ULONG v) { return reinterpret_cast<void *>(v); }
inline ULONG AsNumber(void *p) { return ULONG(reinterpret_cast<uintptr_t>(p)); }

} // namespace threadlib_tests
