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
// Where a host path leads, resolved part by part from the folder it starts in, the host
// following no link on its own: each step opens the next folder from the one before
// (O_PATH, O_NOFOLLOW), a link on the way is read and its text walked in its place (at
// most 40), ".." steps back along the folders taken, and a step above the folder the walk
// started in (or a link text leading into no such folder) leaves it. So neither a path of
// any length nor a tree changed meanwhile leads out. `folder` is the one that holds the
// last part (O_PATH, released by ReleaseHostPlace) and `name` that part ("." for the
// folder itself).
struct HostPlace {
    int folder = -1;
    std::string name;
};
// 0 with the place, else an errno: EACCES for a path that leaves the folders or starts in
// none of them (an absolute path starts in a folder whose name, as given or as the host
// resolves it, it begins with), ENOENT (a folder on the way is missing), ENOTDIR, ELOOP or
// ENAMETOOLONG as the host answers. The last part may be missing; a link there is followed
// only with followLast. On ENOENT and ENOTDIR, namesInside (when given) tells whether the
// rest of the path held no "..", so that the name would stay inside once it is made.
int ResolveHostPath(const std::string &hostPath, const std::vector<std::string> &folders, bool followLast,
                    HostPlace &place, bool *namesInside = nullptr);
void ReleaseHostPlace(HostPlace &place);
// Whether a host path lies in folder (or one of the folders, or is it), resolved so: a
// path that leads out, or climbs with ".." past a part that does not exist, does not.
bool StaysInside(const std::string &hostPath, const std::vector<std::string> &folders);
inline bool StaysInside(const std::string &hostPath, const std::string &folder) {
    return StaysInside(hostPath, std::vector<std::string>{folder});
}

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
// The host folders of them all.
std::vector<std::string> VolumeFolders();
unsigned long VolumesGeneration();
// Fresh ENV:, T: and RAM: folders for this run, below the host's temporary folder; they
// are removed with everything in them when the process ends.
void SetupScratchVolumes();
// Creates the folders of a system tree that are missing.
void MakeSystemTree(const std::string &root);

} // namespace tavro

#endif
