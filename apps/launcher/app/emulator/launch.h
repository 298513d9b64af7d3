#ifndef EMULAUNCH_LAUNCH_H
#define EMULAUNCH_LAUNCH_H
// A launch and its small helpers. Paths are platform paths.
#include "../settings/config_text.h"
#include "../globals.h"
#include <vector>

namespace classlib {
class trexxComm;
}

namespace emulaunch {

// Ends quietly after its own message; "BRK", "EXE" and "ERR" pass on.
void launchFileInEmulator(const char *program, const char *arguments, const char *configName,
                          classlib::trexxComm *comm);
// The path as the emulated system sees it: the last volume whose host path is a prefix
// (any letter case) wins; NIL when none is.
StringPtr pathInsideEmulator(const char *hostPath, const std::vector<ConfigVolume> &volumes);
// Offers the template's backup for a config smaller than half of it; "ERR" without one.
void checkConfigNotEmpty(const char *configPath, const char *emulatorFolderPath);
// Cuts a project icon's default tool down to its file part.
bool stripDefaultToolPath(const char *programPath);
bool isLink(const char *path);
// The classic system's folder of screen-mode preferences (platform form).
StringPtr classicPrefsFolder();

} // namespace emulaunch

#endif
