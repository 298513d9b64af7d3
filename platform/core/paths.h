#ifndef TAVRO_CORE_PATHS_H
#define TAVRO_CORE_PATHS_H
// Platform paths ("VOLUME:dir/file") over the folders of the system tree.
#include <string>
#include <vector>

namespace tavro {

// Whether a part of a platform name can be an entry of a host folder. The host gives "."
// and ".." meanings of its own and holds no empty names, '/', NUL or names longer than its
// limit, so no such part names anything: every mapping of platform names to host paths
// asks here, which keeps each name inside its volume's folder.
bool IsHostEntryName(const std::string &part);
// Whether a host path lies in folder (or is it) once the host's symbolic links are
// followed; for a path that does not exist yet its nearest existing folder counts.
bool StaysInside(const std::string &hostPath, const std::string &folder);

// Maps a platform path to a host path. Volume names and path parts match case-insensitively
// (an existing host entry of another case is found); "/" at the front of a part goes to the
// parent. Returns "" when the volume is unknown or the name leads out of the volume's
// folder. A name without a volume is taken relative to defaultVolume when given, else to
// the host's current folder.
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
// Fresh ENV:, T: and RAM: folders for this run, below the host's temporary folder; they
// are removed with everything in them when the process ends.
void SetupScratchVolumes();
// Creates the folders of a system tree that are missing.
void MakeSystemTree(const std::string &root);

} // namespace tavro

#endif
