#ifndef TAVRO_CORE_PATHS_H
#define TAVRO_CORE_PATHS_H
// Platform paths ("VOLUME:dir/file") over the folders of the system tree.
#include <string>
#include <vector>

namespace tavro {

// Maps a platform path to a host path. Volume names and path parts match case-insensitively
// (an existing host entry of another case is found); "/" at the front of a part goes to the
// parent. Returns "" when the volume is unknown. A name without a volume is taken relative
// to defaultVolume when given, else to the host's current folder.
std::string ResolvePath(const char *path, const char *defaultVolume = nullptr);
// Adds or replaces a volume or assign; an empty host path removes it.
void SetVolume(const std::string &name, const std::string &hostPath);
std::string VolumePath(const std::string &name);
// Every volume and assign with its name as it was first given, and a counter that moves
// whenever the set changes (dos keeps its DOS list in step with them).
struct VolumeMapping {
    std::string name;
    std::string hostPath;
};
std::vector<VolumeMapping> ListVolumes();
unsigned long VolumesGeneration();
// Fresh ENV:, T: and RAM: folders for this run, below the host's temporary folder.
void SetupScratchVolumes();
// Creates the folders of a system tree that are missing.
void MakeSystemTree(const std::string &root);

} // namespace tavro

#endif
