#ifndef INSTALLER_SCRIPT_SLEEP_H
#define INSTALLER_SCRIPT_SLEEP_H
// time.sleep in a package script gives the processor away: the program's task leaves it
// for the sleep (other tasks run, and so do the script's threads), Ctrl-C ends the sleep
// with KeyboardInterrupt, and what the script's threads wrote meanwhile follows at once.

namespace ScriptSleep {

// Puts the platform's sleep in place of time.sleep; false with a Python error set.
bool Install();

} // namespace ScriptSleep

#endif
