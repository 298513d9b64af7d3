/*
 * Fills the parameter table and picks the script name from either a shell line, cut up by
 * NextWord, or an icon's tool types. Both ways empty the table's first slot and then append
 * through AddParam, so the entries keep their order. FreeParams releases the copies.
 */
#include "start_params.h"
#include "utils.h"
#include <proto/dos.h>
#include <proto/icon.h>
#include <desktop/startup.h>
#include <cstdio>
#include <cstring>
#include <vector>

char *gParams[kMaxParams + 1];
std::string gFilename;
std::string gInstallerDir;
std::string gPackageName;

namespace {

const char kDefaultScript[] = "package.py";

// Takes the first free slot; with 19 entries held, slot 19 is the closing null and further text is
// dropped.
void AddParam(const char *text) {
    int slot = 0;
    while (slot < kMaxParams && gParams[slot]) slot++;
    if (slot == kMaxParams) return;
    gParams[slot] = strdup(text);
    gParams[slot + 1] = nullptr;
}

// One word of the line from *pos on; false when none is left.
bool NextWord(const char *line, size_t length, size_t &pos, std::string &word) {
    while (pos < length && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\n')) pos++;
    if (pos >= length) return false;
    word.clear();
    // Quotes count only at the start of a word: a"b c" gives the two words a"b and c".
    if (line[pos] != '"') {
        while (pos < length && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\n') word += line[pos++];
        return true;
    }
    for (pos++; pos < length && line[pos] != '"' && line[pos] != '\n'; pos++) {
        char c = line[pos];
        if (c == '*' && pos + 1 < length) {
            char next = line[++pos];
            // "a*Nb" gives a, a newline and b, and *" puts a quote into the word instead of ending
            // it.
            c = next == 'N' || next == 'n' ? '\n' : next == 'E' || next == 'e' ? '\033' : next;
        }
        word += c;
    }
    if (pos < length && line[pos] == '"') pos++;
    return true;
}

struct DesktopObject {
    BPTR lock;
    const char *name;
};

} // namespace

void CollectShellParams(const char *argLine, LONG length) {
    gParams[0] = nullptr;
    std::string word;
    size_t pos = 0;
    // A null line or a length of zero or less counts as empty, so NextWord never reads from it.
    size_t size = argLine && length > 0 ? size_t(length) : 0;
    while (NextWord(argLine, size, pos, word)) AddParam(word.c_str());
    const char *package = Utils::FindParam("PACKAGE", gParams);
    gFilename = package ? package : kDefaultScript;
}

void CollectDesktopParams(const DesktopStartup *startup) {
    gParams[0] = nullptr;
    gFilename.clear();
    bool project = startup && startup->sm_NumArgs >= 2;
    const WBArg *chosen = nullptr;
    if (startup && startup->sm_NumArgs >= 1 && startup->sm_ArgList)
        chosen = &startup->sm_ArgList[project ? 1 : 0];
    DiskObject *icon = nullptr;
    if (chosen && chosen->wa_Name) {
        BPTR drawer = IDOS->DupLock(chosen->wa_Lock);
        // The icon's name is relative to its drawer, so that becomes the current directory while
        // the icon is read.
        BPTR previous = IDOS->CurrentDir(drawer);
        icon = IIcon->GetDiskObject(chosen->wa_Name);
        char path[1024];
        if (IDOS->NameFromLock(drawer, path, sizeof path)) gInstallerDir = path;
        IDOS->CurrentDir(previous);
        IDOS->UnLock(drawer);
    }
    if (!icon) {
        printf("ERROR: Cannot lock icon\n");
        return;
    }
    const char *package = IIcon->FindToolType(icon->do_ToolTypes, "PACKAGE");
    if (package && *package)
        gFilename = package;
    else
        gFilename = project ? chosen->wa_Name : kDefaultScript;
    if (icon->do_ToolTypes)
        for (STRPTR *entry = icon->do_ToolTypes; *entry; entry++) AddParam(*entry);
    // gFilename and the table hold copies by now, so freeing the icon leaves them valid.
    IIcon->FreeDiskObject(icon);
}

void FreeParams() {
    for (char *&param : gParams) {
        free(param);
        param = nullptr;
    }
}
