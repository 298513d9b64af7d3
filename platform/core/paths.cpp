#include "paths.h"
#include <tavro/host.h>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavro {
namespace {

std::mutex gLock;
std::string gRoot;
// Volume name in upper case -> host folder, and the name as given
std::map<std::string, std::string> gVolumes;
std::map<std::string, std::string> gVolumeNames;
unsigned long gGeneration = 0;

std::string Upper(std::string s) {
    for (char &c : s) c = char(toupper((unsigned char)c));
    return s;
}

// Folders of the system tree behind the fixed volumes.
const struct { const char *volume; const char *folder; } kTreeVolumes[] = {
    {"SYS", ""},          {"LIBS", "Libs"},   {"DEVS", "Devs"},   {"C", "C"},
    {"S", "S"},           {"L", "L"},         {"FONTS", "Fonts"}, {"ENVARC", "Prefs/Env-Archive"},
    {"RESIDENTS", "Residents"}, {"LOCALE", "Locale"}, {"CLASSES", "Classes"}, {"PYTHON", "Python"},
};

bool Exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// The host entry in dir whose name matches part ignoring case (exact match first).
std::string MatchEntry(const std::string &dir, const std::string &part) {
    if (!IsHostEntryName(part)) return "";
    std::string exact = dir + "/" + part;
    if (Exists(exact)) return exact;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (strcasecmp(e->d_name, part.c_str()) == 0) {
                std::string found = dir + "/" + e->d_name;
                closedir(d);
                return found;
            }
        }
        closedir(d);
    }
    return exact; // a new name keeps the case it was given
}

// The scratch folders this process made, and the process that made them: they go when
// it ends (a forked child ending leaves its parent's folders alone).
std::vector<std::string> gScratch;
pid_t gScratchOwner = 0;

void RemoveScratch() {
    if (getpid() != gScratchOwner) return;
    for (const std::string &dir : gScratch) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

std::string MakeScratch(const char *what) {
    const char *tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavro-" + what + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return std::string(tmp ? tmp : "/tmp");
    if (gScratch.empty()) {
        gScratchOwner = getpid();
        atexit(RemoveScratch);
    }
    gScratch.push_back(buf.data());
    return buf.data();
}

std::string RealPath(const std::string &p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

} // namespace

bool IsHostEntryName(const std::string &part) {
    if (part.empty() || part == "." || part == "..") return false;
    if (part.size() > NAME_MAX) return false;
    return part.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool StaysInside(const std::string &hostPath, const std::string &folder) {
    std::string root = RealPath(folder);
    if (root.empty()) return false;
    // The nearest existing folder of a name not made yet; the rest are plain names.
    std::string existing = hostPath;
    std::string real;
    while (!existing.empty() && (real = RealPath(existing)).empty()) {
        size_t cut = existing.find_last_of('/');
        if (cut == std::string::npos || cut == 0) return false;
        existing.resize(cut);
    }
    if (root == "/") return !real.empty();
    return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                            real[root.size()] == '/');
}

void SetVolume(const std::string &name, const std::string &hostPath) {
    std::lock_guard<std::mutex> g(gLock);
    std::string key = Upper(name);
    if (hostPath.empty()) {
        if (gVolumes.erase(key)) gGeneration++;
        gVolumeNames.erase(key);
        return;
    }
    auto it = gVolumes.find(key);
    if (it != gVolumes.end() && it->second == hostPath) return;
    gVolumes[key] = hostPath;
    gVolumeNames.emplace(key, name);
    gGeneration++;
}

std::vector<VolumeMapping> ListVolumes() {
    std::lock_guard<std::mutex> g(gLock);
    std::vector<VolumeMapping> out;
    for (const auto &v : gVolumes) {
        auto n = gVolumeNames.find(v.first);
        out.push_back({n != gVolumeNames.end() ? n->second : v.first, v.second});
    }
    return out;
}

unsigned long VolumesGeneration() {
    std::lock_guard<std::mutex> g(gLock);
    return gGeneration;
}

std::string VolumePath(const std::string &name) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gVolumes.find(Upper(name));
    return it == gVolumes.end() ? std::string() : it->second;
}

namespace {

// The outermost volume folder that holds folder: a folder of the system tree climbs up to
// SYS:'s root, as dos's assigns to those folders do.
std::string OutermostVolumeFolder(const std::string &folder) {
    std::lock_guard<std::mutex> g(gLock);
    std::string outer = folder;
    for (const auto &v : gVolumes) {
        const std::string &f = v.second;
        if (f.size() < outer.size() && folder.compare(0, f.size(), f) == 0 && folder[f.size()] == '/') outer = f;
    }
    return outer;
}

} // namespace

std::string ResolvePath(const char *path, const char *defaultVolume) {
    if (!path) return "";
    std::string p(path);
    std::string base;
    size_t colon = p.find(':');
    if (colon != std::string::npos) {
        base = VolumePath(p.substr(0, colon));
        if (base.empty()) return "";
        p = p.substr(colon + 1);
    } else if (defaultVolume) {
        base = VolumePath(defaultVolume);
        if (base.empty()) return "";
    } else {
        char cwd[4096];
        base = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    // Walk the parts; an empty part (a leading or doubled "/") means the parent, and
    // there is none above the volume's folder (or the tree's root, for its folders).
    const std::string top = colon != std::string::npos || defaultVolume ? OutermostVolumeFolder(base) : base;
    size_t pos = 0;
    while (pos <= p.size() && !p.empty()) {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part.empty()) {
            if (slash == std::string::npos) break;
            if (base == top) return "";
            base.resize(base.find_last_of('/'));
        } else {
            base = MatchEntry(base, part);
            if (base.empty()) return "";
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return StaysInside(base, top) ? base : "";
}

void MakeSystemTree(const std::string &root) {
    for (const auto &v : kTreeVolumes) {
        std::string dir = root;
        std::string sub = v.folder;
        size_t pos = 0;
        while (!sub.empty()) {
            size_t slash = sub.find('/', pos);
            dir = root + "/" + sub.substr(0, slash);
            mkdir(dir.c_str(), 0755);
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
    }
}

void SetupScratchVolumes() {
    SetVolume("ENV", MakeScratch("env"));
    SetVolume("T", MakeScratch("t"));
    SetVolume("RAM", MakeScratch("ram"));
}

std::string SystemRoot() {
    std::lock_guard<std::mutex> g(gLock);
    return gRoot;
}

void SetSystemRoot(const std::string &hostPath) {
    MakeSystemTree(hostPath);
    {
        std::lock_guard<std::mutex> g(gLock);
        gRoot = hostPath;
    }
    for (const auto &v : kTreeVolumes)
        SetVolume(v.volume, *v.folder ? hostPath + "/" + v.folder : hostPath);
    if (VolumePath("PROGDIR").empty()) SetVolume("PROGDIR", hostPath);
}

std::string HostPath(const char *platformPath) { return ResolvePath(platformPath); }

void SetProgramDir(const std::string &hostPath) { SetVolume("PROGDIR", hostPath); }

} // namespace tavro
