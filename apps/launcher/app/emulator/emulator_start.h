#ifndef EMULAUNCH_EMULATOR_START_H
#define EMULAUNCH_EMULATOR_START_H
// The emulator's start and the remote shell inside the emulated system; all within a
// launch, on the launcher's task. Paths are platform paths.
#include "../globals.h"
#include <string>

namespace classlib {
class trexxComm;
}

namespace emulaunch {

// The three lines of the start script: priority, stack, the emulator with its options.
std::string startScriptText(const char *configPath, const char *const disks[4]);
// Writes and runs the start script from the emulator's folder and waits for its port;
// "BRK" on Ctrl-C, "EXE" when the command cannot run, a quiet abort after its message.
void spawnEmulator(const char *configPath, const char *const disks[4], bool diskImage, bool aga,
                   classlib::trexxComm *comm);
bool moveScreenByTitle(const char *pattern, bool toBack);
bool waitForRemoteShell(classlib::trexxComm *comm);
// The run lines of a program to the remote shell, or (Basic Quarn mode) into the classic
// system's S/emulaunch; false after its message.
bool buildRunScript(classlib::trexxComm *comm, const char *hostPath, const char *emulatedPath, const char *arguments);
void ensureRemoteShellLine();
bool testSystemWritable(classlib::trexxComm *comm);

} // namespace emulaunch

#endif
