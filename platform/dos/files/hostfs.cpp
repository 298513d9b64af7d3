// Host folders as dos sees them: entries in dos's order, names matched without regard
// to case, host times as DateStamps, and the per-folder metadata file.
#include "filesystem.h"
#include "folder_index.h"
#include "../../core/charcase.h"
#include "../../core/paths.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::dos {

const char kMetaFileName[] = ".tavro-meta";

namespace {

// DateStamps count from 1 January 1978.
constexpr int64_t kEpochOffset = 252460800;

// Comparing sizes first keeps a name from matching a longer one that merely starts with it.
bool SameNameNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && Latin1Compare(a.c_str(), b.c_str(), LONG(a.size())) == 0;
}

// Tabs part the fields and newlines the lines of the metadata file, so neither may appear raw in a
// name or comment. The backslash is doubled so that Unescape can tell a real one from an escape.
std::string Escape(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Reverses Escape. A backslash before any other character yields that character, and one at the
// very end is kept.
std::string Unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct MetaLine {
    std::string name;
    Meta meta;
};

std::vector<MetaLine> LoadMeta(const std::string &dirHost) {
    std::vector<MetaLine> lines;
    std::ifstream in(dirHost + "/" + kMetaFileName);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        size_t start = 0;
        // Runs one step past the end to close the last field, so a line ending in a tab still
        // yields its fifth field, an empty comment.
        for (size_t i = 0; i <= line.size(); i++) {
            if (i == line.size() || line[i] == '\t') {
                f.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
        // name, protection, owner, link kind, comment; a damaged line is skipped.
        if (f.size() != 5 || f[0].empty()) continue;
        MetaLine m;
        m.name = Unescape(f[0]);
        m.meta.protection = ULONG(strtoul(f[1].c_str(), nullptr, 16));
        m.meta.owner = ULONG(strtoul(f[2].c_str(), nullptr, 16));
        // Any other mark, including the "-" that SaveMeta writes, means no link.
        m.meta.link = f[3] == "H" ? kHardFileLink : f[3] == "D" ? kHardDirLink : kNoLink;
        m.meta.comment = Unescape(f[4]);
        lines.push_back(m);
    }
    return lines;
}

void SaveMeta(const std::string &dirHost, const std::vector<MetaLine> &lines) {
    std::string path = dirHost + "/" + kMetaFileName;
    // No lines means no file, so a folder whose entries all have default metadata carries none.
    if (lines.empty()) {
        unlink(path.c_str());
        return;
    }
    std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto &m : lines) {
            char nums[40];
            snprintf(nums, sizeof nums, "%08lx\t%08lx", (unsigned long)m.meta.protection, (unsigned long)m.meta.owner);
            out << Escape(m.name) << '\t' << nums << '\t'
                << (m.meta.link == kHardFileLink ? "H" : m.meta.link == kHardDirLink ? "D" : "-") << '\t'
                << Escape(m.meta.comment) << '\n';
        }
    }
    // The block above has closed the stream, so buffered text is written out before the new file
    // takes the old one's name.
    rename(tmp.c_str(), path.c_str());
}

// Index of the line for a name: the exact name first, then one of another case.
int FindLine(const std::vector<MetaLine> &lines, const std::string &name) {
    // A host folder may hold both "Readme" and "README", so a match in another case must not win
    // over the exact name.
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].name == name) return int(i);
    for (size_t i = 0; i < lines.size(); i++)
        if (SameNameNoCase(lines[i].name, name)) return int(i);
    return -1;
}

} // namespace

// The second name is the temporary file of SaveMeta; it has to change along with the suffix used
// there.
bool IsMetaFile(const char *name) { return !strcmp(name, kMetaFileName) || !strcmp(name, ".tavro-meta.new"); }

Meta ReadMeta(const std::string &dirHost, const std::string &name) {
    auto lines = LoadMeta(dirHost);
    int i = FindLine(lines, name);
    return i < 0 ? Meta() : lines[size_t(i)].meta;
}

// Replaces the line of the name and stores the spelling given here, even if the old line matched
// only without regard to case. Default metadata just drops the line.
void WriteMeta(const std::string &dirHost, const std::string &name, const Meta &meta) {
    auto lines = LoadMeta(dirHost);
    int i = FindLine(lines, name);
    if (i >= 0) lines.erase(lines.begin() + i);
    if (!meta.IsDefault()) lines.push_back({name, meta});
    SaveMeta(dirHost, lines);
}

