#include "paths.h"
#include <tavro/host.h>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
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
        at_quick_exit(RemoveScratch); // the boot program's way out (EndHostProcess)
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

namespace {

constexpr int kMaxLinks = 40; // as the host allows in one path

// The parts of a path, "" and "." left out (they change nothing), ".." kept.
std::deque<std::string> PartsOf(const std::string &path) {
    std::deque<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = slash + 1;
    }
    return parts;
}

// Whether `prefix` is the first parts of `parts`.
bool Begins(const std::deque<std::string> &parts, const std::deque<std::string> &prefix) {
    return prefix.size() <= parts.size() && std::equal(prefix.begin(), prefix.end(), parts.begin());
}

// The outermost folder an absolute path starts in, by its name as given or as the host
// resolves it; the folder is opened and the parts below it are left in `rest`.
int OpenStart(const std::string &path, const std::vector<std::string> &folders, std::deque<std::string> &rest,
              std::string &startFolder) {
    if (path.empty() || path[0] != '/') return -1;
    const std::deque<std::string> parts = PartsOf(path);
    const std::string *best = nullptr;
    size_t bestLength = 0;
    for (int pass = 0; pass < 2 && !best; pass++) {
        for (const std::string &folder : folders) {
            // The names as given first: the host resolves a folder's name only when needed.
            const std::string name = pass == 0 ? folder : RealPath(folder);
            if (name.empty() || name[0] != '/') continue;
            const std::deque<std::string> prefix = PartsOf(name);
            if (Begins(parts, prefix) && (!best || prefix.size() < bestLength)) {
                best = &folder;
                bestLength = prefix.size();
            }
        }
    }
    if (!best) return -1;
    rest.assign(parts.begin() + long(bestLength), parts.end());
    startFolder = *best;
    return open(best->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

void CloseAll(std::vector<int> &fds) {
    for (int fd : fds) close(fd);
    fds.clear();
}

} // namespace

int ResolveHostPath(const std::string &hostPath, const std::vector<std::string> &folders, bool followLast,
                    HostPlace &place, bool *namesInside) {
    ReleaseHostPlace(place);
    if (namesInside) *namesInside = false;
    // A trailing "/" asks for what a link there leads to, as the host takes it.
    if (!hostPath.empty() && hostPath.back() == '/') followLast = true;
    std::deque<std::string> pending;
    std::string startFolder;
    std::vector<int> way; // the folders taken, the current one last
    int start = OpenStart(hostPath, folders, pending, startFolder);
    if (start < 0) return EACCES;
    way.push_back(start);
    int links = 0;
    auto fail = [&](int error) {
        if (namesInside && (error == ENOENT || error == ENOTDIR))
            *namesInside = std::find(pending.begin(), pending.end(), "..") == pending.end();
        CloseAll(way);
        return error;
    };
    auto done = [&](std::string name) {
        place.folder = way.back();
        way.pop_back();
        CloseAll(way);
        place.name = std::move(name);
        return 0;
    };
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (part == "..") {
            if (way.size() == 1) {
                // Above the folder is outside it, unless it is the host's root (whose
                // parent the host takes as itself).
                if (RealPath(startFolder) != "/") return fail(EACCES);
            } else {
                close(way.back());
                way.pop_back();
            }
            if (last) return done(".");
            continue;
        }
        if (part.size() > NAME_MAX) return fail(ENAMETOOLONG);
        if (last && !followLast) return done(part);
        const int fd = openat(way.back(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (last && error == ENOENT) return done(part); // to be made
            return fail(error);
        }
        struct stat st;
        if (fstat(fd, &st) != 0) {
            const int error = errno;
            close(fd);
            return fail(error);
        }
        if (S_ISLNK(st.st_mode)) {
            close(fd);
            if (++links > kMaxLinks) return fail(ELOOP);
            char text[PATH_MAX];
            const ssize_t length = readlinkat(way.back(), part.c_str(), text, sizeof text - 1);
            if (length <= 0) return fail(length == 0 ? ENOENT : errno);
            const std::string target(text, size_t(length));
            std::deque<std::string> parts = PartsOf(target);
            if (target.back() == '/' && last) followLast = true;
            if (target[0] == '/') {
                // Absolute: a walk of its own from the folder it starts in, the rest behind it.
                for (const std::string &p : pending) parts.push_back(p);
                std::string again;
                for (const std::string &p : parts) again += "/" + p;
                CloseAll(way);
                pending.clear();
                start = OpenStart(again.empty() ? "/" : again, folders, pending, startFolder);
                if (start < 0) return EACCES;
                way.push_back(start);
                continue;
            }
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (pending.empty()) return done(".");
            continue;
        }
        if (last) {
            close(fd);
            return done(part);
        }
        if (!S_ISDIR(st.st_mode)) {
            close(fd);
            return fail(ENOTDIR);
        }
        way.push_back(fd);
    }
    return done(".");
}

void ReleaseHostPlace(HostPlace &place) {
    if (place.folder >= 0) close(place.folder);
    place.folder = -1;
    place.name.clear();
}

bool StaysInside(const std::string &hostPath, const std::vector<std::string> &folders) {
    // Inside: resolved whole, or missing on the way with no ".." behind the missing part.
    HostPlace place;
    bool namesInside = false;
    const int error = ResolveHostPath(hostPath, folders, true, place, &namesInside);
    ReleaseHostPlace(place);
    return error == 0 || ((error == ENOENT || error == ENOTDIR) && namesInside);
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

std::vector<std::string> VolumeFolders() {
    std::lock_guard<std::mutex> g(gLock);
    std::vector<std::string> out;
    for (const auto &v : gVolumes) out.push_back(v.second);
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
