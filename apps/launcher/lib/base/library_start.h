#ifndef LAUNCHER_LIB_LIBRARY_START_H
#define LAUNCHER_LIB_LIBRARY_START_H
// What the library holds for the whole program: the timer for the current time, the
// generator of unique names and the last device probed by a file. The program starts the library before its first object and
// ends it after its last.
#include "estring.h"
#include <cstdint>

namespace classlib {

// Opens timer.device (unit 1) and seeds the unique-name generator from the current time.
// A timer that cannot be opened is not fatal here: CurrentTime then raises "DEV".
void StartClassLibrary();
void EndClassLibrary();

namespace pTime {
// Seconds since 1 January 2000, 00:00 (negative before); "DEV" without the timer.
int64_t CurrentTime();
} // namespace pTime

// The last device any file probed, and what it takes; forgotten when the library ends.
struct ProbedDevice {
    StringPtr device;
    uint8_t support = 0;
};
ProbedDevice &LastProbedDevice();
// The same for directories, kept apart from the files' one.
ProbedDevice &LastProbedDirDevice();

// The next value of the library-wide generator that unique names are drawn from.
uint32_t DrawUniqueValue();

} // namespace classlib

#endif