void RemoveMeta(const std::string &dirHost, const std::string &name) {
    auto lines = LoadMeta(dirHost);
    int i = FindLine(lines, name);
    if (i < 0) return;
    lines.erase(lines.begin() + i);
    SaveMeta(dirHost, lines);
}

// Without follow a symbolic link is described itself, so isSymlink can be true only then. With
// follow, a link whose target is gone counts as not existing.
HostStat StatHost(const std::string &host, bool follow) {
    HostStat out;
    struct stat st;
    if ((follow ? stat(host.c_str(), &st) : lstat(host.c_str(), &st)) != 0) return out;
    out.exists = true;
    out.isDir = S_ISDIR(st.st_mode);
    out.isSymlink = S_ISLNK(st.st_mode);
    out.dev = uint64_t(st.st_dev);
    out.ino = uint64_t(st.st_ino);
    out.size = int64_t(st.st_size);
    out.mtimeSec = int64_t(st.st_mtim.tv_sec);
    out.mtimeNsec = int64_t(st.st_mtim.tv_nsec);
    out.nlink = unsigned(st.st_nlink);
    return out;
}

// For 90061.5 seconds after the start of 1978 this gives day 1, minute 61 and tick 75: one second
// is 50 ticks and half a second 25 more. Earlier times become the zero stamp.
DateStamp StampFromHost(int64_t sec, int64_t nsec) {
    DateStamp ds{};
    int64_t s = sec - kEpochOffset;
    if (s < 0) return ds;
    ds.ds_Days = LONG(s / 86400);
    ds.ds_Minute = LONG((s % 86400) / 60);
    ds.ds_Tick = LONG((s % 60) * TICKS_PER_SECOND + nsec / (1000000000 / TICKS_PER_SECOND));
    return ds;
}

// Inverse of StampFromHost: tick 75 gives 1 second and 500000000 nanoseconds. Host times finer
// than one tick, 20 milliseconds, do not survive the round trip.
void HostFromStamp(const DateStamp &ds, int64_t &sec, int64_t &nsec) {
    sec = kEpochOffset + int64_t(ds.ds_Days) * 86400 + int64_t(ds.ds_Minute) * 60 + ds.ds_Tick / TICKS_PER_SECOND;
    nsec = int64_t(ds.ds_Tick % TICKS_PER_SECOND) * (1000000000 / TICKS_PER_SECOND);
}

// A folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> ListFolder(const std::string &host) {
    std::vector<std::string> names;
    if (DIR *d = opendir(host.c_str())) {
        while (dirent *e = readdir(d)) {
            if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..") || IsMetaFile(e->d_name)) continue;
            names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        // The limit of the longer size plus one takes the comparison up to the closing zero, so
        // "ab" and "abc" differ. Names equal but for case fall back to byte order, which makes the
        // result independent of the host's listing order.
        LONG c = Latin1Compare(a.c_str(), b.c_str(), LONG(std::max(a.size(), b.size())) + 1);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::string MatchHostEntry(const std::string &dirHost, const std::string &name) {
    // The metadata files are refused by name too, matching their absence from ListFolder.
    if (!IsHostEntryName(name) || IsMetaFile(name.c_str())) return "";
    struct stat st;
    // lstat also accepts a link whose target is missing, since the entry itself is there.
    if (lstat((dirHost + "/" + name).c_str(), &st) == 0) return name;
    std::string found;
    // The index's answer, unless the entry went in the meantime.
    if (FindIgnoringCase(dirHost, name, found) &&
        (found.empty() || lstat((dirHost + "/" + found).c_str(), &st) == 0))
        return found;
    // The index may have left a name here that has since gone, so it is cleared before the folder
    // is read directly.
    found.clear();
    if (DIR *d = opendir(dirHost.c_str())) {
        while (dirent *e = readdir(d)) {
            if (IsMetaFile(e->d_name)) continue;
            if (SameNameNoCase(e->d_name, name)) {
                found = e->d_name;
                break;
            }
        }
        closedir(d);
    }
    return found;
}

} // namespace tavro::dos
