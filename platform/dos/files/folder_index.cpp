// Host folders indexed by the capitals of their names, so that a name of another case, or
// one that is not there, is answered without reading the whole folder. An index lives as
// long as the host tells it of every change: the folder is watched through the host's
// change notifications (inotify), whose queue is read before each answer, so entries that
// the host or another task made, renamed or deleted are in it. Without them (the host
// refuses a watch, or its queue overflowed) the folder is read as before.
#include "folder_index.h"
#include "filesystem.h"
#include "../../core/charcase.h"
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace tavro::dos {
namespace {

constexpr size_t kMostFolders = 64;
constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

using FolderKey = std::pair<uint64_t, uint64_t>; // device and inode

struct Folder {
    int watch = -1;
    uint64_t lastUse = 0;
    std::unordered_map<std::string, std::vector<std::string>> byCapitals; // entries in host order
};

struct Indexes {
    std::mutex lock;
    int notifications = -2; // the inotify descriptor; -2 before the first try, -1 none
    std::map<FolderKey, Folder> folders;
    std::unordered_map<int, FolderKey> byWatch;
    uint64_t uses = 0;
};

Indexes &TheIndexes() {
    static Indexes *indexes = new Indexes; // never destroyed: lookups may run while the host exits
    return *indexes;
}

std::string Capitals(const std::string &name) {
    std::string out(name);
    for (char &c : out) c = char(Latin1Upper(UBYTE(c)));
    return out;
}

void Add(Folder &f, const std::string &name) {
    if (IsMetaFile(name.c_str())) return;
    std::vector<std::string> &same = f.byCapitals[Capitals(name)];
    for (const std::string &s : same)
        if (s == name) return;
    same.push_back(name);
}

void Remove(Folder &f, const std::string &name) {
    auto it = f.byCapitals.find(Capitals(name));
    if (it == f.byCapitals.end()) return;
    std::erase(it->second, name);
    if (it->second.empty()) f.byCapitals.erase(it);
}

void Forget(Indexes &x, std::map<FolderKey, Folder>::iterator it) {
    inotify_rm_watch(x.notifications, it->second.watch);
    x.byWatch.erase(it->second.watch);
    x.folders.erase(it);
}

void ForgetAll(Indexes &x) {
    while (!x.folders.empty()) Forget(x, x.folders.begin());
}

// Applies what the host reported since the last call.
void TakeChanges(Indexes &x) {
    alignas(inotify_event) char buf[16384];
    for (;;) {
        ssize_t n = read(x.notifications, buf, sizeof buf);
        if (n <= 0) return;
        for (char *p = buf; p < buf + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            p += sizeof(inotify_event) + e->len;
            if (e->mask & IN_Q_OVERFLOW) {
                ForgetAll(x); // changes were lost
                continue;
            }
            auto w = x.byWatch.find(e->wd);
            if (w == x.byWatch.end()) continue;
            auto f = x.folders.find(w->second);
            if (f == x.folders.end()) continue;
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
                Forget(x, f);
                continue;
            }
            if (!e->len) continue;
            const std::string name(e->name);
            if (e->mask & (IN_CREATE | IN_MOVED_TO)) Add(f->second, name);
            if (e->mask & (IN_DELETE | IN_MOVED_FROM)) Remove(f->second, name);
        }
    }
}

bool KeyOf(const struct stat &st, FolderKey &key) {
    if (!S_ISDIR(st.st_mode)) return false;
    key = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

// Reads a folder into a new index, watched from before the reading so no change is lost
// (one seen twice does no harm). False when the host does not watch it.
Folder *Build(Indexes &x, const std::string &dirHost, const FolderKey &key) {
    if (x.folders.size() >= kMostFolders) {
        auto oldest = x.folders.begin();
        for (auto it = x.folders.begin(); it != x.folders.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        Forget(x, oldest);
    }
    int watch = inotify_add_watch(x.notifications, dirHost.c_str(), kChanges);
    if (watch < 0) return nullptr;
    int fd = open(dirHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    FolderKey read{};
    DIR *d = fd >= 0 && fstat(fd, &st) == 0 && KeyOf(st, read) && read == key ? fdopendir(fd) : nullptr;
    if (!d) {
        // Replaced while it was being watched: left to the scan.
        if (fd >= 0) close(fd);
        if (!x.byWatch.count(watch)) inotify_rm_watch(x.notifications, watch);
        return nullptr;
    }
    if (auto old = x.byWatch.find(watch); old != x.byWatch.end()) x.folders.erase(old->second);
    Folder &f = x.folders[key];
    f = Folder();
    f.watch = watch;
    x.byWatch[watch] = key;
    while (dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) Add(f, e->d_name);
    closedir(d);
    return &f;
}

} // namespace

bool FindIgnoringCase(const std::string &dirHost, const std::string &name, std::string &found) {
    Indexes &x = TheIndexes();
    std::lock_guard<std::mutex> g(x.lock);
    if (x.notifications == -2) x.notifications = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (x.notifications < 0) return false;
    TakeChanges(x);
    struct stat st;
    FolderKey key;
    if (stat(dirHost.c_str(), &st) != 0 || !KeyOf(st, key)) return false;
    auto it = x.folders.find(key);
    Folder *f = it != x.folders.end() ? &it->second : Build(x, dirHost, key);
    if (!f) return false;
    f->lastUse = ++x.uses;
    auto same = f->byCapitals.find(Capitals(name));
    found = same == f->byCapitals.end() ? std::string() : same->second.front();
    return true;
}

} // namespace tavro::dos
