#ifndef CLOCKSYNC_SYNC_CONTEXT_H
#define CLOCKSYNC_SYNC_CONTEXT_H
// What one SyncClock call works with: the libraries the library keeps open, and the
// call's own devices, settings and failure record.
#include "time_prefs.h"
#include <proto/exec.h>
#include <devices/timer.h>
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <interfaces/locale.h>
#include <interfaces/timer.h>
#include <interfaces/bsdsocket.h>
#include <interfaces/timezone.h>
#include <resources/battclock.h>

namespace clocksync {

struct ClockSyncBase;

constexpr UWORD kSetSysClock = 1 << 0;
constexpr UWORD kSetBattClock = 1 << 1;
constexpr ULONG kErrorTextSize = 128;

struct SyncContext {
    ClockSyncBase *base;
    BattClockIFace *battClock = nullptr;
    Library *socketBase = nullptr;
    SocketIFace *socket = nullptr;
    Library *timezoneBase = nullptr;
    TimezoneIFace *timezone = nullptr;
    TimeRequest *timer = nullptr;
    TimerIFace *timerIface = nullptr;
    UWORD flags = kSetSysClock;
    TimeVal *adjustment = nullptr;
    ULONG timeouts = 4;
    LONG socketError = 0;
    LONG lastError = 0;
    LONG lastResolverError = 0;
    char errorText[kErrorTextSize] = {};
    TimePrefs prefs{}; // the settings of a "PREFS" entry, while it is asked
};

// Where one server is reached, and the zone the clock keeps.
struct ServerTarget {
    CONST_STRPTR host;
    UWORD port;   // 0: the service's port, else 123
    LONG offset;  // local time minus UTC in seconds
};

// Results of one server
enum : LONG {
    kServerOk = 0,
    kServerUnusable = 5,
    kServerUnsynced = 6,
    kServerNoSocketLibrary = 10,
    kServerHostNotFound = 51,
    kServerNoSocket = 52,
    kServerBindFailed = 53,
    kServerTimeoutOption = 54,
    kServerSendFailed = 55,
    kServerReceiveFailed = 56,
    kServerConnectFailed = 57,
};

// The SNTP exchange with one server, and the clock update it leads to.
LONG AskServer(SyncContext &ctx, const ServerTarget &target);

} // namespace clocksync

#endif
