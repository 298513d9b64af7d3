// Path text rules shared by AddPart, FilePart, PathPart and the folder scan.
#include "path_parts.h"
#include <cstring>

namespace tavro::dos {
namespace {

// Whether the '/' at index i of s is a separator after a named part (not a parent step).
bool IsSeparator(const std::string &s, size_t i) { return i > 0 && s[i - 1] != '/' && s[i - 1] != ':'; }

// Removes dir's last named part; false when it has none (its end is a root or a parent step).
bool ClimbOut(std::string &dir) {
    if (!dir.empty() && dir.back() == '/' && IsSeparator(dir, dir.size() - 1)) dir.pop_back();
    size_t start = dir.find_last_of("/:");
    start = start == std::string::npos ? 0 : start + 1;
    if (start == dir.size()) return false;
    dir.resize(start);
    if (!dir.empty() && dir.back() == '/' && IsSeparator(dir, dir.size() - 1)) dir.pop_back();
    return true;
}

} // namespace

const char *FilePartOf(const char *path) {
    if (!path) return nullptr;
    const char *part = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == ':') part = p + 1;
    return part;
}

const char *PathPartOf(const char *path) {
    if (!path) return nullptr;
    const char *file = FilePartOf(path);
    if (file > path + 1 && file[-1] == '/' && file[-2] != '/' && file[-2] != ':') return file - 1;
    return file;
}

std::string JoinPath(const std::string &dir, const std::string &name) {
    size_t colon = name.find(':');
    if (colon != std::string::npos && colon > 0) return name;
    std::string base = dir;
    std::string rest = name;
    if (colon == 0) {
        size_t volume = base.find(':');
        if (volume == std::string::npos) return name;
        base.resize(volume + 1);
        rest.erase(0, 1);
    }
    while (!rest.empty() && rest[0] == '/' && ClimbOut(base)) rest.erase(0, 1);
    if (rest.empty()) return base;
    if (base.empty() || base.back() == ':' || base.back() == '/') return base + rest;
    return base + "/" + rest;
}

} // namespace tavro::dos
