#ifndef CLOCKSYNC_TIME_PREFS_H
#define CLOCKSYNC_TIME_PREFS_H
// The time settings file "ENV:Sys/time.prefs": an IFF FORM PREF with a PRHD chunk and a
// 104-byte TIME chunk holding the time server, its port and the zone offset.
#include <exec/types.h>

namespace clocksync {

struct TimePrefs {
    char server[81];
    UWORD port;   // 0: the default
    LONG offset;  // seconds, local time minus UTC; 65535 or -1: the system's
};

// False when the file, its parser or any part of the form is missing or of another size.
bool ReadTimePrefs(TimePrefs &prefs);

} // namespace clocksync

#endif
