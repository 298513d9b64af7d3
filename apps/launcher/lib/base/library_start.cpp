/*
 * Opens and closes the timer and keeps the program-wide state: the unique-value seed and the two
 * last probed devices. StartClassLibrary builds the timer in steps that each need the one before,
 * and seeds the generator last; EndClassLibrary releases what is held. CurrentTime works only
 * while the timer is open.
 */
#include "library_start.h"
#include "exception.h"
#include "../files/recurse_callbacks.h"
#include <cstdlib>
#include <devices/timer.h>
#include <proto/exec.h>
#include <proto/timer.h>

namespace classlib {

namespace {

// 1 January 1978 to 1 January 2000.
constexpr int64_t kEpochSeconds = 694224000;

struct Timer {
    MsgPort *port = nullptr;
    TimeRequest *request = nullptr;
    TimerIFace *iface = nullptr;
};
// A non-null iface marks the timer as fully open; port and request alone do not.
Timer gTimer;
uint32_t gUniqueValue = 0;
ProbedDevice gLastProbed;
ProbedDevice gLastProbedDir;

void CloseTimer();

} // namespace

void StartClassLibrary() {
    MakeDefaultCallbacks();
    if (gTimer.iface) return;
    gTimer.port = IExec->CreateMsgPort();
    if (gTimer.port) gTimer.request = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(gTimer.port, sizeof(TimeRequest)));
    if (gTimer.request && IExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &gTimer.request->Request, 0) == 0) {
        gTimer.iface = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(gTimer.request->Request.io_Device), "main", 1, nullptr));
        // CloseTimer closes the device only when iface is set, so this case closes it here.
        if (!gTimer.iface) IExec->CloseDevice(&gTimer.request->Request);
    }
    if (!gTimer.iface) {
        CloseTimer();
        return;
    }
    // CurrentTime raises without the interface, so the seed is drawn only after the check above.
    gUniqueValue = uint32_t(pTime::CurrentTime());
}

namespace {

void CloseTimer() {
    if (gTimer.iface) {
        IExec->DropInterface(reinterpret_cast<Interface *>(gTimer.iface));
        IExec->CloseDevice(&gTimer.request->Request);
    }
    if (gTimer.request) IExec->DeleteIORequest(&gTimer.request->Request);
    if (gTimer.port) IExec->DeleteMsgPort(gTimer.port);
    // Cleared pointers let CloseTimer run twice and a later start open the timer again.
    gTimer = Timer();
}

} // namespace

void EndClassLibrary() {
    FreeDefaultCallbacks();
    CloseTimer();
    gLastProbed.device.reset();
    gLastProbed.support = 0;
    gLastProbedDir.device.reset();
    gLastProbedDir.support = 0;
}

ProbedDevice &LastProbedDevice() { return gLastProbed; }

ProbedDevice &LastProbedDirDevice() { return gLastProbedDir; }

int64_t pTime::CurrentTime() {
    if (!gTimer.iface) RaiseProcedure("DEV", "pTime", "CurrentTime", "unable to open the timer.device");
    TimeVal now;
    gTimer.iface->GetSysTime(&now);
    // The difference wraps unsigned and is then read as signed, so times before 2000 come out
    // negative: Seconds 0 gives -694224000.
    return int64_t(int32_t(now.Seconds - uint32_t(kEpochSeconds)));
}

uint32_t DrawUniqueValue() {
    // Seeded with the magnitude of the last value; INT_MIN has none that fits, so it
    // seeds with its unsigned magnitude.
    int32_t last = int32_t(gUniqueValue);
    // Each draw reseeds the C library's shared generator, so a value depends on the one before
    // alone, and other users of rand() see their sequence restarted.
    srand(last < 0 ? 0u - unsigned(last) : unsigned(last));
    gUniqueValue = uint32_t(rand());
    return gUniqueValue;
}

} // namespace classlib
