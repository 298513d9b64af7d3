#ifndef EMULAUNCH_CONFIG_TEXT_H
#define EMULAUNCH_CONFIG_TEXT_H
// The emulator's host-drive lines and the launcher's edits of them. Paths are platform
// paths.
#include "../globals.h"
#include <string>
#include <vector>

namespace emulaunch {

// A host drive of a config: its volume name with the colon, and the host path it maps,
// which ends in "/" or ":" so that a plain prefix test tells what lies inside it.
struct ConfigVolume {
    bool valid = false;
    std::string volume;
    std::string hostPath;
};

// A key's line: the key in any letter case, then "=" at once.
bool configLineBelongsTo(const std::string &line, const char *key);
// "filesystem2=access,device:volume:host,priority" or "filesystem=access,volume:host".
ConfigVolume parseFilesystemLine(const std::string &line);
// Appends the config's drives to volumes in their order; returns the screen-mode marker's
// value (knownScreenMode when given). A marker without a windowed height is stale and is
// deleted from the file.
StringPtr readConfigVolumes(const char *configPath, std::vector<ConfigVolume> &volumes, const char *knownScreenMode);
// Keeps the classic system's boot line right and drops drive lines that cannot work.
void ensureQuarnBootDrive(const char *configPath, bool addWhenMissing);
// Maps the volume of programPath read-only under a free name; returns the program's path
// as the emulated system sees it. An empty or missing config raises "ERR" after saying so.
StringPtr updateUaeConfig(const char *configPath, const char *programPath, const std::vector<ConfigVolume> &volumes);

} // namespace emulaunch

#endif
