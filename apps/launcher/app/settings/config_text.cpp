// The emulator's config files as text: one setting set, replaced, deleted or read, the
// host-drive lines parsed, the drives a config maps listed, the classic system's boot
// drive kept right and the program's volume mapped read-only. Every change reads the
// whole file, edits its lines and writes it whole again.
#include "config_services.h"
#include "config_text.h"
#include "../utilities.h"
#include "../../lib/paths/path.h"
#include "../../lib/paths/path_queries.h"
#include <cstring>
#include <strings.h>

namespace emulaunch {
namespace {

// The line opens with "#", yet it is handled like any other key: changeUaeConfigLine deletes it by
// this name and readConfigVolumes takes the text after its "=".
const char kScreenModeMarker[] = "#EMULAUNCH: SCREENMODE";

struct ConfigText {
    std::vector<std::string> lines;
    bool missing = true;
};

// A path that ImportFilePath cannot turn into a neutral one is used as given. A file that yields
// no lines gives an empty list, not an error, so callers that need content test with Empty.
ConfigText ReadConfig(const char *configPath) {
    ConfigText out;
    StringPtr neutral = classlib::cPath::ImportFilePath(configPath);
    Lines lines = readLines(neutral ? neutral->text() : configPath);
    out.missing = !lines.first;
    for (const classlib::EString *line = lines.first.get(); line; line = line->next())
        out.lines.emplace_back(line->text(), size_t(line->length()));
    return out;
}

// The chain owns its first line and the rest hang from it through link, so last has to follow the
// tail. The whole file is replaced by these lines.
bool WriteConfig(const char *configPath, const std::vector<std::string> &lines) {
    StringPtr chain;
    classlib::EString *last = nullptr;
    for (const std::string &l : lines) {
        classlib::EString *line = classlib::EString::Of(l.c_str(), long(l.size()));
        if (last) last->link(line);
        else chain.reset(line);
        last = line;
    }
    // With no lines there would be no chain to hand over, so a single empty line is written. Empty
    // recognises that form when the file is read again.
    if (!chain) chain = classlib::CopyString("");
    StringPtr neutral = classlib::cPath::ImportFilePath(configPath);
    return writeLines(neutral ? neutral->text() : configPath, chain.get());
}

bool Empty(const ConfigText &text) {
    return text.lines.empty() || (text.lines.size() == 1 && text.lines[0].empty());
}

bool IsSystemName(const std::string &volume) {
    for (const char *const *name = kSystemNames; *name; ++name)
        if (strcasecmp(volume.c_str(), *name) == 0) return true;
    return false;
}

void ReportFailedUpdate(const char *configPath) {
    errorRequest("Failed to update the E-UAE config file \"%s\".", configPath);
}

} // namespace

// The "=" must follow the key directly, so "gfx_lores=true" belongs to "gfx_lores" but
// "gfx_lores_x=true" does not. The size test comes first so that line[n] exists.
bool configLineBelongsTo(const std::string &line, const char *key) {
    const size_t n = strlen(key);
    return line.size() > n && strncasecmp(line.c_str(), key, n) == 0 && line[n] == '=';
}

bool changeUaeConfigLine(const char *configPath, const char *key, const char *value) {
    if (!configPath || !key) classlib::Raise("EPU", "changeUaeConfigLine(); configPath or key=NILA");
    ConfigText text = ReadConfig(configPath);
    // Otherwise the lone blank line of an empty file would stay above the new setting.
    if (Empty(text)) text.lines.clear();
    std::vector<std::string> kept;
    bool removed = false;
    size_t place = 0;  // where the last removed line stood, among the kept lines
    for (std::string &line : text.lines) {
        if (configLineBelongsTo(line, key)) {
            removed = true;
            // Counted in kept lines, since the removed ones no longer take up room. For A, key=1,
            // B, key=2, C the last match is met when A and B are kept, so place is 2 and the
            // result is A, B, key=new, C.
            place = kept.size();
        } else {
            kept.push_back(std::move(line));
        }
    }
    if (value) {
        std::string line = std::string(key) + "=" + value;
        if (removed) kept.insert(kept.begin() + long(place), std::move(line));
        else kept.push_back(std::move(line));
    }
    return WriteConfig(configPath, kept);
}

StringPtr getUaeConfigValue(const char *configPath, const char *key, bool noneWhenMissing) {
    const ConfigText text = ReadConfig(configPath);
    const size_t n = strlen(key);
    // The first matching line wins. A line "key=" gives an empty text and not NIL, so a NIL answer
    // means that the key is absent.
    for (const std::string &line : text.lines)
        if (configLineBelongsTo(line, key)) return classlib::CopyString(line.c_str() + n + 1);
    return noneWhenMissing ? nullptr : classlib::CopyString("");
}

ConfigVolume parseFilesystemLine(const std::string &line) {
    ConfigVolume out;
    if (line.size() < 10 || strncasecmp(line.c_str(), "filesystem", 10) != 0) return out;
    const size_t npos = std::string::npos;
    std::string volume, host;
    // Both forms share the first ten characters, so the longer prefix has to be tested before the
    // line is read as the short form.
    if (line.size() >= 11 && strncasecmp(line.c_str(), "filesystem2", 11) == 0) {
        // Each search starts behind the previous hit, and a miss is passed on as npos, so one test
        // at the end covers them all. "filesystem2=rw,DH0:Quarn:Work:Sys,1" gives volume "Quarn:"
        // and host "Work:Sys".
        const size_t eq = line.find('=', 11);
        const size_t comma = eq == npos ? npos : line.find(',', eq + 1);
        const size_t c1 = comma == npos ? npos : line.find(':', comma + 1);
        const size_t c2 = c1 == npos ? npos : line.find(':', c1 + 1);
        const size_t e = c2 == npos ? npos : line.find(',', c2 + 1);
        if (e == npos) return out;
        volume = line.substr(c1 + 1, c2 - c1 - 1) + ":";
        host = line.substr(c2 + 1, e - c2 - 1);
    } else {
        // Nothing follows the host in this form, so it runs to the end of the line:
        // "filesystem=rw,Games:Work:Data" gives volume "Games:" and host "Work:Data".
        const size_t eq = line.find('=', 10);
        const size_t k = eq == npos ? npos : line.find(',', eq + 1);
        const size_t c = k == npos ? npos : line.find(':', k + 1);
        if (c == npos) return out;
        volume = line.substr(k + 1, c - k - 1) + ":";
        host = line.substr(c + 1);
    }
    // "Work:Data" becomes "Work:Data/", while "Work:" stays as it is.
    if (host.empty() || host.back() != ':') host += "/";
    out.valid = true;
    out.volume = std::move(volume);
    out.hostPath = std::move(host);
    return out;
}

StringPtr readConfigVolumes(const char *configPath, std::vector<ConfigVolume> &volumes, const char *knownScreenMode) {
    const ConfigText text = ReadConfig(configPath);
    StringPtr marker = knownScreenMode ? classlib::CopyString(knownScreenMode) : nullptr;
    bool foundHere = false, heightSeen = false;
    const size_t markerLength = strlen(kScreenModeMarker);
    for (const std::string &line : text.lines) {
        ConfigVolume v = parseFilesystemLine(line);
        if (v.valid) volumes.push_back(std::move(v));
        // The first marker in the file counts, and none is looked for when the caller already
        // knows the mode. The size test keeps line[markerLength] in range.
        if (!marker && line.size() > markerLength && line.compare(0, markerLength, kScreenModeMarker) == 0 &&
            line[markerLength] == '=') {
            marker = classlib::CopyString(line.c_str() + markerLength + 1);
            foundHere = true;
        }
        if (line.size() >= 20 && strncasecmp(line.c_str(), "gfx_height_windowed=", 20) == 0) heightSeen = true;
    }
    // Only a marker found in this file can be stale. One handed in by the caller is returned
    // untouched, whatever heights this config has.
    if (foundHere && !knownScreenMode && !heightSeen) {
        // The size that asked for the marker is gone: so is the marker.
        marker.reset();
        if (!changeUaeConfigLine(configPath, kScreenModeMarker, nullptr)) ReportFailedUpdate(configPath);
    }
    return marker;
}

void ensureQuarnBootDrive(const char *configPath, bool addWhenMissing) {
    // readSharedConfigState leaves the path NIL when the system's folder is not found, and then no
    // drive line is touched.
    if (!gClassicSystemPath) return;
    const char *system = gClassicSystemPath->text();
    const std::string bootLine = std::string("filesystem2=rw,DH0:Quarn:") + system + ",1";
    ConfigText text = ReadConfig(configPath);
    std::vector<std::string> out;
    bool changed = false, bootPresent = false;
    for (std::string &line : text.lines) {
        const ConfigVolume v = parseFilesystemLine(line);
        if (!v.valid) {
            out.push_back(std::move(line));
            continue;
        }
        std::string host = v.hostPath;
        // parseFilesystemLine added the "/", so it has to go before the host can equal the
        // system's path: "Work:Sys/" is compared as "Work:Sys".
        if (!host.empty() && host.back() == '/') host.pop_back();
        const bool boot = strcasecmp(v.volume.c_str(), "Quarn:") == 0;
        // Set for a line that is about to be replaced as well, so the step after the loop does not
        // add a second boot line.
        bootPresent = bootPresent || boot;
        const bool replace = boot && strcasecmp(host.c_str(), system) != 0;
        // A boot line with another host is swapped for the right one at its place. Other drives go
        // when their host does not exist or their volume bears a system name.
        const bool remove = replace || !classlib::ExistsAs(host.c_str(), 0) || IsSystemName(v.volume);
        if (!remove) {
            out.push_back(std::move(line));
            continue;
        }
        changed = true;
        if (replace) out.push_back(bootLine);
    }
    if (!bootPresent && addWhenMissing) {
        out.push_back(bootLine);
        changed = true;
    }
    // A config that was already right is not rewritten.
    if (changed && !WriteConfig(configPath, out)) ReportFailedUpdate(configPath);
}

StringPtr updateUaeConfig(const char *configPath, const char *programPath, const std::vector<ConfigVolume> &volumes) {
    if (!configPath || !programPath) classlib::Raise("EPU", "updateUaeConfig(); configPath or programPath=NILA");
    const char *colon = strchr(programPath, ':');
    if (!colon) classlib::Raise("EMU", "updateUaeConfig(); programPath is not a full path");
    const std::string device(programPath, size_t(colon - programPath));
    std::string name;
    // Tries "Games", then "Games2", "Games3" and so on. Names are checked against the system names
    // and volumes, not against the file, so volumes must already list the drives of this config.
    for (unsigned long n = 1;; ++n) {
        name = n == 1 ? device : device + std::to_string(n);
        const std::string volume = name + ":";
        bool taken = IsSystemName(volume);
        for (const ConfigVolume &v : volumes) taken = taken || strcasecmp(v.volume.c_str(), volume.c_str()) == 0;
        if (!taken) break;
    }
    ConfigText text = ReadConfig(configPath);
    if (Empty(text)) {
        errorRequest("The config file \"%s\" was empty or did not exist.\nPlease reinstall %s.", configPath, kProgramName);
        classlib::Raise("ERR");
    }
    // A blank last line is dropped so that the new drive line does not end up below it.
    if (text.lines.back().empty()) text.lines.pop_back();
    // For "Games:Foo/Bar" with "Games:" taken, the line is
    // "filesystem2=ro,Games2_:Games2:Games:,-1".
    text.lines.push_back("filesystem2=ro," + name + "_:" + name + ":" + device + ":,-1");
    if (!WriteConfig(configPath, text.lines)) ReportFailedUpdate(configPath);
    // colon still points into programPath, so the rest of the path follows the new name: "Games2"
    // and ":Foo/Bar" give "Games2:Foo/Bar".
    return classlib::CopyString((name + colon).c_str());
}

} // namespace emulaunch
