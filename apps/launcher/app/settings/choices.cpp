// What the user chose for a 68k program (run it in the emulator or natively), kept in one
// file per program file name under Env: and EnvArc:, and the two program kinds told by
// their icons: WHDLoad games and IconX scripts.
#include "config_services.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/base/exception.h"
#include "../../lib/host/host_dir.h"
#include "../../lib/paths/path.h"
#include "../../lib/paths/path_queries.h"
#include <proto/dos.h>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

namespace emulaunch {
namespace {

const char *const kChoiceRoots[] = {"EnvArc:/", "Env:/"};  // written in this order

// A path and its choice, as the two lines of a pair.
struct ChoicePair {
    std::string path;
    std::string choice;
};

// A name fit to be a file in the choices' folder: no folder part, no device, not empty.
bool FitFileName(const char *name) { return name && *name && !strchr(name, ':') && !strchr(name, '/'); }

std::string ChoiceFile(const char *root, const char *fileName) {
    return std::string(root) + kPerGameDrawer + fileName;
}

std::vector<std::string> ReadLineList(const std::string &path) {
    std::vector<std::string> out;
    Lines lines = readLines(path.c_str());
    for (const classlib::EString *l = lines.first.get(); l; l = l->next()) out.emplace_back(l->text(), size_t(l->length()));
    return out;
}

bool WriteLineList(const std::string &path, const std::vector<ChoicePair> &pairs) {
    if (pairs.empty()) {
        classlib::cPath::Delete(path.c_str(), false, false);
        return true;
    }
    StringPtr chain;
    classlib::EString *last = nullptr;
    auto add = [&](const std::string &text) {
        classlib::EString *line = classlib::EString::Of(text.c_str(), long(text.size()));
        if (last) last->link(line);
        else chain.reset(line);
        last = line;
    };
    for (const ChoicePair &p : pairs) {
        add(p.path);
        add(p.choice);
    }
    return writeLines(path.c_str(), chain.get());
}

StringPtr NeutralKey(const char *path) {
    StringPtr key = classlib::cPath::ImportFilePath(path);
    return key ? std::move(key) : classlib::CopyString(path);
}

// A path line of a damaged file may be no path at all: it names nothing then.
bool PathLineExists(const std::string &line) {
    if (line.empty() || classlib::cPath::InvalidFilePath(line.c_str())) return false;
    return classlib::cPath::Exists(line.c_str(), true);
}

// The file part of the program's icon's default tool, compared with name.
bool DefaultToolIs(const char *path, const char *name) {
    if (!path) return false;
    StringPtr tool = iconDefaultTool(path);
    if (!tool) return false;
    return strcasecmp(IDOS->FilePart(tool->text()), name) == 0;
}

} // namespace

bool isDiskImageName(const char *path) {
    return EndsWithNoCase(path, ".adf") || EndsWithNoCase(path, ".dms") || EndsWithNoCase(path, ".zip");
}

bool createPath(const char *path, bool dropLast) {
    if (!path) classlib::Raise("EPU", "createPath(); path=NILA");
    std::string p = path;
    if ((!p.empty() && p.back() != '/') || dropLast) p = classlib::cPath::ExtractSubPath(p.c_str())->text();
    std::vector<std::string> missing;  // the outermost first
    while (!p.empty() && !classlib::cPath::Exists(p.c_str(), true)) {
        const std::string parent = classlib::cPath::ExtractSubPath(p.c_str())->text();
        missing.insert(missing.begin(), p.substr(parent.size()));
        p = parent;
    }
    std::unique_ptr<classlib::cHostDir> dir(new classlib::cHostDir);
    dir->init();
    for (const std::string &name : missing) {
        p += name;
        if (!dir->open(p.c_str(), false, false)) return false;
        dir->close();
    }
    // A path that cannot be examined counts as there above: only a folder makes it true.
    if (p.empty()) return true;
    StringPtr exported = classlib::cPath::ExportPath(p.c_str());
    return classlib::ExistsAs(exported->text(), 2);
}

void setChoice(const char *fileName, const char *path, int32_t choice) {
    if (choice < 0 || choice > 9) classlib::Raise("EPU", "setChoice(); choice does not fit 1 character");
    if (!fileName || !path) classlib::Raise("EPU", "setChoice(); fileName or path=NILA");
    if (strchr(fileName, ':')) classlib::Raise("EPU", "setChoice(); fileName contains a :");
    if (strchr(fileName, '/')) classlib::Raise("EPU", "setChoice(); fileName contains a /");
    if (!*fileName) classlib::Raise("EPU", "setChoice(); fileName is empty");
    StringPtr key = NeutralKey(path);
    const std::string value = std::to_string(choice);

    const std::vector<std::string> lines = ReadLineList(ChoiceFile("Env:/", fileName));
    std::vector<ChoicePair> pairs;
    // An odd last line has no choice: it is no pair.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) pairs.push_back({lines[i], lines[i + 1]});
    bool matched = false;
    for (ChoicePair &p : pairs)
        if (strcasecmp(p.path.c_str(), key->text()) == 0) {
            p.choice = value;
            matched = true;
            break;
        }
    if (!matched) pairs.insert(pairs.begin(), {key->text(), value});
    std::vector<ChoicePair> kept;
    for (ChoicePair &p : pairs)
        if (PathLineExists(p.path)) kept.push_back(std::move(p));

    for (const char *root : kChoiceRoots) {
        const std::string folder = std::string(root) + kPerGameDrawer;
        if (!classlib::cPath::Exists(folder.c_str(), true)) createPath(folder.c_str(), false);
        WriteLineList(ChoiceFile(root, fileName), kept);
    }
}

int32_t getChoice(const char *fileName, const char *path) {
    if (!FitFileName(fileName) || !path) return -1;
    StringPtr key = NeutralKey(path);
    const std::vector<std::string> lines = ReadLineList(ChoiceFile("Env:/", fileName));
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (strcasecmp(lines[i].c_str(), key->text()) == 0) return textToNumber(lines[i + 1].c_str()).value;
    return -1;
}

bool isWHDLoadGame(const char *path) { return DefaultToolIs(path, "WHDLoad") && !isDiskImageName(path); }

bool isIconXScript(const char *path) { return DefaultToolIs(path, "IconX"); }

} // namespace emulaunch
