// clocksync.library opened by name, the stand-in clock read and set through timer.device,
// and the scripted time server (sntp_responder.py) on 127.0.0.1.
#include "host_process.h"
#include <tavro/library_interface.h>
#include <system_fixture.h>
#include <interfaces/clocksync.h>
#include <proto/timer.h>
#include <devices/timer.h>
#include <sstream>
#include <string>
#include <vector>

constexpr unsigned long kEpochDifference = 2461449600u; // 1900 to 1978
constexpr long long kUnixTo1978 = 252460800;            // 1970 to 1978

// The scripted server: one word per request it expects (see the script).
class Responder {
public:
    explicit Responder(const std::vector<std::string> &words) : process_(Args(words)) {
        std::string line;
        if (process_.ReadLine(line) && line.rfind("port ", 0) == 0) port_ = std::stoi(line.substr(5));
        else status_ = line;
    }
    int Port() const { return port_; }
    const std::string &Status() const { return status_; }
    struct Request {
        double at;
        int length;
        unsigned byte0;
        std::string transmit;
    };
    // What it received; it ends once its words are used up.
    std::vector<Request> Requests() {
        std::vector<Request> out;
        for (std::string line; process_.ReadLine(line);) {
            std::istringstream in(line);
            std::string word;
            Request r;
            in >> word >> r.at >> r.length >> std::hex >> r.byte0 >> r.transmit;
            if (word == "request") out.push_back(r);
        }
        process_.Wait();
        return out;
    }

private:
    static std::vector<std::string> Args(const std::vector<std::string> &words) {
        std::vector<std::string> argv{"/usr/bin/python3", SNTP_RESPONDER};
        argv.insert(argv.end(), words.begin(), words.end());
        return argv;
    }
    HostProcess process_;
    int port_ = 0;
    std::string status_;
};

class ClockSyncTest : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(CLOCKSYNC_LIBRARY_FILE, "Libs/clocksync.library");
        tavro::testing::InstallModule(BSDSOCKET_LIBRARY_FILE, "Libs/bsdsocket.library");
        // What the libraries behind a call keep once made (dos, locale, iffparse, the
        // socket library) is no test's: one call first, through every one of them.
        tavro::LibraryInterface<ClockSyncIFace> cs(CLOCKSYNCNAME, CLOCKSYNC_VERSION);
        cs->SyncClockTags(SCT_Server, reinterpret_cast<uintptr_t>("PREFS"), TAG_DONE);
    }
    void SetUp() override {
        SystemTest::SetUp();
        lib_.open(CLOCKSYNCNAME, CLOCKSYNC_VERSION);
        ASSERT_NE(lib_.library(), nullptr);
        cs_ = lib_.get();
        port_ = IExec->CreateMsgPort();
        timer_ = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port_, sizeof(TimeRequest)));
        ASSERT_EQ(IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &timer_->Request, 0), 0);
    }
    void TearDown() override {
        IExec->CloseDevice(&timer_->Request);
        IExec->DeleteIORequest(&timer_->Request);
        IExec->DeleteMsgPort(port_);
        lib_.close();
        SystemTest::TearDown();
    }
    TimeVal Clock() {
        timer_->Request.io_Command = TR_GETSYSTIME;
        IExec->DoIO(&timer_->Request);
        return timer_->Time;
    }
    void SetClock(ULONG seconds, ULONG micros = 0) {
        timer_->Request.io_Command = TR_SETSYSTIME;
        timer_->Time = {seconds, micros};
        IExec->DoIO(&timer_->Request);
    }
    tavro::LibraryInterface<ClockSyncIFace> lib_;
    ClockSyncIFace *cs_ = nullptr;
    MsgPort *port_ = nullptr;
    TimeRequest *timer_ = nullptr;
};
